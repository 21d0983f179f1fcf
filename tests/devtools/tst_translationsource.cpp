// The translatable text source: what it holds for the built database, fixture extracts and notation
// files, and that the translation tool reads every text back under its context.
#include "devtools/translationsource.h"

#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using velnor::test::TestDatabase;

namespace {

// Writes the bytes to a new file. A failed QVERIFY returns only from this helper, so the calling
// test goes on and fails later.
void writeXml(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// (context, source text, comment) of every message of a .ts file.
QSet<QString> tsMessages(const QString &path)
{
    QSet<QString> messages;
    QFile file(path);
    // An unreadable or unparsable file gives an empty set. Each entry is context, source and
    // comment joined by '|', with an empty last field when there is no comment; for example
    // "notation_xml|Shared label|A_first.xml".
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QDomDocument document;
    if (!document.setContent(&file))
        return messages;
    const QDomNodeList contexts = document.elementsByTagName(QStringLiteral("context"));
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        // Only direct message children of each context are read, and every one is tagged with that
        // context's name element.
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message")))
            messages.insert(name + QLatin1Char('|') + m.firstChildElement(QStringLiteral("source")).text() + QLatin1Char('|')
                            + m.firstChildElement(QStringLiteral("comment")).text());
    }
    return messages;
}

} // namespace

class TranslationSourceTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs raw text with its expected literal form. In "backslash first" the text a\n, a
    // real backslash followed by n, must become a\\n rather than a line-break escape. In "line
    // break", a CR LF pair collapses to a single \n escape.
    void escapesLiterals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Major" << "Major";
        QTest::newRow("quote") << "say \"forte\"" << "say \\\"forte\\\"";
        QTest::newRow("backslash first") << "a\\n" << "a\\\\n";
        QTest::newRow("line break") << "one\r\ntwo" << "one\\ntwo";
    }
    void escapesLiterals()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        // The text is escaped in place, so the same variable is compared afterwards.
        escapeForSourceLiteral(text);
        QCOMPARE(text, escaped);
    }

    void quotesInLists()
    {
        // Each item is wrapped in apostrophes with embedded apostrophes doubled, and items are
        // joined by commas with no spaces. An empty list yields an empty string.
        QCOMPARE(sqlInList({QStringLiteral("A"), QStringLiteral("Children's Course")}),
                 QStringLiteral("'A','Children''s Course'"));
        QCOMPARE(sqlInList({}), QString());
    }

    // Seeds courses and content extracts, writes two notation files, generates the translation
    // source and checks its lines. When lupdate is on the PATH, the test also has it read the
    // source back.
    void writesEveryTextAndToolReadsThem()
    {
        // The lookup happens first so the tool part can be skipped at the end; the result is empty
        // when lupdate is not found.
        const QString lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"));
        TestDatabase fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        QSqlDatabase db = fixture.open();
        QVERIFY2(db.isOpen(), qPrintable(fixture.error()));
        using velnor::test::run;
        QString error;
        // Courses: one translated only by name (with an apostrophe), one both included and excluded,
        // one never named; a text with quotes, a backslash and a line break.
        QVERIFY2(run(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_DESC, TRANSLATE) VALUES (90001, "
                         "'Children''s Course', 'Say \"hi\" \\ now' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'next', 0)",
                     &error),
                 qPrintable(error));
        // 'Both Ways' is flagged for translation and named in both lists passed below. Its absence
        // from the output shows that the second list removes it.
        QVERIFY2(run(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, TRANSLATE) VALUES (90002, 'Both Ways', 1)", &error),
                 qPrintable(error));
        // This course is flagged 0 and named in neither list, so it is expected to be absent. The
        // flagged-0 'Children's Course' is still expected because the first list names it.
        QVERIFY2(run(db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, TRANSLATE) VALUES (90003, 'Private Course', 0)", &error),
                 qPrintable(error));
        // Extracts: meta items of kept and skipped types, the same text twice, a broken type.
        QVERIFY2(run(db, "INSERT INTO C_CONTENT_FILE (FILE_NUM) VALUES (90001)", &error), qPrintable(error));
        // The checks below expect "Sonata form", which appears under types 1 and 3, exactly once,
        // and "Allegro vivace" to be kept. They expect the type 6 item, the "1791" item and the
        // item with the non-numeric type to be left out.
        const char *metas[] = {
            "<Meta><MetaItem type=\"1\">Sonata form</MetaItem><MetaItem type=\"6\">Skipped reference</MetaItem>"
            "<MetaItem type=\"2\">1791</MetaItem></Meta>",
            "<Meta><MetaItem type=\"3\">Sonata form</MetaItem><MetaItem type=\"2\">Allegro vivace</MetaItem></Meta>",
            "<Meta><MetaItem type=\"abc\">Broken item</MetaItem></Meta>",
        };
        // Extract numbers 90001 to 90003, all under content file 90001 inserted just above.
        for (int i = 0; i < 3; ++i) {
            QSqlQuery insert(db);
            insert.prepare("INSERT INTO C_CONTENT_EXTRACT (EXTRACT_NUM, FILE_NUM, EDITABLE, META_INFO) VALUES (?, 90001, 0, ?)");
            insert.addBindValue(90001 + i);
            insert.addBindValue(QString::fromLatin1(metas[i]));
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString notation = dir.filePath(QStringLiteral("notation"));
        QVERIFY(QDir().mkpath(notation));
        // b_second.xml is written before A_first.xml, yet the shared label is expected under
        // A_first.xml. The attribution therefore follows name order, not the order of writing.
        writeXml(notation + "/b_second.xml",
                  "<score><part part-name=\"Violin\"/><label>Shared label</label><label>Only second</label></score>");
        writeXml(notation + "/A_first.xml", "<score><part part-name=\"Flute\"/><label>Shared label</label></score>");

        const QString output = dir.filePath(QStringLiteral("texts.cpp"));
        // An empty returned string means success. The two lists of course names decide which
        // course texts are written.
        QCOMPARE(generateTranslationSource(db, output, notation, {}, {}, {"Children's Course", "Both Ways"},
                                           {"Both Ways"}),
                 QString());
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The UTF-8 byte order mark followed by "#if 0" keeps the generated file out of any
        // compilation; only lupdate reads it.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF#if 0\n"));
        QVERIFY(bytes.endsWith("#endif\n"));
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains(QStringLiteral("qApp->translate( \"g_course.course_name\", \"Children's Course\" );\n")));
        // The expected literal shows each rule: a quote becomes \", a backslash becomes \\, and
        // the CR LF pair becomes one \n.
        QVERIFY(text.contains(QStringLiteral("qApp->translate( \"g_course.course_desc\", \"Say \\\"hi\\\" \\\\ now\\nnext\" );\n")));
        QVERIFY(!text.contains(QStringLiteral("Both Ways")));
        QVERIFY(!text.contains(QStringLiteral("Private Course")));
        // A count of one shows that identical extract texts are written only once.
        QCOMPARE(text.count(QStringLiteral("\"c_content_extract.meta_info\", \"Sonata form\"")), 1);
        QVERIFY(text.contains(QStringLiteral("\"c_content_extract.meta_info\", \"Allegro vivace\"")));
        QVERIFY(!text.contains(QStringLiteral("Skipped reference")));
        QVERIFY(!text.contains(QStringLiteral("\"1791\"")));
        QVERIFY(!text.contains(QStringLiteral("Broken item")));
        QVERIFY(text.contains(QStringLiteral("qApp->translate( \"notation_xml\", \"Shared label\", \"A_first.xml\" );")));
        QVERIFY(text.contains(QStringLiteral("qApp->translate( \"notation_xml\", \"Only second\", \"b_second.xml\" );")));
        // Supplied reference texts: a chord name and the union of a concept's answer columns.
        QVERIFY(text.contains(QStringLiteral("qApp->translate( \"c_chord.chord_name\", ")));
        QVERIFY(text.contains(QStringLiteral("qApp->translate( \"c_concept.answer_1\", ")));

        // The skip comes after the generation checks, so those checks still run on machines
        // without lupdate.
        if (lupdate.isEmpty())
            QSKIP("lupdate is not installed");
        const QString ts = dir.filePath(QStringLiteral("texts.ts"));
        QProcess process;
        process.start(lupdate, {QStringLiteral("-silent"), output, QStringLiteral("-ts"), ts});
        // Allows lupdate up to 120 seconds.
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QSet<QString> messages = tsMessages(ts);
        QVERIFY(messages.contains(QStringLiteral("g_course.course_name|Children's Course|")));
        // lupdate turns the escapes back into the original characters, except that the CR LF pair
        // comes back as a single line feed.
        QVERIFY(messages.contains(QStringLiteral("g_course.course_desc|Say \"hi\" \\ now\nnext|")));
        QVERIFY(messages.contains(QStringLiteral("c_content_extract.meta_info|Allegro vivace|")));
        QVERIFY(messages.contains(QStringLiteral("notation_xml|Shared label|A_first.xml")));
        // Every generated line reaches the tool.
        QCOMPARE(messages.size(), text.count(QStringLiteral("qApp->translate(")));
    }

    void reportsFolderProblems()
    {
        TestDatabase fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        QSqlDatabase db = fixture.open();
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("texts.cpp"));
        // The error names the folder path exactly as it was passed in.
        QCOMPARE(generateTranslationSource(db, output, dir.filePath("absent"), {}, {}, {}, {}),
                 QStringLiteral("Notation xml folder %1 not found.").arg(dir.filePath("absent")));
        // The temporary folder exists but holds no .xml files yet.
        QCOMPARE(generateTranslationSource(db, output, dir.path(), {}, {}, {}, {}),
                 QStringLiteral("No matching xml files in folder."));
        // With no notation folder and an output path under missing folders, the error reported is
        // about the output file.
        QCOMPARE(generateTranslationSource(db, dir.filePath("no/such/folder/texts.cpp"), QString(), {}, {}, {}, {}),
                 QStringLiteral("Unable to open output text file %1").arg(dir.filePath("no/such/folder/texts.cpp")));
        writeXml(dir.filePath("broken.xml"), "<score><label>");
        // Broken XML is rejected with the full path of the offending file.
        QCOMPARE(generateTranslationSource(db, output, dir.path(), {}, {}, {}, {}),
                 QStringLiteral("Cannot parse notation xml file %1.").arg(dir.path() + "/broken.xml"));
    }
};
VELNOR_TEST_CLASS(TranslationSourceTest);

#include "tst_translationsource.moc"
