// The flags of semiquavers and demisemiquavers painted through the Qt canvas at the drills' zoom and
// smaller: every flag stays a shape of its own, parted from the others by white.
#include "support/testmain.h"

#include "notationtestsupport.h"

#include "notation/notationcanvas.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationvoice.h"

#include <QImage>
#include <QPainter>
#include <QtTest/QTest>

#include <vector>

using namespace notation;
using namespace notationtest;

namespace {

// Pixels of the flags' own colour, red at more than half strength; pieces of fewer pixels are specks of
// anti-aliasing.
int flagPieces(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<char> ink(size_t(w) * h), seen(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            ink[size_t(y) * w + x] = qRed(p) > 160 && qGreen(p) < 128;
        }
    int pieces = 0;
    for (int start = 0; start < w * h; ++start) {
        if (!ink[start] || seen[start])
            continue;
        int size = 0;
        std::vector<int> stack{start};
        seen[start] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++size;
            const int x = i % w;
            const int y = i / w;
            for (const int j : {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, y > 0 ? i - w : -1, y + 1 < h ? i + w : -1})
                if (j >= 0 && ink[j] && !seen[j]) {
                    seen[j] = 1;
                    stack.push_back(j);
                }
        }
        if (size >= 6)
            ++pieces;
    }
    return pieces;
}

} // namespace

class TestNotationFlags : public QObject
{
    Q_OBJECT
private slots:
    void flagsStayApart_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("flags");
        for (int zoom : {100, 70}) {
            const QByteArray z = QByteArray::number(zoom);
            QTest::newRow("semiquaver, stem up, " + z) << "16C5" << zoom << 2;
            QTest::newRow("semiquaver, stem down, " + z) << "16A6" << zoom << 2;
            QTest::newRow("demisemiquaver, stem up, " + z) << "32C5" << zoom << 3;
            QTest::newRow("demisemiquaver, stem down, " + z) << "32A6" << zoom << 3;
            QTest::newRow("quaver, " + z) << "8C5" << zoom << 1;
        }
    }

    void flagsStayApart()
    {
        QFETCH(QString, note);
        QFETCH(int, zoom);
        QFETCH(int, flags);
        initMusicFonts();
        if (!musicFontResult().isOk())
            QSKIP("the music font is not available");
        TNotationScore score;
        TNotationMeasure *m = score.addPart()->addMeasure(-1);
        fillVoice(*m->voice(0), note);
        score.alignBarsAndParts();
        score.setZoom(zoom);
        score.setViewportSize(400, 200);
        score.refresh();
        TNotationEvent *e = m->voice(0)->event(0);
        QVERIFY(e->hasFlag);
        // Flags of a wrong answer are red: the one colour nothing else of the score has.
        e->flagMismatch = true;
        QImage image(score.pixelWidth(), score.pixelHeight(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        TCanvasQt canvas(&painter);
        canvas.translate(score.margin, score.margin);
        score.paint(&canvas);
        painter.end();
        QCOMPARE(flagPieces(image), flags);
    }
};

VELNOR_TEST_CLASS(TestNotationFlags);
#include "tst_notationflags.moc"
