// Divisions and horizontal spacing of a bar (gaps, proportional and fixed spacing, collisions, extra
// space) and the joint layout of events that start together (collisions, dots, accidental columns).
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationmeasure.h"

#include <QtTest/QTest>

#include <memory>

using namespace notation;
using namespace notationtest;

namespace {

// A bar of one measure holding one voice, laid out without leading signs.
struct OneBar {
    // Measure and bar get the same time signature, and the voice is filled from spec before the
    // measure is attached and prepared. bar.layout runs last with fixedWidth: 0 gives the
    // proportional spacing checked in proportionalGaps, while fixedSpacing passes 200.
    explicit OneBar(const QString &spec, int timeSig = TTimeSigClass::ts44, int fixedWidth = 0, bool beamAuto = true)
    {
        measure.timeSigCode = timeSig;
        bar.timeSigCode = timeSig;
        fillVoice(*measure.voice(0), spec);
        bar.addMeasure(&measure);
        measure.prepareLayout(false, false, beamAuto, true, false, nullptr);
        bar.layout(nullptr, false, true, fixedWidth, 6);
    }
    // Reads the x of each event column in column order, so tests can check absolute starts and the
    // distances between neighbours.
    QList<int> eventXs() const
    {
        QList<int> xs;
        for (int i = 0; i < bar.eventColumnCount(); ++i)
            xs << bar.eventColumn(i)->position.x;
        return xs;
    }
    // The bar keeps a pointer to this measure. Declaring measure before bar means bar is destroyed
    // first and never outlives it.
    TNotationMeasure measure;
    TNotationBar bar;
};

} // namespace

class TestNotationSpacing : public QObject
{
    Q_OBJECT
private slots:
    // One metrics scope lives from the first test to the last, so every expected width and
    // position in this class is measured under the same metrics. cleanupTestCase releases it.
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    // Each row gives division start ticks and the gap expected on each. With several divisions a
    // gap is the distance to the next start, as 9600 - 2400 = 7200, and the last one gets 0. A
    // lone division instead gets its own start time, 0 or 4800.
    void gaps_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<int>>("gaps");
        QTest::newRow("three") << QList<int>{0, 2400, 9600} << QList<int>{2400, 7200, 0};
        QTest::newRow("one at 0") << QList<int>{0} << QList<int>{0};
        QTest::newRow("one later") << QList<int>{4800} << QList<int>{4800};
    }
    void gaps()
    {
        QFETCH(QList<int>, times);
        QFETCH(QList<int>, gaps);
        TNotationBarDivisionList list;
        for (int t : times)
            list.findOrCreate(dkEvent, t);
        list.computeGaps();
        for (int i = 0; i < gaps.size(); ++i)
            QCOMPARE(list.division(i)->gapTicks, gaps.at(i));
    }

    // Divisions are created out of order and of mixed kinds. findOrCreate must hand back the
    // existing division for a repeated kind and time, and find returns nullptr for a time never
    // created.
    void listsFindSortAndGroups()
    {
        TNotationBarDivisionList list;
        TNotationDivision *barLine = list.findOrCreate(dkBarLine, 9600);
        TNotationDivision *second = list.findOrCreate(dkEvent, 2400);
        TNotationDivision *first = list.findOrCreate(dkEvent, 0);
        TNotationDivision *clef = list.findOrCreate(dkClef, 0);
        QCOMPARE(list.findOrCreate(dkEvent, 2400), second);
        QCOMPARE(list.find(dkEvent, 4800), nullptr);
        // After sorting, the clef precedes the event that shares its time 0, and the bar line at
        // 9600 comes last.
        list.sortByTime();
        QCOMPARE(list.division(0), clef);
        QCOMPARE(list.division(1), first);
        QCOMPARE(list.division(2), second);
        QCOMPARE(list.division(3), barLine);
        QCOMPARE(list.firstEventDivision(), first);
        QCOMPARE(list.lastEventDivision(), second);
        // Given a division, lastEventDivision returns the last event division before it, here the
        // one at 0.
        QCOMPARE(list.lastEventDivision(second), first);
        // Only event divisions are created as the bar event subclass; the clef at the same time is
        // not.
        QVERIFY(dynamic_cast<TNotationBarEventDivision *>(first));
        QVERIFY(!dynamic_cast<TNotationBarEventDivision *>(clef));

        // A column joined to the left by a beam continues the group of the column before it.
        std::unique_ptr<TNotationEvent> a(eventFrom("8"));
        std::unique_ptr<TNotationEvent> b(eventFrom("8"));
        // Passing a as the last argument joins b to a by a beam, which groupStart then follows
        // back from the column holding b.
        b->setBeam(0, 0, bsFull, bcNormal, a.get());
        TNotationEventDivision da;
        TNotationEventDivision db;
        da.addEvent(a.get());
        db.addEvent(b.get());
        first->append(&da);
        second->append(&db);
        QCOMPARE(list.groupStart(second), first);
        // A column with no beam to its left, or a non-event column like the clef, starts its own
        // group.
        QCOMPARE(list.groupStart(first), first);
        QCOMPARE(list.groupStart(clef), clef);
        // da and db are declared after list, so they are destroyed ahead of it. The columns are
        // emptied first so the list holds no pointers to them.
        first->clear();
        second->clear();
    }

    // An event division with no events still gets bounds 12 wide to the left and 1 high, while a
    // clef division stays empty. A bar event column reports that same 12 as its left extent and 0
    // to the right.
    void emptyEventDivision()
    {
        TNotationDivision d(dkEvent);
        d.layout(true);
        QCOMPARE(d.bounds, TNotationRect(-12, 0, 12, 1));
        TNotationDivision clef(dkClef);
        clef.layout(true);
        QCOMPARE(clef.bounds, TNotationRect());
        TNotationBarEventDivision column;
        column.layout(true);
        QCOMPARE(column.leftExtent(), 12);
        QCOMPARE(column.rightExtent(), 0);
    }

    // Both divisions hold the same note, and later.previous links the earlier one so
    // avoidCollisions can measure against it. x is both in and out: it is raised when the heads
    // would overlap and left as it is when already clear, as at 40.
    void collisionPushesThenThree()
    {
        auto a = laidOut("4B5");
        auto b = laidOut("4B5");
        TNotationEventDivision earlier;
        TNotationEventDivision later;
        earlier.addEvent(a.get());
        later.addEvent(b.get());
        earlier.layout(true);
        later.layout(true);
        later.previous = &earlier;
        int x = 5;
        later.avoidCollisions(x);
        // Tested 3 to the left: the heads clear at an offset of 12, i.e. x 15, then 3 more.
        QCOMPARE(x, 18);
        x = 40;
        later.avoidCollisions(x);
        QCOMPARE(x, 40);
        // Each event is taken back out of its division before the test ends; the tests below that
        // build divisions on events do the same.
        earlier.forgetEvent(a.get());
        later.forgetEvent(b.get());
    }

    // distance runs from one quarter's position to the next: 6 of extent on each side plus the
    // proportional gap. The tie on the first quarter raises that gap from 12 to 18.
    void proportionalGaps_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("distance");
        // Two quarters where the shortest value is an eighth: 2400 * 6 / 1200 = 12 between their extents.
        QTest::newRow("quarters") << "4B5 4B5 8r 8r 2r" << 6 + 12 + 6;
        QTest::newRow("tied quarters") << "4B5~ 4B5 8r 8r 2r" << 6 + 18 + 6;
        // With quarters the shortest, a quarter apart is 6.
        QTest::newRow("quarters only") << "4B5 4B5 4B5 4B5" << 6 + 6 + 6;
    }
    void proportionalGaps()
    {
        QFETCH(QString, spec);
        QFETCH(int, distance);
        OneBar one(spec);
        const QList<int> xs = one.eventXs();
        // No leading signs: the first column sits at 6 + max(left extent + 6, 2 - left).
        QCOMPARE(xs.at(0), 18);
        QCOMPARE(xs.at(1) - xs.at(0), distance);
        // Proportional layout alone puts no extra space on the first column.
        QCOMPARE(one.bar.column(0)->extraSpace, 0);
    }

    // In 3/4 with a fixed width of 200, the three quarters sit 66 and 133 from the first. These
    // are 200 * 1 / 3 and 200 * 2 / 3 in integer division, so the second gap is 67.
    void fixedSpacing()
    {
        OneBar one("4B5 4B5 4B5", TTimeSigClass::ts34, 200);
        const QList<int> xs = one.eventXs();
        QCOMPARE(xs, (QList<int>{18, 18 + 66, 18 + 133}));
        // The bar line follows at start + W.
        QCOMPARE(one.bar.column(one.bar.columnCount() - 1)->kind, int(dkBarLine));
        QCOMPARE(one.bar.column(one.bar.columnCount() - 1)->position.x, 18 + 200);
    }

    void emptyBarRestCentre()
    {
        TNotationMeasure measure;
        TNotationBar bar;
        bar.addMeasure(&measure);
        bar.drawClefs = true;
        measure.prepareLayout(false, false, true, true, false, nullptr);
        bar.layout(nullptr, false, true, 0, 6);
        // An empty measure with clefs drawn gives just two columns, the clef and the bar line.
        QCOMPARE(bar.columnCount(), 2);
        // The clef (bounds -13 ... 14) 6 after x 0; the bar line 40 after it in a widened empty bar.
        QCOMPARE(bar.column(0)->position.x, 19);
        // The notes would start at 33, the clef's x of 19 plus its right bound of 14.
        QCOMPARE(bar.notesStartX, 33);
        QCOMPARE(bar.column(1)->position.x, 73);
        // The rest centre 53 lies midway between the notes start 33 and the bar line at 73.
        QCOMPARE(bar.divisions->restCentre(0), 53);
        // finishLayout(true) hands the centre to the measure as barRestX and turns drawBarRest on;
        // finishLayout(false) turns it off again.
        bar.finishLayout(true);
        QCOMPARE(measure.barRestX, 53);
        QCOMPARE(measure.staffWidth, 74);
        QVERIFY(measure.drawBarRest);
        bar.finishLayout(false);
        QVERIFY(!measure.drawBarRest);
    }

    // Five columns at distinct times with preset extra space; only applyExtraSpace sets their x.
    // The expected 0, 2, 5, 9, 10 read as follows: the clef and first event push what follows by 2
    // and 3, the -5 on the second event moves nothing, and the repeat and bar line each add their
    // own 4 and 1 ahead of themselves.
    void extraSpaceTrailingAddsFirst()
    {
        TNotationBar bar;
        const int kinds[] = {dkClef, dkEvent, dkEvent, dkRepeatRight, dkBarLine};
        const int extras[] = {2, 3, -5, 4, 1};
        for (int i = 0; i < 5; ++i) {
            TNotationDivision *d = bar.divisions->findOrCreate(kinds[i], i * 100);
            d->extraSpace = extras[i];
        }
        bar.applyExtraSpace();
        QList<int> xs;
        for (int i = 0; i < 5; ++i)
            xs << bar.column(i)->position.x;
        QCOMPARE(xs, (QList<int>{0, 2, 5, 9, 10}));
    }

    // ---- events starting together -----------------------------------------------------------------

    void sortOrder()
    {
        // Five events start together, differing in dot, stem direction, chord, value and pitch.
        // layoutEvents reorders them, and the expected order puts the chord first and the dotted
        // quarter last.
        auto a = laidOut("4.B5");
        auto b = laidOut("4B5", sdDown);
        auto c = laidOut("4C5+E5");
        auto d = laidOut("2B5");
        auto e = laidOut("4A5");
        TNotationEventDivision division;
        for (TNotationEvent *x : {a.get(), b.get(), c.get(), d.get(), e.get()})
            division.addEvent(x);
        division.layoutEvents(false);
        QCOMPARE(division.event(0), c.get());
        QCOMPARE(division.event(1), d.get());
        QCOMPARE(division.event(2), e.get());
        QCOMPARE(division.event(3), b.get());
        QCOMPARE(division.event(4), a.get());
        // The division is declared after the events, so it is destroyed first; each event is taken
        // out of it before that.
        for (TNotationEvent *x : {a.get(), b.get(), c.get(), d.get(), e.get()})
            division.forgetEvent(x);
    }

    // Two heads on the same pitch with opposite stems. Although down is added first, the stem-up
    // event comes first and stays at 0.
    void unisonMovesApart()
    {
        auto up = laidOut("4B5", sdUp);
        auto down = laidOut("4B5", sdDown);
        TNotationEventDivision division;
        division.addEvent(down.get());
        division.addEvent(up.get());
        division.layoutEvents(false);
        QCOMPARE(division.event(0), up.get());
        QCOMPARE(up->position.x, 0);
        // Moved right until its head clears (12), then 2 more.
        QCOMPARE(down->position.x, 14);
        // Bounds run from the up head's left edge, -6, to the shifted down head's right edge, 14 +
        // 6 = 20.
        QCOMPARE(division.bounds.left, -6);
        QCOMPARE(division.bounds.right, 20);
        division.forgetEvent(up.get());
        division.forgetEvent(down.get());
    }

    // Three dotted quarters on the same pitch share one division. Two keep a dot, one above the
    // line and one below, and the third loses its dots. 999 stands for no dots, so it sorts to the
    // end.
    void dotHeights()
    {
        auto a = laidOut("4.B5", sdUp);
        auto b = laidOut("4.B5", sdDown);
        auto c = laidOut("4.B5", sdDown);
        auto space = laidOut("4.A5", sdUp);
        TNotationEventDivision division;
        for (TNotationEvent *x : {a.get(), b.get(), c.get()})
            division.addEvent(x);
        division.layoutEvents(false);
        QList<int> heights;
        QList<int> dotX;
        for (TNotationEvent *x : {a.get(), b.get(), c.get()}) {
            const TNotationNote *n = x->note(0);
            if (n->dotCount == 0) {
                heights << 999;
                continue;
            }
            heights << n->dotsPosition.y;
            dotX << x->position.x + n->dotsPosition.x;
        }
        std::sort(heights.begin(), heights.end());
        // The space above the line, then the space below, then none.
        QCOMPARE(heights, (QList<int>{-5, 5, 999}));
        QCOMPARE(dotX.size(), 2);
        // Both remaining dots line up at one x.
        QCOMPARE(dotX.at(0), dotX.at(1));
        for (TNotationEvent *x : {a.get(), b.get(), c.get()})
            division.forgetEvent(x);

        // A note in a space keeps its own height; the dot column is right of the head and the stem + 1.
        TNotationEventDivision alone;
        alone.addEvent(space.get());
        alone.layoutEvents(false);
        QCOMPARE(space->note(0)->dotsPosition, TNotationPoint(7, 5));
        QCOMPARE(space->note(0)->dotCount, 1);
        alone.forgetEvent(space.get());
    }

    // The sharps are set between prepareLayout and layoutParts. The chord's notes B5, D6 and F6
    // sit at indices 0, 1 and 2.
    void accidentalCluster()
    {
        std::unique_ptr<TNotationEvent> e(eventFrom("4B5+D6+F6"));
        e->prepareLayout(false, true, true, false);
        for (int i = 0; i < 3; ++i)
            e->note(i)->accidentalType = acSharp;
        e->layoutParts();
        TNotationEventDivision division;
        division.addEvent(e.get());
        division.layoutEvents(false);
        // Columns: F6 (top) 1, B5 (bottom) 2, D6 (middle) 3; the top one lies nearest the heads.
        QCOMPARE(e->note(2)->accidentalGlyph.x, -13);
        // Each column lies 12 left of the one before (-13, -25, -37), and the event's left bound
        // at -42 reaches past the farthest.
        QCOMPARE(e->note(0)->accidentalGlyph.x, -25);
        QCOMPARE(e->note(1)->accidentalGlyph.x, -37);
        QCOMPARE(e->bounds.left, -42);
        // In middle-line mode accidentals are not placed.
        std::unique_ptr<TNotationEvent> flat(eventFrom("4Bb5"));
        // Passing true as prepareLayout's first argument, and to layoutEvents, selects middle-line
        // mode, in which the flat gets no glyph.
        flat->prepareLayout(true, true, true, false);
        flat->note(0)->accidentalType = acFlat;
        flat->layoutParts();
        TNotationEventDivision middle;
        middle.addEvent(flat.get());
        middle.layoutEvents(true);
        QCOMPARE(flat->note(0)->accidentalGlyph.glyph, 0);
        division.forgetEvent(e.get());
        middle.forgetEvent(flat.get());
    }

    // Two events carry the same sharp on the same pitch with stems opposite. The division draws
    // exactly one sharp, whichever event keeps it.
    void sameAccidentalTwiceIsShownOnce()
    {
        auto up = laidOut("4F#5", sdUp);
        auto down = laidOut("4F#5", sdDown);
        up->note(0)->accidentalType = acSharp;
        down->note(0)->accidentalType = acSharp;
        TNotationEventDivision division;
        division.addEvent(up.get());
        division.addEvent(down.get());
        division.layoutEvents(false);
        QCOMPARE((up->note(0)->accidentalGlyph.glyph != 0) + (down->note(0)->accidentalGlyph.glyph != 0), 1);
        division.forgetEvent(up.get());
        division.forgetEvent(down.get());
    }

private:
    // Created in initTestCase and released in cleanupTestCase.
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationSpacing);
#include "tst_notationspacing.moc"
