#pragma once
// The program's two named connections for a session object: the main connection on the cloud (the
// test tunnel service in execute mode, which runs the statements on its own copy of the initial
// database) and the local connection on another copy. A refused commit is then what a lost cloud
// reply gives: TunnelService::refuseTransactions. Header only; the program links cloudfixture.cpp
// and tunnelservice.cpp.
#include "cloudfixture.h"

#include "core/programsettings.h"
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace velnor::test {

class CloudSessionDatabase
{
public:
    explicit CloudSessionDatabase(int edition = 2)
    {
        settings->setAppNum(edition);
        installCloudTestUi();
        cloud.name = mainConnectionName;
        if (!cloud.service.enableExecuteMode(&m_error))
            return;
        if (!cloud.start(&m_error))
            return;
        QSqlDatabase db = TDatabase::addFirebirdConnection(localConnectionName, TDatabase::serverHost(), local.path(),
                                                           firebirdUser,
                                                           TDatabase::serverHost().isEmpty() ? QString() : firebirdPassword());
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~CloudSessionDatabase()
    {
        dropSchema(mainConnectionName);
        dropSchema(localConnectionName);
        {
            QSqlDatabase db = QSqlDatabase::database(localConnectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(localConnectionName);
    }
    CloudSessionDatabase(const CloudSessionDatabase &) = delete;
    CloudSessionDatabase &operator=(const CloudSessionDatabase &) = delete;

    bool ok() const { return m_error.isEmpty() && local.ok(); }
    QString error() const { return local.ok() ? m_error : local.error(); }
    // The cloud connection the session uses, and the service's own database to read rows from.
    QSqlDatabase main() const { return cloud.db; }
    QSqlDatabase server() const { return cloud.service.database(); }

    SettingsScope settings;
    TestDatabase local;
    CloudFixture cloud;

private:
    QString m_error;
};

} // namespace velnor::test
