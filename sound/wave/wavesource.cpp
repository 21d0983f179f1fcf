/*
 * Parses a RIFF WAVE stream and delivers its samples as float frames. open walks the chunks from
 * the device position where the stream begins, reads the format chunk through readFormatChunk and
 * stops at the data chunk, recording its offset and frame count. read then takes one frame per
 * call straight from the device and converts it according to the sample kind chosen from the
 * format. All device access goes through readBytes, seekTo and position, which measure offsets
 * from the stream start and, on a sequential device, count bytes themselves and only move forward.
 * writeMono16 is independent and writes a complete 16-bit mono file.
 */
#include "sound/wave/wavesource.h"

#include "core/taskresult.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const quint16 tagPcm = 1;
const quint16 tagFloat = 3;
const quint16 tagExtensible = 65534;
// The sub-format identifiers of the extensible layout share these last 14 bytes; the first two are
// the plain format tag.
const char subFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, char(0x80), 0x00, 0x00, char(0xAA), 0x00, 0x38, char(0x9B), 0x71};

} // namespace

TWaveSource::TWaveSource(QIODevice *device, QObject *parent) : TPcmSource(device, pfWave, parent)
{
    // Assumes 16-bit frames until a format chunk replaces the frame layout.
    m_bytesPerFrame = 2 * m_channels;
}

TWaveSource::~TWaveSource()
{
    retire();
}

quint32 TWaveSource::fourCC(const QString &text)
{
    // Names shorter than four characters are padded with blanks, so "ab" becomes "ab  ".
    QByteArray bytes = text.toLatin1().left(4);
    while (bytes.size() < 4)
        bytes.append(' ');
    return qFromLittleEndian<quint32>(bytes.constData());
}

QString TWaveSource::fourCCText(quint32 code)
{
    char bytes[4];
    qToLittleEndian(code, bytes);
    int n = 0;
    // Stops at the first zero byte, so a code with trailing zeros gives a shorter text.
    while (n < 4 && bytes[n] != 0)
        ++n;
    return QString::fromLatin1(bytes, n);
}

qint64 TWaveSource::readBytes(char *data, qint64 count)
{
    QIODevice *dev = device();
    const qint64 n = dev->read(data, count);
    // A sequential device has no usable pos(), so the bytes read are counted here.
    if (n > 0 && dev->isSequential())
        m_sequentialPos += n;
    return n;
}

bool TWaveSource::seekTo(qint64 pos)
{
    QIODevice *dev = device();
    if (!dev->isSequential())
        return dev->seek(m_base + pos);
    // A sequential device cannot go back; moving forward is done by skipping.
    if (pos < m_sequentialPos)
        return false;
    while (m_sequentialPos < pos) {
        const qint64 skipped = dev->skip(pos - m_sequentialPos);
        // When nothing could be skipped, the loop waits up to a second for more data and gives up
        // if none comes.
        if (skipped <= 0 && !dev->waitForReadyRead(1000))
            return false;
        if (skipped > 0)
            m_sequentialPos += skipped;
    }
    return true;
}

qint64 TWaveSource::position() const
{
    QIODevice *dev = device();
    // Relative to m_base on a random-access device, so the stream may start anywhere inside the
    // device.
    return dev->isSequential() ? m_sequentialPos : dev->pos() - m_base;
}

bool TWaveSource::open(TTaskResult &result)
{
    QIODevice *dev = device();
    if (!dev || (!dev->isOpen() && !dev->open(QIODevice::ReadOnly)))
        return result.set(tr("Unable to open wav source for reading."), TTaskResult::etGeneralError);
    const bool sequential = dev->isSequential();
    // A random-access device may hold the WAVE data after other content; offsets are taken from
    // here.
    m_base = sequential ? 0 : dev->pos();
    m_sequentialPos = 0;
    m_formatRead = false;

    char header[12];
    if (readBytes(header, 8) != 8)
        return result.set(tr("Unable to read wav RIFF header."), TTaskResult::etGeneralError);
    // Read as signed, so a placeholder of 0xFFFFFFFF shows up as -1.
    qint64 riffSize = qFromLittleEndian<qint32>(header + 4);
    if (std::memcmp(header, "RIFF", 4) != 0)
        return result.set(tr("Invalid wav RIFF header id or length."), TTaskResult::etGeneralError);
    // Files written to a pipe carry a placeholder size (0, -1 or a large value): the data then run to
    // the end of the device.
    bool placeholder = false;
    // The bytes after the 8-byte RIFF header; a sequential device has no known size.
    const qint64 available = sequential ? std::numeric_limits<qint32>::max() : dev->size() - m_base - 8;
    if (riffSize <= 0 || riffSize > available) {
        riffSize = available;
        placeholder = true;
    }
    if (readBytes(header, 4) != 4)
        return result.set(tr("Unable to read wav format header."), TTaskResult::etGeneralError);
    if (std::memcmp(header, "WAVE", 4) != 0)
        return result.set(tr("Invalid wav WAV header id ") + fourCCText(qFromLittleEndian<quint32>(header)),
                          TTaskResult::etGeneralError);

    // Example: riffSize 36 + D with a 16-byte fmt chunk gives remaining 24 + D and pos 12 on the
    // first pass, then remaining D and pos 36 for the data chunk, whose samples start at 44.
    qint64 remaining = riffSize;
    qint64 pos = 0;
    qint64 skip = 4;
    for (;;) {
        // remaining: the bytes after the next chunk's header.
        remaining -= skip + 8;
        if (remaining < 0)
            return result.set(tr("Unable to find the wav 'data' sub header."), TTaskResult::etGeneralError);
        pos += skip + 8;
        // Each chunk header is found by seeking to its position, so bytes a chunk reader left
        // unread never matter.
        if (!seekTo(pos))
            return result.set(tr("Unable to reposition to wav sub header at offset %1.").arg(pos),
                              TTaskResult::etGeneralError);
        char chunk[8];
        if (readBytes(chunk, 8) != 8)
            return result.set(tr("Unable to read the next wav chunk header."), TTaskResult::etGeneralError);
        const quint32 id = qFromLittleEndian<quint32>(chunk);
        qint64 size = qFromLittleEndian<qint32>(chunk + 4);
        const bool isData = id == fourCC(QStringLiteral("data"));
        if (isData) {
            // A data chunk that overruns the file (a truncated file) or carries a placeholder size
            // holds what the file holds.
            if (size > remaining || (size <= 0 && placeholder))
                size = remaining;
        }
        if (size < 0 || size > remaining)
            return result.set(tr("Invalid wav chunk header length %1, remaining %2.").arg(size).arg(remaining),
                              TTaskResult::etGeneralError);
        // A second format chunk is skipped like any other chunk.
        if (id == fourCC(QStringLiteral("fmt ")) && !m_formatRead) {
            if (!readFormatChunk(size, result))
                return false;
            m_formatRead = true;
        } else if (isData) {
            if (!m_formatRead)
                return result.set(tr("Invalid WAVE file format - could not read format block"),
                                  TTaskResult::etGeneralError);
            m_dataOffset = pos + 8;
            // A trailing partial frame is not counted; for example, 1000 bytes at 6 bytes per
            // frame give 166 frames.
            m_totalFrames = unsigned(qMin<qint64>(size / m_bytesPerFrame, std::numeric_limits<unsigned>::max()));
            m_framesRead = 0;
            m_scale = 1.0f;
            // Some writers store floats in 16-bit scale under the integer tag.
            if (m_formatTag == tagPcm && m_bytesPerSample == 4 && m_bitsPerSample == 32 && looksLikeScaledFloat()) {
                m_formatTag = tagFloat;
                m_kind = skFloat32;
                m_scale = 32768.0f;
            }
            return finishOpen(result);
        }
        // Chunks are padded to an even length, so a 25-byte chunk is followed by 1 pad byte and
        // the next header is 26 bytes on.
        skip = size + (size & 1);
    }
}

bool TWaveSource::readFormatChunk(qint64 size, TTaskResult &result)
{
    char fmt[16];
    if (size < 16 || readBytes(fmt, 16) != 16)
        return result.set(tr("Unable to read wav fmt block."), TTaskResult::etGeneralError);
    quint16 tag = qFromLittleEndian<quint16>(fmt);
    const unsigned channels = qFromLittleEndian<quint16>(fmt + 2);
    const unsigned rate = qFromLittleEndian<quint32>(fmt + 4);
    const unsigned blockAlign = qFromLittleEndian<quint16>(fmt + 12);
    const int bits = qFromLittleEndian<quint16>(fmt + 14);

    // The extension: only the extensible layout's 22 bytes are kept; the rest is never needed, as the
    // next chunk is found by its position.
    char extension[22];
    int extensionRead = 0;
    if (size > 16) {
        char lengthBytes[2];
        if (readBytes(lengthBytes, 2) != 2)
            return result.set(tr("Unable to read wav format extension header."), TTaskResult::etGeneralError);
        // Limited both by the declared extension length and by what the chunk holds after its 18
        // bytes, and never more than the 22 bytes kept.
        const qint64 wanted = qMin<qint64>(qMin<qint64>(qFromLittleEndian<quint16>(lengthBytes), size - 18), 22);
        if (wanted > 0 && readBytes(extension, wanted) != wanted)
            return result.set(tr("Unable to read wav format extension."), TTaskResult::etGeneralError);
        extensionRead = int(qMax<qint64>(0, wanted));
    }
    if (tag == tagExtensible && extensionRead == 22) {
        // The first two bytes of the sub-format identifier, after the 2-byte bit depth and 4-byte
        // channel mask.
        const quint16 subFormat = qFromLittleEndian<quint16>(extension + 6);
        if ((subFormat == tagPcm || subFormat == tagFloat) && std::memcmp(extension + 8, subFormatTail, 14) == 0)
            tag = subFormat;
    }

    if (tag != tagPcm && tag != tagFloat)
        return result.set(tr("Unsupported Wave file format (%1)").arg(tag), TTaskResult::etGeneralError);
    if (channels < 1 || channels > 100)
        return result.set(tr("Unexpected wav number of channels %1.").arg(channels), TTaskResult::etGeneralError);
    // Example: 24-bit stereo has a block align of 6, giving 3 bytes per sample and the 24-bit
    // integer kind.
    const unsigned bytesPerSample = blockAlign / channels;
    if (bytesPerSample == 0 || bytesPerSample >= 5 || blockAlign % channels != 0
        || (tag == tagFloat && bytesPerSample != 4))
        return result.set(tr("Unsupported wav bytes per sample %1.").arg(bytesPerSample), TTaskResult::etGeneralError);
    // Fewer bits than the container holds are accepted, for example 20 bits in 3 bytes.
    if (bits > int(8 * bytesPerSample))
        return result.set(tr("Unsupported wav bits per sample %1.").arg(bits), TTaskResult::etGeneralError);
    if (!isSupportedRate(rate))
        return result.set(tr("Unsupported wav sample rate %1.").arg(rate), TTaskResult::etGeneralError);

    m_formatTag = tag;
    m_channels = channels;
    m_sampleRate = rate;
    m_bytesPerFrame = blockAlign;
    m_bytesPerSample = bytesPerSample;
    m_bitsPerSample = bits;
    // Samples narrower than their container are left-justified, so the container's width decides.
    static const SampleKind integerKinds[4] = {skUnsigned8, skInt16, skInt24, skInt32};
    m_kind = tag == tagFloat ? skFloat32 : integerKinds[bytesPerSample - 1];
    resizeFrame(channels);
    // Holds exactly one frame for read.
    m_buffer.resize(int(blockAlign));
    return true;
}

// Whether 32-bit samples under the integer tag are really floats in 16-bit scale. Integer audio
// always holds samples whose bit patterns are tiny, denormal or huge as floats (every quiet stretch
// has them); such floats hold none. Looks at up to 4096 frames from the start of the data.
bool TWaveSource::looksLikeScaledFloat()
{
    QIODevice *dev = device();
    // Probing would consume data that a sequential device cannot return to.
    if (dev->isSequential())
        return false;
    bool floats = false;
    QByteArray block(int(m_bytesPerFrame), Qt::Uninitialized);
    // Reads from the current position, which open has left at the start of the data.
    for (int f = 0; f < 4096 && f < int(m_totalFrames); ++f) {
        if (readBytes(block.data(), m_bytesPerFrame) != m_bytesPerFrame)
            break;
        for (unsigned c = 0; c < m_channels; ++c) {
            const float x = qFromLittleEndian<float>(block.constData() + c * 4);
            const float a = std::fabs(x);
            if (std::isnan(x) || (a > 0.0f && a < 1e-10f) || a > 32768.0f) {
                // The device is returned to the data start on both outcomes, so read begins with
                // the first frame.
                seekTo(m_dataOffset);
                return false;
            }
            // At least one sample of noticeable size must appear; all-silent data stay integer.
            if (a > 0.00390625f)
                floats = true;
        }
    }
    seekTo(m_dataOffset);
    return floats;
}

bool TWaveSource::read(TTaskResult &result)
{
    zeroFrame();
    if (m_framesRead >= m_totalFrames || pastEndFrame()) {
        endReached();
        return result.set(QString(), TTaskResult::etEndOfData, QStringLiteral("Tried to read data outside range"));
    }
    QIODevice *dev = device();
    if (!dev)
        return result.set(tr("Source device has disappeared."), TTaskResult::etGeneralError);
    char *bytes = m_buffer.data();
    const qint64 got = readBytes(bytes, m_bytesPerFrame);
    if (got < 0)
        return result.set(tr("Unable to read wav data."), TTaskResult::etGeneralError, dev->errorString());
    // A partial frame at the end of the device counts as the end of the data, not as an error.
    if (got < qint64(m_bytesPerFrame)) {
        endReached();
        return result.set(QString(), TTaskResult::etEndOfData, QStringLiteral("No more data bytes to read"));
    }
    float *out = m_frame.data();
    switch (m_kind) {
    case skUnsigned8:
        // Unsigned 8-bit PCM is centred on 128.
        for (unsigned c = 0; c < m_channels; ++c)
            out[c] = float(int(quint8(bytes[c])) - 128) * (1.0f / 128.0f);
        break;
    case skInt16:
        for (unsigned c = 0; c < m_channels; ++c)
            out[c] = float(qFromLittleEndian<qint16>(bytes + 2 * c)) * (1.0f / 32768.0f);
        break;
    case skInt24:
        for (unsigned c = 0; c < m_channels; ++c) {
            const uchar *p = reinterpret_cast<const uchar *>(bytes + 3 * c);
            // The three bytes go into the top of a 32-bit word and the right shift sign-extends;
            // bytes 00 00 80 give -8388608, which is -1.0.
            const qint32 v = qint32(quint32(p[0]) << 8 | quint32(p[1]) << 16 | quint32(p[2]) << 24) >> 8;
            out[c] = float(v) * (1.0f / 8388608.0f);
        }
        break;
    case skInt32:
        for (unsigned c = 0; c < m_channels; ++c)
            out[c] = float(double(qFromLittleEndian<qint32>(bytes + 4 * c)) * (1.0 / 2147483648.0));
        break;
    case skFloat32:
        for (unsigned c = 0; c < m_channels; ++c)
            out[c] = qFromLittleEndian<float>(bytes + 4 * c) / m_scale;
        break;
    }
    frameDone();
    return true;
}

bool TWaveSource::seekToStart(TTaskResult &result)
{
    QIODevice *dev = device();
    if (!dev)
        return result.set(tr("Source device has disappeared."), TTaskResult::etGeneralError);
    if (dev->isSequential())
        return skipToStart(result);
    // Already at the start: no seek, which also avoids disturbing a device that is in place.
    if (m_framesRead == m_startFrame && position() == m_dataOffset + qint64(m_startFrame) * m_bytesPerFrame)
        return true;
    // Example: start frame 100, 4 bytes per frame and data at 44 give byte 444.
    if (!seekTo(m_dataOffset + qint64(m_startFrame) * m_bytesPerFrame))
        return result.set(tr("Unable to seek to wav start position."), TTaskResult::etGeneralError);
    m_framesRead = m_startFrame;
    return true;
}

bool TWaveSource::writeMono16(const QVector<float> &samples, QIODevice *device, unsigned sampleRate)
{
    if (!device || !device->open(QIODevice::WriteOnly))
        return false;
    const quint32 n = quint32(samples.size());
    char header[44];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts the 36 header bytes after it plus the data; each sample takes 2 bytes.
    qToLittleEndian<quint32>(2 * n + 36, header + 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, header + 16);
    qToLittleEndian<quint16>(1, header + 20);
    qToLittleEndian<quint16>(1, header + 22);
    qToLittleEndian<quint32>(sampleRate, header + 24);
    // Byte rate and block align follow from one channel of 2 bytes.
    qToLittleEndian<quint32>(2 * sampleRate, header + 28);
    qToLittleEndian<quint16>(2, header + 32);
    qToLittleEndian<quint16>(16, header + 34);
    std::memcpy(header + 36, "data", 4);
    qToLittleEndian<quint32>(2 * n, header + 40);
    bool ok = device->write(header, 44) == 44;
    if (ok) {
        QByteArray data(int(2 * n), Qt::Uninitialized);
        char *p = data.data();
        for (float x : samples) {
            // Clipped, so that a sample just beyond full scale does not wrap to the other extreme.
            const float clipped = std::isnan(x) ? 0.0f : qBound(-1.0f, x, 1.0f);
            // Scaled by 32767, so -1 and 1 map to -32767 and 32767.
            qToLittleEndian<qint16>(qint16(clipped * 32767.0f), p);
            p += 2;
        }
        ok = device->write(data) == data.size();
    }
    // Closed on both outcomes, after a failed header write as well.
    device->close();
    return ok;
}
