// The symbol base and symbol lists: colours and highlights, bounds, placement, owning and reference
// lists, hit tests, and the drawing records laid out and drawn on a recording canvas.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationscore.h"
#include "notation/notationsymbol.h"

#include <QtTest/QTest>

using namespace notation;

namespace {

// A symbol with fixed bounds that counts its deletions.
class TBox : public TNotationSymbol
{
public:
    // Keeps a copy of the given bounds in m_fixed. When deaths is set, the destructor adds one to
    // it, so tests can count how many boxes a list deleted.
    TBox(int x, int left, int right, int *deaths = nullptr) : m_deaths(deaths)
    {
        position.x = x;
        bounds = TNotationRect(left, 0, right, 10);
        m_fixed = bounds;
    }
    ~TBox() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    // Layout restores the bounds given at construction, dropping any later change to bounds.
    void layout(bool) override { bounds = m_fixed; }

private:
    int *m_deaths;
    TNotationRect m_fixed;
};

// Members with edges (position + bounds) at 0..10, 20..30, 40..50.
void fillThree(TNotationSymbolList &list, int *deaths = nullptr)
{
    // The boxes are heap-allocated and handed to the list; as listMembership shows, an owning list
    // deletes them.
    for (int x : {0, 20, 40})
        list.append(new TBox(x, 0, 10, deaths));
}

} // namespace

class TestNotationSymbol : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_metrics.reset(new TFixedMetricsScope); }
    void cleanupTestCase() { m_metrics.reset(); }

    void newSymbolDrawsNothing()
    {
        // A new symbol has a transparent background, black colour and empty bounds, and draws
        // nothing.
        TNotationSymbol s;
        QVERIFY(isTransparent(s.backgroundColour));
        QCOMPARE(s.colour, QColor(Qt::black));
        QCOMPARE(s.bounds, TNotationRect());
        TRecordingCanvas canvas;
        s.draw(&canvas, 5, 5);
        QVERIFY(canvas.calls.isEmpty());

        s.position = TNotationPoint(3, 4);
        s.bounds = TNotationRect(-1, -2, 5, 6);
        s.backgroundColour = Qt::yellow;
        // With a background colour, draw fills the bounds offset by origin and position: x 10 + 3
        // - 1 = 12, y 20 + 4 - 2 = 22, size 6 by 8.
        s.draw(&canvas, 10, 20);
        QCOMPARE(canvas.calls, QStringList{"fill(12,22,6,8,#ffff00)"});
        // The base layout empties bounds that were set by hand.
        s.layout(true);
        QCOMPARE(s.bounds, TNotationRect());
    }

    // The second flag picks the style. True recolours the symbol itself, while false keeps
    // normalColour and puts the highlight in the background. Switching off returns to normalColour
    // with a transparent background.
    void highlightColours()
    {
        TNotationSymbol s;
        s.normalColour = Qt::darkGreen;
        s.setHighlighted(true, true, Qt::red, nullptr);
        QVERIFY(s.highlighted);
        QCOMPARE(s.colour, QColor(Qt::red));
        QVERIFY(isTransparent(s.backgroundColour));
        s.setHighlighted(true, false, Qt::red, nullptr);
        QCOMPARE(s.colour, QColor(Qt::darkGreen));
        QCOMPARE(s.backgroundColour, QColor(Qt::red));
        s.setHighlighted(false, true, Qt::red, nullptr);
        QVERIFY(!s.highlighted);
        QCOMPARE(s.colour, QColor(Qt::darkGreen));
        QVERIFY(isTransparent(s.backgroundColour));
    }

    // The list passed in tracks highlighted symbols. Highlighting a twice adds it only once,
    // switching off b while it is not listed changes nothing, and switching off a removes it,
    // leaving b at index 0.
    void highlightList()
    {
        TNotationSymbolRefList highlights;
        TBox a(0, 0, 10);
        TBox b(20, 0, 10);
        a.setHighlighted(true, true, Qt::red, &highlights);
        a.setHighlighted(true, true, Qt::red, &highlights);
        QCOMPARE(highlights.count(), 1);
        b.setHighlighted(false, true, Qt::red, &highlights);
        QCOMPARE(highlights.count(), 1);
        b.setHighlighted(true, false, Qt::red, &highlights);
        QCOMPARE(highlights.indexOf(&b), 1);
        a.setHighlighted(false, true, Qt::red, &highlights);
        QCOMPARE(highlights.count(), 1);
        QCOMPARE(highlights.at(0), &b);
    }

    void scoreClearsHighlights()
    {
        TNotationScore score;
        TBox a(0, 0, 10);
        TBox b(20, 0, 10);
        score.setMouseMode(mmHighlightEventBG);
        a.setHighlighted(true, false, Qt::red, &score.highlights());
        b.setHighlighted(true, false, Qt::red, &score.highlights());
        // clearHighlights both empties the score's list and switches each listed symbol off,
        // resetting its background.
        score.clearHighlights();
        QCOMPARE(score.highlights().count(), 0);
        QVERIFY(!a.highlighted && !b.highlighted);
        QVERIFY(isTransparent(a.backgroundColour));

        QCOMPARE(score.zoom(), 100);
        score.zoomIn();
        QCOMPARE(score.zoom(), 110);
        // setZoom(0) does not leave the zoom at 0: zoomOut afterwards gives 88.
        score.setZoom(0);
        score.zoomOut();
        QCOMPARE(score.zoom(), 88);
        QCOMPARE(score.editOptions(), 11);
    }

    void uniteAndPlace()
    {
        TNotationSymbol s;
        // Uniting into empty bounds takes the rect as given, with no corner pulled to 0; later
        // unions take the outer edges of both.
        s.uniteBounds(TNotationRect(2, 2, 4, 4));
        QCOMPARE(s.bounds, TNotationRect(2, 2, 4, 4));
        s.uniteBounds(TNotationRect(-1, 3, 3, 9));
        QCOMPARE(s.bounds, TNotationRect(-1, 2, 4, 9));
        QCOMPARE(s.width(), 5);
        QCOMPARE(s.height(), 7);

        TNotationSymbol previous;
        previous.position = TNotationPoint(100, 10);
        previous.bounds = TNotationRect(-5, -10, 15, 20);
        TNotationSymbol next;
        next.bounds = TNotationRect(-3, -8, 7, 8);
        // placeBelow puts next's top edge 4 below previous's bottom edge: 10 + 20 + 4 = 34, and
        // undoing next's top of -8 gives y 42.
        next.placeBelow(&previous, 4);
        QCOMPARE(next.position.y, 4 + 10 + 20 + 8);
        QCOMPARE(next.position.y + next.bounds.top, previous.position.y + previous.bounds.bottom + 4);
        // placeRightOf puts next's left edge 2 right of previous's right edge at 115, so next's x
        // is 117 + 3 = 120.
        next.placeRightOf(&previous, 2);
        QCOMPARE(next.position.x + next.bounds.left, 100 + 15 + 2);
        TNotationSymbol first;
        first.bounds = TNotationRect(-3, -8, 7, 8);
        // With no previous symbol the gap is measured from 0: y is 5 + 8 = 13 and x is 6 + 3 = 9.
        first.placeBelow(nullptr, 5);
        first.placeRightOf(nullptr, 6);
        QCOMPARE(first.position, TNotationPoint(9, 13));
    }

    void appendAndLayoutBounds()
    {
        TNotationSymbolList list;
        // append returns the new member's index.
        QCOMPARE(list.append(new TBox(50, 0, 10)), 0);
        // The member's bounds as they stand, without its position.
        QCOMPARE(list.bounds, TNotationRect(0, 0, 10, 10));
        // Appending unites the member's bounds without its position, so -5 .. 5 widens the left
        // edge to -5.
        QCOMPARE(list.append(new TBox(70, -5, 5)), 1);
        QCOMPARE(list.bounds, TNotationRect(-5, 0, 10, 10));
        // layout adds each member's position: 50 + 0 up to 70 + 5 gives 50 .. 75.
        list.layout(true);
        QCOMPARE(list.bounds, TNotationRect(50, 0, 75, 10));
    }

    void nestedLayoutIsOneLevelDeep()
    {
        TNotationSymbolList outer;
        auto *inner = new TNotationSymbolList;
        inner->position.x = 100;
        auto *leaf = new TBox(5, 0, 10);
        inner->append(leaf);
        outer.append(inner);
        leaf->bounds = TNotationRect(0, 0, 30, 10); // changed after the inner list was laid out
        // leaf's m_fixed is still 0 .. 10. Had the outer layout reached it, TBox::layout would
        // have put its bounds back, and inner would span 5 .. 15 instead of 5 .. 35.
        outer.layout(true);
        // The inner list is laid out again from its member's current bounds; the leaf itself is not.
        QCOMPARE(inner->bounds, TNotationRect(5, 0, 35, 10));
        // outer's bounds are inner's 5 .. 35 moved by inner's position of 100.
        QCOMPARE(outer.bounds, TNotationRect(105, 0, 135, 10));
    }

    void listMembership()
    {
        int deaths = 0;
        TNotationSymbolList list;
        fillThree(list, &deaths);
        TBox outsider(0, 0, 1);
        QCOMPARE(list.indexOf(&outsider), -1);
        TNotationSymbol *second = list.at(1);
        QCOMPARE(list.indexOf(second), 1);

        auto *front = new TBox(-20, 0, 10, &deaths);
        // insert clamps the index: -3 puts front first and 99 puts back last, so the list then
        // holds five.
        list.insert(-3, front);
        QCOMPARE(list.at(0), front);
        auto *back = new TBox(90, 0, 10, &deaths);
        list.insert(99, back);
        QCOMPARE(list.last(), back);
        // swap exchanges the first and last members; swapping an index with itself leaves the list
        // as it is.
        list.swap(0, 4);
        QCOMPARE(list.at(0), back);
        list.swap(2, 2);
        QCOMPARE(list.at(2), second);

        // take removes without deleting and returns nullptr when out of range. removeAt and clear
        // delete, so deaths counts 1 for the taken box deleted by hand, 1 for removeAt and 3 for
        // clear.
        TNotationSymbol *taken = list.take(0);
        QCOMPARE(taken, back);
        QCOMPARE(list.take(17), nullptr);
        QCOMPARE(deaths, 0);
        delete taken;
        QCOMPARE(deaths, 1);
        list.removeAt(0);
        QCOMPARE(deaths, 2);
        QCOMPARE(list.count(), 3);
        list.clear();
        QCOMPARE(deaths, 5);
        QVERIFY(list.isEmpty());
    }

    void referenceListsDoNotDelete()
    {
        int deaths = 0;
        {
            TNotationSymbolList owner;
            fillThree(owner, &deaths);
            {
                TNotationSymbolRefList refs;
                // A reference list does not own its members: removing, clearing or destroying it
                // deletes nothing.
                QVERIFY(!refs.owns);
                for (int i = 0; i < owner.count(); ++i)
                    refs.append(owner.at(i));
                refs.removeAt(5); // out of range: nothing
                QCOMPARE(refs.count(), 3);
                refs.removeAt(1);
                QCOMPARE(refs.count(), 2);
                // Copying or assigning from an owning list yields a non-owning list with the same
                // pointers, so owner stays the only deleter. Assignment leaves the target's own
                // position at 7.
                TNotationSymbolList copy(owner);
                QVERIFY(!copy.owns);
                QCOMPARE(copy.count(), 3);
                TNotationSymbolList assigned;
                assigned.position.x = 7;
                assigned = owner;
                QVERIFY(!assigned.owns);
                QCOMPARE(assigned.position.x, 7);
                QCOMPARE(assigned.at(2), owner.at(2));
                refs.clear();
                QCOMPARE(deaths, 0);
            }
            QCOMPARE(deaths, 0);
        }
        // The three boxes are deleted only when owner goes out of scope.
        QCOMPARE(deaths, 3);

        // Assigning into an owning list deletes what it owned.
        TNotationSymbolList owning;
        fillThree(owning, &deaths);
        TNotationSymbolRefList empty;
        // owning's three boxes are deleted by the assignment, taking deaths from 3 to 6.
        owning = empty;
        QCOMPARE(deaths, 6);
    }

    void sortAndColour()
    {
        TNotationSymbolList list;
        for (int x : {30, 10, 20, 0})
            list.append(new TBox(x, 0, 1));
        // The comparator returns a signed difference rather than a bool, read as negative, zero or
        // positive.
        list.sort([](const TNotationSymbol *a, const TNotationSymbol *b) { return a->position.x - b->position.x; });
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.at(i)->position.x, 10 * i);
        // setColour sets the list's colour and each member's.
        list.setColour(Qt::blue);
        QCOMPARE(list.colour, QColor(Qt::blue));
        QCOMPARE(list.at(3)->colour, QColor(Qt::blue));

        TRecordingCanvas canvas;
        list.at(1)->backgroundColour = Qt::green;
        // Only the member with a green background draws anything. Its fill starts at 100 + 10 + 0
        // and is 1 wide and 10 high.
        list.drawMembers(&canvas, 100, 0);
        QCOMPARE(canvas.calls, QStringList{"fill(110,0,1,10,#00ff00)"});
    }

    // Rows use the boxes from fillThree, with edges at 0..10, 20..30 and 40..50. A gap belongs to
    // the member on its left unless tolerance reaches the next one. With checkEnd, the last right
    // edge at 50 counts as outside and reports index 3, while 51 with tolerance 2 still hits the
    // last member. Without checkEnd, any x past the end hits the last member.
    void hitTestX_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<bool>("checkEnd");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("outside");
        QTest::newRow("left of all") << -5 << 0 << true << true << 0 << false;
        QTest::newRow("in the first") << 5 << 0 << true << true << 0 << false;
        QTest::newRow("gap after the first") << 15 << 0 << true << true << 0 << false;
        QTest::newRow("second's left edge") << 20 << 0 << true << true << 1 << false;
        QTest::newRow("tolerance reaches the second") << 18 << 2 << true << true << 1 << false;
        QTest::newRow("in the last") << 45 << 0 << true << true << 2 << false;
        QTest::newRow("last right edge") << 50 << 0 << true << false << 3 << true;
        QTest::newRow("within tolerance of the end") << 51 << 2 << true << true << 2 << false;
        QTest::newRow("past the end unchecked") << 500 << 0 << false << true << 2 << false;
    }
    void hitTestX()
    {
        QFETCH(int, x);
        QFETCH(int, tolerance);
        QFETCH(bool, checkEnd);
        QFETCH(bool, result);
        QFETCH(int, index);
        QFETCH(bool, outside);
        TNotationSymbolList list;
        fillThree(list);
        int i = -1;
        bool out = false;
        QCOMPARE(list.hitTestX(x, i, out, tolerance, checkEnd), result);
        QCOMPARE(i, index);
        QCOMPARE(out, outside);
    }

    void hitTestEdgeLists()
    {
        TNotationSymbolList empty;
        int index = -1;
        bool outside = false;
        // An empty list misses in both directions; hitTestX reports index 0 and outside.
        QVERIFY(!empty.hitTestX(5, index, outside, 0, true));
        QCOMPARE(index, 0);
        QVERIFY(outside);
        QVERIFY(!empty.hitTestY(5, index, outside, 0));

        TNotationSymbolList one;
        one.append(new TBox(0, 0, 10));
        // With a lone member, an x past the end without checkEnd hits index 0, while its right
        // edge with checkEnd misses and reports index 1.
        QVERIFY(one.hitTestX(500, index, outside, 0, false));
        QCOMPARE(index, 0);
        QVERIFY(!one.hitTestX(10, index, outside, 0, true));
        QCOMPARE(index, 1);

        // Vertically: members stacked at y 0, 20, 40, each 10 high; the bottom end is always tested.
        TNotationSymbolList column;
        for (int y : {0, 20, 40}) {
            auto *box = new TBox(0, 0, 10);
            box->position.y = y;
            column.append(box);
        }
        QVERIFY(column.hitTestY(25, index, outside, 0));
        QCOMPARE(index, 1);
        QVERIFY(!outside);
        // y 50 is the bottom edge of the last box. It misses with index 3, like checkEnd in
        // hitTestX.
        QVERIFY(!column.hitTestY(50, index, outside, 0));
        QCOMPARE(index, 3);
    }

    // Unlike hitTestX, a gap goes to the member on its right with after set, unless tolerance
    // reaches back to the left member. The last right edge at 50 still finds index 2; only an x
    // beyond it gives index 3 with after.
    void findAtX_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("after");
        QTest::newRow("left of all") << -5 << 0 << 0 << true;
        QTest::newRow("on the first") << 0 << 0 << 0 << false;
        QTest::newRow("gap after the first") << 15 << 0 << 1 << true;
        QTest::newRow("gap within tolerance") << 12 << 2 << 0 << false;
        QTest::newRow("on the second") << 25 << 0 << 1 << false;
        QTest::newRow("right of all") << 60 << 0 << 3 << true;
        QTest::newRow("right edge of the last") << 50 << 0 << 2 << false;
    }
    void findAtX()
    {
        QFETCH(int, x);
        QFETCH(int, tolerance);
        QFETCH(int, index);
        QFETCH(bool, after);
        TNotationSymbolList list;
        fillThree(list);
        int i = -1;
        bool a = false;
        list.findAtX(x, i, a, tolerance);
        QCOMPARE(i, index);
        QCOMPARE(a, after);
    }

    // Up to a midpoint of the members' x, the index is the left member with after set; past it,
    // the index is the right member without after. Up to the last right edge at 50 the index stays
    // on the last member. Beyond it the call returns false with index 3, and an empty list returns
    // false with index 0 and after set.
    void insertionIndexX_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("after");
        // Midpoints of the members' x: 10 and 30.
        QTest::newRow("before the first midpoint") << 10 << true << 0 << true;
        QTest::newRow("after the first midpoint") << 11 << true << 1 << false;
        QTest::newRow("after the second midpoint") << 31 << true << 2 << false;
        QTest::newRow("on the last right edge") << 50 << true << 2 << false;
        QTest::newRow("right of the last") << 51 << false << 3 << true;
    }
    void insertionIndexX()
    {
        QFETCH(int, x);
        QFETCH(bool, result);
        QFETCH(int, index);
        QFETCH(bool, after);
        TNotationSymbolList list;
        fillThree(list);
        int i = -1;
        bool a = false;
        QCOMPARE(list.insertionIndexX(x, i, a), result);
        QCOMPARE(i, index);
        QCOMPARE(a, after);

        TNotationSymbolList empty;
        QVERIFY(!empty.insertionIndexX(x, i, a));
        QCOMPARE(i, 0);
        QVERIFY(a);
    }

    void recordLayout()
    {
        TNotationSymbol s;
        TNotationGlyph g;
        // setGlyph both fills the record's bounds and unites them into the symbol's.
        s.setGlyph(g, 10, -20, 4);
        QCOMPARE(g.bounds, TNotationRect(5, -34, 16, -6));
        QCOMPARE(s.bounds, g.bounds);
        QCOMPARE(glyphRecordBounds(g), g.bounds);

        TNotationHLine h;
        s.setHLine(h, 30, -8, 8, 1);
        // A horizontal line's bounds run from x1 to x2 + 1 and from y down by its width: -8 .. 9
        // by 30 .. 31.
        QCOMPARE(h.bounds, TNotationRect(-8, 30, 9, 31));
        QCOMPARE(s.bounds, TNotationRect(-8, -34, 16, 31));
        TNotationHLine hidden;
        hidden.x1 = 100;
        hidden.x2 = 110;
        // layoutHLine with false computes the record's bounds without uniting them, so s keeps its
        // right edge of 16.
        s.layoutHLine(hidden, false);
        QCOMPARE(hidden.bounds, TNotationRect(100, 0, 111, 1));
        QCOMPARE(s.bounds.right, 16);

        TNotationVLine v;
        s.setVLine(v, 20, -20, 20, 2);
        // A vertical line's bounds are x .. x + width by y1 .. y2 + 1: 20 .. 22 by -20 .. 21.
        QCOMPARE(v.bounds, TNotationRect(20, -20, 22, 21));

        TNotationMarker m;
        m.x = 50;
        m.y = 5;
        m.halfSize = 3;
        // A marker spans halfSize either side of its centre, 47 .. 53 by 2 .. 8. layoutMarker
        // unites it into s, pushing the right edge to 53.
        s.layoutMarker(m);
        QCOMPARE(m.bounds, TNotationRect(47, 2, 53, 8));
        QCOMPARE(markerBounds(m), m.bounds);
        QCOMPARE(s.bounds, TNotationRect(-8, -34, 53, 31));

        // The move functions shift coordinates and bounds together: the glyph by (1, 2), the
        // line's x2 from 8 to 10, v.y1 from -20 to -15, and the marker by -1 each way.
        moveGlyphRecord(g, 1, 2);
        QCOMPARE(g.x, 11);
        QCOMPARE(g.bounds, TNotationRect(6, -32, 17, -4));
        moveHLineRecord(h, 2, 0);
        QCOMPARE(h.x2, 10);
        moveVLineRecord(v, 0, 5);
        QCOMPARE(v.y1, -15);
        moveMarkerRecord(m, -1, -1);
        QCOMPARE(m.bounds, TNotationRect(46, 1, 52, 7));
    }

    void textRecords()
    {
        TNotationSymbol s;
        TNotationTextElement t;
        t.text = QStringLiteral("8");
        t.textKind = tkClefOctaveBottom; // centred, hanging from its y, tight
        t.x = 3;
        t.y = 25;
        s.layoutText(t, true);
        // The text is 7 wide and centred on x 3: alignmentOffset is minus half the width in
        // integer division, -3, so it spans 0 .. 7. It hangs 10 down from y 25.
        QCOMPARE(t.bounds, TNotationRect(0, 25, 7, 35));
        QCOMPARE(t.alignmentOffset, -3);
        QCOMPARE(t.secondOffset, 10); // drawn from the baseline
        QCOMPARE(s.bounds, t.bounds);
        QCOMPARE(textElementBounds(t), t.bounds);
        moveTextElementRecord(t, 1, 1);
        QCOMPARE(t.bounds, TNotationRect(1, 26, 8, 36));

        TNotationTextElement name;
        name.text = QStringLiteral("Flute");
        name.textKind = tkPartName; // right-aligned, centred vertically, laid out
        s.layoutText(name, false);
        // The part name is 35 wide and right-aligned, so it ends at x 0. It is 14 high and centred
        // on y 0.
        QCOMPARE(name.bounds, TNotationRect(-35, -7, 0, 7));
        QCOMPARE(name.alignmentOffset, -35);
        QCOMPARE(name.secondOffset, -7);

        TNotationTextElement unknown;
        unknown.text = QStringLiteral("x");
        unknown.textKind = 55;
        unknown.alignmentOffset = 9;
        // A kind that layoutText does not handle leaves the bounds empty and the alignment offset
        // untouched.
        s.layoutText(unknown, false);
        QCOMPARE(unknown.bounds, TNotationRect());
        QCOMPARE(unknown.alignmentOffset, 9);
    }

    void drawingRecords()
    {
        TRecordingCanvas canvas;
        TNotationGlyph g;
        g.x = 4;
        g.y = -10;
        g.glyph = 24;
        // Each draw call adds the origin (100, 50). The line of width 3 is drawn on its centre at
        // y 50 + 30 + 1 = 81, and the line of width 4 at x 100 + 5 + 2 = 107. The marker becomes a
        // 6 by 6 rect with red outline and fill.
        drawGlyphRecord(&canvas, 100, 50, g, Qt::black);
        TNotationHLine h;
        h.x1 = -8;
        h.x2 = 8;
        h.y = 30;
        h.width = 3;
        drawHLineRecord(&canvas, 100, 50, h, Qt::black);
        TNotationVLine v;
        v.x = 5;
        v.y1 = -20;
        v.y2 = 20;
        v.width = 4;
        drawVLineRecord(&canvas, 100, 50, v, Qt::black);
        TNotationMarker m;
        m.bounds = TNotationRect(-3, -3, 3, 3);
        drawMarker(&canvas, 100, 50, m, Qt::red);
        fillRectAt(&canvas, 100, 50, TNotationRect(-5, -10, 6, -4), Qt::black);
        // drawGlyphAt and drawLineAt take absolute coordinates. drawCross draws two diagonals
        // reaching 3 either way from (10, 10).
        drawGlyphAt(&canvas, 1, 2, 31, Qt::black);
        drawLineAt(&canvas, 1, 2, 3, 4, 2, Qt::black);
        drawCross(&canvas, 10, 10, 3, 1, Qt::blue);
        QCOMPARE(canvas.calls, QStringList({"glyph(104,40,24,#000000)", "line(92,81,108,81,3,#000000)",
                                            "line(107,30,107,70,4,#000000)",
                                            "rect(97,47,6,6,1,#ff0000,#ff0000)", "fill(95,40,11,6,#000000)",
                                            "glyph(1,2,31,#000000)", "line(1,2,3,4,2,#000000)",
                                            "line(7,7,13,13,1,#0000ff)", "line(7,13,13,7,1,#0000ff)"}));
    }

    void dots()
    {
        TRecordingCanvas canvas;
        // A count of 0 draws nothing.
        drawDots(&canvas, 100, 50, 0, 10, -5, Qt::black);
        QVERIFY(canvas.calls.isEmpty());
        // The first of three dots lies 3 right of x, at 100 + 10 + 3 = 113, and the others follow
        // 7 apart. Their y is 50 - 5 - 4 = 41.
        drawDots(&canvas, 100, 50, 3, 10, -5, Qt::black);
        QCOMPARE(canvas.calls, QStringList({"glyph(113,41,31,#000000)", "glyph(120,41,31,#000000)",
                                            "glyph(127,41,31,#000000)"}));
        // Glyph 31 spans (-2, 2) .. (2, 6) around its anchor, which lies 4 above the dot's height: three dots
        // 7 apart.
        QCOMPARE(dotsBounds(3, 10, -5), TNotationRect(11, -7, 29, -3));
        // With one dot, the bounds end at the first dot's right edge, 15.
        QCOMPARE(dotsBounds(1, 10, -5), TNotationRect(11, -7, 15, -3));
    }

private:
    std::unique_ptr<TFixedMetricsScope> m_metrics;
};

VELNOR_TEST_CLASS(TestNotationSymbol);
#include "tst_notationsymbol.moc"
