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
#include "support/dbtestutil.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

using velnor::test::ShellFixture;

namespace shellcourses_test {
constexpr int kCourseRunStartTimeout = 120000;
constexpr int kCourseRunStudent = 1000001;
constexpr int kRunCourseNum = 2401;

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
} // namespace shellcourses_test
using namespace shellcourses_test;

class ShellCoursesTest : public QObject
{
    Q_OBJECT

    bool start(TVelnorMain &window, ShellFixture &fixture)
    {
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
        installProgramHooks();
        TShellRegistry &registry = TShellRegistry::instance();
        QVERIFY(registry.courseRunner && registry.testRunner);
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
        QSignalSpy ended(&window.session(), &TAppSession::activityEnded);

        window.courseStart(kRunCourseNum, 0, false);
        QVERIFY2(fixture.boxes().isEmpty(), qPrintable(fixture.boxes().value(0).text));
        QVERIFY(window.courseRunner());
        QVERIFY(!window.mainPages()->pagesEnabled());
        auto *course = window.findChild<TCourseRunner *>();
        QVERIFY(course);
        QCOMPARE(course->currentEntryNum, 1);
        QVERIFY(course->lessonViewer() && !course->lessonViewer()->isHidden());

        // The page's Next ends the only entry and with it the course.
        course->lessonNext();
        QTRY_VERIFY(!window.courseRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
        QVERIFY(!fixture.boxes().isEmpty());
        QVERIFY2(fixture.boxes().last().text.startsWith("You have finished the course!"),
                 qPrintable(fixture.boxes().last().text));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first(), (QVariantList{3, kRunCourseNum}));
        QCOMPARE(velnor::test::count(window.session().mainDatabase(),
                                     "SELECT COUNT(*) FROM G_COURSE_USER WHERE USER_NUM = 1000001 AND COURSE_NUM = 2401"),
                 1);
        QTRY_VERIFY(!window.findChild<TCourseRunner *>());
        QCOMPARE(fixture.fatalBoxes(), 0);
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
        QVERIFY(!window.courseRunner() && !window.testRunner());
        QVERIFY(window.mainPages()->pagesEnabled());
        QTRY_VERIFY(!window.findChild<TCourseRunnerBase *>());
        QVERIFY(ended.isEmpty());
        QCOMPARE(fixture.fatalBoxes(), 0);
    }
};

VELNOR_TEST_CLASS(ShellCoursesTest);
#include "tst_shellcourses.moc"
