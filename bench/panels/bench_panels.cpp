// Opening each reference panel as a lesson page does: made from its type name over the supplied
// catalogues, laid out at its form's size and drawn once, then deleted. A page with several panels
// opens them one after another, so each should take well under the 100 ms a page turn allows.
//   build/<dir>/bench/bin/bench_panels
#include "panelstestutil.h"

#include "runtime/panelregistry.h"
#include "support/benchmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

bool catalogues()
{
    static const bool loaded = [] {
        panelstest::useLocalDevices();
        QString error;
        if (!panelstest::loadCatalogues(error)) {
            fprintf(stderr, "catalogues: %s\n", qPrintable(error));
            return false;
        }
        return true;
    }();
    return loaded;
}

void BM_OpenPanel(benchmark::State &state, const char *typeName)
{
    if (!catalogues()) {
        state.SkipWithError("the catalogues did not load");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<QWidget> panel(panelregistry::create(QLatin1String(typeName), 1));
        panel->setFixedSize(panel->size());
        if (panel->layout())
            panel->layout()->activate();
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        panel->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_OpenPanel, absolute_pitch, "absolute_pitch_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, chord, "chord_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, harmony_chords, "harmony_chords_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, chord_scale, "choscarel_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, concept, "concept_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, guitar_symbol, "guitar_symbol_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, instrument_key, "inskey_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, instrument_knowledge, "inskno_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, instrument_recognition, "insrec_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, polyrhythm, "polrhy_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, scale, "scale_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, scale_home, "scale_home_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, symbol, "symbol_info")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPanel, term, "term_info")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The embedded database gets a lock folder of its own, as in the other database benchmarks.
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
