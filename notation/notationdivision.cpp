/*
 * Groups notation events by start time and lays each group out. A TNotationEventDivision holds
 * events starting together plus an optional label above and below; layoutEvents spreads the events
 * sideways, then places dots and accidentals, and avoidCollisions pushes the division right past
 * earlier ones reached through previous. TNotationEventDivisionList creates, sorts and lays out
 * event divisions, setting previous in layoutAll just before each layout. addToBar then files each
 * into a TNotationBarDivisionList keyed by kind and time, whose TNotationBarEventDivision answers
 * extents, lengths and group questions across the event divisions appended to it.
 */
#include "notation/notationdivision.h"

#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "notation/notationhit.h"
#include "notation/notationlabel.h"

#include <algorithm>
#include <climits>

using namespace notation;

// ---- TNotationDivision --------------------------------------------------------------------------

void TNotationDivision::layout(bool recurse)
{
    // An empty event division takes a box from -12 to 12 and 1 high instead of its members'
    // bounds.
    if (kind == dkEvent && isEmpty()) {
        bounds = TNotationRect(-12, 0, 12, 1);
        return;
    }
    TNotationSymbolList::layout(recurse);
}

void TNotationDivision::moveMembers(int dx)
{
    for (TNotationSymbol *s : qAsConst(symbols))
        s->position.x += dx;
}

void TNotationDivision::shift(int dx)
{
    position.x += dx;
    // The division's own position and every member's move by the same amount.
    moveMembers(dx);
}

// Only event divisions move to avoid collisions; other kinds leave x alone.
void TNotationDivision::avoidCollisions(int &) {}

// ---- TNotationEventDivision ---------------------------------------------------------------------

TNotationEventDivision::TNotationEventDivision() : TNotationDivision(dkEvent) {}

// Clears the back pointer of each member event still naming this division; an event whose pointer
// names another division keeps it.
TNotationEventDivision::~TNotationEventDivision()
{
    for (TNotationSymbol *s : qAsConst(symbols)) {
        auto *e = static_cast<TNotationEvent *>(s);
        if (e->division == this)
            e->division = nullptr;
    }
}

void TNotationEventDivision::addEvent(TNotationEvent *e)
{
    // Sets the event's back pointer after appending; forgetEvent undoes both.
    append(e);
    e->division = this;
}

void TNotationEventDivision::forgetEvent(TNotationEvent *e)
{
    // The back pointer is cleared only if it still names this division, so an event already moved
    // elsewhere keeps its new one.
    const int index = indexOf(e);
    if (index >= 0)
        take(index);
    if (e->division == this)
        e->division = nullptr;
}

void TNotationEventDivision::setEventColour(const QColor &c)
{
    for (int i = 0; i < eventCount(); ++i)
        event(i)->eventColour = c;
}

void TNotationEventDivision::draw(TCanvas *canvas, int x, int y)
{
    const int ox = x + position.x;
    const int oy = y + position.y;
    drawMembers(canvas, ox, oy);
    // Labels share the division's origin; placeLabels positioned them relative to it.
    if (labelAbove)
        labelAbove->draw(canvas, ox, oy);
    if (labelBelow)
        labelBelow->draw(canvas, ox, oy);
}

void TNotationEventDivision::drawLedgerLines(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    for (int i = 0; i < eventCount(); ++i)
        event(i)->drawLedgerLines(canvas, x + position.x, y + position.y);
}

void TNotationEventDivision::layout(bool recurse)
{
    TNotationDivision::layout(recurse);
    // Before placeLabels runs, only labels not between divisions count, and only sideways (height
    // 1 at the top). Once placed, a between label adds only its vertical span and the others their
    // whole rectangle.
    for (const TNotationLabel *label : {labelAbove, labelBelow}) {
        if (!label)
            continue;
        const TNotationRect &r = label->textElement.bounds;
        if (labelsPlaced) {
            if (label->between)
                uniteBounds(TNotationRect(0, r.top, 1, r.bottom));
            else
                uniteBounds(r);
        } else if (!label->between) {
            uniteBounds(TNotationRect(r.left, 0, r.right, 1));
        }
    }
}

void TNotationEventDivision::setLabel(TNotationLabel *label)
{
    // Position 0 is the label above, any other the label below; a new label replaces the old one
    // on that side and marks labels unplaced.
    if (label->position == 0)
        labelAbove = label;
    else
        labelBelow = label;
    labelsPlaced = false;
}

void TNotationEventDivision::placeLabels(int yBelow, int yAbove, const TNotationEventDivision *next)
{
    bool placed = false;
    for (TNotationLabel *label : {labelAbove, labelBelow}) {
        if (!label)
            continue;
        TNotationTextElement &t = label->textElement;
        int x = 0;
        if (label->between)
            x = next ? (next->position.x - position.x) / 2 : t.bounds.width() / 2 + 6;
        const int y = label == labelAbove ? yAbove : yBelow;
        // Moves the text element by the difference so its x and y land on the target.
        moveTextElementRecord(t, x - t.x, y - t.y);
        placed = true;
    }
    // Relayout of this division alone, only if some label moved, so the placed bounds take effect.
    if (placed) {
        labelsPlaced = true;
        layout(false);
    }
}

// offset is this division's displacement relative to other; every pair of events is tested, and
// each label only against the other's label on the same side.
bool TNotationEventDivision::overlaps(const TNotationPoint &offset, const TNotationEventDivision *other) const
{
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        for (int j = 0; j < other->eventCount(); ++j) {
            const TNotationEvent *f = other->event(j);
            if (e->overlapsEvent(*f, e->position + offset - f->position, true))
                return true;
        }
    }
    auto labelsMeet = [&offset](const TNotationLabel *a, const TNotationLabel *b) {
        return a && b && a->textElement.bounds.movedBy(offset).intersects(b->textElement.bounds);
    };
    return labelsMeet(labelAbove, other->labelAbove) || labelsMeet(labelBelow, other->labelBelow);
}

int TNotationEventDivision::hitTest(int x, int y, TNotationHit &hit)
{
    int found = -1;
    const TNotationRect point(x, y, x + 1, y + 1);
    // In select-to-play mode a lone event is hit wherever the point falls. With several, a point
    // inside exactly one event's bounds picks it, inside none returns -1, and inside two or more
    // falls through to the finer test below.
    if (hit.hitKind == mmSelectToPlay) {
        if (eventCount() == 1) {
            found = 0;
        } else {
            int inside = 0;
            for (int i = 0; i < eventCount(); ++i)
                if (event(i)->bounds.movedBy(event(i)->position).intersects(point)) {
                    if (inside == 0)
                        found = i;
                    ++inside;
                }
            if (inside > 1)
                found = -1;
            if (inside <= 1) {
                if (found >= 0)
                    hit.symbol = event(found);
                return found;
            }
        }
        if (found >= 0) {
            hit.symbol = event(found);
            return found;
        }
    }
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        // Finer test in the event's own coordinates; the first event in sort order that overlaps
        // wins.
        if (e->overlapsRect(point.movedBy(-e->position), true)) {
            hit.symbol = e;
            return i;
        }
    }
    return -1;
}

// Index of the first event that overlaps other when this division is displaced by offset, or -1.
int TNotationEventDivision::overlappingEvent(const TNotationEvent *other, const TNotationPoint &offset) const
{
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        if (e->overlapsEvent(*other, e->position + offset - other->position, true))
            return i;
    }
    return -1;
}

void TNotationEventDivision::avoidCollisions(int &x)
{
    for (const TNotationEventDivision *earlier = previous; earlier; earlier = earlier->previous) {
        // Walks back only while earlier divisions can still reach: stops at the first whose right
        // edge lies more than 3 pixels left of this division's left edge at x.
        if (earlier->position.x + earlier->bounds.right < x + bounds.left - 3)
            break;
        // Testing at x - 3 means a clear result leaves at least 3 pixels between them; after
        // moving, 3 more are added. x is updated in place, so each further-back division is tested
        // against x as already pushed.
        TNotationPoint offset(x - 3 - earlier->position.x, 0);
        bool grown = false;
        // Bounded: a division always clears another within its own width and the other's.
        for (int guard = 0; guard < 10000 && overlaps(offset, earlier); ++guard) {
            ++x;
            ++offset.x;
            grown = true;
        }
        if (grown)
            x += 3;
    }
}

bool TNotationEventDivision::continuesGroup() const
{
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        // True when an event is in the middle or at the end of a tuplet, or its beams[0][0] style
        // is bsFull; groupStart walks back through such divisions.
        if (e->tupletPosition == gpMiddle || e->tupletPosition == gpEnd || e->beams[0][0].style == bsFull)
            return true;
    }
    return false;
}

int TNotationEventDivision::shortestLength() const
{
    int shortest = 0;
    for (int i = 0; i < eventCount(); ++i) {
        const int l = event(i)->length(true);
        // Zero lengths are ignored: lengths 0, 240 and 120 give 120; with no positive length the
        // result is 0.
        if (l > 0 && (shortest == 0 || l < shortest))
            shortest = l;
    }
    return shortest;
}

int TNotationEventDivision::leftExtent() const
{
    int extent = minLeft;
    for (int i = 0; i < eventCount(); ++i)
        extent = std::max(extent, -(event(i)->position.x + event(i)->leftEdge(true, true)));
    return extent;
}

int TNotationEventDivision::rightExtent() const
{
    int extent = minRight;
    for (int i = 0; i < eventCount(); ++i)
        extent = std::max(extent, event(i)->position.x + event(i)->rightEdge(true, true));
    return extent;
}

// ---- events starting together ---------------------------------------------------------------------

void TNotationEventDivision::layoutEvents(bool middleLine)
{
    // The comparator returns -1, 0 or 1: fewer dots first, then upward stems, then more notes,
    // then longer lengths. Earlier events stay put and later ones move, so this order decides
    // which events keep the origin.
    sort([](const TNotationSymbol *sa, const TNotationSymbol *sb) {
        const auto *a = static_cast<const TNotationEvent *>(sa);
        const auto *b = static_cast<const TNotationEvent *>(sb);
        if (a->dotCount != b->dotCount)
            return a->dotCount < b->dotCount ? -1 : 1;
        const bool aUp = a->drawnStemDirection == sdUp;
        const bool bUp = b->drawnStemDirection == sdUp;
        if (aUp != bUp)
            return aUp ? -1 : 1;
        if (a->noteCount() != b->noteCount())
            return a->noteCount() > b->noteCount() ? -1 : 1;
        const int la = a->length(true);
        const int lb = b->length(true);
        if (la != lb)
            return la > lb ? -1 : 1;
        return 0;
    });
    for (int i = 1; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        for (int j = 0; j < i; ++j) {
            const TNotationEvent *f = event(j);
            bool moved = false;
            // Each later event steps right a pixel at a time past every event before it, then 2
            // more if it had to move.
            for (int guard = 0; guard < 10000 && e->overlapsEvent(*f, e->position - f->position, false); ++guard) {
                e->position.x += 1;
                moved = true;
            }
            if (moved)
                e->position.x += 2;
        }
    }
    // Dots come after positions are final because their column depends on every event's right
    // edge; accidentals are skipped when middleLine is set.
    placeDots();
    if (!middleLine)
        placeAccidentals();
    layout(true);
}

void TNotationEventDivision::placeDots()
{
    bool anyDots = false;
    for (int i = 0; i < eventCount(); ++i)
        anyDots = anyDots || event(i)->dotCount > 0;
    // When no event has dots, no note's dot fields are touched.
    if (!anyDots)
        return;
    QList<TNotationEvent *> events;
    for (int i = 0; i < eventCount(); ++i)
        events << event(i);
    // Events with more dots claim heights first; the stable sort keeps layout order among equals.
    std::stable_sort(events.begin(), events.end(),
                     [](const TNotationEvent *a, const TNotationEvent *b) { return a->dotCount > b->dotCount; });
    QList<int> used;
    QHash<const TNotationNote *, int> heights;
    QHash<const TNotationEvent *, int> restHeights;
    // Notes in a space keep their own height.
    for (TNotationEvent *e : qAsConst(events)) {
        // Space notes of every dotted event claim their heights before any line note, so a line
        // note never takes a space a head sits in. A second note in an already claimed space gets
        // no height and so no dots.
        if (e->dotCount <= 0 || e->rest)
            continue;
        for (int k = 0; k < e->noteCount(); ++k) {
            const TNotationNote *n = e->note(k);
            if (!n->inSpace() || used.contains(n->staffPosition))
                continue;
            used << n->staffPosition;
            heights.insert(n, n->staffPosition);
        }
    }
    // Notes on a line take the space above, else the one below.
    auto lineHeight = [&used](int position, int &height) {
        // A note at position 20 takes 15 if free, else 25; with both taken it gets no height.
        if (!used.contains(position - 5))
            height = position - 5;
        else if (!used.contains(position + 5))
            height = position + 5;
        else
            return false;
        used << height;
        return true;
    };
    for (TNotationEvent *e : qAsConst(events)) {
        if (e->dotCount <= 0)
            continue;
        if (e->rest) {
            const int y = e->restGlyph.y;
            int height = y;
            // A rest whose y is not a multiple of 10 keeps its own height unless taken; otherwise
            // it moves as a line note does. A rest left without a height uses its own y below.
            if (y % 10 != 0) {
                if (used.contains(y))
                    continue;
                used << y;
            } else if (!lineHeight(y, height)) {
                continue;
            }
            restHeights.insert(e, height);
            continue;
        }
        for (int k = 0; k < e->noteCount(); ++k) {
            const TNotationNote *n = e->note(k);
            if (n->inSpace())
                continue;
            int height = 0;
            // Line notes finding both neighbouring heights taken get no entry and lose their dots.
            if (lineHeight(n->staffPosition, height))
                heights.insert(n, height);
        }
    }
    // One column right of every head, stem and rest.
    int column = INT_MIN;
    for (const TNotationEvent *e : qAsConst(events)) {
        int right;
        if (e->rest) {
            right = std::max(0, e->restGlyph.bounds.right);
            if (valueLongerOrEqual(e->duration, 2) || valueShorterOrEqual(e->duration, 32))
                right += 1;
        } else if (e->noteCount() > 0) {
            right = e->rightEdge(true, false);
            if (e->stemLength > 0)
                right = std::max(right, e->stem.bounds.right);
            if (valueShorterOrEqual(e->duration, 4))
                right += 1;
        } else {
            continue;
        }
        column = std::max(column, e->position.x + right);
    }
    // INT_MIN means no event had notes or a rest, so no dots are placed.
    if (column == INT_MIN)
        return;
    for (TNotationEvent *e : qAsConst(events)) {
        if (e->dotCount <= 0)
            continue;
        // Back to event coordinates: column 30 with the event at x 12 puts its dots at 18.
        const int x = column - e->position.x;
        if (e->rest) {
            const auto it = restHeights.constFind(e);
            if (it != restHeights.constEnd())
                e->restDotPosition = TNotationPoint(x, it.value());
            else
                e->restDotPosition = TNotationPoint(x, e->restGlyph.y);
            continue;
        }
        for (int k = 0; k < e->noteCount(); ++k) {
            TNotationNote *n = e->note(k);
            const auto it = heights.constFind(n);
            // Notes that claimed no height draw no dots; the others copy the event's dot count.
            if (it == heights.constEnd()) {
                n->dotCount = 0;
                continue;
            }
            n->dotCount = e->dotCount;
            n->dotsPosition = TNotationPoint(x, it.value());
            n->dotsRect = dotsBounds(n->dotCount, x, it.value());
        }
    }
}

namespace {

// One accidental to place: its event, its note, and a column numbered from 1 within its cluster, 0
// until assigned.
struct PlacedAccidental {
    TNotationEvent *event;
    TNotationNote *note;
    int column = 0;
};

} // namespace

void TNotationEventDivision::placeAccidentals()
{
    QList<PlacedAccidental> list;
    for (int i = 0; i < eventCount(); ++i) {
        TNotationEvent *e = event(i);
        if (e->rest)
            continue;
        for (int k = 0; k < e->noteCount(); ++k) {
            TNotationNote *n = e->note(k);
            // Every accidental glyph is cleared first, so notes skipped below (no accidental, no
            // note name, or a duplicate) draw none.
            n->accidentalGlyph.glyph = 0;
            if (n->accidentalType == acNone || !n->hasNoteName())
                continue;
            // An accidental of the same type on the same staff position as one already listed, in
            // any event, is drawn only once.
            bool duplicate = false;
            for (const PlacedAccidental &p : qAsConst(list))
                duplicate = duplicate
                            || (p.note->accidentalType == n->accidentalType
                                && p.note->staffPosition == n->staffPosition);
            if (duplicate)
                continue;
            n->updateGlyph();
            n->accidentalGlyph.x = 0;
            n->accidentalGlyph.bounds = glyphRecordBounds(n->accidentalGlyph);
            list << PlacedAccidental{e, n, 0};
        }
    }
    if (list.isEmpty())
        return;
    auto byHeight = [](const PlacedAccidental &a, const PlacedAccidental &b) {
        if (a.column != b.column)
            return a.column < b.column;
        const int ta = a.note->accidentalGlyph.bounds.top + a.event->position.y;
        const int tb = b.note->accidentalGlyph.bounds.top + b.event->position.y;
        if (ta != tb)
            return ta < tb;
        return a.note->accidentalType > b.note->accidentalType;
    };
    // Columns are all 0 here, so this orders top to bottom in division coordinates, ties going to
    // the higher accidental type.
    std::stable_sort(list.begin(), list.end(), byHeight);
    // Clusters of vertically overlapping accidentals get columns from the top and the bottom in turn.
    for (int start = 0; start < list.size();) {
        const int firstBottom = list.at(start).note->accidentalGlyph.bounds.bottom;
        int end = start + 1;
        // A cluster is the run whose tops lie above the first one's bottom.
        while (end < list.size() && list.at(end).note->accidentalGlyph.bounds.top < firstBottom)
            ++end;
        int top = start;
        int bottom = end - 1;
        int column = 1;
        bool fromTop = true;
        // Columns alternate between the cluster's ends: four accidentals a to d from the top get a
        // 1, d 2, b 3, c 4.
        while (top <= bottom) {
            if (fromTop)
                list[top++].column = column++;
            else
                list[bottom--].column = column++;
            fromTop = !fromTop;
        }
        start = end;
    }
    // Lower columns are placed first and so sit nearest the heads; the stable sort keeps
    // top-to-bottom order inside a column.
    std::stable_sort(list.begin(), list.end(),
                     [](const PlacedAccidental &a, const PlacedAccidental &b) { return a.column < b.column; });
    // The parts of every event in the division's coordinates, accidentals excluded.
    QVector<TNotationRect> obstacles;
    for (int i = 0; i < eventCount(); ++i) {
        const TNotationEvent *e = event(i);
        for (int k = 0; k < e->noteCount(); ++k) {
            const TNotationNote *n = e->note(k);
            // Heads count only for pitched events with named notes and a head glyph; dots count
            // because placeDots ran before.
            if (e->hasPitchedNotes() && n->hasNoteName() && n->head.glyph != 0)
                obstacles << n->headBoundsWithLedger().movedBy(e->position);
            if (n->dotCount > 0)
                obstacles << n->dotsRect.movedBy(e->position);
        }
        if (e->stemLength > 0)
            obstacles << e->stem.bounds.movedBy(e->position);
        if (e->flagGlyph.glyph != 0)
            obstacles << e->flagGlyph.bounds.movedBy(e->position);
        if (e->rest)
            obstacles << e->restGlyph.bounds.movedBy(e->position);
        for (int l = 0; l < e->ledgerAboveCount && l < e->ledgerAbove.size(); ++l)
            obstacles << e->ledgerAbove.at(l).bounds.movedBy(e->position);
        for (int l = 0; l < e->ledgerBelowCount && l < e->ledgerBelow.size(); ++l)
            obstacles << e->ledgerBelow.at(l).bounds.movedBy(e->position);
    }
    QVector<TNotationRect> placed;
    for (const PlacedAccidental &p : qAsConst(list)) {
        TNotationGlyph &g = p.note->accidentalGlyph;
        // Starts with the accidental's right edge 2 pixels inside the head's left edge, then steps
        // left a pixel at a time until it clears every obstacle and every accidental already
        // placed.
        const int target = p.note->head.bounds.left + 2;
        moveGlyphRecord(g, target - g.bounds.right, 0);
        auto clashes = [&]() {
            const TNotationRect r = g.bounds.movedBy(p.event->position);
            for (const TNotationRect &o : qAsConst(obstacles))
                if (r.intersects(o))
                    return true;
            for (const TNotationRect &o : qAsConst(placed))
                if (r.intersects(o))
                    return true;
            return false;
        };
        for (int guard = 0; guard < 10000 && clashes(); ++guard)
            moveGlyphRecord(g, -1, 0);
        // A final margin of 1 pixel, 2 for naturals and double sharps; the recorded rectangle
        // includes it, so later columns stack further left.
        const int extra = (p.note->accidentalType == acNatural || p.note->accidentalType == acDoubleSharp) ? 2 : 1;
        moveGlyphRecord(g, -extra, 0);
        placed << g.bounds.movedBy(p.event->position);
    }
}

// ---- TNotationBarEventDivision --------------------------------------------------------------------

bool TNotationBarEventDivision::hasTies() const
{
    for (int i = 0; i < count(); ++i)
        if (member(i)->hasTie)
            return true;
    return false;
}

void TNotationBarEventDivision::avoidCollisions(int &x)
{
    // Each member division pushes the same shared x in turn.
    for (int i = 0; i < count(); ++i)
        member(i)->avoidCollisions(x);
}

bool TNotationBarEventDivision::continuesGroup() const
{
    for (int i = 0; i < count(); ++i)
        if (member(i)->continuesGroup())
            return true;
    return false;
}

int TNotationBarEventDivision::shortestLength() const
{
    int shortest = 0;
    for (int i = 0; i < count(); ++i) {
        const int l = member(i)->shortestLength();
        if (l > 0 && (shortest == 0 || l < shortest))
            shortest = l;
    }
    return shortest;
}

int TNotationBarEventDivision::leftExtent() const
{
    // With no members the extent comes from the division's own bounds, never below 0.
    if (isEmpty())
        return std::max(0, -bounds.left);
    int extent = 0;
    for (int i = 0; i < count(); ++i)
        extent = std::max(extent, member(i)->leftExtent());
    return extent;
}

int TNotationBarEventDivision::rightExtent() const
{
    int extent = 0;
    for (int i = 0; i < count(); ++i)
        extent = std::max(extent, member(i)->rightExtent());
    return extent;
}

// ---- TNotationEventDivisionList -------------------------------------------------------------------

void TNotationEventDivisionList::draw(TCanvas *canvas, int x, int y)
{
    drawMembers(canvas, x + position.x, y + position.y);
}

TNotationEventDivision *TNotationEventDivisionList::divisionAt(int time) const
{
    // Linear search; the first division with that time wins.
    const int index = indexOfTime(time);
    return index >= 0 ? division(index) : nullptr;
}

int TNotationEventDivisionList::indexOfTime(int time) const
{
    for (int i = 0; i < count(); ++i)
        if (division(i)->time() == time)
            return i;
    return -1;
}

TNotationEventDivision *TNotationEventDivisionList::getOrCreate(int time)
{
    if (TNotationEventDivision *d = divisionAt(time))
        return d;
    auto *d = new TNotationEventDivision;
    // Appended at the end, so the list is out of time order until sortByTime.
    d->barOffset = time;
    append(d);
    return d;
}

void TNotationEventDivisionList::sortByTime()
{
    // The comparator returns the barOffset difference, ordering by ascending barOffset.
    sort([](const TNotationSymbol *a, const TNotationSymbol *b) { return a->barOffset - b->barOffset; });
}

void TNotationEventDivisionList::layoutAll(bool middleLine)
{
    for (int i = 0; i < count(); ++i) {
        // Links each division to the one before it in list order, which avoidCollisions walks
        // during layoutEvents.
        division(i)->previous = i > 0 ? division(i - 1) : nullptr;
        division(i)->layoutEvents(middleLine);
    }
}

void TNotationEventDivisionList::setMeasureX(int x)
{
    for (int i = 0; i < count(); ++i)
        division(i)->measureX = x;
}

void TNotationEventDivisionList::addToBar(TNotationBarDivisionList *bar)
{
    for (int i = 0; i < count(); ++i) {
        TNotationEventDivision *d = division(i);
        // Position is reset to the origin; event divisions from several lists with the same time
        // share one bar event division.
        d->position = TNotationPoint();
        bar->findOrCreate(dkEvent, d->time())->append(d);
    }
}

void TNotationEventDivisionList::drawLedgerLines(TCanvas *canvas, int x, int y)
{
    for (int i = 0; i < count(); ++i)
        division(i)->drawLedgerLines(canvas, x, y);
}

int TNotationEventDivisionList::notesMiddle(int end) const
{
    // From the first division's right edge to the last's left edge: first at 10 with right 8, last
    // at 90 with left -6 give 51. With no divisions, half of end.
    if (isEmpty())
        return midpoint(0, end);
    const TNotationEventDivision *first = division(0);
    const TNotationEventDivision *lastDivision = division(count() - 1);
    return midpoint(first->position.x + first->bounds.right, lastDivision->position.x + lastDivision->bounds.left);
}

// ---- TNotationBarDivisionList ---------------------------------------------------------------------

TNotationDivision *TNotationBarDivisionList::find(int kind, int time) const
{
    for (int i = 0; i < count(); ++i)
        if (division(i)->kind == kind && division(i)->time() == time)
            return division(i);
    return nullptr;
}

TNotationDivision *TNotationBarDivisionList::findOrCreate(int kind, int time)
{
    if (TNotationDivision *d = find(kind, time))
        return d;
    // The event kind creates a bar event division; other kinds a plain division.
    TNotationDivision *d = kind == dkEvent ? new TNotationBarEventDivision : new TNotationDivision(kind);
    d->barOffset = time;
    append(d);
    return d;
}

void TNotationBarDivisionList::sortByTime()
{
    sort([](const TNotationSymbol *sa, const TNotationSymbol *sb) {
        const auto *a = static_cast<const TNotationDivision *>(sa);
        const auto *b = static_cast<const TNotationDivision *>(sb);
        if (a->time() != b->time())
            return a->time() < b->time() ? -1 : 1;
        // Equal times order by kind.
        return a->kind - b->kind;
    });
}

void TNotationBarDivisionList::computeGaps()
{
    // Each division gets the ticks to the next one and the last gets 0: times 0, 480, 960 give
    // 480, 480, 0. A sole division gets its own time instead.
    for (int i = 0; i < count(); ++i)
        division(i)->gapTicks = i + 1 < count() ? division(i + 1)->time() - division(i)->time() : 0;
    if (count() == 1)
        division(0)->gapTicks = division(0)->time();
}

TNotationDivision *TNotationBarDivisionList::firstEventDivision() const
{
    for (int i = 0; i < count(); ++i)
        if (division(i)->kind == dkEvent)
            return division(i);
    return nullptr;
}

TNotationDivision *TNotationBarDivisionList::lastEventDivision(const TNotationDivision *except) const
{
    for (int i = count() - 1; i >= 0; --i)
        if (division(i)->kind == dkEvent && division(i) != except)
            return division(i);
    return nullptr;
}

TNotationDivision *TNotationBarDivisionList::groupStart(TNotationDivision *d) const
{
    if (!d || d->kind != dkEvent)
        return d;
    int i = indexOf(d);
    // Walks back while the current division continues a group and the one before is an event
    // division; a null or non-event division is returned unchanged.
    while (i > 0 && division(i)->continuesGroup() && division(i - 1)->kind == dkEvent)
        --i;
    return division(i);
}

int TNotationBarDivisionList::restCentre(int fallback) const
{
    int left = 0;
    int right = fallback;
    bool haveRight = false;
    // left ends at the right edge of the last leading division, right at the left edge of the
    // first trailing one, else fallback; the result is their midpoint.
    for (int i = 0; i < count(); ++i) {
        const TNotationDivision *d = division(i);
        if (d->isLeading())
            left = d->position.x + d->bounds.right;
        else if (d->isTrailing() && !haveRight) {
            right = d->position.x + d->bounds.left;
            haveRight = true;
        }
    }
    return midpoint(left, right);
}
