/*
 * Expands report templates and runs report scripts. evaluate() takes a text through fixed steps:
 * <% %> script tags, then $SCAN blocks that repeat a body once per data-source row, then $D, $P
 * and $V references, and last $F field references, each replaced in place. Every step runs inside
 * an ExpansionScope. The outermost scope starts one deadline that nested steps share, such as a
 * scan body's own evaluate() or a script run meanwhile, and a size or time stop recorded in
 * m_expansionStopped ends the whole template with that message. Scripts go to a worker created on
 * first use, and values come from the definition, its data sources and the director's run state.
 */
#include "reportkit/reportevaluator.h"

#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportvariable.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportlabelitem.h"
#include "reportkit/reportscriptwire.h"
#include "reportkit/reportscriptworker.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportutils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A scan block is written "$SCAN{source}body$ENDSCAN{}". Both markers must be present before any
// block is looked for.
const QString kScanStart = QStringLiteral("$SCAN{");
const QString kScanEnd = QStringLiteral("$ENDSCAN{");
// Inside a reference, "MLTXT(name)" names the value "name" and marks it as text whose line breaks
// must be escaped.
const QString kMultiLine = QStringLiteral("MLTXT(");
// Caps the loop passes of one evaluateScanBlocksIn() call. A block whose source is unknown is left
// in place but still uses up a pass.
constexpr int kMaxScanBlocks = 100;

// Kinds that have no prefix, such as SystemReference, give an empty string, and
// replaceReferences() then refuses the kind.
QString prefixOf(int kind)
{
    switch (kind) {
    case RKReportEvaluator::DataSourceReference:
        return QStringLiteral("$D{");
    case RKReportEvaluator::ParameterReference:
        return QStringLiteral("$P{");
    case RKReportEvaluator::VariableReference:
        return QStringLiteral("$V{");
    case RKReportEvaluator::FieldReference:
        return QStringLiteral("$F{");
    default:
        return QString();
    }
}

// Line breaks as the two characters backslash and n, for use inside script string literals.
void writeLineBreaksEscaped(QString &text)
{
    // The two-character pairs are replaced before the lone '\n', so "\r\n" becomes one escape and
    // not two. A lone '\r' is left as it is.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// A value about to stand in script code: inside a string literal it stays data. Backslashes first,
// then line breaks, then quotes.
QString escapedForScript(QString value, bool multiLine)
{
    // In multi-line mode, pairs are first folded to one '\n', so "a\r\nb" comes out as a\nb
    // instead of a\r\nb.
    if (multiLine) {
        value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        value.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    }
    QString out;
    out.reserve(value.size() + 8);
    // Each character is written once, so a backslash added here is never escaped a second time.
    // For example, He said "hi" becomes He said \"hi\".
    for (const QChar c : qAsConst(value)) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The comparison ignores case, so "mid(1,2)" counts as MID.
bool startsWithAny(const QString &name, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes)
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// The steps of one template share its bounds: the outermost step starts them, and when the expansion
// was stopped it leaves the message as the text and the report's error.
class RKReportEvaluator::ExpansionScope
{
public:
    // Only the first scope on the stack (depth 0 before the increment) resets the deadline and
    // clears a stop left from an earlier template. Nested scopes keep the running deadline.
    explicit ExpansionScope(RKReportEvaluator *evaluator)
        : m_evaluator(evaluator), m_outermost(evaluator->m_expansionDepth++ == 0)
    {
        if (m_outermost) {
            // The whole template, with all its nested steps, gets one script time limit in total.
            m_evaluator->m_expansionDeadline.setRemainingTime(m_evaluator->m_scriptTimeLimit);
            m_evaluator->m_expansionStopped.clear();
        }
    }
    ~ExpansionScope() { --m_evaluator->m_expansionDepth; }
    ExpansionScope(const ExpansionScope &) = delete;
    ExpansionScope &operator=(const ExpansionScope &) = delete;

    // Inner scopes pass their step's result through unchanged. The outermost scope turns a
    // recorded stop into the returned text and a report error with code -1, and then returns false
    // whatever the steps returned.
    bool finish(QString &text, bool result)
    {
        if (!m_outermost || m_evaluator->m_expansionStopped.isEmpty())
            return result;
        text = m_evaluator->m_expansionStopped;
        m_evaluator->m_expansionStopped.clear();
        if (m_evaluator->m_reportDef)
            m_evaluator->m_reportDef->error().setError(text, -1);
        return false;
    }

private:
    RKReportEvaluator *m_evaluator;
    bool m_outermost;
};

RKReportEvaluator::RKReportEvaluator() = default;

RKReportEvaluator::RKReportEvaluator(RKReportDef *def) : m_reportDef(def)
{
}

RKReportEvaluator::~RKReportEvaluator() = default;

QString RKReportEvaluator::scriptStoppedMessage()
{
    return RKReportScriptWorker::timeStoppedMessage();
}

QString RKReportEvaluator::templateTimeMessage()
{
    return QCoreApplication::translate("RKReportEvaluator", "The template was stopped because it took too long to expand.");
}

QString RKReportEvaluator::templateSizeMessage(qint64 characters)
{
    return QCoreApplication::translate("RKReportEvaluator",
                                       "The template was stopped because it expanded to more than %1 characters.")
        .arg(characters);
}

// The start-up code is handed to the worker together with the current script time limit. The
// worker is created here if no script has run yet.
void RKReportEvaluator::addStartupScript(const QString &code)
{
    if (!m_scripts)
        m_scripts = std::make_unique<RKReportScriptWorker>();
    m_scripts->addStartupScript(code, m_scriptTimeLimit);
}

// The size limit for expanded text comes from the script memory limit, so one setting bounds both.
qint64 RKReportEvaluator::templateSizeLimit() const
{
    return RKScriptWire::textLimit(m_scriptMemoryLimit);
}

void RKReportEvaluator::stopRunForTime()
{
    // The check on isStopped() means a run is aborted only once. Later time-outs in the same run
    // do not overwrite its first message.
    if (m_director && m_director->isRunning() && !m_director->isStopped())
        m_director->abort(RKReportDirector::scriptTimeMessage(m_scriptTimeLimit));
}

// Returns false outside any scope. Inside one, the first cause found is kept until the outermost
// finish() clears it: size is checked first, and the deadline only when timeToo is set. A time
// stop also aborts the director's run.
bool RKReportEvaluator::expansionStopped(qint64 size, bool timeToo)
{
    if (m_expansionDepth == 0)
        return false;
    if (m_expansionStopped.isEmpty()) {
        if (size > templateSizeLimit()) {
            m_expansionStopped = templateSizeMessage(templateSizeLimit());
        } else if (timeToo && m_expansionDeadline.hasExpired()) {
            m_expansionStopped = templateTimeMessage();
            stopRunForTime();
        }
    }
    return !m_expansionStopped.isEmpty();
}

bool RKReportEvaluator::evaluate(QString &text)
{
    ExpansionScope scope(this);
    return scope.finish(text, evaluateSteps(text));
}

bool RKReportEvaluator::evaluateSteps(QString &text)
{
    // Script tags run only once, at the top level. A nested evaluate() of a scan body finds
    // m_tagsDone set and skips this step.
    if (!m_tagsDone && !evaluateScriptTags(text))
        return false;
    // Every tag of the template has run; the scan bodies copied below hold none of its own.
    const bool tagsDone = m_tagsDone;
    // The flag is set just for the scan step and restored afterwards, so the next top-level
    // evaluate() runs its tags again.
    m_tagsDone = true;
    const bool scanned = evaluateScanBlocks(text);
    m_tagsDone = tagsDone;
    if (!scanned)
        return false;
    // Data-source, parameter and variable references are replaced before fields, so a field id can
    // itself be built from such a reference. The first failing kind stops the chain.
    for (int kind : {DataSourceReference, ParameterReference, VariableReference})
        if (!evaluateTokens(text, kind))
            return false;
    return evaluateTokens(text, FieldReference);
}

bool RKReportEvaluator::evaluateTokens(QString &text, int kind)
{
    ExpansionScope scope(this);
    return scope.finish(text, replaceReferences(text, kind, false));
}

bool RKReportEvaluator::replaceReferences(QString &text, int kind, bool intoScript)
{
    const QString prefix = prefixOf(kind);
    if (prefix.isEmpty())
        return false;
    // The loop runs at most once per prefix present before any replacement. Values that bring in
    // new references therefore cannot make it loop without end. For example, "$P{a} $P{b}" gives
    // two passes.
    const int count = text.count(prefix);
    bool result = true;
    int from = 0;
    for (int i = 0; i < count; ++i) {
        if (expansionStopped(text.size()))
            return false;
        // In a template a value holding a reference is expanded by a later round; in script code the
        // search goes on after the value, which stays data.
        const int start = text.indexOf(prefix, intoScript ? from : 0);
        // A prefix with no closing brace ends the search, and the rest of the text stays as
        // written.
        if (start < 0)
            break;
        const int close = text.indexOf(QLatin1Char('}'), start + prefix.size());
        if (close < 0)
            break;
        QString reference = text.mid(start + prefix.size(), close - start - prefix.size());
        // For "MLTXT(notes)" the reference becomes "notes". If the ')' is missing, everything
        // after "MLTXT(" is taken as the name.
        const bool multiLine = reference.startsWith(kMultiLine);
        if (multiLine) {
            const int end = reference.indexOf(QLatin1Char(')'), kMultiLine.size());
            reference = reference.mid(kMultiLine.size(), end < 0 ? -1 : end - kMultiLine.size());
        }
        bool ok = true;
        QString replacement;
        switch (kind) {
        case DataSourceReference: {
            QVariant value;
            ok = evaluateDataSourceValue(reference, value);
            replacement = value.toString();
            break;
        }
        case ParameterReference:
            replacement = getParameterValue(reference).toString();
            break;
        case VariableReference:
            replacement = getVariableValue(reference).toString();
            break;
        default:
            replacement = getFieldValue(reference);
            break;
        }
        // A data-source lookup that fails is shown as "N/A". Values bound for script code are
        // fully escaped, and template values in multi-line mode get only their line breaks
        // escaped.
        if (!ok)
            replacement = QStringLiteral("N/A");
        else if (intoScript)
            replacement = escapedForScript(replacement, multiLine);
        else if (multiLine)
            writeLineBreaksEscaped(replacement);
        text.replace(start, close - start + 1, replacement);
        from = start + replacement.size();
        // The result reflects the last reference replaced.
        result = ok;
    }
    // A size stop caused by the final replacement still fails the step. The deadline is not
    // checked here.
    return !expansionStopped(text.size(), false) && result;
}

bool RKReportEvaluator::evaluateScriptTags(QString &text)
{
    ExpansionScope scope(this);
    return scope.finish(text, evaluateScriptTagsIn(text));
}

// Each "<% code %>" is replaced by the text of its script's value, or by the error text when the
// script fails. An empty tag "<%%>" is simply removed, and an unclosed "<%" ends the scan with the
// text kept.
bool RKReportEvaluator::evaluateScriptTagsIn(QString &text)
{
    bool result = true;
    int position = 0;
    for (;;) {
        const int start = text.indexOf(QLatin1String("<%"), position);
        if (start < 0)
            break;
        const int end = text.indexOf(QLatin1String("%>"), start + 2);
        if (end < 0)
            break;
        QString code = text.mid(start + 2, end - start - 2);
        QString replacement;
        if (!code.isEmpty()) {
            // References are put into the code as escaped literal data, so a parameter holding
            // quotes cannot change the script. Field references are not replaced here.
            for (int kind : {DataSourceReference, ParameterReference, VariableReference})
                replaceReferences(code, kind, true);
            QVariant value;
            result = evaluateScript(code, value);
            replacement = value.toString();
            // The failure text is also raised as a report error only when the definition's
            // varErrorAlert option is on.
            if (!result && m_reportDef && m_reportDef->options().varErrorAlert())
                m_reportDef->error().setError(replacement, -1);
        }
        text.replace(start, end + 2 - start, replacement);
        // The result is text, never code: the search goes on after it.
        position = start + replacement.size();
        // A tag's own failure stands; the template is stopped only when the next tag finds its time
        // up or when the results make its text too long.
        if (expansionStopped(text.size(), false))
            return false;
    }
    return result;
}

bool RKReportEvaluator::evaluateScanBlocks(QString &text)
{
    ExpansionScope scope(this);
    return scope.finish(text, evaluateScanBlocksIn(text));
}

// Each body is expanded once per row of the named source and put where the block stood. A block
// naming an unknown source is skipped and left in the text.
bool RKReportEvaluator::evaluateScanBlocksIn(QString &text)
{
    if (!text.contains(kScanStart) || !text.contains(kScanEnd))
        return true;
    bool result = true;
    int position = 0;
    for (int block = 0; block < kMaxScanBlocks; ++block) {
        const int start = text.indexOf(kScanStart, position);
        if (start < 0)
            break;
        const int specEnd = text.indexOf(QLatin1Char('}'), start + kScanStart.size());
        if (specEnd < 0)
            break;
        const int endMarker = text.indexOf(kScanEnd, specEnd + 1);
        if (endMarker < 0)
            break;
        const int blockEnd = text.indexOf(QLatin1Char('}'), endMarker + kScanEnd.size());
        if (blockEnd < 0)
            break;
        QString spec = text.mid(start + kScanStart.size(), specEnd - start - kScanStart.size());
        const QString body = text.mid(specEnd + 1, endMarker - specEnd - 1);
        QChar option;
        // A comma means an option letter after the id. Its last character is the option, and two
        // characters are cut off. For example, "orders,U" gives the option U and the source
        // "orders".
        if (spec.contains(QLatin1Char(','))) {
            option = spec.back();
            spec.chop(2);
        }
        // An empty spec means the definition's default data source.
        if (spec.isEmpty() && m_reportDef)
            spec = m_reportDef->defaultDataSourceID();
        RKReportDataSource *source = m_reportDef ? m_reportDef->dataSource(spec) : nullptr;
        if (!source) {
            position = blockEnd + 1;
            continue;
        }
        // The block is removed before expansion, so its markers never appear in the output and a
        // source with no rows leaves nothing behind.
        text.remove(start, blockEnd + 1 - start);
        // With option U the source is re-evaluated and updated before the scan, so its query can
        // use the current values.
        if (option == QLatin1Char('U')) {
            source->evaluate(this);
            source->update();
        }
        QString expansion;
        // Seeking to -1 puts the source before its first row, so the next() that follows lands on
        // row 0.
        source->seek(-1);
        while (source->next()) {
            QString copy = body;
            // The copy is expanded inside this scope, so it shares the template's deadline and
            // size limit. Only the last row's result is kept.
            result = evaluate(copy);
            expansion += copy;
            // A body that reads a row by its number moves the source back, and the scan goes on.
            if (expansionStopped(qint64(text.size()) + expansion.size()))
                return false;
        }
        text.insert(start, expansion);
        // The search goes on after the inserted text, so references inside the expansion are not
        // taken for new blocks.
        position = start + expansion.size();
    }
    return result;
}

bool RKReportEvaluator::runScript(const QString &code, QVariant &value)
{
    QString program = code;
    // "$S{id}" replaces the whole code with the definition's script of that id, with references
    // put in as escaped data. An unknown id leaves an empty program.
    const int named = program.indexOf(QLatin1String("$S{"));
    if (named >= 0) {
        const int close = program.indexOf(QLatin1Char('}'), named + 3);
        const QString id = program.mid(named + 3, close < 0 ? -1 : close - named - 3);
        program = m_reportDef ? m_reportDef->script(id) : QString();
        if (!program.isEmpty())
            for (int kind : {DataSourceReference, ParameterReference, VariableReference, FieldReference})
                replaceReferences(program, kind, true);
    }
    // A report run that was stopped (cancelled, or for a script past its time) runs no more scripts.
    RKReportDirector *director = m_director && m_director->isRunning() ? m_director : nullptr;
    // A stopped run answers with its stop message as the value and runs nothing.
    if (director && director->isStopped()) {
        value = director->stopMessage();
        return false;
    }
    if (!m_scripts)
        m_scripts = std::make_unique<RKReportScriptWorker>();
    // A cancel reaches a run while its scripts run (the start-up scripts of a new worker too), when
    // the run lets events through. The hook goes with this call: the director does not outlive its run.
    struct Hook
    {
        RKReportScriptWorker *worker;
        ~Hook() { worker->setWaitHook(nullptr); }
    } hook{m_scripts.get()};
    if (director && director->processEventsEnabled())
        m_scripts->setWaitHook([director] { return director->takeEvents(); });
    // Starting the worker is the program's time, not the template's.
    QElapsedTimer startup;
    startup.start();
    const bool started = m_scripts->ensureRunning(m_scriptMemoryLimit, m_scriptTimeLimit);
    // Moving the deadline forward by the start-up time leaves the template the time it had before
    // the worker started.
    if (m_expansionDepth > 0)
        m_expansionDeadline += startup.elapsed();
    if (!started) {
        value = director && director->isStopped() ? director->stopMessage() : RKReportScriptWorker::notStartedMessage();
        return false;
    }
    // Within a template a script has what is left of the template's time.
    int timeLimit = m_scriptTimeLimit;
    if (m_expansionDepth > 0) {
        if (expansionStopped(0)) {
            value = m_expansionStopped;
            return false;
        }
        // Within a template the limit is whatever remains of the deadline, clamped to the range 1
        // to the script limit. For example, 300 ms left under a 5000 ms limit gives 300.
        timeLimit = int(qBound<qint64>(1, m_expansionDeadline.remainingTime(), timeLimit));
    }
    const RKReportScriptWorker::Outcome outcome = m_scripts->run(program, timeLimit, m_scriptMemoryLimit);
    if (outcome.outOfTime)
        stopRunForTime();
    // Only a defined value counts as success. An undefined result leaves the value untouched, and
    // any other outcome puts its text, such as an error, into the value.
    switch (outcome.kind) {
    case RKReportScriptWorker::Outcome::Value:
        value = outcome.value;
        return true;
    case RKReportScriptWorker::Outcome::Undefined:
        return false;
    default:
        value = outcome.value.toString();
        return false;
    }
}

bool RKReportEvaluator::evaluateScript(const QString &code, QVariant &result)
{
    return runScript(code, result);
}

bool RKReportEvaluator::evaluateScript(const QString &code, QString &result)
{
    // The incoming value is passed in as the start value, so an undefined result leaves the
    // caller's string unchanged. The double overload works the same way.
    QVariant value = result;
    const bool ok = runScript(code, value);
    result = value.toString();
    return ok;
}

bool RKReportEvaluator::evaluateScript(const QString &code, double &result)
{
    QVariant value = result;
    const bool ok = runScript(code, value);
    result = value.toDouble();
    return ok;
}

bool RKReportEvaluator::evaluateScript(const QString &code, bool &result)
{
    QVariant value;
    const bool ok = runScript(code, value);
    // A failed script always yields false, whatever text it returned.
    result = ok && value.toBool();
    return ok;
}

// A name counts as a function only when it has '('. Column functions transform one value, and
// data-source functions ask about the source itself.
int RKReportEvaluator::functionKind(const QString &name)
{
    if (!name.contains(QLatin1Char('(')))
        return NoFunction;
    if (startsWithAny(name, {"MID", "LEFT", "RIGHT", "USERFUNC"}))
        return ColumnFunction;
    if (startsWithAny(name, {"rowCount", "isAvailable", "isValid", "isEmpty", "isNotEmpty", "update"}))
        return DataSourceFunction;
    return NoFunction;
}

// Removes a role suffix from the column and returns its role. ":u{N}" gives N, for example
// "price:u{7}" gives "price" and 7, and the table maps the fixed suffixes. A column with no suffix
// returns -1.
int RKReportEvaluator::columnRole(QString &column)
{
    static const QRegularExpression userRole(QStringLiteral(":u\\{(-?\\d+)\\}$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = userRole.match(column);
    if (match.hasMatch()) {
        column.chop(match.capturedLength());
        return match.captured(1).toInt();
    }
    static const struct {
        const char *suffix;
        int role;
    } kSuffixes[] = {{":hd", -5}, {":hc", -3}, {":hu", -4}, {":ht", -6}, {":h", -2},
                     {":e", 2},   {":u", 256}, {":d", 0},   {":c", 1}};
    for (const auto &entry : kSuffixes)
        if (column.endsWith(QLatin1String(entry.suffix), Qt::CaseInsensitive)) {
            column.chop(int(qstrlen(entry.suffix)));
            return entry.role;
        }
    return -1;
}

// Resolves one $D reference. The forms are "column", "function()", "column.FUNC(...)",
// "source.column", "source.function()" and "source.column.FUNC(...)". Any other number of dots
// fails.
bool RKReportEvaluator::evaluateDataSourceValue(const QString &reference, QVariant &result)
{
    QString text = reference;
    if (text.isEmpty())
        return false;
    // "%CONST" is answered with "0" without touching any source.
    if (text == QLatin1String("%CONST")) {
        result = QStringLiteral("0");
        return true;
    }
    if (text.startsWith(QLatin1String("$P{")))
        evaluateTokens(text, ParameterReference);
    if (text.startsWith(QLatin1String("$D{")) && text.endsWith(QLatin1Char('}')))
        text = text.mid(3, text.size() - 4);

    // The last lookup is recorded in m_lastDataSource, m_lastColumnIndex and m_lastRole for other
    // members to read. It is reset here so that a failed lookup leaves no stale source behind.
    RKReportDataSource *previous = m_lastDataSource;
    m_lastDataSource = nullptr;
    m_lastColumnIndex = -1;

    QString sourceId, column, function;
    int kind = NoFunction;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() == 1) {
        kind = functionKind(parts.at(0));
        // A column function with no column to apply to fails.
        if (kind == ColumnFunction)
            return false;
        (kind == DataSourceFunction ? function : column) = parts.at(0);
    } else if (parts.size() == 2) {
        kind = functionKind(parts.at(1));
        if (kind == DataSourceFunction) {
            sourceId = parts.at(0);
            function = parts.at(1);
        } else if (kind == ColumnFunction) {
            column = parts.at(0);
            function = parts.at(1);
        } else {
            sourceId = parts.at(0);
            column = parts.at(1);
        }
    } else if (parts.size() == 3) {
        sourceId = parts.at(0);
        column = parts.at(1);
        function = parts.at(2);
        kind = ColumnFunction;
    } else {
        return false;
    }

    const int role = columnRole(column);
    m_lastRole = role;
    int row = -2;
    // A ",N" after the column names a row. For example, "qty,3" reads row 3 of "qty". Without it
    // the row stays at -2 and the source is not moved.
    const int comma = column.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        row = column.mid(comma + 1).trimmed().toInt();
        column = column.left(comma);
    }
    if (column.startsWith(QLatin1String("$D{")) && column.endsWith(QLatin1Char('}')))
        column = column.mid(3, column.size() - 4);

    // With no source id, the director's current data source is used. Without a director, the
    // source of the previous lookup is used.
    RKReportDataSource *source = nullptr;
    if (!sourceId.isEmpty())
        source = m_reportDef ? m_reportDef->dataSource(sourceId) : nullptr;
    else if (m_director)
        source = m_director->currentDataSource();
    else
        source = previous;
    m_lastDataSource = source;
    if (!source)
        return false;
    // An unopened source counts as success and leaves the result as it was.
    if (!source->isOpened())
        return true;
    if (row >= -1)
        source->seek(row);

    if (kind == DataSourceFunction) {
        applyDataSourceFunction(source, function, result);
        m_lastDataSource = nullptr;
        return true;
    }

    const int index = source->columnIndexByName(column);
    m_lastColumnIndex = index;
    bool ok = true;
    QVariant value;
    // An index of -2 makes the lookup go by the column's name. Any other negative index fails.
    if (index >= 0)
        value = source->value(index, &ok, role);
    else if (index == -2)
        value = source->value(column, &ok, role);
    else
        return false;
    if (kind == ColumnFunction) {
        // The column function's result replaces the value, and the recorded source is cleared the
        // same way as after a data-source function.
        value = applyColumnFunction(source, function, value);
        m_lastDataSource = nullptr;
    }
    result = value;
    return ok;
}

bool RKReportEvaluator::applyDataSourceFunction(RKReportDataSource *source, const QString &function, QVariant &result)
{
    // Function names must match exactly, with "()" and in this case. "update()" shows an empty
    // text and, when the update succeeds, moves the source to its first row.
    if (function == QLatin1String("rowCount()"))
        result = source->rowCount();
    else if (function == QLatin1String("isAvailable()"))
        result = source->isAvailable();
    else if (function == QLatin1String("isValid()"))
        result = source->isValid();
    else if (function == QLatin1String("isEmpty()"))
        result = source->rowCount() == 0;
    else if (function == QLatin1String("isNotEmpty()"))
        result = source->rowCount() > 0;
    else if (function == QLatin1String("update()")) {
        result = QString();
        source->evaluate(this);
        if (source->update())
            source->first();
    } else {
        return false;
    }
    return true;
}

QVariant RKReportEvaluator::applyColumnFunction(RKReportDataSource *source, const QString &function,
                                                const QVariant &value) const
{
    // Arguments missing from the list become 0. For example, MID(2,3) on "abcdefgh" gives "cde",
    // and LEFT(3) gives "abc".
    const int open = function.indexOf(QLatin1Char('('));
    const QString arguments = open < 0 ? QString() : function.mid(open + 1, function.size() - open - 2).trimmed();
    const QStringList args = arguments.split(QLatin1Char(','));
    const int a = args.value(0).trimmed().toInt();
    const int b = args.value(1).trimmed().toInt();
    if (function.startsWith(QLatin1String("MID"), Qt::CaseInsensitive))
        return value.toString().mid(a, b);
    if (function.startsWith(QLatin1String("LEFT"), Qt::CaseInsensitive))
        return value.toString().left(a);
    if (function.startsWith(QLatin1String("RIGHT"), Qt::CaseInsensitive))
        return value.toString().right(a);
    if (function.startsWith(QLatin1String("USERFUNC"), Qt::CaseInsensitive))
        return source->userFunctionValue(value, arguments);
    return value;
}

QVariant RKReportEvaluator::getParameterValue(const QString &name) const
{
    return m_reportDef ? m_reportDef->parameter(name) : QVariant();
}

QVariant RKReportEvaluator::getVariableValue(const QString &name) const
{
    if (m_reportDef)
        if (const RKReportVariable *variable = m_reportDef->variable(name))
            return variable->value();
    // A name that is not a definition variable falls back to the system values, so $V{pageno}
    // works.
    return getSystemValue(name);
}

// The field's text is read from labelData()->displayText. An unknown id gives an empty string.
QString RKReportEvaluator::getFieldValue(const QString &id)
{
    // The section being rendered first, then every field of the definition.
    RKReportFieldItem *found = nullptr;
    if (m_currentSection)
        for (RKReportItem *item : m_currentSection->items())
            if (item->itemType() == RKReportItem::FieldItem && item->id() == id) {
                found = static_cast<RKReportFieldItem *>(item);
                break;
            }
    if (!found && m_reportDef)
        for (RKReportFieldItem *item : m_reportDef->fieldItems())
            if (item->id() == id) {
                found = item;
                break;
            }
    // The value the field shows for the row it was last evaluated on.
    return found ? found->labelData()->displayText : QString();
}

QVariant RKReportEvaluator::getSystemValue(const QString &name) const
{
    const RKReportDirector *d = m_director;
    // With a director, the page number is at least 1, even before the first page starts. Without a
    // director, every run-state value is 0.
    if (name == QLatin1String("pageno") || name == QLatin1String("pagenum"))
        return d ? std::max(1, d->pageNumber()) : 0;
    if (name == QLatin1String("gpageno"))
        return d ? d->globalPageNumber() : 0;
    if (name == QLatin1String("pagecount"))
        return d ? d->pageCount() : 0;
    if (name == QLatin1String("reportno") || name == QLatin1String("reportnum"))
        return d ? d->reportNumber() : 0;
    if (name == QLatin1String("reportcount"))
        return d ? d->reportCount() : 0;
    if (name == QLatin1String("forcecopies"))
        return d ? d->forceCopies() : 0;
    if (name == QLatin1String("currentcopy"))
        return d ? d->currentCopy() : 0;
    if (name == QLatin1String("currentrow"))
        return d ? d->currentRow() : 0;
    if (name == QLatin1String("date"))
        return QDate::currentDate();
    if (name == QLatin1String("time"))
        return QTime::currentTime();
    if (name == QLatin1String("datetime"))
        return QDateTime::currentDateTime();
    if (name == QLatin1String("coreappname"))
        return QCoreApplication::applicationName();
    if (name == QLatin1String("coreappversion"))
        return QCoreApplication::applicationVersion();
    if (name == QLatin1String("coreorgname"))
        return QCoreApplication::organizationName();
    if (name == QLatin1String("coreorgdomain"))
        return QCoreApplication::organizationDomain();
    if (name == QLatin1String("appname"))
        return QStringLiteral("RKReport");
    if (name == QLatin1String("applongname"))
        return QStringLiteral("RKReport report kit");
    if (name == QLatin1String("appinfo"))
        return QStringLiteral("RKReport %1").arg(QLatin1String(kRKReportVersion));
    if (name == QLatin1String("appversion"))
        return QString::fromLatin1(kRKReportVersion);
    if (name == QLatin1String("appcopyright"))
        return QStringLiteral("Copyright (c) Velnor Software");
    if (name == QLatin1String("qtversion"))
        return QString::fromLatin1(qVersion());
    if (name == QLatin1String("os")) {
#if defined(Q_OS_MACOS)
        return QStringLiteral("MacOSX");
#elif defined(Q_OS_WIN)
        return QStringLiteral("Windows");
#else
        return QStringLiteral("Linux");
#endif
    }
    if (name == QLatin1String("lang") || name == QLatin1String("language"))
        return m_reportDef ? m_reportDef->options().languageCode() : QString();
    // An unknown name shows as "#VAR#", so a misspelt variable stands out in the output.
    return QStringLiteral("#VAR#");
}

// The list has one name per value. The aliases "pagenum", "reportnum" and "language" are accepted
// but not listed.
QStringList RKReportEvaluator::systemValueNames()
{
    return {QStringLiteral("date"),           QStringLiteral("datetime"),     QStringLiteral("time"),
            QStringLiteral("lang"),           QStringLiteral("pageno"),       QStringLiteral("gpageno"),
            QStringLiteral("pagecount"),      QStringLiteral("reportno"),     QStringLiteral("reportcount"),
            QStringLiteral("forcecopies"),    QStringLiteral("currentcopy"),  QStringLiteral("currentrow"),
            QStringLiteral("coreappname"),    QStringLiteral("coreappversion"), QStringLiteral("coreorgname"),
            QStringLiteral("coreorgdomain"),  QStringLiteral("appname"),      QStringLiteral("applongname"),
            QStringLiteral("appinfo"),        QStringLiteral("appversion"),   QStringLiteral("appcopyright"),
            QStringLiteral("qtversion"),      QStringLiteral("os")};
}

QStringList RKReportEvaluator::variableNames() const
{
    return m_reportDef ? m_reportDef->variableNames() : QStringList();
}

// Builds the reference text for a name, for example "total" as a variable becomes "$V{total}".
// System values use the $V form, names that already start with '$' are returned unchanged, and a
// kind with no prefix gives the bare name.
QString RKReportEvaluator::referenceText(const QString &name, int kind)
{
    if (name.startsWith(QLatin1Char('$')))
        return name;
    const QString prefix = prefixOf(kind == SystemReference ? VariableReference : kind);
    return prefix.isEmpty() ? name : prefix + name + QLatin1Char('}');
}
