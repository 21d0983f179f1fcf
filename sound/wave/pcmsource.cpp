/*
 * Implements the PCM source base and the in-memory source. Opening ends in finishOpen, which turns
 * the millisecond start and end positions into frame indexes, rejects an empty range and can move
 * the start to a nearby zero crossing. Reads fill m_frame and call frameDone, or endReached at the
 * end, as TRawSource::read does. readChannel and encode drive that open, seek and read sequence
 * from outside, and the factory picks a concrete source from the bytes detectFormat finds.
 */
#include "sound/wave/pcmsource.h"

#include "core/taskresult.h"
#include "sound/wave/oggsources.h"
#include "sound/wave/opusencoder.h"
#include "sound/wave/systemaudiosource.h"
#include "sound/wave/wavesource.h"

#include <cmath>
#include <cstring>

// The frame starts as one zero sample, so frame() and frameValue(0) are valid before open sizes
// it.
TPcmSource::TPcmSource(QIODevice *device, TPcmFormat format, QObject *parent)
    : TMediaSource(device, parent), m_format(format), m_frame(1, 0.0f), m_guard(std::make_shared<TPcmSourceGuard>())
{
}

TPcmSource::~TPcmSource()
{
    retire();
}

void TPcmSource::retire()
{
    // Taking the mutex waits until an output that is inside its locked check of alive has left it;
    // every later check then sees false.
    std::lock_guard<std::mutex> lock(m_guard->mutex);
    m_guard->alive = false;
}

TPcmSource *TPcmSource::create(QIODevice *device, QObject *parent, bool useSystemDecoder)
{
    if (useSystemDecoder)
        return TSystemAudioSource::createOpened(device, pfUnknown, parent);
    const TPcmFormat format = detectFormat(device);
    switch (format) {
    case pfWave:
        return new TWaveSource(device, parent);
    case pfOggVorbis:
        return new TOggVorbisSource(device, parent);
    case pfOggOpus:
        return new TOpusSource(device, parent);
    case pfMp3:
    case pfMp4Audio:
    case pfAppleLossless:
        return new TSystemAudioSource(device, format, parent);
    default:
        return nullptr;
    }
}

TPcmFormat TPcmSource::detectFormat(QIODevice *device)
{
    // A closed device is opened read-only; a device that neither is nor can be opened counts as
    // unknown.
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return pfUnknown;
    const QByteArray head = device->peek(40);
    // at fails instead of comparing past the end when fewer bytes came back, so short data falls
    // through to pfUnknown.
    auto at = [&head](int offset, const char *text, int length) {
        return head.size() >= offset + length && std::memcmp(head.constData() + offset, text, size_t(length)) == 0;
    };
    if (at(0, "OggS", 4) && at(28, "\x01vorbis", 7))
        return pfOggVorbis;
    if (at(0, "OggS", 4) && at(28, "OpusHead", 8))
        return pfOggOpus;
    if (at(0, "RIFF", 4) && at(8, "WAVE", 4))
        return pfWave;
    if (at(0, "\xFF\xFA", 2) || at(0, "\xFF\xFB", 2))
        return pfMp3;
    // An M4A file type box; whether it holds Apple Lossless is asked of the system decoder, whose
    // error detail is not needed here.
    if (at(4, "ftypM4A ", 8)) {
        TTaskResult ignored;
        return TSystemAudioSource::isAppleLossless(device, ignored) ? pfAppleLossless : pfMp4Audio;
    }
    return pfUnknown;
}

QStringList TPcmSource::supportedSuffixes(bool withWildcard)
{
    static const QStringList suffixes = QStringList{"wav", "ogg", "opus"} + TSystemAudioSource::supportedSuffixes();
    if (!withWildcard)
        return suffixes;
    QStringList wild;
    for (const QString &suffix : suffixes)
        wild << QStringLiteral("*.") + suffix;
    return wild;
}

int TPcmSource::durationMSecs() const
{
    if (m_sampleRate == 0 || m_totalFrames == 0)
        return 0;
    // 64-bit product, since about 97 s of 44100 Hz audio already overflows 32 bits once multiplied
    // by 1000; e.g. 88200 frames at 44100 Hz give 2000 ms.
    return int(quint64(m_totalFrames) * 1000u / m_sampleRate);
}

bool TPcmSource::isLossless() const
{
    return m_format == pfWave || m_format == pfAppleLossless || m_format == pfLossless || m_format == pfUnknown;
}

bool TPcmSource::encode(QIODevice *output, TTaskResult &result)
{
    result.clear();
    if (!isLossless())
        return true;
    TOpusEncoder encoder(output, this);
    connect(&encoder, &TOpusEncoder::progress, this, &TMediaSource::encodingProgress);
    return encoder.run(result);
}

QVector<float> TPcmSource::readChannel(TTaskResult &result, int channel)
{
    QVector<float> out;
    if (!open(result) || !seekToStart(result))
        return out;
    if (m_totalFrames == 0) {
        result.set(tr("Source has no data"), TTaskResult::etGeneralError);
        return out;
    }
    // Out-of-range channels are clamped: -3 reads channel 0, and 5 on a stereo source reads
    // channel 1.
    const unsigned c = qMin(m_channels - 1, unsigned(qMax(0, channel)));
    // Reserves the frames left after the current position, but at most 2^24 samples, so a large
    // total does not allocate everything up front.
    out.reserve(int(qMin(m_totalFrames - qMin(m_totalFrames, m_framesRead), 1u << 24)));
    while (read(result))
        out.append(m_frame[c]);
    // The end of data is the normal finish; any other error code is returned to the caller along
    // with the samples read so far.
    if (result.code == TTaskResult::etEndOfData)
        result.clear();
    return out;
}

void TPcmSource::resizeFrame(unsigned channels)
{
    m_frame.assign(qMax(1u, channels), 0.0f);
}

void TPcmSource::zeroFrame()
{
    std::fill(m_frame.begin(), m_frame.end(), 0.0f);
}

bool TPcmSource::finishOpen(TTaskResult &result)
{
    // Milliseconds to frames: 1500 ms at 48000 Hz is frame 72000; negative positions clamp to 0.
    const qint64 start = qMax<qint64>(0, qint64(startPosition()) * m_sampleRate / 1000);
    if (start > qint64(m_totalFrames))
        return result.set(tr("Start position %1 is beyond the end of the sound file at %2.")
                              .arg(startPosition())
                              .arg(durationMSecs()),
                          TTaskResult::etGeneralError);
    m_startFrame = unsigned(start);
    // The end is clamped into 0 … total frames, so an end past the stream stops at the stream's
    // end.
    const qint64 end = qBound<qint64>(0, qint64(endPosition()) * m_sampleRate / 1000, m_totalFrames);
    m_endFrame = unsigned(end);
    // At least one frame must lie between start and end; an end of 0 means the end of the stream.
    if (m_endFrame - 1u < m_startFrame)
        return result.set(tr("End position %1 precedes Start position %2.").arg(endPosition()).arg(startPosition()),
                          TTaskResult::etGeneralError);
    if (m_adjustStartToZero)
        return adjustToZeroCrossing(result);
    return true;
}

// Moves the start to where channel 0 changes sign, at most 20 ms later, so that an extract does not
// start with a click.
bool TPcmSource::adjustToZeroCrossing(TTaskResult &result)
{
    const float threshold = 0.00091552734375f; // 30 / 32768
    const unsigned limit = m_sampleRate * 20u / 1000u;
    if (!seekToStart(result))
        return false;
    // The first frame read is the current start frame; if it is already quiet or the stream is
    // empty, the start stays.
    const bool first = read(result);
    float c = first ? m_frame[0] : 0.0f;
    if (std::fabs(c) <= threshold) {
        if (!first)
            result.clear();
    } else {
        for (;;) {
            if (!read(result)) {
                result.clear();
                break;
            }
            const float e = m_frame[0];
            if (c * e <= 0.0f || std::fabs(e) <= threshold) {
                // Start at whichever of the two frames around the crossing is nearer to zero (e is the
                // frame at framesRead - 1).
                m_startFrame = std::fabs(e) > std::fabs(c) ? m_framesRead - 2 : m_framesRead - 1;
                break;
            }
            // Gives up, keeping the old start, after 20 ms without a crossing or on reaching the
            // end frame.
            if (m_framesRead > m_startFrame + limit || (m_endFrame > 0 && m_framesRead >= m_endFrame))
                break;
            c = e;
        }
    }
    // Rewinds to the possibly moved start so the next read delivers it; a failure here is what
    // result reports.
    seekToStart(result);
    return result.isOk();
}

bool TPcmSource::skipToStart(TTaskResult &result)
{
    while (m_framesRead < m_startFrame)
        if (!read(result))
            return false;
    return true;
}

void TPcmSource::frameDone()
{
    ++m_framesRead;
    // Emits every 16384 frames, when the low 14 bits are zero; e.g. 32768 of 65536 frames reports
    // 50.
    if ((m_framesRead & progressMask) == 0)
        emit readProgress(m_totalFrames == 0 ? 0 : int(quint64(m_framesRead) * 100u / m_totalFrames));
}

void TPcmSource::endReached()
{
    emit readProgress(100);
}

// ---------------------------------------------------------------------------------------------------

TRawSource::TRawSource(const QVector<float> &samples, QObject *parent)
    : TPcmSource(nullptr, pfUnknown, parent), m_samples(samples)
{
}

TRawSource::TRawSource(const QVector<float> &samples, unsigned sampleRate, unsigned channels, QObject *parent)
    : TPcmSource(nullptr, pfUnknown, parent), m_samples(samples)
{
    m_sampleRate = sampleRate;
    m_channels = channels;
}

TRawSource::~TRawSource()
{
    retire();
}

bool TRawSource::open(TTaskResult &result)
{
    // Both are checked because open divides by channels and finishOpen converts positions by rate.
    if (m_channels == 0)
        return result.set(tr("Unable to open raw source, channels = 0."), TTaskResult::etGeneralError);
    if (m_sampleRate == 0)
        return result.set(tr("Unable to open raw source, rate = 0."), TTaskResult::etGeneralError);
    resizeFrame(m_channels);
    // A trailing partial frame is dropped: 7 samples in stereo give 3 frames.
    m_totalFrames = unsigned(m_samples.size()) / m_channels;
    m_framesRead = 0;
    return finishOpen(result);
}

bool TRawSource::read(TTaskResult &result)
{
    if (m_framesRead < m_totalFrames && !pastEndFrame()) {
        const float *from = m_samples.constData() + size_t(m_framesRead) * m_channels;
        std::copy(from, from + m_channels, m_frame.begin());
        frameDone();
        return true;
    }
    endReached();
    zeroFrame();
    return result.set(QString(), TTaskResult::etEndOfData);
}

// Samples are random access, so seeking only resets the index and cannot fail.
bool TRawSource::seekToStart(TTaskResult &result)
{
    Q_UNUSED(result)
    m_framesRead = m_startFrame;
    return true;
}
