#include "ui/inputguards.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QEnterEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Under X11 a modal window asks the window manager for the keyboard as soon as it shows; when it is
// hidden again before the manager has mapped it (a progress window of a quick operation), the
// platform keeps that request and sends it once the late map arrives. The application reads its own
// request back as "this window is now active": a hidden window then holds the keyboard, and no key
// reaches the window on the screen until the user minimises and restores it. Requests for windows
// that are hidden by then are dropped here; the window manager still gets its own copy and decides.
class TStaleActivationFilter : public QAbstractNativeEventFilter
{
public:
    explicit TStaleActivationFilter(xcb_atom_t activeWindow) : m_activeWindow(activeWindow) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (client->type != m_activeWindow)
            return false;
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->handle() && window->winId() == client->window)
                return !window->isVisible();
        }
        return false;
    }

private:
    xcb_atom_t m_activeWindow;
};

// The atom's number, asked of the display on a connection of its own (atoms are the server's, so
// the number is the application's too); 0 when the display cannot be reached.
xcb_atom_t internAtom(const char *name)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_atom_t atom = 0;
    if (connection && !xcb_connection_has_error(connection)) {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
        if (xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            atom = reply->atom;
            std::free(reply);
        }
    }
    if (connection)
        xcb_disconnect(connection);
    return atom;
}

// The platform can leave Qt's record of the widget last under the pointer on a window that has gone
// (a popup menu closed by its own entry, say), while a widget shown under the pointer meanwhile was
// told the pointer entered it. Moving away then sends the leave to the gone window, and the widget
// keeps its hover highlight (a tool bar button beside the one chosen). Each widget told of an enter
// is remembered until it is told of the leave; when another widget is entered, a remembered one that
// neither holds the new one nor lies under the pointer is told of the leave it missed.
class TStaleHoverFilter : public QObject
{
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Leave) {
            forget(receiver);
        } else if (event->type() == QEvent::Enter && receiver->isWidgetType()) {
            auto *entered = static_cast<QWidget *>(receiver);
            const auto *enter = dynamic_cast<QEnterEvent *>(event);
            const QPoint pointer = enter ? enter->globalPos() : QCursor::pos();
            const std::vector<QPointer<QWidget>> hovered = m_hovered;
            for (const QPointer<QWidget> &widget : hovered) {
                if (!widget || widget == entered || widget->isAncestorOf(entered) || !widget->underMouse())
                    continue;
                if (widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(pointer)))
                    continue;
                widget->setAttribute(Qt::WA_UnderMouse, false);
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(widget, &leave);
                if (widget)
                    widget->update();
            }
            forget(receiver);
            m_hovered.emplace_back(entered);
        }
        return false;
    }

private:
    void forget(QObject *object)
    {
        for (auto it = m_hovered.begin(); it != m_hovered.end();) {
            if (!*it || it->data() == object)
                it = m_hovered.erase(it);
            else
                ++it;
        }
    }

    std::vector<QPointer<QWidget>> m_hovered;
};

} // namespace

void installInputGuards()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new TStaleHoverFilter);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const xcb_atom_t atom = internAtom("_NET_ACTIVE_WINDOW");
    if (atom)
        qApp->installNativeEventFilter(new TStaleActivationFilter(atom));
}
