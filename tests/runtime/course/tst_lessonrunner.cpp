// The lesson runner on the embedded database: the pages of a topic's lesson set in the viewer, and a
// G_LESSON_STATS row for every lesson left.
#include "coursefixture.h"
#include "records/curriculum/lesson.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/lessonrunner.h"
#include "runtime/course/lessonviewer.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "uiwidgets/tcombobox.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace coursetest;
using velnor::test::count;
using velnor::test::TestDatabase;

namespace {
// Cleanup deletes user 5101 by its literal number and the stats queries use 5101 and 7001 as
// literals, so changing any of these constants means changing those strings too.
const int lessonUser = 5101;
const int lessonTopic = 7001;
const int lessonSet = 2101;
} // namespace

// Every test gets a fresh user and an eight-lesson set from init. Cleanup empties the stats,
// course, lesson and user rows and the shared TLessonList, so the next init's appends do not pile
// onto lessons left from an earlier test.
class LessonRunnerTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<TestSession> session;
    ManualClock clock;
    QWidget mainWindow;
    TActivityToolBar *toolBar = nullptr;

    // Registers topic 7001 in the session's topic manager, pointing at the given lesson set;
    // passing 0 gives a topic whose start shows nothing.
    void addTopic(int lessonsCourse)
    {
        auto topic = QSharedPointer<TTopic>::create();
        topic->TOPIC_NUM = lessonTopic;
        topic->TOPIC_NAME = QStringLiteral("Intervals");
        topic->lessonSetNum = lessonsCourse;
        TTopicManager::of(*session)->addTopic(topic);
    }

    // The runner reads time from the manual clock, so the TIME_SPENT_MSECS of each row is exactly
    // what the test advanced while that lesson was shown.
    std::unique_ptr<TLessonRunner> makeRunner()
    {
        auto runner = std::make_unique<TLessonRunner>(session.get(), toolBar, &mainWindow);
        runner->setClock(&clock);
        return runner;
    }

private slots:
    void initTestCase()
    {
        TTopicManager::installInSession();
        // The toolbar is parented to mainWindow, which outlives every test, so one toolbar serves
        // all runners and its labels can be read after a lesson change.
        toolBar = new TActivityToolBar(&mainWindow);
    }
    void init()
    {
        VERIFY_OPEN(tdb, db);
        QVERIFY(addUser(db, lessonUser));
        session = std::make_unique<TestSession>(db, lessonUser);
        QList<EntrySpec> specs;
        // Lessons 9001 to 9008 exist both as G_LESSON rows and as in-memory TLesson objects, and
        // become entries 1 to 8 of the set in this order.
        for (int i = 1; i <= 8; ++i) {
            VERIFY_RUN(db, QString("insert into G_LESSON (LESSON_NUM, LESSON_NAME, LESSON_FILENAME) values (%1, 'Lesson %1', 'l%1.html')")
                               .arg(9000 + i));
            auto *lesson = new TLesson;
            lesson->LESSON_NUM = 9000 + i;
            // Lesson 3 alone is named "Intervals", so the toolbar line checked at entry 3 reads
            // "Intervals (3 / 8)".
            lesson->LESSON_NAME = i == 3 ? QStringLiteral("Intervals") : QStringLiteral("Lesson %1").arg(i);
            lesson->LESSON_FILENAME = QStringLiteral("l%1.html").arg(i);
            TLessonList::instance().append(lesson);
            specs.append({1, 0, 0, 0, "Lesson", 9000 + i});
        }
        QString error;
        QVERIFY2(addCourse(db, lessonSet, ctLessonSet, specs, 0, 1, true, &error), qPrintable(error));
    }
    void cleanup()
    {
        TLessonList::instance().clear();
        velnor::test::run(db, "delete from G_LESSON_STATS");
        velnor::test::run(db, "delete from G_COURSE");
        velnor::test::run(db, "delete from G_LESSON");
        velnor::test::run(db, "delete from G_USER where USER_NUM = 5101");
        session.reset();
    }

    // Trace: start shows entry 1. After 1500 ms, combo index 2 (zero-based) moves to entry 3 and
    // writes 9001's row with 1500. After 2500 ms more, exit writes 9003's row with 2500, giving
    // two rows in all.
    void lessonsLeftWriteRows()
    {
        addTopic(lessonSet);
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(lessonTopic, lessonUser, db));
        QCOMPARE(runner->currentEntryNum, 1);
        QVERIFY(!runner->viewer()->isHidden());
        clock.advance(1500);
        runner->lessonCombo(2);
        QCOMPARE(runner->currentEntryNum, 3);
        QCOMPARE(toolBar->findChild<QLabel *>("activityLine2")->text(), QString("Intervals (3 / 8)"));
        clock.advance(2500);
        runner->lessonExit();
        QCOMPARE(finished.count(), 1);
        QVERIFY(runner->viewer()->isHidden());
        QCOMPARE(count(db, "select count(*) from G_LESSON_STATS"), 2);
        QCOMPARE(count(db, "select TIME_SPENT_MSECS from G_LESSON_STATS where LESSON_NUM = 9001 and USER_NUM = 5101 "
                           "and TOPIC_NUM = 7001"), 1500);
        QCOMPARE(count(db, "select TIME_SPENT_MSECS from G_LESSON_STATS where LESSON_NUM = 9003"), 2500);
        // Leaving again writes nothing more.
        runner->lessonExit();
        QCOMPARE(count(db, "select count(*) from G_LESSON_STATS"), 2);
    }

    // With user 0, moving to the next lesson and exiting still write no G_LESSON_STATS row.
    void withoutUserNothingIsWritten()
    {
        addTopic(lessonSet);
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(lessonTopic, 0, db));
        runner->lessonNext();
        runner->lessonExit();
        QCOMPARE(count(db, "select count(*) from G_LESSON_STATS"), 0);
    }

    // Previous on entry 1 leaves it at 1, seven nexts reach entry 8 with Next disabled, and one
    // more next finishes the task. Each of the eight lessons shown leaves one row, hence 8.
    void nextOnTheLastFinishesAndPreviousOnTheFirstStays()
    {
        addTopic(lessonSet);
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(lessonTopic, lessonUser, db));
        runner->lessonPrevious();
        QCOMPARE(runner->currentEntryNum, 1);
        for (int i = 0; i < 7; ++i)
            runner->lessonNext();
        QCOMPARE(runner->currentEntryNum, 8);
        QVERIFY(!runner->viewer()->btnNext->isEnabled());
        runner->lessonNext();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(count(db, "select count(*) from G_LESSON_STATS"), 8);
        // The same topic again reuses the loaded set and starts at its first lesson.
        VERIFY_OK(runner->result, runner->start(lessonTopic, lessonUser, db));
        QCOMPARE(runner->currentEntryNum, 1);
    }

    // A topic with lesson set 0 starts without error but keeps the viewer hidden; an unregistered
    // topic number fails with a message naming it.
    void topicWithoutLessonsShowsNothing()
    {
        addTopic(0);
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(lessonTopic, lessonUser, db));
        QVERIFY(runner->viewer()->isHidden());
        QVERIFY(!runner->start(4242, lessonUser, db));
        QCOMPARE(runner->result.message, QString("Unknown topic number 4242."));
    }

    // Two broken sets for course 2102: a plain course type given as a lesson set, and a lesson set
    // with no entries. Both must fail with etGeneralError and these exact messages.
    void wrongLessonSets_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withEntries");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a lesson set") << int(ctCourse) << true << "Course Course 2102 is not type Lessons.";
        QTest::newRow("no entries") << int(ctLessonSet) << false << "Lessons Course 2102 does not have any entries yet.";
    }
    void wrongLessonSets()
    {
        QFETCH(int, type);
        QFETCH(bool, withEntries);
        QFETCH(QString, message);
        QString error;
        QList<EntrySpec> specs;
        if (withEntries)
            specs.append({1, 0, 0, 0, "Lesson", 9001});
        QVERIFY2(addCourse(db, 2102, type, specs, 0, 1, true, &error), qPrintable(error));
        addTopic(2102);
        auto runner = makeRunner();
        QVERIFY(!runner->start(lessonTopic, lessonUser, db));
        QCOMPARE(runner->result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(runner->result.message, message);
    }

    // After a good start, the lesson list is emptied and the course renumbered so the topic points
    // at 2103, and the second start must fail. Afterwards the runner must hold no entries, an
    // empty combo, and entry 0 that previous and combo moves do not change.
    void failedStartLeavesNoStaleList()
    {
        addTopic(lessonSet);
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(lessonTopic, lessonUser, db));
        TLessonList::instance().clear();
        VERIFY_RUN(db, QString("update G_COURSE set COURSE_NUM = 2103 where COURSE_NUM = %1").arg(lessonSet));
        auto topic = findTopicInList(TTopicManager::of(*session)->topics, lessonTopic);
        topic->lessonSetNum = 2103;
        QVERIFY(!runner->start(lessonTopic, lessonUser, db));
        QVERIFY2(runner->result.message.startsWith("Lessons Course 2101 has invalid entries."), qPrintable(runner->result.fullText()));
        QCOMPARE(runner->entryCount, 0);
        QCOMPARE(runner->viewer()->comboLessons->count(), 0);
        runner->lessonPrevious();
        runner->lessonCombo(3);
        QCOMPARE(runner->currentEntryNum, 0);
        // The lesson on show when the start began has its one row, and no second one.
        QCOMPARE(count(db, "select count(*) from G_LESSON_STATS"), 1);
    }
};

VELNOR_TEST_CLASS(LessonRunnerTest);
#include "tst_lessonrunner.moc"
