/*
 * Paints a scale, given as intervals above the tonic, in two fixed panels: a bar chart of the
 * degrees' heights on the left and, on the right, a twelve-sector circle on which the steps
 * between degrees are wedges. setScaleIntervals stores the list and schedules a repaint, and
 * paintEvent reads only that list, so each change shows on the next paint.
 */
#include "instruments/devices/scalewidget.h"

#include "uiwidgets/tlabelwidget.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// A rectangle given by its corner pixels, both inclusive.
QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// QPainter angles are sixteenths of a degree, counter-clockwise.
void drawSector(QPainter &painter, const QRect &circle, int startDegrees, int clockwiseSpan)
{
    // Zero degrees is three o'clock, so a start of 90 is twelve o'clock; negating the span makes
    // it run clockwise.
    painter.drawPie(circle, startDegrees * 16, -clockwiseSpan * 16);
}
} // namespace

TScaleWidget::TScaleWidget(QWidget *parent, Qt::WindowFlags flags) : TToolWindow(parent, flags)
{
    using I = TIntervalNameClass;
    m_scaleIntervals = {I::intUnison, I::intMaj2, I::intMaj3, I::intPer4,
                        I::intPer5,   I::intMaj6, I::intMaj7, I::intPer8};
    setObjectName(QStringLiteral("ScaleWidget"));
    setMouseTracking(true);
}

void TScaleWidget::setScaleIntervals(const QList<TIntervalName> &intervals)
{
    m_scaleIntervals = intervals;
    update();
}

void TScaleWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QPen thin(Qt::black, 1);
    // Each degree gets an equal share of 240 pixels, 30 for the eight-degree default; an empty
    // list draws no bars and never divides.
    const int cell = m_scaleIntervals.isEmpty() ? 240 : 240 / m_scaleIntervals.size();

    // Bar chart of the degrees' heights, ten pixels a semitone, the rise over the previous degree in
    // yellow.
    painter.setPen(thin);
    painter.setBrush(Qt::white);
    painter.drawRect(corners(0, 0, 249, 129).adjusted(0, 0, -1, -1));
    int x = 0;
    int previous = 0;
    for (TIntervalName interval : m_scaleIntervals) {
        const int s = intervalSemitones(interval);
        // The unison has no height, so it is drawn as a three-pixel black strip on the baseline
        // rather than a bar.
        if (s == 0) {
            painter.setBrush(Qt::black);
            painter.drawRect(corners(x, 116, x + cell - 1, 118).adjusted(0, 0, -1, -1));
        } else if (s > previous) {
            // A rise is yellow above the previous degree and blue below it: a major third (4)
            // after a major second (2) gives yellow from y 79 to 98 and blue from 99 to 118.
            painter.setBrush(Qt::yellow);
            painter.drawRect(corners(x, 119 - 10 * s, x + cell - 1, 118 - 10 * previous).adjusted(0, 0, -1, -1));
            if (previous > 0) {
                painter.setBrush(Qt::blue);
                painter.drawRect(corners(x, 119 - 10 * previous, x + cell - 1, 118).adjusted(0, 0, -1, -1));
            }
        } else {
            painter.setBrush(Qt::blue);
            painter.drawRect(corners(x, 119 - 10 * s, x + cell - 1, 118).adjusted(0, 0, -1, -1));
        }
        x += cell;
        previous = s;
    }

    // The octave as a clock face, each step of the scale a black wedge from the previous degree.
    painter.setBrush(Qt::white);
    painter.drawRect(corners(280, 0, 409, 129).adjusted(0, 0, -1, -1));
    const QColor fill(0, 0, 240);
    painter.setBrush(fill);
    painter.setPen(QPen(Qt::black, 5));
    // A thick line from the circle's centre at (340, 60) up to twelve o'clock marks the tonic.
    painter.drawLine(340, 0, 340, 60);
    const QRect circle(280, 0, 120, 120);
    // Twelve dotted 30-degree sectors follow, one per semitone clockwise from twelve o'clock,
    // filled with the blue brush set just above.
    QPen dotted(Qt::black, 0, Qt::DotLine);
    painter.setPen(dotted);
    for (int i = 0; i < 12; ++i)
        drawSector(painter, circle, 90 - 30 * i, 30);
    painter.setPen(QPen(Qt::blue, 3));
    painter.setBrush(Qt::black);
    previous = 0;
    for (TIntervalName interval : m_scaleIntervals) {
        const int s = intervalSemitones(interval);
        // Equal neighbours are skipped; otherwise the wedge starts at the previous degree's hour
        // and spans 30 degrees per semitone, so unison to major second covers twelve to two
        // o'clock.
        if (s != previous)
            drawSector(painter, circle, 90 - 30 * previous, 30 * (s - previous));
        previous = s;
    }
}

TMicrophoneImage::TMicrophoneImage(QWidget *parent, int unused) : QWidget(parent)
{
    Q_UNUSED(unused)
    m_picture = new TLabelWidget(this);
    m_picture->setImageName(QStringLiteral(":/images/microphone.png"));
    m_picture->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}
