// The note picker on stored ranges and starting notes (RANGE, RANGE_START, RANGE_FINISH, STARTING_NOTE):
// the staff it shows, notes written by clicks on the staff and its buttons, and the starting-note colour.
#include "leveledit/selectors/tselectnotewidget.h"
#include "notation/notationbar.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationsystem.h"
#include "notation/notationvoice.h"
#include "notationview/notationwidget.h"
#include "selectortestsupport.h"
#include "support/testmain.h"
#include "topicsframework/levelblocks/levelstartnoterange.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using N = TNoteNameClass;

// Returns the pitch spelled as text by TPitch::toText, the form in which the stored rows give
// RANGE_START, RANGE_FINISH and STARTING_NOTE.
QString text(TNoteName name, int octave)
{
    return TPitch(name, octave).toText();
}

// Builds the five field assignments of one stored level: RANGE is always 'C' and START_FIXED
// always 1, while the low limit, high limit and starting note are passed in as pitch texts.
QStringList rangeRow(const QString &low, const QString &high, const QString &start)
{
    return {QStringLiteral("RANGE = 'C'"), QStringLiteral("RANGE_START = '%1'").arg(low),
            QStringLiteral("RANGE_FINISH = '%1'").arg(high), QStringLiteral("START_FIXED = 1"),
            QStringLiteral("STARTING_NOTE = '%1'").arg(start)};
}

// The canvas pixel at the first event's column whose staff position resolves to the pitch; a null
// point when none does.
QPoint pixelOf(TNotation *notation, const TPitch &pitch)
{
    TNotationScore *score = notation->score();
    const TNotationBar *bar = score->barAt(0);
    // The column's x is summed in score units from the system, bar and first event column
    // positions, then converted to pixels; the extra 2 pixels put the point just inside that
    // column.
    const int x = score->toPixels(bar->system->position.x + bar->position.x + bar->eventColumn(0)->position.x) + 2;
    // Scans every pixel row from the top down and returns the first one that hits the pitch, so
    // the point found is the upper edge of that staff position.
    for (int y = 0; y < notation->canvasWidget()->height(); ++y) {
        // hitTest works in score units, so both pixel coordinates are converted back before each
        // probe.
        score->hitTest(score->toUnits(x), score->toUnits(y));
        if (score->hit().noteName == pitch.noteName && score->hit().octave == pitch.octave)
            return QPoint(x, y);
    }
    // The null point (0, 0) is the no-match result, which callers check with isNull.
    return QPoint();
}

} // namespace

class NotePickerTest : public QObject
{
    Q_OBJECT
    selectortest::StoredLevels levels;

    // Reads the level's stored row into a fresh block; if the row cannot be read, it logs the
    // error and returns the default-constructed block.
    TLevelStartNoteRange stored(int level)
    {
        TLevelStartNoteRange block;
        TSqlQuery row;
        QString error;
        if (levels.row(level, row, error))
            block.readFields(row);
        else
            qWarning("%s", qPrintable(error));
        return block;
    }

private slots:
    // Opens the stored levels and adds six, numbered 1 to 6 in list order; these numbers are the
    // level column used by storedRanges_data.
    void initTestCase()
    {
        QString error;
        QVERIFY2(levels.open(error), qPrintable(error));
        const QString c4 = text(N::nnC, 4), c6 = text(N::nnC, 6);
        // Levels 1, 2, 5 and 6 share the C4–C6 range and differ only in the start (A4, C5, F sharp
        // 5, B double flat 4); level 3 spans E2–G4 from C3, and level 4 spans C5–C6 from G5.
        const QList<QStringList> rows{rangeRow(c4, c6, text(N::nnA, 4)),
                                      rangeRow(c4, c6, text(N::nnC, 5)),
                                      rangeRow(text(N::nnE, 2), text(N::nnG, 4), text(N::nnC, 3)),
                                      rangeRow(text(N::nnC, 5), c6, text(N::nnG, 5)),
                                      rangeRow(c4, c6, text(N::nnFsh, 5)),
                                      rangeRow(c4, c6, text(N::nnBflfl, 4))};
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY2(levels.addLevel(i + 1, rows.at(i), error), qPrintable(error));
    }

    // The stored starting note on the clef the range suggests, with its accidental button; read back
    // unchanged.
    void storedRanges_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("clef");
        // The accidental button id expected to be checked, or -1 when none of ids 0, 2 and 4
        // should be.
        QTest::addColumn<int>("button");
        // The expected accidentalChoice of the score's prompt after loading.
        QTest::addColumn<int>("prompt");
        QTest::newRow("A4 in C4-C6") << 1 << int(TClefTypeClass::ctBass) << 0 << 0;
        QTest::newRow("C5 in C4-C6") << 2 << int(TClefTypeClass::ctTreble) << 0 << 0;
        QTest::newRow("range E2-G4") << 3 << int(TClefTypeClass::ctBass) << 0 << 0;
        QTest::newRow("range from C5") << 4 << int(TClefTypeClass::ctTreble) << 0 << 0;
        // A sharp start checks button 4 and sets the prompt's choice to 4.
        QTest::newRow("F sharp") << 5 << int(TClefTypeClass::ctTreble) << 4 << 4;
        // A double flat has no button, so none is checked and the prompt's choice is 1.
        QTest::newRow("B double flat: no button") << 6 << int(TClefTypeClass::ctBass) << -1 << 1;
    }
    void storedRanges()
    {
        QFETCH(int, level);
        QFETCH(int, clef);
        QFETCH(int, button);
        QFETCH(int, prompt);
        const TLevelStartNoteRange block = stored(level);
        QVERIFY2(block.parseError.isEmpty(), qPrintable(block.parseError));
        TSelectNoteWidget picker;
        QSignalSpy clicked(&picker, &TSelectNoteWidget::noteClicked);
        // Passing ctNone lets the picker choose the clef itself from the stored range.
        picker.setStartNoteRange(block, TClefTypeClass::ctNone);
        QCOMPARE(picker.clefType(), clef);
        // Checks all three buttons, so exactly the expected one is on and every other is off.
        for (int id : {0, 2, 4})
            QCOMPARE(picker.accidentalButton(id)->isChecked(), id == button);
        QCOMPARE(int(picker.notation()->score()->prompt()->accidentalChoice), prompt);
        QCOMPARE(picker.currentNote(), block.start);
        TMidiPlayNoteList notes;
        picker.notes(notes);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().pitch(), block.start);
        QCOMPARE(picker.startNoteRange().range, block.range);
        QCOMPARE(picker.startNoteError(), QString());
        // Loading a stored range writes the note without emitting noteClicked.
        QCOMPARE(clicked.count(), 0);
        // A given clef is taken as it is.
        picker.setStartNoteRange(block, TClefTypeClass::ctAlto);
        QCOMPARE(picker.clefType(), int(TClefTypeClass::ctAlto));
    }

    // A click on the staff writes the note under the pointer, spelled by the accidental button.
    void staffClicks()
    {
        TSelectNoteWidget picker;
        // The widget is sized, shown, exposed and refreshed before any pixel is probed, so the
        // staff has real geometry for pixelOf to hit-test.
        picker.resize(220, 260);
        picker.setStartNoteRange(stored(2), TClefTypeClass::ctNone);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.notation()->refresh();
        QSignalSpy clicked(&picker, &TSelectNoteWidget::noteClicked);
        QWidget *canvas = picker.notation()->canvasWidget();
        // Level 2 (C4–C6 from C5) puts the picker on the treble clef, where E5 must lie inside the
        // canvas.
        const QPoint e5 = pixelOf(picker.notation(), TPitch(N::nnE, 5));
        QVERIFY(!e5.isNull());
        QTest::mouseMove(canvas, e5);
        selectortest::click(canvas, e5);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.last().at(0).value<TNoteName>(), N::nnE);
        QCOMPARE(clicked.last().at(1).toInt(), 5);
        QCOMPARE(picker.currentNote(), TPitch(N::nnE, 5));
        // The flat button sets the prompt's choice to 2, so the next click on the A line is
        // written as A flat.
        picker.accidentalButton(TSelectNoteWidget::AccidentalFlat)->click();
        QCOMPARE(int(picker.notation()->score()->prompt()->accidentalChoice), 2);
        const QPoint a5 = pixelOf(picker.notation(), TPitch(N::nnA, 5));
        QTest::mouseMove(canvas, a5);
        selectortest::click(canvas, a5);
        QCOMPARE(picker.currentNote(), TPitch(N::nnAfl, 5));
        QCOMPARE(clicked.last().at(0).value<TNoteName>(), N::nnAfl);
        // The clef switch moves the note on the staff, not its pitch.
        picker.clefButton()->click();
        QCOMPARE(picker.clefType(), int(TClefTypeClass::ctBass));
        QCOMPARE(picker.currentNote(), TPitch(N::nnAfl, 5));
        picker.clefButton()->click();
        QCOMPARE(picker.clefType(), int(TClefTypeClass::ctTreble));
    }

    void startingNoteColour()
    {
        TSelectNoteWidget picker;
        picker.setStartNoteRange(stored(2), TClefTypeClass::ctNone);
        // With automatic colour, the note colour and the clef button's enabled state follow
        // whether the start lies within the limits.
        picker.setAutoColor(true);
        QCOMPARE(picker.noteColor(), QColor(Qt::black));
        QVERIFY(picker.clefButton()->isEnabled());
        // A high limit of B4 falls below the C5 start, so the note turns red, the clef switch is
        // disabled and an error text is set.
        picker.setHighNote(TPitch(N::nnB, 4));
        QCOMPARE(picker.noteColor(), QColor(Qt::red));
        QVERIFY(!picker.clefButton()->isEnabled());
        QVERIFY(!picker.startNoteError().isEmpty());
        picker.setHighNote(TPitch(N::nnC, 6));
        // A low limit of D5 lies above C5, which is out of range the other way.
        picker.setLowNote(TPitch(N::nnD, 5));
        QCOMPARE(picker.noteColor(), QColor(Qt::red));
        QVERIFY(!picker.clefButton()->isEnabled());
        // A low limit equal to the start counts as in range, so the colour returns to black.
        picker.setLowNote(TPitch(N::nnC, 5));
        QCOMPARE(picker.noteColor(), QColor(Qt::black));
        // Without the automatic colour the limits change neither colour nor switch.
        picker.setAutoColor(false);
        picker.setLowNote(TPitch(N::nnG, 5));
        QCOMPARE(picker.noteColor(), QColor(Qt::black));
        // The new limit is still stored even though the colour is left alone.
        QCOMPARE(picker.startNoteRange().range.low, TPitch(N::nnG, 5));
    }

    void noteLists_data()
    {
        // MIDI note numbers; 60 is middle C and 61 the C sharp above it.
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("clef");
        QTest::newRow("middle C") << QList<int>{60} << int(TClefTypeClass::ctBass);
        QTest::newRow("C sharp above it") << QList<int>{61} << int(TClefTypeClass::ctTreble);
        // C4 alone picks bass and C sharp 4 picks treble; with both notes the choice is treble.
        QTest::newRow("both: equal sums") << QList<int>{60, 61} << int(TClefTypeClass::ctTreble);
        QTest::newRow("nothing") << QList<int>{} << int(TClefTypeClass::ctTreble);
    }
    void noteLists()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, clef);
        TMidiPlayNoteList notes;
        // One chord: all but its last note have the value 0.
        for (int i = 0; i < numbers.size(); ++i) {
            TMidiPlayNote note;
            note.duration = i == numbers.size() - 1 ? 1 : 0;
            // Each number becomes one note of the list, so the picker receives one note per entry.
            note.setNoteNumber(numbers.at(i), true);
            notes << note;
        }
        TSelectNoteWidget picker;
        picker.setNotes(notes, TClefTypeClass::ctNone);
        QCOMPARE(picker.clefType(), clef);
        QVERIFY(picker.accidentalButton(0)->isChecked());
        // setNotes leaves the start of the range at its default value.
        QCOMPARE(picker.startNoteRange().start, TStartNoteRange::defaultStart());
        TMidiPlayNoteList back;
        picker.notes(back);
        // Counts the notes that still sound after the round trip; this must equal the input count,
        // including zero for the empty list.
        int sounding = 0;
        for (const TMidiPlayNote &note : back)
            sounding += note.isSounding() ? 1 : 0;
        QCOMPARE(sounding, numbers.size());
    }

    void chordNotes()
    {
        TSelectNoteWidget picker;
        // A new picker holds no note.
        QCOMPARE(picker.currentNote(), TPitch::none());
        picker.addNote(N::nnC, 5);
        picker.addNote(N::nnE, 5);
        picker.addNote(N::nnE, 5);
        picker.addNoteNumber(67, true);
        picker.addNoteNumber(67, false);
        TMidiPlayNoteList notes;
        picker.notes(notes);
        // Five additions name only three distinct pitches, and exactly three notes come back.
        QCOMPARE(notes.size(), 3);
        // The current note stays the first one added, C5.
        QCOMPARE(picker.currentNote(), TPitch(N::nnC, 5));
        picker.clearNotes();
        QCOMPARE(picker.currentNote(), TPitch::none());
        picker.setAllowChords(true);
        QVERIFY(picker.allowChords());
        // Allowing chords also turns on eoChordBaseNotes on the score.
        QVERIFY(picker.notation()->score()->hasOption(eoChordBaseNotes));
        picker.setAllowChords(false);
        QVERIFY(!picker.allowChords());
        picker.setAllowClefChange(false);
        QVERIFY(picker.clefButton()->isHidden());
        picker.setMobileStyle(false);
        // The mobile style sets the clef button's style property to "btn"; without it the property
        // is "btnBlank".
        QCOMPARE(picker.clefButton()->property("style").toString(), QStringLiteral("btnBlank"));
        picker.setMobileStyle(true);
        QCOMPARE(picker.clefButton()->property("style").toString(), QStringLiteral("btn"));
        picker.setStaffMargin(12);
        // The staff margin is passed to the score as measureMinimumAbove.
        QCOMPARE(picker.notation()->score()->measureMinimumAbove, 12);
        // The switch puts any clef but bass on bass.
        picker.setStartNoteRange(stored(2), TClefTypeClass::ctTenor);
        picker.clefButton()->click();
        QCOMPARE(picker.clefType(), int(TClefTypeClass::ctBass));
    }
};

// Registers the class as a test; the moc include follows because the Q_OBJECT class is declared in
// this file.
VELNOR_TEST_CLASS(NotePickerTest);
#include "tst_notepicker.moc"
