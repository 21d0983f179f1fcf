// Single drills end to end with the probe topic: a library question run again and again, a drill
// entry's syllabus and level, a second start on the same runner, and nothing written.
#include "practicefixture.h"
#include "records/curriculum/courseentry.h"
#include "runtime/activitytoolbar.h"
#include "runtime/drillform.h"
#include "runtime/question/questionrunner.h"
#include "runtime/runtimetestutil.h"
#include "runtime/practice/singledrillrunner.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace practicetest;
using velnor::test::count;
using velnor::test::TestDatabase;

namespace singlerun {

// Record numbers shared by the tests: the student row that initTestCase inserts, a level that
// loads, a second level that failuresToStart shows cannot be loaded, and the question number that
// LibraryHandler records in askedNumbers.
const int student = 5302;
const int level1 = 1000611;
const int emptyLevel = 1000612;
const int question = 1000070;

// Builds a drill-type course entry for the fixture's topicNum with the given syllabus and level.
// Returning it by unique_ptr lets a caller change a field before passing it to start, as
// failuresToStart does with TOPIC_NUM.
std::unique_ptr<TCourseEntry> drillEntry(int syllabusNum, int levelNum)
{
    auto entry = std::make_unique<TCourseEntry>();
    entry->setEntryType(ceDrill);
    entry->drill()->TOPIC_NUM = topicNum;
    entry->drill()->SYLLABUS_NUM = syllabusNum;
    entry->drill()->LEVEL_DEF_NUM = levelNum;
    return entry;
}

} // namespace singlerun

// initTestCase makes the database, tables, student, levels and tool bar once, and every test
// shares them. Each test gets a new Session and SoundScope from init and makes its own runner.
class SingleDrillRunnerTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    Topic topic;
    static constexpr int student = singlerun::student;
    static constexpr int level1 = singlerun::level1;
    static constexpr int question = singlerun::question;
    std::unique_ptr<Session> session;
    std::unique_ptr<runtimetest::SoundScope> sound;
    QWidget mainWindow;
    TActivityToolBar *toolBar = nullptr;

    // The runner gets mainWindow for both widget arguments, plus the shared tool bar.
    // setParent(nullptr) leaves the returned unique_ptr as its only owner, so each runner is
    // destroyed when its test ends.
    std::unique_ptr<TSingleDrillRunner> makeRunner()
    {
        auto runner = std::make_unique<TSingleDrillRunner>(session.get(), &mainWindow, &mainWindow, toolBar);
        runner->setParent(nullptr);
        return runner;
    }

    // Sets the result LibraryHandler reports for the next check and submits through the form the
    // question runner shows now. It then spins the event loop three times so the work queued after
    // the answer runs before the caller asserts.
    static void submit(TSingleDrillRunner &runner, bool right)
    {
        LibraryHandler::nextCorrect = right;
        TDrillForm *form = runner.questionRunner()->currentForm();
        QVERIFY(form);
        form->submitAnswer();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        runtimetest::useLocalDevices();
        VERIFY_OPEN(tdb, db);
        QString error;
        QVERIFY2(probe::createTables(db, &error), qPrintable(error));
        // FIRST_RESULT_TIME is left unset here, and libraryQuestionRunsAgain checks that it is
        // still null after a run.
        VERIFY_RUN(db, QString("insert into G_USER (USER_NUM, LOGIN_NAME, FIRST_NAME, LAST_NAME) values (%1, 'single', '', '')")
                           .arg(student));
        QVERIFY(addLevel(db, level1, 1));
        // This level is added with an empty list and false, and failuresToStart expects it to fail
        // to load.
        QVERIFY(addLevel(db, singlerun::emptyLevel, 2, {}, false));
        // Installed before init creates any Session, so TTopicManager::of finds a manager for each
        // one.
        TTopicManager::installInSession();
        installLibraryQuestions(true);
        // A child of mainWindow, so it lives for the whole run; syllabusFallsBackTo15 reads the
        // activity labels the runner writes to it.
        toolBar = new TActivityToolBar(&mainWindow);
    }

    void cleanupTestCase()
    {
        installLibraryQuestions(false);
    }

    // The counters on LibraryHandler and Drill are static, so they are zeroed here to keep one
    // test's calls out of the next test's counts.
    void init()
    {
        sound = std::make_unique<runtimetest::SoundScope>();
        session = std::make_unique<Session>(db, student);
        useTopic(*TTopicManager::of(*session), topic);
        QVERIFY(addSyllabus(*session, db, TTopicManager::of(*session).data(), {level1, singlerun::emptyLevel}));
        LibraryHandler::resultPages = 0;
        LibraryHandler::askedNumbers.clear();
        Drill::resultPages = 0;
    }

    // The session is released before the sound scope, the reverse of the order in which init made
    // them.
    void cleanup()
    {
        session.reset();
        sound.reset();
    }

    void libraryQuestionRunsAgain()
    {
        // Even a class that would advise a level change after every question gets no advice here,
        // and a student who hides the page after right answers still sees it.
        auto cls = QSharedPointer<TClass>::create();
        cls->MIN_ATTEMPTED = 1;
        cls->RETRYWRONG = false;
        session->schoolClass = cls;
        session->currentUser()->showCorrectFeedback = false;
        // Records any advice or message box the run raises; both lists are checked empty at the
        // end.
        ModalHand hand;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        QSignalSpy toolBarShown(runner.get(), &TSingleDrillRunner::showActivityToolBar);
        VERIFY_OK(runner->result, runner->startQuestion(question));
        QCOMPARE(toolBarShown.count(), 1);
        QVERIFY(runner->questionRunner()->libraryActive());
        QVERIFY(!runner->drill()->topic);
        submit(*runner, true);
        submit(*runner, false);
        QCOMPARE(LibraryHandler::resultPages, 2);
        // The same question is asked three times: once when the run starts and once after each of
        // the two submits. That gives two result pages, one per answer, and a score of 1 right out
        // of 2 attempted.
        QCOMPARE(LibraryHandler::askedNumbers, (QList<int>{question, question, question}));
        QCOMPARE(runner->drill()->score.attempted, 2);
        QCOMPARE(runner->drill()->score.correct, 1);
        // Closing the window ends the task, but taskFinished may arrive later, hence QTRY_COMPARE.
        runner->questionRunner()->currentForm()->close();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(hand.advice.isEmpty());
        QVERIFY(hand.boxes.isEmpty());
        // No statistics or progress rows are written, and the student's first result time stays
        // unset.
        QCOMPARE(count(db, "select count(*) from G_STATS"), 0);
        QCOMPARE(count(db, "select count(*) from G_PROGRESS"), 0);
        QCOMPARE(count(db, QString("select count(*) from G_USER where USER_NUM = %1 and FIRST_RESULT_TIME is null").arg(student)), 1);
    }

    // Syllabus 0 and a number missing from the list both make the runner fall back to syllabus 15.
    void syllabusFallsBackTo15_data()
    {
        QTest::addColumn<int>("syllabus");
        QTest::newRow("entry without syllabus, student without class") << 0;
        QTest::newRow("syllabus not in the list") << 99;
    }

    void syllabusFallsBackTo15()
    {
        QFETCH(int, syllabus);
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(*singlerun::drillEntry(syllabus, level1)));
        QCOMPARE(runner->drill()->syllabusNum, 15);
        QCOMPARE(runner->drill()->currentLevelNum(), level1);
        QVERIFY(qobject_cast<probe::DrillForm *>(runner->questionRunner()->currentForm()));
        QCOMPARE(toolBar->findChild<QLabel *>("activityLine1")->text(), QString("Standard"));
        QCOMPARE(toolBar->findChild<QLabel *>("activityLine2")->text(), QString("Level 1"));
    }

    void failuresToStart_data()
    {
        QTest::addColumn<int>("topicNumber");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        QTest::newRow("level not in the syllabus") << topicNum << 1234567 << "Unknown level 1234567 for topic 114";
        QTest::newRow("topic without a drill") << 9999 << level1 << "Unimplemented drill for topic 9999";
        QTest::newRow("level that does not check") << topicNum << int(singlerun::emptyLevel)
                                                   << "Unable to load level 1000612 for topic 114";
    }

    // A failed start reports through runner->result with code 16 and the listed text. It makes no
    // form and emits no taskFinished.
    void failuresToStart()
    {
        QFETCH(int, topicNumber);
        QFETCH(int, level);
        QFETCH(QString, message);
        auto entry = singlerun::drillEntry(15, level);
        entry->drill()->TOPIC_NUM = topicNumber;
        auto runner = makeRunner();
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        QVERIFY(!runner->start(*entry));
        QCOMPARE(runner->result.code, 16);
        QCOMPARE(runner->result.message, message);
        QVERIFY(!runner->questionRunner()->currentForm());
        QCOMPARE(finished.count(), 0);
    }

    // startQuestion on a runner that already holds a topic drill replaces both the drill and its
    // window. Both are deleted later, so DeferredDelete events are flushed before the QPointers
    // are checked. askedNumbers holds one entry because only the second drill asks a library
    // question.
    void secondStartReplacesTheDrill()
    {
        auto runner = makeRunner();
        VERIFY_OK(runner->result, runner->start(*singlerun::drillEntry(15, level1)));
        QPointer<TDrill> first = runner->drill();
        QPointer<TDrillForm> firstWindow = runner->questionRunner()->currentForm();
        QVERIFY(first && firstWindow);
        VERIFY_OK(runner->result, runner->startQuestion(question));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!firstWindow);
        QVERIFY(runner->drill());
        QVERIFY(runner->questionRunner()->libraryActive());
        QCOMPARE(LibraryHandler::askedNumbers, QList<int>{question});
    }
};

VELNOR_TEST_CLASS(SingleDrillRunnerTest);
#include "tst_singledrillrunner.moc"
