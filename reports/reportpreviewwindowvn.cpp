/*
 * Shows a rendered report in a scroll area one page at a time, with a tool bar for zoom, page and
 * report moves, printing and export. setOutput hands the window a preview output whose pages are
 * stored picture data; the window then owns it and deletes it when replaced or destroyed, always
 * detaching the page container first. m_currentPage and m_currentReport drive navigation: showPage
 * moves the container and calls updateControls, which syncs the page spin box, whose change signal
 * comes back into loadPage. Print and PDF go through m_report when one is set, otherwise they
 * redraw the stored pages on a QPrinter; HTML and CSV export need m_report.
 */
#include "reports/reportpreviewwindowvn.h"

#include "core/filehelpers.h"
#include "core/programsettings.h"
#include "reportkit/report.h"
#include "reportkit/reportoptions.h"
#include "reportkit/reportpreviewoutput.h"
#include "reportkit/reportpreviewpage.h"
#include "reportkit/reportprinteroutput.h"
#include "reportkit/reportutils.h"
#include "reports/reportrun.h"
#include "ui/filechooser.h"
#include "uidialogs/printdialog.h"
#include "uiwidgets/tcombobox.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>

#include <memory>

RKReportPreviewScrollAreaVN::RKReportPreviewScrollAreaVN(RKReportPreviewWindowVN *window)
    : QScrollArea(window), m_window(window)
{
}

// Lets PageDown and PageUp run across page borders: PageDown at the bottom of a page opens the
// next page at its top, and PageUp at the top opens the previous page at its bottom, so reading
// with the keys is continuous.
void RKReportPreviewScrollAreaVN::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    if (event->key() == Qt::Key_PageDown && bar->value() >= bar->maximum()) {
        if (m_window->output() && m_window->currentPage() < m_window->pageCount())
            m_window->nextPage(RKReportPreviewWindowVN::Top);
        // Accepted even when there is no further page, so the key ends here at either end of the
        // report.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_PageUp && bar->value() <= bar->minimum()) {
        if (m_window->currentPage() >= 2)
            m_window->prevPage(RKReportPreviewWindowVN::Bottom);
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

RKReportPreviewWindowVN::RKReportPreviewWindowVN(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                              | Qt::CustomizeWindowHint),
      m_scrollArea(new RKReportPreviewScrollAreaVN(this)), m_container(new RKReportPreviewPageContainer),
      m_toolBar(new QToolBar(this))
{
    // Starting folder for the first proposed export name; each PDF, HTML or CSV save replaces it
    // with the chosen file's folder.
    m_lastFolder = documentsFolder();
    setWindowTitle(QStringLiteral("%1 %2 %3 preview").arg(QStringLiteral("RKReport"), RKReport::version(), QString()));
    m_toolBar->setFloatable(false);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    // The buttons carry their icon texts, so they read even where an icon is missing.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setBackgroundRole(QPalette::NoRole);
    m_scrollArea->setWidget(m_container);
    // The container keeps its own size, so a larger zoom gives scroll bars instead of being
    // squeezed into the viewport.
    m_scrollArea->setWidgetResizable(false);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_toolBar, 0, 0);
    grid->addWidget(m_scrollArea, 1, 0);
    m_container->setViewMode(RKReportPreviewPageContainer::ViewSingle);
    // Must come before updateControls, which reads the actions and the page spin box that
    // createActions creates.
    createActions();
    scrollTo(Top);
    m_container->setScale(1.0);
    updateControls();
}

RKReportPreviewWindowVN::~RKReportPreviewWindowVN()
{
    // The container is detached first so it never holds a pointer to the deleted output.
    m_container->setOutput(nullptr);
    delete m_output;
}

void RKReportPreviewWindowVN::createActions()
{
    // With endless pages set, Print and PDF are disabled and their tool tips give the reason; HTML
    // and CSV stay available.
    const bool endless = TProgramSettings::instance()->reportPaperFlag();
    const QString endlessTip = tr("Printing is not available when endless pages is selected");
    // Each action takes its icon from a resource path; the long text is its menu text and the icon
    // text is what shows beside the icon on the tool bar. An empty key sequence adds no shortcut.
    auto make = [this](const QString &text, const QString &iconText, const char *icon, const QString &tip,
                       const QKeySequence &shortcut) {
        auto *action = new QAction(QIcon(QString::fromLatin1(icon)), text, this);
        action->setIconText(iconText);
        action->setToolTip(tip);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        return action;
    };
    actionPrint = make(tr("Print the report"), tr("Print"), ":/images/printer.png", endless ? endlessTip : tr("Print"), {});
    actionPdf = make(tr("Print report to PDF file"), tr("PDF"), ":/images/pdf.png",
                     endless ? endlessTip : tr("Print to PDF file"), {});
    actionHtml = make(tr("Save report as HTML file"), tr("HTML"), ":/images/html.png", tr("Save as HTML file"), {});
    actionCsv = make(tr("Export to CSV file"), tr("CSV"), ":/images/csv.png", tr("Export to CSV file"), {});
    actionZoomIn = make(tr("Zoom in the page"), tr("Zoom in"), ":/images/zoom_in.png", tr("Zoom in page"),
                        QKeySequence(Qt::Key_Plus));
    actionZoomOut = make(tr("Zoom out page"), tr("Zoom out"), ":/images/zoom_out.png", tr("Zoom out"),
                         QKeySequence(Qt::Key_Minus));
    actionZoom1 = make(tr("Original page size"), tr("1:1"), ":/images/zoom.png", tr("1:1 size"), QKeySequence(Qt::Key_0));
    actionFirst = make(tr("First page"), tr("First"), ":/images/first.png", tr("Go to first page"),
                       QKeySequence(Qt::CTRL + Qt::Key_Home));
    actionPrevious = make(tr("Previous page"), tr("Previous"), ":/images/previous.png", tr("Go to previous page"),
                          QKeySequence(Qt::CTRL + Qt::Key_Left));
    actionNext = make(tr("Next page"), tr("Next"), ":/images/next.png", tr("Go to next page"),
                      QKeySequence(Qt::CTRL + Qt::Key_Right));
    actionLast = make(tr("Last page"), tr("Last"), ":/images/last.png", tr("Go to final page"),
                      QKeySequence(Qt::CTRL + Qt::Key_End));
    actionGoto = make(tr("Go to page..."), tr("Go to"), ":/images/pagego.png", tr("Go to specified page"),
                      QKeySequence(Qt::CTRL + Qt::Key_G));
    actionNextReport = make(tr("Next report"), tr("Next report"), ":/images/nextreport.png", tr("Go to next report"), {});
    actionPrevReport = make(tr("Previous report"), tr("Previous report"), ":/images/prevreport.png",
                            tr("Go to previous report"), {});
    actionPrint->setEnabled(!endless);
    actionPdf->setEnabled(!endless);

    connect(actionPrint, &QAction::triggered, this, &RKReportPreviewWindowVN::print);
    connect(actionPdf, &QAction::triggered, this, &RKReportPreviewWindowVN::printPDF);
    connect(actionHtml, &QAction::triggered, this, &RKReportPreviewWindowVN::saveHTML);
    connect(actionCsv, &QAction::triggered, this, &RKReportPreviewWindowVN::printCSV);
    connect(actionZoomIn, &QAction::triggered, this, &RKReportPreviewWindowVN::zoomPlus);
    connect(actionZoomOut, &QAction::triggered, this, &RKReportPreviewWindowVN::zoomMinus);
    connect(actionZoom1, &QAction::triggered, this, &RKReportPreviewWindowVN::zoom1);
    connect(actionFirst, &QAction::triggered, this, [this] { firstPage(Top); });
    connect(actionPrevious, &QAction::triggered, this, [this] { prevPage(Top); });
    connect(actionNext, &QAction::triggered, this, [this] { nextPage(Top); });
    connect(actionLast, &QAction::triggered, this, [this] { lastPage(Top); });
    connect(actionGoto, &QAction::triggered, this, &RKReportPreviewWindowVN::gotoPage);
    connect(actionNextReport, &QAction::triggered, this, &RKReportPreviewWindowVN::nextReport);
    connect(actionPrevReport, &QAction::triggered, this, &RKReportPreviewWindowVN::prevReport);
    // Not on the tool bar, but kept in step and reachable from code.
    addAction(actionNextReport);
    addAction(actionPrevReport);

    m_zoomCombo = new TComboBox(this);
    // Zoom steps are 20 to 200 percent by 10, then 300, 400 and 500, in ascending order; each item
    // keeps its percent as data, which setZoomPercent and zoomIndexChanged read back.
    QList<int> percents;
    for (int p = 20; p <= 200; p += 10)
        percents << p;
    percents << 300 << 400 << 500;
    for (int p : qAsConst(percents))
        m_zoomCombo->addItem(tr("%1 %").arg(p), p);
    m_zoomCombo->setMinimumWidth(60);
    m_zoomCombo->setFocusPolicy(Qt::NoFocus);
    connect(m_zoomCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RKReportPreviewWindowVN::zoomIndexChanged);

    // The maximum follows the page count set in setOutput; valueChanged goes to loadPage(int),
    // which ignores the page already shown.
    m_pageSpin = new QSpinBox(this);
    m_pageSpin->setPrefix(tr("Page: "));
    m_pageSpin->setMinimum(1);
    m_pageSpin->setMaximum(0);
    connect(m_pageSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int page) { loadPage(page); });

    m_toolBar->addAction(actionPrint);
    m_toolBar->addAction(actionPdf);
    m_toolBar->addAction(actionHtml);
    m_toolBar->addAction(actionCsv);
    m_toolBar->addAction(actionZoomIn);
    m_toolBar->addAction(actionZoomOut);
    m_toolBar->addAction(actionZoom1);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_zoomCombo);
    m_toolBar->addAction(actionFirst);
    m_toolBar->addAction(actionPrevious);
    m_toolBar->addAction(actionNext);
    m_toolBar->addAction(actionLast);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actionGoto);
    m_toolBar->addWidget(m_pageSpin);
    m_toolBar->addSeparator();
    // An expanding blank widget takes the rest of the tool bar's width, so the controls stay at
    // the left.
    auto *spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_toolBar->addWidget(spacer);
}

int RKReportPreviewWindowVN::pageCount() const
{
    return m_output ? m_output->pages().size() : 0;
}

int RKReportPreviewWindowVN::reportCount() const
{
    // One entry per report in the output, each the page on which that report starts.
    return m_output ? m_output->reportStartPages().size() : 0;
}

void RKReportPreviewWindowVN::setOutput(RKReportPreviewOutput *output)
{
    // Handing in the output already held keeps it; a different one deletes the old one after
    // detaching it from the container.
    if (m_output && m_output != output) {
        m_container->setOutput(nullptr);
        delete m_output;
    }
    m_output = output;
    // Taken out of Qt parent ownership, so only this window deletes it.
    if (m_output)
        m_output->setParent(nullptr);
    m_container->setOutput(m_output);
    const int count = pageCount();
    m_pageSpin->setMaximum(count);
    // The suffix shows the total, for example "Page: 3/12" for a 12-page output.
    m_pageSpin->setSuffix(QStringLiteral("/%1").arg(count));
    if (m_output) {
        m_container->showPage(1);
        m_currentPage = 1;
        updateControls();
        scrollTo(Top);
    }
}

void RKReportPreviewWindowVN::setZoomPercent(int percent)
{
    // Picks the last item whose percent is not above the request; since the items ascend, that is
    // the largest such step. For 250 it is 200 percent; for 10 nothing qualifies and the first
    // item, 20 percent, is chosen.
    int index = 0;
    for (int i = 0; i < m_zoomCombo->count(); ++i)
        if (m_zoomCombo->itemData(i, TComboBox::ValueRole).toInt() <= percent)
            index = i;
    m_zoomCombo->setCurrentIndex(index);
}

void RKReportPreviewWindowVN::zoomIndexChanged(int index)
{
    // An index of -1 or an item without a number gives 0, which leaves the scale as it is.
    const int percent = m_zoomCombo->itemData(index, TComboBox::ValueRole).toInt();
    if (percent > 0)
        m_container->setScale(percent / 100.0);
}

// Moves one step through the zoom list and stops at its ends, for example from 200 to 300 percent;
// the index change applies the scale through zoomIndexChanged.
void RKReportPreviewWindowVN::zoomPlus()
{
    if (m_zoomCombo->currentIndex() + 1 < m_zoomCombo->count())
        m_zoomCombo->setCurrentIndex(m_zoomCombo->currentIndex() + 1);
}

void RKReportPreviewWindowVN::zoomMinus()
{
    if (m_zoomCombo->currentIndex() > 0)
        m_zoomCombo->setCurrentIndex(m_zoomCombo->currentIndex() - 1);
}

void RKReportPreviewWindowVN::zoom1()
{
    setZoomPercent(100);
}

void RKReportPreviewWindowVN::scrollTo(int position)
{
    // Any position other than Top or Bottom leaves the scroll bar where it is.
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    if (position == Bottom)
        bar->setValue(bar->maximum());
    else if (position == Top)
        bar->setValue(bar->minimum());
}

// Does no bounds check; the callers keep the page within 1 to pageCount.
void RKReportPreviewWindowVN::showPage(int page)
{
    m_container->showPage(page);
    m_currentPage = page;
    updateControls();
}

// Shows the page even if it is already current, so a requested scroll position is still applied,
// as the key handler needs.
void RKReportPreviewWindowVN::loadPage(int page, int position)
{
    if (!m_output)
        return;
    showPage(page);
    scrollTo(position);
}

void RKReportPreviewWindowVN::loadPage(int page)
{
    // The spin box's slot: returning on the current page stops updateControls' setValue from
    // reloading the page and jumping to the top.
    if (page == m_currentPage || !m_output)
        return;
    showPage(page);
    scrollTo(Top);
}

void RKReportPreviewWindowVN::firstPage(int position)
{
    loadPage(1, position);
}

void RKReportPreviewWindowVN::prevPage(int position)
{
    if (m_currentPage > 1)
        loadPage(m_currentPage - 1, position);
}

void RKReportPreviewWindowVN::nextPage(int position)
{
    if (m_currentPage < pageCount())
        loadPage(m_currentPage + 1, position);
}

void RKReportPreviewWindowVN::lastPage(int position)
{
    if (m_output)
        loadPage(pageCount(), position);
}

void RKReportPreviewWindowVN::gotoPage()
{
    bool ok = false;
    // The dialog bounds the number to 1 up to the page count, at least 1 so an empty output still
    // gives a valid range; ok stays false when the dialog is cancelled.
    const int page = QInputDialog::getInt(this, tr("Go to page"), tr("Page number:"), 1, 1, qMax(1, pageCount()), 1, &ok);
    if (ok && m_output)
        loadPage(page, Top);
}

// m_currentReport counts reports from 1 and changes only here and in prevReport, not on page
// moves. With start pages [1, 5, 9] and report 1 current, this goes to report 2 on page 5.
void RKReportPreviewWindowVN::nextReport()
{
    if (m_currentReport < reportCount()) {
        ++m_currentReport;
        loadPage(m_output->reportStartPages().at(m_currentReport - 1), Top);
    }
}

void RKReportPreviewWindowVN::prevReport()
{
    if (m_currentReport >= 2 && m_output) {
        --m_currentReport;
        loadPage(m_output->reportStartPages().at(m_currentReport - 1), Top);
    }
}

void RKReportPreviewWindowVN::updateControls()
{
    const bool has = m_output != nullptr;
    // First and Previous need a page before the current one, Next and Last a page after it, and
    // the report buttons a report before or after m_currentReport.
    actionFirst->setEnabled(has && m_currentPage > 1);
    actionPrevious->setEnabled(has && m_currentPage > 1);
    actionNext->setEnabled(has && m_currentPage < pageCount());
    actionLast->setEnabled(has && m_currentPage < pageCount());
    actionNextReport->setEnabled(has && m_currentReport < reportCount());
    actionPrevReport->setEnabled(has && m_currentReport > 1);
    // Set only when different, so no needless valueChanged is sent.
    if (m_pageSpin->value() != m_currentPage)
        m_pageSpin->setValue(m_currentPage);
}

namespace {
void setUpPrinter(QPrinter &printer, const RKReportOptions &options)
{
    printer.setPageSize(RKReportPrinterOutput::pageSizeOf(options));
    // Orientation 1 means landscape and any other value portrait; full page puts the painter's
    // origin at the paper corner, where each stored page is drawn at 0, 0.
    printer.setPageOrientation(options.orientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
}
} // namespace

void RKReportPreviewWindowVN::printPages(QPrinter *printer)
{
    if (!m_output)
        return;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const bool range = printer->printRange() == QPrinter::PageRange;
    bool first = true;
    for (int i = 0; i < pageCount(); ++i) {
        // i counts pages from 0 while the printer's range is 1-based and inclusive: a range of 2
        // to 3 prints i = 1 and 2.
        if (range && (i + 1 < printer->fromPage() || i >= printer->toPage()))
            continue;
        // A new sheet is started before every printed page except the first, so no blank sheet
        // leads the output.
        if (!first)
            printer->newPage();
        first = false;
        QPicture picture;
        // A page whose picture data does not load still takes its sheet, left blank.
        if (loadPictureData(picture, m_output->pages().at(i)))
            painter.drawPicture(0, 0, picture);
    }
    painter.end();
}

void RKReportPreviewWindowVN::print()
{
    // With a report at hand, it is run again straight to the printer instead of replaying the
    // stored pages.
    if (m_report) {
        m_report->runReportToPrinter(1, true, this, QString());
        return;
    }
    if (!m_output)
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    setUpPrinter(printer, m_output->options());
    std::unique_ptr<TPrintDialog> dialog(TPrintDialog::create(&printer, this));
    // Only an accepted dialog prints.
    if (dialog->exec() == 1)
        printPages(&printer);
}

QString RKReportPreviewWindowVN::defaultFileName(const QString &extension) const
{
    return proposedReportFile(m_lastFolder, m_fileBaseName, extension);
}

void RKReportPreviewWindowVN::printPDF()
{
    const QString fileName = velnor::ui::chooseSaveFile(this, tr("Save PDF File"), defaultFileName(QStringLiteral("pdf")),
                                                        tr("Pdf files (*.pdf);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    // The window stays disabled while the file is written, so no other action starts meanwhile.
    setEnabled(false);
    m_lastFolder = QFileInfo(fileName).absolutePath();
    // Without a report, the stored pages are drawn into the PDF through a QPrinter set up like the
    // print path.
    if (m_report) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_report->runReportToPDF(fileName);
        QApplication::restoreOverrideCursor();
    } else if (m_output) {
        QPrinter printer(QPrinter::ScreenResolution);
        setUpPrinter(printer, m_output->options());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        printPages(&printer);
    }
    setEnabled(true);
}

void RKReportPreviewWindowVN::saveHTML()
{
    if (!m_report)
        return;
    const QString htmlFilter = tr("HTML files (*.html *.htm)");
    const QString spreadsheetFilter = tr("Spreadsheet HTML files (*.xls)");
    QString chosenFilter = htmlFilter;
    const QString fileName = velnor::ui::chooseSaveFile(this, tr("Save HTML File"), defaultFileName(QStringLiteral("html")),
                                                        htmlFilter + QStringLiteral(";;") + spreadsheetFilter
                                                            + QStringLiteral(";;") + tr("All files (*.*)"),
                                                        &chosenFilter);
    if (fileName.isEmpty())
        return;
    m_lastFolder = QFileInfo(fileName).absolutePath();
    // The spreadsheet variant is chosen by its filter or by an xls suffix in any case, so
    // "Report.XLS" saved under the HTML filter is still written as a spreadsheet.
    const bool spreadsheet = chosenFilter == spreadsheetFilter
                             || QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (spreadsheet)
        m_report->runReportToExcelHtml(fileName);
    else
        m_report->runReportToHtml(fileName);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // Errors are read from the report after the run, since the run calls return nothing here.
    if (m_report->hasError())
        QMessageBox::warning(this, tr("Save HTML File"), m_report->lastErrorMsg(), QMessageBox::Ok);
}

void RKReportPreviewWindowVN::printCSV()
{
    if (!m_report)
        return;
    const QString fileName = velnor::ui::chooseSaveFile(this, tr("Export to CSV File"), defaultFileName(QStringLiteral("csv")),
                                                        tr("Csv files (*.csv);;All files (*.*)"));
    if (fileName.isEmpty())
        return;
    m_lastFolder = QFileInfo(fileName).absolutePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // exportCsv returns an error text, empty on success; only a non-empty text is shown.
    const QString error = m_report->exportCsv(fileName);
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        QMessageBox::warning(this, tr("Export to CSV File"), error, QMessageBox::Ok);
}
