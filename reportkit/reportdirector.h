#pragma once
// Runs one report definition over its data sources into an output: opens the sources (through the
// relation tree of "begin" and "child" sources), prints the report header, the detail rows with their
// groups and variables and the report footer, and starts a page (page footer, page header) whenever a
// section does not fit. The evaluator's system values ("pageno", "pagecount", "currentrow", ...) and
// the items read its state while a report runs. Every failure goes to the definition's error state.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVector>

class RKReport;
class RKReportDataSource;
class RKReportDataSourceRelation;
class RKReportDef;
class RKReportEvaluator;
class RKReportGroup;
class RKReportItem;
class RKReportOutput;
class RKReportSection;

// One section rendering, recorded for the table of contents and for notAlone in a double pass.
struct RKReportTocEntry
{
    int sequence = 0;
    bool pageBreakAfter = false;
    qint16 groupLevel = 0;
    int pageNumber = 0;
    int globalPageNumber = 0;
    QString description;
    int sectionType = 0;
    RKReportSection *section = nullptr;
};

class RKReportDirector : public QObject
{
    Q_OBJECT
public:
    enum ProcessState { Nothing = 0, Stopped = 1, PageHeaderDone = 2, DetailDone = 3, PageFooterDone = 4 };
    enum PassMode { SinglePass = 0, CountingPass = 1, SecondPass = 2 };
    // Rows one detail may advance before the run counts as an endless loop.
    static constexpr int kMaxRows = 1000000;

    // Uses the facade's evaluator when it has one, else creates and owns one; gives it this director.
    explicit RKReportDirector(RKReport *report = nullptr);
    // Deletes the owned evaluator (another forgets the director), the relation tree and the entries.
    ~RKReportDirector() override;

    RKReport *report() const { return m_report; }
    RKReportEvaluator *evaluator() const { return m_evaluator; }
    RKReportDef *reportDef() const { return m_reportDef; }
    // Stores the definition and gives it to the evaluator.
    void setReportDef(RKReportDef *def);
    // The facade's current output, or the one set here when the director runs without a facade.
    RKReportOutput *output() const;
    void setOutput(RKReportOutput *output) { m_output = output; }

    void setProcessEvents(bool on) { m_processEvents = on; }
    bool processEventsEnabled() const { return m_processEvents; }
    int pageNumber() const { return m_pageNumber; }
    int globalPageNumber() const { return m_globalPageNumber; }
    // Known in the second pass of a double pass, else 0.
    int pageCount() const { return m_pageCount; }
    int reportNumber() const { return m_reportNumber; }
    void setReportNumber(int number) { m_reportNumber = number; }
    int reportCount() const { return m_reportCount; }
    void setReportCount(int count) { m_reportCount = count; }
    int forceCopies() const { return m_forceCopies; }
    void setForceCopies(int copies) { m_forceCopies = copies; }
    int currentCopy() const { return m_currentCopy; }
    void setCurrentCopy(int copy) { m_currentCopy = copy; }
    // Rows advanced in the current detail.
    int currentRow() const { return m_currentRow; }
    void resetPageNumber() { m_pageNumber = 0; }
    void resetGlobalPageNumber() { m_globalPageNumber = 0; }
    int processState() const { return m_processState; }
    int passMode() const { return m_passMode; }
    bool isPageSkipped() const { return m_pageSkipped; }
    // 0 finished, 1 report header pending, 2 report footer pending, 3 the last space check failed.
    bool flag(int index) const;

    // The detail in process and its data source (null when there is none).
    RKReportSection *currentDetail() const;
    RKReportDataSource *currentDataSource() const;

    // The stop flag every loop of a run checks.
    bool isFinished() const { return m_finished; }
    void setFinished(bool finished = true) { m_finished = finished; }

    QPointF positionMM() const { return m_position; }
    void setPositionYMM(double y) { m_position.setY(y); }
    void addPositionYMM(double dy) { m_position.ry() += dy; }
    void addPositionXMM(double dx) { m_position.rx() += dx; }
    // Page height less the bottom margin and the page footer; -1 on an endless output.
    double pageBottomMM() const;
    // From y (the current position when negative) down to the page bottom; 999999 when endless.
    double spaceLeftMM(double y = -1) const;
    QSizeF printableSizeMM() const;

    // One run (see the class comment); false when a source cannot open or the counting pass fails.
    bool process();
    // Stops the run with an error message; the run ends with it as its error, whatever is reported
    // on the way out.
    void abort(const QString &message);
    // Whether process() runs, and whether that run was stopped (abort, cancel) and why.
    bool isRunning() const { return m_runDepth > 0; }
    bool isStopped() const { return m_processState == Stopped; }
    QString stopMessage() const { return m_stopMessage; }
    // A running report's error when one of its scripts or templates ran past its time.
    static QString scriptTimeMessage(int milliseconds);
    // While a script runs: lets events through as between rows; true once the run is stopped.
    bool takeEvents();
    // Opens one source (signals, parameters, first row); an empty "begin" source that may not be
    // empty fails with "Data not found in datasource: %1".
    bool openDataSource(RKReportDataSource *source);
    // Advances the source through the relation tree; refuses past kMaxRows rows.
    bool nextRow(RKReportDataSource *source = nullptr);
    void updateDetailItems();
    void updateVariables();
    void requestSkipNextPageBreak() { m_skipNextPageBreak = true; }
    void clearImageCaches() {}

    // Page control and one section's rendering.
    void pageHeader();
    void pageFooter();
    void pageBreak(bool stepBack, bool reprintHeaders);
    bool renderSection(RKReportSection *section, RKReportGroup *group);
    void clearGroupHeaderSuppression();
    bool writeTocFile();
    const QList<RKReportTocEntry> &tocEntries() const { return m_tocEntries; }

public slots:
    void cancel();

signals:
    void dataSourceOpen(const QString &dsID);
    void dataSourceOpened(const QString &dsID, int size);
    void dataRowProgress(const QString &dsID, int row);
    void dataRowProgress(int row);
    void dataRowCount(int numRows);
    void sectionProgress(const QString &sectionID);
    void pageProgress(int page);

protected:
    virtual void beforePageBreak(bool stepBack, bool reprintHeaders);
    virtual void afterPageBreak();

    RKReport *m_report = nullptr;
    RKReportDef *m_reportDef = nullptr;
    RKReportEvaluator *m_evaluator = nullptr;
    bool m_ownsEvaluator = false;
    QPointF m_position;
    int m_pageNumber = 0;
    int m_globalPageNumber = 0;
    int m_pageCount = 0;
    int m_reportNumber = 0;
    int m_reportCount = 0;
    int m_currentDetail = -1;
    int m_forceCopies = 0;
    int m_currentCopy = 0;
    int m_currentRow = 0;
    bool m_finished = false;

private:
    friend class RKReportSectionRenderer;

    // Between rows (betweenRows) only a few times a second.
    void processEventsIfEnabled(bool betweenRows = false);
    void setError(const QString &message);
    bool hasError() const;
    bool openDataSources(int role);
    bool openRelations();
    void closeDataSources();
    void prepareFirstDetail();
    bool runReport(bool printPageHeader, bool printPageFooter);
    // Report type "textdoc": the detail rows as one HTML document flowed over the pages.
    bool runTextDocument();
    void writeDetailHtml(RKReportSection *detail, RKReportDataSource *source, QString &html, double &columnX,
                         double &columnWidth, bool &columnFixed);
    // Report type "label": the first detail once per row in a grid of labels.
    bool runLabels();
    void reportHeader();
    void reportFooter();
    bool processDetailRow();
    bool nextDetail();
    void prepareGroups();
    void evaluateGroups(RKReportSection *detail);
    bool printGroupFooters(bool all);
    void resetGroupVariables(RKReportGroup *group);
    bool printGroupHeaders();
    void openGroupDataSources(RKReportGroup *group);
    bool reprintGroupHeaders();
    void resetVariables(bool all);
    void resetPageVariables();
    void holdVariables(bool take, int level);
    bool stepBack(RKReportDataSource *source);
    int progressRows() const;
    void emitRowCount();
    void resetRunFlags();

    QPointer<RKReportOutput> m_output;
    int m_processState = Nothing;
    int m_runDepth = 0;
    QString m_stopMessage;
    bool m_pageSkipped = false;
    int m_passMode = SinglePass;
    RKReportSection *m_lastSection = nullptr;
    bool m_skipNextPageBreak = false;
    bool m_inPageBreak = false;
    int m_heldLevel = -1;
    RKReportDataSource *m_subDataSource = nullptr;
    RKReportDataSourceRelation *m_relations = nullptr;
    int m_sectionSequence = 0;
    bool m_processEvents = false;
    QElapsedTimer m_eventClock;
    bool m_outputPageBegun = false;
    bool m_reportHeaderPending = false;
    bool m_reportFooterPending = false;
    bool m_noFit = false;
    bool m_firstRow = false;
    bool m_retryRow = false;
    bool m_lastRowDone = false;
    QVector<RKReportGroup *> m_openGroups;
    QVector<RKReportGroup *> m_pendingGroups;
    QList<RKReportTocEntry> m_tocEntries;
};
