#pragma once
// Names shared by the database layer and its callers: connections, drivers, the tunnel's connect
// options, the Firebird administrator account, files and environment variables.
#include "core/localfiles.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcDatabaseSql)

extern const QString mainConnectionName;       // "velnor5"
extern const QString localConnectionName;      // "velnor5local"
extern const QString testConnectionName;       // "velnor5test"
extern const QString defaultClassName;         // "Default Class"

extern const QString firebirdDriverName;       // "QIBASE"
extern const QString cloudDriverName;          // "HTTPIBASE"
extern const QString sqliteDriverName;         // "QSQLITE"
extern const QString useSslOption;             // "USE_SSL"
extern const QString useTokenOption;           // "USE_TOKEN"
extern const QString networkDefaultLoginName;  // "VELNORSOFTWARE"
extern const QString networkDefaultDatabaseName; // "VELNOR5"
extern const QString firebirdUser;             // "SYSDBA"
extern const QString serverHostName;           // "localhost"
extern const QString upgradeTasksFileName;     // "tasks.xml"
extern const QString firebirdTmpVariable;      // "FIREBIRD_TMP"
extern const QString firebirdLockVariable;     // "FIREBIRD_LOCK"
extern const QString databaseResourceFile;     // "database:database.rcc"

// The Firebird administrator password is configuration, not a constant of the program: it is only
// needed for a Firebird server (embedded access does not check it). The settings replace the
// default with the configured value.
QString firebirdPassword();
void setFirebirdPassword(const QString &password);
QString defaultFirebirdPassword();
