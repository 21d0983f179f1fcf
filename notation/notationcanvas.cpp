/*
 * Draws notation through a QPainter: TCanvasQt turns each TCanvas call into painter calls. It
 * looks music glyphs up with musicGlyph and text styles with notationTextStyle, and draws nothing
 * when either lookup fails. Most methods set pen, brush or font on the shared painter and leave
 * them set, so a call that sets none, such as drawPoint, draws with whatever the previous call
 * left. The base TCanvas supplies one method, drawFlags, as repeated drawGlyph calls.
 */
#include "notation/notationcanvas.h"

#include "notation/notationfonts.h"
#include "notation/notationsymbol.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTextDocument>

using namespace notation;

namespace {

// Solid pen with bevel joins and the caller's cap: square for drawRect, flat for drawLine.
QPen solidPen(const QColor &colour, qreal width, Qt::PenCapStyle cap)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, Qt::SolidLine, cap, Qt::BevelJoin);
}

} // namespace

void TCanvas::drawFlags(int x, int y, int glyph, int count, int spacing, bool stemUp, const QColor &colour)
{
    // Flag i sits i spacings from the anchor, below it for an upward stem: count 3, spacing 8,
    // stem up at y 100 gives flags at 100, 108 and 116. A count of zero or less draws nothing.
    for (int i = 0; i < count; ++i)
        drawGlyph(x, y + (stemUp ? i : -i) * spacing, glyph, colour);
}

// Stacked flags run parallel into their tails, where even a staff space apart they close up at ten pixels a
// space. Each flag is drawn as its outline less a margin around the flags nearer the head, so it stops short
// of them and a white gap parts every two flags at any size.
void TCanvasQt::drawFlags(int x, int y, int glyph, int count, int spacing, bool stemUp, const QColor &colour)
{
    const TMusicGlyph *r = musicGlyph(glyph);
    if (!r)
        return;
    constexpr qreal gap = 1.5; // score units: a pixel and a half at full size
    QPainterPath flag;
    // Uses the same baseline point drawGlyph draws the character at, so a filled flag covers the
    // same place the text would.
    flag.addText(QPointF(x + r->box.left + r->offsetX - r->inkLeft, y + r->offsetY), r->font,
                 QString(QChar(r->character)));
    QPainterPathStroker widen;
    // A stroke twice the gap wide reaches the gap beyond the outline on each side; that margin is
    // what farther flags lose.
    widen.setWidth(2 * gap);
    widen.setJoinStyle(Qt::RoundJoin);
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath nearer;
    // The last flag, nearest the head, is painted whole; each farther one has everything painted
    // before it, plus margin, cut away.
    for (int i = count - 1; i >= 0; --i) {
        const QPainterPath f = flag.translated(0, (stemUp ? i : -i) * spacing);
        m_painter->fillPath(nearer.isEmpty() ? f : f.subtracted(nearer), colour);
        // Accumulates all flags painted so far, so each flag is kept clear of every nearer flag,
        // not just its neighbour.
        nearer = nearer.united(f).united(widen.createStroke(f));
    }
    m_painter->restore();
}

void TCanvasQt::drawGlyph(int x, int y, int glyph, const QColor &colour)
{
    const TMusicGlyph *r = musicGlyph(glyph);
    if (!r)
        return;
    m_painter->setPen(QPen(colour));
    m_painter->setFont(r->font);
    const int X = x + r->box.left + r->offsetX;
    const int Y = y + r->offsetY;
    const QString text(QChar(r->character));
    // Every other glyph is a single character at the box position less inkLeft.
    if (glyph != 55) {
        m_painter->drawText(QPoint(X - r->inkLeft, Y), text);
        return;
    }
    // The breve: the whole-note head between two pairs of bars.
    m_painter->drawText(QPoint(X + 2 - r->inkLeft, Y), text);
    const int h = r->box.bottom - r->box.top;
    const int right = x + r->offsetX + r->box.right;
    // Bars span the box height centred on the anchor: a box 10 high anchored at Y runs from Y - 5
    // to Y + 5.
    int top = y + r->offsetY - h / 2;
    // Below 0.8 scale the bars start a pixel higher.
    if (currentScale() < 0.8)
        --top;
    const int bottom = y + r->offsetY + h / 2;
    // Each bar goes through drawLine at width 1, so it is a hairline up to scale 2.
    for (int lineX : {X, X + 2, right - 3, right - 1})
        drawLine(lineX, top, lineX, bottom, 1, colour);
}

void TCanvasQt::drawDocument(int x, int y, QTextDocument *document)
{
    if (!document)
        return;
    m_painter->save();
    m_painter->translate(x, y);
    // The empty rectangle asks for no clipping; the translate, undone by restore, puts the
    // document's origin at (x, y).
    document->drawContents(m_painter, QRectF());
    m_painter->restore();
}

void TCanvasQt::drawRect(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                         const QColor &fillColour)
{
    // Pen and brush stay set afterwards and are inherited by later calls that set none.
    m_painter->setPen(solidPen(penColour, penWidth, Qt::SquareCap));
    m_painter->setBrush(QBrush(fillColour, Qt::SolidPattern));
    m_painter->drawRect(x, y, width, height);
}

void TCanvasQt::drawLine(int x1, int y1, int x2, int y2, int width, const QColor &colour)
{
    qreal penWidth = width;
    // Width 1 becomes a cosmetic zero-width pen, one device pixel at any zoom, up to scale 2;
    // above that a 1-unit pen that scales, three device pixels at scale 3.
    if (width == 1)
        penWidth = currentScale() <= 2.0 ? 0.0 : 1.0;
    m_painter->setPen(solidPen(colour, penWidth, Qt::FlatCap));
    m_painter->drawLine(x1, y1, x2, y2);
}

void TCanvasQt::drawPoint(int x, int y)
{
    m_painter->drawPoint(x, y);
}

void TCanvasQt::drawBox(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                        const QColor &fillColour)
{
    drawRect(x, y, width, height, penWidth, penColour, fillColour);
}

void TCanvasQt::fillTriangle(int x, int y, int height, int halfWidth, const QColor &colour)
{
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(QBrush(colour, Qt::SolidPattern));
    // Base corners sit halfWidth - 1 either side of x: apex (10, 0), height 6, halfWidth 4 gives a
    // base from (7, 6) to (13, 6).
    const QPolygon triangle({QPoint(x, y), QPoint(x + halfWidth - 1, y + height), QPoint(x + 1 - halfWidth, y + height)});
    m_painter->drawPolygon(triangle, Qt::OddEvenFill);
}

void TCanvasQt::drawText(int x, int y, const QString &text)
{
    // A default QPen is solid black, so any colour set before is discarded.
    m_painter->setPen(QPen());
    m_painter->drawText(QPoint(x, y), text);
}

void TCanvasQt::drawTextInRect(int x, int y, int width, int height, int flags, const QString &text)
{
    m_painter->setPen(QPen());
    m_painter->drawText(QRect(x, y, width, height), flags, text);
}

void TCanvasQt::drawTextElement(int x, int y, const TNotationTextElement &element, const QColor &colour)
{
    const TNotationTextStyle *s = notationTextStyle(element.textKind);
    if (!s)
        return;
    m_painter->setFont(s->screenFont);
    // Text kinds from tkUser on take their style's own colour and ignore the colour passed in.
    m_painter->setPen(QPen(element.textKind >= tkUser ? s->colour : colour));
    const int X = x + element.x + element.alignmentOffset;
    const int Y = y + element.y + element.secondOffset;
    // Tight styles draw at a baseline point; others lay out in a rectangle the size of the
    // element's bounds, top-aligned and allowed to spill over.
    if (s->tight)
        m_painter->drawText(QPoint(X, Y), element.text);
    else
        m_painter->drawText(QRect(X, Y, element.bounds.width(), element.bounds.height()),
                            s->alignmentFlags | Qt::TextDontClip | Qt::AlignTop, element.text);
}

void TCanvasQt::drawCurve(int x1, int y1, int x2, int y2, bool above, const QColor &colour)
{
    // A filled crescent: out along a curve with its control point 17 from the chord midpoint, back
    // along one at 15. A quadratic's middle lies half its control offset away, so 8.5 against 7.5
    // leaves one pixel at the centre, tapering to nothing.
    const int mx = notation::midpoint(x1, x2);
    const int my = notation::midpoint(y1, y2);
    QPainterPath path(QPointF(x1, y1));
    if (above) {
        path.quadTo(mx, my - 17, x2, y2);
        path.quadTo(mx, my - 15, x1, y1);
    } else {
        path.quadTo(mx, my + 15, x2, y2);
        path.quadTo(mx, my + 17, x1, y1);
    }
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->fillPath(path, QBrush(colour, Qt::SolidPattern));
    m_painter->restore();
}

void TCanvasQt::fillRect(int x, int y, int width, int height, const QColor &colour)
{
    m_painter->fillRect(x, y, width, height, QBrush(colour, Qt::SolidPattern));
}

void TCanvasQt::save()
{
    m_painter->save();
}

void TCanvasQt::restore()
{
    m_painter->restore();
}

void TCanvasQt::setAntialiasing(bool on)
{
    m_painter->setRenderHint(QPainter::Antialiasing, on);
    // Text antialiasing is switched on whatever the argument.
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
}

void TCanvasQt::setFont(const QFont &font)
{
    m_painter->setFont(font);
}

void TCanvasQt::setPenColour(const QColor &colour)
{
    m_painter->setPen(QPen(colour));
}

void TCanvasQt::scale(double sx, double sy)
{
    m_painter->scale(sx, sy);
}

void TCanvasQt::translate(double dx, double dy)
{
    m_painter->translate(dx, dy);
}

double TCanvasQt::currentScale() const
{
    return m_painter->worldTransform().m22();
}
