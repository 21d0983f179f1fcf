/*
 * Tests the tunnel's XML value encoding and its result-set reading and writing, using hand-written
 * replies and live queries on a test database. Replies are read two ways. encRead parses the text
 * into a DOM document and calls readResultSet on its root element, while encReadStream feeds the
 * same text to a QXmlStreamReader. Both collect rows through RowPeek, a driverless Result whose
 * fetch and record are made public. Several tests run both readers, or the DOM and stream writers,
 * over the same input and expect equal values, null flags and error messages.
 */
#include "httpibase/encoding.h"
#include "httpibase/result.h"
#include "httpibase/xmlinputsource.h"

#include "core/taskresult.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace THttpIBase;

namespace {

// A result-set reply read into a driverless result, as the level batch does.
struct ReadOutcome
{
    // ok is readResultSet's return, and it stays false when the reader was never reached; result
    // carries the code and message.
    bool ok = false;
    TTaskResult result;
    QList<QSqlRecord> rows;
    QSqlRecord fields;
};

class RowPeek : public Result
{
public:
    // Constructed with a null driver, it serves here only as the row store that readResultSet
    // fills.
    RowPeek() : Result(nullptr) {}
    using Result::fetch;
    using Result::record;
};

// The streaming reader of the select path over the same text.
ReadOutcome encReadStream(const QString &xml, int keyColumn = -1, const QVariant &key = QVariant())
{
    ReadOutcome out;
    QXmlStreamReader reader(xml);
    RowPeek result;
    // Only text with a root element is read; otherwise ok stays false and result keeps its
    // default.
    if (reader.readNextStartElement())
        out.ok = readResultSet(out.result, &result, reader, keyColumn, key, QEventLoop::AllEvents);
    // The field template and rows are taken whether or not the read succeeded.
    out.fields = result.fieldTemplate();
    // fetch is called with rising indexes until it fails, so rows keep their reply order.
    for (int i = 0; result.fetch(i); ++i)
        out.rows.append(result.record());
    return out;
}

ReadOutcome encRead(const QString &xml, int keyColumn = -1, const QVariant &key = QVariant())
{
    ReadOutcome out;
    QDomDocument doc;
    QString error;
    int line = 0;
    // A test string that does not parse is reported with code 99 and the parser's message, and
    // readResultSet is not called.
    if (!parseReply(xml.toUtf8(), doc, nullptr, &error, &line)) {
        out.result.set("test xml does not parse: " + error, 99);
        return out;
    }
    RowPeek result;
    out.ok = readResultSet(out.result, &result, doc.documentElement(), keyColumn, key);
    out.fields = result.fieldTemplate();
    for (int i = 0; result.fetch(i); ++i)
        out.rows.append(result.record());
    return out;
}

} // namespace

// The value encoding and the result-set reader and writer, against hand-written XML.
class TestTunnelEncoding : public QObject
{
    Q_OBJECT
private slots:
    void writeValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int") << QVariant(-42) << 0 << "<value v=\"-42\"/>";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this row shows a
        // longlong is written as an integer.
        QTest::newRow("longlong") << QVariant(qlonglong(9007199254740993LL)) << 0 << "<value v=\"9007199254740993\"/>";
        // decimals fixes the fraction digits: 0.5 with 6 gives 0.500000, and with 2 gives 0.50;
        // with -1 the value keeps its own fraction, 2.75.
        QTest::newRow("bound double") << QVariant(0.5) << 6 << "<value v=\"0.500000\"/>";
        QTest::newRow("double prec 2") << QVariant(0.5) << 2 << "<value v=\"0.50\"/>";
        QTest::newRow("double prec 0 keeps fraction") << QVariant(2.75) << -1 << "<value v=\"2.75\"/>";
        // Strings go into the element text, escaped by the DOM writer, while numbers and dates go
        // into the v attribute.
        QTest::newRow("string") << QVariant("a<b & c") << 0 << "<value>a&lt;b &amp; c</value>";
        QTest::newRow("empty string") << QVariant(QString("")) << 0 << "<value></value>";
        // Bytes become two lower-case hex digits each: 0x00, 0xff, 0x10 give 00ff10.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff\x10", 3)) << 0 << "<value>00ff10</value>";
        // Dates are written as yyyyMMdd; datetimes add a space and hhmmss with three millisecond
        // digits, so 23:04:05.006 gives 230405006.
        QTest::newRow("date") << QVariant(QDate(2026, 3, 7)) << 0 << "<value v=\"20260307\"/>";
        QTest::newRow("datetime") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(23, 4, 5, 6))) << 0
                                  << "<value v=\"20260307 230405006\"/>";
    }
    void writeValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QDomDocument doc;
        QDomElement e = doc.createElement("value");
        doc.appendChild(e);
        QVERIFY(writeValue(doc, e, value.type(), value, decimals));
        // toString(-1) writes without indentation, so the element compares as a single line.
        QCOMPARE(doc.toString(-1).trimmed(), expected);
    }

    void unsupportedTypes()
    {
        QDomDocument doc;
        QDomElement e = doc.createElement("value");
        // Bool and Time have no encoding, so writeValue refuses them.
        QVERIFY(!writeValue(doc, e, QVariant::Bool, true, 0));
        QVERIFY(!writeValue(doc, e, QVariant::Time, QTime(1, 2), 0));
        QVERIFY(typeName(QVariant::UInt).isEmpty());
        // Type names are case-sensitive: "Int" is not the "int" used by the readers below.
        QCOMPARE(typeFromName("Int"), QVariant::Invalid);
        QCOMPARE(typeFromName("bytes"), QVariant::ByteArray);
    }

    void readValues_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("int") << "<value v=\"12\"/>" << "int" << true << QVariant(12);
        // On a failed read the value holds the raw text, here 12a.
        QTest::newRow("int 12a") << "<value v=\"12a\"/>" << "int" << false << QVariant("12a");
        // 3000000000 is above the int maximum of 2147483647, but fits a longlong.
        QTest::newRow("int too wide") << "<value v=\"3000000000\"/>" << "int" << false << QVariant("3000000000");
        QTest::newRow("longlong") << "<value v=\"3000000000\"/>" << "longlong" << true << QVariant(qlonglong(3000000000LL));
        QTest::newRow("double") << "<value v=\"-1.25\"/>" << "double" << true << QVariant(-1.25);
        QTest::newRow("bytes upper") << "<value>00FF10</value>" << "bytes" << true << QVariant(QByteArray("\x00\xff\x10", 3));
        // Three hex digits cannot form whole bytes.
        QTest::newRow("bytes odd") << "<value>0ff</value>" << "bytes" << false << QVariant("0ff");
        // An empty v attribute falls back to the element text.
        QTest::newRow("v empty uses text") << "<value v=\"\">7</value>" << "int" << true << QVariant(7);
        // 2026 is not a leap year, so 20260229 is rejected, while 2024 is a leap year.
        QTest::newRow("date") << "<value v=\"20260229\"/>" << "date" << false << QVariant("20260229");
        QTest::newRow("date ok") << "<value v=\"20240229\"/>" << "date" << true << QVariant(QDate(2024, 2, 29));
        QTest::newRow("datetime") << "<value v=\"20240229 235959999\"/>" << "datetime" << true
                                  << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
        // Whitespace-only text is kept, not trimmed.
        QTest::newRow("blank string survives") << "<value> </value>" << "string" << true << QVariant(QString(" "));
    }
    void readValues()
    {
        QFETCH(QString, element);
        QFETCH(QString, type);
        QFETCH(bool, ok);
        QFETCH(QVariant, expected);
        QDomDocument doc;
        QString error;
        int line = 0;
        QVERIFY(parseReply(element.toUtf8(), doc, nullptr, &error, &line));
        QVariant value;
        // The value is compared in both cases, so a failed read must also leave the raw text
        // behind.
        QCOMPARE(readValue(doc.documentElement(), typeFromName(type), value), ok);
        QCOMPARE(value, expected);
    }

    void readResultSet_ok()
    {
        const ReadOutcome out = encRead(
            "<sqlResponse version=\"1023\" fieldcount=\"3\" recordcount=\"2\"><fields>"
            "<field name=\"A\" type=\"int\" len=\"4\"/><field name=\"P\" type=\"double\" len=\"8\" prec=\"2\"/>"
            "<field name=\"S\" type=\"string\" len=\"40\"/></fields>"
            "<record><value v=\"5\"/><value v=\"0.50\"/><value>  </value></record>"
            "<record><value null=\"true\"/><value null=\"1\"/><value></value></record></sqlResponse>");
        QVERIFY2(out.ok, qPrintable(out.result.message));
        QCOMPARE(out.fields.count(), 3);
        // The field's prec attribute becomes its precision.
        QCOMPARE(out.fields.field(1).precision(), 2);
        QCOMPARE(out.rows.size(), 2);
        QCOMPARE(out.rows[0].value(0), QVariant(5));
        QCOMPARE(out.rows[0].value(1).toDouble(), 0.5);
        QCOMPARE(out.rows[0].value(2).toString(), QString("  "));
        // null="true" and null="1" both mark a null, but an empty string value is an empty,
        // non-null string.
        QVERIFY(out.rows[1].isNull(0));
        QVERIFY(out.rows[1].isNull(1));
        QVERIFY(!out.rows[1].isNull(2));
        QCOMPARE(out.rows[1].value(2).toString(), QString(""));
    }

    void readResultSet_errors_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("message");
        const QString f1 = "<fields><field name=\"A\" type=\"int\" len=\"4\"/></fields>";
        QTest::newRow("no fields") << "<r fieldcount=\"0\" recordcount=\"0\"/>" << "select missing fields node";
        QTest::newRow("unknown type")
            << "<r fieldcount=\"1\"><fields><field name=\"A\" type=\"bool\"/></fields></r>"
            << "field 'A' unrecognised type 'bool'";
        // Without a fieldcount attribute the expected count is 0, so the one field mismatches.
        QTest::newRow("no fieldcount") << "<r recordcount=\"0\">" + f1 + "</r>"
                                       << "mismatching field count, expected 0, received 1";
        // Records are numbered from 1 in the messages.
        QTest::newRow("missing value") << "<r fieldcount=\"1\" recordcount=\"1\">" + f1 + "<record/></r>"
                                       << "record 1 field A missing";
        QTest::newRow("invalid value") << "<r fieldcount=\"1\" recordcount=\"1\">" + f1
                                              + "<record><value v=\"12a\"/></record></r>"
                                       << "record 1 field A invalid value '12a' type 2";
        QTest::newRow("extra value") << "<r fieldcount=\"1\" recordcount=\"1\">" + f1
                                            + "<record><value v=\"1\"/><value v=\"2\"/></record></r>"
                                     << "record 1 field  extra";
        QTest::newRow("record count") << "<r fieldcount=\"1\" recordcount=\"2\">" + f1
                                             + "<record><value v=\"1\"/></record></r>"
                                      << "mismatching record count, expected 2, received 1";
    }
    void readResultSet_errors()
    {
        QFETCH(QString, xml);
        QFETCH(QString, message);
        const ReadOutcome out = encRead(xml);
        QVERIFY(!out.ok);
        QCOMPARE(out.result.code, int(TTaskResult::etInvalidServerResponse));
        QCOMPARE(out.result.message, message);
        // Errors carry only a code and message, with no details.
        QVERIFY(out.result.details.isEmpty());
        // The streaming reader of the select path says the same.
        const ReadOutcome streamed = encReadStream(xml);
        QVERIFY(!streamed.ok);
        QCOMPARE(streamed.result.code, int(TTaskResult::etInvalidServerResponse));
        QCOMPARE(streamed.result.message, message);
    }

    void streamReaderRowsAndMalformedTail()
    {
        const QString good = "<sqlResponse version=\"1023\" fieldcount=\"2\" recordcount=\"3\"><fields>"
                             "<field name=\"A\" type=\"int\" len=\"4\"/><field name=\"S\" type=\"string\" len=\"9\"/>"
                             "</fields><record><value v=\"5\"/><value> </value></record>"
                             "<record><value null=\"true\"/><value>x &amp; y</value></record>"
                             "<record><value v=\"7\"/><value></value></record></sqlResponse>";
        // The same reply goes through both readers, so their rows can be compared cell by cell.
        const ReadOutcome a = encRead(good), b = encReadStream(good);
        QVERIFY2(a.ok && b.ok, qPrintable(a.result.message + b.result.message));
        QCOMPARE(b.rows.size(), 3);
        // An empty text is a value, not null, on both readers.
        QVERIFY(!a.rows[2].isNull(1));
        QVERIFY(!b.rows[2].isNull(1));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                QCOMPARE(b.rows[r].value(c), a.rows[r].value(c));
                QCOMPARE(b.rows[r].isNull(c), a.rows[r].isNull(c));
            }
        QCOMPARE(b.rows[0].value(1).toString(), QString(" "));
        const ReadOutcome bad = encReadStream(good.left(good.size() - 5));
        QVERIFY(!bad.ok);
        QVERIFY2(bad.result.message.startsWith("invalid xml, line 1 "), qPrintable(bad.result.message));
    }

    void streamWriterMatchesDocumentWriter()
    {
        velnor::test::TestDatabase tdb;
        QVERIFY2(tdb.ok(), qPrintable(tdb.error()));
        QSqlDatabase db = tdb.open();
        const QString sql = "select cast(2.75 as double precision) as D, cast(0.5 as numeric(18,2)) as P, "
                            "cast(null as integer) as N, cast('' as varchar(10)) as S, "
                            "cast('2026-01-31 23:59:58.123' as timestamp) as TS from RDB$DATABASE";
        // Two queries run the same statement, so each writer gets its own row source.
        QSqlQuery q1(db), q2(db);
        QVERIFY(q1.exec(sql));
        QVERIFY(q2.exec(sql));
        QDomDocument doc;
        QDomElement root = doc.createElement("T");
        doc.appendChild(root);
        TTaskResult r;
        QVERIFY(writeResultSet(r, q1, root));
        QString streamed;
        QXmlStreamWriter writer(&streamed);
        // The stream writer is given the root name T, which the DOM writer takes from root.
        QVERIFY(writeResultSet(r, q2, writer, "T"));
        // Both outputs go through the same DOM reader, so any difference comes from the writers.
        const ReadOutcome a = encRead(doc.toString(1)), b = encRead(streamed);
        QVERIFY2(a.ok && b.ok, qPrintable(a.result.message + b.result.message));
        QCOMPARE(b.rows.size(), 1);
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(b.rows[0].value(c), a.rows[0].value(c));
            QCOMPARE(b.rows[0].isNull(c), a.rows[0].isNull(c));
        }
        // The timestamp keeps its milliseconds through the stream writer.
        QCOMPARE(b.rows[0].value("TS"), QVariant(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 58, 123))));
        // An empty varchar comes back as an empty string, not null.
        QVERIFY(!b.rows[0].isNull("S"));
    }

    void readResultSet_keyFilter()
    {
        // Key column 0 keeps the rows of one key (a longlong key matches an int column) and does not
        // compare the record count.
        const ReadOutcome out = encRead("<L_X fieldcount=\"2\" recordcount=\"99\"><fields>"
                                        "<field name=\"LEVEL_DEF_NUM\" type=\"int\" len=\"4\"/>"
                                        "<field name=\"N\" type=\"int\" len=\"4\"/></fields>"
                                        "<record><value v=\"5\"/><value v=\"1\"/></record>"
                                        "<record><value v=\"6\"/><value v=\"2\"/></record>"
                                        "<record><value v=\"5\"/><value v=\"3\"/></record></L_X>",
                                        0, QVariant(qlonglong(5)));
        QVERIFY2(out.ok, qPrintable(out.result.message));
        QCOMPARE(out.rows.size(), 2);
        QCOMPARE(out.rows[1].value(1), QVariant(3));
        // Key column 3 lies past the only field; the read still succeeds and keeps no row, and the
        // record count of 0 against one record is not compared.
        const ReadOutcome none = encRead("<L_X fieldcount=\"1\" recordcount=\"0\"><fields>"
                                         "<field name=\"LEVEL_DEF_NUM\" type=\"int\" len=\"4\"/></fields>"
                                         "<record><value v=\"5\"/></record></L_X>",
                                         3, QVariant(5));
        QVERIFY(none.ok);
        QCOMPARE(none.rows.size(), 0);
    }

    void readerStopsOnEarlierFailure()
    {
        // A result that has already failed makes readResultSet return false and keep the earlier
        // code and message.
        TTaskResult failed("cancelled earlier", TTaskResult::etUserCancelled);
        QDomDocument doc;
        doc.setContent(QString("<r fieldcount=\"1\"><fields><field name=\"A\" type=\"int\"/></fields></r>"));
        RowPeek result;
        QVERIFY(!readResultSet(failed, &result, doc.documentElement()));
        QCOMPARE(failed.code, int(TTaskResult::etUserCancelled));
        QCOMPARE(failed.message, QString("cancelled earlier"));
    }

    void writeResultSet_fromDatabase()
    {
        velnor::test::TestDatabase tdb;
        QVERIFY2(tdb.ok(), qPrintable(tdb.error()));
        QSqlDatabase db = tdb.open();
        QVERIFY2(db.isOpen(), qPrintable(tdb.error()));
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QVERIFY2(q.exec("select cast(2.75 as double precision) as D, cast(0.5 as numeric(18,2)) as P, "
                        "cast(null as integer) as N, cast('x' as varchar(10)) as S, cast(7 as bigint) as B, "
                        "cast('2026-01-31' as date) as DT from RDB$DATABASE"),
                 qPrintable(q.lastError().text()));
        QDomDocument doc;
        QDomElement root = doc.createElement("T");
        doc.appendChild(root);
        TTaskResult r;
        QVERIFY2(writeResultSet(r, q, root), qPrintable(r.message));
        // The field and record counts are written as attributes on the root.
        QCOMPARE(root.attribute("fieldcount"), QString("6"));
        QCOMPARE(root.attribute("recordcount"), QString("1"));
        const QDomElement rec = root.firstChildElement("record");
        QDomElement v = rec.firstChildElement("value");
        QCOMPARE(v.attribute("v"), QString("2.75")); // a double without precision keeps its fraction
        v = v.nextSiblingElement();
        // numeric(18,2) keeps two fraction digits, so 0.5 is written as 0.50.
        QCOMPARE(v.attribute("v"), QString("0.50"));
        v = v.nextSiblingElement();
        QCOMPARE(v.attribute("null"), QString("true"));
        v = v.nextSiblingElement();
        QCOMPARE(v.text(), QString("x"));

        // And it reads back through the same reader as a cloud reply.
        const ReadOutcome back = encRead(doc.toString(1));
        QVERIFY2(back.ok, qPrintable(back.result.message));
        QCOMPARE(back.rows.size(), 1);
        QCOMPARE(back.rows[0].value("D").toDouble(), 2.75);
        // A bigint reads back as a longlong, and a date as a QDate.
        QCOMPARE(back.rows[0].value("B"), QVariant(qlonglong(7)));
        QCOMPARE(back.rows[0].value("DT"), QVariant(QDate(2026, 1, 31)));
    }

    void writeResultSet_unsupportedField()
    {
        velnor::test::TestDatabase tdb;
        QVERIFY2(tdb.ok(), qPrintable(tdb.error()));
        QSqlDatabase db = tdb.open();
        QSqlQuery q(db);
        QVERIFY(q.exec("select cast('10:00' as time) as T from RDB$DATABASE"));
        QDomDocument doc;
        QDomElement root = doc.createElement("T");
        doc.appendChild(root);
        TTaskResult r;
        // A TIME column has no encoding, so the write fails with etInvalidRequest before any
        // counts are set on the root.
        QVERIFY(!writeResultSet(r, q, root));
        QCOMPARE(r.code, int(TTaskResult::etInvalidRequest));
        QCOMPARE(r.message, QString("field T unrecognised variant type %1").arg(int(QVariant::Time)));
        QVERIFY(!root.hasAttribute("fieldcount"));
    }

    void isSelect_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("expected");
        QTest::newRow("plain") << "select 1 from x" << true;
        // Leading blanks and newlines are skipped, and case is ignored.
        QTest::newRow("blanks capitals") << "  \n SELECT * FROM T" << true;
        // A leading select counts even with letters after it, but without is not taken for with.
        QTest::newRow("selectx") << "selectx" << true;
        QTest::newRow("with cte") << "WITH a AS (select 1 from rdb$database) select * from a" << true;
        QTest::newRow("without") << "without" << false;
        QTest::newRow("insert") << "insert into t values (1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isSelect()
    {
        QFETCH(QString, statement);
        QFETCH(bool, expected);
        QCOMPARE(THttpIBase::isSelect(statement), expected);
    }

    void attributes()
    {
        QDomDocument doc;
        doc.setContent(QString("<r a=\"7x\" b=\"12\" c=\"\" t=\"1\" f=\"0\"/>"));
        const QDomElement r = doc.documentElement();
        // A value that is not a whole number, 7x, gives the default, as does a missing attribute.
        QCOMPARE(attributeInt(r, "a", -3), -3);
        QCOMPARE(attributeInt(r, "b", -3), 12);
        QCOMPARE(attributeInt(r, "missing", -3), -3);
        // An empty attribute gives the bool default.
        QCOMPARE(attributeBool(r, "c", true), true);
        QCOMPARE(attributeBool(r, "t", false), true);
        QCOMPARE(attributeBool(r, "f", true), false);
    }

    void cdataSplit()
    {
        QDomDocument doc;
        QDomElement r = doc.createElement("ltiresult");
        doc.appendChild(r);
        // The text holds ]]> twice, which cannot stand inside a single CDATA section; writing and
        // parsing it back must return the text unchanged.
        const QString text = "<score>0.5</score> ]]> end]]>";
        appendCData(r, text);
        QDomDocument back;
        QVERIFY(back.setContent(doc.toByteArray(1)));
        QCOMPARE(back.documentElement().text(), text);
    }
};
VELNOR_TEST_CLASS(TestTunnelEncoding);

#include "tst_encoding.moc"
