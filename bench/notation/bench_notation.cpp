// Layout of scores of eighths, sixteenths, triplets, chords, accidentals and rests, broken into justified
// systems: four parts of 64 bars (median under 20 ms); a two-staff score of 200 bars laid out whole
// (median and 99th percentile under 50 ms) and laid out again after one note is entered (under 5 ms); a
// four-part score of 200 bars saved to and loaded from the own notation file.
//   build/<dir>/bench/bin/bench_notation
#include "database/resourcefiles.h"
#include "notation/notationfonts.h"
#include "notation/notationbar.h"
#include "notation/notationdivision.h"
#include "notation/notationscore.h"
#include "support/benchmain.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// One 4/4 bar each.
const char *const barPatterns[] = {
    "L8CDEFL4GA",
    "L16CDEFGAB>C<L4BL8AG",
    "T8:3:2CDET8:3:2EFGL4AR",
    "L0CEL4GL0DFL4AL2B",
    "L4CF#GB-",
    "L2CL8RDL4E",
};

void fillScore(TNotationScore &score, int parts, int bars)
{
    static const int octaves[] = {5, 5, 4, 3};
    static const int clefs[] = {TClefTypeClass::ctTreble, TClefTypeClass::ctTreble, TClefTypeClass::ctAlto,
                                TClefTypeClass::ctBass};
    for (int p = 0; p < parts; ++p) {
        TNotationPart *part = score.addPart();
        part->setClefType(clefs[p % 4]);
        part->hasBrace = p == 2;
        QString text;
        for (int b = 0; b < bars; ++b)
            text += QStringLiteral("O%1").arg(octaves[p % 4]) + QLatin1String(barPatterns[(b + p) % 6]);
        part->addPlayString(text, &score, 0, sdEither, true);
    }
}

void BM_ScoreLayout(benchmark::State &state)
{
    TNotationScore score;
    fillScore(score, 4, 64);
    score.setViewportSize(1200, 800);
    score.justified = TNotationScore::jMulti;
    score.refresh();
    if (score.barCount() != 64 || score.systemCount() < 2)
        state.SkipWithError("the score did not lay out into systems");
    for (auto _ : state) {
        score.refresh();
        benchmark::DoNotOptimize(score.systemCount());
    }
    state.counters["systems"] = score.systemCount();
}
BENCHMARK(BM_ScoreLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

using velnor::test::percentile99;

void twoStaffScore(TNotationScore &score)
{
    fillScore(score, 2, 200);
    score.part(1)->setClefType(TClefTypeClass::ctBass);
    score.part(0)->hasBrace = true;
    score.setViewportSize(1200, 800);
    score.justified = TNotationScore::jMulti;
}

// Every run lays the whole score out once.
void BM_TwoStaffLayout(benchmark::State &state)
{
    TNotationScore score;
    twoStaffScore(score);
    score.refresh();
    if (score.barCount() != 200 || score.systemCount() < 10)
        state.SkipWithError("the score did not lay out into systems");
    for (auto _ : state) {
        score.refresh();
        benchmark::DoNotOptimize(score.systemCount());
    }
    state.counters["systems"] = score.systemCount();
}
BENCHMARK(BM_TwoStaffLayout)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(200)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

// Every run enters one note (an eighth at the start of a bar further on) and lays the score out again.
void BM_RelayoutAfterEntry(benchmark::State &state)
{
    TNotationScore score;
    twoStaffScore(score);
    score.refresh();
    int bar = 0;
    for (auto _ : state) {
        // Any bar but the triplet ones.
        do
            bar = (bar + 37) % 200;
        while (bar % 6 == 2);
        TNotationMeasure *m = score.part(0)->measureAt(bar);
        TNotationEntryRequest request;
        request.index = 0;
        request.duration = 8;
        request.noteName = (bar % 7) * 5 + 2;
        request.octave = 5;
        request.barLength = m->barLength();
        if (!m->voiceAt(0)->enterNote(request))
            state.SkipWithError("the note was not entered");
        score.relayoutMeasure(0, bar);
        benchmark::DoNotOptimize(score.systemCount());
    }
}
BENCHMARK(BM_RelayoutAfterEntry)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(200)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

// A 200-bar, four-part score in the own notation file: written (XML and compression) and loaded (inflation,
// reading and the layout that ends every load).
void BM_OwnFormatSave(benchmark::State &state)
{
    TNotationScore score;
    fillScore(score, 4, 200);
    score.setViewportSize(1200, 800);
    score.justified = TNotationScore::jMulti;
    score.refresh();
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray data = score.toData();
        bytes = size_t(data.size());
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_OwnFormatSave)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

void BM_OwnFormatLoad(benchmark::State &state)
{
    TNotationScore source;
    fillScore(source, 4, 200);
    source.justified = TNotationScore::jMulti;
    source.refresh();
    const QByteArray data = source.toData();
    TNotationScore score;
    score.setViewportSize(1200, 800);
    for (auto _ : state) {
        const QString error = score.loadFromData(data);
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(score.barCount());
    }
    state.counters["bars"] = score.barCount();
}
BENCHMARK(BM_OwnFormatLoad)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

// The pointer over a two-staff score of 200 bars: one hover in note-entry mode (hit test and prompt) and
// one in a selection mode, and a click that enters a note and lays the score out again.
void BM_PointerHover(benchmark::State &state)
{
    TNotationScore score;
    fillScore(score, 2, 200);
    score.setViewportSize(1200, 800);
    score.justified = TNotationScore::jMulti;
    score.setAllPartsEditable(true);
    score.refresh();
    score.setMouseMode(state.range(0) == 0 ? mmEditingNotes : mmSelectToClear);
    score.prompt()->duration = 8;
    const TNotationSystem *s = score.system(score.systemCount() / 2);
    const TNotationBar *bar = s->bar(0);
    int i = 0;
    for (auto _ : state) {
        // A new point each time, so a selection changes.
        const int x = s->position.x + bar->position.x + bar->column(i % bar->columnCount())->position.x;
        score.hover(x, s->position.y + bar->measure(i % 2)->position.y);
        ++i;
    }
}
BENCHMARK(BM_PointerHover)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ClickEntersNote(benchmark::State &state)
{
    TNotationScore score;
    fillScore(score, 2, 200);
    score.setViewportSize(1200, 800);
    score.justified = TNotationScore::jMulti;
    score.setAllPartsEditable(true);
    score.refresh();
    score.setMouseMode(mmEditingNotes);
    score.prompt()->duration = 8;
    int i = 0;
    for (auto _ : state) {
        const TNotationBar *bar = score.barAt(100 + i % 50);
        const TNotationSystem *s = bar->system;
        const int x = s->position.x + bar->position.x + bar->eventColumn(0)->position.x;
        score.hover(x, s->position.y + bar->measure(0)->position.y + 5 * (i % 3));
        score.mouseClicked();
        ++i;
    }
}
BENCHMARK(BM_ClickEntersNote)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(50)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setResourceFolder(QStringLiteral(VELNOR_BENCH_SHARE_DIR));
    notation::initMusicFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
