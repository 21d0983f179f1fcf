// The input prompt: its markers, its grey range, its borrowed beams and its tuplet.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationdivision.h"
#include "notation/notationprompt.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;
using N = TNoteNameClass;

namespace {

// Draws the prompt onto a recording canvas and returns the canvas's calls as strings, one entry
// per drawing call, so each test can compare the exact drawing sequence.
QStringList drawnPrompt(TNotationPrompt &prompt)
{
    TRecordingCanvas canvas;
    prompt.drawWithDivision(&canvas);
    return canvas.calls;
}

} // namespace

// The expected coordinates below are exact numbers, so every test runs inside the one
// TFixedMetricsScope that is created before the first test and released after the last.
class TestNotationPrompt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // A fresh prompt has duration 0, a grey event colour, a division already holding one event,
    // and is neither visible nor laid out.
    void defaults()
    {
        TNotationPrompt prompt;
        QCOMPARE(prompt.duration, 0);
        QCOMPARE(prompt.eventColour, QColor(128, 128, 128));
        QVERIFY(prompt.division);
        QCOMPARE(prompt.division->eventCount(), 1);
        QVERIFY(!prompt.visible && !prompt.laidOut);
        QVERIFY(prompt.hasStem());
        // Duration 0 gives the prompt a stem; duration 1 turns it off.
        prompt.duration = 1;
        QVERIFY(!prompt.hasStem());
    }

    // A negative duration selects a marker rather than a note value. Each row is drawn at (50, 60)
    // with lineTop -20 and lineBottom 20, so the vertical line runs from y 60-20=40 to 60+20=80.
    // The cross spans 10 either side of x 50 and y 50 to 70. Code -7 draws nothing of its own, so
    // only the cross is left when showCross is set.
    void markers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("cross");
        QTest::addColumn<QStringList>("calls");
        const QString grey = QStringLiteral("#808080");
        QTest::newRow("head") << 0 << false << QStringList{"glyph(50,60,24,#808080)"};
        QTest::newRow("flat") << -2 << false << QStringList{"glyph(50,60,2,#808080)"};
        QTest::newRow("natural") << -3 << false << QStringList{"glyph(50,60,3,#808080)"};
        QTest::newRow("sharp") << -4 << false << QStringList{"glyph(50,60,4,#808080)"};
        QTest::newRow("line") << -5 << false << QStringList{"line(50,40,50,80,2,#808080)"};
        QTest::newRow("line with cross")
            << -5 << true
            << QStringList{"line(50,40,50,80,2,#808080)", "line(40,50,60,70,2,#808080)", "line(40,70,60,50,2,#808080)"};
        // The square is the 20 by 20 box from (40, 50), with white fill, crossed by the lines x=50
        // and y=60 through its centre.
        QTest::newRow("square") << -1 << false
                                << QStringList{"rect(40,50,20,20,1,#808080,#ffffff)", "line(50,50,50,70,1,#808080)",
                                               "line(40,60,60,60,1,#808080)"};
        QTest::newRow("nothing") << -7 << false << QStringList{};
        QTest::newRow("only the cross") << -7 << true
                                        << QStringList{"line(40,50,60,70,2,#808080)", "line(40,70,60,50,2,#808080)"};
    }
    // Layout and visibility are separate gates: layoutAt sets laidOut, but drawing stays empty
    // until visible is also true.
    void markers()
    {
        QFETCH(int, code);
        QFETCH(bool, cross);
        QFETCH(QStringList, calls);
        TNotationPrompt prompt;
        prompt.duration = code;
        prompt.lineTop = -20;
        prompt.lineBottom = 20;
        prompt.showCross = cross;
        prompt.layoutAt(50, 60);
        QVERIFY(prompt.laidOut);
        QCOMPARE(drawnPrompt(prompt), QStringList());
        prompt.visible = true;
        QCOMPARE(drawnPrompt(prompt), calls);
    }

    // Laid out at (100, 50), the C5 head is drawn at y 79, not at the layout y. Calls come in a
    // fixed order: a ledger line at y 80 spanning 8 either side of x 100, the stem at x 105, the
    // head glyph, and the short diagonal that tied adds last.
    void noteValueDrawsWithLedgerLines()
    {
        TNotationPrompt prompt;
        prompt.duration = 4;
        prompt.notes.addNote(N::nnC, 5, false);
        prompt.visible = true;
        prompt.tied = true;
        prompt.layoutAt(100, 50);
        QCOMPARE(drawnPrompt(prompt),
                 (QStringList{"line(92,80,108,80,1,#808080)", "line(105,46,105,78,1,#808080)", "glyph(100,79,24,#808080)",
                              "line(108,75,113,70,2,#808080)"}));
        // clearTargets also drops the layout: laidOut goes false and nothing is drawn even though
        // visible is still true.
        prompt.clearTargets();
        QVERIFY(!prompt.laidOut);
        QCOMPARE(drawnPrompt(prompt), QStringList());
    }

    // The range is C5 to B5 with both ends inside. C6, the next letter above B5, and B4, the
    // letter below C5, both fall outside.
    void greyOnlyInsideRange_data()
    {
        QTest::addColumn<int>("noteName");
        QTest::addColumn<int>("octave");
        QTest::addColumn<bool>("grey");
        QTest::newRow("inside") << int(N::nnA) << 5 << true;
        QTest::newRow("lowest") << int(N::nnC) << 5 << true;
        QTest::newRow("highest") << int(N::nnB) << 5 << true;
        QTest::newRow("a letter above") << int(N::nnC) << 6 << false;
        QTest::newRow("below") << int(N::nnB) << 4 << false;
    }
    // layoutAt checks the note against the range. Inside, eventColour stays valid and the head is
    // drawn grey. Outside, the colour becomes invalid and the head is drawn black, #000000.
    void greyOnlyInsideRange()
    {
        QFETCH(int, noteName);
        QFETCH(int, octave);
        QFETCH(bool, grey);
        TNotationPrompt prompt;
        prompt.duration = 4;
        prompt.notes.addNote(noteName, octave, false);
        prompt.rangeLowName = N::nnC;
        prompt.rangeLowOctave = 5;
        prompt.rangeHighName = N::nnB;
        prompt.rangeHighOctave = 5;
        prompt.layoutAt(0, 0);
        QCOMPARE(prompt.eventColour.isValid(), grey);
        prompt.visible = true;
        // Filtering on ",24," picks the note-head glyph call by its glyph code, as in the "head"
        // marker row. If no call matches, value(0) gives an empty string, which then fails the
        // endsWith check and prints it.
        const QString head = drawnPrompt(prompt).filter(QStringLiteral(",24,")).value(0);
        QVERIFY2(head.endsWith(grey ? QLatin1String("#808080)") : QLatin1String("#000000)")), qPrintable(head));
    }

    // With no range fields set, layoutAt leaves a colour chosen by the caller untouched.
    void rangeNoneLeavesColour()
    {
        TNotationPrompt prompt;
        prompt.duration = 4;
        prompt.eventColour = Qt::blue;
        prompt.layoutAt(0, 0);
        QCOMPARE(prompt.eventColour, QColor(Qt::blue));
    }

    // setTarget copies the target's beam at level 1, slot 0 into prompt.beams. Setting the same
    // target again neither restores nor recopies it. Replacing the target restores the old
    // target's beam, clears its promptLinked entry and hasFlag, and copies the new target's beams.
    // The new target here has no beam, so the copy is bsNone.
    void targetsBorrowAndRestoreBeams()
    {
        std::unique_ptr<TNotationEvent> a(eventFrom("8"));
        std::unique_ptr<TNotationEvent> b(eventFrom("8"));
        std::unique_ptr<TNotationEvent> c(eventFrom("8"));
        // Event a is beamed fully to b at level 1, slot 0.
        a->setBeam(1, 0, bsFull, bcNormal, b.get());
        TNotationPrompt prompt;
        prompt.setTarget(0, a.get());
        QCOMPARE(prompt.beams[1][0].style, int(bsFull));
        QCOMPARE(prompt.beams[1][0].other, b.get());
        // A preview changes the target's side; setting the same target again changes nothing.
        a->setBeam(1, 0, bsBroken, bcPrompt, nullptr);
        a->promptLinked[1] = true;
        prompt.setTarget(0, a.get());
        QCOMPARE(a->beams[1][0].style, int(bsBroken));
        // Replacing the target gives the old one its own beams back.
        prompt.setTarget(0, c.get());
        QCOMPARE(a->beams[1][0].style, int(bsFull));
        QCOMPARE(a->beams[1][0].other, b.get());
        QVERIFY(!a->promptLinked[1]);
        QVERIFY(!a->hasFlag);
        QCOMPARE(prompt.beams[1][0].style, int(bsNone));
        // Slot 1 is filled as well, so the check below shows that clearTargets empties both slots.
        prompt.setTarget(1, b.get());
        prompt.clearTargets();
        QCOMPARE(prompt.target(0), nullptr);
        QCOMPARE(prompt.target(1), nullptr);
    }

    // setTuplet(3, 2) takes the prompt's current duration, 8, as the tuplet base, and makes the
    // prompt the tuplet's only member, in group 1.
    void tuplet()
    {
        TNotationPrompt prompt;
        prompt.duration = 8;
        prompt.setTuplet(3, 2);
        QCOMPARE(prompt.tupletBase, 8);
        QCOMPARE(prompt.tupletPosition, int(gpOnly));
        QCOMPARE(prompt.tupletGroup, 1);
        QVERIFY(prompt.hasTuplet());
        // A second argument of 0 removes the tuplet, setting the base to -1 and the position to
        // gpNone.
        prompt.setTuplet(3, 0);
        QVERIFY(!prompt.hasTuplet());
        QCOMPARE(prompt.tupletBase, -1);
        QCOMPARE(prompt.tupletPosition, int(gpNone));
    }

private:
    // Owns the metrics scope from initTestCase until cleanupTestCase.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationPrompt);
#include "tst_notationprompt.moc"
