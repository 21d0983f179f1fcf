// The font set-up of notation: text styles and their anchoring, the registry of custom styles, and the
// music font itself: Bravura registered under the family the notation asks for, every glyph number drawn
// with the standard SMuFL character it names, its ink inside its bounds and matching the font's own
// metadata, and a reference staff grabbed offscreen for a look.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationbar.h"
#include "notation/notationfonts.h"
#include "notation/notationsigns.h"
#include "notation/notationsystem.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QtTest/QTest>

using namespace notation;

namespace {

// Ink of an image: the rectangle of pixels darker than a grey level, mid-grey by default (empty when
// none).
QRect inkRect(const QImage &image, int darkerThan = 128)
{
    // Both edges start out of range, left and top past the image and right and bottom at -1, so
    // the first dark pixel sets all four. If no pixel is dark enough, right stays -1 and the
    // result is a null QRect, which callers test with isNull().
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Each scanline is read as an array of QRgb, so the image must have 32 bits per pixel, as
        // the ARGB32 images from whiteImage do.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < darkerThan) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // Both QPoint corners are inclusive, so one dark pixel at (3,5) gives QRect(3,5,1,1): a width
    // of right - left + 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A white ARGB32 canvas, so every background pixel has grey 255 and lies outside both ink
// thresholds used here.
QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// A canvas that paints and also records its lines.
class TLineRecordingCanvas : public TCanvasQt
{
public:
    using TCanvasQt::TCanvasQt;
    // Records the endpoints as the text "x1,y1-x2,y2" and then forwards the call, so the image is
    // still painted. Width and colour are not recorded.
    void drawLine(int x1, int y1, int x2, int y2, int width, const QColor &colour) override
    {
        lines << QStringLiteral("%1,%2-%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
        TCanvasQt::drawLine(x1, y1, x2, y2, width, colour);
    }
    // Lines gather in call order until a test clears them.
    QStringList lines;
};

// One table row: the glyph number the notation uses, the code point it must map to, and the SMuFL
// name, which also keys the font metadata's glyphBBoxes.
struct GlyphCode {
    int glyph;
    ushort character;
    const char *name;
};

// Every glyph number the notation draws, with its standard SMuFL character.
const GlyphCode glyphCodes[] = {
    {1, 0xE264, "accidentalDoubleFlat"}, {2, 0xE260, "accidentalFlat"}, {3, 0xE261, "accidentalNatural"},
    {4, 0xE262, "accidentalSharp"}, {5, 0xE263, "accidentalDoubleSharp"}, {6, 0xE050, "gClef"},
    {7, 0xE062, "fClef"}, {8, 0xE05C, "cClef"}, {9, 0xE069, "unpitchedPercussionClef1"},
    {10, 0xE0A2, "noteheadWhole"}, {19, 0xE4E5, "restQuarter"}, {20, 0xE4E6, "rest8th"},
    {21, 0xE4E7, "rest16th"}, {22, 0xE4E8, "rest32nd"}, {23, 0xE0A3, "noteheadHalf"},
    {24, 0xE0A4, "noteheadBlack"}, {25, 0xE240, "flag8thUp"}, {26, 0xE242, "flag16thUp"},
    {28, 0xE241, "flag8thDown"}, {29, 0xE243, "flag16thDown"}, {31, 0xE1E7, "augmentationDot"},
    {32, 0xE08A, "timeSigCommon"}, {33, 0xE08B, "timeSigCutCommon"}, {34, 0xE080, "timeSig0"},
    {35, 0xE081, "timeSig1"}, {36, 0xE082, "timeSig2"}, {37, 0xE083, "timeSig3"}, {38, 0xE084, "timeSig4"},
    {39, 0xE085, "timeSig5"}, {40, 0xE086, "timeSig6"}, {41, 0xE087, "timeSig7"}, {42, 0xE088, "timeSig8"},
    {43, 0xE089, "timeSig9"}, {44, 0xE873, "csymMajorSeventh"}, {45, 0xE871, "csymHalfDiminished"},
    {46, 0xE870, "csymDiminished"}, {47, 0xE873, "csymMajorSeventh"}, {48, 0xE871, "csymHalfDiminished"},
    {49, 0xE870, "csymDiminished"}, {50, 0xE264, "accidentalDoubleFlat"}, {51, 0xE260, "accidentalFlat"},
    {52, 0xE261, "accidentalNatural"}, {53, 0xE262, "accidentalSharp"}, {54, 0xE263, "accidentalDoubleSharp"},
    {55, 0xE0A2, "noteheadWhole"}, {56, 0xE873, "csymMajorSeventh"}, {57, 0xE871, "csymHalfDiminished"},
    {58, 0xE870, "csymDiminished"}, {59, 0xE873, "csymMajorSeventh"}, {60, 0xE871, "csymHalfDiminished"},
    {61, 0xE870, "csymDiminished"},
};

// The fonts are initialised before the result is read, so the check reflects this process's own
// set-up. Callers skip their test when it is false.
bool musicFontAvailable()
{
    initMusicFonts();
    return musicFontResult().isOk();
}

} // namespace

// QtTest runs each private slot as a test; a slot named with _data feeds rows to the slot of the
// same name.
class TestNotationFonts : public QObject
{
    Q_OBJECT
private slots:
    // The three pairs pin exact outputs, odd inputs included, so any change to the size mapping or
    // its rounding shows up here.
    void pixelSizes()
    {
        QCOMPARE(musicGlyphPixelSize(27), 35);
        QCOMPARE(musicGlyphPixelSize(13), 17);
        QCOMPARE(musicGlyphPixelSize(31), 40);
    }

    // The rows give the rule. An odd extent puts the extra pixel after the anchor: a width of 7
    // centred gives -3 to 4. A non-tight block returns its top as offsetY (-4, -8, 0), and a tight
    // one returns its bottom (4, 0, 8). Anchors 3 and 7 fit neither rule and must yield an empty
    // box.
    void anchoring_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<bool>("tight");
        QTest::addColumn<TNotationRect>("box");
        QTest::addColumn<int>("offsetY");
        QTest::newRow("left top") << 10 << 8 << 0 << 0 << false << TNotationRect(0, 0, 10, 8) << 0;
        QTest::newRow("centre odd width") << 7 << 8 << 1 << 1 << false << TNotationRect(-3, -4, 4, 4) << -4;
        QTest::newRow("centre odd height") << 8 << 7 << 1 << 1 << true << TNotationRect(-4, -3, 4, 4) << 4;
        QTest::newRow("right bottom") << 10 << 8 << 2 << 2 << false << TNotationRect(-10, -8, 0, 0) << -8;
        QTest::newRow("right bottom tight") << 10 << 8 << 2 << 2 << true << TNotationRect(-10, -8, 0, 0) << 0;
        QTest::newRow("top tight") << 10 << 8 << 0 << 0 << true << TNotationRect(0, 0, 10, 8) << 8;
        QTest::newRow("no extent") << 10 << 8 << 3 << 7 << false << TNotationRect() << 0;
    }
    // The 99s catch a call that leaves the outputs unwritten. Even the no-extent row expects oy to
    // come back 0 and ox to equal the empty box's left.
    void anchoring()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(bool, tight);
        QFETCH(TNotationRect, box);
        QFETCH(int, offsetY);
        int ox = 99;
        int oy = 99;
        QCOMPARE(placeHtmlBlock(width, height, horizontal, vertical, tight, &ox, &oy), box);
        QCOMPARE(ox, box.left);
        QCOMPARE(oy, offsetY);
    }

    // Styles 0 to 6 are the built-ins. The clef-octave and tuplet styles are italic Times at 14
    // points, tight, with horizontal anchor 1. The two part styles are upright, not tight, with
    // anchors 2 and 1.
    void builtInStyles_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("tight");
        const QString times = QStringLiteral("Times New Roman");
        QTest::newRow("ClefOctaveTop") << 0 << times << 14 << true << 1 << 2 << 1 << true;
        QTest::newRow("ClefOctaveBottom") << 1 << times << 14 << true << 1 << 0 << 1 << true;
        QTest::newRow("PartName") << 2 << times << 14 << false << 2 << 1 << 2 << false;
        QTest::newRow("PartLabel") << 3 << QStringLiteral("Arial") << 10 << false << 2 << 1 << 2 << false;
        QTest::newRow("TupletAbove") << 4 << times << 14 << true << 1 << 2 << 1 << true;
        QTest::newRow("TupletBelow") << 5 << times << 14 << true << 1 << 0 << 1 << true;
        QTest::newRow("TupletStem") << 6 << times << 14 << true << 0 << 0 << 1 << true;
    }
    // Every built-in must be bold and carry no colour (an invalid QColor). Its screen font is its
    // point size times 96 / dpi: at 120 dpi, 14 points becomes 11.2.
    void builtInStyles()
    {
        QFETCH(int, number);
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(bool, italic);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(int, flags);
        QFETCH(bool, tight);
        const TNotationTextStyle *style = notationTextStyle(number);
        QVERIFY(style);
        QCOMPARE(style->font.family(), family);
        QCOMPARE(style->font.pointSize(), points);
        QCOMPARE(style->font.weight(), int(QFont::Bold));
        QCOMPARE(style->font.italic(), italic);
        QCOMPARE(style->horizontalAnchor, horizontal);
        QCOMPARE(style->verticalAnchor, vertical);
        QCOMPARE(style->alignmentFlags, flags);
        QCOMPARE(style->tight, tight);
        QVERIFY(!style->colour.isValid());
        // Screen fonts are scaled from the screen's logical resolution to 96 dots per inch.
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        QCOMPARE(notationFontScale(), 96.0 / dpi);
        QVERIFY(qAbs(style->screenFont.pointSizeF() - points * 96.0 / dpi) < 0.01);
    }

    // Number 7 is the first past the built-ins. tkUser plus the registered count is one past the
    // last custom style, and style 50 is expected to name no style. A metrics call on an unknown
    // style returns an empty rectangle and leaves ox and oy as they were (5 and 6).
    void styleNumbers()
    {
        QCOMPARE(notationTextStyle(7), nullptr);
        QCOMPARE(notationTextStyle(-1), nullptr);
        QCOMPARE(notationTextStyle(tkUser + registeredTextStyleCount()), nullptr);
        int ox = 5;
        int oy = 6;
        QCOMPARE(notationTextMetrics(50, QStringLiteral("x"), &ox, &oy), TNotationRect());
        QCOMPARE(ox, 5);
        QCOMPARE(oy, 6);
    }

    // The registry is shared by the whole process, so counts are measured from before. Registering
    // an identical font, colour, alignment and last argument returns the existing index. Changing
    // the last argument, the alignment or the point size each adds one entry, hence before + 4.
    void registeredStyles()
    {
        const int before = registeredTextStyleCount();
        const QFont font(QStringLiteral("Arial"), 12);
        const int first = registerNotationTextStyle(font, Qt::darkBlue, Qt::AlignLeft, 0);
        QCOMPARE(registerNotationTextStyle(font, Qt::darkBlue, Qt::AlignLeft, 0), first);
        QCOMPARE(registeredTextStyleCount(), before + 1);
        QVERIFY(registerNotationTextStyle(font, Qt::darkBlue, Qt::AlignLeft, 2) != first);
        QVERIFY(registerNotationTextStyle(font, Qt::darkBlue, Qt::AlignRight, 0) != first);
        QVERIFY(registerNotationTextStyle(QFont(QStringLiteral("Arial"), 13), Qt::darkBlue, Qt::AlignLeft, 0)
                != first);
        QCOMPARE(registeredTextStyleCount(), before + 4);
        // The index from registration is relative, so lookups add tkUser.
        const TNotationTextStyle *style = notationTextStyle(tkUser + first);
        QVERIFY(style);
        QCOMPARE(style->horizontalAnchor, 1);
        QVERIFY(!style->tight);
        QCOMPARE(style->colour, QColor(Qt::darkBlue));

        // The exact rectangle below is expected only while this scope is alive.
        TFixedMetricsScope fixed;
        int ox = 0;
        int oy = 0;
        // Under these metrics "abc" measures 21 by 14. With anchor 1 the odd width splits as in
        // the anchoring rows, -10 to 11, and as the style is not tight, oy is the top, 0.
        QCOMPARE(notationTextMetrics(tkUser + first, QStringLiteral("abc"), &ox, &oy), TNotationRect(-10, 0, 11, 14));
        QCOMPARE(ox, -10);
        QCOMPARE(oy, 0);
    }

    // "fonts:" is a QDir search-path prefix, so the test runs only where the build installed the
    // font. Loading a second time must succeed again with an ok result.
    void musicFontRegistration()
    {
        if (!QFile::exists(QStringLiteral("fonts:Bravura.otf")))
            QSKIP("Bravura.otf is not in the build's share folder");
        QVERIFY2(musicFontAvailable(), qPrintable(musicFontResult().fullText()));
        QCOMPARE(QFontInfo(musicFont(40)).family(), QStringLiteral("Bravura"));
        TTaskResult result;
        QVERIFY(loadMusicFonts(result));
        QVERIFY(result.isOk());
    }

    // A style sheet gives a widget a family list; a painter on it resolves the music font against the
    // widget's font, and the music font must keep its own family.
    void musicFontSurvivesAStyleSheet()
    {
        initMusicFonts();
        if (!QFile::exists(QStringLiteral("fonts:Bravura.otf")))
            QSKIP("Bravura.otf is not in the build's share folder");
        QVERIFY2(musicFontAvailable(), qPrintable(musicFontResult().fullText()));
        QWidget widget;
        // The style sheet gives the widget a family list, and ensurePolished applies it at once,
        // so widget.font() carries those families before the music font is resolved against it.
        widget.setStyleSheet(QStringLiteral("QWidget { font-family: \"DejaVu Sans\", sans-serif; }"));
        widget.ensurePolished();
        QVERIFY(!widget.font().families().isEmpty());
        QCOMPARE(QFontInfo(musicFont(40).resolve(widget.font())).family(), QStringLiteral("Bravura"));
    }

    // A widget whose own font names a family must not pull the glyphs into that family.
    void glyphsOnAWidgetWithItsOwnFont()
    {
        if (!musicFontAvailable())
            QSKIP("the music font is not available");
        // The probe records the family the painter actually resolves while painting. grab()
        // renders the widget offscreen, so paintEvent runs before the comparison.
        struct GlyphProbe : QWidget {
            QString family;
            void paintEvent(QPaintEvent *) override
            {
                QPainter painter(this);
                painter.setFont(musicGlyph(10)->font);
                family = QFontInfo(painter.font()).family();
            }
        };
        // One probe runs with no font of its own and two with a named family, so each case paints
        // on a fresh widget.
        for (const QString &named : {QString(), QStringLiteral("DejaVu Sans"), QStringLiteral("Open Sans")}) {
            GlyphProbe probe;
            if (!named.isEmpty())
                probe.setFont(QFont(named, 12));
            probe.resize(20, 20);
            probe.grab();
            QCOMPARE(probe.family, QStringLiteral("Bravura"));
        }
    }

    // One result object is reused. Each failing call must overwrite its message, and the final
    // successful call must leave it ok despite the earlier errors.
    void failedRegistrationsAreReported()
    {
        QTemporaryDir dir;
        TTaskResult result;
        QVERIFY(!registerMusicFontFile(dir.filePath("Bravura.otf"), result));
        QCOMPARE(result.code, int(TTaskResult::etGeneralError));
        QCOMPARE(result.message, QStringLiteral("The music font file is missing."));
        QCOMPARE(result.details, dir.filePath("Bravura.otf"));

        QFile garbage(dir.filePath("garbage.otf"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // The content begins with the OpenType "OTTO" tag, but the rest is not a font, so loading
        // must fail rather than be refused as a missing file.
        garbage.write("OTTO but not a font");
        garbage.close();
        QVERIFY(!registerMusicFontFile(garbage.fileName(), result));
        QCOMPARE(result.message, QStringLiteral("The music font could not be loaded."));

        // A font, but not the music font.
        const QString textFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // This check runs only where that system font path exists.
        if (QFile::exists(textFont)) {
            QVERIFY(!registerMusicFontFile(textFont, result));
            QCOMPARE(result.message, QStringLiteral("The music font file holds no music font."));
            QVERIFY(result.details.contains(QStringLiteral("DejaVu Sans")));
        }

        if (QFile::exists(QStringLiteral("fonts:Bravura.otf"))) {
            // The search-path name is turned into an absolute file path before registration.
            QVERIFY(registerMusicFontFile(QFileInfo(QStringLiteral("fonts:Bravura.otf")).absoluteFilePath(), result));
            QVERIFY(result.isOk());
        }
    }

    // For every row, the glyph's character and name must match, and its font must carry the
    // recorded pixel size and the music family. Duplicated characters (44 and 47, for instance)
    // are separate numbers and are all checked.
    void glyphTable()
    {
        initMusicFonts();
        QSet<int> numbered;
        for (const GlyphCode &code : glyphCodes) {
            numbered << code.glyph;
            const TMusicGlyph *g = musicGlyph(code.glyph);
            QVERIFY2(g, qPrintable(QString::number(code.glyph)));
            QCOMPARE(g->character, code.character);
            QCOMPARE(QString::fromLatin1(g->smuflName), QString::fromLatin1(code.name));
            QCOMPARE(g->font.pixelSize(), g->pixelSize);
            QCOMPARE(g->font.family(), musicFontFamily());
        }
        // Every number from -1 up to musicGlyphSlots inclusive that no row names must give a null
        // glyph and empty bounds. This covers a negative number, 0, the gaps and the slot count
        // itself.
        for (int glyph = -1; glyph <= musicGlyphSlots; ++glyph)
            if (!numbered.contains(glyph)) {
                QCOMPARE(musicGlyph(glyph), nullptr);
                QCOMPARE(musicGlyphBounds(glyph), TNotationRect());
            }
        // Staff glyphs at four staff spaces to the em.
        for (int glyph : {1, 6, 10, 19, 24, 25, 31, 34, 55})
            QCOMPARE(musicGlyph(glyph)->pixelSize, 40);
    }

    // Each glyph is drawn at (100,100) and its ink compared with its bounds. QRect right and
    // bottom are inclusive, so +1 turns them into the exclusive edges TNotationRect uses. One
    // pixel of slack is allowed on each side.
    void inkLiesInsideBounds()
    {
        if (!musicFontAvailable())
            QSKIP("the music font is not available");
        for (const GlyphCode &code : glyphCodes) {
            // A fresh image per glyph keeps one glyph's ink out of the next measurement.
            QImage image = whiteImage(200, 200);
            {
                // The painter lives in its own block, so painting has ended before the pixels are
                // read.
                QPainter painter(&image);
                TCanvasQt canvas(&painter);
                canvas.drawGlyph(100, 100, code.glyph, Qt::black);
            }
            const QRect ink = inkRect(image);
            const QRect faint = inkRect(image, 250);
            // The glyph was anchored at (100,100), so its bounds are moved there to match image
            // coordinates.
            const TNotationRect b = musicGlyphBounds(code.glyph).movedBy(100, 100);
            const QString what = QStringLiteral("glyph %1 (%2): ink %3,%4..%5,%6 bounds %7")
                                     .arg(code.glyph)
                                     .arg(code.name)
                                     .arg(ink.left())
                                     .arg(ink.top())
                                     .arg(ink.right() + 1)
                                     .arg(ink.bottom() + 1)
                                     .arg(b.toText());
            QVERIFY2(!ink.isNull(), qPrintable(what));
            QVERIFY2(ink.left() >= b.left - 1 && ink.right() + 1 <= b.right + 1, qPrintable(what));
            QVERIFY2(ink.top() >= b.top - 1 && ink.bottom() + 1 <= b.bottom + 1, qPrintable(what));
            // The box is the ink's own, not a loose cover (the accidentals' extra unit of room aside).
            QVERIFY2(faint.width() >= b.width() - 2 && faint.height() >= b.height() - 1, qPrintable(what));
        }
    }

    // SMuFL metadata gives each glyph's box in staff spaces, with y pointing up from the baseline.
    // Scaling by pixelSize / 4 and flipping y lets the drawn ink be checked for both size and
    // position, within 2 pixels.
    void glyphsMatchTheirSmuflNames()
    {
        if (!musicFontAvailable())
            QSKIP("the music font is not available");
        QFile file(QStringLiteral(VELNOR_FONT_METADATA));
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("the music font's metadata is not available");
        const QJsonObject boxes = QJsonDocument::fromJson(file.readAll()).object().value("glyphBBoxes").toObject();
        for (const GlyphCode &code : glyphCodes) {
            if (code.glyph == 55)
                continue; // the breve adds its bars to the whole-note head
            const QJsonObject box = boxes.value(QLatin1String(code.name)).toObject();
            // A name missing from the metadata yields an empty object, which fails here with the
            // name as its message.
            QVERIFY2(!box.isEmpty(), code.name);
            const TMusicGlyph *g = musicGlyph(code.glyph);
            // At a pixel size of 40 this is 10 pixels per staff space, so a north edge of 1.5
            // spaces lies 15 pixels above the baseline.
            const double perSpace = g->pixelSize / 4.0;
            const double west = box.value("bBoxSW").toArray().at(0).toDouble() * perSpace;
            const double south = box.value("bBoxSW").toArray().at(1).toDouble() * perSpace;
            const double east = box.value("bBoxNE").toArray().at(0).toDouble() * perSpace;
            const double north = box.value("bBoxNE").toArray().at(1).toDouble() * perSpace;

            QImage image = whiteImage(200, 200);
            {
                QPainter painter(&image);
                TCanvasQt canvas(&painter);
                canvas.drawGlyph(100, 100, code.glyph, Qt::black);
            }
            const QRect ink = inkRect(image);
            // Vertically against the glyph's baseline, which the glyph table puts offsetY below the anchor.
            const int baseline = 100 + g->offsetY;
            const QString what = QStringLiteral("glyph %1 (%2): ink %3 x %4 from %5 to %6, font box %7 x %8 from "
                                                "%9 to %10")
                                     .arg(code.glyph)
                                     .arg(code.name)
                                     .arg(ink.width())
                                     .arg(ink.height())
                                     .arg(ink.top() - baseline)
                                     .arg(ink.bottom() + 1 - baseline)
                                     .arg(east - west)
                                     .arg(north - south)
                                     .arg(-north)
                                     .arg(-south);
            QVERIFY2(qAbs(ink.width() - (east - west)) <= 2.0, qPrintable(what));
            QVERIFY2(qAbs(ink.height() - (north - south)) <= 2.0, qPrintable(what));
            // Screen y grows downward, so the ink's top should sit north pixels above the
            // baseline: ink.top() - baseline + north should be near 0. The bottom line checks
            // south in the same way.
            QVERIFY2(qAbs(ink.top() - baseline + north) <= 2.0, qPrintable(what));
            QVERIFY2(qAbs(ink.bottom() + 1 - baseline + south) <= 2.0, qPrintable(what));
        }
    }

    // Only the pen the canvas sets is checked. A one-unit line gets pen width 1.0 at scale 2.5 and
    // 0, Qt's cosmetic one-pixel pen, at scale 2.0. A three-unit line gets width 3 with flat caps.
    void linesAndBreve()
    {
        if (!musicFontAvailable())
            QSKIP("the music font is not available");
        QImage image = whiteImage(100, 100);
        QPainter painter(&image);
        TLineRecordingCanvas canvas(&painter);
        // The transform is set on the painter the canvas wraps, so the canvas draws under it.
        painter.scale(2.5, 2.5);
        canvas.drawLine(1, 1, 5, 1, 1, Qt::black);
        QCOMPARE(painter.pen().widthF(), 1.0);
        painter.resetTransform();
        painter.scale(2.0, 2.0);
        canvas.drawLine(1, 1, 5, 1, 1, Qt::black);
        QCOMPARE(painter.pen().widthF(), 0.0);
        canvas.drawLine(1, 1, 5, 1, 3, Qt::black);
        QCOMPARE(painter.pen().widthF(), 3.0);
        QCOMPARE(painter.pen().capStyle(), Qt::FlatCap);

        // The breve's bars: four lines, one pixel higher at the top below a scale of 0.8.
        canvas.lines.clear();
        painter.resetTransform();
        canvas.drawGlyph(40, 40, 55, Qt::black);
        // The breve is drawn as the head glyph plus four bars. The bars go through drawLine, so
        // the recording canvas captures them.
        QCOMPARE(canvas.lines.size(), 4);
        const QString atFull = canvas.lines.first();
        canvas.lines.clear();
        painter.scale(0.5, 0.5);
        canvas.drawGlyph(40, 40, 55, Qt::black);
        // The recorded text is split on '-' and ',' to read y1, the top of the first bar, in
        // canvas units at each scale.
        const QStringList fullTop = atFull.split(QLatin1Char('-')).first().split(QLatin1Char(','));
        const QStringList halfTop = canvas.lines.first().split(QLatin1Char('-')).first().split(QLatin1Char(','));
        QCOMPARE(halfTop.at(1).toInt(), fullTop.at(1).toInt() - 1);
        painter.end();
    }

    // A 2000 by 660 image at zoom 2 is saved for a person to look at. The only assertions are that
    // something was inked and that more than 20 glyph calls were made.
    void referenceStaffGrab()
    {
        if (!musicFontAvailable())
            QSKIP("the music font is not available");
        const int zoom = 2;
        QImage image = whiteImage(1000 * zoom, 330 * zoom);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        TCanvasQt canvas(&painter);
        canvas.scale(zoom, zoom);

        // Two staves joined by a brace, middle lines at y 70 and 170, and a third, percussion, at 270.
        TNotationMeasure measures[2];
        measures[0].position.y = 70;
        measures[1].position.y = 170;
        TNotationBar bar;
        bar.addMeasure(&measures[0]);
        bar.addMeasure(&measures[1]);
        TNotationSystem system;
        system.addBar(&bar);
        system.addStaff()->braced = true;
        system.addStaff();
        TNotationBraces braces;
        braces.system = &system;
        braces.position.x = 4;
        braces.draw(&canvas, 0, 0);
        for (int middle : {70, 170})
            for (int line = -20; line <= 20; line += 10)
                canvas.drawLine(24, middle + line, 990, middle + line, 1, Qt::black);
        canvas.drawLine(24, 270, 990, 270, 1, Qt::black);

        QList<int> drawnGlyphs;
        int x = 40;
        // Lays out a sign, then shifts it so its bounds' left edge lands on x, and advances by its
        // width plus the gap. With bounds.left at -3 and x at 40, position.x becomes 43.
        auto sign = [&](TNotationSymbol &s, int middle, int advance) {
            s.layout(false);
            s.position.x = x - s.bounds.left;
            s.draw(&canvas, 0, middle);
            x += s.bounds.width() + advance;
        };
        // Every glyph drawn through here is counted for the final check.
        auto glyphAt = [&](int gx, int y, int glyph) {
            canvas.drawGlyph(gx, y, glyph, Qt::black);
            drawnGlyphs << glyph;
        };
        // Treble: clef, three sharps, 12/8; notes with stems, flags, a dot and accidentals; rests.
        TNotationClef treble;
        sign(treble, 70, 8);
        std::unique_ptr<TNotationKeySig> sharps(new TNotationKeySig);
        sharps->gap = 2;
        sharps->setAccidentals(3, kkSharps);
        // The accidentals are placed before sign() lays the key signature out.
        sharps->placeAccidentals();
        sign(*sharps, 70, 6);
        TNotationTimeSig twelveEight;
        twelveEight.timeSigCode = TTimeSigClass::ts128;
        sign(twelveEight, 70, 16);
        const int firstNoteX = x;
        // Heads at staff position p are drawn at p - 1; upward stems at the head's right edge - 1.
        auto note = [&](int nx, int position, int head, int flag, bool up) {
            glyphAt(nx, 70 + position - 1, head);
            const TNotationRect hb = musicGlyphBounds(head);
            if (head == 10 || head == 55)
                return;
            if (up) {
                const int stemX = nx + hb.right - 1;
                canvas.drawLine(stemX, 70 + position - 2, stemX, 70 + position - 34, 1, Qt::black);
                if (flag)
                    glyphAt(stemX - musicGlyphBounds(flag).left + 1, 70 + position - 34, flag);
            } else {
                const int stemX = nx + hb.left;
                canvas.drawLine(stemX, 70 + position + 1, stemX, 70 + position + 34, 1, Qt::black);
                if (flag)
                    glyphAt(stemX - musicGlyphBounds(flag).left, 70 + position + 34 - musicGlyphBounds(flag).bottom,
                            flag);
            }
        };
        note(x, 20, 24, 0, true); // E5 quarter
        x += 26;
        note(x, 15, 24, 25, true); // F5 eighth
        x += 30;
        note(x, 10, 24, 26, true); // G5 sixteenth
        x += 30;
        note(x, -15, 24, 28, false); // E6 eighth, stem down
        x += 26;
        note(x, -20, 24, 29, false); // F6 sixteenth, stem down
        x += 26;
        note(x, 5, 23, 0, true); // A5 half, dotted
        // The dot goes 3 units right of the half head at y 71, and is counted by hand because it
        // is drawn directly.
        canvas.drawGlyph(x + 3 + musicGlyphBounds(23).right, 70 + 5 - 4, 31, Qt::black);
        drawnGlyphs << 31;
        x += 34;
        glyphAt(x - 14, 70 + 30, 2); // C5 flat on a ledger line
        // The C5 at position 30 sits at y 100, below the staff's bottom line at 90, so it gets a
        // 16-unit ledger line centred on x.
        canvas.drawLine(x - 8, 70 + 30, x + 8, 70 + 30, 1, Qt::black);
        note(x, 30, 24, 0, true);
        x += 36;
        glyphAt(x - 14, 70 + 25, 3);
        note(x, 25, 24, 0, false);
        x += 36;
        glyphAt(x - 16, 70, 5);
        note(x, 0, 24, 0, false);
        x += 40;
        glyphAt(x - 20, 70 + 10, 1);
        note(x, 10, 24, 0, true);
        x += 30;
        note(x, 0, 10, 0, false); // B5 whole
        x += 34;
        glyphAt(x, 70 + 5 - 1, 55); // A5 breve
        x += 36;
        // The four rests, 19 to 22, sit on the middle line, 24 units apart.
        for (int rest : {19, 20, 21, 22}) {
            glyphAt(x, 70, rest);
            x += 24;
        }
        TNotationBarLine lines[3];
        // Bar lines span the staff from its top line (-20) to its bottom line (+20) around the
        // middle.
        for (TNotationBarLine &line : lines) {
            line.top = -20;
            line.bottom = 20;
        }
        lines[0].barLineType = blDouble;
        lines[1].barLineType = blDoubleThickLeft;
        lines[2].barLineType = blDoubleThickRight;
        TNotationRepeat repeat;
        for (TNotationBarLine &line : lines) {
            sign(line, 70, 14);
            // The repeat sign is drawn straight after the second bar line.
            if (&line == &lines[1])
                sign(repeat, 70, 14);
        }
        Q_UNUSED(firstNoteX)

        // Bass: clef, four flats, common time; then alto and tenor clefs with cut time and 3/4.
        x = 40;
        TNotationClef bass;
        bass.clefType = TClefTypeClass::ctBass;
        sign(bass, 170, 8);
        std::unique_ptr<TNotationKeySig> flats(new TNotationKeySig);
        flats->clefType = TClefTypeClass::ctBass;
        flats->gap = 2;
        flats->setAccidentals(4, kkFlats);
        flats->placeAccidentals();
        sign(*flats, 170, 6);
        TNotationTimeSig common;
        common.timeSigCode = TTimeSigClass::tsC;
        sign(common, 170, 40);
        TNotationClef alto;
        alto.clefType = TClefTypeClass::ctAlto;
        sign(alto, 170, 10);
        TNotationTimeSig cut;
        cut.timeSigCode = TTimeSigClass::tsCC;
        sign(cut, 170, 40);
        TNotationClef tenor;
        tenor.clefType = TClefTypeClass::ctTenor;
        sign(tenor, 170, 10);
        TNotationTimeSig threeFour;
        threeFour.timeSigCode = TTimeSigClass::ts34;
        sign(threeFour, 170, 40);
        TNotationClef octaveDown;
        octaveDown.clefShift = -1;
        sign(octaveDown, 170, 40);
        TNotationTimeSig digits[3];
        digits[0].timeSigCode = TTimeSigClass::ts22;
        digits[1].timeSigCode = TTimeSigClass::ts58;
        digits[2].timeSigCode = TTimeSigClass::ts916;
        for (TNotationTimeSig &t : digits)
            sign(t, 170, 20);
        // Glyphs 34 to 43 are the time-signature digits 0 to 9, drawn one staff space above the
        // bass staff's middle.
        for (int glyph = 0; glyph <= 9; ++glyph) {
            glyphAt(x, 170 - 10, 34 + glyph);
            x += 20;
        }
        // The chord-quality signs on a baseline.
        for (int glyph : {56, 57, 58, 44, 45, 46}) {
            glyphAt(x, 180, glyph);
            x += 26;
        }
        x = 40;
        TNotationClef percussion;
        percussion.clefType = TClefTypeClass::ctPercussion;
        sign(percussion, 270, 20);
        painter.end();

        // The image is written to the build's grab directory, and its path is logged so it can be
        // opened.
        const QString path = QDir(QStringLiteral(VELNOR_NOTATION_GRAB_DIR)).filePath("notation-reference.png");
        QVERIFY(image.save(path));
        qInfo().noquote() << "reference staff:" << path;
        // Something of every kind was drawn.
        QVERIFY(!inkRect(image).isNull());
        QVERIFY(drawnGlyphs.size() > 20);
    }
};

VELNOR_TEST_CLASS(TestNotationFonts);
#include "tst_notationfonts.moc"
