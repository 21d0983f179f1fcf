/*
 * Paints a percentage bar inside the contents rectangle. Each setter stores its value and repaints
 * immediately.
 */
#include "uiwidgets/tscorebarwidget.h"

#include <QPainter>
#include <QStyleOption>

TScoreBarWidget::TScoreBarWidget(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void TScoreBarWidget::setPercent(double percent)
{
    m_percent = int(percent);
    repaint();
}

void TScoreBarWidget::setBorderWidth(int width)
{
    m_borderWidth = width;
    repaint();
}

void TScoreBarWidget::setBorderRadius(int radius)
{
    m_borderRadius = radius;
    repaint();
}

void TScoreBarWidget::setAntiAlias(bool on)
{
    m_antiAlias = on;
    repaint();
}

QPainterPath TScoreBarWidget::barPath(const QRectF &rect, double border, double radius)
{
    const QRectF inset = rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const double corner = qMax(0.0, radius - border / 2);
    QPainterPath path;
    path.addRoundedRect(inset, corner, corner);
    return path;
}

void TScoreBarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_antiAlias);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_antiAlias);
    const QRectF area = contentsRect();
    // Clipping to the rounded track gives both the styled background and the square fill a rounded
    // shape.
    painter.setClipPath(barPath(area, m_borderWidth, m_borderRadius));
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // Without a border the fill has no outline; otherwise the painter's default pen outlines it.
    if (m_borderWidth == 0)
        painter.setPen(Qt::NoPen);
    painter.setBrush(option.palette.brush(QPalette::Current, QPalette::WindowText));
    // The fill width is the stored percentage of the contents width. For example, 50 over 200
    // pixels gives 100.
    painter.drawRect(QRectF(area.left(), area.top(), m_percent / 100.0 * area.width(), area.height()));
}
