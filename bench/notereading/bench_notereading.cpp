// Note reading question generation on the widest levels (all clefs and accidentals, four ledger lines
// each way; lines only, where wrong names are drawn by staff position): median and p99 per question.
//   build/<dir>/bench/bin/bench_notereading
#include "support/benchmain.h"
#include "topics/framework/registeredtopic.h"
#include "topics/reading/notereading/notreadrill.h"

#include <chrono>
#include <memory>

namespace {

void makeWide(TMNotReaLevel &level, bool both)
{
    level.questions[0] = level.questions[1] = true;
    level.clefs.treble = level.clefs.alto = level.clefs.tenor = level.clefs.bass = true;
    level.accSharp = level.accDoubleSharp = level.accFlat = level.accDoubleFlat = true;
    level.noteLine = true;
    level.noteSpace = both;
    level.ledgerAbove = level.ledgerBelow = true;
    level.lineAbove = level.lineBelow = 4;
}

void BM_NoteReadingQuestion(benchmark::State &state, bool both)
{
    TRegisteredTopic *topic = nullptr;
    for (const TTopicRef &t : TRegisteredTopic::registry())
        if (t->TOPIC_NUM == notereading::topicNumber)
            topic = dynamic_cast<TRegisteredTopic *>(t.data());
    if (!topic) {
        state.SkipWithError("note reading is not registered");
        return;
    }
    TMNotReaLevel level;
    makeWide(level, both);
    std::unique_ptr<TMNotReaDrill> drill(static_cast<TMNotReaDrill *>(topic->createDrill(nullptr)));
    drill->useTopicLevel(&level, {});
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QString error = drill->generateQuestion();
        const auto end = std::chrono::steady_clock::now();
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = velnor::test::percentile(micros, 0.5);
    state.counters["p99_us"] = velnor::test::percentile99(micros);
}

} // namespace

BENCHMARK_CAPTURE(BM_NoteReadingQuestion, linesAndSpaces, true)->Iterations(20000);
BENCHMARK_CAPTURE(BM_NoteReadingQuestion, linesOnly, false)->Iterations(20000);

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks(argc, argv);
}
