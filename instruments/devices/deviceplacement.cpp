/*
 * Computes where a device window goes, on the screen its native window is on, or on the primary
 * screen when it has none yet.
 */
#include "instruments/devices/deviceplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QScreen *deviceScreen(const QWidget *widget)
{
    if (widget && widget->window()->windowHandle() && widget->window()->windowHandle()->screen())
        return widget->window()->windowHandle()->screen();
    return QGuiApplication::primaryScreen();
}

void placeDeviceAtBottomCentre(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = deviceScreen(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window's position is its frame's top-left corner.
    const QRect frame = window->frameGeometry();
    // QRect::bottom() is the last row inside the area, hence the + 1 before the margin and the
    // frame height are taken off.
    window->move(area.left() + (area.width() - frame.width()) / 2, area.bottom() + 1 - 21 - frame.height());
}
