/*
 * Runs the polyrhythm tapping drill. generateQuestion loads a two-part catalogue pattern and
 * repeats it. It then gives each hand a drum and derives the expected tap positions, the tick
 * scale and the allowed error. recordTap stamps each tap relative to a start aligned on the first
 * tapped beat and sounds that hand's drum. isAnswerCorrect analyses the right hand, adds the left
 * for a both-hands question, and sums their counts. buildResultForm then draws the played tracks
 * with the taps against them. All of these share the drill's fields, which reset clears before
 * each question.
 */
#include "topics/rhythm/polyrhythms/polrhydrill.h"

#include "core/programsettings.h"
#include "core/random.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/polrhypattern.h"
#include "runtime/question/resultpage.h"
#include "soundmidi/midiplaynote.h"
#include "topics/rhythm/polyrhythms/polrhytopic.h"

#include <algorithm>

namespace {

// Analyses one hand; false when the analysis left any tap unclassified.
bool analyseHand(TTappingQuestion &analysis, const QList<TTapItem> &expected, const QList<TTapItem> &recorded,
                 int allowedError)
{
    // One tapping object serves both hands in turn, so it is reset before each analysis.
    analysis.reset();
    analysis.expectedTaps = expected;
    analysis.taps = recorded;
    analysis.allowedErrorTicks = allowedError;
    int e = 0;
    int errors = 0;
    int correct = 0;
    bool all = false;
    (void)analysis.analyseTaps(e, errors, correct, all);
    if (analysis.results.isEmpty())
        return false;
    for (const TTapItem &item : analysis.results)
        if (item.result == TTapEnums::Tap_Unknown)
            return false;
    return true;
}

} // namespace

TMPolRhyDrill::TMPolRhyDrill(TRegisteredTopic *topic, QObject *parent) : TDrill(topic, parent)
{
    reset();
}

void TMPolRhyDrill::reset()
{
    patternTracks = TMidiPlayTracks();
    questionText.clear();
    sequence.clearEvents();
    questionType = 0;
    grouping = TGroupingPair();
    playedTracks = TMidiPlayTracks();
    expectedLeft.clear();
    expectedRight.clear();
    recordedLeft.clear();
    recordedRight.clear();
    resultsLeft.clear();
    resultsRight.clear();
    counts.clear();
    ticksPerBar = ticksPerBeat = allowedError = shortestNote = 0;
    drumNumbers[0] = drumNumbers[1] = 0;
    tapSounds[0].clear();
    tapSounds[1].clear();
    // -1 means no tap yet: recordTap then sets startTick from the first tap, and ticksSinceLastTap
    // returns -1.
    startTick = lastTapTick = -1;
}

QString TMPolRhyDrill::generateQuestion()
{
    auto *level = qobject_cast<TMPolRhyLevel *>(currentLevel());
    if (!level)
        return QStringLiteral("TMPolRhyDrill.generateQuestion: No current level.");
    // The level is checked before reset, so a missing level leaves the previous question in place.
    reset();
    if (level->patterns.isEmpty())
        return QStringLiteral("TMPolRhyDrill.generateQuestion: No patterns to choose from.");
    questionType = level->randomQuestionType();
    const TPolRhyLevelPattern entry = level->randomPattern();
    const TPolRhyPattern *pattern = TPolRhyPatternList::instance().findPattern(entry.patternNum);
    if (!pattern)
        return QStringLiteral("TMPolRhyDrill.generateQuestion: Pattern %1 is not in the catalogue.").arg(entry.patternNum);
    TNotationScore score;
    const QString error = score.loadFromData(pattern->notationData);
    if (!error.isEmpty())
        return error;
    // Part 0 is taken as the right hand and part 1 as the left; the track indexes below follow the
    // same order.
    if (score.partCount() != 2)
        return tr("Polyrhythm number %1 does not have 2 parts.").arg(entry.patternNum);
    score.part(0)->partName = tr("Right Hand");
    score.part(1)->partName = tr("Left Hand");
    score.toPlayTracks(patternTracks, -1);
    if (patternTracks.tracks.size() != 2)
        return tr("Polyrhythm number %1 does not have 2 parts.").arg(entry.patternNum);
    grouping = options.groupingFor(patternTracks.timeSig);
    // min and max make a reversed tempo range still give a tempo within it.
    patternTracks.tempo = randomBetween(std::min(entry.tempoMin, entry.tempoMax), std::max(entry.tempoMin, entry.tempoMax));
    playedTracks = patternTracks;
    // The played tracks hold the pattern the number of repetitions times. For example, 3
    // repetitions append two copies to the first. patternTracks keeps one copy, from which the
    // tick scale and error are measured.
    for (int r = 1; r < entry.repetitions; ++r)
        for (int t = 0; t < 2; ++t)
            appendNoteCopies(playedTracks.tracks[t].notes, patternTracks.tracks.at(t).notes);
    // The drums of this question only: the options keep their 0.
    const int left = options.drumNumberTapLeft != 0 ? options.drumNumberTapLeft : 56;
    const int right = options.drumNumberTapRight != 0 ? options.drumNumberTapRight : 39;
    TMidiPlayTrack &rightTrack = playedTracks.tracks[0];
    TMidiPlayTrack &leftTrack = playedTracks.tracks[1];
    // Both hands play on channel 10; the track ids 1 and 2 are the ones noteOnPositions reads the
    // expected taps from.
    rightTrack.setChannel(10);
    rightTrack.setInstrument(right);
    rightTrack.setTrackId(1);
    leftTrack.setChannel(10);
    leftTrack.setInstrument(left);
    leftTrack.setTrackId(2);
    // Only sounding notes get the hand's drum; rests are left unchanged.
    for (TMidiPlayNote &n : rightTrack.notes)
        if (n.isSounding())
            n.setNoteNumber(right, true);
    for (TMidiPlayNote &n : leftTrack.notes)
        if (n.isSounding())
            n.setNoteNumber(left, true);
    sequence.setTracks(playedTracks);
    // The right hand's expected taps are always collected; the left hand's only for a both-hands
    // question, so the left list stays empty otherwise.
    sequence.noteOnPositions(expectedRight, 1, TTapEnums::tkRight);
    if (questionType == TMPolRhyLevel::qtBothHands)
        sequence.noteOnPositions(expectedLeft, 2, TTapEnums::tkLeft);
    // A pattern whose right hand never plays has nothing to tap or to draw taps against.
    if (expectedRight.isEmpty())
        return tr("Polyrhythm number %1 has no notes for the right hand.").arg(entry.patternNum);
    questionText = entry.repetitions <= 1 ? tr("Tap this rhythm once.") : tr("Tap this rhythm %1 times.").arg(entry.repetitions);
    questionDescription = questionText;
    const TTimeSigItem &item = TTimeSigData::instance().item(patternTracks.timeSig);
    ticksPerBar = item.barTicks;
    // For example, a beat type of 8 gives 1024 / 8 = 128 ticks per beat; a missing beat type gives
    // 0.
    ticksPerBeat = item.beatType > 0 ? 1024 / item.beatType : 0;
    const TMidiPlayNoteList &rightNotes = patternTracks.tracks.at(0).notes;
    shortestNote = shortestNoteLength(rightNotes);
    // The tolerance is scaled from the shorter of the right hand's shortest tied length and one
    // beat, so fast patterns get a tighter window.
    allowedError = TTappingOptions::accuracyTicks(entry.accuracy, std::min(shortestTiedLength(rightNotes), ticksPerBeat));
    if (allowedError <= 0)
        return QStringLiteral("TMPolRhyTopic.setFromTempo: Unhandled accuracy.");
    drumNumbers[0] = left;
    drumNumbers[1] = right;
    // Index 0 is the left hand and 1 the right, the order recordTap uses to pick a drum or sound.
    for (int hand = 0; hand < 2; ++hand) {
        const QString waveError = drumTapWave(tapSounds[hand], drumNumbers[hand]);
        if (!waveError.isEmpty())
            return waveError;
    }
    // The tapping object gets the same drums and sounds, so its playback matches what recordTap
    // plays.
    tapping.drumNumberLeft = left;
    tapping.drumNumberRight = right;
    tapping.leftSound = tapSounds[0];
    tapping.rightSound = tapSounds[1];
    return QString();
}

void TMPolRhyDrill::clearTaps()
{
    // Lets the user tap again on the same question; the start is aligned afresh on the next tap.
    recordedLeft.clear();
    recordedRight.clear();
    startTick = lastTapTick = -1;
}

void TMPolRhyDrill::recordTap(TTapEnums::TTapKey hand)
{
    TTapPlayer *player = tapping.player();
    const TProgramSettings *settings = TProgramSettings::instance();
    // The player's output latency plus the settings adjustment, floored at zero so a large
    // negative adjustment cannot push ticks forward.
    const int latency = std::max(0, (player ? player->outputLatencyMSecs() : 0)
                                        + (settings ? settings->midiOutputLatencyAdjust : 0));
    // Without a player every tap is stamped at tick 0.
    const int t = player ? std::max(0, player->currentTick(latency)) : 0;
    lastTapTick = t;
    // The first tap fixes the start at a beat. For example, with 256-tick beats and an allowed
    // error of 40, a tap at 800 starts at 768 and is stored as 32. A tap at 1000 lies within 40
    // ticks before 1024, so it starts there and is stored as -24.
    if (startTick < 0) {
        const int b = ticksPerBeat > 0 ? ticksPerBeat : 1;
        startTick = t - t % b;
        // Just before a beat rather than just after one.
        if (t % b > b - allowedError)
            startTick += b;
    }
    TTapItem tap;
    tap.time = t - startTick;
    tap.key = hand;
    (hand == TTapEnums::tkRight ? recordedRight : recordedLeft).append(tap);
    // Without a player the tap is recorded silently.
    if (!player)
        return;
    const bool right = hand == TTapEnums::tkRight;
    // The settings choose between striking the MIDI drum and playing the hand's wave sound.
    if (settings && settings->midiOutputForTapping)
        player->strikeDrum(drumNumbers[right ? 1 : 0]);
    else
        player->playSound(tapSounds[right ? 1 : 0]);
}

int TMPolRhyDrill::ticksSinceLastTap()
{
    if (lastTapTick < 0)
        return -1;
    TTapPlayer *player = tapping.player();
    // Ticks since the last tap, or -1 before the first tap.
    return (player ? player->currentTick(0) : 0) - lastTapTick;
}

QString TMPolRhyDrill::isAnswerCorrect()
{
    const int expected = expectedLeft.size() + expectedRight.size();
    // Every expected tap counts as wrong until the analysis finishes, so each early return below
    // leaves a failing score.
    setComplexCounts(expected, expected, 0);
    if (recordedLeft.isEmpty() && recordedRight.isEmpty())
        return tr("No taps were recorded.");
    if (!analyseHand(tapping, expectedRight, recordedRight, allowedError))
        return tr("Internal error occurred during tapping analysis.");
    counts = tapping.counts;
    resultsRight = tapping.results;
    if (questionType == TMPolRhyLevel::qtBothHands) {
        if (!analyseHand(tapping, expectedLeft, recordedLeft, allowedError))
            return tr("Internal error occurred during left hand analysis.");
        counts.add(tapping.counts);
        resultsLeft = tapping.results;
    }
    // Only on-time taps count as correct; any error makes the answer wrong.
    const int correctCount = counts.counts.at(TTapEnums::Tap_OnTime);
    const int incorrect = counts.errorCount();
    setComplexCounts(expected, incorrect, correctCount);
    return incorrect > 0 ? wrongAnswerMarker : QString();
}

IDrillResultPage *TMPolRhyDrill::buildResultForm(QWidget *parent)
{
    TResultForm *page = TResultForm::instance(this, parent);
    // The score takes the question's time signature and the beat and beam grouping from the
    // options.
    page->showOneScorePage(playedTracks.timeSig, 0, grouping.beat, grouping.beam);
    TNotation *notation = page->scoreOne();
    TNotationScore *score = notation->score();
    score->fromPlayTracks(playedTracks);
    score->setTapScale(shortestNote, ticksPerBar);
    for (int i = 0; i < score->partCount(); ++i)
        score->part(i)->setStaffLines(1, -1);
    // For a right-hand-only question, the left part is deleted and the right part's name cleared,
    // so one unlabelled line is shown with the right-hand taps.
    if (questionType == TMPolRhyLevel::qtBothHands && score->partCount() > 1) {
        page->setScoreOneTapsTwoParts(resultsLeft, resultsRight, counts);
    } else {
        if (score->partCount() > 0)
            score->part(0)->partName.clear();
        while (score->partCount() > 1)
            score->deletePart(1);
        page->setScoreOneTaps(resultsRight, counts);
    }
    score->systemMarginTop = 30;
    notation->refresh();
    // Playback uses the drill's sequence, so the result page replays the drums the user heard.
    page->setPlaybackMidi(nullptr, &sequence, nullptr, false);
    page->setQuestionNotation(notation, -1);
    return page;
}
