// The program's start on the embedded database, as a user starts it on a desktop: from the exec of the
// process to its main window mapped on the test desktop (a private X display with a window manager),
// on a new machine (the database extracted) and on later starts, beside a bare Qt main
// window started in turn, with the processor time used and the resident memory at that moment and the
// time the start-up waited for the engine's warm-up; the idle program's processor use and memory on
// its home page and on its sign-in dialog; and the reference-data load after sign-in on its own.
#include "app/programhooks.h"
#include "app/programstartup.h"
#include "core/programsettings.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"
#include "records/appsession.h"
#include "support/processusage.h"
#include "support/programhome.h"
#include "support/testdatabase.h"
#include "support/testdesktop.h"
#include "mapwatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace {
using velnor::test::processorSeconds;
using velnor::test::residentKb;

struct StartFigures
{
    double seconds = -1;    // until the window or page was there; -1 when it was not
    double cpuSeconds = -1; // processor time used until then (less swayed by a busy machine)
    long kb = -1;           // resident memory then (on a desktop) or a second after (offscreen)
    double idleCpuPercent = -1; // processor time of the idle program, in % of one core
    double warmUpWaitMs = -1;   // how long the start-up waited for the engine's warm-up, when it says
    double warmUpMs = -1;       // how long the warm-up took
};

// The program measured: the build's own, or the one VELNOR_BENCH_PROGRAM names (a release build,
// say: the test build is unoptimised).
QString programPath()
{
    const QString chosen = qEnvironmentVariable("VELNOR_BENCH_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(VELNOR_PROGRAM_PATH) : chosen;
}

// How long the idle program is watched (VELNOR_IDLE_SECONDS, 30 by default).
int idleSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELNOR_IDLE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 30;
}

struct StartOptions
{
    QString program;
    QByteArray marker = "main window ready";
    int idleSeconds = 0; // 0: only a second's settling before the memory is read
    // On a desktop the start ends when a main window of the process whose title starts so is mapped;
    // without one, offscreen, when the program writes the marker.
    TMapWatch *desktop = nullptr;
    QString windowTitle;
    bool opensDatabase = true; // it logs its start-up (not the bare window)
};

// The main window's title, as the program sets it.
QString programWindowTitle()
{
    return TProgramSettings::appName(VELNOR_EDITION);
}

// Ends a started program as the user's session would (SIGTERM). A process that has ended has no id
// any more: kill() with 0 would signal the benchmark's own process group.
void endProgram(QProcess &process)
{
    if (process.state() != QProcess::NotRunning && process.processId() > 0)
        ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(10000);
}

// One start of a program on a home folder (its sound fonts loaded, as the settings' default asks;
// the sound card plays into nothing, so the synthesizer opens its real-time driver).
StartFigures startProgram(const QString &home, const StartOptions &options)
{
    QProcessEnvironment env = velnor::test::programHomeEnvironment(home);
    if (options.desktop) {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", options.desktop->display());
        options.desktop->discardEvents();
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(options.program, QStringList());
    QByteArray output;
    StartFigures figures;
    if (options.desktop) {
        const qint64 mapped = options.desktop->waitForMappedWindow(process, output, options.windowTitle, clock, 60000);
        if (mapped >= 0) {
            figures.seconds = double(mapped) / 1e9;
            figures.cpuSeconds = processorSeconds(process.processId());
            figures.kb = residentKb(process.processId());
        }
        // The start-up's log of its database came before the window; it may still be in the pipe.
        while (mapped >= 0 && options.opensDatabase && !output.contains("local database open")
               && clock.elapsed() < 60000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(100);
            output += process.readAll();
        }
        const QRegularExpressionMatch warmUp =
            QRegularExpression(QStringLiteral("engine warm-up joined: waited (\\d+) ms, it took (\\d+) ms"))
                .match(QString::fromLocal8Bit(output));
        if (warmUp.hasMatch()) {
            figures.warmUpWaitMs = warmUp.captured(1).toDouble();
            figures.warmUpMs = warmUp.captured(2).toDouble();
        }
        endProgram(process);
        return figures;
    }
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        process.waitForReadyRead(5);
        output += process.readAll();
        if (output.contains(options.marker)) {
            figures.seconds = double(clock.nsecsElapsed()) / 1e9;
            figures.cpuSeconds = processorSeconds(process.processId());
            break;
        }
    }
    if (figures.seconds >= 0) {
        if (options.idleSeconds > 0) {
            // From the moment the page is there: whatever start-up left running counts.
            QElapsedTimer idle;
            idle.start();
            process.waitForFinished(options.idleSeconds * 1000);
            const double used = processorSeconds(process.processId()) - figures.cpuSeconds;
            figures.idleCpuPercent = 100.0 * used / (double(idle.nsecsElapsed()) / 1e9);
        } else {
            process.waitForFinished(1000);
        }
        figures.kb = residentKb(process.processId());
    }
    endProgram(process);
    return figures;
}

// A start of the bare Qt window, on a home of its own.
StartFigures startBareWindow(int idleSeconds, TMapWatch *desktop = nullptr)
{
    QTemporaryDir home;
    StartOptions bare;
    bare.program = QStringLiteral(VELNOR_BARE_WINDOW_PATH);
    bare.idleSeconds = idleSeconds;
    bare.desktop = desktop;
    bare.windowTitle = QStringLiteral("Bare window");
    bare.opensDatabase = false;
    return startProgram(home.path(), bare);
}

// The system's load average over the last minute.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program's start to its main window mapped on the desktop, each run paired with a start of a
// bare Qt main window on the same desktop at the same moment: the ratio of the medians is the figure
// that a busy machine sways least. VELNOR_BENCH_BASELINE may name another build of the program (the
// one before a change) to run in the same turns, each on a home of its own. The load average at the
// start and the end says how quiet the machine was.
void BM_ProgramStart(benchmark::State &state)
{
    const bool firstStart = state.range(0) == 0;
    const double loadBefore = loadAverage();
    const QString desktopError = velnor::test::startTestDesktop();
    const auto stopDesktop = qScopeGuard([] { velnor::test::stopTestDesktop(); });
    if (!desktopError.isEmpty()) {
        state.SkipWithError(qPrintable(desktopError));
        return;
    }
    TMapWatch desktop(qEnvironmentVariable("DISPLAY"));
    if (!desktop.isReady()) {
        state.SkipWithError(qPrintable(desktop.error()));
        return;
    }
    struct Contender
    {
        StartOptions options;
        QTemporaryDir home;
        std::vector<double> seconds, cpuSeconds, warmUpWaitMs, warmUpMs;
        long maxKb = 0;
    };
    std::vector<std::unique_ptr<Contender>> contenders;
    for (const QString &path : {programPath(), qEnvironmentVariable("VELNOR_BENCH_BASELINE")}) {
        if (path.isEmpty())
            continue;
        contenders.push_back(std::make_unique<Contender>());
        contenders.back()->options.program = path;
        contenders.back()->options.desktop = &desktop;
        contenders.back()->options.windowTitle = programWindowTitle();
        // Later starts: the database is extracted once.
        if (!firstStart && startProgram(contenders.back()->home.path(), contenders.back()->options).seconds < 0) {
            state.SkipWithError("the program did not start");
            return;
        }
    }
    std::vector<double> bareSeconds;
    for (auto _ : state) {
        for (const auto &contender : contenders) {
            std::unique_ptr<QTemporaryDir> fresh;
            if (firstStart)
                fresh = std::make_unique<QTemporaryDir>();
            const StartFigures figures =
                startProgram(firstStart ? fresh->path() : contender->home.path(), contender->options);
            if (figures.seconds < 0) {
                state.SkipWithError("the program's main window was not mapped");
                return;
            }
            if (contender == contenders.front())
                state.SetIterationTime(figures.seconds);
            contender->seconds.push_back(figures.seconds);
            contender->cpuSeconds.push_back(figures.cpuSeconds);
            contender->maxKb = std::max(contender->maxKb, figures.kb);
            if (figures.warmUpWaitMs >= 0) {
                contender->warmUpWaitMs.push_back(figures.warmUpWaitMs);
                contender->warmUpMs.push_back(figures.warmUpMs);
            }
        }
        const StartFigures yardstick = startBareWindow(0, &desktop);
        if (yardstick.seconds < 0) {
            state.SkipWithError("the bare window was not mapped");
            return;
        }
        bareSeconds.push_back(yardstick.seconds);
    }
    const double bare = std::max(1e-9, median(bareSeconds));
    state.counters["bare_ms"] = bare * 1000.0;
    state.counters["load1_before"] = loadBefore;
    state.counters["load1_after"] = loadAverage();
    for (size_t i = 0; i < contenders.size(); ++i) {
        const std::string prefix = i == 0 ? "" : "baseline_";
        state.counters[prefix + "median_ms"] = median(contenders[i]->seconds) * 1000.0;
        state.counters[prefix + "cpu_ms"] = median(contenders[i]->cpuSeconds) * 1000.0;
        state.counters[prefix + "x_bare"] = median(contenders[i]->seconds) / bare;
        // The most any start had resident when its window was mapped.
        state.counters[prefix + "rss_MB"] = double(contenders[i]->maxKb) / 1024.0;
        // A program that warms its engine on a thread of its own says how long the start-up waited.
        if (!contenders[i]->warmUpWaitMs.empty()) {
            state.counters[prefix + "join_wait_ms"] = median(contenders[i]->warmUpWaitMs);
            state.counters[prefix + "warm_up_ms"] = median(contenders[i]->warmUpMs);
        }
    }
}
BENCHMARK(BM_ProgramStart)->Arg(0)->Arg(1)->ArgName("later")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// Sets the security level of the home's database so that the next start waits on the sign-in dialog.
bool requireSignIn(const QString &home)
{
    const QString path = home + "/data/Velnor Software/data5cloud/velnor5.fdb";
    const QString name = QStringLiteral("bench-sign-in");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(firebirdDriverName, name);
        db.setDatabaseName(path);
        db.setUserName(firebirdUser);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("update G_SETTINGS set SECURITY_LEVEL = 2")) && query.numRowsAffected() > 0;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The idle program's processor use and memory, over VELNOR_IDLE_SECONDS from the moment its page
// is there: the home page (nobody signs in) and the sign-in dialog, beside a bare Qt window's.
void BM_IdleAtRest(benchmark::State &state)
{
    const bool signIn = state.range(0) == 1;
    QTemporaryDir home;
    StartOptions program;
    program.program = programPath();
    if (startProgram(home.path(), program).seconds < 0) {
        state.SkipWithError("the program did not start");
        return;
    }
    if (signIn) {
        if (!requireSignIn(home.path())) {
            state.SkipWithError("cannot set the security level");
            return;
        }
        program.marker = "sign-in dialog shown";
    }
    program.idleSeconds = idleSeconds();
    std::vector<double> percents, barePercents;
    long maxKb = 0;
    for (auto _ : state) {
        const StartFigures figures = startProgram(home.path(), program);
        if (figures.idleCpuPercent < 0) {
            state.SkipWithError("the program did not reach its page");
            return;
        }
        // The "time" of an iteration is the processor time the program used at rest.
        state.SetIterationTime(figures.idleCpuPercent / 100.0 * program.idleSeconds);
        const StartFigures yardstick = startBareWindow(program.idleSeconds);
        percents.push_back(figures.idleCpuPercent);
        maxKb = std::max(maxKb, figures.kb);
        barePercents.push_back(yardstick.idleCpuPercent);
    }
    state.counters["idle_cpu_pct"] = median(percents);
    state.counters["bare_idle_cpu_pct"] = median(barePercents);
    // The most the idle program kept resident (near 100 MB; a sound font loaded whole once added
    // 145 MB).
    state.counters["idle_rss_MB"] = double(maxKb) / 1024.0;
}
BENCHMARK(BM_IdleAtRest)->Arg(0)->Arg(1)->ArgName("signin")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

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
