/*
 * TTableWidget is a QTableWidget whose cells also store an integer under ValueRole, so callers
 * find, read, check and select rows by that value instead of by row index. setCell grows the table
 * to fit. setCellItem and setCellData write only inside the current bounds, and they create an
 * item for an empty cell. Every read goes through itemValue, which returns defaultValue for an
 * empty or out-of-range cell. setValueItems rebuilds one column from a value/text list, keeping
 * checks and the current choice by value. reselectItemLater sets the current item later through a
 * persistent index and a single-shot timer.
 */
#include "uiwidgets/ttablewidget.h"
#include "ui/textfit.h"

#include "ui/uiutils.h"
#include "core/scopeguards.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>

namespace {
// The item of a cell whose check state is about to be set, made with the extra flags when the cell has
// none; nullptr outside the table.
QTableWidgetItem *tableCellForCheck(QTableWidget *table, int row, int column, Qt::ItemFlags newItemFlags)
{
    // Outside the table nothing is created and the caller gets nullptr, so the check setters never
    // grow the table the way setCell does.
    if (row < 0 || column < 0 || row >= table->rowCount() || column >= table->columnCount())
        return nullptr;
    QTableWidgetItem *it = table->item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        // Only a freshly created item gets the extra flags; an existing item keeps the flags it
        // has.
        if (newItemFlags)
            it->setFlags(it->flags() | newItemFlags);
        table->setItem(row, column, it);
    }
    return it;
}
} // namespace

TTableWidget::TTableWidget(QWidget *parent) : QTableWidget(parent)
{
    // The Fusion style is given to the vertical scroll bar only, and is parented to it so it is
    // deleted along with the bar; if the style can't be created, the bar keeps the application
    // style.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("fusion"))) {
        fusion->setParent(verticalScrollBar());
        verticalScrollBar()->setStyle(fusion);
    }
}

TTableWidget::~TTableWidget() = default;

bool TTableWidget::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // Every polish re-applies a font derived from the application font through resolvedFont,
        // replacing any font set before the widget was polished.
        setFont(resolvedFont(QApplication::font()));
        // The header takes its default from the style when it is polished itself; polish it first so
        // the shorter rows are not undone by that.
        verticalHeader()->ensurePolished();
        // The default row height shrinks by a fixed 12 pixels, for example from 30 to 18, and has
        // no lower bound.
        if (adjustDefaultRowSize)
            verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize() - 12);
    }
    return QTableWidget::event(event);
}

QSize TTableWidget::sizeHint() const
{
    // Both components must be non-negative. The default (-1, -1) falls through to
    // QWidget::sizeHint, which skips the scroll area's own size hint.
    if (preferredSize.width() >= 0 && preferredSize.height() >= 0)
        return preferredSize;
    return QWidget::sizeHint();
}

void TTableWidget::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // With word wrap, a row's height depends on its column widths, so rows are fitted again after
    // every resize. resized is emitted only after that.
    if (wordWrap())
        resizeRowsToContents();
    emit resized();
}

int TTableWidget::sizeHintForColumn(int column) const
{
    const QTableWidgetItem *header = horizontalHeaderItem(column);
    // The width is the header label plus 6 pixels, so a column is never narrower than its header.
    // A column without a header item gets at least 6 pixels.
    const int headerWidth = QFontMetrics(font()).horizontalAdvance(header ? header->text() : QString()) + 6;
    return qMax(QTableWidget::sizeHintForColumn(column), headerWidth);
}

void TTableWidget::applyToolTip(QTableWidgetItem *item) const
{
    const QString text = item->text();
    // The full text becomes the tool tip only when it is at least toolTipLength characters long.
    // With 20, a 25-character text gets a tool tip and a 19-character one has its tool tip
    // cleared. A length of 0 or less turns tool tips off.
    item->setToolTip(toolTipLength > 0 && text.length() >= toolTipLength ? text : QString());
}

QTableWidgetItem *TTableWidget::setCell(int row, int column, const QString &text, int value, bool checkable,
                                        bool checked)
{
    // The table only grows: writing row 5 into a 3-row table makes 6 rows. A negative row or
    // column adds nothing, and setCellItem then returns nullptr.
    if (rowCount() < row + 1)
        setRowCount(row + 1);
    if (columnCount() < column + 1)
        setColumnCount(column + 1);
    return setCellItem(row, column, text, value, checkable, checked);
}

QTableWidgetItem *TTableWidget::setCellItem(int row, int column, const QString &text, int value, bool checkable,
                                            bool checked)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, column, it);
    }
    // Text, value, tool tip and the user-checkable flag are all overwritten. A check state is
    // written only when the cell is checkable.
    it->setText(text);
    it->setData(ValueRole, value);
    applyToolTip(it);
    setItemFlag(it, Qt::ItemIsUserCheckable, checkable);
    if (checkable)
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return it;
}

void TTableWidget::setCellData(int row, int column, int value, int role)
{
    // Same bounds rule as setCellItem: outside the table the call does nothing. Inside, it creates
    // a text-less item if needed and writes any role.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, column, it);
    }
    it->setData(role, value);
}

void TTableWidget::setTextOfValue(int value, const QString &text, int column)
{
    // An empty cell reads as the default value, so it can be the one found; it gets an item then.
    const int row = rowOfValue(value, column);
    // setCellItem is called with checkable false, so this also drops the user-checkable flag from
    // the found cell.
    if (row >= 0)
        setCellItem(row, column, text, value, false);
}

void TTableWidget::setCellChecked(int row, int column, bool checked)
{
    // No extra flags: a cell created here shows a check state but is not user-checkable.
    if (QTableWidgetItem *it = tableCellForCheck(this, row, column, Qt::ItemFlags()))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TTableWidget::setCellCheckState(int row, int column, int state)
{
    // A cell created here becomes user-checkable and auto-tristate. The int is cast straight to
    // Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
    if (QTableWidgetItem *it = tableCellForCheck(this, row, column, Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate))
        it->setCheckState(Qt::CheckState(state));
}

void TTableWidget::setCellCheckable(int row, int column, bool checkable)
{
    // Unlike the check setters, this never creates an item. Removing the check-state data hides
    // the box, and isItemChecked then reports false.
    QTableWidgetItem *it = item(row, column);
    if (!it)
        return;
    setItemFlag(it, Qt::ItemIsUserCheckable, checkable);
    if (!checkable)
        it->setData(Qt::CheckStateRole, QVariant());
}

void TTableWidget::setCellFlag(int row, int column, Qt::ItemFlag flag, bool on)
{
    // An empty cell gives a null item, which setItemFlag ignores.
    setItemFlag(item(row, column), flag, on);
}

void TTableWidget::setRowBold(int row, bool bold)
{
    // Only existing items change. Cells that get an item later start with a normal weight.
    for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem *it = item(row, c)) {
            QFont f = it->font();
            f.setWeight(bold ? QFont::Bold : QFont::Normal);
            it->setFont(f);
        }
    }
}

void TTableWidget::swapRows(int first, int second)
{
    // An out-of-range row, or the same row twice, leaves the table unchanged.
    if (first == second || first < 0 || second < 0 || first >= rowCount() || second >= rowCount())
        return;
    for (int c = 0; c < columnCount(); ++c) {
        // Both items are taken out before either is put back, so no setItem replaces and deletes
        // the other. If one cell was empty, the other cell ends up empty.
        QTableWidgetItem *a = takeItem(first, c);
        QTableWidgetItem *b = takeItem(second, c);
        if (b)
            setItem(first, c, b);
        if (a)
            setItem(second, c, a);
    }
    updateViewport();
}

void TTableWidget::clearTable()
{
    // clear() also drops the header items, while clearCells keeps them. Both keep the row and
    // column counts.
    clear();
    updateViewport();
}

void TTableWidget::clearCells()
{
    clearContents();
    updateViewport();
}

void TTableWidget::setToolTipLength(int length)
{
    toolTipLength = length;
    // Existing items are re-checked against the new length, so their tool tips appear or vanish at
    // once.
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem *it = item(r, c))
                applyToolTip(it);
        }
    }
}

void TTableWidget::setPreferredSize(const QSize &size)
{
    preferredSize = size;
    // Layouts read sizeHint again only after updateGeometry.
    updateGeometry();
}

void TTableWidget::setFixedColumnWidth(int column, int width)
{
    // A width of zero or less lets the column stretch; a positive width fixes it at exactly that
    // size.
    if (width <= 0) {
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    } else {
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        horizontalHeader()->resizeSection(column, width);
    }
}

void TTableWidget::fitColumnToHeader(int column)
{
    fitSectionToHeaderText(horizontalHeader(), column);
}

void TTableWidget::updateViewport()
{
    if (QWidget *vp = viewport())
        vp->update();
}

void TTableWidget::clearHover()
{
    if (QWidget *vp = viewport()) {
        // A synthetic HoverLeave at a point outside the viewport drops the hover highlight that
        // stays while the mouse does not move.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), Qt::NoModifier);
        QApplication::sendEvent(vp, &leave);
    }
}

void TTableWidget::scrollToCurrent()
{
    // Without a current cell there is nothing to scroll to.
    if (currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
}

void TTableWidget::setItemData(QTableWidgetItem *item, int value, int role)
{
    if (item)
        item->setData(role, value);
}

void TTableWidget::setItemChecked(QTableWidgetItem *item, bool checked)
{
    if (item)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TTableWidget::setItemCheckState(QTableWidgetItem *item, int state)
{
    if (item)
        item->setCheckState(Qt::CheckState(state));
}

void TTableWidget::setItemFlag(QTableWidgetItem *item, Qt::ItemFlag flag, bool on)
{
    if (item)
        item->setFlags(on ? item->flags() | flag : item->flags() & ~flag);
}

bool TTableWidget::itemHasFlag(QTableWidgetItem *item, Qt::ItemFlag flag)
{
    return item && (item->flags() & flag);
}

bool TTableWidget::isItemChecked(QTableWidgetItem *item)
{
    // An item that never had check data counts as unchecked, as does a null item.
    return item && item->data(Qt::CheckStateRole).isValid() && item->checkState() == Qt::Checked;
}

bool TTableWidget::isItemCheckable(QTableWidgetItem *item)
{
    return itemHasFlag(item, Qt::ItemIsUserCheckable);
}

int TTableWidget::itemCheckState(QTableWidgetItem *item)
{
    // Returns the raw Qt::CheckState number; a null item or an item without check data gives 0.
    return item ? item->data(Qt::CheckStateRole).toInt() : 0;
}

int TTableWidget::itemValueOrDefault(QTableWidgetItem *item, int role, int defaultValue)
{
    // defaultValue applies only to a null item. An item lacking data for the role gives 0 from the
    // invalid QVariant.
    return item ? item->data(role).toInt() : defaultValue;
}

int TTableWidget::itemValue(int row, int column, int role) const
{
    // item() returns nullptr both for an empty cell and outside the table, so both read as
    // defaultValue.
    return itemValueOrDefault(item(row, column), role, defaultValue);
}

int TTableWidget::currentValue() const
{
    return itemValueOrDefault(currentItem(), ValueRole, defaultValue);
}

int TTableWidget::currentRowValue(int column) const
{
    const int row = currentRow();
    if (row < 0)
        return defaultValue;
    return itemValue(row, column);
}

QString TTableWidget::cellText(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

QString TTableWidget::currentText() const
{
    const QTableWidgetItem *it = currentItem();
    return it ? it->text() : QString();
}

QString TTableWidget::textOfValue(int value, int column) const
{
    const int row = rowOfValue(value, column);
    return row >= 0 ? cellText(row, column) : QString();
}

int TTableWidget::rowOfValue(int value, int column) const
{
    // A linear scan where the first match wins, so duplicate values always find the upper row.
    for (int r = 0; r < rowCount(); ++r) {
        if (itemValue(r, column) == value)
            return r;
    }
    return -1;
}

int TTableWidget::rowOfValueOrFirst(int value, int column) const
{
    const int row = rowOfValue(value, column);
    if (row >= 0)
        return row;
    // Falls back to the top row, or -1 for an empty table.
    return rowCount() > 0 ? 0 : -1;
}

bool TTableWidget::cellHasFlag(int row, int column, Qt::ItemFlag flag) const
{
    return itemHasFlag(item(row, column), flag);
}

bool TTableWidget::isCellCheckable(int row, int column) const
{
    return cellHasFlag(row, column, Qt::ItemIsUserCheckable);
}

bool TTableWidget::isCellChecked(int row, int column) const
{
    return isItemChecked(item(row, column));
}

bool TTableWidget::isCurrentChecked() const
{
    return isItemChecked(currentItem());
}

int TTableWidget::cellCheckState(int row, int column) const
{
    return itemCheckState(item(row, column));
}

int TTableWidget::currentCheckState() const
{
    return itemCheckState(currentItem());
}

QList<int> TTableWidget::checkedValues(int column) const
{
    QList<int> result;
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, column)) {
            // The value is read directly, so a checked item without ValueRole data contributes 0,
            // not defaultValue.
            if (isItemChecked(it))
                result << it->data(ValueRole).toInt();
        }
    }
    return result;
}

QList<int> TTableWidget::selectedValues(int column) const
{
    QList<int> rows;
    if (selectionModel()) {
        // selectedRows lists only rows whose every column is selected. The current row is then
        // added once, even when it is not selected.
        const QModelIndexList selected = selectionModel()->selectedRows(column);
        for (const QModelIndex &index : selected)
            rows << index.row();
    }
    const int current = currentRow();
    // The model index check rejects a column outside the table.
    if (current >= 0 && model()->index(current, column).isValid() && !rows.contains(current))
        rows << current;
    QList<int> result;
    for (int r : rows)
        result << itemValue(r, column);
    return result;
}

int TTableWidget::neighbourValue(int column) const
{
    const QList<int> selected = selectedValues(column);
    const int current = currentRow();
    auto valueOfRow = [&](int r) { return r < 0 ? defaultValue : itemValue(r, column); };
    // Searches first at and below the current row, then upward, for a value outside the selection.
    // Example: values 10, 20, 30, 40, current row 2, with 30 and 40 selected. The downward pass
    // skips 30 and 40, and the upward pass skips 30 and returns 20. With no current row, row -1
    // reads as defaultValue.
    for (int r = current; r < rowCount(); ++r) {
        const int v = valueOfRow(r);
        if (!selected.contains(v))
            return v;
    }
    for (int r = current; r >= 0; --r) {
        const int v = valueOfRow(r);
        if (!selected.contains(v))
            return v;
    }
    return defaultValue;
}

void TTableWidget::selectValue(int value, int column)
{
    const int row = rowOfValue(value, column);
    if (row < 0)
        setCurrentIndex(QModelIndex());
    else
        setCurrentCell(row, column);
}

void TTableWidget::reselectItemLater(QTableWidgetItem *item)
{
    // A persistent index follows moved rows and turns invalid if the row is removed. A null item
    // cancels the pending reselect.
    m_pendingIndex = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
    // Each call starts its own 10 ms timer. The first timer to fire uses the latest index and
    // clears it, so later timers find nothing to do.
    if (item)
        QTimer::singleShot(10, this, &TTableWidget::reselectItem);
}

void TTableWidget::reselectItem()
{
    if (!m_pendingIndex.isValid())
        return;
    QTableWidgetItem *it = itemFromIndex(m_pendingIndex);
    // Cleared before use, so a second timer from an earlier call does nothing.
    m_pendingIndex = QPersistentModelIndex();
    if (!it)
        return;
    // The current item changes with signals blocked, so listeners get no current-change
    // notification from this.
    blockSignals(true);
    setCurrentItem(it);
    blockSignals(false);
}

int TTableWidget::setValueItems(const QList<TIntText> &items, int value, int keepThreshold, bool checkable,
                                int column)
{
    // For a non-empty list, row 0 becomes current when the wanted value is absent; an empty list
    // leaves no current cell and returns -1.
    int result = items.isEmpty() ? -1 : 0;
    {
        TUpdatesDisabler noUpdates(this);
        TSignalBlocker noSignals(this, true);
        // Checks are read before the rows are rewritten and are keyed by value, so a check follows
        // its value to whatever row it lands on.
        const QList<int> wasChecked = checkable ? checkedValues(column) : QList<int>();
        // A value above keepThreshold is chosen outright; otherwise the current row's value is
        // kept. With threshold 0, passing 5 wants 5, while passing 0 keeps the current choice, or
        // defaultValue if none.
        const int wanted = value > keepThreshold ? value : currentRowValue(column);
        // The old selection is dropped so that stale selected rows do not survive the rebuild.
        if (selectionModel())
            selectionModel()->reset();
        if (column >= columnCount())
            setColumnCount(column + 1);
        // The row count follows the list. Cells in other columns of the kept rows stay as they
        // were.
        setRowCount(items.size());
        for (int i = 0; i < items.size(); ++i) {
            const TIntText &rec = items.at(i);
            setCellItem(i, column, rec.text, rec.value, checkable, checkable && wasChecked.contains(rec.value));
            // The loop does not stop at a match, so with duplicate values the last row holding the
            // wanted value becomes current.
            if (rec.value == wanted)
                result = i;
        }
        if (wordWrap())
            resizeRowsToContents();
    }
    // The guard objects in the block above are gone by now, so the current-cell change happens
    // outside them.
    if (result >= 0)
        setCurrentCell(result, column);
    updateViewport();
    return result;
}
