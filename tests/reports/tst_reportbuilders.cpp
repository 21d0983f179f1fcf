// Every report builder: its statement, report parameters and column metadata from a table of
// report parameters, then the statements on a small school in the built database: they run, return
// the columns their metadata names, show the expected rows and change nothing.
#include "core/programsettings.h"
#include "database/sqlquery.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/coursetimeslot.h"
#include "reports/reportparams.h"
#include "reports/reporttypes.h"

#include "reportfixture.h"
#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <vector>

using velnor::test::TestDatabase;
using namespace reporttest;

namespace {
using Setup = std::function<void(TReportParams &)>;
using Names = QStringList;
using Translated = QMap<QString, int>;

// One row of the table: a report type, a setup that fills the parameters, and the exact outputs
// buildReportSql must leave on TReportParams. An empty sql marks a builder that succeeds without a
// statement; statementRuns and reportsWriteNothing skip such rows.
struct BuilderCase
{
    // Serves both as the QTest data tag and as the key named() looks up. named() returns the first
    // match, so a repeated name would hide the later case from procedureResults.
    const char *name;
    // Copied into params.reportType by buildCase. The number at the start of each case name
    // repeats it.
    int type;
    // Runs after buildCase has reset the selection and set the type and country, so a setup can
    // override any of those.
    Setup setup;
    // Compared character for character with params.sql, doubled spaces and tabs included, so a
    // change in builder whitespace fails statementAndMetadata.
    QString sql;
    // The expected reportParameters map, from caption key to shown text, for example "className"
    // to "Year 7" or "All".
    QMap<QString, QString> parameters;
    // The yesNo, csvOmitted and rhythm lists are compared as ordered QStringLists, so the order in
    // which the builder appends names matters and a duplicate name fails.
    Names yesNo;
    Names csvOmitted;
    Names rhythm;
    // Maps a column name to the display format the builder records for it.
    QMap<QString, QString> formats;
    // Maps a column name to the integer the builder records for it in translatedColumns. QMap
    // equality ignores insertion order.
    Translated translated;
};

// The two name placeholders as the builder quotes them when no setup touches firstNamePlaceholder
// or lastNamePlaceholder. It is spliced into the expected text of every procedure-calling
// statement.
const QString names = QStringLiteral("'< First Name >', '< Last Name >'");
// In statements these dates appear as ISO literals ('2024-03-01'). In captions they appear in the
// locale's short format, through marchRange.
const QDate march1(2024, 3, 1);
const QDate march31(2024, 3, 31);

// Uses the default QLocale, so the expected captions follow the locale the run starts in rather
// than one fixed format.
QString shortDate(const QDate &day)
{
    return QLocale().toString(day, QLocale::ShortFormat);
}

// The dateRange caption for march(). Under an en_US locale this gives "3/1/24 to 3/31/24".
QString marchRange()
{
    return shortDate(march1) + " to " + shortDate(march31);
}

// The filter the builder appends to test statements, for alias "v", country "US" and app 2; the 2
// matches setAppNum(2) in initTestCase. Only case 5 passes a user, because its builder narrows the
// filter to that user.
QString testFilter(int user = 0)
{
    return TCourseList::testFilterSql("v", "US", 2, user);
}

// Same as testFilter for course statements. The caller supplies the alias because course status
// selects from "c" while the other course statements use "v".
QString courseFilter(const QString &alias, int user = 0)
{
    return TCourseList::courseFilterSql(alias, "US", 2, user);
}

// Sets both halves a class selection needs: the number lands in the statement (1000005 in the
// expected texts) and the text becomes the className caption. Cases that set only classNum, such
// as case 9, keep the caption "All".
void year7(TReportParams &p)
{
    p.classNum = classYear7;
    p.classText = QStringLiteral("Year 7");
}

// Gives the March range used by cases 8, 11, 23 and 24. Without it the date arguments come out as
// NULL, NULL.
void march(TReportParams &p)
{
    p.dateFrom = march1;
    p.dateTo = march31;
}

// Shared by the syllabus list (case 6) and, extended by with(), the syllabus levels list (case
// 21).
const Translated syllabusColumns = {{"COPYRIGHT_MESSAGE", 68}, {"DRUM_NAME", 63}, {"INSTRUMENT_NAME", 62},
                                    {"METRONOME_BEAT_NAME", 63}, {"METRONOME_START_NAME", 63},
                                    {"SYLLABUS_COUNTRY", 47}, {"SYLLABUS_DESC", 67}, {"SYLLABUS_NAME", 66}};

// Takes base by value, so the caller's map is untouched. QMap::insert replaces the value of a key
// already present, so for a shared key the value in more wins.
Translated with(Translated base, const Translated &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// The table: one case per builder (and per statement form of the builders with several).
const std::vector<BuilderCase> &cases()
{
    // A function-local static is built once, on the first call, so QLocale and the format helpers
    // are read at that moment. Data rows hold indices into this vector, so every slot sees the
    // same order.
    static const std::vector<BuilderCase> table = [] {
        // The format expected for STATS_DATE in the test-entry reports: the locale's short date
        // format, a space, then shortTimeFormat(). Case 13 expects the date part alone.
        const QString dateTime = QLocale().dateFormat(QLocale::ShortFormat) + ' ' + shortTimeFormat();
        const QString date = QLocale().dateFormat(QLocale::ShortFormat);
        // The yes/no switch columns shared by test details, test entries and course entries (cases
        // 4, 5 and 16).
        const Names testSwitches{"RESUME", "TELLANSWER", "TEMPO_CHANGE", "RESULTS_USER_VIEW", "RESULTS_SHOW_END", "HIDDEN"};
        // Used by test details and course details (cases 4 and 15), whose statements return
        // timeslot rows with start dates and times.
        const QMap<QString, QString> timeslotFormats{{"START_DATE", dayDateFormat()}, {"END_DATE", dayDateFormat()},
                                                     {"START_TIME_FROM", shortTimeFormat()},
                                                     {"START_TIME_TO", shortTimeFormat()}};
        std::vector<BuilderCase> t;
        // Users of one class: the class number becomes a WHERE clause, and the default name format
        // '0' sorts by last name, first name and login. CSV omissions name CLASS_NUM although the
        // fixed select list lacks it, a case statementRuns handles. The default selection gives
        // LOGIN_ACCESS "3".
        t.push_back({"1 users of a class", 1, year7,
                     "select\tv.USER_NUM, \t\tv.LOGIN_NAME,\t\t\t\tv.FIRST_NAME,\t\t\t\tv.LAST_NAME,\t\t\t\tv.EMAIL,"
                     "            \t\tv.USER_ACCESS,\t\t\t\tv.CLASS_NAME,\t\t\t\tv.ACCESS_NAME,\t\t\t\tv.VOICE_NAME,"
                     "\t\t\t\tv.EXTERNAL_ID,\t\t\t\t(select full_name from format_name( '0', v.first_name, v.last_name, "
                     "v.login_name, '< First Name >', '< Last Name >' )) as user_report_name,   trim('*****') as PASS_WORD "
                     " FROM VIEW_USERS_CLASSES v WHERE v.class_num = 1000005 ORDER BY UPPER(class_name), v.access_name, "
                     "last_name, first_name, login_name",
                     {{"className", "Year 7"}, {"LOGIN_ACCESS", "3"}}, {}, {"USER_NUM", "USER_ACCESS", "CLASS_NUM"}, {},
                     {}, {{"ACCESS_NAME", 43}, {"CLASS_NAME", 45}, {"VOICE_NAME", 72}}});
        // With onlyLoginNames the format argument turns to '1' and the order ends at login_name.
        // With no class there is no WHERE clause at all, and loginAccess 1 shows as LOGIN_ACCESS
        // "1".
        t.push_back({"1 users of every class by login", 1,
                     [](TReportParams &p) {
                         p.onlyLoginNames = true;
                         p.loginAccess = 1;
                     },
                     "select\tv.USER_NUM, \t\tv.LOGIN_NAME,\t\t\t\tv.FIRST_NAME,\t\t\t\tv.LAST_NAME,\t\t\t\tv.EMAIL,"
                     "            \t\tv.USER_ACCESS,\t\t\t\tv.CLASS_NAME,\t\t\t\tv.ACCESS_NAME,\t\t\t\tv.VOICE_NAME,"
                     "\t\t\t\tv.EXTERNAL_ID,\t\t\t\t(select full_name from format_name( '1', v.first_name, v.last_name, "
                     "v.login_name, '< First Name >', '< Last Name >' )) as user_report_name,   trim('*****') as PASS_WORD "
                     " FROM VIEW_USERS_CLASSES v ORDER BY UPPER(class_name), v.access_name, login_name",
                     {{"className", "All"}, {"LOGIN_ACCESS", "1"}}, {}, {"USER_NUM", "USER_ACCESS", "CLASS_NUM"}, {}, {},
                     {{"ACCESS_NAME", 43}, {"CLASS_NAME", 45}, {"VOICE_NAME", 72}}});
        // Class syllabi reuse the "v.class_num = N" filter of case 1 inside parentheses. The sort
        // is by class name, then by the syllabus name list.
        t.push_back({"2 class syllabi", 2, year7,
                     "select * from view_class_syllabi v  where (v.class_num = 1000005)  ORDER BY UPPER(class_name), "
                     "UPPER(SYLLABUS_NAME_LIST) ",
                     {{"className", "Year 7"}},
                     {"RETRYWRONG", "USE_PROFESSOR", "USE_GENERAL", "IGNORE_PROFESSOR", "SYLLABUS_CHANGE", "USE_METRO",
                      "USER_CHG_METRO", "USE_KEYBOARD", "USE_MIDI_KEYBOARD", "USE_GUITAR", "USE_SOLFEGE"},
                     {"CLASS_NUM", "USER_NUM", "SYLLABUS_NUM", "SYLLABUS_NUM_LIST"}, {}, {},
                     {{"CLASS_NAME", 45}, {"SYLLABUS_COPYRIGHT", 68}, {"SYLLABUS_NAME", 66}}});
        // With no class selected the view is read unfiltered and the className caption falls back
        // to "All".
        t.push_back({"3 class levels of every class", 3, [](TReportParams &) {},
                     "select * from view_class_levels v  ORDER BY UPPER(class_name), UPPER(topic_name) ",
                     {{"className", "All"}}, {}, {"CLASS_NUM"}, {}, {},
                     {{"CLASS_NAME", 45}, {"LEVEL_NAME", 59}, {"SYLLABUS_COPYRIGHT", 68}, {"SYLLABUS_NAME", 66},
                      {"TOPIC_NAME", 70}}});
        // Test details with nothing selected still carry "WHERE (1 = 1)", so the filter from
        // testFilter can be appended as it stands. The sort keeps each test's sub-records and
        // timeslots together.
        t.push_back({"4 test details", 4, [](TReportParams &) {},
                     "SELECT * FROM PROC_TEST_VIEW(1) v WHERE (1 = 1)" + testFilter()
                         + " ORDER BY UPPER(v.test_sort_key), UPPER(v.test_name), v.sub_record_type, "
                           "UPPER(v.class_name), v.timeslot_seq",
                     {{"testName", "All"}}, testSwitches,
                     {"TEST_NUM", "APP_NUM", "CLASS_NUM", "TEST_SORT_KEY", "SUB_RECORD_TYPE", "TIMESLOT_SEQ", "HIDDEN"}, {},
                     timeslotFormats, {{"CLASS_NAME", 45}, {"COPYRIGHT_MESSAGE", 50}, {"TEST_NAME", 48}}});
        // The test number becomes an extra AND clause (1000002) while the user only changes the
        // appended filter. testText fills the testName caption.
        t.push_back({"5 test entries of a user's test", 5,
                     [](TReportParams &p) {
                         p.testNum = testNum;
                         p.userNum = userAnna;
                         p.testText = "Children's Test";
                     },
                     "SELECT * FROM PROC_TEST_ENTRIES_VIEW v WHERE (1 = 1) AND (v.test_num = 1000002)" + testFilter(userAnna)
                         + " ORDER BY UPPER(v.test_sort_key), UPPER(v.test_name), v.entry_num",
                     {{"testName", "Children's Test"}}, testSwitches,
                     {"TEST_NUM", "APP_NUM", "LEVEL_DEF_NUM", "TEST_SORT_KEY", "HIDDEN"}, {}, {},
                     {{"COPYRIGHT_MESSAGE", 50}, {"LEVEL_NAME", 59}, {"SYLLABUS_NAME", 66}, {"TEST_NAME", 48},
                      {"TOPIC_NAME", 70}}});
        // With no syllabus chosen the list leaves out syllabus 3 and hidden syllabi. No cloud
        // clause appears, because initTestCase reset cloudProgram.
        t.push_back({"6 every syllabus", 6, [](TReportParams &) {},
                     "SELECT * from VIEW_SYLLABUS s where (1 = 1)  and (s.SYLLABUS_NUM <> 3)  and s.hidden = 0  ORDER BY "
                     "UPPER(s.syllabus_name) ",
                     {{"syllabusName", "All"}}, {"RHYTHM_US", "RHYTHM_UK", "RANDOM_INSTRUMENT", "HIDDEN"},
                     {"SYLLABUS_NUM", "HIDDEN"}, {}, {}, syllabusColumns});
        // A chosen syllabus replaces the "<> 3" exclusion with an equality test. The caption stays
        // "All" because syllabusText is not set.
        t.push_back({"6 one syllabus", 6, [](TReportParams &p) { p.syllabusNum = 15; },
                     "SELECT * FROM VIEW_SYLLABUS s WHERE s.SYLLABUS_NUM = 15 and s.hidden = 0  ORDER BY "
                     "UPPER(s.syllabus_name) ",
                     {{"syllabusName", "All"}}, {"RHYTHM_US", "RHYTHM_UK", "RANDOM_INSTRUMENT", "HIDDEN"},
                     {"SYLLABUS_NUM", "HIDDEN"}, {}, {}, syllabusColumns});
        // Practice overall is a procedure call rather than a select on a view: unset dates pass as
        // NULL and the class number appears as an argument. percentageWarning is present even when
        // empty.
        t.push_back({"7 practice overall", 7, year7,
                     "SELECT * FROM RES_PRAC_OVERALL( 2, NULL, NULL, 0, 1000005, 0, '< First Name >', '< Last Name >', 0, 1 )",
                     {{"dateRange", "All"}, {"loginName", "All"}, {"className", "Year 7"}, {"percentageCutoff", "All"},
                      {"percentageWarning", ""}},
                     {}, {}, {}, {}, {{"CLASS_NAME", 45}}});
        // The percentage passes through signed (-60) and its sign picks the caption: -60 gives
        // "Detailed below 60%", where 50 in case 10 gives "Questions above 50%". The warning text
        // is copied into the parameters unchanged.
        t.push_back({"8 practice by syllabus below a threshold", 8,
                     [](TReportParams &p) {
                         year7(p);
                         march(p);
                         p.syllabusNum = 15;
                         p.syllabusText = "Music Theory";
                         p.percentage = -60;
                         p.percentageWarning = "Some results may be left out.";
                     },
                     "SELECT * FROM RES_PRAC_SYLLABUS( 2, '2024-03-01', '2024-03-31', 0, 1000005, 15, 0, " + names
                         + ", -60, 1 )",
                     {{"dateRange", marchRange()}, {"loginName", "All"}, {"className", "Year 7"},
                      {"syllabusName", "Music Theory"}, {"percentageCutoff", "Detailed below 60%"},
                      {"percentageWarning", "Some results may be left out."}},
                     {}, {}, {}, {}, {{"CLASS_NAME", 45}, {"SYLLABUS_COPYRIGHT", 68}, {"SYLLABUS_NAME", 66}}});
        // A user and a class are both passed as arguments, and topicNum -2 goes through as it
        // stands. With no texts set, every caption reads "All".
        t.push_back({"9 practice topics on the student's page", 9,
                     [](TReportParams &p) {
                         p.userNum = userAnna;
                         p.classNum = classYear7;
                         p.topicNum = -2;
                     },
                     "SELECT * FROM RES_PRAC_TOPIC( 2, NULL, NULL, 1000100, 1000005, -2, 0, 0, 0, " + names + ", 0, 1 )",
                     {{"dateRange", "All"}, {"loginName", "All"}, {"className", "All"}, {"topicName", "All"},
                      {"syllabusName", "All"}, {"percentageCutoff", "All"}, {"percentageWarning", ""}},
                     {}, {"TOPIC_NUM"}, {}, {}, {{"CLASS_NAME", 45}, {"TOPIC_NAME", 70}}});
        // With detailed set to false the final argument becomes 0; the other practice cases leave
        // it at 1. The statement also ends with a trailing space the others lack.
        t.push_back({"10 practice levels above a question threshold", 10,
                     [](TReportParams &p) {
                         year7(p);
                         p.topicNum = 114;
                         p.syllabusNum = 15;
                         p.percentage = 50;
                         p.detailed = false;
                     },
                     "SELECT * FROM RES_PRAC_DETAILED( 2, NULL, NULL, 0, 1000005, 114, 15, 0, " + names + ", 50, 0 ) ",
                     {{"dateRange", "All"}, {"loginName", "All"}, {"className", "Year 7"}, {"topicName", "All"},
                      {"syllabusName", "All"}, {"percentageCutoff", "Questions above 50%"}, {"percentageWarning", ""}},
                     {}, {"SYLLABUS_NUM"}, {}, {},
                     {{"CLASS_NAME", 45}, {"SYLLABUS_COPYRIGHT", 68}, {"SYLLABUS_NAME", 66}, {"TOPIC_NAME", 70},
                      {"LEVEL_NAME", 59}}});
        // Shared by both forms of case 11, which differ only in selection.
        const Names testEntryCsv{"TEST_NUM", "COURSE_NUM", "COURSE_ENTRY_NUM", "COURSE_USER_NUM", "APP_NUM"};
        const Translated testEntryTranslated{{"CLASS_NAME", 45}, {"TEST_NAME", 48}, {"TEST_COPYRIGHT", 50},
                                             {"LEVEL_NAME", 59}, {"SYLLABUS_NAME", 66}, {"TOPIC_NAME", 70}};
        // The student view of every attempt of one test: setTestAttemptType(akAll, ...) gives the
        // caption "All". The default result kinds give "Regular only".
        t.push_back({"11 the student's test results", 11,
                     [](TReportParams &p) {
                         p.userNum = userAnna;
                         p.testNum = testNum;
                         p.setTestAttemptType(TReportParams::akAll, 0, true);
                         p.incompleteGrading = 0;
                         p.studentView = true;
                     },
                     "select * from res_test_entry( 1000100, 1000002, 0, 0, 0, 0, 1, 0, 2, 0, 0, NULL, NULL, 0, " + names
                         + ", 0, 0, 1, 0, 0, '', 1, 0 ) ",
                     {{"loginName", "All"}, {"testName", "All"}, {"className", "All"}, {"courseName", "All"},
                      {"testAttempt", "All"}, {"testResults", "Regular only"}, {"dateRange", "All"},
                      {"percentageCutoff", "All"}, {"percentageWarning", ""}},
                     {}, testEntryCsv, {}, {{"STATS_DATE", dateTime}}, testEntryTranslated});
        // Course-only results of one attempt: akSingle 2 shows as "#2" and as the 2 among the
        // arguments. The course number (1000001) and course entry 3 follow the class number, and
        // the March dates appear as literals.
        t.push_back({"11 one attempt of a test in a course", 11,
                     [](TReportParams &p) {
                         year7(p);
                         p.testNum = testNum;
                         p.courseNum = courseNum;
                         p.courseEntryNum = 3;
                         p.regularTests = false;
                         p.courseTests = true;
                         p.setTestAttemptType(TReportParams::akSingle, 2, false);
                         march(p);
                     },
                     "select * from res_test_entry( 0, 1000002, 1000005, 0, 0, 2, 0, 1, 2, 1000001, 3, '2024-03-01', "
                     "'2024-03-31', 0, " + names + ", 0, 0, 0, 0, 0, '', 0, 1 ) ",
                     {{"loginName", "All"}, {"testName", "All"}, {"className", "Year 7"}, {"courseName", "All"},
                      {"testAttempt", "#2"}, {"testResults", "Course only"}, {"dateRange", marchRange()},
                      {"percentageCutoff", "All"}, {"percentageWarning", ""}},
                     {}, testEntryCsv, {}, {{"STATS_DATE", dateTime}}, testEntryTranslated});
        // The procedure takes the class and the name placeholders. The test filter is added in an
        // outer WHERE, so it applies to the procedure's rows.
        t.push_back({"12 test status", 12, year7,
                     "select * from res_test_status (2, 0, 1000005, NULL, NULL, 0, " + names + ", '') v where 1 = 1 "
                         + testFilter() + " order by upper(class_name), upper(test_name), last_name, first_name, login_name",
                     {{"testName", "All"}, {"className", "Year 7"}, {"dateRange", "All"}}, {"ATTEMPTED", "HIDDEN"},
                     {"TEST_NUM", "USER_NUM", "CLASS_NUM", "HIDDEN", "APP_NUM"}, {}, {},
                     {{"CLASS_NAME", 45}, {"TEST_NAME", 48}, {"TEST_COPYRIGHT", 50}}});
        // akBest with completed-only attempts gives the caption "Best Completed Detailed Score",
        // and both result kinds give "Regular and Course". Here STATS_DATE gets the date-only
        // format instead of date and time.
        t.push_back({"13 best completed attempts with those who did not attempt", 13,
                     [](TReportParams &p) {
                         year7(p);
                         p.setTestAttemptType(TReportParams::akBest, 0, true);
                         p.completedOnly = true;
                         p.showNotAttempted = true;
                         p.regularTests = true;
                         p.courseTests = true;
                     },
                     "select * from res_test_overall( 0, 0, 1000005, 0, 0, 0, 0, 1, 1, 2, NULL, NULL, 0, " + names
                         + ", 1, 1, 1, 0, 0, 1, 1, '', 0 ) v where 1 = 1 " + testFilter(),
                     {{"loginName", "All"}, {"testName", "All"}, {"className", "Year 7"},
                      {"testAttempt", "Best Completed Detailed Score"}, {"testResults", "Regular and Course"},
                      {"dateRange", "All"}, {"percentageCutoff", "All"}, {"percentageWarning", ""}},
                     {"HIDDEN"},
                     {"TEST_NUM", "USER_NUM", "CLASS_NUM", "COURSE_NUM", "COURSE_ENTRY_NUM", "COURSE_USER_NUM", "HIDDEN",
                      "APP_NUM"},
                     {}, {{"STATS_DATE", date}, {"STATS_DATE_START", date}},
                     {{"CLASS_NAME", 45}, {"TEST_NAME", 48}, {"TEST_COPYRIGHT", 50}, {"COURSE_NAME", 48}}});
        // Same shape as class syllabi (case 2) over the class topics view.
        t.push_back({"14 class topics", 14, year7,
                     "select * from view_class_topics v  where (v.class_num = 1000005)  ORDER BY UPPER(class_name), "
                     "UPPER(topic_name) ",
                     {{"className", "Year 7"}}, {"TOPIC_ACTIVE"}, {"CLASS_NUM"}, {}, {},
                     {{"CLASS_NAME", 45}, {"TOPIC_NAME", 70}}});
        // Course details mirror test details (case 4), built on PROC_COURSE_VIEW with the course
        // filter and an AND clause for the chosen course.
        t.push_back({"15 course details", 15, [](TReportParams &p) { p.courseNum = courseNum; },
                     "SELECT * FROM PROC_COURSE_VIEW(1) v WHERE (1 = 1) AND (v.course_num = 1000001)" + courseFilter("v")
                         + " ORDER BY UPPER(v.course_sort_key), UPPER(v.course_name), v.sub_record_type, "
                           "UPPER(v.class_name), v.timeslot_seq",
                     {{"courseName", "All"}}, {"RESUME", "RESULTS_USER_VIEW", "RESULTS_SHOW_END", "HIDDEN"},
                     {"COURSE_NUM", "APP_NUM", "CLASS_NUM", "COURSE_SORT_KEY", "SUB_RECORD_TYPE", "TIMESLOT_SEQ", "HIDDEN"},
                     {}, timeslotFormats, {{"CLASS_NAME", 45}, {"COPYRIGHT_MESSAGE", 68}, {"COURSE_NAME", 48}}});
        // Course entries list ENTRY_TITLE as a rhythm column. Its CSV omissions include TEST_NUM
        // and SYLLABUS_NUM, because an entry can point at a test or a syllabus.
        t.push_back({"16 course entries", 16, [](TReportParams &) {},
                     "SELECT * FROM VIEW_COURSE_ENTRIES v WHERE (1 = 1)" + courseFilter("v")
                         + " ORDER BY UPPER(v.course_sort_key), UPPER(v.course_name), v.entry_num",
                     {{"courseName", "All"}}, testSwitches,
                     {"COURSE_NUM", "APP_NUM", "ENTRY_TYPE", "TEST_NUM", "COURSE_SORT_KEY", "HIDDEN", "SYLLABUS_NUM"},
                     {"ENTRY_TITLE"}, {},
                     {{"COPYRIGHT_MESSAGE", 50}, {"COURSE_NAME", 48}, {"ENTRY_TITLE", 52}, {"ENTRY_TYPE_DESC", 53},
                      {"LEVEL_NAME", 59}, {"SYLLABUS_NAME", 66}, {"TEST_NAME", 48}}});
        // Shared by both forms of case 17.
        const Names courseEntryCsv{"COURSE_NUM", "ENTRY_TYPE", "USER_NUM", "CLASS_NUM"};
        const Translated courseEntryTranslated{{"CLASS_NAME", 45}, {"COURSE_NAME", 48}, {"COURSE_COPYRIGHT", 50},
                                               {"ENTRY_TITLE", 52}, {"ENTRY_TYPE_DESC", 53}, {"LEVEL_NAME", 59},
                                               {"SYLLABUS_NAME", 66}, {"TEST_NAME", 48}};
        // With the default selection the statement gets the appended "ENTRY_TYPE not in (1,3)" and
        // the attempt caption "Latest". The student form below turns hideLessonEntries off and
        // that clause disappears.
        t.push_back({"17 course results without lessons and displays", 17, year7,
                     "select * from res_course_entry( 0, 0, 1000005, 1, 0, 2, 0, " + names
                         + ", 0 )  where ENTRY_TYPE not in (1,3) ",
                     {{"loginName", "All"}, {"courseName", "All"}, {"className", "Year 7"}, {"courseAttempt", "Latest"}},
                     {}, courseEntryCsv, {"ENTRY_TITLE"}, {}, courseEntryTranslated});
        // Passes the user (1000100) as the first argument. akAll changes the courseAttempt caption
        // to "All".
        t.push_back({"17 the student's course results", 17,
                     [](TReportParams &p) {
                         p.userNum = userAnna;
                         p.setCourseAttemptType(TReportParams::akAll, 0);
                         p.studentView = true;
                         p.hideLessonEntries = false;
                     },
                     "select * from res_course_entry( 1000100, 0, 0, 0, 0, 2, 0, " + names + ", 1 ) ",
                     {{"loginName", "All"}, {"courseName", "All"}, {"className", "All"}, {"courseAttempt", "All"}},
                     {}, courseEntryCsv, {"ENTRY_TITLE"}, {}, courseEntryTranslated});
        // Login-name mode turns the fourth argument to 1 and sorts by login_name instead of the
        // name columns. The course filter uses alias "c" to match the statement's alias.
        t.push_back({"18 course status by login", 18,
                     [](TReportParams &p) {
                         year7(p);
                         p.onlyLoginNames = true;
                     },
                     "select * from res_course_status (2, 0, 1000005, 1, " + names + ") c where 1 = 1 " + courseFilter("c")
                         + " order by upper(class_name), upper(course_name), login_name",
                     {{"courseName", "All"}, {"className", "Year 7"}}, {"ATTEMPTED", "HIDDEN"},
                     {"COURSE_NUM", "USER_NUM", "CLASS_NUM", "HIDDEN"}, {}, {},
                     {{"CLASS_NAME", 45}, {"COURSE_NAME", 48}, {"COURSE_COPYRIGHT", 50}}});
        // akSingle 3 appears as "#3" in the caption and as the 3 in the fifth argument.
        t.push_back({"19 one course attempt", 19,
                     [](TReportParams &p) {
                         year7(p);
                         p.setCourseAttemptType(TReportParams::akSingle, 3);
                     },
                     "select * from res_course_overall( 0, 0, 1000005, 0, 3, 2, 0, " + names + " ) ",
                     {{"loginName", "All"}, {"courseName", "All"}, {"className", "Year 7"}, {"courseAttempt", "#3"}},
                     {"COMPLETED"}, {"COURSE_NUM", "USER_NUM", "CLASS_NUM"}, {}, {},
                     {{"CLASS_NAME", 45}, {"COURSE_NAME", 48}, {"COURSE_COPYRIGHT", 50}}});
        // inactiveKind 4 picks both the reportName caption and the 4 among the arguments.
        t.push_back({"20 students never logged in", 20,
                     [](TReportParams &p) {
                         year7(p);
                         p.inactiveKind = 4;
                     },
                     "SELECT * FROM REP_INACTIVE_STUDENTS( 2, NULL, NULL, 1000005, 0, " + names + ", 4, 0 )",
                     {{"reportName", "Students that have not logged in"}, {"dateRange", "All"}, {"className", "Year 7"}},
                     {}, {"USER_NUM", "CLASS_NUM"}, {}, {{"LAST_ACTIVITY", date}},
                     {{"CLASS_NAME", 45}, {"VOICE_NAME", 72}}});
        // Naming syllabus 3 explicitly lists its levels, unlike the all-syllabi form below, which
        // excludes 3. The level columns are added to the syllabus column map through with().
        t.push_back({"21 levels of syllabus 3", 21,
                     [](TReportParams &p) {
                         p.syllabusLevels = true;
                         p.syllabusNum = 3;
                     },
                     "SELECT * FROM LIST_SYLLABUSLEVELS( 3, 2) s where (1 = 1) and s.hidden = 0  ORDER BY "
                     "UPPER(s.syllabus_name), UPPER(s.topic_name), s.level_seq_num",
                     {{"syllabusName", "All"}}, {"RHYTHM_US", "RHYTHM_UK", "RANDOM_INSTRUMENT", "HIDDEN"},
                     {"SYLLABUS_NUM", "HIDDEN"}, {"LEVEL_DESC"}, {},
                     with(syllabusColumns, {{"LEVEL_DESC", 60}, {"LEVEL_NAME", 59}, {"TOPIC_NAME", 70}})});
        // The all-syllabi levels statement repeats the exclusions of case 6 and adds the topic and
        // level sort.
        t.push_back({"21 levels of every syllabus", 21, [](TReportParams &p) { p.syllabusLevels = true; },
                     "SELECT * from LIST_SYLLABUSLEVELS_ALL( 2) s where (1 = 1)  and (s.SYLLABUS_NUM <> 3)  and s.hidden = 0"
                     "  ORDER BY UPPER(s.syllabus_name), UPPER(s.topic_name), s.level_seq_num",
                     {{"syllabusName", "All"}}, {"RHYTHM_US", "RHYTHM_UK", "RANDOM_INSTRUMENT", "HIDDEN"},
                     {"SYLLABUS_NUM", "HIDDEN"}, {"LEVEL_DESC"}, {},
                     with(syllabusColumns, {{"LEVEL_DESC", 60}, {"LEVEL_NAME", 59}, {"TOPIC_NAME", 70}})});
        // Shared by the activity summaries (case 23) and the latest activity (case 25). Case 24
        // omits nothing from its CSV.
        const Names activityCsv{"CLASS_NUM", "USER_NUM", "SYLLABUS_NUM", "TOPIC_NUM", "LEVEL_DEF_NUM", "COURSE_NUM"};
        // With both a class and a user set, the class procedure is called with the class number
        // and the loginName caption stays "All".
        t.push_back({"23 activity of a class (the class wins over the user)", 23,
                     [](TReportParams &p) {
                         year7(p);
                         p.userNum = userAnna;
                         p.completedOnly = true;
                     },
                     "SELECT * FROM RES_CLASS_ACTIVITY_SUMMARY( 1000005, 2, NULL, NULL, 0, " + names
                         + ", 1, 1 ) ORDER BY USER_REPORT_NAME, ACTIVITY_TYPE, LATEST_TIMESTAMP",
                     {{"className", "Year 7"}, {"loginName", "All"}, {"dateRange", "All"}}, {}, activityCsv, {}, {}, {}});
        // A user without a class calls the user procedure. userText fills the loginName caption
        // and the March range fills dateRange.
        t.push_back({"23 activity of a user", 23,
                     [](TReportParams &p) {
                         p.userNum = userAnna;
                         p.userText = "Smith, Anna";
                         p.incompleteGrading = 0;
                         march(p);
                     },
                     "SELECT * FROM RES_USER_ACTIVITY_SUMMARY( 1000100, 2, '2024-03-01', '2024-03-31', 0, " + names
                         + ", 0, 0 ) ORDER BY USER_REPORT_NAME, ACTIVITY_TYPE, LATEST_TIMESTAMP",
                     {{"loginName", "Smith, Anna"}, {"className", "All"}, {"dateRange", marchRange()}}, {}, activityCsv,
                     {}, {}, {}});
        // With neither a class nor a user, the builder succeeds but leaves the statement empty,
        // with only a dateRange parameter.
        t.push_back({"23 activity of nobody", 23, [](TReportParams &) {}, QString(), {{"dateRange", "All"}}, {},
                     activityCsv, {}, {}, {}});
        // Activity by date orders newest date first within each user.
        t.push_back({"24 activity of a class by date", 24,
                     [](TReportParams &p) {
                         year7(p);
                         march(p);
                     },
                     "SELECT * FROM RES_CLASS_ACTIVITY_BY_DATE( 1000005, 2, '2024-03-01', '2024-03-31', 0, " + names
                         + " ) ORDER BY USER_REPORT_NAME ASC, STATS_DATE DESC, ACTIVITY_TYPE ASC",
                     {{"className", "Year 7"}, {"loginName", "All"}, {"dateRange", marchRange()}}, {}, {}, {}, {{"STATS_DATE", date}}, {}});
        // userCarl (1000102) becomes the first argument. procedureResults later checks this case's
        // rows for the linked student.
        t.push_back({"24 activity of a user by date", 24, [](TReportParams &p) { p.userNum = userCarl; },
                     "SELECT * FROM RES_USER_ACTIVITY_BY_DATE( 1000102, 2, NULL, NULL, 0, " + names
                         + " ) ORDER BY USER_REPORT_NAME ASC, STATS_DATE DESC, ACTIVITY_TYPE ASC",
                     {{"loginName", "All"}, {"className", "All"}, {"dateRange", "All"}}, {}, {}, {}, {{"STATS_DATE", date}}, {}});
        // activityCount becomes the last argument. The only parameter is dateRange.
        t.push_back({"25 the student home page's latest activity", 25,
                     [](TReportParams &p) {
                         p.userNum = userAnna;
                         p.classNum = classYear7;   // not read
                         p.activityCount = 20;
                     },
                     "SELECT * FROM RES_USER_LATEST_ACTIVITY( 1000100, 2, 20 ) ORDER BY STATS_DATE DESC, ACTIVITY_TYPE DESC",
                     {{"dateRange", "All"}}, {}, activityCsv, {}, {}, {}});
        return t;
    }();
    return table;
}

// Resets the selection first, so state left by an earlier build cannot leak into the case. The
// country and type are set before the setup, so a setup may still change them. On failure the
// builder's own text from TTaskResult becomes the failure message.
void buildCase(const BuilderCase &c, TReportParams &params)
{
    params.resetSelection();
    params.reportType = c.type;
    params.country = QStringLiteral("US");
    c.setup(params);
    TTaskResult result;
    QVERIFY2(params.buildReportSql(result), qPrintable(result.fullText()));
}

// Field names are upper-cased so they match the upper-case names in the metadata lists, whatever
// case the driver reports.
QStringList columnsOf(const QSqlRecord &record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toUpper();
    return names;
}

// Counts rows of every user table (system flag 0, no view BLR) named in Firebird's RDB$RELATIONS.
// The names are trimmed because that catalogue pads them.
QMap<QString, int> tableRowCounts(const QSqlDatabase &db)
{
    QMap<QString, int> counts;
    QSqlQuery tables(db);
    tables.exec("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null");
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        // The name is quoted, so each table is counted under its exact stored name.
        counts.insert(table, velnor::test::count(db, QStringLiteral("select count(*) from \"%1\"").arg(table)));
    }
    return counts;
}
} // namespace

class ReportBuildersTest : public QObject
{
    Q_OBJECT

private:
    // m_db holds the test database; db is the connection VERIFY_OPEN opens from it in
    // initTestCase, and every slot queries through it.
    TestDatabase m_db;
    QSqlDatabase db;

    // Gives each data row only the case's index, tagged with its name. The test bodies then fetch
    // the case from the same static table.
    void addCaseRows()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(cases().size()); ++i)
            QTest::newRow(cases()[i].name) << i;
    }

    // Runs a case's statement and gives its rows as lists of the named columns' texts.
    QList<QStringList> rows(const BuilderCase &c, const QStringList &columns)
    {
        TReportParams params;
        buildCase(c, params);
        TSqlQuery query(db);
        TTaskResult result;
        // On failure the statement's error is logged and no rows are returned, so procedureResults
        // reports its expected rows against an empty list.
        if (!query.execSql(result, params.sql)) {
            qWarning("%s", qPrintable(result.fullText()));
            return {};
        }
        QList<QStringList> out;
        while (query.next()) {
            QStringList row;
            // Reads the cells by column name, so the order of the expected cells follows the
            // requested columns and not the statement's select list.
            for (const QString &column : columns)
                row << query.value(column).toString();
            out << row;
        }
        return out;
    }

    // A linear search by name. qFatal stops the whole run when no case matches, so a mistyped
    // caseName in procedureResults_data fails loudly.
    const BuilderCase &named(const char *name)
    {
        for (const BuilderCase &c : cases())
            if (qstrcmp(c.name, name) == 0)
                return c;
        qFatal("no case %s", name);
    }

private slots:
    // Order matters: the connection must be open before the report types load, and loadFixture
    // adds the school the later slots expect.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        // Resetting cloudProgram keeps the cloud syllabus clause out of the statements;
        // cloudSyllabusRestriction shows what that clause looks like.
        TProgramSettings::instance()->cloudProgram = TCloudProgramInfo();
        // App number 2 is the 2 that appears in the expected filters and procedure arguments.
        TProgramSettings::instance()->setAppNum(2);
        TTaskResult result;
        VERIFY_OK(result, TReportTypeList::instance().load(result, db));
        QString error;
        QVERIFY2(loadFixture(db, &error), qPrintable(error));
    }

    void statementAndMetadata_data() { addCaseRows(); }
    void statementAndMetadata()
    {
        QFETCH(int, index);
        const BuilderCase &c = cases()[index];
        TReportParams params;
        buildCase(c, params);
        // An exact match on the whole statement: a case's sql must follow every space the builder
        // emits.
        QCOMPARE(params.sql, c.sql);
        QCOMPARE(params.reportParameters, c.parameters);
        QCOMPARE(params.yesNoColumns, c.yesNo);
        QCOMPARE(params.csvOmittedColumns, c.csvOmitted);
        QCOMPARE(params.rhythmColumns, c.rhythm);
        QCOMPARE(params.columnFormats, c.formats);
        QCOMPARE(params.translatedColumns, c.translated);
        // A second build adds no name twice.
        TTaskResult result;
        // Builds again on the same params without resetSelection, so the checks below confirm the
        // builder does not append to lists already filled.
        QVERIFY(params.buildReportSql(result));
        QCOMPARE(params.csvOmittedColumns, c.csvOmitted);
        QCOMPARE(params.yesNoColumns, c.yesNo);
    }

    // Every statement runs on the database and returns every column its metadata names.
    void statementRuns_data() { addCaseRows(); }
    void statementRuns()
    {
        QFETCH(int, index);
        const BuilderCase &c = cases()[index];
        // Only "23 activity of nobody" has an empty statement, so it is the only case skipped.
        if (c.sql.isEmpty())
            QSKIP("builds no statement");
        TReportParams params;
        buildCase(c, params);
        TSqlQuery query(db);
        TTaskResult result;
        QVERIFY2(query.execSql(result, params.sql), qPrintable(result.fullText()));
        const QStringList columns = columnsOf(query.record());
        // Gathers every name the builder attaches metadata to, including the keys of the format
        // and translation maps. The statement must return each of them.
        QStringList named = params.yesNoColumns + params.csvOmittedColumns + params.rhythmColumns
                            + params.columnFormats.keys() + params.translatedColumns.keys();
        // The users list leaves CLASS_NUM out of its CSV file, but its statement (a fixed select list)
        // has no such column to leave out.
        if (c.type == TReportParams::rtUsers)
            named.removeAll(QStringLiteral("CLASS_NUM"));
        for (const QString &column : qAsConst(named))
            QVERIFY2(columns.contains(column), qPrintable(column + " missing from " + columns.join(',')));
        // Fetches every row, because a selectable procedure can raise an error partway through its
        // rows. lastError is checked only after the last fetch.
        while (query.next()) {
        }
        QVERIFY2(!query.lastError().isValid(), qPrintable(query.lastError().text()));
    }

    // What the authored procedures give for the school of the fixture.
    void procedureResults_data()
    {
        // Each row names a case, the columns to read and the rows expected, in statement order, as
        // strings.
        QTest::addColumn<QString>("caseName");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QList<QStringList>>("expected");
        // bob, with no names, sorts first on last name, then O'Brien, Smith and Young follow.
        // teach comes last although "Teacher" sorts before "Young", because the ACCESS_NAME key
        // comes first. A missing first name shows as the placeholder.
        QTest::newRow("users of Year 7, password masked")
            << "1 users of a class" << QStringList{"LOGIN_NAME", "USER_REPORT_NAME", "PASS_WORD"}
            << QList<QStringList>{{"bob", "bob", "*****"}, {"carl", "O'Brien, < First Name > (carl)", "*****"},
                                  {"anna", "Smith, Anna (anna)", "*****"}, {"dora", "Young, Dora (dora)", "*****"},
                                  {"teach", "Teacher, < First Name > (teach)", "*****"}};
        // Only carl and anna have practice. For example, anna has 11 of 14 practice answers
        // correct and 3 of 4 complex ones, with 3 minutes spent.
        QTest::newRow("practice overall of Year 7")
            << "7 practice overall" << QStringList{"USER_REPORT_NAME", "TIME_SPENT_MINUTES", "PRAC_CORRECT", "PRAC_ATTEMPTED", "COMPLEX_CORRECT", "COMPLEX_TOTAL"}
            << QList<QStringList>{{"O'Brien, < First Name > (carl)", "1", "2", "5", "0", "0"},
                                  {"Smith, Anna (anna)", "3", "11", "14", "3", "4"}};
        // Only carl falls below 60% in March on Music Theory, so the detailed list holds his row
        // alone.
        QTest::newRow("practice in March below 60% detailed")
            << "8 practice by syllabus below a threshold" << QStringList{"LOGIN_NAME", "SYLLABUS_NAME"}
            << QList<QStringList>{{"carl", "Music Theory"}};
        // Above the 50% question threshold only anna's row on the seconds level remains, with 10
        // attempted.
        QTest::newRow("practice levels of intervals above 50% of questions")
            << "10 practice levels above a question threshold" << QStringList{"LOGIN_NAME", "LEVEL_NAME", "PRAC_ATTEMPTED"}
            << QList<QStringList>{{"anna", "Major and Minor Seconds", "10"}};
        QTest::newRow("best completed attempt, and who has not attempted")
            << "13 best completed attempts with those who did not attempt"
            << QStringList{"LOGIN_NAME", "ATTEMPTED_TEST", "ATTEMPT_NUM", "CORRECT_MARKS", "MARKS", "COURSE_NUM"}
            // Carl's attempt inside the course is not completed; only students are listed as not attempted.
            << QList<QStringList>{{"anna", "1", "1", "9", "11", ""}, {"bob", "0", "", "0", "0", ""},
                                  {"dora", "0", "", "0", "0", ""}};
        // With no access-name grouping, teach ("Teacher") now sorts before dora ("Young"). Attempt
        // counts separate carl (1 attempt, none completed) from anna (2 attempts, 1 completed).
        QTest::newRow("test status of Year 7")
            << "12 test status" << QStringList{"LOGIN_NAME", "ATTEMPTED", "ATTEMPT_COUNT", "COMPLETED_COUNT"}
            << QList<QStringList>{{"bob", "0", "0", "0"}, {"carl", "1", "1", "0"}, {"anna", "1", "2", "1"},
                                  {"teach", "0", "0", "0"}, {"dora", "0", "0", "0"}};
        // Two attempts of two entries each. For example, attempt 1 entry 1 has 4 correct of 5
        // attempted and 8 of 10 marks, while attempt 2 has a result of 0.
        QTest::newRow("every attempt of the student's test, graded on attempted marks")
            << "11 the student's test results"
            << QStringList{"ATTEMPT_NUM", "ATTEMPT_RESULT", "ENTRY_NUM", "CORRECT", "ATTEMPTED", "MARKS", "CORRECT_MARKS", "TOPIC_NAME"}
            << QList<QStringList>{{"1", "1", "1", "4", "5", "10", "8", "Intervals"},
                                  {"1", "1", "2", "1", "1", "1", "1", "Intervals"},
                                  {"2", "0", "1", "1", "5", "10", "2", "Intervals"},
                                  {"2", "0", "2", "0", "0", "0", "0", "Intervals"}};
        // The Display entry appears because this case turns hideLessonEntries off. In the Year 7
        // form the ENTRY_TYPE clause filters such entries.
        QTest::newRow("the student's course with its display entry")
            << "17 the student's course results"
            << QStringList{"COURSE_ATTEMPT_NUM", "COURSE_ENTRY_NUM", "ENTRY_TYPE_DESC", "CORRECT", "ENTRY_COMPLETED"}
            << QList<QStringList>{{"1", "1", "Level Drill", "3", "1"}, {"1", "2", "Display", "0", "0"},
                                  {"1", "3", "Test", "0", "0"}};
        // In login-name mode the order is alphabetical by login, so anna comes first and teach
        // last.
        QTest::newRow("course status by login")
            << "18 course status by login" << QStringList{"LOGIN_NAME", "ATTEMPTED"}
            << QList<QStringList>{{"anna", "1"}, {"bob", "0"}, {"carl", "0"}, {"dora", "0"}, {"teach", "0"}};
        // Only bob and dora are listed.
        QTest::newRow("never logged in: students only")
            << "20 students never logged in" << QStringList{"LOGIN_NAME"}
            << QList<QStringList>{{"bob"}, {"dora"}};
        // Ordered newest date first, then by activity type descending. Columns that do not apply
        // to an activity type come back empty, such as TOPIC_NUM for type 2.
        QTest::newRow("latest activity, newest first")
            << "25 the student home page's latest activity"
            << QStringList{"ACTIVITY_TYPE", "TOPIC_NUM", "COURSE_NUM", "ENTRY_NUM_MIN", "ENTRY_NUM_MAX", "ATTEMPT_COMPLETED"}
            << QList<QStringList>{{"2", "", "1000002", "1", "1", "0"}, {"1", "111", "", "", "", ""},
                                  {"2", "", "1000002", "1", "2", "1"}, {"1", "114", "", "", "", ""},
                                  {"3", "", "1000001", "1", "1", "0"}};
        // The March summary lists the two practice topics and the test (2 attempts, 1 completed)
        // before the course, following the ORDER BY on activity type.
        QTest::newRow("activity summary of a user in March")
            << "23 activity of a user" << QStringList{"ACTIVITY_TYPE", "ACTIVITY_NAME", "ATTEMPT_COUNT", "COMPLETED_COUNT"}
            << QList<QStringList>{{"1", "Intervals", "1", "0"}, {"1", "Key Signatures", "1", "0"},
                                  {"2", "Children's Test", "2", "1"}, {"3", "Course", "1", "0"}};
        // Both of carl's rows carry his formatted name, with the newer date (6 March) before the
        // older one.
        QTest::newRow("a linked student's activity by date")
            << "24 activity of a user by date" << QStringList{"USER_REPORT_NAME", "STATS_DATE", "ACTIVITY_TYPE"}
            << QList<QStringList>{{"O'Brien, < First Name > (carl)", "2024-03-06", "2"},
                                  {"O'Brien, < First Name > (carl)", "2024-03-05", "1"}};
    }
    void procedureResults()
    {
        QFETCH(QString, caseName);
        QFETCH(QStringList, columns);
        QFETCH(QList<QStringList>, expected);
        // The QByteArray behind qPrintable lives until the end of the full expression, so the
        // pointer handed to named() stays valid during the lookup.
        QCOMPARE(rows(named(qPrintable(caseName)), columns), expected);
    }

    // Practice in detail comes by student in report order, then by syllabus name, topic name and level
    // sequence, with the student's and the level's names on every row: the same rows, in the same order,
    // as one grouped and sorted statement over the same selection gives them.
    void practiceInDetailInReportOrder()
    {
        // Adds practice on syllabus 15 for three users, dated 8 and 9 March, on several topics and
        // levels. The detailed procedure must then order students, syllabi, topics and levels, not
        // just a single row.
        const QStringList extra{
            "INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT) "
            "SELECT FIRST 6 L.LEVEL_DEF_NUM, 1000103, '2024-03-08', 3, 2 FROM G_LEVEL L WHERE L.SYLLABUS_NUM = 15 "
            "ORDER BY L.LEVEL_DEF_NUM DESC",
            "INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT) "
            "SELECT FIRST 4 L.LEVEL_DEF_NUM, 1000101, '2024-03-08', 2, 1 FROM G_LEVEL L WHERE L.SYLLABUS_NUM = 15 "
            "AND L.TOPIC_NUM <> 114 ORDER BY L.LEVEL_DEF_NUM",
            "INSERT INTO G_STATS (LEVEL_DEF_NUM, USER_NUM, STATS_DATE, PRAC_ATTEMPTED, PRAC_CORRECT) "
            "VALUES (150012, 1000100, '2024-03-09', 1, 1)"};
        for (const QString &sql : extra)
            VERIFY_RUN(db, sql);
        // The report is asked for the same columns, in the same order, as the reference select, so
        // their pipe-joined lines compare directly.
        const QString columns = "USER_NUM, LEVEL_DEF_NUM, USER_REPORT_NAME, CLASS_NAME, SYLLABUS_NAME, TOPIC_NAME, "
                                "LEVEL_NAME, PRAC_ATTEMPTED, PRAC_CORRECT";
        // Builds the expected result by hand. It takes the users that REP_SELECTED_USERS gives for
        // the class in %1 and sums their stats per level. It sorts by class, user sort key and
        // user, then by syllabus, topic and level sequence, with LEVEL_DEF_NUM breaking ties.
        const QString reference =
            "SELECT U.USER_NUM, S.LEVEL_DEF_NUM, U.USER_REPORT_NAME, U.CLASS_NAME, SY.SYLLABUS_NAME, T.TOPIC_NAME, "
            "L.LEVEL_NAME, SUM(S.PRAC_ATTEMPTED), SUM(S.PRAC_CORRECT) "
            "FROM REP_SELECTED_USERS(0, %1, 0, '', '') U JOIN G_STATS S ON S.USER_NUM = U.USER_NUM "
            "JOIN G_LEVEL L ON L.LEVEL_DEF_NUM = S.LEVEL_DEF_NUM LEFT JOIN G_SYLLABUS SY ON SY.SYLLABUS_NUM = L.SYLLABUS_NUM "
            "LEFT JOIN G_TOPICS T ON T.TOPIC_NUM = L.TOPIC_NUM "
            "GROUP BY U.USER_NUM, S.LEVEL_DEF_NUM, U.USER_REPORT_NAME, U.CLASS_NAME, U.USER_SORT_KEY, SY.SYLLABUS_NAME, "
            "T.TOPIC_NAME, L.LEVEL_NAME, L.LEVEL_SEQ_NUM "
            "ORDER BY UPPER(U.CLASS_NAME), U.USER_SORT_KEY, U.USER_NUM, UPPER(SY.SYLLABUS_NAME), UPPER(T.TOPIC_NAME), "
            "L.LEVEL_SEQ_NUM, S.LEVEL_DEF_NUM";
        // Gives one pipe-joined line per row. A failed statement comes back as its error text, so
        // the comparison shows that message instead of stopping the slot.
        auto lines = [this](const QString &sql) {
            QStringList out;
            QSqlQuery query(db);
            if (!query.exec(sql))
                return QStringList{query.lastError().text()};
            while (query.next()) {
                QStringList cells;
                for (int c = 0; c < query.record().count(); ++c)
                    cells << query.value(c).toString();
                out << cells.join('|');
            }
            return out;
        };
        // Runs once for all classes (0) and once for Year 7. The class goes into
        // RES_PRAC_DETAILED's class argument and into the reference's %1.
        for (int classNum : {0, int(classYear7)}) {
            const QStringList report =
                lines(QString("SELECT %1 FROM RES_PRAC_DETAILED(0, NULL, NULL, 0, %2, 0, 0, 0, '', '', 0, 0)")
                          .arg(columns).arg(classNum));
            const QStringList expected = lines(reference.arg(classNum));
            // Requires at least 13 rows, so two empty or short results cannot pass by matching
            // each other.
            QVERIFY2(expected.size() >= 13, qPrintable(expected.join('\n')));
            QCOMPARE(report, expected);
        }
        // Deletes the rows inserted above (dated 8 and 9 March) so later slots see the fixture's
        // G_STATS again. Any fixture row dated from 8 March on would go too.
        VERIFY_RUN(db, "DELETE FROM G_STATS WHERE STATS_DATE >= '2024-03-08'");
    }

    // Texts go in as one literal each: an apostrophe is doubled, a "%1" is not filled again.
    void textsStayLiteral_data()
    {
        QTest::addColumn<int>("type");
        // The report types whose statements carry the name placeholders. Types 11, 12 and 13 also
        // carry the result filter text.
        for (int type : {1, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19, 20, 23, 24})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }
    void textsStayLiteral()
    {
        QFETCH(int, type);
        TReportParams params;
        // A fresh TReportParams with no setup or resetSelection, so each type is built from the
        // constructor's defaults plus a class.
        params.reportType = type;
        params.classNum = classYear7;
        // "%1" and "%2" would be replaced if the builder filled its own template with chained
        // QString::arg after inserting these texts. The apostrophe tests quoting.
        params.firstNamePlaceholder = QStringLiteral("%1 d'Arc");
        params.lastNamePlaceholder = QStringLiteral("%2");
        params.resultFilter = QStringLiteral("%3'");
        TTaskResult result;
        QVERIFY(params.buildReportSql(result));
        // The apostrophe comes out doubled and the markers survive unchanged, for example %1 d'Arc
        // becomes '%1 d''Arc'.
        QVERIFY2(params.sql.contains("'%1 d''Arc', '%2'"), qPrintable(params.sql));
        if (type == 11 || type == 12 || type == 13)
            QVERIFY2(params.sql.contains("'%3'''"), qPrintable(params.sql));
        TSqlQuery query(db);
        QVERIFY2(query.execSql(result, params.sql), qPrintable(result.fullText()));
        // carl has no first name, so his report name takes the first-name placeholder. Running the
        // statement proves the doubled apostrophe comes back as a single one.
        while (query.next()) {
            const int name = query.record().indexOf("USER_REPORT_NAME");
            if (name >= 0 && query.value("LOGIN_NAME").toString() == "carl")
                QCOMPARE(query.value(name).toString(), QString("O'Brien, %1 d'Arc (carl)"));
        }
    }

    // Running every report type changes no table.
    void reportsWriteNothing()
    {
        const QMap<QString, int> before = tableRowCounts(db);
        // More than 100 tables shows the catalogue query found the schema rather than failing
        // quietly into an empty map.
        QVERIFY(before.size() > 100);
        for (const BuilderCase &c : cases()) {
            if (c.sql.isEmpty())
                continue;
            TReportParams params;
            buildCase(c, params);
            TSqlQuery query(db);
            TTaskResult result;
            QVERIFY2(query.execSql(result, params.sql), qPrintable(result.fullText()));
            // Drains each result, because a selectable procedure runs its body as rows are fetched
            // and could write while doing so.
            while (query.next()) {
            }
        }
        // The same tables with the same row counts. The check sees rows added or removed.
        QCOMPARE(tableRowCounts(db), before);
    }

    // On a cloud entry that allows syllabi 5 and 7, the syllabus reports keep school syllabi and those.
    void cloudSyllabusRestriction()
    {
        velnor::test::SettingsScope settings;
        // A content pack name puts the cloud restriction into effect. allowedSyllabi adds the
        // listed numbers to the school syllabi (numbered from 1000000).
        settings->cloudProgram.contentPackNames = QStringLiteral("Pack");
        settings->cloudProgram.allowedSyllabi = {5, 7};
        TReportParams params;
        // No resetSelection here, and the expected statement carries no "s.hidden = 0" clause,
        // unlike case 6 built through buildCase.
        params.reportType = 6;
        TTaskResult result;
        QVERIFY(params.buildReportSql(result));
        QCOMPARE(params.sql, QString("SELECT * from VIEW_SYLLABUS s where (1 = 1)  and (s.SYLLABUS_NUM <> 3)  and (  "
                                     "(s.syllabus_num >= 1000000) or (s.syllabus_num in (5,7)) ) ORDER BY "
                                     "UPPER(s.syllabus_name) "));
        // With no allowed syllabi only the school syllabi remain, so the restriction shrinks to
        // the single range test.
        settings->cloudProgram.allowedSyllabi.clear();
        QVERIFY(params.buildReportSql(result));
        QVERIFY2(params.sql.endsWith(" and  (s.syllabus_num >= 1000000) ORDER BY UPPER(s.syllabus_name) "),
                 qPrintable(params.sql));
        TSqlQuery query(db);
        QVERIFY2(query.execSql(result, params.sql), qPrintable(result.fullText()));
        QVERIFY(!query.next()); // no school syllabus in the fixture
    }
};
VELNOR_TEST_CLASS(ReportBuildersTest);

#include "tst_reportbuilders.moc"
