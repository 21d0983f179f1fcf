/*
 * Wraps QSqlQuery so that each prepare and exec reports failure into a TTaskResult together with
 * the statement text, and builds INSERT, upsert, UPDATE and DELETE statements from the schema
 * cache of the query's connection. TTransaction records each open guard in a hash keyed by
 * connection name, under a serial taken from a counter. A query remembers the serial current when
 * it was prepared, so a generated statement is reused only while that same guard is still open.
 * After each exec or execSql, releaseProcedureCall may swap the underlying query for a fresh one
 * on the same connection. The usual order of calls is: generate or prepare, bind, exec, then read
 * values by name or index.
 */
#include "database/sqlquery.h"

#include "core/inttext.h"
#include "database/dbconstants.h"
#include "database/dbtranslate.h"
#include "database/schemacache.h"
#include "database/writepoints.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QVector>

namespace {

// Text of the driver's last error on the query, added after the caller's own prefix.
QString sqlQueryDriverText(const QSqlQuery &query)
{
    return query.lastError().text();
}

// Open transaction guards by connection name, with the serial of each (GUI thread only).
struct SqlOpenGuard {
    // Serials come from pre-incrementing a counter that starts at 0, so an open guard's serial is
    // never 0, and 0 can mean "no guard".
    quint64 serial = 0;
};
// Function-local static, so the hash is created on first use.
QHash<QString, SqlOpenGuard> &sqlOpenGuards()
{
    static QHash<QString, SqlOpenGuard> guards;
    return guards;
}
quint64 sqlNextGuardSerial = 0;

} // namespace

// ---------------------------------------------------------------------------------------------
// TSqlQuery

TSqlQuery::TSqlQuery() = default;

// The connection is kept so that the schema and the open guard serial can be looked up by
// connection name; a default-constructed query has an invalid one.
TSqlQuery::TSqlQuery(const QSqlDatabase &connection) : QSqlQuery(connection), database(connection)
{
}

TSqlQuery::TSqlQuery(QSqlResult *result) : QSqlQuery(result)
{
}

// State is cleared before preparing, so a failed prepare cannot be mistaken for a reusable
// statement. Outside any guard the recorded serial is 0, and such a statement is never reused.
bool TSqlQuery::prepare(TTaskResult &result, const QString &statement)
{
    m_preparedOk = false;
    m_generatedKind = 0;
    if (!QSqlQuery::prepare(statement))
        return result.setSqlError(QStringLiteral("Preparing query: ") + sqlQueryDriverText(*this), statement);
    m_preparedOk = true;
    m_preparedSerial = TTransaction::openSerial(database.connectionName());
    return true;
}

bool TSqlQuery::prepareGenerated(TTaskResult &result, const QString &statement)
{
    // Reused only when it was prepared inside a guard, the text is the same, and that guard is
    // still the one open. Example: a statement prepared under serial 3 is prepared again once the
    // guard with serial 4 is open.
    if (m_preparedOk && m_preparedSerial != 0 && statement == lastQuery()
        && m_preparedSerial == TTransaction::openSerial(database.connectionName()))
        return true;
    return prepare(result, statement);
}

// The kind, table and exclusions must match the last generation. Comparing lastQuery also catches
// text run through the inherited QSqlQuery::exec(QString), which does not reset these members.
bool TSqlQuery::generatedStillPrepared(char kind, const QString &table, const QStringList &excluded) const
{
    return m_preparedOk && m_preparedSerial != 0 && m_generatedKind == kind && m_generatedTable == table
           && m_generatedExcluded == excluded && lastQuery() == m_generatedStatement
           && m_preparedSerial == TTransaction::openSerial(database.connectionName());
}

// Called only after prepareGenerated succeeded, so lastQuery holds the generated text.
void TSqlQuery::rememberGenerated(char kind, const QString &table, const QStringList &excluded)
{
    m_generatedKind = kind;
    m_generatedTable = table;
    m_generatedExcluded = excluded;
    m_generatedStatement = lastQuery();
}

// clear() drops both the prepared statement and its bindings, so a later exec cannot run the
// previous statement.
bool TSqlQuery::dropGenerated()
{
    m_preparedOk = false;
    m_generatedKind = 0;
    QSqlQuery::clear();
    return false;
}

bool TSqlQuery::exec(TTaskResult &result)
{
    if (!QSqlQuery::exec())
        return result.setSqlError(QCoreApplication::translate("TSqlQuery", "Executing query: ")
                                      + sqlQueryDriverText(*this),
                                  lastQuery());
    // keepPrepared is true here, so the statement is prepared again and can be executed once more
    // with new values.
    releaseProcedureCall(true);
    return true;
}

// Running text directly replaces any prepared statement, so the generated-statement cache is
// invalidated first.
bool TSqlQuery::execSql(TTaskResult &result, const QString &statement)
{
    m_preparedOk = false;
    m_generatedKind = 0;
    if (!QSqlQuery::exec(statement))
        return result.setSqlError(QCoreApplication::translate("TSqlQuery", "Executing query: ")
                                      + sqlQueryDriverText(*this),
                                  statement);
    // Ad hoc text has no prepared statement to restore.
    releaseProcedureCall(false);
    return true;
}

// Acts only on the Interbase driver, for a "select" that returned no columns and runs outside an
// open guard. It discards the result by assigning a fresh query, then re-prepares the statement
// and restores its bindings if asked to.
void TSqlQuery::releaseProcedureCall(bool keepPrepared)
{
    // A select always has columns; a "select" without any is a procedure call without output values.
    if (!isSelect() || !record().isEmpty() || !database.isValid() || !driver()
        || driver()->dbmsType() != QSqlDriver::Interbase)
        return;
    // Inside a guard the call belongs to the guard's transaction, which the driver leaves alone.
    if (TTransaction::openSerial(database.connectionName()) != 0)
        return;
    // The statement text and its bindings are saved before the underlying query is replaced.
    const QString statement = lastQuery();
    const QMap<QString, QVariant> values = boundValues();
    bool named = true;
    QVector<QVariant> positional;
    // The bindings are restored by name only if every key appears in the statement text. Otherwise
    // they are taken by position 0, 1, 2… in the same count and restored by position.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        named = named && statement.contains(it.key());
        positional.append(QSqlQuery::boundValue(positional.size()));
    }
    const bool forwardOnly = isForwardOnly();
    const QSql::NumericalPrecisionPolicy precision = numericalPrecisionPolicy();
    // Only the QSqlQuery base is replaced, so database and the m_ members keep their values,
    // including m_preparedSerial.
    static_cast<QSqlQuery &>(*this) = QSqlQuery(database);
    // These are settings of the discarded query, so they are put back on the new one.
    setForwardOnly(forwardOnly);
    setNumericalPrecisionPolicy(precision);
    if (!keepPrepared)
        return;
    // Prepared again under the same serial, so a generated statement is still known as prepared.
    if (!QSqlQuery::prepare(statement)) {
        // Marks the statement as not prepared, so the next generator call builds and prepares it
        // again.
        m_preparedOk = false;
        return;
    }
    if (named) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QSqlQuery::bindValue(it.key(), it.value());
    } else {
        for (int i = 0; i < positional.size(); ++i)
            QSqlQuery::bindValue(i, positional.at(i));
    }
}

void TSqlQuery::bindValue(const QString &name, const QVariant &value)
{
    // Accepts names with or without the colon: "id" and ":id" both bind ":id".
    if (name.startsWith(QLatin1Char(':')))
        QSqlQuery::bindValue(name, value);
    else
        QSqlQuery::bindValue(QLatin1Char(':') + name, value);
}

void TSqlQuery::bindInt(const QString &name, int value, bool nullFlag, int nullValue)
{
    // With nullFlag, the sentinel value binds NULL. Example: bindInt("n", 0, true) binds NULL,
    // while bindInt("n", 0) binds 0.
    bindValue(name, nullFlag && value == nullValue ? QVariant() : QVariant(value));
}

void TSqlQuery::bindBool(const QString &name, bool value, bool nullFlag, bool nullValue)
{
    // Booleans are stored as 1/0. With nullFlag and the default nullValue, false binds NULL.
    bindValue(name, nullFlag && value == nullValue ? QVariant() : QVariant(value ? 1 : 0));
}

void TSqlQuery::bindString(const QString &name, const QString &text, bool emptyIsNull)
{
    // An empty text binds NULL only when emptyIsNull is set; otherwise it binds an empty string.
    bindValue(name, emptyIsNull && text.isEmpty() ? QVariant() : QVariant(text));
}

void TSqlQuery::bindDate(const QString &name, const QDate &date, bool forceNull)
{
    // An invalid date binds NULL even without forceNull.
    bindValue(name, forceNull || !date.isValid() ? QVariant() : QVariant(date));
}

void TSqlQuery::bindDateTime(const QString &name, const QDateTime &dateTime, bool forceNull)
{
    // A null date-time binds NULL even without forceNull.
    bindValue(name, forceNull || dateTime.isNull() ? QVariant() : QVariant(dateTime));
}

// Looks the name up in the current record. An unknown name aborts the program through qFatal,
// naming the reader, instead of returning an invalid value.
int TSqlQuery::fieldIndexOrDie(const char *reader, const QString &name) const
{
    const int index = record().indexOf(name);
    if (index < 0)
        qFatal("%s: Unknown field name %s", reader, name.toLatin1().constData());
    return index;
}

int TSqlQuery::valueInt(const QString &name) const
{
    return value(fieldIndexOrDie("valueInt", name)).toInt();
}

bool TSqlQuery::valueBool(const QString &name) const
{
    // Any non-zero integer reads as true, matching bindBool's 1/0.
    return value(fieldIndexOrDie("valueBool", name)).toInt() != 0;
}

QString TSqlQuery::valueString(const QString &name) const
{
    return value(fieldIndexOrDie("valueString", name)).toString();
}

QDate TSqlQuery::valueDate(const QString &name) const
{
    return value(fieldIndexOrDie("valueDate", name)).toDate();
}

QDateTime TSqlQuery::valueDateTime(const QString &name) const
{
    return value(fieldIndexOrDie("valueDateTime", name)).toDateTime();
}

QVariant TSqlQuery::valueVariant(const QString &name) const
{
    return value(fieldIndexOrDie("valueVariant", name));
}

QDateTime TSqlQuery::valueDateTimeUtcAt(int index) const
{
    // setTimeSpec relabels the same wall-clock time as UTC without shifting it.
    QDateTime dt = value(index).toDateTime();
    dt.setTimeSpec(Qt::UTC);
    return dt;
}

// ---------------------------------------------------------------------------------------------
// Generated statements

bool TSqlQuery::prepareInsert(TTaskResult &result, const QString &table, bool upsert, const QStringList &excluded)
{
    // The kind letters ('I', 'U', 'E', 'D') are part of the reuse check, so switching between
    // insert and upsert on one table builds a new statement.
    const char kind = upsert ? 'U' : 'I';
    if (generatedStillPrepared(kind, table, excluded))
        return true;
    const TConnectionSchema *schema = TSchemaCache::instance().schema(database);
    if (!schema) {
        result.setSqlError(QStringLiteral("prepareInsert %1: No schema for connectionName '%2'")
                               .arg(table, database.connectionName()),
                           QString());
        return dropGenerated();
    }
    const TTableSchema *t = schema->table(table);
    // An empty record means the table is not in the cached schema.
    if (!t || t->record.isEmpty()) {
        result.setSqlError(QStringLiteral("prepareInsert %1: Not in database, or does not have primary key.").arg(table),
                           QString());
        return dropGenerated();
    }
    QString verb = QStringLiteral("INSERT ");
    if (upsert)
        verb = database.driverName() == sqliteDriverName ? QStringLiteral("INSERT OR REPLACE ")
                                                         : QStringLiteral("UPDATE OR INSERT ");
    QString columns;
    QString values;
    // Example: fields id, name and note with note excluded give "INSERT INTO t (id,name) VALUES
    // (:id,:name)".
    for (int i = 0; i < t->record.count(); ++i) {
        const QString name = t->record.fieldName(i);
        if (excluded.contains(name))
            continue;
        if (!columns.isEmpty()) {
            columns += QLatin1Char(',');
            values += QLatin1Char(',');
        }
        columns += name;
        values += QLatin1Char(':') + name;
    }
    const QString statement = verb + QStringLiteral("INTO %1 (%2) VALUES (%3)").arg(table, columns, values);
    if (!prepareGenerated(result, statement)) {
        // Replaces the message set by prepare with one that names the table.
        result.message = QStringLiteral("prepareInsert %1:  %2").arg(table, sqlQueryDriverText(*this));
        return dropGenerated();
    }
    rememberGenerated(kind, table, excluded);
    return true;
}

bool TSqlQuery::prepareUpdate(TTaskResult &result, const QString &table, bool &prepared, const QStringList &excluded)
{
    // prepared reports whether a statement was built at all. A true return with prepared false
    // means there was nothing to update.
    prepared = false;
    if (generatedStillPrepared('E', table, excluded)) {
        prepared = true;
        return true;
    }
    const TConnectionSchema *schema = TSchemaCache::instance().schema(database);
    if (!schema) {
        result.setSqlError(QStringLiteral("prepareUpdate %1: No schema for connectionName '%2'")
                               .arg(table, database.connectionName()),
                           QString());
        return dropGenerated();
    }
    const TTableSchema *t = schema->table(table);
    // A missing table or one without a primary key returns true with prepared false, and leaves
    // the query unchanged.
    if (!t || t->primaryKey.isEmpty())
        return true;
    QString statement;
    for (int i = 0; i < t->record.count(); ++i) {
        const QString name = t->record.fieldName(i);
        if (t->primaryKey.contains(name) || excluded.contains(name))
            continue;
        // Example: table t with key id and columns id, name, qty gives "update t set name = :name,
        // qty = :qty where  id = :id".
        statement += statement.isEmpty() ? QStringLiteral("update %1 set").arg(table) : QStringLiteral(",");
        statement += QStringLiteral(" %1 = :%2").arg(name, name);
    }
    // Every column is either a key or excluded, so there is nothing to set.
    if (statement.isEmpty())
        return true;
    // Set before preparing; a failed prepare still returns false through dropGenerated.
    prepared = true;
    for (int k = 0; k < t->primaryKey.count(); ++k) {
        const QString name = t->primaryKey.fieldName(k);
        statement += k == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ");
        statement += QStringLiteral(" %1 = :%2").arg(name, name);
    }
    if (!prepareGenerated(result, statement)) {
        result.message = QStringLiteral("prepareUpdate %1:  %2").arg(table, sqlQueryDriverText(*this));
        return dropGenerated();
    }
    rememberGenerated('E', table, excluded);
    return true;
}

bool TSqlQuery::prepareUpdate(TTaskResult &result, const QString &table, const QStringList &excluded)
{
    bool prepared = false;
    if (!prepareUpdate(result, table, prepared, excluded))
        return false;
    // Turns "nothing to update" into an error, so this overload returns true only with a prepared
    // statement.
    if (!prepared) {
        result.setSqlError(QStringLiteral("prepareUpdate %1: No primary key fields, or no data fields to update").arg(table),
                           QString());
        return dropGenerated();
    }
    return true;
}

bool TSqlQuery::prepareDelete(TTaskResult &result, const QString &table)
{
    if (generatedStillPrepared('D', table, QStringList()))
        return true;
    const TConnectionSchema *schema = TSchemaCache::instance().schema(database);
    if (!schema) {
        result.setSqlError(QStringLiteral("prepareDelete %1: No schema for connectionName '%2'")
                               .arg(table, database.connectionName()),
                           QString());
        return dropGenerated();
    }
    // The key comes straight from the schema, so an unknown table also gives an empty key.
    const QSqlIndex key = schema->tablePrimaryKey(table);
    if (key.isEmpty()) {
        result.setSqlError(QStringLiteral("prepareDelete %1: No primary key fields in schema").arg(table), QString());
        return dropGenerated();
    }
    // Example: key columns a and b give "delete from t where a = :a and b = :b".
    QString statement = QStringLiteral("delete from %1 where").arg(table);
    for (int k = 0; k < key.count(); ++k) {
        if (k > 0)
            statement += QStringLiteral(" and");
        statement += QStringLiteral(" %1 = :%2").arg(key.fieldName(k), key.fieldName(k));
    }
    if (!prepareGenerated(result, statement)) {
        result.message = QStringLiteral("prepareDelete %1:  %2").arg(table, sqlQueryDriverText(*this));
        return dropGenerated();
    }
    rememberGenerated('D', table, QStringList());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Keys and list queries

int TSqlQuery::getTableKey(TTaskResult &result, const QString &table)
{
    // On SQLite the next key is the table's last sequence value plus 1; with no sequence row yet
    // it is 1. Failures return -1.
    if (database.driverName() == sqliteDriverName) {
        const QString statement = QStringLiteral("SELECT seq FROM userdata.sqlite_sequence WHERE name = :name");
        if (!prepare(result, statement))
            return -1;
        bindValue(QStringLiteral(":name"), table);
        if (!exec(result))
            return -1;
        return next() ? value(0).toInt() + 1 : 1;
    }
    // Other drivers read the next key from the table's ID_ view, which must yield a value of at
    // least 1.
    const QString statement = QStringLiteral("SELECT * FROM ID_%1").arg(table);
    if (!execSql(result, statement))
        return -1;
    if (!next()) {
        result.setSqlError(QCoreApplication::translate("TSqlQuery", "getTableKey: Next failed."), statement);
        return -1;
    }
    const int key = value(0).toInt();
    if (key < 1) {
        result.setSqlError(QCoreApplication::translate("TSqlQuery", "getTableKey: Invalid value %1 returned.").arg(key),
                           statement);
        return -1;
    }
    return key;
}

bool TSqlQuery::deleteWhere(TTaskResult &result, const QString &table, const QString &column, const QVariant &value)
{
    // The table and column names go into the text directly; only the value is bound.
    if (!prepare(result, QStringLiteral("delete from %1 where %2 = :value").arg(table, column)))
        return false;
    bindValue(QStringLiteral(":value"), value);
    return exec(result);
}

bool TSqlQuery::replaceLinks(TTaskResult &result, const QString &table, const QString &column, const QVariant &value,
                             const QString &secondColumn, const QList<int> &numbers)
{
    // All existing rows for the value are deleted first, so an empty list leaves no links.
    if (!deleteWhere(result, table, column, value))
        return false;
    if (numbers.isEmpty())
        return true;
    if (!prepare(result, QStringLiteral("insert into %1(%2, %3) values (:v1, :v2)").arg(table, column, secondColumn)))
        return false;
    // :v1 stays bound across every exec; only :v2 changes for each number.
    bindValue(QStringLiteral(":v1"), value);
    for (int number : numbers) {
        bindValue(QStringLiteral(":v2"), number);
        if (!exec(result))
            return false;
    }
    return true;
}

bool TSqlQuery::selectIntList(TTaskResult &result, const QString &table, const QString &conditionColumn,
                              const QVariant &value, const QString &selectedColumn, QList<int> &out)
{
    // out is cleared first, so on failure it is left empty.
    out.clear();
    // With an empty condition column, all rows of the table are selected, ordered by the selected
    // column.
    if (!conditionColumn.isEmpty()) {
        if (!prepare(result, QStringLiteral("select %1 from %2 where %3 = :v order by %1")
                                 .arg(selectedColumn, table, conditionColumn)))
            return false;
        bindValue(QStringLiteral(":v"), value);
        if (!exec(result))
            return false;
    } else if (!execSql(result, QStringLiteral("select %1 from %2 order by %1").arg(selectedColumn, table))) {
        return false;
    }
    while (next())
        out.append(QSqlQuery::value(0).toInt());
    return true;
}

bool TSqlQuery::selectNumberNames(TTaskResult &result, TIntTextList &out, const QString &table,
                                  const QString &numberColumn, const QString &nameColumn, const QString &condition,
                                  int contextIndex)
{
    // The condition is appended as raw SQL text.
    QString statement = QStringLiteral("select %1, %2 from %3").arg(numberColumn, nameColumn, table);
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + condition;
    if (!execSql(result, statement))
        return false;
    while (next()) {
        QString text = value(1).toString();
        // A negative contextIndex keeps the database text untranslated.
        if (contextIndex >= 0)
            text = translateDatabaseText(contextIndex, text);
        out.append(TIntText(value(0).toInt(), text));
    }
    // out is not cleared, so new pairs join any existing entries before the whole list is sorted.
    sortNumberNames(out);
    return true;
}

bool TSqlQuery::selectNumberNames(TTaskResult &result, const QSqlDatabase &connection, TIntTextList &out,
                                  const QString &table, const QString &numberColumn, const QString &nameColumn,
                                  const QString &condition, int contextIndex)
{
    TSqlQuery q(connection);
    return q.selectNumberNames(result, out, table, numberColumn, nameColumn, condition, contextIndex);
}

// ---------------------------------------------------------------------------------------------
// TTransaction

TTransaction::TTransaction(const QSqlDatabase &connection) : database(connection)
{
    // A second guard on a connection that already has one begins nothing and records why, so its
    // commit fails instead of committing the outer guard's work.
    const QString name = database.connectionName();
    if (sqlOpenGuards().contains(name)) {
        m_beginError = QStringLiteral("A transaction is already open on connection %1.").arg(name);
        return;
    }
    if (!database.transaction()) {
        m_beginError = database.lastError().text();
        // An empty driver message is replaced, so beginError is never blank after a failed begin.
        if (m_beginError.trimmed().isEmpty())
            m_beginError = QStringLiteral("The connection %1 could not begin a transaction.").arg(name);
        return;
    }
    m_began = true;
    // A serial is taken and registered only after the begin succeeded.
    m_serial = ++sqlNextGuardSerial;
    sqlOpenGuards().insert(name, SqlOpenGuard{m_serial});
}

TTransaction::~TTransaction()
{
    if (!m_began)
        return;
    // commit() sets committed even when it fails, so a failed commit is not rolled back a second
    // time here.
    if (!committed)
        database.rollback();
    const auto it = sqlOpenGuards().find(database.connectionName());
    // Only this guard's own entry is removed; the serial check keeps another guard's entry in
    // place.
    if (it != sqlOpenGuards().end() && it->serial == m_serial)
        sqlOpenGuards().erase(it);
}

quint64 TTransaction::openSerial(const QString &connectionName)
{
    const auto it = sqlOpenGuards().constFind(connectionName);
    return it == sqlOpenGuards().constEnd() ? 0 : it->serial;
}

bool TTransaction::commit(TTaskResult &result)
{
    if (committed)
        return result.setSqlError(QStringLiteral("Transaction has already been committed."), QString());
    // Set before any check, so every commit call counts as the guard's one attempt.
    committed = true;
    if (!m_began)
        return result.setSqlError(QStringLiteral("Transaction could not be started: ") + m_beginError, QString());
    // The entry is removed before committing, so openSerial reports no guard from here on, whether
    // or not the commit succeeds.
    const auto it = sqlOpenGuards().find(database.connectionName());
    if (it != sqlOpenGuards().end() && it->serial == m_serial)
        sqlOpenGuards().erase(it);
    // Qt's Firebird driver forgets its transaction when the engine refuses the commit, while the
    // engine keeps it open with its locks until the connection closes. A statement prepared inside
    // the transaction holds the engine's handle of it, so it can still roll it back there.
    QSqlQuery engineRollback(database);
    // Prepared before the commit, while the transaction is still the driver's, and only for
    // Firebird.
    const bool canRollBackOnEngine = database.driverName() == firebirdDriverName
                                     && engineRollback.prepare(QStringLiteral("ROLLBACK"));
    writepoints::reach("commit");
    if (database.commit()) {
        writepoints::reach("committed");
        return true;
    }
    // The error text is taken before the rollback, which can replace the connection's last error.
    const QString error = database.lastError().text();
    // A failed commit must not leave the transaction open with its locks.
    if (!canRollBackOnEngine || !engineRollback.exec())
        database.rollback();
    return result.setSqlError(QStringLiteral("Commit failed.  ") + error, QString());
}
