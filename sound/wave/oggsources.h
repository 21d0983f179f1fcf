#pragma once
// Ogg Vorbis and Ogg Opus data as PCM sources, decoded by vorbisfile and opusfile reading the device
// through callbacks. The Vorbis source delivers the stream's own channels and rate; the Opus source
// always delivers 2 channels at 48000 Hz. Both need a device that can seek (for the length).
#include "sound/wave/pcmsource.h"

struct OggOpusFile;

class TOggVorbisSource : public TPcmSource
{
    Q_OBJECT
public:
    explicit TOggVorbisSource(QIODevice *device, QObject *parent = nullptr);
    ~TOggVorbisSource() override;

    bool open(TTaskResult &result) override;
    bool read(TTaskResult &result) override;
    bool seekToStart(TTaskResult &result) override;

private:
    struct Decoder;
    Decoder *m_decoder;
    bool m_vorbisOpened = false;
    int m_currentSection = 0;
    float **m_pcm = nullptr;
    int m_pcmFrames = 0;
    int m_pcmIndex = 0;
};

class TOpusSource : public TPcmSource
{
    Q_OBJECT
public:
    explicit TOpusSource(QIODevice *device, QObject *parent = nullptr);
    ~TOpusSource() override;

    bool open(TTaskResult &result) override;
    bool read(TTaskResult &result) override;
    bool seekToStart(TTaskResult &result) override;

    // Samples in the decoder's buffer: 5760 stereo frames, the longest Opus packet at 48 kHz.
    static constexpr int pcmBufferSize = 11520;

private:
    OggOpusFile *m_opusFile = nullptr;
    std::vector<float> m_pcmBuffer;
    int m_pcmFrames = 0;
    int m_pcmIndex = 0;
};
