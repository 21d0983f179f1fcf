/*
 * Drives a table with interval rows and interval-group columns, where each cell says whether a
 * level allows that interval in that group. The controller works in one of two modes chosen at
 * construction: check-state items painted by a centred check-box delegate, or real QCheckBox cell
 * widgets over flagless items. Every cell accessor branches on that mode. setIntervalGroup
 * rebuilds the whole table from a TLevelIntervalGroup, and intervalGroup reads the ticks back into
 * its selected pairs. Bulk changes run under an emit pause and send one intervalChanged at the
 * end, while single item edits are forwarded from itemChanged.
 */
#include "leveledit/selectors/tselectintervalsgrid.h"

#include "theory/interval.h"
#include "ui/celldelegates.h"
#include "uiwidgets/ttablewidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace intervalsgridimpl {

// Columns of these group numbers get no cell for an interval of zero steps (see isCellUsable).
bool isDescendingGroup(int group)
{
    return group == 2 || group == 5 || group == 7 || group == 9;
}

// Switches emitting off for a scope and on again after it.
class EmitPause
{
public:
    // Sets the flag false for the scope and true on leaving, not back to whatever it held before.
    explicit EmitPause(bool &emitting) : m_emitting(emitting) { m_emitting = false; }
    ~EmitPause() { m_emitting = true; }

private:
    bool &m_emitting;
};

} // namespace intervalsgridimpl

// ---- TSelectIntervalsGridController --------------------------------------------------------------------

TSelectIntervalsGridController::TSelectIntervalsGridController(QTableWidget *table, bool cellWidgets)
    : QObject(table), m_table(table), m_cellWidgets(cellWidgets), m_delegate(new TCenteredCheckBox(this))
{
    // As a child of the table, the controller is deleted with it, and the delegate is the
    // controller's own child. The resize hook is added only for a TTableWidget, whose resized
    // signal refits widget-mode cells.
    if (connect(m_table, &QTableWidget::itemChanged, this, &TSelectIntervalsGridController::on_grid_itemChanged)) {
        if (auto *t = qobject_cast<TTableWidget *>(m_table))
            connect(t, &TTableWidget::resized, this, &TSelectIntervalsGridController::on_grid_resized);
    }
}

TSelectIntervalsGridController::~TSelectIntervalsGridController() = default;

// Column 0 holds the interval names, so the group at index i of allowedGroups owns column i+1. For
// example, allowedGroups {1, 3, 5} puts group 3 in column 2, and an absent group gives -1.
int TSelectIntervalsGridController::columnOfGroup(int group) const
{
    const int i = m_block.allowedGroups.indexOf(group);
    return i < 0 ? -1 : i + 1;
}

// Rows follow allowedIntervals one to one; an interval that is not allowed gives -1.
int TSelectIntervalsGridController::rowOfInterval(int interval) const
{
    return m_block.allowedIntervals.indexOf(interval);
}

QTableWidgetItem *TSelectIntervalsGridController::cellItem(int group, int interval) const
{
    const int row = rowOfInterval(interval);
    const int column = columnOfGroup(group);
    // Null when either the group or the interval has no place in the grid.
    return row < 0 || column < 0 ? nullptr : m_table->item(row, column);
}

bool TSelectIntervalsGridController::isCellUsable(int row, int column) const
{
    // Column 0 and anything beyond the block's two lists are never usable.
    if (row < 0 || row >= m_block.allowedIntervals.size() || column < 1 || column > m_block.allowedGroups.size())
        return false;
    // Every remaining cell is usable except a zero-step interval in a descending group.
    return intervalSteps(m_block.allowedIntervals.at(row)) != 0
           || !intervalsgridimpl::isDescendingGroup(m_block.allowedGroups.at(column - 1));
}

bool TSelectIntervalsGridController::isCellChecked(int row, int column) const
{
    // In widget mode a cell without a box, which is an unusable one, reads as unchecked.
    if (m_cellWidgets) {
        const auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, column));
        return box && box->isChecked();
    }
    const QTableWidgetItem *item = m_table->item(row, column);
    return item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool TSelectIntervalsGridController::isCellEnabled(int row, int column) const
{
    if (m_cellWidgets) {
        const auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, column));
        return box && box->isEnabled();
    }
    // Unusable items carry no flags, so they read as disabled here.
    const QTableWidgetItem *item = m_table->item(row, column);
    return item && item->flags().testFlag(Qt::ItemIsEnabled);
}

void TSelectIntervalsGridController::setCellChecked(int row, int column, bool checked)
{
    if (m_cellWidgets) {
        if (auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, column)))
            box->setChecked(checked);
    } else if (QTableWidgetItem *item = m_table->item(row, column)) {
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TSelectIntervalsGridController::setIntervalGroup(const TLevelIntervalGroup &block)
{
    {
        // Checks made while rebuilding must not each emit. The pause ends with this inner block,
        // before the single intervalChanged below.
        intervalsgridimpl::EmitPause pause(m_emitting);
        m_table->clear();
        m_table->setRowCount(0);  // drops the cell widgets of the rows too
        m_table->viewport()->update();
        // Later reads of allowedGroups and allowedIntervals all come from this stored copy of the
        // block.
        m_block = block;
        const int groups = m_block.allowedGroups.size();
        m_table->setColumnCount(groups + 1);
        QStringList labels{QCoreApplication::translate("TSelectIntervalsGridController", "Interval")};
        for (int group : qAsConst(m_block.allowedGroups))
            labels << TLevelIntervalGroup::groupName(group);
        m_table->setHorizontalHeaderLabels(labels);
        QHeaderView *header = m_table->horizontalHeader();
        // Group columns are a fixed 50 pixels wide, and the name column takes the rest of the
        // width.
        header->setDefaultSectionSize(50);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setHighlightSections(false);
        const int harmonic = columnOfGroup(3);
        if (harmonic > 0)
            header->resizeSection(harmonic, 72);
        // Only item mode paints checks through the delegate; widget mode shows its own boxes.
        if (!m_cellWidgets)
            for (int column = 1; column <= groups; ++column)
                m_table->setItemDelegateForColumn(column, m_delegate);
        m_table->verticalHeader()->hide();
        m_table->setRowCount(m_block.allowedIntervals.size());
        for (int row = 0; row < m_block.allowedIntervals.size(); ++row) {
            const int interval = m_block.allowedIntervals.at(row);
            auto *name = new QTableWidgetItem;
            // The interval number is kept in ValueRole of column 0 so setCompoundEnabled can read
            // it back from the table.
            name->setData(TTableWidget::ValueRole, interval);
            // In widget mode a styled label covers the name item, which still carries the value.
            if (m_cellWidgets) {
                auto *label = new QLabel(intervalShortName(interval));
                label->setProperty("style", QStringLiteral("tableLabel"));
                m_table->setItem(row, 0, name);
                m_table->setCellWidget(row, 0, label);
            } else {
                name->setText(intervalShortName(interval));
                m_table->setItem(row, 0, name);
            }
            for (int column = 1; column <= groups; ++column) {
                auto *cell = new QTableWidgetItem;
                const bool usable = isCellUsable(row, column);
                if (m_cellWidgets) {
                    // The item under a widget is flagless, so in widget mode only the box holds
                    // state. Unusable cells get no box at all.
                    cell->setFlags(Qt::NoItemFlags);
                    m_table->setItem(row, column, cell);
                    if (usable) {
                        auto *box = new QCheckBox(m_table);
                        box->setProperty("style", QStringLiteral("tableCheckbox"));
                        box->setCheckable(true);
                        m_table->setCellWidget(row, column, box);
                    }
                } else {
                    if (usable) {
                        cell->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                        cell->setCheckState(Qt::Unchecked);
                    } else {
                        cell->setFlags(Qt::NoItemFlags);
                    }
                    m_table->setItem(row, column, cell);
                }
            }
        }
        if (m_cellWidgets) {
            m_table->resizeRowsToContents();
            m_table->resizeColumnsToContents();
        }
        // pair.first is the group and pair.second the interval. Pairs naming a group or interval
        // outside the block, or an unusable cell, are dropped without notice.
        for (const TLevelIntervalGroup::Pair &pair : qAsConst(m_block.selected)) {
            const int column = columnOfGroup(pair.first);
            const int row = rowOfInterval(pair.second);
            if (column > 0 && row >= 0 && isCellUsable(row, column) && isCellEnabled(row, column))
                setCellChecked(row, column, true);
        }
        m_table->viewport()->update();
    }
    emit intervalChanged();
}

void TSelectIntervalsGridController::intervalGroup(TLevelIntervalGroup &block)
{
    // Rebuilds the stored selection from the grid in row order: interval by interval, then group
    // by group within each row. Disabled ticks are left out. Only selected is written to block;
    // its allowed lists stay as they were.
    m_block.selected.clear();
    for (int row = 0; row < m_block.allowedIntervals.size(); ++row)
        for (int column = 1; column <= m_block.allowedGroups.size(); ++column)
            if (isCellChecked(row, column) && isCellEnabled(row, column))
                m_block.selected << TLevelIntervalGroup::Pair(m_block.allowedGroups.at(column - 1),
                                                              m_block.allowedIntervals.at(row));
    block.selected = m_block.selected;
}

void TSelectIntervalsGridController::setAllChecked(bool checked)
{
    {
        intervalsgridimpl::EmitPause pause(m_emitting);
        // Column 0 is skipped because it holds the names.
        for (int row = 0; row < m_table->rowCount(); ++row) {
            for (int column = 1; column < m_table->columnCount(); ++column) {
                // In widget mode every present box is set, disabled ones included. intervalGroup
                // and checkedCount skip disabled cells, so those ticks are not reported.
                if (m_cellWidgets) {
                    setCellChecked(row, column, checked);
                } else if (QTableWidgetItem *item = m_table->item(row, column)) {
                    // In item mode, unusable and disabled items keep their state.
                    if (item->flags().testFlag(Qt::ItemIsUserCheckable) && item->flags().testFlag(Qt::ItemIsEnabled))
                        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
                }
            }
        }
        m_table->viewport()->update();
    }
    emit intervalChanged();
}

int TSelectIntervalsGridController::checkedCount(int group) const
{
    const int column = columnOfGroup(group);
    // A group with no column counts 0.
    if (column < 0)
        return 0;
    int count = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // Counts usable, enabled, checked cells; in widget mode the box must also be checkable.
        if (!isCellUsable(row, column) || !isCellEnabled(row, column) || !isCellChecked(row, column))
            continue;
        if (m_cellWidgets) {
            const auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, column));
            if (!box || !box->isCheckable())
                continue;
        }
        ++count;
    }
    return count;
}

void TSelectIntervalsGridController::column_select(int col)
{
    // Column 0 and out-of-range columns do nothing, including a double click on the name header.
    if (col <= 0 || col >= m_table->columnCount())
        return;
    // The first usable, enabled cell decides: if it is unchecked the whole column is ticked,
    // otherwise it is unticked. For example, with row 0 unusable and row 1 unchecked, rows 1
    // onward all become ticked.
    int first = -1;
    for (int row = 0; row < m_table->rowCount() && first < 0; ++row) {
        if (!isCellUsable(row, col) || !isCellEnabled(row, col))
            continue;
        if (m_cellWidgets) {
            const auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, col));
            if (!box || !box->isCheckable())
                continue;
        }
        first = row;
    }
    // A column without such a cell stays as it is.
    if (first < 0)
        return;
    const bool checked = !isCellChecked(first, col);
    // No pause here, so in item mode each changed cell emits intervalChanged through itemChanged.
    // Box changes in widget mode emit nothing from this controller.
    for (int row = first; row < m_table->rowCount(); ++row) {
        if (!isCellUsable(row, col) || !isCellEnabled(row, col))
            continue;
        if (m_cellWidgets) {
            auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, col));
            if (box && box->isCheckable())
                box->setChecked(checked);
        } else {
            setCellChecked(row, col, checked);
        }
    }
    m_table->viewport()->update();
}

// Applies to the group cells the predicate picks. Disabling also unticks, enabling restores no
// earlier ticks, and one intervalChanged follows.
template <class Cells>
void TSelectIntervalsGridController::setCellsEnabled(bool enabled, Cells cells)
{
    {
        intervalsgridimpl::EmitPause pause(m_emitting);
        for (int row = 0; row < m_table->rowCount(); ++row) {
            for (int column = 1; column < m_table->columnCount(); ++column) {
                if (!cells(row, column))
                    continue;
                if (m_cellWidgets) {
                    // Widget-mode cells without a box are passed over.
                    if (auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, column))) {
                        box->setEnabled(enabled);
                        if (!enabled)
                            box->setChecked(false);
                    }
                } else if (QTableWidgetItem *item = m_table->item(row, column)) {
                    // Unusable items have no checkable flag, so this never enables them.
                    if (!item->flags().testFlag(Qt::ItemIsUserCheckable))
                        continue;
                    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
                    if (!enabled)
                        item->setCheckState(Qt::Unchecked);
                }
            }
        }
        m_table->viewport()->update();
    }
    emit intervalChanged();
}

void TSelectIntervalsGridController::setCompoundEnabled(bool enabled)
{
    // Picks the rows whose name item holds a compound interval in ValueRole, across every group
    // column.
    setCellsEnabled(enabled, [this](int row, int) {
        const QTableWidgetItem *name = m_table->item(row, 0);
        return name && intervalIsCompound(name->data(TTableWidget::ValueRole).toInt());
    });
}

void TSelectIntervalsGridController::setGroupEnabled(int group, bool enabled)
{
    const int target = columnOfGroup(group);
    // An unknown group changes nothing and emits no signal.
    if (target < 0)
        return;
    setCellsEnabled(enabled, [target](int, int column) { return column == target; });
}

void TSelectIntervalsGridController::on_grid_itemChanged()
{
    // Item edits made inside a pause are dropped here, because the bulk operation emits once
    // itself.
    if (m_emitting)
        emit intervalChanged();
}

void TSelectIntervalsGridController::on_grid_resized()
{
    // Item mode keeps the header's fixed and stretch sizing; widget mode refits rows and columns
    // to its boxes and labels.
    if (!m_cellWidgets)
        return;
    m_table->resizeRowsToContents();
    m_table->resizeColumnsToContents();
}

// ---- TSelectIntervalsGrid ------------------------------------------------------------------------------

TSelectIntervalsGrid::TSelectIntervalsGrid(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("intervals_grid"));
    resize(282, 229);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    m_grid = new TTableWidget(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // With no edit triggers and no selection, cells change only through their check state.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setShowGrid(false);
    column->addWidget(m_grid);
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    auto *row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    m_select = new QPushButton(QCoreApplication::translate("intervals_grid", "All"), buttons);
    m_select->setObjectName(QStringLiteral("bSelect"));
    m_clear = new QPushButton(QCoreApplication::translate("intervals_grid", "None"), buttons);
    m_clear->setObjectName(QStringLiteral("bClear"));
    for (QPushButton *b : {m_select, m_clear}) {
        b->setMinimumWidth(60);
        b->setProperty("style", QStringLiteral("btnBlank"));
        row->addWidget(b);
    }
    column->addWidget(buttons);
    // Runs after the buttons are named bSelect and bClear, so their clicks reach
    // on_bSelect_clicked and on_bClear_clicked.
    QMetaObject::connectSlotsByName(this);
    // Item mode, with the controller as a child of the table: checks are item states drawn by the
    // delegate.
    m_controller = new TSelectIntervalsGridController(m_grid, false);
    // A double click on a group header toggles that column, and column_select ignores the name
    // header.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, m_controller,
            &TSelectIntervalsGridController::column_select);
    connect(m_controller, &TSelectIntervalsGridController::intervalChanged, this, &TSelectIntervalsGrid::intervalChanged);
}

TSelectIntervalsGrid::~TSelectIntervalsGrid() = default;

void TSelectIntervalsGrid::showEvent(QShowEvent *event)
{
    // On each show, every group column with a header item is refitted to its header, while column
    // 0 keeps its stretch.
    for (int column = 1; column < m_grid->columnCount(); ++column)
        if (m_grid->horizontalHeaderItem(column))
            m_grid->fitColumnToHeader(column);
    QWidget::showEvent(event);
}

void TSelectIntervalsGrid::on_bSelect_clicked()
{
    // Ticks every usable, enabled cell and emits intervalChanged once.
    m_controller->setAllChecked(true);
}

void TSelectIntervalsGrid::on_bClear_clicked()
{
    // Unticks the same cells and likewise emits once.
    m_controller->setAllChecked(false);
}
