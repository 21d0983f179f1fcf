/*
 * Turns the frames of an opened PCM source into an Ogg Opus stream through a pull chain: encode's
 * loop asks the Resampler (only when the input rate is not the coding rate) or the EndExtender for
 * 20 ms blocks. The EndExtender pulls from SourceReader, which calls the source one frame at a
 * time. Each block goes to a libopus multistream encoder, and libogg lays the packets into pages
 * after two header pages. The pre-skip, taken from the resampler's latency plus the encoder's
 * lookahead, sets both the header field and the extension length, so the extender must exist
 * before the first read. Failures throw a TTaskResult that run catches.
 */
#include "sound/wave/opusencoder.h"

#include "sound/wave/pcmsource.h"

#include <ogg/ogg.h>
#include <opus/opus.h>
#include <opus/opus_multistream.h>
#include <speex/speex_resampler.h>

#include <QIODevice>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int maxPacketPerStream = 3832;
const int lpcOrder = 32;

// Every failure in encode unwinds to run's catch, so the unique_ptr deleters and OggStream's
// destructor free what was made on the way.
[[noreturn]] void fail(const QString &message, const QString &details = QString())
{
    throw TTaskResult(message, TTaskResult::etGeneralError, details);
}

QString opusError(int code)
{
    return QString::fromUtf8(opus_strerror(code));
}

// Stage 1: frames of the source, until its data end. A read that fails for another reason than the
// end of the data fails the conversion: a stream cut short must not pass for the whole sound.
class SourceReader
{
public:
    explicit SourceReader(TPcmSource *source) : m_source(source), m_channels(source->channels()) {}
    // Frames are copied interleaved: frame i starts at out + i*channels. For stereo, frame 3 lands
    // at offset 6. The return value is below frames only when the source reports the end of its
    // data.
    int read(float *out, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            TTaskResult result;
            if (!m_source->read(result)) {
                if (result.code != TTaskResult::etEndOfData)
                    throw result;
                return i;
            }
            std::copy(m_source->frame(), m_source->frame() + m_channels, out + size_t(i) * m_channels);
        }
        return frames;
    }

private:
    TPcmSource *m_source;
    unsigned m_channels;
};

// Linear prediction of order 32 (autocorrelation and Levinson-Durbin recursion), the coefficients
// damped by 0.99 per step, then the continuation of the signal from its last 32 samples.
void predictContinuation(const std::vector<float> &x, float *out, int count, int stride)
{
    // n must be at least lpcOrder for the history below; EndExtender only calls this with more
    // than 64 samples.
    const int n = int(x.size());
    double aut[lpcOrder + 1];
    for (int k = 0; k <= lpcOrder; ++k) {
        double d = 0.0;
        for (int i = k; i < n; ++i)
            d += double(x[size_t(i)]) * x[size_t(i - k)];
        aut[k] = d;
    }
    double lpc[lpcOrder] = {};
    // The tiny excess over aut[0] keeps the first reflection coefficient below magnitude 1, since
    // |aut[1]| never exceeds aut[0].
    double error = aut[0] * (1.0 + 1e-10);
    // The recursion stops once the residual falls below a billionth of the signal energy. The
    // absolute 1e-10 term makes all-zero input stop at once: aut[0] is 0, the error 0 is below
    // 1e-10, every coefficient is zero and the continuation is silence.
    const double floor = 1e-9 * aut[0] + 1e-10;
    for (int i = 0; i < lpcOrder; ++i) {
        if (error < floor) {
            std::fill(lpc + i, lpc + lpcOrder, 0.0);
            break;
        }
        // q is the reflection coefficient that raises the predictor to order i+1.
        double q = -aut[i + 1];
        for (int j = 0; j < i; ++j)
            q -= lpc[j] * aut[i - j];
        q /= error;
        lpc[i] = q;
        int j = 0;
        // Updates pairs j and i-1-j in place. For odd i the middle element has no partner and is
        // updated alone below. For i=3, the pair (0,2) is updated here and lpc[1] on the next
        // step.
        for (; j < i / 2; ++j) {
            const double a = lpc[j];
            lpc[j] += q * lpc[i - 1 - j];
            lpc[i - 1 - j] += q * a;
        }
        if (i & 1)
            lpc[j] += lpc[j] * q;
        error *= 1.0 - q * q;
    }
    // Coefficient k is scaled by 0.99^(k+1), so lpc[0] by 0.99 and lpc[1] by 0.9801. This pulls
    // the predictor's poles inward, and the continuation tends to fade rather than grow.
    double damp = 0.99;
    for (double &c : lpc) {
        c *= damp;
        damp *= 0.99;
    }
    // history[0] is the oldest of the last 32 samples.
    std::vector<double> history(x.end() - lpcOrder, x.end());
    // Each predicted sample is pushed onto history, so it feeds the next prediction. Writing every
    // stride floats places channel c's samples interleaved in the extension buffer.
    for (int i = 0; i < count; ++i) {
        double y = 0.0;
        for (int j = 0; j < lpcOrder; ++j)
            y -= history[size_t(history.size() - 1 - size_t(j))] * lpc[j];
        history.push_back(y);
        out[size_t(i) * stride] = float(y);
    }
}

// Stage 2, at the input rate: the source's frames, then extensionFrames frames predicted from the
// last block (silence when the last block was too short to predict from).
class EndExtender
{
public:
    EndExtender(SourceReader &reader, int channels, int extensionFrames)
        : m_reader(reader), m_channels(channels), m_extensionFrames(extensionFrames)
    {
    }
    qint64 sourceFrames() const { return m_sourceFrames; }
    // Returns source frames, then extension frames in the same call, then 0 once both are used up.
    // With frames=960 and a reader that yields 400, the call returns 400 source frames followed by
    // up to 560 extension frames.
    int read(float *out, int frames)
    {
        int got = 0;
        if (!m_extending) {
            got = m_reader.read(out, frames);
            m_sourceFrames += got;
            if (got < frames) {
                m_extending = true;
                m_extension.assign(size_t(m_extensionFrames) * m_channels, 0.0f);
                // Only the block that came up short is predicted from. More than 64 frames
                // guarantees the 32 samples of history. A source that ends with fewer frames in
                // this call, including exactly on a block boundary with 0 frames, gets a silent
                // extension.
                if (got > 64) {
                    std::vector<float> channel(static_cast<size_t>(got));
                    for (int c = 0; c < m_channels; ++c) {
                        for (int i = 0; i < got; ++i)
                            channel[size_t(i)] = out[size_t(i) * m_channels + c];
                        predictContinuation(channel, m_extension.data() + c, m_extensionFrames, m_channels);
                    }
                }
            }
        }
        if (m_extending) {
            // n is clamped to what is left of the extension, so later calls return fewer frames
            // and finally 0.
            const int n = std::min(frames - got, m_extensionFrames - m_extensionPos);
            std::copy(m_extension.begin() + ptrdiff_t(m_extensionPos) * m_channels,
                      m_extension.begin() + ptrdiff_t(m_extensionPos + n) * m_channels, out + size_t(got) * m_channels);
            m_extensionPos += n;
            got += n;
        }
        return got;
    }

private:
    SourceReader &m_reader;
    const int m_channels;
    const int m_extensionFrames;
    // Counts only real source frames; encode turns it into the last granule position.
    qint64 m_sourceFrames = 0;
    bool m_extending = false;
    std::vector<float> m_extension;
    int m_extensionPos = 0;
};

struct ResamplerDeleter {
    void operator()(SpeexResamplerState *state) const { speex_resampler_destroy(state); }
};

// Stage 3: from the input rate to the coding rate.
class Resampler
{
public:
    static constexpr int bufferFrames = 11520;
    static constexpr int refillFrames = 1024;

    Resampler(int channels, unsigned from, unsigned to) : m_channels(channels)
    {
        int error = 0;
        m_state.reset(speex_resampler_init(spx_uint32_t(channels), from, to, 5, &error));
        // Reported as the run's failure rather than printed and passed over: the stages above would
        // read through a resampler that is not there.
        if (!m_state)
            fail(errorText(error));
        m_buffer.assign(size_t(bufferFrames) * channels, 0.0f);
    }
    static QString errorText(int error)
    {
        return QObject::tr("Encoder: resampler error: %1").arg(QString::fromUtf8(speex_resampler_strerror(error)));
    }
    // Samples of delay in the output; known before the first read.
    int outputLatency() const { return speex_resampler_get_output_latency(m_state.get()); }
    void setInput(EndExtender *below) { m_below = below; }
    // Each pass appends up to refillFrames frames from below to m_buffer. speexdsp then consumes
    // what it can, and the unconsumed rest moves to the front for the next pass.
    int read(float *out, int frames)
    {
        int produced = 0;
        while (produced < frames) {
            int fetched = 0;
            // Once below returns a short read it is never asked again, because the extender would
            // only return 0 from then on.
            if (!m_belowDone && m_held < bufferFrames) {
                const int want = std::min(refillFrames, bufferFrames - m_held);
                fetched = m_below->read(m_buffer.data() + size_t(m_held) * m_channels, want);
                if (fetched < want)
                    m_belowDone = true;
                m_held += fetched;
            }
            spx_uint32_t inLength = spx_uint32_t(m_held);
            spx_uint32_t outLength = spx_uint32_t(frames - produced);
            speex_resampler_process_interleaved_float(m_state.get(), m_buffer.data(), &inLength,
                                                      out + size_t(produced) * m_channels, &outLength);
            std::copy(m_buffer.begin() + ptrdiff_t(inLength) * m_channels,
                      m_buffer.begin() + ptrdiff_t(m_held) * m_channels, m_buffer.begin());
            m_held -= int(inLength);
            produced += int(outLength);
            // Stops when nothing came from below and speexdsp neither consumed nor produced
            // anything. The rest of out is zeroed, and the short count tells encode the chain has
            // ended. The extension frames fed earlier are what carry the last real samples through
            // the resampler's delay.
            if (fetched == 0 && m_belowDone && inLength == 0 && outLength == 0) {
                std::fill(out + size_t(produced) * m_channels, out + size_t(frames) * m_channels, 0.0f);
                break;
            }
        }
        return produced;
    }

private:
    EndExtender *m_below = nullptr;
    const int m_channels;
    std::unique_ptr<SpeexResamplerState, ResamplerDeleter> m_state;
    std::vector<float> m_buffer;
    int m_held = 0;
    bool m_belowDone = false;
};

struct EncoderDeleter {
    void operator()(OpusMSEncoder *encoder) const { opus_multistream_encoder_destroy(encoder); }
};

// Owns the Ogg stream state from a successful init to the end of the run.
class OggStream
{
public:
    // A failed init throws from the constructor, so the destructor never clears a state that was
    // not set up.
    explicit OggStream(int serial)
    {
        if (ogg_stream_init(&m_state, serial) != 0)
            fail(QObject::tr("Encoder: stream init failed"));
    }
    ~OggStream() { ogg_stream_clear(&m_state); }
    ogg_stream_state *operator->() { return &m_state; }
    ogg_stream_state *get() { return &m_state; }

private:
    ogg_stream_state m_state;
};

// Header and body must each be written whole; a short write throws with the device's error text.
void writePage(QIODevice *output, const ogg_page &page, const QString &message)
{
    if (output->write(reinterpret_cast<const char *>(page.header), page.header_len) != page.header_len
        || output->write(reinterpret_cast<const char *>(page.body), page.body_len) != page.body_len)
        fail(message, output->errorString());
}

} // namespace

TOpusEncoder::TOpusEncoder(QIODevice *output, TPcmSource *source) : m_output(output), m_source(source) {}

TOpusEncoder::~TOpusEncoder() = default;

QString TOpusEncoder::encoderName()
{
    return QStringLiteral("Velnor Software Opus Encoder");
}

// Picks the lowest Opus rate at or above the input rate, capped at 48000. For example, 44100 gives
// 48000, 22050 gives 24000, 11025 gives 12000, and anything at or below 8000 gives 8000.
int TOpusEncoder::codingRate(unsigned inputRate)
{
    if (inputRate > 24000)
        return 48000;
    if (inputRate > 16000)
        return 24000;
    if (inputRate > 12000)
        return 16000;
    if (inputRate > 8000)
        return 12000;
    return 8000;
}

// Shifting right by 6 divides by 64. At 44100 Hz or more, r=49 is clamped to 48, and 48+16 gives
// 64. One stream with one coupled stream then gets (64000+32000)*64/64 = 96000. At 16000 Hz with
// one uncoupled stream, r=17, and 64000*33>>6 gives 33000.
int TOpusEncoder::defaultBitrate(unsigned inputRate, int streams, int coupledStreams)
{
    const qint64 r = inputRate >= 44100 ? 49 : qint64(inputRate + 1000) / 1000;
    const qint64 product = (64000LL * streams + 32000LL * coupledStreams) * (std::min<qint64>(48, std::max<qint64>(8, r)) + 16);
    return int(product >> 6);
}

QString TOpusEncoder::resamplerProblem(int channels, unsigned inputRate, unsigned codingRate)
{
    int error = 0;
    // A probe resampler is made and destroyed at once. Negative channel counts are passed as 0 so
    // speexdsp reports its own error.
    SpeexResamplerState *state = speex_resampler_init(spx_uint32_t(qMax(channels, 0)), inputRate, codingRate, 5, &error);
    if (!state)
        return Resampler::errorText(error);
    speex_resampler_destroy(state);
    return QString();
}

// The layout follows RFC 7845: the magic, a little-endian vendor length and the vendor, a comment
// count of 1, then a length and the comment.
QByteArray TOpusEncoder::commentHeader(const QByteArray &vendor)
{
    const QByteArray comment = "ENCODER=" + encoderName().toUtf8();
    QByteArray packet("OpusTags");
    char number[4];
    qToLittleEndian<quint32>(quint32(vendor.size()), number);
    packet.append(number, 4).append(vendor);
    qToLittleEndian<quint32>(1, number);
    packet.append(number, 4);
    qToLittleEndian<quint32>(quint32(comment.size()), number);
    packet.append(number, 4).append(comment);
    // Room for tags added later without rewriting the stream.
    const int padded = (packet.size() + 512 + 255) / 255 * 255 - 1;
    packet.append(QByteArray(padded - packet.size(), '\0'));
    return packet;
}

bool TOpusEncoder::run(TTaskResult &result)
{
    m_finished = false;
    bool ok = true;
    try {
        encode();
        result.clear();
    } catch (const TTaskResult &failure) {
        // A thrown result carrying etNoError is reported as etGeneralError, so a failure can never
        // read as success.
        result.set(failure.message, failure.code == TTaskResult::etNoError ? int(TTaskResult::etGeneralError) : failure.code,
                   failure.details);
        ok = false;
    } catch (const std::bad_alloc &) {
        result.set(QObject::tr("Encoder: couldn't allocate sample buffer"), TTaskResult::etGeneralError);
        ok = false;
    }
    m_finished = true;
    emit progress(100);
    return ok;
}

void TOpusEncoder::encode()
{
    TPcmSource *source = m_source;
    // The source's read progress is relayed straight through as this encoder's progress.
    // Disconnect removes the link on every exit from encode, a throw included.
    const QMetaObject::Connection relay = connect(source, &TPcmSource::readProgress, this, &TOpusEncoder::progress,
                                                  Qt::DirectConnection);
    struct Disconnect {
        QMetaObject::Connection c;
        ~Disconnect() { QObject::disconnect(c); }
    } disconnectLater{relay};

    const QByteArray tags = commentHeader(QByteArray(opus_get_version_string()));

    const unsigned inputRate = source->sampleRate();
    const int channels = int(source->channels());
    // The upper bound of 255 follows from OpusHead's one-byte channel count.
    if (inputRate == 0 || channels < 1 || channels > 255)
        fail(QObject::tr("Encoder: cannot create encoder"), QObject::tr("%1 channels at %2 Hz").arg(channels).arg(inputRate));
    // Sources refuse such rates when they open; one that reaches the encoder anyway would keep the
    // resampler busy for minutes.
    if (!TPcmSource::isSupportedRate(inputRate))
        fail(QObject::tr("Encoder: unsupported sample rate %1 Hz").arg(inputRate));
    const int coding = codingRate(inputRate);
    // 960 samples is 20 ms at 48000 Hz; at a coding rate of 16000 it is 320. granulePerFrame stays
    // 960 because Ogg Opus granule positions always count at 48 kHz.
    const int frameSize = 960 * coding / 48000;
    const int granulePerFrame = 960;

    SourceReader reader(source);
    // The extension's length depends on the pre-skip, known only once the encoder exists; it is set
    // before the first read.
    std::unique_ptr<EndExtender> extender;
    std::unique_ptr<Resampler> resampler;
    int skip = 0;

    // The RFC 7845 mapping families: 0 for mono or stereo, 1 for up to 8 channels, 255 beyond. The
    // create call fills in streams, coupled and mapping.
    const int family = channels <= 2 ? 0 : channels <= 8 ? 1 : 255;
    int streams = 0, coupled = 0;
    std::vector<unsigned char> mapping(size_t(channels), 0);
    int error = OPUS_OK;
    std::unique_ptr<OpusMSEncoder, EncoderDeleter> encoder(opus_multistream_surround_encoder_create(
        coding, channels, family, &streams, &coupled, mapping.data(), OPUS_APPLICATION_AUDIO, &error));
    if (!encoder || error != OPUS_OK)
        fail(QObject::tr("Encoder: cannot create encoder"), opusError(error));
    std::vector<unsigned char> packet(size_t(maxPacketPerStream) * size_t(streams));

    const qint64 product = (64000LL * streams + 32000LL * coupled)
                           * (std::min<qint64>(48, std::max<qint64>(8, inputRate >= 44100 ? 49 : (inputRate + 1000) / 1000)) + 16);
    int bitrate = int(product >> 6);
    if (product < 32000 || bitrate > channels * 1024000)
        fail(QObject::tr("Encoder: invalid bitrate %1").arg(bitrate));
    // The bitrate is capped at 256 kb/s per channel; the stereo example's 96000 stays under its
    // cap of 512000.
    bitrate = std::min(bitrate, channels * 256000);

    auto ctl = [&](int code, const char *message) {
        if (code != OPUS_OK)
            fail(QObject::tr(message), opusError(code));
    };
    ctl(opus_multistream_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(bitrate)), "Encoder: OPUS_SET_BITRATE failed");
    ctl(opus_multistream_encoder_ctl(encoder.get(), OPUS_SET_VBR(1)), "Encoder: OPUS_SET_VBR failed");
    ctl(opus_multistream_encoder_ctl(encoder.get(), OPUS_SET_VBR_CONSTRAINT(0)), "Encoder: OPUS_SET_VBR_CONSTRAINT failed");
    ctl(opus_multistream_encoder_ctl(encoder.get(), OPUS_SET_COMPLEXITY(10)), "Encoder: OPUS_SET_COMPLEXITY failed");
    ctl(opus_multistream_encoder_ctl(encoder.get(), OPUS_SET_PACKET_LOSS_PERC(0)), "Encoder: OPUS_SET_PACKET_LOSS_PERC failed");
    opus_int32 lookahead = 0;
    ctl(opus_multistream_encoder_ctl(encoder.get(), OPUS_GET_LOOKAHEAD(&lookahead)), "Encoder: OPUS_GET_LOOKAHEAD failed");

    // The resampler's delay adds to the encoder's; the end extension's length follows from both.
    if (int(inputRate) != coding)
        resampler.reset(new Resampler(channels, inputRate, unsigned(coding)));
    // skip counts samples at the coding rate. A skip of 104 at 16000 gives a preSkip of 312 at 48
    // kHz. A preSkip of 312 with 44100 Hz input gives 312*44100/48000 = 286 extension frames,
    // truncated.
    skip = (resampler ? resampler->outputLatency() : 0) + lookahead;
    const int preSkip = int(qint64(skip) * 48000 / coding);
    const int extensionFrames = int(qint64(preSkip) * inputRate / 48000);
    extender.reset(new EndExtender(reader, channels, extensionFrames));
    if (resampler)
        resampler->setInput(extender.get());
    auto readChain = [&](float *out, int frames) {
        return resampler ? resampler->read(out, frames) : extender->read(out, frames);
    };

    // An output that is already open is used as it stands and left open afterwards.
    if (!m_output->isOpen() && !m_output->open(QIODevice::WriteOnly))
        fail(QObject::tr("Encoder: could not open output file"), m_output->errorString());

    // Masking the top bit keeps the random serial a non-negative int.
    OggStream stream(int(QRandomGenerator::global()->generate() & 0x7FFFFFFF));
    ogg_page page;

    // Identification header, then comment header, each on pages of its own.
    QByteArray head("OpusHead");
    // Version 1 and the channel count come first, then the 16-bit pre-skip, the source's rate, an
    // output gain of 0 and the family. The stream count, coupled count and mapping table follow
    // only for a nonzero family.
    head.append(char(1)).append(char(channels));
    char number[4];
    qToLittleEndian<quint16>(quint16(preSkip), number);
    head.append(number, 2);
    qToLittleEndian<quint32>(inputRate, number);
    head.append(number, 4);
    qToLittleEndian<qint16>(0, number);
    head.append(number, 2);
    head.append(char(family));
    if (family != 0) {
        head.append(char(streams)).append(char(coupled));
        head.append(reinterpret_cast<const char *>(mapping.data()), channels);
    }
    // Flushing after each packet puts every header on a page of its own. b_o_s marks only packet
    // 0, and audio packets are numbered from 2.
    auto submitHeader = [&](QByteArray &bytes, int number) {
        ogg_packet op;
        op.packet = reinterpret_cast<unsigned char *>(bytes.data());
        op.bytes = bytes.size();
        op.b_o_s = number == 0;
        op.e_o_s = 0;
        op.granulepos = 0;
        op.packetno = number;
        ogg_stream_packetin(stream.get(), &op);
        while (ogg_stream_flush(stream.get(), &page))
            writePage(m_output, page, QObject::tr("Encoder: failed writing header to output stream"));
    };
    submitHeader(head, 0);
    QByteArray tagsPacket = tags;
    submitHeader(tagsPacket, 1);

    std::vector<float> input(size_t(frameSize) * size_t(channels), 0.0f);

    // nb = -1 means no block is in hand yet. After the first pass, each block comes from the
    // previous pass's read-ahead.
    int nb = -1;
    qint64 id = -1;
    bool eos = false;
    bool streamEnd = false;
    qint64 granule = 0, lastGranule = 0;
    int lastSegments = 0;
    for (;;) {
        if (nb < 0) {
            nb = readChain(input.data(), frameSize);
            streamEnd = nb < frameSize;
        }
        streamEnd = streamEnd || eos;
        // A short final block is padded with zeros up to a full 20 ms frame before encoding.
        if (nb < frameSize)
            std::fill(input.begin() + ptrdiff_t(nb) * channels, input.end(), 0.0f);

        const int bytes = opus_multistream_encode_float(encoder.get(), input.data(), frameSize, packet.data(),
                                                        opus_int32(packet.size()));
        if (bytes < 0)
            fail(QObject::tr("Encoder: encoding failed"), opusError(bytes));
        granule += granulePerFrame;
        // Lacing segments this packet adds to a page; for example, a 300-byte packet counts as 2.
        const int segments = (bytes + 255) / 255;

        // Out with the pages in hand before a packet that would overfill them or hold audio too long.
        while (((segments <= 255 && lastSegments + segments > 255) || granule - lastGranule > 48000)
               && ogg_stream_flush_fill(stream.get(), &page, 65025)) {
            // Pages that finish no packet carry no usable granule position, so lastGranule only
            // follows pages that end a packet.
            if (ogg_page_packets(&page) != 0)
                lastGranule = ogg_page_granulepos(&page);
            lastSegments -= page.header[26];
            writePage(m_output, page, QObject::tr("Encoder: failed writing data to output stream"));
        }

        // Read ahead: a read that gives nothing means this packet is the last.
        if (!streamEnd) {
            // If the read-ahead comes up short but not empty, eos makes the next pass encode that
            // padded block as the last one. If it yields nothing, this packet becomes the last.
            nb = readChain(input.data(), frameSize);
            eos = nb < frameSize;
            if (nb == 0)
                streamEnd = true;
        } else {
            nb = -1;
        }

        ++id;
        ogg_packet op;
        op.packet = packet.data();
        op.bytes = bytes;
        op.b_o_s = 0;
        op.e_o_s = streamEnd ? 1 : 0;
        // The last granule position trims the decoded stream to the source's length.
        op.granulepos = streamEnd ? (extender->sourceFrames() * 48000 + inputRate - 1) / inputRate + preSkip : granule;
        op.packetno = id + 2;
        ogg_stream_packetin(stream.get(), &op);
        lastSegments += segments;

        for (;;) {
            // Pages are forced out at the stream's end, when the next packet would stretch the
            // pages past one second, or when 255 segments are held. Otherwise libogg emits a page
            // only when it judges one full.
            const bool flush = streamEnd || granule + granulePerFrame - lastGranule > 48000 || lastSegments >= 255;
            if (!(flush ? ogg_stream_flush_fill(stream.get(), &page, 65025)
                        : ogg_stream_pageout_fill(stream.get(), &page, 65025)))
                break;
            if (ogg_page_packets(&page) != 0)
                lastGranule = ogg_page_granulepos(&page);
            lastSegments -= page.header[26];
            writePage(m_output, page, QObject::tr("Encoder: failed writing data to output stream"));
        }
        if (streamEnd)
            break;
    }
}
