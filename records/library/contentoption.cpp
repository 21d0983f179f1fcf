/*
 * Reads the G_CONTENT_OPTION rows into the process-wide owning list and answers lookups by CRM_ID,
 * description lists and number-text choices. Column positions are resolved once per load, and
 * translate rewrites each description from its stored database text.
 */
#include "records/library/contentoption.h"

#include "database/sqlquery.h"
#include "database/translationcontext.h"

#include <QSqlRecord>

TContentOptionList &TContentOptionList::instance()
{
    static TContentOptionList list;
    return list;
}

bool TContentOptionList::load(const QSqlDatabase &connection, TTaskResult &result)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from G_CONTENT_OPTION order by CRM_ID")))
        return false;
    // Column positions are looked up once, before the loop, rather than by name for every row.
    const QSqlRecord record = query.record();
    const int idAt = record.indexOf(QStringLiteral("CRM_ID"));
    const int dateAt = record.indexOf(QStringLiteral("INSERT_DATE"));
    const int descriptionAt = record.indexOf(QStringLiteral("DESCRIPTION"));
    while (query.next()) {
        auto *option = new TContentOption;
        option->crmId = query.valueIntAt(idAt);
        option->insertDate = query.valueDateTimeAt(dateAt);
        option->description = query.valueStringAt(descriptionAt);
        option->storedDescription = option->description;
        append(option);
    }
    return true;
}

QStringList TContentOptionList::descriptions() const
{
    QStringList list;
    for (const TContentOption *option : items)
        list << option->description;
    return list;
}

// Linear search in CRM_ID order; returns nullptr when absent.
TContentOption *TContentOptionList::find(int crmId) const
{
    for (TContentOption *option : items)
        if (option->crmId == crmId)
            return option;
    return nullptr;
}

int TContentOptionList::indexOf(int crmId) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->crmId == crmId)
            return i;
    return -1;
}

TIntTextList TContentOptionList::choices() const
{
    TIntTextList list;
    for (const TContentOption *option : items)
        list << TIntText(option->crmId, option->description);
    return list;
}

// Always translates from storedDescription, so repeated calls never translate an already
// translated text.
void TContentOptionList::translate()
{
    for (TContentOption *option : items)
        option->description = translateInNamedContext("g_content_option.description", option->storedDescription);
}
