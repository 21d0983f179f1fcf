// The largest results report (practice results in detail) over 100,000 result rows: the run into
// the preview output that the preview window shows, and the CSV export of the same statement.
//   build/<dir>/bench/bin/bench_reports
// VELNOR_BENCH_REPORT_ROWS sets another number of rows (the build's smoke run uses a few hundred).
#include "core/taskresult.h"
#include "reportkit/reportpreviewoutput.h"
#include "reports/reportcsv.h"
#include "reports/reportparams.h"
#include "reports/reportrun.h"
#include "reports/reporttypes.h"

#include "support/benchmain.h"
#include "support/sessiondatabase.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int rowCount = [] {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELNOR_BENCH_REPORT_ROWS", &ok);
    return ok && count > 0 ? count : 100000;
}();

// rowCount rows in the practice report's columns, made by the database from digit tables.
QString statement()
{
    QString digits = "select 0 as n from RDB$DATABASE";
    for (int n = 1; n <= 9; ++n)
        digits += QString(" union all select %1 from RDB$DATABASE").arg(n);
    QString from, number;
    int scale = 1;
    for (int d = 0; scale < rowCount; ++d, scale *= 10) {
        from += QString("%1d d%2").arg(d ? ", " : "").arg(d);
        number += QString("%1d%2.n * %3").arg(d ? " + " : "").arg(d).arg(scale);
    }
    return QString("with d as (%1), numbers as (select %2 as i from %3) "
                   "select 'Student ' || (i / 50) as USER_REPORT_NAME, 'Year ' || mod(i, 6) as CLASS_NAME, "
                   "'Intervals' as TOPIC_NAME, 'Level ' || mod(i, 17) as LEVEL_NAME, mod(i, 90) as TIME_SPENT_MINUTES, "
                   "mod(i, 40) as PRAC_ATTEMPTED, mod(i, 30) as PRAC_CORRECT, 75.5 as QUESTION_PERCENTAGE, "
                   "60.25 as DETAILED_PERCENTAGE from numbers where i < %4 order by i")
        .arg(digits, number, from)
        .arg(rowCount);
}

struct World
{
    velnor::test::SessionDatabase db;
    TReportParams params;
    bool ok = false;
    QString error;

    World()
    {
        TTaskResult result;
        if (!db.ok() || !TReportTypeList::instance().load(result, db.main())) {
            error = db.ok() ? result.fullText() : db.error();
            return;
        }
        params.reportType = TReportParams::rtPracticeDetailed;
        if (!params.buildReportSql(result)) {
            error = result.fullText();
            return;
        }
        params.sql = statement();
        ok = true;
    }
};

std::unique_ptr<World> theWorld;

World &world()
{
    if (!theWorld)
        theWorld = std::make_unique<World>();
    return *theWorld;
}

void BM_PracticeDetailedToPreview(benchmark::State &state)
{
    World &w = world();
    if (!w.ok) {
        state.SkipWithError(qPrintable(w.error));
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        TReportRun run(&w.params);
        run.setProcessEvents(false);
        RKReportPreviewOutput out;
        out.setAutoDelete(false);
        run.setReportDef(w.params.definitionXml);
        run.setOutput(&out, false);
        if (!run.runReport() || run.hasError()) {
            state.SkipWithError(qPrintable(run.lastErrorMsg()));
            break;
        }
        pages = out.pages().size();
        run.setOutput(nullptr, false);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PracticeDetailedToPreview)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_PracticeDetailedToCsv(benchmark::State &state)
{
    World &w = world();
    if (!w.ok) {
        state.SkipWithError(qPrintable(w.error));
        return;
    }
    QTemporaryDir folder;
    for (auto _ : state) {
        const QString error = exportReportCsv(w.params, folder.filePath("report.csv"));
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_PracticeDetailedToCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theWorld.reset();   // the connections go while the application still stands
    benchmark::Shutdown();
    return 0;
}
