#pragma once
// Looking at windows in widget tests. Header only.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace velnor::test {

// Delivers what showing, resizing or changing a window queued (layout requests, polish, zero-delay
// timers), so its geometry and picture are final before they are read. Each pass delivers what the
// one before it queued; windows nest their layouts less deeply than the passes go. No time is waited.
inline void settle()
{
    for (int pass = 0; pass < 10; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// With $VELNOR_SCREENSHOT_DIR set (a run under Xvfb) the window is written there as a picture.
inline void saveShot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(name));
}

// With $VELNOR_SCREENSHOT_DIR set and the windows on an X server (a run under Xvfb with a window
// manager), the whole screen is written there as a picture, the windows' frames included; false when
// no picture was asked for or none was written.
inline bool saveScreen(const QString &name)
{
    const QString dir = qEnvironmentVariable("VELNOR_SCREENSHOT_DIR");
    if (dir.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    settle();
    return QProcess::execute(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"), QDir(dir).filePath(name)})
           == 0;
}

// The main window of a 1366 x 768 screen, that drill windows open over. On a desktop (an X server with a
// window manager) it is a window of its own, and so are the windows placed over it, each framed by the
// window manager; offscreen (a smaller screen, no frames) they all lie inside a widget of the screen's
// size. Declared before the windows placed over it, which it may own.
struct LaptopScreen
{
    LaptopScreen()
    {
        screen.resize(1366, 768);
        if (!desktop)
            anchor.setParent(&screen);
        anchor.setGeometry(0, 0, 1366, 740);
        (desktop ? anchor : screen).show();
    }
    // Where a window opened over the main window lies.
    void take(QWidget *window)
    {
        if (!desktop)
            window->setParent(&screen, Qt::Widget);
    }

    const bool desktop = QGuiApplication::platformName() == QLatin1String("xcb");
    QWidget screen;
    QWidget anchor;
};

// Object names of the visible widgets of the given kinds that show less than their whole text
// (narrower than their minimum size hint).
template <typename... Kinds>
QStringList cutOff(QWidget *window)
{
    QStringList cut;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !(qobject_cast<Kinds *>(w) || ...))
            continue;
        if (w->width() < w->minimumSizeHint().width())
            cut << w->objectName();
    }
    return cut;
}

} // namespace velnor::test
