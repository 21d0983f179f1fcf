#pragma once
// The one object an application holds to produce a report: it owns the definition and its source,
// holds the output, and for every run reloads the definition, asks for "{GET}" parameters, lets a
// director produce the pages into the output and reports failure through the definition's error.
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QVariant>

class QAbstractItemModel;
class QTableView;
class QWidget;
class RKReportAbstractItemRendering;
class RKReportDataSource;
class RKReportDataSourceFactory;
class RKReportDef;
class RKReportDirector;
class RKReportEvaluator;
class RKReportOutput;
class RKReportPreviewWindow;
class RKReportSource;
class RKReportSourceFactory;
class RKReportUserFunction;

class RKReport : public QObject
{
    Q_OBJECT
public:
    explicit RKReport(QObject *parent = nullptr);
    // Deletes the definition, the output when it deletes itself, then the source.
    ~RKReport() override;

    RKReportDef *reportDef() const { return m_reportDef; }
    // Deletes the current output first when asked and its auto-delete flag is set.
    void setOutput(RKReportOutput *output, bool deleteCurrent = true);
    RKReportOutput *output() const { return m_output; }
    bool hasError() const;
    QString lastErrorMsg() const;

    void setReportFile(const QString &fileName);
    QString reportFile() const;
    // The definition as XML text.
    void setReportDef(const QString &xml);
    QString reportDefXML() const;
    // Copies the other source's settings (not its substitutions) into this facade's source; the other
    // stays the caller's.
    void setReportSource(RKReportSource *other);
    void setReportSourceType(int type);
    RKReportSource *reportSource() const { return m_source; }
    void setReportSourceFactory(RKReportSourceFactory *factory) { m_sourceFactory = factory; }
    RKReportSourceFactory *reportSourceFactory() const { return m_sourceFactory; }

    void addParameter(const QString &id, const QVariant &value);
    void addCustomDataSource(RKReportDataSource *source);
    RKReportDataSource *dataSource(const QString &id) const;
    void addStringList(const QString &id, const QStringList &list);
    void addStringList(const QStringList &list, const QString &id) { addStringList(id, list); }
    // Registered with the definition and kept across runs; none is owned.
    void addItemRenderer(RKReportAbstractItemRendering *renderer);
    void addItemModel(const QString &id, QAbstractItemModel *model);
    void addItemModel(QAbstractItemModel *model, const QString &id) { addItemModel(id, model); }
    void addTableView(const QString &id, QTableView *view);
    void addTableView(QTableView *view, const QString &id) { addTableView(id, view); }
    void addUserFunction(const QString &id, RKReportUserFunction *function);
    void setDataSourceFactory(RKReportDataSourceFactory *factory);
    // Folder of the barcode generator program.
    void setZintPath(const QString &path);
    QString zintPath() const;
    void setDefaultConnectionID(const QString &id);
    QString defaultConnectionID() const;
    void setLanguage(const QString &code);
    void setCustomData(const QString &data) { m_customData = data; }
    QString customData() const { return m_customData; }
    void setEvaluator(RKReportEvaluator *evaluator) { m_evaluator = evaluator; }
    RKReportEvaluator *evaluator() const { return m_evaluator; }
    // The application's own document, printed by text items of resource "internal"; not owned.
    void setDocument(QTextDocument *document) { m_document = document; }
    QTextDocument *document() const { return m_document; }
    void setCopies(int copies) { m_copies = copies; }
    int copies() const { return m_copies; }
    void setPrinterMode(int mode) { m_printerMode = mode; }
    int printerMode() const { return m_printerMode; }
    void setPrinterResolution(int dpi) { m_printerResolution = dpi; }
    int printerResolution() const { return m_printerResolution; }
    void setPageRotation(int degrees) { m_pageRotation = degrees; }
    int pageRotation() const { return m_pageRotation; }
    void setPageRange(const QString &range) { m_pageRange = range; }
    QString pageRange() const { return m_pageRange; }
    void setAlternateRowColor(const QColor &color) { m_alternateRowColor = color; }
    QColor alternateRowColor() const { return m_alternateRowColor; }
    void setShowWaitCursor(bool on) { m_showWaitCursor = on; }
    bool showWaitCursor() const { return m_showWaitCursor; }
    // Lets the event loop run at progress points, so cancel reaches a running report.
    void setProcessEvents(bool on) { m_processEvents = on; }
    bool processEvents() const { return m_processEvents; }
    void setPageProgressText(const QString &text) { m_pageProgressText = text; }
    QString pageProgressText() const { return m_pageProgressText; }
    int pageCount() const { return m_pageCount; }
    int elapsedTime() const { return m_elapsedMs; }
    bool succeeded() const { return m_succeeded; }
    // A running report's director (null between runs).
    RKReportDirector *director() const { return m_director; }

    // Batches: definitions (".xml"/".rkr" names are files, anything else XML text) or other facades.
    void setBatch(const QStringList &definitions) { m_batchDefinitions = definitions; }
    void addBatchReport(const QString &fileOrXml, const QHash<QString, QVariant> &parameters = {});
    void addReport(RKReport *other) { m_batchReports.append(other); }
    void clearBatch();
    bool isBatchMode() const { return !m_batchReports.isEmpty() || !m_batchDefinitions.isEmpty(); }
    void reset(bool all);
    void reset(bool renderers, bool parameters, bool userFunctions, bool stringLists, bool batch, bool keepCustom);

    static QString version() { return QStringLiteral("2.19.0"); }
    static QString info();
    // A new output by type code; null for kinds this kit does not build.
    static RKReportOutput *createOutput(int type, QObject *parent = nullptr);

    // The kit's preview window on this facade: application-modal, deleted once closed.
    RKReportPreviewWindow *createPreviewWindow(QWidget *parent);
    // Runs into a preview and shows it in the kit's window until that is closed; null (and no window)
    // when the run failed. The window deletes itself once control is back in the event loop.
    RKReportPreviewWindow *runReportToPreviewWindow(QWidget *parent = nullptr, bool maximized = false);
    // The same for pages produced earlier; the window takes the output.
    RKReportPreviewWindow *showPreviewWindow(RKReportOutput *previewOutput, QWidget *parent = nullptr,
                                             bool maximized = false);
    // Runs into a preview shown in a window without parent; whether the user printed from it.
    bool runReportToPreviewDialog();

public slots:
    bool runReport();
    void runReportToPrinter(int copies = 1, bool showDialog = true, QWidget *parent = nullptr,
                            const QString &printerName = QString());
    void runReportToPrinterNoDialog(int copies = 1, const QString &printerName = QString());
    void runReportToPreview();
    // Qt's print preview dialog, which runs the report whenever it needs its pages.
    void runReportToQtPreview();
    void runReportToPDF(const QString &fileName) { runReportToPdf(fileName); }
    void runReportToPdf(const QString &fileName);
    void runReportToPdfWriter(const QString &fileName);
    void runReportToPostScript(const QString &) {}
    // One image file per page beside fileName ("name_p1.png" ...), the format from its suffix.
    void runReportToImage(const QString &fileName);
    // Plain text through a template file; a failed run reports "Invalid text output template.".
    void runReportToText(const QString &fileName, const QString &templateFileName);
    // Strategy 0: one table per section block, any other value one table per row. An empty CSS file
    // puts the styles into the document, "@" writes them beside it.
    void runReportToHtml(const QString &fileName, int strategy = 0, const QString &cssFile = QString());
    void runReportToHTML(const QString &fileName, int strategy = 0, const QString &cssFile = QString())
    {
        runReportToHtml(fileName, strategy, cssFile);
    }
    void runReportToExcelHtml(const QString &fileName);
    // Reaches a running report only while it lets events through (setProcessEvents).
    void cancel();
    void setLastPagePositionMM(const QPointF &position) { m_lastPagePositionMM = position; }
    QPointF lastPagePositionMM() const { return m_lastPagePositionMM; }
    void setParentWidget(QWidget *parent) { m_parentWidget = parent; }
    QWidget *parentWidget() const { return m_parentWidget; }
    bool getParameters();

signals:
    void reportStarts();
    void reportEnds();
    void dataSourceOpen(const QString &dsID);
    void dataSourceOpened(const QString &dsID, int totalRows);
    void dataRowProgress(const QString &dsID, int row);
    void dataRowProgress(int row);
    void dataRowCount(int numRows);
    void sectionProgress(const QString &sectionID);
    void pageProgress(int page);
    void pageProgress(const QString &text);
    void dataSourceUpdateRequestFKey(const QString &dataSourceID, const QString &foreignKeyValue);
    void dataSourceUpdateRequest(const QString &dataSourceID, const QString &data);
    void reportDefChange(RKReportDef *def);
    void showQtPreviewDialog();

protected:
    // Adjusts a freshly loaded definition before any page is produced.
    virtual void afterDefinitionLoaded(RKReportDef *) {}

private:
    RKReportSource *source();
    bool produce(bool batch, bool first, bool last);
    bool runBatchReports();
    bool runBatchDefinitions();

    RKReportDef *m_reportDef;
    RKReportDirector *m_director = nullptr;
    QPointer<RKReportOutput> m_output;
    int m_copies = 1;
    int m_elapsedMs = 0;
    QString m_pageProgressText;
    int m_printerResolution = -1;
    int m_pageCount = 0;
    int m_pageRotation = 0;
    bool m_succeeded = false;
    bool m_showWaitCursor = false;
    bool m_processEvents = false;
    int m_printerMode = 2;
    RKReportEvaluator *m_evaluator = nullptr;
    QPointer<QTextDocument> m_document;
    QWidget *m_parentWidget = nullptr;
    QColor m_alternateRowColor{220, 220, 220};
    RKReportSource *m_source = nullptr;
    RKReportSourceFactory *m_sourceFactory = nullptr;
    QString m_customData;
    QStringList m_batchDefinitions;
    QList<RKReport *> m_batchReports;
    QList<QHash<QString, QVariant>> m_batchParameters;
    QPointF m_lastPagePositionMM;
    QString m_pageRange;
};
