// The restart state of a 20-entry course on the embedded database: one save at an entry end (user
// row, period time, result row and a 10-question plan in one transaction), and the restart load
// that reads it all back. Each reports the median and 99th percentile of single operations.
//   build/<dir>/bench/bin/bench_runtimecourse
#include "records/curriculum/courseentry.h"
#include "runtime/course/coursefixture.h"

#include "support/benchmain.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The course has 20 entries, each with a 10-question plan; the save benchmark cycles through
// entries 1 to 20.
const int entryCount = 20;
const int planLength = 10;

// Turns `activateEntryWindow` into a no-op, so the benchmarks drive the runner state without any
// window being activated.
class BenchState : public TCourseRunnerState
{
public:
    using TCourseRunnerState::TCourseRunnerState;
    void activateEntryWindow() override {}
};

struct Fixture {
    // Creates user 6001 and course 2401 with `entryCount` identical entries, then a session for
    // that user, which `state()` passes to every runner state.
    Fixture()
    {
        db = tdb.open();
        coursetest::addUser(db, 6001);
        QList<coursetest::EntrySpec> specs;
        for (int i = 0; i < entryCount; ++i)
            specs.append({4, planLength, 0, 0, "Library"});
        coursetest::addCourse(db, 2401, 0, specs, 0, 100, true);
        session = std::make_unique<coursetest::TestSession>(db, 6001);
    }
    std::unique_ptr<BenchState> state()
    {
        // Each call returns a fresh state loaded with course 2401, so the two benchmarks do not
        // share any runner data.
        auto s = std::make_unique<BenchState>(session.get(), nullptr, true);
        TTaskResult result;
        coursetest::loadInto(*s, 2401, result);
        // Replaces each plan with a fixed one: for `planLength` 10 it is 0, 101, 102, 0, 104, 105,
        // 0, 107, 108, 0.
        for (TCourseRunnerEntry *e : s->entries) {
            e->questionPlan.clear();
            for (int q = 0; q < planLength; ++q)
                e->questionPlan.append(q % 3 ? 100 + q : 0);
        }
        return s;
    }

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;
    std::unique_ptr<coursetest::TestSession> session;
};

// Sorts the samples in place and picks them by index: with 1000 samples the median is index 500
// and the p99 is index 990. An empty vector sets no counters.
void report(benchmark::State &bench, std::vector<double> &micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    bench.counters["median_us"] = micros[micros.size() / 2];
    bench.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_SaveStateAtEntryEnd(benchmark::State &bench)
{
    Fixture fixture;
    auto state = fixture.state();
    (void)state->loadUserRestart();
    state->attemptNum = 1;
    std::vector<double> micros;
    int n = 0;
    for (auto _ : bench) {
        // Entry numbers are 1-based: n = 0..19 gives entries 1..20, and n = 20 wraps back to entry
        // 1.
        const int entry = n % entryCount + 1;
        state->currentEntryNum = entry;
        state->currentEntry = state->entryAt(entry);
        // The attempt count rises on every visit, so each save records a new attempt for that
        // entry.
        state->currentEntry->entryAttemptNum += 1;
        state->entryAttemptNum = state->currentEntry->entryAttemptNum;
        state->markEntryStart();
        state->currentEntry->scores.attempted = planLength;
        state->currentEntry->scores.correct = planLength / 2;
        QElapsedTimer timer;
        timer.start();
        if (!state->saveState(0))
            bench.SkipWithError(qPrintable(state->result.fullText()));
        micros.push_back(timer.nsecsElapsed() / 1000.0);
        ++n;
    }
    report(bench, micros);
}
BENCHMARK(BM_SaveStateAtEntryEnd)->Unit(benchmark::kMicrosecond);

void BM_LoadUserRestart(benchmark::State &bench)
{
    Fixture fixture;
    {
        auto state = fixture.state();
        (void)state->loadUserRestart();
        state->attemptNum = 1;
        for (int entry = 1; entry <= entryCount; ++entry) {
            state->currentEntryNum = entry;
            state->currentEntry = state->entryAt(entry);
            state->currentEntry->entryAttemptNum = 1;
            state->entryAttemptNum = 1;
            state->markEntryStart();
            state->currentEntry->scores.attempted = planLength;
            (void)state->saveState(0);
        }
    }
    auto state = fixture.state();
    std::vector<double> micros;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        if (!state->loadUserRestart())
            bench.SkipWithError(qPrintable(state->result.fullText()));
        micros.push_back(timer.nsecsElapsed() / 1000.0);
        // Clears the saved plans after each load, so every load starts from the same empty plans
        // as the first one did.
        for (TCourseRunnerEntry *e : state->entries)
            e->savedPlan.clear();
    }
    report(bench, micros);
}
BENCHMARK(BM_LoadUserRestart)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
