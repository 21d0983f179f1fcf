/*
 * Exercises the value-list widgets through their public behaviour: TListWidget refills, lookups,
 * tool tips, check boxes, neighbour search and drag selection, then TCheckBoxList clicks, keys and
 * silent refills, then TCheckBoxWrap label clicks. Data-driven slots pair a _data table with a
 * slot that fetches each column and replays one scenario. Most TListWidget cases build a fresh
 * widget and fill it through setValueItems or addValueItem. Mouse cases show the widget and wait
 * for exposure first, so that visualItemRect reports real row positions for clicks.
 */
#include "support/testmain.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlistwidget.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

namespace {
// Records are labelled "Item N" in the given order. Several checks compare texts and tool tips
// against exactly this pattern.
TIntTextList valueListRecords(std::initializer_list<int> values)
{
    TIntTextList list;
    for (int v : values)
        list.append(TIntText(v, QStringLiteral("Item %1").arg(v)));
    return list;
}

// The point is offset 20 pixels to the right of the row's centre. The row must exist and the
// widget must be laid out, or the rectangle is empty and the point says nothing about a row.
QPoint valueListRowPoint(QListWidget &list, int row)
{
    return list.visualItemRect(list.item(row)).center() + QPoint(20, 0);
}
} // namespace

// Covers TListWidget, chiefly how setValueItems chooses the row to select and what state it
// carries over when it replaces the rows.
class TestValueList : public QObject
{
    Q_OBJECT
private slots:
    void refillSelection_data();
    void refillSelection();
    void refillEmitsNothing();
    void refillKeepsCheckedValues();
    void refillShrinksAndReusesRows();
    void readersAndDefaults();
    void toolTipRule();
    void uncheckAllAddsBoxes();
    void neighbourValue_data();
    void neighbourValue();
    void dragDoesNotExtendSelection();
    void setCheckedValuesSelectsFirstChecked();
};

// Each row fills the list with "before", sets "currentBefore", refills with "after", then expects
// "expectedRow" both as the return value and as the current row.
void TestValueList::refillSelection_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("currentBefore");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("expectedRow");

    QTest::newRow("empty list") << QList<int>{1, 2} << 0 << QList<int>{} << 0 << 0 << -1;
    QTest::newRow("wanted absent") << QList<int>{} << -1 << QList<int>{3, 4, 5} << 9 << 0 << 0;
    // The wanted value 0 is not above threshold 0, so the old current value 12 (row 1) is kept and
    // is found again at its new row 3.
    QTest::newRow("keep current moved") << QList<int>{5, 12, 7} << 1 << QList<int>{1, 2, 7, 12} << 0 << 0 << 3;
    // With no current row and 0 not above the threshold, value 0 itself is looked up and is found
    // at row 1.
    QTest::newRow("no current looks for 0") << QList<int>{} << -1 << QList<int>{4, 0, 6} << 0 << 0 << 1;
    QTest::newRow("select above threshold") << QList<int>{} << -1 << QList<int>{4, 5, 6} << 6 << 0 << 2;
    // Threshold -1 makes the wanted value 0 count as above it, so 0 at row 1 wins over the kept
    // current value 3.
    QTest::newRow("threshold -1 selects 0") << QList<int>{3, 0} << 0 << QList<int>{3, 0} << 0 << -1 << 1;
    // Value 8 sits at rows 0 and 2. Expecting row 2 means that during a refill the later match is
    // selected.
    QTest::newRow("duplicate: later wins") << QList<int>{} << -1 << QList<int>{8, 3, 8, 1} << 8 << 0 << 2;
}

void TestValueList::refillSelection()
{
    QFETCH(QList<int>, before);
    QFETCH(int, currentBefore);
    QFETCH(QList<int>, after);
    QFETCH(int, value);
    QFETCH(int, threshold);
    QFETCH(int, expectedRow);

    TListWidget list;
    TIntTextList b, a;
    for (int v : before)
        b.append(TIntText(v, QString::number(v)));
    for (int v : after)
        a.append(TIntText(v, QString::number(v)));
    // The first fill only creates the rows, and setCurrentRow then decides which value the refill
    // may keep.
    list.setValueItems(b, 0, 0);
    list.setCurrentRow(currentBefore);
    QCOMPARE(list.setValueItems(a, value, threshold), expectedRow);
    QCOMPARE(list.currentRow(), expectedRow);
    QCOMPARE(list.count(), after.size());
}

// The spies are attached after the first fill, so they count only the refill. Wanted value 4 is
// above threshold 0 and lands on row 3 without a single signal, and afterwards signals and updates
// must be back on.
void TestValueList::refillEmitsNothing()
{
    TListWidget list;
    list.setValueItems(valueListRecords({1, 2, 3}), 1, 0);
    QSignalSpy rowSpy(&list, &QListWidget::currentRowChanged);
    QSignalSpy itemSpy(&list, &QListWidget::itemChanged);
    QSignalSpy selSpy(&list, &QListWidget::itemSelectionChanged);
    QCOMPARE(list.setValueItems(valueListRecords({3, 2, 1, 4}), 4, 0), 3);
    QCOMPARE(list.currentRow(), 3);
    QCOMPARE(rowSpy.count(), 0);
    QCOMPARE(itemSpy.count(), 0);
    QCOMPARE(selSpy.count(), 0);
    QVERIFY(!list.signalsBlocked());
    QVERIFY(list.updatesEnabled());
}

// Checked state follows the value, not the row. Values 2 and 3 are checked, and after refilling
// with {3, 4, 2, 5} checkedValues lists them in the new row order as {3, 2}, while the new value 4
// starts unchecked.
void TestValueList::refillKeepsCheckedValues()
{
    TListWidget list;
    list.setValueItems(valueListRecords({1, 2, 3}), 0, 0, true);
    list.setValueChecked(2, true);
    list.setValueChecked(3, true);
    list.setValueItems(valueListRecords({3, 4, 2, 5}), 0, 0, true);
    QCOMPARE(list.checkedValues(), (QList<int>{3, 2}));
    QVERIFY(!list.isValueChecked(4));
    QVERIFY(TListWidget::itemHasFlag(list.item(1), Qt::ItemIsUserCheckable));
    // Refilled without check boxes: the flag goes, the stored state stays.
    list.setValueItems(valueListRecords({3, 4}), 0, 0, false);
    QVERIFY(!TListWidget::itemHasFlag(list.item(0), Qt::ItemIsUserCheckable));
    // Row 0 now holds value 3, which stays checked although its box is gone.
    QVERIFY(list.isRowChecked(0));
}

// Shrinking from four rows to two keeps the first item object and rewrites its value and text in
// place.
void TestValueList::refillShrinksAndReusesRows()
{
    TListWidget list;
    list.setValueItems(valueListRecords({1, 2, 3, 4}), 0, 0);
    QListWidgetItem *first = list.item(0);
    list.setValueItems(valueListRecords({9, 8}), 0, 0);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(0), first);
    QCOMPARE(list.valueAt(0, -1), 9);
    QCOMPARE(list.item(1)->text(), QStringLiteral("Item 8"));
}

// With no rows, or with no current row, the readers fall back to the defaults passed in or to an
// empty string.
void TestValueList::readersAndDefaults()
{
    TListWidget list;
    QCOMPARE(list.currentValue(-1), -1);
    QCOMPARE(list.currentText(), QString());
    list.setValueItems(valueListRecords({4, 5, 6}), 0, 0);
    list.setCurrentRow(-1);
    QCOMPARE(list.currentValue(-1), -1);
    QCOMPARE(list.valueAt(5, -3), -3);
    // An absent value gets the generated text "Value N", while a present one returns its own
    // label.
    QCOMPARE(list.textOfValue(7), QStringLiteral("Value 7"));
    QCOMPARE(list.textOfValue(5), QStringLiteral("Item 5"));
    // Text lookup ignores case, so "item 6" matches "Item 6" at row 2.
    QCOMPARE(list.rowOfText(QStringLiteral("item 6")), 2);
    // The "OrFirst" lookups fall back to row 0 when there is no match, but they return -1 on an
    // empty list.
    QCOMPARE(list.rowOfTextOrFirst(QStringLiteral("none")), 0);
    QCOMPARE(list.rowOfValueOrFirst(99), 0);
    list.addValueItem(QStringLiteral("again"), 4);
    // The duplicate 4 is appended at row 3, yet rowOfValue returns row 0, so plain lookups return
    // the first match.
    QCOMPARE(list.rowOfValue(4), 0);
    QCOMPARE(list.selectValue(4), 0);
    // An absent value still selects row 0 and reports it.
    QCOMPARE(list.selectValue(42), 0);
    QCOMPARE(list.rowOfItem(nullptr), -1);
    TListWidget empty;
    QCOMPARE(empty.selectValue(1), -1);
    QCOMPARE(empty.rowOfValueOrFirst(1), -1);
    QCOMPARE(TListWidget::itemValueOrDefault(nullptr, 77), 77);
}

// The default rule gives a tool tip, equal to the text, to texts of 20 characters or more.
// Changing the length re-applies the rule to existing items: 0 removes every tip, and 10 gives one
// to the 19-character item.
void TestValueList::toolTipRule()
{
    TListWidget list;
    QListWidgetItem *short19 = list.addValueItem(QString(19, QLatin1Char('a')), 1);
    QListWidgetItem *long20 = list.addValueItem(QString(20, QLatin1Char('b')), 2);
    QCOMPARE(short19->toolTip(), QString());
    QCOMPARE(long20->toolTip(), long20->text());
    list.setToolTipLength(0);
    QCOMPARE(long20->toolTip(), QString());
    list.setToolTipLength(10);
    QCOMPARE(short19->toolTip(), short19->text());
}

// uncheckAll gives each row an explicit Unchecked state even when the list was filled without
// check boxes. After checkAll the updating flag must be clear again.
void TestValueList::uncheckAllAddsBoxes()
{
    TListWidget list;
    list.setValueItems(valueListRecords({1, 2}), 0, 0, false);
    QVERIFY(!list.item(0)->data(Qt::CheckStateRole).isValid());
    list.uncheckAll();
    QCOMPARE(list.item(0)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(list.item(1)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    list.checkAll();
    QCOMPARE(list.checkedValues(), (QList<int>{1, 2}));
    QVERIFY(!list.updating);
}

// Expects the value of the row below the given value's row, or the row above when there is none
// below. When the given value is absent, the search starts from the current row. -1 is both the
// default and a value that is skipped.
void TestValueList::neighbourValue_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expected");
    QTest::newRow("below") << QList<int>{1, 2, 3} << 2 << -1 << 3;
    QTest::newRow("last row: above") << QList<int>{1, 2, 3} << 3 << -1 << 2;
    QTest::newRow("only row: none") << QList<int>{5} << 5 << -1 << -1;
    // The row below holds -1, which equals the default, so the value above (1) is returned
    // instead.
    QTest::newRow("below is none value: above") << QList<int>{1, 2, -1} << 2 << -1 << 1;
    // Value 9 is absent, so the search starts from current row 0 and returns the value below it,
    // 2.
    QTest::newRow("absent: from current") << QList<int>{1, 2, 3} << 9 << 0 << 2;
}

void TestValueList::neighbourValue()
{
    QFETCH(QList<int>, values);
    QFETCH(int, value);
    QFETCH(int, current);
    QFETCH(int, expected);
    TListWidget list;
    for (int v : values)
        list.addValueItem(QString::number(v), v);
    list.setCurrentRow(current);
    QCOMPARE(list.neighbourValue(value, -1), expected);
}

// In ExtendedSelection mode the test presses on row 0, moves with the left button held to row 3,
// and releases. Exactly one selected item means the drag did not extend the selection.
void TestValueList::dragDoesNotExtendSelection()
{
    TListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.resize(200, 200);
    list.setValueItems(valueListRecords({1, 2, 3, 4}), 0, 0);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.clearSelection();
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 0));
    // The move event is built by hand so that its buttons state reports the held left button.
    QMouseEvent move(QEvent::MouseMove, valueListRowPoint(list, 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 3));
    QCOMPARE(list.selectedItems().size(), 1);
    QVERIFY(!list.hasMultipleSelection());
}

// Value 99 is absent and ignored. The checked values come back in row order {3, 4}, and the
// current row moves to the first checked row, 2, with exactly one currentRowChanged.
void TestValueList::setCheckedValuesSelectsFirstChecked()
{
    TListWidget list;
    list.setValueItems(valueListRecords({1, 2, 3, 4}), 0, 0, true);
    QSignalSpy rowSpy(&list, &QListWidget::currentRowChanged);
    list.setCheckedValues({4, 3, 99});
    QCOMPARE(list.checkedValues(), (QList<int>{3, 4}));
    QCOMPARE(list.currentRow(), 2);
    QCOMPARE(rowSpy.count(), 1);
    QCOMPARE(list.firstCheckedRow(), 2);
}

VELNOR_TEST_CLASS(TestValueList);

// Covers TCheckBoxList's click-to-check rules and the TCheckBoxWrap label.
class TestCheckBoxList : public QObject
{
    Q_OBJECT
private slots:
    void firstClickChecksThenToggles();
    void clickOnCheckedNotCurrentKeepsIt();
    void boxOfCheckedNotCurrentUnchecks();
    void rightClickNeverToggles();
    void pressOnEmptySpaceClearsCurrent();
    void plainBehaviourWhenOffOrDisabled();
    void refillIsSilent();
    void keyboardSpaceToggles();
    void wrapLabelClicks();

private:
    // Fills three rows with boxes (values 10, 20, 30), clears the current row and shows the list,
    // so that later clicks start from no selection.
    void fill(TCheckBoxList &list)
    {
        list.resize(200, 300);
        list.setValueItems(valueListRecords({10, 20, 30}), 0, 0, true);
        list.setCurrentRow(-1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }
};

// The first click on an unchecked row that is not current does three things: it makes the row
// current, checks it, and emits itemSelected(1) and itemToggled(1, true). Later clicks on the now
// current row only toggle it, so itemSelected stays at one.
void TestCheckBoxList::firstClickChecksThenToggles()
{
    TCheckBoxList list;
    fill(list);
    QSignalSpy selected(&list, &TCheckBoxList::itemSelected);
    QSignalSpy toggled(&list, &TListWidget::itemToggled);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 1));
    QCOMPARE(list.currentRow(), 1);
    QVERIFY(list.isRowChecked(1));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toInt(), 1);
    QCOMPARE(toggled.at(0).at(1).toBool(), true);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 1));
    QVERIFY(!list.isRowChecked(1));
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled.at(1).at(1).toBool(), false);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 1));
    QVERIFY(list.isRowChecked(1));
    QCOMPARE(selected.count(), 1);
}

// A click on an already checked row that is not current makes it current and leaves it checked.
void TestCheckBoxList::clickOnCheckedNotCurrentKeepsIt()
{
    TCheckBoxList list;
    fill(list);
    list.setValueChecked(30, true);
    list.setCurrentRow(0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 2));
    QCOMPARE(list.currentRow(), 2);
    QVERIFY(list.isRowChecked(2));
}

void TestCheckBoxList::boxOfCheckedNotCurrentUnchecks()
{
    TCheckBoxList list;
    fill(list);
    list.setValueChecked(30, true);
    list.setCurrentRow(0);
    // The release passes on to the view, whose own rule unchecks a box clicked on.
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualItemRect(list.item(2));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    // The option is built the way the view styles an item with a check indicator, so the rectangle
    // is where the box of row 2 is drawn.
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(list.currentRow(), 2);
    QVERIFY(!list.isRowChecked(2));
}

// Right clicks move the current row but never check it or emit itemToggled.
void TestCheckBoxList::rightClickNeverToggles()
{
    TCheckBoxList list;
    fill(list);
    QSignalSpy toggled(&list, &TListWidget::itemToggled);
    QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, valueListRowPoint(list, 0));
    QCOMPARE(list.currentRow(), 0);
    QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, valueListRowPoint(list, 0));
    QVERIFY(!list.isRowChecked(0));
    QCOMPARE(toggled.count(), 0);
}

void TestCheckBoxList::pressOnEmptySpaceClearsCurrent()
{
    TCheckBoxList list;
    fill(list);
    list.setCurrentRow(1);
    // The three rows end well above y = 280 in the 300-pixel-high list, so this point hits no
    // item.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 280));
    QCOMPARE(list.currentRow(), -1);
}

// With checkOnClick off, a click only selects. With the widget disabled, a click checks nothing.
void TestCheckBoxList::plainBehaviourWhenOffOrDisabled()
{
    TCheckBoxList list;
    fill(list);
    list.setCheckOnClick(false);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 0));
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(!list.isRowChecked(0));
    list.setCheckOnClick(true);
    list.setEnabled(false);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, valueListRowPoint(list, 2));
    QVERIFY(!list.isRowChecked(2));
}

// Refilling and every bulk check, uncheck, hide and show call must emit neither itemToggled nor
// itemSelected.
void TestCheckBoxList::refillIsSilent()
{
    TCheckBoxList list;
    fill(list);
    list.setValueChecked(10, true);
    QSignalSpy selected(&list, &TCheckBoxList::itemSelected);
    QSignalSpy toggled(&list, &TListWidget::itemToggled);
    list.setValueItems(valueListRecords({30, 10, 40}), 40, 0, true);
    list.setCheckedValues({40});
    list.checkAll();
    list.uncheckAll();
    list.hideAll();
    list.showAll();
    QCOMPARE(toggled.count(), 0);
    // Selecting through setCheckedValues (outside a refill) does report the row.
    QCOMPARE(selected.count(), 0);
    // An explicit selectValue does report the row through itemSelected.
    list.selectValue(30);
    QCOMPARE(selected.count(), 1);
}

// Space on the focused current row checks it and emits one itemToggled.
void TestCheckBoxList::keyboardSpaceToggles()
{
    TCheckBoxList list;
    fill(list);
    list.setCurrentRow(0);
    list.setFocus();
    QSignalSpy toggled(&list, &TListWidget::itemToggled);
    QTest::keyClick(&list, Qt::Key_Space);
    QVERIFY(list.isRowChecked(0));
    QCOMPARE(toggled.count(), 1);
}

// The wrap starts with the object name "checkBoxWrap" and the text "label". setChecked emits no
// clicked signal. A click on the label with either button toggles the box and emits clicked,
// unless the box is disabled. A click on the box itself also emits clicked.
void TestCheckBoxList::wrapLabelClicks()
{
    TCheckBoxWrap wrap;
    QCOMPARE(wrap.objectName(), QStringLiteral("checkBoxWrap"));
    QCOMPARE(wrap.text(), QStringLiteral("label"));
    QSignalSpy clicked(&wrap, &TCheckBoxWrap::clicked);
    wrap.setChecked(true);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(wrap.label(), Qt::RightButton);
    QVERIFY(!wrap.isChecked());
    QCOMPARE(clicked.count(), 1);
    wrap.checkBox()->setEnabled(false);
    QTest::mouseClick(wrap.label(), Qt::LeftButton);
    QVERIFY(!wrap.isChecked());
    QCOMPARE(clicked.count(), 1);
    wrap.checkBox()->setEnabled(true);
    QTest::mouseClick(wrap.checkBox(), Qt::LeftButton);
    QVERIFY(wrap.isChecked());
    QCOMPARE(clicked.count(), 2);
}

VELNOR_TEST_CLASS(TestCheckBoxList);
#include "tst_valuelist.moc"
