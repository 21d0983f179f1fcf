// Course and test runs started by the main window through the program's own runner factories, on
// the user's database: a run that goes to its end and is announced, and starts that fail.
#include "shellfixture.h"

#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/courserunner.h"
#include "runtime/course/lessonviewer.h"
#include "runtime/drillform.h"
#include "runtime/question/resultpage.h"
#include "runtime/question/resultwindow.h"
#include "runtime/question/retryform.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using velnor::test::ShellFixture;

namespace shellcourses_test {
// Time allowed for the main window to finish signing in before a test gives up.
constexpr int kCourseRunStartTimeout = 120000;
// The student the sign-in stub returns by default; the same number as the user rows in both SQL
// lists.
constexpr int kCourseRunStudent = 1000001;
constexpr int kRunCourseNum = 2401;

// Run once per test by installDatabase, in this order, on the user's database.
const QStringList kCourseRunSql = {
    "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN) "
    "VALUES (1000001, 'ada', 'Ada', 'Lovelace', 0, 0)",
    "UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2",
    // A timed course of one display page: its end writes the run's row.
    "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, TIME_LIMIT, RETAKE, RESUME, APP_NUM) "
    "VALUES (2401, 'Intervals', 0, 600, 3, 1, 2)",
    "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TIME_LIMIT_SECS, DISPLAY_DESC) "
    "VALUES (2401, 1, 3, 'Welcome', 0, 'welcome.html')",
};

// Two students and a course of three term questions.
constexpr int kSecondStudent = 1000002;
constexpr int kDrillCourseNum = 2402;
// Sally is signed in first, then Tom after the sign-out; the course's only entry is a drill of
// three questions.
const QStringList kDrillCourseSql = {
    "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN) "
    "VALUES (1000001, 'SALLY', 'Sally', 'Smith', 0, 0)",
    "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN) "
    "VALUES (1000002, 'TOM', 'Tom', 'Jones', 0, 0)",
    "UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2",
    "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, RESUME, APP_NUM) "
    "VALUES (2402, 'Terms', 0, 3, 1, 2)",
    "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (2402, 1, 0, 'Tempo terms')",
    "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, QUESTIONS, LEVEL_DEF_NUM) VALUES (2402, 1, 3, 160100)",
};

// Scans every application widget for a visible drill form and returns nullptr when there is none,
// so callers can wait for one to appear or to be gone.
QWidget *visibleDrill()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *form = qobject_cast<TDrillForm *>(widget); form && form->isVisible())
            return form;
    return nullptr;
}
} // namespace shellcourses_test
using namespace shellcourses_test;

class ShellCoursesTest : public QObject
{
    Q_OBJECT

    bool start(TVelnorMain &window, ShellFixture &fixture)
    {
        // The wait stops at a login, a quit or a fatal box; any box shown meanwhile is logged and
        // makes the start count as failed, even when the login itself succeeded.
        const bool ok = QTest::qWaitFor(
            [&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; }, kCourseRunStartTimeout);
        for (const auto &box : fixture.boxes())
            qWarning() << "box at start:" << box.title << box.text;
        return ok && fixture.boxes().isEmpty();
    }

private slots:
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        // The hooks fill the registry's runner factories, which every test here needs, so their
        // absence fails the whole run up front.
        installProgramHooks();
        TShellRegistry &registry = TShellRegistry::instance();
        QVERIFY(registry.courseRunner && registry.testRunner);
        // Each sign-in succeeds as the default student, with no dialog shown.
        registry.signInDialog = [](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *, bool) {
            return TSignInOutcome{1, QString(), kCourseRunStudent};
        };
    }
    void cleanupTestCase() { TShellRegistry::instance().signInDialog = nullptr; }

    void courseRunsToItsEnd()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(kCourseRunSql, &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        // The spy is attached before the course starts so the single activityEnded is caught.
        QSignalSpy ended(&window.session(), &TAppSession::activityEnded);

        window.courseStart(kRunCourseNum, 0, false);
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QVERIFY(window.courseRunner());
        // The main pages stay disabled for as long as a runner is active.
        QVERIFY(!window.mainPages()->pagesEnabled());
        auto *course = window.findChild<TCourseRunner *>();
        QVERIFY(course);
        QCOMPARE(course->currentEntryNum, 1);
        QVERIFY(course->lessonViewer() && !course->lessonViewer()->isHidden());

        // The page's Next ends the only entry and with it the course.
        course->lessonNext();
        // The window drops its runner when the course ends; the box announcing the end is the last
        // one shown.
        QTRY_VERIFY(!window.courseRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
        QVERIFY(!fixture.boxes().isEmpty());
        QVERIFY2(fixture.boxes().last().text.startsWith("You have finished the course!"),
                 qPrintable(fixture.boxes().last().text));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first(), (QVariantList{3, kRunCourseNum}));
        // The end of the course writes exactly one run row for the student.
        QCOMPARE(velnor::test::count(window.session().mainDatabase(),
                                     "SELECT COUNT(*) FROM G_COURSE_USER WHERE USER_NUM = 1000001 AND COURSE_NUM = 2401"),
                 1);
        // The runner object goes away later than the window's pointer to it, hence the poll.
        QTRY_VERIFY(!window.findChild<TCourseRunner *>());
        QCOMPARE(fixture.fatalBoxes(), 0);
    }

    // A student who signs out in the middle of a course ends it first: what was answered is saved
    // under that student, the drill window goes, and the next student starts with nothing open.
    void signOutInTheMiddleOfACourse()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(kDrillCourseSql, &error), qPrintable(error));
        // Captured by reference, so changing it below makes the next sign-in return Tom.
        int nextUser = kCourseRunStudent;
        TShellRegistry::instance().signInDialog = [&nextUser](bool, bool, const QSqlDatabase &, const QSqlDatabase &,
                                                               QWidget *, bool) {
            return TSignInOutcome{1, QString(), nextUser};
        };
        // A wrong answer's retry is declined and the result page continues, as a student does.
        QTimer hand;
        hand.setInterval(10);
        // Every 10 ms the active modal dialog is handled at most once, marked by the "handled"
        // property; the click is posted with singleShot(0) so it runs after this slot returns.
        QObject::connect(&hand, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->property("handled").toBool())
                return;
            if (auto *result = qobject_cast<TResultDesktopForm *>(modal)) {
                modal->setProperty("handled", true);
                QTimer::singleShot(0, result->page()->continueButton(), &QAbstractButton::click);
            } else if (auto *retry = qobject_cast<TRetryForm *>(modal)) {
                modal->setProperty("handled", true);
                QTimer::singleShot(0, retry->buttons()->button(QDialogButtonBox::No), &QAbstractButton::click);
            }
        });
        hand.start();
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        // The status label shows the signed-in student and the local database.
        QCOMPARE(window.statusLabel()->text(), QString(" User: Smith, Sally (SALLY) (Local) "));

        window.courseStart(kDrillCourseNum, 0, false);
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QTRY_VERIFY(visibleDrill());
        auto *form = qobject_cast<TDrillForm *>(visibleDrill());
        // After the submit, the timer clears any result or retry dialog and the form returns to
        // answering the next question.
        QTRY_VERIFY(form->answering);
        form->findChild<QRadioButton *>("answer1")->click();
        QTest::mouseClick(form->findChild<TDrillButtonBox *>()->button(TDrillButtonBox::Submit), Qt::LeftButton);
        QTRY_VERIFY(form->answering);

        // Sign-out asks first; No keeps the course going.
        fixture.answerBoxesWith({QMessageBox::No});
        window.findChild<QAction *>("actionLogout")->trigger();
        QVERIFY(window.courseRunner());
        QVERIFY(form->isVisible());
        QCOMPARE(fixture.boxes().last().title, QString("Logout"));

        // With Yes the course is ended and saved under Sally, and the next sign-in gives Tom.
        nextUser = kSecondStudent;
        fixture.answerBoxesWith({QMessageBox::Yes});
        window.findChild<QAction *>("actionLogout")->trigger();
        QTRY_VERIFY(window.isLoggedIn());
        QVERIFY(!window.courseRunner());
        QVERIFY(!visibleDrill());
        QVERIFY(window.mainPages()->pagesEnabled());
        QCOMPARE(window.statusLabel()->text(), QString(" User: Jones, Tom (TOM) (Local) "));
        QSqlDatabase main = window.session().mainDatabase();
        // Sally's saved results hold the one attempted question, and Tom has no course row of his
        // own.
        QCOMPARE(velnor::test::count(main, "SELECT SUM(r.DRILL_ATTEMPTED) FROM G_COURSE_RESULT r JOIN G_COURSE_USER u "
                                          "ON u.COURSE_USER_NUM = r.COURSE_USER_NUM WHERE u.USER_NUM = 1000001"),
                 1);
        QCOMPARE(velnor::test::count(main, "SELECT COUNT(*) FROM G_COURSE_USER WHERE USER_NUM = 1000002"), 0);
        // The default stub is restored because the current one refers to nextUser, which ends with
        // this function.
        TShellRegistry::instance().signInDialog = [](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *,
                                                     bool) { return TSignInOutcome{1, QString(), kCourseRunStudent}; };
    }

    void failedStartIsShown_data()
    {
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("course") << false << "Start course" << "A problem occured while starting a course.";
        QTest::newRow("test") << true << "Start test" << "A problem occured while starting a test.";
    }
    void failedStartIsShown()
    {
        QFETCH(bool, test);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(kCourseRunSql, &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        QSignalSpy ended(&window.session(), &TAppSession::activityEnded);

        // No such course or test.
        test ? window.testStart(9999, 0, false) : window.courseStart(9999, 0, false);
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QCOMPARE(fixture.boxes().first().title, title);
        QVERIFY2(fixture.boxes().first().text.contains(text), qPrintable(fixture.boxes().first().text));
        // Neither kind of runner is left behind, and the pages are enabled again.
        QVERIFY(!window.courseRunner() && !window.testRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
        // Polled through the base class so that either kind of runner object counts.
        QTRY_VERIFY(!window.findChild<TCourseRunnerBase *>());
        // A start that fails never signals the end of an activity.
        QVERIFY(ended.isEmpty());
        QCOMPARE(fixture.fatalBoxes(), 0);
    }
};

VELNOR_TEST_CLASS(ShellCoursesTest);
#include "tst_shellcourses.moc"
