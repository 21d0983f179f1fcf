// The on-screen devices redraw on every press, release and hover change: drawing the full piano with
// a chord down and the guitar with marks and the hover mark, both at the size of a 1440 x 900 screen
// (each well under a frame of 16 ms), the piano's hit test across the keyboard, and laying out both
// for a new screen.
//   build/<dir>/bench/bin/bench_instruments
#include "instruments/devices/guitarwidget.h"
#include "instruments/devices/pianowidget.h"
#include "support/benchmain.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
using N = TNoteNameClass;

void BM_PianoPaint(benchmark::State &state)
{
    TPianoWidgetDesktop piano;
    piano.layoutFor(QSize(1440, 900), 1.0, true);
    piano.highlightNotes({TPitch(N::nnC, 5), TPitch(N::nnEfl, 5), TPitch(N::nnG, 5)}, false);
    QImage image(piano.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        piano.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PianoPaint)->Unit(benchmark::kMicrosecond);

void BM_PianoHitTest(benchmark::State &state)
{
    TPianoWidgetDesktop piano;
    piano.layoutFor(QSize(1440, 900), 1.0, true);
    int sum = 0;
    for (auto _ : state) {
        for (int x = 0; x < piano.width(); x += 3)
            sum += piano.keyAt(x, x % piano.height()).noteNumber;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (piano.width() / 3));
}
BENCHMARK(BM_PianoHitTest)->Unit(benchmark::kMicrosecond);

void BM_GuitarPaint(benchmark::State &state)
{
    TGuitarWidgetDesktop guitar;
    guitar.layoutFor(QSize(1440, 900), 1.0);
    guitar.highlightNotes({TPitch(N::nnC, 4), TPitch(N::nnE, 4), TPitch(N::nnG, 4), TPitch(N::nnC, 6)}, false);
    QImage image(guitar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        guitar.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_GuitarPaint)->Unit(benchmark::kMicrosecond);

void BM_Layout(benchmark::State &state)
{
    TPianoWidgetDesktop piano;
    TGuitarWidgetDesktop guitar;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        const QSize screen = wide ? QSize(1440, 900) : QSize(1280, 800);
        piano.layoutFor(screen, 1.0, true);
        guitar.layoutFor(screen, 1.0);
    }
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks<QApplication>(argc, argv);
}
