#pragma once
// The drawing surface of notation. Every notation symbol draws through a TCanvas and never on a painter
// directly; TCanvasQt is the painter-backed one, a short-lived object made around a painter that is
// already begun (it neither begins nor ends it). Coordinates are integer pixels in the painter's current,
// possibly scaled, coordinate system.
#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QTextDocument;
struct TNotationTextElement;

class TCanvas
{
public:
    virtual ~TCanvas() = default;

    // A music-font glyph (glyph number of the glyph table) anchored at the point.
    virtual void drawGlyph(int x, int y, int glyph, const QColor &colour) = 0;
    // A note's flags: count copies of a flag glyph, the first anchored at the point, each further one a
    // spacing nearer the note head (downward for an upward stem). By default the glyph drawn count times.
    virtual void drawFlags(int x, int y, int glyph, int count, int spacing, bool stemUp, const QColor &colour);
    // An HTML document with its top left at the point, unclipped.
    virtual void drawDocument(int x, int y, QTextDocument *document) = 0;
    virtual void drawRect(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                          const QColor &fillColour) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2, int width, const QColor &colour) = 0;
    virtual void drawPoint(int x, int y) = 0;
    virtual void drawBox(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                         const QColor &fillColour) = 0;
    // Apex at (x, y), base height below it.
    virtual void fillTriangle(int x, int y, int height, int halfWidth, const QColor &colour) = 0;
    // Text with its baseline origin at the point, in the current font and a black pen.
    virtual void drawText(int x, int y, const QString &text) = 0;
    virtual void drawTextInRect(int x, int y, int width, int height, int flags, const QString &text) = 0;
    // A text element in the font of its text kind, at the point plus the element's position and offsets.
    virtual void drawTextElement(int x, int y, const TNotationTextElement &element, const QColor &colour) = 0;
    // A tie from (x1, y1) to (x2, y2), arching upward when above is set.
    virtual void drawCurve(int x1, int y1, int x2, int y2, bool above, const QColor &colour) = 0;
    virtual void fillRect(int x, int y, int width, int height, const QColor &colour) = 0;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void setAntialiasing(bool on) = 0;
    virtual void setFont(const QFont &font) = 0;
    virtual void setPenColour(const QColor &colour) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void translate(double dx, double dy) = 0;
    // The vertical scale factor of the current transform.
    virtual double currentScale() const = 0;
};

class TCanvasQt : public TCanvas
{
public:
    explicit TCanvasQt(QPainter *painter) : m_painter(painter) {}

    void drawGlyph(int x, int y, int glyph, const QColor &colour) override;
    void drawFlags(int x, int y, int glyph, int count, int spacing, bool stemUp, const QColor &colour) override;
    void drawDocument(int x, int y, QTextDocument *document) override;
    void drawRect(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                  const QColor &fillColour) override;
    void drawLine(int x1, int y1, int x2, int y2, int width, const QColor &colour) override;
    void drawPoint(int x, int y) override;
    void drawBox(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                 const QColor &fillColour) override;
    void fillTriangle(int x, int y, int height, int halfWidth, const QColor &colour) override;
    void drawText(int x, int y, const QString &text) override;
    void drawTextInRect(int x, int y, int width, int height, int flags, const QString &text) override;
    void drawTextElement(int x, int y, const TNotationTextElement &element, const QColor &colour) override;
    void drawCurve(int x1, int y1, int x2, int y2, bool above, const QColor &colour) override;
    void fillRect(int x, int y, int width, int height, const QColor &colour) override;
    void save() override;
    void restore() override;
    void setAntialiasing(bool on) override;
    void setFont(const QFont &font) override;
    void setPenColour(const QColor &colour) override;
    void scale(double sx, double sy) override;
    void translate(double dx, double dy) override;
    double currentScale() const override;

    QPainter *painter() const { return m_painter; }

private:
    QPainter *m_painter;
};
