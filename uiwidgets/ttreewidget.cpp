/*
 * Each item carries an integer under ValueRole and an item type. The pair forms a TTreeItemKey,
 * which drives lookup, selection and the saving of expanded or selected state. Mouse presses,
 * keyboard search and cursor moves first emit scrapeCurrentItem, and any receiver can veto leaving
 * the current item. Helpers rebuild a child list in place while keeping the current item, and take
 * out selected rows while moving the cursor to a neighbour. Other helpers keep tooltips only on
 * long texts and cache row heights under a caller-chosen role.
 */
#include "uiwidgets/ttreewidget.h"
#include "ui/textfit.h"

#include "ui/uiutils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleFactory>
#include <algorithm>

// Double-click expansion is turned off because a single click expands instead, through
// itemClickedExpand.
TTreeWidget::TTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setExpandsOnDoubleClick(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(this, &QTreeWidget::itemClicked, this, &TTreeWidget::itemClickedExpand);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("fusion"))) {
        // Parenting the style to the scroll bar deletes it together with the scroll bar.
        fusion->setParent(verticalScrollBar());
        verticalScrollBar()->setStyle(fusion);
    }
}

TTreeWidget::~TTreeWidget() = default;

bool TTreeWidget::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        setFont(resolvedFont(QApplication::font()));
    return QTreeWidget::event(event);
}

QSize TTreeWidget::sizeHint() const
{
    // A tiny hint lets layouts shrink the tree freely.
    return QSize(20, 20);
}

int TTreeWidget::sizeHintForColumn(int column) const
{
    const QTreeWidgetItem *header = headerItem();
    // Six pixels of padding are added to the header text width. For example, a header 80 px wide
    // with contents of 50 px gives 86.
    const int headerWidth = QFontMetrics(font()).horizontalAdvance(header ? header->text(column) : QString()) + 6;
    return qMax(QTreeWidget::sizeHintForColumn(column), headerWidth);
}

void TTreeWidget::setToolTipLength(int length)
{
    m_toolTipLength = length;
    // Walks the whole tree so that existing items follow the new limit.
    refreshToolTips(invisibleRootItem());
}

bool TTreeWidget::askToLeaveCurrent()
{
    bool allowed = true;
    // Receivers set the flag to false to refuse. This only works with direct connections, and with
    // no receiver the answer is true.
    emit scrapeCurrentItem(allowed);
    return allowed;
}

void TTreeWidget::mousePressEvent(QMouseEvent *event)
{
    if (!askToLeaveCurrent()) {
        // The press is accepted so that it does not propagate and the current item stays.
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TTreeWidget::keyboardSearch(const QString &search)
{
    if (!askToLeaveCurrent())
        return;
    QTreeWidget::keyboardSearch(search);
}

QModelIndex TTreeWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // An invalid index makes the view keep its current item.
    if (!askToLeaveCurrent())
        return QModelIndex();
    return QTreeWidget::moveCursor(cursorAction, modifiers);
}

void TTreeWidget::itemClickedExpand(QTreeWidgetItem *item, int column)
{
    if (!itemsExpandable() || !item)
        return;
    // Clicks outside the tree-position column expand only when whole rows are selected. This never
    // collapses an item.
    if (column != treePosition() && selectionBehavior() != QAbstractItemView::SelectRows)
        return;
    if (item->isDisabled() || item->isExpanded() || item->childCount() == 0)
        return;
    item->setExpanded(true);
}

int TTreeWidget::itemValueOrDefault(QTreeWidgetItem *item, int column, int defaultValue)
{
    // A null item gives the default; otherwise the value is read from the given column.
    return item ? item->data(column, ValueRole).toInt() : defaultValue;
}

TTreeItemKey TTreeWidget::itemKeyOrDefault(QTreeWidgetItem *item, int column, int defaultValue)
{
    // A missing item becomes type 0 with the default value.
    if (!item)
        return TTreeItemKey(0, defaultValue);
    return TTreeItemKey(item->type(), item->data(column, ValueRole).toInt());
}

int TTreeWidget::currentValue(int column) const
{
    return itemValueOrDefault(currentItem(), column, m_defaultValue);
}

TTreeItemKey TTreeWidget::currentItemKey(int column) const
{
    return itemKeyOrDefault(currentItem(), column, m_defaultValue);
}

int TTreeWidget::currentItemType() const
{
    return currentItem() ? currentItem()->type() : 0;
}

QString TTreeWidget::currentText(int column) const
{
    return currentItem() ? currentItem()->text(column) : QString();
}

int TTreeWidget::itemValue(QTreeWidgetItem *item, int column) const
{
    return itemValueOrDefault(item, column, m_defaultValue);
}

TTreeItemKey TTreeWidget::itemKey(QTreeWidgetItem *item, int column) const
{
    return itemKeyOrDefault(item, resolvedColumn(column), m_defaultValue);
}

QVector<TTreeItemKey> TTreeWidget::selectedKeys(int column) const
{
    QVector<TTreeItemKey> result;
    // With no selection model the result is empty.
    if (!selectionModel())
        return result;
    QModelIndexList indexes = selectionModel()->selectedIndexes();
    const QModelIndex current = currentIndex();
    // When the current item lies outside a non-empty selection, only the current item counts. An
    // empty selection still gives an empty result.
    if (!indexes.isEmpty() && current.isValid() && !indexes.contains(current))
        indexes = QModelIndexList() << current;
    for (const QModelIndex &index : indexes) {
        // Only indexes in the requested column count, so each selected row adds one key.
        if (index.column() != column)
            continue;
        result.append(itemKeyOrDefault(itemFromIndex(index), column, m_defaultValue));
    }
    return result;
}

QList<int> TTreeWidget::selectedValues(int column) const
{
    QList<int> result;
    if (!selectionModel())
        return result;
    // Only runs of equal values next to each other are merged; for example 3, 3, 5, 3 gives 3, 5,
    // 3.
    int last = -1;
    const QModelIndexList indexes = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : indexes) {
        const int v = itemValueOrDefault(itemFromIndex(index), column, m_defaultValue);
        if (v != last)
            result.append(v);
        last = v;
    }
    return result;
}

void TTreeWidget::collectExpanded(QTreeWidgetItem *item, int column, QSet<TTreeItemKey> &keys) const
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        // Recursion also goes into collapsed items, so expanded items beneath them are still
        // recorded.
        if (child->isExpanded())
            keys.insert(itemKeyOrDefault(child, column, m_defaultValue));
        collectExpanded(child, column, keys);
    }
}

QSet<TTreeItemKey> TTreeWidget::expandedItemKeys(int column) const
{
    QSet<TTreeItemKey> keys;
    // The invisible root is never tested itself, only its descendants.
    collectExpanded(invisibleRootItem(), resolvedColumn(column), keys);
    return keys;
}

QModelIndexList TTreeWidget::selectedRowIndexes() const
{
    return selectionModel() ? selectionModel()->selectedRows(0) : QModelIndexList();
}

bool TTreeWidget::isRowSelected(const QModelIndex &index, const QModelIndexList &rows) const
{
    return rows.contains(index);
}

// Picks the next item to move to once the selected rows are gone. For example, with rows 2 and 3
// of five selected and row 2 current, it gives row 4. With rows 3 and 4 selected, it finds nothing
// below, steps upward and gives row 2.
QTreeWidgetItem *TTreeWidget::neighbourItem() const
{
    const QModelIndexList rows = selectedRowIndexes();
    const QModelIndex current = currentIndex();
    QModelIndex index = current;
    // sibling past the last row is invalid, which ends the downward walk.
    while (index.isValid() && isRowSelected(index, rows))
        index = index.sibling(index.row() + 1, index.column());
    if (index.isValid())
        return itemFromIndex(index);
    index = current;
    while (index.isValid() && isRowSelected(index, rows))
        index = index.row() > 0 ? index.sibling(index.row() - 1, index.column()) : QModelIndex();
    if (index.isValid())
        return itemFromIndex(index);
    // When every sibling is selected, the parent is used, which for a top-level item is an invalid
    // index.
    return itemFromIndex(current.parent());
}

TTreeItemKey TTreeWidget::neighbourKey(int column) const
{
    return itemKeyOrDefault(neighbourItem(), resolvedColumn(column), m_defaultValue);
}

int TTreeWidget::neighbourValue(int column) const
{
    return itemValueOrDefault(neighbourItem(), column, m_defaultValue);
}

QTreeWidgetItem *TTreeWidget::searchFrom(QTreeWidgetItem *item, int type, int value, bool compareSelf) const
{
    // The value is compared in column 0, the column where setChildItem stores it.
    if (compareSelf && item->type() == type && item->data(0, ValueRole).toInt() == value)
        return item;
    // Depth-first and pre-order, so the first match in tree order is the one returned.
    for (int i = 0; i < item->childCount(); ++i) {
        if (QTreeWidgetItem *hit = searchFrom(item->child(i), type, value, true))
            return hit;
    }
    return nullptr;
}

QTreeWidgetItem *TTreeWidget::findItemByValue(int value, int itemType, QTreeWidgetItem *start) const
{
    QTreeWidgetItem *from = start ? start : invisibleRootItem();
    // The invisible root is never matched itself, but a start item given by the caller can be.
    return searchFrom(from, itemType, value, from != invisibleRootItem());
}

QTreeWidgetItem *TTreeWidget::findItemByKey(const TTreeItemKey &key, QTreeWidgetItem *start) const
{
    return findItemByValue(key.value, key.itemType, start);
}

void TTreeWidget::selectItem(QTreeWidgetItem *item)
{
    // When the item is already current, the selection signal is sent again so that receivers
    // refresh; a null item clears the current item.
    if (item && item == currentItem())
        emit itemSelectionChanged();
    else
        setCurrentItem(item);
}

void TTreeWidget::selectKey(const TTreeItemKey &key, int column)
{
    // A key not present in the tree gives null from the lookup, which clears the current item.
    if (currentItemKey(column) == key)
        emit itemSelectionChanged();
    else
        setCurrentItem(findItemByKey(key));
}

void TTreeWidget::expandParents(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Only ancestors are expanded; the item keeps its own state.
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
}

QTreeWidgetItem *TTreeWidget::setChildItem(QTreeWidgetItem *parent, int index, const QString &text, int value,
                                           int itemType, int column)
{
    QTreeWidgetItem *p = parent ? parent : invisibleRootItem();
    QTreeWidgetItem *item = nullptr;
    // An existing child at the index is reused with its type unchanged, so itemType only applies
    // to new items. An index that is out of range appends at the end; with two children, index 5
    // gives a third child.
    if (index >= 0 && index <= p->childCount() - 1) {
        item = p->child(index);
    } else {
        item = new QTreeWidgetItem(itemType);
        p->addChild(item);
    }
    setItemText(item, resolvedColumn(column), text);
    // The value always goes into column 0, whatever column the text was written to.
    item->setData(0, ValueRole, value);
    return item;
}

void TTreeWidget::setChildValueItems(const QList<TIntText> &items, int column, QTreeWidgetItem *parent, int itemType)
{
    // Repaints stay off while this object lives, so the batch of changes draws once.
    TUpdatesDisabler noUpdates(this);
    QTreeWidgetItem *current = currentItem();
    const int rememberedType = current ? current->type() : 0;
    const int rememberedValue = current ? current->data(0, ValueRole).toInt() : 0;
    // The first row unless later rows match the remembered key: the last match wins.
    QTreeWidgetItem *toSelect = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        QTreeWidgetItem *item = setChildItem(parent, i, items.at(i).text, items.at(i).value, itemType, column);
        // The type of a reused row is the one compared, not itemType.
        if (i == 0 || (item->type() == rememberedType && items.at(i).value == rememberedValue))
            toSelect = item;
    }
    // The current item is moved onto a kept row before the extra rows are deleted. With an empty
    // list it is set to null, and the removal below then clears all children.
    setCurrentItem(toSelect);
    removeChildItems(parent, items.size());
}

void TTreeWidget::removeChildItems(QTreeWidgetItem *parent, int from)
{
    QTreeWidgetItem *p = parent ? parent : invisibleRootItem();
    // A start of zero or less removes every child.
    if (from <= 0) {
        const QList<QTreeWidgetItem *> children = p->takeChildren();
        qDeleteAll(children);
        return;
    }
    // Rows are taken from the end backwards so that the lower indexes stay valid.
    for (int i = p->childCount() - 1; i >= from; --i)
        delete p->takeChild(i);
}

void TTreeWidget::setItemText(QTreeWidgetItem *item, int column, const QString &text)
{
    if (!item)
        return;
    item->setText(column, text);
    // A tooltip is kept only for text strictly longer than a positive limit; a limit of 0 or less
    // clears it.
    item->setToolTip(column, m_toolTipLength > 0 && text.length() > m_toolTipLength ? text : QString());
}

void TTreeWidget::refreshToolTips(QTreeWidgetItem *item)
{
    if (!item)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        // Here text whose length equals the limit also gets a tooltip, unlike in setItemText.
        if (m_toolTipLength <= 0) {
            item->setToolTip(c, QString());
        } else {
            const QString text = item->text(c);
            item->setToolTip(c, text.length() >= m_toolTipLength ? text : QString());
        }
    }
    for (int i = 0; i < item->childCount(); ++i)
        refreshToolTips(item->child(i));
}

QList<QTreeWidgetItem *> TTreeWidget::takeSelectedItems()
{
    QModelIndexList rows = selectedRowIndexes();
    const QModelIndex current = currentIndex();
    // indexBelow and indexAbove follow the visible order across levels, so the new current item
    // may have a different parent.
    QModelIndex next = current;
    while (next.isValid() && isRowSelected(next, rows))
        next = indexBelow(next);
    if (!next.isValid()) {
        next = current;
        while (next.isValid() && isRowSelected(next, rows))
            next = indexAbove(next);
    }
    // A persistent index keeps pointing at the same row while the rows before it are removed.
    const QPersistentModelIndex nextCurrent(next);
    // Rows are removed from the end of the sorted list, so the positions still to be taken are not
    // shifted. Prepending keeps the result in sorted order.
    std::sort(rows.begin(), rows.end());
    QList<QTreeWidgetItem *> result;
    for (int i = rows.size() - 1; i >= 0; --i) {
        QTreeWidgetItem *item = itemFromIndex(rows.at(i));
        if (!item)
            continue;
        QTreeWidgetItem *taken = nullptr;
        // A detached item belongs to the caller, which must delete or reinsert it.
        if (QTreeWidgetItem *p = item->parent())
            taken = p->takeChild(p->indexOfChild(item));
        else
            taken = takeTopLevelItem(indexOfTopLevelItem(item));
        if (taken)
            result.prepend(taken);
    }
    QModelIndex target = nextCurrent;
    // If no neighbour survives, the item at the top-left of the viewport becomes current.
    if (!target.isValid())
        target = indexAt(QPoint(0, 0));
    setCurrentIndex(target);
    return result;
}

void TTreeWidget::fitColumnToHeader(int column)
{
    fitSectionToHeaderText(header(), column);
}

void TTreeWidget::storeRowHeightsOf(QTreeWidgetItem *item, int role, bool includeSelf, bool &changed)
{
    if (includeSelf) {
        const int height2 = indexRowSizeHint(indexFromItem(item, treePosition()));
        // Heights are written to column 0 only when they differ, and changed reports whether any
        // were written.
        if (item->data(0, role).toInt() != height2) {
            item->setData(0, role, height2);
            changed = true;
        }
    }
    for (int i = 0; i < item->childCount(); ++i)
        storeRowHeightsOf(item->child(i), role, true, changed);
}

void TTreeWidget::storeRowHeights(int role, QTreeWidgetItem *start)
{
    QTreeWidgetItem *from = start ? start : invisibleRootItem();
    bool changed = false;
    storeRowHeightsOf(from, role, from != invisibleRootItem(), changed);
    // Items are laid out again only when some stored height changed.
    if (changed)
        scheduleDelayedItemsLayout();
}

void TTreeWidget::clearHover()
{
    if (QWidget *vp = viewport()) {
        // A synthetic hover-leave sent from outside the viewport clears any hover highlight.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), Qt::NoModifier);
        QApplication::sendEvent(vp, &leave);
    }
}

void TTreeWidget::updateViewport()
{
    if (QWidget *vp = viewport())
        vp->update();
}
