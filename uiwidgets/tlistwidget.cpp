/*
 * Implements a QListWidget whose items each hold an int in ValueRole. Finders scan rows in order
 * and return -1 when nothing matches. Bulk check, hide and show operations cover every row, and
 * setValueItems refills the list in place from value and text pairs, carrying check marks by value
 * and keeping or choosing the current value. The widget's own item changes run under
 * ListUpdateGuard, which sets the public updating flag and restores its earlier value afterwards.
 * Texts of at least toolTipLength characters get themselves as tooltip.
 */
#include "uiwidgets/tlistwidget.h"

#include "ui/uiutils.h"
#include "core/scopeguards.h"

#include <QApplication>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleFactory>

namespace {
// Guard for the widget's own item changes.
struct ListUpdateGuard
{
    // Restores the earlier value rather than false, so a nested guard (checkAll calling
    // setRowChecked) leaves updating true until the outermost guard ends.
    explicit ListUpdateGuard(TListWidget *list) : m_list(list), m_was(list->updating) { m_list->updating = true; }
    ~ListUpdateGuard() { m_list->updating = m_was; }
    TListWidget *m_list;
    bool m_was;
};
} // namespace

TListWidget::TListWidget(QWidget *parent) : QListWidget(parent)
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only the vertical scrollbar gets the fusion style. Parenting the style to the bar deletes it
    // with the bar. If the factory returns null, the bar keeps its default style.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("fusion"))) {
        fusion->setParent(verticalScrollBar());
        verticalScrollBar()->setStyle(fusion);
    }
}

TListWidget::~TListWidget() = default;

bool TListWidget::event(QEvent *event)
{
    // The font is replaced at polish time, before the base class handles the event.
    if (event->type() == QEvent::Polish)
        setFont(resolvedFont(QApplication::font()));
    return QListWidget::event(event);
}

QSize TListWidget::sizeHint() const
{
    // A fixed small hint, so the list asks layouts for no room based on its rows.
    return QSize(20, 20);
}

void TListWidget::mouseMoveEvent(QMouseEvent *event)
{
    // With dragging disabled, moves with the left button held are accepted and returned before the
    // base view sees them.
    if (!dragEnabled() && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void TListWidget::applyToolTip(QListWidgetItem *item, const QString &text) const
{
    // Sets a tooltip only when the limit is positive and the text reaches it, and otherwise clears
    // it. Example: with a limit of 20, a 25-character text gets itself as tooltip and a
    // 10-character text gets none.
    item->setToolTip(toolTipLength > 0 && text.length() >= toolTipLength ? text : QString());
}

QListWidgetItem *TListWidget::addValueItem(const QString &text, int value, bool checked, bool checkable)
{
    ListUpdateGuard guard(this);
    auto *item = new QListWidgetItem();
    setItemText(item, text);
    item->setData(ValueRole, value);
    // Only checkable rows get a check state; others have no CheckStateRole data, which
    // isItemChecked reads as unchecked.
    if (checkable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    addItem(item);
    return item;
}

void TListWidget::appendItem(QListWidgetItem *item)
{
    if (!item)
        return;
    addItem(item);
    // Unlike applyToolTip, this only adds a tooltip for long text and never clears one the item
    // already has.
    if (toolTipLength > 0 && item->text().length() >= toolTipLength)
        item->setToolTip(item->text());
}

void TListWidget::setItemText(QListWidgetItem *item, const QString &text)
{
    if (!item)
        return;
    item->setText(text);
    applyToolTip(item, text);
}

void TListWidget::setTextOfValue(int value, const QString &text)
{
    // A missing value gives row -1, item(-1) gives null, and setItemText then does nothing.
    setItemText(item(rowOfValue(value)), text);
}

void TListWidget::setRowChecked(int row, bool checked)
{
    ListUpdateGuard guard(this);
    if (QListWidgetItem *it = item(row))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    updateViewport();
}

void TListWidget::setValueChecked(int value, bool checked)
{
    const int row = rowOfValue(value);
    if (row >= 0)
        setRowChecked(row, checked);
}

void TListWidget::setCheckedValues(const QList<int> &values)
{
    // Clearing first makes the checked set exactly the given values found in the list; values with
    // no row are ignored. Afterwards the first checked row becomes current.
    uncheckAll();
    {
        ListUpdateGuard guard(this);
        for (int v : values) {
            if (QListWidgetItem *it = item(rowOfValue(v)))
                it->setCheckState(Qt::Checked);
        }
    }
    selectFirstChecked();
    updateViewport();
}

void TListWidget::checkAll()
{
    ListUpdateGuard guard(this);
    // Each setRowChecked opens its own guard and repaints; the outer guard keeps updating true
    // across the whole loop.
    for (int r = 0; r < count(); ++r)
        setRowChecked(r, true);
    updateViewport();
}

void TListWidget::uncheckAll()
{
    ListUpdateGuard guard(this);
    for (int r = 0; r < count(); ++r)
        item(r)->setCheckState(Qt::Unchecked);
    updateViewport();
}

void TListWidget::hideAll()
{
    ListUpdateGuard guard(this);
    for (int r = 0; r < count(); ++r)
        item(r)->setHidden(true);
    updateViewport();
}

void TListWidget::showAll()
{
    ListUpdateGuard guard(this);
    for (int r = 0; r < count(); ++r)
        item(r)->setHidden(false);
    updateViewport();
}

void TListWidget::clearItems()
{
    ListUpdateGuard guard(this);
    clear();
    updateViewport();
}

void TListWidget::moveItem(int from, int to)
{
    if (from == to)
        return;
    // An out-of-range from gives null and nothing moves. Otherwise to counts rows after the
    // removal; example: moving row 1 of 5 to 3 leaves it at row 3 of the shortened-then-refilled
    // list.
    QListWidgetItem *it = takeItem(from);
    if (!it)
        return;
    insertItem(to, it);
    updateViewport();
}

void TListWidget::setToolTipLength(int length)
{
    toolTipLength = length;
    // Re-applies to every row, so lowering the limit adds tooltips and raising it removes them.
    for (int r = 0; r < count(); ++r)
        applyToolTip(item(r), item(r)->text());
}

void TListWidget::clearHover()
{
    if (QWidget *vp = viewport()) {
        // A synthetic HoverLeave at (-1,-1) is sent straight to the viewport, so the view drops
        // any hover state it holds without the pointer moving.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), Qt::NoModifier);
        QApplication::sendEvent(vp, &leave);
    }
}

void TListWidget::updateViewport()
{
    if (QWidget *vp = viewport())
        vp->update();
}

void TListWidget::setItemValue(QListWidgetItem *item, int value)
{
    if (item)
        item->setData(ValueRole, value);
}

void TListWidget::setItemFlag(QListWidgetItem *item, Qt::ItemFlag flag, bool on)
{
    if (item)
        item->setFlags(on ? item->flags() | flag : item->flags() & ~flag);
}

void TListWidget::setItemChecked(QListWidgetItem *item, bool checked)
{
    if (item)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TListWidget::itemHasFlag(QListWidgetItem *item, Qt::ItemFlag flag)
{
    return item && (item->flags() & flag);
}

bool TListWidget::isItemChecked(QListWidgetItem *item)
{
    // Null items and items never given a check state both count as unchecked.
    return item && item->data(Qt::CheckStateRole).isValid() && item->checkState() == Qt::Checked;
}

int TListWidget::itemValueOrDefault(QListWidgetItem *item, int defaultValue)
{
    // The default applies only to a null item; an item without ValueRole data gives 0.
    return item ? item->data(ValueRole).toInt() : defaultValue;
}

int TListWidget::currentValue(int defaultValue) const
{
    return itemValueOrDefault(currentItem(), defaultValue);
}

int TListWidget::valueAt(int row, int defaultValue) const
{
    return itemValueOrDefault(item(row), defaultValue);
}

QString TListWidget::currentText() const
{
    QListWidgetItem *it = currentItem();
    return it ? it->text() : QString();
}

QString TListWidget::textOfValue(int value) const
{
    if (QListWidgetItem *it = item(rowOfValue(value)))
        return it->text();
    // A value with no row yields a translated placeholder with the number instead of an empty
    // string.
    return tr("Value %1").arg(value);
}

int TListWidget::rowOfValue(int value) const
{
    for (int r = 0; r < count(); ++r) {
        // Linear scan; with duplicate values the first row wins.
        if (item(r)->data(ValueRole).toInt() == value)
            return r;
    }
    return -1;
}

int TListWidget::rowOfValueOrFirst(int value) const
{
    const int row = rowOfValue(value);
    if (row >= 0)
        return row;
    // -1 only when the list is empty.
    return count() > 0 ? 0 : -1;
}

int TListWidget::rowOfText(const QString &text) const
{
    for (int r = 0; r < count(); ++r) {
        // Whole-text comparison ignoring case; first match wins.
        if (item(r)->text().compare(text, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

int TListWidget::rowOfTextOrFirst(const QString &text) const
{
    const int row = rowOfText(text);
    if (row >= 0)
        return row;
    return count() > 0 ? 0 : -1;
}

int TListWidget::rowOfItem(QListWidgetItem *it) const
{
    // Items of another list or null give -1 rather than a row number here.
    if (!it || it->listWidget() != this)
        return -1;
    return row(it);
}

bool TListWidget::isRowChecked(int row) const
{
    return isItemChecked(item(row));
}

bool TListWidget::isCurrentChecked() const
{
    return isItemChecked(currentItem());
}

bool TListWidget::isValueChecked(int value) const
{
    return isRowChecked(rowOfValue(value));
}

int TListWidget::firstCheckedRow() const
{
    for (int r = 0; r < count(); ++r) {
        if (isItemChecked(item(r)))
            return r;
    }
    return -1;
}

QList<int> TListWidget::checkedValues() const
{
    QList<int> result;
    for (int r = 0; r < count(); ++r) {
        if (isItemChecked(item(r)))
            result << item(r)->data(ValueRole).toInt();
    }
    return result;
}

QList<int> TListWidget::selectedValues(int defaultValue) const
{
    QList<int> result;
    if (!selectionModel())
        return result;
    // Rows whose column-0 index is selected, in selection-model order. Each maps to its value, or
    // to the default when there is no item for the row.
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    for (const QModelIndex &index : rows)
        result << itemValueOrDefault(item(index.row()), defaultValue);
    return result;
}

bool TListWidget::hasMultipleSelection() const
{
    if (!selectionModel())
        return false;
    const QItemSelection sel = selectionModel()->selection();
    // Several ranges, or one range over several rows, mean multiple. Example: rows 2–4 in one
    // range has height 3 and gives true; one single row gives false.
    return sel.size() > 1 || (sel.size() == 1 && sel.first().height() > 1);
}

int TListWidget::neighbourValue(int value, int noneValue) const
{
    // Prefers the next row's value, skipped if it equals noneValue, then the previous row's. An
    // absent value falls back to the current row; with no current row, r is -1 and row 0's value
    // is taken. Example: values 5,7,9 give 9 for 7 and 7 for 9.
    int r = rowOfValue(value);
    if (r < 0)
        r = currentRow();
    if (r + 1 < count() && r + 1 >= 0) {
        const int v = item(r + 1)->data(ValueRole).toInt();
        if (v != noneValue)
            return v;
    }
    if (r - 1 >= 0 && r - 1 < count())
        return item(r - 1)->data(ValueRole).toInt();
    return noneValue;
}

void TListWidget::setCurrentRowVisible(int row)
{
    // Starts at the top each time; row 0 is then already visible, so only rows past it need
    // scrolling.
    scrollToTop();
    setCurrentRow(row);
    if (row > 0 && row < count())
        scrollToItem(item(row), QAbstractItemView::EnsureVisible);
}

int TListWidget::selectValue(int value)
{
    const int row = rowOfValueOrFirst(value);
    setCurrentRowVisible(row);
    return row;
}

int TListWidget::selectFirstChecked()
{
    int row = firstCheckedRow();
    // With nothing checked, row 0 becomes current, or -1 (no current row) for an empty list.
    if (row < 0)
        row = count() > 0 ? 0 : -1;
    setCurrentRowVisible(row);
    return row;
}

int TListWidget::setValueItems(const QList<TIntText> &items, int value, int keepThreshold, bool checkable)
{
    // Starts at 0 so that a wanted value absent from items leaves the first row current; -1 for
    // empty items.
    int result = items.isEmpty() ? -1 : 0;
    {
        TUpdatesDisabler noUpdates(this);
        TSignalBlocker noSignals(this, true);
        // Checked values are read before rows are overwritten, so check marks follow values, not
        // row positions.
        const QList<int> wasChecked = checkable ? checkedValues() : QList<int>();
        int wanted = value;
        // A value at or below keepThreshold means keep the current item's value, or keepThreshold
        // itself with no current item. Example: threshold -1, value -1, current value 12: the new
        // row holding 12 becomes current.
        if (value <= keepThreshold)
            wanted = currentItem() ? currentItem()->data(ValueRole).toInt() : keepThreshold;
        {
            ListUpdateGuard guard(this);
            // Cleared before rows are reused, so no old selection stays on rows that receive new
            // contents.
            if (selectionModel())
                selectionModel()->reset();
            const int oldCount = count();
            for (int i = 0; i < items.size(); ++i) {
                const TIntText &rec = items.at(i);
                // No break: with duplicate values the last matching row wins, unlike rowOfValue.
                if (rec.value == wanted)
                    result = i;
                const bool checked = checkable && wasChecked.contains(rec.value);
                // Existing items are rewritten in place; only rows beyond the old count are newly
                // added.
                if (i < oldCount) {
                    QListWidgetItem *it = item(i);
                    setItemText(it, rec.text);
                    it->setData(ValueRole, rec.value);
                    if (checkable) {
                        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
                    } else {
                        // Non-checkable mode only drops the user-checkable flag; the check state
                        // is left as it was.
                        it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
                    }
                } else {
                    addValueItem(rec.text, rec.value, checked, checkable);
                }
            }
            // Surplus rows go from the end so lower indexes stay valid; takeItem hands the item
            // over, hence delete. Example: 7 old rows, 4 items: rows 6, 5 and 4 are deleted.
            for (int r = count() - 1; r >= items.size(); --r)
                delete takeItem(r);
        }
        scrollToTop();
        setCurrentRow(result);
        if (result > 0 && result < count())
            scrollToItem(item(result), QAbstractItemView::EnsureVisible);
    }
    updateViewport();
    return result;
}
