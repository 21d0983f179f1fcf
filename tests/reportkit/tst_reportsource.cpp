// Definition sources: an XML text, a file and a row of a database table (the embedded Firebird test
// database), with the substitutions applied after a load and the errors of each way.
#include "reportkit/reportdef.h"
#include "reportkit/reportfactories.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportsource.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {
const char *const kDefinition = "<RKReport version=\"2.19.0\" name=\"{{title}} for $P{title}\" type=\"report\">"
                                "<pageheader height=\"12\"/></RKReport>";

// Binds the definition to the source before the read, so the errors the tests check afterwards are
// read from def.error(). The reader fills the same definition, and the source's load result is
// returned as it is.
bool load(RKReportSource &source, RKReportDef &def)
{
    source.setReportDef(&def);
    RKReportXMLDefReader reader(&def);
    return source.load(&reader);
}
} // namespace

class ReportSourceTest : public QObject
{
    Q_OBJECT

private:
    // m_db is the embedded test database, and db is the connection that VERIFY_OPEN sets up in
    // initTestCase. Every insert, scalar query and database source in this class runs on db.
    TestDatabase m_db;
    QSqlDatabase db;

    // Both values are bound rather than spliced into the SQL, so a body may carry quotes or be a
    // null variant. Because QVERIFY returns from this void helper, a failed prepare or exec fails
    // the calling test with the driver's message.
    void storeDefinition(const QString &id, const QVariant &body)
    {
        QSqlQuery insert(db);
        QVERIFY(insert.prepare("INSERT INTO RK_DEFS (ID, BODY) VALUES (?, ?)"));
        insert.addBindValue(id);
        insert.addBindValue(body);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }

    // Builds a source that reads BODY from RK_DEFS for the row whose ID equals key, on the test
    // connection. Later loads and saves both use these settings, and tests may still change them
    // before the load.
    std::unique_ptr<RKReportSource> databaseSource(const QString &key)
    {
        auto source = std::make_unique<RKReportSource>();
        source->setSourceType(RKReportSource::DatabaseSource);
        source->setConnectionName(db.connectionName());
        source->setTable("RK_DEFS");
        source->setColumn("BODY");
        source->setKeyColumn("ID");
        source->setKeyValue(key);
        return source;
    }

private slots:
    // The four rows feed databaseRows: "7" holds the full definition, "blank" a null body, "empty"
    // an empty string and "bad" a definition whose details tag is never closed.
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        VERIFY_RUN(db, "CREATE TABLE RK_DEFS (ID VARCHAR(40), BODY BLOB SUB_TYPE TEXT)");
        storeDefinition("7", QString(kDefinition));
        // A null string variant, as opposed to the empty string in the next row, so the two
        // empty-body cases reach the source by different paths.
        storeDefinition("blank", QVariant(QVariant::String));
        storeDefinition("empty", QString(""));
        storeDefinition("bad", QString("<RKReport version=\"2.19.0\">\n  <details>\n</RKReport>"));
    }

    void textSource()
    {
        RKReportDef def;
        RKReportSource source;
        source.setSourceType(RKReportSource::XmlTextSource);
        // With no XML string set, the load fails with code -1 and leaves the definition without a
        // page header.
        QVERIFY(!load(source, def));
        QCOMPARE(def.error().errorMessage(), QString("Report definition XML string is undefined."));
        QCOMPARE(def.error().errorCode(), -1);
        QVERIFY(!def.pageHeader());

        // The substitutions change the held text after the load, so a second load reads them.
        source.setXmlString(kDefinition);
        source.addParameter("title", "Sales");
        // The message from the failed load stays on def until it is cleared, and the next load
        // reuses the same definition.
        def.error().clear();
        QVERIFY(load(source, def));
        // The first load parses the text as it stood before substitution, so the name still shows
        // both markers. Only the held text is rewritten afterwards, with title=Sales, into "Sales
        // for Sales".
        QCOMPARE(def.options().reportName(), QString("{{title}} for $P{title}"));
        QCOMPARE(def.pageHeader()->height(), 12.0);
        QVERIFY(source.xmlString().contains("name=\"Sales for Sales\""));
        RKReportDef second;
        // A fresh definition loaded from the rewritten text gets the substituted name.
        QVERIFY(load(source, second));
        QCOMPARE(second.options().reportName(), QString("Sales for Sales"));

        // Switching to a file source empties the held text.
        source.setSourceType(RKReportSource::FileSource);
        source.setFileName("/nonexistent/definition.xml");
        QVERIFY(!load(source, second));
        // The failed file load also dropped the text held from the earlier XML load.
        QVERIFY(source.xmlString().isEmpty());
        QCOMPARE(second.error().errorMessage(), QString("Cannot open file /nonexistent/definition.xml"));
    }

    void fileSourceAndParseErrors()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("def.xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<RKReport version=\"2.19.0\" name=\"n\">\n  <scripts>\n    <script "
                   "id=\"a\">1</script>\n"
                   "  </scriptz>\n</RKReport>\n");
        file.close();
        RKReportDef def;
        RKReportSource source;
        source.setFileName(path);
        QVERIFY(!load(source, def));
        QCOMPARE(def.error().errorMessage(),
                 QString("Parse error in file %1 at line 5, column 12:\nOpening and ending tag mismatch.").arg(path));
        // What was read before the error stays.
        QCOMPARE(def.script("a"), QString("1"));

        // Saving writes the report's encoding; the file reads back.
        RKReportDef saved;
        // The name has non-ASCII letters, so the bytes checked below show which encoding the
        // writer used.
        saved.options().setReportName("Grüße");
        saved.options().setEncoding("ISO-8859-1");
        saved.addReportHeader()->setHeight(7);
        RKReportSource target;
        target.setReportDef(&saved);
        target.setFileName(dir.filePath("saved.xml"));
        RKReportXMLDefWriter writer;
        writer.setReportDef(&saved);
        QVERIFY(target.save(&writer));
        QFile written(dir.filePath("saved.xml"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        // In the file, the two letters are single ISO-8859-1 bytes rather than UTF-8 sequences.
        // The read-back below still gives the same name.
        QVERIFY(bytes.contains("Gr\xfc\xdf" "e"));
        RKReportDef back;
        QVERIFY(load(target, back));
        QCOMPARE(back.options().reportName(), QString("Grüße"));
        QCOMPARE(back.reportHeader()->height(), 7.0);

        RKReportSource unwritable;
        unwritable.setReportDef(&saved);
        // The folder does not exist, so the write fails. The message starts with the file name and
        // a newline, and further detail follows, which is why only a prefix is compared.
        unwritable.setFileName(dir.filePath("missing/folder/x.xml"));
        RKReportXMLDefWriter other;
        other.setReportDef(&saved);
        QVERIFY(!unwritable.save(&other));
        QVERIFY(saved.error().errorMessage().startsWith(QString("Cannot write file %1:\n").arg(unwritable.fileName())));
    }

    // A file name holding "%2" is named as it stands, not filled with the line number.
    void parseErrorNamesAnOddFileAsItStands()
    {
        QTemporaryDir dir;
        // The name contains "%2" and "%4". The message must carry the path literally rather than
        // filling those markers with the line or column numbers.
        const QString path = dir.filePath("report %2 of %4.xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<RKReport version=\"2.19.0\"><scripts></RKReport>");
        file.close();
        RKReportDef def;
        RKReportSource source;
        source.setFileName(path);
        QVERIFY(!load(source, def));
        QVERIFY2(def.error().errorMessage().startsWith(QString("Parse error in file %1 at line 1, column ").arg(path)),
                 qPrintable(def.error().errorMessage()));
    }

    // For these type values, load and save both report success but read nothing. No page header
    // appears and no error is set, even though XML text is present.
    void reservedTypesLoadNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("4") << 4;
        QTest::newRow("unknown") << 9;
    }
    void reservedTypesLoadNothing()
    {
        QFETCH(int, type);
        RKReportDef def;
        RKReportSource source;
        source.setSourceType(type);
        source.setXmlString(kDefinition);
        QVERIFY(load(source, def));
        QVERIFY(!def.pageHeader());
        QVERIFY(def.error().isOK());
        RKReportXMLDefWriter writer;
        QVERIFY(source.save(&writer));
    }

    void databaseStatements()
    {
        RKReportSource source;
        source.setTable("reports");
        source.setColumn("body");
        source.setKeyColumn("id");
        source.setKeyValue("7");
        // The key value is not spliced in. Both statements use a "?" placeholder for it, and the
        // save statement also uses one for the body.
        QCOMPARE(source.loadQuery(), QString("SELECT body FROM reports WHERE id=?"));
        QCOMPARE(source.saveQuery(), QString("UPDATE reports SET body=? WHERE id=?"));
        source.setTable(QString());
        // Without a table, both statements are empty rather than malformed.
        QVERIFY(source.loadQuery().isEmpty());
        QVERIFY(source.saveQuery().isEmpty());
    }

    // A row of the table, found by its key: the key is bound, so a key made to look like SQL finds
    // nothing instead of every row.
    void databaseRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("error");
        QTest::newRow("stored") << "7" << "";
        QTest::newRow("missing") << "8" << "No report definition found!";
        // The key is bound as a value, so this text matches no ID instead of widening the WHERE
        // clause to every row.
        QTest::newRow("key looking like SQL") << "x' OR '1'='1" << "No report definition found!";
        QTest::newRow("null body") << "blank" << "Report definition is empty!";
        QTest::newRow("empty body") << "empty" << "Report definition is empty!";
        QTest::newRow("malformed body")
            << "bad"
            << "Parse error in file  at line 3, column 11:\nOpening and ending tag mismatch.";
    }
    void databaseRows()
    {
        QFETCH(QString, key);
        QFETCH(QString, error);
        RKReportDef def;
        auto source = databaseSource(key);
        source->addParameter("title", "Sales");
        const bool loaded = load(*source, def);
        QCOMPARE(def.error().errorMessage(), error);
        // A load succeeds exactly when no message is expected. On success the title parameter has
        // already been substituted into the held text.
        QCOMPARE(loaded, error.isEmpty());
        if (loaded) {
            QCOMPARE(def.pageHeader()->height(), 12.0);
            QVERIFY(source->xmlString().contains("Sales for Sales"));
        }
    }

    void databaseSetupErrors()
    {
        RKReportDef def;
        auto source = databaseSource("7");
        // With an empty table name there is no load statement, and the source reports that before
        // touching the database.
        source->setTable(QString());
        QVERIFY(!load(*source, def));
        QCOMPARE(def.error().errorMessage(), QString("Report load sql query is undefined."));
        source = databaseSource("7");
        source->setTable("RK_NO_SUCH_TABLE");
        QVERIFY(!load(*source, def));
        // The database error is passed on, and it names the missing table.
        QVERIFY(def.error().errorMessage().contains("RK_NO_SUCH_TABLE"));
    }

    void savingToTheRow()
    {
        storeDefinition("save", QString(kDefinition));
        RKReportDef def;
        auto source = databaseSource("save");
        RKReportXMLDefWriter unloaded;
        unloaded.setReportDef(&def);
        source->setReportDef(&def);
        // Saving before any load fails with the same "empty" message that an empty row body gives.
        QVERIFY(!source->save(&unloaded));
        QCOMPARE(def.error().errorMessage(), QString("Report definition is empty!"));

        def.error().clear();
        QVERIFY(load(*source, def));
        def.options().setReportName("Renamed 'quoted'");
        RKReportXMLDefWriter writer;
        writer.setReportDef(&def);
        QVERIFY(source->save(&writer));
        // The name has single quotes, so the CONTAINING pattern doubles them. Exactly one row
        // stores the quoted name intact.
        QCOMPARE(
            velnor::test::scalar(db, "SELECT COUNT(*) FROM RK_DEFS WHERE BODY CONTAINING 'Renamed ''quoted'''").toInt(),
            1);
        // The other rows are untouched.
        QCOMPARE(velnor::test::scalar(db, "SELECT COUNT(*) FROM RK_DEFS WHERE BODY CONTAINING 'Renamed'").toInt(), 1);
        RKReportDef back;
        QVERIFY(load(*databaseSource("save"), back));
        QCOMPARE(back.options().reportName(), QString("Renamed 'quoted'"));
    }

    // A report in another encoding keeps its letters in the row.
    void savingInAnotherEncoding()
    {
        storeDefinition("latin", QString(kDefinition));
        RKReportDef def;
        auto source = databaseSource("latin");
        QVERIFY(load(*source, def));
        // The report claims ISO-8859-1, yet the stored column text still reads back as the same
        // Unicode letters. A reload then gives the original name.
        def.options().setEncoding("ISO-8859-1");
        def.options().setReportName("Grüße");
        RKReportXMLDefWriter writer;
        writer.setReportDef(&def);
        QVERIFY(source->save(&writer));
        const QString stored = velnor::test::scalar(db, "SELECT BODY FROM RK_DEFS WHERE ID = 'latin'").toString();
        QVERIFY2(stored.contains("name=\"Grüße\""), qPrintable(stored));
        RKReportDef back;
        QVERIFY(load(*databaseSource("latin"), back));
        QCOMPARE(back.options().reportName(), QString("Grüße"));
    }

    void settingsAndFactory()
    {
        RKReportDef def;
        auto original = databaseSource("7");
        original->setXmlString("x");
        original->setFileName("f");
        original->setReportDef(&def);
        original->addParameter("a", "b");
        RKReportSource copy;
        // The copy takes the type, table, columns, key value, connection name, XML text, file name
        // and report definition, but not the parameters.
        copy.copySettings(*original);
        QCOMPARE(copy.sourceType(), int(RKReportSource::DatabaseSource));
        QCOMPARE(copy.table(), QString("RK_DEFS"));
        QCOMPARE(copy.column(), QString("BODY"));
        QCOMPARE(copy.keyColumn(), QString("ID"));
        QCOMPARE(copy.keyValue(), QString("7"));
        QCOMPARE(copy.connectionName(), db.connectionName());
        QCOMPARE(copy.xmlString(), QString("x"));
        QCOMPARE(copy.fileName(), QString("f"));
        QCOMPARE(copy.reportDef(), &def);
        QVERIFY(copy.parameters().isEmpty());

        RKReportSourceFactory factory;
        std::unique_ptr<RKReportSource> made(factory.createReportSource());
        QVERIFY(made);
        // The factory's sources start as file sources.
        QCOMPARE(made->sourceType(), int(RKReportSource::FileSource));
    }
};
VELNOR_TEST_CLASS(ReportSourceTest);

#include "tst_reportsource.moc"
