// Text, image and shape items, zones with text continued over pages, and the text, string-list and
// item-model data sources: definitions read and written back (checked against the grammar), runs
// into a recording output (what is drawn where) and into PDF files read back with poppler's tools.
#include "reportkit/report.h"
#include "reportkit/reportbarcodeitem.h"
#include "reportkit/reportcrosstabitem.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportpivottablemodel.h"
#include "reportkit/reportgraphitem.h"
#include "reportkit/reportimageitem.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportmodeldatasource.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportshapeitems.h"
#include "reportkit/reporttableitem.h"
#include "reportkit/reporttextdatasource.h"
#include "reportkit/reporttextitem.h"
#include "reportkit/reportxmldatasource.h"
#include "reportkit/reportxmlreader.h"
#include "reportkit/reportxmlwriter.h"
#include "support/testmain.h"
#include "recordingoutput.h"

#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {

// Records "page:id:text@y" (y in mm from the page top) for every item, the first line of text items
// and the rectangles of shapes, and with withX the x too.
class KindsRecordingOutput : public RecordingOutput
{
public:
    // Each item the run hands to this output becomes one record; widths, heights and positions are
    // divided by 10 and rounded, which the expected records read as millimetres.
    void renderItem(RKReportItem *item, const QRectF &rect) override
    {
        QString text;
        switch (item->itemType()) {
        case RKReportItem::LabelItem:
        case RKReportItem::FieldItem:
            // Labels and fields record the text they display after evaluation, so a data-driven
            // field shows the row's value.
            text = static_cast<RKReportLabelItem *>(item)->displayText();
            break;
        case RKReportItem::TextItem:
            // Only the document's first line is kept, enough to tell rows and continuation parts
            // apart.
            text = static_cast<RKReportTextItem *>(item)->document()->toPlainText().section('\n', 0, 0);
            break;
        default:
            // Any other kind records its size as widthxheight in place of text, which is how
            // shapes, images and graphs are told apart.
            text = QString("%1x%2").arg(std::lround(rect.width() / 10.0)).arg(std::lround(rect.height() / 10.0));
            break;
        }
        // page is the recorder's current page number, 1 on the first page in every expected
        // record.
        QString record = QString("%1:%2:%3@").arg(page).arg(item->id(), text);
        // With withX the record reads page:id:text@x:y instead of page:id:text@y.
        if (withX)
            record += QString("%1:").arg(std::lround(rect.x() / 10.0));
        // The y counts from the page top, so an item at the top of the first detail row records
        // the 10 mm top margin.
        records << record + QString::number(std::lround(rect.y() / 10.0));
    }

    bool withX = false;
};

// A 100 mm wide custom page with 10 mm margins on all sides and 10 pt Liberation Sans; extra goes
// inside options for settings such as zoneBreak, zoneSpacing or the label sheet.
QString kindsOptions(double pageHeight, const QString &extra = QString())
{
    return QString("<options><pagesize width=\"100\" height=\"%1\">CUSTOM</pagesize><topmargin>10</topmargin>"
                   "<bottommargin>10</bottommargin><leftmargin>10</leftmargin><rightmargin>10</rightmargin>"
                   "<fontname>Liberation Sans</fontname><fontsize>10</fontsize>%2</options>")
        .arg(pageHeight)
        .arg(extra);
}

// Wraps options, data source elements and section XML into one report element; version and name
// are the same for every test.
QString kindsDefinition(const QString &sources, const QString &body, double pageHeight = 100,
                   const QString &extra = QString())
{
    return QString("<RKReport version=\"2.19.0\" name=\"r\" type=\"report\">%1<datasources>%2</datasources>%3"
                   "</RKReport>")
        .arg(kindsOptions(pageHeight, extra), sources, body);
}

// One detail section with id D over the data source ds; the default height of 6 mm is why
// consecutive rows record 6 mm apart, at 10, 16 and 22.
QString kindsDetail(const QString &items, const QString &attributes = "height=\"6\"", const QString &source = "ds")
{
    return QString("<details><detail id=\"D\" %1 datasource=\"%2\"><items>%3</items></detail></details>")
        .arg(attributes, source, items);
}

// line1 to lineN joined by newlines, used both as long text input and as the expected word order.
QString kindsLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString("line%1").arg(i);
    return lines.join('\n');
}

// Runs an external program found on the path and returns its standard output; if it is not
// installed the result is empty, so callers that need it skip first.
QString kindsTool(const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds; whatever was written by then is returned.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of each page of a PDF, as pdftotext lays them out.
QStringList kindsPdfPages(const QString &pdf)
{
    // Pages are separated by form feeds; a blank piece after the last one is dropped so the list
    // length equals the page count.
    QStringList pages = kindsTool("pdftotext", {"-layout", pdf, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Builds a solid-colour PNG and returns it base64-encoded, the form a static b64 image item takes
// as its text.
QString kindsPng(const QColor &color, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Checks XML against the kit's RELAX NG grammar from the source tree; an empty result means valid
// or xmllint not installed, otherwise it is xmllint's complaint.
QString kindsGrammarErrors(const QString &xml)
{
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        return QString();
    QTemporaryDir dir;
    // xmllint reads files, so the text goes to a file in a temporary directory removed when dir
    // goes out of scope.
    QFile out(dir.filePath("definition.xml"));
    if (!out.open(QIODevice::WriteOnly))
        return "cannot write";
    out.write(xml.toUtf8());
    out.close();
    QProcess process;
    process.start(xmllint,
                  {"--noout", "--relaxng", QStringLiteral(VELNOR_SOURCE_DIR "/reportkit/rkreport.rng"), out.fileName()});
    process.waitForFinished(60000);
    // A nonzero exit marks invalid XML; the messages come from standard error.
    return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAllStandardError());
}

// Writes the whole definition back to XML text, for comparing two writes or searching the output.
QString kindsWrite(RKReportDef &def)
{
    QString out;
    RKReportXMLDefWriter writer(&out);
    writer.setReportDef(&def);
    writer.write();
    return out;
}

} // namespace

class ReportItemKindsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReport> report;
    // Both are created anew in init and dropped in cleanup, so records and report state never
    // carry over between tests or data rows.
    std::unique_ptr<KindsRecordingOutput> out;
    QStandardItemModel model;

    // Loads the definition, points the report at the recorder and counts the run as good only if
    // runReport returns true and no error was recorded.
    bool run(const QString &xml)
    {
        report->setReportDef(xml);
        report->setOutput(out.get(), false);
        return report->runReport() && !report->hasError();
    }

private slots:
    // QTest calls this before every test function and before each data row of a data-driven one.
    void init()
    {
        report = std::make_unique<RKReport>();
        out = std::make_unique<KindsRecordingOutput>();
    }
    void cleanup()
    {
        // The report is released before the recorder it was given.
        report.reset();
        out.reset();
    }

    // ---- data sources

    void textSourceStepsItsRows_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QStringList>("expected");

        // Without a header the columns are col0, col1 and so on; row 1's col2 is empty, so the
        // only record is row 2's value 3 at 16 mm, one 6 mm row below the 10 mm start.
        QTest::newRow("comma, no header, empty field kept")
            << "columnDelimiter=\"comma\"" << "a,b,,d\n1,2,3,4" << "ds.col2"
            << QStringList{"1:f:3@16"}; // an empty field value is not printed
        // The header line only names the columns: three data rows give three records 6 mm apart.
        QTest::newRow("semicolon with header")
            << "columnDelimiter=\"semicolon\" hasColumnHeader=\"true\"" << "NAME;SCORE\nann;3\nbob;5\ncid;8"
            << "ds.SCORE" << QStringList{"1:f:3@10", "1:f:5@16", "1:f:8@22"};
        // The custom delimiter is the # from customDelimChar; col1 is the second field of each
        // row.
        QTest::newRow("custom delimiter, fourth field past the end is empty")
            << "columnDelimiter=\"custom\" customDelimChar=\"#\"" << "x#y\nu#v" << "ds.col1"
            << QStringList{"1:f:y@10", "1:f:v@16"};
        // Delimiter words are matched exactly: Comma is not recognised, the tab delimiter stays,
        // and col1 is the text after the tab, c.
        QTest::newRow("word in other case leaves tab")
            << "columnDelimiter=\"Comma\"" << "a,b\tc" << "ds.col1" << QStringList{"1:f:c@10"};
    }
    void textSourceStepsItsRows()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, text);
        QFETCH(QString, reference);
        // ftype ds makes the field show the data source column named by reference, such as
        // ds.col2.
        const QString field =
            QString("<field id=\"f\" posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" type=\"txt\" ftype=\"ds\">%1"
                    "</field>")
                .arg(reference);
        const QString xml = kindsDefinition(
            QString("<datasource id=\"ds\" type=\"txt\" source=\"static\" %1>%2</datasource>").arg(attributes, text),
            kindsDetail(field));
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        QTEST(out->records, "expected");
    }

    void textSourceCursor()
    {
        RKReportTextDataSource source;
        source.setDelimiterType(RKReportDelimiter::Semicolon);
        source.setHasColumnHeader(true);
        // The header names the columns A and B; three data rows follow and the trailing newline
        // adds no row, as next fails after the third.
        source.setSpecText("A;B\n1;2\n3;4\n5;6\n");
        QVERIFY(source.open());
        QCOMPARE(source.columnNames(), (QStringList{"A", "B"}));
        QCOMPARE(source.columnIndexByName("B"), 1);
        // Once a header names the columns, the generic name col1 is not found.
        QCOMPARE(source.columnIndexByName("col1"), -1);
        QVERIFY(source.first());
        QCOMPARE(source.value("B").toString(), QString("2"));
        QVERIFY(!source.seek(2)); // not read yet: stays on the last read row
        QCOMPARE(source.currentRow(), 0);
        QVERIFY(source.next());
        QVERIFY(source.next());
        QCOMPARE(source.value(0).toString(), QString("5"));
        // Stepping past the last row fails; every row has now been read, so the later seek(1)
        // succeeds.
        QVERIFY(!source.next());
        QVERIFY(source.seek(1));
        QCOMPARE(source.value("A").toString(), QString("3"));
        // previous from row 1 may move to row 0 or fail; the check accepts either.
        QVERIFY(!source.previous() || source.currentRow() == 0);
        source.close();
        QVERIFY(!source.isValid());

        RKReportError error;
        RKReportTextDataSource file;
        file.setErrorHandler(&error);
        file.setLocationType(RKReportDataSource::FileLocation);
        // open fails for a file that does not exist and reports the path through the error handler
        // set beforehand.
        file.setLocation("/nonexistent/rows.txt");
        QVERIFY(!file.open());
        QCOMPARE(error.errorMessage(), QString("Cannot open file /nonexistent/rows.txt"));
    }

    void stringListSourceFromTheDefinition()
    {
        RKReportDef def;
        // The list is added to def before reading, and the list data source finds it by the name
        // in listID.
        def.addStringList("names", {"ann;3;x", "bob;5", "cid;8"});
        RKReportXMLDefReader reader(&def);
        const QString xml = kindsDefinition("<datasource id=\"ls\" type=\"list\" columnDelimiter=\"semicolon\" "
                                       "listID=\"names\"/><datasource id=\"none\" type=\"list\" listID=\"absent\"/>",
                                       QString());
        QVERIFY(reader.read(nullptr, xml));
        auto *list = qobject_cast<RKReportStringListDataSource *>(def.dataSource("ls"));
        QVERIFY(list);
        // The column count follows the first entry's three fields, although later entries have
        // two.
        QCOMPARE(list->columnCount(), 3);
        QVERIFY(list->open());
        QCOMPARE(list->value("col1").toString(), QString("3"));
        // A seek below zero clamps to row 0 and still reports success.
        QVERIFY(list->seek(-5));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(!list->previous());
        QCOMPARE(list->currentRow(), 0);
        // A seek past the three rows fails but leaves the cursor on the last row, 2.
        QVERIFY(!list->seek(3));
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(list->value(0).toString(), QString("cid"));
        QCOMPARE(list->value(2).toString(), QString()); // past the last field
        // Stepping on from the last row fails and sets the end flag.
        QVERIFY(!list->next());
        QVERIFY(list->eofFlag());

        // This source names a list never added: it is created when read, but open fails and the
        // message goes to the definition's error.
        auto *empty = qobject_cast<RKReportStringListDataSource *>(def.dataSource("none"));
        QVERIFY(empty);
        QVERIFY(!empty->open());
        QCOMPARE(def.error().errorMessage(), QString("No StringList added to datasource"));
    }

    void modelSourceReadsRolesAndHeaders()
    {
        QStandardItemModel table(3, 3);
        table.setHorizontalHeaderLabels({"NAME", "SCORE", "CLASS"});
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                auto *cell = new QStandardItem(QString("r%1c%2").arg(r).arg(c));
                cell->setData(QString("user%1").arg(r), Qt::UserRole);
                table.setItem(r, c, cell);
            }
        RKReportItemModelDataSource source;
        // The spy is set before open so the one updateRequest that open emits is counted, carrying
        // the spec text as its second argument.
        QSignalSpy requests(&source, &RKReportDataSource::updateRequest);
        source.setId("m");
        source.setModel(&table);
        source.setSpecText("spec");
        source.evaluate(nullptr);
        QVERIFY(source.open());
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.first().at(1).toString(), QString("spec"));
        // A name with a colon suffix still finds the SCORE column, 1.
        QCOMPARE(source.columnIndexByName("SCORE:anything"), 1);
        QCOMPARE(source.columnIndexByName("col2"), 2);
        // An unknown name gives column 0 here, whereas the text source answered -1.
        QCOMPARE(source.columnIndexByName("unknown"), 0);
        QCOMPARE(source.value("CLASS").toString(), QString("r0c2"));
        // With -5 as third argument the answer is column 1's header text, not a cell.
        QCOMPARE(source.value(1, nullptr, -5).toString(), QString("SCORE"));
        QVERIFY(source.next());
        QVERIFY(source.next());
        // Three rows: two steps reach row 2, the third fails and sets the end flag.
        QVERIFY(!source.next());
        QCOMPARE(source.currentRow(), 2);
        QVERIFY(source.eofFlag());
        QVERIFY(source.seek(0));
        // Stepping back from row 0 fails and sets the begin flag.
        QVERIFY(!source.previous());
        QCOMPARE(source.currentRow(), 0);
        QVERIFY(source.bofFlag());

        // A header without edit-role data answers the cell's user data.
        QStandardItemModel bare(1, 1);
        auto *cell = new QStandardItem("v");
        cell->setData("u", Qt::UserRole);
        bare.setItem(0, 0, cell);
        RKReportItemModelDataSource plain;
        plain.setModel(&bare);
        QVERIFY(plain.open());
        QCOMPARE(plain.value(0, nullptr, -2).toString(), QString("u"));

        RKReportError error;
        RKReportItemModelDataSource missing;
        missing.setErrorHandler(&error);
        missing.setId("x");
        // The model id names nothing registered, so open fails; the message names both the data
        // source id and the model id.
        missing.setModelID("gone");
        QVERIFY(!missing.open());
        QCOMPARE(error.errorMessage(), QString("Item model not found. Data source ID: x Model ID: gone"));
    }

    void modelSourceInARun()
    {
        QStandardItemModel table(2, 2);
        table.setHorizontalHeaderLabels({"NAME", "SCORE"});
        table.setItem(0, 0, new QStandardItem("ann"));
        table.setItem(1, 0, new QStandardItem("bob"));
        // The model is registered on the report's own definition under scores, the name the data
        // source gives in modelID.
        report->reportDef()->addItemModel("scores", &table);
        const QString field = "<field id=\"f\" posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" type=\"txt\" "
                              "ftype=\"ds\">ds.NAME</field>";
        QVERIFY2(run(kindsDefinition("<datasource id=\"ds\" type=\"model\" modelID=\"scores\"/>", kindsDetail(field))),
                 qPrintable(report->lastErrorMsg()));
        // Two model rows give two records 6 mm apart.
        QCOMPARE(out->records, (QStringList{"1:f:ann@10", "1:f:bob@16"}));
    }

    // ---- items

    void itemsRoundTripTheirElements()
    {
        const QString png = kindsPng(Qt::red, QSize(4, 2));
        const QString items =
            "<text id=\"t1\" posX=\"1\" posY=\"2\" width=\"50\" height=\"10\" resource=\"static\" useFont=\"true\" "
            "fontName=\"Liberation Sans\" fontSize=\"10\" forecolor=\"#112233\" plain=\"true\" canBreak=\"true\">"
            "one &amp; two</text>"
            "<text id=\"t2\" posX=\"1\" posY=\"2\" width=\"50\" height=\"10\" resource=\"datasource\" "
            "useFont=\"false\">ds.col0</text>"
            "<line id=\"l1\" fromX=\"1\" fromY=\"2\" toX=\"30\" toY=\"2\" lineColor=\"#ff0000\" lineStyle=\"dash\" "
            "lineWidth=\"0.5\" fillColor=\"#00ff00\" fillStyle=\"solid\" fitTo=\"section\"/>"
            "<rectangle id=\"r1\" posX=\"0\" posY=\"0\" width=\"20\" height=\"8\" lineColor=\"#000000\" "
            "lineStyle=\"solid\" lineWidth=\"0.3\" fillColor=\"#eeeeee\" fillStyle=\"solid\" roundX=\"0\" "
            "roundY=\"10\" autoHeight=\"true\" fitTo=\"zone\" dynLineColor=\"$P{c}\"/>"
            "<ellipse id=\"e1\" posX=\"5\" posY=\"1\" width=\"6\" height=\"6\" lineColor=\"#0000ff\" "
            "lineStyle=\"nopen\" fillColor=\"#0000ff\" fillStyle=\"dense4\"/>"
            "<image id=\"i1\" posX=\"40\" posY=\"0\" width=\"10\" height=\"5\" resource=\"static\" format=\"b64\" "
            "aspectRatio=\"expand\" transformMode=\"smooth\" alignmentH=\"center\" htmlWidth=\"40\">" +
            png + "</image>";
        // A vbar-delimited source whose header line names A and B, the data source that ds.col0
        // refers to.
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\" source=\"static\" "
                                       "columnDelimiter=\"vbar\" hasColumnHeader=\"true\">A|B</datasource>",
                                       kindsDetail(items));
        RKReportDef def;
        RKReportXMLDefReader reader(&def);
        QVERIFY(reader.read(nullptr, xml));
        const QString written = kindsWrite(def);
        // The written definition must satisfy the grammar; on failure the complaint is printed
        // together with the XML.
        const QString complaint = kindsGrammarErrors(written);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint + written));

        RKReportDef again;
        RKReportXMLDefReader rereader(&again);
        QVERIFY(rereader.read(nullptr, written));
        // Reading the written text and writing it again must give identical text.
        QCOMPARE(kindsWrite(again), written);

        QVERIFY(written.contains(">one &amp; two</text>"));
        QVERIFY(written.contains(">ds.col0</text>"));
        // A line never writes a brush, and fitTo only while autoHeight is set.
        const QRegularExpression line("<line [^>]*>");
        const QString lineElement = line.match(written).captured(0);
        QVERIFY2(!lineElement.contains("fill") && !lineElement.contains("fitTo"), qPrintable(lineElement));
        QVERIFY(written.contains("fitTo=\"zone\""));
        // roundY 10 is written while roundX 0, the default, is left out.
        QVERIFY(written.contains("roundY=\"10\""));
        QVERIFY(!written.contains("roundX="));
        QVERIFY(written.contains("columnDelimiter=\"vbar\""));
        // The static picture is written back as base64 PNG of the same pixels.
        const QRegularExpression image("<image [^>]*>([^<]*)</image>");
        // Decodes the written image text to check that the pixels survive, not only the attribute.
        const QByteArray bytes = QByteArray::fromBase64(image.match(written).captured(1).toLatin1());
        QImage decoded;
        QVERIFY(decoded.loadFromData(bytes, "PNG"));
        QCOMPARE(decoded.size(), QSize(4, 2));
        // A pixel inside the 4 x 2 image is still red after the round trip.
        QCOMPARE(QColor(decoded.pixel(1, 1)), QColor(Qt::red));
    }

    void shapesAndImagesReachTheOutput()
    {
        const QString png = kindsPng(Qt::blue, QSize(20, 10));
        const QString items =
            "<line id=\"L\" fromX=\"0\" fromY=\"1\" toX=\"30\" toY=\"1\" lineWidth=\"0.2\"/>"
            "<line id=\"Lfit\" fromX=\"0\" fromY=\"0\" toX=\"0\" toY=\"2\" autoHeight=\"true\" fitTo=\"pfooter\"/>"
            "<rectangle id=\"R\" posX=\"0\" posY=\"2\" width=\"20\" height=\"4\" roundX=\"5\" roundY=\"5\"/>"
            "<ellipse id=\"E\" posX=\"30\" posY=\"0\" width=\"8\" height=\"8\" autoHeight=\"true\"/>"
            "<image id=\"I\" posX=\"50\" posY=\"0\" width=\"10\" height=\"10\" resource=\"static\" format=\"b64\" "
            "alignmentV=\"bottom\">" +
            png + "</image>"
                  "<image id=\"Nothing\" posX=\"50\" posY=\"0\" width=\"10\" height=\"10\" resource=\"static\" "
                  "format=\"b64\">bm90IGFuIGltYWdl</image>";
        // One data row; detail rows are 10 mm high and a 10 mm page footer sits above the bottom
        // margin, where the pfooter-fitted line ends.
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\">x</datasource>",
                                       "<pagefooter id=\"PF\" height=\"10\"/>" + kindsDetail(items, "height=\"10\""));
        // L at fromY 1 records y 10 + 1 = 11 and height 0; R at posY 2 records 12; Lfit's 70 mm
        // run from 10 down to the footer top.
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        // A 2:1 picture kept in proportion in a square item sits at its bottom; an undecodable one is
        // still announced to an output that does not paint. The fitted line reaches the top of the
        // page footer (100 - 10 - 10).
        QCOMPARE(out->records, (QStringList{"1:L:30x0@11", "1:Lfit:0x70@10", "1:R:20x4@12", "1:E:8x8@10",
                                            "1:I:10x5@15", "1:Nothing:10x10@10"}));
    }

    void textAndShapesPrintInAPdf()
    {
        // Skips when pdftotext is missing, since the text is read back from the PDF with it.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("items.pdf");
        const QString items =
            "<text id=\"T\" posX=\"0\" posY=\"0\" width=\"70\" height=\"10\" resource=\"datasource\" plain=\"true\" "
            "useFont=\"true\" fontName=\"Liberation Sans\" fontSize=\"10\">ds.col0</text>"
            "<rectangle id=\"R\" posX=\"0\" posY=\"0\" width=\"80\" height=\"10\"/>";
        // Two vbar rows; the text item shows col0, so both Alpha words and Bravo words must print
        // on the one page.
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\" columnDelimiter=\"vbar\">"
                                       "Alpha words|x\nBravo words|y</datasource>",
                                       kindsDetail(items, "height=\"12\""));
        report->setReportDef(xml);
        // The PDF is written straight to the file; the recorder from init is not used.
        report->runReportToPdf(pdf);
        QVERIFY2(!report->hasError(), qPrintable(report->lastErrorMsg()));
        const QStringList pages = kindsPdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages.first().contains("Alpha words") && pages.first().contains("Bravo words"),
                 qPrintable(pages.first()));
        // The second row's text lies one section (12 mm = 34 pt) below the first.
        const QString bbox = kindsTool("pdftotext", {"-bbox", pdf, "-"});
        // Finds the yMin of the box whose text is the word; the pattern steps over xMax and yMax
        // to reach the word itself.
        const auto top = [&bbox](const QString &word) {
            const QRegularExpression re(QString("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">%1<").arg(word));
            return re.match(bbox).captured(1).toDouble();
        };
        // 12 / 25.4 x 72 is about 34.02 points; the two tops must differ by that within one point.
        QVERIFY2(std::abs(top("Bravo") - top("Alpha") - 12 / 25.4 * 72) < 1.0, qPrintable(bbox));
    }

    // ---- zones and breaking text

    void breakingTextContinuesOverPages()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("long.pdf");
        // Forty lines at 10 pt need far more than one 100 mm page, so the text item has to break.
        const int lines = 40;
        const QString items =
            QString("<text id=\"T\" posX=\"0\" posY=\"0\" width=\"70\" height=\"5\" resource=\"static\" plain=\"true\" "
                    "canBreak=\"true\" autoHeight=\"true\" fontName=\"Liberation Sans\" fontSize=\"10\">%1</text>"
                    "<rectangle id=\"F\" posX=\"0\" posY=\"0\" width=\"75\" height=\"5\" autoHeight=\"true\" "
                    "fitTo=\"zone\"/>")
                .arg(kindsLines(lines));
        // zoneBreak is switched on in the options, and an 8 mm page header with a label stands on
        // every page.
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\">only</datasource>",
                                       "<pageheader id=\"PH\" height=\"8\"><label id=\"h\" posX=\"0\" posY=\"0\" "
                                       "width=\"40\" height=\"5\">Header</label></pageheader>" +
                                           kindsDetail(items, "height=\"5\" autoHeight=\"true\""),
                                       100, "<zoneBreak>true</zoneBreak>");
        report->setReportDef(xml);
        report->runReportToPdf(pdf);
        QVERIFY2(!report->hasError(), qPrintable(report->lastErrorMsg()));
        const QStringList pages = kindsPdfPages(pdf);
        // Only a lower bound of three pages is checked.
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        // Every line prints once, in order, each page starting below its header.
        QStringList seen;
        for (const QString &page : pages) {
            // Each page's first text must be the header label, so continued text never starts
            // above it.
            QVERIFY(page.trimmed().startsWith("Header"));
            const QRegularExpression word("line(\\d+)");
            for (auto it = word.globalMatch(page); it.hasNext();)
                seen << it.next().captured(0);
        }
        // The words of all pages together must be line1 to line40 in order: no line is lost or
        // printed twice at a break.
        QCOMPARE(seen, kindsLines(lines).split('\n'));

        // The same run on the recording output: the frame is painted again on every continuation page.
        KindsRecordingOutput recording;
        // The same report runs the same definition again, this time into a recorder instead of a
        // PDF.
        report->setReportDef(xml);
        report->setOutput(&recording, false);
        QVERIFY(report->runReport());
        int frames = 0;
        for (const QString &record : recording.records)
            frames += record.contains(":F:") ? 1 : 0;
        // One frame record per PDF page ties the page counts of the two runs together.
        QCOMPARE(frames, pages.size());
    }

    void sectionsThatCannotProgressEndWithAnError_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("message");

        // A page header leaves less room than one line of text: no page can take any of it.
        const QString text = QString("<text id=\"T\" posX=\"0\" posY=\"0\" width=\"70\" height=\"5\" "
                                     "resource=\"static\" plain=\"true\" canBreak=\"true\" autoHeight=\"true\" "
                                     "fontName=\"Liberation Sans\" fontSize=\"10\">%1</text>")
                                 .arg(kindsLines(30));
        // The usable height is 100 - 10 - 10 = 80 mm; a 78 mm header leaves 2 mm, less than one 10
        // pt line.
        QTest::newRow("text in zones") << kindsDefinition("<datasource id=\"ds\" type=\"txt\">only</datasource>",
                                                     "<pageheader id=\"PH\" height=\"78\"/>" +
                                                         kindsDetail(text, "height=\"5\" autoHeight=\"true\""),
                                                     100, "<zoneBreak>true</zoneBreak>")
                                       << "Detail section is too large.";
        // The first page takes part of the text; the header of the following pages leaves no room.
        QTest::newRow("continuation pages") << kindsDefinition("<datasource id=\"ds\" type=\"txt\">only</datasource>",
                                                     "<pageheader id=\"PH\" height=\"78\" "
                                                     "printWhen=\"$V{pageno} &gt; 1\"/>" +
                                                         kindsDetail(text, "height=\"5\" autoHeight=\"true\""),
                                                     100, "<zoneBreak>true</zoneBreak>")
                                       << "Invalid section size: detail";
    }
    void sectionsThatCannotProgressEndWithAnError()
    {
        QFETCH(QString, xml);
        QVERIFY(!run(xml));
        QTEST(report->lastErrorMsg(), "message");
        // The page count must stay below 5, so the run stops with the error instead of starting
        // page after page.
        QVERIFY2(out->page < 5, qPrintable(QString::number(out->page)));
    }

    void zonesStackInIdOrder()
    {
        // Zone 2 is designed above zone 1 but prints below it; each item keeps its offset in its zone,
        // and an item hidden by printWhen belongs to no zone.
        const QString items =
            "<label id=\"z2\" posX=\"0\" posY=\"0\" width=\"40\" height=\"5\" zoneID=\"2\">two</label>"
            "<label id=\"z1\" posX=\"0\" posY=\"20\" width=\"40\" height=\"5\" zoneID=\"1\">one</label>"
            "<label id=\"z1b\" posX=\"0\" posY=\"22\" width=\"40\" height=\"5\" zoneID=\"1\">one-b</label>"
            "<label id=\"gone\" posX=\"0\" posY=\"40\" width=\"40\" height=\"5\" zoneID=\"3\" printWhen=\"0\">"
            "x</label>";
        // Rows a and b run the detail twice; zoneSpacing puts 1 mm between zones.
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\">a\nb</datasource>",
                                       kindsDetail(items, "height=\"5\" autoHeight=\"true\""), 100,
                                       "<zoneSpacing>1</zoneSpacing>");
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        // Zone 1: 20..27 + 1 spacing = 8 mm, then 1 mm apart; zone 2: 6 mm, then 1 mm: 16 mm a row.
        QCOMPARE(out->records, (QStringList{"1:z1:one@10", "1:z1b:one-b@12", "1:z2:two@19", "1:z1:one@26",
                                            "1:z1b:one-b@28", "1:z2:two@35"}));
    }

    void textItemSplitsLineByLine()
    {
        // The item is measured, broken and painted directly against a recorder, with no report
        // run.
        KindsRecordingOutput output;
        RKReportTextItem item;
        // Designed 5 mm high, far below twelve lines; updateRealSize then measures the real
        // height.
        item.itemData()->sizeMM = QSizeF(60, 5);
        item.textData()->plain = true;
        item.setContent(kindsLines(12));
        item.updateRealSize(&output);
        // Converts document units to millimetres from the measured height, so line positions below
        // compare in millimetres.
        const double toMM = (item.itemData()->realSizeMM.height() - 0.7) / item.document()->size().height();
        // The document margin in millimetres, part of every break height checked below.
        const double margin = item.document()->documentMargin() * toMM;
        const QTextLayout *layout = item.document()->firstBlock().layout();
        QCOMPARE(layout->lineCount(), 12);
        // Average pitch over five line steps in millimetres, so the spacing between lines is
        // included.
        const double lineHeight = (layout->lineAt(5).y() - layout->lineAt(0).y()) / 5 * toMM;
        // Room for five lines and a half.
        const double h = item.breakHeight(&output, margin + 5.5 * lineHeight);
        // The height is cut back to whole lines: margin plus five pitches, within 0.01 mm.
        QVERIFY2(std::abs(h - (margin + 5 * lineHeight)) < 0.01, qPrintable(QString::number(h)));
        // Painting after breakHeight prints the first part and leaves the item broken, with the
        // rest kept for the next call.
        item.paintToOutput(&output, QPointF());
        QVERIFY(item.isBroken());
        // The rest: seven lines, then nothing is left.
        const double rest = item.breakHeight(&output, 1000);
        const double lastLine = (layout->lineAt(11).ascent() + layout->lineAt(11).descent()) * toMM;
        // The last seven lines take six full pitches plus the last line's ascent and descent, so
        // no spacing is counted after it.
        QVERIFY(std::abs(rest - (margin + 6 * lineHeight + lastLine)) < 0.01);
        item.paintToOutput(&output, QPointF());
        QVERIFY(!item.isBroken());
        // Less room than the margin and one line: nothing fits.
        QCOMPARE(item.breakHeight(&output, margin + 0.5 * lineHeight), -1.0);
        QVERIFY(!item.isBroken());
    }

    void plainTextBecomesOneParagraph()
    {
        // plainToHtml turns newlines into br inside one paragraph, which is why the document below
        // has a single block.
        QCOMPARE(RKReportTextItem::plainToHtml("a\nb"), QString("<p>a<br>b</p>"));
        RKReportTextItem item;
        item.textData()->plain = true;
        item.setContent("first\nsecond");
        QCOMPARE(item.document()->blockCount(), 1);
        QCOMPARE(item.document()->toPlainText(), QString("first\nsecond"));
    }

    void imageHtmlFragment()
    {
        RKReportImageItem item;
        item.setId("pic");
        // Without a pixmap the HTML is only a comment naming the item id.
        QCOMPARE(item.toHtml(), QByteArray("<!-- Invalid image. Item ID: pic -->"));
        QPixmap pixmap(2, 2);
        pixmap.fill(Qt::green);
        item.setPixmap(pixmap);
        const QByteArray html = item.toHtml();
        // A pixmap is embedded inline as a base64 PNG data URL inside a left-aligned div with 10
        // px margins above and below.
        QVERIFY(html.startsWith("<div style=\"margin-top: 10px; margin-bottom: 10px;\" align=\"left\">"
                                "<img src=\"data:image/png;base64,"));
        QVERIFY(html.endsWith("\"  /></div>"));
    }

    // ---- XML data source

    void xmlSourceReadsItsOwnElement()
    {
        // Two sources share one document; a source opens only the element whose id matches its
        // own.
        const QString document =
            "<datasources><parameters><d id=\"title\">From the data</d></parameters>"
            "<datasource id=\"other\"><columns><column>x</column></columns><row><d>no</d></row></datasource>"
            "<datasource id=\"people\"><columns><column>dropped</column></columns>"
            "<columns><column>name</column><column>age</column></columns>"
            "<row><d>ann</d><d>31</d></row><row><d>bob</d></row><row><d>cid</d><d>7</d></row></datasource>"
            "</datasources>";
        RKReportXMLDataSource source;
        source.setId("people");
        source.setSpecText(document);
        QVERIFY(source.open());
        // The later columns element replaces the earlier one, so only name and age remain.
        QCOMPARE(source.columnNames(), (QStringList{"name", "age"}));
        // Each column is listed bare and prefixed with the source id.
        QCOMPARE(source.keywordList(), (QStringList{"name", "people.name", "age", "people.age"}));
        QCOMPARE(source.rowCount(), 3);
        // Parameters come from the shared parameters element, not from the source's own element.
        QCOMPARE(source.parameters().value("title").toString(), QString("From the data"));
        QCOMPARE(source.columnIndexByName("col2"), 2);
        QCOMPARE(source.columnIndexByName("colour"), 0);
        QCOMPARE(source.columnIndexByName("x"), -1);
        QVERIFY(source.first());
        QCOMPARE(source.value("age").toString(), QString("31"));
        QVERIFY(source.next());
        // ok starts true so the check can see value clear it.
        bool ok = true;
        QVERIFY(!source.value(1, &ok).isValid());
        QVERIFY(!ok); // a row shorter than the columns
        // A seek past the three rows fails and leaves the cursor on the last row, 2.
        QVERIFY(!source.seek(10));
        QCOMPARE(source.currentRow(), 2);
        QVERIFY(source.first());
        QVERIFY(!source.previous());
        QCOMPARE(source.currentRow(), 0);
        QVERIFY(source.close());

        // An id with no matching element still opens, with no rows and no columns.
        RKReportXMLDataSource stranger;
        stranger.setId("nobody");
        stranger.setSpecText(document);
        QVERIFY(stranger.open());
        QCOMPARE(stranger.rowCount(), 0);
        QCOMPARE(stranger.columnCount(), 0);

        RKReportError error;
        RKReportXMLDataSource broken;
        broken.setErrorHandler(&error);
        broken.setId("people");
        // Unterminated XML: open fails and the handler records an error.
        broken.setSpecText("<datasource id=\"people\"><row><d>1</d>");
        QVERIFY(!broken.open());
        QVERIFY(error.isError());
    }

    void xmlSourceInARunGivesRowsAndParameters()
    {
        // The XML data is escaped inside the datasource element so the definition parser hands it
        // over as text; it holds a title parameter and two rows of NAME.
        const QString data = "&lt;datasources&gt;&lt;parameters&gt;&lt;d id=\"title\"&gt;Data title&lt;/d&gt;&lt;/parameters&gt;"
                             "&lt;datasource id=\"ds\"&gt;&lt;columns&gt;&lt;column&gt;NAME&lt;/column&gt;"
                             "&lt;/columns&gt;&lt;row&gt;&lt;d&gt;ann&lt;/d&gt;&lt;/row&gt;&lt;row&gt;&lt;d&gt;bob"
                             "&lt;/d&gt;&lt;/row&gt;&lt;/datasource&gt;&lt;/datasources&gt;";
        // ftype par shows the value of parameter title, here taken from the data.
        const QString items = "<field id=\"f\" posX=\"0\" posY=\"0\" width=\"40\" height=\"5\" type=\"txt\" "
                              "ftype=\"ds\">ds.NAME</field><field id=\"p\" posX=\"40\" posY=\"0\" width=\"40\" "
                              "height=\"5\" type=\"txt\" ftype=\"par\">title</field>";
        QVERIFY2(run(kindsDefinition("<datasource id=\"ds\" type=\"xml\" source=\"static\">" + data + "</datasource>",
                                     kindsDetail(items))),
                 qPrintable(report->lastErrorMsg()));
        // The title repeats beside each name on both rows, at 10 and 16 mm.
        QCOMPARE(out->records,
                 (QStringList{"1:f:ann@10", "1:p:Data title@10", "1:f:bob@16", "1:p:Data title@16"}));
    }

    // ---- text document and label reports

    void textDocumentFlowsOverPages()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("doc.pdf");
        QStringList rows;
        for (int i = 1; i <= 60; ++i)
            rows << QString("Entry%1").arg(i);
        // The label named ignored with text Never belongs to the detail but must not print in a
        // textdoc report, as checked on every page.
        const QString items = "<text id=\"T\" posX=\"5\" posY=\"0\" width=\"60\" height=\"5\" resource=\"datasource\" "
                              "plain=\"true\">ds.col0</text><label id=\"ignored\" posX=\"0\" posY=\"0\" width=\"10\" "
                              "height=\"5\">Never</label>";
        // The sys field pageno in the page header puts each page's number at its top.
        const QString xml = "<RKReport version=\"2.19.0\" name=\"r\" type=\"textdoc\">" + kindsOptions(100) +
                            "<datasources><datasource id=\"ds\" type=\"txt\">" + rows.join('\n') +
                            "</datasource></datasources><pageheader id=\"PH\" height=\"8\"><field id=\"pg\" "
                            "posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" type=\"txt\" ftype=\"sys\">pageno"
                            "</field></pageheader>" + kindsDetail(items) + "</RKReport>";
        report->setReportDef(xml);
        report->runReportToPdf(pdf);
        QVERIFY2(!report->hasError(), qPrintable(report->lastErrorMsg()));
        const QStringList pages = kindsPdfPages(pdf);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        QStringList seen;
        for (int p = 0; p < pages.size(); ++p) {
            // Each page starts with its number counted from 1.
            QVERIFY(pages.at(p).trimmed().startsWith(QString::number(p + 1)));
            QVERIFY(!pages.at(p).contains("Never"));
            const QRegularExpression word("Entry\\d+");
            for (auto it = word.globalMatch(pages.at(p)); it.hasNext();)
                seen << it.next().captured(0);
        }
        // All sixty entries must appear once, in order, across the pages.
        QCOMPARE(seen, rows);

        // Without a painter the type cannot be produced.
        QVERIFY(!run(xml));
        QCOMPARE(report->lastErrorMsg(), QString("The current report does not support this output type."));
    }

    void labelsFillTheirGrid_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QStringList>("expected");
        // 2 x 2 labels of 30 x 20 mm with 5 mm gaps; five rows: one page and a bit.
        QTest::newRow("across") << "horizontal"
                                << QStringList{"1:n:r1@10:10", "1:n:r2@45:10", "1:n:r3@10:35", "1:n:r4@45:35",
                                               "2:n:r5@10:10"};
        // vertical fills a column top to bottom before moving right, so r2 sits below r1 and r3
        // starts the second column.
        QTest::newRow("down") << "vertical"
                              << QStringList{"1:n:r1@10:10", "1:n:r2@10:35", "1:n:r3@45:10", "1:n:r4@45:35",
                                             "2:n:r5@10:10"};
    }
    void labelsFillTheirGrid()
    {
        QFETCH(QString, direction);
        // With withX each record is page:id:text@x:y; the second column starts at 10 + 30 + 5 = 45
        // mm, the second row at 10 + 20 + 5 = 35 mm, and the fifth row starts page 2.
        const QString sheet = QString("<labelRowCount>2</labelRowCount><labelColumnCount>2</labelColumnCount>"
                                      "<labelWidth>30</labelWidth><labelHeight>20</labelHeight><labelHGap>5"
                                      "</labelHGap><labelVGap>5</labelVGap><labelDirection>%1</labelDirection>")
                                  .arg(direction);
        // Each detail row is one 20 mm label holding the row's col0.
        const QString xml =
            "<RKReport version=\"2.19.0\" name=\"r\" type=\"label\">" + kindsOptions(100, sheet) +
            "<datasources><datasource id=\"ds\" type=\"txt\">r1\nr2\nr3\nr4\nr5</datasource></datasources>" +
            kindsDetail("<field id=\"n\" posX=\"0\" posY=\"0\" width=\"30\" height=\"5\" type=\"txt\" ftype=\"ds\">"
                        "ds.col0</field>",
                        "height=\"20\"") +
            "</RKReport>";
        KindsRecordingOutput positions;
        positions.withX = true;
        report->setReportDef(xml);
        report->setOutput(&positions, false);
        QVERIFY2(report->runReport() && !report->hasError(), qPrintable(report->lastErrorMsg()));
        QTEST(positions.records, "expected");
    }

    void labelWithoutGridEndsWithAnError()
    {
        const QString xml =
            "<RKReport version=\"2.19.0\" name=\"r\" type=\"label\">" + kindsOptions(100) +
            "<datasources><datasource id=\"ds\" type=\"txt\">r1\nr2</datasource></datasources>" +
            kindsDetail("<label id=\"n\" posX=\"0\" posY=\"0\" width=\"30\" height=\"5\">x</label>") + "</RKReport>";
        // The options carry no label sheet, so the run must fail with this message.
        QVERIFY(!run(xml));
        QCOMPARE(report->lastErrorMsg(), QString("Label layout is not set."));
        // The error arrives before a second page is started.
        QVERIFY(out->page <= 1);
    }

    // ---- table item

    void tableItemPrintsTheModelOverPages()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        QStandardItemModel table(40, 3);
        table.setHorizontalHeaderLabels({"Name", "Score", "Hidden"});
        for (int r = 0; r < 40; ++r) {
            table.setItem(r, 0, new QStandardItem(QString("Pupil%1").arg(r + 1)));
            table.setItem(r, 1, new QStandardItem(QString::number(r + 1)));
            table.setItem(r, 2, new QStandardItem("secret"));
        }
        table.item(0, 1)->setData(QVariant(true), Qt::DisplayRole); // a boolean prints nothing
        QTableView view;
        view.setModel(&table);
        // Hiding the view's third column keeps secret out of every page.
        view.setColumnHidden(2, true);
        view.setColumnWidth(0, 150);
        view.verticalHeader()->hide();
        report->reportDef()->addItemModel("pupils", &table);
        // Model and view are registered under the names the table element gives in model and
        // tableView.
        report->reportDef()->addTableView("pupilsView", &view);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("table.pdf");
        const QString items = "<table id=\"tab\" posX=\"0\" posY=\"0\" width=\"80\" height=\"10\" model=\"pupils\" "
                              "tableView=\"pupilsView\" tableSpacing=\"0\" cellSpacing=\"1\" elidedMode=\"0\" "
                              "showBorder=\"1\" showHeaderH=\"1\" showHeaderV=\"0\" hiddenRows=\"3,,x\"/>";
        report->setReportDef(kindsDefinition("<datasource id=\"ds\" type=\"txt\">one</datasource>",
                                             kindsDetail(items, "height=\"10\"")));
        report->runReportToPdf(pdf);
        QVERIFY2(!report->hasError(), qPrintable(report->lastErrorMsg()));
        const QStringList pages = kindsPdfPages(pdf);
        // Forty rows do not fit one page, so at least two pages are expected.
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        QStringList names;
        for (const QString &page : pages) {
            QVERIFY2(page.trimmed().startsWith("Name"), qPrintable(page)); // the header starts every page
            QVERIFY(!page.contains("secret"));
            const QRegularExpression word("Pupil(\\d+)\\s+(\\S*)");
            for (auto it = word.globalMatch(page); it.hasNext();) {
                const auto match = it.next();
                names << match.captured(1);
                // Pupil1's row, whose score is the boolean, is hidden, so Pupil2 is the first
                // score checked.
                if (match.captured(1) == "2")
                    QCOMPARE(match.captured(2), QString("2.00"));
            }
        }
        // Rows 1 and 4 (model rows 0 and 3) are listed as hidden by "3,,x".
        QStringList expected;
        for (int r = 1; r <= 40; ++r)
            if (r != 1 && r != 4)
                expected << QString::number(r);
        QCOMPARE(names, expected);
    }

    // ---- barcodes

    void barcodesDecode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("decoded");
        // Twelve digits go in; the decoded number ends with a thirteenth check digit.
        QTest::newRow("EAN-13") << 13 << "501234567890" << "EAN-13:5012345678900";
        QTest::newRow("Code 128") << 20 << "ABC-123" << "CODE-128:ABC-123";
        QTest::newRow("Code 39") << 8 << "CODE39" << "CODE-39:CODE39";
        QTest::newRow("QR Code") << 58 << "hello kit" << "QR-Code:hello kit";
        QTest::newRow("Interleaved 2 of 5") << 3 << "123456" << "I2/5:123456";
        // UPC A and UPC E are read back by zbarimg as EAN-13 with a leading zero, UPC E in its
        // expanded form.
        QTest::newRow("UPC A") << 34 << "01234567890" << "EAN-13:0012345678905";
        QTest::newRow("UPC E") << 37 << "0123456" << "EAN-13:0012345000065";
        QTest::newRow("Code 93") << 25 << "KIT93" << "CODE-93:KIT93";
        QTest::newRow("Codabar") << 18 << "A123456B" << "Codabar:A123456B";
        // The decoded text puts 01 in front of the given digits and a check digit after them.
        QTest::newRow("GS1 DataBar-14") << 29 << "1234567890123" << "DataBar:0112345678901231";
    }
    void barcodesDecode()
    {
        // Generating needs zint and decoding needs zbarimg; without either the test is skipped.
        if (QStandardPaths::findExecutable("zint").isEmpty() || QStandardPaths::findExecutable("zbarimg").isEmpty())
            QSKIP("zint or zbar-tools are not installed");
        QFETCH(int, type);
        QFETCH(QString, data);
        RKReportBarcodeItem item;
        item.barcodeData()->barcodeType = type;
        item.barcodeData()->setValue(data);
        QVERIFY(item.generateBarcode());
        // The generated symbol must be SVG text starting with an XML declaration; on failure the
        // data is printed.
        QVERIFY2(item.barcodeData()->svgData.startsWith("<?xml"), item.barcodeData()->svgData.constData());
        QTemporaryDir dir;
        const QString png = dir.filePath("code.png");
        // The QR row, type 58, gets a square image; the linear codes get 800 x 400.
        const QSize size = type == 58 ? QSize(400, 400) : QSize(800, 400);
        QVERIFY(item.renderToImage(size).save(png));
        // zbarimg -q prints type:data lines, compared with the row's decoded column.
        QTEST(kindsTool("zbarimg", {"-q", png}).trimmed(), "decoded");
    }

    void barcodeArgumentsAndErrors()
    {
        RKReportDef def;
        RKReportXMLDefReader reader(&def);
        const QString items =
            "<barcode id=\"b\" posX=\"0\" posY=\"0\" width=\"40\" height=\"20\" barcodeType=\"EANX\" "
            "code=\"12ab\" foreColor=\"#800000\" borderType=\"3\" borderWidth=\"2\" scale=\"1.5\"/>"
            "<barcode id=\"m\" posX=\"0\" posY=\"0\" width=\"40\" height=\"20\" barcodeType=\"57\" code=\"x\"/>";
        QVERIFY(reader.read(nullptr, kindsDefinition("<datasource id=\"ds\" type=\"txt\">x</datasource>",
                                                     kindsDetail(items))));
        const QList<RKReportItem *> read = def.details().first()->items();
        auto *ean = static_cast<RKReportBarcodeItem *>(read.at(0));
        auto *maxi = static_cast<RKReportBarcodeItem *>(read.at(1));
        // The symbology name EANX reads as type 13 and is written back as that number.
        QCOMPARE(ean->barcodeData()->barcodeType, 13);
        // The arguments come in this order; the EAN item read scale 1.5 yet has no --scale
        // argument, while the type 57 item, with no scale attribute, gets --scale=10.
        QCOMPARE(ean->generatorArguments(),
                 (QStringList{"--barcode=13", "--direct", "--filetype=svg", "--border=2", "--fg=800000",
                              "--data=12ab"}));
        QVERIFY(maxi->generatorArguments().contains("--scale=10"));
        const QString written = kindsWrite(def);
        QVERIFY(written.contains("barcodeType=\"13\""));
        // scale is written with two decimals.
        QVERIFY(written.contains("scale=\"1.50\""));
        if (QStandardPaths::findExecutable("zint").isEmpty())
            QSKIP("zint is not installed");
        // The generator refuses letters in an EAN: its message is the error text, drawn on pixmaps.
        QVERIFY2(ean->barcodeData()->svgData.toLower().startsWith("error"), ean->barcodeData()->svgData.constData());
        // With no painter and an empty rectangle the SVG painter only parses the text and reports
        // its error.
        RKReportBarcodeSvgPainter probe(nullptr, ean->barcodeData()->svgData, QRectF());
        QVERIFY(probe.isError());
        QVERIFY(probe.errorText().contains("Invalid character"));
        const QImage shown = ean->renderToImage(QSize(200, 100));
        // The rendered image must differ from a plain white one, so the error text was drawn.
        QVERIFY(shown != [] { QImage blank(200, 100, QImage::Format_RGB32); blank.fill(Qt::white); return blank; }());
    }

    void missingGeneratorIsReportedOnce()
    {
        RKReportDef def;
        QTemporaryDir dir;
        // An empty temporary directory as the zint path leaves no generator to find.
        def.setZintPath(dir.path());
        QSignalSpy missing(&def, &RKReportDef::zintNotFound);
        RKReportBarcodeItem first(&def);
        RKReportBarcodeItem second(&def);
        first.barcodeData()->setValue("123");
        second.barcodeData()->setValue("456");
        QVERIFY(!first.generateBarcode());
        QVERIFY(!second.generateBarcode());
        // Two failing items on the same definition emit zintNotFound only once.
        QCOMPARE(missing.count(), 1);
        // An empty value clears the symbol without starting anything.
        first.barcodeData()->svgData = "<svg/>";
        first.barcodeData()->setValue(QString());
        QVERIFY(!first.generateBarcode());
        QVERIFY(first.barcodeData()->svgData.isEmpty());
        QVERIFY(first.isSuppressed());
    }

    void svgPainterDrawsTheSubset()
    {
        const QByteArray svg = "<svg width=\"20\" height=\"10\"><desc>x</desc><g id=\"barcode\" fill=\"#000000\">"
                               "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>"
                               "<rect x=\"10\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></g></svg>";
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so it is destroyed, and drawing finished, before
            // the pixels are read.
            QPainter painter(&image);
            RKReportBarcodeSvgPainter svgPainter(&painter, svg, QRectF(0, 0, 100, 100));
            QVERIFY(svgPainter.paint(true, false));
        }
        // Twice as wide as high in a square: scaled by the width, at the top.
        QCOMPARE(QColor(image.pixel(25, 25)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(75, 25)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(50, 75)), QColor(Qt::white));

        QImage zero(50, 50, QImage::Format_RGB32);
        zero.fill(Qt::white);
        QPainter painter(&zero);
        // A drawing with zero width and height; the final pixel check shows it painted nothing.
        RKReportBarcodeSvgPainter empty(&painter, "<svg width=\"0\" height=\"0\"><g><rect width=\"5\" height=\"5\"/>"
                                                  "</g></svg>",
                                        QRectF(0, 0, 50, 50));
        empty.paint(true, true);
        // Text that is not an SVG document is refused.
        RKReportBarcodeSvgPainter notSvg(&painter, "<html/>", QRectF(0, 0, 50, 50));
        QVERIFY(!notSvg.paint(true, true));
        RKReportBarcodeSvgPainter nothing(&painter, QByteArray(), QRectF(0, 0, 50, 50));
        QVERIFY(!nothing.paint(true, false));
        // Empty data gives the generic error text.
        QCOMPARE(nothing.errorText(), QString("Barcode error"));
        // The painter is ended before reading zero, so every paint call above has reached the
        // image.
        painter.end();
        QCOMPARE(zero.pixel(2, 2), QColor(Qt::white).rgb());
    }

    // ---- graph items

    void graphItemsUseTheirRenderer()
    {
        // A renderer that records, for every paint call, its id, the data, the height in
        // millimetres and the data source id or -.
        struct Recorder : RKReportAbstractItemRendering
        {
            void paintItem(QPainter *, RKReportOutput *, const QRectF &rect, const QString &data) override
            {
                painted << QString("%1:%2:%3:%4")
                               .arg(id(), data)
                               .arg(std::lround(rect.height() / 10.0))
                               .arg(dataSource() ? dataSource()->id() : "-");
            }
            // Names ds, which the run resolves for each call: every record ends in ds.
            QString dataSourceId() const override { return "ds"; }
            QStringList painted;
        };
        Recorder byType;
        // One renderer is keyed by the number 3 and one by the class name chart, matching the keys
        // passed to setItemRenderers.
        byType.setId(3);
        Recorder byClass;
        byClass.setId("chart");
        report->reportDef()->setItemRenderers({{"3", &byType}, {"chart", &byClass}});
        const QString items =
            "<graph id=\"g1\" posX=\"0\" posY=\"0\" width=\"20\" height=\"4\" typeId=\"3\" classID=\"chart\">"
            "fixed</graph>"
            "<graph id=\"g2\" posX=\"20\" posY=\"0\" width=\"20\" height=\"4\" classID=\"chart\" "
            "resource=\"datasource\">ds.col0</graph>"
            "<graph id=\"g3\" posX=\"40\" posY=\"0\" width=\"20\" height=\"4\" classID=\"nobody\">x</graph>"
            "<graph id=\"g4\" posX=\"60\" posY=\"0\" width=\"20\" height=\"4\" classID=\"chart\" "
            "hasParameters=\"true\"><par id=\"row\" type=\"string\">$V{currentrow}</par></graph>";
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\">alpha\nbeta</datasource>",
                                            kindsDetail(items));

        // A painting output hands each row to the renderer; an item without one is only announced.
        QImage page(400, 400, QImage::Format_RGB32);
        // Gives the recorder the image output type and a painter so graph items are really
        // painted.
        struct PaintingOutput : KindsRecordingOutput
        {
            explicit PaintingOutput(QPainter *p)
            {
                setOutputType(ImageOutput);
                setPainter(p);
            }
        };
        PaintingOutput painting(new QPainter(&page)); // the output owns its painter
        report->setReportDef(xml);
        report->setOutput(&painting, false);
        QVERIFY2(report->runReport() && !report->hasError(), qPrintable(report->lastErrorMsg()));
        // g1 has typeId 3 and classID chart; only the typeId renderer paints it, once for each of
        // the two rows.
        QCOMPARE(byType.painted, (QStringList{"3:fixed:4:ds", "3:fixed:4:ds"}));
        // g2 paints each row's col0, g4 with parameters paints empty data, and g3's class nobody
        // has no renderer.
        QCOMPARE(byClass.painted, (QStringList{"chart:alpha:4:ds", "chart::4:ds", "chart:beta:4:ds", "chart::4:ds"}));
        // Four graph items on two rows give eight records, g3's included.
        QCOMPARE(painting.records.size(), 8);

        // Written back: the parameters replace the text.
        RKReportDef def;
        RKReportXMLDefReader reader(&def);
        QVERIFY(reader.read(nullptr, xml));
        const QString written = kindsWrite(def);
        QVERIFY(written.contains("hasParameters=\"true\""));
        QVERIFY(written.contains(">fixed</graph>"));
        QVERIFY(written.contains(">ds.col0</graph>"));
        // The written definition with par children also passes the grammar check.
        QVERIFY(kindsGrammarErrors(written).isEmpty());
    }

    void widgetRendererScalesToTheOutput()
    {
        KindsRecordingOutput output;
        // Three times the screen dpi gives scale 3; half the screen dpi gives 1 rather than a
        // fraction.
        output.unitConverter().setDpi(output.unitConverter().screenDpi() * 3);
        QCOMPARE(RKReportWidgetRenderer::scaleFor(&output), 3);
        output.unitConverter().setDpi(output.unitConverter().screenDpi() / 2.0);
        QCOMPARE(RKReportWidgetRenderer::scaleFor(&output), 1);

        QWidget widget;
        widget.resize(100, 50);
        widget.setAutoFillBackground(true);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, Qt::red);
        widget.setPalette(palette);
        RKReportWidgetRenderer renderer;
        renderer.setWidget(&widget);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        KindsRecordingOutput imageOutput;
        imageOutput.setOutputType(RKReportOutput::ImageOutput);
        // Twice the screen dpi on the image output sets the scale at which the widget is rendered.
        imageOutput.unitConverter().setDpi(imageOutput.unitConverter().screenDpi() * 2);
        renderer.paintItem(&painter, &imageOutput, QRectF(0, 0, 400, 400), QString());
        painter.end();
        // Kept in proportion: 200 x 100 widget pixels, painted twice as large.
        QCOMPARE(QColor(image.pixel(390, 190)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(200, 210)), QColor(Qt::white));
        // The widget keeps its 100 x 50 size after being painted at the larger scale.
        QCOMPARE(widget.size(), QSize(100, 50));
    }

    // ---- pivot model and cross table

    void pivotModelAggregates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("shown");
        // Cell ann/1 receives 2.0 and 6.0: count 2, sum 8, mean 4, population deviation sqrt(((2 -
        // 4)^2 + (6 - 4)^2) / 2) = 2, minimum 2, maximum 6.
        QTest::newRow("count") << 0 << QVariant(2);
        QTest::newRow("sum") << 1 << QVariant(8.0);
        QTest::newRow("average") << 2 << QVariant(4.0);
        QTest::newRow("population deviation") << 3 << QVariant(2.0);
        QTest::newRow("minimum") << 4 << QVariant(2.0);
        QTest::newRow("maximum") << 5 << QVariant(6.0);
    }
    void pivotModelAggregates()
    {
        QFETCH(int, code);
        RKReportPivotTableModel model;
        model.setAggregation(code);
        model.addValue("ann", 1, 2.0);
        model.addValue("bob", 2, 5.0);
        model.addValue("ann", 1, 6.0);
        // Rows are the distinct first keys, ann and bob; columns the distinct second keys, 1 and
        // 2.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 2);
        QTEST(model.data(model.index(0, 0)), "shown");
        // A pair that never received a value.
        QCOMPARE(model.data(model.index(1, 0)).toDouble(), 0.0);
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QString("bob"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toInt(), 2);
        // Row 2 lies past the two rows and gives an invalid value.
        QVERIFY(!model.data(model.index(2, 0)).isValid());
    }

    void pivotModelEdits()
    {
        RKReportPivotTableModel model;
        model.setAggregation(RKReportPivotTableModel::Average);
        model.addValue("a", "x", 3.0);
        QVERIFY(model.setData(model.index(0, 0), 9.0));
        QCOMPARE(model.data(model.index(0, 0)).toDouble(), 0.0); // its count is 0
        QVERIFY(model.setHeaderData(0, Qt::Horizontal, "new"));
        QCOMPARE(model.rowCount(), 2);
        // Repeating the same header change leaves the row count at 2.
        QVERIFY(model.setHeaderData(0, Qt::Horizontal, "new"));
        QCOMPARE(model.rowCount(), 2);
    }

    void crossTablePrintsTransposedWithTotals()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        QStringList lines{"NAME;MATH;ART;NOTE"};
        for (int i = 1; i <= 7; ++i)
            lines << QString("kid%1;%2;%3;x").arg(i).arg(i).arg(10 * i);
        // Cells with ct 2 and ct 6 carry the texts Total and Sum that the printed text is searched
        // for.
        const QString cells = "<cell ct=\"2\" dt=\"0\"><text>Total</text></cell>"
                              "<cell ct=\"6\" dt=\"0\"><text>Sum</text></cell>";
        // NAME supplies the column titles, so each kid becomes a column while MATH and ART become
        // rows.
        const QString items = QString("<crosstab id=\"ct\" posX=\"0\" posY=\"0\" width=\"80\" height=\"20\" "
                                      "datasource=\"ds\" colWidth=\"18\" rowHeight=\"6\" columnTitleSource=\"NAME\" "
                                      "hiddenColumns=\"NOTE\" tableSpacing=\"4\">%1</crosstab>")
                                  .arg(cells);
        // The cross table sits in a 5 mm report header over an empty 1 mm detail; the semicolon
        // source has a header line.
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\" columnDelimiter=\"semicolon\" "
                                            "hasColumnHeader=\"true\">" + lines.join('\n') + "</datasource>",
                                            "<reportheader id=\"RH\" height=\"5\">" + items + "</reportheader>" +
                                                kindsDetail(QString(), "height=\"1\""));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("cross.pdf");
        report->setReportDef(xml);
        report->runReportToPdf(pdf);
        QVERIFY2(!report->hasError(), qPrintable(report->lastErrorMsg()));
        const QString text = kindsTool("pdftotext", {"-layout", pdf, "-"});
        // 80 mm of page width take the header column and three records a block: three blocks, the
        // side summary and the grand total only in the last one.
        QCOMPARE(text.count("MATH"), 3);
        QCOMPARE(text.count("Total"), 1);
        QCOMPARE(text.count("NOTE"), 0);
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(text.count(QString("kid%1").arg(i)), 1);
        const QRegularExpression math("MATH((?:\\s+[\\d.]+)+)");
        QStringList mathValues;
        for (auto it = math.globalMatch(text); it.hasNext();)
            mathValues << it.next().captured(1).split(' ', Qt::SkipEmptyParts);
        // Across the three blocks MATH reads 1 to 7, then the total 28 = 1 + 2 + ... + 7.
        QCOMPARE(mathValues, (QStringList{"1", "2", "3", "4", "5", "6", "7", "28"}));
        const QRegularExpression sum("Sum((?:\\s+[\\d.]+)+)");
        QStringList sums;
        for (auto it = sum.globalMatch(text); it.hasNext();)
            sums << it.next().captured(1).split(' ', Qt::SkipEmptyParts);
        // Each kid's Sum is MATH + ART = i + 10i = 11i, and the grand total is 11 x 28 = 308.
        QCOMPARE(sums, (QStringList{"11", "22", "33", "44", "55", "66", "77", "308"}));
    }

    void crossTablePivotSorted()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        // b/t1 is 5, a/t2 is 4, then a/t1 comes twice with 3 and 7.
        const QString rows = "CLASS;TERM;SCORE\nb;t1;5\na;t2;4\na;t1;3\na;t1;7";
        const QString items =
            "<crosstab id=\"ct\" posX=\"0\" posY=\"0\" width=\"80\" height=\"20\" datasource=\"ds\" colWidth=\"15\" "
            "rowHeight=\"6\" isPivot=\"1\" ptSort=\"1\" ptAgg=\"1\" ptRow=\"CLASS\" ptColumn=\"TERM\" "
            "ptValue=\"SCORE\" showSideSummary=\"0\" showBottomSummary=\"0\"/>";
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\" columnDelimiter=\"semicolon\" "
                                            "hasColumnHeader=\"true\">" + rows + "</datasource>",
                                            "<reportheader id=\"RH\" height=\"5\">" + items + "</reportheader>" +
                                                kindsDetail(QString(), "height=\"1\""));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("pivot.pdf");
        report->setReportDef(xml);
        report->runReportToPdf(pdf);
        QVERIFY2(!report->hasError(), qPrintable(report->lastErrorMsg()));
        const QString text = kindsTool("pdftotext", {"-layout", pdf, "-"});
        // Class keys become columns; the later "a/t1" replaces the earlier; "b/t2" never occurs: 0.
        const auto row = [&text](const QString &title) {
            // Collects the numbers that follow a row title in the PDF text.
            const QRegularExpression re(title + "((?:\\s+[\\d.]+)+)");
            return re.match(text).captured(1).split(' ', Qt::SkipEmptyParts);
        };
        // Sorting puts column a before b although b comes first in the data.
        QVERIFY2(text.contains(QRegularExpression("a\\s+b")), qPrintable(text));
        QCOMPARE(row("t1"), (QStringList{"7", "5"}));
        QCOMPARE(row("t2"), (QStringList{"4", "0"}));
    }

    void crossTablesThatCannotPrintEnd_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("message");
        // colWidth 90 mm is wider than the 80 mm between the margins.
        const QString wide = "<crosstab id=\"ct\" posX=\"0\" posY=\"0\" width=\"80\" height=\"20\" datasource=\"ds\" "
                             "colWidth=\"90\" rowHeight=\"6\"/>";
        // No column fits: the run must end with no message and no error.
        QTest::newRow("no column fits") << "<reportheader id=\"RH\" height=\"5\">" + wide + "</reportheader>"
                                        << QString();
        // An autoHeight section lays its items out in zones, where a cross table is refused with
        // this message.
        QTest::newRow("in zones") << "<reportheader id=\"RH\" height=\"5\" autoHeight=\"true\">" + wide +
                                         "</reportheader>"
                                  << "Cross-Tab item is unsupported in zones.";
    }
    void crossTablesThatCannotPrintEnd()
    {
        QFETCH(QString, section);
        QFETCH(QString, message);
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\">1\n2\n3</datasource>",
                                            section + kindsDetail(QString(), "height=\"1\""));
        QImage page(800, 1000, QImage::Format_RGB32);
        struct PaintingOutput : KindsRecordingOutput
        {
            explicit PaintingOutput(QPainter *p)
            {
                setOutputType(ImageOutput);
                setPainter(p);
            }
        } painting(new QPainter(&page));
        report->setReportDef(xml);
        report->setOutput(&painting, false);
        const bool ran = report->runReport();
        QCOMPARE(report->lastErrorMsg(), message);
        // The run counts as good exactly when no message is expected.
        QCOMPARE(ran && !report->hasError(), message.isEmpty());
        // Fewer than five pages: neither case may keep starting pages.
        QVERIFY(painting.page < 5);
    }

    void tableCrossTableBarcodeAndGraphRoundTrip()
    {
        const QString items =
            "<table id=\"tb\" posX=\"0\" posY=\"0\" width=\"80\" height=\"10\" datasource=\"ds\" model=\"m\" "
            "tableView=\"v\" tableSpacing=\"1.5\" cellSpacing=\"2\" cellPadding=\"3\" elidedMode=\"1\" "
            "showBorder=\"0\" showHeaderH=\"1\" showHeaderV=\"0\" hiddenRows=\"2,5\" hiddenCols=\"1\"/>"
            "<crosstab id=\"ct\" posX=\"0\" posY=\"0\" width=\"80\" height=\"10\" datasource=\"ds\" colWidth=\"0\" "
            "rowHeight=\"-2\" showSideSummary=\"0\" columnTitleSource=\"A\" hiddenColumns=\"B,C\" isPivot=\"1\" "
            "ptAgg=\"3\" ptSort=\"1\" ptRow=\"A\" ptColumn=\"B\" ptValue=\"C\" dataColumnWidth=\"30\">"
            "<cell ct=\"4\" dt=\"1\" formatting=\"1\" precision=\"2\" fillChar=\"*\" foreColor=\"#00ff00\" "
            "bgMode=\"1\" fillStyle=\"solid\" fillColor=\"#eeeeee\"><text>NB</text><border pos=\"2\" enabled=\"1\" "
            "lineColor=\"#ff0000\" lineStyle=\"dot\" lineWidth=\"0.4\"/></cell><cell ct=\"12\"/></crosstab>"
            "<barcode id=\"bc\" posX=\"0\" posY=\"0\" width=\"40\" height=\"20\" barcodeType=\"20\" code=\"X1\" "
            "heightRatio=\"30\" borderType=\"2\" borderWidth=\"1\" showText=\"false\" resource=\"tpl\">"
            "$D{ds.A}</barcode>"
            "<graph id=\"gr\" posX=\"0\" posY=\"0\" width=\"20\" height=\"20\" classID=\"pie\">data</graph>";
        // Tab is the default delimiter, so the header line names A, B and C.
        const QString xml = kindsDefinition("<datasource id=\"ds\" type=\"txt\" hasColumnHeader=\"true\">A\tB\tC"
                                            "</datasource>",
                                            kindsDetail(items));
        RKReportDef def;
        RKReportXMLDefReader reader(&def);
        QVERIFY(reader.read(nullptr, xml));
        const QString written = kindsWrite(def);
        const QString complaint = kindsGrammarErrors(written);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint + written));
        RKReportDef again;
        RKReportXMLDefReader rereader(&again);
        QVERIFY(rereader.read(nullptr, written));
        QCOMPARE(kindsWrite(again), written);
        // Items come back in element order: table, cross table, barcode, graph.
        const QList<RKReportItem *> read = def.details().first()->items();
        auto *table = static_cast<RKReportTableItem *>(read.at(0));
        QCOMPARE(table->hiddenRowsText(), QString("2,5"));
        // The datasource attribute links the table to the definition's ds object.
        QCOMPARE(table->dataSource(), def.dataSource("ds"));
        auto *cross = static_cast<RKReportCrossTabItem *>(read.at(1));
        QCOMPARE(cross->crossData()->colWidth, 24.0); // 0 reads as the default
        // A negative row height is kept as read.
        QCOMPARE(cross->crossData()->rowHeight, -2.0);
        QCOMPARE(cross->hiddenColumnsText(), QString("B,C"));
        QCOMPARE(cross->cell(4).text, QString("NB"));
        QCOMPARE(cross->cell(4).fillChar, '*');
        QVERIFY(cross->cell(4).borders[2].enabled);
        QCOMPARE(cross->cell(4).cellType, 4);
        QVERIFY(written.contains("<text>NB</text>"));
        QVERIFY(written.contains("showText=\"false\""));
        QVERIFY(written.contains(">$D{ds.A}</barcode>"));
        QVERIFY(written.contains("classID=\"pie\""));
        QVERIFY(!written.contains("cellPadding=\"3\"")); // the table reads it only
    }
};

VELNOR_TEST_CLASS(ReportItemKindsTest);
#include "tst_reportitemkinds.moc"
