// The cloud sign-in of the shell against a loopback tunnel service: the login's failure boxes by
// code, the saved cloud host that a failure keeps, the version checks after a login and the
// connection-check box of the main window's sign-in with its trace, and the sign-in by the token of
// a launch URL.
#include "shellfixture.h"

#include "tests/httpibase/cloudfixture.h"
#include "app/programhooks.h"
#include "app/mainpages.h"
#include "app/programstartup.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "core/programsettings.h"
#include "records/user.h"
#include "database/dbconstants.h"
#include "database/resourcefiles.h"
#include "support/testmain.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using velnor::test::ShellFixture;
using velnor::test::TunnelService;

namespace shellcloud_test {
// Pages whose reset (between the sign-in and the connection check) loses the main connection.
class ConnectionDroppingPages : public TMainPagesBase
{
public:
    using TMainPagesBase::TMainPagesBase;
    // Passing false to QSqlDatabase::database keeps the lookup from reopening the connection, so
    // the close holds until the shell's own connection check runs and finds it closed.
    void resetPages() override { QSqlDatabase::database(mainConnectionName, false).close(); }
};

// Starts from the fixture's default ini and switches it to the cloud, with the given host and
// school SCH; SSL is off because every host used here is a plain http loopback address.
QVariantMap cloudIni(const QString &host)
{
    QVariantMap ini = ShellFixture::defaultIni();
    ini["database/databaseCloud"] = true;
    ini["database/cloudHost"] = host;
    ini["database/cloudSchool"] = "SCH";
    ini["database/cloudV2UseSSL"] = false;
    return ini;
}

// Overwrites the loaded settings in memory with this service's address, school SCH and app number
// 2, the number each TVelnorMain(2) and APP_NUM = 2 row in these tests uses; each test calls it
// right after load() so these are the values in effect.
void useService(TunnelService &service)
{
    TProgramSettings *settings = TProgramSettings::instance();
    settings->setAppNum(2);
    settings->cloudHost = service.url();
    settings->cloudSchool = "SCH";
    settings->cloudV2UseSSL = false;
}
} // namespace shellcloud_test
using namespace shellcloud_test;

class ShellCloudTest : public QObject
{
    Q_OBJECT

private slots:
    // Resources come from the folder named by VELNOR_SHARE_DIR and must be found before any
    // fixture builds the shell.
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        velnor::test::installCloudTestUi();
    }

    // Each row pairs the error type of the service's reply with the box's expected title and text;
    // with message "EMPTY", type 9 gives the program's own text "School code SCH is disabled.",
    // while any other message, as in the second row, is shown itself.
    void failedLoginShowsItsBox_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString unavailable = "Cloud service not available";
        QTest::newRow("school disabled") << 9 << "EMPTY" << unavailable << "School code SCH is disabled.";
        QTest::newRow("school, own text") << 9 << "Closed for the holidays" << unavailable << "Closed for the holidays";
        QTest::newRow("program disabled") << 11 << "EMPTY" << unavailable
                                          << "Program Theorant is disabled for school code SCH.";
        // Types 8 and 12 both end in the same Login box, whatever message the reply carries.
        QTest::newRow("wrong password") << 8 << "bad" << "Login" << "Your school code, user name or password are incorrect!";
        QTest::newRow("wrong user") << 12 << "bad" << "Login" << "Your school code, user name or password are incorrect!";
        QTest::newRow("students off") << 25 << "x" << unavailable
                                      << "Student logins disabled at school SCH for program Theorant.";
        QTest::newRow("account disabled") << 28 << "x" << unavailable << "Your account is disabled.";
        QTest::newRow("account was disabled") << 29 << "x" << unavailable << "Your account has been disabled.";
        // The reply's message is escaped before display: "<b>" shows as "&lt;b&gt;", not as bold
        // text.
        QTest::newRow("markup stays text") << 1 << "<html><b>hi</b></html>" << unavailable
                                           << "&lt;html&gt;&lt;b&gt;hi&lt;/b&gt;&lt;/html&gt;";
        // Type 7 takes no special text and falls to the general connection message.
        QTest::newRow("other") << 7 << "odd" << unavailable
                               << "Theorant couldn't connect to your Cloud service, please try again later.";
    }
    void failedLoginShowsItsBox()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, text);
        TunnelService service;
        QVERIFY(service.listen());
        ShellFixture fixture(cloudIni(service.url()));
        TProgramSettings::instance()->load();
        useService(service);
        // Only one reply is queued, so the login's first request gets the error.
        service.enqueueXml(TunnelService::errorXml(type, message));
        TProgramStartup startup;
        QSqlDatabase handle;
        // The login must return false; the box may appear after the call returns, so the count is
        // polled below.
        QVERIFY(!startup.connectCloud(handle, nullptr, "cloudlogin", "SCH", "anna", "pw", QSqlDatabase()));
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(fixture.boxes().first().title, title);
        QVERIFY2(fixture.boxes().first().text.contains(text), qPrintable(fixture.boxes().first().text));
        // After the refused start request nothing further is sent to the service.
        QCOMPARE(service.kinds(), QStringList{"start"});
        // A failed login keeps the saved cloud host.
        QCOMPARE(TProgramSettings::instance()->cloudHost, service.url());
        // The ini on disk, not only the setting in memory, still holds a host after the failure.
        QVERIFY(!fixture.iniValue("database/cloudHost").toString().isEmpty());
        // The handle is dropped before removeDatabase because Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("cloudlogin");
    }

    void loginTakesTheSession()
    {
        TunnelService service;
        QVERIFY(service.listen());
        QString error;
        // After enableExecuteMode the test reads and edits the service's tables through
        // service.database(), as the G_VERSION query below does.
        QVERIFY2(service.enableExecuteMode(&error), qPrintable(error));
        service.school = "SCH";
        ShellFixture fixture(cloudIni(service.url()));
        TProgramSettings::instance()->load();
        useService(service);
        QSqlQuery versions(service.database());
        QVERIFY(versions.exec("SELECT CONTENT_VERSION_NUM FROM G_VERSION") && versions.next());
        // The local content version is set to the service's CONTENT_VERSION_NUM, so both sides
        // report the same number.
        TProgramSettings::instance()->localContentVersion = versions.value(0).toInt();
        // The school's program shows browser content: it is fetched after the login.
        velnor::test::HttpServer web;
        QVERIFY(web.listen());
        // One JSON reply with two topics is queued; with browserTopics cleared just before the
        // login, the expected size of 2 can only come from this fetch.
        web.enqueue(velnor::test::HttpResponse::ok("{\"library\": true, \"topics\": [3, 4]}", "application/json"));
        TProgramStartup::setBrowserContentAddress(web.url("/support/browser_content.json"));
        TProgramSettings::instance()->browserTopics.clear();
        TProgramStartup startup;
        QSqlDatabase handle;
        QVERIFY(startup.connectCloud(handle, nullptr, "cloudlogin", "SCH", "anna", "pw", QSqlDatabase()));
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        // The user number and session id are the ones the service hands back for this login.
        QCOMPARE(TProgramSettings::instance()->cloudUserNum, 1000001);
        QCOMPARE(TProgramSettings::instance()->cloudSessionId, QString("S1"));
        QVERIFY(TProgramSettings::instance()->contactInstructorOnError);
        // The browser content is fetched exactly once per login.
        QCOMPARE(web.requestCount(), 1);
        QCOMPARE(TProgramSettings::instance()->browserTopics.size(), 2);
        // Close, drop the handle, then remove the connection, so the next test can reuse the name
        // "cloudlogin".
        handle.close();
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("cloudlogin");
    }

    // One row sets the service's VERSION_NUM to a value the program treats as an older service,
    // the other to one it treats as newer, each with its own text.
    void cloudVersionIsChecked_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("older service") << 113 << "You have a later version of Theorant than your cloud service supports.";
        QTest::newRow("newer service") << 115 << "Your cloud service requires a later version of Theorant.";
    }
    void cloudVersionIsChecked()
    {
        QFETCH(int, version);
        QFETCH(QString, text);
        TunnelService service;
        QVERIFY(service.listen());
        QVERIFY(service.enableExecuteMode());
        // A school code with a space and a plus checks the link's encoding: the space becomes %20
        // and the plus %2B, giving "S%20C%2B1".
        service.school = "S C+1";
        QSqlQuery update(service.database());
        // Every G_VERSION row gets the row's version, so whatever row the login reads carries it.
        QVERIFY(update.exec(QString("UPDATE G_VERSION SET VERSION_NUM = %1").arg(version)));
        ShellFixture fixture(cloudIni(service.url()));
        TProgramSettings::instance()->load();
        useService(service);
        TProgramStartup startup;
        QSqlDatabase handle;
        // The service answers the login, yet the connection fails because of the version alone.
        QVERIFY(!startup.connectCloud(handle, nullptr, "cloudlogin", "SCH", "anna", "pw", QSqlDatabase()));
        QTRY_COMPARE(fixture.boxes().size(), 1);
        const velnor::test::SeenBox box = fixture.boxes().first();
        QCOMPARE(box.title, QString("Cloud Service Error"));
        QVERIFY2(box.text.contains(text), qPrintable(box.text));
        // The school code of the reply is encoded into the link, never taken as markup.
        QVERIFY2(box.text.contains("?schoolcode=S%20C%2B1"), qPrintable(box.text));
        // The version mismatch is reported in an ordinary box, never a fatal one.
        QCOMPARE(fixture.fatalBoxes(), 0);
        handle.close();
        handle = QSqlDatabase();
        QSqlDatabase::removeDatabase("cloudlogin");
    }

    void withoutDriverTheLoginFails()
    {
        // A default fixture with no cloud ini; the connection check gets an invalid QSqlDatabase
        // and must fail.
        ShellFixture fixture;
        TProgramSettings::instance()->setAppNum(2);
        TProgramStartup startup;
        QSqlDatabase none;
        QVERIFY(!startup.checkCloudConnection(none, nullptr, QSqlDatabase()));
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QVERIFY(fixture.boxes().first().text.contains("couldn't connect to your Cloud service"));
        // The driver message may be in the box's details or in its text; either satisfies the
        // test.
        QVERIFY(fixture.boxes().first().details.contains("No database driver for cloud connection.")
                || fixture.boxes().first().text.contains("No database driver for cloud connection."));
    }

    void lostConnectionAsksToRetry()
    {
        // The sign-in dialog signs in on the cloud but the main connection is gone afterwards: the
        // box with the trace offers Retry; Close ends the program.
        ShellFixture fixture(cloudIni("http://127.0.0.1:9/httpibase/"));
        // The registry entries below replace the program's pages and sign-in dialog for this test
        // only.
        installProgramHooks();
        TShellRegistry::instance().cloudSignIn = true;
        TShellRegistry::instance().mainPages = [](TAppSession *session, QWidget *parent) -> TMainPagesBase * {
            return new ConnectionDroppingPages(session, parent);
        };
        // The stubbed dialog reports a successful sign-in as user 1000001 without contacting any
        // service.
        TShellRegistry::instance().signInDialog = [](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *,
                                                     bool) {
            TSignInOutcome outcome;
            outcome.code = 1;
            outcome.userNumber = 1000001;
            return outcome;
        };
        // Every box is answered with Close, which is what ends the program here, counted by
        // fixture.quits().
        fixture.answerBoxesWith({QMessageBox::Close});
        {
            // The window lives in its own block so it is destroyed before the registry entries it
            // used are reset.
            TVelnorMain window(2);
            // The retry path may take a while, hence the 60 s limit before giving up.
            QTRY_VERIFY_WITH_TIMEOUT(fixture.quits() > 0, 60000);
            QVERIFY(!window.isLoggedIn());
        }
        // The registry entries are restored so later tests see the defaults.
        TShellRegistry::instance().signInDialog = nullptr;
        TShellRegistry::instance().mainPages = nullptr;
        TShellRegistry::instance().cloudSignIn = false;
        const QList<velnor::test::SeenBox> boxes = fixture.boxes();
        QVERIFY(!boxes.isEmpty());
        const velnor::test::SeenBox box = boxes.last();
        QCOMPARE(box.title, QString("Cloud connection"));
        QVERIFY(box.text.startsWith("We're having problems connecting to your Cloud service, during the step 'preload'."));
        // The trace starts at the first attempt and lists each database check by step name.
        QVERIFY(box.details.startsWith("Try #1\n"));
        for (const char *step : {" b4clear database info count", " b4setdb database info count", " b4chord1 database info count"})
            QVERIFY2(box.details.contains(step), qPrintable(box.details));
        QVERIFY(box.details.contains("velnor5 valid"));
        // Closes what the shell opened so the next test starts with no program connections.
        velnor::test::dropProgramConnections();
    }

    void launchTokenSignsIn_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("token accepted") << true;
        QTest::newRow("token refused") << false;
    }
    void launchTokenSignsIn()
    {
        // A web page starts the program with a token: the main window signs in on the configured
        // cloud service with it, without the sign-in dialog and without the forced password change.
        QFETCH(bool, accepted);
        TunnelService service;
        QVERIFY(service.listen());
        QString error;
        QVERIFY2(service.enableExecuteMode(&error), qPrintable(error));
        service.school = "SCH";
        QSqlQuery user(service.database());
        // The user must change the password and has both agreements pending, so the test can show
        // the token sign-in skips the first (passwordChanges stays 0) yet shows and records the
        // second.
        QVERIFY2(user.exec("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, "
                           "SHOW_FIRST_LOGIN_SCREEN, MUST_CHANGE_PASSWORD, SHOW_LICENSE, SHOW_PRIVACY_POLICY) "
                           "VALUES (1000001, 'ada', 'Ada', 'Lovelace', 0, 0, 1, 1, 1)"),
                 qPrintable(user.lastError().text()));
        // For the refused case the first start request gets a type 8 error, the same code as a
        // wrong password, so a Login box follows.
        if (!accepted)
            service.enqueueXml(TunnelService::errorXml(8, "bad token"));
        ShellFixture fixture(cloudIni(service.url()));
        // The school's browser content, fetched after the sign-in.
        velnor::test::HttpServer web;
        QVERIFY(web.listen());
        web.enqueue(velnor::test::HttpResponse::ok("{\"library\": true, \"topics\": [3]}", "application/json"));
        TProgramStartup::setBrowserContentAddress(web.url("/support/browser_content.json"));
        installProgramHooks();
        TShellRegistry &registry = TShellRegistry::instance();
        int dialogs = 0, passwordChanges = 0;
        QList<int> agreements;
        // Returning true accepts each agreement; the kinds are recorded in the order they are
        // shown.
        registry.showAgreement = [&agreements](int kind, QWidget *) {
            agreements.append(kind);
            return true;
        };
        // Both stubs only count calls; the checks after the window closes expect zero.
        registry.signInDialog = [&dialogs](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *, bool) {
            ++dialogs;
            return TSignInOutcome{};
        };
        registry.mustChangePassword = [&passwordChanges](const QSqlDatabase &, TUser &, int, int, QWidget *) {
            ++passwordChanges;
            return true;
        };
        {
            TVelnorMain window(2);
            // The address names another service: only the token is taken from it.
            QVERIFY(window.startup().handleLaunchUrl(QUrl("theorant://launch?token=tk%2B1&host=http://127.0.0.1:1/")));
            if (accepted) {
                // Waiting on any of three outcomes ends the wait early on a quit or a box instead
                // of running out the full 120 s.
                QTRY_VERIFY_WITH_TIMEOUT(window.isLoggedIn() || fixture.quits() > 0 || !fixture.boxes().isEmpty(), 120000);
                QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
                QVERIFY(window.isLoggedIn());
                QCOMPARE(window.session().currentUser()->userNum, 1000001);
                QVERIFY2(window.statusLabel()->text().contains("(Cloud"), qPrintable(window.statusLabel()->text()));
                // Both agreements were shown and their acceptance recorded with its time.
                QCOMPARE(agreements, (QList<int>{0, 1}));
                QSqlQuery row(service.database());
                QVERIFY(row.exec("SELECT SHOW_LICENSE, SHOW_PRIVACY_POLICY, LICENSE_TIMESTAMP FROM G_USER "
                                 "WHERE USER_NUM = 1000001") && row.next());
                // Both pending flags are cleared and a license time is written.
                QCOMPARE(row.value(0).toInt(), 0);
                QCOMPARE(row.value(1).toInt(), 0);
                QVERIFY(!row.value(2).isNull());
                QVERIFY(row.exec("SELECT COUNT(*) FROM G_USER_AGREEMENT WHERE USER_NUM = 1000001") && row.next());
                // One agreement row per accepted agreement, two in all.
                QCOMPARE(row.value(0).toInt(), 2);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!fixture.boxes().isEmpty(), 120000);
                QCOMPARE(fixture.boxes().first().title, QString("Login"));
                QVERIFY(fixture.boxes().first().text.contains("Your school code, user name or password are incorrect!"));
                QVERIFY(!window.isLoggedIn());
            }
            // Neither the launch address nor a refused token changes the cloud service in use.
            QCOMPARE(TProgramSettings::cloudHostFromUrl(TProgramSettings::instance()->cloudHost),
                     TProgramSettings::cloudHostFromUrl(service.url()));
        }
        // Reset only after the window's block ends, since the stubs capture locals of this
        // function by reference.
        registry.signInDialog = nullptr;
        registry.mustChangePassword = nullptr;
        registry.showAgreement = nullptr;
        QCOMPARE(dialogs, 0);
        QCOMPARE(passwordChanges, 0);
        const QList<velnor::test::TunnelRequest> requests = service.requests();
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.first().kind, QString("start"));
        QCOMPARE(requests.first().attribute("loginToken"), QString("tk+1"));
        // The token stands in for credentials: the start request carries no password attribute.
        QVERIFY(!requests.first().root().hasAttribute("password"));
        // The ini on disk keeps the configured service too, not only the settings in memory.
        QCOMPARE(TProgramSettings::cloudHostFromUrl(fixture.iniValue("database/cloudHost").toString()),
                 TProgramSettings::cloudHostFromUrl(service.url()));
        velnor::test::dropProgramConnections();
    }
};

VELNOR_TEST_CLASS(ShellCloudTest);
#include "tst_shellcloud.moc"
