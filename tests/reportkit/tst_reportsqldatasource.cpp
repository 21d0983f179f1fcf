// The SQL data source on the embedded Firebird test database: stepping in normal and forward-only
// mode, row counts, the statements it refuses, the foreign key placeholders, evaluation of the
// statement, column names taken from the text and connections of its own.
#include "reportkit/reportdef.h"
#include "reportkit/reporterror.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportsqldatasource.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {
// Reads all six rows of RK_ROWS in ascending N.
const char *const kAllRows = "SELECT N, NAME FROM RK_ROWS ORDER BY N";
} // namespace

class ReportSqlDataSourceTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_db;
    QSqlDatabase db;
    // The error handler shared by every source built here. init() clears it before each test
    // function so that each isOK() check sees only its own test.
    RKReportError m_error;

    // Builds a source with id "rows" on the test connection. forwardOnly selects the stepping mode
    // that the tests below compare.
    std::unique_ptr<RKReportSQLDataSource> source(const QString &statement, bool forwardOnly = false)
    {
        auto s = std::make_unique<RKReportSQLDataSource>();
        s->setId("rows");
        s->setErrorHandler(&m_error);
        s->setConnectionID(db.connectionName());
        s->setSpecText(statement);
        s->setForwardOnly(forwardOnly);
        return s;
    }
    int n(const RKReportSQLDataSource &s) const { return s.value("N").toInt(); }
    // Counts the table directly, which shows that a refused or substituted statement changed no
    // data.
    int tableRows() { return velnor::test::count(db, "SELECT COUNT(*) FROM RK_ROWS"); }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        VERIFY_RUN(db, "CREATE TABLE RK_ROWS (N INTEGER, NAME VARCHAR(20))");
        for (int i = 1; i <= 5; ++i)
            VERIFY_RUN(db, QString("INSERT INTO RK_ROWS VALUES (%1, 'row %1')").arg(i));
        // Rows 1 to 5 are named "row N" and row 6 "O'Brien". The doubled quote in the SQL literal
        // stores one quote, which the placeholder tests later match against.
        VERIFY_RUN(db, "INSERT INTO RK_ROWS VALUES (6, 'O''Brien')");
        // RK_CLEAR deletes every row, so an accepted EXECUTE PROCEDURE would show up in
        // tableRows().
        VERIFY_RUN(db, "CREATE PROCEDURE RK_CLEAR AS BEGIN DELETE FROM RK_ROWS; END");
    }
    void init() { m_error.clear(); }

    void normalStepping()
    {
        auto s = source("SELECT N, NAME FROM RK_ROWS WHERE N <= 5 ORDER BY N");
        QVERIFY(s->open());
        // A scrollable result knows its count at open, yet no row is current until first() runs.
        QCOMPARE(s->rowCount(), 5);
        QCOMPARE(s->size(), 5);
        QVERIFY(!s->isValid());
        QVERIFY(s->first());
        QCOMPARE(n(*s), 1);
        // Stepping before the first row fails and leaves the source on row 1. hasNext() looks
        // ahead without moving.
        QVERIFY(!s->previous());
        QCOMPARE(n(*s), 1);
        QVERIFY(s->hasNext());
        QCOMPARE(n(*s), 1);
        QVERIFY(s->last());
        QCOMPARE(n(*s), 5);
        QVERIFY(!s->hasNext());
        // At the end the last row stays readable.
        QVERIFY(!s->next());
        QCOMPARE(n(*s), 5);
        QVERIFY(s->previous());
        QCOMPARE(n(*s), 4);
        // seek(1) lands on the second row, N=2. seek(-3) still returns true and leaves the source
        // on that row.
        QVERIFY(s->seek(1));
        QCOMPARE(n(*s), 2);
        QVERIFY(s->seek(-3));
        QCOMPARE(n(*s), 2);
        QCOMPARE(s->value("NAME").toString(), QString("row 2"));
        // A negative third argument returns the name of column 0, here "N", instead of its value.
        QCOMPARE(s->value(0, nullptr, -5).toString(), QString("N"));
        bool ok = false;
        // The name "1" is accepted with ok set and reads as "0", while an unknown name clears ok.
        QCOMPARE(s->value("1", &ok).toString(), QString("0"));
        QVERIFY(ok);
        s->value("NOSUCH", &ok);
        QVERIFY(!ok);
        QCOMPARE(s->columnCount(), 2);
        QCOMPARE(s->columnIndexByName("NAME"), 1);
        QVERIFY(s->hasColumn("NAME"));
        QVERIFY(s->columnIndexInRange(1));
        QVERIFY(!s->columnIndexInRange(2));
        QVERIFY(m_error.isOK());
    }

    // The rows from the start when nothing stepped the source, also through its query.
    void nextFromTheStartReadsEveryRow_data()
    {
        QTest::addColumn<bool>("forwardOnly");
        QTest::newRow("normal") << false;
        QTest::newRow("forward only") << true;
    }
    void nextFromTheStartReadsEveryRow()
    {
        QFETCH(bool, forwardOnly);
        auto s = source(kAllRows, forwardOnly);
        QVERIFY(s->open());
        QList<int> rows;
        // next() from an unstepped source starts at the first row in both modes, so no row is
        // skipped.
        while (s->next())
            rows << n(*s);
        QCOMPARE(rows, (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(s->rowCount(), 6);
        QVERIFY(s->close());
        QVERIFY(s->open());
        rows.clear();
        // After close and a new open, the raw query starts before the first row and also yields
        // all six rows.
        while (s->query()->next())
            rows << s->query()->value(0).toInt();
        QCOMPARE(rows.size(), 6);
    }

    void forwardOnlyKeepsOneRowOfHistory()
    {
        auto s = source(kAllRows, true);
        QVERIFY(s->open());
        QVERIFY(s->query()->isForwardOnly());
        // In forward-only mode the count is unknown (-1) until the end is reached, and no value is
        // readable before the first fetch.
        QCOMPARE(s->rowCount(), -1);
        bool ok = true;
        QVERIFY(!s->value(0, &ok).isValid());
        // Looking ahead from the start reads no row.
        QVERIFY(s->hasNext());
        QVERIFY(s->first());
        QCOMPARE(n(*s), 1);
        // A second first() fails, because the forward-only query cannot return to its start.
        QVERIFY(!s->first());
        QVERIFY(!s->previous());
        QVERIFY(s->next());
        QCOMPARE(n(*s), 2);
        // One step back is possible, from row 2 to row 1, but a second step back fails. The next
        // call to next() returns to row 2 rather than moving on to row 3.
        QVERIFY(s->previous());
        QCOMPARE(n(*s), 1);
        QVERIFY(!s->previous());
        QVERIFY(s->next());
        QCOMPARE(n(*s), 2);
        // Looking ahead leaves row 2 current, and the next step still gives row 3.
        QVERIFY(s->hasNext());
        QCOMPARE(n(*s), 2);
        QVERIFY(s->next());
        QCOMPARE(n(*s), 3);
        while (s->next()) {
        }
        QCOMPARE(n(*s), 6);
        // Reaching the end fixes the count at 6. Row 6 stays readable after the failed next() and
        // hasNext().
        QCOMPARE(s->rowCount(), 6);
        QVERIFY(!s->next());
        QVERIFY(!s->hasNext());
        QCOMPARE(n(*s), 6);
        QVERIFY(m_error.isOK());
    }

    // A reader that only walks forward reads every row once and cannot step back; the columns are
    // known by name on every row and after the last.
    void forwardOnlyWithoutHistory()
    {
        auto s = source(kAllRows, true);
        // With no previous row kept, even the second row cannot step back.
        s->setKeepsPreviousRow(false);
        QVERIFY(s->open());
        QList<int> rows;
        while (s->next()) {
            rows << n(*s);
            QCOMPARE(s->columnIndexByName("NAME"), 1);
            QCOMPARE(s->value("NAME").toString(), rows.last() == 6 ? QString("O'Brien") : QString("row %1").arg(rows.last()));
            if (rows.size() == 2)
                QVERIFY(!s->previous());
        }
        QCOMPARE(rows, (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(s->columnCount(), 2);
        // Column names stay known after the last row has been passed.
        QCOMPARE(s->columnName(1), QString("NAME"));
        QVERIFY(m_error.isOK());
    }

    // The columns are those of the statement that ran last.
    void columnsFollowTheStatement()
    {
        auto s = source(kAllRows);
        QVERIFY(s->open());
        QVERIFY(s->first());
        QCOMPARE(s->columnCount(), 2);
        QVERIFY(s->close());
        // Closing drops the columns, so a name lookup gives -1 before the next open.
        QCOMPARE(s->columnIndexByName("NAME"), -1);
        s->setSpecText("SELECT NAME AS LABEL, N * 10 AS TENS, N FROM RK_ROWS ORDER BY N");
        // open() runs the statement, not the spec text, so the new text is copied into it. Columns
        // then become LABEL, TENS and N, and NAME disappears under its alias. On row 1, TENS is 1
        // * 10 = 10.
        s->setStatement(s->specText());
        QVERIFY(s->open());
        QVERIFY(s->first());
        QCOMPARE(s->columnCount(), 3);
        QCOMPARE(s->columnIndexByName("NAME"), -1);
        QCOMPARE(s->columnIndexByName("TENS"), 1);
        QCOMPARE(s->columnName(0), QString("LABEL"));
        QVERIFY(s->hasColumn("N"));
        QVERIFY(!s->columnIndexInRange(3));
        QCOMPARE(s->value("TENS").toInt(), 10);
    }

    // 0 rows for an empty result and the true count otherwise; forward only knows emptiness from its
    // first fetch.
    void rowCounts_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("forwardOnly");
        QTest::addColumn<int>("atOpen");
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("afterFirst");
        QTest::newRow("empty") << "SELECT N FROM RK_ROWS WHERE N > 100" << false << 0 << false << 0;
        QTest::newRow("one row") << "SELECT N FROM RK_ROWS WHERE N = 3" << false << 1 << true << 1;
        QTest::newRow("all rows") << "SELECT N FROM RK_ROWS" << false << 6 << true << 6;
        QTest::newRow("with") << "WITH X AS (SELECT N FROM RK_ROWS WHERE N > 2) SELECT N FROM X" << false << 4 << true
                              << 4;
        // Forward-only sources report -1 at open. An empty result turns that into 0 at the failed
        // first fetch, while a non-empty one stays at -1 after first(). Every case reports 0 after
        // close.
        QTest::newRow("empty forward only") << "SELECT N FROM RK_ROWS WHERE N > 100" << true << -1 << false << 0;
        QTest::newRow("rows forward only") << "SELECT N FROM RK_ROWS" << true << -1 << true << -1;
    }
    void rowCounts()
    {
        QFETCH(QString, statement);
        QFETCH(bool, forwardOnly);
        QFETCH(int, atOpen);
        QFETCH(bool, first);
        QFETCH(int, afterFirst);
        auto s = source(statement, forwardOnly);
        QVERIFY2(s->open(), qPrintable(m_error.errorMessage()));
        QCOMPARE(s->rowCount(), atOpen);
        QCOMPARE(s->first(), first);
        QCOMPARE(s->size(), afterFirst);
        QVERIFY(s->close());
        QCOMPARE(s->size(), 0);
    }

    // Only one SELECT or WITH statement runs; nothing else reaches the database.
    void statementsRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("execute procedure") << "EXECUTE PROCEDURE RK_CLEAR";
        QTest::newRow("execute block") << "EXECUTE BLOCK AS BEGIN DELETE FROM RK_ROWS; END";
        QTest::newRow("insert after spaces") << "   insert into RK_ROWS values (9, 'x')";
        QTest::newRow("update") << "UPDATE RK_ROWS SET N = 0";
        QTest::newRow("delete after a comment") << "/* report */ delete from RK_ROWS";
        QTest::newRow("drop after a line comment") << "-- cleanup\nDROP TABLE RK_ROWS";
        QTest::newRow("second statement") << "SELECT N FROM RK_ROWS; DELETE FROM RK_ROWS";
        // The semicolon inside the string literal must not hide the DELETE that follows the real
        // semicolon.
        QTest::newRow("second statement after a string") << "SELECT ';' FROM RDB$DATABASE; DELETE FROM RK_ROWS";
        QTest::newRow("truncate") << "TRUNCATE TABLE RK_ROWS";
        QTest::newRow("merge")
            << "MERGE INTO RK_ROWS R USING RDB$DATABASE D ON 1 = 0 WHEN NOT MATCHED THEN INSERT VALUES (9, 'x')";
        // "SELECTED" only starts with the keyword, and a statement opening with a parenthesis is
        // refused as well.
        QTest::newRow("word starting with select") << "SELECTED";
        QTest::newRow("parenthesis first") << "(SELECT N FROM RK_ROWS)";
        QTest::newRow("only a comment") << "/* nothing */";
        QTest::newRow("unterminated comment") << "/* SELECT N FROM RK_ROWS";
        QTest::newRow("blank") << "   ";
    }
    void statementsRefused()
    {
        QFETCH(QString, statement);
        auto s = source(statement);
        QVERIFY(!s->open());
        // Each refused text is named in the message. No query is created and the source is not
        // marked open.
        QCOMPARE(m_error.errorMessage(), QString("Not a valid SQL statement: %1").arg(statement));
        QVERIFY(!s->query());
        QVERIFY(!s->isOpened());
        QCOMPARE(tableRows(), 6);
        // RK_ROWS still exists and still has six rows, so neither the DROP, the DELETEs nor the
        // procedure ran.
        QCOMPARE(velnor::test::count(db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RK_ROWS'"), 1);
    }

    void statementsAccepted_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "SELECT 1 FROM RDB$DATABASE" << true;
        QTest::newRow("lower case after comments") << "  -- lead\n /* x */ select 1 from rdb$database" << true;
        QTest::newRow("with") << "with x as (select 1 a from rdb$database) select a from x" << true;
        QTest::newRow("semicolon in a string") << "SELECT ';' FROM RDB$DATABASE" << true;
        QTest::newRow("semicolon in a quoted name") << "SELECT 1 AS \"a;b\" FROM RDB$DATABASE" << true;
        QTest::newRow("semicolon in a comment") << "SELECT 1 FROM RDB$DATABASE -- a; b" << true;
        // One semicolon at the end, followed by only a comment, is accepted as a single statement.
        QTest::newRow("one closing semicolon") << "SELECT 1 FROM RDB$DATABASE; -- done" << true;
        QTest::newRow("select at the very end") << "SELECT" << true;
        QTest::newRow("empty") << "" << false;
        // "WITHDRAW" starts with the letters of WITH but is another word.
        QTest::newRow("withdraw") << "WITHDRAW" << false;
    }
    void statementsAccepted()
    {
        QFETCH(QString, statement);
        QFETCH(bool, valid);
        // The check is static and looks only at the text, so no connection is needed.
        QCOMPARE(RKReportSQLDataSource::isValidStatement(statement), valid);
    }

    void openingErrors()
    {
        // An empty source text fails without a message; a second open keeps the first query.
        auto s = source(QString());
        // An empty text fails without setting a message.
        QVERIFY(!s->open());
        QVERIFY(m_error.isOK());
        s = source(kAllRows);
        QVERIFY(s->open());
        QSqlQuery *query = s->query();
        // Opening an already open source fails and keeps the same query object.
        QVERIFY(!s->open());
        QCOMPARE(s->query(), query);
        // A statement the database refuses reports its text.
        s = source("SELECT NOSUCH FROM RK_ROWS");
        QVERIFY(!s->open());
        // The database's message comes first, then a newline and the statement text.
        QVERIFY(m_error.errorMessage().endsWith("\nSELECT NOSUCH FROM RK_ROWS"));
        QVERIFY(m_error.errorMessage().contains("NOSUCH"));
        // A connection id that names no connection.
        s = source(kAllRows);
        s->setConnectionID("rkNoSuchConnection");
        QVERIFY(!s->open());
        // An unknown connection name gives code -1 and a message that names the source id.
        QCOMPARE(m_error.errorMessage(), QString("Database is not connected or invalid in \"rows\" data source."));
        QCOMPARE(m_error.errorCode(), -1);
    }

    // The foreign key stands for "{ID}" and "{PK}" as a value: a key that looks like SQL stays data.
    void foreignKeyPlaceholders_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("bare number") << "SELECT N FROM RK_ROWS WHERE N = {PK}" << "3" << QList<int>{3};
        QTest::newRow("bare id") << "SELECT N FROM RK_ROWS WHERE N >= {ID} ORDER BY N" << "5" << QList<int>{5, 6};
        // "O'Brien" inside quotes still matches row 6, so the key's own quote does not end the
        // literal.
        QTest::newRow("quoted") << "SELECT N FROM RK_ROWS WHERE NAME = '{PK}'" << "O'Brien" << QList<int>{6};
        QTest::newRow("quoted injection") << "SELECT N FROM RK_ROWS WHERE NAME = '{PK}'"
                                          << "x' OR '1'='1" << QList<int> {};
        // Without quotes around the marker, this key is still compared as one value and matches no
        // row, instead of turning into a condition that every row meets.
        QTest::newRow("bare injection") << "SELECT N FROM RK_ROWS WHERE NAME = {PK}" << "NAME OR 1=1" << QList<int>{};
        QTest::newRow("inside a pattern") << "SELECT N FROM RK_ROWS WHERE NAME LIKE '%{PK}%'" << "Bri" << QList<int>{6};
        QTest::newRow("pattern injection") << "SELECT N FROM RK_ROWS WHERE NAME LIKE '%{PK}%' ORDER BY N"
                                           << "' OR ''='" << QList<int>{};
        // An empty key matches no name.
        QTest::newRow("no key") << "SELECT N FROM RK_ROWS WHERE NAME = '{PK}'" << "" << QList<int>{};
        // Both markers take the key: N = 2 OR N = 2 + 1 gives rows 2 and 3.
        QTest::newRow("marker twice") << "SELECT N FROM RK_ROWS WHERE N = {PK} OR N = {ID} + 1 ORDER BY N" << "2"
                                      << QList<int>{2, 3};
        // "{P}" is not a marker and stays literal text. Only N = 1 filters, so row 1 is found.
        QTest::newRow("text that only looks like a marker") << "SELECT N FROM RK_ROWS WHERE NAME <> '{P}' AND N = 1"
                                                            << "9" << QList<int>{1};
    }
    void foreignKeyPlaceholders()
    {
        QFETCH(QString, statement);
        QFETCH(QString, key);
        QFETCH(QList<int>, rows);
        auto s = source(statement);
        s->setForeignKeyValue(key);
        QVERIFY2(s->open(), qPrintable(m_error.errorMessage()));
        QList<int> found;
        while (s->next())
            found << n(*s);
        QCOMPARE(found, rows);
        QCOMPARE(tableRows(), 6);
    }

    // A child source runs again with its parent's new key.
    void updateRunsAgain()
    {
        auto s = source("SELECT N FROM RK_ROWS WHERE N = {PK}");
        // update() opens the source even with no key set. {PK} then matches nothing, so the count
        // is 0.
        QVERIFY(s->update());
        QVERIFY(s->isOpened());
        QCOMPARE(s->rowCount(), 0);
        s->setForeignKeyValue("4");
        // After the key changes, update() runs the statement again, and N = 4 finds one row.
        QVERIFY(s->update());
        QCOMPARE(s->rowCount(), 1);
        QVERIFY(s->first());
        QCOMPARE(n(*s), 4);
    }

    void evaluationBuildsTheStatement()
    {
        RKReportDef def;
        def.setParameter("limit", 2);
        def.setParameter("conn", db.connectionName());
        RKReportEvaluator evaluator(&def);
        auto s = source("SELECT N FROM RK_ROWS WHERE N <= $P{limit} ORDER BY N");
        s->setConnectionID("$P{conn}");
        // Evaluation fills $P{limit} with 2 in the statement and resolves the connection id from
        // $P{conn}. N <= 2 then yields two rows.
        s->evaluate(&evaluator);
        QCOMPARE(s->statement(), QString("SELECT N FROM RK_ROWS WHERE N <= 2 ORDER BY N"));
        QCOMPARE(s->connectionID(), db.connectionName());
        QVERIFY(s->open());
        QCOMPARE(s->rowCount(), 2);
    }

    void columnNamesFromTheText_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("names");
        // Names are taken from the text alone. Qualifier, column and alias each count, and "as"
        // and "from" are skipped.
        QTest::newRow("qualified and aliased") << "select a.name as n from t" << QStringList{"a", "name", "n"};
        // Repeats are dropped without regard to case, so lower-case "n" does not repeat "N" and
        // the first spelling stays.
        QTest::newRow("repeats once") << "SELECT N, NAME, n FROM RK_ROWS" << QStringList{"N", "NAME"};
        // Numbers and tokens that start with a digit, such as "2abc", are not names.
        QTest::newRow("numbers skipped") << "select 1 as x1, 2abc from t" << QStringList{"x1"};
        QTest::newRow("show") << "show tables" << QStringList{"tables"};
        QTest::newRow("no from") << "SELECT A" << QStringList{"A"};
    }
    void columnNamesFromTheText()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, names);
        RKReportSQLDataSource s;
        s.setSpecText(statement);
        QCOMPARE(s.columnNames(), names);
    }

    // An external connection is the source's own, named after the connection id and the source id,
    // and gone after close; a second source of those ids cannot take it.
    void ownConnections()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        // The working directory moves into the temporary folder, because the "{FILE}" prefix is
        // resolved against it, as the absolute path checked below shows.
        QDir::setCurrent(dir.path());
        {
            QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "rkSetup");
            file.setDatabaseName(dir.filePath("ext.sqlite"));
            QVERIFY(file.open());
            QSqlQuery q(file);
            QVERIFY(q.exec("create table t (A int)"));
            QVERIFY(q.exec("insert into t values (7)"));
        }
        QSqlDatabase::removeDatabase("rkSetup");
        auto external = [this](const QString &driver) {
            auto s = std::make_unique<RKReportSQLDataSource>();
            s->setId("ds");
            s->setErrorHandler(&m_error);
            s->setConnectionMode(RKReportDataSource::ExternalConnection);
            s->setConnectionID("conn");
            s->setDriver(driver);
            s->setDatabaseName("{FILE}ext.sqlite");
            s->setSpecText("SELECT A FROM t");
            return s;
        };
        auto first = external("QSQLITE");
        // The connection name joins the connection id and the source id with "_".
        QCOMPARE(first->connectionName(), QString("conn_ds"));
        QVERIFY2(first->open(), qPrintable(m_error.errorMessage()));
        QVERIFY(QSqlDatabase::contains("conn_ds"));
        QCOMPARE(
            QSqlDatabase::database("conn_ds", false).databaseName(), QDir(dir.path()).absoluteFilePath("ext.sqlite"));
        QVERIFY(first->first());
        QCOMPARE(first->value(0).toInt(), 7);
        auto second = external("QSQLITE");
        // A second source with the same ids cannot open, because its connection name is already
        // taken. Its close leaves the first source's connection working.
        QVERIFY(!second->open());
        QCOMPARE(m_error.errorMessage(), QString("Database connection ID conn_ds is already used."));
        second->close();
        QVERIFY(QSqlDatabase::contains("conn_ds"));
        QVERIFY(first->first());
        first->close();
        // Closing the owning source removes the connection.
        QVERIFY(!QSqlDatabase::contains("conn_ds"));

        auto noDriver = external("QNOSUCHDRIVER");
        QVERIFY(!noDriver->open());
        QCOMPARE(m_error.errorMessage(), QString("Could not load database driver: QNOSUCHDRIVER"));
        // A driver that fails to load leaves no connection behind.
        QVERIFY(!QSqlDatabase::contains("conn_ds"));
        QDir::setCurrent(previous);
    }
};
VELNOR_TEST_CLASS(ReportSqlDataSourceTest);

#include "tst_reportsqldatasource.moc"
