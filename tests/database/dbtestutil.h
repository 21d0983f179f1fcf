#pragma once
// Small helpers shared by the database tests.
#include "core/taskresult.h"
#include "database/sqlquery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace dbtest {

// Runs DDL outside a transaction (committed at once); false with the error text in `error`.
inline bool run(const QSqlDatabase &db, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

inline int count(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// A ten-column table with a key procedure, as record classes use them.
inline bool createRecordTable(const QSqlDatabase &db, const QString &table)
{
    return run(db, QStringLiteral("CREATE TABLE %1 (REC_NUM INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                  "AMOUNT INTEGER, PRICE DOUBLE PRECISION, BORN DATE, STAMP TIMESTAMP, "
                                  "FLAG SMALLINT, NOTE VARCHAR(200), BIG BIGINT, CODE VARCHAR(10))").arg(table))
           && run(db, QStringLiteral("CREATE SEQUENCE GEN_%1 START WITH 999999").arg(table))
           && run(db, QStringLiteral("CREATE PROCEDURE ID_%1 RETURNS (ID INTEGER) AS BEGIN "
                                     "ID = NEXT VALUE FOR GEN_%1; SUSPEND; END").arg(table));
}

} // namespace dbtest
