// The report script helper's parts in a program of their own, for the script worker test:
//
//   reportscriptprobe filter <pid>   installs the helper's system call filter, then tries the calls
//                                    on limits and signals a taken-over engine would, on itself and on
//                                    the process pid; prints "<call> <errno>" for each (0: allowed)
//   reportscriptprobe script <code>  runs code through the program's side of the wire, with its helper
//                                    search, and prints the result or why there is none
//
// Started as "theorant-reportscript" it stands in for the worker: it says on its error output that it
// ran, answers Ready, then answers every script as VELNOR_PROBE_WORKER says: "value" with a text,
// "oversized" with a frame longer than any reply, "empty" with an empty frame, "unreadable" with a
// reply of no known kind.
#include "reportkit/reportscriptwire.h"
#include "reportkit/reportscriptworker.h"
#include "reportkit/scripthelper/scriptfilter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void report(const char *call, long result)
{
    std::printf("%s %d\n", call, result == 0 ? 0 : errno);
}

int probeFilter(pid_t other)
{
    if (!installFilter())
        return 3;
    struct rlimit limit {};
    const struct rlimit oneSecond {1, 1};
    const struct rlimit noFiles {0, 0};
    report("prlimit-other-cpu", prlimit(other, RLIMIT_CPU, &oneSecond, nullptr));
    report("prlimit-other-files", prlimit(other, RLIMIT_NOFILE, &noFiles, nullptr));
    report("prlimit-other-read", prlimit(other, RLIMIT_CPU, nullptr, &limit));
    report("prlimit-own-pid", prlimit(getpid(), RLIMIT_CPU, nullptr, &limit));
    report("kill-other", kill(other, 0));
    report("getrlimit", getrlimit(RLIMIT_CPU, &limit));
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? 100000 : limit.rlim_max;
    report("setrlimit", setrlimit(RLIMIT_CPU, &limit));
#if defined(__NR_getrlimit)
    report("getrlimit-call", syscall(__NR_getrlimit, RLIMIT_CPU, &limit));
#endif
#if defined(__NR_setrlimit)
    report("setrlimit-call", syscall(__NR_setrlimit, RLIMIT_CPU, &limit));
#endif
    std::fflush(stdout);
    return 0;
}

int probeScript(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    RKReportScriptWorker worker;
    const RKReportScriptWorker::Outcome outcome = worker.run(QString::fromUtf8(argv[2]), 5000, 64);
    std::printf("%s\n", outcome.value.toString().toUtf8().constData());
    std::fflush(stdout);
    return outcome.kind == RKReportScriptWorker::Outcome::Value ? 0 : 1;
}

bool send(const QByteArray &bytes)
{
    return write(0, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

bool sendFrame(const QByteArray &body)
{
    return send(RKScriptWire::frameHeader(quint32(body.size())) + body);
}

int standIn(int argc, char **argv)
{
    const QByteArray mode = qgetenv("VELNOR_PROBE_WORKER");
    const int memoryMb = argc > 1 ? std::atoi(argv[1]) : 0;
    const char noise[] = "stand-in worker on its error output\n";
    (void)!write(2, noise, sizeof noise - 1);
    if (!sendFrame(RKScriptWire::reply(RKScriptWire::Ready)))
        return 0;
    char buffer[4096];
    while (read(0, buffer, sizeof buffer) > 0) {
        if (mode == "oversized") {
            const qint64 length = RKScriptWire::maxReplyBytes(memoryMb) + 1;
            if (!send(RKScriptWire::frameHeader(quint32(length)) + QByteArray(4096, 'x')))
                return 0;
        } else if (mode == "empty") {
            if (!sendFrame(QByteArray()))
                return 0;
        } else if (mode == "unreadable") {
            if (!sendFrame(QByteArray(1, char(99))))
                return 0;
        } else if (!sendFrame(RKScriptWire::reply(RKScriptWire::Value, QStringLiteral("from the worker beside")))) {
            return 0;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() == QLatin1String("theorant-reportscript"))
        return standIn(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "filter") == 0)
        return probeFilter(pid_t(std::atol(argv[2])));
    if (argc == 3 && std::strcmp(argv[1], "script") == 0)
        return probeScript(argc, argv);
    std::fprintf(stderr, "usage: %s filter <pid> | script <code>\n", argv[0]);
    return 2;
}
