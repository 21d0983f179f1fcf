/*
 * Declares TListWidget. toolTipLength and updating are public fields, read and written directly.
 * The static helpers accept null items, so results of item(row) can be passed unchecked. Finder
 * methods give -1 on no match. setValueItems combines adding, checking and selecting in one pass.
 */
#pragma once
// List view whose rows carry an integer value (record number or enumeration) in item data role 256.
#include "core/inttext.h"
#include "uiwidgets/itemvaluerole.h"

#include <QList>
#include <QListWidget>

class TListWidget : public QListWidget
{
    Q_OBJECT
public:
    // Every value read and write in the widget uses this role.
    static constexpr int ValueRole = TItemValueRole;

    explicit TListWidget(QWidget *parent = nullptr);
    ~TListWidget() override;

    // Minimum text length that earns a tooltip; 0 or less disables tooltips. Assigning it directly
    // affects only later items, while setToolTipLength re-applies it to every row.
    int toolTipLength = 20;
    // True while the widget changes its own items; a guard restores the earlier value rather than
    // clearing it.
    bool updating = false;

    QSize sizeHint() const override;

    // Adding and changing rows.
    QListWidgetItem *addValueItem(const QString &text, int value, bool checked = false, bool checkable = false);
    void appendItem(QListWidgetItem *item);
    void setItemText(QListWidgetItem *item, const QString &text);
    void setTextOfValue(int value, const QString &text);
    void setRowChecked(int row, bool checked);
    void setValueChecked(int value, bool checked);
    void setCheckedValues(const QList<int> &values);
    void clearItems();
    void moveItem(int from, int to);
    void setToolTipLength(int length);
    void clearHover();
    void updateViewport();
    // Empty; does nothing.
    void currentChangeHook() {}

    // Single items; null items do nothing or give the default.
    static void setItemValue(QListWidgetItem *item, int value);
    static void setItemFlag(QListWidgetItem *item, Qt::ItemFlag flag, bool on);
    static void setItemChecked(QListWidgetItem *item, bool checked);
    static bool itemHasFlag(QListWidgetItem *item, Qt::ItemFlag flag);
    static bool isItemChecked(QListWidgetItem *item);
    static int itemValueOrDefault(QListWidgetItem *item, int defaultValue);

    // Reading.
    int currentValue(int defaultValue) const;
    int valueAt(int row, int defaultValue) const;
    QString currentText() const;
    QString textOfValue(int value) const;
    int rowOfValue(int value) const;
    int rowOfValueOrFirst(int value) const;
    int rowOfText(const QString &text) const;
    int rowOfTextOrFirst(const QString &text) const;
    int rowOfItem(QListWidgetItem *item) const;
    bool isRowChecked(int row) const;
    bool isCurrentChecked() const;
    bool isValueChecked(int value) const;
    int firstCheckedRow() const;
    QList<int> checkedValues() const;
    QList<int> selectedValues(int defaultValue) const;
    bool hasMultipleSelection() const;
    int neighbourValue(int value, int noneValue) const;

    // Selecting.
    void setCurrentRowVisible(int row);
    int selectValue(int value);
    int selectFirstChecked();
    // Returns the row made current, -1 for empty items. A value at or below keepThreshold keeps
    // the current item's value instead.
    int setValueItems(const QList<TIntText> &items, int value, int keepThreshold, bool checkable = false);

signals:
    // Emitted by the check-box list only.
    void itemToggled(int index, bool checked);

public slots:
    void checkAll();
    void uncheckAll();
    void hideAll();
    void showAll();

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    void applyToolTip(QListWidgetItem *item, const QString &text) const;
};
