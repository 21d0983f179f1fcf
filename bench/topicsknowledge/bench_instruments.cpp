// Making a question of each instrument topic from a supplied level, one seed after another (median and
// 99th percentile over 1,000 seeds per level). Recognition also reads the question's sample from the
// instruments resource pack, as its window does for every question; that figure is reported apart.
//   build/<dir>/bench/bin/bench_topicsinstruments
#include "core/random.h"
#include "core/taskresult.h"
#include "records/catalogue/instrument.h"
#include "topicsframework/drill.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"

#include "support/benchdrill.h"
#include "support/benchmain.h"
#include "support/testdatabase.h"
#include "generators/generatorfixture.h"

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
        loaded = generators.ok() && TInstrumentData::instance().load(result, connection)
                 && manager.load(result, connection, 2);
    }
    // The melody generator's content, for the transposition melodies.
    velnor::test::GeneratorContent generators;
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

void run(benchmark::State &state, bool withSample)
{
    Content &c = content();
    if (!c.loaded) {
        state.SkipWithError("the instrument content did not load");
        return;
    }
    velnor::test::BenchDrill loaded = velnor::test::loadBenchDrill(c.manager, c.connection, int(state.range(0)), &c.owner);
    if (!loaded.error.isEmpty()) {
        state.SkipWithError(qPrintable(loaded.error));
        return;
    }
    TDrill *drill = loaded.drill;
    auto *recognition = qobject_cast<TMInsRecDrill *>(drill);
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (int seed = 1; seed <= 1000; ++seed) {
            seedRandom(unsigned(seed));
            const auto start = std::chrono::steady_clock::now();
            const QString error = drill->generateQuestion();
            if (withSample && recognition
                && !recognition->correctInstrument->loadSample(recognition->sampleNumber, recognition->correctSample)) {
                state.SkipWithError("the sample did not load");
                return;
            }
            const auto end = std::chrono::steady_clock::now();
            if (!error.isEmpty()) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    state.counters["median_us"] = velnor::test::percentile(micros, 0.5);
    state.counters["p99_us"] = velnor::test::percentile(micros, 0.99);
}

void BM_InstrumentQuestion(benchmark::State &state)
{
    run(state, false);
}

void BM_RecognitionQuestionWithSample(benchmark::State &state)
{
    run(state, true);
}

// The levels with every question type: keys, knowledge, ranges, recognition, transposition (melodies).
BENCHMARK(BM_InstrumentQuestion)->Arg(161002)->Arg(161104)->Arg(161202)->Arg(161302)->Arg(161404)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RecognitionQuestionWithSample)->Arg(161302)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
