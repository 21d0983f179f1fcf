/*
 * Declares a QTreeWidget subclass and a hashable key that pairs an item type with a value. Rows
 * can then be read, found, selected and remembered by that pair, for example the set of expanded
 * rows. Most readers take a column argument, and the filling methods treat a negative column as
 * the tree position column. Leaving the current row goes through a private check, and the widget
 * can ask connected code about the current item through a signal whose bool argument is written
 * back.
 */
#pragma once
// Tree view whose items keep an integer value in role 256 of column 0 and a row kind in their item
// type; refills keep the current row, and a page can veto a change of the current row.
#include "core/inttext.h"
#include "uiwidgets/itemvaluerole.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTreeWidget>
#include <QVector>

// Identifies a row by its kind and its value together, so the same value under two different item
// types gives two distinct keys; a default-constructed key is type 0, value 0.
struct TTreeItemKey
{
    int itemType = 0;
    int value = 0;
    TTreeItemKey() = default;
    TTreeItemKey(int type, int v) : itemType(type), value(v) {}
    // Both fields must match, which is the same pair that qHash below hashes, so equal keys always
    // land in the same bucket.
    bool operator==(const TTreeItemKey &other) const { return itemType == other.itemType && value == other.value; }
    bool operator!=(const TTreeItemKey &other) const { return !(*this == other); }
};

// Hashes the (itemType, value) pair with the given seed, so TTreeItemKey can be used in QSet and
// QHash, as expandedItemKeys does.
inline uint qHash(const TTreeItemKey &key, uint seed = 0)
{
    return qHash(qMakePair(key.itemType, key.value), seed);
}

class TTreeWidget : public QTreeWidget
{
    Q_OBJECT
    Q_PROPERTY(int defaultValue READ defaultValue WRITE setDefaultValue DESIGNABLE true STORED true)
    Q_PROPERTY(int toolTipLength READ toolTipLength WRITE setToolTipLength DESIGNABLE true STORED true)
public:
    // Exposes the shared role constant under the class name, so callers can write
    // TTreeWidget::ValueRole.
    static constexpr int ValueRole = TItemValueRole;

    explicit TTreeWidget(QWidget *parent = nullptr);
    ~TTreeWidget() override;

    int defaultValue() const { return m_defaultValue; }
    // Only stores the number; it emits no signal and touches no item.
    void setDefaultValue(int value) { m_defaultValue = value; }
    int toolTipLength() const { return m_toolTipLength; }
    void setToolTipLength(int length);

    QSize sizeHint() const override;
    int sizeHintForColumn(int column) const override;
    void keyboardSearch(const QString &search) override;

    // Reading values and keys.
    int currentValue(int column = 0) const;
    TTreeItemKey currentItemKey(int column = 0) const;
    int currentItemType() const;
    QString currentText(int column = 0) const;
    int itemValue(QTreeWidgetItem *item, int column = 0) const;
    TTreeItemKey itemKey(QTreeWidgetItem *item, int column = 0) const;
    // This is static and takes the fallback explicitly, so it works without a widget instance.
    static int itemValueOrDefault(QTreeWidgetItem *item, int column, int defaultValue);
    static TTreeItemKey itemKeyOrDefault(QTreeWidgetItem *item, int column, int defaultValue);
    QVector<TTreeItemKey> selectedKeys(int column = 0) const;
    QList<int> selectedValues(int column = 0) const;
    QSet<TTreeItemKey> expandedItemKeys(int column = 0) const;
    QTreeWidgetItem *neighbourItem() const;
    TTreeItemKey neighbourKey(int column = 0) const;
    int neighbourValue(int column = 0) const;

    // Finding and selecting.
    QTreeWidgetItem *findItemByValue(int value, int itemType, QTreeWidgetItem *start = nullptr) const;
    QTreeWidgetItem *findItemByKey(const TTreeItemKey &key, QTreeWidgetItem *start = nullptr) const;
    void selectItem(QTreeWidgetItem *item);
    void selectKey(const TTreeItemKey &key, int column = 0);
    static void expandParents(QTreeWidgetItem *item);

    // Filling.
    QTreeWidgetItem *setChildItem(QTreeWidgetItem *parent, int index, const QString &text, int value, int itemType,
                                  int column = -1);
    void setChildValueItems(const QList<TIntText> &items, int column = -1, QTreeWidgetItem *parent = nullptr,
                            int itemType = 0);
    void removeChildItems(QTreeWidgetItem *parent, int from);
    void setItemText(QTreeWidgetItem *item, int column, const QString &text);
    void refreshToolTips(QTreeWidgetItem *item);

    // Removing and layout.
    QList<QTreeWidgetItem *> takeSelectedItems();
    void fitColumnToHeader(int column);
    void storeRowHeights(int role, QTreeWidgetItem *start = nullptr);
    void clearHover();
    void updateViewport();

signals:
    // The bool is passed by reference so a connected slot can write its answer into the emitter's
    // variable. That works only through a direct connection.
    void scrapeCurrentItem(bool &outScrapeResult);

private slots:
    void itemClickedExpand(QTreeWidgetItem *item, int column);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    bool askToLeaveCurrent();
    // A negative column resolves to treePosition(); for example, -1 with tree position 0 gives
    // column 0. That is why setChildItem and setChildValueItems default their column to -1.
    int resolvedColumn(int column) const { return column < 0 ? treePosition() : column; }
    QModelIndexList selectedRowIndexes() const;
    bool isRowSelected(const QModelIndex &index, const QModelIndexList &rows) const;
    void collectExpanded(QTreeWidgetItem *item, int column, QSet<TTreeItemKey> &keys) const;
    QTreeWidgetItem *searchFrom(QTreeWidgetItem *item, int type, int value, bool compareSelf) const;
    // Reports through changed whether any stored height differed, so the caller can learn it after
    // the whole walk.
    void storeRowHeightsOf(QTreeWidgetItem *item, int role, bool includeSelf, bool &changed);

    // Both fields back designable, stored properties, so values set in a form file override these
    // initial 0 and 20.
    int m_defaultValue = 0;
    int m_toolTipLength = 20;
};
