#pragma once
// The modal window in which a results report is read: one tool bar (print, PDF, HTML, CSV, zoom,
// paging) over the pages of a preview output, one page at a time. Print and PDF run the attached
// report again into the printer or a PDF file (or paint the kept pages when no run is attached); HTML
// runs it again into an HTML or a spreadsheet HTML file; CSV exports the run's data. The window owns
// the output it shows.
#include "ui/velnorform.h"

#include <QPointer>
#include <QScrollArea>

class QAction;
class QPrinter;
class QSpinBox;
class QToolBar;
class RKReportPreviewOutput;
class RKReportPreviewPageContainer;
class RKReportPreviewWindowVN;
class TComboBox;
class TReportRun;

class RKReportPreviewScrollAreaVN : public QScrollArea
{
    Q_OBJECT
public:
    explicit RKReportPreviewScrollAreaVN(RKReportPreviewWindowVN *window);

protected:
    // Page Down at the bottom shows the next page, Page Up at the top the previous one from its bottom.
    void keyPressEvent(QKeyEvent *event) override;

private:
    RKReportPreviewWindowVN *m_window;
};

class RKReportPreviewWindowVN : public TVelnorForm
{
    Q_OBJECT
public:
    enum PagePosition { Top = 0, Bottom = 1 };

    explicit RKReportPreviewWindowVN(QWidget *parent = nullptr);
    ~RKReportPreviewWindowVN() override;

    void setOutput(RKReportPreviewOutput *output);
    RKReportPreviewOutput *output() const { return m_output; }
    void setReport(TReportRun *report) { m_report = report; }
    TReportRun *report() const { return m_report; }
    // The zoom item with the largest percentage not above percent (the first when all are).
    void setZoomPercent(int percent);
    int currentPage() const { return m_currentPage; }
    int pageCount() const;
    int reportCount() const;
    int currentReport() const { return m_currentReport; }
    // Paints the kept pages onto a printer, honouring its page range.
    void printPages(QPrinter *printer);

    TComboBox *zoomCombo() const { return m_zoomCombo; }
    QSpinBox *pageSpin() const { return m_pageSpin; }
    RKReportPreviewScrollAreaVN *scrollArea() const { return m_scrollArea; }
    RKReportPreviewPageContainer *pageContainer() const { return m_container; }
    QToolBar *toolBar() const { return m_toolBar; }
    QString lastFolder() const { return m_lastFolder; }
    // The base of the file names the PDF, HTML and CSV dialogs propose ("report" when empty); the
    // report run gives the report's name.
    void setFileBaseName(const QString &name) { m_fileBaseName = name; }
    QString fileBaseName() const { return m_fileBaseName; }
    QString defaultFileName(const QString &extension) const;

    QAction *actionPrint = nullptr;
    QAction *actionPdf = nullptr;
    QAction *actionHtml = nullptr;
    QAction *actionCsv = nullptr;
    QAction *actionZoomIn = nullptr;
    QAction *actionZoomOut = nullptr;
    QAction *actionZoom1 = nullptr;
    QAction *actionFirst = nullptr;
    QAction *actionPrevious = nullptr;
    QAction *actionNext = nullptr;
    QAction *actionLast = nullptr;
    QAction *actionGoto = nullptr;
    QAction *actionNextReport = nullptr;
    QAction *actionPrevReport = nullptr;

    void retranslate() override {}

public slots:
    void loadPage(int page, int position);
    void loadPage(int page);
    void firstPage(int position = Top);
    void prevPage(int position = Top);
    void nextPage(int position = Top);
    void lastPage(int position = Top);
    void gotoPage();
    void zoomPlus();
    void zoomMinus();
    void zoom1();
    void nextReport();
    void prevReport();
    void print();
    void printPDF();
    // The report as a web page, or as spreadsheet HTML when that file type is chosen (or the name ends
    // in ".xls"); only with a report run attached.
    void saveHTML();
    void printCSV();
    void updateControls();

private slots:
    void zoomIndexChanged(int index);

private:
    void createActions();
    void showPage(int page);
    void scrollTo(int position);

    RKReportPreviewScrollAreaVN *m_scrollArea;
    RKReportPreviewPageContainer *m_container;
    QToolBar *m_toolBar;
    TComboBox *m_zoomCombo = nullptr;
    QSpinBox *m_pageSpin = nullptr;
    int m_currentPage = 1;
    int m_currentReport = 1;
    RKReportPreviewOutput *m_output = nullptr;
    QPointer<TReportRun> m_report;
    QString m_lastFolder;
    QString m_fileBaseName = QStringLiteral("report");
};
