// The started program under full security, signed in through its own sign-in dialog: for each access
// level (student, teacher, administrator, system administrator) the page tool bar, the settings menu,
// the start page and the rules the pages apply to that level; the same again after signing out and in
// as another user, and after the signed-in user's own access level changed on the People page. Behind
// the sign-in dialog the bar offers no administration page, and closing the dialog asks before it
// ends the program.
#include "shellfixture.h"

#include "admin/classes/classespage.h"
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminpage.h"
#include "admin/settings/usersystemsettings.h"
#include "admin/users/loginform.h"
#include "admin/users/userspage.h"
#include "app/programhooks.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "database/userpassword.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "records/appsession.h"
#include "support/testmain.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using velnor::test::ShellFixture;

namespace {

const QString kPassword = QStringLiteral("Str0ng&Long!pass");
const int kStartTimeout = 120000;

struct Account
{
    const char *login;
    int access;
    int number;
};
const Account kAccounts[] = {{"STUDENT", 0, 1000001},
                             {"TEACHER", 1, 1000002},
                             {"ADMINISTRATOR", 2, 1000003},
                             {"SYSADMIN", 3, 1000004}};

// The edition under full security with one user of each level, all with the same password.
QStringList accountRows()
{
    const QString hash = TUserPassword::Local().encode(kPassword);
    QStringList sql{QStringLiteral("UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2")};
    for (const Account &a : kAccounts) {
        sql << QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, "
                              "SHOW_FIRST_LOGIN_SCREEN, CLASS_NUM, PASS_WORD) VALUES (%1, '%2', 'ADA', '%2', %3, 0, 1, '%4')")
                   .arg(a.number)
                   .arg(QLatin1String(a.login))
                   .arg(a.access)
                   .arg(hash);
        sql << QStringLiteral("INSERT INTO G_USER_APP (USER_NUM, APP_NUM) VALUES (%1, 2)").arg(a.number);
        sql << QStringLiteral("INSERT INTO G_USER_CLASS (USER_NUM, CLASS_NUM) VALUES (%1, 1)").arg(a.number);
    }
    return sql;
}

// The administration pages of the tool bar, in their order.
const QList<int> kStaffPages{ADMIN_USER_CLASS,  ADMIN_SCHOOL_MESSAGES, ADMIN_SYLLABUS,   ADMIN_COURSE_TEST,
                             ADMIN_COURSE_COURSE, ADMIN_REPORT,       ADMIN_CONTENT_FILE, ADMIN_NOTATION_EDITOR};

QList<int> expectedToolBar(int access)
{
    QList<int> ids{TMainPagesBase::HomePage, TMainPagesBase::PractisePage, 0};
    if (access > 0)
        ids << kStaffPages << 0;
    ids << TMainPagesBase::SettingsPage << TMainPages::HelpButton;
    return ids;
}

// The texts of the settings menu's visible entries (a local database).
QStringList visibleSettings(TMainPages &pages)
{
    QStringList texts;
    for (QAction *action : pages.settingsMenu()->actions())
        if (!action->isSeparator() && action->isVisible())
            texts << action->text();
    return texts;
}

QStringList expectedSettings(int access)
{
    if (access >= 2)
        return {"Security", "Users and Passwords", "Scoring", "Sound", "Microphone", "Language", "Check for update",
                "Change your details", "About"};
    return {"Microphone", "Change your details", "About"};
}

// Signs in through the program's own sign-in dialog, as a user types: each dialog that shows takes the
// next login name of the queue; with an empty queue dialogs are left to the test.
class SignInDriver
{
public:
    SignInDriver()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QStringList queue;
    int dialogsSeen = 0;
    QPointer<TfrmLogin> current;
    // What the tool bar offered while the dialog was up, each time one showed.
    QList<QList<int>> barsBehindDialog;
    QList<bool> barEnabledBehindDialog;
    std::function<QList<int>()> bar;
    std::function<bool()> barEnabled;
    // Called for a dialog that no queued name answers; it runs inside the dialog's event loop.
    std::function<void(TfrmLogin *)> onDialog;

private:
    void poll()
    {
        auto *dialog = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == current)
            return;
        current = dialog;
        ++dialogsSeen;
        if (bar)
            barsBehindDialog << bar();
        if (barEnabled)
            barEnabledBehindDialog << barEnabled();
        if (queue.isEmpty()) {
            if (onDialog)
                onDialog(dialog);
            return;
        }
        const QString login = queue.takeFirst();
        dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(login.toLower());
        dialog->findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(kPassword);
        QTimer::singleShot(0, dialog->findChild<QPushButton *>(QStringLiteral("btnStart")), &QPushButton::click);
    }
    QTimer m_timer;
};

} // namespace

class AccessLevelsTest : public QObject
{
    Q_OBJECT

    // The sign-in dialog of the administration (set aside by the shell fixture) signs in.
    static void useProgramSignIn()
    {
        TShellRegistry::instance().signInDialog = &TfrmLogin::run;
    }

    static TMainPages *pagesOf(TVelnorMain &window) { return qobject_cast<TMainPages *>(window.mainPages()); }

    // Everything the signed-in user of `access` is offered, with the level in the failure message.
    static void checkLevel(TVelnorMain &window, const Account &account, const QString &when)
    {
        TMainPages *pages = pagesOf(window);
        QVERIFY(pages);
        const QString where = QStringLiteral("%1 %2").arg(QLatin1String(account.login), when);
        QCOMPARE(window.session().currentUser()->userNum, account.number);
        QVERIFY2(pages->toolBarIds() == expectedToolBar(account.access), qPrintable(where));
        QVERIFY2(pages->normalToolBar()->isEnabled(), qPrintable(where));
        for (int id : pages->toolBarIds())
            if (id > 0)
                QVERIFY2(pages->pageAction(id)->isEnabled(), qPrintable(where + QStringLiteral(" page %1").arg(id)));
        QVERIFY2(visibleSettings(*pages) == expectedSettings(account.access),
                 qPrintable(where + QStringLiteral(": ") + visibleSettings(*pages).join(',')));
        const int start = account.access == 0 ? TMainPagesBase::HomePage : TMainPagesBase::PractisePage;
        QVERIFY2(pages->currentPageId() == start, qPrintable(where + QStringLiteral(" start page %1").arg(pages->currentPageId())));
    }

    // The People page's rules for the level: clearing results needs an administrator.
    static void checkPeoplePage(TVelnorMain &window, const Account &account)
    {
        TMainPages *pages = pagesOf(window);
        pages->pageAction(ADMIN_USER_CLASS)->trigger();
        QCOMPARE(pages->currentPageId(), int(ADMIN_USER_CLASS));
        auto *people = qobject_cast<TAdminClassesPage *>(pages->page(ADMIN_USER_CLASS));
        QVERIFY(people);
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        QCOMPARE(people->resultsMenu->isEnabled(), account.access >= 2);
        QCOMPARE(users->clearResultsMenu->isEnabled(), account.access >= 2);
    }

    // "Users and Passwords" opens its settings page; only a system administrator sets password rules.
    static void checkUserSettings(TVelnorMain &window, const Account &account)
    {
        TMainPages *pages = pagesOf(window);
        pages->settingsMenu()->usersAction->trigger();
        QCOMPARE(int(window.adminForms().size()), 1);
        auto *host = qobject_cast<TAdminFormGeneric *>(window.adminForms().back());
        QVERIFY(host && qobject_cast<TUserSystemSettings *>(host->page()));
        auto *strength = host->page()->findChild<QGroupBox *>(QStringLiteral("grpPasswordStrength"));
        QVERIFY(strength);
        QCOMPARE(strength->isEnabled(), account.access == 3);
        QVERIFY(!pages->normalToolBar()->isEnabled());
        QVERIFY(host->close());
        QTRY_VERIFY(window.adminForms().empty());
        QVERIFY(pages->normalToolBar()->isEnabled());
    }

    static void signOut(TVelnorMain &window)
    {
        QAction *logout = window.findChild<QAction *>(QStringLiteral("actionLogout"));
        QVERIFY(logout);
        logout->trigger();
    }

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
        for (int id : kStaffPages)
            QVERIFY2(TAdminPageFactory::find(id), qPrintable(QString::number(id)));
    }

    void eachLevelAtSignInAndAfterSignOut_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("student, then teacher") << 0 << 1;
        QTest::newRow("teacher, then administrator") << 1 << 2;
        QTest::newRow("administrator, then system administrator") << 2 << 3;
        QTest::newRow("system administrator, then student") << 3 << 0;
    }
    void eachLevelAtSignInAndAfterSignOut()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(accountRows(), &error), qPrintable(error));
        useProgramSignIn();
        SignInDriver driver;
        driver.queue = QStringList{QLatin1String(kAccounts[first].login), QLatin1String(kAccounts[second].login)};
        TVelnorMain window(2);
        driver.bar = [&window] { return pagesOf(window) ? pagesOf(window)->toolBarIds() : QList<int>(); };
        driver.barEnabled = [&window] { return pagesOf(window) && pagesOf(window)->normalToolBar()->isEnabled(); };
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, kStartTimeout));
        QVERIFY(window.isLoggedIn());
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        checkLevel(window, kAccounts[first], QStringLiteral("at the first sign-in"));
        if (kAccounts[first].access > 0)
            checkPeoplePage(window, kAccounts[first]);
        if (kAccounts[first].access >= 2)
            checkUserSettings(window, kAccounts[first]);
        if (kAccounts[first].access == 1) {
            // Every page of the bar opens for a teacher.
            for (int id : kStaffPages) {
                pagesOf(window)->pageAction(id)->trigger();
                QVERIFY2(pagesOf(window)->currentPageId() == id, qPrintable(QString::number(id)));
            }
        }

        signOut(window);
        QTRY_VERIFY_WITH_TIMEOUT(window.isLoggedIn() && window.session().currentUser()->userNum == kAccounts[second].number,
                                 kStartTimeout);
        QCOMPARE(driver.dialogsSeen, 2);
        // Behind each sign-in dialog nobody is signed in: no administration page, nothing to click.
        for (int i = 0; i < driver.barsBehindDialog.size(); ++i) {
            const QString which = QStringLiteral("sign-in dialog %1").arg(i + 1);
            QVERIFY2(!driver.barsBehindDialog.at(i).contains(ADMIN_USER_CLASS), qPrintable(which));
            QVERIFY2(!driver.barEnabledBehindDialog.at(i), qPrintable(which));
        }
        checkLevel(window, kAccounts[second], QStringLiteral("after signing out and in"));
        if (kAccounts[second].access > 0)
            checkPeoplePage(window, kAccounts[second]);
        if (kAccounts[second].access >= 2)
            checkUserSettings(window, kAccounts[second]);
        window.close();
    }

    // A system administrator (only they may change their own level, and not the last one) who lowers it
    // on the People page is offered at once what the new level allows: as a teacher no settings for
    // administrators and no clearing of results; as a student no administration page, and the People
    // page gives way to the student's home page.
    void ownAccessChangedOnThePeoplePage_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("lowered");
        QTest::newRow("system administrator to teacher") << 3 << 1;
        QTest::newRow("system administrator to student") << 3 << 0;
    }
    void ownAccessChangedOnThePeoplePage()
    {
        QFETCH(int, account);
        QFETCH(int, lowered);
        ShellFixture fixture;
        QString error;
        QStringList rows = accountRows();
        // A second system administrator, so that the first may step down.
        rows << QStringLiteral("INSERT INTO G_USER (USER_NUM, LOGIN_NAME, USER_ACCESS, CLASS_NUM) VALUES (1000009, 'OTHER', 3, 1)")
             << QStringLiteral("INSERT INTO G_USER_APP (USER_NUM, APP_NUM) VALUES (1000009, 2)");
        QVERIFY2(fixture.installDatabase(rows, &error), qPrintable(error));
        useProgramSignIn();
        SignInDriver driver;
        driver.queue = QStringList{QLatin1String(kAccounts[account].login)};
        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, kStartTimeout));
        QVERIFY(window.isLoggedIn());
        TMainPages *pages = pagesOf(window);
        pages->pageAction(ADMIN_USER_CLASS)->trigger();
        auto *people = qobject_cast<TAdminClassesPage *>(pages->page(ADMIN_USER_CLASS));
        auto *users = qobject_cast<TAdminUsersPage *>(people->usersPage());
        QVERIFY(users);
        users->userList->setCurrentCell(users->userList->rowOfValue(kAccounts[account].number, 0), 0);
        QCOMPARE(users->currentUserNum(), kAccounts[account].number);
        auto *access = users->findChild<TComboBox *>(QStringLiteral("comboAccess"));
        QVERIFY(access && access->isEnabled());
        access->selectValue(lowered);
        QVERIFY(pages->canLeaveCurrentPage());  // the page saves the user
        QCOMPARE(window.session().currentUser()->userAccess, lowered);
        const Account now{kAccounts[account].login, lowered, kAccounts[account].number};
        QVERIFY2(visibleSettings(*pages) == expectedSettings(lowered), qPrintable(visibleSettings(*pages).join(',')));
        QTRY_COMPARE(pages->toolBarIds(), expectedToolBar(lowered));
        if (lowered == 0)
            QTRY_COMPARE(pages->currentPageId(), int(TMainPagesBase::HomePage));
        else
            checkPeoplePage(window, now);
        window.close();
    }

    // Closing the sign-in dialog asks first; No keeps it open, Yes ends the program. The dialog runs
    // its own event loop, so the steps run from timers inside it.
    void closingTheSignInDialogAsks()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(accountRows(), &error), qPrintable(error));
        useProgramSignIn();
        SignInDriver driver;
        bool stayedOpen = false;
        QTimer steps;
        steps.setInterval(20);
        driver.onDialog = [&](TfrmLogin *dialog) {
            fixture.answerBoxesWith({QMessageBox::No});
            QTimer::singleShot(0, dialog, &QWidget::close);
            QObject::connect(&steps, &QTimer::timeout, dialog, [&, dialog] {
                // Once the first question is answered and gone.
                if (fixture.boxes().size() != 1 || stayedOpen || QApplication::activeModalWidget() != dialog)
                    return;
                stayedOpen = dialog->isVisible();
                fixture.answerBoxesWith({QMessageBox::Yes});
                QTimer::singleShot(0, dialog, &QWidget::close);
            });
            steps.start();
        };
        TVelnorMain window(2);
        QTRY_VERIFY_WITH_TIMEOUT(driver.dialogsSeen == 1 && !window.isVisible(), kStartTimeout);
        QCOMPARE(fixture.boxes().size(), 2);
        QVERIFY(stayedOpen);
        for (const velnor::test::SeenBox &asked : fixture.boxes()) {
            QCOMPARE(asked.title, QStringLiteral("Login"));
            QCOMPARE(asked.text, QStringLiteral("Theorant cannot be used without signing in: closing this window "
                                                "closes Theorant.\n\nDo you want to close Theorant?"));
        }
        QVERIFY(!window.isLoggedIn());
        QCOMPARE(driver.dialogsSeen, 1);
    }
};
VELNOR_TEST_CLASS(AccessLevelsTest);

#include "tst_accesslevels.moc"
