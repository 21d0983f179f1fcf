/*
 * Opens audio on a Qt device with libsndfile, or with an FFmpeg-based decoder module loaded at
 * runtime for MP4 and AAC, and converts the result to 48000 Hz stereo float. Both decoders read
 * through callbacks that address the device relative to its position at open, so data embedded
 * further in starts at offset 0. TSystemAudioFile::open chooses by the first bytes and falls back
 * to the module when libsndfile refuses. TConvertingReader pulls file blocks, maps them to stereo,
 * feeds the speexdsp resampler and flushes it with zeros after the end; seek resets that pipeline.
 */
#include "sound/wave/systemaudiofile.h"

#include "sound/wave/ffmpeg/avaudiodecoder.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QLibrary>

#include <sndfile.h>
#include <speex/speex_resampler.h>


#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Quality of the rate conversion for playback (0-10); 5 keeps aliasing below audibility at a cost
// well within real time.
const int resamplerQuality = 5;
// File frames per read call; it sizes m_fileBlock and, with 64 frames to spare, the resampler
// input, which fillInput only fills when empty, so one block always fits.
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
    // The device position now becomes offset 0 for libsndfile, so its seeks and lengths are
    // relative to it.
    TSndFile(QIODevice *device) : m_device(device), m_base(device->pos()) {}
    ~TSndFile() override
    {
        if (m_file)
            sf_close(m_file);
    }

    int open()
    {
        SF_VIRTUAL_IO io = {sndLength, sndSeek, sndRead, nullptr, sndTell};
        // libsndfile expects a zeroed SF_INFO, format included, when a file is opened for reading.
        std::memset(&m_info, 0, sizeof m_info);
        m_file = sf_open_virtual(&io, SFM_READ, &m_info, this);
        if (!m_file) {
            const int status = sf_error(nullptr);
            // sf_error(nullptr) reports the failed open; a zero there is replaced so callers
            // always see a non-zero status.
            return status != 0 ? status : SF_ERR_UNRECOGNISED_FORMAT;
        }
        // Rejected here because the converting reader divides by the rate and sizes its blocks by
        // channels.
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
        // The layer counted from SF_FORMAT_MPEG_LAYER_I: layer III gives ".mp3".
        if (sub >= SF_FORMAT_MPEG_LAYER_I && sub <= SF_FORMAT_MPEG_LAYER_III)
            return ".mp" + QByteArray::number(sub - SF_FORMAT_MPEG_LAYER_I + 1);
        if (sub == SF_FORMAT_VORBIS)
            return "vorb";
        if (sub == SF_FORMAT_OPUS)
            return "opus";
        // FLAC is known by its container type, since its sub-format is a PCM one; it is checked
        // before the fallback, which would otherwise call it "lpcm".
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
        // A short read is only an end when sf_error stays clear; on an error the frames of this
        // call are dropped and 0 is returned.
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
            // Ensures a failed seek never reports status 0.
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

// Converts libsndfile's relative offsets to device positions: with base 100 and the device at 150,
// SEEK_CUR by 10 gives 60, seeks the device to 160 and returns 60.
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
// FFmpeg, for MP4 audio and raw AAC streams only (the containers libsndfile does not read), in the
// decoder module loaded on first use.

// The status of a file that needs the decoder module when the module cannot be loaded: negative like
// FFmpeg's, outside the range of its error tags.
const int moduleMissingStatus = -0x7E0000;

// Entry points of the decoder module; every pointer is null when the module is missing or does not
// match, so a set open means all are usable.
struct AvModule
{
    VelnorAvOpenFn open = nullptr;
    VelnorAvReadFn read = nullptr;
    VelnorAvSeekFn seek = nullptr;
    VelnorAvCloseFn close = nullptr;
    VelnorAvErrorTextFn errorText = nullptr;
    QString error; // why it could not be loaded
};

// Installed beside the program's other files, or where this build put it.
const AvModule &avModule()
{
    static const AvModule module = [] {
        AvModule m;
        const QString name = QStringLiteral("velnor_ffmpegaudio");
        QStringList folders{QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/theorant")};
#ifdef VELNOR_BUILD_MODULE_DIR
        folders << QStringLiteral(VELNOR_BUILD_MODULE_DIR);
#endif
        static QLibrary library;
        // The first folder that loads wins; later folders are tried only after a failure.
        for (const QString &folder : qAsConst(folders)) {
            library.setFileName(folder + QLatin1Char('/') + name);
            if (library.load())
                break;
        }
        if (!library.isLoaded()) {
            m.error = library.errorString();
            return m;
        }
        const auto version = reinterpret_cast<VelnorAvApiVersionFn>(library.resolve("velnorAvApiVersion"));
        m.open = reinterpret_cast<VelnorAvOpenFn>(library.resolve("velnorAvOpen"));
        m.read = reinterpret_cast<VelnorAvReadFn>(library.resolve("velnorAvRead"));
        m.seek = reinterpret_cast<VelnorAvSeekFn>(library.resolve("velnorAvSeek"));
        m.close = reinterpret_cast<VelnorAvCloseFn>(library.resolve("velnorAvClose"));
        m.errorText = reinterpret_cast<VelnorAvErrorTextFn>(library.resolve("velnorAvErrorText"));
        // A version mismatch or any missing entry clears the whole table, so a module built for
        // another interface is never called.
        if (!version || version() != VELNOR_AV_API_VERSION || !m.open || !m.read || !m.seek || !m.close || !m.errorText) {
            m = AvModule();
            m.error = QStringLiteral("%1 is not the decoder this program was built with").arg(library.fileName());
        }
        return m;
    }();
    return module;
}

int avRead(void *opaque, uint8_t *buffer, int size);
bool avSeek(void *opaque, int64_t position);

class TAvFile : public TSystemAudioFile
{
public:
    TAvFile(QIODevice *device, const AvModule &module) : m_device(device), m_base(device->pos()), m_module(module) {}
    ~TAvFile() override
    {
        if (m_decoder)
            m_module.close(m_decoder);
    }

    int open()
    {
        VelnorAvIo io;
        io.opaque = this;
        io.read = avRead;
        io.seek = avSeek;
        // A sequential device (a pipe, a socket, a process) cannot seek: the decoder takes the paths
        // that read forward only.
        io.sequential = m_device->isSequential();
        io.size = io.sequential ? -1 : m_device->size() - m_base;
        int status = 0;
        m_decoder = m_module.open(&io, &m_info, &status);
        // A null decoder with status 0 becomes moduleMissingStatus, so a failure is never reported
        // as 0.
        return m_decoder ? 0 : (status != 0 ? status : moduleMissingStatus);
    }

    double fileRate() const override { return m_info.rate; }
    int fileChannels() const override { return m_info.channels; }
    qint64 lengthFrames() const override { return m_info.lengthFrames; }
    // The whole formatId array is copied, so the result has its full length with no terminator
    // needed.
    QByteArray formatId() const override { return QByteArray(m_info.formatId, sizeof m_info.formatId); }
    bool isLossless() const override { return m_info.lossless; }
    int read(float *out, int frames, int &status) override { return m_module.read(m_decoder, out, frames, &status); }
    int seek(qint64 frame) override { return m_module.seek(m_decoder, frame); }

    QIODevice *m_device;
    qint64 m_base;

private:
    const AvModule &m_module;
    void *m_decoder = nullptr;
    VelnorAvInfo m_info{};
};

int avRead(void *opaque, uint8_t *buffer, int size)
{
    auto *f = static_cast<TAvFile *>(opaque);
    const qint64 n = f->m_device->read(reinterpret_cast<char *>(buffer), size);
    return n < 0 ? -1 : int(n);
}

bool avSeek(void *opaque, int64_t position)
{
    auto *f = static_cast<TAvFile *>(opaque);
    return f->m_device->seek(f->m_base + position);
}

// MP4 boxes begin with their size and "ftyp"; raw AAC streams with the ADTS sync word.
bool isMp4OrAac(const QByteArray &head)
{
    if (head.size() >= 8 && head.mid(4, 4) == "ftyp")
        return true;
    // ADTS sync: 0xFF, then a byte whose top four bits are set and whose two layer bits are zero,
    // with the version and protection bits free; 0xFF 0xF1 matches, while the MP3 header 0xFF 0xFB
    // fails because 0xFB & 0xF6 is 0xF2.
    return head.size() >= 2 && uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xF6) == 0xF0;
}

} // namespace

TSystemAudioFile::~TSystemAudioFile() = default;

// Non-negative numbers are libsndfile's; negative ones are the module's, except that
// moduleMissingStatus, or any negative number while the module is not loaded, gives the load
// error.
QString TSystemAudioFile::statusText(int status)
{
    if (status >= 0)
        return QString::fromUtf8(sf_error_number(status));
    const AvModule &module = avModule();
    if (status == moduleMissingStatus || !module.errorText)
        return QStringLiteral("The MP4 and AAC decoder could not be loaded: %1").arg(module.error);
    char text[128] = {};
    module.errorText(status, text, int(sizeof text));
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
    // status is set only for MP4 or AAC data; when this runs as the fallback after libsndfile, a
    // failure here leaves libsndfile's status as the one reported.
    auto tryFfmpeg = [&]() -> std::unique_ptr<TSystemAudioFile> {
        rewind();
        const AvModule &module = avModule();
        if (!module.open) {
            if (mp4)
                status = moduleMissingStatus;
            return nullptr;
        }
        auto file = std::make_unique<TAvFile>(device, module);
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
        // Two channels because fillInput maps the file to stereo first; if init fails, m_resampler
        // stays null and read takes the same-rate path, leaving the rate unconverted.
        m_resampler = speex_resampler_init(outputChannels, rate, outputRate, resamplerQuality, &error);
        if (m_resampler) {
            // skip_zeros drops the zeros the filter would emit first; the input latency is the
            // number of zero frames fed after the end to push out the last real samples.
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

// Scaled by output over file rate: 441000 frames at 44100 Hz are 480000 output frames.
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
                // A mono frame goes to both channels; channels past the second are dropped.
                in[2 * i + 1] = channels > 1 ? f[1] : f[0];
            }
            m_inputFrames += got;
            // m_inputConsumed counts file frames from the seek origin; the end cap in read is
            // computed from it.
            m_inputConsumed += got;
            return got;
        }
        // A read of 0 without error is the end; flushing starts now.
        m_fileEnded = true;
    }
    // Zeros go in chunks of at most one block; once the latency is used up, 0 frames come back.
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
        // Refills only when the resampler has taken everything, so the input stage holds at most
        // one block.
        if (m_inputFrames == 0) {
            added = fillInput(status);
            if (added < 0)
                return produced;
        }
        // After the end, no more than the file's frames at the output rate.
        qint64 room = frames - produced;
        if (m_fileEnded) {
            const double ratio = double(outputRate) / m_file->fileRate();
            // Output may not exceed the file's frames since the seek at the output rate, so flush
            // zeros add no extra tail: 44100 file frames at 44100 Hz allow ceil(44100 × 48000 /
            // 44100) = 48000 output frames.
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
        // Both checks stop the loop once the file has ended and a pass moved nothing, so a drained
        // resampler cannot make the loop spin.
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
        // The resampler forgets the old signal and gets the same lead-in skip and flush allowance
        // as a fresh start.
        speex_resampler_reset_mem(m_resampler);
        speex_resampler_skip_zeros(m_resampler);
        m_flushFrames = speex_resampler_get_input_latency(m_resampler);
    }
    m_inputFrames = 0;
    m_fileEnded = false;
    // Both counters restart at the target, so the end cap counts only frames after it.
    m_inputConsumed = fileFrame;
    m_startFileFrame = fileFrame;
    m_outputProduced = 0;
    return 0;
}
