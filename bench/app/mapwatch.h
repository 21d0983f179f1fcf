#pragma once
// A watch on the top-level windows of an X display: it says when a process's main window with a given
// title has been mapped (shown on the screen), as seen from outside the process. A start is timed
// from the exec of the program to that moment.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

struct xcb_connection_t;

class TMapWatch
{
public:
    explicit TMapWatch(const QString &display);
    ~TMapWatch();
    TMapWatch(const TMapWatch &) = delete;
    TMapWatch &operator=(const TMapWatch &) = delete;

    // Connected and watching; otherwise error() says why.
    bool isReady() const { return m_connection != nullptr; }
    QString error() const { return m_error; }
    QString display() const { return m_display; }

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

    QString m_display;
    QString m_error;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_pidAtom = 0;
    quint32 m_nameAtom = 0;
    quint32 m_typeAtom = 0;
    quint32 m_normalTypeAtom = 0;
};
