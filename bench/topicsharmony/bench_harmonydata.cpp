// Making a question from each supplied level of the harmony-data topics, one seed after another: diatonic
// chords (1,000 seeds per level) and chord progressions (200 seeds per level, the four-part generator on
// the GUI thread). Median and 99th percentile; progressions that fail to generate are counted, not hidden.
//   build/<dir>/bench/bin/bench_topicsharmonydata
#include "core/random.h"
#include "core/taskresult.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topicsframework/topicmanager.h"

#include "support/benchdrill.h"
#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

struct Content {
    Content()
    {
        connection = database.open();
        TTaskResult result;
        QStringList messages;
        loaded = manager.load(result, connection, 2) && TTimeSigData::instance().readDB(result, connection)
                 && TTonalityData::instance().load(result, connection);
        if (loaded) {
            loadHarmonyData(THarData::instance(), connection, messages);
            loaded = messages.isEmpty();
        }
    }
    velnor::test::TestDatabase database;
    QSqlDatabase connection;
    TTopicManager manager;
    QObject owner;
    bool loaded = false;
};

Content &content()
{
    static Content c;
    return c;
}

void BM_HarmonyQuestion(benchmark::State &state)
{
    Content &c = content();
    if (!c.loaded) {
        state.SkipWithError("the harmony content did not load");
        return;
    }
    velnor::test::BenchDrill loaded = velnor::test::loadBenchDrill(c.manager, c.connection, int(state.range(0)), &c.owner);
    if (!loaded.error.isEmpty()) {
        state.SkipWithError(qPrintable(loaded.error));
        return;
    }
    TDrill *drill = loaded.drill;
    const int seeds = drill->topic->TOPIC_NUM == 128 ? 1000 : 200;
    std::vector<double> micros;
    int failed = 0;
    for (auto _ : state) {
        micros.clear();
        failed = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            seedRandom(unsigned(seed));
            const auto start = std::chrono::steady_clock::now();
            const QString error = drill->generateQuestion();
            const auto end = std::chrono::steady_clock::now();
            if (!error.isEmpty())
                ++failed;
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    state.counters["median_us"] = velnor::test::percentile(micros, 0.5);
    state.counters["p99_us"] = velnor::test::percentile(micros, 0.99);
    state.counters["failed"] = failed;
    state.counters["seeds"] = seeds;
}
// Diatonic chords: a major-key and a two-tonality level. Chord progressions: every supplied level.
BENCHMARK(BM_HarmonyQuestion)
    ->Arg(154001)
    ->Arg(154003)
    ->Arg(154100)
    ->Arg(154101)
    ->Arg(154102)
    ->Arg(154103)
    ->Arg(154104)
    ->Arg(154105)
    ->Arg(154106)
    ->Arg(154107)
    ->Arg(154200)
    ->Arg(154201)
    ->Arg(154202)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
