#include "support/testmain.h"
#include "support/testdesktop.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// The program's process-wide random source (core/random.h). Declared weak so test programs that do
// not link the core library still link; where it is linked every test process starts from testSeed().
__attribute__((weak)) void seedRandom(unsigned seed);

namespace velnor::test {

std::vector<TestClassEntry> &testClasses()
{
    static std::vector<TestClassEntry> classes;
    return classes;
}

static std::vector<std::function<void()>> &startupHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void addStartupHook(std::function<void()> hook)
{
    startupHooks().push_back(std::move(hook));
}

unsigned testSeed()
{
    const QByteArray env = qgetenv("VELNOR_TEST_SEED");
    bool ok = false;
    const unsigned seed = env.toUInt(&ok);
    return ok ? seed : 20261213u;
}

} // namespace velnor::test

static int runTests(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    using namespace velnor::test;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int status = runTests(argc, argv);
    // The application's connection to the display is closed by now.
    stopTestDesktop();
    return status;
}

static int runTests(int argc, char *argv[])
{
    using namespace velnor::test;

    // Every test process gets its own home-like folders and Firebird lock folder, so parallel test
    // processes never share state and nothing touches the real user's files.
    auto sandbox = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/velnor-test-XXXXXX");
    const QString root = sandbox->path();
    for (const char *sub : {"data", "config", "cache", "runtime", "fblock", "fbtmp"})
        QDir(root).mkpath(sub);
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(root + "/fblock"));
    qputenv("FIREBIRD_TMP", QFile::encodeName(root + "/fbtmp"));
    // The C locale must not leak into country or language logic: fix a real one.
    // (LC_CTYPE stays a locale every Debian machine has, so file names remain UTF-8.)
    qunsetenv("LC_ALL");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_CTYPE", "C.UTF-8");

    if (!qEnvironmentVariableIsEmpty("VELNOR_TEST_DESKTOP")) {
        const QString error = startTestDesktop();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "SKIP: no test desktop (X server with a window manager): %s\n", qPrintable(error));
            return kDesktopSkipCode;
        }
    }

    QApplication app(argc, argv);
    app.setOrganizationName("Velnor Software");
    app.setApplicationName("Theorant");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qsrand(testSeed());
    if (&seedRandom)
        seedRandom(testSeed());
    for (auto &hook : startupHooks())
        hook();

    // Pick out "-class Name"; the remaining arguments go to QTest.
    QStringList args = app.arguments();
    QString only;
    const int at = args.indexOf("-class");
    if (at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.removeAt(at + 1);
        args.removeAt(at);
    }
    int failures = 0;
    bool found = false;
    for (const auto &entry : testClasses()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        found = true;
        std::unique_ptr<QObject> object(entry.create());
        failures += QTest::qExec(object.get(), args);
    }
    if (!found) {
        std::fprintf(stderr, "No test class named %s\n", qPrintable(only));
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
