#include "app/quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_quitting{false};

void onSignal(int signal)
{
    if (g_quitting.load()) {
        // Already on the way out and still here: let the signal do what it does by default.
        std::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    g_quitting.store(true);
    const int saved = errno;
    const char byte = char(signal);
    if (g_pipe[1] >= 0)
        (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
} // namespace

TQuitSignals::TQuitSignals(QObject *parent) : QObject(parent) {}

TQuitSignals::~TQuitSignals()
{
    // The handlers stay (they write to a pipe that stays open): a signal during the exit path still
    // ends a process that hangs there.
    g_quitting.store(true);
}

void TQuitSignals::markQuitting()
{
    g_quitting.store(true);
}

bool TQuitSignals::install()
{
    if (g_pipe[0] < 0) {
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_pipe[0] = g_pipe[1] = -1;
            return false;
        }
    }
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TQuitSignals::readSignal);
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

void TQuitSignals::readSignal()
{
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        m_lastSignal = byte;
    if (m_lastSignal == 0)
        return;
    emit quitRequested(m_lastSignal);
    QCoreApplication::quit();
}
