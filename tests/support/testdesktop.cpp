/*
 * Starts a private X display and a window manager as child processes and drives that desktop
 * through command-line X tools. startTestDesktop comes first: it fills the shared process ids and
 * the on flag, and sets DISPLAY, which every tool started later inherits. stopTestDesktop ends
 * both processes, manager first. Input and window queries go through run, which turns a tool's
 * failure into an error text. desktopFrame combines two tools' output into one rectangle, and
 * placedFrame polls it until it stops changing.
 */
#include "support/testdesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace velnor::test {

namespace {

// Zero means no process; end skips it and resets a pid to zero, so a second stop does nothing.
pid_t g_display = 0;
pid_t g_manager = 0;
bool g_on = false;

// A child that dies with this process, whatever ends it (a crash, CTest's timeout kill), with its
// output in the log file. keepFd stays open in the child.
pid_t spawn(const std::vector<std::string> &args, const std::string &logFile, int keepFd = -1)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Taken before the fork so the child can tell whether its parent died before the death signal
    // was armed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A child already reparented would never get the signal, so it quits instead.
    if (getppid() != parent)
        _exit(127);
    // The display and the manager append to one shared log; stdin reads from /dev/null.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0)
        dup2(null, 0);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    (void)keepFd;
    execvp(argv[0], argv.data());
    // _exit leaves the forked copy of the parent's exit handlers and buffers untouched.
    _exit(127);
}

qint64 nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The monotonic clock keeps deadlines immune to wall-clock changes; 3 s and 250000000 ns give
    // 3250 ms.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool exited(pid_t pid)
{
    int status = 0;
    // WNOHANG returns 0 while the child runs; a match also reaps it.
    return waitpid(pid, &status, WNOHANG) == pid;
}

void end(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // A server or manager that does not end on SIGTERM within a bound is killed.
    const qint64 deadline = nowMs() + 5000;
    while (!exited(pid)) {
        if (nowMs() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child so it leaves no zombie.
            waitpid(pid, nullptr, 0);
            break;
        }
        usleep(2000);
    }
    pid = 0;
}

QString logTail(const std::string &logFile)
{
    QFile file(QString::fromStdString(logFile));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray all = file.readAll();
    // Only the last 600 bytes are kept, so the error text stays short.
    return QString::fromLocal8Bit(all.right(600)).trimmed();
}

// What a tool of the desktop prints, or an error text through *error.
QString run(const QString &program, const QStringList &args, QString *error)
{
    QProcess process;
    process.start(program, args);
    // Not starting, running past 30 s, crashing or a non-zero exit all count as failure, with
    // empty output.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 %2 failed: %3 %4")
                         .arg(program, args.join(QLatin1Char(' ')), process.errorString(),
                              QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return QString();
    }
    if (error)
        error->clear();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

bool onTestDesktop()
{
    return g_on;
}

QString startTestDesktop()
{
    const QByteArray home = qgetenv("XDG_CACHE_HOME");
    const std::string dir = (home.isEmpty() ? QDir::tempPath().toStdString() : home.toStdString());
    const std::string log = dir + "/test-desktop.log";
    const std::string ready = dir + "/window-manager-ready";

    // The display: Xvfb picks a free display number and writes it to the descriptor it is given.
    int pipeFds[2];
    // Close-on-exec on both ends keeps them out of every child; only the duplicate reaches the
    // server.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return QStringLiteral("no pipe for the display number");
    // A duplicate without close-on-exec is the one Xvfb keeps.
    const int childEnd = fcntl(pipeFds[1], F_DUPFD, 3);
    // The duplicate is numbered 3 or higher, so the child's redirection of 0-2 cannot replace it.
    g_display = spawn({"Xvfb", "-displayfd", std::to_string(childEnd), "-screen", "0",
                       std::to_string(kDesktopWidth) + "x" + std::to_string(kDesktopHeight) + "x24",
                       "-nolisten", "tcp", "-noreset"},
                      log, childEnd);
    // With every write end closed here, a server that dies yields end-of-file at once instead of a
    // wait until the deadline.
    close(childEnd);
    close(pipeFds[1]);
    std::string number;
    const qint64 deadline = nowMs() + 30000;
    // Reads one byte at a time up to the newline; "5\n" gives display ":5".
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // The time left is recomputed each pass, so the whole read is bounded by 30 s.
        const int left = int(deadline - nowMs());
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        char c = 0;
        const ssize_t n = read(pipeFds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        end(g_display);
        return QStringLiteral("the X server (Xvfb) did not start: %1").arg(logTail(log));
    }
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);

    // The window manager; it runs its start-up command once it manages the screen.
    unlink(ready.c_str());
    // The stale marker is removed beforehand, so only this manager's start-up command can create
    // it.
    g_manager = spawn({"openbox", "--sm-disable", "--startup", "touch " + ready}, log);
    struct stat st{};
    while (stat(ready.c_str(), &st) != 0) {
        // Gives up when the manager exits or 30 s after the display's deadline, up to about 60 s
        // from the start.
        if (exited(g_manager) || nowMs() > deadline + 30000) {
            g_manager = 0;
            end(g_display);
            return QStringLiteral("the window manager (openbox) did not start on %1: %2")
                .arg(QString::fromStdString(display), logTail(log));
        }
        usleep(5000);
    }
    // The application object, created after this, then picks the xcb platform.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    g_on = true;
    return QString();
}

void stopTestDesktop()
{
    // Cleared first, so later screen pictures are skipped; the manager, a client of the display,
    // ends before the display.
    g_on = false;
    end(g_manager);
    end(g_display);
}

QString typeOnDesktop(const QString &text)
{
    QString error;
    // "--" makes text starting with '-' be typed instead of read as an option; keys go 15 ms
    // apart.
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                                    QStringLiteral("--"), text},
        &error);
    return error;
}

QString pressOnDesktop(const QString &keys)
{
    QString error;
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("--")};
    // "ctrl+a Tab" becomes two key arguments; repeated spaces are dropped.
    args += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    run(QStringLiteral("xdotool"), args, &error);
    return error;
}

QString clickOnDesktop(const QPoint &global)
{
    QString error;
    // --sync waits for the pointer to arrive before the click.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()), QString::number(global.y()),
         QStringLiteral("click"), QStringLiteral("1")},
        &error);
    return error;
}

QString clickWidgetOnDesktop(QWidget *widget, QPoint at)
{
    if (!widget || !widget->isVisible())
        return QStringLiteral("the widget to click is not shown");
    // A negative coordinate means no point was given; a 200x100 widget is clicked at (99, 49).
    if (at.x() < 0 || at.y() < 0)
        at = widget->rect().center();
    return clickOnDesktop(widget->mapToGlobal(at));
}

QRect desktopFrame(QWidget *window)
{
    if (!window || !window->isVisible())
        return QRect();
    // The top-level window's X id is used even when a child widget is passed.
    const QString id = QString::number(window->window()->winId());
    QString error;
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, &error);
    if (!error.isEmpty() || !info.contains(QLatin1String("IsViewable")))
        return QRect();
    auto field = [&info](const char *name) {
        // Takes the first "Name: number" match, sign allowed for off-screen positions; a missing
        // field reads as 0.
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        return re.match(info).captured(1).toInt();
    };
    QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    // left, right, top, bottom
    const QString extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}, &error);
    const QRegularExpression numbers(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch m = numbers.match(extents);
    // Not framed by the window manager yet.
    if (!m.hasMatch())
        return QRect();
    // The extents are left, right, top, bottom; a client at (100,50) of 400x300 with extents
    // 1,1,24,1 becomes (99,26) of 402x325.
    client.adjust(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
    return client;
}

QRect placedFrame(QWidget *window, int timeoutMs)
{
    QRect last;
    QRect now;
    // Equal consecutive non-empty reads count as settled; since the first read is compared with an
    // empty one, at least two reads are made, and the last read is returned.
    QTest::qWaitFor(
        [&] {
            now = desktopFrame(window);
            const bool settled = !now.isEmpty() && now == last;
            last = now;
            return settled;
        },
        timeoutMs);
    return now;
}

void saveDesktopPicture(const QString &name)
{
    const QString dir = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
    if (dir.isEmpty() || !g_on)
        return;
    QTest::qWait(200);
    QString error;
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QDir(dir).filePath(name)}, &error);
    // A failed picture only warns and never fails the test.
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
}

unsigned long desktopFocusWindow()
{
    QString error;
    const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")}, &error);
    // Output that is not a number also reads as 0.
    return error.isEmpty() ? out.trimmed().toULong() : 0;
}

} // namespace velnor::test
