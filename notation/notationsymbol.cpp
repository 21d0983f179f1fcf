/*
 * Implements the common symbol behaviour, the owning and referencing symbol lists, and the
 * drawing-record helpers. A symbol's bounds are relative to its position, and its position is
 * relative to the parent's origin, so list layout unites member bounds shifted by member
 * positions. Record layout functions compute each record's bounds and merge them into the owner's
 * bounds. The record draw functions add the parent origin to the record's own coordinates. Move
 * helpers shift a record and its bounds together, so no relayout is needed.
 */
#include "notation/notationsymbol.h"

#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"

#include <algorithm>

using namespace notation;

// ---- TNotationSymbol ----------------------------------------------------------------------------

TNotationSymbol::TNotationSymbol() = default;

TNotationSymbol::~TNotationSymbol() = default;

void TNotationSymbol::setColour(const QColor &c)
{
    colour = c;
}

void TNotationSymbol::draw(TCanvas *canvas, int x, int y)
{
    // Only a non-transparent background is painted; subclasses draw their content over it.
    if (isTransparent(backgroundColour))
        return;
    canvas->fillRect(x + position.x + bounds.left, y + position.y + bounds.top, bounds.width(), bounds.height(),
                     backgroundColour);
}

void TNotationSymbol::layout(bool)
{
    bounds = TNotationRect();
}

void TNotationSymbol::setHighlighted(bool on, bool foreground, const QColor &c, TNotationSymbolRefList *highlights)
{
    highlighted = on;
    // Foreground highlighting recolours the symbol itself, while background highlighting keeps the
    // normal colour and paints c behind it.
    if (on && foreground) {
        backgroundColour = Qt::transparent;
        colour = c;
    } else if (on) {
        backgroundColour = c;
        colour = normalColour;
    } else {
        backgroundColour = Qt::transparent;
        colour = normalColour;
    }
    if (!highlights)
        return;
    // Checking the index first keeps the highlight list free of duplicates, and removing an absent
    // symbol does nothing.
    const int index = highlights->indexOf(this);
    if (on && index < 0)
        highlights->append(this);
    else if (!on && index >= 0)
        highlights->take(index);
}

void TNotationSymbol::uniteBounds(const TNotationRect &rect)
{
    // An invalid rectangle means nothing has been united yet, so the first rect becomes the bounds
    // as is.
    if (bounds.isValid())
        bounds.unite(rect);
    else
        bounds = rect;
}

void TNotationSymbol::placeBelow(const TNotationSymbol *previous, int gap)
{
    // Example: previous at y 10 with bottom 20, gap 4, own top -3 and position.y 0 gives 4 + 10 +
    // 20 + 3 = 37, which puts this top edge at 34, four below 30.
    if (previous)
        position.y += gap + previous->position.y + previous->bounds.bottom - bounds.top;
    else
        position.y += gap - bounds.top;
}

void TNotationSymbol::placeRightOf(const TNotationSymbol *previous, int gap)
{
    if (previous)
        position.x += gap + previous->position.x + previous->bounds.right - bounds.left;
    else
        position.x += gap - bounds.left;
}

void TNotationSymbol::layoutGlyph(TNotationGlyph &g)
{
    g.bounds = glyphRecordBounds(g);
    uniteBounds(g.bounds);
}

void TNotationSymbol::setGlyph(TNotationGlyph &g, int x, int y, int glyph)
{
    g.x = x;
    g.y = y;
    g.glyph = glyph;
    layoutGlyph(g);
}

void TNotationSymbol::layoutHLine(TNotationHLine &l, bool unite)
{
    // The right and bottom edges are exclusive, so x2 + 1 covers the last pixel and the height
    // equals the line width.
    l.bounds = TNotationRect(l.x1, l.y, l.x2 + 1, l.y + l.width);
    if (unite)
        uniteBounds(l.bounds);
}

void TNotationSymbol::setHLine(TNotationHLine &l, int y, int x1, int x2, int width)
{
    l.y = y;
    l.x1 = x1;
    l.x2 = x2;
    l.width = width;
    layoutHLine(l, true);
}

void TNotationSymbol::layoutVLine(TNotationVLine &l)
{
    l.bounds = TNotationRect(l.x, l.y1, l.x + l.width, l.y2 + 1);
    uniteBounds(l.bounds);
}

void TNotationSymbol::setVLine(TNotationVLine &l, int x, int y1, int y2, int width)
{
    l.x = x;
    l.y1 = y1;
    l.y2 = y2;
    l.width = width;
    layoutVLine(l);
}

void TNotationSymbol::layoutMarker(TNotationMarker &m)
{
    m.bounds = markerBounds(m);
    uniteBounds(m.bounds);
}

void TNotationSymbol::layoutText(TNotationTextElement &t, bool unite)
{
    layoutTextElement(t);
    if (unite)
        uniteBounds(t.bounds);
}

// ---- TNotationSymbolList ------------------------------------------------------------------------

TNotationSymbolList::TNotationSymbolList() = default;

TNotationSymbolList::~TNotationSymbolList()
{
    // Members are deleted only when owned, so reference lists and copies never delete symbols they
    // share.
    if (owns)
        for (int i = symbols.size() - 1; i >= 0; --i)
            delete symbols.at(i);
}

TNotationSymbolList::TNotationSymbolList(const TNotationSymbolList &other)
    : TNotationSymbol(other), symbols(other.symbols), owns(false)
{
}

TNotationSymbolList &TNotationSymbolList::operator=(const TNotationSymbolList &other)
{
    if (this == &other)
        return *this;
    // Owned members are deleted before the pointers are shared; afterwards this list no longer
    // owns anything.
    clear();
    owns = false;
    symbols = other.symbols;
    return *this;
}

void TNotationSymbolList::setColour(const QColor &c)
{
    colour = c;
    for (TNotationSymbol *s : qAsConst(symbols))
        s->setColour(c);
}

void TNotationSymbolList::layout(bool recurse)
{
    bounds = TNotationRect();
    for (TNotationSymbol *s : qAsConst(symbols)) {
        // Members are laid out without recursion, and their bounds are shifted by their positions
        // before being united.
        if (recurse)
            s->layout(false);
        uniteBounds(s->bounds.movedBy(s->position));
    }
}

int TNotationSymbolList::indexOf(const TNotationSymbol *s) const
{
    return symbols.indexOf(const_cast<TNotationSymbol *>(s));
}

int TNotationSymbolList::append(TNotationSymbol *s)
{
    symbols.append(s);
    // The member's bounds are united without its position, unlike layout, which applies it.
    uniteBounds(s->bounds);
    return symbols.size() - 1;
}

void TNotationSymbolList::insert(int i, TNotationSymbol *s)
{
    // The index is clamped, so out-of-range values insert at the front or append.
    symbols.insert(std::max(0, std::min(i, int(symbols.size()))), s);
}

TNotationSymbol *TNotationSymbolList::take(int i)
{
    if (i < 0 || i >= symbols.size())
        return nullptr;
    return symbols.takeAt(i);
}

void TNotationSymbolList::removeAt(int i)
{
    TNotationSymbol *s = take(i);
    if (owns)
        delete s;
}

void TNotationSymbolList::clear()
{
    // Owned members are removed from the back, each through removeAt, so each one is deleted.
    if (owns)
        for (int i = symbols.size() - 1; i >= 0; --i)
            removeAt(i);
    else
        symbols.clear();
}

void TNotationSymbolList::swap(int i, int j)
{
    if (i != j)
        symbols.swapItemsAt(i, j);
}

void TNotationSymbolList::sort(const std::function<int(const TNotationSymbol *, const TNotationSymbol *)> &compare)
{
    if (symbols.size() < 2)
        return;
    // std::sort is not stable, so members that compare equal may swap places.
    std::sort(symbols.begin(), symbols.end(),
              [&compare](const TNotationSymbol *a, const TNotationSymbol *b) { return compare(a, b) < 0; });
}

void TNotationSymbolList::drawMembers(TCanvas *canvas, int x, int y)
{
    for (TNotationSymbol *s : qAsConst(symbols))
        s->draw(canvas, x, y);
}

bool TNotationSymbolList::hitTestX(int x, int &index, bool &outside, int tolerance, bool checkEnd) const
{
    // Defaults for a miss: index is the count and outside is true.
    index = symbols.size();
    outside = true;
    if (symbols.isEmpty())
        return false;
    const TNotationSymbol *lastSymbol = symbols.last();
    // With checkEnd, an x at or past the last member's right edge plus tolerance is a miss.
    if (checkEnd && x >= lastSymbol->position.x + lastSymbol->bounds.right + tolerance)
        return false;
    outside = false;
    // Scans from the last member down for the first left edge, minus tolerance, at or before x.
    // Example: lefts 0, 20, 40, tolerance 2, x 19 gives index 1, because 18 <= 19.
    for (int i = symbols.size() - 1; i >= 1; --i) {
        const TNotationSymbol *s = symbols.at(i);
        if (s->position.x + s->bounds.left - tolerance <= x) {
            index = i;
            return true;
        }
    }
    // Anything left of member 1, including positions before member 0, falls to index 0.
    index = 0;
    return true;
}

bool TNotationSymbolList::hitTestY(int y, int &index, bool &outside, int tolerance) const
{
    index = symbols.size();
    outside = true;
    if (symbols.isEmpty())
        return false;
    const TNotationSymbol *lastSymbol = symbols.last();
    // Unlike hitTestX, the end check is always applied vertically.
    if (y >= lastSymbol->position.y + lastSymbol->bounds.bottom + tolerance)
        return false;
    outside = false;
    for (int i = symbols.size() - 1; i >= 1; --i) {
        const TNotationSymbol *s = symbols.at(i);
        if (s->position.y + s->bounds.top - tolerance <= y) {
            index = i;
            return true;
        }
    }
    index = 0;
    return true;
}

void TNotationSymbolList::findAtX(int x, int &index, bool &after, int tolerance) const
{
    // From the last member down: being wholly right of a member's right edge plus tolerance means
    // after it, and reaching its left edge minus tolerance means on it. If neither happens, the
    // result is before member 0.
    for (int i = symbols.size() - 1; i >= 0; --i) {
        const TNotationSymbol *s = symbols.at(i);
        if (s->position.x + s->bounds.right + tolerance < x) {
            index = i + 1;
            after = true;
            return;
        }
        if (s->position.x + s->bounds.left - tolerance <= x) {
            index = i;
            after = false;
            return;
        }
    }
    index = 0;
    after = true;
}

bool TNotationSymbolList::insertionIndexX(int x, int &index, bool &after) const
{
    if (symbols.isEmpty()) {
        index = 0;
        after = true;
        return false;
    }
    const TNotationSymbol *lastSymbol = symbols.last();
    // Past the last member's right edge, the position is an append, and false reports that no
    // member was hit.
    if (x > lastSymbol->position.x + lastSymbol->bounds.right) {
        index = symbols.size();
        after = true;
        return false;
    }
    for (int i = symbols.size() - 1; i >= 1; --i) {
        // Splits between members at the midpoint of their positions. Example: positions 0, 20, 40
        // and x 25: the midpoint of 20 and 40 is not below 25, but the midpoint of 0 and 20 is, so
        // index 1.
        if (notation::midpoint(symbols.at(i - 1)->position.x, symbols.at(i)->position.x) < x) {
            index = i;
            after = false;
            return true;
        }
    }
    index = 0;
    after = true;
    return true;
}

TNotationSymbolRefList::TNotationSymbolRefList()
{
    // A reference list only points at symbols owned elsewhere and never deletes them.
    owns = false;
}

// ---- records ------------------------------------------------------------------------------------

namespace notation {

void drawGlyphRecord(TCanvas *canvas, int x, int y, const TNotationGlyph &g, const QColor &colour)
{
    canvas->drawGlyph(x + g.x, y + g.y, g.glyph, colour);
}

void drawHLineRecord(TCanvas *canvas, int x, int y, const TNotationHLine &l, const QColor &colour)
{
    // l.y is the top edge, so the stroke is centred half a width lower.
    const int ly = y + l.y + l.width / 2;
    canvas->drawLine(x + l.x1, ly, x + l.x2, ly, l.width, colour);
}

void drawVLineRecord(TCanvas *canvas, int x, int y, const TNotationVLine &l, const QColor &colour)
{
    const int lx = x + l.x + l.width / 2;
    canvas->drawLine(lx, y + l.y1, lx, y + l.y2, l.width, colour);
}

void drawMarker(TCanvas *canvas, int x, int y, const TNotationMarker &m, const QColor &colour)
{
    canvas->drawRect(x + m.bounds.left, y + m.bounds.top, m.bounds.width(), m.bounds.height(), 1, colour, colour);
}

void drawTextElementRecord(TCanvas *canvas, int x, int y, const TNotationTextElement &t, const QColor &colour)
{
    canvas->drawTextElement(x, y, t, colour);
}

void fillRectAt(TCanvas *canvas, int x, int y, const TNotationRect &rect, const QColor &colour)
{
    canvas->fillRect(x + rect.left, y + rect.top, rect.width(), rect.height(), colour);
}

void drawGlyphAt(TCanvas *canvas, int x, int y, int glyph, const QColor &colour)
{
    canvas->drawGlyph(x, y, glyph, colour);
}

void drawLineAt(TCanvas *canvas, int x1, int y1, int x2, int y2, int width, const QColor &colour)
{
    canvas->drawLine(x1, y1, x2, y2, width, colour);
}

void drawCross(TCanvas *canvas, int x, int y, int h, int width, const QColor &colour)
{
    canvas->drawLine(x - h, y - h, x + h, y + h, width, colour);
    canvas->drawLine(x - h, y + h, x + h, y - h, width, colour);
}

void drawDots(TCanvas *canvas, int x, int y, int count, int dx, int dy, const QColor &colour)
{
    // Dots are placed seven units apart and offset by (3, -4) from the shifted origin; dotsBounds
    // uses the same offsets.
    for (int k = 0; k < count; ++k)
        canvas->drawGlyph(x + dx + 3 + 7 * k, y + dy - 4, 31, colour);
}

TNotationRect dotsBounds(int count, int x, int y)
{
    const TNotationRect dot = musicGlyphBounds(31).movedBy(x + 3, y - 4);
    TNotationRect r = dot;
    for (int k = 1; k < count; ++k)
        r.unite(dot.movedBy(7 * k, 0));
    return r;
}

TNotationRect glyphRecordBounds(const TNotationGlyph &g)
{
    return musicGlyphBounds(g.glyph).movedBy(g.x, g.y);
}

TNotationRect markerBounds(const TNotationMarker &m)
{
    // The square spans halfSize on each side of its centre.
    return TNotationRect(m.x - m.halfSize, m.y - m.halfSize, m.x + m.halfSize, m.y + m.halfSize);
}

TNotationRect textElementBounds(const TNotationTextElement &t)
{
    return notationTextMetrics(t.textKind, t.text).movedBy(t.x, t.y);
}

void layoutTextElement(TNotationTextElement &t)
{
    // The metrics also fill the alignment offsets that drawing uses to place the text against its
    // anchor.
    t.bounds = notationTextMetrics(t.textKind, t.text, &t.alignmentOffset, &t.secondOffset).movedBy(t.x, t.y);
}

void moveGlyphRecord(TNotationGlyph &g, int dx, int dy)
{
    g.x += dx;
    g.y += dy;
    // The bounds move with the coordinates, so the record stays consistent without another layout.
    g.bounds.moveBy(dx, dy);
}

void moveHLineRecord(TNotationHLine &l, int dx, int dy)
{
    l.x1 += dx;
    l.x2 += dx;
    l.y += dy;
    l.bounds.moveBy(dx, dy);
}

void moveVLineRecord(TNotationVLine &l, int dx, int dy)
{
    l.x += dx;
    l.y1 += dy;
    l.y2 += dy;
    l.bounds.moveBy(dx, dy);
}

void moveMarkerRecord(TNotationMarker &m, int dx, int dy)
{
    m.x += dx;
    m.y += dy;
    m.bounds.moveBy(dx, dy);
}

void moveTextElementRecord(TNotationTextElement &t, int dx, int dy)
{
    t.x += dx;
    t.y += dy;
    t.bounds.moveBy(dx, dy);
}

} // namespace notation
