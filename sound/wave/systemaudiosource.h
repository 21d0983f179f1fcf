#pragma once
// The PCM source of every format the program does not decode itself: MP3 (kind 3), MP4 audio such as
// AAC (kind 4), Apple Lossless (kind 5) and data that detection did not recognise (kind 7: AIFF,
// CAF, FLAC, MP3 behind a tag and whatever else the system's decoders read). The audio is always
// delivered as 2 channels of float at 48000 Hz, decoded in blocks of 16384 frames.
//
// While one block plays, a decoding thread of the source makes the next, so that a device cycle
// only copies frames and never waits for the decoder.
#include "sound/wave/pcmsource.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TSystemAudioFile;
class TConvertingReader;

class TSystemAudioSource : public TPcmSource
{
    Q_OBJECT
public:
    static constexpr int blockFrames = 16384;

    TSystemAudioSource(QIODevice *device, TPcmFormat kind, QObject *parent = nullptr);
    ~TSystemAudioSource() override;

    // Constructs and opens; null when the open fails.
    static TSystemAudioSource *createOpened(QIODevice *device, TPcmFormat kind, QObject *parent);
    // Whether the data are Apple Lossless; the device keeps its position.
    static bool isAppleLossless(QIODevice *device, TTaskResult &result);
    // "mp3", "mp4", "m4a", "aac", "aif", "aiff", "caf".
    static QStringList supportedSuffixes();

    bool open(TTaskResult &result) override;
    bool read(TTaskResult &result) override;
    bool seekToStart(TTaskResult &result) override;
    // Kinds 3 and 4 are compressed; for data detection did not recognise the decoder knows.
    bool isLossless() const override;

    // The file's own rate and format identifier (after open).
    double fileRate() const { return m_fileRate; }
    QByteArray fileFormatId() const;

private:
    struct Block {
        std::vector<float> data;
        int frames = 0;
        int status = 0; // the decoder's status of a failed decode
    };

    // Decodes the block at the reader's position into block.
    void decodeBlock(Block &block);
    // Decodes the first block from the reader's position at once and the next on the thread.
    void restartDecoding();
    // Asks the thread for the block after the current one.
    void requestNext();
    // Waits until the thread is idle; afterwards only the caller's thread uses the reader.
    void haltDecoding();
    void decodeLoop();

    std::unique_ptr<TSystemAudioFile> m_file;
    std::unique_ptr<TConvertingReader> m_reader;
    bool m_fileOpened = false;
    double m_fileRate = 0.0;
    Block m_blocks[2];
    int m_current = 0;
    int m_bufferIndex = 0;
    // No frame of the first block after a restart has been read.
    bool m_untouched = false;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_ready = false;
    bool m_busy = false;
    bool m_quit = false;
};
