// The help viewer driven by its remote-control commands: page addresses, when help is not
// available, a viewer started once and fed commands, a new viewer after a language change, and the
// system's own viewer on a collection built at test time; the main window's menus that reach help
// and the window's other actions.
#include "app/helpsystem.h"
#include "app/programhooks.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "shellfixture.h"
#include "core/programsettings.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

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

// The main window's menu bar: the actions bound by name to the window's slots, each reached from its
// menu as a user reaches it.
class MainMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
    }

    void menusHoldTheActions()
    {
        velnor::test::ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 60000));
        QStringList menus;
        for (QAction *menu : window.menuBar()->actions())
            menus << menu->text();
        // Nobody signs in here: the administration menus of the edition stand before Help.
        QCOMPARE(menus, (QStringList{"&User", "General", "Topics", "Reference Data", "Library", "&Help"}));
        auto names = [](QMenu *menu) {
            QStringList list;
            for (QAction *a : menu->actions())
                list << (a->isSeparator() ? QString("-") : a->objectName());
            return list;
        };
        QCOMPARE(names(window.userMenu()), (QStringList{"actionChangeUserDetails", "actionTestSetupWizard", "-",
                                                        "actionLogout"}));
        QCOMPARE(names(window.helpMenu()), (QStringList{"actionHelpContents", "actionDocumentation", "actionFAQ",
                                                        "actionHelpTechnicalSupport", "-", "actionAbout"}));
        QCOMPARE(window.findChild<QAction *>("actionAbout")->text(), QString("&About Theorant"));
        // Without a window manager the window still covers the screen's free area.
        QCOMPARE(window.frameGeometry().size(), QGuiApplication::primaryScreen()->availableGeometry().size());
    }

    void actionsReachTheirSlots_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("effect");
        QTest::newRow("about") << "actionAbout" << "window About Theorant";
        QTest::newRow("documentation") << "actionDocumentation"
                                       << "url https://www.velnorsoftware.com/support/theorant4/fixes/";
        QTest::newRow("faq") << "actionFAQ" << "url https://www.velnorsoftware.com/support/theorant4/faq/";
        QTest::newRow("help contents") << "actionHelpContents" << "help theorant/index.html";
        QTest::newRow("technical support") << "actionHelpTechnicalSupport" << "help general/tech_support.html";
        QTest::newRow("own details, nobody signed in")
            << "actionChangeUserDetails"
            << "box This function is only available when you have logged in with your name and password!";
        QTest::newRow("own details, no details form")
            << "actionChangeUserDetails:2" << "box Changing your own details is not available in this program.";
        QTest::newRow("setup wizard") << "actionTestSetupWizard" << "window Theorant Setup";
        QTest::newRow("logout") << "actionLogout" << "signed in again";
    }
    void actionsReachTheirSlots()
    {
        QFETCH(QString, action);
        QFETCH(QString, effect);
        velnor::test::ShellFixture fixture;
        QTemporaryDir viewerDir;
        THelpSystem::setViewerProgram(writeFakeViewer(viewerDir.path()));
        QStringList seen;
        TVelnorMain::setUrlOpener([&](const QUrl &url) { seen << "url " + url.toString(); });
        {
            TVelnorMain window(2);
            QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 60000));
            QVERIFY(window.isLoggedIn());
            const int loads = fixture.steps().count("Loading Admin Manager");
            // "name:level": the action under that security level of the edition.
            if (action.contains(':')) {
                TProgramSettings::instance()->setRowSecurityLevel(action.section(':', 1).toInt());
                action = action.section(':', 0, 0);
            }
            QAction *item = window.findChild<QAction *>(action);
            QVERIFY(item);
            QVERIFY(item->isEnabled());
            // Any other window opened by the action is closed, as a user would close it.
            QTimer closer;
            closer.setInterval(10);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                QWidget *w = QApplication::activeModalWidget();
                if (!w || qobject_cast<QMessageBox *>(w) || w->property("closed").toBool())
                    return;
                w->setProperty("closed", true);
                seen << "window " + w->windowTitle();
                QTimer::singleShot(0, w, [w] {
                    if (auto *dialog = qobject_cast<QDialog *>(w))
                        dialog->reject();
                });
            });
            closer.start();
            item->trigger();
            for (const auto &box : fixture.boxes())
                seen << "box " + box.text;
            if (fixture.steps().count("Loading Admin Manager") == loads + 1 && window.isLoggedIn())
                seen << "signed in again";
            if (effect.startsWith("help ")) {
                QTRY_COMPARE(logLines(viewerDir.path()).size(), 2);
                seen << "help " + logLines(viewerDir.path()).at(1).section("/doc/", 1);
            }
            QCOMPARE(seen, QStringList{effect});
            THelpSystem::instance()->stopViewer();
        }
        TVelnorMain::setUrlOpener(nullptr);
        THelpSystem::destroyInstance();
        THelpSystem::setViewerProgram(QString());
    }
};

VELNOR_TEST_CLASS(MainMenuTest);
#include "tst_shellhelp.moc"
