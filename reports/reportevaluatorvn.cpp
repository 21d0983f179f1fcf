/*
 * Builds the script that defines the velnor object and hands it to the kit's evaluator as a
 * start-up script. The nine words the script shows are translated into the interface language when
 * the script is built. Each is escaped for a JavaScript double-quoted literal and filled into the
 * script's %1 to %9 placeholders in a single arg call. The script's functions treat missing or
 * null values as 0 and split a time value into value / 60 and value % 60.
 */
#include "reports/reportevaluatorvn.h"

#include <QCoreApplication>

namespace {
// %1 "time limit", %2 "minutes", %3 "question", %4 "questions", %5 "n/a", %6 "INCOMPLETE",
// %7 "COMPLETED", %8 "TIMED OUT", %9 "NOT ATTEMPTED". The modulo operator is followed by a blank so
// that it never reads as a placeholder.
const char *const kScript = R"js(velnor = (function () {
    this.formatTime = function (value) {
        value = value || 0;
        if (value <= 0)
            return "";
        if (value >= 60000)
            return "******";
        var seconds = value % 60;
        return Math.floor(value / 60) + ":" + (seconds < 10 ? "0" : "") + Math.floor(seconds);
    };
    this.formatTimes = function (value, limit, separator) {
        limit = limit || 0;
        if (limit <= 0)
            return formatTime(value);
        if (separator === undefined || separator === null)
            separator = "\n";
        return formatTime(value) + separator + formatTime(limit);
    };
    this.formatLimitHeading = function (value) {
        value = value || 0;
        if (value == 0)
            return "";
        return "(" + "%1" + ": " + formatTime(value) + " " + "%2" + ")";
    };
    this.formatQuestionsHeading = function (value) {
        value = value || 0;
        if (value == 0)
            return "";
        return value + " " + (value == 1 ? "%3" : "%4");
    };
    this.formatTimeRemaining = function (value, limit) {
        value = value || 0;
        limit = limit || 0;
        if (limit > value)
            return formatTime(limit - value);
        return "%5";
    };
    this.formatAttemptResult = function (attemptNum, attemptResult) {
        attemptNum = attemptNum || 0;
        attemptResult = attemptResult || 0;
        switch (attemptResult) {
        case 0: return attemptNum + " - " + "%6";
        case 1: return attemptNum + " - " + "%7";
        case 2: return attemptNum + " - " + "%8";
        case 3: return "%9";
        }
        return undefined;
    };
    this.formatTimedOut = function (value, entryResult, attemptResult) {
        if ((entryResult || 0) == 6 || (attemptResult || 0) == 2)
            return "%8";
        return formatTime(value);
    };
    this.null0 = function (value) {
        return value || 0;
    };
    return this;
})();
"OK")js";

// QT_TRANSLATE_NOOP only marks the words for extraction; they are looked up at run time in
// velnorScript. Their order must stay that of the placeholders: the first word fills %1, the ninth
// fills %9.
const char *const kWords[] = {
    QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "time limit"), QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "minutes"),
    QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "question"),   QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "questions"),
    QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "n/a"),        QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "INCOMPLETE"),
    QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "COMPLETED"),  QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "TIMED OUT"),
    QT_TRANSLATE_NOOP("RKReportEvaluatorVN", "NOT ATTEMPTED"),
};
} // namespace

QString RKReportEvaluatorVN::escapedForLiteral(const QString &text)
{
    QString out;
    // Room for a few escapes; longer output simply grows.
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Each character is mapped once, so a backslash added by one escape is never escaped
        // again. A translation such as l'essai becomes l\'essai.
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        // U+2028 and U+2029 count as line terminators in JavaScript source, so left raw they could
        // end the literal they sit in.
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += c;
        }
    }
    return out;
}

QString RKReportEvaluatorVN::velnorScript()
{
    // Filled in one pass, so a translation that itself holds "%2" stays as written.
    QStringList words;
    for (const char *word : kWords)
        words << escapedForLiteral(QCoreApplication::translate("RKReportEvaluatorVN", word));
    // The list always holds nine entries, one per kWords word, so every index used here exists.
    return QString::fromUtf8(kScript).arg(words[0], words[1], words[2], words[3], words[4], words[5], words[6],
                                          words[7], words[8]);
}

RKReportEvaluatorVN::RKReportEvaluatorVN()
{
    // Translated now; the script engine runs it when a report first needs a script, so a report
    // without scripts starts no engine.
    addStartupScript(velnorScript());
}

RKReportEvaluatorVN::~RKReportEvaluatorVN() = default;
