#pragma once
// The interval grid: which intervals a level asks in which interval group. Rows are the intervals of a
// TLevelIntervalGroup block (short names), columns its group numbers (headed by
// TLevelIntervalGroup::groupName: "Asc.", "Desc.", "Harmonic" ...); each check cell is one
// (group, interval) pair of the block's `selected` list. Unison rows have no cell in the descending
// groups 2, 5, 7 and 9. "All" / "None" switch every usable cell, a double click on a group header
// toggles that column, and compound rows or single groups can be switched off (which unticks them).
//
// TSelectIntervalsGridController holds the logic for any table (check-state items painted by a centred
// check box, or real check-box widgets); TSelectIntervalsGrid is the widget the interval editor places.
// setIntervalGroup shows a block; intervalGroup replaces only the block's selected pairs, ordered by
// interval, then group, in the block's orders. intervalChanged fires once per operation and, in item
// mode, once per cell the user toggles.
#include "topicsframework/levelblocks/levelintervalgroup.h"

#include <QObject>
#include <QWidget>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TCenteredCheckBox;
class TTableWidget;

class TSelectIntervalsGridController : public QObject
{
    Q_OBJECT
public:
    // A child of the table; cellWidgets puts a QCheckBox into every usable cell instead of a check item.
    TSelectIntervalsGridController(QTableWidget *table, bool cellWidgets);
    ~TSelectIntervalsGridController() override;

    void setIntervalGroup(const TLevelIntervalGroup &block);
    void intervalGroup(TLevelIntervalGroup &block);
    void setAllChecked(bool checked);
    // Checked, enabled, usable cells in the column of the group number; 0 without such a column.
    int checkedCount(int group) const;
    void setCompoundEnabled(bool enabled);
    void setGroupEnabled(int group, bool enabled);

    // The cell of a group number and an interval; null when the block has neither.
    QTableWidgetItem *cellItem(int group, int interval) const;
    int columnOfGroup(int group) const;
    int rowOfInterval(int interval) const;
    bool isCellUsable(int row, int column) const;
    bool isCellChecked(int row, int column) const;
    bool isCellEnabled(int row, int column) const;

signals:
    void intervalChanged();

public slots:
    // Toggles the usable, enabled cells of a column after its topmost one; column 0 does nothing.
    void column_select(int col);

private slots:
    void on_grid_itemChanged();
    void on_grid_resized();

private:
    void setCellChecked(int row, int column, bool checked);
    // Switches the cells of the rows and columns given (enabled or not; disabling unticks them).
    template <class Cells>
    void setCellsEnabled(bool enabled, Cells cells);

    QTableWidget *m_table;
    bool m_emitting = true;
    bool m_cellWidgets;
    TCenteredCheckBox *m_delegate;
    TLevelIntervalGroup m_block;
};

class TSelectIntervalsGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TSelectIntervalsGrid(QWidget *parent = nullptr);
    ~TSelectIntervalsGrid() override;

    void setIntervalGroup(const TLevelIntervalGroup &block) { m_controller->setIntervalGroup(block); }
    void intervalGroup(TLevelIntervalGroup &block) { m_controller->intervalGroup(block); }
    int checkedCount(int group) const { return m_controller->checkedCount(group); }
    void setCompoundEnabled(bool enabled) { m_controller->setCompoundEnabled(enabled); }
    void setGroupEnabled(int group, bool enabled) { m_controller->setGroupEnabled(group, enabled); }

    TSelectIntervalsGridController *controller() const { return m_controller; }
    TTableWidget *table() const { return m_grid; }

signals:
    void intervalChanged();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_bClear_clicked();
    void on_bSelect_clicked();

private:
    TTableWidget *m_grid = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_clear = nullptr;
    TSelectIntervalsGridController *m_controller = nullptr;
};
