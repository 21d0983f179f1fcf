/*
 * Small RAII helpers put back what they changed when their scope ends: a re-entrancy flag, or an
 * object's signal blocking. The trace and duration classes each build a private logging category
 * with the given category's name and enabled levels. The event trace stamps lines with one
 * process-wide clock that restartClock starts.
 */
#include "core/scopeguards.h"

#include <QEvent>
#include <QPaintEvent>
#include <QTime>

#include <sys/syscall.h>
#include <unistd.h>

// Nested guards: the outer one sets the flag, the inner one records true and restores true, so
// only the outermost exit clears it. A null flag does nothing.
TRecursionGuard::TRecursionGuard(TRecursionFlag *flag) : m_flag(flag), m_wasSet(flag ? flag->m_set : false)
{
    if (m_flag)
        m_flag->m_set = true;
}

TRecursionGuard::~TRecursionGuard()
{
    if (m_flag)
        m_flag->m_set = m_wasSet;
}

TSignalBlocker::TSignalBlocker(QObject *object, bool block) : m_object(object)
{
    // blockSignals returns the previous state, which the destructor puts back; the QPointer goes
    // null if the object is deleted meanwhile, and then nothing is restored.
    if (object)
        m_wasBlocked = object->blockSignals(block);
}

TSignalBlocker::~TSignalBlocker()
{
    if (m_object)
        m_object->blockSignals(m_wasBlocked);
}

namespace scopeguards_detail {
QByteArray categoryNameOf(const QLoggingCategory *category)
{
    return category ? QByteArray(category->categoryName()) : QByteArray("default");
}

// A category object of our own bearing the given name, starting from the levels the original has
// enabled (critical only for "default"); the logging rules then apply to it as to the original.
std::unique_ptr<QLoggingCategory> makeCategory(const QByteArray &name, const QLoggingCategory *original)
{
    // Picks the lowest level the original has enabled; for example, info enabled but not debug
    // gives QtInfoMsg.
    QtMsgType lowest = QtCriticalMsg;
    if (original) {
        if (original->isDebugEnabled())
            lowest = QtDebugMsg;
        else if (original->isInfoEnabled())
            lowest = QtInfoMsg;
        else if (original->isWarningEnabled())
            lowest = QtWarningMsg;
    }
    // The category is built from the bytes of m_categoryName, which the owner keeps alongside it;
    // the member order makes the name ready first.
    return std::make_unique<QLoggingCategory>(name.constData(), lowest);
}

QElapsedTimer &traceClock()
{
    static QElapsedTimer clock;
    return clock;
}
} // namespace scopeguards_detail

TTraceScope::TTraceScope(const QString &name, const QLoggingCategory *category)
    : m_name(name), m_categoryName(scopeguards_detail::categoryNameOf(category)),
      m_category(scopeguards_detail::makeCategory(m_categoryName, category))
{
}

TTraceScope::~TTraceScope() = default;

TDurationLog::TDurationLog(const QString &name, const QLoggingCategory *category, int enabled)
    : m_name(name), m_categoryName(scopeguards_detail::categoryNameOf(category)),
      m_category(scopeguards_detail::makeCategory(m_categoryName, category)), m_enabled(enabled)
{
    m_clock.start();
}

QString TDurationLog::messageText(qint64 elapsedMs) const
{
    return QStringLiteral("%1 duration: %2 ms").arg(m_name).arg(elapsedMs);
}

TDurationLog::~TDurationLog()
{
    // Nothing is written when m_enabled is 0 or the category's info level is off; otherwise name
    // "load" after 1234 ms gives load duration: 1234 ms, unquoted thanks to noquote.
    if (m_enabled != 0 && m_category->isInfoEnabled())
        qCInfo((*m_category)).noquote() << messageText(m_clock.elapsed());
}

TEventTrace::~TEventTrace()
{
    m_enabled = false;
    m_name.clear();
}

void TEventTrace::restartClock()
{
    scopeguards_detail::traceClock().start();
}

qint64 TEventTrace::clockMs()
{
    const QElapsedTimer &clock = scopeguards_detail::traceClock();
    // Returns 0 until restartClock has first started the shared clock.
    return clock.isValid() ? clock.elapsed() : 0;
}

QString TEventTrace::lineText(qint64 ms, const QString &name)
{
    // The milliseconds are right-aligned in 10 columns with the locale's digit grouping, then the
    // name is left-aligned and padded to 20.
    return QStringLiteral("%L1 %2").arg(ms, 10).arg(name, -20);
}

QString TEventTrace::lineText() const
{
    return lineText(clockMs(), m_name);
}

void TEventTrace::logEvent(QEvent *event)
{
    if (!m_enabled || !event)
        return;
    const QString line = lineText();
    Q_UNUSED(line) // prepared for debug output, which the program does not emit
    if (event->type() == QEvent::Paint) {
        const QRect rect = static_cast<QPaintEvent *>(event)->rect();
        if (m_lastEventType != QEvent::Paint || rect != m_lastPaintRect)
            m_lastPaintRect = rect;
    }
    m_lastEventType = event->type();
}

QString currentTimeText()
{
    static const QString format = QStringLiteral("hh:mm:ss.zzz");
    return QTime::currentTime().toString(format);
}

quint64 currentThreadId()
{
    // Returns the kernel's thread id from the Linux gettid system call, not Qt's thread handle.
    return quint64(::syscall(SYS_gettid));
}
