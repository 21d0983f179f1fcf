#pragma once
// Where the device windows go when they appear: centred horizontally in the available area of their
// screen, the frame's bottom edge 21 pixels above that area's bottom.
class QWidget;
class QScreen;

void placeDeviceAtBottomCentre(QWidget *window);
// The screen a widget's window is on (its native window's, else the primary screen).
QScreen *deviceScreen(const QWidget *widget);
