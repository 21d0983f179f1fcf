/*
 * Decodes Ogg Vorbis and Ogg Opus files into one float frame per read() for the TPcmSource base,
 * feeding the C libraries from a QIODevice through callback functions. open() checks that the
 * device can seek, opens the library handle, records channels, rate and total length, then calls
 * finishOpen. read() takes a block of decoded samples from the library when the last one is used
 * up, then copies one frame out and calls frameDone. seekToStart() seeks the library to
 * m_startFrame, or leaves sequential devices to skipToStart.
 */
#include "sound/wave/oggsources.h"

#include "core/taskresult.h"

#include <opus/opusfile.h>
#include <vorbis/vorbisfile.h>

#include <QCoreApplication>
#include <QIODevice>

#include <cerrno>
#include <cstdio>
#include <limits>

namespace {

// Seeks the device as the C library asks: whence 0 from the start, 1 from the current position, 2
// from the end. 0 on success, -1 on failure.
int seekDevice(QIODevice *device, qint64 offset, int whence)
{
    // SEEK_CUR and SEEK_END are made absolute. For example, -4 from the end of a 100-byte device
    // seeks to 96, and a negative result fails.
    if (whence == SEEK_CUR)
        offset += device->pos();
    else if (whence == SEEK_END)
        offset += device->size();
    else if (whence != SEEK_SET)
        return -1;
    return offset >= 0 && device->seek(offset) ? 0 : -1;
}

size_t vorbisRead(void *ptr, size_t size, size_t count, void *source)
{
    // Reads size times count bytes and reports whole items, as fread does. On a device error it
    // returns 0 with errno set.
    const qint64 n = static_cast<QIODevice *>(source)->read(static_cast<char *>(ptr), qint64(size * count));
    if (n < 0) {
        errno = EIO;
        return 0;
    }
    return size == 0 ? 0 : size_t(n) / size;
}

int vorbisSeek(void *source, ogg_int64_t offset, int whence)
{
    return seekDevice(static_cast<QIODevice *>(source), offset, whence);
}

long vorbisTell(void *source)
{
    return long(static_cast<QIODevice *>(source)->pos());
}

// Returns bytes read, 0 at the end and -1 on a device error.
int opusRead(void *source, unsigned char *ptr, int count)
{
    const qint64 n = static_cast<QIODevice *>(source)->read(reinterpret_cast<char *>(ptr), count);
    return n < 0 ? -1 : int(n);
}

int opusSeek(void *source, opus_int64 offset, int whence)
{
    return seekDevice(static_cast<QIODevice *>(source), offset, whence);
}

opus_int64 opusTell(void *source)
{
    return static_cast<QIODevice *>(source)->pos();
}

// The decoders need the length, which only a device that can seek gives.
bool openDevice(QIODevice *device, TTaskResult &result, const char *context)
{
    // A device not yet open is opened read-only here; a null device fails.
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return result.set(QCoreApplication::translate(context, "Unable to open ogg source for reading."),
                          TTaskResult::etGeneralError);
    // A sequential device is refused because the totals taken in open() need seeking.
    if (device->isSequential())
        return result.set(QCoreApplication::translate(context, "OggVorbis: Sequential devices are not supported, "
                                                               "cannot get length."),
                          TTaskResult::etGeneralError);
    return true;
}

} // namespace

// vorbisfile's state on the heap, allocated by the constructor and cleared only when
// m_vorbisOpened says a stream was opened.
struct TOggVorbisSource::Decoder {
    OggVorbis_File file;
};

// ---------------------------------------------------------------------------------------------------
// Vorbis

TOggVorbisSource::TOggVorbisSource(QIODevice *device, QObject *parent)
    : TPcmSource(device, pfOggVorbis, parent), m_decoder(new Decoder)
{
}

TOggVorbisSource::~TOggVorbisSource()
{
    // The base class's retire runs while the Vorbis handle still exists.
    retire();
    if (m_vorbisOpened)
        ov_clear(&m_decoder->file);
    delete m_decoder;
}

bool TOggVorbisSource::open(TTaskResult &result)
{
    QIODevice *dev = device();
    if (!openDevice(dev, result, "TOggVorbisSource"))
        return false;
    // open() may run again on the same source; the earlier handle is cleared first.
    if (m_vorbisOpened) {
        ov_clear(&m_decoder->file);
        m_vorbisOpened = false;
    }
    // The close callback is null, so ov_clear leaves the device open for its owner.
    const ov_callbacks callbacks = {vorbisRead, vorbisSeek, nullptr, vorbisTell};
    const int error = ov_open_callbacks(dev, &m_decoder->file, nullptr, 0, callbacks);
    if (error != 0)
        return result.set(tr("Input does not appear to be an Ogg bitstream;  error %1.").arg(error),
                          TTaskResult::etGeneralError);
    m_vorbisOpened = true;
    // vorbisfile leaves a chained stream positioned in its last link after the open; a seek to the
    // beginning puts it at the first.
    if (ov_streams(&m_decoder->file) > 1)
        ov_pcm_seek(&m_decoder->file, 0);
    m_currentSection = 0;
    m_pcm = nullptr;
    m_pcmFrames = 0;
    m_pcmIndex = 0;
    // Link 0 fixes the channels and rate for the whole play; read() refuses a later link that
    // differs.
    const vorbis_info *info = ov_info(&m_decoder->file, 0);
    if (!info)
        return result.set(tr("OggVorbis: Unable to get info for section 0."), TTaskResult::etGeneralError);
    if (!isSupportedRate(double(info->rate)))
        return result.set(tr("OggVorbis: Unsupported sample rate %1.").arg(info->rate), TTaskResult::etGeneralError);
    m_channels = unsigned(info->channels);
    m_sampleRate = unsigned(info->rate);
    resizeFrame(m_channels);
    // Index -1 asks for the total over all links, clamped to the unsigned range below.
    const ogg_int64_t total = ov_pcm_total(&m_decoder->file, -1);
    if (total <= 0)
        return result.set(tr("OggVorbis: Unable to get total length;  error %1.").arg(total),
                          TTaskResult::etGeneralError);
    m_totalFrames = unsigned(qMin<ogg_int64_t>(total, std::numeric_limits<unsigned>::max()));
    m_framesRead = 0;
    return finishOpen(result);
}

bool TOggVorbisSource::read(TTaskResult &result)
{
    // The frame is zeroed first, so each error return leaves silence in it.
    zeroFrame();
    if (pastEndFrame() || !m_vorbisOpened) {
        endReached();
        return result.set(QString(), TTaskResult::etEndOfData);
    }
    if (m_pcmIndex >= m_pcmFrames) {
        int section = 0;
        // Decodes up to 4096 frames into buffers owned by vorbisfile; m_pcm[channel][frame] stays
        // valid until the next call. section receives the link number.
        const long got = ov_read_float(&m_decoder->file, &m_pcm, 4096, &section);
        if (got == 0) {
            // The stream's length comes from its granule positions: ending earlier means data were lost.
            if (m_framesRead < m_totalFrames)
                return result.set(tr("OggVorbis: Stream ended at frame %1 of %2.").arg(m_framesRead).arg(m_totalFrames),
                                  TTaskResult::etGeneralError);
            endReached();
            return result.set(QString(), TTaskResult::etEndOfData);
        }
        if (got == OV_EBADLINK)
            return result.set(tr("OggVorbis: Corrupt bitstream section."), TTaskResult::etGeneralError);
        if (got < 0)
            return result.set(tr("OggVorbis error: %1.").arg(got), TTaskResult::etGeneralError);
        if (section != m_currentSection) {
            const int previous = m_currentSection;
            m_currentSection = section;
            const vorbis_info *info = ov_info(&m_decoder->file, section);
            if (!info)
                return result.set(tr("OggVorbis: Invalid section %1.").arg(section), TTaskResult::etGeneralError);
            // The source does not change its layout during play.
            if (unsigned(info->channels) != m_channels || unsigned(info->rate) != m_sampleRate)
                return result.set(tr("OggVorbis: Section %1 has %2 channels and %3 rate;  previous had %4 has %5 "
                                     "channels and %6 rate.")
                                      .arg(section)
                                      .arg(info->channels)
                                      .arg(info->rate)
                                      .arg(previous)
                                      .arg(m_channels)
                                      .arg(m_sampleRate),
                                  TTaskResult::etGeneralError);
        }
        m_pcmFrames = int(got);
        m_pcmIndex = 0;
    }
    float *out = m_frame.data();
    for (unsigned c = 0; c < m_channels; ++c)
        out[c] = qBound(-1.0f, m_pcm[c][m_pcmIndex], 1.0f);
    ++m_pcmIndex;
    frameDone();
    return true;
}

bool TOggVorbisSource::seekToStart(TTaskResult &result)
{
    QIODevice *dev = device();
    if (dev && dev->isSequential())
        return skipToStart(result);
    // Already at the start with nothing decoded and pending, so no seek is made.
    if (m_framesRead == m_startFrame && m_pcmIndex >= m_pcmFrames)
        return true;
    // Without an open handle, OV_EINVAL makes the seek fail with that code.
    const int error = m_vorbisOpened ? ov_pcm_seek(&m_decoder->file, m_startFrame) : OV_EINVAL;
    if (error != 0)
        return result.set(tr("Unable to seek to ogg start position.  Error %1.").arg(error), TTaskResult::etGeneralError);
    m_framesRead = m_startFrame;
    // Dropping the decoded block makes the next read() decode from the new position.
    m_pcmFrames = 0;
    m_pcmIndex = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Opus

TOpusSource::TOpusSource(QIODevice *device, QObject *parent)
    : TPcmSource(device, pfOggOpus, parent), m_pcmBuffer(size_t(pcmBufferSize), 0.0f)
{
}

TOpusSource::~TOpusSource()
{
    retire();
    // Freed after retire, as in the Vorbis source.
    if (m_opusFile)
        op_free(m_opusFile);
}

bool TOpusSource::open(TTaskResult &result)
{
    QIODevice *dev = device();
    if (!openDevice(dev, result, "TOpusSource"))
        return false;
    if (m_opusFile) {
        op_free(m_opusFile);
        m_opusFile = nullptr;
    }
    // The close callback is null, so op_free leaves the device open.
    const OpusFileCallbacks callbacks = {opusRead, opusSeek, opusTell, nullptr};
    int error = 0;
    m_opusFile = op_open_callbacks(dev, &callbacks, nullptr, 0, &error);
    if (!m_opusFile)
        return result.set(tr("Input does not appear to be a valid Opus file;  error %1.").arg(error),
                          TTaskResult::etGeneralError);
    // op_read_float_stereo always gives two channels at 48 kHz, so the layout is fixed rather than
    // read from the stream.
    m_channels = 2;
    m_sampleRate = 48000;
    resizeFrame(m_channels);
    m_pcmFrames = 0;
    m_pcmIndex = 0;
    const ogg_int64_t total = op_pcm_total(m_opusFile, -1);
    if (total <= 0)
        return result.set(tr("Opus: Unable to get total length;  error %1.").arg(total), TTaskResult::etGeneralError);
    m_totalFrames = unsigned(qMin<ogg_int64_t>(total, std::numeric_limits<unsigned>::max()));
    m_framesRead = 0;
    return finishOpen(result);
}

bool TOpusSource::read(TTaskResult &result)
{
    zeroFrame();
    if (pastEndFrame() || !m_opusFile) {
        endReached();
        return result.set(QString(), TTaskResult::etEndOfData);
    }
    if (m_pcmIndex >= m_pcmFrames) {
        // The size passed counts floats, and the result counts frames per channel, so a block
        // holds at most half of pcmBufferSize frames.
        const int got = op_read_float_stereo(m_opusFile, m_pcmBuffer.data(), pcmBufferSize);
        if (got == 0) {
            if (m_framesRead < m_totalFrames)
                return result.set(tr("Opus: Stream ended at frame %1 of %2.").arg(m_framesRead).arg(m_totalFrames),
                                  TTaskResult::etGeneralError);
            endReached();
            return result.set(QString(), TTaskResult::etEndOfData);
        }
        if (got < 0)
            return result.set(tr("OPUS: error: %1.").arg(got), TTaskResult::etGeneralError);
        m_pcmFrames = got;
        m_pcmIndex = 0;
    }
    // Opus output is not clipped: values beyond full scale are the decoder's.
    m_frame[0] = m_pcmBuffer[size_t(2 * m_pcmIndex)];
    m_frame[1] = m_pcmBuffer[size_t(2 * m_pcmIndex + 1)];
    ++m_pcmIndex;
    frameDone();
    return true;
}

bool TOpusSource::seekToStart(TTaskResult &result)
{
    QIODevice *dev = device();
    if (dev && dev->isSequential())
        return skipToStart(result);
    if (m_framesRead == m_startFrame && m_pcmIndex >= m_pcmFrames)
        return true;
    // Without an open handle, OP_EINVAL makes the seek fail with that code.
    const int error = m_opusFile ? op_pcm_seek(m_opusFile, m_startFrame) : OP_EINVAL;
    if (error != 0)
        return result.set(tr("OPUS: Unable to seek to start position.  Error %1.").arg(error),
                          TTaskResult::etGeneralError);
    m_framesRead = m_startFrame;
    m_pcmFrames = 0;
    m_pcmIndex = 0;
    return true;
}
