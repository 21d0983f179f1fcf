// Database and content upgrade: the step sequence, task files, scripts (guarded and not), the
// interval conversion, and a version-113 database upgraded to 114 from the test resource.
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/dbupgrade.h"
#include "database/fbengine.h"
#include "database/resourcefiles.h"
#include "database/versionsfile.h"
#include "musicvalues/intervalcolumns.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using velnor::test::TestDatabase;

namespace {

// Opens the upgrade's own engine connection on the fixture's database (closing the framework's).
void openEngine(TDBUpgrade &upgrade, QSqlDatabase &db)
{
    // The framework connection is kept in upgrade.connection and closed, so the engine attachment
    // made here is the only one while statements run. The database, transaction and statement are
    // built in that order because each wraps the one before.
    upgrade.connection = db;
    db.close();
    upgrade.engineDatabase = std::make_unique<FbEngine::Database>(db.hostName(), db.databaseName(), firebirdUser,
                                                                  QString());
    upgrade.engineDatabase->connect();
    upgrade.engineTransaction = std::make_unique<FbEngine::Transaction>(*upgrade.engineDatabase);
    upgrade.engineStatement = std::make_unique<FbEngine::Statement>(*upgrade.engineTransaction);
    // Unlike runTasks below, the transaction is started here, so runScript receives it already
    // running.
    upgrade.engineTransaction->start();
}

// Commits (or rolls back) and gives the database back to the framework connection.
void closeEngine(TDBUpgrade &upgrade, QSqlDatabase &db, bool commit = true)
{
    // Only a started transaction is committed or rolled back, so the helper works after a script
    // whose run leaves none running.
    if (upgrade.engineTransaction && upgrade.engineTransaction->isStarted()) {
        if (commit)
            upgrade.engineTransaction->commit();
        else
            upgrade.engineTransaction->rollback();
    }
    // Released in reverse order of creation, so no statement or transaction outlives the
    // attachment it refers to.
    upgrade.engineStatement.reset();
    upgrade.engineTransaction.reset();
    upgrade.engineDatabase.reset();
    // Gives the database back to the framework connection so that later checks through m_db can
    // query it.
    db.open();
}

// The QFile is flushed and closed when f leaves scope, before the caller passes the path on. An
// existing file of the same name is overwritten.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// Reads Firebird's RDB$RELATION_FIELDS catalogue. Names must be passed in the catalogue's stored
// upper case, and the match must count exactly one row.
bool catalogueHasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return velnor::test::count(db, QString("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                           "AND RDB$FIELD_NAME = '%2'").arg(table, column)) == 1;
}

// Stands in for the progress window: the upgrade finds its slot by name.
class ProgressProbe : public QWidget
{
    Q_OBJECT
public:
    QList<QPair<int, int>> calls;
public slots:
    // Records each (value, maximum) pair it receives, so a test can compare the whole sequence of
    // calls.
    void setProgressValueMaximum(int value, int maximum) { calls << qMakePair(value, maximum); }
};

} // namespace

// ---------------------------------------------------------------------------------------------

class UpgradeSequenceTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    // Runs DBUpgrade against the test versions.xml and returns stepsRun, the step folders in the
    // order they ran. The result text goes to text when asked for, otherwise a non-empty one is
    // only logged.
    QStringList run(int from, int to, int content, int limit, QString *text = nullptr)
    {
        TDBUpgrade upgrade;
        upgrade.versionsFile = ":/upgradetest/versions.xml";
        const QString result = upgrade.DBUpgrade(m_db, from, to, content, limit);
        if (text)
            *text = result;
        else if (!result.isEmpty())
            qWarning("%s", qPrintable(result));
        return upgrade.stepsRun;
    }
    // A database step's folder, for example db(111) is ":/upgrade_111/upgrade/111/".
    static QString db(int n) { return QString(":/upgrade_%1/upgrade/%1/").arg(n); }
    // A content step's folder, for example content(5) is ":/content_5/upgrade_content/5/".
    static QString content(int n) { return QString(":/content_%1/upgrade_content/%1/").arg(n); }
    // Database step folders for first to last inclusive, one per version number.
    static QStringList databaseSteps(int first, int last)
    {
        QStringList steps;
        for (int n = first; n <= last; ++n)
            steps << db(n);
        return steps;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
    }

    // From 40 to 113 the database steps run 50 to 73, then jump to 100 to 110. After that, content
    // steps interleave with database steps 111 to 113.
    void fromOldVersion()
    {
        QString text;
        const QStringList steps = run(40, 113, 0, 0, &text);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QStringList expected = databaseSteps(50, 73) + databaseSteps(100, 110);
        expected << content(4) << content(5) << db(111) << content(7) << db(112) << content(9) << db(113)
                 << content(12); // 11 has no package
        QCOMPARE(steps, expected);
        // DBUpgrade closes the connection while steps run, so the test checks that it is open
        // again afterwards.
        QVERIFY(m_db.isOpen()); // reopened
    }

    // Limit -1 drops only the last content step, content(12). Limit 8 drops every content step
    // above 8, that is 9 and 12, while database steps 111 to 113 still run.
    void limits_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("no content steps for the target") << -1 << QStringList{content(4), content(5), db(111), content(7),
                                                                              db(112), content(9), db(113)};
        QTest::newRow("limit 8") << 8 << QStringList{content(4), content(5), db(111), content(7), db(112), db(113)};
    }
    void limits()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, tail);
        QCOMPARE(run(40, 113, 0, limit), databaseSteps(50, 73) + databaseSteps(100, 110) + tail);
    }

    // From database version 110 the accepted content range is 3 to 5. Zero, 2 and 6 are each
    // refused with the range named.
    void contentChecks_data()
    {
        QTest::addColumn<int>("contentVersion");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << 0 << "DBUpgrade: Content version not specified for database upgrade.";
        QTest::newRow("below") << 2
                               << "DBUpgrade: Content version 2 specified for database upgrade does not match the range "
                                  "of 3 to 5 for database version 110.";
        QTest::newRow("above") << 6
                               << "DBUpgrade: Content version 6 specified for database upgrade does not match the range "
                                  "of 3 to 5 for database version 110.";
    }
    void contentChecks()
    {
        QFETCH(int, contentVersion);
        QFETCH(QString, message);
        QString text;
        // A refused content version runs no step at all.
        QCOMPARE(run(110, 113, contentVersion, 0, &text), QStringList());
        QCOMPARE(text, message);
    }

    // Content 4 counts as already applied, so only content 5 of version 110 remains before
    // database step 111.
    void catchUpFromCurrentContent()
    {
        // Content 4 of version 110: the catch-up runs 5 only, then the later versions as usual.
        QCOMPARE(run(110, 111, 4, 0), (QStringList{content(5), db(111), content(7)}));
    }

    // The steps are looked for before any runs: what a build lacks is named, and 74 to 99, which no
    // step leads to, are never looked for.
    void missingStepsAreNamed_data()
    {
        // With 113 to 116, the first absent step is database 115's tasks.xml. With 114 to 201 the
        // same step is named even though 200 and 201 exist, so the first gap is reported.
        // TDBUpgrade and TDatabase must agree on every row.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("missing");
        QTest::newRow("every step there") << 40 << 114 << QString();
        QTest::newRow("none needed") << 114 << 114 << QString();
        QTest::newRow("beyond the package") << 113 << 116 << db(115) + "tasks.xml";
        QTest::newRow("a gap in the package") << 114 << 201 << db(115) + "tasks.xml";
    }
    void missingStepsAreNamed()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, missing);
        QCOMPARE(TDBUpgrade::missingVersionStep(from, to), missing);
        QCOMPARE(TDatabase::missingUpgradeStep(from, to), missing);
    }

    // A versions file that does not open and one that parses but lacks program_info give two
    // distinct messages.
    void versionsFileProblems()
    {
        TDBUpgrade upgrade;
        upgrade.versionsFile = ":/no/versions.xml";
        QCOMPARE(upgrade.DBUpgrade(m_db, 110, 111, 3, 0), QString("DBUpgrade: versions.xml missing in database upgrade."));
        TDBUpgrade invalid;
        invalid.versionsFile = ":/upgrade_50/upgrade/50/tasks.xml"; // XML, but no program_info
        QCOMPARE(invalid.DBUpgrade(m_db, 110, 111, 3, 0), QString("DBUpgrade: versions.xml invalid in database upgrade."));
    }

    void brokenStepIsLocated()
    {
        QString text;
        const QStringList steps = run(200, 201, 1, 0, &text);
        QCOMPARE(steps, QStringList{db(201)});
        QVERIFY2(text.startsWith("DBUpgrade: "), qPrintable(text));
        QVERIFY2(text.contains("line 3, column"), qPrintable(text));
        QVERIFY2(text.contains("\nEngine Code : "), qPrintable(text));
        QVERIFY2(text.endsWith("\nAt :/upgrade_201/upgrade/201/broken.sql:6 (statement starting on line 4)."),
                 qPrintable(text));
        QVERIFY(m_db.isOpen());
        // The task file's transaction was not committed: the first statement's table is not there.
        QVERIFY(!velnor::test::hasTable(m_db, "T_BROKEN_FIRST"));
        // Nothing from the failed step reached G_VERSION, which still holds 114.
        QCOMPARE(velnor::test::count(m_db, "SELECT VERSION_NUM FROM G_VERSION"), 114);
    }

    // The probe is found by its slot name. The single call (0, 6) reports the script's first line
    // index against its six lines.
    void progressWindowShowsScriptLines()
    {
        ProgressProbe window;
        TDBUpgrade upgrade;
        upgrade.versionsFile = ":/upgradetest/versions.xml";
        connectUpgradeProgress(&upgrade, &window);
        upgrade.DBUpgrade(m_db, 200, 201, 1, 0);
        QCOMPARE(window.calls, (QList<QPair<int, int>>{{0, 6}}));
    }

    // Passing no window is accepted. The upgradeProgress signal is still emitted, as the spy
    // shows.
    void progressWindowIsOptional()
    {
        TDBUpgrade upgrade;
        upgrade.versionsFile = ":/upgradetest/versions.xml";
        QSignalSpy spy(&upgrade, &TDBUpgrade::upgradeProgress);
        connectUpgradeProgress(&upgrade, nullptr);
        // The run still fails because step 201 is broken. Only the progress path is under test
        // here.
        QCOMPARE(upgrade.DBUpgrade(m_db, 200, 201, 1, 0).isEmpty(), false);
        QCOMPARE(spy.count(), 1); // the one script started at line index 0
        QCOMPARE(spy.at(0).at(0).toLongLong(), qint64(0));
        QCOMPARE(spy.at(0).at(1).toLongLong(), qint64(6));
    }
};
VELNOR_TEST_CLASS(UpgradeSequenceTest);

// ---------------------------------------------------------------------------------------------

class UpgradeScriptTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    // Each test runs scripts on this fixture's database through a fresh engine attachment.
    QSqlDatabase m_db;
    // Holds the written script files. QTemporaryDir removes the folder and its files when the test
    // object is destroyed.
    QTemporaryDir m_dir;

    // Runs a script on the fixture's database; returns run()'s text (located errors included).
    QString runScript(const QByteArray &text, bool guarded, QStringList *statements = nullptr)
    {
        // A new TDBUpgrade for each call, so no script setting carries over from an earlier call.
        // Every call rewrites the same script.sql.
        TDBUpgrade upgrade;
        upgrade.scriptFile = writeFile(m_dir, "script.sql", text);
        openEngine(upgrade, m_db);
        QString result;
        // Engine errors thrown as FbEngine::Error become the returned text, so a test can inspect
        // them. closeEngine then commits only when the text is empty and rolls back otherwise.
        try {
            result = upgrade.runScript(guarded);
        } catch (const FbEngine::Error &e) {
            result = QString::fromUtf8(e.what());
        }
        Q_UNUSED(statements)
        closeEngine(upgrade, m_db, result.isEmpty());
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
    }

    // SET TERM switches the terminator to ^, so the semicolons inside the procedure body do not
    // split it. After switching back, the CREATE TABLE ends at ';' again.
    void terminatorAndProcedureBody()
    {
        const QByteArray script = "SET TERM ^ ;\n"
                                  "CREATE PROCEDURE P_TWO RETURNS (X INTEGER) AS\n"
                                  "BEGIN\n"
                                  "  X = 1;\n"
                                  "\n"
                                  "  /* a comment inside the body stays part of it */\n"
                                  "  X = X + 1;\n"
                                  "  SUSPEND;\n"
                                  "END^\n"
                                  "SET TERM ; ^\n"
                                  "CREATE TABLE T_AFTER_TERM (A INTEGER);\n";
        QCOMPARE(runScript(script, false), QString());
        // velnor::test::count reads the one value the query returns; P_TWO yields 1 + 1 = 2, so
        // both body lines ran.
        QCOMPARE(velnor::test::count(m_db, "SELECT X FROM P_TWO"), 2);
        QVERIFY(velnor::test::hasTable(m_db, "T_AFTER_TERM"));
    }

    // Comment-only lines and blocks are passed over. A line that mixes a comment with a statement,
    // at either end, is skipped as a whole (T_SKIPPED, T_ALSO_SKIPPED). A comment inside a
    // multi-line statement stays part of it.
    void commentsAndLastLine()
    {
        const QByteArray script = "/* one-line comment */\n"
                                  "/* a comment\n"
                                  "   over lines\n"
                                  "*/\n"
                                  "\n"
                                  "CREATE TABLE T_C1 (A INTEGER);\n"
                                  "/* a comment */ CREATE TABLE T_SKIPPED (A INTEGER);\n"
                                  "CREATE TABLE T_ALSO_SKIPPED (A INTEGER); /* closes */\n"
                                  "CREATE TABLE T_C2 (A INTEGER);\n"
                                  "COMMIT;\n"
                                  "INSERT INTO T_C1 (A)\n"
                                  "  /* kept inside */\n"
                                  "\n"
                                  "  VALUES (7);\n"
                                  "INSERT INTO T_C1 (A) VALUES (8)";
        QCOMPARE(runScript(script, false), QString());
        QVERIFY(velnor::test::hasTable(m_db, "T_C1"));
        QVERIFY(velnor::test::hasTable(m_db, "T_C2"));
        QVERIFY(!velnor::test::hasTable(m_db, "T_SKIPPED"));
        QVERIFY(!velnor::test::hasTable(m_db, "T_ALSO_SKIPPED"));
        // 7 + 8 = 15.
        QCOMPARE(velnor::test::count(m_db, "SELECT SUM(A) FROM T_C1"), 15); // the last line ran without terminator
    }

    // No engine is opened: an empty file and an unopenable one are both reported before any
    // statement would need the engine.
    void emptyScript()
    {
        TDBUpgrade upgrade;
        upgrade.scriptFile = writeFile(m_dir, "empty.sql", "");
        QCOMPARE(upgrade.runScript(false), QString("Sql file %1 is empty").arg(upgrade.scriptFile));
        upgrade.scriptFile = m_dir.path() + "/missing.sql";
        QVERIFY(upgrade.runScript(false).startsWith("Cannot open file"));
    }

    // T_G is prepared with column A, OLD_NAME, constraint UQ_T_G_A, index IX_T_G_OLD and row (1,
    // 10). The guarded script then repeats, drops or renames objects that already exist or are
    // absent, and only the new index, column B, the rename and the second procedure change the
    // schema.
    void guardedChecks()
    {
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_G (K INTEGER NOT NULL PRIMARY KEY, A INTEGER, OLD_NAME INTEGER, "
                                        "CONSTRAINT UQ_T_G_A UNIQUE (A))"));
        QVERIFY(velnor::test::run(m_db, "CREATE INDEX IX_T_G_OLD ON T_G (OLD_NAME)"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_G (K, A) VALUES (1, 10)"));
        // Both CREATE TABLE spellings, with and without a space before the parenthesis, must be
        // seen as the existing T_G. A repeated index name is skipped even with UNIQUE DESC added.
        const QByteArray script = "CREATE TABLE T_G(K INTEGER NOT NULL PRIMARY KEY);\n"
                                  "CREATE TABLE T_G (K INTEGER);\n"
                                  "CREATE INDEX IX_T_G_OLD ON T_G (OLD_NAME);\n"
                                  "CREATE UNIQUE DESC INDEX IX_T_G_OLD ON T_G (OLD_NAME);\n"
                                  "CREATE ASC INDEX IX_T_G_NEW ON T_G (A);\n"
                                  "ALTER TABLE T_G ADD A INTEGER;\n"
                                  "ALTER TABLE T_G ADD B INTEGER;\n"
                                  "ALTER TABLE T_G ADD CONSTRAINT UQ_T_G_A UNIQUE (A);\n"
                                  "ALTER TABLE T_G DROP NOT_THERE;\n"
                                  "ALTER TABLE T_G DROP CONSTRAINT NOT_THERE;\n"
                                  "ALTER TABLE T_G ALTER OLD_NAME TO NEW_NAME;\n"
                                  "ALTER TABLE T_G ALTER COLUMN MISSING TO OTHER;\n"
                                  "DROP TABLE T_NOT_THERE;\n"
                                  "DROP PROCEDURE P_NOT_THERE;\n"
                                  "DROP GENERATOR G_NOT_THERE;\n"
                                  "CREATE GENERATOR G_T_G;\n"
                                  "CREATE GENERATOR G_T_G;\n"
                                  "INSERT INTO T_G (K, A) VALUES (1, 11);\n"
                                  "SET TERM ^ ;\n"
                                  "CREATE PROCEDURE P_G RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\n"
                                  "CREATE PROCEDURE P_G RETURNS (X INTEGER) AS BEGIN X = 2; SUSPEND; END^\n"
                                  "SET TERM ; ^\n";
        QCOMPARE(runScript(script, true), QString());
        QVERIFY(catalogueHasColumn(m_db, "T_G", "B"));
        QVERIFY(catalogueHasColumn(m_db, "T_G", "NEW_NAME"));
        QVERIFY(!catalogueHasColumn(m_db, "T_G", "OLD_NAME"));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_T_G_NEW'"), 1);
        // Row K = 1 already held A = 10, so a plain insert would break the key. Reading 11 shows
        // the row was updated in place.
        QCOMPARE(velnor::test::count(m_db, "SELECT A FROM T_G WHERE K = 1"), 11); // insert became an upsert
        QCOMPARE(velnor::test::count(m_db, "SELECT X FROM P_G"), 2);             // create became create or alter
        // Running it again changes nothing and fails nowhere.
        QCOMPARE(runScript(script, true), QString());
    }

    // SET INSERT ONLY makes a guarded script's inserts plain, so a duplicate key is refused. A
    // script without it upserts again, and SET INSERT UPDATE restores upserts within the same
    // script.
    void insertOnlyScope()
    {
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_IO (K INTEGER NOT NULL PRIMARY KEY)"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_IO VALUES (1)"));
        const QString error = runScript("SET INSERT ONLY;\nINSERT INTO T_IO (K) VALUES (1);\n", true);
        // Either wording is accepted for the engine's duplicate-key error.
        QVERIFY2(error.contains("PRIMARY") || error.contains("unique"), qPrintable(error)); // a plain insert
        QCOMPARE(runScript("INSERT INTO T_IO (K) VALUES (1);\n", true), QString()); // the next script upserts
        QCOMPARE(runScript("SET INSERT ONLY;\nSET INSERT UPDATE;\nINSERT INTO T_IO (K) VALUES (1);\n", true), QString());
    }

    void unguardedSendsEverything()
    {
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_UG (K INTEGER NOT NULL PRIMARY KEY)"));
        // Without the guard, the script's own SET lines go to the engine, which refuses them.
        QVERIFY(!runScript("SET INSERT ONLY;\n", false).isEmpty());           // sent to the engine, refused
        // Creating the existing T_UG is not checked first, so it fails.
        QVERIFY(!runScript("CREATE TABLE T_UG (K INTEGER);\n", false).isEmpty()); // not checked
        // A CONNECT line neither fails the run nor redirects it: the next table lands in the
        // fixture's database.
        QCOMPARE(runScript("CONNECT 'elsewhere';\nCREATE TABLE T_UG2 (K INTEGER);\n", false), QString());
        QVERIFY(velnor::test::hasTable(m_db, "T_UG2"));
    }

    void reconnect()
    {
        // The table created before RECONNECT is usable after it, and the inserted row is committed
        // by the end of the run.
        QCOMPARE(runScript("CREATE TABLE T_RC (K INTEGER);\nRECONNECT;\nINSERT INTO T_RC VALUES (5);\n", false), QString());
        QCOMPARE(velnor::test::count(m_db, "SELECT K FROM T_RC"), 5);
    }

    // For 1200 one-line statements the spy sees three signals. The second reports 500, and the
    // maximum of 1200 matches the line count.
    void progress()
    {
        QByteArray script;
        for (int i = 0; i < 1200; ++i)
            script += "INSERT INTO T_PROGRESS VALUES (" + QByteArray::number(i) + ");\n";
        // T_PROGRESS is created through m_db before openEngine, which closes that connection.
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_PROGRESS (K INTEGER)"));
        TDBUpgrade upgrade;
        QSignalSpy spy(&upgrade, &TDBUpgrade::upgradeProgress);
        upgrade.scriptFile = writeFile(m_dir, "progress.sql", script);
        openEngine(upgrade, m_db);
        QCOMPARE(upgrade.runScript(false), QString());
        closeEngine(upgrade, m_db);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(1).at(0).toLongLong(), qint64(500));
        QCOMPARE(spy.at(2).at(1).toLongLong(), qint64(1200));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_PROGRESS"), 1200);
    }

    void executeScriptLocatesErrors()
    {
        const QString path = writeFile(m_dir, "broken.sql", "CREATE TABLE T_EX (K INTEGER);\n\n"
                                                             "SELECT 1\nFROM RDB$DATABASE\nWHERE WHERE;\n");
        const QString text = TDatabase::executeScript(m_db, path);
        QVERIFY2(text.startsWith("db_execute: "), qPrintable(text));
        QVERIFY2(text.endsWith(QString("At %1:5 (statement starting on line 3).").arg(path)), qPrintable(text));
        QVERIFY(!m_db.isOpen()); // db_execute leaves the connection closed
        QVERIFY(m_db.open());
        QVERIFY(!velnor::test::hasTable(m_db, "T_EX")); // rolled back with the failure
        const QString fine = writeFile(m_dir, "fine.sql", "CREATE TABLE T_EX (K INTEGER);\n");
        QCOMPARE(TDatabase::executeScript(m_db, fine), QString());
        // The successful run also leaves the connection closed, so it is reopened before checking.
        QVERIFY(m_db.open());
        QVERIFY(velnor::test::hasTable(m_db, "T_EX"));
    }

    // A separate QIBASE connection, named "create-test", points at a file that does not exist yet.
    // "Create" makes it, leaves it closed, and the new database reports a page size of 4096.
    void createDatabase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "create-test");
        db.setDatabaseName(m_dir.path() + "/created.fdb");
        db.setUserName(firebirdUser);
        TDBUpgrade upgrade;
        QCOMPARE(upgrade.db_execute(db, "Create"), QString());
        QVERIFY(!db.isOpen());
        QVERIFY(db.open());
        QCOMPARE(velnor::test::count(db, "SELECT MON$PAGE_SIZE FROM MON$DATABASE"), 4096);
        // Same release order as cleanupTestCase: close, drop the handle, then remove the named
        // connection.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("create-test");
    }
};
VELNOR_TEST_CLASS(UpgradeScriptTest);

// ---------------------------------------------------------------------------------------------

class UpgradeTasksTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;
    QTemporaryDir m_dir;

    // Each call gets its own stepN folder through the static serial, so task and blob files from
    // earlier calls do not mix. The blobs folder is made even when no blob is passed.
    QString runTasks(const QByteArray &tasks, const QMap<QString, QByteArray> &blobs = {})
    {
        static int serial = 0;
        const QString folder = m_dir.path() + QString("/step%1/").arg(++serial);
        QDir().mkpath(folder + "blobs");
        writeFile(m_dir, QString("step%1/tasks.xml").arg(serial), tasks);
        for (auto it = blobs.cbegin(); it != blobs.cend(); ++it)
            writeFile(m_dir, QString("step%1/blobs/").arg(serial) + it.key(), it.value());
        TDBUpgrade upgrade;
        upgrade.taskFolder = folder;
        upgrade.blobFolder = folder + "blobs/";
        upgrade.connection = m_db;
        m_db.close();
        // Attaches with an empty host, unlike openEngine. The transaction and statement are
        // created but not started here.
        upgrade.engineDatabase = std::make_unique<FbEngine::Database>(QString(), m_db.databaseName(), firebirdUser, QString());
        QString result;
        try {
            upgrade.engineDatabase->connect();
            upgrade.engineTransaction = std::make_unique<FbEngine::Transaction>(*upgrade.engineDatabase);
            upgrade.engineStatement = std::make_unique<FbEngine::Statement>(*upgrade.engineTransaction);
            result = upgrade.runTaskFile();
        } catch (const std::exception &e) {
            result = QString::fromUtf8(e.what());
        }
        // The engine objects are released and m_db reopened on success and on failure alike, so
        // the next test finds the connection open.
        upgrade.engineStatement.reset();
        upgrade.engineTransaction.reset();
        upgrade.engineDatabase.reset();
        m_db.open();
        return result;
    }

private slots:
    // T_BLOB is keyed by K, K2 and LANGUAGE_CODE, and DATA is a binary blob the tasks fill.
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_BLOB (K INTEGER NOT NULL, K2 VARCHAR(10) NOT NULL, "
                                        "LANGUAGE_CODE VARCHAR(5) NOT NULL, DATA BLOB SUB_TYPE 0, PRIMARY KEY (K, K2, LANGUAGE_CODE))"));
    }
    // Runs before each test and resets T_BLOB to three rows with no data, so blob tasks always
    // update rows that exist.
    void init()
    {
        QVERIFY(velnor::test::run(m_db, "DELETE FROM T_BLOB"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_BLOB (K, K2, LANGUAGE_CODE) VALUES (0, 'a', 'en')"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_BLOB (K, K2, LANGUAGE_CODE) VALUES (1, 'a', 'en')"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_BLOB (K, K2, LANGUAGE_CODE) VALUES (1, 'b', 'de')"));
    }

    // Returns "<no row>" when no row matches, which a test can tell apart from an empty blob.
    QByteArray blobOf(int k, const QString &k2, const QString &lang)
    {
        QSqlQuery q(m_db);
        q.exec(QString("SELECT DATA FROM T_BLOB WHERE K = %1 AND K2 = '%2' AND LANGUAGE_CODE = '%3'").arg(k).arg(k2, lang));
        return q.next() ? q.value(0).toByteArray() : QByteArray("<no row>");
    }

    // An empty <tasks/> is refused, yet one holding only a comment passes. Elements with other
    // names, including an upper-case SQL, are passed over without error.
    void taskFileProblems()
    {
        QVERIFY(runTasks("<tasks/>").startsWith("Task xml file "));
        QVERIFY(runTasks("<tasks>").startsWith("Cannot parse task xml file "));
        QCOMPARE(runTasks("<tasks><!-- only a comment --></tasks>"), QString());
        QCOMPARE(runTasks("<tasks><SQL resource=\"nothing.sql\"/><other/></tasks>"), QString()); // case-sensitive names
        TDBUpgrade upgrade;
        upgrade.taskFolder = m_dir.path() + "/none/";
        // A missing task file names the folder followed by tasks.xml.
        QCOMPARE(upgrade.runTaskFile(), QString("Cannot open task xml file %1tasks.xml").arg(upgrade.taskFolder));
    }

    void blobs()
    {
        // The first and last bytes are marked so that a shifted or truncated write does not
        // compare equal.
        QByteArray large(200000, 'x');
        large[0] = 'A';
        large[199999] = 'Z';
        // The first group has no lang_code and writes the 'en' rows. The second writes the 'de'
        // row, and the last element has no items and does nothing.
        const QString tasks = "<tasks>"
                              "<blob table=\"T_BLOB\" key1_field=\"K\" key2_field=\"K2\" blob_field=\"DATA\">"
                              "<item resource=\"large.bin\" key1_value=\"1\" key2_value=\"a\" key2_type=\"string\"/>"
                              "<item resource=\"small.bin\" key1_value=\"x\" key2_value=\"a\" key2_type=\"string\"/>"
                              "</blob>"
                              "<blob table=\"T_BLOB\" key1_field=\"K\" key2_field=\"K2\" blob_field=\"DATA\" lang_code=\"de\">"
                              "<item resource=\"empty.bin\" key1_value=\"1\" key2_value=\"b\" key2_type=\"string\"/>"
                              "</blob>"
                              "<blob table=\"T_BLOB\" key1_field=\"K\" blob_field=\"DATA\"/>"
                              "</tasks>";
        QCOMPARE(runTasks(tasks.toUtf8(), {{"large.bin", large}, {"small.bin", "small"}, {"empty.bin", QByteArray()}}),
                 QString());
        QCOMPARE(blobOf(1, "a", "en"), large);          // more than one engine segment
        QCOMPARE(blobOf(0, "a", "en"), QByteArray("small")); // "x" is not a number: key 0
        // The empty resource gives a blob of size 0 on the existing row.
        QCOMPARE(blobOf(1, "b", "de").size(), 0);
    }

    // The first item is written, the second resource is absent, and the whole task file fails.
    void missingBlobRollsBack()
    {
        const QByteArray tasks = "<tasks><blob table=\"T_BLOB\" key1_field=\"K\" key2_field=\"K2\" blob_field=\"DATA\">"
                                 "<item resource=\"small.bin\" key1_value=\"1\" key2_value=\"a\" key2_type=\"string\"/>"
                                 "<item resource=\"gone.bin\" key1_value=\"1\" key2_value=\"b\" key2_type=\"string\"/>"
                                 "</blob></tasks>";
        const QString text = runTasks(tasks, {{"small.bin", "small"}});
        QVERIFY2(text.startsWith("Couldn't find resource ") && text.endsWith("blobs/gone.bin"), qPrintable(text));
        // Either form the driver uses for a blob with no data counts as rolled back.
        QVERIFY(blobOf(1, "a", "en").isNull() || blobOf(1, "a", "en").isEmpty()); // rolled back
    }

    // A quote in lang_code is bound as a value: the task succeeds and simply matches no row. A
    // table attribute that is no plain name is refused with "Invalid name" before any SQL runs,
    // and T_BLOB remains.
    void languageCodeIsAValue()
    {
        const QByteArray tasks = "<tasks><blob table=\"T_BLOB\" key1_field=\"K\" key2_field=\"K2\" blob_field=\"DATA\" "
                                 "lang_code=\"d'--\">"
                                 "<item resource=\"small.bin\" key1_value=\"1\" key2_value=\"b\" key2_type=\"string\"/>"
                                 "</blob></tasks>";
        QCOMPARE(runTasks(tasks, {{"small.bin", "small"}}), QString());
        QVERIFY(blobOf(1, "b", "de").isEmpty()); // no row has that language code
        const QByteArray badName = "<tasks><blob table=\"T_BLOB; DROP TABLE T_BLOB\" key1_field=\"K\" blob_field=\"DATA\"/></tasks>";
        QVERIFY(runTasks(badName).startsWith("Invalid name"));
        QVERIFY(velnor::test::hasTable(m_db, "T_BLOB"));
    }

    // Each interval source table is created with only its key column when absent, so the
    // conversion finds none of the flag columns it converts.
    void intervalsPassOverTablesWithoutMarker()
    {
        // Tables of another shape (no interval columns) are passed over without error.
        for (const char *table : {"A_INTCOM", "A_INTIMI", "A_INTREC", "A_INTSIN", "M_INT"})
            if (!velnor::test::hasTable(m_db, table))
                QVERIFY(velnor::test::run(m_db, QString("CREATE TABLE %1 (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY)").arg(table)));
        QCOMPARE(runTasks("<tasks><intervals/></tasks>"), QString());
    }
};
VELNOR_TEST_CLASS(UpgradeTasksTest);

// ---------------------------------------------------------------------------------------------

// The interval numbers that the conversion writes for the older flag columns.
class IntervalColumnIndexTest : public QObject
{
    Q_OBJECT
private slots:
    // Indices follow the order of codes25 in Upgrade113Test: MIN2 is 0, TRI 5, OCT 11, TRI2 17,
    // OCT2 23 and UNISON 24. Anything outside 0 to 24 maps to -1.
    void intervalNumbers_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("interval");
        QTest::newRow("MIN2") << 0 << 13;
        QTest::newRow("TRI") << 5 << 147;
        QTest::newRow("OCT") << 11 << 73;
        QTest::newRow("TRI2") << 17 << 148;
        QTest::newRow("OCT2") << 23 << 142;
        QTest::newRow("UNISON") << 24 << 4;
        QTest::newRow("past the last") << 25 << -1;
        QTest::newRow("negative") << -1 << -1;
    }
    void intervalNumbers()
    {
        QFETCH(int, index);
        QFETCH(int, interval);
        // The result is cast to int before comparing with the table's int column.
        QCOMPARE(int(intervalColumnInterval(index)), interval);
    }
};
VELNOR_TEST_CLASS(IntervalColumnIndexTest);

// ---------------------------------------------------------------------------------------------

class Upgrade113Test : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    // Turns the initial database into one of version 113: the interval levels of schools are still
    // flag columns of the older level tables.
    bool makeVersion113(QString &error)
    {
        // Each statement's failure text lands in the caller's error, so initTestCase can show
        // which one failed.
        auto run = [&](const QString &sql) { return velnor::test::run(m_db, sql, &error); };
        // codes12 has 12 names and codes25 adds 13 more, giving the 25 indices 0 to 24 that
        // intervalColumnInterval accepts.
        const QStringList codes12 = {"MIN2", "MAJ2", "MIN3", "MAJ3", "PERF4", "TRI", "PERF5", "MIN6", "MAJ6", "MIN7", "MAJ7", "OCT"};
        const QStringList codes25 = codes12 + QStringList{"MIN9", "MAJ9", "MIN10", "MAJ10", "PERF11", "TRI2", "PERF12",
                                                          "MIN13", "MAJ13", "MIN14", "MAJ14", "OCT2", "UNISON"};
        // Builds "MIN2 SMALLINT, MAJ2 SMALLINT, …" for a CREATE TABLE column list.
        auto columns = [](const QStringList &names) {
            QStringList parts;
            for (const QString &n : names)
                parts << n + " SMALLINT";
            return parts.join(", ");
        };
        // L_INTERVAL is dropped so that the step to 114 has to supply it; upgradeTo114 reads it
        // afterwards.
        if (velnor::test::hasTable(m_db, "L_INTERVAL") && !run("DROP TABLE L_INTERVAL"))
            return false;
        // A_INTREC carries all 25 flag columns; the other three carry the first 12.
        if (!run("CREATE TABLE A_INTCOM (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, INT_MELODY SMALLINT, INT_UP SMALLINT, "
                 "INT_DOWN SMALLINT, INT_CHORD SMALLINT, " + columns(codes12) + ")")
            || !run("CREATE TABLE A_INTIMI (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, AS_MELODY_UP SMALLINT, "
                    "AS_MELODY_DOWN SMALLINT, AS_CHORD SMALLINT, " + columns(codes12) + ")")
            || !run("CREATE TABLE A_INTREC (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, INT_MELODY SMALLINT, INT_UP SMALLINT, "
                    "INT_DOWN SMALLINT, INT_CHORD SMALLINT, " + columns(codes25) + ")")
            || !run("CREATE TABLE A_INTSIN (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, INT_UP SMALLINT, INT_DOWN SMALLINT, "
                    + columns(codes12) + ")"))
            return false;
        // M_INT may already exist in the fixture, so it is created only when absent and its
        // columns are added one at a time.
        if (!velnor::test::hasTable(m_db, "M_INT") && !run("CREATE TABLE M_INT (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY)"))
            return false;
        // START_RANDOM, START_TONIC and six prefixes with indices 0 to 23: 2 + 6 × 24 = 146
        // columns.
        QStringList mint = {"START_RANDOM", "START_TONIC"};
        for (const char *prefix : {"INT_RND_ASC_", "INT_RND_DESC_", "INT_MAJ_ASC_", "INT_MAJ_DESC_", "INT_MIN_ASC_", "INT_MIN_DESC_"})
            for (int i = 0; i < 24; ++i)
                mint << QString("%1%2").arg(prefix).arg(i);
        for (const QString &column : mint)
            if (!catalogueHasColumn(m_db, "M_INT", column) && !run("ALTER TABLE M_INT ADD " + column + " SMALLINT"))
                return false;
        // Level 1000002 sets only INT_MELODY, with no direction flag. Level 500 sets every flag.
        // upgradeTo114 expects no rows for either. The last statement marks the database as
        // version 113.
        return run("INSERT INTO A_INTCOM (LEVEL_DEF_NUM, INT_MELODY, INT_UP, INT_DOWN, INT_CHORD, MIN2, TRI) "
                   "VALUES (1000001, 1, 1, 0, 1, 1, 1)")
               && run("INSERT INTO A_INTCOM (LEVEL_DEF_NUM, INT_MELODY, MIN3) VALUES (1000002, 1, 1)")
               && run("INSERT INTO A_INTCOM (LEVEL_DEF_NUM, INT_MELODY, INT_UP, INT_DOWN, INT_CHORD, MIN2) "
                      "VALUES (500, 1, 1, 1, 1, 1)")
               && run("INSERT INTO A_INTIMI (LEVEL_DEF_NUM, AS_MELODY_DOWN, MAJ3) VALUES (1000003, 1, 1)")
               && run("INSERT INTO A_INTREC (LEVEL_DEF_NUM, INT_CHORD, UNISON, OCT2) VALUES (1000004, 1, 1, 1)")
               && run("INSERT INTO A_INTSIN (LEVEL_DEF_NUM, INT_UP, INT_DOWN, PERF5) VALUES (1000005, 1, 1, 1)")
               && run("INSERT INTO M_INT (LEVEL_DEF_NUM, START_TONIC, START_RANDOM, INT_MAJ_ASC_5, INT_MIN_DESC_17, INT_RND_ASC_0) "
                      "VALUES (1000006, 1, 0, 1, 1, 1)")
               && run("UPDATE G_VERSION SET VERSION_NUM = 113");
    }

    // Rows come back ordered by group, then interval, so they can be compared as whole lists.
    QList<QPair<int, int>> intervalRows(int level)
    {
        QList<QPair<int, int>> rows;
        QSqlQuery q(m_db);
        q.exec(QString("SELECT GROUP_NUM, INTERVAL_NUM FROM L_INTERVAL WHERE LEVEL_DEF_NUM = %1 ORDER BY 1, 2").arg(level));
        while (q.next())
            rows << qMakePair(q.value(0).toInt(), q.value(1).toInt());
        return rows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        QString error;
        QVERIFY2(makeVersion113(error), qPrintable(error));
    }

    // The version is read, upgraded from 113 to 114 with the stored content version, and read
    // again.
    void upgradeTo114()
    {
        TTaskResult result;
        int version = 0, content = 0;
        QVERIFY(TDatabase::readVersions(result, m_db, version, content));
        QCOMPARE(version, 113);
        const QString text = TDatabase::upgradeDatabase(m_db, version, 114, content, 0);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY(m_db.isOpen());
        QVERIFY(TDatabase::readVersions(result, m_db, version, content));
        QCOMPARE(version, 114);

        // Script: tables, a column, a procedure, upserts.
        QVERIFY(catalogueHasColumn(m_db, "T_UPGRADE_NOTE", "NOTE_KIND"));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_UPGRADE_NOTE"), 2);
        QSqlQuery q(m_db);
        QVERIFY(q.exec("SELECT NOTE_TEXT, DATA FROM T_UPGRADE_NOTE ORDER BY NOTE_NUM"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("first, written again"));
        QFile large(":/upgrade_114/blobs/large.txt");
        QVERIFY(large.open(QIODevice::ReadOnly));
        QCOMPARE(q.value(1).toByteArray(), large.readAll()); // a blob beyond one segment
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toByteArray(), QByteArray("Ein kurzer Text.\n"));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_UPGRADE_TEXT WHERE DATA IS NOT NULL AND LANGUAGE_CODE = 'de'"), 1);
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_UPGRADE_TEXT WHERE DATA IS NULL"), 1);
        // ID_T_UPGRADE_NOTE reads 1000001.
        QCOMPARE(velnor::test::count(m_db, "SELECT ID FROM ID_T_UPGRADE_NOTE"), 1000001);

        // Interval conversion.
        using Rows = QList<QPair<int, int>>;
        // Level 1000001 sets INT_UP and INT_CHORD but INT_DOWN = 0, with MIN2 (index 0, interval
        // 13) and TRI (index 5, interval 147). The result is groups 1 and 3, each holding 13 and
        // 147, and no group 2.
        QCOMPARE(intervalRows(1000001), (Rows{{1, 13}, {1, 147}, {3, 13}, {3, 147}}));
        QCOMPARE(intervalRows(1000002), Rows());
        QCOMPARE(intervalRows(500), Rows());
        // AS_MELODY_DOWN alone gives group 2, and MAJ3 becomes 24.
        QCOMPARE(intervalRows(1000003), (Rows{{2, 24}}));
        // INT_CHORD gives group 3, with UNISON (index 24) becoming 4 and OCT2 (index 23) becoming
        // 142.
        QCOMPARE(intervalRows(1000004), (Rows{{3, 4}, {3, 142}}));
        // INT_UP and INT_DOWN give groups 1 and 2, each with PERF5's interval 44.
        QCOMPARE(intervalRows(1000005), (Rows{{1, 44}, {2, 44}}));
        // The M_INT flags of level 1000006 yield rows only in groups 6 and 9, two intervals each.
        QCOMPARE(intervalRows(1000006), (Rows{{6, 34}, {6, 43}, {9, 103}, {9, 112}}));
    }

    // Runs after upgradeTo114, as QTest calls slots in declaration order. Repeating the step
    // leaves the L_INTERVAL count and the two notes unchanged.
    void runningTheStepAgainChangesNothing()
    {
        const int before = velnor::test::count(m_db, "SELECT COUNT(*) FROM L_INTERVAL");
        const QString text = TDatabase::upgradeDatabase(m_db, 113, 114, 1, 0);
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM L_INTERVAL"), before);
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_UPGRADE_NOTE"), 2);
    }

    // The step's statements run on the upgrade's own attachment alone: the connection is closed while
    // they run, and open again after the run, also after one that failed.
    void connectionClosedWhileStatementsRun()
    {
        // Keeps databaseResourceFile registered for the scope of this test while DBUpgrade runs
        // from its default versions file.
        TScopedResourceFile resource(databaseResourceFile);
        QVERIFY(resource.isRegistered());
        TDBUpgrade upgrade;
        QList<bool> openWhileRunning;
        // Records whether m_db is open each time a progress signal arrives during the run.
        connect(&upgrade, &TDBUpgrade::upgradeProgress, this,
                [&openWhileRunning, this] { openWhileRunning << m_db.isOpen(); });
        QCOMPARE(upgrade.DBUpgrade(m_db, 113, 114, 1, 0), QString());
        QVERIFY(!openWhileRunning.isEmpty());
        QCOMPARE(openWhileRunning.count(true), 0);
        QVERIFY(m_db.isOpen());

        TDBUpgrade failing;
        // Content version 0 fails before any step, and the connection must still be open
        // afterwards.
        QVERIFY(!failing.DBUpgrade(m_db, 113, 114, 0, 0).isEmpty()); // no content version
        QVERIFY(m_db.isOpen());
    }

    // The versions document gives content 2 a SHA-256 of the resource and content 3 none. A plain
    // http URL, a missing digest and bytes with one extra "x" are each refused.
    void contentUpdatesAreVerified()
    {
        QFile rcc(TestDatabase::databaseResourcePath());
        QVERIFY(rcc.open(QIODevice::ReadOnly));
        const QByteArray bytes = rcc.readAll();
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        QVERIFY(loadVersionsDocument(versionsDocument,
                                     "<program_info><content_version content=\"2\" sha256=\"" + digest
                                         + "\"><url_mac>https://x/c2.rcc</url_mac></content_version>"
                                           "<content_version content=\"3\"><url_mac>https://x/c3.rcc</url_mac>"
                                           "</content_version></program_info>"));
        QString text = TDatabase::applyContentUpdate(m_db, 2, bytes, QUrl("http://x/c2.rcc"));
        QVERIFY2(text.contains("secure connection"), qPrintable(text));
        text = TDatabase::applyContentUpdate(m_db, 3, bytes, QUrl("https://x/c3.rcc"));
        QVERIFY2(text.contains("could not be verified"), qPrintable(text));
        text = TDatabase::applyContentUpdate(m_db, 2, bytes + "x", QUrl("https://x/c2.rcc"));
        QVERIFY2(text.contains("could not be verified"), qPrintable(text));
        // Verified bytes that are no resource: the registration fails and nothing runs.
        const QByteArray junk("junk");
        // The four bytes "junk" carry a matching digest, so verification passes and the failure
        // comes only from registering them as a resource.
        QVERIFY(loadVersionsDocument(versionsDocument,
                                     "<program_info><content_version content=\"4\" sha256=\""
                                         + QCryptographicHash::hash(junk, QCryptographicHash::Sha256).toHex()
                                         + "\"/></program_info>"));
        text = TDatabase::applyContentUpdate(m_db, 4, junk, QUrl("https://x/c4.rcc"));
        // The message names the content number, 4, and the data length, also 4.
        QCOMPARE(text, QString("Error registering content update 4 resource data with length 4."));
        QVERIFY(m_db.isOpen());
    }
};
VELNOR_TEST_CLASS(Upgrade113Test);

#include "tst_upgrade.moc"
