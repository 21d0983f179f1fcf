// Generating a melody and a rhythm for a typical level, one seed after another (median and 99th
// percentile over 1,000 seeds), and loading the generators' content from the database at start-up;
// the share of melodies that break their level's largest interval.
//   build/<dir>/bench/bin/bench_generators
#include "core/random.h"
#include "core/taskresult.h"
#include "generators/harmonydata.h"
#include "generators/melodicinterval.h"
#include "generators/melody.h"
#include "generators/melodydata.h"
#include "generators/rhythmfragment.h"
#include "generators/rhythmgenerator.h"
#include "theory/interval.h"
#include "theory/key.h"
#include "theory/timesig.h"

#include "support/benchmain.h"
#include "support/testdatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Seeds 1 to this count are each run once per iteration of the timed benchmarks. The
// interval-fault count runs three times as many.
const int seeds = 1000;

// Holds one test database and its open connection for the whole process. The constructor reads
// time signatures and tonalities once. loadAll reloads the generator content each time it is
// called.
struct Content {
    Content()
    {
        connection = database.open();
        TTaskResult result;
        TTimeSigData::instance().readDB(result, connection);
        TTonalityData::instance().load(result, connection);
    }
    // Returns true only when no loader added a problem. Every benchmark calls it before its loop,
    // so the content is loaded again per benchmark rather than once.
    bool loadAll(QStringList &problems)
    {
        TTaskResult result;
        int rows = 0;
        problems << loadMelodyData(connection, rows);
        if (!loadRhythmFragments(rhythmFragments(), result, connection))
            problems << result.message;
        const QString intervals = loadMelodyIntervals(melodyIntervals(), connection, rows);
        if (!intervals.isEmpty())
            problems << intervals;
        loadHarmonyData(THarData::instance(), connection, problems);
        return problems.isEmpty();
    }
    velnor::test::TestDatabase database;
    QSqlDatabase connection;
};

// Construct-on-first-use: the database is opened when a benchmark first asks for it, and every
// later benchmark reuses the same connection.
Content &content()
{
    static Content c;
    return c;
}

// Runs `generate` once per seed, timing each run; reports the median and the 99th percentile.
void timeSeeds(benchmark::State &state, const std::function<bool()> &generate)
{
    QStringList problems;
    if (!content().loadAll(problems)) {
        state.SkipWithError(qPrintable(problems.join('\n')));
        return;
    }
    // One sample per seed is reserved, so the timing loop does not reallocate between samples.
    std::vector<double> micros;
    micros.reserve(seeds);
    for (auto _ : state) {
        micros.clear();
        // Each seed reseeds the shared random generator, so a given seed draws the same sequence
        // of values on every run.
        for (int seed = 1; seed <= seeds; ++seed) {
            seedRandom(unsigned(seed));
            const auto start = std::chrono::steady_clock::now();
            const bool ok = generate();
            const auto end = std::chrono::steady_clock::now();
            // A single failed generation abandons the whole benchmark before any counter is set.
            if (!ok) {
                state.SkipWithError("generation failed");
                return;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    // Sorting turns positions into order statistics. With 1,000 samples the median is micros[500]
    // and the 99th percentile is micros[990].
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // size_t(1000 * 0.99) = 990, which stays inside the vector because the factor is below 1.
    state.counters["p99_us"] = micros[size_t(double(micros.size()) * 0.99)];
    state.counters["max_us"] = micros.back();
}

// The administration's test melody and the scale-degree drills: 4/4, rhythm level 3, four bars.
void BM_MelodyTypicalLevel(benchmark::State &state)
{
    // The timing covers rendering to play notes as well as generation. An empty note list counts
    // as a failure.
    timeSeeds(state, [] {
        TMel_Melody m;
        m.timeSig = TTimeSigClass::ts44;
        m.rhythmLevel = 3;
        m.barCount = 4;
        m.noteSetNum = 10;
        m.maxInterval = TIntervalNameClass::intPer5;
        m.key = TKey(TTonalityClass::tonMajor, 2, true);
        // generate reports trouble as text, and any non-empty text counts as a failure.
        if (!m.generate().isEmpty())
            return false;
        TMidiPlayNoteList notes;
        m.toPlayNotes(notes);
        return !notes.isEmpty();
    });
}
// With Iterations(1), all thousand seeds run inside one iteration. The benchmark's own time is the
// total over the seeds, and the per-seed figures come from the counters.
BENCHMARK(BM_MelodyTypicalLevel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Melodies over every supplied time signature, rhythm level, bar count and note set, with and without
// an anacrusis, under five largest intervals: the share of melodies with a move between two sounding
// notes larger than the level's largest interval, in all, at the last note and after an anacrusis.
void BM_MelodyIntervalFaults(benchmark::State &state)
{
    QStringList problems;
    if (!content().loadAll(problems)) {
        state.SkipWithError(qPrintable(problems.join('\n')));
        return;
    }
    static const TTimeSig sigs[] = {TTimeSigClass::ts24, TTimeSigClass::ts34, TTimeSigClass::ts44,
                                    TTimeSigClass::ts68, TTimeSigClass::ts98, TTimeSigClass::ts128};
    static const TIntervalName intervals[] = {TIntervalNameClass::intMaj2, TIntervalNameClass::intMaj3,
                                              TIntervalNameClass::intPer5, TIntervalNameClass::intMin6,
                                              TIntervalNameClass::intPer8};
    // These count melodies, not moves. A melody with several large moves adds one to broken.
    int made = 0, broken = 0, atLast = 0, afterAnacrusis = 0, withAnacrusis = 0;
    for (auto _ : state) {
        for (int seed = 1; seed <= 3 * seeds; ++seed) {
            seedRandom(unsigned(seed));
            TMel_Melody m;
            m.timeSig = sigs[randomInt(6)];
            m.rhythmLevel = 1 + randomInt(4);
            m.barCount = TMel_Melody::barCounts().at(randomInt(4));
            m.anacrusis = randomInt(3) == 0;
            m.useRests = randomBool();
            const TMel_NoteSet *set = melodyNoteSets().at(randomInt(melodyNoteSets().count()));
            m.noteSetNum = set->noteSetNum;
            // The anacrusis is dropped when neither lookup finds a match in the set's degrees.
            if (!set->degrees.find(2, 5) && !set->degrees.find(4, 5))
                m.anacrusis = false;
            m.maxInterval = intervals[randomInt(5)];
            // Only a harmonic-minor note set gets a minor key; every other set is given a major
            // key.
            const bool minor = set->tonality == TTonalityClass::tonHarmonicMinor;
            m.key = TKey(minor ? TTonalityClass::tonHarmonicMinor : TTonalityClass::tonMajor, randomInt(8), randomBool());
            // Failed generations are skipped and not counted, so the percentages are over melodies
            // actually made.
            if (!m.generate().isEmpty())
                continue;
            ++made;
            // An anacrusis counts only with at least two bars, so bar 0 can be treated as the
            // pickup and its count used below.
            const bool opening = m.anacrusis && m.bars.count() >= 2;
            withAnacrusis += opening ? 1 : 0;
            TMidiPlayNoteList notes;
            m.toPlayNotes(notes);
            // previous starts at -1, so the first sounding note has nothing to compare with. Rests
            // do not reset it, so a move across a rest is still measured.
            int previous = -1, sounding = 0, count = 0;
            // This first pass counts the sounding notes. The second pass can then tell when it
            // reaches the last one, where sounding == count.
            for (const TMidiPlayNote &n : notes)
                count += n.isSounding() ? 1 : 0;
            // The largest interval is converted to semitones and compared with the absolute
            // difference between note numbers.
            const int limit = intervalSemitones(m.maxInterval);
            const int anacrusisNotes = opening ? m.bars.at(0)->count() : 0;
            bool any = false, last = false, early = false;
            int index = 0;
            for (const TMidiPlayNote &n : notes) {
                const int at = index++;
                if (!n.isSounding())
                    continue;
                ++sounding;
                if (previous >= 0 && std::abs(n.noteNum - previous) > limit) {
                    any = true;
                    last = last || sounding == count;
                    // at indexes the full note list, rests included. A large move counts as early
                    // when it lands on index 0 through anacrusisNotes + 1. For example, a
                    // one-entry pickup covers indices 0, 1 and 2.
                    early = early || (opening && at <= anacrusisNotes + 1);
                }
                previous = n.noteNum;
            }
            broken += any ? 1 : 0;
            atLast += last ? 1 : 0;
            afterAnacrusis += early ? 1 : 0;
        }
    }
    state.counters["melodies"] = made;
    // std::max avoids dividing by zero when no melody was made. after_anacrusis_pct is taken over
    // melodies with a usable anacrusis, not over all melodies.
    state.counters["broken_pct"] = 100.0 * broken / std::max(made, 1);
    state.counters["at_last_pct"] = 100.0 * atLast / std::max(made, 1);
    state.counters["after_anacrusis_pct"] = 100.0 * afterAnacrusis / std::max(withAnacrusis, 1);
}
BENCHMARK(BM_MelodyIntervalFaults)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A rhythm drill level: 4/4, four bars of crotchets, quavers, semiquavers, dotted notes and rests,
// with syncopation and triplet quavers.
void BM_RhythmTypicalLevel(benchmark::State &state)
{
    timeSeeds(state, [] {
        TRhythmGenerator g;
        g.timeSig = TTimeSigClass::ts44;
        g.barCount = 4;
        g.syncopation = true;
        // This gives eight plain durations: values 2, 4, 8 and 16, each once sounding and once as
        // a rest.
        for (int value : {2, 4, 8, 16})
            for (bool rest : {false, true})
                g.durations << TDuration(value, 0, rest);
        g.durations << TDuration(4, 1, false) << TDuration(8, 1, false);
        g.tupletFragmentNumbers = {27};
        if (!g.generate())
            return false;
        TMidiPlayNoteList notes;
        g.appendPlayNotes(notes, 38);
        return !notes.isEmpty();
    });
}
BENCHMARK(BM_RhythmTypicalLevel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The start-up's loading steps for melody data, rhythm fragments, melodic intervals and harmony data.
void BM_LoadGeneratorContent(benchmark::State &state)
{
    // The constructor's database open and its time-signature and tonality reads run here, outside
    // the loop. Each of the 20 iterations then times loadAll alone.
    content();
    for (auto _ : state) {
        QStringList problems;
        if (!content().loadAll(problems)) {
            state.SkipWithError(qPrintable(problems.join('\n')));
            break;
        }
    }
}
BENCHMARK(BM_LoadGeneratorContent)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runDatabaseBenchmarks(argc, argv);
}
