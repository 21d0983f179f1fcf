// Pitch on instrument tones no one here shaped: General MIDI instruments played by the program's own
// synthesizer, rendered offline from the system's sound fonts, every other key 36..84 held for 0.6 s.
// The detector names the key in the middle of the tone and the analyser hears it as one sung note.
// Without the sound font a row skips.
#include "tests/support/settingsscope.h"
#include "tests/support/testmain.h"

#include "analysistestutil.h"
#include "sound/analysis/pitchdetector.h"
#include "sound/mididevices/midifluidsynth.h"

#include <QFileInfo>
#include <QtTest/QTest>


using namespace analysis_test;

namespace instrumenttones_test {

// The font of a second General MIDI set: its church organ has a quint stop.
const char *const kSecondFont = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";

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
        } else {
            if (!QFileInfo::exists(font))
                QSKIP("The second General MIDI sound font is not installed");
            settings->soundFontFilename = font;
        }
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        synth.setOfflineRendering(true);
        QCOMPARE(synth.open(), QString());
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
};

VELNOR_TEST_CLASS(TestInstrumentTones);
#include "tst_instrumenttones.moc"
