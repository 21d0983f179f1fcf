// The sign-in dialog on the local database and on the cloud (a loopback tunnel service), the
// enrolment of a new user, the administration and drill-information passwords, the licence viewer,
// the dialogs under the program's skin and the hooks the shell finds installed. With
// $VELNOR_SCREENSHOT_DIR set (a run under Xvfb) the login dialog is also written there as a picture.
#include "usersworld.h"

#include "tests/httpibase/cloudfixture.h"
#include "admin/settings/settingsnetworkproxy.h"
#include "admin/users/adminpassword.h"
#include "admin/users/changedetails.h"
#include "admin/users/edituser.h"
#include "admin/users/licenseviewer.h"
#include "admin/users/loginform.h"
#include "admin/users/loginnewform.h"
#include "admin/users/mustchangepassword.h"
#include "admin/users/namedefaulteditor.h"
#include "app/programstartup.h"
#include "app/shellregistry.h"
#include "database/dbconstants.h"
#include "support/dbfaults.h"
#include "support/dbtestutil.h"
#include "support/httpserver.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "topicsframework/drillinfopassword.h"
#include "ui/stylesheetloader.h"
#include "uiwidgets/ttexteditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

using velnor::test::DatabaseFaults;
using velnor::test::MessageBoxAnswerer;
using velnor::test::MessageBoxScript;
using velnor::test::TunnelService;
using velnor::test::UsersWorld;
using velnor::test::child;

namespace signin_test {
// Removes the remembered local-road choice from the user ini, so the dialog has no stored road to
// start from; init runs it before every test, and localRoadSignsIn runs it again to see the
// default the dialog falls back to.
void forgetRoad()
{
    TProgramSettings::openUserIni()->remove(TfrmLogin::localRoadKey());
}

// Types into the login dialog and presses Login.
void signIn(TfrmLogin &dialog, const QString &name, const QString &password)
{
    // Only fills the two fields and clicks Start, so the dialog's start handler runs at once.
    // Tests that expect a warning keep a MessageBoxScript in scope around the call, so the box
    // texts can be read back afterwards.
    child<QLineEdit>(dialog, "nameEdit")->setText(name);
    child<QLineEdit>(dialog, "passwordEdit")->setText(password);
    child<QPushButton>(dialog, "btnStart")->click();
}
} // namespace signin_test
using namespace signin_test;

// QtTest calls init before each private slot, so no test inherits the road the previous one
// stored. Each test builds its own UsersWorld for its database and settings.
class SignInTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { forgetRoad(); }

    void localRoadSignsIn()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        const int number = world.addUser(QStringLiteral("GRACE"), QStringLiteral("Hopper42"));
        TProgramSettings::instance()->databaseCloud = true;
        // Because databaseCloud was set just above, the dialog opens with useCloud checked. The
        // click below is what moves it to the local road and hides the school code field.
        TfrmLogin dialog(true, world.db.main(), world.db.main(), nullptr);
        QVERIFY(child<QCheckBox>(dialog, "useCloud")->isChecked());
        // The local road is the user's choice in the dialog.
        child<QCheckBox>(dialog, "useCloud")->click();
        QVERIFY(child<QLineEdit>(dialog, "schoolCodeEdit")->isHidden());
        QCOMPARE(child<QLabel>(dialog, "windowCaption")->text(), QStringLiteral("Login"));
        {
            MessageBoxScript boxes;
            // Empty entries are never attempts.
            signIn(dialog, QStringLiteral("  "), QStringLiteral("x"));
            // Both entries are checked after trimming: a name of two spaces and a password of one
            // space each raise their own warning. Neither one counts toward dialog.attempts.
            signIn(dialog, QStringLiteral("grace"), QStringLiteral(" "));
            QCOMPARE(boxes.texts(), (QStringList{"You must enter a name!", "You must enter a password!"}));
            QCOMPARE(dialog.attempts, 0);
            signIn(dialog, QStringLiteral("grace"), QStringLiteral("wrong"));
            QCOMPARE(boxes.texts().last(), QStringLiteral("Your name or password are incorrect!"));
            QCOMPARE(dialog.attempts, 1);
        }
        // The name is trimmed and upper-cased and the password is only trimmed: "  grace " becomes
        // "GRACE" and " Hopper42 " becomes "Hopper42". That is why userName and password below
        // compare against exactly those values.
        signIn(dialog, QStringLiteral("  grace "), QStringLiteral(" Hopper42 "));
        QCOMPARE(dialog.resultCode, 1);
        QCOMPARE(dialog.userNum, number);
        QCOMPARE(dialog.userName, QStringLiteral("GRACE"));
        QCOMPARE(dialog.password, QStringLiteral("Hopper42"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // A local sign-in turns the cloud setting off and records the local road as true in the
        // user ini. The next dialog reads that key and starts unchecked.
        QVERIFY(!TProgramSettings::instance()->databaseCloud);
        QVERIFY(TProgramSettings::openUserIni()->value(TfrmLogin::localRoadKey()).toBool());
        // The next dialog starts on the local road.
        TfrmLogin next(true, world.db.main(), world.db.main(), nullptr);
        QVERIFY(!child<QCheckBox>(next, "useCloud")->isChecked());
        // Before any sign-in, the dialog starts on the road this run is on.
        forgetRoad();
        // With the key removed, the start comes from databaseCloud, which the success above left
        // false, so the box is still unchecked.
        TfrmLogin first(true, world.db.main(), world.db.main(), nullptr);
        QVERIFY(!child<QCheckBox>(first, "useCloud")->isChecked());
    }

    // An older database may hold names that differ only in letter case. The dialog upper-cases what
    // is typed; a student whose name and password equal an administrator's but for case is not signed
    // in as the administrator (nor as anyone): the warning says why. Each one's own password still
    // signs in as that one.
    void namesDifferingOnlyInCase()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // Dropping the unique login index lets two G_USER rows share a login that differs only in
        // case. The third argument of addUser gives them different access values, 0 and 3.
        VERIFY_RUN(world.db.main(), "DROP INDEX IX_G_USER_LOGIN_UNIQUE");
        const int student = world.addUser(QStringLiteral("grace"), QStringLiteral("Shared1"), 0);
        const int administrator = world.addUser(QStringLiteral("GRACE"), QStringLiteral("Shared1"), 3);
        QVERIFY(student > 0 && administrator > 0);
        TfrmLogin dialog(true, world.db.main(), world.db.main(), nullptr);
        child<QCheckBox>(dialog, "useCloud")->click();
        {
            MessageBoxScript boxes;
            signIn(dialog, QStringLiteral("grace"), QStringLiteral("Shared1"));
            // A match on more than one row is refused with the "more than one user" warning. It
            // still counts as one attempt and leaves resultCode and userNum at 0.
            QVERIFY2(boxes.texts().value(0).contains(QStringLiteral("more than one user")), qPrintable(boxes.texts().value(0)));
        }
        QCOMPARE(dialog.resultCode, 0);
        QCOMPARE(dialog.userNum, 0);
        QCOMPARE(dialog.attempts, 1);
        // The student alone now has the stored password 'OWN'. Typing "own" matches it and signs
        // in as the student, so only one row matches and the ambiguity no longer applies.
        VERIFY_RUN(world.db.main(), QString("UPDATE G_USER SET PASS_WORD = 'OWN' WHERE USER_NUM = %1").arg(student));
        signIn(dialog, QStringLiteral("grace"), QStringLiteral("own"));
        QCOMPARE(dialog.resultCode, 1);
        QCOMPARE(dialog.userNum, student);
    }

    // With 3 allowed attempts, running out raises the "Too many login attempts." box, counted in
    // world.fatalBoxes. With 1 allowed, the dialog closes with no such box. In both rows it ends
    // hidden with resultCode 0.
    void attemptsRunOut_data()
    {
        QTest::addColumn<int>("maxAttempts");
        QTest::addColumn<int>("fatal");
        QTest::newRow("three attempts end the program") << 3 << 1;
        QTest::newRow("a re-login closes silently") << 1 << 0;
    }
    void attemptsRunOut()
    {
        QFETCH(int, maxAttempts);
        QFETCH(int, fatal);
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        world.addUser(QStringLiteral("GRACE"), QStringLiteral("Hopper42"));
        TfrmLogin dialog(true, world.db.main(), world.db.main(), nullptr);
        // maxAttempts is a plain field and must be set before the first attempt, since attempts
        // are counted against it on each failure.
        dialog.maxAttempts = maxAttempts;
        child<QCheckBox>(dialog, "useCloud")->click();
        MessageBoxScript boxes;
        for (int i = 0; i < maxAttempts; ++i) {
            // Before every wrong attempt the dialog must still be unfinished. This shows it ends
            // only on the last failure, not earlier.
            QCOMPARE(dialog.result(), 0);
            signIn(dialog, QStringLiteral("GRACE"), QStringLiteral("nope"));
        }
        QCOMPARE(dialog.attempts, maxAttempts);
        QCOMPARE(dialog.resultCode, 0);
        QCOMPARE(*world.fatalBoxes, fatal);
        QCOMPARE(boxes.texts().last().startsWith(QStringLiteral("Too many login attempts.")), fatal == 1);
        QVERIFY(!dialog.isVisible());
    }

    void registerOnlyOffTheCloud()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // With auto-enrolment on, the add button stays hidden while the cloud box is checked. It
        // appears once the local road is chosen, and clicking it ends the dialog with resultCode
        // 2, apart from 1 for a sign-in.
        TProgramSettings::instance()->userAutoEnrol = true;
        TfrmLogin dialog(true, world.db.main(), world.db.main(), nullptr);
        auto *add = child<QPushButton>(dialog, "btnUserAdd");
        QVERIFY(add->isHidden());
        child<QCheckBox>(dialog, "useCloud")->click();
        QVERIFY(!add->isHidden());
        add->click();
        QCOMPARE(dialog.resultCode, 2);
    }

    void forgottenPasswordLink()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        QList<QUrl> opened;
        // The opener hook is static and the lambda holds a local list by reference. It is reset to
        // nullptr before the list is compared, so no later dialog can reach it.
        TfrmLogin::setLinkOpener([&opened](const QUrl &url) { opened << url; });
        TfrmLogin dialog(true, world.db.main(), world.db.main(), nullptr);
        auto *label = child<QLabel>(dialog, "labelForgottenPassword");
        const QString link = QStringLiteral("https://www.velnorsoftware.com/cloudsupport/");
        QVERIFY(label->text().contains(link));
        // With an empty school code the opened URL carries no query. The padded " sch 1 " is
        // trimmed and upper-cased to "SCH 1" and sent as the school_code item.
        child<QLineEdit>(dialog, "schoolCodeEdit")->setText(QString());
        emit label->linkActivated(link);
        child<QLineEdit>(dialog, "schoolCodeEdit")->setText(QStringLiteral(" sch 1 "));
        emit label->linkActivated(link);
        TfrmLogin::setLinkOpener(nullptr);
        QCOMPARE(opened.size(), 2);
        QVERIFY(!opened[0].hasQuery());
        QCOMPARE(QUrlQuery(opened[1]).queryItemValue(QStringLiteral("school_code")), QStringLiteral("SCH 1"));
    }

    void lockedCloudSettings()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        TProgramSettings::instance()->proxy.enabled = true;
        // Built with the fifth argument false and the proxy enabled, the school code field is
        // disabled and the proxy box shows checked. The proxy group is still hidden.
        TfrmLogin dialog(true, world.db.main(), world.db.main(), nullptr, false);
        QVERIFY(!child<QLineEdit>(dialog, "schoolCodeEdit")->isEnabled());
        QVERIFY(child<QCheckBox>(dialog, "useProxy")->isChecked());
        QVERIFY(child<QWidget>(dialog, "proxyGroup")->isHidden());
    }

    // The cloud road against the loopback tunnel: settings are written only after a success, and a
    // refused sign-in brings the local database back under the main name.
    void cloudRoad()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // The cloud test UI and a loopback TunnelService in execute mode stand in for the remote
        // side. cloudHost points at the service, without SSL.
        velnor::test::installCloudTestUi();
        TunnelService service;
        QVERIFY(service.listen());
        QString error;
        QVERIFY2(service.enableExecuteMode(&error), qPrintable(error));
        TProgramSettings *settings = TProgramSettings::instance();
        settings->cloudHost = service.url();
        settings->cloudV2UseSSL = false;
        settings->cloudSchool = QStringLiteral("OLD");
        settings->cloudUserCanChangeSettings = true;
        settings->databaseCloud = true;
        {
            QSqlQuery versions(service.database());
            // localContentVersion is copied from the service database's G_VERSION row, so the
            // local and cloud content versions agree during the sign-in.
            QVERIFY(versions.exec("SELECT CONTENT_VERSION_NUM FROM G_VERSION") && versions.next());
            settings->localContentVersion = versions.value(0).toInt();
        }
        settings->browserLibrary = true;  // no browser content to fetch
        // "OLD" is written both to the settings object and to the user ini. This lets the failed
        // attempt be checked for leaving each of them unchanged.
        TProgramSettings::openUserIni()->setValue(QStringLiteral("database/cloudSchool"), QStringLiteral("OLD"));
        TProgramStartup startup;
        // Sign-ins are routed through TProgramStartup::connectCloud, with the main handle, parent,
        // connection name, school, user, password and local database passed straight on. The hook
        // is cleared once the dialog is gone.
        TfrmLogin::setCloudConnector([&startup](QSqlDatabase &handle, QWidget *parent, const QString &name,
                                                const QString &school, const QString &user, const QString &password,
                                                const QSqlDatabase &local) {
            return startup.connectCloud(handle, parent, name, school, user, password, local);
        });
        const QString mainFile = world.db.main().databaseName();
        {
            // The local database is looked up by localConnectionName without being opened (the
            // false argument). The main connection is passed as the first database.
            TfrmLogin dialog(true, world.db.main(), QSqlDatabase::database(localConnectionName, false), nullptr);
            child<QLineEdit>(dialog, "schoolCodeEdit")->setText(QStringLiteral("sch"));
            // One error reply is queued for the first attempt to consume. The second attempt finds
            // none queued and signs in as service.userNum.
            service.enqueueXml(TunnelService::errorXml(8, QStringLiteral("bad")));
            {
                MessageBoxScript boxes;
                signIn(dialog, QStringLiteral("anna"), QStringLiteral("pw"));
                QCOMPARE(boxes.count(), 1);
                QVERIFY(boxes.texts().first().startsWith("Your school code, user name or password are incorrect!"));
            }
            QCOMPARE(dialog.attempts, 1);
            QCOMPARE(dialog.resultCode, 0);
            // Nothing of the failed attempt was kept; the local database is the main one again.
            QCOMPARE(settings->cloudSchool, QStringLiteral("OLD"));
            QCOMPARE(TProgramSettings::openUserIni()->value(QStringLiteral("database/cloudSchool")).toString(),
                     QStringLiteral("OLD"));
            const QSqlDatabase main = QSqlDatabase::database(mainConnectionName, false);
            QVERIFY(main.isOpen());
            QCOMPARE(main.databaseName(), mainFile);
            // After the refusal, the main connection name again points at the same open file, and
            // no connection named "velnor5test" is left registered.
            QVERIFY(!QSqlDatabase::contains(QStringLiteral("velnor5test")));

            signIn(dialog, QStringLiteral("anna"), QStringLiteral("pw"));
            QCOMPARE(dialog.resultCode, 1);
            QCOMPARE(dialog.userNum, service.userNum);
            // After the success, the main connection name holds a cloud connection. The ini school
            // is "SCH" (from "sch", upper-cased), and the local-road key reads false.
            QVERIFY(TDatabase::isCloudConnection(QSqlDatabase::database(mainConnectionName, false)));
            QCOMPARE(TProgramSettings::openUserIni()->value(QStringLiteral("database/cloudSchool")).toString(),
                     QStringLiteral("SCH"));
            QVERIFY(!TProgramSettings::openUserIni()->value(TfrmLogin::localRoadKey()).toBool());
            // The dialog's copy of the cloud handle is dropped before it is destroyed. This keeps
            // a live handle from lingering when the connection is closed and removed below;
            // QSqlDatabase::removeDatabase warns while handles are still in use.
            dialog.mainConnection = QSqlDatabase();
        }
        TfrmLogin::setCloudConnector(nullptr);
        // Put the local database back under the main name for the fixture's end.
        QSqlDatabase::database(mainConnectionName, false).close();
        QSqlDatabase::removeDatabase(mainConnectionName);
        // The Firebird connection is rebuilt from the saved file name. A password is passed only
        // when TDatabase::serverHost() is non-empty.
        QSqlDatabase back = TDatabase::addFirebirdConnection(mainConnectionName, TDatabase::serverHost(), mainFile,
                                                             firebirdUser, TDatabase::serverHost().isEmpty()
                                                                               ? QString()
                                                                               : firebirdPassword());
        QVERIFY(back.open());
    }

    void screenshot()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // The school and proxy values fill the cloud and proxy fields, so the picture and the
        // clipping check cover a dialog with its longest content shown.
        TProgramSettings::instance()->cloudSchool = QStringLiteral("SCH");
        TProgramSettings::instance()->proxy.enabled = true;
        TProgramSettings::instance()->proxy.host = QStringLiteral("proxy.school.example");
        TProgramSettings::instance()->proxy.port = 8080;
        TfrmLogin dialog(true, world.db.main(), world.db.main(), nullptr);
        child<QLineEdit>(dialog, "nameEdit")->setText(QStringLiteral("GRACE"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        velnor::test::saveShot(&dialog, QStringLiteral("login.png"));
        // cutOff is given the label, check box and push button types. Any names it returns are
        // joined into the failure message, and the test passes only when the list is empty.
        const QStringList cut = velnor::test::cutOff<QLabel, QCheckBox, QPushButton>(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    // Enrolment: a student with class 1 and both editions, in one transaction.
    void enrolment()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        TfrmLoginNew dialog(world.db.main(), nullptr);
        TEditUser *editor = dialog.editor();
        QVERIFY(child<QLineEdit>(*editor, "leLoginName")->text().isEmpty());
        TUserClassEditor *classes = editor->classTable();
        // For a new user the class table starts with the row for class 1 checked in column 0,
        // before anything is typed.
        QCOMPARE(classes->state(classes->rowOfValue(1, 0), 0), int(Qt::Checked));
        child<QLineEdit>(*editor, "leLoginName")->setText(QStringLiteral("NEWBIE"));
        child<QLineEdit>(*editor, "lePassword")->setText(QStringLiteral("ABCDEFGH1"));
        child<QLineEdit>(*editor, "lePassword2")->setText(QStringLiteral("ABCDEFGH1"));
        {
            MessageBoxScript boxes;
            child<QPushButton>(dialog, "btnStart")->click();
            // The voice type is checked before anything is written. With no voice button chosen,
            // Start raises only this warning and leaves resultCode at 0.
            QCOMPARE(boxes.texts(), QStringList{"You must specify your voice type!"});
            QCOMPARE(dialog.resultCode, 0);
        }
        child<QWidget>(*editor, "rbAlto")->setProperty("checked", true);

        // A refused class link leaves no half user behind.
        DatabaseFaults faults(world.db.main());
        // Writes to G_USER_CLASS are made to fail, so the user row is written but its class link
        // is refused. The unchanged G_USER count afterwards shows the whole enrolment was undone
        // together.
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_USER_CLASS"), true));
        const int before = world.scalar("select count(*) from G_USER").toInt();
        {
            MessageBoxScript boxes;
            child<QPushButton>(dialog, "btnStart")->click();
            QCOMPARE(boxes.count(), 1);
            // The failure raises a single box, counted in world.fatalBoxes, and userNum stays 0.
            QVERIFY(boxes.texts().first().contains("We couldn't enrol you due to database problem."));
        }
        QCOMPARE(*world.fatalBoxes, 1);
        QCOMPARE(dialog.resultCode, 0);
        QCOMPARE(dialog.userNum, 0);
        QCOMPARE(world.scalar("select count(*) from G_USER").toInt(), before);
        VERIFY_FAULT(faults, failWrites(QStringLiteral("G_USER_CLASS"), false));

        // A fresh dialog is used once the fault is switched off, so nothing from the failed one
        // carries over. Choosing rbAlto is stored as voiceType 2, and the user gets access 0,
        // class 1 and editions 1 and 2.
        TfrmLoginNew again(world.db.main(), nullptr);
        TEditUser *second = again.editor();
        child<QLineEdit>(*second, "leLoginName")->setText(QStringLiteral("NEWBIE"));
        child<QLineEdit>(*second, "lePassword")->setText(QStringLiteral("ABCDEFGH1"));
        child<QLineEdit>(*second, "lePassword2")->setText(QStringLiteral("ABCDEFGH1"));
        child<QWidget>(*second, "rbAlto")->setProperty("checked", true);
        child<QPushButton>(again, "btnStart")->click();
        QCOMPARE(again.resultCode, 1);
        TUser stored;
        QVERIFY(world.load(stored, again.userNum));
        QCOMPARE(stored.loginName, QStringLiteral("NEWBIE"));
        QCOMPARE(stored.userAccess, 0);
        QCOMPARE(stored.voiceType, 2);
        QCOMPARE(stored.classes, QList<int>{1});
        QCOMPARE(stored.editions, (QList<int>{1, 2}));
        QVERIFY(world.passwordIs(again.userNum, QStringLiteral("ABCDEFGH1")));
    }

    void adminPasswords()
    {
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        // The drill-info password match trims surrounding spaces but is case-sensitive: "
        // Fiddle7Sticks " matches and "FIDDLE7STICKS" does not. An empty entry never matches, and
        // the password is set back to empty afterwards.
        QVERIFY(drillinfopassword::setPassword(QStringLiteral("Fiddle7Sticks")));
        QVERIFY(TfrmAdminPassword::passwordMatches(true, QStringLiteral("  Fiddle7Sticks ")));
        QVERIFY(!TfrmAdminPassword::passwordMatches(true, QStringLiteral("FIDDLE7STICKS")));
        QVERIFY(!TfrmAdminPassword::passwordMatches(true, QString()));
        QVERIFY(drillinfopassword::setPassword(QString()));

        TProgramSettings *settings = TProgramSettings::instance();
        // With an empty administration password any entry matches. Once it is set, " Organ Loft "
        // matches after trimming, but the prefix "Organ" does not.
        settings->setAdminPassword(QString());
        QVERIFY(TfrmAdminPassword::passwordMatches(false, QStringLiteral("anything")));
        settings->setAdminPassword(QStringLiteral("Organ Loft"));
        QVERIFY(TfrmAdminPassword::passwordMatches(false, QStringLiteral(" Organ Loft ")));
        QVERIFY(!TfrmAdminPassword::passwordMatches(false, QStringLiteral("Organ")));

        // Through the dialog: a wrong password keeps it open with what was typed.
        TfrmAdminPassword dialog(false, nullptr);
        child<QLineEdit>(dialog, "password")->setText(QStringLiteral("nope"));
        {
            MessageBoxScript boxes;
            // Emitting accepted runs the dialog's accept handler directly, without going through a
            // click on OK.
            emit child<QDialogButtonBox>(dialog, "buttonBox")->accepted();
            QCOMPARE(boxes.texts(), QStringList{"The password was incorrect."});
        }
        QCOMPARE(dialog.result(), 0);
        // The wrong entry stays in the field, so the user can correct it instead of retyping it.
        QCOMPARE(child<QLineEdit>(dialog, "password")->text(), QStringLiteral("nope"));
        child<QLineEdit>(dialog, "password")->setText(QStringLiteral("Organ Loft"));
        emit child<QDialogButtonBox>(dialog, "buttonBox")->accepted();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        settings->setAdminPassword(QString());
    }

    void trackerReportsTheEndOnce()
    {
        QScrollBar bar(Qt::Vertical);
        TTrackSlider tracker;
        QSignalSpy end(&tracker, &TTrackSlider::sliderAtEnd);
        // The tracker is attached to the bar before any range is set. Its end check therefore also
        // sees the empty 0..0 range.
        tracker.setSlider(&bar);
        bar.setRange(0, 0);
        QCOMPARE(end.count(), 0);  // no text yet: value equals the maximum, but it is 0
        bar.setRange(0, 100);
        bar.setValue(60);
        QCOMPARE(end.count(), 0);
        bar.setValue(100);
        bar.setValue(10);
        bar.setValue(100);
        // Reaching 100, leaving it for 10 and returning to 100 gives a single sliderAtEnd, not
        // two.
        QCOMPARE(end.count(), 1);
    }

    void licenceViewer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("textPart");
        // Kind 0 is the licence and kind 1 the privacy policy. The German licence shows German
        // placeholder text, while privacy under a German interface shows English text, and the
        // heading stays English in every row.
        QTest::newRow("licence") << 0 << "en_US" << "License agreement" << "Placeholder text";
        QTest::newRow("german licence") << 0 << "de_DE" << "License agreement" << "Platzhaltertext";
        QTest::newRow("privacy, german interface") << 1 << "de_DE" << "Privacy policy" << "binding privacy policy";
    }
    void licenceViewer()
    {
        QFETCH(int, kind);
        QFETCH(QString, language);
        QFETCH(QString, heading);
        QFETCH(QString, textPart);
        UsersWorld world;
        TProgramSettings::instance()->langCurrent = language;
        // A page offered over plain HTTP is not taken: the resource copy is shown.
        velnor::test::HttpServer web;
        QVERIFY(web.listen());
        // The page offered here is on plain HTTP at a live local server. requestCount staying 0
        // shows it was never fetched, and the text comes from the program's resources.
        TLicenseViewer viewer(kind, nullptr, QUrl(web.url("/support/licence_en_US.html")));
        QSignalSpy ready(&viewer, &TLicenseViewer::documentReady);
        viewer.show();
        // documentReady may already have fired during show, so the spy count is checked before
        // waiting.
        QVERIFY(ready.count() > 0 || ready.wait());
        QCOMPARE(child<QLabel>(viewer, "heading")->text(), heading);
        QVERIFY2(viewer.textView()->toPlainText().contains(textPart), qPrintable(viewer.textView()->toPlainText()));
        QCOMPARE(web.requestCount(), 0);
        // Acceptance opens once the end of the text has been seen.
        auto *acceptance = child<QCheckBox>(viewer, "acceptance");
        QScrollBar *bar = viewer.textView()->verticalScrollBar();
        // When the text fits without scrolling the maximum is 0, and acceptance must enable on its
        // own. Otherwise it stays disabled until the bar reaches its maximum.
        if (bar->maximum() > 0) {
            QVERIFY(!acceptance->isEnabled());
            bar->setValue(bar->maximum());
        }
        QTRY_VERIFY(acceptance->isEnabled());
        auto *close = child<QPushButton>(viewer, "btnClose");
        QCOMPARE(close->text(), QStringLiteral("Close"));
        {
            // Closing without accepting asks; No keeps the viewer.
            MessageBoxScript boxes({QMessageBox::No});
            close->click();
            QCOMPARE(boxes.count(), 1);
        }
        QVERIFY(viewer.isVisible());
        acceptance->click();
        QCOMPARE(close->text(), QStringLiteral("I accept"));
        close->click();
        QCOMPARE(viewer.result(), int(QDialog::Accepted));
        QCOMPARE(*world.fatalBoxes, 0);
    }

    // A server that never answers: the copy supplied with the program is shown after the time-out,
    // or at once when the user presses Escape.
    void stalledDownloadFallsBack_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("time-out") << false;
        QTest::newRow("escape") << true;
    }
    void stalledDownloadFallsBack()
    {
        QFETCH(bool, escape);
        UsersWorld world;
        TProgramSettings::instance()->langCurrent = QStringLiteral("en_US");
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        // Accepted sockets are kept so the connection stays open and is never answered. The
        // download then only stalls, rather than failing fast.
        connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
        // The time-out is 100 ms for the time-out row, and 600000 ms for the Escape row so that
        // only Escape can end the wait. It is set back to 0 right after construction, so the
        // viewer takes the value when it is built.
        TLicenseViewer::setDownloadTimeout(escape ? 600000 : 100);
        TLicenseViewer viewer(0, nullptr, QUrl(QStringLiteral("https://127.0.0.1:%1/support/licence_en_US.html")
                                                   .arg(silent.serverPort())));
        TLicenseViewer::setDownloadTimeout(0);
        QSignalSpy ready(&viewer, &TLicenseViewer::documentReady);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTRY_VERIFY(!held.isEmpty());
        // Once the viewer has connected, no document is shown yet; the fallback comes only from
        // the time-out or from Escape.
        QVERIFY(!viewer.documentShown());
        if (escape)
            QTest::keyClick(&viewer, Qt::Key_Escape);
        QVERIFY(ready.count() > 0 || ready.wait(30000));
        QVERIFY(viewer.textView()->toPlainText().contains(QStringLiteral("Placeholder text")));
        // Falling back to the supplied copy does not close the viewer, even after Escape.
        QVERIFY(viewer.isVisible());
    }

    void refusingTheLicenceEndsTheProgram()
    {
        UsersWorld world;
        // Port 1 on plain HTTP gives no page, so the supplied licence is shown.
        TLicenseViewer viewer(0, nullptr, QUrl(QStringLiteral("http://127.0.0.1:1/none.html")));
        QSignalSpy ready(&viewer, &TLicenseViewer::documentReady);
        viewer.show();
        QVERIFY(ready.count() > 0 || ready.wait());
        QScrollBar *bar = viewer.textView()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY(child<QCheckBox>(viewer, "acceptance")->isEnabled());
        // The first box, asked on closing without acceptance, is answered Yes. The second, "You
        // have not accepted the agreement.", is answered Ok and counted as fatal, and the viewer
        // ends Rejected.
        MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
        child<QPushButton>(viewer, "btnClose")->click();
        QCOMPARE(boxes.count(), 2);
        QVERIFY(boxes.texts().last().contains("You have not accepted the agreement."));
        QCOMPARE(*world.fatalBoxes, 1);
        QCOMPARE(viewer.result(), int(QDialog::Rejected));
    }

    // Under the program's skin every sign-in dialog shows its caption in the heading font and its
    // main button in the dark ink of the skin (the style sheet selects on the property "style").
    void dialogsWearTheSkin_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("darkButton");
        QTest::newRow("licence viewer") << 0 << "heading" << "btnClose";
        QTest::newRow("sign-in") << 1 << "windowCaption" << "btnStart";
        QTest::newRow("new user") << 2 << "windowCaption" << "btnStart";
        QTest::newRow("change details") << 3 << "windowCaption" << "";
        QTest::newRow("administration password") << 4 << "windowCaption" << "";
        QTest::newRow("password change") << 5 << "lblInstructions" << "";
    }
    void dialogsWearTheSkin()
    {
        QFETCH(int, kind);
        QFETCH(QString, heading);
        QFETCH(QString, darkButton);
        UsersWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        TStylesheetLoader loader(2, QStringLiteral(":/styles/common_main.css"));
        QVERIFY2(loader.lastError().isEmpty(), qPrintable(loader.lastError()));
        TUser user;
        // Only the change-details and password-change dialogs need a stored user. For the other
        // kinds number is 0 and user stays default.
        const int number = kind == 3 || kind == 5 ? world.addUser(QStringLiteral("SKIN"), QStringLiteral("SKINPASS1")) : 0;
        if (number > 0)
            QVERIFY(world.load(user, number));
        std::unique_ptr<QWidget> dialog;
        switch (kind) {
        case 0:
            dialog = std::make_unique<TLicenseViewer>(0, nullptr, QUrl(QStringLiteral("http://127.0.0.1:1/none.html")));
            break;
        case 1:
            dialog = std::make_unique<TfrmLogin>(true, world.db.main(), world.db.main(), nullptr);
            break;
        case 2:
            dialog = std::make_unique<TfrmLoginNew>(world.db.main(), nullptr);
            break;
        case 3:
            dialog = std::make_unique<TfrmChangeDetails>(number, nullptr, world.db.main());
            break;
        case 4:
            dialog = std::make_unique<TfrmAdminPassword>(false, nullptr);
            break;
        default:
            dialog = std::make_unique<TfrmMustChangePassword>(world.db.main(), user, efChangePassword, false, nullptr);
            break;
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The heading and button names come from the data rows as QString and are converted to
        // Latin-1 for the child lookup.
        auto *caption = child<QLabel>(*dialog, heading.toLatin1().constData());
        const QFontInfo plain(QApplication::font());
        QString wrong;
        // The caption must be bold and at least 3 px larger than the application font. For a 13 px
        // plain font, a 15 px caption fails and a 16 px one passes.
        if (caption->fontInfo().pixelSize() < plain.pixelSize() + 3 || !caption->fontInfo().bold())
            wrong += QStringLiteral("caption %1 px against %2 px; ").arg(caption->fontInfo().pixelSize()).arg(plain.pixelSize());
        if (!darkButton.isEmpty()) {
            // The face is the colour most of the button shows; the skin's inks are blue, plain faces grey.
            const QImage face = child<QPushButton>(*dialog, darkButton.toLatin1().constData())->grab().toImage();
            // Every pixel of the grabbed button is counted by colour, to find the colour the face
            // shows most.
            QHash<QRgb, int> counts;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x)
                    ++counts[face.pixel(x, y)];
            // most starts at 0, and counts.value(0) is 0 unless pure black occurs. So the first
            // colour seen takes over, and a later one replaces it only with a strictly larger
            // count.
            QRgb most = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(most))
                    most = it.key();
            // Blue must exceed red by more than 25. A face of rgb(40,80,160) passes, since 160 >
            // 65, while a grey rgb(200,200,200) fails.
            if (qBlue(most) <= qRed(most) + 25)
                wrong += QStringLiteral("button face %1").arg(QColor(most).name());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        dialog->hide();
        // The application style sheet is cleared so later tests run without the skin.
        qApp->setStyleSheet(QString());
    }

    void hooksAreInstalled()
    {
        // All six shell hooks checked here must be set in the registry.
        const TShellRegistry &shell = TShellRegistry::instance();
        QVERIFY(shell.cloudSignIn);
        QVERIFY(shell.signInDialog);
        QVERIFY(shell.newUserDialog);
        QVERIFY(shell.mustChangePassword);
        QVERIFY(shell.showAgreement);
        QVERIFY(shell.changeDetails);
    }
};
VELNOR_TEST_CLASS(SignInTest);

#include "tst_signin.moc"
