// Chord-symbol markup measured and drawn with the stand-in text font and the music font's glyphs.
#include "instruments/chordpads/chordsymboltext.h"

#include "notation/notationfonts.h"
#include "support/testmain.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Every helper measures with the renderer's own per-mode font, so the expected sizes follow
// whatever font the platform resolves.
QFont modeFontOf(int mode)
{
    return TChordSymbolText::modeFont(mode);
}

// Character by character, as the renderer advances.
int textWidth(int mode, const QString &text)
{
    // Summing single-character advances ignores any kerning between neighbours, so the total can
    // differ from the advance of the whole string; an empty string gives 0.
    const QFontMetrics metrics(modeFontOf(mode));
    int width = 0;
    for (const QChar c : text)
        width += metrics.horizontalAdvance(c);
    return width;
}

// The tight bounding rectangle gives the height of the inked pixels, not the font's ascent plus
// descent, so different characters give different heights.
int tight(int mode, const QString &text)
{
    return QFontMetrics(modeFontOf(mode)).tightBoundingRect(text).height();
}

// A missing glyph counts as zero width, so the expected totals still add up when the music font
// lacks that glyph.
int glyphWidth(int glyph)
{
    const TMusicGlyph *g = notation::musicGlyph(glyph);
    return g ? g->box.width() : 0;
}

// Accidentals are drawn at 70 % of their glyph's width; the flat tucks in 2 pixels closer.
int accidentalAdvance(int glyph)
{
    // Adding 50 before dividing by 100 rounds to the nearest pixel: a glyph 17 pixels wide gives
    // (1190 + 50) / 100 = 12, and as glyph 2 it gives 10.
    return (glyphWidth(glyph) * 70 + 50) / 100 - (glyph == 2 ? 2 : 0);
}

// r is the ink height of the main numeral and p that of a figure; the expected roman heights below
// are built from these two values.
int romanR() { return tight(TChordSymbolText::RomanMain, QStringLiteral("V")); }
int romanP() { return tight(TChordSymbolText::RomanFigures, QStringLiteral("7")); }
// The jazz height is the main letter's ink height raised by 30 % plus a third of the
// superscript's; main 20 and superscript 15 give 26 + 5 = 31.
int jazzHeight()
{
    return tight(TChordSymbolText::JazzMain, QStringLiteral("M")) * 130 / 100
           + tight(TChordSymbolText::JazzSuperscript, QStringLiteral("M")) / 3;
}

} // namespace

class TestChordSymbolText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QFontInfo info(TChordSymbolText::modeFont(0));
        if (info.family() != TChordSymbolText::substituteFamily())
            QSKIP("The stand-in chord-symbol font is not installed.");
        QVERIFY(notation::musicGlyph(56));
    }

    void fontTable()
    {
        // Modes 0 and 2 are expected at 14 points and modes 1 and 3 at 11, all in one family.
        const int points[4] = {14, 11, 14, 11};
        for (int mode = 0; mode < 4; ++mode) {
            QCOMPARE(TChordSymbolText::modeFont(mode).family(), TChordSymbolText::fontFamily());
            QCOMPARE(TChordSymbolText::modeFont(mode).pointSize(), points[mode]);
        }
    }

    // The expected sizes are built from the same font metrics the renderer uses, not from fixed
    // pixel counts, so each row states a layout rule rather than a font's numbers.
    void measure_data()
    {
        using M = TChordSymbolText;
        QTest::addColumn<bool>("jazz");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        const int r = romanR();
        const int p = romanP();
        // An empty roman symbol still reports the numeral height r, but zero width.
        QTest::newRow("empty roman") << false << QString() << 0 << r;
        QTest::newRow("empty jazz") << true << QString() << 0 << jazzHeight();
        QTest::newRow("numeral") << false << "IV" << textWidth(M::RomanMain, "IV") << r;
        // One figure line adds half a figure height; "o" and "7" are measured as separate pieces
        // in the figure font.
        QTest::newRow("sign and seventh")
            << false << "vii|o7"
            << textWidth(M::RomanMain, "vii") + textWidth(M::RomanFigures, "o") + textWidth(M::RomanFigures, "7")
            << r + p / 2;
        QTest::newRow("half-diminished sign")
            << false << QString::fromUtf8("ii|ø6|5")
            << textWidth(M::RomanMain, "ii") + textWidth(M::RomanFigures, QString::fromUtf8("ø"))
                   + textWidth(M::RomanFigures, "6")
            << (p + 1) * 2;
        // A sign with no figures after it adds no height.
        QTest::newRow("sign alone") << false << "vii|o"
                                    << textWidth(M::RomanMain, "vii") + textWidth(M::RomanFigures, "o") << r;
        // Figures stacked after the sign take the width of the widest line, and each of the three
        // lines costs p + 1.
        QTest::newRow("sign over two lines")
            << false << "vii|o|6|4"
            << textWidth(M::RomanMain, "vii") + textWidth(M::RomanFigures, "o")
                   + qMax(textWidth(M::RomanFigures, "6"), textWidth(M::RomanFigures, "4"))
            << (p + 1) * 3;
        // Four stacked figure lines cost (p + 1) * 4, and only the widest figure, "13", adds
        // width.
        QTest::newRow("four figure lines")
            << false << "V|9|7|5|13" << textWidth(M::RomanMain, "V") + textWidth(M::RomanFigures, "13")
            << (p + 1) * 4;
        // The slash and the bass are drawn in the main font with 4 extra pixels of width.
        QTest::newRow("slash and bass")
            << false << "V|7/V"
            << textWidth(M::RomanMain, "V") + textWidth(M::RomanFigures, "7") + textWidth(M::RomanMain, "/")
                   + textWidth(M::RomanMain, "V") + 4
            << r + p / 2;
        // A "!" as the bass adds no width, and the slash disappears with it.
        QTest::newRow("bass of no width") << false << "I/!" << textWidth(M::RomanMain, "I") << r;
        // A leading "b" before a numeral is measured as an accidental glyph, but the next row
        // shows a "b" inside a figure is measured as plain text.
        QTest::newRow("flat numeral") << false << "bVI" << accidentalAdvance(2) + textWidth(M::RomanMain, "VI") << r;
        QTest::newRow("b in a figure is a letter")
            << false << "V|b7" << textWidth(M::RomanMain, "V") + textWidth(M::RomanFigures, "b7") << r + p / 2;
        // "#" before the numeral and "N" as a figure are both measured as accidental glyphs.
        QTest::newRow("sharp and natural")
            << false << "#IV|N" << accidentalAdvance(4) + textWidth(M::RomanMain, "IV") + accidentalAdvance(3)
            << r + p / 2;
        // Bars split a jazz symbol into root, middle and bass; inside the middle, "!" switches
        // between the main and superscript fonts.
        QTest::newRow("jazz parts")
            << true << "C|min!7!|/E"
            << textWidth(M::JazzMain, "C") + textWidth(M::JazzMain, "min") + textWidth(M::JazzSuperscript, "7")
                   + textWidth(M::JazzMain, "/E")
            << jazzHeight();
        // Without any bar, the whole text is treated as the middle part, so "!" still switches
        // fonts.
        QTest::newRow("jazz without bars is all middle")
            << true << "Maj!7" << textWidth(M::JazzMain, "Maj") + textWidth(M::JazzSuperscript, "7") << jazzHeight();
        // Only the first two bars split the symbol; the rest, "x|y", is measured literally in the
        // main font, bar included.
        QTest::newRow("three bars")
            << true << "A|7|x|y" << textWidth(M::JazzMain, "A") + textWidth(M::JazzMain, "7")
                                        + textWidth(M::JazzMain, "x|y")
            << jazzHeight();
        // A "!" in the root part does not switch to the superscript font, and the "b" after it is
        // measured as an accidental.
        QTest::newRow("toggle outside the middle keeps the large font")
            << true << "C!b||" << textWidth(M::JazzMain, "C") + accidentalAdvance(2) << jazzHeight();
        // The letters T, K and J are measured as music glyphs, and the one inside the superscript
        // toggle still takes its full glyph width.
        QTest::newRow("quality glyphs")
            << true << "C|T!K!|J" << textWidth(M::JazzMain, "C") + glyphWidth(56) + glyphWidth(45) + glyphWidth(58)
            << jazzHeight();
        // In a roman symbol the same letter T maps to a different glyph number than in the jazz
        // row.
        QTest::newRow("roman quality glyph small") << false << "IT" << textWidth(M::RomanMain, "I") + glyphWidth(44) << r;
    }

    void measure()
    {
        QFETCH(bool, jazz);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        TChordSymbolText renderer;
        // A renderer built without a paint device only measures; the empty rectangle is never
        // drawn into.
        QCOMPARE(renderer.draw(jazz, text, false, QRect(), false, Qt::black), QSize(width, height));
    }

    // Drawing onto an image must return exactly the size the measuring path returns, so painting
    // and measuring cannot drift apart.
    void paintingMeasuresAlike()
    {
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        TChordSymbolText measure;
        TChordSymbolText painter(&image);
        const QString text = QStringLiteral("V|6|5/bVII");
        QCOMPARE(painter.draw(false, text, false, image.rect(), false, Qt::black),
                 measure.draw(false, text, false, QRect(), false, Qt::black));
    }

    // A disabled symbol is drawn in a fixed grey whatever colour is passed in.
    void colours_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("enabled") << false << QColor(Qt::blue);
        QTest::newRow("disabled") << true << QColor(0xA0, 0xA0, 0xA0);
    }

    // Only fully opaque pixels are checked, because anti-aliased edges blend with the transparent
    // background; more than 20 of them shows the symbol was actually drawn.
    void colours()
    {
        QFETCH(bool, disabled);
        QFETCH(QColor, expected);
        QImage image(200, 60, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // The braces end the renderer's lifetime before any pixel is read.
            TChordSymbolText renderer(&image);
            renderer.draw(true, QStringLiteral("Bb|min!7(b5)!|"), disabled, image.rect(), true, Qt::blue);
        }
        int solid = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255) {
                    ++solid;
                    QCOMPARE(c.rgb(), expected.rgb());
                }
            }
        QVERIFY(solid > 20);
    }

    // The outer loop stops at the first column holding any ink; the break leaves only the inner
    // loop.
    void leftAlignedStartsAtTheMargin()
    {
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            TChordSymbolText renderer(&image);
            renderer.draw(false, QStringLiteral("I"), false, image.rect(), true, Qt::black);
        }
        int firstInk = -1;
        for (int x = 0; x < image.width() && firstInk < 0; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).alpha() > 0) {
                    firstInk = x;
                    break;
                }
        // A left-aligned symbol is expected to start between 4 and 9 pixels from the left edge.
        QVERIFY(firstInk >= 4 && firstInk < 10);
    }
};

VELNOR_TEST_CLASS(TestChordSymbolText);
#include "tst_chordsymboltext.moc"
