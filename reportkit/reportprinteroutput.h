#pragma once
// Outputs that paint report pages through a paged Qt device: the printer (optionally after the print
// dialog), a PDF file written by the printer, and a PDF file written by QPdfWriter. Every one lays
// out and paints at the device's own resolution with no painter scaling, so a 10-point font prints
// at 10 points.
#include "reportkit/reportoutput.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPdfWriter;
class QPrintPreviewDialog;
class RKReport;
class QPrinter;
class QPrinterInfo;

class RKReportPrinterOutput : public RKReportOutput
{
    Q_OBJECT
public:
    // Printer mode 2 is high resolution; a resolution above 0 is given to the printer.
    explicit RKReportPrinterOutput(QObject *parent = nullptr);
    RKReportPrinterOutput(int printerMode, int resolution, QObject *parent = nullptr);
    RKReportPrinterOutput(const QPrinterInfo &info, int printerMode, int resolution, QObject *parent = nullptr);
    ~RKReportPrinterOutput() override;

    QPrinter *printer() const { return m_printer; }

    void setCopies(int copies) override;
    bool setup() override;
    void cleanup() override {}
    void begin() override;
    void end() override;
    void newPage() override;
    int resolution() const override;
    void setResolution(int dpi) override;
    QPaintDevice *paintDevice() const override;
    void setPageHeight(double mm) override;

    virtual void setupPrinter();
    virtual void customizePrinter(QPrinter *) {}
    // A turn by 90, 270 or -90 degrees swaps the printer's orientation.
    virtual void adjustOrientation(QPrinter *printer);

    // The page size the options describe, with the definition's own millimetre size wherever it
    // differs from Qt's size of that code (and for the custom code).
    static QPageSize pageSizeOf(const RKReportOptions &options);

protected:
    QPrinter *createPrinter(int printerMode, int resolution);

    QPrinter *m_printer = nullptr;
    bool m_dialogShown = false;
};

class RKReportPdfOutput : public RKReportPrinterOutput
{
    Q_OBJECT
public:
    // Output format 1 is the native format (which writes PDF to a named file here).
    RKReportPdfOutput(int printerMode, int resolution, int outputFormat, QObject *parent = nullptr);
    void setFileName(const QString &fileName) override;

private:
    int m_format;
};

class RKReportPdfWriterOutput : public RKReportOutput
{
    Q_OBJECT
public:
    explicit RKReportPdfWriterOutput(const QString &fileName, QObject *parent = nullptr);
    ~RKReportPdfWriterOutput() override;

    QPdfWriter *writer() const { return m_writer; }
    bool setup() override;
    void cleanup() override {}
    void begin() override;
    void end() override;
    void newPage() override;
    int resolution() const override;
    void setResolution(int dpi) override;
    QPaintDevice *paintDevice() const override;

private:
    QPdfWriter *m_writer;
    int m_resolution = 600;
};

// A printer output shown in Qt's print preview dialog: every paint request of the dialog runs the
// report again into the dialog's printer. The dialog's geometry is kept in the settings.
class RKReportQtPreviewOutput : public RKReportPrinterOutput
{
    Q_OBJECT
public:
    RKReportQtPreviewOutput(int printerMode, int resolution, QObject *parent = nullptr);
    ~RKReportQtPreviewOutput() override;

    QPrintPreviewDialog *dialog() const { return m_dialog; }
    void setReport(RKReport *report) { m_report = report; }
    bool setup() override;

public slots:
    void printPreview(QPrinter *printer);

private:
    QPrintPreviewDialog *m_dialog;
    RKReport *m_report = nullptr;
    int m_previewCopies = 1;
};
