// The data source base: column names and lookups, keywords, the primary key, the update request and
// the error channel; and the SQL source on an application connection.
#include "reportkit/reportsqldatasource.h"
#include "reportkit/reporterror.h"
#include "support/testmain.h"
#include "tabledatasource.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// The base's own column names ("col<n>") over a given column count.
class BareSource : public TableDataSource
{
public:
    // No column list and no rows are passed, so only the overriding columnCount decides how many
    // names the base makes up. The count is kept as given and may be negative.
    BareSource(int columns) : TableDataSource("bare", QStringList(), {}), m_columns(columns) {}
    int columnCount() const override { return m_columns; }
    // Skips the TableDataSource override and reaches the base's columnName, so names come from the
    // base's "col<n>" scheme. The test expects "col3" even when columnCount is 0 or -1, so this
    // name is not bounded by the count.
    QString columnName(int column) const override { return RKReportDataSource::columnName(column); }

private:
    int m_columns;
};

// A source that fails to open and says why.
class FailingSource : public TableDataSource
{
public:
    FailingSource() : TableDataSource("failing", {"a"}, {}) {}
    bool open() override
    {
        // With no error handler set, this report goes nowhere and only the false return is seen.
        // Once a handler is set, the handler should get this message and code -1.
        reportError("cannot open", -1);
        return false;
    }
};
} // namespace

class ReportDataSourceTest : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        TableDataSource source("s", {"a"}, {});
        QCOMPARE(source.dataSourceType(), int(RKReportDataSource::CustomSource));
        QCOMPARE(source.locationType(), int(RKReportDataSource::StaticLocation));
        QCOMPARE(source.openRole(), int(RKReportDataSource::OpenAtBegin));
        QCOMPARE(source.encoding(), QString("UTF-8"));
        QVERIFY(source.allowEmpty());
        QVERIFY(source.isAvailable());
        QVERIFY(source.isEnabled());
        QVERIFY(!source.isOpened());
        QVERIFY(!source.errorHandler());
        QVERIFY(!source.hasParameters());
        // parameters() hands out a modifiable container, so inserting through it is enough to make
        // hasParameters true.
        source.parameters().insert("p", 1);
        QVERIFY(source.hasParameters());
        QCOMPARE(source.infoText(), QString());
        // currentRowRef, bofFlag and eofFlag return writable references; assigning through them
        // changes what currentRow and the flags report.
        source.currentRowRef() = 4;
        QCOMPARE(source.currentRow(), 4);
        source.bofFlag() = true;
        source.eofFlag() = true;
        QVERIFY(source.bofFlag() && source.eofFlag());
        source.addModelRole(6);
        QCOMPARE(source.modelRoles(), QList<int>{6});
        // The qualified calls reach the base versions past the TableDataSource overrides. In the
        // base, row and column counts are -1 (unknown), and read and write with a null target
        // still return true.
        QCOMPARE(source.RKReportDataSource::rowCount(), -1);
        QCOMPARE(source.RKReportDataSource::columnCount(), -1);
        QVERIFY(source.RKReportDataSource::read(nullptr));
        QVERIFY(source.RKReportDataSource::write(nullptr));
    }

    void columnsAndKeywords()
    {
        // The third column name is empty and the fourth repeats "name". columnNames drops the
        // empty one but keeps the duplicate, and keywordList prefixes each kept name with the
        // source id "people." The range check still counts all four columns, 0 to 3.
        TableDataSource source("people", {"id", "name", "", "name"}, {{1, "Ann", "x", "dup"}});
        QCOMPARE(source.columnNames(), (QStringList{"id", "name", "name"}));
        QCOMPARE(source.keywordList(), (QStringList{"people.id", "people.name", "people.name"}));
        // Lookup is case-sensitive, and the first of the two "name" columns wins, giving index 1.
        QCOMPARE(source.columnIndexByName("name"), 1);
        QCOMPARE(source.columnIndexByName("Name"), -1);
        QVERIFY(source.hasColumn("id"));
        QVERIFY(!source.hasColumn("ID"));
        QCOMPARE(source.columnTitle(1), QString("name"));
        QCOMPARE(source.columnToolTip(0), QString("id"));
        // Column titles and tool tips fall back to the column name, but a row title defaults to
        // empty.
        QCOMPARE(source.rowTitle(0), QString());
        QVERIFY(source.columnIndexInRange(3));
        QVERIFY(!source.columnIndexInRange(4));
        QVERIFY(!source.columnIndexInRange(-1));
    }

    void baseColumnNames_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none") << 0 << QStringList();
        // A column count of -1 (unknown) yields no names, the same as a count of 0.
        QTest::newRow("unknown") << -1 << QStringList();
        QTest::newRow("four") << 4 << QStringList{"col0", "col1", "col2", "col3"};
    }
    void baseColumnNames()
    {
        QFETCH(int, columns);
        QFETCH(QStringList, names);
        BareSource source(columns);
        QCOMPARE(source.columnNames(), names);
        QCOMPARE(source.keywordList().size(), names.size());
        // Expects -1 when no names exist; otherwise "col0" is at index 0.
        QCOMPARE(source.columnIndexByName("col0"), names.isEmpty() ? -1 : 0);
        QCOMPARE(source.hasColumn("col3"), columns >= 4);
        QCOMPARE(source.columnName(3), QString("col3"));
    }

    void primaryKey()
    {
        TableDataSource source("s", {"name", "key"}, {{"Ann", 41}});
        source.open();
        // Right after open the cursor is before the first row, so the primary key value is empty.
        // After next(), the integer 41 in column 1 reads back as the string "41".
        source.setPrimaryKeyColumn(1);
        QCOMPARE(source.primaryKeyValue(), QString());
        QVERIFY(source.next());
        QCOMPARE(source.primaryKeyValue(), QString("41"));
    }

    void updateAsksTheHost()
    {
        TableDataSource source("child", {"a"}, {});
        source.setForeignKeyValue("17");
        QSignalSpy spy(&source, &RKReportDataSource::updateRequestFKey);
        // Calls the base update directly, so the TableDataSource counter is not touched. It emits
        // updateRequestFKey with the source id and the foreign key value, and returns true.
        QVERIFY(source.RKReportDataSource::update());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("child"));
        QCOMPARE(spy.at(0).at(1).toString(), QString("17"));
    }

    void errorsGoToTheHandler()
    {
        FailingSource source;
        // With no handler, the failure is only visible in the return value.
        QVERIFY(!source.open());
        RKReportError error;
        source.setErrorHandler(&error);
        QVERIFY(!source.open());
        QCOMPARE(error.errorMessage(), QString("cannot open"));
        QCOMPARE(error.errorCode(), -1);
    }

    void locationExpanded()
    {
        TableDataSource source("s", {"a"}, {});
        // The stored location keeps its surrounding spaces. locationExpanded trims them and
        // replaces {HOME} with the home directory path.
        source.setLocation(" {HOME}/data.txt ");
        QCOMPARE(source.location(), QString(" {HOME}/data.txt "));
        QCOMPARE(source.locationExpanded(), QDir::homePath() + "/data.txt");
    }

    // The SQL source on a connection the application opened: columns, values, roles and the open flag.
    void sqlSourceOnAnApplicationConnection()
    {
        {
            // The connection is registered under the name the source is later given as its
            // connection ID. Everything that uses it lives in the inner block, so removeDatabase
            // runs after the QSqlDatabase, the query and the source are gone.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rkSql");
            db.setDatabaseName(":memory:");
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("create table t (NAME varchar(10), SCORE int)"));
            QVERIFY(q.exec("insert into t values ('Ann', 10), ('Bob', 20)"));
            RKReportError error;
            RKReportSQLDataSource source;
            QCOMPARE(source.dataSourceType(), int(RKReportDataSource::SqlSource));
            source.setId("s");
            source.setErrorHandler(&error);
            source.setConnectionID("rkSql");
            source.setSpecText("select NAME, SCORE from t order by SCORE");
            QVERIFY(source.open());
            QVERIFY(source.isOpened());
            QCOMPARE(source.columnCount(), 2);
            QCOMPARE(source.columnNames(), (QStringList{"NAME", "SCORE"}));
            QCOMPARE(source.columnIndexByName("SCORE"), 1);
            QVERIFY(source.next());
            bool ok = false;
            QCOMPARE(source.value(1, &ok).toInt(), 10);
            QVERIFY(ok);
            QCOMPARE(source.value("NAME").toString(), QString("Ann"));
            // A role below -1 returns the column's name rather than a value, which matches the
            // TableDataSource convention.
            QCOMPARE(source.value(0, nullptr, -5).toString(), QString("NAME"));
            source.value("NOSUCH", &ok);
            QVERIFY(!ok);
            QVERIFY(source.close());
            QVERIFY(!source.isOpened());
            // Closing releases the query, so query() returns null afterwards.
            QVERIFY(!source.query());

            // A statement that cannot be prepared makes open fail, and the failure is recorded in
            // the error handler set earlier.
            source.setStatement("select nonsense from nowhere");
            QVERIFY(!source.open());
            QVERIFY(error.isError());
            // An ID that names no registered connection also makes open fail.
            source.setConnectionID("noSuchConnection");
            QVERIFY(!source.open());
        }
        QSqlDatabase::removeDatabase("rkSql");
    }
};
VELNOR_TEST_CLASS(ReportDataSourceTest);

#include "tst_reportdatasource.moc"
