// The program at rest: a student signed in (the automatic sign-in of a shared machine), on the
// Practice page, nothing playing, the built-in synthesizer open on a sound card that plays into
// nothing. Its processor time over VELNOR_IDLE_SECONDS (30 by default) from the moment its page is
// there, beside a bare Qt window's over the same time, and the part of it that the MIDI player's timer
// thread took. Run on a quiet machine (a load below 1): a busy one makes every wake-up dearer.
//   build/<dir>/bench/bin/bench_rest
// VELNOR_BENCH_PROGRAM may name another build of the program (a release build, say).
#include "app/programhooks.h"
#include "core/scrambler.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "database/userpassword.h"
#include "support/programhome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <ctime>
#include <unistd.h>

namespace {

const char *const kReady = "main window ready";

int idleSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELNOR_IDLE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 30;
}

// The processor time of another process so far, to the nanosecond; -1 when it cannot be read.
double cpuSeconds(qint64 pid)
{
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// Each thread's processor time so far in clock ticks, by thread name (threads of one name summed).
QMap<QString, long long> threadTicks(qint64 pid)
{
    QMap<QString, long long> ticks;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + tid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const int open = text.indexOf('('), close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // After the name: the state, then utime and stime as the 12th and 13th fields.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 12)
            ticks[QString::fromUtf8(text.mid(open + 1, close - open - 1))] += fields.at(11).toLongLong() + fields.at(12).toLongLong();
    }
    return ticks;
}

struct Rest
{
    double cpuSeconds = -1;    // over the idle time
    double wallSeconds = 0;
    double timerSeconds = 0;   // the MIDI player's timer thread's part (to a clock tick)
    QString busiest;           // the thread that took most, with its seconds
};

// Starts a program on the home, waits for its page and watches it at rest for `seconds`; with
// seconds 0 it only starts (a first start extracts the database) and ends it.
Rest atRest(const QString &program, const QString &home, int seconds)
{
    const QProcessEnvironment env = velnor::test::programHomeEnvironment(home);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList());
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    Rest rest;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 120000 && !output.contains(kReady)) {
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    if (output.contains(kReady) && seconds > 0) {
        const qint64 pid = process.processId();
        const double before = cpuSeconds(pid);
        const QMap<QString, long long> ticksBefore = threadTicks(pid);
        QElapsedTimer watched;
        watched.start();
        process.waitForFinished(seconds * 1000);
        const double after = cpuSeconds(pid);
        rest.wallSeconds = double(watched.nsecsElapsed()) / 1e9;
        if (before >= 0 && after >= before)
            rest.cpuSeconds = after - before;
        const double tick = 1.0 / double(::sysconf(_SC_CLK_TCK));
        const QMap<QString, long long> ticksAfter = threadTicks(pid);
        long long most = -1;
        for (auto it = ticksAfter.cbegin(); it != ticksAfter.cend(); ++it) {
            const long long used = it.value() - ticksBefore.value(it.key());
            // Thread names are cut to 15 characters: "MidiplayTimerTimerThread".
            if (it.key().startsWith(QLatin1String("MidiplayTimer")))
                rest.timerSeconds = double(used) * tick;
            if (used > most) {
                most = used;
                rest.busiest = QStringLiteral("%1 %2 s").arg(it.key()).arg(double(used) * tick);
            }
        }
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(20000);
    return rest;
}

// A student with a password whom the program signs in by itself at its start.
bool signInAutomatically(const QString &home)
{
    const QString path = home + "/data/Velnor Software/data5cloud/velnor5.fdb";
    const QString name = QStringLiteral("bench-rest");
    const QString password = QStringLiteral("rest-bench");
    const int user = 1000001;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(firebirdDriverName, name);
        db.setDatabaseName(path);
        db.setUserName(firebirdUser);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.prepare(QStringLiteral("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, "
                                              "USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN, PASS_WORD) "
                                              "values (:num, 'RESTING', 'Resting', 'Student', 0, 0, :password)"));
            query.bindValue(QStringLiteral(":num"), user);
            query.bindValue(QStringLiteral(":password"), TUserPassword::Local().encode(password));
            ok = ok && query.exec();
            ok = ok && query.prepare(QStringLiteral("update G_SETTINGS set SECURITY_LEVEL = 3, USER_AUTO_NUM = :num, "
                                                    "USER_AUTO_PASSWORD_ENC = :scrambled"));
            query.bindValue(QStringLiteral(":num"), user);
            query.bindValue(QStringLiteral(":scrambled"), scrambleText(password, settingsKey()));
            ok = ok && query.exec() && query.numRowsAffected() > 0;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void BM_RestSignedIn(benchmark::State &state)
{
    const QString chosen = qEnvironmentVariable("VELNOR_BENCH_PROGRAM");
    const QString program = chosen.isEmpty() ? QStringLiteral(VELNOR_PROGRAM_PATH) : chosen;
    QTemporaryDir home, bareHome;
    atRest(program, home.path(), 0);
    if (!signInAutomatically(home.path())) {
        state.SkipWithError("cannot set up the automatic sign-in");
        return;
    }
    const int seconds = idleSeconds();
    Rest program_, bare;
    for (auto _ : state) {
        program_ = atRest(program, home.path(), seconds);
        if (program_.cpuSeconds < 0) {
            state.SkipWithError("the program did not reach its page signed in");
            return;
        }
        bare = atRest(QStringLiteral(VELNOR_BARE_WINDOW_PATH), bareHome.path(), seconds);
        if (bare.cpuSeconds < 0) {
            state.SkipWithError("the bare window did not show");
            return;
        }
        // The "time" of an iteration is the processor time the program used at rest.
        state.SetIterationTime(program_.cpuSeconds);
    }
    state.counters["cpu_ms"] = program_.cpuSeconds * 1000.0;
    state.counters["cpu_pct"] = 100.0 * program_.cpuSeconds / program_.wallSeconds;
    state.counters["timer_thread_ms"] = program_.timerSeconds * 1000.0;
    state.counters["bare_cpu_ms"] = bare.cpuSeconds * 1000.0;
    state.counters["bare_cpu_pct"] = 100.0 * bare.cpuSeconds / bare.wallSeconds;
    state.SetLabel(QStringLiteral("busiest thread: %1").arg(program_.busiest).toStdString());
}
BENCHMARK(BM_RestSignedIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database is written here only while the program is not running.
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    QApplication app(argc, argv);
    setResourceFolder(QStringLiteral(VELNOR_SHARE_DIR_DEFAULT));
    installProgramHooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
