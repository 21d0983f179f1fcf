#pragma once
// The cross table prints a whole data source transposed in one paint: every record becomes a table
// column and every source column a table row, with an optional header row and column, a side summary
// (row totals), a bottom summary (column totals) and a grand total. Columns that do not fit across
// the page continue in further blocks below; rows that do not fit break the page through the
// director. In pivot mode three columns (row key, column key, value) are first aggregated into a
// RKReportPivotTableModel, which is printed instead.
#include "reportkit/reportitem.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QStringList>

class QPainter;
class RKReportItemModelDataSource;
class RKReportPivotTableModel;

// Style and current value of one of the nine cell kinds.
class RKReportCrossTabItemCell
{
public:
    enum Kind {
        CornerHeader = 0, ColumnHeader = 1, SideSummaryHeader = 2, RowHeader = 3, DataCell = 4, SideSummary = 5,
        BottomSummaryHeader = 6, BottomSummary = 7, GrandTotal = 8
    };
    struct Border
    {
        QPen pen{Qt::black};
        bool enabled = false;
        double width = 0.1; // mm
    };

    int alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font;
    QColor foreColor{Qt::black};
    QBrush background;
    QString formatString;
    bool wordBreak = false;
    QVariant value;
    int fieldWidth = 0;
    char format = 'f';
    int precision = -1;
    bool blankIfZero = false;
    bool localized = false;
    bool formatting = false;
    char fillChar = ' ';
    int cellType = 0;
    int dataType = 0;
    int backgroundMode = 0;
    double rotation = 0;
    QString text;
    Border borders[4]; // top, right, bottom, left

    // The text a cell of this kind shows for its value.
    QString shownText() const;
    void paint(RKReportOutput *output, const QRectF &rect, double inset) const;
    void paintBorder(int position, RKReportOutput *output, const QRectF &rect) const;
    void read(RKReportXMLReader *reader);
    void write(RKReportXMLWriter *writer) const;
};

class RKReportCrossTabItemData : public RKReportItemData
{
public:
    double tableSpacing = 0;
    double cellPadding = 0;
    double cellSpacing = 0;
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    double colWidth = 24.0;
    double rowHeight = 7.0;
    bool showColHeader = true;
    bool showRowHeader = true;
    bool showBottomSummary = true;
    bool showSideSummary = true;
    bool breakTable = true;
    bool isPivot = false;
    bool ptSort = false;
    int ptAgg = 1;
    RKReportItemModelDataSource *pivotDataSource = nullptr;
    RKReportPivotTableModel *pivotModel = nullptr;
    RKReportDataSource *dataSource = nullptr;
    QString columnTitleSource;
    QString ptRow, ptColumn, ptValue;
};

class RKReportCrossTabItem : public RKReportItem
{
public:
    explicit RKReportCrossTabItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);
    ~RKReportCrossTabItem() override;

    RKReportCrossTabItemData *crossData() const { return static_cast<RKReportCrossTabItemData *>(itemData()); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    void skipPaint(RKReportOutput *output, const QPointF &origin) override { paintToOutput(output, origin); }

    RKReportDataSource *dataSource() const { return crossData()->dataSource; }
    void setDataSource(RKReportDataSource *source) { crossData()->dataSource = source; }
    void setDataSourceById(const QString &id);
    RKReportCrossTabItemCell &cell(int kind) { return m_cells[qBound(0, kind, 8)]; }
    void setCell(int kind, const RKReportCrossTabItemCell &cell) { m_cells[qBound(0, kind, 8)] = cell; }
    double sizeValue(int index) const { return m_sizes[qBound(0, index, 5)]; }
    void setSizeValue(int index, double mm) { m_sizes[qBound(0, index, 5)] = mm; }
    void setHiddenColumns(const QString &text);
    QString hiddenColumnsText() const { return m_hiddenColumns.join(QLatin1Char(',')); }
    int sourceRowCount() const;
    int sourceColumnCount() const;
    bool clearPivot();

private:
    enum Part { HeaderPart = 0, DataPart = 1, TotalPart = 2 };
    bool buildPivot();
    bool isColumnHidden(int column) const;
    // Positions the source at the first record of the block; -1 when every record is done.
    int seekBlockStart(int start);
    bool paintCell(int kind, const QVariant &value, QRectF &rect, int indexRow, int indexColumn);
    void moveRight(QRectF &rect) const;
    void moveDown(QRectF &rect) const;
    void paintHeaderRow(int start, QRectF &rect);
    void paintDataRows(int start, QRectF &rect);
    void paintSummaryRow(int start, QRectF &rect);

    RKReportCrossTabItemCell m_cells[9];
    double m_sizes[6] = {-1, -1, -1, -1, -1, -1};
    QStringList m_hiddenColumns;
    // State of one paint.
    RKReportOutput *m_output = nullptr;
    QList<double> m_columnTotals;
    QList<double> m_rowTotals;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    bool m_widthOverflow = false;
    bool m_heightOverflow = false;
    bool m_rowsDone = false;
    bool m_tableDone = false;
    double m_tableX = 0;
    double m_tableY = 0;
    double m_tableHeight = 0;
    bool m_firstBlock = true;
    double m_estimatedHeight = 0;
    double m_tableSpacingPx = 0;
    double m_cellSpacingPx = 0;
};
