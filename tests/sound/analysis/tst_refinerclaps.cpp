// The pitch refiner on sines and harmonic tones at known fractional notes, and the clap detector on
// bursts at known sample positions, at 44.1 and 48 kHz.
#include "tests/support/testmain.h"

#include "analysistestutil.h"
#include "sound/analysis/clapdetector.h"
#include "sound/analysis/pitchrefiner.h"

#include <QtTest/QTest>

#include <random>

using namespace analysis_test;

namespace refinerclaps_test {

// A noise burst of `ms` milliseconds with an exponential decay (to 1/e at half its length), at the
// given start sample.
void addBurst(TFloat32Vect &signal, qint64 start, double sampleRate, double amplitude, double ms, unsigned seed)
{
    // A seed gives the same noise on every run. At 44100 Hz, 10 ms gives 441 samples. The burst is
    // added to what the signal already holds, and it is cut off at the signal's end.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    const int length = int(sampleRate * ms / 1000.0);
    const double tau = length / 2.0;
    for (int i = 0; i < length && start + i < qint64(signal.size()); ++i)
        signal[size_t(start + i)] += float(amplitude * std::exp(-i / tau) * dist(gen));
}

// Reads out every clap the detector is holding, in order. The tests compare these times with burst
// starts in milliseconds.
QVector<int> clapTimes(TClapDetector &detector)
{
    QVector<int> times;
    int time = 0;
    float level = 0.0f;
    while (detector.nextClap(time, level))
        times << time;
    return times;
}

// Feeds the signal in pieces of `piece` samples.
void feed(TClapDetector &detector, const TFloat32Vect &signal, int piece)
{
    // The last piece can be shorter than the others: 44100 samples in pieces of 2048 make 21 full
    // pieces and then one of 1092.
    for (size_t pos = 0; pos < signal.size(); pos += size_t(piece))
        detector.process(signal.data() + pos, int(std::min(signal.size() - pos, size_t(piece))));
}

} // namespace refinerclaps_test
using namespace refinerclaps_test;

// Checks the refiner on tones whose fractional note is known, and checks its band-pass filter
// against a reference built by hand.
class TestPitchRefiner : public QObject
{
    Q_OBJECT
private slots:
    void notesWithoutPitchPassUnchanged()
    {
        CPitchRefiner r;
        const TFloat32Vect tone = sine(261.63, 44100.0, 4096, 0.5);
        // A detected note of 0 or -1 is returned as it is. A silent window returns the detected 60
        // unchanged.
        QCOMPARE(r.refinePitch(tone, 0), 0.0f);
        QCOMPARE(r.refinePitch(tone, -1), -1.0f);
        QCOMPARE(r.refinePitch(TFloat32Vect(4096, 0.0f), 60), 60.0f);
    }

    // Rows: the true fractional note, the whole note given as detected, the number of partials,
    // the sample rate and the allowed error in semitones.
    void sinesAndTones_data()
    {
        QTest::addColumn<double>("trueNote");
        QTest::addColumn<int>("detected");
        QTest::addColumn<int>("partialCount");
        QTest::addColumn<float>("sampleRate");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("middle C sine") << 60.0 << 60 << 1 << 44100.0f << 0.02;
        QTest::newRow("269 Hz sine") << double(frequencyToNote(269.0f)) << 60 << 1 << 44100.0f << 0.02;
        for (int cents : {-45, -25, -10, 10, 25, 45})
            QTest::newRow(qPrintable(QStringLiteral("A3 tone %1 cents").arg(cents)))
                << 57.0 + cents / 100.0 << 57 << 3 << 44100.0f << 0.05;
        QTest::newRow("high tone at 48 kHz") << 79.3 << 79 << 3 << 48000.0f << 0.05;
        QTest::newRow("low tone") << 43.8 << 44 << 3 << 44100.0f << 0.05;
        // The detected note may be off by a semitone either way (61 or 59 for a true 60.3).
        // Refining still has to land within 0.05 of the truth.
        QTest::newRow("detector a semitone high") << 60.3 << 61 << 3 << 44100.0f << 0.05;
        QTest::newRow("detector a semitone low") << 60.3 << 59 << 3 << 44100.0f << 0.05;
    }
    void sinesAndTones()
    {
        QFETCH(double, trueNote);
        QFETCH(int, detected);
        QFETCH(int, partialCount);
        QFETCH(float, sampleRate);
        QFETCH(double, tolerance);
        QVector<double> amplitudes = {0.3, 0.15, 0.09};
        // The first partialCount amplitudes are kept, so a count of 1 makes a plain sine of
        // amplitude 0.3.
        amplitudes.resize(partialCount);
        CPitchRefiner r;
        r.setSampleRate(sampleRate);
        const TFloat32Vect tone = harmonicTone(noteToFrequency(float(trueNote)), sampleRate, 4096, amplitudes, 0.7);
        const float refined = r.refinePitch(tone, detected);
        QVERIFY2(std::fabs(refined - trueNote) < tolerance,
                 qPrintable(QStringLiteral("%1 for %2").arg(refined).arg(trueNote)));
    }

    void bandPassIsTheMaskedTransform()
    {
        // The filter by the book: forward transform of the zero-padded window, mask, inverse.
        CPitchRefiner r;
        const TFloat32Vect x = harmonicTone(233.0, 44100.0, 4096, {0.3, 0.2, 0.1, 0.05}, 0.4);
        const TFloat32Vect noise = whiteNoise(4096, 0.1, 4);
        // The reference subtracts the window's mean, then zero-pads the 4096 samples to 8192
        // before the forward transform.
        TFloat32Vect padded(8192, 0.0f);
        float mean = 0.0f;
        for (int i = 0; i < 4096; ++i)
            mean += (x[i] + noise[i]) / 4096.0f;
        for (int i = 0; i < 4096; ++i)
            padded[i] = x[i] + noise[i] - mean;
        int first = 0;
        int end = 0;
        r.passBand(8192, 116.5f, 349.5f, first, end);
        TFloat32Vect mask(8192, 0.0f);
        // Each kept bin i also keeps its mirror bin 8192 - i. That keeps the masked spectrum
        // symmetric, so the inverse transform is real.
        for (int i = first; i < end; ++i)
            mask[i] = mask[8192 - i] = 1.0f;
        const TFloat32Vect expected = realPartsOf(fftComplex(scaleComplex(fftReal(padded, 1), mask), -1));
        TFloat32Vect input(4096);
        for (int i = 0; i < 4096; ++i)
            input[i] = x[i] + noise[i];
        const TFloat32Vect got = r.bandPass(input.data(), 4096, 116.5f, 349.5f);
        QCOMPARE(int(got.size()), 4096);
        double diff = 0.0;
        double norm = 0.0;
        for (int i = 0; i < 4096; ++i) {
            diff += double(got[i] - expected[i]) * double(got[i] - expected[i]);
            norm += double(expected[i]) * double(expected[i]);
        }
        // The filter passes if its relative RMS distance from the reference is below 1e-4.
        QVERIFY2(std::sqrt(diff / norm) < 1e-4, qPrintable(QString::number(std::sqrt(diff / norm))));
    }

    // At the default rate each bin is 44100 / 8192 ≈ 5.38 Hz wide. So 130.8 Hz is about bin 24.3,
    // and the band starts at bin 24.
    void bandStaysInsideTheSpectrum()
    {
        CPitchRefiner r;
        int first = 0;
        int end = 0;
        // A band below the first bin still starts at bin 1, which leaves out DC, and it holds at
        // least one bin.
        r.passBand(8192, 0.5f, 1.5f, first, end);
        QCOMPARE(first, 1);
        QVERIFY(end >= first + 1);
        // A band above Nyquist is cut down to the last two bins below 4096.
        r.passBand(8192, 30000.0f, 90000.0f, first, end);
        QCOMPARE(first, 8192 / 2 - 2);
        QCOMPARE(end, 8192 / 2);
        r.passBand(8192, 130.8f, 392.4f, first, end);
        QCOMPARE(first, 24);
        QCOMPARE(end, 74);
    }
};

// Checks how the clap detector frames its input, where it places claps, its minimum gap, its
// adaptive threshold and how it hands out claps.
class TestClapDetector : public QObject
{
    Q_OBJECT
private slots:
    // Frames are 32 samples long and start every 16. So 32 samples give one frame, and 64 give
    // three, with the position equal to the samples fed.
    void framesTakeThirtyTwoThenSixteen()
    {
        TClapDetector d;
        d.reset(44100.0f);
        d.process(TFloat32Vect(31, 0.0f));
        QCOMPARE(d.energyCount(), 0);
        d.process(TFloat32Vect(1, 0.0f));
        QCOMPARE(d.energyCount(), 1);
        QCOMPARE(d.samplePosition(), qint64(32));
        d.process(TFloat32Vect(15, 0.0f));
        QCOMPARE(d.energyCount(), 1);
        d.process(TFloat32Vect(17, 0.0f));
        QCOMPARE(d.energyCount(), 3);
        QCOMPARE(d.samplePosition(), qint64(64));
    }

    void burstsAtTheirTimes_data()
    {
        QTest::addColumn<float>("sampleRate");
        QTest::addColumn<int>("piece");
        QTest::newRow("44100 in hops") << 44100.0f << 2048;
        QTest::newRow("48000 in hops") << 48000.0f << 2048;
        QTest::newRow("44100 in odd pieces") << 44100.0f << 1001;
        QTest::newRow("22050 in small pieces") << 22050.0f << 100;
    }
    void burstsAtTheirTimes()
    {
        QFETCH(float, sampleRate);
        QFETCH(int, piece);
        const QVector<int> starts = {300, 750, 1200, 1510, 2222, 3000};
        TFloat32Vect signal(size_t(sampleRate * 3.5), 0.0f);
        for (int i = 0; i < starts.size(); ++i)
            addBurst(signal, qint64(starts[i]) * qint64(sampleRate) / 1000, sampleRate, 0.9, 10.0, unsigned(i + 1));
        TClapDetector d;
        d.reset(sampleRate);
        feed(d, signal, piece);
        const QVector<int> times = clapTimes(d);
        QCOMPARE(times.size(), starts.size());
        // Every burst must be found, each within 2 ms of its start, however the input is cut into
        // pieces.
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(std::abs(times[i] - starts[i]) <= 2, qPrintable(QStringLiteral("%1 for %2").arg(times[i]).arg(starts[i])));
    }

    void minimumGapInRealTime_data()
    {
        QTest::addColumn<float>("sampleRate");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("onsets");
        for (float rate : {44100.0f, 48000.0f}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 50 ms").arg(rate))) << rate << 50 << 1;
            QTest::newRow(qPrintable(QStringLiteral("%1 200 ms").arg(rate))) << rate << 200 << 2;
        }
    }
    void minimumGapInRealTime()
    {
        QFETCH(float, sampleRate);
        QFETCH(int, gapMs);
        QFETCH(int, onsets);
        // A room's faint noise, and the detector has listened for over a second (its mean rise is
        // then a running average rather than the first few calls' plain one).
        TFloat32Vect signal = whiteNoise(int(sampleRate * 2), 0.001, 9);
        addBurst(signal, qint64(sampleRate * 1.2), sampleRate, 0.9, 6.0, 1);
        addBurst(signal, qint64(sampleRate * (1.2 + gapMs / 1000.0)), sampleRate, 0.9, 6.0, 2);
        TClapDetector d;
        d.reset(sampleRate);
        feed(d, signal, 2048);
        // Bursts 50 ms apart give a single clap and bursts 200 ms apart give two. The minimum gap
        // is 100 ms in samples: 4410 at 44.1 kHz and 4800 at 48 kHz.
        QCOMPARE(clapTimes(d).size(), onsets);
        QCOMPARE(d.minGapSamples(), qint64(std::llround(sampleRate * 0.1)));
    }

    void sustainedSoundIsNoClap()
    {
        // A sine at a quarter of the sample rate repeats every 4 samples. Each 32-sample frame
        // then holds whole periods, so the frame energy barely changes while the second of tone
        // plays.
        const float rate = 44100.0f;
        TFloat32Vect signal(size_t(rate * 1.5), 0.0f);
        // A sound that starts abruptly and stays loud, with a steady energy from frame to frame (a
        // tone whose period is longer than a frame makes the frame energies swing, and may count).
        const TFloat32Vect tone = sine(rate / 4.0, rate, int(rate), 0.8);
        std::copy(tone.begin(), tone.end(), signal.begin() + long(rate * 0.3));
        TClapDetector d;
        d.reset(rate);
        feed(d, signal, 2048);
        QCOMPARE(clapTimes(d).size(), 0);
    }

    void thresholdFollowsTheBackground()
    {
        // Before any input, the threshold sits at its minimum.
        TClapDetector d;
        d.reset(44100.0f);
        QCOMPARE(d.threshold(), d.minThreshold);
        const TFloat32Vect noise = whiteNoise(2048 * 30, 0.9, 3);
        feed(d, noise, 2048);
        // Thirty calls leave meanCount at 20. The threshold is then the larger of 20 times the
        // mean rise and 100 times the background energy.
        QCOMPARE(d.meanCount(), 20);
        QVERIFY(d.threshold() > 1000.0f * d.minThreshold);
        QCOMPARE(d.threshold(), std::max(d.meanRise() * 20.0f, d.backgroundEnergy() * 100.0f));
        // The learned rise survives a new recording.
        const float learned = d.meanRise();
        d.reset(44100.0f);
        QCOMPARE(d.meanRise(), learned);
    }

    // Claps of every loudness from a twentieth of full scale up, in silence and over steady noise,
    // are found one for one; steady noise alone, quiet or loud, gives none.
    void clapsAtEveryLevel_data()
    {
        QTest::addColumn<double>("peak");  // 0: no claps
        QTest::addColumn<double>("noise"); // RMS of the white-noise floor
        for (double noise : {0.0, 0.001, 0.003})
            for (double peak : {0.05, 0.1, 0.2, 0.9})
                QTest::newRow(qPrintable(QStringLiteral("peak %1 noise %2").arg(peak).arg(noise))) << peak << noise;
        QTest::newRow("noise -60 dB alone") << 0.0 << 0.001;
        QTest::newRow("noise -40 dB alone") << 0.0 << 0.01;
        QTest::newRow("noise -20 dB alone") << 0.0 << 0.1;
        QTest::newRow("noise -10 dB alone") << 0.0 << 0.3;
    }
    void clapsAtEveryLevel()
    {
        QFETCH(double, peak);
        QFETCH(double, noise);
        const float rate = 44100.0f;
        // Six seconds of signal, either silent or white noise at the row's RMS, with seed 17.
        TFloat32Vect signal = noise > 0.0 ? whiteNoise(int(rate * 6), noise, 17) : TFloat32Vect(size_t(rate * 6), 0.0f);
        QVector<int> starts;
        // Starts every 450 ms from 700 ms to 5650 ms make 12 claps. Each one must be found within
        // 5 ms.
        if (peak > 0.0)
            for (int ms = 700; ms < 5800; ms += 450)
                starts << ms;
        for (int i = 0; i < starts.size(); ++i)
            addBurst(signal, qint64(starts[i]) * qint64(rate) / 1000, rate, peak, 10.0, unsigned(i + 11));
        TClapDetector d;
        d.reset(rate);
        feed(d, signal, 2048);
        const QVector<int> times = clapTimes(d);
        QStringList found;
        for (int t : times)
            found << QString::number(t);
        QVERIFY2(times.size() == starts.size(), qPrintable(found.join(' ')));
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(std::abs(times[i] - starts[i]) <= 5, qPrintable(QStringLiteral("%1 for %2").arg(times[i]).arg(starts[i])));
    }

    void clapsHandedOutOnce()
    {
        TFloat32Vect signal(44100, 0.0f);
        // The burst starts at sample 10000, which is 10000 / 44.1 ≈ 226.8 ms, so the clap is
        // expected at about 227.
        addBurst(signal, 10000, 44100.0, 0.8, 8.0, 4);
        TClapDetector d;
        d.reset(44100.0f);
        feed(d, signal, 2048);
        int time = -1;
        float level = -1.0f;
        QVERIFY(d.nextClap(time, level));
        QVERIFY(level > 0.0f);
        // Once nothing is pending, nextClap returns false and sets time and level to 0.
        QVERIFY(!d.nextClap(time, level));
        QCOMPARE(time, 0);
        QCOMPARE(level, 0.0f);
        // After a reset the detector starts again from the first new onset.
        d.reset(44100.0f);
        // A reset leaves no claps pending. Feeding the same signal again finds the burst at the
        // same time, because the time count starts again from zero.
        QVERIFY(!d.nextClap(time, level));
        feed(d, signal, 2048);
        QVERIFY(d.nextClap(time, level));
        QVERIFY(std::abs(time - 227) <= 2);
    }

    void skippedSamplesKeepTimesTrue()
    {
        TFloat32Vect signal(44100, 0.0f);
        addBurst(signal, 22050, 44100.0, 0.8, 8.0, 5);
        TClapDetector d;
        d.reset(44100.0f);
        // Skipping 44100 samples moves time on by one second. The burst at sample 22050 (500 ms
        // into the fed signal) is then reported at about 1500 ms.
        d.skip(44100);
        feed(d, signal, 2048);
        const QVector<int> times = clapTimes(d);
        QCOMPARE(times.size(), 1);
        QVERIFY(std::abs(times[0] - 1500) <= 2);
    }
};

VELNOR_TEST_CLASS(TestPitchRefiner);
VELNOR_TEST_CLASS(TestClapDetector);
#include "tst_refinerclaps.moc"
