// Library question generation over the test fixture (every kind, media read from the in-memory store
// and loaded on every question, as a library question reads its files): median and p99 per question.
//   build/<dir>/bench/bin/bench_generic
#include "support/benchmain.h"
#include "support/testdatabase.h"
#include "topics/knowledge/generic/libraryfixture.h"

#include "core/programsettings.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/midiinstrument.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "generators/harmonydata.h"
#include "theory/timesig.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/generic/genericdrill.h"

#include <QApplication>

#include <chrono>
#include <functional>
#include <vector>
#include <memory>

// The notation test support's start-up hooks (its fonts), run once the application exists; defined
// here so that the test programs' main stays out of the benchmark.
namespace velnor::test {
// Construct-on-first-use: the list exists before any static initialiser elsewhere calls
// addStartupHook, whatever the order of initialisation.
std::vector<std::function<void()>> &startupHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
void addStartupHook(std::function<void()> hook)
{
    startupHooks().push_back(std::move(hook));
}
} // namespace velnor::test

namespace {

void BM_LibraryQuestion(benchmark::State &state, QList<int> questions)
{
    // The hooks run once per process, in the first benchmark that starts, by which time main has
    // created the application.
    static const bool hooksRun = [] {
        for (const auto &hook : velnor::test::startupHooks())
            hook();
        return true;
    }();
    Q_UNUSED(hooksRun)
    velnor::test::TestDatabase tdb;
    QSqlDatabase db = tdb.open();
    TTaskResult result;
    TProgramSettings::instance()->loadVelnorDataFromCloud = true;
    // Each captured benchmark builds its own test database and repeats these reads and the fixture
    // install, all outside the timed loop.
    if (!TTimeSigData::instance().readDB(result, db) || !TChordList::instance()->load(result, db)
        || !TMidiDrum::loadAll(TMidiDrum::list(), result, db)) {
        state.SkipWithError(qPrintable(result.fullText()));
        return;
    }
    QStringList messages;
    loadHarmonyData(THarData::instance(), db, messages);
    TTopicManager manager;
    TSyllabusList syllabi;
    // Adds a topic and level for the chosen question kinds, then loads topics and syllabus 15. Any
    // failure, or a missing syllabus 15, skips with one fixed message.
    if (!libfix::Fixture::addTopicAndLevel(db, questions) || !manager.load(result, db, 2)
        || !syllabi.loadFrom(result, db, &manager, false, 0, 15) || !syllabi.find(15)) {
        state.SkipWithError("fixture topic");
        return;
    }
    libfix::Fixture fixture(db);
    // The first two symbol numbers of the syllabus's chord-symbol map go to the fixture.
    // QList::value returns 0 when the map has fewer entries.
    const QList<int> symbols = TChordList::instance()->chordSymbolMap(syllabi.find(15)->drillOptions.chordSymbols).keys();
    fixture.figured = {1, 1, 1, 1};
    fixture.jazzMajor = symbols.value(0);
    fixture.jazzDominant = symbols.value(1);
    QString error;
    if (!fixture.install(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::unique_ptr<TDrill> drill(manager.createDrill(libfix::topicNumber, nullptr));
    drill->setSyllabus(*syllabi.find(15));
    drill->useLibraryQuestions(questions);
    std::vector<double> micros;
    for (auto _ : state) {
        // The question is chosen outside the clock, so only newQuestion is timed.
        drill->chooseLibraryQuestion();
        const auto start = std::chrono::steady_clock::now();
        TTaskResult r;
        const bool ok = drill->newQuestion(r);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        ++drill->score.questions;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = velnor::test::percentile(micros, 0.5);
    state.counters["p99_us"] = velnor::test::percentile99(micros);
}

// Every kind from qTextChoices through qLast inclusive, except figured chords.
QList<int> allKinds()
{
    QList<int> all;
    for (int n = libfix::qTextChoices; n <= libfix::qLast; ++n)
        if (n != libfix::qFiguredChords)
            all << n;
    return all;
}

} // namespace

// Each benchmark times 2,000 questions, one sample per iteration, for the median and p99.
BENCHMARK_CAPTURE(BM_LibraryQuestion, everyKind, allKinds())->Iterations(2000);
BENCHMARK_CAPTURE(BM_LibraryQuestion, imageChoices, QList<int>{libfix::qImageChoices, libfix::qNotationChoices})->Iterations(2000);
BENCHMARK_CAPTURE(BM_LibraryQuestion, tapping, QList<int>{libfix::qTapShown, libfix::qTapAfter})->Iterations(2000);

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
