#pragma once
// One run of a results report: the kit's facade with the program's evaluator, SQL data source and
// settings. showReport is the whole road for a caller (build the statement, run under the progress
// window, show the preview):
//
//   TTaskResult result;
//   if (!TReportRun::showReport(params, result, this))   // params outlives the call
//       showTaskError(result);
//
// While a definition is read, every "sql" data source is made as an RKReportSQLDataSourceVN; after
// reading, those opened with the report ("begin") are bound to the parameters' statement, the others
// run their own statement on the main connection as the kit's source would.
#include "reportkit/report.h"
#include "reportkit/reportoutput.h"   // report.h hands out its output through a guarded pointer

#include <QPointer>
#include <QString>

class QWidget;
class RKReportEvaluatorVN;
class TProgressForm;
class TReportParams;
class TTaskResult;
class TReportRunSourceProvider;

class TReportRun : public RKReport
{
    Q_OBJECT
public:
    explicit TReportRun(TReportParams *params, QObject *parent = nullptr);
    ~TReportRun() override;

    static bool showReport(TReportParams &params, TTaskResult &result, QWidget *parent);
    // Runs into a preview output and shows it modally; empty on success, else the error message.
    QString runToPreview(QWidget *parent);
    // The run's statement as a CSV file; empty on success, else the error text.
    QString exportCsv(const QString &fileName);

    TReportParams *params() const { return m_params; }
    int orientation() const { return m_orientation; }
    // Preview window width and zoom for a screen width: 930 (portrait) or 1270 (landscape) pixels at
    // 130 %, narrowed to 90 % of the screen with the zoom in proportion.
    static void previewGeometry(int orientation, int screenWidth, int &width, int &zoom);
    // The report paper setting as the kit's page size code: 0 for "A4" (any case, "~" ignored), else 2.
    static int paperSizeCode(const QString &reportPaper);

public slots:
    void dataSourceOpening();
    void pageStarted(int page);

protected:
    void afterDefinitionLoaded(RKReportDef *def) override;

private:
    bool m_quietPass = false;
    TReportParams *m_params;
    QPointer<TProgressForm> m_progress;
    int m_orientation = 0;
    RKReportEvaluatorVN *m_ownEvaluator = nullptr;
    TReportRunSourceProvider *m_provider;
};
