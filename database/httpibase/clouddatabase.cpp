/*
 * Sets up cloud connections through the tunnel driver and reaches that driver for requests that
 * have no SQL form. Each connection function first registers the driver, then adds an ordinary
 * connection under the cloud driver name and appends its own connect options. The token connection
 * has no user or password. Requests on an existing connection go through cloudDriver, which yields
 * null for a connection of another driver. In that case sendLtiResult fails with a database error
 * and a timeout change is dropped.
 */
#include "database/httpibase/clouddatabase.h"

#include "database/database.h"
#include "database/dbconstants.h"
#include "database/httpibase/driver.h"

#include <QSqlDriver>
#include <QSqlDriverCreator>

void TCloudDatabase::registerDriver()
{
    // Registering only when the driver is unknown lets every connection function call this first,
    // and repeat calls add no second creator.
    if (!QSqlDatabase::isDriverAvailable(cloudDriverName))
        QSqlDatabase::registerSqlDriver(cloudDriverName, new QSqlDriverCreator<THttpIBase::Driver>);
}

namespace {

// Appends an option with the "; " separator: "A" plus "B" gives "A; B", while "" plus "B" gives
// just "B".
QString cdbJoinOption(const QString &options, const QString &option)
{
    return options.isEmpty() ? option : options + QStringLiteral("; ") + option;
}

} // namespace

QSqlDatabase TCloudDatabase::addCloudConnection(const QString &connectionName, const QString &databaseName,
                                                const QString &user, const QString &password, int port, bool ssl,
                                                const QString &host)
{
    registerDriver();
    QSqlDatabase db = TDatabase::addConnection(connectionName, host, databaseName, user, password, port, cloudDriverName);
    if (ssl)
        db.setConnectOptions(cdbJoinOption(db.connectOptions(), useSslOption));
    return db;
}

QSqlDatabase TCloudDatabase::addCloudTokenConnection(const QString &connectionName, const QString &host,
                                                     const QString &databaseName, int port, bool ssl)
{
    registerDriver();
    QSqlDatabase db = TDatabase::addConnection(connectionName, host, databaseName, QString(), QString(), port,
                                               cloudDriverName);
    QString options = cdbJoinOption(db.connectOptions(), useTokenOption);
    if (ssl)
        options = cdbJoinOption(options, useSslOption);
    db.setConnectOptions(options);
    return db;
}

THttpIBase::Driver *TCloudDatabase::cloudDriver(const QSqlDatabase &connection)
{
    return qobject_cast<THttpIBase::Driver *>(connection.driver());
}

bool TCloudDatabase::sendLtiResult(TTaskResult &result, const QSqlDatabase &connection, const QString &resultData)
{
    THttpIBase::Driver *driver = cloudDriver(connection);
    if (!driver)
        return result.set(QStringLiteral("Cannot return LTI results with this driver"), TTaskResult::etDatabaseError);
    return driver->sendLtiResult(result, resultData);
}

void TCloudDatabase::setCloudResponseTimeout(int seconds, const QSqlDatabase &connection)
{
    if (THttpIBase::Driver *driver = cloudDriver(connection))
        driver->setResponseTimeout(seconds);
}
