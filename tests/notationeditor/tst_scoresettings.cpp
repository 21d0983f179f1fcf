// The score settings dialog on a real score: parts added, copied, deleted and moved with their settings,
// the pitched and unpitched modes, and the score options applied on closing, which keep what the controls
// cannot show and ask before deleting notes.
#include "editortestsupport.h"

#include "support/modalanswerer.h"
#include "support/testmain.h"

#include "notationeditor/notationeditorsettings.h"
#include "notationview/notationwidget.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"
#include "uiwidgets/ttempowidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

using velnor::test::MessageBoxScript;

namespace {

// Each test prepares the score on notation first and only then calls open, because loadFromScore
// reads the score at that moment. notation is declared before dialog, so the dialog is destroyed
// first.
struct Dialog {
    TNotation notation;
    std::unique_ptr<TNotationEditorSettings> dialog;

    TNotationScore *score() { return notation.score(); }
    void open()
    {
        dialog = std::make_unique<TNotationEditorSettings>(&notation, nullptr);
        // Fills the controls from the score; on a score without parts it also adds one, as
        // emptyScoreGetsOneUnnamedPart shows.
        dialog->loadFromScore();
    }
    // A named part per channel, each with one bar.
    void addParts(const QList<int> &channels)
    {
        for (int c : channels) {
            TNotationPart *p = score()->addPart(-1);
            p->playChannel = c;
            p->partName = QStringLiteral("Part ch%1").arg(c);
        }
        // Adds a bar only when the score has none, so a score prepared with bars keeps them.
        if (score()->barCount() == 0)
            score()->addBar(-1);
        // Aligning after the parts are added gives the new parts measures for the existing bars.
        score()->alignBarsAndParts();
    }
};

} // namespace

class TestScoreSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // An empty string means all catalogues loaded from m_db.
        const QString error = editortest::loadCatalogues(m_db);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A score with a bar but no parts gets one editable, unnamed part on channel 1, listed as "<no
    // name>"; with one part, delete and both move buttons are off.
    void emptyScoreGetsOneUnnamedPart()
    {
        Dialog d;
        d.score()->addBar(-1);
        d.open();
        QCOMPARE(d.score()->partCount(), 1);
        const TNotationPart *p = d.score()->part(0);
        QVERIFY(p->editable);
        QVERIFY(p->partName.isEmpty());
        QVERIFY(!p->partNameDraw);
        QCOMPARE(p->playChannel, 1);
        QCOMPARE(d.dialog->Parts->count(), 1);
        QCOMPARE(d.dialog->Parts->item(0)->text(), QStringLiteral("<no name>"));
        QVERIFY(!d.dialog->btnDeletePart->isEnabled());
        QVERIFY(!d.dialog->btnUpPart->isEnabled());
        QVERIFY(!d.dialog->btnDownPart->isEnabled());
    }

    // The new part takes the lowest free channel and never 10. In the last row the list holds 1 to
    // 9 and 11 to 15, since removeLast drops 16; only 10 and 16 are unused, and the expected
    // channel is 1.
    void newPartTakesFreeChannel_data()
    {
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<int>("expected");
        QTest::newRow("after 1-3") << QList<int>{1, 2, 3} << 4;
        QTest::newRow("gap") << QList<int>{1, 3} << 2;
        QTest::newRow("skips 10") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << 11;
        QList<int> all;
        for (int c = 1; c <= 16; ++c)
            if (c != 10)
                all << c;
        all.removeLast();
        QTest::newRow("1-15 taken") << all << 1;
    }
    void newPartTakesFreeChannel()
    {
        QFETCH(QList<int>, used);
        QFETCH(int, expected);
        Dialog d;
        d.addParts(used);
        d.open();
        d.dialog->on_btnAddPart_clicked();
        QCOMPARE(d.score()->partCount(), used.size() + 1);
        QCOMPARE(d.score()->lastPart()->playChannel, expected);
        QVERIFY(d.score()->lastPart()->editable);
        // The new part becomes the selected row, and it has a measure for every bar.
        QCOMPARE(d.dialog->Parts->currentRow(), used.size());
        QCOMPARE(d.score()->lastPart()->measureCount(), d.score()->barCount());
    }

    void partButtonsFollowCountAndPosition()
    {
        Dialog d;
        d.addParts({1, 2});
        d.open();
        // With two parts and the first one selected, delete and down are enabled and up is not.
        QVERIFY(d.dialog->btnDeletePart->isEnabled());
        QVERIFY(!d.dialog->btnUpPart->isEnabled());
        QVERIFY(d.dialog->btnDownPart->isEnabled());
        while (d.score()->partCount() < 16)
            d.dialog->on_btnAddPart_clicked();
        // At 16 parts add and copy are disabled, and down too, because the last added part is
        // selected.
        QVERIFY(!d.dialog->btnAddPart->isEnabled());
        QVERIFY(!d.dialog->btnCopyPart->isEnabled());
        QVERIFY(!d.dialog->btnDownPart->isEnabled());
        // Calling the slots directly, past the disabled buttons, still adds nothing: the count
        // stays at 16.
        d.dialog->on_btnAddPart_clicked();
        d.dialog->on_btnCopyPart_clicked();
        QCOMPARE(d.score()->partCount(), 16);
        while (d.score()->partCount() > 1)
            d.dialog->on_btnDeletePart_clicked();
        QVERIFY(!d.dialog->btnDeletePart->isEnabled());
        // The delete slot also refuses to remove the last remaining part.
        d.dialog->on_btnDeletePart_clicked();
        QCOMPARE(d.score()->partCount(), 1);
        QCOMPARE(d.dialog->Parts->count(), 1);
    }

    void copyAppendsWithMeasures()
    {
        Dialog d;
        d.addParts({1, 2});
        editortest::fillMeasure(*d.score(), 0, 0, QStringLiteral("4C5 4D5 2E5"));
        d.open();
        // Copying row 0 appends the copy at the end with " Copied" after its name and the same
        // notes in its first measure; the list and the selection follow it.
        d.dialog->on_btnCopyPart_clicked();
        QCOMPARE(d.score()->partCount(), 3);
        const TNotationPart *copy = d.score()->part(2);
        QCOMPARE(copy->partName, QStringLiteral("Part ch1 Copied"));
        QCOMPARE(notationtest::voiceText(*copy->measureAt(0)->voiceAt(0)),
                 notationtest::voiceText(*d.score()->part(0)->measureAt(0)->voiceAt(0)));
        QCOMPARE(d.dialog->Parts->item(2)->text(), QStringLiteral("Part ch1 Copied"));
        QCOMPARE(d.dialog->currentPart(), 2);
        // A part without a name copies without one.
        d.dialog->PartName->setText(QString());
        d.dialog->on_PartName_textEdited(QString());
        d.dialog->on_btnCopyPart_clicked();
        QVERIFY(d.score()->part(3)->partName.isEmpty());
    }

    void moveAndDeleteKeepRowsInStep()
    {
        Dialog d;
        d.addParts({1, 2, 3});
        d.open();
        // Moving down swaps parts 0 and 1, and the selection and list text move with the part.
        d.dialog->on_btnDownPart_clicked();
        QCOMPARE(d.score()->part(1)->partName, QStringLiteral("Part ch1"));
        QCOMPARE(d.dialog->currentPart(), 1);
        QCOMPARE(d.dialog->Parts->item(1)->text(), QStringLiteral("Part ch1"));
        d.dialog->on_btnUpPart_clicked();
        QCOMPARE(d.score()->part(0)->partName, QStringLiteral("Part ch1"));
        QCOMPARE(d.dialog->currentPart(), 0);
        d.dialog->Parts->setCurrentRow(2);
        // Deleting the last of three rows selects the row above it and shows that part's name.
        d.dialog->on_btnDeletePart_clicked();
        QCOMPARE(d.score()->partCount(), 2);
        QCOMPARE(d.dialog->currentPart(), 1);
        QCOMPARE(d.dialog->PartName->text(), QStringLiteral("Part ch2"));
    }

    void nameIsStoredConverted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // A typed backslash followed by n becomes a line break; blanks and the placeholder are
        // stored as no name; outer spaces are trimmed.
        QTest::newRow("line break") << QStringLiteral("Violin\\nI") << QStringLiteral("Violin\nI");
        QTest::newRow("blanks") << QStringLiteral("   ") << QString();
        QTest::newRow("placeholder") << QStringLiteral("<no name>") << QString();
        QTest::newRow("trimmed") << QStringLiteral(" Flute ") << QStringLiteral("Flute");
    }
    void nameIsStoredConverted()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Dialog d;
        d.addParts({1, 2});
        d.open();
        d.dialog->PartName->setText(typed);
        d.dialog->on_PartName_textEdited(typed);
        // The stored name is checked after the selection moves away from row 0.
        d.dialog->Parts->setCurrentRow(1);
        QCOMPARE(d.score()->part(0)->partName, stored);
        d.dialog->Parts->setCurrentRow(0);
        // Shown again, a line break is written back as backslash followed by n.
        QCOMPARE(d.dialog->PartName->text(), QString(stored).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    }

    void unpitchedAndBack()
    {
        Dialog d;
        d.addParts({1, 2});
        d.open();
        int snare = 0;
        // The snare is the unpitched instrument whose MIDI drum number is 38; the test needs one
        // in the catalogue.
        for (const TInstrument *instrument : TInstrumentData::instance().instruments)
            if (instrument->UNPITCHED && instrument->MIDI_DRUM_NUMBER == 38)
                snare = instrument->INSTRUMENT_NUM;
        QVERIFY(snare > 0);
        // Unpitched selects the snare, a percussion clef and channel 10, and locks the clef,
        // channel and brace controls.
        d.dialog->Unpitched->click();
        QCOMPARE(d.dialog->PartInstrument->currentValue(0), snare);
        QCOMPARE(d.dialog->PartClefType->currentValue(0), int(TClefTypeClass::ctPercussion));
        QVERIFY(!d.dialog->PartClefType->isEnabled());
        QCOMPARE(d.dialog->PartMidiInstrument->currentValue(0), 38);
        QCOMPARE(d.dialog->PartMidiChannel->currentValue(0), 10);
        QVERIFY(!d.dialog->PartMidiChannel->isEnabled());
        QVERIFY(!d.dialog->PartHasBraceToNext->isEnabled());
        // Changing rows writes the settings into part 0, including one staff line and key range 0.
        d.dialog->Parts->setCurrentRow(1);
        const TNotationPart *drums = d.score()->part(0);
        QCOMPARE(drums->staffLines, 1);
        QCOMPARE(drums->playChannel, 10);
        QCOMPARE(drums->instrumentNumber, snare);
        QCOMPARE(drums->instrumentKeyRangeNumber, 0);
        QCOMPARE(drums->playInstrument, 38);
        d.dialog->Parts->setCurrentRow(0);
        QVERIFY(d.dialog->Unpitched->isChecked());
        // Pitched resets the controls to instrument 35, treble clef, MIDI instrument 1 and channel
        // 1; after a row change part 0 has five staff lines again.
        d.dialog->Pitched->click();
        QCOMPARE(d.dialog->PartInstrument->currentValue(0), 35);
        QCOMPARE(d.dialog->PartClefType->currentValue(-1), int(TClefTypeClass::ctTreble));
        QCOMPARE(d.dialog->PartMidiInstrument->currentValue(0), 1);
        QCOMPARE(d.dialog->PartMidiChannel->currentValue(0), 1);
        d.dialog->Parts->setCurrentRow(1);
        QCOMPARE(d.score()->part(0)->staffLines, 5);
        QCOMPARE(d.score()->part(0)->playChannel, 1);
    }

    void braceOnlyForGrandStaffAboveAnotherPart()
    {
        // The piano's key range uses a grand staff; the braced part below shows no name.
        const TInstrumentKeyRange *piano = nullptr;
        // The first pitched key ranges found with and without a grand staff, one of each.
        const TInstrumentKeyRange *single = nullptr;
        for (const TInstrumentKeyRange *r : TInstrumentData::instance().keyRanges) {
            if (!r->instrument || r->instrument->UNPITCHED)
                continue;
            if (r->instrument->USES_GRAND_STAFF && !piano)
                piano = r;
            if (!r->instrument->USES_GRAND_STAFF && !single)
                single = r;
        }
        QVERIFY(piano && single);
        Dialog d;
        d.addParts({1, 2});
        d.score()->part(0)->instrumentKeyRangeNumber = piano->INSTRUMENT_KEY_RANGE_NUM;
        d.score()->part(0)->instrumentNumber = piano->INSTRUMENT_NUM;
        d.score()->part(0)->hasBrace = true;
        d.open();
        // The brace control is enabled only for a grand-staff part with another part below it.
        QVERIFY(d.dialog->PartHasBraceToNext->isEnabled());
        QVERIFY(d.dialog->PartHasBraceToNext->isChecked());
        d.dialog->Parts->setCurrentRow(1);
        QVERIFY(!d.dialog->PartHasBraceToNext->isEnabled());
        // The braced part below has its name drawing disabled and unchecked.
        QVERIFY(!d.dialog->PartNameDraw->isEnabled());
        QVERIFY(!d.dialog->PartNameDraw->isChecked());
        d.dialog->Parts->setCurrentRow(0);
        // Choosing a single-staff instrument disables the brace; after a row change the brace is
        // cleared from part 0 and part 1 may draw its name again.
        d.dialog->PartInstrument->setCurrentValue(single->INSTRUMENT_KEY_RANGE_NUM);
        QVERIFY(!d.dialog->PartHasBraceToNext->isEnabled());
        d.dialog->Parts->setCurrentRow(1);
        QVERIFY(!d.score()->part(0)->hasBrace);
        QVERIFY(d.dialog->PartNameDraw->isEnabled());
    }

    void closingAppliesScoreOptions()
    {
        Dialog d;
        d.addParts({1});
        d.open();
        d.dialog->TimeSig->setCurrentValue(TTimeSigClass::ts34);
        d.dialog->KeySig->setCurrentValue(-3);
        d.dialog->NumBars->setCurrentValue(4);
        const int quarter = notation::durationTicks(4, 0);
        QVERIFY(d.dialog->Anacrusis->indexOfValue(quarter) > 0);
        d.dialog->Anacrusis->setCurrentIndex(d.dialog->Anacrusis->indexOfValue(quarter));
        d.dialog->tempo->tempoList()->setCurrentValue(120);
        MessageBoxScript boxes;
        // Closing applies the options without asking, since no notes are lost, and the dialog
        // result is Accepted.
        d.dialog->close();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
        const TNotationScore *s = d.score();
        QCOMPARE(s->defaultTimeSig, int(TTimeSigClass::ts34));
        QCOMPARE(s->keySignatureAccidentals(), -3);
        QCOMPARE(s->anacrusisLength, quarter);
        // Four bars plus the pick-up give five, and bar 0 takes the pick-up's length.
        QCOMPARE(s->barCount(), 5);
        QCOMPARE(s->barCountWithoutAnacrusis(), 4);
        QCOMPARE(s->barAt(0)->irregularLength, quarter);
        QCOMPARE(s->playTempo, 120);
    }

    void timeSigChangeKeepsOfferedAnacrusis_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("kept");
        // A quarter pick-up is shorter than a 3/4 bar and stays; in the two dropped rows the
        // pick-up equals a full bar of the new signature, a half in 2/4 and a dotted half in 3/4.
        QTest::newRow("quarter 4/4 to 3/4") << int(TTimeSigClass::ts44) << notation::durationTicks(4, 0)
                                             << int(TTimeSigClass::ts34) << true;
        QTest::newRow("half 4/4 to 2/4") << int(TTimeSigClass::ts44) << notation::durationTicks(2, 0)
                                          << int(TTimeSigClass::ts24) << false;
        QTest::newRow("dotted half 4/4 to 3/4") << int(TTimeSigClass::ts44) << notation::durationTicks(2, 1)
                                                 << int(TTimeSigClass::ts34) << false;
    }
    void timeSigChangeKeepsOfferedAnacrusis()
    {
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(int, to);
        QFETCH(bool, kept);
        Dialog d;
        d.addParts({1});
        d.open();
        d.dialog->TimeSig->setCurrentValue(from);
        const int index = d.dialog->Anacrusis->indexOfValue(length);
        // A positive index shows the length is listed and is not the first entry.
        QVERIFY(index > 0);
        d.dialog->Anacrusis->setCurrentIndex(index);
        d.dialog->TimeSig->setCurrentValue(to);
        // When dropped, the selection's value becomes 0.
        QCOMPARE(d.dialog->Anacrusis->currentValue(-1), kept ? length : 0);
        QCOMPARE(d.score()->defaultTimeSig, int(TTimeSigClass::ts44));  // nothing written before closing
        QCOMPARE(d.score()->anacrusisLength, 0);
    }

    // Values the controls cannot show stay in the score when the dialog closes untouched.
    void keepsValuesControlsCannotShow_data()
    {
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<int>("anacrusis");
        QTest::addColumn<int>("tempo");
        QTest::newRow("mixed time signature") << int(TTimeSigClass::tsMixed) << 0 << 90;
        QTest::newRow("no time signature") << int(TTimeSigClass::tsNone) << 0 << 90;
        // One and a half quarters plus 5 ticks, a length the pick-up list does not offer.
        QTest::newRow("unlisted anacrusis") << int(TTimeSigClass::ts44) << notation::durationTicks(4, 0) * 3 / 2 + 5 << 90;
        QTest::newRow("tempo above range") << int(TTimeSigClass::ts44) << 0 << 400;
        QTest::newRow("tempo below range") << int(TTimeSigClass::ts44) << 0 << 10;
    }
    void keepsValuesControlsCannotShow()
    {
        QFETCH(int, timeSig);
        QFETCH(int, anacrusis);
        QFETCH(int, tempo);
        Dialog d;
        d.addParts({1});
        TNotationScore *s = d.score();
        s->defaultTimeSig = timeSig;
        s->playTempo = tempo;
        s->anacrusisLength = anacrusis;
        s->setBarCount(3, 0);
        // One note per bar so any bar or note lost on closing shows in the count.
        for (int b = 0; b < s->barCount(); ++b)
            editortest::fillMeasure(*s, 0, b, QStringLiteral("4C5"));
        const int notes = editortest::noteCount(*s);
        d.open();
        MessageBoxScript boxes;
        d.dialog->close();
        // Closing without changes asks nothing and leaves time signature, pick-up, tempo and notes
        // as set.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(s->defaultTimeSig, timeSig);
        QCOMPARE(s->anacrusisLength, anacrusis);
        QCOMPARE(s->playTempo, tempo);
        QCOMPARE(editortest::noteCount(*s), notes);
    }

    // Closing with options that delete notes asks; No leaves the score's bars and options as they were.
    void asksBeforeDeletingNotes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("notesInLastBar");
        QTest::addColumn<bool>("asks");
        // Each row has notes in bar 0 and, when notesInLastBar is set, in bar 3, the last. Only
        // changes that cut into that bar ask: fewer bars, or a compensating pick-up that shortens
        // it; without a pick-up, compensating shortens nothing, and adding a pick-up loses no
        // notes.
        QTest::newRow("fewer bars, notes at end") << "bars" << true << true;
        QTest::newRow("fewer bars, empty end") << "bars" << false << false;
        QTest::newRow("short last bar, notes at end") << "short" << true << true;
        QTest::newRow("short last bar, empty end") << "short" << false << false;
        QTest::newRow("anacrusis added") << "anacrusis" << true << false;
        QTest::newRow("short last bar without anacrusis") << "short-full" << true << false;
    }
    void asksBeforeDeletingNotes()
    {
        QFETCH(QString, change);
        QFETCH(bool, notesInLastBar);
        QFETCH(bool, asks);
        // Each row runs twice on a fresh dialog, first answering No, then Yes.
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            Dialog d;
            d.addParts({1});
            TNotationScore *s = d.score();
            if (change == QLatin1String("short"))
                s->anacrusisLength = notation::durationTicks(4, 0);
            // Both branches give four bars, because the count excludes the pick-up.
            s->setBarCount(s->anacrusisLength > 0 ? 3 : 4, 0);
            editortest::fillMeasure(*s, 0, 0, QStringLiteral("1C5"));
            if (notesInLastBar)
                editortest::fillMeasure(*s, 0, 3, QStringLiteral("1G5"));
            const int notes = editortest::noteCount(*s);
            d.open();
            if (change == QLatin1String("bars"))
                d.dialog->NumBars->setCurrentValue(2);
            else if (change.startsWith(QLatin1String("short")))
                d.dialog->AnacrusisCompensating->setChecked(true);
            else
                d.dialog->Anacrusis->setCurrentIndex(1);
            MessageBoxScript boxes({answer});
            d.dialog->close();
            QCOMPARE(boxes.count(), asks ? 1 : 0);
            // Options count as applied when nothing was asked or Yes was answered.
            const bool applied = !asks || answer == QMessageBox::Yes;
            // After No the score keeps four bars, all its notes and no compensating pick-up.
            if (!applied) {
                QCOMPARE(s->barCount(), 4);
                QCOMPARE(editortest::noteCount(*s), notes);
                QVERIFY(!s->anacrusisCompensating);
            } else if (change == QLatin1String("bars")) {
                QCOMPARE(s->barCount(), 2);
            } else if (change == QLatin1String("anacrusis")) {
                QCOMPARE(s->barCount(), 5);
                QCOMPARE(editortest::noteCount(*s), notes);
            }
            // When the user was asked and said Yes, some notes are gone.
            if (applied && asks)
                QVERIFY(editortest::noteCount(*s) < notes);
            // The result is Accepted in every case, including after No.
            QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
        }
    }

    void onlyAnacrusisBarShowsOneAndGrowsToTwo()
    {
        Dialog d;
        d.addParts({1});
        TNotationScore *s = d.score();
        s->anacrusisLength = notation::durationTicks(4, 0);
        // The score's single bar holds only the pick-up length.
        s->barAt(0)->irregularLength = s->anacrusisLength;
        d.open();
        // The control counts that single bar as 1, and closing adds a full bar after the pick-up.
        QCOMPARE(d.dialog->NumBars->currentValue(0), 1);
        d.dialog->close();
        QCOMPARE(s->barCount(), 2);
    }

    void manyBarsOfferTheirCount()
    {
        Dialog d;
        d.addParts({1});
        // The bar list offers every count up to the score's own, here 1005 entries, and selects
        // it.
        d.score()->setBarCount(1005, 0);
        d.open();
        QCOMPARE(d.dialog->NumBars->count(), 1005);
        QCOMPARE(d.dialog->NumBars->currentValue(0), 1005);
    }

private:
    // Catalogue database, loaded by editortest::loadCatalogues in initTestCase.
    velnor::test::TestDatabase m_db;
};

VELNOR_TEST_CLASS(TestScoreSettings);
#include "tst_scoresettings.moc"
