#pragma once
// The program's two named connections (main and local) on one fresh copy of the initial database,
// for a session object (TAppSession::attachDatabases) in one test; the settings are the edition's
// and are put back when the fixture ends. Header only: the programs using it link the database layer.
#include "core/programsettings.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace velnor::test {

class SessionDatabase
{
public:
    // With a preparation, the copy is of the prepared database (TestDatabase).
    explicit SessionDatabase(int edition = 2, const QString &preparationName = QString(),
                             const TestDatabase::Preparation &prepare = TestDatabase::Preparation())
        : tdb(preparationName, prepare)
    {
        settings->setAppNum(edition);
        for (const QString &name : {mainConnectionName, localConnectionName}) {
            QSqlDatabase db = TDatabase::addFirebirdConnection(name, TDatabase::serverHost(), tdb.path(), firebirdUser,
                                                               TDatabase::serverHost().isEmpty() ? QString()
                                                                                                 : firebirdPassword());
            db.open();
        }
    }
    ~SessionDatabase()
    {
        for (const QString &name : {mainConnectionName, localConnectionName}) {
            dropSchema(name);
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                if (db.isOpen())
                    db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    SessionDatabase(const SessionDatabase &) = delete;
    SessionDatabase &operator=(const SessionDatabase &) = delete;

    QSqlDatabase main() const { return QSqlDatabase::database(mainConnectionName, false); }
    bool ok() const { return tdb.ok() && main().isOpen(); }
    QString error() const { return tdb.ok() ? main().lastError().text() : tdb.error(); }

    SettingsScope settings;
    TestDatabase tdb;
};

} // namespace velnor::test
