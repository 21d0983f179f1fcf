#include "core/filehelpers.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
bool writeTestFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(bytes) == bytes.size();
}
} // namespace

class FileHelpersTest : public QObject
{
    Q_OBJECT
private slots:
    void splitTable_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        auto q = [](QString s) { return s.replace('^', '"'); };
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blank") << " " << QStringList{};
        QTest::newRow("lead") << " one" << QStringList{"one"};
        QTest::newRow("trail") << "one " << QStringList{"one"};
        QTest::newRow("two") << "one,two" << QStringList{"one", "two"};
        QTest::newRow("two blank") << "one, two" << QStringList{"one", "two"};
        QTest::newRow("comma") << "," << QStringList{"", ""};
        QTest::newRow("blank comma") << " ," << QStringList{"", ""};
        QTest::newRow("comma blank") << ", " << QStringList{"", ""};
        QTest::newRow("quoted") << q("^one^") << QStringList{"one"};
        QTest::newRow("quoted lead") << q("^ one^") << QStringList{" one"};
        QTest::newRow("quoted trail") << q("^one ^") << QStringList{"one "};
        QTest::newRow("unclosed") << q("^one") << QStringList{"one"};
        QTest::newRow("inner quote") << q("one^") << QStringList{q("one^")};
        QTest::newRow("embedded") << q("^embe^^dded^") << QStringList{q("embe^dded")};
        QTest::newRow("quote first") << q("^^^one^") << QStringList{q("^one")};
        QTest::newRow("quote last") << q("^one^^^") << QStringList{q("one^")};
        QTest::newRow("two quoted") << q("^one^,^two^") << QStringList{"one", "two"};
        QTest::newRow("comma quoted") << q("^one,^,^two^") << QStringList{"one,", "two"};
        QTest::newRow("crlf") << "one\r\n" << QStringList{"one"};
        QTest::newRow("quoted crlf") << q("^one^\r\n") << QStringList{"one"};
        QTest::newRow("trailing comma") << "a," << QStringList{"a", ""};
        // A quoted empty last field is a field: csvLine writes an empty last value that way.
        QTest::newRow("quoted empty last") << q("a,^^") << QStringList{"a", ""};
        QTest::newRow("blank after quote") << q("^a^ ,b") << QStringList{"a", "", "b"};
        QTest::newRow("text after quote") << q("^a^b,c") << QStringList{"a", "", "c"};
        QTest::newRow("blank field") << "a,  ,b" << QStringList{"a", "", "b"};
        QTest::newRow("nbsp") << QString("\u00a0x") << QStringList{"x"};
    }
    void splitTable()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(splitCsvLine(line), fields);
    }

    void csvRoundTrip_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringList{"a", "b c", "d"};
        QTest::newRow("empty middle") << QStringList{"a", "", "b,c"};
        QTest::newRow("quotes") << QStringList{"say \"hi\"", "x"};
        QTest::newRow("empty last") << QStringList{"LOGIN", "PASSWORD", ""};
        QTest::newRow("only empty") << QStringList{""};
    }
    void csvRoundTrip()
    {
        QFETCH(QStringList, fields);
        QCOMPARE(splitCsvLine(csvLine(fields)), fields);
    }

    void csvLineForm()
    {
        QCOMPARE(csvLine({"a", "", "b,c"}), QString("a,\"\",\"b,c\""));
        QCOMPARE(csvLine({"x\"y"}), QString("\"x\"\"y\""));
        QCOMPARE(csvLine({" a "}), QString(" a "));
    }

    void readUtf8()
    {
        QTemporaryDir dir;
        QStringList lines;
        const QString crlf = dir.filePath("crlf.txt");
        QVERIFY(writeTestFile(crlf, "\xEF\xBB\xBFone\r\ntwo\r\n"));
        QCOMPARE(readUtf8File(crlf, lines), QString());
        QCOMPARE(lines, (QStringList{"one", "two"}));

        const QString cr = dir.filePath("cr.txt");
        QVERIFY(writeTestFile(cr, "a\rb\rc\r"));
        QCOMPARE(readUtf8File(cr, lines, true), QString());
        QCOMPARE(lines, (QStringList{"a", "b", "c"}));
        QCOMPARE(readUtf8File(cr, lines, false), QString());
        QCOMPARE(lines, (QStringList{"a\rb\rc"}));

        const QString ends = dir.filePath("ends.txt");
        QVERIFY(writeTestFile(ends, "x\n\n"));
        QCOMPARE(readUtf8File(ends, lines), QString());
        QCOMPARE(lines, (QStringList{"x", ""}));

        const QString utf16 = dir.filePath("utf16.txt");
        QByteArray u16("\xFF\xFE", 2);
        const QString text = QString::fromUtf8("é1\nb");
        u16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QVERIFY(writeTestFile(utf16, u16));
        QCOMPARE(readUtf8File(utf16, lines), QString());
        QCOMPARE(lines.first(), QString::fromUtf8("é1"));

        const QString bad = dir.filePath("bad.txt");
        QVERIFY(writeTestFile(bad, "first\nsecond\nab\xFFz\nfourth\n"));
        const QString error = readUtf8File(bad, lines);
        QVERIFY(error.startsWith(QString("File %1 contains invalid utf-8 on line 3\n").arg(bad)));
        QVERIFY(error.endsWith("hex 61626a7a") == false);
        QVERIFY(error.endsWith("hex 6162ff7a"));
        QCOMPARE(lines, (QStringList{"first", "second"}));

        QCOMPARE(readUtf8File(dir.filePath("missing.txt"), lines), QString("Cannot open file %1").arg(dir.filePath("missing.txt")));
        QVERIFY(lines.isEmpty());
    }

    void xmlRoot()
    {
        bool ok = false;
        QCOMPARE(xmlDataRootName("<?xml version=\"1.0\"?><!-- c --><mx:score-partwise xmlns:mx=\"urn:x\"/>", &ok),
                 QString("score-partwise"));
        QVERIFY(ok);
        QCOMPARE(xmlDataRootName("not xml at all", &ok), QString());
        QVERIFY(!ok);
        QCOMPARE(xmlDataRootName("", &ok), QString());
        QVERIFY(!ok);
        ok = true;
        QCOMPARE(xmlFileRootName("/nonexistent/file.xml", &ok), QString());
        QVERIFY(ok); // left as it was
        QTemporaryDir dir;
        QVERIFY(writeTestFile(dir.filePath("n.xml"), "<notation><a/></notation>"));
        QCOMPARE(xmlFileRootName(dir.filePath("n.xml"), &ok), QString("notation"));
        QCOMPARE(readFileBytes(dir.filePath("n.xml")), QByteArray("<notation><a/></notation>"));
        QCOMPARE(readFileBytes(dir.filePath("none")), QByteArray());
    }

    void suffixes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("result");
        QTest::newRow("same case-insensitive") << "/a/b.XML" << "xml" << "/a/b.XML";
        QTest::newRow("replace") << "/a/tune.mid" << "xml" << "/a/tune.xml";
        QTest::newRow("last suffix") << "/a/a.tar.gz" << "zip" << "/a/a.tar.zip";
        QTest::newRow("bare") << "name" << "csv" << "./name.csv";
    }
    void suffixes()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        QFETCH(QString, result);
        QCOMPARE(withFileSuffix(path, suffix), result);
    }

    void paths()
    {
        QCOMPARE(expandHomePath("~/x"), QDir::homePath() + "/x");
        QCOMPARE(expandHomePath("x~"), QString("x~"));
        QVERIFY(QDir(documentsFolder()).exists());
        QCOMPARE(documentsFilePath("/abs/f.txt"), QString("/abs/f.txt"));
        QCOMPARE(documentsFilePath("f.txt"), documentsFolder() + "/f.txt");
        QVERIFY(licencePageAddress.endsWith("/support/licence_%1.html"));
        QVERIFY(privacyPageAddress.endsWith("/support/privacy_%1.html"));
    }

    void folders()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("deep/er/f.txt");
        QVERIFY(makeFileFolder(file));
        QVERIFY(QDir(dir.filePath("deep/er")).exists());
        QVERIFY(makeFileFolder(file));

        QTemporaryDir outside;
        QVERIFY(writeTestFile(outside.filePath("keep.txt"), "keep"));
        const QString root = dir.filePath("cache");
        QVERIFY(QDir().mkpath(root + "/sub/.hidden"));
        QVERIFY(writeTestFile(root + "/sub/.hidden/.h", "h"));
        QVERIFY(writeTestFile(root + "/sub/f", "f"));
        QVERIFY(writeTestFile(root + "/.top", "t"));
        QVERIFY(QFile::link(outside.path(), root + "/linkdir"));
        QVERIFY(QFile::link(outside.filePath("keep.txt"), root + "/linkfile"));
        QVERIFY(QFile::link(root + "/gone", root + "/broken"));
        QVERIFY(removeFolderContents(root));
        QVERIFY(QDir(root).exists());
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::exists(outside.filePath("keep.txt")));
        QVERIFY(!removeFolderContents(dir.filePath("nope")));
    }
};

VELNOR_TEST_CLASS(FileHelpersTest);
#include "tst_filehelpers.moc"
