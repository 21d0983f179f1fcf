#pragma once
// The base of every notation element and the lists of them. A symbol has a colour scheme and a highlight
// state, a position relative to its parent's origin and bounds relative to its position; it lays itself
// out and draws itself on a canvas. A symbol list is itself a symbol: an ordered list that owns its members
// or, as a reference list, only points at symbols owned elsewhere.
//
// Concrete symbols keep small drawing records (a glyph, a line, a marker, a text) after layout; the record
// functions here lay them out into a symbol's bounds and draw them.
#include "notation/notationtypes.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class TCanvas;
class INotationReader;
class INotationWriter;
class TNotationScore;
class TNotationSymbolRefList;

// A music-font glyph anchored at x, y.
struct TNotationGlyph {
    qint32 x = 0;
    qint32 y = 0;
    TNotationRect bounds;
    qint32 glyph = 0;
};

// A horizontal line from x1 to x2 whose top edge is at y.
struct TNotationHLine {
    qint32 x1 = 0;
    qint32 x2 = 0;
    qint32 y = 0;
    TNotationRect bounds;
    qint32 width = 1;
};

// A vertical line from y1 to y2 whose left edge is at x.
struct TNotationVLine {
    qint32 x = 0;
    qint32 y1 = 0;
    qint32 y2 = 0;
    TNotationRect bounds;
    qint32 width = 1;
};

// A filled square centred on x, y.
struct TNotationMarker {
    qint32 x = 0;
    qint32 y = 0;
    TNotationRect bounds;
    qint32 halfSize = 0;
};

// A text drawn in the font of its text kind; the text metrics fill the offsets that place it against
// its anchor point x, y.
struct TNotationTextElement {
    qint32 x = 0;
    qint32 y = 0;
    TNotationRect bounds;
    qint32 alignmentOffset = 0;
    qint32 secondOffset = 0;
    QString text;
    qint32 textKind = tkPartName;
};

class TNotationSymbol
{
public:
    TNotationSymbol();
    virtual ~TNotationSymbol();
    TNotationSymbol(const TNotationSymbol &) = default;
    TNotationSymbol &operator=(const TNotationSymbol &) = default;

    virtual void setColour(const QColor &c);
    // x, y: the origin the parent draws at. The base fills the background behind the bounds.
    virtual void draw(TCanvas *canvas, int x, int y);
    // The base empties the bounds.
    virtual void layout(bool recurse);
    // On and foreground: drawn in c; on and background: c behind it; off: normal colours. The symbol joins
    // or leaves the highlight list when one is given.
    virtual void setHighlighted(bool on, bool foreground, const QColor &c, TNotationSymbolRefList *highlights);

    // Unites rect into the bounds when they are valid; otherwise the bounds become rect.
    void uniteBounds(const TNotationRect &rect);
    int width() const { return bounds.width(); }
    int height() const { return bounds.height(); }
    void moveBy(int dx, int dy) { position.moveBy(dx, dy); }
    // Moves down so that the top edge lies gap below the previous symbol's bottom edge (callers set
    // position.y to 0 first); without a previous symbol the top edge goes to gap.
    void placeBelow(const TNotationSymbol *previous, int gap);
    void placeRightOf(const TNotationSymbol *previous, int gap);

    // Record layout: each computes the record's bounds and unites them into this symbol's bounds.
    void layoutGlyph(TNotationGlyph &g);
    void setGlyph(TNotationGlyph &g, int x, int y, int glyph);
    void layoutHLine(TNotationHLine &l, bool unite);
    void setHLine(TNotationHLine &l, int y, int x1, int x2, int width);
    void layoutVLine(TNotationVLine &l);
    void setVLine(TNotationVLine &l, int x, int y1, int y2, int width);
    void layoutMarker(TNotationMarker &m);
    void layoutText(TNotationTextElement &t, bool unite);

    qint32 barOffset = 0;
    QColor backgroundColour = Qt::transparent;
    QColor normalColour = Qt::black;
    bool highlighted = false;
    TNotationPoint position;
    QColor colour = Qt::black;
    TNotationRect bounds;
};

class TNotationSymbolList : public TNotationSymbol
{
public:
    TNotationSymbolList();
    ~TNotationSymbolList() override;
    // The copy shares the members and does not own them.
    TNotationSymbolList(const TNotationSymbolList &other);
    // Clears this list (deleting owned members), then shares the other's members without owning them;
    // this list's own symbol fields stay.
    TNotationSymbolList &operator=(const TNotationSymbolList &other);

    void setColour(const QColor &c) override;
    void layout(bool recurse) override;

    int count() const { return symbols.size(); }
    bool isEmpty() const { return symbols.isEmpty(); }
    // Callers keep 0 <= i < count.
    TNotationSymbol *at(int i) const
    {
        Q_ASSERT(i >= 0 && i < symbols.size());
        return symbols.at(i);
    }
    TNotationSymbol *last() const { return symbols.isEmpty() ? nullptr : symbols.last(); }
    int indexOf(const TNotationSymbol *s) const;
    // The index s gets; the list's bounds are united with s's bounds as they stand.
    int append(TNotationSymbol *s);
    // Before member i: i <= 0 inserts at the front, i >= count appends.
    void insert(int i, TNotationSymbol *s);
    // Removes member i without deleting it; null for a bad index.
    TNotationSymbol *take(int i);
    // Owning: takes member i and deletes it. Not owning: only removes it, when i is a member's index.
    void removeAt(int i);
    void clear();
    void swap(int i, int j);
    // Three-way comparator (negative: first before second); equal members may change order.
    void sort(const std::function<int(const TNotationSymbol *, const TNotationSymbol *)> &compare);
    // draw (canvas, x, y) on every member, all at the same origin.
    void drawMembers(TCanvas *canvas, int x, int y);

    // Hit tests on the members' edges (position plus bounds); see the model's description of each.
    bool hitTestX(int x, int &index, bool &outside, int tolerance, bool checkEnd) const;
    bool hitTestY(int y, int &index, bool &outside, int tolerance) const;
    void findAtX(int x, int &index, bool &after, int tolerance) const;
    bool insertionIndexX(int x, int &index, bool &after) const;

    QList<TNotationSymbol *> symbols;
    bool owns = true;
};

class TNotationSymbolRefList : public TNotationSymbolList
{
public:
    TNotationSymbolRefList();
};

namespace notation {

// Drawing of records (the parent origin x, y, the record, the colour).
void drawGlyphRecord(TCanvas *canvas, int x, int y, const TNotationGlyph &g, const QColor &colour);
void drawHLineRecord(TCanvas *canvas, int x, int y, const TNotationHLine &l, const QColor &colour);
void drawVLineRecord(TCanvas *canvas, int x, int y, const TNotationVLine &l, const QColor &colour);
void drawMarker(TCanvas *canvas, int x, int y, const TNotationMarker &m, const QColor &colour);
void drawTextElementRecord(TCanvas *canvas, int x, int y, const TNotationTextElement &t, const QColor &colour);
void fillRectAt(TCanvas *canvas, int x, int y, const TNotationRect &rect, const QColor &colour);
void drawGlyphAt(TCanvas *canvas, int x, int y, int glyph, const QColor &colour);
void drawLineAt(TCanvas *canvas, int x1, int y1, int x2, int y2, int width, const QColor &colour);
void drawCross(TCanvas *canvas, int x, int y, int h, int width, const QColor &colour);
// Augmentation dots 7 units apart from (x + dx + 3, y + dy - 4).
void drawDots(TCanvas *canvas, int x, int y, int count, int dx, int dy, const QColor &colour);

TNotationRect dotsBounds(int count, int x, int y);
TNotationRect glyphRecordBounds(const TNotationGlyph &g);
TNotationRect markerBounds(const TNotationMarker &m);
TNotationRect textElementBounds(const TNotationTextElement &t);
// The element's bounds and offsets from the metrics of its text kind.
void layoutTextElement(TNotationTextElement &t);
void moveGlyphRecord(TNotationGlyph &g, int dx, int dy);
void moveHLineRecord(TNotationHLine &l, int dx, int dy);
void moveVLineRecord(TNotationVLine &l, int dx, int dy);
void moveMarkerRecord(TNotationMarker &m, int dx, int dy);
void moveTextElementRecord(TNotationTextElement &t, int dx, int dy);

} // namespace notation
