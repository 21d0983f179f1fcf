#pragma once
// What the benchmark programs share: their main() and the percentiles they report.
// Header only, so the test support library needs no benchmark library.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

namespace velnor::test {

// The p-quantile (0..1) of the values by nearest rank; 0 when there are none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::max(1.0, std::ceil(p * double(values.size()))));
    return values[std::min(values.size(), rank) - 1];
}

// For ComputeStatistics over repetitions.
inline double percentile99(const std::vector<double> &values)
{
    return percentile(values, 0.99);
}

// Times one question generation per iteration (any object with generateQuestion() returning an error
// text) and reports the median and 99th percentile in microseconds; an error stops the benchmark.
template <class Drill>
void timeQuestionGeneration(benchmark::State &state, Drill &drill)
{
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto error = drill.generateQuestion();
        const auto end = std::chrono::steady_clock::now();
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile99(micros);
}

// Times one generation from each of the seeds 1..seeds (seed(n) seeds the program's random numbers),
// the whole set once per iteration, and reports the median, 99th percentile and maximum in
// microseconds; an error stops the benchmark. Seeded, so every run draws the same questions.
template <class Drill, class Seed>
void timeSeededGeneration(benchmark::State &state, Drill &drill, int seeds, Seed seed)
{
    std::vector<double> micros;
    micros.reserve(size_t(seeds));
    for (auto _ : state) {
        micros.clear();
        for (int n = 1; n <= seeds; ++n) {
            seed(unsigned(n));
            const auto start = std::chrono::steady_clock::now();
            const auto error = drill.generateQuestion();
            const auto end = std::chrono::steady_clock::now();
            if (!error.isEmpty()) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    if (micros.empty())
        return;
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
}

// Runs the registered benchmarks inside an application object of type App; a GUI application runs
// offscreen unless a platform is set. `finish` runs after them while the application still stands
// (what holds database connections goes then).
template <class App = QCoreApplication>
int runBenchmarks(int argc, char **argv, const std::function<void()> &finish = {})
{
    if (!std::is_same<App, QCoreApplication>::value && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (finish)
        finish();
    benchmark::Shutdown();
    return 0;
}

// For a program that opens the embedded database: Firebird gets its own lock folder (unless one is
// set), so a run never meets the lock files of tests or of the program.
template <class App = QCoreApplication>
int runDatabaseBenchmarks(int argc, char **argv, const std::function<void()> &finish = {})
{
    QTemporaryDir lock(QDir::tempPath() + "/velnor-bench-XXXXXX");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    return runBenchmarks<App>(argc, argv, finish);
}

} // namespace velnor::test
