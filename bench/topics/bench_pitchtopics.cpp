// Question generation of the pitch topics on their largest supplied levels (scale degrees: single
// notes and four-bar melodies): the median and 99th percentile time of one generation over 1,000
// seeds per topic.
//   build/<dir>/bench/bin/bench_pitchtopics
#include "core/random.h"
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/solfege.h"
#include "generators/melodydata.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Each benchmark generates one question per seed, seeds 1 to this count, so the median and 99th
// percentile come from this many timings.
const int seeds = 1000;

// Opens the test database and loads the catalogues the pitch drills read. The && chain stops at
// the first load that fails, so later catalogues are not loaded and loaded stays false.
struct Content {
    Content()
    {
        connection = database.open();
        TTaskResult result;
        // One result collects every load's messages.
        loaded = TScaleList::instance()->load(result, connection) && TScaleHomeKeyList::instance()->load(result, connection)
                 && TSolfegeList::instance().load(result, connection)
                 && TTimeSigData::instance().readDB(result, connection);
        // rows is filled by loadMelodyData but not read here; the melody data counts as loaded
        // only when the call returns an empty string.
        int rows = 0;
        loaded = loaded && loadMelodyData(connection, rows).isEmpty();
    }
    velnor::test::TestDatabase database;
    QSqlDatabase connection;
    bool loaded = false;
};

// A function-local static is built on first use, during the first benchmark and after main has set
// FIREBIRD_LOCK, and is then shared by every benchmark in the run.
Content &content()
{
    static Content c;
    return c;
}

// Builds the topic's level from its database row, attaches it to a fresh drill and times seeded
// generation; any failure skips the benchmark with a reason instead of timing a half-built drill.
void timeLevel(benchmark::State &state, int topicNumber, const QString &table, int levelNumber)
{
    if (!content().loaded) {
        state.SkipWithError("catalogues not loaded");
        return;
    }
    // The cast yields null when the registry entry is not a TRegisteredTopic, and a null topic
    // leaves level null, so both cases end in the skip below.
    auto *topic = dynamic_cast<TRegisteredTopic *>(findTopicInList(TRegisteredTopic::registry(), topicNumber).data());
    std::unique_ptr<TTopicLevel> level(topic ? topic->createLevel() : nullptr);
    if (!level) {
        state.SkipWithError("topic not registered");
        return;
    }
    level->levelDefNum = levelNumber;
    TTaskResult result;
    TTopicLevelBatch batch(content().connection);
    batch.addLevel(levelNumber, topicNumber, table);
    // The batch must hold the level's row before read can take it by table name; on failure result
    // carries the text that is reported.
    if (!batch.load(result, false) || !level->read(result, batch, table, TPitchRange())) {
        state.SkipWithError(qPrintable(result.fullText()));
        return;
    }
    // Declared after level, so the drill is destroyed first and never outlives the level it uses.
    std::unique_ptr<TDrill> drill(topic->createDrill(nullptr));
    drill->useTopicLevel(level.get(), {});
    velnor::test::timeSeededGeneration(state, *drill, seeds, seedRandom);
}

void BM_Intervals(benchmark::State &state)
{
    timeLevel(state, 114, QStringLiteral("M_INT"), 151006);
}
// One iteration already spans all the seeds; real time is reported as the elapsed time.
BENCHMARK(BM_Intervals)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Scales(benchmark::State &state)
{
    timeLevel(state, 112, QStringLiteral("M_SCA"), 151101);
}
BENCHMARK(BM_Scales)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_JazzScales(benchmark::State &state)
{
    timeLevel(state, 115, QStringLiteral("M_JAZSCA"), 151202);
}
BENCHMARK(BM_JazzScales)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ScaleHomeKeys(benchmark::State &state)
{
    timeLevel(state, 117, QStringLiteral("M_SCAHOMKEY"), 151304);
}
BENCHMARK(BM_ScaleHomeKeys)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ScaleDegrees(benchmark::State &state)
{
    timeLevel(state, 113, QStringLiteral("M_SCADEG"), 150010);
}
BENCHMARK(BM_ScaleDegrees)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ScaleDegreeMelodies(benchmark::State &state)
{
    // The same topic and table as scale degrees, with a different level number.
    timeLevel(state, 113, QStringLiteral("M_SCADEG"), 152003);
}
BENCHMARK(BM_ScaleDegreeMelodies)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SolfegeHandSigns(benchmark::State &state)
{
    timeLevel(state, 135, QStringLiteral("M_SOL"), 152103);
}
BENCHMARK(BM_SolfegeHandSigns)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The directory lives until main returns and is removed then; it serves as the lock path only
    // when the environment does not already give one.
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
