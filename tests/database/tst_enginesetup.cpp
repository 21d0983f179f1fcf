// The embedded engine's lock folder: private to the user, made and checked before the engine starts;
// the loader the engine finds its libraries with is the system's own; the warm-up of its first
// attach holds nothing once joined.
#include "database/enginesetup.h"

#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Sets an environment variable for the scope, then puts back what was there.
class EnvScope
{
public:
    EnvScope(const char *name, const QByteArray &value) : m_name(name), m_was(qgetenv(name)), m_set(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_set)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_was;
    bool m_set;
};

// Whether a descriptor of this process names the file.
bool openHere(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (entry.symLinkTarget() == wanted)
            return true;
    return false;
}

} // namespace

class EngineSetupTest : public QObject
{
    Q_OBJECT
private slots:
    void newFolderIsPrivate()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("lock");
        QString error;
        QVERIFY2(TEngineSetup::ensurePrivateFolder(folder, &error), qPrintable(error));
        QCOMPARE(modeOf(folder), 0700);
        // Made again: the folder that is there is checked and kept.
        QVERIFY2(TEngineSetup::ensurePrivateFolder(folder, &error), qPrintable(error));
    }

    void ownOpenFolderIsNarrowed()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("lock");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QString error;
        QVERIFY2(TEngineSetup::ensurePrivateFolder(folder, &error), qPrintable(error));
        QCOMPARE(modeOf(folder), 0700);
    }

    void refusedFolders()
    {
        QTemporaryDir dir;
        QString error;
        // A link planted where the folder goes (to a folder someone else chose).
        QVERIFY(QDir().mkdir(dir.filePath("elsewhere")));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("link")));
        QVERIFY(!TEngineSetup::ensurePrivateFolder(dir.filePath("link"), &error));
        QVERIFY(error.contains("is not a folder"));
        // A file in its place.
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!TEngineSetup::ensurePrivateFolder(dir.filePath("file"), &error));
        // A folder another user made first.
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QVERIFY(QDir().mkdir(dir.filePath("theirs")));
        QVERIFY(::chown(QFile::encodeName(dir.filePath("theirs")).constData(), 65534, 65534) == 0);
        QVERIFY(!TEngineSetup::ensurePrivateFolder(dir.filePath("theirs"), &error));
        QVERIFY(error.contains("belongs to another user"));
    }

    // XDG_RUNTIME_DIR when it is the user's alone, else the cache folder; nothing when both are taken.
    void lockFolderPlace()
    {
        QTemporaryDir dir;
        const QString runtime = dir.filePath("runtime");
        const QString cache = dir.filePath("cache");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        EnvScope cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
        QString error;
        {
            EnvScope runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
            QCOMPARE(TEngineSetup::privateLockFolder(&error), runtime + "/velnor-firebird");
            QCOMPARE(modeOf(runtime + "/velnor-firebird"), 0700);
        }
        {
            EnvScope runtimeDir("XDG_RUNTIME_DIR", QByteArray());
            QCOMPARE(TEngineSetup::privateLockFolder(&error), cache + "/velnor-firebird");
            QCOMPARE(modeOf(cache + "/velnor-firebird"), 0700);
        }
        {
            // A runtime folder that others may enter is no place for it.
            const QString shared = dir.filePath("shared");
            QVERIFY(QDir().mkpath(shared));
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
            EnvScope runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(shared));
            QCOMPARE(TEngineSetup::privateLockFolder(&error), cache + "/velnor-firebird");
            QVERIFY(!QFileInfo::exists(shared + "/velnor-firebird"));
        }
        {
            EnvScope runtimeDir("XDG_RUNTIME_DIR", QByteArray());
            QVERIFY(QDir(cache + "/velnor-firebird").removeRecursively());
            QVERIFY(QFile::link(dir.path(), cache + "/velnor-firebird"));
            QVERIFY(TEngineSetup::privateLockFolder(&error).isEmpty());
            QVERIFY(error.contains("is not a folder"));
        }
    }

    // The environment names the private folder unless it names one already.
    void environment()
    {
        QTemporaryDir dir;
        const QString runtime = dir.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        EnvScope runtimeDir("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QString error;
        {
            EnvScope lock("FIREBIRD_LOCK", QByteArray());
            QVERIFY2(TEngineSetup::prepareEnvironment(&error), qPrintable(error));
            QCOMPARE(qEnvironmentVariable("FIREBIRD_LOCK"), runtime + "/velnor-firebird");
        }
        {
            EnvScope lock("FIREBIRD_LOCK", "/chosen/by/the/user");
            QVERIFY(TEngineSetup::prepareEnvironment(&error));
            QCOMPARE(qEnvironmentVariable("FIREBIRD_LOCK"), QString("/chosen/by/the/user"));
        }
    }

    // The process's dlopen is the C library's own: nothing of the program stands in for it.
    void dlopenIsTheSystems()
    {
        void *const used = ::dlsym(RTLD_DEFAULT, "dlopen");
        QVERIFY(used);
        Dl_info where{};
        QVERIFY(::dladdr(used, &where) != 0 && where.dli_fname);
        const QString library = QFileInfo(QString::fromLocal8Bit(where.dli_fname)).fileName();
        QVERIFY2(library.startsWith("libc.so") || library.startsWith("libdl.so"), qPrintable(library));
    }

    // The engine's warm-up holds nothing once joined: the file it attached is closed again. Where the
    // database file is not there yet (a first start copies it later) it does nothing at all, and a
    // file the engine refuses is a failed warm-up that leaves the file as it was.
    void warmUpHoldsNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("fails");
        QTest::newRow("database file there") << "database" << true << false;
        QTest::newRow("no database file yet") << "none" << false << false;
        QTest::newRow("not a database") << "other" << true << true;
    }
    void warmUpHoldsNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, started);
        QFETCH(bool, fails);
        velnor::test::TestDatabase database;
        QVERIFY2(database.ok(), qPrintable(database.error()));
        QTemporaryDir home;
        QString path = home.filePath("data/velnor5.fdb");
        const QByteArray otherBytes(64 * 1024, 'x');
        if (file == "database") {
            path = database.path();
        } else if (file == "other") {
            QVERIFY(QDir().mkpath(home.filePath("data")));
            QFile other(path);
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write(otherBytes) == otherBytes.size());
        }

        TEngineSetup::startWarmUp(path);
        const TEngineSetup::WarmUp warmUp = TEngineSetup::finishWarmUp();
        QCOMPARE(warmUp.started, started);
        QVERIFY2(warmUp.error.isEmpty() != fails, qPrintable(warmUp.error));
        QVERIFY2(!openHere(path), qPrintable(path));
        // Joined once: nothing is left to wait for.
        QVERIFY(!TEngineSetup::finishWarmUp().started);

        if (file == "database") {
            QSqlQuery query(database.open());
            QVERIFY2(query.exec("select VERSION_NUM from G_VERSION") && query.next(), qPrintable(query.lastError().text()));
        } else if (file == "none") {
            QVERIFY(!QFileInfo::exists(home.filePath("data")));
        } else {
            QFile other(path);
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), otherBytes);
        }
    }

    // Nothing to join when nothing was started.
    void noWarmUp()
    {
        const TEngineSetup::WarmUp warmUp = TEngineSetup::finishWarmUp();
        QVERIFY(!warmUp.started);
        QCOMPARE(warmUp.waitedMs, 0);
    }
};

VELNOR_TEST_CLASS(EngineSetupTest);
#include "tst_enginesetup.moc"
