/*
 * Keeps a course, test or lesson-set run's progress in the database and reads it back.
 * loadUserRestart runs at the start of a run: it rebuilds the attempt and entry counters, the
 * per-entry scores and times, and any saved library-question plans from G_COURSE_USER,
 * G_COURSE_RESULT and G_COURSE_RESULT_QUESTION, reconciling them with a learning platform's
 * attempts when a launch task is present. Before an entry attempt begins, markEntryStart must run
 * so the elapsed-time methods have a start to measure from. saveState then writes the user row,
 * period time, entry result and plan in one transaction and only afterwards reports to the
 * platform. Time comes from a replaceable TRunClock, and the platform report goes through a static
 * reporter hook.
 */
#include "runtime/course/courserunnerstate.h"

#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/appsession.h"
#include "records/curriculum/courseentry.h"
#include "records/user.h"
#include "theory/duration.h"

#include <QElapsedTimer>

namespace {

// Function-local static, so the hook exists before any state object and starts out as an empty
// function, which reportLtiResult treats as nothing to report.
TCourseRunnerState::LtiReporter &ltiReporter()
{
    static TCourseRunnerState::LtiReporter reporter;
    return reporter;
}

class TSystemRunClock : public TRunClock
{
public:
    // The timer starts when the shared clock is first built, so every monotonic reading in the
    // program is measured from that one moment.
    TSystemRunClock() { m_timer.start(); }
    qint64 monotonicMsecs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// Lets each database step end in a single `return failWith(...)`, adding its own context in front
// of whatever message the failing query left in result.
bool failWith(TTaskResult &result, const QString &message)
{
    result.prependMessage(message);
    return false;
}

} // namespace

QDateTime TRunClock::now() const
{
    return QDateTime::currentDateTime();
}

// A test clock that overrides only now() still gets real monotonic readings from this default.
qint64 TRunClock::monotonicMsecs() const
{
    return system()->monotonicMsecs();
}

TRunClock *TRunClock::system()
{
    static TSystemRunClock clock;
    return &clock;
}

void TCourseRunnerState::setLtiReporter(LtiReporter reporter)
{
    ltiReporter() = std::move(reporter);
}

// The course starts empty and the clock starts as the system clock. Without a session there is no
// connection, so only preview runs, which return before any query, can work.
TCourseRunnerState::TCourseRunnerState(TAppSession *session, TLtiTask *ltiTask, bool enforceLimits, QObject *parent)
    : TAsyncTask(parent),
      enforceAttemptLimits(enforceLimits),
      course(new TCourse),
      m_session(session),
      m_ltiTask(ltiTask),
      m_clock(TRunClock::system())
{
    if (session)
        m_connection = session->mainDatabase();
}

TCourseRunnerState::~TCourseRunnerState()
{
    // currentEntry points into entries, so it is cleared first and never left pointing at an entry
    // that is gone.
    currentEntry = nullptr;
    entries.clear();
}

// Gives 0 when there is no session or no signed-in user, and that 0 is then used as the user key
// in every query.
int TCourseRunnerState::userNum() const
{
    if (!m_session || !m_session->currentUser())
        return 0;
    return m_session->currentUser()->userNum;
}

// Keeps each entry's questionPlan and savedPlan and clears only its progress, so a restart can
// still reuse the planned questions.
void TCourseRunnerState::resetEntries()
{
    for (TCourseRunnerEntry *e : entries) {
        e->ENTRY_ACTION = 0;
        e->entryAttemptNum = 0;
        e->timeSpentMsecs = 0;
        e->resetScores();
    }
    furthestEntryNum = 1;
}

// Beyond the last entry gives 2. Before the first entry, or with no entry there, gives 0. An
// outcome of 3 or 4 on the current entry is returned at once. Otherwise only the last entry's
// outcome counts: for example, with 5 entries the current entry 3 gives 0, and entry 5 gives its
// own outcome.
int TCourseRunnerState::runStatus() const
{
    if (currentEntryNum > entryCount)
        return 2;
    if (currentEntryNum < 1)
        return 0;
    const TCourseRunnerEntry *e = entryAt(currentEntryNum);
    if (!e)
        return 0;
    const int o = e->outcome();
    if (o == 3 || o == 4)
        return o;
    if (!isLastEntry())
        return 0;
    const TCourseRunnerEntry *last = entryAt(entryCount);
    return last ? last->outcome() : 0;
}

// The period start is set only while it is still null, so it marks the first entry of this run.
// Every entry attempt start, though, is overwritten on each call.
void TCourseRunnerState::markEntryStart()
{
    const QDateTime now = m_clock->now();
    const qint64 mono = m_clock->monotonicMsecs();
    if (periodStart.isNull()) {
        periodStart = now;
        m_periodStartMonotonic = mono;
    }
    if (currentEntry) {
        currentEntry->entryAttemptStarted = now;
        currentEntry->entryStartMonotonic = mono;
    }
}

qint64 TCourseRunnerState::periodElapsedMsecs() const
{
    // -1 means markEntryStart never ran in this run, so no time is counted.
    if (m_periodStartMonotonic < 0)
        return 0;
    return std::max<qint64>(0, m_clock->monotonicMsecs() - m_periodStartMonotonic);
}

// Prefers the monotonic start taken in this run. For an entry resumed from the database, only the
// stored wall-clock start exists: a start of 10:00:00 with now at 10:00:05 gives 5000. Negative
// differences from a clock set back are clamped to 0.
qint64 TCourseRunnerState::entryElapsedMsecs() const
{
    if (!currentEntry)
        return 0;
    if (currentEntry->entryStartMonotonic >= 0)
        return std::max<qint64>(0, m_clock->monotonicMsecs() - currentEntry->entryStartMonotonic);
    if (currentEntry->entryAttemptStarted.isNull())
        return 0;
    return std::max<qint64>(0, currentEntry->entryAttemptStarted.msecsTo(m_clock->now()));
}

// Restarts from a clean default (attempt 0, entry 1, entry attempt 1, nothing spent), so a preview
// run, or a student with no stored row, begins at the first entry.
bool TCourseRunnerState::loadUserRestart()
{
    attemptsUsed = 0;
    attemptNum = 0;
    nextAttemptNum = 1;
    currentEntryNum = 1;
    entryAttemptNum = 1;
    timeSpentMsecs = 0;
    staleLtiAttempts = false;
    resetEntries();
    if (preview)
        return true;

    TSqlQuery query(m_connection);
    const int user = userNum();
    int platformMax = 0, platformCount = 0;
    // The platform's highest attempt number and its number of attempts for this user and resource
    // link. Both stay 0 when there is no launch or no row.
    if (m_ltiTask) {
        if (!query.prepare(result, QStringLiteral("select max(ATTEMPT_NUM), count(ATTEMPT_NUM) from G_LTI_RESULT "
                                                  "where USER_NUM = :user_num and LTI_RESOURCE_LINK_ID = :link_id")))
            return failWith(result, tr("loadUserRestart: Unable to prepare select on lti result."));
        query.bindInt(QStringLiteral(":user_num"), user);
        query.bindString(QStringLiteral(":link_id"), m_ltiTask->resourceLinkId);
        if (!query.exec(result))
            return failWith(result, tr("loadUserRestart: Unable to execute select on lti result."));
        if (query.next()) {
            platformMax = query.value(0).toInt();
            platformCount = query.value(1).toInt();
        }
    }

    // The attempt whose periods are summed: the platform's latest, or the row's own last attempt.
    QString sql = QStringLiteral(
        "select cu.COURSE_USER_NUM, cu.LAST_ATTEMPT_NUM, cu.LAST_ENTRY_NUM, cu.LAST_ENTRY_ATTEMPT_NUM, "
        "SUM(cat.TIME_SPENT_MSECS) from G_COURSE_USER cu left join G_COURSE_ATTEMPT_TIME cat "
        "on (cat.COURSE_USER_NUM = cu.COURSE_USER_NUM and cat.COURSE_ATTEMPT_NUM = %1) where cu.USER_NUM = :user_num")
                      .arg(m_ltiTask ? QStringLiteral(":attempt") : QStringLiteral("cu.LAST_ATTEMPT_NUM"));
    // Picks the G_COURSE_USER row by what is being run: a test inside a course entry matches all
    // three keys, a standalone test has null course columns, and a course or lesson set has null
    // entry and test columns.
    if (course->COURSE_TYPE == ctTest && parentCourseNum > 0)
        sql += QStringLiteral(" and cu.COURSE_NUM = :course_num and cu.COURSE_ENTRY_NUM = :entry_num and cu.TEST_NUM = :test_num");
    else if (course->COURSE_TYPE == ctTest)
        sql += QStringLiteral(" and cu.COURSE_NUM is null and cu.COURSE_ENTRY_NUM is null and cu.TEST_NUM = :test_num");
    else
        sql += QStringLiteral(" and cu.COURSE_NUM = :course_num and cu.COURSE_ENTRY_NUM is null and cu.TEST_NUM is null");
    // The grouping is needed for SUM over the left join. An attempt with no time rows still
    // returns the user row, with a null sum that leaves timeSpentMsecs at 0.
    sql += QStringLiteral(" group by cu.COURSE_USER_NUM, cu.LAST_ATTEMPT_NUM, cu.LAST_ENTRY_NUM, cu.LAST_ENTRY_ATTEMPT_NUM");
    if (!query.prepare(result, sql))
        return failWith(result, tr("loadUserRestart: Unable to exec select on course user"));
    query.bindInt(QStringLiteral(":user_num"), user);
    if (m_ltiTask)
        query.bindInt(QStringLiteral(":attempt"), platformMax);
    if (course->COURSE_TYPE == ctTest) {
        query.bindInt(QStringLiteral(":test_num"), course->COURSE_NUM);
        if (parentCourseNum > 0) {
            query.bindInt(QStringLiteral(":course_num"), parentCourseNum);
            query.bindInt(QStringLiteral(":entry_num"), parentEntryNum);
        }
    } else {
        query.bindInt(QStringLiteral(":course_num"), course->COURSE_NUM);
    }
    if (!query.exec(result))
        return failWith(result, tr("loadUserRestart: Unable to exec select on course user"));

    // The platform knows attempts but there is no local row, so the platform rows are marked for
    // deletion at the first save of entry 1.
    if (!query.next()) {
        if (platformMax > 0)
            staleLtiAttempts = true;
    } else {
        courseUserNum = query.value(0).toInt();
        attemptNum = query.value(1).toInt();
        currentEntryNum = query.value(2).toInt();
        entryAttemptNum = query.value(3).toInt();
        if (!query.value(4).isNull())
            timeSpentMsecs = query.value(4).toLongLong();
        // The platform's attempt wins. For example, if the platform's latest is 3 and the row's
        // last is 2, the run continues as attempt 3 from entry 1, attempt 1. With no platform
        // attempt, the run starts over at attempt 0.
        if (m_ltiTask) {
            attemptsUsed = platformCount;
            if (platformMax <= 0) {
                attemptNum = 0;
                currentEntryNum = entryAttemptNum = 1;
            } else if (platformMax != attemptNum) {
                attemptNum = platformMax;
                currentEntryNum = entryAttemptNum = 1;
            }
            TSqlQuery maxQuery(m_connection);
            if (!maxQuery.prepare(result, QStringLiteral("select max(COURSE_ATTEMPT_NUM) from G_COURSE_RESULT "
                                                         "where COURSE_USER_NUM = :course_user_num")))
                return failWith(result, tr("getUserRestart: Unable to prepare select on max attempt_num."));
            maxQuery.bindInt(QStringLiteral(":course_user_num"), courseUserNum);
            if (!maxQuery.exec(result))
                return failWith(result, tr("getUserRestart: Unable to execute select on max attempt_num."));
            // max() over no rows yields null, read as 0, so the first new attempt becomes 1.
            if (maxQuery.next())
                nextAttemptNum = maxQuery.value(0).toInt() + 1;
        } else {
            // Outside a platform launch, attempts are numbered from 1 without gaps, so the last
            // number is also the count used.
            attemptsUsed = attemptNum;
            nextAttemptNum = attemptNum + 1;
        }

        TSqlQuery rows(m_connection);
        if (!rows.prepare(result, QStringLiteral(
                                      "select ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, DRILL_ATTEMPTED, "
                                      "COMPLEX_EXPECTED, COMPLEX_CORRECT, COMPLEX_INCORRECT, ENTRY_ATTEMPT_STARTED, "
                                      "TIME_SPENT_MSECS, ENTRY_ACTION from G_COURSE_RESULT where COURSE_USER_NUM = "
                                      ":course_user_num and COURSE_ATTEMPT_NUM = :attempt order by ENTRY_NUM, ENTRY_ATTEMPT_NUM")))
            return failWith(result, tr("loadUserRestart: Unable to exec select on course result"));
        rows.bindInt(QStringLiteral(":course_user_num"), courseUserNum);
        rows.bindInt(QStringLiteral(":attempt"), attemptNum);
        if (!rows.exec(result))
            return failWith(result, tr("loadUserRestart: Unable to exec select on course result"));
        // Rows come ordered by entry and entry attempt, so each entry ends up holding its latest
        // attempt's scores, while time spent adds up over all of its attempts.
        while (rows.next()) {
            const int entryNum = rows.value(0).toInt();
            TCourseRunnerEntry *e = entryAt(entryNum);
            // Rows for entries that no longer exist in the course are skipped, not treated as
            // errors.
            if (!e || entryNum > entryCount)
                continue;
            e->entryAttemptNum = rows.value(1).toInt();
            e->scores.correct = rows.value(2).toInt();
            e->scores.attempted = rows.value(3).toInt();
            e->scores.questions = e->scores.attempted;
            e->scores.cxexpected = rows.value(4).toInt();
            e->scores.cxcorrect = rows.value(5).toInt();
            e->scores.cxincorrect = rows.value(6).toInt();
            e->entryAttemptStarted = rows.value(7).toDateTime();
            e->timeSpentMsecs += rows.value(8).toLongLong();
            e->ENTRY_ACTION = rows.value(9).toInt();
            // Because rows are in entry order, furthestEntryNum ends as the highest entry with
            // action 5 or 6, or with any attempted question.
            if (e->ENTRY_ACTION == 5 || e->ENTRY_ACTION == 6 || e->scores.attempted > 0)
                furthestEntryNum = entryNum;
        }
        // A platform launch resumes at the furthest entry reached, not at the stored last entry.
        if (m_ltiTask) {
            currentEntryNum = furthestEntryNum;
            if (const TCourseRunnerEntry *e = entryAt(currentEntryNum))
                entryAttemptNum = e->entryAttemptNum;
        }
    }
    furthestEntryNum = std::max(furthestEntryNum, currentEntryNum);

    bool libraryContent = false;
    // Lesson sets never load saved plans, and other runs load them only if some entry asks library
    // questions.
    if (course->COURSE_TYPE != ctLessonSet)
        for (const TCourseRunnerEntry *e : entries)
            libraryContent = libraryContent || e->usesLibraryContent();
    if (!libraryContent)
        return true;

    if (courseUserNum > 0) {
        TSqlQuery plans(m_connection);
        if (!plans.prepare(result, QStringLiteral("select ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_QUESTION_NUM, QUESTION_NUM "
                                                  "from G_COURSE_RESULT_QUESTION where COURSE_USER_NUM = :course_user_num "
                                                  "and COURSE_ATTEMPT_NUM = :attempt order by ENTRY_NUM, "
                                                  "ENTRY_ATTEMPT_NUM, DRILL_QUESTION_NUM")))
            return failWith(result, tr("loadUserRestart: Unable to exec select on course result question"));
        plans.bindInt(QStringLiteral(":course_user_num"), courseUserNum);
        plans.bindInt(QStringLiteral(":attempt"), attemptNum);
        if (!plans.exec(result))
            return failWith(result, tr("loadUserRestart: Unable to exec select on course result question"));
        // Only plan rows for each entry's current entry attempt are kept. Their question numbers
        // must run 1, 2, 3 in order, because savedPlan is rebuilt by position. A null question
        // becomes 0.
        while (plans.next()) {
            TCourseRunnerEntry *e = entryAt(plans.value(0).toInt());
            if (!e || plans.value(1).toInt() != e->entryAttemptNum)
                continue;
            const int sequence = plans.value(2).toInt();
            if (sequence != e->savedPlan.size() + 1) {
                result.set(tr("loadUserRestart: Unexpected sequence %1 in result questions, expected %2.")
                               .arg(sequence)
                               .arg(e->savedPlan.size() + 1),
                           TTaskResult::etGeneralError);
                return false;
            }
            e->savedPlan.append(plans.value(3).isNull() ? 0 : plans.value(3).toInt());
        }
    }
    // Needs questionPlan already filled for every library drill before this call: its length must
    // equal the drill's QUESTIONS, or loading fails.
    for (TCourseRunnerEntry *e : entries) {
        if (!e->usesLibraryContent() || !e->hasDrill())
            continue;
        const int questions = e->courseEntry->drill()->QUESTIONS;
        if (e->questionPlan.size() != questions) {
            result.set(tr("loadUserRestart: Count of content questions %1 does not match number of drill questions %2.")
                           .arg(e->questionPlan.size())
                           .arg(questions),
                       TTaskResult::etGeneralError);
            return false;
        }
        // A partly saved drill plan is padded with zeros to full length. For example, 3 saved of
        // 10 planned gets 7 zeros appended.
        if (!e->savedPlan.isEmpty() && e->entryType() == ceDrill)
            while (e->savedPlan.size() < e->questionPlan.size())
                e->savedPlan.append(0);
    }
    return true;
}

bool TCourseRunnerState::saveState(int code)
{
    // The action code is recorded even in preview and even when nothing is written below.
    if (currentEntry)
        currentEntry->ENTRY_ACTION = code;
    if (preview)
        return true;
    // Without a time limit, an entry that has no result leaves nothing to store.
    if (course->TIME_LIMIT == 0 && !(currentEntry && currentEntry->hasResult()))
        return true;
    // A key taken for a row that a rolled-back transaction never kept must not be used later.
    const int previousCourseUserNum = courseUserNum;
    bool ok;
    {
        // The transaction object lives only inside this block, so it is finished before the
        // platform is contacted.
        TTransaction transaction(m_connection);
        TSqlQuery query(m_connection);
        ok = saveStateInTransaction(query, m_clock->now());
        if (ok && !transaction.commit(result)) {
            result.prependMessage(tr("commit insert/update on course result"));
            ok = false;
        }
    }
    if (!ok)
        courseUserNum = previousCourseUserNum;
    if (!ok)
        return false;
    // Reporting happens only after a successful commit, so a failed report never removes the
    // stored result.
    if (m_ltiTask && !reportLtiResult()) {
        // The platform is named from the launch: asking the reporter again would send the report twice.
        result.prependMessage(tr("A problem occured reporting the result to %1.")
                                  .arg(TProgramSettings::instance()->ltiLaunchParams.lmsName()));
        return false;
    }
    return true;
}

bool TCourseRunnerState::saveStateInTransaction(TSqlQuery &query, const QDateTime &saveTime)
{
    const int user = userNum();
    // The platform row is written once per run, and only while at entry 1. ltiResultWritten stops
    // later saves in the same run from writing it again.
    if (m_ltiTask && currentEntryNum == 1 && !ltiResultWritten) {
        if (staleLtiAttempts) {
            // Clears the platform rows that loadUserRestart found without a local user row, before
            // the new attempt's row is inserted.
            if (!query.prepare(result, QStringLiteral("delete from G_LTI_RESULT where USER_NUM = :USER_NUM and "
                                                      "LTI_RESOURCE_LINK_ID = :LTI_RESOURCE_LINK_ID")))
                return failWith(result, tr("prepare delete on lti result"));
            query.bindInt(QStringLiteral(":USER_NUM"), user);
            query.bindString(QStringLiteral(":LTI_RESOURCE_LINK_ID"), m_ltiTask->resourceLinkId);
            if (!query.exec(result))
                return failWith(result, tr("execute delete on lti result"));
            staleLtiAttempts = false;
        }
        if (!query.prepareInsert(result, QStringLiteral("G_LTI_RESULT"), true))
            return false;
        query.bindInt(QStringLiteral(":USER_NUM"), user);
        query.bindString(QStringLiteral(":LTI_RESOURCE_LINK_ID"), m_ltiTask->resourceLinkId);
        query.bindInt(QStringLiteral(":ATTEMPT_NUM"), attemptNum);
        if (!query.exec(result))
            return failWith(result, tr("execute insert/update on lti result"));
        ltiResultWritten = true;
    }

    int courseNum, courseEntryNum, testNum;
    // A test run inside a course is stored under the parent course and entry. resultsCourseNum is
    // set only for standalone tests and for courses or lesson sets.
    if (course->COURSE_TYPE == ctTest) {
        courseNum = parentCourseNum;
        courseEntryNum = parentEntryNum;
        testNum = course->COURSE_NUM;
        if (parentCourseNum == 0)
            resultsCourseNum = course->COURSE_NUM;
    } else {
        courseNum = course->COURSE_NUM;
        courseEntryNum = testNum = 0;
        resultsCourseNum = course->COURSE_NUM;
    }
    if (courseUserNum > 0) {
        if (!query.prepare(result, QStringLiteral("update G_COURSE_USER set LAST_ATTEMPT_NUM = :LAST_ATTEMPT_NUM, "
                                                  "LAST_ENTRY_NUM = :LAST_ENTRY_NUM, LAST_ENTRY_ATTEMPT_NUM = "
                                                  ":LAST_ENTRY_ATTEMPT_NUM where COURSE_USER_NUM = :COURSE_USER_NUM")))
            return failWith(result, tr("prepare update on course user"));
    } else {
        // A new row takes a fresh key first. courseUserNum is set here, inside the transaction,
        // which is why saveState puts the old value back if the transaction fails.
        const int key = query.getTableKey(result, QStringLiteral("G_COURSE_USER"));
        if (key <= 0)
            return failWith(result, tr("getCourseUserNum failed"));
        courseUserNum = key;
        if (!query.prepareInsert(result, QStringLiteral("G_COURSE_USER")))
            return false;
        query.bindInt(QStringLiteral(":USER_NUM"), user, true);
        query.bindInt(QStringLiteral(":COURSE_NUM"), courseNum, true);
        query.bindInt(QStringLiteral(":COURSE_ENTRY_NUM"), courseEntryNum, true);
        query.bindInt(QStringLiteral(":TEST_NUM"), testNum, true);
    }
    // These binds come after both branches because the update and the insert share these parameter
    // names.
    query.bindInt(QStringLiteral(":COURSE_USER_NUM"), courseUserNum);
    query.bindInt(QStringLiteral(":LAST_ATTEMPT_NUM"), attemptNum);
    query.bindInt(QStringLiteral(":LAST_ENTRY_NUM"), currentEntryNum);
    query.bindInt(QStringLiteral(":LAST_ENTRY_ATTEMPT_NUM"), entryAttemptNum);
    if (!query.exec(result))
        return failWith(result, tr("execute insert/update on course user"));

    if (!query.prepareInsert(result, QStringLiteral("G_COURSE_ATTEMPT_TIME"), true)) {
        result.prependMessage(tr("prepare insert/update on course attempt time"));
        return false;
    }
    query.bindInt(QStringLiteral(":COURSE_USER_NUM"), courseUserNum);
    query.bindInt(QStringLiteral(":COURSE_ATTEMPT_NUM"), attemptNum);
    // Without a marked period start, the save time stands in for it. The time stored is this
    // period's monotonic elapsed time, not the total loaded at start.
    query.bindDateTime(QStringLiteral(":ATTEMPT_STARTED"), periodStart.isNull() ? saveTime : periodStart);
    query.bindDateTime(QStringLiteral(":ATTEMPT_LATEST"), saveTime);
    query.bindValue(QStringLiteral(":TIME_SPENT_MSECS"), periodElapsedMsecs());
    if (!query.exec(result))
        return failWith(result, tr("execute insert/update on course attempt time"));

    if (!writeEntryResult(saveTime))
        return false;

    if (currentEntry) {
        // Trailing zeros are trimmed, but zeros in the middle are written. For example, a plan of
        // 12, 0, 7, 0, 0 writes question rows 1 to 3, with 0 in row 2.
        int n = currentEntry->questionPlan.size();
        while (n > 0 && currentEntry->questionPlan.at(n - 1) == 0)
            --n;
        if (n > 0) {
            if (!query.prepareInsert(result, QStringLiteral("G_COURSE_RESULT_QUESTION"), true)) {
                result.prependMessage(tr("prepare insert/update on course result question"));
                return false;
            }
            for (int i = 1; i <= n; ++i) {
                query.bindInt(QStringLiteral(":COURSE_USER_NUM"), courseUserNum);
                query.bindInt(QStringLiteral(":COURSE_ATTEMPT_NUM"), attemptNum);
                query.bindInt(QStringLiteral(":ENTRY_NUM"), currentEntryNum);
                query.bindInt(QStringLiteral(":ENTRY_ATTEMPT_NUM"), entryAttemptNum);
                query.bindInt(QStringLiteral(":DRILL_QUESTION_NUM"), i);
                query.bindInt(QStringLiteral(":QUESTION_NUM"), currentEntry->questionPlan.at(i - 1), true);
                if (!query.exec(result))
                    return failWith(result, tr("execute insert/update on course result question"));
            }
        }
    }

    // Runs the user's first-result-time step with the same save time, inside the same transaction.
    if (m_session && m_session->currentUser()) {
        TSqlQuery userQuery(m_connection);
        if (!m_session->currentUser()->setFirstResultTime(result, userQuery, saveTime))
            return false;
    }
    return true;
}

// With no current entry, there is nothing to write, and this counts as success.
bool TCourseRunnerState::writeEntryResult(const QDateTime &saveTime)
{
    if (!currentEntry)
        return true;
    TSqlQuery query(m_connection);
    bool update = false;
    // Only a test entry checks for an existing row for this entry attempt; every other entry
    // always inserts a new row.
    if (currentEntry->testRunner) {
        if (!query.prepare(result, QStringLiteral("select 1 from G_COURSE_RESULT where COURSE_USER_NUM = :COURSE_USER_NUM "
                                                  "and COURSE_ATTEMPT_NUM = :COURSE_ATTEMPT_NUM and ENTRY_NUM = :ENTRY_NUM "
                                                  "and ENTRY_ATTEMPT_NUM = :ENTRY_ATTEMPT_NUM")))
            return failWith(result, tr("prepare select on course result"));
        query.bindInt(QStringLiteral(":COURSE_USER_NUM"), courseUserNum);
        query.bindInt(QStringLiteral(":COURSE_ATTEMPT_NUM"), attemptNum);
        query.bindInt(QStringLiteral(":ENTRY_NUM"), currentEntryNum);
        query.bindInt(QStringLiteral(":ENTRY_ATTEMPT_NUM"), entryAttemptNum);
        if (!query.exec(result))
            return failWith(result, tr("execute select on course result"));
        update = query.next();
    }
    if (update) {
        if (!query.prepareUpdate(result, QStringLiteral("G_COURSE_RESULT")))
            return failWith(result, tr("prepare update on course result"));
    } else if (!query.prepareInsert(result, QStringLiteral("G_COURSE_RESULT"))) {
        return failWith(result, tr("prepare insert on course result"));
    }
    const TScoreCounts &s = currentEntry->scores;
    query.bindInt(QStringLiteral(":COURSE_USER_NUM"), courseUserNum);
    query.bindInt(QStringLiteral(":COURSE_ATTEMPT_NUM"), attemptNum);
    query.bindInt(QStringLiteral(":ENTRY_NUM"), currentEntryNum);
    query.bindInt(QStringLiteral(":ENTRY_ATTEMPT_NUM"), entryAttemptNum);
    query.bindDateTime(QStringLiteral(":RESULT_DATE"), saveTime);
    query.bindInt(QStringLiteral(":DRILL_CORRECT"), s.correct);
    query.bindInt(QStringLiteral(":DRILL_ATTEMPTED"), s.attempted);
    query.bindInt(QStringLiteral(":ENTRY_ACTION"), currentEntry->ENTRY_ACTION);
    query.bindInt(QStringLiteral(":COMPLEX_EXPECTED"), s.cxexpected);
    query.bindInt(QStringLiteral(":COMPLEX_CORRECT"), s.cxcorrect);
    query.bindInt(QStringLiteral(":COMPLEX_INCORRECT"), s.cxincorrect);
    // The last argument is whether the start is unset, for an entry that was never marked as
    // started.
    query.bindDateTime(QStringLiteral(":ENTRY_ATTEMPT_STARTED"), currentEntry->entryAttemptStarted,
                       currentEntry->entryAttemptStarted.isNull());
    // Time spent is this entry attempt's elapsed time as this run measures it, so a resumed entry
    // is measured from its stored wall-clock start.
    query.bindValue(QStringLiteral(":TIME_SPENT_MSECS"), entryElapsedMsecs());
    if (!query.exec(result))
        return failWith(result, tr("execute insert/update on course result"));
    return true;
}

bool TCourseRunnerState::reportLtiResult()
{
    // With no reporter installed, there is nothing to report, and that counts as success.
    return !ltiReporter() || ltiReporter()(*this, result);
}

TScoreCounts TCourseRunnerState::totalScores() const
{
    TScoreCounts total;
    // Only drill entries add to the total; lessons and other entries without a drill are left out.
    for (const TCourseRunnerEntry *e : entries)
        if (e->hasDrill())
            total.add(e->scores);
    return total;
}

void TCourseRunnerState::collectRemainingQuestions(QSet<int> &currentSet, QSet<int> &laterSet) const
{
    // The current entry is flagged as current, and every entry after it adds to the later set.
    if (const TCourseRunnerEntry *e = entryAt(currentEntryNum))
        e->collectQuestions(currentSet, laterSet, true);
    for (int n = currentEntryNum + 1; n <= entries.size(); ++n)
        entryAt(n)->collectQuestions(currentSet, laterSet, false);
}

QString TCourseRunnerState::progressText() const
{
    // Shows the one-based position, for example "3 / 10" for the third of ten entries.
    return tr("%1 / %2").arg(currentEntryNum).arg(entryCount);
}

bool TCourseRunnerState::showsScores() const
{
    // Courses always show scores, tests only when TEST_TELLANSWER is set, and lesson sets never.
    if (!course)
        return false;
    if (course->COURSE_TYPE == ctCourse)
        return true;
    if (course->COURSE_TYPE == ctTest)
        return course->TEST_TELLANSWER;
    return false;
}

void TCourseRunnerState::entryTreeItem(int index, QString &text, QIcon &icon) const
{
    // index is zero-based, while entries are numbered from 1. With no entry there, text and icon
    // are left as the caller passed them.
    const TCourseRunnerEntry *e = entryAt(index + 1);
    if (!e || !e->courseEntry)
        return;
    // A level drill is named after its topic and a test entry after its test, whatever title is stored.
    text = e->courseEntry->ENTRY_TITLE;
    if (e->entryType() == ceDrill && e->topic)
        text = e->topic->TOPIC_NAME.trimmed();
    if (e->entryType() == ceTest && e->testRunner && e->testRunner->course
        && !e->testRunner->course->COURSE_NAME.trimmed().isEmpty())
        text = e->testRunner->course->COURSE_NAME.trimmed();
    // Markup in the title is expanded using the rhythm language setting, or 0 when there are no
    // program settings.
    text = TDuration::expandMarkup(text, TProgramSettings::instance() ? TProgramSettings::instance()->langRhythm : 0);
    // The score shows complex correct over the complex total, and only once a question has been
    // attempted and the run shows scores.
    if (e->hasDrill() && e->scores.attempted > 0 && showsScores())
        text += tr(" - Score: %1/%2").arg(e->scores.cxcorrect).arg(e->scores.complexTotal());
    if (e->entryType() == ceTest && e->testRunner) {
        const QString summary = e->testSummary();
        if (!summary.isEmpty())
            text += QStringLiteral("<br>") + summary;
    }
    icon = e->courseEntry->icon();
}
