// The help viewer driven by its remote-control commands: page addresses, when help is not
// available, a viewer started once and fed commands, a new viewer after a language change, and the
// system's own viewer on a collection built at test time.
#include "app/helpsystem.h"
#include "core/programsettings.h"
#include "support/testmain.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace shellhelp_test {
// A stand-in viewer: records its arguments and every NUL-terminated command it reads.
QString writeFakeViewer(const QString &folder)
{
    const QString path = folder + "/viewer.sh";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/bash\n"
            "log=\"$(dirname \"$0\")/viewer.log\"\n"
            "echo \"start $*\" >> \"$log\"\n"
            "while IFS= read -r -d '' command; do echo \"command $command\" >> \"$log\"; done\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

QStringList logLines(const QString &folder)
{
    QFile f(folder + "/viewer.log");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Answers the next message box with Ok and keeps its text.
struct BoxWatcher
{
    QString text;
    QTimer timer;
    BoxWatcher()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        timer.start();
    }
};
} // namespace shellhelp_test
using namespace shellhelp_test;

class ShellHelpTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TProgramSettings *settings = TProgramSettings::instance();
        settings->setAppNum(2);
        settings->databaseCloud = false;
        settings->langCurrent = "en_US";
        settings->cloudProgram = TCloudProgramInfo();
    }
    void cleanup()
    {
        THelpSystem::destroyInstance();
        THelpSystem::setViewerProgram(QString());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        QTest::newRow("relative") << "general/tech_support.html" << "qthelp://ns/doc/general/tech_support.html";
        QTest::newRow("absolute") << "/topics/m_int.html" << "qthelp://ns/doc/topics/m_int.html";
    }
    void addresses()
    {
        QFETCH(QString, page);
        QFETCH(QString, address);
        QCOMPARE(THelpSystem::pageAddress("ns", page), address);
    }

    void availability_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<int>("programId");
        QTest::addColumn<bool>("showHelp");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("available");
        QTest::newRow("local") << false << 2 << false << "en_US" << true;
        QTest::newRow("cloud, help off") << true << 2 << false << "en_US" << false;
        QTest::newRow("cloud, help on") << true << 2 << true << "en_US" << true;
        QTest::newRow("cloud, no entry") << true << -1 << false << "en_US" << true;
        QTest::newRow("chinese") << false << 2 << true << "zh_CN" << false;
    }
    void availability()
    {
        QFETCH(bool, cloud);
        QFETCH(int, programId);
        QFETCH(bool, showHelp);
        QFETCH(QString, language);
        QFETCH(bool, available);
        TProgramSettings *settings = TProgramSettings::instance();
        settings->databaseCloud = cloud;
        settings->cloudProgram.programId = programId;
        settings->cloudProgram.showHelp = showHelp;
        settings->langCurrent = language;
        QCOMPARE(THelpSystem::helpAvailable(), available);
        if (!available) {
            QTemporaryDir dir;
            THelpSystem::setViewerProgram(writeFakeViewer(dir.path()));
            BoxWatcher watcher;
            THelpSystem::instance()->showHelp("x.html");
            QVERIFY(watcher.text.startsWith("Help not presently available.  Please contact "));
            QCOMPARE(THelpSystem::instance()->viewer()->state(), QProcess::NotRunning);
        }
    }

    void viewerGetsCommands()
    {
        QTemporaryDir dir;
        THelpSystem::setViewerProgram(writeFakeViewer(dir.path()));
        THelpSystem *help = THelpSystem::instance();
        help->setHelpLanguage("Theorant", "en_US");
        help->showTopicHelp("M_INT");
        help->showDrillHelp("generic");
        QTRY_COMPARE(logLines(dir.path()).size(), 3);
        const QStringList lines = logLines(dir.path());
        QCOMPARE(lines.at(0), "start -enableRemoteControl -collectionFile " + help->collectionFile());
        const QString base = "command hide index;setSource qthelp://" + help->helpNamespace() + "/doc/topics/";
        QCOMPARE(lines.at(1), base + "m_int.html");
        QCOMPARE(lines.at(2), base + "generic_d.html");

        // Another language ends the viewer: the next request starts a new one.
        help->setHelpLanguage("Theorant", "de_DE");
        QCOMPARE(help->viewer()->state(), QProcess::NotRunning);
        help->showHelp("theorant/index.html");
        QTRY_COMPARE(logLines(dir.path()).size(), 5);
        QVERIFY(logLines(dir.path()).at(3).startsWith("start "));
    }

    void missingViewerShowsNothing()
    {
        THelpSystem::setViewerProgram("/nonexistent/assistant");
        THelpSystem *help = THelpSystem::instance();
        QCOMPARE(help->startViewer(), QString("Help System.  Could not start Qt Assistant from /nonexistent/assistant."));
        help->showHelp("a.html");
        QCOMPARE(help->viewer()->state(), QProcess::NotRunning);
    }

    void systemViewerOpensAPage()
    {
        const QString bin = QLibraryInfo::location(QLibraryInfo::BinariesPath);
        if (!QFile::exists(bin + "/assistant") || !QFile::exists(bin + "/qhelpgenerator"))
            QSKIP("the help viewer or the help generator is not installed");
        QTemporaryDir dir;
        QFile page(dir.filePath("index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Index</title></head><body>Help</body></html>");
        page.close();
        const QString ns = "com.velnorsoftware.Theorant.5";
        QFile qhp(dir.filePath("help.qhp"));
        QVERIFY(qhp.open(QIODevice::WriteOnly));
        qhp.write(QString("<?xml version=\"1.0\"?><QtHelpProject version=\"1.0\"><namespace>%1</namespace>"
                          "<virtualFolder>doc</virtualFolder><filterSection><toc><section title=\"Index\" "
                          "ref=\"index.html\"/></toc><files><file>index.html</file></files></filterSection>"
                          "</QtHelpProject>")
                      .arg(ns)
                      .toUtf8());
        qhp.close();
        QFile qhcp(dir.filePath("help.qhcp"));
        QVERIFY(qhcp.open(QIODevice::WriteOnly));
        qhcp.write("<?xml version=\"1.0\"?><QHelpCollectionProject version=\"1.0\"><docFiles><generate><file>"
                   "<input>help.qhp</input><output>help.qch</output></file></generate><register><file>help.qch"
                   "</file></register></docFiles></QHelpCollectionProject>");
        qhcp.close();
        QProcess generator;
        generator.setWorkingDirectory(dir.path());
        generator.start(bin + "/qhelpgenerator", {"help.qhcp", "-o", "theorant5-en_US.qhc"});
        QVERIFY(generator.waitForFinished(60000));
        if (generator.exitCode() != 0)
            QSKIP(qPrintable("the help generator failed: " + generator.readAllStandardError()));
        THelpSystem *help = THelpSystem::instance();
        THelpSystem::setViewerProgram(bin + "/assistant");
        help->setHelpLanguage("Theorant", "en_US");
        // The collection of this test, not one of the program's resources.
        help->setCollectionFile(dir.filePath("theorant5-en_US.qhc"));
        help->showHelp("index.html", ns);
        QTRY_COMPARE_WITH_TIMEOUT(help->viewer()->state(), QProcess::Running, 30000);
        QTest::qWait(500);
        QCOMPARE(help->viewer()->state(), QProcess::Running); // it took the command and runs on
        help->stopViewer();
        QCOMPARE(help->viewer()->state(), QProcess::NotRunning);
    }
};

VELNOR_TEST_CLASS(ShellHelpTest);
#include "tst_shellhelp.moc"
