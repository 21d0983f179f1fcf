/*
 * TTableWidget's public fields double as designer properties: adjustDefaultRowSize is read at
 * polish, toolTipLength decides tool tips, and defaultValue is the answer for empty cells and for
 * no current row. Static helpers work on single items, and every one of them accepts null. The
 * builders, readers and selectors all key rows by ValueRole.
 */
#pragma once
// Table view whose cells carry an integer value in item data role 256.
#include "core/inttext.h"
#include "uiwidgets/itemvaluerole.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QTableWidget>

class TTableWidget : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(bool adjustDefaultRowSize READ adjustDefaultRowSizeFlag WRITE setAdjustDefaultRowSize DESIGNABLE true STORED true)
    Q_PROPERTY(int toolTipLength READ toolTipLengthValue WRITE setToolTipLength DESIGNABLE true STORED true)
    Q_PROPERTY(int defaultValue READ defaultValueValue WRITE setDefaultValue DESIGNABLE true STORED true)
public:
    // Default role for itemValue and the role every value-based lookup reads.
    static constexpr int ValueRole = TItemValueRole;

    explicit TTableWidget(QWidget *parent = nullptr);
    ~TTableWidget() override;

    // Read only when the table is polished; changing it afterwards has no effect until the next
    // polish.
    bool adjustDefaultRowSize = true;
    int defaultValue = 0;
    // (-1, -1) means no preferred size. Assigning the field directly skips updateGeometry, which
    // setPreferredSize calls.
    QSize preferredSize = QSize(-1, -1);
    // Length in characters from which a cell's text becomes its tool tip. Assigning the field
    // directly leaves existing items unchanged, while setToolTipLength refreshes them.
    int toolTipLength = 20;

    bool adjustDefaultRowSizeFlag() const { return adjustDefaultRowSize; }
    int toolTipLengthValue() const { return toolTipLength; }
    int defaultValueValue() const { return defaultValue; }
    void setDefaultValue(int value) { defaultValue = value; }

    QSize sizeHint() const override;
    int sizeHintForColumn(int column) const override;

    // Building and changing cells.
    QTableWidgetItem *setCell(int row, int column, const QString &text, int value, bool checkable = false,
                              bool checked = false);
    // Unlike setCell, this never grows the table and returns nullptr outside it.
    QTableWidgetItem *setCellItem(int row, int column, const QString &text, int value, bool checkable = false,
                                  bool checked = false);
    void setCellData(int row, int column, int value, int role);
    void setTextOfValue(int value, const QString &text, int column);
    void setCellChecked(int row, int column, bool checked);
    void setCellCheckState(int row, int column, int state);
    void setCellCheckable(int row, int column, bool checkable);
    void setCellFlag(int row, int column, Qt::ItemFlag flag, bool on);
    void setRowBold(int row, bool bold);
    void swapRows(int first, int second);
    void clearTable();
    void clearCells();
    void setToolTipLength(int length);
    void setAdjustDefaultRowSize(bool adjust) { adjustDefaultRowSize = adjust; }
    void setPreferredSize(const QSize &size);
    void setFixedColumnWidth(int column, int width);
    void fitColumnToHeader(int column);
    void updateViewport();
    void clearHover();
    void scrollToCurrent();
    void currentChangeHook() {}

    // Single items.
    static void setItemData(QTableWidgetItem *item, int value, int role);
    // These static helpers all do nothing, or return false or 0, for a null item.
    static void setItemChecked(QTableWidgetItem *item, bool checked);
    static void setItemCheckState(QTableWidgetItem *item, int state);
    static void setItemFlag(QTableWidgetItem *item, Qt::ItemFlag flag, bool on);
    static bool itemHasFlag(QTableWidgetItem *item, Qt::ItemFlag flag);
    static bool isItemChecked(QTableWidgetItem *item);
    static bool isItemCheckable(QTableWidgetItem *item);
    static int itemCheckState(QTableWidgetItem *item);
    static int itemValueOrDefault(QTableWidgetItem *item, int role, int defaultValue);

    // Reading.
    int itemValue(int row, int column, int role = ValueRole) const;
    int currentValue() const;
    int currentRowValue(int column) const;
    QString cellText(int row, int column) const;
    QString currentText() const;
    QString textOfValue(int value, int column) const;
    int rowOfValue(int value, int column) const;
    int rowOfValueOrFirst(int value, int column) const;
    bool cellHasFlag(int row, int column, Qt::ItemFlag flag) const;
    bool isCellCheckable(int row, int column) const;
    bool isCellChecked(int row, int column) const;
    bool isCurrentChecked() const;
    int cellCheckState(int row, int column) const;
    int currentCheckState() const;
    QList<int> checkedValues(int column) const;
    QList<int> selectedValues(int column) const;
    int neighbourValue(int column) const;

    // Selecting.
    void selectValue(int value, int column);
    void reselectItemLater(QTableWidgetItem *item);
    // Returns the row made current, or -1 for an empty list.
    int setValueItems(const QList<TIntText> &items, int value, int keepThreshold, bool checkable, int column);

signals:
    // Emitted after the base resize and after the rows are refitted for word wrap.
    void resized();

private slots:
    void reselectItem();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void applyToolTip(QTableWidgetItem *item) const;

private:
    // The pending item is kept as a model index, so a row removed before the timer fires is never used.
    QPersistentModelIndex m_pendingIndex;
};
