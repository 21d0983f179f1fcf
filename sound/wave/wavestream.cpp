/*
 * Runs the shared device streams: each open device owns one IO thread that sleeps on m_wake until
 * m_run is set, then repeats device cycles while GUI-thread calls change the flags under m_mutex.
 * For outputs, open starts the idle thread, and play attaches a source, starts the device and sets
 * m_run. Each cycle renders into m_buffer and writes it to the device, and the thread reports the
 * end itself when the source runs out. m_busy marks a thread inside a cycle, so stop, pause and
 * play wait for it to clear before touching the device or the source. Inputs work the same way:
 * start runs a capture loop that emits one take's start, buffers and stop from the IO thread.
 */
#include "sound/wave/wavestream.h"

#include "core/taskresult.h"
#include "sound/wave/pcmsource.h"

#include <ctime>

// ---------------------------------------------------------------------------------------------------
// Output

TWaveOutputStream::TWaveOutputStream(const QString &name, QObject *parent) : TWaveOutput(name, parent) {}

TWaveOutputStream::~TWaveOutputStream()
{
    // The back end has closed the device; only a thread left by a failed close remains to end.
    endThread();
}

// Calling open on an open output succeeds without reopening the device.
QString TWaveOutputStream::open()
{
    if (m_opened)
        return QString();
    unsigned channels = 0, period = 0;
    const QString error = openDevice(channels, period);
    if (!error.isEmpty())
        return error;
    // A back end that reports zero channels or frames is treated as one, so the buffer is never
    // empty; 2 channels and 256 frames give 512 floats.
    m_deviceChannels = qMax(1u, channels);
    m_periodFrames = qMax(1u, period);
    m_buffer.assign(size_t(m_deviceChannels) * m_periodFrames, 0.0f);
    // The thread starts with m_run false and waits until runThread.
    startThread();
    m_opened = true;
    m_playing = false;
    return QString();
}

void TWaveOutputStream::close()
{
    // The secondary is closed even when this output itself is not open.
    if (m_secondary)
        m_secondary->close();
    if (!m_opened)
        return;
    // Stopping first halts the thread and drops the device's queued audio, so endThread never has
    // to wait out a draining cycle.
    stop(false);
    m_opened = false;
    // The thread is joined before closeDevice, so no writeDevice can run on a closed device.
    endThread();
    closeDevice();
}

void TWaveOutputStream::stop(bool alsoSecondary)
{
    if (alsoSecondary && m_secondary)
        m_secondary->stop(true);
    // Halting comes first, so the IO thread has left its cycle and no longer reads the source when
    // detachSource runs.
    haltThread();
    if (m_opened)
        stopDevice(false);
    detachSource();
    // A play that ended on its own has already reported wppFinished and cleared m_playing, so only
    // an active play reports wppStopped.
    if (m_playing)
        notifyStopped();
    m_playing = false;
}

bool TWaveOutputStream::play(TPcmSource *source, TTaskResult &result, float gain)
{
    if (!source)
        return false;
    // A source of another rate or channel count reopens the device in the source's format.
    if (m_opened && (source->sampleRate() != m_sampleRate || source->channels() != m_channels))
        close();
    if (!m_opened) {
        m_sampleRate = source->sampleRate();
        m_channels = source->channels();
        const QString error = open();
        if (!error.isEmpty())
            return result.set(error, TTaskResult::etGeneralError);
    }
    // A running play is stopped first, and it reports wppStopped before the new source is
    // attached.
    if (m_playing)
        stop(false);
    else
        haltThread(); // a play that has just run out on the IO thread
    // The thread is halted here, so the source switches while nothing renders.
    attachSource(source);
    m_gain = gain;
    startFade();
    const QString error = startDevice();
    // When the device does not start, the source is detached and the thread stays halted, so
    // nothing reads it.
    if (!error.isEmpty()) {
        detachSource();
        return result.set(error, TTaskResult::etGeneralError);
    }
    m_worstRenderNanos = 0;
    // wppStarted is emitted before the thread runs, so it precedes every wppPlaying of this play.
    notifyStarted(frameCounter());
    runThread();
    return true;
}

void TWaveOutputStream::pause(bool alsoSecondary)
{
    if (alsoSecondary && m_secondary)
        m_secondary->pause(true);
    // A second pause does nothing; pausing an idle open output only sets m_paused, without a
    // progress signal.
    if (!m_opened || m_paused)
        return;
    m_paused = true;
    haltThread();
    stopDevice(false);
    if (m_playing)
        notifyPaused();
}

void TWaveOutputStream::resume()
{
    if (!m_opened || !m_paused)
        return;
    m_paused = false;
    if (m_playing) {
        const QString error = startDevice();
        // A failed device start is only logged; resumed is still reported and the thread runs.
        if (!error.isEmpty())
            qCCritical(lcWave) << "Resume of" << m_name << "failed:" << error;
        notifyResumed();
        runThread();
    }
}

void TWaveOutputStream::prepareSecondary()
{
    if (m_secondary)
        return;
    // The output keeps the secondary; the TWaveOutput destructor deletes it.
    m_secondary = createSecondary();
    markSecondary(m_secondary);
}

void TWaveOutputStream::startThread()
{
    {
        // The flags are reset before the thread exists, so it begins by waiting.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = false;
        m_run = false;
        m_busy = false;
    }
    m_thread = std::thread(&TWaveOutputStream::ioLoop, this);
}

void TWaveOutputStream::endThread()
{
    // Nothing to do when the thread was never started or has already been joined, so the
    // destructor after close is harmless.
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_run = false;
    }
    m_wake.notify_all();
    m_thread.join();
}

void TWaveOutputStream::haltThread()
{
    // This returns at once when the thread is idle. Called on the IO thread it would wait forever,
    // because m_busy stays true there.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_run = false;
    m_wake.wait(lock, [this] { return !m_busy; });
}

void TWaveOutputStream::runThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_run = true;
    }
    m_wake.notify_all();
}

namespace {
// CPU time of the calling thread: what a cycle costs, whatever else the machine runs meanwhile.
qint64 threadNanos()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Two seconds and 500 ns give 2000000500.
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
} // namespace

void TWaveOutputStream::ioLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Spurious wakeups are absorbed by the predicate; quit wins over run.
        m_wake.wait(lock, [this] { return m_quit || m_run; });
        if (m_quit)
            break;
        // m_busy is set before the lock is released, so a haltThread that takes the lock
        // afterwards waits for this cycle.
        m_busy = true;
        lock.unlock();

        const qint64 begin = threadNanos();
        const bool rendered = render(m_buffer.data(), m_periodFrames, m_deviceChannels);
        const qint64 nanos = threadNanos() - begin;
        // Only completed renders count toward the worst time of the play.
        if (rendered && nanos > m_worstRenderNanos)
            m_worstRenderNanos = nanos;
        // render returns false only on the cycle after the source ended, or when the source is
        // gone.
        bool finished = !rendered;
        if (rendered) {
            if (writeDevice(m_buffer.data(), m_periodFrames)) {
                notifyProgress(frameCounter());
            } else {
                qCCritical(lcWave) << "Output" << m_name << "failed while playing";
                finished = true;
            }
        }
        if (finished) {
            // The source has run out: let the device play what it holds, then report the end.
            stopDevice(!rendered);
            if (m_playing)
                notifyFinished(frameCounter());
            detachSource();
        }

        lock.lock();
        m_busy = false;
        // A finished play clears m_run, so the thread sleeps until the next play's runThread; the
        // notify wakes any haltThread waiting on m_busy.
        if (finished)
            m_run = false;
        m_wake.notify_all();
    }
}

// ---------------------------------------------------------------------------------------------------
// Input

TWaveInputStream::TWaveInputStream(const QString &name, QObject *parent) : TWaveInput(name, parent) {}

TWaveInputStream::~TWaveInputStream()
{
    // The thread is stopped and joined here when close was never called.
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
            m_run = false;
        }
        m_wake.notify_all();
        m_thread.join();
    }
}

QString TWaveInputStream::open()
{
    if (m_opened)
        return QString();
    unsigned rate = 0;
    const QString error = openDevice(rate);
    if (!error.isEmpty())
        return error;
    m_sampleRate = rate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = false;
        m_run = false;
        m_busy = false;
    }
    // The capture thread exists from open onward and stays idle until start sets m_run.
    m_thread = std::thread(&TWaveInputStream::ioLoop, this);
    m_opened = true;
    return QString();
}

void TWaveInputStream::close()
{
    if (!m_opened)
        return;
    // Stopping first ends any take, so recordingStopped has been emitted before the thread quits.
    stop();
    m_opened = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_run = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    closeDevice();
}

QString TWaveInputStream::start()
{
    if (m_recording)
        return QString();
    if (!m_opened)
        return QStringLiteral("Input start: the device is not open.");
    // The device is started before the thread is woken, so the first captureBlock finds it
    // running.
    const QString error = startDevice();
    if (!error.isEmpty())
        return error;
    m_recording = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_run = true;
    }
    m_wake.notify_all();
    return QString();
}

void TWaveInputStream::stop()
{
    if (!m_recording)
        return;
    // The wait is for the capture loop to leave its take. Because m_busy is cleared only after
    // recordingStopped, that signal has been emitted before stopDevice runs.
    m_recording = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_run = false;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return !m_busy; });
    }
    stopDevice();
}

bool TWaveInputStream::keepCapturing()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_run && !m_quit;
}

void TWaveInputStream::ioLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_run; });
        if (m_quit)
            break;
        m_busy = true;
        lock.unlock();

        // Start, buffers and stop of one take leave from this thread, so they arrive in order.
        emit recordingStarted(m_sampleRate);
        bool deviceOk = true;
        // The flags are checked again before each block, so stop takes effect after at most one
        // captureBlock.
        while (keepCapturing()) {
            // After a device failure no further block is captured; the thread waits until it is
            // stopped or told to quit.
            if (!deviceOk) {
                std::unique_lock<std::mutex> idle(m_mutex);
                m_wake.wait(idle, [this] { return m_quit || !m_run; });
                continue;
            }
            TWaveMono buffer;
            if (!captureBlock(buffer)) {
                qCCritical(lcWave) << "Input" << m_name << "failed while recording";
                deviceOk = false;
                continue;
            }
            // Empty blocks are not emitted.
            if (!buffer.isEmpty())
                emit bufferIn(buffer);
        }
        emit recordingStopped();

        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
}
