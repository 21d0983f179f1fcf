#pragma once
// The outline of an audio signal at a fixed number of entries (for each, the highest and the lowest
// sample of its stretch), so that a waveform draws at any width without the samples; cached in the
// derived-data cache as "waveenv" files.
#include "records/library/deriveddata.h"

#include <QVector>

class TPcmFrameReader;

class TWaveEnvelope : public TDerivedDataItem
{
public:
    TWaveEnvelope() : TWaveEnvelope(1000) {}
    explicit TWaveEnvelope(int length);
    TWaveEnvelope(const TWaveEnvelope &) = default;
    TWaveEnvelope &operator=(const TWaveEnvelope &) = default;
    ~TWaveEnvelope() override;

    void setLength(int length);
    // Fills the envelope from the source; a source that does not open leaves it unchanged.
    void compute(TPcmFrameReader &source, bool mixChannels);
    void computeFromSamples(const QVector<float> &samples, unsigned samplingRate);

    float upperPeak(int index) const { return index >= 0 && index < m_upper.size() ? m_upper.at(index) : 0.0f; }
    float lowerPeak(int index) const { return index >= 0 && index < m_lower.size() ? m_lower.at(index) : 0.0f; }
    float maxUpperPeak(int first, int end) const;
    float minLowerPeak(int first, int end) const;

    int sampleOfEnvelopeIndex(int index) const;
    int envelopeIndexOfSample(int frame) const;
    int sampleOfMilliseconds(int ms) const;
    int millisecondsOfSample(int frame) const;
    int envelopeIndexOfMilliseconds(int ms) const;
    int millisecondsOfEnvelopeIndex(int index) const;

    const QVector<float> &upperPeaks() const { return m_upper; }
    const QVector<float> &lowerPeaks() const { return m_lower; }
    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    float subSamplingFactor() const { return m_factor; }
    unsigned samplingRate() const { return m_samplingRate; }
    int signalLength() const { return m_signalLength; }
    int envelopeLength() const { return m_envelopeLength; }
    bool isCombined() const { return m_combined; }

    // The cache file forms of a peak list.
    static QString encodePeaks(const QVector<float> &peaks, int sign);
    // False when the text is not a whole qCompress block of `expectedBytes` bytes.
    static bool decodePeaks(const QString &text, int sign, int expectedBytes, QVector<float> &peaks);
    static QString peakListText(const QVector<float> &peaks);
    static QVector<float> readPeakList(const QString &text);

protected:
    bool writeContent(QXmlStreamWriter &writer, TTaskResult &result) override;
    bool readContent(QXmlStreamReader &reader, TTaskResult &result) override;

private:
    QVector<float> m_upper;
    QVector<float> m_lower;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    float m_factor = 0.0f;
    unsigned m_samplingRate = 0;
    int m_signalLength = 0;
    int m_envelopeLength = 0;
    bool m_combined = false;
};
