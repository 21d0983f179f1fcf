#pragma once
// The program's entry to its databases: the embedded Firebird environment, the local database
// extracted from the resources, named connections, versions, upgrades and the login queries.
#include "core/taskresult.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>

class QWidget;

namespace THttpIBase {
class Driver;
}

class TDatabase
{
    Q_DECLARE_TR_FUNCTIONS(TDatabase)
public:
    // Environment of the embedded engine; called before the application object exists. FIREBIRD is
    // set only when a Firebird folder is bundled beside the program (exe + "/../lib/firebird").
    static void initialiseEnvironment(const char *argv0);
    static QString serverHost();
    static bool isCloudConnection(const QSqlDatabase &connection);
    static bool isLocalConnection(const QSqlDatabase &connection);

    static QSqlDatabase addConnection(const QString &connectionName, const QString &host, const QString &databaseName,
                                      const QString &user, const QString &password, int port,
                                      const QString &driverName);
    static QSqlDatabase addFirebirdConnection(const QString &connectionName, const QString &host,
                                              const QString &databaseName, const QString &user,
                                              const QString &password, int port = 3050);

    // Cloud connections through the tunnel driver (registered as "HTTPIBASE" when first needed), with a
    // login name and password or with a login token; not yet open.
    static QSqlDatabase addCloudConnection(const QString &connectionName, const QString &databaseName,
                                           const QString &user, const QString &password, int port, bool ssl,
                                           const QString &host);
    static QSqlDatabase addCloudTokenConnection(const QString &connectionName, const QString &host,
                                                const QString &databaseName, int port, bool ssl);
    // The two cloud-only requests that have no SQL form; other drivers fail or are left alone.
    [[nodiscard]] static bool sendLtiResult(TTaskResult &result, const QSqlDatabase &connection, const QString &resultData);
    static void setCloudResponseTimeout(int seconds, const QSqlDatabase &connection);
    // The tunnel driver of a connection, or null for any other driver.
    static THttpIBase::Driver *cloudDriver(const QSqlDatabase &connection);

    // Copies ":/database/" + entry out of the database resource into the target file, readable and
    // writable by its owner only. The copy is made beside the target, forced to the disk and only then
    // renamed into place: a failed or stopped copy leaves no file at the target. A failure's details
    // name the file and, for a system error, the system's own words.
    [[nodiscard]] static bool extractDatabase(TTaskResult &result, const QString &targetFile, const QString &entryName,
                                bool setPermissions);
    // The size of the packed database entry, -1 when the resource cannot be had.
    static qint64 packedDatabaseSize(const QString &entryName);
    // Whether the file is the beginning of the packed database and no more: a first copy that an
    // earlier start (writing in place) left cut short. A database of its own never is.
    static bool isCutShortCopy(const QString &file, const QString &entryName);
    // Renames the file within its folder to "<name>.<date>-<time>.bad" (a free name); the new path, or
    // empty with the reason in the task result. Nothing is deleted or copied.
    static QString setAsideDatabaseFile(TTaskResult &result, const QString &file);
    static int databaseVersion(TTaskResult &result, const QSqlDatabase &connection);
    [[nodiscard]] static bool readVersions(TTaskResult &result, const QSqlDatabase &connection, int &databaseVersion,
                             int &contentVersion);

    // Upgrades with the needed resources registered; the returned text is empty on success.
    static QString upgradeDatabase(QSqlDatabase &connection, int fromVersion, int toVersion, int contentVersion,
                                   int contentLimit, QWidget *progressWindow = nullptr);
    // What this build lacks to upgrade a database from one version to the other (the first missing
    // step's task file, or the database resource), empty when it has every step. Checked before an
    // upgrade begins, so that a database the build cannot bring up to date is left as it is.
    static QString missingUpgradeStep(int fromVersion, int toVersion);
    // The bytes are run only when they came over HTTPS (`source`) and their SHA-256 equals the digest
    // that the loaded versions document gives for the content version.
    static QString applyContentUpdate(QSqlDatabase &connection, int contentVersion, const QByteArray &updateBytes,
                                      const QUrl &source, QWidget *progressWindow = nullptr);
    static QString executeScript(QSqlDatabase &connection, const QString &scriptFile);
    // Brings a database of the program's version but an older shape to the present one (see
    // `TSchemaRepair`); nothing is run, and nothing registered, while every check finds the present shape.
    static QString repairSchema(QSqlDatabase &connection);

    // Login queries and passwords. checkLogin returns false when a statement failed, and (code 12,
    // etLoginFailed, with the reason) when the name and password fit more than one user; otherwise the
    // user number tells: -1 no such user, 0 wrong password, else the user signed in.
    [[nodiscard]] static bool checkLogin(TTaskResult &result, const QSqlDatabase &connection, bool localDatabase,
                           const QString &loginName, const QString &password, int &userNumber, int &accessLevel,
                           QString &firstName, QString &lastName);
    [[nodiscard]] static bool readUser(TTaskResult &result, const QSqlDatabase &connection, int userNumber, QString &loginName,
                         int &accessLevel, QString &firstName, QString &lastName);
    [[nodiscard]] static bool findUserNumber(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName,
                               int &userNumber);
    [[nodiscard]] static bool verifyCurrentPassword(TTaskResult &result, const QSqlDatabase &connection, int userNumber,
                                      const QString &password);
    [[nodiscard]] static bool changePassword(TTaskResult &result, const QSqlDatabase &connection, bool localDatabase,
                               int userNumber, const QString &currentPassword, const QString &newPassword);
    [[nodiscard]] static bool usesLocalPasswords(TTaskResult &result, const QSqlDatabase &connection, int number);

private:
    static void registerCloudDriver();
    [[nodiscard]] static bool cloudChangePassword(TTaskResult &result, const QSqlDatabase &connection, int userNumber,
                                    const QString &currentPassword, const QString &newPassword);
};
