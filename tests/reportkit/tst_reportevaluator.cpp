// Templates, data source references, variables and system values, scan blocks and scripts.
#include "reportkit/reportdef.h"
#include "reportkit/reportsection.h"
#include "reportkit/reportvariable.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportutils.h"
#include "support/testmain.h"
#include "tabledatasource.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// A director standing on a given page and detail row.
class PagedDirector : public RKReportDirector
{
public:
    // Writes the director's position fields directly, so a test can place evaluation on any page,
    // page count, row and detail without running a report.
    void stand(int page, int pageCount, int row, int detail)
    {
        m_pageNumber = page;
        m_pageCount = pageCount;
        m_currentRow = row;
        m_currentDetail = detail;
    }
};

namespace {
// Holds an apostrophe, double quotes, backslashes, a CRLF and an LF break, the Unicode line and
// paragraph separators and a trailing backslash; the substitution tests expect it to come out of
// script string literals unchanged.
const QString kTricky = QString::fromUtf8("O'Brien said \"hi\" \\ back\\\r\nline2\nline3\u2028sep\u2029end\\");
} // namespace

class ReportEvaluatorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReportDef> def;
    // evaluator() reaches the evaluator through this director, so init() must have set it before
    // any test calls evaluator().
    std::unique_ptr<PagedDirector> director;
    // ds and empty are parented to def, so resetting def in cleanup() also releases them; these
    // members are only non-owning views.
    TableDataSource *ds = nullptr;
    TableDataSource *empty = nullptr;

    RKReportEvaluator *evaluator() { return director->evaluator(); }

private slots:
    void init()
    {
        // A fresh definition for each test keeps parameters, variables, script globals and source
        // positions from carrying over between tests.
        def = std::make_unique<RKReportDef>();
        // Three rows. The first row's "note" mixes CRLF and LF breaks for the MLTXT cases, and
        // "MIDDLE" and "update_time" are columns whose names resemble the MID and update
        // functions.
        ds = new TableDataSource("ds", {"name", "score", "note", "MIDDLE", "update_time"},
                                 {{"Ann", 10, "a\r\nb\nc", "m1", "t1"},
                                  {"Bob", 20, "x", "m2", "t2"},
                                  {"Cy", 30, "", "m3", "t3"}},
                                 def.get());
        // Opened but rowless, so the tests expect isEmpty() to be true and isValid() to be false
        // for it.
        empty = new TableDataSource("empty", {"name"}, {}, def.get());
        // Registered but never opened, so a reference to it yields an empty value rather than its
        // one row.
        auto *closed = new TableDataSource("closed", {"name"}, {{"never"}}, def.get());
        def->addDataSources({ds, empty, closed});
        // Opening ds and moving it to its first row puts it on row 0, which the templates rely on:
        // "$D{ds.name}" gives "Ann".
        ds->open();
        ds->first();
        empty->open();
        def->setParameter("who", "Ann");
        def->setParameter("tricky", kTricky);
        def->setParameter("column", "score");
        // tag and scan hold markup as plain data; tagResultsAreNotRun uses them to show that the
        // text a tag produces is not run again.
        def->setParameter("tag", "<% 6 * 7 %>");
        def->setParameter("scan", "$SCAN{ds}<% 40 + 2 %>$ENDSCAN{}");
        // Pasted raw into a double-quoted literal, this would close the string and assign
        // globalThis.hit; substitutedValuesStayData checks that hit stays undefined.
        def->setParameter("escape", "\"+(globalThis.hit = 1)+\"");
        def->setParameter("tail", "x\\");
        auto *total = new RKReportVariable;
        total->setId("total");
        // total is 10, so the script "twice" yields 20.
        total->setValue(10);
        def->addVariable(total);
        def->addScript("twice", "$V{total} * 2");
        def->addScript("quote", "'$P{tricky}'");
        // With ds as the default source, "$SCAN{}" works without naming a source.
        def->setDefaultDataSourceID("ds");
        def->options().setLanguageCode("hu");
        // While the director stands on detail 0, it reports ds as the current source through this
        // section.
        RKReportSection *detail = def->addDetail();
        detail->setDataSourceID("ds");
        director = std::make_unique<PagedDirector>();
        director->setReportDef(def.get());
        director->stand(0, 0, 0, 0);
    }

    void cleanup()
    {
        // The director is released before the definition it was given.
        director.reset();
        def.reset();
    }

    void templates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // success is evaluate()'s return value. evaluate() also rewrites text in place, and
        // expected is the rewritten text.
        QTest::addColumn<bool>("success");
        QTest::newRow("no markers") << "plain {text} $ 100%" << "plain {text} $ 100%" << true;
        QTest::newRow("parameter") << "Hello $P{who}!" << "Hello Ann!" << true;
        QTest::newRow("missing parameter") << "[$P{nosuch}]" << "[]" << true;
        QTest::newRow("source.column") << "$D{ds.name}/$D{ds.score}" << "Ann/10" << true;
        QTest::newRow("current source column") << "$D{name}" << "Ann" << true;
        // A failed column lookup writes "N/A" in place of the reference and makes evaluate()
        // return false.
        QTest::newRow("missing column") << "$D{ds.nosuch}" << "N/A" << false;
        QTest::newRow("missing source") << "$D{nosuch.name}" << "N/A" << false;
        QTest::newRow("too many points") << "$D{a.b.c.d}" << "N/A" << false;
        // A source that was never opened gives an empty value, yet evaluation still counts as a
        // success.
        QTest::newRow("closed source") << "[$D{closed.name}]" << "[]" << true;
        QTest::newRow("constant") << "$D{%CONST}" << "0" << true;
        // ",2" picks row index 2, the third row, so the value is Cy.
        QTest::newRow("row") << "$D{ds.name,2}" << "Cy" << true;
        QTest::newRow("column like a function") << "$D{ds.MIDDLE} $D{update_time}" << "m1 t1" << true;
        // The test source renders a read as value#role, so this row shows e selecting Qt::EditRole
        // (2), u Qt::UserRole (256), d Qt::DisplayRole (0) and c Qt::DecorationRole (1), with the
        // letter's case ignored.
        QTest::newRow("edit role") << "$D{ds.name:e}" << "Ann#2" << true;
        QTest::newRow("role in capitals") << "$D{ds.name:E}" << "Ann#2" << true;
        QTest::newRow("user role") << "$D{ds.name:u}" << "Ann#256" << true;
        QTest::newRow("display role") << "$D{ds.name:d}" << "Ann#0" << true;
        QTest::newRow("decoration role") << "$D{ds.name:c}" << "Ann#1" << true;
        // Role letters after h read the header text "name" instead of the cell; the role numbers
        // passed are the ones these rows show.
        QTest::newRow("header") << "$D{ds.name:h}" << "name#-2" << true;
        QTest::newRow("header centre") << "$D{ds.name:hc}" << "name#-3" << true;
        QTest::newRow("header user") << "$D{ds.name:hu}" << "name#-4" << true;
        QTest::newRow("header display") << "$D{ds.name:hd}" << "name#-5" << true;
        QTest::newRow("header tooltip") << "$D{ds.name:ht}" << "name#-6" << true;
        QTest::newRow("rowCount") << "$D{ds.rowCount()}" << "3" << true;
        QTest::newRow("rowCount of current") << "$D{rowCount()}" << "3" << true;
        // Function names are matched with their case here: ROWCOUNT() gives an empty value and
        // still succeeds.
        QTest::newRow("function in capitals") << "[$D{ds.ROWCOUNT()}]" << "[]" << true;
        QTest::newRow("isEmpty") << "$D{empty.isEmpty()} $D{ds.isEmpty()}" << "true false" << true;
        QTest::newRow("isNotEmpty") << "$D{empty.isNotEmpty()} $D{ds.isNotEmpty()}" << "false true" << true;
        QTest::newRow("isValid") << "$D{ds.isValid()} $D{empty.isValid()}" << "true false" << true;
        QTest::newRow("isAvailable") << "$D{ds.isAvailable()}" << "true" << true;
        QTest::newRow("LEFT") << "$D{ds.name.LEFT(2)}" << "An" << true;
        QTest::newRow("left on current") << "$D{name.left(1)}" << "A" << true;
        QTest::newRow("RIGHT") << "$D{ds.name.RIGHT(2)}" << "nn" << true;
        // MID(1, 5) on "Ann" starts at index 1 and is clipped at the end of the value, giving
        // "nn".
        QTest::newRow("MID") << "$D{ds.name.MID(1, 5)}" << "nn" << true;
        QTest::newRow("MID without length") << "[$D{ds.name.MID(2)}]" << "[]" << true;
        // An unknown function is handed to the test source, which receives "a,b" with the outer
        // spaces trimmed.
        QTest::newRow("USERFUNC") << "$D{ds.name.USERFUNC( a,b )}" << "Ann|a,b" << true;
        QTest::newRow("unknown column function") << "$D{ds.name.TRIM(1)}" << "Ann" << true;
        // A column function needs a column in front of it; on its own it fails like a missing
        // column.
        QTest::newRow("column function alone") << "$D{MID(1,2)}" << "N/A" << false;
        // MLTXT turns each line break, CRLF included, into a backslash followed by n, so
        // "a\r\nb\nc" becomes three pieces joined by that pair.
        QTest::newRow("multi-line") << "$D{MLTXT(ds.note)}" << "a\\nb\\nc" << true;
        QTest::newRow("multi-line parameter") << "$P{MLTXT(who)}" << "Ann" << true;
        QTest::newRow("variable") << "$V{total}" << "10" << true;
        QTest::newRow("page number") << "$V{pageno}/$V{pagecount}" << "1/0" << true;
        // An unknown variable name gives "#VAR#" and still succeeds.
        QTest::newRow("unknown name") << "$V{nosuch}" << "#VAR#" << true;
        QTest::newRow("kit version") << "$V{appversion} $V{appinfo}" << "2.19.0 RKReport 2.19.0" << true;
        QTest::newRow("platform") << "$V{os}" << "Linux" << true;
        QTest::newRow("language") << "$V{lang}/$V{language}" << "hu/hu" << true;
        QTest::newRow("qt") << "$V{qtversion}" << QString(qVersion()) << true;
        QTest::newRow("field without items") << "[$F{f1}]" << "[]" << true;
        // The return value follows the last reference: the first reference still leaves N/A, but
        // the second one succeeds, so evaluate() returns true.
        QTest::newRow("last reference decides") << "$D{ds.nosuch} $D{ds.name}" << "N/A Ann" << true;
        QTest::newRow("script tag") << "<%1+1%> and <% 'a' + 'b' %>" << "2 and ab" << true;
        QTest::newRow("empty tag") << "x<%%>y" << "xy" << true;
        // A tag without its closing marker is left as text.
        QTest::newRow("tag without end") << "x<% 1+1" << "x<% 1+1" << true;
        // References inside a tag are replaced before the script runs: 10 + 10 = 20.
        QTest::newRow("tag with references") << "<% $D{ds.score} + $V{total} %>" << "20" << true;
        QTest::newRow("named script") << "<% $S{twice} %>" << "20" << true;
        QTest::newRow("missing named script") << "[<% $S{nosuch} %>]" << "[]" << false;
        QTest::newRow("scan") << "$SCAN{ds}[$D{ds.name}]$ENDSCAN{}" << "[Ann][Bob][Cy]" << true;
        QTest::newRow("scan default source") << "$SCAN{}$D{ds.score};$ENDSCAN{}" << "10;20;30;" << true;
        QTest::newRow("scan over nothing") << "a$SCAN{empty}[$D{empty.name}]$ENDSCAN{}b" << "ab" << true;
        QTest::newRow("scan missing source") << "$SCAN{nosuch}x$ENDSCAN{}" << "$SCAN{nosuch}x$ENDSCAN{}" << true;
        // Each scan starts again from the first row, giving three a's, then 10, 20 and 30.
        QTest::newRow("two scans") << "$SCAN{ds}a$ENDSCAN{}-$SCAN{ds}$D{ds.score}$ENDSCAN{}" << "aaa-102030" << true;
        // A tag in a scan body runs once for each row and is not run again after expansion, giving
        // "111".
        QTest::newRow("tag inside scan runs once") << "$SCAN{ds}<% 1 %>$ENDSCAN{}" << "111" << true;
    }
    void templates()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, success);
        QCOMPARE(evaluator()->evaluate(text), success);
        QCOMPARE(text, expected);
    }

    void rowReferenceMovesTheSource()
    {
        QVariant value;
        // ",1" moves ds itself to row 1, so later references without a row read Bob.
        QVERIFY(evaluator()->evaluateDataSourceValue("ds.score,1", value));
        QCOMPARE(value.toInt(), 20);
        QCOMPARE(ds->row(), 1);
        QCOMPARE(evaluator()->lastDataSource(), ds);
        // 1 is the index of score; lastRole is -1 when the reference names no role.
        QCOMPARE(evaluator()->lastColumnIndex(), 1);
        QCOMPARE(evaluator()->lastRole(), -1);
        QVERIFY(evaluator()->evaluateDataSourceValue("ds.name.LEFT(1)", value));
        // After a column function, the evaluator keeps no last source.
        QVERIFY(!evaluator()->lastDataSource());
        // The "$D{...}" wrapper is accepted here, and ds is still on row 1, so the value is Bob#2.
        QVERIFY(evaluator()->evaluateDataSourceValue("$D{ds.name:e}", value));
        QCOMPARE(value.toString(), QString("Bob#2"));
        QCOMPARE(evaluator()->lastRole(), 2);
        // A numbered role has braces of its own, so it is written where no "$D{" encloses it.
        QVERIFY(evaluator()->evaluateDataSourceValue("ds.name:U{33}", value));
        QCOMPARE(value.toString(), QString("Bob#33"));
        QCOMPARE(evaluator()->lastRole(), 33);
        // An empty reference fails.
        QVERIFY(!evaluator()->evaluateDataSourceValue(QString(), value));
        // A reference that starts with a parameter names its column through it.
        QVERIFY(evaluator()->evaluateDataSourceValue("$P{column}", value));
        // "column" holds "score", and with ds still on row 1 the value is 20.
        QCOMPARE(value.toInt(), 20);
    }

    // A source that resolves names itself is read by name.
    void sourceResolvingNames()
    {
        ds->resolvesNames = true;
        QVariant value;
        QVERIFY(evaluator()->evaluateDataSourceValue("ds.score", value));
        QCOMPARE(value.toInt(), 10);
        // A source that resolves names is read by name, and lastColumnIndex reports -2 instead of
        // a column index.
        QCOMPARE(evaluator()->lastColumnIndex(), -2);
        QVERIFY(!evaluator()->evaluateDataSourceValue("ds.nosuch", value));
    }

    void withoutDirectorTheLastSourceServes()
    {
        RKReportEvaluator own(def.get());
        QVariant value;
        // Without a director there is no current source, so a bare column fails until a qualified
        // reference has set the last source; "score" then reads row 0 of ds.
        QVERIFY(!own.evaluateDataSourceValue("name", value));
        QVERIFY(own.evaluateDataSourceValue("ds.name", value));
        QVERIFY(own.evaluateDataSourceValue("score", value));
        QCOMPARE(value.toInt(), 10);
        QString text = "$V{pageno}$V{currentrow}";
        QVERIFY(own.evaluate(text));
        // Values that come from the director read as 0 when there is no director.
        QCOMPARE(text, QString("00"));
    }

    void directorValues()
    {
        director->stand(4, 9, 17, 0);
        QString text = "$V{pageno} $V{pagenum} $V{pagecount} $V{currentrow}";
        QVERIFY(evaluator()->evaluate(text));
        // pageno and pagenum both give the page, then come the page count and the current row.
        QCOMPARE(text, QString("4 4 9 17"));
        QCOMPARE(director->currentDataSource(), ds);
        director->stand(1, 1, 0, 5);
        // Detail 0 is the section bound to ds; there is no detail 5, so no current source is
        // found.
        QVERIFY(!director->currentDataSource());
        QCOMPARE(evaluator()->getSystemValue("date").toDate(), QDate::currentDate());
        QCOMPARE(evaluator()->getSystemValue("datetime").type(), QVariant::DateTime);
        // The evaluator lists 23 system value names, and the definition holds just the one
        // variable.
        QCOMPARE(RKReportEvaluator::systemValueNames().size(), 23);
        QCOMPARE(evaluator()->variableNames(), QStringList{"total"});
    }

    // An evaluator kept by the application forgets a director that is gone.
    void directorLeavesTheEvaluator()
    {
        RKReportEvaluator *own = director->evaluator();
        QCOMPARE(own->director(), director.get());
        QCOMPARE(own->reportDef(), def.get());
        director.reset();
        RKReportEvaluator standalone(def.get());
        QString text = "$V{pageno}";
        QVERIFY(standalone.evaluate(text));
        // A standalone evaluator on the same definition gives 0 for the page number after the
        // director is gone.
        QCOMPARE(text, QString("0"));
    }

    void updateFunctionAndScanUpdate()
    {
        QSignalSpy spy(ds, &RKReportDataSource::updateRequestFKey);
        QString text = "[$D{ds.update()}]";
        QVERIFY(evaluator()->evaluate(text));
        QCOMPARE(text, QString("[]"));
        QCOMPARE(ds->updates, 1);
        QCOMPARE(ds->evaluations, 1);
        QCOMPARE(spy.count(), 1);
        // update() emits updateRequestFKey once, counts one update and one evaluation, writes
        // nothing in place of the reference and leaves ds on row 0.
        QCOMPARE(ds->row(), 0);
        // The U option on a scan requests an update before the rows are walked, which brings the
        // count to 2.
        text = "$SCAN{ds,U}$D{ds.name}$ENDSCAN{}";
        QVERIFY(evaluator()->evaluate(text));
        QCOMPARE(text, QString("AnnBobCy"));
        QCOMPARE(ds->updates, 2);
    }

    void scanBlocksAreBounded()
    {
        QString text;
        for (int i = 0; i < 101; ++i)
            text += "$SCAN{ds}x$ENDSCAN{}";
        QVERIFY(evaluator()->evaluateScanBlocks(text));
        // Of 101 blocks, the first 100 each expand to three x's (300 in all) and the 101st stays
        // as written, so one call expands at most 100 blocks.
        QCOMPARE(text, QString(300, 'x') + "$SCAN{ds}x$ENDSCAN{}");
    }

    // Called alone, scan blocks run the tags of their bodies once per row.
    void scanBlocksAlone()
    {
        QString text = "$SCAN{ds}<% '$D{ds.name}'.length %>$ENDSCAN{}";
        QVERIFY(evaluator()->evaluateScanBlocks(text));
        // The tag runs once per row on "Ann", "Bob" and "Cy", giving lengths 3, 3 and 2.
        QCOMPARE(text, QString("332"));
    }

    void tokensOfOneKind()
    {
        QString text = "$P{who} $V{total}";
        QVERIFY(evaluator()->evaluateTokens(text, RKReportEvaluator::ParameterReference));
        // Only parameter references are replaced; the variable reference stays as it was.
        QCOMPARE(text, QString("Ann $V{total}"));
        QVERIFY(!evaluator()->evaluateTokens(text, 9));
        QCOMPARE(text, QString("Ann $V{total}"));
        // A bare name is wrapped in the marker of the given kind (1 gives $D, 4 $P, 9 $V and 12
        // $F); text that already has a marker is returned unchanged.
        QCOMPARE(RKReportEvaluator::referenceText("x", 1), QString("$D{x}"));
        QCOMPARE(RKReportEvaluator::referenceText("x", 4), QString("$P{x}"));
        QCOMPARE(RKReportEvaluator::referenceText("x", 9), QString("$V{x}"));
        QCOMPARE(RKReportEvaluator::referenceText("x", 12), QString("$F{x}"));
        QCOMPARE(RKReportEvaluator::referenceText("$D{y}", 4), QString("$D{y}"));
    }

    void scriptErrors()
    {
        QString text = "a<% throw new Error('boom') %>b";
        QVERIFY(!evaluator()->evaluate(text));
        QVERIFY(text.startsWith("a") && text.endsWith("b"));
        QVERIFY(text.contains("boom"));
        // A thrown error puts its message where the tag was and makes evaluate() return false,
        // while the definition's error stays OK because the alert option is off.
        QVERIFY(def->error().isOK());

        def->options().setVarErrorAlert(true);
        text = "<% nosuchname + 1 %>";
        QVERIFY(!evaluator()->evaluateScriptTags(text));
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains("<%"));
        // With the alert option on, the failure is also recorded on the definition with code -1
        // and the same message that went into the text.
        QVERIFY(def->error().isError());
        QCOMPARE(def->error().errorMessage(), text);
        QCOMPARE(def->error().errorCode(), -1);
    }

    void scriptForms()
    {
        RKReportEvaluator *e = evaluator();
        bool flag = true;
        QVERIFY(e->evaluateScript("1 == 2", flag));
        QVERIFY(!flag);
        QVERIFY(e->evaluateScript("'x'.length == 1", flag));
        QVERIFY(flag);
        // An undefined result makes the bool form fail and set the flag to false.
        QVERIFY(!e->evaluateScript("undefined", flag));
        QVERIFY(!flag);
        double number = 7;
        QVERIFY(e->evaluateScript("2.5 * 2", number));
        QCOMPARE(number, 5.0);
        // The number form keeps its previous value on undefined, and it takes 0.0 for a
        // non-numeric string while still succeeding.
        QVERIFY(!e->evaluateScript("void 0", number));
        QCOMPARE(number, 5.0);
        QVERIFY(e->evaluateScript("'abc'", number));
        QCOMPARE(number, 0.0);
        QString text = "kept";
        // The text form keeps its text on undefined; a thrown value becomes the text and the call
        // fails.
        QVERIFY(!e->evaluateScript("undefined", text));
        QCOMPARE(text, QString("kept"));
        QVERIFY(!e->evaluateScript("throw 'bad'", text));
        QCOMPARE(text, QString("bad"));
        QVariant value;
        // $S{twice} expands to "$V{total} * 2", which is 10 * 2.
        QVERIFY(e->evaluateScript("$S{twice}", value));
        QCOMPARE(value.toInt(), 20);
        // Globals persist from one script to the next.
        QVERIFY(e->evaluateScript("var kept = 41; kept", value));
        QVERIFY(e->evaluateScript("kept + 1", value));
        QCOMPARE(value.toInt(), 42);
    }

    // Values with quotes, backslashes and line breaks substituted inside string literals arrive as
    // data, in either kind of literal and in named scripts.
    void substitutedValuesStayData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("double-quoted") << "<% \"$P{tricky}\" %>" << kTricky;
        QTest::newRow("single-quoted") << "<% '$P{tricky}' %>" << kTricky;
        // Equal lengths show that escaping neither added nor dropped characters.
        QTest::newRow("length") << "<% '$P{tricky}'.length %>" << QString::number(kTricky.size());
        QTest::newRow("named script") << "<% $S{quote} %>" << kTricky;
        // MLTXT's backslash-n pairs become real LF breaks inside a literal, so the CRLF ends up as
        // a single LF.
        QTest::newRow("multi-line into a literal") << "<% '$D{MLTXT(ds.note)}' %>" << "a\nb\nc";
        QTest::newRow("code breaking out") << "<% \"$P{escape}\" %>" << "\"+(globalThis.hit = 1)+\"";
        // The trailing backslash must not escape the closing quote, so the concatenation gives x,
        // a backslash and then "!".
        QTest::newRow("trailing backslash") << "<% '$P{tail}' + '!' %>" << "x\\!";
        // The template's own quotes stay code; only the substituted value is escaped.
        QTest::newRow("code's own quotes") << "<% \"it's \" + '\"$P{who}\"' %>" << "it's \"Ann\"";
    }
    void substitutedValuesStayData()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QVERIFY(evaluator()->evaluate(text));
        QCOMPARE(text, expected);
        QString hit = "<% typeof hit %>";
        // hit must still be undefined after each case, which shows that no substituted value was
        // run as code.
        QVERIFY(evaluator()->evaluate(hit));
        QCOMPARE(hit, QString("undefined"));
    }

    // A tag's result is text: a tag inside it is not run, not even through a scan block it produced.
    void tagResultsAreNotRun()
    {
        QString text = "<% '$P{tag}' %>";
        QVERIFY(evaluator()->evaluate(text));
        QCOMPARE(text, QString("<% 6 * 7 %>"));
        // A tag assembled from pieces is not run, while the real tag after it still is.
        text = "<% '<' + '% 1 + 1 %' + '>' %>|<% 2 %>";
        QVERIFY(evaluator()->evaluate(text));
        QCOMPARE(text, QString("<% 1 + 1 %>|2"));
        text = "<% '$P{scan}' %>";
        QVERIFY(evaluator()->evaluate(text));
        // The scan block inside the tag's result is expanded over the three rows of ds, but the
        // tags it copies stay text.
        QCOMPARE(text, QString("<% 40 + 2 %><% 40 + 2 %><% 40 + 2 %>"));
    }

    // A script that never ends is stopped by the time limit, fails with the fixed message, and the
    // engine runs the next script normally.
    void endlessScriptIsStopped()
    {
        RKReportEvaluator *e = evaluator();
        e->setScriptTimeLimit(100);
        def->options().setVarErrorAlert(true);
        QString text = "a<% while (true) {} %>b";
        QVERIFY(!e->evaluate(text));
        // The stopped tag is replaced by the fixed message, the text around it is kept and
        // evaluate() returns false.
        QCOMPARE(text, "a" + RKReportEvaluator::scriptStoppedMessage() + "b");
        QCOMPARE(def->error().errorMessage(), RKReportEvaluator::scriptStoppedMessage());
        QVariant value;
        QVERIFY(!e->evaluateScript("for (;;) { var x = 1; }", value));
        QCOMPARE(value.toString(), RKReportEvaluator::scriptStoppedMessage());
        text = "<% 20 + 22 %>";
        QVERIFY(e->evaluate(text));
        // After a stopped script, the engine still runs an ordinary tag: 20 + 22 gives 42.
        QCOMPARE(text, QString("42"));
    }
};
VELNOR_TEST_CLASS(ReportEvaluatorTest);

#include "tst_reportevaluator.moc"
