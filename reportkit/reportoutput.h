#pragma once
// Base of every destination a report is produced into (printer, PDF, images, text, HTML, the kit's
// preview) and the null output that counts pages without producing anything.
//
// Calling order of one run: the facade copies the definition's options (setOptions), the batch flags
// and the page selection into the output and calls setup; when that succeeds the director sets the
// report index, calls begin, newPage before every produced page after the first (isPageInRange
// decides which pages are produced), sectionStarts / renderSection or the items / sectionEnds for
// each section, setLastPagePosition and end; cleanup follows every setup, successful or not.
// Items paint through painter() only on the painting outputs (codes 0, 1, 2, 3, 6, 16) and call
// renderItem on every output after painting.
#include "reportkit/reportoptions.h"
#include "reportkit/reportunitconverter.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;
class QWidget;
class RKReportEvaluator;
class RKReportItem;
class RKReportSection;

class RKReportOutput : public QObject
{
    Q_OBJECT
public:
    enum OutputType {
        PreviewOutput = 0,
        QtPreviewOutput = 1,
        PrinterOutput = 2,
        PdfOutput = 3,
        ImageOutput = 6,
        TextOutput = 7,
        HtmlOutput = 9,
        ExcelHtmlOutput = 11,
        NullOutput = 14,
        PdfWriterOutput = 16
    };
    // 0: items paint into page geometry; 1: markup outputs lay items out themselves.
    enum RenderMode { PaintMode = 0, MarkupMode = 1 };
    // The last page produced when nothing sets one; selection ranges never reach past it.
    static constexpr int kLastPage = 99999;

    explicit RKReportOutput(QObject *parent = nullptr);
    // Deletes the painter.
    ~RKReportOutput() override;

    virtual void setCopies(int copies) { m_copies = copies; }
    virtual void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Prepares the output before a report; false stops the run.
    virtual bool setup() = 0;
    // After each report of a run, whether setup succeeded or not.
    virtual void cleanup() = 0;
    // Creates the painter, opens the file or starts the first page.
    virtual void begin() = 0;
    // Ends the painter, writes or keeps the result, deletes the painter.
    virtual void end() = 0;
    virtual void newPage() = 0;
    // Called by every item after painting itself, with its rectangle in output pixels.
    virtual void renderItem(RKReportItem *item, const QRectF &rect);
    // The converter's resolution, truncated.
    virtual int resolution() const;
    virtual void setResolution(int dpi);
    // The device items measure text against; null means screen metrics.
    virtual QPaintDevice *paintDevice() const;
    // Renders a whole section (outputs with section rendering only); false in the base.
    virtual bool renderSection(RKReportSection *section, RKReportEvaluator *evaluator);
    virtual void sectionStarts(RKReportSection *section, RKReportEvaluator *evaluator);
    virtual void sectionEnds(RKReportSection *section, RKReportEvaluator *evaluator);
    // The page height (mm) an endless report measured in its first pass.
    virtual void setPageHeight(double mm);
    virtual void setOutputType(int type) { m_outputType = type; }
    // Takes the painter (the output deletes it).
    virtual void setPainter(QPainter *painter);
    virtual void deletePainter();
    // Replaces the painter's transform for the rotation (90, 180, 270, -90), turning the laid-out
    // page about its corner so it fills the turned device; nothing for other angles.
    virtual void applyRotation(QPainter *painter);
    virtual void customizePainter(QPainter *painter);
    virtual bool isRotated() const;

    int outputType() const { return m_outputType; }
    QPainter *painter() const { return m_painter; }
    RKReportUnitConverter &unitConverter() { return m_converter; }
    const RKReportUnitConverter &unitConverter() const { return m_converter; }
    RKReportOptions &options() { return m_options; }
    const RKReportOptions &options() const { return m_options; }
    // Copies every option; endless options also set the endless flag (nothing clears it).
    void setOptions(const RKReportOptions &options);
    int copies() const { return m_copies; }
    QString fileName() const { return m_fileName; }
    bool autoDelete() const { return m_autoDelete; }
    void setAutoDelete(bool on) { m_autoDelete = on; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool on) { m_showPrintDialog = on; }
    QWidget *parentWidget() const { return m_parentWidget; }
    void setParentWidget(QWidget *widget) { m_parentWidget = widget; }

    void setPageRange(int from, int to)
    {
        m_fromPage = from;
        m_toPage = to;
    }
    int fromPage() const { return m_fromPage; }
    void setFromPage(int page) { m_fromPage = page; }
    int toPage() const { return m_toPage; }
    void setToPage(int page) { m_toPage = page; }
    // Adds the pages of a selection such as "1,3,5-7"; an empty text clears the selection. A part
    // that is no number selects page 0, which no page matches; a range ends at kLastPage at most.
    void setPageSelection(const QString &selection);
    QList<int> pageSelection() const { return m_pageSelection; }
    // Page 0 counts as 1; the page must be in a non-empty selection and between from and to page.
    bool isPageInRange(int page) const;

    bool batchMode() const { return m_batchMode; }
    void setBatchMode(bool on) { m_batchMode = on; }
    bool isFirstInBatch() const { return m_firstInBatch; }
    void setFirstInBatch(bool on) { m_firstInBatch = on; }
    bool isLastInBatch() const { return m_lastInBatch; }
    void setLastInBatch(bool on) { m_lastInBatch = on; }
    // An item has been painted into the output.
    bool hasContent() const { return m_hasContent; }
    void setHasContent(bool on = true) { m_hasContent = on; }
    // Number (from 1) of the report now running in the run.
    int reportIndex() const { return m_reportIndex; }
    void setReportIndex(int index) { m_reportIndex = index; }
    bool sectionRendering() const { return m_sectionRendering; }
    void setSectionRendering(bool on) { m_sectionRendering = on; }
    bool isEndless() const { return m_endless; }
    void setEndless(bool on) { m_endless = on; }
    // Where (mm) the content of the last page ended.
    QPointF lastPagePosition() const { return m_lastPagePosition; }
    void setLastPagePosition(const QPointF &mm) { m_lastPagePosition = mm; }
    int renderMode() const { return m_renderMode; }
    void setRenderMode(int mode) { m_renderMode = mode; }
    int rotation() const { return m_rotation; }
    void setRotation(int degrees) { m_rotation = degrees; }

private:
    int m_outputType = PreviewOutput;
    int m_renderMode = PaintMode;
    QPainter *m_painter = nullptr;
    QWidget *m_parentWidget = nullptr;
    int m_copies = 1;
    int m_fromPage = 1;
    int m_toPage = kLastPage;
    int m_reportIndex = 0;
    int m_rotation = 0;
    bool m_showPrintDialog = false;
    bool m_autoDelete = true;
    bool m_sectionRendering = false;
    bool m_endless = false;
    bool m_batchMode = false;
    bool m_firstInBatch = false;
    bool m_lastInBatch = false;
    bool m_hasContent = false;
    QString m_fileName;
    QPointF m_lastPagePosition;
    RKReportOptions m_options;
    RKReportUnitConverter m_converter;
    QList<int> m_pageSelection;
};

// Stands in for a real output in the counting pass of a double-pass report: no page is in range, so
// nothing is painted, while text is measured on the real output's device at its resolution.
class RKReportNullOutput : public RKReportOutput
{
    Q_OBJECT
public:
    RKReportNullOutput(RKReportOutput *realOutput, QObject *parent = nullptr);

    bool setup() override { return true; }
    void cleanup() override {}
    void begin() override {}
    void end() override {}
    void newPage() override {}
    QPaintDevice *paintDevice() const override;
    RKReportOutput *realOutput() const { return m_realOutput; }

private:
    RKReportOutput *m_realOutput;
};
