#include "reportkit/reportscriptworker.h"

#include "reportkit/reportscriptwire.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

const char kHelperName[] = "theorant-reportscript";
// A new worker has this long to load its engine.
constexpr int kStartupMs = 20000;
// Past a script's time limit the worker has this long to stop it and answer before it is killed.
constexpr int kGraceMs = 300;
// How often a wait hook is asked while a script runs.
constexpr int kHookIntervalMs = 50;

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(0, std::min<long long>(left, 1 << 30)));
}

enum class Transfer { Done, TimedOut, Closed, Abandoned, TooLarge, Broken };

// Waits until the socket is ready for the events (Done), the deadline passes or the hook, asked every
// kHookIntervalMs meanwhile, gives the wait up.
Transfer waitFor(int socket, short events, Clock::time_point deadline, const std::function<bool()> &hook)
{
    for (;;) {
        const int left = millisecondsLeft(deadline);
        pollfd entry{socket, events, 0};
        const int n = poll(&entry, 1, hook ? std::min(left, kHookIntervalMs) : left);
        if (n > 0 || (n < 0 && errno != EINTR))
            return Transfer::Done; // the read or write that follows reports a failure
        if (hook && hook())
            return Transfer::Abandoned;
        if (n == 0 && Clock::now() >= deadline)
            return Transfer::TimedOut;
    }
}

Transfer sendAll(int socket, const QByteArray &data, Clock::time_point deadline, const std::function<bool()> &hook)
{
    const char *at = data.constData();
    size_t left = size_t(data.size());
    while (left > 0) {
        const ssize_t n = send(socket, at, left, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Transfer waited = waitFor(socket, POLLOUT, deadline, hook);
            if (waited != Transfer::Done)
                return waited;
            continue;
        }
        if (n <= 0)
            return Transfer::Closed;
        at += n;
        left -= size_t(n);
    }
    return Transfer::Done;
}

// Reads size bytes, or as many as come at once when some is set (at least one).
Transfer receive(int socket, char *buffer, size_t size, size_t *some, Clock::time_point deadline,
                 const std::function<bool()> &hook)
{
    while (size > 0) {
        const Transfer waited = waitFor(socket, POLLIN, deadline, hook);
        if (waited != Transfer::Done)
            return waited;
        const ssize_t n = recv(socket, buffer, size, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Transfer::Closed;
        if (some) {
            *some = size_t(n);
            return Transfer::Done;
        }
        buffer += n;
        size -= size_t(n);
    }
    return Transfer::Done;
}

// One frame's body: TooLarge past largest, Broken for an empty one or one followed by more bytes
// (nothing follows a reply before the next request). The first read takes the length with as much of
// the body as has come, so a short reply takes one read.
Transfer receiveFrame(int socket, QByteArray *body, qint64 largest, Clock::time_point deadline,
                      const std::function<bool()> &hook)
{
    char chunk[4096];
    size_t got = 0;
    while (got < 4) {
        size_t n = 0;
        const Transfer received = receive(socket, chunk + got, sizeof chunk - got, &n, deadline, hook);
        if (received != Transfer::Done)
            return received;
        got += n;
    }
    const quint32 length = RKScriptWire::frameLength(chunk);
    body->clear();
    if (qint64(length) > largest)
        return Transfer::TooLarge;
    if (length == 0 || got - 4 > length)
        return Transfer::Broken;
    body->resize(int(length));
    std::memcpy(body->data(), chunk + 4, got - 4);
    return receive(socket, body->data() + (got - 4), length - (got - 4), nullptr, deadline, hook);
}

} // namespace

RKReportScriptWorker::RKReportScriptWorker() = default;

RKReportScriptWorker::~RKReportScriptWorker()
{
    stop();
}

namespace {

// The folder of the running program (also without an application object).
QString programFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString executableIn(const QString &folder)
{
    const QFileInfo program(folder + QLatin1Char('/') + QLatin1String(kHelperName));
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

} // namespace

QString RKReportScriptWorker::helperProgram()
{
    const QString folder = programFolder();
    const QString beside = executableIn(folder);
    if (!beside.isEmpty())
        return beside;
#if defined(VELNOR_BUILD_HELPER_DIR) && defined(VELNOR_BUILD_ROOT)
    // An installed program never looks into the folder it was built in: another user may own what is
    // there by now.
    const QString root = QFileInfo(QStringLiteral(VELNOR_BUILD_ROOT)).canonicalFilePath();
    if (!root.isEmpty() && (folder + QLatin1Char('/')).startsWith(root + QLatin1Char('/')))
        return executableIn(QStringLiteral(VELNOR_BUILD_HELPER_DIR));
#endif
    return QString();
}

QString RKReportScriptWorker::timeStoppedMessage()
{
    return QCoreApplication::translate("RKReportEvaluator", "The script was stopped because it ran too long.");
}

QString RKReportScriptWorker::memoryStoppedMessage(int megabytes)
{
    return QCoreApplication::translate("RKReportEvaluator", "The script was stopped because it used more than %1 MB of memory.")
        .arg(megabytes);
}

QString RKReportScriptWorker::engineEndedMessage()
{
    return QCoreApplication::translate("RKReportEvaluator",
                                       "The script was stopped because its engine ran out of memory or stack.");
}

QString RKReportScriptWorker::nestingMessage()
{
    return QCoreApplication::translate("RKReportEvaluator", "The script was stopped because it nested values deeper than %1 levels.")
        .arg(RKScriptWire::kMaxDepth);
}

QString RKReportScriptWorker::resultTooLargeMessage(qint64 characters)
{
    return QCoreApplication::translate("RKReportEvaluator",
                                       "The script's result was refused because it is larger than a text of %1 characters.")
        .arg(characters);
}

QString RKReportScriptWorker::brokenReplyMessage()
{
    return QCoreApplication::translate("RKReportEvaluator",
                                       "The script was stopped because its engine sent a reply that cannot be read.");
}

QString RKReportScriptWorker::cancelledMessage()
{
    return QCoreApplication::translate("RKReportEvaluator", "The script was stopped because its report was cancelled.");
}

QString RKReportScriptWorker::busyMessage()
{
    return QCoreApplication::translate("RKReportEvaluator",
                                       "The script was not run because another script of the report is still running.");
}

QString RKReportScriptWorker::notStartedMessage()
{
    if (helperProgram().isEmpty())
        return QCoreApplication::translate("RKReportEvaluator", "The report's scripts cannot run: the program %1 is not in %2.")
            .arg(QLatin1String(kHelperName), QDir::toNativeSeparators(programFolder()));
    return QCoreApplication::translate("RKReportEvaluator", "The report's scripts cannot run: the program %1 could not be started.")
        .arg(QLatin1String(kHelperName));
}

void RKReportScriptWorker::addStartupScript(const QString &code, int timeLimit)
{
    m_startup << code;
    if (m_pid > 0)
        exchange(code, timeLimit);
}

bool RKReportScriptWorker::ensureRunning(int memoryMb, int timeLimit)
{
    // Called again while a script runs (from the wait hook), the worker is left as it is.
    if (m_busy)
        return m_pid > 0;
    if (m_pid > 0 && memoryMb != m_memoryMb)
        stop();
    return m_pid > 0 || start(memoryMb, timeLimit);
}

RKReportScriptWorker::Outcome RKReportScriptWorker::run(const QString &code, int timeLimit, int memoryMb)
{
    if (m_busy)
        return failed(busyMessage(), false);
    if (!ensureRunning(memoryMb, timeLimit))
        return failed(notStartedMessage(), false);
    return exchange(code, timeLimit);
}

bool RKReportScriptWorker::start(int memoryMb, int timeLimit)
{
    const QByteArray program = QFile::encodeName(helperProgram());
    if (program.isEmpty())
        return false;
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    // The worker's end becomes its standard input; nothing else of this process reaches it, its
    // output and error output (an engine's own complaints) included.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray memory = QByteArray::number(memoryMb);
    char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(memory.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(sockets[1]);
    if (spawned != 0) {
        close(sockets[0]);
        return false;
    }
    m_pid = pid;
    m_socket = sockets[0];
    m_memoryMb = memoryMb;

    // The worker says when its engine is ready; the time that takes is not a script's.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartupMs);
    QByteArray body;
    QVariant value;
    RKScriptWire::Reply kind{};
    if (receiveFrame(m_socket, &body, 1, deadline, nullptr) != Transfer::Done
        || RKScriptWire::readReply(body, &kind, &value) != RKScriptWire::ReadOk || kind != RKScriptWire::Ready) {
        stop();
        return false;
    }
    for (const QString &code : qAsConst(m_startup)) {
        exchange(code, timeLimit);
        if (m_pid <= 0)
            return false;
    }
    return true;
}

void RKReportScriptWorker::stop()
{
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

RKReportScriptWorker::Outcome RKReportScriptWorker::failed(const QString &message, bool endWorker)
{
    if (endWorker)
        stop();
    Outcome outcome;
    outcome.value = message;
    return outcome;
}

RKReportScriptWorker::Outcome RKReportScriptWorker::exchange(const QString &code, int timeLimit)
{
    // A hook that lets events through may lead here again; the worker answers one script at a time.
    if (m_busy)
        return failed(busyMessage(), false);
    m_busy = true;
    struct Release
    {
        bool &busy;
        ~Release() { busy = false; }
    } release{m_busy};
    const std::function<bool()> hook = m_waitHook;

    // The worker stops a script at its limit; one that a built-in keeps from answering is killed a
    // little later.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimit) + std::chrono::milliseconds(kGraceMs);
    const QByteArray request = RKScriptWire::request(timeLimit, code);
    const qint64 largest = std::min<qint64>(RKScriptWire::kMaxFrame, RKScriptWire::maxReplyBytes(m_memoryMb));
    QByteArray body;
    Transfer sent = sendAll(m_socket, RKScriptWire::frameHeader(quint32(request.size())) + request, deadline, hook);
    if (sent == Transfer::Done)
        sent = receiveFrame(m_socket, &body, largest, deadline, hook);
    switch (sent) {
    case Transfer::Done:
        break;
    case Transfer::Abandoned:
        return failed(cancelledMessage(), true);
    // A frame past the largest reply the worker writes, or one it never writes: the rest of it is
    // not read, and the worker not trusted again.
    case Transfer::TooLarge:
        return failed(resultTooLargeMessage(RKScriptWire::textLimit(m_memoryMb)), true);
    case Transfer::Broken:
        return failed(brokenReplyMessage(), true);
    default:
        return ended(sent == Transfer::TimedOut);
    }

    Outcome outcome;
    RKScriptWire::Reply kind{};
    const RKScriptWire::ReadStatus status = RKScriptWire::readReply(body, &kind, &outcome.value);
    if (status == RKScriptWire::ReadTooDeep)
        return failed(nestingMessage(), false);
    if (status != RKScriptWire::ReadOk || kind == RKScriptWire::Ready)
        return failed(brokenReplyMessage(), true);
    switch (kind) {
    case RKScriptWire::Value:
        outcome.kind = Outcome::Value;
        break;
    case RKScriptWire::Undefined:
        outcome.kind = Outcome::Undefined;
        break;
    case RKScriptWire::Thrown:
        outcome.kind = Outcome::Thrown;
        outcome.value = outcome.value.toString();
        break;
    case RKScriptWire::TimeStopped:
        outcome.value = timeStoppedMessage();
        outcome.outOfTime = true;
        break;
    case RKScriptWire::TooLarge:
        outcome.value = resultTooLargeMessage(RKScriptWire::textLimit(m_memoryMb));
        break;
    default:
        outcome.value = memoryStoppedMessage(m_memoryMb);
        break;
    }
    return outcome;
}

RKReportScriptWorker::Outcome RKReportScriptWorker::ended(bool outOfTime)
{
    int status = 0;
    bool reaped = false;
    struct rusage usage {};
    if (m_pid > 0) {
        // A worker whose socket closed is ending already: the kill leaves its own way of ending as it was.
        kill(m_pid, SIGKILL);
        pid_t done;
        while ((done = wait4(m_pid, &status, 0, &usage)) < 0 && errno == EINTR) {
        }
        reaped = done == m_pid;
        m_pid = -1;
    }
    stop();
    // The kernel ends a worker past its processor time for a script with SIGXCPU, and one past its
    // whole processor time with SIGKILL.
    const long processorSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec;
    Outcome outcome;
    if (outOfTime || (reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        || (reaped && processorSeconds >= RKScriptWire::kProcessorSeconds - 1)) {
        outcome.value = timeStoppedMessage();
        outcome.outOfTime = true;
    } else if (reaped && WIFEXITED(status) && WEXITSTATUS(status) == RKScriptWire::kOutOfMemoryExit) {
        outcome.value = memoryStoppedMessage(m_memoryMb);
    } else {
        outcome.value = engineEndedMessage();
    }
    return outcome;
}
