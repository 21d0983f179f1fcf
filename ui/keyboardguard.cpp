#include "ui/keyboardguard.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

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

} // namespace

void installKeyboardGuard()
{
    static bool installed = false;
    if (installed || !qApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    installed = true;
    const xcb_atom_t atom = internAtom("_NET_ACTIVE_WINDOW");
    if (atom)
        qApp->installNativeEventFilter(new TStaleActivationFilter(atom));
}
