// The student's home page as a student meets it after signing in: the main window opens on it, its
// tool-bar button is there, its task tree lists the class's course and test, and their Start buttons
// run them through the main window's runners; a finished course shows in the results and the recent
// activity.
#include "shellfixture.h"

#include "app/programhooks.h"
#include "app/shellregistry.h"
#include "app/velnormain.h"
#include "database/resourcefiles.h"
#include "records/curriculum/courseentry.h"
#include "pages/mainpages/tmainpages.h"
#include "pages/mainpages/tmainpagestudenthome.h"
#include "runtime/course/courseinfohome.h"
#include "runtime/course/courserunner.h"
#include "runtime/course/testrunner.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttreewidget.h"

#include <QAction>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using velnor::test::ShellFixture;

namespace shellhome_test {
// These numbers must match the literal user and course numbers written into homeSql: the sign-in
// stub hands back kStudent, and kTest names the test course in the single-drill request below.
constexpr int kStudent = 1000001;
constexpr int kCourse = 2401;
constexpr int kTest = 2402;

// Builds a class in syllabus 15 with the student Ada in it, course 2401 with one welcome-page
// entry and test 2402 with one drill entry of two questions at level 150012, both given to the
// class, plus one day of practice figures for the student.
QStringList homeSql()
{
    // The dates are computed at each call, so the timeslots always run from yesterday to 30 days
    // ahead and both tasks are open on whatever day the test runs; run on 2024-05-10, from is
    // 2024-05-09 and to is 2024-06-09. The practice row uses the same from date.
    const QString from = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    const QString to = QDate::currentDate().addDays(30).toString("yyyy-MM-dd");
    return {
        "INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) VALUES (1000005, 'Year 7', 15)",
        "INSERT INTO G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) VALUES (1000005, 15)",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME, USER_ACCESS, SHOW_FIRST_LOGIN_SCREEN, "
        "CLASS_NUM) VALUES (1000001, 'ada', 'Ada', 'Lovelace', 0, 0, 1000005)",
        "INSERT INTO G_USER_CLASS (USER_NUM, CLASS_NUM) VALUES (1000001, 1000005)",
        "UPDATE G_SETTINGS SET SECURITY_LEVEL = 2 WHERE APP_NUM = 2",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, RESUME, APP_NUM) "
        "VALUES (2401, 'Intervals', 0, 3, 1, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TIME_LIMIT_SECS, DISPLAY_DESC) "
        "VALUES (2401, 1, 3, 'Welcome', 0, 'welcome.html')",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, RETAKE, APP_NUM) VALUES (2402, 'Seconds', 1, 3, 2)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (2402, 1, 0, 'Seconds')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS) VALUES (2402, 1, 150012, 2)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (2401, 1000005)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (2402, 1000005)",
        QString("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                "VALUES (2401, 1, 1, '%1', '%2')").arg(from, to),
        QString("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                "VALUES (2402, 1, 1, '%1', '%2')").arg(from, to),
        // Practice yesterday in the class's syllabus.
        QString("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                "TIME_SPENT_MSECS) VALUES (150012, 1000001, '%1', 10, 8, 300000)").arg(from),
    };
}
} // namespace shellhome_test
using namespace shellhome_test;

// Each slot builds its own fixture, database and main window for app number 2, and signs in
// without a dialog through the stub that initTestCase puts into the shell registry.
class ShellHomeTest : public QObject
{
    Q_OBJECT

    bool start(TVelnorMain &window, ShellFixture &fixture)
    {
        // Polls for up to two minutes. A quit or a fatal box also makes the condition true and
        // ends the wait early, so a broken start fails quickly instead of running out the full
        // timeout.
        const bool ok = QTest::qWaitFor(
            [&] { return window.isLoggedIn() || fixture.quits() > 0 || fixture.fatalBoxes() > 0; }, 120000);
        // Every box raised during start-up is logged with its title, text and details, so a failed
        // run shows why it failed.
        for (const auto &box : fixture.boxes())
            qWarning() << "box at start:" << box.title << box.text << box.details;
        // A true ok alone does not prove the sign-in, because the wait also ends on a quit or a
        // fatal box. Start-up counts as good only when no box at all was shown.
        return ok && fixture.boxes().isEmpty();
    }

    // Returns the first task listed under the heading of the given kind, or null when that heading
    // is missing or has no children. Callers can then check both cases with one null test.
    static QTreeWidgetItem *priorityItem(TMainPageStudentHome *home, int headingKind)
    {
        QTreeWidgetItem *heading = home->taskItem(headingKind);
        return heading && heading->childCount() > 0 ? heading->child(0) : nullptr;
    }

private slots:
    // The resource folder comes from the VELNOR_SHARE_DIR environment variable. The sign-in dialog
    // is replaced by a function that ignores its arguments and returns the outcome {1, empty text,
    // kStudent}. The introduction answer is replaced by one that returns true for any two strings.
    void initTestCase()
    {
        setResourceFolder(QString::fromLocal8Bit(qgetenv("VELNOR_SHARE_DIR")));
        initialiseResourceSearchPaths();
        installProgramHooks();
        TShellRegistry::instance().signInDialog = [](bool, bool, const QSqlDatabase &, const QSqlDatabase &, QWidget *,
                                                     bool) { return TSignInOutcome{1, QString(), kStudent}; };
        TTestRunner::setIntroductionAnswer([](const QString &, const QString &) { return true; });
    }
    // Clears both process-wide hooks set in initTestCase, so they do not outlive this class.
    void cleanupTestCase()
    {
        TShellRegistry::instance().signInDialog = nullptr;
        TTestRunner::setIntroductionAnswer({});
    }

    void studentStartsFromTheHomePage()
    {
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(homeSql(), &error), qPrintable(error));
        // The 2 matches the APP_NUM of the settings row and of both courses that homeSql writes.
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        auto *pages = qobject_cast<TMainPages *>(window.mainPages());
        QVERIFY(pages);
        QCOMPARE(pages->currentPageId(), int(STUDENT_HOME_PAGE));
        QVERIFY(pages->pageAction(STUDENT_HOME_PAGE));
        QVERIFY(pages->pageAction(STUDENT_HOME_PAGE)->isEnabled());
        auto *home = qobject_cast<TMainPageStudentHome *>(pages->currentPage());
        QVERIFY(home);
        // The window is sized and shown before the tree is read, and the tree is read only once no
        // reloads are pending, so it lists the tasks loaded from the database.
        window.resize(1280, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!home->hasPendingReloads());

        // Both tasks are open now: the test is the default task.
        QTreeWidgetItem *test = priorityItem(home, TMainPageStudentHome::kPriorityTests);
        QTreeWidgetItem *course = priorityItem(home, TMainPageStudentHome::kPriorityCourses);
        QVERIFY(test && course);
        // With both tasks open, the test is selected and the stack shows its first page.
        QCOMPARE(home->tree()->currentItem(), test);
        QCOMPARE(home->stack()->currentIndex(), 0);
        // One activity row before the course is run; the finished course adds a second one further
        // down.
        QCOMPARE(home->activityGrid()->body()->rowCount(), 1);
        velnor::test::saveShot(&window, "student_home_activity.png");

        // The practice results of the class's syllabus.
        home->tree()->setCurrentItem(home->taskItem(TMainPageStudentHome::kPractice));
        QCOMPARE(home->stack()->currentIndex(), 3);
        QCOMPARE(home->practiceTopicsGrid()->body()->rowCount(), 1);
        QCOMPARE(home->practiceLevelsGrid()->body()->rowCount(), 1);
        velnor::test::saveShot(&window, "student_home_practice.png");

        // The course: its panel, Start through the page's own button, to its end.
        home->tree()->setCurrentItem(course);
        // The course and the test both use stack page 1, the shared course information panel whose
        // Start button is clicked.
        QCOMPARE(home->stack()->currentIndex(), 1);
        velnor::test::saveShot(&window, "student_home_course.png");
        QVERIFY(home->courseInfoPanel()->btnStart->isEnabled());
        home->courseInfoPanel()->btnStart->click();
        // Checked right after the click, so any box raised while the course starts fails the test
        // here and shows its text.
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QVERIFY(window.courseRunner());
        // The runner object is found among the window's children so the test can drive it
        // directly.
        auto *runner = window.findChild<TCourseRunner *>();
        QVERIFY(runner);
        // Course 2401 has only entry 1, so a single lessonNext goes past its last entry and ends
        // the course.
        QCOMPARE(runner->currentEntryNum, 1);
        runner->lessonNext();
        // Polled, because the runner may still exist right after the call returns.
        QTRY_VERIFY(!window.courseRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
        // The finished course is in the results and in the recent activity.
        QTRY_VERIFY(!home->hasPendingReloads());
        // The finished course may be listed under either result heading, so the two counts are
        // added together and must total exactly one.
        QTRY_COMPARE(home->taskItem(TMainPageStudentHome::kResultCourses)->childCount()
                         + home->taskItem(TMainPageStudentHome::kResultCustomCourses)->childCount(),
                     1);
        QCOMPARE(home->activityGrid()->body()->rowCount(), 2);
        // The first row's second column must read Course, the kind of the activity just recorded.
        QCOMPARE(home->activityGrid()->body()->item(0, 1)->text(), QString("Course"));

        // The test: its panel and Start.
        test = priorityItem(home, TMainPageStudentHome::kPriorityTests);
        QVERIFY(test);
        home->tree()->setCurrentItem(test);
        QCOMPARE(home->stack()->currentIndex(), 1);
        velnor::test::saveShot(&window, "student_home_test.png");
        home->courseInfoPanel()->btnStart->click();
        // One box is allowed here. If there are two or more, the message shows the second box's
        // text; value(1) gives an empty box when there are fewer.
        QVERIFY2(fixture.boxes().size() <= 1, qPrintable(fixture.boxes().value(1).text));
        QVERIFY(window.testRunner());
        auto *testRunner = window.findChild<TTestRunner *>();
        QVERIFY(testRunner);
        // finish() ends the test; the main window must then drop its runner and enable its pages
        // again.
        testRunner->finish();
        QTRY_VERIFY(!window.testRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
        QCOMPARE(fixture.fatalBoxes(), 0);
    }

    // A single drill of a course entry is asked for by the entry's numbers and looked up on arrival.
    void singleDrillOfACourseEntry()
    {
        // The course and entry numbers are packed into one key and must come back unchanged:
        // 1000123 and 7.
        QCOMPARE(TCourseEntry::courseOfRequestKey(TCourseEntry::requestKey(1000123, 7)), 1000123);
        QCOMPARE(TCourseEntry::entryOfRequestKey(TCourseEntry::requestKey(1000123, 7)), 7);
        ShellFixture fixture;
        QString error;
        QVERIFY2(fixture.installDatabase(homeSql(), &error), qPrintable(error));
        TVelnorMain window(2);
        QVERIFY(start(window, fixture));
        // Test course 2402 has only entry 1, so a request for entry 9 must produce exactly one box
        // naming entry 9 and course 2402, and the pages must stay usable.
        window.adminFormShow(ADMIN_SINGLE_DRILL, TCourseEntry::requestKey(kTest, 9), 0);
        QTRY_COMPARE(fixture.boxes().size(), 1);
        QVERIFY2(fixture.boxes().first().text.startsWith(QString("Entry 9 of course %1 was not found.").arg(kTest)),
                 qPrintable(fixture.boxes().first().text));
        QVERIFY(window.mainPages()->pagesEnabled());
    }
};

VELNOR_TEST_CLASS(ShellHomeTest);
#include "tst_shellhome.moc"
