// MusicXML import and export: the fugue of the external corpus (116 measures over four parts, written by
// another notation program) imported from its bytes, and a 200-bar two-staff score exported; median and
// 99th percentile of each.
//   build/<dir>/bench/bin/bench_musicxml
#include "notation/notationscore.h"
#include "support/benchmain.h"
#include "support/corpus.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using velnor::test::percentile99;

// Reads the corpus bytes once, outside the timed loop, so each run times only the parse. When the
// file is missing the benchmark is skipped.
void BM_MusicXmlImportFugue(benchmark::State &state)
{
    QFile file(velnor::test::corpusRoot() + QStringLiteral("/peer-generated/musescore3-demos/Fugue_1.musicxml"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the external corpus is not present");
        return;
    }
    const QByteArray bytes = file.readAll();
    TNotationScore score;
    int measures = 0;
    for (auto _ : state) {
        // Each run loads into the same score object. A non-empty error string marks the benchmark
        // as skipped.
        const QString error = score.loadMusicXmlData(bytes, TKey(TTonalityClass::tonNone, 0, true));
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
        // Bars times parts; for the four-part fugue of 116 bars this is 464.
        measures = score.barCount() * score.partCount();
        benchmark::DoNotOptimize(measures);
    }
    state.counters["measures"] = measures;
    state.counters["bytes"] = double(bytes.size());
}
// Each repetition is one import, so the 100 repetitions give 100 samples. The median and the p99
// come from these samples, and only the aggregates are reported.
BENCHMARK(BM_MusicXmlImportFugue)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

// One 4/4 bar each: eighths, sixteenths, triplets, chords, accidentals and rests.
const char *const barPatterns[] = {
    "L8CDEFL4GA", "L16CDEFGAB>C<L4BL8AG", "T8:3:2CDET8:3:2EFGL4AR", "L0CEL4GL0DFL4AL2B", "L4CF#GB-", "L2CL8RDL4E",
};

void BM_MusicXmlExport200Bars(benchmark::State &state)
{
    TNotationScore score;
    static const int octaves[] = {5, 3};
    // Two parts: treble at octave 5 and bass at octave 3. Pattern index (b + p) % 6 puts the bass
    // one pattern ahead of the treble in every bar.
    for (int p = 0; p < 2; ++p) {
        TNotationPart *part = score.addPart();
        part->setClefType(p == 0 ? TClefTypeClass::ctTreble : TClefTypeClass::ctBass);
        QString text;
        for (int b = 0; b < 200; ++b)
            text += QStringLiteral("O%1").arg(octaves[p]) + QLatin1String(barPatterns[(b + p) % 6]);
        part->addPlayString(text, &score, 0, sdEither, true);
    }
    score.part(0)->hasBrace = true;
    // The score is built outside the timed loop; the check only confirms that all 200 bars were
    // added.
    if (score.barCount() != 200)
        state.SkipWithError("the score was not filled");
    // Size of the last export, reported as a counter.
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = score.toMusicXml();
        bytes = size_t(xml.size());
        benchmark::DoNotOptimize(xml.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_MusicXmlExport200Bars)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks(argc, argv);
}
