// The sound front on a machine without sound hardware: the built-in synthesizer cannot open its audio
// driver. An output the user never chose falls back to the null output without a box; one the user
// chose is reported.
#include "fronttestutil.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "sound/midiplay.h"
#include "sound/mididevices/midifluidsynth.h"
#include "sound/mididevices/midisystemlinux.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace fronttest;

class TestAudioFallback : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        if (QFile::exists(QStringLiteral("/dev/snd")))
            QSKIP("This machine has a sound card");
        if (!TMidiOutputFluidsynth::isAvailable())
            QSKIP("No General MIDI sound font installed (timgm6mb-soundfont)");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("PULSE_SERVER", "unix:/nonexistent/velnor-test-pulse");
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        qputenv("DISABLE_ALSA_MIDI", "1");
        QCOMPARE(TMidiSystem::instance()->outputNames().first(), QStringLiteral("Built-in synthesizer"));
    }

    void unchosenOutputFallsBackToNull()
    {
        velnor::test::SettingsScope settings;
        auto sink = std::make_shared<TMessageSink>();
        TAudioSystem::setUi(sink);
        TProgramSettings *s = TProgramSettings::instance();
        s->midiOutput = true;
        s->midiGmReset = false;
        s->midiOutputDevice.clear();
        QWidget parent;
        QVERIFY(front()->openMidiOutput(&parent));
        QCOMPARE(front()->midiPlay()->output()->name(), TMidiSystemLinux::nullOutputName());
        QVERIFY(sink->messages.isEmpty());
        QVERIFY(s->midiOutputDevice.isEmpty()); // the fallback is not stored as the user's choice

        // The user's own choice that does not open is still reported.
        s->midiOutputDevice = QStringLiteral("Built-in synthesizer");
        QVERIFY(!front()->openMidiOutput(&parent));
        QCOMPARE(sink->messages.size(), 1);
        QVERIFY(sink->messages.first().text.contains(QStringLiteral("Could not open the audio device")));
        TAudioSystem::setUi(nullptr);
    }

};

VELNOR_TEST_CLASS(TestAudioFallback);
#include "tst_audiofallback.moc"
