/*
 * Sets up the process for the embedded Firebird engine and takes it down again. prepareEnvironment
 * fills the engine's temporary-files and lock variables; for the lock folder it asks
 * privateLockFolder, which tries the runtime folder and then the cache folder, each through
 * ensurePrivateFolder. startWarmUp runs a throwaway attach and detach on a thread whose state sits
 * in one function-local static. finishWarmUp takes that state out and joins the thread. shutdown
 * joins it first, then closes Qt's Firebird connections and calls fb_shutdown.
 */
#include "database/enginesetup.h"

#include "database/dbconstants.h"
#include "database/fbengine.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QStringList>

#include <ibase.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace TEngineSetup {

namespace {
const char kLockFolderName[] = "velnor-firebird";

// Stores the text only when the caller gave a place for it and always returns false, so callers
// can write "return fail(...)".
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A folder of this user's alone: not a link, owned by the user, no rights for others.
bool isPrivateFolder(const QByteArray &path)
{
    // lstat does not follow links, so a link to a folder fails S_ISDIR; any group or other
    // permission bit (mask 077) makes the folder not private.
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}
} // namespace

bool ensurePrivateFolder(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is accepted because whatever is already at the path is checked below; the mode can be
    // narrowed by the umask but never widened.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("Cannot make the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st;
    // lstat rather than stat, so a link placed at the path is reported as "not a folder" instead
    // of being followed.
    if (::lstat(native.constData(), &st) != 0)
        return fail(error, QStringLiteral("Cannot read the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("%1 is not a folder").arg(path));
    if (st.st_uid != ::geteuid())
        return fail(error, QStringLiteral("The folder %1 belongs to another user").arg(path));
    // chmod runs only when group or other bits are set; for example, 0755 becomes 0700, while 0700
    // is left alone.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(error, QStringLiteral("Cannot make the folder %1 private: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

QString privateLockFolder(QString *error)
{
    // Both places' reasons are kept, so a failure names why each one was refused.
    QStringList problems;
    // The runtime folder is the user's own by definition, but only when it really is.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(QFile::encodeName(runtime))) {
        const QString folder = runtime + QLatin1Char('/') + QLatin1String(kLockFolderName);
        QString problem;
        if (ensurePrivateFolder(folder, &problem))
            return folder;
        problems << problem;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // mkpath makes the cache folder and its parents when missing; the lock folder itself is made
    // by ensurePrivateFolder.
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        const QString folder = cache + QLatin1Char('/') + QLatin1String(kLockFolderName);
        QString problem;
        if (ensurePrivateFolder(folder, &problem))
            return folder;
        problems << problem;
    } else {
        problems << QStringLiteral("No cache folder for this user");
    }
    // The reasons are joined with "; ", and the empty return is what prepareEnvironment tests.
    fail(error, problems.join(QLatin1String("; ")));
    return QString();
}

bool prepareEnvironment(QString *error)
{
    const QByteArray tmp = firebirdTmpVariable.toLatin1();
    const QByteArray lock = firebirdLockVariable.toLatin1();
    // The temporary folder is set only when the variable is empty, so a value from the user's
    // environment wins.
    if (qEnvironmentVariableIsEmpty(tmp.constData()))
        qputenv(tmp.constData(), QFile::encodeName(QDir::tempPath()));
    // A lock folder already named in the environment is used as it is, without being made or
    // checked.
    if (!qEnvironmentVariableIsEmpty(lock.constData()))
        return true;
    const QString folder = privateLockFolder(error);
    if (folder.isEmpty())
        return false;
    qputenv(lock.constData(), QFile::encodeName(folder));
    return true;
}

namespace {
// Held on the heap so that the worker's raw pointer stays valid when the unique_ptr is moved into
// and out of the static.
struct WarmUpRun
{
    std::thread thread;
    QElapsedTimer clock;
    WarmUp outcome; // the thread's until it has been joined
};

std::unique_ptr<WarmUpRun> &runningWarmUp()
{
    // Non-null exactly while a warm-up is started and not yet joined; a second startWarmUp during
    // that time does nothing.
    static std::unique_ptr<WarmUpRun> run;
    return run;
}
} // namespace

void startWarmUp(const QString &databasePath)
{
    // A first start copies the database file later: nothing of its path is touched before that. A
    // scratch database would load the same libraries, but creating one searches them twice, and the
    // search holds up every library the GUI loads meanwhile.
    if (runningWarmUp() || !QFileInfo(databasePath).isFile())
        return;
    auto run = std::make_unique<WarmUpRun>();
    run->outcome.started = true;
    run->clock.start();
    WarmUpRun *state = run.get();
    state->thread = std::thread([state, databasePath] {
        try {
            // An empty host gives a local path, and an empty password adds no password item to the
            // attachment.
            FbEngine::Database database(QString(), databasePath, firebirdUser, QString());
            database.connect();
            database.disconnect();
        } catch (const std::exception &e) {
            state->outcome.error = QString::fromLocal8Bit(e.what());
        }
        // Measured on the worker, so it is set on failure too and is read only after the join.
        state->outcome.tookMs = state->clock.elapsed();
    });
    runningWarmUp() = std::move(run);
}

WarmUp finishWarmUp()
{
    // Moving out empties the static, so a later call returns a default WarmUp whose started is
    // false.
    const std::unique_ptr<WarmUpRun> run = std::move(runningWarmUp());
    if (!run)
        return WarmUp();
    QElapsedTimer wait;
    wait.start();
    run->thread.join();
    run->outcome.waitedMs = wait.elapsed();
    return run->outcome;
}

void shutdown(int timeoutMs)
{
    finishWarmUp();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.driverName() != firebirdDriverName)
                continue;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // A negative timeout is clamped to 0 before the unsigned cast.
    fb_shutdown(static_cast<unsigned int>(qMax(0, timeoutMs)), fb_shutrsn_app_stopped);
}

} // namespace TEngineSetup
