// Making a question from supplied levels of the chord and chord-symbol topics, one seed after another
// (median and 99th percentile over 1,000 seeds per level).
//   build/<dir>/bench/bin/bench_topicsharmony
#include "core/random.h"
#include "core/taskresult.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/scale.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/chords/chorddrill.h"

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
        loaded = TChordList::instance()->load(result, connection) && TGuitarSymbolList::instance().load(result, connection)
                 && TScaleList::instance()->load(result, connection)
                 && TChordScaleRelationList::instance()->load(result, connection)
                 && manager.load(result, connection, 2);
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

void BM_ChordQuestion(benchmark::State &state)
{
    Content &c = content();
    if (!c.loaded) {
        state.SkipWithError("the chord content did not load");
        return;
    }
    velnor::test::BenchDrill loaded = velnor::test::loadBenchDrill(c.manager, c.connection, int(state.range(0)), &c.owner);
    if (!loaded.error.isEmpty()) {
        state.SkipWithError(qPrintable(loaded.error));
        return;
    }
    TDrill *drill = loaded.drill;
    velnor::test::timeSeededGeneration(state, *drill, 1000, seedRandom);
}
// A triad level, a keys-rule level, a voiced jazz level, the barre guitar chords, the altered
// dominants' scales, and jazz symbols of voiced chords and in keys.
BENCHMARK(BM_ChordQuestion)->Arg(153001)->Arg(153004)->Arg(153011)->Arg(162005)->Arg(162102)->Arg(162203)->Arg(162204)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
