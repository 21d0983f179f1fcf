/*
 * Diatonic chord drill. generateQuestion picks a question type (0 identifies the chord among up to
 * six choices, 1 has the student enter it), a terminology, a clef, a tonality with its key and a
 * chord from that tonality's list; chordNotesIn turns a chord into notes fitted to the clef.
 * isAnswerCorrect and buildResultForm grade and display through chosenIndex and answerNotes set by
 * the form. prepareAssessment instead packs the question into a Question and a TMDiaChoAssessor,
 * whose assess grades an answer using only what was stored on it. resetQuestion runs at the start
 * of every generation.
 */
#include "topics/harmony/diatonic/diachdrill.h"

#include "core/random.h"
#include "notation/notationentry.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/notelistcompare.h"
#include "soundmidi/notelisttranspose.h"
#include "soundmidi/smf.h"
#include "topics/harmony/diatonic/diachlevel.h"

#include <algorithm>

TMDiaChoDrill::TMDiaChoDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

void TMDiaChoDrill::resetQuestion()
{
    clef = 0;
    displayFirstNote = true;
    key = TKey::defaultMajor();
    showKeySignature = false;
    questionNotes.clear();
    questionText.clear();
    questionType = 0;
    naming = TChordNaming();
    // The default naming; generateQuestion overwrites the figured-bass setting from the level.
    naming.figuredBass = true;
    choices.clearAndRefer();
    questionChord = nullptr;
    correctIndex = 0;
    chosenIndex = 0;
    answerNotes.clear();
    spellingOnly = false;
    octaveOffset = 0;
}

QString TMDiaChoDrill::chordName(const THar_DBChord *chord) const
{
    return chord ? chord->description(naming, int(key.keyTonality)) : QString();
}

QString TMDiaChoDrill::choiceName(int index) const
{
    // An out-of-range index gives an empty name instead of failing.
    if (index < 0 || index >= choices.count())
        return QString();
    return chordName(choices.at(index));
}

TMidiPlayNoteList TMDiaChoDrill::chordNotes(const THar_DBChord *chord) const
{
    return chordNotesIn(chord, key, clef);
}

// Keeps only sounding notes and orders them by pitch, so answers compare regardless of the order
// they were entered; the stable sort keeps equal pitches in their original order.
TMidiPlayNoteList TMDiaChoDrill::soundingLowToHigh(const TMidiPlayNoteList &notes)
{
    TMidiPlayNoteList answer;
    for (const TMidiPlayNote &n : notes)
        if (n.isSounding())
            answer.append(n);
    std::stable_sort(answer.begin(), answer.end(),
                     [](const TMidiPlayNote &a, const TMidiPlayNote &b) { return a.compare(b, false) < 0; });
    return answer;
}

TMidiPlayNoteList TMDiaChoDrill::chordNotesIn(const THar_DBChord *chord, const TKey &key, int clef)
{
    TMidiPlayNoteList notes;
    // A chord without a pure construction gives no notes; generateQuestion offers only chords that
    // have one.
    if (!chord || !chord->pureConstruction)
        return notes;
    chord->playNotes(key, notes);
    makeChord(notes, false, true, 1);
    fitToClefRange(notes, clef);
    return notes;
}

QString TMDiaChoDrill::generateQuestion()
{
    auto *level = qobject_cast<TMDiaChoLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMDiaChoDrill.generateQuestion: There is no diatonic chord level");
    resetQuestion();

    // Types are indices into level->questions: with only questions[1] set every question is a
    // notate question.
    QList<int> types;
    for (int i = 0; i < 2; ++i)
        if (level->questions[i])
            types << i;
    if (types.isEmpty())
        return QStringLiteral("TMDiaChoDrill.generateQuestion: Unable to choose question type");
    questionType = types.at(randomInt(types.size()));

    QList<int> terms;
    for (int i = 0; i < 3; ++i)
        if (level->terminologies[i])
            terms << i;
    if (terms.isEmpty())
        return QStringLiteral("TMDiaChoDrill.generateQuestion: Unable to choose chord terminology");
    const int terminology = terms.at(randomInt(terms.size()));

    // The student's instrument clef overrides the level's clefs; the level is used only when that
    // gives none.
    clef = userInstrumentClef();
    if (clef == TClefTypeClass::ctNone)
        clef = level->clefs.randomClef();
    if (clef == TClefTypeClass::ctNone)
        return QStringLiteral("TMDiaChoDrill.generateQuestion: Unable to choose clef type");

    const TLevelHarmonyTonality *entry = level->harmony.randomTonality();
    if (!entry)
        return QStringLiteral("TMDiaChoDrill.generateQuestion: Unable to choose tonality");

    displayFirstNote = level->displayFirstNote;
    naming.terminology = terminology;
    naming.romanStyle = level->harmony.romanStyle;
    naming.figuredBass = level->harmony.figuredBass;
    naming.alternateInversionName = level->harmony.alternateInversionName;
    showKeySignature = level->harmony.keySignatures.showKeySignature;
    // The tonality comes from the chosen entry and the signature is drawn from the level's
    // signatures.
    key = TKey(TTonality(entry->tonality), level->harmony.keySignatures.randomKeySignature());

    // Each chord once, in the data's order; a number the data lacks offers nothing.
    THar_DBChordList candidates(false);
    THarData::instance().chords.selectByNumbers(entry->chords, candidates);
    THar_DBChordList usable(false);
    // The chordNum check drops duplicates, so a chord listed twice in the entry is offered once.
    for (THar_DBChord *c : candidates)
        if (c->pureConstruction && !usable.find(c->chordNum))
            usable.append(c);
    // chooseRandom returns the index of the right chord within choices, or a negative value, taken
    // as failure, when nothing usable is left.
    correctIndex = choices.chooseRandom(usable, 6);
    if (correctIndex < 0)
        return QStringLiteral("TMDiaChoDrill.generateQuestion: Unable to choose chord");
    questionChord = choices.at(correctIndex);
    questionNotes = chordNotes(questionChord);

    const QString keyName = key.name();
    if (questionType == 0) {
        questionText = tr("In the key of %1, what chord is this?").arg(keyName);
        questionDescription = tr("Identify this chord");
    } else {
        const QString name = chordName(questionChord);
        // Names that already say "chord" do not get it twice.
        questionText = name.contains(QLatin1String("chord"))
                           ? tr("Enter the %1 in the key of %2.").arg(name, keyName)
                           : tr("Enter the %1 chord in the key of %2.").arg(name, keyName);
        questionDescription = tr("Enter this chord");
    }
    return QString();
}

QString TMDiaChoDrill::drillInfo()
{
    // A notate question records the pitch names; an identify question the chord name.
    if (questionType == 1)
        return pitchNamesText(questionNotes);
    return chordName(questionChord);
}

QString TMDiaChoDrill::isAnswerCorrect()
{
    if (questionType == 1)
        return checkEnteredChord();
    // Cleared first so that an invalid choice leaves no answer notes for the result page.
    answerNotes.clear();
    if (chosenIndex < 0 || chosenIndex >= choices.count())
        return tr("Answer not selected.");
    // The chosen chord's notes are kept for the second staff of the result page even when correct.
    answerNotes = chordNotes(choices.at(chosenIndex));
    if (chosenIndex == correctIndex)
        return QString();
    return tr("The chord was %1.  You chose %2").arg(chordName(questionChord), choiceName(chosenIndex));
}

QString TMDiaChoDrill::checkEnteredChord()
{
    // answerNotes must already hold the notes the student entered; they are replaced by the
    // sorted, sounding-only list.
    const TMidiPlayNoteList answer = soundingLowToHigh(answerNotes);
    answerNotes = answer;
    TMidiPlayComparePitch record;
    record.byNoteNumber = false;
    record.skipFirst = displayFirstNote;
    bool right = false;
    // With the first note shown the answer must sit in the question's octave; otherwise any octave
    // is accepted, but only with every note exact and none extra, and the offset is kept for the
    // result page.
    if (displayFirstNote) {
        right = comparePitches(questionNotes, answer, record);
    } else {
        comparePitchesAnyOctave(questionNotes, answer, record);
        right = record.exact == record.total && record.extraNotes == 0;
        octaveOffset = record.octaveOffset;
    }
    const int expected = record.total;
    // Expected notes, wrong notes and right notes: 4 expected, 3 exact and 1 extra give 4, 2 and
    // 3.
    setComplexCounts(expected, expected - record.exact + record.extraNotes, record.exact);
    if (right)
        return QString();
    QString text = tr("The chord was %1.").arg(chordName(questionChord));
    // Counts as a spelling-only mistake when nothing is extra and right plus wrongly spelled notes
    // cover the chord: 4 expected, 2 exact, 2 misspelled.
    if (record.extraNotes == 0 && record.spellingWrong > 0 && record.exact + record.spellingWrong >= expected) {
        spellingOnly = true;
        text += QLatin1Char('\n') + tr("Your answer would sound correct, but the notes on the staff weren't correct.");
    }
    return text;
}

IDrillResultPage *TMDiaChoDrill::buildResultForm(QWidget *parent)
{
    TMidiPlayNoteList question = questionNotes;
    TMidiPlayNoteList answer = answerNotes;
    // A right notate answer is shown in the student's own spelling; a wrong answer in another
    // octave moves the correct chord to that octave for comparison.
    if (correct && questionType == 1 && !answer.isEmpty())
        question = answer;
    else if (!correct && octaveOffset != 0)
        shiftOctaves(question, octaveOffset);
    makeChord(question, false, true, 1);
    makeChord(answer, false, true, 1);

    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->scoreTwoTop()->score()->timeSigDraw = false;
    page->scoreTwoBottom()->score()->timeSigDraw = false;
    QString lower = tr("Your Answer");
    if (questionType == 0)
        lower = chosenIndex >= 0 && chosenIndex < choices.count() ? tr("Your Answer - %1").arg(choiceName(chosenIndex))
                                                                  : tr("Your Answer - (no answer)");
    page->setScoreTwoCaptions(tr("Correct Answer - %1").arg(chordName(questionChord)), lower);
    // Without a shown key signature the staves use an empty one.
    const TKeySignature signature = showKeySignature ? key.keySignature : TKeySignature(0, true);
    page->setScoreTwoNotes(question, answer, signature, clef, 8);
    page->scoreTwoTop()->refresh();
    page->scoreTwoBottom()->refresh();
    // The student's staff appears only for a wrong answer that has notes.
    page->showScoreTwoBottom(!correct && !answer.isEmpty());

    m_playQuestion = chordPlayStyleCopy(question, 2);
    // Only a wrong answer gets its own playback; an empty answer passes no notes.
    m_playAnswer = correct ? TMidiPlayNoteList() : chordPlayStyleCopy(answer, 2);
    page->setPlaybackNotes(m_playAnswer.isEmpty() ? nullptr : &m_playAnswer, &m_playQuestion, nullptr);
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
    return page;
}

// Copies into the assessor everything assess needs to grade without this drill: the type, the
// chord name, the key code, the chord numbers of the choices and a notation of the question; fails
// without a matching assessor or a chosen chord.
bool TMDiaChoDrill::prepareAssessment(Question &question, QObject *assessorObject)
{
    auto *assessor = qobject_cast<TMDiaChoAssessor *>(assessorObject);
    if (!assessor || !questionChord)
        return false;
    assessor->questionType = questionType;
    assessor->questionChord = chordName(questionChord);
    assessor->keyNum = key.toCode();
    auto score = QSharedPointer<TNotationScore>::create();
    score->timeSigDraw = false;
    score->justified = bkSingleMiddle;
    score->defaultClefType = clef;
    if (showKeySignature)
        score->setKeySignature(key.keySignature);
    TNotationPart *part = score->addPart();
    part->setClefType(clef);
    part->addPlayNotes(questionNotes, score.data(), 0, sdEither, true);
    assessor->notation = score;
    assessor->questionValue = questionChord->chordNum;
    question.instructions = questionText;

    // The question shown to the student is a clone; the assessor keeps the full chord.
    auto copy = QSharedPointer<TNotationScore>(score->clone(true, false, true));
    if (questionType == 1) {
        // The lowest note is always given in the record: the student adds the others to it.
        TNotationPart *entry = copy->part(0);
        entry->clearMeasures();
        TMidiPlayNoteList given;
        // Only the lowest sounding note of the chord is put on the student's staff.
        if (!questionNotes.isEmpty())
            given.append(soundingLowToHigh(questionNotes).value(0));
        setDurationValues(given, 1);
        entry->addPlayNotes(given, copy.data(), 0, sdEither, true);
        // The given note is locked while the part stays editable, so the student can add notes but
        // not change the given one.
        if (TNotationMeasure *m = entry->measureOrNull(0))
            if (TNotationVoice *v = m->voiceOrNull(0))
                for (int i = 0; i < v->eventCount(); ++i)
                    for (int n = 0; n < v->event(i)->notes.count(); ++n)
                        v->event(i)->notes.note(n)->editable = false;
        entry->editable = true;
        copy->setOption(eoChordBaseNotes, true);
        copy->setMouseMode(mmEditingChords);
        question.submitEnabled = true;
    } else {
        // Names and chord numbers are added in the same order, so an answer's choice index picks
        // both.
        assessor->choice = correctIndex;
        auto list = QSharedPointer<TDrillChoices>::create();
        assessor->values.clear();
        for (int i = 0; i < choices.count(); ++i) {
            list->list << choiceName(i);
            assessor->values << choices.at(i)->chordNum;
        }
        question.choices = list;
        assessor->choices = list;
    }
    question.notation = copy;
    return true;
}

bool TMDiaChoAssessor::assess(const TDrillUserAnswer &answer, TDrillFeedback &feedback, TTaskResult &result)
{
    // Without a question notation nothing can be graded; the failure is recorded with code 6.
    if (!notation || notation->partCount() == 0)
        return result.set(tr("Invalid question"), 6);
    feedback.questionNotation = TDrillFeedback::playableCopy(*notation);
    feedback.questionCaption = questionChord;
    TMidiPlayNoteList questionNotes;
    // The correct notes are rebuilt from the stored notation, sorted like the answer.
    notation->part(0)->toPlayNotes(questionNotes, 0);
    questionNotes = TMDiaChoDrill::soundingLowToHigh(questionNotes);
    TMidiPlayNoteList answerNotes;

    if (questionType == 1) {
        // The entered answer must be a single part of a single measure.
        if (!answer.notation || answer.notation->partCount() != 1 || answer.notation->part(0)->measureCount() != 1)
            return result.set(tr("Invalid user answer notation"), 6);
        answer.notation->part(0)->toPlayNotes(answerNotes, 0);
        answerNotes = TMDiaChoDrill::soundingLowToHigh(answerNotes);
        TMidiPlayComparePitch record;
        record.byNoteNumber = false;
        comparePitches(questionNotes, answerNotes, record);
        int expected = questionNotes.size();
        int exact = record.exact;
        // Notes beyond the chord's size count as extra; fewer notes give 0.
        const int extra = std::max(0, int(answerNotes.size()) - expected);
        feedback.correct = exact == expected && extra == 0;
        if (!feedback.correct) {
            if (extra == 0 && record.onlySpellingWrong())
                feedback.answerCaption = tr("Your answer would sound correct, but the notes on the staff weren't correct.");
            feedback.answerNotation = TDrillFeedback::playableCopy(*answer.notation);
        }
        // The given lowest note is not counted in either total: a four-note chord entered fully
        // right scores 3 of 3.
        if (expected > 0 && exact > 0) {
            --expected;
            --exact;
        }
        feedback.complexExpected = expected;
        feedback.complexCorrect = exact;
        // Missing notes plus extras: 3 expected, 2 right and 1 extra give 2 incorrect.
        feedback.complexIncorrect = expected - exact + extra;
    } else {
        if (!choices || answer.choice < 0 || answer.choice >= choices->list.size() || answer.choice >= values.size())
            return result.set(tr("Invalid user answer"), 6);
        feedback.correct = answer.choice == choice;
        if (!feedback.correct) {
            feedback.answerCaption = choices->list.at(answer.choice);
            const TKey key = TKey::fromCode(keyNum);
            // The chosen chord is rebuilt in the stored key and clef so the student sees what was
            // picked.
            answerNotes = TMDiaChoDrill::chordNotesIn(THarData::instance().chord(values.at(answer.choice)), key,
                                                      notation->part(0)->clefType);
            auto score = TDrillFeedback::playableCopy(*notation);
            score->part(0)->clearMeasures();
            score->part(0)->addPlayNotes(answerNotes, score.data(), 0, sdEither, true);
            feedback.answerNotation = score;
        }
    }
    // The question is always played, first broken and then together; the answer only when wrong
    // and non-empty.
    feedback.questionSMF = TDrillFeedback::brokenThenTogether(questionNotes);
    if (!feedback.correct && !answerNotes.isEmpty())
        feedback.answerSMF = TDrillFeedback::brokenThenTogether(answerNotes);
    return true;
}
