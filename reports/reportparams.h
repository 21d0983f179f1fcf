#pragma once
// The parameters of one report type and the builders of its statement. Only the types that the
// student's course and test pages read are built here: 16 course entries, 5 test entries, 17 course
// results and 11 test results.
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>

class TReportParams
{
    Q_DECLARE_TR_FUNCTIONS(TReportParams)
public:
    enum ReportType { rtTestEntries = 5, rtTestResults = 11, rtCourseEntries = 16, rtCourseResults = 17 };

    [[nodiscard]] bool buildReportSql(TTaskResult &result);
    [[nodiscard]] bool buildCourseEntriesSql(TTaskResult &result);
    [[nodiscard]] bool buildTestEntriesSql(TTaskResult &result);
    [[nodiscard]] bool buildCourseEntrySql(TTaskResult &result);
    [[nodiscard]] bool buildTestEntrySql(TTaskResult &result);

    qint32 reportType = 0;
    qint32 edition = 2;
    QString country;
    qint32 userNumber = 0;
    qint32 classNumber = 0;
    qint32 courseNumber = 0;
    qint32 testNumber = 0;
    qint32 courseEntryNumber = 0;
    // Course attempt kind: latest, or one attempt (singleAttempt above 0); otherwise all.
    bool courseLatest = false;
    qint32 courseSingleAttempt = 0;
    // Test attempt kind flags and the single attempt number.
    bool testLatest = false;
    bool testCombined = false;
    bool testBest = false;
    bool testWorst = false;
    qint32 testSingleAttempt = 0;
    bool regularTests = true;
    bool courseTests = true;
    QDate dateFrom;
    QDate dateTo;
    bool sortByLogin = false;
    QString firstNamePlaceholder;
    QString lastNamePlaceholder;
    bool completedOnly = false;
    bool detailed = false;
    qint32 percentage = 0;
    QString resultFilter;
    bool studentView = false;
    bool gradingEqualsOne = false;
    bool hideLessonAndDisplay = false;

    QString sql;   // the statement built last
};
