// Every pane and input dialog filled as a level editor fills it, shown and grabbed into the test's
// build folder for a look (run this class under xvfb-run to see them drawn by a real window system).
#include "leveledit/dialogs/tfrminputnotenames.h"
#include "leveledit/dialogs/tfrminputrange.h"
#include "leveledit/dialogs/tfrminputrangestartnote.h"
#include "leveledit/dialogs/tfrminputstartnote.h"
#include "leveledit/dialogs/tleveleditrhythmfragments.h"
#include "leveledit/dialogs/tsolfegesyllablesform.h"
#include "leveledit/panes/tleveleditorchord.h"
#include "leveledit/panes/tleveleditorharmony.h"
#include "leveledit/panes/tleveleditorinstrument.h"
#include "leveledit/panes/tleveleditormelody.h"
#include "leveledit/panes/tleveleditormelodyrhythm.h"
#include "leveledit/panes/tleveleditorrhythm.h"
#include "leveledit/panes/tleveleditorscale.h"
#include "notation/notationfonts.h"
#include "panetestsupport.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/scale.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "generators/harmonydata.h"
#include "generators/melodydata.h"
#include "generators/rhythmgenerator.h"
#include "topicsframework/levelblocks/levelchord.h"
#include "topicsframework/levelblocks/levelharmony.h"
#include "topicsframework/levelblocks/levelmelody.h"
#include "topicsframework/levelblocks/levelrhythm.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QAbstractButton>
#include <QTest>

using selectortest::shoot;

// Each slot fills one pane or dialog with a small fixed selection and hands it to shoot under a
// file name, with a size for the panes. Apart from the setup in initTestCase, nothing about the
// grabbed content is asserted.
class PaneScreenshots : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        // The catalogues are loaded from the test database before any pane reads them. Without the
        // music font, QSKIP in initTestCase skips every slot of the class.
        QVERIFY2(panetest::loadCatalogues(levels.db(), error), qPrintable(error));
        TTaskResult fonts;
        if (!notation::loadMusicFonts(fonts))
            QSKIP(qPrintable(QStringLiteral("The music font is missing: ") + fonts.fullText()));
    }

    void listPanes()
    {
        TLevelEditorScale scales;
        TScaleList chosen(false);
        // The level's list is built from catalogue scales 0 and 3.
        chosen.append(TScaleList::instance()->at(0));
        chosen.append(TScaleList::instance()->at(3));
        scales.setLevelScales(chosen);
        shoot(&scales, QStringLiteral("pane_scales"), QSize(600, 260));

        TLevelEditorInstrument instruments;
        TInstrumentList level;
        level.items << TInstrumentData::instance().instruments.at(0) << TInstrumentData::instance().instruments.at(5);
        // The pane gets the whole instrument catalogue as the choices, and instruments 0 and 5 as
        // the level's own.
        instruments.setLevelInstruments(TInstrumentData::instance().instruments, level);
        shoot(&instruments, QStringLiteral("pane_instruments"), QSize(700, 260));

        TLevelChord block;
        for (int i = 0; i < 3; ++i)
            block.addChord(TChordList::instance()->chords.at(i)->CHORD_NUM)->ensureDefaultContexts();
        TLevelEditorChord chords;
        chords.setLevelChord(block, 124);
        shoot(&chords, QStringLiteral("pane_chords"), QSize(700, 260));
    }

    void harmonyPane()
    {
        TLevelHarmony block;
        // Tonality 1 is found or created, then given five chords and one vocabulary.
        TLevelHarmonyTonality *major = block.findOrCreateTonality(1);
        major->chords = {1, 4, 10, 13, 30};
        major->vocabs = {10038};
        TLevelEditorHarmony harmony;
        harmony.setLevelHarmony(block,
                                {1,  2,  3,  4,  5,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 20, 22,
                                 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 38, 44, 45, 47, 48, 50, 51},
                                157);
        shoot(&harmony, QStringLiteral("pane_harmony"), QSize(900, 620));
    }

    void melodyPanes()
    {
        TLevelMelody block;
        auto *major = new TLevelMelodyTonality;
        major->scaDegs = {1, 2, 3, 5};
        major->intervalMax = 7;
        TMel_NoteSetList sets(false);
        // Note sets within degrees 1, 2, 3 and 5 are gathered into sets. The first one, if there
        // is any, becomes the tonality's only note set, so an empty result still gives a pane to
        // grab.
        TMel_NoteSetList::withinDegrees(melodyNoteSets(), sets, 1, major->scaDegs);
        if (!sets.isEmpty())
            major->noteSets = {sets.at(0)->noteSetNum};
        block.tonalities << major;
        TLevelEditorMelody melody;
        melody.setLevelMelody(block);
        shoot(&melody, QStringLiteral("pane_melody"), QSize(560, 420));

        TLevelMelodyRhythm rhythm;
        rhythm.simpleRhythmLevel = 3;
        // Time-signature flags 0 and 3 are ticked along with the simple rhythm level.
        rhythm.timeSigFlags[0] = true;
        rhythm.timeSigFlags[3] = true;
        TLevelEditorMelodyRhythm melodyRhythm;
        melodyRhythm.setLevelMelodyRhythm(rhythm);
        shoot(&melodyRhythm, QStringLiteral("pane_melodyrhythm"), QSize(620, 420));
    }

    void rhythmPaneAndFragments()
    {
        TLevelRhythm block;
        auto *entry = new TLevelRhythmTimeSig;
        entry->notes = {TDuration(2), TDuration(4), TDuration(8)};
        entry->useSpecificFragments = true;
        entry->fragments = {1, 2};
        entry->tupletFragments = {27};
        block.timeSigs << entry;
        TLevelEditorRhythm rhythm;
        rhythm.setLevelRhythm(block);
        shoot(&rhythm, QStringLiteral("pane_rhythm"), QSize(900, 420));

        TRhythmGenerator generator;
        // Both fragment dialogs are fed from the same rhythm entry's parameters: once after
        // selecting plain fragments, and once after selecting tuplet fragments. The dialog's
        // second argument follows which kind was selected.
        entry->rhythmParams(generator, true);
        generator.selectFragments(false);
        TLevelEditRhythmFragments fragments(generator, false);
        shoot(&fragments, QStringLiteral("dialog_rhythmfragments"));
        TRhythmGenerator tuplets;
        entry->rhythmParams(tuplets, true);
        tuplets.selectTupletFragments();
        TLevelEditRhythmFragments tupletChooser(tuplets, true);
        shoot(&tupletChooser, QStringLiteral("dialog_tupletfragments"));
    }

    void inputDialogs()
    {
        TfrmInputNoteNames names({TNoteNameClass::nnC, TNoteNameClass::nnFsh});
        shoot(&names, QStringLiteral("dialog_notenames"));

        TStartNoteRange range;
        range.range.rangeType = TPitchRange::rtCustom;
        range.span = 12;
        range.up = range.down = true;
        TfrmInputRange rangeForm;
        rangeForm.setRange(range, true);
        // Emitting noteClicked on the top-note picker stands in for choosing B5, so the range
        // dialog is grabbed with a top note set.
        emit rangeForm.topNote()->noteClicked(TNoteNameClass::nnB, 5);
        shoot(&rangeForm, QStringLiteral("dialog_range"));

        // The start-note dialogs reuse the range as a copy, then fix E5 as the start with seven
        // steps of room above and no span.
        TStartNoteRange start = range;
        start.startFixed = true;
        start.start = TPitch(TNoteNameClass::nnE, 5);
        start.roomAbove = 7;
        start.span = 0;
        start.up = start.down = false;
        TfrmInputRangeStartNote rangeStart;
        rangeStart.setRange(start);
        shoot(&rangeStart, QStringLiteral("dialog_rangestartnote"));

        // The same copy gets G5 as the range's high note and an upward span of 7 for the
        // start-note dialog.
        start.range.high = TPitch(TNoteNameClass::nnG, 5);
        start.up = true;
        start.span = 7;
        start.roomAbove = 0;
        TfrmInputStartNote startNote(start);
        shoot(&startNote, QStringLiteral("dialog_startnote"));

        TSolfegeSyllablesForm solfege;
        // loadEdits fills the solfege form before it is grabbed.
        solfege.loadEdits();
        shoot(&solfege, QStringLiteral("dialog_solfege"));
    }
};

VELNOR_TEST_CLASS(PaneScreenshots);

#include "tst_panescreenshots.moc"
