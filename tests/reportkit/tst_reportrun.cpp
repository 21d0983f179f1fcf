// Whole runs: definitions over fixture data through the facade and the director into a recording
// output (what is drawn where), the run's errors, cancelling, and the PDF, PDF writer and preview
// outputs with the page widgets.
#include "reportkit/report.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportpreviewpage.h"
#include "reportkit/reportprinteroutput.h"
#include "support/testmain.h"
#include "tabledatasource.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// Records every item an output receives: "page:id:text@y" with y in mm from the page's top.
class RecordingOutput : public RKReportOutput
{
public:
    RecordingOutput()
    {
        setOutputType(TextOutput);
        unitConverter().setDpi(254); // 10 pixels a millimetre
        setAutoDelete(false);
    }
    bool setup() override { return true; }
    void cleanup() override {}
    void begin() override
    {
        if (page == 0)
            page = 1;
    }
    void end() override { ++ends; }
    void newPage() override { ++page; }
    void renderItem(RKReportItem *item, const QRectF &rect) override
    {
        QString text;
        if (item->itemType() == RKReportItem::LabelItem || item->itemType() == RKReportItem::FieldItem)
            text = static_cast<RKReportLabelItem *>(item)->displayText();
        records << QString("%1:%2:%3@%4").arg(page).arg(item->id(), text).arg(std::lround(rect.y() / 10.0));
    }

    int page = 0;
    int ends = 0;
    QStringList records;
};

// A child source: its rows are those whose first column equals the foreign key value.
class ChildSource : public TableDataSource
{
public:
    ChildSource(const QString &id, const QList<QVariantList> &all)
        : TableDataSource(id, {"PARENT", "KID"}, {}), m_all(all)
    {
    }
    bool open() override
    {
        filter();
        return TableDataSource::open();
    }
    bool update() override
    {
        filter();
        return true;
    }

private:
    void filter()
    {
        QList<QVariantList> rows;
        for (const QVariantList &row : m_all)
            if (row.value(0).toString() == foreignKeyValue())
                rows << row;
        setRows(rows);
    }
    QList<QVariantList> m_all;
};

// A source that cannot tell its size, as the database drivers.
class SizelessSource : public TableDataSource
{
public:
    using TableDataSource::TableDataSource;
    int rowCount() const override { return -1; }
    int size() const override { return -1; }
};

QString options(double pageHeight, const QString &extra = QString())
{
    return QString("<options><pagesize width=\"100\" height=\"%1\">CUSTOM</pagesize><topmargin>10</topmargin>"
                   "<bottommargin>10</bottommargin><leftmargin>10</leftmargin><rightmargin>10</rightmargin>"
                   "<fontname>Liberation Sans</fontname><fontsize>10</fontsize>%2</options>")
        .arg(pageHeight)
        .arg(extra);
}

QString label(const QString &id, const QString &text, const QString &attributes = QString())
{
    return QString("<label id=\"%1\" posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" %3>%2</label>")
        .arg(id, text, attributes);
}

QString field(const QString &id, const QString &source, const QString &ftype = "ds",
              const QString &attributes = QString())
{
    const QString position = attributes.contains("posX") ? QString() : QString("posX=\"0\" ");
    return QString("<field id=\"%1\" %5posY=\"0\" width=\"60\" height=\"5\" type=\"txt\" ftype=\"%3\" %4>"
                   "%2</field>")
        .arg(id, source, ftype, attributes, position);
}

QString definition(const QString &body, double pageHeight = 100, const QString &extraOptions = QString())
{
    return QString("<RKReport version=\"2.19.0\" name=\"r\" type=\"report\">%1<datasources/>%2</RKReport>")
        .arg(options(pageHeight, extraOptions), body);
}

const QString kPageParts = "<pageheader id=\"PH\" height=\"10\">" + label("head", "Head") +
                           "</pageheader><pagefooter id=\"PF\" height=\"10\">" + field("pg", "pageno", "sys") +
                           "</pagefooter>";

QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{QString("c%1").arg((i - 1) / 3), QString("n%1").arg(i), i};
    return rows;
}

QString pdfTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Height (pt) of the first word of the PDF whose text is word.
double wordHeight(const QString &pdf, const QString &word)
{
    const QString html = pdfTool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression re(QString("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                        "yMax=\"([\\d.]+)\">%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    return m.hasMatch() ? m.captured(4).toDouble() - m.captured(2).toDouble() : -1;
}

} // namespace

class ReportRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReport> report;
    std::unique_ptr<RecordingOutput> out;

    TableDataSource *addSource(TableDataSource *source)
    {
        source->setDataSourceType(RKReportDataSource::CustomSource);
        report->addCustomDataSource(source);
        return source;
    }
    TableDataSource *addRows(const QList<QVariantList> &rows, const QString &id = "ds")
    {
        return addSource(new TableDataSource(id, {"CLASS", "NAME", "SCORE"}, rows));
    }
    bool run(const QString &xml)
    {
        report->setReportDef(xml);
        report->setOutput(out.get(), false);
        return report->runReport() && !report->hasError();
    }

private slots:
    void init()
    {
        report = std::make_unique<RKReport>();
        out = std::make_unique<RecordingOutput>();
    }
    void cleanup()
    {
        report.reset();
        out.reset();
    }

    void definitionsDrawWhereExpected_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("expected");

        const QString groups =
            "<variables><variable id=\"total\" type=\"num\" funcType=\"sum\" scope=\"group\" initValue=\"0\">"
            "ds.SCORE</variable><variable id=\"grand\" type=\"num\" funcType=\"sum\" scope=\"report\" "
            "initValue=\"0\">ds.SCORE</variable></variables>" +
            kPageParts + "<reportheader id=\"RH\" height=\"5\">" + label("title", "Title") +
            "</reportheader><reportfooter id=\"RF\" height=\"5\">" + field("g", "grand", "var") +
            "</reportfooter><details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
            field("name", "NAME") +
            "</items><groups><group id=\"byClass\" groupExp=\"$D{ds.CLASS}\" resetVariables=\"total\">"
            "<groupheader height=\"5\">" +
            field("cls", "CLASS") + "</groupheader><groupfooter height=\"5\">" + field("t", "total", "var") +
            field("last", "NAME", "ds", "posX=\"40\"") + "</groupfooter></group></groups></detail></details>";
        QTest::newRow("groups, totals, headers and footers")
            << definition(groups) << 4
            << QStringList{"1:head:Head@10", "1:title:Title@20", "1:cls:c0@25", "1:name:n1@30", "1:name:n2@35",
                           "1:name:n3@40", "1:t:6@45", "1:last:n3@45", "1:cls:c1@50", "1:name:n4@55",
                           "1:t:4@60", "1:last:n4@60", "1:g:10@65", "1:pg:1@80"};

        const QString paging = kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                field("name", "NAME") + "</items></detail></details>";
        QTest::newRow("rows break onto the next page")
            << definition(paging) << 8
            << QStringList{"1:head:Head@10", "1:name:n1@20", "1:name:n2@30", "1:name:n3@40", "1:name:n4@50",
                           "1:name:n5@60", "1:name:n6@70", "1:pg:1@80", "2:head:Head@10", "2:name:n7@20",
                           "2:name:n8@30", "2:pg:2@80"};

        const QString counted = "<pageheader id=\"PH\" height=\"10\">" + field("of", "$V{pageno} of $V{pagecount}", "tpl") +
                                "</pageheader><details><detail id=\"Detail1\" height=\"30\" datasource=\"ds\"><items>" +
                                field("name", "NAME") + "</items></detail></details>";
        QTest::newRow("double pass knows the page count")
            << definition(counted, 100, "<doublePass>true</doublePass>") << 3
            << QStringList{"1:of:1 of 2@10", "1:name:n1@20", "1:name:n2@50", "2:of:2 of 2@10", "2:name:n3@20"};

        const QString breaks = "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\" "
                               "pageBreakExp=\"$D{ds.SCORE} == 3\"><items>" +
                               field("name", "NAME") + "</items></detail></details>";
        QTest::newRow("page break expression") << definition(breaks) << 4
                                               << QStringList{"1:name:n1@10", "1:name:n2@20", "2:name:n3@10",
                                                              "2:name:n4@20"};

        const QString conditions =
            "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
            field("even", "NAME", "ds", "printWhen=\"@EVEN\"") + field("big", "SCORE", "ds", "printWhen=\"$D{SCORE} &gt; 2\" posX=\"30\"") +
            "</items></detail></details><reportfooter id=\"RF\" height=\"5\" printWhen=\"0\">" + label("no", "never") +
            "</reportfooter>";
        QTest::newRow("print conditions") << definition(conditions) << 4
                                          << QStringList{"1:even:n2@15", "1:big:3@20", "1:even:n4@25", "1:big:4@25"};

        const QString blank = "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\" hideIfBlank=\"true\"><items>" +
                              field("odd", "NAME", "ds", "printWhen=\"$D{SCORE} % 2 == 1\"") + "</items></detail></details>";
        QTest::newRow("hide if blank") << definition(blank) << 4 << QStringList{"1:odd:n1@10", "1:odd:n3@15"};

        const QString styled =
            "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>"
            "<field id=\"f\" posX=\"0\" posY=\"0\" width=\"60\" height=\"5\" type=\"num\" ftype=\"ds\" formatting=\"true\" "
            "numwidth=\"6\" format=\"f\" precision=\"1\" fillchar=\"_\" cf=\"1\"><tr>SCORE</tr><cf>"
            "font-bold: {$D{SCORE} &gt; 1}\n$V{bold} += 1</cf></field></items></detail></details>"
            "<reportfooter id=\"RF\" height=\"5\">" + field("n", "bold", "var") + "</reportfooter>";
        QTest::newRow("formatted field with conditional format")
            << definition("<variables><variable id=\"bold\" type=\"num\" funcType=\"sum\" scope=\"report\" "
                          "initValue=\"0\">%CONST</variable></variables>" + styled)
            << 2 << QStringList{"1:f:___1.0@10", "1:f:___2.0@15", "1:n:2@20"};

        const QString anchored = "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                 field("name", "NAME") + "</items></detail></details>"
                                 "<reportfooter id=\"RF\" height=\"10\" anchorToPageFooter=\"true\">" +
                                 label("end", "End") + "</reportfooter>";
        QTest::newRow("report footer anchored to the page bottom")
            << definition(anchored) << 2 << QStringList{"1:name:n1@10", "1:name:n2@20", "1:end:End@80"};

        const QString newPageFooter = "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                      field("name", "NAME") + "</items></detail></details>"
                                      "<reportfooter id=\"RF\" height=\"10\" startsOnNewPage=\"true\">" +
                                      label("end", "End") + "</reportfooter>";
        QTest::newRow("report footer on a new page")
            << definition(newPageFooter) << 1 << QStringList{"1:name:n1@10", "2:end:End@10"};
    }
    void definitionsDrawWhereExpected()
    {
        QFETCH(QString, xml);
        QFETCH(int, rows);
        QFETCH(QStringList, expected);
        addRows(numberedRows(rows));
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        QCOMPARE(out->records, expected);
        QCOMPARE(out->ends, 1);
    }

    void tocFileStaysInTheTemporaryFolder()
    {
        addRows(numberedRows(2));
        const QString name = QString("rk_toc_%1.txt").arg(QCoreApplication::applicationPid());
        const QString path = QDir::tempPath() + "/" + name;
        QFile::remove(path);
        const QString xml = definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\" "
                                       "descriptor=\"Row $D{ds.NAME}\"><items>" + field("name", "NAME") +
                                       "</items></detail></details>",
                                       100,
                                       "<tocGen>true</tocGen><tocReset>true</tocReset><tocFile>../" + name +
                                           "</tocFile><tocSectionTypes>4</tocSectionTypes>");
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        file.close();
        QFile::remove(path);
        QCOMPARE(lines, QStringList({"index\tgroupLevel\tdescription\tpageNumber\tglobalPageNumber",
                                     "0\t1\tRow n1\t1\t1", "1\t1\tRow n2\t1\t1"}));
    }

    void childSourcesFollowTheirParent()
    {
        auto *parent = addSource(new TableDataSource("P", {"ID", "NAME"}, {{1, "x"}, {2, "y"}, {3, "z"}}));
        parent->setPrimaryKeyColumn(0);
        auto *child = addSource(new ChildSource("C", {{1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}));
        child->setOpenRole(RKReportDataSource::OpenAsChild);
        child->setParentID("P");
        const QString xml = definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"P\"><items>" +
                                       field("pair", "$D{P.NAME}-$D{C.KID}", "tpl") + "</items></detail></details>");
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        QCOMPARE(out->records, QStringList({"1:pair:x-a@10", "1:pair:x-b@15", "1:pair:y-c@20", "1:pair:z-d@25"}));
    }

    void childWithoutParentIsRefused()
    {
        addRows(numberedRows(2));
        auto *child = addSource(new ChildSource("C", {}));
        child->setOpenRole(RKReportDataSource::OpenAsChild);
        child->setParentID("nobody");
        QVERIFY(!run(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"/></details>")));
        QCOMPARE(report->lastErrorMsg(), QString("Invalid child data source, \"nobody\" parent id not found"));
        QVERIFY(out->records.isEmpty());
    }

    void runErrors_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error");
        const QString simple = "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                               field("name", "NAME") + "</items></detail></details>";
        QTest::newRow("empty begin source") << definition(simple) << 0 << "Data not found in datasource: ds";
        QTest::newRow("no data source") << definition(simple) << -1 << "No datasource is defined.";
        const QString huge = kPageParts + "<details><detail id=\"Detail1\" height=\"90\" datasource=\"ds\"><items>" +
                             field("name", "NAME") + "</items></detail></details>";
        QTest::newRow("section taller than the page body") << definition(huge) << 2 << "Invalid section size: detail";
        const QString tall = kPageParts + "<details><detail id=\"Detail1\" height=\"70\" datasource=\"ds\"><items>" +
                             field("name", "NAME") + "</items></detail></details>";
        QTest::newRow("row too tall for a fresh page") << definition(tall) << 2 << "Detail section is too large.";
        const QString badGroup = "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><groups>"
                                 "<group id=\"g\" groupExp=\"&lt;% (( %&gt;\"><groupheader height=\"5\"/></group>"
                                 "</groups></detail></details>";
        QTest::newRow("group expression that fails") << definition(badGroup) << 2
                                                     << "Invalid group column or expression: ";
        const QString badPageHeader = "<pageheader id=\"PH\" height=\"95\"/>" + simple;
        QTest::newRow("page header too large") << definition(badPageHeader) << 2 << "Page header is too large.";
        QTest::newRow("unreadable definition") << "<RKReport version=\"2.19.0\"><details>" << 2 << "";
    }
    void runErrors()
    {
        QFETCH(QString, xml);
        QFETCH(int, rows);
        QFETCH(QString, error);
        if (rows >= 0)
            addRows(numberedRows(rows))->setAllowEmpty(false);
        QVERIFY(!run(xml));
        QVERIFY(report->hasError());
        QVERIFY2(report->lastErrorMsg().startsWith(error), qPrintable(report->lastErrorMsg()));
        QVERIFY(!report->succeeded() || report->hasError());
    }

    void sizelessEmptySourceIsEmpty()
    {
        addSource(new SizelessSource("ds", {"CLASS", "NAME", "SCORE"}, {}))->setAllowEmpty(false);
        QVERIFY(!run(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                                field("name", "NAME") + "</items></detail></details>")));
        QCOMPARE(report->lastErrorMsg(), QString("Data not found in datasource: ds"));
        QVERIFY(out->records.isEmpty());
    }

    void cancelStopsALongReport()
    {
        addRows(numberedRows(30000));
        report->setProcessEvents(true);
        connect(report.get(), QOverload<int>::of(&RKReport::pageProgress), this, [this](int page) {
            if (page == 3)
                QTimer::singleShot(0, report.get(), &RKReport::cancel);
        });
        QVERIFY(!run(definition(kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                field("name", "NAME") + "</items></detail></details>")));
        QCOMPARE(report->lastErrorMsg(), QString("Report process cancelled."));
        QVERIFY(out->page <= 4);
        QVERIFY(report->director() == nullptr);
    }

    void noOutputLeavesErrorAlone()
    {
        report->reportDef()->error().setError("earlier", -1);
        QSignalSpy starts(report.get(), &RKReport::reportStarts);
        QVERIFY(!report->runReport());
        QCOMPARE(report->lastErrorMsg(), QString("earlier"));
        QCOMPARE(starts.count(), 0);
    }

    void copiesRepeatTheBody()
    {
        addRows(numberedRows(1));
        report->setCopies(3);
        QVERIFY(run(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                               field("name", "NAME") + "</items></detail></details>")));
        QCOMPARE(out->records.size(), 3);
        QCOMPARE(out->ends, 3);
    }

    void pdfOutputsMeasureTrue()
    {
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        addRows(numberedRows(8));
        QTemporaryDir dir;
        const QString printed = dir.filePath("printed.pdf");
        const QString written = dir.filePath("written.pdf");
        const QString xml = definition(kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                       field("name", "NAME") + "</items></detail></details>");
        report->setReportDef(xml);
        report->runReportToPdf(printed);
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        QVERIFY(report->output() == nullptr);
        report->runReportToPdfWriter(written);
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        for (const QString &pdf : {printed, written}) {
            const QString info = pdfTool("pdfinfo", {pdf});
            QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
            // 100 mm square pages.
            QVERIFY2(info.contains(QRegularExpression("Page size:\\s+283(\\.\\d+)? x 283(\\.\\d+)? pts")), qPrintable(info));
            const QString text = pdfTool("pdftotext", {"-layout", pdf, "-"});
            for (const char *word : {"Head", "n1", "n6", "n7", "n8"})
                QVERIFY2(text.contains(word), qPrintable(text));
            if (!QStandardPaths::findExecutable("qpdf").isEmpty()) {
                QProcess qpdf;
                qpdf.start(QStandardPaths::findExecutable("qpdf"), {"--check", pdf});
                qpdf.waitForFinished(60000);
                QCOMPARE(qpdf.exitCode(), 0);
            }
            const QString fonts = pdfTool("pdffonts", {pdf});
            QVERIFY2(fonts.contains("Liberation") || fonts.contains("Arimo"), qPrintable(fonts));
        }
        // A 10-point text is as tall printed as written by the PDF writer, and about 10 points.
        const double printedHeight = wordHeight(printed, "n1");
        const double writtenHeight = wordHeight(written, "n1");
        QVERIFY2(std::abs(printedHeight - writtenHeight) < 0.5,
                 qPrintable(QString("%1 vs %2").arg(printedHeight).arg(writtenHeight)));
        QVERIFY2(printedHeight > 9.5 && printedHeight < 13.0, qPrintable(QString::number(printedHeight)));
        // The first row starts 20 mm (56.7 pt) from the top.
        const QString html = pdfTool("pdftotext", {"-bbox", printed, "-"});
        const QRegularExpressionMatch m =
            QRegularExpression("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>n1</word>").match(html);
        QVERIFY(m.hasMatch());
        QVERIFY2(std::abs(m.captured(1).toDouble() - 28.35) < 1.5, qPrintable(m.captured(1)));
        QVERIFY2(std::abs(m.captured(2).toDouble() - 56.7) < 2.5, qPrintable(m.captured(2)));
    }

    void qtPreviewRunsOnPaintRequest()
    {
        addRows(numberedRows(8));
        report->setReportDef(definition(kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                        field("name", "NAME") + "</items></detail></details>"));
        QSignalSpy ends(report.get(), &RKReport::reportEnds);
        // The dialog asks for its pages while it opens; it is closed once the event loop runs.
        connect(report.get(), &RKReport::showQtPreviewDialog, this, [this] {
            auto *out = qobject_cast<RKReportQtPreviewOutput *>(report->output());
            QVERIFY(out);
            QTimer::singleShot(0, out->dialog(), &QDialog::reject);
        });
        report->runReportToQtPreview();
        QVERIFY(ends.count() >= 1);
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        QCOMPARE(report->pageCount(), 2);
        QVERIFY(report->output() == nullptr);
    }

    void previewPagesRoundTripAsPictures()
    {
        addRows(numberedRows(8));
        report->setReportDef(definition(kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                        field("name", "NAME") + "</items></detail></details>"));
        report->runReportToPreview();
        QVERIFY2(report->succeeded(), qPrintable(report->lastErrorMsg()));
        QVERIFY(qobject_cast<RKReportPreviewOutput *>(report->output()));
        std::unique_ptr<RKReportOutput> first(report->output());
        // Again into an output that asks for one page only.
        auto owned = std::make_unique<RKReportPreviewOutput>();
        RKReportPreviewOutput *preview = owned.get();
        preview->setAutoDelete(false);
        preview->setToPage(1);
        report->setOutput(preview, false);
        QVERIFY(report->runReport());
        report->setOutput(nullptr, false);
        // The page range does not cut a preview.
        QCOMPARE(preview->pages().size(), 2);
        QCOMPARE(preview->reportStartPages(), QList<int>({1}));
        QCOMPARE(preview->pageSize(1), QSizeF(100, 100));
        QCOMPARE(preview->pageSize(0), QSizeF(-1, -1));
        QCOMPARE(preview->pageSize(3), QSizeF(-1, -1));
        QVERIFY(preview->page(-1).isEmpty());
        const auto darkPixels = [](const QPicture &picture) {
            QImage image(400, 400, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.drawPicture(0, 0, picture);
            painter.end();
            int dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
            return dark;
        };
        for (const QByteArray &bytes : preview->pages()) {
            QVERIFY(!bytes.isEmpty());
            QPicture picture;
            QVERIFY(loadPictureData(picture, bytes));
            const int dark = darkPixels(picture);
            QVERIFY(dark > 20);
            QByteArray again;
            QVERIFY(savePictureData(picture, again));
            QPicture copy;
            QVERIFY(loadPictureData(copy, again));
            QCOMPARE(darkPixels(copy), dark);
        }
        QPicture none;
        QVERIFY(!loadPictureData(none, QByteArray("no picture")));

        RKReportPreviewPageContainer container;
        container.setScale(2.0);
        QCOMPARE(container.scale(), 1.0);
        container.setOutput(preview);
        QCOMPARE(container.pageWidgetCount(), 1);
        RKReportPreviewPage *page = container.pageWidget(0);
        const RKReportUnitConverter screen;
        QCOMPARE(page->size(), QSize(screen.mmToPixel(100) + 5, screen.mmToPixel(100) + 5));
        QCOMPARE(container.size(), QSize(page->width() + 40, page->height() + 20));
        container.setScale(0.05);
        QCOMPARE(container.scale(), 0.1);
        container.setScale(9);
        QCOMPARE(container.scale(), 7.0);
        container.setScale(1.0);
        container.setViewMode(RKReportPreviewPageContainer::ViewDouble);
        QCOMPARE(container.pageWidgetCount(), 2);
        QCOMPARE(container.pageWidget(1)->pos(), QPoint(20 + page->width() + 10, 10));
        container.setViewMode(RKReportPreviewPageContainer::ViewContinuous);
        container.setScale(1.5);
        QCOMPARE(container.pageWidgetCount(), 2);
        QCOMPARE(container.pageWidget(1)->scale(), 1.5);
        container.showPage(0); // nothing in continuous view
        QVERIFY(!container.pageWidget(0)->isHidden());
        container.setViewMode(RKReportPreviewPageContainer::ViewSingle);
        QCOMPARE(container.scale(), 1.5);
        container.showPage(0);
        QVERIFY(container.pageWidget(0)->isHidden());
        container.showPage(2);
        QVERIFY(!container.pageWidget(0)->isHidden());
        QCOMPARE(container.pageWidget(0)->pictureData(), preview->page(1));
        // The page paints its picture: dark text on a white page.
        container.setScale(1.0);
        const QImage image = container.pageWidget(0)->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 2; x < image.width() - 7; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++dark;
        QVERIFY(dark > 20);
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2 + 5), QColor(Qt::white));
        container.setOutput(nullptr);
        QCOMPARE(container.pageWidgetCount(), 0);
    }
};
VELNOR_TEST_CLASS(ReportRunTest);

#include "tst_reportrun.moc"
