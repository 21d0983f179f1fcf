// The wave device layer on the null system: the registry's device lists and their changes, outputs
// that render sources into device cycles (channels, gain, fade-in, the end in mid-cycle, pause,
// stop, a source that fails or disappears, the secondary output), every supported format played
// through an output, and inputs that deliver blocks in order with their start and stop.
#include "tests/support/testmain.h"

#include "audiofiles.h"
#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/wavesystemnull.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <cmath>

using namespace wavetest;

namespace wavedevices_test {

// An output with no device, to reach the layer's own arithmetic.
class ProbeOutput : public TWaveOutput
{
public:
    // The output's virtuals are stubbed so that nothing reaches a device and play always fails;
    // only the base class's own state (sample rate, volume, fade settings and position arithmetic)
    // is exercised through this probe.
    ProbeOutput() : TWaveOutput(QStringLiteral("probe")) {}
    QString open() override { return QString(); }
    void close() override {}
    void stop(bool) override {}
    bool play(TPcmSource *, TTaskResult &, float) override { return false; }
    void pause(bool) override {}
    void resume() override {}
    void prepareSecondary() override {}
    using TWaveOutput::nextFadeGain;
    using TWaveOutput::startFade;
};

// Frames of a value, then a decoding failure.
class BrokenSource : public TPcmSource
{
public:
    // A source that decodes m_good frames of 0.25 and then fails on the next read.
    explicit BrokenSource(unsigned good) : TPcmSource(nullptr, pfUnknown), m_good(good) {}
    ~BrokenSource() override { retire(); }
    bool open(TTaskResult &result) override
    {
        m_sampleRate = 44100;
        m_channels = 1;
        resizeFrame(1);
        // The total is set to twice the good frames, so the play cannot end by running out: it
        // ends only because read reports the error.
        m_totalFrames = m_good * 2;
        m_framesRead = 0;
        return finishOpen(result);
    }
    bool read(TTaskResult &result) override
    {
        // The frame is cleared before the check, so a failed read leaves silence in it rather than
        // the previous value.
        zeroFrame();
        if (m_framesRead >= m_good)
            return result.set("Corrupt frame", TTaskResult::etGeneralError);
        m_frame[0] = 0.25f;
        frameDone();
        return true;
    }
    bool seekToStart(TTaskResult &) override { return true; }

private:
    unsigned m_good;
};

// What an input delivered, in the order it arrived on the GUI thread.
class InputLog : public QObject
{
    Q_OBJECT
public:
    // Records the three signals of one input; since it lives on the GUI thread, the order of the
    // lists is the order of delivery there.
    explicit InputLog(TWaveInput *input)
    {
        connect(input, &TWaveInput::bufferIn, this, &InputLog::onBuffer);
        connect(input, &TWaveInput::recordingStarted, this, &InputLog::onStarted);
        connect(input, &TWaveInput::recordingStopped, this, &InputLog::onStopped);
    }
    QStringList events;
    QList<TWaveMono> buffers;
    uint rate = 0;
    int samples() const
    {
        int n = 0;
        for (const TWaveMono &b : buffers)
            n += b.size();
        return n;
    }
    TWaveMono joined() const
    {
        TWaveMono all;
        for (const TWaveMono &b : buffers)
            all += b;
        return all;
    }

public slots:
    void onBuffer(TWaveMono buffer)
    {
        buffers << buffer;
        // Consecutive buffers collapse into one "buffers" entry, so the event order can be
        // compared without knowing how many blocks came; for example started, five buffers and
        // stopped give {"started", "buffers", "stopped"}.
        if (events.isEmpty() || events.last() != "buffers")
            events << "buffers";
    }
    void onStarted(uint sampleRate)
    {
        rate = sampleRate;
        events << "started";
    }
    void onStopped() { events << "stopped"; }
};

// Polls the condition, letting the event loop run for 5 ms between tries; with the default 3000
// steps it gives up after about 15 seconds and returns the condition's last value.
bool waitUntil(const std::function<bool()> &done, int steps = 3000)
{
    for (int i = 0; i < steps && !done(); ++i)
        QTest::qWait(5);
    return done();
}

} // namespace wavedevices_test
using namespace wavedevices_test;

class TestWaveDevices : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    TWaveSystemNull *m_system = nullptr;

    TWaveOutputNull *output(const QString &name = QStringLiteral("Null Output"))
    {
        return qobject_cast<TWaveOutputNull *>(m_system->outputByName(name));
    }
    TWaveInputNull *input(const QString &name = QStringLiteral("File Input"))
    {
        return qobject_cast<TWaveInputNull *>(m_system->inputByName(name));
    }

private slots:
    // Each test gets a fresh null system. Unpaced, it renders as fast as it can. Capture keeps the
    // rendered samples for captured(), and each device cycle is 512 frames. The refresh calls come
    // after the settings so the device objects are built with them.
    void init()
    {
        m_system = new TWaveSystemNull;
        m_system->setPaced(false);
        m_system->setCapture(true);
        m_system->setPeriodFrames(512);
        m_system->setDeviceChannels(2);
        m_system->refreshInputs();
        m_system->refreshOutputs();
    }
    void cleanup()
    {
        // Deleting the system between tests keeps device lists, devices and signals from carrying
        // over to the next test.
        delete m_system;
        m_system = nullptr;
    }

    void registry()
    {
        QCOMPARE(m_system->outputDeviceNames(), (QStringList{"Null Output", "Loopback"}));
        QCOMPARE(m_system->inputDeviceNames(), (QStringList{"File Input", "Loopback"}));
        QCOMPARE(m_system->defaultOutputIndex(), 0);
        QCOMPARE(m_system->defaultInputIndex(), 0);
        // The block type must be registered by name for the queued signals that carry blocks
        // across threads.
        QCOMPARE(QMetaType::type("TWaveMono"), qMetaTypeId<TWaveMono>());
    }

    void instanceFollowsTheEnvironment()
    {
        // The variable picks the null system. Asking twice must return the same object, and the
        // instance is destroyed before the variable is cleared so later tests start without one.
        qputenv("VELNOR_WAVE_SYSTEM", "null");
        TWaveSystem *system = TWaveSystem::instance();
        QVERIFY(qobject_cast<TWaveSystemNull *>(system));
        QCOMPARE(TWaveSystem::instance(), system);
        TWaveSystem::destroyInstance();
        qunsetenv("VELNOR_WAVE_SYSTEM");
    }

    void deviceAddedAndRemoved()
    {
        QSignalSpy changed(m_system, &TWaveSystem::waveOutDeviceChanged);
        QSignalSpy inChanged(m_system, &TWaveSystem::waveInDeviceChanged);
        m_system->addDevice(false, "USB Speakers");
        // The notification arrives asynchronously, so the spy waits. An empty name first announces
        // a change in general, then one signal per device names it with true for added and false
        // for removed.
        QVERIFY(changed.wait(30000));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0), (QList<QVariant>{QString(), true}));
        QCOMPARE(changed.at(1), (QList<QVariant>{QString("USB Speakers"), true}));
        QCOMPARE(m_system->outputDeviceNames(), (QStringList{"Null Output", "Loopback", "USB Speakers"}));
        // Adding an output must not touch the input list.
        QCOMPARE(inChanged.count(), 0);
        changed.clear();
        m_system->removeDevice(false, "USB Speakers");
        QVERIFY(changed.wait(30000));
        QCOMPARE(changed.at(0), (QList<QVariant>{QString(), false}));
        QCOMPARE(changed.at(1), (QList<QVariant>{QString("USB Speakers"), false}));
        QCOMPARE(m_system->outputDeviceNames().size(), 2);
    }

    // A device replaced by another between two notifications is noticed although the count is equal.
    void deviceReplaced()
    {
        // The guarded pointer becomes null only if the removed device's object is deleted, which
        // the last check requires.
        QPointer<TWaveInput> old = input("Loopback");
        QSignalSpy changed(m_system, &TWaveSystem::waveInDeviceChanged);
        m_system->removeDevice(true, "Loopback");
        m_system->addDevice(true, "Headset Microphone");
        QVERIFY(changed.wait(30000));
        // The removal and the addition come in one notification, with one general signal and then
        // one per device, three in all. QTRY_COMPARE waits in case they arrive after the first.
        QTRY_COMPARE(changed.count(), 3);
        QCOMPARE(changed.at(0), (QList<QVariant>{QString(), true}));
        QCOMPARE(changed.at(1), (QList<QVariant>{QString("Loopback"), false}));
        QCOMPARE(changed.at(2), (QList<QVariant>{QString("Headset Microphone"), true}));
        QCOMPARE(m_system->inputDeviceNames(), (QStringList{"File Input", "Headset Microphone"}));
        QVERIFY(old.isNull());
    }

    void nothingChanged()
    {
        QSignalSpy changed(m_system, &TWaveSystem::waveOutDeviceChanged);
        QPointer<TWaveOutput> kept = output();
        // A hardware notice with the lists unchanged emits nothing and keeps the existing device
        // objects alive.
        m_system->AudioHardwareChanged();
        QCOMPARE(changed.count(), 0);
        QVERIFY(!kept.isNull());
    }

    void deviceRenamed()
    {
        QSignalSpy renamed(m_system, &TWaveSystem::audioHardwareNameChanged);
        QSignalSpy changed(m_system, &TWaveSystem::waveOutDeviceChanged);
        TWaveOutput *device = output();
        // A rename reports the output flag, the old name and the new name. It renames the existing
        // object in place, so the next hardware notice finds nothing added or removed.
        m_system->renameHardwareDevice(false, "Null Output", "Headphones");
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0), (QList<QVariant>{false, QString("Null Output"), QString("Headphones")}));
        QCOMPARE(device->name(), QStringLiteral("Headphones"));
        m_system->AudioHardwareChanged();
        QCOMPARE(changed.count(), 0);
    }

    void volume()
    {
        ProbeOutput probe;
        QCOMPARE(probe.volume(), 1.0f);
        // The probe has no volume control, so setting a volume leaves it at 1.0; the null output's
        // control takes the value and signals once.
        probe.setVolume(0.2f);
        QCOMPARE(probe.volume(), 1.0f);
        QSignalSpy level(output()->volumeControl(), &TVolumeControl::volumeLevelChanged);
        output()->setVolume(0.3f);
        QCOMPARE(output()->volume(), 0.3f);
        QCOMPARE(level.count(), 1);
    }

    void positions()
    {
        ProbeOutput probe;
        // At a rate of zero the position is 0 rather than a division by zero.
        probe.setSampleRate(0);
        QCOMPARE(probe.positionMSecs(44100), 0u);
        probe.setSampleRate(44100);
        QCOMPARE(probe.positionMSecs(44100), 1000u);
        // Milliseconds are truncated: 44099 * 1000 / 44100 = 999.97 gives 999.
        QCOMPARE(probe.positionMSecs(44099), 999u);
        // 4000000000 frames times 1000 exceeds 32 bits, yet the result, 90702947, is what 4e12 /
        // 44100 gives when truncated, so the product is not wrapped.
        QCOMPARE(probe.positionMSecs(4000000000u), 90702947u);
    }

    void fadeRamp()
    {
        ProbeOutput probe;
        probe.setSampleRate(44100);
        probe.setFadeIn(true, 100);
        probe.startFade();
        // The ramp starts at 0.001 and multiplies by this factor each frame, so that after 100 ms,
        // 4410 frames at 44100 Hz, it has grown by 1000 to reach 1.0. The first frame is thus
        // 0.001 times the factor.
        const float factor = float(std::pow(1000.0, 1.0 / 4410.0));
        const float first = probe.nextFadeGain();
        QVERIFY(qAbs(first - 0.001f * factor) < 1e-7f);
        float previous = first;
        int frames = 1;
        for (; frames < 6000; ++frames) {
            const float g = probe.nextFadeGain();
            QVERIFY(g >= previous);
            previous = g;
            if (g >= 1.0f)
                break;
        }
        // The ramp must reach 1.0 within 4400 to 4900 frames of the nominal 4410, rising at every
        // step.
        QVERIFY(frames <= 4900);
        QVERIFY(frames >= 4400);
        // A zero length, or a disabled fade, gives full gain from the first frame.
        probe.setFadeIn(true, 0);
        probe.startFade();
        QCOMPARE(probe.nextFadeGain(), 1.0f);
        probe.setFadeIn(false, 100);
        probe.startFade();
        QCOMPARE(probe.nextFadeGain(), 1.0f);
    }

    void secondary()
    {
        TWaveOutputNull *out = output();
        TRawSource a(QVector<float>(5000, 0.1f), 44100, 1), b(QVector<float>(3000, 0.2f), 44100, 1);
        TTaskResult result;
        QVERIFY(a.open(result) && b.open(result));
        // Playing on the secondary before prepareSecondary fails with a general error and this
        // message.
        QVERIFY(!out->playOnSecondary(&b, result, 1.0f));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(result.message, QStringLiteral("Secondary has not been prepared."));
        out->prepareSecondary();
        QVERIFY(out->secondary() && out->secondary()->isSecondary());
        QCOMPARE(out->secondary()->name(), out->name());
        // The primary and the secondary each have their own progress and their own capture, so
        // both plays can run at once and finish separately.
        ProgressLog primary(out), second(out->secondary());
        QVERIFY(out->play(&a, result, 1.0f));
        QVERIFY(out->playOnSecondary(&b, result, 1.0f));
        QVERIFY(primary.waitFor(wppFinished));
        QVERIFY(second.waitFor(wppFinished));
        auto *secondOut = qobject_cast<TWaveOutputNull *>(out->secondary());
        // Each output captured only its own source: 3000 frames of 0.2 on the secondary and 5000
        // of 0.1 on the primary, in channel 0 of the two.
        QCOMPARE(channelOf(secondOut->captured(), 2, 0).mid(0, 3000), QVector<float>(3000, 0.2f));
        QCOMPARE(channelOf(out->captured(), 2, 0).mid(0, 5000), QVector<float>(5000, 0.1f));
    }

    void channelsAndGain_data()
    {
        QTest::addColumn<int>("sourceChannels");
        QTest::addColumn<int>("deviceChannels");
        QTest::addColumn<QVector<float>>("firstFrame");
        // With a gain of 0.5, source samples 1.0 and -0.5 become 0.5 and -0.25. Mono is copied to
        // both channels; stereo on mono keeps the first channel, giving 0.5 rather than a mix;
        // stereo on four channels repeats the pair.
        QTest::newRow("mono on stereo") << 1 << 2 << QVector<float>{0.5f, 0.5f};
        QTest::newRow("stereo on mono") << 2 << 1 << QVector<float>{0.5f};
        QTest::newRow("stereo on stereo") << 2 << 2 << QVector<float>{0.5f, -0.25f};
        QTest::newRow("stereo on 4 channels") << 2 << 4 << QVector<float>{0.5f, -0.25f, 0.5f, -0.25f};
    }
    void channelsAndGain()
    {
        QFETCH(int, sourceChannels);
        QFETCH(int, deviceChannels);
        QFETCH(QVector<float>, firstFrame);
        // The output is rebuilt after the channel count changes so that it renders with the new
        // count.
        m_system->setDeviceChannels(unsigned(deviceChannels));
        m_system->refreshOutputs();
        QVector<float> samples;
        for (int i = 0; i < 100; ++i)
            samples << (sourceChannels == 1 ? QVector<float>{1.0f} : QVector<float>{1.0f, -0.5f});
        TRawSource source(samples, 44100, unsigned(sourceChannels));
        TTaskResult result;
        QVERIFY(source.open(result));
        ProgressLog log(output());
        QVERIFY(output()->play(&source, result, 0.5f));
        QVERIFY(log.waitFor(wppFinished));
        const QVector<float> captured = output()->captured();
        QCOMPARE(captured.mid(0, deviceChannels), firstFrame);
        // The 100th, and last, frame must carry the same mapping as the first.
        QCOMPARE(captured.mid(99 * deviceChannels, deviceChannels), firstFrame);
    }

    // The source ends in mid-cycle: the rest of the cycle is silence, reported as playing; the next
    // cycle ends the play.
    void endInMidCycle()
    {
        TRawSource source(QVector<float>(1000, 0.5f), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        ProgressLog log(output());
        QVERIFY(output()->play(&source, result, 1.0f));
        QVERIFY(log.waitFor(wppFinished));
        // With 512-frame cycles, 1000 frames fill one cycle and 488 of the second; both report
        // playing, and only the next cycle reports the end.
        QCOMPARE(log.types(), (QList<int>{wppStarted, wppPlaying, wppPlaying, wppFinished}));
        // The finish reports the frames rendered, not the source's length: 1024 * 1000 / 44100 =
        // 23 ms.
        QCOMPARE(log.events.last().first, 1024u * 1000u / 44100u);
        const QVector<float> left = channelOf(output()->captured(), 2, 0);
        QCOMPARE(left.size(), 1024);
        QCOMPARE(left.mid(0, 1000), QVector<float>(1000, 0.5f));
        // The last 24 frames of the second cycle are silence.
        QCOMPARE(left.mid(1000), QVector<float>(24, 0.0f));
        QVERIFY(!output()->isPlaying());
    }

    // The counter starts at the source's position: an extract's progress is in the file's time.
    void extractPositions()
    {
        TRawSource source(QVector<float>(44100, 0.1f), 44100, 1);
        source.setPositionRange(500, 600);
        TTaskResult result;
        // The seek is what moves the source to the start of its range before play.
        QVERIFY(source.open(result) && source.seekToStart(result));
        ProgressLog log(output());
        QVERIFY(output()->play(&source, result, 1.0f));
        QVERIFY(log.waitFor(wppFinished));
        // The first event carries 500, the start of the range, rather than 0.
        QCOMPARE(log.events.first(), qMakePair(500u, int(wppStarted)));
        QVERIFY(log.events.last().first >= 600u);
    }

    void fadeInShapesTheStart()
    {
        TRawSource source(QVector<float>(4410, 1.0f), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        // A 50 ms fade is 2205 frames at 44100 Hz. The first sample is near the ramp's start at
        // 0.001, samples rise through the ramp, and by frame 4000 the gain is exactly 1.
        output()->setFadeIn(true, 50);
        ProgressLog log(output());
        QVERIFY(output()->play(&source, result, 1.0f));
        QVERIFY(log.waitFor(wppFinished));
        const QVector<float> left = channelOf(output()->captured(), 2, 0);
        QVERIFY(left[0] < 0.0011f);
        QVERIFY(left[1000] < left[2000]);
        QCOMPARE(left[4000], 1.0f);
    }

    void readFailureEndsThePlay()
    {
        BrokenSource source(700);
        TTaskResult result;
        QVERIFY(source.open(result));
        ProgressLog log(output());
        QVERIFY(output()->play(&source, result, 1.0f));
        QVERIFY(log.waitFor(wppFinished));
        QCOMPARE(output()->lastPlayError(), QStringLiteral("Corrupt frame"));
        // The failure comes at frame 700, inside the second cycle, yet that cycle is still
        // rendered in full: 1024 frames reach the device.
        QCOMPARE(channelOf(output()->captured(), 2, 0).size(), 1024);
    }

    void stopPauseResume()
    {
        TWaveOutputNull *out = output();
        // Pacing makes the output render in real time, so a three-second source is still playing
        // when pause, resume and stop are issued.
        out->setPaced(true);
        TRawSource source(QVector<float>(44100 * 3, 0.1f), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        ProgressLog log(out);
        QVERIFY(out->play(&source, result, 1.0f));
        QVERIFY(log.waitFor(wppPlaying));
        out->pause(true);
        QVERIFY(out->isPaused());
        QVERIFY(log.waitFor(wppPaused));
        // During the pause the frame position must not move, even after 100 ms.
        const unsigned pausedAt = out->framePosition();
        QTest::qWait(100);
        QCOMPARE(out->framePosition(), pausedAt);
        out->resume();
        QVERIFY(log.waitFor(wppResumed));
        QVERIFY(waitUntil([&] { return out->framePosition() > pausedAt; }));
        // Stopping reports stopped, never finished, and isPlaying is already false when the call
        // returns.
        out->stop(true);
        QVERIFY(!out->isPlaying());
        QVERIFY(log.waitFor(wppStopped));
        QVERIFY(!log.has(wppFinished));
        // Once stop has returned, the source is no longer read and may go.
        const unsigned read = source.framesRead();
        QTest::qWait(50);
        QCOMPARE(source.framesRead(), read);
    }

    // A source deleted while it plays ends the play as if it had run out.
    void sourceDeletedWhilePlaying()
    {
        TWaveOutputNull *out = output();
        out->setPaced(true);
        // Ten paced seconds keep the play running when the source is deleted; the output must
        // notice the deletion and finish by itself.
        auto *source = new TRawSource(QVector<float>(44100 * 10, 0.1f), 44100, 1);
        TTaskResult result;
        QVERIFY(source->open(result));
        ProgressLog log(out);
        QVERIFY(out->play(source, result, 1.0f));
        QVERIFY(log.waitFor(wppPlaying));
        delete source;
        QVERIFY(log.waitFor(wppFinished, 400));
        QVERIFY(!out->isPlaying());
    }

    void reopensAtTheSourcesRate()
    {
        TWaveOutputNull *out = output();
        TRawSource a(QVector<float>(100, 0.1f), 44100, 1), b(QVector<float>(100, 0.1f), 48000, 2);
        TTaskResult result;
        QVERIFY(a.open(result) && b.open(result));
        ProgressLog log(out);
        QVERIFY(out->play(&a, result, 1.0f));
        // The output takes the source's format as play starts, before any cycle runs, and a second
        // source at another rate and channel count makes it reopen with those.
        QCOMPARE(out->sampleRate(), 44100u);
        QVERIFY(log.waitFor(wppFinished));
        QVERIFY(out->play(&b, result, 1.0f));
        QCOMPARE(out->sampleRate(), 48000u);
        QCOMPARE(out->channels(), 2u);
        out->stop(false);
    }

    void openFailure()
    {
        TWaveOutputNull *out = output();
        // The injected error makes the device open fail. play then returns false with the message
        // prefixed by "Output open: ", and leaves the output closed.
        out->setOpenError("device is busy");
        TRawSource source(QVector<float>(100, 0.1f), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        QVERIFY(!out->play(&source, result, 1.0f));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(result.message, QStringLiteral("Output open: device is busy"));
        QVERIFY(!out->isOpened());
    }

    // Every format the program reads plays through a wave output at its pitch and level.
    void everyFormatPlays_data()
    {
        QTest::addColumn<QString>("format");
        for (const AudioFormat &f : audioFormats())
            QTest::newRow(f.name) << QString::fromLatin1(f.name);
    }
    void everyFormatPlays()
    {
        QFETCH(QString, format);
        const AudioFormat *f = audioFormat(format);
        // A format is skipped, not failed, when sox or the format's own tool is missing.
        if (!haveTool("sox") || !haveTool(f->tool))
            QSKIP("a tool to make the file is not installed: run scripts/install-deps.sh");
        QVERIFY(m_dir.isValid());
        QString error;
        const QString path = makeTone(m_dir, format, &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        QFile file(path);
        // The first create is tried with false; if no source results, the file is rewound, because
        // the attempt may have moved it, and tried again with true.
        QScopedPointer<TPcmSource> source(TPcmSource::create(&file, nullptr, false));
        if (!source) {
            file.seek(0);
            source.reset(TPcmSource::create(&file, nullptr, true));
        }
        QVERIFY(source);
        TTaskResult result;
        QVERIFY2(source->open(result), qPrintable(result.fullText()));
        QVERIFY(source->seekToStart(result));
        ProgressLog log(output());
        QVERIFY2(output()->play(source.data(), result, 1.0f), qPrintable(result.fullText()));
        QVERIFY(log.waitFor(wppFinished));
        QVERIFY(output()->lastPlayError().isEmpty());
        const QVector<float> left = channelOf(output()->captured(), 2, 0);
        const unsigned rate = source->sampleRate();
        // The capture must be within a tenth of a second plus one 512-frame cycle of one second at
        // the source's rate.
        QVERIFY(qAbs(int(left.size()) - int(rate)) < int(rate) / 10 + 512);
        // The checks expect a 440 Hz tone: its frequency is measured in the middle of the first
        // second.
        const double frequency = frequencyOf(middleOf(left.mid(0, int(rate))), rate);
        QVERIFY2(qAbs(frequency - 440.0) < 1.0, qPrintable(QString::number(frequency)));
        // 8-bit samples are coarse: their level still within 1 dB.
        const double level = dB(rmsOf(middleOf(left.mid(0, int(rate)))) / (0.5 / std::sqrt(2.0)));
        QVERIFY2(qAbs(level) < 1.0, qPrintable(QString::number(level)));
    }

    // Blocks of the sizes asked for, in order, between the start and the stop of the take; each
    // buffer is intact although the input went on to the next.
    void fileInputBlocks()
    {
        TWaveInputNull *in = input();
        // 10000 samples at 22050 Hz are split in alternating blocks of 1000 and 1048: four pairs
        // take 8192, then 1000 and a last 808.
        const QVector<float> samples = sine(440, 0.5, 22050, 10000);
        in->setSamples(samples, 22050);
        in->setBlockSizes({1000, 1048});
        InputLog log(in);
        QSignalSpy delivered(in, &TWaveInputNull::samplesDelivered);
        QVERIFY(in->open().isEmpty());
        QCOMPARE(in->sampleRate(), 22050u);
        QVERIFY(in->start().isEmpty());
        QVERIFY(in->isRecording());
        // The wait is on the total delivered, since the block count depends on the split.
        QVERIFY(waitUntil([&] { return log.samples() >= 10000; }));
        in->stop();
        QVERIFY(!in->isRecording());
        QVERIFY(waitUntil([&] { return log.events.contains("stopped"); }));
        QCOMPARE(log.events, (QStringList{"started", "buffers", "stopped"}));
        QCOMPARE(log.rate, 22050u);
        QCOMPARE(log.buffers.at(0).size(), 1000);
        QCOMPARE(log.buffers.at(1).size(), 1048);
        QCOMPARE(log.buffers.at(2).size(), 1000);
        // The joined blocks equal the samples exactly: no block was overwritten when the input
        // moved on, and nothing was padded.
        QCOMPARE(log.joined(), samples);
        // samplesDelivered is emitted once for the whole take, unlike bufferIn, which comes per
        // block.
        QCOMPARE(delivered.count(), 1);
        in->close();
        QVERIFY(!in->isOpened());
    }

    void fileInputFromWave()
    {
        if (!haveTool("sox"))
            QSKIP("sox is not installed");
        QString error;
        const QString path = makeTone(m_dir, "wave 16", &error);
        QVERIFY(!path.isEmpty());
        TWaveInputNull *in = input();
        TTaskResult result;
        // The file replaces the input's samples; the tone is expected to be one second at 44100
        // Hz.
        QVERIFY(in->loadWaveFile(path, result));
        InputLog log(in);
        QVERIFY(in->open().isEmpty());
        QCOMPARE(in->sampleRate(), 44100u);
        QVERIFY(in->start().isEmpty());
        QVERIFY(waitUntil([&] { return log.samples() >= 44100; }));
        in->stop();
        // Exactly 44100 samples arrive: the input stops at the file's end, with no padding.
        QCOMPARE(log.samples(), 44100);
        QVERIFY(qAbs(frequencyOf(log.joined(), 44100) - 440.0) < 1.0);
        // A missing file fails with the wav source's open message.
        QVERIFY(!in->loadWaveFile(m_dir.filePath("missing.wav"), result));
        QCOMPARE(result.message, QStringLiteral("Unable to open wav source for reading."));
    }

    void loopback()
    {
        // The output and the input named Loopback are paired. What the output plays is kept, and
        // the input delivers it later, even though the input is opened only after the play has
        // finished.
        TWaveOutputNull *out = output("Loopback");
        TWaveInputNull *in = input("Loopback");
        TRawSource source(sine(440, 0.5, 44100, 22050), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        ProgressLog log(out);
        QVERIFY(out->play(&source, result, 1.0f));
        QVERIFY(log.waitFor(wppFinished));
        InputLog heard(in);
        QVERIFY(in->open().isEmpty());
        QCOMPARE(in->sampleRate(), 44100u);
        QVERIFY(in->start().isEmpty());
        QVERIFY(waitUntil([&] { return heard.samples() >= 22050; }));
        in->stop();
        // The recording starts with the played sine unchanged, sample for sample.
        QCOMPARE(heard.joined().mid(0, 22050), sine(440, 0.5, 44100, 22050));
    }
};

VELNOR_TEST_CLASS(TestWaveDevices);
#include "tst_wavedevices.moc"
