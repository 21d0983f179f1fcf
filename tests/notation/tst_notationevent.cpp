// One notation event: its rhythm arithmetic, notes, beams and flags, answer comparisons, play notes and
// ties; its layout (stem rule, displaced seconds, ledger lines, rests, flags, extents) and its drawing on
// the recording canvas with the fixed metrics.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationcompare.h"
#include "notation/notationdivision.h"
#include "notation/notationevent.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;
using N = TNoteNameClass;

namespace {

// Draws an already laid-out event on a recording canvas at (x, y), by default (100, 50), and
// returns the recorded calls, so expected strings hold absolute coordinates, for example a stem at
// x offset 5 drawn at 105.
QStringList drawn(TNotationEvent &e, int x = 100, int y = 50)
{
    TRecordingCanvas canvas;
    e.draw(&canvas, x, y);
    return canvas.calls;
}

} // namespace

class TestNotationEvent : public QObject
{
    Q_OBJECT
private slots:
    // Fixed metrics are installed for the whole class so glyph boxes and pixel positions are the
    // same on every machine; they are dropped after the last test.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    void lengths_data()
    {
        // Plain is the notated length in ticks; real applies the tuplet ratio right/left, for
        // example a triplet eighth 1200 * 2 / 3 = 800 and a duplet eighth 1200 * 3 / 2 = 1800.
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("plain");
        QTest::addColumn<int>("real");
        QTest::newRow("quarter") << "4" << 2400 << 2400;
        QTest::newRow("dotted quarter") << "4." << 3600 << 3600;
        // Each dot adds half of the previous part: 1200 + 600 + 300 = 2100, and for the
        // triple-dotted quarter 2400 + 1200 + 600 + 300 = 4500.
        QTest::newRow("double-dotted eighth") << "8.." << 2100 << 2100;
        QTest::newRow("triple-dotted quarter") << "4..." << 4500 << 4500;
        QTest::newRow("dotted breve") << "5." << 28800 << 28800;
        QTest::newRow("triplet eighth") << "8t3:2/8" << 1200 << 800;
        QTest::newRow("quintuplet sixteenth") << "16t5:4/16" << 600 << 480;
        QTest::newRow("duplet eighth") << "8t2:3/8" << 1200 << 1800;
        // 600 * 4 / 7 is 342.86, and the integer length drops the fraction to 342.
        QTest::newRow("septuplet sixteenth") << "16t7:4/16" << 600 << 342;
    }
    void lengths()
    {
        QFETCH(QString, token);
        QFETCH(int, plain);
        QFETCH(int, real);
        std::unique_ptr<TNotationEvent> e(eventFrom(token));
        QCOMPARE(e->length(false), plain);
        QCOMPARE(e->length(true), real);
        // exactLength keeps the fraction that length truncates, so it must equal the plain length
        // times the ratio as a double.
        QCOMPARE(e->exactLength(true), double(plain) * (e->hasTuplet() ? double(e->tupletRight) / e->tupletLeft : 1.0));
    }

    void ratioWithoutBaseIsNoTuplet()
    {
        // A ratio alone, with the tuplet base left at its default, is not a tuplet: lengths stay
        // unscaled and the span is 0.
        TNotationEvent e;
        e.duration = 8;
        e.tupletLeft = 3;
        e.tupletRight = 2;
        QVERIFY(!e.hasTuplet());
        QCOMPARE(e.length(true), 1200);
        QCOMPARE(e.tupletSpanTicks(), 0);
        e.tupletBase = 8;
        // With base 8 the group spans right 2 eighths = 2400 ticks and is notated as left 3
        // eighths = 3600.
        QCOMPARE(e.tupletSpanTicks(), 2400);
        QCOMPARE(e.tupletNotatedTicks(), 3600);
        int remainder = -1;
        e.duration = 16;
        e.tupletBase = 16;
        e.tupletLeft = 7;
        e.tupletRight = 4;
        // 2400 ticks shared by seven gives 342 each with 6 left over, since 7 * 342 + 6 = 2400;
        // the leftover is returned through the pointer.
        QCOMPARE(e.length(true, &remainder), 342);
        QCOMPARE(remainder, 6);
    }

    void flagFollowsValueAndBeams()
    {
        std::unique_ptr<TNotationEvent> e(eventFrom("8"));
        QVERIFY(e->hasFlag);
        // setBeam takes the side (0 left, 1 right), the beam level, style, colour and partner; any
        // beam on the eighth removes its flag and clearing that side brings it back.
        e->setBeam(1, 1, bsBroken, bcNormal, nullptr);
        QVERIFY(!e->hasFlag);
        e->clearBeams(1);
        QVERIFY(e->hasFlag);
        std::unique_ptr<TNotationEvent> other(eventFrom("8"));
        e->setBeam(0, 0, bsFull, bcNormal, other.get());
        QVERIFY(!e->hasFlag);
        // The only full beam on the left side is at level 0, and the right side has been cleared.
        QCOMPARE(e->deepestFullBeam(0), 0);
        QVERIFY(e->hasBeam(0) && !e->hasBeam(1));
        std::unique_ptr<TNotationEvent> quarter(eventFrom("4"));
        QVERIFY(!quarter->hasFlag);
        std::unique_ptr<TNotationEvent> none(eventFrom("4"));
        // The flag is only recalculated by updateFlag, so the duration is changed first and the
        // flag read after the call.
        none->duration = 0;
        none->updateFlag();
        QVERIFY(!none->hasFlag);
    }

    void notesAndAssign()
    {
        TNotationEvent e;
        // An event without notes still answers C5 and pitch 60 for its first note.
        QCOMPARE(e.firstNoteName(), int(N::nnC));
        QCOMPARE(e.firstNoteOctave(), 5);
        QCOMPARE(e.firstPitch(), 60);
        // Asking for note 0 of an empty event creates it, so the count becomes 1.
        TNotationNote *appended = e.note(0);
        QVERIFY(appended);
        QCOMPARE(e.noteCount(), 1);
        // Adding a note that is already there leaves the count unchanged, and the same holds for
        // adding a pitch twice.
        e.addNote(N::nnC, 5);
        QCOMPARE(e.noteCount(), 1);
        e.addNoteFromPitch(64, true);
        QCOMPARE(e.note(1)->noteName, int(N::nnE));
        e.addNoteFromPitch(64, true);
        QCOMPARE(e.noteCount(), 2);

        std::unique_ptr<TNotationEvent> chord(eventFrom("4C5+E5+G5"));
        std::unique_ptr<TNotationEvent> rest(eventFrom("8r"));
        // copyNotes gives the rest the chord's notes while it stays a rest.
        rest->copyNotes(*chord);
        rest->rest = true;
        std::unique_ptr<TNotationEvent> target(eventFrom("2D4"));
        target->rest = true;
        // assign turns the rest into a note and takes the chord's duration and notes.
        target->assign(*chord);
        // The copy is a note now and takes the chord's notes.
        QCOMPARE(eventText(*target), QStringLiteral("4C5+E5+G5"));
        // Assigning a rest onto a chord keeps the chord's notes.
        std::unique_ptr<TNotationEvent> keeps(eventFrom("4D5+F5"));
        keeps->assign(*rest);
        QVERIFY(keeps->rest);
        QCOMPARE(keeps->noteCount(), 2);
        QCOMPARE(keeps->note(0)->noteName, int(N::nnD));
        // The notes kept by a rest are not played: its play note has no name and its first pitch
        // reads 0.
        QCOMPARE(keeps->playNote(0).noteName, TNoteName(N::nnNone));
        QCOMPARE(keeps->firstPitch(), 0);
    }

    void sortedNotes()
    {
        std::unique_ptr<TNotationEvent> e(eventFrom("4G5+C#5+C5+E5"));
        // Notes are ordered by ascending pitch, so C#5 falls between C5 and E5.
        e->sortNotes();
        QCOMPARE(eventText(*e), QStringLiteral("4C5+C#5+E5+G5"));
    }

    void playNotes()
    {
        std::unique_ptr<TNotationEvent> chord(eventFrom("8.C5+E5~"));
        TMidiPlayNoteList list;
        // One play note per chord note; here the first entry carries duration 0 and the second the
        // eighth value, the dot and the tie.
        chord->appendPlayNotes(list);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).duration, 0);
        QCOMPARE(list.at(1).duration, 8);
        QCOMPARE(list.at(1).dotted, 1);
        QVERIFY(list.at(1).tied);
        QCOMPARE(list.at(1).noteName, TNoteName(N::nnE));

        TNotationEvent back;
        // The chord is rebuilt from the play-note list with the stem direction given, and the tie
        // comes back as kind 1 on the second note.
        back.setFromPlayNotes(list, 1, 2, sdUp);
        QCOMPARE(eventText(back), QStringLiteral("8.C5+E5"));
        QCOMPARE(back.stemDirection, int(sdUp));
        QCOMPARE(back.note(1)->tieKind, 1);

        TNotationEvent fromText;
        // The play string round-trips to the same value and pitches.
        fromText.setFromPlayString(chord->playString(false), sdDown);
        QCOMPARE(eventText(fromText), QStringLiteral("8.C5+E5"));

        std::unique_ptr<TNotationEvent> triplet(eventFrom("8D5t3:2/8"));
        triplet->tupletPosition = gpStart;
        // A tuplet member passes base, ratio and group position on to its play note.
        const TMidiPlayNote p = triplet->playNote(0);
        QCOMPARE(p.tupletBase, 8);
        QCOMPARE(p.tupletLeft, 3);
        QCOMPARE(p.tupletRight, 2);
        QCOMPARE(int(p.tupletPosition), int(gpStart));
        // Adding a pitch the event lacks clears the tuplet.
        triplet->addPlayNote(TMidiPlayNote(N::nnF, 5, 8, false, 0));
        QVERIFY(!triplet->hasTuplet());
        QCOMPARE(eventText(*triplet), QStringLiteral("8D5+F5"));

        std::unique_ptr<TNotationEvent> rest(eventFrom("4r"));
        list.clear();
        rest->appendPlayNotes(list);
        // A rest yields a single rest play note without a note name.
        QCOMPARE(list.size(), 1);
        QVERIFY(list.at(0).rest);
        QCOMPARE(list.at(0).noteName, TNoteName(N::nnNone));
    }

    void ties_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("targetSet");
        // Distance 0 means the next event is on the same system; a positive distance marks a tie
        // to the next system and gives tie kind 2.
        QTest::newRow("same pitch") << "4C5~" << "4C5" << 0 << true << 1 << true;
        QTest::newRow("next system") << "4C5~" << "4C5+E5" << 120 << true << 2 << true;
        QTest::newRow("other pitch") << "4C5~" << "4D5" << 0 << false << 1 << false;
        // With no next event the tie still counts as resolved but has no target.
        QTest::newRow("no next event") << "4C5~" << "" << 0 << true << 1 << false;
    }
    void ties()
    {
        QFETCH(QString, first);
        QFETCH(QString, next);
        QFETCH(int, distance);
        QFETCH(bool, found);
        QFETCH(int, kind);
        QFETCH(bool, targetSet);
        std::unique_ptr<TNotationEvent> a(eventFrom(first));
        std::unique_ptr<TNotationEvent> b(next.isEmpty() ? nullptr : eventFrom(next));
        QCOMPARE(a->resolveTies(b.get(), distance), found);
        QCOMPARE(a->note(0)->tieKind, kind);
        QCOMPARE(a->tieTarget != nullptr, targetSet);
        QCOMPARE(a->tiedToNext, found);
        if (b) {
            QCOMPARE(b->tiedFromPrevious, found);
            // Only a tie across systems marks the target note itself as tied from the previous
            // event.
            QCOMPARE(b->note(0)->tiedFromPrevious, distance > 0 && found);
            // A found tie stores the system distance as its offset; an unfound one leaves 0.
            QCOMPARE(a->tieOffset, found ? distance : 0);
        }
    }

    void beamComparison_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("answerBeamed");
        QTest::addColumn<bool>("expectedBeamed");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("matched");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("wrong");
        // matched counts agreeing beam states, extra a beam the expected event lacks, and wrong a
        // beam the answer is missing.
        QTest::newRow("both flags") << "8" << "8" << false << false << true << 1 << 0 << 0;
        QTest::newRow("both beamed") << "8" << "8" << true << true << true << 1 << 0 << 0;
        QTest::newRow("beam missing") << "8" << "8" << false << true << false << 0 << 0 << 1;
        QTest::newRow("beam where none belongs") << "8" << "4" << true << false << false << 0 << 1 << 0;
        QTest::newRow("quarters") << "4" << "4" << false << false << true << 1 << 0 << 0;
    }
    void beamComparison()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(bool, answerBeamed);
        QFETCH(bool, expectedBeamed);
        QFETCH(bool, result);
        QFETCH(int, matched);
        QFETCH(int, extra);
        QFETCH(int, wrong);
        std::unique_ptr<TNotationEvent> a(eventFrom(answer));
        std::unique_ptr<TNotationEvent> e(eventFrom(expected));
        std::unique_ptr<TNotationEvent> partner(eventFrom("8"));
        // A level-0 right beam to a shared partner makes an event beamed for the comparison.
        if (answerBeamed)
            a->setBeam(1, 0, bsFull, bcNormal, partner.get());
        if (expectedBeamed)
            e->setBeam(1, 0, bsFull, bcNormal, partner.get());
        TNotationBeamTally tally;
        // With no previous answer event both sides of the answer are compared.
        QCOMPARE(a->compareBeaming(*e, nullptr, tally), result);
        QCOMPARE(tally.matched, matched);
        QCOMPARE(tally.extra, extra);
        QCOMPARE(tally.wrong, wrong);
        // A mismatch turns the answer red and highlighted, marks a differing beam with the
        // highlight colour, and sets flagMismatch exactly when the flag presence differs.
        if (!result) {
            QVERIFY(a->highlighted);
            QCOMPARE(a->colour, QColor(Qt::red));
            if (answerBeamed != expectedBeamed)
                QCOMPARE(a->beams[1][0].colour, int(bcHighlight));
            QCOMPARE(a->flagMismatch, a->hasFlag != e->hasFlag);
        }
    }

    void beamComparisonSkipsSharedLeftSide()
    {
        // The answer's previous event already joins this one: the left side is not compared again.
        std::unique_ptr<TNotationEvent> previous(eventFrom("8"));
        std::unique_ptr<TNotationEvent> a(eventFrom("8"));
        std::unique_ptr<TNotationEvent> e(eventFrom("8"));
        previous->setBeam(1, 0, bsFull, bcNormal, a.get());
        a->setBeam(0, 0, bsFull, bcNormal, previous.get());
        // The beamed answer has no flag while the unbeamed expected eighth has one, so the flags
        // are made equal to leave the shared left beam as the only difference.
        a->hasFlag = e->hasFlag;
        TNotationBeamTally tally;
        // Error marking is off for this tally, and the answer must stay unhighlighted.
        tally.markErrors = false;
        QVERIFY(a->compareBeaming(*e, previous.get(), tally));
        QVERIFY(!a->highlighted);
    }

    void answerComparison_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        // Mode 1 scores chord notes one by one; mode 2 also counts the expected notes into
        // totalNotes.
        QTest::addColumn<int>("mode"); // 0 whole event, 1 per note, 2 per note counting notes
        QTest::addColumn<bool>("sounding");
        QTest::addColumn<bool>("ignoreOctave");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("rhythmErrors");
        QTest::addColumn<int>("noteErrors");
        QTest::addColumn<int>("totalNotes");
        QTest::newRow("equal") << "4C5" << "4C5" << 0 << false << false << true << 0 << 0 << 0;
        QTest::newRow("other value") << "8C5" << "4C5" << 0 << false << false << false << 1 << 0 << 0;
        QTest::newRow("other pitch") << "4D5" << "4C5" << 0 << false << false << false << 0 << 1 << 0;
        // Without sounding-pitch comparison C# and Db are different names; with it, B#4 sounds the
        // same as C5 and matches.
        QTest::newRow("enharmonic by name") << "4C#5" << "4Db5" << 0 << false << false << false << 0 << 1 << 0;
        QTest::newRow("sounding pitch") << "4B#4" << "4C5" << 0 << true << false << true << 0 << 0 << 0;
        QTest::newRow("octave ignored") << "4C6" << "4C5" << 0 << false << true << true << 0 << 0 << 0;
        // Per-note scoring without counting finds G5 missing as one note error and leaves
        // totalNotes at 0.
        QTest::newRow("chord per note") << "4C5+E5" << "4C5+E5+G5" << 1 << false << false << false << 0 << 1 << 0;
        // F5 is wrong and G5 missing, two errors out of three expected notes; the next row shows
        // that note order does not matter.
        QTest::newRow("chord counting notes") << "4C5+F5" << "4C5+E5+G5" << 2 << false << false << false << 0 << 2 << 3;
        QTest::newRow("chord counting all found") << "4C5+E5" << "4E5+C5" << 2 << false << false << true << 0 << 0 << 2;
    }
    void answerComparison()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(int, mode);
        QFETCH(bool, sounding);
        QFETCH(bool, ignoreOctave);
        QFETCH(bool, result);
        QFETCH(int, rhythmErrors);
        QFETCH(int, noteErrors);
        QFETCH(int, totalNotes);
        std::unique_ptr<TNotationEvent> a(eventFrom(answer));
        std::unique_ptr<TNotationEvent> e(eventFrom(expected));
        TNotationCompareResult r;
        r.perNoteScoring = mode >= 1;
        r.countNotes = mode == 2;
        r.soundingPitch = sounding;
        r.ignoreOctave = ignoreOctave;
        QCOMPARE(a->compare(*e, r), result);
        QCOMPARE(r.rhythmErrors, rhythmErrors);
        QCOMPARE(r.noteErrors, noteErrors);
        QCOMPARE(r.totalNotes, totalNotes);
        // In whole-event mode a failed answer takes the result's mark colour.
        if (!result && mode == 0)
            QCOMPARE(a->colour, r.markColour);
    }

    void perNoteModeSubtractsFixedNotes()
    {
        std::unique_ptr<TNotationEvent> a(eventFrom("4C5+E5+G5"));
        // A fixed note is left out of per-note scoring, so three notes give a total of 2.
        a->note(0)->editable = false;
        std::unique_ptr<TNotationEvent> e(eventFrom("4C5+E5+G5"));
        TNotationCompareResult r;
        r.perNoteScoring = true;
        r.countNotes = true;
        QVERIFY(a->compare(*e, r));
        QCOMPARE(r.totalNotes, 2);
        QCOMPARE(r.noteErrors, 0);
        // Changing G5 to A5 gives one note error, and only that note is highlighted.
        a->note(2)->noteName = N::nnA;
        TNotationCompareResult wrong;
        wrong.perNoteScoring = true;
        wrong.countNotes = true;
        QVERIFY(!a->compare(*e, wrong));
        QCOMPARE(wrong.noteErrors, 1);
        QVERIFY(a->note(2)->highlighted);
        QVERIFY(!a->note(1)->highlighted);
    }

    void highlightComparison()
    {
        std::unique_ptr<TNotationEvent> a(eventFrom("4C5"));
        std::unique_ptr<TNotationEvent> e(eventFrom("4C5"));
        e->highlighted = true;
        TNotationMarkTally tally;
        tally.marking = true;
        // The expected event is highlighted and the answer is not, so one expected mark is counted
        // as missed and the answer gets the mark colour 0xffde00.
        QVERIFY(!a->compareHighlight(*e, tally, true));
        QCOMPARE(tally.expected, 1);
        QCOMPARE(tally.missed, 1);
        QCOMPARE(a->colour, QColor(0xff, 0xde, 0x00));
        TNotationMarkTally perNote;
        perNote.perNote = true;
        std::unique_ptr<TNotationEvent> chord(eventFrom("4C5+E5"));
        // A two-note answer compared per note against a one-note expected event sets
        // notComparable.
        QVERIFY(!chord->compareHighlight(*e, perNote, true));
        QVERIFY(perNote.notComparable);
    }

    // ---- layout ---------------------------------------------------------------------------------

    void stems_data()
    {
        // Stem ends are relative to the event; the standard stem is 34 long, notes far above the
        // staff get down stems that reach the middle line at 0, and forced up stems above the
        // middle line grow shorter.
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("stemLength");
        QTest::addColumn<int>("stemTop");
        QTest::addColumn<int>("stemBottom");
        // B5 is the middle line of a treble staff; each step is 5 units.
        QTest::newRow("middle line up") << "4B5" << int(sdEither) << int(sdUp) << 34 << -34 << -2;
        QTest::newRow("top line down") << "4F6" << int(sdEither) << int(sdDown) << 34 << -19 << 14;
        QTest::newRow("far above reaches middle") << "4E7" << int(sdEither) << int(sdDown) << 50 << -49 << 0;
        QTest::newRow("two ledger lines") << "4C7" << int(sdEither) << int(sdDown) << 40 << -39 << 0;
        QTest::newRow("forced up a step above") << "4C6" << int(sdUp) << int(sdUp) << 31 << -36 << -7;
        QTest::newRow("forced up two steps above") << "4D6" << int(sdUp) << int(sdUp) << 27 << -37 << -12;
        QTest::newRow("forced up three steps above") << "4E6" << int(sdUp) << int(sdUp) << 24 << -39 << -17;
        // C5 and G5 are four steps apart, 20 units, so the up stem grows from 34 to 54 to cover
        // the whole chord.
        QTest::newRow("chord span") << "4C5+G5" << int(sdEither) << int(sdUp) << 54 << -24 << 28;
        QTest::newRow("whole note: no stem") << "1B5" << int(sdEither) << int(sdUp) << 0 << 0 << -2;
        QTest::newRow("breve: no stem") << "5B5" << int(sdEither) << int(sdUp) << 0 << 0 << -2;
    }
    void stems()
    {
        QFETCH(QString, token);
        QFETCH(int, request);
        QFETCH(int, direction);
        QFETCH(int, stemLength);
        QFETCH(int, stemTop);
        QFETCH(int, stemBottom);
        auto e = laidOut(token, request);
        QCOMPARE(e->drawnStemDirection, direction);
        QCOMPARE(e->stemLength, stemLength);
        QCOMPARE(e->stem.y1, stemTop);
        QCOMPARE(e->stem.y2, stemBottom);
    }

    void displacedSeconds_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("lowX");
        QTest::addColumn<int>("highX");
        QTest::addColumn<int>("lowTie");
        QTest::addColumn<int>("highTie");
        QTest::addColumn<int>("lowTieBelow");
        QTest::newRow("up: D4 to the right") << int(sdUp) << 0 << 11 << 1 << 3 << 1;
        QTest::newRow("down: C4 to the left") << int(sdDown) << -11 << 0 << 3 << 1 << 1;
    }
    void displacedSeconds()
    {
        QFETCH(int, request);
        QFETCH(int, lowX);
        QFETCH(int, highX);
        QFETCH(int, lowTie);
        QFETCH(int, highTie);
        QFETCH(int, lowTieBelow);
        // C4 and D4 are a second apart, so one head is displaced by 11: the upper to the right
        // with an up stem, the lower to the left with a down stem.
        auto e = laidOut("4C4+D4~", request);
        QCOMPARE(e->note(0)->head.x, lowX);
        QCOMPARE(e->note(1)->head.x, highX);
        QCOMPARE(e->note(0)->tieKind, lowTie);
        QCOMPARE(e->note(1)->tieKind, highTie);
        QCOMPARE(e->note(0)->tieBelow, lowTieBelow);
        // Heads are centred on their staff position.
        QCOMPARE(e->note(0)->head.bounds, TNotationRect(lowX - 6, 60, lowX + 6, 70));
    }

    void ledgerLines_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("request");
        QTest::addColumn<QList<int>>("above");
        QTest::addColumn<QList<int>>("below");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("x2");
        // Staff lines lie at -20 to 20 in steps of 10, so ledger lines start at -30 above and 30
        // below; each ledger extends 2 past the 6-unit half head, giving -8 to 8.
        QTest::newRow("C7 two above") << "4C7" << int(sdDown) << QList<int>{-30, -40} << QList<int>{} << -8 << 8;
        QTest::newRow("C5 one below") << "4C5" << int(sdUp) << QList<int>{} << QList<int>{30} << -8 << 8;
        QTest::newRow("A4 two below") << "4A4" << int(sdUp) << QList<int>{} << QList<int>{30, 40} << -8 << 8;
        // E4 sits at 55, below the third ledger line, so it needs lines at 30, 40 and 50.
        QTest::newRow("E4 three below") << "2E4" << int(sdUp) << QList<int>{} << QList<int>{30, 40, 50} << -8 << 8;
        QTest::newRow("A6 on the first above") << "4A6" << int(sdDown) << QList<int>{-30} << QList<int>{} << -8 << 8;
        // G6 at -25 lies just above the top line and needs no ledger line; with none, both ends
        // stay 0.
        QTest::newRow("staff notes none") << "4G6" << int(sdDown) << QList<int>{} << QList<int>{} << 0 << 0;
    }
    void ledgerLines()
    {
        QFETCH(QString, token);
        QFETCH(int, request);
        QFETCH(QList<int>, above);
        QFETCH(QList<int>, below);
        QFETCH(int, x1);
        QFETCH(int, x2);
        auto e = laidOut(token, request);
        QCOMPARE(e->ledgerAboveCount, above.size());
        QCOMPARE(e->ledgerBelowCount, below.size());
        for (int i = 0; i < above.size(); ++i) {
            QCOMPARE(e->ledgerAbove.at(i).y, above.at(i));
            QCOMPARE(e->ledgerAbove.at(i).x1, x1);
            QCOMPARE(e->ledgerAbove.at(i).x2, x2);
        }
        for (int i = 0; i < below.size(); ++i)
            QCOMPARE(e->ledgerBelow.at(i).y, below.at(i));
    }

    void displacedHeadsWidenLedgerLines()
    {
        // B4 and C5 below the staff with an up stem: C5 is displaced right and its ledger line covers both.
        auto e = laidOut("4B4+C5", sdUp);
        QCOMPARE(e->note(1)->head.x, 11);
        QCOMPARE(e->ledgerBelowCount, 1);
        QCOMPARE(e->ledgerBelow.at(0).x1, -8);
        // The ledger runs from the undisplaced head's left end to the displaced head's right end
        // plus 2: 11 + 6 + 2 = 19.
        QCOMPARE(e->ledgerBelow.at(0).x2, 19);
    }

    void rests_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<TNotationRect>("rect");
        // Glyph 0 marks rests drawn as filled blocks rather than glyphs; the half rest with an up
        // stem direction is lifted by 10.
        QTest::newRow("whole") << "1r" << int(sdEither) << 0 << TNotationRect(-5, -10, 6, -4);
        QTest::newRow("half") << "2r" << int(sdEither) << 0 << TNotationRect(-5, -5, 6, 0);
        QTest::newRow("breve") << "5r" << int(sdEither) << 0 << TNotationRect(-5, -10, 6, 0);
        QTest::newRow("quarter") << "4r" << int(sdEither) << 19 << TNotationRect(-5, -15, 6, 15);
        QTest::newRow("eighth down") << "8r" << int(sdDown) << 20 << TNotationRect(-5, 13, 5, 30);
        QTest::newRow("sixteenth up") << "16r" << int(sdUp) << 21 << TNotationRect(-6, -17, 7, 10);
        QTest::newRow("thirty-second") << "32r" << int(sdEither) << 22 << TNotationRect(-7, -17, 8, 20);
        QTest::newRow("half up") << "2r" << int(sdUp) << 0 << TNotationRect(-5, -15, 6, -10);
    }
    void rests()
    {
        QFETCH(QString, token);
        QFETCH(int, direction);
        QFETCH(int, glyph);
        QFETCH(TNotationRect, rect);
        auto e = laidOut(token, direction);
        QCOMPARE(e->restGlyph.glyph, glyph);
        QCOMPARE(e->restRect(), rect);
        // For a rest the event's bounds are exactly its rest rectangle.
        QCOMPARE(e->bounds, rect);
    }

    void wholeRestOnMiddleLine()
    {
        std::unique_ptr<TNotationEvent> e(eventFrom("1r"));
        // With these layout flags the whole rest lies at 1 to 5 instead of the -10 to -4 given by
        // laidOut.
        e->prepareLayout(true, true, true, false);
        e->layoutParts();
        QCOMPARE(e->restRect(), TNotationRect(-5, 1, 6, 5));
    }

    void restStepsBelowBeam()
    {
        // An eighth rest joined to its left by a primary beam, stems up, beam line at -40.
        std::unique_ptr<TNotationEvent> left(eventFrom("8"));
        std::unique_ptr<TNotationEvent> e(eventFrom("8r"));
        e->stemDirection = sdUp;
        e->prepareLayout(false, false, true, false);
        e->setBeam(0, 0, bsFull, bcNormal, left.get());
        // The drawn direction and stem offset are set by hand so that layoutParts sees the beam
        // line without a full layout.
        e->drawnStemDirection = sdUp;
        e->stemOffset.y = -10;
        e->layoutParts();
        // The rest starts at y -10 (top -17) and steps down by 10 until its top is below -10 + 0 + 2.
        QCOMPARE(e->restGlyph.y, 0);
        // One step from -10 to 0 moves the top from -17 to -7, which is below -8.
        QCOMPARE(e->restRect().top, -7);
        QCOMPARE(e->stemOffset.x, 0);
    }

    void flagsAndBeamPoints()
    {
        auto up = laidOut("32B5");
        // Three quaver flags a staff space apart: the stem grows by two spaces and the bounds hold all three.
        QCOMPARE(up->flagShift, 22);
        QCOMPARE(up->flagGlyph.glyph, 25);
        QCOMPARE(up->flagGlyph.x, 11);
        QCOMPARE(up->flagGlyph.y, -56);
        QCOMPARE(up->flagGlyph.bounds, TNotationRect(6, -56, 17, -4));
        // Beam points start at the stem's end, (5, -32) for this up stem, and are moved by the x
        // offset passed in, so an x of 10 gives 15.
        QCOMPARE(up->beamPoint(0, 0, 0), TNotationPoint(5, -32));
        QCOMPARE(up->beamPoint(10, 20, 2), TNotationPoint(15, 2));

        auto down = laidOut("32F6");
        // Two spaces for the further flags, and seven pixels more so that the highest ends clear of the head.
        QCOMPARE(down->flagShift, 27);
        // The lowest flag's top lies 3 below the head's bottom.
        QCOMPARE(down->flagGlyph.bounds.top, down->notes.note(0)->head.bounds.bottom + 3);
        QCOMPARE(down->flagGlyph.glyph, 28);
        QCOMPARE(down->stemOffset, TNotationPoint(-6, 14));
        QCOMPARE(down->beamPoint(0, 0, 1), TNotationPoint(-6, 5));

        auto eighth = laidOut("8B5");
        QCOMPARE(eighth->flagShift, 2);
        QCOMPARE(eighth->flagGlyph.glyph, 25);
    }

    void extents_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::newRow("quarter rest") << "4r" << int(sdEither) << -4 << 15;
        QTest::newRow("eighth rest") << "8r" << int(sdEither) << -14 << 15;
        QTest::newRow("up stem") << "4B5" << int(sdEither) << -39 << -5;
        QTest::newRow("down stem") << "4F6" << int(sdDown) << -24 << 19;
        QTest::newRow("whole note") << "1B5" << int(sdEither) << -4 << -5;
    }
    void extents()
    {
        QFETCH(QString, token);
        QFETCH(int, direction);
        QFETCH(int, top);
        QFETCH(int, bottom);
        auto e = laidOut(token, direction);
        QCOMPARE(e->topExtent(), top);
        QCOMPARE(e->bottomExtent(), bottom);
    }

    void edgesAndOverlaps()
    {
        auto e = laidOut("4C4+D4", sdUp);
        // The first flag includes displaced heads (right edge 11 + 6 = 17 instead of 6); the
        // second applies the minimum widths when they reach further.
        QCOMPARE(e->leftEdge(true, false), -6);
        QCOMPARE(e->rightEdge(true, false), 17);
        QCOMPARE(e->rightEdge(false, false), 6);
        e->minWidthLeft = 10;
        e->minWidthRight = 30;
        QCOMPARE(e->leftEdge(true, true), -10);
        QCOMPARE(e->rightEdge(true, true), 30);
        // The point at y 64 lies inside C4's head, which spans 60 to 70.
        QVERIFY(e->overlapsRect(TNotationRect(0, 64, 1, 65), false));
        QVERIFY(!e->overlapsRect(TNotationRect(30, 64, 31, 65), false));
        // The ledger line of C4 widens the head by 2 for overlaps.
        QVERIFY(e->overlapsRect(TNotationRect(-7, 64, -6, 65), false));
        // moveBy shifts every laid-out part: the left edge goes from -6 to 4 and the stem x from 5
        // to 15.
        e->moveBy(10);
        QCOMPARE(e->leftEdge(true, false), 4);
        QCOMPARE(e->stemOffset.x, 15);
    }

    void dotsCoverEveryDot()
    {
        QCOMPARE(dotsBounds(3, 10, 5), TNotationRect(11, 3, 29, 7));
    }

    // ---- drawing --------------------------------------------------------------------------------

    void drawThirtySecondFlagThrice()
    {
        // Flags are drawn 10 apart at y -6, 4 and 14 around the stem from 48 to -6, then the head
        // glyph at y 49.
        auto e = laidOut("32B5");
        QCOMPARE(drawn(*e), (QStringList{"line(105,-6,105,48,1,#000000)", "glyph(110,-6,25,#000000)",
                                         "glyph(110,4,25,#000000)", "glyph(110,14,25,#000000)",
                                         "glyph(100,49,24,#000000)"}));
        auto down = laidOut("32F6");
        // The stem is two spaces and the flags' room from the head longer at its flag end; each further
        // flag sits a space higher.
        QCOMPARE(drawn(*down), (QStringList{"line(94,31,94,91,1,#000000)", "glyph(100,90,28,#000000)",
                                            "glyph(100,80,28,#000000)", "glyph(100,70,28,#000000)",
                                            "glyph(100,29,24,#000000)"}));
    }

    void noFlagWhileLinkedToPrompt()
    {
        auto e = laidOut("8B5");
        e->promptLinked[1] = true;
        // While the right side is linked to the prompt the flag is not drawn and the stem starts
        // at 16 instead of 14.
        QCOMPARE(drawn(*e), (QStringList{"line(105,16,105,48,1,#000000)", "glyph(100,49,24,#000000)"}));
        e->promptLinked[1] = false;
        QVERIFY(drawn(*e).contains(QStringLiteral("glyph(110,14,25,#000000)")));
        e->flagMismatch = true;
        // A flag mismatch draws the flag in red.
        QVERIFY(drawn(*e).contains(QStringLiteral("glyph(110,14,25,#ff0000)")));
    }

    void colours()
    {
        auto e = laidOut("8B5");
        // colour tints only the head, while eventColour overrides stem, flag and head together.
        e->colour = Qt::blue;
        QCOMPARE(drawn(*e), (QStringList{"line(105,14,105,48,1,#000000)", "glyph(110,14,25,#000000)",
                                         "glyph(100,49,24,#0000ff)"}));
        e->eventColour = Qt::green;
        QCOMPARE(drawn(*e), (QStringList{"line(105,14,105,48,1,#00ff00)", "glyph(110,14,25,#00ff00)",
                                         "glyph(100,49,24,#00ff00)"}));
        auto rest = laidOut("1r");
        // A whole rest is drawn as a filled block with a short line across its top at y 40.
        QCOMPARE(drawn(*rest), (QStringList{"fill(95,40,11,6,#000000)", "line(90,40,111,40,1,#000000)"}));
        auto half = laidOut("2.r");
        half->restDotPosition = TNotationPoint(9, -5);
        // The dot is drawn as a glyph near the dot position set above.
        QCOMPARE(drawn(*half), (QStringList{"fill(95,45,11,5,#000000)", "line(90,50,111,50,1,#000000)",
                                            "glyph(112,41,31,#000000)"}));
    }

    void ties_drawing()
    {
        auto e = laidOut("4B5~");
        // Resolving with no next event leaves the tie open, so it is drawn with its default
        // length.
        e->resolveTies(nullptr, 0);
        // Without a target the tie runs 30 to the right, below the head of an up-stem note.
        QCOMPARE(drawn(*e).last(), QStringLiteral("curve(108,55,130,55,below,#000000)"));
        // A tie whose end lies left of its start is not drawn.
        e->tieOffset = 5;
        QVERIFY(!drawn(*e).join(QLatin1Char(' ')).contains(QLatin1String("curve")));

        std::unique_ptr<TNotationEvent> a(eventFrom("4F6~"));
        std::unique_ptr<TNotationEvent> b(eventFrom("4F6"));
        for (TNotationEvent *x : {a.get(), b.get()}) {
            x->prepareLayout(false, true, true, false);
            x->layoutParts();
        }
        // The target is drawn 40 to the right of the tied event.
        b->position.x = 40;
        a->resolveTies(b.get(), 0);
        b->eventColour = Qt::blue;
        // Down stems: the tie is above, ends 2 short of the target's head at its top, in its colour.
        QCOMPARE(drawn(*a).last(), QStringLiteral("curve(106,25,132,25,above,#0000ff)"));
        b->note(0)->tiedFromPrevious = true;
        // The target draws its incoming tie itself, ending at its head's left edge 134 = 100 + 40
        // - 6.
        QVERIFY(drawn(*b).contains(QStringLiteral("curve(120,25,134,25,above,#0000ff)")));
    }

    void tupletNumberAlone()
    {
        std::unique_ptr<TNotationEvent> e(eventFrom("8B5t3:2/8"));
        // A lone group member gets bracket kind 1 and the group number placed beside its flag.
        e->tupletPosition = gpOnly;
        e->prepareLayout(false, true, true, false);
        e->layoutParts();
        QCOMPARE(e->tupletBracket, 1);
        QCOMPARE(e->tupletText.text, QStringLiteral("3"));
        // Beside the flag: flag right + 2, the highest note - 25.
        QCOMPARE(e->tupletText.x, e->flagGlyph.bounds.right + 2);
        QCOMPARE(e->tupletText.y, -25);
        QCOMPARE(e->tupletText.textKind, int(tkTupletStem));
        e->layout(true);
        e->layoutTupletNumber();
        // After full layout and number layout the event's bounds include the tuplet number.
        QVERIFY(e->bounds.right >= e->tupletText.bounds.right);
        std::unique_ptr<TNotationEvent> other(eventFrom("16t5:4/16"));
        other->prepareLayout(false, true, true, false);
        other->layoutParts();
        // The 5:4 group shows its ratio while the triplet shows only 3.
        QCOMPARE(other->tupletText.text, QStringLiteral("5:4"));
    }

    void standaloneLayoutShowsAccidentals()
    {
        std::unique_ptr<TNotationEvent> e(eventFrom("4F#5+A5"));
        TNotationEventDivision division;
        division.addEvent(e.get());
        TNotationAccidentalState state;
        // With the state reset to no key signature, the sharp on F5 must be shown.
        state.reset(kkNone, 0);
        e->layoutStandalone(state);
        QCOMPARE(e->note(0)->accidentalType, int(acSharp));
        QCOMPARE(e->note(0)->accidentalGlyph.glyph, 4);
        // The accidental glyph ends at or before the head's left edge.
        QVERIFY(e->note(0)->accidentalGlyph.bounds.right <= e->note(0)->head.bounds.left);
        division.forgetEvent(e.get());
        // Forgetting the event removes the division's link back from it.
        QCOMPARE(e->division, nullptr);
    }

private:
    // Keeps the fixed metrics alive from initTestCase to cleanupTestCase.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationEvent);
#include "tst_notationevent.moc"
