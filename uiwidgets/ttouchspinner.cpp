/*
 * A value label sits between two flat buttons. Pressing either button steps once and arms a
 * one-shot delay timer. When that timer fires, a repeating timer takes over and steps on each
 * tick, shortening its own period when acceleration is on. Releasing the button, or a step that
 * would leave the minimum–maximum range, kills both timers. The style sheet finds the three child
 * widgets by the object names the constructor gives them.
 */
#include "uiwidgets/ttouchspinner.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

namespace {
// Rules select by the object names value, btnMinus and btnPlus. An ancestor whose skinsize
// property is "iphone" swaps in narrower borders and smaller text for both buttons, and each
// border-image slice matches its border-width.
const char *const kTouchSpinnerStyle =
    "#value { border-top: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; border-right: 1px solid #a0a0a0; }\n"
    "#btnMinus { font-size: 22px; color: #767676; border-width: 13px 1px 13px 15px; "
    "border-image: url(:/images/customlevel_tableft.png) 13 1 13 15 fill repeat stretch; padding-left: -15px; "
    "min-width: 60px; }\n"
    "#btnMinus:pressed { color: white; "
    "border-image: url(:/images/customlevel_tableft_selected.png) 13 1 13 15 fill repeat stretch; }\n"
    "#btnPlus { font-size: 22px; color: #767676; border-width: 13px 15px 13px 0px; "
    "border-image: url(:/images/customlevel_tabright.png) 13 15 13 0 fill repeat stretch; padding-right: -15px; "
    "min-width: 60px; }\n"
    "#btnPlus:pressed { color: white; "
    "border-image: url(:/images/customlevel_tabright_selected.png) 13 15 13 0 fill repeat stretch; }\n"
    "*[skinsize=\"iphone\"] #btnMinus { font-size: 11px; border-width: 7px 1px 7px 8px; "
    "border-image: url(:/images/customlevel_tableft.png) 7 1 7 8 fill repeat stretch; padding-left: -8px; "
    "min-width: 30px; }\n"
    "*[skinsize=\"iphone\"] #btnPlus { font-size: 11px; border-width: 7px 8px 7px 0px; "
    "border-image: url(:/images/customlevel_tabright.png) 7 8 7 0 fill repeat stretch; padding-right: -8px; "
    "min-width: 30px; }\n";
} // namespace

TTouchSpinner::TTouchSpinner(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TTouchSpinner"));
    resize(290, 53);
    setWindowTitle(QCoreApplication::translate("TTouchSpinner", "Form"));
    setStyleSheet(QLatin1String(kTouchSpinnerStyle));
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_btnMinus = new QPushButton(QStringLiteral("-"), this);
    m_btnMinus->setObjectName(QStringLiteral("btnMinus"));
    m_btnMinus->setFlat(true);
    m_layout->addWidget(m_btnMinus);
    m_valueLabel = new QLabel(QStringLiteral("0"), this);
    m_valueLabel->setObjectName(QStringLiteral("value"));
    m_valueLabel->setAlignment(Qt::AlignCenter);
    // Horizontal stretch 1 gives the label all spare width, so the buttons keep their minimum
    // widths.
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    m_valueLabel->setSizePolicy(policy);
    m_layout->addWidget(m_valueLabel);
    m_btnPlus = new QPushButton(QStringLiteral("+"), this);
    m_btnPlus->setObjectName(QStringLiteral("btnPlus"));
    m_btnPlus->setFlat(true);
    m_layout->addWidget(m_btnPlus);

    // This already emits valueChanged, before any outside receiver can be connected.
    setValue(0);
    // Both timer ids still hold -1 here, so this only zeroes the acceleration state.
    stopStepping();
    for (QPushButton *b : {m_btnMinus, m_btnPlus}) {
        connect(b, &QPushButton::pressed, this, &TTouchSpinner::step_pressed);
        connect(b, &QPushButton::released, this, &TTouchSpinner::step_released);
    }
}

TTouchSpinner::~TTouchSpinner() = default;

// The value is stored as given, with no range check and with a signal even when it is unchanged.
// setMinimum and setMaximum rely on it for clamping.
void TTouchSpinner::setValue(int value)
{
    m_value = value;
    // While the value is hidden, the label is left alone; setValueHidden(false) writes the current
    // value back.
    if (!m_valueHidden)
        m_valueLabel->setText(QStringLiteral("%1").arg(value));
    emit valueChanged(value);
}

void TTouchSpinner::setMinimum(int minimum)
{
    m_minimum = minimum;
    // Only the value is pulled inside the new bound. For example, with value 5, setMinimum(10)
    // sets the value to 10, while the maximum is never checked against it.
    if (m_value < minimum)
        setValue(minimum);
}

void TTouchSpinner::setMaximum(int maximum)
{
    m_maximum = maximum;
    if (maximum < m_value)
        setValue(maximum);
}

void TTouchSpinner::setValueHidden(bool hidden)
{
    m_valueHidden = hidden;
    m_valueLabel->setText(hidden ? QString() : QStringLiteral("%1").arg(m_value));
}

void TTouchSpinner::setAccelerated(bool accelerated)
{
    m_accelerated = accelerated;
}

int TTouchSpinner::stepTarget() const
{
    // Minus is tested first, so it wins when both buttons read as down. With neither down, the
    // target is the current value itself.
    if (m_btnMinus->isDown())
        return m_value - 1;
    if (m_btnPlus->isDown())
        return m_value + 1;
    return m_value;
}

bool TTouchSpinner::stepOnce()
{
    const int target = stepTarget();
    if (target < m_minimum || target > m_maximum)
        return false;
    setValue(target);
    return true;
}

void TTouchSpinner::stopStepping()
{
    // Ids below zero mean that no timer is running. Resetting them to -1 keeps isStepping and
    // currentRepeatPeriod truthful.
    if (m_repeatTimer >= 0)
        killTimer(m_repeatTimer);
    if (m_delayTimer >= 0)
        killTimer(m_delayTimer);
    m_repeatTimer = -1;
    m_delayTimer = -1;
    m_accelerationTotal = 0;
    m_currentPeriod = 0;
}

int TTouchSpinner::currentRepeatPeriod() const
{
    return m_repeatTimer >= 0 ? m_currentPeriod : 0;
}

void TTouchSpinner::step_pressed()
{
    // A first step that would leave the range starts no timer, so holding the button at the limit
    // does nothing.
    if (stepOnce())
        m_delayTimer = startTimer(m_initialDelay);
}

void TTouchSpinner::step_released()
{
    stopStepping();
}

void TTouchSpinner::timerEvent(QTimerEvent *event)
{
    // When the delay expires, the one-shot timer is swapped for the repeating one at the base
    // interval, and this event also steps once at the end.
    if (event->timerId() == m_delayTimer) {
        killTimer(m_delayTimer);
        m_delayTimer = -1;
        m_currentPeriod = m_repeatInterval;
        m_repeatTimer = startTimer(m_repeatInterval, Qt::PreciseTimer);
    } else if (event->timerId() == m_repeatTimer) {
        // Each tick adds int(100 * 0.05) = 5 ms. The period runs 95, 90, … down to 10 after 18
        // ticks. After that 100 - 95 = 5 is not above 9, so the timer is left running at 10 ms.
        if (m_accelerated) {
            m_accelerationTotal += int(m_repeatInterval * 0.05);
            if (m_repeatInterval - m_accelerationTotal > 9) {
                killTimer(m_repeatTimer);
                m_currentPeriod = m_repeatInterval - m_accelerationTotal;
                m_repeatTimer = startTimer(m_currentPeriod, Qt::PreciseTimer);
            }
        }
    } else {
        // Timers not owned here go to the base class and cause no step.
        QFrame::timerEvent(event);
        return;
    }
    // Reaching either end of the range ends the repetition, even while the button is still held.
    if (!stepOnce())
        stopStepping();
}
