// Tapping questions: set-up against the accuracy table, taps stamped against a player clock the
// test controls, the end of the tapping, the classification of taps and beats (the worked examples,
// then properties over generated rhythms), and claps from a recording stamped when they happened.
#include "tests/support/testmain.h"

#include "analysistestutil.h"
#include "sound/analysis/tappingquestion.h"
#include "sound/front/audiosystem.h"
#include "tests/support/settingsscope.h"

#include <QtTest/QTest>

#include <algorithm>
#include <random>

using namespace analysis_test;

namespace tapping_test {

using E = TTapEnums;

// A player whose clock the test sets: 120 beats a minute in 4/4, 256 ticks to 500 ms.
class ClockPlayer : public TTapPlayer
{
public:
    // Wall-clock time in ms that currentTick reads; setTick turns a tick into it by dividing by
    // ticksPerMs.
    double nowMs = 0.0;
    // When false, currentTick returns tick 0, as a player that is not playing would.
    bool playing = true;
    // Reported as the output latency; latencyAndAgeMoveTheStamp checks that it is added to how far
    // back the question looks.
    int latency = 0;
    // Each msBefore the question passed to currentTick, so a test can check how far back each
    // stamp looked.
    QList<int> askedBefore;
    // Drum numbers the question struck through the player, in order.
    QList<int> struck;
    // Sound bytes the question played through the player, in order.
    QList<QByteArray> played;

    // 0.512 ticks per ms: at 120 beats a minute a quarter lasts 500 ms and spans 256 ticks, so a
    // 4/4 bar is 1024 ticks.
    static constexpr double ticksPerMs = 256.0 / 500.0;
    void setTick(int tick) { nowMs = tick / ticksPerMs; }
    int currentTick(int msBefore) override
    {
        askedBefore << msBefore;
        // Floors the tick msBefore ms before now: with nowMs 1000 and msBefore 53 it gives
        // floor(0.512 × 947) = 484.
        return playing ? int(std::floor(ticksPerMs * (nowMs - msBefore))) : 0;
    }
    // Truncates rather than floors, so 1000 ms gives 512 ticks and 3 ms gives 1.
    int ticksFromMs(int ms) override { return int(ticksPerMs * ms); }
    int outputLatencyMSecs() override { return latency; }
    void strikeDrum(int drum) override { struck << drum; }
    void playSound(const QByteArray &sound) override { played << sound; }
};

// Records what the question asks of its host; the -1 counts show that setComplexCounts was never
// called.
class Host : public TTapHost
{
public:
    QString error;
    QList<int> loaded;
    int expected = -1;
    int incorrect = -1;
    int correct = -1;
    // A non-empty error is returned as the failure and leaves sound untouched. Otherwise the sound
    // is the text "drum " plus the number, so a test can tell which drum each sound came from.
    QString loadTapSound(QByteArray &sound, int drum) override
    {
        loaded << drum;
        if (!error.isEmpty())
            return error;
        sound = QByteArray("drum ") + QByteArray::number(drum);
        return QString();
    }
    void setComplexCounts(int e, int i, int c) override
    {
        expected = e;
        incorrect = i;
        correct = c;
    }
};

// Builds one item: question true marks an expected beat, false a recorded tap.
TTapItem item(int time, E::TTapKey key = E::tkLeft, bool question = false)
{
    TTapItem t;
    t.time = time;
    t.key = key;
    t.question = question;
    return t;
}

QList<TTapItem> beats(const QList<int> &times, E::TTapKey key = E::tkLeft)
{
    QList<TTapItem> out;
    for (int t : times)
        out << item(t, key, true);
    return out;
}

// The result of the item with this time and kind in the assessed list.
E::TTapResult resultAt(const TTappingQuestion &q, int time, bool question, E::TTapKey key = E::tkLeft)
{
    // Returns Tap_Unknown when no item has this time, kind and key, so a tap filed under the other
    // key fails the comparison rather than the lookup.
    for (const TTapItem &r : q.results)
        if (r.time == time && r.question == question && r.key == key)
            return r.result;
    return E::Tap_Unknown;
}

int countOf(const TTappingQuestion &q, E::TTapResult result)
{
    // Tally for one result kind, as left by the latest analyseTaps or assess.
    return q.counts.counts.at(result);
}

} // namespace tapping_test
using namespace tapping_test;

class TestTappingQuestion : public QObject
{
    Q_OBJECT
private slots:
    void accuracyTable_data()
    {
        QTest::addColumn<int>("accuracy");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("ticks");
        // The fixed accuracies ignore the shortest note: 32 ticks for a demisemiquaver up to 128
        // for a quaver, and each dotted value is half as much again.
        QTest::newRow("demisemiquaver") << int(E::TRhyTap_Demi) << 128 << 32;
        QTest::newRow("dotted demisemiquaver") << int(E::TRhyTap_DottedDemi) << 128 << 48;
        QTest::newRow("semiquaver") << int(E::TRhyTap_Semi) << 128 << 64;
        QTest::newRow("dotted semiquaver") << int(E::TRhyTap_DottedSemi) << 128 << 96;
        QTest::newRow("quaver") << int(E::TRhyTap_Quaver) << 128 << 128;
        // Only this accuracy uses the shortest note: half of 171 is 85 in integer division.
        QTest::newRow("half the shortest") << int(E::TRhyTap_HalfSmallest) << 171 << 85;
        // Values outside the table give 0 ticks, which setup then refuses.
        QTest::newRow("unknown") << 6 << 128 << 0;
        QTest::newRow("negative") << -1 << 128 << 0;
    }
    void accuracyTable()
    {
        QFETCH(int, accuracy);
        QFETCH(int, shortest);
        QFETCH(int, ticks);
        QCOMPARE(TTappingOptions::accuracyTicks(accuracy, shortest), ticks);
    }

    void setupTakesTheOptions()
    {
        TTappingQuestion q;
        Host host;
        // A new question starts with the metronome on and a tempo of 90; with no expected beats,
        // setup fails with the empty-rhythm text.
        QCOMPARE(q.usingMetronome, true);
        QCOMPARE(q.tempo, 90);
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 128, 0, 4096, 38, false, 0, 0, &host),
                 QStringLiteral("The generated rhythm to tap is empty or only has rests."));
        q.expectedTaps = beats({0, 256, 512});
        // Accuracy 7 lies past the table.
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, 7, 128, 0, 4096, 38, false, 0, 0, &host),
                 QStringLiteral("Unknown tapping accuracy."));
        // Half of a one-tick shortest note is no tolerance either.
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_HalfSmallest, 1, 0, 4096, 38, false, 0, 0, &host),
                 QStringLiteral("Unknown tapping accuracy."));
        // Playing with both hands needs a right drum; 0 is refused.
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 128, 0, 4096, 38, true, 0, 0, &host),
                 QStringLiteral("Right hand drum number not set in the drill."));

        // A good set-up in 4/4 gives a 1024-tick bar, a 256-tick pulse and a semiquaver tolerance
        // of 64. With the second argument true, the first-tap factor is a whole bar. Both drum
        // sounds are loaded, left then right.
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 128, 0, 4096, 38, true, 0, 42, &host), QString());
        QCOMPARE(q.ticksPerBar, 1024);
        QCOMPARE(q.ticksPerPulse, 256);
        QCOMPARE(q.firstTapTicksFactor, 1024);
        QCOMPARE(q.allowedErrorTicks, 64);
        QCOMPARE(q.expectedTicks, 4096);
        QCOMPARE(q.stopDelayTicks, 1024);
        QCOMPARE(q.leftSound, QByteArray("drum 38"));
        QCOMPARE(q.rightSound, QByteArray("drum 42"));
        QCOMPARE(host.loaded, QList<int>({38, 42}));
        // Sounds are loaded again only for another drum.
        QCOMPARE(q.setup(TTimeSigClass::ts44, false, E::TRhyTap_Semi, 128, 1000, 0, 38, true, 0, 46, &host), QString());
        QCOMPARE(host.loaded, QList<int>({38, 42, 46}));
        // With the second argument false, the first-tap factor drops to one pulse (256), and the
        // argument 1000 makes the stop delay 1512.
        QCOMPARE(q.stopDelayTicks, 1512);
        QCOMPARE(q.firstTapTicksFactor, 256);
        // A host error comes back unchanged as setup's result.
        host.error = QStringLiteral("Tap wave is empty for drum Snare");
        QCOMPARE(q.setup(TTimeSigClass::ts44, false, E::TRhyTap_Semi, 128, 0, 0, 40, false, 0, 0, &host), host.error);
    }

    void firstBeatLaterThanABar()
    {
        TTappingQuestion q;
        // The first beat lies two whole bars in, so 2048 ticks are taken off before taps are
        // compared. reset clears this and the beats but keeps tempo and metronome.
        q.expectedTaps = beats({2304, 2560});
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 128, 0, 0, 38, false, 0, 0, nullptr), QString());
        QCOMPARE(q.firstTapTicksAdjust, 2048);
        q.reset();
        QCOMPARE(q.firstTapTicksAdjust, 0);
        QCOMPARE(q.expectedTaps.size(), 0);
        QCOMPARE(q.tempo, 90);
        QCOMPARE(q.usingMetronome, true);
    }

    void firstTapAlignsToTheNearestBarLine()
    {
        velnor::test::SettingsScope settings;
        // With a zero adjustment, the look-back is only the player's latency, here 0.
        settings->midiOutputLatencyAdjust = 0;
        TTappingQuestion q;
        ClockPlayer player;
        q.setPlayer(&player);
        q.expectedTaps = beats({0, 256, 512, 768});
        // The expected length is 1024 ticks, so the stop tick becomes the first tap plus 1024 plus
        // one pulse of 256.
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 256, 0, 1024, 38, false, 0, 0, nullptr), QString());
        // 40 ticks before the bar line at 2048: the rhythm starts there.
        player.setTick(2008);
        q.addTap(E::tkLeft);
        // The first tap starts the question and fixes the origin at the nearest bar line.
        QVERIFY(q.started);
        QCOMPARE(q.originTick, 2048);
        QCOMPARE(q.taps.last().time, -40);
        QCOMPARE(q.stopTick, 2008 + 1024 + 256);
        // Later taps count from the same origin.
        player.setTick(2048 + 260);
        q.addTap(E::tkLeft);
        QCOMPARE(q.taps.last().time, 260);
        // 40 ticks after a bar line is after it.
        q.clearTaps();
        QVERIFY(!q.started);
        player.setTick(3112);
        q.addTap(E::tkLeft);
        QCOMPARE(q.originTick, 3072);
        QCOMPARE(q.taps.last().time, 40);
    }

    void anacrusisMovesTheOrigin()
    {
        TTappingQuestion q;
        ClockPlayer player;
        q.setPlayer(&player);
        q.expectedTaps = beats({0, 256, 512});
        // An anacrusis of 256 ticks moves every origin one beat before a bar line.
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 256, 0, 0, 38, false, 256, 0, nullptr), QString());
        // A one-beat upbeat tapped on the last beat of a bar.
        player.setTick(1024 + 768);
        q.addTap(E::tkLeft);
        // 1792 is the bar line at 2048 less 256, so this tap lands at time 0.
        QCOMPARE(q.taps.last().time, 0);
        q.clearTaps();
        player.setTick(1024 + 10);
        q.addTap(E::tkLeft);
        // A tap 10 past the bar line at 1024 takes origin 768, one beat earlier, and time 266.
        QCOMPARE(q.originTick, 1024 - 256);
        QCOMPARE(q.taps.last().time, 266);
    }

    void withoutMetronomeEarlyTapsOnlySound()
    {
        velnor::test::SettingsScope settings;
        // With this off, tap sounds go through playSound and not strikeDrum.
        settings->midiOutputForTapping = false;
        TTappingQuestion q;
        ClockPlayer player;
        q.setPlayer(&player);
        q.usingMetronome = false;
        q.expectedTaps = beats({1280, 1536});
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 256, 0, 0, 38, false, 0, 0, nullptr), QString());
        // The first beat at 1280 is one bar in, so 1024 is subtracted from every tap tick.
        QCOMPARE(q.firstTapTicksAdjust, 1024);
        // Tick 959 is 65 before the first beat once adjusted, one past the 64-tick tolerance: the
        // tap sounds but is not stored.
        player.setTick(1024 - 65);
        q.addTap(E::tkLeft);
        QCOMPARE(q.taps.size(), 0);
        QCOMPARE(player.played.size(), 1);
        // Tick 960 is exactly -64, the earliest tap kept.
        player.setTick(1024 - 64);
        q.addTap(E::tkLeft);
        QCOMPARE(q.taps.size(), 1);
        QCOMPARE(q.taps.last().time, -64);
        QCOMPARE(player.played.size(), 2);
        // Without the metronome, even a stored tap leaves started false.
        QVERIFY(!q.started);
    }

    void tapsBeforeSetUpDoNotDivideByZero()
    {
        TTappingQuestion q;
        ClockPlayer player;
        q.setPlayer(&player);
        // With no set-up, tick 500 is stored as is, with no origin or adjustment.
        player.setTick(500);
        q.addTap(E::tkLeft);
        QCOMPARE(q.taps.size(), 1);
        QCOMPARE(q.taps.last().time, 500);
        QVERIFY(!q.started);
        // Without a player of its own the question uses the sound front's, whose clock reads 0
        // while nothing plays.
        velnor::test::SettingsScope settings;
        settings->midiOutputForTapping = true;
        // The audio system is created before the question, so the question can take the front's
        // player.
        TAudioSystem::instance();
        TTappingQuestion front;
        QVERIFY(front.player() != nullptr);
        front.addTap(E::tkRight);
        QCOMPARE(front.taps.size(), 1);
        QCOMPARE(front.taps.last().time, 0);
        QVERIFY(!front.isFinished());
    }

    void latencyAndAgeMoveTheStamp()
    {
        velnor::test::SettingsScope settings;
        // The look-back is this 30 ms setting plus the player's 23 ms latency, 53 ms.
        settings->midiOutputLatencyAdjust = 30;
        TTappingQuestion q;
        ClockPlayer player;
        player.latency = 23;
        q.setPlayer(&player);
        q.usingMetronome = false;
        q.expectedTaps = beats({0});
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 256, 0, 0, 38, false, 0, 0, nullptr), QString());
        player.nowMs = 1000.0;
        q.addTap(E::tkLeft);
        QCOMPARE(player.askedBefore.last(), 53);
        // A clap heard 120 ms ago.
        q.addTap(E::tkLeft, 120);
        // The tap's age of 120 ms is added on top, giving 173 ms, and the stamp is floor(0.512 ×
        // 827) = 423.
        QCOMPARE(player.askedBefore.last(), 173);
        QCOMPARE(q.taps.last().time, int(std::floor(ClockPlayer::ticksPerMs * (1000.0 - 173.0))));
    }

    void tapsSoundTheirDrum()
    {
        velnor::test::SettingsScope settings;
        TTappingQuestion q;
        ClockPlayer player;
        Host host;
        q.setPlayer(&player);
        q.expectedTaps = beats({0, 256});
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 256, 0, 0, 38, true, 0, 42, &host), QString());
        // Switched after setup: the setting is read again at each tap.
        settings->midiOutputForTapping = true;
        q.addTap(E::tkRight);
        q.addTap(E::tkLeft);
        // The right key struck the right drum 42, and the left key struck 38.
        QCOMPARE(player.struck, QList<int>({42, 38}));
        settings->midiOutputForTapping = false;
        q.addTap(E::tkRight);
        // With the setting off, the drum's loaded bytes are played instead.
        QCOMPARE(player.played, QList<QByteArray>({"drum 42"}));
        // One hand: the right key sounds the left drum.
        q.bothHands = false;
        // With one hand, the right key plays the left drum's sound.
        q.addTap(E::tkRight);
        QCOMPARE(player.played.last(), QByteArray("drum 38"));
    }

    void finishedAfterAPauseOrAtTheEnd()
    {
        TTappingQuestion q;
        ClockPlayer player;
        q.setPlayer(&player);
        q.expectedTaps = beats({0, 256});
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 256, 0, 0, 38, false, 0, 0, nullptr), QString());
        player.setTick(1024);
        // Before any tap the question is not finished.
        QVERIFY(!q.isFinished());
        q.addTap(E::tkLeft);
        // The pause limit counts from the last tap: exactly 1024 ticks later it is not finished,
        // and one tick more it is.
        player.setTick(1024 + 1024);
        QVERIFY(!q.isFinished());
        player.setTick(1024 + 1025);
        QVERIFY(q.isFinished());

        // With an expected length the end comes at the stop tick even while tapping goes on.
        TTappingQuestion timed;
        timed.setPlayer(&player);
        timed.expectedTaps = beats({0, 256});
        // Expected length 512 ticks, so the end is fixed from the first tap.
        QCOMPARE(timed.setup(TTimeSigClass::ts44, true, E::TRhyTap_Semi, 256, 4096, 512, 38, false, 0, 0, nullptr),
                 QString());
        player.setTick(1024);
        timed.addTap(E::tkLeft);
        // The stop tick is the first tap plus the expected length plus one pulse.
        QCOMPARE(timed.stopTick, 1024 + 512 + 256);
        player.setTick(1024 + 700);
        timed.addTap(E::tkLeft);
        // A tap at 1724 does not move the end; it comes once the clock reaches 1792.
        QVERIFY(!timed.isFinished());
        player.setTick(1024 + 512 + 256);
        QVERIFY(timed.isFinished());
    }

    void eightQuavers()
    {
        TTappingQuestion q;
        q.expectedTaps = beats({0, 128, 256, 384, 512, 640, 768, 896});
        q.allowedErrorTicks = 64;
        // The last three taps drift: 648 is 8 late, 832 sits exactly 64 from both 768 and 896, and
        // 970 is 74 after 896.
        for (int t : {0, 128, 256, 384, 512, 648, 832, 970})
            q.taps << item(t);
        int expected = 0, errors = 0, correct = 0;
        bool allCorrect = true;
        QCOMPARE(q.analyseTaps(expected, errors, correct, allCorrect), QString());
        QCOMPARE(expected, 8);
        QCOMPARE(correct, 7);
        QCOMPARE(errors, 1);
        QVERIFY(!allCorrect);
        QCOMPARE(countOf(q, E::Tap_Late), 1);
        // 832 is taken as on time for 768, which leaves beat 896 to the tap at 970; that tap is
        // beyond 64 and late.
        QCOMPARE(resultAt(q, 832, false), E::Tap_OnTime);
        QCOMPARE(resultAt(q, 896, true), E::Tap_Late);
        QCOMPARE(resultAt(q, 970, false), E::Tap_Late);
        Host host;
        // assess returns "Incorrect." and hands 8 beats, 1 error and 7 correct to the host.
        QCOMPARE(q.assess(host), QStringLiteral("Incorrect."));
        QCOMPARE(host.expected, 8);
        QCOMPARE(host.incorrect, 1);
        QCOMPARE(host.correct, 7);
    }

    void tapBetweenTwoBeats()
    {
        TTappingQuestion q;
        // A tap 200 ticks from each of two beats counts as late against the first; the second beat
        // has no tap left and is missed.
        q.expectedTaps = beats({0, 400});
        q.allowedErrorTicks = 64;
        q.taps << item(200);
        int expected = 0, errors = 0, correct = 0;
        bool allCorrect = true;
        QCOMPARE(q.analyseTaps(expected, errors, correct, allCorrect), QString());
        QCOMPARE(resultAt(q, 0, true), E::Tap_Late);
        QCOMPARE(resultAt(q, 200, false), E::Tap_Late);
        QCOMPARE(resultAt(q, 400, true), E::Tap_Missed);
        QCOMPARE(errors, 2);
    }

    void bothHandsLookOnlyAtNeighbours()
    {
        TTappingQuestion q;
        q.bothHands = true;
        q.allowedErrorTicks = 64;
        // Both taps are within 64 of the right-hand beat at 100; the right tap at 95 matches it,
        // and the left tap is extra.
        q.expectedTaps = beats({100}, E::tkRight);
        q.taps << item(95, E::tkRight) << item(100, E::tkLeft);
        int expected = 0, errors = 0, correct = 0;
        bool allCorrect = true;
        q.analyseTaps(expected, errors, correct, allCorrect);
        QCOMPARE(resultAt(q, 95, false, E::tkRight), E::Tap_OnTime);
        QCOMPARE(resultAt(q, 100, false, E::tkLeft), E::Tap_Extra);

        // Now the left tap is the closer one: the beat and that tap are both marked wrong side,
        // and the right tap at 110 is extra. The tally holds one wrong side, since a beat adds to
        // the counts only when missed.
        q.taps = {item(110, E::tkRight), item(100, E::tkLeft)};
        q.analyseTaps(expected, errors, correct, allCorrect);
        QCOMPARE(resultAt(q, 100, true, E::tkRight), E::Tap_WrongSide);
        QCOMPARE(resultAt(q, 100, false, E::tkLeft), E::Tap_WrongSide);
        QCOMPARE(resultAt(q, 110, false, E::tkRight), E::Tap_Extra);
        QCOMPARE(countOf(q, E::Tap_WrongSide), 1);
        QCOMPARE(countOf(q, E::Tap_Extra), 1);
    }

    void noTapsAndSurplusTaps()
    {
        TTappingQuestion q;
        q.expectedTaps = beats({0, 256, 512});
        q.allowedErrorTicks = 64;
        int expected = 0, errors = 0, correct = 0;
        bool allCorrect = true;
        // With no taps, each of the 3 beats is an error.
        QCOMPARE(q.analyseTaps(expected, errors, correct, allCorrect), QStringLiteral("No taps were recorded."));
        QCOMPARE(errors, 3);
        QVERIFY(!allCorrect);
        Host host;
        QCOMPARE(q.assess(host), QStringLiteral("No taps were recorded."));
        QCOMPARE(host.incorrect, 3);

        // 700 and 900 find no free beat once 512 is matched, so both are extra.
        for (int t : {0, 256, 512, 700, 900})
            q.taps << item(t);
        QCOMPARE(q.analyseTaps(expected, errors, correct, allCorrect), QString());
        QCOMPARE(correct, 3);
        QCOMPARE(countOf(q, E::Tap_Extra), 2);
        QVERIFY(!allCorrect);

        // All three taps are within 64 of their beats.
        q.taps = {item(2), item(250), item(515)};
        QCOMPARE(q.assess(host), QString());
        QCOMPARE(host.correct, 3);
        QCOMPARE(host.incorrect, 0);
    }

    void lonelyTapsAreExtra()
    {
        // Early and late need a neighbouring beat; a tap between two taps has none and is extra.
        TTappingQuestion q;
        q.expectedTaps = beats({0});
        q.allowedErrorTicks = 32;
        // With tolerance 32, the tap at 200 is late against beat 0, its neighbour; 300 and 400 sit
        // between taps and are extra.
        q.taps << item(200) << item(300) << item(400);
        int expected = 0, errors = 0, correct = 0;
        bool allCorrect = true;
        QCOMPARE(q.analyseTaps(expected, errors, correct, allCorrect), QString());
        QCOMPARE(resultAt(q, 0, true), E::Tap_Late);
        QCOMPARE(resultAt(q, 200, false), E::Tap_Late);
        QCOMPARE(resultAt(q, 300, false), E::Tap_Extra);
        QCOMPARE(resultAt(q, 400, false), E::Tap_Extra);
    }

    void generatedRhythms_data()
    {
        QTest::addColumn<int>("accuracy");
        QTest::addColumn<double>("sigmaFactor");
        QTest::addColumn<bool>("bothHands");
        // 30 rows: 3 accuracies × 5 jitter sizes × one or two hands.
        for (int accuracy : {int(E::TRhyTap_Demi), int(E::TRhyTap_Semi), int(E::TRhyTap_Quaver)})
            for (double sigma : {0.0, 0.25, 0.5, 1.0, 2.0})
                for (bool hands : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("accuracy %1 sigma %2A %3").arg(accuracy).arg(sigma).arg(hands ? "two hands" : "one hand")))
                        << accuracy << sigma << hands;
    }
    void generatedRhythms()
    {
        QFETCH(int, accuracy);
        QFETCH(double, sigmaFactor);
        QFETCH(bool, bothHands);
        // A is the row's tolerance in ticks: 32, 64 or 128.
        const int A = TTappingOptions::accuracyTicks(accuracy, 128);
        // The seed comes from the row, so each row repeats exactly.
        std::mt19937 gen(unsigned(accuracy * 100 + int(sigmaFactor * 10) + (bothHands ? 7 : 0)));
        for (int round = 0; round < 20; ++round) {
            // Beats more than 2A apart (and at least four times the jitter's reach), in bars of 4/4.
            const int spacingMin = std::max(2 * A + 1, 128);
            std::uniform_int_distribution<int> spacing(spacingMin, spacingMin + 512);
            std::bernoulli_distribution coin(0.5);
            std::normal_distribution<double> jitter(0.0, sigmaFactor * A);
            TTappingQuestion q;
            q.bothHands = bothHands;
            q.allowedErrorTicks = A;
            int t = 0;
            QList<int> offsets;
            for (int i = 0; i < 12; ++i) {
                const E::TTapKey key = bothHands && coin(gen) ? E::tkRight : E::tkLeft;
                q.expectedTaps << item(t, key, true);
                // Jitter stays within a quarter of the spacing either side, so every tap sorts next
                // to its own beat.
                int d = int(std::lround(jitter(gen)));
                // The clamp is ±spacingMin/4, which is 32 when A is 64.
                d = std::clamp(d, -spacingMin / 4, spacingMin / 4);
                offsets << d;
                q.taps << item(t + d, key);
                t += spacing(gen);
            }
            // Shuffled, so classification cannot rely on the order taps were recorded in.
            std::shuffle(q.taps.begin(), q.taps.end(), gen);
            int expected = 0, errors = 0, correct = 0;
            bool allCorrect = false;
            QCOMPARE(q.analyseTaps(expected, errors, correct, allCorrect), QString());
            for (int i = 0; i < q.expectedTaps.size(); ++i) {
                const TTapItem &beat = q.expectedTaps.at(i);
                const int d = offsets.at(i);
                // Within A the tap should be on time; beyond it, early or late by the sign of its
                // offset.
                const E::TTapResult want = std::abs(d) <= A ? E::Tap_OnTime : (d < 0 ? E::Tap_Early : E::Tap_Late);
                QCOMPARE(resultAt(q, beat.time + d, false, beat.key), want);
            }
            // Every tap is counted once; beats count only when missed.
            int tapTotal = 0;
            // Sums every result from Tap_OnTime to Tap_Extra except Tap_Missed, which counts
            // beats.
            for (int r = E::Tap_OnTime; r <= E::Tap_Extra; ++r)
                if (r != E::Tap_Missed)
                    tapTotal += countOf(q, E::TTapResult(r));
            QCOMPARE(tapTotal, q.taps.size());
            QCOMPARE(countOf(q, E::Tap_Missed), 0);
            QCOMPARE(allCorrect, errors == 0);
            // Without jitter every tap is exact.
            if (sigmaFactor == 0.0)
                QVERIFY(allCorrect);

            // The order in which taps were recorded does not matter.
            const QList<TTapItem> first = q.results;
            std::reverse(q.taps.begin(), q.taps.end());
            q.analyseTaps(expected, errors, correct, allCorrect);
            QCOMPARE(q.results, first);
        }
    }

    void droppedAndExtraTaps()
    {
        // A fixed seed makes the 30 rounds repeatable.
        std::mt19937 gen(5);
        std::bernoulli_distribution drop(0.2);
        std::uniform_int_distribution<int> anywhere(0, 12 * 512);
        for (int round = 0; round < 30; ++round) {
            TTappingQuestion q;
            q.allowedErrorTicks = 64;
            int kept = 0;
            for (int i = 0; i < 12; ++i) {
                q.expectedTaps << item(i * 512, E::tkLeft, true);
                if (!drop(gen)) {
                    // Kept taps are 10 ticks late, well inside 64.
                    q.taps << item(i * 512 + 10);
                    ++kept;
                }
            }
            // Zero to three extra taps land anywhere from 0 to 6144, the span of the 12 beats.
            const int extras = round % 4;
            for (int i = 0; i < extras; ++i)
                q.taps << item(anywhere(gen));
            int expected = 0, errors = 0, correct = 0;
            bool allCorrect = false;
            const QString text = q.analyseTaps(expected, errors, correct, allCorrect);
            // With every beat dropped and no extras, only the no-taps text is checked.
            if (q.taps.isEmpty()) {
                QCOMPARE(text, QStringLiteral("No taps were recorded."));
                continue;
            }
            QCOMPARE(text, QString());
            int tapTotal = 0;
            for (int r = E::Tap_OnTime; r <= E::Tap_Extra; ++r)
                if (r != E::Tap_Missed)
                    tapTotal += countOf(q, E::TTapResult(r));
            QCOMPARE(tapTotal, q.taps.size());
            QVERIFY(countOf(q, E::Tap_Missed) <= 12);
            // The bound lets each extra tap cost at most one kept tap its match.
            QVERIFY(correct >= kept - extras);
            QCOMPARE(errors, q.counts.errorCount());
            // All correct only when nothing was dropped and nothing added.
            QCOMPARE(allCorrect, kept == 12 && extras == 0);
        }
    }
};

class TestTappingByClaps : public QObject
{
    Q_OBJECT
private slots:
    // Claps recorded against a metronome at 120 beats a minute: the analyser hears them, and each is
    // stamped by its age when it reaches the question, so the assessment is the one of the true
    // clap times, however late the analysis delivers them.
    void clapsAreStampedWhenTheyHappened_data()
    {
        QTest::addColumn<float>("rate");
        QTest::addColumn<int>("accuracy");
        QTest::newRow("44100 semiquaver") << 44100.0f << int(E::TRhyTap_Semi);
        QTest::newRow("48000 demisemiquaver") << 48000.0f << int(E::TRhyTap_Demi);
    }
    void clapsAreStampedWhenTheyHappened()
    {
        QFETCH(float, rate);
        QFETCH(int, accuracy);
        // Quarters and quavers from the first bar line after the start of playing (at tick 1024:
        // the first bar is the count-in).
        const QList<int> rhythm = {0, 256, 512, 640, 768, 1024, 1280, 1536, 1664, 1792};
        std::mt19937 gen(unsigned(rate) + unsigned(accuracy));
        std::normal_distribution<double> jitter(0.0, 30.0);
        QList<int> clapTicks;
        for (int i = 0; i < rhythm.size(); ++i)
            clapTicks << 1024 + rhythm[i] + (i == 0 ? 0 : int(std::lround(jitter(gen))));

        // The recording: the microphone starts with playing; claps are short noise bursts.
        const double msPerTick = 1.0 / ClockPlayer::ticksPerMs;
        // Seven seconds of faint noise at 0.001, well past the last clap near tick 2816 (5.5 s).
        TFloat32Vect signal = whiteNoise(int(rate * 7.0), 0.001, 21);
        for (int i = 0; i < clapTicks.size(); ++i) {
            // Tick to sample: tick 1024 is 2000 ms, which is sample 88200 at 44100 Hz.
            const qint64 start = qint64(clapTicks[i] * msPerTick / 1000.0 * rate);
            const TFloat32Vect burst = whiteNoise(int(rate * 0.01), 0.9, unsigned(100 + i));
            for (int k = 0; k < int(burst.size()); ++k)
                signal[size_t(start + k)] += float(burst[size_t(k)] * std::exp(-k / (rate * 0.003)));
        }

        TTappingQuestion q;
        ClockPlayer player;
        q.setPlayer(&player);
        for (int t : rhythm)
            q.expectedTaps << item(t, E::tkLeft, true);
        // With the second argument true, the first clap aligns to a bar line.
        QCOMPARE(q.setup(TTimeSigClass::ts44, true, accuracy, 128, 0, 0, 38, false, 0, 0, nullptr), QString());

        TWaveAnalyser analyser;
        analyser.analysisMode = TWaveAnalyser::ClapMode;
        connect(&analyser, &TWaveAnalyser::clapEvent, this,
                [&](int clapTime, float) { q.addTap(E::tkLeft, analyser.streamMsecs() - clapTime); });
        FeedInput input;
        analyser.connectInput(&input);
        input.begin(uint(rate));
        // The device delivers 512-sample buffers; the player's clock reads the time of the newest
        // sample when the analysis of a buffer runs.
        for (size_t pos = 0; pos + 512 <= signal.size(); pos += 512) {
            input.feed(TFloat32Vect(signal.begin() + long(pos), signal.begin() + long(pos + 512)), 512);
            // The clock is set after the buffer is queued but before events run, so the analysis
            // reads the time of that buffer's last sample.
            player.nowMs = double(pos + 512) * 1000.0 / rate;
            QCoreApplication::processEvents();
        }
        // One tap per clap, with nothing lost or doubled.
        QCOMPARE(q.taps.size(), rhythm.size());

        // The same question assessed with the true clap times.
        TTappingQuestion truth;
        truth.expectedTaps = q.expectedTaps;
        truth.allowedErrorTicks = q.allowedErrorTicks;
        // True taps measured from the origin at 1024.
        for (int t : clapTicks)
            truth.taps << item(t - 1024);
        int expected = 0, errors = 0, correct = 0;
        bool allCorrect = false;
        QCOMPARE(truth.analyseTaps(expected, errors, correct, allCorrect), QString());
        QCOMPARE(q.analyseTaps(expected, errors, correct, allCorrect), QString());
        for (int i = 0; i < rhythm.size(); ++i)
            QVERIFY2(std::abs(q.taps[i].time - (clapTicks[i] - 1024)) <= 3,
                     qPrintable(QStringLiteral("%1 for %2").arg(q.taps[i].time).arg(clapTicks[i] - 1024)));
        // The tallies match those of the true times.
        QCOMPARE(q.counts.counts, truth.counts.counts);
    }
};

VELNOR_TEST_CLASS(TestTappingQuestion);
VELNOR_TEST_CLASS(TestTappingByClaps);
#include "tst_tapping.moc"
