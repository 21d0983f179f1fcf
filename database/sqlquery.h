#pragma once
// Query wrapper and transaction guard: every statement of the program runs through TSqlQuery, which
// reports failures in a TTaskResult, binds with the program's NULL rules and builds INSERT, UPDATE,
// DELETE and upsert statements from the cached schema.
#include "core/taskresult.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class TIntTextList;

class TSqlQuery : public QSqlQuery
{
public:
    TSqlQuery();
    explicit TSqlQuery(const QSqlDatabase &connection);
    explicit TSqlQuery(QSqlResult *result);
    TSqlQuery(const TSqlQuery &other) = default;
    TSqlQuery &operator=(const TSqlQuery &other) = default;

    using QSqlQuery::exec;
    using QSqlQuery::prepare;

    [[nodiscard]] bool prepare(TTaskResult &result, const QString &statement);
    [[nodiscard]] bool exec(TTaskResult &result);
    [[nodiscard]] bool execSql(TTaskResult &result, const QString &statement);

    void bindValue(const QString &name, const QVariant &value);
    void bindInt(const QString &name, int value, bool nullFlag = false, int nullValue = 0);
    void bindBool(const QString &name, bool value, bool nullFlag = false, bool nullValue = false);
    void bindString(const QString &name, const QString &text, bool emptyIsNull = false);
    void bindDate(const QString &name, const QDate &date, bool forceNull = false);
    void bindDateTime(const QString &name, const QDateTime &dateTime, bool forceNull = false);

    int valueInt(const QString &name) const;
    bool valueBool(const QString &name) const;
    QString valueString(const QString &name) const;
    QDate valueDate(const QString &name) const;
    QDateTime valueDateTime(const QString &name) const;
    QVariant valueVariant(const QString &name) const;

    int valueIntAt(int index) const { return value(index).toInt(); }
    bool valueBoolAt(int index) const { return value(index).toInt() != 0; }
    QString valueStringAt(int index) const { return value(index).toString(); }
    QDate valueDateAt(int index) const { return value(index).toDate(); }
    QDateTime valueDateTimeAt(int index) const { return value(index).toDateTime(); }
    QDateTime valueDateTimeUtcAt(int index) const;

    // Statements generated from the cached schema of this query's connection.
    [[nodiscard]] bool prepareInsert(TTaskResult &result, const QString &table, bool upsert = false,
                       const QStringList &excluded = QStringList());
    [[nodiscard]] bool prepareUpdate(TTaskResult &result, const QString &table, const QStringList &excluded = QStringList());
    [[nodiscard]] bool prepareUpdate(TTaskResult &result, const QString &table, bool &prepared,
                       const QStringList &excluded = QStringList());
    [[nodiscard]] bool prepareDelete(TTaskResult &result, const QString &table);

    // Keys and shared list queries.
    [[nodiscard]] int getTableKey(TTaskResult &result, const QString &table);
    [[nodiscard]] bool deleteWhere(TTaskResult &result, const QString &table, const QString &column, const QVariant &value);
    [[nodiscard]] bool replaceLinks(TTaskResult &result, const QString &table, const QString &column, const QVariant &value,
                      const QString &secondColumn, const QList<int> &numbers);
    [[nodiscard]] bool selectIntList(TTaskResult &result, const QString &table, const QString &conditionColumn,
                       const QVariant &value, const QString &selectedColumn, QList<int> &out);
    [[nodiscard]] bool selectNumberNames(TTaskResult &result, TIntTextList &out, const QString &table,
                           const QString &numberColumn, const QString &nameColumn,
                           const QString &condition = QString(), int contextIndex = -1);
    [[nodiscard]] static bool selectNumberNames(TTaskResult &result, const QSqlDatabase &connection, TIntTextList &out,
                                  const QString &table, const QString &numberColumn, const QString &nameColumn,
                                  const QString &condition = QString(), int contextIndex = -1);

    // The connection the query was made on; empty for a query made without one.
    QSqlDatabase database;

private:
    int fieldIndexOrDie(const char *reader, const QString &name) const;
    // Qt's Firebird driver treats a procedure call as a select: outside a transaction of the connection
    // it commits the call's own transaction only when the statement is let go of. A call without output
    // values is let go of once it has run (a prepared one is prepared again with its values bound).
    void releaseProcedureCall(bool keepPrepared);
    // Within one open transaction guard a generated statement that is already prepared on this query
    // is reused instead of prepared again (a record list saves many rows of one table).
    [[nodiscard]] bool prepareGenerated(TTaskResult &result, const QString &statement);
    // Whether the statement generated for the same kind, table and exclusions is still prepared.
    bool generatedStillPrepared(char kind, const QString &table, const QStringList &excluded) const;
    void rememberGenerated(char kind, const QString &table, const QStringList &excluded);
    // A generator that fails leaves no statement behind that could be executed in place of its own;
    // returns false for the caller's return.
    bool dropGenerated();
    quint64 m_preparedSerial = 0;
    bool m_preparedOk = false;
    char m_generatedKind = 0;
    QString m_generatedTable;
    QStringList m_generatedExcluded;
    QString m_generatedStatement;
};

// Begins a transaction on construction; rolls it back on destruction unless committed. A guard made
// while another guard is open on the same connection does not begin anything: its commit reports the
// nesting instead of committing the outer guard's work early.
class TTransaction
{
public:
    explicit TTransaction(const QSqlDatabase &connection);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    [[nodiscard]] bool commit(TTaskResult &result);
    // Whether the guard began a transaction of its own.
    bool isActive() const { return m_began; }
    QString beginError() const { return m_beginError; }

    // Serial of the guard open on the connection, 0 when none (used to reuse prepared statements).
    static quint64 openSerial(const QString &connectionName);

    bool committed = false;
    QSqlDatabase database;

private:
    bool m_began = false;
    QString m_beginError;
    quint64 m_serial = 0;
};
