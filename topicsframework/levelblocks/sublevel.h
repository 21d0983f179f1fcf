#pragma once
// Statements on a level's rows of a sub-level table, keyed by LEVEL_DEF_NUM. Table and column names
// come from code or from data (a topic's DATABASE_NAME): they go into a statement only as plain
// upper-case identifiers that the connection's cached schema knows; every value is bound.
#include "core/taskresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class TTopicLevelBatch;

namespace sublevel {

// The integer column of every row of the level, in the order the batch delivers them.
[[nodiscard]] bool read(TTaskResult &result, TTopicLevelBatch &batch, int levelNumber, const QString &table,
                        const QString &column, QList<int> &values);
// The level's rows are deleted, then one row per value inserted.
[[nodiscard]] bool write(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, const QString &table,
                         const QString &column, const QList<int> &values);
[[nodiscard]] bool remove(TTaskResult &result, const QSqlDatabase &connection, int levelNumber, const QString &table);
// Fails the result (code 15) unless the table, and the column when given, are known plain identifiers.
[[nodiscard]] bool checkIdentifier(TTaskResult &result, const QSqlDatabase &connection, const QString &table,
                                   const QString &column = QString());

} // namespace sublevel
