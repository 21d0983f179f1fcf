// Aggregating 100,000 records into the pivot table model, as a cross table in pivot mode does: row
// keys from 50 classes, column keys from 12 months, with each aggregation.
#include "reportkit/reportpivottablemodel.h"

#include "support/benchmain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100000;

void BM_PivotAggregate(benchmark::State &state)
{
    const int aggregation = int(state.range(0));
    for (auto _ : state) {
        RKReportPivotTableModel model;
        model.setAggregation(aggregation);
        for (int i = 0; i < kRecords; ++i)
            model.addValue(QStringLiteral("class%1").arg(i % 50), (i / 7) % 12 + 1, double(i % 97));
        benchmark::DoNotOptimize(model.data(model.index(49, 11)));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PivotAggregate)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
