// Whole test runs, headless on the embedded database with the run topic: a new attempt, an exit and
// a resume at the saved entry, entry time-outs from a countdown the test ticks, retake limits, and the
// rows each end writes.
#include "coursefixture.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/testrunner.h"
#include "runtime/question/questionrunner.h"
#include "runtopic.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace coursetest;
using velnor::test::count;
using velnor::test::MessageBoxAnswerer;
using velnor::test::TestDatabase;

namespace {
// Cleanup deletes user 5201 by its literal number and the queries use 5201 and 2201 as literals,
// so these constants and those strings change together.
const int testUser = 5201;
const int testNum = 2201;
const int levelNum = 1000501;
} // namespace

// The topic list holds the registered run topic with a no-op deleter, so the list never frees it.
// Syllabus 15 and the introduction hook are set up once for the whole class; cleanupTestCase
// clears the hook.
class TestRunnerTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<TestSession> session;
    ManualClock clock;
    QWidget mainWindow;
    TSyllabusList syllabi;
    TTopicList topics;
    QString introduction;

    std::unique_ptr<TTestRunner> makeRunner()
    {
        // No toolbar is passed here, so tests that read toolbar labels build their own runner. The
        // manual clock decides the elapsed time that entry limits compare against.
        auto runner = std::make_unique<TTestRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr, true);
        runner->setClock(&clock);
        return runner;
    }

    // Sets whether the run topic judges the next answer right, then submits the current form.
    // Events are processed twice before returning so the checks that follow see the state after
    // the submission.
    static void answer(TTestRunner &runner, bool correct)
    {
        runtopic::Drill::nextAnswerCorrect = correct;
        TDrillForm *form = runner.questionRunner()->currentForm();
        QVERIFY(form);
        form->submitAnswer();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Writes test 2201 with two entries of two questions each at level 1000501 (the introduction
    // reports 4 questions). Only the first entry gets entryLimit; timeLimit, retake and resume
    // apply to the whole test.
    void writeTest(int timeLimit, int entryLimit, int retake, bool resume)
    {
        QString error;
        QVERIFY2(addCourse(db, testNum, ctTest,
                           {{0, 2, entryLimit, 0, "First", 0, levelNum}, {0, 2, 0, 0, "Second", 0, levelNum}},
                           timeLimit, retake, resume, &error),
                 qPrintable(error));
    }

private slots:
    void initTestCase()
    {
        TTopicManager::installInSession();
        topics.append(TTopicRef(&runtopic::registered(), [](TTopic *) {}));
        auto *syllabus = new TSyllabus;
        syllabus->SYLLABUS_NUM = 15;
        syllabi.append(syllabus);
        // The hook stores the introduction text for the tests to check and returns true, so every
        // start goes ahead without a window.
        TTestRunner::setIntroductionAnswer([this](const QString &, const QString &text) {
            introduction = text;
            return true;
        });
    }
    void cleanupTestCase() { TTestRunner::setIntroductionAnswer({}); }
    void init()
    {
        VERIFY_OPEN(tdb, db);
        QVERIFY(addUser(db, testUser));
        QString error;
        // Writes the run topic's level rows for level 1000501, which the entries of writeTest
        // refer to.
        QVERIFY2(runtopic::prepareDatabase(db, levelNum, &error), qPrintable(error));
        session = std::make_unique<TestSession>(db, testUser);
        TTopicManager::of(*session)->addTopic(topics.first());
    }
    void cleanup()
    {
        velnor::test::run(db, "delete from G_COURSE_USER");
        velnor::test::run(db, "delete from G_COURSE");
        velnor::test::run(db, QString("delete from %1").arg(runtopic::mainTable));
        velnor::test::run(db, QString("delete from G_LEVEL where LEVEL_DEF_NUM = %1").arg(levelNum));
        velnor::test::run(db, "delete from G_USER where USER_NUM = 5201");
        session.reset();
    }

    // The score box of a test that tells answers (score display 2): beside the part line, "Questions:"
    // counts the questions answered so far, right or wrong, and the part line the questions left of the
    // entry.
    void toolBarCountsAnsweredQuestions()
    {
        writeTest(0, 0, 2, true);
        // writeTest does not set these columns, so they are written directly on the course row.
        VERIFY_RUN(db, QString("update G_COURSE set TEST_TELLANSWER = 1, SCORE_DISPLAY = 2 where COURSE_NUM = %1").arg(testNum));
        TActivityToolBar bar;
        // Unlike makeRunner, this runner gets the local toolbar, so its score box labels can be
        // read.
        auto runner = std::make_unique<TTestRunner>(session.get(), &mainWindow, &mainWindow, &bar, nullptr, true);
        runner->setClock(&clock);
        VERIFY_OK(runner->result, runner->start(testNum, 0, topics, syllabi, false));
        auto line = [&bar](const char *name) { return bar.findChild<QLabel *>(QLatin1String(name))->text(); };
        QCOMPARE(line("textBox1Line1"), QString("Part 1 - 2 more questions"));
        QCOMPARE(line("textBox2Line1"), QString("Questions: 0"));
        // One wrong answer: the part line drops from 2 questions to 1 (singular), "Questions:"
        // counts it although it was wrong, and the score reads 0 of 1.
        answer(*runner, false);
        QCOMPARE(line("textBox1Line1"), QString("Part 1 - 1 more question"));
        QCOMPARE(line("textBox2Line1"), QString("Questions: 1"));
        QVERIFY2(line("textBox2Line2").startsWith("Score: 0 / 1"), qPrintable(line("textBox2Line2")));
    }

    // Trace: right and wrong finish entry 1 with 1 correct of 2, and one right answer is given on
    // entry 2 before closing the form exits. That leaves a G_COURSE_USER row with LAST_ENTRY_NUM 2
    // and an entry 2 row with ENTRY_ACTION 3 and 1 attempted. The second start passes 1 instead of
    // 0 and resumes at entry 2 with one question left.
    void exitAndResumeAtTheSavedEntry()
    {
        writeTest(0, 0, 2, true);
        {
            auto runner = makeRunner();
            QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
            VERIFY_OK(runner->result, runner->start(testNum, 0, topics, syllabi, false));
            QCOMPARE(introduction, QString("This test contains 2 entries and a total of 4 questions.\n\n"
                                           "You may resume later if you exit before completion."));
            answer(*runner, true);
            answer(*runner, false);
            QCOMPARE(runner->currentEntryNum, 2);
            answer(*runner, true);
            // The answerer is made before the form closes so it is already waiting when the exit
            // message box opens.
            MessageBoxAnswerer info(QMessageBox::Ok);
            runner->questionRunner()->currentForm()->close();
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(info.text(), QString("You have exited before completing all of the entries.\n\n"
                                          "You may resume at a later date."));
        }
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER where USER_NUM = 5201 and TEST_NUM = 2201 "
                           "and COURSE_NUM is null and COURSE_ENTRY_NUM is null and LAST_ENTRY_NUM = 2"), 1);
        QCOMPARE(count(db, "select DRILL_CORRECT from G_COURSE_RESULT where ENTRY_NUM = 1 and DRILL_ATTEMPTED = 2"), 1);
        QCOMPARE(count(db, "select ENTRY_ACTION from G_COURSE_RESULT where ENTRY_NUM = 2 and DRILL_ATTEMPTED = 1"), 3);

        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(testNum, 1, topics, syllabi, false));
        QVERIFY2(introduction.startsWith("You are resuming at Intervals (entry 2 of 2) and have 1 question to attempt."),
                 qPrintable(introduction));
        MessageBoxAnswerer info(QMessageBox::Ok);
        answer(*runner, true);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(info.text(), QString("You have finished!\n\nUse the Home page on the main screen to review your scores."));
        // The resumed entry is a new attempt of it that keeps the counts of the one left.
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where ENTRY_NUM = 2 and ENTRY_ATTEMPT_NUM = 2 "
                           "and ENTRY_ACTION = 4 and DRILL_ATTEMPTED = 2"), 1);
        // Three rows: entry 1, the left entry 2 and its resumed attempt, all under one course
        // attempt number.
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT"), 3);
        QCOMPARE(count(db, "select count(distinct COURSE_ATTEMPT_NUM) from G_COURSE_RESULT"), 1);
    }

    // A 600-second test limit appears as 10 minutes in the introduction. After one answer, five
    // timer ticks use up entry 1's limit of 5; the time-out box is answered, the runner moves to
    // entry 2, and entry 1 is written with ENTRY_ACTION 6.
    void entryTimeOutMovesOn()
    {
        writeTest(600, 5, 2, true);
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(testNum, 0, topics, syllabi, false));
        QVERIFY(introduction.contains("There is a time limit of 10 minutes.  You will not receive a warning."));
        answer(*runner, true);
        QVERIFY(runner->courseTimer);
        // Created before the ticks so the modal time-out box is answered instead of blocking the
        // test.
        MessageBoxAnswerer error(QMessageBox::Ok);
        for (int i = 0; i < 5; ++i)
            runner->courseTimer->timerTick();
        QTRY_VERIFY(error.answered());
        QCOMPARE(error.text(), QString("You have run out of time for this entry!"));
        QTRY_COMPARE(runner->currentEntryNum, 2);
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where ENTRY_NUM = 1 and ENTRY_ACTION = 6 and DRILL_ATTEMPTED = 2"), 1);
        QVERIFY(runner->result.isOk());
        // The whole test running out ends it, answer counted.
        MessageBoxAnswerer timeout(QMessageBox::Ok);
        runner->countdownExpired(TCourseTimer::CourseLevel);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(timeout.text(), QString("You have run out of time!"));
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where ENTRY_NUM = 2 and ENTRY_ACTION = 5 and DRILL_ATTEMPTED = 1"), 1);
        // Expiries after the end are ignored.
        runner->countdownExpired(TCourseTimer::EntryLevel);
    }

    // With a retake limit of 1 and no resume, the introduction warns that exiting is final.
    // Exiting after one answer uses up the only attempt, so the next start fails with a soft
    // error.
    void retakeLimit()
    {
        writeTest(0, 0, 1, false);
        {
            auto runner = makeRunner();
            QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
            VERIFY_OK(runner->result, runner->start(testNum, 0, topics, syllabi, false));
            QVERIFY(introduction.endsWith("You CANNOT resume or start again if you exit before completion."));
            answer(*runner, true);
            // Clicks the button whose text is "E&xit", mnemonic ampersand included, and leaves the
            // other buttons alone.
            MessageBoxAnswerer exit([](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == "E&xit")
                        b->click();
            });
            MessageBoxAnswerer info(QMessageBox::Ok);
            runner->questionRunner()->currentForm()->close();
            QTRY_COMPARE(finished.count(), 1);
        }
        auto runner = makeRunner();
        QVERIFY(!runner->start(testNum, 0, topics, syllabi, false));
        QCOMPARE(runner->result.code, int(TTaskResult::etSoftError));
        QVERIFY(runner->result.message.startsWith("You have already attempted 'Course 2201' the maximum number of times!"));
    }

    // The first entry has a 30-second limit and the clock moves 31000 ms before the exit. When the
    // resume starts, that entry's time is already used up, so the time-out box appears at once and
    // the runner moves to entry 2.
    void resumedEntryWithItsTimeUsedUpEndsAtOnce()
    {
        writeTest(0, 30, 2, true);
        {
            auto runner = makeRunner();
            QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
            VERIFY_OK(runner->result, runner->start(testNum, 0, topics, syllabi, false));
            answer(*runner, true);
            clock.advance(31000);
            MessageBoxAnswerer info(QMessageBox::Ok);
            runner->questionRunner()->currentForm()->close();
            QTRY_COMPARE(finished.count(), 1);
        }
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(testNum, 1, topics, syllabi, false));
        MessageBoxAnswerer error(QMessageBox::Ok);
        QTRY_VERIFY(error.answered());
        QCOMPARE(error.text(), QString("You have run out of time for this entry!"));
        QTRY_COMPARE(runner->currentEntryNum, 2);
    }

    // Up to 1024 Kb the size stays in Kb with digit grouping; above that it is whole Mb rounded
    // up. 1025 and 2048 give 2Mb, and 2049 gives 3Mb.
    void introductionTexts_data()
    {
        QTest::addColumn<int>("kb");
        QTest::addColumn<QString>("text");
        QTest::newRow("1024") << 1024 << "This test requires 1,024Kb of media content to be downloaded.";
        QTest::newRow("1025") << 1025 << "This test requires 2Mb of media content to be downloaded.";
        QTest::newRow("2048") << 2048 << "This test requires 2Mb of media content to be downloaded.";
        QTest::newRow("2049") << 2049 << "This test requires 3Mb of media content to be downloaded.";
    }
    void introductionTexts()
    {
        QFETCH(int, kb);
        QFETCH(QString, text);
        // Fixes the grouping separator to a comma for "1,024". The default locale stays set for
        // the rest of the process.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(TTestRunner::mediaSizeText(kb, true), text);
    }
};

VELNOR_TEST_CLASS(TestRunnerTest);
#include "tst_testrunner.moc"
