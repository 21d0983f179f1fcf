/*
 * Tests the two-handle span slider: value ordering, clamping and signal order through its API,
 * then mouse drags, keys and painting on a shown widget. The widget tests build a
 * SpanSliderFixture, which sets a style, shows the slider, waits until it is exposed and measures
 * where the handles of the starting 20..40 span sit, so that any value can then be turned into a
 * pixel position. A drag is a press plus a run of moves, with the release sent separately, so a
 * test can check the state while the button is still held. The last test covers TScaledSpanSlider,
 * which maps between the slider's ints and a larger scaled range.
 */
#include "support/testmain.h"
#include "uiwidgets/qxtspanslider.h"

#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <cmath>
#include <QTest>

namespace {
// Slider laid out with the Fusion style so that pixel positions are predictable.
struct SpanSliderFixture
{
    QxtSpanSlider slider;
    // Keeps the created style alive for the slider, since setStyle does not take ownership of it.
    QScopedPointer<QStyle> style;
    bool exposed = false;
    explicit SpanSliderFixture(const QString &styleName = QStringLiteral("fusion"))
    {
        style.reset(QStyleFactory::create(styleName));
        slider.setStyle(style.data());
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(0, 100);
        slider.resize(220, 30);
        slider.setSpan(20, 40);
        slider.show();
        // Stays false when the window is not exposed in time; every widget test checks it before
        // sending events.
        exposed = QTest::qWaitForWindowExposed(&slider);
        calibrate();
    }

    QPoint centreOf(QxtSpanSlider::HandleSide side) const { return slider.handleRect(side).center(); }

    // Pixel at which a handle centre sits for a value, calibrated on the starting span 20..40.
    double pixelAt20 = 0;
    double pixelsPerValue = 0;
    void calibrate()
    {
        pixelAt20 = slider.handleRect(QxtSpanSlider::LowerSide).center().x();
        // The starting handles are 20 values apart, so the distance between their centres divided
        // by 20 gives pixels per value; centres at 60 and 100, for example, give 2.0.
        pixelsPerValue = (slider.handleRect(QxtSpanSlider::UpperSide).center().x() - pixelAt20) / 20.0;
    }
    // Linear from the calibrated point and rounded to the nearest pixel; with the numbers above,
    // value 30 gives 60 + 10 * 2 = 80.
    int pixelFor(int value) const { return int(std::lround(pixelAt20 + (value - 20) * pixelsPerValue)); }

    void drag(QxtSpanSlider::HandleSide side, const QList<int> &values)
    {
        const QPoint start = centreOf(side);
        const int y = start.y();
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, start);
        for (int v : values) {
            // Each move names no button of its own but lists the left button as held, as during a
            // real drag, and keeps the pressed handle's y so only x changes the value.
            QMouseEvent move(QEvent::MouseMove, QPointF(pixelFor(v), y), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&slider, &move);
        }
    }
    void release(int x)
    {
        // The release height comes from the handle row, so only x decides where the drag ends.
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, centreOf(QxtSpanSlider::UpperSide).y()));
    }
};
} // namespace

class TestSpanSlider : public QObject
{
    Q_OBJECT
private slots:
    void setSpanOrdersAndSignals();
    void setSpanClamps();
    void setLowerValueBeyondUpper();
    void rangeChangeRebounds();
    void trackingOn();
    void trackingOff();
    void movementModes_data();
    void movementModes();
    void ignoredPresses();
    void dragTooFarSnapsBack();
    void homeAndEnd();
    void keyboardCommitsWithoutTracking();
    void paintsWithoutGroove();
    void scaledHolder();
};

void TestSpanSlider::setSpanOrdersAndSignals()
{
    QxtSpanSlider slider;
    slider.setRange(0, 100);
    QStringList order;
    connect(&slider, &QxtSpanSlider::lowerValueChanged, this, [&](int v) { order << QStringLiteral("lower %1").arg(v); });
    connect(&slider, &QxtSpanSlider::upperValueChanged, this, [&](int v) { order << QStringLiteral("upper %1").arg(v); });
    connect(&slider, &QxtSpanSlider::spanChanged, this,
            [&](int l, int u) { order << QStringLiteral("span %1 %2").arg(l).arg(u); });
    // Reversed arguments are stored in order, and the lower, upper and span signals fire in that
    // sequence; setting the same span again below emits nothing at all.
    slider.setSpan(80, 20);
    QCOMPARE(order, (QStringList{QStringLiteral("lower 20"), QStringLiteral("upper 80"), QStringLiteral("span 20 80")}));
    QCOMPARE(slider.lowerValue(), 20);
    QCOMPARE(slider.upperValue(), 80);
    QCOMPARE(slider.lowerPosition(), 20);
    order.clear();
    slider.setSpan(20, 80);
    QVERIFY(order.isEmpty());
}

void TestSpanSlider::setSpanClamps()
{
    QxtSpanSlider slider;
    slider.setRange(0, 100);
    // Both ends are clamped into the 0..100 range.
    slider.setSpan(-5, 150);
    QCOMPARE(slider.lowerValue(), 0);
    QCOMPARE(slider.upperValue(), 100);
}

void TestSpanSlider::setLowerValueBeyondUpper()
{
    QxtSpanSlider slider;
    slider.setRange(0, 100);
    slider.setSpan(20, 80);
    // A lower value past the upper one swaps the pair: 90 against an upper of 80 leaves lower 80
    // and upper 90.
    slider.setLowerValue(90);
    QCOMPARE(slider.lowerValue(), 80);
    QCOMPARE(slider.upperValue(), 90);
    QCOMPARE(slider.property("lowerValue").toInt(), 80);
}

void TestSpanSlider::rangeChangeRebounds()
{
    QxtSpanSlider slider;
    slider.setRange(0, 100);
    slider.setSpan(20, 80);
    QSignalSpy upper(&slider, &QxtSpanSlider::upperValueChanged);
    QSignalSpy lower(&slider, &QxtSpanSlider::lowerValueChanged);
    QSignalSpy span(&slider, &QxtSpanSlider::spanChanged);
    // Shrinking the range to 0..50 clamps only the upper value, 80 to 50, so one upper and one
    // span signal fire and the lower signal stays silent.
    slider.setRange(0, 50);
    QCOMPARE(slider.lowerValue(), 20);
    QCOMPARE(slider.upperValue(), 50);
    QCOMPARE(upper.count(), 1);
    QCOMPARE(lower.count(), 0);
    QCOMPARE(span.count(), 1);
}

void TestSpanSlider::trackingOn()
{
    SpanSliderFixture f;
    QVERIFY(f.exposed);
    f.drag(QxtSpanSlider::LowerSide, {25, 30});
    QCOMPARE(f.slider.lowerValue(), 30);
    f.release(f.pixelFor(30));
    QCOMPARE(f.slider.lowerValue(), 30);
    QCOMPARE(f.slider.upperValue(), 40);
}

void TestSpanSlider::trackingOff()
{
    SpanSliderFixture f;
    QVERIFY(f.exposed);
    f.slider.setTracking(false);
    QSignalSpy positions(&f.slider, &QxtSpanSlider::lowerPositionChanged);
    // With tracking off the position follows the drag to 30 while the value stays at 20, until the
    // release below commits 30.
    f.drag(QxtSpanSlider::LowerSide, {25, 30});
    QCOMPARE(f.slider.lowerValue(), 20);
    QCOMPARE(f.slider.lowerPosition(), 30);
    QVERIFY(positions.count() >= 1);
    QCOMPARE(positions.last().at(0).toInt(), 30);
    f.release(f.pixelFor(30));
    QCOMPARE(f.slider.lowerValue(), 30);
}

void TestSpanSlider::movementModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    // The lower handle is dragged from 20 to 60 in steps of 2, past the upper handle at 40:
    // NoCrossing stops it at 40, NoOverlapping one value short at 39, and FreeMovement lets it
    // pass, so the values reorder to 40..60 and the upper side becomes the main side.
    QTest::newRow("no crossing") << int(QxtSpanSlider::NoCrossing) << 40 << 40;
    QTest::newRow("no overlapping") << int(QxtSpanSlider::NoOverlapping) << 39 << 40;
    QTest::newRow("free movement") << int(QxtSpanSlider::FreeMovement) << 40 << 60;
}

void TestSpanSlider::movementModes()
{
    QFETCH(int, mode);
    QFETCH(int, lower);
    QFETCH(int, upper);
    SpanSliderFixture f;
    QVERIFY(f.exposed);
    f.slider.setHandleMovementMode(QxtSpanSlider::HandleMovementMode(mode));
    QList<int> steps;
    for (int v = 22; v <= 60; v += 2)
        steps << v;
    f.drag(QxtSpanSlider::LowerSide, steps);
    f.release(f.pixelFor(60));
    QCOMPARE(f.slider.lowerValue(), lower);
    QCOMPARE(f.slider.upperValue(), upper);
    if (mode == QxtSpanSlider::FreeMovement)
        QCOMPARE(f.slider.mainSide(), QxtSpanSlider::UpperSide);
}

void TestSpanSlider::ignoredPresses()
{
    SpanSliderFixture f;
    QVERIFY(f.exposed);
    // A press with more than one button held is left unaccepted and starts no drag.
    QMouseEvent twoButtons(QEvent::MouseButtonPress, QPointF(f.centreOf(QxtSpanSlider::LowerSide)), Qt::LeftButton,
                           Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&f.slider, &twoButtons);
    QVERIFY(!twoButtons.isAccepted());
    QVERIFY(!f.slider.isSliderDown());
    QxtSpanSlider flat;
    // With minimum equal to maximum there is no range to move in, so this press is ignored as
    // well.
    flat.setRange(5, 5);
    flat.resize(200, 30);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&flat, &press);
    QVERIFY(!press.isAccepted());
}

void TestSpanSlider::dragTooFarSnapsBack()
{
    // The Windows style limits the drag distance; Fusion does not.
    SpanSliderFixture f(QStringLiteral("windows"));
    QVERIFY(f.exposed);
    QStyleOptionSlider opt;
    opt.initFrom(&f.slider);
    // A negative metric means the style sets no limit, and the test cannot apply then.
    const int m = f.style->pixelMetric(QStyle::PM_MaximumDragDistance, &opt, &f.slider);
    if (m < 0)
        QSKIP("The style has no maximum drag distance");
    f.drag(QxtSpanSlider::LowerSide, {30});
    QCOMPARE(f.slider.lowerValue(), 30);
    // Moving the pointer further than the limit below the widget snaps the handle back to its
    // value at the press, 20, even though x points at 35.
    QMouseEvent far(QEvent::MouseMove, QPointF(f.pixelFor(35), f.slider.height() + m + 20), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&f.slider, &far);
    QCOMPARE(f.slider.lowerValue(), 20);
    // Ends the press so the fixture is not destroyed in the middle of a drag.
    f.release(0);
}

void TestSpanSlider::homeAndEnd()
{
    SpanSliderFixture f;
    QVERIFY(f.exposed);
    f.slider.setFocus();
    // Home moves only the lower handle to the minimum and End only the upper handle to the
    // maximum; Right then steps the lower value from 0 to 1, Up is held at 100 and Down steps the
    // upper value to 99.
    QTest::keyClick(&f.slider, Qt::Key_Home);
    QCOMPARE(f.slider.lowerValue(), 0);
    QCOMPARE(f.slider.upperValue(), 40);
    QTest::keyClick(&f.slider, Qt::Key_End);
    QCOMPARE(f.slider.upperValue(), 100);
    QCOMPARE(f.slider.lowerValue(), 0);
    QTest::keyClick(&f.slider, Qt::Key_Right);
    QCOMPARE(f.slider.lowerValue(), 1);
    QTest::keyClick(&f.slider, Qt::Key_Up);
    QCOMPARE(f.slider.upperValue(), 100);
    QTest::keyClick(&f.slider, Qt::Key_Down);
    QCOMPARE(f.slider.upperValue(), 99);
}

void TestSpanSlider::keyboardCommitsWithoutTracking()
{
    SpanSliderFixture f;
    QVERIFY(f.exposed);
    f.slider.setTracking(false);
    f.slider.setFocus();
    // Unlike a mouse drag, a key step changes the value at once even with tracking off: 20 becomes
    // 21.
    QTest::keyClick(&f.slider, Qt::Key_Right);
    QCOMPARE(f.slider.lowerValue(), 21);
}

void TestSpanSlider::paintsWithoutGroove()
{
    SpanSliderFixture f;
    QVERIFY(f.exposed);
    f.slider.setDrawGroove(false);
    f.slider.setDrawTickMarks(false);
    // Reading the setting back through the property system checks that it is exposed there under
    // this name.
    QCOMPARE(f.slider.property("drawGoove").toBool(), false);
    QImage image(f.slider.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    f.slider.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Left of the lower handle nothing is drawn but the background.
    const QRect lowerHandle = f.slider.handleRect(QxtSpanSlider::LowerSide);
    // Column 1 of the handle row serves as the background colour for both comparisons.
    const QColor background = image.pixelColor(1, lowerHandle.center().y());
    QCOMPARE(image.pixelColor(lowerHandle.left() - 3, lowerHandle.center().y()), background);
    // Between the handles lies the span bar.
    const int mid = (lowerHandle.center().x() + f.slider.handleRect(QxtSpanSlider::UpperSide).center().x()) / 2;
    QVERIFY(image.pixelColor(mid, lowerHandle.center().y()) != background);
}

void TestSpanSlider::scaledHolder()
{
    QxtSpanSlider slider;
    TScaledSpanSlider holder(&slider, 1000);
    // A scale of 0 becomes 1, both at construction and through setScale below.
    QCOMPARE(TScaledSpanSlider(&slider, 0).scale(), 1);
    // The holder divides by the scale when passing the range on, so 90000 / 1000 gives a slider
    // maximum of 90, and slider values 12 and 30 read back as 12000 and 30000.
    holder.setRange(0, 90000);
    QCOMPARE(slider.minimum(), 0);
    QCOMPARE(slider.maximum(), 90);
    slider.setSpan(12, 30);
    QCOMPARE(holder.lowerValue(), 12000);
    QCOMPARE(holder.upperValue(), 30000);
    // Changing the scale rewrites the slider's range and values so the scaled values stay put; at
    // scale 1 the slider itself holds 90000 and 12000.
    holder.setScale(1);
    QCOMPARE(slider.maximum(), 90000);
    QCOMPARE(slider.lowerValue(), 12000);
    QCOMPARE(holder.upperValue(), 30000);
    holder.setScale(0);
    QCOMPARE(holder.scale(), 1);
    // A holder with no slider reads 0, and setSpan on it can still be called.
    TScaledSpanSlider empty;
    QCOMPARE(empty.lowerValue(), 0);
    empty.setSpan(1, 2);
}

VELNOR_TEST_CLASS(TestSpanSlider);
#include "tst_spanslider.moc"
