// Program entry of the music-theory edition: the application, the database engine's first attach on a
// thread of its own, one main window that runs the start-up and the sign-in, the event loop, and an
// orderly end of the database engine.
#include "app/programhooks.h"
#include "app/programstartup.h"
#include "app/quitsignals.h"
#include "app/singleinstance.h"
#include "app/startuplog.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "database/database.h"
#include "database/enginesetup.h"

#include <QApplication>
#include <QScopeGuard>

#include <cstdlib>
#include <memory>

int main(int argc, char *argv[])
{
    // With TZ unset glibc re-reads the zone file for every local date-time it builds, which every
    // TIMESTAMP read pays for.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    TDatabase::initialiseEnvironment(argc > 0 ? argv[0] : nullptr);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Velnor Software"));
    app.setApplicationName(QStringLiteral(VELNOR_PROGRAM_NAME));
    app.setApplicationVersion(QStringLiteral(VELNOR_PROGRAM_VERSION));

    // A second start hands its arguments (a launch URL) to the running program and ends.
    QString instanceError;
    std::unique_ptr<TSingleInstance> instance(TSingleInstance::forProgram(nullptr, &instanceError));
    if (instance && !instance->claim()) {
        const bool handed = instance->handOver(QCoreApplication::arguments());
        qCInfo(lcStartup) << "already running:" << (handed ? "arguments handed over" : "no answer");
        return handed ? 0 : 1;
    }
    if (!instance)
        qCWarning(lcStartup).noquote() << "no single-start guard:" << instanceError;

    // The one part of the start-up off the GUI thread: the embedded engine's first attach (loading its
    // libraries, with a long search for them) runs on a thread of its own while the GUI starts, and
    // the start-up joins it before it opens the database. It starts once this process is the running
    // program (a second start never touches the database, which the first may be about to open) and
    // after the application object, which sets the process's locale and changes its environment,
    // both of which the engine reads; the engine's own environment is set before. A lock folder that
    // cannot be had is reported by the start-up itself.
    if (TDatabase::serverHost().isEmpty() && TEngineSetup::prepareEnvironment(nullptr))
        TEngineSetup::startWarmUp(TProgramSettings::instance()->localDatabasePath());
    const auto joinWarmUp = qScopeGuard([] { TEngineSetup::finishWarmUp(); });
    installProgramHooks();
    installInteractiveHooks();

    // Ctrl+C and kill end the event loop like a close of the window, from the start on.
    TQuitSignals quitSignals;
    quitSignals.install();
    TProgramStartup::setDatabasesOpenedHook([&quitSignals] {
        // The Firebird client put its own signal handlers in place when the database was attached.
        quitSignals.install();
        // Should the process exit from elsewhere (the display gone), the databases close first,
        // before the engine's own exit handler runs.
        std::atexit([] {
            TQuitSignals::markQuitting();
            TEngineSetup::shutdown(2000);
        });
    });

    int exitCode = 0;
    {
        TVelnorMain window(VELNOR_EDITION);
        if (instance)
            QObject::connect(instance.get(), &TSingleInstance::argumentsReceived, &window,
                             &TVelnorMain::activateFromOtherStart);
        exitCode = app.exec();
        // A defined end: no further signal is waited for, then the window goes.
        TQuitSignals::markQuitting();
    }
    // The connections close and the engine detaches, all before the exit handlers run.
    TEngineSetup::shutdown();
    qCInfo(lcStartup) << "databases closed" << (quitSignals.lastSignal() ? "on signal" : "") << quitSignals.lastSignal();
    return exitCode;
}
