// Pitch on instrument tones no one here shaped: General MIDI instruments played by the program's own
// synthesizer, rendered offline from the system's sound fonts, every other key 36..84 held for 0.6 s.
// The detector names the key in the middle of the tone and the analyser hears it as one sung note,
// soon after it starts and at any level (levels are the peak of the rendered key, in dBFS). Without
// the sound font a row skips.
#include "tests/support/settingsscope.h"
#include "tests/support/testmain.h"

#include "analysistestutil.h"
#include "sound/analysis/pitchdetector.h"
#include "sound/mididevices/midifluidsynth.h"

#include <QFileInfo>
#include <QtTest/QTest>

#include <cmath>

using namespace analysis_test;

namespace instrumenttones_test {

// The font of a second General MIDI set: its church organ has a quint stop.
const char *const kSecondFont = kMuseScoreLiteFont;

} // namespace instrumenttones_test
using namespace instrumenttones_test;

class TestInstrumentTones : public QObject
{
    Q_OBJECT
private slots:
    void keysReadOnTheirNote_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("step");
        const QString system; // the program's default General MIDI font
        QTest::newRow("acoustic grand piano") << system << 0 << 36 << 79 << 2;
        QTest::newRow("electric piano") << system << 4 << 36 << 84 << 2;
        QTest::newRow("reed organ") << system << 20 << 36 << 84 << 2;
        QTest::newRow("nylon guitar") << system << 24 << 36 << 84 << 2;
        QTest::newRow("fingered bass") << system << 33 << 36 << 84 << 2;
        QTest::newRow("violin") << system << 40 << 36 << 84 << 2;
        QTest::newRow("cello") << system << 42 << 36 << 84 << 2;
        QTest::newRow("trumpet") << system << 56 << 36 << 84 << 2;
        QTest::newRow("alto sax") << system << 65 << 36 << 84 << 2;
        QTest::newRow("clarinet") << system << 71 << 36 << 84 << 2;
        QTest::newRow("flute") << system << 73 << 36 << 84 << 2;
        QTest::newRow("sawtooth lead") << system << 81 << 36 << 84 << 2;
        // The quint stop makes these keys repeat an octave below, where nothing sounds.
        QTest::newRow("church organ with a quint") << QString::fromLatin1(kSecondFont) << 19 << 79 << 84 << 1;
    }
    void keysReadOnTheirNote()
    {
        QFETCH(QString, font);
        QFETCH(int, program);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, step);
        velnor::test::SettingsScope settings;
        if (font.isEmpty()) {
            if (!TMidiOutputFluidsynth::isAvailable())
                QSKIP("No General MIDI sound font installed (timgm6mb-soundfont)");
        } else if (!QFileInfo::exists(font)) {
            QSKIP("The second General MIDI sound font is not installed");
        }
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        QCOMPARE(openSynth(synth, font), QString());
        const int rate = synth.sampleRate();
        QVERIFY(rate >= 8000);
        QStringList wrong;
        for (int key = low; key <= high; key += step) {
            // The held part only: the release is left out.
            const TWaveMono samples = renderKey(synth, program, key, 0.0, 0.6).mid(0, int(rate * 0.6));
            TPitchDetector detector;
            detector.setup(4096, float(rate));
            const TFloat32Vect window(samples.begin() + 8192, samples.begin() + 8192 + 4096);
            const int found = detector.detect(window);
            if (found != key)
                wrong << QStringLiteral("%1 read %2 (cepstrum %3, period %4 at %5)")
                             .arg(key)
                             .arg(found)
                             .arg(detector.cepstralNote())
                             .arg(detector.periodNote(), 0, 'f', 2)
                             .arg(detector.aperiodicity(), 0, 'f', 3);
            TWaveAnalyser analyser;
            AnalyserLog log(&analyser);
            analyse(analyser, samples, uint(rate));
            QStringList heard;
            for (const auto &n : log.notes)
                if (n.on)
                    heard << QString::number(n.note);
            if (heard != QStringList{QString::number(key)})
                wrong << QStringLiteral("%1 heard as '%2'").arg(key).arg(heard.join(' '));
        }
        synth.close();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // Keys as they reach a microphone, each after a little silence: soft high piano keys peaking
    // far below -40 dBFS, the low keys of the default font's church organ, and notes a fifth of a
    // second long. Each is heard as its one note, confirmed within 0.15 s of the key's start;
    // an organ pipe or a trumpet takes longer to settle on its pitch.
    void keysHeardSoon_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("program");
        QTest::addColumn<QVector<int>>("keys");
        QTest::addColumn<double>("peakDb");
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("within");
        const QString system;
        const QString second = QString::fromLatin1(kSecondFont);
        QTest::newRow("soft high piano") << system << 0 << QVector<int>{72, 77, 81, 84} << -45.0 << 0.5 << 0.15;
        QTest::newRow("softer high piano") << system << 0 << QVector<int>{71, 79, 83} << -55.0 << 0.5 << 0.15;
        QTest::newRow("soft high piano, second font") << second << 0 << QVector<int>{72, 76, 80, 84} << -45.0 << 0.5 << 0.15;
        // From key 48 up this organ sounds a sub-octave stop under the key: the window repeats an
        // octave below it.
        QTest::newRow("low church organ") << system << 19 << QVector<int>{48, 50, 53, 55} << -20.0 << 0.5 << 0.25;
        QTest::newRow("short trumpet notes") << system << 56 << QVector<int>{55, 62, 69} << -20.0 << 0.2 << 0.2;
        QTest::newRow("short flute notes") << second << 73 << QVector<int>{67, 74, 81} << -30.0 << 0.2 << 0.15;
    }
    void keysHeardSoon()
    {
        QFETCH(QString, font);
        QFETCH(int, program);
        QFETCH(QVector<int>, keys);
        QFETCH(double, peakDb);
        QFETCH(double, held);
        QFETCH(double, within);
        velnor::test::SettingsScope settings;
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        const QString failure = openSynth(synth, font);
        if (!failure.isEmpty())
            QSKIP(qPrintable(failure));
        const int rate = synth.sampleRate();
        QStringList wrong;
        for (int i = 0; i < keys.size(); ++i) {
            // Leads of different lengths start the keys at different points of an analysis step.
            const double lead = 0.2 + 0.017 * i;
            TWaveMono samples = renderKey(synth, program, keys[i], lead, held);
            scaleToPeak(samples, peakDb);
            TWaveAnalyser analyser;
            AnalyserLog log(&analyser);
            double latency = -1.0;
            QObject::connect(&analyser, &TWaveAnalyser::noteChanged, [&](int, bool on) {
                if (on && latency < 0.0)
                    latency = analyser.totalSamples() / double(rate) - lead;
            });
            analyse(analyser, samples, uint(rate));
            QStringList heard;
            for (const auto &n : log.notes)
                if (n.on)
                    heard << QString::number(n.note);
            if (heard != QStringList{QString::number(keys[i])} || latency > within)
                wrong << QStringLiteral("%1 heard as '%2' after %3 s").arg(keys[i]).arg(heard.join(' ')).arg(latency);
        }
        synth.close();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // A room's noise after a note is silence to the analyser, however quiet, and ends the note;
    // noise alone gives none.
    void roomNoiseEndsANote_data()
    {
        QTest::addColumn<double>("noiseDb");
        QTest::newRow("-60 dBFS") << -60.0;
        QTest::newRow("-50 dBFS") << -50.0;
        QTest::newRow("-42 dBFS") << -42.0;
    }
    void roomNoiseEndsANote()
    {
        QFETCH(double, noiseDb);
        velnor::test::SettingsScope settings;
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        const QString failure = openSynth(synth, QString());
        if (!failure.isEmpty())
            QSKIP(qPrintable(failure));
        const int rate = synth.sampleRate();
        TWaveMono samples = renderKey(synth, 0, 76, 0.1, 0.5);
        synth.close();
        scaleToPeak(samples, -40.0);
        const TFloat32Vect noise = whiteNoise(rate * 3, std::pow(10.0, noiseDb / 20.0) * std::sqrt(3.0), 5);
        for (float v : noise)
            samples.append(v);
        TWaveAnalyser analyser;
        AnalyserLog log(&analyser);
        analyse(analyser, samples, uint(rate));
        QCOMPARE(log.notes.size(), 2);
        QCOMPARE(log.notes.first().note, 76);
        QVERIFY(log.notes.first().on);
        QVERIFY(!log.notes.last().on);

        TWaveAnalyser quiet;
        AnalyserLog quietLog(&quiet);
        analyse(quiet, TWaveMono(noise.begin(), noise.end()), uint(rate));
        QCOMPARE(quietLog.notes.size(), 0);
    }
};

VELNOR_TEST_CLASS(TestInstrumentTones);
#include "tst_instrumenttones.moc"
