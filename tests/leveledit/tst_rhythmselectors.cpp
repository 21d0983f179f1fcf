// The rhythm selectors: the durations grids on a level's stored durations (L_DURATION), the tapping
// accuracy on a stored rhythm entry (L_RHYTHM_TIME), the rhythm fragments grid on the supplied
// fragments and a level's chosen ones (L_RHYTHM_FRAGMENT), and the rhythm elements.
#include "core/programsettings.h"
#include "leveledit/selectors/rhythmelements.h"
#include "leveledit/selectors/tselectdurations.h"
#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "leveledit/selectors/tselectrhythmelements.h"
#include "leveledit/selectors/tselectrhythmfragments.h"
#include "notation/notationduration.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "theory/beatpositions.h"
#include "generators/rhythmfragment.h"
#include "generators/rhythmgenerator.h"
#include "theory/timesig.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/levelblocks/levelrhythm.h"
#include "ui/buttonimages.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/ttablewidget.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

namespace {

// A duration as (value, dots, rest), sortable.
using DurationKey = std::tuple<int, int, bool>;

// Turns each duration into a (value, dots, rest) tuple and sorts the tuples. Two lists then
// compare equal regardless of order; the companion index and any other fields play no part.
QList<DurationKey> keys(const QList<TDuration> &list)
{
    QList<DurationKey> out;
    for (const TDuration &d : list)
        out << DurationKey(d.duration, d.dotted, d.rest);
    std::sort(out.begin(), out.end());
    return out;
}

// The durations offered for 4/4 with rests and one dot, companions filled in.
QList<TDuration> offeredFourFour()
{
    QList<TDuration> list;
    // Asks for 4/4 durations with rests and at most one dot.
    TDuration::availableDurations(list, TTimeSigClass::ts44, true, true, 1);
    QString grouping = QStringLiteral("S");
    // The TBeatPositions temporary is built only for what it does to list; the object itself is
    // discarded.
    TBeatPositions(list, TTimeSigClass::ts44, grouping);
    return list;
}

int timeSigNumber(TTimeSig type)
{
    // Maps a time-signature type to the number that database rows store. TTimeSigData must have
    // been read first, which each initTestCase here does before inserting rows.
    return TTimeSigData::instance().item(type).timeSigNum;
}

} // namespace

class DurationSelectorTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;
    static const int topic = 121;  // note values keep their durations in L_DURATION

    QList<TDuration> stored(int level)
    {
        QString error;
        // Reads the level's durations through the topic batch. On failure, both error texts are
        // logged and whatever was read, possibly nothing, is returned.
        auto batch = levels.batch(level, topic, error);
        QList<TDuration> durations;
        TTaskResult result;
        if (!batch || !readDurations(durations, result, *batch, level))
            qWarning("%s %s", qPrintable(error), qPrintable(result.fullText()));
        return durations;
    }

    static QPoint cellPoint(TSelectDurations &selector, const TDuration &d)
    {
        // Gives the centre of the duration's cell in viewport coordinates, which is where clicks
        // are sent. The duration must be one that has a cell.
        const QTableWidgetItem *item = selector.durationItem(d);
        return selector.table()->visualItemRect(item).center();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        TTaskResult result;
        QVERIFY2(TTimeSigData::instance().readDB(result, levels.db()), qPrintable(result.fullText()));
        // Level 1: whole, half, dotted quarter with its eighth, an eighth rest; level 2: a dotted
        // quarter without its companion and a 64th, which no cell holds.
        const char *const rows[] = {"(1, 1, 0, 0)", "(1, 2, 0, 0)", "(1, 4, 1, 0)", "(1, 8, 0, 0)", "(1, 8, 0, 1)",
                                    "(2, 4, 1, 0)", "(2, 64, 0, 0)"};
        // Each tuple is (LEVEL_DEF_NUM, DURATION, DOTTED, REST), pasted into the insert as
        // written.
        for (const char *values : rows)
            QVERIFY2(levels.run(QStringLiteral("insert into L_DURATION (LEVEL_DEF_NUM, DURATION, DOTTED, REST) values %1")
                                    .arg(QLatin1String(values)),
                                error),
                     qPrintable(error));
    }

    void storedLevel()
    {
        const QList<TDuration> selected = stored(1);
        QCOMPARE(selected.size(), 5);
        TSelectDurations selector;
        selector.setDurations(offeredFourFour(), selected);
        TTableWidget *table = selector.table();
        // Offered cells are checkable; the breve column and the double-dotted rows are blank.
        QVERIFY(selector.durationItem(TDuration(4, 1))->flags() & Qt::ItemIsUserCheckable);
        for (int row = 0; row < 6; ++row)
            QCOMPARE(table->item(row, 0)->flags(), Qt::NoItemFlags);
        for (int column = 0; column < 7; ++column)
            QCOMPARE(table->item(2, column)->flags(), Qt::NoItemFlags);
        // The eighth rest and the plain eighth were stored and read ticked. The sixteenth, the
        // companion of a dotted eighth that is not stored, reads unticked.
        QCOMPARE(selector.durationItem(TDuration(8, 0, true))->checkState(), Qt::Checked);
        QCOMPARE(selector.durationItem(TDuration(8, 0, false))->checkState(), Qt::Checked);
        QCOMPARE(selector.durationItem(TDuration(16, 0, false))->checkState(), Qt::Unchecked);
        // No cell holds a 64th, so durationItem returns null for it.
        QVERIFY(!selector.durationItem(TDuration(64)));
        QList<TDuration> back;
        selector.selectedDurations(back);
        QCOMPARE(keys(back), keys(selected));
        // Reported row by row: plain notes, dotted notes, then rests.
        QCOMPARE(back.first().duration, 1);
        QVERIFY(back.last().rest);
        // The reported durations are the offered entries, companions included.
        QVERIFY(back.at(3).complementIndex >= 0);
        // Stored back, the level holds the same durations.
        TTaskResult result;
        // Level 3 had no rows before this write. Reading it back must give the same five
        // durations.
        QVERIFY2(writeDurations(back, result, levels.db(), 3), qPrintable(result.fullText()));
        QCOMPARE(keys(stored(3)), keys(selected));
    }

    // Showing a selection ticks companions; what no cell holds is neither shown nor reported.
    void companionsAndStrays()
    {
        TSelectDurations selector;
        selector.setDurations(offeredFourFour(), stored(2));
        QList<TDuration> back;
        selector.selectedDurations(back);
        // Level 2 stored a dotted quarter and a 64th. The read-back has the dotted quarter plus
        // its eighth companion, and the 64th is gone.
        QCOMPARE(keys(back), keys({TDuration(4, 1), TDuration(8)}));
    }

    // A click ticks an offered cell and makes it current; a click on the current cell unticks it; a
    // ticked cell that is not current stays ticked.
    void cellClicks()
    {
        TSelectDurations selector;
        selector.resize(600, 400);
        selector.show();
        // The clicks depend on real cell geometry, so the window must be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        selector.setDurations(offeredFourFour(), stored(1));
        QWidget *viewport = selector.table()->viewport();
        // The first click ticks the sixteenth and makes it current, so the second click on the
        // same cell unticks it.
        selectortest::click(viewport, cellPoint(selector, TDuration(16)));
        QCOMPARE(selector.durationItem(TDuration(16))->checkState(), Qt::Checked);
        selectortest::click(viewport, cellPoint(selector, TDuration(16)));
        QCOMPARE(selector.durationItem(TDuration(16))->checkState(), Qt::Unchecked);
        // The half note is already ticked from level 1 and is not current, so the click leaves it
        // ticked.
        selectortest::click(viewport, cellPoint(selector, TDuration(2)));
        QCOMPARE(selector.durationItem(TDuration(2))->checkState(), Qt::Checked);
        // A click ticking the dotted eighth also ticks its sixteenth.
        selectortest::click(viewport, cellPoint(selector, TDuration(8, 1)));
        QCOMPARE(selector.durationItem(TDuration(16))->checkState(), Qt::Checked);
        // A blank cell does nothing; a disabled selector takes no clicks.
        selectortest::click(viewport, selector.table()->visualItemRect(selector.table()->item(2, 3)).center());
        selector.setEnabled(false);
        selectortest::click(viewport, cellPoint(selector, TDuration(4)));
        QCOMPARE(selector.durationItem(TDuration(4))->checkState(), Qt::Unchecked);
        selector.setEnabled(true);
        QList<TDuration> back;
        selector.selectedDurations(back);
        // The final set is level 1's five durations plus the dotted eighth and its sixteenth. The
        // quarter stays off because its click came while the selector was disabled.
        QCOMPARE(keys(back), keys({TDuration(1), TDuration(2), TDuration(4, 1), TDuration(8), TDuration(8, 1),
                                   TDuration(16), TDuration(8, 0, true)}));
    }

    // Double clicks on the headers and on the corner switch rows, columns and the whole grid.
    void headerToggles()
    {
        TSelectDurations selector;
        selector.resize(600, 400);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        selector.setDurations(offeredFourFour(), stored(1));
        QHeaderView *rows = selector.table()->verticalHeader();
        // The point is the centre of row 0's section, in the vertical header's viewport.
        const QPoint noteRow(rows->width() / 2, rows->sectionViewportPosition(0) + rows->sectionSize(0) / 2);
        // Row 0's first offered cell (the whole note) is ticked: the whole row unticks.
        selectortest::doubleClick(rows->viewport(), noteRow);
        for (int column = 1; column < 7; ++column)
            QCOMPARE(selector.table()->item(0, column)->checkState(), Qt::Unchecked);
        // A second double-click on the now unticked row ticks every offered cell of it again.
        selectortest::doubleClick(rows->viewport(), noteRow);
        for (int column = 1; column < 7; ++column)
            QCOMPARE(selector.table()->item(0, column)->checkState(), Qt::Checked);
        QHeaderView *columns = selector.table()->horizontalHeader();
        // The point is the centre of column 4's header section. Its plain eighth is ticked, so the
        // double-click unticks the column, eighth rest included.
        const QPoint eighths(columns->sectionViewportPosition(4) + columns->sectionSize(4) / 2, columns->height() / 2);
        selectortest::doubleClick(columns->viewport(), eighths);
        QCOMPARE(selector.durationItem(TDuration(8, 0, true))->checkState(), Qt::Unchecked);
        // The corner follows the first offered cell of the grid (the whole note, ticked): all off, then all on.
        QVERIFY(selector.cornerButton());
        selectortest::doubleClick(selector.cornerButton(), QPoint(2, 2));
        QList<TDuration> back;
        selector.selectedDurations(back);
        QVERIFY(back.isEmpty());
        // The first corner double-click cleared everything, so the second one ticks every offered
        // duration.
        selectortest::doubleClick(selector.cornerButton(), QPoint(2, 2));
        selector.selectedDurations(back);
        QCOMPARE(back.size(), offeredFourFour().size());
        selector.clearDurations();
        selector.selectedDurations(back);
        QVERIFY(back.isEmpty());
    }

    // The grid controller on a form's table shows the stored level the same way and gives it back.
    void gridControllerOnStoredLevel()
    {
        const QList<TDuration> selected = stored(1);
        TTableWidget table;
        // The controller is created with the table as its parent and is not deleted by the test.
        auto *controller = new TSelectDurationsGridController(&table);
        controller->setDurations(offeredFourFour(), selected);
        QCOMPARE(controller->durationItem(TDuration(4, 1))->checkState(), Qt::Checked);
        QCOMPARE(controller->durationItem(TDuration(4))->checkState(), Qt::Unchecked);
        // With one dot offered, rows 2 and 5 stay hidden and row 4 is shown.
        QVERIFY(table.isRowHidden(2) && !table.isRowHidden(4) && table.isRowHidden(5));
        QList<TDuration> back;
        controller->selectedDurations(back);
        QCOMPARE(keys(back), keys(selected));
    }

    void restsAndGlyphs()
    {
        TSelectDurations selector;
        // Rests are switched off before setDurations, so the eighth rest gets no cell. Only level
        // 1's four notes come back.
        selector.setShowRests(false);
        QVERIFY(!selector.showRests());
        selector.setDurations(offeredFourFour(), stored(1));
        QVERIFY(!selector.durationItem(TDuration(8, 0, true)));
        QList<TDuration> back;
        selector.selectedDurations(back);
        QCOMPARE(back.size(), 4);
        auto *header = qobject_cast<TDurationsHeader *>(selector.table()->horizontalHeader());
        QVERIFY(header);
        QCOMPARE(header->glyph(3)->noteValue(), 4);
        QCOMPARE(header->glyph(0)->noteValue(), 5);
        TNotationDuration *kept = header->glyph(2);
        // Zoom 60 keeps the same glyph object in column 2, while zoom 80 replaces it.
        header->setZoom(60);
        QCOMPARE(header->glyph(2), kept);
        header->setZoom(80);
        QVERIFY(header->glyph(2) != kept);
    }
};

class DurationGridControllerTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsAndHeaders()
    {
        TTableWidget table;
        table.resize(600, 500);
        auto *controller = new TSelectDurationsGridController(&table);
        // The default column width is 69 multiplied by the skin's image scale, truncated to int.
        QCOMPARE(table.horizontalHeader()->defaultSectionSize(), int(69 * TSkinning::instance()->imageScale()));
        QList<TDuration> plain;
        // No dots are offered, so only the plain and rest rows hold cells, and only the quarter is
        // selected.
        TDuration::availableDurations(plain, TTimeSigClass::ts44, true, true, 0);
        QString grouping = QStringLiteral("S");
        TBeatPositions(plain, TTimeSigClass::ts44, grouping);
        controller->setDurations(plain, {TDuration(4)});
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Rows without offered durations are hidden.
        QVERIFY(!table.isRowHidden(0) && table.isRowHidden(1) && table.isRowHidden(2));
        QVERIFY(!table.isRowHidden(3) && table.isRowHidden(4));
        QVERIFY(controller->showRests());
        controller->setShowRests(false);
        // Hiding rests hides row 3, which is the rest row when no dots are offered.
        QVERIFY(!controller->showRests() && table.isRowHidden(3));
        // A single click on a column header ticks every offered cell of it (hidden rows too).
        QHeaderView *header = table.horizontalHeader();
        // Column 4 is the eighths. A single click ticks both the eighth and the eighth rest,
        // although the rest row is hidden.
        selectortest::click(header->viewport(),
                            QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2));
        QVERIFY(controller->durationItem(TDuration(8))->checkState() == Qt::Checked);
        QList<TDuration> back;
        controller->selectedDurations(back);
        QCOMPARE(keys(back), keys({TDuration(4), TDuration(8), TDuration(8, 0, true)}));
        // A click on a row header whose offered cells are not all ticked ticks them all.
        QHeaderView *rows = table.verticalHeader();
        // Row 0 has the quarter and eighth ticked but not all its cells, so the click ticks all
        // six plain cells. With the eighth rest, that makes seven.
        selectortest::click(rows->viewport(), QPoint(rows->width() / 2, rows->sectionViewportPosition(0) + 5));
        controller->selectedDurations(back);
        QCOMPARE(back.size(), 7);
        // Now that row 0 is fully ticked, a second click unticks it, leaving only the eighth rest.
        selectortest::click(rows->viewport(), QPoint(rows->width() / 2, rows->sectionViewportPosition(0) + 5));
        controller->selectedDurations(back);
        QCOMPARE(keys(back), keys({TDuration(8, 0, true)}));
        // The centred check box of a cell toggles it.
        selectortest::click(table.viewport(), selectortest::cellCentre(&table, 0, 3));
        QCOMPARE(controller->durationItem(TDuration(4))->checkState(), Qt::Checked);
        controller->clearDurations();
        controller->selectedDurations(back);
        QVERIFY(back.isEmpty());
        // Dotted notes offered on the next call show their row again.
        controller->setDurations(offeredFourFour(), {});
        QVERIFY(!table.isRowHidden(1));
    }
};

class AccuracySelectorTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;
    static const int topic = 126;  // rhythm tapping

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        TTaskResult result;
        QVERIFY2(TTimeSigData::instance().readDB(result, levels.db()), qPrintable(result.fullText()));
        // Level 1 gets two rhythm entries: 4/4 with accuracy 3 and 6/8 with accuracy 5.
        QVERIFY2(levels.run(QStringLiteral("insert into L_RHYTHM_TIME (LEVEL_DEF_NUM, TIME_SIG_NUM, ACCURACY) "
                                           "values (1, %1, 3)").arg(timeSigNumber(TTimeSigClass::ts44)),
                            error),
                 qPrintable(error));
        QVERIFY2(levels.run(QStringLiteral("insert into L_RHYTHM_TIME (LEVEL_DEF_NUM, TIME_SIG_NUM, ACCURACY) "
                                           "values (1, %1, 5)").arg(timeSigNumber(TTimeSigClass::ts68)),
                            error),
                 qPrintable(error));
    }

    void terminology_data()
    {
        QTest::addColumn<int>("langRhythm");
        QTest::addColumn<QString>("third");
        QTest::newRow("UK") << 0 << QStringLiteral("semi quaver");
        QTest::newRow("US") << 1 << QStringLiteral("16th note");
    }
    void terminology()
    {
        QFETCH(int, langRhythm);
        QFETCH(QString, third);
        const int before = TProgramSettings::instance()->langRhythm;
        // langRhythm is restored right after construction, yet the texts checked afterwards follow
        // the value that was set. The combo's texts are therefore fixed when the selector is
        // built.
        TProgramSettings::instance()->langRhythm = langRhythm;
        TSelectRhythmAccuracy selector;
        TProgramSettings::instance()->langRhythm = before;
        QCOMPARE(selector.comboBox()->count(), 6);
        QCOMPARE(selector.comboBox()->itemText(2), third);
        QCOMPARE(selector.comboBox()->itemText(5), QStringLiteral("Half extract's smallest rhythmic value"));
        selector.setAccuracy(2);
        QCOMPARE(selector.accuracy(), 2);
    }

    void storedEntries()
    {
        QString error;
        auto batch = levels.batch(1, topic, error);
        QVERIFY2(batch, qPrintable(error));
        TLevelRhythm block;
        TTaskResult result;
        QVERIFY2(block.read(result, *batch, 1), qPrintable(result.fullText()));
        QCOMPARE(block.timeSigs.size(), 2);
        for (TLevelRhythmTimeSig *entry : block.timeSigs) {
            TSelectRhythmAccuracy selector;
            selector.setAccuracy(entry->accuracy);
            QCOMPARE(selector.accuracy(), entry->accuracy);
            // Whatever the stored accuracy, choosing combo index 4 gives an accuracy whose
            // accuracyTicks(64) is 128.
            selector.comboBox()->setCurrentIndex(4);
            entry->accuracy = selector.accuracy();
            QCOMPARE(entry->accuracyTicks(64), 128);
            // 6 lies past the combo's six entries, and the selector then reports -1.
            selector.setAccuracy(6);
            QCOMPARE(selector.accuracy(), -1);
        }
    }
};

class FragmentGridTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;
    static const int topic = 126;

    // The level's 4/4 entry as the rhythm pane hands it to its fragment chooser.
    TLevelRhythmTimeSig *entry(TLevelRhythm &block, int level)
    {
        // Returns the first time-signature entry of the level's rhythm block, or null with a
        // warning. The pointer comes from block's list, so block must stay alive while it is used.
        QString error;
        auto batch = levels.batch(level, topic, error);
        TTaskResult result;
        if (!batch || !block.read(result, *batch, level) || block.timeSigs.isEmpty()) {
            qWarning("%s %s", qPrintable(error), qPrintable(result.fullText()));
            return nullptr;
        }
        return block.timeSigs.first();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        TTaskResult result;
        QVERIFY2(TTimeSigData::instance().readDB(result, levels.db()), qPrintable(result.fullText()));
        // The supplied fragments are loaded into the rhythmFragments() register, which the
        // generators select from and the score check reads.
        QVERIFY2(loadRhythmFragments(rhythmFragments(), result, levels.db()), qPrintable(result.fullText()));
        const int fourFour = timeSigNumber(TTimeSigClass::ts44);
        // Specific fragments are switched on for level 1's 4/4 entry, so its chosen fragment
        // numbers are stored and used.
        QVERIFY2(levels.run(QStringLiteral("insert into L_RHYTHM_TIME (LEVEL_DEF_NUM, TIME_SIG_NUM, USE_SPECIFIC_FRAGMENTS) "
                                           "values (1, %1, 1)").arg(fourFour),
                            error),
                 qPrintable(error));
        // Each triple is (DURATION, DOTTED, REST), so the entry offers quarter, eighth, half,
        // sixteenth and dotted quarter.
        for (const char *note : {"4, 0, 0", "8, 0, 0", "2, 0, 0", "16, 0, 0", "4, 1, 0"})
            QVERIFY2(levels.run(QStringLiteral("insert into L_RHYTHM_NOTE (LEVEL_DEF_NUM, TIME_SIG_NUM, DURATION, "
                                               "DOTTED, REST) values (1, %1, %2)").arg(fourFour).arg(QLatin1String(note)),
                                error),
                     qPrintable(error));
        // Quarter, two eighths and a quarter triplet ("KKK").
        for (int number : {3, 12, 28})
            QVERIFY2(levels.run(QStringLiteral("insert into L_RHYTHM_FRAGMENT (LEVEL_DEF_NUM, TIME_SIG_NUM, RHYTHM_NUM) "
                                               "values (1, %1, %2)").arg(fourFour).arg(number),
                                error),
                     qPrintable(error));
    }

    // Tuplet classes come from the parsed notes of the supplied fragments.
    void tupletClasses_data()
    {
        QTest::addColumn<QString>("rhythm");
        QTest::addColumn<int>("expected");
        using F = TSelectRhythmFragmentsGridController;
        QTest::newRow("quaver triplet") << "TTT" << int(F::ffTriplet);
        QTest::newRow("crotchet triplet") << "KKK" << int(F::ffTriplet);
        QTest::newRow("minim triplet") << "LLL" << int(F::ffTriplet);
        QTest::newRow("quaver duplet") << "HH" << int(F::ffDuplet);
        QTest::newRow("semiquaver duplet") << "GG" << int(F::ffDuplet);
        // Any tuplet that is neither a triplet nor a duplet is classed ffOther.
        QTest::newRow("five in four") << "T16:5:4 SSSSS" << int(F::ffOther);
        QTest::newRow("no tuplet") << "QQ" << int(F::ffNone);
    }
    void tupletClasses()
    {
        QFETCH(QString, rhythm);
        QFETCH(int, expected);
        TRhythmFragment fragment;
        fragment.rhythm = rhythm;
        // derive parses the rhythm string into the notes that tupletClass inspects.
        fragment.derive();
        QCOMPARE(int(TSelectRhythmFragmentsGridController::tupletClass(fragment.notes)), expected);
    }

    // The level's chosen fragments are ticked among the chooser's candidates: plain ones among every
    // fragment that fits, tuplet ones among the tuplet fragments; untouched, the same come back.
    void storedLevel()
    {
        TLevelRhythm block;
        TLevelRhythmTimeSig *timeSig = entry(block, 1);
        QVERIFY(timeSig);
        // Level 1's chosen numbers are split by kind: 3 and 12 are plain, 28 is the tuplet.
        QCOMPARE(timeSig->fragments, (QList<int>{3, 12}));
        QCOMPARE(timeSig->tupletFragments, QList<int>{28});
        for (bool tuplets : {false, true}) {
            TRhythmGenerator generator;
            timeSig->rhythmParams(generator, true);
            if (tuplets)
                generator.selectTupletFragments();
            else
                generator.selectFragments(false);
            // More than two candidates guarantees rows that are not among the chosen ones, so
            // unticked rows are checked too.
            QVERIFY(generator.fragmentCount() > 2);
            const QList<int> chosen = tuplets ? timeSig->tupletFragments : timeSig->fragments;
            TTableWidget table;
            auto *controller = new TSelectRhythmFragmentsGridController(&table);
            controller->setFragments(generator, chosen);
            // There is one row per candidate, in the generator's order; the loop below pairs row i
            // with fragmentAt(i).
            QCOMPARE(table.rowCount(), generator.fragmentCount());
            for (int row = 0; row < table.rowCount(); ++row) {
                QTableWidgetItem *item = table.item(row, 0);
                const TRhythmFragment *fragment = generator.fragmentAt(row)->fragment;
                QCOMPARE(item->data(TSelectRhythmFragmentsGridController::fragmentNumberRole).toInt(), fragment->number);
                QCOMPARE(item->checkState() == Qt::Checked, chosen.contains(fragment->number));
                QCOMPARE(item->data(TSelectRhythmFragmentsGridController::tupletClassRole).toInt() != 0,
                         fragment->hasTuplet);
                QVERIFY(controller->rowScore(row));
                // Each row must be at least 76 pixels high to hold its score.
                QVERIFY(table.rowHeight(row) >= 76);
            }
            QList<int> back;
            controller->selectedFragments(back);
            // The selection is sorted before comparison, since rows follow the generator's order
            // rather than the stored one.
            std::sort(back.begin(), back.end());
            QCOMPARE(back, chosen);
            // A row's score holds the fragment's notes, nothing else.
            const int row = table.row(controller->fragmentItem(chosen.last()));
            const TNotationVoice *voice = controller->rowScore(row)->score()->part(0)->measureAt(0)->voiceAt(0);
            TMidiPlayNoteList shown;
            voice->toPlayNotes(shown);
            QCOMPARE(shown.size(), rhythmFragments().findNumber(chosen.last())->notes.size());
            QCOMPARE(shown.first().isTupletNote(), tuplets);
        }
    }

    // Presses toggle rows; the filter shows the fragments of one tuplet class and changes no tick.
    void pressesAndFilter()
    {
        TLevelRhythm block;
        TLevelRhythmTimeSig *timeSig = entry(block, 1);
        QVERIFY(timeSig);
        TRhythmGenerator generator;
        timeSig->rhythmParams(generator, true);
        generator.selectFragments(false);
        TTableWidget table;
        table.resize(500, 700);
        auto *controller = new TSelectRhythmFragmentsGridController(&table);
        controller->setFilter(TSelectRhythmFragmentsGridController::ffTriplet);
        controller->setFragments(generator, timeSig->fragments);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // A filter written before the rows exist hides nothing until written again.
        for (int row = 0; row < table.rowCount(); ++row)
            QVERIFY(!table.isRowHidden(row));
        // quarter is the row of fragment 3. other is row 0, or row 1 when the quarter is row 0, so
        // the two rows always differ.
        const int quarter = table.row(controller->fragmentItem(3));
        const int other = quarter == 0 ? 1 : 0;
        const int otherNumber = generator.fragmentAt(other)->fragment->number;
        for (int row : {quarter, other}) {
            // Each row is scrolled into view before its centre is clicked, because 700 pixels may
            // not show every row of 76 or more.
            table.scrollToItem(table.item(row, 0));
            selectortest::click(table.viewport(), selectortest::cellCentre(&table, row, 0));
        }
        // The row clicked last becomes current.
        QCOMPARE(table.currentRow(), other);
        QList<int> back;
        controller->selectedFragments(back);
        // Fragment 3 was ticked and is now off, the other row's fragment is now on, and fragment
        // 12 keeps its stored tick.
        QVERIFY(!back.contains(3) && back.contains(otherNumber) && back.contains(12));
        // Without tuplets every row hides under a tuplet filter, and the ticks stay.
        controller->setFilter(TSelectRhythmFragmentsGridController::ffTriplet);
        for (int row = 0; row < table.rowCount(); ++row)
            QVERIFY(table.isRowHidden(row));
        QList<int> hidden;
        controller->selectedFragments(hidden);
        QCOMPARE(hidden, back);
        controller->setFilter(TSelectRhythmFragmentsGridController::ffNone);
        QVERIFY(!table.isRowHidden(quarter));
        controller->clearFragments();
        controller->selectedFragments(back);
        QVERIFY(back.isEmpty());
        // clearRows removes the rows themselves, unlike clearFragments, which only unticks them.
        controller->clearRows();
        QCOMPARE(table.rowCount(), 0);
    }

    // The supplied tuplet fragments of 4/4 are triplets, those of 6/8 duplets: each filter shows them.
    void tupletFilters_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<int>("shownBy");
        using F = TSelectRhythmFragmentsGridController;
        QTest::newRow("4/4") << int(TTimeSigClass::ts44) << int(F::ffTriplet);
        QTest::newRow("6/8") << int(TTimeSigClass::ts68) << int(F::ffDuplet);
    }
    void tupletFilters()
    {
        QFETCH(int, timeSig);
        QFETCH(int, shownBy);
        using F = TSelectRhythmFragmentsGridController;
        TRhythmGenerator generator;
        // Only the time signature is set on the generator before the tuplet fragments are
        // selected.
        generator.timeSig = TTimeSig(timeSig);
        generator.selectTupletFragments();
        QVERIFY(generator.fragmentCount() >= 1);
        TTableWidget table;
        auto *controller = new F(&table);
        controller->setFragments(generator, {});
        // ffNone and the class's own filter show every row; the other two filters hide every row.
        for (int filter : {F::ffNone, F::ffTriplet, F::ffDuplet, F::ffOther}) {
            controller->setFilter(F::TFragmentFilter(filter));
            for (int row = 0; row < table.rowCount(); ++row)
                QCOMPARE(table.isRowHidden(row), filter != F::ffNone && filter != shownBy);
        }
        // The filter property holds the last value written, ffOther.
        QCOMPARE(controller->property("filter").toInt(), int(F::ffOther));
    }
};

class RhythmElementTest : public QObject
{
    Q_OBJECT

    // Ticks of a code counted here from its letters: C 256, Q 128, S 64, "." adds half, a quaver
    // triplet fills a crotchet, "T5" and "T7" fill a crotchet.
    static int codeTicks(const QString &code)
    {
        // T adds a crotchet and skips the next character when it is a digit, otherwise the next
        // two. It then resets last, so a dot right after a tuplet adds nothing. For example, Q.S
        // gives 128 + 64 + 64 = 256.
        int total = 0;
        int last = 0;
        for (int i = 0; i < code.size(); ++i) {
            const QChar c = code.at(i).toUpper();
            if (c == QLatin1Char('T')) {
                total += 256;
                i += code.mid(i + 1, 1).at(0).isDigit() ? 1 : 2;
                last = 0;
            } else if (c == QLatin1Char('.')) {
                total += last / 2;
            } else {
                last = c == QLatin1Char('C') ? 256 : c == QLatin1Char('Q') ? 128 : 64;
                total += last;
            }
        }
        return total;
    }

private slots:
    // Every element fills one beat: a crotchet in simple time, a dotted crotchet in compound time; the
    // notes built from the code add up to the same and begin with a rest exactly from element 26 on.
    void elementTable()
    {
        int simple = 0;
        for (int index = 0; index < rhythmelements::elementCount; ++index) {
            const QString code = rhythmelements::code(index);
            // A beat is 256 ticks in simple time and 384 in compound time.
            const int beat = rhythmelements::isSimpleTime(index) ? 256 : 384;
            simple += rhythmelements::isSimpleTime(index) ? 1 : 0;
            QCOMPARE(codeTicks(code), beat);
            const TMidiPlayNoteList notes = rhythmelements::notes(index);
            int ticks = 0;
            for (const TMidiPlayNote &note : notes)
                ticks += note.ticks();
            // The built notes may differ from the beat by at most one tick per note.
            QVERIFY2(qAbs(ticks - beat) <= notes.size(), qPrintable(code));
            QCOMPARE(notes.first().rest, index >= 26);
            QCOMPARE(rhythmelements::isCompoundTime(index), !rhythmelements::isSimpleTime(index));
        }
        // 18 of the elements are in simple time.
        QCOMPARE(simple, 18);
        // Index 51 and index -1 give an empty code and an empty note list.
        QVERIFY(rhythmelements::code(51).isEmpty());
        QVERIFY(rhythmelements::notes(-1).isEmpty());
        // Element 8 builds five notes, and the second note of element 33 has tupletLeft 3.
        QCOMPARE(rhythmelements::notes(8).size(), 5);
        QCOMPARE(rhythmelements::notes(33).at(1).tupletLeft, 3);
    }

    void images()
    {
        rhythmelements::ensureImages();
        // The class skips the check when ensureImages produced no picture for element 0.
        if (!QFile::exists(rhythmelements::imagePath(0)))
            QSKIP("The rhythm-element pictures were built without the music font");
        for (int index = 0; index < rhythmelements::elementCount; ++index) {
            const QImage one(rhythmelements::imagePath(index));
            const QImage two(rhythmelements::imagePath(index, QStringLiteral("@2x")));
            QVERIFY(!one.isNull() && !two.isNull());
            // Each @2x picture must be larger than the plain one in both directions.
            QVERIFY(two.width() > one.width() && two.height() > one.height());
        }
    }

    void palette()
    {
        TSelectRhythmElementsBtn palette;
        QSignalSpy clicked(&palette, &TSelectRhythmElementsBtn::elementClicked);
        // Element 8's button starts disabled.
        QVERIFY(!palette.elementButton(8)->isEnabled());
        palette.setElementEnabled(8, true);
        QVERIFY(palette.elementButton(8)->isEnabled());
        palette.setElementEnabled(60, false);
        // Buttons carry no text.
        QVERIFY(palette.elementButton(0)->text().isEmpty());
        palette.elementButton(47)->click();
        palette.elementButton(0)->click();
        QCOMPARE(clicked.count(), 2);
        // elementClicked carries the element index, in click order.
        QCOMPARE(clicked.at(0).at(0).toInt(), 47);
        QCOMPARE(clicked.at(1).at(0).toInt(), 0);
        QCOMPARE(palette.pages()->currentIndex(), 0);
        // Leaving simple time shows page 1, where element 47 sits in the compound page widget.
        palette.setSimpleTime(false);
        QCOMPARE(palette.pages()->currentIndex(), 1);
        QVERIFY(palette.elementButton(47)->parentWidget()->objectName() == QStringLiteral("elementsCompound"));
        // Buttons are checkable only when the pictures exist.
        if (!palette.elementButton(3)->isCheckable())
            QSKIP("The rhythm-element pictures were built without the music font");
        QVERIFY(!palette.elementButton(3)->icon().isNull());
        // Selecting 30 after 3 unticks 3, so one element is selected at a time.
        palette.selectElement(3);
        palette.selectElement(30);
        QVERIFY(!palette.elementButton(3)->isChecked() && palette.elementButton(30)->isChecked());
        palette.clearSelection();
        QVERIFY(!palette.elementButton(30)->isChecked());
    }

    void checkLists()
    {
        TSelectRhythmElements elements;
        elements.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elements));
        QSignalSpy clicked(&elements, &TSelectRhythmElements::customElementClicked);
        // Ticking 7 emits 7 and disables element 10 and its label; unticking 7 enables both again.
        elements.elementCheck(7)->click();
        QCOMPARE(clicked.last().at(0).toInt(), 7);
        QVERIFY(!elements.isElementEnabled(10) && !elements.elementLabel(10)->isEnabled());
        elements.elementCheck(7)->click();
        QVERIFY(elements.isElementEnabled(10) && elements.elementLabel(10)->isEnabled());
        // Both set from code: the next click on any box keeps 7 and clears 10.
        elements.setElementChecked(7, true);
        elements.setElementChecked(10, true);
        elements.elementCheck(3)->click();
        QVERIFY(elements.isElementChecked(7) && !elements.isElementChecked(10) && !elements.isElementEnabled(10));
        elements.elementCheck(46)->click();
        QCOMPARE(clicked.last().at(0).toInt(), 46);
        elements.elementCheck(9)->click();
        QCOMPARE(clicked.last().at(0).toInt(), 9);
        // Elements 3, 7 and 9 are counted as simple and 46 as compound.
        QCOMPARE(elements.simpleCheckedCount(), 3);
        QCOMPARE(elements.compoundCheckedCount(), 1);
        // In independent mode, element 10 can be enabled and ticked alongside 7.
        elements.setElementsIndependent(true);
        elements.setElementEnabled(10, true);
        elements.elementCheck(10)->click();
        QVERIFY(elements.isElementChecked(7) && elements.isElementChecked(10));
        elements.setElementChecked(51, true);
        // Element 51 cannot be ticked, and index -1 reads as not enabled.
        QVERIFY(!elements.isElementChecked(51) && !elements.isElementEnabled(-1));
        QCOMPARE(elements.tabs()->count(), 2);
        // Element 40's label is checked for a pixmap only when the pictures were built.
        if (QFile::exists(rhythmelements::imagePath(0)))
            QVERIFY(elements.elementLabel(40)->pixmap() && !elements.elementLabel(40)->pixmap()->isNull());
    }
};

VELNOR_TEST_CLASS(DurationSelectorTest);
VELNOR_TEST_CLASS(DurationGridControllerTest);
VELNOR_TEST_CLASS(AccuracySelectorTest);
VELNOR_TEST_CLASS(FragmentGridTest);
VELNOR_TEST_CLASS(RhythmElementTest);
#include "tst_rhythmselectors.moc"
