#pragma once
// A fresh copy of the built initial database in a temporary folder, for one test: extracted from the
// database resource and opened exactly as the program does it (TDatabase).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace velnor::test {

class TestDatabase
{
public:
    // Extracts the initial database from the built database resource (VELNOR_DATABASE_RCC) into a new
    // temporary folder; `ok` tells whether that worked and `error` why not.
    TestDatabase();
    // The same, with a preparation applied: the first copy of a process with this preparation's name
    // is prepared by `prepare` (on a connection of its own; it gives the error text, empty when all
    // went well) and kept; later ones are plain file copies of it. The name stands for what `prepare`
    // does: two preparations of one name must do the same.
    using Preparation = std::function<QString(const QSqlDatabase &)>;
    TestDatabase(const QString &preparationName, const Preparation &prepare);
    // A preparation that runs the statements in order, each a commit of its own, and stops at the first
    // that fails.
    static Preparation statements(const QStringList &sql);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The copied database file and its folder.
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // Opens (once) and returns a connection to the copy made by TDatabase, named uniquely for this
    // fixture; its schema is dropped from the schema cache when the fixture ends.
    QSqlDatabase open();
    QString connectionName() const { return m_connection; }

    // The built initial database file and database resource. The resource folder of the process is
    // set to the resource's folder, so "database:" finds it.
    static QString initialDatabasePath();
    static QString databaseResourcePath();

    // Turns the engine's forced writes on (as the built database has them) or off in a database file's
    // header; the copies made of it keep the setting. Off, a commit leaves its pages to the system's
    // cache instead of waiting for the disk, which on a busy machine takes most of the time of a test
    // that commits a lot; a test that ends the program (not the machine) loses nothing by it. False
    // with the engine's text in `error`.
    static bool setForcedWrites(const QString &path, bool on, QString *error = nullptr);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    QString m_connection;
};

} // namespace velnor::test
