// The three option panes of a syllabus: what they show of a drill options record, what they write
// back and which change flags that raises, and the rules that keep every chord and time signature
// with one enabled choice.
#include "admin/syllabus/syllabusoptionschordwidget.h"
#include "admin/syllabus/syllabusoptionstimesigwidget.h"
#include "admin/syllabus/syllabusoptionswidget.h"
#include "core/programsettings.h"
#include "instruments/chordpads/chordwidgets.h"
#include "leveledit/dialogs/tsolfegesyllablesform.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"
#include "syllabusworld.h"
#include "uiwidgets/tcheckboxlist.h"
#include "uiwidgets/tcombobox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using syllabus_test::SyllabusWorld;

namespace {

// A drill options record as the supplied default syllabus stores it.
TDrillOptions defaultOptions(const SyllabusWorld &world)
{
    // The key 15 is passed as given; if the world has no syllabus under it, a default-constructed
    // record is used instead, so the later assertions compare against that.
    const TSyllabus *syllabus = world.syllabus(15);
    return syllabus ? syllabus->drillOptions : TDrillOptions();
}

// True only when none of the four change flags is raised. Tests call it after saving a record that
// should come back exactly as it was loaded.
bool noFlags(const TDrillOptions &o)
{
    return !o.rowModified && !o.solfegeModified && !o.chordSymbolsModified && !o.groupingsModified;
}

// The first chord of the catalogue with at least `symbols` symbols.
const TChord *chordWithSymbols(int symbols)
{
    // Walks the catalogue in list order and skips deleted chords. It returns nullptr when no chord
    // has enough symbols, which callers check with QVERIFY before using the result.
    for (const TChord *chord : TChordList::instance()->chords)
        if (!chord->deleted && chord->symbols.count() >= symbols)
            return chord;
    return nullptr;
}

} // namespace

// Each slot builds its own SyllabusWorld and pane, so no pane state crosses between tests. The
// program language is a process-wide setting; the language test sets it and puts it back to en_US.
class SyllabusPanesTest : public QObject
{
    Q_OBJECT
private slots:
    // fillChoices runs before loadOptions so the combos hold values to select. Saving an unchanged
    // record must then raise no flag.
    void drillOptionsRoundTrip()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSyllabusOptionsWidget pane;
        pane.fillChoices();
        // The play-drum list must be longer than the non-empty tap-drum list.
        QVERIFY(pane.comboDrumPlay->count() > pane.comboDrumTap->count());
        QVERIFY(pane.comboDrumTap->count() > 0);
        TDrillOptions options = defaultOptions(world);
        pane.loadOptions(options);
        QCOMPARE(pane.comboDrumPlay->currentValue(0), options.drumNumber);
        QCOMPARE(pane.comboMetronomeBeat->currentValue(0), options.metronomeBeat);
        pane.saveOptions(options);
        QVERIFY(noFlags(options));

        // Only the do style: the row changes, the syllables are not marked.
        pane.movableDo->setChecked(true);
        // Along with the do style, the instrument choice and metronome start change. All of these
        // land in the row: rowModified rises and solfegeModified stays down. The movableDo radio
        // is stored as do style 1.
        pane.rbInstrumentRandom->setChecked(true);
        pane.comboMetronomeStart->setCurrentValue(pane.comboMetronomeStart->valueAt(0, 0));
        pane.saveOptions(options);
        QVERIFY(options.rowModified);
        QVERIFY(!options.solfegeModified);
        QCOMPARE(options.solfege.doStyle, 1);
        QVERIFY(options.randomInstrument);
        QCOMPARE(options.metronomeStart, pane.comboMetronomeStart->valueAt(0, 0));
    }

    // Stored values the pane cannot show: the two-handed tapping drums fall back to 56 and 39 (and are
    // written), an unknown instrument or do style stays as stored, and a reused pane does not carry the
    // do style of the record shown before.
    void storedValuesOutsideTheChoices()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSyllabusOptionsWidget pane;
        pane.fillChoices();
        TDrillOptions first = defaultOptions(world);
        // Do style 2 checks movableDoLa. Loading it first lets the next load prove that a style
        // with no radio clears the old check rather than keeping it.
        first.solfege.doStyle = 2;
        pane.loadOptions(first);
        QVERIFY(pane.movableDoLa->isChecked());

        TDrillOptions odd = defaultOptions(world);
        odd.drumNumberTapLeft = 0;
        odd.drumNumberTapRight = -1;
        odd.instrumentNumber = 9999;
        odd.solfege.doStyle = 7;
        pane.loadOptions(odd);
        QCOMPARE(pane.comboDrumTapLeft->currentValue(0), 56);
        QCOMPARE(pane.comboDrumTapRight->currentValue(0), 39);
        // Index -1 means no entry is selected, because instrument 9999 is not in the list.
        QCOMPARE(pane.comboInstrument->currentIndex(), -1);
        QCOMPARE(pane.doStyleGroup->checkedId(), -1);
        // The syllable editor stays disabled while no do style radio is checked.
        QVERIFY(!pane.btnSolfegeSyllables->isEnabled());
        pane.saveOptions(odd);
        // The row is marked because the two tap drums were replaced by the 56 and 39 fallbacks.
        // The unknown instrument and do style are written back unchanged.
        QVERIFY(odd.rowModified);
        QCOMPARE(odd.drumNumberTapLeft, 56);
        QCOMPARE(odd.drumNumberTapRight, 39);
        QCOMPARE(odd.instrumentNumber, 9999);
        QCOMPARE(odd.solfege.doStyle, 7);
        // Choosing a do style then makes its syllables editable.
        pane.show();
        QTest::mouseClick(pane.fixedDo, Qt::LeftButton, Qt::NoModifier, QPoint(8, pane.fixedDo->height() / 2));
        QVERIFY(pane.btnSolfegeSyllables->isEnabled());
    }

    // The only change is a renamed syllable, so saving must raise solfegeModified and not
    // rowModified. Saving also clears the pane's edited state.
    void syllableEditorMarksOnlyTheSyllables()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSyllabusOptionsWidget pane;
        pane.fillChoices();
        TDrillOptions options = defaultOptions(world);
        pane.loadOptions(options);
        // The answerer is created before the dialog opens. Its callback sets base syllable 1 to
        // "Zo" when the dialog is the syllables form, then closes whatever dialog it was given.
        velnor::test::MessageBoxAnswerer rename([](QWidget *dialog) {
            if (auto *form = qobject_cast<TSolfegeSyllablesForm *>(dialog))
                form->edit(1, TSolfegeSyllables::Base)->setText(QStringLiteral("Zo"));
            dialog->close();
        });
        // Calls the slot directly, which opens the modal editor. The call returns once the
        // answerer has closed it.
        pane.on_btnSolfegeSyllables_clicked();
        QVERIFY(rename.answered());
        QVERIFY(pane.syllablesWereEdited());
        pane.saveOptions(options);
        QVERIFY(options.solfegeModified);
        QVERIFY(!options.rowModified);
        QCOMPARE(options.solfege.syllable(1, TSolfegeSyllables::Base), QStringLiteral("Zo"));
        QVERIFY(!pane.syllablesWereEdited());
    }

    void languageRuleCompactFormAndRetranslate()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        // The language is set before the pane is built, so the pane starts under the German rule.
        TProgramSettings::instance()->langCurrent = QStringLiteral("de_DE");
        TSyllabusOptionsWidget pane;
        pane.fillChoices();
        TDrillOptions options = defaultOptions(world);
        options.rhythmUSFlag = true;
        options.rhythmUKFlag = true;
        pane.loadOptions(options);
        pane.retranslate();
        // Under that language the US box is disabled but keeps its stored check, and the UK box is
        // hidden. Saving must still keep both flags and leave the row unmarked.
        QVERIFY(!pane.cbRhythmUS->isEnabled());
        QVERIFY(pane.cbRhythmUS->isChecked());
        QVERIFY(pane.cbRhythmUK->isHidden());
        QCOMPARE(pane.comboDrumPlay->currentValue(0), options.drumNumber);
        QCOMPARE(pane.comboInstrument->currentValue(0), options.instrumentNumber);
        pane.saveOptions(options);
        QVERIFY(options.rhythmUSFlag && options.rhythmUKFlag && !options.rowModified);
        // Switching back to en_US and calling retranslate enables the US box again. It also
        // restores the global language for the tests that follow.
        TProgramSettings::instance()->langCurrent = QStringLiteral("en_US");
        pane.retranslate();
        QVERIFY(pane.cbRhythmUS->isEnabled());

        // The compact form hides the instrument, sound, metronome and solfege groups but keeps the
        // rhythm terminology group.
        pane.setShowForMain(true);
        QVERIFY(pane.showForMain());
        for (QWidget *w : {static_cast<QWidget *>(pane.groupInstrumentChoice),
                           static_cast<QWidget *>(pane.groupInstrumentSound), static_cast<QWidget *>(pane.groupMetronome),
                           static_cast<QWidget *>(pane.solfegeGroup)})
            QVERIFY(w->isHidden());
        QVERIFY(!pane.groupRhythmTerminology->isHidden());
        pane.setShowForMain(false);
        QVERIFY(!pane.showForMain());
    }

    void chordSymbolsRoundTrip()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSyllabusOptionsChordWidget pane;
        pane.fillChordList();
        // More than one row is needed so the test can later move the selection off a chord.
        QVERIFY(pane.chordList->count() > 1);
        TDrillOptions options = defaultOptions(world);
        QVERIFY(!options.chordSymbols.isEmpty());
        pane.loadOptions(options);
        const TChord *first = TChordList::instance()->chords.findChord(pane.shownChord());
        QVERIFY(first);
        QCOMPARE(pane.chordList->currentRow(), 0);
        QCOMPARE(pane.symbolFrames[0]->chord(), first->symbols.at(0)->SYMBOL);
        // Slots past the shown chord's symbol count, up to slotCount, must be disabled, unchecked
        // and empty.
        for (int i = first->symbols.count(); i < TSyllabusOptionsChordWidget::slotCount; ++i) {
            QVERIFY(!pane.checkBoxes[i]->isEnabled());
            QVERIFY(!pane.checkBoxes[i]->isChecked());
            QVERIFY(pane.symbolFrames[i]->chord().isEmpty());
        }
        // Unchecking and checking again gives the same map: nothing is marked.
        const bool wasChecked = pane.checkBoxes[0]->isChecked();
        // Toggling a box and toggling it back leaves a map equal to the loaded one. So the save
        // succeeds and no flag rises.
        pane.checkBoxes[0]->setChecked(!wasChecked);
        pane.checkBoxes[0]->setChecked(wasChecked);
        QVERIFY(pane.saveOptions(options));
        QVERIFY(noFlags(options));

        // A chord left with no enabled symbol is refused by name and stays selected.
        const TChord *many = chordWithSymbols(2);
        QVERIFY(many);
        pane.chordList->selectValue(many->CHORD_NUM);
        QCOMPARE(pane.shownChord(), many->CHORD_NUM);
        for (int i = 0; i < many->symbols.count() && i < TSyllabusOptionsChordWidget::slotCount; ++i)
            pane.checkBoxes[i]->setChecked(false);
        {
            velnor::test::MessageBoxAnswerer warning;
            // Picks row 1 if the chord sits at row 0, otherwise row 0, so the selection really
            // moves away from it. The warning is polled with QTRY because it may arrive after the
            // row change returns.
            pane.chordList->setCurrentRow(pane.chordList->rowOfValue(many->CHORD_NUM) == 0 ? 1 : 0);
            QTRY_VERIFY(warning.answered());
            QCOMPARE(warning.text(),
                     QStringLiteral("You must enable at least one symbol for the %1 chord!").arg(many->name));
        }
        // The refused move puts the list back on the invalid chord.
        QTRY_COMPARE(pane.chordList->currentValue(0), many->CHORD_NUM);
        QCOMPARE(pane.shownChord(), many->CHORD_NUM);
        // Enabling the second symbol makes the chord valid; the record takes the new map.
        pane.checkBoxes[1]->setChecked(true);
        QVERIFY(pane.saveOptions(options));
        QVERIFY(options.chordSymbolsModified);
        QVERIFY(options.chordSymbols.value(many->symbols.at(1)->SYMBOL_NUM));
        QVERIFY(!options.chordSymbols.value(many->symbols.at(0)->SYMBOL_NUM));
    }

    // An empty map: the shown chord is valid once a box is checked, but saving names the first other
    // chord of the catalogue without an enabled symbol and leaves the record alone.
    void chordSymbolsSaveChecksEveryChord()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSyllabusOptionsChordWidget pane;
        pane.fillChordList();
        // A default-constructed record has an empty symbol map, so every chord starts with nothing
        // enabled.
        TDrillOptions options;
        pane.loadOptions(options);
        pane.checkBoxes[0]->setChecked(true);
        QString expected;
        // Builds the expected message with the same walk as the pane: the first non-deleted chord
        // that has symbols, other than the one being shown.
        for (const TChord *chord : TChordList::instance()->chords)
            if (!chord->deleted && chord->hasSymbols() && chord->CHORD_NUM != pane.shownChord()) {
                expected = QStringLiteral("You must enable at least one symbol for the %1 chord!").arg(chord->name);
                break;
            }
        velnor::test::MessageBoxAnswerer warning;
        QVERIFY(!pane.saveOptions(options));
        QVERIFY(warning.answered());
        QCOMPARE(warning.text(), expected);
        // A refused save writes nothing: the map stays empty and the flag stays down.
        QVERIFY(options.chordSymbols.isEmpty());
        QVERIFY(!options.chordSymbolsModified);
    }

    void beamingRoundTrip()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSyllabusOptionsTimeSigWidget pane;
        // The list holds 35 time signatures. On load the first row, value 0, is shown.
        QCOMPARE(pane.timeSigList->count(), 35);
        TDrillOptions options = defaultOptions(world);
        pane.loadOptions(options);
        QCOMPARE(pane.shownTimeSig(), 0);
        QVERIFY(pane.saveOptions(options));
        QVERIFY(noFlags(options));

        // Rows in table order; the default one marked.
        pane.timeSigList->selectValue(TTimeSigClass::ts44);
        const TTimeSigItem &item = TTimeSigData::instance().item(TTimeSigClass::ts44);
        QCOMPARE(pane.beamGroupList->count(), item.groupings.size());
        // The default row is found by converting the default grouping number to its index in the
        // table's grouping list.
        const int defaultRow = item.groupingIndexOfNum(item.defaultGroupingNum());
        QVERIFY(pane.beamGroupList->item(defaultRow)->text().endsWith(QStringLiteral(" (default)")));
        // The group title names the beaming unit. Either the US or the UK note name is accepted.
        QVERIFY(pane.groupBoxGroupings->title().contains(QStringLiteral("eighth"), Qt::CaseInsensitive)
                || pane.groupBoxGroupings->title().contains(QStringLiteral("quaver"), Qt::CaseInsensitive));
        pane.timeSigList->selectValue(TTimeSigClass::ts616);
        QVERIFY(pane.groupBoxGroupings->title().contains(QStringLiteral("sixteenth"), Qt::CaseInsensitive)
                || pane.groupBoxGroupings->title().contains(QStringLiteral("semiquaver"), Qt::CaseInsensitive));

        // 3/4 with nothing enabled cannot be left.
        pane.timeSigList->selectValue(TTimeSigClass::ts34);
        // Unchecking every row leaves 3/4 with no enabled grouping.
        pane.beamGroupList->uncheckAll();
        {
            velnor::test::MessageBoxAnswerer warning;
            pane.timeSigList->selectValue(TTimeSigClass::ts24);
            QTRY_VERIFY(warning.answered());
            QCOMPARE(warning.text(), QStringLiteral("You must enable at least one grouping for the 3/4 time signature!"));
        }
        // The refused move returns the list to 3/4.
        QTRY_COMPARE(pane.timeSigList->currentValue(-1), int(TTimeSigClass::ts34));
        {
            velnor::test::MessageBoxAnswerer warning;
            // Saving while 3/4 is still invalid also fails and leaves groupingsModified down.
            QVERIFY(!pane.saveOptions(options));
            QVERIFY(warning.answered());
        }
        QVERIFY(!options.groupingsModified);
        // Enabling only the last row makes 3/4 valid. The record then maps 3/4 to a one-element
        // list holding that row's value.
        pane.beamGroupList->setRowChecked(pane.beamGroupList->count() - 1, true);
        QVERIFY(pane.saveOptions(options));
        QVERIFY(options.groupingsModified);
        const int lastValue = pane.beamGroupList->valueAt(pane.beamGroupList->count() - 1, 0);
        QCOMPARE(options.timeSigGroupings.value(TTimeSigClass::ts34), QList<int>{lastValue});

        // A second record shows its own groupings from the first row and stays untouched.
        TDrillOptions second = defaultOptions(world);
        // Loading a fresh record resets the shown row to 0. It also replaces the pane's working
        // groupings with that record's own map.
        pane.loadOptions(second);
        QCOMPARE(pane.shownTimeSig(), 0);
        QCOMPARE(pane.workingGroupings(), second.timeSigGroupings);
    }

    void beamingSaveChecksEveryType()
    {
        SyllabusWorld world;
        QVERIFY2(world.ok(), qPrintable(world.error));
        TSyllabusOptionsTimeSigWidget pane;
        TDrillOptions options = defaultOptions(world);
        // Two time signature types lose their groupings. The save warning names only 5/8, so a
        // single failing type is reported per save.
        options.timeSigGroupings.remove(TTimeSigClass::ts58);
        options.timeSigGroupings.remove(TTimeSigClass::tsCC);
        pane.loadOptions(options);
        velnor::test::MessageBoxAnswerer warning;
        QVERIFY(!pane.saveOptions(options));
        QVERIFY(warning.answered());
        QCOMPARE(warning.text(), QStringLiteral("You must enable at least one grouping for the 5/8 time signature!"));
        // The failed save leaves the record unmarked.
        QVERIFY(!options.groupingsModified);
    }
};

VELNOR_TEST_CLASS(SyllabusPanesTest);

#include "tst_syllabuspanes.moc"
