// Layout of one event relative to its own position (stem, heads, flags, rests, ledger lines, tuplet
// number, bounds and the geometric queries), and its drawing.
#include "notation/notationevent.h"

#include "notation/notationcanvas.h"
#include "notation/notationdivision.h"
#include "notation/notationfonts.h"
#include "notation/notationhit.h"

#include <algorithm>
#include <climits>

using namespace notation;

namespace {

// Rounds the quotient toward negative infinity rather than toward zero, so negative staff
// positions round the same way as positive ones: floorDiv(-7, 5) = -((7 + 4) / 5) = -2, where
// plain division gives -1.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Largest multiple of 5 (one staff step) not above v: floorTo5(-7) = -10 and floorTo5(7) = 5.
int floorTo5(int v)
{
    return floorDiv(v, 5) * 5;
}

// Mirrors floorTo5 through negation to give the smallest multiple of 5 not below v: ceilTo5(7) =
// -floorTo5(-7) = 10.
int ceilTo5(int v)
{
    return -floorTo5(-v);
}

// The font's own semiquaver flags lie three quarters of a staff space apart, and at the drill's size
// (ten pixels a space) their hooks run into one another. Every flag of a note is therefore the single
// quaver flag, the further ones stacked a whole staff space apart on a stem lengthened to carry them (the
// canvas parts them with white).
constexpr int flagSpacing = 10;
// White between a down flag and the heads above it: a few pixels at the drills' size.
constexpr int flagHeadGap = 3;

// One flag, plus one for each of 16, 32 and 64 that valueShorterOrEqual accepts for this duration;
// layoutStemUp, layoutStemDown and draw all use this count to stack the flags flagSpacing apart.
int flagCountOf(int duration)
{
    return 1 + int(valueShorterOrEqual(duration, 16)) + int(valueShorterOrEqual(duration, 32))
           + int(valueShorterOrEqual(duration, 64));
}

// Picks the notehead glyph from the duration; any duration not listed gets the default glyph.
int headGlyphOf(int duration)
{
    switch (duration) {
    case 1: return 10;
    case 2: return 23;
    case 5: return 55;
    default: return 24;
    }
}

// Only tie kinds 1 and 2 count as an outgoing tie here; layoutHeads sets kind 3 on displaced heads
// that had any tie, so those heads draw no outgoing tie and reserve no tie room in layout.
bool isTied(const TNotationNote *n)
{
    return n->tieKind == 1 || n->tieKind == 2;
}

} // namespace

// ---- preparation --------------------------------------------------------------------------------

void TNotationEvent::prepareLayout(bool middleLine, bool clearBeams, bool resetTuplet, bool shortStems)
{
    // Clears the tie links and the stem anchor from any earlier layout, so the beam, tie and
    // tuplet passes that follow start from this event's own values.
    onMiddleLine = middleLine;
    stemOffset = TNotationPoint();
    tieTarget = nullptr;
    tiedToNext = false;
    tiedFromPrevious = false;
    tieOffset = 0;
    if (clearBeams)
        clearAllBeams();
    else
        updateFlag();
    // A single-event tuplet (gpOnly) gets bracket kind 1, a text beside the event; a group's first
    // event gets kind 3, a full bracket; any other event gets none.
    if (resetTuplet) {
        tupletEnd = nullptr;
        tupletBracket = tupletPosition == gpStart ? 3 : (tupletPosition == gpOnly ? 1 : 0);
        tupletText.textKind = tkTupletStem;
    }
    // Notes are sorted before staff positions are set, because the stem and head passes take the
    // stem's end notes from the first and last index.
    sortNotes();
    for (int i = 0; i < notes.count(); ++i)
        notes.note(i)->setStaffPosition(clef, onMiddleLine);
    // The stem spans the chord from its lowest to its highest staff position, plus the extension
    // chooseStem returns; whole notes and breves keep a zero length, which later steps treat as
    // "no stem".
    if (hasPitchedNotes() && duration >= 1) {
        if (clearBeams)
            hasFlag = valueShorterOrEqual(duration, 8);
        TNotationStats stats;
        collectNotePositions(stats);
        int extension = 0;
        int direction = sdUp;
        chooseStem(stemDirection, stats, shortStems, duration, hasFlag, extension, direction);
        drawnStemDirection = direction;
        stemLength = isWholeOrBreve() ? 0 : stats.maximum - stats.minimum + extension;
    } else {
        hasFlag = false;
        stemLength = 0;
        if (restTakesStemDirection)
            drawnStemDirection = stemDirection;
    }
}

// Rests add no positions, so a rest leaves the stats as the caller passed them.
void TNotationEvent::collectNotePositions(TNotationStats &stats) const
{
    if (rest)
        return;
    for (int i = 0; i < notes.count(); ++i)
        stats.add(notes.note(i)->staffPosition);
}

// Must run after prepareLayout, which sets the drawn stem direction and stem length that the head,
// stem and rest passes read.
void TNotationEvent::layoutParts()
{
    if (hasTuplet()) {
        // 3:2 and 2:3 print as a single digit; any other ratio prints both numbers, e.g.
        // tupletLeft 5 and tupletRight 4 give "5:4".
        if (tupletLeft == 3 && tupletRight == 2)
            tupletText.text = QStringLiteral("3");
        else if (tupletLeft == 2 && tupletRight == 3)
            tupletText.text = QStringLiteral("2");
        else
            tupletText.text = QStringLiteral("%1:%2").arg(tupletLeft).arg(tupletRight);
        tupletText.x = 0;
        tupletText.y = 0;
        layoutTextElement(tupletText);
    } else {
        tupletText.text.clear();
        tupletText.bounds = TNotationRect();
    }
    // Every part is reset before layout so nothing from an earlier layout survives, e.g. ledger
    // lines from a note since moved inside the staff.
    ledgerAbove.clear();
    ledgerBelow.clear();
    ledgerAboveCount = 0;
    ledgerBelowCount = 0;
    m_displacedAbove = 0;
    m_displacedBelow = 0;
    restGlyph = TNotationGlyph();
    flagGlyph = TNotationGlyph();
    stem = TNotationVLine();
    restDotPosition = TNotationPoint();
    if (rest) {
        layoutRest();
    } else if (hasPitchedNotes()) {
        layoutHeads();
        if (drawnStemDirection == sdUp)
            layoutStemUp();
        else
            layoutStemDown();
        // The stem's bounds take one extra pixel at the bottom, so y2 is included in the box.
        if (stemLength > 0)
            stem.bounds = TNotationRect(stem.x, stem.y1, stem.x + stem.width, stem.y2 + 1);
    } else {
        // An event with neither a rest nor pitched notes has nothing for a tuplet number to sit
        // beside, so its bracket is dropped.
        tupletBracket = 0;
    }
}

void TNotationEvent::placeTupletTextAt(int x, int y)
{
    tupletText.x = x;
    tupletText.y = y;
    tupletText.textKind = tkTupletStem;
    layoutTextElement(tupletText);
}

// Rest heights are in pixels, ten to a staff space: 0 on the middle line, otherwise 20 when the
// stem direction is down and -10 when it is up.
void TNotationEvent::layoutRest()
{
    restGlyph.x = offsetXSpecial;
    if (onMiddleLine)
        restGlyph.y = 0;
    else if (drawnStemDirection == sdDown)
        restGlyph.y = 20;
    else if (drawnStemDirection == sdUp)
        restGlyph.y = -10;
    else
        restGlyph.y = 0;
    switch (duration) {
    // Durations 1, 2 and 5 have no glyph: draw fills these rectangles and adds a short line, so
    // the bounds alone fix their shape.
    case 1:
        restGlyph.glyph = 0;
        restGlyph.bounds = onMiddleLine ? TNotationRect(-5, 1, 6, 5) : TNotationRect(-5, -10, 6, -4);
        restGlyph.bounds.moveBy(restGlyph.x, restGlyph.y);
        break;
    case 2:
        restGlyph.glyph = 0;
        restGlyph.bounds = TNotationRect(-5, -5, 6, 0).movedBy(restGlyph.x, restGlyph.y);
        break;
    case 5:
        restGlyph.glyph = 0;
        restGlyph.bounds = TNotationRect(-5, -10, 6, 0).movedBy(restGlyph.x, restGlyph.y);
        break;
    case 0:
        restGlyph.glyph = 0;
        restGlyph.bounds = TNotationRect();
        break;
    default:
        // Durations 4, 8 and 16 have their own rest glyphs; every other duration falls to the last
        // one.
        restGlyph.glyph = duration == 4 ? 19 : (duration == 8 ? 20 : (duration == 16 ? 21 : 22));
        restGlyph.bounds = glyphRecordBounds(restGlyph);
        break;
    }
    // A rest inside a beamed group steps clear of the beam line.
    int depthLevel = deepestFullBeam(0);
    // The deepest full beam of level 0 is tried first and level 1 only if there is none; the depth
    // grows 7 pixels per beam level, up to 14 for level 2.
    if (depthLevel < 0)
        depthLevel = deepestFullBeam(1);
    if (depthLevel >= 0 && restGlyph.bounds.isValid()) {
        const int depth = depthLevel == 2 ? 14 : (depthLevel == 1 ? 7 : 0);
        if (drawnStemDirection == sdUp) {
            // Moves the rest a whole staff space at a time until it clears the beam end
            // (stemOffset.y) by 2 pixels plus the beam depth. With an up stem, depth 7 and
            // stemOffset.y -30, the rest steps down until its top is below -21; each step moves
            // the bounds 10 pixels, so the loop ends.
            while (restGlyph.bounds.top <= stemOffset.y + depth + 2)
                moveGlyphRecord(restGlyph, 0, 10);
        } else if (drawnStemDirection == sdDown) {
            while (restGlyph.bounds.bottom >= stemOffset.y - 2 - depth)
                moveGlyphRecord(restGlyph, 0, -10);
        }
        // Beams then join the rest at its own x.
        stemOffset.x = restGlyph.x;
    }
    // Dots sit just right of the rest's box at the rest's height; layout and draw read this point.
    restDotPosition = TNotationPoint(restGlyph.bounds.right, restGlyph.y);
    if (tupletBracket == 1)
        placeTupletTextAt(restGlyph.bounds.right + 2, restGlyph.y - 3);
}

void TNotationEvent::layoutHeads()
{
    // Only the width of the head glyph is needed, to offset displaced heads by one head width less
    // a pixel, so the two columns share an edge.
    const int glyph = headGlyphOf(duration);
    const int w = musicGlyphBounds(glyph).width();
    const int n = notes.count();
    int minPos = INT_MAX;
    int maxPos = INT_MIN;
    for (int i = 0; i < n; ++i) {
        minPos = std::min(minPos, notes.note(i)->staffPosition);
        maxPos = std::max(maxPos, notes.note(i)->staffPosition);
    }
    // Ledger lines start at position -30 above (or 30 below) and lie every 10 pixels: -40 gives 40
    // / 10 - 2 = 2 lines at -30 and -40, while -35 gives 1 line at -30.
    if (minPos <= -30)
        ledgerAboveCount = minPos / -10 - 2;
    if (maxPos >= 30)
        ledgerBelowCount = maxPos / 10 - 2;
    const bool up = drawnStemDirection == sdUp;
    bool previousDisplaced = false;
    int previousPos = 0;
    // Heads are walked from the stem's far end (the first note for up stems, the last for down). A
    // head one step (5) or less from the one before is moved to the other side of the stem, unless
    // that earlier head was already moved, so a run of seconds alternates. Positions 0, -5, -10
    // with an up stem: -5 is moved right and -10 stays.
    for (int k = 0; k < n; ++k) {
        TNotationNote *note = notes.note(up ? k : n - 1 - k);
        const int pos = note->staffPosition;
        const bool displaced = k > 0 && !previousDisplaced && (up ? previousPos - pos <= 5 : pos - previousPos <= 5);
        const int x = offsetXSpecial + (displaced ? (up ? w - 1 : -(w - 1)) : 0);
        note->head = TNotationGlyph();
        // Heads are placed one pixel above their staff position.
        setGlyph(note->head, x, pos - 1, glyph);
        // A moved head beyond the staff records how many ledger lines, counted from the staff,
        // must reach across both columns.
        if (displaced) {
            if (pos <= -30)
                m_displacedAbove = std::max(m_displacedAbove, pos / -10 - 2);
            if (pos >= 30)
                m_displacedBelow = std::max(m_displacedBelow, pos / 10 - 2);
            if (note->tieKind != 0)
                note->tieKind = 3;
        }
        // Outgoing ties curve below the heads on up-stem chords and above them on down-stem
        // chords.
        if (isTied(note))
            note->tieBelow = up ? 1 : 0;
        previousDisplaced = displaced;
        previousPos = pos;
    }
    // Heads of a duration below 1 get no ledger lines at all; the counts stay set, so every loop
    // over the lines is bounded by both the count and the vector size.
    if (duration < 1)
        return;
    int allLeft = INT_MAX;
    int allRight = INT_MIN;
    int sideLeft = INT_MAX;
    int sideRight = INT_MIN;
    for (int i = 0; i < n; ++i) {
        const TNotationGlyph &h = notes.note(i)->head;
        allLeft = std::min(allLeft, h.bounds.left);
        allRight = std::max(allRight, h.bounds.right);
        // Heads still at offsetXSpecial form the unmoved column. The first head walked is never
        // moved, so this range is set whenever there are notes.
        if (h.x == offsetXSpecial) {
            sideLeft = std::min(sideLeft, h.bounds.left);
            sideRight = std::max(sideRight, h.bounds.right);
        }
    }
    // Line i (counting out from the staff) spans both head columns while i + 1 is at most the
    // moved-head count, and otherwise only the unmoved column; it overhangs the heads by 2 pixels
    // on each side.
    auto addLines = [&](QVector<TNotationHLine> &lines, int lineCount, int displacedCount, int first, int step) {
        for (int i = 0; i < lineCount; ++i) {
            const bool all = i + 1 <= displacedCount;
            TNotationHLine l;
            l.x1 = (all ? allLeft : sideLeft) - 2;
            l.x2 = (all ? allRight : sideRight) + 2;
            l.y = first + step * i;
            l.width = 1;
            layoutHLine(l, false);
            lines << l;
        }
    };
    addLines(ledgerAbove, ledgerAboveCount, m_displacedAbove, -30, -10);
    addLines(ledgerBelow, ledgerBelowCount, m_displacedBelow, 30, 10);
}

void TNotationEvent::layoutStemUp()
{
    const TNotationNote *low = notes.note(0);
    const TNotationNote *high = notes.note(notes.count() - 1);
    // An up stem rises from the right edge of the first note's head, one pixel in, and ends 2
    // pixels short of that head's position. stemOffset marks the top, which is where beams attach.
    const int stemX = low->head.bounds.right - 1;
    stem.x = stemX;
    stem.y1 = low->staffPosition - stemLength;
    stem.y2 = low->staffPosition - 2;
    stem.width = 1;
    stemOffset = TNotationPoint(stemX, stem.y1);
    flagShift = 0;
    if (hasFlag) {
        // The stored stem keeps its plain length, and flagShift says how far draw lengthens it.
        // With three flags, further = 20 and flagShift = 22; the flag's box is grown downward by
        // further so it covers the stacked copies draw adds below.
        const int further = (flagCountOf(duration) - 1) * flagSpacing;
        flagShift = 2 + further;
        const int glyph = 25;
        const TNotationRect box = musicGlyphBounds(glyph);
        flagGlyph.glyph = glyph;
        flagGlyph.x = stemX - box.left + 1;
        flagGlyph.y = stem.y1 - flagShift;
        flagGlyph.bounds = glyphRecordBounds(flagGlyph);
        flagGlyph.bounds.bottom += further;
        // A single-event tuplet number sits right of the flag, 25 pixels above the last note's
        // position.
        if (tupletBracket == 1)
            placeTupletTextAt(flagGlyph.bounds.right + 2, high->staffPosition - 25);
    } else if (tupletBracket == 1) {
        // With no stem beside the head (whole note or breve) the number follows the head;
        // otherwise it sits 3 pixels right of the stem, 10 pixels clear above the last note.
        const int x = isWholeOrBreve() ? low->head.bounds.right + 2 : stemX + 3;
        placeTupletTextAt(x, high->staffPosition - tupletText.bounds.height() - 10);
    }
}

void TNotationEvent::layoutStemDown()
{
    const TNotationNote *low = notes.note(0);
    const TNotationNote *high = notes.note(notes.count() - 1);
    // A down stem hangs from the left edge of the last note's head; stemOffset marks the bottom
    // end for beams.
    const int stemX = high->head.bounds.left;
    stem.x = stemX;
    stem.y1 = high->staffPosition + 1;
    stem.y2 = high->staffPosition + stemLength;
    stem.width = 1;
    stemOffset = TNotationPoint(stemX, stem.y2);
    flagShift = 0;
    if (hasFlag) {
        const int glyph = 28;
        const TNotationRect box = musicGlyphBounds(glyph);
        // A down flag rises on the heads' side of the stem, its tail as high as the head nearest the stem
        // end on a stem of ordinary length; touching that head the tail reads as a second stem and the
        // flags below it run into it. The stem grows until the flag nearest the heads ends clear of them.
        int headsBottom = INT_MIN;
        for (int i = 0; i < notes.count(); ++i)
            headsBottom = std::max(headsBottom, notes.note(i)->head.bounds.bottom);
        // Clearance is how far the stem must grow so the flag glyph, whose bottom rests on the
        // stem end, starts flagHeadGap below the lowest head. With heads ending at 4, a flag 30
        // high and the stem end at 35, clearance is 4 + 3 + 30 - 35 = 2.
        const int clearance = std::max(0, headsBottom + flagHeadGap + box.height() - stem.y2);
        const int further = (flagCountOf(duration) - 1) * flagSpacing;
        flagShift = further + clearance;
        flagGlyph.glyph = glyph;
        flagGlyph.x = stemX - box.left;
        // The glyph's own bottom is placed at the lengthened stem end. Its box grows upward by
        // further to take in the flags draw stacks above it.
        flagGlyph.y = stem.y2 + flagShift - box.bottom;
        flagGlyph.bounds = glyphRecordBounds(flagGlyph);
        flagGlyph.bounds.top -= further;
        if (tupletBracket == 1)
            placeTupletTextAt(high->head.bounds.right + 2, low->staffPosition + 10);
    } else if (tupletBracket == 1) {
        const int x = isWholeOrBreve() ? high->head.bounds.left + 2 : stemX + 3;
        placeTupletTextAt(x, low->staffPosition + 10);
    }
}

// ---- bounds -------------------------------------------------------------------------------------

namespace {

void uniteValid(TNotationSymbol &s, const TNotationRect &r)
{
    if (r.isValid())
        s.uniteBounds(r);
}

} // namespace

// Rebuilds the event's bounds from the parts placed by layoutParts, so it must follow that pass;
// uniteValid skips empty part rectangles.
void TNotationEvent::layout(bool)
{
    bounds = TNotationRect();
    if (rest) {
        uniteValid(*this, restGlyph.bounds);
        if (dotCount > 0)
            uniteValid(*this, dotsBounds(dotCount, restDotPosition.x, restDotPosition.y));
    } else if (notes.count() > 0) {
        if (stemLength > 0)
            uniteValid(*this, stem.bounds);
        for (int i = 0; i < notes.count(); ++i) {
            const TNotationNote *n = notes.note(i);
            if (n->head.glyph != 0)
                uniteValid(*this, n->head.bounds);
            if (n->dotCount > 0)
                uniteValid(*this, n->dotsRect);
            if (n->accidentalGlyph.glyph != 0)
                uniteValid(*this, n->accidentalGlyph.bounds);
        }
        if (flagGlyph.glyph != 0)
            uniteValid(*this, flagGlyph.bounds);
    }
    // Bracket kinds 2 and 3 draw their number between events, so only its vertical span counts
    // here, as a one-pixel column at x 0, to keep the event's width unchanged.
    if (tupletBracket != 0) {
        TNotationRect r = tupletText.bounds;
        if (tupletBracket >= 2)
            r = TNotationRect(0, r.top, 1, r.bottom);
        uniteValid(*this, r);
    }
    bool tieIn = false;
    for (int i = 0; i < notes.count(); ++i)
        tieIn = tieIn || notes.note(i)->tiedFromPrevious;
    if (!rest && (tiedToNext || tieIn)) {
        const TNotationNote *above = nullptr;
        const TNotationNote *below = nullptr;
        // The last tied head with its tie above, and the first with its tie below, each get 8
        // pixels of room reserved outside the head for the curve.
        for (int i = 0; i < notes.count(); ++i) {
            const TNotationNote *n = notes.note(i);
            if (!isTied(n) && !n->tiedFromPrevious)
                continue;
            if (n->tieBelow == 0)
                above = n;
            else if (!below)
                below = n;
        }
        if (above)
            uniteValid(*this, TNotationRect(0, above->head.bounds.top - 8, 1, above->head.bounds.top));
        if (below)
            uniteValid(*this, TNotationRect(0, below->head.bounds.bottom, 1, below->head.bounds.bottom + 8));
    }
}

// Runs the passes in their needed order: accidentals are chosen before staff positions and stems,
// then heads and stems, then bounds, then the tuplet number; the owning division (if any) then
// re-lays out its events.
void TNotationEvent::layoutStandalone(TNotationAccidentalState &state)
{
    if (!rest) {
        notes.chooseAccidentals(state, false);
        notes.showClashingAccidentals();
    }
    prepareLayout(false, true, true, false);
    layoutParts();
    layout(true);
    layoutTupletNumber();
    if (division)
        division->layoutEvents(false);
}

void TNotationEvent::layoutTupletNumber()
{
    if (tupletBracket == 0)
        return;
    layoutTextElement(tupletText);
    // One pixel of extra room above the number.
    tupletText.bounds.top -= 1;
    TNotationRect r = tupletText.bounds;
    if (tupletBracket >= 2)
        r = TNotationRect(0, r.top, 1, r.bottom);
    uniteValid(*this, r);
}

// ---- queries ------------------------------------------------------------------------------------

TNotationPoint TNotationEvent::beamPoint(int x, int y, int level) const
{
    // Gives the beam point in the division's coordinates: the stem end moved toward the heads by 2
    // pixels plus 7 for each beam level, e.g. level 1 on an up stem is 9 pixels below the stem
    // top.
    int px = x + position.x + stemOffset.x;
    int py = y + position.y + stemOffset.y + (drawnStemDirection == sdUp ? 2 + 7 * level : -2 - 7 * level);
    if (division) {
        px += division->position.x;
        py += division->position.y;
    }
    return TNotationPoint(px, py);
}

int TNotationEvent::leftEdge(bool allNotes, bool withMinWidth) const
{
    int left = 0;
    if (rest) {
        left = restGlyph.bounds.left;
    } else if (notes.count() > 0) {
        if (allNotes) {
            left = INT_MAX;
            for (int i = 0; i < notes.count(); ++i)
                left = std::min(left, notes.note(i)->head.bounds.left);
        } else {
            // With allNotes false only the head nearest the stem's far end is used, the one that
            // is never moved across the stem.
            left = notes.note(drawnStemDirection == sdUp ? 0 : notes.count() - 1)->head.bounds.left;
        }
    }
    // minWidthLeft is a distance to the left of the origin, so it is negated to widen the edge.
    return withMinWidth ? std::min(left, -minWidthLeft) : left;
}

int TNotationEvent::rightEdge(bool allNotes, bool withMinWidth) const
{
    int right = 0;
    if (rest) {
        right = restGlyph.bounds.right;
    } else if (notes.count() > 0) {
        if (allNotes) {
            right = INT_MIN;
            for (int i = 0; i < notes.count(); ++i)
                right = std::max(right, notes.note(i)->head.bounds.right);
        } else {
            right = notes.note(drawnStemDirection == sdUp ? 0 : notes.count() - 1)->head.bounds.right;
        }
    }
    return withMinWidth ? std::max(right, minWidthRight) : right;
}

// Moves every part horizontally, bounds included, without running layout again; vertical placement
// is untouched.
void TNotationEvent::moveBy(int dx)
{
    moveGlyphRecord(restGlyph, dx, 0);
    for (int i = 0; i < notes.count(); ++i) {
        TNotationNote *n = notes.note(i);
        moveGlyphRecord(n->head, dx, 0);
        moveGlyphRecord(n->accidentalGlyph, dx, 0);
        n->dotsPosition.x += dx;
        n->dotsRect.moveBy(dx, 0);
    }
    stemOffset.x += dx;
    if (stemLength > 0)
        moveVLineRecord(stem, dx, 0);
    if (hasFlag)
        moveGlyphRecord(flagGlyph, dx, 0);
    if (tupletBracket != 0)
        moveTextElementRecord(tupletText, dx, 0);
    for (int i = 0; i < ledgerAboveCount && i < ledgerAbove.size(); ++i)
        moveHLineRecord(ledgerAbove[i], dx, 0);
    for (int i = 0; i < ledgerBelowCount && i < ledgerBelow.size(); ++i)
        moveHLineRecord(ledgerBelow[i], dx, 0);
    bounds.moveBy(dx, 0);
}

// Gives each drawn part's box in event coordinates; invalid boxes may be included and callers skip
// them.
void TNotationEvent::collectPartRects(QVector<TNotationRect> &rects, bool includeLedger) const
{
    if (rest) {
        rects << restGlyph.bounds;
        if (dotCount > 0)
            rects << dotsBounds(dotCount, restDotPosition.x, restDotPosition.y);
    } else {
        for (int i = 0; i < notes.count(); ++i) {
            const TNotationNote *n = notes.note(i);
            if (n->head.glyph != 0)
                rects << n->headBoundsWithLedger();
            if (n->accidentalGlyph.glyph != 0)
                rects << n->accidentalGlyph.bounds;
            if (n->dotCount > 0)
                rects << n->dotsRect;
        }
        if (stemLength > 0)
            rects << stem.bounds;
        if (flagGlyph.glyph != 0)
            rects << flagGlyph.bounds;
    }
    if (tupletBracket != 0 && !tupletText.text.isEmpty())
        rects << tupletText.bounds;
    if (includeLedger) {
        for (int i = 0; i < ledgerAboveCount && i < ledgerAbove.size(); ++i)
            rects << ledgerAbove.at(i).bounds;
        for (int i = 0; i < ledgerBelowCount && i < ledgerBelow.size(); ++i)
            rects << ledgerBelow.at(i).bounds;
    }
}

bool TNotationEvent::overlapsRect(const TNotationRect &rect, bool includeLedger) const
{
    QVector<TNotationRect> rects;
    collectPartRects(rects, includeLedger);
    for (const TNotationRect &r : qAsConst(rects))
        if (r.isValid() && r.intersects(rect))
            return true;
    return false;
}

// Each of this event's boxes, shifted by offset into the other event's coordinates, is tested
// against every box of the other event.
bool TNotationEvent::overlapsEvent(const TNotationEvent &other, const TNotationPoint &offset, bool includeLedger) const
{
    QVector<TNotationRect> rects;
    collectPartRects(rects, includeLedger);
    for (const TNotationRect &r : qAsConst(rects))
        if (r.isValid() && other.overlapsRect(r.movedBy(offset), includeLedger))
            return true;
    return false;
}

bool TNotationEvent::hitTest(int x, int y, TNotationHit &hit, bool precise)
{
    // The point becomes a one-pixel box in event coordinates. A precise hit tests each part
    // (ledger lines included); otherwise the overall bounds are tested.
    const TNotationRect point(x - position.x, y - position.y, x - position.x + 1, y - position.y + 1);
    const bool found = precise ? overlapsRect(point, true) : bounds.intersects(point);
    if (found)
        hit.symbol = this;
    return found;
}

int TNotationEvent::topExtent() const
{
    // Rounds a top edge down to a staff step and, if that lands on a line (a multiple of 10),
    // moves up into the space above: -23 gives -25, and -18 gives -20 and then -25.
    auto inSpace = [](int top) {
        int t = floorTo5(top);
        if (t % 10 == 0)
            t -= 5;
        return t;
    };
    if (rest) {
        const int t = inSpace(restGlyph.bounds.top);
        return duration == 4 ? t + 11 : t + 1;
    }
    if (notes.count() == 0)
        return 0;
    // An up stem's top, 5 pixels higher, gives the extent; otherwise the first note's head is
    // used.
    if (drawnStemDirection == sdUp && !isWholeOrBreve() && stemLength > 0)
        return stem.y1 - 5;
    return inSpace(notes.note(0)->head.bounds.top) + 1;
}

int TNotationEvent::bottomExtent() const
{
    // Rounds a bottom edge up to a staff step and moves a result on a line down into the next
    // space: 12 gives 15, and 18 gives 20 and then 25.
    auto inSpace = [](int bottom) {
        int b = ceilTo5(bottom);
        if (b % 10 == 0)
            b += 5;
        return b;
    };
    if (rest)
        return inSpace(restGlyph.bounds.bottom);
    if (notes.count() == 0)
        return 0;
    if (drawnStemDirection != sdUp && !isWholeOrBreve() && stemLength > 0)
        return stem.y2 + 5;
    return inSpace(notes.note(0)->head.bounds.bottom) - 10;
}

void TNotationEvent::setTupletTextPosition(int y, int textKind)
{
    // A tuplet number on a note in a bracket is centred on the stem; rests and events without a
    // bracket use the origin.
    tupletText.x = (rest || tupletBracket == 0) ? 0 : stemOffset.x;
    tupletText.y = y;
    tupletText.textKind = textKind;
}

int TNotationEvent::headY() const
{
    if (rest)
        return restGlyph.y;
    return notes.count() > 0 ? notes.note(0)->staffPosition : 0;
}

// ---- drawing ------------------------------------------------------------------------------------

int TNotationEvent::originDistanceTo(const TNotationEvent *other) const
{
    // Horizontal position including the division's position and measureX, so events in different
    // divisions can be compared.
    auto absoluteX = [](const TNotationEvent *e) {
        int x = e->position.x;
        if (e->division)
            x += e->division->position.x + e->division->measureX;
        return x;
    };
    return absoluteX(other) - absoluteX(this);
}

void TNotationEvent::drawLedgerLines(TCanvas *canvas, int x, int y)
{
    // Ledger lines are not drawn when the duration is below 1, matching layoutHeads, which builds
    // none then.
    TNotationSymbol::draw(canvas, x, y);
    if (duration < 1)
        return;
    const QColor c = eventColour.isValid() ? eventColour : QColor(Qt::black);
    const int ox = x + position.x;
    const int oy = y + position.y;
    for (int i = 0; i < ledgerAboveCount && i < ledgerAbove.size(); ++i)
        drawHLineRecord(canvas, ox, oy, ledgerAbove.at(i), c);
    for (int i = 0; i < ledgerBelowCount && i < ledgerBelow.size(); ++i)
        drawHLineRecord(canvas, ox, oy, ledgerBelow.at(i), c);
}

void TNotationEvent::draw(TCanvas *canvas, int x, int y)
{
    TNotationSymbol::draw(canvas, x, y);
    const int ox = x + position.x;
    const int oy = y + position.y;
    const QColor main = mainColour();
    const QColor secondary = secondaryColour();
    if (rest) {
        if (restGlyph.glyph != 0) {
            drawGlyphRecord(canvas, ox, oy, restGlyph, main);
        } else if (duration == 1 || duration == 2 || duration == 5) {
            const TNotationRect &r = restGlyph.bounds;
            fillRectAt(canvas, ox, oy, r, main);
            const int ly = oy + (duration == 1 ? r.top : r.bottom);
            canvas->drawLine(ox + r.left - 5, ly, ox + r.right + 5, ly, 1, secondary);
        }
        drawDots(canvas, ox, oy, dotCount, restDotPosition.x, restDotPosition.y, main);
    } else if (hasPitchedNotes()) {
        const bool up = drawnStemDirection == sdUp;
        // Flags are left out when either promptLinked entry is set, and the stem is then drawn at
        // its stored length; otherwise it is lengthened by flagShift to carry the stacked flags.
        const bool flagDrawn = hasFlag && flagGlyph.glyph != 0 && !promptLinked[0] && !promptLinked[1];
        if (stemLength > 0) {
            TNotationVLine s = stem;
            if (flagDrawn) {
                if (up)
                    s.y1 -= flagShift;
                else
                    s.y2 += flagShift;
            }
            drawVLineRecord(canvas, ox, oy, s, secondary);
        }
        if (flagDrawn) {
            const QColor flagColour = flagMismatch ? notationRed() : secondary;
            TNotationGlyph g = flagGlyph;
            if (up)
                g.x -= 1;
            canvas->drawFlags(ox + g.x, oy + g.y, g.glyph, flagCountOf(duration), flagSpacing, up, flagColour);
        }
        for (int i = 0; i < notes.count(); ++i) {
            const TNotationNote *n = notes.note(i);
            // A note's own colour is used only while the event is in its normal colour, so the
            // event's other colours take precedence over a highlighted note.
            const QColor headColour = (n->highlighted && main == normalColour) ? n->colour : main;
            if (n->head.glyph != 0)
                drawGlyphRecord(canvas, ox, oy, n->head, headColour);
            drawDots(canvas, ox, oy, n->dotCount, n->dotsPosition.x, n->dotsPosition.y, main);
            if (n->accidentalGlyph.glyph != 0)
                drawGlyphRecord(canvas, ox, oy, n->accidentalGlyph, main);
        }
        drawTies(canvas, x, y, ox, oy, secondary);
    }
    drawTupletNumber(canvas, ox, oy, secondary);
}

void TNotationEvent::drawTies(TCanvas *canvas, int x, int, int ox, int oy, const QColor &secondary)
{
    const bool up = drawnStemDirection == sdUp;
    for (int i = 0; i < notes.count(); ++i) {
        const TNotationNote *n = notes.note(i);
        const bool below = n->tieBelow != 0;
        const int ty = oy + (below ? n->head.bounds.bottom : n->head.bounds.top);
        // An incoming tie is drawn from 20 pixels left of the event origin to the head's left
        // edge.
        if (n->tiedFromPrevious) {
            const int x1 = ox - 20;
            const int x2 = ox + n->head.bounds.left;
            if (x2 > x1)
                canvas->drawCurve(x1, ty, x2, ty, !below, secondary);
        }
        if (!isTied(n))
            continue;
        const int x1 = ox + n->head.bounds.right + (up && !isWholeOrBreve() ? 2 : 0);
        int x2 = 0;
        int y2 = ty;
        QColor c = secondary;
        // A kind 1 tie with both targets set ends on the target head, with both events' x taken
        // through originDistanceTo; tieOffset is then measured from x less the division's x;
        // failing both, a 30-pixel tie is drawn. No curve is drawn unless it runs rightward.
        if (n->tieKind == 1 && n->tieTarget && tieTarget) {
            const TNotationNote *target = n->tieTarget;
            const int tox = ox + originDistanceTo(tieTarget);
            const int toy = oy + tieTarget->position.y - position.y;
            x2 = tox + target->head.bounds.left
                 - (tieTarget->drawnStemDirection == sdDown && !tieTarget->isWholeOrBreve() ? 2 : 0);
            y2 = toy + (below ? target->head.bounds.bottom : target->head.bounds.top);
            if (tieTarget->eventColour.isValid())
                c = tieTarget->eventColour;
        } else if (tieOffset > 0) {
            x2 = x - (division ? division->position.x : 0) + tieOffset;
        } else {
            x2 = ox + 30;
        }
        if (x2 > x1)
            canvas->drawCurve(x1, ty, x2, y2, !below, c);
    }
}

void TNotationEvent::drawTupletNumber(TCanvas *canvas, int ox, int oy, const QColor &secondary)
{
    if (tupletBracket == 0 || tupletText.text.isEmpty())
        return;
    TNotationTextElement t = tupletText;
    // A full bracket runs from 2 pixels left of this event's heads to 2 pixels right of the end
    // event's stem-side head. The number is centred and kept at least 20 pixels from the origin,
    // with a gap for the text in the line and 10-pixel hooks pointing toward the notes.
    if (tupletBracket == 3 && tupletEnd && division && tupletEnd->division) {
        const TNotationEvent *e = tupletEnd;
        const int x1 = ox + leftEdge(true, false) - 2;
        int endRight = 0;
        if (e->rest)
            endRight = e->restGlyph.bounds.right;
        else if (e->noteCount() > 0)
            endRight = e->notes.note(e->drawnStemDirection == sdUp ? 0 : e->noteCount() - 1)->head.bounds.right;
        const int x2 = ox + originDistanceTo(e) + endRight + 2;
        if (x2 <= x1)
            return;
        const int mid = midpoint(x1, x2);
        const bool above = t.textKind == tkTupletAbove;
        t.y = above ? std::min(t.y, -20) : std::max(t.y, 20);
        t.x = mid - ox;
        layoutTextElement(t);
        const int h = t.bounds.height();
        const int w = t.bounds.width();
        const int lineY = oy + t.y + (above ? -h / 2 : h / 2);
        const int gap = w / 2 + 1;
        const QColor black(Qt::black);
        canvas->drawLine(x1, lineY, mid - gap, lineY, 1, black);
        canvas->drawLine(mid + gap, lineY, x2, lineY, 1, black);
        const int hookY = lineY + (above ? 10 : -10);
        canvas->drawLine(x1, lineY, x1, hookY, 1, black);
        canvas->drawLine(x2, lineY, x2, hookY, 1, black);
    } else if (tupletBracket == 2 && tupletEnd) {
        const int sx1 = ox + stemOffset.x;
        const int sx2 = ox + originDistanceTo(tupletEnd) + tupletEnd->stemOffset.x;
        t.x = midpoint(sx1, sx2) - ox;
        layoutTextElement(t);
    }
    drawTextElementRecord(canvas, ox, oy, t, secondary);
}

void TNotationEvent::drawBeamStub(TCanvas *canvas, int x, int y, int level, bool toRight, const QColor &c,
                                  bool crossed) const
{
    const TNotationPoint p = beamPoint(x, y, level);
    // A stub is 5 pixels thick and about 8 pixels long, drawn from the beam point to the right or
    // to the left.
    const int x1 = toRight ? p.x : p.x - 8;
    const int x2 = toRight ? p.x + 9 : p.x;
    canvas->drawLine(x1, p.y, x2, p.y, 5, c);
    if (crossed)
        drawCross(canvas, midpoint(x1, x2), p.y, 5, 3, c);
}

void TNotationEvent::drawBeamTo(TCanvas *canvas, int x, int y, int level, const TNotationEvent *other,
                                const QColor &c, bool crossed) const
{
    if (!other)
        return;
    const TNotationPoint p = beamPoint(x, y, level);
    int correction = 0;
    // beamPoint adds each division's position but not its measureX, so the other event's x is
    // corrected by the difference in measureX; a beam that would not run rightward is not drawn.
    if (division && other->division)
        correction = other->division->measureX - division->measureX;
    const TNotationPoint q = other->beamPoint(x + correction, y, level);
    if (q.x <= p.x)
        return;
    canvas->drawLine(p.x, p.y, q.x, q.y, 5, c);
    if (crossed)
        drawCross(canvas, midpoint(p.x, q.x), midpoint(p.y, q.y), 5, 3, c);
}
