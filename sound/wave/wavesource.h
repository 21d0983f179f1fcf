#pragma once
// RIFF WAVE data as a PCM source: the chunks are walked for the format and the data, then frames are
// read one at a time straight from the data chunk and converted to float. Integer PCM of 8 to 32 bits
// and 32-bit IEEE float are read, also in the extensible layout. The module also writes mono 16-bit
// WAVE files.
#include "sound/wave/pcmsource.h"

#include <QByteArray>

class TWaveSource : public TPcmSource
{
    Q_OBJECT
public:
    explicit TWaveSource(QIODevice *device, QObject *parent = nullptr);
    ~TWaveSource() override;

    bool open(TTaskResult &result) override;
    bool read(TTaskResult &result) override;
    bool seekToStart(TTaskResult &result) override;

    // A mono 16-bit PCM file; samples outside -1 ... 1 are clipped. The device is opened write-only
    // and closed again; false on a failed open or a short write.
    static bool writeMono16(const QVector<float> &samples, QIODevice *device, unsigned sampleRate);

    // Chunk identifiers as 32-bit little-endian codes of four Latin-1 characters (padded with blanks).
    static quint32 fourCC(const QString &text);
    static QString fourCCText(quint32 code);

    // 1 integer PCM or 3 IEEE float after a successful open.
    int formatTag() const { return m_formatTag; }
    int bitsPerSample() const { return m_bitsPerSample; }
    unsigned bytesPerFrame() const { return m_bytesPerFrame; }
    unsigned bytesPerSample() const { return m_bytesPerSample; }
    // Device position of the first sample byte.
    qint64 dataOffset() const { return m_dataOffset; }

private:
    enum SampleKind { skUnsigned8, skInt16, skInt24, skInt32, skFloat32 };

    bool readFormatChunk(qint64 size, TTaskResult &result);
    bool looksLikeScaledFloat();
    // Device access relative to where the data began; a sequential device can only move forward.
    qint64 readBytes(char *data, qint64 count);
    bool seekTo(qint64 position);
    qint64 position() const;

    qint64 m_base = 0;
    qint64 m_sequentialPos = 0;
    qint64 m_dataOffset = 0;
    float m_scale = 1.0f;
    QByteArray m_buffer;
    unsigned m_bytesPerFrame = 4;
    unsigned m_bytesPerSample = 2;
    int m_bitsPerSample = 16;
    int m_formatTag = 1;
    SampleKind m_kind = skInt16;
    bool m_formatRead = false;
};
