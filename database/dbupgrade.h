#pragma once
// Brings a Firebird database up to the program's version and applies content updates, from task
// files and SQL scripts kept in resources; also runs a single script and creates a database.
#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

#include <memory>

class QWidget;

namespace FbEngine {
class Database;
class Transaction;
class Statement;
} // namespace FbEngine

// A change to an older database that keeps its version, so that exchange files, the cloud service and
// content updates of that version still match it: its task folder (upgrade/repair/FOLDER/) runs when
// `check` (a query) returns a row, that is, while the database has the older shape.
//
// A repair runs in one transaction: all of it or nothing stays. Only a COMMIT in a script of its own
// folder (resource=) commits on the way, where a change must be committed before a later statement
// can use it (a new column filled, a column dropped and another renamed to its name); the schema
// scripts a repair runs again (schema=) commit nowhere, and SET TERM commits nothing. A repair that
// commits on the way has a check that finds every state between, not only the first (a repair cut
// short runs again at the next start), and statements that do again only what is still to do.
//
// A task's <sql> element names its script by resource= (a file of the task folder) or by schema= (a
// script of resources/database/schema/, packed for repairs by that name). Its attributes:
//   redefine="yes"       views, procedures, functions, triggers and exceptions are created or altered
//                         to the script's definition (tables, indices and the like stay guarded);
//   insert="missing"     each INSERT adds its row only when no row has its key; a present row, the
//                         school's or one it changed, is kept as it is;
//   tables="T1 T2"       only the INSERTs into these tables run, every other statement is passed over.
struct TSchemaRepair
{
    QString folder;
    QString check;
};
const QVector<TSchemaRepair> &schemaRepairs();

class TDBUpgrade : public QObject
{
    Q_OBJECT
public:
    TDBUpgrade();
    ~TDBUpgrade() override;

    // Entries: each returns an empty text on success, else the failure's message.
    QString DBUpgrade(QSqlDatabase &connection, int fromVersion, int toVersion, int contentVersion, int contentLimit);
    QString update_content(QSqlDatabase &connection, int contentVersion);
    QString db_execute(QSqlDatabase &connection, const QString &scriptFile);
    // Runs the schema repairs whose check finds the older shape.
    QString repairSchema(QSqlDatabase &connection);
    // The two entries that reopen: close the connection, run, open it again; a failure gets the prefix.
    QString runAndReopen(QSqlDatabase &connection, const QString &prefix);

    // The task file of the first version step from `fromVersion` to `toVersion` that the registered
    // resources lack; empty when every step is there.
    static QString missingVersionStep(int fromVersion, int toVersion);

    QString run();
    QString execute();
    QString upgradeVersions();
    QString upgradeDatabaseVersion(int version);
    QString upgradeContentVersion(int version);
    QString runRepairs();
    QString runTaskFile();
    QString runSqlTask();
    QString runBlobTask();
    QString runScript(bool guarded);
    bool statementNeeded();
    QString runIntervalsTask();
    void insertIntervalRows(FbEngine::Statement &insert, int group);
    bool hasColumn(const QString &name) const;

    QSqlDatabase connection;
    QString taskFolder;
    // Where schema= names a script: the schema scripts packed for repairs.
    QString repairSchemaFolder = QStringLiteral(":/upgrade_repair/schema/");
    QString blobFolder;
    QString statement;
    QString scriptFile;
    int statementLine = 0;
    int fromVersion = 0;
    int toVersion = 0;
    int contentVersion = 0;
    int contentLimit = 0;
    bool insertAsUpsert = true;
    // The modes of the <sql> task being run (see TSchemaRepair).
    bool redefineObjects = false;
    bool insertMissing = false;
    QStringList insertTables;
    // Whether the script being run is a schema script run again by a repair (schema=).
    bool schemaScript = false;
    bool repairOnly = false;
    // Set by runAndReopen: the connection closes once the engine has attached, which stays attached
    // until the connection is open again.
    bool handOverConnection = false;
    std::unique_ptr<FbEngine::Database> engineDatabase;
    std::unique_ptr<FbEngine::Transaction> engineTransaction;
    std::unique_ptr<FbEngine::Statement> engineStatement;
    QDomDocument taskDocument;
    QDomElement taskElement;
    bool compoundColumns = false;
    bool unisonColumn = false;
    QString columnPrefix;

    // Where the versions file is read from (the database resource's copy).
    QString versionsFile = QStringLiteral(":/database/versions.xml");
    // The task folders of the steps run, in order.
    QStringList stepsRun;

    // The statements the current repair has run, and its commits so far.
    int repairStatements = 0;
    int repairCommits = 0;
    QVector<int> commitsAtStatements;
    // For tests: the repair (its folder name) that stops, as though the process ended, right after
    // its statement number `stopAfterStatement` (from 1) has run; what was not committed is lost.
    QString stopInRepair;
    int stopAfterStatement = 0;
    // Each repair run to its end, in order (folder name), with the commits it had made when each of its
    // statements ran: a stop right after statement n leaves what those commits wrote.
    QVector<QPair<QString, QVector<int>>> repairCommitsAtStatements;

signals:
    void upgradeProgress(qint64 processed, qint64 total);

private:
    QString contentCatchUp(int maximum);
    void commitAndRestart();
    void statementRan();
    bool objectExists(const QString &query);
    void releaseEngine(bool keepAttachment = false);
};

// Shows the upgrade's progress in the given progress window (its setProgressValueMaximum slot).
void connectUpgradeProgress(TDBUpgrade *upgrade, QWidget *progressWindow);
