#pragma once
// One results report from the caller's choices to the finished statement and the facts about its
// result columns. A caller resets the object, writes what the user chose into the fields, and asks
// for the SQL:
//
//   TReportParams params(session->syllabusList(), countryCode);   // resets itself
//   params.reportType = TReportParams::rtPracticeTopics;
//   params.userNum = user->USER_NUM;
//   params.classNum = user->CLASS_NUM;
//   params.dateFrom = from;                  // leave both invalid for "all dates"
//   params.dateTo = to;
//   if (!params.buildReportSql(result))      // fails only for a report type that is not loaded
//       return false;
//   query.execSql(result, params.sql);       // or RKReportSQLDataSourceVN::setQuery(&params, ...)
//
// buildReportSql looks the type up in TReportTypeList (type 25 excepted), picks its definition by
// definitionIndex and runs the type's builder, which replaces `sql` and adds to the metadata:
// reportParameters (heading texts by name), yesNoColumns, csvOmittedColumns, rhythmColumns,
// columnFormats and translatedColumns (column name to database-text context). The builders cannot
// fail; a selection they need but do not have is passed as 0 or NULL. Call resetSelection before
// filling the fields for another report: a second build adds the same metadata again.
//
// Statements are text: numbers are written in, days are NULL or 'yyyy-MM-dd', and the texts of the
// name placeholders and the result filter go between the templates' quotes with their quotes doubled.
#include "core/taskresult.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class TSyllabusList;

class TReportParams : public QObject
{
    Q_OBJECT
public:
    // Report type numbers (g_report_type.report_type_num) with behaviour of their own.
    enum ReportType {
        rtUsers = 1,
        rtClassSyllabi = 2,
        rtClassLevels = 3,
        rtTestView = 4,
        rtTestEntries = 5,
        rtSyllabi = 6,
        rtPracticeOverall = 7,
        rtPracticeSyllabus = 8,
        rtPracticeTopics = 9,
        rtPracticeDetailed = 10,
        rtTestResults = 11,
        rtTestStatus = 12,
        rtTestOverall = 13,
        rtClassTopics = 14,
        rtCourseView = 15,
        rtCourseEntries = 16,
        rtCourseResults = 17,
        rtCourseStatus = 18,
        rtCourseOverall = 19,
        rtInactiveStudents = 20,
        rtSyllabusLevels = 21,
        rtActivitySummary = 23,
        rtActivityByDate = 24,
        rtLatestActivity = 25   // the student home page's list; never looked up
    };
    // Kinds of setTestAttemptType and setCourseAttemptType.
    enum AttemptKind { akLatest = 0, akAll = 1, akCombined = 2, akSingle = 3, akBest = 4, akWorst = 5 };

    explicit TReportParams(QSharedPointer<TSyllabusList> syllabi = QSharedPointer<TSyllabusList>(),
                           const QString &countryCode = QString(), QObject *parent = nullptr);

    // Every field to its default: the edition from the settings (0 for editions 3 and 4), "All"
    // display texts, the latest attempt kinds, detailed scores, regular tests, column list "*",
    // empty statement, definition and metadata.
    void resetSelection();

    // Exactly one attempt kind flag (AttemptKind; another kind clears them all); the attempt number
    // counts only for the single kind.
    void setTestAttemptType(int kind, int number, bool detailedScores);
    void setCourseAttemptType(int kind, int number);
    int singleTestAttemptNum() const { return testAttemptSingle ? testAttemptNum : 0; }
    int singleCourseAttemptNum() const { return courseAttemptSingle ? courseAttemptNum : 0; }

    // Heading texts, translated.
    QString dateRangeText() const;
    QString percentageText() const;
    QString testAttemptText() const;
    QString courseAttemptText() const;
    QString testResultsText() const;
    QString inactiveKindText() const;

    // SQL fragments shared by the builders.
    QString dateFromSql() const { return daySql(dateFrom); }
    QString dateToSql() const { return daySql(dateTo); }
    static QString daySql(const QDate &day);
    static QString maskedPasswordSql();
    QString userOrderSql(const QString &prefix) const;

    // Builds `sql` and the metadata of `reportType`; false only for a type that is not in the report
    // type list ("Unknown report type %1", code 16, nothing changed).
    [[nodiscard]] bool buildReportSql(TTaskResult &result);

    // The builders, one per report type (buildReportSql chooses).
    void buildUserListSql();           // 1
    void buildClassSyllabiSql();       // 2
    void buildClassLevelsSql();        // 3
    void buildTestViewSql();           // 4
    void buildTestEntriesSql();        // 5
    void buildSyllabusSql();           // 6 and 21 (syllabusLevels)
    void buildPracticeOverallSql();    // 7
    void buildPracticeSyllabusSql();   // 8
    void buildPracticeTopicSql();      // 9
    void buildPracticeDetailedSql();   // 10
    void buildTestEntrySql();          // 11
    void buildTestStatusSql();         // 12
    void buildTestOverallSql();        // 13
    void buildClassTopicsSql();        // 14
    void buildCourseViewSql();         // 15
    void buildCourseEntriesSql();      // 16
    void buildCourseEntrySql();        // 17
    void buildCourseStatusSql();       // 18
    void buildCourseOverallSql();      // 19
    void buildInactiveStudentsSql();   // 20
    void buildActivitySummarySql();    // 23 and 25
    void buildActivityByDateSql();     // 24

    // ---- the choices
    int reportType = 0;
    int definitionIndex = 0;
    int activityCount = 0;
    QDate dateFrom;   // invalid: no range
    QDate dateTo;
    bool practiceTopicFlag = false;   // hide topics without results (the student's practice page)
    int loginAccess = 3;
    bool studentView = false;
    int percentage = 0;   // above when positive, below the absolute value when negative, 0 none
    bool detailed = true;
    int inactiveKind = 0;   // 1 no practice, 2 no tests, 3 no courses, 4 never logged in
    int appNum = 0;
    int userNum = 0;
    int classNum = 0;
    int topicNum = 0;
    int syllabusNum = 0;
    bool syllabusLevels = false;
    int testNum = 0;
    bool regularTests = true;
    bool completedOnly = false;
    bool courseTests = false;
    bool testAttemptLatest = true;
    bool testAttemptAll = false;
    bool testAttemptCombined = false;
    bool testAttemptBest = false;
    bool testAttemptWorst = false;
    bool testAttemptSingle = false;
    int testAttemptNum = 0;
    int incompleteGrading = 1;   // 1 total questions and marks, 0 attempted ones
    bool showNotAttempted = false;
    QString resultFilter;
    int courseNum = 0;
    int courseEntryNum = 0;
    bool courseAttemptLatest = true;
    bool courseAttemptAll = false;
    bool courseAttemptCombined = false;
    bool courseAttemptSingle = false;
    int courseAttemptNum = 0;
    bool hideLessonEntries = true;
    QString userText;
    QString classText;
    QString topicText;
    QString syllabusText;
    QString testText;
    QString courseText;
    QString percentageWarning;
    QString country;
    QString firstNamePlaceholder;
    QString lastNamePlaceholder;
    bool onlyLoginNames = false;
    QString columnList = QStringLiteral("*");

    // ---- what the builders leave
    QStringList yesNoColumns;
    QMap<QString, QString> columnFormats;
    QMap<QString, QString> reportParameters;
    QStringList csvOmittedColumns;
    QStringList rhythmColumns;
    QMap<int, bool> syllabusRhythmUS;
    QMap<QString, int> translatedColumns;
    QList<int> translatedCourseTests;   // filled by the callers
    QList<int> translatedSyllabi;
    QString sql;
    QString definitionXml;

    QSharedPointer<TSyllabusList> syllabi;
    QString countryCode;

private:
    void addYesNo(std::initializer_list<const char *> columns);
    void addCsvOmitted(std::initializer_list<const char *> columns);
    void addRhythm(const char *column);
    void addTranslated(std::initializer_list<std::pair<const char *, int>> columns);
    void setParameters(std::initializer_list<const char *> names);
    QString parameterValue(const QString &name) const;
    QString userOrder() const { return userOrderSql(QString()); }
};
