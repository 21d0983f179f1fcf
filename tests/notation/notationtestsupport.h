#pragma once
// Test doubles of notation drawing: a canvas that records every call as a line of text, and a fixed
// metrics table, so that layout and drawing give exact numbers whatever fonts the machine has.
#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"

#include <QMetaType>
#include <QStringList>

#include <memory>

Q_DECLARE_METATYPE(TNotationRect)

class TRecordingCanvas : public TCanvas
{
public:
    void drawGlyph(int x, int y, int glyph, const QColor &colour) override;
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
    double currentScale() const override { return m_scale; }

    QStringList calls;

private:
    double m_scale = 1.0;
};

// Glyph boxes from the SMuFL bounding boxes of the glyphs at 10 units to a staff space, anchored as the
// glyph table anchors them; texts 7 units a character and 10 (tight) or 14 high; documents 5 units a
// character plus 1, 18 high; the brace 8 per cent of its pixel size.
class TFixedNotationMetrics : public TNotationMetrics
{
public:
    TNotationRect glyphBounds(int glyph) const override;
    QSize textSize(const TNotationTextStyle &style, const QString &text) const override;
    int braceWidth(int pixelSize) const override;
    QSize documentSize(QTextDocument *document) const override;
};

// Installs the fixed metrics for as long as it lives.
class TFixedMetricsScope
{
public:
    TFixedMetricsScope() { notation::setNotationMetrics(&m_metrics); }
    ~TFixedMetricsScope() { notation::setNotationMetrics(nullptr); }
    TFixedMetricsScope(const TFixedMetricsScope &) = delete;
    TFixedMetricsScope &operator=(const TFixedMetricsScope &) = delete;

private:
    TFixedNotationMetrics m_metrics;
};

// "#rrggbb", or "#aarrggbb" when not opaque.
QString colourText(const QColor &colour);

class TNotationEvent;
class TNotationVoice;

namespace notationtest {

// One event from a token: value, dots ("."), then "r" for a rest or pitches joined by "+" ("C5", "F#5",
// "Bb4", "Dx6"), then an optional tuplet "t<left>:<right>/<base>" and "~" for a tie on every note. A token
// without pitch or "r" is a B5 (the middle line of a treble staff).
TNotationEvent *eventFrom(const QString &token);
// Events from blank-separated tokens, with their times updated.
TNotationVoice *voiceFrom(const QString &spec);
void fillVoice(TNotationVoice &voice, const QString &spec);
// The tokens of a voice (pitches always written; tuplets as "t3:2/8").
QString voiceText(const TNotationVoice &voice);
QString eventText(const TNotationEvent &event);
// An event from a token, prepared and laid out on its own with the stem request.
std::unique_ptr<TNotationEvent> laidOut(const QString &token, int stemDirection = sdEither);
// The start ticks of the events, blank-separated.
QString timesText(const TNotationVoice &voice);
// Per event "<left levels>|<right levels>", n none, b broken, f full.
QString beamText(const TNotationVoice &voice);
// The lengths of the runs joined by primary beams (a lone event counts 1), comma-separated.
QString runsText(const TNotationVoice &voice);

} // namespace notationtest
