// Tapping question generation (rhythm tapping, drum sticking, polyrhythms, drum styles) on the supplied levels read from the initial database: median and p99 per
// question for each topic (a level's whole set-up: rhythm or pattern, question sequence, expected taps).
//   build/<dir>/bench/bin/bench_rhythmtapping
#include "support/benchmain.h"
#include "support/testdatabase.h"
#include "tests/topics/rhythm/tapping/tappingtestutil.h"
#include "topics/rhythm/drumsticking/drustidrill.h"
#include "topics/rhythm/drumsticking/drustitopic.h"
#include "topics/rhythm/drumstyles/drustydrill.h"
#include "topics/rhythm/drumstyles/drustytopic.h"
#include "topics/rhythm/polyrhythms/polrhydrill.h"
#include "topics/rhythm/polyrhythms/polrhytopic.h"
#include "topics/rhythm/tapping/rhytapdrill.h"
#include "topics/rhythm/tapping/rhytaptopic.h"

#include <chrono>
#include <memory>

namespace {

// Holds the database connection with the tapping catalogues loaded; `error` stays empty when
// loading worked, and every benchmark skips with its text otherwise.
struct Content
{
    Content()
    {
        connection = database.open();
        error = tappingtest::loadCatalogues(connection);
    }
    velnor::test::TestDatabase database;
    QSqlDatabase connection;
    QString error;
};

Content &content()
{
    // A function-local static, so the database is opened and loaded once, on the first benchmark's
    // call before any timing, and reused by the rest.
    static Content c;
    return c;
}

// Questions drawn in turn from every supplied level of the topic.
template <class Level, class Drill>
void BM_TappingQuestion(benchmark::State &state, int topicNumber, const char *table)
{
    Content &c = content();
    if (!c.error.isEmpty()) {
        state.SkipWithError(qPrintable(c.error));
        return;
    }
    // Drills keep raw pointers to these levels (`level.get()`), so `levels` is declared before
    // `drills` and is destroyed after them.
    std::vector<std::unique_ptr<Level>> levels;
    for (int number : tappingtest::suppliedLevels(c.connection, topicNumber)) {
        TTaskResult result;
        auto level = tappingtest::readLevel<Level>(result, c.connection, number, topicNumber, QLatin1String(table));
        // A null level means the read failed; `result` carries the reason.
        if (!level) {
            state.SkipWithError(qPrintable(result.fullText()));
            return;
        }
        levels.push_back(std::move(level));
    }
    // Without this guard, the `i % drills.size()` below would divide by zero.
    if (levels.empty()) {
        state.SkipWithError("no supplied levels");
        return;
    }
    std::vector<std::unique_ptr<Drill>> drills;
    for (auto &level : levels)
        drills.push_back(tappingtest::drillOn<Drill>(topicNumber, level.get()));
    std::vector<double> micros;
    size_t i = 0;
    for (auto _ : state) {
        // Round robin over the levels: with three drills, iterations 0, 1, 2, 3 use drills 0, 1,
        // 2, 0.
        Drill *drill = drills.at(i++ % drills.size()).get();
        // Only `generateQuestion` is timed, so the median and p99 cover a single question and not
        // the loop's own work.
        const auto start = std::chrono::steady_clock::now();
        const QString error = drill->generateQuestion();
        const auto end = std::chrono::steady_clock::now();
        // A non-empty string is the drill's error text.
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = velnor::test::percentile(micros, 0.5);
    state.counters["p99_us"] = velnor::test::percentile99(micros);
}

void BM_RhythmTapping(benchmark::State &state)
{
    BM_TappingQuestion<TMRhyTapLevel, TMRhyTapDrill>(state, rhythmtapping::topicNumber, "M_RHYTAP");
}

void BM_DrumSticking(benchmark::State &state)
{
    BM_TappingQuestion<TMDruStiLevel, TMDruStiDrill>(state, drumsticking::topicNumber, "M_DRUSTI");
}

// Reads the pattern's notation for every question.
void BM_Polyrhythms(benchmark::State &state)
{
    BM_TappingQuestion<TMPolRhyLevel, TMPolRhyDrill>(state, polyrhythms::topicNumber, "M_POLRHY");
}

// Loads the recording's MIDI bytes for every question.
void BM_DrumStyles(benchmark::State &state)
{
    BM_TappingQuestion<TMDruStyLevel, TMDruStyDrill>(state, drumstyles::topicNumber, "M_DRUSTY");
}

} // namespace

// Drum styles and polyrhythms get fewer iterations because each of their questions loads more data
// (MIDI bytes or notation).
BENCHMARK(BM_DrumStyles)->Iterations(2000);
BENCHMARK(BM_RhythmTapping)->Iterations(5000);
BENCHMARK(BM_DrumSticking)->Iterations(5000);
BENCHMARK(BM_Polyrhythms)->Iterations(2000);

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
