// The built-in synthesizer: sound-font loading from the settings' list, the messages it plays,
// rendering to a WAVE file that sox measures, and opening its audio driver on a null sound card and
// on a machine without any.
#include "tests/support/nullsoundcard.h"
#include "tests/support/settingsscope.h"
#include "tests/support/testmain.h"

#include "core/taskresult.h"
#include "soundmidi/midimessage.h"
#include "sound/mididevices/midifluidsynth.h"
#include "sound/mididevices/midisystemlinux.h"
#include "sound/midiplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest/QTest>

#include <cmath>
#include <sched.h>
#include <ctime>
#include <thread>
#include <vector>

namespace fluidsynth_test {

const int kRate = 44100;

std::vector<float> render(TMidiOutputFluidsynth &synth, double seconds)
{
    std::vector<float> samples(size_t(2 * int(seconds * kRate)));
    synth.render(samples.data(), int(samples.size() / 2));
    return samples;
}

double rms(const std::vector<float> &samples, size_t from = 0, size_t to = size_t(-1))
{
    to = std::min(to, samples.size());
    if (to <= from)
        return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// 16-bit stereo PCM in a RIFF WAVE container.
bool writeWave(const QString &path, const std::vector<float> &samples)
{
    QByteArray data;
    data.reserve(int(samples.size() * 2));
    for (float s : samples) {
        const qint16 v = qint16(qBound(-32768.0f, std::round(s * 32767.0f), 32767.0f));
        char le[2];
        qToLittleEndian(v, le);
        data.append(le, 2);
    }
    auto u32 = [](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    auto u16 = [](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        return QByteArray(b, 2);
    };
    QByteArray out = "RIFF" + u32(quint32(36 + data.size())) + "WAVE";
    out += "fmt " + u32(16) + u16(1) + u16(2) + u32(kRate) + u32(kRate * 4) + u16(4) + u16(16);
    out += "data" + u32(quint32(data.size())) + data;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// sox's "stat" figures of a file, or of a part of it (trim arguments).
QMap<QString, double> soxStat(const QString &path, const QStringList &trim = QStringList())
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), QStringList{path, QStringLiteral("-n")} + trim + QStringList{"stat"});
    sox.waitForFinished(30000);
    QMap<QString, double> figures;
    const QString text = QString::fromLocal8Bit(sox.readAllStandardError());
    const QRegularExpression line(QStringLiteral("^([^:]+):\\s+(-?[0-9.]+)"), QRegularExpression::MultilineOption);
    auto it = line.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        figures.insert(m.captured(1).simplified(), m.captured(2).toDouble());
    }
    return figures;
}

QString soundFontPath()
{
    return QFileInfo(TMidiOutputFluidsynth::defaultSoundFonts().first()).absoluteFilePath();
}

} // namespace fluidsynth_test
using namespace fluidsynth_test;

class TestFluidsynthOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!TMidiOutputFluidsynth::isAvailable())
            QSKIP("No General MIDI sound font installed (timgm6mb-soundfont)");
    }

    void defaultFontsAndOpen()
    {
        const QString folder = QDir::currentPath();
        TMidiOutputFluidsynth synth(QStringLiteral("Built-in synthesizer"));
        QVERIFY(synth.isSoftwareSynth());
        QVERIFY(!synth.supportsGmReset());
        QCOMPARE(synth.latencyMSecs(), 23); // 64 frames × 16 periods at 44,100 Hz
        QCOMPARE(synth.sampleRate(), kRate);
        synth.setOfflineRendering(true);
        QCOMPARE(synth.open(), QString());
        QVERIFY(synth.isOpen());
        QVERIFY(synth.fontsLoaded());
        QCOMPARE(QDir::currentPath(), folder); // fonts load by their full path
        QCOMPARE(synth.open(), QString()); // open already
        synth.close();
        QVERIFY(!synth.isOpen());
        QVERIFY(synth.fontsLoaded()); // kept for the next open
        QCOMPARE(synth.open(), QString());
    }

    // The small font the set-up installs is the default even where the system's default-GM names
    // another (a 145 MB font would be loaded whole at every start).
    void defaultIsTheSmallFont_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << QStringList{"TimGM6mb.sf2", "default-GM.sf2"} << "TimGM6mb.sf2";
        QTest::newRow("system default only") << QStringList{"default-GM.sf2"} << "default-GM.sf2";
    }
    void defaultIsTheSmallFont()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList saved = QDir::searchPaths(QStringLiteral("soundfonts"));
        QDir::setSearchPaths(QStringLiteral("soundfonts"), {dir.path()});
        const QStringList fonts = TMidiOutputFluidsynth::defaultSoundFonts();
        QDir::setSearchPaths(QStringLiteral("soundfonts"), saved);
        QCOMPARE(fonts, QStringList{"soundfonts:" + expected});
    }

    void fontList_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("error");
        const QString font = soundFontPath();
        QTest::newRow("empty parts dropped") << QStringLiteral(",%1,,%1").arg(font) << QString();
        QTest::newRow("empty setting: the defaults") << QString() << QString();
        QTest::newRow("only commas: the defaults") << QStringLiteral(", ,") << QString();
        QTest::newRow("a missing file") << QStringLiteral("%1,/nonexistent/piano.sf2").arg(font)
                                        << QStringLiteral("Sound font /nonexistent/piano.sf2 is missing");
    }

    void fontList()
    {
        QFETCH(QString, setting);
        QFETCH(QString, error);
        velnor::test::SettingsScope settings;
        settings->soundFontFilename = setting;
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        synth.setOfflineRendering(true);
        QCOMPARE(synth.open(), error);
        QCOMPARE(synth.isOpen(), error.isEmpty());
        // A missing name is found before anything loads.
        QCOMPARE(synth.fontsLoaded(), error.isEmpty());
    }

    void brokenFont()
    {
        QTemporaryDir folder;
        const QString bad = folder.filePath(QStringLiteral("broken.sf2"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is not a sound font.");
        file.close();
        velnor::test::SettingsScope settings;
        settings->soundFontFilename = bad;
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        synth.setOfflineRendering(true);
        TTaskResult result;
        QVERIFY(!synth.loadSoundFonts(result));
        QCOMPARE(result.message, QStringLiteral("Sound font %1 failed to load").arg(bad));
        QCOMPARE(result.code, 16);
        QCOMPARE(synth.open(), QStringLiteral("Sound font %1 failed to load").arg(bad));
        QVERIFY(!synth.isOpen());
    }

    void concurrentLoadsWaitForTheFont()
    {
        // The start-up load and an open may meet: neither reports success before a font is loaded.
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        std::atomic<int> succeededWithoutFont{0};
        std::atomic<int> succeeded{0};
        auto load = [&] {
            TTaskResult result;
            if (synth.loadSoundFonts(result)) {
                ++succeeded;
                if (!synth.fontsLoaded())
                    ++succeededWithoutFont;
            }
        };
        std::thread a(load), b(load), c(load);
        a.join();
        b.join();
        c.join();
        QCOMPARE(succeeded.load(), 3);
        QCOMPARE(succeededWithoutFont.load(), 0);
    }

    void rendersToAWaveThatSoxMeasures()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QSKIP("sox is not installed");
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        synth.setOfflineRendering(true);
        QCOMPARE(synth.open(), QString());
        std::vector<float> silence = render(synth, 0.5);
        QCOMPARE(rms(silence), 0.0);
        for (int key : {60, 64, 67})
            synth.sendShort(midiNoteOn(1, key, 100));
        synth.sendShort(midiNoteOn(10, 36, 110)); // a kick on the drum channel
        const std::vector<float> chord = render(synth, 1.0);
        synth.reset();
        const std::vector<float> after = render(synth, 0.5);
        std::vector<float> all = silence;
        all.insert(all.end(), chord.begin(), chord.end());
        all.insert(all.end(), after.begin(), after.end());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("chord.wav"));
        QVERIFY(writeWave(path, all));
        const QMap<QString, double> whole = soxStat(path);
        QCOMPARE(whole.value(QStringLiteral("Length (seconds)")), 2.0);
        const QMap<QString, double> before = soxStat(path, {"trim", "0", "0.5"});
        QCOMPARE(before.value(QStringLiteral("Maximum amplitude")), 0.0);
        const QMap<QString, double> sounding = soxStat(path, {"trim", "0.5", "1"});
        QVERIFY2(sounding.value(QStringLiteral("RMS amplitude")) > 0.01,
                 qPrintable(QString::number(sounding.value(QStringLiteral("RMS amplitude")))));
        // The reset's sounds-off ramps the voices down: silent within a few hundred milliseconds.
        const QMap<QString, double> reset = soxStat(path, {"trim", "1.8"});
        QVERIFY2(reset.value(QStringLiteral("Maximum amplitude")) < 0.002,
                 qPrintable(QString::number(reset.value(QStringLiteral("Maximum amplitude")))));
        QVERIFY(!synth.isNoteSounding(0, 60)); // reset forgets the notes too
    }

    void velocityZeroEndsTheNote()
    {
        // A church organ sounds for as long as its key is held.
        TMidiOutputFluidsynth held(QStringLiteral("held")), ended(QStringLiteral("ended"));
        for (TMidiOutputFluidsynth *synth : {&held, &ended}) {
            synth->setOfflineRendering(true);
            QCOMPARE(synth->open(), QString());
            synth->sendShort(midiProgramChange(1, 20));
            synth->sendShort(midiNoteOn(1, 60, 100));
            render(*synth, 0.3);
        }
        ended.sendShort(midiNoteOn(1, 60, 0));
        QVERIFY(!ended.isNoteSounding(0, 60));
        const std::vector<float> a = render(held, 1.5);
        const std::vector<float> b = render(ended, 1.5);
        const size_t tail = size_t(2 * kRate); // the last half second
        QVERIFY(rms(a, tail) > 0.005);
        QVERIFY2(rms(b, tail) < rms(a, tail) * 0.02, qPrintable(QString::number(rms(b, tail))));
    }

    void pitchBendCentreAndIgnoredMessages()
    {
        // The centre bend (data 00 40), a master volume and polyphonic pressure leave the sound as
        // it is; a full bend does not.
        TMidiOutputFluidsynth plain(QStringLiteral("plain")), centre(QStringLiteral("centre")),
            bent(QStringLiteral("bent"));
        for (TMidiOutputFluidsynth *synth : {&plain, &centre, &bent}) {
            synth->setOfflineRendering(true);
            QCOMPARE(synth->open(), QString());
        }
        centre.sendShort(midiPack(0xE0, 0x00, 0x40));
        centre.setVolume(10);
        centre.sendLong(QByteArray("\xF0\x7F\x7F\x04\x01\x7F\x0A\xF7", 8));
        centre.sendShort(midiPack(0xA0, 60, 100));
        bent.sendShort(midiPack(0xE0, 0x7F, 0x7F));
        for (TMidiOutputFluidsynth *synth : {&plain, &centre, &bent})
            synth->sendShort(midiNoteOn(1, 69, 100));
        const std::vector<float> a = render(plain, 0.3);
        const std::vector<float> b = render(centre, 0.3);
        const std::vector<float> c = render(bent, 0.3);
        QVERIFY(rms(a) > 0.001);
        QVERIFY(a == b);
        QVERIFY(a != c);
    }

    void closedSynthIgnoresMessages()
    {
        TMidiOutputFluidsynth synth(QStringLiteral("synth"));
        synth.setOfflineRendering(true);
        synth.sendShort(midiNoteOn(1, 60, 100));
        QVERIFY(!synth.isNoteSounding(0, 60));
        QCOMPARE(synth.open(), QString());
        QCOMPARE(rms(render(synth, 0.2)), 0.0);
    }
};

// The real-time path on a sound card that plays into nothing ("pcm.!default { type null }").
class TestFluidsynthNullCard : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        if (!TMidiOutputFluidsynth::isAvailable())
            QSKIP("No General MIDI sound font installed (timgm6mb-soundfont)");
        QVERIFY(velnor::test::useNullSoundCard(m_home.path()));
    }

    void opensTheAlsaDriver()
    {
        TMidiOutputFluidsynth synth(QStringLiteral("Built-in synthesizer"));
        QCOMPARE(synth.open(), QString());
        QCOMPARE(synth.audioDriverName(), QStringLiteral("alsa"));
        synth.sendShort(midiNoteOn(1, 60, 100));
        QTest::qWait(100);
        QVERIFY(synth.restartAudioDriver(false)); // follows a change of the audio output
        QCOMPARE(synth.audioDriverName(), QStringLiteral("alsa"));
        synth.close();
        QVERIFY(synth.audioDriverName().isEmpty());
        QCOMPARE(synth.open(), QString());
    }

    // The driver runs only while something sounds: at rest the open synthesizer costs no processor;
    // the next note starts the driver again.
    void driverRestsWhileNothingSounds()
    {
        TMidiOutputFluidsynth synth(QStringLiteral("Built-in synthesizer"));
        synth.setQuietDelayMs(200);
        QCOMPARE(synth.open(), QString());
        QVERIFY(synth.isOpen());
        QVERIFY(!synth.audioRunning());
        QCOMPARE(synth.audioDriverName(), QStringLiteral("alsa"));
        const auto processorSeconds = [] {
            timespec used{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
        };
        double before = processorSeconds();
        QTest::qWait(1000);
        QVERIFY2(processorSeconds() - before < 0.2, "the open synthesizer used the processor at rest");

        synth.sendShort(midiNoteOn(1, 60, 100));
        QVERIFY(synth.audioRunning());
        QElapsedTimer held;
        held.start();
        QTest::qWait(300);
        // The note still sounds (unless a loaded machine slept long enough for it to die away).
        if (held.elapsed() < 1000)
            QVERIFY(synth.audioRunning());
        synth.sendShort(midiNoteOn(1, 60, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!synth.audioRunning(), 10000);
        QVERIFY(synth.isOpen());
        QCOMPARE(synth.audioDriverName(), QStringLiteral("alsa"));
        before = processorSeconds();
        QTest::qWait(1000);
        QVERIFY2(processorSeconds() - before < 0.2, "the synthesizer used the processor after its notes ended");

        // A change of the audio output while it rests: the next note starts on the output then in use.
        QVERIFY(synth.restartAudioDriver(false));
        QVERIFY(!synth.audioRunning());
        synth.sendShort(midiNoteOn(1, 64, 100));
        QVERIFY(synth.audioRunning());
        synth.close();
        QVERIFY(!synth.audioRunning());
        QVERIFY(synth.audioDriverName().isEmpty());
    }

    // This card takes sound as fast as it is written, so the clock paces the audio thread while a note
    // sounds: the process uses a small part of a processor, not all of one. The thread asks for no
    // real-time scheduling, which would let it take the processor from every other thread.
    void soundingNotePacedByTheClock()
    {
        TMidiOutputFluidsynth synth(QStringLiteral("Built-in synthesizer"));
        synth.setQuietDelayMs(60000);
        QCOMPARE(synth.open(), QString());
        synth.sendShort(midiNoteOn(1, 60, 100));
        QVERIFY(synth.audioRunning());
        const auto processorSeconds = [] {
            timespec used{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
        };
        const double before = processorSeconds();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1500);
        const double used = processorSeconds() - before;
        QVERIFY2(used < 0.5 * double(clock.elapsed()) / 1000.0,
                 qPrintable(QStringLiteral("%1 s of processor in %2 ms").arg(used).arg(clock.elapsed())));
        int audioThreads = 0;
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("alsa-audio"))
                continue;
            ++audioThreads;
            const int policy = sched_getscheduler(pid_t(task.toInt()));
            QVERIFY(policy != SCHED_FIFO && policy != SCHED_RR);
        }
        QCOMPARE(audioThreads, 1);
        synth.close();
    }

    // A font that does not load closes the device the open had started.
    void brokenFontClosesTheDevice()
    {
        const QString bad = m_home.filePath(QStringLiteral("broken.sf2"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is not a sound font.");
        file.close();
        velnor::test::SettingsScope settings;
        settings->soundFontFilename = bad;
        TMidiOutputFluidsynth synth(QStringLiteral("Built-in synthesizer"));
        QCOMPARE(synth.open(), QStringLiteral("Sound font %1 failed to load").arg(bad));
        QVERIFY(!synth.isOpen());
        QVERIFY(synth.audioDriverName().isEmpty());
    }
};

// Without a sound server and a sound card the synthesizer stays closed and the program goes on.
class TestFluidsynthNoAudio : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        if (!TMidiOutputFluidsynth::isAvailable())
            QSKIP("No General MIDI sound font installed (timgm6mb-soundfont)");
        if (QFile::exists(QStringLiteral("/dev/snd")))
            QSKIP("This machine has a sound card");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("PULSE_SERVER", "unix:/nonexistent/velnor-test-pulse");
    }

    void openFailsCleanly()
    {
        TMidiOutputFluidsynth synth(QStringLiteral("Built-in synthesizer"));
        QCOMPARE(synth.open(), QStringLiteral("Could not open the audio device"));
        QVERIFY(!synth.isOpen());
        // The device is tried first: a start-up on a machine without sound does not wait for the font.
        QVERIFY(!synth.fontsLoaded());
        synth.sendShort(midiNoteOn(1, 60, 100));
        QVERIFY(!synth.isNoteSounding(0, 60));
        QVERIFY(synth.restartAudioDriver(false)); // closed: nothing to restart
    }
};

// The player drives the built-in synthesizer, which renders while the notes arrive.
class TestFluidsynthPlayback : public QObject
{
    Q_OBJECT
private slots:
    void playerIntoTheSynthesizer()
    {
        if (!TMidiOutputFluidsynth::isAvailable())
            QSKIP("No General MIDI sound font installed (timgm6mb-soundfont)");
        if (qEnvironmentVariableIsSet("DISABLE_FLUIDSYNTH"))
            QSKIP("The built-in synthesizer is disabled (DISABLE_FLUIDSYNTH)");
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QSKIP("sox is not installed");
        auto *registry = qobject_cast<TMidiSystemLinux *>(TMidiSystem::instance());
        QVERIFY(registry && registry->softwareSynth());
        TMidiOutputFluidsynth *synth = registry->softwareSynth();
        synth->setOfflineRendering(true);
        std::vector<float> all;
        {
            TMidiPlay player;
            QCOMPARE(player.output(), static_cast<TMidiOutput *>(synth));
            QCOMPARE(player.setOutputOpen(true), QString());
            player.setTempo(240, TTimeSigClass::ts44, QStringLiteral("S"));
            player.playString(QStringLiteral("O5L4CEGR4"));
            // Render in steps of 10 ms of sound while the player plays (about 1.25 s of music).
            QElapsedTimer clock;
            clock.start();
            int steps = 0;
            while ((player.isPlaying() || steps < 150) && steps < 1000) {
                const std::vector<float> block = render(*synth, 0.01);
                all.insert(all.end(), block.begin(), block.end());
                ++steps;
                while (clock.elapsed() < steps * 10)
                    QTest::qWait(1);
            }
            QVERIFY(!player.isPlaying());
        }
        TMidiSystem::destroyInstance();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("played.wav"));
        QVERIFY(writeWave(path, all));
        const QMap<QString, double> whole = soxStat(path);
        QVERIFY(whole.value(QStringLiteral("Length (seconds)")) >= 1.5);
        QVERIFY2(whole.value(QStringLiteral("RMS amplitude")) > 0.005,
                 qPrintable(QString::number(whole.value(QStringLiteral("RMS amplitude")))));
        QVERIFY(soxStat(path, {"trim", "0.1", "0.6"}).value(QStringLiteral("RMS amplitude")) > 0.005);
    }
};

VELNOR_TEST_CLASS(TestFluidsynthOutput);
VELNOR_TEST_CLASS(TestFluidsynthPlayback);
VELNOR_TEST_CLASS(TestFluidsynthNullCard);
VELNOR_TEST_CLASS(TestFluidsynthNoAudio);
#include "tst_fluidsynth.moc"
