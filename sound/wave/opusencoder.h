#pragma once
// Converts the frames of an opened PCM source into an Ogg Opus stream (RFC 7845): the identification
// header alone on the first page, the comment header alone on the next, then 20 ms audio packets with
// granule positions at 48 kHz. libopus encodes, libogg makes the pages and speexdsp converts the rate
// where the source's rate is not one Opus codes at. The source is read from its current frame until
// its data end; after the end a short predicted continuation keeps the encoder's last packets from
// ringing, and the last granule position trims the stream to the source's exact length.
#include "core/taskresult.h"

#include <QObject>
#include <QString>

class QIODevice;
class TPcmSource;

class TOpusEncoder : public QObject
{
    Q_OBJECT
public:
    // Neither is owned; the source must be opened and positioned.
    TOpusEncoder(QIODevice *output, TPcmSource *source);
    ~TOpusEncoder() override;

    // Encodes to the output (opened write-only when it is not open, and left open). On success the
    // result is cleared; a failure, a failed read of the source included, is copied into it with code
    // 16. Emits progress 100 at the end either way.
    bool run(TTaskResult &result);
    bool isFinished() const { return m_finished; }

    // The comment header's "ENCODER" value.
    static QString encoderName();
    // The rate Opus codes at for an input rate: 48000, 24000, 16000, 12000 or 8000.
    static int codingRate(unsigned inputRate);
    // Bits per second for an input rate and the encoder's stream layout, before the limit of 256 kb/s
    // per channel.
    static int defaultBitrate(unsigned inputRate, int streams, int coupledStreams);
    // The comment header packet: vendor, one "ENCODER" comment, zero bytes up to the padded length.
    static QByteArray commentHeader(const QByteArray &vendor);
    // The failure run stops with when speexdsp cannot make the resampler from the input rate to the
    // coding rate ("Encoder: resampler error: " and speexdsp's reason); empty when it can. The run
    // does not go on without one: nothing would deliver the samples, the stream would be silence.
    static QString resamplerProblem(int channels, unsigned inputRate, unsigned codingRate);

signals:
    // Declared for callers that want it; run's return value carries the outcome.
    void complete(TTaskResult result);
    void progress(int percentComplete);

private:
    void encode();

    QIODevice *m_output;
    TPcmSource *m_source;
    bool m_finished = false;
};
