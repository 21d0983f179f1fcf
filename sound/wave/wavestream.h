#pragma once
// What the back ends share of a device stream: one IO thread per open device that renders the
// source into a device cycle (outputs) or captures a block of samples (inputs), and the hand-over
// between that thread and the GUI thread. A back end implements only the device operations.
//
// The GUI thread changes a stream's state only while its IO thread waits: stop, pause and play first
// halt the thread and wait until it has left the device cycle, so that when they return the source is
// no longer read and may be deleted.
#include "sound/wave/wavesystem.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class TWaveOutputStream : public TWaveOutput
{
    Q_OBJECT
public:
    explicit TWaveOutputStream(const QString &name, QObject *parent = nullptr);
    // Back ends call close() in their own destructors, while their device operations still exist.
    ~TWaveOutputStream() override;

    QString open() override;
    void close() override;
    void stop(bool alsoSecondary) override;
    bool play(TPcmSource *source, TTaskResult &result, float gain) override;
    void pause(bool alsoSecondary) override;
    void resume() override;
    void prepareSecondary() override;

    // Channels and frames of one cycle of the open device.
    unsigned deviceChannels() const { return m_deviceChannels; }
    unsigned periodFrames() const { return m_periodFrames; }

    // The longest render of one cycle since the play started, in nanoseconds of the IO thread's CPU time.
    qint64 worstRenderNanos() const { return m_worstRenderNanos; }

protected:
    // Opens the device for sampleRate() and channels(); sets the device's channels and cycle length.
    virtual QString openDevice(unsigned &deviceChannels, unsigned &periodFrames) = 0;
    virtual void closeDevice() = 0;
    // Makes an opened (or paused) device ready to take cycles; called before the IO thread runs.
    virtual QString startDevice() = 0;
    // drain: let what was written play out (end of a source); else drop it at once (stop, pause).
    virtual void stopDevice(bool drain) = 0;
    // Takes one cycle, blocking as long as the device needs; false on a device failure.
    virtual bool writeDevice(const float *data, unsigned frames) = 0;
    virtual TWaveOutput *createSecondary() = 0;

private:
    void ioLoop();
    void startThread();
    void endThread();
    // Stops the IO thread from running cycles and waits until it has left the current one.
    void haltThread();
    void runThread();

    unsigned m_deviceChannels = 0;
    unsigned m_periodFrames = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_run = false;
    bool m_busy = false;
    bool m_quit = false;
    std::vector<float> m_buffer;
    std::atomic<qint64> m_worstRenderNanos{0};
};

class TWaveInputStream : public TWaveInput
{
    Q_OBJECT
public:
    explicit TWaveInputStream(const QString &name, QObject *parent = nullptr);
    ~TWaveInputStream() override;

    QString open() override;
    void close() override;
    QString start() override;
    void stop() override;

protected:
    // Opens the device; sets the rate it captures at.
    virtual QString openDevice(unsigned &sampleRate) = 0;
    virtual void closeDevice() = 0;
    virtual QString startDevice() = 0;
    virtual void stopDevice() = 0;
    // Captures the next block of the first channel into buffer, blocking at most about one block's
    // time; an empty buffer delivers nothing. False on a device failure (the capture then idles).
    virtual bool captureBlock(TWaveMono &buffer) = 0;

    // Whether the IO thread is asked to go on; captureBlock may poll it while it waits.
    bool keepCapturing();

private:
    void ioLoop();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_run = false;
    bool m_busy = false;
    bool m_quit = false;
};
