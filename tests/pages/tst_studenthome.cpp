// The student home page on a session over a fresh copy of the initial database with one student of a
// class with syllabus 15: a course open now, a test that opens next week, two grouped courses without
// timeslots, practice and course results. The task tree and its default task, the course and test
// panel with Start, practice results and the level breakdown, recent activity and the reloads the
// session's signals cause; the grid fills by score display on records made in the test.
#include "core/programsettings.h"
#include "pages/lesson/tlessonwidget.h"
#include "pages/mainpages/tmainpagestudenthome.h"
#include "pages/mainpages/tstudenthomegrid.h"
#include "records/appsession.h"
#include "records/curriculum/course.h"
#include "reports/reporttypes.h"
#include "reports/widgets/tschoolmessagewidget.h"
#include "runtime/course/courseinfohome.h"
#include "runtime/course/courserunner.h"
#include "runtime/course/lessonviewer.h"
#include "support/dbfaults.h"
#include "support/dbtestutil.h"
#include "support/modalanswerer.h"
#include "support/screenshots.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"
#include "topicsframework/cataloguenumbers.h"
#include "topicsframework/topicmanager.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/ttreewidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResource>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>

using velnor::test::SessionDatabase;

namespace studenthome_test {

constexpr int student = 1000100;
constexpr int openCourse = 1000001;
constexpr int laterTest = 1000002;
constexpr int groupedA = 1000003;
constexpr int groupedB = 1000004;
constexpr int hiddenCourse = 1000005;

QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd");
}

QStringList seed()
{
    return {
        "INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) VALUES (1000005, 'Year 7', 15)",
        "INSERT INTO G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) VALUES (1000005, 15)",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME) VALUES (1000100, 'anna', 1000005, 'Anna')",
        // Open now, entries of every kind the panel describes; its name holds markup.
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, RETAKE) "
        "VALUES (1000001, 'Intervals <b>now</b>', 0, 2, 2)",
        QString("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                "VALUES (1000001, 1, 1, '%1', '%2')").arg(day(-1), day(30)),
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 1, 0, 'Drill')",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 2, 3, 'Page')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS) VALUES (1000001, 1, 150012, 4)",
        // Opens in a week.
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000002, 'Weekly test', 1, 2)",
        QString("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                "VALUES (1000002, 1, 1, '%1', '%2')").arg(day(7), day(14)),
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TIME_LIMIT_SECS) "
        "VALUES (1000002, 1, 0, 'T1', 61)",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS, MARKS_PER_QUESTION) "
        "VALUES (1000002, 1, 150013, 5, 2)",
        // Two courses of one group, always available; a third whose entries the teacher hides.
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, GROUP_NAME) "
        "VALUES (1000003, 'Scales - Major', 0, 2, 'Scales')",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, GROUP_NAME) "
        "VALUES (1000004, 'Scales - Minor', 0, 2, 'Scales')",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, ENTRIES_USER_VIEW) "
        "VALUES (1000005, 'Secret', 0, 2, 0)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000001, 1000005)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000002, 1000005)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000003, 1000005)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000004, 1000005)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000005, 1000005)",
        // A finished run of a grouped course; practice in two levels of one topic yesterday.
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000003, 1, 3, 'Only')",
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) VALUES (1000011, 1000100, 1000003)",
        // The course runner stores a page read to its end as one correct answer and the finished run as 4.
        QString("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                "DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE, TIME_SPENT_MSECS) "
                "VALUES (1000011, 1, 1, 1, 1, 1, 4, '%1 09:00', 1000)").arg(day(-2)),
        QString("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                "TIME_SPENT_MSECS) VALUES (150012, 1000100, '%1', 10, 7, 125000)").arg(day(-1)),
        QString("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                "TIME_SPENT_MSECS) VALUES (150013, 1000100, '%1', 4, 4, 60000)").arg(day(-1)),
    };
}

struct HomeWorld
{
    HomeWorld()
    {
        if (!sdb.ok()) {
            error = sdb.error();
            return;
        }
        for (const QString &sql : seed())
            if (!velnor::test::run(sdb.main(), sql, &error))
                return;
        TProgramSettings::instance()->cloudProgram = TCloudProgramInfo();
        TProgramSettings::instance()->scoreDisplay = 1;
        TTopicManager::installInSession();
        session = std::make_unique<TAppSession>();
        session->attachDatabases();
        TTaskResult result;
        if (!TReportTypeList::instance().load(result, sdb.main()) || !TTopicManager::of(*session)->load(result, sdb.main(), 2)
            || !session->readSyllabi(true) || !session->readClasses(true)) {
            error = result.fullText() + session->result().fullText();
            return;
        }
        session->currentUser()->userNum = student;
        session->currentUser()->classNum = 1000005;
        loaded = true;
    }
    std::unique_ptr<TMainPageStudentHome> page()
    {
        return std::make_unique<TMainPageStudentHome>(STUDENT_HOME_PAGE, session.get(), nullptr);
    }

    SessionDatabase sdb;
    std::unique_ptr<TAppSession> session;
    bool loaded = false;
    QString error;
};

QStringList childTexts(QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

QString cell(const TReportGrid *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->body()->item(row, column);
    return item ? item->text() : QString();
}

QString total(const TReportGrid *grid, int column)
{
    const QTableWidgetItem *item = grid->summary()->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

// The texts of a row, or of the totals row, from the given column on, joined by " | ".
QString rowTexts(const TReportGrid *grid, int row, int from)
{
    QStringList texts;
    for (int c = from; c < grid->body()->columnCount(); ++c)
        texts << cell(grid, row, c);
    return texts.join(" | ");
}

QString totalTexts(const TReportGrid *grid, int from)
{
    QStringList texts;
    for (int c = from; c < grid->body()->columnCount(); ++c)
        texts << total(grid, c);
    return texts.join(" | ");
}

QStringList headers(const TReportGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->body()->columnCount(); ++c)
        titles << (grid->body()->horizontalHeaderItem(c) ? grid->body()->horizontalHeaderItem(c)->text() : QString());
    return titles;
}

// The texts a fixed column of the grid cuts: its header, a value or its total wider than the column.
QStringList cutTexts(const TReportGrid *grid)
{
    QStringList cut;
    const QHeaderView *header = grid->body()->horizontalHeader();
    const QFontMetrics metrics(grid->body()->font());
    const QFontMetrics totalMetrics(grid->summary()->horizontalHeader()->font());
    for (int c = 0; c < grid->body()->columnCount(); ++c) {
        if (header->sectionResizeMode(c) != QHeaderView::Fixed)
            continue;
        const int width = header->sectionSize(c);
        if (header->sectionSizeHint(c) > width)
            cut << QString("header %1").arg(grid->body()->horizontalHeaderItem(c)->text());
        for (int r = 0; r < grid->body()->rowCount(); ++r)
            if (metrics.horizontalAdvance(cell(grid, r, c)) + 8 > width)
                cut << QString("%1,%2 %3").arg(r).arg(c).arg(cell(grid, r, c));
        if (!grid->summary()->isHidden() && totalMetrics.horizontalAdvance(total(grid, c)) + 8 > width)
            cut << QString("total %1 %2").arg(c).arg(total(grid, c));
    }
    return cut;
}

// A course of a drill, a lesson and a test entry with one attempt that scored the drill.
std::unique_ptr<TCourse> madeCourse()
{
    auto course = std::make_unique<TCourse>();
    course->COURSE_NUM = 7;
    for (int n = 1; n <= 3; ++n) {
        auto *s = new TCourseEntrySummary;
        s->entryNumber = n;
        s->entryType = n == 1 ? 0 : n == 2 ? 1 : 2;
        s->entryTypeDescription = n == 1 ? "Level Drill" : n == 2 ? "Lesson" : "Test";
        s->title = QString("Entry %1").arg(n);
        s->questions = n == 2 ? 0 : 5;
        s->totalMarks = 10;
        s->timeLimit = n == 3 ? 0 : 90;
        s->topicName = "Intervals ";
        s->levelName = "Thirds";
        s->syllabusName = "Music Theory";
        course->entrySummaries << s;
    }
    for (int a = 1; a <= 2; ++a) {
        auto *attempt = new TCourseAttemptResult;
        attempt->attemptNumber = a;
        auto *r = new TCourseEntryResult;
        r->entryNumber = 1;
        r->correct = a == 2 ? 4 : 1;
        r->attempted = 5;
        r->complexCorrect = 3;
        r->complexTotal = 6;
        r->correctMarks = 8;
        r->complexMarks = 6;
        r->timeSpent = 75;
        attempt->entryResults << r;
        course->attempts << attempt;
    }
    return course;
}

} // namespace studenthome_test
using namespace studenthome_test;

class StudentHomeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString share = qEnvironmentVariable("VELNOR_SHARE_DIR");
        QResource::registerResource(share + "/lessons/lessons-en-US.rcc");
    }

    // The rows of one table share a world; a world holds the program's named connections, so it goes
    // before any other test makes its own.
    void init()
    {
        if (qstrcmp(QTest::currentTestFunction(), "practiceTotalsByScoreDisplay") != 0)
            sharedWorld.reset();
    }
    void cleanupTestCase() { sharedWorld.reset(); }

    // The tree after the first reload: the default task chosen, the right side on activity.
    void taskTreeAndDefaultTask()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        auto page = world.page();
        QCOMPARE(page->reloads(), 1);
        QVERIFY(!page->hasPendingReloads() || page->messagesGrid());
        QCOMPARE(page->stack()->currentIndex(), 0);

        QTreeWidgetItem *priority = page->taskItem(TMainPageStudentHome::kPriorityCourses);
        QVERIFY(!priority->isHidden());
        QCOMPARE(priority->childCount(), 1);
        QTreeWidgetItem *open = priority->child(0);
        QCOMPARE(open->data(0, TMainPageStudentHome::ValueRole).toInt(), openCourse);
        // A teacher's markup is shown as text, never drawn.
        QVERIFY2(open->text(0).startsWith("Intervals &lt;b&gt;now&lt;/b&gt;"), qPrintable(open->text(0)));
        QVERIFY2(open->text(0).contains("Due: "), qPrintable(open->text(0)));
        // Never attempted: the alarm clock.
        QVERIFY(!open->data(1, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(page->taskItem(TMainPageStudentHome::kPriorityTests)->isHidden());

        QTreeWidgetItem *upcoming = page->taskItem(TMainPageStudentHome::kUpcomingTests);
        QVERIFY(!upcoming->isHidden());
        QCOMPARE(upcoming->childCount(), 1);
        QVERIFY(upcoming->child(0)->text(0).contains("Starts: "));
        QVERIFY(upcoming->child(0)->data(0, TMainPageStudentHome::DimmedRole).toBool());

        // Tasks: supplied heading hidden under custom; one group item for the two scales courses, the
        // listed priority course left out.
        QTreeWidgetItem *custom = page->taskItem(TMainPageStudentHome::kCustomCourses);
        QVERIFY(!custom->isHidden());
        QStringList texts = childTexts(custom);
        QCOMPARE(texts, QStringList({"Secret", "Scales"}));
        QCOMPARE(childTexts(custom->child(1)), QStringList({"Major", "Minor"}));
        QCOMPARE(custom->child(1)->data(0, TMainPageStudentHome::PageRole).toString(),
                 QString("home_page_custom_courses"));
        // Results: the finished course.
        QTreeWidgetItem *results = page->taskItem(TMainPageStudentHome::kResultCustomCourses);
        QVERIFY(!results->isHidden());
        QCOMPARE(childTexts(results), QStringList({"Scales"}));

        // The default task: the first priority course (there is no priority test).
        QCOMPARE(page->tree()->currentItem(), open);
        QCOMPARE(page->selectedKind(), int(TMainPageStudentHome::kPriorityCourse));

        // Refresh reselects the default task.
        page->tree()->setCurrentItem(page->taskItem(TMainPageStudentHome::kTasks));
        page->refreshAction()->trigger();
        QCOMPARE(page->tree()->currentItem()->type(), int(TMainPageStudentHome::kPriorityCourse));
        QCOMPARE(page->tree()->currentItem()->data(0, TMainPageStudentHome::ValueRole).toInt(), openCourse);
    }

    // Selecting a course shows its panel; Start asks the main window for the course by number, only
    // while it is open.
    void coursePanelAndStart()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        auto page = world.page();
        QSignalSpy admin(page.get(), &TAdminPage::showAdmin);
        QTreeWidgetItem *open = page->taskItem(TMainPageStudentHome::kPriorityCourses)->child(0);
        page->on_homeTasks_currentItemChanged(open);
        QCOMPARE(page->stack()->currentIndex(), 1);
        TStudentHomeGrid *grid = page->courseResultsGrid();
        QVERIFY(!grid->isHidden());
        QCOMPARE(headers(grid), QStringList({"Entry", "Description", "Details"}));
        QCOMPARE(cell(grid, 0, 0), QString("1 - Level Drill"));
        QCOMPARE(cell(grid, 0, 2), QString("Questions: 4 - Syllabus: Music Theory - Level: Major and Minor Seconds"));
        QCOMPARE(total(grid, 1), QString("2 entries"));
        QVERIFY(page->courseInfoPanel()->btnStart->isEnabled());
        page->courseInfoPanel()->btnStart->click();
        QCOMPARE(admin.count(), 1);
        QCOMPARE(admin.first(), (QVariantList{int(ADMIN_COURSE_START), qulonglong(0), openCourse}));

        // The test that opens next week: its entries, no start.
        QTreeWidgetItem *later = page->taskItem(TMainPageStudentHome::kUpcomingTests)->child(0);
        page->tree()->setCurrentItem(later);
        QCOMPARE(page->stack()->currentIndex(), 1);
        QCOMPARE(headers(grid), QStringList({"Entry", "Questions", "Plays", "Secondary\nPlays", "Time"}));
        QCOMPARE(cell(grid, 0, 3), QString("N/A"));
        QCOMPARE(cell(grid, 0, 4), QString("2"));   // 61 seconds round up to 2 minutes
        QVERIFY(!page->courseInfoPanel()->btnStart->isEnabled());
        emit page->courseInfoPanel()->startClicked();
        QCOMPARE(admin.count(), 1);

        // A task whose record is missing offers nothing to start.
        QTreeWidgetItem orphan(TMainPageStudentHome::kCourse);
        orphan.setData(0, TMainPageStudentHome::ValueRole, 999);
        page->on_homeTasks_currentItemChanged(&orphan);
        QCOMPARE(page->stack()->currentIndex(), 2);
        QVERIFY(!page->courseInfoPanel()->btnStart->isEnabled());

        // Entries withheld by the teacher.
        QTreeWidgetItem *secret = page->tree()->findItemByValue(hiddenCourse, TMainPageStudentHome::kCourse);
        QVERIFY(secret);
        page->tree()->setCurrentItem(secret);
        QVERIFY(grid->isHidden());
        QVERIFY(!page->courseHiddenLabel()->isHidden());
        QVERIFY(page->testHiddenLabel()->isHidden());
    }

    // A course's test entry counts the questions of its test.
    void testEntryCountsItsTestsQuestions()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        for (const char *sql :
             {"INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000007, 'With a test', 0, 2)",
              "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
              "VALUES (1000007, 1, 2, 'Check', 1000002)",
              "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000007, 1000005)"})
            VERIFY_RUN(world.sdb.main(), sql);
        auto page = world.page();
        QTreeWidgetItem *item = page->tree()->findItemByValue(1000007, TMainPageStudentHome::kCourse);
        QVERIFY(item);
        page->tree()->setCurrentItem(item);
        TStudentHomeGrid *grid = page->courseResultsGrid();
        QCOMPARE(cell(grid, 0, 0), QString("1 - Test"));
        QCOMPARE(cell(grid, 0, 2), QString("Test: Weekly test - Entries: 1 - Questions: 5"));
    }

    // Headings show their lesson page, or the null page when the language has none.
    void headingPages()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        QVERIFY(TMainPageStudentHome::headingPageUrl("home_page_tasks").endsWith("/html-display/home_page_tasks.html"));
        QVERIFY(TMainPageStudentHome::headingPageUrl("no_such_page").endsWith("/html-display/home_page_null.html"));
        QVERIFY(TMainPageStudentHome::headingPageUrl(QString()).endsWith("/html-display/home_page_null.html"));
        auto page = world.page();
        page->tree()->setCurrentItem(page->taskItem(TMainPageStudentHome::kTasks));
        QCOMPARE(page->stack()->currentIndex(), 2);
        QVERIFY2(page->lessonView()->pageUrl().toString().endsWith("home_page_tasks.html"),
                 qPrintable(page->lessonView()->pageUrl().toString()));
        QVERIFY(!page->lessonView()->toPlainText().isEmpty());
    }

    // Practice results by topic and level, and the reload a finished practice causes.
    void practiceResultsAndActivity()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        auto page = world.page();
        TStudentHomeGrid *topics = page->practiceTopicsGrid();
        QCOMPARE(topics->body()->rowCount(), 1);
        QCOMPARE(headers(topics).size(), 6);
        QCOMPARE(cell(topics, 0, 1), QString("0:03"));   // 125 s and 60 s of practice
        QCOMPARE(cell(topics, 0, 2), QString("11 / 14"));
        QCOMPARE(total(topics, 2), QString("11 / 14"));
        TStudentHomeGrid *levels = page->practiceLevelsGrid();
        QCOMPARE(levels->body()->rowCount(), 2);
        QCOMPARE(headers(levels).mid(0, 3), QStringList({"Syllabus", "Level", "Minutes"}));
        // Headers, scores ("100.00" of the level answered all right) and totals are shown whole.
        QCOMPARE(cell(levels, 1, 4), QString("100.00"));
        QCOMPARE(cutTexts(topics), QStringList());
        QCOMPARE(cutTexts(levels), QStringList());

        // Activity: the practice day and the course run, newest first.
        TStudentHomeGrid *activity = page->activityGrid();
        QCOMPARE(activity->body()->rowCount(), 2);
        QCOMPARE(cell(activity, 0, 1), QString("Practice"));
        QCOMPARE(cell(activity, 1, 1), QString("Course"));
        QCOMPARE(cell(activity, 1, 2), QString("Scales - Major step 1.  (Completed)"));
        QCOMPARE(cell(activity, 1, 3), QString("0:01"));

        // Another practice today: shown at once while the page is visible.
        page->resize(1100, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_VERIFY(!page->hasPendingReloads());
        VERIFY_RUN(world.sdb.main(), QString("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, "
                                             "PRAC_CORRECT, TIME_SPENT_MSECS) VALUES (150012, 1000100, '%1', 2, 1, 500)")
                                         .arg(day(0)));
        world.session->emitActivityEnded(1, 114);
        QCOMPARE(cell(topics, 0, 2), QString("12 / 16"));
        QCOMPARE(activity->body()->rowCount(), 3);
        QCOMPARE(cell(activity, 0, 3), QString());   // half a second counts no minute

        // Practice results are shown for their heading; the practice slots reload their grids.
        page->tree()->setCurrentItem(page->taskItem(TMainPageStudentHome::kPractice));
        QCOMPARE(page->stack()->currentIndex(), 3);
        page->hideTopicsAction()->setChecked(false);
        QVERIFY(topics->body()->rowCount() >= 1);
        QCOMPARE(cutTexts(topics), QStringList());
        // The topic names keep room beside the fixed columns; both lines of a two-line title show.
        int fixedWidth = 0;
        for (int c = 1; c < topics->body()->columnCount(); ++c)
            fixedWidth += topics->body()->horizontalHeader()->sectionSize(c);
        QVERIFY2(topics->width() >= fixedWidth + 120, qPrintable(QString("%1 of %2").arg(topics->width()).arg(fixedWidth)));
        QVERIFY(topics->body()->horizontalHeader()->height() >= 2 * topics->body()->horizontalHeader()->fontMetrics().lineSpacing());
        velnor::test::saveShot(page.get(), "studenthome_practice.png");
        page->hide();

        // While hidden, a signal only marks the data stale.
        world.session->someResultsCleared();
        QVERIFY(page->hasPendingReloads());
    }

    // A student who practised every topic once today, and ran a course step among them: the recent
    // activity shows the latest twenty in the order they happened, not twenty of the day chosen by ties.
    void oneDaysActivityIsLatestFirst()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        QSqlQuery q(world.sdb.main());
        QVERIFY(q.exec("select L.TOPIC_NUM, min(L.LEVEL_DEF_NUM) from G_LEVEL L where L.SYLLABUS_NUM = 15 "
                       "and REP_TOPIC_IN_EDITION(L.TOPIC_NUM, 2) = 1 group by 1 order by 1"));
        QList<int> topics, levels;
        while (q.next()) {
            topics << q.value(0).toInt();
            levels << q.value(1).toInt();
        }
        QCOMPARE(topics.size(), 38);
        // Practised one a minute from 08:00, in an order unlike the topic or level numbers; the rows of
        // one day tie on their date.
        QList<int> practised;
        for (int i = 0; i < 38; ++i) {
            const int topic = (i * 7) % 38;
            practised << topics.at(topic);
            VERIFY_RUN(world.sdb.main(),
                       QString("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                               "TIME_SPENT_MSECS, LAST_PRACTICE_TIME) VALUES (%1, %2, '%3', 5, 3, 60000, '%3 %4')")
                           .arg(levels.at(topic))
                           .arg(studenthome_test::student)
                           .arg(day(0), QTime(8, 0).addSecs(60 * i).toString("HH:mm:ss")));
        }
        // A course step between the practice of 08:25 and 08:26.
        VERIFY_RUN(world.sdb.main(), QString("INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, "
                                             "ENTRY_ATTEMPT_NUM, DRILL_CORRECT, DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE, "
                                             "TIME_SPENT_MSECS) VALUES (1000011, 2, 1, 1, 1, 1, 4, '%1 08:25:30', 1000)")
                                         .arg(day(0)));

        auto page = world.page();
        page->resize(1100, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        velnor::test::saveShot(page.get(), "studenthome_activity.png");
        QStringList shown, expected;
        for (const THomeActivity &a : page->activityRecords())
            shown << QString("%1 %2 %3").arg(a.kind).arg(a.kind == 1 ? a.topicNumber : a.courseNumber)
                         .arg(a.date.toString("HH:mm:ss"));
        for (int i = 37; i >= 26; --i)
            expected << QString("1 %1 %2").arg(practised.at(i)).arg(QTime(8, 0).addSecs(60 * i).toString("HH:mm:ss"));
        expected << QString("3 %1 08:25:30").arg(groupedA);
        for (int i = 25; i >= 19; --i)
            expected << QString("1 %1 %2").arg(practised.at(i)).arg(QTime(8, 0).addSecs(60 * i).toString("HH:mm:ss"));
        QCOMPARE(shown, expected);
        // The grid shows them in that order, the course step where it happened.
        TStudentHomeGrid *activity = page->activityGrid();
        QCOMPARE(activity->body()->rowCount(), 20);
        QCOMPARE(cell(activity, 11, 1), QString("Practice"));
        QCOMPARE(cell(activity, 12, 1), QString("Course"));
        QCOMPARE(cell(activity, 12, 2), QString("Scales - Major step 1.  (Completed)"));
        QCOMPARE(cell(activity, 13, 1), QString("Practice"));
    }

    // The database stamps a practice row with the time it last grew on its own day; a row of another
    // day, or one only renumbered, keeps the time it has.
    void practiceRowsKeepTheirTime()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        QSqlDatabase db = world.sdb.main();
        auto stamp = [&db](int level, const QString &date) {
            return velnor::test::scalar(db, QString("select LAST_PRACTICE_TIME from G_STATS where LEVEL_DEF_NUM = %1 "
                                                    "and USER_NUM = %2 and STATS_DATE = '%3'")
                                                .arg(level)
                                                .arg(studenthome_test::student)
                                                .arg(date));
        };
        QVERIFY(stamp(150012, day(-1)).isNull());   // brought in without a time
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        VERIFY_RUN(db, QString("INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED) "
                               "VALUES (150012, %1, '%2', 1)").arg(studenthome_test::student).arg(day(0)));
        const QDateTime first = stamp(150012, day(0)).toDateTime();
        QVERIFY2(first >= before && first <= QDateTime::currentDateTime().addSecs(1), qPrintable(first.toString()));

        VERIFY_RUN(db, QString("UPDATE G_STATS SET LAST_PRACTICE_TIME = '%1 07:00' WHERE STATS_DATE = '%1'").arg(day(0)));
        VERIFY_RUN(db, QString("UPDATE G_STATS SET LEVEL_DEF_NUM = 150014 WHERE STATS_DATE = '%1'").arg(day(0)));
        QCOMPARE(stamp(150014, day(0)).toDateTime().time(), QTime(7, 0));
        VERIFY_RUN(db, QString("UPDATE G_STATS SET PRAC_ATTEMPTED = PRAC_ATTEMPTED + 1 WHERE STATS_DATE = '%1'").arg(day(0)));
        QVERIFY(stamp(150014, day(0)).toDateTime() >= before);
        VERIFY_RUN(db, QString("UPDATE G_STATS SET PRAC_ATTEMPTED = PRAC_ATTEMPTED + 1 WHERE STATS_DATE = '%1'").arg(day(-1)));
        QVERIFY(stamp(150012, day(-1)).isNull());
    }

    // A one-page course that the course runner ran to its end is completed on the home page: its task
    // has no alarm clock and reads as all attempts done, and the recent activity says "(Completed)".
    void finishedOnePageCourseIsCompleted()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        for (const QString &sql :
             {QString("INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM, RETAKE) "
                      "VALUES (1000006, 'One page', 0, 2, 1)"),
              QString("INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, TIMESLOT_TYPE, START_DATE, END_DATE) "
                      "VALUES (1000006, 1, 1, '%1', '%2')").arg(day(-1), day(30)),
              QString("INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) "
                      "VALUES (1000006, 1, 3, 'Welcome')"),
              QString("INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000006, 1000005)")})
            VERIFY_RUN(world.sdb.main(), sql);
        {
            QWidget window;
            TCourseRunner runner(world.session.get(), &window, &window, nullptr, nullptr, true);
            QSignalSpy finished(&runner, &TAsyncTask::taskFinished);
            VERIFY_OK(runner.result, runner.start(1000006, 0, TTopicList(), *world.session->syllabusList(), false));
            QVERIFY(runner.lessonViewer());
            velnor::test::MessageBoxAnswerer done;
            runner.lessonNext();
            QTRY_COMPARE(finished.count(), 1);
            QVERIFY2(done.text().startsWith("You have finished the course!"), qPrintable(done.text()));
        }
        auto page = world.page();
        QTreeWidgetItem *item = page->tree()->findItemByValue(1000006, TMainPageStudentHome::kPriorityCourse);
        QVERIFY(item);
        QVERIFY(item->data(1, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(item->data(0, TMainPageStudentHome::DimmedRole).toBool());
        QVERIFY2(item->text(0).contains("All attempts completed."), qPrintable(item->text(0)));
        TStudentHomeGrid *activity = page->activityGrid();
        QCOMPARE(cell(activity, 0, 1), QString("Course"));
        QCOMPARE(cell(activity, 0, 2), QString("One page step 1.  (Completed)"));
    }

    // Messages: a pop-up announced once and marked read; a read state that cannot be saved is
    // reported without keeping the student on the page, and saved on the next try.
    void messagesAndLeaving()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        for (const char *sql :
             {"INSERT INTO G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT, MESSAGE_CREATED_UTC, "
              "SHOW_POPUP) VALUES (1, 'n1', 'Concert <Friday>', 'Bring your <b>recorder</b>', '2024-01-01', 1)",
              "INSERT INTO G_SCHOOL_MESSAGE (MESSAGE_NUM, MESSAGE_NAME, MESSAGE_TITLE, MESSAGE_TEXT, MESSAGE_CREATED_UTC) "
              "VALUES (2, 'n2', 'Homework', 'Page 4', '2024-01-02')",
              "INSERT INTO G_SCHOOL_MESSAGE_APP (MESSAGE_NUM, APP_NUM) VALUES (1, 2)",
              "INSERT INTO G_SCHOOL_MESSAGE_APP (MESSAGE_NUM, APP_NUM) VALUES (2, 2)",
              "INSERT INTO G_USER_MESSAGE (USER_NUM, MESSAGE_NUM) VALUES (1000100, 1)",
              "INSERT INTO G_USER_MESSAGE (USER_NUM, MESSAGE_NUM) VALUES (1000100, 2)"})
            VERIFY_RUN(world.sdb.main(), sql);
        velnor::test::MessageBoxAnswerer announcement;
        auto page = world.page();
        QVERIFY(announcement.answered());
        QCOMPARE(announcement.title(), QString("Message"));
        QVERIFY2(announcement.text().contains("Concert &lt;Friday&gt;"), qPrintable(announcement.text()));
        QVERIFY(announcement.text().contains("&lt;b&gt;recorder"));
        QCOMPARE(velnor::test::count(world.sdb.main(), "SELECT COUNT(*) FROM G_USER_MESSAGE WHERE MESSAGE_NUM = 1 "
                                                       "AND MESSAGE_VIEWED_UTC IS NOT NULL"),
                 1);
        QVERIFY(!page->messagesLabel()->isHidden());
        QCOMPARE(page->messagesGrid()->body()->rowCount(), 2);

        // Reading the other message, then leaving while the database refuses the write.
        TSchoolMessageWidget *grid = page->messagesGrid();
        for (int row = 0; row < grid->body()->rowCount(); ++row)
            if (grid->rowValue(row, 0) == 2)
                grid->body()->setCurrentCell(row, 0);
        grid->messageSelected();
        velnor::test::DatabaseFaults faults(world.sdb.main());
        VERIFY_FAULT(faults, failWrites("G_USER_MESSAGE", true));
        velnor::test::MessageBoxAnswerer failure;
        QVERIFY(page->validateAndSave());
        QVERIFY(failure.answered());
        QVERIFY2(failure.text().contains("Unable to save message details."), qPrintable(failure.text()));
        VERIFY_FAULT(faults, failWrites("G_USER_MESSAGE", false));
        QVERIFY(page->validateAndSave());
        QCOMPARE(velnor::test::count(world.sdb.main(), "SELECT COUNT(*) FROM G_USER_MESSAGE WHERE MESSAGE_NUM = 2 "
                                                       "AND MESSAGE_VIEWED_UTC IS NOT NULL"),
                 1);
    }

    void activityDescriptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("text");
        QTest::newRow("test steps") << 2 << 3 << 5 << false << "Quiz steps 3 to 5.  Not completed";
        QTest::newRow("test step") << 2 << 4 << 4 << false << "Quiz step 4.  Not completed";
        QTest::newRow("test done") << 2 << 1 << 4 << true << "Quiz.  (Completed)";
        QTest::newRow("course open") << 3 << 1 << 2 << false << "Quiz steps 1 to 2";
        QTest::newRow("course done") << 3 << 2 << 2 << true << "Quiz step 2.  (Completed)";
        QTest::newRow("practice") << 1 << 0 << 0 << false << "Quiz";
        QTest::newRow("other") << 9 << 0 << 0 << false << "";
    }
    void activityDescriptions()
    {
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, completed);
        QFETCH(QString, text);
        THomeActivity a;
        a.kind = kind;
        a.name = "Quiz";
        a.firstEntry = first;
        a.lastEntry = last;
        a.completed = completed;
        QCOMPARE(TStudentHomeGrid::activityDescription(a), text);
    }

    void minutesRoundUp()
    {
        QCOMPARE(THomeActivity::minutesOf(0), 0);
        QCOMPARE(THomeActivity::minutesOf(500), 0);
        QCOMPARE(THomeActivity::minutesOf(1000), 1);
        QCOMPARE(THomeActivity::minutesOf(60000), 1);
        QCOMPARE(THomeActivity::minutesOf(61000), 2);
    }

    // Columns of the course and test result fills by the score display setting.
    void resultColumns_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("courseColumns");
        QTest::addColumn<int>("testColumns");
        QTest::newRow("questions") << 0 << 5 << 6;
        QTest::newRow("both") << 1 << 7 << 9;
        QTest::newRow("detailed") << 2 << 5 << 6;
        QTest::newRow("none") << 3 << 3 << 3;
    }
    void resultColumns()
    {
        QFETCH(int, display);
        QFETCH(int, courseColumns);
        QFETCH(int, testColumns);
        velnor::test::SettingsScope scope;
        TProgramSettings::instance()->scoreDisplay = display;
        const auto course = madeCourse();
        TStudentHomeGrid grid;
        const int latest = TStudentHomeGrid::latestAttemptIndex(*course);
        QCOMPARE(latest, 2);
        grid.showCourseResults(*course, latest);
        QCOMPARE(grid.body()->columnCount(), courseColumns);
        QCOMPARE(grid.body()->rowCount(), 3);
        if (display != 3) {
            // The latest attempt; the lesson has no score; the missing entry results count as zeros.
            QCOMPARE(cell(&grid, 0, 3), display == 2 ? QString("3 / 6") : QString("4 / 5"));
            QCOMPARE(cell(&grid, 1, 3), QString("-"));
            QCOMPARE(cell(&grid, 2, 3), display == 2 ? QString("0 / 0") : QString("0 / 0"));
        }
        QCOMPARE(total(&grid, 2), QString("10"));
        grid.showTestResults(*course, latest);
        QCOMPARE(grid.body()->columnCount(), testColumns);
        QCOMPARE(cell(&grid, 0, 0), QString("Intervals, Thirds \nMusic Theory"));
        QCOMPARE(cell(&grid, 0, 2), QString("1:15 / 1:30"));
        QCOMPARE(cell(&grid, 2, 2), QString(""));
        if (display == 0 || display == 1)
            QCOMPARE(cell(&grid, 0, 4), QString("8 / 10"));
        grid.showTestEntries(*course);
        QCOMPARE(cell(&grid, 2, 4), QString("N/A"));
        QCOMPARE(cell(&grid, 0, 4), QString("2"));
    }

    // The practice grids by score display. Under display 2 a row counts the questions attempted, while
    // the totals row shows correct over attempted as under displays 0 and 1.
    void practiceTotalsByScoreDisplay_data()
    {
        QTest::addColumn<int>("display");
        // The topic grid's row from its minutes column on, and its totals row.
        QTest::addColumn<QString>("topicRow");
        QTest::addColumn<QString>("topicTotals");
        QTest::newRow("questions") << 0 << "0:03 | 11 / 14 | 78.57" << "Total | 0:03 | 11 / 14 | 78.57";
        QTest::newRow("both") << 1 << "0:03 | 11 / 14 | 78.57 | 7 / 10 | 70.00"
                              << "Total | 0:03 | 11 / 14 | 78.57 | 7 / 10 | 70.00";
        QTest::newRow("detailed") << 2 << "0:03 | 14 | 7 / 10 | 70.00" << "Total | 0:03 | 11 / 14 | 7 / 10 | 70.00";
        QTest::newRow("none") << 3 << "0:03" << "Total | 0:03";
    }
    void practiceTotalsByScoreDisplay()
    {
        QFETCH(int, display);
        QFETCH(QString, topicRow);
        QFETCH(QString, topicTotals);
        if (!sharedWorld) {
            sharedWorld = std::make_unique<HomeWorld>();
            QVERIFY2(sharedWorld->loaded, qPrintable(sharedWorld->error));
            // Detailed scores in both levels, so that every score column has a total of its own.
            VERIFY_RUN(sharedWorld->sdb.main(), "UPDATE G_STATS SET COMPLEX_CORRECT = 5, COMPLEX_INCORRECT = 3 "
                                                "WHERE LEVEL_DEF_NUM = 150012");
            VERIFY_RUN(sharedWorld->sdb.main(), "UPDATE G_STATS SET COMPLEX_CORRECT = 2 WHERE LEVEL_DEF_NUM = 150013");
        }
        QVERIFY2(sharedWorld->loaded, qPrintable(sharedWorld->error));
        velnor::test::SettingsScope scope;
        TProgramSettings::instance()->scoreDisplay = display;
        auto page = sharedWorld->page();
        TStudentHomeGrid *topics = page->practiceTopicsGrid();
        QCOMPARE(topics->body()->rowCount(), 1);
        QCOMPARE(rowTexts(topics, 0, 1), topicRow);
        QCOMPARE(totalTexts(topics, 0), topicTotals);
        // The level grid's two rows add up to the same totals, one column further right.
        TStudentHomeGrid *levels = page->practiceLevelsGrid();
        QCOMPARE(levels->body()->rowCount(), 2);
        QCOMPARE(totalTexts(levels, 2), totalTexts(topics, 1));
    }

    // The latest attempt is the highest-numbered one, whatever the order of the list.
    void latestAttemptByNumber()
    {
        auto course = madeCourse();
        std::swap(course->attempts[0], course->attempts[1]);
        QCOMPARE(TStudentHomeGrid::latestAttemptIndex(*course), 1);
        TCourse empty;
        QCOMPARE(TStudentHomeGrid::latestAttemptIndex(empty), 0);
    }

    void taskOrder()
    {
        const QDateTime now = QDateTime::currentDateTime();
        THomeTask open, closed, waiting, done;
        open.openNow = true;
        open.due = now.addDays(3);
        waiting = open;
        waiting.noAttempts = true;
        done = open;
        done.allAttemptsCompleted = true;
        closed.due = now.addDays(1);
        QList<THomeTask> tasks{closed, done, open, waiting};
        for (int i = 0; i < tasks.size(); ++i)
            tasks[i].number = i;
        std::sort(tasks.begin(), tasks.end(), THomeTask::less);
        QList<int> order;
        for (const THomeTask &t : tasks)
            order << t.number;
        QCOMPARE(order, QList<int>({3, 2, 1, 0}));
    }

    void fallbackSyllabusExists()
    {
        HomeWorld world;
        QVERIFY2(world.loaded, qPrintable(world.error));
        QVERIFY(world.session->syllabusList()->find(cataloguenumbers::fallbackSyllabus));
    }

private:
    std::unique_ptr<HomeWorld> sharedWorld;
};

VELNOR_TEST_CLASS(StudentHomeTest);

#include "tst_studenthome.moc"
