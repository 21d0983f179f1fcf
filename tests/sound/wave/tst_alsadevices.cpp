// The ALSA back end without sound hardware: an ALSA configuration in a private home folder sends
// playback to ALSA's null device and takes capture from a file of raw float samples, so that the
// real open, write, read and stop calls run.
#include "tests/support/testmain.h"

#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/wavesystemalsa.h"

#include <alsa/asoundlib.h>

#include <QDir>
#include <QtTest/QTest>

using namespace wavetest;

class TestAlsaDevices : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // The caller's HOME, restored in cleanupTestCase.
    QByteArray m_oldHome;
    // One second of 440 Hz at half scale, which the file plugin serves as capture. The capture
    // test compares what it records against these same samples.
    QVector<float> m_captureSamples;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_captureSamples = sine(440, 0.5, 44100, 44100);
        // The samples are written as raw 4-byte floats in memory order, matching the plugin's raw
        // format so they come back unchanged.
        QByteArray raw(reinterpret_cast<const char *>(m_captureSamples.constData()), m_captureSamples.size() * 4);
        QVERIFY(writeBytes(m_home.filePath("in.raw"), raw));
        // The asym default sends playback to a null device and takes capture from the file plugin.
        // The plugin reads in.raw as input and discards its output into /dev/null.
        const QByteArray config = "pcm.!default { type asym playback.pcm \"nullout\" capture.pcm \"filein\" }\n"
                                  "pcm.nullout { type null }\n"
                                  "pcm.filein { type file slave.pcm \"nullcap\" file \"/dev/null\" infile \""
                                  + m_home.filePath("in.raw").toUtf8()
                                  + "\" format \"raw\" }\n"
                                    "pcm.nullcap { type null }\n"
                                    "ctl.!default { type hw card 99 }\n";
        QVERIFY(writeBytes(m_home.filePath(".asoundrc"), config));
        m_oldHome = qgetenv("HOME");
        // ALSA finds the .asoundrc in HOME, so HOME must point at the temporary folder before the
        // configuration is read.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // ALSA reads its configuration once per process: make it read ours.
        snd_config_update_free_global();
        QVERIFY(TWaveSystemAlsa::available());
    }
    void cleanupTestCase()
    {
        qputenv("HOME", m_oldHome);
        // Freed again so that later code in the same process reads the real configuration instead
        // of this one.
        snd_config_update_free_global();
    }

    void deviceLists()
    {
        TWaveSystemAlsa system;
        QVERIFY(!system.outputDeviceNames().isEmpty());
        QCOMPARE(system.outputDeviceNames().first(), QStringLiteral("Default"));
        QCOMPARE(system.inputDeviceNames().first(), QStringLiteral("Default"));
        QCOMPARE(system.defaultOutputIndex(), 0);
        // With one output, the current output names are the whole device list.
        QCOMPARE(system.currentOutputNames(), system.outputDeviceNames());
        // No mixer behind the null devices: full volume, and setting it does nothing.
        QCOMPARE(system.outputs().first()->volume(), 1.0f);
        system.outputs().first()->setVolume(0.5f);
        QCOMPARE(system.outputs().first()->volume(), 1.0f);
    }

    void play()
    {
        TWaveSystemAlsa system;
        TWaveOutput *out = system.outputs().first();
        // 10000 stereo frames at 44100 Hz.
        TRawSource source(sine(440, 0.5, 44100, 10000, 2), 44100, 2);
        TTaskResult result;
        QVERIFY(source.open(result));
        ProgressLog log(out);
        QVERIFY2(out->play(&source, result, 1.0f), qPrintable(result.fullText()));
        QVERIFY(log.waitFor(wppFinished));
        QCOMPARE(log.types().first(), int(wppStarted));
        // All 10000 frames were taken from the source, so playback ran to the end rather than
        // stopping early.
        QCOMPARE(source.framesRead(), 10000u);
        QVERIFY(out->lastPlayError().isEmpty());
        // Played again after a stop, and on the secondary at the same time.
        QVERIFY(source.seekToStart(result));
        // `prepareSecondary` is called before `secondary()` is used to watch progress and before
        // anything is played on it.
        out->prepareSecondary();
        TRawSource other(sine(660, 0.5, 44100, 5000), 44100, 1);
        QVERIFY(other.open(result));
        ProgressLog secondLog(out->secondary());
        QVERIFY(out->play(&source, result, 1.0f));
        QVERIFY2(out->playOnSecondary(&other, result, 1.0f), qPrintable(result.fullText()));
        QVERIFY(secondLog.waitFor(wppFinished));
        out->stop(true);
        out->close();
        QVERIFY(!out->isOpened());
    }

    void capture()
    {
        TWaveSystemAlsa system;
        TWaveInput *in = system.inputs().first();
        QList<TWaveMono> buffers;
        int samples = 0;
        connect(in, &TWaveInput::bufferIn, this, [&](TWaveMono b) {
            buffers << b;
            samples += b.size();
        });
        QString error = in->open();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(in->sampleRate(), 44100u);
        QVERIFY(in->start().isEmpty());
        // bufferIn arrives through the event loop. QTRY_VERIFY keeps processing events until 20000
        // samples have come in or its timeout passes.
        QTRY_VERIFY(samples >= 20000);
        in->stop();
        in->close();
        TWaveMono all;
        for (const TWaveMono &b : buffers)
            all += b;
        // Must match exactly, because the file plugin delivers the same floats that initTestCase
        // wrote, starting from the beginning of the file.
        QCOMPARE(all.mid(0, 20000), m_captureSamples.mid(0, 20000));
    }

    void unknownDevice()
    {
        // A device name ALSA does not know: both open paths must fail with a message that names
        // the direction.
        TWaveOutputAlsa out("Nowhere", "nosuchdevice");
        TRawSource source(QVector<float>(100), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        QVERIFY(!out.play(&source, result, 1.0f));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QVERIFY2(result.message.startsWith("Output open: "), qPrintable(result.message));
        TWaveInputAlsa in("Nowhere", "nosuchdevice");
        QVERIFY(in.open().startsWith("Input open: "));
    }
};

VELNOR_TEST_CLASS(TestAlsaDevices);
#include "tst_alsadevices.moc"
