/*
 * Implements the helpers for the exchange records. Button labels are translated at construction, a
 * question's tempo and meter are taken from its MIDI media, and the feedback's notation builders
 * choose a clef for MIDI notes, fill the question and answer scores, and make playback copies. The
 * notation helpers work only on scores the feedback already holds and skip a null score.
 */
#include "topicsframework/drillrecords.h"

#include "soundmidi/chordpatterns.h"
#include "theory/timesig.h"

#include <QCoreApplication>
#include <QPair>

namespace drillrecordsimpl {

// Only each entry's result and text are compared, in order; lists of different lengths never
// match.
bool sameCounts(const QList<TTapCount> &a, const QList<TTapCount> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).result != b.at(i).result || a.at(i).text != b.at(i).text)
            return false;
    return true;
}

} // namespace drillrecordsimpl

TDrillQuestion::TDrillQuestion()
    : submitLabel(QCoreApplication::translate("Question", "Submit")),
      replayLabel(QCoreApplication::translate("Question", "Replay"))
{
}

void TDrillQuestion::setTempoFromMedia()
{
    tempo = 90;
    TTimeSig timeSig = TTimeSigClass::ts44;
    // The play sequence is used only when its tempo is positive. For example, a play tempo of 0
    // with a metronome at 120 gives tempo 120 and the metronome's meter.
    if (playSMF && playSMF->tempo() > 0) {
        tempo = playSMF->tempo();
        timeSig = playSMF->timeSig();
    } else if (metronomeSMF && metronomeSMF->tempo() > 0) {
        tempo = metronomeSMF->tempo();
        timeSig = metronomeSMF->timeSig();
    }
    // Beat unit, compound flag and beat type all come from the chosen meter's table entry.
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    tempoNote = item.beatUnit;
    timeSigCompound = item.compound;
    timeSigBeatType = item.beatType;
}

TDrillFeedback::TDrillFeedback() : continueLabel(QCoreApplication::translate("TDrill", "Continue"))
{
}

int bestClefForNotes(const TMidiPlayNoteList &notes)
{
    // The rows are inclusive MIDI note ranges indexed by clef code. The first fitting clef wins,
    // in the order treble, bass, alto, tenor. For example, notes 55 and 65 fail treble (55 < 60)
    // and bass (65 > 60), then fit alto (50–71), giving 2. Non-sounding notes are ignored, so an
    // empty list gives treble.
    static const int ranges[4][2] = {{60, 81}, {40, 60}, {50, 71}, {47, 67}};
    for (int clef = 0; clef < 4; ++clef) {
        bool fits = true;
        for (const TMidiPlayNote &note : notes)
            if (note.isSounding() && (note.noteNum < ranges[clef][0] || note.noteNum > ranges[clef][1]))
                fits = false;
        if (fits)
            return clef;
    }
    return TClefTypeClass::ctNone;
}

void TDrillFeedback::setSectionNotes(Section section, const TMidiPlayNoteList &notes, int clef,
                                     const TKeySignature &keySignature)
{
    // The score is not cleared first, so each call adds a further part.
    TNotationScore *score = (section == QuestionSection ? questionNotation : answerNotation).data();
    if (!score)
        return;
    score->justified = TNotationScore::jSingle;
    TNotationPart *part = score->addPart();
    // An automatic clef that finds no fit falls back to treble; percussion gets a single staff
    // line.
    const int clefType = clef == TClefTypeClass::ctNone ? bestClefForNotes(notes) : clef;
    if (clefType == TClefTypeClass::ctPercussion)
        part->makePercussion();
    else
        part->setClefType(clefType == TClefTypeClass::ctNone ? TClefTypeClass::ctTreble : clefType);
    part->setStaffLines(clefType == TClefTypeClass::ctPercussion ? 1 : 5, -1);
    part->setKeySignature(keySignature);
    part->measure(0)->addPlayNotes(notes, 0, sdEither);
    score->refresh();
}

void TDrillFeedback::setQuestionAndAnswerNotes(const TMidiPlayNoteList &questionNotes,
                                               const TMidiPlayNoteList &answerNotes, const TKeySignature &keySignature,
                                               int clef, int timeSig)
{
    // Each score is paired with its notes so one loop handles both. When the clef is automatic it
    // is chosen for each section separately, so the two sections can end up in different clefs.
    const QList<QPair<TNotationScore *, const TMidiPlayNoteList *>> sections{
        {questionNotation.data(), &questionNotes}, {answerNotation.data(), &answerNotes}};
    for (const auto &section : sections) {
        TNotationScore *score = section.first;
        if (!score)
            continue;
        const int clefType = clef == TClefTypeClass::ctNone ? bestClefForNotes(*section.second) : clef;
        score->defaultClefType = clefType == TClefTypeClass::ctNone ? TClefTypeClass::ctTreble : clefType;
        notation::fromKeySignatureValue(keySignature, score->defaultKeySigCount, score->defaultKeySigKind);
        score->defaultTimeSig = timeSig;
        score->justified = TNotationScore::jSingleMiddle;
        // Emptying the score means repeated calls replace the notes rather than adding parts.
        score->clear();
        TNotationPart *part = score->addPart();
        part->addMeasure(-1)->addPlayNotes(*section.second, 0, sdEither);
        score->refresh();
    }
}

// Each call makes a new file holding the notes in chord play style 2.
QSharedPointer<TSMF> TDrillFeedback::brokenThenTogether(const TMidiPlayNoteList &notes)
{
    auto file = QSharedPointer<TSMF>::create();
    file->setNotes(chordPlayStyleCopy(notes, 2), 0);
    return file;
}

QSharedPointer<TNotationScore> TDrillFeedback::playableCopy(const TNotationScore &score)
{
    // The returned copy is separate from the given score; only the copy's mouse mode is changed.
    auto copy = QSharedPointer<TNotationScore>(score.clone(true, false, true));
    copy->setMouseMode(mmSelectToPlay);
    return copy;
}

void TDrillFeedback::compactNotations()
{
    for (TNotationScore *score : {questionNotation.data(), answerNotation.data()}) {
        if (!score)
            continue;
        // Only the exact value 40 is reset; any other spacing is kept.
        if (score->measureMinimumAbove == 40)
            score->measureMinimumAbove = 0;
        if (score->measureMinimumBelow == 40)
            score->measureMinimumBelow = 0;
    }
}

void TDrillFeedback::setTappingCounts(const QList<TTapCount> &counts)
{
    // A list that differs only in fields other than result and text leaves the stored list
    // unchanged.
    if (!drillrecordsimpl::sameCounts(tappingCounts, counts))
        tappingCounts = counts;
}
