#pragma once
// Two small display pieces of the answer-device family that take no input: the scale display, which
// draws a scale's step pattern as a bar chart of its degrees' heights in semitones and as sectors of a
// twelve-hour circle, and the microphone picture, centred in whatever room it is given.
#include "instruments/devices/toolwindow.h"
#include "theory/interval.h"

#include <QList>
#include <QWidget>

class TLabelWidget;

class TScaleWidget : public TToolWindow
{
    Q_OBJECT
public:
    explicit TScaleWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The intervals of the degrees above the tonic, in order (the major scale at construction).
    const QList<TIntervalName> &scaleIntervals() const { return m_scaleIntervals; }
    void setScaleIntervals(const QList<TIntervalName> &intervals);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TIntervalName> m_scaleIntervals;
};

class TMicrophoneImage : public QWidget
{
    Q_OBJECT
public:
    explicit TMicrophoneImage(QWidget *parent = nullptr, int unused = 0);
    TLabelWidget *picture() const { return m_picture; }

private:
    TLabelWidget *m_picture = nullptr;
};
