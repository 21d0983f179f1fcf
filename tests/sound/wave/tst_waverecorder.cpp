// The recorder: takes made from an input's buffers, the playable source of a take, and a recording
// of a 440 Hz tone written as Ogg Opus and decoded by opusdec at its pitch and level.
#include "tests/support/testmain.h"

#include "audiofiles.h"
#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/waverecorder.h"
#include "sound/wave/wavesource.h"
#include "sound/wave/wavesystemnull.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <thread>

using namespace wavetest;

// Tests of TWaveRecorder; the temporary directory holds the tone and the encoded and decoded takes
// of the Ogg Opus test, and is removed with the test object.
class TestWaveRecorder : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // If the directory cannot be made, QtTest runs none of the later slots.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A start and a stop with no buffers between them still yield a source, which opens but has
    // nothing to read.
    void takeWithoutSamples()
    {
        TWaveRecorder recorder;
        recorder.recordingStarted(44100);
        recorder.recordingStopped();
        QVERIFY(recorder.source());
        TTaskResult result;
        QVERIFY(recorder.source()->open(result));
        // The very first read fails and reports etEndOfData, the normal end, not an error code.
        QVERIFY(!recorder.source()->read(result));
        QCOMPARE(result.code, int(TTaskResult::etEndOfData));
    }

    // Stop without any start still leaves a source, but its rate was never set, so open refuses
    // it.
    void sourceBeforeAnyRecording()
    {
        TWaveRecorder recorder;
        recorder.recordingStopped();
        TTaskResult result;
        QVERIFY(!recorder.source()->open(result));
        QCOMPARE(result.message, QStringLiteral("Unable to open raw source, rate = 0."));
    }

    // Buffers appended during one take join in order into one mono take, readable through a source
    // at the start's rate.
    void takes()
    {
        TWaveRecorder recorder;
        recorder.recordingStarted(48000);
        recorder.bufferIn(TWaveMono{0.1f, 0.2f});
        recorder.bufferIn(TWaveMono{0.3f});
        recorder.recordingStopped();
        TRawSource *source = recorder.source();
        QVERIFY(source);
        // The recorder is the source's QObject parent, so the source is deleted with the recorder.
        QCOMPARE(source->parent(), &recorder);
        // Buffers of two samples and of one sample give 3 frames on one channel.
        QCOMPARE(source->totalFrames(), 3u);
        TTaskResult result;
        QVERIFY(source->open(result));
        QCOMPARE(source->sampleRate(), 48000u);
        QCOMPARE(source->channels(), 1u);
        QCOMPARE(readAll(source, result), (QVector<float>{0.1f, 0.2f, 0.3f}));
        // A second stop makes a new source over the same samples.
        QPointer<TRawSource> first = source;
        recorder.recordingStopped();
        // QPointer turns null once its object is destroyed, so this proves the old source was
        // deleted and not only replaced.
        QVERIFY(first.isNull());
        QCOMPARE(recorder.source()->samples(), (QVector<float>{0.1f, 0.2f, 0.3f}));
        // The next start forgets the take and keeps the room it took.
        recorder.recordingStarted(44100);
        QVERIFY(!recorder.source());
        QVERIFY(recorder.samples().isEmpty());
        QVERIFY(recorder.samples().capacity() >= 3);
        // clear also drops the source, without a new start.
        recorder.clear();
        QVERIFY(!recorder.source());
    }

    // With the recorder disabled, buffers are not kept, yet stop still makes a source, over no
    // samples.
    void disabled()
    {
        TWaveRecorder recorder;
        recorder.setEnabled(false);
        recorder.recordingStarted(44100);
        recorder.bufferIn(TWaveMono(100, 0.5f));
        recorder.recordingStopped();
        QVERIFY(recorder.samples().isEmpty());
        QVERIFY(recorder.source());
    }

    // The take's last buffers, still queued when recording stops, belong to it; buffers of a take
    // still queued when the next starts do not reach the new take.
    void stopAndRestartWhileBuffersAreQueued()
    {
        TWaveSystemNull system;
        system.setPaced(false);
        system.refreshInputs();
        auto *input = qobject_cast<TWaveInputNull *>(system.inputByName("File Input"));
        // With blocks of 441 frames the 20000 frames make 45 full blocks and 155 left over, so the
        // take is many queued buffers and not one.
        input->setBlockSizes({441});
        input->setSamples(QVector<float>(20000, 0.5f), 44100);
        std::atomic<bool> delivered{false};
        // DirectConnection runs the lambda on whatever thread emits, without the event loop, hence
        // the atomic flag.
        connect(input, &TWaveInputNull::samplesDelivered, input, [&] { delivered = true; }, Qt::DirectConnection);
        TWaveRecorder recorder;
        recorder.connectInput(input);
        // Connected after the recorder: sees each take's source just made.
        QList<int> takeSizes;
        // The size is read at each stop, before the next take replaces the recorder's source.
        connect(input, &TWaveInput::recordingStopped, this, [&] { takeSizes << recorder.source()->samples().size(); });
        // open and start return text that is empty on success.
        QVERIFY(input->open().isEmpty());
        QVERIFY(input->start().isEmpty());
        // Without processing events: every buffer of the take waits in the queue.
        for (int i = 0; i < 10000 && !delivered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The wait is bounded at 10000 sleeps of 1 ms.
        QVERIFY(delivered);
        input->stop();
        delivered = false;
        // The second take's value, -0.25, differs from the first's 0.5, so any buffer crossing
        // between takes shows in the comparisons below.
        input->setSamples(QVector<float>(3000, -0.25f), 44100);
        QVERIFY(input->start().isEmpty());
        for (int i = 0; i < 10000 && !delivered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(delivered);
        input->stop();

        // Only here are events processed, so both takes' queued buffers and stops are handled now,
        // in order.
        QTRY_COMPARE(takeSizes.size(), 2);
        // 20000 and 3000 show that no buffer of the first take was lost after its stop and none
        // reached the second.
        QCOMPARE(takeSizes, (QList<int>{20000, 3000}));
        QCOMPARE(recorder.samples(), QVector<float>(3000, -0.25f));
        QCOMPARE(recorder.source()->samples(), QVector<float>(3000, -0.25f));
        recorder.disconnectInput(input);
    }

    // A sine rather than a constant, so a block dropped, repeated or reordered at the start of the
    // first take changes the samples.
    void firstTakeIsWhole()
    {
        TWaveSystemNull system;
        system.setPaced(false);
        system.refreshInputs();
        auto *input = qobject_cast<TWaveInputNull *>(system.inputByName("File Input"));
        input->setBlockSizes({441});
        input->setSamples(sine(440, 0.5, 44100, 20000), 44100);
        std::atomic<bool> delivered{false};
        connect(input, &TWaveInputNull::samplesDelivered, input, [&] { delivered = true; }, Qt::DirectConnection);
        TWaveRecorder recorder;
        recorder.connectInput(input);
        QVERIFY(input->open().isEmpty() && input->start().isEmpty());
        for (int i = 0; i < 10000 && !delivered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        input->stop();
        // Straight after stop there is no source yet: it is made only when the queued stop is
        // processed, after the take's buffers.
        QVERIFY(!recorder.source());
        QTRY_VERIFY(recorder.source());
        // Equal to the whole generated sine, from its first block to its last.
        QCOMPARE(recorder.source()->samples(), sine(440, 0.5, 44100, 20000));
    }

    // A 440 Hz tone recorded from the input, written as Ogg Opus with the program's vendor and
    // encoder texts, decodes with opusdec to 440 Hz at the tone's level.
    void recordingToOggOpus()
    {
        // Any missing tool skips the test instead of failing it.
        WAVETEST_REQUIRE_TOOL("sox");
        WAVETEST_REQUIRE_TOOL("opusdec");
        WAVETEST_REQUIRE_TOOL("opusinfo");
        QString error;
        const QString tone = makeTone(m_dir, "wave 16", &error);
        QVERIFY2(!tone.isEmpty(), qPrintable(error));

        TWaveSystemNull system;
        system.setPaced(false);
        system.refreshInputs();
        auto *input = qobject_cast<TWaveInputNull *>(system.inputByName("File Input"));
        TTaskResult result;
        QVERIFY(input->loadWaveFile(tone, result));
        input->setBlockSizes({1024});
        TWaveRecorder recorder;
        recorder.connectInput(input);
        QVERIFY(input->open().isEmpty() && input->start().isEmpty());
        // Waits for one second of samples at 44100 Hz.
        QTRY_VERIFY(recorder.samples().size() >= 44100);
        input->stop();
        QTRY_VERIFY(recorder.source());
        // Exactly 44100 frames: 44100 is no multiple of the 1024-frame blocks, so a lost or
        // repeated block would change the count.
        QCOMPARE(recorder.source()->totalFrames(), 44100u);

        TRawSource *take = recorder.source();
        QVERIFY(take->open(result) && take->seekToStart(result));
        QFile opusFile(m_dir.filePath("take.opus"));
        QVERIFY2(take->encode(&opusFile, result), qPrintable(result.fullText()));
        // Closing flushes the file before the external tools read it.
        opusFile.close();

        QByteArray info;
        QVERIFY2(run("opusinfo", {opusFile.fileName()}, &error, &info), qPrintable(error));
        QVERIFY(info.contains("ENCODER=Velnor Software Opus Encoder"));
        // Opus runs at 48 kHz internally; the header keeps the recorded rate, which opusinfo
        // prints as the original rate.
        QVERIFY(info.contains("Original sample rate: 44100 Hz"));
        // opusinfo's whole output is shown when it warns about the stream.
        QVERIFY2(!info.contains("WARNING"), info.constData());

        const QString wav = m_dir.filePath("take.wav");
        QVERIFY2(run("opusdec", {"--quiet", "--float", opusFile.fileName(), wav}, &error), qPrintable(error));
        QFile decodedFile(wav);
        TWaveSource decoded(&decodedFile);
        QVERIFY(decoded.open(result));
        const QVector<float> samples = readAll(&decoded, result);
        // The frequency is measured at the decoded file's own rate, and only in the middle 80 %,
        // away from the codec's start and end.
        const double frequency = frequencyOf(middleOf(samples), decoded.sampleRate());
        QVERIFY2(qAbs(frequency - 440.0) <= 1.0, qPrintable(QString::number(frequency)));
        // RMS of the decoded middle over the recorded middle; equal levels give 0 dB, and the 1 dB
        // bound allows about 12 % amplitude difference either way, as 10^(1/20) ≈ 1.12.
        const double level = dB(rmsOf(middleOf(samples)) / rmsOf(middleOf(recorder.samples())));
        QVERIFY2(qAbs(level) <= 1.0, qPrintable(QString::number(level)));
    }
};

VELNOR_TEST_CLASS(TestWaveRecorder);
#include "tst_waverecorder.moc"
