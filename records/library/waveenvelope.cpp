/*
 * Builds and stores a min/max peak envelope of a PCM signal. compute reads frames through a
 * TPcmFrameReader and condenses each stretch of factor frames into one upper and one lower peak.
 * When the signal is at most twice the requested length, it instead keeps every frame as a
 * combined entry. The factor links envelope indices, frame numbers and milliseconds in the
 * conversion helpers. writeContent and readContent store the envelope as versioned XML, with peaks
 * either as a plain comma list or as log-scaled bytes compressed into Base64. readContent restores
 * the previous state when stored data does not match the requested length.
 */
#include "records/library/waveenvelope.h"

#include "records/library/libraryhooks.h"

#include <QCoreApplication>
#include <QObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cmath>

namespace {
const QString kRoot = QStringLiteral("WaveEnvelope");
// Natural log of 11. It pairs with the base-11 power in decodeByte, so that byte 255 stands for a
// peak of 1.
const float kLn11 = 2.3978953f;

inline int roundHalfUp(float value)
{
    return int(value + 0.5f);
}

// Mono samples held in memory as a PCM frame source.
class TSampleFrames : public TPcmFrameReader
{
public:
    // Feeds a sample vector through the frame-reader interface so computeFromSamples can reuse
    // compute. Each read yields one frame, and frameValue returns it for any channel index.
    TSampleFrames(const QVector<float> &samples, unsigned rate) : m_samples(samples), m_rate(rate) {}

    bool open(TTaskResult &result) override
    {
        // Opening fails only for a zero rate; otherwise it rewinds to the first sample.
        if (m_rate == 0)
            return result.set(QStringLiteral("Unable to open raw source, rate = 0."), TTaskResult::etGeneralError);
        m_position = 0;
        return true;
    }
    bool seekToStart(TTaskResult &) override
    {
        m_position = 0;
        return true;
    }
    bool read(TTaskResult &) override
    {
        // Returns false once all samples are consumed; framesRead then equals the sample count.
        if (m_position >= unsigned(m_samples.size()))
            return false;
        m_value = m_samples.at(int(m_position++));
        return true;
    }
    unsigned channels() const override { return 1; }
    unsigned sampleRate() const override { return m_rate; }
    unsigned totalFrames() const override { return unsigned(m_samples.size()); }
    unsigned framesRead() const override { return m_position; }
    float frameValue(int) const override { return m_value; }

private:
    QVector<float> m_samples;
    unsigned m_rate;
    unsigned m_position = 0;
    float m_value = 0.0f;
};

// Each peak is first multiplied by sign, so lower peaks are stored positive, then mapped to one
// byte as b = trunc(ln(10x+1)/ln 11 × 255). So x = 1 gives 255, x = 0.5 gives 190, x ≤ 0 gives 0,
// and anything above 1 is capped at 255.
QByteArray encodeBytes(const QVector<float> &peaks, int sign)
{
    QByteArray bytes;
    bytes.reserve(peaks.size());
    for (float v : peaks) {
        const float x = std::max(v * float(sign), 0.0f);
        const int b = int(std::log(x * 10.0f + 1.0f) / kLn11 * 255.0f);
        bytes.append(char(std::min(b, 255)));
    }
    return bytes;
}

inline float decodeByte(quint8 b, int sign)
{
    // Inverse of the encoding: 255 gives 1.0, 190 gives about 0.497 and 0 gives 0, then the sign
    // is reapplied. Because encodeBytes truncates, a decoded peak is never larger in size than the
    // original.
    return (std::pow(11.0f, float(b) / 255.0f) - 1.0f) * 0.1f * float(sign);
}

// A qCompress block from Base64, refused unless it declares exactly the expected size (a forged size
// would otherwise make the decompression claim any amount of memory).
bool uncompressBlock(const QString &text, int expectedBytes, QByteArray &out)
{
    if (expectedBytes <= 0)
        return false;
    // qCompress output starts with the uncompressed size as a 4-byte big-endian number, which is
    // compared before any decompression.
    const QByteArray block = QByteArray::fromBase64(text.trimmed().toLatin1());
    if (block.size() < 4 || qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(block.constData()))
                                 != quint32(expectedBytes))
        return false;
    out = qUncompress(block);
    // A block that inflates to a different size is refused too.
    return out.size() == expectedBytes;
}

// The text of the current element: its CDATA sections and its other text apart.
void readPeaksText(QXmlStreamReader &reader, QString &cdata, QString &text)
{
    // Characters inside nested elements are skipped. The loop ends at the current element's end
    // tag or on a parse error.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters) {
            if (reader.isCDATA())
                cdata += reader.text();
            else
                text += reader.text();
        } else if (token == QXmlStreamReader::StartElement) {
            reader.skipCurrentElement();
        } else if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid) {
            break;
        }
    }
}
} // namespace

TWaveEnvelope::TWaveEnvelope(int length)
{
    m_typeLabel = QStringLiteral("waveenv");
    m_envelopeLength = length;
    m_upper.fill(0.0f, qMax(0, length));
    m_lower.fill(0.0f, qMax(0, length));
    // The factor is signal frames per envelope entry, computed from whatever signal length the
    // object already holds. It is 0 for a non-positive length, so the conversions then return 0.
    m_factor = length > 0 ? float(m_signalLength) / float(length) : 0.0f;
}

TWaveEnvelope::~TWaveEnvelope() = default;

void TWaveEnvelope::setLength(int length)
{
    m_envelopeLength = length;
    // Resizing keeps existing peaks up to the new length and zero-fills any added entries.
    m_upper.resize(qMax(0, length));
    m_lower.resize(qMax(0, length));
    m_factor = length > 0 ? float(m_signalLength) / float(length) : 0.0f;
}

void TWaveEnvelope::compute(TPcmFrameReader &source, bool mixChannels)
{
    TTaskResult result;
    // 26: the source was open already.
    if (!source.open(result) && result.code != TTaskResult::etEndOfData)
        return;
    result.clear();
    // Rewinds in case the reader was already opened and read.
    source.seekToStart(result);
    m_signalLength = int(source.totalFrames());
    m_samplingRate = source.sampleRate();
    // Sentinels: any real sample replaces them, and they stay only when no frame is read.
    m_minimum = 1e10f;
    m_maximum = -1e10f;
    m_combined = false;
    if (m_envelopeLength <= 0) {
        m_factor = 0.0f;
        return;
    }
    m_factor = float(m_signalLength) / float(m_envelopeLength);
    // Example: 1000 frames at a requested length of 600 give a factor of about 1.67. The envelope
    // then grows to 1000 entries with factor 1 and is marked combined.
    if (m_factor <= 2.0f) {
        // Every frame is an entry: its first channel is both peaks.
        m_envelopeLength = m_signalLength;
        m_upper.fill(0.0f, m_signalLength);
        m_lower.fill(0.0f, m_signalLength);
        m_factor = 1.0f;
        m_combined = true;
        // If the source ends early, the remaining entries stay 0.
        for (int i = 0; i < m_signalLength; ++i) {
            if (!source.read(result))
                break;
            const float v = source.frameValue(0);
            m_upper[i] = m_lower[i] = v;
            m_minimum = std::min(m_minimum, v);
            m_maximum = std::max(m_maximum, v);
        }
        return;
    }
    const unsigned channels = source.channels();
    // Averaging happens only when it is asked for and there is more than one channel; otherwise
    // channel 0 alone is used.
    const bool mix = mixChannels && channels > 1;
    bool exhausted = false;
    for (int h = 0; h < m_envelopeLength; ++h) {
        // Entry h ends at frame round((h+1)·factor), capped at the signal length. For example,
        // 10000 frames at length 3 give a factor of 3333.33 and ends of 3333, 6667 and 10000, so
        // each frame falls in exactly one entry.
        const unsigned end = unsigned(std::min(m_signalLength, roundHalfUp(float(h + 1) * m_factor)));
        float highest = -1e10f, lowest = 1e10f;
        // framesRead is cumulative, so each entry continues where the previous one stopped. Once
        // the source runs dry, later entries read nothing.
        while (!exhausted && source.framesRead() < end) {
            if (!source.read(result)) {
                exhausted = true; // the stretch ends with what the source gave
                break;
            }
            float v = source.frameValue(0);
            if (mix) {
                float sum = 0.0f;
                for (unsigned c = 0; c < channels; ++c)
                    sum += source.frameValue(int(c));
                v = sum / float(channels);
            }
            highest = std::max(highest, v);
            lowest = std::min(lowest, v);
        }
        m_upper[h] = highest;
        m_lower[h] = lowest;
        m_minimum = std::min(m_minimum, lowest);
        m_maximum = std::max(m_maximum, highest);
    }
}

void TWaveEnvelope::computeFromSamples(const QVector<float> &samples, unsigned samplingRate)
{
    TSampleFrames frames(samples, samplingRate);
    // Samples are treated as mono, so asking for mixing changes nothing here.
    compute(frames, true);
}

float TWaveEnvelope::maxUpperPeak(int first, int end) const
{
    // Starting from the overall minimum makes an empty or out-of-range span return m_minimum. The
    // span is clamped to the stored entries, and end is exclusive.
    float value = m_minimum;
    for (int i = std::max(first, 0); i < std::min(end, int(m_upper.size())); ++i)
        value = std::max(value, m_upper.at(i));
    return value;
}

float TWaveEnvelope::minLowerPeak(int first, int end) const
{
    // Mirror of maxUpperPeak: an empty span returns m_maximum.
    float value = m_maximum;
    for (int i = std::max(first, 0); i < std::min(end, int(m_lower.size())); ++i)
        value = std::min(value, m_lower.at(i));
    return value;
}

int TWaveEnvelope::sampleOfEnvelopeIndex(int index) const
{
    // With a factor of 3333.33, index 2 gives round(6666.67) = 6667 frames; results never pass the
    // signal length.
    return std::min(roundHalfUp(float(index) * m_factor), m_signalLength);
}

int TWaveEnvelope::envelopeIndexOfSample(int frame) const
{
    if (m_factor <= 0.0f)
        return 0;
    // Truncates, so every frame inside an entry maps to that entry: at a factor of 3333.33, frame
    // 6666 is entry 1 and frame 6667 is entry 2.
    return std::min(int(float(frame) / m_factor), m_envelopeLength);
}

int TWaveEnvelope::sampleOfMilliseconds(int ms) const
{
    // At 44100 Hz, 250 ms gives 11025 frames; the result is capped at the signal length.
    return std::min(roundHalfUp(float(m_samplingRate) * float(ms) / 1000.0f), m_signalLength);
}

int TWaveEnvelope::millisecondsOfSample(int frame) const
{
    // Before the envelope is computed or read there is no rate: no time.
    if (m_samplingRate == 0)
        return 0;
    // Example: 11025 frames at 44100 Hz give 250 ms.
    return roundHalfUp(float(frame) * 1000.0f / float(m_samplingRate));
}

int TWaveEnvelope::envelopeIndexOfMilliseconds(int ms) const
{
    if (m_factor <= 0.0f)
        return 0;
    // Milliseconds become fractional frames, which are divided by the factor and truncated, then
    // capped at the envelope length.
    return std::min(int((float(m_samplingRate) * float(ms) / 1000.0f) / m_factor), m_envelopeLength);
}

int TWaveEnvelope::millisecondsOfEnvelopeIndex(int index) const
{
    if (m_samplingRate == 0)
        return 0;
    // Same path in reverse, but rounded: at a factor of 3333.33 and 44100 Hz, index 2 is 151 ms.
    return roundHalfUp(float(index) * m_factor / float(m_samplingRate) * 1000.0f);
}

// ---- cache file forms

QString TWaveEnvelope::encodePeaks(const QVector<float> &peaks, int sign)
{
    // Level-9 compression of the byte form, written as Base64 text so it can sit in a CDATA
    // section.
    return QString::fromLatin1(qCompress(encodeBytes(peaks, sign), 9).toBase64());
}

bool TWaveEnvelope::decodePeaks(const QString &text, int sign, int expectedBytes, QVector<float> &peaks)
{
    QByteArray bytes;
    // expectedBytes is the envelope length; any other decoded size is refused before peaks is
    // touched.
    if (!uncompressBlock(text, expectedBytes, bytes))
        return false;
    peaks.resize(bytes.size());
    for (int i = 0; i < bytes.size(); ++i)
        peaks[i] = decodeByte(quint8(bytes.at(i)), sign);
    return true;
}

QString TWaveEnvelope::peakListText(const QVector<float> &peaks)
{
    QString text;
    text.reserve(peaks.size() * 8);
    for (float v : peaks) {
        // Each value is scaled by 1000 with two decimals and always followed by a comma, so 0.1234
        // becomes "123.40,".
        text += QString::number(double(v) * 1000.0, 'f', 2);
        text += QLatin1Char(',');
    }
    return text;
}

QVector<float> TWaveEnvelope::readPeakList(const QString &text)
{
    // Only fields that end in a comma are taken, so the empty piece after the trailing comma is
    // dropped. "123.40,5.00," gives 0.1234 and 0.005, and text without a comma gives no peaks.
    const int count = text.count(QLatin1Char(','));
    const QStringList parts = text.split(QLatin1Char(','));
    const int n = std::min(count, int(parts.size()));
    QVector<float> peaks(n);
    for (int i = 0; i < n; ++i)
        peaks[i] = parts.at(i).toFloat() / 1000.0f;
    return peaks;
}

bool TWaveEnvelope::writeContent(QXmlStreamWriter &writer, TTaskResult &result)
{
    writer.writeStartElement(kRoot);
    // Version 4 is the only version readContent accepts.
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("4"));
    writer.writeTextElement(QStringLiteral("OriginalSamplingRate"), QString::number(m_samplingRate));
    writer.writeTextElement(QStringLiteral("OriginalSignalLength"), QString::number(m_signalLength));
    writer.writeTextElement(QStringLiteral("EnvelopeLength"), QString::number(m_envelopeLength));
    // A combined envelope has identical upper and lower lists, so only the upper list is written,
    // as plain text. readContent copies it into the lower list.
    if (m_combined) {
        writer.writeTextElement(QStringLiteral("WavePeaksUpper"), peakListText(m_upper));
    } else {
        writer.writeStartElement(QStringLiteral("WavePeaksUpper"));
        // Upper peaks are encoded with sign 1 and lower peaks with sign -1, so both end up as
        // non-negative bytes.
        writer.writeCDATA(encodePeaks(m_upper, 1));
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("WavePeaksLower"));
        writer.writeCDATA(encodePeaks(m_lower, -1));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    if (writer.hasError())
        return result.set(QStringLiteral("XML error on write"), TTaskResult::etGeneralError);
    // Without a writer error, the outcome is whatever result already held.
    return result.isOk();
}

bool TWaveEnvelope::readContent(QXmlStreamReader &reader, TTaskResult &result)
{
    // Both checks below raise the reader's error, which stops the element loop and leads to
    // restoring the previous state.
    reader.readNextStartElement();
    if (!reader.hasError() && reader.name() != kRoot)
        reader.raiseError(QObject::tr("Missing content element ") + kRoot);
    if (reader.attributes().value(QStringLiteral("version")).toInt() != 4)
        reader.raiseError(QObject::tr("cached wave envelope data is incompatible version."));
    // The length set before reading is the required one, and the stored envelope must match it. A
    // required length of 0 or less makes every read fail.
    const int required = m_envelopeLength;
    // Snapshot used to roll back on any failure.
    const TWaveEnvelope before(*this);
    // Presumed combined until a lower list or a combined block is seen.
    m_combined = true;
    // Only peaks read from this file count.
    m_upper.clear();
    m_lower.clear();
    bool lowerRead = false;
    while (!reader.hasError() && reader.readNextStartElement()) {
        const QStringRef name = reader.name();
        if (name == QLatin1String("SubSamplingFactor")) {
            // Read and ignored.
            reader.readElementText();
        } else if (name == QLatin1String("OriginalSamplingRate")) {
            m_samplingRate = reader.readElementText().toUInt();
        } else if (name == QLatin1String("OriginalSignalLength")) {
            m_signalLength = int(reader.readElementText().toUInt());
        } else if (name == QLatin1String("EnvelopeLength")) {
            m_envelopeLength = int(reader.readElementText().toUInt());
            // A mismatch raises an error only when a length was required.
            if (required > 0 && m_envelopeLength != required)
                reader.raiseError(QObject::tr("cached wave envelope data not of required length"));
        } else if (name == QLatin1String("WavePeaksUpper") || name == QLatin1String("WavePeaksLower")) {
            const bool upper = name == QLatin1String("WavePeaksUpper");
            QString cdata, text;
            readPeaksText(reader, cdata, text);
            QVector<float> &peaks = upper ? m_upper : m_lower;
            if (!cdata.isEmpty()) {
                // A compressed list that fails the size check is cleared, so the final length
                // check rejects it.
                if (!decodePeaks(cdata, upper ? 1 : -1, required, peaks))
                    peaks.clear();
            } else {
                // Plain-text lists are not size-checked here; the final check does that.
                peaks = readPeakList(text);
            }
            if (!upper) {
                m_combined = false;
                lowerRead = true;
            }
        } else if (name == QLatin1String("WavePeaksCombined")) {
            m_combined = false;
            QString cdata, text;
            readPeaksText(reader, cdata, text);
            QByteArray bytes;
            // The block interleaves upper and lower bytes per entry, so it must inflate to exactly
            // twice the required length. A block that fails leaves the lists empty.
            if (uncompressBlock(cdata.isEmpty() ? text : cdata, required * 2, bytes)) {
                const int n = bytes.size() / 2;
                m_upper.resize(n);
                m_lower.resize(n);
                for (int i = 0; i < n; ++i) {
                    m_upper[i] = decodeByte(quint8(bytes.at(2 * i)), 1);
                    m_lower[i] = decodeByte(quint8(bytes.at(2 * i + 1)), -1);
                }
                lowerRead = true;
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError()) {
        result.set(reader.errorString(), TTaskResult::etGeneralError);
    } else {
        // An envelope of two lists needs both whole: a damaged file is never half trusted.
        const bool ok = required > 0 && m_upper.size() == required && (m_combined || (lowerRead && m_lower.size() == required));
        // Example: a required length of 600 with 600 upper values and no lower list is accepted as
        // combined, while 600 upper and 599 lower values are refused.
        m_read = ok;
        if (ok) {
            m_envelopeLength = required;
            m_factor = float(m_signalLength) / float(required);
            // The overall extremes are recomputed from the peaks just read. In combined mode the
            // lower list is first made a copy of the upper one.
            m_maximum = 1.17549435e-38f;
            for (float v : qAsConst(m_upper))
                m_maximum = std::max(m_maximum, v);
            if (m_combined)
                m_lower = m_upper;
            m_minimum = 3.40282347e38f;
            for (float v : qAsConst(m_lower))
                m_minimum = std::min(m_minimum, v);
            result.clear();
        } else {
            result.set(QObject::tr("No Wave Envelope Data of required length %1 found").arg(required),
                       TTaskResult::etGeneralError);
        }
    }
    // On any failure every field, the peak lists included, returns to its state before the call,
    // and m_read is cleared.
    if (!result.isOk()) {
        *this = before;
        m_read = false;
    }
    return result.isOk();
}
