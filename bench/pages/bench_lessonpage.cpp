// How showing a lesson page grows with the page: objects on it, elements nested in each other, and
// its length in text. Each size runs on its own (--benchmark_filter=<name>/<size>$) so that the
// process's peak memory, printed as peak_rss_mb (and by /usr/bin/time -v), is that size's.
//   build/<dir>/bench/bin/bench_lessonpage
#include "pages/lesson/tlessonwidget.h"

#include "support/benchmain.h"
#include "support/processusage.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

void showPage(benchmark::State &state, const QString &html)
{
    size_t objects = 0;
    QString shown;
    for (auto _ : state) {
        TLessonWidget viewer;
        viewer.resize(800, 600);
        viewer.setPageHtml(html);
        // The layout of the whole page, as scrolling to its end asks for it.
        benchmark::DoNotOptimize(viewer.document()->size());
        objects = viewer.objectHandler()->objects.size();
        shown = viewer.toPlainText().left(60);
    }
    state.SetLabel(shown.startsWith(QStringLiteral("This page cannot be shown")) ? shown.toStdString() : "shown");
    state.counters["objects"] = double(objects);
    state.counters["characters"] = double(html.size());
    state.counters["peak_rss_mb"] = velnor::test::peakResidentMb();
}

// N page objects (the page: 100,000 in 5.8 MB).
void BM_PageObjects(benchmark::State &state)
{
    showPage(state, QStringLiteral("<p>A</p><object type=\"none\" width=\"8\" height=\"8\" a=\"1\"></object> ").repeated(int(state.range(0))));
}
BENCHMARK(BM_PageObjects)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// N elements nested in each other (the page: 50,000 in 250 KB).
void BM_PageNesting(benchmark::State &state)
{
    showPage(state, QStringLiteral("<div>").repeated(int(state.range(0))) + QStringLiteral("x"));
}
BENCHMARK(BM_PageNesting)->Arg(100)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// N kilobytes of paragraphs (the page: 100 MB).
void BM_PageLength(benchmark::State &state)
{
    const QString paragraph = QStringLiteral("<p>Scales and keys, intervals and chords: a line of lesson text.</p>\n");
    showPage(state, paragraph.repeated(int(state.range(0) * 1024 / paragraph.size())));
}
BENCHMARK(BM_PageLength)->Arg(100)->Arg(1024)->Arg(4000)->Arg(16384)->Arg(102400)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
