#pragma once
// The kit's own preview window: the pages of a preview output in the page widgets, paging, zoom,
// single / double / continuous views, jumps between the reports of a batch, printing and PDF. With a
// facade attached, print and PDF run the report again; otherwise the kept page pictures are painted.
// Geometry, tool-bar layout, last folder, view mode and zoom persist under "preview/".
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>

class QAction;
class QActionGroup;
class QComboBox;
class QEventLoop;
class QPrinter;
class QProgressDialog;
class QSettings;
class QSpinBox;
class QToolBar;
class RKReport;
class RKReportPreviewOutput;
class RKReportPreviewPageContainer;
class RKReportPreviewWindow;

class RKReportPreviewScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit RKReportPreviewScrollArea(RKReportPreviewWindow *window);

protected:
    // Page Down at the bottom of a page shows the next one, Page Up at its top the previous one from
    // its bottom (single and double views); Home and End go to the top and bottom.
    void keyPressEvent(QKeyEvent *event) override;

private:
    RKReportPreviewWindow *m_window;
};

class RKReportPreviewWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum PagePosition { Top = 0, Bottom = 1 };

    RKReportPreviewWindow(QWidget *parent, Qt::WindowFlags flags, const QString &organisation,
                          const QString &application);
    ~RKReportPreviewWindow() override;

    // Takes the output (deleting the one held before) and shows its first page.
    void setOutput(RKReportPreviewOutput *output);
    RKReportPreviewOutput *output() const { return m_output; }
    void setReport(RKReport *report) { m_report = report; }
    RKReport *report() const { return m_report; }
    // Shows the window and runs a local event loop until it is closed.
    int exec();
    int pageCount() const;
    int reportCount() const;
    int currentPage() const { return m_currentPage; }
    int currentReport() const { return m_currentReport; }
    double zoomLevel() const { return m_zoomLevel; }
    // Factors outside 0.1-7.0 do nothing.
    void setZoom(double factor);
    int viewMode() const;
    void setViewMode(int page, int mode);
    void setLastDir(const QString &folder) { m_lastDir = folder; }
    QString lastDir() const { return m_lastDir; }
    void setPrinterName(const QString &name) { m_printerName = name; }
    QString printerName() const { return m_printerName; }
    void setShowPrintDialog(bool on) { m_showPrintDialog = on; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setFileBaseName(const QString &name) { m_fileBaseName = name; }
    QString fileBaseName() const { return m_fileBaseName; }
    void setSettingsNames(const QString &organisation, const QString &application);
    bool printed() const { return m_printed; }
    bool pdfWritten() const { return m_pdfWritten; }
    QToolBar *fileToolBar() const { return m_fileToolBar; }
    QToolBar *viewToolBar() const { return m_viewToolBar; }
    QToolBar *navigateToolBar() const { return m_navigateToolBar; }
    QComboBox *zoomCombo() const { return m_zoomCombo; }
    QSpinBox *pageSpin() const { return m_pageSpin; }
    RKReportPreviewScrollArea *scrollArea() const { return m_scrollArea; }
    RKReportPreviewPageContainer *pageContainer() const { return m_container; }
    void setCurrentFile(const QString &fileName);
    static QString strippedName(const QString &path);
    // Last folder, "/", the base name ("{DT}" replaced by the date and time), "." and the extension.
    QString defaultFileName(const QString &extension) const;
    // Orientation and paper size from the output's options, full page.
    void setupPrinter(QPrinter *printer) const;
    // Paints the kept pages onto a printer, honouring its page range.
    void printPages(QPrinter *printer);
    void connectProgressDialog(QProgressDialog *dialog);
    // The PDF action's work once a file is chosen (the dialog is the only step before it).
    void writePdf(const QString &fileName);

    QAction *actionOpen = nullptr;
    QAction *actionPrint = nullptr;
    QAction *actionPdf = nullptr;
    QAction *actionSvg = nullptr;
    QAction *actionZoomIn = nullptr;
    QAction *actionZoomOut = nullptr;
    QAction *actionZoom1 = nullptr;
    QAction *actionFirst = nullptr;
    QAction *actionPrevious = nullptr;
    QAction *actionNext = nullptr;
    QAction *actionLast = nullptr;
    QAction *actionGoto = nullptr;
    QAction *actionClose = nullptr;
    QAction *actionNextReport = nullptr;
    QAction *actionPrevReport = nullptr;
    QAction *actionSingle = nullptr;
    QAction *actionDouble = nullptr;
    QAction *actionContinuous = nullptr;
    QAction *actionAbout = nullptr;
    QAction *actionAboutQt = nullptr;

public slots:
    virtual void nextPage(int position = Top);
    virtual void prevPage(int position = Top);
    virtual void firstPage(int position = Top);
    virtual void lastPage(int position = Top);
    virtual void open();
    virtual bool save();
    virtual bool saveAs();
    virtual void about();
    virtual void documentWasModified();
    virtual void activatePrint();
    virtual void activatePdf();
    virtual void activateSvg() {}
    virtual void zoomChanged(const QString &text);
    virtual void zoomChanged() {}
    virtual void zoomChanged(int percent);
    virtual void zoomPlus();
    virtual void zoomMinus();
    virtual void zoom1();
    virtual void gotoPage();
    virtual void gotoPage(int page);
    virtual void nextReport();
    virtual void prevReport();
    virtual void sliderMoved(int value);

protected slots:
    virtual void loadPage(int page);
    virtual void setViewSingle();
    virtual void setViewDouble();
    virtual void setViewContinous();
    virtual void viewChange(QAction *action);
    virtual void testPrint1() {}
    virtual void testPrint2() {}
    virtual void addTestItems() {}
    virtual void clearPage() {}

public:
    virtual void loadPage(int page, int position);

signals:
    void runPrinterDone();
    void runPdfDone();
    void runSvgDone();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void readSettings();
    void writeSettings();
    QSettings *newSettings() const;
    void updateActions();
    void updateZoomBox();
    void applyZoomFactor(double factor);

    RKReportPreviewScrollArea *m_scrollArea;
    RKReportPreviewPageContainer *m_container;
    RKReportPreviewOutput *m_output = nullptr;
    QPointer<RKReport> m_report;
    int m_currentPage = 1;
    int m_currentReport = 1;
    double m_zoomLevel = 1.0;
    bool m_showPrintDialog = true;
    bool m_printed = false;
    bool m_pdfWritten = false;
    QString m_organisation;
    QString m_application;
    QString m_lastDir;
    QString m_fileBaseName = QStringLiteral("report");
    QString m_printerName;
    QString m_baseTitle;
    QString m_currentFileName;
    QEventLoop *m_loop = nullptr;
    QToolBar *m_fileToolBar = nullptr;
    QToolBar *m_viewToolBar = nullptr;
    QToolBar *m_navigateToolBar = nullptr;
    QComboBox *m_zoomCombo = nullptr;
    QSpinBox *m_pageSpin = nullptr;
    QActionGroup *m_viewGroup = nullptr;
};
