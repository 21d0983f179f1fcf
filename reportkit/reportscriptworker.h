#pragma once
// The process a report evaluator's scripts run in. Report scripts are outside input (a definition is a
// file a user opens, and parameter values reach the code), so they run in the helper program
// "theorant-reportscript" (reportkit/scripthelper), installed beside the program in bin/: one
// long-lived worker per evaluator, started with the first script, so globals persist from one script
// to the next. A script that runs past its time is stopped by the worker's own interrupt, or, when a
// built-in loops natively where no interrupt reaches, the worker is killed; one that takes memory past
// the limit is stopped likewise. The next script starts a new worker, which runs the startup scripts
// again; the globals of the killed one are gone. A result may be as large as a text of
// RKScriptWire::textLimit() characters; a larger one is refused.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <sys/types.h>

class RKReportScriptWorker
{
public:
    struct Outcome
    {
        enum Kind { Value, Undefined, Thrown, Stopped };
        Kind kind = Stopped;
        // The result (Value), the thrown value's text (Thrown) or why the script was stopped (Stopped).
        QVariant value;
        // Stopped for its time: by the worker, by the kill past it or by the processor-time limit.
        bool outOfTime = false;
    };

    RKReportScriptWorker();
    ~RKReportScriptWorker();
    RKReportScriptWorker(const RKReportScriptWorker &) = delete;
    RKReportScriptWorker &operator=(const RKReportScriptWorker &) = delete;

    // Scripts each new worker runs before any other (their results are not looked at); one added while
    // a worker runs is run at once.
    void addStartupScript(const QString &code, int timeLimit);

    // Starts a worker with the memory limit unless one runs with it (a changed limit starts a new one)
    // and runs the startup scripts in it; false when none could be started.
    bool ensureRunning(int memoryMb, int timeLimit);
    // Runs code as global code. The worker may take memoryMb more resident memory while the script runs
    // (and twice that in address space).
    Outcome run(const QString &code, int timeLimit, int memoryMb);

    // Asked a few times a second while a script runs (it may let events through); when it answers
    // true the script is abandoned, its worker ended, and the script fails with cancelledMessage().
    void setWaitHook(std::function<bool()> hook) { m_waitHook = std::move(hook); }

    // The worker's process, -1 when none runs.
    pid_t processId() const { return m_pid; }

    // Where the helper program is: beside the running program; only a program run from this build's
    // folder (its tests and benchmarks) also takes the one the build made. Empty when there is none.
    static QString helperProgram();

    static QString timeStoppedMessage();
    static QString memoryStoppedMessage(int megabytes);
    static QString engineEndedMessage();
    static QString nestingMessage();
    static QString resultTooLargeMessage(qint64 characters);
    static QString brokenReplyMessage();
    static QString cancelledMessage();
    static QString busyMessage();
    // Names the folder the helper program is missing from, when it is.
    static QString notStartedMessage();

private:
    bool start(int memoryMb, int timeLimit);
    void stop();
    Outcome exchange(const QString &code, int timeLimit);
    // How the worker ended, after the socket closed or the time ran out (the worker is killed first).
    Outcome ended(bool outOfTime);
    // The script failed with the message; the worker is ended when it cannot go on.
    Outcome failed(const QString &message, bool endWorker);

    pid_t m_pid = -1;
    int m_socket = -1;
    int m_memoryMb = 0;
    bool m_busy = false;
    QStringList m_startup;
    std::function<bool()> m_waitHook;
};
