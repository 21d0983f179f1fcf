// Record base, record lists, new keys, link tables and list queries on the embedded database.
#include "database/datarecord.h"
#include "database/schemacache.h"

#include "core/inttext.h"
#include "tests/httpibase/cloudfixture.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Counts the TestRecord destructor runs; tests set it to zero and then compare it to see how many
// records a list has freed.
int recordDestroyed = 0;

// A ten-column table with a key procedure, as record classes use them.
bool createRecordTable(const QSqlDatabase &db, const QString &table)
{
    // The three statements are chained with &&, so a failure stops the rest and the whole call
    // returns false; newKeys expects the first key drawn from GEN_<table> through ID_<table> to be
    // 1000000.
    return velnor::test::run(db, QStringLiteral("CREATE TABLE %1 (REC_NUM INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                                "AMOUNT INTEGER, PRICE DOUBLE PRECISION, BORN DATE, STAMP TIMESTAMP, "
                                                "FLAG SMALLINT, NOTE VARCHAR(200), BIG BIGINT, CODE VARCHAR(10))").arg(table))
           && velnor::test::run(db, QStringLiteral("CREATE SEQUENCE GEN_%1 START WITH 999999").arg(table))
           && velnor::test::run(db, QStringLiteral("CREATE PROCEDURE ID_%1 RETURNS (ID INTEGER) AS BEGIN "
                                                   "ID = NEXT VALUE FOR GEN_%1; SUSPEND; END").arg(table));
}

// A record over T_REC whose keyText is the plain number, which is what appears after "key=" in a
// failed save's message, and which leaves NOTE out of the written columns.
class TestRecord : public TDataRecord
{
public:
    ~TestRecord() override { ++recordDestroyed; }
    QString keyText() const override { return QString::number(number); }
    QString tableName() const override { return QStringLiteral("T_REC"); }
    // NOTE is both excluded and never bound below; saveByFlags checks that an update leaves the
    // NOTE value already in the row untouched.
    QStringList excludedFields() const override { return {QStringLiteral("NOTE")}; }
    // With keysOnly only :REC_NUM is bound; otherwise the date, time, flag, big and code columns
    // always get the same fixed values, so the tests need only number, name, amount and price.
    void bindValues(TSqlQuery &q, bool keysOnly) const override
    {
        q.bindInt(":REC_NUM", number);
        if (keysOnly)
            return;
        q.bindString(":NAME", name, true);
        q.bindInt(":AMOUNT", amount);
        q.bindValue(":PRICE", price);
        q.bindDate(":BORN", QDate());
        q.bindDateTime(":STAMP", QDateTime());
        q.bindBool(":FLAG", false);
        q.bindValue(":BIG", qlonglong(0));
        q.bindString(":CODE", QString());
    }
    // These four fields are what the tests set; number is the primary key and the key text.
    int number = 0;
    QString name;
    int amount = 0;
    double price = 0;
};

class TestRecordList : public TDataRecordList<TestRecord>
{
public:
    // owningAndNonOwningLists shows the flag's effect: an owning list destroys its records on
    // clear and on destruction, a non-owning one leaves them alive.
    explicit TestRecordList(bool owning = true) : TDataRecordList<TestRecord>(owning) {}
};

} // namespace

class DataRecordTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    // Opened once in initTestCase and shared by every test slot, so the tables it creates last for
    // the whole run.
    QSqlDatabase m_db;

    // An empty where counts all rows; otherwise it is appended after WHERE, so rows("REC_NUM =
    // 20") counts only that key.
    int rows(const QString &where = QString())
    {
        return velnor::test::count(m_db, "SELECT COUNT(*) FROM T_REC" + (where.isEmpty() ? QString() : " WHERE " + where));
    }
    TestRecord *make(int number, const QString &name = "n")
    {
        // Allocated on the heap so an owning list can take it and free it; anything not appended
        // must be deleted by the caller.
        auto *r = new TestRecord;
        r->number = number;
        r->name = name;
        return r;
    }

private slots:
    void initTestCase()
    {
        // The fixture reports its own error text, which is shown if the embedded database could
        // not be prepared.
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        QVERIFY(createRecordTable(m_db, "T_REC"));
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_LINK (A INTEGER NOT NULL, B INTEGER NOT NULL, PRIMARY KEY (A, B))"));
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_NAMES (NUM INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
        // ID_T_ZERO always returns 0 and ID_T_EMPTY returns no row at all; newKeys uses them to
        // reach getTableKey's two failure messages.
        QVERIFY(velnor::test::run(m_db, "CREATE PROCEDURE ID_T_ZERO RETURNS (ID INTEGER) AS BEGIN ID = 0; SUSPEND; END"));
        QVERIFY(velnor::test::run(m_db, "CREATE PROCEDURE ID_T_EMPTY RETURNS (ID INTEGER) AS BEGIN IF (1 = 0) THEN SUSPEND; END"));
    }
    // Runs before each test and empties only T_REC; T_LINK, T_NAMES and the GEN_T_REC sequence
    // keep their state between tests.
    void init() { QVERIFY(velnor::test::run(m_db, "DELETE FROM T_REC")); }

    // Each row gives the three record flags and the expected row count and AMOUNT of row 1
    // afterwards; for example "deleted" sets modified and deleted on key 1, so the row goes and
    // its amount is expected as -1, while "new and deleted" writes nothing and leaves 1 row with
    // amount 5.
    void saveByFlags_data()
    {
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<int>("amountAfter");
        // The row 1 exists with amount 5 before each save.
        QTest::newRow("unchanged") << false << false << false << 1 << 5;
        QTest::newRow("new and deleted") << true << false << true << 1 << 5;
        QTest::newRow("modified") << false << true << false << 1 << 9;
        QTest::newRow("deleted") << false << true << true << 0 << -1;
        QTest::newRow("new") << true << false << false << 2 << 5;
    }
    void saveByFlags()
    {
        QFETCH(bool, newRecord);
        QFETCH(bool, modified);
        QFETCH(bool, deleted);
        QFETCH(int, rowsAfter);
        QFETCH(int, amountAfter);
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_REC (REC_NUM, NAME, AMOUNT, NOTE) VALUES (1, 'one', 5, 'kept')"));
        TestRecord r;
        // A new record takes key 2 so its insert does not clash with the row 1 set up just below.
        r.number = newRecord ? 2 : 1;
        r.name = "x";
        r.amount = 9;
        r.newRecord = newRecord;
        r.modified = modified;
        r.deleted = deleted;
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY2(r.save(result, q), qPrintable(result.fullText()));
        // After any successful save the record reports no pending change, whichever flags it had.
        QVERIFY(!r.isChanged());
        QCOMPARE(rows(), rowsAfter);
        QCOMPARE(velnor::test::count(m_db, "SELECT AMOUNT FROM T_REC WHERE REC_NUM = 1"), amountAfter);
        // The NOTE check only makes sense while row 1 still exists with a positive amount.
        if (rowsAfter > 0 && amountAfter > 0)
            QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_REC WHERE NOTE = 'kept'"), 1); // excluded column
    }

    void failedSaveKeepsFlags()
    {
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_REC (REC_NUM) VALUES (7)"));
        TestRecord r;
        r.number = 7; // duplicate key
        r.newRecord = true;
        r.modified = true;
        TTaskResult result;
        TSqlQuery q(m_db);
        // The second insert of key 7 fails on the primary key.
        QVERIFY(!r.save(result, q));
        QVERIFY(result.message.startsWith("Executing query: "));
        // The message ends with a line made from tableName and keyText, here "T_REC key=7".
        QVERIFY(result.message.endsWith("\nT_REC key=7"));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        // Flags survive the failure, so once the clashing row is removed the very same record
        // saves and then reports no change.
        QVERIFY(r.newRecord && r.modified); // a retry writes again
        QVERIFY(velnor::test::run(m_db, "DELETE FROM T_REC"));
        result.clear();
        QVERIFY(r.save(result, q));
        QVERIFY(!r.isChanged());
        QCOMPARE(rows(), 1);
    }

    void listDeletesFirst()
    {
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_REC (REC_NUM, NAME) VALUES (10, 'same')"));
        recordDestroyed = 0;
        TestRecordList list;
        TestRecord *gone = make(10);
        gone->deleted = true;
        list.append(gone);
        // The deleted record comes first in the list with key 10; the insert of the same key can
        // only succeed if the list has run the delete before it.
        TestRecord *added = make(10, "again"); // the same key: works only when the delete ran first
        added->newRecord = true;
        list.append(added);
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY2(list.save(result, q), qPrintable(result.fullText()));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0), added);
        // After the save the list has dropped the deleted record and, being owning, destroyed it,
        // leaving only the added one.
        QCOMPARE(recordDestroyed, 1);
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_REC WHERE NAME = 'again'"), 1);
    }

    void failedListSaveLosesNothing()
    {
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_REC (REC_NUM) VALUES (20)"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_REC (REC_NUM) VALUES (21)"));
        TestRecordList list;
        TestRecord *gone = make(20);
        gone->deleted = true;
        TestRecord *clash = make(21); // new record whose key exists: fails
        clash->newRecord = true;
        TestRecord *fresh = make(22);
        fresh->newRecord = true;
        list.append(gone);
        list.append(fresh);
        // The clash is last, so the delete of 20 and the insert of 22 run before the failure.
        list.append(clash);
        TTaskResult result;
        TSqlQuery q(m_db);
        {
            TTransaction tx(m_db);
            QVERIFY(!list.save(result, q));
        } // rolled back
        QCOMPARE(list.count(), 3);
        // The failed save keeps all three records and every flag, so nothing is lost for the
        // retry.
        QVERIFY(gone->deleted && fresh->newRecord && clash->newRecord);
        QCOMPARE(rows(), 2);
        // The caller fixes the clash and saves again: everything is written.
        clash->number = 23;
        result.clear();
        TTransaction tx(m_db);
        QVERIFY2(list.save(result, q), qPrintable(result.fullText()));
        QVERIFY(tx.commit(result));
        QCOMPARE(list.count(), 2);
        // Key 20 is deleted, 21 was never touched, and 22 and 23 are inserted, giving three rows.
        QCOMPARE(rows(), 3); // 21, 22, 23
        QCOMPARE(rows("REC_NUM = 20"), 0);
    }

    // Saved and committed as one step on the cloud connection: a refused commit leaves every record
    // marked and in its place (the deleted one alive and back in the list); the next step writes
    // them all and only then frees the deleted record. `more` runs inside the same step.
    void committedStepUndoesARefusedCommit()
    {
        velnor::test::installCloudTestUi();
        velnor::test::CloudFixture cloud;
        QString error;
        // The tests below write through cloud.db but check rows directly on the service's own
        // database handle, server.
        QVERIFY2(cloud.service.enableExecuteMode(&error), qPrintable(error));
        const QSqlDatabase server = cloud.service.database();
        QVERIFY(createRecordTable(server, "T_REC"));
        QVERIFY(velnor::test::run(server, "INSERT INTO T_REC (REC_NUM, AMOUNT) VALUES (40, 1)"));
        QVERIFY(velnor::test::run(server, "INSERT INTO T_REC (REC_NUM, AMOUNT) VALUES (41, 1)"));
        QVERIFY2(cloud.start(&error), qPrintable(error));
        const auto serverRows = [&](const QString &where) {
            return velnor::test::count(server, "SELECT COUNT(*) FROM T_REC WHERE " + where);
        };
        TestRecordList list;
        TestRecord *edited = make(40);
        edited->amount = 7;
        edited->modified = true;
        TestRecord *gone = make(41);
        gone->deleted = true;
        TestRecord *fresh = make(42);
        fresh->newRecord = true;
        list.append(edited);
        list.append(gone);
        list.append(fresh);
        recordDestroyed = 0;
        int extraRuns = 0;
        const TSaveMore more = [&](TTaskResult &, TSqlQuery &query) {
            ++extraRuns;
            return query.exec("UPDATE T_REC SET NAME = 'more' WHERE REC_NUM = 40");
        };
        // The service is told to refuse one transaction, so the first saveCommitted fails at
        // commit after the writes and more have run.
        cloud.service.refuseTransactions = 1;
        TTaskResult result;
        QVERIFY(!saveCommitted(result, cloud.db, list, more));
        QVERIFY2(result.fullText().contains(velnor::test::TunnelService::refusedCommitText()), qPrintable(result.fullText()));
        // more ran once inside the refused step, and its update is expected to be undone along
        // with the record writes.
        QCOMPARE(extraRuns, 1);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.at(1), gone);
        QCOMPARE(recordDestroyed, 0);
        QVERIFY(edited->modified && gone->deleted && fresh->newRecord);
        // The server still has only rows 40 and 41, with neither the amount 7 nor the name from
        // more.
        QCOMPARE(serverRows("REC_NUM >= 40"), 2);
        QCOMPARE(serverRows("AMOUNT = 7 OR NAME = 'more'"), 0);

        result.clear();
        // The second step is not refused: 40 is updated by the record and by more, 41 is deleted,
        // 42 is inserted, and only now is the deleted record freed.
        QVERIFY2(saveCommitted(result, cloud.db, list, more), qPrintable(result.fullText()));
        QCOMPARE(list.count(), 2);
        QCOMPARE(recordDestroyed, 1);
        QVERIFY(!edited->isChanged() && !fresh->isChanged());
        // Rows 40 and 42 remain at 40 or above, since 41 is gone.
        QCOMPARE(serverRows("REC_NUM >= 40"), 2);
        QCOMPARE(serverRows("REC_NUM = 40 AND AMOUNT = 7 AND NAME = 'more'"), 1);
        QCOMPARE(serverRows("REC_NUM = 41"), 0);
        // The schema made for this cloud fixture is dropped by name at the end of the test.
        dropSchema(cloud.name);
    }

    // A write refused inside the step on the local database: the same, and nothing half done.
    void committedStepUndoesARefusedWrite()
    {
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_REC (REC_NUM, AMOUNT) VALUES (50, 1)"));
        TestRecordList list;
        TestRecord *edited = make(50);
        edited->amount = 8;
        edited->modified = true;
        TestRecord *fresh = make(51);
        fresh->newRecord = true;
        TestRecord *later = make(52);
        later->newRecord = true;
        list.append(edited);
        list.append(fresh);
        list.append(later);
        // A trigger refuses the third row: the first two were written in the step.
        QVERIFY(velnor::test::run(m_db, "CREATE EXCEPTION T_REC_REFUSED 'no 52'"));
        QVERIFY(velnor::test::run(m_db, "CREATE TRIGGER T_REC_NO_52 FOR T_REC BEFORE INSERT AS BEGIN "
                                        "IF (NEW.REC_NUM = 52) THEN EXCEPTION T_REC_REFUSED; END"));
        TTaskResult result;
        // Called without a more step; the failure on 52 comes after 50 was updated and 51 inserted
        // within the same step.
        QVERIFY(!saveCommitted(result, m_db, list));
        QVERIFY2(result.fullText().contains("no 52"), qPrintable(result.fullText()));
        QVERIFY(edited->modified && fresh->newRecord && later->newRecord);
        // Neither the amount 8 nor row 51 is left behind, and all flags are still set.
        QCOMPARE(rows("AMOUNT = 8 OR REC_NUM = 51"), 0);
        QVERIFY(velnor::test::run(m_db, "DROP TRIGGER T_REC_NO_52"));
        result.clear();
        QVERIFY2(saveCommitted(result, m_db, list), qPrintable(result.fullText()));
        // Once the trigger is dropped, the same list writes everything: the row with amount 8 plus
        // rows 51 and 52 count 3.
        QCOMPARE(rows("AMOUNT = 8 OR REC_NUM IN (51, 52)"), 3);
    }

    void owningAndNonOwningLists()
    {
        recordDestroyed = 0;
        {
            TestRecordList owning;
            owning.append(make(1));
            owning.append(make(2));
            TestRecordList view(false);
            view.append(owning.at(0));
            // Clearing the non-owning view destroys nothing, although it held a record owned by
            // the other list.
            view.clear();
            QCOMPARE(recordDestroyed, 0);
            owning.clear();
            // Clearing the owning list destroys both records, and the list can be filled again
            // afterwards.
            QCOMPARE(recordDestroyed, 2);
            QVERIFY(owning.isEmpty());
            owning.append(make(3));
        }
        // The third record is destroyed when the owning list leaves the block, bringing the count
        // to 3.
        QCOMPARE(recordDestroyed, 3);
    }

    void reusedStatementFollowsTheQuery()
    {
        // Within one transaction a generated statement is reused, but never after the query ran another.
        TTaskResult result;
        TTransaction tx(m_db);
        TSqlQuery q(m_db);
        TestRecord a;
        a.number = 30;
        a.newRecord = true;
        QVERIFY(a.save(result, q));
        // Running another statement on q between the two saves means b's save has to prepare its
        // insert again rather than reuse a's.
        QVERIFY(q.exec("SELECT COUNT(*) FROM T_REC"));
        TestRecord b;
        b.number = 31;
        b.newRecord = true;
        QVERIFY2(b.save(result, q), qPrintable(result.fullText()));
        // prepareInsert leaves the generated insert for T_REC, without NOTE, as the query's last
        // statement.
        QVERIFY(q.prepareInsert(result, "T_REC", false, {"NOTE"}));
        QVERIFY(q.lastQuery().startsWith("INSERT INTO T_REC"));
        QVERIFY(tx.commit(result));
        QCOMPARE(rows(), 2);
    }

    void newKeys()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        TestRecord r;
        // newKey goes through the ID_ procedure for the record's tableName, so it and
        // getTableKey("T_REC") draw consecutive values from GEN_T_REC.
        const int first = r.newKey(result, q);
        QCOMPARE(first, 1000000);
        QCOMPARE(q.getTableKey(result, "T_REC"), 1000001);
        QVERIFY(result.isOk());
        // A key of 0 counts as invalid: the result is -1, with a message naming the value and the
        // SELECT from the procedure as details.
        QCOMPARE(q.getTableKey(result, "T_ZERO"), -1);
        QCOMPARE(result.message, QString("getTableKey: Invalid value 0 returned."));
        QCOMPARE(result.details, QString("SELECT * FROM ID_T_ZERO"));
        result.clear();
        // A procedure that returns no row fails at fetching, with a separate message.
        QCOMPARE(q.getTableKey(result, "T_EMPTY"), -1);
        QCOMPARE(result.message, QString("getTableKey: Next failed."));
        result.clear();
        // A table without an ID_ procedure fails as a database error.
        QCOMPARE(q.getTableKey(result, "T_NO_PROCEDURE"), -1);
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
    }

    // On SQLite getTableKey takes the key from the AUTOINCREMENT state of a table in the attached
    // userdata database: 1 before any insert, 2 after one row was inserted.
    void sqliteKeys()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "keys-sqlite");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QVERIFY(velnor::test::run(db, "ATTACH DATABASE ':memory:' AS userdata"));
        QVERIFY(velnor::test::run(db, "CREATE TABLE userdata.U (K INTEGER PRIMARY KEY AUTOINCREMENT, V TEXT)"));
        {
            TTaskResult result;
            TSqlQuery q(db);
            QCOMPARE(q.getTableKey(result, "U"), 1); // no row in the sequence table yet
            QVERIFY(velnor::test::run(db, "INSERT INTO userdata.U (V) VALUES ('a')"));
            QCOMPARE(q.getTableKey(result, "U"), 2);
        }
        db.close();
        // The handle is reset before removeDatabase so no copy of the connection is still in use
        // when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("keys-sqlite");
    }

    void linksAndLists()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        // replaceLinks sets the B values linked to A = 1; selectIntList later returns them as 3,
        // 4, 5, not in the order 5, 3, 4 in which they were given.
        QVERIFY(q.replaceLinks(result, "T_LINK", "A", 1, "B", {5, 3, 4}));
        QVERIFY(q.replaceLinks(result, "T_LINK", "A", 2, "B", {9}));
        QList<int> numbers;
        QVERIFY(q.selectIntList(result, "T_LINK", "A", 1, "B", numbers));
        QCOMPARE(numbers, (QList<int>{3, 4, 5}));
        // An empty list removes every link for A = 1 and leaves A = 2 alone.
        QVERIFY(q.replaceLinks(result, "T_LINK", "A", 1, "B", {}));
        QVERIFY(q.selectIntList(result, "T_LINK", "A", 1, "B", numbers));
        QVERIFY(numbers.isEmpty());
        // With an empty key field and a null value the selection covers the whole table, here only
        // the link 2 to 9.
        QVERIFY(q.selectIntList(result, "T_LINK", QString(), QVariant(), "B", numbers));
        QCOMPARE(numbers, QList<int>{9});
        QVERIFY(q.deleteWhere(result, "T_LINK", "A", 2));
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_LINK"), 0);
        // A missing table makes selectIntList return false.
        QVERIFY(!q.selectIntList(result, "T_NO_TABLE", "A", 1, "B", numbers));
    }

    void numberNames()
    {
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_NAMES VALUES (2, 'beta')"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_NAMES VALUES (1, 'Alpha')"));
        QVERIFY(velnor::test::run(m_db, "INSERT INTO T_NAMES VALUES (3, 'alpha')"));
        TTaskResult result;
        TIntTextList list;
        // The list already holds zeta with value 0; selectNumberNames adds to it instead of
        // replacing it.
        list.append(TIntText(0, "zeta")); // the list is not emptied first
        QVERIFY(TSqlQuery::selectNumberNames(result, m_db, list, "T_NAMES", "NUM", "NAME", "NUM < 10", -1));
        QCOMPARE(list.size(), 4);
        // The expected values 1, 3, 2, 0 follow the names Alpha, alpha, beta, zeta, the one
        // already present included.
        QCOMPARE(list.at(0).value, 1);
        QCOMPARE(list.at(1).value, 3);
        QCOMPARE(list.at(2).value, 2);
        QCOMPARE(list.at(3).value, 0);
        TSqlQuery q(m_db);
        TIntTextList none;
        // The member form fails on an unknown column, and its details hold the from and where part
        // of the generated query.
        QVERIFY(!q.selectNumberNames(result, none, "T_NAMES", "NUM", "NAME", "NOPE = 1", 2));
        QVERIFY(result.details.contains("from T_NAMES where NOPE = 1"));
    }
};
VELNOR_TEST_CLASS(DataRecordTest);

#include "tst_datarecord.moc"
