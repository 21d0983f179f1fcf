/*
 * The five properties make the range, value and display flags settable from Designer and scripts.
 * Holding a button runs a delay timer first and then a repeat timer. The timer ids and the running
 * acceleration total are the state shared between the press and release slots and timerEvent.
 */
#pragma once
// Whole-number entry with large minus and plus buttons that repeat, faster and faster, while held.
#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;

class TTouchSpinner : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum STORED true DESIGNABLE true SCRIPTABLE true)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum STORED true DESIGNABLE true SCRIPTABLE true)
    Q_PROPERTY(int value READ value WRITE setValue STORED true DESIGNABLE true SCRIPTABLE true)
    Q_PROPERTY(bool valueHidden READ valueHidden WRITE setValueHidden STORED true DESIGNABLE true SCRIPTABLE true)
    Q_PROPERTY(bool accelerated READ accelerated WRITE setAccelerated STORED true DESIGNABLE true SCRIPTABLE true)
public:
    explicit TTouchSpinner(QWidget *parent = nullptr);
    ~TTouchSpinner() override;

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    bool valueHidden() const { return m_valueHidden; }
    bool accelerated() const { return m_accelerated; }

    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);
    void setValueHidden(bool hidden);
    void setAccelerated(bool accelerated);

    // One step in the direction of the held button; false (nothing changes) outside the range.
    bool stepOnce();

    // Period of the running repeat timer in ms; 0 while none runs.
    int currentRepeatPeriod() const;
    // True from a successful press until release or a range stop, covering both the delay phase
    // and the repeat phase.
    bool isStepping() const { return m_repeatTimer >= 0 || m_delayTimer >= 0; }

    QPushButton *minusButton() const { return m_btnMinus; }
    QPushButton *plusButton() const { return m_btnPlus; }
    QLabel *valueLabel() const { return m_valueLabel; }

signals:
    void valueChanged(int value);

private slots:
    void step_pressed();
    void step_released();

protected:
    // Handles both the delay timer and the repeat timer; any other timer id is passed to QFrame.
    void timerEvent(QTimerEvent *event) override;

private:
    int stepTarget() const;
    void stopStepping();

    QHBoxLayout *m_layout = nullptr;
    QPushButton *m_btnMinus = nullptr;
    QLabel *m_valueLabel = nullptr;
    QPushButton *m_btnPlus = nullptr;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    bool m_valueHidden = false;
    bool m_accelerated = true;
    // Milliseconds taken off m_repeatInterval so far in this hold; zeroed by stopStepping.
    int m_accelerationTotal = 0;
    // Each timer id holds -1 when no such timer is running.
    int m_repeatTimer = -1;
    // Base repeat period in ms, which acceleration shortens no further than 10.
    int m_repeatInterval = 100;
    int m_delayTimer = -1;
    // Milliseconds between the first step and the start of repetition.
    int m_initialDelay = 300;
    // Period of the current repeat timer; read through currentRepeatPeriod, which reports 0 while
    // no repeat timer runs.
    int m_currentPeriod = 0;
};
