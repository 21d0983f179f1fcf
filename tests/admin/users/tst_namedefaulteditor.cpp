// The name-and-default check tables: one default while any row is ticked, mixed rows of a multiple
// selection stored back per record, the record fallbacks, and silence on programmatic changes.
#include "admin/users/namedefaulteditor.h"
#include "records/schoolclass.h"
#include "records/user.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace namedefault_test {
// Three classes, numbers 1, 5 and 7 in that order, so the tests address them as rows 0, 1 and 2.
TIntTextList classItems()
{
    return {{1, "Default Class"}, {5, "Year 5"}, {7, "Choir"}};
}

// Only the member list and the default class are set; every other field keeps its default value.
TUser userWith(const QList<int> &classes, int defaultClass)
{
    TUser user;
    user.classes = classes;
    user.classNum = defaultClass;
    return user;
}

// Column states of every row, e.g. "2/2 0/- 2/0" (- for no box).
QString states(const TNameDefaultEditor &table)
{
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        // A negative state means the cell has no check box and prints as "-"; otherwise the number
        // is the Qt::CheckState value: 0 unchecked, 1 partly checked, 2 checked.
        auto text = [&](int c) { return table.state(r, c) < 0 ? QStringLiteral("-") : QString::number(table.state(r, c)); };
        rows << text(0) + QLatin1Char('/') + text(1);
    }
    return rows.join(QLatin1Char(' '));
}

// What a user's click on a cell does: the state the delegate would set.
void click(TNameDefaultEditor &table, int row, int column, Qt::CheckState state)
{
    // Setting the item's state directly runs the table's own reaction to item changes, so the test
    // sees the same rules a real click would meet.
    table.item(row, column)->setCheckState(state);
}
} // namespace namedefault_test
using namespace namedefault_test;

class NameDefaultEditorTest : public QObject
{
    Q_OBJECT
private slots:
    // Before any user is shown no cell has a box; showing {1, 7} with default 7 ticks rows 0 and
    // 2, and only row 2's default box is ticked.
    void rowsAndFlags()
    {
        TUserClassEditor table;
        table.fillClasses(classItems());
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral("Class"));
        QCOMPARE(table.horizontalHeaderItem(1)->text(), QStringLiteral("Default"));
        QCOMPARE(int(table.item(1, 0)->flags()), 49);
        QCOMPARE(int(table.item(1, 1)->flags()), 49);
        // itemValue gives the record number behind a row, here 7 for row 2.
        QCOMPARE(table.itemValue(2, 0), 7);
        QCOMPARE(states(table), QStringLiteral("-/- -/- -/-"));
        table.showUser(userWith({1, 7}, 7));
        QCOMPARE(states(table), QStringLiteral("2/0 0/- 2/2"));
        QCOMPARE(table.defaultRow(), 2);
    }

    // Clicks (row, column, new state) from {1, 7} default 7 and the states they leave.
    void userClicks_data()
    {
        QTest::addColumn<QList<int>>("clicks");  // row, column, state triples
        QTest::addColumn<QString>("expected");
        // Unticking the default box of row 2 moves the default to row 0, the first ticked row, so
        // a ticked row always keeps one default.
        QTest::newRow("untick the only default: first ticked row") << QList<int>{2, 1, 0} << "2/2 0/- 2/0";
        QTest::newRow("default moves") << QList<int>{0, 1, 2} << "2/2 0/- 2/0";
        // Unticking the class of row 2 removes its default box as well, and the default passes to
        // row 0.
        QTest::newRow("untick the default row") << QList<int>{2, 0, 0} << "2/2 0/- 0/-";
        QTest::newRow("tick a row: not default") << QList<int>{1, 0, 2} << "2/0 2/0 2/2";
        // The first click leaves "2/2 0/- 2/0"; unticking row 0 then leaves no ticked row, so no
        // default box remains.
        QTest::newRow("untick everything") << QList<int>{2, 0, 0, 0, 0, 0} << "0/- 0/- 0/-";
        // Row 1 is not a member, so its default cell shows no box; the click leaves every state as
        // it was but still counts as one change.
        QTest::newRow("tick the unchecked default box of a non-member") << QList<int>{1, 1, 2} << "2/0 0/- 2/2";
    }
    void userClicks()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, expected);
        TUserClassEditor table;
        table.fillClasses(classItems());
        table.showUser(userWith({1, 7}, 7));
        QSignalSpy changed(&table, &TNameDefaultEditor::detailsChanged);
        // Clicks are read as triples; a trailing partial triple is ignored.
        for (int i = 0; i + 2 < clicks.size(); i += 3)
            click(table, clicks[i], clicks[i + 1], Qt::CheckState(clicks[i + 2]));
        QCOMPARE(states(table), expected);
        // Exactly one detailsChanged per click, even when the table corrects or ignores the new
        // state.
        QCOMPARE(changed.count(), clicks.size() / 3);
    }

    void mergedSelectionStoresPerRecord()
    {
        TUserClassEditor table;
        table.fillClasses(classItems());
        QSignalSpy changed(&table, &TNameDefaultEditor::detailsChanged);
        TUser first = userWith({1, 5}, 1);
        TUser second = userWith({5}, 5);
        table.showUser(first);
        table.mergeUser(second);
        // Row 0 is in only the first record, so it is partly checked with a partly checked
        // default; row 1 is in both, but its default differs between the records, so that box is
        // partly checked.
        QCOMPARE(states(table), QStringLiteral("1/1 2/1 0/-"));
        // Neither showUser nor mergeUser emits detailsChanged.
        QCOMPARE(changed.count(), 0);

        TUser a = first, b = second;
        // Mixed rows leave each record's own values: a keeps {1, 5} with default 1, b keeps {5}
        // with default 5, and a's change flags stay false.
        table.storeIntoUser(a);
        table.storeIntoUser(b);
        QCOMPARE(a.classes, (QList<int>{1, 5}));
        QCOMPARE(a.classNum, 1);
        QCOMPARE(b.classes, QList<int>{5});
        QCOMPARE(b.classNum, 5);
        QVERIFY(!a.classesChanged && !a.modified);

        // Ticking the mixed row makes it every record's default.
        click(table, 0, 0, Qt::Checked);
        // Row 1's default falls to unchecked because row 0 now holds the default for every record.
        QCOMPARE(states(table), QStringLiteral("2/2 2/0 0/-"));
        table.storeIntoUser(b);
        // b gains class 1, and the list comes back ordered 1, 5.
        QCOMPARE(b.classes, (QList<int>{1, 5}));
        QCOMPARE(b.classNum, 1);
    }

    // Once every class is unticked, storing gives the user class 1 as both member and default. For
    // syllabi the list stays empty, and only the default falls back to 15.
    void fallbacks()
    {
        TUserClassEditor users;
        users.fillClasses(classItems());
        users.showUser(userWith({5}, 5));
        click(users, 1, 0, Qt::Unchecked);
        TUser user = userWith({5}, 5);
        users.storeIntoUser(user);
        QCOMPARE(user.classes, QList<int>{1});
        QCOMPARE(user.classNum, 1);
        // Extra (hidden) classes are kept.
        TUser withHidden = userWith({5, 9}, 5);
        users.showUser(withHidden);
        // The second argument lists numbers the table does not show; class 9 survives the store.
        users.storeIntoUser(withHidden, {9});
        QCOMPARE(withHidden.classes, (QList<int>{5, 9}));

        // The same editor base serves syllabi, with its own header and fill call.
        TClassSyllabusEditor syllabi;
        syllabi.fillSyllabi({{15, "Standard"}, {16, "Jazz"}});
        QCOMPARE(syllabi.horizontalHeaderItem(0)->text(), QStringLiteral("Syllabus"));
        TClass schoolClass;
        schoolClass.syllabi = {16};
        schoolClass.SYLLABUS_NUM = 16;
        syllabi.showClass(schoolClass);
        click(syllabi, 1, 0, Qt::Unchecked);
        syllabi.storeIntoClass(schoolClass);
        QVERIFY(schoolClass.syllabi.isEmpty());
        QCOMPARE(schoolClass.SYLLABUS_NUM, 15);
    }

    void refillKeepsTicksAndRenamesSilently()
    {
        TUserClassEditor table;
        table.fillClasses(classItems());
        table.showUser(userWith({5, 7}, 7));
        QSignalSpy changed(&table, &TNameDefaultEditor::detailsChanged);
        // Class 5 disappears, 7 moves to row 1 with its tick and default intact, and the new class
        // 8 comes in unticked, all without a signal.
        table.setClasses({{1, "Default Class"}, {7, "Choir"}, {8, "Band"}});
        QCOMPARE(states(table), QStringLiteral("0/- 2/2 0/-"));
        table.renameClass(7, QStringLiteral("Chamber Choir"));
        QCOMPARE(table.item(1, 0)->text(), QStringLiteral("Chamber Choir"));
        QCOMPARE(changed.count(), 0);

        // A disabled table neither emits nor gives row 0 a default box when its cell is set.
        table.setEnabled(false);
        click(table, 0, 0, Qt::Checked);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(table.state(0, 1), -1);
    }
};
VELNOR_TEST_CLASS(NameDefaultEditorTest);

#include "tst_namedefaulteditor.moc"
