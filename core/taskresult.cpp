/*
 * A value type carrying a message, a numeric code and details; every setter routes through set,
 * which reports success as code 0. Codes received from the cloud pass through codeFromPeer, and
 * codeName reads the enum's names through the Qt meta-object.
 */
#include "core/taskresult.h"

#include <QCoreApplication>
#include <QMetaEnum>

// By default only critical messages of this category are enabled; logging rules can switch on
// more.
Q_LOGGING_CATEGORY(lcTaskResult, "TaskResult", QtCriticalMsg)

namespace taskresult_detail {
// Task results travel in queued signals (an encoder reports its completion with one).
const int g_taskResultTypeId = qRegisterMetaType<TTaskResult>("TTaskResult");
} // namespace taskresult_detail

TTaskResult::TTaskResult(const QString &message, int code, const QString &details)
    : details(details), code(code), message(message)
{
}

bool TTaskResult::set(const QString &message, int code, const QString &details)
{
    this->message = message;
    this->code = code;
    this->details = details;
    return this->code == etNoError;
}

bool TTaskResult::set(const TTaskResult &other)
{
    return set(other.message, other.code, other.details);
}

bool TTaskResult::setSqlError(const QString &message, const QString &details)
{
    return set(message, etDatabaseError, details);
}

bool TTaskResult::setCancelled()
{
    return set(QString(), etUserCancelled, QString());
}

bool TTaskResult::setCourseExpired()
{
    return set(QCoreApplication::translate("TTaskResult", "Timer has expired."), etCourseExpired);
}

bool TTaskResult::setEntryExpired()
{
    return set(QCoreApplication::translate("TTaskResult", "Entry timer has expired."), etEntryExpired);
}

void TTaskResult::clear()
{
    set(QString(), etNoError, QString());
}

bool TTaskResult::prependMessage(const QString &newMessage)
{
    return prependMessage(newMessage, code);
}

bool TTaskResult::prependMessage(const QString &newMessage, int newCode)
{
    // Example: message "A" with no details, then prepending "B", gives message "B" and details
    // "A"; with details "d" they become "A\nd". An empty old message adds nothing.
    if (details.isEmpty())
        details = message;
    else if (!message.isEmpty())
        details = message + QLatin1Char('\n') + details;
    code = newCode;
    message = newMessage;
    return code == etNoError;
}

QString TTaskResult::fullText() const
{
    if (details.isEmpty())
        return message;
    return message + QLatin1Char('\n') + details;
}

int TTaskResult::codeFromPeer(int peerCode)
{
    // A peer's 0 in an error reply would read as success: treat it as an unusable reply too.
    if (peerCode <= etNoError || peerCode >= ErrorTypeCount)
        return etInvalidServerResponse;
    return peerCode;
}

QString TTaskResult::codeName(int value)
{
    const QMetaEnum e = QMetaEnum::fromType<ErrorType>();
    // valueToKey gives null for numbers without a name, such as 10.
    const char *key = e.valueToKey(value);
    return key ? QString::fromLatin1(key) : QString();
}
