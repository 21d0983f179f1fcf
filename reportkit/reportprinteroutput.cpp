/*
 * Renders reports onto a QPrinter, a PDF file or Qt's print preview dialog. RKReportPrinterOutput
 * owns the QPrinter made in its constructors. setup() copies the page size, orientation and copies
 * from the report options onto it and may show a print dialog. begin() opens the painter,
 * newPage() moves to the next sheet, and end() closes the painter. In batch mode a single painter
 * spans every report, from the first report's begin() to the last one's end(). The PDF and preview
 * subclasses reuse this path, and RKReportPdfWriterOutput repeats it over a QPdfWriter.
 */
#include "reportkit/reportprinteroutput.h"

#include "reportkit/report.h"
#include "uidialogs/printdialog.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QSettings>

#include <cmath>
#include <memory>

namespace {
// Every page a print dialog's "all pages" stands for.
constexpr int kAllPagesEnd = 9999;
// QSettings key for the preview dialog's geometry; it is restored in the preview constructor and
// saved in its destructor.
const char *const kPreviewGeometryKey = "geometry/qtpreviewwindow";
} // namespace

// Printer mode 2 is QPrinter::HighResolution; resolution -1 is not positive, so the printer keeps
// its own resolution.
RKReportPrinterOutput::RKReportPrinterOutput(QObject *parent) : RKReportPrinterOutput(2, -1, parent)
{
}

RKReportPrinterOutput::RKReportPrinterOutput(int printerMode, int resolution, QObject *parent) : RKReportOutput(parent)
{
    setOutputType(PrinterOutput);
    m_printer = createPrinter(printerMode, resolution);
}

RKReportPrinterOutput::RKReportPrinterOutput(const QPrinterInfo &info, int printerMode, int resolution,
                                             QObject *parent)
    : RKReportOutput(parent)
{
    setOutputType(PrinterOutput);
    m_printer = new QPrinter(info, QPrinter::PrinterMode(printerMode));
    if (resolution > 0)
        m_printer->setResolution(resolution);
    // The unit converter takes the printer's actual resolution, so millimetre measures map onto
    // this device's pixels.
    unitConverter().setDpi(m_printer->resolution());
}

RKReportPrinterOutput::~RKReportPrinterOutput()
{
    deletePainter();
    delete m_printer;
}

QPrinter *RKReportPrinterOutput::createPrinter(int printerMode, int resolution)
{
    auto *printer = new QPrinter(QPrinter::PrinterMode(printerMode));
    if (resolution > 0)
        printer->setResolution(resolution);
    unitConverter().setDpi(printer->resolution());
    return printer;
}

// Options keep the oriented size, so a non-custom landscape size is turned back to portrait first.
// The size id is cast straight to a QPageSize id and used only when its Qt size lies within 0.5 mm
// on both sides. Example: 297 x 210 with orientation 1 becomes 210 x 297, matches A4 and returns
// the standard size. A mismatch falls through to an exact custom size, and a size of zero or less
// gives A4.
QPageSize RKReportPrinterOutput::pageSizeOf(const RKReportOptions &options)
{
    QSizeF portrait = options.pageSize();
    if (options.orientation() != 0 && options.pageSizeId() != RKReportOptions::CustomPageSize)
        portrait.transpose();
    const int code = options.pageSizeId();
    if (code >= 0 && code < RKReportOptions::CustomPageSize) {
        const QPageSize standard{QPageSize::PageSizeId(code)};
        const QSizeF qtSize = standard.size(QPageSize::Millimeter);
        if (std::abs(qtSize.width() - portrait.width()) < 0.5 && std::abs(qtSize.height() - portrait.height()) < 0.5)
            return standard;
    }
    if (portrait.width() <= 0 || portrait.height() <= 0)
        return QPageSize(QPageSize::A4);
    return QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Full page with zero margins puts the report's origin at the paper edge. The rotation flip runs
// after the orientation is set, and customizePrinter runs last, so it sees and can override
// everything before it.
void RKReportPrinterOutput::setupPrinter()
{
    const RKReportOptions &o = options();
    m_printer->setPageOrientation(o.orientation() == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    m_printer->setPageSize(pageSizeOf(o));
    m_printer->setFullPage(true);
    m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m_printer->setCopyCount(copies());
    unitConverter().setDpi(m_printer->resolution());
    adjustOrientation(m_printer);
    customizePrinter(m_printer);
}

// Only quarter turns swap orientation. Example: rotation 90 on a portrait layout gives landscape,
// while 0 or 180 leave it as it is.
void RKReportPrinterOutput::adjustOrientation(QPrinter *printer)
{
    const int turn = rotation();
    if (turn == 90 || turn == 270 || turn == -90)
        printer->setPageOrientation(printer->pageLayout().orientation() == QPageLayout::Portrait
                                        ? QPageLayout::Landscape
                                        : QPageLayout::Portrait);
}

void RKReportPrinterOutput::setCopies(int copies)
{
    RKReportOutput::setCopies(copies);
    m_printer->setCopyCount(copies);
}

// Returns false when the dialog cannot be made or is cancelled. Once a dialog has been accepted,
// later calls only reapply the printer settings.
bool RKReportPrinterOutput::setup()
{
    setupPrinter();
    if (!showPrintDialog() || m_dialogShown)
        return true;
    QApplication::restoreOverrideCursor();
    std::unique_ptr<TPrintDialog> dialog(TPrintDialog::create(m_printer, parentWidget()));
    if (!dialog)
        return false;
    QCoreApplication::processEvents();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    setCopies(m_printer->copyCount());
    // "All pages" becomes 1 to kAllPagesEnd; any other choice leaves the page range untouched.
    if (dialog->QAbstractPrintDialog::printRange() == QAbstractPrintDialog::AllPages)
        setPageRange(1, kAllPagesEnd);
    else if (dialog->QAbstractPrintDialog::printRange() == QAbstractPrintDialog::PageRange)
        setPageRange(dialog->fromPage(), dialog->toPage());
    unitConverter().setDpi(m_printer->resolution());
    // A standard paper picked in the dialog is written back to the options, orientation 1 meaning
    // landscape, so the layout follows the user's choice.
    const int code = m_printer->pageLayout().pageSize().id();
    if (code != QPageSize::Custom && code < RKReportOptions::CustomPageSize)
        options().setPageSizeId(code, m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
    m_dialogShown = true;
    return true;
}

void RKReportPrinterOutput::begin()
{
    // A single painter serves the whole batch. Later reports start a new sheet only when something
    // has already been drawn, so no blank first page appears.
    if (!batchMode() || isFirstInBatch()) {
        auto *painter = new QPainter;
        painter->begin(m_printer);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setRenderHint(QPainter::Antialiasing);
        applyRotation(painter);
        customizePainter(painter);
        setPainter(painter);
    }
    if (batchMode() && !isFirstInBatch() && hasContent())
        newPage();
}

void RKReportPrinterOutput::end()
{
    // Outside batch mode every report closes its painter. In a batch only the last report closes
    // it and marks the dialog as shown.
    if (!batchMode() || isLastInBatch()) {
        if (painter() && painter()->isActive())
            painter()->end();
        deletePainter();
    }
    if (batchMode() && isLastInBatch())
        m_dialogShown = true;
}

void RKReportPrinterOutput::newPage()
{
    m_printer->newPage();
    // A new page starts with the transform the first one had.
    if (painter() && isRotated())
        applyRotation(painter());
}

int RKReportPrinterOutput::resolution() const
{
    return m_printer->resolution();
}

void RKReportPrinterOutput::setResolution(int dpi)
{
    RKReportOutput::setResolution(dpi);
    m_printer->setResolution(dpi);
}

QPaintDevice *RKReportPrinterOutput::paintDevice() const
{
    return m_printer;
}

// Keeps the current width and replaces the height. Example: 210 mm wide with mm = 150 gives an
// exact 210 x 150 custom page. Values of zero or less are ignored.
void RKReportPrinterOutput::setPageHeight(double mm)
{
    if (mm <= 0)
        return;
    const QSizeF current = m_printer->pageLayout().pageSize().size(QPageSize::Millimeter);
    m_printer->setPageSize(QPageSize(QSizeF(current.width(), mm), QPageSize::Millimeter, QString(),
                                     QPageSize::ExactMatch));
}

// PDF output never shows the print dialog and always prints in colour.
RKReportPdfOutput::RKReportPdfOutput(int printerMode, int resolution, int outputFormat, QObject *parent)
    : RKReportPrinterOutput(printerMode, resolution, parent), m_format(outputFormat)
{
    setOutputType(PdfOutput);
    setShowPrintDialog(false);
    m_printer->setColorMode(QPrinter::Color);
}

void RKReportPdfOutput::setFileName(const QString &fileName)
{
    RKReportOutput::setFileName(fileName);
    m_printer->setOutputFileName(fileName);
    // Without a system printer the native format keeps writing PDF to the named file.
    m_printer->setOutputFormat(m_format == 1 ? QPrinter::NativeFormat : QPrinter::OutputFormat(m_format));
    // Whenever a file name is given, any format other than PDF is forced back to PDF; with an
    // empty name the chosen format stays.
    if (m_printer->outputFormat() != QPrinter::PdfFormat && !fileName.isEmpty())
        m_printer->setOutputFormat(QPrinter::PdfFormat);
}

// The writer is bound to its file at construction, so setFileName plays no part here.
RKReportPdfWriterOutput::RKReportPdfWriterOutput(const QString &fileName, QObject *parent)
    : RKReportOutput(parent), m_writer(new QPdfWriter(fileName))
{
    setOutputType(PdfWriterOutput);
    RKReportOutput::setFileName(fileName);
}

RKReportPdfWriterOutput::~RKReportPdfWriterOutput()
{
    deletePainter();
    delete m_writer;
}

// Builds a full-page layout with zero margins from pageSizeOf, as the printer path does.
bool RKReportPdfWriterOutput::setup()
{
    m_writer->setCreator(QStringLiteral("RKReport"));
    const RKReportOptions &o = options();
    const QPageLayout layout(RKReportPrinterOutput::pageSizeOf(o),
                             o.orientation() != 0 ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPageLayout full = layout;
    full.setMode(QPageLayout::FullPageMode);
    m_writer->setPageLayout(full);
    setResolution(m_resolution);
    // A quarter turn sets the orientation opposite to the options. Example: landscape options with
    // rotation 90 give a portrait page.
    const int turn = rotation();
    if (turn == 90 || turn == 270 || turn == -90)
        m_writer->setPageOrientation(o.orientation() != 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    return true;
}

// Same batch rules as the printer's begin(), without the customizePainter hook.
void RKReportPdfWriterOutput::begin()
{
    if (!batchMode() || isFirstInBatch()) {
        auto *painter = new QPainter;
        painter->begin(m_writer);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setRenderHint(QPainter::Antialiasing);
        applyRotation(painter);
        setPainter(painter);
    }
    if (batchMode() && !isFirstInBatch() && hasContent())
        newPage();
}

void RKReportPdfWriterOutput::end()
{
    if (!batchMode() || isLastInBatch()) {
        if (painter() && painter()->isActive())
            painter()->end();
        deletePainter();
    }
}

void RKReportPdfWriterOutput::newPage()
{
    m_writer->newPage();
    if (painter() && isRotated())
        applyRotation(painter());
}

int RKReportPdfWriterOutput::resolution() const
{
    return m_writer->resolution();
}

void RKReportPdfWriterOutput::setResolution(int dpi)
{
    RKReportOutput::setResolution(dpi);
    m_writer->setResolution(dpi);
}

QPaintDevice *RKReportPdfWriterOutput::paintDevice() const
{
    return m_writer;
}

// The preview dialog draws on the very printer this output owns, and each paintRequested signal
// calls printPreview.
RKReportQtPreviewOutput::RKReportQtPreviewOutput(int printerMode, int resolution, QObject *parent)
    : RKReportPrinterOutput(printerMode, resolution, parent), m_dialog(new QPrintPreviewDialog(m_printer))
{
    setOutputType(QtPreviewOutput);
    const QByteArray geometry = QSettings().value(QLatin1String(kPreviewGeometryKey)).toByteArray();
    if (!geometry.isEmpty())
        m_dialog->restoreGeometry(geometry);
    connect(m_dialog, &QPrintPreviewDialog::paintRequested, this, &RKReportQtPreviewOutput::printPreview);
}

RKReportQtPreviewOutput::~RKReportQtPreviewOutput()
{
    QSettings().setValue(QLatin1String(kPreviewGeometryKey), m_dialog->saveGeometry());
    delete m_dialog;
}

// Copies come from the last preview paint request rather than the print dialog, which is never
// shown here.
bool RKReportQtPreviewOutput::setup()
{
    setupPrinter();
    m_printer->setCopyCount(m_previewCopies);
    return true;
}

// The dialog's printer supplies the page range. Example: from 2 to 5 limits the run to pages 2–5,
// while 0 and 0 mean no range and select 1 to kAllPagesEnd. The report is then run again so it
// paints into the preview.
void RKReportQtPreviewOutput::printPreview(QPrinter *printer)
{
    const int from = printer->fromPage();
    const int to = printer->toPage();
    m_previewCopies = printer->copyCount();
    if (from > 0 || to > 0)
        setPageRange(from, to);
    else
        setPageRange(1, kAllPagesEnd);
    if (m_report)
        m_report->runReport();
}
