#pragma once
// Real faults of a test's database for the tests of failed saves: a trigger that refuses the writes to
// a table while it is armed on one connection (its attachment; other connections are not touched).
// The trigger stays in the database copy. (A refused commit is the cloud connection's: Qt's Firebird
// driver forgets a transaction whose commit failed and leaves it open in the engine, so the test
// tunnel service refuses commits instead, TunnelService::refuseTransactions.)
#include <QSqlDatabase>
#include <QString>

namespace velnor::test {

class DatabaseFaults
{
public:
    explicit DatabaseFaults(const QSqlDatabase &db) : m_db(db) {}

    // Inserts, updates and deletes of the table fail with the trigger's exception while on.
    bool failWrites(const QString &table, bool on);
    QString error() const { return m_error; }

    // The text the refusals carry (part of the driver's error).
    static QString refusalText();

private:
    bool install(const QString &table);
    bool setFlag(const QString &name, bool on);
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace velnor::test

#define VERIFY_FAULT(faults, call) QVERIFY2((faults).call, qPrintable((faults).error()))
