// Report scripts at three sizes: ordinary work (writing rows as JSON, sorting numbers) and deep
// nesting, which the engine does natively until its worker runs out of stack; what one script and
// a new evaluator's first script cost; and how long a report whose rows' condition loops takes to
// end. Scripts run in the evaluator's worker process.
#include "reportkit/report.h"
#include "reportkit/reportdatasource.h"
#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/recordingoutput.h"
#include "reportkit/tabledatasource.h"

#include <benchmark/benchmark.h>

namespace {

// A run that must succeed, or one that may also be stopped (deep nesting past the engine's stack).
void runScript(benchmark::State &state, const QString &prepare, const QString &code, bool mustSucceed)
{
    for (auto _ : state) {
        state.PauseTiming();
        RKReportEvaluator evaluator;
        evaluator.setScriptTimeLimit(600000);
        QVariant value;
        evaluator.evaluateScript(prepare, value);
        state.ResumeTiming();
        const bool ok = evaluator.evaluateScript(code, value);
        if (mustSucceed && !ok) {
            state.SkipWithError(qPrintable(value.toString()));
            break;
        }
        state.counters["ok"] = ok ? 1 : 0;
    }
}

void BM_ScriptStringifyRows(benchmark::State &state)
{
    runScript(state,
              QString("var rows = []; for (var i = 0; i < %1; i++) rows.push({id: i, name: 'name ' + i, "
                      "scores: [i % 10, i % 7]}); 0")
                  .arg(state.range(0)),
              "JSON.stringify(rows).length", true);
}
BENCHMARK(BM_ScriptStringifyRows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScriptSortNumbers(benchmark::State &state)
{
    runScript(state,
              QString("var numbers = []; for (var i = 0; i < %1; i++) numbers.push((i * 7919) % 1000003); 0")
                  .arg(state.range(0)),
              "numbers.sort().length", true);
}
BENCHMARK(BM_ScriptSortNumbers)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScriptDeepStringify(benchmark::State &state)
{
    runScript(state, QString("var deep = {}; for (var i = 0; i < %1; i++) deep = {a: deep}; 0").arg(state.range(0)),
              "JSON.stringify(deep).length", state.range(0) <= 500);
}
BENCHMARK(BM_ScriptDeepStringify)->Arg(500)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScriptDeepText(benchmark::State &state)
{
    runScript(state, QString("var deep = []; for (var i = 0; i < %1; i++) deep = [deep]; 0").arg(state.range(0)),
              "String(deep).length", state.range(0) <= 500);
}
BENCHMARK(BM_ScriptDeepText)->Arg(500)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// What each script costs the report that runs it: a short script run many times on one evaluator, as
// a report runs a field's expression once per row. Items: scripts.
void BM_ScriptCalls(benchmark::State &state)
{
    RKReportEvaluator evaluator;
    QVariant value;
    evaluator.evaluateScript("function twice(n) { return 2 * n; } 0", value);
    for (auto _ : state)
        for (int i = 0; i < state.range(0); ++i)
            if (!evaluator.evaluateScript(QString("twice(%1) + ':'").arg(i), value)) {
                state.SkipWithError(qPrintable(value.toString()));
                return;
            }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptCalls)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A new evaluator's first script: the engine is made (and its worker started) then.
void BM_FirstScript(benchmark::State &state)
{
    for (auto _ : state) {
        RKReportEvaluator evaluator;
        QVariant value;
        if (!evaluator.evaluateScript("1 + 1", value)) {
            state.SkipWithError(qPrintable(value.toString()));
            return;
        }
    }
}
BENCHMARK(BM_FirstScript)->Unit(benchmark::kMillisecond)->Iterations(20);

// A report of n rows whose detail's condition loops for ever, at the kit's script time limit: the run
// ends with the first script stopped for its time. Counter: rows drawn (none).
void BM_RunawayConditionReport(benchmark::State &state)
{
    QList<QVariantList> rows;
    for (int i = 0; i < state.range(0); ++i)
        rows << QVariantList{QString("n%1").arg(i)};
    const QString xml = QStringLiteral(
        "<RKReport version=\"2.19.0\" name=\"r\" type=\"report\"><options><pagesize width=\"210\" "
        "height=\"297\">A4</pagesize></options><datasources/><details><detail id=\"D\" height=\"5\" "
        "datasource=\"ds\" printWhen=\"for (;;) {}\"><items><field id=\"f\" posX=\"0\" posY=\"0\" "
        "width=\"20\" height=\"5\" type=\"txt\" ftype=\"ds\">NAME</field></items></detail></details>"
        "</RKReport>");
    int drawn = 0;
    for (auto _ : state) {
        RecordingOutput out;
        RKReport report;
        auto *source = new TableDataSource("ds", {"NAME"}, rows);
        source->setDataSourceType(RKReportDataSource::CustomSource);
        report.addCustomDataSource(source);
        report.setReportDef(xml);
        report.setOutput(&out, false);
        report.runReport();
        drawn = out.records.size();
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_RunawayConditionReport)->Arg(3)->Arg(6)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
