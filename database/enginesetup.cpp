#include "database/enginesetup.h"

#include "database/dbconstants.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QStringList>

#include <ibase.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace TEngineSetup {

namespace {
const char kLockFolderName[] = "velnor-firebird";

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A folder of this user's alone: not a link, owned by the user, no rights for others.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}
} // namespace

bool ensurePrivateFolder(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("Cannot make the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return fail(error, QStringLiteral("Cannot read the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("%1 is not a folder").arg(path));
    if (st.st_uid != ::geteuid())
        return fail(error, QStringLiteral("The folder %1 belongs to another user").arg(path));
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(error, QStringLiteral("Cannot make the folder %1 private: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

QString privateLockFolder(QString *error)
{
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
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        const QString folder = cache + QLatin1Char('/') + QLatin1String(kLockFolderName);
        QString problem;
        if (ensurePrivateFolder(folder, &problem))
            return folder;
        problems << problem;
    } else {
        problems << QStringLiteral("No cache folder for this user");
    }
    fail(error, problems.join(QLatin1String("; ")));
    return QString();
}

bool prepareEnvironment(QString *error)
{
    const QByteArray tmp = firebirdTmpVariable.toLatin1();
    const QByteArray lock = firebirdLockVariable.toLatin1();
    if (qEnvironmentVariableIsEmpty(tmp.constData()))
        qputenv(tmp.constData(), QFile::encodeName(QDir::tempPath()));
    if (!qEnvironmentVariableIsEmpty(lock.constData()))
        return true;
    const QString folder = privateLockFolder(error);
    if (folder.isEmpty())
        return false;
    qputenv(lock.constData(), QFile::encodeName(folder));
    return true;
}

int runningThreads()
{
    // One entry per thread of the process.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void shutdown(int timeoutMs)
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.driverName() != firebirdDriverName)
                continue;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    fb_shutdown(static_cast<unsigned int>(qMax(0, timeoutMs)), fb_shutrsn_app_stopped);
}

} // namespace TEngineSetup
