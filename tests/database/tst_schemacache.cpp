// Schema cache and the statements generated from it, on the embedded database.
#include "database/schemacache.h"
#include "database/sqlquery.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlIndex>
#include <QTest>

using velnor::test::TestDatabase;

// All slots share one connection and the four tables made in initTestCase. Several slots change
// the schema cache for this connection with dropSchema or loadSchema, so each slot sets up the
// cache state it needs.
class SchemaCacheTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        // Columns A, B but key (B, A); a table with a two-column key and data; a key-only table.
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_KEYORDER (A INTEGER NOT NULL, B INTEGER NOT NULL, X VARCHAR(40), "
                                        "Y NUMERIC(9,2), CONSTRAINT PK_T_KEYORDER PRIMARY KEY (B, A))"));
        // A table with only a key column, so an update has nothing to set.
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_KEYONLY (K INTEGER NOT NULL PRIMARY KEY)"));
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_GEN (K INTEGER NOT NULL PRIMARY KEY, X INTEGER, Y VARCHAR(10), Z DATE)"));
        // A table with no primary key, used by the failure cases for update and delete.
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_NOKEY (X INTEGER)"));
    }

    void oneCatalogueReadPerConnection()
    {
        // Dropping the cached schema makes the next lookup read the catalogue. The five lookups
        // that follow, over two tables and three kinds of use, must add exactly one read.
        dropSchema(m_db.connectionName());
        // Taken as a baseline, because earlier slots may already have raised the counter.
        const int before = TSchemaCache::catalogueReads();
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(q.prepareInsert(result, "T_GEN"));
        QVERIFY(q.prepareUpdate(result, "T_GEN"));
        QVERIFY(q.prepareDelete(result, "T_KEYORDER"));
        QVERIFY(tableExists(m_db, "T_GEN"));
        QCOMPARE(fieldLength(m_db, "T_KEYORDER", "X"), 40);
        QCOMPARE(TSchemaCache::catalogueReads(), before + 1);
    }

    void schemaContents()
    {
        // Lower-case names still find the upper-case table, here and in fieldLength below.
        QVERIFY(tableExists(m_db, "t_keyorder")); // lower case finds the upper-case table
        QVERIFY(!tableExists(m_db, "T_MISSING"));
        // The key fields come back in constraint order (B, A), not in column order (A, B).
        const QSqlIndex key = primaryIndex(m_db, "T_KEYORDER");
        QCOMPARE(key.count(), 2);
        QCOMPARE(key.fieldName(0), QString("B"));
        QCOMPARE(key.fieldName(1), QString("A"));
        QCOMPARE(key.name(), QString("PK_T_KEYORDER"));
        QVERIFY(primaryIndex(m_db, "T_MISSING").isEmpty());
        // The byte length 160 is four times the 40 characters that fieldLength reports.
        QCOMPARE(fieldByteLength(m_db, "T_KEYORDER", "X"), 160);
        QCOMPARE(fieldLength(m_db, "T_KEYORDER", "x"), 40);
        // An unknown column gives length 0, not a failure.
        QCOMPARE(fieldLength(m_db, "T_KEYORDER", "NOPE"), 0);
        const TConnectionSchema *schema = TSchemaCache::instance().schema(m_db);
        QVERIFY(schema);
        const QSqlRecord record = schema->tableRecord("T_KEYORDER");
        QCOMPARE(record.count(), 4);
        // NUMERIC(9,2) is reported as Double, with precision 2 and length 9.
        QCOMPARE(record.field("Y").type(), QVariant::Double);
        QCOMPARE(record.field("Y").precision(), 2);
        QCOMPARE(record.field("Y").length(), 9);
        QCOMPARE(record.field("A").type(), QVariant::Int);
        QVERIFY(record.field("A").requiredStatus() == QSqlField::Required);
        QCOMPARE(record.field("X").type(), QVariant::String);
        QCOMPARE(schema->tableRecord("T_GEN").field("Z").type(), QVariant::Date);
    }

    // The expected texts must match character for character, including the two spaces after
    // "where" in updates. Excluded names are matched by case: "y" leaves Y in. A lower-case table
    // name is written as given, while the columns keep their schema case. Key columns are never
    // placed in SET.
    void generatedStatements_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("insert") << "insert" << "T_GEN" << QStringList()
                                << "INSERT INTO T_GEN (K,X,Y,Z) VALUES (:K,:X,:Y,:Z)";
        QTest::newRow("insert excluded") << "insert" << "T_GEN" << QStringList{"Y"}
                                         << "INSERT INTO T_GEN (K,X,Z) VALUES (:K,:X,:Z)";
        QTest::newRow("insert excluded other case") << "insert" << "T_GEN" << QStringList{"y"}
                                                    << "INSERT INTO T_GEN (K,X,Y,Z) VALUES (:K,:X,:Y,:Z)";
        QTest::newRow("upsert") << "upsert" << "T_GEN" << QStringList()
                                << "UPDATE OR INSERT INTO T_GEN (K,X,Y,Z) VALUES (:K,:X,:Y,:Z)";
        QTest::newRow("insert lower-case name") << "insert" << "t_gen" << QStringList{"X", "Y", "Z"}
                                                << "INSERT INTO t_gen (K) VALUES (:K)";
        QTest::newRow("update") << "update" << "T_GEN" << QStringList()
                                << "update T_GEN set X = :X, Y = :Y, Z = :Z where  K = :K";
        QTest::newRow("update key never set") << "update" << "T_KEYORDER" << QStringList{"Y"}
                                              << "update T_KEYORDER set X = :X where  B = :B and  A = :A";
        QTest::newRow("delete two keys") << "delete" << "T_KEYORDER" << QStringList()
                                         << "delete from T_KEYORDER where B = :B and A = :A";
    }
    void generatedStatements()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, excluded);
        QFETCH(QString, expected);
        TTaskResult result;
        TSqlQuery q(m_db);
        bool ok = false;
        if (kind == "insert")
            ok = q.prepareInsert(result, table, false, excluded);
        else if (kind == "upsert")
            ok = q.prepareInsert(result, table, true, excluded);
        else if (kind == "update")
            ok = q.prepareUpdate(result, table, excluded);
        else
            ok = q.prepareDelete(result, table);
        // On failure, the result's full text shows why generation was refused.
        QVERIFY2(ok, qPrintable(result.fullText()));
        QCOMPARE(q.lastQuery(), expected);
    }

    void generatedStatementsRun()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(q.prepareInsert(result, "T_GEN"));
        // Inserts row K=1. The update below binds an empty QDate for Z and changes X to 11.
        q.bindValue("K", 1); q.bindValue("X", 10); q.bindValue("Y", "a"); q.bindDate("Z", QDate(2020, 1, 1));
        QVERIFY(q.exec(result));
        QVERIFY(q.prepareUpdate(result, "T_GEN"));
        q.bindValue("K", 1); q.bindValue("X", 11); q.bindValue("Y", "b"); q.bindDate("Z", QDate());
        QVERIFY(q.exec(result));
        QCOMPARE(velnor::test::count(m_db, "SELECT X FROM T_GEN WHERE K = 1"), 11);
        // The upsert form updates K=1 to X=12 and inserts K=2 with X=20, so the sum checked below
        // is 12+20=32.
        QVERIFY(q.prepareInsert(result, "T_GEN", true));
        q.bindValue("K", 1); q.bindValue("X", 12); q.bindValue("Y", "c"); q.bindDate("Z", QDate());
        QVERIFY(q.exec(result));
        q.bindValue("K", 2); q.bindValue("X", 20); q.bindValue("Y", "d"); q.bindDate("Z", QDate());
        QVERIFY(q.exec(result));
        QCOMPARE(velnor::test::count(m_db, "SELECT SUM(X) FROM T_GEN"), 32);
        // The generated delete binds only the key K, so removing K=2 leaves one row.
        QVERIFY(q.prepareDelete(result, "T_GEN"));
        q.bindValue("K", 2);
        QVERIFY(q.exec(result));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_GEN"), 1);
    }

    void generatorFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<QString>("message");
        QTest::newRow("insert unknown") << "insert" << "T_MISSING" << QStringList()
                                        << "prepareInsert T_MISSING: Not in database, or does not have primary key.";
        QTest::newRow("update nothing to set") << "update" << "T_GEN" << QStringList{"X", "Y", "Z"}
                                               << "prepareUpdate T_GEN: No primary key fields, or no data fields to update";
        QTest::newRow("update key only") << "update" << "T_KEYONLY" << QStringList()
                                         << "prepareUpdate T_KEYONLY: No primary key fields, or no data fields to update";
        QTest::newRow("update no key") << "update" << "T_NOKEY" << QStringList()
                                       << "prepareUpdate T_NOKEY: No primary key fields, or no data fields to update";
        QTest::newRow("delete no key") << "delete" << "T_NOKEY" << QStringList()
                                       << "prepareDelete T_NOKEY: No primary key fields in schema";
    }
    void generatorFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, excluded);
        QFETCH(QString, message);
        TTaskResult result;
        TSqlQuery q(m_db);
        // A statement prepared before must not be left behind to run in place of the failed one.
        QVERIFY(q.prepare(result, "INSERT INTO T_GEN (K, X) VALUES (:K, :X)"));
        const bool ok = kind == "insert" ? q.prepareInsert(result, table, false, excluded)
                        : kind == "update" ? q.prepareUpdate(result, table, excluded)
                                           : q.prepareDelete(result, table);
        QVERIFY(!ok);
        QCOMPARE(result.message, message);
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        q.bindValue("K", 999);
        q.bindValue("X", 1);
        TTaskResult again;
        QVERIFY(!q.exec(again));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_GEN WHERE K = 999"), 0);
    }

    void updateBuilderForm()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        bool prepared = true;
        // With the bool form, a key-only table is still accepted, but the call reports through
        // prepared that no statement was made. T_GEN sets prepared to true.
        QVERIFY(q.prepareUpdate(result, "T_KEYONLY", prepared));
        QVERIFY(!prepared);
        QVERIFY(q.prepareUpdate(result, "T_GEN", prepared));
        QVERIFY(prepared);
    }

    void driverRefusal()
    {
        // A table the schema knows but the database no longer has: the driver refuses the statement.
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_GONE (K INTEGER NOT NULL PRIMARY KEY, X INTEGER)"));
        // Reloading the schema while T_GONE exists, then dropping the table, leaves the cache
        // describing a table the database no longer has.
        dropSchema(m_db.connectionName());
        loadSchema(m_db);
        QVERIFY(velnor::test::run(m_db, "DROP TABLE T_GONE"));
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(!q.prepareInsert(result, "T_GONE"));
        // The message is the prefix, two spaces and then the driver's text. details holds the
        // generated SQL that was refused.
        QVERIFY(result.message.startsWith("prepareInsert T_GONE:  "));
        QCOMPARE(result.details, QString("INSERT INTO T_GONE (K,X) VALUES (:K,:X)"));
        // Dropped so that later slots do not see the stale T_GONE entry.
        dropSchema(m_db.connectionName());
    }

    void sharedNames()
    {
        // An alias for a connection with no cached schema is refused.
        QVERIFY(!aliasSchema("no-such-connection", "other"));
        loadSchema(m_db);
        const TConnectionSchema *own = TSchemaCache::instance().schema(m_db);
        QVERIFY(aliasSchema(m_db.connectionName(), "second-name"));
        // Both names point to the same schema object.
        QCOMPARE(TSchemaCache::instance().byConnection.value("second-name"), own);
        // Dropping the alias keeps the schema under its own name and in the schema set.
        dropSchema("second-name");
        QCOMPARE(TSchemaCache::instance().byConnection.value(m_db.connectionName()), own); // kept
        QVERIFY(TSchemaCache::instance().schemas.contains(const_cast<TConnectionSchema *>(own)));
        QVERIFY(aliasSchema(m_db.connectionName(), "second-name"));
        // Dropping the original name while the alias remains also keeps the schema. Only when the
        // last name is dropped is it removed from the set.
        dropSchema(m_db.connectionName());
        QVERIFY(TSchemaCache::instance().schemas.contains(const_cast<TConnectionSchema *>(own)));
        dropSchema("second-name");
        QVERIFY(!TSchemaCache::instance().schemas.contains(const_cast<TConnectionSchema *>(own)));
    }

    void otherDriverGetsEmptySchema()
    {
        // A second, SQLite connection checks generation on a driver other than the embedded
        // database. With the upsert flag, the statement uses SQLite's INSERT OR REPLACE form.
        QSqlDatabase sqlite = QSqlDatabase::addDatabase("QSQLITE", "schema-sqlite");
        sqlite.setDatabaseName(":memory:");
        QVERIFY(sqlite.open());
        QVERIFY(velnor::test::run(sqlite, "ATTACH DATABASE ':memory:' AS userdata"));
        QVERIFY(velnor::test::run(sqlite, "CREATE TABLE S (K INTEGER PRIMARY KEY, V TEXT)"));
        TTaskResult result;
        TSqlQuery q(sqlite);
        QVERIFY2(q.prepareInsert(result, "S", true), qPrintable(result.fullText()));
        QCOMPARE(q.lastQuery(), QString("INSERT OR REPLACE INTO S (K,V) VALUES (:K,:V)"));
        // Tear-down order: drop the cached schema, release the query and close and drop the
        // handle, all before removeDatabase, so no object still uses the named connection when it
        // is removed.
        dropSchema("schema-sqlite");
        q = TSqlQuery();
        sqlite.close();
        sqlite = QSqlDatabase();
        QSqlDatabase::removeDatabase("schema-sqlite");
    }
};
VELNOR_TEST_CLASS(SchemaCacheTest);

#include "tst_schemacache.moc"
