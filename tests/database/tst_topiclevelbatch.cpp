// Level sub-table batch: table map, local executor, routing and per-level table queries.
#include "database/database.h"
#include "database/dbconstants.h"
#include "database/schemacache.h"
#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Level tables of the test: a main table and sub-tables keyed by LEVEL_DEF_NUM.
bool createBatchTables(const QSqlDatabase &db)
{
    // M_TESTMAIN is created without a presence check, unlike the sub-tables below, so each
    // database gets this helper once; the main table has a DOUBLE PRECISION column so that reads
    // can be checked for fractions.
    bool ok = velnor::test::run(db, "CREATE TABLE M_TESTMAIN (LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY, LEVEL_TITLE "
                                    "VARCHAR(40), WEIGHT DOUBLE PRECISION)");
    // The four sub-tables share one shape: a level number, a sequence number and one integer
    // value. They are created only when the database does not already hold them.
    for (const char *table : {"L_CHORD", "L_CHORD_CONTEXT", "L_CONTROLLER", "L_KEY"}) {
        // Because of the short-circuit in ok && run(...), once one create fails the later tables
        // are not attempted, but the loop still walks every name and the false result is kept.
        if (!velnor::test::hasTable(db, table))
            ok = ok && velnor::test::run(db, QString("CREATE TABLE %1 (LEVEL_DEF_NUM INTEGER NOT NULL, SEQ_NUM INTEGER NOT NULL, "
                                                     "VAL INTEGER)").arg(table));
    }
    return ok;
}

// Writes one main row with weight 0.25 and two L_INTERVAL rows for the level. L_INTERVAL is not
// made by createBatchTables, so the database these run on has to provide it, or the inserts fail.
bool fillLevel(const QSqlDatabase &db, int level, const QString &title)
{
    // Group 2 is inserted before group 1, so a result that comes back with group 1 first shows
    // sorting rather than insertion order (checked in loadAndReadPerLevel).
    return velnor::test::run(db, QString("INSERT INTO M_TESTMAIN VALUES (%1, '%2', 0.25)").arg(level).arg(title))
           && velnor::test::run(db, QString("INSERT INTO L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) VALUES (%1, 2, 24)").arg(level))
           && velnor::test::run(db, QString("INSERT INTO L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) VALUES (%1, 1, 13)").arg(level));
}

} // namespace

// m_db is the batch's own connection. m_local is a second Firebird connection under
// localConnectionName that stands for the supplied content, so routing can tell which connection
// answered by the title it returns.
class TopicLevelBatchTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    TestDatabase m_localFixture;
    QSqlDatabase m_db;
    QSqlDatabase m_local;

private slots:
    // The main database gets levels 12, 15 and 1000004. The local one gets only level 12, titled
    // "local twelve", which differs from the main "twelve".
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        QVERIFY(createBatchTables(m_db));
        QVERIFY(fillLevel(m_db, 12, "twelve"));
        QVERIFY(fillLevel(m_db, 15, "fifteen"));
        QVERIFY(fillLevel(m_db, 1000004, "school"));
        // The supplied content's connection holds other rows for the same levels.
        QVERIFY(m_localFixture.ok());
        // Registers the local connection under localConnectionName with an empty host and password
        // on the second fixture's file.
        m_local = TDatabase::addFirebirdConnection(localConnectionName, QString(), m_localFixture.path(), firebirdUser,
                                                   QString());
        QVERIFY(m_local.open());
        QVERIFY(createBatchTables(m_local));
        QVERIFY(fillLevel(m_local, 12, "local twelve"));
    }
    // The order matters: drop the schema while connected, close, then release m_local's handle
    // before removeDatabase. Qt warns and keeps the connection if a QSqlDatabase copy still refers
    // to it.
    void cleanupTestCase()
    {
        dropSchema(localConnectionName);
        m_local.close();
        m_local = QSqlDatabase();
        QSqlDatabase::removeDatabase(localConnectionName);
    }

    // tableNames lists the level's main table, then L_CONTENT_QUESTION, then the sub-tables of the
    // topic, here 124. A second level with the same topic adds no repeats, while levelNumbers
    // keeps every added level in order.
    void tableMap()
    {
        TTopicLevelBatch chords(m_db);
        chords.addLevel(12, 124, "M_CHO");
        chords.addLevel(15, 124, "M_CHO");
        QCOMPARE(chords.tableNames(), QString("M_CHO,L_CONTENT_QUESTION,L_CHORD,L_CHORD_CONTEXT,L_CONTROLLER,L_KEY"));
        QCOMPARE(chords.levelNumbers(), QString("12,15"));
        QVERIFY(chords.allProgramLevels);

        // Topic 118 contributes no sub-tables, so only the main table and L_CONTENT_QUESTION
        // remain.
        TTopicLevelBatch modulation(m_db);
        modulation.addLevel(3, 118, "M_MOD");
        QCOMPARE(modulation.tableNames(), QString("M_MOD,L_CONTENT_QUESTION"));

        // An empty main table name is left out of the list. Level 1000010 makes allProgramLevels
        // false, unlike levels 12 and 15 above.
        TTopicLevelBatch school(m_db);
        school.addLevel(1000010, 1000002, QString());
        QCOMPARE(school.tableNames(), QString("L_CONTENT_QUESTION,L_CONTROLLER"));
        QVERIFY(!school.allProgramLevels);

        // Two topics on one level merge their tables into one list, and the level number is
        // recorded once per addLevel, giving "5,5".
        TTopicLevelBatch intervals(m_db);
        intervals.addLevel(5, 114, "M_INT");
        intervals.addLevel(5, 128, QString());
        QCOMPARE(intervals.tableNames(),
                 QString("M_INT,L_CONTENT_QUESTION,L_CONTROLLER,L_INTERVAL,L_KEY,L_HARMONY_CHORD,L_HARMONY_APPCHORD,"
                         "L_HARMONY_CAD_INTERNAL,L_HARMONY_CAD_FINAL,L_HARMONY_VOCAB"));
        QCOMPARE(intervals.levelNumbers(), QString("5,5"));
        // topicTables is static. For topic 0 it yields only the shared L_CONTENT_QUESTION.
        QCOMPARE(TTopicLevelBatch::topicTables(0), QStringList{"L_CONTENT_QUESTION"});
    }

    // load(result, false) reads every table of the batch. tableQuery then hands back, in q, the
    // rows of one level from one table.
    void loadAndReadPerLevel()
    {
        TTopicLevelBatch batch(m_db);
        batch.addLevel(12, 114, "M_TESTMAIN");
        batch.addLevel(1000004, 114, "M_TESTMAIN");
        batch.addLevel(15, 114, "M_TESTMAIN");
        TTaskResult result;
        QVERIFY2(batch.load(result, false), qPrintable(result.fullText()));
        TSqlQuery q;
        QVERIFY2(batch.tableQuery(result, q, 15, "M_TESTMAIN"), qPrintable(result.fullText()));
        QVERIFY(q.next());
        QCOMPARE(q.valueString("LEVEL_TITLE"), QString("fifteen"));
        // An exact compare is sound here because 0.25 is exactly representable as a double.
        QCOMPARE(q.valueVariant("WEIGHT").toDouble(), 0.25); // doubles keep their fraction
        QVERIFY(!q.next());
        // Level 1000004's rows were inserted as group 2 then group 1, yet group 1 is read first.
        QVERIFY(batch.tableQuery(result, q, 1000004, "L_INTERVAL"));
        QVERIFY(q.next());
        QCOMPARE(q.valueInt("GROUP_NUM"), 1); // sorted by the second column
        QVERIFY(q.next());
        QCOMPARE(q.valueInt("INTERVAL_NUM"), 24);
        QVERIFY(!q.next());
        // Level 99 was never added. tableQuery still succeeds and simply yields no rows.
        QVERIFY(batch.tableQuery(result, q, 99, "L_INTERVAL")); // a level without rows
        QVERIFY(!q.next());
        // L_SCALE is not among the batch's tables. The query fails and the result carries
        // etInvalidServerResponse with the table name in its message.
        QVERIFY(!batch.tableQuery(result, q, 12, "L_SCALE"));
        QCOMPARE(result.code, int(TTaskResult::etInvalidServerResponse));
        QCOMPARE(result.message, QString("Table name L_SCALE not found in results"));
    }

    void routing()
    {
        // Levels all supplied with the program, with local content: the local content's connection.
        TTopicLevelBatch supplied(m_db);
        supplied.addLevel(12, 118, "M_TESTMAIN");
        TTaskResult result;
        // With local content requested and only program-supplied levels, the rows come from
        // m_local, as the title "local twelve" shows.
        QVERIFY2(supplied.load(result, true), qPrintable(result.fullText()));
        TSqlQuery q;
        QVERIFY(supplied.tableQuery(result, q, 12, "M_TESTMAIN"));
        QVERIFY(q.next());
        QCOMPARE(q.valueString("LEVEL_TITLE"), QString("local twelve"));
        // One school level: the batch's own connection (not a tunnel here).
        TTopicLevelBatch mixed(m_db);
        mixed.addLevel(12, 118, "M_TESTMAIN");
        mixed.addLevel(1000004, 118, "M_TESTMAIN");
        // Adding level 1000004 sends the whole batch to m_db, so level 12 reads the main title.
        QVERIFY(mixed.load(result, true));
        QVERIFY(mixed.tableQuery(result, q, 12, "M_TESTMAIN"));
        QVERIFY(q.next());
        QCOMPARE(q.valueString("LEVEL_TITLE"), QString("twelve"));
        // Without local content the batch's connection is used even for supplied levels.
        QVERIFY(supplied.load(result, false));
        QVERIFY(supplied.tableQuery(result, q, 12, "M_TESTMAIN"));
        QVERIFY(q.next());
        QCOMPARE(q.valueString("LEVEL_TITLE"), QString("twelve"));
    }

    // tablesWritten is the number of table elements the executor appended to the response before
    // it stopped. In "trailing comma" both named tables are answered before the empty entry is
    // reached, and in "unknown table" L_INTERVAL is answered first, so tables are checked one at a
    // time as they are written.
    void executorFailures_data()
    {
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QString>("tables");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tablesWritten");
        QTest::newRow("no levels") << "" << "L_INTERVAL" << "No level numbers in topiclevels request" << 0;
        QTest::newRow("no tables") << "12" << "" << "No tables in topiclevels request" << 0;
        QTest::newRow("trailing comma") << "12" << "M_TESTMAIN,L_INTERVAL," << "Empty table in topiclevels request" << 2;
        // A level list that is not purely numeric is refused with the offending entry quoted,
        // before any table is written.
        QTest::newRow("level not a number") << "12,1) or (1=1" << "L_INTERVAL"
                                            << "Invalid level number '1) or (1=1' in topiclevels request" << 0;
        QTest::newRow("unknown table") << "12" << "L_INTERVAL,G_USER X; --"
                                       << "Unknown table G_USER X; -- in topiclevels request" << 1;
        // A name of the right form that the schema does not hold is reported the same way as a
        // malformed one.
        QTest::newRow("table the schema lacks") << "12" << "L_NOT_THERE" << "Unknown table L_NOT_THERE in topiclevels request" << 0;
    }
    // Builds a request with the level_nums and topic_tables attributes and runs the executor
    // directly on m_db. Every row expects etInvalidRequest.
    void executorFailures()
    {
        QFETCH(QString, levels);
        QFETCH(QString, tables);
        QFETCH(QString, message);
        QFETCH(int, tablesWritten);
        QDomDocument doc;
        QDomElement request = doc.createElement("request");
        request.setAttribute("level_nums", levels);
        request.setAttribute("topic_tables", tables);
        QDomElement response = doc.createElement("response");
        TTaskResult result;
        THttpIBase::executeTopicLevels(result, request, response, m_db);
        QCOMPARE(result.message, message);
        QCOMPARE(result.code, int(TTaskResult::etInvalidRequest));
        QCOMPARE(response.childNodes().count(), tablesWritten);
        // The executor's transaction is gone: a new guard can begin.
        TTransaction tx(m_db);
        QVERIFY(tx.isActive());
    }

    // The padded, lower-case name " l_interval " is trimmed and answered under L_INTERVAL.
    // recordcount 2 matches level 12's two rows from fillLevel.
    void lowerCaseTablesAnsweredInCapitals()
    {
        QDomDocument doc;
        QDomElement request = doc.createElement("request");
        request.setAttribute("level_nums", "12");
        request.setAttribute("topic_tables", " l_interval ");
        QDomElement response = doc.createElement("response");
        TTaskResult result;
        THttpIBase::executeTopicLevels(result, request, response, m_db);
        QVERIFY2(result.isOk(), qPrintable(result.fullText()));
        QCOMPARE(response.firstChildElement().tagName(), QString("L_INTERVAL"));
        QCOMPARE(response.firstChildElement().attribute("recordcount"), QString("2"));
    }

    // A batch with no levels fails in load with the same message the executor gives for an empty
    // level_nums.
    void emptyBatchFails()
    {
        TTopicLevelBatch batch(m_db);
        TTaskResult result;
        QVERIFY(!batch.load(result, false));
        QCOMPARE(result.message, QString("No level numbers in topiclevels request"));
    }

    // Two hundred levels of topic 114 still list each sub-table once.
    void oneSelectPerTable()
    {
        TTopicLevelBatch batch(m_db);
        for (int level = 1; level <= 200; ++level)
            batch.addLevel(level, 114, "M_TESTMAIN");
        const int tables = batch.tableNames().split(',').size();
        QVERIFY(!batch.tableNames().contains("L_INTERVAL,L_INTERVAL"));
        // Only the tables this test database has.
        TTopicLevelBatch present(m_db);
        for (int level = 1; level <= 200; ++level)
            present.addLevel(level, 118, "M_TESTMAIN");
        // Topic 208 on level 12, with no main table, brings L_INTERVAL into the batch.
        present.addLevel(12, 208, QString()); // adds L_INTERVAL
        // topicLevelSelectCount is a running counter, so the test compares the difference across
        // one load.
        const int before = THttpIBase::topicLevelSelectCount();
        TTaskResult result;
        QVERIFY2(present.load(result, false), qPrintable(result.fullText()));
        // Three SELECTs for 201 levels: one per table, not one per level.
        QCOMPARE(THttpIBase::topicLevelSelectCount() - before, 3); // M_TESTMAIN, L_CONTENT_QUESTION, L_INTERVAL
        // Topic 114 yields at least five table names, so the first batch really had several tables
        // to keep unique.
        QVERIFY(tables >= 5);
    }
};
VELNOR_TEST_CLASS(TopicLevelBatchTest);

#include "tst_topiclevelbatch.moc"
