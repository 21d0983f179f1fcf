#pragma once
// The results reports the database offers: one g_report_type row per report type, with its printable
// layouts (report definitions) in g_report_xml. The process keeps one list, loaded at start-up and
// translated again after a language change.
//
//   TReportTypeList::instance().load(result, connection);   // the start-up step "Loading Reports"
//   const TReportType *type = TReportTypeList::instance().find(7);
//   TIntTextList practice = TReportTypeList::instance().typesInGroup(1);
#include "core/inttext.h"
#include "database/datarecord.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

class TTaskResult;

// One report definition of a type (a g_report_xml row).
struct TReportXml
{
    int report_type_num = 0;
    int report_type_index = 0;
    QString language_code = QStringLiteral("en_US");
    QString report_xml;
};

class TReportType
{
public:
    // The first non-empty definition whose index matches, in load order; empty when there is none.
    QString definitionXml(int index) const;

    int report_type_num = 0;
    QString report_title;   // shown: the translation of stored_title
    QString stored_title;
    QString report_desc;    // shown: the translation of stored_desc
    QString stored_desc;
    int report_group = 0;
    bool select_dates = false;
    bool select_users = false;
    bool select_classes = false;
    bool select_courses = false;
    bool select_percentage = false;
    bool select_syllabus = false;
    bool select_tests = false;
    bool select_topics = false;
    QVector<TReportXml> definitions;
};

class TReportTypeList : public TOwnedPointerList<TReportType>
{
public:
    TReportTypeList() : TOwnedPointerList<TReportType>(true) {}
    static TReportTypeList &instance();

    // Replaces the content with every type that has an "en_US" definition, ordered by sort key, title
    // and number; false with the query's failure (the list is then empty).
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection);
    // Titles and descriptions from the stored texts in the current language.
    void translate();
    TReportType *find(int number) const;
    // (number, title) of a group's types in list order. Practice types that select tests or courses
    // are left out while the program's cloud permission to show tests or courses is off.
    TIntTextList typesInGroup(int group) const;
};

// The translated heading of report group 0 to 8; empty for any other index.
QString reportGroupName(int index);
