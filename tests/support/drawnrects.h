#pragma once
// What a score draws, as rectangles: a canvas that records every glyph (by the layout's own glyph box),
// line, box and text element it is asked to draw, in the pixels of the widget the score paints, and the
// checks that put widgets and texts beside them. Header only: the tests that use it link notation.
#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "notation/notationsymbol.h"
#include "notationview/notationwidget.h"

#include <QList>
#include <QRect>
#include <QStack>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <climits>

namespace velnor::test {

struct DrawnRect {
    QRect rect;
    QString kind; // "glyph N", "line", "box", "text"
};

class RecordingCanvas : public TCanvas
{
public:
    QList<DrawnRect> drawn;

    void drawGlyph(int x, int y, int glyph, const QColor &) override
    {
        const TNotationRect b = notation::musicGlyphBounds(glyph);
        if (b.right > b.left && b.bottom > b.top)
            add(QRect(QPoint(x + b.left, y + b.top), QPoint(x + b.right - 1, y + b.bottom - 1)),
                QStringLiteral("glyph %1").arg(glyph));
    }
    void drawDocument(int, int, QTextDocument *) override {}
    void drawRect(int x, int y, int width, int height, int, const QColor &pen, const QColor &fill) override
    {
        if (pen.alpha() > 0 || fill.alpha() > 0)
            add(QRect(x, y, width, height), QStringLiteral("box"));
    }
    void drawLine(int x1, int y1, int x2, int y2, int width, const QColor &colour) override
    {
        if (colour.alpha() == 0)
            return;
        const int w = qMax(1, width);
        add(QRect(QPoint(qMin(x1, x2), qMin(y1, y2)), QPoint(qMax(x1, x2) + (x1 == x2 ? w - 1 : 0),
                                                               qMax(y1, y2) + (y1 == y2 ? w - 1 : 0))),
            QStringLiteral("line"));
    }
    void drawPoint(int x, int y) override { add(QRect(x, y, 1, 1), QStringLiteral("point")); }
    void drawBox(int x, int y, int width, int height, int penWidth, const QColor &pen, const QColor &fill) override
    {
        drawRect(x, y, width, height, penWidth, pen, fill);
    }
    void fillTriangle(int x, int y, int height, int halfWidth, const QColor &) override
    {
        add(QRect(x - halfWidth, y, 2 * halfWidth + 1, height), QStringLiteral("triangle"));
    }
    void drawText(int x, int y, const QString &text) override
    {
        add(QRect(x, y - 10, 6 * text.size(), 12), QStringLiteral("text"));
    }
    void drawTextInRect(int x, int y, int width, int height, int, const QString &) override
    {
        add(QRect(x, y, width, height), QStringLiteral("text"));
    }
    void drawTextElement(int x, int y, const TNotationTextElement &element, const QColor &) override
    {
        if (element.text.isEmpty())
            return;
        const TNotationRect &b = element.bounds;
        add(QRect(QPoint(x + b.left, y + b.top), QPoint(x + b.right - 1, y + b.bottom - 1)),
            QStringLiteral("text ") + element.text);
    }
    void drawCurve(int x1, int y1, int x2, int y2, bool above, const QColor &) override
    {
        const int rise = above ? -6 : 6;
        add(QRect(QPoint(qMin(x1, x2), qMin(y1, y2) + qMin(0, rise)), QPoint(qMax(x1, x2), qMax(y1, y2) + qMax(0, rise))),
            QStringLiteral("curve"));
    }
    void fillRect(int x, int y, int width, int height, const QColor &colour) override
    {
        // Backgrounds are no ink.
        if (colour.alpha() > 0 && colour.lightness() < 200)
            add(QRect(x, y, width, height), QStringLiteral("fill"));
    }
    void save() override { m_stack.push(m_transform); }
    void restore() override { m_transform = m_stack.isEmpty() ? QTransform() : m_stack.pop(); }
    void setAntialiasing(bool) override {}
    void setFont(const QFont &) override {}
    void setPenColour(const QColor &) override {}
    void scale(double sx, double sy) override { m_transform.scale(sx, sy); }
    void translate(double dx, double dy) override { m_transform.translate(dx, dy); }
    double currentScale() const override { return m_transform.m22(); }

private:
    void add(const QRect &r, const QString &kind) { drawn.append({m_transform.mapRect(r), kind}); }

    QTransform m_transform;
    QStack<QTransform> m_stack;
};

// Everything the notation's score draws, whole (not only what its viewport shows), in the pixels of its
// canvas widget, where the widgets it places over the score are children.
inline QList<DrawnRect> drawnRects(TNotation *notation)
{
    RecordingCanvas canvas;
    notation->score()->paint(&canvas, INT_MIN / 4, INT_MAX / 4, INT_MIN / 4, INT_MAX / 4);
    return canvas.drawn;
}

// The drawn rectangles a rectangle of the canvas widget overlaps, as "kind at x,y wxh".
inline QStringList overlaps(const QRect &rect, const QList<DrawnRect> &drawn)
{
    QStringList found;
    for (const DrawnRect &d : drawn)
        if (d.rect.intersects(rect))
            found << QStringLiteral("%1 at %2,%3 %4x%5")
                         .arg(d.kind)
                         .arg(d.rect.x())
                         .arg(d.rect.y())
                         .arg(d.rect.width())
                         .arg(d.rect.height());
    return found;
}

} // namespace velnor::test
