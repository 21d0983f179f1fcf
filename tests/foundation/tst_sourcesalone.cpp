// Each source of the program compiles on its own, as without the unity build; the check finds a source
// that leans on its batch, and compiles again only what changed.
#include "sourcesalone.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The passes are kept in the user's cache (the tests' own cache folder is new for every run), where
// every build folder and worktree of the machine shares them.
QString cacheFile()
{
    const QString chosen = qEnvironmentVariable("VELNOR_SOURCES_ALONE_CACHE");
    return chosen.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/velnor/sources-alone.json") : chosen;
}
} // namespace

// The whole program, checked where the build enables it (VELNOR_CHECK_SOURCES_ALONE): a first pass
// compiles every source again, far too much for each run of the suite.
class SourcesAloneTest : public QObject
{
    Q_OBJECT
private slots:
    void programSourcesCompileAlone()
    {
        QString error;
        const QList<sourcesalone::Source> sources = sourcesalone::unitySources(
            QStringLiteral(VELNOR_BINARY_DIR "/compile_commands.json"), {QStringLiteral("/CMakeFiles/velnor_")},
            {QStringLiteral("/tests/"), QStringLiteral("/bench/")}, &error);
        if (sources.isEmpty())
            QSKIP(qPrintable(error));
        const sourcesalone::Outcome outcome = sourcesalone::check(
            sources, cacheFile(), {QStringLiteral(VELNOR_SOURCE_DIR), QStringLiteral(VELNOR_BINARY_DIR)}, 3);
        qInfo("%d of %d sources compiled alone (the others passed before, unchanged)", outcome.compiled,
              int(sources.size()));
        QStringList report;
        for (const sourcesalone::Failure &f : outcome.failures)
            report << f.file + QLatin1Char('\n') + f.errors;
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(report.join(QStringLiteral("\n\n"))));
    }
};
VELNOR_TEST_CLASS(SourcesAloneTest);

// The check itself, on a small tree of its own.
class SourcesCheckTest : public QObject
{
    Q_OBJECT
private slots:
    // A batch of two sources where the second uses what only the first includes: the batch compiles,
    // the second alone does not. A pass is not compiled again until the source changes.
    void sourceLeaningOnItsBatchIsFound()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("src");
        QVERIFY(writeFile(root + "/names.h", "#pragma once\n#include <string>\ninline std::string name() { return \"a\"; }\n"));
        QVERIFY(writeFile(root + "/first.cpp", "#include \"names.h\"\nstd::string first() { return name(); }\n"));
        QVERIFY(writeFile(root + "/second.cpp", "std::string second() { return name() + \"b\"; }\n"));
        const QString unity = dir.filePath("build/CMakeFiles/lib.dir/Unity/unity_0_cxx.cxx");
        QVERIFY(writeFile(unity, QString("/* generated */\n\n#include \"%1/first.cpp\"\n\n#include \"%1/second.cpp\"\n")
                                     .arg(root)
                                     .toUtf8()));
        QJsonObject entry;
        entry.insert("directory", dir.filePath("build"));
        entry.insert("command", QString("c++ -std=c++17 -I%1 -o CMakeFiles/lib.dir/Unity/unity_0_cxx.cxx.o -c %2").arg(root, unity));
        entry.insert("file", unity);
        const QString commands = dir.filePath("build/compile_commands.json");
        QVERIFY(writeFile(commands, QJsonDocument(QJsonArray{entry}).toJson()));

        QString error;
        const QList<sourcesalone::Source> sources = sourcesalone::unitySources(commands, {}, {}, &error);
        QCOMPARE(sources.size(), 2);
        const QString cache = dir.filePath("cache.json");
        const QStringList roots{root, dir.filePath("build")};
        sourcesalone::Outcome outcome = sourcesalone::check(sources, cache, roots, 2);
        QCOMPARE(outcome.compiled, 2);
        QCOMPARE(outcome.failures.size(), 1);
        QCOMPARE(outcome.failures.first().file, root + "/second.cpp");
        QVERIFY2(outcome.failures.first().errors.contains("error"), qPrintable(outcome.failures.first().errors));

        // Only the failing source is compiled again; once it includes what it uses, it passes.
        outcome = sourcesalone::check(sources, cache, roots, 2);
        QCOMPARE(outcome.compiled, 1);
        QVERIFY(writeFile(root + "/second.cpp", "#include \"names.h\"\nstd::string second() { return name() + \"b\"; }\n"));
        outcome = sourcesalone::check(sources, cache, roots, 2);
        QCOMPARE(outcome.compiled, 1);
        QVERIFY(outcome.failures.isEmpty());
        outcome = sourcesalone::check(sources, cache, roots, 2);
        QCOMPARE(outcome.compiled, 0);

        // A header a source read changes: that source is compiled again.
        QVERIFY(writeFile(root + "/names.h", "#pragma once\n#include <string>\ninline std::string name() { return \"c\"; }\n"));
        outcome = sourcesalone::check(sources, cache, roots, 2);
        QCOMPARE(outcome.compiled, 2);
        QVERIFY(outcome.failures.isEmpty());

        // A copy of the tree elsewhere shares the passes.
        QTemporaryDir other;
        QVERIFY(QDir().rename(root, other.filePath("src")));
        QVERIFY(QDir().rename(dir.filePath("build"), other.filePath("build")));
        const QString movedUnity = other.filePath("build/CMakeFiles/lib.dir/Unity/unity_0_cxx.cxx");
        QFile unityFile(movedUnity);
        QVERIFY(unityFile.open(QIODevice::ReadOnly));
        const QByteArray moved = unityFile.readAll().replace(root.toUtf8(), other.filePath("src").toUtf8());
        unityFile.close();
        QVERIFY(writeFile(movedUnity, moved));
        QJsonObject movedEntry = entry;
        movedEntry.insert("directory", other.filePath("build"));
        movedEntry.insert("command", QString("c++ -std=c++17 -I%1 -o CMakeFiles/lib.dir/Unity/unity_0_cxx.cxx.o -c %2")
                                         .arg(other.filePath("src"), movedUnity));
        movedEntry.insert("file", movedUnity);
        QVERIFY(writeFile(other.filePath("build/compile_commands.json"), QJsonDocument(QJsonArray{movedEntry}).toJson()));
        const QList<sourcesalone::Source> movedSources =
            sourcesalone::unitySources(other.filePath("build/compile_commands.json"), {}, {}, &error);
        outcome = sourcesalone::check(movedSources, cache, {other.filePath("src"), other.filePath("build")}, 2);
        QCOMPARE(outcome.compiled, 0);
    }
};
VELNOR_TEST_CLASS(SourcesCheckTest);

#include "tst_sourcesalone.moc"
