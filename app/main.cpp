// Program entry of the music-theory edition. Until the application shell exists this opens the local
// embedded database (extracting it on first run, upgrading an older one) and shows its versions.
#include "app/programhooks.h"
#include "app/quitsignals.h"
#include "core/random.h"
#include "core/taskresult.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/enginesetup.h"
#include "database/resourcefiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QStatusBar>

#include <cstdlib>

namespace {

// Start-up and shut-down steps; shown with QT_LOGGING_RULES="velnor.startup.info=true".
Q_LOGGING_CATEGORY(lcStartup, "velnor.startup", QtWarningMsg)

const int programDatabaseVersion = 114;

// Opens the local database as the main connection; fills the versions or the error text.
bool openLocalDatabase(int &databaseVersion, int &contentVersion, QString &error)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Velnor Software");
    const QString path = QDir::toNativeSeparators(folder + QLatin1Char('/') + localDatabaseFileName);
    const QString host = TDatabase::serverHost();
    QSqlDatabase db = TDatabase::addFirebirdConnection(mainConnectionName, host, path, firebirdUser,
                                                       host.isEmpty() ? QString() : firebirdPassword());
    TTaskResult result;
    if (!QFile::exists(path) && !TDatabase::extractDatabase(result, path, localDatabaseFileName, true)) {
        error = result.fullText();
        return false;
    }
    if (!db.open()) {
        error = QObject::tr("%1 (code %2)").arg(db.lastError().text(), db.lastError().nativeErrorCode());
        return false;
    }
    if (!TDatabase::readVersions(result, db, databaseVersion, contentVersion)) {
        error = result.fullText();
        return false;
    }
    if (databaseVersion > programDatabaseVersion) {
        error = QObject::tr("The database has version %1; this program needs version %2.")
                    .arg(databaseVersion)
                    .arg(programDatabaseVersion);
        return false;
    }
    if (databaseVersion < programDatabaseVersion) {
        error = TDatabase::upgradeDatabase(db, databaseVersion, programDatabaseVersion, contentVersion, -1);
        if (!error.isEmpty())
            return false;
        if (!TDatabase::readVersions(result, db, databaseVersion, contentVersion)) {
            error = result.fullText();
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // With TZ unset glibc re-reads the zone file for every local date-time it builds, which every
    // TIMESTAMP read pays for.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    TDatabase::initialiseEnvironment(argc > 0 ? argv[0] : nullptr);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    seedRandomFromClock();
    installProgramHooks();
    app.setOrganizationName(QStringLiteral("Velnor Software"));
    app.setApplicationName(QStringLiteral(VELNOR_PROGRAM_NAME));
    initialiseResourceSearchPaths();

    // Ctrl+C and kill end the event loop like a close of the window, from the start on.
    TQuitSignals quitSignals;
    quitSignals.install();

    // The embedded engine's temporary files go to the temporary location, its lock table to a folder
    // of this user's alone, made and checked before the engine starts.
    QString setupError;
    const bool engineReady = TEngineSetup::prepareEnvironment(&setupError);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral(VELNOR_PROGRAM_NAME));
    auto *label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    window.setCentralWidget(label);
    window.resize(800, 600);

    int databaseVersion = -1;
    int contentVersion = -1;
    QString error = engineReady ? QString() : QObject::tr("The database engine cannot start: %1").arg(setupError);
    QString status;
    if (engineReady && openLocalDatabase(databaseVersion, contentVersion, error))
        status = QObject::tr("Database version %1, content version %2").arg(databaseVersion).arg(contentVersion);
    // The Firebird client put its own signal handlers in place when the database was attached.
    quitSignals.install();
    // Should the process exit from elsewhere (the display gone), the databases close first, before
    // the engine's own exit handler runs.
    std::atexit([] {
        TQuitSignals::markQuitting();
        TEngineSetup::shutdown(2000);
    });
    qCInfo(lcStartup) << "local database" << (error.isEmpty() ? "open" : "not open");
    label->setText(error.isEmpty() ? QObject::tr("Welcome to %1").arg(QStringLiteral(VELNOR_PROGRAM_NAME)) : error);
    window.statusBar()->showMessage(status);
    window.show();
    const int exitCode = app.exec();

    // A defined end: no further signal is waited for, the window goes, then the connections close and
    // the engine detaches, all before the exit handlers run.
    TQuitSignals::markQuitting();
    window.close();
    TEngineSetup::shutdown();
    qCInfo(lcStartup) << "databases closed" << (quitSignals.lastSignal() ? "on signal" : "") << quitSignals.lastSignal();
    return exitCode;
}
