// FFmpeg's reading of MP4 audio (AAC, Apple Lossless) and raw AAC streams, the containers libsndfile
// does not read, behind the module's plain entry points.
#include "sound/wave/ffmpeg/avaudiodecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

// Gives each entry point C linkage and default visibility, so the program can look it up by its
// plain name in the loaded module.
#define VELNOR_AV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Declared ahead of TAvDecoder because open() hands them to avio_alloc_context; they are defined
// after the class, where they can reach its public m_source and m_position.
int avRead(void *opaque, uint8_t *buffer, int size);
int64_t avSeek(void *opaque, int64_t offset, int whence);

// Deleters for the unique_ptr members: av_packet_free and av_frame_free take the address of the
// pointer, so the wrapper passes its copy.
struct AvPacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct AvFrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};

// Owns, for one opened stream, the custom I/O context, the demuxer and the codec context, and
// turns the packet and frame exchange with FFmpeg into reads of interleaved float frames.
class TAvDecoder
{
public:
    explicit TAvDecoder(const VelnorAvIo &io) : m_source(io) {}
    // The custom I/O context is freed here, after the demuxer is closed, because the
    // AVFMT_FLAG_CUSTOM_IO flag set in open() leaves it to its owner; its buffer is read back from
    // the context at that point.
    ~TAvDecoder()
    {
        avcodec_free_context(&m_codec);
        if (m_format)
            avformat_close_input(&m_format);
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
    }

    // Returns 0 or a negative FFmpeg status; on failure velnorAvOpen destroys the object, and the
    // destructor frees whatever was allocated so far.
    int open()
    {
        // Failures reach the user through the source's messages; FFmpeg's own log stays quiet.
        static const bool quiet = [] {
            // The static initialiser runs once per process, so the log level is set globally on
            // the first open only.
            av_log_set_level(AV_LOG_QUIET);
            return true;
        }();
        (void)quiet;
        const int bufferSize = 32768;
        auto *buffer = static_cast<unsigned char *>(av_malloc(bufferSize));
        if (!buffer)
            return AVERROR(ENOMEM);
        // A sequential device (a pipe, a socket, a process) cannot seek: FFmpeg is told so, and takes
        // the paths that read forward only. Told otherwise, the MP4 reader keeps asking for seeks
        // that fail and never ends.
        const bool sequential = m_source.sequential;
        // The write flag 0 makes the context read-only, and this becomes the opaque pointer that
        // lets avRead and avSeek reach the source.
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
        // With no URL and no input format, the container is probed from the first bytes read
        // through avRead.
        int status = avformat_open_input(&m_format, nullptr, nullptr, nullptr);
        if (status < 0)
            return status; // the context is freed by the failed open
        const char *container = m_format->iformat->name;
        // Only the demuxer whose name starts with "mov,mp4,m4a", or the raw "aac" one, is
        // accepted; any other probed container is refused as invalid data.
        if (std::strncmp(container, "mov,mp4,m4a", 11) != 0 && std::strcmp(container, "aac") != 0)
            return AVERROR_INVALIDDATA;
        status = avformat_find_stream_info(m_format, nullptr);
        if (status < 0)
            return status;
        const AVCodec *decoder = nullptr;
        // Picks the audio stream and fills decoder with its codec; a negative result is FFmpeg's
        // error and is returned as the status.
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
        // The sample rate must be known because it becomes the time base denominator for the
        // length, for seeking and for trimming after a seek.
        if (m_codec->sample_rate < 1 || m_codec->ch_layout.nb_channels < 1)
            return AVERROR_INVALIDDATA;
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        if (!m_packet || !m_frame)
            return AVERROR(ENOMEM);
        m_codecId = stream->codecpar->codec_id;
        const AVCodecDescriptor *descriptor = avcodec_descriptor_get(m_codecId);
        // The flag comes from the codec descriptor's properties, so it is set for Apple Lossless
        // and cleared for AAC.
        m_lossless = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS);
        // The stream duration is rescaled to sample frames. For example, 441000 units in a 1/44100
        // time base at 44100 Hz give 441000 frames. The container duration, in AV_TIME_BASE
        // microseconds, is the fallback: 10000000 at 48000 Hz gives 480000 frames. Otherwise the
        // length stays 0.
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            m_length = av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_codec->sample_rate});
        else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
            m_length = av_rescale(m_format->duration, m_codec->sample_rate, AV_TIME_BASE);
        return 0;
    }

    void info(VelnorAvInfo *out) const
    {
        out->rate = m_codec->sample_rate;
        out->channels = fileChannels();
        out->lengthFrames = m_length;
        out->lossless = m_lossless;
        const char *id = nullptr;
        switch (m_codecId) {
        case AV_CODEC_ID_ALAC:
            id = "alac";
            break;
        case AV_CODEC_ID_AAC:
            id = "aac ";
            break;
        case AV_CODEC_ID_MP3:
            id = ".mp3";
            break;
        default:
            id = avcodec_get_name(m_codecId);
            break;
        }
        // formatId is four characters padded with spaces and carries no terminator. A longer codec
        // name is cut to four characters, and "mp2" becomes "mp2 ".
        std::memset(out->formatId, ' ', sizeof out->formatId);
        for (size_t i = 0; i < sizeof out->formatId && id && id[i]; ++i)
            out->formatId[i] = id[i];
    }

    // Repeats three steps until frames are written: copy from the decoded frame on hand, else
    // receive a new frame, else feed the decoder one packet. It returns fewer frames at the end or
    // on an error, with status set on an error.
    int read(float *out, int frames, int &status)
    {
        status = 0;
        int done = 0;
        while (done < frames) {
            if (m_frameIndex < m_frameSamples) {
                const int n = std::min(frames - done, m_frameSamples - m_frameIndex);
                // The output is interleaved, so done frames are done times channels floats in.
                copyFrame(out + size_t(done) * fileChannels(), m_frameIndex, n);
                m_frameIndex += n;
                done += n;
                continue;
            }
            // Once the drained decoder has reported its end, later calls return 0 without touching
            // FFmpeg.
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
                        const int64_t start = av_rescale_q(pts, stream->time_base, AVRational{1, m_codec->sample_rate});
                        m_frameIndex = int(std::clamp<int64_t>(m_skipTo - start, 0, m_frameSamples));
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
                // At the end of the file a null packet puts the decoder into draining, so it hands
                // out its buffered frames before reporting AVERROR_EOF.
                if (got == AVERROR_EOF) {
                    avcodec_send_packet(m_codec, nullptr);
                    break;
                }
                if (got < 0) {
                    status = got;
                    return done;
                }
                // Packets of other streams are dropped without decoding.
                if (m_packet->stream_index != m_stream) {
                    av_packet_unref(m_packet.get());
                    continue;
                }
                const int sent = avcodec_send_packet(m_codec, m_packet.get());
                av_packet_unref(m_packet.get());
                // The packet is unreferenced whether or not it was taken; EAGAIN is not an error
                // here, and control returns to receiving frames.
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    status = sent;
                    return done;
                }
                // One packet per pass: after it is sent the outer loop tries to receive a frame
                // again.
                break;
            }
        }
        return done;
    }

    int seek(int64_t frame)
    {
        const AVStream *stream = m_format->streams[m_stream];
        // For example, frame 96000 at 48000 Hz in a 1/48000 time base is timestamp 96000.
        // AVSEEK_FLAG_BACKWARD lands at or before it, and read() trims the difference.
        const int64_t ts = av_rescale_q(frame, AVRational{1, m_codec->sample_rate}, stream->time_base);
        const int status = av_seek_frame(m_format, m_stream, ts, AVSEEK_FLAG_BACKWARD);
        if (status < 0)
            return status;
        // Flushing drops frames decoded before the seek, and the cleared counters make read()
        // receive afresh.
        avcodec_flush_buffers(m_codec);
        m_frameSamples = m_frameIndex = 0;
        m_ended = false;
        m_skipTo = frame;
        return 0;
    }

    // A copy of the caller's callbacks, taken by value at construction.
    VelnorAvIo m_source;
    // The byte offset of the next read, kept by avRead and avSeek so that relative seeks can be
    // made absolute for the source's seek.
    int64_t m_position = 0; // within the data

private:
    int fileChannels() const { return m_codec->ch_layout.nb_channels; }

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
                // Unsigned 8-bit is centred on 128, so 0 gives -1.0 and 255 gives 0.9921875.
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
                // A sample format not listed gives silence for the requested frames.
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
    // Sample frames, 0 when neither the stream nor the container gives a duration.
    int64_t m_length = 0;
    int m_frameSamples = 0;
    // m_frameSamples counts the samples in m_frame, and m_frameIndex is the next one to copy;
    // equal values mean the frame is used up.
    int m_frameIndex = 0;
    bool m_ended = false;
    // The sample frame a seek asked for, -1 when no trimming is pending.
    int64_t m_skipTo = -1;
};

int avRead(void *opaque, uint8_t *buffer, int size)
{
    auto *d = static_cast<TAvDecoder *>(opaque);
    const int n = d->m_source.read(d->m_source.opaque, buffer, size);
    if (n < 0)
        return AVERROR(EIO);
    d->m_position += n;
    // A read of 0 bytes is turned into AVERROR_EOF, because an FFmpeg read callback signals its
    // end that way rather than with 0.
    return n == 0 ? AVERROR_EOF : n;
}

int64_t avSeek(void *opaque, int64_t offset, int whence)
{
    auto *d = static_cast<TAvDecoder *>(opaque);
    const int64_t size = d->m_source.size;
    // The size query gives the data's size, or -1 for a sequential source.
    if (whence & AVSEEK_SIZE)
        return d->m_source.sequential ? -1 : size;
    whence &= ~AVSEEK_FORCE;
    // For example, offset -8 from SEEK_END with a size of 1000 gives target 992.
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += d->m_position;
    else if (whence == SEEK_END)
        target += size;
    if (target < 0 || d->m_source.sequential || !d->m_source.seek(d->m_source.opaque, target))
        return -1;
    d->m_position = target;
    return target;
}

} // namespace

VELNOR_AV_EXPORT int velnorAvApiVersion()
{
    // Lets the loader check that the module was built against the same header version.
    return VELNOR_AV_API_VERSION;
}

VELNOR_AV_EXPORT void *velnorAvOpen(const VelnorAvIo *io, VelnorAvInfo *info, int *status)
{
    // If open() fails, the unique_ptr deletes the decoder and null is returned with the status. On
    // success, ownership passes to the caller until velnorAvClose.
    auto decoder = std::make_unique<TAvDecoder>(*io);
    *status = decoder->open();
    if (*status != 0)
        return nullptr;
    decoder->info(info);
    return decoder.release();
}

VELNOR_AV_EXPORT int velnorAvRead(void *decoder, float *out, int frames, int *status)
{
    // decoder must be a pointer returned by velnorAvOpen and not yet closed.
    return static_cast<TAvDecoder *>(decoder)->read(out, frames, *status);
}

VELNOR_AV_EXPORT int velnorAvSeek(void *decoder, int64_t frame)
{
    return static_cast<TAvDecoder *>(decoder)->seek(frame);
}

VELNOR_AV_EXPORT void velnorAvClose(void *decoder)
{
    delete static_cast<TAvDecoder *>(decoder);
}

VELNOR_AV_EXPORT void velnorAvErrorText(int status, char *text, int size)
{
    if (size <= 0)
        return;
    // Codes unknown to av_strerror get a generic text with the number.
    if (av_strerror(status, text, size_t(size)) < 0)
        std::snprintf(text, size_t(size), "Error number %d", status);
}
