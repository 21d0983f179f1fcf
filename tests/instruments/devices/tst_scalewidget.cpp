// The scale display's bar chart and clock face of the major scale, and the microphone picture kept
// centred.
#include "instruments/devices/scalewidget.h"
#include "support/testmain.h"
#include "uiwidgets/tlabelwidget.h"

#include <QImage>
#include <QTest>

#include <cmath>

namespace {
QImage render(QWidget &widget)
{
    widget.resize(420, 140);
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    widget.render(&image);
    return image;
}
} // namespace

class TestScaleWidget : public QObject
{
    Q_OBJECT
private slots:
    void majorScaleBars_data();
    void majorScaleBars();
    void wedgesFillTheCircle();
    void microphoneStaysCentred();
};

void TestScaleWidget::majorScaleBars_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<int>("semitones");
    QTest::addColumn<int>("previous");
    QTest::newRow("second") << 1 << 2 << 0;
    QTest::newRow("third") << 2 << 4 << 2;
    QTest::newRow("fourth") << 3 << 5 << 4;
    QTest::newRow("fifth") << 4 << 7 << 5;
    QTest::newRow("sixth") << 5 << 9 << 7;
    QTest::newRow("seventh") << 6 << 11 << 9;
}

void TestScaleWidget::majorScaleBars()
{
    QFETCH(int, degree);
    QFETCH(int, semitones);
    QFETCH(int, previous);
    TScaleWidget widget;
    QCOMPARE(widget.scaleIntervals().size(), 8);
    const QImage image = render(widget);
    const int x = degree * 30 + 15;
    // Yellow for the rise over the degree before, blue below it, white above the bar.
    QCOMPARE(QColor(image.pixel(x, 119 - 10 * semitones + 3)), QColor(Qt::yellow));
    QCOMPARE(QColor(image.pixel(x, 118 - 10 * previous - 3)), QColor(Qt::yellow));
    if (previous > 0)
        QCOMPARE(QColor(image.pixel(x, 117)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(x, 119 - 10 * semitones - 3)), QColor(Qt::white));
    // The unison is a thin black bar at the bottom.
    QCOMPARE(QColor(image.pixel(15, 117)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(15, 110)), QColor(Qt::white));
}

void TestScaleWidget::wedgesFillTheCircle()
{
    TScaleWidget widget;
    const QImage image = render(widget);
    // Points well inside each twelfth of the circle (centre 340, 60) are black.
    int black = 0;
    for (int hour = 0; hour < 12; ++hour) {
        const double angle = (90 - 30 * hour - 15) * M_PI / 180;
        const QPoint p(340 + int(35 * std::cos(angle)), 60 - int(35 * std::sin(angle)));
        if (QColor(image.pixel(p)) == QColor(Qt::black))
            ++black;
    }
    QCOMPARE(black, 12);
    // Outside the circle, inside the box: white.
    QCOMPARE(QColor(image.pixel(405, 125)), QColor(Qt::white));
}

void TestScaleWidget::microphoneStaysCentred()
{
    QWidget parent;
    TMicrophoneImage *microphone = new TMicrophoneImage(&parent, 0);
    microphone->setGeometry(0, 0, 400, 300);
    parent.resize(400, 300);
    parent.show();
    QCoreApplication::processEvents();
    QVERIFY(!microphone->picture()->pixmap()->isNull());
    const QPoint centre = microphone->picture()->geometry().center();
    QVERIFY2(qAbs(centre.x() - 200) <= 2 && qAbs(centre.y() - 150) <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

VELNOR_TEST_CLASS(TestScaleWidget);
#include "tst_scalewidget.moc"
