/*
 * Turns a report selection into the SQL statement that feeds the report, plus the metadata its
 * output needs. resetSelection puts every choice back to its default, and buildReportSql picks the
 * builder for reportType. Each builder writes sql, mostly by filling a stored-procedure call or a
 * view select through fillTemplate with columnList as %1. It also adds heading values
 * (reportParameters), yes/no, CSV-omitted, rhythm and translated columns, and column formats.
 * These collections only grow: appendOnce and insert add to what is there, and only resetSelection
 * empties them, so a new report should start with it.
 */
#include "reports/reportparams.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "records/curriculum/courselist.h"
#include "records/curriculum/coursetimeslot.h"
#include "records/curriculum/syllabuslist.h"
#include "reports/reporttypes.h"

#include <QLocale>

namespace {
// Database-text translation contexts of result columns.
enum Context {
    // The number under which a column's database texts are translated. addTranslated pairs
    // result-column names with these, and one context may serve several columns, as ctxCourseName
    // does for both test and course names.
    ctxAccess = 43,
    ctxClass = 45,
    ctxCountry = 47,
    ctxCourseName = 48,
    ctxCourseCopyright = 50,
    ctxEntryTitle = 52,
    ctxEntryType = 53,
    ctxLevelName = 59,
    ctxLevelDesc = 60,
    ctxMidi = 62,
    ctxDrum = 63,
    ctxSyllabusName = 66,
    ctxSyllabusDesc = 67,
    ctxSyllabusCopyright = 68,
    ctxTopic = 70,
    ctxVoice = 72
};

// Fills the numbered placeholders of a statement template, %1 with the first argument and so on.
// Unlike filling them one after the other with QString::arg, this takes one pass over the template
// and never reads an argument for placeholders: a name placeholder translated as "%1 ..." stays the
// text it is instead of taking the next argument's value. Two digits after "%" are one number, as
// QString::arg reads them; a number without an argument stays in the text.
QString fillTemplate(const QString &text, const QStringList &args)
{
    // Treats a position past the end as no digit, so a '%' at the end of the template is copied
    // like any other character.
    auto digit = [&](int i) { return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); };
    QString out;
    // Allows about sixteen characters per argument; longer output simply grows the string.
    out.reserve(text.size() + 16 * args.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && digit(i + 1)) {
            int number = text.at(i + 1).unicode() - '0';
            int length = 1;
            // Two digits are taken when present, so "%12" is placeholder 12 and never %1 followed
            // by a 2. This is what lets a template use %10 to %25.
            if (digit(i + 2)) {
                number = number * 10 + (text.at(i + 2).unicode() - '0');
                length = 2;
            }
            // A number outside 1 to args.size(), such as %0, or %12 with eleven arguments, is
            // copied literally: the '%' here and its digits on the next passes.
            if (number >= 1 && number <= args.size()) {
                out += args.at(number - 1);
                // Moves i onto the last digit, and the loop's ++i then steps past it.
                i += length;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString number(int value)
{
    return QString::number(value);
}

QString flag(bool value)
{
    // Booleans go into statements as the literals 1 and 0.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A text that goes between a template's single quotes: its quotes are doubled, so that a name such
// as "Children's Course" stays one literal instead of ending it.
QString quoted(const QString &text)
{
    // Only single quotes are touched; backslashes and double quotes pass through as they are.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return doubled;
}

QString shortDateFormat()
{
    // Read from the default locale at each call, so a locale change applies to the next build.
    return QLocale().dateFormat(QLocale::ShortFormat);
}

template <typename List>
void appendOnce(List &list, const QString &value)
{
    // Keeps the first position of a name and drops repeats, so building the same report twice
    // leaves one entry per column.
    if (!list.contains(value))
        list.append(value);
}
} // namespace

TReportParams::TReportParams(QSharedPointer<TSyllabusList> syllabi, const QString &countryCode, QObject *parent)
    : QObject(parent), syllabi(std::move(syllabi)), countryCode(countryCode)
{
    // Every selection field starts from the defaults that resetSelection sets.
    resetSelection();
}

void TReportParams::resetSelection()
{
    // In the builders that add their own where clauses, a class, test or course number of 0 adds
    // no condition.
    reportType = 0;
    definitionIndex = 0;
    activityCount = 0;
    dateFrom = QDate();
    dateTo = QDate();
    practiceTopicFlag = false;
    loginAccess = 3;
    studentView = false;
    percentage = 0;
    detailed = true;
    inactiveKind = 0;
    // Editions 3 and 4 reset appNum to 0; any other edition number is kept as the default.
    const int edition = TProgramSettings::instance()->appNum();
    appNum = (edition == 3 || edition == 4) ? 0 : edition;
    userNum = 0;
    classNum = 0;
    topicNum = 0;
    syllabusNum = 0;
    syllabusLevels = false;
    testNum = 0;
    regularTests = true;
    completedOnly = false;
    courseTests = false;
    // Turns on only the latest-attempt flag, with attempt number 0, and sets detailed again.
    setTestAttemptType(akLatest, 0, true);
    incompleteGrading = 1;
    showNotAttempted = false;
    resultFilter.clear();
    courseNum = 0;
    courseEntryNum = 0;
    setCourseAttemptType(akLatest, 0);
    hideLessonEntries = true;
    // All six selection texts show All until something else is chosen.
    userText = classText = topicText = syllabusText = testText = courseText = tr("All");
    percentageWarning.clear();
    yesNoColumns.clear();
    // The country goes back to the code given to the constructor.
    country = countryCode;
    columnFormats.clear();
    firstNamePlaceholder = tr("< First Name >");
    lastNamePlaceholder = tr("< Last Name >");
    reportParameters.clear();
    csvOmittedColumns.clear();
    onlyLoginNames = false;
    rhythmColumns.clear();
    // The star selects every column. Builders put this list first, as %1 or directly after select.
    columnList = QStringLiteral("*");
    syllabusRhythmUS.clear();
    translatedColumns.clear();
    translatedCourseTests.clear();
    translatedSyllabi.clear();
    // The statement is cleared; buildReportSql leaves it empty only for a stored type without a
    // builder.
    sql.clear();
    definitionXml.clear();
}

// ---------------------------------------------------------------------------------------------- attempts

void TReportParams::setTestAttemptType(int kind, int number, bool detailedScores)
{
    // At most one flag is true. A known kind sets its own flag, and any other value leaves all six
    // false, which testAttemptText reports as Unknown.
    testAttemptLatest = kind == akLatest;
    testAttemptAll = kind == akAll;
    testAttemptCombined = kind == akCombined;
    testAttemptSingle = kind == akSingle;
    testAttemptBest = kind == akBest;
    testAttemptWorst = kind == akWorst;
    // The attempt number is kept only for a single attempt; every other kind stores 0.
    testAttemptNum = kind == akSingle ? number : 0;
    // The score choice is set together with the attempt kind, so percentageText and
    // testAttemptText follow it.
    detailed = detailedScores;
}

void TReportParams::setCourseAttemptType(int kind, int number)
{
    // Courses have only four kinds. akBest, akWorst or any other value leaves all four flags
    // false, and courseAttemptText then gives Unknown.
    courseAttemptLatest = kind == akLatest;
    courseAttemptAll = kind == akAll;
    courseAttemptCombined = kind == akCombined;
    courseAttemptSingle = kind == akSingle;
    courseAttemptNum = kind == akSingle ? number : 0;
}

// ---------------------------------------------------------------------------------------------- texts

QString TReportParams::dateRangeText() const
{
    // An invalid start date means no range, whatever dateTo holds.
    if (!dateFrom.isValid())
        return tr("All");
    const QLocale locale;
    return tr("%1 to %2").arg(locale.toString(dateFrom, QLocale::ShortFormat),
                              locale.toString(dateTo, QLocale::ShortFormat));
}

QString TReportParams::percentageText() const
{
    // The sign picks the side: 20 reads as above 20%, -20 as below 20%, and 0 as All. detailed
    // picks the wording.
    if (percentage == 0)
        return tr("All");
    if (percentage > 0)
        return (detailed ? tr("Detailed above %1%") : tr("Questions above %1%")).arg(percentage);
    return (detailed ? tr("Detailed below %1%") : tr("Questions below %1%")).arg(-percentage);
}

QString TReportParams::testAttemptText() const
{
    // A single attempt names its number, e.g. #2. For the other kinds, completedOnly and detailed
    // choose the wording.
    if (testAttemptSingle)
        return tr("#%1").arg(testAttemptNum);
    if (testAttemptAll)
        return completedOnly ? tr("All Completed") : tr("All");
    if (testAttemptCombined)
        return completedOnly ? tr("Combined Completed") : tr("Combined");
    if (testAttemptLatest)
        return completedOnly ? tr("Latest Completed") : tr("Latest");
    if (testAttemptBest) {
        if (completedOnly)
            return detailed ? tr("Best Completed Detailed Score") : tr("Best Completed Score");
        return detailed ? tr("Best Detailed Score") : tr("Best Score");
    }
    if (testAttemptWorst) {
        if (completedOnly)
            return detailed ? tr("Worst Completed Detailed Score") : tr("Worst Completed Score");
        return detailed ? tr("Worst Detailed Score") : tr("Worst Score");
    }
    return tr("Unknown");
}

QString TReportParams::courseAttemptText() const
{
    if (courseAttemptSingle)
        return tr("#%1").arg(courseAttemptNum);
    if (courseAttemptAll)
        return tr("All");
    if (courseAttemptCombined)
        return tr("Combined");
    if (courseAttemptLatest)
        return tr("Latest");
    return tr("Unknown");
}

QString TReportParams::testResultsText() const
{
    // Neither regular nor course tests gives Unknown.
    if (regularTests && courseTests)
        return tr("Regular and Course");
    if (regularTests)
        return tr("Regular only");
    if (courseTests)
        return tr("Course only");
    return tr("Unknown");
}

QString TReportParams::inactiveKindText() const
{
    // Kinds 1 to 4 have a title; any other value, 0 included, gives an empty title.
    switch (inactiveKind) {
    case 1: return tr("Students with no practice results");
    case 2: return tr("Students with no test results");
    case 3: return tr("Students with no course results");
    case 4: return tr("Students that have not logged in");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------------------------- fragments

QString TReportParams::daySql(const QDate &day)
{
    // A valid day is written as yyyy-MM-dd between single quotes. An invalid one becomes NULL
    // without quotes.
    return day.isValid() ? QStringLiteral("'%1'").arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                         : QStringLiteral("NULL");
}

QString TReportParams::maskedPasswordSql()
{
    // The column keeps the name PASS_WORD in the result, while its value is always five asterisks.
    return QStringLiteral("  trim('*****') as PASS_WORD ");
}

QString TReportParams::userOrderSql(const QString &prefix) const
{
    // With only login names, the order is by login name alone.
    if (onlyLoginNames)
        return prefix + QStringLiteral("login_name");
    // Uses replace rather than arg, so the prefix lands at all three %1. A prefix of v. gives
    // v.last_name, v.first_name, v.login_name.
    return QStringLiteral("%1last_name, %1first_name, %1login_name").replace(QStringLiteral("%1"), prefix);
}

// ---------------------------------------------------------------------------------------------- metadata

void TReportParams::addYesNo(std::initializer_list<const char *> columns)
{
    // exportReportCsv writes a value of 1 in these columns as a yes word and anything else as a no
    // word.
    for (const char *column : columns)
        appendOnce(yesNoColumns, QLatin1String(column));
}

void TReportParams::addCsvOmitted(std::initializer_list<const char *> columns)
{
    // exportReportCsv leaves these columns out of both its header and its rows.
    for (const char *column : columns)
        appendOnce(csvOmittedColumns, QLatin1String(column));
}

void TReportParams::addRhythm(const char *column)
{
    // A non-empty rhythm list makes buildReportSql load the per-syllabus rhythm map.
    appendOnce(rhythmColumns, QLatin1String(column));
}

void TReportParams::addTranslated(std::initializer_list<std::pair<const char *, int>> columns)
{
    // Pairs each result column with its translation context.
    for (const auto &column : columns)
        translatedColumns.insert(QLatin1String(column.first), column.second);
}

QString TReportParams::parameterValue(const QString &name) const
{
    // Maps a heading name to its current text; an unknown name gives an empty string.
    if (name == QLatin1String("dateRange"))
        return dateRangeText();
    if (name == QLatin1String("loginName"))
        return userText;
    if (name == QLatin1String("className"))
        return classText;
    if (name == QLatin1String("topicName"))
        return topicText;
    if (name == QLatin1String("syllabusName"))
        return syllabusText;
    if (name == QLatin1String("testName"))
        return testText;
    if (name == QLatin1String("courseName"))
        return courseText;
    if (name == QLatin1String("percentageCutoff"))
        return percentageText();
    if (name == QLatin1String("percentageWarning"))
        return percentageWarning;
    if (name == QLatin1String("testAttempt"))
        return testAttemptText();
    if (name == QLatin1String("testResults"))
        return testResultsText();
    if (name == QLatin1String("courseAttempt"))
        return courseAttemptText();
    // reportName carries the inactive-students title.
    if (name == QLatin1String("reportName"))
        return inactiveKindText();
    return QString();
}

void TReportParams::setParameters(std::initializer_list<const char *> names)
{
    // Values are taken now, so a selection changed after the build shows in the headings only
    // after the next build.
    for (const char *name : names)
        reportParameters.insert(QLatin1String(name), parameterValue(QLatin1String(name)));
}

// ---------------------------------------------------------------------------------------------- building

bool TReportParams::buildReportSql(TTaskResult &result)
{
    // The latest-activity report is built without a type lookup and keeps the definitionXml it
    // already had.
    if (reportType == rtLatestActivity) {
        buildActivitySummarySql();
    } else {
        const TReportType *type = TReportTypeList::instance().find(reportType);
        // An unknown type stops here with a general error, before sql or any metadata changes.
        if (!type)
            return result.set(tr("Unknown report type %1").arg(reportType), TTaskResult::etGeneralError);
        // The definition is the one at definitionIndex among the type's definitions.
        definitionXml = type->definitionXml(definitionIndex);
        switch (reportType) {
        case rtUsers: buildUserListSql(); break;
        case rtClassSyllabi: buildClassSyllabiSql(); break;
        case rtClassLevels: buildClassLevelsSql(); break;
        case rtTestView: buildTestViewSql(); break;
        case rtTestEntries: buildTestEntriesSql(); break;
        case rtSyllabi:
        case rtSyllabusLevels: buildSyllabusSql(); break;
        case rtPracticeOverall: buildPracticeOverallSql(); break;
        case rtPracticeSyllabus: buildPracticeSyllabusSql(); break;
        case rtPracticeTopics: buildPracticeTopicSql(); break;
        case rtPracticeDetailed: buildPracticeDetailedSql(); break;
        case rtTestResults: buildTestEntrySql(); break;
        case rtTestStatus: buildTestStatusSql(); break;
        case rtTestOverall: buildTestOverallSql(); break;
        case rtClassTopics: buildClassTopicsSql(); break;
        case rtCourseView: buildCourseViewSql(); break;
        case rtCourseEntries: buildCourseEntriesSql(); break;
        case rtCourseResults: buildCourseEntrySql(); break;
        case rtCourseStatus: buildCourseStatusSql(); break;
        case rtCourseOverall: buildCourseOverallSql(); break;
        case rtInactiveStudents: buildInactiveStudentsSql(); break;
        case rtActivitySummary: buildActivitySummarySql(); break;
        case rtActivityByDate: buildActivityByDateSql(); break;
        default: break;   // a stored type without a builder keeps the statement it has
        }
    }
    // Loaded only when some column needs it, only when the map is still empty, and only when a
    // syllabus list was given.
    if (!rhythmColumns.isEmpty() && syllabusRhythmUS.isEmpty() && syllabi)
        syllabi->rhythmUSBySyllabus(syllabusRhythmUS);
    // Also filled only while empty, for every report type, when a syllabus list was given.
    if (translatedSyllabi.isEmpty() && syllabi)
        syllabi->translatedSyllabusNumbers(translatedSyllabi);
    return true;
}

void TReportParams::buildUserListSql()
{
    // format_name gets the login-name flag and both name placeholders. The template's last comma
    // leaves room for the masked password column.
    sql = fillTemplate(
        QStringLiteral("select\tv.USER_NUM, \t\tv.LOGIN_NAME,\t\t\t\tv.FIRST_NAME,\t\t\t\tv.LAST_NAME,\t\t\t\tv.EMAIL,"
                       "            \t\tv.USER_ACCESS,\t\t\t\tv.CLASS_NAME,\t\t\t\tv.ACCESS_NAME,\t\t\t\tv.VOICE_NAME,"
                       "\t\t\t\tv.EXTERNAL_ID,\t\t\t\t(select full_name from format_name( '%1', v.first_name, "
                       "v.last_name, v.login_name, '%2', '%3' )) as user_report_name, "),
        {flag(onlyLoginNames), quoted(firstNamePlaceholder), quoted(lastNamePlaceholder)});
    sql += maskedPasswordSql() + QStringLiteral(" FROM VIEW_USERS_CLASSES v");
    // Class 0 lists the users of every class.
    if (classNum > 0)
        sql += QStringLiteral(" WHERE v.class_num = %1").arg(classNum);
    sql += QStringLiteral(" ORDER BY UPPER(class_name), v.access_name, ") + userOrder();
    setParameters({"className"});
    // Stored under its own key as the raw number, not as a heading text.
    reportParameters.insert(QStringLiteral("LOGIN_ACCESS"), number(loginAccess));
    addCsvOmitted({"USER_NUM", "USER_ACCESS", "CLASS_NUM"});
    addTranslated({{"ACCESS_NAME", ctxAccess}, {"CLASS_NAME", ctxClass}, {"VOICE_NAME", ctxVoice}});
}

// ---------------------------------------------------------------------------------------------- practice

void TReportParams::buildPracticeOverallSql()
{
    // The ten arguments after the column list fill %2 to %11; %10 and %11 are read as two-digit
    // numbers.
    sql = fillTemplate(QStringLiteral("SELECT %1 FROM RES_PRAC_OVERALL( %2, %3, %4, %5, %6, %7, '%8', '%9', %10, %11 )"),
                       {columnList, number(appNum), dateFromSql(), dateToSql(), number(userNum), number(classNum),
                        flag(onlyLoginNames), quoted(firstNamePlaceholder), quoted(lastNamePlaceholder),
                        number(percentage), flag(detailed)});
    setParameters({"dateRange", "loginName", "className", "percentageCutoff", "percentageWarning"});
    addTranslated({{"CLASS_NAME", ctxClass}});
}

void TReportParams::buildPracticeSyllabusSql()
{
    sql = fillTemplate(
        QStringLiteral("SELECT %1 FROM RES_PRAC_SYLLABUS( %2, %3, %4, %5, %6, %7, %8, '%9', '%10', %11, %12 )"),
        {columnList, number(appNum), dateFromSql(), dateToSql(), number(userNum), number(classNum), number(syllabusNum),
         flag(onlyLoginNames), quoted(firstNamePlaceholder), quoted(lastNamePlaceholder),
         number(percentage), flag(detailed)});
    setParameters({"dateRange", "loginName", "className", "syllabusName", "percentageCutoff", "percentageWarning"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"SYLLABUS_COPYRIGHT", ctxSyllabusCopyright},
                   {"SYLLABUS_NAME", ctxSyllabusName}});
}

void TReportParams::buildPracticeTopicSql()
{
    // practiceTopicFlag goes only into this procedure.
    sql = fillTemplate(
        QStringLiteral("SELECT %1 FROM RES_PRAC_TOPIC( %2, %3, %4, %5, %6, %7, %8, %9, %10, '%11', '%12', %13, %14 )"),
        {columnList, number(appNum), dateFromSql(), dateToSql(), number(userNum), number(classNum), number(topicNum),
         number(syllabusNum), flag(practiceTopicFlag), flag(onlyLoginNames), quoted(firstNamePlaceholder),
         quoted(lastNamePlaceholder), number(percentage), flag(detailed)});
    setParameters({"dateRange", "loginName", "className", "topicName", "syllabusName", "percentageCutoff",
                   "percentageWarning"});
    addCsvOmitted({"TOPIC_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"TOPIC_NAME", ctxTopic}});
}

void TReportParams::buildPracticeDetailedSql()
{
    sql = fillTemplate(
        QStringLiteral("SELECT %1 FROM RES_PRAC_DETAILED( %2, %3, %4, %5, %6, %7, %8, %9, '%10', '%11', %12, %13 ) "),
        {columnList, number(appNum), dateFromSql(), dateToSql(), number(userNum), number(classNum), number(topicNum),
         number(syllabusNum), flag(onlyLoginNames), quoted(firstNamePlaceholder),
         quoted(lastNamePlaceholder), number(percentage), flag(detailed)});
    setParameters({"dateRange", "loginName", "className", "topicName", "syllabusName", "percentageCutoff",
                   "percentageWarning"});
    addCsvOmitted({"SYLLABUS_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"SYLLABUS_COPYRIGHT", ctxSyllabusCopyright},
                   {"SYLLABUS_NAME", ctxSyllabusName}, {"TOPIC_NAME", ctxTopic}, {"LEVEL_NAME", ctxLevelName}});
}

// ---------------------------------------------------------------------------------------------- tests

void TReportParams::buildTestEntrySql()
{
    // Values are matched to %2 to %25 by position alone, so the list order must follow the
    // procedure's parameters one for one.
    sql = fillTemplate(
        QStringLiteral("select %1 from res_test_entry( %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, "
                       "'%16', '%17', %18, %19, %20, %21, %22, '%23', %24, %25 ) "),
        {columnList, number(userNum), number(testNum), number(classNum), flag(testAttemptLatest),
         flag(testAttemptCombined), number(singleTestAttemptNum()), flag(regularTests), flag(courseTests),
         number(appNum), number(courseNum), number(courseEntryNum), dateFromSql(), dateToSql(), flag(onlyLoginNames),
         quoted(firstNamePlaceholder), quoted(lastNamePlaceholder), flag(completedOnly),
         flag(testAttemptBest), flag(detailed), number(percentage), flag(testAttemptWorst), quoted(resultFilter),
         flag(studentView), flag(incompleteGrading == 1)});
    setParameters({"loginName", "testName", "className", "courseName", "testAttempt", "testResults", "dateRange",
                   "percentageCutoff", "percentageWarning"});
    // Here STATS_DATE shows both date and time; the overall test report shows the date only.
    columnFormats.insert(QStringLiteral("STATS_DATE"), shortDateFormat() + QLatin1Char(' ') + shortTimeFormat());
    addCsvOmitted({"TEST_NUM", "COURSE_NUM", "COURSE_ENTRY_NUM", "COURSE_USER_NUM", "APP_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"TEST_NAME", ctxCourseName}, {"TEST_COPYRIGHT", ctxCourseCopyright},
                   {"LEVEL_NAME", ctxLevelName}, {"SYLLABUS_NAME", ctxSyllabusName}, {"TOPIC_NAME", ctxTopic}});
}

void TReportParams::buildTestStatusSql()
{
    sql = fillTemplate(QStringLiteral("select %1 from res_test_status (%2, %3, %4, %5, %6, %7, '%8', '%9', '%10') v"),
                       {columnList, number(appNum), number(testNum), number(classNum), dateFromSql(), dateToSql(),
                        flag(onlyLoginNames), quoted(firstNamePlaceholder), quoted(lastNamePlaceholder),
                        quoted(resultFilter)});
    // A user number of 0 is passed to the filter here.
    const QString filter = TCourseList::testFilterSql(QStringLiteral("v"), country, appNum, 0);
    // The true condition opens a where clause that the filter, appended as it comes, then extends.
    if (!filter.isEmpty())
        sql += QStringLiteral(" where 1 = 1 ") + filter;
    // The ordering comes after the filter, so it ends the statement.
    sql += QStringLiteral(" order by upper(class_name), upper(test_name), ") + userOrder();
    setParameters({"testName", "className", "dateRange"});
    addYesNo({"ATTEMPTED", "HIDDEN"});
    addCsvOmitted({"TEST_NUM", "USER_NUM", "CLASS_NUM", "HIDDEN", "APP_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"TEST_NAME", ctxCourseName}, {"TEST_COPYRIGHT", ctxCourseCopyright}});
}

void TReportParams::buildTestOverallSql()
{
    sql = fillTemplate(
        QStringLiteral("select %1 from res_test_overall( %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, "
                       "'%15', '%16', %17, %18, %19, %20, %21, %22, %23, '%24', %25 ) v"),
        {columnList, number(userNum), number(testNum), number(classNum), flag(testAttemptLatest),
         flag(testAttemptAll), flag(testAttemptCombined), number(singleTestAttemptNum()), flag(regularTests),
         flag(courseTests), number(appNum), dateFromSql(), dateToSql(), flag(onlyLoginNames),
         quoted(firstNamePlaceholder), quoted(lastNamePlaceholder), flag(completedOnly),
         flag(testAttemptBest), flag(detailed), number(percentage), flag(testAttemptWorst),
         flag(incompleteGrading == 1), flag(showNotAttempted), quoted(resultFilter), flag(studentView)});
    const QString filter = TCourseList::testFilterSql(QStringLiteral("v"), country, appNum, 0);
    if (!filter.isEmpty())
        sql += QStringLiteral(" where 1 = 1 ") + filter;
    setParameters({"loginName", "testName", "className", "testAttempt", "testResults", "dateRange",
                   "percentageCutoff", "percentageWarning"});
    // Both dates show only the day in short format.
    columnFormats.insert(QStringLiteral("STATS_DATE"), shortDateFormat());
    columnFormats.insert(QStringLiteral("STATS_DATE_START"), shortDateFormat());
    addYesNo({"HIDDEN"});
    addCsvOmitted({"TEST_NUM", "USER_NUM", "CLASS_NUM", "COURSE_NUM", "COURSE_ENTRY_NUM", "COURSE_USER_NUM", "HIDDEN",
                   "APP_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"TEST_NAME", ctxCourseName}, {"TEST_COPYRIGHT", ctxCourseCopyright},
                   {"COURSE_NAME", ctxCourseName}});
}

// ---------------------------------------------------------------------------------------------- courses

void TReportParams::buildCourseEntrySql()
{
    sql = fillTemplate(QStringLiteral("select %1 from res_course_entry( %2, %3, %4, %5, %6, %7, %8, '%9', '%10', %11 ) "),
                       {columnList, number(userNum), number(courseNum), number(classNum), flag(courseAttemptLatest),
                        number(singleCourseAttemptNum()), number(appNum), flag(onlyLoginNames),
                        quoted(firstNamePlaceholder), quoted(lastNamePlaceholder), flag(studentView)});
    // Entry types 1 and 3 are dropped unless hideLessonEntries is cleared.
    if (hideLessonEntries)
        sql += QStringLiteral(" where ENTRY_TYPE not in (%1,%2) ").arg(1).arg(3);
    setParameters({"loginName", "courseName", "className", "courseAttempt"});
    // ENTRY_TITLE becomes a rhythm column, so buildReportSql loads the rhythm map for this report.
    addRhythm("ENTRY_TITLE");
    addCsvOmitted({"COURSE_NUM", "ENTRY_TYPE", "USER_NUM", "CLASS_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"COURSE_NAME", ctxCourseName}, {"COURSE_COPYRIGHT", ctxCourseCopyright},
                   {"ENTRY_TITLE", ctxEntryTitle}, {"ENTRY_TYPE_DESC", ctxEntryType}, {"LEVEL_NAME", ctxLevelName},
                   {"SYLLABUS_NAME", ctxSyllabusName}, {"TEST_NAME", ctxCourseName}});
}

void TReportParams::buildCourseStatusSql()
{
    sql = fillTemplate(QStringLiteral("select %1 from res_course_status (%2, %3, %4, %5, '%6', '%7') c"),
                       {columnList, number(appNum), number(courseNum), number(classNum), flag(onlyLoginNames),
                        quoted(firstNamePlaceholder), quoted(lastNamePlaceholder)});
    const QString filter = TCourseList::courseFilterSql(QStringLiteral("c"), country, appNum, 0);
    if (!filter.isEmpty())
        sql += QStringLiteral(" where 1 = 1 ") + filter;
    sql += QStringLiteral(" order by upper(class_name), upper(course_name), ") + userOrder();
    setParameters({"courseName", "className"});
    addYesNo({"ATTEMPTED", "HIDDEN"});
    addCsvOmitted({"COURSE_NUM", "USER_NUM", "CLASS_NUM", "HIDDEN"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"COURSE_NAME", ctxCourseName},
                   {"COURSE_COPYRIGHT", ctxCourseCopyright}});
}

void TReportParams::buildCourseOverallSql()
{
    sql = fillTemplate(QStringLiteral("select %1 from res_course_overall( %2, %3, %4, %5, %6, %7, %8, '%9', '%10' ) "),
                       {columnList, number(userNum), number(courseNum), number(classNum), flag(courseAttemptLatest),
                        number(singleCourseAttemptNum()), number(appNum), flag(onlyLoginNames),
                        quoted(firstNamePlaceholder), quoted(lastNamePlaceholder)});
    setParameters({"loginName", "courseName", "className", "courseAttempt"});
    addYesNo({"COMPLETED"});
    addCsvOmitted({"COURSE_NUM", "USER_NUM", "CLASS_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"COURSE_NAME", ctxCourseName},
                   {"COURSE_COPYRIGHT", ctxCourseCopyright}});
}

// ---------------------------------------------------------------------------------------------- curriculum

namespace {
QString classCondition(int classNumber)
{
    // A class number of 0 or below adds no condition.
    return classNumber > 0 ? QStringLiteral(" where (v.class_num = %1) ").arg(classNumber) : QString();
}
} // namespace

void TReportParams::buildClassSyllabiSql()
{
    // No placeholders here: columnList and the condition are joined as plain strings.
    sql = QStringLiteral("select ") + columnList + QStringLiteral(" from view_class_syllabi v ") + classCondition(classNum)
          + QStringLiteral(" ORDER BY UPPER(class_name), UPPER(SYLLABUS_NAME_LIST) ");
    setParameters({"className"});
    // The last four are the controller columns that exportReportCsv writes as Syllabus or
    // Disabled.
    addYesNo({"RETRYWRONG", "USE_PROFESSOR", "USE_GENERAL", "IGNORE_PROFESSOR", "SYLLABUS_CHANGE", "USE_METRO",
              "USER_CHG_METRO", "USE_KEYBOARD", "USE_MIDI_KEYBOARD", "USE_GUITAR", "USE_SOLFEGE"});
    addCsvOmitted({"CLASS_NUM", "USER_NUM", "SYLLABUS_NUM", "SYLLABUS_NUM_LIST"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"SYLLABUS_COPYRIGHT", ctxSyllabusCopyright},
                   {"SYLLABUS_NAME", ctxSyllabusName}});
}

void TReportParams::buildClassLevelsSql()
{
    sql = QStringLiteral("select ") + columnList + QStringLiteral(" from view_class_levels v ") + classCondition(classNum)
          + QStringLiteral(" ORDER BY UPPER(class_name), UPPER(topic_name) ");
    setParameters({"className"});
    addCsvOmitted({"CLASS_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"LEVEL_NAME", ctxLevelName}, {"SYLLABUS_COPYRIGHT", ctxSyllabusCopyright},
                   {"SYLLABUS_NAME", ctxSyllabusName}, {"TOPIC_NAME", ctxTopic}});
}

void TReportParams::buildClassTopicsSql()
{
    sql = QStringLiteral("select ") + columnList + QStringLiteral(" from view_class_topics v ") + classCondition(classNum)
          + QStringLiteral(" ORDER BY UPPER(class_name), UPPER(topic_name) ");
    setParameters({"className"});
    addYesNo({"TOPIC_ACTIVE"});
    addCsvOmitted({"CLASS_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"TOPIC_NAME", ctxTopic}});
}

void TReportParams::buildTestViewSql()
{
    // fillTemplate only places the column list. The test number is added below, and only when it
    // is above 0.
    sql = fillTemplate(QStringLiteral("SELECT %1 FROM PROC_TEST_VIEW(1) v WHERE (1 = 1)"), {columnList});
    if (testNum > 0)
        sql += QStringLiteral(" AND (v.test_num = %1)").arg(testNum);
    // Appended without a check, since an empty filter adds nothing.
    sql += TCourseList::testFilterSql(QStringLiteral("v"), country, appNum, 0);
    sql += QStringLiteral(" ORDER BY UPPER(v.test_sort_key), UPPER(v.test_name), v.sub_record_type, "
                          "UPPER(v.class_name), v.timeslot_seq");
    setParameters({"testName"});
    columnFormats.insert(QStringLiteral("START_DATE"), dayDateFormat());
    columnFormats.insert(QStringLiteral("END_DATE"), dayDateFormat());
    columnFormats.insert(QStringLiteral("START_TIME_FROM"), shortTimeFormat());
    columnFormats.insert(QStringLiteral("START_TIME_TO"), shortTimeFormat());
    addYesNo({"RESUME", "TELLANSWER", "TEMPO_CHANGE", "RESULTS_USER_VIEW", "RESULTS_SHOW_END", "HIDDEN"});
    addCsvOmitted({"TEST_NUM", "APP_NUM", "CLASS_NUM", "TEST_SORT_KEY", "SUB_RECORD_TYPE", "TIMESLOT_SEQ", "HIDDEN"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"COPYRIGHT_MESSAGE", ctxCourseCopyright}, {"TEST_NAME", ctxCourseName}});
}

void TReportParams::buildTestEntriesSql()
{
    sql = fillTemplate(QStringLiteral("SELECT %1 FROM PROC_TEST_ENTRIES_VIEW v WHERE (1 = 1)"), {columnList});
    if (testNum > 0)
        sql += QStringLiteral(" AND (v.test_num = %1)").arg(testNum);
    // Unlike the test view, this report passes the user number to the filter.
    sql += TCourseList::testFilterSql(QStringLiteral("v"), country, appNum, userNum);
    sql += QStringLiteral(" ORDER BY UPPER(v.test_sort_key), UPPER(v.test_name), v.entry_num");
    setParameters({"testName"});
    addYesNo({"RESUME", "TELLANSWER", "TEMPO_CHANGE", "RESULTS_USER_VIEW", "RESULTS_SHOW_END", "HIDDEN"});
    addCsvOmitted({"TEST_NUM", "APP_NUM", "LEVEL_DEF_NUM", "TEST_SORT_KEY", "HIDDEN"});
    addTranslated({{"COPYRIGHT_MESSAGE", ctxCourseCopyright}, {"LEVEL_NAME", ctxLevelName},
                   {"SYLLABUS_NAME", ctxSyllabusName}, {"TEST_NAME", ctxCourseName}, {"TOPIC_NAME", ctxTopic}});
}

void TReportParams::buildCourseViewSql()
{
    sql = fillTemplate(QStringLiteral("SELECT %1 FROM PROC_COURSE_VIEW(1) v WHERE (1 = 1)"), {columnList});
    if (courseNum > 0)
        sql += QStringLiteral(" AND (v.course_num = %1)").arg(courseNum);
    sql += TCourseList::courseFilterSql(QStringLiteral("v"), country, appNum, 0);
    sql += QStringLiteral(" ORDER BY UPPER(v.course_sort_key), UPPER(v.course_name), v.sub_record_type, "
                          "UPPER(v.class_name), v.timeslot_seq");
    setParameters({"courseName"});
    columnFormats.insert(QStringLiteral("START_DATE"), dayDateFormat());
    columnFormats.insert(QStringLiteral("END_DATE"), dayDateFormat());
    columnFormats.insert(QStringLiteral("START_TIME_FROM"), shortTimeFormat());
    columnFormats.insert(QStringLiteral("START_TIME_TO"), shortTimeFormat());
    addYesNo({"RESUME", "RESULTS_USER_VIEW", "RESULTS_SHOW_END", "HIDDEN"});
    addCsvOmitted({"COURSE_NUM", "APP_NUM", "CLASS_NUM", "COURSE_SORT_KEY", "SUB_RECORD_TYPE", "TIMESLOT_SEQ", "HIDDEN"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"COPYRIGHT_MESSAGE", ctxSyllabusCopyright},
                   {"COURSE_NAME", ctxCourseName}});
}

void TReportParams::buildCourseEntriesSql()
{
    sql = fillTemplate(QStringLiteral("SELECT %1 FROM VIEW_COURSE_ENTRIES v WHERE (1 = 1)"), {columnList});
    if (courseNum > 0)
        sql += QStringLiteral(" AND (v.course_num = %1)").arg(courseNum);
    // As for test entries, the user number reaches the filter here.
    sql += TCourseList::courseFilterSql(QStringLiteral("v"), country, appNum, userNum);
    sql += QStringLiteral(" ORDER BY UPPER(v.course_sort_key), UPPER(v.course_name), v.entry_num");
    setParameters({"courseName"});
    addYesNo({"RESUME", "TELLANSWER", "TEMPO_CHANGE", "RESULTS_USER_VIEW", "RESULTS_SHOW_END", "HIDDEN"});
    addRhythm("ENTRY_TITLE");
    addCsvOmitted({"COURSE_NUM", "APP_NUM", "ENTRY_TYPE", "TEST_NUM", "COURSE_SORT_KEY", "HIDDEN", "SYLLABUS_NUM"});
    addTranslated({{"COPYRIGHT_MESSAGE", ctxCourseCopyright}, {"COURSE_NAME", ctxCourseName},
                   {"ENTRY_TITLE", ctxEntryTitle}, {"ENTRY_TYPE_DESC", ctxEntryType}, {"LEVEL_NAME", ctxLevelName},
                   {"SYLLABUS_NAME", ctxSyllabusName}, {"TEST_NAME", ctxCourseName}});
}

void TReportParams::buildSyllabusSql()
{
    // A general syllabus condition, used only when all syllabi are listed.
    const QString general = TSyllabusList::syllabusWhereClause(QStringLiteral("and"), false, 0, 0);
    const TCloudProgramInfo &cloud = TProgramSettings::instance()->cloudProgram;
    const QString schoolMade = userNumberFilter(QStringLiteral("s.syllabus_num"));
    QString visible;
    // There are three visibility rules. A restricting program with allowed syllabi passes rows
    // that match schoolMade or are listed in allowedSyllabi. A restricting program without such a
    // list passes only schoolMade rows. Otherwise, every row with hidden = 0 passes.
    if (cloud.restrictsSyllabi() && !cloud.allowedSyllabi.isEmpty())
        visible = QStringLiteral(" and ( %1 or (%2 in (%3)) )")
                      .arg(schoolMade, QStringLiteral("s.syllabus_num"), numbersToText(cloud.allowedSyllabi));
    else if (cloud.restrictsSyllabi())
        visible = QStringLiteral(" and ") + schoolMade;
    else
        visible = QStringLiteral(" and s.hidden = 0 ");
    if (syllabusLevels) {
        // A single syllabus skips the general condition, but the visibility rule is still
        // appended.
        if (syllabusNum > 0)
            sql = fillTemplate(QStringLiteral("SELECT %1 FROM LIST_SYLLABUSLEVELS( %2, %3) s where (1 = 1)"),
                               {columnList, number(syllabusNum), number(appNum)});
        else
            sql = fillTemplate(QStringLiteral("SELECT %1 from LIST_SYLLABUSLEVELS_ALL( %2) s where (1 = 1) %3"),
                               {columnList, number(appNum), general});
        sql += visible + QStringLiteral(" ORDER BY UPPER(s.syllabus_name), UPPER(s.topic_name), s.level_seq_num");
        // LEVEL_DESC is marked as a rhythm column only in the levels report.
        addRhythm("LEVEL_DESC");
        addTranslated({{"LEVEL_DESC", ctxLevelDesc}, {"LEVEL_NAME", ctxLevelName}, {"TOPIC_NAME", ctxTopic}});
    } else {
        if (syllabusNum > 0)
            sql = fillTemplate(QStringLiteral("SELECT %1 FROM VIEW_SYLLABUS s WHERE s.SYLLABUS_NUM = %2"),
                               {columnList, number(syllabusNum)});
        else
            sql = fillTemplate(QStringLiteral("SELECT %1 from VIEW_SYLLABUS s where (1 = 1) %2"), {columnList, general});
        sql += visible + QStringLiteral(" ORDER BY UPPER(s.syllabus_name) ");
    }
    // These apply to both the levels report and the plain syllabus report.
    addYesNo({"RHYTHM_US", "RHYTHM_UK", "RANDOM_INSTRUMENT", "HIDDEN"});
    addCsvOmitted({"SYLLABUS_NUM", "HIDDEN"});
    addTranslated({{"COPYRIGHT_MESSAGE", ctxSyllabusCopyright}, {"DRUM_NAME", ctxDrum}, {"INSTRUMENT_NAME", ctxMidi},
                   {"METRONOME_BEAT_NAME", ctxDrum}, {"METRONOME_START_NAME", ctxDrum},
                   {"SYLLABUS_COUNTRY", ctxCountry}, {"SYLLABUS_DESC", ctxSyllabusDesc},
                   {"SYLLABUS_NAME", ctxSyllabusName}});
    setParameters({"syllabusName"});
}

// ---------------------------------------------------------------------------------------------- activity

void TReportParams::buildInactiveStudentsSql()
{
    // The last procedure argument is always 0 here.
    sql = fillTemplate(QStringLiteral("SELECT %1 FROM REP_INACTIVE_STUDENTS( %2, %3, %4, %5, %6, '%7', '%8', %9, %10 )"),
                       {columnList, number(appNum), dateFromSql(), dateToSql(), number(classNum), flag(onlyLoginNames),
                        quoted(firstNamePlaceholder), quoted(lastNamePlaceholder), number(inactiveKind),
                        number(0)});
    setParameters({"reportName", "dateRange", "className"});
    addCsvOmitted({"USER_NUM", "CLASS_NUM"});
    addTranslated({{"CLASS_NAME", ctxClass}, {"VOICE_NAME", ctxVoice}});
    // Days as the heading's date range gives them.
    columnFormats.insert(QStringLiteral("LAST_ACTIVITY"), shortDateFormat());
}

void TReportParams::buildActivitySummarySql()
{
    if (reportType == rtLatestActivity) {
        // The latest-activity list is by user alone and ordered newest first. It sets no class or
        // login heading.
        sql = fillTemplate(QStringLiteral("SELECT %1 FROM RES_USER_LATEST_ACTIVITY( %2, %3, %4 ) ORDER BY STATS_DATE "
                                          "DESC, ACTIVITY_TYPE DESC"),
                           {columnList, number(userNum), number(appNum), number(activityCount)});
    } else if (classNum > 0 || userNum > 0) {
        // The class wins when both a class and a user are chosen. With neither, sql keeps whatever
        // it held, and only the metadata below is added.
        const bool byClass = classNum > 0;
        const QString classTemplate = QStringLiteral(
            "SELECT %1 FROM RES_CLASS_ACTIVITY_SUMMARY( %2, %3, %4, %5, %6, '%7', '%8', %9, %10 ) ORDER BY "
            "USER_REPORT_NAME, ACTIVITY_TYPE, LATEST_TIMESTAMP");
        const QString userTemplate = QStringLiteral(
            "SELECT %1 FROM RES_USER_ACTIVITY_SUMMARY( %2, %3, %4, %5, %6, '%7', '%8', %9, %10 ) ORDER BY "
            "USER_REPORT_NAME, ACTIVITY_TYPE, LATEST_TIMESTAMP");
        sql = fillTemplate(byClass ? classTemplate : userTemplate,
                           {columnList, number(byClass ? classNum : userNum), number(appNum), dateFromSql(),
                            dateToSql(), flag(onlyLoginNames), quoted(firstNamePlaceholder),
                            quoted(lastNamePlaceholder), flag(completedOnly), flag(incompleteGrading == 1)});
        // Both heading lines are filled: a class's report is every student's ("All"), and a student's
        // report names no class of its own.
        setParameters({"className", "loginName"});
    }
    // The omitted columns and the date range are added on every path, the latest-activity one
    // included.
    addCsvOmitted({"CLASS_NUM", "USER_NUM", "SYLLABUS_NUM", "TOPIC_NUM", "LEVEL_DEF_NUM", "COURSE_NUM"});
    setParameters({"dateRange"});
}

void TReportParams::buildActivityByDateSql()
{
    // As in the summary, a class takes precedence over a user, and with neither the statement is
    // left unchanged.
    if (classNum > 0 || userNum > 0) {
        const bool byClass = classNum > 0;
        const QString classTemplate = QStringLiteral(
            "SELECT %1 FROM RES_CLASS_ACTIVITY_BY_DATE( %2, %3, %4, %5, %6, '%7', '%8' ) ORDER BY USER_REPORT_NAME "
            "ASC, STATS_DATE DESC, ACTIVITY_TYPE ASC");
        const QString userTemplate = QStringLiteral(
            "SELECT %1 FROM RES_USER_ACTIVITY_BY_DATE( %2, %3, %4, %5, %6, '%7', '%8' ) ORDER BY USER_REPORT_NAME "
            "ASC, STATS_DATE DESC, ACTIVITY_TYPE ASC");
        sql = fillTemplate(byClass ? classTemplate : userTemplate,
                           {columnList, number(byClass ? classNum : userNum), number(appNum), dateFromSql(),
                            dateToSql(), flag(onlyLoginNames), quoted(firstNamePlaceholder),
                            quoted(lastNamePlaceholder)});
        setParameters({"className", "loginName"});
    }
    // The date range heading is set on every path, including the one that builds no statement.
    setParameters({"dateRange"});
    // Days as the heading's date range gives them.
    columnFormats.insert(QStringLiteral("STATS_DATE"), shortDateFormat());
}
