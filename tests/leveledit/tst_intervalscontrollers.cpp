// The interval grid on a level's stored interval pairs (L_INTERVAL) and the answer controllers selector
// on stored controller rows (L_CONTROLLER), worked through their own cells, headers and boxes.
#include "leveledit/selectors/tselectcontrollers.h"
#include "leveledit/selectors/tselectintervalsgrid.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "theory/interval.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/ttablewidget.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

using Pair = TLevelIntervalGroup::Pair;

// Takes the list by value and sorts the copy, so two pair lists compare equal whatever order read,
// intervalGroup or the database gave them in.
QList<Pair> sortedPairs(QList<Pair> pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// The interval editor's simple grid: unison to octave, melodic and harmonic groups.
TLevelIntervalGroup simpleGrid()
{
    // Fourteen intervals from unison to major ninth, one table row each in this order, and groups
    // 1 to 3 as the three check columns; stored() and the read-back blocks start from this same
    // grid.
    TLevelIntervalGroup block;
    using I = TIntervalNameClass;
    block.allowedIntervals = {I::intUnison, I::intMin2, I::intMaj2, I::intMin3, I::intMaj3, I::intPer4,
                              I::intAug4, I::intPer5, I::intMin6, I::intMaj6, I::intMin7, I::intMaj7, I::intPer8,
                              I::intMaj9};
    block.allowedGroups = {1, 2, 3};
    return block;
}

} // namespace

class IntervalGridTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;
    // Passed to levels.batch when a level's interval pairs are read.
    static const int topic = 114;

    TLevelIntervalGroup stored(int level)
    {
        // Starts from simpleGrid so that read knows which intervals and groups the grid offers. A
        // failed read only warns and returns the grid as it stands, so the caller's comparisons
        // fail instead.
        TLevelIntervalGroup block = simpleGrid();
        QString error;
        auto batch = levels.batch(level, topic, error);
        TTaskResult result;
        if (!batch || !block.read(result, *batch, level))
            qWarning("%s %s", qPrintable(error), qPrintable(result.fullText()));
        return block;
    }

    static QPoint cell(TSelectIntervalsGrid &grid, int group, int interval)
    {
        TSelectIntervalsGridController *c = grid.controller();
        // Maps the group to a column and the interval to a row through the controller's own
        // lookups, so a click needs no knowledge of the table layout.
        return selectortest::cellCentre(grid.table(), c->rowOfInterval(interval), c->columnOfGroup(group));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        using I = TIntervalNameClass;
        // Level 1 gets three group-1 pairs (major third, octave, major ninth), one group-2 pair
        // and two group-3 pairs. With the pair below, seven rows are inserted, but storedLevel
        // expects six selected.
        const QList<Pair> pairs{{1, I::intMaj3}, {2, I::intMaj3}, {3, I::intPer5}, {1, I::intPer8},
                                {3, I::intUnison}, {1, I::intMaj9},
                                // Kept by the database but not offered by this grid: read leaves it out.
                                {5, I::intMin2}};
        for (const Pair &p : pairs)
            QVERIFY2(levels.run(QStringLiteral("insert into L_INTERVAL (LEVEL_DEF_NUM, GROUP_NUM, INTERVAL_NUM) "
                                               "values (1, %1, %2)").arg(p.first).arg(p.second),
                                error),
                     qPrintable(error));
    }

    void storedLevel()
    {
        const TLevelIntervalGroup block = stored(1);
        // Seven rows were stored, but group 5 is not in allowedGroups, so the minor-second pair is
        // not read.
        QCOMPARE(block.selected.size(), 6);
        TSelectIntervalsGrid grid;
        QSignalSpy changed(&grid, &TSelectIntervalsGrid::intervalChanged);
        grid.setIntervalGroup(block);
        // Loading a whole block emits intervalChanged once, not once per checked cell.
        QCOMPARE(changed.count(), 1);
        TTableWidget *table = grid.table();
        // One interval-name column plus one column per allowed group: 1 + 3 = 4.
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Interval"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), TLevelIntervalGroup::groupName(1));
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Harmonic"));
        QCOMPARE(table->horizontalHeader()->sectionSize(3), 72);
        // Row 1 holds the minor second because rows follow the order of allowedIntervals, starting
        // with unison at row 0.
        QCOMPARE(table->item(1, 0)->text(), intervalShortName(TIntervalNameClass::intMin2));
        TSelectIntervalsGridController *c = grid.controller();
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 1; column <= 3; ++column) {
                // Column c shows group allowedGroups[c - 1] and row r shows interval
                // allowedIntervals[r], so each cell maps back to one pair.
                const Pair pair(block.allowedGroups.at(column - 1), block.allowedIntervals.at(row));
                QCOMPARE(c->isCellChecked(row, column), block.selected.contains(pair));
                // No descending unison.
                QCOMPARE(c->isCellUsable(row, column), !(row == 0 && column == 2));
            }
        }
        // Group 1 has the major third, the octave and the major ninth, so 3. Group 9 is not in the
        // grid and counts 0.
        QCOMPARE(grid.checkedCount(1), 3);
        QCOMPARE(grid.checkedCount(9), 0);
        TLevelIntervalGroup back = simpleGrid();
        // A stale entry is put in first. The sorted comparison below then shows that intervalGroup
        // replaces selected instead of appending to it.
        back.selected = {TLevelIntervalGroup::emptyPair()};
        grid.intervalGroup(back);
        QCOMPARE(sortedPairs(back.selected), sortedPairs(block.selected));
        QCOMPARE(back.allowedIntervals, block.allowedIntervals);
        // Stored back, the level reads the same pairs.
        TTaskResult result;
        // Level 2 has no interval rows from initTestCase, so reading it back shows only what this
        // write stored.
        QVERIFY2(back.write(result, levels.db(), 2), qPrintable(result.fullText()));
        QCOMPARE(sortedPairs(stored(2).selected), sortedPairs(block.selected));
    }

    // A click on a cell toggles it through the centred check box; each toggle signals once.
    void cellClicks()
    {
        using I = TIntervalNameClass;
        TSelectIntervalsGrid grid;
        // The grid is given a size and shown so that cells have real geometry before clicks are
        // aimed at their centres.
        grid.resize(400, 600);
        grid.setIntervalGroup(stored(1));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy changed(&grid, &TSelectIntervalsGrid::intervalChanged);
        QWidget *viewport = grid.table()->viewport();
        // Group 2 has only the major third checked, so this click turns the minor sixth on.
        selectortest::click(viewport, cell(grid, 2, I::intMin6));
        // This click turns the stored group-1 major third off.
        selectortest::click(viewport, cell(grid, 1, I::intMaj3));
        // The descending unison has no box: nothing happens.
        selectortest::click(viewport, cell(grid, 2, I::intUnison));
        // Two toggles, two signals. The unison click emits nothing.
        QCOMPARE(changed.count(), 2);
        TLevelIntervalGroup back = simpleGrid();
        grid.intervalGroup(back);
        QVERIFY(back.selected.contains(Pair(2, I::intMin6)));
        QVERIFY(!back.selected.contains(Pair(1, I::intMaj3)));
        // 6 stored + 1 ticked - 1 unticked = 6.
        QCOMPARE(back.selected.size(), 6);
        // Ordered by interval, then group.
        QCOMPARE(back.selected.first(), Pair(3, I::intUnison));
    }

    // Header double clicks switch a column by its topmost usable cell; All / None switch everything.
    void columnsAndButtons()
    {
        using I = TIntervalNameClass;
        TSelectIntervalsGrid grid;
        grid.resize(400, 600);
        grid.setIntervalGroup(stored(1));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.table()->horizontalHeader();
        const int rows = grid.table()->rowCount();
        auto headerPoint = [header](int column) {
            return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        };
        // Column 2's topmost usable cell is the minor second, because row 0 has no descending
        // unison. It is unchecked, so the whole column is checked: every row but the unison, rows
        // - 1.
        selectortest::doubleClick(header->viewport(), headerPoint(2));
        QCOMPARE(grid.checkedCount(2), rows - 1);
        // The topmost usable cell is now checked, so the second double click clears the column.
        selectortest::doubleClick(header->viewport(), headerPoint(2));
        QCOMPARE(grid.checkedCount(2), 0);
        selectortest::doubleClick(header->viewport(), headerPoint(0));
        // Column 0 holds interval names. Its double click leaves group 3 at its two stored pairs,
        // the unison and the fifth.
        QCOMPARE(grid.checkedCount(3), 2);
        QSignalSpy changed(&grid, &TSelectIntervalsGrid::intervalChanged);
        // The All button checks every usable cell and emits one intervalChanged for the whole
        // change.
        grid.findChild<QPushButton *>(QStringLiteral("bSelect"))->click();
        QCOMPARE(changed.count(), 1);
        TLevelIntervalGroup back = simpleGrid();
        grid.intervalGroup(back);
        // 14 rows times 3 groups, minus the one unusable descending unison.
        QCOMPARE(back.selected.size(), rows * 3 - 1);
        // Turning compound intervals off emits one signal and removes the major-ninth row's pairs:
        // (14 - 1) * 3 - 1.
        grid.setCompoundEnabled(false);
        QCOMPARE(changed.count(), 2);
        grid.intervalGroup(back);
        QCOMPARE(back.selected.size(), (rows - 1) * 3 - 1);
        QVERIFY(!back.selected.contains(Pair(1, I::intMaj9)));
        grid.setGroupEnabled(3, false);
        // Group 8 is not in the grid. The count moving only from 2 to 3 shows that this call emits
        // nothing.
        grid.setGroupEnabled(8, false);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(grid.checkedCount(3), 0);
        grid.findChild<QPushButton *>(QStringLiteral("bClear"))->click();
        grid.intervalGroup(back);
        QVERIFY(back.selected.isEmpty());
        // Disabling group 3 cleared its cells but left allowedGroups in the read-back block as
        // simpleGrid set it.
        QCOMPARE(back.allowedGroups, (QList<int>{1, 2, 3}));
    }

    // The cell-widget mode of the controller, on a plain table.
    void cellWidgets()
    {
        using I = TIntervalNameClass;
        TTableWidget table;
        // The table is the parent, so it owns the controller. The true argument selects the
        // cell-widget mode named above, where each usable cell holds a QCheckBox widget.
        auto *controller = new TSelectIntervalsGridController(&table, true);
        controller->setIntervalGroup(stored(1));
        // Column 2 is group 2, whose stored pair includes the major third, so its box starts
        // checked.
        auto *box = qobject_cast<QCheckBox *>(table.cellWidget(controller->rowOfInterval(I::intMaj3), 2));
        QVERIFY(box && box->isChecked());
        // No widget is made for the descending unison at row 0, column 2.
        QVERIFY(!table.cellWidget(0, 2));
        // Unticking the widget itself must reach intervalGroup, which the check for Pair(2, major
        // third) below confirms.
        box->setChecked(false);
        controller->column_select(1);
        TLevelIntervalGroup back = simpleGrid();
        controller->intervalGroup(back);
        // Group 1 has no unusable cell, so selecting its column checks all rows.
        QCOMPARE(controller->checkedCount(1), table.rowCount());
        QVERIFY(!back.selected.contains(Pair(2, I::intMaj3)));
    }
};

class ControllerSelectorTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;
    static const int topic = 114;

    // Reads one level's controller row through the topic batch. A failed read only warns and
    // returns a default block.
    TLevelControllers stored(int level)
    {
        QString error;
        auto batch = levels.batch(level, topic, error);
        TLevelControllers block;
        TTaskResult result;
        if (!batch || !block.read(result, *batch, level))
            qWarning("%s %s", qPrintable(error), qPrintable(result.fullText()));
        return block;
    }

    static void sameControllers(const TLevelControllers &a, const TLevelControllers &b)
    {
        // Compares the four enabled flags, the default and the disable flag; hasController is left
        // out.
        for (int c = 0; c < 4; ++c)
            QCOMPARE(a.enabled[c], b.enabled[c]);
        QCOMPARE(a.defaultController, b.defaultController);
        QCOMPARE(a.disableOtherEntry, b.disableOtherEntry);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        // Values follow the column list below: level, default, disable flag, then piano, guitar,
        // solfege and MIDI in flags. Row 3, for example, names MIDI (3) as default but enables
        // only piano and guitar.
        const char *const rows[] = {"(1, 1, 1, 1, 1, 0, 1)", "(2, 0, 0, 0, 0, 1, 0)", "(3, 3, 0, 1, 1, 0, 0)"};
        for (const char *values : rows)
            QVERIFY2(levels.run(QStringLiteral("insert into L_CONTROLLER (LEVEL_DEF_NUM, DEFAULT_CONTROLLER, "
                                               "DISABLE_OTHER_ENTRY, PIANO_CONTROLLER, GUITAR_CONTROLLER, "
                                               "SOLFEGE_CONTROLLER, MIDI_IN_CONTROLLER) values %1")
                                    .arg(QLatin1String(values)),
                                error),
                     qPrintable(error));
    }

    void storedLevels_data()
    {
        // shownDefault is the radio expected checked, -1 for none. disableEnabled is whether the
        // disable box can be used.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("shownDefault");
        QTest::addColumn<bool>("disableEnabled");
        QTest::newRow("piano, guitar, MIDI; guitar default; disable") << 1 << 1 << true;
        // Level 2's stored default is piano (0), but only solfege is used, so no radio is shown
        // checked. The disable box still counts as usable because a controller is ticked.
        QTest::newRow("solfege; piano named default") << 2 << -1 << true;
        QTest::newRow("piano and guitar; MIDI named default") << 3 << -1 << true;
        // Level 4 has no L_CONTROLLER row: nothing is ticked and the disable box is disabled.
        QTest::newRow("no row") << 4 << -1 << false;
    }
    void storedLevels()
    {
        QFETCH(int, level);
        QFETCH(int, shownDefault);
        QFETCH(bool, disableEnabled);
        const TLevelControllers block = stored(level);
        TSelectControllers selector;
        selector.setControllers(block);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(selector.useBox(c)->isChecked(), block.enabled[c]);
            // A default radio can only be chosen for a controller that is ticked.
            QCOMPARE(selector.defaultRadio(c)->isEnabled(), block.enabled[c]);
            QCOMPARE(selector.defaultRadio(c)->isChecked(), c == shownDefault);
        }
        QCOMPARE(selector.disableBox()->isEnabled(), disableEnabled);
        QCOMPARE(selector.disableBox()->isChecked(), block.disableOtherEntry);
        TLevelControllers back;
        // hasController is preset and still expected true afterwards. The comparison below covers
        // only the other fields.
        back.hasController = true;
        selector.getControllers(back);
        TLevelControllers expected = stored(level);
        // getControllers reports the default as shown, so a stored default naming an unused
        // controller reads back as -1.
        if (shownDefault < 0)
            expected.defaultController = -1;
        sameControllers(back, expected);
        QVERIFY(back.hasController);
    }

    // The first controller ticked becomes the default; unticking it moves the default on.
    void clicks()
    {
        TSelectControllers selector;
        // Level 4 has no row, so every controller starts unticked.
        selector.setControllers(stored(4));
        // The first controller ticked becomes the default, and the disable box becomes usable.
        selector.useBox(TSelectControllers::Solfege)->click();
        QVERIFY(selector.defaultRadio(TSelectControllers::Solfege)->isChecked());
        QVERIFY(selector.disableBox()->isEnabled());
        selector.useBox(TSelectControllers::Guitar)->click();
        // Ticking a second controller leaves the default where it was.
        QVERIFY(selector.defaultRadio(TSelectControllers::Solfege)->isChecked());
        selector.defaultRadio(TSelectControllers::Guitar)->click();
        // The disable option is a wrapper; the click goes to its inner check box.
        selector.disableBox()->checkBox()->click();
        TLevelControllers back;
        selector.getControllers(back);
        QVERIFY(back.enabled[1] && back.enabled[2] && !back.enabled[0] && back.disableOtherEntry);
        // Index 1 is the guitar, chosen by its radio above.
        QCOMPARE(back.defaultController, 1);
        selector.useBox(TSelectControllers::Guitar)->click();
        // Unticking the default moves the default to the remaining ticked controller, solfege, and
        // disables the guitar radio.
        QVERIFY(selector.defaultRadio(TSelectControllers::Solfege)->isChecked());
        QVERIFY(!selector.defaultRadio(TSelectControllers::Guitar)->isEnabled());
        selector.useBox(TSelectControllers::Solfege)->click();
        QVERIFY(!selector.disableBox()->isEnabled());
        // With no controller left the disable box is disabled but keeps its tick, and the tick is
        // still read back.
        QVERIFY(selector.disableBox()->isChecked());
        selector.getControllers(back);
        QCOMPARE(back.defaultController, -1);
        QVERIFY(back.disableOtherEntry);
    }

    void switchingControllers()
    {
        TSelectControllers selector;
        // Level 1 ticks piano, guitar and MIDI, with guitar as default.
        selector.setControllers(stored(1));
        // Disabling the default unticks it and moves the default to the next ticked controller.
        selector.setControllerEnabled(TSelectControllers::Guitar, false);
        QVERIFY(!selector.useBox(TSelectControllers::Guitar)->isChecked());
        QVERIFY(selector.defaultRadio(TSelectControllers::Piano)->isChecked());
        selector.setControllerEnabled(TSelectControllers::Guitar, true);
        // Enabling the guitar again does not tick it back, so its radio stays disabled.
        QVERIFY(!selector.defaultRadio(TSelectControllers::Guitar)->isEnabled());
        selector.setControllerEnabled(7, false);
        // A hidden controller reads back unused; writing a show property unticks.
        selector.setShowPiano(true);
        // Piano was already shown. Writing the show property still unticks it, and the default
        // moves on to MIDI.
        QVERIFY(!selector.useBox(TSelectControllers::Piano)->isChecked());
        QVERIFY(selector.defaultRadio(TSelectControllers::MidiIn)->isChecked());
        selector.setShowMidiIn(false);
        QVERIFY(!selector.showMidiIn());
        TLevelControllers block = stored(1);
        // Reloaded while MIDI is hidden, the level reads back without MIDI but with piano.
        selector.setControllers(block);
        TLevelControllers back;
        selector.getControllers(back);
        QVERIFY(!back.enabled[TSelectControllers::MidiIn] && back.enabled[TSelectControllers::Piano]);
        selector.setDisableAllowed(false);
        QVERIFY(!selector.disableBox()->isEnabled());
        selector.setSolfegeEnabled(false);
        QVERIFY(!selector.useBox(TSelectControllers::Solfege)->isEnabled());
        selector.setShowDisable(false);
        QVERIFY(!selector.showDisable());
        // Hiding the disable option also clears its tick, although level 1 stored it ticked.
        QVERIFY(!selector.disableBox()->isChecked());
        // A selector disabled by itself offers no controller; one in a disabled editor keeps them.
        QWidget editor;
        // The editor is the parent and owns this selector. Only the editor, not the selector, is
        // disabled below.
        auto *inEditor = new TSelectControllers(&editor);
        inEditor->setControllers(stored(1));
        editor.setEnabled(false);
        inEditor->getControllers(back);
        QVERIFY(back.enabled[TSelectControllers::Piano] && back.enabled[TSelectControllers::MidiIn]);
        selector.setEnabled(false);
        // The same block is reused; getControllers clears all four flags and the default here.
        selector.getControllers(back);
        for (bool used : back.enabled)
            QVERIFY(!used);
        QCOMPARE(back.defaultController, -1);
    }
};

// Both test classes are handed to the macro from support/testmain.h.
VELNOR_TEST_CLASS(IntervalGridTest);
VELNOR_TEST_CLASS(ControllerSelectorTest);
#include "tst_intervalscontrollers.moc"
