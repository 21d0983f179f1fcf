// Pitches, accidentals and notes: staff positions per clef and back, the accidentals a measure's state and
// key require, clashing accidentals in a chord, pitch comparison and the note's layout fields.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationcompare.h"
#include "notation/notationpitch.h"

#include <QtTest/QTest>

using namespace notation;

namespace {

using N = TNoteNameClass;
using C = TClefTypeClass;

} // namespace

class TestNotationPitch : public QObject
{
    Q_OBJECT
private slots:
    // The fixed metrics scope is held for every test, and the layout bounds below depend on it.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    void staffPositions_data()
    {
        QTest::addColumn<int>("noteName");
        QTest::addColumn<int>("octave");
        QTest::addColumn<int>("clef");
        QTest::addColumn<int>("position");
        // Positions change by 5 per diatonic step and grow downward. B5 is 0 on treble, so C6 is
        // -5, F6 is -20, and C5, six steps below B5, is 30.
        QTest::newRow("C5 treble") << int(N::nnC) << 5 << int(C::ctTreble) << 30;
        QTest::newRow("C5 bass") << int(N::nnC) << 5 << int(C::ctBass) << -30;
        QTest::newRow("C5 alto") << int(N::nnC) << 5 << int(C::ctAlto) << 0;
        QTest::newRow("C5 tenor") << int(N::nnC) << 5 << int(C::ctTenor) << -10;
        // Percussion puts C5 at 0 and no clef reads as treble. An accidental does not move the
        // note: C sharp 6 sits where C6 does.
        QTest::newRow("C5 percussion") << int(N::nnC) << 5 << int(C::ctPercussion) << 0;
        QTest::newRow("C5 none reads treble") << int(N::nnC) << 5 << int(C::ctNone) << 30;
        QTest::newRow("B5 treble") << int(N::nnB) << 5 << int(C::ctTreble) << 0;
        QTest::newRow("C6 treble") << int(N::nnC) << 6 << int(C::ctTreble) << -5;
        QTest::newRow("C sharp 6 treble") << int(N::nnCsh) << 6 << int(C::ctTreble) << -5;
        QTest::newRow("D4 bass") << int(N::nnD) << 4 << int(C::ctBass) << 0;
        QTest::newRow("A4 tenor") << int(N::nnA) << 4 << int(C::ctTenor) << 0;
        QTest::newRow("F6 treble top line") << int(N::nnF) << 6 << int(C::ctTreble) << -20;
        // A missing note name gives 0.
        QTest::newRow("no note") << int(N::nnNone) << 5 << int(C::ctTreble) << 0;
    }
    void staffPositions()
    {
        QFETCH(int, noteName);
        QFETCH(int, octave);
        QFETCH(int, clef);
        QFETCH(int, position);
        QCOMPARE(staffPositionOf(noteName, octave, clef), position);
        TNotationPitch p;
        p.noteName = noteName;
        p.octave = octave;
        // With false the position follows the clef. With true it is 0 in every row.
        p.setStaffPosition(clef, false);
        QCOMPARE(p.staffPosition, position);
        p.setStaffPosition(clef, true);
        QCOMPARE(p.staffPosition, 0);
    }

    void pitchesAtHeights_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("clef");
        QTest::addColumn<int>("noteName");
        QTest::addColumn<int>("octave");
        // Heights are negated staff positions, rounded to the nearest step: 2 stays on B5, 3
        // reaches C6 and -3 falls to A5.
        QTest::newRow("0 treble") << 0 << int(C::ctTreble) << int(N::nnB) << 5;
        QTest::newRow("2 treble") << 2 << int(C::ctTreble) << int(N::nnB) << 5;
        QTest::newRow("3 treble") << 3 << int(C::ctTreble) << int(N::nnC) << 6;
        QTest::newRow("-2 treble") << -2 << int(C::ctTreble) << int(N::nnB) << 5;
        QTest::newRow("-3 treble") << -3 << int(C::ctTreble) << int(N::nnA) << 5;
        QTest::newRow("-30 treble") << -30 << int(C::ctTreble) << int(N::nnC) << 5;
        QTest::newRow("0 bass") << 0 << int(C::ctBass) << int(N::nnD) << 4;
        QTest::newRow("0 none") << 0 << int(C::ctNone) << int(N::nnB) << 5;
        // Results are clamped to C1 at the bottom and B9 at the top. 140 is 28 steps above B5,
        // exactly B9, and 145 would be C10 but reads B9.
        QTest::newRow("far above") << 1000 << int(C::ctTreble) << int(N::nnB) << 9;
        QTest::newRow("far below") << -1000 << int(C::ctTreble) << int(N::nnC) << 1;
        QTest::newRow("B9 exactly") << 140 << int(C::ctTreble) << int(N::nnB) << 9;
        QTest::newRow("C10 clamps") << 145 << int(C::ctTreble) << int(N::nnB) << 9;
    }
    void pitchesAtHeights()
    {
        QFETCH(int, height);
        QFETCH(int, clef);
        QFETCH(int, noteName);
        QFETCH(int, octave);
        // Both outputs start at -1, so each check shows the value was written.
        int n = -1;
        int o = -1;
        pitchAtHeight(height, clef, n, o);
        QCOMPARE(n, noteName);
        QCOMPARE(o, octave);
    }

    void heightsRoundTrip()
    {
        // Every natural within the clamps maps back to itself from minus its staff position.
        for (int clef : {C::ctTreble, C::ctBass, C::ctAlto, C::ctTenor})
            for (int octave = 1; octave <= 9; ++octave)
                for (int letter = 0; letter < 7; ++letter) {
                    // letter * 5 + 2 builds the names this loop treats as naturals, and octaves 1
                    // to 9 stay within the clamps.
                    const int name = letter * 5 + 2;
                    int n = -1;
                    int o = -1;
                    // Negating the staff position turns it into the height that pitchAtHeight
                    // reads.
                    pitchAtHeight(-staffPositionOf(name, octave, clef), clef, n, o);
                    QCOMPARE(n, name);
                    QCOMPARE(o, octave);
                }
    }

    void accidentalsInForce()
    {
        // Key of two sharps: F sharp in force, shown by nothing; a natural cancels it; the sharp returns.
        TNotationAccidentalState state;
        // Two sharps: F and C carry the key's sharp in every octave.
        state.reset(kkSharps, 2);
        TNotationAccidentalList list;
        list.addAccidental(N::nnFsh, 5);
        list.addAccidental(N::nnF, 5);
        list.addAccidental(N::nnFsh, 5);
        list.addAccidental(N::nnFsh, 6); // another octave: the key's sharp still holds
        list.addAccidental(N::nnC, 5);   // C sharp is in the key too
        list.addAccidental(N::nnNone, 5);
        // Trace: F sharp 5 matches the key and shows nothing, F5 needs a natural, and the next F
        // sharp 5 needs the sharp again. F sharp 6 is another octave, where the key still holds.
        // C5 needs a natural against the key's C sharp, and nnNone shows nothing.
        list.chooseAccidentals(state, false);
        const QList<int> expected{acNone, acNatural, acSharp, acNone, acNatural, acNone};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(list.accidental(i)->accidentalType, expected.at(i));
        // Afterwards octave 5 holds 3 for F and 2 for C, the sharp and natural codes the reset
        // table uses.
        QCOMPARE(state.at(5, 3), 3);
        QCOMPARE(state.at(5, 0), 2);
    }

    void everyAccidental()
    {
        TNotationAccidentalState state;
        state.reset(kkSharps, 2);
        TNotationAccidentalList list;
        list.addAccidental(N::nnFsh, 5);
        list.addAccidental(N::nnFsh, 5);
        list.addAccidental(N::nnG, 5);
        list.addAccidental(N::nnBfl, 5);
        list.addAccidental(N::nnBfl, 5);
        // With true, every accidental is shown, even the key's F sharp and the repeated B flat.
        list.chooseAccidentals(state, true);
        const QList<int> expected{acSharp, acSharp, acNone, acFlat, acFlat};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(list.accidental(i)->accidentalType, expected.at(i));

        // The plain choice uses no state and gives the same list here.
        list.chooseAccidentalsPlain();
        const QList<int> plain{acSharp, acSharp, acNone, acFlat, acFlat};
        for (int i = 0; i < plain.size(); ++i)
            QCOMPARE(list.accidental(i)->accidentalType, plain.at(i));
    }

    void stateResets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("letters"); // C D E F G A B
        // Each list holds one code per letter: 1 flat, 2 natural, 3 sharp. For example, three
        // flats lower E, A and B.
        QTest::newRow("none") << int(kkNone) << 3 << QList<int>{2, 2, 2, 2, 2, 2, 2};
        QTest::newRow("two sharps") << int(kkSharps) << 2 << QList<int>{3, 2, 2, 3, 2, 2, 2};
        QTest::newRow("seven sharps") << int(kkSharps) << 7 << QList<int>{3, 3, 3, 3, 3, 3, 3};
        QTest::newRow("three flats") << int(kkFlats) << 3 << QList<int>{2, 2, 1, 2, 2, 1, 1};
        QTest::newRow("six flats") << int(kkFlats) << 6 << QList<int>{1, 1, 1, 2, 1, 1, 1};
    }
    void stateResets()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QList<int>, letters);
        TNotationAccidentalState state;
        // The reset fills octaves 0 to 9 with the same row.
        state.reset(kind, count);
        for (int octave = 0; octave <= 9; ++octave) // octave 0 is filled too
            for (int letter = 0; letter < 7; ++letter)
                QCOMPARE(state.at(octave, letter), letters.at(letter));
        TNotationAccidentalState copy;
        // assign copies the rows, checked here at octave 4.
        copy.assign(state);
        QCOMPARE(copy.at(4, 2), letters.at(2));
        // Octaves outside the table read and write the nearest row instead of leaving it.
        QCOMPARE(state.at(12, 0), letters.at(0));
    }

    void clashingAccidentals()
    {
        // C and C sharp in one chord: the C shows a natural.
        TNotationNoteList chord;
        chord.addNote(N::nnC, 5, false);
        chord.addNote(N::nnCsh, 5, false);
        chord.addNote(N::nnE, 5, false);
        TNotationAccidentalState state;
        state.reset(kkNone, 0);
        // With no key, C needs nothing and C sharp needs a sharp.
        chord.chooseAccidentals(state, false);
        QCOMPARE(chord.note(0)->accidentalType, int(acNone));
        QCOMPARE(chord.note(1)->accidentalType, int(acSharp));
        // C and C sharp share a letter and an octave, so C gets a natural. E is left alone.
        chord.showClashingAccidentals();
        QCOMPARE(chord.note(0)->accidentalType, int(acNatural));
        QCOMPARE(chord.note(1)->accidentalType, int(acSharp));
        QCOMPARE(chord.note(2)->accidentalType, int(acNone));

        TNotationNoteList octaves;
        octaves.addNote(N::nnC, 5, false);
        octaves.addNote(N::nnCsh, 6, false);
        // C5 and C sharp 6 differ in octave, so no natural is added.
        octaves.chooseAccidentalsPlain();
        octaves.showClashingAccidentals();
        QCOMPARE(octaves.note(0)->accidentalType, int(acNone));
    }

    void pitchEquality()
    {
        // A default pitch is C5, so c5 needs no setting.
        TNotationPitch bSharp4;
        bSharp4.noteName = N::nnBsh;
        bSharp4.octave = 4;
        TNotationPitch c5;
        TNotationPitch dFlat5;
        dFlat5.noteName = N::nnDfl;
        TNotationPitch cSharp5;
        cSharp5.noteName = N::nnCsh;
        TNotationPitch c6;
        c6.octave = 6;

        TNotationCompareResult byName;
        // B sharp 4 is semitone 60, the same as C5.
        QCOMPARE(bSharp4.semitone(), 60);
        // Compared by name, spelling and octave must both match.
        QVERIFY(!bSharp4.equals(c5, byName));
        QVERIFY(!cSharp5.equals(dFlat5, byName));
        QVERIFY(!c5.equals(c6, byName));
        byName.ignoreOctave = true;
        QVERIFY(c5.equals(c6, byName));

        TNotationCompareResult sounding;
        sounding.soundingPitch = true;
        // Sounding pitch compares semitones, so enharmonic spellings match, but octaves still
        // count unless ignoreOctave is set.
        QVERIFY(bSharp4.equals(c5, sounding));
        QVERIFY(cSharp5.equals(dFlat5, sounding));
        QVERIFY(!c5.equals(c6, sounding));
        sounding.ignoreOctave = true;
        QVERIFY(c5.equals(c6, sounding));

        TNotationPitchList list;
        list.addPitch(N::nnE, 5);
        list.addPitch(N::nnCsh, 5);
        // contains follows the same rules: D flat 5 is found only with sounding pitch on.
        QVERIFY(list.contains(dFlat5, sounding));
        QVERIFY(!list.contains(dFlat5, TNotationCompareResult()));
        QCOMPARE(list.indexOfPitch(N::nnCsh, 5), 1);
        QCOMPARE(list.indexOfPitch(N::nnCsh, 4), -1);
        // indexOfLetter matches on the letter, so C flat 5 finds C sharp 5.
        QCOMPARE(list.indexOfLetter(N::nnCfl, 5), 1);
        // E5 is semitone 64, and nothing in the list is at 63.
        QCOMPARE(list.indexOfSemitone(64), 0);
        QCOMPARE(list.indexOfSemitone(63), -1);
        // pitchAt past the end adds a default C5, so the count is then 3.
        QCOMPARE(list.pitchAt(2)->pitch(), TPitch(N::nnC, 5));
        QCOMPARE(list.count(), 3);
    }

    void pitchFields()
    {
        TNotationPitch p;
        QCOMPARE(p.pitch(), TPitch(N::nnC, 5));
        p.setPitch(TPitch(N::nnA, 5));
        // A5 is diatonic step 5 * 7 + 5 = 40.
        QCOMPARE(p.diatonicStep(), 5 * 7 + 5);
        p.setStaffPosition(C::ctTreble, false);
        // A5 is one step below B5, so it sits at 5 on treble, in a space.
        QCOMPARE(p.staffPosition, 5);
        QVERIFY(p.inSpace());
        p.colour = Qt::red;
        p.highlighted = true;
        p.position = TNotationPoint(9, 9);
        std::unique_ptr<TNotationPitch> copy(p.clone());
        QCOMPARE(copy->pitch(), p.pitch());
        QCOMPARE(copy->staffPosition, 5);
        QCOMPARE(copy->colour, QColor(Qt::red));
        QVERIFY(copy->highlighted);
        QCOMPARE(copy->position, TNotationPoint()); // other fields are not copied
    }

    void accidentalLayoutAndDrawing()
    {
        TNotationAccidental none;
        none.noteName = N::nnNone;
        none.accidentalType = acSharp;
        // Without a note name the glyph stays empty: layout gives (0, 0, 6, 1) and draw emits
        // nothing.
        none.updateGlyph();
        none.layout(false);
        QCOMPARE(none.bounds, TNotationRect(0, 0, 6, 1));
        TRecordingCanvas canvas;
        none.draw(&canvas, 0, 0);
        QVERIFY(canvas.calls.isEmpty());

        TNotationAccidental a;
        a.noteName = N::nnFsh;
        a.octave = 6;
        // F sharp 6 on treble sits at -20, and the plain choice gives a sharp.
        a.setStaffPosition(C::ctTreble, false);
        a.chooseAccidentalPlain();
        a.updateGlyph();
        QCOMPARE(a.accidentalGlyph.y, -20);
        QCOMPARE(a.accidentalGlyph.glyph, 4);
        a.layout(false);
        QCOMPARE(a.bounds, TNotationRect(-5, -34, 6, -6));
        a.position = TNotationPoint(30, 0);
        a.draw(&canvas, 100, 50);
        // Trace: x is 100 + 30 = 130, and y is 50 + (-20) = 30, the glyph's y added to the offset.
        QCOMPARE(canvas.calls, QStringList{"glyph(130,30,4,#000000)"});

        // A new staff position clears the glyph until the accidental is chosen again.
        a.setStaffPosition(C::ctTreble, false);
        QCOMPARE(a.accidentalGlyph.glyph, 0);
        a.layout(false);
        // With glyph 0, layout gives an empty rectangle.
        QCOMPARE(a.bounds, TNotationRect());

        std::unique_ptr<TNotationAccidental> copy(a.clone());
        QCOMPARE(copy->accidentalType, int(acSharp));
        TNotationAccidentalList list;
        list.append(a.clone());
        // findAccidental matches both y -20 and the type, so a flat at the same y is not found.
        QCOMPARE(list.findAccidental(-20, acSharp), 0);
        QCOMPARE(list.findAccidental(-20, acFlat), -1);
        // accidentalAt past the end adds a default accidental on C.
        QCOMPARE(list.accidentalAt(1)->noteName, int(N::nnC));
    }

    void noteStaffPositionResetsLayoutFields()
    {
        TNotationNote n;
        QVERIFY(n.editable);
        n.noteName = N::nnA;
        n.octave = 5;
        n.tieKind = 2;
        n.dotCount = 2;
        n.tiedFromPrevious = true;
        TNotationNote other;
        n.tieTarget = &other;
        // Trace: setStaffPosition sets tieKind 2 back to 1 and clears the dots, tiedFromPrevious
        // and tieTarget. tieBelow follows the position: 1 for A5 at 5, and 0 for D6 at -10.
        n.setStaffPosition(C::ctTreble, false);
        QCOMPARE(n.tieKind, 1);
        QCOMPARE(n.dotCount, 0);
        QVERIFY(!n.tiedFromPrevious);
        QCOMPARE(n.tieTarget, nullptr);
        QCOMPARE(n.staffPosition, 5);
        QCOMPARE(n.tieBelow, 1);
        n.noteName = N::nnD;
        n.octave = 6;
        n.setStaffPosition(C::ctTreble, false);
        QCOMPARE(n.tieBelow, 0);
        // tieKind 3 is also reset to 1.
        n.tieKind = 3;
        n.setStaffPosition(C::ctTreble, false);
        QCOMPARE(n.tieKind, 1);

        n.editable = false;
        // The clone keeps editable false along with the tie kind and pitch.
        std::unique_ptr<TNotationNote> copy(n.clone());
        QVERIFY(!copy->editable);
        QCOMPARE(copy->tieKind, 1);
        QCOMPARE(copy->noteName, int(N::nnD));
    }

    void headBoundsWithLedgerLines_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // The head keeps ±6 from 20 up to -25 and widens to ±8 at 30 and -30, where the first
        // ledger lines lie. The top never changes.
        QTest::newRow("in the staff") << 20 << -6 << 6;
        QTest::newRow("first ledger line below") << 30 << -8 << 8;
        QTest::newRow("just inside above") << -25 << -6 << 6;
        QTest::newRow("first ledger line above") << -30 << -8 << 8;
    }
    void headBoundsWithLedgerLines()
    {
        QFETCH(int, position);
        QFETCH(int, left);
        QFETCH(int, right);
        TNotationNote n;
        n.staffPosition = position;
        n.head.bounds = TNotationRect(-6, position - 4, 6, position + 6);
        const TNotationRect r = n.headBoundsWithLedger();
        QCOMPARE(r.left, left);
        QCOMPARE(r.right, right);
        QCOMPARE(r.top, position - 4);

        // A note with empty head bounds gives an empty rectangle at any position.
        TNotationNote empty;
        empty.staffPosition = 40;
        QCOMPARE(empty.headBoundsWithLedger(), TNotationRect());
    }

    void noteLists()
    {
        TNotationNoteList list;
        // noteAt(0) on an empty list creates a C5 note and returns the same pointer on later
        // calls.
        TNotationNote *first = list.noteAt(0);
        QCOMPARE(first->pitch(), TPitch(N::nnC, 5));
        QCOMPARE(list.noteAt(0), first);
        // true as the third argument gives tieKind 1, and false gives 0.
        TNotationNote *tied = list.addNote(N::nnE, 5, true);
        QCOMPARE(tied->tieKind, 1);
        QCOMPARE(list.addNote(N::nnG, 5, false)->tieKind, 0);
        // take removes the note and hands it to the caller, who deletes it, leaving two notes.
        TNotationSymbol *taken = list.take(1);
        QCOMPARE(taken, tied);
        delete taken;
        QCOMPARE(list.count(), 2);
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationPitch);
#include "tst_notationpitch.moc"
