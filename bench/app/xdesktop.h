#pragma once
// A desktop of the benchmark's own: an Xvfb server on a free display with a window manager on it,
// and a watch on its top-level windows that says when a process's window with a given title has been
// mapped (shown on the screen). A start is timed from outside up to that moment.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <memory>

struct xcb_connection_t;

class TXDesktop
{
public:
    TXDesktop();
    ~TXDesktop();
    TXDesktop(const TXDesktop &) = delete;
    TXDesktop &operator=(const TXDesktop &) = delete;

    // The server runs and the watch is in place; otherwise error() says why.
    bool isReady() const { return m_connection != nullptr; }
    QString error() const { return m_error; }
    // ":N", for the DISPLAY of the programs started on it.
    QString display() const { return m_display; }
    // Whether a window manager took the screen (openbox, when installed).
    bool hasWindowManager() const { return m_windowManager.state() == QProcess::Running; }

    // Forgets the map events so far: the next wait sees only windows mapped from now on.
    void discardEvents();
    // Waits until a main window (of the normal type) of the process whose title starts with `title`
    // is mapped, while the process runs and the clock is below the bound; gives the clock's
    // nanoseconds at the moment the map was seen, -1 when it was not. `process` is read into
    // `output` as it comes.
    qint64 waitForMappedWindow(QProcess &process, QByteArray &output, const QString &title,
                               const QElapsedTimer &clock, qint64 boundMs);

private:
    bool isWindowOf(quint32 window, qint64 pid, const QByteArray &title, int depth);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_error;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_pidAtom = 0;
    quint32 m_nameAtom = 0;
    quint32 m_typeAtom = 0;
    quint32 m_normalTypeAtom = 0;
    quint32 m_wmCheckAtom = 0;
};
