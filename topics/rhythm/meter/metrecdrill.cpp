/*
 * Generates and marks meter recognition questions. generateQuestion draws a question type from the
 * level's enabled flags and a time signature from its rhythm settings. It then either builds
 * answer choices for the meter-type question, or generates a rhythm with its MIDI sequence and
 * play notes for the other two types. The drill window fills answerChoice or answerPart.
 * isAnswerCorrect compares that answer with the question and, for the barline question, records
 * partial counts. buildResultForm draws the outcome on the result page's upper score.
 * resetQuestion clears all question and answer state.
 */
#include "topics/rhythm/meter/metrecdrill.h"

#include "notation/notationmeasure.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "generators/rhythmgenerator.h"
#include "theory/musichelpers.h"

#include <cstdlib>

namespace {

// Every sounding note of a question stands on G above middle C.
constexpr int meterNoteNumber = 67;

} // namespace

TMMetRecDrill::TMMetRecDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

TMMetRecLevel *TMMetRecDrill::level() const
{
    return qobject_cast<TMMetRecLevel *>(currentLevel());
}

void TMMetRecDrill::resetQuestion()
{
    showTempo = false;
    barCount = 0;
    clef = TClefTypeClass::ctNone;
    keySignature = TKeySignature();
    notes.clear();
    sequence.clearEvents();
    timeSig = TTimeSigClass::tsNone;
    questionType = mqWhichTimeSig;
    choices.clear();
    correctChoice = -1;
    answerChoice = -1;
    answerPart.clearMeasures();
    answerBars = 0;
    mismatches = 0;
}

TNotationPart *TMMetRecDrill::addQuestionPart(TNotationScore &score) const
{
    TNotationPart *part = score.addPart();
    part->addPlayNotesWithTimeSig(notes, timeSig, 0, 0, true);
    part->setClefType(TClefTypeClass::ctTreble);
    return part;
}

QString TMMetRecDrill::generateQuestion()
{
    TMMetRecLevel *lvl = level();
    resetQuestion();
    if (!lvl)
        return QStringLiteral("TMMetRecTopic.generateQuestion: No current level.");
    // The flags keep the order of the editor's check boxes (time signature, meter type, barlines),
    // so the drawn index equals the question type constant.
    const char flags[3] = {char(lvl->questions[0]), char(lvl->questions[1]), char(lvl->questions[2])};
    questionType = randomFlagIndex(flags, 3);
    const TLevelRhythmTimeSig *entry = lvl->rhythm.randomTimeSig();
    if (!entry)
        return QStringLiteral("TMMetRecTopic.generateQuestion: No time sigs to choose from.");
    timeSig = entry->timeSig;
    // The grouping is needed for every type, because the drill window and the result page take
    // their beat and beam groupings from it.
    grouping = options.groupingFor(timeSig);
    // The meter-type question has no rhythm; correctChoice is the index the call returns into
    // choices.
    if (questionType == mqWhichMeterType) {
        clef = TClefTypeClass::ctNone;
        correctChoice = lvl->rhythm.meterChoices(choices, 5, timeSig);
        questionText = tr("Select the definition of the meter.");
    } else {
        TRhythmGenerator generator;
        entry->rhythmParams(generator, true);
        // The generated rhythm uses the same beat grouping as the notation built from it.
        generator.grouping = grouping.beat;
        if (!generator.generate())
            return QStringLiteral("TMMetRecTopic.generateQuestion: Unable to generate rhythm. ") + generator.trace;
        barCount = generator.barCount;
        // The sequence holds the rhythm and the metronome, and gets a random tempo from the time
        // signature entry's range.
        generator.toSMF(sequence, false, true, options.drumNumber, options.metronomeStart, options.metronomeBeat);
        sequence.setTempo(entry->randomTempo());
        // Every play note sits on meterNoteNumber, and these notes feed both the staff and the
        // barline comparison.
        generator.appendPlayNotes(notes, meterNoteNumber);
        if (questionType == mqNotate) {
            clef = TClefTypeClass::ctTreble;
            questionText = tr("Enter the missing barlines.");
        } else if (questionType == mqWhichTimeSig) {
            clef = TClefTypeClass::ctTreble;
            correctChoice = lvl->rhythm.timeSigChoices(choices, 5, timeSig);
            questionText = tr("Identify the time signature.");
        } else {
            // A rhythm was already generated here, but the unknown type is reported as an error.
            return QStringLiteral("TMMetRecTopic.generateQuestion: Unhandled question type %1.").arg(questionType);
        }
    }
    questionDescription = questionText;
    return QString();
}

QString TMMetRecDrill::drillInfo()
{
    return TTimeSigData::instance().timeSigText(TTimeSig(timeSig));
}

QString TMMetRecDrill::isAnswerCorrect()
{
    const QString timeSigText = TTimeSigData::instance().timeSigText(TTimeSig(timeSig));
    switch (questionType) {
    case mqWhichTimeSig:
        // The range check also covers -1, which means no button was checked.
        if (answerChoice < 0 || answerChoice >= choices.size())
            return tr("Answer not selected.");
        if (answerChoice == correctChoice)
            return QString();
        // value() gives an empty string if correctChoice lies outside choices; answerChoice was
        // range-checked above, so at() is used.
        return tr("The correct time signature was %1.  You chose %2.")
            .arg(choices.value(correctChoice), choices.at(answerChoice));
    case mqWhichMeterType:
        if (answerChoice < 0 || answerChoice >= choices.size())
            return tr("Answer not selected.");
        if (answerChoice == correctChoice)
            return QString();
        return tr("The correct answer for time signature %1 is %2.  You chose %3.")
            .arg(timeSigText, choices.value(correctChoice), choices.at(answerChoice));
    case mqNotate: {
        // Both parts in one scratch score, so that the bar lines can be compared measure by measure.
        TNotationScore scratch;
        addQuestionPart(scratch);
        TNotationPart *answer = scratch.addPart();
        answer->assign(answerPart, true, false);
        answer->beamAuto = false;
        answer->updateEventTimes();
        answerBars = answerPart.measureCount();
        // Part 0 is the question and part 1 is the answer; the result is the number of bar lines
        // that do not match.
        mismatches = scratch.compareBarLines(0, 1);
        // Mismatches beyond the bar-count difference are halved, because one misplaced barline
        // upsets two positions. With 4 question bars, 3 answer bars and 5 mismatches: d = 1,
        // counted = 1 + (5 - 1) / 2 = 3, and 4 - 3 = 1 bar counts as right.
        int counted = mismatches;
        const int d = std::abs(barCount - answerBars);
        if (counted > d)
            counted = d + (counted - d) / 2;
        // The right count is floored at zero, so more mismatches than bars never yield a negative
        // value.
        setComplexCounts(barCount, counted, qMax(0, barCount - counted));
        if (mismatches > 0)
            return tr("The barlines you have added do not match.\n%1 question bars, %2 answer bars, %3 mismatches.")
                .arg(barCount)
                .arg(answerBars)
                .arg(mismatches);
        return QString();
    }
    default:
        return QStringLiteral("TMMetRecTopic.isAnswerCorrect: Unhandled question type %1.").arg(questionType);
    }
}

IDrillResultPage *TMMetRecDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->showScoreTwoBottom(false);
    page->showScoreTwoCaptions(false);
    page->showScoreTwoIcons(false);
    TNotation *notation = page->scoreTwoTop();
    notation->clear();
    TNotationScore *score = notation->score();
    score->defaultTimeSig = timeSig;
    score->playTempo = sequence.tempo();
    score->justified = bkMulti;
    score->defaultBeamGrouping = grouping.beam;
    score->defaultBeatGrouping = grouping.beat;
    score->defaultClefType = clef;
    score->setKeySignature(keySignature);
    TNotationPart *part = score->addPart();
    part->setClefType(clef);
    QString message = answerMessage;
    const QString timeSigText = TTimeSigData::instance().timeSigText(TTimeSig(timeSig));
    switch (questionType) {
    case mqWhichTimeSig:
        part->addPlayNotes(notes, score, 0, 0, true);
        // A wrong answer keeps the stored answerMessage; only a correct one is replaced with the
        // fuller statement.
        if (correct)
            message = tr("The correct time signature was %1.").arg(choices.value(correctChoice));
        break;
    case mqWhichMeterType:
        // Four empty bars give the time signature a staff to stand on.
        for (int i = 0; i < 4; ++i)
            score->addBar(-1);
        if (correct)
            message = tr("The correct answer for time signature %1 is %2.").arg(timeSigText, choices.value(correctChoice));
        break;
    default: {
        // This branch covers the barline question. The question goes in group 1, and when wrong,
        // the answer goes in group 2 below it, with bar lines compared again on the displayed
        // score.
        part->partGroup = 1;
        part->addPlayNotesWithTimeSig(notes, timeSig, 0, 0, true);
        part->beamAuto = false;
        if (!correct) {
            part->partName = tr("Question");
            TNotationPart *yours = score->addPart();
            yours->assign(answerPart, true, false);
            yours->partGroup = 2;
            yours->partName = tr("Your answer");
            yours->updateEventTimes();
            score->alignBarsAndParts();
            score->compareBarLines(0, 1);
            score->justified = bkSingle;
        }
        break;
    }
    }
    // Runs for every type, after all parts are present.
    score->alignBarsAndParts();
    page->setScoreTwoBottomMessage(message);
    notation->refresh();
    // The meter-type question has no sequence, so it gets no playback or question notation.
    if (questionType != mqWhichMeterType) {
        page->setPlaybackMidi(nullptr, &sequence, nullptr, true);
        page->setQuestionNotation(notation, 0);
    }
    return page;
}
