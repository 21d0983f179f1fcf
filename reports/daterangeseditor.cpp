/*
 * Edits the shared TDateRangeList through a three-column table whose name cells carry each range's
 * number, so rangeOfRow can map a row back to its list entry. Leaving a row, adding, deleting or
 * pressing OK runs validateAndSave on m_editedRow, which copies the cells into the range and
 * writes the whole list in one transaction. m_untouched holds new ranges not yet edited, which
 * save keeps out of the write. m_added holds every range added here, and dropUnwrittenRanges
 * removes those still unwritten on close. m_filling makes the current-cell slot skip validation
 * while rows are built or removed.
 */
#include "reports/daterangeseditor.h"

#include "database/sqlquery.h"
#include "records/curriculum/daterange.h"
#include "ui/celldelegates.h"
#include "ui/uiutils.h"
#include "uiwidgets/ttablewidget.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {
enum Column { colName = 0, colFrom = 1, colTo = 2 };

// The date is stored under EditRole as a QDate, so the calendar delegate edits it as a date and
// cellDate reads it back unchanged.
QTableWidgetItem *dateItem(const QDate &date)
{
    auto *item = new QTableWidgetItem;
    item->setData(Qt::EditRole, date);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QDate cellDate(const TTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->data(Qt::EditRole).toDate() : QDate();
}
} // namespace

TDateRangesEditor::TDateRangesEditor(const QSqlDatabase &connection, QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_connection(connection)
{
    setObjectName(QStringLiteral("DateRangesEditor"));
    setPreferredSize(400, 284);
    setMinimumWidth(400);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_instructions = new QLabel(this);
    m_instructions->setObjectName(QStringLiteral("instructions"));
    m_instructions->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_instructions, 0, 0, 1, 3);
    m_ranges = new TTableWidget(this);
    m_ranges->setObjectName(QStringLiteral("ranges"));
    m_ranges->verticalHeader()->setVisible(false);
    // CurrentChanged among the triggers opens the cell editor as soon as a cell becomes current.
    m_ranges->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_ranges->setColumnCount(3);
    grid->addWidget(m_ranges, 1, 0, 1, 3);
    m_btnAddRange = new QPushButton(this);
    m_btnAddRange->setObjectName(QStringLiteral("btnAddRange"));
    m_btnAddRange->setAutoDefault(false);
    grid->addWidget(m_btnAddRange, 3, 0);
    m_btnDeleteRange = new QPushButton(this);
    m_btnDeleteRange->setObjectName(QStringLiteral("btnDeleteRange"));
    m_btnDeleteRange->setAutoDefault(false);
    grid->addWidget(m_btnDeleteRange, 3, 1);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_buttonBox, 3, 2);
    setTabOrder(m_ranges, m_btnAddRange);
    setTabOrder(m_btnAddRange, m_btnDeleteRange);
    setTabOrder(m_btnDeleteRange, m_buttonBox);

    QHeaderView *header = m_ranges->horizontalHeader();
    header->setSectionResizeMode(colName, QHeaderView::Stretch);
    header->setSectionResizeMode(colFrom, QHeaderView::Fixed);
    header->setSectionResizeMode(colTo, QHeaderView::Fixed);
    m_ranges->setColumnWidth(colFrom, 80);
    m_ranges->setColumnWidth(colTo, 80);
    retranslate();
    // m_filling is still true here, so current-cell changes while rows are added only record the
    // row.
    for (const TDateRange *range : TDateRangeList::instance())
        addRow(range);
    updateDeleteButton();
    auto *dates = new TDateCalendarDelegate(m_ranges);
    m_ranges->setItemDelegateForColumn(colFrom, dates);
    m_ranges->setItemDelegateForColumn(colTo, dates);
    // The object names set above are what this matches against the on_<object>_<signal> slots;
    // renaming a widget cuts its slot off without an error.
    QMetaObject::connectSlotsByName(this);
    connectButtonBoxReject(this, m_buttonBox);
    m_filling = false;
    on_btnAddRange_clicked();
}

TDateRangesEditor::~TDateRangesEditor()
{
    // Running after editRanges has already dropped the ranges does nothing, because that call
    // cleared both sets.
    dropUnwrittenRanges();
}

void TDateRangesEditor::retranslate()
{
    setWindowTitle(QCoreApplication::translate("DateRangesEditor", "Custom Date Range"));
    m_instructions->setText(QCoreApplication::translate(
        "DateRangesEditor", "Please enter your custom date ranges.\n\nDouble-click any cell to change its value."));
    m_btnAddRange->setText(QCoreApplication::translate("DateRangesEditor", "&Add Range"));
    m_btnDeleteRange->setText(QCoreApplication::translate("DateRangesEditor", "&Delete Range"));
    m_ranges->setHorizontalHeaderLabels({tr("Name"), tr("From"), tr("To")});
}

int TDateRangesEditor::editRanges(const QSqlDatabase &connection, QWidget *parent)
{
    auto *editor = new TDateRangesEditor(connection, parent);
    editor->exec();
    // Read before dropping: once an unwritten new range leaves the list, find no longer sees its
    // new mark, and its never-written number would be returned.
    const int number = editor->resultNumber();
    // The button that opened the editor rebuilds its menu from the list at once.
    editor->dropUnwrittenRanges();
    editor->deleteLater();
    return number;
}

int TDateRangesEditor::resultNumber() const
{
    const int number = m_ranges->currentValue();
    const TDateRange *range = TDateRangeList::instance().find(number);
    // The name cell of written range 7 gives 7, while the name cell of an unwritten new range with
    // key 12 gives 0.
    return range && range->newRecord ? 0 : number;
}

void TDateRangesEditor::addRow(const TDateRange *range)
{
    const int row = m_ranges->rowCount();
    m_ranges->setRowCount(row + 1);
    m_ranges->setCell(row, colName, range->DATE_RANGE_NAME, range->DATE_RANGE_NUM);
    m_ranges->setItem(row, colFrom, dateItem(range->DATE_FROM));
    m_ranges->setItem(row, colTo, dateItem(range->DATE_TO));
}

TDateRange *TDateRangesEditor::rangeOfRow(int row) const
{
    if (row < 0 || row >= m_ranges->rowCount())
        return nullptr;
    return TDateRangeList::instance().find(m_ranges->itemValue(row, colName));
}

void TDateRangesEditor::updateDeleteButton()
{
    m_btnDeleteRange->setEnabled(m_ranges->rowCount() > 0);
}

bool TDateRangesEditor::validateAndSave()
{
    TDateRange *range = rangeOfRow(m_editedRow);
    if (!range)
        return true;
    const QTableWidgetItem *nameItem = m_ranges->item(m_editedRow, colName);
    const QString name = nameItem ? nameItem->data(Qt::EditRole).toString() : QString();
    const QDate from = cellDate(m_ranges, m_editedRow, colFrom);
    const QDate to = cellDate(m_ranges, m_editedRow, colTo);
    // Each differing cell is copied into the range before any check, so a rejected row still
    // leaves its values in the list entry. Any change marks the range modified and takes it out of
    // m_untouched, so save will write it.
    bool changed = false;
    if (name != range->DATE_RANGE_NAME) {
        range->DATE_RANGE_NAME = name;
        changed = true;
    }
    if (from != range->DATE_FROM) {
        range->DATE_FROM = from;
        changed = true;
    }
    if (to != range->DATE_TO) {
        range->DATE_TO = to;
        changed = true;
    }
    if (changed) {
        range->modified = true;
        m_untouched.remove(range);
    }
    // Returning false keeps the user on the row: the slot reselects it, and OK leaves the dialog
    // open.
    if (to < from) {
        showError(QStringLiteral("Date from must be before date to!"));
        return false;
    }
    // A range without a name cannot be told apart in the report filters' menu.
    const QString invalid = range->validate();
    if (!invalid.isEmpty()) {
        showError(invalid);
        return false;
    }
    return save();
}

bool TDateRangesEditor::save()
{
    TDateRangeList &list = TDateRangeList::instance();
    // Untouched new ranges are left out of the write: their new mark is lifted while it runs.
    QList<TDateRange *> heldBack;
    // Only ranges that would be written count; if the held-back ranges are the only pending ones,
    // the database is not touched and the call succeeds.
    bool changed = false;
    for (TDateRange *range : list) {
        if (m_untouched.contains(range) && range->newRecord && !range->deleted)
            heldBack.append(range);
        else if (range->isChanged())
            changed = true;
    }
    if (!changed)
        return true;
    // With range A renamed and new range B untouched, only A counts as changed, and B is hidden
    // from list.save by clearing its new mark.
    for (TDateRange *range : qAsConst(heldBack))
        range->newRecord = false;
    TTaskResult result;
    bool written = false;
    bool committed = false;
    {
        // The inner scope ends the query and transaction before succeed runs, and succeed is
        // reached only when commit reported success.
        TRecordSaveStep step;
        {
            TTransaction transaction(m_connection);
            TSqlQuery query(m_connection);
            if (!transaction.isActive())
                result.setSqlError(QStringLiteral("Transaction could not be started: ") + transaction.beginError(),
                                   QString());
            else
                written = list.save(result, query);
            if (written)
                committed = transaction.commit(result);
        }
        if (committed)
            step.succeed();
    }
    // The marks are restored whatever the outcome, so these ranges stay new and unwritten for
    // dropUnwrittenRanges.
    for (TDateRange *range : qAsConst(heldBack))
        range->newRecord = true;
    // A transaction that did not start and a failed list save both leave written false and share
    // the first message.
    if (!written) {
        showTaskError(QStringLiteral("Unable to save changes"), result);
        return false;
    }
    if (!committed) {
        showTaskError(QStringLiteral("Unable to commit changes"), result);
        return false;
    }
    return true;
}

void TDateRangesEditor::on_btnAddRange_clicked()
{
    if (!validateAndSave())
        return;
    // The unique_ptr holds the range until it joins the list, so a failed key request frees it on
    // return.
    auto range = std::make_unique<TDateRange>();
    TTaskResult result;
    TSqlQuery query(m_connection);
    const int key = range->newKey(result, query);
    if (key <= 0) {
        showTaskError(QStringLiteral("Unable to get new record key"), result);
        return;
    }
    range->DATE_RANGE_NUM = key;
    range->DATE_RANGE_NAME = tr("--- New Item ---");
    range->DATE_FROM = range->DATE_TO = QDate::currentDate();
    range->newRecord = true;
    TDateRange *added = range.release();
    TDateRangeList::instance().append(added);
    // m_untouched keeps the range out of saves until it is edited; m_added lets the editor drop it
    // on close if it is never written.
    m_untouched.insert(added);
    m_added.insert(added);
    addRow(added);
    updateDeleteButton();
    // Making the new row current moves the edit there; the row left was already validated at the
    // top.
    m_ranges->setCurrentCell(m_ranges->rowCount() - 1, colName);
}

void TDateRangesEditor::on_btnDeleteRange_clicked()
{
    const int row = m_ranges->currentRow();
    if (row < 0) {
        updateDeleteButton();
        return;
    }
    if (TDateRange *range = rangeOfRow(row)) {
        if (!askQuestion(tr("Are you sure you wish to delete this date range?\n\n%1").arg(range->DATE_RANGE_NAME),
                         QMessageBox::No))
            return;
        // A written range is instead marked deleted and saved at once; the table row is removed in
        // both cases.
        if (range->newRecord) {
            // Never written: there is no row to delete.
            m_untouched.remove(range);
            m_added.remove(range);
            TDateRangeList &list = TDateRangeList::instance();
            delete list.takeAt(list.indexOf(range));
        } else {
            range->deleted = true;
            save();
        }
    }
    // m_filling stops the current-cell change that removeRow triggers from validating a stale row
    // index; m_editedRow is then reset to whichever row became current.
    m_filling = true;
    m_ranges->removeRow(row);
    m_filling = false;
    m_editedRow = m_ranges->currentRow();
    updateDeleteButton();
}

void TDateRangesEditor::on_buttonBox_accepted()
{
    if (validateAndSave())
        accept();
}

void TDateRangesEditor::on_ranges_currentItemChanged(QTableWidgetItem *current, QTableWidgetItem *previous)
{
    // Leaving a row validates and saves m_editedRow; when that fails, the previous item is
    // reselected later and m_editedRow keeps its value.
    const int row = current ? current->row() : -1;
    // A move within the row being edited leaves nothing to check yet.
    if (!previous || m_filling || row == m_editedRow || validateAndSave())
        m_editedRow = row;
    else
        m_ranges->reselectItemLater(previous);
}

void TDateRangesEditor::dropUnwrittenRanges()
{
    // Ranges the list save deleted are gone from the list; only those still in it are looked at.
    TDateRangeList &list = TDateRangeList::instance();
    for (TDateRange *range : qAsConst(m_added)) {
        const int index = list.indexOf(range);
        // Only entries still marked new are taken out and destroyed; the others stay in the list.
        if (index >= 0 && range->newRecord)
            delete list.takeAt(index);
    }
    m_added.clear();
    m_untouched.clear();
}
