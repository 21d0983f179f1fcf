/*
 * Sizes a scroll area to its content's full size, capped by the available height of its window's
 * screen minus a reserved height, so the window's other rows stay on screen. Content taller than
 * that room scrolls.
 */
#include "ui/screenfitscrollarea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

TScreenFitScrollArea::TScreenFitScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("screenFitScrollArea"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TScreenFitScrollArea::setReservedHeight(int height)
{
    // Negative heights count as 0. updateGeometry makes the layout ask for the size hint again.
    m_reserved = qMax(0, height);
    updateGeometry();
}

QSize TScreenFitScrollArea::sizeHint() const
{
    QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
    QScreen *screen = window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int frame = 2 * frameWidth();
    const int room = available.height() - m_reserved - frame;
    int height = wanted.height();
    int width = wanted.width();
    // Example: with an available height of 800, a reserved height of 120 and a frame of 0, the
    // room is 680. A content of 900 then gets a height of 680 and its width grows by the scroll
    // bar's width. The height never drops below 100, even when the reserved height fills the
    // screen.
    if (height > room) {
        // Scrolls: the vertical bar takes its width beside the content.
        height = qMax(room, 100);
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    width = qMin(width, available.width() - frame);
    return QSize(width + frame, height + frame);
}

QSize TScreenFitScrollArea::minimumSizeHint() const
{
    // Same as sizeHint, so the layout cannot squeeze the area below the size that fits the screen.
    return sizeHint();
}
