#pragma once
// Cloud connections: the tunnel driver registered as "HTTPIBASE", connections with a login name and
// password or with a login token, and the two cloud-only requests that have no SQL form.
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

namespace THttpIBase {
class Driver;
}

class TCloudDatabase
{
    Q_DECLARE_TR_FUNCTIONS(TDatabase)
public:
    // Registers the tunnel driver with the framework when it is not known yet.
    static void registerDriver();

    static QSqlDatabase addCloudConnection(const QString &connectionName, const QString &databaseName,
                                           const QString &user, const QString &password, int port, bool ssl,
                                           const QString &host);
    static QSqlDatabase addCloudTokenConnection(const QString &connectionName, const QString &host,
                                                const QString &databaseName, int port, bool ssl);

    static bool sendLtiResult(TTaskResult &result, const QSqlDatabase &connection, const QString &resultData);
    static void setCloudResponseTimeout(int seconds, const QSqlDatabase &connection);

    // The tunnel driver of a connection, or null for any other driver.
    static THttpIBase::Driver *cloudDriver(const QSqlDatabase &connection);
};
