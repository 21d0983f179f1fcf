#pragma once
// Ctrl+C (SIGINT), kill (SIGTERM) and a closed terminal (SIGHUP) end the program the way its window's
// close does: the event loop ends and the program's own exit path closes the databases. The handler
// only writes the signal to a pipe; a notifier on the GUI thread quits the application.
//
// The Firebird client installs its own handlers when a database is attached, so install() is called
// again once the databases are open. A signal that arrives while the program is already quitting
// (the exit path hangs) ends the process at once by its default action.
#include <QObject>

class QSocketNotifier;

class TQuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit TQuitSignals(QObject *parent = nullptr);
    ~TQuitSignals() override;

    // (Re)installs the handlers for SIGINT, SIGTERM and SIGHUP; false when the pipe could not be made.
    bool install();
    // From now on a further signal ends the process by its default action (called when quitting).
    static void markQuitting();
    // The last signal received, 0 for none.
    int lastSignal() const { return m_lastSignal; }

signals:
    void quitRequested(int signal);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    int m_lastSignal = 0;
};
