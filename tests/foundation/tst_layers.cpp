// The dependency table holds for the program's code, and the check finds each kind of fault when one
// is planted in a small tree of its own.
#include "layercheck.h"
#include "support/testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
// Creates any missing parent folders first. A short write returns false, so QVERIFY catches a
// fixture file that was not written whole.
bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// low < mid < high; mid uses low privately; "shared" holds two folders of one target.
const QByteArray fixtureTable = "# target | folders | public | private | libraries | flags\n"
                                "low    | low          |      |     | |\n"
                                "mid    | mid          |      | low | |\n"
                                "shared | shared/a shared/b | mid | | |\n"
                                "high   | high         | mid  |     | |\n";
} // namespace

class LayersTest : public QObject
{
    Q_OBJECT
private slots:
    void programFollowsItsTable()
    {
        // Runs the full check on the real source tree and prints every problem line when the list
        // is not empty.
        const QStringList problems = layercheck::checkTree(QStringLiteral(VELNOR_SOURCE_DIR));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void tableTiers()
    {
        const layercheck::Table table = layercheck::readTable(QStringLiteral(VELNOR_SOURCE_DIR "/cmake/layers.txt"));
        // The real table must read without problems before its tiers can mean anything.
        QVERIFY(table.problems.isEmpty());
        // The bottom needs nothing; the core tests can link it alone.
        QVERIFY(layercheck::visibleFrom(table, QStringLiteral("core"), false).isEmpty());
        // With headersOnly false the result is what a source of the target may include; records
        // must see database but neither topics nor ui.
        const QStringList belowRecords = layercheck::visibleFrom(table, QStringLiteral("records"), false);
        QVERIFY(belowRecords.contains(QStringLiteral("database")));
        QVERIFY(!belowRecords.contains(QStringLiteral("topics")));
        QVERIFY(!belowRecords.contains(QStringLiteral("ui")));
        QVERIFY(!layercheck::visibleFrom(table, QStringLiteral("topics"), false).contains(QStringLiteral("runtime")));
        // The level option selectors and panes sit below the topic modules that build their editors on them.
        const QStringList belowPitch = layercheck::visibleFrom(table, QStringLiteral("topicspitch"), false);
        QVERIFY(belowPitch.contains(QStringLiteral("leveledit")));
        QVERIFY(belowPitch.contains(QStringLiteral("notationview")));
        QVERIFY(!layercheck::visibleFrom(table, QStringLiteral("leveledit"), false).contains(QStringLiteral("topicspitch")));
        // app -> administration framework -> results widgets -> pages; the editor and admin above the framework.
        const QStringList belowPages = layercheck::visibleFrom(table, QStringLiteral("pages"), false);
        QVERIFY(belowPages.contains(QStringLiteral("reports")));
        QVERIFY(belowPages.contains(QStringLiteral("adminframework")));
        QVERIFY(!layercheck::visibleFrom(table, QStringLiteral("reports"), false).contains(QStringLiteral("pages")));
        QVERIFY(layercheck::visibleFrom(table, QStringLiteral("reports"), false).contains(QStringLiteral("adminframework")));
        QVERIFY(!layercheck::visibleFrom(table, QStringLiteral("adminframework"), false).contains(QStringLiteral("reports")));
        QVERIFY(layercheck::visibleFrom(table, QStringLiteral("notationeditor"), false).contains(QStringLiteral("adminframework")));
        QVERIFY(layercheck::visibleFrom(table, QStringLiteral("reportspage"), false).contains(QStringLiteral("admin")));
        // ownerOf takes a path relative to the tree root and gives the target of its deepest
        // listed folder; these four cases fix where those targets live.
        QCOMPARE(layercheck::ownerOf(table, QStringLiteral("adminframework/adminpage.h")), QStringLiteral("adminframework"));
        QCOMPARE(layercheck::ownerOf(table, QStringLiteral("reportspage/reportspage.h")), QStringLiteral("reportspage"));
        QCOMPARE(layercheck::ownerOf(table, QStringLiteral("httpibase/driver.h")), QStringLiteral("httpibase"));
        QCOMPARE(layercheck::ownerOf(table, QStringLiteral("database/sqlquery.h")), QStringLiteral("database"));
    }

    void plantedFaults_data()
    {
        // Each row plants one file with the given text and table in a fresh tree and names one
        // problem the check must report, or an empty string when none may appear.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("problem");

        // high uses mid publicly, so including mid from high is allowed and no problem may appear.
        QTest::newRow("clean") << "high/h.cpp" << QByteArray("#include \"high/h.h\"\n#include \"mid/m.h\"\n")
                               << fixtureTable << QString();
        // The include is on the second line, after a comment, so the report counts every line from
        // 1.
        QTest::newRow("upward include") << "low/l.cpp" << QByteArray("// x\n#include \"high/h.h\"\n") << fixtureTable
                                        << "low/l.cpp:2: includes high/h.h of target high, which low sources may not use";
        // mid uses low only privately: mid's .cpp files may include low, but a mid header may not,
        // because that header is included by mid's users.
        QTest::newRow("header uses a private target")
            << "mid/m2.h" << QByteArray("#include \"low/l.h\"\n") << fixtureTable
            << "mid/m2.h:1: includes low/l.h of target low, which mid headers may not use";
        // high uses mid, and mid uses low privately, so low stays hidden from high; private uses
        // are not passed on.
        QTest::newRow("private target is not passed on")
            << "high/h2.cpp" << QByteArray("#include \"low/l.h\"\n") << fixtureTable
            << "high/h2.cpp:1: includes low/l.h of target low, which high sources may not use";
        // Only shared/a and shared/b are listed, so a file in shared/c has no owning target.
        QTest::newRow("folder of no target") << "shared/c/s.cpp" << QByteArray("\n") << fixtureTable
                                             << "no target builds folder";
        // The appended last row names zzz, which no row defines, so the table check reports it;
        // the planted file itself is harmless.
        QTest::newRow("table uses a later row")
            << "low/l2.cpp" << QByteArray("\n") << (fixtureTable + "top | top | zzz | | |\n")
            << "top uses zzz, which is not a target above it in the table";
        // x.cpp includes shared/b/y.h, and the fixture's y.h includes shared/a/x.h; the folder
        // cycle is reported even though both folders belong to shared.
        QTest::newRow("folder cycle inside a target")
            << "shared/a/x.cpp" << QByteArray("#include \"shared/b/y.h\"\n") << fixtureTable
            << "folder include cycle: shared/a -> shared/b (shared/a/x.cpp:1); shared/b -> shared/a (shared/b/y.h:1)";
    }

    void plantedFaults()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, table);
        QFETCH(QString, problem);
        // Each row gets its own temporary tree, removed when the row ends.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.path();
        QVERIFY(writeFile(root + "/cmake/layers.txt", table));
        // The files every row shares. mid/m.cpp includes low through mid's private use, high/h.h
        // includes mid, and shared/b/y.h supplies the half of the cycle that the last row closes.
        QVERIFY(writeFile(root + "/low/l.h", "#pragma once\n"));
        QVERIFY(writeFile(root + "/mid/m.h", "#pragma once\n"));
        QVERIFY(writeFile(root + "/mid/m.cpp", "#include \"mid/m.h\"\n#include \"low/l.h\"\n"));
        QVERIFY(writeFile(root + "/high/h.h", "#pragma once\n#include \"mid/m.h\"\n"));
        QVERIFY(writeFile(root + "/shared/b/y.h", "#include \"shared/a/x.h\"\n"));
        QVERIFY(writeFile(root + "/shared/a/x.h", "#pragma once\n"));
        // The planted file is written after the shared files.
        QVERIFY(writeFile(QDir::cleanPath(root + "/" + file), text));
        const QStringList problems = layercheck::checkTree(root);
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        } else {
            // The planted fault is found (an upward include can also close a folder cycle).
            const bool found = std::any_of(problems.begin(), problems.end(),
                                           [&](const QString &p) { return p.contains(problem); });
            QVERIFY2(found, qPrintable(problems.join('\n')));
        }
    }

    // The program asks for file names only through the file chooser, which tests answer: no other
    // source shows a file dialog of its own.
    void fileDialogsOnlyThroughTheChooser()
    {
        const QString root = QStringLiteral(VELNOR_SOURCE_DIR);
        const layercheck::Table table = layercheck::readTable(root + QStringLiteral("/cmake/layers.txt"));
        // Only the top folders of the listed targets are scanned, so a folder no target lists is
        // not searched.
        QSet<QString> topFolders;
        for (const layercheck::Target &t : table.targets)
            for (const QString &f : t.folders)
                topFolders.insert(f.section(QLatin1Char('/'), 0, 0));
        QStringList found;
        for (const QString &top : qAsConst(topFolders)) {
            QDirIterator it(root + QLatin1Char('/') + top, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = QDir(root).relativeFilePath(it.next());
                QFile f(it.filePath());
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
                // Any mention of QFileDialog counts, even one in a comment; only
                // ui/filechooser.cpp may have one.
                if (f.readAll().contains("QFileDialog") && file != QLatin1String("ui/filechooser.cpp"))
                    found << file;
            }
        }
        // Guards against passing because the table listed no folders at all.
        QVERIFY(!topFolders.isEmpty());
        // Sorting keeps the failure message the same from run to run.
        found.sort();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char(' '))));
    }
};

VELNOR_TEST_CLASS(LayersTest);
#include "tst_layers.moc"
