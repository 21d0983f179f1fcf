/*
 * Checks six small widget families through their public behaviour: the touch spinner's
 * press-and-hold stepping and range handling, the busy indicator's capsule geometry and animation,
 * the label and LED widgets' clicks, image fitting and painting, the line edits' delayed signal
 * and upper-casing, the button group, group box, stacked widget and selectable frame, and the HTML
 * and icon item delegates. Each class is a separate QObject of private test slots registered with
 * VELNOR_TEST_CLASS. Timing tests drive the real event loop, and they only assert strict counts
 * when the measured elapsed time shows the machine kept pace.
 */
#include "support/testmain.h"
#include "uiwidgets/qprogressindicator.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/thtmldelegate.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlineedit.h"
#include "uiwidgets/ttouchspinner.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

class TestTouchSpinner : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void pressStepsOnceAndRepeatsAccelerating();
    void repeatWithoutAcceleration();
    void holdStopsAtRangeEnd();
    void outOfRangeValue();
    void limitsAdjustValue();
    void hiddenValue();
};

void TestTouchSpinner::startState()
{
    // A default spinner spans 0..100 starting at 0, shows its value as text and names itself after
    // its class.
    TTouchSpinner spinner;
    QCOMPARE(spinner.valueLabel()->text(), QStringLiteral("0"));
    QCOMPARE(spinner.minimum(), 0);
    QCOMPARE(spinner.maximum(), 100);
    QCOMPARE(spinner.objectName(), QStringLiteral("TTouchSpinner"));
    QSignalSpy spy(&spinner, &TTouchSpinner::valueChanged);
    // One click steps once, emits valueChanged with the new value, and leaves no repeat running
    // after the release.
    QTest::mouseClick(spinner.plusButton(), Qt::LeftButton);
    QCOMPARE(spinner.value(), 1);
    QCOMPARE(spinner.valueLabel()->text(), QStringLiteral("1"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QVERIFY(!spinner.isStepping());
}

void TestTouchSpinner::pressStepsOnceAndRepeatsAccelerating()
{
    TTouchSpinner spinner;
    // The maximum is raised so that holding the button never reaches the range end before the
    // fastest period is seen.
    spinner.setMaximum(10000);
    QElapsedTimer held;
    held.start();
    // The press itself steps once at once; a repeat period of 0 means no repeat has started yet.
    QTest::mousePress(spinner.plusButton(), Qt::LeftButton);
    QCOMPARE(spinner.value(), 1);
    QCOMPARE(spinner.currentRepeatPeriod(), 0);
    // No repeat within the first 300 ms (a coarse timer may fire 5 % early), checked while the event
    // loop runs; a machine that slept past that time has nothing to show here.
    QTest::qWait(200);
    // 280 ms stays below 300 ms less the 5 % early firing (285 ms), so the value may only be
    // checked while that window has not passed.
    if (held.elapsed() < 280)
        QCOMPARE(spinner.value(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(spinner.value() >= 2, 30000);
    // Periods fall by 5 ms per repeat down to 10 ms and stay there: each is seen, as one pass of the
    // event loop runs at most one repeat.
    QList<int> periods;
    // Only changes of period are recorded, so the list holds each distinct period once, in the
    // order seen, ending at the first that is 10 or less.
    const bool fastest = QTest::qWaitFor(
        [&] {
            const int p = spinner.currentRepeatPeriod();
            if (periods.isEmpty() || periods.last() != p)
                periods.append(p);
            return periods.last() <= 10;
        },
        30000);
    QVERIFY(fastest);
    // More than three distinct periods show that acceleration happened in several steps, not in
    // one jump.
    QVERIFY(periods.size() > 3);
    for (int i = 1; i < periods.size(); ++i)
        QVERIFY(periods.at(i) < periods.at(i - 1));
    QCOMPARE(periods.last(), 10);
    // Every period is a multiple of 5 within 10..100, so the sequence runs downward from 100 and
    // stops at 10.
    for (int p : periods)
        QVERIFY(p % 5 == 0 && p >= 10 && p <= 100);
    QTest::mouseRelease(spinner.plusButton(), Qt::LeftButton);
    QVERIFY(!spinner.isStepping());
    const int stopped = spinner.value();
    // After release no further step arrives, so the value stays where the release left it.
    QTest::qWait(50);
    QCOMPARE(spinner.value(), stopped);
}

void TestTouchSpinner::repeatWithoutAcceleration()
{
    TTouchSpinner spinner;
    spinner.setAccelerated(false);
    QTest::mousePress(spinner.plusButton(), Qt::LeftButton);
    // Without acceleration the period settles at 100 ms and, across the following 350 ms (several
    // repeats), it stays at 100.
    QTRY_VERIFY_WITH_TIMEOUT(spinner.currentRepeatPeriod() == 100, 30000);
    QTest::qWait(350);
    QCOMPARE(spinner.currentRepeatPeriod(), 100);
    QTest::mouseRelease(spinner.plusButton(), Qt::LeftButton);
}

void TestTouchSpinner::holdStopsAtRangeEnd()
{
    TTouchSpinner spinner;
    spinner.setValue(99);
    QTest::mousePress(spinner.plusButton(), Qt::LeftButton);
    // From 99 the press steps to the maximum of 100 and is still marked as stepping; the next
    // repeat finds the range end and stops.
    QCOMPARE(spinner.value(), 100);
    QVERIFY(spinner.isStepping());
    QTRY_VERIFY_WITH_TIMEOUT(!spinner.isStepping(), 30000);
    QCOMPARE(spinner.value(), 100);
    QTest::mouseRelease(spinner.plusButton(), Qt::LeftButton);
    QSignalSpy spy(&spinner, &TTouchSpinner::valueChanged);
    // A press at the maximum neither starts stepping nor emits, since no step is possible.
    QTest::mousePress(spinner.plusButton(), Qt::LeftButton);
    QVERIFY(!spinner.isStepping());
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(spinner.plusButton(), Qt::LeftButton);
}

void TestTouchSpinner::outOfRangeValue()
{
    TTouchSpinner spinner;
    // setValue does not clamp to the range: 500 is kept and shown even though the maximum is 100.
    spinner.setValue(500);
    QCOMPARE(spinner.value(), 500);
    QCOMPARE(spinner.valueLabel()->text(), QStringLiteral("500"));
    // Minus from above the maximum does not move the value, so out-of-range values are left as
    // they are.
    QTest::mouseClick(spinner.minusButton(), Qt::LeftButton);
    QCOMPARE(spinner.value(), 500);
}

void TestTouchSpinner::limitsAdjustValue()
{
    TTouchSpinner spinner;
    spinner.setValue(50);
    QSignalSpy spy(&spinner, &TTouchSpinner::valueChanged);
    // Lowering the maximum below the value clamps 50 to 10 and emits once with the clamped value.
    spinner.setMaximum(10);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 10);
    // A minimum of 5 leaves the value 10 inside the range, so nothing is emitted.
    spinner.setMinimum(5);
    QCOMPARE(spy.count(), 1);
    // Setting the value it already holds still counts one more emission.
    spinner.setValue(10);
    QCOMPARE(spy.count(), 2);
}

void TestTouchSpinner::hiddenValue()
{
    TTouchSpinner spinner;
    spinner.setValueHidden(true);
    QSignalSpy spy(&spinner, &TTouchSpinner::valueChanged);
    QTest::mouseClick(spinner.plusButton(), Qt::LeftButton);
    // While hidden the label is blank but the value still changes and is signalled; unhiding shows
    // the current value.
    QCOMPARE(spinner.valueLabel()->text(), QString());
    QCOMPARE(spy.count(), 1);
    spinner.setValueHidden(false);
    QCOMPARE(spinner.valueLabel()->text(), QStringLiteral("1"));
}

VELNOR_TEST_CLASS(TestTouchSpinner);

class TestBusyIndicator : public QObject
{
    Q_OBJECT
private slots:
    void capsules_data();
    void capsules();
    void animation();
    void paintsNothingWhenStopped();
};

void TestBusyIndicator::capsules_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("radius");
    // Worked sizes: a 20 px side gives a 2 by 6 capsule with corner radius 1, and a 64 px side
    // gives 4 by 20 with radius 2.
    QTest::newRow("20") << 20 << 2 << 6 << 1;
    QTest::newRow("64") << 64 << 4 << 20 << 2;
}

void TestBusyIndicator::capsules()
{
    QFETCH(int, side);
    QFETCH(int, width);
    QFETCH(int, length);
    QFETCH(int, radius);
    // The radius starts at -1 so the comparison proves capsuleRect wrote it.
    int r = -1;
    const QRect capsule = QProgressIndicator::capsuleRect(QSize(side, side), &r);
    QCOMPARE(capsule.width(), width);
    QCOMPARE(capsule.height(), length);
    QCOMPARE(r, radius);
}

void TestBusyIndicator::animation()
{
    QProgressIndicator indicator;
    QCOMPARE(indicator.sizeHint(), QSize(20, 20));
    // heightForWidth keeps the indicator square.
    QCOMPARE(indicator.heightForWidth(33), 33);
    QVERIFY(!indicator.isAnimated());
    indicator.startAnimation();
    QVERIFY(indicator.isAnimated());
    // The angle advances in 30-degree steps; waiting for 60 shows at least two steps happened.
    QTRY_VERIFY_WITH_TIMEOUT(indicator.angle() >= 60, 30000);
    QVERIFY(indicator.angle() % 30 == 0);
    // Starting again while already running resets the angle to 0.
    indicator.startAnimation();
    QCOMPARE(indicator.angle(), 0);
    indicator.setAnimationDelay(100);
    QCOMPARE(indicator.animationDelay(), 100);
    // Changing the delay while running keeps the animation going.
    QVERIFY(indicator.isAnimated());
    indicator.stopAnimation();
    QVERIFY(!indicator.isAnimated());
    const int angle = indicator.angle();
    // 120 ms exceeds the new 100 ms delay, so a still-running timer would have moved the angle.
    QTest::qWait(120);
    QCOMPARE(indicator.angle(), angle);
}

void TestBusyIndicator::paintsNothingWhenStopped()
{
    QProgressIndicator indicator;
    indicator.resize(20, 20);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    indicator.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    bool anyPainted = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            anyPainted |= qAlpha(image.pixel(x, y)) != 0;
    // A stopped indicator paints no pixel with any alpha by default.
    QVERIFY(!anyPainted);
    indicator.setDisplayedWhenStopped(true);
    indicator.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // With displayedWhenStopped on, a pixel near the top middle is painted, where a capsule lies.
    QVERIFY(qAlpha(image.pixel(9, 2)) != 0);
}

VELNOR_TEST_CLASS(TestBusyIndicator);

class TestLabelAndLed : public QObject
{
    Q_OBJECT
private slots:
    void clicksForAnyButton();
    void disabledSwallowsPointerInput();
    void selectedAndHoveredProperties();
    void fitting_data();
    void fitting();
    void highDensityVariant();
    void minimumWidthForImage();
    void ledGeometry_data();
    void ledGeometry();
    void disabledLedIsGrey();
};

void TestLabelAndLed::clicksForAnyButton()
{
    TLabelWidget label;
    // The int value given here is the argument of clickedValue.
    label.setIntValue(7);
    label.resize(50, 20);
    QList<QString> order;
    connect(&label, &TLabelWidget::clicked, this, [&] { order << QStringLiteral("clicked"); });
    connect(&label, &TLabelWidget::clickedValue, this, [&](int v) { order << QStringLiteral("value %1").arg(v); });
    QTest::mouseClick(&label, Qt::LeftButton);
    // A left click emits clicked before clickedValue, in that order.
    QCOMPARE(order, (QList<QString>{QStringLiteral("clicked"), QStringLiteral("value 7")}));
    QTest::mouseClick(&label, Qt::RightButton);
    // A right click adds two entries, and a bare left release at a point far outside the 50 by 20
    // label adds two more, so any button and any release position count: 2 + 2 + 2 = 6.
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
    QCOMPARE(order.size(), 6);
}

void TestLabelAndLed::disabledSwallowsPointerInput()
{
    TFrameSelectable frame;
    auto *label = new TLabelWidget(&frame);
    label->resize(40, 20);
    QSignalSpy frameSpy(&frame, &TFrameSelectable::clicked);
    QSignalSpy labelSpy(label, &TLabelWidget::clicked);
    label->setEnabled(false);
    QTest::mouseClick(label, Qt::LeftButton);
    // A disabled label emits nothing and the click does not reach the parent frame either.
    QCOMPARE(labelSpy.count(), 0);
    QCOMPARE(frameSpy.count(), 0);
    // Keys are not swallowed: the base label ignores them, so they are left unaccepted.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(label, &key);
    QVERIFY(!key.isAccepted());
    // An enabled label's release does not travel to the frame either: the label takes it.
    label->setEnabled(true);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(labelSpy.count(), 1);
    // The frame itself reports releases and swallows input while disabled.
    QTest::mouseClick(&frame, Qt::RightButton, Qt::NoModifier, QPoint(60, 5));
    QCOMPARE(frameSpy.count(), 1);
    frame.setEnabled(false);
    QTest::mouseClick(&frame, Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
    // The disabled frame takes the release without emitting.
    QCOMPARE(frameSpy.count(), 1);
}

void TestLabelAndLed::selectedAndHoveredProperties()
{
    TLabelWidget label;
    QCOMPARE(label.property("hovered").toBool(), false);
    // The hovered property exists as a readable property even before any hover happens.
    QVERIFY(label.property("hovered").isValid());
    label.setStyleSheet(QStringLiteral("TLabelWidget[selected=\"true\"] { color: rgb(255, 0, 0); }"));
    label.ensurePolished();
    QVERIFY(label.palette().color(QPalette::WindowText) != QColor(255, 0, 0));
    // Setting the selected property re-applies the style sheet at once, so the palette picks up
    // the selector's colour.
    label.setProperty("selected", true);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // toggleSelected returns the new state, here false, and the selector's colour goes away again.
    QVERIFY(!label.toggleSelected());
    QVERIFY(label.palette().color(QPalette::WindowText) != QColor(255, 0, 0));
    // Hover needs the label's window to be the active window.
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QApplication::setActiveWindow(&label);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&label, &enter);
    QVERIFY(label.isHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    QVERIFY(!label.isHovered());
}

void TestLabelAndLed::fitting_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("shrunk");
    // Worked fits into 100 by 100: 200 by 100 keeps its 2:1 ratio as 100 by 50, and 50 by 50 is
    // left as it is, not enlarged.
    QTest::newRow("wide") << QSize(200, 100) << QSize(100, 50) << true;
    QTest::newRow("tall") << QSize(100, 200) << QSize(50, 100) << true;
    QTest::newRow("small") << QSize(50, 50) << QSize(50, 50) << false;
}

void TestLabelAndLed::fitting()
{
    QFETCH(QSize, image);
    QFETCH(QSize, expected);
    QFETCH(bool, shrunk);
    TLabelWidget label;
    QPixmap pixmap(image);
    pixmap.fill(Qt::blue);
    label.setResizeImageToFit(true);
    label.setPixmap(pixmap);
    // With fitting on and a pixmap set, both size hints collapse to 1 by 1 so the layout decides
    // the size.
    QCOMPARE(label.minimumSizeHint(), QSize(1, 1));
    QCOMPARE(label.sizeHint(), QSize(1, 1));
    // The flag starts at the opposite of the expected value so the comparison proves fitImageSize
    // wrote it.
    bool didShrink = !shrunk;
    QCOMPARE(label.fitImageSize(QSize(100, 100), &didShrink), expected);
    QCOMPARE(didShrink, shrunk);
    label.resize(100, 100);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // Once shown at 100 by 100, the displayed pixmap has the fitted size.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), expected);
    TLabelWidget plain;
    plain.setResizeImageToFit(true);
    // Without a pixmap, fitting alone does not collapse the hints.
    QVERIFY(plain.minimumSizeHint() != QSize(1, 1));
}

void TestLabelAndLed::highDensityVariant()
{
    QTemporaryDir dir;
    QImage plainImage(40, 20, QImage::Format_ARGB32);
    plainImage.fill(Qt::red);
    QImage denseImage(80, 40, QImage::Format_ARGB32);
    denseImage.fill(Qt::green);
    QVERIFY(plainImage.save(dir.filePath(QStringLiteral("pic.png"))));
    QVERIFY(denseImage.save(dir.filePath(QStringLiteral("pic@2x.png"))));
    QVERIFY(plainImage.save(dir.filePath(QStringLiteral("only.png"))));
    QVERIFY(plainImage.save(dir.filePath(QStringLiteral("nodot")), "PNG"));
    QVERIFY(plainImage.save(dir.filePath(QStringLiteral("lone")), "PNG"));
    QVERIFY(denseImage.save(dir.filePath(QStringLiteral("lone@2x")), "PNG"));
    TLabelWidget label;
    label.setImageName(dir.filePath(QStringLiteral("pic.png")));
    // At ratio 2 the "@2x" file is loaded and marked with device pixel ratio 2.
    label.updateImage(true, 2.0);
    QCOMPARE(label.unscaledPixmap().size(), QSize(80, 40));
    QCOMPARE(label.unscaledPixmap().devicePixelRatio(), 2.0);
    // At ratio 1 the plain file is used.
    label.updateImage(true, 1.0);
    QCOMPARE(label.unscaledPixmap().size(), QSize(40, 20));
    label.setImageName(dir.filePath(QStringLiteral("only.png")));
    // With no "@2x" file beside it, ratio 2 falls back to the plain image.
    label.updateImage(true, 2.0);
    QCOMPARE(label.unscaledPixmap().size(), QSize(40, 20));
    label.setImageName(dir.filePath(QStringLiteral("nodot")));
    label.updateImage(true, 2.0);
    QCOMPARE(label.unscaledPixmap().size(), QSize(40, 20));
    // A name without a dot takes the same "@2x" file as the button images do.
    label.setImageName(dir.filePath(QStringLiteral("lone")));
    label.updateImage(true, 2.0);
    QCOMPARE(label.unscaledPixmap().size(), QSize(80, 40));
    // A missing file leaves a null pixmap right after setImageName.
    label.setImageName(dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(label.unscaledPixmap().isNull());
}

void TestLabelAndLed::minimumWidthForImage()
{
    TLabelWidget label;
    QPixmap pixmap(200, 100);
    label.setPixmap(pixmap);
    label.setMinimumWidth(33);
    // Without fitting, the plain minimum width is returned.
    QCOMPARE(label.minimumWidthForImage(), 33);
    label.setResizeImageToFit(true);
    label.setMinimumHeight(30);
    // With fitting, the width follows the image ratio from the minimum height: 200 by 100 is 2:1,
    // so 30 px high needs 60 px.
    QCOMPARE(label.minimumWidthForImage(), 60);
}

void TestLabelAndLed::ledGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    // Worked rects: the LED is the largest square inside a 1 px margin, centred; 40 by 20 gives an
    // 18 px square at x = (40 - 18) / 2 = 11.
    QTest::newRow("12x12") << QSize(12, 12) << QRect(1, 1, 10, 10);
    QTest::newRow("40x20") << QSize(40, 20) << QRect(11, 1, 18, 18);
}

void TestLabelAndLed::ledGeometry()
{
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    QCOMPARE(TLedWidget::ledRect(size, 1), expected);
    // Both second arguments, 1 and 0, give the same rect.
    QCOMPARE(TLedWidget::ledRect(size, 0), expected);
    TLedWidget led;
    QCOMPARE(led.minimumSize(), QSize(12, 12));
    led.resize(size);
    led.setValue(true);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    led.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // The corner outside the circle stays transparent while the centre is fully opaque.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    const QPoint centre = expected.center();
    QVERIFY(qAlpha(image.pixel(centre)) == 255);
    // The far side of the gradient carries the "on" colour.
    const QColor edge = image.pixelColor(expected.right() - 2, expected.bottom() - 3);
    QVERIFY(edge.green() > edge.red());
}

void TestLabelAndLed::disabledLedIsGrey()
{
    TLedWidget led;
    led.resize(40, 40);
    // Both the on and off states must render grey while disabled, so each pass disables, renders
    // and re-enables.
    for (bool value : {true, false}) {
        led.setValue(value);
        led.setEnabled(false);
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        led.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const QColor c = image.pixelColor(30, 30);
        // Grey means the three channels lie within 8 of each other at a point inside the circle.
        QVERIFY(qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8);
        led.setEnabled(true);
    }
    // After the loop the value is false, so one toggle turns it on.
    led.toggleValue();
    QVERIFY(led.value());
    led.setProperty("colorOn", QColor(Qt::blue));
    QCOMPARE(led.colorOn(), QColor(Qt::blue));
}

VELNOR_TEST_CLASS(TestLabelAndLed);

class TestLineEdits : public QObject
{
    Q_OBJECT
private slots:
    void delayedSignalOnceAfterPause();
    void programmaticTextIsQuiet();
    void switchingOffKeepsPendingSignal();
    void upperCaseKeepsCursor();
    void switchingUpperCaseOn();
    void lineEditUpper();
    void selectAllOnFocus();
    void validatorNeverRejects();
};

void TestLineEdits::delayedSignalOnceAfterPause()
{
    TLineEdit edit;
    // The delayed edited signal must be switched on before it fires at all.
    edit.setDelayedEditedSignal(true);
    QSignalSpy spy(&edit, &TLineEdit::textEditedDelayed);
    QElapsedTimer clock;
    clock.start();
    qint64 lastKey = 0;
    // Keys 100 ms apart, well within the 500 ms delay (a coarse timer may fire up to 5 % early); a
    // machine that stretched a gap past the delay may see a signal in between, and the counts hold only
    // when it did not.
    bool withinTheDelay = true;
    qint64 keyStarted = -1;
    for (char c : {'a', 'b', 'c'}) {
        if (keyStarted >= 0) {
            QTest::qWait(100);
            // 470 ms stays below the 500 ms delay less 5 % (475 ms); a gap at or above it means a
            // signal may already have fired.
            withinTheDelay = withinTheDelay && clock.elapsed() - keyStarted < 470;
        }
        keyStarted = clock.elapsed();
        QTest::keyClick(&edit, c);
        lastKey = clock.elapsed();
        if (withinTheDelay)
            QCOMPARE(spy.count(), 0);
    }
    QVERIFY(spy.wait(30000));
    // The signal comes at least the delay after the last key, so each key restarted the wait.
    QVERIFY(clock.elapsed() - lastKey >= 470);
    // A further 600 ms, longer than the delay, shows that no second signal follows.
    QTest::qWait(600);
    if (withinTheDelay)
        QCOMPARE(spy.count(), 1);
}

void TestLineEdits::programmaticTextIsQuiet()
{
    TLineEdit edit;
    edit.setDelayedEditedSignal(true);
    edit.setForceUppercase(false);
    QSignalSpy spy(&edit, &TLineEdit::textEditedDelayed);
    // Text set in code does not start the delayed signal.
    edit.setText(QStringLiteral("abc"));
    QTest::qWait(600);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(edit.text(), QStringLiteral("abc"));
    TLineEdit upper;
    upper.setForceUppercase(true);
    // Forced upper case applies to typed text only: text set in code keeps its lower case.
    upper.setText(QStringLiteral("abc"));
    QCOMPARE(upper.text(), QStringLiteral("abc"));
}

void TestLineEdits::switchingOffKeepsPendingSignal()
{
    TLineEdit edit;
    edit.setDelayedEditedSignal(true);
    QSignalSpy spy(&edit, &TLineEdit::textEditedDelayed);
    QTest::keyClick(&edit, 'x');
    // Switching the delay off does not cancel a signal already pending from the earlier key.
    edit.setDelayedEditedSignal(false);
    QVERIFY(spy.wait(30000));
    QCOMPARE(spy.count(), 1);
}

void TestLineEdits::upperCaseKeepsCursor()
{
    TLineEdit edit;
    edit.setForceUppercase(true);
    edit.setText(QStringLiteral("ABCD"));
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, 'x');
    // The typed x is upper-cased and inserted at position 2, and the cursor moves past it to 3
    // instead of jumping to the end.
    QCOMPARE(edit.text(), QStringLiteral("ABXCD"));
    QCOMPARE(edit.cursorPosition(), 3);
}

void TestLineEdits::switchingUpperCaseOn()
{
    TLineEdit edit;
    edit.setText(QStringLiteral("abcd"));
    edit.setCursorPosition(1);
    // Switching upper case on through the property converts the existing text at once and keeps
    // the cursor where it was.
    edit.setProperty("forceUppercase", true);
    QCOMPARE(edit.text(), QStringLiteral("ABCD"));
    QCOMPARE(edit.cursorPosition(), 1);
    edit.setForceUppercase(false);
    // Switching it off again does not restore the lower case.
    QCOMPARE(edit.text(), QStringLiteral("ABCD"));
}

void TestLineEdits::lineEditUpper()
{
    TLineEditUpper edit;
    QVERIFY(edit.forceUpper());
    QTest::keyClicks(&edit, QStringLiteral("smith"));
    QCOMPARE(edit.text(), QStringLiteral("SMITH"));
    TLineEditUpper plain;
    plain.setForceUpper(false);
    QTest::keyClicks(&plain, QStringLiteral("smith"));
    QCOMPARE(plain.text(), QStringLiteral("smith"));
    plain.setCursorPosition(2);
    // As with TLineEdit, switching on converts the text already there and keeps the cursor at 2.
    plain.setProperty("forceUpper", true);
    QCOMPARE(plain.text(), QStringLiteral("SMITH"));
    QCOMPARE(plain.cursorPosition(), 2);
}

void TestLineEdits::selectAllOnFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *edit = new TLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(edit);
    edit->setText(QStringLiteral("search"));
    edit->setSelectAllOnFocus(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // Focus must first sit on another widget so that the edit gains focus afresh by mouse, which
    // selects its whole text.
    first->setFocus();
    edit->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QStringLiteral("search"));
}

void TestLineEdits::validatorNeverRejects()
{
    TUppercaseValidator validator(QRegExp(QStringLiteral("[A-Z]*")));
    QString input = QStringLiteral("ABC");
    int pos = 0;
    // validate always answers Acceptable, even for input that the pattern does not match.
    QCOMPARE(validator.validate(input, pos), QValidator::Acceptable);
    QCOMPARE(input, QStringLiteral("ABC"));
    input = QStringLiteral("abc");
    QCOMPARE(validator.validate(input, pos), QValidator::Acceptable);
    QCOMPARE(input, QStringLiteral("ABC"));
    input = QStringLiteral("a1");
    QCOMPARE(validator.validate(input, pos), QValidator::Acceptable);
    // It upper-cases the input in place, digits included, so "a1" becomes "A1".
    QCOMPARE(input, QStringLiteral("A1"));
}

VELNOR_TEST_CLASS(TestLineEdits);

class TestContainers : public QObject
{
    Q_OBJECT
private slots:
    void uncheckAllInExclusiveGroup();
    void labelClickChecksButton();
    void labelAddedTwiceRunsTwice();
    void disabledButtonsAndDestroyedLabels();
    void removeAllButtonsDisconnectsLabels();
    void destroyedButtonLeavesTable();
    void groupBoxStyleAndMinimumWidth();
    void stackedWidgetFollowsCurrentPage();
    void pageSizePolicies();
    void selectableFrame();
};

void TestContainers::uncheckAllInExclusiveGroup()
{
    QWidget host;
    TButtonGroup group;
    QList<QRadioButton *> buttons;
    for (int i = 1; i <= 3; ++i) {
        buttons << new QRadioButton(&host);
        group.addButton(buttons.last(), i);
    }
    // setCheckedId checks the button with that id.
    group.setCheckedId(2);
    QCOMPARE(group.checkedId(), 2);
    // uncheckAll leaves nothing checked even though the group remains exclusive.
    group.uncheckAll();
    QCOMPARE(group.checkedIds(), QList<int>());
    QVERIFY(group.exclusive());
    group.setCheckedId(2);
    // An id with no button, 42, leaves no button checked, and the button count is unchanged.
    group.setCheckedId(42);
    QCOMPARE(group.checkedIds(), QList<int>());
    QCOMPARE(group.buttonCount(), 3);
}

void TestContainers::labelClickChecksButton()
{
    QWidget host;
    TButtonGroup group;
    QList<TLabelWidget *> labels;
    for (int i = 1; i <= 3; ++i) {
        auto *b = new QRadioButton(&host);
        labels << new TLabelWidget(&host);
        // This overload ties a label to the button so that clicking the label acts on it.
        group.addButton(b, labels.last(), i);
    }
    group.setCheckedId(1);
    QList<QVariant> order;
    connect(&group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [&](QAbstractButton *b) { order << QVariant::fromValue<void *>(b); });
    connect(&group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [&](int id) { order << id; });
    // Clicking the third label checks button 3 and emits the button overload of buttonClicked
    // before the int overload.
    QTest::mouseClick(labels.at(2), Qt::LeftButton);
    QCOMPARE(group.checkedId(), 3);
    QCOMPARE(group.checkedIds(), QList<int>{3});
    QCOMPARE(order.size(), 2);
    QCOMPARE(order.at(0).value<void *>(), static_cast<void *>(group.button(3)));
    QCOMPARE(order.at(1).toInt(), 3);
    // Clicking the label of an already checked button emits both signals again.
    QTest::mouseClick(labels.at(2), Qt::LeftButton);
    QCOMPARE(order.size(), 4);
    QCOMPARE(group.labelOf(group.button(3)), labels.at(2));
}

void TestContainers::labelAddedTwiceRunsTwice()
{
    QWidget host;
    TButtonGroup group;
    auto *b = new QCheckBox(&host);
    auto *label = new TLabelWidget(&host);
    group.addButton(b, label, 1);
    // Adding the same button and label twice makes one label click run twice, so the int signal
    // counts 2.
    group.addButton(b, label, 1);
    QSignalSpy spy(&group, &QButtonGroup::idClicked);
    QSignalSpy byId(&group, QOverload<int>::of(&QButtonGroup::buttonClicked));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(byId.count(), 2);
}

void TestContainers::disabledButtonsAndDestroyedLabels()
{
    QWidget host;
    TButtonGroup group;
    group.setExclusive(false);
    auto *b1 = new QCheckBox(&host);
    auto *b2 = new QCheckBox(&host);
    auto *label = new TLabelWidget(&host);
    group.addButton(b1, label, 1);
    // A null label is accepted for a button without one.
    group.addButton(b2, nullptr, 2);
    group.checkAll();
    b1->setEnabled(false);
    // A disabled button counts as unchecked, and checkedIds leaves it out; the unknown id 9 yields
    // the second argument, true.
    QCOMPARE(group.isIdChecked(1, false), false);
    QCOMPARE(group.isIdChecked(9, true), true);
    QCOMPARE(group.checkedIds(), QList<int>{2});
    // Enabling by id enables the button's label as well.
    group.setIdEnabled(1, true);
    QVERIFY(label->isEnabled());
    delete label;
    // Deleting a label clears its entry, so labelOf returns null and later id calls still work on
    // the button.
    QCOMPARE(group.labelOf(b1), nullptr);
    group.setIdEnabled(1, false);
    QVERIFY(!b1->isEnabled());
    group.setIdVisible(2, false);
    QVERIFY(b2->isHidden());
    // uncheckOthers keeps only the given id checked.
    group.uncheckOthers(2);
    QVERIFY(!b1->isChecked());
    QVERIFY(b2->isChecked());
    group.setIdChecked(2, false);
    QVERIFY(!b2->isChecked());
}

void TestContainers::removeAllButtonsDisconnectsLabels()
{
    QWidget host;
    TButtonGroup group;
    auto *b = new QRadioButton(&host);
    auto *label = new TLabelWidget(&host);
    group.addButton(b, label, 1);
    // After removal a label click no longer reaches its former button.
    group.removeAllButtons();
    QCOMPARE(group.buttonCount(), 0);
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(!b->isChecked());
    group.addButton(b, label, 1);
    // deleteAllButtons hides each button and schedules its deletion, so the pointer only becomes
    // null once deferred deletes are delivered.
    group.deleteAllButtons();
    QCOMPARE(group.buttonCount(), 0);
    QVERIFY(b->isHidden());
    QPointer<QRadioButton> guard(b);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

void TestContainers::destroyedButtonLeavesTable()
{
    QWidget host;
    TButtonGroup group;
    auto *b = new QRadioButton(&host);
    auto *label = new TLabelWidget(&host);
    group.addButton(b, label, 1);
    // Deleting a button removes it from the group, and a click on its label afterwards is
    // harmless.
    delete b;
    // The label no longer leads anywhere.
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(group.buttonCount(), 0);
}

void TestContainers::groupBoxStyleAndMinimumWidth()
{
    TGroupBox box;
    auto *layout = new QVBoxLayout(&box);
    layout->setContentsMargins(9, 11, 7, 11);
    box.setTitle(QStringLiteral("A title of some length"));
    box.ensurePolished();
    // The title padding is taken from the layout's left and right margins, 9 and 7.
    QCOMPARE(box.styleSheet(), QStringLiteral("TGroupBox::title { padding-left: 9px;  padding-right: 7px }"));
    const QFontMetrics fm(box.font());
    // The minimum width must hold the title plus one space, both margins and 2 px more.
    const int needed = fm.horizontalAdvance(box.title()) + fm.horizontalAdvance(QLatin1Char(' ')) + 9 + 7 + 2;
    QVERIFY(box.minimumSizeHint().width() >= needed);
    TGroupBox bare;
    bare.ensurePolished();
    // Without a title no style sheet is set.
    QCOMPARE(bare.styleSheet(), QString());
}

void TestContainers::stackedWidgetFollowsCurrentPage()
{
    TStackedWidget stack;
    auto *big = new QLabel(QStringLiteral("a page that is much wider than the other one"));
    auto *small = new QLabel(QStringLiteral("x"));
    stack.addWidget(big);
    stack.addWidget(small);
    const QSize baseHint = stack.sizeHint();
    // By default the size hint covers the widest page.
    QVERIFY(baseHint.width() >= big->sizeHint().width());
    // With adjustSizeToCurrent on, both hints come from the current page only.
    stack.setProperty("adjustSizeToCurrent", true);
    stack.setCurrentIndex(1);
    QCOMPARE(stack.sizeHint(), small->sizeHint());
    QCOMPARE(stack.minimumSizeHint(), small->minimumSizeHint());
}

void TestContainers::pageSizePolicies()
{
    TStackedWidget stack;
    auto *p0 = new QWidget;
    auto *p1 = new QWidget;
    p0->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    stack.addWidget(p0);
    stack.addWidget(p1);
    stack.setCurrentIndex(1);
    // The current page gets the given policies; other pages get an Ignored horizontal policy while
    // their vertical policy is left unchanged.
    stack.setCurrentPageSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    QCOMPARE(p1->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(p0->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(p0->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void TestContainers::selectableFrame()
{
    TFrameSelectable frame;
    QVERIFY(!frame.isSelected());
    QCOMPARE(frame.frameShape(), QFrame::Box);
    QCOMPARE(frame.frameShadow(), QFrame::Sunken);
    QCOMPARE(frame.lineWidth(), 1);
    QVERIFY(frame.autoFillBackground());
    // Selecting turns the sunken 1 px box into a plain 2 px box.
    frame.setSelected(true);
    QCOMPARE(frame.frameShadow(), QFrame::Plain);
    QCOMPARE(frame.lineWidth(), 2);
}

VELNOR_TEST_CLASS(TestContainers);

class TestDelegates : public QObject
{
    Q_OBJECT
private slots:
    void htmlMeasuring();
    void htmlBoldWordIsBold();
    void htmlColours();
    void iconSizes();
};

void TestDelegates::htmlMeasuring()
{
    QStandardItemModel model(1, 1);
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    model.setData(model.index(0, 0), text);
    // Role 258 holds the item's level, 2, used once levelRole points at it.
    model.setData(model.index(0, 0), 2, 258);
    THtmlDelegate delegate(2);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 20);
    const QSize unwrapped = delegate.sizeHint(option, model.index(0, 0));
    QVERIFY(unwrapped.width() > 100);
    // With a text width set, measureWidth returns it instead of the unwrapped width.
    delegate.textWidth = 100;
    QCOMPARE(delegate.measureWidth(model.index(0, 0)), 100);
    delegate.levelRole = 258;
    delegate.indentation = 20;
    // Indentation subtracts per level: 100 - 2 × 20 = 60.
    QCOMPARE(delegate.measureWidth(model.index(0, 0)), 60);
    const QSize wrapped = delegate.sizeHint(option, model.index(0, 0));
    QVERIFY(wrapped.width() <= 60);
    // Wrapping into 60 px makes the text taller than the unwrapped line.
    QVERIFY(wrapped.height() > unwrapped.height());
    // A levelRole of 0 turns indentation off.
    delegate.levelRole = 0;
    QCOMPARE(delegate.measureWidth(model.index(0, 0)), 100);
}

namespace {
QImage delegatePaint(QStyledItemDelegate &delegate, QAbstractItemModel &model, QStyle::State state, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = state;
    // Each palette entry has a distinct colour so the ink colour shows which entry the delegate
    // used; the highlight is white so a selection background does not hide the ink.
    option.palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
    option.palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 255));
    option.palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 0, 0));
    option.palette.setColor(QPalette::Active, QPalette::Highlight, Qt::white);
    option.palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

// Returns the pixel with the lowest red + green + blue sum, or white if nothing is darker than
// white.
QColor darkestInk(const QImage &image)
{
    QColor best(Qt::white);
    int bestSum = 255 * 3;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int sum = c.red() + c.green() + c.blue();
            if (sum < bestSum) {
                bestSum = sum;
                best = c;
            }
        }
    return best;
}
} // namespace

void TestDelegates::htmlBoldWordIsBold()
{
    QStandardItemModel plainModel(1, 1), boldModel(1, 1);
    plainModel.setData(plainModel.index(0, 0), QStringLiteral("word"));
    boldModel.setData(boldModel.index(0, 0), QStringLiteral("<b>word</b>"));
    THtmlDelegate delegate(0);
    const QImage plain = delegatePaint(delegate, plainModel, QStyle::State_Enabled, QSize(120, 30));
    const QImage bold = delegatePaint(delegate, boldModel, QStyle::State_Enabled, QSize(120, 30));
    auto inkCount = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    QVERIFY(inkCount(bold) > inkCount(plain));
    QStandardItemModel tagModel(1, 1);
    tagModel.setData(tagModel.index(0, 0), QStringLiteral("<i></i>"));
    // Markup with no visible text paints no ink at all.
    QVERIFY(inkCount(delegatePaint(delegate, tagModel, QStyle::State_Enabled, QSize(120, 30))) == 0);
}

void TestDelegates::htmlColours()
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("<b>MMMM</b>"));
    // Role 259 holds the dimmed flag, read once dimmedRole points at it.
    model.setData(model.index(0, 0), true, 259);
    THtmlDelegate delegate(0);
    delegate.dimmedRole = 259;
    // A selected item is drawn in the highlighted-text colour, red.
    const QColor selected = darkestInk(delegatePaint(delegate, model, QStyle::State_Enabled | QStyle::State_Selected, QSize(120, 30)));
    QVERIFY(selected.red() > 150 && selected.green() < 100);
    // A dimmed item is drawn in the disabled text colour, blue.
    const QColor dimmed = darkestInk(delegatePaint(delegate, model, QStyle::State_Enabled, QSize(120, 30)));
    QVERIFY(dimmed.blue() > 150 && dimmed.red() < 100);
    delegate.dimmedRole = 0;
    // With dimmedRole off the item falls back to the active text colour, black.
    const QColor normal = darkestInk(delegatePaint(delegate, model, QStyle::State_Enabled, QSize(120, 30)));
    QVERIFY(normal.red() < 80 && normal.blue() < 80);
}

void TestDelegates::iconSizes()
{
    TIconDelegate delegate;
    // A 30 by 12 cell gives a 20 by 12 pixmap size.
    QCOMPARE(delegate.pixmapSizeFor(QRect(0, 0, 30, 12)), QSize(20, 12));
    QStandardItemModel model(1, 1);
    QStyleOptionViewItem option;
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(20, 20));
    delegate.margins[1] = 6;
    // margins[1] is the top margin: a 6 px top moves the rect down to y 6 and shrinks its height
    // from 40 to 34.
    QCOMPARE(delegate.targetRect(QRect(0, 0, 30, 40)), QRect(0, 6, 30, 34));
    // No icon: only the panel is drawn, nothing else.
    const QImage empty = delegatePaint(delegate, model, QStyle::State_Enabled, QSize(30, 12));
    QCOMPARE(darkestInk(empty), QColor(Qt::white));
    QPixmap red(64, 64);
    red.fill(Qt::red);
    model.setData(model.index(0, 0), QIcon(red), Qt::DecorationRole);
    delegate.margins[1] = 0;
    const QImage drawn = delegatePaint(delegate, model, QStyle::State_Enabled, QSize(30, 12));
    // The red icon covers the centre of the cell but is narrower than the 30 px width, so x 2
    // stays white.
    QCOMPARE(drawn.pixelColor(15, 6), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(2, 6), QColor(Qt::white));
}

VELNOR_TEST_CLASS(TestDelegates);
#include "tst_smallwidgets.moc"
