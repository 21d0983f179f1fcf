#pragma once
// Media sources that deliver audio as PCM frames: each successful read makes one frame available,
// one float per channel, nominally within -1 ... 1. The base keeps the frame bookkeeping (total
// frames, frames read, start and end frame from the position range), the progress signal, the move
// of the start to a zero crossing and the conversion of lossless data to Ogg Opus. This header also
// holds format detection from the first bytes, the factory of the concrete sources and the list of
// file suffixes the program accepts as audio.
#include "sound/mediasource.h"

#include <QStringList>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

class TTaskResult;

// The format kind of a source. 6 is not produced by detection and counts as lossless.
enum TPcmFormat {
    pfWave = 0,
    pfOggVorbis = 1,
    pfOggOpus = 2,
    pfMp3 = 3,
    pfMp4Audio = 4,
    pfAppleLossless = 5,
    pfLossless = 6,
    pfUnknown = 7
};

// Lets an output that plays a source on its own thread find out, under a lock, whether the source
// still exists. The source retires the guard before any of its decoder state goes away; an output
// keeps a shared reference, so the guard outlives the source.
class TPcmSourceGuard
{
public:
    std::mutex mutex;
    bool alive = true;
};

class TPcmSource : public TMediaSource
{
    Q_OBJECT
public:
    TPcmSource(QIODevice *device, TPcmFormat format, QObject *parent = nullptr);
    ~TPcmSource() override;

    // Detects the format and constructs the source class for it, unopened; null for kinds above 5.
    // With useSystemDecoder: a system-decoded source of kind 7, opened at once; null when it does not open.
    static TPcmSource *create(QIODevice *device, QObject *parent, bool useSystemDecoder);
    // From the first 40 bytes; the device keeps its position.
    static TPcmFormat detectFormat(QIODevice *device);
    // The sample rates audio devices use. A file that claims another (a header saying 1 GHz) is
    // refused when it opens: converting it would hold up playback and encoding for minutes.
    static constexpr double minSampleRate = 8000.0;
    static constexpr double maxSampleRate = 384000.0;
    static bool isSupportedRate(double rate) { return rate >= minSampleRate && rate <= maxSampleRate; }
    // "wav", "ogg", "opus", then the system decoder's suffixes; "*." in front with withWildcard.
    static QStringList supportedSuffixes(bool withWildcard);

    int durationMSecs() const override;
    // Lossless data (WAVE, Apple Lossless, samples in memory, lossless system-decoded data) is encoded
    // to Ogg Opus; already compressed data writes nothing and succeeds.
    bool encode(QIODevice *output, TTaskResult &result) override;

    // Opens, positions at the start and collects one channel of every frame read. Code 16 "Source
    // has no data" for an empty stream.
    QVector<float> readChannel(TTaskResult &result, int channel);

    TPcmFormat format() const { return m_format; }
    unsigned channels() const { return m_channels; }
    unsigned sampleRate() const { return m_sampleRate; }
    unsigned totalFrames() const { return m_totalFrames; }
    // Index of the next frame read delivers, from the beginning of the stream.
    unsigned framesRead() const { return m_framesRead; }
    unsigned startFrame() const { return m_startFrame; }
    // 0: no end.
    unsigned endFrame() const { return m_endFrame; }
    // The frame made available by the last successful read (channels values).
    const float *frame() const { return m_frame.data(); }
    float frameValue(int channel) const { return m_frame[size_t(channel)]; }

    bool adjustStartToZero() const { return m_adjustStartToZero; }
    void setAdjustStartToZero(bool adjust) { m_adjustStartToZero = adjust; }

    // Whether encode converts this source (decided by the decoder where it knows).
    virtual bool isLossless() const;

    // The guard an output holds while it plays the source.
    std::shared_ptr<TPcmSourceGuard> guard() const { return m_guard; }

    static constexpr unsigned progressMask = 0x3FFF;

signals:
    void readProgress(int percentComplete);

protected:
    // Last step of every open, after channels, sampleRate, totalFrames and framesRead are set.
    bool finishOpen(TTaskResult &result);
    // seekToStart on a sequential device: reads and drops frames up to the start frame.
    bool skipToStart(TTaskResult &result);
    // Called by read after it has filled the frame.
    void frameDone();
    // Called by read at the end of the data (emits progress 100).
    void endReached();
    // Whether the frame at framesRead lies beyond the end frame.
    bool pastEndFrame() const { return m_endFrame > 0 && m_framesRead >= m_endFrame; }
    // Every concrete source calls it first in its destructor, so that an output playing the source
    // stops touching it before its decoder state is released.
    void retire();
    void resizeFrame(unsigned channels);
    void zeroFrame();

    const TPcmFormat m_format;
    unsigned m_channels = 1;
    std::vector<float> m_frame;
    unsigned m_totalFrames = 0;
    unsigned m_framesRead = 0;
    unsigned m_sampleRate = 44100;
    unsigned m_startFrame = 0;
    unsigned m_endFrame = 0;
    bool m_adjustStartToZero = false;

private:
    bool adjustToZeroCrossing(TTaskResult &result);

    std::shared_ptr<TPcmSourceGuard> m_guard;
};

// Interleaved samples held in memory (kind 7).
class TRawSource : public TPcmSource
{
    Q_OBJECT
public:
    explicit TRawSource(const QVector<float> &samples, QObject *parent = nullptr);
    TRawSource(const QVector<float> &samples, unsigned sampleRate, unsigned channels, QObject *parent = nullptr);
    ~TRawSource() override;

    bool open(TTaskResult &result) override;
    bool read(TTaskResult &result) override;
    bool seekToStart(TTaskResult &result) override;

    const QVector<float> &samples() const { return m_samples; }
    // Frames the source reports before it is opened (the recorder presets the take's length).
    void presetTotalFrames(unsigned frames) { m_totalFrames = frames; }

private:
    QVector<float> m_samples;
};
