#pragma once
// The process-wide font set-up of notation: the music font, the glyph table with its metrics, and the
// text styles of notation texts (seven built in, more registered at run time).
//
// The music font is Bravura, a SMuFL font shipped unmodified as "fonts:Bravura.otf"; the family name the
// notation asks for, "VNBravura", is registered in code as an alias of it. The glyph numbers of the model
// (1 double flat ... 55 breve) map to standard SMuFL code points; every glyph is anchored at its
// horizontal centre on the point the model gives it, so that the model's placement rules hold.
//
// Measurements go through TNotationMetrics: by default the fonts' own metrics, or a fixed table installed
// with setNotationMetrics (tests lay out to exact numbers that way).
#include "core/taskresult.h"
#include "notation/notationtypes.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <QString>

class QTextDocument;

constexpr int musicGlyphSlots = 62;
constexpr ushort musicBraceCharacter = 0xE000;

// One glyph of the music font: its box relative to its drawing position, the offset added to that position,
// the pixel size, the character, and the font at that size.
struct TMusicGlyph {
    TNotationRect box;
    qint32 offsetX = 0;
    qint32 offsetY = 0;
    qint32 pixelSize = 0;
    ushort character = 0;
    // Left edge of the ink relative to the character's origin, taken off when drawing so that the ink
    // fills the box.
    qint32 inkLeft = 0;
    QFont font;
    // The standard SMuFL name of the character.
    const char *smuflName = "";
};

class TNotationTextStyle
{
public:
    TNotationTextStyle(const QFont &font, const QColor &colour, int horizontalAnchor, int verticalAnchor,
                       int alignmentFlags, bool tight);

    // Colour, both anchors, alignment flags, tight flag and font.
    bool operator==(const TNotationTextStyle &other) const;

    QFont font;
    QColor colour;
    // 0 left, 1 centre, 2 right; anything else: no horizontal extent.
    int horizontalAnchor = 0;
    // 0 top, 1 centre, 2 bottom; anything else: no vertical extent.
    int verticalAnchor = 0;
    int alignmentFlags = 0;
    // Measured with the tight rectangle and drawn from the baseline at a point.
    bool tight = false;
    // The font with its point size times notationFontScale.
    QFont screenFont;
    QFontMetrics metrics;
};

// The measurements notation layout uses.
class TNotationMetrics
{
public:
    virtual ~TNotationMetrics() = default;
    // Box of a glyph relative to its anchor; empty for a glyph without a record.
    virtual TNotationRect glyphBounds(int glyph) const = 0;
    // Width and height of the ink of a text in a style (tight or laid out, as the style says).
    virtual QSize textSize(const TNotationTextStyle &style, const QString &text) const = 0;
    // Width of the brace character at a pixel size.
    virtual int braceWidth(int pixelSize) const = 0;
    // Size of an HTML document as laid out.
    virtual QSize documentSize(QTextDocument *document) const = 0;
};

namespace notation {

// Colours and the text family shared by notation drawing and the notation files.
inline QColor notationAnswerGreen() { return QColor(109, 189, 69); }
inline QColor notationRed() { return QColor(Qt::red); }
inline QColor notationBlack() { return QColor(Qt::black); }
inline QColor notationPaperWhite() { return QColor(0xFA, 0xFA, 0xFA); }
inline QColor notationLightGrey() { return QColor(Qt::lightGray); }
inline QColor notationPaleGreen() { return QColor(0xD0, 0xFF, 0xD0); }
inline QString notationTextFamily() { return QStringLiteral("Arial"); }

// "VNBravura".
QString musicFontFamily();

// The one-time set-up (later calls return at once). Needs a GUI application; without one it does nothing.
void initMusicFonts();
// The outcome of registering the music font: a failure keeps the glyph table (glyphs then come from
// whatever the family resolves to) and is reported here and in the log.
const TTaskResult &musicFontResult();
// Registers a font file as the music font and makes the notation's family name resolve to it; false, with
// the reason in result, for a missing or unreadable file or one that holds no music font.
bool registerMusicFontFile(const QString &path, TTaskResult &result);
// initMusicFonts, then its outcome into result: the start-up step that loads fonts.
bool loadMusicFonts(TTaskResult &result);

// The record of a glyph number; null for an empty slot.
const TMusicGlyph *musicGlyph(int glyph);
// The glyph's box moved by its offset; empty for an empty slot.
TNotationRect musicGlyphBounds(int glyph);
// The music font at a pixel size (braces).
QFont musicFont(int pixelSize);
int braceWidth(int pixelSize);
// size * 132 / 100.
inline int musicGlyphPixelSize(int size) { return size * 132 / 100; }

// 96 / the logical vertical resolution of the screen; 1.0 until the set-up has run.
double notationFontScale();

// Style 0 ... 6 built in, 100 + n the n-th registered one; null for any other number.
const TNotationTextStyle *notationTextStyle(int number);
// The box of a text in the font of a text kind relative to its anchor point, and the offsets to draw it
// at (written only when the kind has a style); an empty box for a kind without a style.
TNotationRect notationTextMetrics(int kind, const QString &text, int *offsetX = nullptr, int *offsetY = nullptr);
// A block of the given size placed against its anchor point: horizontal anchor 0 left, 1 centre, 2 right;
// vertical anchor 0 top, 1 centre, 2 bottom. offsetX becomes the box's left, offsetY its bottom when
// tight (drawn from the baseline), else its top.
TNotationRect placeHtmlBlock(int width, int height, int horizontalAnchor, int verticalAnchor, bool tight,
                             int *offsetX = nullptr, int *offsetY = nullptr);
// The index of an equal registered style, or of a new one (centred horizontally, not tight); the text
// kind drawing with it is 100 + the index. -1 without a GUI application.
int registerNotationTextStyle(const QFont &font, const QColor &colour, int alignmentFlags, int verticalAnchor);
int registeredTextStyleCount();
// Deletes the registered styles (at shutdown).
void clearTextStyles();
QSize notationDocumentSize(QTextDocument *document);

// The measurements in force: the installed ones, else the fonts'. Installing null restores the fonts';
// the caller keeps ownership.
const TNotationMetrics &notationMetrics();
void setNotationMetrics(const TNotationMetrics *metrics);

} // namespace notation
