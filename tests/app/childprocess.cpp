/*
 * Lets the test program run a second time as a child process that plays one named scenario and
 * then exits without reaching the tests. The parent side, ChildRun, starts the same executable
 * with the scenario name and its settings in prefixed environment variables, then gathers the
 * child's output lines and error bytes. In the child, a startup hook finds the scenario in a
 * registry filled by static ChildScenario objects, applies the stop point and the file size limit,
 * and counts write points and scenario points in one series through the shared ChildState. The
 * parent reads that series back as "point n name|state" lines.
 */
#include "childprocess.h"

#include "database/enginesetup.h"
#include "database/writepoints.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

namespace velnor::test {

namespace {

// Its presence is what makes a process behave as a child; when it is empty, runScenario returns
// and the tests run as usual.
const char kScenarioVariable[] = "VELNOR_CHILD_SCENARIO";
// Each setting travels as this prefix plus its name, so childSetting and ChildRun must build names
// the same way.
const char kSettingPrefix[] = "VELNOR_CHILD_";

// A function-local static is built on first use, so ChildScenario objects in other files can
// register during static initialisation whatever order the files are initialised in.
std::map<QString, std::function<int()>> &scenarios()
{
    static std::map<QString, std::function<int()>> all;
    return all;
}

struct ChildState
{
    int reached = 0;
    int stopAt = 0;
    std::function<QString()> state;
};

ChildState &child()
{
    static ChildState c;
    return c;
}

// Counts before printing, so the first point is number 1. With stopAt 3, points 1, 2 and 3 are
// printed and flushed, and the kill comes right after the third line. With stopAt 0 the count
// never matches, because it starts at 1.
void reach(const QString &name)
{
    ChildState &c = child();
    ++c.reached;
    const QString state = c.state ? c.state() : QString();
    childSay(QStringLiteral("point %1 %2|%3").arg(c.reached).arg(name, state));
    if (c.reached == c.stopAt)
        ::raise(SIGKILL);
}

// Runs the scenario the parent named, instead of the tests, and ends the process.
void runScenario()
{
    const QString name = qEnvironmentVariable(kScenarioVariable);
    if (name.isEmpty())
        return;
    const auto found = scenarios().find(name);
    // Stays 3 only when no scenario of that name is registered.
    int code = 3;
    if (found == scenarios().end()) {
        childSay(QStringLiteral("no scenario %1").arg(name));
    } else {
        // A missing setting reads as an empty string, which converts to 0, so the child never
        // stops itself.
        child().stopAt = childSetting(QStringLiteral("STOP_AT")).toInt();
        const qint64 limit = childSetting(QStringLiteral("FILE_SIZE_LIMIT")).toLongLong();
        if (limit > 0) {
            // Writes past the limit fail with EFBIG instead of ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit changes; the hard limit read by getrlimit is written back as it
            // was.
            struct rlimit bound;
            ::getrlimit(RLIMIT_FSIZE, &bound);
            bound.rlim_cur = rlim_t(limit);
            ::setrlimit(RLIMIT_FSIZE, &bound);
        }
        // The watcher is installed only while the scenario runs, so write points outside it are
        // neither counted nor printed.
        writepoints::setWatcher([](const char *point) { reach(QString::fromLatin1(point)); });
        code = found->second();
        writepoints::setWatcher({});
        childSay(QStringLiteral("end %1").arg(code));
    }
    // _exit skips static destructors and stdio flushing, so the engine is shut down and stdout
    // flushed by hand beforehand.
    TEngineSetup::shutdown(2000);
    std::fflush(stdout);
    ::_exit(code);
}

// Runs when the program loads, so the hook is in place before the test main starts.
const bool g_hookAdded = [] {
    addStartupHook(&runScenario);
    return true;
}();

} // namespace

ChildScenario::ChildScenario(const char *name, std::function<int()> run)
{
    scenarios()[QString::fromLatin1(name)] = std::move(run);
}

QString childSetting(const QString &name)
{
    return qEnvironmentVariable((QLatin1String(kSettingPrefix) + name).toLatin1().constData());
}

void childSay(const QString &line)
{
    // Each line is written and flushed at once, so the parent has it even if the process is killed
    // right afterwards.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void childPoint(const QString &name)
{
    reach(name);
}

void setChildState(std::function<QString()> state)
{
    child().state = std::move(state);
}

ChildRun::ChildRun(const QString &scenario, const QMap<QString, QString> &settings, const QString &scratch,
                   int stopAt, qint64 fileSizeLimit)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kScenarioVariable), scenario);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        env.insert(QLatin1String(kSettingPrefix) + it.key(), it.value());
    // Inserted after the caller's settings, so these two always override settings of the same
    // names.
    env.insert(QLatin1String(kSettingPrefix) + QStringLiteral("STOP_AT"), QString::number(stopAt));
    env.insert(QLatin1String(kSettingPrefix) + QStringLiteral("FILE_SIZE_LIMIT"), QString::number(fileSizeLimit));
    // The child's own temporary folders (left behind when it is killed) go with the parent's.
    const QString tmp = scratch + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    m_process.setProcessEnvironment(env);
    // The child's engine and Qt write their warnings to the error channel, kept for a failure's message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // No arguments are passed; the child learns what to do from its environment alone.
    m_process.start(QCoreApplication::applicationFilePath(), QStringList());
}

ChildRun::~ChildRun()
{
    kill();
}

void ChildRun::kill()
{
    // Waits after killing, so the process is reaped before the destructor returns.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
}

void ChildRun::read()
{
    // Error output is kept whole. Standard output is cut into complete lines, and a partial tail
    // waits in m_pending until its newline arrives.
    m_errors += m_process.readAllStandardError();
    m_pending += m_process.readAllStandardOutput();
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
    }
}

bool ChildRun::waitForLine(const QString &start, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The index survives the loop, so each line is checked once. Because it starts at 0, lines
    // that arrived before this call also count.
    int looked = 0;
    for (;;) {
        read();
        for (; looked < m_lines.size(); ++looked)
            if (m_lines.at(looked).startsWith(start))
                return true;
        // Checked after reading, so lines the child printed just before it ended are still found.
        if (m_process.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs)
            return false;
        m_process.waitForReadyRead(200);
    }
}

bool ChildRun::waitForEnd(int timeoutMs)
{
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    // Collects whatever the child printed up to its end or the timeout.
    read();
    if (!ended)
        kill();
    return ended;
}

QStringList ChildRun::values(const QString &key) const
{
    QStringList found;
    // The trailing space keeps a key from matching a longer word that merely starts with it.
    const QString start = key + QLatin1Char(' ');
    for (const QString &line : m_lines)
        if (line.startsWith(start))
            found << line.mid(start.size());
    return found;
}

QList<ChildPointSeen> ChildRun::points() const
{
    QList<ChildPointSeen> seen;
    for (const QString &value : values(QStringLiteral("point"))) {
        // For "3 commit|rows=2" the number is 3, the name "commit" and the state "rows=2". The
        // name ends at the first bar, so the state may contain bars.
        const int space = value.indexOf(QLatin1Char(' '));
        const int bar = value.indexOf(QLatin1Char('|'));
        seen.append({value.left(space).toInt(), value.mid(space + 1, bar - space - 1), value.mid(bar + 1)});
    }
    return seen;
}

bool ChildRun::killed() const
{
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::CrashExit;
}

QString ChildRun::output() const
{
    // Only the last 4000 bytes of error output are kept, to bound the message.
    return m_lines.join(QLatin1Char('\n')) + QString::fromUtf8(m_pending) + QStringLiteral("\n-- its errors:\n")
           + QString::fromLocal8Bit(m_errors.right(4000));
}

} // namespace velnor::test
