// The kit's preview window over real preview outputs: paging, keys, zoom, views, report jumps, the
// settings it keeps, PDF written through the facade or from the kept pages, and the facade's runs
// that open it.
#include "reportkit/report.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportpreviewpage.h"
#include "reportkit/reportpreviewwindow.h"
#include "support/screenshots.h"
#include "support/testmain.h"
#include "reportfixture.h"
#include "tabledatasource.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ReportFixture;

namespace {

// Settings names for every window in these tests; init clears this store so each test starts as if
// no window had ever saved anything.
const char *const kOrganisation = "VelnorTests";
const char *const kApplication = "kitpreview";

// Six detail rows of 10 mm fit a 100 mm page between its header and footer.
const QString kPagedReport = definition(kPageParts + "<details><detail id=\"Detail1\" height=\"10\" datasource=\"ds\">"
                                                     "<items>" + field("name", "NAME") + "</items></detail></details>");

// Sends a key press without modifiers straight to the widget, synchronously and whether or not it
// has focus.
void press(QWidget *widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class ReportPreviewWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReport> report;

    TableDataSource *addRows(int count)
    {
        // The source has the id ds that kPagedReport's detail reads, and its NAME column supplies
        // the n1, n2, ... texts searched for in the PDFs.
        auto *source = new TableDataSource("ds", {"CLASS", "NAME", "SCORE"}, numberedRows(count));
        source->setDataSourceType(RKReportDataSource::CustomSource);
        report->addCustomDataSource(source);
        return source;
    }
    // The pages of the paged report over rows; the caller owns the output.
    RKReportPreviewOutput *previewOf(int rows)
    {
        // Runs the paged report to a preview, then detaches the resulting output from the report
        // before returning it.
        addRows(rows);
        report->setReportDef(kPagedReport);
        report->runReportToPreview();
        auto *out = qobject_cast<RKReportPreviewOutput *>(report->output());
        report->setOutput(nullptr, false);
        return out;
    }
    std::unique_ptr<RKReportPreviewWindow> newWindow()
    {
        // Each window reads and writes the cleared settings store, so what one window saves is
        // exactly what the next one loads.
        auto window = std::make_unique<RKReportPreviewWindow>(nullptr, Qt::WindowFlags(), kOrganisation, kApplication);
        return window;
    }

private slots:
    void init()
    {
        // Clearing the store means a new window has no saved geometry and therefore opens
        // maximized, as the first assertion below expects.
        QSettings(kOrganisation, kApplication).clear();
        report = std::make_unique<RKReport>();
    }
    void cleanup() { report.reset(); }

    void pagesAndControlsFollowTheOutput()
    {
        auto window = newWindow();
        QVERIFY(window->windowState() & Qt::WindowMaximized); // nothing stored yet
        QCOMPARE(window->windowTitle(), QString("RKReport 2.19.0  preview"));
        QCOMPARE(window->pageCount(), 0);
        // Without an output nextPage has nowhere to go: the page stays 1 and Next is disabled.
        window->nextPage();
        QCOMPARE(window->currentPage(), 1);
        QVERIFY(!window->actionNext->isEnabled());

        // 70 rows at six per page need ceil(70 / 6) = 12 pages, the last holding four rows.
        RKReportPreviewOutput *out = previewOf(70); // 12 pages
        QVERIFY(out);
        window->setOutput(out);
        QCOMPARE(window->pageCount(), 12);
        QCOMPARE(window->pageSpin()->text(), QString("Page: 1/12"));
        QCOMPARE(window->statusBar()->currentMessage(), QString("Page: 1/12"));
        QVERIFY(!window->actionFirst->isEnabled() && !window->actionPrevious->isEnabled());
        QVERIFY(window->actionNext->isEnabled() && window->actionLast->isEnabled());
        // A single run produces one report, so both report jumps are disabled.
        QVERIFY(!window->actionNextReport->isEnabled() && !window->actionPrevReport->isEnabled());

        window->prevPage();
        QCOMPARE(window->currentPage(), 1);
        window->lastPage();
        QCOMPARE(window->currentPage(), 12);
        window->nextPage();
        QCOMPARE(window->currentPage(), 12);
        QVERIFY(!window->actionNext->isEnabled() && window->actionFirst->isEnabled());
        // Pages 0 and 13 lie outside 1..12 and are ignored, leaving page 12 current.
        for (int page : {0, 13})
            window->gotoPage(page);
        QCOMPARE(window->currentPage(), 12);
        window->gotoPage(5);
        QCOMPARE(window->currentPage(), 5);
        QCOMPARE(window->pageSpin()->value(), 5);
        // The spin box drives navigation too; page 7 is shown from the output's zero-based page 6.
        window->pageSpin()->setValue(7);
        QCOMPARE(window->currentPage(), 7);
        QCOMPARE(window->pageContainer()->pageWidget(0)->pictureData(), out->page(6));
        QCOMPARE(window->statusBar()->currentMessage(), QString("Page: 7/12"));
    }

    void keysTurnPagesAtTheEnds()
    {
        auto window = newWindow();
        window->setOutput(previewOf(70));
        window->showNormal();
        // A window lower than one page gives the vertical scroll bar a range to test against.
        window->resize(500, 300); // shorter than a page
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QScrollBar *bar = window->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        window->gotoPage(3);
        // At the bottom of page 3 PageDown turns to page 4 and scrolls to its top; PageUp at that
        // top goes back to page 3 scrolled to its bottom.
        bar->setValue(bar->maximum());
        press(window->scrollArea(), Qt::Key_PageDown);
        QCOMPARE(window->currentPage(), 4);
        QCOMPARE(bar->value(), 0);
        press(window->scrollArea(), Qt::Key_PageUp);
        QCOMPARE(window->currentPage(), 3);
        QCOMPARE(bar->value(), bar->maximum());
        // Not at the end: the key scrolls within the page.
        press(window->scrollArea(), Qt::Key_PageUp);
        QCOMPARE(window->currentPage(), 3);
        QVERIFY(bar->value() < bar->maximum());
        press(window->scrollArea(), Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        press(window->scrollArea(), Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());

        // In continuous view the keys only scroll, and the scroll position names the page.
        window->actionContinuous->trigger();
        QCOMPARE(window->viewMode(), int(RKReportPreviewPageContainer::ViewContinuous));
        QCOMPARE(window->pageContainer()->pageWidgetCount(), 12);
        bar->setValue(0);
        QCOMPARE(window->currentPage(), 1);
        press(window->scrollArea(), Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
        const int maximum = bar->maximum();
        // The page comes from the scroll position: value * 12 / maximum + 1, capped at 12; with
        // maximum 1000, value 500 gives page 7 and value 1000 gives 13, capped to 12.
        for (int value : {maximum / 2, maximum - 1, maximum}) {
            window->sliderMoved(value);
            // The product is taken in qint64 so value * 12 cannot overflow an int.
            QCOMPARE(window->currentPage(), qMin(int(qint64(value) * 12 / maximum) + 1, 12));
        }
        QCOMPARE(window->currentPage(), 12);
        window->setViewMode(2, RKReportPreviewPageContainer::ViewDouble);
        QVERIFY(window->actionDouble->isChecked());
        QCOMPARE(window->currentPage(), 2);
        window->resize(1100, 560);
        // A wider window at 120 % gives the saved screenshot of the double view.
        window->zoomChanged(QStringLiteral("120 %"));
        QCoreApplication::processEvents();
        velnor::test::saveShot(window.get(), "kit-preview-window.png");
    }

    void zoomStaysWithinItsRange_data()
    {
        // steps is a space-separated list run in order: text: passes combo text, pct: an integer
        // percentage, while plus, minus and one call the zoom actions.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("shown");
        // The scale is kept between 0.1 and 7.0, and the combo shows a text only when the scale
        // matches one of its items.
        QTest::newRow("combo item") << "text:500 %" << 5.0 << "500 %";
        QTest::newRow("small combo item") << "text:10 %" << 0.1 << "10 %";
        // Both 800 and 5 lie outside the range, so the scale stays 1.0 and the combo still shows
        // 100 %.
        QTest::newRow("percentages out of range change nothing") << "pct:800 pct:5" << 1.0 << "100 %";
        QTest::newRow("not a number") << "text:abc" << 1.0 << "100 %";
        // Each plus adds 0.1 to the scale: 1.0 becomes 1.1, and 2.0 becomes 2.1, which no combo
        // item matches.
        QTest::newRow("one step in") << "plus" << 1.1 << "110 %";
        QTest::newRow("between items shows none") << "pct:200 plus" << 2.1 << "";
        // At the 7.0 limit plus changes nothing.
        QTest::newRow("held at the top") << "pct:700 plus" << 7.0 << "";
        // minus takes 3.0 to 2.9, and one then resets the scale to 1.0.
        QTest::newRow("back to one to one") << "pct:300 minus one" << 1.0 << "100 %";
    }
    void zoomStaysWithinItsRange()
    {
        QFETCH(QString, steps);
        QFETCH(double, scale);
        QFETCH(QString, shown);
        auto window = newWindow();
        window->setOutput(previewOf(8));
        for (const QString &step : steps.split(' ')) {
            if (step.startsWith("text:"))
                window->zoomChanged(step.mid(5) + (step.endsWith('%') ? QString() : QString()));
            else if (step.startsWith("pct:"))
                window->zoomChanged(step.mid(4).toInt());
            else if (step == "plus")
                window->zoomPlus();
            else if (step == "minus")
                window->zoomMinus();
            else if (step == "one")
                window->zoom1();
        }
        // Scales are compared with a tolerance because repeated steps of 0.1 do not add up
        // exactly.
        QVERIFY(qAbs(window->pageContainer()->scale() - scale) < 1e-9);
        QCOMPARE(window->zoomCombo()->currentText(), shown);
    }

    void settingsComeBackInTheNextWindow()
    {
        {
            auto window = newWindow();
            window->setOutput(previewOf(8));
            window->showNormal();
            window->actionContinuous->trigger();
            window->zoomChanged(150);
            window->setLastDir("/tmp/reports");
            window->close();
        }
        QSettings settings(kOrganisation, kApplication);
        // Continuous view is saved as 2 and the 150 % zoom as the factor 1.5.
        QCOMPARE(settings.value("preview/viewmode").toInt(), 2);
        QCOMPARE(settings.value("preview/zoomlevel").toDouble(), 1.5);
        QCOMPARE(settings.value("preview/lastdir").toString(), QString("/tmp/reports"));
        // A geometry was saved, so the next window opens at that size and not maximized.
        QVERIFY(!settings.value("preview/geometry").toByteArray().isEmpty());
        auto window = newWindow();
        QVERIFY(!(window->windowState() & Qt::WindowMaximized));
        QCOMPARE(window->lastDir(), QString("/tmp/reports"));
        window->setOutput(previewOf(8));
        QCOMPARE(window->viewMode(), int(RKReportPreviewPageContainer::ViewContinuous));
        QVERIFY(window->actionContinuous->isChecked());
        QCOMPARE(window->pageContainer()->scale(), 1.5);
        QCOMPARE(window->zoomCombo()->currentText(), QString("150 %"));
    }

    void defaultFileNames_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("lastDir");
        QTest::addColumn<QString>("pattern");
        // An empty base name falls back to report, and a non-empty last directory is put in front
        // of it.
        QTest::newRow("plain") << "" << "/tmp" << "^/tmp/report\\.pdf$";
        QTest::newRow("no folder") << "results" << "" << "^results\\.pdf$";
        // {DT} is replaced by the current date and time, which the regular expression captures.
        QTest::newRow("date and time") << "report_{DT}" << "/tmp" << "^/tmp/report_(.+)\\.pdf$";
    }
    void defaultFileNames()
    {
        QFETCH(QString, baseName);
        QFETCH(QString, lastDir);
        QFETCH(QString, pattern);
        auto window = newWindow();
        window->setFileBaseName(baseName);
        window->setLastDir(lastDir);
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(window->defaultFileName("pdf"));
        QVERIFY2(m.hasMatch(), qPrintable(window->defaultFileName("pdf")));
        // Only the date row has a capture group, and its text must parse back as a Qt::TextDate
        // date.
        if (m.lastCapturedIndex() == 1)
            QVERIFY(QDateTime::fromString(m.captured(1), Qt::TextDate).isValid());
    }

    void reportJumpsFollowTheStartPages()
    {
        // Three reports of 3, 5 and 2 pages produced into one output start at pages 1, 4 and 9.
        auto *out = new RKReportPreviewOutput;
        RKReportOptions options;
        options.setPageSize(QSizeF(100, 100));
        out->setOptions(options);
        int index = 0;
        for (int pages : {3, 5, 2}) {
            // Report indexes are numbered from 1.
            out->setReportIndex(++index);
            out->begin();
            for (int p = 1; p < pages; ++p)
                out->newPage();
            out->end();
        }
        QCOMPARE(out->reportStartPages(), QList<int>({1, 4, 9}));
        auto window = newWindow();
        window->setOutput(out);
        QCOMPARE(window->reportCount(), 3);
        QVERIFY(window->actionNextReport->isEnabled() && !window->actionPrevReport->isEnabled());
        window->nextReport();
        QCOMPARE(window->currentPage(), 4);
        window->nextReport();
        QCOMPARE(window->currentPage(), 9);
        QVERIFY(!window->actionNextReport->isEnabled());
        // From the last report nextReport leaves the page where it is.
        window->nextReport();
        QCOMPARE(window->currentPage(), 9);
        window->firstPage();
        window->prevReport();
        QCOMPARE(window->currentPage(), 4);
        QCOMPARE(window->currentReport(), 2);
    }

    void pdfFromTheWindow_data()
    {
        // With the facade attached writePdf runs the report again and emits runPdfDone; without it
        // the window paints the pages it already holds.
        QTest::addColumn<bool>("withReport");
        QTest::newRow("run again through the facade") << true;
        QTest::newRow("kept pages painted") << false;
    }
    void pdfFromTheWindow()
    {
        QFETCH(bool, withReport);
        QTemporaryDir dir;
        auto window = newWindow();
        RKReportPreviewOutput *out = previewOf(8);
        window->setOutput(out);
        if (withReport)
            window->setReport(report.get());
        QSignalSpy done(window.get(), &RKReportPreviewWindow::runPdfDone);
        const QString file = dir.filePath("window.pdf");
        window->writePdf(file);
        QVERIFY(window->pdfWritten());
        QCOMPARE(done.count(), withReport ? 1 : 0);
        // Writing the PDF remembers its folder as the last directory.
        QCOMPARE(window->lastDir(), dir.path());
        // The window is enabled again once the PDF is written.
        QVERIFY(window->isEnabled());
        // The window still shows its own pages.
        QCOMPARE(window->output(), out);
        // Eight rows at six per page give 2 pages.
        QCOMPARE(window->pageCount(), 2);
        const QString info = pdfTool("pdfinfo", {file});
        // pdfTool returns an empty string when poppler is not installed, and the rest is skipped.
        if (info.isEmpty())
            QSKIP("poppler-utils are not installed");
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
        // A 100 mm square page measures 100 / 25.4 * 72 = 283.46 points on each side.
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+283(\\.\\d+)? x 283(\\.\\d+)? pts")), qPrintable(info));
        const QString text = pdfTool("pdftotext", {"-layout", file, "-"});
        // n6 is the last row of page 1 and n7 the first of page 2, so both pages must carry their
        // text.
        for (const char *word : {"Head", "n1", "n6", "n7", "n8"})
            QVERIFY2(text.contains(word), qPrintable(text));
    }

    void closingWhileWritingIsRefused()
    {
        auto window = newWindow();
        window->showNormal();
        // A disabled window stands for a write still running, and close is refused until it is
        // enabled again.
        window->setEnabled(false);
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        window->setEnabled(true);
        QVERIFY(window->close());
    }

    void facadeOpensTheWindowUntilItCloses()
    {
        addRows(8);
        report->setReportDef(kPagedReport);
        QPointer<RKReportPreviewWindow> seen;
        int pages = 0;
        RKReport *attached = nullptr;
        bool maximized = false;
        // The timer fires once events are processed while the run shows its window; it finds the
        // window among the top-level widgets, records its state and closes it, which lets
        // runReportToPreviewWindow return.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<RKReportPreviewWindow *>(w)) {
                    seen = window;
                    pages = window->pageCount();
                    attached = window->report();
                    maximized = window->isMaximized();
                    velnor::test::saveShot(window, "kit-preview-from-facade.png");
                    window->close();
                }
        });
        RKReportPreviewWindow *window = report->runReportToPreviewWindow(nullptr, true);
        QVERIFY(window);
        QCOMPARE(window, seen.data());
        QCOMPARE(pages, 2);
        QCOMPARE(attached, report.get());
        QVERIFY(maximized);
        // The window was closed without printing.
        QVERIFY(!window->printed());
        // The run leaves no output attached to the report.
        QVERIFY(report->output() == nullptr);
        // Deleted once control is back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(seen.isNull());
    }

    void failedRunOpensNoWindow()
    {
        // No rows while empty is not allowed makes the run fail before any window is built.
        addRows(0)->setAllowEmpty(false);
        report->setReportDef(kPagedReport);
        int opened = 0;
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<RKReportPreviewWindow *>(w)) {
                    ++opened;
                    window->close();
                }
        });
        QVERIFY(report->runReportToPreviewWindow() == nullptr);
        QVERIFY(report->hasError());
        QVERIFY2(report->lastErrorMsg().startsWith("Data not found in datasource: ds"), qPrintable(report->lastErrorMsg()));
        QVERIFY(report->output() == nullptr);
        // Processing events lets the timer fire; it must find no preview window.
        QCoreApplication::processEvents();
        QCOMPARE(opened, 0);
    }
};
VELNOR_TEST_CLASS(ReportPreviewWindowTest);

#include "tst_reportpreviewwindow.moc"
