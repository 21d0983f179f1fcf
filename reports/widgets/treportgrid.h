#pragma once
// The results grid: a body table with one row per result line over a summary strip whose header row
// shows the totals, the two kept at the same column widths. Subclasses choose the columns, run their
// query (runReport for a report's statement), fill the rows and sum the totals; a row keeps its
// values in its column-0 item, role 256 + offset. Selection changes are signalled once, and not while
// the grid is being refilled.
#include "database/sqlquery.h"

#include <QColor>
#include <QFrame>
#include <QVariant>

class QTableWidgetItem;
class TReportParams;
class TTableWidget;

class TReportGrid : public QFrame
{
    Q_OBJECT
public:
    explicit TReportGrid(QWidget *parent = nullptr);
    ~TReportGrid() override;

    void setColumnCount(int count);
    QTableWidgetItem *setColumnHeader(int column, const QString &text, int width, int alignment,
                                      const QColor &background = Qt::transparent);
    void addDetailedScoreColumns(int firstColumn, bool withMarks, bool shortTitle);
    void addQuestionsScoreColumns(int firstColumn, bool withMarks, bool shortTitle, bool withPercentage);
    void addMarksColumns(int firstColumn);

    static QTableWidgetItem *timeItem(int seconds, bool dash);
    static QTableWidgetItem *timeLimitItem(int seconds, int limitSeconds, bool dash);
    static QTableWidgetItem *fractionItem(int count, int total, bool dash);
    static QTableWidgetItem *percentItem(int count, int total, bool dash);

    // Builds the report's statement and runs it into `query`.
    [[nodiscard]] bool runReport(TReportParams &params, TTaskResult &result, const QSqlDatabase &database);

    QVariant rowData(int offset, int row = -1) const;
    int currentRowValue(int offset) const;
    int rowValue(int row, int offset) const;
    void setRowValue(int row, int offset, int value);

    bool isUpdating() const { return updating; }
    // Clearing it also drops the last result set.
    void setUpdating(bool on);
    void setWordWrap(bool on);
    void fitRows();
    // Widens each fixed column to its widest value and total (as the font in use draws them), so a
    // score of "100.00" is shown whole, never elided.
    void fitFixedColumnsToValues();

    TTableWidget *body() const { return reportBody; }
    TTableWidget *summary() const { return reportSummary; }

    static constexpr int Centred = Qt::AlignHCenter | Qt::AlignVCenter;
    static constexpr int RightAligned = Qt::AlignRight | Qt::AlignVCenter;
    static constexpr int LeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

signals:
    void itemSelectionChanged();

public slots:
    void reportSectionResized(int logicalIndex, int oldSize, int newSize);
    void reportSelectionChanged();
    void resizeSummaryHeight();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    bool updating = true;
    TSqlQuery query;
    TTableWidget *reportBody;
    TTableWidget *reportSummary;
};
