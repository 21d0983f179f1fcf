/*
 * Declares the check-box table. Every lookup takes a column that defaults to 0, the column whose
 * items setCheckItem makes checkable.
 */
#pragma once
// Value table with a check box per row in column 0 and the check-box list's click rules.
#include "uiwidgets/ttablewidget.h"

#include <QAbstractItemView>

class TCheckBoxTable : public TTableWidget
{
    Q_OBJECT
public:
    explicit TCheckBoxTable(QWidget *parent = nullptr);
    ~TCheckBoxTable() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

    QTableWidgetItem *setCheckItem(int row, int column, const QString &text, int value, bool checked);
    bool isRowChecked(int row, int column = 0) const;
    int firstCheckedRow(int column = 0) const;
    // Forwards to TTableWidget's version, adding only the default column.
    QList<int> checkedValues(int column = 0) const;
    bool isValueChecked(int value, int column = 0) const;
    void setRowChecked(int row, bool checked, int column = 0);
    void setValueChecked(int value, bool checked, int column = 0);
    void setCheckedValues(const QList<int> &values, int column = 0);
    void scrollToFirstChecked(QAbstractItemView::ScrollHint hint, int column = 0);
    // Reports the row through currentCellChanged even when it is already current.
    void makeRowCurrent(int row);
    void selectFirstChecked(int column = 0);
    bool checkOnClick() const { return m_checkOnClick; }
    // Read by eventFilter on each viewport event.
    void setCheckOnClick(bool on) { m_checkOnClick = on; }
    void setCellEnabled(int row, int column, bool enabled);

signals:
    // Declared for the table's users; the table itself emits neither.
    void itemToggled(int row, int column, bool checked);
    void itemSelected(int row, int column);

public slots:
    // Both set every existing item in the column, then call updateViewport once.
    void checkAll(int column = 0);
    void uncheckAll(int column = 0);

private:
    // Carries a left press on the item that was already current over to its release.
    bool m_pressFlag = false;
    bool m_checkOnClick = true;
};
