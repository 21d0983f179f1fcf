// What the devices look like: each drawn with notes down, checked at a few points for the colours of
// keys, rungs and marks down. With VELNOR_DEVICE_SHOTS naming a folder, the pictures are also saved
// there for a look by eye (run under a real X server for the system's fonts).
#include "instruments/devices/guitarwidget.h"
#include "instruments/devices/pianowidget.h"
#include "instruments/devices/scalewidget.h"
#include "instruments/devices/solfegewidget.h"
#include "support/testmain.h"

#include <QDir>
#include <QTest>

namespace {
using N = TNoteNameClass;

// Renders the widget into an image. When VELNOR_DEVICE_SHOTS is set, the folder is created if
// needed and the image is written there as name.png; the image is returned either way.
QImage shot(QWidget &widget, const char *name)
{
    const QImage image = widget.grab().toImage();
    const QString folder = qEnvironmentVariable("VELNOR_DEVICE_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    }
    return image;
}

bool isGreenish(QColor c)
{
    // Green must beat both red and blue by more than 30. For example, (40, 200, 60) passes, while
    // (120, 140, 130) fails.
    return c.green() > c.red() + 30 && c.green() > c.blue() + 30;
}
} // namespace

class TestDeviceLook : public QObject
{
    Q_OBJECT
private slots:
    void piano();
    void solfegeLadder();
    void guitar();
    void scaleDisplay();
};

void TestDeviceLook::piano()
{
    TPianoWidgetDesktop piano;
    piano.layoutFor(QSize(1440, 900), 1.0, true);
    piano.highlightNotes({TPitch(N::nnC, 5), TPitch(N::nnEfl, 5), TPitch(N::nnG, 5)}, false);
    const QImage image = shot(piano, "piano");
    // Keys 60 and 63 are among the highlighted notes, but key 62 is not, so it should stay light.
    const QRect c = piano.keyRect(60);
    const QRect e = piano.keyRect(62);
    const QRect eFlat = piano.keyRect(63);
    // The white keys are sampled 25 pixels above their bottom edge, below the reach of the black
    // keys, so the colour belongs to the white key itself.
    QVERIFY(isGreenish(image.pixelColor(c.center().x(), c.bottom() - 25)));
    QCOMPARE(image.pixelColor(e.center().x(), e.bottom() - 25).lightness() > 200, true);
    QVERIFY(isGreenish(image.pixelColor(eFlat.center().x(), eFlat.center().y())));
    // The gaps between white keys are black.
    QCOMPARE(image.pixelColor(c.right() + 1, c.bottom() - 5), QColor(Qt::black));
}

void TestDeviceLook::solfegeLadder()
{
    TSolfegeWidget ladder;
    TSolfegeSyllables syllables;
    syllables.doStyle = TSolfegeSyllables::MovableDo;
    syllables.octaves = 1;
    syllables.updateNotes();
    ladder.setSolfegeOptions(TSolfegeLadderOptions(syllables));
    ladder.highlightNote(TPitch(N::nnE, 5), true);
    const QImage image = shot(ladder, "solfege");
    // Each rung is sampled 8 pixels in from its left edge, at mid-height. A rung that is down
    // shows the down colour, other natural rungs are grey, and the rest are white.
    for (const TSolfegeRung &rung : ladder.rungs()) {
        const QPoint inside(rung.bounds.left() + 8, rung.bounds.center().y());
        const QColor colour = image.pixelColor(inside);
        if (rung.state == TSolfegeRung::Down)
            QCOMPARE(colour, TSolfegeWidget::downColour);
        else if (rung.natural)
            QCOMPARE(colour, TSolfegeWidget::greyColour);
        else
            QCOMPARE(colour, QColor(Qt::white));
    }
}

void TestDeviceLook::guitar()
{
    TGuitarWidgetDesktop guitar;
    guitar.layoutFor(QSize(1440, 900), 1.0);
    guitar.highlightNotes({TPitch(N::nnC, 4), TPitch(N::nnE, 4), TPitch(N::nnG, 4)}, false);
    const QImage image = shot(guitar, "guitar");
    // For this screen the guitar is fitted to 623 by 115 pixels.
    QCOMPARE(guitar.size(), QSize(623, 115));
    for (const TGuitarNote &mark : guitar.marks()) {
        const QRect box = guitar.markRect(mark.string, mark.fret);
        const QColor edge = image.pixelColor(box.left() + 3, box.center().y());
        // Each mark is drawn with a strongly blue edge: blue must beat red by more than 60. On
        // failure the colour's name is printed.
        QVERIFY2(edge.blue() > edge.red() + 60, qPrintable(edge.name()));
    }
}

void TestDeviceLook::scaleDisplay()
{
    TScaleWidget scale;
    scale.resize(420, 140);
    const QImage image = shot(scale, "scale");
    // With nothing highlighted, the corner of the scale display is plain white.
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
}

VELNOR_TEST_CLASS(TestDeviceLook);
#include "tst_devicelook.moc"
