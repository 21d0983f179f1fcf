/*
 * Provides a two-column check table: column 0 says whether an item belongs to a record, column 1
 * which belonging item is its default. fillRows builds one row per item with its value in
 * ValueRole; showValues shows one record, mergeValues folds in further records by marking
 * disagreeing cells partially checked, and storeValues writes the table back into one record's
 * list and default. User clicks reach myItemChanged, which keeps the Default column consistent
 * through makeDefaultRow and selectDefaultRow. All programmatic changes run with m_filling set so
 * they do not re-enter that handler. The two subclasses bind the table to a user's classes and a
 * class's syllabi and add fallbacks for an empty selection.
 */
#include "admin/users/namedefaulteditor.h"

#include "records/schoolclass.h"
#include "records/user.h"
#include "ui/celldelegates.h"

#include <QCoreApplication>
#include <QHeaderView>

namespace {
// The user can cycle a tristate cell through the mixed state; the table clears the flag once the
// user has decided.
constexpr Qt::ItemFlag TristateFlag = Qt::ItemIsUserTristate;
// Cells are user-checkable but get no check state when created, so no box shows and state returns
// -1 until a record is shown.
constexpr Qt::ItemFlags CellFlags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

// Sets a flag for the duration of a scope and puts back what it was.
class TFlagScope
{
public:
    // The old value is kept so nested scopes, such as makeDefaultRow inside myItemChanged, put
    // back true rather than false.
    explicit TFlagScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TFlagScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

// Suspends repaints while many cells change.
class TUpdatesScope
{
public:
    // Same pattern for repaints: nested scopes leave updates disabled until the outermost one
    // ends.
    explicit TUpdatesScope(QWidget *widget) : m_widget(widget), m_old(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~TUpdatesScope() { m_widget->setUpdatesEnabled(m_old); }

private:
    QWidget *m_widget;
    bool m_old;
};
} // namespace

TNameDefaultEditor::TNameDefaultEditor(QWidget *parent)
    : TTableWidget(parent), m_delegate(new TCenteredCheckBox(this))
{
    // Every item change, including those made by code, arrives here; m_filling is what tells them
    // apart.
    connect(this, &QTableWidget::itemChanged, this, &TNameDefaultEditor::myItemChanged);
}

TNameDefaultEditor::~TNameDefaultEditor() = default;

int TNameDefaultEditor::state(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    if (!it)
        return -1;
    const QVariant v = it->data(Qt::CheckStateRole);
    // Values follow Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
    return v.isValid() ? v.toInt() : -1;
}

void TNameDefaultEditor::setState(int row, int column, int checkState)
{
    if (QTableWidgetItem *it = item(row, column))
        it->setCheckState(Qt::CheckState(checkState));
}

void TNameDefaultEditor::setTristate(int row, int column, bool on)
{
    setItemFlag(item(row, column), TristateFlag, on);
}

void TNameDefaultEditor::setDefaultCheckable(int row, bool checkable)
{
    QTableWidgetItem *it = item(row, 1);
    if (!it)
        return;
    setItemFlag(it, Qt::ItemIsUserCheckable, checkable);
    // Removing the check-state data hides the box, so a non-member row's Default cell reads -1.
    if (!checkable)
        it->setData(Qt::CheckStateRole, QVariant());
}

QList<int> TNameDefaultEditor::rowValues() const
{
    QList<int> values;
    values.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        values.append(itemValue(r, 0));
    return values;
}

void TNameDefaultEditor::fillRows(const TIntTextList &items, const QString &caption)
{
    // Rebuilding fires itemChanged for each setItem; the flag makes the handler ignore them, and
    // repaints stay off until the end.
    TFlagScope filling(m_filling);
    TUpdatesScope updates(this);
    clear();
    setColumnCount(2);
    setHorizontalHeaderLabels({caption, QCoreApplication::translate("TNameDefaultEditor", "Default")});
    setAlternatingRowColors(true);
    setTabKeyNavigation(false);
    setItemDelegate(m_delegate);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setFixedColumnWidth(1, 80);
    verticalHeader()->hide();
    setRowCount(items.size());
    for (int r = 0; r < items.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            auto *it = new QTableWidgetItem(c == 0 ? items.at(r).text : QString());
            // Column 0 carries the item's value; the Default cell carries 0 and is never looked up
            // by value.
            it->setData(ValueRole, c == 0 ? items.at(r).value : 0);
            it->setFlags(CellFlags);
            setItem(r, c, it);
        }
    }
}

void TNameDefaultEditor::showValues(const QList<int> &values, int defaultValue)
{
    TFlagScope filling(m_filling);
    TUpdatesScope updates(this);
    for (int r = 0; r < rowCount(); ++r) {
        const int v = itemValue(r, 0);
        const bool member = values.contains(v);
        // Tristate is cleared first, so a mixed state left by an earlier merge is reset to the
        // single record's state.
        setTristate(r, 0, false);
        setState(r, 0, member ? Qt::Checked : Qt::Unchecked);
        setTristate(r, 1, false);
        // Only member rows get a Default box, ticked when their value is the record's default.
        setDefaultCheckable(r, member);
        if (member)
            setState(r, 1, v == defaultValue ? Qt::Checked : Qt::Unchecked);
    }
}

void TNameDefaultEditor::mergeValues(const QList<int> &values, int defaultValue)
{
    TFlagScope filling(m_filling);
    TUpdatesScope updates(this);
    for (int r = 0; r < rowCount(); ++r) {
        const int v = itemValue(r, 0);
        const bool m = values.contains(v);
        int d = state(r, 0);
        // A cell turns mixed when the earlier records and this one disagree: for example, checked
        // so far but absent here, or unchecked so far but present here. A cell that is already
        // mixed stays mixed.
        if ((m && d == Qt::Unchecked) || (d == Qt::Checked && !m)) {
            setTristate(r, 0, true);
            setState(r, 0, Qt::PartiallyChecked);
            d = Qt::PartiallyChecked;
        }
        setDefaultCheckable(r, d > Qt::Unchecked);
        if (d <= Qt::Unchecked)
            continue;
        const bool isDefault = m && v == defaultValue;
        // A missing Default box (-1) counts as unchecked, so a row that was not a member before
        // compares against this record's default as if it had not been the default.
        const int e = qMax(0, state(r, 1));
        if ((isDefault && e == Qt::Unchecked) || (e == Qt::Checked && !isDefault)) {
            setTristate(r, 1, true);
            setState(r, 1, Qt::PartiallyChecked);
        } else if (d == Qt::PartiallyChecked) {
            // A row that just became mixed shows an explicit Default box.
            setState(r, 1, e);
        }
    }
}

void TNameDefaultEditor::storeValues(QList<int> &values, int &defaultValue) const
{
    // A value no row shows (a class the signed-in user does not see) is not the user's to take away.
    QList<int> result;
    // Values without a row are carried over first, in their original order.
    for (int v : qAsConst(values))
        if (rowOfValue(v, 0) < 0)
            result.append(v);
    // Mixed rows keep this record's own membership; only fully checked rows are added outright,
    // and the default changes only when such a row's Default is checked. Example: values {3,7}
    // with default 3, row 7 mixed, row 5 checked with Default checked gives {7,5} with default 5,
    // after any values that have no row.
    for (int r = 0; r < rowCount(); ++r) {
        const int v = itemValue(r, 0);
        const int d = state(r, 0);
        if (d == Qt::PartiallyChecked) {
            if (values.contains(v))
                result.append(v);
        } else if (d == Qt::Checked) {
            result.append(v);
            if (state(r, 1) == Qt::Checked)
                defaultValue = v;
        }
    }
    values = result;
}

void TNameDefaultEditor::makeDefaultRow(int row)
{
    TFlagScope filling(m_filling);
    // The chosen row becomes a checked member with a checked Default; every other member row's
    // Default is unchecked, and non-member rows lose their box.
    for (int r = 0; r < rowCount(); ++r) {
        if (r == row) {
            setState(r, 0, Qt::Checked);
            setTristate(r, 0, false);
            setDefaultCheckable(r, true);
            setState(r, 1, Qt::Checked);
            setTristate(r, 1, false);
        } else {
            const bool member = state(r, 0) > Qt::Unchecked;
            setTristate(r, 1, false);
            setDefaultCheckable(r, member);
            if (member)
                setState(r, 1, Qt::Unchecked);
        }
    }
}

void TNameDefaultEditor::selectDefaultRow()
{
    TFlagScope filling(m_filling);
    int chosen = -1;
    // Preference order: a checked row already marked default, then the first checked row, then the
    // first mixed row. If none exists, nothing changes.
    for (int r = 0; r < rowCount() && chosen < 0; ++r)
        if (state(r, 0) == Qt::Checked && state(r, 1) == Qt::Checked)
            chosen = r;
    for (int r = 0; r < rowCount() && chosen < 0; ++r)
        if (state(r, 0) == Qt::Checked)
            chosen = r;
    for (int r = 0; r < rowCount() && chosen < 0; ++r)
        if (state(r, 0) == Qt::PartiallyChecked)
            chosen = r;
    if (chosen >= 0)
        makeDefaultRow(chosen);
}

int TNameDefaultEditor::defaultRow() const
{
    for (int r = 0; r < rowCount(); ++r)
        if (state(r, 1) == Qt::Checked)
            return r;
    return -1;
}

void TNameDefaultEditor::renameValue(int value, const QString &text)
{
    TFlagScope filling(m_filling);
    const int r = rowOfValue(value, 0);
    if (r >= 0)
        item(r, 0)->setText(text);
}

int TNameDefaultEditor::currentValue() const
{
    // Falls back to defaultValue when there is no current row or its cell is empty.
    const int r = currentRow();
    if (r < 0 || !item(r, 0))
        return defaultValue;
    return itemValue(r, 0);
}

void TNameDefaultEditor::myItemChanged(QTableWidgetItem *changed)
{
    // Ignores changes made by code, and changes on a disabled table.
    if (m_filling || !changed || !isEnabled())
        return;
    {
        // The follow-up changes below run with the flag set; detailsChanged is emitted only after
        // the scope ends, once per user edit.
        TFlagScope filling(m_filling);
        const int r = changed->row();
        if (changed->column() == 1) {
            // Ticking a Default box makes that row the default; unticking it, or a click on a row
            // without a box, lets selectDefaultRow pick a default again.
            if (isItemCheckable(changed) && state(r, 1) == Qt::Checked)
                makeDefaultRow(r);
            else
                selectDefaultRow();
        } else {
            // A membership click shows or hides the Default box. A newly checked row whose Default
            // was mixed becomes the default; otherwise its Default starts unchecked.
            const int d = state(r, 0);
            setDefaultCheckable(r, d > Qt::Unchecked);
            if (d == Qt::Checked) {
                if (state(r, 1) == Qt::PartiallyChecked)
                    makeDefaultRow(r);
                else
                    setState(r, 1, Qt::Unchecked);
            }
            // Once the user has decided, the cell goes back to two states.
            setTristate(r, 0, false);
            selectDefaultRow();
        }
    }
    emit detailsChanged();
}

void TNameDefaultEditor::showEvent(QShowEvent *event)
{
    // Runs only after fillRows has created the Default column.
    if (columnCount() > 1)
        fitColumnToHeader(1);
    TTableWidget::showEvent(event);
}

// ---- the user's classes ------------------------------------------------------------------------

void TUserClassEditor::fillClasses(const TIntTextList &classes)
{
    fillRows(classes, QCoreApplication::translate("TUserClassEditor", "Class"));
}

void TUserClassEditor::setClasses(const TIntTextList &classes)
{
    // The current ticks are stored into a fresh record before the rows are rebuilt, then shown
    // again, so items still listed keep their ticks.
    TUser fresh;
    storeIntoUser(fresh);
    fillClasses(classes);
    showUser(fresh);
}

void TUserClassEditor::showUser(const TUser &user)
{
    showValues(user.classes, user.classNum);
}

void TUserClassEditor::mergeUser(const TUser &user)
{
    mergeValues(user.classes, user.classNum);
}

void TUserClassEditor::storeIntoUser(TUser &user, const QList<int> &extraClasses) const
{
    QList<int> values = user.classes;
    int defaultClass = user.classNum;
    storeValues(values, defaultClass);
    // Extra classes are added after the table's values, without duplicates.
    for (int extra : extraClasses)
        if (!values.contains(extra))
            values.append(extra);
    // Example: nothing ticked and no extras gives the list {1} with default 1; a default missing
    // from a non-empty list becomes its first value.
    if (!values.contains(defaultClass)) {
        if (values.isEmpty()) {
            values = {1};
            defaultClass = 1;
        } else {
            defaultClass = values.first();
        }
    }
    user.setClasses(values, defaultClass);
}

// ---- the class's syllabi -----------------------------------------------------------------------

void TClassSyllabusEditor::fillSyllabi(const TIntTextList &syllabi)
{
    fillRows(syllabi, QCoreApplication::translate("TClassSyllabusEditor", "Syllabus"));
}

void TClassSyllabusEditor::setSyllabi(const TIntTextList &syllabi)
{
    TClass fresh;
    storeIntoClass(fresh);
    fillSyllabi(syllabi);
    showClass(fresh);
}

void TClassSyllabusEditor::showClass(const TClass &schoolClass)
{
    showValues(schoolClass.syllabi, schoolClass.SYLLABUS_NUM);
}

void TClassSyllabusEditor::mergeClass(const TClass &schoolClass)
{
    mergeValues(schoolClass.syllabi, schoolClass.SYLLABUS_NUM);
}

void TClassSyllabusEditor::storeIntoClass(TClass &schoolClass) const
{
    QList<int> values = schoolClass.syllabi;
    int defaultSyllabus = schoolClass.SYLLABUS_NUM;
    storeValues(values, defaultSyllabus);
    // An empty list is stored with default 15; otherwise a default missing from the list becomes
    // its first value.
    if (!values.contains(defaultSyllabus))
        defaultSyllabus = values.isEmpty() ? 15 : values.first();
    schoolClass.setSyllabi(values, defaultSyllabus);
}
