// The transfer document: every school catalogue row, class 1 and the school's classes with their
// syllabus links, the users' drill options once each, every user with the class links that travel;
// then, appended under the same root, the school's syllabi and an older test.
#include "exchange/exchangeformat.h"
#include "exchange/xmlexport.h"
#include "exchangetestutil.h"
#include "support/testmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace exchangetest;

namespace {

// Reads back what the exporter wrote and returns the first problem it finds as text, or else
// whatever validateWithSchema returns. It fills doc and text along the way, so callers should look
// at them only after an empty return.
QString checkFile(const QString &fileName, QDomDocument &doc, QByteArray &text)
{
    QFile file(fileName);
    // A missing file means the export never opened its output, so nothing else is tried.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no file written");
    QString error;
    text = decodeFile(file.readAll(), &error);
    // Parsing is tried only when decoding reported nothing, so a decode error is never replaced by
    // a parse error about undecoded bytes.
    if (error.isEmpty() && !doc.setContent(text, &error))
        return QStringLiteral("the decoded text does not parse: ") + error;
    if (!error.isEmpty())
        return error;
    bool skipped = false;
    // The schema check runs on the decoded text, not the bytes on disk. When xmllint is absent it
    // only warns, and the caller still gets back what validateWithSchema returned.
    const QString invalid = validateWithSchema(text, &skipped);
    if (skipped)
        qWarning("xmllint is not installed: the file was not checked against the schema");
    return invalid;
}

// Classes name their teacher and default syllabus; a transfer writes classes before users and
// syllabi, and the reader fills those links in after the document.
const QSet<QString> kLinksFilledAfterwards{"G_CLASS.USER_NUM", "G_CLASS.SYLLABUS_NUM", "G_CLASS_SYLLABUS.SYLLABUS_NUM"};

} // namespace

// Exercises TXmlExport against the fixture database: the full transfer, syllabi and an older test
// appended under its root, the elements each database version gets, and the text of a failed save.
class TransferExportTest : public QObject
{
    Q_OBJECT
    // Shared by the tests that only read; a test that changes rows opens its own.
    std::unique_ptr<ExchangeDatabase> m_data;

private slots:
    // Builds the fixture once for the whole class. QtTest skips the remaining tests when
    // initTestCase fails, so a broken fixture stops everything here.
    void initTestCase()
    {
        m_data = std::make_unique<ExchangeDatabase>();
        QVERIFY2(m_data->ok(), qPrintable(m_data->error()));
    }
    void cleanupTestCase() { m_data.reset(); }

    // Runs the whole export into a temporary file and checks it in layers: decoded and valid,
    // matching the database row by row, references resolving, then the exact order of top-level
    // elements, the class and user links, a few user columns and the progress messages.
    void transferDocument()
    {
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        // Created before the export so that every exportMessage emitted during loadContentTables
        // is recorded in order.
        QSignalSpy messages(&exporter, &TXmlExport::exportMessage);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("Transfer.xml"));
        // An empty return means success; on failure the text is the message shown to the user, as
        // failureText checks.
        QCOMPARE(exporter.loadContentTables(fileName), QString());
        QDomDocument doc;
        QByteArray text;
        const QString invalid = checkFile(fileName, doc, text);
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
        // compareWithDatabase returns the differences as text, empty when every exported row
        // matches the database.
        QVERIFY2(compareWithDatabase(data.db, doc).isEmpty(), qPrintable(compareWithDatabase(data.db, doc)));
        // Every reference in the document must name an element that is in it, except the three
        // class links the reader fills in later.
        const QString unresolved = checkReferencesResolve(doc, kLinksFilledAfterwards);
        QVERIFY2(unresolved.isEmpty(), qPrintable(unresolved));

        const QDomElement root = doc.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("VelnorTransfer"));
        // The scales are not in number order, so this pins the export's own order rather than a
        // sorted one: catalogue rows first, then CLASSES, the users' single drill-options row and
        // USERS.
        QCOMPARE(elementKeys(root, {}, false),
                 QStringList({"C_SCALE 1000001", "C_SCALE 1000003", "C_SCALE 1000002", "C_SCALE 1000004",
                              "C_CHORD 1000010", "C_CHORD 1000011", "C_CHORD 1000012", "C_CHORD 1000013",
                              "C_CHORD 1000014", "C_CHORD 1000015", "C_CONCEPT 1000020", "C_CONCEPT 1000021", "C_TERM 1000030",
                              "C_TERM 1000031", "C_TERM 1000032", "C_CHORDSCALE_RELATION 1/1000001",
                              "C_CHORDSCALE_RELATION 1000010/1000001", "C_CHORDSCALE_RELATION 1000013/1000001",
                              "CLASSES", "G_DRILL_OPTIONS 1000203", "USERS"}));
        // Class 1 and the school's classes by name; the other supplied class stays behind, with its
        // syllabus links and members.
        const QDomElement classes = root.firstChildElement(QStringLiteral("CLASSES"));
        // Class 1 comes last although its number is lowest, so the order is not by number.
        QCOMPARE(elementKeys(classes, {"G_CLASS"}, false), QStringList({"G_CLASS 1000501", "G_CLASS 1000500", "G_CLASS 1"}));
        QStringList links;
        for (QDomElement e = classes.firstChildElement(QStringLiteral("G_CLASS_SYLLABUS")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("G_CLASS_SYLLABUS")))
            links.append(e.attribute(QStringLiteral("CLASS_NUM")) + QLatin1Char('/') + e.attribute(QStringLiteral("SYLLABUS_NUM")));
        // Only class 1 and class 1000500 carry syllabus links; class 1000501 is exported without
        // one.
        QCOMPARE(links, QStringList({"1/15", "1000500/1000100"}));
        // Every user, with every column; only the class links that travel.
        const QDomElement users = root.firstChildElement(QStringLiteral("USERS"));
        QCOMPARE(elementKeys(users, {"G_USER"}, false), QStringList({"G_USER 1000601", "G_USER 1000602", "G_USER 1000600"}));
        // The last user in the list above, 1000600.
        const QDomElement zoe = users.lastChildElement(QStringLiteral("G_USER"));
        // The stored password text goes out unchanged, as do the access flag and the two date
        // columns checked below.
        QCOMPARE(zoe.attribute(QStringLiteral("PASS_WORD")), QStringLiteral("$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"));
        QCOMPARE(zoe.attribute(QStringLiteral("USER_ACCESS")), QStringLiteral("1"));
        // Dates are written as year-month-day, and timestamps with milliseconds and no zone.
        QCOMPARE(zoe.attribute(QStringLiteral("BIRTHDATE")), QStringLiteral("2010-05-06"));
        QCOMPARE(zoe.attribute(QStringLiteral("LICENSE_TIMESTAMP")), QStringLiteral("2024-01-02T03:04:05.000"));
        links.clear();
        for (QDomElement e = users.firstChildElement(QStringLiteral("G_USER_CLASS")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("G_USER_CLASS")))
            links.append(e.attribute(QStringLiteral("USER_NUM")) + QLatin1Char('/') + e.attribute(QStringLiteral("CLASS_NUM")));
        // Only user 1000600 carries class links, one to class 1 and one to class 1000500.
        QCOMPARE(links, QStringList({"1000600/1", "1000600/1000500"}));

        QStringList texts;
        // Each spy entry is the argument list of one emission; argument 0 is the message text.
        for (const QList<QVariant> &message : messages)
            texts.append(message.at(0).toString());
        // Four messages in this order; the first names the database version the document is
        // written for.
        QCOMPARE(texts, QStringList({"Exporting VelnorTransfer from database version 114", "Exporting classes",
                                     "Exporting users", "Saving to file"}));
    }

    // The school's syllabi and older tests go under the same root: syllabi the older tests use and
    // the school's own, with level tables; then each older test with its entries and the classes
    // that travel.
    void syllabiAndOlderTestsAppended()
    {
        // With an empty file name, loadContentTables builds exporter.doc without writing a file,
        // which leaves its root open for the syllabi and the test before SaveEncrypted writes it.
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        QCOMPARE(exporter.loadContentTables(QString()), QString());
        QDomElement root = exporter.doc.documentElement();
        // GetSyllabi35 yields Year7 then Year8, and each is output under the same root before the
        // older test.
        const QList<int> syllabi = exporter.GetSyllabi35();
        QCOMPARE(syllabi, QList<int>({Year7, Year8}));
        for (int syllabus : syllabi)
            exporter.OutputSyllabus(root, syllabus, false);
        exporter.OutputTest35(root, OldTest);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("Transfer.xml"));
        // Written only after every append, so the saved file holds the transfer plus the syllabi
        // and the test.
        exporter.SaveEncrypted(fileName);

        QDomDocument doc;
        QByteArray text;
        const QString invalid = checkFile(fileName, doc, text);
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid));
        QVERIFY2(compareWithDatabase(data.db, doc).isEmpty(), qPrintable(compareWithDatabase(data.db, doc)));
        const QString unresolved = checkReferencesResolve(doc, kLinksFilledAfterwards);
        QVERIFY2(unresolved.isEmpty(), qPrintable(unresolved));
        // Filtered to three tags: the users' drill options 1000203 from the transfer, then 1000200
        // that came with the syllabi, the two syllabi and the one test.
        const QStringList tail = elementKeys(doc.documentElement(), {"G_DRILL_OPTIONS", "G_SYLLABUS", "G_TEST"}, false);
        QCOMPARE(tail, QStringList({"G_DRILL_OPTIONS 1000203", "G_DRILL_OPTIONS 1000200", "G_SYLLABUS 1000100",
                                    "G_SYLLABUS 1000101", "G_TEST 1000700"}));
        const QDomElement test = doc.documentElement().lastChildElement(QStringLiteral("G_TEST"));
        QCOMPARE(countElements(test, QStringLiteral("G_TESTENTRIES")), 2);
        // The test's class links, kept in document order: class 1, then the school's class
        // 1000500.
        QStringList classes;
        for (QDomElement e = test.firstChildElement(QStringLiteral("G_TESTCLASS")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("G_TESTCLASS")))
            classes.append(e.attribute(QStringLiteral("CLASS_NUM")));
        QCOMPARE(classes, QStringList({"1", "1000500"}));
        // The last syllabus has at least one L_TERM row, so its level tables travel with it.
        QVERIFY(countElements(doc.documentElement().lastChildElement(QStringLiteral("G_SYLLABUS")), QStringLiteral("L_TERM")) > 0);
    }

    // Expected element counts per dbVersion. Version 49 gets none of the four; from 50 there is
    // one drill-options row and two chord contexts; class syllabus links start at 69 and user
    // class links at 70. Row 68 shows that nothing changes between 50 and 68.
    void byVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("userOptions");
        QTest::addColumn<int>("contexts");
        QTest::addColumn<int>("classSyllabi");
        QTest::addColumn<int>("userClasses");
        QTest::newRow("49") << 49 << 0 << 0 << 0 << 0;
        QTest::newRow("50") << 50 << 1 << 2 << 0 << 0;
        QTest::newRow("68") << 68 << 1 << 2 << 0 << 0;
        QTest::newRow("69") << 69 << 1 << 2 << 2 << 0;
        QTest::newRow("70") << 70 << 1 << 2 << 2 << 2;
    }
    // dbVersion is set before loadContentTables so the document is built for that version, and its
    // root then carries the number in DBVersion. Row 69, for example, expects counts of 1, 2, 2
    // and 0.
    void byVersion()
    {
        QFETCH(int, version);
        QFETCH(int, userOptions);
        QFETCH(int, contexts);
        QFETCH(int, classSyllabi);
        QFETCH(int, userClasses);
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        exporter.dbVersion = version;
        QCOMPARE(exporter.loadContentTables(QString()), QString());
        QCOMPARE(exporter.doc.documentElement().attribute(QStringLiteral("DBVersion")), QString::number(version));
        QCOMPARE(countElements(exporter.doc, QStringLiteral("G_DRILL_OPTIONS")), userOptions);
        QCOMPARE(countElements(exporter.doc, QStringLiteral("C_CHORD_CONTEXT_L")), contexts);
        QCOMPARE(countElements(exporter.doc, QStringLiteral("G_CLASS_SYLLABUS")), classSyllabi);
        QCOMPARE(countElements(exporter.doc, QStringLiteral("G_USER_CLASS")), userClasses);
    }

    // The file name points into a directory that does not exist, so SaveEncrypted cannot open it.
    // loadContentTables then returns a heading, the SaveEncrypted error and the file name joined
    // by line breaks, and leaves no file behind.
    void failureText()
    {
        ExchangeDatabase &data = *m_data;
        TXmlExport exporter(data.db, data.topics, nullptr);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("missing/Transfer.xml"));
        QCOMPARE(exporter.loadContentTables(fileName),
                 QStringLiteral("There was an error when exporting your course.\n\nError: SaveEncrypted: Unable to open file for "
                                "output\nXML file: ")
                     + fileName);
        QVERIFY(!QFile::exists(fileName));
    }
};

VELNOR_TEST_CLASS(TransferExportTest);
#include "tst_transferexport.moc"
