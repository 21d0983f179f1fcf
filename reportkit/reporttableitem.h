#pragma once
// The table item prints an application's item model the way a registered table view lays it out
// (column widths, row heights, header sizes, hidden rows and columns), scaled down to the item's width
// when wider. It prints every row in one paint, breaking pages itself through the director and
// repeating the horizontal header at the top of each new page. Text and HTML outputs receive the item
// through their item hook and render the model themselves.
#include "reportkit/reportitem.h"

#include <QList>
#include <QPointer>
#include <QTableView>

class QAbstractItemModel;

class RKReportTableItemData : public RKReportItemData
{
public:
    double tableSpacing = 0;       // ["tableSpacing"] mm
    double cellPadding = 0;        // ["cellPadding"] read only
    double cellSpacing = 0;        // ["cellSpacing"] text inset in view pixels
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0; // read only
    RKReportDataSource *dataSource = nullptr; // ["datasource"] kept and written
    QPointer<QAbstractItemModel> model;
    QPointer<QTableView> view;
    bool showHeaderH = true;       // ["showHeaderH"]
    bool showHeaderV = true;       // ["showHeaderV"]
    bool elidedMode = false;       // ["elidedMode"]
    bool showBorder = true;        // ["showBorder"]
    QString modelID;               // ["model"]
    QString viewID;                // ["tableView"]
    QList<int> hiddenRows;         // ["hiddenRows"]
    QList<int> hiddenCols;         // ["hiddenCols"]
};

class RKReportTableItem : public RKReportItem
{
public:
    explicit RKReportTableItem(RKReportDef *def = nullptr, QGraphicsItem *parent = nullptr);

    RKReportTableItemData *tableData() const { return static_cast<RKReportTableItemData *>(itemData()); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    bool read(RKReportXMLReader *reader) override;
    void write(RKReportXMLWriter *writer) override;
    void initNewItem() override;
    void paintToOutput(RKReportOutput *output, const QPointF &origin) override;
    void skipPaint(RKReportOutput *output, const QPointF &origin) override { paintToOutput(output, origin); }

    RKReportDataSource *dataSource() const { return tableData()->dataSource; }
    void setDataSource(RKReportDataSource *source) { tableData()->dataSource = source; }
    void setDataSourceById(const QString &id);
    QAbstractItemModel *model() const { return tableData()->model; }
    QTableView *view() const { return tableData()->view; }
    void setModel(QAbstractItemModel *model) { tableData()->model = model; }
    void setView(QTableView *view) { tableData()->view = view; }
    void setHiddenRows(const QList<int> &rows) { tableData()->hiddenRows = rows; }
    void setHiddenRows(const QString &text);
    void setHiddenCols(const QList<int> &columns) { tableData()->hiddenCols = columns; }
    void setHiddenCols(const QString &text);
    QString hiddenRowsText() const;
    QString hiddenColsText() const;
    int modelRowCount() const;
    int modelColumnCount() const;
    // Output pixels at the current scale; -1 stands for the vertical header (width) or the
    // horizontal header (height).
    double columnWidthOut(int column) const;
    double rowHeightOut(int row) const;

private:
    void paintRow(RKReportOutput *output, int row);
    void paintCell(RKReportOutput *output, int row, int column, const QRectF &rect);
    bool columnShown(int column) const;

    double m_scale = 1.0;
    double m_outputScale = 1.0;
    double m_itemWidth = 0;
    double m_tableSpacingPx = 0;
    double m_cellInset = 0;
    QSizeF m_iconSize{-1, -1};
    QRectF m_itemRect;
    QPointF m_position;
};
