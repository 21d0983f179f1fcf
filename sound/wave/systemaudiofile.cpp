#include "sound/wave/systemaudiofile.h"

#include <QIODevice>

#include <sndfile.h>
#include <speex/speex_resampler.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Quality of the rate conversion for playback (0-10); 5 keeps aliasing below audibility at a cost
// well within real time.
const int resamplerQuality = 5;
const int fileBlockFrames = 4096;

// ---------------------------------------------------------------------------------------------------
// libsndfile

sf_count_t sndLength(void *user);
sf_count_t sndSeek(sf_count_t offset, int whence, void *user);
sf_count_t sndRead(void *ptr, sf_count_t count, void *user);
sf_count_t sndTell(void *user);

class TSndFile : public TSystemAudioFile
{
public:
    TSndFile(QIODevice *device) : m_device(device), m_base(device->pos()) {}
    ~TSndFile() override
    {
        if (m_file)
            sf_close(m_file);
    }

    int open()
    {
        SF_VIRTUAL_IO io = {sndLength, sndSeek, sndRead, nullptr, sndTell};
        std::memset(&m_info, 0, sizeof m_info);
        m_file = sf_open_virtual(&io, SFM_READ, &m_info, this);
        if (!m_file) {
            const int status = sf_error(nullptr);
            return status != 0 ? status : SF_ERR_UNRECOGNISED_FORMAT;
        }
        if (m_info.channels < 1 || m_info.samplerate < 1)
            return SF_ERR_MALFORMED_FILE;
        // Samples beyond full scale keep their level instead of being wrapped.
        sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        return 0;
    }

    double fileRate() const override { return m_info.samplerate; }
    int fileChannels() const override { return m_info.channels; }
    qint64 lengthFrames() const override { return m_info.frames; }
    QByteArray formatId() const override
    {
        const int sub = m_info.format & SF_FORMAT_SUBMASK;
        if (sub >= SF_FORMAT_ALAC_16 && sub <= SF_FORMAT_ALAC_32)
            return "alac";
        if (sub >= SF_FORMAT_MPEG_LAYER_I && sub <= SF_FORMAT_MPEG_LAYER_III)
            return ".mp" + QByteArray::number(sub - SF_FORMAT_MPEG_LAYER_I + 1);
        if (sub == SF_FORMAT_VORBIS)
            return "vorb";
        if (sub == SF_FORMAT_OPUS)
            return "opus";
        if ((m_info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
            return "flac";
        return isLossless() ? "lpcm" : "????";
    }
    bool isLossless() const override
    {
        switch (m_info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_DPCM_8:
        case SF_FORMAT_DPCM_16:
        case SF_FORMAT_ALAC_16:
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
        case SF_FORMAT_ALAC_32:
            return true;
        default:
            return false;
        }
    }
    int read(float *out, int frames, int &status) override
    {
        status = 0;
        const sf_count_t got = sf_readf_float(m_file, out, frames);
        if (got < frames) {
            // A short read is the end unless the decoder says it failed.
            const int error = sf_error(m_file);
            if (error != SF_ERR_NO_ERROR) {
                status = error;
                return 0;
            }
        }
        return int(got);
    }
    int seek(qint64 frame) override
    {
        if (sf_seek(m_file, frame, SEEK_SET) < 0) {
            const int error = sf_error(m_file);
            return error != 0 ? error : SF_ERR_UNSUPPORTED_ENCODING;
        }
        return 0;
    }

    QIODevice *m_device;
    qint64 m_base;
    SNDFILE *m_file = nullptr;
    SF_INFO m_info;
};

sf_count_t sndLength(void *user)
{
    auto *f = static_cast<TSndFile *>(user);
    return f->m_device->size() - f->m_base;
}

sf_count_t sndSeek(sf_count_t offset, int whence, void *user)
{
    auto *f = static_cast<TSndFile *>(user);
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += f->m_device->pos() - f->m_base;
    else if (whence == SEEK_END)
        target += f->m_device->size() - f->m_base;
    if (target < 0 || !f->m_device->seek(f->m_base + target))
        return -1;
    return target;
}

sf_count_t sndRead(void *ptr, sf_count_t count, void *user)
{
    auto *f = static_cast<TSndFile *>(user);
    const qint64 n = f->m_device->read(static_cast<char *>(ptr), count);
    return n < 0 ? 0 : n;
}

sf_count_t sndTell(void *user)
{
    auto *f = static_cast<TSndFile *>(user);
    return f->m_device->pos() - f->m_base;
}

// ---------------------------------------------------------------------------------------------------
// FFmpeg, for MP4 audio and raw AAC streams only: the containers libsndfile does not read.

int avRead(void *opaque, uint8_t *buffer, int size);
int64_t avSeek(void *opaque, int64_t offset, int whence);

struct AvPacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct AvFrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};

class TAvFile : public TSystemAudioFile
{
public:
    TAvFile(QIODevice *device) : m_device(device), m_base(device->pos()) {}
    ~TAvFile() override
    {
        avcodec_free_context(&m_codec);
        if (m_format)
            avformat_close_input(&m_format);
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
    }

    int open()
    {
        // Failures reach the user through the source's messages; FFmpeg's own log stays quiet.
        static const bool quiet = [] {
            av_log_set_level(AV_LOG_QUIET);
            return true;
        }();
        Q_UNUSED(quiet)
        const int bufferSize = 32768;
        auto *buffer = static_cast<unsigned char *>(av_malloc(bufferSize));
        if (!buffer)
            return AVERROR(ENOMEM);
        // A sequential device (a pipe, a socket, a process) cannot seek: FFmpeg is told so, and takes
        // the paths that read forward only. Told otherwise, the MP4 reader keeps asking for seeks
        // that fail and never ends.
        const bool sequential = m_device->isSequential();
        m_io = avio_alloc_context(buffer, bufferSize, 0, this, avRead, nullptr, sequential ? nullptr : avSeek);
        if (!m_io) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        if (sequential)
            m_io->seekable = 0;
        m_format = avformat_alloc_context();
        if (!m_format)
            return AVERROR(ENOMEM);
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        int status = avformat_open_input(&m_format, nullptr, nullptr, nullptr);
        if (status < 0)
            return status; // the context is freed by the failed open
        const QByteArray container(m_format->iformat->name);
        if (!container.startsWith("mov,mp4,m4a") && container != "aac")
            return AVERROR_INVALIDDATA;
        status = avformat_find_stream_info(m_format, nullptr);
        if (status < 0)
            return status;
        const AVCodec *decoder = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (m_stream < 0)
            return m_stream;
        if (!decoder)
            return AVERROR_DECODER_NOT_FOUND;
        m_codec = avcodec_alloc_context3(decoder);
        if (!m_codec)
            return AVERROR(ENOMEM);
        const AVStream *stream = m_format->streams[m_stream];
        status = avcodec_parameters_to_context(m_codec, stream->codecpar);
        if (status < 0)
            return status;
        status = avcodec_open2(m_codec, decoder, nullptr);
        if (status < 0)
            return status;
        if (m_codec->sample_rate < 1 || m_codec->ch_layout.nb_channels < 1)
            return AVERROR_INVALIDDATA;
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        if (!m_packet || !m_frame)
            return AVERROR(ENOMEM);
        m_codecId = stream->codecpar->codec_id;
        const AVCodecDescriptor *descriptor = avcodec_descriptor_get(m_codecId);
        m_lossless = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS);
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            m_length = av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_codec->sample_rate});
        else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
            m_length = av_rescale(m_format->duration, m_codec->sample_rate, AV_TIME_BASE);
        return 0;
    }

    double fileRate() const override { return m_codec->sample_rate; }
    int fileChannels() const override { return m_codec->ch_layout.nb_channels; }
    qint64 lengthFrames() const override { return m_length; }
    QByteArray formatId() const override
    {
        switch (m_codecId) {
        case AV_CODEC_ID_ALAC:
            return "alac";
        case AV_CODEC_ID_AAC:
            return "aac ";
        case AV_CODEC_ID_MP3:
            return ".mp3";
        default:
            return QByteArray(avcodec_get_name(m_codecId)).left(4).leftJustified(4, ' ');
        }
    }
    bool isLossless() const override { return m_lossless; }

    int read(float *out, int frames, int &status) override
    {
        status = 0;
        int done = 0;
        while (done < frames) {
            if (m_frameIndex < m_frameSamples) {
                const int n = std::min(frames - done, m_frameSamples - m_frameIndex);
                copyFrame(out + size_t(done) * fileChannels(), m_frameIndex, n);
                m_frameIndex += n;
                done += n;
                continue;
            }
            if (m_ended)
                break;
            const int received = avcodec_receive_frame(m_codec, m_frame.get());
            if (received == 0) {
                m_frameSamples = m_frame->nb_samples;
                m_frameIndex = 0;
                // After a seek, the samples before the asked frame are dropped.
                if (m_skipTo >= 0) {
                    const int64_t pts = m_frame->best_effort_timestamp;
                    if (pts != AV_NOPTS_VALUE) {
                        const AVStream *stream = m_format->streams[m_stream];
                        const qint64 start = av_rescale_q(pts, stream->time_base, AVRational{1, m_codec->sample_rate});
                        m_frameIndex = int(std::clamp<qint64>(m_skipTo - start, 0, m_frameSamples));
                    }
                    m_skipTo = -1;
                }
                continue;
            }
            if (received == AVERROR_EOF) {
                m_ended = true;
                break;
            }
            if (received != AVERROR(EAGAIN)) {
                status = received;
                return done;
            }
            // The decoder wants input: the next packet of the stream, or the end.
            for (;;) {
                const int got = av_read_frame(m_format, m_packet.get());
                if (got == AVERROR_EOF) {
                    avcodec_send_packet(m_codec, nullptr);
                    break;
                }
                if (got < 0) {
                    status = got;
                    return done;
                }
                if (m_packet->stream_index != m_stream) {
                    av_packet_unref(m_packet.get());
                    continue;
                }
                const int sent = avcodec_send_packet(m_codec, m_packet.get());
                av_packet_unref(m_packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    status = sent;
                    return done;
                }
                break;
            }
        }
        return done;
    }

    int seek(qint64 frame) override
    {
        const AVStream *stream = m_format->streams[m_stream];
        const int64_t ts = av_rescale_q(frame, AVRational{1, m_codec->sample_rate}, stream->time_base);
        const int status = av_seek_frame(m_format, m_stream, ts, AVSEEK_FLAG_BACKWARD);
        if (status < 0)
            return status;
        avcodec_flush_buffers(m_codec);
        m_frameSamples = m_frameIndex = 0;
        m_ended = false;
        m_skipTo = frame;
        return 0;
    }

    QIODevice *m_device;
    qint64 m_base;

private:
    // Frames [from, from + count) of the decoded frame as interleaved floats.
    void copyFrame(float *out, int from, int count)
    {
        const int channels = fileChannels();
        const AVFrame *f = m_frame.get();
        const auto format = AVSampleFormat(f->format);
        const bool planar = av_sample_fmt_is_planar(format);
        const AVSampleFormat packed = av_get_packed_sample_fmt(format);
        for (int c = 0; c < channels; ++c) {
            const uint8_t *plane = f->extended_data[planar ? c : 0];
            const size_t stride = planar ? 1 : size_t(channels);
            const size_t first = planar ? size_t(from) : size_t(from) * channels + size_t(c);
            float *o = out + c;
            switch (packed) {
            case AV_SAMPLE_FMT_U8:
                convert(o, channels, plane + first, stride, count, [](uint8_t v) { return (int(v) - 128) * (1.0f / 128.0f); });
                break;
            case AV_SAMPLE_FMT_S16:
                convert(o, channels, reinterpret_cast<const int16_t *>(plane) + first, stride, count,
                        [](int16_t v) { return v * (1.0f / 32768.0f); });
                break;
            case AV_SAMPLE_FMT_S32:
                convert(o, channels, reinterpret_cast<const int32_t *>(plane) + first, stride, count,
                        [](int32_t v) { return float(v * (1.0 / 2147483648.0)); });
                break;
            case AV_SAMPLE_FMT_S64:
                convert(o, channels, reinterpret_cast<const int64_t *>(plane) + first, stride, count,
                        [](int64_t v) { return float(double(v) * (1.0 / 9223372036854775808.0)); });
                break;
            case AV_SAMPLE_FMT_FLT:
                convert(o, channels, reinterpret_cast<const float *>(plane) + first, stride, count, [](float v) { return v; });
                break;
            case AV_SAMPLE_FMT_DBL:
                convert(o, channels, reinterpret_cast<const double *>(plane) + first, stride, count,
                        [](double v) { return float(v); });
                break;
            default:
                convert(o, channels, plane, 0, count, [](uint8_t) { return 0.0f; });
                break;
            }
        }
    }
    template <typename T, typename F>
    static void convert(float *out, int outStride, const T *in, size_t inStride, int count, F f)
    {
        for (int i = 0; i < count; ++i)
            out[size_t(i) * outStride] = f(in[size_t(i) * inStride]);
    }

    AVIOContext *m_io = nullptr;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    std::unique_ptr<AVPacket, AvPacketDeleter> m_packet;
    std::unique_ptr<AVFrame, AvFrameDeleter> m_frame;
    int m_stream = -1;
    AVCodecID m_codecId = AV_CODEC_ID_NONE;
    bool m_lossless = false;
    qint64 m_length = 0;
    int m_frameSamples = 0;
    int m_frameIndex = 0;
    bool m_ended = false;
    qint64 m_skipTo = -1;
};

int avRead(void *opaque, uint8_t *buffer, int size)
{
    auto *f = static_cast<TAvFile *>(opaque);
    const qint64 n = f->m_device->read(reinterpret_cast<char *>(buffer), size);
    if (n < 0)
        return AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : int(n);
}

int64_t avSeek(void *opaque, int64_t offset, int whence)
{
    auto *f = static_cast<TAvFile *>(opaque);
    const qint64 size = f->m_device->size() - f->m_base;
    if (whence & AVSEEK_SIZE)
        return f->m_device->isSequential() ? -1 : size;
    whence &= ~AVSEEK_FORCE;
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += f->m_device->pos() - f->m_base;
    else if (whence == SEEK_END)
        target += size;
    if (target < 0 || !f->m_device->seek(f->m_base + target))
        return -1;
    return target;
}

// MP4 boxes begin with their size and "ftyp"; raw AAC streams with the ADTS sync word.
bool isMp4OrAac(const QByteArray &head)
{
    if (head.size() >= 8 && head.mid(4, 4) == "ftyp")
        return true;
    return head.size() >= 2 && uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xF6) == 0xF0;
}

} // namespace

TSystemAudioFile::~TSystemAudioFile() = default;

QString TSystemAudioFile::statusText(int status)
{
    if (status >= 0)
        return QString::fromUtf8(sf_error_number(status));
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return QString::fromUtf8(text);
}

std::unique_ptr<TSystemAudioFile> TSystemAudioFile::open(QIODevice *device, int &status)
{
    const qint64 start = device->pos();
    const bool mp4 = isMp4OrAac(device->peek(12));
    // A sequential device cannot go back; it has not moved when only peeked at.
    auto rewind = [&]() {
        if (!device->isSequential())
            device->seek(start);
    };
    auto tryFfmpeg = [&]() -> std::unique_ptr<TSystemAudioFile> {
        rewind();
        auto file = std::make_unique<TAvFile>(device);
        const int s = file->open();
        if (s != 0) {
            if (mp4)
                status = s;
            return nullptr;
        }
        status = 0;
        return file;
    };
    if (mp4)
        return tryFfmpeg();
    auto file = std::make_unique<TSndFile>(device);
    status = file->open();
    if (status == 0)
        return file;
    // AAC behind a tag, for one: what libsndfile refuses may still be a stream FFmpeg reads.
    auto other = tryFfmpeg();
    if (!other)
        rewind();
    return other;
}

// ---------------------------------------------------------------------------------------------------

TConvertingReader::TConvertingReader(TSystemAudioFile *file) : m_file(file)
{
    m_fileBlock.resize(size_t(fileBlockFrames) * size_t(std::max(1, file->fileChannels())));
    const auto rate = spx_uint32_t(file->fileRate());
    if (rate != outputRate) {
        int error = 0;
        m_resampler = speex_resampler_init(outputChannels, rate, outputRate, resamplerQuality, &error);
        if (m_resampler) {
            speex_resampler_skip_zeros(m_resampler);
            m_flushFrames = speex_resampler_get_input_latency(m_resampler);
        }
        m_input.resize(size_t(fileBlockFrames + 64) * outputChannels);
    }
}

TConvertingReader::~TConvertingReader()
{
    if (m_resampler)
        speex_resampler_destroy(m_resampler);
}

qint64 TConvertingReader::totalFrames() const
{
    return qint64(double(m_file->lengthFrames()) * (double(outputRate) / m_file->fileRate()));
}

// Reads a block of the file into the input stage as stereo frames; after the end of the file, zero
// frames that flush the resampler. Returns the frames added, -1 on a failure.
int TConvertingReader::fillInput(int &status)
{
    if (!m_fileEnded) {
        const int channels = m_file->fileChannels();
        const int got = m_file->read(m_fileBlock.data(), fileBlockFrames, status);
        if (status != 0)
            return -1;
        if (got > 0) {
            float *in = m_input.data() + size_t(m_inputFrames) * outputChannels;
            for (int i = 0; i < got; ++i) {
                const float *f = m_fileBlock.data() + size_t(i) * channels;
                in[2 * i] = f[0];
                in[2 * i + 1] = channels > 1 ? f[1] : f[0];
            }
            m_inputFrames += got;
            m_inputConsumed += got;
            return got;
        }
        m_fileEnded = true;
    }
    const int zeros = std::min(m_flushFrames, fileBlockFrames);
    if (zeros > 0) {
        std::fill_n(m_input.data() + size_t(m_inputFrames) * outputChannels, size_t(zeros) * outputChannels, 0.0f);
        m_inputFrames += zeros;
        m_flushFrames -= zeros;
    }
    return zeros;
}

int TConvertingReader::read(float *out, int frames, int &status)
{
    status = 0;
    if (!m_resampler) {
        // Same rate: only the channels change.
        const int channels = m_file->fileChannels();
        int done = 0;
        while (done < frames) {
            const int got = m_file->read(m_fileBlock.data(), std::min(fileBlockFrames, frames - done), status);
            if (status != 0 || got == 0)
                break;
            for (int i = 0; i < got; ++i) {
                const float *f = m_fileBlock.data() + size_t(i) * channels;
                out[2 * (done + i)] = f[0];
                out[2 * (done + i) + 1] = channels > 1 ? f[1] : f[0];
            }
            done += got;
        }
        return done;
    }
    int produced = 0;
    while (produced < frames) {
        int added = 0;
        if (m_inputFrames == 0) {
            added = fillInput(status);
            if (added < 0)
                return produced;
        }
        // After the end, no more than the file's frames at the output rate.
        qint64 room = frames - produced;
        if (m_fileEnded) {
            const double ratio = double(outputRate) / m_file->fileRate();
            const qint64 cap = qint64(std::ceil(double(m_inputConsumed - m_startFileFrame) * ratio));
            room = std::min(room, cap - m_outputProduced);
            if (room <= 0)
                break;
        }
        spx_uint32_t inLength = spx_uint32_t(m_inputFrames);
        spx_uint32_t outLength = spx_uint32_t(room);
        speex_resampler_process_interleaved_float(m_resampler, m_input.data(), &inLength,
                                                  out + size_t(produced) * outputChannels, &outLength);
        std::copy(m_input.begin() + ptrdiff_t(inLength) * outputChannels,
                  m_input.begin() + ptrdiff_t(m_inputFrames) * outputChannels, m_input.begin());
        m_inputFrames -= int(inLength);
        produced += int(outLength);
        m_outputProduced += outLength;
        if (added == 0 && m_inputFrames == 0 && outLength == 0 && m_fileEnded)
            break;
        if (inLength == 0 && outLength == 0 && added == 0 && m_fileEnded && m_flushFrames == 0)
            break;
    }
    return produced;
}

int TConvertingReader::seek(qint64 fileFrame)
{
    const int status = m_file->seek(fileFrame);
    if (status != 0)
        return status;
    if (m_resampler) {
        speex_resampler_reset_mem(m_resampler);
        speex_resampler_skip_zeros(m_resampler);
        m_flushFrames = speex_resampler_get_input_latency(m_resampler);
    }
    m_inputFrames = 0;
    m_fileEnded = false;
    m_inputConsumed = fileFrame;
    m_startFileFrame = fileFrame;
    m_outputProduced = 0;
    return 0;
}
