// The administration in the started program: no id is registered twice, the start-up loads the
// menus and help addresses, and the main window opens the settings pages it is asked for (by a
// page of its stack too) in host forms.
#include "shellfixture.h"

#include "adminframework/adminformgeneric.h"
#include "adminframework/adminmanager.h"
#include "admin/courses/courseentriespage.h"
#include "admin/courses/coursespage.h"
#include "admin/settings/scoringsystemsettings.h"
#include "admin/settings/usersystemsettings.h"
#include "app/programhooks.h"
#include "app/velnormain.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "uiwidgets/ttexteditor.h"
#include "database/resourcefiles.h"
#include "support/testmain.h"

#include <QStatusBar>
#include <QTest>

using velnor::test::ShellFixture;

// The slots check the administration registries without a window, then start TVelnorMain with
// argument 2 and check the host forms that the tool bar, the window and the stack's signal open.
class AdminShellTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots: the resource folder comes from VELNOR_SHARE_DIR and is set
    // before the search paths are initialised, and only then are the program hooks installed.
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
    }

    void everyIdOnce()
    {
        // A failure message names only the first duplicate id; QList::value(0) gives 0 when the
        // list is empty.
        QVERIFY2(TAdminManager::duplicateFormIds().isEmpty(), qPrintable(QString::number(TAdminManager::duplicateFormIds().value(0))));
        QVERIFY(TAdminManager::duplicateHosts().isEmpty());
        QVERIFY2(TAdminPageFactory::duplicateIds().isEmpty(), qPrintable(QString::number(TAdminPageFactory::duplicateIds().value(0))));
        // The scoring and user ids each need a host registered for the pair with 1, the same pair
        // settingsPagesOpenFromTheMainWindow later hands to adminFormShow.
        QVERIFY(TAdminHostRegistrar::find(ADMIN_SCORING, 1));
        QVERIFY(TAdminHostRegistrar::find(ADMIN_USER, 1));
        // The authors' notation editor is the page the main window gets for its id.
        const TAdminPageFactory *notation = TAdminPageFactory::find(ADMIN_NOTATION_EDITOR);
        QVERIFY(notation);
        QCOMPARE(notation->key, QStringLiteral("notation"));
        QCOMPARE(notation->translatedCaption(), QStringLiteral("Notation"));
        // The course pages and their entries editor.
        for (int id : {ADMIN_COURSE_FULL, ADMIN_COURSE_COURSE, ADMIN_COURSE_TEST}) {
            QVERIFY(TAdminPageFactory::find(id));
            QVERIFY(TAdminHostRegistrar::find(id, 1));
        }
        QCOMPARE(TAdminPageFactory::find(ADMIN_COURSE_TEST)->key, QStringLiteral("tests"));
    }

    void coursePagesOpenFromTheToolBar()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        // Waits up to two minutes for either sign-in or a quit that the fixture recorded; the next
        // check then tells a quit apart from a login instead of waiting out the timeout.
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 120000));
        QVERIFY(window.isLoggedIn());
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        QVERIFY(pages->pageAction(ADMIN_COURSE_TEST));
        QVERIFY(pages->showPage(ADMIN_COURSE_TEST));
        auto *tests = qobject_cast<TAdminCoursesPage *>(pages->page(ADMIN_COURSE_TEST));
        QVERIFY(tests);
        // The click slots are called directly; a course number above zero shows that the insert
        // made a new course current.
        tests->on_btnInsertCourse_clicked();
        QVERIFY(tests->currentCourseNumber() > 0);
        tests->courseDesc->setPlainText(QStringLiteral("A test"));
        tests->on_btnEditEntries_clicked();
        // Editing the entries opens exactly one host form, and its page is a TCourseEntriesPage.
        QCOMPARE(int(window.adminForms().size()), 1);
        auto *entries = qobject_cast<TAdminFormGeneric *>(window.adminForms().back());
        QVERIFY(entries && qobject_cast<TCourseEntriesPage *>(entries->page()));
        // close() returns true and the form leaves adminForms at once, with no message box shown
        // on the way.
        QVERIFY(entries->close());
        QVERIFY(window.adminForms().empty());
        QVERIFY(fixture.boxes().isEmpty());
        window.close();
    }

    void settingsPagesOpenFromTheMainWindow()
    {
        ShellFixture fixture;
        TVelnorMain window(2);
        QVERIFY(QTest::qWaitFor([&] { return window.isLoggedIn() || fixture.quits() > 0; }, 120000));
        QVERIFY(window.isLoggedIn());
        QVERIFY(fixture.boxes().isEmpty());
        // The start-up step read the edition's menu and the help addresses.
        QVERIFY(TAdminManager::instance()->findMenuItem(11));
        QCOMPARE(TAdminManager::instance()->helpUrl(14, 0), QStringLiteral("/admin/scoring.html"));

        // The form's session is the window's own object, compared by address, and the stack's
        // pages are disabled while the form is open.
        window.adminFormShow(ADMIN_SCORING, 1, 0);
        QCOMPARE(int(window.adminForms().size()), 1);
        auto *scoring = qobject_cast<TAdminFormGeneric *>(window.adminForms().back());
        QVERIFY(scoring && qobject_cast<TScoringSystemSettings *>(scoring->page()));
        QCOMPARE(scoring->session(), &window.session());
        QVERIFY(!window.mainPages()->pagesEnabled());

        // A page of the stack asks through the stack's signal.
        emit window.mainPages()->showAdmin(ADMIN_USER, 1, 0);
        // The second form is stacked on top: the list grows to two and the scoring form is hidden
        // behind it.
        QCOMPARE(int(window.adminForms().size()), 2);
        auto *users = qobject_cast<TAdminFormGeneric *>(window.adminForms().back());
        QVERIFY(users && qobject_cast<TUserSystemSettings *>(users->page()));
        QVERIFY(!scoring->isVisible());

        // Closing runs in reverse order: each close shows the form below again, and the stack's
        // pages are enabled again only once the last form is closed.
        QVERIFY(users->close());
        QCOMPARE(int(window.adminForms().size()), 1);
        QVERIFY(scoring->isVisible());
        QVERIFY(scoring->close());
        QVERIFY(window.adminForms().empty());
        QVERIFY(window.mainPages()->pagesEnabled());
        QVERIFY(fixture.boxes().isEmpty());
        window.close();
    }
};
VELNOR_TEST_CLASS(AdminShellTest);

#include "tst_adminshell.moc"
