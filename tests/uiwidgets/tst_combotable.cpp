/*
 * Exercises the value-carrying widgets TComboBox, TTableWidget and TCheckBoxTable, plus
 * TIntTextDelegate, through three Qt Test classes. Each item pairs an int value with a text
 * (TIntText), and comboRecords builds such lists. The tests pin down refill rules (which item
 * becomes current, and that refill emits no selection signals), value lookups with fallbacks,
 * table sizing, check-state handling and mouse-click rules.
 */
#include "support/testmain.h"
#include "uiwidgets/tcheckboxtable.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

namespace {
// Builds a TIntTextList whose texts are V followed by the value, so 3 becomes V3; the textOfValue
// checks depend on this form.
TIntTextList comboRecords(std::initializer_list<int> values)
{
    TIntTextList list;
    for (int v : values)
        list.append(TIntText(v, QStringLiteral("V%1").arg(v)));
    return list;
}
} // namespace

class TestComboBox : public QObject
{
    Q_OBJECT
private slots:
    void refill_data();
    void refill();
    void refillNeverSignals();
    void setCurrentValueVersusSelectValue();
    void readers();
    void blankFirstItem();
    void wheelIsIgnored();
    void textItems();
    void delegateRoundTrip();
};

// Each row gives the values before, the current index before, the values after, then
// setValueItems' value and threshold, and the expected index. The old current value is looked up
// again (8 moves from index 1 to 0), and the first item is used when that value is gone. Value 0
// with threshold 0 keeps the old current, while 0 with -1 and 9 with 0 select that value.
void TestComboBox::refill_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("currentBefore");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QList<int>{1} << 0 << QList<int>{} << 0 << 0 << -1;
    QTest::newRow("keep 8 moved") << QList<int>{1, 8} << 1 << QList<int>{8, 2, 3} << 0 << 0 << 0;
    QTest::newRow("8 gone -> first") << QList<int>{1, 8} << 1 << QList<int>{4, 5} << 0 << 0 << 0;
    // Value 5 appears at indexes 0 and 2, and the row expects 2.
    QTest::newRow("duplicates later wins") << QList<int>{} << -1 << QList<int>{5, 6, 5} << 5 << 0 << 2;
    QTest::newRow("(0,-1) selects 0") << QList<int>{3, 0} << 0 << QList<int>{3, 0} << 0 << -1 << 1;
    QTest::newRow("(v,0) selects v") << QList<int>{} << -1 << QList<int>{3, 9} << 9 << 0 << 1;
}

// The index returned by setValueItems must equal currentIndex, and the count must match the new
// list.
void TestComboBox::refill()
{
    QFETCH(QList<int>, before);
    QFETCH(int, currentBefore);
    QFETCH(QList<int>, after);
    QFETCH(int, value);
    QFETCH(int, threshold);
    QFETCH(int, expected);
    TComboBox combo;
    TIntTextList b, a;
    for (int v : before)
        b.append(TIntText(v, QString::number(v)));
    for (int v : after)
        a.append(TIntText(v, QString::number(v)));
    // The choice made by this first fill is overridden by setCurrentIndex right after, so only
    // currentBefore matters.
    combo.setValueItems(b, 0, 0);
    combo.setCurrentIndex(currentBefore);
    QCOMPARE(combo.setValueItems(a, value, threshold), expected);
    QCOMPARE(combo.currentIndex(), expected);
    QCOMPARE(combo.count(), after.size());
}

// A refill that moves the current item to value 3 at index 3 must emit neither
// currentIndexChangedInt nor QComboBox::currentIndexChanged. The user-facing selectValue(8) does
// emit the own signal, once, with index 1.
void TestComboBox::refillNeverSignals()
{
    TComboBox combo;
    combo.setValueItems(comboRecords({1, 2, 3}), 1, 0);
    QSignalSpy own(&combo, &TComboBox::currentIndexChangedInt);
    QSignalSpy base(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    combo.setValueItems(comboRecords({7, 8, 9, 3}), 3, 0);
    QCOMPARE(combo.currentIndex(), 3);
    QCOMPARE(own.count(), 0);
    QCOMPARE(base.count(), 0);
    combo.selectValue(8);
    QCOMPARE(own.count(), 1);
    QCOMPARE(own.at(0).at(0).toInt(), 1);
}

// setCurrentValue with a missing value clears the current index to -1, while selectValue with the
// same value falls back to index 0 and returns it.
void TestComboBox::setCurrentValueVersusSelectValue()
{
    TComboBox combo;
    combo.setValueItems(comboRecords({4, 5}), 5, 0);
    combo.setCurrentValue(99);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.selectValue(99), 0);
    QCOMPARE(combo.currentIndex(), 0);
}

// An empty box returns the caller's fallback from currentValue and answers true to
// firstValueIs(0).
void TestComboBox::readers()
{
    TComboBox empty;
    QCOMPARE(empty.currentValue(-1), -1);
    QVERIFY(empty.firstValueIs(0));
    TComboBox combo;
    combo.setValueItems(comboRecords({1, 2, 3, 4, 5}), 0, 0);
    QCOMPARE(combo.valueAt(50, -1), 0);
    QCOMPARE(combo.valueAt(-1, -7), -7);
    QCOMPARE(combo.textOfValue(3), QStringLiteral("V3"));
    QCOMPARE(combo.textOfValue(30), QString());
    combo.replaceValueName(3, QStringLiteral("three"));
    QCOMPARE(combo.itemText(2), QStringLiteral("three"));
    combo.setValueAt(0, 11);
    QCOMPARE(combo.indexOfValue(11), 0);
    // Index -1 is ignored, so 12 is not found, and indexOfValueOrFirst falls back to index 0.
    combo.setValueAt(-1, 12);
    QCOMPARE(combo.indexOfValue(12), -1);
    QCOMPARE(combo.indexOfValueOrFirst(12), 0);
}

// Turning the blank item on twice adds it only once: two values give a count of 3, and the blank
// at index 0 becomes current with value -1 and empty text. Turning it off removes it, and turning
// it off again leaves the count at 2.
void TestComboBox::blankFirstItem()
{
    TComboBox combo;
    combo.setValueItems(comboRecords({1, 2}), 2, 0);
    combo.setBlankFirstItem(true, -1);
    combo.setBlankFirstItem(true, -1);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.currentValue(0), -1);
    QCOMPARE(combo.itemText(0), QString());
    combo.setBlankFirstItem(false, -1);
    QCOMPARE(combo.count(), 2);
    combo.setBlankFirstItem(false, -1);
    QCOMPARE(combo.count(), 2);
}

// A wheel notch (angle delta -120) sent straight to the box, first unfocused and then focused,
// must leave the current index at 1, the item for value 2.
void TestComboBox::wheelIsIgnored()
{
    TComboBox combo;
    combo.setValueItems(comboRecords({1, 2, 3}), 2, 0);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    for (bool focused : {false, true}) {
        if (focused)
            combo.setFocus();
        QWheelEvent wheel(QPointF(5, 5), QPointF(combo.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&combo, &wheel);
        QCOMPARE(combo.currentIndex(), 1);
    }
}

// setTextItems gives each text its index as value, so value 2 selects c at index 2, and the item
// at index 1 reads 1.
void TestComboBox::textItems()
{
    TComboBox combo;
    QCOMPARE(combo.setTextItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2, 0), 2);
    QCOMPARE(combo.currentValue(-1), 2);
    QCOMPARE(combo.valueAt(1, -1), 1);
}

// The delegate keeps the value under role 256 (Qt::UserRole) and the text in the display role.
// createEditor returns a TComboBox showing the cell's value 2, and setModelData writes value 3
// with its text V3 back.
void TestComboBox::delegateRoundTrip()
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), 2, 256);
    model.setData(model.index(1, 0), 9, 256);
    TIntTextDelegate delegate;
    delegate.values = comboRecords({1, 2, 3});
    QWidget parent;
    QStyleOptionViewItem option;
    QWidget *editor = delegate.createEditor(&parent, option, model.index(0, 0));
    auto *combo = qobject_cast<TComboBox *>(editor);
    QVERIFY(combo);
    QCOMPARE(combo->currentValue(-1), 2);
    combo->selectValue(3);
    delegate.setModelData(combo, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), 256).toInt(), 3);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("V3"));
    // A value not offered: no current item; committing writes 0 and an empty text.
    delegate.setEditorData(combo, model.index(1, 0));
    QCOMPARE(combo->currentIndex(), -1);
    delegate.setModelData(combo, &model, model.index(1, 0));
    QCOMPARE(model.data(model.index(1, 0), 256).toInt(), 0);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString());
}

VELNOR_TEST_CLASS(TestComboBox);

// Tests TTableWidget, whose cells carry a value and a text, with defaultValue reported for cells
// that have no item.
class TestTableWidget : public QObject
{
    Q_OBJECT
private slots:
    void defaultValueForEmptyCells();
    void refillGrowsAndSignalsReselection();
    void refillWithoutCurrentLooksForDefault();
    void refillKeepsChecks();
    void selectValueAbsentClearsCurrent();
    void selectedValuesIncludeCurrent();
    void neighbourValue();
    void columnWidths();
    void swapRowsGuards();
    void setTextOfValueKeepsBox();
    void adjustDefaultRowSize();
    void resizedSignal();
    void reselectLater();
    void sizeHints();
};

// Row 1 has no item, so itemValue and currentValue read the default -1, and rowOfValue(-1) finds
// row 1. setCellItem outside rowCount returns false and does not grow the table.
void TestTableWidget::defaultValueForEmptyCells()
{
    TTableWidget table;
    table.setDefaultValue(-1);
    table.setRowCount(3);
    table.setColumnCount(1);
    table.setCellItem(0, 0, QStringLiteral("a"), 5);
    QCOMPARE(table.itemValue(1, 0), -1);
    QCOMPARE(table.rowOfValue(-1, 0), 1);
    QCOMPARE(table.currentValue(), -1);
    QCOMPARE(table.property("defaultValue").toInt(), -1);
    QVERIFY(!table.setCellItem(10, 0, QStringLiteral("x"), 1));
    QCOMPARE(table.rowCount(), 3);
    // Renaming the default value finds the first empty cell, which gets the text and the value.
    table.setTextOfValue(-1, QStringLiteral("none"), 0);
    QCOMPARE(table.cellText(1, 0), QStringLiteral("none"));
    QCOMPARE(table.itemValue(1, 0), -1);
    QVERIFY(!table.item(2, 0));
}

// Refilling into column 2 widens the table to 3 columns and shrinks it to 3 rows. Value 9 sits in
// row 2, so currentCellChanged fires once with (2,2), while itemChanged stays silent.
void TestTableWidget::refillGrowsAndSignalsReselection()
{
    TTableWidget table;
    table.setColumnCount(1);
    table.setValueItems(comboRecords({1, 2, 3, 4, 5}), 0, 0, false, 0);
    table.setCurrentCell(1, 0);
    QSignalSpy cellSpy(&table, &QTableWidget::currentCellChanged);
    QSignalSpy itemSpy(&table, &QTableWidget::itemChanged);
    QCOMPARE(table.setValueItems(comboRecords({7, 8, 9}), 9, 0, false, 2), 2);
    QCOMPARE(table.columnCount(), 3);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(cellSpy.count(), 1);
    QCOMPARE(cellSpy.at(0).at(0).toInt(), 2);
    QCOMPARE(cellSpy.at(0).at(1).toInt(), 2);
    QCOMPARE(itemSpy.count(), 0);
    QCOMPARE(table.textOfValue(8, 2), QStringLiteral("V8"));
    // Column 0 of kept rows stays as it was.
    QCOMPARE(table.itemValue(0, 0), 1);
}

// With no current cell, refill selects the row holding defaultValue 6, index 2. An empty refill of
// an empty table returns -1 and emits no currentCellChanged.
void TestTableWidget::refillWithoutCurrentLooksForDefault()
{
    TTableWidget table;
    table.setDefaultValue(6);
    QCOMPARE(table.setValueItems(comboRecords({4, 5, 6}), 0, 0, false, 0), 2);
    TTableWidget empty;
    QSignalSpy cellSpy(&empty, &QTableWidget::currentCellChanged);
    QCOMPARE(empty.setValueItems({}, 0, 0, false, 0), -1);
    QCOMPARE(cellSpy.count(), 0);
}

// Value 3, checked in row 2, is still checked after the refill moves it to row 0, and the new row
// 1 (value 4) is checkable.
void TestTableWidget::refillKeepsChecks()
{
    TTableWidget table;
    table.setValueItems(comboRecords({1, 2, 3}), 0, 0, true, 0);
    table.setCellChecked(2, 0, true);
    table.setValueItems(comboRecords({3, 4}), 0, 0, true, 0);
    QCOMPARE(table.checkedValues(0), QList<int>{3});
    QVERIFY(table.isCellCheckable(1, 0));
}

// selectValue with a value not in the table clears the current row to -1 rather than keeping row
// 1.
void TestTableWidget::selectValueAbsentClearsCurrent()
{
    TTableWidget table;
    table.setValueItems(comboRecords({1, 2}), 2, 0, false, 0);
    table.selectValue(5, 0);
    QCOMPARE(table.currentRow(), -1);
    table.selectValue(1, 0);
    QCOMPARE(table.currentRow(), 0);
}

// Rows 2 and 3 are selected, and row 5 is current but not selected; selectedValues still appends
// row 5's value 15 after 12 and 13.
void TestTableWidget::selectedValuesIncludeCurrent()
{
    TTableWidget table;
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.setValueItems(comboRecords({10, 11, 12, 13, 14, 15}), 0, 0, false, 0);
    // NoUpdate makes row 5 current without adding it to the selection.
    table.setCurrentCell(5, 0, QItemSelectionModel::NoUpdate);
    table.clearSelection();
    table.selectionModel()->select(table.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(table.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(table.selectedValues(0), (QList<int>{12, 13, 15}));
}

// With rows 2 and 3 selected, neighbourValue returns 11, the value of row 1 just above the
// selection. With every row selected there is no neighbour, and the default -5 comes back.
void TestTableWidget::neighbourValue()
{
    TTableWidget table;
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.setDefaultValue(-5);
    table.setValueItems(comboRecords({10, 11, 12, 13}), 0, 0, false, 0);
    table.setCurrentCell(3, 0, QItemSelectionModel::NoUpdate);
    table.clearSelection();
    table.selectionModel()->select(table.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(table.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(table.neighbourValue(0), 11);
    table.selectAll();
    QCOMPARE(table.neighbourValue(0), -5);
}

// fitColumnToHeader widens a 10-pixel column to fit the header text but leaves a wider column
// alone. setFixedColumnWidth with 120 fixes the section, and 0 returns it to Stretch. The column
// hint covers the header text plus at least 6 pixels.
void TestTableWidget::columnWidths()
{
    TTableWidget table;
    table.setColumnCount(2);
    table.setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("A rather long header text")));
    table.horizontalHeader()->resizeSection(0, 10);
    table.fitColumnToHeader(0);
    const int fitted = table.horizontalHeader()->sectionSize(0);
    QVERIFY(fitted > 10);
    table.horizontalHeader()->resizeSection(0, fitted + 100);
    table.fitColumnToHeader(0);
    QCOMPARE(table.horizontalHeader()->sectionSize(0), fitted + 100);
    table.setFixedColumnWidth(1, 120);
    QCOMPARE(table.horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    QCOMPARE(table.horizontalHeader()->sectionSize(1), 120);
    table.setFixedColumnWidth(1, 0);
    QCOMPARE(table.horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    QVERIFY(table.sizeHintForColumn(0) >= QFontMetrics(table.font()).horizontalAdvance(QStringLiteral("A rather long header text")) + 6);
}

// Swapping a row with itself, a negative row, or row 3 in a three-row table leaves the rows as
// they were; swapping 0 and 2 exchanges values 1 and 3.
void TestTableWidget::swapRowsGuards()
{
    TTableWidget table;
    table.setValueItems(comboRecords({1, 2, 3}), 0, 0, false, 0);
    for (auto pair : {qMakePair(1, 1), qMakePair(-1, 0), qMakePair(0, 3)}) {
        table.swapRows(pair.first, pair.second);
        QCOMPARE(table.itemValue(0, 0), 1);
        QCOMPARE(table.itemValue(2, 0), 3);
    }
    table.swapRows(0, 2);
    QCOMPARE(table.itemValue(0, 0), 3);
    QCOMPARE(table.itemValue(2, 0), 1);
}

// After value 4 is renamed, the cell has the new text and is still checked, while isCellCheckable
// reports false; clearing checkable makes cellCheckState 0.
void TestTableWidget::setTextOfValueKeepsBox()
{
    TTableWidget table;
    table.setCell(0, 0, QStringLiteral("x"), 4, true, true);
    table.setTextOfValue(4, QStringLiteral("y"), 0);
    QCOMPARE(table.cellText(0, 0), QStringLiteral("y"));
    QVERIFY(!table.isCellCheckable(0, 0));
    QVERIFY(table.isCellChecked(0, 0));
    table.setCellCheckable(0, 0, false);
    QCOMPARE(table.cellCheckState(0, 0), 0);
    // Column 1 does not exist yet, so no item is created.
    table.setCellCheckState(0, 1, 1);
    QVERIFY(!table.item(0, 1));
    table.setColumnCount(2);
    // State 1 is Qt::PartiallyChecked, so the new auto-tristate item does not count as checked.
    table.setCellCheckState(0, 1, 1);
    QVERIFY(table.cellHasFlag(0, 1, Qt::ItemIsAutoTristate));
    QVERIFY(!table.isCellChecked(0, 1));
}

// With row-size adjustment on, polishing lowers the vertical header's default section size by 12
// from the style's value; the plain table, polished with it off, gives that value.
void TestTableWidget::adjustDefaultRowSize()
{
    TTableWidget plain;
    plain.setAdjustDefaultRowSize(false);
    plain.ensurePolished();
    const int styleDefault = plain.verticalHeader()->defaultSectionSize();
    TTableWidget adjusted;
    adjusted.ensurePolished();
    // The header never goes below its minimum section size (the font's height here).
    QCOMPARE(adjusted.verticalHeader()->defaultSectionSize(),
             qMax(styleDefault - 12, adjusted.verticalHeader()->minimumSectionSize()));
    QVERIFY(adjusted.verticalHeader()->defaultSectionSize() < styleDefault);
}

// Growing a shown table by 30 pixels each way emits resized exactly once.
void TestTableWidget::resizedSignal()
{
    TTableWidget table;
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy spy(&table, &TTableWidget::resized);
    table.resize(table.width() + 30, table.height() + 30);
    QCOMPARE(spy.count(), 1);
}

void TestTableWidget::reselectLater()
{
    TTableWidget table;
    table.setValueItems(comboRecords({1, 2, 3}), 1, 0, false, 0);
    QSignalSpy cellSpy(&table, &QTableWidget::currentCellChanged);
    table.reselectItemLater(table.item(2, 0));
    QTRY_COMPARE(table.currentRow(), 2);
    QCOMPARE(cellSpy.count(), 0);
    // An item gone before the timer fires is never touched.
    table.reselectItemLater(table.item(1, 0));
    // Shrinking to one row deletes the item for row 1 while its reselection is still pending.
    table.setRowCount(1);
    // Past the table's 10 ms reselection timer, and its due timers run.
    QTest::qWait(30);
    QCoreApplication::processEvents();
    QCOMPARE(table.rowCount(), 1);
    // Nothing to reselect: no timer at all.
    table.reselectItemLater(nullptr);
    QCoreApplication::processEvents();
}

// Without setPreferredSize the hint is invalid; after it, the hint is exactly the given size.
void TestTableWidget::sizeHints()
{
    TTableWidget table;
    QVERIFY(!table.sizeHint().isValid());
    table.setPreferredSize(QSize(300, 200));
    QCOMPARE(table.sizeHint(), QSize(300, 200));
}

VELNOR_TEST_CLASS(TestTableWidget);

// Tests TCheckBoxTable, where a row's check state is read from its column 0 item.
class TestCheckBoxTable : public QObject
{
    Q_OBJECT
private slots:
    void checkItemsAndColumns();
    void valueCheckedReadsColumnZero();
    void makeRowCurrentSignals();
    void setCheckedValuesKeepsCurrent();
    void clickRules();
};

// setCheckItem in column 1 leaves the item selectable and enabled, with no check-state data.
// checkAll and uncheckAll change row 0 but create no item where column 0 is empty (row 1), and
// emit neither itemToggled nor itemSelected.
void TestCheckBoxTable::checkItemsAndColumns()
{
    TCheckBoxTable table;
    table.setCheckItem(0, 0, QStringLiteral("a"), 1, false);
    table.setCheckItem(1, 1, QStringLiteral("b"), 2, false);
    QCOMPARE(table.item(1, 1)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QVERIFY(!table.item(1, 1)->data(Qt::CheckStateRole).isValid());
    QSignalSpy toggled(&table, &TCheckBoxTable::itemToggled);
    QSignalSpy selected(&table, &TCheckBoxTable::itemSelected);
    table.checkAll();
    QVERIFY(table.isRowChecked(0));
    QVERIFY(!table.item(1, 0));
    table.uncheckAll();
    QVERIFY(!table.isRowChecked(0));
    QCOMPARE(toggled.count(), 0);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(table.sizeHint(), QSize(20, 20));
}

// isValueChecked finds the value in the given column but reads the check from column 0 of that
// row: 50 is in row 0, which is checked, and 60 is in row 1, which is not.
void TestCheckBoxTable::valueCheckedReadsColumnZero()
{
    TCheckBoxTable table;
    table.setCheckItem(0, 0, QStringLiteral("a"), 1, true);
    table.setCheckItem(0, 1, QStringLiteral("x"), 50, false);
    table.setCheckItem(1, 0, QStringLiteral("b"), 2, false);
    table.setCheckItem(1, 1, QStringLiteral("y"), 60, false);
    QVERIFY(table.isValueChecked(50, 1));
    QVERIFY(!table.isValueChecked(60, 1));
    QVERIFY(!table.isValueChecked(70, 1));
}

// makeRowCurrent on the row that is already current still emits currentCellChanged once. With no
// row checked, selectFirstChecked lands on row 0.
void TestCheckBoxTable::makeRowCurrentSignals()
{
    TCheckBoxTable table;
    for (int r = 0; r < 3; ++r)
        table.setCheckItem(r, 0, QString::number(r), r, false);
    table.setCurrentCell(1, 0);
    QSignalSpy spy(&table, &QTableWidget::currentCellChanged);
    table.makeRowCurrent(1);
    QCOMPARE(spy.count(), 1);
    // The arguments are the new row and column followed by the previous row and column, all equal
    // here.
    QCOMPARE(spy.at(0), (QList<QVariant>{1, 0, 1, 0}));
    table.makeRowCurrent(2);
    QCOMPARE(table.currentRow(), 2);
    table.selectFirstChecked();
    QCOMPARE(table.currentRow(), 0);
}

// setCheckedValues replaces every check: {99} matches nothing and unchecks all three rows, and
// {11} checks only row 1. Neither call moves the current row away from 2.
void TestCheckBoxTable::setCheckedValuesKeepsCurrent()
{
    TCheckBoxTable table;
    for (int r = 0; r < 3; ++r)
        table.setCheckItem(r, 0, QString::number(r), r + 10, true);
    table.setCurrentCell(2, 0);
    table.setCheckedValues({99});
    QCOMPARE(table.checkedValues(), QList<int>());
    QCOMPARE(table.currentRow(), 2);
    table.setCheckedValues({11});
    QCOMPARE(table.firstCheckedRow(), 1);
    QCOMPARE(table.currentRow(), 2);
}

// With check-on-click on, a click 15 pixels right of an item's centre makes row 1 current and
// checks it, and a second click unchecks it. After setCheckOnClick(false), a click only makes row
// 2 current.
void TestCheckBoxTable::clickRules()
{
    TCheckBoxTable table;
    table.resize(300, 200);
    for (int r = 0; r < 3; ++r)
        table.setCheckItem(r, 0, QString::number(r), r, false);
    table.setCurrentCell(-1, -1);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const QPoint p = table.visualItemRect(table.item(1, 0)).center() + QPoint(15, 0);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(table.currentRow(), 1);
    QVERIFY(table.isRowChecked(1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QVERIFY(!table.isRowChecked(1));
    table.setCheckOnClick(false);
    const QPoint p2 = table.visualItemRect(table.item(2, 0)).center() + QPoint(15, 0);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, p2);
    QCOMPARE(table.currentRow(), 2);
    QVERIFY(!table.isRowChecked(2));
}

VELNOR_TEST_CLASS(TestCheckBoxTable);
#include "tst_combotable.moc"
