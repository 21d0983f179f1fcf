#pragma once
// A fresh copy of the built initial database in a temporary folder, for one test.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

namespace velnor::test {

class TestDatabase
{
public:
    // Copies the initial database (VELNOR_INIT_DB) into a new temporary folder; `ok` tells whether
    // that worked and `error` why not.
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The copied database file and its folder.
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // Opens (once) and returns a plain QIBASE connection to the copy, named uniquely for this fixture.
    QSqlDatabase open();
    QString connectionName() const { return m_connection; }

    // The built initial database file and database resource.
    static QString initialDatabasePath();
    static QString databaseResourcePath();

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    QString m_connection;
};

} // namespace velnor::test
