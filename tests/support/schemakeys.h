#pragma once
// The keys a database's own catalogue declares: every foreign key with its delete rule, and the
// columns of every table. Read with plain SQL, so that tests can walk the schema without the
// program's own reading of it.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velnor::test {

struct ForeignKey
{
    QString table;
    QStringList columns;
    QString target;
    QStringList targetColumns;
    // "CASCADE", "SET NULL", "RESTRICT" ...
    QString deleteRule;
};

// Every foreign key between the database's own tables; `error` is set when the catalogue cannot be
// read.
QList<ForeignKey> foreignKeys(const QSqlDatabase &db, QString *error = nullptr);
// The columns of every table of the database (views left out), in column order.
QMap<QString, QStringList> tableColumns(const QSqlDatabase &db, QString *error = nullptr);

} // namespace velnor::test
