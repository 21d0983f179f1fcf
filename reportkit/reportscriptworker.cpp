#include "reportkit/reportscriptworker.h"

#include "reportkit/reportscriptwire.h"

#include <QCoreApplication>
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

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<long long>(0, std::min<long long>(left, 1 << 30)));
}

// Waits until the socket is ready for the events or the deadline passes.
bool waitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{socket, events, 0};
        const int n = poll(&entry, 1, millisecondsLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return true; // the read or write that follows reports the failure
    }
}

enum class Transfer { Done, TimedOut, Closed };

Transfer sendAll(int socket, const QByteArray &data, Clock::time_point deadline)
{
    const char *at = data.constData();
    size_t left = size_t(data.size());
    while (left > 0) {
        const ssize_t n = send(socket, at, left, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(socket, POLLOUT, deadline))
                return Transfer::TimedOut;
            continue;
        }
        if (n <= 0)
            return Transfer::Closed;
        at += n;
        left -= size_t(n);
    }
    return Transfer::Done;
}

Transfer receiveAll(int socket, char *buffer, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        if (!waitFor(socket, POLLIN, deadline))
            return Transfer::TimedOut;
        const ssize_t n = recv(socket, buffer, size, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Transfer::Closed;
        buffer += n;
        size -= size_t(n);
    }
    return Transfer::Done;
}

// One frame's body; a length of 0 or past largest leaves it empty. The first read takes the length
// with as much of the body as has come, so a short reply takes one read.
Transfer receiveFrame(int socket, QByteArray *body, qint64 largest, Clock::time_point deadline)
{
    char chunk[4096];
    size_t got = 0;
    while (got < 4) {
        if (!waitFor(socket, POLLIN, deadline))
            return Transfer::TimedOut;
        const ssize_t n = recv(socket, chunk + got, sizeof chunk - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Transfer::Closed;
        got += size_t(n);
    }
    const quint32 length = RKScriptWire::frameLength(chunk);
    body->clear();
    // Nothing follows a reply before the next request.
    if (length == 0 || qint64(length) > largest || got - 4 > length)
        return Transfer::Done;
    body->resize(int(length));
    std::memcpy(body->data(), chunk + 4, got - 4);
    return receiveAll(socket, body->data() + (got - 4), length - (got - 4), deadline);
}

} // namespace

RKReportScriptWorker::RKReportScriptWorker() = default;

RKReportScriptWorker::~RKReportScriptWorker()
{
    stop();
}

QString RKReportScriptWorker::helperProgram()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef VELNOR_BUILD_HELPER_DIR
    folders << QStringLiteral(VELNOR_BUILD_HELPER_DIR);
#endif
    for (const QString &folder : qAsConst(folders)) {
        const QFileInfo program(folder + QLatin1Char('/') + QLatin1String(kHelperName));
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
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

QString RKReportScriptWorker::notStartedMessage()
{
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
    if (m_pid > 0 && memoryMb != m_memoryMb)
        stop();
    return m_pid > 0 || start(memoryMb, timeLimit);
}

RKReportScriptWorker::Outcome RKReportScriptWorker::run(const QString &code, int timeLimit, int memoryMb)
{
    if (!ensureRunning(memoryMb, timeLimit)) {
        Outcome outcome;
        outcome.value = notStartedMessage();
        return outcome;
    }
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
    // The worker's end becomes its standard input; nothing else of this process reaches it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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
    if (receiveFrame(m_socket, &body, 1, deadline) != Transfer::Done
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

RKReportScriptWorker::Outcome RKReportScriptWorker::exchange(const QString &code, int timeLimit)
{
    // The worker stops a script at its limit; one that a built-in keeps from answering is killed a
    // little later.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimit) + std::chrono::milliseconds(kGraceMs);
    const QByteArray request = RKScriptWire::request(timeLimit, code);
    Transfer sent = sendAll(m_socket, RKScriptWire::frameHeader(quint32(request.size())) + request, deadline);
    if (sent != Transfer::Done)
        return ended(sent == Transfer::TimedOut);
    // A result may be as large as the memory a script may take.
    const qint64 largest = std::min<qint64>(RKScriptWire::kMaxFrame, qint64(m_memoryMb) * 1024 * 1024 + 64);
    QByteArray body;
    sent = receiveFrame(m_socket, &body, largest, deadline);
    if (sent != Transfer::Done)
        return ended(sent == Transfer::TimedOut);
    if (body.isEmpty()) {
        stop();
        Outcome outcome;
        outcome.value = memoryStoppedMessage(m_memoryMb);
        return outcome;
    }

    Outcome outcome;
    RKScriptWire::Reply kind{};
    const RKScriptWire::ReadStatus status = RKScriptWire::readReply(body, &kind, &outcome.value);
    if (status == RKScriptWire::ReadTooDeep) {
        outcome.value = nestingMessage();
        return outcome;
    }
    if (status != RKScriptWire::ReadOk || kind == RKScriptWire::Ready) {
        stop();
        outcome.value = engineEndedMessage();
        return outcome;
    }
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
    if (m_pid > 0) {
        // A worker whose socket closed is ending already: the kill leaves its own way of ending as it was.
        kill(m_pid, SIGKILL);
        pid_t done;
        while ((done = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
        }
        reaped = done == m_pid;
        m_pid = -1;
    }
    stop();
    // The kernel ends a worker past its processor time with SIGXCPU.
    Outcome outcome;
    if (outOfTime || (reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        outcome.value = timeStoppedMessage();
    else if (reaped && WIFEXITED(status) && WEXITSTATUS(status) == RKScriptWire::kOutOfMemoryExit)
        outcome.value = memoryStoppedMessage(m_memoryMb);
    else
        outcome.value = engineEndedMessage();
    return outcome;
}
