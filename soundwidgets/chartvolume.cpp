/*
 * Paints a level bar whose length is the volume's share of the chart range, with a colour chosen
 * by comparing the volume with the good band. drawIndicatorLine uses the same fraction() as the
 * bar, so the segment lines and the band lines line up with the bar's scale. Nothing here repaints
 * on its own; the owner calls update.
 */
#include "soundwidgets/chartvolume.h"

#include <QPainter>

#include <algorithm>

TChartVolume::TChartVolume(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

// The form reads these indices to give its legend swatches the bar's own colours.
QColor TChartVolume::colourAt(int index) const
{
    switch (index) {
    case 1: return m_tooLoud;
    case 2: return m_tooQuiet;
    case 3: return m_indicatorLine;
    default: return m_colour;
    }
}

double TChartVolume::fraction(float level) const
{
    const double range = double(m_chartMax) - double(m_chartMin);
    if (range <= 0.0)
        return 0.0;
    // For example, a chart from -40 to 0 with level -10 gives 30/40 = 0.75. Levels outside the
    // range clamp to 0 or 1, and an empty range gives 0.
    return (double(std::min(std::max(level, m_chartMin), m_chartMax)) - double(m_chartMin)) / range;
}

void TChartVolume::drawIndicatorLine(QPainter &painter, const QRect &r, float level) const
{
    const int w = r.width();
    const int h = r.height();
    if (m_orientation == oVertical) {
        // Vertical levels are measured up from the bottom, so a higher level gives a smaller y.
        const int y = int(double(h) - fraction(level) * double(h));
        painter.drawLine(1, y, r.right() - r.left(), y);
    } else {
        const int x = int(fraction(level) * double(w));
        painter.drawLine(x, 1, x, r.bottom() - r.top());
    }
}

void TChartVolume::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    const int w = r.width();
    const int h = r.height();
    painter.fillRect(r, Qt::white);

    QColor bar = m_colour;
    if (m_volume > m_maxGoodVolume)
        bar = m_tooLoud;
    else if (m_volume < m_minGoodVolume)
        bar = m_tooQuiet;
    // Coordinates are the widget's own, not offset by the contents' corner.
    if (m_orientation == oVertical) {
        // At least one pixel, so even silence shows a sliver. A pen as wide as the widget with a
        // flat cap fills the whole column.
        const int n = std::max(1, int(double(h) * fraction(m_volume)));
        painter.setPen(QPen(bar, w, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(w / 2, h - n, w / 2, h);
    } else {
        const int n = std::max(1, int(double(w) * fraction(m_volume)));
        painter.setPen(QPen(bar, h, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(0, h / 2, n, h / 2);
    }

    // Segment lines across the filled part: every 3 dB, or every 6 dB on a long scale.
    const double range = double(m_chartMax) - double(m_chartMin);
    // A 40 dB range gives k = 13 (about 3.1 dB apart). A 60 dB range gives 20, which is halved to
    // 10 steps of 6 dB.
    int k = int(range / 3.0);
    if (k > 15)
        k /= 2;
    if (k > 0) {
        painter.setPen(QPen(Qt::gray, 1));
        for (int i = 0; i <= k; ++i) {
            const double level = double(m_chartMax) - range * double(i) / double(k);
            // Only levels at or below the current volume are drawn, so the segments mark the
            // filled part only.
            if (level <= double(m_volume))
                drawIndicatorLine(painter, r, float(level));
        }
    }
    // The band lines are drawn last, over the bar and the segments.
    painter.setPen(QPen(m_indicatorLine, 2));
    drawIndicatorLine(painter, r, m_minGoodVolume);
    drawIndicatorLine(painter, r, m_maxGoodVolume);
}
