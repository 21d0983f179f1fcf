/*
 * Sets up and judges the drum sticking drill. generateQuestion picks a note-value group that has
 * patterns, then uses either one stored pattern, which keeps its own time signature if it has one,
 * or patterns combined into 4/4 bars. From that pattern it builds three note lists: allNotes for
 * the result page, the sounding notes on the left and right drums for the MIDI sequence, and
 * shownNotes, one pass for the staff. The sequence's note-on positions become the expected taps,
 * each marked with its hand, before the tapping question is set up. isAnswerCorrect leaves judging
 * to that tapping question, and buildResultForm shows allNotes with the taps and sticking labels.
 */
#include "topics/rhythm/drumsticking/drustidrill.h"

#include "core/random.h"
#include "notation/notationevent.h"
#include "notation/notationlabel.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "topics/rhythm/drumsticking/drustitopic.h"

TMDruStiDrill::TMDruStiDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    // The fields hold their defaults before the first question.
    reset();
}

void TMDruStiDrill::reset()
{
    clef = TClefTypeClass::ctPercussion;
    keySignature = TKeySignature();
    shownNotes.clear();
    questionText.clear();
    repetitions = 1;
    questionSequence.clearEvents();
    staffLines = 1;
    tempo = 90;
    timeSig = TTimeSigClass::ts44;
    patternTimeSig = TTimeSigClass::tsNone;
    tapping.reset();
}

QString TMDruStiDrill::generateQuestion()
{
    auto *level = qobject_cast<TMDruStiLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMDruStiDrill.generateQuestion: No current level.");
    // Every question starts from the defaults, so the previous question's notes, taps and time
    // signature don't carry over.
    reset();
    QList<const TDruStiPatternList *> candidates;
    // Only groups with a positive note value and at least one pattern can be chosen.
    for (int n = 0; n < drumsticking::noteValueCount; ++n)
        if (level->group(n).noteValue > 0 && !level->group(n).isEmpty())
            candidates << &level->group(n);
    if (candidates.isEmpty())
        return QStringLiteral("TMDruStiTopic.generateQuestion: No note value to choose from.");
    const TDruStiPatternList &group = *candidates.at(randomInt(candidates.size()));
    if (group.isEmpty())
        return QStringLiteral("TMDruStiTopic.generateQuestion: No patterns for note value ") + QString::number(group.noteValue);
    single = level->patternSingle;
    // With both kinds allowed a coin toss decides; with only combining allowed, single stays
    // false.
    if (level->patternSingle && level->patternCombine)
        single = randomBool();
    if (single) {
        pattern = *group.at(randomInt(group.size()));
        patternTimeSig = pattern.timeSig;
        if (patternTimeSig != TTimeSigClass::tsNone)
            timeSig = patternTimeSig;
    } else {
        // Combined questions are always 4/4; the pattern is emptied of number and time signature
        // before combinePatterns fills it.
        timeSig = TTimeSigClass::ts44;
        pattern.patternNum = 0;
        pattern.timeSig = TTimeSigClass::tsNone;
        if (!group.combinePatterns(pattern, TTimeSigClass::ts44, level->patternCombineBars))
            return QStringLiteral("TMDruStiTopic: Unable to combine patterns for note value %1; bars = %2")
                .arg(group.noteValue)
                .arg(level->patternCombineBars);
    }
    grouping = options.groupingFor(timeSig);
    repetitions = level->repetitions;
    // allNotes uses the same note number for both hands, repeated as often as the student must
    // tap.
    TDruStiPatternList::playNotes(pattern, allNotes, repetitions, 60, 60);
    // The drums of this question only: the options (which a user may save) keep their 0.
    leftDrum = options.drumNumberTapLeft != 0 ? options.drumNumberTapLeft : 56;
    rightDrum = options.drumNumberTapRight != 0 ? options.drumNumberTapRight : 39;
    TMidiPlayNoteList sounding;
    TDruStiPatternList::playNotes(pattern, sounding, repetitions, leftDrum, rightDrum);
    tempo = group.tempo;
    questionSequence.setTempo(tempo);
    questionSequence.setTimeSig(timeSig);
    questionSequence.setNotes(sounding, 0);
    // Every note-on of the sequence becomes an expected tap, first keyed left; markHands assigns
    // the real hands only after the count check.
    questionSequence.noteOnPositions(tapping.expectedTaps, 0, TTapEnums::tkLeft);
    // Strokes are the pattern's length times the repetitions, e.g. 8 strokes tapped 3 times need
    // 24 note-ons, else the question fails with this message.
    const int strokes = pattern.pattern.size() * repetitions;
    if (tapping.expectedTaps.size() != strokes)
        return QStringLiteral("TMDruStiTopic: Mismatching taps for pattern %1, expected %2 got %3.")
            .arg(pattern.patternNum)
            .arg(strokes)
            .arg(tapping.expectedTaps.size());
    TDruStiPatternList::markHands(pattern, tapping.expectedTaps, repetitions);
    // The staff shows a single pass; the repeat count is given by the question text and by the
    // repeat bar in the drill window.
    TDruStiPatternList::playNotes(pattern, shownNotes, 1, 60, 60);
    questionText = repetitions == 1 ? tr("Tap this rhythm once.") : tr("Tap this rhythm %1 times.").arg(repetitions);
    questionDescription = questionText;
    const int tapDrum = options.drumNumberTap;
    const QString error =
        tapping.setup(timeSig, !isUnmetered(), level->accuracy, shortestTiedLength(shownNotes),
                      longestTiedLength(shownNotes) + 512, 0, tapDrum, true, 0, tapDrum, &tapHost);
    // Set after setup so these values stand whatever setup put there.
    tapping.firstTapTicksAdjust = 0;
    tapping.tempo = tempo;
    return error;
}

QString TMDruStiDrill::isAnswerCorrect()
{
    return tapping.assess(tapHost);
}

void TMDruStiDrill::addStickingLabels(TNotationPart *part) const
{
    if (!part)
        return;
    // The tap index runs on across bars, e.g. with 3 events in the first bar, the first event of
    // the second bar takes tap 3 (counting from 0).
    int index = 0;
    for (int m = 0; m < part->measureCount(); ++m) {
        TNotationMeasure *measure = part->measure(m);
        TNotationVoice *voice = measure->voice(0);
        if (!voice)
            continue;
        // Labelling stops once the expected taps run out, even if events remain.
        for (int e = 0; e < voice->eventCount() && index < tapping.expectedTaps.size(); ++e, ++index) {
            // Any key other than tkRight gets an "L".
            const bool right = tapping.expectedTaps.at(index).key == TTapEnums::tkRight;
            TNotationLabel *label = measure->addLabel(right ? QStringLiteral("R") : QStringLiteral("L"), 1);
            label->bold = true;
        }
    }
}

IDrillResultPage *TMDruStiDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // The score page must exist before the part, the taps and the labels go on it; labels go on
    // part 0, then the view is refreshed once.
    page->showOneScorePage(timeSig, 0, grouping.beat, grouping.beam);
    TNotation *score = page->scoreOne();
    score->score()->setTapScale(tapping.shortestNoteTicks, tapping.ticksPerBar);
    page->addScoreOnePart(QString(), allNotes, clef, keySignature, staffLines);
    page->setScoreOneTaps(tapping.results, tapping.counts);
    addStickingLabels(score->score()->part(0));
    score->refresh();
    // Playback on the result page is the question sequence, with the two drums sounding.
    page->setPlaybackMidi(nullptr, &questionSequence, nullptr, false);
    page->setQuestionNotation(score, -1);
    return page;
}
