// When the result reports count an entry attempt as completed: the database's rule must be the
// course runner's own status of the entry, checked here against the runner for a table of stored
// counts.
#include "records/curriculum/courseentry.h"
#include "runtime/course/courserunnerentry.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

#include <memory>

class CompletionRuleTest : public QObject
{
    Q_OBJECT
    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

private slots:
    void initTestCase() { VERIFY_OPEN(tdb, db); }

    void entryAttemptAsTheRunnerJudgesIt_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("assessed");
        QTest::addColumn<int>("attempted");
        QTest::addColumn<int>("cxcorrect");
        QTest::addColumn<int>("cxincorrect");
        // Pass marks 50 (lower) and 80 (to move on); detailed scores out of 10000 parts.
        QTest::newRow("drill, questions left") << int(ceDrill) << 5 << false << 4 << 4 << 0;
        QTest::newRow("drill, all answered") << int(ceDrill) << 5 << false << 5 << 1 << 4;
        QTest::newRow("drill, more than asked") << int(ceDrill) << 5 << false << 6 << 0 << 6;
        QTest::newRow("drill, nothing answered") << int(ceDrill) << 0 << false << 0 << 0 << 0;
        // Assessed rows compare the detailed share with the forward mark: 8000 / (8000 + 2000) is
        // 80 %, which meets 80, while 7999 / 10000 is 79.99 % and does not.
        QTest::newRow("assessed, pass mark reached") << int(ceDrill) << 2 << true << 2 << 8000 << 2000;
        QTest::newRow("assessed, just below the pass mark") << int(ceDrill) << 2 << true << 2 << 7999 << 2001;
        // 5000 / 10000 is 50 %, which reaches only the lower mark and so does not complete the
        // entry.
        QTest::newRow("assessed, at the lower mark") << int(ceDrill) << 2 << true << 2 << 5000 << 5000;
        // 79996 / 100000 is 79.996 %. It reaches 80 only if the share is rounded, so this row
        // checks that the database rounds exactly as the runner does.
        QTest::newRow("assessed, rounds up to the pass mark") << int(ceDrill) << 2 << true << 2 << 79996 << 20004;
        // With no detailed answers there is no share to compare, which leaves the runner and the
        // database to agree on an empty score.
        QTest::newRow("assessed, no detailed answers") << int(ceDrill) << 1 << true << 1 << 0 << 0;
        QTest::newRow("library, all answered") << int(ceLibraryDrill) << 3 << false << 3 << 3 << 0;
        QTest::newRow("library, assessed and failed") << int(ceLibraryDrill) << 3 << true << 3 << 1 << 2;
        // Lessons and display pages carry no question count, and a single attempt is what marks
        // them read.
        QTest::newRow("lesson read") << int(ceLesson) << 0 << false << 1 << 1 << 0;
        QTest::newRow("lesson left") << int(ceLesson) << 0 << false << 0 << 0 << 0;
        QTest::newRow("display page read") << int(ceDisplay) << 0 << false << 1 << 1 << 0;
        QTest::newRow("display page left") << int(ceDisplay) << 0 << false << 0 << 0 << 0;
    }
    void entryAttemptAsTheRunnerJudgesIt()
    {
        QFETCH(int, type);
        QFETCH(int, questions);
        QFETCH(bool, assessed);
        QFETCH(int, attempted);
        QFETCH(int, cxcorrect);
        QFETCH(int, cxincorrect);
        TCourseEntry entry;
        entry.ENTRY_TYPE = type;
        entry.ENTRY_NUM = 1;
        auto drill = std::make_unique<TCourseEntryDrill>();
        drill->QUESTIONS = questions;
        drill->USE_ASSESSMENT_PERCENTAGES = assessed;
        drill->PERC_BACKWARD = 50;
        drill->PERC_FORWARD = 80;
        entry.setDrillPart(std::move(drill));
        TCourseRunnerEntry run(&entry);
        run.resetScores();
        run.scores.attempted = attempted;
        // The stored correct count is made to agree with the detailed figures: all attempts are
        // right when cxcorrect outweighs cxincorrect, and none are otherwise.
        run.scores.correct = cxcorrect > cxincorrect ? attempted : 0;
        run.scores.cxcorrect = cxcorrect;
        run.scores.cxincorrect = cxincorrect;
        // Status 2 is the runner's completed state, which is the judgement the stored rule must
        // reproduce.
        const bool runnerDone = run.status() == 2;

        // Only drill entries store a question count and an assessment flag. For the other types
        // the statement passes NULL and 0, as the reports do.
        const bool drillType = type == ceDrill || type == ceLibraryDrill;
        // The arguments run: type, questions, assessed, lower mark 50, forward mark 80, attempted,
        // correct, then detailed correct and incorrect. The marks match PERC_BACKWARD and
        // PERC_FORWARD set above.
        const QString sql = QString("SELECT REP_ENTRY_ATTEMPT_DONE(%1, %2, %3, 50, 80, %4, %5, %6, %7) FROM RDB$DATABASE")
                                .arg(type)
                                .arg(drillType ? QString::number(questions) : QString("NULL"))
                                .arg(drillType ? int(assessed) : 0)
                                .arg(attempted)
                                .arg(run.scores.correct)
                                .arg(cxcorrect)
                                .arg(cxincorrect);
        const QVariant stored = velnor::test::scalar(db, sql);
        QVERIFY2(stored.isValid(), qPrintable(sql));
        // Only the yes/no outcome is compared. A stored 1 means done, and any other value counts
        // as not done.
        QCOMPARE(stored.toInt() == 1, runnerDone);
    }

    // A test entry of a course: the runner stores one answered question, correct only when the test
    // was passed (or needs no pass), and that is what completes the entry.
    void testEntryByItsStoredPass_data()
    {
        QTest::addColumn<int>("attempted");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("done");
        QTest::newRow("passed") << 1 << 1 << 1;
        QTest::newRow("taken, not passed") << 1 << 0 << 0;
        QTest::newRow("left before its end") << 0 << 0 << 0;
    }
    void testEntryByItsStoredPass()
    {
        QFETCH(int, attempted);
        QFETCH(int, correct);
        QFETCH(int, done);
        // Type 2 is a test entry, so the drill arguments are NULL and only the stored attempted
        // and correct counts decide the outcome: done only for 1 and 1.
        QCOMPARE(velnor::test::count(db, QString("SELECT REP_ENTRY_ATTEMPT_DONE(2, NULL, NULL, NULL, NULL, %1, %2, 0, 0) "
                                                 "FROM RDB$DATABASE")
                                             .arg(attempted)
                                             .arg(correct)),
                 done);
    }
};
VELNOR_TEST_CLASS(CompletionRuleTest);

#include "tst_completion.moc"
