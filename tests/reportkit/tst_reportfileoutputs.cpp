// The file outputs of the kit run through the facade: page images against poppler's rendering of the
// PDF of the same report, text templates, and HTML and spreadsheet HTML read back with an HTML5
// parser.
#include "reportkit/report.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reporthtmloutput.h"
#include "reportkit/reportimageoutput.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reporttextoutput.h"
#include "reportkit/reportunitconverter.h"
#include "support/testmain.h"
#include "support/html5lib.h"
#include "reportfixture.h"
#include "tabledatasource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace ReportFixture;

namespace {

using velnor::test::pythonWithHtml5lib;

// Every td and th in document order (text, class, style, align, nowrap, inside another cell), every
// element name, the
// title and the img sources, as html5lib reads the file.
const char *const kParseScript = R"(
import sys, json, html5lib
doc = html5lib.parse(open(sys.argv[1], 'rb').read(), namespaceHTMLElements=False)
cells, tags, images, title = [], set(), [], ''
def walk(el, inCell):
    global title
    if not isinstance(el.tag, str):
        return
    tags.add(el.tag)
    if el.tag in ('td', 'th'):
        cells.append({'text': ''.join(el.itertext()).strip(), 'tag': el.tag, 'class': el.get('class', ''),
                      'style': el.get('style', ''), 'align': el.get('align'), 'nowrap': el.get('nowrap'),
                      'nested': inCell})
    elif el.tag == 'img':
        images.append(el.get('src', ''))
    elif el.tag == 'title':
        title = ''.join(el.itertext())
    for child in el:
        walk(child, inCell or el.tag in ('td', 'th'))
walk(doc, False)
json.dump({'cells': cells, 'tags': sorted(tags), 'images': images, 'title': title}, sys.stdout)
)";

// The texts of the non-empty cells (spacer cells hold a no-break space only).
QStringList cellTexts(const QJsonObject &parsed)
{
    // The parse script strips each cell's text, and Python's strip also removes the no-break
    // space, so spacer cells arrive here empty and are dropped; the remaining texts keep document
    // order, including cells nested inside other cells.
    QStringList texts;
    for (const QJsonValue &cell : parsed.value("cells").toArray()) {
        const QString text = cell.toObject().value("text").toString();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

QJsonObject cellWithClass(const QJsonObject &parsed, const QString &cssClass)
{
    for (const QJsonValue &cell : parsed.value("cells").toArray())
        if (cell.toObject().value("class").toString() == cssClass)
            return cell.toObject();
    return QJsonObject();
}

// A file that cannot be opened reads as an empty string, so a missing output and an empty output
// compare the same way. Text mode matches writeText, so line endings round-trip on every platform.
QString readText(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// A failed open is recorded by QVERIFY, which returns from this helper only; the calling test goes
// on and fails at its own checks instead.
void writeText(const QString &file, const QString &text)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    f.write(text.toUtf8());
}

// A text field of the source column at a position (mm).
QString fieldAt(const QString &id, const QString &column, double x, double y)
{
    // The first arg call fills %1 and %2, then each number takes the lowest placeholder left. For
    // example, fieldAt("score", "SCORE", 25.5, 5) yields posX="25.5" posY="5" with SCORE as the
    // field text. Width and height are always 60 by 5 mm.
    return QString("<field id=\"%1\" posX=\"%3\" posY=\"%4\" width=\"60\" height=\"5\" type=\"txt\" "
                   "ftype=\"ds\">%2</field>")
        .arg(id, column)
        .arg(x)
        .arg(y);
}

// Only pixels darker than mid grey count, so the pale fringes that the two renderers anti-alias
// differently are left out of the comparison.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Ink pixels of a that have no ink pixel of b within radius pixels.
int unmatchedInk(const QImage &a, const QImage &b, int radius, int *inkCount)
{
    // For every dark pixel of a, a square window of side 2*radius+1 in b is searched, which is 25
    // pixels for radius 2; the search stops at the first dark pixel it finds. Neighbours outside b
    // count as not dark, so ink at a's border can go unmatched when b is smaller.
    int unmatched = 0;
    int ink = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!isInk(a.pixel(x, y)))
                continue;
            ++ink;
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    found = bx >= 0 && by >= 0 && bx < b.width() && by < b.height() && isInk(b.pixel(bx, by));
                }
            // The total dark pixel count of a is returned through inkCount, so the caller can
            // judge the unmatched count as a share of it.
            unmatched += found ? 0 : 1;
        }
    }
    *inkCount = ink;
    return unmatched;
}

} // namespace

// Each test function and each data row starts from a new report and an empty temporary directory,
// because QTest calls init and cleanup around every row.
class ReportFileOutputsTest : public QObject
{
    Q_OBJECT

    velnor::test::Html5libRunner m_parser{kParseScript};
    // Returns the JSON object that kParseScript dumps, with keys cells, tags, images and title.
    QJsonObject parseHtml(const QString &file) { return m_parser.run(file, 60000); }

    std::unique_ptr<RKReport> report;
    std::unique_ptr<QTemporaryDir> dir;

    // Every test reads through one source named "ds". Definitions refer to its columns as ds.NAME
    // and similar, and the default columns are CLASS, NAME and SCORE.
    void addRows(const QList<QVariantList> &rows, const QStringList &columns = {"CLASS", "NAME", "SCORE"})
    {
        auto *source = new TableDataSource("ds", columns, rows);
        source->setDataSourceType(RKReportDataSource::CustomSource);
        report->addCustomDataSource(source);
    }
    // All outputs and templates live in the temporary directory, so the directory listing checks
    // see only what the report wrote.
    QString path(const QString &name) const { return dir->filePath(name); }

private slots:
    void init()
    {
        report = std::make_unique<RKReport>();
        dir = std::make_unique<QTemporaryDir>();
    }
    // The report is destroyed before the directory is removed.
    void cleanup()
    {
        report.reset();
        dir.reset();
    }

    // Tolerance: the two renderers place glyph edges differently by a pixel or so and anti-alias
    // apart, so a page matches when at most 10 % of either side's dark pixels have no dark pixel of
    // the other within 2 pixels, and both hold about as much ink.
    void imagesMatchThePdf_data()
    {
        // One row per sample definition of the fixture, with its XML and the number of source rows
        // it needs.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("rows");
        for (const SampleDefinition &d : sampleDefinitions())
            QTest::newRow(qPrintable(d.name)) << d.xml << d.rows;
    }
    void imagesMatchThePdf()
    {
        // Both tools are needed: pdfinfo for the page count and size, and pdftoppm for the
        // reference rendering.
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
            QSKIP("poppler-utils are not installed");
        QFETCH(QString, xml);
        QFETCH(int, rows);
        addRows(numberedRows(rows));
        report->setReportDef(xml);
        // The PDF and the page images come from the same report and data, so any difference lies
        // between the two renderers.
        report->runReportToPdf(path("r.pdf"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        report->runReportToImage(path("r.png"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        // Running to a file leaves no output object set on the report.
        QVERIFY(report->output() == nullptr);

        const QString info = pdfTool("pdfinfo", {path("r.pdf")});
        // pdfinfo reports the size in points, such as "Page size: 283.46 x 283.46 pts"; the two
        // captures are width and height.
        const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
        QVERIFY2(pages.hasMatch() && size.hasMatch(), qPrintable(info));
        const int pageCount = pages.captured(1).toInt();
        QVERIFY(pageCount >= 1);
        // The last page has an image and the page after it has none, so exactly as many images
        // were written as the PDF has pages.
        QVERIFY(QFileInfo::exists(RKReportImageOutput::pageFileName(path("r.png"), pageCount)));
        QVERIFY(!QFileInfo::exists(RKReportImageOutput::pageFileName(path("r.png"), pageCount + 1)));

        const int dpi = int(RKReportUnitConverter().dpi());
        // Points are converted to pixels at the converter's dpi. At 96 dpi, for instance, 283.46
        // pt gives 283.46 / 72 * 96 = 377.95, which rounds to 378 pixels.
        const QSize expected(std::lround(size.captured(1).toDouble() / 72.0 * dpi),
                             std::lround(size.captured(2).toDouble() / 72.0 * dpi));
        for (int page = 1; page <= pageCount; ++page) {
            const QImage ours(RKReportImageOutput::pageFileName(path("r.png"), page));
            QVERIFY(!ours.isNull());
            // One pixel of slack allows each side to round the page size differently.
            QVERIFY2(std::abs(ours.width() - expected.width()) <= 1 && std::abs(ours.height() - expected.height()) <= 1,
                     qPrintable(QString("%1x%2 vs %3x%4").arg(ours.width()).arg(ours.height())
                                    .arg(expected.width()).arg(expected.height())));
            const QString prefix = path(QString("poppler%1").arg(page));
            QProcess pdftoppm;
            // -f and -l pick the single page, and -singlefile makes pdftoppm write prefix.png with
            // no page-number suffix, which is the name loaded below.
            pdftoppm.start(QStandardPaths::findExecutable("pdftoppm"),
                           {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                            "-singlefile", "-png", path("r.pdf"), prefix});
            QVERIFY(pdftoppm.waitForFinished(60000));
            const QImage theirs(prefix + ".png");
            QVERIFY(!theirs.isNull());
            int oursInk = 0, theirsInk = 0;
            const int oursAlone = unmatchedInk(ours, theirs, 2, &oursInk);
            const int theirsAlone = unmatchedInk(theirs, ours, 2, &theirsInk);
            // The figures go into every failure message, so a failing page shows how far off it
            // was.
            const QString figures = QString("page %1: ink %2 / %3, unmatched %4 / %5")
                                        .arg(page).arg(oursInk).arg(theirsInk).arg(oursAlone).arg(theirsAlone);
            // A blank page on either side would pass the share checks trivially, so both sides
            // must hold some ink.
            QVERIFY2(oursInk > 0 && theirsInk > 0, qPrintable(figures));
            // At most 10 % unmatched on each side: with 5000 dark pixels, up to 500 may lack a
            // partner within 2 pixels.
            QVERIFY2(oursAlone * 10 <= oursInk && theirsAlone * 10 <= theirsInk, qPrintable(figures));
            // Neither side may hold twice the ink of the other: 5000 against 9999 passes, and 5000
            // against 10000 fails.
            QVERIFY2(oursInk * 2 > theirsInk && theirsInk * 2 > oursInk, qPrintable(figures));
        }
    }

    void pageImagesAreNamedAfterTheFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "report.png" << QStringList{"report_p1.png", "report_p2.png"} << QByteArray("png");
        // The base name is cut at the first dot, so report.final.jpg gives report_p1.jpg.
        // QImageReader names the format jpeg, not jpg.
        QTest::newRow("base name up to the first dot")
            << "report.final.jpg" << QStringList{"report_p1.jpg", "report_p2.jpg"} << QByteArray("jpeg");
    }
    void pageImagesAreNamedAfterTheFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, written);
        QFETCH(QByteArray, format);
        addRows(numberedRows(8));
        report->setReportDef(sampleDefinitions().at(1).xml); // two pages
        report->runReportToImage(path(fileName));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        // entryList sorts by name by default, so the comparison also proves that nothing but the
        // page images was written.
        QStringList files = QDir(dir->path()).entryList(QDir::Files);
        QCOMPARE(files, written);
        // When the environment variable is set, the first page is copied out for inspection; this
        // does not affect the result.
        const QString shots = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            QFile::copy(path(written.first()), QDir(shots).filePath("kit-image-output-" + written.first()));
        const RKReportUnitConverter screen;
        for (const QString &file : written) {
            QImageReader reader(path(file));
            QCOMPARE(reader.format(), format);
            const QImage image = reader.read();
            // Each page image is the 100 mm square page in screen pixels. Corners above grey 240
            // count as white, which allows slight tinting but no painted border or item.
            QCOMPARE(image.size(), QSize(screen.mmToPixel(100), screen.mmToPixel(100)));
            // Nothing is painted in the corners: every page starts white up to its last pixel.
            for (const QPoint &corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1),
                                         QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1)})
                QVERIFY(qGray(image.pixel(corner)) > 240);
        }
    }

    void endlessReportIsOneCroppedImage()
    {
        addRows(numberedRows(3));
        report->setReportDef(definition("<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                            field("name", "NAME") + "</items></detail></details>",
                                        100, "<endless>true</endless>"));
        report->runReportToImage(path("long.png"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        // An endless report writes a single file under the given name, with no _p page suffix.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"long.png"});
        const QImage image(path("long.png"));
        const RKReportUnitConverter screen;
        QCOMPARE(image.width(), screen.mmToPixel(100));
        // Content ends 40 mm from the top (10 mm margin and three 10 mm rows); the bottom margin follows.
        QCOMPARE(image.height(), screen.mmToPixel(50));
    }

    void templateBlocksFollowTheReport()
    {
        addRows(numberedRows(4));
        const QString tpl = path("t.txt");
        // The first D.Detail1 block is replaced by the later one, so "replaced" never appears. The
        // indented BEGIN {X} line is not taken as a marker and is printed as text with each row.
        // The $D placeholder in the DH block stays literal, and the empty RH block adds nothing.
        writeText(tpl, "lines outside blocks are ignored\n"
                       "<!-- BEGIN {DH} -->\nstart $D{ds.NAME}\n<!-- END -->\n"
                       "<!-- BEGIN {PH} -->\npage\n<!-- END -->\n"
                       "<!-- BEGIN {RH} -->\n<!-- END -->\n"
                       "<!-- BEGIN {GH.Detail1.byClass} -->\nclass $D{ds.CLASS}\n<!-- END -->\n"
                       "<!-- BEGIN {D.Detail1} -->\nreplaced\n<!-- END -->\n"
                       "<!-- BEGIN {D.Detail1} -->\n <!-- BEGIN {X} -->\nrow $D{ds.NAME} $F{name}\n<!-- END -->\n"
                       "<!-- BEGIN {GF.Detail1.byClass} -->\ntotal $V{total}\n<!-- END -->\n"
                       "<!-- BEGIN {DF} -->\nend\n<!-- END -->\n");
        report->setReportDef(sampleDefinitions().at(0).xml);
        report->runReportToText(path("out.txt"), tpl);
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        // Rows 1 to 3 form class c0 and row 4 forms class c1; each group header and footer wraps
        // its rows. The totals 6 = 1+2+3 and 4 show that SCORE carries the row number. The PH and
        // DF blocks print once.
        QCOMPARE(readText(path("out.txt")),
                 QString("start $D{ds.NAME}\npage\nclass c0\n"
                         " <!-- BEGIN {X} -->\nrow n1 n1\n <!-- BEGIN {X} -->\nrow n2 n2\n <!-- BEGIN {X} -->\nrow n3 n3\n"
                         "total 6\nclass c1\n <!-- BEGIN {X} -->\nrow n4 n4\ntotal 4\nend\n"));
    }

    void textTemplatesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("written");
        // A template without blocks, or whose last BEGIN line is incomplete, still succeeds and
        // writes an empty output. Nested blocks, a stray END, an empty file or a missing file all
        // fail.
        QTest::newRow("no blocks") << "just text\n" << true << "";
        QTest::newRow("nested block") << "<!-- BEGIN {DH} -->\n<!-- BEGIN {DF} -->\n<!-- END -->\n" << false << "";
        QTest::newRow("end outside a block") << "<!-- END -->\n" << false << "";
        QTest::newRow("empty file") << "" << false << "";
        QTest::newRow("missing file") << QString() << false << "";
        QTest::newRow("block left open") << "<!-- BEGIN {DH} -->\nx\n<!-- BEGIN" << true << "";
    }
    void textTemplatesThatCannotBeRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, written);
        addRows(numberedRows(2));
        const QString tpl = path("t.txt");
        // A null text writes no template, which gives the missing-file row; the empty-file row
        // passes "", which is not null, so an empty file is written.
        if (!text.isNull())
            writeText(tpl, text);
        report->setReportDef(sampleDefinitions().at(1).xml);
        report->runReportToText(path("out.txt"), tpl);
        QCOMPARE(report->succeeded(), ok);
        if (!ok) {
            QVERIFY(report->hasError());
            // Every failing row reports this same message.
            QCOMPARE(report->lastErrorMsg(), QString("Invalid text output template."));
        } else {
            QCOMPARE(readText(path("out.txt")), written);
        }
    }

    // A document has no pages: the page header prints once at its top and the page footer once at
    // its end, where a painted run repeats them on every page, and a double-pass report counts the one
    // page the document has. The spreadsheet writes numeric fields as plain numbers.
    void htmlHoldsTheValuesInOrder_data()
    {
        // sheetExpected differs from expected only where a sample's numeric fields print formatted
        // on the page.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("sheetExpected");
        const QHash<QString, QStringList> unpaged{
            {"rows break onto the next page", {"Head", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "1"}},
            {"double pass knows the page count", {"1 of 1", "n1", "n2", "n3"}}};
        const QHash<QString, QStringList> numbers{{"formatted field with conditional format", {"1", "2", "2"}}};
        for (const SampleDefinition &d : sampleDefinitions()) {
            QStringList texts;
            for (const QString &record : d.expected)
                texts << record.section(':', 2).section('@', 0, 0);
            // Rows of the unpaged table replace the texts that a paged run would print.
            texts = unpaged.value(d.name, texts);
            // Without an entry in numbers, the spreadsheet must hold the same texts as the HTML.
            QTest::newRow(qPrintable(d.name)) << d.xml << d.rows << texts << numbers.value(d.name, texts);
        }
    }
    void htmlHoldsTheValuesInOrder()
    {
        const QString python = pythonWithHtml5lib();
        if (python.isEmpty())
            QSKIP("python3-html5lib is not installed");
        QFETCH(QString, xml);
        QFETCH(int, rows);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, sheetExpected);
        addRows(numberedRows(rows));
        report->setReportDef(xml);
        report->runReportToHtml(path("r.html"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        report->runReportToExcelHtml(path("r.xls"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        QVERIFY(report->output() == nullptr);
        const QJsonObject html = parseHtml(path("r.html"));
        const QJsonObject sheet = parseHtml(path("r.xls"));
        // The title is the output file's base name, without its extension.
        QCOMPARE(html.value("title").toString(), QString("r"));
        QCOMPARE(cellTexts(html), expected);
        QCOMPARE(cellTexts(sheet), sheetExpected);
    }

    // The style rule of a label's cell: every look of the item in its declaration, in order, and
    // nothing for what equals the report's defaults (left, black, transparent, the report's font).
    void labelStylesFollowTheItem_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("declarations");
        QTest::newRow("defaults") << "" << "vertical-align:top;";
        // The alignment attribute holds Qt::Alignment flags: 33 is AlignLeft|AlignTop, 132
        // AlignHCenter|AlignVCenter, 66 AlignRight|AlignBottom and 8 AlignJustify. Left and top
        // equal the defaults, so only vertical-align:top remains.
        QTest::newRow("left and top flags") << "alignment=\"33\"" << "vertical-align:top;";
        QTest::newRow("centred in the middle") << "alignment=\"132\"" << "text-align:center;vertical-align:middle;";
        QTest::newRow("right at the bottom") << "alignment=\"66\"" << "text-align:right;vertical-align:bottom;";
        QTest::newRow("justified") << "alignment=\"8\"" << "text-align:justify;vertical-align:top;";
        QTest::newRow("colours on a filled background")
            << "forecolor=\"#ff0000\" backcolor=\"#ffff00\" bgMode=\"fb\""
            << "vertical-align:top;color:#ff0000;background-color:#ffff00;";
        // With a transparent mode the back colour is ignored, even though it is set.
        QTest::newRow("transparent background") << "backcolor=\"#ffff00\" bgMode=\"tr\"" << "vertical-align:top;";
        QTest::newRow("own font") << "fontName=\"DejaVu Serif\" fontSize=\"14\""
                                  << "vertical-align:top;font-family:DejaVu Serif;font-size:14pt;";
        QTest::newRow("demibold is bold") << "fontWeight=\"demibold\"" << "vertical-align:top;font-weight:bold;";
        // The expected string also fixes the order: underline comes before letter-spacing, and
        // line-through after it.
        QTest::newRow("every font style")
            << "fontWeight=\"bold\" fontItalic=\"true\" fontUnderline=\"true\" fontStrikeOut=\"true\" "
               "letterSpacing=\"2\" capital=\"3\""
            << "vertical-align:top;font-weight:bold;font-style:italic;text-decoration:underline;letter-spacing:2px;"
               "text-decoration:line-through;font-variant:small-caps;";
    }
    void labelStylesFollowTheItem()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, declarations);
        addRows(numberedRows(1));
        report->setReportDef(definition("<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                        label("l", "Text", attributes) + "</items></detail></details>"));
        report->runReportToHtml(path("r.html"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        const QString html = readText(path("r.html"));
        // Whatever width the rule starts with, the capture holds every declaration after it, up to
        // the closing brace.
        const QRegularExpressionMatch rule =
            QRegularExpression("td\\.Detail1_item_l\\{width:\\d+px;([^}]*)\\}").match(html);
        QVERIFY2(rule.hasMatch(), qPrintable(html));
        QCOMPARE(rule.captured(1), declarations);
        // The cell carries its class only; all of its look comes from the rule above.
        QVERIFY(html.contains("<td class=\"Detail1_item_l\">Text</td>"));
    }

    // A double-pass report written as a document counts the one page the document has.
    void doublePassDocumentCountsItsOnePage()
    {
        addRows(numberedRows(3));
        const SampleDefinition counted = sampleDefinitions().at(2);
        // Checking the name guards against the fixture reordering its samples, which would
        // silently test another definition.
        QCOMPARE(counted.name, QString("double pass knows the page count"));
        report->setReportDef(counted.xml);
        report->runReportToHtml(path("r.html"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        const QString html = readText(path("r.html"));
        // In a document the page header appears exactly once, and the page count it shows is 1.
        QCOMPARE(html.count(">1 of 1<"), 1);
        QVERIFY(!html.contains(" of 2<"));
        report->runReportToExcelHtml(path("r.xls"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        QVERIFY(readText(path("r.xls")).contains(">1 of 1<"));
        // Painted pages still count theirs.
        RKReportPreviewOutput preview;
        preview.setAutoDelete(false);
        // The same definition run onto painted pages, through a preview output kept on the stack.
        report->setOutput(&preview, false);
        QVERIFY(report->runReport());
        // The output is cleared again before the local preview is destroyed at the end of the
        // test.
        report->setOutput(nullptr, false);
        QCOMPARE(preview.pages().size(), 2);
        // With three rows the painted run has two pages, and pageCount reports the same number as
        // the preview.
        QCOMPARE(report->pageCount(), 2);
    }

    void dataValuesAreEscaped_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("html") << false;
        QTest::newRow("spreadsheet html") << true;
    }
    void dataValuesAreEscaped()
    {
        const QString python = pythonWithHtml5lib();
        if (python.isEmpty())
            QSKIP("python3-html5lib is not installed");
        QFETCH(bool, sheet);
        // The value mixes tags, an ampersand, a script element and quotes; each must survive as
        // plain text.
        const QString hostile = "<b>Ann</b> & <script>alert(1)</script> \"x\"";
        addRows({{"c", hostile, 1}});
        // A static label may carry markup of its own; the field's value is data.
        report->setReportDef(definition("<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                        label("note", "&lt;i&gt;static&lt;/i&gt;") +
                                        fieldAt("name", "NAME", 0, 5) +
                                        "</items></detail></details>"));
        const QString file = path(sheet ? "r.xls" : "r.html");
        if (sheet)
            report->runReportToExcelHtml(file);
        else
            report->runReportToHtml(file);
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        const QJsonObject parsed = parseHtml(file);
        // The field's cell text equals the raw value, which shows that every character was
        // escaped.
        QCOMPARE(cellTexts(parsed), QStringList({"static", hostile}));
        const QJsonArray tags = parsed.value("tags").toArray();
        QVERIFY(tags.contains("i"));
        QVERIFY(!tags.contains("script"));
        // Neither the b nor the script element of the value became an element.
        QVERIFY(!tags.contains("b"));
    }

    // Table cells are data and come out as text; images go inline in HTML and into numbered files
    // beside a spreadsheet document, sized like the item's rectangle.
    void tablesAndImagesInHtml_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("html") << false;
        QTest::newRow("spreadsheet html") << true;
    }
    void tablesAndImagesInHtml()
    {
        const QString python = pythonWithHtml5lib();
        if (python.isEmpty())
            QSKIP("python3-html5lib is not installed");
        QFETCH(bool, sheet);
        // Cell texts hold markup and an ampersand, to show that table cells are escaped like field
        // values.
        QStandardItemModel model(3, 3);
        model.setHorizontalHeaderLabels({"<Name>", "Hidden", "Score"});
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem(QString("a&b <i>%1</i>").arg(r)));
            model.setItem(r, 1, new QStandardItem("secret"));
            model.setItem(r, 2, new QStandardItem(QString::number(r * 10)));
        }
        QTableView view;
        view.setModel(&model);
        // The model and the view are registered under the names the table item refers to as
        // model="m" and tableView="v".
        report->reportDef()->addItemModel("m", &model);
        report->reportDef()->addTableView("v", &view);
        addRows(numberedRows(1));
        // A 40 by 20 pixel red PNG is embedded as base64 in a static image item of 20 by 10 mm,
        // which has the same 2:1 proportions.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        report->setReportDef(definition(
            "<details><detail id=\"Detail1\" height=\"30\" datasource=\"ds\"><items>"
            "<table id=\"tab\" posX=\"0\" posY=\"0\" width=\"80\" height=\"10\" model=\"m\" tableView=\"v\" showHeaderH=\"1\" "
            "hiddenRows=\"1\" hiddenCols=\"1\"/>"
            "<image id=\"pic\" posX=\"0\" posY=\"12\" width=\"20\" height=\"10\" resource=\"static\" format=\"b64\">" +
            QString::fromLatin1(png.toBase64()) + "</image></items></detail></details>"));
        const QString file = path(sheet ? "r.xls" : "r.html");
        if (sheet)
            report->runReportToExcelHtml(file);
        else
            report->runReportToHtml(file);
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        const QJsonObject parsed = parseHtml(file);
        QStringList inner;
        for (const QJsonValue &cell : parsed.value("cells").toArray())
            if (cell.toObject().value("nested").toBool())
                inner << cell.toObject().value("text").toString();
        // hiddenRows and hiddenCols of 1 drop row 1 and the column holding "secret". The nested
        // cells are the header row, then rows 0 and 2, with the markup kept as text.
        QCOMPARE(inner, QStringList({"<Name>", "Score", "a&b <i>0</i>", "0", "a&b <i>2</i>", "20"}));
        QVERIFY(!parsed.value("tags").toArray().contains("i"));
        const QJsonArray images = parsed.value("images").toArray();
        QCOMPARE(images.size(), 1);
        const QString source = images.first().toString();
        QImage shown;
        if (sheet) {
            // The spreadsheet's image is a file in a directory named after the output plus _files;
            // since the output path is absolute, the src is too.
            QCOMPARE(source, file + "_files/image0001.png");
            shown.load(source);
        } else {
            QVERIFY(source.startsWith("data:image/png;base64,"));
            // mid(22) skips "data:image/png;base64,", which is 22 characters long.
            shown.loadFromData(QByteArray::fromBase64(source.mid(22).toLatin1()), "PNG");
        }
        QCOMPARE(shown.size(), picture.size());
        QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::red));
        // The picture keeps its proportions inside the 20 by 10 mm item.
        const QRegularExpressionMatch size =
            QRegularExpression("<img width=\"(\\d+)\" height=\"(\\d+)\" src=").match(readText(file));
        QVERIFY(size.hasMatch());
        const int width = size.captured(1).toInt();
        // Three pixels of slack allow for how the item's width is rounded to pixels.
        QVERIFY2(std::abs(width - RKReportUnitConverter().mmToPixel(20)) <= 3, qPrintable(size.captured(0)));
        // Height times two must equal width, so the 2:1 picture was neither stretched nor
        // squeezed.
        QCOMPARE(size.captured(2).toInt() * 2, width);
    }

    void spreadsheetNumbersKeepTheirPrecision_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("style");
        // The cell text always keeps every digit of the value, while the number format carries the
        // display. No formatting gives #,##0, precision 2 gives #,##0.00, and formatting without
        // precision gives #,##0. with nothing after the point.
        QTest::newRow("millions stay whole") << QVariant(1234567) << "" << "1234567"
                                             << "vnd.ms-excel.numberformat:#,##0";
        QTest::newRow("fractions keep their digits")
            << QVariant(2.718281828459) << "formatting=\"true\" precision=\"2\"" << "2.718281828459"
            << "vnd.ms-excel.numberformat:#,##0.00";
        QTest::newRow("formatting without precision ends at the point")
            << QVariant(-0.5) << "formatting=\"true\"" << "-0.5" << "vnd.ms-excel.numberformat:#,##0.";
        // Colours come first in the style, and the number format comes last.
        QTest::newRow("coloured") << QVariant(7) << "forecolor=\"#ff0000\" bgMode=\"op\" backcolor=\"#ffff00\""
                                  << "7" << "color:#ff0000;background-color:#ffff00;vnd.ms-excel.numberformat:#,##0";
    }
    void spreadsheetNumbersKeepTheirPrecision()
    {
        const QString python = pythonWithHtml5lib();
        if (python.isEmpty())
            QSKIP("python3-html5lib is not installed");
        QFETCH(QVariant, value);
        QFETCH(QString, attributes);
        QFETCH(QString, text);
        QFETCH(QString, style);
        addRows({{"c", "n", value}});
        report->setReportDef(definition(
            "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>"
            "<field id=\"v\" posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" type=\"num\" ftype=\"ds\" " +
            attributes + ">SCORE</field></items></detail></details>"));
        report->runReportToExcelHtml(path("r.xls"));
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        const QJsonObject parsed = parseHtml(path("r.xls"));
        QCOMPARE(cellTexts(parsed), QStringList{text});
        const QJsonObject cell = parsed.value("cells").toArray().first().toObject();
        QCOMPARE(cell.value("style").toString(), style);
        // Each spreadsheet number cell is left-aligned and does not wrap, whatever its item's
        // style.
        QCOMPARE(cell.value("align").toString(), QString("left"));
        QCOMPARE(cell.value("nowrap").toString(), QString("nowrap"));
    }

    void htmlLayoutStrategiesAndStyleSheets_data()
    {
        QTest::addColumn<int>("strategy");
        QTest::addColumn<QString>("cssFile");
        QTest::addColumn<int>("tables");
        QTest::addColumn<QString>("cssWritten");
        // Strategy 0 writes one table per section, two here: the page header and the detail. Any
        // other value writes one table per printed line: one header line plus three rows of two
        // lines each gives 7.
        QTest::newRow("table per section, styles inside") << 0 << "" << 2 << "";
        QTest::newRow("any other strategy is a table per row") << 7 << "" << 7 << "";
        // "@" writes the style sheet beside the output under the base name cut at the first dot,
        // so r.final.html gives r.css. A relative path is resolved against the output's directory.
        QTest::newRow("style sheet beside the output") << 0 << "@" << 2 << "r.css";
        QTest::newRow("relative style sheet") << 1 << "styles/s.css" << 7 << "styles/s.css";
    }
    void htmlLayoutStrategiesAndStyleSheets()
    {
        QFETCH(int, strategy);
        QFETCH(QString, cssFile);
        QFETCH(int, tables);
        QFETCH(QString, cssWritten);
        addRows(numberedRows(3));
        // A page header and three detail rows, the second field 25.5 mm in on its own row.
        report->setReportDef(definition("<pageheader id=\"PH\" height=\"10\">" + label("head", "Head") +
                                        "</pageheader><details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\">"
                                        "<items>" + field("name", "NAME") +
                                        fieldAt("score", "SCORE", 25.5, 5) +
                                        "</items></detail></details>"));
        report->runReportToHTML(path("r.final.html"), strategy, cssFile);
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        const QString html = readText(path("r.final.html"));
        QCOMPARE(html.count("<table"), tables);
        // Odd and even classes alternate by record, and each record prints on two lines, so
        // records 1 and 3 give four odd rows and record 2 gives two even ones.
        QCOMPARE(html.count("<tr class=\"r_Detail1_odd\">"), 4);  // rows 1 and 3, two lines each
        QCOMPARE(html.count("<tr class=\"r_Detail1_even\">"), 2);
        // The second line of each record starts with a spacer cell ahead of the score field, and
        // the spacer gets a width rule of its own.
        const int spacer = RKReportUnitConverter().mmToPixel(25);
        const QString rule = QString("td.Detail1_spc_row1{width:%1px;}").arg(spacer);
        // The grid's edges are 0, 25.5, 60 and 85.5 mm: every table has its three columns, and a cell
        // spans the columns its item covers.
        QCOMPARE(html.count("<colgroup><col style=\"width:"), tables);
        // The score field covers 25.5 to 85.5 mm, so it spans the last two columns after the
        // spacer; the name field and the head label cover 0 to 60 mm and span the first two.
        QVERIFY(html.contains("<td class=\"Detail1_spc_row1\">&nbsp;</td><td class=\"Detail1_item_score\" colspan=\"2\">1</td>"));
        QVERIFY(html.contains("<td class=\"Detail1_item_name\" colspan=\"2\">n1</td>"));
        QVERIFY(html.contains("<td class=\"PH_item_head\" colspan=\"2\">Head</td>"));
        // The placeholder where the style rules go is always replaced, whether the rules end up
        // inline or in a linked file.
        QVERIFY(!html.contains("<!-- ##CSS## -->"));
        if (cssWritten.isEmpty()) {
            QVERIFY(html.contains(rule));
            QVERIFY(!html.contains("<link"));
        } else {
            const QString css = readText(path(cssWritten));
            QVERIFY2(css.contains(rule), qPrintable(css));
            QVERIFY(css.startsWith("body{"));
            const QString href = cssFile == "@" ? "file:///" + path("r.css") : cssFile;
            QVERIFY2(html.contains(QString("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(href)),
                     qPrintable(html));
            // With a linked style sheet the rules appear only in the CSS file, never in the HTML
            // as well.
            QVERIFY(!html.contains(rule));
        }
    }
};
VELNOR_TEST_CLASS(ReportFileOutputsTest);

#include "tst_reportfileoutputs.moc"
