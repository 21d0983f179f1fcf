// A student who finishes a stand-alone test that shows its results at the end gets the single test
// results form (installed by the reports through the runner's hook) with the attempt's entries.
#include "coursefixture.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "reports/reporttypes.h"
#include "reports/widgets/singletestresultsform.h"
#include "reports/widgets/ttestentrygrid.h"
#include "runtime/activitytoolbar.h"
#include "runtime/course/testrunner.h"
#include "runtime/question/questionrunner.h"
#include "runtopic.h"
#include "support/modalanswerer.h"
#include "support/sessiondatabase.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "uiwidgets/ttablewidget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace coursetest;

namespace {
// The student, the stand-alone test and the level that initTestCase creates; testNum also appears
// in the caption the results form must show.
const int testUser = 5201;
const int testNum = 2201;
const int levelNum = 1000501;
} // namespace

class ResultsAtEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<velnor::test::SessionDatabase> m_db;
    // Created only once the database holds the student, and reset in cleanupTestCase before m_db,
    // because the session is built over that database.
    std::unique_ptr<TestSession> session;
    // Given to each runner through setClock before start is called.
    ManualClock clock;
    QWidget mainWindow;
    TSyllabusList syllabi;
    TTopicList topics;

    // Decides whether the drill's next answer is right, then submits the answer on the runner's
    // current question form. Events are processed twice so that work the submission queues, and
    // any work that queues in turn, runs before the next answer is given.
    static void answer(TTestRunner &runner, bool correct)
    {
        runtopic::Drill::nextAnswerCorrect = correct;
        TDrillForm *form = runner.questionRunner()->currentForm();
        QVERIFY(form);
        form->submitAnswer();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<velnor::test::SessionDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        const QSqlDatabase db = m_db->main();
        // What the shell's start-up step "Loading Reports" does.
        TTaskResult loaded;
        VERIFY_OK(loaded, TReportTypeList::instance().load(loaded, db));
        TTopicManager::installInSession();
        // The registered topic is not owned here, so the reference gets a deleter that does
        // nothing.
        topics.append(TTopicRef(&runtopic::registered(), [](TTopic *) {}));
        auto *syllabus = new TSyllabus;
        syllabus->SYLLABUS_NUM = 15;
        syllabi.append(syllabus);
        // Every introduction question is answered yes, so starting the test never waits on a
        // dialog.
        TTestRunner::setIntroductionAnswer([](const QString &, const QString &) { return true; });
        QVERIFY(addUser(db, testUser));
        QString error;
        QVERIFY2(runtopic::prepareDatabase(db, levelNum, &error), qPrintable(error));
        // The test has two entries, of 2 and 1 questions, so the three answers in
        // finishedTestShowsItsResults reach its end.
        QVERIFY2(addCourse(db, testNum, ctTest, {{0, 2, 0, 0, "First", 0, levelNum}, {0, 1, 0, 0, "Second", 0, levelNum}},
                           0, 2, true, &error),
                 qPrintable(error));
        // RESULTS_SHOW_END is what makes the runner show the results form once the test ends.
        QVERIFY(velnor::test::run(db, QString("update G_COURSE set RESULTS_SHOW_END = 1, SCORE_DISPLAY = 1 "
                                              "where COURSE_NUM = %1").arg(testNum)));
        session = std::make_unique<TestSession>(db, testUser);
        TTopicManager::of(*session)->addTopic(topics.first());
    }
    void cleanupTestCase()
    {
        // The introduction answer is shared by the whole process and is cleared so later tests get
        // the normal question. The session goes before the database it uses.
        TTestRunner::setIntroductionAnswer({});
        session.reset();
        m_db.reset();
    }

    void finishedTestShowsItsResults()
    {
        auto runner = std::make_unique<TTestRunner>(session.get(), &mainWindow, &mainWindow, nullptr, nullptr, true);
        runner->setClock(&clock);
        QSignalSpy finished(runner.get(), &TAsyncTask::taskFinished);
        VERIFY_OK(runner->result, runner->start(testNum, 0, topics, syllabi, false));
        QString caption, questionScore, detailedScore;
        int rows = -1;
        QTimer poll;
        // The results form is modal and blocks inside the runner. A timer finds it as the active
        // modal widget, copies its texts and row count, then rejects it so the runner can finish.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *form = qobject_cast<TSingleTestResultsForm *>(QApplication::activeModalWidget())) {
                poll.stop();
                caption = form->windowCaption->text();
                questionScore = form->lblPercQuestions->text();
                detailedScore = form->lblPercDetailed->text();
                rows = form->grid()->body()->rowCount();
                form->reject();
            }
        });
        poll.start(5);
        // Catches every message box raised while the test is answered, so their count and texts
        // can be checked below.
        velnor::test::MessageBoxScript boxes;
        answer(*runner, true);
        answer(*runner, false);
        answer(*runner, true);
        // Waits until the runner reports that it has finished, which happens only after the
        // results form has closed.
        QTRY_COMPARE(finished.count(), 1);
        // No "You have finished!" box, nor an error.
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts().join(" / ")));
        QCOMPARE(caption, QString("Test Results - Course %1").arg(testNum));
        // One row for each of the test's two entries.
        QCOMPARE(rows, 2);
        // 2 of 3 questions right, a mark each: 66.67 % shows as 66%.
        QCOMPARE(questionScore, QString("66%"));
        QVERIFY(!detailedScore.isEmpty());
    }
};

VELNOR_TEST_CLASS(ResultsAtEndTest);

#include "tst_resultsatend.moc"
