#pragma once
// The system's audio-file reader behind the system-decoded source: a file read through callbacks on
// a device, its own rate, channels, length and data format, float frames read and seeks in frames of
// the file's rate. libsndfile reads what it knows (AIFF, CAF, FLAC, MP3, WAVE and more); FFmpeg reads
// MP4 audio (AAC, Apple Lossless) and raw AAC streams. The converting reader on top turns either into
// the one layout the source delivers: 2 channels of float at 48000 Hz, interleaved.
//
// Status numbers are the decoder's own: libsndfile's error numbers, FFmpeg's negative error codes.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

class TSystemAudioFile
{
public:
    virtual ~TSystemAudioFile();

    // Opens the data at the device's current position; null with a non-zero status when no decoder
    // reads it.
    static std::unique_ptr<TSystemAudioFile> open(QIODevice *device, int &status);

    virtual double fileRate() const = 0;
    virtual int fileChannels() const = 0;
    // Frames at the file's rate.
    virtual qint64 lengthFrames() const = 0;
    // Four characters naming the data format: "alac" for Apple Lossless, "aac ", ".mp3", "flac", "lpcm"...
    virtual QByteArray formatId() const = 0;
    // Whether the data are stored without loss (PCM, FLAC, Apple Lossless...).
    virtual bool isLossless() const = 0;
    // Up to frames frames of fileChannels() interleaved floats; 0 at the end; status non-zero on a
    // decoding failure.
    virtual int read(float *out, int frames, int &status) = 0;
    // Status of a seek to a frame at the file's rate.
    virtual int seek(qint64 frame) = 0;
    // Text of a status number of either decoder.
    static QString statusText(int status);
};

struct SpeexResamplerState_;

// 2 channels of float at 48000 Hz from any file: a mono file plays on both channels, a file of more
// channels gives its first two; other rates are converted with the speexdsp resampler.
class TConvertingReader
{
public:
    static constexpr unsigned outputRate = 48000;
    static constexpr int outputChannels = 2;

    explicit TConvertingReader(TSystemAudioFile *file);
    ~TConvertingReader();

    // Output frames for the file's length.
    qint64 totalFrames() const;
    // Up to frames frames; 0 at the end; status non-zero on a decoding failure.
    int read(float *out, int frames, int &status);
    // Status of a seek to a frame at the file's rate.
    int seek(qint64 fileFrame);

private:
    int fillInput(int &status);

    TSystemAudioFile *m_file;
    SpeexResamplerState_ *m_resampler = nullptr;
    std::vector<float> m_fileBlock;
    std::vector<float> m_input; // stereo frames waiting for the resampler
    int m_inputFrames = 0;
    bool m_fileEnded = false;
    // Zero frames still to feed after the end, so that the resampler gives out its last samples.
    int m_flushFrames = 0;
    qint64 m_inputConsumed = 0;
    qint64 m_outputProduced = 0;
    qint64 m_startFileFrame = 0;
};
