#pragma once
// The test desktop: a private X display (Xvfb, 1366x768) with a window manager (openbox), on which a
// test program runs on the xcb platform. Keys and clicks go through the X server as a person's do
// (xdotool's XTest input), so the window manager's focus handling is part of what is tested; window
// rectangles are read as the window manager placed them, frames included.
//
// A test program runs there when $VELNOR_TEST_DESKTOP is set (velnor_add_test's DESKTOP option); the
// test main starts the desktop before the application object and stops it at the end. Where no
// desktop can start the program prints why and exits with kDesktopSkipCode, which CTest reports as
// skipped.
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace velnor::test {

constexpr int kDesktopSkipCode = 77;
// The screen of the test desktop: a small laptop's.
constexpr int kDesktopWidth = 1366;
constexpr int kDesktopHeight = 768;

// True when this process was asked to run on the test desktop and it started.
bool onTestDesktop();

// Starts the display and the window manager and points DISPLAY at them; an error text when either
// cannot start. Called by the test main before the application object exists.
QString startTestDesktop();
// Ends what startTestDesktop started (also done for a process that dies: its children get SIGKILL).
void stopTestDesktop();

// Keys as a keyboard gives them: to whichever window the X server has the keyboard on. Each returns
// an error text, empty on success; the events are in the server when it returns, the test waits for
// what they do.
QString typeOnDesktop(const QString &text);
// Key combinations in xdotool's names ("Return", "ctrl+a", "Tab").
QString pressOnDesktop(const QString &keys);
// A click of the left button at a point of the screen, the pointer moved there first.
QString clickOnDesktop(const QPoint &global);
// A click at a widget's point (its centre when none is given).
QString clickWidgetOnDesktop(QWidget *widget, QPoint at = QPoint(-1, -1));

// A top-level window's outer rectangle on the screen as the window manager placed it: the client
// window's position and size plus the frame the manager draws (title bar, borders). Empty when the
// window is not mapped or not framed yet.
QRect desktopFrame(QWidget *window);
// The frame once the window manager has placed the window (two reads in a row agree); empty when it
// is not placed within the time.
QRect placedFrame(QWidget *window, int timeoutMs = 20000);
// With $VELNOR_SCREENSHOT_DIR set, the whole screen of the desktop as a picture of that name there
// (the event loop runs briefly first so the last paints reach the X server).
void saveDesktopPicture(const QString &name);

// The X window that has the keyboard, 0 when none (PointerRoot and None read as 0).
unsigned long desktopFocusWindow();

} // namespace velnor::test
