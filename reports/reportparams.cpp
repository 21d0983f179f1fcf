#include "reports/reportparams.h"

#include "records/curriculum/courselist.h"

namespace {
// A text argument between single quotes: quotes doubled, so that the text stays one literal.
QString reportQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

QString reportDateArgument(const QDate &date)
{
    return date.isValid() ? QStringLiteral("'%1'").arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                          : QStringLiteral("NULL");
}

QString reportFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

bool TReportParams::buildReportSql(TTaskResult &result)
{
    switch (reportType) {
    case rtCourseEntries: return buildCourseEntriesSql(result);
    case rtTestEntries: return buildTestEntriesSql(result);
    case rtCourseResults: return buildCourseEntrySql(result);
    case rtTestResults: return buildTestEntrySql(result);
    default:
        sql.clear();
        return result.set(tr("Unknown report type %1").arg(reportType), TTaskResult::etGeneralError);
    }
}

bool TReportParams::buildCourseEntriesSql(TTaskResult &result)
{
    sql = QStringLiteral("SELECT %1 FROM VIEW_COURSE_ENTRIES v WHERE (1 = 1)").arg(QStringLiteral("*"));
    if (courseNumber != 0)
        sql += QStringLiteral(" AND (v.course_num = %1)").arg(courseNumber);
    sql += TCourseList::courseFilterSql(QStringLiteral("v"), country, edition, userNumber);
    sql += QStringLiteral(" ORDER BY UPPER(v.course_sort_key), UPPER(v.course_name), v.entry_num");
    return true;
}

bool TReportParams::buildTestEntriesSql(TTaskResult &result)
{
    sql = QStringLiteral("SELECT %1 FROM PROC_TEST_ENTRIES_VIEW v WHERE (1 = 1)").arg(QStringLiteral("*"));
    if (testNumber != 0)
        sql += QStringLiteral(" AND (v.test_num = %1)").arg(testNumber);
    sql += TCourseList::testFilterSql(QStringLiteral("v"), country, edition, userNumber);
    sql += QStringLiteral(" ORDER BY UPPER(v.test_sort_key), UPPER(v.test_name), v.entry_num");
    return true;
}

bool TReportParams::buildCourseEntrySql(TTaskResult &result)
{
    // Joined in one pass: an argument is never searched for placeholders again, so a name
    // placeholder such as "%1" stays what it is.
    const QStringList args = {
        QString::number(userNumber),
        QString::number(courseNumber),
        QString::number(classNumber),
        reportFlag(courseLatest),
        QString::number(courseSingleAttempt),
        QString::number(edition),
        reportFlag(sortByLogin),
        QStringLiteral("'%1'").arg(reportQuoted(firstNamePlaceholder)),
        QStringLiteral("'%1'").arg(reportQuoted(lastNamePlaceholder)),
        reportFlag(studentView),
    };
    sql = QStringLiteral("select * from res_course_entry( ") + args.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
    if (hideLessonAndDisplay)
        sql += QStringLiteral(" where ENTRY_TYPE not in (%1,%2) ").arg(1).arg(3);
    return true;
}

bool TReportParams::buildTestEntrySql(TTaskResult &result)
{
    const QStringList args = {
        QString::number(userNumber),
        QString::number(testNumber),
        QString::number(classNumber),
        reportFlag(testLatest),
        reportFlag(testCombined),
        QString::number(testSingleAttempt),
        reportFlag(regularTests),
        reportFlag(courseTests),
        QString::number(edition),
        QString::number(courseNumber),
        QString::number(courseEntryNumber),
        reportDateArgument(dateFrom),
        reportDateArgument(dateTo),
        reportFlag(sortByLogin),
        QStringLiteral("'%1'").arg(reportQuoted(firstNamePlaceholder)),
        QStringLiteral("'%1'").arg(reportQuoted(lastNamePlaceholder)),
        reportFlag(completedOnly),
        reportFlag(testBest),
        reportFlag(detailed),
        QString::number(percentage),
        reportFlag(testWorst),
        QStringLiteral("'%1'").arg(reportQuoted(resultFilter)),
        reportFlag(studentView),
        reportFlag(gradingEqualsOne),
    };
    sql = QStringLiteral("select * from res_test_entry( ") + args.join(QStringLiteral(", ")) + QStringLiteral(" ) ");
    return true;
}
