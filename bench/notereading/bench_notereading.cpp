// Question generation of the reading topics on their widest levels: note reading (all clefs and
// accidentals, four ledger lines each way; lines only, where wrong names are drawn by staff position),
// key signatures (every key, every question type) and enharmonic notes (every note, both question
// types, double accidentals allowed): median and p99 per question.
//   build/<dir>/bench/bin/bench_notereading
#include "support/benchmain.h"
#include "topicsframework/registeredtopic.h"
#include "topics/reading/enharmonics/enhnotdrill.h"
#include "topics/reading/keysignatures/keysigdrill.h"
#include "topics/reading/notereading/notreadrill.h"

#include <chrono>
#include <memory>

namespace {

// Turns on both question types, all four clefs, all four accidentals and four ledger lines above
// and below. both controls noteSpace, so false leaves lines only.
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
    // The loop has no break, so the last registry entry with the note-reading number wins. A
    // failed dynamic_cast also leaves topic null, and the benchmark is then skipped.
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
    // The static_cast relies on this topic creating a TMNotReaDrill. The unique_ptr owns the drill
    // for the rest of the benchmark.
    std::unique_ptr<TMNotReaDrill> drill(static_cast<TMNotReaDrill *>(topic->createDrill(nullptr)));
    // The level is set before timing starts, so only question generation is measured.
    drill->useTopicLevel(&level, {});
    velnor::test::timeQuestionGeneration(state, *drill);
}

// Returns the first match, or nullptr when no entry has the number or the entry is not a
// TRegisteredTopic.
TRegisteredTopic *topicOf(int number)
{
    for (const TTopicRef &t : TRegisteredTopic::registry())
        if (t->TOPIC_NUM == number)
            return dynamic_cast<TRegisteredTopic *>(t.data());
    return nullptr;
}

// Shared by the key-signature and enharmonic benchmarks: it skips on a null topic, creates the
// drill, applies the level and times generation.
template <class Drill>
void measureGeneration(benchmark::State &state, TRegisteredTopic *topic, TTopicLevel *level)
{
    if (!topic) {
        state.SkipWithError("the topic is not registered");
        return;
    }
    std::unique_ptr<Drill> drill(static_cast<Drill *>(topic->createDrill(nullptr)));
    drill->useTopicLevel(level, {});
    velnor::test::timeQuestionGeneration(state, *drill);
}

void BM_KeySignatureQuestion(benchmark::State &state)
{
    TMKeySigLevel level;
    // Adds the alto, tenor and bass clefs.
    level.levelClefs.alto = level.levelClefs.tenor = level.levelClefs.bass = true;
    for (bool &on : level.questionTypes)
        on = true;
    // For each tonality, n = 0 appends one key and n = 1 to 7 append two, so each tonality gets 15
    // keys and the level gets 30.
    for (TTonality tonality : {TTonalityClass::tonMajor, TTonalityClass::tonHarmonicMinor})
        for (int n = 0; n <= 7; ++n) {
            appendKey(level.levelKeys.keys, tonality, n, true);
            if (n > 0)
                appendKey(level.levelKeys.keys, tonality, n, false);
        }
    measureGeneration<TMKeySigDrill>(state, topicOf(keysignatures::topicNumber), &level);
}

void BM_EnharmonicQuestion(benchmark::State &state)
{
    TMEnhNotLevel level;
    level.askName = level.askEnter = true;
    level.allowDoubleFlats = level.allowDoubleSharps = true;
    level.levelClefs.alto = level.levelClefs.tenor = level.levelClefs.bass = true;
    // Seven letters times five accidental columns gives 35 notes.
    for (int letter = 1; letter <= 7; ++letter)
        for (int accidental = 1; accidental <= 5; ++accidental)
            level.levelNotes << enharmonics::noteOfColumns(letter, accidental);
    measureGeneration<TMEnhNotDrill>(state, topicOf(enharmonics::topicNumber), &level);
}

} // namespace

// Each benchmark runs a fixed 20000 questions.
BENCHMARK(BM_KeySignatureQuestion)->Iterations(20000);
BENCHMARK(BM_EnharmonicQuestion)->Iterations(20000);
// BENCHMARK_CAPTURE passes both to BM_NoteReadingQuestion, giving one lines-and-spaces run and one
// lines-only run.
BENCHMARK_CAPTURE(BM_NoteReadingQuestion, linesAndSpaces, true)->Iterations(20000);
BENCHMARK_CAPTURE(BM_NoteReadingQuestion, linesOnly, false)->Iterations(20000);

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks(argc, argv);
}
