// The program's start on the embedded database, as a user starts it: from the process's entry to the
// main window with the signed-in user, on a new machine (the database extracted) and on later starts,
// with the processor time used until then and the resident memory of the idle program once it is
// there; and the reference-data load after sign-in on its own.
#include "app/programhooks.h"
#include "app/programstartup.h"
#include "core/programsettings.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"
#include "records/appsession.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

// A process's resident memory in kB (VmRSS), -1 when it cannot be read.
long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The processor time a process has used so far (user and system), in seconds; -1 when unreadable.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name (which may hold spaces) start with the state; utime and
    // stime are the 12th and 13th of them.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(ticks) : -1;
}

struct StartFigures
{
    double seconds = -1;    // until the main window was ready; -1 when it was not
    double cpuSeconds = -1; // processor time used until then (less swayed by a busy machine)
    long idleKb = -1;       // resident memory a second after that
};

// The program measured: the build's own, or the one VELNOR_BENCH_PROGRAM names (a release build,
// say: the test build is unoptimised).
QString programPath()
{
    const QString chosen = qEnvironmentVariable("VELNOR_BENCH_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(VELNOR_PROGRAM_PATH) : chosen;
}

// One start of the program (its sound fonts loaded, as the settings' default asks).
StartFigures startProgram(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "velnor.startup.info=true");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(programPath(), QStringList());
    QByteArray output;
    StartFigures figures;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        process.waitForReadyRead(5);
        output += process.readAll();
        if (output.contains("main window ready")) {
            figures.seconds = double(clock.nsecsElapsed()) / 1e9;
            figures.cpuSeconds = processorSeconds(process.processId());
            break;
        }
    }
    if (figures.seconds >= 0) {
        // Idle: whatever start-up left running has settled.
        process.waitForFinished(1000);
        figures.idleKb = residentKb(process.processId());
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(10000);
    return figures;
}

void BM_ProgramStart(benchmark::State &state)
{
    const bool firstStart = state.range(0) == 0;
    QTemporaryDir home;
    if (!firstStart && startProgram(home.path()).seconds < 0) { // extracts the database once
        state.SkipWithError("the program did not start");
        return;
    }
    long maxKb = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        std::unique_ptr<QTemporaryDir> fresh;
        if (firstStart)
            fresh = std::make_unique<QTemporaryDir>();
        const StartFigures figures = startProgram(firstStart ? fresh->path() : home.path());
        if (figures.seconds < 0) {
            state.SkipWithError("the program did not reach its main window");
            return;
        }
        state.SetIterationTime(figures.seconds);
        maxKb = std::max(maxKb, figures.idleKb);
        cpuSeconds += figures.cpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    // The most any start kept resident once idle (the program was near 100 MB; a sound font loaded
    // whole once added 145 MB).
    state.counters["idle_rss_MB"] = double(maxKb) / 1024.0;
}
BENCHMARK(BM_ProgramStart)->Arg(0)->Arg(1)->ArgName("later")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_DataLoadAfterSignIn(benchmark::State &state)
{
    velnor::test::TestDatabase fixture;
    if (!fixture.ok()) {
        state.SkipWithError("no initial database");
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(firebirdDriverName, mainConnectionName);
        db.setDatabaseName(fixture.path());
        db.setUserName(firebirdUser);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            state.SkipWithError("cannot open the initial database");
            return;
        }
        loadSchema(db);
    }
    TProgramSettings::instance()->setAppNum(2);
    TProgramSettings::instance()->fluidsynthLoadFonts = false;
    TProgramSettings::instance()->databaseCloud = false; // the local road, as the program takes it
    TAppSession session;
    session.attachDatabases();
    auto startup = std::make_unique<TProgramStartup>();
    for (auto _ : state)
        if (!startup->loadData(session, nullptr)) {
            state.SkipWithError("the data load failed");
            break;
        }
    startup.reset();
    session.closeDatabases();
    dropSchema(mainConnectionName);
    QSqlDatabase::removeDatabase(mainConnectionName);
}
BENCHMARK(BM_DataLoadAfterSignIn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    if (qEnvironmentVariableIsEmpty("VELNOR_DATABASE_RCC"))
        qputenv("VELNOR_DATABASE_RCC", VELNOR_SHARE_DIR_DEFAULT "/database.rcc");
    QApplication app(argc, argv);
    setResourceFolder(QStringLiteral(VELNOR_SHARE_DIR_DEFAULT));
    installProgramHooks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
