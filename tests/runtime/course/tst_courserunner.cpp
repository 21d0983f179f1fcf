// Whole course runs, headless on the embedded database with the run topic: a display page, a drill and
// a test entry; an interruption and a resume at the saved entry; the course time running out; and
// the rows each step writes.
#include "coursefixture.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/course/courserunner.h"
#include "runtime/course/coursetestrunner.h"
#include "runtime/question/questionrunner.h"
#include "runtopic.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"

#include <QSignalSpy>
#include <QTest>

using namespace coursetest;
using velnor::test::count;
using velnor::test::MessageBoxAnswerer;
using velnor::test::TestDatabase;

namespace {
// These are the row numbers this fixture writes. Cleanup deletes user 5301 by the literal, which
// must stay equal to runUser.
const int runUser = 5301;
const int runCourse = 2301;
const int runTest = 2302;
// The level row that prepareDatabase adds and that the drill entries point at.
const int runLevel = 1000601;
} // namespace

// One database, clock, window and topic list serve every slot. The session is rebuilt in init and
// dropped in cleanup, and the course rows are deleted after each slot so the same course numbers
// can be written again.
class CourseRunnerTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<TestSession> session;
    ManualClock clock;
    // Parent for the runner's windows; makeRunner passes it twice.
    QWidget mainWindow;
    TSyllabusList syllabi;
    TTopicList topics;

    // Every runner gets the fixture's ManualClock through setClock.
    std::unique_ptr<TCourseRunner> makeRunner()
    {
        auto runner = std::make_unique<TCourseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr, true);
        runner->setClock(&clock);
        return runner;
    }

    // Sets the static flag that runtopic::Drill::isAnswerCorrect reads, then submits the open
    // drill form. Two event passes let work queued by the first pass run too, before the caller
    // checks. A failing QVERIFY returns only from this helper.
    static void answer(TQuestionRunner *questions, bool correct)
    {
        runtopic::Drill::nextAnswerCorrect = correct;
        TDrillForm *form = questions->currentForm();
        QVERIFY(form);
        form->submitAnswer();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Writes the test course runTest with one drill entry on runLevel. It then writes course
    // runCourse with three entries: a Welcome page, a drill of two questions limited by
    // entryLimit, and a test entry pointing at runTest, all under timeLimit for the whole course.
    void writeCourse(int timeLimit, int entryLimit = 0)
    {
        QString error;
        QVERIFY2(addCourse(db, runTest, ctTest, {{0, 1, 0, 0, "Test drill", 0, runLevel}}, 0, 5, true, &error),
                 qPrintable(error));
        QVERIFY2(addCourse(db, runCourse, ctCourse,
                           {{3, 0, 0, 0, "Welcome"}, {0, 2, entryLimit, 0, "Drill", 0, runLevel}, {2, 0, 0, runTest, "Test"}},
                           timeLimit, 2, true, &error),
                 qPrintable(error));
    }

private slots:
    // Runs once. The registered topic goes into the list with a callback that does nothing,
    // syllabus 15 matches the level row prepareDatabase writes, and every question the test runner
    // asks is answered true.
    void initTestCase()
    {
        TTopicManager::installInSession();
        topics.append(TTopicRef(&runtopic::registered(), [](TTopic *) {}));
        auto *syllabus = new TSyllabus;
        syllabus->SYLLABUS_NUM = 15;
        syllabi.append(syllabus);
        TCourseTestRunner::setQuestionAnswer([](const QString &, const QString &) { return true; });
    }
    // Clears the question hook set in initTestCase.
    void cleanupTestCase() { TCourseTestRunner::setQuestionAnswer({}); }
    // For each slot: the user, the run topic's level table and level, then a fresh session whose
    // topic manager gets the run topic.
    void init()
    {
        VERIFY_OPEN(tdb, db);
        QVERIFY(addUser(db, runUser));
        QString error;
        QVERIFY2(runtopic::prepareDatabase(db, runLevel, &error), qPrintable(error));
        session = std::make_unique<TestSession>(db, runUser);
        TTopicManager::of(*session)->addTopic(topics.first());
    }
    // Deletes the rows the slots write, then drops the session so init builds a new one.
    void cleanup()
    {
        velnor::test::run(db, "delete from G_COURSE_USER");
        velnor::test::run(db, "delete from G_COURSE_ENTRY");
        velnor::test::run(db, "delete from G_COURSE");
        velnor::test::run(db, QString("delete from %1").arg(runtopic::mainTable));
        velnor::test::run(db, QString("delete from G_LEVEL where LEVEL_DEF_NUM = %1").arg(runLevel));
        velnor::test::run(db, "delete from G_USER where USER_NUM = 5301");
        session.reset();
    }

    // The first run shows the page, gives one drill answer and closes; the second run resumes at
    // the saved entry and finishes the drill and the test.
    void interruptedCourseResumesAndFinishes()
    {
        writeCourse(0);
        {
            auto runner = makeRunner();
            QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
            // The second argument is 0 for a new attempt here and 1 when resuming below.
            VERIFY_OK(runner->result, runner->start(runCourse, 0, topics, syllabi, false));
            QCOMPARE(runner->currentEntryNum, 1);
            QVERIFY(runner->lessonViewer() && !runner->lessonViewer()->isHidden());
            // Leaving the Welcome page moves on to the drill, entry 2.
            runner->lessonNext();
            QCOMPARE(runner->currentEntryNum, 2);
            answer(runner->questionRunner(), true);
            MessageBoxAnswerer exitBox(QMessageBox::Ok);
            // Closing the drill form with a question still open interrupts the course, which shows
            // the exit box and finishes the task.
            runner->questionRunner()->currentForm()->close();
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(exitBox.text(), QString("You have exited the course before completing it, and you can resume from "
                                             "where you left off at a later date.\n\nUse the Home page on the main "
                                             "screen to review your scores."));
        }
        // The saved position is attempt 1 at entry 2, on the course's own row, which has no
        // TEST_NUM.
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER where COURSE_NUM = 2301 and TEST_NUM is null "
                           "and LAST_ATTEMPT_NUM = 1 and LAST_ENTRY_NUM = 2"), 1);
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where ENTRY_NUM = 1 and ENTRY_ACTION = 0 and DRILL_ATTEMPTED = 1"), 1);
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where ENTRY_NUM = 2 and ENTRY_ACTION = 3 and DRILL_ATTEMPTED = 1"), 1);

        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        MessageBoxAnswerer resumeBox(QMessageBox::Ok);
        VERIFY_OK(runner->result, runner->start(runCourse, 1, topics, syllabi, false));
        // Part 2 of 3 is the drill entry. Of its two questions, one was answered before the exit,
        // so 1 remains.
        QCOMPARE(resumeBox.text(), QString("You are resuming at Intervals (part 2 of 3) and have 1 question to attempt."));
        QCOMPARE(runner->currentEntryNum, 2);
        answer(runner->questionRunner(), true);
        // The second answer completes the drill and moves the course to its test entry.
        QCOMPARE(runner->currentEntryNum, 3);
        auto *test = qobject_cast<TCourseTestRunner *>(runner->entryAt(3)->testRunner.data());
        QVERIFY(test);
        MessageBoxAnswerer doneBox(QMessageBox::Ok);
        // The test course has one question, so this answer finishes the test and with it the
        // course.
        answer(test->questionRunner(), true);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(doneBox.text(), QString("You have finished the course!\n\nUse the Home page on the main screen to review your scores."));
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT r join G_COURSE_USER u on u.COURSE_USER_NUM = r.COURSE_USER_NUM "
                           "where u.COURSE_NUM = 2301 and u.TEST_NUM is null and r.ENTRY_NUM = 3 and r.ENTRY_ACTION = 4"), 1);
        // The test writes its own G_COURSE_USER row, tied to course entry 3 and TEST_NUM 2302, and
        // its result row joins through it.
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER where COURSE_NUM = 2301 and COURSE_ENTRY_NUM = 3 "
                           "and TEST_NUM = 2302"), 1);
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT r join G_COURSE_USER u on u.COURSE_USER_NUM = r.COURSE_USER_NUM "
                           "where u.TEST_NUM = 2302 and r.DRILL_ATTEMPTED = 1 and r.ENTRY_ACTION = 4"), 1);
        QVERIFY(count(db, "select sum(TIME_SPENT_MSECS) from G_COURSE_ATTEMPT_TIME") >= 0);
    }

    // The student's list names a course's test entry after its test, as it names a drill after its
    // topic, whatever title the entry stores.
    void testEntryListedUnderItsTestsName_data()
    {
        // The stored title is either empty or differs from the test's name; both rows must show
        // the test's name.
        QTest::addColumn<QString>("stored");
        QTest::newRow("no title") << QString();
        QTest::newRow("an older name") << QStringLiteral("Old quiz");
    }
    void testEntryListedUnderItsTestsName()
    {
        QFETCH(QString, stored);
        QString error;
        QVERIFY2(addCourse(db, runTest, ctTest, {{0, 1, 0, 0, "Test drill", 0, runLevel}}, 0, 5, true, &error),
                 qPrintable(error));
        QVERIFY2(addCourse(db, runCourse, ctCourse, {{0, 2, 0, 0, "Drill", 0, runLevel}, {2, 0, 0, runTest, stored}}, 0, 2,
                           true, &error),
                 qPrintable(error));
        // The test course is renamed after both courses exist, so the listed name can only come
        // from G_COURSE.
        VERIFY_RUN(db, QString("update G_COURSE set COURSE_NAME = 'Year 8 test' where COURSE_NUM = %1").arg(runTest));
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(runCourse, 0, topics, syllabi, false));
        QString drill, test;
        QIcon icon;
        // entryTreeItem takes row indices from 0, so row 1 is the test entry.
        runner->entryTreeItem(0, drill, icon);
        runner->entryTreeItem(1, test, icon);
        QCOMPARE(drill, runtopic::registered().TOPIC_NAME.trimmed());
        // The name, then the test's summary on its own line.
        QCOMPARE(test.section(QStringLiteral("<br>"), 0, 0), QString("Year 8 test"));
    }

    void courseTimeRunsOut()
    {
        // The course limit is 600 seconds and the drill entry's limit is 400.
        writeCourse(600, 400);
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(runCourse, 0, topics, syllabi, false));
        QVERIFY(runner->courseTimer);
        QCOMPARE(runner->courseTimer->countdown(TCourseTimer::CourseLevel).remaining, 600);
        runner->lessonNext();
        answer(runner->questionRunner(), true);
        MessageBoxAnswerer timeout(QMessageBox::Ok);
        // Calling countdownExpired directly takes the course time-out path without waiting for the
        // countdown.
        runner->countdownExpired(TCourseTimer::CourseLevel);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(timeout.text(), QString("The course has timed-out, and will now finish.\n\n"
                                         "Use the Home page on the main screen to review your scores."));
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where ENTRY_NUM = 2 and ENTRY_ACTION = 5 and DRILL_ATTEMPTED = 2"), 1);
        // A later start may not resume the attempt that ran out of time.
        auto again = makeRunner();
        // Resuming with 1 is refused, and result.message names the course.
        QVERIFY(!again->start(runCourse, 1, topics, syllabi, false));
        QCOMPARE(again->result.message, QString("Your previous attempt of 'Course 2301' exceeded the time limit.  "
                                                "You cannot resume this attempt."));
    }

    // Two entries of 400 seconds each total 800, more than the course's 600, so TIME_LIMIT and the
    // course countdown both start at 800.
    void entryLimitsRaiseTheCourseLimit()
    {
        QString error;
        QVERIFY2(addCourse(db, runCourse, ctCourse,
                           {{3, 0, 400, 0, "One"}, {3, 0, 400, 0, "Two"}}, 600, 2, true, &error),
                 qPrintable(error));
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(runCourse, 0, topics, syllabi, false));
        QCOMPARE(runner->course->TIME_LIMIT, 800);
        QCOMPARE(runner->courseTimer->countdown(TCourseTimer::CourseLevel).remaining, 800);
    }

    // Entries must be numbered 1, 2, 3 and on. The message names the first missing number and the
    // one found in its place, as 3 and 4 for 1, 2, 4.
    void entryGapsAreReported_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("message");
        QTest::newRow("1, 2, 4") << QList<int>{1, 2, 4} << "Course Course 2301 has gaps in the sequence of entries at 3, found 4.";
        QTest::newRow("starts at 2") << QList<int>{2} << "Course Course 2301 has gaps in the sequence of entries at 1, found 2.";
    }
    void entryGapsAreReported()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, message);
        // The rows go in by hand so the gaps reach the runner unchanged.
        VERIFY_RUN(db, "insert into G_COURSE (COURSE_NUM, COURSE_NAME, APP_NUM) values (2301, 'Course 2301', 2)");
        for (int n : numbers)
            VERIFY_RUN(db, QString("insert into G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) values (2301, %1, 3)").arg(n));
        auto runner = makeRunner();
        QVERIFY(!runner->start(runCourse, 0, topics, syllabi, false));
        QCOMPARE(runner->result.message, message);
    }

    // The course limit of 3600 s is 3,600,000 ms, and the remainder goes to whole seconds: 999 ms
    // left gives 0 and 1,999 ms gives 1. A remainder of zero refuses the resume.
    void resumedTimeIsRoundedUp_data()
    {
        QTest::addColumn<int>("spentMsecs");
        QTest::addColumn<int>("remaining");
        QTest::newRow("all used") << 3600000 << 0;
        QTest::newRow("999 ms left") << 3599001 << 0;
        QTest::newRow("1.999 s left") << 3598001 << 1;
    }
    void resumedTimeIsRoundedUp()
    {
        QFETCH(int, spentMsecs);
        QFETCH(int, remaining);
        writeCourse(3600, 30);
        // A saved attempt 1 that stopped at entry 2.
        VERIFY_RUN(db, "insert into G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM, LAST_ATTEMPT_NUM, LAST_ENTRY_NUM, "
                       "LAST_ENTRY_ATTEMPT_NUM) values (1000901, 5301, 2301, 1, 2, 1)");
        // The attempt's spent time, the value that sets the course remainder.
        VERIFY_RUN(db, QString("insert into G_COURSE_ATTEMPT_TIME (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ATTEMPT_STARTED, "
                               "TIME_SPENT_MSECS) values (1000901, 1, '2026-03-01 10:00:00', %1)").arg(spentMsecs));
        // Entry 2's result, with 29,999 of its 30,000 ms spent.
        VERIFY_RUN(db, "insert into G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, "
                       "DRILL_ATTEMPTED, DRILL_CORRECT, TIME_SPENT_MSECS) values (1000901, 1, 2, 1, 1, 1, 29999)");
        auto runner = makeRunner();
        MessageBoxAnswerer resumeBox(QMessageBox::Ok);
        const bool started = runner->start(runCourse, 1, topics, syllabi, false);
        if (remaining == 0) {
            QVERIFY(!started);
            QCOMPARE(runner->result.message, QString("Course 'Course 2301' has run out of time."));
            return;
        }
        VERIFY_OK(runner->result, started);
        QCOMPARE(runner->courseTimer->countdown(TCourseTimer::CourseLevel).remaining, remaining);
        // The entry had 29,999 ms of its 30 s: its countdown restarts at the least, one second.
        QCOMPARE(runner->currentEntryNum, 2);
        QCOMPARE(runner->courseTimer->countdown(TCourseTimer::EntryLevel).remaining, 1);
    }

    // The argument after the time limit is 0 here, and start refuses even a first attempt.
    void retakeZeroRefusesNewAttempts()
    {
        QString error;
        QVERIFY2(addCourse(db, runCourse, ctCourse, {{3, 0, 0, 0, "One"}}, 0, 0, true, &error), qPrintable(error));
        auto runner = makeRunner();
        QVERIFY(!runner->start(runCourse, 0, topics, syllabi, false));
        QVERIFY(runner->result.message.startsWith("You have already attempted 'Course 2301' the maximum number of times!"));
    }
};

VELNOR_TEST_CLASS(CourseRunnerTest);
#include "tst_courserunner.moc"
