// The embedded engine's lock folder: private to the user, made and checked before the engine starts.
#include "database/enginelibraries.h"
#include "database/enginesetup.h"

#include "support/testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

    // The loader's folders: the library path first (an empty entry is the current folder), then the
    // configuration's folders and includes (patterns, relative to the including file, comments and
    // hwcap lines skipped), then the system's; each once.
    void loaderFolders()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("conf.d")));
        auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("ld.so.conf", "# the main file\ninclude conf.d/*.conf\n/opt/first/ # a trailing comment\nhwcap 0 nosegneg\n");
        write("conf.d/a.conf", "/opt/second\n/usr/lib/x86_64-linux-gnu\n");
        write("conf.d/b.conf", "/opt/third=libc6\nrelative/folder\n");
        write("conf.d/skipped.txt", "/opt/never\n");
        const std::vector<std::string> folders =
            TEngineLibraries::readSearchFolders("/env/one::/env/two/", QFile::encodeName(dir.filePath("ld.so.conf")).toStdString());
        const std::vector<std::string> expected = {"/env/one", ".", "/env/two", "/opt/second", "/usr/lib/x86_64-linux-gnu",
                                                   "/opt/third", "/opt/first", "/lib/x86_64-linux-gnu", "/lib64",
                                                   "/usr/lib64", "/lib", "/usr/lib"};
        QCOMPARE(folders, expected);
        // No configuration file at all: the system's folders still.
        QCOMPARE(TEngineLibraries::readSearchFolders(nullptr, "/nonexistent/ld.so.conf").size(), size_t(6));
    }

    // Only an ICU library name with no file in any folder is answered without the loader.
    void icuNamesWithoutAFile_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("reachesLoader");
        QTest::newRow("ICU that is there") << QByteArray("libicuuc.so.99") << true;
        QTest::newRow("ICU version that is not") << QByteArray("libicuuc.so.4_19") << false;
        QTest::newRow("ICU i18n that is not") << QByteArray("libicui18n.so.52") << false;
        QTest::newRow("another library") << QByteArray("libnothere.so.1") << true;
        QTest::newRow("a path") << QByteArray("/nowhere/libicuuc.so.5") << true;
        QTest::newRow("no name (the program itself)") << QByteArray() << true;
    }
    void icuNamesWithoutAFile()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, reachesLoader);
        QTemporaryDir dir;
        QFile library(dir.filePath("libicuuc.so.99"));
        QVERIFY(library.open(QIODevice::WriteOnly));
        library.close();
        const std::vector<std::string> folders = {"/nonexistent", QFile::encodeName(dir.path()).toStdString()};
        QCOMPARE(TEngineLibraries::reachesLoader(name.isNull() ? nullptr : name.constData(), folders), reachesLoader);
    }

    // In a program of this tree the engine's probing for ICU versions that are not installed costs no
    // search: the answer is the loader's own failure, and an installed ICU still loads.
    void icuProbingIsCheap()
    {
        QVERIFY(TEngineLibraries::shortcutActive());
        QString installed;
        for (const std::string &folder : TEngineLibraries::searchFolders()) {
            const QStringList found = QDir(QString::fromStdString(folder)).entryList({"libicuuc.so.[0-9]*"}, QDir::Files);
            if (!found.isEmpty()) {
                installed = found.first();
                break;
            }
        }
        if (installed.isEmpty())
            QSKIP("no ICU library installed");
        void *handle = ::dlopen(QFile::encodeName(installed).constData(), RTLD_LAZY);
        QVERIFY2(handle, ::dlerror());
        ::dlclose(handle);
        QVERIFY(!::dlopen("libnothere-velnor.so.1", RTLD_LAZY));
        QVERIFY(QByteArray(::dlerror()).contains("libnothere-velnor.so.1"));
        // The engine tries some 240 names; through the loader's search each costs milliseconds on a
        // virtual machine (a map and unmap of its cache), here a failed open of one path.
        QElapsedTimer clock;
        clock.start();
        for (int major = 4; major <= 7; ++major)
            for (int minor = 0; minor < 20; ++minor)
                for (const QString &form : {QString("%1").arg(major), QString("%1_%2").arg(major).arg(minor),
                                            QString("%1%2").arg(major).arg(minor)}) {
                    const QByteArray name = "libicuuc.so." + form.toLatin1() + "_velnor"; // no such version
                    QVERIFY(!::dlopen(name.constData(), RTLD_LAZY));
                    const QByteArray message = ::dlerror();
                    QVERIFY2(message.contains(name) && message.contains("No such file"), message.constData());
                }
        QVERIFY2(clock.elapsed() < 250, qPrintable(QString("%1 ms").arg(clock.elapsed())));
    }
};

VELNOR_TEST_CLASS(EngineSetupTest);
#include "tst_enginesetup.moc"
