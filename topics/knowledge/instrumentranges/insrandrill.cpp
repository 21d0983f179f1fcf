/*
 * Runs the instrument range topic. The level stores two range-kind flags (comfortable and
 * professional) and an instrument list. The drill picks an instrument and one of its key ranges,
 * chooses a range kind from the level's flags, and puts the concert-pitch range in a random bar.
 * Every other bar gets a distinct valid range shifted by a fourth, fifth or octave. The answer is
 * judged by comparing chosenBar with trueBar, and the result page draws each range as a two-part
 * score and plays it through rangePlayString.
 */
#include "topics/knowledge/instrumentranges/insrandrill.h"

#include "core/random.h"
#include "database/sqlquery.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/chordpatterns.h"
#include "soundmidi/playstring.h"
#include "theory/musichelpers.h"

QString TMInsRanLevel::check()
{
    // With both flags off there would be no range kind to draw.
    if (!rangeComfortable && !rangePro)
        return tr("You must select at least one range type!");
    // This is the instrument list's own check; an empty string means the level is valid.
    return instruments.check(2);
}

void TMInsRanLevel::bindFields(TSqlQuery &query)
{
    query.bindBool(QStringLiteral("RANGE_COMFORTABLE"), rangeComfortable);
    query.bindBool(QStringLiteral("RANGE_PRO"), rangePro);
}

void TMInsRanLevel::readFields(const TSqlQuery &query)
{
    rangeComfortable = query.valueBool(QStringLiteral("RANGE_COMFORTABLE"));
    rangePro = query.valueBool(QStringLiteral("RANGE_PRO"));
}

bool TMInsRanLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return instruments.read(result, batch, levelDefNum);
}

bool TMInsRanLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return instruments.write(result, connection, levelDefNum);
}

// ---------------------------------------------------------------------------------------------

TMInsRanDrill::TMInsRanDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    resetQuestion();
}

void TMInsRanDrill::resetQuestion()
{
    instrument = nullptr;
    keyRange = nullptr;
    questionText.clear();
    captionText.clear();
    professional = false;
    trueBar = -1;
    // Default ranges mark bars that are not yet filled.
    for (TPitchRange &r : ranges)
        r = TPitchRange();
    chosenBar = -1;
}

bool TMInsRanDrill::sameRange(const TPitchRange &a, const TPitchRange &b)
{
    // Only the note names and octaves of both ends are compared.
    return a.low.noteName == b.low.noteName && a.low.octave == b.low.octave && a.high.noteName == b.high.noteName
           && a.high.octave == b.high.octave;
}

QString TMInsRanDrill::generateQuestion()
{
    resetQuestion();
    auto *level = qobject_cast<TMInsRanLevel *>(currentLevel());
    TInstrumentList available;
    if (level)
        level->instruments.withRanges(available);
    if (available.isEmpty())
        return QStringLiteral("TMInsRanDrill.generateQuestion: Available list is empty");
    instrument = available.randomInstrument();
    // The drawn key range can be null, and the question cannot go on without one.
    keyRange = instrument->rangeKeyRange();
    if (!keyRange)
        return QStringLiteral("TMInsRanDrill.generateQuestion: Unable to pick a key with range.");
    const char kinds[2] = {char(level->rangeComfortable), char(level->rangePro)};
    // professional is true only when the draw over the two flags returns index 1, the rangePro
    // flag.
    professional = randomFlagIndex(kinds, 2) == 1;
    // The tonic name is already translated; it passes unchanged so a flat sign or another script survives.
    const QString keyName = keyRange->key.tonicName();
    // When the key range's ranges are equal, the texts name no kind, though professional still
    // chooses which range concertRange takes.
    if (keyRange->rangesEqual()) {
        questionText = tr("Select the bar that shows the range of the %1 in %2.");
        captionText = tr("range of the %1 in %2:");
    } else if (professional) {
        questionText = tr("Select the bar that shows the PROFESSIONAL range of the %1 in %2.");
        captionText = tr("PROFESSIONAL range of the %1 in %2:");
    } else {
        questionText = tr("Select the bar that shows the COMFORTABLE or NORMAL range of the %1 in %2.");
        captionText = tr("COMFORTABLE or NORMAL range of the %1 in %2:");
    }
    questionText = questionText.arg(instrument->name, keyName);
    captionText = captionText.arg(instrument->name, keyName);
    // The true bar is placed first, and the other bars are built around it.
    trueBar = randomInt(barCount);
    ranges[trueBar] = concertRange(*keyRange, professional);
    if (!ranges[trueBar].isValid())
        return QStringLiteral("TMInsRanDrill.generateQuestion: The range of the instrument is not valid: ") + instrument->name;
    // The first four attempts, across all bars, draw from these without replacement: two move one
    // end and two move both ends. After that, every attempt moves only one end.
    QList<int> movements{0, 0, 1, 1};
    QList<TIntervalName> intervals;
    for (int bar = 0; bar < barCount; ++bar) {
        if (bar == trueBar)
            continue;
        bool accepted = false;
        for (int attempt = 0; attempt < maxBarTries && !accepted; ++attempt) {
            // Refilled only when empty, so the fourth, fifth and octave each come up once before
            // any repeats.
            if (intervals.isEmpty())
                intervals = {TIntervalNameClass::intPer4, TIntervalNameClass::intPer5, TIntervalNameClass::intPer8};
            const TIntervalName interval = intervals.takeAt(randomInt(intervals.size()));
            const TDirection direction = randomBool() ? TDirectionClass::dirUp : TDirectionClass::dirDown;
            const int movement = movements.isEmpty() ? 0 : movements.takeAt(randomInt(movements.size()));
            TPitchRange candidate = ranges[trueBar];
            // Movement 1 shifts the whole range; otherwise a coin toss picks which single end
            // moves, which changes the span. For example, C3 to C6 with the high end moved up a
            // fifth gives C3 to G6.
            if (movement == 1) {
                candidate.low = candidate.low.addInterval(interval, direction);
                candidate.high = candidate.high.addInterval(interval, direction);
            } else if (randomBool()) {
                candidate.high = candidate.high.addInterval(interval, direction);
            } else {
                candidate.low = candidate.low.addInterval(interval, direction);
            }
            // A candidate is rejected if it is invalid or equals the true range or a bar already
            // filled; later bars still hold default ranges and are not compared.
            accepted = candidate.isValid();
            for (int other = 0; other < barCount && accepted; ++other)
                if ((other == trueBar || other < bar) && sameRange(candidate, ranges[other]))
                    accepted = false;
            if (accepted)
                ranges[bar] = candidate;
        }
        // After maxBarTries failed attempts for one bar, the whole question is abandoned.
        if (!accepted)
            return QStringLiteral("TMInsRanDrill.generateQuestion: No other range found for ") + instrument->name;
    }
    questionDescription = questionText;
    return QString();
}

TPitchRange TMInsRanDrill::concertRange(const TInstrumentKeyRange &keyRange, bool professional)
{
    // The catalogue keeps written ranges; the window shows concert pitch, so each end comes down by the
    // key's interval and the octave shift.
    TPitchRange range = keyRange.range(professional);
    const TIntervalName interval = keyRange.transpositionInterval;
    // Ends with no pitch are left as they are.
    for (TPitch *end : {&range.low, &range.high}) {
        if (end->isNone())
            continue;
        // A unison or absent interval leaves the written pitch, but the octave shift below still
        // applies.
        if (interval != TIntervalNameClass::intUnison && interval != TIntervalNameClass::intNone)
            *end = end->addInterval(interval, TDirectionClass::dirDown);
        end->octave -= keyRange.OCTAVE;
    }
    return range;
}

void TMInsRanDrill::addRangeNote(const TPitch &pitch, TNotationPart *part)
{
    TNotationMeasure *measure = part->addMeasure(-1);
    measure->clefCopyPrev = false;
    // Each note gets its own measure with its own clef: pitches numbered below 60 use the bass
    // clef, and 60 or above the treble clef.
    measure->clefType = pitch.noteNumber() < 60 ? TClefTypeClass::ctBass : TClefTypeClass::ctTreble;
    auto *event = new TNotationEvent;
    event->duration = 1;
    event->addNote(pitch.noteName, pitch.octave);
    measure->voice(0)->addEvent(event);
}

void TMInsRanDrill::addRangeBar(const TPitchRange &range, TNotationPart *upper, TNotationPart *lower)
{
    // The low end goes in the lower part and the high end in the upper part, one measure each.
    addRangeNote(range.low, lower);
    addRangeNote(range.high, upper);
}

QString TMInsRanDrill::rangePlayString(const TPitchRange &range)
{
    TMidiPlayNoteList notes;
    notes << TMidiPlayNote(range.low.noteName, range.low.octave, 2, false, 0)
          << TMidiPlayNote(range.high.noteName, range.high.octave, 2, false, 0);
    // Both ends are given the same duration and passed to makeChord before conversion to a play
    // string.
    makeChord(notes, true, true, 2);
    return notesToPlayString(notes, false);
}

QString TMInsRanDrill::drillInfo()
{
    // Bars are counted from 1 here, so trueBar 0 shows as 1.
    return QStringLiteral("correct answer = %1").arg(trueBar + 1);
}

QString TMInsRanDrill::isAnswerCorrect()
{
    // An empty string means correct; otherwise the caption naming the right range is returned. A
    // trueBar of -1 always counts as wrong.
    return chosenBar == trueBar && trueBar >= 0 ? QString() : captionText;
}

namespace {

void fillRangeScore(TNotation *notation, const TPitchRange &range)
{
    // Cleared first so a reused notation holds only this range.
    notation->clear();
    TNotationScore *score = notation->score();
    // No time signature and a single centred justification for the lone bar.
    score->defaultTimeSig = TTimeSigClass::tsNone;
    score->justified = bkSingleMiddle;
    TNotationPart *upper = score->addPart();
    TNotationPart *lower = score->addPart();
    TMInsRanDrill::addRangeBar(range, upper, lower);
    score->alignBarsAndParts();
    notation->refresh();
}

} // namespace

IDrillResultPage *TMInsRanDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    page->showTwoScorePage();
    page->setScoreTwoCaptionsSmall(true);
    // Before a question exists, only the empty two-score page is returned.
    if (trueBar < 0)
        return page;
    fillRangeScore(page->scoreTwoTop(), ranges[trueBar]);
    page->setQuestionNotation(page->scoreTwoTop(), -1);
    page->setScoreTwoCaptions(tr("Correct - %1").arg(captionText), tr("Your answer"));
    // The bottom score is filled only for a wrong answer that names a real bar; otherwise it stays
    // hidden and the answer's play string stays empty.
    const bool wrong = !correct && chosenBar >= 0 && chosenBar < barCount;
    QString answerPlay;
    if (wrong) {
        fillRangeScore(page->scoreTwoBottom(), ranges[chosenBar]);
        answerPlay = rangePlayString(ranges[chosenBar]);
        page->setUserAnswerNotation(page->scoreTwoBottom(), -1);
    }
    // The first string plays the user's range, empty when the answer was not wrong, and the second
    // plays the right range.
    page->setPlaybackPlayStrings(answerPlay, rangePlayString(ranges[trueBar]), QString());
    page->showScoreTwoBottom(wrong);
    return page;
}
