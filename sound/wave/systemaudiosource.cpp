/*
 * Plays audio that the system's decoders read (through a file object and a converting reader) as
 * frames of two float channels. Two blocks form a double buffer: read copies frames out of the
 * current block while a worker thread started by requestNext decodes the other one. The flags
 * m_wanted, m_ready, m_busy and m_quit, guarded by m_mutex and signalled through m_wake, pass
 * requests and finished blocks between the two threads. Every reposition of the reader (a reopen
 * or a seek) first calls haltDecoding, and restartDecoding then refills block 0 on the caller's
 * thread.
 */
#include "sound/wave/systemaudiosource.h"

#include "core/taskresult.h"
#include "sound/wave/systemaudiofile.h"

#include <QIODevice>

TSystemAudioSource::TSystemAudioSource(QIODevice *device, TPcmFormat kind, QObject *parent)
    : TPcmSource(device, kind, parent)
{
}

TSystemAudioSource::~TSystemAudioSource()
{
    retire();
    // The thread only exists once requestNext has run, so a source that never decoded has nothing
    // to stop.
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex so that the wait predicate in decodeLoop sees it; a block being
            // decoded is finished before the thread checks the flag again.
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
}

void TSystemAudioSource::decodeBlock(Block &block)
{
    // Sized for a full block of interleaved output channels; near the end of the file the reader
    // returns fewer frames than blockFrames.
    block.data.resize(size_t(blockFrames) * TConvertingReader::outputChannels);
    block.status = 0;
    block.frames = m_reader->read(block.data.data(), blockFrames, block.status);
}

void TSystemAudioSource::decodeLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_wanted; });
        if (m_quit)
            break;
        // The request is consumed before decoding, so one call to requestNext yields one block.
        m_wanted = false;
        m_busy = true;
        // The target is picked under the lock and m_current only flips in read after m_ready, so
        // the thread never writes the block that read is copying from.
        Block &next = m_blocks[1 - m_current];
        // Unlocked while decoding so that read can keep taking frames from the current block.
        lock.unlock();
        decodeBlock(next);
        lock.lock();
        m_busy = false;
        m_ready = true;
        m_wake.notify_all();
    }
}

void TSystemAudioSource::haltDecoding()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wanted = false;
    // m_busy covers a decode that is in flight, so afterwards the caller alone may touch the
    // reader; clearing m_ready drops a block decoded at the old reader position.
    m_wake.wait(lock, [this] { return !m_busy; });
    m_ready = false;
}

void TSystemAudioSource::requestNext()
{
    // Started lazily, on the first request for a second block.
    if (!m_thread.joinable())
        m_thread = std::thread(&TSystemAudioSource::decodeLoop, this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared so that read waits for this new block and not for an earlier one.
        m_ready = false;
        m_wanted = true;
    }
    m_wake.notify_all();
}

void TSystemAudioSource::restartDecoding()
{
    haltDecoding();
    m_current = 0;
    m_bufferIndex = 0;
    // The first block is decoded synchronously so that read can deliver frames at once.
    decodeBlock(m_blocks[0]);
    m_untouched = true;
    // An empty or failed first block has no successor; read then reports the end or the error from
    // it.
    if (m_blocks[0].frames > 0 && m_blocks[0].status == 0)
        requestNext();
}

TSystemAudioSource *TSystemAudioSource::createOpened(QIODevice *device, TPcmFormat kind, QObject *parent)
{
    auto *source = new TSystemAudioSource(device, kind, parent);
    TTaskResult result;
    // The open's message is discarded; the caller only sees null.
    if (!source->open(result)) {
        delete source;
        return nullptr;
    }
    return source;
}

QStringList TSystemAudioSource::supportedSuffixes()
{
    static const QStringList suffixes{"mp3", "mp4", "m4a", "aac", "aif", "aiff", "caf"};
    return suffixes;
}

bool TSystemAudioSource::isAppleLossless(QIODevice *device, TTaskResult &result)
{
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return result.set(tr("Audio decoder: Unable to open media file for reading."), TTaskResult::etGeneralError);
    // Remembered so that the device is returned to the same place on both the failure and the
    // success path.
    const qint64 position = device->pos();
    int status = 0;
    std::unique_ptr<TSystemAudioFile> file = TSystemAudioFile::open(device, status);
    if (!file) {
        device->seek(position);
        return result.set(tr("Audio decoder: could not open audio file.  Error: %1").arg(status),
                          TTaskResult::etGeneralError, TSystemAudioFile::statusText(status));
    }
    const bool alac = file->formatId() == "alac";
    // Released before the seek so that the decoder no longer holds the device when it moves.
    file.reset();
    device->seek(position);
    return alac;
}

QByteArray TSystemAudioSource::fileFormatId() const
{
    return m_file ? m_file->formatId() : QByteArray();
}

bool TSystemAudioSource::isLossless() const
{
    if (m_format == pfMp3 || m_format == pfMp4Audio)
        return false;
    if (m_format == pfUnknown && m_file)
        return m_file->isLossless();
    return TPcmSource::isLossless();
}

bool TSystemAudioSource::open(TTaskResult &result)
{
    QIODevice *dev = device();
    if (!dev || (!dev->isOpen() && !dev->open(QIODevice::ReadOnly)))
        return result.set(tr("Audio decoder: Unable to open media file for reading."), TTaskResult::etGeneralError);
    // The first open creates the file and reader; later opens reuse them and only rewind.
    if (!m_fileOpened) {
        int status = 0;
        m_file = TSystemAudioFile::open(dev, status);
        if (!m_file)
            return result.set(tr("Audio decoder: could not open audio file.  Error: %1").arg(status),
                              TTaskResult::etGeneralError, TSystemAudioFile::statusText(status));
        if (!isSupportedRate(m_file->fileRate())) {
            const double rate = m_file->fileRate();
            // m_fileOpened stays false, so a later open tries the file again from scratch.
            m_file.reset();
            return result.set(tr("Audio decoder: unsupported sample rate %1 Hz.").arg(rate, 0, 'f', 0),
                              TTaskResult::etGeneralError);
        }
        m_reader = std::make_unique<TConvertingReader>(m_file.get());
        m_fileOpened = true;
    } else {
        // Opened again: from the beginning.
        haltDecoding();
        const int status = m_reader->seek(0);
        if (status != 0)
            return result.set(tr("Audio decoder: Unable to seek to start position.  Error: %1.").arg(status),
                              TTaskResult::etGeneralError, TSystemAudioFile::statusText(status));
    }
    m_fileRate = m_file->fileRate();
    const qint64 length = m_file->lengthFrames();
    if (length < 0)
        return result.set(tr("Audio decoder: Error getting source length.  Error: %1").arg(length),
                          TTaskResult::etGeneralError);
    // The reader counts at the output rate; negative totals become 0 and huge ones saturate at the
    // unsigned maximum.
    m_totalFrames = unsigned(qBound<qint64>(0, m_reader->totalFrames(), std::numeric_limits<unsigned>::max()));
    m_framesRead = 0;
    m_sampleRate = TConvertingReader::outputRate;
    m_channels = TConvertingReader::outputChannels;
    resizeFrame(m_channels);
    restartDecoding();
    return finishOpen(result);
}

bool TSystemAudioSource::read(TTaskResult &result)
{
    zeroFrame();
    if (pastEndFrame() || !m_reader) {
        endReached();
        return result.set(QString(), TTaskResult::etEndOfData);
    }
    Block *block = &m_blocks[m_current];
    // Only a full, successful block has a successor on the way; for example, after frame 16384 of
    // block 0 read waits for block 1 and continues there.
    if (m_bufferIndex >= block->frames && block->frames > 0 && block->status == 0) {
        // The next block, which the decoding thread has made meanwhile.
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ready; });
            m_ready = false;
            m_current = 1 - m_current;
        }
        m_bufferIndex = 0;
        block = &m_blocks[m_current];
        if (block->frames > 0 && block->status == 0)
            requestNext();
    }
    // Reached when a block is exhausted and no successor was requested, because it was short,
    // empty or failed.
    if (m_bufferIndex >= block->frames) {
        // A decoding failure is a failure, not the end of the sound.
        if (block->status != 0)
            return result.set(tr("Audio decoder: error reading data.  Error: %1").arg(block->status),
                              TTaskResult::etGeneralError, TSystemAudioFile::statusText(block->status));
        endReached();
        return result.set(tr("Audio decoder: EOF."), TTaskResult::etEndOfData);
    }
    // Frames are interleaved stereo, so frame i starts at float 2 * i.
    const float *from = block->data.data() + size_t(m_bufferIndex) * 2;
    m_frame[0] = from[0];
    m_frame[1] = from[1];
    ++m_bufferIndex;
    // Tells seekToStart that the first block is no longer fresh.
    m_untouched = false;
    frameDone();
    return true;
}

bool TSystemAudioSource::seekToStart(TTaskResult &result)
{
    QIODevice *dev = device();
    if (dev && dev->isSequential())
        return skipToStart(result);
    if (!m_reader)
        return result.set(tr("Audio decoder: Unable to seek to start position.  Error: %1.").arg(-1),
                          TTaskResult::etGeneralError);
    // Nothing to do when the reader is already at the start frame and no frame of the freshly
    // decoded first block has been taken.
    if (m_framesRead == m_startFrame && m_untouched)
        return true;
    // The reader counts frames at the file's rate.
    const qint64 fileFrame = qint64(double(m_startFrame) / m_sampleRate * m_fileRate);
    haltDecoding();
    const int status = m_reader->seek(fileFrame);
    if (status != 0)
        return result.set(tr("Audio decoder: Unable to seek to start position.  Error: %1.").arg(status),
                          TTaskResult::etGeneralError, TSystemAudioFile::statusText(status));
    m_framesRead = m_startFrame;
    restartDecoding();
    return true;
}
