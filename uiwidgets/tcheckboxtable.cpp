/*
 * Implements a table whose column-0 cells carry check boxes, addressed either by row or by the
 * integer value stored in an item. setCheckItem builds the cells. The check, uncheck and query
 * methods walk one column's items, with TTableWidget's rowOfValue mapping values to rows, and call
 * updateViewport once they have finished. Mouse events on the viewport follow the same
 * press-and-release rules as the check-box list, through checkOnClickFilter and m_pressFlag.
 */
#include "uiwidgets/tcheckboxtable.h"

#include "uiwidgets/tcheckonclick.h"

#include <QEvent>

TCheckBoxTable::TCheckBoxTable(QWidget *parent) : TTableWidget(parent)
{
    // Copies the inactive highlight colour into the disabled group, so rows stay marked while the
    // table is disabled.
    QPalette pal = palette();
    pal.setBrush(QPalette::Disabled, QPalette::Highlight, QBrush(pal.color(QPalette::Inactive, QPalette::Highlight)));
    setPalette(pal);
    viewport()->installEventFilter(this);
}

TCheckBoxTable::~TCheckBoxTable() = default;

QSize TCheckBoxTable::sizeHint() const
{
    return QSize(20, 20);
}

QTableWidgetItem *TCheckBoxTable::setCheckItem(int row, int column, const QString &text, int value, bool checked)
{
    // When setCell makes no item, null is returned and no flags or check state are set.
    QTableWidgetItem *it = setCell(row, column, text, value, false);
    if (!it)
        return nullptr;
    // Only column 0 gets a user-checkable item; in every column the flags are replaced outright,
    // so no cell is left editable.
    if (column == 0) {
        it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    } else {
        it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    return it;
}

void TCheckBoxTable::checkAll(int column)
{
    // Rows with no item in this column are skipped.
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, column))
            it->setCheckState(Qt::Checked);
    }
    // Called once, after every row has changed.
    updateViewport();
}

void TCheckBoxTable::uncheckAll(int column)
{
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, column))
            it->setCheckState(Qt::Unchecked);
    }
    updateViewport();
}

bool TCheckBoxTable::isRowChecked(int row, int column) const
{
    return isItemChecked(item(row, column));
}

int TCheckBoxTable::firstCheckedRow(int column) const
{
    for (int r = 0; r < rowCount(); ++r) {
        if (isRowChecked(r, column))
            return r;
    }
    // -1 when no row in the column is checked, an empty table included.
    return -1;
}

QList<int> TCheckBoxTable::checkedValues(int column) const
{
    return TTableWidget::checkedValues(column);
}

bool TCheckBoxTable::isValueChecked(int value, int column) const
{
    // -1 means no row holds the value and the answer is false; otherwise the check state is read
    // from column 0 of that row.
    const int row = rowOfValue(value, column);
    return row >= 0 && isRowChecked(row, 0);
}

void TCheckBoxTable::setRowChecked(int row, bool checked, int column)
{
    if (QTableWidgetItem *it = item(row, column))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Called whether or not the row had an item.
    updateViewport();
}

void TCheckBoxTable::setValueChecked(int value, bool checked, int column)
{
    const int row = rowOfValue(value, column);
    if (row >= 0)
        setRowChecked(row, checked, column);
}

void TCheckBoxTable::setCheckedValues(const QList<int> &values, int column)
{
    // Starting from all unchecked leaves exactly the listed values that exist checked. Values with
    // no row are ignored, and a duplicate checks the same row again.
    uncheckAll(column);
    for (int v : values) {
        const int row = rowOfValue(v, column);
        if (QTableWidgetItem *it = row >= 0 ? item(row, column) : nullptr)
            it->setCheckState(Qt::Checked);
    }
    // Scrolls only when some row ended up checked.
    scrollToFirstChecked(QAbstractItemView::EnsureVisible, column);
    updateViewport();
}

void TCheckBoxTable::scrollToFirstChecked(QAbstractItemView::ScrollHint hint, int column)
{
    const int row = firstCheckedRow(column);
    if (row >= 0)
        scrollToItem(item(row, column), hint);
}

void TCheckBoxTable::makeRowCurrent(int row)
{
    // With no current column, the row is made current at column 0.
    const int column = currentColumn() >= 0 ? currentColumn() : 0;
    // Setting the same cell again would emit no currentCellChanged, so the signal is emitted by
    // hand with old and new equal, and listeners still hear about the row.
    if (row == currentRow() && row >= 0)
        emit currentCellChanged(row, column, row, column);
    else
        setCurrentCell(row, column);
}

void TCheckBoxTable::selectFirstChecked(int column)
{
    const int row = firstCheckedRow(column);
    // With nothing checked, row 0 is made current.
    makeRowCurrent(row >= 0 ? row : 0);
}

void TCheckBoxTable::setCellEnabled(int row, int column, bool enabled)
{
    setItemFlag(item(row, column), Qt::ItemIsEnabled, enabled);
}

bool TCheckBoxTable::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects, a disabled table, or a table with check-on-click off go straight to
    // the base filter.
    if (watched != viewport() || !isEnabled() || !m_checkOnClick)
        return TTableWidget::eventFilter(watched, event);
    if (checkOnClickFilter(this, event, m_pressFlag))
        return true;
    return TTableWidget::eventFilter(watched, event);
}
