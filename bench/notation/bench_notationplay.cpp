// Playback preparation of a four-part score of 200 bars: the score turned into play tracks and a MIDI
// event list (what every play of the whole score does before the player starts), and a library extract
// of eight bars from the third beat cut out of the stored own-format bytes as the notation media source
// opens it (loading and laying out the whole score dominates). Both run on the GUI thread before sound
// starts.
//   build/<dir>/bench/bin/bench_notationplay
#include "core/taskresult.h"
#include "notation/notationscore.h"
#include "notation/notationsource.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"
#include "support/benchmain.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using velnor::test::percentile99;

void fillScore(TNotationScore &score, int parts, int bars)
{
    static const char *const patterns[] = {"L8CDEFL4GA", "L16CDEFGAB>C<L4BL8AG", "L4CF#GB-", "L2CL8RDL4E"};
    for (int p = 0; p < parts; ++p) {
        QString text;
        for (int b = 0; b < bars; ++b)
            text += QStringLiteral("O%1").arg(5 - p % 2) + QLatin1String(patterns[(b + p) % 4]);
        score.addPart()->addPlayString(text, &score, 0, sdEither, true);
    }
    score.refresh();
}

void BM_ScoreToMidi(benchmark::State &state)
{
    TNotationScore score;
    fillScore(score, 4, 200);
    int events = 0;
    for (auto _ : state) {
        TMidiPlayTracks tracks;
        score.toPlayTracks(tracks);
        TSMF file;
        file.setTracks(tracks);
        events = file.eventCount();
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = events;
}
BENCHMARK(BM_ScoreToMidi)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

void BM_ExtractSource(benchmark::State &state)
{
    TNotationScore score;
    fillScore(score, 4, 200);
    QByteArray bytes = score.toData();
    int bars = 0;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        TNotationSource source(&buffer);
        source.setPositionRange(100, 107);
        source.setBeatRange(3, 0);
        TTaskResult result;
        if (!source.open(result))
            state.SkipWithError(qPrintable(result.message));
        bars = source.duration();
        benchmark::DoNotOptimize(bars);
    }
    state.counters["bars"] = bars;
}
BENCHMARK(BM_ExtractSource)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
