/*
 * Loads the report types and their definitions from one joined query into a process-wide list,
 * grouping consecutive rows of the same type number into one TReportType with several TReportXml
 * entries. Shown titles and descriptions are derived from the stored texts by translate(), which
 * load() calls last and which can also be called on its own. Lookups by number and by group read
 * the loaded list. Group headings come from a fixed table that is translated at each call.
 */
#include "reports/reporttypes.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "database/dbtranslate.h"
#include "database/sqlquery.h"

#include <QCoreApplication>

namespace {
constexpr int reportTitleContext = 64;   // g_report_type.report_title
constexpr int reportDescContext = 65;    // g_report_type.report_desc

// The definition column is read as bytes and decoded up to the first zero byte.
QString definitionText(const QVariant &value)
{
    // A null column gives an empty string; otherwise the bytes up to, but not including, the first
    // zero byte are decoded as UTF-8, so "abc\0xyz" yields "abc".
    if (value.isNull())
        return QString();
    QByteArray bytes = value.toByteArray();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}
} // namespace

QString TReportType::definitionXml(int index) const
{
    for (const TReportXml &definition : definitions)
        if (definition.report_type_index == index && !definition.report_xml.isEmpty())
            return definition.report_xml;
    return QString();
}

TReportTypeList &TReportTypeList::instance()
{
    // Constructed on the first call and shared by every later caller.
    static TReportTypeList list;
    return list;
}

bool TReportTypeList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    // Cleared before the query runs, so types from an earlier load never mix with the new rows.
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result,
                       QStringLiteral(
                           "SELECT   rt.report_type_num, rt.report_title, rt.report_desc, rt.report_group, "
                           "rt.select_classes,  rt.select_users, rt.select_tests, rt.select_syllabus, rt.select_topics, "
                           "rt.select_dates,  rt.select_courses, rt.select_percentage,  rx.report_type_index, "
                           "rx.language_code, rx.report_xml FROM  g_report_type rt left join g_report_xml rx on "
                           "rt.report_type_num = rx.report_type_num WHERE rx.language_code = 'en_US' ORDER BY  "
                           "rt.sort_key, upper(rt.report_title), rt.report_type_num, rx.report_type_index, "
                           "rx.language_code")))
        return false;
    // Rows of one type arrive next to each other because the ORDER BY sorts on sort key and title
    // before the number, and these are equal within a type; a new TReportType starts whenever the
    // number changes. Rows 7/index 0, 7/index 1, 9/index 0 give two types, the first with two
    // definitions.
    int previous = -1;
    TReportType *type = nullptr;
    while (query.next()) {
        const int number = query.valueIntAt(0);
        if (!type || number != previous) {
            type = new TReportType;
            type->report_type_num = number;
            type->stored_title = type->report_title = query.valueStringAt(1);
            type->stored_desc = type->report_desc = query.valueStringAt(2);
            type->report_group = query.valueIntAt(3);
            type->select_classes = query.valueBoolAt(4);
            type->select_users = query.valueBoolAt(5);
            type->select_tests = query.valueBoolAt(6);
            type->select_syllabus = query.valueBoolAt(7);
            type->select_topics = query.valueBoolAt(8);
            type->select_dates = query.valueBoolAt(9);
            type->select_courses = query.valueBoolAt(10);
            type->select_percentage = query.valueBoolAt(11);
            append(type);
            previous = number;
        }
        // Every row, including the first of a type, adds one definition to the current type.
        TReportXml definition;
        definition.report_type_num = number;
        definition.report_type_index = query.valueIntAt(12);
        definition.language_code = query.valueStringAt(13);
        definition.report_xml = definitionText(query.value(14));
        type->definitions.append(definition);
    }
    // Runs only after a successful load, filling report_title and report_desc from the stored
    // texts just read.
    translate();
    return true;
}

void TReportTypeList::translate()
{
    for (TReportType *type : qAsConst(items)) {
        // Reads stored_title rather than report_title, so calling translate again after a language
        // change starts from the database text instead of an earlier translation.
        type->report_title = translateDatabaseText(reportTitleContext, type->stored_title);
        type->report_desc = translateDatabaseText(reportDescContext, type->stored_desc);
    }
}

TReportType *TReportTypeList::find(int number) const
{
    // Linear scan; the first type with the number wins, and nullptr is returned when none matches.
    for (TReportType *type : items)
        if (type->report_type_num == number)
            return type;
    return nullptr;
}

TIntTextList TReportTypeList::typesInGroup(int group) const
{
    const TProgramSettings *settings = TProgramSettings::instance();
    TIntTextList list;
    for (const TReportType *type : items) {
        if (type->report_group != group)
            continue;
        // Only group 1 is filtered: a type there that selects tests is dropped while showTests()
        // is false, and one that selects courses is dropped while showCourses() is false. In other
        // groups every type is listed.
        if (group == 1 && ((type->select_tests && !settings->showTests())
                           || (type->select_courses && !settings->showCourses())))
            continue;
        list.append(TIntText(type->report_type_num, type->report_title));
    }
    return list;
}

QString reportGroupName(int index)
{
    // QT_TRANSLATE_NOOP only marks the English texts for extraction under the TReportData context;
    // the lookup happens at each call below, so a language change shows at the next call.
    static const char *const names[] = {
        QT_TRANSLATE_NOOP("TReportData", "Student Information"),
        QT_TRANSLATE_NOOP("TReportData", "Practise Results"),
        QT_TRANSLATE_NOOP("TReportData", "Test Results"),
        QT_TRANSLATE_NOOP("TReportData", "Course Results"),
        QT_TRANSLATE_NOOP("TReportData", "Curriculum"),
        QT_TRANSLATE_NOOP("TReportData", "Course Information"),
        QT_TRANSLATE_NOOP("TReportData", "Test Information"),
        QT_TRANSLATE_NOOP("TReportData", "Practise Settings"),
        QT_TRANSLATE_NOOP("TReportData", "Miscellaneous"),
    };
    if (index < 0 || index >= int(sizeof(names) / sizeof(names[0])))
        return QString();
    return QCoreApplication::translate("TReportData", names[index]);
}
