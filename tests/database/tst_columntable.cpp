// One column table reads a row and binds a record: null rules, stored texts of supplied records,
// read-only and missing columns, on the embedded database.
#include "database/columntable.h"
#include "database/datarecord.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Holds a value that the CODE column reaches only through getter and setter lambdas.
struct Inner
{
    int code = 0;
};

// A record type whose column table maps its fields to T_ITEM. bindValues hands its work to that
// table, so save writes what the table describes.
class Item : public TDataRecord
{
public:
    QString keyText() const override { return QString::number(number); }
    QString tableName() const override { return QStringLiteral("T_ITEM"); }
    void bindValues(TSqlQuery &q, bool keysOnly) const override { columns().bind(q, *this, keysOnly); }

    // Built once, in a function-local static. Columns keep the order they were added in, so
    // names().first() is the key ITEM_NUM.
    static const TColumnTable<Item> &columns()
    {
        static const TColumnTable<Item> table = [] {
            TColumnTable<Item> t;
            t.key("ITEM_NUM", &Item::number);
            // The roundTrip rows show that the record numbered 42 writes storedName while the
            // 1000001 and 1000002 records write name. Reading fills both fields from the one NAME
            // column.
            t.text("NAME", &Item::name).stored(&Item::storedName);
            t.text("NOTE", &Item::note).nullWhenEmpty();
            t.integer("TOPIC_NUM", &Item::topic).nullIf(0);
            t.boolean("FLAG", &Item::flag).nullIf(false);
            t.real("PRICE", &Item::price);
            t.date("BORN", &Item::born);
            t.dateTime("STAMP", &Item::stamp);
            t.bytes("DATA", &Item::data);
            // Getter and setter lambdas reach the nested field. The nullWhen rule writes NULL
            // whenever kind is 2, and a NULL read back gives 0.
            t.integer("CODE", [](const Item &i) { return i.inner.code; }, [](Item &i, const int &v) { i.inner.code = v; })
                .nullWhen([](const Item &i) { return i.kind == 2; });
            t.integer("KIND", &Item::kind);
            // T_ITEM has no DERIVED column, so save must never write it. roundTrip reads it from a
            // computed "5 as DERIVED" column.
            t.integer("DERIVED", &Item::derived).readOnly();
            return t;
        }();
        return table;
    }

    int number = 0;
    QString name, storedName, note;
    int topic = 0;
    bool flag = false;
    double price = 0;
    QDate born;
    QDateTime stamp;
    QByteArray data;
    Inner inner;
    int kind = 0;
    // -1 starts out of range so that missingColumnsKeepTheirValues can see that an absent column
    // leaves the field alone.
    int derived = -1;
};

} // namespace

class ColumnTableTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        VERIFY_RUN(m_db, "CREATE TABLE T_ITEM (ITEM_NUM INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), NOTE VARCHAR(40), "
                      "TOPIC_NUM INTEGER, FLAG SMALLINT, PRICE DOUBLE PRECISION, BORN DATE, STAMP TIMESTAMP, "
                      "DATA BLOB SUB_TYPE 0, CODE INTEGER, KIND INTEGER)");
    }

    // Each row gives the record number, its kind, and the NAME text expected in the stored row.
    void roundTrip_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("storedNameInRow");
        QTest::newRow("school record writes what is shown") << 1000001 << 0 << "Shown";
        QTest::newRow("supplied record writes its stored text") << 42 << 0 << "Stored";
        QTest::newRow("rule makes a column NULL") << 1000002 << 2 << "Shown";
    }

    void roundTrip()
    {
        QFETCH(int, number);
        QFETCH(int, kind);
        QFETCH(QString, storedNameInRow);
        Item item;
        item.number = number;
        item.name = "Shown";
        item.storedName = "Stored";
        item.price = 2.5;
        item.born = QDate(2026, 12, 13);
        item.stamp = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        // Three bytes including a NUL and 0xff. The explicit length keeps the NUL from ending the
        // data.
        item.data = QByteArray("\0\x01\xff", 3);
        item.inner.code = 7;
        item.kind = kind;
        // Marked new so that save inserts the row.
        item.newRecord = true;
        TTaskResult result;
        TSqlQuery query(m_db);
        VERIFY_OK(result, item.save(result, query));

        // Empty note, zero topic and false flag are NULL; the code is NULL when the rule says so.
        QCOMPARE(velnor::test::scalar(m_db, QString("select NAME from T_ITEM where ITEM_NUM = %1").arg(number)).toString(),
                 storedNameInRow);
        for (const char *column : {"NOTE", "TOPIC_NUM", "FLAG"})
            QVERIFY(velnor::test::scalar(m_db, QString("select %1 from T_ITEM where ITEM_NUM = %2").arg(column).arg(number)).isNull());
        QCOMPARE(velnor::test::scalar(m_db, QString("select CODE from T_ITEM where ITEM_NUM = %1").arg(number)).isNull(),
                 kind == 2);

        QVERIFY(query.exec(QString("select i.*, 5 as DERIVED from T_ITEM i where ITEM_NUM = %1").arg(number)));
        QVERIFY(query.next());
        Item back;
        // Reads every column of the row, including the computed DERIVED, back into a fresh record.
        Item::columns().read(query, back);
        QCOMPARE(back.number, number);
        QCOMPARE(back.name, storedNameInRow);
        QCOMPARE(back.storedName, storedNameInRow);
        QCOMPARE(back.price, 2.5);
        QCOMPARE(back.born, item.born);
        QCOMPARE(back.stamp, item.stamp);
        QCOMPARE(back.data, item.data);
        // A CODE stored as NULL (kind 2) reads back as 0, not the 7 that was set.
        QCOMPARE(back.inner.code, kind == 2 ? 0 : 7);
        QCOMPARE(back.derived, 5);
    }

    // The query yields only ITEM_NUM and NAME. Fields of columns missing from the row keep their
    // values: price 1.25, kind 3, derived -1.
    void missingColumnsKeepTheirValues()
    {
        TSqlQuery query(m_db);
        QVERIFY(query.exec("select 9 as ITEM_NUM, cast('x' as varchar(5)) as NAME from RDB$DATABASE"));
        QVERIFY(query.next());
        Item item;
        item.price = 1.25;
        item.kind = 3;
        Item::columns().read(query, item);
        QCOMPARE(item.number, 9);
        QCOMPARE(item.name, QString("x"));
        QCOMPARE(item.price, 1.25);
        QCOMPARE(item.kind, 3);
        QCOMPARE(item.derived, -1);
        QCOMPARE(Item::columns().names().first(), QString("ITEM_NUM"));
    }

    // A UTC column reads the stored clock time as UTC; NULL stays a null date-time.
    void utcDateTimes()
    {
        struct Stamp
        {
            QDateTime at;
        };
        TColumnTable<Stamp> table;
        // utc() makes the column read the stored clock time as UTC instead of as local time.
        table.dateTime("SEEN_UTC", &Stamp::at).utc();
        TSqlQuery query(m_db);
        QVERIFY(query.exec("select cast('2026-03-04 05:06:07' as timestamp) as SEEN_UTC from RDB$DATABASE "
                           "union all select cast(null as timestamp) from RDB$DATABASE"));
        QVERIFY(query.next());
        Stamp stamp;
        table.read(query, stamp);
        QCOMPARE(stamp.at.timeSpec(), Qt::UTC);
        QCOMPARE(stamp.at, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        QVERIFY(query.next());
        // The second row is NULL and must overwrite the earlier value with a null date-time.
        table.read(query, stamp);
        QVERIFY(stamp.at.isNull());
    }

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;
};

VELNOR_TEST_CLASS(ColumnTableTest);
#include "tst_columntable.moc"
