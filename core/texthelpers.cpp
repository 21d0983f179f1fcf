/*
 * Stand-alone text helpers. They format durations, attempt results and lists, trim or add prefixes
 * and suffixes, and turn comma lists into numbers and back. They also parse booleans, build SQL
 * filters on record numbers, and escape HTML or strip punctuation. None keeps state apart from
 * constant strings made once.
 */
#include "core/texthelpers.h"

#include <QCoreApplication>

namespace texthelpers_detail {
const QString &trueText()
{
    static const QString text = QStringLiteral("true");
    return text;
}
const QString &falseText()
{
    static const QString text = QStringLiteral("false");
    return text;
}
} // namespace texthelpers_detail

QString durationText(int seconds)
{
    // Example: 125 gives "2:05", 0 or less gives an empty text, and anything above 60000 seconds
    // gives a row of asterisks.
    if (seconds > 60000)
        return QStringLiteral("******");
    if (seconds <= 0)
        return QString();
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString attemptResultText(int attempt, int kind)
{
    // Kinds 0 to 2 put the attempt number in front, kind 3 ignores it, and any other kind gives an
    // empty text.
    switch (kind) {
    case 0:
        return QCoreApplication::translate("TReportJS", "%1 - INCOMPLETE").arg(attempt);
    case 1:
        return QCoreApplication::translate("TReportJS", "%1 - COMPLETED").arg(attempt);
    case 2:
        return QCoreApplication::translate("TReportJS", "%1 - TIMED OUT").arg(attempt);
    case 3:
        return QCoreApplication::translate("TReportJS", "NOT ATTEMPTED");
    default:
        return QString();
    }
}

QString joinWithOr(const QStringList &items)
{
    const int n = items.size();
    if (n == 0)
        return QString();
    QString text;
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        text += items.at(i);
    }
    // Example: {"a", "b", "c"} gives "a, b or c"; a single item comes back alone.
    if (n >= 2)
        text += QCoreApplication::translate("QCoreApplication", " or ");
    text += items.last();
    return text;
}

void removePrefix(QString &text, const QString &prefix, Qt::CaseSensitivity cs)
{
    if (text.startsWith(prefix, cs))
        text.remove(0, prefix.size());
}

void removeSuffix(QString &text, const QString &suffix, Qt::CaseSensitivity cs)
{
    if (text.endsWith(suffix, cs))
        text.chop(suffix.size());
}

void ensurePrefix(QString &text, const QString &prefix, Qt::CaseSensitivity cs)
{
    if (!text.startsWith(prefix, cs))
        text.prepend(prefix);
}

void ensureSuffix(QString &text, const QString &suffix, Qt::CaseSensitivity cs)
{
    if (!text.endsWith(suffix, cs))
        text.append(suffix);
}

// Example: {1, 2, 3} gives "1,2,3", which textToNumbers reads back.
QString numbersToText(const QVector<int> &numbers)
{
    QString text;
    for (int i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(numbers.at(i));
    }
    return text;
}

QVector<int> textToNumbers(const QString &text)
{
    QVector<int> numbers;
    // Example: "4, x,,7" gives {4, 7}: empty parts are skipped and parts that fail to parse are
    // dropped.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok, 10);
        if (ok)
            numbers.append(value);
    }
    return numbers;
}

QVector<int> bytesToNumbers(const QByteArray &bytes)
{
    QVector<int> numbers;
    const QList<QByteArray> parts = bytes.split(',');
    for (const QByteArray &part : parts) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        bool ok = false;
        const int value = trimmed.toInt(&ok, 10);
        if (ok)
            numbers.append(value);
    }
    return numbers;
}

QString zeroPaddedNumber(int number, int width)
{
    if (number >= 0)
        return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
    // qAbs of INT_MIN overflows: go through 64 bits.
    const qint64 magnitude = -static_cast<qint64>(number);
    // Example: -5 with width 3 gives "-05", because the sign takes one column of the width.
    return QLatin1Char('-') + QStringLiteral("%1").arg(magnitude, qMax(0, width - 1), 10, QLatin1Char('0'));
}

int compareWithTolerance(double a, double b, double tolerance)
{
    // Example: 1.0 and 1.05 with tolerance 0.1 compare equal (0).
    if (qAbs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

bool isOdd(int number)
{
    return number % 2 == 1;
}

bool isAllDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

const QString &boolText(bool value)
{
    // Returns a reference to a string made once, so callers can keep it.
    return value ? texthelpers_detail::trueText() : texthelpers_detail::falseText();
}

bool textToBool(const QString &text)
{
    // Example: "No" and "F" give false; "yes" and "2" give true.
    if (text.isEmpty() || text == QLatin1String("0"))
        return false;
    for (const char *word : {"false", "f", "no", "n"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

bool isSuppliedNumber(int number)
{
    return number < kFirstUserRecordNumber;
}

bool isReservedNumber(int number)
{
    return number >= kFirstReservedNumber && number < kFirstUserRecordNumber;
}

QString suppliedNumberFilter(const QString &column)
{
    // The leading space and parentheses let the text be appended straight after other condition
    // text; the limit is written as the literal 1000000.
    return QLatin1String(" (") + column + QLatin1String(" < 1000000)");
}

QString userNumberFilter(const QString &column)
{
    return QLatin1String(" (") + column + QLatin1String(" >= 1000000)");
}

QString escapeHtml(const QString &text)
{
    QString html = text;
    // Ampersands go first so the entities added next are not escaped again; CR is dropped and each
    // LF becomes a line break.
    html.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    html.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    html.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    html.remove(QLatin1Char('\r'));
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

QString removePunctuation(const QString &text)
{
    static const QString punctuation = QStringLiteral("`~!@#$%^&*()+={}[]:;\"'?/,.");
    QString cleaned = text;
    // Walking backwards keeps the unvisited indices valid after each removal; simplified then
    // trims and collapses the whitespace.
    for (int i = cleaned.size() - 1; i >= 0; --i) {
        if (punctuation.contains(cleaned.at(i)))
            cleaned.remove(i, 1);
    }
    return cleaned.simplified();
}
