#pragma once
// Scope guards (re-entrancy flag, signal blocker, platform scope) and the tracing and timing aids.
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <type_traits>

class QEvent;

// Brackets modal waits, suspended painting and long-running tasks; nothing to do on this platform.
class TPlatformScope
{
public:
    explicit TPlatformScope(int mode = 0) { Q_UNUSED(mode) }
    ~TPlatformScope() = default;
    TPlatformScope(const TPlatformScope &) = delete;
    TPlatformScope &operator=(const TPlatformScope &) = delete;
};

class TRecursionFlag
{
public:
    TRecursionFlag() = default;
    void clear() { m_set = false; }
    bool isSet() const { return m_set; }

private:
    friend class TRecursionGuard;
    bool m_set = false;
};

// Sets the flag for the scope and restores the value it found, so guards nest.
class TRecursionGuard
{
public:
    explicit TRecursionGuard(TRecursionFlag *flag);
    ~TRecursionGuard();
    TRecursionGuard(const TRecursionGuard &) = delete;
    TRecursionGuard &operator=(const TRecursionGuard &) = delete;

private:
    TRecursionFlag *m_flag;
    bool m_wasSet;
};

// Blocks an object's signals for the scope; safe when the object is deleted inside the scope.
class TSignalBlocker
{
public:
    explicit TSignalBlocker(QObject *object, bool block = true);
    ~TSignalBlocker();
    TSignalBlocker(const TSignalBlocker &) = delete;
    TSignalBlocker &operator=(const TSignalBlocker &) = delete;

private:
    QPointer<QObject> m_object;
    bool m_wasBlocked = false;
};

class TTraceScope
{
public:
    explicit TTraceScope(const QString &name, const QLoggingCategory *category = nullptr);
    // Takes a category as declared by Q_LOGGING_CATEGORY (a function).
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<const QLoggingCategory &, F>>>
    TTraceScope(const QString &name, F category) : TTraceScope(name, &category())
    {
    }
    ~TTraceScope();
    TTraceScope(const TTraceScope &) = delete;
    TTraceScope &operator=(const TTraceScope &) = delete;

    const QString &name() const { return m_name; }
    const QLoggingCategory &category() const { return *m_category; }

private:
    QString m_name;
    QByteArray m_categoryName;
    std::unique_ptr<QLoggingCategory> m_category;
    qint64 m_start = -1;
};

// Writes "<name> duration: <ms> ms" at info level when it ends, if enabled and the category's info
// output is switched on.
class TDurationLog
{
public:
    TDurationLog(const QString &name, const QLoggingCategory *category = nullptr, int enabled = 1);
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<const QLoggingCategory &, F>>>
    TDurationLog(const QString &name, F category, int enabled = 1) : TDurationLog(name, &category(), enabled)
    {
    }
    ~TDurationLog();
    TDurationLog(const TDurationLog &) = delete;
    TDurationLog &operator=(const TDurationLog &) = delete;

    const QLoggingCategory &category() const { return *m_category; }
    // The text the destructor writes (for the given elapsed milliseconds).
    QString messageText(qint64 elapsedMs) const;

private:
    QString m_name;
    QElapsedTimer m_clock;
    QByteArray m_categoryName;
    std::unique_ptr<QLoggingCategory> m_category;
    int m_enabled;
};

class TEventTrace
{
public:
    TEventTrace() = default;
    ~TEventTrace();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int lastEventType() const { return m_lastEventType; }
    QRect lastPaintRect() const { return m_lastPaintRect; }

    static void restartClock();
    static qint64 clockMs();
    QString lineText() const;
    static QString lineText(qint64 ms, const QString &name);
    void logEvent(QEvent *event);

private:
    bool m_enabled = false;
    int m_lastEventType = 0;
    QRect m_lastPaintRect;
    QString m_name;
};

QString currentTimeText();
quint64 currentThreadId();
