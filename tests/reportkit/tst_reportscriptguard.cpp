// A report script cannot take the program down: built-ins that recurse or loop natively are
// refused past their limits, memory and time are bounded, and the engine keeps serving the next
// script. Before these guards each hostile case below ended the test process.
#include "reportkit/reportdef.h"
#include "reportkit/reportdirector.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportscriptguard.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace {

// Returns depth copies of open followed by depth copies of close, so nested("(", ")", 3) gives
// "((()))" and a depth of 0 gives an empty string.
QString nested(const QString &open, const QString &close, int depth)
{
    return open.repeated(depth) + close.repeated(depth);
}

// Built from the runner's own constant, so the expected text follows kMaxNesting wherever it is
// set.
QString depthMessage()
{
    return QString("The script was stopped because it nested values deeper than %1 levels.")
        .arg(RKReportScriptRunner::kMaxNesting);
}

// Same as depthMessage, but for the element count limit kMaxElements.
QString sizeMessage()
{
    return QString("The script was stopped because it made a value of more than %1 elements.")
        .arg(RKReportScriptRunner::kMaxElements);
}

} // namespace

// QTest calls init before every test function and before every data row, so each case starts with
// a fresh definition, director and evaluator.
class ReportScriptGuardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RKReportDef> def;
    // Declared after def, so it is destroyed first; it holds the raw pointer from def.get() and
    // must not outlive def.
    std::unique_ptr<RKReportDirector> director;

    // Valid only after init has created the director.
    RKReportEvaluator *evaluator() { return director->evaluator(); }

    // The engine still answers after whatever ran before.
    void verifyEngineServes()
    {
        // evaluate rewrites the template in place, replacing the script section with its result. A
        // failing QVERIFY here returns from this helper only, but the test is still marked as
        // failed.
        QString text = "<% 20 + 22 %>";
        QVERIFY(evaluator()->evaluate(text));
        QCOMPARE(text, QString("42"));
    }

private slots:
    void init()
    {
        // A new definition per run keeps options such as setVarErrorAlert and any recorded error
        // from leaking into the next row.
        def = std::make_unique<RKReportDef>();
        // A pattern a user typed as a report parameter.
        def->setParameter("pattern", nested("(", ")", 100000));
        // The director is attached only after the parameter has been set on the definition.
        director = std::make_unique<RKReportDirector>();
        director->setReportDef(def.get());
    }

    // Each row pairs a script with the exact message it must end with. Most rows make a built-in
    // nest past kMaxNesting (stringify, array text, pattern parsing, proxy chains); the last five
    // build values past kMaxElements.
    void hostileScriptIsStopped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString deep = depthMessage();
        QTest::newRow("stringify of a deep object")
            << "var o = {}; for (var i = 0; i < 1000000; i++) o = {a: o}; JSON.stringify(o)" << deep;
        QTest::newRow("stringify of a deep object through toJSON")
            << "var o = {}; for (var i = 0; i < 100000; i++) o = {toJSON: (function (n) { return function () "
               "{ return {a: n}; }; })(o)}; JSON.stringify(o)"
            << deep;
        QTest::newRow("text of a deep array") << "var a = []; for (var i = 0; i < 200000; i++) a = [a]; String(a)"
                                              << deep;
        QTest::newRow("local text of a deep array")
            << "var a = []; for (var i = 0; i < 200000; i++) a = [a]; a.toLocaleString()" << deep;
        // Uses the 100000-deep parentheses from init through $P{pattern}, so this row is run only
        // through a template.
        QTest::newRow("pattern from a parameter") << "new RegExp('$P{pattern}').source.length" << deep;
        QTest::newRow("pattern built by the script")
            << "new RegExp('('.repeat(100000) + ')'.repeat(100000)).source.length" << deep;
        QTest::newRow("pattern called as a function")
            << "RegExp('('.repeat(100000) + ')'.repeat(100000)).source.length" << deep;
        QTest::newRow("pattern through the constructor property")
            << "new (/x/.constructor)('('.repeat(100000) + ')'.repeat(100000)).source.length" << deep;
        QTest::newRow("pattern from a text match") << "'abc'.match('('.repeat(100000) + ')'.repeat(100000))" << deep;
        QTest::newRow("pattern from a text search") << "'abc'.search('('.repeat(100000) + ')'.repeat(100000))"
                                                    << deep;
        // eval and Function compile pattern literals at run time, so these rows check that the
        // guard also covers made code.
        QTest::newRow("pattern literal made at run time")
            << "eval('/' + '('.repeat(100000) + ')'.repeat(100000) + '/').source.length" << deep;
        QTest::newRow("pattern literal in a made function")
            << "Function('return /' + '('.repeat(100000) + ')'.repeat(100000) + '/')().source.length" << deep;
        QTest::newRow("chain of proxies")
            << "var p = {}; for (var i = 0; i < 200000; i++) p = new Proxy(p, {}); p.x" << deep;
        QTest::newRow("chain of proxies through prototypes")
            << "var p = {}; for (var i = 0; i < 200000; i++) p = new Proxy(Object.create(p), {}); p.x" << deep;
        QTest::newRow("chain of revocable proxies")
            << "var p = {}; for (var i = 0; i < 200000; i++) p = Proxy.revocable(p, {}).proxy; p.x" << deep;
        // The script catches the refusal, yet the expected result is still the depth message, not
        // 'fine'.
        QTest::newRow("refusal caught by the script")
            << "try { var a = []; for (var i = 0; i < 200000; i++) a = [a]; String(a); } catch (e) {} 'fine'" << deep;
        // These sizes are expected to exceed kMaxElements, so they must be refused by the size
        // guard.
        QTest::newRow("repeated text") << "'x'.repeat(5e8).length" << sizeMessage();
        QTest::newRow("padded text") << "'x'.padStart(5e8).length" << sizeMessage();
        QTest::newRow("filled array") << "new Array(1e8).fill(0).length" << sizeMessage();
        QTest::newRow("array from a length") << "Array.from({length: 1e8}).length" << sizeMessage();
        QTest::newRow("joined array") << "new Array(1e8).join('x').length" << sizeMessage();
    }
    void hostileScriptIsStopped()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        // A 60 s time limit means a refusal must come from the depth or size guard; the exact
        // message tells the guards apart.
        evaluator()->setScriptTimeLimit(60000);
        // Rows using a $P{} parameter skip the direct call and are checked only through the
        // template below.
        if (!code.contains("$P{")) {
            QVariant value;
            // On failure, value carries the refusal message instead of a result.
            QVERIFY(!evaluator()->evaluateScript(code, value));
            QCOMPARE(value.toString(), message);
        }
        // Through a template the message stands in the text and is the report's error.
        def->options().setVarErrorAlert(true);
        // The text around the script shows that only the script section is replaced by the
        // message.
        QString text = "a<% " + code + " %>b";
        QVERIFY(!evaluator()->evaluate(text));
        QCOMPARE(text, "a" + message + "b");
        QCOMPARE(def->error().errorMessage(), message);
        // Every row ends by checking that the same evaluator still runs an ordinary script.
        verifyEngineServes();
    }

    // Growing memory in a loop is stopped at the memory limit, long before the time limit.
    void memoryIsLimited()
    {
        RKReportEvaluator *e = evaluator();
        // The time limit is set to 120 s while the check below requires under 60 s, so only the
        // memory limit can explain a passing stop.
        e->setScriptTimeLimit(120000);
        // Given in MB, as the expected message shows.
        e->setScriptMemoryLimit(64);
        QElapsedTimer clock;
        clock.start();
        QVariant value;
        QVERIFY(!e->evaluateScript("var kept = []; for (;;) kept.push({n: kept.length, t: 'row ' + kept.length})",
                                   value));
        QCOMPARE(value.toString(), QString("The script was stopped because it used more than 64 MB of memory."));
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        // kept survives as a global after the stopped script, so the limit is raised before the
        // script that drops it.
        e->setScriptMemoryLimit(256);
        QVERIFY(e->evaluateScript("kept = null; 1", value));
        verifyEngineServes();
    }

    // Sorting a long array can be interrupted: it stops at the time limit instead of running on.
    void longSortIsStoppedInTime()
    {
        RKReportEvaluator *e = evaluator();
        e->setScriptTimeLimit(60000);
        QVariant value;
        // Globals such as big persist between evaluateScript calls on this evaluator, so later
        // scripts reuse the array. The values are scattered, e.g. i = 200 gives 1583800 % 1000003
        // = 583797.
        QVERIFY(e->evaluateScript("var big = []; for (var i = 0; i < 1000000; i++) big.push((i * 7919) % 1000003); "
                                  "big.length",
                                  value));
        // With a 300 ms limit and a 5 s bound on the clock, the sort has to notice the limit while
        // it runs rather than after it finishes.
        e->setScriptTimeLimit(300);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!e->evaluateScript("big.sort(); big.length", value));
        // A time stop gives scriptStoppedMessage, not the depth or size text.
        QCOMPARE(value.toString(), RKReportEvaluator::scriptStoppedMessage());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // The comparator path must also be interruptible.
        QVERIFY(!e->evaluateScript("big.sort(function (a, b) { return a - b; }); big.length", value));
        QCOMPARE(value.toString(), RKReportEvaluator::scriptStoppedMessage());
        e->setScriptTimeLimit(60000);
        // An array-like copy exercises the generic sort path taken by Array.prototype.sort.call.
        QVERIFY(e->evaluateScript("var like = {length: big.length}; for (var i = 0; i < big.length; i++) like[i] = big[i]; 1",
                                  value));
        e->setScriptTimeLimit(300);
        clock.restart();
        QVERIFY(!e->evaluateScript("Array.prototype.sort.call(like); like.length", value));
        QCOMPARE(value.toString(), RKReportEvaluator::scriptStoppedMessage());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        verifyEngineServes();
    }

    // The guarded built-ins give what the language defines for ordinary values.
    void guardedBuiltInsKeepTheirResults_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Array entries that stringify to nothing (undefined, functions, NaN) become null, -0
        // gives 0, wrapper objects unwrap, and the undefined property u is dropped.
        QTest::newRow("stringify values")
            << "JSON.stringify([undefined, function () {}, NaN, -0, 1e21, new Date(0), new String('s'), new Number(3), "
               "new Boolean(false), true, null, {u: undefined, t: 1}])"
            << "[null,null,null,0,1e+21,\"1970-01-01T00:00:00.000Z\",\"s\",3,false,true,null,{\"t\":1}]";
        // Lone surrogates and control characters come out escaped, while a valid pair and U+2028
        // stay as raw characters.
        QTest::newRow("stringify escapes")
            << "JSON.stringify('q\"\\\\\\n\\u0001\\ud800x\\ud83c\\udfb5\\u2028')"
            << QString::fromUtf8("\"q\\\"\\\\\\n\\u0001\\ud800x🎵") + QChar(0x2028) + "\"";
        QTest::newRow("stringify with a replacer and a gap")
            << "JSON.stringify({a: 1, b: [2, {c: 3}]}, function (k, v) { return typeof v === 'number' ? v * 2 : v; }, 1)"
            << "{\n \"a\": 2,\n \"b\": [\n  4,\n  {\n   \"c\": 6\n  }\n ]\n}";
        // The replacer is called with the holder as this; the first call uses the empty key on the
        // wrapper, hence the leading "true".
        QTest::newRow("stringify with a replacer holder")
            << "var seen = []; JSON.stringify({x: {y: 1}}, function (k, v) { seen.push(k + (this[k] === v)); return v; }); "
               "seen.join()"
            << "true,xtrue,ytrue";
        // The list sets the output order (c before a), ignores the duplicate 'a', and applies at
        // every level, so inner objects keep only listed keys.
        QTest::newRow("stringify with a property list")
            << "JSON.stringify({b: 1, a: {b: 2, c: 3}, c: [{a: 1, d: 2}]}, ['c', 'a', 'a', 1], '--')"
            << "{\n--\"c\": [\n----{\n------\"a\": 1\n----}\n--],\n--\"a\": {\n----\"c\": 3\n--}\n}";
        // toJSON receives its key, and JSON.stringify(undefined) yields undefined, which
        // concatenates as "undefined".
        QTest::newRow("stringify with toJSON and empties")
            << "JSON.stringify({d: {toJSON: function (key) { return key + '!'; }}, e: {}, f: []}) + JSON.stringify(undefined)"
            << "{\"d\":\"d!\",\"e\":{},\"f\":[]}undefined";
        QTest::newRow("stringify of a cycle")
            << "var o = {}; o.self = o; try { JSON.stringify(o); 'no' } catch (e) { e instanceof TypeError }" << "true";
        // kMaxNesting - 1 arrays around 1 are still allowed. For 3 levels the output is "[[[1]]]",
        // 2 * 3 + 1 = 7 characters.
        QTest::newRow("stringify at the nesting limit")
            << QString("var o = 1; for (var i = 0; i < %1; i++) o = [o]; JSON.stringify(o).length")
                   .arg(RKReportScriptRunner::kMaxNesting - 1)
            << QString::number(2 * (RKReportScriptRunner::kMaxNesting - 1) + 1);
        QTest::newRow("array text") << "String([1, [2, [3, null]], 'x']) + '|' + [1, 2].join('-') + '|' + [1, [2]].toLocaleString()"
                                    << "1,2,3,,x|1-2|1,2";
        // Text order puts 10 before 2. Undefined goes after the values and the two holes last, so
        // index 6 stays absent and length stays 8.
        QTest::newRow("short sort") << "var a = [3, 1, undefined, 10, 2]; a[7] = 0; a.sort(); JSON.stringify(a) + a.length + (6 in a)"
                                    << "[0,1,10,2,3,null,null,null]8false";
        // 50001 defined values fill indices 0 to 50000 in text order, undefined moves to 50001,
        // and the remaining indices become holes.
        QTest::newRow("long sort in text order")
            << "var a = []; for (var i = 0; i < 50000; i++) a.push((i * 7919) % 50021); a[60000] = undefined; a[60005] = 4; "
               "a.sort(); var ok = true; for (var i = 1; i < 50001; i++) if (String(a[i - 1]) > String(a[i])) ok = false; "
               "ok + ',' + a.length + ',' + a[50001] + ',' + (50002 in a)"
            << "true,60006,undefined,false";
        // Values 30000 down to 1 sort ascending. The undefined entry lands at index 30000, which
        // joins as empty, and index 30001 stays absent.
        QTest::newRow("long sort of an array-like object")
            << "var o = {length: 30002}; for (var i = 0; i < 30000; i++) o[i] = 30000 - i; o[30000] = undefined; "
               "Array.prototype.sort.call(o, function (x, y) { return x - y; }); [o[0], o[29999], o[30000], 30001 in o].join()"
            << "1,30000,,false";
        // Keys take only 100 values, so many ties occur; equal keys must keep their original index
        // order.
        QTest::newRow("long sort stays stable")
            << "var a = []; for (var i = 0; i < 50000; i++) a.push({k: (i * 7919) % 100, i: i}); "
               "a.sort(function (x, y) { return x.k - y.k; }); var ok = true; for (var i = 1; i < a.length; i++) "
               "if (a[i - 1].k > a[i].k || (a[i - 1].k === a[i].k && a[i - 1].i > a[i].i)) ok = false; ok"
            << "true";
        // RegExp called without new on a pattern returns that same object, and matching undefined
        // finds the empty string at 0.
        QTest::newRow("patterns")
            << "var r = new RegExp('a(b+)c', 'g'); [r instanceof RegExp, 'xabbc'.replace(r, '$1'), RegExp(r) === r, "
               "/a/.constructor === RegExp, new RegExp(/x/i).flags, 'abc'.match('b').index, 'abc'.search(/c/), "
               "'abc'.match(undefined)[0] === '', RegExp.prototype.constructor === RegExp].join()"
            << "true,xbb,true,true,i,1,2,true,true";
        // q has no traps and forwards to p, so its get trap still doubles the value.
        QTest::newRow("proxies") << "var p = new Proxy({a: 1}, {get: function (t, k) { return t[k] * 2; }}); "
                                    "var q = new Proxy(p, {}); var r = Proxy.revocable({b: 3}, {}); [p.a, q.a, r.proxy.b].join()"
                                 << "2,2,3";
        QTest::newRow("proxy without new") << "try { Proxy({}, {}); 'no' } catch (e) { e instanceof TypeError }"
                                           << "true";
        // eval at global level makes madeGlobal a global, so it is readable after the call.
        QTest::newRow("made code")
            << "[eval('var madeGlobal = 5; madeGlobal * 2'), madeGlobal, Function('a', 'b', 'return a + b')(1, 2), "
               "new Function('return 1')(), (function () {}).constructor === Function].join()"
            << "10,5,3,1,true";
        QTest::newRow("text building") << "'ab'.repeat(3) + 'x'.padStart(3, '-') + 'x'.padEnd(3) + '|' + new Array(3).fill(7)"
                                       << "ababab--xx  |7,7,7";
    }
    void guardedBuiltInsKeepTheirResults()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QVariant value;
        // On failure the message carries value, which then holds the error text instead of a
        // result.
        QVERIFY2(evaluator()->evaluateScript(code, value), qPrintable(value.toString()));
        QCOMPARE(value.toString(), expected);
    }
};
VELNOR_TEST_CLASS(ReportScriptGuardTest);

#include "tst_reportscriptguard.moc"
