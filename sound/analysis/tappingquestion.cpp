/*
 * Runs one tapping question from setup to assessment. setup checks the options and the drill's
 * expected beats, derives the tick grid, the tolerance and the stop delay, and loads the drum
 * sounds through the host. addTap stamps each tap against the player's clock, anchors the origin
 * at the first tap, and sounds the tap. isFinished is polled to end the session. classifyTaps
 * pairs beats with taps in one time-sorted list, and assess reports the counts to the host. The
 * expected taps must be filled before setup, and clearTaps comes before a new round.
 */
#include "sound/analysis/tappingquestion.h"

#include "core/programsettings.h"
#include "sound/mididevices/mididevice.h"
#include "sound/midiplay.h"
#include "theory/timesig.h"

#include <algorithm>
#include <limits>

// Like every program category, only critical messages are on by default (QT_LOGGING_RULES turns more on).
Q_LOGGING_CATEGORY(lcTappingQuestion, "tapping_question", QtCriticalMsg)

TTapHost::~TTapHost() = default;
TTapPlayer::~TTapPlayer() = default;

namespace {
TTapPlayer *s_defaultPlayer = nullptr;
} // namespace

// Gives the tolerance in ticks, using integer division for the last case. For example,
// HalfSmallest with a shortest note of 128 ticks gives 64.
int TTappingOptions::accuracyTicks(int accuracy, int shortestNoteTicks)
{
    switch (accuracy) {
    case TTapEnums::TRhyTap_Demi: return 32;
    case TTapEnums::TRhyTap_DottedDemi: return 48;
    case TTapEnums::TRhyTap_Semi: return 64;
    case TTapEnums::TRhyTap_DottedSemi: return 96;
    case TTapEnums::TRhyTap_Quaver: return 128;
    case TTapEnums::TRhyTap_HalfSmallest: return shortestNoteTicks / 2;
    default: return 0;
    }
}

TTappingQuestion::TTappingQuestion()
{
    registerTapTypes();
    // Drill records carry the options in variants.
    static const int optionsType = qRegisterMetaType<TTappingOptions>("TTappingOptions");
    Q_UNUSED(optionsType)
}

// The drum numbers, the loaded sounds and usingMetronome are left untouched, so setup reloads a
// sound only when its drum changes.
void TTappingQuestion::reset()
{
    bothHands = false;
    tempo = 90;
    allowedErrorTicks = 0;
    anacrusisTicks = 0;
    firstTapTicksAdjust = 0;
    firstTapTicksFactor = 0;
    ticksPerBar = 0;
    ticksPerPulse = 0;
    shortestNoteTicks = 0;
    stopDelayTicks = 0;
    expectedTicks = 0;
    expectedTaps.clear();
    taps.clear();
    results.clear();
    counts.clear();
    started = false;
    stopTick = 0;
    originTick = 0;
    lastTapTick = 0;
}

QString TTappingQuestion::setup(TTimeSig timeSig, bool firstTapOnBar, int accuracy, int shortestNote, int stopDelay,
                                int expected, int drumLeft, bool hands, int anacrusis, int drumRight, TTapHost *host)
{
    bothHands = hands;
    // This check runs before the other fields are assigned, so on failure only bothHands has
    // changed.
    if (expectedTaps.isEmpty())
        return tr("The generated rhythm to tap is empty or only has rests.");
    shortestNoteTicks = shortestNote;
    const TTimeSigItem &item = TTimeSigData::instance().item(timeSig);
    ticksPerBar = item.barTicks;
    ticksPerPulse = item.beatTicks;
    expectedTicks = expected;
    // This is the grid the first tap snaps to: a whole bar, or one beat-type unit.
    firstTapTicksFactor = firstTapOnBar ? item.barTicks : item.beatTypeTicks;
    // The grid of the first tap and the bar arithmetic below divide by these.
    if (ticksPerBar <= 0 || firstTapTicksFactor <= 0)
        return tr("The time signature of the rhythm to tap has no length.");
    allowedErrorTicks = accuracyTicks(accuracy, shortestNote);
    if (allowedErrorTicks <= 0)
        return tr("Unknown tapping accuracy.");
    // If the first expected tap lies beyond the first bar, its whole bars become the adjustment.
    // For example, with 1024 ticks per bar, a first time of 2100 gives 2100 - 52 = 2048.
    const int m = expectedTaps.first().time;
    if (m > ticksPerBar)
        firstTapTicksAdjust = m - (m % ticksPerBar);
    anacrusisTicks = anacrusis;
    // The delay is at least one bar. For example, stopDelay 256 with a 1024-tick bar gives
    // max(768, 1024) = 1024.
    stopDelayTicks = std::max(stopDelay + 512, ticksPerBar);
    if (bothHands && drumRight == 0)
        return tr("Right hand drum number not set in the drill.");
    // A sound is cleared and reloaded only when its drum number changes or its buffer is still
    // empty.
    if (drumLeft != drumNumberLeft) {
        leftSound.clear();
        drumNumberLeft = drumLeft;
    }
    if (bothHands && drumRight != drumNumberRight) {
        rightSound.clear();
        drumNumberRight = drumRight;
    }
    if (host) {
        if (leftSound.isEmpty()) {
            const QString error = host->loadTapSound(leftSound, drumNumberLeft);
            if (!error.isEmpty())
                return error;
        }
        if (bothHands && rightSound.isEmpty()) {
            const QString error = host->loadTapSound(rightSound, drumNumberRight);
            if (!error.isEmpty())
                return error;
        }
    }
    return QString();
}

void TTappingQuestion::clearTaps()
{
    taps.clear();
    started = false;
    stopTick = 0;
    originTick = 0;
    lastTapTick = 0;
}

void TTappingQuestion::addTap(TTapEnums::TTapKey key, int msAgo)
{
    TTapPlayer *p = player();
    const TProgramSettings *settings = TProgramSettings::instance();
    // The device's own latency and the user's adjustment add up. A negative msAgo is treated as 0
    // below.
    const int latency = (p ? p->outputLatencyMSecs() : 0) + (settings ? settings->midiOutputLatencyAdjust : 0);
    int now = p ? p->currentTick(latency + std::max(msAgo, 0)) : 0;
    if (now < 0)
        now = 0;
    lastTapTick = now;
    const int g = firstTapTicksFactor;
    int time = 0;
    // Without a grid (not set up) the taps count from the rhythm's start, as without a metronome.
    if (usingMetronome && g > 0) {
        if (!started) {
            started = true;
            // The origin is the grid line at or before now, less the adjustment. For example, with
            // g=256, now=1000 and A=64, the origin is 768. The remainder 232 is above 192, so the
            // origin moves to 1024 and the tap's time becomes -24, slightly early for the beat at
            // 0.
            originTick = now - (now % g) - firstTapTicksAdjust;
            // Just before a grid line rather than just after one.
            if ((now - originTick) % g > g - allowedErrorTicks)
                originTick += g;
            // With a pickup, a tap late in the bar moves the origin forward to the pickup's start.
            // Otherwise the origin moves back by the pickup's length. For example, with bar 1024,
            // anacrusis 256 and A 64: now=800 exceeds 704, so origin=768 and time=32.
            if (anacrusisTicks > 0) {
                if (now - originTick > ticksPerBar - anacrusisTicks - allowedErrorTicks)
                    originTick += ticksPerBar - anacrusisTicks;
                else
                    originTick -= anacrusisTicks;
            }
            // The end is fixed from the first tap: the rhythm's length plus 500 ms in ticks.
            if (expectedTicks > 0)
                stopTick = now + expectedTicks + (p ? p->ticksFromMs(500) : 0);
        }
        time = now - originTick;
    } else {
        // Without the metronome, time is the player's position less the adjustment. lastTapTick
        // holds this adjusted value.
        const int t = now - firstTapTicksAdjust;
        lastTapTick = t;
        // A tap more than the tolerance before the start is sounded but not recorded.
        if (t < -allowedErrorTicks) {
            soundTap(key);
            return;
        }
        time = t;
    }
    TTapItem tap;
    tap.time = time;
    tap.key = key;
    taps.append(tap);
    soundTap(key);
}

void TTappingQuestion::soundTap(TTapEnums::TTapKey key)
{
    TTapPlayer *p = player();
    if (!p)
        return;
    // The right sound is used only in two-hand questions; otherwise every key uses the left drum.
    const bool right = key == TTapEnums::tkRight && bothHands;
    const TProgramSettings *settings = TProgramSettings::instance();
    // The setting chooses between a MIDI drum stroke and playing the loaded wave data.
    if (settings && settings->midiOutputForTapping)
        p->strikeDrum(right ? drumNumberRight : drumNumberLeft);
    else
        p->playSound(right ? rightSound : leftSound);
}

bool TTappingQuestion::isFinished()
{
    TTapPlayer *p = player();
    const int now = p ? p->currentTick(0) : 0;
    // Tapping ends once a started session has been silent longer than stopDelayTicks, or once the
    // player reaches stopTick.
    if (started && now - lastTapTick > stopDelayTicks)
        return true;
    return stopTick > 0 && now >= stopTick;
}

void TTappingQuestion::classifyTaps()
{
    using E = TTapEnums;
    results.clear();
    // Beats are copies marked as questions, and the taps follow unmarked.
    for (TTapItem item : expectedTaps) {
        item.question = true;
        results.append(item);
    }
    results.append(taps);
    // The sort orders by time, puts a beat before a tap at the same time, then orders by key.
    // Being stable, it keeps equal items in their appended order.
    std::stable_sort(results.begin(), results.end(), [](const TTapItem &a, const TTapItem &b) {
        if (a.time != b.time)
            return a.time < b.time;
        if (a.question != b.question)
            return a.question;
        return a.key < b.key;
    });
    for (TTapItem &item : results)
        item.result = E::Tap_Unknown;
    counts.clear();

    const int A = allowedErrorTicks;
    const int n = results.size();
    constexpr long far = std::numeric_limits<long>::max();
    // Indices outside the list count as resolved, so the first and last items simply have no
    // neighbour on that side.
    auto unresolved = [&](int i) { return i >= 0 && i < n && results.at(i).result == E::Tap_Unknown; };
    auto isTap = [&](int i) { return unresolved(i) && !results.at(i).question; };
    auto isBeat = [&](int i) { return unresolved(i) && results.at(i).question; };

    // A beat and the nearer of its neighbouring taps within the tolerance; sameKey asks for the
    // beat's own key. A neighbour that does not qualify is infinitely far.
    auto matchInTime = [&](bool sameKey) {
        for (int i = 0; i < n; ++i) {
            if (!isBeat(i))
                continue;
            const TTapItem &g = results.at(i);
            long before = far;
            long after = far;
            if (isTap(i - 1) && results.at(i - 1).time >= g.time - A && (!sameKey || results.at(i - 1).key == g.key))
                before = long(g.time) - results.at(i - 1).time;
            if (isTap(i + 1) && results.at(i + 1).time <= g.time + A && (!sameKey || results.at(i + 1).key == g.key))
                after = long(results.at(i + 1).time) - g.time;
            if (before == far && after == far)
                continue;
            // On a tie the earlier tap wins. For example, a beat at 512 with taps at 500 and 524
            // and A=32 gives 12 against 12, so the tap at 500 is taken.
            const int t = before <= after ? i - 1 : i + 1;
            const E::TTapResult result =
                bothHands && results.at(t).key != g.key ? E::Tap_WrongSide : E::Tap_OnTime;
            results[i].result = result;
            results[t].result = result;
            results[t].drawBarIndex = g.drawBarIndex;
            results[t].drawBarOffset = g.drawBarOffset;
        }
    };
    // In two-hand questions, same-key pairs are taken first, so a correct tap is not first claimed
    // as a wrong-side match for a neighbouring beat.
    if (bothHands)
        matchInTime(true);
    matchInTime(false);

    // Taps outside the tolerance: early towards a strictly nearer following beat, else late.
    for (int i = 0; i < n; ++i) {
        if (!isTap(i))
            continue;
        const long before = isBeat(i - 1) ? long(results.at(i).time) - results.at(i - 1).time : far;
        const long after = isBeat(i + 1) ? long(results.at(i + 1).time) - results.at(i).time : far;
        if (before == far && after == far)
            continue;
        // Ties go to the earlier beat as late. For example, a tap at 400 between beats at 300 and
        // 600 gives 100 against 200, so the pair at 300 is late. The beat shares the tap's result.
        const int h = after < before ? i + 1 : i - 1;
        const E::TTapResult result = after < before ? E::Tap_Early : E::Tap_Late;
        results[i].result = result;
        results[h].result = result;
    }
    // Beats with a tap beside them that no rule has taken yet.
    for (int i = 0; i < n; ++i) {
        if (!isBeat(i))
            continue;
        const long before = isTap(i - 1) ? long(results.at(i).time) - results.at(i - 1).time : far;
        const long after = isTap(i + 1) ? long(results.at(i + 1).time) - results.at(i).time : far;
        if (before == far && after == far)
            continue;
        // A tap after the beat (after < before) makes both of them late; a tap before it makes
        // both early.
        const int t = after < before ? i + 1 : i - 1;
        const E::TTapResult result = after < before ? E::Tap_Late : E::Tap_Early;
        results[i].result = result;
        results[t].result = result;
    }
    for (TTapItem &item : results)
        if (item.result == E::Tap_Unknown)
            item.result = item.question ? E::Tap_Missed : E::Tap_Extra;
    // Each tap's result is counted, and beats add only their misses, so each pair counts once.
    for (const TTapItem &item : results)
        if (!item.question)
            counts.counts[item.result] += 1;
        else if (item.result == E::Tap_Missed)
            counts.counts[E::Tap_Missed] += 1;
}

QString TTappingQuestion::analyseTaps(int &expected, int &errors, int &correct, bool &allCorrect)
{
    allCorrect = false;
    classifyTaps();
    expected = expectedTaps.size();
    // Correct means taps on time; a wrong-side tap is not counted as correct.
    correct = counts.counts.at(TTapEnums::Tap_OnTime);
    errors = counts.errorCount();
    if (taps.isEmpty()) {
        // With no taps, every expected beat counts as an error.
        errors = expected;
        return tr("No taps were recorded.");
    }
    if (counts.counts.at(TTapEnums::Tap_Unknown) == 0) {
        // Full marks need every beat on time and no extra taps.
        allCorrect = correct == expected && counts.counts.at(TTapEnums::Tap_Extra) == 0;
        return QString();
    }
    // An unclassified item makes the whole answer count as wrong, using the larger of the beat and
    // tap numbers.
    errors = std::max(expected, int(taps.size()));
    qCWarning(lcTappingQuestion) << "unclassified taps:" << counts.counts.at(TTapEnums::Tap_Unknown);
    return tr("Internal error occurred during tapping analysis.");
}

QString TTappingQuestion::assess(TTapHost &host)
{
    int expected = 0;
    int errors = 0;
    int correct = 0;
    bool allCorrect = false;
    QString text = analyseTaps(expected, errors, correct, allCorrect);
    // Only a fully correct answer leaves the text empty.
    if (text.isEmpty() && !allCorrect)
        text = tr("Incorrect.");
    host.setComplexCounts(expected, errors, correct);
    return text;
}

void TTappingQuestion::setDefaultPlayer(TTapPlayer *player)
{
    s_defaultPlayer = player;
}

TTapPlayer *TTappingQuestion::player() const
{
    // A question's own player overrides the file-wide default, which may be null.
    return m_player ? m_player : s_defaultPlayer;
}
