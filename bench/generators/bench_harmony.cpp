// Generating a four-part chord progression for each supplied vocabulary: the median and 99th
// percentile time of one generation over 1,000 seeds, the share of generations that fail, and the
// share of progressions with parallel octaves or fifths by the independent voice-leading checker.
// Each seed draws a key of the vocabulary's tonality, as a level does; every cadence that suits the
// vocabulary is allowed. Two levels: the default (4/4, four bars, one cadence) and a long one (4/4,
// eight bars, four cadences); and the default level of the advanced topics on their vocabularies.
//   build/<dir>/bench/bin/bench_harmony [--benchmark_filter=Default]
#include "core/random.h"
#include "core/taskresult.h"
#include "generators/harmony/hargenerator.h"
#include "generators/harmonydata.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include "support/testdatabase.h"
#include "support/voiceleadingcheck.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const int seeds = 1000;

struct Content {
    Content()
    {
        connection = database.open();
        TTaskResult result;
        TTimeSigData::instance().readDB(result, connection);
        TTonalityData::instance().load(result, connection);
        loadHarmonyData(THarData::instance(), connection, problems);
    }
    velnor::test::TestDatabase database;
    QSqlDatabase connection;
    QStringList problems;
};

Content &content()
{
    static Content c;
    return c;
}

struct Totals {
    int made = 0;
    int parallels = 0;
};

Totals &totals()
{
    static Totals t;
    return t;
}

QList<int> numbersOf(const THar_SequenceList &list)
{
    QList<int> numbers;
    for (const THar_Sequence *s : list)
        numbers << s->sequenceNum;
    return numbers;
}

void generateForVocab(benchmark::State &state, int vocabNum, int bars, int cadences, bool advanced = false)
{
    if (!content().problems.isEmpty()) {
        state.SkipWithError(qPrintable(content().problems.join('\n')));
        return;
    }
    const THar_Vocab *vocab = THarData::instance().vocabs.find(vocabNum);
    const int tonality = vocab->major ? TTonalityClass::tonMajor : TTonalityClass::tonHarmonicMinor;
    THar_SequenceList finals(false), internals(false);
    THarData::instance().sequences.splitCadencesForVocab(vocab, finals, internals);
    // An advanced level adds the vocabulary's advanced chords and needs one of them in each progression.
    QList<int> advancedChords;
    if (advanced)
        for (const THar_DBChord *c : vocab->chords)
            if (c->advanced)
                advancedChords << c->chordNum;
    THar_GeneratorParams params;
    params.advanced = advanced;
    params.cadenceCount = cadences;
    params.lengthInBars = true;
    params.length = bars;
    params.timeSig = TTimeSigClass::ts44;
    params.useVoiceLeading = true;

    std::vector<double> micros;
    int failed = 0;
    int parallels = 0;
    for (auto _ : state) {
        micros.clear();
        failed = 0;
        parallels = 0;
        THar_Generator g;
        for (int seed = 1; seed <= seeds; ++seed) {
            seedRandom(unsigned(seed));
            const auto start = std::chrono::steady_clock::now();
            g.reset();
            g.setParameters(params);
            const int signature = randomBetween(-7, 7);
            g.setKey(TKey(TTonality(tonality), qAbs(signature), signature >= 0));
            g.setVocab(vocab, advancedChords);
            g.setCadences(numbersOf(internals), numbersOf(finals));
            THar_ProgressLog log;
            log.enabled = true;
            const bool made = g.generate(log);
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            if (!made) {
                ++failed;
                continue;
            }
            std::vector<velnor::test::FourPartChord> chords;
            for (const THar_ProgChord *slot : g.newChordList())
                chords.push_back({slot->voices[0].pitch, slot->voices[1].pitch, slot->voices[2].pitch,
                                  slot->voices[3].pitch});
            velnor::test::VoiceLeadingOptions only;
            only.crossing = false;
            only.spacing = false;
            if (!velnor::test::voiceLeadingFaults(chords, only).isEmpty())
                ++parallels;
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_ms"] = micros[micros.size() / 2] / 1000.0;
    state.counters["p99_ms"] = micros[size_t(double(micros.size()) * 0.99)] / 1000.0;
    state.counters["max_ms"] = micros.back() / 1000.0;
    state.counters["failed_pct"] = 100.0 * failed / seeds;
    state.counters["parallels_pct"] = 100.0 * parallels / std::max(seeds - failed, 1);
    totals().made += seeds - failed;
    totals().parallels += parallels;
}

void registerAll()
{
    for (const THar_Vocab *vocab : THarData::instance().vocabs) {
        const int number = vocab->vocabNum;
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("Default/vocab_%1").arg(number)),
                                     [number](benchmark::State &s) { generateForVocab(s, number, 4, 1); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("Long/vocab_%1").arg(number)),
                                     [number](benchmark::State &s) { generateForVocab(s, number, 8, 4); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    for (int number : {10038, 20038})
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("Advanced/vocab_%1").arg(number)),
                                     [number](benchmark::State &s) { generateForVocab(s, number, 4, 1, true); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
}

} // namespace

// The database must be open before the benchmarks can be named by vocabulary, so this program sets up
// Firebird's lock folder and the application itself, as the shared benchmark main does.
int main(int argc, char **argv)
{
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    content();
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("progressions with parallel octaves or fifths: %d of %d (%.2f %%)\n", totals().parallels,
                totals().made, 100.0 * totals().parallels / std::max(totals().made, 1));
    return 0;
}
