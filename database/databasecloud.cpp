// TDatabase's cloud connections and the cloud-only requests, handed to the tunnel driver.
#include "database/database.h"

#include "database/dbconstants.h"
#include "httpibase/driver.h"

#include <QSqlDriver>
#include <QSqlDriverCreator>

namespace database_cloud_detail {

// Appends one option to a connect-options string with "; " between them: empty plus X gives X, and
// "A" plus "B" gives "A; B".
QString joinConnectOption(const QString &options, const QString &option)
{
    return options.isEmpty() ? option : options + QStringLiteral("; ") + option;
}

} // namespace database_cloud_detail

void TDatabase::registerCloudDriver()
{
    // Registration happens at most once per name; later calls find the driver available and add
    // nothing.
    if (!QSqlDatabase::isDriverAvailable(cloudDriverName))
        QSqlDatabase::registerSqlDriver(cloudDriverName, new QSqlDriverCreator<THttpIBase::Driver>);
}

QSqlDatabase TDatabase::addCloudConnection(const QString &connectionName, const QString &databaseName,
                                           const QString &user, const QString &password, int port, bool ssl,
                                           const QString &host)
{
    registerCloudDriver();
    QSqlDatabase db = addConnection(connectionName, host, databaseName, user, password, port, cloudDriverName);
    // The SSL option is appended to any options addConnection already set rather than replacing
    // them.
    if (ssl)
        db.setConnectOptions(database_cloud_detail::joinConnectOption(db.connectOptions(), useSslOption));
    return db;
}

QSqlDatabase TDatabase::addCloudTokenConnection(const QString &connectionName, const QString &host,
                                                const QString &databaseName, int port, bool ssl)
{
    registerCloudDriver();
    // The login name and password stay empty. The token option is always added, SSL is added after
    // it when asked, and the result is set in one call.
    QSqlDatabase db = addConnection(connectionName, host, databaseName, QString(), QString(), port, cloudDriverName);
    QString options = database_cloud_detail::joinConnectOption(db.connectOptions(), useTokenOption);
    if (ssl)
        options = database_cloud_detail::joinConnectOption(options, useSslOption);
    db.setConnectOptions(options);
    return db;
}

THttpIBase::Driver *TDatabase::cloudDriver(const QSqlDatabase &connection)
{
    // qobject_cast yields null for any driver that is not the tunnel driver, which the methods
    // below use to tell cloud connections apart.
    return qobject_cast<THttpIBase::Driver *>(connection.driver());
}

bool TDatabase::sendLtiResult(TTaskResult &result, const QSqlDatabase &connection, const QString &resultData)
{
    THttpIBase::Driver *driver = cloudDriver(connection);
    // Other drivers fail with a database error and this message in the result.
    if (!driver)
        return result.set(QStringLiteral("Cannot return LTI results with this driver"), TTaskResult::etDatabaseError);
    return driver->sendLtiResult(result, resultData);
}

void TDatabase::setCloudResponseTimeout(int seconds, const QSqlDatabase &connection)
{
    // Connections that are not cloud connections are ignored and report nothing.
    if (THttpIBase::Driver *driver = cloudDriver(connection))
        driver->setResponseTimeout(seconds);
}
