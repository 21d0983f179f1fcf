// A reference score painted through the Qt canvas with the music font, offscreen, compared with the
// golden image kept beside the tests: clefs, key and time signatures, every note value and rest, dots,
// ties, beams, chord symbols, a highlighted note, a selection and the play line.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationcanvas.h"
#include "notation/notationscore.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest/QTest>

using namespace notation;
using namespace notationtest;

namespace {

// Two staves joined by a brace, eight bars in 4/4, 3/4, 6/8, common time and a breve bar.
void buildReferenceScore(TNotationScore &score)
{
    // jMulti stretches every system to the viewport width, the last system included, as the score
    // tests check.
    score.justified = TNotationScore::jMulti;
    score.defaultKeySigCount = 3;
    score.defaultKeySigKind = kkSharps;
    TNotationPart *upper = score.addPart();
    upper->partName = QStringLiteral("Piano");
    upper->hasBrace = true;
    // The order matters: the default clef changes after the upper part is added and before the
    // lower one.
    score.defaultClefType = TClefTypeClass::ctBass;
    TNotationPart *lower = score.addPart();
    // Each string is one bar for fillVoice. At 9600 ticks per 4/4 bar, the first bar is 4×1200 +
    // 2×2400 = 9600. Bar 3 is 8×300 + 2400 + 2400 = 7200, which matches the 3/4 set on it below.
    const QStringList treble{QStringLiteral("8A5 8B5 8C#6 8D6 4E6 4A5"),
                             QStringLiteral("4.E6 8D6 2C#6~"),
                             QStringLiteral("4C#6 16B5 16A5 16G#5 16A5 2B5"),
                             QStringLiteral("32A5 32B5 32C#6 32D6 32E6 32F#6 32G#6 32A6 4A6 4r"),
                             QStringLiteral("2r 8r 16r 32r 32A5"),
                             QStringLiteral("8A5 8B5 8C#6 4.D6"),
                             QStringLiteral("2.A5 8r 8Bb5"),
                             QStringLiteral("5A5")};
    // The empty string at index 4 leaves that lower measure with no events, because of the isEmpty
    // check in the loop.
    const QStringList bass{QStringLiteral("1A3"),
                           QStringLiteral("2A4 4r 4E4"),
                           QStringLiteral("2E4 2E3"),
                           QStringLiteral("2.A3"),
                           QString(),
                           QStringLiteral("4.A3 4.E4"),
                           QStringLiteral("2D4 4D4 4D#4"),
                           QStringLiteral("5A3")};
    // Each pass adds one measure to each part, so both parts reach eight. alignBarsAndParts then
    // makes barAt(i) hold measure i of each part.
    for (int b = 0; b < treble.size(); ++b) {
        TNotationMeasure *m = upper->addMeasure(-1);
        fillVoice(*m->voice(0), treble.at(b));
        TNotationMeasure *n = lower->addMeasure(-1);
        if (!bass.at(b).isEmpty())
            fillVoice(*n->voice(0), bass.at(b));
    }
    score.alignBarsAndParts();
    // A bar's timeSigCopyPrev starts true, so it is cleared here for the code to take effect. Bar
    // 4 is left copying, and its 7200 ticks fit the 3/4 before it.
    auto timeSig = [&](int bar, int code) {
        score.barAt(bar)->timeSigCopyPrev = false;
        score.barAt(bar)->timeSigCode = code;
    };
    timeSig(3, TTimeSigClass::ts34);
    timeSig(5, TTimeSigClass::ts68);
    timeSig(6, TTimeSigClass::tsC);
    // The last bar's 19200 ticks are twice a 9600-tick 4/4 bar.
    score.barAt(7)->irregularLength = 19200;
    // Chord symbols above the upper staff.
    upper->measureAt(0)->addLabel(QStringLiteral("A"), 0);
    upper->measureAt(1)->addLabel(QStringLiteral("A/E"), 0);
    upper->measureAt(2)->addLabel(QStringLiteral("E7"), 0);
    upper->measureAt(5)->addLabel(QStringLiteral("Dmaj7"), 0);
    upper->measureAt(7)->addLabel(QStringLiteral("A"), 0);
}

// The image is sized from the score's own pixel size and filled white. The canvas is shifted by
// the score margin before painting, so the score's coordinates start inside the margin.
QImage renderScore(TNotationScore &score)
{
    QImage image(score.pixelWidth(), score.pixelHeight(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TCanvasQt canvas(&painter);
    canvas.translate(score.margin, score.margin);
    score.paint(&canvas);
    // The painter is ended before the image is returned, so no drawing is still pending on the
    // image.
    painter.end();
    return image;
}

// Pixels whose grey level differs by more than 64.
int differingPixels(const QImage &a, const QImage &b)
{
    // The loop walks a's dimensions over both images and reads each row as QRgb, so callers pass
    // images of equal size in ARGB32, checking the size first.
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qGray(la[x]) - qGray(lb[x])) > 64)
                ++n;
    }
    return n;
}

// Anti-aliasing and hinting may differ a little between font renderers: one pixel in ten thousand.
int allowedDifference(const QImage &image)
{
    // For a 900 by 600 image this allows 54 differing pixels.
    return image.width() * image.height() / 10000;
}

} // namespace

class TestNotationRender : public QObject
{
    Q_OBJECT
private slots:
    // The render is saved to the grab directory before any comparison, so a failing run or a
    // missing golden image leaves the actual picture to inspect at the path in the message.
    void referenceScore()
    {
        // The fonts are loaded first; without the music font the test is skipped rather than
        // failed.
        initMusicFonts();
        if (!musicFontResult().isOk())
            QSKIP("the music font is not available");
        TNotationScore score;
        buildReferenceScore(score);
        score.setViewportSize(900, 600);
        score.refresh();
        // At 900 wide the eight bars fall into three systems; the golden image relies on this.
        QCOMPARE(score.systemCount(), 3);
        // A highlighted note, a selected bar of the lower staff and the play line on the third beat.
        score.toggleHighlight(score.part(0)->measureAt(2)->voiceAt(0)->event(1), true);
        score.setMouseMode(mmSelectToPlay);
        score.setSelectionRange({1, 5, 0, 1, 5, -1});
        score.setPlayRange(0, 1);
        // Bar 0 spans 9600 ticks and the next 4800 are two quarters, so the play line stands on
        // the third beat of the second bar.
        score.setPlayPosition(9600 + 4800);

        const QImage image = renderScore(score).convertToFormat(QImage::Format_ARGB32);
        const QString actualPath = QDir(QStringLiteral(VELNOR_NOTATION_GRAB_DIR)).filePath("score-reference.png");
        QVERIFY(image.save(actualPath));
        QImage golden(QDir(QStringLiteral(VELNOR_NOTATION_DATA_DIR)).filePath("score-reference.png"));
        QVERIFY2(!golden.isNull(), qPrintable(QStringLiteral("no golden image; this render: ") + actualPath));
        golden = golden.convertToFormat(QImage::Format_ARGB32);
        // Sizes are compared before differingPixels, which needs equal sizes.
        QCOMPARE(image.size(), golden.size());
        const int differing = differingPixels(image, golden);
        const int allowed = allowedDifference(image);
        QVERIFY2(differing <= allowed, qPrintable(QStringLiteral("%1 pixels differ (at most %2); this render: %3")
                                                      .arg(differing)
                                                      .arg(allowed)
                                                      .arg(actualPath)));
    }

    // Shows that the tolerance is tight enough: moving a single head changes more pixels than
    // allowedDifference lets through.
    void toleranceCatchesChanges()
    {
        // One note head a step away is more than the tolerance lets through.
        initMusicFonts();
        if (!musicFontResult().isOk())
            QSKIP("the music font is not available");
        TNotationScore score;
        buildReferenceScore(score);
        score.setViewportSize(900, 600);
        score.refresh();
        const QImage before = renderScore(score);
        // Event 5 of the first treble bar is its closing 4A5; renaming it B moves that head one
        // step up. refresh is needed before the change appears in the render.
        TNotationNote *note = score.part(0)->measureAt(0)->voiceAt(0)->event(5)->notes.note(0);
        note->noteName = TNoteNameClass::nnB;
        score.refresh();
        const QImage after = renderScore(score);
        QCOMPARE(after.size(), before.size());
        QVERIFY(differingPixels(before, after) > allowedDifference(before));
    }

    void measureBackground()
    {
        // Marked bars (highlight results, a chosen melody) are filled behind their staff.
        initMusicFonts();
        if (!musicFontResult().isOk())
            QSKIP("the music font is not available");
        TNotationScore score;
        buildReferenceScore(score);
        score.setViewportSize(900, 600);
        score.refresh();
        const QColor fill(0xD0, 0xFF, 0xD0);
        // Counts only pixels equal to the exact fill colour, so anti-aliased edges are left out.
        // The lambda captures the score and the colour by reference.
        auto filled = [&](const QImage &image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == fill.rgb();
            return n;
        };
        // Nothing is filled at first. One coloured bar must give over 1000 pixels. After
        // setMeasureBackground on the whole upper part, the count must exceed four times that
        // single bar. Each colour change needs refresh before it is rendered.
        QCOMPARE(filled(renderScore(score)), 0);
        score.part(0)->measureAt(1)->backgroundColour = fill;
        score.refresh();
        const int one = filled(renderScore(score));
        QVERIFY2(one > 1000, qPrintable(QString::number(one)));
        score.part(0)->setMeasureBackground(fill);
        score.refresh();
        QVERIFY(filled(renderScore(score)) > 4 * one);
    }
};

VELNOR_TEST_CLASS(TestNotationRender);
#include "tst_notationrender.moc"
