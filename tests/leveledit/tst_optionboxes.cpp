// The check-box selectors of clefs, directions, allowed notes, interval sizes, chord naming and
// starting pitch on stored level rows: shown as stored, changed by clicks, given back unchanged.
#include "leveledit/selectors/tselectchordoptions.h"
#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectintervals.h"
#include "leveledit/selectors/tselectnotes.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "theory/notename.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelharmony.h"
#include "topicsframework/levelblocks/levelpitchclasses.h"
#include "topicsframework/levelblocks/levelscale.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using selectortest::StoredLevels;

// Builds a default Block, fetches the level's stored row and lets the caller's callable fill the
// block from it. If the row cannot be fetched, the error is only logged and the default block is
// returned, so a later comparison fails instead of the helper stopping the test.
template <class Block, class Read>
Block readStored(StoredLevels &levels, int level, Read read)
{
    Block block;
    TSqlQuery row;
    QString error;
    if (levels.row(level, row, error))
        read(block, row);
    else
        qWarning("%s", qPrintable(error));
    return block;
}

// Finds a child push button by its object name and returns null when none matches. The callers use
// the result directly, so the name must be one the selector gives its button.
QPushButton *button(QWidget *owner, const char *name)
{
    return owner->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

// Tests the clef and direction selectors against two stored levels whose flags are exact
// opposites, so every box is seen both ticked and unticked.
class ClefDirectionSelectorTest : public QObject
{
    Q_OBJECT
    StoredLevels levels;

    TLevelClefs clefs(int level, bool voice)
    {
        // voiceAllowed is set before readFields, and voice is captured by value so each data row
        // reads the block with its own setting.
        return readStored<TLevelClefs>(levels, level, [voice](TLevelClefs &b, const TSqlQuery &q) {
            b.voiceAllowed = voice;
            b.readFields(q);
        });
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        // Level 1 and level 2 hold complementary clef and direction flags: a box ticked on one
        // level is unticked on the other.
        QVERIFY2(levels.addLevel(1, {"CLEF_TREBLE = 0", "CLEF_ALTO = 1", "CLEF_TENOR = 0", "CLEF_BASS = 1",
                                     "CLEF_VOICE = 1", "SCALE_UP = 0", "SCALE_DOWN = 1", "SCALE_UP_DOWN = 1"},
                                 error),
                 qPrintable(error));
        QVERIFY2(levels.addLevel(2, {"CLEF_TREBLE = 1", "CLEF_ALTO = 0", "CLEF_TENOR = 1", "CLEF_BASS = 0",
                                     "CLEF_VOICE = 0", "SCALE_UP = 1", "SCALE_DOWN = 0", "SCALE_UP_DOWN = 0"},
                                 error),
                 qPrintable(error));
    }

    void storedClefs_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("voice");
        QTest::addColumn<QList<int>>("checked");
        // The lists name isClefChecked indices, matched to the flags set on each level: level 1
        // ticks alto, bass and voice as 1, 2 and 5; level 2 ticks treble and tenor as 0 and 3.
        QTest::newRow("alto, bass and voice") << 1 << true << QList<int>{1, 2, 5};
        QTest::newRow("alto and bass, no voice column") << 1 << false << QList<int>{1, 2};
        QTest::newRow("treble and tenor") << 2 << true << QList<int>{0, 3};
    }
    void storedClefs()
    {
        QFETCH(int, level);
        QFETCH(bool, voice);
        QFETCH(QList<int>, checked);
        const TLevelClefs block = clefs(level, voice);
        TSelectClefs selector;
        selector.setClefs(block);
        // Index 4 is left out. Each of the other indices must be checked exactly when the data
        // row's list contains it.
        for (int clef : {0, 1, 2, 3, 5})
            QCOMPARE(selector.isClefChecked(clef), checked.contains(clef));
        TLevelClefs back;
        back.voiceAllowed = voice;
        back.voice = true;  // without the column the flag is left alone
        selector.getClefs(back);
        QCOMPARE(back.treble, block.treble);
        QCOMPARE(back.alto, block.alto);
        QCOMPARE(back.tenor, block.tenor);
        QCOMPARE(back.bass, block.bass);
        // With voice allowed, the read-back copies the stored flag. Without it, back.voice keeps
        // the true preset set before getClefs.
        QCOMPARE(back.voice, voice ? block.voice : true);
    }

    // Hidden boxes keep and report their states; clicks on the shown ones change the block.
    void clicksAndHiddenBoxes()
    {
        TSelectClefs selector;
        // The selector is shown so that box visibility can be queried. These getters report treble
        // and bass as shown by default, and alto, tenor and percussion as hidden.
        selector.show();
        QVERIFY(selector.trebleClef() && selector.bassClef());
        QVERIFY(!selector.altoClef() && !selector.tenorClef() && !selector.percussionClef());
        // Level 1 ticks alto, bass and voice. The two clicks untick bass and tick treble, and alto
        // still reads ticked although its box is hidden.
        selector.setClefs(clefs(1, true));
        selector.clefBox(TClefTypeClass::ctBass)->click();
        selector.clefBox(TClefTypeClass::ctTreble)->click();
        TLevelClefs back;
        back.voiceAllowed = true;
        selector.getClefs(back);
        QVERIFY(back.treble && !back.bass && back.alto && back.voice);
        TLevelTrebleBassClefs two;
        two.treble = false;
        two.bass = true;
        // The two-clef block is written and read through the same selector, and treble off with
        // bass on comes back unchanged.
        selector.setTrebleBass(two);
        TLevelTrebleBassClefs twoBack;
        selector.getTrebleBass(twoBack);
        QVERIFY(!twoBack.treble && twoBack.bass);
        // ctNone reads unchecked. The setter is then called with it, and nothing more is asserted
        // about ctNone.
        QVERIFY(!selector.isClefChecked(TClefTypeClass::ctNone));
        selector.setClefChecked(TClefTypeClass::ctNone, true);
        selector.setPercussionClef(true);
        selector.setPercussionLabel(QStringLiteral("Drums"));
        // After setPercussionClef(true), the percussion box carries the custom label and reports
        // checked.
        QCOMPARE(selector.clefBox(TClefTypeClass::ctPercussion)->text(), QStringLiteral("Drums"));
        QVERIFY(selector.isClefChecked(TClefTypeClass::ctPercussion));
        // The layout starts as a vertical box.
        QVERIFY(qobject_cast<QVBoxLayout *>(selector.layout()));
        // Asking for the layout it has keeps that layout object (a guarded pointer sees it deleted, whatever
        // address a new one would get).
        const QPointer<QLayout> before = selector.layout();
        selector.setVerticalLayout(true);
        QVERIFY(before);
        QCOMPARE(selector.layout(), before.data());
        // Switching to the non-vertical form installs a grid layout. In it, tenor sits at row 1,
        // column 1 and percussion at row 2, column 0.
        selector.setVerticalLayout(false);
        auto *grid = qobject_cast<QGridLayout *>(selector.layout());
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(1, 1)->widget(), selector.clefBox(TClefTypeClass::ctTenor));
        QCOMPARE(grid->itemAtPosition(2, 0)->widget(), selector.clefBox(TClefTypeClass::ctPercussion));
    }

    void directions()
    {
        // Each level's stored directions are shown with the up-down option hidden. The test checks
        // a round trip, then one click on the down box.
        for (int level : {1, 2}) {
            TLevelScale block;
            TSqlQuery row;
            QString error;
            QVERIFY2(levels.row(level, row, error), qPrintable(error));
            block.readFields(row);
            TSelectDirections selector;
            selector.setShowUpDown(false);
            selector.setDirections(block.scaleUp, block.scaleDown, block.scaleUpDown);
            QCOMPARE(selector.isDirectionChecked(TDirectionClass::dirUp), block.scaleUp);
            // The stationary direction box carries scaleUpDown.
            QCOMPARE(selector.isDirectionChecked(TDirectionClass::dirStationary), block.scaleUpDown);
            TLevelScale back;
            selector.getDirections(back.scaleUp, back.scaleDown, back.scaleUpDown);
            QCOMPARE(back.scaleUp, block.scaleUp);
            QCOMPARE(back.scaleDown, block.scaleDown);
            QCOMPARE(back.scaleUpDown, block.scaleUpDown);
            // Clicking the down box flips scaleDown in the read-back; scaleUp and scaleUpDown are
            // not rechecked after the click.
            selector.directionBox(TDirectionClass::dirDown)->click();
            selector.getDirections(back.scaleUp, back.scaleDown, back.scaleUpDown);
            QCOMPARE(back.scaleDown, !block.scaleDown);
        }
    }
};

class NoteSelectorTest : public QObject
{
    Q_OBJECT
    StoredLevels levels;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        // Only C, D, F sharp and B flat are set. Counting up from C = 0, those are pitch classes
        // 0, 2, 6 and 10.
        QVERIFY2(levels.addLevel(1, {"NOTE_C = 1", "NOTE_CSH = 0", "NOTE_D = 1", "NOTE_DSH = 0", "NOTE_E = 0",
                                     "NOTE_F = 0", "NOTE_FSH = 1", "NOTE_G = 0", "NOTE_GSH = 0", "NOTE_A = 0",
                                     "NOTE_BB = 1", "NOTE_B = 0"},
                                 error),
                 qPrintable(error));
    }

    void pitchClasses()
    {
        const TLevelPitchClasses block = readStored<TLevelPitchClasses>(
            levels, 1, [](TLevelPitchClasses &b, const TSqlQuery &q) { b.readFields(q, false); });
        TSelectNotes selector;
        selector.setNotes(block.pitchClasses);
        // Box 10 is labelled with both spellings, matching the stored NOTE_BB column.
        QCOMPARE(selector.pitchClassBox(10)->text(), QStringLiteral("A#/Bb"));
        for (int pc = 0; pc < 12; ++pc)
            QCOMPARE(selector.pitchClassBox(pc)->isChecked(), block.pitchClasses[pc]);
        TLevelPitchClasses back;
        selector.getNotes(back.pitchClasses);
        for (int pc = 0; pc < 12; ++pc)
            QCOMPARE(back.pitchClasses[pc], block.pitchClasses[pc]);
        // "All" and "None" pass the disabled boxes by.
        selector.pitchClassBox(1)->setEnabled(false);
        selector.pitchClassBox(0)->setEnabled(false);
        // Select-all ticks only enabled boxes. Disabled box 1 stays off, disabled box 0 stays on
        // from level 1, and enabled box 11 turns on.
        button(&selector, "btnNotesSelect")->click();
        selector.getNotes(back.pitchClasses);
        QVERIFY(!back.pitchClasses[1] && back.pitchClasses[0] && back.pitchClasses[11]);
        // Clear unticks only enabled boxes. Disabled box 0 keeps its tick, and every other class,
        // including the disabled and already unticked box 1, reads off.
        button(&selector, "btnNotesClear")->click();
        selector.getNotes(back.pitchClasses);
        QVERIFY(back.pitchClasses[0]);
        for (int pc = 1; pc < 12; ++pc)
            QVERIFY(!back.pitchClasses[pc]);
    }

    void noteGrid_data()
    {
        QTest::addColumn<QList<int>>("given");
        QTest::addColumn<QList<int>>("read");
        using N = TNoteNameClass;
        QTest::newRow("in order") << QList<int>{N::nnC, N::nnFsh, N::nnBfl} << QList<int>{N::nnC, N::nnFsh, N::nnBfl};
        // Repeats collapse and the read-back comes sorted by value. The four given values B flat,
        // 0, B flat and 34 come back as 0, B flat and 34.
        QTest::newRow("repeated, unordered") << QList<int>{N::nnBfl, 0, N::nnBfl, 34} << QList<int>{0, N::nnBfl, 34};
        // A stray nnNone is not taken for C.
        QTest::newRow("with nnNone") << QList<int>{N::nnNone, N::nnE} << QList<int>{N::nnE};
        // An empty list must leave no box ticked, not even the G ticked beforehand.
        QTest::newRow("empty") << QList<int>{} << QList<int>{};
    }
    void noteGrid()
    {
        QFETCH(QList<int>, given);
        QFETCH(QList<int>, read);
        TSelectNotesGrid selector;
        QList<TNoteName> notes;
        for (int n : given)
            notes << TNoteName(n);
        // G is ticked before setNotes. The final loop expects it ticked only when the row's read
        // list contains it, so setNotes replaces the ticks rather than adding to them.
        selector.noteBox(TNoteNameClass::nnG)->setChecked(true);
        selector.setNotes(notes);
        QList<TNoteName> back;
        selector.getNotes(back);
        QList<int> values;
        for (TNoteName n : back)
            values << int(n);
        QCOMPARE(values, read);
        // The grid has a box for each of the 35 note values, 0 to 34.
        for (int n = 0; n < 35; ++n)
            QCOMPARE(selector.noteBox(TNoteName(n))->isChecked(), read.contains(n));
    }

    void noteGridCells()
    {
        TSelectNotesGrid selector;
        // These three cell-number pairs are expected to map to notes 34, 1 and 12.
        QCOMPARE(int(selector.noteFromNums(6, 4)), 34);
        QCOMPARE(int(selector.noteFromNums(7, 1)), 1);
        QCOMPARE(int(selector.noteFromNums(2, 5)), 12);
        // Each box is labelled with its note, the B row as the settings name it.
        QCOMPARE(selector.noteBox(TNoteNameClass::nnCsh)->text(), TNoteDesc::name(TNoteNameClass::nnCsh));
        auto *grid = qobject_cast<QGridLayout *>(selector.noteBox(TNoteNameClass::nnC)->parentWidget()->layout());
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(3, 1)->widget(), selector.noteBox(TNoteNameClass::nnFfl));
        // D is ticked by a click and A is disabled before select-all. Select-all then yields 34 of
        // the 35 notes, all but A.
        selector.noteBox(TNoteNameClass::nnD)->click();
        selector.noteBox(TNoteNameClass::nnA)->setEnabled(false);
        button(&selector, "btnNotesSelect")->click();
        QList<TNoteName> back;
        selector.getNotes(back);
        QCOMPARE(back.size(), 34);
        QVERIFY(!back.contains(TNoteNameClass::nnA));
        // A is disabled and unticked, so clearing the enabled boxes leaves nothing selected.
        button(&selector, "btnNotesClear")->click();
        selector.getNotes(back);
        QVERIFY(back.isEmpty());
    }
};

class IntervalBoxesTest : public QObject
{
    Q_OBJECT
private slots:
    void simpleIntervals()
    {
        TSelectIntervals selector;
        // Only index 6 is set, and its box is expected to read Perfect 5th.
        bool flags[12] = {};
        flags[6] = true;
        selector.setValues(flags);
        QCOMPARE(selector.box(6)->text(), QStringLiteral("Perfect 5th"));
        for (int i = 0; i < 12; ++i)
            QCOMPARE(selector.box(i)->isChecked(), i == 6);
        bool back[12] = {};
        selector.values(back);
        QVERIFY(std::equal(back, back + 12, flags));
        // Box 0 is clicked on and box 11 is disabled. Select-all then ticks every enabled box, so
        // 0 and 5 are on and 11 is off.
        selector.box(0)->click();
        selector.box(11)->setEnabled(false);
        button(&selector, "btnIntervalsSelect")->click();
        selector.values(back);
        QVERIFY(back[0] && back[5] && !back[11]);
        // Box 11 is re-enabled and ticked, and box 3 is disabled while still ticked. Clear then
        // leaves box 3 as the only tick.
        selector.box(11)->setEnabled(true);
        selector.box(11)->click();
        selector.box(3)->setEnabled(false);
        button(&selector, "btnIntervalsClear")->click();
        selector.values(back);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(back[i], i == 3);
    }

    void compoundIntervals()
    {
        TSelectIntervalsComp selector;
        // Boxes 12 to 23 carry compound labels and box 24 is unison, so arrays here hold 25 flags.
        QCOMPARE(selector.box(17)->text(), QStringLiteral("Comp. Tritone"));
        QCOMPARE(selector.box(24)->text(), QStringLiteral("Unison"));
        bool flags[25] = {};
        flags[12] = flags[24] = flags[3] = true;
        // The compound boxes are disabled before setValues. The round trip still returns flags 3,
        // 12 and 24.
        selector.setCompoundEnabled(false);
        selector.setValues(flags);  // disabled boxes are set too
        bool back[25] = {};
        selector.values(back);
        QVERIFY(std::equal(back, back + 25, flags));
        // After a second disable, hiding unison, clear and select-all, boxes 0 to 11 and unison
        // read ticked. Every compound box reads unticked, including box 12, which setValues had
        // ticked.
        selector.setCompoundEnabled(false);
        selector.setShowUnison(false);
        QVERIFY(!selector.showUnison());
        button(&selector, "btnIntervalsClear")->click();
        button(&selector, "btnIntervalsSelect")->click();
        selector.values(back);
        for (int i = 0; i < 25; ++i)
            QCOMPARE(back[i], i < 12 || i == 24);
        // Re-enabling the compound boxes makes box 17 enabled again, but it stays unticked.
        selector.setCompoundEnabled(true);
        selector.values(back);
        QVERIFY(!back[17] && selector.box(17)->isEnabled());
    }
};

class ChordOptionsTest : public QObject
{
    Q_OBJECT
    StoredLevels levels;

    TLevelHarmony *harmony(int level)
    {
        // Returns a new heap block that the caller owns; the tests wrap it in unique_ptr. If the
        // row fetch fails, the block stays default and no warning is logged.
        auto *block = new TLevelHarmony;
        TSqlQuery row;
        QString error;
        if (levels.row(level, row, error))
            block->readFields(row, 128);
        return block;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        QStringList flags;
        // Every level gets all sixteen key-signature flags off plus the same two flags. The levels
        // differ only in roman style, figured bass and starting pitch.
        for (int i = 0; i < 8; ++i)
            flags << QStringLiteral("KEY_SHARP_%1 = 0").arg(i) << QStringLiteral("KEY_FLAT_%1 = 0").arg(i);
        flags << "SHOW_KEY_SIGNATURE = 1" << "ALTERNATE_INVERSION_NAME = 1";
        // QStringList(flags) makes a copy, so the shared base list is not lengthened between
        // levels.
        QVERIFY2(levels.addLevel(1, QStringList(flags) << "CS_ROMAN = 2" << "CS_FIGURED_BASS = 0" << "STARTING_PITCH = 2", error),
                 qPrintable(error));
        QVERIFY2(levels.addLevel(2, QStringList(flags) << "CS_ROMAN = 1" << "CS_FIGURED_BASS = 1" << "STARTING_PITCH = 1", error),
                 qPrintable(error));
        QVERIFY2(levels.addLevel(3, QStringList(flags) << "CS_ROMAN = 3" << "CS_FIGURED_BASS = 1" << "STARTING_PITCH = 0", error),
                 qPrintable(error));
    }

    void chordSymbols_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("roman");
        QTest::addColumn<int>("readBack");
        QTest::newRow("small caps in minor, letters") << 1 << 2 << 2;
        QTest::newRow("capitals, figured bass") << 2 << 1 << 1;
        // Level 3 stores roman style 3. Of radios 0 to 2, none matches -1, so none is checked, and
        // the read-back gives style 0.
        QTest::newRow("unknown style") << 3 << -1 << 0;
    }
    void chordSymbols()
    {
        QFETCH(int, level);
        QFETCH(int, roman);
        QFETCH(int, readBack);
        std::unique_ptr<TLevelHarmony> block(harmony(level));
        TSelectChordSymbols selector;
        selector.setChordSymbols(*block);
        for (int style = 0; style < 3; ++style)
            QCOMPARE(selector.romanRadio(style)->isChecked(), style == roman);
        QCOMPARE(selector.inversionRadio(true)->isChecked(), block->figuredBass);
        TLevelHarmony back;
        // The romanStyle preset of 9 must be overwritten. alternateInversionName is preset true,
        // and the read-back is expected to leave it true.
        back.romanStyle = 9;
        back.alternateInversionName = true;
        selector.chordSymbols(back);
        QCOMPARE(back.romanStyle, readBack);
        QCOMPARE(back.figuredBass, block->figuredBass);
        QVERIFY(back.alternateInversionName);
        // Clicking radio 0 and the other inversion radio changes both read-back fields.
        selector.romanRadio(0)->click();
        selector.inversionRadio(!block->figuredBass)->click();
        selector.chordSymbols(back);
        QCOMPARE(back.romanStyle, 0);
        QCOMPARE(back.figuredBass, !block->figuredBass);
    }

    void newChordSymbols()
    {
        TSelectChordSymbols selector;
        TLevelHarmony back;
        // An untouched selector reports style 0 and no figured bass, overwriting both presets.
        back.romanStyle = 2;
        back.figuredBass = true;
        selector.chordSymbols(back);
        QCOMPARE(back.romanStyle, 0);
        QVERIFY(!back.figuredBass);
    }

    void chordTerms()
    {
        TSelectChordTerm terms;
        TSelectChordSymbols symbols;
        // The symbols widget's enabled state follows the romanChanged argument.
        connect(&terms, &TSelectChordTerm::romanChanged, &symbols, &QWidget::setEnabled);
        bool names = false, numbers = true, roman = true, alternate = true;
        // A fresh term selector reports names only and clears the three presets that were true.
        terms.chordTerm(names, numbers, roman, alternate);
        QVERIFY(names && !numbers && !roman && !alternate);
        QSignalSpy spy(&terms, &TSelectChordTerm::romanChanged);
        std::unique_ptr<TLevelHarmony> block(harmony(1));
        // Turning roman off emits romanChanged(false) once and so disables the symbols widget.
        terms.setChordTerm(true, true, false, block->alternateInversionName);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toBool(), false);
        QVERIFY(!symbols.isEnabled());
        // Clicking term box 2 turns roman on again. The second emission re-enables the symbols
        // widget, and all four terms then read true; alternate comes from level 1's stored flag.
        terms.termBox(2)->click();
        QCOMPARE(spy.count(), 2);
        QVERIFY(symbols.isEnabled());
        terms.chordTerm(names, numbers, roman, alternate);
        QVERIFY(names && numbers && roman && alternate);
    }

    void startingPitch()
    {
        for (int level : {1, 2, 3}) {
            TLevelStartingPitch block;
            TSqlQuery row;
            QString error;
            QVERIFY2(levels.row(level, row, error), qPrintable(error));
            block.readFields(row, false);
            TSelectStartingPitch selector;
            // The preset 7 is overwritten with 0 by a fresh selector.
            int value = 7;
            selector.startingPitch(value);
            QCOMPARE(value, 0);
            // Levels 1, 2 and 3 store starting pitches 2, 1 and 0, and each value's radio must be
            // checked after setStartingPitch.
            selector.setStartingPitch(block.value);
            QVERIFY(selector.radio(block.value)->isChecked());
            selector.startingPitch(value);
            QCOMPARE(value, block.value);
            // Whatever the level stored, clicking PerfectCadence reads back 2.
            selector.radio(TSelectStartingPitch::PerfectCadence)->click();
            selector.startingPitch(value);
            QCOMPARE(value, 2);
        }
        TSelectStartingPitch selector;
        selector.setStartingPitch(1);
        // Hiding the note option still reads back the selected value 1.
        selector.setShowNote(false);
        int value = 0;
        selector.startingPitch(value);
        QCOMPARE(value, 1);
        selector.setStartingPitch(0);
        selector.setStartingPitch(1);
        // Value 3 is expected to read back as 0, although 1 was selected just before.
        selector.setStartingPitch(3);
        selector.startingPitch(value);
        QCOMPARE(value, 0);
    }
};

VELNOR_TEST_CLASS(ClefDirectionSelectorTest);
VELNOR_TEST_CLASS(NoteSelectorTest);
VELNOR_TEST_CLASS(IntervalBoxesTest);
VELNOR_TEST_CLASS(ChordOptionsTest);
#include "tst_optionboxes.moc"
