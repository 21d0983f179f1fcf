#pragma once
// Turns the textual parts of a report definition into values while a report runs.
//
// Templates: "$D{source.column}" data source values, "$P{name}" parameters (empty when absent),
// "$V{name}" variables or else system values ("#VAR#" when neither), "$F{id}" field items; any of them
// as "$X{MLTXT(inner)}" writes line breaks as backslash-n; "<% code %>" script tags; "$SCAN{id}body
// $ENDSCAN{}" repeats body for each row of source id (",U" updates the source first). A failed data
// source reference prints "N/A" and fails the template.
//
// Data source references: "column", "source.column", "source.function()", "column.FUNCTION(args)",
// "source.column.FUNCTION(args)"; "%CONST" is "0". Column suffixes choose the role (":e" 2, ":u" 256,
// ":u{n}" n, ":d" 0, ":c" 1, ":h" -2, ":hc" -3, ":hu" -4, ":hd" -5, ":ht" -6), and "column,n" reads
// row n (the source stays there). Data source functions: rowCount(), isAvailable(), isValid(),
// isEmpty(), isNotEmpty(), update(); column functions: MID(a,b), LEFT(a), RIGHT(a), USERFUNC(args).
// A function is always written with its parentheses, so columns whose names merely begin like one
// ("MIDDLE_NAME", "UPDATED") stay columns.
//
// Scripts run in the evaluator's script worker, a process of its own (reportkit/reportscriptworker.h)
// shared by every script of the evaluator, so globals persist; the engine's built-ins are as the engine
// defines them. A script that runs past the time limit is stopped and fails with
// scriptStoppedMessage(), whatever built-in it is in; one that takes memory past its limit, or ends its
// engine, is stopped likewise, with a message that says so. Values substituted into script code
// (script tags, named scripts) have backslashes, quotes and line breaks escaped, so a value inside a
// string literal stays data; the result of a script tag is never searched for further tags.
//
// A template is bounded like a script: its whole expansion (scripts included) may take the script
// time limit, and its text may grow to templateSizeLimit() characters (scriptMemoryLimit() MB / 16:
// 16 Mi characters by default), as a script's result may. Past either the expansion stops; the
// template's text becomes the message, which is also set as the report's error, and the evaluation
// fails.
//
// While its director runs a report, the first script or template stopped for its time stops the run
// (RKReportDirector::scriptTimeMessage()), and no script runs after a run was stopped or cancelled; a
// run that lets events through takes a cancel while a script runs.
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class RKReportDataSource;
class RKReportDef;
class RKReportDirector;
class RKReportBarcodeItem;
class RKReportGraphItem;
class RKReportGroup;
class RKReportImageItem;
class RKReportTextItem;
class RKReportItem;
class RKReportScriptWorker;
class RKReportVariable;
class RKReportSection;

class RKReportEvaluator
{
public:
    enum ReferenceKind {
        DataSourceReference = 1,
        ParameterReference = 4,
        VariableReference = 8,
        SystemReference = 9,
        FieldReference = 12
    };
    enum FunctionKind { NoFunction = 0, DataSourceFunction = 1, ColumnFunction = 2 };

    RKReportEvaluator();
    explicit RKReportEvaluator(RKReportDef *def);
    virtual ~RKReportEvaluator();
    RKReportEvaluator(const RKReportEvaluator &) = delete;
    RKReportEvaluator &operator=(const RKReportEvaluator &) = delete;

    // Whole template in place: script tags, scan blocks, then "$D{", "$P{", "$V{" and "$F{" references;
    // stops at the first step that fails.
    virtual bool evaluate(QString &text);
    // Replaces every reference of one kind; the success of the last one replaced. Other kinds: false.
    virtual bool evaluateTokens(QString &text, int kind);
    virtual bool evaluateScriptTags(QString &text);
    // At most 100 blocks per call; a block over a source that does not exist stays as written.
    virtual bool evaluateScanBlocks(QString &text);
    // Runs code ("$S{id}" in it selects the definition's script id instead). An undefined result fails
    // and leaves the value; an error fails with the error's text as the value.
    virtual bool evaluateScript(const QString &code, QString &result);
    virtual bool evaluateScript(const QString &code, bool &result);
    virtual bool evaluateScript(const QString &code, double &result);
    virtual bool evaluateScript(const QString &code, QVariant &result);
    // A closed source succeeds and leaves result as it was; a missing source or column fails.
    virtual bool evaluateDataSourceValue(const QString &reference, QVariant &result);

    // Report objects. The value of a field-like item by its resource ("ds" through the item's cached
    // column binding, "par", "var", "sys", "exp" run as a script, "tpl" as a template), then formatted;
    // false for an empty source text or a failed evaluation (the previous value stays).
    virtual bool evaluateItem(RKReportItem *item);
    // The variable takes the row's input ("<%" expressions as templates, else a data source reference).
    virtual bool evaluateVariable(RKReportVariable *variable);
    // Hands the group its break value ("NULL" when the expression fails); false only for a failing
    // script template.
    virtual bool evaluateGroupExpression(RKReportGroup *group);
    // Empty: true. Row words ("@EVEN", "@ODD", "@ISFINISHED", "@NEXT"...) with a director; else the
    // template's text: "1"/"true", "0"/"false", or a script giving a bool.
    virtual bool evaluatePrintWhen(const QString &condition);
    // printWhen, suppression, then the item's after-evaluation step; the item's printable flag.
    virtual bool evaluateItemVisibility(RKReportItem *item);
    // The text item's content for the row by its resource (column, file, file named by a column,
    // parameter; a template is evaluated): into out when given, else into the item's document.
    virtual bool evaluateTextItem(RKReportTextItem *item, QString *out);
    // Reads the image item's column into its value and reloads the picture when the value changed.
    virtual bool evaluateImageItem(RKReportImageItem *item);
    // Reads the graph item's column into its value; a column graph hands the value to its renderer.
    virtual bool evaluateGraphItem(RKReportGraphItem *item);
    // The barcode's value for the row ("exp", "tpl", "par" or column); regenerates it when changed.
    virtual bool evaluateBarcodeItem(RKReportBarcodeItem *item);
    // Reads through the item's binding once it has one; a reference with a function or row number is
    // evaluated in full every time.
    virtual bool evaluateCachedDataSourceValue(const QString &reference, QVariant &result, RKReportItem *item);

    RKReportDef *reportDef() const { return m_reportDef; }
    void setReportDef(RKReportDef *def) { m_reportDef = def; }
    RKReportDirector *director() const { return m_director; }
    void setDirector(RKReportDirector *director) { m_director = director; }
    // When set, field references search its items.
    RKReportSection *currentSection() const { return m_currentSection; }
    void setCurrentSection(RKReportSection *section) { m_currentSection = section; }

    // The binding of the last data source reference, which items cache: the source (null after a
    // function), the column index and the role.
    RKReportDataSource *lastDataSource() const { return m_lastDataSource; }
    int lastColumnIndex() const { return m_lastColumnIndex; }
    int lastRole() const { return m_lastRole; }

    QVariant getParameterValue(const QString &name) const;
    QVariant getVariableValue(const QString &name) const;
    QString getFieldValue(const QString &id);
    QVariant getSystemValue(const QString &name) const;
    static QStringList systemValueNames();
    QStringList variableNames() const;
    // "$D{name}", "$P{name}", "$V{name}" (kinds 8 and 9) or "$F{name}"; a name starting with "$" as it is.
    static QString referenceText(const QString &name, int kind);
    // Whether a part of a reference is a data source function, a column function or neither.
    static int functionKind(const QString &name);
    // Takes a role suffix off column and answers its role (-1 without one).
    static int columnRole(QString &column);

    // A script the script engine runs before any other, in every worker it starts (a worker killed
    // for a script that ran past its time is replaced, without the globals other scripts made).
    void addStartupScript(const QString &code);
    // Milliseconds one script may run before it is stopped (5000 unless set).
    int scriptTimeLimit() const { return m_scriptTimeLimit; }
    void setScriptTimeLimit(int milliseconds) { m_scriptTimeLimit = milliseconds > 0 ? milliseconds : 1; }
    static QString scriptStoppedMessage();
    // Megabytes the script worker's resident memory may grow by while one script runs (256 unless set).
    int scriptMemoryLimit() const { return m_scriptMemoryLimit; }
    void setScriptMemoryLimit(int megabytes) { m_scriptMemoryLimit = megabytes > 0 ? megabytes : 1; }
    // Why a template's expansion was stopped.
    static QString templateTimeMessage();
    static QString templateSizeMessage(qint64 characters);
    // The characters a template may expand to, and a script's result may have.
    qint64 templateSizeLimit() const;

private:
    class ExpansionScope;
    // Within a template: whether its expansion has been stopped, or must be now that it has a text of
    // this size (or, with timeToo, that its time is up).
    bool expansionStopped(qint64 size, bool timeToo = true);
    // A script or template of a running report was stopped for its time: the run stops.
    void stopRunForTime();
    bool evaluateSteps(QString &text);
    bool evaluateScanBlocksIn(QString &text);
    bool evaluateScriptTagsIn(QString &text);
    void applyModelRoles(RKReportItem *item);
    bool replaceReferences(QString &text, int kind, bool intoScript);
    bool runScript(const QString &code, QVariant &value);
    bool applyDataSourceFunction(RKReportDataSource *source, const QString &function, QVariant &result);
    QVariant applyColumnFunction(RKReportDataSource *source, const QString &function, const QVariant &value) const;

    std::unique_ptr<RKReportScriptWorker> m_scripts;
    RKReportDef *m_reportDef = nullptr;
    RKReportDirector *m_director = nullptr;
    RKReportSection *m_currentSection = nullptr;
    RKReportDataSource *m_lastDataSource = nullptr;
    int m_lastColumnIndex = -1;
    int m_lastRole = -1;
    int m_scriptTimeLimit = 5000;
    int m_scriptMemoryLimit = 256;
    // The template being expanded: how deep its steps are nested, when its time is up, and why it was
    // stopped (empty while it runs).
    int m_expansionDepth = 0;
    QDeadlineTimer m_expansionDeadline;
    QString m_expansionStopped;
    // Set while scan bodies are expanded inside a whole template whose tags have run already.
    bool m_tagsDone = false;
};
