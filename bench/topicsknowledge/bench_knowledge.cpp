// Making a question of each knowledge topic from a supplied level, one seed after another (median and
// 99th percentile over 1,000 seeds per level).
//   build/<dir>/bench/bin/bench_topicsknowledge
#include "core/random.h"
#include "core/taskresult.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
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
        loaded = TSymbolList::instance().load(result, connection) && TTermList::instance()->load(result, connection)
                 && TConceptList::instance()->load(result, connection)
                 && TOrnamentList::instance().load(result, connection) && manager.load(result, connection, 2);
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

void BM_KnowledgeQuestion(benchmark::State &state)
{
    Content &c = content();
    if (!c.loaded) {
        state.SkipWithError("the knowledge content did not load");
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
// Symbols, terms (all of them), concepts and the ornament level with both question types.
BENCHMARK(BM_KnowledgeQuestion)->Arg(160004)->Arg(160104)->Arg(160202)->Arg(160302)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
