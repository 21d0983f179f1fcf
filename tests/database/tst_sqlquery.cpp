// Query wrapper and transaction guard on the embedded database.
#include "database/sqlquery.h"

#include "database/database.h"
#include "database/dbconstants.h"
#include "database/fbengine.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlDriver>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Collects every message in a Firebird status vector. fb_interpret advances the cursor through the
// vector and returns zero once no message remains. Each message is appended with a trailing space,
// and the last space is trimmed off. Each message is limited to the 512-byte buffer.
QString engineMessage(const ISC_STATUS *status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor))
        text += QString::fromUtf8(buffer) + QLatin1Char(' ');
    return text.trimmed();
}

// Runs one statement on a connection of its own in a transaction that does not wait for locks: an
// empty text when it was written and committed, else the engine's message.
QString writeElsewhere(const QString &databasePath, const QString &sql)
{
    // Opens a second attachment to the same database file, separate from the test's Qt connection.
    // A password is passed only when a server host is set.
    FbEngine::Database other(TDatabase::serverHost(), databasePath, firebirdUser,
                             TDatabase::serverHost().isEmpty() ? QString() : firebirdPassword());
    try {
        other.connect();
    } catch (const FbEngine::Error &error) {
        // A failure to connect is returned as the error's own text.
        return QString::fromStdString(error.what());
    }
    // Transaction parameters: a writing transaction with concurrency (snapshot) isolation that
    // does not wait. A row lock held by another transaction makes the statement fail at once
    // instead of blocking the test.
    static char noWait[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};
    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = 0;
    isc_start_transaction(status, &transaction, 1, other.handle(), long(sizeof noWait), noWait);
    // In a Firebird status vector, status[0] == 1 with a nonzero status[1] signals an error.
    if (status[0] == 1 && status[1])
        return engineMessage(status);
    const QByteArray text = sql.toUtf8();
    // Runs the statement with SQL dialect 3 and no parameter or result descriptor.
    isc_dsql_execute_immediate(status, other.handle(), &transaction, 0, text.constData(), 3, nullptr);
    if (status[0] == 1 && status[1]) {
        const QString message = engineMessage(status);
        ISC_STATUS_ARRAY ignored;
        // The rollback writes into a separate status array, so the message that is returned stays
        // that of the failed statement.
        isc_rollback_transaction(ignored, &transaction);
        return message;
    }
    isc_commit_transaction(status, &transaction);
    // An empty string means that the statement was written and committed.
    return status[0] == 1 && status[1] ? engineMessage(status) : QString();
}

} // namespace

// One fixture and one connection serve every test in this class, and T_BIND is created once. The
// rows accumulate across tests, so each test uses its own IDs: 1, 100 to 107, 200 and 201, 300,
// and 400. Reusing an ID would fail on the primary key.
class SqlQueryTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY2(m_db.isOpen(), qPrintable(m_fixture.error()));
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_BIND (ID INTEGER NOT NULL PRIMARY KEY, I INTEGER, S VARCHAR(20), "
                                        "D DATE, DT TIMESTAMP, B SMALLINT)"));
    }

    void bindNames()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(q.prepare(result, "INSERT INTO T_BIND (ID, I) VALUES (:ID, :I)"));
        // The bind name is accepted both with and without the leading colon.
        q.bindValue("ID", 1);     // without the colon
        q.bindValue(":I", 42);    // with it
        QVERIFY2(q.exec(result), qPrintable(result.fullText()));
        QCOMPARE(velnor::test::count(m_db, "SELECT I FROM T_BIND WHERE ID = 1"), 42);
        // The query keeps the connection that it was built on.
        QCOMPARE(q.database.connectionName(), m_db.connectionName());
    }

    void nullRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("expectNull");
        QTest::newRow("int null flag, equal") << 0 << true;
        QTest::newRow("int flag clear, equal") << 1 << false;
        QTest::newRow("string empty is null") << 2 << true;
        QTest::newRow("string empty kept") << 3 << false;
        QTest::newRow("invalid date") << 4 << true;
        QTest::newRow("date forced null") << 5 << true;
        QTest::newRow("null date-time") << 6 << true;
        QTest::newRow("bool null flag") << 7 << true;
    }
    void nullRules()
    {
        QFETCH(int, kind);
        QFETCH(bool, expectNull);
        // Each data row writes its own row, IDs 100 to 107.
        const int id = 100 + kind;
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(q.prepare(result, "INSERT INTO T_BIND (ID, I, S, D, DT, B) VALUES (:ID, :I, :S, :D, :DT, :B)"));
        // Binds a non-null value to every column first, so that only the rebinding in the switch
        // can produce the NULL that the test looks for.
        q.bindInt("ID", id);
        q.bindInt("I", 7);
        q.bindString("S", "x");
        q.bindDate("D", QDate(2020, 1, 2));
        q.bindDateTime("DT", QDateTime(QDate(2020, 1, 2), QTime(10, 0)));
        q.bindBool("B", true);
        QString column;
        switch (kind) {
        // The value is 0 and the comparison value is also 0. With the flag set, the column is
        // stored as NULL.
        case 0: q.bindInt("I", 0, true, 0); column = "I"; break;
        // With the same values but the flag clear, 0 is stored as it is.
        case 1: q.bindInt("I", 0, false, 0); column = "I"; break;
        // An empty string becomes NULL when the third argument is true, and is kept as an empty
        // string when it is false.
        case 2: q.bindString("S", "", true); column = "S"; break;
        case 3: q.bindString("S", "", false); column = "S"; break;
        // An invalid date is always stored as NULL. A valid date is stored as NULL when the third
        // argument forces it.
        case 4: q.bindDate("D", QDate()); column = "D"; break;
        case 5: q.bindDate("D", QDate(2020, 1, 2), true); column = "D"; break;
        case 6: q.bindDateTime("DT", QDateTime()); column = "DT"; break;
        // With the value false equal to the comparison value false and the flag set, the column is
        // stored as NULL.
        case 7: q.bindBool("B", false, true, false); column = "B"; break;
        }
        QVERIFY2(q.exec(result), qPrintable(result.fullText()));
        TSqlQuery r(m_db);
        // Reads the value back through a separate query, so the check sees the stored value rather
        // than the bound one.
        QVERIFY(r.execSql(result, QString("SELECT %1 FROM T_BIND WHERE ID = %2").arg(column).arg(id)));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).isNull(), expectNull);
    }

    void bindBoolGivesIntegers()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(q.prepare(result, "INSERT INTO T_BIND (ID, B) VALUES (:ID, :B)"));
        q.bindInt("ID", 200);
        q.bindBool("B", true);
        // A boolean is bound as an integer rather than as a bool variant.
        QCOMPARE(q.boundValue(":B").type(), QVariant::Int);
        QVERIFY(q.exec(result));
        // Executes the same prepared query again with new values bound.
        q.bindInt("ID", 201);
        q.bindBool("B", false);
        QCOMPARE(q.boundValue(":B"), QVariant(0));
        QVERIFY(q.exec(result));
        // The two rows hold 1 and 0, so their sum is 1.
        QCOMPARE(velnor::test::count(m_db, "SELECT SUM(B) FROM T_BIND WHERE ID IN (200, 201)"), 1);
    }

    void readers()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(q.prepare(result, "INSERT INTO T_BIND (ID, I, S, D, DT, B) VALUES (300, 5, 'abc', :D, :DT, 1)"));
        q.bindDate("D", QDate(2021, 3, 4));
        q.bindDateTime("DT", QDateTime(QDate(2021, 3, 4), QTime(10, 0)));
        QVERIFY(q.exec(result));
        QVERIFY(q.execSql(result, "SELECT ID, I, S, D, DT, B FROM T_BIND WHERE ID = 300"));
        QVERIFY(q.next());
        // valueInt finds a column by name regardless of case: "i" finds column I.
        QCOMPARE(q.valueInt("i"), 5);            // names are found without regard to case
        QCOMPARE(q.valueString("S"), QString("abc"));
        QCOMPARE(q.valueBool("B"), true);
        QCOMPARE(q.valueDate("D"), QDate(2021, 3, 4));
        QCOMPARE(q.valueVariant("ID").toInt(), 300);
        QCOMPARE(q.valueIntAt(1), 5);
        QCOMPARE(q.valueStringAt(2), QString("abc"));
        QCOMPARE(q.valueDateAt(3), QDate(2021, 3, 4));
        // The stored clock time of 10:00 comes back unchanged but tagged as UTC, with no
        // conversion from local time.
        const QDateTime utc = q.valueDateTimeUtcAt(4);
        QCOMPARE(utc.timeSpec(), Qt::UTC);
        QCOMPARE(utc.time(), QTime(10, 0)); // the stored clock time, marked as UTC
        // An index beyond the result's columns gives an empty string instead of failing.
        QCOMPARE(q.valueStringAt(99), QString());
    }

    void failureMessages()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(!q.prepare(result, "SELEKT nothing"));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        QVERIFY(result.message.startsWith("Preparing query: "));
        // On failure, details holds the SQL text that was given.
        QCOMPARE(result.details, QString("SELEKT nothing"));

        result.clear();
        // A NULL key violates the table's NOT NULL primary key.
        QVERIFY(!q.execSql(result, "INSERT INTO T_BIND (ID) VALUES (NULL)"));
        QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
        QVERIFY(result.message.startsWith("Executing query: "));
        QCOMPARE(result.details, QString("INSERT INTO T_BIND (ID) VALUES (NULL)"));

        result.clear();
        QVERIFY(q.prepare(result, "INSERT INTO T_BIND (ID) VALUES (:ID)"));
        q.bindValue("ID", 400);
        QVERIFY(q.exec(result));
        // The second run reuses ID 400 and fails. Details shows the prepared text with its
        // placeholder, not the bound values.
        QVERIFY(!q.exec(result)); // duplicate key
        QVERIFY(result.message.startsWith("Executing query: "));
        QCOMPARE(result.details, QString("INSERT INTO T_BIND (ID) VALUES (:ID)"));
    }
};
VELNOR_TEST_CLASS(SqlQueryTest);

// T_TX is emptied before every test by init(). The counts go through separate statements, so they
// see only committed rows.
class TransactionTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    int rows() { return velnor::test::count(m_db, "SELECT COUNT(*) FROM T_TX"); }
    // Runs outside any guard unless a test has opened one. It returns only whether the insert ran.
    bool insert(int id)
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        return q.execSql(result, QString("INSERT INTO T_TX (ID) VALUES (%1)").arg(id));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_TX (ID INTEGER NOT NULL PRIMARY KEY)"));
    }
    void init() { QVERIFY(velnor::test::run(m_db, "DELETE FROM T_TX")); }

    void destructionRollsBack()
    {
        {
            TTransaction tx(m_db);
            QVERIFY(tx.isActive());
            // No commit follows, so the guard's destruction at the end of the block must undo the
            // insert.
            QVERIFY(insert(1));
        }
        QCOMPARE(rows(), 0);
    }

    void commitTwice()
    {
        TTaskResult result;
        {
            TTransaction tx(m_db);
            QVERIFY(insert(2));
            QVERIFY(tx.commit(result));
            // A second commit fails, with an empty details field, and it does not undo the first
            // commit.
            QVERIFY(!tx.commit(result));
            QCOMPARE(result.message, QString("Transaction has already been committed."));
            QCOMPARE(result.code, int(TTaskResult::etDatabaseError));
            QVERIFY(result.details.isEmpty());
        }
        QCOMPARE(rows(), 1); // the first commit stands
    }

    void nestedGuardIsReported()
    {
        TTaskResult result;
        TTransaction outer(m_db);
        QVERIFY(insert(3));
        {
            TTransaction inner(m_db);
            // While the outer transaction is open on the connection, a second guard on the same
            // connection cannot start.
            QVERIFY(!inner.isActive());
            // Committing a guard that never started fails with the start error rather than acting
            // on the outer transaction.
            QVERIFY(!inner.commit(result));
            QVERIFY(result.message.startsWith("Transaction could not be started: "));
        }
        // The inner guard neither committed nor rolled back the outer one's work.
        QVERIFY(m_db.driver()->hasFeature(QSqlDriver::Transactions));
        QVERIFY(insert(4));
        result.clear();
        QVERIFY(outer.commit(result));
        // Both inserts, 3 and 4, belong to the outer guard, and its commit writes both.
        QCOMPARE(rows(), 2);
    }

    void failedCommitRollsBack()
    {
        TTaskResult result;
        TTransaction tx(m_db);
        QVERIFY(insert(5));
        // Ends the transaction outside the guard, so the guard's commit finds nothing to commit.
        m_db.rollback(); // the transaction ends under the guard: its commit must fail
        QVERIFY(!tx.commit(result));
        QVERIFY(result.message.startsWith("Commit failed.  "));
        // The insert of 5 was rolled back along with the transaction.
        QCOMPARE(rows(), 0);
        // The connection is usable afterwards.
        TTransaction next(m_db);
        QVERIFY(next.isActive());
        QVERIFY(insert(6));
        QVERIFY(next.commit(result));
        QCOMPARE(rows(), 1);
    }

    // The engine refuses the commit (a commit trigger raises its exception): the driver forgets its
    // transaction, but the guard still ends it on the engine, so the refused change is gone and another
    // connection can write the same row at once instead of waiting until this connection closes.
    void refusedCommitReleasesItsRows()
    {
        // An exception for the trigger to raise, with a message that the commit error must carry.
        VERIFY_RUN(m_db, "CREATE EXCEPTION E_T_TX_REFUSED 'commit refused'");
        // A commit trigger that refuses the commit only when the transaction has set REFUSE_COMMIT
        // to '1', so other transactions commit as usual.
        VERIFY_RUN(m_db, "CREATE TRIGGER T_TX_REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                         "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'REFUSE_COMMIT') = '1') THEN "
                         "EXCEPTION E_T_TX_REFUSED; END");
        // Inserted and committed outside any guard, so this row is visible to another connection.
        QVERIFY(insert(7));
        TTaskResult result;
        {
            TTransaction tx(m_db);
            QVERIFY(tx.isActive());
            TSqlQuery q(m_db);
            // Changes row 7 to 8 inside the guard. This holds a lock on the row until the
            // transaction ends.
            VERIFY_OK(result, q.execSql(result, "UPDATE T_TX SET ID = 8 WHERE ID = 7"));
            VERIFY_OK(result, q.execSql(result, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'REFUSE_COMMIT', '1') "
                                                "FROM RDB$DATABASE"));
            QVERIFY(q.next());   // the value is set when the row is fetched
            // The trigger refuses the commit, and the error message includes the exception's text.
            QVERIFY(!tx.commit(result));
            QVERIFY2(result.message.startsWith("Commit failed.  ") && result.message.contains("commit refused"),
                     qPrintable(result.message));
        }
        // The other connection does not wait, yet it still finds row 7 unlocked and unchanged. The
        // guard therefore ended the refused transaction on the engine.
        QCOMPARE(writeElsewhere(m_fixture.path(), "UPDATE T_TX SET ID = 9 WHERE ID = 7"), QString());
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_TX WHERE ID = 9"), 1);
        // The refused change from 7 to 8 left no trace.
        QCOMPARE(velnor::test::count(m_db, "SELECT COUNT(*) FROM T_TX WHERE ID = 8"), 0);
        // This connection goes on with guards of its own.
        result.clear();
        {
            TTransaction next(m_db);
            QVERIFY(insert(10));
            VERIFY_OK(result, next.commit(result));
        }
        // The two rows are 9, written by the other connection, and 10, committed here.
        QCOMPARE(rows(), 2);
        // Removes the trigger and the exception so that they do not remain in the shared fixture.
        VERIFY_RUN(m_db, "DROP TRIGGER T_TX_REFUSE_COMMIT");
        VERIFY_RUN(m_db, "DROP EXCEPTION E_T_TX_REFUSED");
    }
};
VELNOR_TEST_CLASS(TransactionTest);

// Procedure calls: the driver counts a call as a select, yet a call outside a transaction of the
// connection must be committed when it returns, while the query object lives on.
class ProcedureCallTest : public QObject
{
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    // Read through a statement of its own, which sees only committed rows.
    int rows(int n = -1)
    {
        // A negative n counts every row. Any other n counts only the rows with N = n.
        return velnor::test::count(m_db, n < 0 ? QString("SELECT COUNT(*) FROM T_PROCLOG")
                                               : QString("SELECT COUNT(*) FROM T_PROCLOG WHERE N = %1").arg(n));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.ok(), qPrintable(m_fixture.error()));
        m_db = m_fixture.open();
        QVERIFY(m_db.isOpen());
        QVERIFY(velnor::test::run(m_db, "CREATE TABLE T_PROCLOG (N INTEGER)"));
        // Inserts one row per call.
        QVERIFY(velnor::test::run(m_db, "CREATE PROCEDURE P_PROCLOG (N INTEGER) AS BEGIN "
                                        "INSERT INTO T_PROCLOG (N) VALUES (:N); END"));
        // Inserts one row and returns M as twice its input, so P_PROCTWICE(21) gives 42.
        QVERIFY(velnor::test::run(m_db, "CREATE PROCEDURE P_PROCTWICE (N INTEGER) RETURNS (M INTEGER) AS BEGIN "
                                        "INSERT INTO T_PROCLOG (N) VALUES (:N); M = :N * 2; END"));
    }
    // Empties the log before each test, so that the counts start from zero.
    void init() { QVERIFY(velnor::test::run(m_db, "DELETE FROM T_PROCLOG")); }

    void preparedCallCommitsAtOnce()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        QVERIFY(q.prepare(result, "execute procedure P_PROCLOG(:N)"));
        q.bindInt("N", 1);
        VERIFY_OK(result, q.exec(result));
        // The count runs through another statement right after the call, so the row is already
        // committed.
        QCOMPARE(rows(1), 1);
        // The values stay bound for the next call, and new ones replace them.
        VERIFY_OK(result, q.exec(result));
        QCOMPARE(rows(1), 2);
        q.bindInt("N", 3);
        VERIFY_OK(result, q.exec(result));
        QCOMPARE(rows(3), 1);
        // Three rows in all: N = 1 twice and N = 3 once.
        QCOMPARE(rows(), 3);

        TSqlQuery positional(m_db);
        QVERIFY(positional.prepare(result, "execute procedure P_PROCLOG(?)"));
        // A positional value binds the same way. Two runs log N = 8 twice.
        positional.addBindValue(8);
        VERIFY_OK(result, positional.exec(result));
        VERIFY_OK(result, positional.exec(result));
        QCOMPARE(rows(8), 2);
    }

    void statementCallCommitsAtOnce()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        VERIFY_OK(result, q.execSql(result, "execute procedure P_PROCLOG(7)"));
        QCOMPARE(rows(7), 1);
        // The query serves the next statement as before.
        VERIFY_OK(result, q.execSql(result, "SELECT COUNT(*) FROM T_PROCLOG"));
        QVERIFY(q.next());
        // The same query object now runs a select, and it counts the single logged row.
        QCOMPARE(q.valueIntAt(0), 1);
    }

    void callInsideTransactionWaitsForIt()
    {
        TTaskResult result;
        {
            TTransaction tx(m_db);
            TSqlQuery q(m_db);
            QVERIFY(q.prepare(result, "execute procedure P_PROCLOG(:N)"));
            q.bindInt("N", 4);
            VERIFY_OK(result, q.exec(result));
        }
        // Inside a guard the call is not committed. The guard's destruction without a commit
        // discards the row.
        QCOMPARE(rows(), 0); // rolled back with the guard
        {
            TTransaction tx(m_db);
            TSqlQuery q(m_db);
            VERIFY_OK(result, q.execSql(result, "execute procedure P_PROCLOG(5)"));
            // The guard's commit is what makes the row visible.
            VERIFY_OK(result, tx.commit(result));
        }
        QCOMPARE(rows(5), 1);
    }

    // A call with output values is read like a one-row select.
    void callWithOutputValues()
    {
        TTaskResult result;
        TSqlQuery q(m_db);
        VERIFY_OK(result, q.execSql(result, "execute procedure P_PROCTWICE(21)"));
        QVERIFY(q.next());
        QCOMPARE(q.valueInt("M"), 42);
        // The call returns exactly one row.
        QVERIFY(!q.next());
    }
};
VELNOR_TEST_CLASS(ProcedureCallTest);

#include "tst_sqlquery.moc"
