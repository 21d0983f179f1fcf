/*
 * Offers two ways to pick a date range. TSelectDateRange pairs a preset table with start and
 * finish date editors. Choosing a row fills the editors from the kind's dates, enables them only
 * for the custom kind, keeps the custom dates across switches and emits dateRangeChanged.
 * TDateRangeButton takes its menu from the shared TDateRangeList; choosing an action sets the
 * kind, the add action opens the range editor, and custom asks for dates. Both turn a kind into
 * dates through rangeDates.
 */
#include "reports/widgets/tselectdaterange.h"

#include "records/curriculum/daterange.h"
#include "reports/daterangeseditor.h"
#include "reports/inputdaterange.h"
#include "uiwidgets/ttablewidget.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>

namespace {
// Kinds at or above this value are looked up in the stored-range list, while lower kinds are
// built-in presets.
const int storedRangeFirst = 1000000;

void rangeDates(int kind, QDate &from, QDate &to)
{
    if (kind < storedRangeFirst)
        dateRangePresetDates(kind, from, to);
    else
        TDateRangeList::instance().datesOf(kind, from, to);
}
} // namespace

// ---- the group of presets and dates

TSelectDateRange::TSelectDateRange(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("formSelectDateRange"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setTitle(QStringLiteral("SET THIS"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Column 2 takes the extra width, so the date editors keep their natural size.
    grid->setColumnStretch(2, 1);

    presetRange = new TTableWidget(this);
    presetRange->setObjectName(QStringLiteral("presetRange"));
    presetRange->setMinimumHeight(100);
    presetRange->setFrameShape(QFrame::NoFrame);
    presetRange->setSelectionMode(QAbstractItemView::SingleSelection);
    presetRange->setShowGrid(false);
    presetRange->setColumnCount(1);
    presetRange->setAdjustDefaultRowSize(false);
    presetRange->horizontalHeader()->hide();
    presetRange->verticalHeader()->hide();
    presetRange->horizontalHeader()->setStretchLastSection(true);
    presetRange->setPreferredSize(QSize(20, 20));
    // The table stays hidden until fillPresets fills it.
    presetRange->hide();
    grid->addWidget(presetRange, 0, 0, 1, 3);

    lblDateStart = new QLabel(QCoreApplication::translate("formSelectDateRange", "Start"), this);
    lblDateStart->setObjectName(QStringLiteral("lblDateStart"));
    dateStart = new QDateEdit(this);
    dateStart->setObjectName(QStringLiteral("dateStart"));
    dateStart->setCalendarPopup(true);
    lblDateFinish = new QLabel(QCoreApplication::translate("formSelectDateRange", "Finish"), this);
    lblDateFinish->setObjectName(QStringLiteral("lblDateFinish"));
    dateFinish = new QDateEdit(this);
    dateFinish->setObjectName(QStringLiteral("dateFinish"));
    dateFinish->setCalendarPopup(true);
    grid->addWidget(lblDateStart, 1, 0);
    grid->addWidget(dateStart, 1, 1);
    grid->addWidget(lblDateFinish, 2, 0);
    grid->addWidget(dateFinish, 2, 1);

    // Connects presetRange's currentCellChanged to on_presetRange_currentCellChanged by object
    // name, so the "presetRange" name must stay as it is.
    QMetaObject::connectSlotsByName(this);
    // Every date change also emits dateRangeChanged, including the ones a preset switch makes, so
    // one switch can emit several times.
    connect(dateStart, &QDateEdit::dateChanged, this, &TSelectDateRange::dateRangeChanged);
    connect(dateFinish, &QDateEdit::dateChanged, this, &TSelectDateRange::dateRangeChanged);
}

void TSelectDateRange::fillPresets()
{
    presetRange->show();
    // Keeps the current kind if a row is current, otherwise uses kind 0.
    const int current = presetRange->currentRow() >= 0 ? preset() : 0;
    presetRange->setValueItems(dateRangePresetList(), current, -1, false, 0);
    // When the same row stays current, no currentCellChanged is emitted, so the handler is called
    // directly to refresh the dates and the enabled state.
    if (presetRange->currentRow() < 0 || preset() != current)
        setPreset(current);
    else
        on_presetRange_currentCellChanged(presetRange->currentRow(), 0, -1, -1);
}

int TSelectDateRange::rowOfKind(int kind) const
{
    // Searches the kind stored as Qt::UserRole data in column 0; returns -1 when no row has it.
    for (int row = 0; row < presetRange->rowCount(); ++row)
        if (const QTableWidgetItem *item = presetRange->item(row, 0))
            if (item->data(Qt::UserRole).toInt() == kind)
                return row;
    return -1;
}

void TSelectDateRange::setPreset(int kind)
{
    const int row = rowOfKind(kind);
    // An unknown kind falls back to the first row.
    presetRange->setCurrentCell(row >= 0 ? row : 0, 0);
}

int TSelectDateRange::preset() const
{
    return presetRange->currentRowValue(0);
}

QDate TSelectDateRange::startDate() const
{
    return dateStart->date();
}

QDate TSelectDateRange::finishDate() const
{
    return dateFinish->date();
}

void TSelectDateRange::on_presetRange_currentCellChanged(int currentRow, int, int, int)
{
    // A cleared current row is ignored.
    if (currentRow < 0)
        return;
    // When leaving the custom kind, saves the user's dates before the editors are overwritten
    // below.
    if (m_previousPreset == drCustom) {
        m_customStart = dateStart->date();
        m_customFinish = dateFinish->date();
    }
    const int kind = preset();
    if (kind == drCustom) {
        // On the first switch to custom there are no saved dates, so whatever the editors show is
        // adopted.
        if (m_customStart.isValid()) {
            m_start = m_customStart;
            m_finish = m_customFinish;
        } else {
            m_start = m_customStart = dateStart->date();
            m_finish = m_customFinish = dateFinish->date();
        }
    } else {
        rangeDates(kind, m_start, m_finish);
    }
    dateStart->setDate(m_start);
    dateFinish->setDate(m_finish);
    const bool custom = kind == drCustom;
    for (QWidget *widget : {static_cast<QWidget *>(dateStart), static_cast<QWidget *>(dateFinish),
                            static_cast<QWidget *>(lblDateStart), static_cast<QWidget *>(lblDateFinish)})
        widget->setEnabled(custom);
    emit dateRangeChanged();
    // This is updated last, so the next call knows whether it is leaving the custom kind.
    m_previousPreset = kind;
}

void TSelectDateRange::setAllDatesAllowed(bool allowed)
{
    const int row = rowOfKind(drAll);
    if (row < 0)
        return;
    // If the "All" row is current when it is being disabled, the next row is made current first.
    if (!allowed && presetRange->currentRow() == row)
        presetRange->setCurrentCell(row + 1, 0);
    presetRange->setCellFlag(row, 0, Qt::ItemIsEnabled, allowed);
}

void TSelectDateRange::scrollToCurrent()
{
    presetRange->scrollToCurrent();
}

// ---- the button

TDateRangeButton::TDateRangeButton(QWidget *parent) : QPushButton(parent)
{
    // With auto-default off, pressing Enter in a dialog does not press this button.
    setAutoDefault(false);
    setMenu(new QMenu(this));
    setRangeKind(drThisWeek);
}

void TDateRangeButton::setDatabase(const QSqlDatabase &database)
{
    m_database = database;
    rebuildMenu();
}

void TDateRangeButton::rebuildMenu()
{
    // Every menu action is connected to menu_triggered.
    TDateRangeList::instance().fillMenu(menu(), this, SLOT(menu_triggered()));
}

void TDateRangeButton::setRangeKind(int kind)
{
    m_kind = kind;
    setText(TDateRangeList::instance().nameOf(kind));
    // Until custom dates have been entered, each chosen kind preloads its dates as the custom
    // ones, so the custom dialog opens on the last range chosen.
    if (!m_customSet && kind != drCustom)
        rangeDates(kind, m_customStart, m_customFinish);
}

void TDateRangeButton::dateRange(QDate &start, QDate &finish) const
{
    if (m_kind == drCustom) {
        start = m_customStart;
        finish = m_customFinish;
    } else {
        // Non-custom kinds are recomputed on each call, never stored.
        rangeDates(m_kind, start, finish);
    }
}

void TDateRangeButton::menu_triggered()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    // A call with no action as sender is treated as the custom kind.
    int kind = action ? dateRangeActionValue(action) : int(drCustom);
    if (kind == drAddDateRange) {
        const int chosen = TDateRangesEditor::editRanges(m_database, window());
        // The editor works on the shared list: the menu shows its changes at once.
        rebuildMenu();
        // If the editor returns a negative choice, the button falls back to the today kind.
        kind = chosen < 0 ? int(drToday) : chosen;
    } else if (kind == drCustom) {
        QDate start = m_customStart;
        QDate finish = m_customFinish;
        // Cancelling the dialog leaves the kind and the dates unchanged.
        if (!TInputDateRange::getRange(start, finish, window()))
            return;
        m_customStart = start;
        m_customFinish = finish;
        m_customSet = true;
    }
    setRangeKind(kind);
}
