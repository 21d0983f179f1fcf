// Making a chord question from each supplied chord level, one seed after another (median and 99th
// percentile over 1,000 seeds per level).
//   build/<dir>/bench/bin/bench_topicsharmony
#include "core/random.h"
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "records/catalogue/chordlist.h"
#include "records/curriculum/level.h"
#include "topics/framework/topicmanager.h"
#include "topics/harmony/chords/chorddrill.h"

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
        loaded = TChordList::instance()->load(result, connection) && manager.load(result, connection, 2);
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
    const int levelNumber = int(state.range(0));
    TLevel level;
    TTaskResult result;
    if (!c.loaded || !level.readByNumber(result, c.connection, levelNumber, false)) {
        state.SkipWithError("the chord content did not load");
        return;
    }
    auto *drill = qobject_cast<TMChoDrill *>(c.manager.createDrill(level.TOPIC_NUM, &c.owner));
    std::unique_ptr<TTopicLevel> topicLevel(c.manager.createLevel(level.TOPIC_NUM));
    if (!drill || !topicLevel) {
        state.SkipWithError("no chord topic");
        return;
    }
    // The level's rows read from this connection, as the framework reads them.
    topicLevel->setLevel(level);
    TTopicLevelBatch batch(c.connection);
    batch.addLevel(levelNumber, level.TOPIC_NUM, drill->topic->DATABASE_NAME);
    if (!batch.load(result, false) || !topicLevel->read(result, batch, drill->topic->DATABASE_NAME, TPitchRange())) {
        state.SkipWithError("the level did not load");
        return;
    }
    drill->useTopicLevel(topicLevel.get(), {});
    velnor::test::timeSeededGeneration(state, *drill, 1000, seedRandom);
}
// A triad level, a keys-rule level and a voiced jazz level.
BENCHMARK(BM_ChordQuestion)->Arg(153001)->Arg(153004)->Arg(153011)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
