/*
 * Runs the reads, replacements and deletes on a level's rows of a sub-level table. Before any
 * write or delete, the table and column names are checked against the connection's schema cache.
 * Reads go through the level batch's query for the table and take one integer column.
 */
#include "topicsframework/levelblocks/sublevel.h"

#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"

#include <QCoreApplication>
#include <QSqlRecord>

namespace sublevelimpl {

QString tr(const char *text)
{
    // Texts are translated in the "TTopicLevel" context, so they share translations with that
    // class.
    return QCoreApplication::translate("TTopicLevel", text);
}

} // namespace sublevelimpl

using namespace sublevelimpl;

namespace sublevel {

bool checkIdentifier(TTaskResult &result, const QSqlDatabase &connection, const QString &table, const QString &column)
{
    const TTableSchema *known = TSchemaCache::instance().knownTable(connection, table);
    if (!known)
        return result.set(tr("Unknown level table %1.").arg(table), TTaskResult::etDatabaseError);
    // An empty column checks the table alone. A named column must be a plain identifier and appear
    // in the cached table record.
    if (!column.isEmpty() && (!isPlainIdentifier(column) || known->record.indexOf(column) < 0))
        return result.set(tr("Unknown column %1 in level table %2.").arg(column, table), TTaskResult::etDatabaseError);
    return true;
}

bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber, const QString &table, const QString &column,
          QList<int> &values)
{
    // Values are cleared first, so a failed read leaves an empty list.
    values.clear();
    TSqlQuery rows;
    if (!batch.tableQuery(result, rows, levelNumber, table))
        return false;
    // The column position is found once from the result record, and every row is then read by that
    // position.
    const int at = rows.record().indexOf(column);
    if (at < 0)
        return result.setSqlError(QStringLiteral("subLevelRead: Unknown field %1 in table %2.").arg(column, table), QString());
    while (rows.next())
        values.append(rows.valueIntAt(at));
    return true;
}

bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, const QString &table,
           const QString &column, const QList<int> &values)
{
    // Both the value column and the LEVEL_DEF_NUM key column are checked before the statement is
    // built.
    if (!checkIdentifier(result, connection, table, column) || !checkIdentifier(result, connection, table, QStringLiteral("LEVEL_DEF_NUM")))
        return false;
    TSqlQuery query(connection);
    return query.replaceLinks(result, table, QStringLiteral("LEVEL_DEF_NUM"), levelNumber, column, values);
}

bool remove(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, const QString &table)
{
    if (!checkIdentifier(result, connection, table, QStringLiteral("LEVEL_DEF_NUM")))
        return false;
    TSqlQuery query(connection);
    // This deletes every row of the level in the table, keyed by LEVEL_DEF_NUM.
    return query.deleteWhere(result, table, QStringLiteral("LEVEL_DEF_NUM"), levelNumber);
}

} // namespace sublevel
