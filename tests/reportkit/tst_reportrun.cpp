// Whole runs: definitions over fixture data through the facade and the director into a recording
// output (what is drawn where), the run's errors, a run stopped by a runaway script, cancelling (also
// while a script runs), and the PDF, PDF writer and preview outputs with the page widgets.
#include "reportkit/report.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportoutput.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportpreviewpage.h"
#include "reportkit/reportprinteroutput.h"
#include "support/testmain.h"
#include "recordingoutput.h"
#include "reportfixture.h"
#include "scriptworkers.h"
#include "tabledatasource.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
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

#include <unistd.h>

using namespace ReportFixture;

namespace {

// A child source: its rows are those whose first column equals the foreign key value.
class ChildSource : public TableDataSource
{
public:
    // The child starts with no rows and keeps every row in m_all, filtering them when it is opened
    // or updated.
    ChildSource(const QString &id, const QList<QVariantList> &all)
        : TableDataSource(id, {"PARENT", "KID"}, {}), m_all(all)
    {
    }
    bool open() override
    {
        // The filter runs on open and on every update, so each time the parent moves on, the rows
        // match its current key; update returns true without reopening.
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
    // Both counts return -1 as a source that cannot tell its size; sizelessEmptySourceIsEmpty
    // shows that such a source with no rows still counts as empty.
    int rowCount() const override { return -1; }
    int size() const override { return -1; }
};

// Height (pt) of the first word of the PDF whose text is word.
double wordHeight(const QString &pdf, const QString &word)
{
    // pdftotext -bbox lists each word with its box; the height is yMax - yMin of the first match,
    // or -1 when the word is not found.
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
    // RecordingOutput keeps what is drawn as page:item:text@position strings, together with its
    // page count and a count of end calls.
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
    // A run succeeds only when runReport returns true and no error is left behind.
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
        // One data row per sample definition from the fixture, with its row count and expected
        // records.
        for (const SampleDefinition &d : sampleDefinitions())
            QTest::newRow(qPrintable(d.name)) << d.xml << d.rows << d.expected;
    }
    void definitionsDrawWhereExpected()
    {
        QFETCH(QString, xml);
        QFETCH(int, rows);
        QFETCH(QStringList, expected);
        addRows(numberedRows(rows));
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        QCOMPARE(out->records, expected);
        // A single run ends the output exactly once.
        QCOMPARE(out->ends, 1);
    }

    void tocFileStaysInTheTemporaryFolder()
    {
        addRows(numberedRows(2));
        // The file name carries the process id so runs in parallel do not share the file.
        const QString name = QString("rk_toc_%1.txt").arg(QCoreApplication::applicationPid());
        const QString path = QDir::tempPath() + "/" + name;
        QFile::remove(path);
        // The definition names the TOC file with a leading ../, yet it is read back from the
        // temporary folder under its bare name.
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
        // A header line comes first, then one line per detail row with index, group level 1, the
        // descriptor with NAME filled in, and page numbers.
        QCOMPARE(lines, QStringList({"index\tgroupLevel\tdescription\tpageNumber\tglobalPageNumber",
                                     "0\t1\tRow n1\t1\t1", "1\t1\tRow n2\t1\t1"}));
    }

    void childSourcesFollowTheirParent()
    {
        // Column 0 of the parent is the key its child sources filter on.
        auto *parent = addSource(new TableDataSource("P", {"ID", "NAME"}, {{1, "x"}, {2, "y"}, {3, "z"}}));
        parent->setPrimaryKeyColumn(0);
        auto *child = addSource(new ChildSource("C", {{1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}));
        child->setOpenRole(RKReportDataSource::OpenAsChild);
        child->setParentID("P");
        const QString xml = definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"P\"><items>" +
                                       field("pair", "$D{P.NAME}-$D{C.KID}", "tpl") + "</items></detail></details>");
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        // Each parent row prints once per matching child at 5 mm steps from 10: x with a and b, y
        // with c, z with d.
        QCOMPARE(out->records, QStringList({"1:pair:x-a@10", "1:pair:x-b@15", "1:pair:y-c@20", "1:pair:z-d@25"}));
    }

    void childWithoutParentIsRefused()
    {
        addRows(numberedRows(2));
        auto *child = addSource(new ChildSource("C", {}));
        child->setOpenRole(RKReportDataSource::OpenAsChild);
        child->setParentID("nobody");
        QVERIFY(!run(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"/></details>")));
        // A child whose parent id names no source stops the run before anything is drawn.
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
        // Row count 0 adds a source that may not be empty, while -1 (see runErrors) adds no source
        // at all.
        QTest::newRow("empty begin source") << definition(simple) << 0 << "Data not found in datasource: ds";
        QTest::newRow("no data source") << definition(simple) << -1 << "No datasource is defined.";
        const QString huge = kPageParts + "<details><detail id=\"Detail1\" height=\"90\" datasource=\"ds\"><items>" +
                             field("name", "NAME") + "</items></detail></details>";
        // A 90 mm detail does not fit the body kPageParts leaves on the page, which is reported as
        // an invalid section size.
        QTest::newRow("section taller than the page body") << definition(huge) << 2 << "Invalid section size: detail";
        const QString tall = kPageParts + "<details><detail id=\"Detail1\" height=\"70\" datasource=\"ds\"><items>" +
                             field("name", "NAME") + "</items></detail></details>";
        // A 70 mm detail passes the size check, yet a row still cannot fit a fresh page, which
        // gives a different message.
        QTest::newRow("row too tall for a fresh page") << definition(tall) << 2 << "Detail section is too large.";
        const QString badGroup = "<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><groups>"
                                 "<group id=\"g\" groupExp=\"&lt;% (( %&gt;\"><groupheader height=\"5\"/></group>"
                                 "</groups></detail></details>";
        // The template expression is escaped XML and does not parse; only the prefix of the
        // message is checked.
        QTest::newRow("group expression that fails") << definition(badGroup) << 2
                                                     << "Invalid group column or expression: ";
        const QString badPageHeader = "<pageheader id=\"PH\" height=\"95\"/>" + simple;
        QTest::newRow("page header too large") << definition(badPageHeader) << 2 << "Page header is too large.";
        // A truncated definition must fail, and the empty prefix accepts any message.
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
        // A run may not count as succeeded unless it also holds an error.
        QVERIFY(!report->succeeded() || report->hasError());
    }

    // Detail rows that fill the last page exactly leave the report footer to a page of its own (with
    // its page header), not to an error.
    void reportFooterMovesToANewPage()
    {
        // Six rows of 10 mm fill page 1 exactly, so the footer has no room left there.
        addRows(numberedRows(6));
        const QString xml = definition(kPageParts + "<reportfooter id=\"RF\" height=\"10\">" + label("end", "End")
                                       + "</reportfooter><details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\">"
                                         "<items>" + field("name", "NAME") + "</items></detail></details>");
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        QCOMPARE(out->page, 2);
        QVERIFY(out->records.filter(":name:n6@").value(0).startsWith("1:"));
        QVERIFY2(out->records.filter(":end:End@").value(0).startsWith("2:"), qPrintable(out->records.join(' ')));
        // The second page repeats the page header at 10 mm before the report footer.
        QVERIFY(out->records.contains("2:head:Head@10"));
    }

    // An empty source that may be empty gives a report without rows: headers and the report footer,
    // whose count of rows reads 0.
    void emptyAllowedSourceCountsNoRow()
    {
        addRows({})->setAllowEmpty(true);
        const QString xml = definition(
            "<variables><variable id=\"n\" type=\"num\" funcType=\"count\" scope=\"report\" initValue=\"0\">"
            "ds.NAME</variable></variables>" + kPageParts + "<reportfooter id=\"RF\" height=\"5\">" +
            field("rows", "n", "var") + "</reportfooter><details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\">"
            "<items>" + field("name", "NAME") + "</items></detail></details>");
        QVERIFY2(run(xml), qPrintable(report->lastErrorMsg()));
        // No detail record at all: the header, the footer's count 0 at 20 mm and the page number 1
        // at 80 mm.
        QCOMPARE(out->records, QStringList({"1:head:Head@10", "1:rows:0@20", "1:pg:1@80"}));
    }

    void sizelessEmptySourceIsEmpty()
    {
        // The source reports size -1 and holds no rows; with empty not allowed the run must still
        // fail as with a plain empty source.
        addSource(new SizelessSource("ds", {"CLASS", "NAME", "SCORE"}, {}))->setAllowEmpty(false);
        QVERIFY(!run(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                                field("name", "NAME") + "</items></detail></details>")));
        QCOMPARE(report->lastErrorMsg(), QString("Data not found in datasource: ds"));
        QVERIFY(out->records.isEmpty());
    }

    void cancelStopsALongReport()
    {
        addRows(numberedRows(30000));
        // processEvents lets a queued cancel reach the run while it is still producing pages.
        report->setProcessEvents(true);
        connect(report.get(), QOverload<int>::of(&RKReport::pageProgress), this, [this](int page) {
            if (page == 3)
                QTimer::singleShot(0, report.get(), &RKReport::cancel);
        });
        QVERIFY(!run(definition(kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\"><items>" +
                                field("name", "NAME") + "</items></detail></details>")));
        QCOMPARE(report->lastErrorMsg(), QString("Report process cancelled."));
        QVERIFY(out->page <= 4);
        // A cancelled run leaves no director behind.
        QVERIFY(report->director() == nullptr);
    }

    // A run stops the first time one of its scripts or templates is stopped for its time, with a
    // message that says so: six rows whose condition loops, in a script, natively in a built-in or in
    // a template, end within one script limit and a second, and the page footer's looping script
    // does not run after the stop.
    void runStopsAtItsFirstRunawayScript_data()
    {
        QTest::addColumn<QString>("condition");
        // Three ways of looping: a plain script, a built-in call that loops inside native code,
        // and a template.
        QTest::newRow("script") << "for (;;) {}";
        QTest::newRow("built-in looping natively") << "Array.prototype.includes.call({length: 4294967295}, 'x')";
        QTest::newRow("template") << "&lt;% for (;;) {} %&gt;";
    }
    void runStopsAtItsFirstRunawayScript()
    {
        QFETCH(QString, condition);
        addRows(numberedRows(6));
        RKReportEvaluator evaluator;
        // One script limit of 1000 ms plus a second gives the 2000 ms bound checked below.
        evaluator.setScriptTimeLimit(1000);
        report->setEvaluator(&evaluator);
        const QString xml = definition(
            "<pageheader id=\"PH\" height=\"10\">" + label("head", "Head") + "</pageheader><pagefooter id=\"PF\" "
            "height=\"10\">" + field("loop", "for (;;) {}", "exp") + "</pagefooter><details><detail id=\"Detail1\" "
            "height=\"10\" datasource=\"ds\" printWhen=\"" + condition + "\"><items>" + field("name", "NAME") +
            "</items></detail></details>");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!run(xml));
        const qint64 elapsed = clock.elapsed();
        // The evaluator is a local, so it is detached before it goes out of scope.
        report->setEvaluator(nullptr);
        QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        QCOMPARE(report->lastErrorMsg(), RKReportDirector::scriptTimeMessage(1000));
        // The looping condition guards every row, so no row is ever printed.
        QVERIFY2(out->records.filter(":name:").isEmpty(), qPrintable(out->records.join(' ')));
    }

    // A cancel reaches a run while one of its scripts runs, not only between rows: the script is
    // stopped at once, long before its limit.
    void cancelReachesARunningScript()
    {
        addRows(numberedRows(2));
        RKReportEvaluator evaluator;
        // A 20 s limit means only the cancel can end the script within the 10 s bound.
        evaluator.setScriptTimeLimit(20000);
        report->setEvaluator(&evaluator);
        report->setProcessEvents(true);
        // Once the worker has spent half a second on the looping script (its start takes less).
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [this] {
            const QList<qint64> workers = ScriptWorkers::running();
            // Every 20 ms the watch checks for a single script worker that has used half a second
            // of processor ticks; that amount of CPU time shows the worker is inside the loop, not
            // still starting.
            if (workers.size() == 1 && ScriptWorkers::processorTicks(workers.first()) >= sysconf(_SC_CLK_TCK) / 2)
                report->cancel();
        });
        watch.start(20);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!run(definition(kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\" "
                                "printWhen=\"for (;;) {}\"><items>" + field("name", "NAME") + "</items></detail></details>")));
        const qint64 elapsed = clock.elapsed();
        watch.stop();
        report->setEvaluator(nullptr);
        QCOMPARE(report->lastErrorMsg(), QString("Report process cancelled."));
        QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
        // Cancelling leaves no script worker running.
        QVERIFY(ScriptWorkers::running().isEmpty());
    }

    void noOutputLeavesErrorAlone()
    {
        // An error stored earlier in the definition must survive a run that fails for want of an
        // output, and no reportStarts signal is sent.
        report->reportDef()->error().setError("earlier", -1);
        QSignalSpy starts(report.get(), &RKReport::reportStarts);
        QVERIFY(!report->runReport());
        QCOMPARE(report->lastErrorMsg(), QString("earlier"));
        QCOMPARE(starts.count(), 0);
    }

    void copiesRepeatTheBody()
    {
        addRows(numberedRows(1));
        // Three copies draw the single row three times and end the output three times.
        report->setCopies(3);
        QVERIFY(run(definition("<details><detail id=\"Detail1\" height=\"5\" datasource=\"ds\"><items>" +
                               field("name", "NAME") + "</items></detail></details>")));
        QCOMPARE(out->records.size(), 3);
        QCOMPARE(out->ends, 3);
    }

    void pdfOutputsMeasureTrue()
    {
        // Both poppler tools are required; without them the whole comparison is skipped.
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
        // The PDF run leaves no output attached to the report.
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
            // qpdf --check runs only when qpdf is found, and must exit with 0.
            if (!QStandardPaths::findExecutable("qpdf").isEmpty()) {
                QProcess qpdf;
                qpdf.start(QStandardPaths::findExecutable("qpdf"), {"--check", pdf});
                qpdf.waitForFinished(60000);
                QCOMPARE(qpdf.exitCode(), 0);
            }
            const QString fonts = pdfTool("pdffonts", {pdf});
            // The PDF must name a Liberation or an Arimo font.
            QVERIFY2(fonts.contains("Liberation") || fonts.contains("Arimo"), qPrintable(fonts));
        }
        // A 10-point text is as tall printed as written by the PDF writer, and about 10 points.
        const double printedHeight = wordHeight(printed, "n1");
        const double writtenHeight = wordHeight(written, "n1");
        QVERIFY2(std::abs(printedHeight - writtenHeight) < 0.5,
                 qPrintable(QString("%1 vs %2").arg(printedHeight).arg(writtenHeight)));
        // A 10-point text is allowed from 9.5 to 13 points tall.
        QVERIFY2(printedHeight > 9.5 && printedHeight < 13.0, qPrintable(QString::number(printedHeight)));
        // The first row starts 20 mm (56.7 pt) from the top.
        const QString html = pdfTool("pdftotext", {"-bbox", printed, "-"});
        const QRegularExpressionMatch m =
            QRegularExpression("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>n1</word>").match(html);
        QVERIFY(m.hasMatch());
        // 10 mm is 28.35 points from the left and 20 mm is 56.7 points from the top, with
        // tolerances of 1.5 and 2.5 points.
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
            // The reject is queued, so the dialog closes once its own event loop runs.
            QTimer::singleShot(0, out->dialog(), &QDialog::reject);
        });
        report->runReportToQtPreview();
        // The dialog may ask for its pages more than once, so at least one end is expected.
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
        // The first output is taken into a unique_ptr so it is deleted at the end of the test.
        std::unique_ptr<RKReportOutput> first(report->output());
        // Again into an output that asks for one page only.
        auto owned = std::make_unique<RKReportPreviewOutput>();
        RKReportPreviewOutput *preview = owned.get();
        // setAutoDelete(false) together with unique_ptr ownership lets this test read the pages
        // after the run.
        preview->setAutoDelete(false);
        preview->setToPage(1);
        report->setOutput(preview, false);
        QVERIFY(report->runReport());
        report->setOutput(nullptr, false);
        // The page range does not cut a preview.
        QCOMPARE(preview->pages().size(), 2);
        QCOMPARE(preview->reportStartPages(), QList<int>({1}));
        // pageSize counts from 1; 0 and 3 lie outside the two pages and give (-1, -1).
        QCOMPARE(preview->pageSize(1), QSizeF(100, 100));
        QCOMPARE(preview->pageSize(0), QSizeF(-1, -1));
        QCOMPARE(preview->pageSize(3), QSizeF(-1, -1));
        QVERIFY(preview->page(-1).isEmpty());
        // Paints a picture on a white 400 x 400 image and counts pixels with a gray value below
        // 100.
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
            // Saving and loading again must give a picture that paints the same number of dark
            // pixels.
            QVERIFY(savePictureData(picture, again));
            QPicture copy;
            QVERIFY(loadPictureData(copy, again));
            QCOMPARE(darkPixels(copy), dark);
        }
        QPicture none;
        // Bytes that are not a picture fail to load.
        QVERIFY(!loadPictureData(none, QByteArray("no picture")));

        RKReportPreviewPageContainer container;
        // Without an output the scale stays 1.0.
        container.setScale(2.0);
        QCOMPARE(container.scale(), 1.0);
        container.setOutput(preview);
        QCOMPARE(container.pageWidgetCount(), 1);
        RKReportPreviewPage *page = container.pageWidget(0);
        const RKReportUnitConverter screen;
        // A page widget is 100 mm at screen resolution plus 5 pixels each way, and the container
        // adds 40 pixels of width and 20 of height.
        QCOMPARE(page->size(), QSize(screen.mmToPixel(100) + 5, screen.mmToPixel(100) + 5));
        QCOMPARE(container.size(), QSize(page->width() + 40, page->height() + 20));
        container.setScale(0.05);
        // The scale is clamped to 0.1 at the bottom and to 7.0 at the top.
        QCOMPARE(container.scale(), 0.1);
        container.setScale(9);
        QCOMPARE(container.scale(), 7.0);
        container.setScale(1.0);
        container.setViewMode(RKReportPreviewPageContainer::ViewDouble);
        QCOMPARE(container.pageWidgetCount(), 2);
        // In double view the second page sits at x = 20 + page width + 10, with its top at y = 10.
        QCOMPARE(container.pageWidget(1)->pos(), QPoint(20 + page->width() + 10, 10));
        container.setViewMode(RKReportPreviewPageContainer::ViewContinuous);
        container.setScale(1.5);
        QCOMPARE(container.pageWidgetCount(), 2);
        QCOMPARE(container.pageWidget(1)->scale(), 1.5);
        // Continuous view ignores showPage, so the first page stays visible.
        container.showPage(0); // nothing in continuous view
        QVERIFY(!container.pageWidget(0)->isHidden());
        container.setViewMode(RKReportPreviewPageContainer::ViewSingle);
        QCOMPARE(container.scale(), 1.5);
        // showPage counts from 1 in single view: 0 hides the page widget, while 2 shows the second
        // page in it.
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
        // Five pixels below the centre the page is plain white.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2 + 5), QColor(Qt::white));
        container.setOutput(nullptr);
        // A null output removes every page widget.
        QCOMPARE(container.pageWidgetCount(), 0);
    }
};
VELNOR_TEST_CLASS(ReportRunTest);

#include "tst_reportrun.moc"
