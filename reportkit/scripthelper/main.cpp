// The report script worker: runs the scripts of one report evaluator in a process of its own, so that
// nothing a script does (a built-in looping natively over a length the script chose, memory it takes,
// native recursion that ends the engine) reaches the program. The program starts it, talks to it over
// the socket on its standard input (reportkit/reportscriptwire.h) and ends it when a script runs past
// its time.
//
//   theorant-reportscript <memory limit in MB>
//
// Before the first script it limits itself: no core file, an address space the memory limit sizes,
// processor time per script within a hard limit for its whole life, and a system call filter that
// leaves it reading and writing the socket, managing its own memory, threads and clocks: it cannot
// open a file or a socket, start a program or touch another process. The engine's built-ins are left
// as they are. A result or thrown text larger than the memory limit allows is answered TooLarge.
#include "reportkit/reportscriptwire.h"
#include "reportkit/scripthelper/scriptfilter.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kSocket = 0;

// Runs code as global code (an indirect eval), so globals persist from one script to the next, and
// tells a thrown value of any kind from a result. Built once, before any report script can change
// the global eval.
const char kRunner[] = R"js(
(function () {
    var globalEval = eval;
    return function (code) {
        try {
            return [true, globalEval(code)];
        } catch (e) {
            return [false, e];
        }
    };
})()
)js";

// The process's resident memory in bytes, read through a descriptor opened before the filter.
qint64 residentBytes(int statm)
{
    char text[128];
    const ssize_t n = pread(statm, text, sizeof text - 1, 0);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    const char *second = std::strchr(text, ' ');
    if (!second)
        return -1;
    static const long pageSize = sysconf(_SC_PAGESIZE);
    return std::strtoll(second + 1, nullptr, 10) * pageSize;
}

// The process's address space in bytes.
qint64 addressSpaceBytes(int statm)
{
    char text[128];
    const ssize_t n = pread(statm, text, sizeof text - 1, 0);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    static const long pageSize = sysconf(_SC_PAGESIZE);
    return std::strtoll(text, nullptr, 10) * pageSize;
}

// Interrupts the engine when a script runs past its time or grows the resident memory past its limit,
// from a timer signal that ticks while a script runs; what the engine's interrupt cannot reach, the
// program's kill and the processor-time limit do. Memory counts from the resident size at the first
// tick.
namespace watchdog {

enum Reason { NotFired, TimeLimit, MemoryLimit };

constexpr long kTickMs = 20;

QJSEngine *engine = nullptr;
int statm = -1;
volatile sig_atomic_t armed = 0;
volatile sig_atomic_t fired = NotFired;
timespec deadline{};
qint64 memoryLimit = 0;
qint64 baseline = -1;

void fire(Reason reason)
{
    armed = 0;
    fired = reason;
    engine->setInterrupted(true);
}

void tick(int)
{
    if (!armed)
        return;
    const int savedErrno = errno;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec)) {
        fire(TimeLimit);
    } else {
        const qint64 resident = residentBytes(statm);
        if (resident >= 0 && baseline < 0)
            baseline = resident;
        else if (resident >= 0 && resident - baseline > memoryLimit)
            fire(MemoryLimit);
    }
    errno = savedErrno;
}

void setTimer(long firstMs)
{
    itimerval timer{};
    if (firstMs > 0) {
        timer.it_interval.tv_usec = kTickMs * 1000;
        timer.it_value.tv_sec = firstMs / 1000;
        timer.it_value.tv_usec = (firstMs % 1000) * 1000;
    }
    setitimer(ITIMER_REAL, &timer, nullptr);
}

bool install(QJSEngine *scriptEngine, int statmDescriptor)
{
    engine = scriptEngine;
    statm = statmDescriptor;
    struct sigaction action {};
    action.sa_handler = tick;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGALRM, &action, nullptr) == 0;
}

void arm(int milliseconds, qint64 memoryBytes)
{
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += long(milliseconds % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_nsec -= 1000000000;
        ++deadline.tv_sec;
    }
    memoryLimit = memoryBytes;
    baseline = -1;
    fired = NotFired;
    armed = 1;
    setTimer(std::min<long>(milliseconds, kTickMs));
}

Reason disarm()
{
    armed = 0;
    setTimer(0);
    return Reason(int(fired));
}

} // namespace watchdog

bool readFully(void *buffer, size_t size)
{
    char *at = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t n = read(kSocket, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

bool writeFully(const QByteArray &data)
{
    const char *at = data.constData();
    size_t size = size_t(data.size());
    while (size > 0) {
        const ssize_t n = write(kSocket, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

// The largest reply the program takes (RKScriptWire::maxReplyBytes).
qint64 largestReply = 0;

bool sendReply(RKScriptWire::Reply kind, const QVariant &value = QVariant())
{
    QByteArray body = RKScriptWire::reply(kind, value);
    if (body.size() > largestReply)
        body = RKScriptWire::reply(RKScriptWire::TooLarge);
    return writeFully(RKScriptWire::frameHeader(quint32(body.size())) + body);
}

// Processor time for the next script: what it has used so far, the script's limit and a second more.
// Past it the kernel ends the process, should the program not have done so already. The (soft) limit
// is moved on only when what is left of it is too little for the script, and never past the hard limit
// set at the start.
void limitProcessorTime(int milliseconds)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const rlim_t used = rlim_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
    const rlim_t wanted = used + rlim_t(milliseconds / 1000) + 1;
    static rlim_t current = 0;
    if (current >= wanted && current <= wanted + 1)
        return;
    struct rlimit limit {};
    getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = wanted + 1;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_CPU, &limit) == 0)
        current = limit.rlim_cur;
}

// A script that takes more memory than the address space allows ends the worker: quietly, with an exit
// code that tells the program so.
[[noreturn]] void endWithoutMemory()
{
    try {
        if (std::exception_ptr thrown = std::current_exception())
            std::rethrow_exception(thrown);
    } catch (const std::bad_alloc &) {
        _exit(RKScriptWire::kOutOfMemoryExit);
    } catch (...) {
    }
    std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    std::set_terminate(endWithoutMemory);
    const long memoryMb = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (memoryMb <= 0 || memoryMb > 1 << 20)
        return 2;
    // Nothing but the socket and the standard streams stays open.
    syscall(__NR_close_range, 3u, ~0u, 0u);
    const struct rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Processor time for the worker's whole life, as both limits: no call can raise the hard one.
    struct rlimit processor {};
    if (getrlimit(RLIMIT_CPU, &processor) != 0)
        return 2;
    const rlim_t budget = RKScriptWire::kProcessorSeconds;
    if (processor.rlim_max == RLIM_INFINITY || processor.rlim_max > budget)
        processor.rlim_max = budget;
    processor.rlim_cur = processor.rlim_max;
    if (setrlimit(RLIMIT_CPU, &processor) != 0)
        return 2;
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return 2;

    QCoreApplication application(argc, argv);
    QJSEngine engine;
    QJSValue runner = engine.evaluate(QString::fromLatin1(kRunner));
    if (!runner.isCallable())
        return 2;
    // What the engine reads from the system once (the time zone, the locale, the random seed) is read
    // now, while files can still be opened.
    engine.evaluate(QStringLiteral("new Date().toString(); new Date(0).getTimezoneOffset(); (1234.5).toLocaleString();"
                                   "new Date(0).toLocaleString(); 'a'.localeCompare('b'); Math.random();"));
    if (!watchdog::install(&engine, statm))
        return 2;

    const qint64 memoryBytes = qint64(memoryMb) * 1024 * 1024;
    largestReply = std::min<qint64>(RKScriptWire::maxReplyBytes(int(memoryMb)), RKScriptWire::kMaxFrame);
    const qint64 base = addressSpaceBytes(statm);
    if (base > 0) {
        // Room for the memory a script may take twice over: the watchdog stops a script that keeps
        // taking memory at the limit; this stops one native step that takes it all at once.
        const rlim_t room = rlim_t(base) + rlim_t(memoryBytes) * 2 + (rlim_t(64) << 20);
        const struct rlimit space {room, room};
        setrlimit(RLIMIT_AS, &space);
    }
    if (!installFilter())
        return 3;
    if (!sendReply(RKScriptWire::Ready))
        return 0;

    for (;;) {
        // The length and, with it, as much of the script as has come.
        char chunk[4096];
        size_t got = 0;
        while (got < 4) {
            const ssize_t n = read(kSocket, chunk + got, sizeof chunk - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return 0;
            got += size_t(n);
        }
        const quint32 length = RKScriptWire::frameLength(chunk);
        if (length > RKScriptWire::kMaxFrame || got - 4 > length)
            return 2;
        QByteArray body(int(length), Qt::Uninitialized);
        std::memcpy(body.data(), chunk + 4, got - 4);
        if (!readFully(body.data() + (got - 4), length - (got - 4)))
            return 0;
        int timeLimit = 0;
        QString code;
        if (!RKScriptWire::readRequest(body, &timeLimit, &code))
            return 2;
        body.clear();

        limitProcessorTime(timeLimit);
        engine.setInterrupted(false);
        watchdog::arm(timeLimit, memoryBytes);
        const QJSValue result = runner.call({QJSValue(code)});
        const watchdog::Reason fired = watchdog::disarm();
        engine.setInterrupted(false);
        code.clear();

        bool sent = false;
        if (fired != watchdog::NotFired && result.isError()) {
            // An interrupted script ends in an error no script can catch.
            if (fired == watchdog::MemoryLimit)
                engine.collectGarbage();
            sent = sendReply(fired == watchdog::TimeLimit ? RKScriptWire::TimeStopped : RKScriptWire::MemoryStopped);
        } else if (result.isError()) {
            sent = sendReply(RKScriptWire::Thrown, result.toString());
        } else if (!result.property(0).toBool()) {
            sent = sendReply(RKScriptWire::Thrown, result.property(1).toString());
        } else {
            const QJSValue value = result.property(1);
            sent = value.isUndefined() ? sendReply(RKScriptWire::Undefined)
                                       : sendReply(RKScriptWire::Value, value.toVariant());
        }
        if (!sent)
            return 0;
    }
}
