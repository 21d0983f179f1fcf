// Question generation of the note values, rhythmic subdivision, meter recognition and beaming topics
// on their largest supplied levels: the median and 99th percentile time of one generation over 1,000
// seeds per topic.
//   build/<dir>/bench/bin/bench_rhythmnotation
#include "core/random.h"
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "generators/rhythmfragment.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Seed count for each topic: one timed generation per seed.
const int seeds = 1000;

// Loads the time signatures and then the rhythm fragments; the fragments are loaded only if the
// time signatures loaded.
struct RhythmContent {
    RhythmContent()
    {
        connection = database.open();
        TTaskResult result;
        loaded = TTimeSigData::instance().readDB(result, connection)
                 && loadRhythmFragments(rhythmFragments(), result, connection);
    }
    velnor::test::TestDatabase database;
    QSqlDatabase connection;
    bool loaded = false;
};

// Built on first call and shared by all four benchmarks, so the database opens once per run.
RhythmContent &content()
{
    static RhythmContent c;
    return c;
}

// Apart from the reference data, this differs from the pitch version only in the groupings it adds
// to the drill's options before timing.
void timeLevel(benchmark::State &state, int topicNumber, const QString &table, int levelNumber)
{
    if (!content().loaded) {
        state.SkipWithError("reference data not loaded");
        return;
    }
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
    if (!batch.load(result, false) || !level->read(result, batch, table, TPitchRange())) {
        state.SkipWithError(qPrintable(result.fullText()));
        return;
    }
    std::unique_ptr<TDrill> drill(topic->createDrill(nullptr));
    drill->useTopicLevel(level.get(), {});
    // The supplied syllabus's groupings, as its drill options give them.
    QSqlQuery q(content().connection);
    // Rows come sorted by time signature and then grouping, so each time signature's list fills in
    // ascending order.
    q.exec(QStringLiteral("select TIME_SIG_NUM, GROUPING_NUM from G_DRILL_TIME_SIG_GROUPING "
                          "where DRILL_OPTIONS_NUM = 15 order by TIME_SIG_NUM, GROUPING_NUM"));
    // operator[] creates the entry on a time signature's first row; each further row appends one
    // grouping to it.
    while (q.next())
        drill->options.timeSigGroupings[q.value(0).toInt()] << q.value(1).toInt();
    // The groupings are in place before the first seeded generation.
    velnor::test::timeSeededGeneration(state, *drill, seeds, seedRandom);
}

void BM_NoteValues(benchmark::State &state)
{
    timeLevel(state, 121, QStringLiteral("M_RHYNOT"), 157106);
}
// Single iteration: the timing loop over the seeds runs once.
BENCHMARK(BM_NoteValues)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Subdivision(benchmark::State &state)
{
    timeLevel(state, 129, QStringLiteral("M_RHYSUB"), 157205);
}
BENCHMARK(BM_Subdivision)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_MeterRecognition(benchmark::State &state)
{
    timeLevel(state, 122, QStringLiteral("M_METREC"), 157305);
}
BENCHMARK(BM_MeterRecognition)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Beaming(benchmark::State &state)
{
    timeLevel(state, 155, QStringLiteral("M_BEA"), 157406);
}
BENCHMARK(BM_Beaming)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Unless FIREBIRD_LOCK is already set, it points at this temporary directory, which lasts for
    // the whole run.
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
