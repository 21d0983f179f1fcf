/*
 * Measures and paints chord symbols written in the chord-symbol markup. draw picks romanLayout or
 * jazzLayout; each layout splits the text into parts, first walks every part through run with
 * m_paintLayout off to learn its width, derives the block height from reference letters, and only
 * when painting walks the parts again at computed positions. run handles one character at a time:
 * accidentals and chord-quality signs become music-font glyphs, everything else is text in the
 * mode's font from a process-wide table of four fonts. The painter is either borrowed or owned,
 * and an owned one is used only if begin succeeded.
 */
#include "instruments/chordpads/chordsymboltext.h"

#include "notation/notationcanvas.h"
#include "notation/notationfonts.h"
#include "ui/skincolours.h"

#include <QPainter>
#include <QStringList>

namespace {

// Staff accidentals shrunk to sit beside chord-symbol text: percent of their width and height, tuned by
// eye against the text fonts.
constexpr int accidentalWidthPercent = 70;
constexpr int accidentalHeightPercent = 62;

const char *const askedFamily = "Lucida Grande";
// Metric-close free stand-in where the asked family is not installed.
const char *const standInFamily = "DejaVu Sans";

// One font per Mode value, indexed by the mode number.
struct ChordFonts {
    QFont fonts[4];
};

ChordFonts &chordFonts()
{
    // Created on the first font selection and kept for the process (GUI thread only).
    static ChordFonts *table = [] {
        QFont::insertSubstitution(QString::fromLatin1(askedFamily), QString::fromLatin1(standInFamily));
        auto *t = new ChordFonts;
        // Indexed by Mode, this gives the main texts (JazzMain, RomanMain) 14 points and the
        // smaller texts (JazzSuperscript, RomanFigures) 11 points.
        const int points[4] = {14, 11, 14, 11};
        for (int i = 0; i < 4; ++i)
            t->fonts[i] = QFont(QString::fromLatin1(askedFamily), points[i]);
        return t;
    }();
    return *table;
}

// Returns 0 for any character that is not an accidental, and run then treats it as text; in roman
// figures a 'b' also gets 0, so it is drawn as a plain letter in the figure font.
int accidentalGlyph(ushort code, int mode)
{
    switch (code) {
    case '#': return 4;
    case 'N': return 3;
    case 'b': return mode == TChordSymbolText::RomanFigures ? 0 : 2;
    default: return 0;
    }
}

// Chord-quality glyph of a character in a mode; the large forms serve the jazz main text only.
int qualityGlyph(ushort code, int mode, int *raise)
{
    // The large signs are used only in JazzMain, so superscript and roman texts get the small
    // ones; raise lifts the sign above the baseline in pixels, e.g. 'K' by 2 in JazzMain and by 3
    // elsewhere.
    const bool large = mode == TChordSymbolText::JazzMain;
    switch (code) {
    case 'T':
        *raise = 0;
        return large ? 56 : 44;
    case 'K':
        *raise = large ? 2 : 3;
        return large ? 57 : 45;
    case 'J':
        *raise = large ? 2 : 3;
        return large ? 58 : 46;
    default:
        return 0;
    }
}

} // namespace

// Without a painter every draw only measures; the metrics hold the default font until selectFont
// runs.
TChordSymbolText::TChordSymbolText() : m_metrics(QFont()) {}

TChordSymbolText::TChordSymbolText(QPaintDevice *device) : m_metrics(QFont())
{
    m_painter = new QPainter;
    m_ownsPainter = true;
    // begin can fail on a device that cannot be painted; m_paintingActive records this, and every
    // painting path checks it, so a failed begin leaves the object measuring only.
    m_paintingActive = m_painter->begin(device);
}

TChordSymbolText::TChordSymbolText(QPainter *painter) : m_metrics(QFont()), m_painter(painter) {}

TChordSymbolText::~TChordSymbolText()
{
    if (m_ownsPainter)
        delete m_painter;
}

const QFont &TChordSymbolText::modeFont(int mode)
{
    // Out-of-range modes are clamped, e.g. -1 gets the JazzMain font and 7 the RomanFigures font.
    return chordFonts().fonts[qBound(0, mode, 3)];
}

QString TChordSymbolText::fontFamily()
{
    return QString::fromLatin1(askedFamily);
}

QString TChordSymbolText::substituteFamily()
{
    return QString::fromLatin1(standInFamily);
}

void TChordSymbolText::selectFont(int mode)
{
    m_font = &modeFont(mode);
    // With a usable painter the metrics come from the painter, so they match the device being
    // painted on; otherwise they come from the font alone.
    if (m_painter && (!m_ownsPainter || m_paintingActive)) {
        m_painter->setFont(*m_font);
        m_metrics = m_painter->fontMetrics();
    } else {
        m_metrics = QFontMetrics(*m_font);
    }
}

int TChordSymbolText::tightHeight(int mode, QChar character)
{
    selectFont(mode);
    return m_metrics.tightBoundingRect(QString(character)).height();
}

int TChordSymbolText::run(const QString &part, int partMode, int x, int baseline, int superBaseline)
{
    QPainter *p = (m_painter && (!m_ownsPainter || m_paintingActive)) ? m_painter : nullptr;
    const bool paint = p && m_paintLayout;
    // A superscript part begins in main text; each '!' flips between superscript and main, moving
    // the baseline with it. For example, "7!b9!" puts "7" on the main baseline, "b9" on the
    // superscript baseline, and returns to main.
    int mode = partMode == JazzSuperscript ? JazzMain : partMode;
    bool toggle = false;
    int currentBaseline = baseline;
    int width = 0;
    QColor penColour;
    if (paint) {
        penColour = p->pen().color();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setRenderHint(QPainter::TextAntialiasing, true);
    }
    for (const QChar ch : part) {
        const ushort code = ch.unicode();
        // The toggle character is neither drawn nor counted in the width.
        if (code == '!') {
            toggle = !toggle;
            mode = (partMode == JazzSuperscript && toggle) ? JazzSuperscript : JazzMain;
            currentBaseline = mode == JazzSuperscript ? superBaseline : baseline;
            continue;
        }
        int advance = 0;
        int raise = 0;
        // Only Latin-1 codes are looked up in the glyph tables; any other character is drawn as
        // text.
        if (const int glyph = code <= 255 ? accidentalGlyph(code, mode) : 0) {
            const TMusicGlyph *g = notation::musicGlyph(glyph);
            if (g) {
                // The glyph advance is scaled to 70 percent and rounded, e.g. a box 13 wide gives
                // (910 + 50) / 100 = 9; the glyph that accidentalGlyph gives to 'b' outside
                // figures sits a further 2 pixels closer to the next character.
                advance = (g->box.width() * accidentalWidthPercent + 50) / 100;
                if (glyph == 2)
                    advance -= 2;
                if (paint) {
                    p->save();
                    // The origin moves to the character position just below the baseline (3 pixels
                    // below while toggled, 1 otherwise), is scaled, and is then shifted so the
                    // glyph box's left-bottom corner lands on that origin.
                    p->translate(x, currentBaseline + (toggle ? 3 : 1));
                    p->scale(accidentalWidthPercent / 100.0, accidentalHeightPercent / 100.0);
                    p->translate(-g->box.left, -g->box.bottom);
                    TCanvasQt(p).drawGlyph(0, 0, glyph, penColour);
                    // Restoring undoes the scale so it does not shrink the characters that follow.
                    p->restore();
                }
            }
        } else if (const int quality = code <= 255 ? qualityGlyph(code, mode, &raise) : 0) {
            const TMusicGlyph *g = notation::musicGlyph(quality);
            if (g) {
                advance = g->box.width();
                if (paint)
                    TCanvasQt(p).drawGlyph(x - g->box.left, currentBaseline - raise, quality, penColour);
            }
        } else {
            // The font is re-selected for every text character because the mode can change at any
            // toggle.
            selectFont(mode);
            advance = m_metrics.horizontalAdvance(ch);
            if (paint) {
                p->setPen(penColour);
                p->drawText(QPoint(x, currentBaseline), QString(ch));
                // The minus sign is drawn a second time one pixel lower, which thickens it.
                if (code == '-')
                    p->drawText(QPoint(x, currentBaseline + 1), QString(ch));
            }
        }
        x += advance;
        width += advance;
    }
    return width;
}

int TChordSymbolText::romanLayout(const QString &text, bool paint, bool leftAligned, int width, int height,
                                  int *outHeight)
{
    // Only the first slash splits off the bass. For "vii|ø7/V" the numeral is "vii", the sign "ø",
    // one figure "7" and the bass "V"; for "vii|o" the sign is "o" and the emptied figure list is
    // cleared, so n is 0.
    const int slashAt = text.indexOf(QLatin1Char('/'));
    const QString head = slashAt < 0 ? text : text.left(slashAt);
    const QString bass = slashAt < 0 ? QString() : text.mid(slashAt + 1);
    QStringList figures = head.split(QLatin1Char('|'));
    const QString numeral = figures.takeFirst();
    QString sign;
    if (!figures.isEmpty() && !figures.first().isEmpty()
        && (figures.first().at(0) == QLatin1Char('o') || figures.first().at(0) == QChar(0x00F8))) {
        sign = figures.first().left(1);
        figures.first().remove(0, 1);
        if (figures.first().isEmpty() && figures.size() == 1)
            figures.clear();
    }
    const int n = figures.size();

    // Measuring pass: widths only, nothing painted.
    m_paintLayout = false;
    const int numeralWidth = run(numeral, RomanMain, 0, 0, 0);
    const int signWidth = sign.isEmpty() ? 0 : run(sign, RomanFigures, 0, 0, 0);
    int figureWidth = 0;
    for (const QString &line : figures)
        figureWidth = qMax(figureWidth, run(line, RomanFigures, 0, 0, 0));
    int slashWidth = 0;
    int bassWidth = 0;
    if (!bass.isEmpty()) {
        slashWidth = run(QStringLiteral("/"), RomanMain, 0, 0, 0);
        bassWidth = run(bass, RomanMain, 0, 0, 0);
    }
    int total = numeralWidth + signWidth + figureWidth;
    // The 4 pixels are the two 2-pixel gaps the painting pass leaves before the slash and before
    // the bass.
    if (!bass.isEmpty() && bassWidth > 0)
        total += slashWidth + bassWidth + 4;
    const int r = tightHeight(RomanMain, QLatin1Char('V'));
    const int p = tightHeight(RomanFigures, QLatin1Char('7'));
    *outHeight = n == 0 ? r : n == 1 ? r + p / 2 : (p + 1) * n;
    if (!paint)
        return total;

    m_paintLayout = true;
    // Centring example: a 60-pixel rect with a 40-pixel symbol starts at x = 10.
    int x = leftAligned ? 4 : (width - total) / 2;
    // b is the baseline that centres a numeral of height r vertically; m, the middle of the rect,
    // anchors the figures.
    const int b = (r + height) / 2;
    const int m = height / 2;
    run(numeral, RomanMain, x, b, b);
    x += numeralWidth;
    run(sign, RomanFigures, x, m, m);
    x += signWidth;
    // One figure sits on the middle line, two stack downwards from it p + 1 apart, and three are
    // centred around m + p / 2.
    if (n == 1) {
        run(figures[0], RomanFigures, x, m, m);
    } else if (n == 2) {
        run(figures[0], RomanFigures, x, m, m);
        run(figures[1], RomanFigures, x, m + p + 1, m + p + 1);
    } else if (n == 3) {
        const int mid = m + p / 2;
        run(figures[0], RomanFigures, x, mid - p - 1, mid - p - 1);
        run(figures[1], RomanFigures, x, mid, mid);
        run(figures[2], RomanFigures, x, mid + p + 1, mid + p + 1);
    }
    if (!bass.isEmpty()) {
        x += n == 0 ? 2 : figureWidth + 2;
        run(QStringLiteral("/"), RomanMain, x, b, b);
        run(bass, RomanMain, x + slashWidth + 2, b, b);
    }
    // Switched off again so later measuring calls through run do not paint.
    m_paintLayout = false;
    return total;
}

int TChordSymbolText::jazzLayout(const QString &text, bool paint, bool leftAligned, int width, int height,
                                 int *outHeight)
{
    QString first;
    QString middle;
    QString last;
    // Split at up to two bars: "C|7!b9!|/E" gives first "C", middle "7!b9!" and last "/E"; text
    // without a bar is all middle part.
    const int firstBar = text.indexOf(QLatin1Char('|'));
    if (firstBar < 0) {
        middle = text;
    } else {
        first = text.left(firstBar);
        const int secondBar = text.indexOf(QLatin1Char('|'), firstBar + 1);
        if (secondBar < 0) {
            middle = text.mid(firstBar + 1);
        } else {
            middle = text.mid(firstBar + 1, secondBar - firstBar - 1);
            last = text.mid(secondBar + 1);
        }
    }
    m_paintLayout = false;
    const int firstWidth = run(first, JazzMain, 0, 0, 0);
    const int middleWidth = run(middle, JazzSuperscript, 0, 0, 0);
    const int lastWidth = run(last, JazzMain, 0, 0, 0);
    const int total = firstWidth + middleWidth + lastWidth;
    const int mb = tightHeight(JazzMain, QLatin1Char('M'));
    const int ms = tightHeight(JazzSuperscript, QLatin1Char('M'));
    *outHeight = mb * 130 / 100 + ms / 3;
    if (!paint)
        return total;

    m_paintLayout = true;
    int x = leftAligned ? 2 : (width - total) / 2;
    // e is the top of a vertically centred main capital; the superscript baseline puts a
    // superscript capital's top a third of its height above that top.
    const int e = (height - mb) / 2;
    const int mainBaseline = e + mb;
    const int superBaseline = e + ms - ms / 3;
    run(first, JazzMain, x, mainBaseline, mainBaseline);
    x += firstWidth;
    run(middle, JazzSuperscript, x, mainBaseline, superBaseline);
    x += middleWidth;
    run(last, JazzMain, x, mainBaseline, mainBaseline);
    m_paintLayout = false;
    return total;
}

QSize TChordSymbolText::draw(bool jazz, const QString &text, bool disabled, const QRect &rect, bool leftAligned,
                             const QColor &colour)
{
    int height = 0;
    int width = 0;
    // The layouts work in rect-local coordinates, which is why only the rect's width and height
    // are passed to them; save and restore keep the translation and pen from reaching the caller's
    // painter.
    const bool canPaint = m_painter && (!m_ownsPainter || m_paintingActive);
    if (canPaint) {
        m_painter->save();
        QColor pen = colour;
        if (disabled) {
            // Where the skin defines no disabled colour, a mid grey is used.
            pen = skinColour(QStringLiteral("Progression_Disabled"));
            if (!pen.isValid())
                pen = QColor(0xA0, 0xA0, 0xA0);
        }
        m_painter->setPen(pen);
        m_painter->translate(rect.topLeft());
    }
    width = jazz ? jazzLayout(text, canPaint, leftAligned, rect.width(), rect.height(), &height)
                 : romanLayout(text, canPaint, leftAligned, rect.width(), rect.height(), &height);
    if (canPaint)
        m_painter->restore();
    return QSize(width, height);
}
