/*
 * Reads one program entry of the cloud session reply and turns its lists into SQL filters.
 * readElement copies a DOM element's attributes into stream attributes, so both forms of the reply
 * go through readAttributes. allowedCoursesSql and allowedTestsSql give a filter clause only when
 * the entry names content packs. Otherwise they give an empty text, which leaves a query
 * unfiltered.
 */
#include "core/cloudprograminfo.h"

#include "core/texthelpers.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QXmlStreamAttributes>

void TCloudProgramInfo::readAttributes(const QXmlStreamAttributes &attributes)
{
    bool numeric = false;
    // The text is trimmed before parsing, so " 12 " gives 12. A missing or non-numeric value fails
    // toInt and leaves -1.
    const int id = attributes.value(QLatin1String("programid")).toString().trimmed().toInt(&numeric);
    programId = numeric ? id : -1;
    contentPackNames = attributes.value(QLatin1String("content_pack_names")).toString().trimmed();
    allowedCourses = textToNumbers(attributes.value(QLatin1String("allowed_courses")).toString());
    allowedSyllabi = textToNumbers(attributes.value(QLatin1String("allowed_syllabi")).toString());
    allowedTests = textToNumbers(attributes.value(QLatin1String("allowed_tests")).toString());
    // A missing attribute counts as true. A present one, even an empty one, is whatever textToBool
    // makes of it.
    auto flag = [&](const char *name) {
        const QLatin1String key(name);
        return !attributes.hasAttribute(key) || textToBool(attributes.value(key).toString());
    };
    customCourses = flag("custom_courses");
    customSyllabi = flag("custom_syllabi");
    customTests = flag("custom_tests");
    showHelp = flag("show_help");
    customLevels = flag("custom_levels");
    showCourses = flag("show_courses");
    showLessons = flag("show_lessons");
    showTests = flag("show_tests");
    showReports = flag("show_reports");
    showMessages = flag("show_messages");
    showNotationEditor = flag("show_notation_editor");
    showLibrary = flag("show_library");
    checkResultsPractise = flag("checkres_practise");
    checkResultsTest = flag("checkres_test");
    checkResultsCourse = flag("checkres_course");
    userStartCourse = flag("user_start_course");
    userStartTest = flag("user_start_test");
    // Cleared first because the entry may already hold an earlier reply's list. For example, "de,
    // ,fr " gives ["de", "fr"].
    allowedLanguages.clear();
    for (const QString &code : attributes.value(QLatin1String("allowed_languages")).toString().split(QLatin1Char(',')))
        if (!code.trimmed().isEmpty())
            allowedLanguages << code.trimmed();
}

void TCloudProgramInfo::readElement(const QDomElement &element)
{
    // Every attribute of the element is carried over under its own name, with no namespace
    // handling.
    QXmlStreamAttributes attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes.append(attribute.name(), attribute.value());
    }
    readAttributes(attributes);
}

QString TCloudProgramInfo::allowedSql(const QString &column, const QVector<int> &allowed)
{
    // The user-number filter is always part of the clause. The allowed numbers are only ORed in
    // after it, so an empty list gives " and (<filter>)".
    QString sql = QStringLiteral(" and (") + userNumberFilter(column);
    if (!allowed.isEmpty())
        sql += QStringLiteral(" or %1 in (%2) ").arg(column, numbersToText(allowed));
    return sql + QStringLiteral(")");
}

QString TCloudProgramInfo::allowedCoursesSql(const QString &column) const
{
    // Without content packs this is empty, so the caller's SQL gains no condition.
    return restrictsCourses() ? allowedSql(column, allowedCourses) : QString();
}

QString TCloudProgramInfo::allowedTestsSql(const QString &column) const
{
    return restrictsTests() ? allowedSql(column, allowedTests) : QString();
}
