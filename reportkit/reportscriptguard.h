#pragma once
// The script engine of a report evaluator. Report scripts are outside input (a definition is a file
// a user opens, and parameter values reach the code), so nothing a script does may end the program:
// guards installed in the engine refuse built-in calls that would recurse natively past
// kMaxNesting levels or build natively past kMaxElements elements, and a watchdog thread interrupts
// a script that runs past its time or grows the process's resident memory past its limit.
#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class RKReportScriptWatchdog
{
public:
    enum Reason { NotFired, TimeLimit, MemoryLimit };

    explicit RKReportScriptWatchdog(QJSEngine *engine);
    ~RKReportScriptWatchdog();
    RKReportScriptWatchdog(const RKReportScriptWatchdog &) = delete;
    RKReportScriptWatchdog &operator=(const RKReportScriptWatchdog &) = delete;

    // Memory counts from the resident size when the watchdog first looks after arming.
    void arm(int milliseconds, qint64 memoryBytes);
    // Why the watchdog interrupted the engine while armed.
    Reason disarm();

    // The process's resident memory in bytes; -1 when it cannot be read.
    static qint64 residentBytes();

private:
    void run();

    QJSEngine *m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    qint64 m_memoryLimit = 0;
    qint64 m_baseline = -1;
    bool m_armed = false;
    Reason m_fired = NotFired;
    bool m_quit = false;
    std::thread m_thread;
};

class RKReportScriptRunner
{
public:
    // Far above what a report's data needs: nesting of values and patterns, and the proxies one engine
    // makes (each may link to another); elements of one
    // array or characters of one text a built-in makes in a single native step.
    static constexpr int kMaxNesting = 1000;
    static constexpr int kMaxElements = 1 << 24;
    // Longer arrays sorted with a comparator (without one, those of over 1000 elements) are sorted by
    // an interruptible sort in script.
    static constexpr int kNativeSortLength = 20000;

    struct Outcome
    {
        bool ok = false;
        // The result, or what the script threw.
        QJSValue value;
        // Set when the script was stopped: the message to report.
        QString stopped;
    };

    RKReportScriptRunner();

    // Runs code in the global scope. The outermost run of a nesting arms the watchdog.
    Outcome run(const QString &code, bool outermost, int timeLimit, qint64 memoryLimit);

    static QString timeStoppedMessage();
    static QString memoryStoppedMessage(qint64 bytes);

    QJSEngine engine;

private:
    RKReportScriptWatchdog m_watchdog;
    QJSValue m_run;
};
