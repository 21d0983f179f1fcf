// The fixed signs of a staff laid out and drawn with fixed metrics: key signatures per clef with their
// editing and checking, clefs with octave marks, time signatures, bar lines per part group, braces and
// repeat dots.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationbar.h"
#include "notation/notationhit.h"
#include "notation/notationsigns.h"
#include "notation/notationsystem.h"

#include <QtTest/QTest>

using namespace notation;


namespace {

using N = TNoteNameClass;
using C = TClefTypeClass;

// Holds one accidental's pitch as read back from a key signature. Staff positions grow by 5 per
// staff step downward and are negative above the middle line: on a treble staff F6 sits at -20 and
// G6 at -25.
struct PitchOf {
    int noteName;
    int octave;
    int position;
};

// Copies the accidentals out in index order so the rows can compare positions, names and octaves
// by index.
QList<PitchOf> pitchesOf(const TNotationKeySig &key)
{
    QList<PitchOf> list;
    for (int i = 0; i < key.accidentalCount(); ++i) {
        const TNotationAccidental *a = key.accidental(i);
        list << PitchOf{a->noteName, a->octave, a->staffPosition};
    }
    return list;
}

// Sets the clef before building and placing the accidentals, because the staff positions the rows
// expect change with the clef. The caller owns the returned key; the tests wrap it in a
// unique_ptr.
TNotationKeySig *newKey(int clef, int count, int kind)
{
    auto *key = new TNotationKeySig;
    key->clefType = clef;
    key->setAccidentals(count, kind);
    key->placeAccidentals();
    return key;
}

} // namespace

// Draw calls go to a TRecordingCanvas, which records each call as a string; the tests compare
// those strings with the expected pixel values.
class TestNotationSigns : public QObject
{
    Q_OBJECT
private slots:
    // The scope object lives from the first test to the last. Every layout and draw below runs
    // inside it, and all the expected coordinates assume that.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    void keySignaturePositions_data()
    {
        QTest::addColumn<int>("clef");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QList<int>>("noteNames");
        QTest::addColumn<QList<int>>("octaves");
        // Sharps come as F, C, G for every clef. Alto sits one step (5 units) below treble and one
        // octave lower. Bass sits two steps below treble. Tenor breaks that pattern: F and G drop
        // to octave 4 and land low on the staff.
        QTest::newRow("3 sharps treble") << int(C::ctTreble) << int(kkSharps) << QList<int>{-20, -5, -25}
                                         << QList<int>{N::nnF, N::nnC, N::nnG} << QList<int>{6, 6, 6};
        QTest::newRow("3 sharps alto") << int(C::ctAlto) << int(kkSharps) << QList<int>{-15, 0, -20}
                                       << QList<int>{N::nnF, N::nnC, N::nnG} << QList<int>{5, 5, 5};
        QTest::newRow("3 sharps bass") << int(C::ctBass) << int(kkSharps) << QList<int>{-10, 5, -15}
                                       << QList<int>{N::nnF, N::nnC, N::nnG} << QList<int>{4, 4, 4};
        QTest::newRow("3 sharps tenor") << int(C::ctTenor) << int(kkSharps) << QList<int>{10, -10, 5}
                                        << QList<int>{N::nnF, N::nnC, N::nnG} << QList<int>{4, 5, 4};
        QTest::newRow("3 flats treble") << int(C::ctTreble) << int(kkFlats) << QList<int>{0, -15, 5}
                                        << QList<int>{N::nnB, N::nnE, N::nnA} << QList<int>{5, 6, 5};
        QTest::newRow("3 flats bass") << int(C::ctBass) << int(kkFlats) << QList<int>{10, -5, 15}
                                      << QList<int>{N::nnB, N::nnE, N::nnA} << QList<int>{3, 4, 3};
        // A key with no clef is placed exactly as on a treble staff.
        QTest::newRow("3 flats none clef as treble") << int(C::ctNone) << int(kkFlats) << QList<int>{0, -15, 5}
                                                     << QList<int>{N::nnB, N::nnE, N::nnA} << QList<int>{5, 6, 5};
    }
    void keySignaturePositions()
    {
        QFETCH(int, clef);
        QFETCH(int, kind);
        QFETCH(QList<int>, positions);
        QFETCH(QList<int>, noteNames);
        QFETCH(QList<int>, octaves);
        // Three accidentals are built for every row.
        std::unique_ptr<TNotationKeySig> key(newKey(clef, 3, kind));
        const QList<PitchOf> pitches = pitchesOf(*key);
        QCOMPARE(pitches.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pitches.at(i).position, positions.at(i));
            QCOMPARE(pitches.at(i).noteName, noteNames.at(i));
            QCOMPARE(pitches.at(i).octave, octaves.at(i));
            QCOMPARE(key->accidental(i)->accidentalType, kind == kkSharps ? int(acSharp) : int(acFlat));
        }
        // matchesKeySignature returns the accidental count when the kind matches and -1 for the
        // other kind. keySignature() gives TKeySignature(count, sharps?).
        QCOMPARE(key->matchesKeySignature(kind), 3);
        QCOMPARE(key->matchesKeySignature(kind == kkSharps ? kkFlats : kkSharps), -1);
        QCOMPARE(key->keySignature(), TKeySignature(3, kind == kkSharps));
    }

    void keySignatureCounts()
    {
        TNotationKeySig key;
        key.colour = Qt::blue;
        // Asking for 9 sharps keeps count at 9 but builds only 7 accidentals. Each new accidental
        // takes the key's colour, the last one included.
        key.setAccidentals(9, kkSharps);
        QCOMPARE(key.accidentalCount(), 7);
        QCOMPARE(key.count, 9);
        QCOMPARE(key.accidental(6)->colour, QColor(Qt::blue));
        // kkNone builds no accidentals whatever the count, and a count of 0 builds none for any
        // kind.
        key.setAccidentals(3, kkNone);
        QCOMPARE(key.accidentalCount(), 0);
        key.setAccidentals(0, kkFlats);
        QCOMPARE(key.accidentalCount(), 0);
        // TKeySignature(2, false) means two flats. rebuild() turns that into two accidentals and
        // sets keyKind to kkFlats, after which kkNone does not match.
        key.setKeySignature(TKeySignature(2, false));
        key.rebuild();
        QCOMPARE(key.accidentalCount(), 2);
        QCOMPARE(key.keyKind, int(kkFlats));
        QCOMPARE(key.matchesKeySignature(kkNone), -1);

        // clone() makes new accidental objects rather than sharing pointers, with the same note
        // names and the key's colour.
        std::unique_ptr<TNotationKeySig> copy(key.clone());
        QCOMPARE(copy->accidentalCount(), 2);
        QVERIFY(copy->accidental(0) != key.accidental(0));
        QCOMPARE(copy->accidental(1)->noteName, key.accidental(1)->noteName);
        QCOMPARE(copy->colour, QColor(Qt::blue));
        // Assigning from an empty key clears the accidentals.
        copy->assign(TNotationKeySig());
        QCOMPARE(copy->accidentalCount(), 0);
    }

    void keySignatureLayoutAndDrawing()
    {
        std::unique_ptr<TNotationKeySig> key(new TNotationKeySig);
        key->gap = 2;
        key->setAccidentals(3, kkSharps);
        key->placeAccidentals();
        // Each sharp is (-5 .. 6) around its x: the first left edge at the gap, then gap apart.
        QCOMPARE(key->accidental(0)->position.x, 7);
        QCOMPARE(key->accidental(1)->position.x, 20);
        QCOMPARE(key->accidental(2)->position.x, 33);
        // The glyph's y equals the accidental's staff position, -5 for the C.
        QCOMPARE(key->accidental(1)->accidentalGlyph.y, -5);
        key->layout(false);
        // The right edge 41 is the last x 33, plus its right half 6, plus one more gap of 2.
        QCOMPARE(key->bounds, TNotationRect(0, -39, 41, 9));

        TRecordingCanvas canvas;
        // Draw adds the origin to each x and y: 100 + 7 = 107 and 50 - 20 = 30, then 120,45 and
        // 133,25 for the C at -5 and the G at -25.
        key->draw(&canvas, 100, 50);
        QCOMPARE(canvas.calls, QStringList({"glyph(107,30,4,#000000)", "glyph(120,45,4,#000000)",
                                            "glyph(133,25,4,#000000)"}));

        TNotationKeySig empty;
        empty.layout(false);
        // An empty key has empty bounds until it gets a gap. It then spans just the gap: (0, 0, 4,
        // 1) for a gap of 4.
        QCOMPARE(empty.bounds, TNotationRect());
        empty.gap = 4;
        empty.layout(false);
        QCOMPARE(empty.bounds, TNotationRect(0, 0, 4, 1));

        // On a percussion staff the accidentals sit on the middle line.
        std::unique_ptr<TNotationKeySig> drums(newKey(C::ctPercussion, 2, kkSharps));
        QCOMPARE(drums->accidental(1)->staffPosition, 0);
    }

    void keySignatureEditing()
    {
        std::unique_ptr<TNotationKeySig> key(newKey(C::ctTreble, 3, kkSharps));
        key->gap = 2;
        key->placeAccidentals();
        bool same = false;
        // Index 1 already holds C6, so the same pitch there reports that accidental's x 20 and
        // sets same.
        QCOMPARE(key->insertionX(N::nnC, 6, 1, false, same), 20);
        QVERIFY(same);
        same = false;
        // A different pitch at index 1 gets the same x but clears same. Inserting instead gives x
        // 10, and index 3, past the last sharp, gives 47.
        QCOMPARE(key->insertionX(N::nnD, 6, 1, false, same), 20);
        QVERIFY(!same);
        QCOMPARE(key->insertionX(N::nnD, 6, 1, true, same), 10);
        QCOMPARE(key->insertionX(N::nnD, 6, 3, false, same), 47);
        TNotationKeySig none;
        none.gap = 3;
        // With no accidentals, the insertion x is just the gap.
        QCOMPARE(none.insertionX(N::nnD, 6, 0, false, same), 3);

        // The same pitch at the index removes it; another pitch changes it; insert adds one.
        QVERIFY(key->editAccidental(N::nnC, 6, 1, false));
        // Removing the C at index 1 leaves two sharps.
        QCOMPARE(key->accidentalCount(), 2);
        QVERIFY(key->editAccidental(N::nnD, 6, 1, false));
        QCOMPARE(key->accidental(1)->noteName, int(N::nnD));
        // Replacing a pitch keeps the key's sharp type.
        QCOMPARE(key->accidental(1)->accidentalType, int(acSharp));
        QVERIFY(key->editAccidental(N::nnA, 5, 0, true));
        QCOMPARE(key->accidentalCount(), 3);
        QCOMPARE(key->accidental(0)->noteName, int(N::nnA));
        // An index past the end appends, so E6 lands at index 3.
        QVERIFY(key->editAccidental(N::nnE, 6, 10, false));
        QCOMPARE(key->accidental(3)->noteName, int(N::nnE));

        // Beyond 40 units from the middle line: refused. A4 lies at 40, G4 at 45.
        QVERIFY(key->editAccidental(N::nnA, 4, 0, true));
        QVERIFY(!key->editAccidental(N::nnG, 4, 0, true));
        QVERIFY(key->editAccidental(N::nnC, 7, 0, true)); // -40
        QVERIFY(!key->editAccidental(N::nnD, 7, 0, true));
        // Six accidentals: the removal left 2, the change kept 2, then the inserts at 0, 10, and
        // the A4 and C7 edits added 4.
        QCOMPARE(key->accidentalCount(), 6);

        TNotationKeySig naturals;
        QVERIFY(naturals.editAccidental(N::nnF, 6, 0, false));
        // A key with no kind gives a natural to an edited accidental.
        QCOMPARE(naturals.accidental(0)->accidentalType, int(acNatural));
    }

    void clampsToStaff()
    {
        int name = N::nnD;
        int octave = 7;
        // On a treble staff D7 is pulled down to G6 and C4 is raised to D5. E5 is inside the range
        // and stays as it is.
        TNotationKeySig::clampToStaff(name, octave, C::ctTreble);
        QCOMPARE(name, int(N::nnG));
        QCOMPARE(octave, 6);
        name = N::nnC;
        octave = 4;
        TNotationKeySig::clampToStaff(name, octave, C::ctTreble);
        QCOMPARE(name, int(N::nnD));
        QCOMPARE(octave, 5);
        name = N::nnE;
        octave = 5;
        TNotationKeySig::clampToStaff(name, octave, C::ctTreble);
        QCOMPARE(name, int(N::nnE));
        QCOMPARE(octave, 5);
    }

    void keySignatureHitTest()
    {
        std::unique_ptr<TNotationKeySig> key(newKey(C::ctTreble, 3, kkSharps));
        key->gap = 2;
        key->placeAccidentals();
        key->position.x = 100;
        TNotationHit hit;
        // x 121 is 21 into the key, on the second sharp (x 20), so index 1 with keySigAfter 0.
        key->hitTest(100 + 21, hit);
        QCOMPARE(hit.keySigIndex, 1);
        QCOMPARE(hit.keySigAfter, 0);
        // x 160 is past the last sharp, so index 3 (the count) with keySigAfter 1.
        key->hitTest(100 + 60, hit);
        QCOMPARE(hit.keySigIndex, 3);
        QCOMPARE(hit.keySigAfter, 1);
        hit.reset();
        QCOMPARE(hit.keySigIndex, 0);
        // After reset the hit holds these defaults: index 0, note name 35 and no selected part.
        QCOMPARE(hit.noteName, 35);
        QCOMPARE(hit.selectedPart, -1);
    }

    void checksAgainstExpected_data()
    {
        QTest::addColumn<QList<int>>("student"); // note names of flats on a treble staff, octave from the key
        QTest::addColumn<int>("expectedFlats");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QList<bool>>("red");
        // Missing flats count as wrong without a red mark. A wrong note name is marked red and
        // counts along with the flat it leaves missing.
        QTest::newRow("two of three") << QList<int>{N::nnB, N::nnE} << 3 << false << 3 << 1 << QList<bool>{false, false};
        QTest::newRow("all three") << QList<int>{N::nnB, N::nnE, N::nnA} << 3 << true << 3 << 0
                                   << QList<bool>{false, false, false};
        QTest::newRow("second wrong") << QList<int>{N::nnB, N::nnA} << 3 << false << 3 << 2 << QList<bool>{false, true};
        QTest::newRow("one too many") << QList<int>{N::nnB, N::nnE, N::nnA, N::nnD} << 3 << false << 4 << 1
                                      << QList<bool>{false, false, false, true};
        // With no flats expected, a lone B is wrong and red. An empty key matches, with total 1
        // and wrong 0.
        QTest::newRow("none expected") << QList<int>{N::nnB} << 0 << false << 1 << 1 << QList<bool>{true};
        QTest::newRow("none at all") << QList<int>{} << 0 << true << 1 << 0 << QList<bool>{};
    }
    void checksAgainstExpected()
    {
        QFETCH(QList<int>, student);
        QFETCH(int, expectedFlats);
        QFETCH(bool, result);
        QFETCH(int, total);
        QFETCH(int, wrong);
        QFETCH(QList<bool>, red);
        // The student's accidentals come from the standard ones (so their octaves are right), then edited.
        std::unique_ptr<TNotationKeySig> expectedKey(newKey(C::ctTreble, 7, kkFlats));
        TNotationKeySig key;
        key.keyKind = kkFlats;
        for (int i = 0; i < student.size(); ++i) {
            const TNotationAccidental *standard = nullptr;
            // Looks up the standard flat with the same note name, so each student flat takes its
            // treble octave (B5, E6, A5).
            for (int k = 0; k < expectedKey->accidentalCount(); ++k)
                if (expectedKey->accidental(k)->noteName == student.at(i))
                    standard = expectedKey->accidental(k);
            QVERIFY(standard);
            // Inserting at index i appends, since i equals the current count.
            QVERIFY(key.editAccidental(standard->noteName, standard->octave, i, true));
            // Green is neither result colour, so the final check proves checkAgainst recolours
            // each accidental red or black.
            key.accidental(i)->colour = Qt::green;
        }
        int t = -1;
        int w = -1;
        // total and wrong are preset to -1 so the comparisons prove checkAgainst writes both. The
        // key is also left in emHighlight mode.
        QCOMPARE(key.checkAgainst(TKeySignature(expectedFlats, false), t, w), result);
        QCOMPARE(t, total);
        QCOMPARE(w, wrong);
        QCOMPARE(key.editMode, int(emHighlight));
        for (int i = 0; i < red.size(); ++i)
            QCOMPARE(key.accidental(i)->colour, red.at(i) ? QColor(Qt::red) : QColor(Qt::black));
    }

    void clefs_data()
    {
        QTest::addColumn<int>("clef");
        QTest::addColumn<int>("shift");
        QTest::addColumn<TNotationRect>("bounds");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("none") << int(C::ctNone) << -1 << TNotationRect() << QStringList();
        QTest::newRow("treble") << int(C::ctTreble) << 0 << TNotationRect(-13, -34, 14, 36)
                                << QStringList{"glyph(100,61,6,#000000)"};
        // Shift -1 adds an '8' below the clef at x 97 and y 100 = 50 + 40. The bottom of the
        // bounds grows from 36 to 50.
        QTest::newRow("treble 8 below") << int(C::ctTreble) << -1 << TNotationRect(-13, -34, 14, 50)
                                        << QStringList{"glyph(100,61,6,#000000)",
                                                       "textElement(97,100,'8',1,#000000)"};
        // Shift 2 puts '15' above at y 26. The bass clef's bounds keep the treble height above the
        // line here.
        QTest::newRow("bass 15 above") << int(C::ctBass) << 2 << TNotationRect(-13, -34, 14, 15)
                                       << QStringList{"glyph(100,40,7,#000000)",
                                                      "textElement(93,26,'15',0,#000000)"};
        QTest::newRow("alto") << int(C::ctAlto) << 0 << TNotationRect(-14, -20, 14, 20)
                              << QStringList{"glyph(100,50,8,#000000)"};
        QTest::newRow("tenor") << int(C::ctTenor) << 0 << TNotationRect(-14, -30, 14, 10)
                               << QStringList{"glyph(100,40,8,#000000)"};
        QTest::newRow("percussion") << int(C::ctPercussion) << 0 << TNotationRect(-7, -10, 8, 10)
                                    << QStringList{"glyph(100,60,9,#000000)"};
    }
    void clefs()
    {
        QFETCH(int, clef);
        QFETCH(int, shift);
        QFETCH(TNotationRect, bounds);
        QFETCH(QStringList, calls);
        TNotationClef c;
        c.clefType = clef;
        c.clefShift = shift;
        // layout must run before draw, since the octave text and bounds are computed there.
        c.layout(false);
        QCOMPARE(c.bounds, bounds);
        TRecordingCanvas canvas;
        c.draw(&canvas, 100, 50);
        QCOMPARE(canvas.calls, calls);
        if (shift == -1 && clef != C::ctNone) {
            QCOMPARE(c.octaveText.y, 40); // max(clef bottom 36, 21) + 4
            QCOMPARE(c.octaveText.textKind, int(tkClefOctaveBottom));
        }
        // Back to no shift: no mark.
        c.clefShift = 0;
        c.layout(false);
        QVERIFY(c.octaveText.text.isEmpty());
    }

    void timeSignatures_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("glyphs"); // glyph x,y: bounds
        QTest::addColumn<TNotationRect>("bounds");
        // In 12/8 the upper digits sit side by side at x -7 and 9 with the lower digit centred.
        // The bounds are the union of the three glyph bounds.
        QTest::newRow("12/8") << int(TTimeSigClass::ts128)
                              << QStringList{"35 -7,-10: L=-13,T=-20; R=-1,B=0", "36 9,-10: L=1,T=-20; R=17,B=0",
                                             "42 0,11: L=-8,T=1; R=8,B=21"}
                              << TNotationRect(-13, -20, 17, 21);
        QTest::newRow("3/4") << int(TTimeSigClass::ts34)
                             << QStringList{"37 0,-10: L=-7,T=-20; R=8,B=0", "38 0,12: L=-8,T=2; R=9,B=22"}
                             << TNotationRect(-8, -20, 9, 22);
        QTest::newRow("2/2") << int(TTimeSigClass::ts22)
                             << QStringList{"36 0,-9: L=-8,T=-19; R=8,B=1", "36 0,11: L=-8,T=1; R=8,B=21"}
                             << TNotationRect(-8, -19, 8, 21);
        QTest::newRow("3/16") << int(TTimeSigClass::ts316)
                              << QStringList{"37 0,-10: L=-7,T=-20; R=8,B=0", "35 -7,11: L=-13,T=1; R=-1,B=21",
                                             "40 9,11: L=1,T=1; R=17,B=21"}
                              << TNotationRect(-13, -20, 17, 21);
        // Common and cut time are single glyphs centred on the middle line; cut is taller.
        QTest::newRow("common") << int(TTimeSigClass::tsC) << QStringList{"32 0,0: L=-8,T=-10; R=9,B=10"}
                                << TNotationRect(-8, -10, 9, 10);
        QTest::newRow("cut") << int(TTimeSigClass::tsCC) << QStringList{"33 0,0: L=-8,T=-14; R=9,B=14"}
                             << TNotationRect(-8, -14, 9, 14);
        QTest::newRow("none") << int(TTimeSigClass::tsNone) << QStringList() << TNotationRect();
    }
    void timeSignatures()
    {
        QFETCH(int, code);
        QFETCH(QStringList, glyphs);
        QFETCH(TNotationRect, bounds);
        TNotationTimeSig t;
        t.timeSigCode = code;
        t.layout(false);
        QStringList laidOut;
        // Only the first glyphCount entries of glyphs are filled by layout.
        for (int i = 0; i < t.glyphCount; ++i)
            laidOut << QStringLiteral("%1 %2,%3: %4")
                           .arg(t.glyphs[i].glyph)
                           .arg(t.glyphs[i].x)
                           .arg(t.glyphs[i].y)
                           .arg(t.glyphs[i].bounds.toText());
        QCOMPARE(laidOut, glyphs);
        QCOMPARE(t.bounds, bounds);
        TRecordingCanvas canvas;
        t.draw(&canvas, 100, 50);
        // draw issues one call per laid-out glyph, and none for tsNone.
        QCOMPARE(canvas.calls.size(), glyphs.size());
    }

    void timeSignatureDrawing()
    {
        TNotationTimeSig t;
        t.timeSigCode = TTimeSigClass::ts128;
        t.layout(false);
        t.colour = Qt::red;
        TRecordingCanvas canvas;
        t.draw(&canvas, 100, 50);
        // Each glyph is drawn at origin plus its x,y, so (-7,-10) becomes (93,40), and the red
        // colour reaches every glyph.
        QCOMPARE(canvas.calls, QStringList({"glyph(93,40,35,#ff0000)", "glyph(109,40,36,#ff0000)",
                                            "glyph(100,61,42,#ff0000)"}));
    }

    void barLineWidths_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<TNotationRect>("bounds");
        // Only the right edge changes with the type: 1 for single, 5 for double and 8 for either
        // thick double. Highlighting widens single by 1, thick-left by 1 and thick-right by 4.
        QTest::newRow("single") << int(blSingle) << false << TNotationRect(0, -20, 1, 21);
        QTest::newRow("single highlighted") << int(blSingle) << true << TNotationRect(0, -20, 2, 21);
        QTest::newRow("double") << int(blDouble) << false << TNotationRect(0, -20, 5, 21);
        QTest::newRow("thick left") << int(blDoubleThickLeft) << false << TNotationRect(0, -20, 8, 21);
        QTest::newRow("thick left highlighted") << int(blDoubleThickLeft) << true << TNotationRect(0, -20, 9, 21);
        QTest::newRow("thick right") << int(blDoubleThickRight) << false << TNotationRect(0, -20, 8, 21);
        QTest::newRow("thick right highlighted") << int(blDoubleThickRight) << true << TNotationRect(0, -20, 12, 21);
        // blNone still gets a 1-wide box, but its bottom is 20, not 21. A type out of range gets
        // empty bounds.
        QTest::newRow("none") << int(blNone) << false << TNotationRect(0, -20, 1, 20);
        QTest::newRow("out of range") << 9 << false << TNotationRect();
    }
    void barLineWidths()
    {
        QFETCH(int, type);
        QFETCH(bool, highlighted);
        QFETCH(TNotationRect, bounds);
        TNotationBarLine line;
        line.barLineType = type;
        line.highlighted = highlighted;
        line.top = -20;
        line.bottom = 20;
        line.layout(false);
        QCOMPARE(line.bounds, bounds);
        // When top equals bottom, the bounds are empty whatever the type.
        line.top = line.bottom;
        line.layout(false);
        QCOMPARE(line.bounds, TNotationRect());
    }

    void barLineWithoutBar()
    {
        TNotationBarLine line;
        line.top = -20;
        line.bottom = 20;
        TRecordingCanvas canvas;
        // The same line is laid out and drawn with three types in turn. Single draws one 1-wide
        // line at 100; thick-left draws a 4-wide line at 102 and a 1-wide one at 107; blNone draws
        // nothing.
        for (int type : {blSingle, blDoubleThickLeft, blNone}) {
            line.barLineType = type;
            line.layout(false);
            line.draw(&canvas, 100, 50);
        }
        QCOMPARE(canvas.calls, QStringList({"line(100,30,100,70,1,#000000)", "line(102,30,102,70,4,#000000)",
                                            "line(107,30,107,70,1,#000000)"}));
    }

    void barLinesPerPartGroup_data()
    {
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<int>("transparentMeasure");
        QTest::addColumn<QStringList>("calls");
        // Measures at y 0, 60 and 120 (staff tops 20 above, bottoms 21 below).
        QTest::newRow("two groups") << QList<int>{0, 0, 1} << -1
                                    << QStringList{"line(100,30,100,130,1,#000000)", "line(100,150,100,190,1,#000000)"};
        QTest::newRow("one group") << QList<int>{2, 2, 2} << -1 << QStringList{"line(100,30,100,190,1,#000000)"};
        QTest::newRow("each its own") << QList<int>{0, 1, 0} << -1
                                      << QStringList{"line(100,30,100,70,1,#000000)", "line(100,90,100,130,1,#000000)",
                                                     "line(100,150,100,190,1,#000000)"};
        // A transparent first measure hides its whole group's line. A transparent later measure in
        // the same group (next row) changes nothing.
        QTest::newRow("hidden first group") << QList<int>{0, 0, 1} << 0
                                            << QStringList{"line(100,150,100,190,1,#000000)"};
        QTest::newRow("transparent inside a group") << QList<int>{0, 0, 1} << 1
                                                    << QStringList{"line(100,30,100,130,1,#000000)",
                                                                   "line(100,150,100,190,1,#000000)"};
        QTest::newRow("hidden last group") << QList<int>{0, 0, 1} << 2
                                           << QStringList{"line(100,30,100,130,1,#000000)"};
    }
    void barLinesPerPartGroup()
    {
        QFETCH(QList<int>, groups);
        QFETCH(int, transparentMeasure);
        QFETCH(QStringList, calls);
        TNotationMeasure measures[3];
        TNotationBar bar;
        for (int i = 0; i < 3; ++i) {
            // Measures are stacked 60 apart, so the staff tops are -20, 40 and 100.
            measures[i].position.y = 60 * i;
            measures[i].partGroup = groups.at(i);
            if (i == transparentMeasure)
                measures[i].barLineColour = Qt::transparent;
            bar.addMeasure(&measures[i]);
        }
        // The extent runs from the first staff top, -20, to the last staff bottom, 120 + 21 = 141.
        bar.setBarLineExtent(measures[0].staffTop(), measures[2].staffBottom());
        int top = 0;
        int bottom = 0;
        bar.barLineExtent(top, bottom);
        QCOMPARE(top, -20);
        QCOMPARE(bottom, 141);
        TRecordingCanvas canvas;
        // One line per group: group 0 spans measures at 0 and 60, drawn from 50 - 20 = 30 to 130.
        // Group 1 runs from 150 to 190.
        bar.barLine->draw(&canvas, 100, 50);
        QCOMPARE(canvas.calls, calls);
    }

    void doubleBarLinesAcrossGroups()
    {
        TNotationMeasure measures[2];
        measures[1].position.y = 60;
        measures[1].staffLines = 1; // a one-line staff: top 10 above, bottom 11 below
        measures[1].partGroup = 1;
        TNotationBar bar;
        bar.addMeasure(&measures[0]);
        bar.addMeasure(&measures[1]);
        bar.barLine->barLineType = blDoubleThickRight;
        bar.barLine->colour = Qt::red;
        // Both the thin and the thick line of the double are repeated for each group. The second
        // group runs only from 100 to 120 because its staff has one line.
        bar.setBarLineExtent(-20, 71);
        TRecordingCanvas canvas;
        bar.barLine->draw(&canvas, 100, 50);
        QCOMPARE(canvas.calls, QStringList({"line(100,30,100,70,1,#ff0000)", "line(106,30,106,70,4,#ff0000)",
                                            "line(100,100,100,120,1,#ff0000)", "line(106,100,106,120,4,#ff0000)"}));
    }

    void braces()
    {
        TNotationMeasure measures[3];
        measures[1].position.y = 80;
        measures[2].position.y = 160;
        TNotationBar bar;
        for (TNotationMeasure &m : measures)
            bar.addMeasure(&m);
        TNotationSystem system;
        system.addBar(&bar);
        // addBar sets the bar's back-pointer to its system.
        QCOMPARE(bar.system, &system);
        // One staff per measure, so staff indexes match the measures at y 0, 80 and 160.
        for (int i = 0; i < 3; ++i)
            system.addStaff();

        TNotationBraces braces;
        braces.layout(false);
        // Laid out without a system, the braces still get a fixed box (0, -1, 5, 1).
        QCOMPARE(braces.bounds, TNotationRect(0, -1, 5, 1));
        braces.position.x = -21;
        TRecordingCanvas canvas;
        braces.draw(&canvas, 100, 50);
        QVERIFY(canvas.calls.isEmpty()); // no system

        braces.system = &system;
        braces.draw(&canvas, 100, 50);
        QVERIFY(canvas.calls.isEmpty()); // nothing braced

        // Staff 1 joins staff 2: from 20 above the middle line at 80 to 20 below the one at 160, 120 pixels;
        // the brace is 9 wide there, so it stands 8 right of the braces' x.
        system.staff(1)->braced = true;
        braces.draw(&canvas, 100, 50);
        // x 87 = 100 - 21 + 8 and y 230 = 50 + 160 + 20. The font size equals the 120-pixel span.
        QCOMPARE(canvas.calls, QStringList({"pen(#000000)", "font(VNBravura,120)",
                                            QStringLiteral("text(87,230,'%1')").arg(QChar(0xE000))}));

        // A brace marked on the last staff has nothing to join.
        canvas.calls.clear();
        system.staff(1)->braced = false;
        system.staff(2)->braced = true;
        braces.draw(&canvas, 100, 50);
        QVERIFY(canvas.calls.isEmpty());

        // removeBar clears the bar's back-pointer and empties the system.
        system.removeBar(&bar);
        QCOMPARE(bar.system, nullptr);
        QCOMPARE(system.barCount(), 0);
    }

    void oneStaffSystemHasNoBrace()
    {
        TNotationMeasure measure;
        TNotationBar bar;
        bar.addMeasure(&measure);
        TNotationSystem system;
        system.addBar(&bar);
        // The only staff is braced, yet nothing is drawn because no later staff exists to join.
        system.addStaff()->braced = true;
        TNotationBraces braces;
        braces.system = &system;
        TRecordingCanvas canvas;
        braces.draw(&canvas, 0, 0);
        QVERIFY(canvas.calls.isEmpty());
    }

    void systemsLetGoOfTheirBars()
    {
        // Allocated on the heap because deleting it while it is still in a system is part of the
        // test.
        auto *bar = new TNotationBar;
        {
            TNotationSystem first;
            first.addBar(bar);
            TNotationSystem second;
            // Inserting the bar into a second system takes it out of the first one.
            second.insertBar(0, bar);
            QCOMPARE(bar->system, &second);
            QCOMPARE(first.barCount(), 0);
            QCOMPARE(second.lastBar(), bar);
        }
        // Both systems were destroyed at the end of the block, and the bar is left with no system.
        QCOMPARE(bar->system, nullptr);
        TNotationSystem third;
        third.addBar(bar);
        delete bar; // the bar leaves its system
        // After the delete, the system no longer counts the bar, so it holds no dangling pointer.
        QCOMPARE(third.barCount(), 0);
    }

    void repeatDots()
    {
        TNotationRepeat repeat;
        repeat.layout(false);
        // The dots sit 5 above and 5 below the middle line and are drawn 10 apart, at y 41 and 51.
        QCOMPARE(repeat.upperDot.y, -5);
        QCOMPARE(repeat.lowerDot.y, 5);
        QCOMPARE(repeat.bounds, TNotationRect(-2, -3, 2, 11));
        TRecordingCanvas canvas;
        repeat.draw(&canvas, 100, 50);
        QCOMPARE(canvas.calls, QStringList({"glyph(100,41,31,#000000)", "glyph(100,51,31,#000000)"}));
    }

private:
    // Created in initTestCase and released in cleanupTestCase, so it covers every test in the
    // class.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationSigns);
#include "tst_notationsigns.moc"
