// Layout of a score: four parts of 64 bars of eighths, sixteenths, triplets, chords, accidentals and
// rests, broken into justified systems. The median must stay under 20 ms.
//   build/<dir>/bench/bin/bench_notation
#include "database/resourcefiles.h"
#include "notation/notationfonts.h"
#include "notation/notationscore.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// One 4/4 bar each.
const char *const barPatterns[] = {
    "L8CDEFL4GA",
    "L16CDEFGAB>C<L4BL8AG",
    "T8:3:2CDET8:3:2EFGL4AR",
    "L0CEL4GL0DFL4AL2B",
    "L4CF#GB-",
    "L2CL8RDL4E",
};

void fillScore(TNotationScore &score, int parts, int bars)
{
    static const int octaves[] = {5, 5, 4, 3};
    static const int clefs[] = {TClefTypeClass::ctTreble, TClefTypeClass::ctTreble, TClefTypeClass::ctAlto,
                                TClefTypeClass::ctBass};
    for (int p = 0; p < parts; ++p) {
        TNotationPart *part = score.addPart();
        part->setClefType(clefs[p % 4]);
        part->hasBrace = p == 2;
        QString text;
        for (int b = 0; b < bars; ++b)
            text += QStringLiteral("O%1").arg(octaves[p % 4]) + QLatin1String(barPatterns[(b + p) % 6]);
        part->addPlayString(text, &score, 0, sdEither, true);
    }
}

void BM_ScoreLayout(benchmark::State &state)
{
    TNotationScore score;
    fillScore(score, 4, 64);
    score.setViewportSize(1200, 800);
    score.justified = TNotationScore::jMulti;
    score.refresh();
    if (score.barCount() != 64 || score.systemCount() < 2)
        state.SkipWithError("the score did not lay out into systems");
    for (auto _ : state) {
        score.refresh();
        benchmark::DoNotOptimize(score.systemCount());
    }
    state.counters["systems"] = score.systemCount();
}
BENCHMARK(BM_ScoreLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setResourceFolder(QStringLiteral(VELNOR_BENCH_SHARE_DIR));
    notation::initMusicFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
