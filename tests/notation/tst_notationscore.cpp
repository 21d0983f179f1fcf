// Bars and bar chords, systems and staves, and a whole score laid out into justified systems with part
// names, braces, stacked staves, bar lines and hit testing.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationscore.h"

#include <QRegularExpression>
#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;

namespace {

// Builds a bar chord at a tick offset, with jazz flag, row and chord number, and returns the raw
// pointer for insertChord.
TNotationBarChord *chordAt(int offset, bool jazz, int row, int number = 0)
{
    auto *c = new TNotationBarChord;
    c->barOffset = offset;
    c->isJazz = jazz;
    c->row = row;
    c->chordNumber = number;
    return c;
}

// Two parts, the first braced and named, of four bars of four quarters each.
void fillQuartetScore(TNotationScore &score, int bars = 4)
{
    TNotationPart *violin = score.addPart();
    violin->partName = QStringLiteral("Violin");
    violin->hasBrace = true;
    TNotationPart *viola = score.addPart();
    viola->partName = QStringLiteral("Viola");
    for (TNotationPart *p : {violin, viola})
        for (int b = 0; b < bars; ++b)
            fillVoice(*p->addMeasure(-1)->voice(0), QStringLiteral("4B5 4B5 4B5 4B5"));
}

// Collects each event column's x, relative to its bar; callers add the bar's own x when they need
// score coordinates.
QList<int> eventXs(const TNotationBar *bar)
{
    QList<int> xs;
    for (int i = 0; i < bar->eventColumnCount(); ++i)
        xs << bar->eventColumn(i)->position.x;
    return xs;
}

} // namespace

class TestNotationScore : public QObject
{
    Q_OBJECT
private slots:
    // The layout numbers asserted below depend on the fixed metrics held for the whole class.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // ---- bars and chords ------------------------------------------------------------------------

    void barDefaults()
    {
        // A 4/4 bar is 9600 ticks, and tsNone still reports a barLength of 9600. irregularLength
        // overrides effectiveLength only: at 4800 the effective length drops while barLength stays
        // 9600.
        TNotationBar bar;
        QCOMPARE(bar.timeSigCode, int(TTimeSigClass::ts44));
        QCOMPARE(bar.barLineType, int(blSingle));
        QVERIFY(bar.timeSigCopyPrev);
        QCOMPARE(bar.chordCount(), 0);
        QCOMPARE(bar.effectiveLength(), 9600);
        bar.timeSigCode = TTimeSigClass::tsNone;
        QCOMPARE(bar.barLength(), 9600);
        bar.irregularLength = 4800;
        QCOMPARE(bar.effectiveLength(), 4800);
        QCOMPARE(bar.barLength(), 9600);
    }

    // insertChord returns the new chord's index. Chords are ordered by offset, and at the same
    // offset a non-jazz chord goes before the jazz ones, while a new jazz chord goes after the
    // earlier jazz chords. Inserting 1, 2, 3, 4, 5 therefore yields the order 2, 1, 3, 5, 4.
    void chordOrder()
    {
        TNotationBar bar;
        QCOMPARE(bar.insertChord(chordAt(0, true, 0, 1)), 0);
        QCOMPARE(bar.insertChord(chordAt(0, false, 0, 2)), 0);
        QCOMPARE(bar.insertChord(chordAt(0, true, 0, 3)), 2);
        QCOMPARE(bar.insertChord(chordAt(2400, true, 1, 4)), 3);
        QCOMPARE(bar.insertChord(chordAt(2400, false, 0, 5)), 3);
        QCOMPARE(bar.chord(0)->chordNumber, 2);
        QCOMPARE(bar.chord(1)->chordNumber, 1);
        QCOMPARE(bar.chord(2)->chordNumber, 3);
        QCOMPARE(bar.findChord(2400, true, 1)->chordNumber, 4);
        QCOMPARE(bar.findChord(2400, false, 1), nullptr);
        QCOMPARE(bar.chordIndex(2400, false, 0), 3);
        QCOMPARE(bar.numberedChordCount(), 5);
        bar.chord(0)->setText(QStringLiteral("I6"));
        // clear() keeps the chord in the list but sets its number to 0 and empties its text.
        bar.chord(0)->clear();
        QCOMPARE(bar.chordCount(), 5);
        QCOMPARE(bar.chord(0)->chordNumber, 0);
        QVERIFY(bar.chord(0)->text.isEmpty());
        // Clearing the jazz chords from 0 to 2400 removes the numbers of chords 1, 3 and 4, so the
        // range includes 2400. Only chord 5, which is not jazz, stays numbered, and the chord
        // count stays 5.
        bar.clearChordRange(true, 0, 2400);
        QCOMPARE(bar.numberedChordCount(), 1);
        std::unique_ptr<TNotationBar> copy(bar.clone());
        QCOMPARE(copy->chordCount(), 5);
        QCOMPARE(copy->chord(3)->chordNumber, 5);
        QCOMPARE(copy->chord(3)->previousInRow, nullptr);
    }

    // A bar has settings to store only for a time signature other than 4/4 on the first bar, a
    // numbered chord, or a background. An unnumbered chord (number 0) does not count, and 3/4 on a
    // later bar does not either.
    void settingsToStore_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("timeSig");
        QTest::addColumn<bool>("unnumberedChord");
        QTest::addColumn<bool>("numberedChord");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("store");
        QTest::newRow("default first") << 0 << int(TTimeSigClass::ts44) << false << false << false << false;
        QTest::newRow("default later") << 5 << int(TTimeSigClass::ts44) << false << false << false << false;
        QTest::newRow("unnumbered chords") << 0 << int(TTimeSigClass::ts44) << true << false << false << false;
        QTest::newRow("first bar in 3/4") << 0 << int(TTimeSigClass::ts34) << false << false << false << true;
        QTest::newRow("later bar in 3/4") << 3 << int(TTimeSigClass::ts34) << false << false << false << false;
        QTest::newRow("numbered chord") << 3 << int(TTimeSigClass::ts44) << false << true << false << true;
        QTest::newRow("background") << 3 << int(TTimeSigClass::ts44) << false << false << true << true;
    }
    void settingsToStore()
    {
        QFETCH(int, index);
        QFETCH(int, timeSig);
        QFETCH(bool, unnumberedChord);
        QFETCH(bool, numberedChord);
        QFETCH(bool, background);
        QFETCH(bool, store);
        TNotationBar bar;
        bar.timeSigCode = timeSig;
        if (unnumberedChord)
            bar.insertChord(chordAt(0, true, 0, 0));
        if (numberedChord)
            bar.insertChord(chordAt(0, true, 0, 7));
        if (background)
            bar.backgroundColour = Qt::yellow;
        QCOMPARE(bar.hasSettingsToStore(index, true), store);
        // Once the bar line is double, every row must report settings to store, whatever its
        // index, even with the second argument false.
        bar.barLineType = blDouble;
        QVERIFY(bar.hasSettingsToStore(index, false));
    }

    // "1B5 4B5" totals 9600 + 2400 = 12000 ticks, more than one 4/4 bar. The bar's actual length
    // and its bar line follow the events, not the time signature.
    void actualLengthAndColumns()
    {
        TNotationMeasure measure;
        fillVoice(*measure.voice(0), QStringLiteral("1B5 4B5"));
        TNotationBar bar;
        bar.addMeasure(&measure);
        // A chord without text or editor makes its column but is not placed in it; one with an editor is.
        bar.insertChord(chordAt(4800, false, 0));
        TNotationBarChord *edited = chordAt(7200, false, 0);
        QObject editor;
        edited->setEditor(&editor);
        bar.insertChord(edited);
        // The measure is prepared before the bar is laid out; the bar's columns are built from the
        // prepared measure.
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, true, true, 0, 6);
        QCOMPARE(bar.actualLength, 12000);
        QCOMPARE(bar.barLine->barOffset, 12000);
        QCOMPARE(bar.column(bar.columnCount() - 1)->kind, int(dkBarLine));
        // Event columns at 0, 4800, 7200, 9600 and the end column at 12000.
        QCOMPARE(bar.eventColumnCount(), 5);
        QCOMPARE(bar.endColumn, bar.eventColumn(4));
        QCOMPARE(bar.endColumn->time(), 12000);
        auto *c4800 = static_cast<TNotationBarEventDivision *>(bar.eventColumn(1));
        auto *c7200 = static_cast<TNotationBarEventDivision *>(bar.eventColumn(2));
        QCOMPARE(c4800->time(), 4800);
        QCOMPARE(c4800->chords.count(), 0);
        QCOMPARE(c7200->chords.count(), 1);
        int ordinal = -1;
        // Tick 5000 resolves to the column at or before it, at 4800, and reports ordinal 1.
        QCOMPARE(bar.eventColumnAt(5000, ordinal), c4800);
        QCOMPARE(ordinal, 1);
        // A tick beyond the bar gives the last column, the bar line.
        QCOMPARE(bar.columnAfterTick(10000000), bar.column(bar.columnCount() - 1));
        // With no column, the prompt goes to the first event column; from the bar-line column it
        // goes to the end column.
        QCOMPARE(bar.promptColumn(nullptr, false), bar.eventColumn(0));
        QCOMPARE(bar.promptColumn(bar.column(bar.columnCount() - 1), false), bar.endColumn);
        TNotationSpacingList spacing;
        bar.addSpacingColumns(spacing);
        QCOMPARE(spacing.count(), 5);
        // The editor is detached before the local QObject goes out of scope.
        edited->setEditor(nullptr);
    }

    // spreadEvents(20) moves both event columns by 10 and the bar line by 20. shiftTrailing(5)
    // moves only the bar line, to +25. shiftAfterKeySignature(7) leaves column 0 in place, since
    // drawClefs is set, and moves the events and notesStartX by 7, so the first event ends up at
    // +17.
    void barShifts()
    {
        TNotationMeasure measure;
        fillVoice(*measure.voice(0), QStringLiteral("2B5 2B5"));
        TNotationBar bar;
        bar.addMeasure(&measure);
        bar.drawClefs = true;
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        const QList<int> before = eventXs(&bar);
        const int barLineBefore = bar.barLineX();
        bar.spreadEvents(20);
        QCOMPARE(eventXs(&bar), (QList<int>{before.at(0) + 10, before.at(1) + 10}));
        QCOMPARE(bar.barLineX(), barLineBefore + 20);
        bar.shiftTrailing(5);
        QCOMPARE(bar.barLineX(), barLineBefore + 25);
        const int clefX = bar.column(0)->position.x;
        const int start = bar.notesStartX;
        bar.shiftAfterKeySignature(7);
        QCOMPARE(bar.column(0)->position.x, clefX);
        QCOMPARE(eventXs(&bar).at(0), before.at(0) + 17);
        QCOMPARE(bar.notesStartX, start + 7);
    }

    // At column 1's x the hit records column 1, its time 4800, the measure and event 1. Thirty
    // units further right, past the last event, the end column is chosen at time 9600.
    void barHitTest()
    {
        TNotationMeasure measure;
        fillVoice(*measure.voice(0), QStringLiteral("2B5 2B5"));
        TNotationBar bar;
        bar.addMeasure(&measure);
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, true, true, 0, 6);
        bar.finishLayout(true);
        TNotationHit hit;
        bar.hitTest(bar.eventColumn(1)->position.x, 0, hit);
        QCOMPARE(hit.column, bar.eventColumn(1));
        QCOMPARE(hit.columnTime, 4800);
        QCOMPARE(hit.measure, &measure);
        QCOMPARE(hit.symbol, measure.voiceAt(0)->event(1));
        // Right of the last event the end column is chosen and its own index recorded.
        TNotationHit end;
        bar.hitTest(bar.eventColumn(1)->position.x + 30, 0, end);
        QCOMPARE(end.column, bar.endColumn);
        QCOMPARE(end.columnIndex, bar.divisions->indexOf(bar.endColumn));
        QCOMPARE(end.columnTime, 9600);
        // Between staves with a part gap nothing more is resolved.
        TNotationHit above;
        above.partGap = 5;
        bar.hitTest(10, -500, above);
        QCOMPARE(above.measure, nullptr);
        QCOMPARE(above.measureIndex, 0);
        int index = -1;
        bool between = false;
        QVERIFY(bar.measureAtY(0, 0, index, between));
        // At y 500, below the only measure, the lookup fails and leaves index at 1, one past that
        // measure.
        QVERIFY(!bar.measureAtY(500, 0, index, between));
        QCOMPARE(index, 1);
    }

    // ---- systems --------------------------------------------------------------------------------

    void emptySystem()
    {
        // A system with no parts has no staves and a bottom edge of 0. Drawing it with only a
        // background colour set still makes exactly one canvas call.
        TNotationSystem system;
        TNotationPartList parts;
        system.layoutSystem(&parts, 20, 0, 0);
        QCOMPARE(system.staffCount(), 0);
        QCOMPARE(system.bottomEdge(), 0);
        TRecordingCanvas canvas;
        system.backgroundColour = Qt::yellow;
        system.drawVisible(&canvas, 0, 0, -1000, 1000);
        QCOMPARE(canvas.calls.size(), 1);
    }

    // At 300 wide, four 4/4 bars fall into systems of 1, 2 and 1 bars.
    void scoreIntoSystems()
    {
        TNotationScore score;
        fillQuartetScore(score);
        score.justified = TNotationScore::jMulti;
        score.setViewportSize(300, 600);
        score.refresh();
        QCOMPARE(score.systemCount(), 3);
        QCOMPARE(score.system(0)->barCount(), 1);
        QCOMPARE(score.system(1)->barCount(), 2);
        QCOMPARE(score.system(2)->barCount(), 1);

        // First system: names need 48 left of the staves plus 4 of margin, braces 20 and the system line 1.
        TNotationSystem *first = score.system(0);
        // The first bar's x is 48 + 4 + 20 + 1 = 73. The brace sits 21 to its left, at 52, and the
        // system line at 72.
        QCOMPARE(score.barAt(0)->position.x, 73);
        QVERIFY(first->braces);
        QCOMPARE(first->braces->position.x, 73 - 21);
        QCOMPARE(first->systemLine.x, 72);
        QCOMPARE(first->staff(0)->nameText.text, QStringLiteral("Violin"));
        QCOMPARE(first->staff(0)->nameText.x, 46);
        QVERIFY(first->staff(1)->nameText.text.isEmpty());
        QVERIFY(first->staff(0)->braced);
        // Staves stacked without a gap; the braced pair's name half-way between them.
        const TNotationStaff *top = first->staff(0);
        const TNotationStaff *below = first->staff(1);
        QCOMPARE(top->position.y, 50);
        // The lower staff's top edge meets the upper staff's bottom edge, with no gap between
        // them.
        QCOMPARE(below->position.y + below->bounds.top, top->position.y + top->bounds.bottom);
        QCOMPARE(top->nameText.y, (below->position.y - top->position.y) / 2);
        QCOMPARE(score.barAt(0)->measure(0)->position.y, 50);
        QCOMPARE(score.barAt(0)->measure(1)->position.y, 151);
        // The system line and the bar lines run from the top line of the first staff to the bottom of the last.
        QCOMPARE(first->systemLine.y1, 30);
        QCOMPARE(first->systemLine.y2, 171);
        int lineTop = 0;
        int lineBottom = 0;
        score.barAt(2)->barLineExtent(lineTop, lineBottom);
        QCOMPARE(lineTop, 30);
        QCOMPARE(lineBottom, 172);
        // Justified to 300: the 80 spare units shared by duration among the four columns.
        QCOMPARE(eventXs(score.barAt(0)), (QList<int>{74, 112, 150, 188}));
        QCOMPARE(score.barAt(0)->barLineX(), 226);
        // Later systems start at 21 with a clef on their first bar.
        TNotationSystem *second = score.system(1);
        QCOMPARE(score.barAt(1)->position.x, 21);
        QVERIFY(score.barAt(1)->drawClefs);
        QVERIFY(!score.barAt(2)->drawClefs);
        // Bar 1 is 156 wide, so bar 2 starts at 21 + 156 = 177.
        QCOMPARE(score.barAt(2)->position.x, 21 + 156);
        QCOMPARE(eventXs(score.barAt(1)), (QList<int>{51, 77, 103, 129}));
        QCOMPARE(eventXs(score.barAt(2)), (QList<int>{18, 44, 70, 96}));
        QVERIFY(second->staff(0)->nameText.text.isEmpty());
        // Each system is stacked directly below the previous one: its top edge lies on the first
        // system's bottom edge.
        QCOMPARE(second->position.y, first->position.y + first->bounds.bottom - second->bounds.top);
        // The last system is stretched to the full width too; its final bar line is 8 wide.
        QCOMPARE(eventXs(score.barAt(3)), (QList<int>{51, 106, 161, 216}));
        QCOMPARE(score.barAt(3)->barLineWidth(), 8);
        // The last bar's final bar line, 8 wide, ends exactly at the viewport's 300, and its staff
        // is 300 - 21 = 279 wide.
        QCOMPARE(score.barAt(3)->position.x + score.barAt(3)->barLineX() + score.barAt(3)->barLineWidth(), 300);
        QCOMPARE(score.barAt(3)->measure(0)->staffWidth, 279);
        // The bar lines: single, and the final double bar.
        QCOMPARE(score.barAt(0)->barLine->barLineType, int(blSingle));
        QCOMPARE(score.barAt(3)->barLine->barLineType, int(blDoubleThickRight));
    }

    // Result pages draw scores with no margin: a part name must still lie wholly inside the score,
    // with room on its left, and end before the staves start.
    void partNameInsideScore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("braced");
        QTest::newRow("Your Answer") << QStringLiteral("Your Answer") << QStringLiteral("Question") << false;
        QTest::newRow("Question") << QStringLiteral("Question") << QStringLiteral("Answer") << false;
        QTest::newRow("Concert Pitch") << QStringLiteral("Concert Pitch") << QStringLiteral("Written") << false;
        QTest::newRow("Bottom") << QStringLiteral("Bottom") << QStringLiteral("Top") << false;
        QTest::newRow("braced pair") << QStringLiteral("Your Answer") << QString() << true;
    }
    // With a margin of 0, the name must start right of 0, end within the pixel width, and end no
    // later than the brace (when braced) or the first bar.
    void partNameInsideScore()
    {
        QFETCH(QString, name);
        QFETCH(QString, other);
        QFETCH(bool, braced);
        TNotationScore score;
        score.setMargin(0);
        TNotationPart *first = score.addPart();
        first->partName = other;
        first->hasBrace = braced;
        TNotationPart *second = score.addPart();
        // A braced pair shows one name, on its first staff, so the name moves to the first part
        // and the second part is left unnamed.
        second->partName = braced ? QString() : name;
        if (braced)
            first->partName = name;
        for (TNotationPart *p : {first, second})
            fillVoice(*p->addMeasure(-1)->voice(0), QStringLiteral("4B5 4B5 4B5 4B5"));
        score.setViewportSize(600, 400);
        score.refresh();
        QCOMPARE(score.systemCount(), 1);
        const TNotationSystem *s = score.system(0);
        const TNotationTextElement *label = nullptr;
        for (int i = 0; i < s->staffCount(); ++i)
            if (s->staff(i)->nameText.text == name)
                label = &s->staff(i)->nameText;
        QVERIFY(label);
        QVERIFY2(label->bounds.left > 0, qPrintable(QStringLiteral("name starts at %1").arg(label->bounds.left)));
        QVERIFY(score.toPixels(label->bounds.right) <= score.pixelWidth());
        const int stavesLeft = braced ? s->braces->position.x : score.barAt(0)->position.x;
        QVERIFY2(label->bounds.right <= stavesLeft,
                 qPrintable(QStringLiteral("name ends at %1, staves start at %2").arg(label->bounds.right).arg(stavesLeft)));
    }

    // At 2000 wide, all six bars fit in one system.
    void drawVisibleBars()
    {
        TNotationScore score;
        fillQuartetScore(score, 6);
        score.setViewportSize(2000, 600);
        score.refresh();
        QCOMPARE(score.systemCount(), 1);
        TNotationSystem *s = score.system(0);
        auto barLines = [&](int left, int right) {
            TRecordingCanvas canvas;
            s->drawVisible(&canvas, 0, 0, left, right);
            // Vertical lines from the first staff's top line: the system line and the bar lines.
            return canvas.calls.filter(QRegularExpression(QStringLiteral("^line\\((\\d+),30,\\1,\\d+,[14],"))).size();
        };
        // Everything: the system line and six bar lines, the last a double line.
        QCOMPARE(barLines(-10000, 10000), 1 + 7);
        // From the third bar's right edge: the third bar, the one touching it and one more on the left.
        const TNotationBar *third = score.barAt(2);
        // A one-unit window at the third bar's right edge draws three bars: the third, the fourth
        // that touches it, and the second on its left.
        QCOMPARE(barLines(third->position.x + third->bounds.right - 1, third->position.x + third->bounds.right), 1 + 3);
        // Beyond every bar: the last bar only.
        QCOMPARE(barLines(100000, 200000), 1 + 2);
    }

    // A point left of everything resolves to bar 0. A point past the last bar gives barInSystem 2,
    // the system's bar count, with a null bar.
    void hitTests()
    {
        TNotationScore score;
        fillQuartetScore(score, 2);
        score.setViewportSize(2000, 600);
        score.refresh();
        TNotationSystem *s = score.system(0);
        TNotationHit hit;
        s->hitTest(0, 100, hit, *score.bars());
        QCOMPARE(hit.barInSystem, 0);
        QCOMPARE(hit.bar, score.barAt(0));
        TNotationHit beyond;
        const TNotationBar *last = s->lastBar();
        s->hitTest(last->position.x + last->bounds.right + 1, 100, beyond, *score.bars());
        QCOMPARE(beyond.barInSystem, 2);
        QCOMPARE(beyond.bar, nullptr);

        // On the viola's second bar, in its A5 space over the third note: part 1, measure 1.
        const TNotationBar *second = score.barAt(1);
        const TNotationMeasure *viola = second->measure(1);
        // Four units below the viola staff's y lies its A5 space, over the third column, so
        // resolve reports part 1, bar 1, event 2 and note A5.
        TNotationHit &resolved = score.resolve(second->position.x + second->eventColumn(2)->position.x, viola->position.y + 4);
        QCOMPARE(resolved.barIndex, 1);
        QCOMPARE(resolved.barIndexCopy, 1);
        QCOMPARE(resolved.partIndex, 1);
        QCOMPARE(resolved.part, score.part(1));
        QCOMPARE(resolved.noteName, int(TNoteNameClass::nnA));
        QCOMPARE(resolved.octave, 5);
        QCOMPARE(resolved.eventIndex, 2);
    }

    // Each row is compared with a score left at the default justification. None leaves the last
    // bar line short of 1000. Left moves only the bar line to 1000. Middle and full also move the
    // events.
    void singleSystemJustification_data()
    {
        QTest::addColumn<int>("justified");
        QTest::addColumn<int>("lastBarLine");
        QTest::addColumn<bool>("eventsMoved");
        QTest::newRow("none") << int(TNotationScore::jSingleNone) << 0 << false;
        QTest::newRow("left: only the bar line moves") << int(TNotationScore::jSingleLeft) << 1 << false;
        QTest::newRow("middle: events centred") << int(TNotationScore::jSingleMiddle) << 1 << true;
        QTest::newRow("full") << int(TNotationScore::jSingle) << 1 << true;
    }
    void singleSystemJustification()
    {
        QFETCH(int, justified);
        QFETCH(int, lastBarLine);
        QFETCH(bool, eventsMoved);
        TNotationScore plain;
        fillQuartetScore(plain, 2);
        plain.setViewportSize(1000, 600);
        plain.refresh();
        TNotationScore score;
        fillQuartetScore(score, 2);
        score.justified = justified;
        score.setViewportSize(1000, 600);
        score.refresh();
        QCOMPARE(score.systemCount(), 1);
        const TNotationBar *last = score.barAt(1);
        const int right = last->position.x + last->barLineX() + last->barLineWidth();
        if (lastBarLine)
            QCOMPARE(right, 1000);
        else
            QVERIFY(right < 1000);
        QCOMPARE(eventXs(score.barAt(1)) != eventXs(plain.barAt(1)), eventsMoved);
    }

    // A bar to write in, still empty, spans the width as it will once its first note is in: a single
    // system centred or stretched does not squash it to the clef.
    void emptyBarTakesTheWidth_data()
    {
        QTest::addColumn<int>("justified");
        QTest::newRow("left") << int(TNotationScore::jSingleLeft);
        QTest::newRow("middle") << int(TNotationScore::jSingleMiddle);
        QTest::newRow("full") << int(TNotationScore::jSingle);
    }
    // An editable part's empty measure has no event columns, yet its bar line still ends at 600.
    // After a whole note is added and the score refreshed, the bar line stays there.
    void emptyBarTakesTheWidth()
    {
        QFETCH(int, justified);
        TNotationScore score;
        score.justified = justified;
        TNotationPart *part = score.addPart();
        part->editable = true;
        part->addMeasure(-1);
        score.setViewportSize(600, 400);
        score.refresh();
        QCOMPARE(score.systemCount(), 1);
        const TNotationBar *bar = score.barAt(0);
        QCOMPARE(bar->eventColumnCount(), 0);
        QCOMPARE(bar->position.x + bar->barLineX() + bar->barLineWidth(), 600);
        // Its first note keeps the width.
        fillVoice(*part->measure(0)->voice(0), QStringLiteral("1B5"));
        score.refresh();
        QCOMPARE(score.barAt(0)->position.x + score.barAt(0)->barLineX() + score.barAt(0)->barLineWidth(), 600);
    }

    // With no parts, layout makes no systems and reports a height of 2, so the pixel height is
    // that 2 plus the margin on both sides. A part with no measures still gives no systems.
    void emptyScore()
    {
        TNotationScore score;
        int height = -1;
        int width = -1;
        score.layout(height, width);
        QCOMPARE(score.systemCount(), 0);
        QCOMPARE(height, 2);
        QCOMPARE(score.pixelHeight(), 2 * score.margin + 2);
        score.addPart();
        score.layout(height, width);
        QCOMPARE(score.systemCount(), 0);
    }

    // bar(2) creates bars up to index 2, giving 3 bars, each with the default 6/8 time signature
    // and 7200 ticks. alignBarsAndParts then extends the one-measure part to three measures.
    void barsAppendAndAlign()
    {
        TNotationScore score;
        score.defaultTimeSig = TTimeSigClass::ts68;
        TNotationBar *third = score.bar(2);
        QCOMPARE(score.barCount(), 3);
        QCOMPARE(third->timeSigCode, int(TTimeSigClass::ts68));
        QCOMPARE(third->effectiveLength(), 7200);
        TNotationPart *p = score.addPart();
        p->addMeasure(-1);
        score.alignBarsAndParts();
        QCOMPARE(p->measureCount(), 3);
        QCOMPARE(score.barAt(2)->measure(0), p->measureAt(2));
        // applyBarDefaults copies the time signature into the measures and sets minimumAbove to
        // 40. Only the first bar draws its time signature, since the bars after it repeat it.
        score.applyBarDefaults();
        QCOMPARE(p->measureAt(1)->timeSigCode, int(TTimeSigClass::ts68));
        QCOMPARE(p->measureAt(0)->minimumAbove, 40);
        QVERIFY(score.barAt(0)->drawTimeSig);
        QVERIFY(!score.barAt(1)->drawTimeSig);
    }

    // In note-editing mode, paint wraps everything in save and restore, turns antialiasing off and
    // scales first. The prompt's grey head, glyph 24 at duration 0, is the last thing drawn before
    // restore, after the systems.
    void paintDrawsSystemsAndPrompt()
    {
        TNotationScore score;
        fillQuartetScore(score, 1);
        score.setViewportSize(800, 600);
        score.refresh();
        score.setMouseMode(mmEditingNotes);
        score.prompt()->duration = 0;
        score.prompt()->layoutAt(40, 50);
        TRecordingCanvas canvas;
        score.paint(&canvas);
        QCOMPARE(canvas.calls.first(), QStringLiteral("save"));
        QCOMPARE(canvas.calls.at(1), QStringLiteral("antialiasing(off)"));
        QCOMPARE(canvas.calls.at(2), QStringLiteral("scale(1,1)"));
        QCOMPARE(canvas.calls.at(canvas.calls.size() - 2), QStringLiteral("glyph(40,50,24,#808080)"));
        QCOMPARE(canvas.calls.last(), QStringLiteral("restore"));
    }

private:
    // Owns the metrics scope from initTestCase until cleanupTestCase.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationScore);
#include "tst_notationscore.moc"
