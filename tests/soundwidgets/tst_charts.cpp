// The level meter and the waveform view, drawn offscreen and read back pixel by pixel.
#include "soundwidgets/chartsignal.h"
#include "soundwidgets/chartvolume.h"
#include "support/testmain.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(QMouseEvent *)

namespace {
QImage render(TChartVolume &chart)
{
    return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

QImage render(TChartSignal &chart)
{
    return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One second of a 5 Hz sine at 0.5 on 44100 samples per second.
QVector<float> slowSine()
{
    QVector<float> out(44100);
    for (int i = 0; i < out.size(); ++i)
        out[i] = float(0.5 * std::sin(2.0 * M_PI * 5.0 * i / 44100.0));
    return out;
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
    QList<QRect> regions;
};
} // namespace

class TestCharts : public QObject
{
    Q_OBJECT
private slots:
    void meterDefaults();
    void verticalMeterFill();
    void levelBands_data();
    void levelBands();
    void belowTheChartStillOnePixel();
    void shortRangeHasNoSegments();
    void horizontalMeter();
    void propertiesThroughTheMetaObject();
    void signalWithoutData();
    void signalDrawsItsEnvelope();
    void selectionAndCursor();
    void positionsAndSignals();
    void clickAtThePlotsLeftEdge();
    void spaceBar();
    void cursorRepaintsAStrip();
    void resizeRendersOnceSettled();
};

void TestCharts::meterDefaults()
{
    TChartVolume chart;
    QCOMPARE(chart.volume(), -60.0f);
    QCOMPARE(chart.smoothVolume(), -60.0f);
    QCOMPARE(chart.chartMin(), -60.0f);
    QCOMPARE(chart.chartMax(), 0.0f);
    QCOMPARE(chart.minGoodVolume(), -30.0f);
    QCOMPARE(chart.maxGoodVolume(), -12.0f);
    QCOMPARE(chart.orientation(), TChartVolume::oVertical);
    QCOMPARE(chart.colourAt(0), QColor("#66cc00"));
    QCOMPARE(chart.colourAt(1), QColor("#ff3333"));
    QCOMPARE(chart.colourAt(2), QColor("#cccccc"));
    QCOMPARE(chart.colourAt(3), QColor("#333333"));
    QCOMPARE(chart.colourAt(9), QColor("#66cc00"));
}

void TestCharts::verticalMeterFill()
{
    // 100 pixels high, -6 dB: the lowest 90 pixels in the too-loud colour (above -12), grey segment
    // lines every 6 dB across the filled part, indicator lines at -30 and -12.
    TChartVolume chart;
    chart.resize(20, 100);
    chart.setVolume(-6);
    const QImage image = render(chart);
    const QColor loud("#ff3333");
    QCOMPARE(at(image, 10, 5), QColor(Qt::white));
    QCOMPARE(at(image, 10, 9), QColor(Qt::white));
    for (int y : {12, 15, 25, 45, 55, 95, 99})
        QCOMPARE(at(image, 10, y), loud);
    // Segment lines at -6 (y 10), -18 (y 30), -24 (y 40); indicator lines at -12 (y 20) and -30 (y 50).
    QCOMPARE(at(image, 10, 10), QColor(Qt::gray));
    QCOMPARE(at(image, 10, 30), QColor(Qt::gray));
    QCOMPARE(at(image, 10, 40), QColor(Qt::gray));
    QCOMPARE(at(image, 10, 20), QColor("#333333"));
    QCOMPARE(at(image, 10, 50), QColor("#333333"));
    // Nothing is drawn above the level but the indicator lines' ends.
    QCOMPARE(at(image, 10, 3), QColor(Qt::white));
}

void TestCharts::levelBands_data()
{
    QTest::addColumn<float>("volume");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("too quiet") << -45.0f << QColor("#cccccc");
    QTest::newRow("good") << -20.0f << QColor("#66cc00");
    QTest::newRow("at the upper edge") << -12.0f << QColor("#66cc00");
    QTest::newRow("too loud") << -3.0f << QColor("#ff3333");
}

void TestCharts::levelBands()
{
    QFETCH(float, volume);
    QFETCH(QColor, colour);
    TChartVolume chart;
    chart.resize(20, 100);
    chart.setVolume(volume);
    QCOMPARE(at(render(chart), 10, 97), colour);
}

void TestCharts::belowTheChartStillOnePixel()
{
    TChartVolume chart;
    chart.resize(20, 100);
    chart.setVolume(-80);
    const QImage image = render(chart);
    QCOMPARE(at(image, 10, 99), QColor("#cccccc"));
    QCOMPARE(at(image, 10, 97), QColor(Qt::white));
}

void TestCharts::shortRangeHasNoSegments()
{
    TChartVolume chart;
    chart.resize(20, 100);
    chart.setChartMin(-2);
    chart.setChartMax(0);
    chart.setMinGoodVolume(-5);
    chart.setMaxGoodVolume(5);
    chart.setVolume(0);
    const QImage image = render(chart);
    // Only the indicator lines, clamped to the ends of the chart.
    for (int y = 2; y < 98; ++y)
        QCOMPARE(at(image, 10, y), QColor("#66cc00"));
}

void TestCharts::horizontalMeter()
{
    // The microphone set-up form's range: -40 ... 0 with the good band -30 ... -9.
    TChartVolume chart;
    chart.setHorizontal();
    chart.setChartMin(-40);
    chart.setChartMax(0);
    chart.setMinGoodVolume(-30);
    chart.setMaxGoodVolume(-9);
    chart.resize(200, 20);
    chart.setVolume(-20);
    const QImage image = render(chart);
    QCOMPARE(at(image, 60, 10), QColor("#66cc00"));
    QCOMPARE(at(image, 50, 10), QColor("#333333"));
    QCOMPARE(at(image, 99, 10), QColor("#66cc00"));
    QCOMPARE(at(image, 110, 10), QColor(Qt::white));
    // Indicator lines at -30 (x 50) and -9 (x 155), segments every 6 dB (k 13 halved to 6).
    QCOMPARE(at(image, 155, 10), QColor("#333333"));
    QCOMPARE(at(image, 100, 3), QColor(Qt::white));
}

void TestCharts::propertiesThroughTheMetaObject()
{
    TChartVolume chart;
    QVERIFY(chart.setProperty("volume", -7.5f));
    QCOMPARE(chart.volume(), -7.5f);
    QVERIFY(chart.setProperty("smoothVolume", -9.0f));
    QCOMPARE(chart.property("smoothVolume").toFloat(), -9.0f);
    QVERIFY(chart.setProperty("orientation", int(TChartVolume::oHorizontal)));
    QCOMPARE(chart.orientation(), TChartVolume::oHorizontal);
    QVERIFY(QMetaObject::invokeMethod(&chart, "setVertical"));
    QCOMPARE(chart.orientation(), TChartVolume::oVertical);
}

void TestCharts::signalWithoutData()
{
    // Only the top line and the zero line.
    TChartSignal chart;
    chart.resize(200, 100);
    QVERIFY(!chart.hasData());
    QCOMPARE(chart.viewEnd(), 1000.0f);
    const QImage image = render(chart);
    QCOMPARE(chart.yOfValue(0.0f), 49);
    QVERIFY(at(image, 100, 49) != at(image, 100, 30));
    QVERIFY(at(image, 100, 0) != at(image, 100, 30));
    QCOMPARE(chart.renderCount(), 0);
}

void TestCharts::signalDrawsItsEnvelope()
{
    // Fewer envelope points than pixels: the areas between the zero line and the peaks are filled.
    TChartSignal chart;
    chart.resize(1200, 100);
    chart.setSound(slowSine(), 44100);
    QVERIFY(chart.hasData());
    QCOMPARE(chart.viewEnd(), 1000.0f);
    // Auto scale: the sound's own extremes at the top and bottom.
    QVERIFY(std::fabs(chart.topValue() - 0.5f) < 1e-3f);
    QVERIFY(std::fabs(chart.bottomValue() + 0.5f) < 1e-3f);
    QImage image = render(chart);
    QCOMPARE(chart.renderCount(), 1);
    // The first period's positive peak lies a twentieth in, the negative one three twentieths in.
    const int zero = chart.yOfValue(0.0f);
    const int up = chart.xOfPoint(50.0f), down = chart.xOfPoint(150.0f);
    QCOMPARE(at(image, up, zero - 20), QColor(Qt::lightGray));
    QCOMPARE(at(image, down, zero + 20), QColor(Qt::lightGray));
    QCOMPARE(at(image, down, zero - 20), QColor(Qt::white));
    // Painted again from the cached picture.
    render(chart);
    QCOMPARE(chart.renderCount(), 1);
    chart.clear();
    QVERIFY(!chart.hasData());
    QVERIFY(at(render(chart), up, zero - 20) != QColor(Qt::lightGray));

    // Many points per pixel: each column spans its points' lowest and highest values.
    TChartSignal dense;
    dense.resize(200, 100);
    QVector<float> tone(44100);
    for (int i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(2.0 * M_PI * 441.0 * i / 44100.0));
    dense.setSound(tone, 44100);
    image = render(dense);
    const int middle = dense.yOfValue(0.0f);
    QVERIFY(at(image, 100, middle - 30) != QColor(Qt::white));
    QVERIFY(at(image, 100, middle + 30) != QColor(Qt::white));
    // Once the data changes the picture is drawn anew.
    dense.setSound(QVector<float>(44100, 0.0f), 44100);
    render(dense);
    QCOMPARE(dense.renderCount(), 2);
}

void TestCharts::selectionAndCursor()
{
    TChartSignal chart;
    chart.resize(400, 100);
    chart.setSound(QVector<float>(44100, 0.0f), 44100);
    chart.setStartPosMSec(250);
    chart.setEndPosMSec(500);
    QCOMPARE(chart.startPos(), 11025);
    QCOMPARE(chart.endPos(), 22050);
    chart.setPlayPosMSec(750);
    QCOMPARE(chart.playPosMSec(), 750);
    const QImage image = render(chart);
    const int inside = chart.xOfPoint(375.0f);
    const int outside = chart.xOfPoint(600.0f);
    QVERIFY(at(image, inside, 20).lightness() < at(image, outside, 20).lightness());
    QCOMPARE(at(image, outside, 20), QColor(Qt::white));
    QCOMPARE(at(image, chart.xOfPoint(750.0f), 20), QColor(Qt::black));
    chart.clearPlayPos();
    QCOMPARE(chart.playPosMSec(), 0);
}

void TestCharts::positionsAndSignals()
{
    TChartSignal chart;
    QSignalSpy started(&chart, &TChartSignal::startPosChanged);
    QSignalSpy ended(&chart, &TChartSignal::endPosChanged);
    QVERIFY(chart.setProperty("startPos", 1234));
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().first().toInt(), 1234);
    QCOMPARE(chart.property("startPos").toInt(), 1234);
    chart.setEndPos(5000);
    QCOMPARE(ended.first().first().toInt(), 5000);
}

void TestCharts::clickAtThePlotsLeftEdge()
{
    qRegisterMetaType<QMouseEvent *>();
    TChartSignal chart;
    chart.resize(400, 100);
    chart.setSound(slowSine(), 44100);
    QSignalSpy samples(&chart, &TChartSignal::mouseClicked);
    QSignalSpy msecs(&chart, &TChartSignal::mouseClickedMSec);
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(chart.plotRect().left(), 50));
    QCOMPARE(samples.size(), 1);
    QCOMPARE(samples.first().first().toInt(), 0);
    QCOMPARE(msecs.first().first().toInt(), 0);
    // The middle of the plot is the middle of the sound.
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(chart.plotRect().left() + 199, 50));
    QVERIFY(qAbs(msecs.last().first().toInt() - 500) <= 3);
}

void TestCharts::spaceBar()
{
    TChartSignal chart;
    QCOMPARE(chart.focusPolicy(), Qt::StrongFocus);
    QSignalSpy space(&chart, &TChartSignal::spaceBarEvent);
    QTest::keyClick(&chart, Qt::Key_Space);
    QTest::keyClick(&chart, Qt::Key_A);
    QCOMPARE(space.size(), 1);
}

void TestCharts::cursorRepaintsAStrip()
{
    TChartSignal chart;
    chart.resize(400, 100);
    chart.setSound(slowSine(), 44100);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setPlayPosMSec(100);
    QCoreApplication::processEvents();
    TPaintCounter counter(&chart);
    // 1000 ms over 398 pixels: 1 ms moves less than a pixel.
    const int before = chart.xOfPoint(float(chart.envelope().envelopeIndexOfSample(chart.playPos())));
    int ms = 100;
    while (chart.xOfPoint(float(chart.envelope().envelopeIndexOfSample(chart.envelope().sampleOfMilliseconds(ms + 1))))
           == before)
        ++ms;
    chart.setPlayPosMSec(ms);
    QCoreApplication::processEvents();
    QVERIFY(counter.regions.isEmpty());
    chart.setPlayPosMSec(ms + 1);
    QTRY_COMPARE(counter.regions.size(), 1);
    QCOMPARE(counter.regions.first().width(), 4);
    QCOMPARE(counter.regions.first().height(), 100);
}

void TestCharts::resizeRendersOnceSettled()
{
    TChartSignal chart;
    chart.resize(300, 100);
    chart.setSound(slowSine(), 44100);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTRY_COMPARE(chart.renderCount(), 1);
    // Each size is painted at once (the scaled picture), with no event loop to run the debounce.
    for (int width : {310, 320, 330, 340}) {
        chart.resize(width, 100);
        chart.repaint();
    }
    QCOMPARE(chart.renderCount(), 1);
    QTRY_COMPARE(chart.renderCount(), 2);
    QTest::qWait(300);
    QCOMPARE(chart.renderCount(), 2);
    // A size seen before comes from the cache.
    chart.resize(300, 100);
    QTest::qWait(300);
    QCOMPARE(chart.renderCount(), 2);
    const QImage image = render(chart);
    QCOMPARE(image.width(), 300);
}

VELNOR_TEST_CLASS(TestCharts);
#include "tst_charts.moc"
