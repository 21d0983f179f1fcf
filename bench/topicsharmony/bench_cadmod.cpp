// Making a question from each supplied cadence and modulation level, one seed after another (median and
// 99th percentile over 500 seeds per level). Both read a stored piece per question: the cadence drill a
// notated cadence from the loaded list, the modulation drill a MIDI file from the database.
//   build/<dir>/bench/bin/bench_topicscadmod
#include "core/random.h"
#include "core/taskresult.h"
#include "records/catalogue/cadencefile.h"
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
        loaded = manager.load(result, connection, 2) && TTimeSigData::instance().readDB(result, connection)
                 && TTonalityData::instance().load(result, connection)
                 && TCadenceMidiFileList::instance().load(result, connection);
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

void BM_Question(benchmark::State &state)
{
    Content &c = content();
    if (!c.loaded) {
        state.SkipWithError("the content did not load");
        return;
    }
    velnor::test::BenchDrill loaded = velnor::test::loadBenchDrill(c.manager, c.connection, int(state.range(0)), &c.owner);
    if (!loaded.error.isEmpty()) {
        state.SkipWithError(qPrintable(loaded.error));
        return;
    }
    TDrill *drill = loaded.drill;
    velnor::test::timeSeededGeneration(state, *drill, 500, seedRandom);
}
// Cadences alone, in phrases and by chord numbers; modulations from major keys and of every type.
BENCHMARK(BM_Question)->Arg(155001)->Arg(155003)->Arg(155005)->Arg(155101)->Arg(155103)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
