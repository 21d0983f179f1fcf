/*
 * Provides notation test doubles and builders. TRecordingCanvas turns every drawing call into one
 * line of text appended to calls, so tests compare strings. TFixedNotationMetrics answers glyph
 * bounds and text sizes from fixed numbers, so layouts do not depend on the fonts installed. The
 * notationtest builders parse tokens such as "4.C#5+E5t3:2/8~" into events and voices, and turn
 * events, voices, start ticks, beams and beam runs back into text for comparison. A startup hook
 * points the resource folder at VELNOR_SHARE_DIR.
 */
#include "notationtestsupport.h"

#include "database/resourcefiles.h"
#include "notation/notationsymbol.h"
#include "support/testmain.h"

#include <QTextDocument>

namespace {

// The music font is found in the build's share folder.
const bool resourceFolderHook = [] {
    // The lambda runs during static initialisation and only registers the hook. The bool exists
    // only so that the lambda runs.
    velnor::test::addStartupHook([] {
        const QByteArray share = qgetenv("VELNOR_SHARE_DIR");
        // An unset or empty variable leaves the resource folder as it was.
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
    // An opaque colour prints as "#rrggbb". Any other alpha prints as "#aarrggbb", so a
    // translucent colour never looks the same as an opaque one.
    return colour.alpha() == 255 ? colour.name() : colour.name(QColor::HexArgb);
}

void TRecordingCanvas::drawGlyph(int x, int y, int glyph, const QColor &colour)
{
    calls << QStringLiteral("glyph(%1,%2,%3,%4)").arg(x).arg(y).arg(glyph).arg(colourText(colour));
}

void TRecordingCanvas::drawDocument(int x, int y, QTextDocument *document)
{
    // A null document is recorded with empty text.
    calls << QStringLiteral("document(%1,%2,'%3')").arg(x).arg(y).arg(document ? document->toPlainText() : QString());
}

void TRecordingCanvas::drawRect(int x, int y, int width, int height, int penWidth, const QColor &penColour,
                                const QColor &fillColour)
{
    // The two colours go through one multi-argument arg, which fills %6 and %7 in a single pass.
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

// The recorded position is absolute. With x 10, element.x 3 and alignmentOffset -2, the x written
// is 11, and y adds element.y and secondOffset the same way.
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

// m_scale collects only the vertical factors. For example, scale(2,3) called twice leaves it
// multiplied by 9, while both factors are recorded in calls.
void TRecordingCanvas::scale(double sx, double sy)
{
    m_scale *= sy;
    calls << QStringLiteral("scale(%1,%2)").arg(sx).arg(sy);
}

// Translation is recorded only. It changes no stored state.
void TRecordingCanvas::translate(double dx, double dy)
{
    calls << QStringLiteral("translate(%1,%2)").arg(dx).arg(dy);
}

namespace {

// Each entry is a glyph number and its fixed bounds. The four numbers go straight into
// TNotationRect's brace initialiser.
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

// This is a linear search that returns the first match. A glyph missing from the table gets a
// default-constructed rectangle.
TNotationRect TFixedNotationMetrics::glyphBounds(int glyph) const
{
    for (const FixedGlyph &g : fixedGlyphs)
        if (g.glyph == glyph)
            return g.box;
    return TNotationRect();
}

QSize TFixedNotationMetrics::textSize(const TNotationTextStyle &style, const QString &text) const
{
    // Each character is 7 pixels wide, and the height is 10 for tight styles and 14 otherwise. For
    // example, "Chord" measures 35 by 14.
    return QSize(7 * text.size(), style.tight ? 10 : 14);
}

int TFixedNotationMetrics::braceWidth(int pixelSize) const
{
    // This is integer arithmetic. A pixel size of 50 gives 4, and 12 gives 96/100, which truncates
    // to 0.
    return pixelSize * 8 / 100;
}

QSize TFixedNotationMetrics::documentSize(QTextDocument *document) const
{
    // Each plain-text character is 5 pixels wide, plus 1, at a fixed height of 18. For example,
    // "abc" gives 16 by 18. A document is required.
    return QSize(5 * document->toPlainText().size() + 1, 18);
}

// ---- model builders -----------------------------------------------------------------------------

#include "notation/notationvoice.h"

#include <QRegularExpression>

namespace notationtest {

namespace {

// The letters C to B map to 0 to 6, and the accidentals bb, b, none, # and x map to 0 to 4. The
// note name is letter*5 + accidental. For example, "F#4" gives 3*5 + 3 = 18 and octave 4. Octaves
// are a single digit.
bool pitchFrom(const QString &text, int &noteName, int &octave)
{
    static const QRegularExpression pitch(QStringLiteral("^([A-G])(#|b|x|bb)?(\\d)$"));
    const QRegularExpressionMatch m = pitch.match(text);
    if (!m.hasMatch())
        return false;
    const int letter = QStringLiteral("CDEFGAB").indexOf(m.captured(1));
    const QString acc = m.captured(2);
    const int index = acc == QLatin1String("bb") ? 0
                      : acc == QLatin1String("b") ? 1
                      : acc == QLatin1String("#") ? 3
                      : acc == QLatin1String("x") ? 4
                                                  : 2;
    noteName = letter * 5 + index;
    octave = m.captured(3).toInt();
    return true;
}

QString pitchText(int noteName, int octave)
{
    // The division by 5 undoes the letter and the remainder undoes the accidental. For example, 18
    // gives 'F' and "#".
    if (noteName == notationNoNoteName)
        return QStringLiteral("none");
    static const char *const acc[] = {"bb", "b", "", "#", "x"};
    return QString(QChar(QStringLiteral("CDEFGAB").at(noteName / 5))) + QLatin1String(acc[noteName % 5])
           + QString::number(octave);
}

} // namespace

// A token is a duration, some dots, then 'r' or pitches joined by '+'. An optional "tL:R/B" sets
// the tuplet, and a trailing '~' ties every note. An empty body means B5, so "8" is an eighth note
// on B5. A token that does not match asserts in debug builds.
TNotationEvent *eventFrom(const QString &token)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d+)(\\.*)(r|[A-G#bx0-9+]*)?(?:t(\\d+):(\\d+)/(\\d+))?(~)?$"));
    const QRegularExpressionMatch m = re.match(token);
    Q_ASSERT_X(m.hasMatch(), "eventFrom", qPrintable(token));
    auto *e = new TNotationEvent;
    e->duration = m.captured(1).toInt();
    e->dotCount = m.captured(2).size();
    const QString body = m.captured(3);
    if (body == QLatin1String("r")) {
        e->rest = true;
    } else {
        const QStringList pitches = body.isEmpty() ? QStringList{QStringLiteral("B5")} : body.split(QLatin1Char('+'));
        for (const QString &p : pitches) {
            int noteName = 0;
            int octave = 0;
            const bool ok = pitchFrom(p, noteName, octave);
            Q_ASSERT_X(ok, "eventFrom", qPrintable(p));
            Q_UNUSED(ok)
            e->notes.addNote(noteName, octave, !m.captured(7).isEmpty());
        }
    }
    if (!m.captured(4).isEmpty()) {
        e->tupletLeft = m.captured(4).toInt();
        e->tupletRight = m.captured(5).toInt();
        e->tupletBase = m.captured(6).toInt();
    }
    // The flag is updated only after the notes and the tuplet are set.
    e->updateFlag();
    return e;
}

// The stem direction has to be set before the three layout passes, which run in this order. The
// caller owns the returned event.
std::unique_ptr<TNotationEvent> laidOut(const QString &token, int stemDirection)
{
    std::unique_ptr<TNotationEvent> e(eventFrom(token));
    e->stemDirection = stemDirection;
    e->prepareLayout(false, true, true, false);
    e->layoutParts();
    e->layout(true);
    return e;
}

// Regrouping tuplets and computing start times happen once, after all the tokens have been added.
void fillVoice(TNotationVoice &voice, const QString &spec)
{
    for (const QString &token : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        voice.addEvent(eventFrom(token));
    voice.regroupTuplets();
    voice.updateEventTimes();
}

// The voice is allocated here, and the caller owns it.
TNotationVoice *voiceFrom(const QString &spec)
{
    auto *v = new TNotationVoice;
    fillVoice(*v, spec);
    return v;
}

// This reverses eventFrom, except that ties are not written and the default pitch is spelled out,
// so "8" reads back as "8B5".
QString eventText(const TNotationEvent &e)
{
    QString text = QString::number(e.duration) + QString(e.dotCount, QLatin1Char('.'));
    if (e.rest) {
        text += QLatin1Char('r');
    } else {
        QStringList pitches;
        for (int i = 0; i < e.noteCount(); ++i)
            pitches << pitchText(e.note(i)->noteName, e.note(i)->octave);
        text += pitches.join(QLatin1Char('+'));
    }
    if (e.hasTuplet())
        text += QStringLiteral("t%1:%2/%3").arg(e.tupletLeft).arg(e.tupletRight).arg(e.tupletBase);
    return text;
}

QString voiceText(const TNotationVoice &voice)
{
    QStringList tokens;
    for (int i = 0; i < voice.eventCount(); ++i)
        tokens << eventText(*voice.event(i));
    return tokens.join(QLatin1Char(' '));
}

// The ticks are meaningful only after updateEventTimes has run, which fillVoice does.
QString timesText(const TNotationVoice &voice)
{
    QStringList ticks;
    for (int i = 0; i < voice.eventCount(); ++i)
        ticks << QString::number(voice.event(i)->startTick());
    return ticks.join(QLatin1Char(' '));
}

// Each event is written as side 0's three levels, then '|', then side 1's. Style 0, 1 and 2 print
// as n, b and f, so an event beamed only on side 1's first level reads "nnn|fnn".
QString beamText(const TNotationVoice &voice)
{
    static const char styles[] = {'n', 'b', 'f'};
    QStringList events;
    for (int i = 0; i < voice.eventCount(); ++i) {
        QString text;
        for (int side = 0; side < 2; ++side) {
            if (side == 1)
                text += QLatin1Char('|');
            for (int level = 0; level < 3; ++level)
                text += QLatin1Char(styles[voice.event(i)->beams[side][level].style]);
        }
        events << text;
    }
    return events.join(QLatin1Char(' '));
}

// A run grows while the current event's side-1 level-0 beam is full. If only the first of four
// events has one, the result is "2,1,1". If the first three have one, the result is "4".
QString runsText(const TNotationVoice &voice)
{
    QStringList runs;
    for (int i = 0; i < voice.eventCount();) {
        int j = i;
        while (j + 1 < voice.eventCount() && voice.event(j)->beams[1][0].style == bsFull)
            ++j;
        runs << QString::number(j - i + 1);
        i = j + 1;
    }
    return runs.join(QLatin1Char(','));
}

} // namespace notationtest
