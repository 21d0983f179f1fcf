// The high-resolution timer thread: its start, enable and stop, the callback's answers (at once, or
// not before the asked-for time) and the millisecond stopwatch.
#include "tests/support/testmain.h"

#include "sound/mididevices/hirestimer.h"

#include <QMutex>
#include <QtTest/QTest>

#include <atomic>

namespace hirestimer_test {

// Counts its calls and answers a fixed wait; remembers when each call began and returned.
class TCountingCallback : public TTimerCallback
{
public:
    int timerCallback() override
    {
        const qint64 now = TMillisecondStopwatch::nowNanoseconds();
        const int call = ++calls;
        {
            QMutexLocker lock(&m_lock);
            starts << now;
        }
        const int answer = call >= zeroCalls ? wait.load() : 0;
        QMutexLocker lock(&m_lock);
        returns << TMillisecondStopwatch::nowNanoseconds();
        if (stopAfter > 0 && call >= stopAfter)
            done.store(true);
        return answer;
    }
    QList<qint64> startTimes() const
    {
        QMutexLocker lock(&m_lock);
        return starts;
    }
    QList<qint64> returnTimes() const
    {
        QMutexLocker lock(&m_lock);
        return returns;
    }

    std::atomic<int> calls{0};
    std::atomic<int> wait{40};
    std::atomic<bool> done{false};
    int zeroCalls = 0; // the first calls up to this one answer 0
    int stopAfter = 0;

private:
    mutable QMutex m_lock;
    QList<qint64> starts;
    QList<qint64> returns;
};

} // namespace hirestimer_test
using namespace hirestimer_test;

class TestHiResTimer : public QObject
{
    Q_OBJECT
private slots:
    void stopwatch()
    {
        TMillisecondStopwatch watch;
        QVERIFY(watch.isStopped());
        qint64 ms = 5;
        QVERIFY(!watch.elapsedIfRunning(ms));
        QCOMPARE(ms, qint64(0));
        watch.start();
        QVERIFY(!watch.isStopped());
        QVERIFY(watch.elapsed() >= 0);
        QVERIFY(watch.elapsedIfRunning(ms));
        watch.reset();
        QVERIFY(watch.isStopped());
    }

    void neverEnabledNeverCalls()
    {
        TCountingCallback callback;
        THiResTimer timer;
        timer.setObjectName(QStringLiteral("Midiplay"));
        timer.startThread(&callback);
        QVERIFY(timer.hasThread());
        QCOMPARE(timer.thread()->objectName(), QStringLiteral("MidiplayTimerThread"));
        QVERIFY(!timer.isEnabled());
        QTest::qWait(250);
        QCOMPARE(callback.calls.load(), 0);
        QVERIFY(timer.thread()->isRunning());
    }

    void startTwiceMakesOneThread()
    {
        TCountingCallback callback;
        THiResTimer timer;
        timer.stopThread(); // without a thread: nothing
        QVERIFY(!timer.hasThread());
        timer.setEnabled(true); // without a thread: nothing
        QVERIFY(!timer.isEnabled());
        timer.startThread(&callback);
        TTimerThread *first = timer.thread();
        timer.startThread(&callback);
        QCOMPARE(timer.thread(), first);
        timer.stopThread();
        QVERIFY(!timer.hasThread());
        QVERIFY(!timer.isEnabled());
        QVERIFY(first->isFinished()); // ended by itself, the object kept as the timer's child
        QCOMPARE(first->parent(), &timer);
        timer.startThread(&callback);
        QVERIFY(timer.thread() != nullptr);
        QVERIFY(timer.thread() != first);
        QVERIFY(!timer.isEnabled());
    }

    void zeroCallsAgainAtOnce()
    {
        // A callback answering 0 is called again without a sleep; many such calls in a row never
        // starve the machine, and the calls go on.
        TCountingCallback callback;
        callback.wait = 0;
        callback.stopAfter = 2000;
        THiResTimer timer;
        timer.startThread(&callback);
        timer.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(callback.done.load(), 10000);
        timer.disable();
        QVERIFY(!timer.isEnabled());
    }

    void waitsAtLeastTheAnswer()
    {
        // Sleeps run to an absolute deadline taken when the callback returned: never shorter.
        TCountingCallback callback;
        callback.wait = 40;
        callback.stopAfter = 6;
        THiResTimer timer;
        timer.startThread(&callback);
        timer.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(callback.done.load(), 10000);
        timer.stopThread();
        const QList<qint64> starts = callback.startTimes();
        const QList<qint64> returns = callback.returnTimes();
        QVERIFY(starts.size() >= 6);
        for (int i = 1; i < starts.size(); ++i)
            QVERIFY2(starts.at(i) - returns.at(i - 1) >= 40 * 1000000LL,
                     qPrintable(QString::number(starts.at(i) - returns.at(i - 1))));
    }

    void disableStopsTheCalls()
    {
        TCountingCallback callback;
        callback.wait = 5;
        THiResTimer timer;
        timer.startThread(&callback);
        timer.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(callback.calls.load() >= 3, 10000);
        timer.disable();
        const int calls = callback.calls.load();
        // One call may still come: the thread may have passed its check just before the disable. None
        // starts after it while a second, enabled timer of the same period calls dozens of times (a
        // stretch that a busy machine lengthens for both alike).
        TCountingCallback witnessCalls;
        witnessCalls.wait = callback.wait.load();
        THiResTimer witness;
        witness.startThread(&witnessCalls);
        witness.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(witnessCalls.calls.load() >= 30, 30000);
        const int after = callback.calls.load();
        QVERIFY2(after <= calls + 1, qPrintable(QString("%1 calls after %2").arg(after).arg(calls)));
        timer.setEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(callback.calls.load() > after, 10000);
    }

    void destructionEndsTheThread()
    {
        TCountingCallback callback;
        callback.wait = 100;
        QPointer<TTimerThread> thread;
        {
            THiResTimer timer;
            timer.startThread(&callback);
            timer.setEnabled(true);
            thread = timer.thread();
            QTRY_VERIFY_WITH_TIMEOUT(callback.calls.load() >= 1, 10000);
        }
        QVERIFY(thread.isNull());
    }
};

VELNOR_TEST_CLASS(TestHiResTimer);
#include "tst_hirestimer.moc"
