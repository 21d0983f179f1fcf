// The result page as each answer uses it: bound to the drill, a two-score page built from two chords
// of four notes and prepared for showing (aim: under 10 ms, so Continue and the next question never
// wait on it); and a guitar chord diagram drawn into an image.
//   build/<dir>/bench/bin/bench_runtime
#include "guitartab/guitartab.h"
#include "notationview/notationwidget.h"
#include "runtime/question/resultpage.h"
#include "topicsframework/drill.h"
#include "support/benchmain.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

TMidiPlayNoteList chord(std::initializer_list<int> numbers)
{
    TMidiPlayNoteList list;
    for (int n : numbers)
        appendNoteNumber(list, n, 4, 0, true);
    return list;
}

void BM_ResultPageTwoScores(benchmark::State &state)
{
    TDrill drill(nullptr);
    drill.correct = false;
    const TMidiPlayNoteList right = chord({60, 64, 67, 72});
    const TMidiPlayNoteList given = chord({60, 63, 67, 72});
    for (auto _ : state) {
        TResultForm *page = TResultForm::instance(&drill, nullptr);
        page->setPlayFeedbackSound(false);
        page->showTwoScorePage();
        page->setScoreTwoCaptions(QStringLiteral("Correct Answer - C major"), QStringLiteral("Your Answer"));
        page->setScoreTwoNotes(right, given, TKeySignature(0, true), TClefTypeClass::ctTreble, TTimeSigClass::ts44);
        page->setPlaybackNotes(&given, &right, &right);
        page->setQuestionNotation(page->scoreTwoTop(), 0);
        page->setUserAnswerNotation(page->scoreTwoBottom(), 0);
        page->prepareToShow();
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_ResultPageTwoScores)->Unit(benchmark::kMillisecond);

void BM_GuitarTabPaint(benchmark::State &state)
{
    TGuitarTab tab;
    tab.setStrings(QStringLiteral("B16"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                   QStringLiteral("P3"), QStringLiteral("U"));
    QImage image(140, 130, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        tab.paintDiagram(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GuitarTabPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
