// Practice end to end on the embedded database with the probe topic: the level choice, questions
// answered right and wrong, retries, result pages, level advice and level changes, and the
// statistics, progress and first result time each level run leaves.
#include "practicefixture.h"
#include "runtime/activitytoolbar.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestiondata.h"
#include "records/library/stores/contentfilestore.h"
#include "runtime/levelchooser.h"
#include "runtime/practice/practiserunner.h"
#include "runtime/question/questionrunner.h"
#include "runtime/runtimetestutil.h"
#include "support/dbfaults.h"
#include "support/settingsscope.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace practicetest;
using velnor::test::count;
using velnor::test::TestDatabase;

// Counters and flags shared with the fixture's drill and library handler; init resets the result
// page counts and the asked numbers before each test, while nextCorrect keeps whatever the last
// libraryAnswer call set.
int practicetest::Drill::resultPages = 0;
bool practicetest::LibraryHandler::nextCorrect = true;
int practicetest::LibraryHandler::resultPages = 0;
QList<int> practicetest::LibraryHandler::askedNumbers;

namespace practicerun {

// The student number of the G_USER row inserted in initTestCase and of the Session made in init,
// so every statistics and progress row is filtered by it.
const int student = 5301;
// Level numbers given to addLevel with the indexes 1 to 5; the tool bar shows "Level 1" for level1
// and the failed media box names "Level 4" for libraryLevel, so the index gives the level's name.
const int level1 = 1000601;
const int level2 = 1000602;
const int level3 = 1000603;
// Added with the library question numbers 1000051 and 1000052, which the library tests expect to
// be asked in turn.
const int libraryLevel = 1000604;
// Added with no intervals, so the drill cannot make a question at this level.
const int emptyLevel = 1000605;

// The level choice window as the level forms will make it: it sets the drill's syllabus, levels and
// current level (or a custom level) and reports its end on the next turn of the event loop.
class Chooser : public QWidget
{
    Q_OBJECT
public:
    // The default is a confirmed choice of level1 from the syllabus's own levels; a test changes
    // one field before start and init restores the defaults.
    struct Choice {
        int code = 1;
        int level = level1;
        bool custom = false;
    };
    // Read when the window's timer fires, not when the window is made, so a test may set it at any
    // time before start.
    static Choice next;
    // Counts constructions: cancelledChoiceEndsAtOnce expects 1, and topicWithoutDrillDoesNotStart
    // expects 0 because start fails before any window is asked for.
    static int made;

    Chooser(TDrill *drill, TAppSession *session) : m_drill(drill), m_session(session) { ++made; }

signals:
    // A code of 0 means the choice was cancelled; the drill is left as it was.
    void finished(int code);

protected:
    // The work is queued with a zero timer, so start returns and the window is shown before the
    // drill is set and finished is emitted on a later turn of the event loop.
    void showEvent(QShowEvent *) override
    {
        // With this as the timer's context object, the queued call is dropped if the chooser is
        // deleted before it fires.
        QTimer::singleShot(0, this, [this] {
            // Copied when the timer fires, so a change to next made after show still counts.
            const Choice choice = next;
            if (choice.code != 0) {
                // Syllabus 15 is the one every test starts practice with, added by addSyllabus in
                // init or in the test itself.
                const TSyllabus *syllabus = m_session->syllabusList()->find(15);
                m_drill->setSyllabus(*syllabus);
                // A custom level skips loading the syllabus levels and reading the student's topic
                // level; customLevelWritesNothing checks that such a run leaves no statistics or
                // progress.
                if (choice.custom) {
                    m_drill->useCustomLevel();
                } else {
                    m_drill->loadSyllabusLevels(*syllabus);
                    TTaskResult result;
                    // A failed read only warns; the level number from next is still set below.
                    if (!m_drill->readTopicLevel(result, m_drill->database))
                        qWarning("%s", qPrintable(result.fullText()));
                    // Runs after loadSyllabusLevels, because the number is looked up among the
                    // levels just loaded.
                    m_drill->setCurrentLevelByNum(choice.level);
                }
            }
            // Hidden before the signal, so the window is no longer visible when the runner reacts
            // to finished.
            hide();
            emit finished(choice.code);
        });
    }

private:
    TDrill *m_drill;
    TAppSession *m_session;
};

Chooser::Choice Chooser::next;
int Chooser::made = 0;

// A content store whose reads end as the test says: delivered, failed or cancelled by the student.
class Store : public TContentFileStore
{
public:
    // The base gets a default QSqlDatabase because no read here touches a database; code 0
    // delivers, 1 cancels and any other value fails with that code, for example 16 in
    // mediaOfTheLevelComeFirst.
    explicit Store(int code) : TContentFileStore(QSqlDatabase()), code(code) {}
    bool readFile(const QUuid &uuid, QByteArray &bytes, TTaskResult &result) override
    {
        // Every requested uuid is recorded, and the media test expects exactly the one file of its
        // question.
        reads << uuid;
        // The bytes are filled on every path, including failure and cancel, so only the result
        // decides the outcome.
        bytes = QByteArray("media");
        if (code == 1)
            return result.setCancelled();
        if (code != 0)
            return result.set(QStringLiteral("The media server did not answer."), code);
        return true;
    }
    // Writes fail, uncaching succeeds and clearing does nothing: the runner only reads media in
    // these tests.
    bool writeFile(QUuid &, QIODevice *, const QString &, TTaskResult &) override { return false; }
    bool uncacheFile(const QUuid &) override { return true; }
    void clearCache() override {}

    // Set once in the constructor from the test's data row.
    int code;
    QList<QUuid> reads;
};

} // namespace practicerun
using namespace practicerun;

class PractiseRunnerTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    // Opened once in initTestCase on the embedded test database and shared by every test.
    QSqlDatabase db;
    // The probe topic's record; tests switch USES_COMPLEX_SCORING or SINGING on and set it back
    // right after the run has started.
    Topic topic;
    // Made anew in init and destroyed in cleanup, so user records such as progress and first
    // result time never cross tests.
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    // Time moves only through clock.advance, so TIME_SPENT_MSECS is the sum of the steps a test
    // takes: 1500 plus 500 gives 2000 in practiceWritesTheDaysStatistics.
    ManualClock clock;
    // The parent of the shared tool bar and the window the runner is given; it is never shown.
    QWidget mainWindow;
    // Made once in initTestCase and reused by every runner, so its labels show what the last run
    // set.
    TActivityToolBar *toolBar = nullptr;

    // Each test gets a runner driven by the manual clock and owned by the returned pointer.
    std::unique_ptr<TPractiseRunner> makeRunner()
    {
        auto runner = std::make_unique<TPractiseRunner>(session.get(), &mainWindow, &mainWindow, nullptr, toolBar);
        // The window is not the runner's owner here: the test deletes the runner.
        runner->setParent(nullptr);
        // Set before start so the first measured interval already comes from the manual clock.
        runner->setClock(&clock);
        return runner;
    }

    // PERC_UP 80 and PERC_DOWN 30 are the advice thresholds levelAdvice checks: 4 right of 5 is
    // exactly 80 and goes up, 3 right of 10 is exactly 30 and goes down; MIN_ATTEMPTED is how many
    // answers come between offers.
    void giveClass(int minAttempted, bool retryWrong = false, bool useProfessor = true)
    {
        auto cls = QSharedPointer<TClass>::create();
        cls->CLASS_NUM = 1;
        cls->MIN_ATTEMPTED = minAttempted;
        cls->PERC_UP = 80;
        cls->PERC_DOWN = 30;
        cls->RETRYWRONG = retryWrong;
        cls->USE_PROFESSOR = useProfessor;
        session->schoolClass = cls;
    }

    // Submits the right answer or a wrong one and lets the runner take it.
    static void answer(TPractiseRunner &runner, bool right)
    {
        // The cast gives null while a library form is up, so a call at the wrong moment fails the
        // check below.
        auto *form = qobject_cast<probe::DrillForm *>(runner.questionRunner()->currentForm());
        // A failing QVERIFY returns only from this helper; the failure is still recorded for the
        // test.
        QVERIFY(form && !runner.questionRunner()->libraryActive());
        // The drill's current interval is the right answer, and one more than it is always wrong.
        const int interval = static_cast<probe::Drill *>(runner.drill())->questionInterval;
        form->answerEdit->setText(QString::number(right ? interval : interval + 1));
        form->submitAnswer();
        // Three turns of the event loop let the work queued by the submission, such as the result
        // page and the next question, happen before the test checks anything.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static void libraryAnswer(TPractiseRunner &runner, bool right)
    {
        // Library answers are judged by this flag, not by anything typed into the form.
        LibraryHandler::nextCorrect = right;
        TDrillForm *form = runner.questionRunner()->currentForm();
        QVERIFY(form && runner.questionRunner()->libraryActive());
        form->submitAnswer();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Starts practice of the probe topic and waits for the first question.
    void startPractice(TPractiseRunner &runner)
    {
        VERIFY_OK(runner.result, runner.start(15, topicNum));
        // Waits for either a question form or the end of the run, since some starts end with an
        // error before any question.
        QTRY_VERIFY(runner.questionRunner()->currentForm() || runner.finished());
    }

    QString stats(int level, const QString &date = QStringLiteral("2026-03-02"))
    {
        // The row comes back as comma separated text in the selected column order, so
        // "2,1,2,1,1,2000" means 2 attempted, 1 correct, 2 expected, 1 correct, 1 incorrect and
        // 2000 ms; the default date is the manual clock's first day.
        return row(db, QString("select PRAC_ATTEMPTED, PRAC_CORRECT, COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT, "
                               "TIME_SPENT_MSECS from G_STATS where LEVEL_DEF_NUM = %1 and USER_NUM = %2 and STATS_DATE = '%3'")
                           .arg(level).arg(student).arg(date));
    }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        QString error;
        // createTables reports its failure through error, which QVERIFY2 prints.
        QVERIFY2(probe::createTables(db, &error), qPrintable(error));
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'student', '', '')")
                           .arg(student));
        QVERIFY(addLevel(db, level1, 1));
        QVERIFY(addLevel(db, level2, 2));
        QVERIFY(addLevel(db, level3, 3));
        QVERIFY(addLevel(db, libraryLevel, 4, {1000051, 1000052}));
        // The extra false is passed to addLevel along with the empty question list; this is the
        // level that cannot make a question.
        QVERIFY(addLevel(db, emptyLevel, 5, {}, false));
        // Installs the topic manager in the session class before any session exists; init then
        // uses it through TTopicManager::of.
        TTopicManager::installInSession();
        // Installed once for the whole run and removed in cleanupTestCase.
        installLibraryQuestions(true);
        // Parented to mainWindow, so it lives as long as the test object.
        toolBar = new TActivityToolBar(&mainWindow);
    }

    void cleanupTestCase()
    {
        installLibraryQuestions(false);
    }

    void init()
    {
        // A new sound scope for each test, released in cleanup after the session.
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<Session>(db, student);
        useTopic(*TTopicManager::of(*session), topic);
        // Three levels in syllabus 15; tests that need another level clear the syllabi and add
        // their own.
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {level1, level2, level3}));
        // Each start gets a Chooser instead of a real level form; theSmallChooserSetsTheLevel
        // clears the factory to get the real one.
        levelchooser::setFactory([](int, TDrill *drill, TLessonRunner *, TAppSession *s, QWidget *) -> QWidget * {
            return new Chooser(drill, s);
        });
        Chooser::next = Chooser::Choice();
        Chooser::made = 0;
        Drill::resultPages = 0;
        LibraryHandler::resultPages = 0;
        LibraryHandler::askedNumbers.clear();
        // A fresh clock for each test, so every test starts on the same day and time, which the
        // checks of FIRST_RESULT_TIME at 2026-03-02T09:00:00 rely on.
        clock = ManualClock();
    }

    void cleanup()
    {
        // An empty factory lets the next test or the runner's own default take over.
        levelchooser::setFactory({});
        velnor::test::run(db, "delete from G_STATS");
        velnor::test::run(db, "delete from G_PROGRESS");
        // Clears the first result time so the next test can see it set by its own first answer.
        velnor::test::run(db, QString("update G_USER set FIRST_RESULT_TIME = null where USER_NUM = %1").arg(student));
        // The session goes before the sound scope, the reverse of init.
        session.reset();
        sound.reset();
    }

    void practiceWritesTheDaysStatistics()
    {
        velnor::test::SettingsScope settings;
        // Score display 0 shows the "Practice Score" box that hand.boxes records at the end.
        settings->scoreDisplay = 0;
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        QSignalSpy toolBarShown(runner.get(), &TPractiseRunner::showActivityToolBar);
        startPractice(*runner);
        QCOMPARE(toolBarShown.count(), 1);
        QCOMPARE(runner->drill()->currentLevelNum(), level1);
        answer(*runner, true);
        clock.advance(1500);
        answer(*runner, false);
        clock.advance(500);
        // Both answers, one right and one wrong, brought up a result page.
        QCOMPARE(Drill::resultPages, 2);
        // Closing the question form ends the level run and, after it, the task.
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(hand.boxes, QStringList{"Practice Score|You answered 1 out of 2 question(s) correctly."});
        QCOMPARE(stats(level1), QString("2,1,2,1,1,2000"));
        QCOMPARE(count(db, "select count(*) from G_STATS"), 1);
        // The probe drill's own questions leave no rows here; only library questions do, as
        // libraryQuestionsAskedAreListed shows.
        QCOMPARE(count(db, "select count(*) from G_STATS_QUESTION"), 0);
        QCOMPARE(row(db, QString("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = %1 and SYLLABUS_NUM = 15 and TOPIC_NUM = %2")
                             .arg(student).arg(topicNum)),
                 QString::number(level1));
        // The first answer was the first result (it was written as it was counted).
        QCOMPARE(row(db, QString("select FIRST_RESULT_TIME from G_USER where USER_NUM = %1").arg(student)),
                 QString("2026-03-02T09:00:00"));
        // The session's progress record follows the database row written for the run.
        QCOMPARE(session->currentUser()->progressLevel(15, topicNum), level1);
        QCOMPARE(runner->lastTopicNum(), topicNum);
        // The tool bar followed the run.
        QCOMPARE(toolBar->findChild<QLabel *>("activityLine1")->text(), QString("Intervals"));
        QCOMPARE(toolBar->findChild<QLabel *>("activityLine2")->text(), QString("Level 1"));
    }

    void libraryQuestionsAskedAreListed()
    {
        // A syllabus whose only level of the topic asks library questions.
        session->syllabi->clear();
        // Only libraryLevel belongs to the syllabus now, and the chooser below picks it.
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {libraryLevel}));
        ModalHand hand;
        Chooser::next.level = libraryLevel;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        startPractice(*runner);
        libraryAnswer(*runner, true);
        libraryAnswer(*runner, false);
        libraryAnswer(*runner, true);
        // Only the first three are compared, since a fourth question may already have been asked
        // after the third answer; the two questions come in turn.
        QCOMPARE(LibraryHandler::askedNumbers.mid(0, 3), (QList<int>{1000051, 1000052, 1000051}));
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // Three answers with two right give "3,2" for attempted and correct.
        QCOMPARE(stats(libraryLevel).section(',', 0, 1), QString("3,2"));
        // One row for each question asked, not one for each answer: 1000051 was asked twice but
        // counts once.
        QCOMPARE(count(db, QString("select count(*) from G_STATS_QUESTION where LEVEL_DEF_NUM = %1 and USER_NUM = %2 "
                                   "and STATS_DATE = '2026-03-02' and QUESTION_NUM in (1000051, 1000052)")
                               .arg(libraryLevel).arg(student)),
                 2);
    }

    void statisticsAddUpWithinADayAndStartAgainNextDay()
    {
        ModalHand hand;
        // Three runs: two on the first day, then one after the clock moves a whole day.
        for (int run = 0; run < 3; ++run) {
            if (run == 2)
                clock.advance(24 * 3600 * 1000);
            auto runner = makeRunner();
            QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
            startPractice(*runner);
            answer(*runner, true);
            // A run measured as no time at all adds none.
            clock.advance(run == 1 ? 0 : 700);
            runner->questionRunner()->currentForm()->close();
            QTRY_COMPARE(finished.count(), 1);
        }
        // Runs 0 and 1 add up to 2 answered and 2 right in one row for 2026-03-02.
        QCOMPARE(stats(level1), QString("2,2,2,2,0,700"));
        // Run 2 starts a new row with its own counts for 2026-03-03.
        QCOMPARE(stats(level1, "2026-03-03"), QString("1,1,1,1,0,700"));
        // The first result time is the first run's.
        QCOMPARE(row(db, QString("select FIRST_RESULT_TIME from G_USER where USER_NUM = %1").arg(student)),
                 QString("2026-03-02T09:00:00"));
    }

    // The trigger's row holds 5,4,5,4,1,10000; this run adds one right answer and 1000 ms to it,
    // so the row reads 6,5,6,5,1,11000 instead of a duplicate failing.
    void anotherSessionsRowOfTheSameDayIsAddedTo()
    {
        // Another sign-in of the same student writes the day's row, and commits it, while this run's
        // transaction is under way: just before this run would insert the row itself.
        VERIFY_RUN(db, "create trigger T_PRACTICE_RACE for G_STATS before insert as declare x integer; begin "
                       "if (rdb$get_context('USER_TRANSACTION', 'RACE') is null) then "
                       "in autonomous transaction do begin "
                       "x = rdb$set_context('USER_TRANSACTION', 'RACE', '1'); "
                       "insert into G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, "
                       "COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT, TIME_SPENT_MSECS) "
                       "values (new.LEVEL_DEF_NUM, new.USER_NUM, new.STATS_DATE, 5, 4, 5, 4, 1, 10000); end end");
        // The other sign-in already marked the first result.
        VERIFY_RUN(db, QString("update G_USER set FIRST_RESULT_TIME = '2026-03-01 08:00:00' where USER_NUM = %1").arg(student));
        // The session's record matches the database, as another sign-in would have left both.
        session->currentUser()->firstResultTime = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        startPractice(*runner);
        answer(*runner, true);
        clock.advance(1000);
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // Dropped before any check, so a failing compare cannot leave it in place for later tests.
        VERIFY_RUN(db, "drop trigger T_PRACTICE_RACE");
        // The only box is the score: the race did not surface as an error.
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY2(hand.boxes.first().startsWith("Practice Score|"), qPrintable(hand.boxes.first()));
        QCOMPARE(stats(level1), QString("6,5,6,5,1,11000"));
    }

    // Each counted answer is in the database at once, with the time since the previous write, so that
    // a stop of the program loses at most the open question. A write that fails shows nothing, and the
    // next one takes its answers along; the level's end leaves the rows one write at the end would.
    void answersAreWrittenAsTheRunGoes()
    {
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        startPractice(*runner);
        // The time before the first answer counts toward the first write: 1000 ms.
        clock.advance(1000);
        answer(*runner, true);
        QCOMPARE(stats(level1), QString("1,1,1,1,0,1000"));
        QCOMPARE(row(db, QString("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = %1").arg(student)),
                 QString::number(level1));
        QCOMPARE(runner->lastTopicNum(), topicNum);

        // Faults are injected through this scope on the test's connection.
        velnor::test::DatabaseFaults faults(db);
        VERIFY_FAULT(faults, failWrites("G_STATS", true));
        clock.advance(500);
        // This answer's write fails: the row keeps its last values, no box appears and the
        // runner's result stays good.
        answer(*runner, false);
        QCOMPARE(stats(level1), QString("1,1,1,1,0,1000"));
        QCOMPARE(hand.boxes, QStringList());
        QVERIFY(runner->result.isOk());
        // Writes work again from here on.
        VERIFY_FAULT(faults, failWrites("G_STATS", false));

        clock.advance(250);
        answer(*runner, true);
        // The next write carries the unsaved wrong answer as well: 3 attempted, 2 right and 1000 +
        // 500 + 250 = 1750 ms.
        QCOMPARE(stats(level1), QString("3,2,3,2,1,1750"));
        clock.advance(100);
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // Ending the level adds only the last 100 ms, giving 1850 in the same single row.
        QCOMPARE(stats(level1), QString("3,2,3,2,1,1850"));
        QCOMPARE(count(db, "select count(*) from G_STATS"), 1);
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY2(hand.boxes.first().startsWith("Practice Score|"), qPrintable(hand.boxes.first()));
    }

    void failedWriteEndsPracticeAndKeepsNothing()
    {
        // The trigger raises this exception on every insert into G_STATS, so the first write of
        // the run fails.
        VERIFY_RUN(db, "create exception E_PRACTICE_TEST 'The statistics are closed.'");
        VERIFY_RUN(db, "create trigger T_PRACTICE_FAIL for G_STATS before insert as begin exception E_PRACTICE_TEST; end");
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        startPractice(*runner);
        answer(*runner, true);
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        // Removed before the checks, so later tests can write statistics again.
        VERIFY_RUN(db, "drop trigger T_PRACTICE_FAIL");
        VERIFY_RUN(db, "drop exception E_PRACTICE_TEST");
        QCOMPARE(hand.boxes.size(), 1);
        // The box gives the saving error, and the runner's result holds the database's own
        // message.
        QVERIFY2(hand.boxes.first().startsWith("Write practice results|An error has occured while saving your practice score."),
                 qPrintable(hand.boxes.first()));
        QVERIFY(runner->result.fullText().contains("The statistics are closed."));
        // Rolled back as a whole, and the records did not run ahead of the database.
        QCOMPARE(count(db, "select count(*) from G_STATS"), 0);
        // Progress, the first result time and the session's records are all left as they were
        // before the run.
        QCOMPARE(count(db, "select count(*) from G_PROGRESS"), 0);
        QCOMPARE(count(db, QString("select count(*) from G_USER where USER_NUM = %1 and FIRST_RESULT_TIME is null").arg(student)), 1);
        QVERIFY(session->currentUser()->firstResultTime.isNull());
        QCOMPARE(session->currentUser()->progressLevel(15, topicNum), 0);
        // A failed run does not become the last practised topic.
        QCOMPARE(runner->lastTopicNum(), 0);
    }

    void questionThatCannotBeAskedEndsPractice()
    {
        // A level without any interval: the drill cannot make its first question.
        session->syllabi->clear();
        // emptyLevel is the only level, so the chooser has to pick it.
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {emptyLevel}));
        Chooser::next.level = emptyLevel;
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        QSignalSpy toolBarShown(runner.get(), &TPractiseRunner::showActivityToolBar);
        // start itself succeeds; the failure comes only when the first question is made.
        VERIFY_OK(runner->result, runner->start(15, topicNum));
        QTRY_COMPARE(finished.count(), 1);
        // The tool bar is never shown because no question was ever up.
        QCOMPARE(toolBarShown.count(), 0);
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY2(hand.boxes.first().startsWith("Practice error|"), qPrintable(hand.boxes.first()));
        QCOMPARE(runner->result.message, QString("Drill.generateQuestion: Unable to choose an interval."));
        // Nothing was attempted: only the level is kept as the student's.
        QCOMPARE(count(db, "select count(*) from G_STATS"), 0);
        // The progress row still names the chosen level, although nothing was answered.
        QCOMPARE(row(db, QString("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = %1").arg(student)),
                 QString::number(emptyLevel));
    }

    void toolBarScoreLines_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<bool>("complex");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("0") << 0 << true << "Questions: 2 / 3 = 67%" << "";
        QTest::newRow("1 complex") << 1 << true << "Questions: 2 / 3 = 67%" << "Detailed Score: 2 / 3 = 67%";
        QTest::newRow("1 simple") << 1 << false << "Questions: 2 / 3 = 67%" << "";
        QTest::newRow("2") << 2 << false << "Questions: 3" << "Score: 2 / 3 = 67%";
        QTest::newRow("other") << 7 << true << "" << "";
    }

    void toolBarScoreLines()
    {
        QFETCH(int, display);
        QFETCH(bool, complex);
        QFETCH(QString, first);
        QFETCH(QString, second);
        velnor::test::SettingsScope settings;
        settings->scoreDisplay = display;
        topic.USES_COMPLEX_SCORING = complex;
        ModalHand hand;
        auto runner = makeRunner();
        startPractice(*runner);
        answer(*runner, true);
        answer(*runner, false);
        answer(*runner, true);
        // Set back before the compares, since a failing QCOMPARE returns at once and would leave
        // the flag on for later tests.
        topic.USES_COMPLEX_SCORING = false;
        QCOMPARE(toolBar->findChild<QLabel *>("textBox1Line1")->text(), first);
        QCOMPARE(toolBar->findChild<QLabel *>("textBox1Line2")->text(), second);
        // level1 has a level above it and none below.
        QVERIFY(toolBar->findChild<QWidget *>("btnNextLevel")->isEnabled());
        QVERIFY(!toolBar->findChild<QWidget *>("btnPreviousLevel")->isEnabled());
    }

    void singingTopicOffersTheMicrophoneSetUp()
    {
        velnor::test::SettingsScope settings;
        // With no microphone chosen, a singing topic brings up the microphone setup form before
        // the first question.
        settings->micInputDevice.clear();
        topic.SINGING = true;
        ModalHand hand;
        auto runner = makeRunner();
        startPractice(*runner);
        // Set back as soon as the run has started, before any check can return early.
        topic.SINGING = false;
        QCOMPARE(hand.others, QStringList{"TfrmMicSetup"});
        QVERIFY(runner->questionRunner()->currentForm());
        // Sung answers need no speaker settings from the tool bar.
        QVERIFY(toolBar->findChild<QWidget *>("speakerButton")->isHidden());
    }

    void mediaOfTheLevelComeFirst_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("delivered") << 0 << QStringList{};
        QTest::newRow("failed") << 16 << QStringList{"Error fetching content for level Level 4|The media server did not answer."};
        QTest::newRow("cancelled") << 1 << QStringList{};
    }

    void mediaOfTheLevelComeFirst()
    {
        QFETCH(int, code);
        QFETCH(QStringList, boxes);
        // Library question 1000051 of the level plays an audio file as its prompt.
        auto *file = new TContentFile;
        file->FILE_NUM = 1000090;
        file->UUID = QUuid::createUuid();
        auto *extract = new TContentExtract;
        extract->EXTRACT_NUM = 1000090;
        extract->FILE_NUM = 1000090;
        extract->IS_DEFAULT = true;
        extract->file = file;
        file->extracts.append(extract);
        TContentFileData::instance().files.append(file);
        TContentFileData::instance().addExtract(extract);
        auto *question = new TContentQuestion;
        question->QUESTION_NUM = 1000051;
        question->PROMPT_PLAY_TYPE = 20;
        question->extracts.append(new TQuestionExtract(1000051, 20, 0, 1000090, QString()));
        TContentQuestionData::instance().questions.append(question);
        // The store's code decides how the single read of the prompt file ends.
        auto *store = new Store(code);
        TContentFileStore::setCurrent(store);

        session->syllabi->clear();
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {libraryLevel}));
        Chooser::next.level = libraryLevel;
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        QSignalSpy toolBarShown(runner.get(), &TPractiseRunner::showActivityToolBar);
        startPractice(*runner);
        // Copied before the store stops being current and the content data is cleared.
        const QList<QUuid> reads = store->reads;
        // The global content state is restored before any compare, since a failing QCOMPARE would
        // skip any restore after it.
        TContentFileStore::setCurrent(nullptr);
        TContentQuestionData::instance().questions.clear();
        TContentFileData::instance().clear();

        // The file was read exactly once, before the first question was shown.
        QCOMPARE(reads, QList<QUuid>{file->UUID});
        QCOMPARE(hand.boxes, boxes);
        // The tool bar, the end of the task and the question form all follow from whether the
        // media arrived.
        QCOMPARE(toolBarShown.count(), code == 0 ? 1 : 0);
        QCOMPARE(finished.count(), code == 0 ? 0 : 1);
        QCOMPARE(bool(runner->questionRunner()->currentForm()), code == 0);
    }

    void customLevelWritesNothing()
    {
        ModalHand hand;
        // The chooser takes the custom branch, so no syllabus levels are loaded.
        Chooser::next.custom = true;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        startPractice(*runner);
        QVERIFY(runner->drill()->customPractice);
        // A custom level has no levels to move between, so both level buttons are off.
        QVERIFY(!toolBar->findChild<QToolButton *>("btnNextLevel")->isEnabled());
        QVERIFY(!toolBar->findChild<QToolButton *>("btnPreviousLevel")->isEnabled());
        QCOMPARE(toolBar->findChild<QLabel *>("activityLine2")->text(), QString("Custom Level"));
        answer(*runner, true);
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(count(db, "select count(*) from G_STATS"), 0);
        QCOMPARE(count(db, "select count(*) from G_PROGRESS"), 0);
        // A custom run leaves no statistics, no progress and no last topic.
        QCOMPARE(runner->lastTopicNum(), 0);
    }

    void cancelledChoiceEndsAtOnce()
    {
        // A code of 0 makes the chooser hide and report a cancel without touching the drill.
        Chooser::next.code = 0;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        QSignalSpy toolBarShown(runner.get(), &TPractiseRunner::showActivityToolBar);
        VERIFY_OK(runner->result, runner->start(15, topicNum));
        // start returned after making the chooser, before its queued cancel ran.
        QCOMPARE(Chooser::made, 1);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(toolBarShown.count(), 0);
        QVERIFY(!runner->questionRunner()->currentForm());
        // The chooser is released after the task ends, so the test waits for it.
        QTRY_VERIFY(!runner->levelChooser());
    }

    void topicWithoutDrillDoesNotStart()
    {
        auto runner = makeRunner();
        // Topic 9999 has no drill: start fails at once with code 16, and no chooser is made.
        QVERIFY(!runner->start(15, 9999));
        QCOMPARE(runner->result.code, 16);
        QCOMPARE(runner->result.message, QString("Unimplemented drill for topic 9999"));
        QCOMPARE(Chooser::made, 0);
    }

    void resultPageByFeedbackSetting_data()
    {
        QTest::addColumn<bool>("feedback");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("pages");
        QTest::newRow("right, feedback on") << true << true << 1;
        QTest::newRow("right, feedback off") << false << true << 0;
        QTest::newRow("wrong, feedback off") << false << false << 1;
    }

    void resultPageByFeedbackSetting()
    {
        QFETCH(bool, feedback);
        QFETCH(bool, right);
        QFETCH(int, pages);
        session->currentUser()->showCorrectFeedback = feedback;
        ModalHand hand;
        auto runner = makeRunner();
        startPractice(*runner);
        answer(*runner, right);
        QCOMPARE(Drill::resultPages, pages);
        // The next question is up either way.
        QCOMPARE(static_cast<probe::Drill *>(runner->drill())->generated, 2);
        QCOMPARE(runner->drill()->score.attempted, 1);
    }

    void retryCountsByTheSettings_data()
    {
        QTest::addColumn<bool>("scoreRetryWrong");
        QTest::addColumn<QString>("afterRetry");
        QTest::addColumn<QString>("afterRight");
        QTest::newRow("retried answer not counted") << false << "0,0" << "1,1";
        QTest::newRow("retried answer counted") << true << "1,0" << "2,1";
    }

    void retryCountsByTheSettings()
    {
        QFETCH(bool, scoreRetryWrong);
        QFETCH(QString, afterRetry);
        QFETCH(QString, afterRight);
        velnor::test::SettingsScope settings;
        settings->scoreRetryWrong = scoreRetryWrong;
        // A minimum of 15 keeps level advice out of these few answers; the second argument turns
        // retrying wrong answers on.
        giveClass(15, true);
        ModalHand hand;
        // ModalHand accepts the offer to retry, and hand.retries counts the offers.
        hand.retry = true;
        auto runner = makeRunner();
        startPractice(*runner);
        auto counts = [&] {
            return QString("%1,%2").arg(runner->drill()->score.attempted).arg(runner->drill()->score.correct);
        };
        answer(*runner, false);
        QCOMPARE(hand.retries, 1);
        QCOMPARE(counts(), afterRetry);
        QCOMPARE(Drill::resultPages, 0);
        // The same question again: no new one was generated.
        QCOMPARE(static_cast<probe::Drill *>(runner->drill())->generated, 1);
        answer(*runner, true);
        QCOMPARE(counts(), afterRight);
        // The retry and the right answer belong to one question.
        QCOMPARE(runner->drill()->score.questions, 1);
        // The retried wrong answer showed no page; the right answer shows one.
        QCOMPARE(Drill::resultPages, 1);
    }

    void levelAdvice_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("answers");   // r right, w wrong
        QTest::addColumn<QList<bool>>("offered");
        // Five questions make the minimum: advice only at 5, 10, ...
        QTest::newRow("four right of four: not yet") << level1 << "rrrr" << QList<bool>{};
        QTest::newRow("exactly 80.00 goes up") << level1 << "rrrrw" << QList<bool>{true};
        QTest::newRow("60.00 stays") << level1 << "rrrww" << QList<bool>{};
        QTest::newRow("no level above") << level3 << "rrrrr" << QList<bool>{};
        QTest::newRow("exactly 30.00 goes down") << level2 << "rrwwwrwwww" << QList<bool>{false};
        QTest::newRow("first level has no level below") << level1 << "wwwww" << QList<bool>{};
        // The offer at 5 is declined and not repeated at 10, although all ten answers are right.
        QTest::newRow("declined until the level changes") << level1 << "rrrrrrrrrr" << QList<bool>{true};
    }

    void levelAdvice()
    {
        QFETCH(int, level);
        QFETCH(QString, answers);
        QFETCH(QList<bool>, offered);
        // A minimum of 5 makes the runner weigh advice after every fifth answer.
        giveClass(5);
        Chooser::next.level = level;
        ModalHand hand;
        auto runner = makeRunner();
        startPractice(*runner);
        for (QChar c : answers)
            answer(*runner, c == 'r');
        QCOMPARE(hand.advice, offered);
        // Advice is never accepted in these rows, so the level never changes.
        QCOMPARE(runner->drill()->currentLevelNum(), level);
        // adviceDeclined is true exactly when an offer was made, since every offer here is
        // declined.
        QCOMPARE(runner->adviceDeclined(), !offered.isEmpty());
        // Every answer is written as it is counted, the level run going on or not.
        QCOMPARE(count(db, "select count(*) from G_STATS"), 1);
        // Every answer reached the database, whether advice came or not.
        QCOMPARE(stats(level).section(',', 0, 0), QString::number(answers.size()));
    }

    void acceptedAdviceMovesOnWithFreshCounts()
    {
        giveClass(5);
        ModalHand hand;
        // ModalHand accepts the offer, so the run moves to level2 after the fifth answer.
        hand.acceptAdvice = true;
        auto runner = makeRunner();
        startPractice(*runner);
        clock.advance(3000);
        for (int i = 0; i < 5; ++i)
            answer(*runner, true);
        QCOMPARE(hand.advice, QList<bool>{true});
        QCOMPARE(runner->drill()->currentLevelNum(), level2);
        // The new level starts with fresh counts, while level1's five answers and 3000 ms are
        // already written.
        QCOMPARE(runner->drill()->score.attempted, 0);
        QVERIFY(!runner->adviceDeclined());
        QCOMPARE(stats(level1), QString("5,5,5,5,0,3000"));
        // Progress still names level1 right after the move.
        QCOMPARE(row(db, QString("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = %1").arg(student)),
                 QString::number(level1));
        // Leaving level1 shows its score box once.
        QCOMPARE(hand.boxes.size(), 1);
        QVERIFY(hand.boxes.first().startsWith("Practice Score|"));
        // Leaving the new level without an answer keeps it as the student's level.
        runner->previousLevel();
        QCOMPARE(runner->drill()->currentLevelNum(), level1);
        QCOMPARE(row(db, QString("select LEVEL_DEF_NUM from G_PROGRESS where USER_NUM = %1").arg(student)),
                 QString::number(level2));
        QCOMPARE(count(db, "select count(*) from G_STATS"), 1);
    }

    void theSmallChooserSetsTheLevel()
    {
        // With no factory, the runner makes its own TLevelSyllabusChooser.
        levelchooser::setFactory({});
        ModalHand hand;
        VERIFY_RUN(db, QString("insert into G_PROGRESS (USER_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_DEF_NUM) values (%1, 15, %2, %3)")
                           .arg(student).arg(topicNum).arg(level2));
        // The same level goes into the session's progress as into the database row.
        session->currentUser()->progress[15][topicNum] = level2;
        auto runner = makeRunner();
        QSignalSpy toolBarShown(runner.get(), &TPractiseRunner::showActivityToolBar);
        VERIFY_OK(runner->result, runner->start(15, topicNum));
        auto *chooser = qobject_cast<TLevelSyllabusChooser *>(runner->levelChooser());
        QVERIFY(chooser);
        QCOMPARE(chooser->syllabusCombo()->currentText(), QString("Standard"));
        // The three levels of syllabus 15 are listed.
        QCOMPARE(chooser->levelList()->count(), 3);
        // The student's stored level comes preselected.
        QCOMPARE(chooser->levelList()->currentItem()->text(), QString("Level 2"));
        // Row 2 is level3, the third entry.
        chooser->levelList()->setCurrentRow(2);
        // Pressing OK ends the choice and lets the first question come up.
        chooser->buttons()->button(QDialogButtonBox::Ok)->click();
        QTRY_VERIFY(runner->questionRunner()->currentForm());
        QCOMPARE(runner->drill()->currentLevelNum(), level3);
        QCOMPARE(runner->drill()->syllabusNum, 15);
        QCOMPARE(toolBarShown.count(), 1);
    }
};

// Builds the test's main function for this class.
VELNOR_TEST_CLASS(PractiseRunnerTest);
#include "tst_practiserunner.moc"
