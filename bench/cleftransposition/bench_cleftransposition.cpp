// Clef transposition question generation on the widest supplied level (every clef pair, four-bar
// major and minor melodies, both question types): median and p99 per question.
//   build/<dir>/bench/bin/bench_cleftransposition
#include "core/taskresult.h"
#include "database/topiclevelbatch.h"
#include "generators/melodydata.h"
#include "theory/key.h"
#include "theory/timesig.h"
#include "topicsframework/registeredtopic.h"
#include "topics/reading/cleftransposition/cletradrill.h"

#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <chrono>
#include <memory>

namespace {

// Loads the time signatures, tonalities and melody data, then reads level 158206 of the clef
// transposition topic. It builds that topic's drill on the level and leaves the timing of each
// question to timeQuestionGeneration.
void BM_ClefTranspositionQuestion(benchmark::State &state)
{
    velnor::test::TestDatabase database;
    QSqlDatabase connection = database.open();
    TTaskResult result;
    int rows = 0;
    // loadMelodyData signals failure by returning a non-empty string; rows receives its count and
    // is not used further.
    if (!TTimeSigData::instance().readDB(result, connection) || !TTonalityData::instance().load(result, connection)
        || !loadMelodyData(connection, rows).isEmpty()) {
        state.SkipWithError("the melody content did not load");
        return;
    }
    TRegisteredTopic *topic = nullptr;
    // The registry is scanned to the end, so if several entries share the topic number the last
    // one wins; a failed dynamic_cast leaves topic null, which the check below turns into a skip.
    for (const TTopicRef &t : TRegisteredTopic::registry())
        if (t->TOPIC_NUM == cleftransposition::topicNumber)
            topic = dynamic_cast<TRegisteredTopic *>(t.data());
    TTopicLevelBatch batch(connection);
    // The batch and the level use the same level number and table name, so level.read finds its
    // rows among what batch.load fetched.
    batch.addLevel(158206, cleftransposition::topicNumber, QStringLiteral("M_CLETRA"));
    TMCleTraLevel level;
    level.levelDefNum = 158206;
    if (!topic || !batch.load(result, false) || !level.read(result, batch, QStringLiteral("M_CLETRA"), TPitchRange())) {
        state.SkipWithError("the level did not load");
        return;
    }
    // The unique_ptr owns the drill, so it is deleted when the benchmark returns.
    std::unique_ptr<TMCleTraDrill> drill(static_cast<TMCleTraDrill *>(topic->createDrill(nullptr)));
    drill->useTopicLevel(&level, {});
    velnor::test::timeQuestionGeneration(state, *drill);
    // These tables are process-wide and were filled by loadMelodyData above; clearing them keeps
    // them from outliving this benchmark.
    melodyRhythms().clear();
    melodyNoteSets().clear();
}

} // namespace

// A fixed 2000 iterations, so every run generates the same number of questions.
BENCHMARK(BM_ClefTranspositionQuestion)->Iterations(2000);

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks(argc, argv);
}
