// The level meter, drawn offscreen and read back pixel by pixel.
#include "sound/widgets/chartvolume.h"
#include "support/testmain.h"

#include <QImage>
#include <QTest>

namespace {
QImage render(TChartVolume &chart)
{
    return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}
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

VELNOR_TEST_CLASS(TestCharts);
#include "tst_charts.moc"
