/*
 * Provides the sample data and per-report parameter setups for the report tests. loadFixture
 * inserts one class, its users, practice statistics, a course and a test with graded results into
 * a given database. typeCases lists, for each report type number, a setup function plus strings
 * the tests use. buildParams clears a TReportParams, applies one case's setup and requires that
 * the report SQL builds. The fixture must be loaded before any report built this way can return
 * the expected rows.
 */
#include "reportfixture.h"

#include "core/taskresult.h"
#include "reports/reportparams.h"
#include "support/dbtestutil.h"

#include <QDate>
#include <QStringList>
#include <QTest>

namespace reporttest {

// Runs the statements in array order and returns true only if every statement succeeded; error is
// handed through to velnor::test::run.
bool loadFixture(const QSqlDatabase &db, QString *error)
{
    // The test's marks follow from its drill rows: entry 1 holds 5 questions at 2 marks and entry
    // 2 holds 1 at 1 mark, so full marks are 5*2 + 1*1 = 11. The first attempt scores 4*2 + 1*1 =
    // 9. The third user's own CLASS_NUM is 1, and only the G_USER_CLASS row ties that user to the
    // class. The doubled quotes are SQL escapes for a single apostrophe.
    static const char *const statements[] = {
        "INSERT INTO G_CLASS (CLASS_NUM, CLASS_NAME, SYLLABUS_NUM) VALUES (1000005, 'Year 7', 15)",
        "INSERT INTO G_CLASS_SYLLABUS (CLASS_NUM, SYLLABUS_NUM) VALUES (1000005, 15)",
        "INSERT INTO G_CLASSLEVELS (CLASS_NUM, TOPIC_NUM, SYLLABUS_NUM, LEVEL_DEF_NUM) VALUES (1000005, 114, 15, 150012)",
        "INSERT INTO G_CLASSTOPIC (CLASS_NUM, TOPIC_NUM, TOPIC_ACTIVE) VALUES (1000005, 114, 1)",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME, LAST_NAME, PASS_WORD) "
        "VALUES (1000100, 'anna', 1000005, 'Anna', 'Smith', 'secret')",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM) VALUES (1000101, 'bob', 1000005)",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, LAST_NAME) VALUES (1000102, 'carl', 1, 'O''Brien')",
        "INSERT INTO G_USER_CLASS (USER_NUM, CLASS_NUM) VALUES (1000102, 1000005)",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, FIRST_NAME, LAST_NAME) "
        "VALUES (1000103, 'dora', 1000005, 'Dora', 'Young')",
        "INSERT INTO G_USER (USER_NUM, LOGIN_NAME, CLASS_NUM, USER_ACCESS, LAST_NAME) "
        "VALUES (1000110, 'teach', 1000005, 1, 'Teacher')",
        // Practice: Anna on two days in two topics, Carl one day.
        "INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, COMPLEX_CORRECT, "
        "COMPLEX_INCORRECT, TIME_SPENT_MSECS) VALUES (150012, 1000100, '2024-03-05', 10, 7, 3, 1, 125000)",
        "INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, TIME_SPENT_MSECS) "
        "VALUES (150001, 1000100, '2024-03-06', 4, 4, 60000)",
        "INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT, TIME_SPENT_MSECS) "
        "VALUES (150013, 1000102, '2024-03-05', 5, 2, 30000)",
        // A test of two drill entries (marks 2 and 1 per question) and a course that runs it.
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000001, 'Course', 0, 2)",
        "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000002, 'Children''s Test', 1, 2)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000001, 1000005)",
        "INSERT INTO G_COURSE_CLASS (COURSE_NUM, CLASS_NUM) VALUES (1000002, 1000005)",
        "INSERT INTO G_COURSE_TIMESLOT (COURSE_NUM, TIMESLOT_SEQ, START_DATE, END_DATE) "
        "VALUES (1000002, 1, '2024-03-01', '2024-03-31')",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 1, 0, 'Drill')",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000001, 2, 3, 'Page')",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE, TEST_NUM) "
        "VALUES (1000001, 3, 2, 'Test entry', 1000002)",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS) VALUES (1000001, 1, 150012, 4)",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000002, 1, 0, 'T1')",
        "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE, ENTRY_TITLE) VALUES (1000002, 2, 0, 'T2')",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS, MARKS_PER_QUESTION) "
        "VALUES (1000002, 1, 150013, 5, 2)",
        "INSERT INTO G_COURSE_ENTRY_DRILL (COURSE_NUM, ENTRY_NUM, LEVEL_DEF_NUM, QUESTIONS, MARKS_PER_QUESTION) "
        "VALUES (1000002, 2, 150013, 1, 1)",
        // Anna's test: attempt 1 completed with 9 of 11 marks, attempt 2 unfinished with 2 marks.
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM) VALUES (1000010, 1000100, 1000002)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, "
        "DRILL_ATTEMPTED, ENTRY_ACTION, TIME_SPENT_MSECS, RESULT_DATE) VALUES (1000010, 1, 1, 1, 4, 5, 0, 42000, "
        "'2024-03-05 10:00')",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, "
        "DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE) VALUES (1000010, 1, 2, 1, 1, 1, 4, '2024-03-05 10:05')",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, "
        "DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE) VALUES (1000010, 2, 1, 1, 1, 5, 0, '2024-03-07 10:00')",
        // Anna's course run: the drill completed, the rest not reached.
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, COURSE_NUM) VALUES (1000011, 1000100, 1000001)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, "
        "DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE) VALUES (1000011, 1, 1, 1, 3, 4, 0, '2024-03-04 09:00')",
        // Carl took the test inside the course (entry 3).
        "INSERT INTO G_COURSE_USER (COURSE_USER_NUM, USER_NUM, TEST_NUM, COURSE_NUM, COURSE_ENTRY_NUM) "
        "VALUES (1000012, 1000102, 1000002, 1000001, 3)",
        "INSERT INTO G_COURSE_RESULT (COURSE_USER_NUM, COURSE_ATTEMPT_NUM, ENTRY_NUM, ENTRY_ATTEMPT_NUM, DRILL_CORRECT, "
        "DRILL_ATTEMPTED, ENTRY_ACTION, RESULT_DATE) VALUES (1000012, 1, 1, 1, 5, 5, 0, '2024-03-06 11:00')",
    };
    // Loading stops at the first statement that fails, so later rows are not inserted; rows from
    // earlier statements are not removed here.
    for (const char *statement : statements)
        if (!velnor::test::run(db, QString::fromUtf8(statement), error))
            return false;
    // Reached only when all statements ran without failure.
    return true;
}

namespace {

// Shared setup that selects the fixture's class by number and by its display text.
void inYear7(TReportParams &p)
{
    p.classNum = classYear7;
    p.classText = QStringLiteral("Year 7");
}

// Adds a date range to the class selection; used by the practice and activity cases.
void inYear7March(TReportParams &p)
{
    inYear7(p);
    // The range 1 to 31 March covers every practice date and result date in the fixture, from the
    // course drill on 4 March to the unfinished test attempt on 7 March.
    p.dateFrom = QDate(2024, 3, 1);
    p.dateTo = QDate(2024, 3, 31);
}

} // namespace

// Built once on first call as a function-local static; every caller then gets the same list.
const QList<TypeCase> &typeCases()
{
    // Each entry gives a report type number and a setup callback, followed by strings the tests
    // use. The last field is empty for several types. Types 6 and 16 set nothing beyond what
    // buildParams sets, so they run on a cleared selection.
    static const QList<TypeCase> cases = {
        {1, inYear7, "Users and Classes", {"Class", "Name", "Login", "Access", "Voice"}, {}},
        {2, inYear7, "Class Syllabus Settings", {"Class", "Syllabus", "Level Up %"}, {}},
        {3, inYear7, "Class Levels", {"Class", "Topic", "Syllabus", "Level"}, {}},
        {4, [](TReportParams &p) { p.testNum = testNum; }, "Test Details", {"Test", "Time Limit", "Entries"}, {}},
        {5, [](TReportParams &p) { p.testNum = testNum; }, "Test Entries", {"Test", "Title", "Topic", "Questions"}, "QUESTIONS"},
        {6, [](TReportParams &) {}, "Syllabi", {"Description", "Country", "Instrument"}, {}},
        {7, inYear7March, "Practise Results Overall", {"Student", "Minutes", "Attempted", "Correct"}, "PRAC_ATTEMPTED"},
        {8, inYear7March, "Practise Results by Syllabus", {"Student", "Syllabus", "Attempted"}, "PRAC_ATTEMPTED"},
        {9, inYear7March, "Practise Results by Topic", {"Student", "Topic", "Attempted"}, "PRAC_ATTEMPTED"},
        {10, inYear7March, "Practise Results in Detail", {"Student", "Topic", "Level", "Attempted"}, "PRAC_ATTEMPTED"},
        {11,
         [](TReportParams &p) {
             // Selects a single student instead of a class, together with the test that student
             // has two attempts at.
             p.userNum = userAnna;
             p.testNum = testNum;
             // The same attempt setting is used by case 13, so both test-result reports are built
             // with one attempt selection.
             p.setTestAttemptType(TReportParams::akAll, 0, true);
         },
         "Test Results by Entry", {"Student", "Test", "Attempt", "Entry"}, "CORRECT"},
        {12, inYear7, "Test Status", {"Class", "Test", "Student", "Attempts"}, "ATTEMPT_COUNT"},
        {13,
         [](TReportParams &p) {
             inYear7(p);
             // The attempt type is set after inYear7, which only touches the class fields, so the
             // two calls do not overwrite each other.
             p.setTestAttemptType(TReportParams::akAll, 0, true);
         },
         "Test Results Overall", {"Student", "Test", "Marks", "Out of"}, "CORRECT_MARKS"},
        {14, inYear7, "Class Topics", {"Class", "Topic", "Active"}, {}},
        {15, [](TReportParams &p) { p.courseNum = courseNum; }, "Course Details", {"Course", "Entries", "Class"}, {}},
        {16, [](TReportParams &) {}, "Course Entries", {"Course", "Type", "Title"}, "ENTRY_QUESTIONS"},
        {17,
         [](TReportParams &p) {
             p.userNum = userAnna;
             // No test number is set here; the course selection comes only from the user and the
             // course attempt setting.
             p.setCourseAttemptType(TReportParams::akAll, 0);
         },
         "Course Results by Entry", {"Student", "Course", "Entry"}, "CORRECT"},
        {18, inYear7, "Course Status", {"Class", "Course", "Student"}, "ATTEMPT_COUNT"},
        {19, inYear7, "Course Results Overall", {"Student", "Course", "Entries Done"}, "CORRECT"},
        {20,
         [](TReportParams &p) {
             inYear7(p);
             // Set after inYear7 so this case keeps the class selection and adds its own value.
             p.inactiveKind = 4;
         },
         "Inactive Students", {"Class", "Student", "Login"}, {}},
        {21,
         [](TReportParams &p) {
             p.syllabusLevels = true;
             // Syllabus 15 is the one the fixture assigns to the class in G_CLASS and
             // G_CLASS_SYLLABUS.
             p.syllabusNum = 15;
         },
         "Syllabus Levels", {"Syllabus", "Topic", "Level"}, {}},
        {23, inYear7March, "Activity Summary", {"Student", "Activity", "Attempts"}, "QUESTIONS_ATTEMPTED"},
        {24, inYear7March, "Activity by Date", {"Student", "Date", "Activity"}, "QUESTIONS_ATTEMPTED"},
    };
    return cases;
}

// Prepares params for one case in a fixed order: clear, set the type and defaults, then let the
// case's setup override them.
void buildParams(const TypeCase &c, TReportParams &params)
{
    // params belongs to the caller and may still hold an earlier case's selection, such as a user
    // number; clearing it first keeps cases independent.
    params.resetSelection();
    params.reportType = c.type;
    // Set before setup runs, so a case's setup may replace it.
    params.country = QStringLiteral("US");
    // Runs last among the field changes, so its values take precedence over the defaults above.
    c.setup(params);
    TTaskResult result;
    // On failure QVERIFY2 records the message from result.fullText() and returns from this
    // function only; the calling test function keeps running unless it checks for the failure.
    QVERIFY2(params.buildReportSql(result), qPrintable(result.fullText()));
}

} // namespace reporttest
