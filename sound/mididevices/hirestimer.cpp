#include "sound/mididevices/hirestimer.h"

#include "sound/mididevices/mididevice.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/prctl.h>

namespace {
const int kIdleWaitMs = 100;
// A callback that keeps asking to be called again at once (an event due in under a millisecond) is
// given short sleeps after this many calls in a row, so the thread never spins a core.
const int kImmediateCallsInARow = 16;
const qint64 kSpinBreakNs = 100000;

// The signal that interrupts the thread's sleep. Its handler does nothing; SA_RESTART lets every
// other call resume, while the sleep itself returns so the loop looks at its flags again.
int wakeSignal()
{
    static const int signal = [] {
        for (int s = SIGRTMIN + 4; s <= SIGRTMAX; ++s) {
            struct sigaction old;
            if (sigaction(s, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction action = {};
            action.sa_handler = [](int) {};
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            if (sigaction(s, &action, nullptr) == 0)
                return s;
        }
        return 0;
    }();
    return signal;
}
} // namespace

TTimerCallback::~TTimerCallback() = default;

// ---- stopwatch

TMillisecondStopwatch::TMillisecondStopwatch(QObject *parent) : QObject(parent) {}

TMillisecondStopwatch::~TMillisecondStopwatch() = default;

qint64 TMillisecondStopwatch::nowNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void TMillisecondStopwatch::start()
{
    m_startNs.store(nowNanoseconds());
}

void TMillisecondStopwatch::reset()
{
    m_startNs.store(-1);
}

qint64 TMillisecondStopwatch::elapsed() const
{
    qint64 ms = 0;
    elapsedIfRunning(ms);
    return ms;
}

bool TMillisecondStopwatch::elapsedIfRunning(qint64 &ms) const
{
    const qint64 start = m_startNs.load();
    if (start < 0) {
        ms = 0;
        return false;
    }
    ms = (nowNanoseconds() - start) / 1000000;
    return true;
}

bool TMillisecondStopwatch::elapsedIfRunning(double &ms) const
{
    const qint64 start = m_startNs.load();
    if (start < 0) {
        ms = 0;
        return false;
    }
    ms = double(nowNanoseconds() - start) / 1e6;
    return true;
}

// ---- thread

TTimerThread::TTimerThread(TTimerCallback *callback, QObject *parent) : QThread(parent), m_callback(callback)
{
    wakeSignal();
}

TTimerThread::~TTimerThread() = default;

void TTimerThread::setEnabled(bool enabled)
{
    const bool was = m_enabled.exchange(enabled);
    if (enabled && !was)
        wake();
}

void TTimerThread::requestStop()
{
    m_enabled.store(false);
    m_stopRequested.store(true);
    wake();
}

void TTimerThread::wake()
{
    m_wakeRequested.store(true);
    std::lock_guard<std::mutex> lock(m_exitLock);
    const quintptr native = m_nativeThread.load();
    const int signal = wakeSignal();
    if (native && signal && m_sleeping.load())
        pthread_kill(pthread_t(native), signal);
}

void TTimerThread::sleepUntil(qint64 deadlineNs)
{
    timespec deadline;
    deadline.tv_sec = time_t(deadlineNs / 1000000000);
    deadline.tv_nsec = long(deadlineNs % 1000000000);
    m_sleeping.store(true);
    // A wake asked for during this turn (a stop, a new enable) skips the sleep.
    if (!m_wakeRequested.exchange(false))
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    m_sleeping.store(false);
    m_wakeRequested.store(false);
}

void TTimerThread::run()
{
    m_nativeThread.store(quintptr(pthread_self()));
    // No timer slack: the sleeps end when asked.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);

    int immediateCalls = 0;
    while (!m_stopRequested.load()) {
        // Wakes asked for before this turn are answered by it.
        m_wakeRequested.store(false);
        qint64 waitNs = qint64(kIdleWaitMs) * 1000000;
        if (m_enabled.load() && m_callback) {
            const int wait = m_callback->timerCallback();
            if (wait <= 0) {
                if (++immediateCalls < kImmediateCallsInARow)
                    continue;
                waitNs = kSpinBreakNs;
            } else {
                immediateCalls = 0;
                waitNs = qint64(wait) * 1000000;
            }
        } else {
            immediateCalls = 0;
        }
        sleepUntil(TMillisecondStopwatch::nowNanoseconds() + waitNs);
    }
    std::lock_guard<std::mutex> lock(m_exitLock);
    m_nativeThread.store(0);
}

// ---- owner

THiResTimer::THiResTimer(QObject *parent) : TMillisecondStopwatch(parent) {}

THiResTimer::~THiResTimer()
{
    stopThread();
}

void THiResTimer::startThread(TTimerCallback *callback)
{
    if (m_thread)
        return;
    m_thread = new TTimerThread(callback, this);
    m_thread->setObjectName(objectName() + QLatin1String("TimerThread"));
    m_thread->start(QThread::TimeCriticalPriority);
}

void THiResTimer::setEnabled(bool enabled)
{
    if (m_thread)
        m_thread->setEnabled(enabled);
}

bool THiResTimer::isEnabled() const
{
    return m_thread && m_thread->isEnabled();
}

void THiResTimer::stopThread()
{
    if (!m_thread)
        return;
    m_thread->requestStop();
    // The loop sees the request as soon as the callback under way returns; nothing ever kills it.
    if (!m_thread->wait(110)) {
        qCDebug(lcMidi) << "MIDI timer thread is slow to stop";
        m_thread->wait();
    }
    m_thread = nullptr;
}
