// The available and included lists on the scale catalogue and a level's stored scales (L_SCALE).
#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/scale.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "topicsframework/levelblocks/levelscale.h"
#include "uiwidgets/tlistwidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// Takes the list by value and returns a sorted copy, so comparisons ignore the order the selector
// or the database gives.
QList<int> sorted(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

class SelectAvailableTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;
    // Topic number handed to levels.batch when reading a level's stored scale block.
    static const int topic = 112;  // scales

    // The scale editor's way of filling the selector.
    void fill(TSelectAvailable &selector)
    {
        // Clearing first keeps a second fill of the same selector from duplicating every scale.
        selector.clear();
        for (const TScale *scale : TScaleList::instance()->items)
            selector.addItem(scale->SCALE_NUM, scale->displayName(), false);
        // Makes the first available scale current, which the include button in clicks() relies on.
        selector.setAvailableCurrentRow(0);
        selector.setAvailableTitle(QStringLiteral("Available Scales"));
        selector.setSelectedTitle(QStringLiteral("Included Scales"));
    }

    QList<int> storedScales(int level)
    {
        QString error;
        auto batch = levels.batch(level, topic, error);
        TLevelScale block;
        TTaskResult result;
        // On a missing batch or failed read this only warns and still returns the block's numbers,
        // possibly empty, so the caller's comparison fails instead of the test aborting here.
        if (!batch || !block.read(result, *batch, level))
            qWarning("%s %s", qPrintable(error), qPrintable(result.fullText()));
        return block.scales.numbers();
    }

    QStringList texts(const TListWidget *list)
    {
        QStringList out;
        for (int row = 0; row < list->count(); ++row)
            out << list->item(row)->text();
        return out;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // If the database can't be opened, every later test would be meaningless, so the whole
        // case stops.
        QVERIFY2(levels.open(error), qPrintable(error));
        TTaskResult result;
        QVERIFY2(TScaleList::instance()->load(result, levels.db()), qPrintable(result.fullText()));
        // More than six scales guarantees that indexes 5, 3, 1 and 0 exist and that scales remain
        // available after those four are included.
        QVERIFY(TScaleList::instance()->count() > 6);
        // A level with four scales stored in descending number order.
        const QList<int> numbers = TScaleList::instance()->numbers();
        // Inserting in this order checks that the selector's display order doesn't come from the
        // stored order.
        for (int i : {5, 3, 1, 0})
            QVERIFY2(levels.run(QStringLiteral("insert into L_SCALE (LEVEL_DEF_NUM, SCALE_NUM) values (1, %1)")
                                    .arg(numbers.at(i)),
                                error),
                     qPrintable(error));
    }

    // A stored level is shown as included, sorted by name; untouched it gives the same set back.
    void storedLevel()
    {
        const QList<int> stored = storedScales(1);
        // Four rows were inserted for level 1 in initTestCase.
        QCOMPARE(stored.size(), 4);
        TSelectAvailable selector;
        fill(selector);
        QCOMPARE(selector.availableTitle(), QStringLiteral("Available Scales"));
        // The label pads the title with two spaces on each side.
        QCOMPARE(selector.findChild<QLabel *>(QStringLiteral("availableLabel"))->text(),
                 QStringLiteral("  Available Scales  "));
        // The spy is created before setSelectedValues so signals raised while including are
        // counted.
        QSignalSpy rows(&selector, &TSelectAvailable::selectedRowChanged);
        selector.setSelectedValues(stored);
        QVERIFY(rows.count() > 0);
        // Both sides are sorted because selectedValues follows the name order of the included
        // list, not the stored order.
        QCOMPARE(sorted(selector.selectedValues()), sorted(stored));
        const QStringList shown = texts(selector.includedList());
        QStringList byName = shown;
        std::sort(byName.begin(), byName.end());
        QCOMPARE(shown, byName);
        QCOMPARE(selector.includedList()->currentRow(), 0);
        // Exactly the four included scales leave the available list.
        QCOMPARE(selector.availableList()->count(), TScaleList::instance()->count() - 4);
        QVERIFY(selector.includeButton()->isEnabled() && selector.excludeButton()->isEnabled());
        QList<int> values;
        // The out-parameter overload must yield the same list, in the same order, as the returning
        // one.
        selector.selectedValues(values);
        QCOMPARE(values, selector.selectedValues());
        // Stored back, the level holds the same scales.
        TLevelScale block;
        TScaleList::instance()->selectByNumbers(values, block.scales);
        TTaskResult result;
        // Writing to level 2 leaves level 1 untouched, so the two can be compared afterwards.
        QVERIFY2(block.write(result, levels.db(), 2), qPrintable(result.fullText()));
        QCOMPARE(sorted(storedScales(2)), sorted(stored));
    }

    // The tool buttons and double clicks move the current row.
    void clicks()
    {
        TSelectAvailable selector;
        // Showing a sized widget gives the items real geometry, which visualItemRect and the mouse
        // clicks below need.
        selector.resize(600, 300);
        selector.show();
        fill(selector);
        selector.setSelectedValues(storedScales(1));
        // Row 0 is current from fill, so the include button moves this value.
        const int first = selector.availableValueAt(0);
        selector.includeButton()->click();
        QVERIFY(selector.selectedValues().contains(first));
        QCOMPARE(selector.selectedValueAt(selector.includedList()->currentRow()), first);
        QCOMPARE(selector.selectedRowOfValue(first), selector.includedList()->currentRow());
        // A double click on an available item takes the current row (the click makes it current).
        TListWidget *available = selector.availableList();
        const QRect second = available->visualItemRect(available->item(1));
        const int secondValue = selector.availableValueAt(1);
        // The single click makes the item current before the double click includes it.
        selectortest::click(available->viewport(), second.center());
        selectortest::doubleClick(available->viewport(), second.center());
        QVERIFY(selector.selectedValues().contains(secondValue));
        // Four stored scales plus the two included here make six.
        QCOMPARE(selector.selectedValues().size(), 6);
        // Excluding everything, one by one.
        QSignalSpy rows(&selector, &TSelectAvailable::selectedRowChanged);
        while (!selector.selectedValues().isEmpty()) {
            // Row 0 is set current each pass because exclude acts on the current included row.
            selector.includedList()->setCurrentRow(0);
            selector.excludeButton()->click();
        }
        QVERIFY(!selector.excludeButton()->isEnabled());
        // Once nothing is included, the last selectedRowChanged reports row -1.
        QCOMPARE(rows.last().at(0).toInt(), -1);
        QCOMPARE(selector.availableList()->count(), TScaleList::instance()->count());
        // On an empty included list selectedValueAt returns 0 and selectedRowOfValue returns -1.
        QCOMPARE(selector.selectedValueAt(0), 0);
        QCOMPARE(selector.selectedRowOfValue(first), -1);
    }

    // Included in text order whatever the order given; unknown values and texts are skipped.
    void orderAndMatching()
    {
        TSelectAvailable selector;
        // A fresh selector has both buttons disabled and the default title "Available".
        QVERIFY(!selector.includeButton()->isEnabled() && !selector.excludeButton()->isEnabled());
        QCOMPARE(selector.availableTitle(), QStringLiteral("Available"));
        selector.addItem(5, QStringLiteral("Lydian"), false);
        selector.addItem(3, QStringLiteral("Dorian"), false);
        selector.addItem(7, QStringLiteral("Aeolian"), false);
        // Adding items alone doesn't enable the include button.
        QVERIFY(!selector.includeButton()->isEnabled());
        // 99 matches no item and is dropped; Dorian (3) sorts before Lydian (5), giving {3, 5}.
        selector.setSelectedValues({5, 3, 99});
        QCOMPARE(selector.selectedValues(), (QList<int>{3, 5}));
        QCOMPARE(selector.includedList()->currentRow(), 0);
        QVERIFY(selector.includeButton()->isEnabled());
        // Matching ignores case, "aeolian" finds Aeolian, Phrygian matches nothing, and the
        // earlier selection is replaced rather than extended.
        selector.setSelectedTexts({QStringLiteral("aeolian"), QStringLiteral("Phrygian")});
        QStringList shown;
        selector.selectedTexts(shown);
        QCOMPARE(shown, QStringList{QStringLiteral("Aeolian")});
        selector.excludeAll();
        QVERIFY(selector.selectedValues().isEmpty());
    }

    void toolTipsAndWidths()
    {
        TSelectAvailable selector;
        const QString twentyFive(25, QLatin1Char('x'));
        const QString thirtyFive(35, QLatin1Char('y'));
        selector.addItem(1, twentyFive, false);
        selector.addItem(2, thirtyFive, false);
        selector.addItem(3, QStringLiteral("short"), true);
        // Under the default length the 25-character text already gets its full text as tooltip.
        QCOMPARE(selector.availableList()->item(0)->toolTip(), twentyFive);
        // With a length of 30 only texts longer than 30 keep a tooltip: the 25-character one loses
        // it, the 35-character one keeps it.
        selector.setToolTipLength(30);
        QCOMPARE(selector.availableList()->item(0)->toolTip(), QString());
        QCOMPARE(selector.availableList()->item(1)->toolTip(), thirtyFive);
        // A length of 0 removes the tooltip even from the 35-character text.
        selector.setToolTipLength(0);
        QCOMPARE(selector.availableList()->item(1)->toolTip(), QString());
        selector.setTableMaxWidth(300);
        // The width limit is applied to both lists; this checks the included one, the next check
        // the available one.
        QCOMPARE(selector.includedList()->maximumWidth(), 300);
        // A negative width lifts the limit back to QWIDGETSIZE_MAX.
        selector.setTableMaxWidth(-5);
        QCOMPARE(selector.availableList()->maximumWidth(), QWIDGETSIZE_MAX);
    }
};

VELNOR_TEST_CLASS(SelectAvailableTest);
#include "tst_selectavailable.moc"
