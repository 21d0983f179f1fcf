#include "mapwatch.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <poll.h>

namespace {
// Waits for something to read on the connection, at most the given time.
void waitForConnection(xcb_connection_t *connection, int timeoutMs)
{
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    ::poll(&fd, 1, timeoutMs);
}

quint32 internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const quint32 atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// The property's bytes; empty when the window or the property is not there.
QByteArray property(xcb_connection_t *connection, quint32 window, quint32 atom)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    QByteArray value;
    if (reply && reply->format != 0)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}
} // namespace

TMapWatch::TMapWatch(const QString &display) : m_display(display)
{
    xcb_connection_t *connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        m_error = QStringLiteral("cannot connect to the display %1").arg(m_display);
        return;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    m_pidAtom = internAtom(connection, "_NET_WM_PID");
    m_nameAtom = internAtom(connection, "_NET_WM_NAME");
    m_typeAtom = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    m_normalTypeAtom = internAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    // Every top-level window (or a window manager's frame around it) is mapped as a child of the root.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    m_connection = connection;
}

TMapWatch::~TMapWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void TMapWatch::discardEvents()
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        std::free(event);
}

bool TMapWatch::isWindowOf(quint32 window, qint64 pid, const QByteArray &title, int depth)
{
    const QByteArray windowPid = property(m_connection, window, m_pidAtom);
    if (windowPid.size() == 4) {
        if (*reinterpret_cast<const quint32 *>(windowPid.constData()) != quint32(pid))
            return false;
        QByteArray name = property(m_connection, window, m_nameAtom);
        if (name.isEmpty())
            name = property(m_connection, window, XCB_ATOM_WM_NAME);
        // A main window, not a dialog of the same title (the splash screen is one).
        const QByteArray types = property(m_connection, window, m_typeAtom);
        return name.startsWith(title) && types.size() >= 4
               && *reinterpret_cast<const quint32 *>(types.constData()) == m_normalTypeAtom;
    }
    if (depth == 0)
        return false;
    // A frame of the window manager: the program's window is inside it.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = isWindowOf(children[i], pid, title, depth - 1);
    std::free(tree);
    return found;
}

qint64 TMapWatch::waitForMappedWindow(QProcess &process, QByteArray &output, const QString &title,
                                      const QElapsedTimer &clock, qint64 boundMs)
{
    if (!m_connection)
        return -1;
    const QByteArray wanted = title.toUtf8();
    while (clock.elapsed() < boundMs && !xcb_connection_has_error(m_connection)) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The moment the server's word arrived, before the checks' own round trips.
            const qint64 seen = clock.nsecsElapsed();
            xcb_window_t mapped = XCB_WINDOW_NONE;
            if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY)
                mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            std::free(event);
            if (mapped != XCB_WINDOW_NONE && isWindowOf(mapped, process.processId(), wanted, 2))
                return seen;
        }
        // The program's output is read as it comes, so that it never waits on a full pipe.
        process.waitForReadyRead(0);
        output += process.readAll();
        if (process.state() == QProcess::NotRunning)
            return -1;
        waitForConnection(m_connection, 5);
    }
    return -1;
}
