// The main page stack with stand-in pages registered under the tool bar's ids: which buttons the
// program and the signed-in user get, creating each page once (also when a request arrives while one
// is being created), refusing to leave a page, the warnings for ids that give no page, the boxing of
// pages that do not expand, and a fresh start after a sign-in.
#include "adminframework/adminpage.h"
#include "pages/mainpages/tmainpagepractise.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagesettingsmenu.h"
#include "records/appsession.h"
#include "support/modalanswerer.h"
#include "support/settingsscope.h"
#include "support/testmain.h"

#include <QAction>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>

using velnor::test::MessageBoxScript;
using velnor::test::SettingsScope;

namespace {

// Set by a test: what the stand-in pages do.
struct Behaviour
{
    // Returned by validateAndSave; false makes the page refuse to be left.
    bool mayLeave = true;
    // Passed to setExpandable; false makes the stack box the page, as pagesThatDoNotExpandAreBoxed
    // checks.
    bool expandable = true;
    int minimumHeight = 0;
    // Called at the end of each page's constructor, so a test can make a request while a page is
    // being created.
    std::function<void()> whileCreating;
};
// Pages read this when they are built, so a test sets it before calling showPage; init resets it
// for each test.
Behaviour behaviour;
// Counts every page built under any registration; init sets it back to zero.
int pagesCreated = 0;

class StandInPage : public TAdminPage
{
    Q_OBJECT
public:
    StandInPage(int pageId, QObject *owner, QWidget *parent) : TAdminPage(pageId, owner, parent)
    {
        ++pagesCreated;
        setExpandable(behaviour.expandable);
        setMinimumHeight(behaviour.minimumHeight);
        setCopyright(QStringLiteral("(c) page %1").arg(pageId));
        if (behaviour.whileCreating)
            behaviour.whileCreating();
    }
    // Counts calls so languageChangeKeepsTheMark can check that the current page is retranslated
    // once.
    void retranslate() override { ++retranslated; }
    bool validateAndSave() override { return behaviour.mayLeave; }
    int retranslated = 0;
};

// A registration whose page reports another id than its own.
class WrongIdPage : public StandInPage
{
    Q_OBJECT
public:
    // Ignores the id it is given and passes ADMIN_HELP, so the page it builds for EDITOR_SCALES
    // reports id 28 while its button is 50.
    WrongIdPage(int, QObject *owner, QWidget *parent) : StandInPage(ADMIN_HELP, owner, parent) {}
};

// A factory under id 97 whose create gives no page; the stack then warns "Page id 97 has not been
// created."
class NoPageFactory : public TAdminPageFactory
{
public:
    NoPageFactory() : TAdminPageFactory(97, QStringLiteral("nothing"), "Nothing") {}
    TAdminPage *create(QObject *, QWidget *) override { return nullptr; }
};
// Defined at namespace scope so it exists before any test runs; the "no page made" row relies on
// it.
const NoPageFactory noPageFactory;

} // namespace

// Each id shown on the tool bar gets a StandInPage; EDITOR_SCALES instead gets WrongIdPage.
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, STUDENT_HOME_PAGE, "student", "Home");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_USER_CLASS, "people", "People");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_SCHOOL_MESSAGES, "message", "Messages");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_SYLLABUS, "syllabus", "Syllabus");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_COURSE_TEST, "tests", "Tests");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_COURSE_COURSE, "courses", "Courses");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_REPORT, "reports", "Reports");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_CONTENT_FILE, "library", "Library");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_COURSE_FULL, "courses - internal", "Courses\nInternal");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_NOTATION_EDITOR, "notation", "Notation");
VELNOR_REGISTER_ADMIN_PAGE(StandInPage, ADMIN_WEBKIT_VIEWER, "html_viewer", "Html Viewer");
VELNOR_REGISTER_ADMIN_PAGE(WrongIdPage, EDITOR_SCALES, "wrong", "Wrong");

// init gives each test fresh settings, a session and a page stack; cleanup destroys the stack
// first, then the session it was built on, then the settings.
class MainPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsScope> settings;
    std::unique_ptr<TAppSession> session;
    std::unique_ptr<TMainPages> stack;

    // Sets full security and a signed-in user with the given access; the caller must then call
    // resetPages for the tool bar to follow.
    void signIn(int access)
    {
        (*settings)->securityLevel = 2;
        session->currentUser()->userNum = 7;
        session->currentUser()->userAccess = access;
    }

private slots:
    void init()
    {
        behaviour = Behaviour();
        pagesCreated = 0;
        // Settings are reached through this scope object, and each test starts from the values set
        // here.
        settings = std::make_unique<SettingsScope>();
        (*settings)->setAppNum(2);
        // A local database where nobody signs in, unless a test says otherwise.
        (*settings)->securityLevel = 0;
        (*settings)->databaseCloud = false;
        session = std::make_unique<TAppSession>();
        stack = std::make_unique<TMainPages>(session.get(), nullptr);
        // The default size; pagesThatDoNotExpandAreBoxed resizes the stack to its own heights.
        stack->resize(1000, 800);
    }

    void cleanup()
    {
        stack.reset();
        session.reset();
        settings.reset();
    }

    void toolBarButtons_data()
    {
        QTest::addColumn<int>("edition");
        // Negative access codes set up a state with nobody signed in; codes 0 and above sign in a
        // user with that access.
        QTest::addColumn<int>("access");  // -1: nobody signed in; -2: not yet, under full security; -3: not yet, cloud
        QTest::addColumn<QString>("permissionOff");
        QTest::addColumn<QList<int>>("ids");
        // 0 stands for a separator; nothing is registered under 62, so it gets no button.
        QTest::newRow("nobody signed in") << 2 << -1 << QString()
                                          << QList<int>{60, 61, 0, 26, 44, 15, 24, 23, 17, 30, 39, 0, 43, 28};
        // Behind the sign-in dialog nobody is known to be staff yet.
        QTest::newRow("nobody signed in yet, full security") << 2 << -2 << QString() << QList<int>{60, 61, 0, 43, 28};
        QTest::newRow("nobody signed in yet, cloud") << 2 << -3 << QString() << QList<int>{60, 61, 0, 43, 28};
        QTest::newRow("teacher") << 2 << 2 << QString() << QList<int>{60, 61, 0, 26, 44, 15, 24, 23, 17, 30, 39, 0, 43, 28};
        QTest::newRow("student") << 2 << 0 << QString() << QList<int>{60, 61, 0, 43, 28};
        // Edition 0 has no buttons 60 and 61 but gains 22 and 40.
        QTest::newRow("administration") << 0 << -1 << QString()
                                        << QList<int>{26, 44, 15, 24, 23, 17, 30, 22, 39, 40, 0, 43, 28};
        // Turning help off drops button 28; turning tests off drops 24.
        QTest::newRow("no help") << 2 << 2 << "help" << QList<int>{60, 61, 0, 26, 44, 15, 24, 23, 17, 30, 39, 0, 43};
        QTest::newRow("no tests") << 2 << 2 << "tests" << QList<int>{60, 61, 0, 26, 44, 15, 23, 17, 30, 39, 0, 43, 28};
        QTest::newRow("no messages, reports, library, notation")
            << 2 << 2 << "messages reports library notation" << QList<int>{60, 61, 0, 26, 15, 24, 23, 0, 43, 28};
    }
    void toolBarButtons()
    {
        QFETCH(int, edition);
        QFETCH(int, access);
        QFETCH(QString, permissionOff);
        QFETCH(QList<int>, ids);
        (*settings)->setAppNum(edition);
        TCloudProgramInfo &cloud = (*settings)->cloudProgram;
        // Each permission is on unless its word appears in permissionOff.
        cloud.showHelp = !permissionOff.contains("help");
        cloud.showTests = !permissionOff.contains("tests");
        cloud.showMessages = !permissionOff.contains("messages");
        cloud.showReports = !permissionOff.contains("reports");
        cloud.showLibrary = !permissionOff.contains("library");
        cloud.showNotationEditor = !permissionOff.contains("notation");
        if (access >= 0)
            signIn(access);
        else if (access == -2)
            (*settings)->securityLevel = 2;
        else if (access == -3)
            (*settings)->databaseCloud = true;
        // resetPages rebuilds the tool bar from the current settings and sign-in, so it must come
        // after all of them are set.
        stack->resetPages();
        QCOMPARE(stack->toolBarIds(), ids);
        if (ids.contains(60))
            QCOMPARE(stack->pageAction(60)->isEnabled(), access >= 0);
        // Button 61 exists only outside edition 0.
        QCOMPARE(stack->pageAction(61) != nullptr, edition != 0);
        QWidget *button = stack->normalToolBar()->findChild<QWidget *>("toolbtn_settings");
        QVERIFY(button);
        QCOMPARE(button->property("style").toString(), QStringLiteral("mainToolbarButton"));
        // The settings action 43 is checkable, while help, when shown, is not.
        QCOMPARE(stack->pageAction(43)->iconText(), QStringLiteral("SETTINGS"));
        QVERIFY(stack->pageAction(43)->isCheckable());
        if (ids.contains(28))
            QVERIFY(!stack->pageAction(28)->isCheckable());
    }

    void pagesAreCreatedOnceAndReused()
    {
        stack->resetPages();
        QSignalSpy copyright(stack.get(), &TMainPagesBase::showCopyright);
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        QCOMPARE(pagesCreated, 1);
        QCOMPARE(copyright.count(), 0);  // announced a moment later, once the page is laid out
        QVERIFY(copyright.wait());
        QCOMPARE(stack->copyrightText(), QStringLiteral("(c) page 15"));
        QVERIFY(stack->pageAction(ADMIN_SYLLABUS)->isChecked());

        QVERIFY(stack->showPage(ADMIN_REPORT));
        QVERIFY(!stack->pageAction(ADMIN_SYLLABUS)->isChecked());
        // Cleared so the count below holds only the announcement for showing the syllabus page
        // again.
        copyright.clear();
        TAdminPage *syllabus = stack->page(ADMIN_SYLLABUS);
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        QCOMPARE(copyright.count(), 1);  // at once for a page already there
        QCOMPARE(stack->page(ADMIN_SYLLABUS), syllabus);
        QCOMPARE(stack->currentPage(), syllabus);
        QCOMPARE(stack->currentPageId(), int(ADMIN_SYLLABUS));
        // Only the syllabus and report pages were built; showing the syllabus page again reuses
        // the first one.
        QCOMPARE(pagesCreated, 2);

        // Settings and help show no page; the page's requests reach the stack's listeners.
        QVERIFY(stack->showPage(43));
        QCOMPARE(stack->currentPage(), syllabus);
        QSignalSpy admin(stack.get(), &TMainPagesBase::showAdmin);
        // The stack passes the page's showAdmin request on to its own listeners with all its
        // arguments; the third one is checked.
        emit syllabus->showAdmin(77, 15, 114);
        QCOMPARE(admin.count(), 1);
        QCOMPARE(admin.at(0).at(2).toInt(), 114);

        // A sign-in starts afresh: no page survives, and the area is usable.
        QPointer<TAdminPage> old = syllabus;
        stack->resetPages();
        QVERIFY(!stack->hasPages());
        QVERIFY(!stack->currentPage());
        QVERIFY(stack->pagesEnabled());
        QTRY_VERIFY(old.isNull());
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        QCOMPARE(pagesCreated, 3);
    }

    void helpWithoutPageDoesNothing()
    {
        // Nothing is registered under 28, yet the request succeeds and no page becomes current.
        QVERIFY(stack->showPage(28));
        QVERIFY(!stack->currentPage());
    }

    void pageThatMayNotBeLeftStays()
    {
        stack->resetPages();
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        behaviour.mayLeave = false;
        // The button is marked before the request is made; once the request is refused, the mark
        // goes back to the syllabus button.
        stack->pageAction(ADMIN_REPORT)->setChecked(true);  // as a click marks it
        QVERIFY(!stack->showPage(ADMIN_REPORT));
        QVERIFY(!stack->pageAction(ADMIN_REPORT)->isChecked());
        QVERIFY(stack->pageAction(ADMIN_SYLLABUS)->isChecked());
        QCOMPARE(stack->currentPage()->pageId, int(ADMIN_SYLLABUS));
        QVERIFY(!stack->canLeaveCurrentPage());
        // The report page is never built, because leaving the syllabus page is refused first.
        QCOMPARE(pagesCreated, 1);
    }

    void idsThatGiveNoPage_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<QString>("warning");
        // Each id that gives no page raises exactly one warning box with this text, and the
        // current page stays.
        QTest::newRow("not registered") << 99 << "Page id 99 has not been registered.";
        QTest::newRow("no page made") << 97 << "Page id 97 has not been created.";
        QTest::newRow("another id") << int(EDITOR_SCALES) << "Button id 50 does not match page id 28.";
    }
    void idsThatGiveNoPage()
    {
        QFETCH(int, pageId);
        QFETCH(QString, warning);
        stack->resetPages();
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        // Answers the warning boxes and records their texts.
        MessageBoxScript boxes;
        QVERIFY(!stack->showPage(pageId));
        QCOMPARE(boxes.texts(), QStringList{warning});
        QCOMPARE(stack->currentPage()->pageId, int(ADMIN_SYLLABUS));
        // No page is kept for a failed id, not even the ADMIN_HELP page that WrongIdPage built.
        QVERIFY(!stack->hasPage(pageId));
        QVERIFY(!stack->hasPage(ADMIN_HELP));
    }

    // The progress window of a slow page runs the event loop: a second request then must not
    // create a page twice (nor another page under it).
    void requestWhileCreatingIsRefused()
    {
        stack->resetPages();
        bool inner = true;
        // The callback clears itself first, so a nested page could not trigger it again.
        behaviour.whileCreating = [&] {
            behaviour.whileCreating = nullptr;
            inner = stack->showPage(ADMIN_SYLLABUS);
        };
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        // The inner request is refused, and the outer one still builds exactly one page.
        QVERIFY(!inner);
        QCOMPARE(pagesCreated, 1);
        QCOMPARE(stack->currentPage()->pageId, int(ADMIN_SYLLABUS));
    }

    void pagesThatDoNotExpandAreBoxed_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("expected");
        // The stack height decides the height of a page that does not expand: 1000 gives 600,
        // while 800 and 801 both give 540.
        QTest::newRow("1000 high") << 1000 << 300 << 600;
        QTest::newRow("800 high") << 800 << 300 << 540;
        QTest::newRow("801 high") << 801 << 300 << 540;
        // A page whose own minimum of 700 is above what the stack would give keeps its 700.
        QTest::newRow("taller page kept") << 1000 << 700 << 700;
    }
    void pagesThatDoNotExpandAreBoxed()
    {
        QFETCH(int, height);
        QFETCH(int, minimum);
        QFETCH(int, expected);
        stack->resetPages();
        stack->resize(1000, height);
        behaviour.expandable = false;
        behaviour.minimumHeight = minimum;
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        TAdminPage *page = stack->page(ADMIN_SYLLABUS);
        // A page that does not expand is framed as a box, with a fixed horizontal size policy.
        QCOMPARE(page->minimumHeight(), expected);
        QCOMPARE(page->frameShape(), QFrame::Box);
        QCOMPARE(page->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    void languageChangeKeepsTheMark()
    {
        stack->resetPages();
        QVERIFY(stack->showPage(ADMIN_SYLLABUS));
        // Retranslating keeps the current page's button checked, sets its icon text in capitals,
        // and calls the page's retranslate once.
        stack->retranslate();
        QVERIFY(stack->pageAction(ADMIN_SYLLABUS)->isChecked());
        QCOMPARE(stack->pageAction(ADMIN_SYLLABUS)->iconText(), QStringLiteral("SYLLABUS"));
        QCOMPARE(static_cast<StandInPage *>(stack->currentPage())->retranslated, 1);
    }

    void toolBarAreaFollowsActivities()
    {
        stack->resetPages();
        // The stack that switches between the normal and activity tool bars is found by its object
        // name.
        auto *toolBars = stack->findChild<QStackedWidget *>("mainPagesToolBarStack");
        QVERIFY(toolBars);
        stack->setPagesEnabled(false);
        stack->showNormalToolBarEnable(false);
        QVERIFY(!stack->pagesEnabled());
        // The normal tool bar is disabled along with the pages.
        QVERIFY(!stack->normalToolBar()->isEnabled());
        stack->showActivityToolBar();
        QCOMPARE(toolBars->currentWidget(), stack->activityToolBar());
        // Enabling the pages again switches back to the normal tool bar and enables it.
        stack->setPagesEnabled(true);
        QCOMPARE(toolBars->currentWidget(), stack->normalToolBar());
        QVERIFY(stack->normalToolBar()->isEnabled());
        QVERIFY(stack->pagesEnabled());
    }

    // Until the first sign-in lays the pages out, nothing can be chosen.
    void disabledUntilSignIn()
    {
        // The stack is checked fresh from init, with no resetPages call.
        QVERIFY(!stack->pagesEnabled());
        QVERIFY(!stack->normalToolBar()->isEnabled());
    }
};

VELNOR_TEST_CLASS(MainPagesTest);

#include "tst_mainpages.moc"
