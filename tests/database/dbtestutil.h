#pragma once
// The database tests' names for the shared statement helpers (tests/support/dbtestutil.h), and a
// record table of the kind record classes use.
#include "core/taskresult.h"
#include "database/sqlquery.h"
#include "support/dbtestutil.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace dbtest {

using velnor::test::count;
using velnor::test::run;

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
