#pragma once
// The rows an exported object owns, found from the schema rather than from a list of tables, and a
// comparison of two such sets through the import's key maps: a round trip that loses, adds or changes
// a row of any table the object owns shows here, whatever the test's fixture put in.
#include "exchange/xmlimport.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace exchangetest {

// Tables whose rows hang on an exported object by a cascading key but do not travel with it, each
// with the reason.
const QHash<QString, QString> &untravelledTables();
// Cascading foreign keys ("TABLE.COLUMN") that tie a row to another without making it that row's.
const QHash<QString, QString> &unowningCascades();

struct OwnedRows
{
    // Rows by table; a row is its columns' texts by column name.
    QMap<QString, QList<QMap<QString, QString>>> rows;
    QString error;
    int count() const;
    QStringList tables() const { return rows.keys(); }
};

// The rows an object owns: the rows of `table` whose `column` is `key`; every row of a table whose
// foreign key to an owned row deletes with it (ON DELETE CASCADE); every row of an owned level in the
// level tables (keyed by LEVEL_DEF_NUM, named L_, M_ or A_); and the rows that owned rows name through
// a reference whose key map is in `follow` (the exchange's own map says which table a column names),
// when the number is the school's (1000000 up; drill options whatever their number). Tables of
// untravelledTables() are left out.
OwnedRows ownedRows(const QSqlDatabase &db, const QString &table, const QString &column, int key, const QStringList &follow);

// The maps the round trips follow: drill options, catalogue rows and symbols, levels, syllabi, tests.
QStringList followedMaps();

// A's rows, every key and reference translated through the import's key maps, against B's rows: the
// rows that only one side has, by table; empty when both hold the same rows. `skip` names
// "TABLE.COLUMN" pairs that the import changes on purpose.
QString compareOwnedRows(const OwnedRows &a, const OwnedRows &b, const TXmlImport &importer, const QSet<QString> &skip = {});

} // namespace exchangetest
