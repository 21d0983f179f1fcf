#pragma once
// A worker thread that calls one callback, sleeps exactly as long as the callback asks (to an
// absolute deadline of the monotonic clock, so the work done in a call never shifts the next one)
// and calls it again; the MIDI player is driven by it. It asks for the framework's time-critical
// priority and nothing more: a real-time scheduling class would let it, or a thread that spins beside
// it, starve the rest of the program. Its sleep can be woken, so enabling it starts the callbacks at
// once and a stop is seen at once; the thread always ends by itself, never by force.
#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>

class TTimerCallback
{
public:
    virtual ~TTimerCallback();
    // Does what is due; returns the milliseconds to wait before the next call (0 or less: call again
    // at once).
    virtual int timerCallback() = 0;
};

// Milliseconds since the last start; safe to start, read and reset from any thread.
class TMillisecondStopwatch : public QObject
{
    Q_OBJECT
public:
    explicit TMillisecondStopwatch(QObject *parent = nullptr);
    ~TMillisecondStopwatch() override;

    void start();
    // Stops the clock.
    void reset();
    bool isStopped() const { return m_startNs.load() < 0; }
    // Asked only while the clock runs.
    qint64 elapsed() const;
    // Start time and elapsed milliseconds read as one snapshot; false while stopped.
    bool elapsedIfRunning(qint64 &ms) const;
    // The same to the nanosecond, in milliseconds.
    bool elapsedIfRunning(double &ms) const;
    // The monotonic time of the last start, -1 while stopped.
    qint64 startNanoseconds() const { return m_startNs.load(); }

    // The monotonic clock in nanoseconds.
    static qint64 nowNanoseconds();

private:
    std::atomic<qint64> m_startNs{-1};
};

class TTimerThread : public QThread
{
    Q_OBJECT
public:
    explicit TTimerThread(TTimerCallback *callback, QObject *parent = nullptr);
    ~TTimerThread() override;

    bool isEnabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled);
    void requestStop();

protected:
    void run() override;

private:
    void wake();
    void sleepUntil(qint64 deadlineNs);

    TTimerCallback *m_callback;
    std::atomic<bool> m_enabled{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_sleeping{false};
    std::atomic<bool> m_wakeRequested{false};
    std::atomic<quintptr> m_nativeThread{0};
    // Keeps the thread from ending while a wake signal is sent to it.
    std::mutex m_exitLock;
};

class THiResTimer : public TMillisecondStopwatch
{
    Q_OBJECT
public:
    explicit THiResTimer(QObject *parent = nullptr);
    // Ends the thread (stopThread).
    ~THiResTimer() override;

    // Creates and starts the thread (disabled) unless one exists; its name is this timer's object
    // name followed by "TimerThread".
    void startThread(TTimerCallback *callback);
    // Without a thread these do nothing.
    void setEnabled(bool enabled);
    void disable() { setEnabled(false); }
    bool isEnabled() const;
    bool hasThread() const { return m_thread != nullptr; }
    TTimerThread *thread() const { return m_thread; }
    // Disables and ends the thread and waits for it; a later startThread makes a new one.
    void stopThread();

private:
    TTimerThread *m_thread = nullptr;
};
