// The per-step pitch stream: the sliding window and median, the smoother that confirms pitches and
// marks silence and loss of pitch, and the tracker that turns the stream into note events.
#include "tests/support/testmain.h"

#include "sound/analysis/pitchsmoother.h"
#include "sound/analysis/pitchtracker.h"
#include "sound/analysis/waveanalysisoptions.h"

#include <QSignalSpy>
#include <QtTest/QTest>

namespace pitchstream_test {

// Turns every captured noteChanged emission into a pair of its first two arguments (note as int,
// flag as bool), kept in emission order, so a whole sequence of events can be compared with one
// Events literal.
QList<QPair<int, bool>> notesOf(const QSignalSpy &spy)
{
    QList<QPair<int, bool>> out;
    for (const QList<QVariant> &args : spy)
        out.append({args.at(0).toInt(), args.at(1).toBool()});
    return out;
}

using Events = QList<QPair<int, bool>>;

} // namespace pitchstream_test
using namespace pitchstream_test;

// Covers the fixed-length window that later values push through, and the median helper.
class TestSlidingWindow : public QObject
{
    Q_OBJECT
private slots:
    // A window of 4 starts filled with zeros. New values enter at the back and the oldest drop off
    // the front, so pushing 1 and then 2 gives {0, 0, 1, 2}.
    void valuesAndBlocks()
    {
        TSlidingWindow w(4);
        QCOMPARE(w.data(), TFloat32Vect({0, 0, 0, 0}));
        QCOMPARE(w.pushValue(1.0f), 1.0f);
        w.pushValue(2.0f);
        QCOMPARE(w.data(), TFloat32Vect({0, 0, 1, 2}));
        // Two values shift two old ones out: {0, 0, 1, 2} plus {3, 4} becomes {1, 2, 3, 4}.
        w.pushBlock(TFloat32Vect{3, 4});
        QCOMPARE(w.data(), TFloat32Vect({1, 2, 3, 4}));
        // A block longer than the window keeps its last values.
        w.pushBlock(TFloat32Vect{5, 6, 7, 8, 9, 10});
        QCOMPARE(w.data(), TFloat32Vect({7, 8, 9, 10}));
        // An empty block moves nothing, so the window keeps its contents.
        w.pushBlock(TFloat32Vect{});
        QCOMPARE(w.data(), TFloat32Vect({7, 8, 9, 10}));
    }

    void median()
    {
        QCOMPARE(medianOf({3, 1, 2}), 2.0f);
        // The upper middle of an even count.
        QCOMPARE(medianOf({4, 1, 3, 2}), 3.0f);
        // The order of the input does not matter: sorted, this is {-1, 0, 60, 60, 61}, and the
        // middle value is 60. The -1 and 0 markers are just small numbers here.
        QCOMPARE(medianOf({-1, 0, 60, 61, 60}), 60.0f);
    }
};

// Feeds step sequences through the smoother, then checks the range checks in its setters and its
// option round trip.
class TestPitchSmoother : public QObject
{
    Q_OBJECT
private slots:
    // Each row is one run: the input pitch of every step and the output expected for that same
    // step. 0 means nothing confirmed yet, and -1 means no pitch.
    void sequences_data()
    {
        QTest::addColumn<TFloat32Vect>("input");
        QTest::addColumn<TFloat32Vect>("output");
        // Inputs that wander by 0.3 are confirmed on the fourth step, and the output there is the
        // whole note 60.
        QTest::newRow("confirmed after four") << TFloat32Vect{60.0f, 60.2f, 59.9f, 60.1f} << TFloat32Vect{0, 0, 0, 60.0f};
        QTest::newRow("spread of one confirms") << TFloat32Vect{60, 61, 60, 61} << TFloat32Vect{0, 0, 0, 60};
        QTest::newRow("spread of two does not") << TFloat32Vect{60, 62, 60, 62, 60} << TFloat32Vect{0, 0, 0, 0, 0};
        // Seven steps of 60, then zeros: the first two zeros still output 60, and only the third
        // zero gives 0.
        QTest::newRow("three zeros end a note")
            << TFloat32Vect{60, 60, 60, 60, 60, 60, 60, 0, 0, 0} << TFloat32Vect{0, 0, 0, 60, 60, 60, 60, 60, 60, 0};
        // -1 inputs take over on the third -1 step, like zeros do. After that, -1 stays for two
        // steps of returning pitch, and 60 comes back on the third 60.
        QTest::newRow("three unpitched steps")
            << TFloat32Vect{60, 60, 60, 60, 60, 60, 60, -1, -1, -1, 60, 60, 60}
            << TFloat32Vect{0, 0, 0, 60, 60, 60, 60, 60, 60, -1, -1, -1, 60};
        // NaN is handled like -1: the third NaN step outputs -1, not 0.
        QTest::newRow("not a number is no pitch")
            << TFloat32Vect{60, 60, 60, 60, NAN, NAN, NAN} << TFloat32Vect{0, 0, 0, 60, 60, 60, -1};
    }
    void sequences()
    {
        QFETCH(TFloat32Vect, input);
        QFETCH(TFloat32Vect, output);
        // Each row gets a fresh, reset smoother, so nothing carries over from an earlier row.
        CPitchSmoother s;
        s.reset();
        TFloat32Vect got;
        for (float x : input)
            got.push_back(s.smooth(x));
        QCOMPARE(got, output);
    }

    void settersIgnoreValuesOutOfRange()
    {
        CPitchSmoother s;
        // 0 and 20 are both refused and the default 3 stays, while 19 is accepted. The spread is
        // set in cents and read back in semitones, so 250 becomes 2.5, and 1200 and -1 are
        // refused.
        s.setMinRunLength(0);
        s.setMinRunLength(20);
        QCOMPARE(s.minRunLength(), 3u);
        s.setMinRunLength(19);
        QCOMPARE(s.minRunLength(), 19u);
        s.setMaxSpread(1200);
        s.setMaxSpread(-1);
        QCOMPARE(s.maxSpread(), 1.5f);
        s.setMaxSpread(250);
        QCOMPARE(s.maxSpread(), 2.5f);

        TWaveAnalysisOptions options;
        // setOptions checks ranges too: silenceFrames 0 is ignored (it stays 3), while
        // unvoicedFrames 5 is taken.
        options.silenceFrames = 0;
        options.unvoicedFrames = 5;
        s.setOptions(options);
        QCOMPARE(s.silenceFrames(), 3u);
        QCOMPARE(s.unvoicedFrames(), 5u);
        TWaveAnalysisOptions back;
        // setOptions also replaced the 19 and the 2.5 set above with the options' values, which
        // read back as 3 and 150 cents.
        s.getOptions(back);
        QCOMPARE(back.minRunLength, 3);
        QCOMPARE(back.maxSpreadCents, 150);
        QCOMPARE(back.unvoicedFrames, 5);
    }
};

// Drives the tracker step by step, varying only the second argument of pushNext, and watches the
// note events it emits.
class TestPitchTracker : public QObject
{
    Q_OBJECT
private slots:
    // Five steps of 60.2 emit nothing. The sixth turns the note on, rounded to 60.
    void noteStartsOnTheSixthStep()
    {
        CPitchTracker t;
        QSignalSpy spy(&t, &CPitchTracker::noteChanged);
        for (int i = 0; i < 5; ++i)
            t.pushNext(0, 60.2f, 0, 0);
        QCOMPARE(spy.count(), 0);
        t.pushNext(0, 60.2f, 0, 0);
        QCOMPARE(notesOf(spy), Events({{60, true}}));
    }

    // Rows: how many zero steps follow a held 60, whether silence is reported as a note, and the
    // events expected after that.
    void silenceEndsANote_data()
    {
        QTest::addColumn<int>("zeros");
        QTest::addColumn<bool>("silenceAsNote");
        QTest::addColumn<Events>("after");
        QTest::newRow("three zeros") << 3 << false << Events();
        QTest::newRow("four zeros") << 4 << false << Events({{60, false}});
        QTest::newRow("four zeros, silence as note") << 4 << true << Events({{60, false}, {0, true}});
    }
    void silenceEndsANote()
    {
        QFETCH(int, zeros);
        QFETCH(bool, silenceAsNote);
        QFETCH(Events, after);
        CPitchTracker t;
        t.setSilenceAsNote(silenceAsNote);
        for (int i = 0; i < 8; ++i)
            t.pushNext(0, 60.0f, 0, 0);
        // The spy is made after eight steps of 60, so only the events caused by the zeros are
        // counted.
        QSignalSpy spy(&t, &CPitchTracker::noteChanged);
        for (int i = 0; i < zeros; ++i)
            t.pushNext(0, 0.0f, 0, 0);
        QCOMPARE(notesOf(spy), after);
    }

    // Four steps of 61 (a full semitone off) and then twelve zeros give only the note-off for 60.
    // The current note ends at 0, not 61.
    void stoppingAfterADeviationIsSilence()
    {
        // A note, a brief deviation, then silence: the voice stopped, and no note made of the
        // deviation and the silence together is reported.
        CPitchTracker t;
        for (int i = 0; i < 8; ++i)
            t.pushNext(0, 60.0f, 0, 0);
        QSignalSpy spy(&t, &CPitchTracker::noteChanged);
        for (int i = 0; i < 4; ++i)
            t.pushNext(0, 61.0f, 0, 0);
        for (int i = 0; i < 12; ++i)
            t.pushNext(0, 0.0f, 0, 0);
        QCOMPARE(notesOf(spy), Events({{60, false}}));
        QCOMPARE(t.currentNote(), 0);
    }

    // Three -1 steps keep the three 62 candidates. The fourth -1 throws them away, and nothing is
    // emitted.
    void unvoicedStepsInsideAForming()
    {
        CPitchTracker t;
        QSignalSpy spy(&t, &CPitchTracker::noteChanged);
        for (int i = 0; i < 3; ++i)
            t.pushNext(0, 62.0f, 0, 0);
        for (int i = 0; i < 3; ++i)
            t.pushNext(0, -1.0f, 0, 0);
        QCOMPARE(t.candidateCount(), 3);
        t.pushNext(0, -1.0f, 0, 0);
        QCOMPARE(t.candidateCount(), 0);
        QCOMPARE(spy.count(), 0);
    }

    // Once 60 is on, 60.4 (40 cents off) starts no candidate, and 60.6 (60 cents off) starts one.
    // The default threshold of 0.5 lies between them.
    void changeThreshold()
    {
        CPitchTracker t;
        for (int i = 0; i < 6; ++i)
            t.pushNext(0, 60.0f, 0, 0);
        t.pushNext(0, 60.4f, 0, 0);
        QCOMPARE(t.candidateCount(), 0);
        t.pushNext(0, 60.6f, 0, 0);
        QCOMPARE(t.candidateCount(), 1);
    }

    // With auto tuning on, six steps of 60.3 turn on 60 and emit the offset 0.3 once. Later
    // pitches are rounded after this offset: 62.4 gives 62, and no second offset is emitted.
    void automaticTuning()
    {
        CPitchTracker t;
        t.setAutoTuning(true);
        QSignalSpy spy(&t, &CPitchTracker::noteChanged);
        QSignalSpy tuning(&t, &CPitchTracker::pitchTuningOffsetUpdated);
        for (int i = 0; i < 6; ++i)
            t.pushNext(0, 60.3f, 0, 0);
        QCOMPARE(notesOf(spy), Events({{60, true}}));
        QCOMPARE(tuning.count(), 1);
        QVERIFY(std::fabs(tuning.at(0).at(0).toFloat() - 0.3f) < 1e-4f);
        spy.clear();
        for (int i = 0; i < 6; ++i)
            t.pushNext(0, 62.4f, 0, 0);
        QCOMPARE(notesOf(spy), Events({{60, false}, {62, true}}));
        QCOMPARE(tuning.count(), 1);
        // A new recording forgets the estimate.
        t.StartRecording();
        QVERIFY(!t.tuningOffsetKnown());
        QCOMPARE(t.tuningOffset(), 0.0f);
    }

    // 2048 samples at 44100 Hz make one step of about 46.44 ms. So 464 ms is 464 / 46.44 ≈ 9.99
    // steps, which is 10 steps.
    void heldNoteSplitsAtTheExpectedLength()
    {
        CPitchTracker t;
        t.setInputTiming(44100.0f, 2048);
        // 10 steps of 46.44 ms.
        t.setNextExpectedNoteLength(464);
        QCOMPARE(t.expectedNoteSteps(), 10);
        QSignalSpy spy(&t, &CPitchTracker::noteChanged);
        QVector<int> splitAt;
        for (int step = 1; step <= 40; ++step) {
            const int before = spy.count();
            t.pushNext(0, 64.0f, 0, 0);
            // A split shows up as two emissions in one step: the note off and the same note on
            // again.
            if (spy.count() == before + 2)
                splitAt << step;
        }
        // On at step 6 with six pitches; split when the note holds 16 pitches, then every 10 steps.
        QCOMPARE(notesOf(spy).first(), qMakePair(64, true));
        QCOMPARE(splitAt, QVector<int>({16, 26, 36}));
    }

    // With a length of 0 and the median flag set, the expected length starts unknown. It stays 0
    // while fewer than three notes have ended.
    void expectedLengthFollowsTheMedian()
    {
        CPitchTracker t;
        t.setInputTiming(44100.0f, 2048);
        t.setNextExpectedNoteLength(0, true);
        QCOMPARE(t.expectedNoteSteps(), 0);
        // Notes of 9, 11, 13, 9, 9 ... steps, alternating pitch: each note's length counts from its
        // acceptance to the acceptance of the next (which takes six steps of the next pitch).
        const int blocks[] = {9, 11, 13, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        float pitch = 60.0f;
        int block = 0;
        // Blocks alternate between 60 and 62, so each block ends the previous note and starts a
        // new one.
        for (int length : blocks) {
            for (int i = 0; i < length; ++i)
                t.pushNext(0, pitch, 0, 0);
            pitch = pitch == 60.0f ? 62.0f : 60.0f;
            ++block;
            const int ended = block - 1;
            if (ended < 3)
                QCOMPARE(t.expectedNoteSteps(), 0);
        }
        // The 16 blocks leave 12 recorded lengths, starting with 9. The expected length becomes 9,
        // the value most of these notes have.
        QCOMPARE(t.noteLengths().front(), 9);
        QCOMPARE(t.expectedNoteSteps(), 9);
        QCOMPARE(int(t.noteLengths().size()), 12);
        QCOMPARE(t.noteLengths().size(), t.noteHistory().size());
    }

    void settersAndOptions()
    {
        CPitchTracker t;
        // Tolerance is set in cents and read in semitones. 800 and -1 are refused and the default
        // 1.0 stays, then 250 becomes 2.5.
        t.setExpectedNoteTolerance(800);
        t.setExpectedNoteTolerance(-1);
        QCOMPARE(t.expectedNoteTolerance(), 1.0f);
        t.setExpectedNoteTolerance(250);
        QCOMPARE(t.expectedNoteTolerance(), 2.5f);
        // 400 cents is refused, which leaves the default 0.5. Likewise 100 minimum frames is
        // refused, which leaves 5.
        t.setNoteChangeThreshold(400);
        QCOMPARE(t.noteChangeThreshold(), 0.5f);
        t.setMinNoteFrames(100);
        QCOMPARE(t.minNoteFrames(), 5u);

        TWaveAnalysisOptions options;
        // 80 cents is taken as 0.8 and 200 silence frames is refused (it stays 3). Turning auto
        // tuning on does not make an offset known.
        options.noteChangeThresholdCents = 80;
        options.minSilenceFrames = 200;
        options.autoTuning = true;
        t.setOptions(options);
        QCOMPARE(t.noteChangeThreshold(), 0.8f);
        QCOMPARE(t.minSilenceFrames(), 3u);
        QVERIFY(t.autoTuning() && !t.tuningOffsetKnown());
        TWaveAnalysisOptions back;
        t.getOptions(back);
        QCOMPARE(back.noteChangeThresholdCents, 80);
        QCOMPARE(back.stabilityToleranceCents, 50);
        QVERIFY(back.autoTuning);
    }

    // Ending the recording while 67 sounds emits no note-off, and currentNote stays 67.
    void finishLeavesTheNoteOn()
    {
        CPitchTracker t;
        for (int i = 0; i < 6; ++i)
            t.pushNext(0, 67.0f, 0, 0);
        QSignalSpy spy(&t, &CPitchTracker::noteChanged);
        t.FinishRecording();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(t.currentNote(), 67);
    }
};

VELNOR_TEST_CLASS(TestSlidingWindow);
VELNOR_TEST_CLASS(TestPitchSmoother);
VELNOR_TEST_CLASS(TestPitchTracker);
#include "tst_pitchstream.moc"
