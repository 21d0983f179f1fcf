/*
 * Tests the tree widget that keeps an integer value and an item type on each row, with
 * TTreeItemKey formed from the type and then the value. Rows are filled in bulk by
 * setChildValueItems from TIntText records or one at a time by setChildItem, and are then found,
 * selected, taken or expanded by value or key. Several tests pin which row becomes current after a
 * refill or a take, and the scrapeCurrentItem signal lets a listener refuse a change of current
 * row made by the user. The helpers build records with the text "Row n" and select rows by index.
 */
#include "support/testmain.h"
#include "uiwidgets/ttreewidget.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {
TIntTextList treeRecords(std::initializer_list<int> values)
{
    TIntTextList list;
    for (int v : values)
        list.append(TIntText(v, QStringLiteral("Row %1").arg(v)));
    return list;
}

void selectTreeRows(TTreeWidget &tree, std::initializer_list<int> rows)
{
    tree.clearSelection();
    for (int r : rows)
        tree.topLevelItem(r)->setSelected(true);
}
} // namespace

class TestTreeWidget : public QObject
{
    Q_OBJECT
private slots:
    void noCurrentItem();
    void refillEmptyList();
    void refillKeepsCurrent_data();
    void refillKeepsCurrent();
    void refillReusesChildren();
    void removeChildItems_data();
    void removeChildItems();
    void toolTips();
    void selectedValues();
    void selectedKeysPreferCurrent();
    void takeSelectedItems_data();
    void takeSelectedItems();
    void takeEverything();
    void neighbourItem();
    void findAndSelect();
    void expandedKeys();
    void clickExpandRules();
    void vetoBlocksChanges();
    void sizeHints();
    void rowHeights();
};

void TestTreeWidget::noCurrentItem()
{
    TTreeWidget tree;
    QCOMPARE(tree.currentValue(), 0);
    // With no current item every accessor returns an empty result; after setDefaultValue the value
    // getters return the default, as does the value part of itemKey(nullptr).
    QCOMPARE(tree.currentItemKey(), TTreeItemKey(0, 0));
    QCOMPARE(tree.currentItemType(), 0);
    QCOMPARE(tree.currentText(), QString());
    tree.setDefaultValue(-1);
    QCOMPARE(tree.currentValue(), -1);
    QCOMPARE(tree.itemKey(nullptr), TTreeItemKey(0, -1));
    QCOMPARE(tree.neighbourValue(), -1);
    QCOMPARE(tree.property("defaultValue").toInt(), -1);
}

void TestTreeWidget::refillEmptyList()
{
    TTreeWidget tree;
    tree.setChildValueItems(treeRecords({1, 2, 3}));
    tree.setChildValueItems({});
    QCOMPARE(tree.topLevelItemCount(), 0);
    QCOMPARE(tree.currentItem(), nullptr);
}

void TestTreeWidget::refillKeepsCurrent_data()
{
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<int>("expectedRow");
    // Before the refill the current row holds value 5; afterwards the row with value 5 is current,
    // the later one when 5 appears twice, and row 0 when 5 is gone.
    QTest::newRow("moved") << QList<int>{9, 8, 5} << 2;
    QTest::newRow("twice: later wins") << QList<int>{5, 1, 5} << 2;
    QTest::newRow("absent: first") << QList<int>{7, 8} << 0;
}

void TestTreeWidget::refillKeepsCurrent()
{
    QFETCH(QList<int>, after);
    QFETCH(int, expectedRow);
    TTreeWidget tree;
    tree.setChildValueItems(treeRecords({4, 5, 6}));
    tree.setCurrentItem(tree.topLevelItem(1));
    TIntTextList records;
    for (int v : after)
        records.append(TIntText(v, QString::number(v)));
    QSignalSpy spy(&tree, &QTreeWidget::currentItemChanged);
    tree.setChildValueItems(records);
    QCOMPARE(tree.indexOfTopLevelItem(tree.currentItem()), expectedRow);
    QCOMPARE(tree.topLevelItemCount(), after.size());
    Q_UNUSED(spy)
}

void TestTreeWidget::refillReusesChildren()
{
    TTreeWidget tree;
    // The last argument is the item type that newly made rows receive.
    tree.setChildValueItems(treeRecords({1, 2}), -1, nullptr, 3);
    QTreeWidgetItem *first = tree.topLevelItem(0);
    auto *grandChild = new QTreeWidgetItem(first);
    Q_UNUSED(grandChild)
    tree.setChildValueItems(treeRecords({7, 8, 9}), -1, nullptr, 4);
    // Existing rows are reused in place: the first row keeps its pointer, its type 3 and its child
    // while taking the new value and text, and only the added third row gets type 4.
    QCOMPARE(tree.topLevelItem(0), first);
    QCOMPARE(first->type(), 3);
    QCOMPARE(first->childCount(), 1);
    QCOMPARE(tree.topLevelItem(2)->type(), 4);
    QCOMPARE(tree.itemValue(tree.topLevelItem(0)), 7);
    QCOMPARE(tree.topLevelItem(1)->text(0), QStringLiteral("Row 8"));
    // A branch of its own.
    tree.setChildValueItems(treeRecords({11, 12}), 0, first, 5);
    QCOMPARE(first->childCount(), 2);
    QCOMPARE(tree.findItemByValue(12, 5), first->child(1));
}

void TestTreeWidget::removeChildItems_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("left");
    // Rows from the given index onward are removed: 3 keeps rows 0..2, while both 0 and -1 leave
    // none.
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("-1") << -1 << 0;
}

void TestTreeWidget::removeChildItems()
{
    QFETCH(int, from);
    QFETCH(int, left);
    TTreeWidget tree;
    tree.setChildValueItems(treeRecords({1, 2, 3, 4, 5}));
    tree.removeChildItems(nullptr, from);
    QCOMPARE(tree.topLevelItemCount(), left);
}

void TestTreeWidget::toolTips()
{
    TTreeWidget tree;
    // By default the 21-character text is repeated as its tooltip and the 20-character one gets
    // none; changing toolTipLength to 20 updates existing rows so the 20-character text qualifies,
    // and 0 clears all tooltips.
    auto *a = tree.setChildItem(nullptr, -1, QString(21, QLatin1Char('a')), 1, 0);
    auto *b = tree.setChildItem(nullptr, -1, QString(20, QLatin1Char('b')), 2, 0);
    QCOMPARE(a->toolTip(0), a->text(0));
    QCOMPARE(b->toolTip(0), QString());
    tree.setProperty("toolTipLength", 20);
    QCOMPARE(b->toolTip(0), b->text(0));
    tree.setToolTipLength(0);
    QCOMPARE(a->toolTip(0), QString());
    QCOMPARE(b->toolTip(0), QString());
}

void TestTreeWidget::selectedValues()
{
    TTreeWidget tree;
    tree.setColumnCount(1);
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    tree.setChildValueItems(treeRecords({5, 5, 7, 5}));
    tree.clearSelection();
    for (int r : {0, 1, 2, 3})
        tree.topLevelItem(r)->setSelected(true);
    // Rows holding 5, 5, 7, 5, all selected, give 5, 7, 5: the repeat in rows 0 and 1 appears
    // once, while the later 5 stays.
    QCOMPARE(tree.selectedValues(), (QList<int>{5, 7, 5}));
    TTreeWidget wide;
    wide.setColumnCount(4);
    // With four columns and row selection, each selected row still counts once.
    wide.setSelectionBehavior(QAbstractItemView::SelectRows);
    wide.setChildValueItems(treeRecords({3}));
    wide.topLevelItem(0)->setSelected(true);
    QCOMPARE(wide.selectedValues(), QList<int>{3});
    // Role 256, Qt::UserRole, holds the row's value; a row whose value is -1 is left out of the
    // result.
    wide.topLevelItem(0)->setData(0, 256, -1);
    QCOMPARE(wide.selectedValues(), QList<int>());
}

void TestTreeWidget::selectedKeysPreferCurrent()
{
    TTreeWidget tree;
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    tree.setChildValueItems(treeRecords({1, 2, 3}), -1, nullptr, 2);
    tree.setCurrentItem(tree.topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
    selectTreeRows(tree, {0, 1});
    // Rows 0 and 1 are selected while current row 2 is not; selectedKeys then returns only the
    // current row's key, type 2 and value 3.
    tree.setCurrentItem(tree.topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
    QCOMPARE(tree.selectedKeys(), QVector<TTreeItemKey>{TTreeItemKey(2, 3)});
    tree.clearSelection();
    QVERIFY(tree.selectedKeys().isEmpty());
}

void TestTreeWidget::takeSelectedItems_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("newCurrentValue");
    // Rows hold values 0..4; taking rows 2 and 3 with 3 current leaves 0, 1, 4 and the next row
    // below, value 4, becomes current; taking 3 and 4 with 4 current leaves nothing below, so the
    // row above, value 2, does.
    QTest::newRow("2,3 current 3") << QList<int>{2, 3} << 3 << QList<int>{2, 3} << 4;
    QTest::newRow("3,4 current 4") << QList<int>{3, 4} << 4 << QList<int>{3, 4} << 2;
}

void TestTreeWidget::takeSelectedItems()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, current);
    QFETCH(QList<int>, taken);
    QFETCH(int, newCurrentValue);
    TTreeWidget tree;
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    tree.setChildValueItems(treeRecords({0, 1, 2, 3, 4}));
    tree.setCurrentItem(tree.topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
    tree.clearSelection();
    for (int r : selected)
        tree.topLevelItem(r)->setSelected(true);
    // Taken rows come back in row order and no longer belong to the tree, so the test deletes them
    // itself.
    const QList<QTreeWidgetItem *> items = tree.takeSelectedItems();
    QCOMPARE(items.size(), taken.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items.at(i)->data(0, 256).toInt(), taken.at(i));
    QCOMPARE(tree.currentValue(), newCurrentValue);
    QCOMPARE(tree.topLevelItemCount(), 3);
    qDeleteAll(items);
}

void TestTreeWidget::takeEverything()
{
    TTreeWidget tree;
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    tree.setChildValueItems(treeRecords({0, 1, 2}));
    tree.selectAll();
    const QList<QTreeWidgetItem *> items = tree.takeSelectedItems();
    QCOMPARE(items.size(), 3);
    QCOMPARE(tree.topLevelItemCount(), 0);
    // With every row taken no current item remains.
    QCOMPARE(tree.currentItem(), nullptr);
    qDeleteAll(items);
}

void TestTreeWidget::neighbourItem()
{
    TTreeWidget tree;
    auto *parent = tree.setChildItem(nullptr, -1, QStringLiteral("parent"), 1, 1);
    auto *only = tree.setChildItem(parent, -1, QStringLiteral("child"), 2, 2);
    tree.setCurrentItem(only);
    // A lone child's neighbour is its parent; a top-level row without siblings has none, and
    // neighbourValue then falls back to the default value.
    QCOMPARE(tree.neighbourItem(), parent);
    QCOMPARE(tree.neighbourKey(), TTreeItemKey(1, 1));
    tree.setCurrentItem(parent);
    QCOMPARE(tree.neighbourItem(), nullptr);
    tree.setDefaultValue(-9);
    QCOMPARE(tree.neighbourValue(), -9);
    // Several siblings: the next one below, else the one above.
    tree.setChildValueItems(treeRecords({5, 6, 7}), -1, parent, 2);
    tree.setCurrentItem(parent->child(1));
    QCOMPARE(tree.neighbourValue(), 7);
    tree.setCurrentItem(parent->child(2));
    QCOMPARE(tree.neighbourValue(), 6);
    // A current row that is not selected is its own neighbour.
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    tree.setCurrentItem(parent->child(0), 0, QItemSelectionModel::NoUpdate);
    tree.clearSelection();
    QCOMPARE(tree.neighbourItem(), parent->child(0));
}

void TestTreeWidget::findAndSelect()
{
    TTreeWidget tree;
    auto *folder = tree.setChildItem(nullptr, -1, QStringLiteral("folder"), 10, 1);
    auto *file = tree.setChildItem(folder, -1, QStringLiteral("file"), 10, 2);
    QCOMPARE(tree.findItemByValue(10, 2), file);
    QCOMPARE(tree.findItemByValue(10, 1), folder);
    QCOMPARE(tree.findItemByKey(TTreeItemKey(2, 10), folder), file);
    // A search started at an item includes that item itself.
    QCOMPARE(tree.findItemByValue(10, 1, folder), folder);
    QCOMPARE(tree.findItemByValue(11, 1), nullptr);
    // expandParents is static and opens every ancestor of the item.
    TTreeWidget::expandParents(file);
    QVERIFY(folder->isExpanded());
    QSignalSpy selection(&tree, &QTreeWidget::itemSelectionChanged);
    tree.selectKey(TTreeItemKey(2, 10));
    QCOMPARE(tree.currentItem(), file);
    // Selecting the key that is already current still emits itemSelectionChanged once, as does
    // selectItem; an unknown key leaves no current item.
    selection.clear();
    tree.selectKey(TTreeItemKey(2, 10));
    QCOMPARE(selection.count(), 1);
    selection.clear();
    tree.selectItem(file);
    QCOMPARE(selection.count(), 1);
    tree.selectKey(TTreeItemKey(9, 9));
    QCOMPARE(tree.currentItem(), nullptr);
}

void TestTreeWidget::expandedKeys()
{
    TTreeWidget tree;
    auto *a = tree.setChildItem(nullptr, -1, QStringLiteral("a"), 1, 1);
    auto *b = tree.setChildItem(a, -1, QStringLiteral("b"), 2, 1);
    tree.setChildItem(b, -1, QStringLiteral("c"), 3, 1);
    tree.setChildItem(nullptr, -1, QStringLiteral("d"), 4, 1);
    a->setExpanded(true);
    b->setExpanded(true);
    // Only the expanded rows a and b are reported, as type 1 with values 1 and 2; c and d, never
    // expanded, are left out.
    QCOMPARE(tree.expandedItemKeys(), (QSet<TTreeItemKey>{TTreeItemKey(1, 1), TTreeItemKey(1, 2)}));
}

void TestTreeWidget::clickExpandRules()
{
    TTreeWidget tree;
    tree.setColumnCount(2);
    tree.resize(300, 200);
    auto *withChildren = tree.setChildItem(nullptr, -1, QStringLiteral("parent"), 1, 0);
    tree.setChildItem(withChildren, -1, QStringLiteral("child"), 2, 0);
    auto *leaf = tree.setChildItem(nullptr, -1, QStringLiteral("leaf"), 3, 0);
    auto *disabled = tree.setChildItem(nullptr, -1, QStringLiteral("disabled"), 4, 0);
    tree.setChildItem(disabled, -1, QStringLiteral("x"), 5, 0);
    disabled->setDisabled(true);
    tree.setSelectionBehavior(QAbstractItemView::SelectItems);
    // Clicks are sent as the itemClicked signal. With item selection a click in column 1 does not
    // expand, one in column 0 expands and a second leaves it expanded, while leaves and disabled
    // rows stay closed; with row selection a click in any column expands.
    emit tree.itemClicked(withChildren, 1);
    QVERIFY(!withChildren->isExpanded());
    emit tree.itemClicked(withChildren, 0);
    QVERIFY(withChildren->isExpanded());
    emit tree.itemClicked(withChildren, 0);
    QVERIFY(withChildren->isExpanded());
    emit tree.itemClicked(leaf, 0);
    QVERIFY(!leaf->isExpanded());
    emit tree.itemClicked(disabled, 0);
    QVERIFY(!disabled->isExpanded());
    withChildren->setExpanded(false);
    tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    emit tree.itemClicked(withChildren, 1);
    QVERIFY(withChildren->isExpanded());
}

void TestTreeWidget::vetoBlocksChanges()
{
    TTreeWidget tree;
    tree.resize(300, 300);
    tree.setChildValueItems(treeRecords({1, 2, 3}));
    // The texts "a row" to "c row" give each row a distinct first letter for the keyboard search
    // below.
    for (int i = 0; i < 3; ++i)
        tree.topLevelItem(i)->setText(0, QStringLiteral("%1 row").arg(QChar(QLatin1Char('a' + i))));
    tree.setCurrentItem(tree.topLevelItem(0));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    bool allow = false;
    int asked = 0;
    // The listener writes its answer into the bool passed by reference; within one thread the
    // connection is direct, so the answer is set before the tree acts on it.
    connect(&tree, &TTreeWidget::scrapeCurrentItem, this, [&](bool &result) {
        ++asked;
        result = allow;
    });
    const QPoint rowTwo = tree.visualItemRect(tree.topLevelItem(2)).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, rowTwo);
    QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Down);
    QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
    tree.keyboardSearch(QStringLiteral("c"));
    QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
    // A mouse click, a key press and a keyboard search each asked and were refused, leaving row 0
    // current.
    QVERIFY(asked >= 3);
    allow = true;
    QTest::keyClick(&tree, Qt::Key_Down);
    QCOMPARE(tree.currentItem(), tree.topLevelItem(1));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, rowTwo);
    QCOMPARE(tree.currentItem(), tree.topLevelItem(2));
    // Changes made by code are not asked for.
    allow = false;
    // setCurrentItem called from code moves the current row even while the listener would refuse.
    tree.setCurrentItem(tree.topLevelItem(0));
    QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
}

void TestTreeWidget::sizeHints()
{
    TTreeWidget tree;
    tree.setChildValueItems(treeRecords({1, 2, 3}));
    // The size hint stays at 20 x 20 whatever rows the tree holds.
    QCOMPARE(tree.sizeHint(), QSize(20, 20));
    tree.setHeaderLabels({QStringLiteral("A long header label")});
    // A column's hint is at least the header label's text width plus 6 pixels.
    QVERIFY(tree.sizeHintForColumn(0)
            >= QFontMetrics(tree.font()).horizontalAdvance(QStringLiteral("A long header label")) + 6);
    tree.header()->resizeSection(0, 5);
    // fitColumnToHeader widens a column narrower than its header, but leaves a wider column at its
    // width.
    tree.fitColumnToHeader(0);
    const int fitted = tree.header()->sectionSize(0);
    QVERIFY(fitted > 5);
    tree.header()->resizeSection(0, fitted + 50);
    tree.fitColumnToHeader(0);
    QCOMPARE(tree.header()->sectionSize(0), fitted + 50);
}

void TestTreeWidget::rowHeights()
{
    TTreeWidget tree;
    tree.setChildValueItems(treeRecords({1, 2}));
    // Row heights are stored under the data role passed in, 260 here, and both single-line rows
    // get the same positive height.
    tree.storeRowHeights(260);
    const int h = tree.topLevelItem(0)->data(0, 260).toInt();
    QVERIFY(h > 0);
    QCOMPARE(tree.topLevelItem(1)->data(0, 260).toInt(), h);
}

VELNOR_TEST_CLASS(TestTreeWidget);
#include "tst_treewidget.moc"
