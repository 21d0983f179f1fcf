// The level editors' input dialogs: note names, range, range with starting note, starting note and
// the solfege syllable names, each worked through its controls and left through its own way out.
#include "leveledit/dialogs/tfrminputnotenames.h"
#include "leveledit/dialogs/tfrminputrange.h"
#include "leveledit/dialogs/tfrminputrangestartnote.h"
#include "leveledit/dialogs/tfrminputstartnote.h"
#include "leveledit/dialogs/tsolfegesyllablesform.h"
#include "leveledit/selectors/tselectnotewidget.h"
#include "support/modalanswerer.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <utility>

using velnor::test::MessageBoxAnswerer;

// QTest data columns need a registered metatype, so QList<TNoteName> is declared before it can be
// used as a column type.
Q_DECLARE_METATYPE(QList<TNoteName>)

namespace {

TPitch pitch(TNoteName name, int octave)
{
    return TPitch(name, octave);
}

// A custom range C4 to C6 with a fixed or random start and a content requirement.
TStartNoteRange customRange(bool fixed, TPitch start = TPitch(TNoteNameClass::nnC, 5))
{
    TStartNoteRange range;
    range.range.rangeType = TPitchRange::rtCustom;
    range.range.low = pitch(TNoteNameClass::nnC, 4);
    range.range.high = pitch(TNoteNameClass::nnC, 6);
    // The start is kept even when it is not fixed. The callers below rely on the C5 default or on
    // the start they pass in.
    range.startFixed = fixed;
    range.start = start;
    return range;
}

// Clearing first leaves the picker holding only the given note.
void putNote(TSelectNoteWidget *picker, TNoteName name, int octave)
{
    picker->clearNotes();
    picker->addNote(name, octave);
}

} // namespace

class InputDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Given is the list handed to the dialog, ticked is the boxes ticked on top of it, and
    // returned is the expected result. The first row's expected list shows that duplicates
    // collapse and the order follows the dialog, not the input. The third row shows that names
    // without a box are dropped.
    void noteNames_data()
    {
        QTest::addColumn<QList<TNoteName>>("given");
        QTest::addColumn<QList<TNoteName>>("ticked");
        QTest::addColumn<QList<TNoteName>>("returned");
        using N = TNoteNameClass;
        QTest::newRow("repeats and order") << QList<TNoteName>{N::nnBfl, N::nnC, N::nnC} << QList<TNoteName>{}
                                           << QList<TNoteName>{N::nnC, N::nnBfl};
        QTest::newRow("enharmonic names stay apart")
            << QList<TNoteName>{} << QList<TNoteName>{N::nnCsh, N::nnDfl} << QList<TNoteName>{N::nnCsh, N::nnDfl};
        QTest::newRow("names without a box are ignored")
            << QList<TNoteName>{N::nnEsh, N::nnNone, N::nnCflfl} << QList<TNoteName>{N::nnAsh}
            << QList<TNoteName>{N::nnAsh};
    }
    void noteNames()
    {
        QFETCH(QList<TNoteName>, given);
        QFETCH(QList<TNoteName>, ticked);
        QFETCH(QList<TNoteName>, returned);
        QList<TNoteName> notes = given;
        // The callback receives the modal dialog. It ticks the extra boxes and leaves the dialog
        // through OK.
        MessageBoxAnswerer hand([&ticked](QWidget *w) {
            auto *form = qobject_cast<TfrmInputNoteNames *>(w);
            for (TNoteName name : ticked)
                form->noteBox(name)->setChecked(true);
            form->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        // A true return means OK was taken and notes was overwritten with the ticked names.
        QVERIFY(TfrmInputNoteNames::execute(notes, nullptr));
        QCOMPARE(notes, returned);
    }

    void noteNamesWantATickAndCancelChangesNothing()
    {
        // E# has no box, so the form opens with nothing ticked.
        TfrmInputNoteNames form({TNoteNameClass::nnEsh});
        form.show();
        QVERIFY(form.selectedNotes().isEmpty());
        // The answerer must exist before OK is clicked, because the warning is modal. The form
        // staying visible shows that OK was refused.
        MessageBoxAnswerer warning(QMessageBox::Ok);
        form.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(warning.answered());
        QCOMPARE(warning.text(), QString("You must pick some notes!"));
        QVERIFY(form.isVisible());
        form.hide();

        QList<TNoteName> notes{TNoteNameClass::nnG};
        MessageBoxAnswerer cancel([](QWidget *w) {
            auto *dialog = qobject_cast<TfrmInputNoteNames *>(w);
            dialog->noteBox(TNoteNameClass::nnA)->setChecked(true);
            dialog->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        });
        // Cancel makes execute return false and leaves the list as G, even though A was ticked in
        // the dialog.
        QVERIFY(!TfrmInputNoteNames::execute(notes, nullptr));
        QCOMPARE(notes, QList<TNoteName>{TNoteNameClass::nnG});
    }

    void rangeWithoutTheVocalOption()
    {
        TStartNoteRange range;
        range.range = TPitchRange(TPitch::none(), TPitch::none(), TPitchRange::rtVocal);
        // Passing false to execute hides both range choices. A vocal range without notes then
        // opens as a custom C4 to C6 range with both pickers enabled.
        MessageBoxAnswerer hand([](QWidget *w) {
            auto *form = qobject_cast<TfrmInputRange *>(w);
            QVERIFY(form->vocalButton()->isHidden() && form->customButton()->isHidden());
            QVERIFY(form->bottomNote()->isEnabled() && form->topNote()->isEnabled());
            QCOMPARE(form->range().range.low, TPitch(TNoteNameClass::nnC, 4));
            QCOMPARE(form->range().range.high, TPitch(TNoteNameClass::nnC, 6));
            // Emitting noteClicked takes the same path as a click on the top picker, moving the
            // top to G5.
            emit form->topNote()->noteClicked(TNoteNameClass::nnG, 5);
            form->close();
        });
        // Closing the window counts as acceptance here. execute returns true with the range now
        // custom and topped at G5.
        QVERIFY(TfrmInputRange::execute(range, nullptr, false));
        QCOMPARE(range.range.rangeType, int(TPitchRange::rtCustom));
        QCOMPARE(range.range.high, TPitch(TNoteNameClass::nnG, 5));
    }

    // Span 12 with both directions is the content requirement. The rows show C4 to B5, which is 23
    // semitones, refused, and C4 to C6, which is 24, accepted. In the first two rows the
    // requirement does not apply, and only the top picker turns red.
    void rangeColoursAndRefusals_data()
    {
        QTest::addColumn<int>("lowName");
        QTest::addColumn<int>("lowOctave");
        QTest::addColumn<int>("highName");
        QTest::addColumn<int>("highOctave");
        QTest::addColumn<bool>("bothWays");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("bottomRed");
        QTest::addColumn<bool>("topRed");
        using N = TNoteNameClass;
        QTest::newRow("same note") << int(N::nnC) << 4 << int(N::nnC) << 4 << false
                                   << "Your bottom note is the same as your top note!" << false << true;
        QTest::newRow("crossed") << int(N::nnC) << 5 << int(N::nnG) << 4 << false
                                 << "Your bottom note is higher than your top note!" << false << true;
        QTest::newRow("too narrow for 24") << int(N::nnC) << 4 << int(N::nnB) << 5 << true
                                           << "Your range is not wide enough for the content that you have already "
                                              "selected!\n\nYou will need to enlarge your range."
                                           << true << true;
        QTest::newRow("wide enough") << int(N::nnC) << 4 << int(N::nnC) << 6 << true << QString() << false << false;
    }
    void rangeColoursAndRefusals()
    {
        QFETCH(int, lowName);
        QFETCH(int, lowOctave);
        QFETCH(int, highName);
        QFETCH(int, highOctave);
        QFETCH(bool, bothWays);
        QFETCH(QString, message);
        // A random start, so only the range ends are checked here.
        TStartNoteRange range = customRange(false);
        range.span = 12;
        range.up = range.down = bothWays;
        TfrmInputRange form;
        form.setRange(range, true);
        QVERIFY(form.customButton()->isChecked());
        emit form.bottomNote()->noteClicked(TNoteName(lowName), lowOctave);
        emit form.topNote()->noteClicked(TNoteName(highName), highOctave);
        QCOMPARE(form.validationMessage(), message);
        QTEST(form.bottomNote()->noteColor() == QColor(Qt::red), "bottomRed");
        QTEST(form.topNote()->noteColor() == QColor(Qt::red), "topRed");
        // The pickers limit each other.
        QCOMPARE(form.topNote()->startNoteRange().range.low, TPitch(TNoteName(lowName), lowOctave));
        QCOMPARE(form.bottomNote()->startNoteRange().range.high, TPitch(TNoteName(highName), highOctave));
        form.show();
        // With a message, closing raises the same text as a warning and the form stays open, so it
        // is hidden by hand. Without one, closing accepts the form.
        if (!message.isEmpty()) {
            MessageBoxAnswerer warning(QMessageBox::Ok);
            form.close();
            QVERIFY(warning.answered());
            QCOMPARE(warning.text(), message);
            QVERIFY(form.isVisible());
            form.hide();
        } else {
            form.close();
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
    }

    // A default record opens as vocal, with both pickers disabled and nothing to report.
    void rangeVocalAndCustomChoice()
    {
        TfrmInputRange form;
        TStartNoteRange vocal;
        form.setRange(vocal, true);
        QVERIFY(form.vocalButton()->isChecked());
        QVERIFY(!form.bottomNote()->isEnabled() && !form.topNote()->isEnabled());
        QCOMPARE(form.validationMessage(), QString());
        // Custom on a range without notes gives C4 to C6 at once.
        TStartNoteRange empty;
        empty.range = TPitchRange(TPitch::none(), TPitch::none(), TPitchRange::rtVocal);
        form.setRange(empty, true);
        form.customButton()->click();
        QCOMPARE(form.range().range.rangeType, int(TPitchRange::rtCustom));
        QCOMPARE(form.range().range.low, TPitch(TNoteNameClass::nnC, 4));
        QVERIFY(form.bottomNote()->isEnabled());
        // A range of another type shows neither choice and counts as vocal.
        TStartNoteRange other;
        other.range.rangeType = TPitchRange::rtDefault;
        form.setRange(other, true);
        QVERIFY(!form.vocalButton()->isChecked() && !form.customButton()->isChecked());
        QCOMPARE(form.range().range.rangeType, int(TPitchRange::rtVocal));
    }

    // roomAbove is the space needed above the start. The red string names the pickers expected in
    // red with 'b', 't' and 's'; only 'b' and 't' are checked below.
    void rangeAndStartNote_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("roomAbove");
        QTest::addColumn<int>("topName");
        QTest::addColumn<int>("topOctave");
        QTest::addColumn<int>("startName");
        QTest::addColumn<int>("startOctave");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("red");
        using N = TNoteNameClass;
        // A C5 start with 12 above reaches C6, which is exactly the top, so it fits. With the top
        // lowered to B5, the same start needs C6 and is refused.
        QTest::newRow("room above fits") << true << 12 << int(N::nnC) << 6 << int(N::nnC) << 5 << QString() << "";
        QTest::newRow("too close to the top") << true << 12 << int(N::nnB) << 5 << int(N::nnC) << 5
                                              << "The starting note is too close to the top of the range." << "bts";
        // With a random start, a requirement of 25 cannot fit in C4 to C6, which spans 24
        // semitones.
        QTest::newRow("random start, range too small") << false << 25 << int(N::nnC) << 6 << int(N::nnC) << 5
                                                       << "The range is not wide enough to hold the required content."
                                                       << "bts";
        // The start is not fixed, so only the top moving onto C4, the bottom, is tested.
        QTest::newRow("same ends") << false << 0 << int(N::nnC) << 4 << int(N::nnC) << 5
                                   << "Your bottom note is the same as your top note!" << "b";
        // G3 lies below the C4 bottom, so only the start picker is meant to be marked.
        QTest::newRow("start below the range") << true << 0 << int(N::nnC) << 6 << int(N::nnG) << 3
                                               << "Your starting note is too LOW - it's out of range.\n"
                                                  "Please select a different starting note."
                                               << "s";
    }
    void rangeAndStartNote()
    {
        QFETCH(bool, fixed);
        QFETCH(int, roomAbove);
        QFETCH(int, topName);
        QFETCH(int, topOctave);
        QFETCH(int, startName);
        QFETCH(int, startOctave);
        QFETCH(QString, message);
        QFETCH(QString, red);
        TStartNoteRange range = customRange(fixed);
        range.roomAbove = roomAbove;
        TfrmInputRangeStartNote form;
        form.setRange(range);
        QVERIFY(form.customButton()->isChecked());
        QCOMPARE(form.fixedButton()->isChecked(), fixed);
        QCOMPARE(form.startNote()->isEnabled(), fixed);
        emit form.topNote()->noteClicked(TNoteName(topName), topOctave);
        // The start picker is clicked only when the start is fixed, because it is disabled for a
        // random start.
        if (fixed)
            emit form.startNote()->noteClicked(TNoteName(startName), startOctave);
        QCOMPARE(form.errorLine()->text(), message);
        QCOMPARE(form.validationMessage(), message);
        QCOMPARE(form.bottomNote()->noteColor() == QColor(Qt::red), red.contains('b'));
        QCOMPARE(form.topNote()->noteColor() == QColor(Qt::red), red.contains('t'));
        form.show();
        if (message.isEmpty()) {
            form.close();
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // An accepted random start is written back as none.
            QCOMPARE(form.range().start.isNone(), !fixed);
        } else {
            MessageBoxAnswerer warning(QMessageBox::Ok);
            form.close();
            QVERIFY(warning.answered());
            QVERIFY(form.isVisible());
            form.hide();
        }
    }

    void rangeAndStartNoteChoices()
    {
        TStartNoteRange vocal;
        // A fixed start on a vocal range is not kept: after the dialog closes, the start, its flag
        // and both ends are none.
        vocal.startFixed = true;
        MessageBoxAnswerer hand([](QWidget *w) {
            auto *form = qobject_cast<TfrmInputRangeStartNote *>(w);
            QVERIFY(form->vocalButton()->isChecked());
            QVERIFY(!form->bottomNote()->isEnabled() && !form->startGroup()->isEnabled());
            QCOMPARE(form->errorLine()->text(), QString());
            form->close();
        });
        QVERIFY(TfrmInputRangeStartNote::execute(vocal, nullptr));
        QVERIFY(!vocal.startFixed && vocal.start.isNone() && vocal.range.low.isNone() && vocal.range.high.isNone());

        TfrmInputRangeStartNote form;
        form.setRange(vocal);
        // Custom fills C4 to C6 and keeps the random start, so there is still no start note.
        form.customButton()->click();
        QCOMPARE(form.range().range.low, TPitch(TNoteNameClass::nnC, 4));
        QCOMPARE(form.range().range.high, TPitch(TNoteNameClass::nnC, 6));
        QVERIFY(form.randomButton()->isChecked() && form.range().start.isNone());
        // Choosing fixed gives the start picker C5 and enables it.
        form.fixedButton()->click();
        QCOMPARE(form.startNote()->currentNote(), TPitch(TNoteNameClass::nnC, 5));
        QVERIFY(form.startNote()->isEnabled());
        // Random again: the start is dropped when the dialog closes.
        form.randomButton()->click();
        form.show();
        form.close();
        QVERIFY(form.range().start.isNone());
        QCOMPARE(form.rangeInstructions()->text().left(20), QString("If a single note tur"));
    }

    // The range is C4 to B5 with a fixed start, span 6. up asks for room above the start, and
    // enharmonic chooses between sounding pitch and spelled name.
    void startNoteChecks_data()
    {
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("octave");
        QTest::addColumn<bool>("enharmonic");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("message");
        using N = TNoteNameClass;
        const QString again = "\nPlease select a different starting note.";
        QTest::newRow("no note") << int(N::nnNone) << 0 << true << false << "You must select a starting note!";
        QTest::newRow("a range end") << int(N::nnB) << 5 << true << false << QString();
        // F5 plus 6 semitones is B5, the top, so it fits. F#5 plus 6 is C6, one semitone above the
        // top, so it is refused.
        QTest::newRow("fits upward") << int(N::nnF) << 5 << true << true << QString();
        QTest::newRow("one above") << int(N::nnFsh) << 5 << true << true
                                   << "Your starting note is too HIGH - the questions that you've selected won't fit." + again;
        // Cb6 sounds as B5, the range end, so it passes by semitones. Spelled, it is named above
        // B5 and is refused.
        QTest::newRow("Cb6 by semitones") << int(N::nnCfl) << 6 << true << false << QString();
        QTest::newRow("Cb6 spelled") << int(N::nnCfl) << 6 << false << false
                                     << "Your starting note is too HIGH - it's out of range." + again;
    }
    void startNoteChecks()
    {
        QFETCH(int, name);
        QFETCH(int, octave);
        QFETCH(bool, enharmonic);
        QFETCH(bool, up);
        QFETCH(QString, message);
        TStartNoteRange range = customRange(true, TPitch::none());
        range.range.high = TPitch(TNoteNameClass::nnB, 5);
        range.enharmonic = enharmonic;
        range.up = up;
        range.span = 6;
        TfrmInputStartNote form(range);
        if (name != int(TNoteNameClass::nnNone))
            putNote(form.selectNote(), TNoteName(name), octave);
        QCOMPARE(form.validationMessage(), message);
        // The picker turns red only when an actual note is refused. The no-note row gives a
        // message without red.
        QCOMPARE(form.selectNote()->noteColor() == QColor(Qt::red), !message.isEmpty() && name != int(TNoteNameClass::nnNone));
    }

    void startNoteConfirmedOrCancelled()
    {
        TStartNoteRange range = customRange(true, TPitch(TNoteNameClass::nnE, 5));
        // The dialog opens on the record's E5. OK stores the G5 put into the picker, and execute
        // returns true.
        MessageBoxAnswerer pick([](QWidget *w) {
            auto *form = qobject_cast<TfrmInputStartNote *>(w);
            QCOMPARE(form->note(), TPitch(TNoteNameClass::nnE, 5));
            putNote(form->selectNote(), TNoteNameClass::nnG, 5);
            form->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(TfrmInputStartNote::execute(range, nullptr));
        QCOMPARE(range.start, TPitch(TNoteNameClass::nnG, 5));

        // No starting note can fit: the span is wider than the range. Cancel still leaves.
        TStartNoteRange impossible = customRange(true, TPitch(TNoteNameClass::nnD, 5));
        // A span of 30 is wider than the 24 semitones from C4 to C6, so every start is invalid.
        // Cancel still leaves the dialog and keeps D5.
        impossible.up = true;
        impossible.span = 30;
        MessageBoxAnswerer cancel([](QWidget *w) {
            auto *form = qobject_cast<TfrmInputStartNote *>(w);
            QVERIFY(!form->validationMessage().isEmpty());
            form->buttons()->button(QDialogButtonBox::Cancel)->click();
        });
        QVERIFY(!TfrmInputStartNote::execute(impossible, nullptr));
        QVERIFY(cancel.answered());
        QCOMPARE(impossible.start, TPitch(TNoteNameClass::nnD, 5));

        // The text form leaves the record alone.
        TStartNoteRange original = customRange(true, TPitch(TNoteNameClass::nnA, 4));
        QString text;
        // Closing the window accepts the dialog. The text overload reports the start's text and
        // leaves the record's start as A4.
        MessageBoxAnswerer close([](QWidget *w) { w->close(); });
        QVERIFY(TfrmInputStartNote::execute(original, text, nullptr));
        QCOMPARE(text, TPitch(TNoteNameClass::nnA, 4).toText());
        QCOMPARE(original.start, TPitch(TNoteNameClass::nnA, 4));
    }

    void startNoteCloseIsRefusedWhileInvalid()
    {
        TfrmInputStartNote form(customRange(true, TPitch::none()));
        form.show();
        // With no start chosen, closing is refused with a warning. Once D5 is chosen, closing
        // hides and accepts the form.
        MessageBoxAnswerer warning(QMessageBox::Ok);
        form.close();
        QVERIFY(warning.answered());
        QCOMPARE(warning.text(), QString("You must select a starting note!"));
        QVERIFY(form.isVisible());
        putNote(form.selectNote(), TNoteNameClass::nnD, 5);
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // The do style picks the table shown. Style 0 gives capitalised fixed names, and styles 1 and
    // 2 both give lower-case movable ones.
    void solfegeTablesByDoStyle_data()
    {
        QTest::addColumn<int>("doStyle");
        QTest::addColumn<QString>("base1");
        QTest::addColumn<QString>("flat7");
        QTest::newRow("fixed do") << 0 << "Do" << "Si b";
        QTest::newRow("movable do") << 1 << "do" << "te";
        QTest::newRow("movable do, la minor") << 2 << "do" << "te";
    }
    void solfegeTablesByDoStyle()
    {
        QFETCH(int, doStyle);
        TSolfegeSyllables syllables;
        syllables.doStyle = doStyle;
        TSolfegeSyllablesForm form;
        form.setSyllables(syllables);
        // setSyllables alone does not fill the boxes; loadEdits is what puts the table's text into
        // them.
        form.loadEdits();
        QTEST(form.edit(1, TSolfegeSyllables::Base)->text(), "base1");
        QTEST(form.edit(7, TSolfegeSyllables::Flat)->text(), "flat7");
        // Each pair is a degree and a kind number for which the form has no edit box, so edit
        // returns null.
        const std::pair<int, int> missing[] = {{3, 1}, {7, 1}, {1, 2}, {4, 2}};
        for (const auto &box : missing)
            QVERIFY(!form.edit(box.first, box.second));
        // The schema's length when the database does not give one.
        QCOMPARE(form.edit(2, TSolfegeSyllables::Sharp)->maxLength(), TSolfegeSyllablesForm::defaultSyllableLength);
    }

    void solfegeEditing()
    {
        TSolfegeSyllables caller;
        caller.doStyle = TSolfegeSyllables::MovableDo;
        // Closed without a change.
        MessageBoxAnswerer unchanged([](QWidget *w) { w->close(); });
        QVERIFY(!TSolfegeSyllablesForm::editSyllables(caller, nullptr));
        // A blank box keeps the form open; a trimmed name is stored.
        MessageBoxAnswerer edit([](QWidget *w) {
            auto *form = qobject_cast<TSolfegeSyllablesForm *>(w);
            form->edit(5, TSolfegeSyllables::Base)->setText("   ");
            // A nested answerer handles the warning raised inside this callback. QTRY_VERIFY keeps
            // processing events until the warning has been answered or the wait times out.
            MessageBoxAnswerer warning(QMessageBox::Ok);
            form->close();
            QTRY_VERIFY(warning.answered());
            QCOMPARE(warning.text(), QString("You must put text into all of the boxes."));
            QVERIFY(form->isVisible());
            form->edit(5, TSolfegeSyllables::Base)->setText("  so  ");
            form->close();
        });
        QVERIFY(TSolfegeSyllablesForm::editSyllables(caller, nullptr));
        // The trimmed "so" lands in the table read with true. The table read with false still
        // gives "Sol".
        QCOMPARE(caller.syllable(true, 5, TSolfegeSyllables::Base), QString("so"));
        QCOMPARE(caller.syllable(false, 5, TSolfegeSyllables::Base), QString("Sol"));
        // Restore Defaults gives the defaults back.
        MessageBoxAnswerer restore([](QWidget *w) {
            qobject_cast<TSolfegeSyllablesForm *>(w)->restoreButton()->click();
            w->close();
        });
        QVERIFY(TSolfegeSyllablesForm::editSyllables(caller, nullptr));
        QCOMPARE(caller.syllable(true, 5, TSolfegeSyllables::Base), QString("sol"));
    }
};

VELNOR_TEST_CLASS(InputDialogsTest);

#include "tst_inputdialogs.moc"
