// The restart state of course and test runs against the embedded database: what a save writes, what
// a restart load reads back, and what a failed save leaves behind.
#include "coursefixture.h"
#include "core/programsettings.h"
#include "records/curriculum/courseentry.h"
#include "support/testmain.h"

#include <QTest>

using namespace coursetest;
using velnor::test::count;
using velnor::test::scalar;
using velnor::test::TestDatabase;

namespace {

// Derives from TCourseRunnerState only to give activateEntryWindow an empty body, so the state's
// calls to it do nothing here. It keeps the inherited constructors, so it is built exactly like
// the real class.
class StateProbe : public TCourseRunnerState
{
public:
    using TCourseRunnerState::TCourseRunnerState;
    void activateEntryWindow() override {}
};

// The SQL text in the tests repeats 5001 and 2001 as literals. Changing one of these constants
// alone would leave those queries looking at other rows.
const int userNum = 5001;
const int courseNum = 2001;

} // namespace

// Each test function gets a freshly seeded user, session and course from init. It drives one or
// two StateProbe objects through loadUserRestart and saveState, then reads the resulting rows
// straight from the database.
class CourseRunnerStateTest : public QObject
{
    Q_OBJECT

    TestDatabase tdb;
    QSqlDatabase db;
    // Rebuilt in init for every test and released in cleanup, after the rows are deleted.
    std::unique_ptr<TestSession> session;
    // This clock is kept for the whole test object, so its readings carry over from one test
    // function to the next. The tests compare only durations built from its advances.
    ManualClock clock;

    // Builds a state on the current session, with an optional platform task, and points it at the
    // manual clock before the course is loaded. Callers then set entry plans and call
    // loadUserRestart themselves.
    std::unique_ptr<StateProbe> makeState(int course, TLtiTask *lti = nullptr)
    {
        auto state = std::make_unique<StateProbe>(session.get(), lti, true);
        // Set before anything reads the time, so every start mark and duration comes from the
        // manual clock.
        state->setClock(&clock);
        // VERIFY_OK sits in an immediately called lambda with no return value, which gives its
        // failure path a function it can leave while makeState still returns the state.
        [&] { VERIFY_OK(state->result, loadInto(*state, course, state->result)); }();
        return state;
    }

    // Runs entry `entryNum` of a new or resumed attempt with the given counts and saves it.
    static bool runEntry(StateProbe &state, int entryNum, int attempted, int correct, ManualClock &clock, qint64 ms,
                         int code = 0)
    {
        // currentEntry must follow currentEntryNum, because the save works through the pointer for
        // the scores and attempt count.
        state.currentEntryNum = entryNum;
        state.currentEntry = state.entryAt(entryNum);
        // Each run bumps the entry's own attempt count and mirrors it on the state. Two runs of
        // entry 1 reload as entry attempt 2 on both the entry and the state.
        state.currentEntry->entryAttemptNum += 1;
        state.entryAttemptNum = state.currentEntry->entryAttemptNum;
        // Marks the start before the clock moves, so the time recorded for this run is exactly ms.
        // A run with 4500 is stored as TIME_SPENT_MSECS 4500.
        state.markEntryStart();
        clock.advance(ms);
        state.currentEntry->scores.attempted = attempted;
        state.currentEntry->scores.correct = correct;
        state.currentEntry->scores.cxcorrect = correct;
        // The incorrect count is derived rather than passed in: attempted 3 with correct 1 stores
        // 2 here.
        state.currentEntry->scores.cxincorrect = attempted - correct;
        // code is passed through as the entry's action. A false return leaves the reason in
        // state.result.
        return state.saveState(code);
    }

    // Must follow loadUserRestart, which sets nextAttemptNum. For a student without rows that
    // value is 1, and so the first save writes LAST_ATTEMPT_NUM 1.
    static void newAttempt(StateProbe &state)
    {
        state.resetEntries();
        state.attemptsUsed += 1;
        state.attemptNum = state.nextAttemptNum;
    }

private slots:
    // Runs before every test function. It gives each test its own open connection, user 5001 and
    // course 2001 with three entries.
    void init()
    {
        VERIFY_OPEN(tdb, db);
        QVERIFY(addUser(db, userNum));
        session = std::make_unique<TestSession>(db, userNum);
        QString error;
        // The tests below depend on entry 1 taking a three-question plan and entry 3 a
        // two-question plan. runStatus also treats entry number 4 as past the last entry.
        QVERIFY2(addCourse(db, courseNum, 0,
                           {{4, 3, 0, 0, "Library"}, {3, 0, 0, 0, "Page"}, {0, 2, 120, 0, "Drill"}}, 0, 2, true, &error),
                 qPrintable(error));
    }
    // Runs after every test function, so the next one finds no course, course-user or test-user
    // rows left over.
    void cleanup()
    {
        velnor::test::run(db, "delete from G_COURSE_USER");
        velnor::test::run(db, "delete from G_COURSE");
        velnor::test::run(db, "delete from G_USER where USER_NUM = 5001");
        session.reset();
    }

    // A student with no G_COURSE_USER row gets attempt 0, and the first attempt to use will be 1.
    // The run starts at entry 1, attempt 1, with no time and no course-user key.
    void studentWithoutRowStartsAtTheBeginning()
    {
        auto state = makeState(courseNum);
        // The plan is set before loadUserRestart because the load checks its length against the
        // entry's drill questions (see planOfWrongLengthFails).
        state->entryAt(1)->questionPlan = {11, 12, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        QCOMPARE(state->attemptNum, 0);
        QCOMPARE(state->currentEntryNum, 1);
        QCOMPARE(state->entryAttemptNum, 1);
        QCOMPARE(state->timeSpentMsecs, qint64(0));
        QCOMPARE(state->nextAttemptNum, 1);
        QCOMPARE(state->courseUserNum, 0);
    }

    void firstSaveWritesTheRows()
    {
        auto state = makeState(courseNum);
        // The 0 in the middle stands for a generated question. It is stored under its position, 2.
        state->entryAt(1)->questionPlan = {11, 0, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        VERIFY_OK(state->result, runEntry(*state, 1, 2, 1, clock, 4500));
        // The key is assigned by the first save and kept on the state for later saves.
        QVERIFY(state->courseUserNum > 0);
        const QString cu = QString::number(state->courseUserNum);
        // The course-level row is the one with neither an entry nor a test number. It holds where
        // the student stopped: attempt 1, entry 1, entry attempt 1.
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER where USER_NUM = 5001 and COURSE_NUM = 2001 "
                           "and COURSE_ENTRY_NUM is null and TEST_NUM is null and LAST_ATTEMPT_NUM = 1 "
                           "and LAST_ENTRY_NUM = 1 and LAST_ENTRY_ATTEMPT_NUM = 1"), 1);
        // count is used here to read a single number, the summed attempt time of the one run.
        QCOMPARE(count(db, "select TIME_SPENT_MSECS from G_COURSE_ATTEMPT_TIME where COURSE_USER_NUM = " + cu), 4500);
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where COURSE_USER_NUM = " + cu
                               + " and ENTRY_NUM = 1 and DRILL_ATTEMPTED = 2 and DRILL_CORRECT = 1 and TIME_SPENT_MSECS = 4500"), 1);
        // The generated question in the middle is stored as NULL; none trail.
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT_QUESTION where COURSE_USER_NUM = " + cu), 3);
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT_QUESTION where QUESTION_NUM is null and DRILL_QUESTION_NUM = 2"), 1);
        // The first save also stamps the user's first result time.
        QVERIFY(!scalar(db, "select FIRST_RESULT_TIME from G_USER where USER_NUM = 5001").isNull());
        QCOMPARE(state->resultsCourseNum, courseNum);
    }

    void trailingGeneratedQuestionsAreLeftOut()
    {
        auto state = makeState(courseNum);
        // With {11, 0, 0} only the question in position 1 is written, while {11, 0, 13} in
        // firstSaveWritesTheRows writes all three positions.
        state->entryAt(1)->questionPlan = {11, 0, 0};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        VERIFY_OK(state->result, runEntry(*state, 1, 1, 1, clock, 100));
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT_QUESTION"), 1);
    }

    // The first state lives only inside the inner block, so the second one knows nothing except
    // what it reads from the database.
    void resumeReadsLatestCountsAndSummedTime()
    {
        {
            auto state = makeState(courseNum);
            state->entryAt(1)->questionPlan = {11, 12, 13};
            VERIFY_OK(state->result, state->loadUserRestart());
            newAttempt(*state);
            // Two runs of entry 1 in the same attempt: 1000 ms with 3 attempted, then 2000 ms with
            // 1 attempted.
            VERIFY_OK(state->result, runEntry(*state, 1, 3, 1, clock, 1000));
            VERIFY_OK(state->result, runEntry(*state, 1, 1, 1, clock, 2000));
        }
        auto state = makeState(courseNum);
        // This plan is deliberately different from the one saved, to show that the reload keeps
        // the saved order in savedPlan.
        state->entryAt(1)->questionPlan = {13, 12, 11};
        VERIFY_OK(state->result, state->loadUserRestart());
        QCOMPARE(state->attemptNum, 1);
        QCOMPARE(state->nextAttemptNum, 2);
        QCOMPARE(state->attemptsUsed, 1);
        QCOMPARE(state->currentEntryNum, 1);
        QCOMPARE(state->entryAttemptNum, 2);
        TCourseRunnerEntry *e = state->entryAt(1);
        QCOMPARE(e->entryAttemptNum, 2);
        // The counts come from the latest run (1, not 3), while the times are summed: 1000 + 2000
        // gives 3000 for both the entry and the state.
        QCOMPARE(e->scores.attempted, 1);
        QCOMPARE(e->timeSpentMsecs, qint64(3000));
        QCOMPARE(state->timeSpentMsecs, qint64(3000));
        QCOMPARE(e->savedPlan, QList<int>({11, 12, 13}));
        // With false the entry takes the saved plan instead of its fresh one, so questionPlan
        // becomes {11, 12, 13}.
        e->setFreshPlan(false);
        QCOMPARE(e->questionPlan, QList<int>({11, 12, 13}));
        QCOMPARE(state->furthestEntryNum, 1);
    }

    void unexpectedQuestionSequenceFails()
    {
        auto state = makeState(courseNum);
        state->entryAt(1)->questionPlan = {11, 12, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        VERIFY_OK(state->result, runEntry(*state, 1, 1, 1, clock, 10));
        const QString cu = QString::number(state->courseUserNum);
        // Removing position 2 leaves positions 1 and 3 behind, a gap the next load must reject.
        VERIFY_RUN(db, "delete from G_COURSE_RESULT_QUESTION where DRILL_QUESTION_NUM = 2");
        auto again = makeState(courseNum);
        again->entryAt(1)->questionPlan = {11, 12, 13};
        // The load fails on the gap and names both the position it found and the one it expected.
        QVERIFY(!again->loadUserRestart());
        QCOMPARE(again->result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(again->result.message, QString("loadUserRestart: Unexpected sequence 3 in result questions, expected 2."));
    }

    void planOfWrongLengthFails()
    {
        auto state = makeState(courseNum);
        // Entry 1 has three drill questions, so a two-question plan fails the load before any
        // saved row is read.
        state->entryAt(1)->questionPlan = {11, 12};
        QVERIFY(!state->loadUserRestart());
        QCOMPARE(state->result.message,
                 QString("loadUserRestart: Count of content questions 2 does not match number of drill questions 3."));
    }

    void savedDrillPlanIsPadded()
    {
        auto state = makeState(courseNum);
        state->entryAt(1)->questionPlan = {11, 12, 13};
        // The content percentage is set the same way on both states, before each one's load.
        state->entryAt(3)->courseEntry->drill()->USE_CONTENT_PERCENTAGE = 50;
        state->entryAt(3)->questionPlan = {21, 0};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        VERIFY_OK(state->result, runEntry(*state, 3, 1, 1, clock, 10));
        auto again = makeState(courseNum);
        again->entryAt(1)->questionPlan = {11, 12, 13};
        again->entryAt(3)->courseEntry->drill()->USE_CONTENT_PERCENTAGE = 50;
        again->entryAt(3)->questionPlan = {0, 22};
        VERIFY_OK(again->result, again->loadUserRestart());
        // Whatever rows entry 3 left, the reload gives back a two-slot plan, {21, 0}, and not the
        // new plan {0, 22}. Entries 1 and 2 were never run, yet entry 3 becomes both the current
        // and the furthest entry.
        QCOMPARE(again->entryAt(3)->savedPlan, QList<int>({21, 0}));
        QCOMPARE(again->currentEntryNum, 3);
        QCOMPARE(again->furthestEntryNum, 3);
    }

    void nothingToRecordWritesNothing()
    {
        auto state = makeState(courseNum);
        state->entryAt(1)->questionPlan = {11, 12, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        // Nothing attempted on entry 1 writes no row at all, not even the course-level one.
        VERIFY_OK(state->result, runEntry(*state, 1, 0, 0, clock, 10));
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER"), 0);
        // A drill entry with its own time limit always records its attempt.
        VERIFY_OK(state->result, runEntry(*state, 3, 0, 0, clock, 10, 6));
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT where ENTRY_NUM = 3 and ENTRY_ACTION = 6"), 1);
    }

    // The first block leaves real rows for this student. Preview must ignore them on load and add
    // none on save.
    void previewReadsAndWritesNothing()
    {
        {
            auto state = makeState(courseNum);
            state->entryAt(1)->questionPlan = {11, 12, 13};
            VERIFY_OK(state->result, state->loadUserRestart());
            newAttempt(*state);
            VERIFY_OK(state->result, runEntry(*state, 1, 3, 3, clock, 10));
        }
        const int before = count(db, "select count(*) from G_COURSE_RESULT");
        auto state = makeState(courseNum);
        // Set before the load, so the saved attempt above is not read back: attemptNum and
        // courseUserNum stay 0.
        state->preview = true;
        VERIFY_OK(state->result, state->loadUserRestart());
        QCOMPARE(state->attemptNum, 0);
        QCOMPARE(state->courseUserNum, 0);
        newAttempt(*state);
        VERIFY_OK(state->result, runEntry(*state, 2, 1, 1, clock, 10));
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT"), before);
    }

    void failingStatementRollsBackEverything()
    {
        // The trigger makes every insert or update on the question table raise. The save therefore
        // gets as far as that table and then fails.
        VERIFY_RUN(db, "create exception E_PROBE 'probe'");
        VERIFY_RUN(db, "create trigger TRG_PROBE for G_COURSE_RESULT_QUESTION before insert or update as "
                       "begin exception E_PROBE; end");
        auto state = makeState(courseNum);
        state->entryAt(1)->questionPlan = {11, 12, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        // The error message names the failing step. The course-user key goes back to 0, and the
        // course-user, result and attempt-time rows written earlier in the same save are all gone.
        QVERIFY(!runEntry(*state, 1, 1, 1, clock, 10));
        QVERIFY(state->result.message.contains("execute insert/update on course result question"));
        QCOMPARE(state->courseUserNum, 0);
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER"), 0);
        QCOMPARE(count(db, "select count(*) from G_COURSE_RESULT"), 0);
        QCOMPARE(count(db, "select count(*) from G_COURSE_ATTEMPT_TIME"), 0);
        // The trigger and exception are dropped inside the test body, so a later test cannot meet
        // them after this one passes.
        VERIFY_RUN(db, "drop trigger TRG_PROBE");
        VERIFY_RUN(db, "drop exception E_PROBE");
        // The next save starts over with a key of its own.
        state->result.clear();
        // A save with no new run still writes the course-level row now that the trigger is gone.
        VERIFY_OK(state->result, state->saveState(0));
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER"), 1);
    }

    void clockSetBackKeepsTimeSpent()
    {
        auto state = makeState(courseNum);
        state->entryAt(1)->questionPlan = {11, 12, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        // The state is set up by hand rather than through runEntry, so the run on entry 2 carries
        // no counts.
        state->currentEntryNum = 2;
        state->currentEntry = state->entryAt(2);
        state->entryAttemptNum = 1;
        state->markEntryStart();
        // The monotonic reading moves 7000 ms on while the wall clock goes back an hour. The
        // stored time is 7000, so time spent follows the monotonic reading.
        clock.mono += 7000;
        clock.wall = clock.wall.addSecs(-3600);
        VERIFY_OK(state->result, state->saveState(0));
        QCOMPARE(count(db, "select TIME_SPENT_MSECS from G_COURSE_RESULT"), 7000);
        QCOMPARE(count(db, "select TIME_SPENT_MSECS from G_COURSE_ATTEMPT_TIME"), 7000);
    }

    void staleLearningPlatformAttemptsAreReplaced()
    {
        // Two earlier platform rows for this user under different resource links. Only the one for
        // the link being launched is expected to change.
        VERIFY_RUN(db, "insert into G_LTI_RESULT (USER_NUM, LTI_RESOURCE_LINK_ID, ATTEMPT_NUM) values (5001, 'link-a', 4)");
        VERIFY_RUN(db, "insert into G_LTI_RESULT (USER_NUM, LTI_RESOURCE_LINK_ID, ATTEMPT_NUM) values (5001, 'link-b', 2)");
        TLtiTask lti;
        lti.resourceLinkId = QStringLiteral("link-a");
        auto state = makeState(courseNum, &lti);
        state->entryAt(1)->questionPlan = {11, 12, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        // The load finds the earlier link-a row, and the save then clears the flag.
        QVERIFY(state->staleLtiAttempts);
        newAttempt(*state);
        VERIFY_OK(state->result, runEntry(*state, 1, 1, 1, clock, 10));
        QCOMPARE(count(db, "select count(*) from G_LTI_RESULT where LTI_RESOURCE_LINK_ID = 'link-a'"), 1);
        // After the save link-a has a single row, now with attempt number 1 instead of 4. The
        // link-b row is untouched.
        QCOMPARE(count(db, "select ATTEMPT_NUM from G_LTI_RESULT where LTI_RESOURCE_LINK_ID = 'link-a'"), 1);
        QCOMPARE(count(db, "select count(*) from G_LTI_RESULT where LTI_RESOURCE_LINK_ID = 'link-b'"), 1);
        QVERIFY(!state->staleLtiAttempts);
    }

    void failedReportIsSentOnceAndNamesThePlatform()
    {
        // These settings are global, so the test undoes them before its first check. A failing
        // check returns at once and would otherwise leave them set for later tests.
        TProgramSettings *settings = TProgramSettings::instance();
        settings->ltiLaunch = true;
        // The platform name shown in the error text comes from custom_lms_name in these launch
        // parameters.
        TLtiLaunchParams::readXml(settings->ltiLaunchParams,
                                  "<lti resource_link_id=\"link-c\" custom_lms_name=\"Campus\" lis_result_sourcedid=\"s\"/>");
        int reports = 0;
        // This reporter counts its calls and always fails with a network error, so the test needs
        // no real platform.
        TCourseRunnerState::setLtiReporter([&reports](TCourseRunnerState &, TTaskResult &result) {
            ++reports;
            return result.set(QStringLiteral("platform away"), TTaskResult::etNetworkError);
        });
        TLtiTask lti;
        lti.resourceLinkId = QStringLiteral("link-c");
        auto state = makeState(courseNum, &lti);
        state->entryAt(1)->questionPlan = {11, 12, 13};
        VERIFY_OK(state->result, state->loadUserRestart());
        newAttempt(*state);
        const bool saved = runEntry(*state, 1, 1, 1, clock, 10);
        // The reporter and settings are restored before any check, for the same reason as the
        // settings above.
        TCourseRunnerState::setLtiReporter({});
        settings->ltiLaunch = false;
        settings->ltiLaunchParams = TLtiLaunchParams();
        // The save reports failure even though its rows are committed. The reporter ran exactly
        // once, and the message carries both the platform name and the reporter's own text.
        QVERIFY(!saved);
        QCOMPARE(reports, 1);
        QVERIFY2(state->result.fullText().contains("A problem occured reporting the result to Campus."),
                 qPrintable(state->result.fullText()));
        QVERIFY(state->result.fullText().contains("platform away"));
        // The saved rows stay committed.
        QCOMPARE(count(db, "select count(*) from G_COURSE_USER where USER_NUM = 5001"), 1);
        QCOMPARE(count(db, "select count(*) from G_LTI_RESULT where LTI_RESOURCE_LINK_ID = 'link-c'"), 1);
    }

    // Only the current entry number and that entry's action and attempted count are changed
    // between calls. For these values runStatus gives 2 past the last entry, 0 for entry 0 and 3
    // for action 5. It gives 4 for action 6 on entry 3, and 2 once entry 3 has 2 attempted.
    void runStatusFollowsTheEntries()
    {
        auto state = makeState(courseNum);
        state->currentEntryNum = 4;
        QCOMPARE(state->runStatus(), 2);
        state->currentEntryNum = 0;
        QCOMPARE(state->runStatus(), 0);
        state->currentEntryNum = 1;
        state->entryAt(1)->ENTRY_ACTION = 5;
        QCOMPARE(state->runStatus(), 3);
        state->entryAt(1)->ENTRY_ACTION = 0;
        QCOMPARE(state->runStatus(), 0);
        state->currentEntryNum = 3;
        state->entryAt(3)->ENTRY_ACTION = 6;
        QCOMPARE(state->runStatus(), 4);
        state->entryAt(3)->ENTRY_ACTION = 0;
        state->entryAt(3)->scores.attempted = 2;
        QCOMPARE(state->runStatus(), 2);
    }
};

VELNOR_TEST_CLASS(CourseRunnerStateTest);
#include "tst_courserunnerstate.moc"
