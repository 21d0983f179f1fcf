/*
 * Spinner widget that draws twelve rounded capsules around its centre, each more transparent than
 * the one before, and turns them by 30 degrees on every tick of its own timer. startAnimation and
 * stopAnimation start and kill that timer. m_angle carries the rotation from timerEvent to
 * paintEvent. When stopped, the widget paints only if setDisplayedWhenStopped asked for it.
 */
#include "uiwidgets/qprogressindicator.h"

#include <QPainter>
#include <QTimerEvent>

QProgressIndicator::QProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QProgressIndicator::~QProgressIndicator() = default;

void QProgressIndicator::startAnimation()
{
    m_angle = 0;
    // A second start while the timer runs only resets the angle, so no extra timer is created.
    if (m_timerId < 0)
        m_timerId = startTimer(m_delay);
}

void QProgressIndicator::stopAnimation()
{
    if (m_timerId >= 0)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void QProgressIndicator::setAnimationDelay(int delay)
{
    // A running timer keeps its old interval, so it is killed and restarted to take the new delay.
    if (m_timerId >= 0) {
        killTimer(m_timerId);
        m_delay = delay;
        m_timerId = startTimer(m_delay);
    } else {
        m_delay = delay;
    }
}

void QProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void QProgressIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize QProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int QProgressIndicator::heightForWidth(int width) const
{
    return width;
}

void QProgressIndicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Twelve steps of 30 degrees make one turn, and the modulo keeps the angle in 0..330.
    m_angle = (m_angle + 30) % 360;
    update();
}

// Works out the capsule that points straight up from the centre. Example for a 20x20 widget: outer
// is 9.5, height 9 - 3 = 6, width int(6 * 0.35) = 2 and radius 1. That gives a rect at (-1, -9), 2
// by 6, spanning from 3 to 9 pixels out.
QRect QProgressIndicator::capsuleRect(const QSize &size, int *radius)
{
    const int d = qMin(size.width(), size.height());
    const double outer = (d - 1) * 0.5;
    const int capsuleHeight = int(outer) - int(outer * 0.38);
    const int capsuleWidth = d > 32 ? int(capsuleHeight * 0.23) : int(capsuleHeight * 0.35);
    if (radius)
        *radius = capsuleWidth / 2;
    return QRect(int(-(capsuleWidth * 0.5)), -int(outer), capsuleWidth, capsuleHeight);
}

void QProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!isAnimated() && !m_displayedWhenStopped)
        return;
    int radius = 0;
    const QRect capsule = capsuleRect(size(), &radius);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Capsule 0 sits at m_angle and is opaque. Each later one is rotated 30 degrees further
        // back and loses 1/12 of its alpha, which draws the fading tail.
        c.setAlphaF(1.0 - i / 12.0);
        p.setBrush(c);
        p.save();
        p.translate((width() - 1) / 2, (height() - 1) / 2);
        p.rotate(m_angle - 30 * i);
        p.drawRoundedRect(capsule, radius, radius);
        p.restore();
    }
}
