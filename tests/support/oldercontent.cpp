// A database as an installation made before the latest supplied-content mends keeps it: the report
// procedures before completion followed the course runner and before the detailed practice report sorted
// numbers only, no supplied lessons or lesson sets, two help rows fewer, the chord and guitar rows and
// the topic and level names as they were, practice rows without their time, login names that need not
// differ in more than letter case, a report definition whose fields did not grow, and the texts that
// name note values and bars in plain words, with the metronome flags and the D trumpet as they were;
// no further keys of instruments.
// Built from the present database by putting the earlier definitions and rows back. Besides the whole
// older shape, single earlier definitions that each make one repair due.
#include "support/dbtestutil.h"

#include "database/dbupgrade.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace velnor::test {

namespace {

// The activity days procedure as it was before a course's test entry added neither answers nor time
// to the course: with practiceTime it reads the time practice rows keep; with runnerCompletion an
// attempt is done as the course runner says (REP_ATTEMPT_DONE), else by its own count of entries.
QString activityDaysBeforeTestRuns(bool practiceTime, bool runnerCompletion)
{
    // Completion by the procedure's own count: an attempt is done when the distinct entries that
    // have a result with ENTRY_ACTION 2 reach the course's entry count. Example: a course of 3
    // entries with such results for entries 1 and 3 gives DONE_COUNT 2 and ATTEMPT_COMPLETED 0. A
    // course with no entries is never done. The fragment reads the loop's COURSE_NUM,
    // COURSE_USER_NUM and ATTEMPT_NUM, and it needs the two variables that the fifth argument
    // declares.
    const QString ownCount = QStringLiteral(
        "    SELECT COUNT(*) FROM G_COURSE_ENTRY E WHERE E.COURSE_NUM = :COURSE_NUM INTO :ENTRY_COUNT;\n"
        "    SELECT COUNT(DISTINCT R.ENTRY_NUM) FROM G_COURSE_RESULT R\n"
        "      WHERE R.COURSE_USER_NUM = :COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :ATTEMPT_NUM AND R.ENTRY_ACTION = 2\n"
        "      INTO :DONE_COUNT;\n"
        "    ATTEMPT_COMPLETED = IIF(ENTRY_COUNT > 0 AND DONE_COUNT >= ENTRY_COUNT, 1, 0);");
    // One multi-argument arg fills all five markers in a single pass. %1 adds the latest practice
    // time column and %2 its INTO target; they come or go together so columns and targets stay
    // equal in number. %3 sets STATS_DATE from that time, or else from midnight of the day. %4
    // puts the chosen completion rule into the course loop. %5 declares ENTRY_COUNT and DONE_COUNT
    // before BEGIN only for the own count. In the second loop, a row with TEST_NUM set becomes
    // activity type 2, named after the test; otherwise it becomes type 3, named after the course.
    return QString(R"sql(CREATE OR ALTER PROCEDURE REP_USER_ACTIVITY_DAYS (P_USER_NUM INTEGER, P_APP_NUM INTEGER, P_DATE_FROM DATE, P_DATE_TO DATE)
RETURNS (STATS_DATE TIMESTAMP, ACTIVITY_DAY DATE, ACTIVITY_TYPE SMALLINT, ACTIVITY_NAME VARCHAR(100),
         TOPIC_NUM INTEGER, COURSE_NUM INTEGER, COURSE_USER_NUM INTEGER, ATTEMPT_NUM INTEGER, ENTRY_NUM_MIN INTEGER,
         ENTRY_NUM_MAX INTEGER, ATTEMPT_COMPLETED SMALLINT, TIME_SPENT_MSECS BIGINT, QUESTIONS_ATTEMPTED INTEGER,
         QUESTIONS_CORRECT INTEGER)
AS
%5BEGIN
  FOR SELECT S.STATS_DATE, L.TOPIC_NUM, T.TOPIC_NAME, SUM(S.TIME_SPENT_MSECS), SUM(S.PRAC_ATTEMPTED),
             SUM(S.PRAC_CORRECT)%1
      FROM G_STATS S
      JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = S.LEVEL_DEF_NUM
      LEFT JOIN G_TOPICS T ON T.TOPIC_NUM = L.TOPIC_NUM
      WHERE S.USER_NUM = :P_USER_NUM
        AND (:P_DATE_FROM IS NULL OR S.STATS_DATE >= :P_DATE_FROM)
        AND (:P_DATE_TO IS NULL OR S.STATS_DATE <= :P_DATE_TO)
        AND REP_TOPIC_IN_EDITION(L.TOPIC_NUM, :P_APP_NUM) = 1
      GROUP BY S.STATS_DATE, L.TOPIC_NUM, T.TOPIC_NAME
      INTO :ACTIVITY_DAY, :TOPIC_NUM, :ACTIVITY_NAME, :TIME_SPENT_MSECS, :QUESTIONS_ATTEMPTED, :QUESTIONS_CORRECT%2 DO
  BEGIN
    STATS_DATE = %3;
    ACTIVITY_TYPE = 1; COURSE_NUM = NULL; COURSE_USER_NUM = NULL; ATTEMPT_NUM = NULL; ENTRY_NUM_MIN = NULL;
    ENTRY_NUM_MAX = NULL; ATTEMPT_COMPLETED = NULL;
    SUSPEND;
  END
  TOPIC_NUM = NULL;
  FOR SELECT IIF(CU.TEST_NUM IS NULL, 3, 2), COALESCE(CU.TEST_NUM, CU.COURSE_NUM), C.COURSE_NAME, CU.COURSE_USER_NUM,
             R.COURSE_ATTEMPT_NUM, CAST(R.RESULT_DATE AS DATE), MAX(R.RESULT_DATE), MIN(R.ENTRY_NUM), MAX(R.ENTRY_NUM),
             SUM(R.TIME_SPENT_MSECS), SUM(R.DRILL_ATTEMPTED), SUM(R.DRILL_CORRECT)
      FROM G_COURSE_USER CU
      JOIN G_COURSE C ON C.COURSE_NUM = COALESCE(CU.TEST_NUM, CU.COURSE_NUM)
      JOIN G_COURSE_RESULT R ON R.COURSE_USER_NUM = CU.COURSE_USER_NUM
      WHERE CU.USER_NUM = :P_USER_NUM
        AND (COALESCE(:P_APP_NUM, 0) IN (0, 3, 4) OR C.APP_NUM = :P_APP_NUM)
        AND (:P_DATE_FROM IS NULL OR CAST(R.RESULT_DATE AS DATE) >= :P_DATE_FROM)
        AND (:P_DATE_TO IS NULL OR CAST(R.RESULT_DATE AS DATE) <= :P_DATE_TO)
      GROUP BY 1, 2, 3, 4, 5, 6
      INTO :ACTIVITY_TYPE, :COURSE_NUM, :ACTIVITY_NAME, :COURSE_USER_NUM, :ATTEMPT_NUM, :ACTIVITY_DAY, :STATS_DATE,
           :ENTRY_NUM_MIN, :ENTRY_NUM_MAX, :TIME_SPENT_MSECS, :QUESTIONS_ATTEMPTED, :QUESTIONS_CORRECT DO
  BEGIN
%4
    SUSPEND;
  END
END)sql")
        .arg(practiceTime ? QStringLiteral(", MAX(S.LAST_PRACTICE_TIME)") : QString(),
             practiceTime ? QStringLiteral(", :STATS_DATE") : QString(),
             practiceTime ? QStringLiteral("COALESCE(STATS_DATE, CAST(ACTIVITY_DAY AS TIMESTAMP))")
                          : QStringLiteral("CAST(ACTIVITY_DAY AS TIMESTAMP)"),
             runnerCompletion ? QStringLiteral("    ATTEMPT_COMPLETED = REP_ATTEMPT_DONE(COURSE_USER_NUM, COURSE_NUM, ATTEMPT_NUM);")
                              : ownCount,
             runnerCompletion ? QString()
                              : QStringLiteral("  DECLARE ENTRY_COUNT INTEGER;\n  DECLARE DONE_COUNT INTEGER;\n"));
}

} // namespace

// The test, course and activity reports as they were before completion followed the course runner: each
// counted an attempt done by its own rule, and the completion functions were not there. With
// practiceTime, the activity report reads the time practice rows keep, as the present one does.
QStringList reportsBeforeCompletion(bool practiceTime)
{
    // The statements run in list order. Each entry-level procedure comes before the attempt-level
    // one that selects from it. The four function drops come last, after the redefinitions here
    // that no longer call them, because Firebird does not drop a routine that stored code still
    // uses. In the test report, grading 1 or null gives marks for all of an entry's questions, and
    // any other grading gives marks only for those attempted. An entry is completed when any of
    // its results has ENTRY_ACTION 2, and an attempt is completed when all its entries are. The
    // date bounds keep an attempt that has any result on or after the start and any result on or
    // before the end.
    return {
    R"sql(CREATE OR ALTER PROCEDURE REP_TEST_ENTRY_STATS (P_COURSE_USER_NUM INTEGER, P_TEST_NUM INTEGER, P_ATTEMPT_NUM INTEGER,
                                       P_GRADING INTEGER)
RETURNS (ENTRY_NUM INTEGER, ENTRY_TYPE INTEGER, ENTRY_TITLE VARCHAR(150), ENTRY_QUESTIONS INTEGER,
         MARKS_PER_QUESTION INTEGER, ENTRY_TIME_LIMIT_SECONDS INTEGER, LEVEL_DEF_NUM INTEGER, SYLLABUS_NUM INTEGER,
         SYLLABUS_NAME VARCHAR(100), TOPIC_NUM INTEGER, TOPIC_NAME VARCHAR(100), LEVEL_NAME VARCHAR(100),
         ATTEMPTED INTEGER, CORRECT INTEGER, COMPLEX_CORRECT INTEGER, COMPLEX_TOTAL INTEGER, MARKS INTEGER,
         CORRECT_MARKS INTEGER, COMPLEX_MARKS INTEGER, ENTRY_COMPLETED SMALLINT, ENTRY_TIME_SPENT_SECONDS INTEGER,
         RESULT_DATE TIMESTAMP, ENTRY_STARTED TIMESTAMP)
AS
  DECLARE SPENT BIGINT;
BEGIN
  FOR SELECT E.ENTRY_NUM, E.ENTRY_TYPE, E.ENTRY_TITLE, COALESCE(D.QUESTIONS, 0), COALESCE(D.MARKS_PER_QUESTION, 0),
             E.TIME_LIMIT_SECS, D.LEVEL_DEF_NUM, L.SYLLABUS_NUM, S.SYLLABUS_NAME, L.TOPIC_NUM, T.TOPIC_NAME,
             L.LEVEL_NAME
      FROM G_COURSE_ENTRY E
      LEFT JOIN G_COURSE_ENTRY_DRILL D ON D.COURSE_NUM = E.COURSE_NUM AND D.ENTRY_NUM = E.ENTRY_NUM
        AND E.ENTRY_TYPE IN (0, 4)
      LEFT JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = D.LEVEL_DEF_NUM
      LEFT JOIN G_SYLLABUS S ON S.SYLLABUS_NUM = L.SYLLABUS_NUM
      LEFT JOIN G_TOPICS T ON T.TOPIC_NUM = L.TOPIC_NUM
      WHERE E.COURSE_NUM = :P_TEST_NUM
      ORDER BY E.ENTRY_NUM
      INTO :ENTRY_NUM, :ENTRY_TYPE, :ENTRY_TITLE, :ENTRY_QUESTIONS, :MARKS_PER_QUESTION, :ENTRY_TIME_LIMIT_SECONDS,
           :LEVEL_DEF_NUM, :SYLLABUS_NUM, :SYLLABUS_NAME, :TOPIC_NUM, :TOPIC_NAME, :LEVEL_NAME DO
  BEGIN
    ATTEMPTED = 0; CORRECT = 0; COMPLEX_CORRECT = 0; COMPLEX_TOTAL = 0; RESULT_DATE = NULL;
    SELECT FIRST 1 R.DRILL_ATTEMPTED, R.DRILL_CORRECT, R.COMPLEX_CORRECT, R.COMPLEX_EXPECTED, R.RESULT_DATE
      FROM G_COURSE_RESULT R
      WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :P_ATTEMPT_NUM
        AND R.ENTRY_NUM = :ENTRY_NUM
      ORDER BY R.ENTRY_ATTEMPT_NUM DESC
      INTO :ATTEMPTED, :CORRECT, :COMPLEX_CORRECT, :COMPLEX_TOTAL, :RESULT_DATE;
    SELECT COALESCE(SUM(R.TIME_SPENT_MSECS), 0), MIN(COALESCE(R.ENTRY_ATTEMPT_STARTED, R.RESULT_DATE)),
           IIF(MAX(IIF(R.ENTRY_ACTION = 2, 1, 0)) = 1, 1, 0)
      FROM G_COURSE_RESULT R
      WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :P_ATTEMPT_NUM
        AND R.ENTRY_NUM = :ENTRY_NUM
      INTO :SPENT, :ENTRY_STARTED, :ENTRY_COMPLETED;
    ENTRY_COMPLETED = COALESCE(ENTRY_COMPLETED, 0);
    ENTRY_TIME_SPENT_SECONDS = SPENT / 1000;
    MARKS = IIF(COALESCE(P_GRADING, 1) = 1, ENTRY_QUESTIONS, ATTEMPTED) * MARKS_PER_QUESTION;
    CORRECT_MARKS = CORRECT * MARKS_PER_QUESTION;
    COMPLEX_MARKS = IIF(COMPLEX_TOTAL > 0,
                        CAST(ROUND(CAST(COMPLEX_CORRECT AS DOUBLE PRECISION) * ATTEMPTED * MARKS_PER_QUESTION
                                   / COMPLEX_TOTAL, 0) AS INTEGER),
                        CORRECT_MARKS);
    SUSPEND;
  END
END)sql",
    R"sql(CREATE OR ALTER PROCEDURE REP_TEST_ATTEMPTS (P_COURSE_USER_NUM INTEGER, P_TEST_NUM INTEGER, P_GRADING INTEGER,
                                    P_COMPLETED_ONLY INTEGER, P_DATE_FROM DATE, P_DATE_TO DATE)
RETURNS (ATTEMPT_NUM INTEGER, ATTEMPT_COMPLETED SMALLINT, STATS_DATE_START TIMESTAMP, STATS_DATE TIMESTAMP,
         QUESTIONS INTEGER, ATTEMPTED INTEGER, CORRECT INTEGER, COMPLEX_CORRECT INTEGER, COMPLEX_TOTAL INTEGER,
         MARKS INTEGER, CORRECT_MARKS INTEGER, COMPLEX_MARKS INTEGER, TIME_SPENT_SECONDS INTEGER,
         ENTRIES_COMPLETED INTEGER, ENTRY_COUNT INTEGER, QUESTION_PERCENTAGE DOUBLE PRECISION,
         DETAILED_PERCENTAGE DOUBLE PRECISION)
AS
BEGIN
  FOR SELECT DISTINCT R.COURSE_ATTEMPT_NUM FROM G_COURSE_RESULT R WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM
      ORDER BY 1 INTO :ATTEMPT_NUM DO
  BEGIN
    SELECT COUNT(*), SUM(E.ENTRY_COMPLETED), SUM(E.ENTRY_QUESTIONS), SUM(E.ATTEMPTED), SUM(E.CORRECT),
           SUM(E.COMPLEX_CORRECT), SUM(E.COMPLEX_TOTAL), SUM(E.MARKS), SUM(E.CORRECT_MARKS), SUM(E.COMPLEX_MARKS),
           SUM(E.ENTRY_TIME_SPENT_SECONDS), MIN(E.ENTRY_STARTED), MAX(E.RESULT_DATE)
      FROM REP_TEST_ENTRY_STATS(:P_COURSE_USER_NUM, :P_TEST_NUM, :ATTEMPT_NUM, :P_GRADING) E
      INTO :ENTRY_COUNT, :ENTRIES_COMPLETED, :QUESTIONS, :ATTEMPTED, :CORRECT, :COMPLEX_CORRECT, :COMPLEX_TOTAL,
           :MARKS, :CORRECT_MARKS, :COMPLEX_MARKS, :TIME_SPENT_SECONDS, :STATS_DATE_START, :STATS_DATE;
    ATTEMPT_COMPLETED = IIF(ENTRY_COUNT > 0 AND ENTRIES_COMPLETED >= ENTRY_COUNT, 1, 0);
    QUESTION_PERCENTAGE = REP_PERCENT(CORRECT_MARKS, MARKS);
    DETAILED_PERCENTAGE = REP_PERCENT(COMPLEX_MARKS, MARKS);
    IF ((COALESCE(P_COMPLETED_ONLY, 0) = 0 OR ATTEMPT_COMPLETED = 1)
        AND (P_DATE_FROM IS NULL OR EXISTS (SELECT 1 FROM G_COURSE_RESULT R
               WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :ATTEMPT_NUM
                 AND CAST(R.RESULT_DATE AS DATE) >= :P_DATE_FROM))
        AND (P_DATE_TO IS NULL OR EXISTS (SELECT 1 FROM G_COURSE_RESULT R
               WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :ATTEMPT_NUM
                 AND CAST(R.RESULT_DATE AS DATE) <= :P_DATE_TO))) THEN
      SUSPEND;
  END
END)sql",
    R"sql(CREATE OR ALTER PROCEDURE REP_COURSE_ENTRY_STATS (P_COURSE_USER_NUM INTEGER, P_COURSE_NUM INTEGER, P_ATTEMPT_NUM INTEGER)
RETURNS (ENTRY_NUM INTEGER, ENTRY_TYPE INTEGER, ENTRY_TYPE_DESC VARCHAR(60), ENTRY_TITLE VARCHAR(150),
         ENTRY_QUESTIONS INTEGER, LEVEL_DEF_NUM INTEGER, SYLLABUS_NUM INTEGER, SYLLABUS_NAME VARCHAR(100),
         TOPIC_NUM INTEGER, TOPIC_NAME VARCHAR(100), LEVEL_NAME VARCHAR(100), TEST_NUM INTEGER,
         TEST_NAME VARCHAR(100), LESSON_NAME VARCHAR(150), ATTEMPTED INTEGER, CORRECT INTEGER,
         COMPLEX_CORRECT INTEGER, COMPLEX_TOTAL INTEGER, ENTRY_COMPLETED SMALLINT, ENTRY_ATTEMPTS INTEGER,
         TIME_SPENT_SECONDS INTEGER, RESULT_DATE TIMESTAMP, ENTRY_STARTED TIMESTAMP)
AS
  DECLARE SPENT BIGINT;
BEGIN
  FOR SELECT E.ENTRY_NUM, E.ENTRY_TYPE, ET.ENTRY_DESC, E.ENTRY_TITLE, COALESCE(D.QUESTIONS, 0), D.LEVEL_DEF_NUM,
             L.SYLLABUS_NUM, S.SYLLABUS_NAME, L.TOPIC_NUM, T.TOPIC_NAME, L.LEVEL_NAME, E.TEST_NUM, TC.COURSE_NAME,
             LS.LESSON_NAME
      FROM G_COURSE_ENTRY E
      LEFT JOIN G_COURSE_ENTRY_TYPE ET ON ET.ENTRY_TYPE = E.ENTRY_TYPE
      LEFT JOIN G_COURSE_ENTRY_DRILL D ON D.COURSE_NUM = E.COURSE_NUM AND D.ENTRY_NUM = E.ENTRY_NUM
        AND E.ENTRY_TYPE IN (0, 4)
      LEFT JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = D.LEVEL_DEF_NUM
      LEFT JOIN G_SYLLABUS S ON S.SYLLABUS_NUM = L.SYLLABUS_NUM
      LEFT JOIN G_TOPICS T ON T.TOPIC_NUM = L.TOPIC_NUM
      LEFT JOIN G_COURSE TC ON TC.COURSE_NUM = E.TEST_NUM
      LEFT JOIN G_LESSON LS ON LS.LESSON_NUM = E.LESSON_NUM
      WHERE E.COURSE_NUM = :P_COURSE_NUM
      ORDER BY E.ENTRY_NUM
      INTO :ENTRY_NUM, :ENTRY_TYPE, :ENTRY_TYPE_DESC, :ENTRY_TITLE, :ENTRY_QUESTIONS, :LEVEL_DEF_NUM, :SYLLABUS_NUM,
           :SYLLABUS_NAME, :TOPIC_NUM, :TOPIC_NAME, :LEVEL_NAME, :TEST_NUM, :TEST_NAME, :LESSON_NAME DO
  BEGIN
    ATTEMPTED = 0; CORRECT = 0; COMPLEX_CORRECT = 0; COMPLEX_TOTAL = 0; RESULT_DATE = NULL;
    SELECT FIRST 1 R.DRILL_ATTEMPTED, R.DRILL_CORRECT, R.COMPLEX_CORRECT, R.COMPLEX_EXPECTED, R.RESULT_DATE
      FROM G_COURSE_RESULT R
      WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :P_ATTEMPT_NUM
        AND R.ENTRY_NUM = :ENTRY_NUM
      ORDER BY R.ENTRY_ATTEMPT_NUM DESC
      INTO :ATTEMPTED, :CORRECT, :COMPLEX_CORRECT, :COMPLEX_TOTAL, :RESULT_DATE;
    SELECT COUNT(*), COALESCE(SUM(R.TIME_SPENT_MSECS), 0), MIN(COALESCE(R.ENTRY_ATTEMPT_STARTED, R.RESULT_DATE)),
           MAX(IIF(R.ENTRY_ACTION = 2, 1, 0))
      FROM G_COURSE_RESULT R
      WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :P_ATTEMPT_NUM
        AND R.ENTRY_NUM = :ENTRY_NUM
      INTO :ENTRY_ATTEMPTS, :SPENT, :ENTRY_STARTED, :ENTRY_COMPLETED;
    ENTRY_COMPLETED = COALESCE(ENTRY_COMPLETED, 0);
    TIME_SPENT_SECONDS = SPENT / 1000;
    SUSPEND;
  END
END)sql",
    R"sql(CREATE OR ALTER PROCEDURE REP_COURSE_ATTEMPTS (P_USER_NUM INTEGER, P_COURSE_NUM INTEGER, P_CLASS_NUM INTEGER,
                                      P_LATEST INTEGER, P_SINGLE_ATTEMPT INTEGER, P_APP_NUM INTEGER,
                                      P_SORT_BY_LOGIN INTEGER, P_FIRST_NAME VARCHAR(100), P_LAST_NAME VARCHAR(100),
                                      P_STUDENT_VIEW INTEGER)
RETURNS (USER_NUM INTEGER, CLASS_NUM INTEGER, CLASS_NAME VARCHAR(60), LOGIN_NAME VARCHAR(60),
         FIRST_NAME VARCHAR(60), LAST_NAME VARCHAR(60), USER_REPORT_NAME VARCHAR(400), COURSE_NUM INTEGER,
         COURSE_NAME VARCHAR(100), COURSE_COPYRIGHT VARCHAR(500), COURSE_USER_NUM INTEGER,
         COURSE_ATTEMPT_NUM INTEGER, ATTEMPT_COMPLETED SMALLINT, ENTRY_COUNT INTEGER, ENTRIES_COMPLETED INTEGER,
         ATTEMPTED INTEGER, CORRECT INTEGER, COMPLEX_CORRECT INTEGER, COMPLEX_TOTAL INTEGER,
         TIME_SPENT_SECONDS INTEGER, STATS_DATE_START TIMESTAMP, STATS_DATE TIMESTAMP)
AS
  DECLARE LAST_ATTEMPT INTEGER;
BEGIN
  FOR SELECT U.USER_NUM, U.CLASS_NUM, U.CLASS_NAME, U.LOGIN_NAME, U.FIRST_NAME, U.LAST_NAME, U.USER_REPORT_NAME,
             C.COURSE_NUM, C.COURSE_NAME, C.COPYRIGHT_MESSAGE, CU.COURSE_USER_NUM
      FROM REP_SELECTED_USERS(:P_USER_NUM, :P_CLASS_NUM, :P_SORT_BY_LOGIN, :P_FIRST_NAME, :P_LAST_NAME) U
      JOIN G_COURSE_USER CU ON CU.USER_NUM = U.USER_NUM AND CU.TEST_NUM IS NULL
      JOIN G_COURSE C ON C.COURSE_NUM = CU.COURSE_NUM
      WHERE (COALESCE(:P_COURSE_NUM, 0) = 0 OR CU.COURSE_NUM = :P_COURSE_NUM)
        AND (COALESCE(:P_APP_NUM, 0) IN (0, 3, 4) OR C.APP_NUM = :P_APP_NUM)
        AND (COALESCE(:P_STUDENT_VIEW, 0) = 0 OR C.RESULTS_USER_VIEW <> 0)
      ORDER BY UPPER(C.COURSE_NAME), C.COURSE_NUM, UPPER(U.CLASS_NAME), U.USER_SORT_KEY, U.USER_NUM,
               CU.COURSE_USER_NUM
      INTO :USER_NUM, :CLASS_NUM, :CLASS_NAME, :LOGIN_NAME, :FIRST_NAME, :LAST_NAME, :USER_REPORT_NAME,
           :COURSE_NUM, :COURSE_NAME, :COURSE_COPYRIGHT, :COURSE_USER_NUM DO
  BEGIN
    SELECT MAX(R.COURSE_ATTEMPT_NUM) FROM G_COURSE_RESULT R WHERE R.COURSE_USER_NUM = :COURSE_USER_NUM
      INTO :LAST_ATTEMPT;
    FOR SELECT DISTINCT R.COURSE_ATTEMPT_NUM FROM G_COURSE_RESULT R WHERE R.COURSE_USER_NUM = :COURSE_USER_NUM
        ORDER BY 1 INTO :COURSE_ATTEMPT_NUM DO
    BEGIN
      IF ((COALESCE(P_LATEST, 0) = 0 OR COURSE_ATTEMPT_NUM = LAST_ATTEMPT)
          AND (COALESCE(P_SINGLE_ATTEMPT, 0) <= 0 OR COURSE_ATTEMPT_NUM = P_SINGLE_ATTEMPT)) THEN
      BEGIN
        SELECT COUNT(*), SUM(E.ENTRY_COMPLETED), SUM(E.ATTEMPTED), SUM(E.CORRECT), SUM(E.COMPLEX_CORRECT),
               SUM(E.COMPLEX_TOTAL), SUM(E.TIME_SPENT_SECONDS), MIN(E.ENTRY_STARTED), MAX(E.RESULT_DATE)
          FROM REP_COURSE_ENTRY_STATS(:COURSE_USER_NUM, :COURSE_NUM, :COURSE_ATTEMPT_NUM) E
          INTO :ENTRY_COUNT, :ENTRIES_COMPLETED, :ATTEMPTED, :CORRECT, :COMPLEX_CORRECT, :COMPLEX_TOTAL,
               :TIME_SPENT_SECONDS, :STATS_DATE_START, :STATS_DATE;
        ATTEMPT_COMPLETED = IIF(ENTRY_COUNT > 0 AND ENTRIES_COMPLETED >= ENTRY_COUNT, 1, 0);
        SUSPEND;
      END
    END
  END
END)sql",
    R"sql(CREATE OR ALTER VIEW VIEW_COURSE_ENTRIES AS
SELECT C.COURSE_NUM, C.COURSE_NAME, C.SORT_KEY AS COURSE_SORT_KEY, C.COURSE_TYPE, C.APP_NUM, C.HIDDEN,
       C.COPYRIGHT_MESSAGE, C.RESUME, C.TEST_TELLANSWER AS TELLANSWER, C.TEST_TEMPO_CHANGE AS TEMPO_CHANGE,
       C.RESULTS_USER_VIEW, C.RESULTS_SHOW_END,
       E.ENTRY_NUM, E.ENTRY_TYPE, ET.ENTRY_DESC AS ENTRY_TYPE_DESC, E.ENTRY_TITLE, E.ENTRY_INDENT,
       COALESCE(D.QUESTIONS, 0) AS ENTRY_QUESTIONS, COALESCE(D.MARKS_PER_QUESTION, 0) AS MARKS_PER_QUESTION,
       L.SYLLABUS_NUM, L.TOPIC_NUM, D.LEVEL_DEF_NUM, S.SYLLABUS_NAME, L.LEVEL_NAME, TP.TOPIC_NAME,
       E.TEST_NUM, T.COURSE_NAME AS TEST_NAME,
       (SELECT COUNT(*) FROM G_COURSE_ENTRY TE WHERE TE.COURSE_NUM = E.TEST_NUM) AS TEST_NUM_ENTRIES,
       E.LESSON_NUM, LS.LESSON_NAME, E.TIME_LIMIT_SECS AS ENTRY_TIME_LIMIT_SECONDS
FROM G_COURSE C
JOIN G_COURSE_ENTRY E ON E.COURSE_NUM = C.COURSE_NUM
LEFT JOIN G_COURSE_ENTRY_TYPE ET ON ET.ENTRY_TYPE = E.ENTRY_TYPE
LEFT JOIN G_COURSE_ENTRY_DRILL D ON D.COURSE_NUM = E.COURSE_NUM AND D.ENTRY_NUM = E.ENTRY_NUM AND E.ENTRY_TYPE IN (0, 4)
LEFT JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = D.LEVEL_DEF_NUM
LEFT JOIN G_SYLLABUS S ON S.SYLLABUS_NUM = L.SYLLABUS_NUM
LEFT JOIN G_TOPICS TP ON TP.TOPIC_NUM = L.TOPIC_NUM
LEFT JOIN G_COURSE T ON T.COURSE_NUM = E.TEST_NUM
LEFT JOIN G_LESSON LS ON LS.LESSON_NUM = E.LESSON_NUM
WHERE C.COURSE_TYPE <> 1)sql",
    activityDaysBeforeTestRuns(practiceTime, false),
    R"sql(DROP FUNCTION REP_ATTEMPT_DONE)sql",
    R"sql(DROP FUNCTION REP_ENTRY_DONE)sql",
    R"sql(DROP FUNCTION REP_TEST_QUESTIONS)sql",
    R"sql(DROP FUNCTION REP_ENTRY_ATTEMPT_DONE)sql"};
}

// Returns statements in the order they must run: the earlier practice report procedures, the
// removal of the report exception, the earlier completion reports without practice time, then data
// changes, and finally the schema drops. The false passed to reportsBeforeCompletion matters: the
// activity procedure it returns must already have stopped reading LAST_PRACTICE_TIME by the time
// that column is dropped near the end.
QStringList olderContentShape()
{
    // Deletions remove child rows first: a supplied lesson course's entries go before the course
    // itself. Each text UPDATE matches only the marked-up wording in one column, so a row already
    // in plain words is left alone. Both CASE name updates that have an ELSE give that name to the
    // one listed key without a WHEN: topic 158 and level 152105. In RES_PRAC_DETAILED, minutes
    // round half up through integer division: 89999 ms gives 119999 / 60000 = 1, and 90000 ms
    // gives 2.
    return QStringList{
    // The earlier report definitions; each caller goes back before what it calls.
    R"sql(CREATE OR ALTER PROCEDURE RES_PRAC_DETAILED (P_APP_NUM INTEGER, P_DATE_FROM DATE, P_DATE_TO DATE, P_USER_NUM INTEGER,
                                    P_CLASS_NUM INTEGER, P_TOPIC_NUM INTEGER, P_SYLLABUS_NUM INTEGER,
                                    P_SORT_BY_LOGIN INTEGER, P_FIRST_NAME VARCHAR(100), P_LAST_NAME VARCHAR(100),
                                    P_PERCENTAGE INTEGER, P_DETAILED INTEGER)
RETURNS (USER_NUM INTEGER, CLASS_NUM INTEGER, CLASS_NAME VARCHAR(60), LOGIN_NAME VARCHAR(60),
         FIRST_NAME VARCHAR(60), LAST_NAME VARCHAR(60), USER_REPORT_NAME VARCHAR(400), SYLLABUS_NUM INTEGER,
         SYLLABUS_NAME VARCHAR(100), SYLLABUS_COPYRIGHT VARCHAR(500), TOPIC_NUM INTEGER, TOPIC_NAME VARCHAR(100),
         LEVEL_DEF_NUM INTEGER, LEVEL_SEQ_NUM INTEGER, LEVEL_NAME VARCHAR(100), TIME_SPENT_MSECS BIGINT,
         TIME_SPENT_MINUTES INTEGER, PRAC_ATTEMPTED INTEGER, PRAC_CORRECT INTEGER, COMPLEX_CORRECT INTEGER,
         COMPLEX_TOTAL INTEGER, QUESTION_PERCENTAGE DOUBLE PRECISION, DETAILED_PERCENTAGE DOUBLE PRECISION,
         LATEST_DATE DATE)
AS
  DECLARE USER_SORT_KEY VARCHAR(200);
BEGIN
  FOR SELECT R.USER_NUM, R.CLASS_NUM, R.CLASS_NAME, R.LOGIN_NAME, R.FIRST_NAME, R.LAST_NAME, R.USER_REPORT_NAME,
             R.USER_SORT_KEY, R.SYLLABUS_NUM, COALESCE(S.SYLLABUS_NAME, ''), COALESCE(S.COPYRIGHT_MESSAGE, ''),
             R.TOPIC_NUM, T.TOPIC_NAME, R.LEVEL_DEF_NUM, L.LEVEL_SEQ_NUM, L.LEVEL_NAME, R.TIME_SPENT_MSECS,
             R.PRAC_ATTEMPTED, R.PRAC_CORRECT, R.COMPLEX_CORRECT, R.COMPLEX_TOTAL, R.LATEST_DATE
      FROM REP_PRAC_ROWS(:P_APP_NUM, :P_DATE_FROM, :P_DATE_TO, :P_USER_NUM, :P_CLASS_NUM, :P_TOPIC_NUM,
                         :P_SYLLABUS_NUM, :P_SORT_BY_LOGIN, :P_FIRST_NAME, :P_LAST_NAME) R
      JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = R.LEVEL_DEF_NUM
      LEFT JOIN G_SYLLABUS S ON S.SYLLABUS_NUM = R.SYLLABUS_NUM
      LEFT JOIN G_TOPICS T ON T.TOPIC_NUM = R.TOPIC_NUM
      ORDER BY UPPER(R.CLASS_NAME), R.USER_SORT_KEY, R.USER_NUM, UPPER(S.SYLLABUS_NAME), UPPER(T.TOPIC_NAME),
               L.LEVEL_SEQ_NUM, R.LEVEL_DEF_NUM
      INTO :USER_NUM, :CLASS_NUM, :CLASS_NAME, :LOGIN_NAME, :FIRST_NAME, :LAST_NAME, :USER_REPORT_NAME,
           :USER_SORT_KEY, :SYLLABUS_NUM, :SYLLABUS_NAME, :SYLLABUS_COPYRIGHT, :TOPIC_NUM, :TOPIC_NAME,
           :LEVEL_DEF_NUM, :LEVEL_SEQ_NUM, :LEVEL_NAME, :TIME_SPENT_MSECS, :PRAC_ATTEMPTED, :PRAC_CORRECT,
           :COMPLEX_CORRECT, :COMPLEX_TOTAL, :LATEST_DATE DO
  BEGIN
    TIME_SPENT_MINUTES = (TIME_SPENT_MSECS + 30000) / 60000;
    QUESTION_PERCENTAGE = REP_PERCENT(PRAC_CORRECT, PRAC_ATTEMPTED);
    DETAILED_PERCENTAGE = REP_PERCENT(COMPLEX_CORRECT, COMPLEX_TOTAL);
    IF (REP_PASSES(IIF(P_DETAILED <> 0, DETAILED_PERCENTAGE, QUESTION_PERCENTAGE), P_PERCENTAGE) = 1) THEN
      SUSPEND;
  END
END)sql",
    R"sql(CREATE OR ALTER PROCEDURE REP_PRAC_ROWS (P_APP_NUM INTEGER, P_DATE_FROM DATE, P_DATE_TO DATE, P_USER_NUM INTEGER,
                                P_CLASS_NUM INTEGER, P_TOPIC_NUM INTEGER, P_SYLLABUS_NUM INTEGER,
                                P_SORT_BY_LOGIN INTEGER, P_FIRST_NAME VARCHAR(100), P_LAST_NAME VARCHAR(100))
RETURNS (USER_NUM INTEGER, CLASS_NUM INTEGER, CLASS_NAME VARCHAR(60), LOGIN_NAME VARCHAR(60),
         FIRST_NAME VARCHAR(60), LAST_NAME VARCHAR(60), USER_REPORT_NAME VARCHAR(400), USER_SORT_KEY VARCHAR(200),
         LEVEL_DEF_NUM INTEGER, SYLLABUS_NUM INTEGER, TOPIC_NUM INTEGER, TIME_SPENT_MSECS BIGINT,
         PRAC_ATTEMPTED INTEGER, PRAC_CORRECT INTEGER, COMPLEX_CORRECT INTEGER, COMPLEX_TOTAL INTEGER,
         LATEST_DATE DATE)
AS
BEGIN
  FOR SELECT U.USER_NUM, U.CLASS_NUM, U.CLASS_NAME, U.LOGIN_NAME, U.FIRST_NAME, U.LAST_NAME, U.USER_REPORT_NAME,
             U.USER_SORT_KEY
      FROM REP_SELECTED_USERS(:P_USER_NUM, :P_CLASS_NUM, :P_SORT_BY_LOGIN, :P_FIRST_NAME, :P_LAST_NAME) U
      INTO :USER_NUM, :CLASS_NUM, :CLASS_NAME, :LOGIN_NAME, :FIRST_NAME, :LAST_NAME, :USER_REPORT_NAME,
           :USER_SORT_KEY DO
    FOR SELECT S.LEVEL_DEF_NUM, L.SYLLABUS_NUM, L.TOPIC_NUM, SUM(S.TIME_SPENT_MSECS), SUM(S.PRAC_ATTEMPTED),
               SUM(S.PRAC_CORRECT), SUM(S.COMPLEX_CORRECT), SUM(S.COMPLEX_CORRECT + S.COMPLEX_INCORRECT),
               MAX(S.STATS_DATE)
        FROM G_STATS S
        JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = S.LEVEL_DEF_NUM
        WHERE S.USER_NUM = :USER_NUM
          AND (:P_DATE_FROM IS NULL OR S.STATS_DATE >= :P_DATE_FROM)
          AND (:P_DATE_TO IS NULL OR S.STATS_DATE <= :P_DATE_TO)
          AND (COALESCE(:P_TOPIC_NUM, 0) <= 0 OR L.TOPIC_NUM = :P_TOPIC_NUM)
          AND (COALESCE(:P_SYLLABUS_NUM, 0) <= 0 OR L.SYLLABUS_NUM = :P_SYLLABUS_NUM)
          AND REP_TOPIC_IN_EDITION(L.TOPIC_NUM, :P_APP_NUM) = 1
        GROUP BY S.LEVEL_DEF_NUM, L.SYLLABUS_NUM, L.TOPIC_NUM
        INTO :LEVEL_DEF_NUM, :SYLLABUS_NUM, :TOPIC_NUM, :TIME_SPENT_MSECS, :PRAC_ATTEMPTED, :PRAC_CORRECT,
             :COMPLEX_CORRECT, :COMPLEX_TOTAL, :LATEST_DATE DO
      SUSPEND;
END)sql",
    R"sql(DROP EXCEPTION E_REPORT_ORDER)sql"}
           + reportsBeforeCompletion(false)
           + QStringList{
    // No supplied lessons or lesson sets.
    QStringLiteral("DELETE FROM G_COURSE_ENTRY WHERE COURSE_NUM IN (SELECT COURSE_NUM FROM G_COURSE "
                   "WHERE LESSON_TOPIC_NUM IS NOT NULL AND COURSE_NUM < 1000000)"),
    QStringLiteral("DELETE FROM G_COURSE WHERE LESSON_TOPIC_NUM IS NOT NULL AND COURSE_NUM < 1000000"),
    QStringLiteral("DELETE FROM G_LESSON WHERE LESSON_NUM < 1000000"),
    // No help for the page viewer and the question list.
    QStringLiteral("DELETE FROM G_ADMIN WHERE ADMIN_FORM_ID IN (40, 46)"),
    // Chords, guitar symbols and topics as first supplied.
    QStringLiteral("UPDATE G_TOPICS SET METRONOME_NEEDED = 1 WHERE TOPIC_NUM IN (121, 129)"),
    QStringLiteral("UPDATE C_GUITAR_SYMBOL SET CHORD = 'G', E_STRING_HIGH = 'P3', B_STRING = 'P3', G_STRING = 'P4', "
                   "D_STRING = 'P5', A_STRING = 'P5', E_STRING_LOW = 'B31' WHERE GS_NUM = 31"),
    QStringLiteral("UPDATE C_GUITAR_SYMBOL SET CHORD = 'C', E_STRING_HIGH = 'P3', B_STRING = 'P5', G_STRING = 'P5', "
                   "D_STRING = 'P5', A_STRING = 'B31', E_STRING_LOW = 'U' WHERE GS_NUM = 32"),
    QStringLiteral("UPDATE C_CHOPRO_CHORD SET GROUP_NUM_1 = 0, STANDALONE = 0, ADVANCED = 0 WHERE CHORD_NUM IN (100, 101)"),
    QStringLiteral("DELETE FROM C_CHOPRO_CHORD_GROUP_PERC WHERE CHORD_NUM IN (100, 101)"),
    QStringLiteral("DELETE FROM C_CHOPRO_NO_PAIR_MIN WHERE CHORD_1 IN (100, 101) OR CHORD_2 IN (100, 101)"),
    QStringLiteral("DELETE FROM C_CHOPRO_VOCAB_CHORD WHERE VOCAB_NUM = 20038 AND CHORD_NUM IN (100, 101)"),
    QStringLiteral("DELETE FROM L_GUITAR_SYMBOL WHERE LEVEL_DEF_NUM = 162005 AND GS_NUM IN (31, 32)"),
    QStringLiteral("INSERT INTO L_HARMONY_CHORD (LEVEL_DEF_NUM, TONALITY, CHORD_NUM) VALUES (154200, 2, 102)"),
    // Topic button names and level names as first supplied.
    QStringLiteral("UPDATE G_TOPICS SET TOPIC_NAME_FORMATTED = CASE TOPIC_NUM WHEN 116 THEN 'Chord^Scales' "
                   "WHEN 117 THEN 'Home^Keys' WHEN 122 THEN 'Meter' WHEN 147 THEN 'Guitar^Chords' "
                   "ELSE 'Advanced^Progressions' END WHERE TOPIC_NUM IN (116, 117, 122, 147, 158)"),
    QStringLiteral("UPDATE G_LEVEL SET LEVEL_NAME = CASE LEVEL_DEF_NUM WHEN 157101 THEN 'Semibreves, Minims and Crotchets' "
                   "WHEN 157102 THEN 'Quavers and Semiquavers' WHEN 157201 THEN 'Minims, Crotchets and Quavers' "
                   "WHEN 157202 THEN 'Semibreves to Semiquavers' WHEN 157203 THEN 'Dotted Minims and Crotchets' "
                   "WHEN 157401 THEN 'Quavers in Simple Time' WHEN 157402 THEN 'Semiquavers' WHEN 157405 THEN 'Minim Beats' "
                   "WHEN 152101 THEN 'Do, Mi and So' ELSE 'So, La and Ti' END "
                   "WHERE LEVEL_DEF_NUM IN (157101, 157102, 157201, 157202, 157203, 157401, 157402, 157405, 152101, 152105)"),
    // Metronome switches for meter recognition and beats, the D trumpet's octave, and the names,
    // descriptions and answers in plain words (the rhythm descriptions as first supplied) instead of
    // their note-value and bar markup.
    QStringLiteral("UPDATE G_TOPICS SET METRONOME_NEEDED = 1 WHERE TOPIC_NUM IN (122, 155)"),
    QStringLiteral("UPDATE C_INSTRUMENT_KEY_RANGE SET OCTAVE = 0 WHERE INSTRUMENT_KEY_RANGE_NUM = 15"),
    QStringLiteral("UPDATE G_LEVEL SET LEVEL_NAME = CASE LEVEL_DEF_NUM WHEN 152002 THEN 'Two-Bar Melodies' WHEN 152003 "
                   "THEN 'Four-Bar Melodies in Minor Keys' WHEN 156001 THEN 'Quarter and Half Notes' WHEN 156003 THEN "
                   "'Eighth Notes' WHEN 156004 THEN 'Dotted Quarter Notes' WHEN 156006 THEN 'Sixteenth Notes' WHEN "
                   "156103 THEN 'Eighth Note Triplets' WHEN 156104 THEN 'Sixteenth Notes' WHEN 156105 THEN 'Sixteenth "
                   "Note Triplets' WHEN 156106 THEN 'Two-Bar Stickings' END WHERE LEVEL_DEF_NUM IN (152002, 152003, "
                   "156001, 156003, 156004, 156006, 156103, 156104, 156105, 156106)"),
    QStringLiteral("UPDATE G_LEVEL SET LEVEL_DESC = CASE LEVEL_DEF_NUM WHEN 152001 THEN 'Write the scale degree under "
                   "every note of a one-bar melody on the tonic triad.' WHEN 152002 THEN 'Write the scale degrees of "
                   "two-bar melodies on the first five degrees of major keys.' WHEN 152003 THEN 'Write the scale "
                   "degrees of four-bar melodies in harmonic minor keys.' WHEN 154100 THEN 'Name the tonic and dominant "
                   "chords of four-bar progressions in major keys.' WHEN 154104 THEN 'Name the chords of eight-bar "
                   "progressions with a half cadence in the middle.' WHEN 154202 THEN 'Name the chords of six-bar "
                   "major-key progressions with a half cadence in the middle.' WHEN 156001 THEN 'Tap rhythms of "
                   "quarter, half and whole notes in 4/4.' WHEN 156002 THEN 'Tap rhythms of quarter, half and dotted "
                   "half notes in 3/4 and 4/4.' WHEN 156003 THEN 'Tap rhythms with pairs of eighth notes in 2/4 and "
                   "4/4.' WHEN 156004 THEN 'Tap rhythms with dotted quarter notes in 3/4 and 4/4.' WHEN 156005 THEN "
                   "'Tap rhythms in 6/8, two dotted quarter beats in a bar, and in 2/4.' WHEN 156006 THEN 'Tap rhythms "
                   "with sixteenth notes in 2/4 and 4/4.' WHEN 156007 THEN 'Tap syncopated rhythms of eighth, quarter "
                   "and half notes in 4/4.' WHEN 156101 THEN 'Tap single and double strokes in eighth notes, four times "
                   "each.' WHEN 156102 THEN 'Tap paradiddles and their inversions in eighth notes, alone or joined into "
                   "a bar.' WHEN 156103 THEN 'Tap stickings in eighth note triplets, alone or joined into a bar.' WHEN "
                   "156104 THEN 'Tap singles, doubles and paradiddles in sixteenth notes, alone or joined into a bar.' "
                   "WHEN 156105 THEN 'Tap stickings in sixteenth note triplets.' WHEN 156106 THEN 'Tap two bars of "
                   "joined stickings in eighth or sixteenth notes.' WHEN 157101 THEN 'Name whole, half and quarter "
                   "notes.' WHEN 157102 THEN 'Name notes from the whole note to the sixteenth note.' WHEN 157103 THEN "
                   "'Name whole to eighth notes and their rests.' WHEN 157104 THEN 'Tell dotted half, quarter and "
                   "eighth notes from plain ones.' WHEN 157105 THEN 'Name sixteenth and thirty-second values and dotted "
                   "notes and rests.' WHEN 157106 THEN 'Name every note and rest value from the whole note to the "
                   "thirty-second.' WHEN 157201 THEN 'Count the quarter and eighth notes that fill a half or quarter "
                   "note.' WHEN 157202 THEN 'Count how many shorter notes fill a whole, half, quarter or eighth note.' "
                   "WHEN 157203 THEN 'Count the notes that fill dotted half and dotted quarter notes.' WHEN 157204 THEN "
                   "'Count the notes that fill dotted values down to the dotted eighth.' WHEN 157205 THEN 'Count notes "
                   "and rests that fill each other, from the whole note to the thirty-second.' WHEN 157301 THEN 'Tell "
                   "2/4, 3/4 and 4/4 rhythms apart.' WHEN 157302 THEN 'Name the meter type of simple and compound time "
                   "signatures.' WHEN 157303 THEN 'Click the barlines into rhythms in 2/4, 3/4 and 4/4.' WHEN 157304 "
                   "THEN 'Name compound time signatures and click in their barlines.' WHEN 157305 THEN 'All three "
                   "question types on simple and compound time signatures.' WHEN 157401 THEN 'Beam quavers in 2/4, 3/4 "
                   "and 4/4.' WHEN 157402 THEN 'Beam quavers and semiquavers in simple time.' WHEN 157403 THEN 'Beam "
                   "dotted quavers with semiquavers in simple time.' WHEN 157404 THEN 'Beam quavers in 6/8, 9/8 and "
                   "12/8.' WHEN 157405 THEN 'Beam quavers in 2/2 and 3/2.' WHEN 157406 THEN 'Enter every beam, "
                   "secondary beams included, where several beamings may be right.' WHEN 158201 THEN 'Rewrite a one-bar "
                   "treble clef melody in the bass clef.' WHEN 158202 THEN 'Rewrite a one-bar bass clef melody in the "
                   "treble clef, or pick the right rewriting.' WHEN 158203 THEN 'Move two-bar melodies between the "
                   "treble and alto clefs at the same pitch.' WHEN 158204 THEN 'Move two-bar melodies into and out of "
                   "the tenor clef.' WHEN 158206 THEN 'Rewrite four-bar melodies between any two clefs, keeping their "
                   "pitch where asked.' END WHERE LEVEL_DEF_NUM IN (152001, 152002, 152003, 154100, 154104, 154202, "
                   "156001, 156002, 156003, 156004, 156005, 156006, 156007, 156101, 156102, 156103, 156104, 156105, "
                   "156106, 157101, 157102, 157103, 157104, 157105, 157106, 157201, 157202, 157203, 157204, 157205, "
                   "157301, 157302, 157303, 157304, 157305, 157401, 157402, 157403, 157404, 157405, 157406, 158201, "
                   "158202, 158203, 158204, 158206)"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'Four crotchet (quarter-note) beats in a bar' WHERE ANSWER_2 = 'Four "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Four crotchet (quarter-note) beats in a bar' WHERE ANSWER_1 = 'Four "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'A quarter note, one beat in 4/4 time' WHERE ANSWER_3 = "
                   "'[[duration=4 an_prefix sentence]], one beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'A half note, two beats in 4/4 time' WHERE ANSWER_5 = '[[duration=2 "
                   "an_prefix sentence]], two beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'A half note, two beats in 4/4 time' WHERE ANSWER_4 = '[[duration=2 "
                   "an_prefix sentence]], two beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'A quarter note, one beat in 4/4 time' WHERE ANSWER_6 = "
                   "'[[duration=4 an_prefix sentence]], one beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'Four crotchet (quarter-note) beats in a bar' WHERE ANSWER_4 = 'Four "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'A whole note, four beats in 4/4 time' WHERE ANSWER_5 = "
                   "'[[duration=1 an_prefix sentence]], four beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'A quarter note, one beat in 4/4 time' WHERE ANSWER_4 = "
                   "'[[duration=4 an_prefix sentence]], one beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'Four crotchet (quarter-note) beats in a bar' WHERE ANSWER_6 = 'Four "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'A half note, two beats in 4/4 time' WHERE ANSWER_6 = '[[duration=2 "
                   "an_prefix sentence]], two beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Crotchet' WHERE QUESTION_TEXT = '[[duration=4 sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A quarter note, one beat in 4/4 time' WHERE ANSWER_1 = "
                   "'[[duration=4 an_prefix sentence]], one beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A half note, two beats in 4/4 time' WHERE ANSWER_2 = '[[duration=2 "
                   "an_prefix sentence]], two beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'A whole note, four beats in 4/4 time' WHERE ANSWER_3 = "
                   "'[[duration=1 an_prefix sentence]], four beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Minim' WHERE QUESTION_TEXT = '[[duration=2 sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A half note, two beats in 4/4 time' WHERE ANSWER_1 = '[[duration=2 "
                   "an_prefix sentence]], two beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A quarter note, one beat in 4/4 time' WHERE ANSWER_2 = "
                   "'[[duration=4 an_prefix sentence]], one beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Semibreve' WHERE QUESTION_TEXT = '[[duration=1 sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A whole note, four beats in 4/4 time' WHERE ANSWER_1 = "
                   "'[[duration=1 an_prefix sentence]], four beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'A half note, two beats in 4/4 time' WHERE ANSWER_3 = '[[duration=2 "
                   "an_prefix sentence]], two beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Two minim (half-note) beats in a bar' WHERE ANSWER_1 = 'Two "
                   "[[duration=2]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'Three crotchet (quarter-note) beats in a bar' WHERE ANSWER_3 = "
                   "'Three [[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Three crotchet (quarter-note) beats in a bar' WHERE ANSWER_1 = "
                   "'Three [[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'Two crotchet (quarter-note) beats in a bar' WHERE ANSWER_2 = 'Two "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'Two dotted-crotchet beats in a bar, six quavers in all' WHERE "
                   "ANSWER_3 = 'Two dotted [[duration=4]] beats in a [[bar]], six [[duration=8 plural]] in all'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Two dotted-crotchet beats in a bar, six quavers in all' WHERE "
                   "ANSWER_1 = 'Two dotted [[duration=4]] beats in a [[bar]], six [[duration=8 plural]] in all'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'Three crotchet (quarter-note) beats in a bar' WHERE ANSWER_2 = "
                   "'Three [[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'Six crotchet (quarter-note) beats in a bar' WHERE ANSWER_3 = 'Six "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Two crotchet (quarter-note) beats in a bar' WHERE ANSWER_1 = 'Two "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'Two minim (half-note) beats in a bar' WHERE ANSWER_2 = 'Two "
                   "[[duration=2]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'Four crotchet (quarter-note) beats in a bar' WHERE ANSWER_3 = 'Four "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'Sixty crotchet beats per minute' WHERE ANSWER_1 = 'Sixty "
                   "[[duration=4]] beats per minute'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A crotchet lasts sixty seconds' WHERE ANSWER_2 = '[[duration=4 "
                   "an_prefix sentence]] lasts sixty seconds'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'Sixty bars per minute' WHERE ANSWER_3 = 'Sixty [[bar plural]] per "
                   "minute'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'A dotted quarter note, one and a half beats in 4/4 time' WHERE "
                   "ANSWER_6 = 'A dotted [[duration=4]], one and a half beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'A whole-note rest: a whole bar of silence' WHERE ANSWER_4 = "
                   "'[[duration=1 rest an_prefix sentence]]: a whole [[bar]] of silence'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'An eighth note, half a beat in 4/4 time' WHERE ANSWER_4 = "
                   "'[[duration=8 an_prefix sentence]], half a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'Two minim (half-note) beats in a bar' WHERE ANSWER_6 = 'Two "
                   "[[duration=2]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'A whole note, four beats in 4/4 time' WHERE ANSWER_4 = "
                   "'[[duration=1 an_prefix sentence]], four beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'An eighth note, half a beat in 4/4 time' WHERE ANSWER_6 = "
                   "'[[duration=8 an_prefix sentence]], half a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'Three crotchet (quarter-note) beats in a bar' WHERE ANSWER_4 = "
                   "'Three [[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'A whole-note rest: a whole bar of silence' WHERE ANSWER_5 = "
                   "'[[duration=1 rest an_prefix sentence]]: a whole [[bar]] of silence'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'A quarter-note rest: one beat of silence in 4/4 time' WHERE "
                   "ANSWER_6 = '[[duration=4 rest an_prefix sentence]]: one beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'A quarter-note rest: one beat of silence in 4/4 time' WHERE "
                   "ANSWER_4 = '[[duration=4 rest an_prefix sentence]]: one beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'A sixteenth note, a quarter of a beat in 4/4 time' WHERE ANSWER_4 = "
                   "'[[duration=16 an_prefix sentence]], a quarter of a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'Two crotchet (quarter-note) beats in a bar' WHERE ANSWER_5 = 'Two "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'A half-note rest: two beats of silence in 4/4 time' WHERE ANSWER_5 "
                   "= '[[duration=2 rest an_prefix sentence]]: two beats of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Quaver' WHERE QUESTION_TEXT = '[[duration=8 sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'An eighth note, half a beat in 4/4 time' WHERE ANSWER_1 = "
                   "'[[duration=8 an_prefix sentence]], half a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A sixteenth note, a quarter of a beat in 4/4 time' WHERE ANSWER_2 = "
                   "'[[duration=16 an_prefix sentence]], a quarter of a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Semiquaver' WHERE QUESTION_TEXT = '[[duration=16 sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A sixteenth note, a quarter of a beat in 4/4 time' WHERE ANSWER_1 = "
                   "'[[duration=16 an_prefix sentence]], a quarter of a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'An eighth note, half a beat in 4/4 time' WHERE ANSWER_2 = "
                   "'[[duration=8 an_prefix sentence]], half a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'Two minim (half-note) beats in a bar' WHERE ANSWER_5 = 'Two "
                   "[[duration=2]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Dotted crotchet' WHERE QUESTION_TEXT = 'Dotted [[duration=4]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A dotted quarter note, one and a half beats in 4/4 time' WHERE "
                   "ANSWER_1 = 'A dotted [[duration=4]], one and a half beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Breve' WHERE QUESTION_TEXT = '[[duration=5 sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A double whole note, eight beats in 4/4 time' WHERE ANSWER_1 = "
                   "'[[duration=5 an_prefix sentence]], eight beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A whole note, four beats in 4/4 time' WHERE ANSWER_2 = "
                   "'[[duration=1 an_prefix sentence]], four beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'A whole-note rest: a whole bar of silence' WHERE ANSWER_3 = "
                   "'[[duration=1 rest an_prefix sentence]]: a whole [[bar]] of silence'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'Sixty crotchet beats per minute' WHERE ANSWER_6 = 'Sixty "
                   "[[duration=4]] beats per minute'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Crotchet rest' WHERE QUESTION_TEXT = '[[duration=4 rest "
                   "sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A quarter-note rest: one beat of silence in 4/4 time' WHERE "
                   "ANSWER_1 = '[[duration=4 rest an_prefix sentence]]: one beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'An eighth-note rest: half a beat of silence in 4/4 time' WHERE "
                   "ANSWER_2 = '[[duration=8 rest an_prefix sentence]]: half a beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'A half-note rest: two beats of silence in 4/4 time' WHERE ANSWER_3 "
                   "= '[[duration=2 rest an_prefix sentence]]: two beats of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Minim rest' WHERE QUESTION_TEXT = '[[duration=2 rest "
                   "sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A half-note rest: two beats of silence in 4/4 time' WHERE ANSWER_1 "
                   "= '[[duration=2 rest an_prefix sentence]]: two beats of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A whole-note rest: a whole bar of silence' WHERE ANSWER_2 = "
                   "'[[duration=1 rest an_prefix sentence]]: a whole [[bar]] of silence'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'A quarter-note rest: one beat of silence in 4/4 time' WHERE "
                   "ANSWER_3 = '[[duration=4 rest an_prefix sentence]]: one beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Semibreve rest' WHERE QUESTION_TEXT = '[[duration=1 rest "
                   "sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'A whole-note rest: a whole bar of silence' WHERE ANSWER_1 = "
                   "'[[duration=1 rest an_prefix sentence]]: a whole [[bar]] of silence'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A half-note rest: two beats of silence in 4/4 time' WHERE ANSWER_2 "
                   "= '[[duration=2 rest an_prefix sentence]]: two beats of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'A double whole note, eight beats in 4/4 time' WHERE ANSWER_3 = "
                   "'[[duration=5 an_prefix sentence]], eight beats in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_4 = 'Two dotted-crotchet beats in a bar, six quavers in all' WHERE "
                   "ANSWER_4 = 'Two dotted [[duration=4]] beats in a [[bar]], six [[duration=8 plural]] in all'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'Quaver rest' WHERE QUESTION_TEXT = '[[duration=8 rest "
                   "sentence]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_1 = 'An eighth-note rest: half a beat of silence in 4/4 time' WHERE "
                   "ANSWER_1 = '[[duration=8 rest an_prefix sentence]]: half a beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_2 = 'A quarter-note rest: one beat of silence in 4/4 time' WHERE "
                   "ANSWER_2 = '[[duration=4 rest an_prefix sentence]]: one beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_3 = 'An eighth note, half a beat in 4/4 time' WHERE ANSWER_3 = "
                   "'[[duration=8 an_prefix sentence]], half a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'Sixty crotchet beats per minute' WHERE ANSWER_5 = 'Sixty "
                   "[[duration=4]] beats per minute'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'Three crotchet (quarter-note) beats in a bar' WHERE ANSWER_6 = "
                   "'Three [[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET QUESTION_TEXT = 'First and second time bars' WHERE QUESTION_TEXT = 'First and "
                   "second endings'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'A sixteenth note, a quarter of a beat in 4/4 time' WHERE ANSWER_5 = "
                   "'[[duration=16 an_prefix sentence]], a quarter of a beat in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_5 = 'Four crotchet (quarter-note) beats in a bar' WHERE ANSWER_5 = 'Four "
                   "[[duration=4]] beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'An eighth-note rest: half a beat of silence in 4/4 time' WHERE "
                   "ANSWER_6 = '[[duration=8 rest an_prefix sentence]]: half a beat of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_SYMBOL SET ANSWER_6 = 'A half-note rest: two beats of silence in 4/4 time' WHERE ANSWER_6 "
                   "= '[[duration=2 rest an_prefix sentence]]: two beats of silence in 4/4 time'"),
    QStringLiteral("UPDATE C_CONCEPT SET ANSWER_2 = 'The number of beats in a bar' WHERE ANSWER_2 = 'The number of "
                   "beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_CONCEPT SET ANSWER_2 = 'The number of beats in each bar' WHERE ANSWER_2 = 'The number of "
                   "beats in each [[bar]]'"),
    QStringLiteral("UPDATE C_CONCEPT SET ANSWER_5 = 'The last note of every bar' WHERE ANSWER_5 = 'The last note of "
                   "every [[bar]]'"),
    QStringLiteral("UPDATE C_CONCEPT SET ANSWER_3 = 'The pattern of beats in a bar' WHERE ANSWER_3 = 'The pattern of "
                   "beats in a [[bar]]'"),
    QStringLiteral("UPDATE C_CONCEPT SET ANSWER_1 = 'Numbers showing the beats in a bar and the kind of beat' WHERE "
                   "ANSWER_1 = 'Numbers showing the beats in a [[bar]] and the kind of beat'"),
    QStringLiteral("UPDATE G_LESSON SET LESSON_DESC = 'Whole, half, quarter, eighth and shorter notes and rests, and "
                   "how they compare.' WHERE LESSON_NUM = 301"),
    QStringLiteral("UPDATE G_LESSON SET LESSON_DESC = 'Reading time signatures: beats in a bar, the beat note, duple, "
                   "triple and quadruple time.' WHERE LESSON_NUM = 303"),
    // Ornament pictures of the former, smaller drawing: the written trill's PNG header gave a width of 146.
    QStringLiteral("UPDATE C_ORNAMENT SET QUESTION = x'89504E470D0A1A0A0000000D49484452000000920000008808030000003BE84241' "
                   "WHERE ORNAMENT_NUM = 1"),
    QStringLiteral("UPDATE C_ORNAMENT SET ANSWER = QUESTION_ACC WHERE ORNAMENT_NUM = 2"),
    QStringLiteral("UPDATE C_ORNAMENT SET ANSWER_TURN = null WHERE ORNAMENT_NUM = 8"),
    // A supplied report definition as it was before its fields grew with their text.
    QStringLiteral("UPDATE G_REPORT_XML SET REPORT_XML = REPLACE(REPORT_XML, 'autoHeight=\"true\"', "
                   "'autoHeight=\"false\"') WHERE REPORT_FILENAME = 'users_classes'"),
    // Practice rows without their time (the activity procedure above no longer reads it).
    QStringLiteral("DROP TRIGGER G_STATS_BIU"),
    QStringLiteral("ALTER TABLE G_STATS DROP LAST_PRACTICE_TIME"),
    // Login names indexed in upper case but not unique.
    QStringLiteral("DROP INDEX IX_G_USER_LOGIN_UNIQUE"),
    // No further keys of instruments beyond their key ranges.
    QStringLiteral("DROP TABLE C_INSTRUMENT_BUILT_KEY")};
}

// The practice rows procedure as it was before it read every selected user's practice in one walk: a
// cursor and a sort for each user.
QStringList practiceRowsUserByUser()
{
    // A single statement that redefines REP_PRAC_ROWS with one more output, USER_ORDER. It is the
    // place of each selected user in the order REP_SELECTED_USERS yields them, counted from 1 and
    // repeated on every row of that user. The count rises before the user's practice is read, so a
    // user without matching practice still takes a number. Users A, B and C, where B has no
    // practice, give rows numbered 1 and 3 only.
    return {R"sql(CREATE OR ALTER PROCEDURE REP_PRAC_ROWS (P_APP_NUM INTEGER, P_DATE_FROM DATE, P_DATE_TO DATE, P_USER_NUM INTEGER,
                                P_CLASS_NUM INTEGER, P_TOPIC_NUM INTEGER, P_SYLLABUS_NUM INTEGER,
                                P_SORT_BY_LOGIN INTEGER, P_FIRST_NAME VARCHAR(100), P_LAST_NAME VARCHAR(100))
RETURNS (USER_NUM INTEGER, CLASS_NUM INTEGER, CLASS_NAME VARCHAR(60), LOGIN_NAME VARCHAR(60),
         FIRST_NAME VARCHAR(60), LAST_NAME VARCHAR(60), USER_REPORT_NAME VARCHAR(400), USER_SORT_KEY VARCHAR(200),
         LEVEL_DEF_NUM INTEGER, SYLLABUS_NUM INTEGER, TOPIC_NUM INTEGER, TIME_SPENT_MSECS BIGINT,
         PRAC_ATTEMPTED INTEGER, PRAC_CORRECT INTEGER, COMPLEX_CORRECT INTEGER, COMPLEX_TOTAL INTEGER,
         LATEST_DATE DATE, USER_ORDER INTEGER)
AS
BEGIN
  USER_ORDER = 0;
  FOR SELECT U.USER_NUM, U.CLASS_NUM, U.CLASS_NAME, U.LOGIN_NAME, U.FIRST_NAME, U.LAST_NAME, U.USER_REPORT_NAME,
             U.USER_SORT_KEY
      FROM REP_SELECTED_USERS(:P_USER_NUM, :P_CLASS_NUM, :P_SORT_BY_LOGIN, :P_FIRST_NAME, :P_LAST_NAME) U
      INTO :USER_NUM, :CLASS_NUM, :CLASS_NAME, :LOGIN_NAME, :FIRST_NAME, :LAST_NAME, :USER_REPORT_NAME,
           :USER_SORT_KEY DO
  BEGIN
    USER_ORDER = USER_ORDER + 1;
    FOR SELECT S.LEVEL_DEF_NUM, L.SYLLABUS_NUM, L.TOPIC_NUM, SUM(S.TIME_SPENT_MSECS), SUM(S.PRAC_ATTEMPTED),
               SUM(S.PRAC_CORRECT), SUM(S.COMPLEX_CORRECT), SUM(S.COMPLEX_CORRECT + S.COMPLEX_INCORRECT),
               MAX(S.STATS_DATE)
        FROM G_STATS S
        JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = S.LEVEL_DEF_NUM
        WHERE S.USER_NUM = :USER_NUM
          AND (:P_DATE_FROM IS NULL OR S.STATS_DATE >= :P_DATE_FROM)
          AND (:P_DATE_TO IS NULL OR S.STATS_DATE <= :P_DATE_TO)
          AND (COALESCE(:P_TOPIC_NUM, 0) <= 0 OR L.TOPIC_NUM = :P_TOPIC_NUM)
          AND (COALESCE(:P_SYLLABUS_NUM, 0) <= 0 OR L.SYLLABUS_NUM = :P_SYLLABUS_NUM)
          AND REP_TOPIC_IN_EDITION(L.TOPIC_NUM, :P_APP_NUM) = 1
        GROUP BY S.LEVEL_DEF_NUM, L.SYLLABUS_NUM, L.TOPIC_NUM
        INTO :LEVEL_DEF_NUM, :SYLLABUS_NUM, :TOPIC_NUM, :TIME_SPENT_MSECS, :PRAC_ATTEMPTED, :PRAC_CORRECT,
             :COMPLEX_CORRECT, :COMPLEX_TOTAL, :LATEST_DATE DO
      SUSPEND;
  END
END)sql"};
}

// The head of the course results procedure, the same in every shape: its name, parameters and columns.
const char kCourseEntryStatsHead[] = R"sql(CREATE OR ALTER PROCEDURE REP_COURSE_ENTRY_STATS (P_COURSE_USER_NUM INTEGER, P_COURSE_NUM INTEGER, P_ATTEMPT_NUM INTEGER)
RETURNS (ENTRY_NUM INTEGER, ENTRY_TYPE INTEGER, ENTRY_TYPE_DESC VARCHAR(60), ENTRY_TITLE VARCHAR(150),
         ENTRY_QUESTIONS INTEGER, LEVEL_DEF_NUM INTEGER, SYLLABUS_NUM INTEGER, SYLLABUS_NAME VARCHAR(100),
         TOPIC_NUM INTEGER, TOPIC_NAME VARCHAR(100), LEVEL_NAME VARCHAR(100), TEST_NUM INTEGER,
         TEST_NAME VARCHAR(100), LESSON_NAME VARCHAR(150), ATTEMPTED INTEGER, CORRECT INTEGER,
         COMPLEX_CORRECT INTEGER, COMPLEX_TOTAL INTEGER, ENTRY_COMPLETED SMALLINT, ENTRY_ATTEMPTS INTEGER,
         TIME_SPENT_SECONDS INTEGER, RESULT_DATE TIMESTAMP, ENTRY_STARTED TIMESTAMP)
AS
)sql";

// The course reports as they were before a test entry counted its test run's answers: every entry's
// figures from the course's own row, where a test entry and a lesson keep only the runner's mark; the
// activity reports counted those marks as answers, and a test taken inside a course in the course too.
QStringList courseReportsBeforeTestRuns()
{
    // Returns three statements. The first is the course entry procedure: the shared head plus a
    // body in which a test entry (ENTRY_TYPE 2) without a drill row takes its question count from
    // REP_TEST_QUESTIONS, and completion comes from REP_ENTRY_DONE. REP_TEST_QUESTIONS,
    // REP_ENTRY_DONE and REP_ATTEMPT_DONE, which the activity days version calls, must exist when
    // these statements run, because reportsBeforeCompletion drops them. The activity summary walks
    // each selected user three times: practice per topic, where ATTEMPT_COUNT counts distinct
    // practice days; tests run on their own; and courses, read unfiltered and then filtered per
    // attempt. A test or course yields a row only when at least one attempt passes the filters.
    return {QLatin1String(kCourseEntryStatsHead) + QStringLiteral(R"sql(  DECLARE SPENT BIGINT;
BEGIN
  FOR SELECT E.ENTRY_NUM, E.ENTRY_TYPE, ET.ENTRY_DESC, E.ENTRY_TITLE,
             COALESCE(D.QUESTIONS, IIF(E.ENTRY_TYPE = 2, REP_TEST_QUESTIONS(E.TEST_NUM), 0), 0), D.LEVEL_DEF_NUM,
             L.SYLLABUS_NUM, S.SYLLABUS_NAME, L.TOPIC_NUM, T.TOPIC_NAME, L.LEVEL_NAME, E.TEST_NUM, TC.COURSE_NAME,
             LS.LESSON_NAME
      FROM G_COURSE_ENTRY E
      LEFT JOIN G_COURSE_ENTRY_TYPE ET ON ET.ENTRY_TYPE = E.ENTRY_TYPE
      LEFT JOIN G_COURSE_ENTRY_DRILL D ON D.COURSE_NUM = E.COURSE_NUM AND D.ENTRY_NUM = E.ENTRY_NUM
        AND E.ENTRY_TYPE IN (0, 4)
      LEFT JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = D.LEVEL_DEF_NUM
      LEFT JOIN G_SYLLABUS S ON S.SYLLABUS_NUM = L.SYLLABUS_NUM
      LEFT JOIN G_TOPICS T ON T.TOPIC_NUM = L.TOPIC_NUM
      LEFT JOIN G_COURSE TC ON TC.COURSE_NUM = E.TEST_NUM
      LEFT JOIN G_LESSON LS ON LS.LESSON_NUM = E.LESSON_NUM
      WHERE E.COURSE_NUM = :P_COURSE_NUM
      ORDER BY E.ENTRY_NUM
      INTO :ENTRY_NUM, :ENTRY_TYPE, :ENTRY_TYPE_DESC, :ENTRY_TITLE, :ENTRY_QUESTIONS, :LEVEL_DEF_NUM, :SYLLABUS_NUM,
           :SYLLABUS_NAME, :TOPIC_NUM, :TOPIC_NAME, :LEVEL_NAME, :TEST_NUM, :TEST_NAME, :LESSON_NAME DO
  BEGIN
    ATTEMPTED = 0; CORRECT = 0; COMPLEX_CORRECT = 0; COMPLEX_TOTAL = 0; RESULT_DATE = NULL;
    SELECT FIRST 1 R.DRILL_ATTEMPTED, R.DRILL_CORRECT, R.COMPLEX_CORRECT, R.COMPLEX_EXPECTED, R.RESULT_DATE
      FROM G_COURSE_RESULT R
      WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :P_ATTEMPT_NUM
        AND R.ENTRY_NUM = :ENTRY_NUM
      ORDER BY R.ENTRY_ATTEMPT_NUM DESC
      INTO :ATTEMPTED, :CORRECT, :COMPLEX_CORRECT, :COMPLEX_TOTAL, :RESULT_DATE;
    SELECT COUNT(*), COALESCE(SUM(R.TIME_SPENT_MSECS), 0), MIN(COALESCE(R.ENTRY_ATTEMPT_STARTED, R.RESULT_DATE))
      FROM G_COURSE_RESULT R
      WHERE R.COURSE_USER_NUM = :P_COURSE_USER_NUM AND R.COURSE_ATTEMPT_NUM = :P_ATTEMPT_NUM
        AND R.ENTRY_NUM = :ENTRY_NUM
      INTO :ENTRY_ATTEMPTS, :SPENT, :ENTRY_STARTED;
    ENTRY_COMPLETED = REP_ENTRY_DONE(P_COURSE_USER_NUM, P_ATTEMPT_NUM, P_COURSE_NUM, ENTRY_NUM);
    TIME_SPENT_SECONDS = SPENT / 1000;
    SUSPEND;
  END
END)sql"),
            activityDaysBeforeTestRuns(true, true),
            QStringLiteral(R"sql(CREATE OR ALTER PROCEDURE REP_ACTIVITY_SUMMARY (P_USER_NUM INTEGER, P_CLASS_NUM INTEGER, P_APP_NUM INTEGER,
                                       P_DATE_FROM DATE, P_DATE_TO DATE, P_SORT_BY_LOGIN INTEGER,
                                       P_FIRST_NAME VARCHAR(100), P_LAST_NAME VARCHAR(100),
                                       P_COMPLETED_ONLY INTEGER, P_GRADING INTEGER)
RETURNS (USER_NUM INTEGER, CLASS_NUM INTEGER, CLASS_NAME VARCHAR(60), LOGIN_NAME VARCHAR(60),
         FIRST_NAME VARCHAR(60), LAST_NAME VARCHAR(60), USER_REPORT_NAME VARCHAR(400), ACTIVITY_TYPE SMALLINT,
         ACTIVITY_NAME VARCHAR(100), TOPIC_NUM INTEGER, SYLLABUS_NUM INTEGER, LEVEL_DEF_NUM INTEGER,
         COURSE_NUM INTEGER, ATTEMPT_COUNT INTEGER, COMPLETED_COUNT INTEGER, TIME_SPENT_MSECS BIGINT,
         TIME_SPENT_MINUTES INTEGER, QUESTIONS_ATTEMPTED INTEGER, QUESTIONS_CORRECT INTEGER,
         QUESTION_PERCENTAGE DOUBLE PRECISION, DETAILED_PERCENTAGE DOUBLE PRECISION, LATEST_TIMESTAMP TIMESTAMP)
AS
  DECLARE RUN INTEGER;
  DECLARE MARKS BIGINT;
  DECLARE CORRECT_MARKS BIGINT;
  DECLARE COMPLEX_MARKS BIGINT;
  DECLARE COMPLEX_CORRECT BIGINT;
  DECLARE COMPLEX_TOTAL BIGINT;
  DECLARE SECONDS BIGINT;
BEGIN
  SYLLABUS_NUM = NULL;
  LEVEL_DEF_NUM = NULL;
  FOR SELECT U.USER_NUM, U.CLASS_NUM, U.CLASS_NAME, U.LOGIN_NAME, U.FIRST_NAME, U.LAST_NAME, U.USER_REPORT_NAME
      FROM REP_SELECTED_USERS(:P_USER_NUM, :P_CLASS_NUM, :P_SORT_BY_LOGIN, :P_FIRST_NAME, :P_LAST_NAME) U
      INTO :USER_NUM, :CLASS_NUM, :CLASS_NAME, :LOGIN_NAME, :FIRST_NAME, :LAST_NAME, :USER_REPORT_NAME DO
  BEGIN
    ACTIVITY_TYPE = 1; COURSE_NUM = NULL;
    FOR SELECT L.TOPIC_NUM, T.TOPIC_NAME, COUNT(DISTINCT S.STATS_DATE), SUM(S.TIME_SPENT_MSECS), SUM(S.PRAC_ATTEMPTED),
               SUM(S.PRAC_CORRECT), SUM(S.COMPLEX_CORRECT), SUM(S.COMPLEX_CORRECT + S.COMPLEX_INCORRECT),
               MAX(S.STATS_DATE)
        FROM G_STATS S
        JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = S.LEVEL_DEF_NUM
        LEFT JOIN G_TOPICS T ON T.TOPIC_NUM = L.TOPIC_NUM
        WHERE S.USER_NUM = :USER_NUM
          AND (:P_DATE_FROM IS NULL OR S.STATS_DATE >= :P_DATE_FROM)
          AND (:P_DATE_TO IS NULL OR S.STATS_DATE <= :P_DATE_TO)
          AND REP_TOPIC_IN_EDITION(L.TOPIC_NUM, :P_APP_NUM) = 1
        GROUP BY L.TOPIC_NUM, T.TOPIC_NAME
        ORDER BY UPPER(T.TOPIC_NAME), L.TOPIC_NUM
        INTO :TOPIC_NUM, :ACTIVITY_NAME, :ATTEMPT_COUNT, :TIME_SPENT_MSECS, :QUESTIONS_ATTEMPTED, :QUESTIONS_CORRECT,
             :COMPLEX_CORRECT, :COMPLEX_TOTAL, :LATEST_TIMESTAMP DO
    BEGIN
      COMPLETED_COUNT = 0;
      TIME_SPENT_MINUTES = (TIME_SPENT_MSECS + 30000) / 60000;
      QUESTION_PERCENTAGE = REP_PERCENT(QUESTIONS_CORRECT, QUESTIONS_ATTEMPTED);
      DETAILED_PERCENTAGE = REP_PERCENT(COMPLEX_CORRECT, COMPLEX_TOTAL);
      SUSPEND;
    END
    ACTIVITY_TYPE = 2; TOPIC_NUM = NULL;
    FOR SELECT CU.COURSE_USER_NUM, T.COURSE_NUM, T.COURSE_NAME
        FROM G_COURSE_USER CU JOIN G_COURSE T ON T.COURSE_NUM = CU.TEST_NUM
        WHERE CU.USER_NUM = :USER_NUM AND (COALESCE(:P_APP_NUM, 0) IN (0, 3, 4) OR T.APP_NUM = :P_APP_NUM)
        ORDER BY UPPER(T.COURSE_NAME), CU.COURSE_USER_NUM
        INTO :RUN, :COURSE_NUM, :ACTIVITY_NAME DO
    BEGIN
      SELECT COUNT(*), COALESCE(SUM(A.ATTEMPT_COMPLETED), 0), SUM(A.TIME_SPENT_SECONDS), SUM(A.ATTEMPTED),
             SUM(A.CORRECT), SUM(A.MARKS), SUM(A.CORRECT_MARKS), SUM(A.COMPLEX_MARKS), MAX(A.STATS_DATE)
        FROM REP_TEST_ATTEMPTS(:RUN, :COURSE_NUM, :P_GRADING, :P_COMPLETED_ONLY, :P_DATE_FROM, :P_DATE_TO) A
        INTO :ATTEMPT_COUNT, :COMPLETED_COUNT, :SECONDS, :QUESTIONS_ATTEMPTED, :QUESTIONS_CORRECT, :MARKS,
             :CORRECT_MARKS, :COMPLEX_MARKS, :LATEST_TIMESTAMP;
      IF (ATTEMPT_COUNT > 0) THEN
      BEGIN
        TIME_SPENT_MSECS = SECONDS * 1000;
        TIME_SPENT_MINUTES = (TIME_SPENT_MSECS + 30000) / 60000;
        QUESTION_PERCENTAGE = REP_PERCENT(CORRECT_MARKS, MARKS);
        DETAILED_PERCENTAGE = REP_PERCENT(COMPLEX_MARKS, MARKS);
        SUSPEND;
      END
    END
    ACTIVITY_TYPE = 3;
    FOR SELECT CU.COURSE_USER_NUM, C.COURSE_NUM, C.COURSE_NAME
        FROM G_COURSE_USER CU JOIN G_COURSE C ON C.COURSE_NUM = CU.COURSE_NUM
        WHERE CU.USER_NUM = :USER_NUM AND CU.TEST_NUM IS NULL
          AND (COALESCE(:P_APP_NUM, 0) IN (0, 3, 4) OR C.APP_NUM = :P_APP_NUM)
        ORDER BY UPPER(C.COURSE_NAME), CU.COURSE_USER_NUM
        INTO :RUN, :COURSE_NUM, :ACTIVITY_NAME DO
    BEGIN
      SELECT COUNT(*), COALESCE(SUM(A.ATTEMPT_COMPLETED), 0), SUM(A.TIME_SPENT_SECONDS), SUM(A.ATTEMPTED),
             SUM(A.CORRECT), SUM(A.COMPLEX_CORRECT), SUM(A.COMPLEX_TOTAL), MAX(A.STATS_DATE)
        FROM REP_COURSE_ATTEMPTS(:USER_NUM, :COURSE_NUM, 0, 0, 0, 0, 0, '', '', 0) A
        WHERE A.COURSE_USER_NUM = :RUN
          AND (:P_DATE_FROM IS NULL OR EXISTS (SELECT 1 FROM G_COURSE_RESULT R WHERE R.COURSE_USER_NUM = :RUN
                 AND R.COURSE_ATTEMPT_NUM = A.COURSE_ATTEMPT_NUM AND CAST(R.RESULT_DATE AS DATE) >= :P_DATE_FROM))
          AND (:P_DATE_TO IS NULL OR EXISTS (SELECT 1 FROM G_COURSE_RESULT R WHERE R.COURSE_USER_NUM = :RUN
                 AND R.COURSE_ATTEMPT_NUM = A.COURSE_ATTEMPT_NUM AND CAST(R.RESULT_DATE AS DATE) <= :P_DATE_TO))
          AND (COALESCE(:P_COMPLETED_ONLY, 0) = 0 OR A.ATTEMPT_COMPLETED = 1)
        INTO :ATTEMPT_COUNT, :COMPLETED_COUNT, :SECONDS, :QUESTIONS_ATTEMPTED, :QUESTIONS_CORRECT, :COMPLEX_CORRECT,
             :COMPLEX_TOTAL, :LATEST_TIMESTAMP;
      IF (ATTEMPT_COUNT > 0) THEN
      BEGIN
        TIME_SPENT_MSECS = SECONDS * 1000;
        TIME_SPENT_MINUTES = (TIME_SPENT_MSECS + 30000) / 60000;
        QUESTION_PERCENTAGE = REP_PERCENT(QUESTIONS_CORRECT, QUESTIONS_ATTEMPTED);
        DETAILED_PERCENTAGE = REP_PERCENT(COMPLEX_CORRECT, COMPLEX_TOTAL);
        SUSPEND;
      END
    END
  END
END)sql")};
}

// The course results and course entries as they were before a test entry took its test's name: the
// present definitions with the entry's stored title in place of the test's name.
QStringList courseEntriesBeforeTestNames(const QSqlDatabase &db)
{
    // Matches the present choice of name for a test entry, with alias TC in the procedure or T in
    // the view; the back-reference \1 requires the same alias in both places. Being static, it is
    // compiled once per process. When a definition holds no such expression, replace leaves it
    // unchanged, and the returned statement restores the present definition as it is.
    static const QRegularExpression named(
        QStringLiteral("IIF\\(E\\.ENTRY_TYPE = 2 AND (TC|T)\\.COURSE_NAME IS NOT NULL, \\1\\.COURSE_NAME, E\\.ENTRY_TITLE\\)"));
    // scalar reads one value from the Firebird system tables. The stored text begins after AS,
    // which is why the returned statements put the shared head, or for the view the CREATE clause,
    // in front of it.
    QString procedure = scalar(db, QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES where "
                                                  "RDB$PROCEDURE_NAME = 'REP_COURSE_ENTRY_STATS'")).toString();
    QString view = scalar(db, QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where "
                                             "RDB$RELATION_NAME = 'VIEW_COURSE_ENTRIES'")).toString();
    // Every match is replaced, however many times it occurs in the text.
    procedure.replace(named, QStringLiteral("E.ENTRY_TITLE"));
    view.replace(named, QStringLiteral("E.ENTRY_TITLE"));
    // trimmed drops the whitespace around the stored text, so the body follows the head's AS line
    // directly.
    return {QLatin1String(kCourseEntryStatsHead) + procedure.trimmed(),
            QStringLiteral("CREATE OR ALTER VIEW VIEW_COURSE_ENTRIES AS ") + view.trimmed()};
}

// Lists the folders of the schema repairs whose check finds work to do, in the order schemaRepairs
// gives them. A repair counts as due when its check query returns any row, and also when the query
// cannot run at all, for example when it names a table or column that an older definition lacks.
// Each repair gets a fresh query, so no result of an earlier check carries over. An empty list
// means no repair is due.
QStringList repairsDue(const QSqlDatabase &db)
{
    QStringList due;
    for (const TSchemaRepair &repair : schemaRepairs()) {
        QSqlQuery q(db);
        if (!q.exec(repair.check) || q.next())
            due << repair.folder;
    }
    return due;
}

} // namespace velnor::test
