// The pitch detector on tones made in code: harmonic tones across the singing range, pure sines that
// the cepstrum alone cannot read and the window's period names, noise that it must not trust, the
// quiet gate, and its range, width and band settings.
#include "tests/support/testmain.h"

#include "analysistestutil.h"
#include "sound/analysis/pitchdetector.h"
#include "sound/analysis/waveanalysisoptions.h"

#include <QtTest/QTest>

using namespace analysis_test;

namespace pitchdetector_test {
// The detector's own test tone: partials 1, 2 and 3 at 0.3, 0.15 and 0.09.
const QVector<double> partials = {0.3, 0.15, 0.09};
} // namespace pitchdetector_test
using namespace pitchdetector_test;

class TestPitchDetector : public QObject
{
    Q_OBJECT
private slots:
    void setupDerivesLagsAndLowCut()
    {
        TPitchDetector d;
        d.setup(4096, 44100.0f);
        QCOMPARE(d.lowCutBin(), 6);
        QCOMPARE(d.minLag(), 28);
        QCOMPARE(d.maxLag(), 954);
        QCOMPARE(int(d.cepstrumPower().size()), 2048);
        d.stop();
        QCOMPARE(d.sampleRate(), 0.0f);
    }

    void quietWindowsGiveZero()
    {
        TPitchDetector d;
        d.setup(4096, 44100.0f);
        QCOMPARE(d.detect(TFloat32Vect(4096, 0.0f)), 0);
        // A window whose RMS is exactly the gate is still too quiet.
        TFloat32Vect gate(4096);
        for (int i = 0; i < 4096; ++i)
            gate[i] = i % 2 ? 0.01f : -0.01f;
        QCOMPARE(d.detect(gate), 0);
        QVERIFY(std::fabs(d.rms() - 0.01f) < 1e-6f);
        // Just above the gate the window is judged (a square wave at 220 Hz is no sung note either way).
        TFloat32Vect tone = harmonicTone(261.63, 44100.0, 4096, {0.0125, 0.00625, 0.00375});
        QVERIFY(d.detect(tone) != 0);
    }

    void harmonicTonesOnTheirNote_data()
    {
        QTest::addColumn<double>("frequency");
        QTest::addColumn<int>("note");
        QTest::newRow("middle C, middle register") << 261.63 << 60;
        QTest::newRow("A2, low register") << 110.0 << 45;
        QTest::newRow("A4") << 440.0 << 69;
    }
    void harmonicTonesOnTheirNote()
    {
        QFETCH(double, frequency);
        QFETCH(int, note);
        TPitchDetector d;
        d.setup(4096, 44100.0f);
        QCOMPARE(d.detect(harmonicTone(frequency, 44100.0, 4096, partials)), note);
        // Accepted on the first band: with only band 1 tried it is still found.
        TWaveAnalysisOptions options;
        options.doubleBand = 0;
        d.setOptions(options);
        QCOMPARE(d.detect(harmonicTone(frequency, 44100.0, 4096, partials)), note);
    }

    void everyNoteOfTheRange_data()
    {
        QTest::addColumn<float>("sampleRate");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("partialCount");
        // Three partials carry too little cepstral peak below 39 (the fundamental sits at the 70 Hz
        // low cut), but the window's period names those notes too.
        QTest::newRow("3 partials 44100") << 44100.0f << 36 << 3;
        QTest::newRow("3 partials 48000") << 48000.0f << 36 << 3;
        QTest::newRow("10 partials 44100") << 44100.0f << 36 << 10;
        QTest::newRow("10 partials 48000") << 48000.0f << 36 << 10;
    }
    void everyNoteOfTheRange()
    {
        QFETCH(float, sampleRate);
        QFETCH(int, lowest);
        QFETCH(int, partialCount);
        QVector<double> amplitudes = partials;
        if (partialCount > 3) {
            amplitudes.clear();
            for (int k = 1; k <= partialCount; ++k)
                amplitudes << 0.3 / k;
        }
        TPitchDetector d;
        d.setup(4096, sampleRate);
        QStringList wrong;
        for (int note = lowest; note <= 84; ++note) {
            const int found = d.detect(harmonicTone(noteToFrequency(float(note)), sampleRate, 4096, amplitudes, 0.3));
            if (found != note)
                wrong << QStringLiteral("%1 -> %2").arg(note).arg(found);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    }

    void untrustedSoundGivesMinusOne()
    {
        TPitchDetector d;
        d.setup(4096, 44100.0f);
        QCOMPARE(d.detect(whiteNoise(4096, 0.5, 7)), -1);
        QVERIFY(d.aperiodicity() > 0.5f);
        QCOMPARE(d.periodNote(), 0.0f);
        // One band only: rejected after a single attempt.
        TWaveAnalysisOptions options;
        options.doubleBand = 0;
        d.setOptions(options);
        QCOMPARE(d.detect(whiteNoise(4096, 0.5, 8)), -1);
    }

    // A pure sine has almost no cepstral peak: the cepstrum alone trusts nothing (or a note far off),
    // and the window's clear period names the note, its fraction to a cent or so.
    void pureSinesByTheirPeriod_data()
    {
        QTest::addColumn<double>("note");
        QTest::addColumn<float>("sampleRate");
        for (double note : {36.0, 45.0, 57.3, 69.0, 72.0, 79.6, 84.0})
            for (float rate : {44100.0f, 48000.0f})
                QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(note).arg(rate))) << note << rate;
    }
    void pureSinesByTheirPeriod()
    {
        QFETCH(double, note);
        QFETCH(float, sampleRate);
        TPitchDetector d;
        d.setup(4096, sampleRate);
        const double frequency = 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
        QCOMPARE(d.detect(sine(frequency, sampleRate, 4096, 0.3)), int(std::floor(note + 0.5)));
        QVERIFY(d.aperiodicity() < 0.05f);
        QVERIFY2(std::fabs(d.periodNote() - note) < 0.03, qPrintable(QString::number(d.periodNote())));
        float aperiodicity = 1.0f, fractional = 0.0f;
        QVERIFY(d.periodNear(float(std::floor(note + 0.5)), aperiodicity, fractional));
        QVERIFY(std::fabs(fractional - note) < 0.03);
        // An octave up the window does not repeat.
        QVERIFY(d.periodNear(float(std::floor(note + 0.5) + 12.0), aperiodicity, fractional) || note + 12 > 90);
        QVERIFY(aperiodicity > 0.5f || note + 12 > 90);
    }

    void noteRangeCanNarrowAndWidenAgain()
    {
        TPitchDetector d;
        d.setNoteRange(40, 80);
        QCOMPARE(d.lowNote(), 40);
        QCOMPARE(d.highNote(), 80);
        d.setNoteRange(36, 84);
        QCOMPARE(d.lowNote(), 36);
        QCOMPARE(d.highNote(), 84);
        // Bounds beyond the detector's range are clamped to it; an empty range changes nothing.
        d.setNoteRange(30, 70);
        QCOMPARE(d.lowNote(), 36);
        QCOMPARE(d.highNote(), 70);
        d.setNoteRange(60, 60);
        d.setNoteRange(90, 100);
        QCOMPARE(d.lowNote(), 36);
        QCOMPARE(d.highNote(), 70);
    }

    void weightsOutsideTheRange()
    {
        TPitchDetector d;
        for (int n = 36; n <= 84; ++n)
            QCOMPARE(d.noteWeight(n), 1.0);
        d.setNoteRange(48, 72);
        QCOMPARE(d.noteWeight(40), 6.0 / 32.0);
        QCOMPARE(d.noteWeight(75), 6.0 / 27.0);
        QCOMPARE(d.noteWeight(60), 1.0);
        QCOMPARE(d.noteWeight(48), 1.0);
        // A narrowed range pulls a tone below it up to its octave inside the range.
        d.setup(4096, 44100.0f);
        d.setNoteRange(60, 84);
        const int found = d.detect(harmonicTone(noteToFrequency(48.0f), 44100.0, 4096, partials));
        QVERIFY(found == 48 || found == 60 || found == -1);
    }

    void widthAndBandSettings()
    {
        TPitchDetector d;
        QCOMPARE(d.noteWidth(), 1.5f);
        d.setWidthPercent(50);
        QCOMPARE(d.noteWidth(), 1.0f);
        d.setWidthPercent(200);
        QCOMPARE(d.noteWidth(), 2.0f);
        for (unsigned band : {3u, 0u, 16u})
            d.setStartBand(band);
        QCOMPARE(d.startBand(), 1);
        d.setStartBand(4);
        QCOMPARE(d.startBand(), 4);

        TWaveAnalysisOptions options;
        d.setOptions(options);
        TWaveAnalysisOptions back;
        back.noteWidthPercent = 0;
        back.startBand = 0;
        back.doubleBand = 0;
        d.getOptions(back);
        QCOMPARE(back.noteWidthPercent, 150);
        QCOMPARE(back.startBand, 1);
        QCOMPARE(back.doubleBand, 1);
        QVERIFY(back.useFirstDifference && back.useWindow);
    }

    // The bands tried are 1, 2, 4 and 8. On band 8 (the spectrum folded from an eighth of its width)
    // a note of the high register is never trusted, a middle one is; the window's period still
    // names the note.
    void highNotesNotTrustedOnBandEight_data()
    {
        QTest::addColumn<int>("startBand");
        QTest::addColumn<int>("note");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("high note from band 4") << 4 << 76 << true;
        QTest::newRow("high note on band 8") << 8 << 76 << false;
        QTest::newRow("lowest high note on band 8") << 8 << 71 << false;
        QTest::newRow("highest middle note on band 8") << 8 << 70 << true;
    }
    void highNotesNotTrustedOnBandEight()
    {
        QFETCH(int, startBand);
        QFETCH(int, note);
        QFETCH(bool, trusted);
        TPitchDetector d;
        d.setup(4096, 44100.0f);
        d.setStartBand(unsigned(startBand));
        QCOMPARE(d.detect(harmonicTone(noteToFrequency(float(note)), 44100.0, 4096, partials)), note);
        QCOMPARE(d.cepstralNote(), trusted ? note : -1);
        // The last band's salience is convincing: below band 8 its contrasts alone decide, so the band
        // is what refuses a high note.
        QVERIFY(d.acceptNote(note, 7));
        QCOMPARE(d.acceptNote(note, 8), note <= 70);
    }

    void wideSpreadingStillFindsTheNote()
    {
        TPitchDetector d;
        d.setup(4096, 44100.0f);
        d.setWidthPercent(200);
        QCOMPARE(d.detect(harmonicTone(261.63, 44100.0, 4096, partials)), 60);
    }
};

VELNOR_TEST_CLASS(TestPitchDetector);
#include "tst_pitchdetector.moc"
