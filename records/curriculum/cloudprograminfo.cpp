/*
 * Reads a cloud program's restrictions from XML attributes and turns them into SQL fragments that
 * narrow course and test queries. readAttributes fills the lists and flags, allowedCoursesSql and
 * allowedTestsSql append the filter only when a restriction applies, and current() gives the one
 * shared instance those calls read.
 */
#include "records/curriculum/cloudprograminfo.h"

#include "core/texthelpers.h"

#include <QXmlStreamAttributes>

void TCloudProgramInfo::readAttributes(const QXmlStreamAttributes &attributes)
{
    contentPackNames = attributes.value(QLatin1String("content_pack_names")).toString().trimmed();
    allowedCourses = textToNumbers(attributes.value(QLatin1String("allowed_courses")).toString());
    allowedSyllabi = textToNumbers(attributes.value(QLatin1String("allowed_syllabi")).toString());
    allowedTests = textToNumbers(attributes.value(QLatin1String("allowed_tests")).toString());
    // An absent attribute counts as true. Only an attribute that is present is parsed by
    // textToBool.
    auto flag = [&](const char *name) {
        const QLatin1String key(name);
        return !attributes.hasAttribute(key) || textToBool(attributes.value(key).toString());
    };
    customCourses = flag("custom_courses");
    customSyllabi = flag("custom_syllabi");
    customTests = flag("custom_tests");
}

// For allowed {3, 7} this gives " and (" + userNumberFilter(column) + " or column in (…) )", the
// list being numbersToText's text of the numbers. With an empty list, only the user filter stays
// inside the parentheses.
QString TCloudProgramInfo::allowedSql(const QString &column, const QVector<int> &allowed)
{
    QString sql = QStringLiteral(" and (") + userNumberFilter(column);
    if (!allowed.isEmpty())
        sql += QStringLiteral(" or %1 in (%2) ").arg(column, numbersToText(allowed));
    return sql + QStringLiteral(")");
}

// Returns an empty string when courses are not restricted, so callers can append the result
// unconditionally.
QString TCloudProgramInfo::allowedCoursesSql(const QString &column) const
{
    return restrictsCourses() ? allowedSql(column, allowedCourses) : QString();
}

QString TCloudProgramInfo::allowedTestsSql(const QString &column) const
{
    return restrictsTests() ? allowedSql(column, allowedTests) : QString();
}

// A function-local static, built on first call and shared for the rest of the run.
TCloudProgramInfo &TCloudProgramInfo::current()
{
    static TCloudProgramInfo info;
    return info;
}
