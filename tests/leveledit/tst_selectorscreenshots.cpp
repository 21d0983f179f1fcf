// Every selector filled as a level editor fills it, shown and grabbed into the test's build folder for a
// look (run this class under xvfb-run to see them drawn by a real window system).
#include "leveledit/selectors/tselectavailable.h"
#include "notation/notationfonts.h"
#include "leveledit/selectors/tselectchordoptions.h"
#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectcontrollers.h"
#include "leveledit/selectors/tselectdurations.h"
#include "leveledit/selectors/tselectintervals.h"
#include "leveledit/selectors/tselectintervalsgrid.h"
#include "leveledit/selectors/tselectkeys.h"
#include "leveledit/selectors/tselectkeysigs.h"
#include "leveledit/selectors/tselectnotes.h"
#include "leveledit/selectors/tselectnotewidget.h"
#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "leveledit/selectors/tselectrhythmelements.h"
#include "leveledit/selectors/tselectrhythmfragments.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "theory/beatpositions.h"
#include "generators/rhythmfragment.h"
#include "generators/rhythmgenerator.h"
#include "theory/interval.h"
#include "theory/timesig.h"
#include "topicsframework/levelblocks/levelclefs.h"
#include "topicsframework/levelblocks/levelcontrollers.h"
#include "topicsframework/levelblocks/levelharmony.h"
#include "topicsframework/levelblocks/levelkeys.h"
#include "uiwidgets/ttablewidget.h"
#include "uiwidgets/tselectscaledegree.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>

using selectortest::shoot;

// Each slot builds selectors, fills them with fixed values and hands each one to shoot under its
// own name. Qt Test runs initTestCase before any other slot, so the stored levels and the
// catalogues it reads are ready for every slot.
class SelectorScreenshots : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;

private slots:
    // The levels database has to open first, because the time-signature data and the rhythm
    // fragments are both read through levels.db(). If initTestCase fails, Qt Test runs none of the
    // other slots.
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        TTaskResult result;
        QVERIFY2(TTimeSigData::instance().readDB(result, levels.db()), qPrintable(result.fullText()));
        QVERIFY2(loadRhythmFragments(rhythmFragments(), result, levels.db()), qPrintable(result.fullText()));
        TTaskResult fonts;
        // A missing music font skips the class instead of failing it. A QSKIP in initTestCase
        // skips every slot that follows.
        if (!notation::loadMusicFonts(fonts))
            QSKIP(qPrintable(QStringLiteral("The music font is missing: ") + fonts.fullText()));
    }

    void keysAndClefs()
    {
        TLevelKeySignatures signatures;
        // The chained assignment sets three entries to true: sharps index 2, and flats indexes 3
        // and 1.
        signatures.sharps[2] = signatures.flats[3] = signatures.flats[1] = true;
        TSelectKeySigs keySigs;
        keySigs.setKeySigs(signatures);
        shoot(&keySigs, QStringLiteral("keysigs"));

        TSelectKeys keys;
        keys.setKeys({TKey(TTonalityClass::tonMajor, 0, true), TKey(TTonalityClass::tonMajor, 2, true),
                      TKey(TTonalityClass::tonHarmonicMinor, 1, false)});
        shoot(&keys, QStringLiteral("keys"));

        TLevelClefs block;
        block.voiceAllowed = true;
        block.bass = block.alto = true;
        TSelectClefs clefs;
        // Alto, tenor and the horizontal layout are set on the widget before the block is applied.
        // The block itself only turns on voiceAllowed, bass and alto.
        clefs.setAltoClef(true);
        clefs.setTenorClef(true);
        clefs.setVerticalLayout(false);
        clefs.setClefs(block);
        shoot(&clefs, QStringLiteral("clefs"));

        TSelectDirections directions;
        directions.setDirections(true, false, true);
        shoot(&directions, QStringLiteral("directions"));
    }

    void notesAndIntervals()
    {
        TSelectNotes notes;
        // Seven of the twelve flags are true, at indexes 0, 2, 4, 5, 7, 9 and 11.
        bool flags[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
        notes.setNotes(flags);
        shoot(&notes, QStringLiteral("notes"));

        TSelectNotesGrid grid;
        grid.setNotes({TNoteNameClass::nnC, TNoteNameClass::nnFsh, TNoteNameClass::nnBfl, TNoteNameClass::nnEshsh});
        shoot(&grid, QStringLiteral("notesgrid"));

        TLevelIntervalGroup block;
        using I = TIntervalNameClass;
        block.allowedIntervals = {I::intUnison, I::intMin2, I::intMaj2, I::intMin3, I::intMaj3, I::intPer4,
                                  I::intAug4, I::intPer5, I::intMin6, I::intMaj6, I::intMin7, I::intMaj7, I::intPer8};
        block.allowedGroups = {1, 2, 3};
        // Each pair is a group and an interval. intMaj3 is selected in groups 1 and 2, and group 3
        // holds two entries, so the grid shows the same interval in several groups and several
        // intervals in one group.
        block.selected = {{1, I::intMaj3}, {2, I::intMaj3}, {3, I::intPer5}, {3, I::intUnison}, {1, I::intPer8}};
        TSelectIntervalsGrid intervals;
        intervals.setIntervalGroup(block);
        shoot(&intervals, QStringLiteral("intervalsgrid"), QSize(320, 460));

        TSelectIntervals simple;
        // Only seven initialisers are given. The remaining five entries are zero-initialised to
        // false, so indexes 2, 3 and 6 are the only true ones.
        bool twelve[12] = {false, false, true, true, false, false, true};
        simple.setValues(twelve);
        shoot(&simple, QStringLiteral("intervals"));

        TSelectIntervalsComp compound;
        // The empty braces zero all 25 entries, and then four of them are set. Compound intervals
        // are enabled only after the values are in.
        bool all[25] = {};
        all[4] = all[12] = all[18] = all[24] = true;
        compound.setValues(all);
        compound.setCompoundEnabled(true);
        shoot(&compound, QStringLiteral("intervalscomp"));
    }

    void listsAndControllers()
    {
        TSelectAvailable available;
        const char *const scales[] = {"Major", "Natural Minor", "Harmonic Minor", "Melodic Minor", "Dorian",
                                      "Phrygian", "Lydian", "Mixolydian", "Locrian", "Whole Tone"};
        // The item values run from 1 to 10 (i + 1). The bound of 10 matches the ten names in the
        // array, and a larger bound would read past its end.
        for (int i = 0; i < 10; ++i)
            available.addItem(i + 1, QLatin1String(scales[i]), false);
        available.setAvailableCurrentRow(0);
        available.setAvailableTitle(QStringLiteral("Available Scales"));
        available.setSelectedTitle(QStringLiteral("Included Scales"));
        available.setSelectedValues({7, 5, 1});
        shoot(&available, QStringLiteral("available"), QSize(520, 240));

        TLevelControllers block;
        block.enabled[0] = block.enabled[1] = true;
        block.defaultController = 1;
        block.disableOtherEntry = true;
        TSelectControllers controllers;
        controllers.setControllers(block);
        shoot(&controllers, QStringLiteral("controllers"));
    }

    void rhythm()
    {
        QList<TDuration> offered;
        TDuration::availableDurations(offered, TTimeSigClass::ts44, true, true, 1);
        QString grouping = QStringLiteral("S");
        // The TBeatPositions is a temporary built over the list and destroyed at the end of the
        // statement. Whatever it does, it does in its constructor.
        TBeatPositions(offered, TTimeSigClass::ts44, grouping);
        TSelectDurations durations;
        durations.setDurations(offered, {TDuration(4), TDuration(4, 1), TDuration(2), TDuration(8, 0, true)});
        shoot(&durations, QStringLiteral("durations"), QSize(560, 320));

        TTableWidget table;
        // The controller is built on the table and is not deleted in this slot. The table, not the
        // controller, is what gets shot.
        auto *controller = new TSelectDurationsGridController(&table);
        QList<TDuration> plain;
        // This is a 6/8 list for the grid. It reuses the "S" grouping from the 4/4 list above.
        TDuration::availableDurations(plain, TTimeSigClass::ts68, true, true, 1);
        TBeatPositions(plain, TTimeSigClass::ts68, grouping);
        controller->setDurations(plain, {TDuration(8), TDuration(4, 1)});
        shoot(&table, QStringLiteral("durationsgrid"), QSize(560, 360));

        TSelectRhythmAccuracy accuracy;
        accuracy.setAccuracy(2);
        shoot(&accuracy, QStringLiteral("accuracy"), QSize(260, 70));

        TRhythmGenerator generator;
        generator.timeSig = TTimeSigClass::ts44;
        generator.grouping = QStringLiteral("S");
        generator.durations = {TDuration(4), TDuration(8), TDuration(2), TDuration(16)};
        // The time signature, grouping and durations are set before selectFragments runs. The grid
        // then gets fragments 3, 12 and 28 from this generator.
        generator.selectFragments(false);
        TTableWidget fragments;
        auto *fragmentGrid = new TSelectRhythmFragmentsGridController(&fragments);
        // The header is hidden before the fragments are filled in and before the shot, so the
        // picture shows no header row.
        fragments.horizontalHeader()->hide();
        fragmentGrid->setFragments(generator, {3, 12, 28});
        shoot(&fragments, QStringLiteral("fragments"), QSize(360, 560));

        TSelectRhythmElementsBtn palette;
        palette.selectElement(4);
        shoot(&palette, QStringLiteral("elementbuttons"));
        // The same palette is shot twice. The second picture differs from the first only by this
        // switch.
        palette.setSimpleTime(false);
        shoot(&palette, QStringLiteral("elementbuttons_compound"));

        TSelectRhythmElements elements;
        elements.setElementChecked(0, true);
        elements.setElementChecked(7, true);
        elements.setElementEnabled(10, false);
        shoot(&elements, QStringLiteral("elementchecks"), QSize(701, 436));
    }

    void notesAndNaming()
    {
        TStartNoteRange range;
        // The range runs from C4 to C6, and the start pitch F#6 lies above its upper end.
        range.range = TPitchRange(TPitch(TNoteNameClass::nnC, 4), TPitch(TNoteNameClass::nnC, 6), TPitchRange::rtCustom);
        range.start = TPitch(TNoteNameClass::nnFsh, 6);
        TSelectNoteWidget picker;
        picker.setAutoColor(true);
        picker.setStartNoteRange(range, TClefTypeClass::ctNone);
        shoot(&picker, QStringLiteral("notepicker"), QSize(200, 260));

        TSelectScaleDegree pad;
        pad.setScaDeg(TKey(TTonalityClass::tonMajor, 4, true), TScaDeg(3, 0));
        shoot(&pad, QStringLiteral("scaledegree"));

        TLevelHarmony harmony;
        harmony.romanStyle = 2;
        harmony.figuredBass = true;
        TSelectChordSymbols symbols;
        symbols.setChordSymbols(harmony);
        shoot(&symbols, QStringLiteral("chordsymbols"));

        TSelectChordTerm terms;
        terms.setChordTerm(true, false, true, true);
        shoot(&terms, QStringLiteral("chordterm"));

        TSelectStartingPitch pitch;
        pitch.setStartingPitch(TSelectStartingPitch::PerfectCadence);
        shoot(&pitch, QStringLiteral("startingpitch"));
    }
};

// The class is declared in this .cpp, so its meta-object code comes from the .moc file included
// after the macro.
VELNOR_TEST_CLASS(SelectorScreenshots);
#include "tst_selectorscreenshots.moc"
