#pragma once
// The run state of one report: the definition being run, its evaluator, page and row counters and the
// stop flag. The evaluator's system values ("pageno", "pagecount", "currentrow", ...) and items read
// it while a report runs.
#include <QObject>
#include <QPointF>

class RKReport;
class RKReportDataSource;
class RKReportDef;
class RKReportEvaluator;
class RKReportSection;

class RKReportDirector : public QObject
{
    Q_OBJECT
public:
    // Creates and owns an evaluator of its own, and gives the evaluator this director.
    explicit RKReportDirector(RKReport *report = nullptr);
    // Deletes the owned evaluator; an evaluator it does not own forgets the director.
    ~RKReportDirector() override;

    RKReport *report() const { return m_report; }
    RKReportEvaluator *evaluator() const { return m_evaluator; }
    RKReportDef *reportDef() const { return m_reportDef; }
    // Stores the definition and gives it to the evaluator.
    void setReportDef(RKReportDef *def);

    int pageNumber() const { return m_pageNumber; }
    int globalPageNumber() const { return m_globalPageNumber; }
    // Known in the second pass of a double pass and for text documents, else 0.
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

    // The detail in process and its data source (null when there is none).
    RKReportSection *currentDetail() const;
    RKReportDataSource *currentDataSource() const;

    // The stop flag every loop of a run checks.
    bool isFinished() const { return m_finished; }
    void setFinished(bool finished = true) { m_finished = finished; }

    QPointF positionMM() const { return m_position; }

protected:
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
};
