// The Ogg Opus encoder: page and packet layout read back page by page, the header fields, the last
// granule position that trims the stream to the source's length, the bitrate table, failures; the
// streams checked by opusinfo and decoded by opusdec to the source's length, pitch and level.
#include "tests/support/testmain.h"

#include "wavetestutil.h"

#include "core/taskresult.h"
#include "sound/wave/opusencoder.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/wavesource.h"

#include <opus/opus.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest/QTest>

using namespace wavetest;

namespace opusencoder_test {

// Delivers frames of silence, then fails with a decoding error instead of ending.
class FailingSource : public TPcmSource
{
public:
    // m_frames is how many frames read delivers before every further read fails.
    explicit FailingSource(unsigned frames) : TPcmSource(nullptr, pfUnknown), m_frames(frames) {}
    ~FailingSource() override { retire(); }
    bool open(TTaskResult &result) override
    {
        m_sampleRate = 48000;
        m_channels = 1;
        resizeFrame(1);
        // The source claims twice the frames it delivers, so the consumer meets the error while it
        // still expects data. For 4000, it claims 8000 and fails at 4000.
        m_totalFrames = m_frames * 2;
        m_framesRead = 0;
        return finishOpen(result);
    }
    bool read(TTaskResult &result) override
    {
        // The frame is silenced on every call, including the failing one.
        zeroFrame();
        // Once m_frames frames are out, the answer is etGeneralError rather than etEndOfData, so
        // the consumer must treat it as a failure, not as the end.
        if (m_framesRead >= m_frames)
            return result.set("Corrupt data at frame 4000", TTaskResult::etGeneralError);
        frameDone();
        return true;
    }
    // Seeking succeeds without moving.
    bool seekToStart(TTaskResult &) override { return true; }

private:
    unsigned m_frames;
};

// One encoding run: whether run succeeded, its result, the bytes written, those bytes split into
// Ogg pages, and the pre-skip read back from OpusHead.
struct Encoded {
    bool ok = false;
    TTaskResult result;
    QByteArray bytes;
    QList<OggPage> pages;
    // The pre-skip stays 0 when there is no first page, or when its body is too short to hold the
    // field.
    int preSkip = 0;
};

// Opens the source, encodes it into memory and parses the output. If the source does not open, ok
// stays false, the bytes stay empty and the open error is dropped.
Encoded encode(TPcmSource &source)
{
    Encoded e;
    TTaskResult openResult;
    if (!source.open(openResult))
        return e;
    // The buffer is left closed: the encoder's run opens the output itself, and the encoder's
    // writes land in e.bytes.
    QBuffer output(&e.bytes);
    TOpusEncoder encoder(&output, &source);
    e.ok = encoder.run(e.result);
    e.pages = oggPages(e.bytes);
    // In OpusHead, the pre-skip is a 16-bit little-endian value at offset 10, so the body needs at
    // least 12 bytes.
    if (!e.pages.isEmpty() && e.pages.first().body.size() >= 12)
        e.preSkip = qFromLittleEndian<quint16>(e.pages.first().body.constData() + 10);
    return e;
}

// Counts packets from the third page on; pages 0 and 1 hold only the two header packets.
int audioPackets(const QList<OggPage> &pages)
{
    int n = 0;
    for (int i = 2; i < pages.size(); ++i)
        n += pages[i].packetSizes.size();
    return n;
}

} // namespace opusencoder_test
using namespace opusencoder_test;

class TestOpusEncoder : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Fixed answers for the two static tables. The codingRate rows show a rate going up to the
    // next of 8000, 12000, 16000, 24000 and 48000 Hz. For example, 22050 becomes 24000, while
    // 24001 already jumps to 48000.
    void settingsTables()
    {
        QCOMPARE(TOpusEncoder::defaultBitrate(44100, 1, 0), 64000);
        QCOMPARE(TOpusEncoder::defaultBitrate(48000, 1, 1), 96000);
        QCOMPARE(TOpusEncoder::defaultBitrate(16000, 1, 0), 33000);
        QCOMPARE(TOpusEncoder::defaultBitrate(8000, 1, 0), 25000);
        QCOMPARE(TOpusEncoder::codingRate(44100), 48000);
        QCOMPARE(TOpusEncoder::codingRate(24001), 48000);
        QCOMPARE(TOpusEncoder::codingRate(22050), 24000);
        QCOMPARE(TOpusEncoder::codingRate(16000), 16000);
        QCOMPARE(TOpusEncoder::codingRate(11025), 12000);
        QCOMPARE(TOpusEncoder::codingRate(8000), 8000);
    }

    void commentHeaderLength()
    {
        // The argument fills the vendor field, so the packet holds 8 magic bytes, a 4-byte length,
        // the 16 vendor bytes, a 4-byte comment count, a 4-byte comment length and one 36-byte
        // comment. That makes 72 bytes of content, padded with zeros to 764, which is (72 + 512 +
        // 255) / 255 * 255 - 1.
        const QByteArray packet = TOpusEncoder::commentHeader("0123456789abcdef");
        QCOMPARE(packet.size(), 764);
        // Byte 71 is the last byte of the comment. It must not be zero, so the padding begins
        // exactly at 72.
        QVERIFY(packet.at(71) != '\0');
        QCOMPARE(packet.mid(72), QByteArray(764 - 72, '\0'));
        QVERIFY(packet.contains("ENCODER=Velnor Software Opus Encoder"));
    }

    // 44100 mono frames at 44100 Hz: resampled to 48 kHz, one second of granules plus the pre-skip.
    void monoAt44100()
    {
        // One second of a 440 Hz tone at half scale. The 44100 Hz input forces the resampler into
        // the chain.
        TRawSource source(sine(440, 0.5, 44100, 44100), 44100, 1);
        const Encoded e = encode(source);
        QVERIFY2(e.ok, qPrintable(e.result.fullText()));
        QVERIFY(e.result.isOk());
        QVERIFY(e.pages.size() >= 3);
        const OggPage &head = e.pages[0];
        // Header type 2 is the Ogg beginning-of-stream flag. A page with 4 set, checked further
        // down, ends the stream.
        QCOMPARE(head.headerType, 2); // beginning of stream
        // With mapping family 0, OpusHead is 19 bytes: magic, version, channel count, pre-skip,
        // input rate, output gain and family.
        QCOMPARE(head.packetSizes, QList<int>{19});
        QCOMPARE(head.body.left(8), QByteArray("OpusHead"));
        QCOMPARE(int(head.body[8]), 1);
        QCOMPARE(int(head.body[9]), 1);
        // The input-rate field keeps the source's 44100, although the audio itself is coded at 48
        // kHz.
        QCOMPARE(qFromLittleEndian<quint32>(head.body.constData() + 12), 44100u);
        QCOMPARE(int(head.body[18]), 0);
        const OggPage &tags = e.pages[1];
        QCOMPARE(tags.packetSizes.size(), 1);
        QCOMPARE(tags.body.left(8), QByteArray("OpusTags"));
        // The vendor string is the linked libopus version. Its 32-bit little-endian length sits at
        // offset 8, and the string follows at 12.
        const QByteArray vendor(opus_get_version_string());
        QCOMPARE(qFromLittleEndian<quint32>(tags.body.constData() + 8), quint32(vendor.size()));
        QCOMPARE(tags.body.mid(12, vendor.size()), vendor);
        const int unpadded = 8 + 4 + vendor.size() + 4 + 4 + 36;
        // The comment packet ends in at least 512 zero bytes. Its length is rounded so that its
        // lacing is whole 255-byte segments ending in one of 254.
        QCOMPARE(tags.packetSizes.first(), (unpadded + 512 + 255) / 255 * 255 - 1);
        // The pre-skip holds the resampler's delay besides the encoder's look-ahead.
        QVERIFY(e.preSkip > 312);
        const OggPage &last = e.pages.last();
        QCOMPARE(last.headerType & 4, 4);
        // The final granule counts the source's 48000 frames at 48 kHz plus the pre-skip. A
        // decoder therefore trims the zero-filled tail and returns exactly one second.
        QCOMPARE(last.granule, qint64(48000 + e.preSkip));
        // Pages hold at most a second of audio.
        for (int i = 3; i < e.pages.size(); ++i)
            QVERIFY(e.pages[i].granule - e.pages[i - 1].granule <= 48000);
    }

    void stereoAt48000IsNotResampled()
    {
        // 4800 stereo frames at 48 kHz, a tenth of a second that needs no resampling.
        TRawSource source(sine(440, 0.5, 48000, 4800, 2), 48000, 2);
        const Encoded e = encode(source);
        QVERIFY(e.ok);
        QCOMPARE(int(e.pages[0].body[9]), 2);
        int lookahead = 0;
        int error = 0;
        // A separate libopus encoder with the same rate, channel count and application reports the
        // look-ahead. Without a resampler, the pre-skip must equal that alone.
        OpusEncoder *reference = opus_encoder_create(48000, 2, OPUS_APPLICATION_AUDIO, &error);
        opus_encoder_ctl(reference, OPUS_GET_LOOKAHEAD(&lookahead));
        opus_encoder_destroy(reference);
        QCOMPARE(e.preSkip, lookahead);
        QCOMPARE(e.pages.last().granule, qint64(4800 + lookahead));
    }

    void emptySource()
    {
        // An empty source still gives both header pages, plus one audio page with a single packet.
        // That page's granule is the pre-skip alone.
        TRawSource source(QVector<float>{}, 48000, 1);
        const Encoded e = encode(source);
        QVERIFY(e.ok);
        QCOMPARE(e.pages.size(), 3);
        QCOMPARE(audioPackets(e.pages), 1);
        QCOMPARE(e.pages[2].headerType & 4, 4);
        QCOMPARE(e.pages[2].granule, qint64(e.preSkip));
    }

    // At 48000 Hz the chain adds pre-skip frames after the source: when source and extension fill
    // the last frame exactly, that full frame carries the end; otherwise a zero-completed one does.
    void lastPacket_data()
    {
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("packets");
        QTest::newRow("exact fill") << 0 << 1;
        QTest::newRow("one frame more") << 1 << 2;
    }
    void lastPacket()
    {
        QFETCH(int, extra);
        QFETCH(int, packets);
        // The pre-skip of a plain 48 kHz mono stream is read from an empty run first, so each row
        // can size its source around it.
        TRawSource probe(QVector<float>{}, 48000, 1);
        const int preSkip = encode(probe).preSkip;
        // The source is sized so that it plus the pre-skip extension make exactly 960 frames, one
        // 20 ms frame here. With extra 1 they make 961, which spills one frame into a second,
        // zero-completed packet.
        const int frames = 960 - preSkip + extra;
        TRawSource source(sine(440, 0.3, 48000, frames), 48000, 1);
        const Encoded e = encode(source);
        QVERIFY(e.ok);
        QCOMPARE(audioPackets(e.pages), packets);
        // However many packets carry it, the last granule stays at the source length plus the
        // pre-skip.
        QCOMPARE(e.pages.last().granule, qint64(frames + preSkip));
    }

    void sixChannels()
    {
        // Two tenths of a second of six-channel audio at 48 kHz.
        TRawSource source(sine(440, 0.3, 48000, 9600, 6), 48000, 6);
        const Encoded e = encode(source);
        QVERIFY(e.ok);
        // Family 1: stream count, coupled count and a mapping byte per channel follow.
        QCOMPARE(e.pages[0].packetSizes, QList<int>{21 + 6});
        QCOMPARE(int(e.pages[0].body[18]), 1);
        // The opusinfo check runs only where the tool is installed; the header checks above always
        // run.
        if (haveTool("opusinfo")) {
            QVERIFY(writeBytes(path("six.opus"), e.bytes));
            QByteArray info;
            QString error;
            QVERIFY2(run("opusinfo", {path("six.opus")}, &error, &info), qPrintable(error));
            QVERIFY(info.contains("Channels: 6"));
        }
    }

    void failingSourceFailsTheRun()
    {
        // The source claims 8000 frames but fails after delivering 4000, so the run stops midway
        // with the source's error.
        FailingSource source(4000);
        QByteArray bytes;
        QBuffer output(&bytes);
        TTaskResult result;
        QVERIFY(source.open(result));
        TOpusEncoder encoder(&output, &source);
        // The spy is attached before run, so it records every progress value, including the last
        // one sent after the failure.
        QSignalSpy progress(&encoder, &TOpusEncoder::progress);
        QVERIFY(!encoder.run(result));
        // The encoder counts as finished even though its run failed.
        QVERIFY(encoder.isFinished());
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(result.message, QStringLiteral("Corrupt data at frame 4000"));
        // Progress still ends at 100 on failure.
        QCOMPARE(progress.last().at(0).toInt(), 100);
    }

    // A rate no audio device uses is refused before any work: at 1 GHz the resampler alone would run
    // for minutes. Nothing is written.
    void absurdRateRefused_data()
    {
        QTest::addColumn<unsigned>("rate");
        // 1 GHz, and the first rates just above 384000 and just below 8000 Hz.
        QTest::newRow("1 GHz") << 1000000000u;
        QTest::newRow("384001") << 384001u;
        QTest::newRow("7999") << 7999u;
    }
    void absurdRateRefused()
    {
        QFETCH(unsigned, rate);
        TRawSource source(QVector<float>(64, 0.1f), rate, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        QByteArray bytes;
        QBuffer output(&bytes);
        TOpusEncoder encoder(&output, &source);
        // The rate check fails the run before the output buffer is touched, which the empty bytes
        // confirm.
        QVERIFY(!encoder.run(result));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(result.message, QStringLiteral("Encoder: unsupported sample rate %1 Hz").arg(rate));
        QVERIFY(bytes.isEmpty());
    }

    // A resampler speexdsp cannot make stops the run with the reason: the run does not go on with
    // nothing to deliver its samples. Every rate the encoder takes has one.
    void resamplerProblems()
    {
        // A zero channel count or a zero input rate yields a message with this prefix. An empty
        // QString means the resampler can be made.
        QVERIFY(TOpusEncoder::resamplerProblem(1, 0, 48000).startsWith(QStringLiteral("Encoder: resampler error: ")));
        QVERIFY(TOpusEncoder::resamplerProblem(0, 44100, 48000).startsWith(QStringLiteral("Encoder: resampler error: ")));
        // Each accepted input rate, paired with the coding rate the encoder would choose for it,
        // must give an empty answer for 1, 2 and 8 channels.
        for (unsigned rate : {8000u, 11025u, 22050u, 44100u, 96000u, 192000u, 384000u})
            for (int channels : {1, 2, 8})
                QCOMPARE(TOpusEncoder::resamplerProblem(channels, rate, unsigned(TOpusEncoder::codingRate(rate))), QString());
    }

    void unopenableOutput()
    {
        TRawSource source(sine(440, 0.3, 48000, 960), 48000, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        // The folder does not exist, so opening the file for writing fails inside run.
        QFile output(path("no/such/folder/out.opus"));
        TOpusEncoder encoder(&output, &source);
        QSignalSpy progress(&encoder, &TOpusEncoder::progress);
        QVERIFY(!encoder.run(result));
        QCOMPARE(result.message, QStringLiteral("Encoder: could not open output file"));
        // The failed open still sends exactly one progress value, 100.
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toInt(), 100);
    }

    void encodeRelaysProgress()
    {
        TRawSource source(sine(440, 0.3, 44100, 44100), 44100, 1);
        TTaskResult result;
        QVERIFY(source.open(result));
        QByteArray bytes;
        QBuffer output(&bytes);
        // The spy listens on the source, not the encoder: encode forwards the encoder's progress
        // through encodingProgress.
        QSignalSpy progress(&source, &TMediaSource::encodingProgress);
        QVERIFY(source.encode(&output, result));
        QVERIFY(progress.count() >= 3);
        QCOMPARE(progress.last().at(0).toInt(), 100);
        // On success, encode leaves the output device open; compressed data leaves it closed.
        QVERIFY(output.isOpen());
    }

    // opusinfo accepts the streams and opusdec decodes them to the source's exact length at 48 kHz,
    // with its pitch and level.
    void checkedByOpusTools_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frames");
        QTest::newRow("44100 mono") << 44100 << 1 << 44100;
        QTest::newRow("48000 stereo") << 48000 << 2 << 36000;
        // Row 22051 and row 7999 are not whole seconds, so the length check below has to round up.
        QTest::newRow("22050 mono") << 22050 << 1 << 22051;
        QTest::newRow("16000 mono") << 16000 << 1 << 16000;
        QTest::newRow("8000 mono") << 8000 << 1 << 7999;
    }
    void checkedByOpusTools()
    {
        WAVETEST_REQUIRE_TOOL("opusinfo");
        WAVETEST_REQUIRE_TOOL("opusdec");
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, frames);
        TRawSource source(sine(440, 0.5, unsigned(rate), frames, channels), unsigned(rate), unsigned(channels));
        const Encoded e = encode(source);
        QVERIFY(e.ok);
        const QString opusFile = path(QStringLiteral("check%1.opus").arg(rate));
        QVERIFY(writeBytes(opusFile, e.bytes));
        QByteArray info;
        QString error;
        QVERIFY2(run("opusinfo", {opusFile}, &error, &info), qPrintable(error));
        // Any warning or error line from opusinfo fails the row and prints opusinfo's output.
        QVERIFY2(!info.contains("WARNING") && !info.contains("ERROR"), info.constData());
        QVERIFY(info.contains("Encoded with " + QByteArray(opus_get_version_string())));
        QVERIFY(info.contains("ENCODER=Velnor Software Opus Encoder"));
        // opusinfo reads the original rate back from OpusHead, so each row must show its own
        // source rate.
        QVERIFY(info.contains("Original sample rate: " + QByteArray::number(rate) + " Hz"));

        const QString wav = path(QStringLiteral("check%1.wav").arg(rate));
        // The stream is decoded to 32-bit float WAVE at 48 kHz, which the source then reads like
        // any other file.
        QVERIFY2(run("opusdec", {"--quiet", "--float", "--rate", "48000", opusFile, wav}, &error), qPrintable(error));
        QFile file(wav);
        TWaveSource decoded(&file);
        TTaskResult result;
        QVERIFY2(decoded.open(result), qPrintable(result.fullText()));
        // The expected length is ceil(frames * 48000 / rate), with the product taken in 64 bits.
        // For 22051 frames at 22050 Hz that is 48002.18, rounded up to 48003; for 7999 frames at
        // 8000 Hz it is exactly 47994.
        QCOMPARE(decoded.totalFrames(), unsigned((qint64(frames) * 48000 + rate - 1) / rate));
        const QVector<float> samples = channelOf(readAll(&decoded, result), int(decoded.channels()), 0);
        const double frequency = frequencyOf(middleOf(samples), 48000);
        QVERIFY2(qAbs(frequency - 440.0) < 1.0, qPrintable(QString::number(frequency)));
        // The reference is the RMS of a sine with amplitude 0.5, which is 0.5 / √2, about 0.354.
        // The measured level must lie within 1 dB of it.
        const double level = dB(rmsOf(middleOf(samples)) / (0.5 / std::sqrt(2.0)));
        QVERIFY2(qAbs(level) < 1.0, qPrintable(QString::number(level)));
    }
};

VELNOR_TEST_CLASS(TestOpusEncoder);
#include "tst_opusencoder.moc"
