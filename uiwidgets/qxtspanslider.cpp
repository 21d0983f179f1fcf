/*
 * Two-handle slider built on QSlider. It keeps a lower and an upper value plus a drag position for
 * each, and draws the groove, a highlighted bar between the handles and both handles itself
 * through the current style. Mouse and key input change positions through setLowerPosition,
 * setUpperPosition and performAction. commitPositions then pushes positions into values with
 * setSpan, which clamps, orders and emits the change signals. In free movement, exchangeHandles
 * handles crossing handles by swapping the value fields and pressed states rather than the
 * positions. TScaledSpanSlider at the end wraps a slider and divides or multiplies every value by
 * an integer scale.
 */
#include "uiwidgets/qxtspanslider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QStylePainter>

QxtSpanSlider::QxtSpanSlider(QWidget *parent) : QSlider(parent)
{
    // A new range re-clamps the current span through updateRange.
    connect(this, &QAbstractSlider::rangeChanged, this, &QxtSpanSlider::updateRange);
    // Without tracking, a dragged position is committed only when the handle is let go.
    connect(this, &QAbstractSlider::sliderReleased, this, &QxtSpanSlider::movePressedHandle);
}

QxtSpanSlider::~QxtSpanSlider() = default;

void QxtSpanSlider::setLowerValue(int lower)
{
    setSpan(lower, m_upperValue);
}

void QxtSpanSlider::setUpperValue(int upper)
{
    setSpan(m_lowerValue, upper);
}

// Both values are ordered and clamped before storing. Example with range 0..50: setSpan(80, 20)
// stores lower 20 and upper 50. Positions follow the values, and spanChanged is emitted once after
// the per-side signals, only if something changed.
void QxtSpanSlider::setSpan(int lower, int upper)
{
    const int low = qBound(minimum(), qMin(lower, upper), maximum());
    const int high = qBound(minimum(), qMax(lower, upper), maximum());
    if (low == m_lowerValue && high == m_upperValue)
        return;
    if (low != m_lowerValue) {
        m_lowerValue = low;
        m_lowerPosition = low;
        emit lowerValueChanged(low);
    }
    if (high != m_upperValue) {
        m_upperValue = high;
        m_upperPosition = high;
        emit upperValueChanged(high);
    }
    emit spanChanged(m_lowerValue, m_upperValue);
    update();
}

void QxtSpanSlider::setLowerPosition(int lower)
{
    if (m_lowerPosition == lower)
        return;
    m_lowerPosition = lower;
    // Without tracking nothing commits here, so repaint to show the handle at its new position.
    if (!hasTracking())
        update();
    if (isSliderDown())
        emit lowerPositionChanged(lower);
    // SliderMove falls to the default case of performAction, so this only commits positions into
    // values. m_trackingSuspended stops this from running again while performAction itself sets
    // positions.
    if (hasTracking() && !m_trackingSuspended)
        performAction(QAbstractSlider::SliderMove, m_mainSide == LowerSide);
}

void QxtSpanSlider::setUpperPosition(int upper)
{
    if (m_upperPosition == upper)
        return;
    m_upperPosition = upper;
    if (!hasTracking())
        update();
    if (isSliderDown())
        emit upperPositionChanged(upper);
    if (hasTracking() && !m_trackingSuspended)
        performAction(QAbstractSlider::SliderMove, m_mainSide == UpperSide);
}

void QxtSpanSlider::updateRange(int, int)
{
    setSpan(m_lowerValue, m_upperValue);
}

// Lower is committed first against the current upper value, then upper against the lower value
// just stored, so the second call sees the first one's result.
void QxtSpanSlider::commitPositions()
{
    m_trackingSuspended = false;
    setSpan(m_lowerPosition, m_upperValue);
    setSpan(m_lowerValue, m_upperPosition);
}

void QxtSpanSlider::movePressedHandle()
{
    // Commits only if the handle that was let go had moved away from its value.
    if ((m_lastPressed == LowerSide && m_lowerPosition != m_lowerValue)
        || (m_lastPressed == UpperSide && m_upperPosition != m_upperValue))
        commitPositions();
}

// Value fields and pressed states trade places but positions stay, so the handle under the pointer
// keeps moving as the other side. lowerValue and upperValue read the min and max, so callers still
// see ordered values meanwhile.
void QxtSpanSlider::exchangeHandles()
{
    qSwap(m_lowerValue, m_upperValue);
    qSwap(m_lowerPressed, m_upperPressed);
    m_lastPressed = m_lastPressed == LowerSide ? UpperSide : LowerSide;
    m_mainSide = m_mainSide == LowerSide ? UpperSide : LowerSide;
}

void QxtSpanSlider::performAction(QAbstractSlider::SliderAction action, bool onMainSide)
{
    // onMainSide picks the handle named by m_mainSide, otherwise the other one. Example:
    // m_mainSide UpperSide with onMainSide false gives the lower handle.
    const bool upperTarget = (onMainSide && m_mainSide == UpperSide) || (!onMainSide && m_mainSide == LowerSide);
    // Set before moving, so the position setters do not call back into this method.
    m_trackingSuspended = true;
    const int current = upperTarget ? m_upperValue : m_lowerValue;
    int v = 0;
    bool moves = true;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        // Example: with upper value 50, single step 1 and maximum 50, qBound clamps 51 to 50.
        v = qBound(minimum(), current + singleStep(), maximum());
        break;
    case QAbstractSlider::SliderSingleStepSub:
        v = qBound(minimum(), current - singleStep(), maximum());
        break;
    case QAbstractSlider::SliderToMinimum:
        v = minimum();
        break;
    case QAbstractSlider::SliderToMaximum:
        v = maximum();
        break;
    default:
        moves = false;
        break;
    }
    if (moves) {
        if (upperTarget) {
            switch (m_movementMode) {
            case FreeMovement:
                // Moving the upper handle below the lower one swaps roles, so the moved handle
                // becomes the lower.
                if (v < m_lowerValue) {
                    exchangeHandles();
                    setLowerPosition(v);
                } else {
                    setUpperPosition(v);
                }
                break;
            case NoCrossing:
                setUpperPosition(qMax(v, m_lowerValue));
                break;
            case NoOverlapping:
                // NoOverlapping keeps the handles at least one unit apart.
                setUpperPosition(qMax(v, m_lowerValue + 1));
                break;
            }
        } else {
            switch (m_movementMode) {
            case FreeMovement:
                if (v > m_upperValue) {
                    exchangeHandles();
                    setUpperPosition(v);
                } else {
                    setLowerPosition(v);
                }
                break;
            case NoCrossing:
                setLowerPosition(qMin(v, m_upperValue));
                break;
            case NoOverlapping:
                setLowerPosition(qMin(v, m_upperValue - 1));
                break;
            }
        }
    }
    // Runs for every action, including ones that moved nothing, and clears m_trackingSuspended.
    commitPositions();
}

void QxtSpanSlider::fillStyleOption(QStyleOptionSlider *option, HandleSide side) const
{
    option->initFrom(this);
    option->subControls = QStyle::SC_None;
    option->activeSubControls = QStyle::SC_None;
    option->orientation = orientation();
    option->maximum = maximum();
    option->minimum = minimum();
    option->tickPosition = tickPosition();
    option->tickInterval = tickInterval();
    // upsideDown is worked out from the direction initFrom gave, before direction is forced to
    // left-to-right below. In the other order, right-to-left mirroring would be lost. Vertical
    // sliders are flipped unless inverted, so their minimum sits at the bottom.
    option->upsideDown = orientation() == Qt::Horizontal ? (invertedAppearance() != (option->direction == Qt::RightToLeft))
                                                          : !invertedAppearance();
    option->direction = Qt::LeftToRight;
    option->sliderPosition = side == LowerSide ? m_lowerPosition : m_upperPosition;
    option->sliderValue = side == LowerSide ? m_lowerValue : m_upperValue;
    option->singleStep = singleStep();
    option->pageStep = pageStep();
    if (orientation() == Qt::Horizontal)
        option->state |= QStyle::State_Horizontal;
}

QRect QxtSpanSlider::handleRect(HandleSide side) const
{
    QStyleOptionSlider opt;
    fillStyleOption(&opt, side);
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

// Maps a pixel along the slider axis to a value, using the groove length less one handle, so the
// handle's leading edge covers the full range. Example: groove at x 0..99, handle 10 wide, range
// 0..100: end is 90, and pixel 45 maps to 50.
int QxtSpanSlider::valueAtPixel(int pixel) const
{
    QStyleOptionSlider opt;
    fillStyleOption(&opt, UpperSide);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    int length, start, end;
    if (orientation() == Qt::Horizontal) {
        length = handle.width();
        start = groove.x();
        end = groove.right() - length + 1;
    } else {
        length = handle.height();
        start = groove.y();
        end = groove.bottom() - length + 1;
    }
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - start, end - start, opt.upsideDown);
}

// Hit-tests one handle. On a handle hit it records the press value, the pointer's offset inside
// the handle (so the handle does not jump when dragged) and the pressed side, then marks the
// slider down.
void QxtSpanSlider::pressAt(const QPoint &pos, QStyle::SubControl &pressState, int value, HandleSide side)
{
    QStyleOptionSlider opt;
    fillStyleOption(&opt, side);
    const QStyle::SubControl old = pressState;
    pressState = style()->hitTestComplexControl(QStyle::CC_Slider, &opt, pos, this);
    const QRect rect = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    if (pressState == QStyle::SC_SliderHandle) {
        m_pressValue = value;
        m_dragOffset = orientation() == Qt::Horizontal ? pos.x() - rect.x() : pos.y() - rect.y();
        m_lastPressed = side;
        setSliderDown(true);
    }
    // Repaints only the handle area, and only when its pressed state changed.
    if (pressState != old)
        update(rect);
}

void QxtSpanSlider::mousePressEvent(QMouseEvent *event)
{
    // Ignores presses on an empty range. It also ignores presses made while another button is
    // already held, since buttons() then holds more bits than button().
    if (minimum() == maximum() || (event->buttons() ^ event->button())) {
        event->ignore();
        return;
    }
    // The upper handle is tested first, so when both handles overlap it takes the press.
    pressAt(event->pos(), m_upperPressed, m_upperValue, UpperSide);
    if (m_upperPressed != QStyle::SC_SliderHandle)
        pressAt(event->pos(), m_lowerPressed, m_lowerValue, LowerSide);
    m_firstMovePending = true;
    event->accept();
}

void QxtSpanSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_lowerPressed != QStyle::SC_SliderHandle && m_upperPressed != QStyle::SC_SliderHandle) {
        event->ignore();
        return;
    }
    QStyleOptionSlider opt;
    fillStyleOption(&opt, UpperSide);
    // The style may give a maximum drag distance; a negative metric turns off the snap-back below.
    const int m = style()->pixelMetric(QStyle::PM_MaximumDragDistance, &opt, this);
    const int axis = orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y();
    int newValue = valueAtPixel(axis - m_dragOffset);
    if (m >= 0) {
        const QRect r = rect().adjusted(-m, -m, m, m);
        // If the pointer is farther than m pixels outside the widget, the handle returns to where
        // it was pressed.
        if (!r.contains(event->pos()))
            newValue = m_pressValue;
    }
    // With both handles on one value the upper one always takes the press, so the first move's
    // direction decides. Moving down exchanges the handles so the lower one is dragged. The flag
    // clears once the values differ or after the exchange.
    if (m_firstMovePending) {
        if (m_lowerValue == m_upperValue) {
            if (newValue < lowerValue()) {
                exchangeHandles();
                m_firstMovePending = false;
            }
        } else {
            m_firstMovePending = false;
        }
    }
    if (m_lowerPressed == QStyle::SC_SliderHandle) {
        if (m_movementMode == NoCrossing)
            newValue = qMin(newValue, upperValue());
        else if (m_movementMode == NoOverlapping)
            newValue = qMin(newValue, upperValue() - 1);
        // In free movement, dragging the lower handle past the upper exchanges roles, and the drag
        // goes on as the upper handle.
        if (m_movementMode == FreeMovement && newValue > m_upperValue) {
            exchangeHandles();
            setUpperPosition(newValue);
        } else {
            setLowerPosition(newValue);
        }
    } else if (m_upperPressed == QStyle::SC_SliderHandle) {
        if (m_movementMode == NoCrossing)
            newValue = qMax(newValue, lowerValue());
        else if (m_movementMode == NoOverlapping)
            newValue = qMax(newValue, lowerValue() + 1);
        if (m_movementMode == FreeMovement && newValue < m_lowerValue) {
            exchangeHandles();
            setLowerPosition(newValue);
        } else {
            setUpperPosition(newValue);
        }
    }
    event->accept();
}

void QxtSpanSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    // setSliderDown(false) emits sliderReleased, which reaches movePressedHandle to commit an
    // untracked drag before the pressed states are cleared.
    setSliderDown(false);
    m_lowerPressed = QStyle::SC_None;
    m_upperPressed = QStyle::SC_None;
    update();
}

void QxtSpanSlider::keyPressEvent(QKeyEvent *event)
{
    QSlider::keyPressEvent(event);
    // main tells performAction whether to move the handle named by m_mainSide. Arrows along the
    // slider's axis move that handle, and arrows across the axis move the other one.
    bool main = true;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
        main = orientation() == Qt::Horizontal;
        action = invertedAppearance() ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Right:
        main = orientation() == Qt::Horizontal;
        action = invertedAppearance() ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_Up:
        main = orientation() == Qt::Vertical;
        action = invertedControls() ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
        break;
    case Qt::Key_Down:
        main = orientation() == Qt::Vertical;
        action = invertedControls() ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
        break;
    case Qt::Key_Home:
        // Home and End set main so that Home always moves the lower handle and End always moves
        // the upper one, whichever side is main.
        main = m_mainSide == LowerSide;
        action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        main = m_mainSide == UpperSide;
        action = QAbstractSlider::SliderToMaximum;
        break;
    default:
        event->ignore();
        return;
    }
    performAction(action, main);
}

void QxtSpanSlider::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionSlider opt;
    fillStyleOption(&opt, UpperSide);
    // The first pass draws only the groove and tick marks; the handles are drawn separately
    // afterwards.
    opt.sliderPosition = 0;
    opt.sliderValue = 0;
    opt.subControls = QStyle::SC_None;
    if (m_drawGroove)
        opt.subControls |= QStyle::SC_SliderGroove;
    if (m_drawTickMarks)
        opt.subControls |= QStyle::SC_SliderTickmarks;
    painter.drawComplexControl(QStyle::CC_Slider, opt);

    opt.sliderPosition = m_lowerPosition;
    const QRect lr = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int lrv = orientation() == Qt::Horizontal ? lr.center().x() : lr.center().y();
    opt.sliderPosition = m_upperPosition;
    const QRect ur = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int urv = orientation() == Qt::Horizontal ? ur.center().x() : ur.center().y();
    const int minv = qMin(lrv, urv);
    const int maxv = qMax(lrv, urv);
    // The span bar is four pixels thick, centred on the midpoint between the two handle centres,
    // and runs from one centre to the other.
    const QPoint c = QRect(lr.center(), ur.center()).center();
    QRect spanRect;
    if (orientation() == Qt::Horizontal)
        spanRect = QRect(QPoint(minv, c.y() - 2), QPoint(maxv, c.y() + 1));
    else
        spanRect = QRect(QPoint(c.x() - 2, minv), QPoint(c.x() + 1, maxv));
    paintSpan(&painter, spanRect);

    // The last pressed handle is drawn last, so it lies on top when the handles overlap.
    if (m_lastPressed == LowerSide) {
        paintHandle(&painter, UpperSide);
        paintHandle(&painter, LowerSide);
    } else {
        paintHandle(&painter, LowerSide);
        paintHandle(&painter, UpperSide);
    }
}

void QxtSpanSlider::paintSpan(QPainter *painter, const QRect &rect) const
{
    QStyleOptionSlider opt;
    fillStyleOption(&opt, UpperSide);
    QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    // Shrinks the groove by one pixel at its far end before the span bar is clipped to it.
    if (orientation() == Qt::Horizontal)
        groove.adjust(0, 0, -1, 0);
    else
        groove.adjust(0, 0, 0, -1);
    painter->setPen(QPen(palette().color(QPalette::Dark).lighter(110), 0));
    // The gradient runs across the groove's thickness: top to bottom for horizontal sliders, left
    // to right for vertical ones.
    if (orientation() == Qt::Horizontal)
        prepareSpanPainter(painter, orientation(), groove.center().x(), groove.top(), groove.center().x(), groove.bottom());
    else
        prepareSpanPainter(painter, orientation(), groove.left(), groove.center().y(), groove.right(), groove.center().y());
    painter->drawRect(rect.intersected(groove));
}

void QxtSpanSlider::prepareSpanPainter(QPainter *painter, Qt::Orientation o, qreal x1, qreal y1, qreal x2,
                                       qreal y2) const
{
    const QColor highlight = palette().color(QPalette::Highlight);
    QLinearGradient gradient(x1, y1, x2, y2);
    gradient.setColorAt(0, highlight.darker(120));
    gradient.setColorAt(1, highlight.lighter(108));
    painter->setBrush(gradient);
    // Pen width 0 draws a one-pixel cosmetic outline.
    painter->setPen(QPen(highlight.darker(o == Qt::Horizontal ? 130 : 150), 0));
}

void QxtSpanSlider::paintHandle(QPainter *painter, HandleSide side) const
{
    QStyleOptionSlider opt;
    fillStyleOption(&opt, side);
    opt.subControls = QStyle::SC_SliderHandle;
    const QStyle::SubControl pressed = side == LowerSide ? m_lowerPressed : m_upperPressed;
    // A pressed handle is drawn sunken and active.
    if (pressed == QStyle::SC_SliderHandle) {
        opt.activeSubControls = pressed;
        opt.state |= QStyle::State_Sunken;
    }
    style()->drawComplexControl(QStyle::CC_Slider, &opt, painter, this);
}

// TScaledSpanSlider

void TScaledSpanSlider::setScale(int scale)
{
    // Non-positive scales are ignored, which keeps every division below away from zero.
    if (scale <= 0)
        return;
    if (m_slider) {
        // Rescales a slider unit from the old scale to the new one with 64-bit math. Example:
        // going from scale 10 to 5, slider value 3 (real 30) becomes 6. The span is read before
        // setRange because the range change re-clamps it through updateRange.
        auto convert = [&](int v) { return int(qint64(v) * m_scale / scale); };
        const int lower = convert(m_slider->lowerValue());
        const int upper = convert(m_slider->upperValue());
        m_slider->setRange(convert(m_slider->minimum()), convert(m_slider->maximum()));
        m_slider->setSpan(lower, upper);
    }
    m_scale = scale;
}

void TScaledSpanSlider::setRange(int min, int max)
{
    // Integer division truncates, so setRange(0, 1005) with scale 10 gives a slider range of
    // 0..100.
    if (m_slider)
        m_slider->setRange(min / m_scale, max / m_scale);
}

void TScaledSpanSlider::setSpan(int lower, int upper)
{
    if (m_slider)
        m_slider->setSpan(lower / m_scale, upper / m_scale);
}

void TScaledSpanSlider::setLowerPosition(int position)
{
    if (m_slider)
        m_slider->setLowerPosition(position / m_scale);
}

void TScaledSpanSlider::setUpperPosition(int position)
{
    if (m_slider)
        m_slider->setUpperPosition(position / m_scale);
}

int TScaledSpanSlider::lowerValue() const
{
    // Reads back in real units, without the remainder that division dropped: with scale 10, a
    // value set as 1005 reads 1000. Without a slider it reads 0.
    return m_slider ? m_slider->lowerValue() * m_scale : 0;
}

int TScaledSpanSlider::upperValue() const
{
    return m_slider ? m_slider->upperValue() * m_scale : 0;
}
