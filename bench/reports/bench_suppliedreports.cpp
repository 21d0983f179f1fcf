// Every supplied report over the report tests' small school (tests/reports/reportfixture.h), each run
// as the reports page runs it before the preview window opens: a new report run with the program's
// evaluator (whose first script starts a script worker), into a preview output. One benchmark a
// report type, named by its number; what a teacher waits for when the school is small.
//   build/<dir>/bench/bin/bench_suppliedreports
#include "core/taskresult.h"
#include "reportkit/reportpreviewoutput.h"
#include "reports/reportfixture.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/reporttypes.h"

#include "support/benchmain.h"
#include "support/sessiondatabase.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct World
{
    velnor::test::SessionDatabase db;
    bool ok = false;
    QString error;

    World()
    {
        db.settings->reportPaper = QStringLiteral("A4");
        TTaskResult result;
        if (!db.ok() || !TReportTypeList::instance().load(result, db.main())) {
            error = db.ok() ? result.fullText() : db.error();
            return;
        }
        ok = reporttest::loadFixture(db.main(), &error);
    }
};

std::unique_ptr<World> theWorld;

void runType(benchmark::State &state, const reporttest::TypeCase &c)
{
    if (!theWorld)
        theWorld = std::make_unique<World>();
    if (!theWorld->ok) {
        state.SkipWithError(qPrintable(theWorld->error));
        return;
    }
    TReportParams params;
    params.resetSelection();
    params.reportType = c.type;
    params.country = QStringLiteral("US");
    c.setup(params);
    TTaskResult result;
    if (!params.buildReportSql(result)) {
        state.SkipWithError(qPrintable(result.fullText()));
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        TReportRun run(&params);
        RKReportPreviewOutput out;
        out.setAutoDelete(false);
        run.setReportDef(params.definitionXml);
        run.setOutput(&out, false);
        const bool done = run.runReport() && !run.hasError();
        run.setOutput(nullptr, false);
        if (!done) {
            state.SkipWithError(qPrintable(run.lastErrorMsg()));
            break;
        }
        pages = out.pages().size();
    }
    state.counters["pages"] = pages;
}

} // namespace

int main(int argc, char **argv)
{
    for (const reporttest::TypeCase &c : reporttest::typeCases())
        benchmark::RegisterBenchmark(qPrintable(QString("BM_SuppliedReport/%1").arg(c.type, 2, 10, QLatin1Char('0'))),
                                     runType, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    return velnor::test::runDatabaseBenchmarks<QApplication>(argc, argv, [] { theWorld.reset(); });
}
