/*
 * Sets up the music font once per process and keeps it in one shared, lazily created state. It
 * registers the bundled font file, fills the glyph table from glyphRows and builds the built-in
 * text styles. Glyph and style lookups and loadMusicFonts call initMusicFonts first. That call
 * does nothing while no GUI application exists, and nothing again after its first full run.
 * Measurements go through notationMetrics, which uses an installed TNotationMetrics when one is
 * set and otherwise the fonts' own metrics. Custom text styles are appended to a list,
 * deduplicated by value and looked up from tkUser upward.
 */
#include "notation/notationfonts.h"

#include "database/resourcefiles.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainterPath>
#include <QRawFont>
#include <QScreen>
#include <QTextDocument>

#include <cmath>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcNotationFonts, "velnor.notation.fonts")

TNotationTextStyle::TNotationTextStyle(const QFont &f, const QColor &c, int h, int v, int flags, bool t)
    : font(f), colour(c), horizontalAnchor(h), verticalAnchor(v), alignmentFlags(flags), tight(t),
      screenFont(f), metrics(f)
{
    // The family list is the font's own: a painter would otherwise take the family list of the widget
    // it paints (a style sheet's), draw in that family and overrun the width measured here.
    if (font.families().isEmpty())
        font.setFamilies({font.family()});
    // screenFont gets the same family list and, when fontScale is not 1, a scaled size. For
    // example, at 120 dpi fontScale is 0.8, so a 14-point font measures as 11.2 points.
    screenFont.setFamilies(font.families());
    const double scale = notation::notationFontScale();
    // A font sized in pixels reports pointSizeF as -1 and is left unscaled.
    if (scale != 1.0 && font.pointSizeF() > 0)
        screenFont.setPointSizeF(font.pointSizeF() * scale);
    // Rebuilt from screenFont, because the initializer measured the unscaled font.
    metrics = QFontMetrics(screenFont);
}

bool TNotationTextStyle::operator==(const TNotationTextStyle &o) const
{
    // Equality leaves out screenFont and metrics, which follow from font and the current scale.
    return colour == o.colour && horizontalAnchor == o.horizontalAnchor && verticalAnchor == o.verticalAnchor
           && alignmentFlags == o.alignmentFlags && tight == o.tight && font == o.font;
}

namespace notation {

namespace {

// Resolved through a Qt search path, which is why initMusicFonts sets the search paths up before
// building this file's path.
const char *const fontFileName = "fonts:Bravura.otf";
// The family the file itself must declare; the application-facing alias is musicFontFamily.
const char *const fontFileFamily = "Bravura";

// Which of the four fonts a record is built from. The music font has no bold face and a synthesised one
// would widen the glyphs past their boxes, so the bold ones are its regular face too.
enum FontSlot { N1, N2, B1, B2 };

// glyph is the slot index into FontSetup::glyphs. dx and dy are stored negated as the glyph's
// offset, centreShift moves the box's centre, and extraWidth widens the box on its right only.
struct GlyphRow {
    int glyph;
    ushort character;
    FontSlot font;
    int size; // pixel size = size * 132 / 100
    int dx;
    int dy;
    int centreShift;
    int extraWidth;
    const char *smuflName;
};

// Staff glyphs are at 40 pixels (size 31): one em of a SMuFL font is four staff spaces, ten units each.
// The offsets put each glyph where the model anchors it: heads and the breve are drawn one unit above
// their staff position, the treble clef one unit below the G line, the percussion clef on the line below
// the middle one and the dots four units above their height; all other glyphs sit on their SMuFL origin.
// The chord-quality signs are sized to chord-symbol text (large about 14 points, small about 11 points).
const GlyphRow glyphRows[] = {
    {1, 0xE264, N1, 31, 0, 0, 0, 1, "accidentalDoubleFlat"},
    {2, 0xE260, N1, 31, 0, 0, 0, 1, "accidentalFlat"},
    {3, 0xE261, N1, 31, 0, 0, 0, 1, "accidentalNatural"},
    {4, 0xE262, N1, 31, 0, 0, 0, 1, "accidentalSharp"},
    {5, 0xE263, N1, 31, 0, 0, 0, 1, "accidentalDoubleSharp"},
    {6, 0xE050, N1, 31, 0, 1, 0, 0, "gClef"},
    {7, 0xE062, N1, 31, 0, 0, 0, 0, "fClef"},
    {8, 0xE05C, N1, 31, 0, 0, 0, 0, "cClef"},
    {9, 0xE069, N1, 31, 0, 10, 0, 0, "unpitchedPercussionClef1"},
    {19, 0xE4E5, N1, 31, 0, 0, 0, 0, "restQuarter"},
    {20, 0xE4E6, N1, 31, 0, 0, 0, 0, "rest8th"},
    {21, 0xE4E7, N1, 31, 0, 0, 0, 0, "rest16th"},
    {22, 0xE4E8, N1, 31, 0, 0, 0, 0, "rest32nd"},
    {10, 0xE0A2, N1, 31, 0, -1, 0, 0, "noteheadWhole"},
    {23, 0xE0A3, N1, 31, 0, -1, 0, 0, "noteheadHalf"},
    {24, 0xE0A4, N1, 31, 0, -1, 0, 0, "noteheadBlack"},
    {25, 0xE240, N1, 31, 0, 0, 0, 0, "flag8thUp"},
    {26, 0xE242, N1, 31, 0, 0, 0, 0, "flag16thUp"},
    {28, 0xE241, N1, 31, 0, 0, 0, 0, "flag8thDown"},
    {29, 0xE243, N1, 31, 0, 0, 0, 0, "flag16thDown"},
    {55, 0xE0A2, N1, 31, 0, -1, 0, 0, "noteheadWhole"},
    {31, 0xE1E7, N1, 31, 0, -4, 0, 0, "augmentationDot"},
    {32, 0xE08A, N1, 31, 0, 0, 0, 0, "timeSigCommon"},
    {33, 0xE08B, N1, 31, 0, 0, 0, 0, "timeSigCutCommon"},
    {34, 0xE080, N1, 31, 0, 0, 0, 0, "timeSig0"},
    {35, 0xE081, N1, 31, 0, 0, 0, 0, "timeSig1"},
    {36, 0xE082, N1, 31, 0, 0, 0, 0, "timeSig2"},
    {37, 0xE083, N1, 31, 0, 0, 0, 0, "timeSig3"},
    {38, 0xE084, N1, 31, 0, 0, 0, 0, "timeSig4"},
    {39, 0xE085, N1, 31, 0, 0, 0, 0, "timeSig5"},
    {40, 0xE086, N1, 31, 0, 0, 0, 0, "timeSig6"},
    {41, 0xE087, N1, 31, 0, 0, 0, 0, "timeSig7"},
    {42, 0xE088, N1, 31, 0, 0, 0, 0, "timeSig8"},
    {43, 0xE089, N1, 31, 0, 0, 0, 0, "timeSig9"},
    {44, 0xE873, N2, 12, 0, 0, 0, 0, "csymMajorSeventh"},
    {46, 0xE870, N2, 12, 0, 0, 0, 0, "csymDiminished"},
    {45, 0xE871, N2, 12, 0, 0, 0, 0, "csymHalfDiminished"},
    {47, 0xE873, B2, 12, 0, 0, 0, 0, "csymMajorSeventh"},
    {49, 0xE870, B2, 12, 0, 0, 0, 0, "csymDiminished"},
    {48, 0xE871, B2, 12, 0, 0, 0, 0, "csymHalfDiminished"},
    {50, 0xE264, B1, 31, 0, 0, 0, 1, "accidentalDoubleFlat"},
    {51, 0xE260, B1, 31, 0, 0, 0, 1, "accidentalFlat"},
    {52, 0xE261, B1, 31, 0, 0, 0, 1, "accidentalNatural"},
    {53, 0xE262, B1, 31, 0, 0, 0, 1, "accidentalSharp"},
    {54, 0xE263, B1, 31, 0, 0, 0, 1, "accidentalDoubleSharp"},
    {56, 0xE873, N2, 15, 0, 0, 0, 0, "csymMajorSeventh"},
    {58, 0xE870, N2, 15, 0, 0, 0, 0, "csymDiminished"},
    {57, 0xE871, N2, 15, 0, 0, 0, 0, "csymHalfDiminished"},
    {59, 0xE873, B2, 15, 0, 0, 0, 0, "csymMajorSeventh"},
    {61, 0xE870, B2, 15, 0, 0, 0, 0, "csymDiminished"},
    {60, 0xE871, B2, 15, 0, 0, 0, 0, "csymHalfDiminished"},
};

// Index fonts by FontSlot and glyphs by glyph number. A slot with no row stays null, so musicGlyph
// returns nullptr for it. installedMetrics is borrowed, not owned.
struct FontSetup {
    bool done = false;
    double fontScale = 1.0;
    TTaskResult result;
    QFont fonts[4];
    std::unique_ptr<TMusicGlyph> glyphs[musicGlyphSlots];
    std::vector<std::unique_ptr<TNotationTextStyle>> builtInStyles;
    std::vector<std::unique_ptr<TNotationTextStyle>> customStyles;
    const TNotationMetrics *installedMetrics = nullptr;
};

FontSetup &setup()
{
    // Built on the first call and shared by every function in this file.
    static FontSetup s;
    return s;
}

QString fontsText(const char *text)
{
    return QCoreApplication::translate("TNotationFonts", text);
}

bool guiAvailable()
{
    // True only when the application object is a QGuiApplication or a subclass; a plain
    // QCoreApplication, or none at all, gives false.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QFont newMusicFont()
{
    QFont font(musicFontFamily());
    // Only the music font's own glyphs: a missing character must not come from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    // Set as the whole family list too: otherwise a painter on a widget whose font names a family (a
    // table of the widget kit, a style sheet) resolves the alias to that family and draws empty boxes.
    font.setFamilies({musicFontFamily()});
    return font;
}

// The glyph's outline box rounded outward to whole pixels: the ink itself, where the font metrics' box
// adds a pixel of room on each side.
QRect inkBox(const QFont &font, ushort character)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QVector<quint32> indexes = raw.isValid() ? raw.glyphIndexesForString(QString(QChar(character)))
                                                   : QVector<quint32>();
    // Falls back to the font-metrics box when there is no valid raw font or the character maps to
    // glyph index 0, the missing-glyph index.
    if (indexes.isEmpty() || indexes.first() == 0)
        return QFontMetrics(font).boundingRect(QChar(character));
    const QRectF outline = raw.pathForGlyph(indexes.first()).boundingRect();
    // Right and bottom are ceil minus one because QRect's right and bottom are inclusive: an
    // outline from 0.2 to 9.5 gives left 0 and right 9, a width of 10.
    return QRect(QPoint(int(std::floor(outline.left())), int(std::floor(outline.top()))),
                 QPoint(int(std::ceil(outline.right())) - 1, int(std::ceil(outline.bottom())) - 1));
}

void setMusicGlyph(const GlyphRow &row)
{
    FontSetup &s = setup();
    std::unique_ptr<TMusicGlyph> &slot = s.glyphs[row.glyph];
    // A slot is allocated only when empty, so a rebuilt row keeps its TMusicGlyph object.
    if (!slot)
        slot.reset(new TMusicGlyph);
    TMusicGlyph &g = *slot;
    g.pixelSize = musicGlyphPixelSize(row.size);
    g.font = s.fonts[row.font];
    g.font.setPixelSize(g.pixelSize);
    g.character = row.character;
    g.smuflName = row.smuflName;
    QRect r = inkBox(g.font, row.character);
    // inkLeft is taken before the breve's widening.
    g.inkLeft = r.left();
    if (row.glyph == 55) // room for the breve's bars on each side
        r.adjust(-2, 0, 2, 0);
    const int w = r.width();
    const int h = r.height();
    // The box is centred on centreShift using the ink width, plus extraWidth on the right. For
    // example, width 11 with extraWidth 1 gives left -5 and width 12.
    g.box = TNotationRect::fromXYWH(row.centreShift - w / 2, r.top(), w + row.extraWidth, h);
    // Negated, so the treble clef's dy of 1 becomes offsetY -1.
    g.offsetX = -row.dx;
    g.offsetY = -row.dy;
}

void buildBuiltInStyles()
{
    FontSetup &s = setup();
    // Cleared so the style numbers 0..6 follow the order of the calls below.
    s.builtInStyles.clear();
    auto add = [&s](const char *family, int points, bool italic, int h, int v, int flags, bool tight) {
        QFont font(QString::fromLatin1(family), points, QFont::Bold, italic);
        // Every built-in style is bold and given an invalid QColor.
        s.builtInStyles.emplace_back(new TNotationTextStyle(font, QColor(), h, v, flags, tight));
    };
    add("Times New Roman", 14, true, 1, 2, 1, true);   // ClefOctaveTop
    add("Times New Roman", 14, true, 1, 0, 1, true);   // ClefOctaveBottom
    add("Times New Roman", 14, false, 2, 1, 2, false); // PartName
    add("Arial", 10, false, 2, 1, 2, false);           // PartLabel
    add("Times New Roman", 14, true, 1, 2, 1, true);   // TupletAbove
    add("Times New Roman", 14, true, 1, 0, 1, true);   // TupletBelow
    add("Times New Roman", 14, true, 0, 0, 1, true);   // TupletStem
}

// The metrics of the fonts themselves.
class TFontMetricsSource : public TNotationMetrics
{
public:
    // The glyph's box shifted by its offsets; an unknown glyph gives an empty rect.
    TNotationRect glyphBounds(int glyph) const override
    {
        const TMusicGlyph *g = musicGlyph(glyph);
        return g ? g->box.movedBy(g->offsetX, g->offsetY) : TNotationRect();
    }
    QSize textSize(const TNotationTextStyle &style, const QString &text) const override
    {
        // Tight styles measure the text's ink. Others lay it out inside a 10000-pixel square, so
        // line breaks add height.
        const QRect r = style.tight ? style.metrics.tightBoundingRect(text)
                                    : style.metrics.boundingRect(QRect(0, 0, 10000, 10000),
                                                                 Qt::AlignLeft | Qt::AlignTop, text);
        return r.size();
    }
    int braceWidth(int pixelSize) const override
    {
        // Without a GUI the brace width is 0.
        if (!guiAvailable())
            return 0;
        return QFontMetrics(musicFont(pixelSize)).boundingRect(QChar(musicBraceCharacter)).width();
    }
    QSize documentSize(QTextDocument *document) const override
    {
        const QSizeF size = document->size();
        // Fractions are truncated toward zero.
        return QSize(int(size.width()), int(size.height()));
    }
};

const TFontMetricsSource &fontMetricsSource()
{
    static const TFontMetricsSource source;
    return source;
}

} // namespace

QString musicFontFamily()
{
    return QStringLiteral("VNBravura");
}

bool registerMusicFontFile(const QString &path, TTaskResult &result)
{
    if (!QFileInfo::exists(path))
        return result.set(fontsText("The music font file is missing."), TTaskResult::etGeneralError, path);
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return result.set(fontsText("The music font could not be loaded."), TTaskResult::etGeneralError, path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A file not declaring the expected family is unregistered again, leaving no stray font in the
    // database.
    if (!families.contains(QString::fromLatin1(fontFileFamily))) {
        QFontDatabase::removeApplicationFont(id);
        return result.set(fontsText("The music font file holds no music font."), TTaskResult::etGeneralError,
                          path + QStringLiteral(": ") + families.join(QStringLiteral(", ")));
    }
    // The alias is mapped to the real family, then checked by resolving a font built on the alias;
    // any other resolved family means the mapping did not take.
    QFont::insertSubstitution(musicFontFamily(), QString::fromLatin1(fontFileFamily));
    const QString resolved = QFontInfo(newMusicFont()).family();
    if (resolved != QLatin1String(fontFileFamily))
        return result.set(fontsText("The music font could not be loaded."), TTaskResult::etGeneralError,
                          musicFontFamily() + QStringLiteral(" resolves to ") + resolved);
    result.clear();
    return true;
}

void initMusicFonts()
{
    FontSetup &s = setup();
    if (s.done || !guiAvailable())
        return;
    // done is set before the work, so a failed registration is not retried; without a GUI, done
    // stays false and a later call may still run setup.
    s.done = true;
    initialiseResourceSearchPaths();
    if (!registerMusicFontFile(QFileInfo(QString::fromLatin1(fontFileName)).absoluteFilePath(), s.result))
        qCWarning(lcNotationFonts).noquote() << s.result.fullText();
    // The four fonts are built even when registration failed, and so are the glyphs below.
    for (QFont &font : s.fonts)
        font = newMusicFont();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // For example, 144 dpi gives about 0.667; a zero or negative dpi leaves 1.
    s.fontScale = dpi > 0 ? 96.0 / dpi : 1.0;
    buildBuiltInStyles();
    for (const GlyphRow &row : glyphRows)
        setMusicGlyph(row);
}

const TTaskResult &musicFontResult()
{
    return setup().result;
}

bool loadMusicFonts(TTaskResult &result)
{
    initMusicFonts();
    if (!guiAvailable())
        return result.set(fontsText("The music font needs a graphical session."), TTaskResult::etGeneralError);
    return result.set(setup().result);
}

const TMusicGlyph *musicGlyph(int glyph)
{
    initMusicFonts();
    // Numbers outside 0..musicGlyphSlots-1 give nullptr, as do slots with no row.
    if (glyph < 0 || glyph >= musicGlyphSlots)
        return nullptr;
    return setup().glyphs[glyph].get();
}

TNotationRect musicGlyphBounds(int glyph)
{
    return notationMetrics().glyphBounds(glyph);
}

QFont musicFont(int pixelSize)
{
    QFont font = newMusicFont();
    // A size of zero or less keeps the font's default size.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

int braceWidth(int pixelSize)
{
    return notationMetrics().braceWidth(pixelSize);
}

double notationFontScale()
{
    return setup().fontScale;
}

const TNotationTextStyle *notationTextStyle(int number)
{
    initMusicFonts();
    FontSetup &s = setup();
    // Built-in styles are numbered from 0 and custom ones from tkUser; any other number gives
    // nullptr.
    if (number >= 0 && number < int(s.builtInStyles.size()))
        return s.builtInStyles[number].get();
    if (number >= tkUser && number - tkUser < int(s.customStyles.size()))
        return s.customStyles[number - tkUser].get();
    return nullptr;
}

TNotationRect notationTextMetrics(int kind, const QString &text, int *offsetX, int *offsetY)
{
    const TNotationTextStyle *style = notationTextStyle(kind);
    if (!style)
        return TNotationRect();
    const QSize size = notationMetrics().textSize(*style, text);
    return placeHtmlBlock(size.width(), size.height(), style->horizontalAnchor, style->verticalAnchor,
                          style->tight, offsetX, offsetY);
}

TNotationRect placeHtmlBlock(int width, int height, int horizontalAnchor, int verticalAnchor, bool tight,
                             int *offsetX, int *offsetY)
{
    TNotationRect box;
    // Anchor 0 puts the box right of the origin, 1 centres it with the odd pixel on the far side,
    // 2 puts it left: width 7 with anchor 1 gives left -3 and right 4. The vertical anchors work
    // the same way.
    switch (horizontalAnchor) {
    case 0: box.right = width; break;
    case 1: box.left = -(width / 2); box.right = width - width / 2; break;
    case 2: box.left = -width; break;
    default: break;
    }
    switch (verticalAnchor) {
    case 0: box.bottom = height; break;
    case 1: box.top = -(height / 2); box.bottom = height - height / 2; break;
    case 2: box.top = -height; break;
    default: break;
    }
    if (offsetX)
        *offsetX = box.left;
    // Tight text reports its bottom as the y offset, other text its top.
    if (offsetY)
        *offsetY = tight ? box.bottom : box.top;
    return box;
}

int registerNotationTextStyle(const QFont &font, const QColor &colour, int alignmentFlags, int verticalAnchor)
{
    initMusicFonts();
    if (!guiAvailable()) // styles measure with font metrics, which need a GUI application
        return -1;
    FontSetup &s = setup();
    std::unique_ptr<TNotationTextStyle> candidate(
        new TNotationTextStyle(font, colour, 1, verticalAnchor, alignmentFlags, false));
    // Returns the index in the custom list, while notationTextStyle looks custom styles up at
    // tkUser plus that index.
    for (int i = 0; i < int(s.customStyles.size()); ++i)
        if (*s.customStyles[i] == *candidate)
            return i;
    s.customStyles.push_back(std::move(candidate));
    return int(s.customStyles.size()) - 1;
}

int registeredTextStyleCount()
{
    return int(setup().customStyles.size());
}

void clearTextStyles()
{
    // Destroys every custom style, so pointers notationTextStyle returned for them no longer point
    // to live objects.
    setup().customStyles.clear();
}

QSize notationDocumentSize(QTextDocument *document)
{
    return document ? notationMetrics().documentSize(document) : QSize();
}

const TNotationMetrics &notationMetrics()
{
    const TNotationMetrics *installed = setup().installedMetrics;
    return installed ? *installed : fontMetricsSource();
}

void setNotationMetrics(const TNotationMetrics *metrics)
{
    // Passing null brings back the fonts' own metrics; the caller keeps the object alive while it
    // is installed.
    setup().installedMetrics = metrics;
}

} // namespace notation
