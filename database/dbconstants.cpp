/*
 * Defines the shared names and logging categories declared in the header, and holds the Firebird
 * administrator password in one process-wide value that the settings may replace.
 */
#include "database/dbconstants.h"

Q_LOGGING_CATEGORY(lcDatabase, "database")
Q_LOGGING_CATEGORY(lcDatabaseSql, "database_sql")

const QString mainConnectionName = QStringLiteral("velnor5");
const QString localConnectionName = QStringLiteral("velnor5local");
const QString testConnectionName = QStringLiteral("velnor5test");
const QString defaultClassName = QStringLiteral("Default Class");

const QString firebirdDriverName = QStringLiteral("QIBASE");
const QString cloudDriverName = QStringLiteral("HTTPIBASE");
const QString sqliteDriverName = QStringLiteral("QSQLITE");
const QString useSslOption = QStringLiteral("USE_SSL");
const QString useTokenOption = QStringLiteral("USE_TOKEN");
const QString networkDefaultLoginName = QStringLiteral("VELNORSOFTWARE");
const QString networkDefaultDatabaseName = QStringLiteral("VELNOR5");
const QString firebirdUser = QStringLiteral("SYSDBA");
const QString serverHostName = QStringLiteral("localhost");
const QString upgradeTasksFileName = QStringLiteral("tasks.xml");
const QString firebirdTmpVariable = QStringLiteral("FIREBIRD_TMP");
const QString firebirdLockVariable = QStringLiteral("FIREBIRD_LOCK");
const QString databaseResourceFile = QStringLiteral("database:database.rcc");

namespace {
QString &firebirdPasswordStore()
{
    // A function-local static is built from the default on the first call, so readers and
    // setFirebirdPassword see the same value whatever order the files are initialised in.
    static QString value = defaultFirebirdPassword();
    return value;
}
} // namespace

QString defaultFirebirdPassword()
{
    return QStringLiteral("masterkey");
}

QString firebirdPassword()
{
    return firebirdPasswordStore();
}

void setFirebirdPassword(const QString &password)
{
    // Replaces the stored value for every later firebirdPassword call; defaultFirebirdPassword
    // still returns the default.
    firebirdPasswordStore() = password;
}
