// The wave analyser fed through a stand-in wave input: when steps happen and what time they carry,
// the level and its smoothing, the modes, start and stop, and the order of buffers around a restart.
#include "tests/support/testmain.h"

#include "analysistestutil.h"

#include <QtTest/QTest>

using namespace analysis_test;

class TestWaveAnalyser : public QObject
{
    Q_OBJECT
private slots:
    void firstStepAfterAFullWindow()
    {
        // The default window needs 4096 samples: 4095 give no step, and the next sample gives the
        // first.
        TWaveAnalyser a;
        AnalyserLog log(&a);
        FeedInput input;
        a.connectInput(&input);
        input.begin(44100);
        input.feed(TFloat32Vect(4095, 0.0f), 4095);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 0);
        input.feed(TFloat32Vect(1, 0.0f), 1);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 1);
        // A step's time is its window's middle: sample 2048 at 44100 Hz is 46 ms.
        QCOMPARE(log.levels[0].time, 46);
        // 2048 more samples make one more step, at 92 ms.
        input.feed(TFloat32Vect(2048, 0.0f), 512);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 2);
        QCOMPARE(log.levels[1].time, 92);
    }

    void hopsDoNotDependOnBufferSizes()
    {
        TWaveAnalyser a;
        AnalyserLog log(&a);
        FeedInput input;
        a.connectInput(&input);
        input.begin(44100);
        // Buffers of 1000 and 1048 samples count 2048 samples and make no step.
        input.feed(TFloat32Vect(1000, 0.0f), 1000);
        input.feed(TFloat32Vect(1048, 0.0f), 1048);
        QCoreApplication::processEvents();
        QCOMPARE(a.totalSamples(), quint64(2048));
        QCOMPARE(log.levels.size(), 0);
        input.feed(TFloat32Vect(2047, 0.0f), 333);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 0);
        // streamMsecs follows the samples: 4095 at 44100 Hz is 92 ms, one sample short of the
        // first step.
        QCOMPARE(a.streamMsecs(), 4095 * 1000 / 44100);
        input.feed(TFloat32Vect(1, 0.0f), 1);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 1);
    }

    void silenceAndLevelSmoothing()
    {
        TWaveAnalyser a;
        AnalyserLog log(&a);
        // 6144 silent samples make two steps, the second one hop of 2048 later.
        analyse(a, TWaveMono(4096 + 2048, 0.0f), 44100);
        QCOMPARE(log.levels.size(), 2);
        // Silence reads -90.309 dB, a floor rather than minus infinity.
        QVERIFY(std::fabs(log.levels[0].db - -90.309f) < 0.01f);
        // Falling levels are followed by 10 % per step.
        QVERIFY(std::fabs(log.levels[0].smoothDb - (0.1f * -90.309f + 0.9f * -60.0f)) < 0.01f);
        // The second step gives 0.1 × -90.309 + 0.9 × -63.03 ≈ -65.76.
        const float second = 0.1f * -90.309f + 0.9f * log.levels[0].smoothDb;
        QVERIFY(std::fabs(log.levels[1].smoothDb - second) < 0.01f);
    }

    void risingLevelIsFollowedAtOnce()
    {
        TWaveAnalyser a;
        AnalyserLog log(&a);
        // RMS 0.1 is -20 dB; the smoothed level starts at -60.
        const TFloat32Vect tone = sine(1000.0, 44100.0, 4096, 0.1 * std::sqrt(2.0));
        analyse(a, TWaveMono(tone.begin(), tone.end()), 44100);
        QCOMPARE(log.levels.size(), 1);
        QVERIFY(std::fabs(log.levels[0].db - -20.0f) < 0.05f);
        // A rising level jumps most of the way in one step: -22 dB from -60.
        QVERIFY(std::fabs(log.levels[0].smoothDb - -22.0f) < 0.05f);
        // The smoothed level carries over into the next recording.
        QCOMPARE(a.smoothDB(), log.levels[0].smoothDb);
    }

    void modesAreExclusive()
    {
        // One second of C4 (note 60) with three harmonics, plus a decaying ±0.9 click of 400
        // samples at 0.5 s.
        TFloat32Vect signal = harmonicTone(261.63, 44100.0, 44100, {0.3, 0.15, 0.09});
        for (int i = 0; i < 400; ++i)
            signal[size_t(22050 + i)] += (i % 2 ? 0.9f : -0.9f) * std::exp(-i / 100.0f);
        const TWaveMono samples(signal.begin(), signal.end());

        TWaveAnalyser pitch;
        AnalyserLog pitchLog(&pitch);
        analyse(pitch, samples, 44100);
        QVERIFY(!pitchLog.pitches.isEmpty());
        QVERIFY(!pitchLog.notes.isEmpty());
        QCOMPARE(pitchLog.claps.size(), 0);

        TWaveAnalyser claps;
        claps.analysisMode = TWaveAnalyser::ClapMode;
        AnalyserLog clapLog(&claps);
        analyse(claps, samples, 44100);
        QCOMPARE(clapLog.pitches.size(), 0);
        QCOMPARE(clapLog.notes.size(), 0);
        // Clap mode emits no pitches or notes but the same number of level steps as pitch mode.
        QCOMPARE(clapLog.levels.size(), pitchLog.levels.size());

        TWaveAnalyser level;
        level.analysisMode = TWaveAnalyser::LevelOnly;
        AnalyserLog levelLog(&level);
        analyse(level, samples, 44100);
        // Level-only mode emits levels alone, equal to pitch mode's within 1e-3 dB.
        QCOMPARE(levelLog.pitches.size() + levelLog.notes.size() + levelLog.claps.size(), 0);
        QCOMPARE(levelLog.levels.size(), pitchLog.levels.size());
        for (int i = 0; i < levelLog.levels.size(); ++i)
            QVERIFY(std::fabs(levelLog.levels[i].db - pitchLog.levels[i].db) < 1e-3f);

        // The detector runs in every mode, as it measures the level: at every step it holds the
        // tone's note (the click aside) and the level comes from its RMS, in clap and level modes too.
        for (int mode : {int(TWaveAnalyser::PitchMode), int(TWaveAnalyser::ClapMode), int(TWaveAnalyser::LevelOnly)}) {
            TWaveAnalyser a;
            a.analysisMode = mode;
            int onNote = 0, steps = 0;
            connect(&a, &TWaveAnalyser::soundDetected, this, [&](int, float db, float) {
                ++steps;
                // Up to 3 steps, around the click, may hold another note.
                onNote += a.detector().detectedNote() == 60 ? 1 : 0;
                // The level in dB equals 20·log10 of the detector's RMS.
                QVERIFY(std::fabs(20.0f * std::log10(a.detector().rms()) - db) < 1e-3f);
            });
            analyse(a, samples, 44100);
            QCOMPARE(steps, pitchLog.levels.size());
            QVERIFY2(onNote >= steps - 3, qPrintable(QStringLiteral("mode %1: %2 of %3").arg(mode).arg(onNote).arg(steps)));
        }
    }

    void refinedPitchIsSplitIntoNoteAndError_data()
    {
        QTest::addColumn<double>("trueNote");
        QTest::addColumn<int>("noteNum");
        // 59.8 splits into note 60 and error -0.2; 60.6 splits into 61 and -0.4.
        QTest::newRow("59.8") << 59.8 << 60;
        QTest::newRow("60.4") << 60.4 << 60;
        QTest::newRow("60.6") << 60.6 << 61;
    }
    void refinedPitchIsSplitIntoNoteAndError()
    {
        QFETCH(double, trueNote);
        QFETCH(int, noteNum);
        TWaveAnalyser a;
        AnalyserLog log(&a);
        // 4096 + 4 × 2048 samples are one window and four hops, so five steps and five pitches.
        const TFloat32Vect tone = harmonicTone(noteToFrequency(float(trueNote)), 44100.0, 4096 + 4 * 2048, {0.3, 0.15, 0.09});
        analyse(a, TWaveMono(tone.begin(), tone.end()), 44100);
        QCOMPARE(log.pitches.size(), 5);
        for (const auto &p : log.pitches) {
            QCOMPARE(p.note, noteNum);
            QVERIFY2(std::fabs(p.note + p.error - trueNote) < 0.05, qPrintable(QString::number(p.note + p.error)));
            QVERIFY(std::fabs(p.error) <= 0.5f);
            QVERIFY(p.confidence > 0.0f);
        }
        // Without the refiner, every reported error is 0.
        a.useRefiner = false;
        log.clear();
        analyse(a, TWaveMono(tone.begin(), tone.end()), 44100);
        for (const auto &p : log.pitches)
            QCOMPARE(p.error, 0.0f);
    }

    void startWithWindowAndHop()
    {
        TWaveAnalyser a;
        AnalyserLog log(&a);
        FeedInput input;
        a.connectInput(&input);
        // Window 2048 and hop 1024: 4096 samples make steps at 2048, 3072 and 4096, timed at their
        // middles, 23 and 46 ms for the first two.
        a.recordingStarted(44100, 2048, 1024);
        QCOMPARE(a.bufferSize(), 2048);
        QCOMPARE(a.bufferStepping(), 1024);
        input.feed(TFloat32Vect(4096, 0.0f), 512);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 3);
        QCOMPARE(log.levels[0].time, 1024 * 1000 / 44100);
        QCOMPARE(log.levels[1].time, 2048 * 1000 / 44100);
        // Values that no analysis window can have leave the configuration alone.
        a.configure(3000, 1000);
        a.configure(4096, 0);
        a.configure(4096, 8192);
        QCOMPARE(a.bufferSize(), 2048);
        QCOMPARE(a.bufferStepping(), 1024);
    }

    void buffersOutsideARecordingAreIgnored()
    {
        TWaveAnalyser a;
        AnalyserLog log(&a);
        FeedInput input;
        a.connectInput(&input);
        // Before begin, buffers are dropped.
        input.feed(TFloat32Vect(8192, 0.0f), 1024);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 0);
        QVERIFY(!a.isActive());
        // A rate of 0 starts nothing.
        input.begin(0);
        input.feed(TFloat32Vect(8192, 0.0f), 1024);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 0);
        input.begin(44100);
        input.feed(TFloat32Vect(4096, 0.0f), 1024);
        // After end, the 8192 samples are ignored, and only the first take's one step counts.
        input.end();
        input.feed(TFloat32Vect(8192, 0.0f), 1024);
        QCoreApplication::processEvents();
        QCOMPARE(log.levels.size(), 1);
        QVERIFY(!a.isActive());
        // Once disconnected, begin on the input no longer activates the analyser.
        a.disconnectInput(&input);
        input.begin(44100);
        QCoreApplication::processEvents();
        QVERIFY(!a.isActive());
    }

    void restartKeepsTheOrderOfBuffers()
    {
        // The input stops and starts again on its own thread's terms while earlier buffers still
        // wait in the queue: they belong to the first take and must not count in the second.
        TWaveAnalyser a;
        AnalyserLog log(&a);
        FeedInput input;
        a.connectInput(&input);
        input.begin(44100);
        // The loud samples, the end and the new begin are all queued before any event runs.
        input.feed(TFloat32Vect(3000, 0.5f), 1000);
        input.end();
        input.begin(48000);
        input.feed(TFloat32Vect(4096, 0.0f), 1024);
        QCoreApplication::processEvents();
        QCOMPARE(a.sampleRate(), 48000.0f);
        // Only the second take's 4096 samples count, at 48000 Hz. Its one step is timed 2048 ×
        // 1000 / 48000 = 42 ms and is silent, so no loud sample leaked in.
        QCOMPARE(a.totalSamples(), quint64(4096));
        QCOMPARE(log.levels.size(), 1);
        QCOMPARE(log.levels[0].time, 2048 * 1000 / 48000);
        QVERIFY(log.levels[0].db < -90.0f);
    }

    void defaultOptionsLeaveDefaults()
    {
        TWaveAnalyser a;
        const TWaveAnalysisOptions defaults;
        // Reading back after setting defaults overwrites the fields changed in back with the
        // defaults.
        a.setOptions(defaults);
        TWaveAnalysisOptions back;
        back.useFirstDifference = false;
        back.noteWidthPercent = 0;
        back.silenceFrames = 0;
        back.noteChangeThresholdCents = 0;
        back.useRefiner = false;
        a.getOptions(back);
        QCOMPARE(back.useFirstDifference, defaults.useFirstDifference);
        QCOMPARE(back.useWindow, defaults.useWindow);
        QCOMPARE(back.noteWidthPercent, defaults.noteWidthPercent);
        QCOMPARE(back.doubleBand, defaults.doubleBand);
        QCOMPARE(back.startBand, defaults.startBand);
        QCOMPARE(back.useRefiner, defaults.useRefiner);
        QCOMPARE(back.useSmoother, defaults.useSmoother);
        QCOMPARE(back.silenceFrames, defaults.silenceFrames);
        QCOMPARE(back.minRunLength, defaults.minRunLength);
        QCOMPARE(back.unvoicedFrames, defaults.unvoicedFrames);
        QCOMPARE(back.maxSpreadCents, defaults.maxSpreadCents);
        QCOMPARE(back.noteChangeThresholdCents, defaults.noteChangeThresholdCents);
        QCOMPARE(back.stabilityToleranceCents, defaults.stabilityToleranceCents);
        QCOMPARE(back.minNoteFrames, defaults.minNoteFrames);
        QCOMPARE(back.minSilenceFrames, defaults.minSilenceFrames);
        QCOMPARE(back.autoTuning, defaults.autoTuning);

        TWaveAnalysisOptions changed;
        changed.useSmoother = false;
        changed.minNoteFrames = 7;
        changed.maxSpreadCents = 5000;
        a.setOptions(changed);
        a.getOptions(back);
        QVERIFY(!back.useSmoother);
        QCOMPARE(back.minNoteFrames, 7);
        // 5000 cents reads back as 150.
        QCOMPARE(back.maxSpreadCents, 150);
    }

    void vibratoAndNoiseKeepTheNote_data()
    {
        QTest::addColumn<double>("depthCents");
        QTest::addColumn<double>("snrDb");
        QTest::addColumn<float>("rate");
        QTest::newRow("steady") << 0.0 << 200.0 << 44100.0f;
        QTest::newRow("vibrato 50 cents") << 50.0 << 200.0 << 44100.0f;
        QTest::newRow("vibrato 80 cents, 48 kHz") << 80.0 << 200.0 << 48000.0f;
        QTest::newRow("noise 20 dB below") << 0.0 << 20.0 << 44100.0f;
        QTest::newRow("vibrato and noise") << 50.0 << 20.0 << 48000.0f;
    }
    void vibratoAndNoiseKeepTheNote()
    {
        QFETCH(double, depthCents);
        QFETCH(double, snrDb);
        QFETCH(float, rate);
        // Two seconds of a voice-like tone on G4 with vibrato at 5.5 Hz and white noise.
        const int n = int(rate * 2);
        TFloat32Vect signal(static_cast<size_t>(n), 0.0f);
        double phase = 0.0;
        double power = 0.0;
        for (int i = 0; i < n; ++i) {
            // The note number swings depthCents/100 around 67 (G4) at 5.5 Hz.
            const double note = 67.0 + depthCents / 100.0 * std::sin(2.0 * M_PI * 5.5 * i / rate);
            // The phase grows by the instantaneous frequency 440 × 2^((note − 69)/12), so the
            // vibrato has no jumps.
            phase += 2.0 * M_PI * 440.0 * std::pow(2.0, (note - 69.0) / 12.0) / rate;
            double v = 0.0;
            // Eight harmonics, each with amplitude 0.3/k.
            for (int k = 1; k <= 8; ++k)
                v += 0.3 / k * std::sin(k * phase);
            signal[size_t(i)] = float(v);
            power += v * v;
        }
        // The noise RMS comes from the tone's RMS and the SNR: 20 dB gives a tenth of it.
        const double noiseRms = std::sqrt(power / n) * std::pow(10.0, -snrDb / 20.0);
        const TFloat32Vect noise = whiteNoise(n, noiseRms * std::sqrt(3.0), 17);
        for (int i = 0; i < n; ++i)
            signal[size_t(i)] += noise[size_t(i)];
        TWaveAnalyser a;
        AnalyserLog log(&a);
        analyse(a, TWaveMono(signal.begin(), signal.end()), uint(rate));
        // Exactly one note-on, for 67.
        QCOMPARE(log.notes.size(), 1);
        QCOMPARE(log.notes[0].note, 67);
        QVERIFY(log.notes[0].on);
        // Every reported pitch is near the sung one (windows where the detector slips an octave
        // measure no periods of the note it names and report none); most steps report one.
        for (const auto &p : log.pitches)
            QVERIFY2(std::fabs(p.note + p.error - 67.0f) <= depthCents / 100.0 + 0.25,
                     qPrintable(QStringLiteral("%1 at %2 ms").arg(p.note + p.error).arg(p.time)));
        // At least 70 % of steps report a pitch.
        QVERIFY2(log.pitches.size() >= log.levels.size() * 7 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(log.pitches.size()).arg(log.levels.size())));
    }

    void sungMelodyIsTracked_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<double>("vibratoCents");
        QTest::addColumn<float>("rate");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("middle, vibrato 50 cents") << 60 << 50.0 << 44100.0f << 1u;
        QTest::newRow("middle, vibrato 50 cents, 48 kHz") << 60 << 50.0 << 48000.0f << 2u;
        QTest::newRow("low, vibrato 70 cents") << 45 << 70.0 << 44100.0f << 3u;
        QTest::newRow("high, vibrato 50 cents, 48 kHz") << 72 << 50.0 << 48000.0f << 4u;
        QTest::newRow("middle, straight") << 60 << 0.0 << 44100.0f << 5u;
    }
    void sungMelodyIsTracked()
    {
        QFETCH(int, base);
        QFETCH(double, vibratoCents);
        QFETCH(float, rate);
        QFETCH(unsigned, seed);
        // Up and down a major scale's first five degrees, notes of half a second to 1.2 seconds,
        // each scooped into, wavering and with vibrato as a singer's.
        const QVector<int> steps = {0, 2, 4, 5, 7, 5, 4, 2, 0};
        const QVector<int> lengths = {700, 600, 600, 800, 1000, 500, 500, 600, 1200};
        QVector<QPair<int, int>> melody;
        for (int i = 0; i < steps.size(); ++i)
            melody.append({base + steps[i], lengths[i]});
        const TFloat32Vect signal = sungMelody(melody, rate, vibratoCents, seed);
        TWaveAnalyser a;
        AnalyserLog log(&a);
        analyse(a, TWaveMono(signal.begin(), signal.end()), uint(rate));
        QStringList sung;
        QStringList heard;
        for (const auto &m : melody)
            sung << QString::number(m.first);
        // Every note is heard, in order, and nothing else. A held note may be reported again
        // (off and on) when a wide vibrato strays from the mean its first steps fixed.
        for (const auto &n : log.notes)
            if (n.on && (heard.isEmpty() || heard.last() != QString::number(n.note)))
                heard << QString::number(n.note);
        QCOMPARE(heard.join(' '), sung.join(' '));
    }

    void hissIsNoNote()
    {
        // White noise through a resonance at 4 kHz, like a hissed "s": the cepstrum takes some of
        // its windows for a high note, but no window is periodic.
        TFloat32Vect hiss = whiteNoise(44100, 0.5, 3);
        // The pole radius sets a bandwidth of about 4000/5 = 800 Hz: r = 1 − π·800/44100.
        const double r = 1.0 - M_PI * 4000.0 / 5.0 / 44100.0;
        const double theta = 2.0 * M_PI * 4000.0 / 44100.0;
        double y1 = 0.0;
        double y2 = 0.0;
        float peak = 0.0f;
        for (float &v : hiss) {
            // A two-pole resonator: y = x + 2r·cos θ·y₁ − r²·y₂.
            const double y = v + 2.0 * r * std::cos(theta) * y1 - r * r * y2;
            y2 = y1;
            y1 = y;
            v = float(y);
            peak = std::max(peak, std::fabs(v));
        }
        for (float &v : hiss)
            v *= 0.5f / peak;
        const TWaveMono samples(hiss.begin(), hiss.end());

        TPitchDetector detector;
        detector.setup(4096, 44100.0f);
        int trusted = 0;
        for (size_t start = 0; start + 4096 <= hiss.size(); start += 2048)
            trusted += detector.detect(hiss.data() + start, 4096) > 0 ? 1 : 0;
        // The detector alone accepts some windows, so the analyser's silence below is not for lack
        // of candidates.
        QVERIFY(trusted > 0);

        TWaveAnalyser a;
        AnalyserLog log(&a);
        analyse(a, samples, 44100);
        QCOMPARE(log.pitches.size(), 0);
        QCOMPARE(log.notes.size(), 0);
        QVERIFY(!log.levels.isEmpty());
    }

    void narrowedRangeWidensAgain()
    {
        TWaveAnalyser a;
        // Narrowing the range and then widening it restores both ends.
        a.setNoteRange(55, 67);
        QCOMPARE(a.detector().lowNote(), 55);
        a.setNoteRange(36, 84);
        QCOMPARE(a.detector().lowNote(), 36);
        QCOMPARE(a.detector().highNote(), 84);
    }

    void expectedNotesReachTheTracker()
    {
        TWaveAnalyser a;
        FeedInput input;
        a.connectInput(&input);
        input.begin(44100);
        QCoreApplication::processEvents();
        // 929 ms at a hop of 2048 at 44100 Hz (46.4 ms a step) is 20 steps; 464 ms is 10.
        a.setExpectedNote(64, 929);
        QCOMPARE(a.tracker().expectedNote(), 64);
        QCOMPARE(a.tracker().expectedNoteSteps(), 20);
        a.setExpectedNoteLength(true, 464, true);
        QCOMPARE(a.tracker().expectedNoteSteps(), 10);
        QVERIFY(a.tracker().autoUpdateLength());
        a.setExpectedNoteLength(false, 464, true);
        QCOMPARE(a.tracker().expectedNoteSteps(), 0);
        QVERIFY(!a.tracker().autoUpdateLength());
        // The percent becomes a fraction: 30 gives 0.3.
        a.setExpectedNoteTolerance(30);
        QCOMPARE(a.tracker().expectedNoteTolerance(), 0.3f);
    }
};

VELNOR_TEST_CLASS(TestWaveAnalyser);
#include "tst_waveanalyser.moc"
