/*
 * Lists a database's foreign keys and the columns of its tables by querying the Firebird system
 * tables with plain SQL. foreignKeys joins each foreign-key constraint to the unique constraint it
 * references and pairs their index segments by position. It then folds the consecutive rows of one
 * constraint into a single ForeignKey. tableColumns groups the columns of user tables by table
 * name. On a failed query both return an empty result and, when given a place for it, an error
 * text.
 */
#include "support/schemakeys.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace velnor::test {

QList<ForeignKey> foreignKeys(const QSqlDatabase &db, QString *error)
{
    QList<ForeignKey> keys;
    QSqlQuery query(db);
    // Segments of the foreign key's index are matched to the unique key's index at the same field
    // position, so a two-column key gives two rows. Ordering by name, then position, keeps a
    // constraint's rows adjacent and both column lists aligned. The system columns are
    // space-padded, hence the trims.
    const bool ok = query.exec(QStringLiteral(
        "select trim(rc.RDB$CONSTRAINT_NAME), trim(rc.RDB$RELATION_NAME), trim(s.RDB$FIELD_NAME), "
        "trim(uq.RDB$RELATION_NAME), trim(us.RDB$FIELD_NAME), trim(ref.RDB$DELETE_RULE) "
        "from RDB$RELATION_CONSTRAINTS rc "
        "join RDB$REF_CONSTRAINTS ref on ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
        "join RDB$RELATION_CONSTRAINTS uq on uq.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
        "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
        "join RDB$INDEX_SEGMENTS us on us.RDB$INDEX_NAME = uq.RDB$INDEX_NAME and us.RDB$FIELD_POSITION = s.RDB$FIELD_POSITION "
        "where rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
        "order by 1, s.RDB$FIELD_POSITION"));
    if (!ok) {
        if (error)
            *error = QStringLiteral("foreign keys: ") + query.lastError().text();
        return keys;
    }
    QString constraint;
    while (query.next()) {
        // The rows (FK_A, T, X, ...) and (FK_A, T, Y, ...) make one key with columns [X, Y]; this
        // relies on the rows being sorted by constraint name.
        if (query.value(0).toString() != constraint) {
            constraint = query.value(0).toString();
            ForeignKey key;
            key.table = query.value(1).toString();
            key.target = query.value(3).toString();
            key.deleteRule = query.value(5).toString();
            keys.append(key);
        }
        // Every row, including the first of a key, adds one column pair.
        keys.last().columns.append(query.value(2).toString());
        keys.last().targetColumns.append(query.value(4).toString());
    }
    return keys;
}

QMap<QString, QStringList> tableColumns(const QSqlDatabase &db, QString *error)
{
    QMap<QString, QStringList> columns;
    QSqlQuery query(db);
    // A system flag of 0 or null keeps user tables only, and a null view BLR leaves views out.
    if (!query.exec(QStringLiteral("select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME) from RDB$RELATION_FIELDS rf "
                                   "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                                   "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$VIEW_BLR is null "
                                   "order by 1, rf.RDB$FIELD_POSITION"))) {
        if (error)
            *error = QStringLiteral("columns: ") + query.lastError().text();
        return columns;
    }
    while (query.next())
        columns[query.value(0).toString()].append(query.value(1).toString());
    return columns;
}

} // namespace velnor::test
