/*
 * Tests the file helpers: a CSV line splitter in a plain form and a checked form, the matching
 * line writer, a line reader that decodes UTF-8 (or UTF-16 with a byte order mark) and reports the
 * first invalid line, XML root-name detection, path and suffix helpers, and folder creation and
 * clearing. Table-driven cases pair a `_data` slot with the test slot of the same name. Files are
 * written through writeTestFile into QTemporaryDir folders, which are removed when each case ends.
 */
#include "core/filehelpers.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns true only when the file opened and every byte was written, so a short write fails the
// caller's QVERIFY.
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
        // 1-based character position of malformed quoting, 0 for a well-formed line.
        QTest::addColumn<int>("problemColumn");
        // Lets rows write a double quote as ^ instead of escaping it. The string is taken by
        // value, so replace changes only the copy.
        auto q = [](QString s) { return s.replace('^', '"'); };
        // A line of only blanks gives no fields, but once a comma appears the separators decide
        // the count: "," gives two empty fields and ",," three.
        QTest::newRow("empty") << "" << QStringList{} << 0;
        QTest::newRow("blank") << " " << QStringList{} << 0;
        QTest::newRow("blank line") << " \t " << QStringList{} << 0;
        QTest::newRow("lead") << " one" << QStringList{"one"} << 0;
        QTest::newRow("trail") << "one " << QStringList{"one"} << 0;
        QTest::newRow("two") << "one,two" << QStringList{"one", "two"} << 0;
        QTest::newRow("two blank") << "one, two" << QStringList{"one", "two"} << 0;
        QTest::newRow("plain three") << "a,b,c" << QStringList{"a", "b", "c"} << 0;
        QTest::newRow("blanks trimmed") << "  a , b  " << QStringList{"a", "b"} << 0;
        QTest::newRow("comma") << "," << QStringList{"", ""} << 0;
        QTest::newRow("blank comma") << " ," << QStringList{"", ""} << 0;
        QTest::newRow("comma blank") << ", " << QStringList{"", ""} << 0;
        QTest::newRow("only commas") << ",," << QStringList{"", "", ""} << 0;
        QTest::newRow("quoted") << q("^one^") << QStringList{"one"} << 0;
        QTest::newRow("quoted lead") << q("^ one^") << QStringList{" one"} << 0;
        QTest::newRow("quoted trail") << q("^one ^") << QStringList{"one "} << 0;
        QTest::newRow("blanks kept inside quotes") << q("^ a ^") << QStringList{" a "} << 0;
        // An unclosed quote takes the rest of the line as the field. The column is the opening
        // quote's position: in a,^b,c the quote is character 3.
        QTest::newRow("unclosed") << q("^one") << QStringList{"one"} << 1;
        QTest::newRow("unclosed takes the rest") << q("a,^b,c") << QStringList{"a", "b,c"} << 3;
        QTest::newRow("unclosed empty") << q("a,^") << QStringList{"a", ""} << 3;
        // A double quote inside an unquoted field is an ordinary character.
        QTest::newRow("inner quote") << q("one^") << QStringList{q("one^")} << 0;
        // Inside quotes a doubled quote stands for one quote, so ^embe^^dded^ gives embe"dded.
        QTest::newRow("embedded") << q("^embe^^dded^") << QStringList{q("embe^dded")} << 0;
        QTest::newRow("quote first") << q("^^^one^") << QStringList{q("^one")} << 0;
        QTest::newRow("quote last") << q("^one^^^") << QStringList{q("one^")} << 0;
        // The closing ^^^ is one escaped quote followed by the closing quote, so the first field
        // ends with hi".
        QTest::newRow("doubled quote") << q("^say ^^hi^^^,x") << QStringList{q("say ^hi^"), "x"} << 0;
        QTest::newRow("two quoted") << q("^one^,^two^") << QStringList{"one", "two"} << 0;
        QTest::newRow("comma quoted") << q("^one,^,^two^") << QStringList{"one,", "two"} << 0;
        QTest::newRow("quoted comma") << q("^a,b^,c") << QStringList{"a,b", "c"} << 0;
        // A trailing CR LF is stripped and adds no field.
        QTest::newRow("crlf") << "one\r\n" << QStringList{"one"} << 0;
        QTest::newRow("quoted crlf") << q("^one^\r\n") << QStringList{"one"} << 0;
        QTest::newRow("trailing comma") << "a," << QStringList{"a", ""} << 0;
        QTest::newRow("comma after closing quote at end") << q("^x^,") << QStringList{"x", ""} << 0;
        // A quoted empty field is a field, also the last one: csvLine writes an empty value that way.
        QTest::newRow("quoted empty last") << q("a,^^") << QStringList{"a", ""} << 0;
        QTest::newRow("quoted empty only") << q("^^") << QStringList{""} << 0;
        QTest::newRow("quoted empty middle") << q("a,^^,b") << QStringList{"a", "", "b"} << 0;
        // Blanks after a closing quote add no field.
        QTest::newRow("blank after quote") << q("^a^ ,b") << QStringList{"a", "b"} << 0;
        QTest::newRow("blank after quote at end") << q("^a^  ") << QStringList{"a"} << 0;
        // Text after a closing quote is malformed; it is dropped up to the next comma.
        QTest::newRow("text after quote") << q("^a^b,c") << QStringList{"a", "c"} << 4;
        QTest::newRow("text after quote and blank") << q("x,^a^ b") << QStringList{"x", "a"} << 7;
        // Only the first problem is reported; the unclosed quote at 6 still yields field c.
        QTest::newRow("first problem only") << q("^a^b,^c") << QStringList{"a", "c"} << 4;
        QTest::newRow("blank field") << "a,  ,b" << QStringList{"a", "", "b"} << 0;
        // A no-break space is trimmed like an ordinary blank.
        QTest::newRow("nbsp") << QString("\u00a0x") << QStringList{"x"} << 0;
    }
    void splitTable()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QFETCH(int, problemColumn);
        // The plain form must return exactly the fields of the checked form. The checked form
        // returns true only when no column is set, and gives a message only when there is a
        // problem.
        QCOMPARE(splitCsvLine(line), fields);

        QStringList checked;
        TCsvLineProblem problem;
        QCOMPARE(splitCsvLine(line, checked, problem), problemColumn == 0);
        QCOMPARE(checked, fields);
        QCOMPARE(problem.column, problemColumn);
        QCOMPARE(problem.message.isEmpty(), problemColumn == 0);
    }

    void splitProblemMessages()
    {
        QStringList fields;
        TCsvLineProblem problem;
        // The two failure kinds have fixed message texts.
        QVERIFY(!splitCsvLine("a,\"b", fields, problem));
        QCOMPARE(problem.message, QString("a quoted field is not closed."));
        QVERIFY(!splitCsvLine("\"a\"b", fields, problem));
        QCOMPARE(problem.message, QString("text follows a closing quote."));
        // A checked split after a bad one starts clean.
        QVERIFY(splitCsvLine("a", fields, problem));
        QCOMPARE(problem.column, 0);
        QVERIFY(problem.message.isEmpty());
    }

    void csvRoundTrip_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringList{"a", "b c", "d"};
        QTest::newRow("single") << QStringList{"plain"};
        QTest::newRow("empty middle") << QStringList{"a", "", "b,c"};
        QTest::newRow("empty middle only") << QStringList{"a", "", "c"};
        QTest::newRow("two empty") << QStringList{"", ""};
        QTest::newRow("quotes") << QStringList{"say \"hi\"", "x"};
        QTest::newRow("comma, quotes and empty last") << QStringList{"x,y", "say \"no\"", ""};
        QTest::newRow("empty last") << QStringList{"LOGIN", "PASSWORD", ""};
        QTest::newRow("only empty") << QStringList{""};
        QTest::newRow("blanks at either end") << QStringList{" lead", "trail ", "\tboth\t"};
        QTest::newRow("line breaks") << QStringList{"two\nlines", "cr\r\nlf"};
        QTest::newRow("formula-like cells stay") << QStringList{"=1+1", "+x", "-5", "@sum"};
    }
    void csvRoundTrip()
    {
        QFETCH(QStringList, fields);
        // Writing and then splitting must give back the same fields, also when a field holds
        // commas, quotes, line breaks or edge blanks.
        QCOMPARE(splitCsvLine(csvLine(fields)), fields);
        QStringList checked;
        TCsvLineProblem problem;
        QVERIFY(splitCsvLine(csvLine(fields), checked, problem));
        QCOMPARE(checked, fields);
    }

    void csvLineForm()
    {
        // A field is quoted only when it is empty or holds a comma, a quote, a line break, or a
        // blank at either end. Quotes are doubled inside the field. Cells starting with =, - or @
        // are written unchanged.
        QCOMPARE(csvLine({"a", "", "b,c"}), QString("a,\"\",\"b,c\""));
        QCOMPARE(csvLine({"x\"y"}), QString("\"x\"\"y\""));
        QCOMPARE(csvLine({" a "}), QString("\" a \""));
        QCOMPARE(csvLine({"a\nb", "c"}), QString("\"a\nb\",c"));
        QCOMPARE(csvLine({"=A1", "-1", "@x"}), QString("=A1,-1,@x"));
    }

    void readUtf8()
    {
        QTemporaryDir dir;
        QStringList lines;
        const QString crlf = dir.filePath("crlf.txt");
        // The UTF-8 byte order mark is skipped and CR LF ends a line. An empty result string means
        // success.
        QVERIFY(writeTestFile(crlf, "\xEF\xBB\xBFone\r\ntwo\r\n"));
        QCOMPARE(readUtf8File(crlf, lines), QString());
        QCOMPARE(lines, (QStringList{"one", "two"}));

        const QString cr = dir.filePath("cr.txt");
        QVERIFY(writeTestFile(cr, "a\rb\rc\r"));
        // With true a lone CR ends a line. With false it stays inside the line, and only the final
        // one is dropped.
        QCOMPARE(readUtf8File(cr, lines, true), QString());
        QCOMPARE(lines, (QStringList{"a", "b", "c"}));
        QCOMPARE(readUtf8File(cr, lines, false), QString());
        QCOMPARE(lines, (QStringList{"a\rb\rc"}));

        const QString ends = dir.filePath("ends.txt");
        QVERIFY(writeTestFile(ends, "x\n\n"));
        QCOMPARE(readUtf8File(ends, lines), QString());
        // The final line end adds no line, but the empty line before it is kept.
        QCOMPARE(lines, (QStringList{"x", ""}));

        const QString utf16 = dir.filePath("utf16.txt");
        // FF FE marks little-endian UTF-16, followed by the text's 16-bit units, to check that the
        // reader decodes it instead of treating it as UTF-8.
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

        // A missing file gives a fixed message and an emptied list.
        QCOMPARE(readUtf8File(dir.filePath("missing.txt"), lines), QString("Cannot open file %1").arg(dir.filePath("missing.txt")));
        QVERIFY(lines.isEmpty());
    }

    void readUtf8Lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loneCr");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lf") << QByteArray("a\nb\n") << false << QStringList{"a", "b"};
        QTest::newRow("no final line end") << QByteArray("a\nb") << false << QStringList{"a", "b"};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << false << QStringList{"a", "b"};
        QTest::newRow("lone cr as line end") << QByteArray("a\rb") << true << QStringList{"a", "b"};
        QTest::newRow("lone cr kept") << QByteArray("a\rb") << false << QStringList{"a\rb"};
        QTest::newRow("final cr dropped") << QByteArray("a\r") << false << QStringList{"a"};
        QTest::newRow("mixed ends") << QByteArray("a\r\nb\rc\nd") << true << QStringList{"a", "b", "c", "d"};
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" "a\nb") << false << QStringList{"a", "b"};
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << false << QStringList{};
        QTest::newRow("empty") << QByteArray() << false << QStringList{};
        QTest::newRow("one empty line") << QByteArray("\n") << false << QStringList{""};
        QTest::newRow("empty lines kept") << QByteArray("a\n\nb") << true << QStringList{"a", "", "b"};
        QTest::newRow("multi-byte") << QByteArray("\xC3\xA9t\xC3\xA9\n\xF0\x9D\x84\x9E") << false
                                    << QStringList{QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\xF0\x9D\x84\x9E")};
        // The explicit length is needed because the UTF-16 bytes contain zeros, which would end a
        // C string early.
        QTest::newRow("utf16 bom") << QByteArray("\xFF\xFE" "a\0\n\0b\0", 8) << false << QStringList{"a", "b"};
        QTest::newRow("utf16 lone cr") << QByteArray("\xFF\xFE" "a\0\r\0b\0\r\0\n\0c\0", 14) << true
                                       << QStringList{"a", "b", "c"};
    }
    void readUtf8Lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loneCr);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("lines.txt");
        QVERIFY(writeTestFile(path, bytes));
        // Filled beforehand to prove that the reader clears its output before adding lines.
        QStringList read{"stale"};
        QCOMPARE(readUtf8File(path, read, loneCr), QString());
        QCOMPARE(read, lines);
    }

    void readUtf8Invalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("hex");
        // The line is 1-based. The byte is the 1-based position of the first bad byte in that
        // line, and the hex is the whole line. Overlong forms, surrogates and values above the
        // Unicode range all count as invalid.
        QTest::newRow("stray byte") << QByteArray("ok\nab\xFFz\n") << 2 << 3 << "6162ff7a";
        QTest::newRow("cut before line end") << QByteArray("ab\xC3\nnext\n") << 1 << 3 << "6162c3";
        QTest::newRow("cut at file end") << QByteArray("x\n\xE2\x82") << 2 << 1 << "e282";
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << 1 << 1 << "c0af";
        QTest::newRow("surrogate") << QByteArray("a\xED\xA0\x80") << 1 << 2 << "61eda080";
        QTest::newRow("above unicode") << QByteArray("\xF4\x90\x80\x80") << 1 << 1 << "f4908080";
        QTest::newRow("lone continuation") << QByteArray("a\n\n\x80") << 3 << 1 << "80";
        // The % sequences in the bad line must show up literally in the message, not be taken as
        // arg placeholders.
        QTest::newRow("percent marks in the line") << QByteArray("a%4%1\xFF") << 1 << 6 << "6125342531ff";
    }
    void readUtf8Invalid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, byte);
        QFETCH(QString, hex);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.txt");
        QVERIFY(writeTestFile(path, bytes));
        QStringList lines;
        const QString shown = readUtf8File(path, lines, true);
        QVERIFY2(shown.startsWith(QString("File %1 contains invalid utf-8 on line %2\n").arg(path).arg(line)), qPrintable(shown));
        QVERIFY2(shown.endsWith("\nhex " + hex), qPrintable(shown));
        // The bad line itself stands between the first line and the hex digits.
        QVERIFY2(shown.contains("\n" + QString::fromLatin1(bytes.split('\n').at(line - 1)) + "\nhex "), qPrintable(shown));
        QCOMPARE(lines.size(), line - 1);
        // Without the line: its number and the bad byte's position only.
        const QString masked = readUtf8File(path, lines, true, false);
        QCOMPARE(masked, QString("File %1 contains invalid utf-8 on line %2 at byte %3.").arg(path).arg(line).arg(byte));
        QCOMPARE(lines.size(), line - 1);
    }

    void xmlRoot()
    {
        bool ok = false;
        // The XML declaration and the comment are skipped, and the root name comes back without
        // its namespace prefix, with ok set true.
        QCOMPARE(xmlDataRootName("<?xml version=\"1.0\"?><!-- c --><mx:score-partwise xmlns:mx=\"urn:x\"/>", &ok),
                 QString("score-partwise"));
        QVERIFY(ok);
        QCOMPARE(xmlDataRootName("not xml at all", &ok), QString());
        QVERIFY(!ok);
        QCOMPARE(xmlDataRootName("", &ok), QString());
        QVERIFY(!ok);
        // Set to true first to show that the file variant leaves ok alone when the file cannot be
        // read.
        ok = true;
        QCOMPARE(xmlFileRootName("/nonexistent/file.xml", &ok), QString());
        QVERIFY(ok); // left as it was
        QTemporaryDir dir;
        QVERIFY(writeTestFile(dir.filePath("n.xml"), "<notation><a/></notation>"));
        QCOMPARE(xmlFileRootName(dir.filePath("n.xml"), &ok), QString("notation"));
        QCOMPARE(readFileBytes(dir.filePath("n.xml")), QByteArray("<notation><a/></notation>"));
        // A missing file reads as an empty byte array.
        QCOMPARE(readFileBytes(dir.filePath("none")), QByteArray());
    }

    void suffixes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("result");
        // A suffix that matches regardless of case leaves the path unchanged. Only the last suffix
        // is replaced, and a bare name is resolved against "." before the suffix is added.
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
        // Only a leading ~/ is expanded to the home folder.
        QCOMPARE(expandHomePath("~/x"), QDir::homePath() + "/x");
        QCOMPARE(expandHomePath("x~"), QString("x~"));
        QVERIFY(QDir(documentsFolder()).exists());
        // An absolute path is returned unchanged; a relative one is joined to the documents
        // folder.
        QCOMPARE(documentsFilePath("/abs/f.txt"), QString("/abs/f.txt"));
        QCOMPARE(documentsFilePath("f.txt"), documentsFolder() + "/f.txt");
        // The page addresses keep a %1 placeholder to be filled with arg.
        QVERIFY(licencePageAddress.endsWith("/support/licence_%1.html"));
        QVERIFY(privacyPageAddress.endsWith("/support/privacy_%1.html"));
    }

    void folders()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("deep/er/f.txt");
        // Creates the folders above the file, not the file itself, and succeeds again when they
        // already exist.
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
        // Links to a folder and to a file outside the tree, plus a broken link, check that
        // clearing removes the links without following them.
        QVERIFY(QFile::link(outside.path(), root + "/linkdir"));
        QVERIFY(QFile::link(outside.filePath("keep.txt"), root + "/linkfile"));
        QVERIFY(QFile::link(root + "/gone", root + "/broken"));
        // Every entry goes, including hidden ones, but the root folder stays, and the file the
        // link pointed to survives.
        QVERIFY(removeFolderContents(root));
        QVERIFY(QDir(root).exists());
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::exists(outside.filePath("keep.txt")));
        // A folder that does not exist reports failure.
        QVERIFY(!removeFolderContents(dir.filePath("nope")));
    }
};

VELNOR_TEST_CLASS(FileHelpersTest);
#include "tst_filehelpers.moc"
