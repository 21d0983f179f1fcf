/*
 * Holds the database-level tasks: setting up Firebird connections, extracting the bundled local
 * database from a resource file, reading the version rows, and running upgrades, schema repairs
 * and verified content updates. Each upgrade path drops the cached schema of the connection
 * afterwards. It also handles sign-in and password changes against G_USER, hashing locally on
 * Firebird and passing through to the cloud driver for cloud connections. Most methods report
 * failure through the TTaskResult they are given and return false or a sentinel value; the upgrade
 * methods instead return their message text, which is empty when nothing was reported.
 */
#include "database/database.h"

#include "database/dbconstants.h"
#include "database/dbupgrade.h"
#include "httpibase/driver.h"
#include "database/resourcefiles.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "database/userpassword.h"
#include "database/versionsfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Environment and connections

void TDatabase::initialiseEnvironment(const char *argv0)
{
    const QString program = argv0 ? QString::fromLatin1(argv0) : QString();
    const QString folder = QFileInfo(program).absolutePath();
    // The FIREBIRD variable is set only when a lib/firebird folder exists next to the program's
    // folder; otherwise the environment is left as it is.
    const QString bundled = QDir::cleanPath(folder + QStringLiteral("/../lib/firebird"));
    if (QFileInfo(bundled).isDir())
        qputenv("FIREBIRD", bundled.toLatin1());
}

QString TDatabase::serverHost()
{
    // The host name is given only when USE_FBSERVER is set; otherwise the result is empty.
    return qEnvironmentVariableIsSet("USE_FBSERVER") ? serverHostName : QString();
}

bool TDatabase::isCloudConnection(const QSqlDatabase &connection)
{
    return connection.driverName().compare(cloudDriverName, Qt::CaseInsensitive) == 0;
}

bool TDatabase::isLocalConnection(const QSqlDatabase &connection)
{
    const QString host = connection.hostName();
    // Without USE_FBSERVER, serverHost is empty, so only a connection with an empty host name
    // counts as local.
    return host.isEmpty() || host.compare(serverHost(), Qt::CaseInsensitive) == 0;
}

QSqlDatabase TDatabase::addConnection(const QString &connectionName, const QString &host, const QString &databaseName,
                                      const QString &user, const QString &password, int port,
                                      const QString &driverName)
{
    // An earlier connection with the same name is closed and removed first. The inner block
    // destroys the handle before removeDatabase, so no copy of the connection is still alive when
    // it is removed.
    if (QSqlDatabase::contains(connectionName)) {
        {
            QSqlDatabase old = QSqlDatabase::database(connectionName, false);
            if (old.isOpen())
                old.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName, connectionName);
    db.setDatabaseName(databaseName);
    db.setUserName(user);
    db.setPassword(password);
    if (driverName == firebirdDriverName) {
        // For Firebird the port is carried in the host text. Host "srv" with port 3055 becomes
        // "srv/3055", while port 0 or 3050, or a host that already holds a slash, leaves the host
        // as it is.
        if (port != 0 && port != 3050 && !host.contains(QLatin1Char('/')))
            db.setHostName(host + QLatin1Char('/') + QString::number(port));
        else
            db.setHostName(host);
        // Every Firebird connection asks for UTF8 as its character set.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    } else {
        db.setHostName(host);
        db.setPort(port);
    }
    return db;
}

QSqlDatabase TDatabase::addFirebirdConnection(const QString &connectionName, const QString &host,
                                              const QString &databaseName, const QString &user,
                                              const QString &password, int port)
{
    return addConnection(connectionName, host, databaseName, user, password, port, firebirdDriverName);
}

// ---------------------------------------------------------------------------------------------
// Local database and versions

bool TDatabase::extractDatabase(TTaskResult &result, const QString &targetFile, const QString &entryName,
                                bool setPermissions)
{
    TScopedResourceFile resource(databaseResourceFile);
    if (!resource.isRegistered())
        return result.setSqlError(tr("Error registering database resource file."),
                                  tr("Resource file: %1").arg(resourceFileSearchText(databaseResourceFile)));
    QFile entry(QStringLiteral(":/database/") + entryName);
    if (!entry.open(QIODevice::ReadOnly))
        return result.setSqlError(tr("Error opening database in resource file."),
                                  tr("Resource file: %1").arg(resourceFileSearchText(databaseResourceFile)));
    const QString details = tr("Database file: %1").arg(targetFile);
    const QFileInfo info(targetFile);
    // An existing file, or a link under that name, is removed first, so the copy is written into a
    // newly created file.
    if (info.exists() || info.isSymLink()) {
        if (!QFile::remove(targetFile))
            return result.setSqlError(tr("Error removing existing local database file."), details);
    } else {
        const QString folder = info.absolutePath();
        if (!QDir(folder).exists()) {
            if (!QDir().mkpath(folder))
                return result.setSqlError(tr("Error creating path to local database file."), details);
            // The database holds the users' password hashes: its folder is the owner's alone.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    QFile target(targetFile);
    if (!target.open(QIODevice::WriteOnly))
        return result.setSqlError(tr("Error creating and opening local database file for writing."), details);
    // The new file is limited to its owner's read and write rights before any data is written to
    // it.
    target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const qint64 chunkSize = 16 * 1024 * 1024;
    qint64 written = 0;
    // Copies in chunks of 16 MiB. A short write closes the target and fails at once.
    while (!entry.atEnd()) {
        const QByteArray chunk = entry.read(chunkSize);
        if (chunk.isEmpty())
            break;
        if (target.write(chunk) != chunk.size()) {
            target.close();
            return result.setSqlError(tr("Error writing local database file."), details);
        }
        written += chunk.size();
    }
    const qint64 expected = entry.size();
    entry.close();
    const bool flushed = target.flush();
    target.close();
    // A failed flush, or a byte count that differs from the resource entry's size, counts as a
    // write error, even when every chunk was written.
    if (!flushed || written != expected)
        return result.setSqlError(tr("Error writing local database file."), details);
    if (setPermissions)
        QFile::setPermissions(targetFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

int TDatabase::databaseVersion(TTaskResult &result, const QSqlDatabase &connection)
{
    TSqlQuery q(connection);
    if (!q.execSql(result, QStringLiteral("SELECT version_num FROM g_version")))
        return -1;
    // A table with no row gives -1. A non-positive version is returned as read, with an error set
    // in result, so callers must check result as well as the value.
    if (!q.next()) {
        result.setSqlError(tr("Version table is empty"), QString());
        return -1;
    }
    const int version = q.value(0).toInt();
    if (version <= 0)
        result.setSqlError(tr("Unexpected database version %1").arg(version), QString());
    return version;
}

bool TDatabase::readVersions(TTaskResult &result, const QSqlDatabase &connection, int &databaseVersion,
                             int &contentVersion)
{
    databaseVersion = -1;
    contentVersion = -1;
    TSqlQuery q(connection);
    if (!q.execSql(result, QStringLiteral("SELECT * FROM g_version")))
        return false;
    if (!q.next())
        return result.setSqlError(tr("Version table is empty"), QString());
    const QSqlRecord record = q.record();
    databaseVersion = q.value(record.indexOf(QStringLiteral("version_num"))).toInt();
    if (databaseVersion <= 0)
        return result.setSqlError(tr("Unexpected database version %1").arg(databaseVersion), QString());
    // Without a content_version_num column, a database at version 100 counts as content version
    // 10000, and any other version counts as content version 0.
    const int contentColumn = record.indexOf(QStringLiteral("content_version_num"));
    if (contentColumn < 0) {
        contentVersion = databaseVersion == 100 ? 10000 : 0;
        return true;
    }
    contentVersion = q.value(contentColumn).toInt();
    if (contentVersion <= 0)
        return result.setSqlError(tr("Unexpected content version %1").arg(contentVersion), QString());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Upgrades with their resources registered

QString TDatabase::upgradeDatabase(QSqlDatabase &connection, int fromVersion, int toVersion, int contentVersion,
                                   int contentLimit, QWidget *progressWindow)
{
    // Resource registration stays in scope for the whole upgrade and ends when the method returns.
    TScopedResourceFile resource(databaseResourceFile);
    if (!resource.isRegistered())
        return tr("Error registering database resource file.") + QStringLiteral("\n\n")
               + tr("Resource file: %1").arg(resourceFileSearchText(databaseResourceFile));
    auto upgrade = std::make_unique<TDBUpgrade>();
    connectUpgradeProgress(upgrade.get(), progressWindow);
    const QString text = upgrade->DBUpgrade(connection, fromVersion, toVersion, contentVersion, contentLimit);
    // The upgrade object is destroyed before the schema is dropped and its text returned.
    upgrade.reset();
    // The structure may have changed: a schema read before the upgrade is out of date.
    dropSchema(connection.connectionName());
    return text;
}

QString TDatabase::repairSchema(QSqlDatabase &connection)
{
    const QVector<TSchemaRepair> &repairs = schemaRepairs();
    // The repair is needed when any check query returns a row or cannot run. When none is needed,
    // nothing is registered and an empty text comes back.
    const bool needed = std::any_of(repairs.begin(), repairs.end(), [&connection](const TSchemaRepair &repair) {
        QSqlQuery check(connection);
        // A check that cannot run is left to the repair itself, which reports why.
        return !check.exec(repair.check) || check.next();
    });
    if (!needed)
        return QString();
    TScopedResourceFile resource(databaseResourceFile);
    if (!resource.isRegistered())
        return tr("Error registering database resource file.") + QStringLiteral("\n\n")
               + tr("Resource file: %1").arg(resourceFileSearchText(databaseResourceFile));
    TDBUpgrade upgrade;
    const QString text = upgrade.repairSchema(connection);
    dropSchema(connection.connectionName());
    return text;
}

QString TDatabase::applyContentUpdate(QSqlDatabase &connection, int contentVersion, const QByteArray &updateBytes,
                                      const QUrl &source, QWidget *progressWindow)
{
    // Downloaded bytes become SQL run with the administrator's rights: only bytes that came over
    // HTTPS and match the digest that versions.xml gives for this content version are run.
    if (source.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return tr("Content update %1 was not downloaded over a secure connection and has not been applied.")
            .arg(contentVersion);
    const QString expected = contentVersionSha256(versionsDocument, contentVersion);
    const QString actual = QString::fromLatin1(QCryptographicHash::hash(updateBytes, QCryptographicHash::Sha256).toHex());
    // An empty expected digest rejects the update as well, so a content version that versions.xml
    // does not list is never applied.
    if (expected.isEmpty() || expected != actual)
        return tr("Content update %1 could not be verified and has not been applied.").arg(contentVersion);
    // The update runs only once the downloaded bytes are registered; when registration fails, it
    // stops before any SQL runs.
    TScopedResourceData data(updateBytes);
    if (!data.isRegistered())
        return tr("Error registering content update %1 resource data with length %2.")
            .arg(contentVersion)
            .arg(updateBytes.size());
    auto upgrade = std::make_unique<TDBUpgrade>();
    connectUpgradeProgress(upgrade.get(), progressWindow);
    const QString text = upgrade->update_content(connection, contentVersion);
    upgrade.reset();
    dropSchema(connection.connectionName());
    return text;
}

QString TDatabase::executeScript(QSqlDatabase &connection, const QString &scriptFile)
{
    TDBUpgrade upgrade;
    return upgrade.db_execute(connection, scriptFile);
}

// ---------------------------------------------------------------------------------------------
// Login queries and passwords

bool TDatabase::checkLogin(TTaskResult &result, const QSqlDatabase &connection, bool localDatabase,
                           const QString &loginName, const QString &password, int &userNumber, int &accessLevel,
                           QString &firstName, QString &lastName)
{
    // With an empty loginName, the caller's userNumber selects the row. Outcomes: -2 means a query
    // failed, -1 means no such user, 0 means a wrong password, and a positive number is the
    // signed-in user.
    const int incoming = userNumber;
    userNumber = -2;
    // A name is found whatever its case: the sign-in dialog upper-cases what is typed, while rows written
    // before every form did (or imported from elsewhere) may hold it as typed. Older databases may hold
    // names that differ only in case: each is a candidate, and the password must single out one.
    QString statement = QStringLiteral("select user_num, user_access, first_name, last_name, pass_word\nfrom G_USER");
    statement += loginName.isEmpty()
                     ? QStringLiteral(" where user_num = :usernum")
                     : QStringLiteral(" where upper(login_name) = upper(cast(:name as varchar(60)))\norder by user_num");
    TSqlQuery q(connection);
    if (!q.prepare(result, statement))
        return false;
    if (loginName.isEmpty())
        q.bindValue(QStringLiteral(":usernum"), incoming);
    else
        q.bindValue(QStringLiteral(":name"), loginName);
    if (!q.exec(result))
        return false;
    struct Candidate
    {
        int number;
        int access;
        QString first;
        QString last;
        QString stored;
        int code;
    };
    QVector<Candidate> candidates;
    while (q.next())
        candidates.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString(), TUserPassword::NoMatch});
    // The query is finished before the hashing so that it does not stay open during the slow
    // verification step.
    q.finish();
    // An unknown name, or a stored text of any kind, takes as long as a known name with a hash of
    // either kind: the time of an answer tells nothing about which names exist nor how their
    // passwords are stored. Hashes of today are verified (or stood in for) before any other, so every
    // check runs its hashes in the same order, and takes and gives back the same memory.
    const std::unique_ptr<TUserPassword> verifier = TUserPassword::create(localDatabase);
    TUserPassword::Spent spent;
    // The first pass verifies current hashes and the second verifies older forms. Each pass then
    // pads to a fixed time, even when there are no candidates, so an unknown name still runs both
    // waits.
    for (const bool current : {true, false}) {
        for (Candidate &candidate : candidates)
            if (TUserPassword::isCurrentHash(candidate.stored) == current)
                candidate.code = verifier->verify(password, candidate.stored, &spent);
        TUserPassword::spendVerificationTime(password, spent,
                                             current ? TUserPassword::CurrentHashes : TUserPassword::OlderHashes);
    }
    QVector<Candidate> matching;
    for (const Candidate &candidate : qAsConst(candidates))
        if (TUserPassword::isMatch(candidate.code))
            matching.append(candidate);
    // These results are checked only after all the verification work, so each outcome spends the
    // same time before returning.
    if (candidates.isEmpty()) {
        userNumber = -1;
        return true;
    }
    if (matching.isEmpty()) {
        userNumber = 0;
        return true;
    }
    // Two rows such as "ANN" and "ann" whose passwords both match cannot be told apart. This is
    // reported as a failed login, and no user number is filled in.
    if (matching.size() > 1)
        return result.set(tr("This user name and password belong to more than one user: their user names differ only "
                             "in letter case, so nobody can tell which of them is signing in.\n\nPlease ask your teacher "
                             "or administrator to give each of them a user name of their own."),
                          TTaskResult::etLoginFailed);
    const Candidate &user = matching.first();
    userNumber = user.number;
    accessLevel = user.access;
    firstName = user.first;
    lastName = user.last;
    // The user still signs in, but the row is flagged so that a password change is required. This
    // is the only write for a MatchMustChange result.
    if (user.code == TUserPassword::MatchMustChange) {
        TSqlQuery u(connection);
        if (!u.prepare(result, QStringLiteral("update G_USER\nset MUST_CHANGE_PASSWORD = 1\nwhere user_num = :usernum")))
            return false;
        u.bindValue(QStringLiteral(":usernum"), userNumber);
        if (!u.exec(result))
            return false;
    } else if (user.code == TUserPassword::MatchRewrite && connection.driverName() == firebirdDriverName) {
        // Only a Firebird database (embedded or server) gets the hash: through the cloud tunnel the
        // cloud service owns its verifier and the stored form. Plain texts and older hashes are
        // brought up to today's hash here, at their owner's sign-in.
        const QString encoded = verifier->encode(password);
        // When encoding gives an empty text, the stored password is left as it was and the sign-in
        // still succeeds.
        if (!encoded.isEmpty()) {
            TSqlQuery u(connection);
            if (!u.prepare(result, QStringLiteral("update G_USER\nset pass_word = :password\nwhere user_num = :usernum")))
                return false;
            u.bindValue(QStringLiteral(":password"), encoded);
            u.bindValue(QStringLiteral(":usernum"), userNumber);
            if (!u.exec(result))
                return false;
        }
    }
    return true;
}

bool TDatabase::readUser(TTaskResult &result, const QSqlDatabase &connection, int userNumber, QString &loginName,
                         int &accessLevel, QString &firstName, QString &lastName)
{
    TSqlQuery q(connection);
    if (!q.prepare(result, QStringLiteral("select login_name, user_access, first_name, last_name\n"
                                          "from G_USER where user_num = :user_num")))
        return false;
    q.bindValue(QStringLiteral(":user_num"), userNumber);
    if (!q.exec(result))
        return false;
    if (!q.next())
        return result.setSqlError(tr("No user found"), QString());
    loginName = q.value(0).toString();
    accessLevel = q.value(1).toInt();
    firstName = q.value(2).toString();
    lastName = q.value(3).toString();
    return true;
}

bool TDatabase::findUserNumber(TTaskResult &result, const QSqlDatabase &connection, const QString &loginName,
                               int &userNumber)
{
    // With no matching row it returns false with userNumber still -2, and nothing is written into
    // result.
    userNumber = -2;
    TSqlQuery q(connection);
    if (!q.prepare(result, QStringLiteral("SELECT user_num FROM g_user WHERE login_name = :name")))
        return false;
    q.bindValue(QStringLiteral(":name"), loginName);
    if (!q.exec(result) || !q.next())
        return false;
    userNumber = q.value(0).toInt();
    return true;
}

bool TDatabase::verifyCurrentPassword(TTaskResult &result, const QSqlDatabase &connection, int userNumber,
                                      const QString &password)
{
    // On a cloud connection the check is passed to the driver's password change, with an empty new
    // password.
    if (isCloudConnection(connection))
        return cloudChangePassword(result, connection, userNumber, password, QString());
    QSqlQuery q(connection);
    if (!q.prepare(QStringLiteral("SELECT PASS_WORD FROM G_USER WHERE USER_NUM = :user_num")))
        return result.setSqlError(q.lastError().text(), QString());
    q.bindValue(QStringLiteral(":user_num"), userNumber);
    if (!q.exec())
        return result.setSqlError(q.lastError().text(), QString());
    if (!q.next())
        return result.setSqlError(tr("User not found"), QString());
    // Local passwords are always checked with the local verifier here, whatever form they are
    // stored in.
    TUserPassword::Local verifier;
    if (!verifier.matches(password, q.value(0).toString()))
        return result.set(tr("Your current password was not correct."), TTaskResult::etLoginFailed);
    return true;
}

bool TDatabase::changePassword(TTaskResult &result, const QSqlDatabase &connection, bool localDatabase,
                               int userNumber, const QString &currentPassword, const QString &newPassword)
{
    if (isCloudConnection(connection))
        return cloudChangePassword(result, connection, userNumber, currentPassword, newPassword);
    // An empty current password skips the check, so the password is set without the old one being
    // verified.
    if (!currentPassword.isEmpty() && !verifyCurrentPassword(result, connection, userNumber, currentPassword))
        return false;
    const std::unique_ptr<TUserPassword> verifier = TUserPassword::create(localDatabase);
    // The new password is encoded before the user row is looked up; an encoding failure stops the
    // change before any database work.
    const QString stored = verifier->encode(newPassword);
    if (stored.isEmpty())
        return result.set(tr("The new password could not be encoded."), TTaskResult::etGeneralError);
    QSqlQuery q(connection);
    if (!q.prepare(QStringLiteral("SELECT 1\nFROM G_USER\nWHERE USER_NUM = :user_num")))
        return result.setSqlError(q.lastError().text(), QString());
    q.bindValue(QStringLiteral(":user_num"), userNumber);
    if (!q.exec())
        return result.setSqlError(q.lastError().text(), QString());
    if (!q.next())
        return result.setSqlError(QStringLiteral("User not found"), QString());
    // The lookup is finished before the update runs on the same connection.
    q.finish();
    QSqlQuery u(connection);
    // Saving a new password also clears the must-change flag that checkLogin sets.
    if (!u.prepare(QStringLiteral("UPDATE G_USER\nSET PASS_WORD = :password, MUST_CHANGE_PASSWORD = 0\n"
                                  "WHERE USER_NUM = :user_num")))
        return result.setSqlError(u.lastError().text(), QString());
    u.bindValue(QStringLiteral(":password"), stored);
    u.bindValue(QStringLiteral(":user_num"), userNumber);
    if (!u.exec())
        return result.setSqlError(u.lastError().text(), QString());
    return true;
}

bool TDatabase::cloudChangePassword(TTaskResult &result, const QSqlDatabase &connection, int userNumber,
                                    const QString &currentPassword, const QString &newPassword)
{
    // Only a connection whose driver is the HTTP IBase driver can change passwords this way; any
    // other driver gets an error.
    auto *driver = dynamic_cast<THttpIBase::Driver *>(connection.driver());
    if (!driver)
        return result.setSqlError(QStringLiteral("Cannot change cloud passwords with this driver"), QString());
    return driver->changePassword(result, userNumber, currentPassword, newPassword);
}

bool TDatabase::usesLocalPasswords(TTaskResult &result, const QSqlDatabase &connection, int number)
{
    Q_UNUSED(result)
    Q_UNUSED(connection)
    Q_UNUSED(number)
    return true;
}
