// The jazz chord grid lays out questions, corrections and single chords over a rhythm staff.
#include "instruments/chordpads/chordpadhooks.h"
#include "instruments/chordpads/jazzchordframe.h"
#include "instruments/chordpads/jazzchordgrid.h"
#include "padfixture.h"

#include "notation/barchordwidgets.h"
#include "records/catalogue/chord.h"
#include "support/testmain.h"
#include "theory/timesigtype.h"

#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>

using velnor::test::PadContent;

namespace {

// Four half-note chords in C major on catalogue chords of the first jazz tonalities.
void fillProgression(TJazzProgression &p)
{
    // The roots are scale degrees 2, 5, 1 and 6, so the four chords run ii, V, I, vi; the second
    // argument of each TScaDeg is 0 for all of them.
    const int degrees[4] = {2, 5, 1, 6};
    TChordList &chords = TChordList::instance()->chords;
    // The first and last entries look up the same catalogue chord, so chords 0 and 3 share a kind
    // and differ from the middle two.
    TChord *kinds[4] = {chords.findJazzChord(2, 1), chords.findJazzChord(1, 1), chords.findJazzChord(1, 5),
                        chords.findJazzChord(2, 1)};
    for (int i = 0; i < 4; ++i) {
        // Each chord is heap-allocated and appended to the progression's list; nothing in this
        // test deletes it.
        auto *c = new TJazzChord;
        c->chord = kinds[i];
        c->root = TScaDeg(degrees[i], 0);
        c->duration = 2;
        p.chords.append(c);
    }
}

} // namespace

class TestJazzChordGrid : public QObject
{
    Q_OBJECT
private:
    // Shared pad content that lives for the whole test case; it is created once before the first
    // test and released after the last.
    QScopedPointer<PadContent> m_content;

private slots:
    void initTestCase()
    {
        m_content.reset(new PadContent);
        // A non-empty error from loading the content stops the whole case, and the message is
        // reported.
        QVERIFY2(m_content->error.isEmpty(), qPrintable(m_content->error));
        installChordPadHooks();
    }
    void cleanupTestCase()
    {
        // The bar-chord widget factory is a process-wide setting, so it is set back to null before
        // the content is released.
        notation::setBarChordWidgetFactory(nullptr);
        m_content.reset();
    }

    void questionWithFirstChordGiven()
    {
        TJazzProgression progression;
        fillProgression(progression);
        QVERIFY(progression.isValid());
        TMidiPlayNoteList rhythm;
        // Builds the rhythm list from the progression; the grid is given it as the rhythm staff
        // under the chord frames.
        progression.rhythmNotes(rhythm, 60);
        TJazzChordGrid grid;
        grid.resize(800, 300);
        // Passing true gives the first chord away. The checks below show what that means: the
        // first frame is disabled and already shows its symbol, and the other three frames start
        // enabled and empty.
        grid.setupQuestion(progression, true, TTimeSigClass::ts44, rhythm);
        QCOMPARE(grid.frames().size(), 4);
        TJazzChordFrame *first = grid.frames().first();
        QVERIFY(!first->isEnabled());
        QCOMPARE(first->chord(), progression.chordSymbolText(*progression.chords.first()));
        for (int i = 1; i < 4; ++i) {
            QVERIFY(grid.frames().at(i)->isEnabled());
            QVERIFY(grid.frames().at(i)->chord().isEmpty());
        }

        // Only answerable frames can be selected. Index 1 selects. Index 0 is the given, disabled
        // chord, and selecting it clears the selection to -1 rather than keeping 1. A value of -1
        // also leaves nothing selected.
        grid.selectAnswer(1);
        QCOMPARE(grid.selectedIndex(), 1);
        QVERIFY(grid.frames().at(1)->isSelected());
        grid.selectAnswer(0);
        QCOMPARE(grid.selectedIndex(), -1);
        grid.selectAnswer(-1);
        QCOMPARE(grid.selectedIndex(), -1);

        // The value 17 is stored at index 2. The call for index 9 lies beyond the four frames and
        // leaves every answer unchanged, so the list stays four long.
        grid.setAnswer(2, 17, QStringLiteral("G|7|"));
        grid.setAnswer(9, 1, QStringLiteral("x"));
        QList<int> values;
        grid.answers(values);
        QCOMPARE(values, (QList<int>{0, 0, 17, 0}));

        // qOverload picks the (int, int) form of the overloaded signal; each emission carries the
        // frame index and the value stored for it.
        QSignalSpy spy(&grid, qOverload<int, int>(&TJazzChordGrid::answerClicked));
        QTest::mouseClick(grid.frames().at(2), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), 2);
        QCOMPARE(spy.first().at(1).toInt(), 17);
        // A click on the disabled given frame emits nothing, so the count stays at one.
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);

        // Clearing resets every answer value to 0, but the given first chord keeps its symbol.
        grid.clearAnswers();
        grid.answers(values);
        QCOMPARE(values, (QList<int>{0, 0, 0, 0}));
        QVERIFY(!first->chord().isEmpty());
    }

    void correction_data()
    {
        QTest::addColumn<bool>("correctOnly");
        QTest::newRow("both rows") << false;
        QTest::newRow("correct row only") << true;
    }

    void correction()
    {
        QFETCH(bool, correctOnly);
        TJazzProgression correct;
        TJazzProgression user;
        fillProgression(correct);
        fillProgression(user);
        // The user's second chord is marked wrong and moved to degree 4, so its symbol differs
        // from the correct one at the same place.
        user.chords.at(1)->markedWrong = true;
        user.chords.at(1)->root = TScaDeg(4, 0);
        TMidiPlayNoteList rhythm;
        correct.rhythmNotes(rhythm, 60);
        TJazzChordGrid grid;
        grid.resize(800, 300);
        grid.showCorrection(correct, user, correctOnly, TTimeSigClass::ts44, rhythm);
        // The grid is a list of rows of widgets: row 0 holds the correct chords, and row 1, when
        // present, holds the user's chords.
        const QList<QList<QWidget *>> &rows = grid.eventWidgetOptions().grid;
        QCOMPARE(rows.size(), correctOnly ? 1 : 2);
        for (int i = 0; i < 4; ++i) {
            auto *c = qobject_cast<TJazzChordFrame *>(rows.at(0).at(i));
            QCOMPARE(c->chord(), correct.chordSymbolText(*correct.chords.at(i)));
            QVERIFY(!c->property("highlighted").toBool());
            if (correctOnly)
                continue;
            auto *u = qobject_cast<TJazzChordFrame *>(rows.at(1).at(i));
            QCOMPARE(u->chord(), user.chordSymbolText(*user.chords.at(i)));
            // In the user row only the chord marked wrong is highlighted; frames in the correct
            // row are never highlighted.
            QCOMPARE(u->property("highlighted").toBool(), i == 1);
        }
        bool labelled = false;
        // The "Correct:" label is visible only when both rows are shown; with the correct row
        // alone it is absent or hidden.
        for (const QLabel *label : grid.widget()->findChildren<QLabel *>())
            if (label->text() == QLatin1String("Correct:") && !label->isHidden())
                labelled = true;
        QCOMPARE(labelled, !correctOnly);
    }

    void chordAnswerHidesAnEmptyUserSymbol_data()
    {
        QTest::addColumn<QString>("userText");
        QTest::addColumn<bool>("shown");
        QTest::newRow("answered") << "F|Maj!7!|" << true;
        QTest::newRow("unanswered") << QString() << false;
    }

    void chordAnswerHidesAnEmptyUserSymbol()
    {
        QFETCH(QString, userText);
        QFETCH(bool, shown);
        TMidiPlayNoteList notes;
        // A single note with key number 60 serves as every note list the call needs; the same list
        // is passed four times.
        TMidiPlayNote note{TDuration(1, 0, false)};
        note.setNoteNumber(60, true);
        notes.append(note);
        TJazzChordGrid grid;
        grid.resize(600, 300);
        grid.showChordAnswer(QStringLiteral("C|Maj!7!|"), userText, false, TClefTypeClass::ctTreble, notes, notes,
                             notes, notes, false);
        const QList<QWidget *> row = grid.eventWidgetOptions().grid.value(0);
        // The row always holds two widgets, the correct frame and the user's widget. An empty user
        // text hides the second widget instead of removing it.
        QCOMPARE(row.size(), 2);
        QCOMPARE(qobject_cast<TJazzChordFrame *>(row.at(0))->chord(), QStringLiteral("C|Maj!7!|"));
        QCOMPARE(!row.at(1)->isHidden(), shown);
    }
};

// Registers the class with the project's test main.
VELNOR_TEST_CLASS(TestJazzChordGrid);
#include "tst_jazzchordgrid.moc"
