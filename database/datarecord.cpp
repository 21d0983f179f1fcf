#include "database/datarecord.h"

TDataRecord::~TDataRecord() = default;

bool TDataRecord::save(TTaskResult &result, TSqlQuery &query)
{
    const QString table = tableName();
    bool chosen = false;
    bool ok = true;
    if (deleted && !newRecord) {
        chosen = true;
        ok = query.prepareDelete(result, table);
    } else if (deleted && newRecord) {
        // never reached the database
    } else if (newRecord) {
        chosen = true;
        ok = query.prepareInsert(result, table, false, excludedFields());
    } else if (modified) {
        chosen = true;
        ok = query.prepareUpdate(result, table, excludedFields());
    }
    if (chosen && ok) {
        bindValues(query, deleted);
        ok = query.exec(result);
    }
    if (!ok) {
        result.message += QLatin1Char('\n') + table + QStringLiteral(" key=") + keyText();
        return false;
    }
    modified = false;
    newRecord = false;
    deleted = false;
    return true;
}

int TDataRecord::newKey(TTaskResult &result, TSqlQuery &query)
{
    return query.getTableKey(result, tableName());
}
