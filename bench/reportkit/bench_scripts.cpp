// Report scripts at three sizes: ordinary work (writing rows as JSON, sorting numbers) and hostile
// nesting, which is refused. Counters: the resident memory the script added in MB.
#include "reportkit/reportdef.h"
#include "reportkit/reportevaluator.h"
#include "reportkit/reportscriptguard.h"

#include <benchmark/benchmark.h>

namespace {

void runScript(benchmark::State &state, const QString &prepare, const QString &code, bool expectOk)
{
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RKReportEvaluator evaluator;
        evaluator.setScriptTimeLimit(600000);
        QVariant value;
        evaluator.evaluateScript(prepare, value);
        const qint64 before = RKReportScriptWatchdog::residentBytes();
        state.ResumeTiming();
        const bool ok = evaluator.evaluateScript(code, value);
        added = double(RKReportScriptWatchdog::residentBytes() - before) / (1024 * 1024);
        if (ok != expectOk) {
            state.SkipWithError(qPrintable(value.toString()));
            break;
        }
    }
    state.counters["added_MB"] = added;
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
              "JSON.stringify(deep).length", state.range(0) < RKReportScriptRunner::kMaxNesting);
}
BENCHMARK(BM_ScriptDeepStringify)->Arg(500)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScriptDeepText(benchmark::State &state)
{
    runScript(state, QString("var deep = []; for (var i = 0; i < %1; i++) deep = [deep]; 0").arg(state.range(0)),
              "String(deep).length", state.range(0) < RKReportScriptRunner::kMaxNesting);
}
BENCHMARK(BM_ScriptDeepText)->Arg(500)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
