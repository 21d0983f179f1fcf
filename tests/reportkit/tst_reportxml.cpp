// The definition document: reading it into the model and writing it back unchanged, the reader's
// errors and tolerance, the attribute helpers, the writer's changes to the model, and every written
// document checked against the format's grammar with xmllint.
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportfactories.h"
#include "reportkit/reportgroup.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportsqldatasource.h"
#include "reportkit/reportvariable.h"
#include "support/testmain.h"
#include "probeitem.h"
#include "tabledatasource.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
// Reads xml into def through a ProbeReader. The result is empty on success, else "line:column
// reason" taken from the reader at the point it stopped; ok, when given, receives the reader's own
// answer.
QString readDocument(RKReportDef &def, const QString &xml, bool *ok = nullptr)
{
    ProbeReader reader(&def);
    const bool read = reader.read(nullptr, xml);
    if (ok)
        *ok = read;
    return read ? QString()
                : QString("%1:%2 %3").arg(reader.lineNumber()).arg(reader.columnNumber()).arg(reader.errorString());
}

// Writes def's whole definition as text; write() is called without a device, so the text lands in
// out.
QString writeDocument(RKReportDef &def)
{
    QString out;
    RKReportXMLDefWriter writer(&out);
    writer.setReportDef(&def);
    writer.write();
    return out;
}

// Element names, attributes sorted by name and non-blank text, in document order; elements named in
// dropped are left out with their content.
QString canonical(const QString &xml, const QStringList &dropped = {})
{
    // Normalises a document for comparison: only element names, sorted attributes and decoded
    // non-blank text are kept. Attribute order, indentation, the XML declaration, and CDATA versus
    // escaped text stop mattering. A parse failure returns "ERROR ..." so that a comparison with a
    // good document fails with the reason shown.
    QXmlStreamReader reader(xml);
    QString out;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (dropped.contains(reader.name().toString())) {
                // skipCurrentElement moves to the matching end tag, so neither the dropped
                // element's children nor its end tag reach out.
                reader.skipCurrentElement();
                continue;
            }
            QXmlStreamAttributes attributes = reader.attributes();
            // Sorting by name (height before id) lets two documents that order attributes
            // differently still match.
            std::sort(attributes.begin(), attributes.end(),
                [](const QXmlStreamAttribute &a, const QXmlStreamAttribute &b) { return a.name() < b.name(); });
            out += '<' + reader.name().toString();
            for (const QXmlStreamAttribute &attribute : attributes)
                out += QString(" %1=[%2]").arg(attribute.name().toString(), attribute.value().toString());
            out += '>';
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            out += reader.text().toString();
        } else if (reader.isEndElement()) {
            out += "</" + reader.name().toString() + '>';
        }
    }
    // Text is compared as given, so "20" and "20.000" count as different.
    return reader.hasError() ? "ERROR " + reader.errorString() : out;
}

// The options element as the kit writes default options.
QString defaultOptions()
{
    QString out;
    // No start of document is written, so the result is a bare options element with no
    // declaration, fit for pasting into a body.
    QXmlStreamWriter writer(&out);
    RKReportOptions().write(writer);
    return out;
}

QString document(const QString &body, const QString &rootAttributes = "version=\"2.19.0\" name=\"r\" type=\"report\"")
{
    // %OPTIONS% is replaced in a copy of body, so round-trip rows can state the default options
    // exactly as the writer emits them.
    return QString("<RKReport %1>%2</RKReport>")
        .arg(rootAttributes, QString(body).replace("%OPTIONS%", defaultOptions()));
}

// Empty when xmllint accepts the document against the kit's grammar, else its complaint.
QString grammarErrors(const QString &xml)
{
    // A missing xmllint is returned as a complaint, not an empty string, so grammar checks fail
    // instead of passing unchecked.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        return "xmllint is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("definition.xml");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return "cannot write " + file;
    out.write(xml.toUtf8());
    out.close();
    QProcess process;
    // VELNOR_SOURCE_DIR is joined at compile time to the grammar's path. --noout keeps the
    // document out of the output, leaving only complaints on standard error.
    process.start(xmllint, {"--noout", "--relaxng", QStringLiteral(VELNOR_SOURCE_DIR "/reportkit/rkreport.rng"), file});
    // Waits up to 60 seconds. A crash, a time-out or a non-zero exit all count as rejection,
    // reported with whatever xmllint printed.
    process.waitForFinished(60000);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardError());
}

// Four SQL sources in order of id, the order the round trip expects them written in. They cover
// parameter, static and file sources, internal and external connections, and a child. "kids" comes
// before its parent "main", so parents must be resolved after the whole list is read.
const char *const kDataSources =
    "<datasources>"
    "<datasource id=\"byParam\" allowEmpty=\"true\" enabled=\"true\" type=\"sql\" openRole=\"group\" "
    "source=\"parameter\" "
    "connection=\"internal\" connID=\"db1\">stmt</datasource>"
    "<datasource id=\"ext\" allowEmpty=\"true\" enabled=\"false\" type=\"sql\" openRole=\"sub\" source=\"static\" "
    "connection=\"external\" connID=\"c2\" host=\"localhost\" database=\"/tmp/x.fdb\" user=\"sysdba\" password=\"pw\" "
    "port=\"3050\" driver=\"QIBASE\">SELECT 1 FROM RDB$DATABASE</datasource>"
    "<datasource id=\"kids\" parentID=\"main\" allowEmpty=\"true\" enabled=\"true\" type=\"sql\" openRole=\"child\" "
    "source=\"file\" connection=\"internal\" connID=\"db1\">{RKREPORT_DIR}/kids.sql</datasource>"
    "<datasource id=\"main\" allowEmpty=\"false\" primaryKeyColumn=\"2\" enabled=\"true\" type=\"sql\" "
    "openRole=\"begin\" "
    "source=\"static\" briefDesc=\"Main rows\" connection=\"internal\" connID=\"db1\" fwOnly=\"true\" "
    "connOpt=\"ISC_DPB_LC_CTYPE=UTF8\" forceUpdateOnStepBackRel=\"true\">SELECT NAME FROM T WHERE A &lt; 3 AND B = "
    "'&amp;'</datasource>"
    "</datasources>";
} // namespace

class ReportXmlTest : public QObject
{
    Q_OBJECT
private slots:
    // Each definition reads into the model and is written back unchanged (the report parameters,
    // which are never written, aside); what is written is valid against the grammar.
    void documentRoundTrip_data()
    {
        QTest::addColumn<QString>("xml");
        // This row spells the options out; the other rows take the default options through
        // %OPTIONS%. Page sizes carry three decimals because the comparison is by text.
        QTest::newRow("options") << document(
            "<options><encoding>ISO-8859-1</encoding><language>en</language><langrole>1</langrole>"
            "<orientation>landscape</orientation><pagesize width=\"279.000\" height=\"216.000\">LETTER</pagesize>"
            "<topmargin>10.5</topmargin><bottommargin>11</bottommargin><leftmargin>12</leftmargin>"
            "<rightmargin>13</rightmargin><backcolor>#ffeedd</backcolor><columns>2</columns>"
            "<columnspace>4.5</columnspace><zoneSpacing>1.5</zoneSpacing><zoneBreak>true</zoneBreak>"
            "<varErrorAlert>true</varErrorAlert><fontname>Courier</fontname><fontsize>12</fontsize>"
            "<fontstyle>BIU</fontstyle><customdata>x=1</customdata><htmlBodyStyle>margin: 0</htmlBodyStyle>"
            "<htmlHead>&lt;meta name=\"a\"&gt;</htmlHead><doublePass>true</doublePass>"
            "<subReportOnNewPage>true</subReportOnNewPage><dataTrimming>false</dataTrimming>"
            "<updateOnlyCurrentDataSourceVariables>true</updateOnlyCurrentDataSourceVariables><tocGen>true</tocGen>"
            "<tocReset>true</tocReset><tocFile>toc.txt</tocFile><tocSectionTypes>4,5</tocSectionTypes>"
            "<labelColumnCount>3</labelColumnCount><labelRowCount>8</labelRowCount><labelHGap>2</labelHGap>"
            "<labelVGap>1</labelVGap><labelWidth>63.5</labelWidth><labelHeight>33.9</labelHeight>"
            "<labelDirection>vertical</labelDirection><endless>true</endless></options>"
            "<datasources/><variables/><scripts/><details/>",
            "version=\"2.19.0\" name=\"Sales &amp; more\" type=\"textdoc\"");
        QTest::newRow("data sources") << document(
            QString("%OPTIONS%") + kDataSources + "<variables/><scripts/><details/>");
        // Both the short par and the long parameter spelling are read. Parameters drop out of the
        // comparison because they are never written, and byParam, read after them, takes its
        // statement from stmt.
        QTest::newRow("parameters") << document(
            "%OPTIONS%<parameters><par id=\"title\" type=\"string\">Sales</par>"
            "<parameter id=\"stmt\" type=\"QString\">SELECT 2 FROM RDB$DATABASE</parameter></parameters>"
            "<datasources><datasource id=\"byParam\" allowEmpty=\"true\" enabled=\"true\" type=\"sql\" "
            "openRole=\"begin\" "
            "source=\"parameter\" connection=\"internal\" connID=\"\">stmt</datasource></datasources>"
            "<variables/><scripts/><details/>");
        // Variables are listed in order of id. Init values are given as the writer prints them,
        // with six significant digits, as in 1.79769e+308.
        QTest::newRow("variables") << document(
            "%OPTIONS%<datasources/><variables>"
            "<variable id=\"a\" type=\"num\" funcType=\"average\" scope=\"group\" initValue=\"0\">x</variable>"
            "<variable id=\"d\" type=\"num\" funcType=\"std\" scope=\"report\" initValue=\"0\">x</variable>"
            "<variable id=\"hi\" type=\"num\" funcType=\"max\" scope=\"report\" "
            "initValue=\"-5\">$D{main.SCORE}</variable>"
            "<variable id=\"lo\" type=\"num\" funcType=\"min\" scope=\"report\" initValue=\"1.79769e+308\">x</variable>"
            "<variable id=\"n\" type=\"num\" funcType=\"count\" scope=\"report\" "
            "initValue=\"3\">$D{main.NAME}</variable>"
            "<variable id=\"s\" type=\"num\" funcType=\"sum\" scope=\"page\" initValue=\"1.5\">$D{main.SCORE} * "
            "2</variable>"
            "</variables><scripts/><details/>");
        // The second script's CDATA is written back as escaped text, which the canonical form
        // treats as equal.
        QTest::newRow("scripts") << document(
            "%OPTIONS%<datasources/><variables/><scripts>"
            "<script id=\"f1\">function f(a) { return a &lt; 3 &amp;&amp; a &gt; 0; }</script>"
            "<script id=\"g\"><![CDATA[var s = \"<b>\" + 'x';]]></script>"
            "</scripts><details/>");
        // Heights carry three decimals because attribute text is compared, and a written "20.000"
        // would not match "20".
        QTest::newRow("page and report sections") << document(
            "%OPTIONS%<datasources/><variables/><scripts/>"
            "<pageheader id=\"PH\" height=\"20.000\" printWhen=\"$V{pageno} &gt; 1\" autoHeight=\"true\" "
            "hideIfBlank=\"true\" breakRole=\"spd\" startsOnNewPage=\"true\" anchorToPageFooter=\"true\" "
            "notAlone=\"true\" htmlOpt=\"h\" descriptor=\"top\" altBackRowMode=\"odd\" "
            "useDefaultAltBackRowColor=\"0\" altBackRowColor=\"#102030\"/>"
            "<pagefooter id=\"PF\" height=\"10.500\"/>"
            "<reportheader id=\"RH\" height=\"30.000\" breakRole=\"so\" orphanedTolerance=\"5\"/>"
            "<reportfooter id=\"RF\" height=\"0.000\" altBackRowMode=\"even\" useDefaultAltBackRowColor=\"1\" "
            "altBackRowColor=\"#dcdcdc\"/>"
            "<details/>");
        // g2 has no header or footer, and g1's footer keeps its given id "totals", so ids from the
        // document survive the round trip.
        QTest::newRow("details and groups") << document(QString("%OPTIONS%") + kDataSources +
            "<variables/><scripts/><details>"
            "<detail id=\"Detail1\" height=\"8.000\" datasource=\"main\" datasource2=\"kids\" pageBreakExp=\"$V{n} "
            "&gt; 10\">"
            "<items/><groups>"
            "<group id=\"g1\" groupExp=\"$D{main.CLASS}\" resetVariables=\"n,s\" reprintHeader=\"true\" "
            "startsOnNewPage=\"false\" pageBreakExp=\"1\">"
            "<groupheader id=\"GH_g1\" height=\"6.000\"/><groupfooter id=\"totals\" height=\"7.000\"/></group>"
            "<group id=\"g2\" groupExp=\"%CONST\" resetVariables=\"\" reprintHeader=\"false\" "
            "startsOnNewPage=\"true\"/>"
            "</groups></detail>"
            "<detail id=\"other\" height=\"5.000\" datasource=\"ext\"><items/></detail>"
            "</details>");
        // Attributes a row leaves out must also be missing from the written item, and each graph's
        // text must survive.
        QTest::newRow("items in sections")
            << document("%OPTIONS%<datasources/><variables/><scripts/>"
                        "<pageheader id=\"PH\" height=\"20.000\">"
                        "<graph id=\"a\" zValue=\"0\" posX=\"1.000\" posY=\"2.000\" width=\"3.000\" height=\"4.000\" "
                        "classID=\"probe\">first</graph>"
                        "<graph id=\"b\" zValue=\"1\" posX=\"5.000\" posY=\"6.000\" width=\"7.000\" height=\"8.000\" "
                        "resource=\"param\" classID=\"probe\">second</graph></pageheader>"
                        "<details><detail id=\"Detail1\" height=\"8.000\" datasource=\"\"><items>"
                        "<graph id=\"c\" zValue=\"0\" posX=\"0.000\" posY=\"0.000\" width=\"10.000\" height=\"5.000\" "
                        "dynWidth=\"$P{w}\" template=\"true\" classID=\"probe\">$P{t}</graph>"
                        "</items></detail></details>");
    }
    void documentRoundTrip()
    {
        QFETCH(QString, xml);
        RKReportDef def;
        QCOMPARE(readDocument(def, xml), QString());
        const QString written = writeDocument(def);
        // Parameters are dropped only from the input side, since the writer never produces them.
        QCOMPARE(canonical(written), canonical(xml, {"parameters"}));
        QCOMPARE(grammarErrors(written), QString());
        RKReportDef again;
        // Reading the written text and writing it again must give the very same string, so
        // re-saving a loaded file changes nothing.
        QCOMPARE(readDocument(again, written), QString());
        QCOMPARE(writeDocument(again), written);
    }

    void readModelValues()
    {
        // The source types and groups below use loose spellings and leave ids out, to show what
        // the reader fills in.
        RKReportDef def;
        const QString xml = document(
            "%OPTIONS%<parameters><par id=\"stmt\" type=\"string\">SELECT 9 FROM RDB$DATABASE</par></parameters>" +
            QString(kDataSources) +
            "<variables><variable id=\"n\" funcType=\"COUNT\" scope=\"Page\" "
            "initValue=\"3.7\">expr</variable></variables>"
            "<details><detail datasource=\"main\" height=\"5\"><items/><groups><group id=\"g\" groupExp=\"0\">"
            "<groupheader height=\"2\"/></group></groups></detail></details>");
        QCOMPARE(readDocument(def, xml), QString());
        QCOMPARE(def.dataSources().size(), 4);
        auto *main = qobject_cast<RKReportSQLDataSource *>(def.dataSource("main"));
        QVERIFY(main);
        // The &lt; and &amp; entities in the statement are decoded in the model.
        QCOMPARE(main->specText(), QString("SELECT NAME FROM T WHERE A < 3 AND B = '&'"));
        QCOMPARE(main->connectionID(), QString("db1"));
        QVERIFY(main->isForwardOnly());
        QVERIFY(!main->allowEmpty());
        QCOMPARE(main->primaryKeyColumn(), 2);
        QCOMPARE(main->description(), QString("Main rows"));
        // Each source reports into the definition's own error record.
        QCOMPARE(main->errorHandler(), &def.error());
        QCOMPARE(def.dataSource("kids")->parentDataSource(), main);
        QCOMPARE(def.dataSource("kids")->location(), QString("{RKREPORT_DIR}/kids.sql"));
        // A parameter source keeps the parameter's name as its location and takes its statement
        // from the parameter read earlier.
        QCOMPARE(def.dataSource("byParam")->location(), QString("stmt"));
        QCOMPARE(def.dataSource("byParam")->specText(), QString("SELECT 9 FROM RDB$DATABASE"));
        auto *ext = qobject_cast<RKReportSQLDataSource *>(def.dataSource("ext"));
        QCOMPARE(ext->connectionMode(), int(RKReportDataSource::ExternalConnection));
        QCOMPARE(ext->port(), QString("3050"));
        QVERIFY(!ext->isEnabled());
        RKReportVariable *n = def.variable("n");
        // Function and scope words match regardless of case ("COUNT", "Page"). The counting
        // variable's init value 3.7 is expected as 3.0, and its value starts at 0.
        QCOMPARE(n->funcType(), int(RKReportVariable::Count));
        QCOMPARE(n->scope(), int(RKReportVariable::PageScope));
        QCOMPARE(n->initValue(), 3.0);
        QCOMPARE(n->expression(), QString("expr"));
        QCOMPARE(n->value(), QVariant(0));
        RKReportSection *detail = def.details().value(0);
        QCOMPARE(detail->dataSource(), static_cast<RKReportDataSource *>(main));
        QCOMPARE(detail->tagName(), QString("detail"));
        RKReportGroup *group = detail->groups().value(0);
        // A group expression of "0" is expected as "%CONST", the form g2 carries in the round-trip
        // row.
        QCOMPARE(group->groupExp(), QString("%CONST"));
        // A header without an id gets "GH_" plus the group's id.
        QCOMPARE(group->header()->id(), QString("GH_g"));
        QCOMPARE(group->header()->type(), int(RKReportSection::GroupHeader));
        QCOMPARE(group->header()->height(), 2.0);
    }

    void parametersConvertByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        // Each row reads one parameter of a type word and checks both value and stored type; the
        // "old" value set before reading must be replaced.
        QTest::newRow("string") << "string" << "a b" << QVariant("a b");
        QTest::newRow("QString") << "QString" << "x" << QVariant("x");
        QTest::newRow("int") << "int" << "42" << QVariant(42);
        // Text that is not a whole number gives 0. Only "true" and "1" make a true bool, so "True"
        // is false. QDate and an empty type keep the text as a string.
        QTest::newRow("int not a number") << "int" << "4x" << QVariant(0);
        QTest::newRow("bool true") << "bool" << "true" << QVariant(true);
        QTest::newRow("bool one") << "bool" << "1" << QVariant(true);
        QTest::newRow("bool True") << "bool" << "True" << QVariant(false);
        QTest::newRow("float") << "float" << "2.5" << QVariant(2.5f);
        QTest::newRow("double") << "double" << "2.25" << QVariant(2.25);
        QTest::newRow("numeric") << "numeric" << "-1.5" << QVariant(-1.5);
        QTest::newRow("long") << "long" << "7" << QVariant::fromValue(7L);
        QTest::newRow("longlong") << "longlong" << "9000000000" << QVariant(Q_INT64_C(9000000000));
        QTest::newRow("date stays text") << "QDate" << "2024-01-31" << QVariant("2024-01-31");
        QTest::newRow("empty type") << "" << "t" << QVariant("t");
    }
    void parametersConvertByType()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        RKReportDef def;
        def.setParameter("p", "old");
        QCOMPARE(readDocument(def,
                     document(QString("<parameters><par id=\"p\" type=\"%1\">%2</par></parameters>").arg(type, text))),
            QString());
        QCOMPARE(def.parameter("p"), value);
        // userType is compared as well, so a value stored as double where float is expected, or
        // the reverse, is caught.
        QCOMPARE(def.parameter("p").userType(), value.userType());
    }

    void versionsAndRoots_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("accepted");
        // 2.19.0, 2.0 and 9 are accepted. 10.0, 1.9, an empty or absent version, and another root
        // name are refused.
        QTest::newRow("2.19.0") << "<RKReport version=\"2.19.0\"/>" << true;
        QTest::newRow("2.0") << "<RKReport version=\"2.0\"/>" << true;
        QTest::newRow("9") << "<RKReport version=\"9\"/>" << true;
        QTest::newRow("10.0") << "<RKReport version=\"10.0\"/>" << false;
        QTest::newRow("1.9") << "<RKReport version=\"1.9\"/>" << false;
        QTest::newRow("empty") << "<RKReport version=\"\"/>" << false;
        QTest::newRow("absent") << "<RKReport/>" << false;
        QTest::newRow("other root") << "<Report version=\"2.19.0\"/>" << false;
    }
    void versionsAndRoots()
    {
        QFETCH(QString, xml);
        QFETCH(bool, accepted);
        RKReportDef def;
        bool ok = false;
        const QString error = readDocument(def, xml, &ok);
        QCOMPARE(ok, accepted);
        // The error is placed just past the root's "/>". In "<RKReport/>" that mark starts at 9,
        // giving column 11.
        if (!accepted)
            QCOMPARE(error, QString("1:%1 Uncompatible RKReport file version.").arg(xml.indexOf("/>") + 2));
    }

    // Malformed documents and bad data source types stop the reader with the position and the reason;
    // what was read before stays.
    void errorsCarryLineColumnAndReason_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("error");
        QTest::newRow("mismatched tag") << "<RKReport version=\"2.19.0\">\n<scripts>\n  <script id=\"a\">x</scripts>"
                                        << "3:28 Opening and ending tag mismatch.";
        QTest::newRow("premature end") << "<RKReport version=\"2.19.0\">\n<scripts>"
                                       << "2:9 Premature end of document.";
        QTest::newRow("data source type in capitals")
            << "<RKReport version=\"2.19.0\">\n<scripts><script id=\"s\">1</script></scripts>\n<datasources>\n"
               "<datasource id=\"a\" type=\"SQL\"/></datasources></RKReport>"
            << "4:31 Invalid datasource type: SQL";
        QTest::newRow("not xml") << "plain text" << "1:1 Start tag expected.";
    }
    void errorsCarryLineColumnAndReason()
    {
        QFETCH(QString, xml);
        QFETCH(QString, error);
        RKReportDef def;
        bool ok = true;
        // ok starts as true, so the reader must actively report false.
        QCOMPARE(readDocument(def, xml, &ok), error);
        QVERIFY(!ok);
        // In the capitals row, the script read before the bad source stays in the model and the
        // refused source is not added.
        if (QTest::currentDataTag() == QByteArray("data source type in capitals")) {
            QCOMPARE(def.script("s"), QString("1"));
            QVERIFY(def.dataSources().isEmpty());
        }
    }

    // A definition cut short anywhere is refused with a position and a reason, and never taken for a
    // whole one; the model keeps what was read before the cut.
    void truncatedDocumentsAreRefused()
    {
        // One document touching every part of the reader, so a cut can fall inside any kind of
        // element.
        const QString xml = document(QString("%OPTIONS%") + kDataSources +
            "<variables><variable id=\"n\" type=\"num\" funcType=\"count\" scope=\"report\" "
            "initValue=\"0\">x</variable></variables><scripts><script id=\"s\">a &lt; b</script></scripts>"
            "<pageheader id=\"PH\" height=\"20.000\"><graph id=\"a\" zValue=\"0\" posX=\"1.000\" "
            "posY=\"2.000\" width=\"3.000\" height=\"4.000\" classID=\"probe\">first</graph></pageheader>"
            "<details><detail id=\"D\" height=\"8.000\" datasource=\"main\"><items/><groups>"
            "<group id=\"g\" groupExp=\"0\" resetVariables=\"n\" reprintHeader=\"true\" "
            "startsOnNewPage=\"false\"><groupheader height=\"6.000\"/></group></groups></detail></details>");
        {
            RKReportDef whole;
            // The whole document must be accepted first, so each refusal below comes from the cut
            // alone.
            QCOMPARE(readDocument(whole, xml), QString());
        }
        // Every prefix, from the empty string to one character short, is read into a fresh model.
        // None may succeed, and each message must begin with line:column and a word.
        for (int length = 0; length < xml.size(); ++length) {
            RKReportDef def;
            bool ok = true;
            const QString error = readDocument(def, xml.left(length), &ok);
            QVERIFY2(!ok, qPrintable(QString("accepted at length %1").arg(length)));
            QVERIFY2(error.contains(QRegularExpression("^\\d+:\\d+ \\S")), qPrintable(error));
        }
    }

    // Unknown children, "htmltext" and "page" at the root, and "chart" and kinds the reader does not
    // make among items are skipped, and what follows them is read.
    void unknownElementsAreSkipped()
    {
        RKReportDef def;
        // Skipped at the root are htmltext, page and unknown with their children. Inside
        // datasources, mystery is skipped with the source it wraps. Among items, chart with its
        // inner graph and label are skipped. The txt source is kept.
        const QString xml = document(
            "<htmltext><p>x</p></htmltext><page n=\"1\"><datasources/></page><unknown><scripts/></unknown>"
            "<datasources><mystery><datasource id=\"no\" type=\"sql\"/></mystery>"
            "<datasource id=\"t\" type=\"txt\">a</datasource>"
            "<datasource id=\"yes\" type=\"sql\">SELECT 1 FROM RDB$DATABASE</datasource></datasources>"
            "<pageheader><chart id=\"c\"><graph id=\"inner\"/></chart><label id=\"l\">x</label>"
            "<graph id=\"after\"/></pageheader>"
            "<scripts><script id=\"s\">1</script></scripts>");
        QCOMPARE(readDocument(def, xml), QString());
        QStringList ids = def.dataSources().keys();
        ids.sort();
        QCOMPARE(ids, (QStringList{"t", "yes"}));
        // Only "after" is made; the graph nested in chart goes with its parent.
        QCOMPARE(def.pageHeader()->items().size(), 1);
        QCOMPARE(def.pageHeader()->items().first()->id(), QString("after"));
        QCOMPARE(def.script("s"), QString("1"));
    }

    void dataSourceRules()
    {
        // The same id twice updates the first object; emptyIsForbidden gives way to allowEmpty; a
        // parameter source only sees parameters read before it.
        RKReportDef def;
        // The second datasources block's "a" updates the object from the first block, so the count
        // stays 3.
        const QString xml =
            document("<datasources><datasource id=\"a\" type=\"sql\" emptyIsForbidden=\"true\">SELECT 1 FROM "
                     "RDB$DATABASE</datasource>"
                     "<datasource id=\"b\" type=\"sql\" emptyIsForbidden=\"true\" allowEmpty=\"true\">x</datasource>"
                     "<datasource id=\"c\" type=\"sql\" source=\"parameter\">late</datasource></datasources>"
                     "<parameters><par id=\"late\" type=\"string\">SELECT 3</par></parameters>"
                     "<datasources><datasource id=\"a\" type=\"sql\" openRole=\"bogus\" source=\"bogus\">  SELECT 2 "
                     "FROM RDB$DATABASE  "
                     "</datasource></datasources>"
                     "<details><detail datasource=\"a\" height=\"1\"><items/></detail></details>");
        // The default connection id is set before reading; a without connID takes "appdb".
        def.setDefaultConnectionID("appdb");
        QCOMPARE(readDocument(def, xml), QString());
        QCOMPARE(def.dataSources().size(), 3);
        RKReportDataSource *a = def.dataSource("a");
        // The later text is trimmed, and the unknown openRole falls back to opening at the
        // beginning.
        QCOMPARE(a->specText(), QString("SELECT 2 FROM RDB$DATABASE"));
        // emptyIsForbidden alone makes allowEmpty false, while for b an explicit allowEmpty wins.
        QVERIFY(!a->allowEmpty());
        QCOMPARE(a->openRole(), int(RKReportDataSource::OpenAtBegin));
        QCOMPARE(a->connectionID(), QString("appdb"));
        QVERIFY(def.dataSource("b")->allowEmpty());
        // c's parameter "late" comes after it in the document, so c keeps only the location and no
        // statement.
        QVERIFY(def.dataSource("c")->specText().isEmpty());
        QCOMPARE(def.dataSource("c")->location(), QString("late"));
        QCOMPARE(def.details().first()->dataSource(), a);

        // A detail read before its source is bound to none.
        RKReportDef early;
        QCOMPARE(readDocument(early,
                     document("<details><detail datasource=\"a\" height=\"1\"/></details>"
                              "<datasources><datasource id=\"a\" type=\"sql\">x</datasource></datasources>")),
            QString());
        QCOMPARE(early.details().first()->dataSourceID(), QString("a"));
        // The detail keeps the id it named, but its pointer stays null because the source did not
        // yet exist when the detail was read.
        QVERIFY(!early.details().first()->dataSource());
    }

    // Child sources whose parents run in a loop are refused; a chain that ends is bound.
    void parentLoopsAreRefused_data()
    {
        QTest::addColumn<QString>("sources");
        QTest::addColumn<QString>("error");
        // Builds a child source with the given parent. All rows sit on one line, hence the "1:"
        // prefix checked below.
        const auto child = [](const char *id, const char *parent) {
            return QString("<datasource id=\"%1\" parentID=\"%2\" type=\"sql\" openRole=\"child\">x</datasource>")
                .arg(id, parent);
        };
        QTest::newRow("own parent") << child("a", "a") << "The parents of data source a form a loop.";
        QTest::newRow("two in a ring") << child("a", "b") + child("b", "a") << "form a loop.";
        // The ring of b and c does not contain a, yet walking up from a still meets it and the
        // document is refused.
        QTest::newRow("ring above the child") << child("a", "b") + child("b", "c") + child("c", "b") << "form a loop.";
        QTest::newRow("three in a ring")
            << child("a", "b") + child("b", "c") + child("c", "a") << "form a loop.";
        // c opens at the beginning, so its parentID is not followed; the chain a, b, c ends there
        // and c gets no parent.
        QTest::newRow("chain to a begin source")
            << child("a", "b") + child("b", "c") +
                   "<datasource id=\"c\" parentID=\"a\" type=\"sql\" openRole=\"begin\">x</datasource>"
            << QString();
    }
    void parentLoopsAreRefused()
    {
        QFETCH(QString, sources);
        QFETCH(QString, error);
        RKReportDef def;
        const QString result = readDocument(def, document("<datasources>" + sources + "</datasources>"));
        if (error.isEmpty()) {
            QCOMPARE(result, QString());
            QCOMPARE(def.dataSource("a")->parentDataSource(), def.dataSource("b"));
            QCOMPARE(def.dataSource("b")->parentDataSource(), def.dataSource("c"));
            QVERIFY(!def.dataSource("c")->parentDataSource());
        } else {
            QVERIFY2(result.endsWith(error), qPrintable(result));
            QVERIFY2(result.contains(QRegularExpression("^1:\\d+ ")), qPrintable(result));
        }
    }

    void providersAndFactories()
    {
        // The provider's record below shows the type codes these reach it as: 0 for sql, 5 for
        // custom and 1 for txt.
        const QString xml = document("<datasources><datasource id=\"s\" type=\"sql\">x</datasource>"
                                     "<datasource id=\"c\" type=\"custom\">data</datasource>"
                                     "<datasource id=\"t\" type=\"txt\">a</datasource></datasources>");
        // The default factory makes no custom source, and no error follows.
        {
            RKReportDef def;
            QCOMPARE(readDocument(def, xml), QString());
            QStringList ids = def.dataSources().keys();
            ids.sort();
            // Without a provider the custom source is left out silently: only s and t exist and
            // the error record stays OK.
            QCOMPARE(ids, (QStringList{"s", "t"}));
            QVERIFY(def.error().isOK());
        }
        // A provider makes every source; a null product skips the element.
        {
            // Records each type code it is asked for, makes nothing for SQL and a TableDataSource
            // for the rest, so s is dropped while c and t are kept.
            class Provider : public RKReportCustomDSProvider
            {
            public:
                RKReportDataSource *createCustomDataSource(const QString &id, int type, RKReportDef *def) override
                {
                    types << type;
                    return type == RKReportDataSource::SqlSource ? nullptr : new TableDataSource(id, {"a"}, {}, def);
                }
                QList<int> types;
            } provider;
            // provider is declared before def, so it is destroyed after def, which holds a pointer
            // to it.
            RKReportDef def;
            def.setCustomDataSourceProvider(&provider);
            QCOMPARE(readDocument(def, xml), QString());
            // The provider is asked for every source, SQL included, in document order.
            QCOMPARE(provider.types, (QList<int>{0, 5, 1}));
            QStringList ids = def.dataSources().keys();
            ids.sort();
            QCOMPARE(ids, (QStringList{"c", "t"}));
            // The provider's product receives the element's text.
            QCOMPARE(def.dataSource("c")->specText(), QString("data"));
        }
        // A source the application registered with its flag set takes only "enabled" (absent: off).
        {
            RKReportDef def;
            // The application's own source under id s stays the same object. The reader leaves its
            // text alone and only sets enabled, which the element lacks, so it ends disabled.
            auto *own = new TableDataSource("s", {"a"}, {}, &def);
            own->setEnabledFromDefinition(true);
            own->setSpecText("mine");
            def.addDataSource(own);
            QCOMPARE(readDocument(def, xml), QString());
            QCOMPARE(def.dataSource("s"), static_cast<RKReportDataSource *>(own));
            QCOMPARE(own->specText(), QString("mine"));
            QVERIFY(!own->isEnabled());
        }
    }

    void cdataReadsLikeEscapedText()
    {
        RKReportDef def;
        QCOMPARE(readDocument(def,
                     document("<scripts><script id=\"a\"><![CDATA[if (a < b && c) x = \"<b>\";]]></script>"
                              "<script id=\"b\">if (a &lt; b &amp;&amp; c)<![CDATA[ y]]></script></scripts>")),
            QString());
        // CDATA text is taken as is, and escaped text followed by CDATA joins into one string.
        QCOMPARE(def.script("a"), QString("if (a < b && c) x = \"<b>\";"));
        QCOMPARE(def.script("b"), QString("if (a < b && c) y"));
        const QString written = writeDocument(def);
        // The writer escapes the text instead of using CDATA.
        QVERIFY(!written.contains("CDATA"));
        QVERIFY(written.contains("if (a &lt; b &amp;&amp; c) y"));
    }

    // The attribute helpers, on one element each.
    void alignmentAttributes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("alignment");
        // Values are Qt::Alignment flags: 1 is AlignLeft, and 132 is AlignHCenter (4) plus
        // AlignVCenter (128). A horizontal word replaces the whole value (132 becomes 2,
        // AlignRight), a vertical word then adds its flag (2 + 64 = 66), unknown words leave 36
        // unchanged, and "center" on both axes gives 132.
        QTest::newRow("none") << "" << 1;
        QTest::newRow("flag set") << "alignment=\"132\"" << 132;
        QTest::newRow("horizontal word replaces") << "alignment=\"132\" alignmentH=\"right\"" << 2;
        QTest::newRow("vertical word adds") << "alignment=\"132\" alignmentH=\"right\" alignmentV=\"bottom\"" << 66;
        QTest::newRow("unknown words") << "alignment=\"36\" alignmentH=\"middle\" alignmentV=\"low\"" << 36;
        QTest::newRow("centre both") << "alignmentH=\"center\" alignmentV=\"center\"" << 132;
    }
    void alignmentAttributes()
    {
        QFETCH(QString, attributes);
        QFETCH(int, alignment);
        RKReportDef def;
        ProbeReader reader(&def);
        // The helpers read the current element, so the reader is moved onto <e> first.
        reader.addData(QString("<e %1/>").arg(attributes));
        reader.readNextStartElement();
        QCOMPARE(reader.readAlignment(), alignment);
    }

    void penBrushAndColour_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("penStyle");
        QTest::addColumn<int>("brushStyle");
        QTest::addColumn<QColor>("colour");
        // The numbers are Qt's enum values: DashDotLine and Dense3Pattern are both 4, NoPen and
        // NoBrush are 0, SolidLine is 1 and DiagCrossPattern is 14. Without lineColor the starting
        // black stays.
        QTest::newRow("words") << "lineStyle=\"dashdot\" fillStyle=\"dense3\" lineColor=\"#00ff00\"" << 4 << 4
                               << QColor(0, 255, 0);
        QTest::newRow("no pen spellings")
            << "lineStyle=\"none\" fillStyle=\"diagcross\"" << 0 << 14 << QColor(Qt::black);
        // The older "no" spelling turns off both pen and fill, and a colour name is accepted as
        // well as #rrggbb.
        QTest::newRow("older no") << "lineStyle=\"no\" fillStyle=\"no\" lineColor=\"red\"" << 0 << 0 << QColor(Qt::red);
        // Unknown style words give a solid pen and no fill whatever the start; an unknown colour
        // name leaves an invalid colour, not the starting black.
        QTest::newRow("unknown words") << "lineStyle=\"wavy\" fillStyle=\"plaid\" lineColor=\"nocolour\"" << 1 << 0
                                       << QColor();
    }
    void penBrushAndColour()
    {
        QFETCH(QString, attributes);
        QFETCH(int, penStyle);
        QFETCH(int, brushStyle);
        QFETCH(QColor, colour);
        RKReportDef def;
        ProbeReader reader(&def);
        reader.addData(QString("<e %1/>").arg(attributes));
        reader.readNextStartElement();
        // A dotted pen and a solid brush make every expected style differ from where it began.
        QPen pen(Qt::black, 1, Qt::DotLine);
        QBrush brush(Qt::white, Qt::SolidPattern);
        reader.readPen(pen);
        reader.readBrush(brush);
        QCOMPARE(int(pen.style()), penStyle);
        QCOMPARE(int(brush.style()), brushStyle);
        QCOMPARE(pen.color(), colour);
    }

    void fonts()
    {
        RKReportDef def;
        // The report font is Courier 9 italic, while each element's font starts as Other 20.
        QFont report("Courier", 9);
        report.setItalic(true);
        def.options().setFont(report);
        ProbeReader reader(&def);
        reader.addData(
            "<r><a fontSize=\"14\" fontWeight=\"bold\" fontUnderline=\"1\"/>"
            "<b fontName=\"Serif\" fontSize=\"-1\" fontWeight=\"heavy\" fontItalic=\"false\" fontStrikeOut=\"true\" "
            "letterSpacing=\"1.5\" capital=\"3\"/></r>");
        // The first call enters <r> and the second lands on <a>.
        reader.readNextStartElement();
        reader.readNextStartElement();
        QFont a("Other", 20);
        reader.readFont(a);
        // Without fontName, the element takes the report's family and italic rather than the
        // starting font's; its own size 14, bold (75) and underline "1" apply.
        QCOMPARE(a.family(), QString("Courier"));
        QCOMPARE(a.pointSize(), 14);
        QCOMPARE(a.weight(), 75);
        QVERIFY(a.italic());
        QVERIFY(a.underline());
        // skipElement leaves <a>, so the next start element is <b>.
        reader.skipElement();
        reader.readNextStartElement();
        QFont b("Other", 20);
        b.setWeight(75);
        reader.readFont(b);
        QCOMPARE(b.family(), QString("Serif"));
        // fontSize -1 keeps the starting 20. The unknown weight "heavy" gives normal (50) even
        // over the bold set before. fontItalic="false" clears italic, and capital 3 is
        // QFont::SmallCaps.
        QCOMPARE(b.pointSize(), 20);
        QCOMPARE(b.weight(), 50);
        QVERIFY(!b.italic());
        QVERIFY(b.strikeOut());
        QCOMPARE(b.letterSpacing(), 1.5);
        QCOMPARE(b.capitalization(), QFont::SmallCaps);
    }

    void attributeWriters()
    {
        QString out;
        RKReportXMLWriter writer(&out);
        // With auto-formatting off, the output is one exact line without indentation; write() is
        // never called, so there is no declaration.
        writer.setAutoFormatting(false);
        writer.writeStartElement("e");
        QFont font("Serif", 11);
        font.setWeight(40);
        font.setItalic(true);
        writer.writeFont(font);
        writer.writePen(QPen(QBrush(Qt::red), 1, Qt::CustomDashLine));
        QLinearGradient gradient(0, 0, 1, 1);
        writer.writeBrush(QBrush(gradient));
        writer.writeAlignment(33);
        writer.writeLineWidth(0.25);
        writer.writeBool("flag", true);
        writer.writeDouble("big", 1234567.0);
        writer.writeEndElement();
        // Weight 40 is written as "normal", the custom dash as "solid" and the gradient brush as a
        // solid black fill. The line width has three decimals, a true bool is 1 and the double has
        // six significant digits. The expected text holds no attribute for alignment 33.
        QCOMPARE(out, QString("<e fontName=\"Serif\" fontSize=\"11\" fontWeight=\"normal\" fontItalic=\"true\" "
                              "lineColor=\"#ff0000\" lineStyle=\"solid\" fillStyle=\"solid\" fillColor=\"#000000\" "
                              "lineWidth=\"0.250\" flag=\"1\" big=\"1.23457e+06\"/>"));
        const struct {
            int weight;
            const char *word;
        } weights[] = {{25, "light"}, {63, "demibold"}, {75, "bold"}, {87, "black"}, {99, "black"}, {86, "normal"}};
        for (const auto &row : weights) {
            QString text;
            RKReportXMLWriter w(&text);
            w.writeStartElement("e");
            QFont f("Serif", 10);
            f.setWeight(row.weight);
            w.writeFont(f);
            w.writeEndElement();
            QVERIFY2(text.contains(QString("fontWeight=\"%1\"").arg(row.word)), qPrintable(text));
        }
    }

    // The writer gives a detail without a source the first source's id, keeps it in the model, and
    // writes items of equal stacking order in the order they were added.
    void writerChangesTheModel()
    {
        RKReportDef def;
        // b is added before a, yet the detail gets a, so the first source is taken in order of id.
        auto *b = new TableDataSource("b", {"x"}, {}, &def);
        auto *a = new TableDataSource("a", {"x"}, {}, &def);
        def.addDataSource(b);
        def.addDataSource(a);
        RKReportSection *detail = def.addDetail();
        // z values 2, 1, 1 added in that order are written as first, second, two.
        auto *two = new ProbeItem;
        two->setZValue(2);
        two->setId("two");
        auto *first = new ProbeItem;
        first->setZValue(1);
        first->setId("first");
        auto *second = new ProbeItem;
        second->setZValue(1);
        second->setId("second");
        for (ProbeItem *item : {two, first, second})
            detail->addReportItem(item);
        // An item with no id receives a five-character id when written, and that id appears in the
        // output.
        auto *unnamed = new ProbeItem;
        def.addReportHeader()->addReportItem(unnamed);
        const QString written = writeDocument(def);
        QCOMPARE(detail->dataSourceID(), QString("a"));
        QCOMPARE(detail->dataSource(), static_cast<RKReportDataSource *>(a));
        QVERIFY(written.contains("datasource=\"a\""));
        const int p1 = written.indexOf("id=\"first\"");
        const int p2 = written.indexOf("id=\"second\"");
        const int p3 = written.indexOf("id=\"two\"");
        QVERIFY(p1 > 0 && p1 < p2 && p2 < p3);
        QCOMPARE(unnamed->id().size(), 5);
        QVERIFY(written.contains(QString("id=\"%1\"").arg(unnamed->id())));
        // The page header, which was never made, and the empty groups list are left out of the
        // written text.
        QVERIFY(!written.contains("<pageheader"));
        QVERIFY(!written.contains("<groups"));
        QCOMPARE(grammarErrors(written), QString());
    }

    void reportNamesAndTypes()
    {
        // The base writer alone.
        QString out;
        // A writer with no definition still writes a declaration and a root named noname, of type
        // report, with the kit's version.
        RKReportXMLWriter bare(&out);
        bare.write();
        QCOMPARE(canonical(out), QString("<RKReport name=[noname] type=[report] version=[2.19.0]></RKReport>"));
        QVERIFY(out.startsWith("<?xml version=\"1.0\""));
        // A type code outside the table is written empty and reads back as "report".
        RKReportDef def;
        // 7 lies outside the type table; it is written as an empty type, read back as Report, and
        // accepted by the grammar.
        def.options().setReportType(7);
        def.options().setReportName("n");
        const QString written = writeDocument(def);
        QVERIFY(written.contains("type=\"\""));
        RKReportDef back;
        QCOMPARE(readDocument(back, written), QString());
        QCOMPARE(back.options().reportType(), int(RKReportOptions::Report));
        QCOMPARE(back.options().reportName(), QString("n"));
        QCOMPARE(grammarErrors(written), QString());
    }

    void writtenFileNamesItsEncoding()
    {
        RKReportDef def;
        def.options().setReportName("Grüße");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Written to a device with ISO-8859-1 set, the declaration names that codec and the text
        // is stored in it.
        RKReportXMLDefWriter writer;
        writer.setReportDef(&def);
        writer.setCodec("ISO-8859-1");
        writer.write(&buffer);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        // ü and ß are the single bytes FC and DF in ISO-8859-1. The literal is split before "e"
        // because e is a hex digit and would otherwise join the escape.
        QVERIFY(bytes.contains("Gr\xfc\xdf" "e"));
        RKReportDef back;
        RKReportXMLDefReader reader(&back);
        // Reopening read-only puts the buffer back at its start, and the reader rebuilds the name
        // from those bytes.
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(reader.read(&buffer));
        QCOMPARE(back.options().reportName(), QString("Grüße"));
    }
};
VELNOR_TEST_CLASS(ReportXmlTest);

#include "tst_reportxml.moc"
