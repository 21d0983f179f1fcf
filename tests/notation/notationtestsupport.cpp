#include "notationtestsupport.h"

#include "database/resourcefiles.h"
#include "notation/notationsymbol.h"
#include "support/testmain.h"

#include <QTextDocument>

namespace {

// The music font is found in the build's share folder.
const bool resourceFolderHook = [] {
    velnor::test::addStartupHook([] {
        const QByteArray share = qgetenv("VELNOR_SHARE_DIR");
        if (!share.isEmpty())
            setResourceFolder(QString::fromLocal8Bit(share));
    });
    return true;
}();

} // namespace

QString colourText(const QColor &colour)
{
    if (!colour.isValid())
        return QStringLiteral("invalid");
    return colour.alpha() == 255 ? colour.name() : colour.name(QColor::HexArgb);
}

void TRecordingCanvas::drawGlyph(int x, int y, int glyph, const QColor &colour)
{
    calls << QStringLiteral("glyph(%1,%2,%3,%4)").arg(x).arg(y).arg(glyph).arg(colourText(colour));
}

void TRecordingCanvas::drawDocument(int x, int y, QTextDocument *document)
{
    calls << QStringLiteral("document(%1,%2,'%3')").arg(x).arg(y).arg(document ? document->toPlainText() : QString());
}

void TRecordingCanvas::drawRect(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                                const QColor &fillColour)
{
    calls << QStringLiteral("rect(%1,%2,%3,%4,%5,%6,%7)")
                 .arg(x).arg(y).arg(width).arg(height).arg(penWidth).arg(colourText(penColour), colourText(fillColour));
}

void TRecordingCanvas::drawLine(int x1, int y1, int x2, int y2, int width, const QColor &colour)
{
    calls << QStringLiteral("line(%1,%2,%3,%4,%5,%6)").arg(x1).arg(y1).arg(x2).arg(y2).arg(width).arg(colourText(colour));
}

void TRecordingCanvas::drawPoint(int x, int y)
{
    calls << QStringLiteral("point(%1,%2)").arg(x).arg(y);
}

void TRecordingCanvas::drawBox(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                               const QColor &fillColour)
{
    calls << QStringLiteral("box(%1,%2,%3,%4,%5,%6,%7)")
                 .arg(x).arg(y).arg(width).arg(height).arg(penWidth).arg(colourText(penColour), colourText(fillColour));
}

void TRecordingCanvas::fillTriangle(int x, int y, int height, int halfWidth, const QColor &colour)
{
    calls << QStringLiteral("triangle(%1,%2,%3,%4,%5)").arg(x).arg(y).arg(height).arg(halfWidth).arg(colourText(colour));
}

void TRecordingCanvas::drawText(int x, int y, const QString &text)
{
    calls << QStringLiteral("text(%1,%2,'%3')").arg(x).arg(y).arg(text);
}

void TRecordingCanvas::drawTextInRect(int x, int y, int width, int height, int flags, const QString &text)
{
    calls << QStringLiteral("textInRect(%1,%2,%3,%4,%5,'%6')").arg(x).arg(y).arg(width).arg(height).arg(flags).arg(text);
}

void TRecordingCanvas::drawTextElement(int x, int y, const TNotationTextElement &element, const QColor &colour)
{
    calls << QStringLiteral("textElement(%1,%2,'%3',%4,%5)")
                 .arg(x + element.x + element.alignmentOffset)
                 .arg(y + element.y + element.secondOffset)
                 .arg(element.text)
                 .arg(element.textKind)
                 .arg(colourText(colour));
}

void TRecordingCanvas::drawCurve(int x1, int y1, int x2, int y2, bool above, const QColor &colour)
{
    calls << QStringLiteral("curve(%1,%2,%3,%4,%5,%6)")
                 .arg(x1).arg(y1).arg(x2).arg(y2).arg(above ? "above" : "below").arg(colourText(colour));
}

void TRecordingCanvas::fillRect(int x, int y, int width, int height, const QColor &colour)
{
    calls << QStringLiteral("fill(%1,%2,%3,%4,%5)").arg(x).arg(y).arg(width).arg(height).arg(colourText(colour));
}

void TRecordingCanvas::save()
{
    calls << QStringLiteral("save");
}

void TRecordingCanvas::restore()
{
    calls << QStringLiteral("restore");
}

void TRecordingCanvas::setAntialiasing(bool on)
{
    calls << QStringLiteral("antialiasing(%1)").arg(on ? "on" : "off");
}

void TRecordingCanvas::setFont(const QFont &font)
{
    calls << QStringLiteral("font(%1,%2)").arg(font.family()).arg(font.pixelSize());
}

void TRecordingCanvas::setPenColour(const QColor &colour)
{
    calls << QStringLiteral("pen(%1)").arg(colourText(colour));
}

void TRecordingCanvas::scale(double sx, double sy)
{
    m_scale *= sy;
    calls << QStringLiteral("scale(%1,%2)").arg(sx).arg(sy);
}

void TRecordingCanvas::translate(double dx, double dy)
{
    calls << QStringLiteral("translate(%1,%2)").arg(dx).arg(dy);
}

namespace {

struct FixedGlyph {
    int glyph;
    TNotationRect box;
};

const FixedGlyph fixedGlyphs[] = {
    {1, {-8, -17, 9, 7}},     // accidentalDoubleFlat
    {2, {-4, -18, 6, 7}},     // accidentalFlat
    {3, {-3, -14, 5, 13}},    // accidentalNatural
    {4, {-5, -14, 6, 14}},    // accidentalSharp
    {5, {-5, -5, 6, 5}},      // accidentalDoubleSharp
    {6, {-13, -45, 14, 25}},  // gClef
    {7, {-13, -10, 14, 25}},  // fClef
    {8, {-14, -20, 14, 20}},  // cClef
    {9, {-7, -20, 8, 0}},     // unpitchedPercussionClef1
    {10, {-8, -4, 9, 6}},     // noteheadWhole
    {19, {-5, -15, 6, 15}},   // restQuarter
    {20, {-5, -7, 5, 10}},    // rest8th
    {21, {-6, -7, 7, 20}},    // rest16th
    {22, {-7, -17, 8, 20}},   // rest32nd
    {23, {-6, -4, 6, 6}},     // noteheadHalf
    {24, {-6, -4, 6, 6}},     // noteheadBlack
    {25, {-5, 0, 6, 32}},     // flag8thUp
    {26, {-5, 0, 6, 33}},     // flag16thUp
    {28, {-6, -32, 6, 1}},    // flag8thDown
    {29, {-6, -32, 6, 0}},    // flag16thDown
    {31, {-2, 2, 2, 6}},      // augmentationDot
    {32, {-8, -10, 9, 10}},   // timeSigCommon
    {33, {-8, -14, 9, 14}},   // timeSigCutCommon
    {34, {-8, -10, 9, 10}},   // timeSig0
    {35, {-6, -10, 6, 10}},   // timeSig1
    {36, {-8, -10, 8, 10}},   // timeSig2
    {37, {-7, -10, 8, 10}},   // timeSig3
    {38, {-8, -10, 9, 10}},   // timeSig4
    {39, {-7, -10, 7, 10}},   // timeSig5
    {40, {-8, -10, 8, 10}},   // timeSig6
    {41, {-8, -10, 8, 10}},   // timeSig7
    {42, {-8, -10, 8, 10}},   // timeSig8
    {43, {-8, -10, 8, 10}},   // timeSig9
    {55, {-10, -4, 11, 6}},   // noteheadWhole with the breve's bars
};

} // namespace

TNotationRect TFixedNotationMetrics::glyphBounds(int glyph) const
{
    for (const FixedGlyph &g : fixedGlyphs)
        if (g.glyph == glyph)
            return g.box;
    return TNotationRect();
}

QSize TFixedNotationMetrics::textSize(const TNotationTextStyle &style, const QString &text) const
{
    return QSize(7 * text.size(), style.tight ? 10 : 14);
}

int TFixedNotationMetrics::braceWidth(int pixelSize) const
{
    return pixelSize * 8 / 100;
}

QSize TFixedNotationMetrics::documentSize(QTextDocument *document) const
{
    return QSize(5 * document->toPlainText().size() + 1, 18);
}
