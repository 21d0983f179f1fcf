// Latency of a MIDI key press to the note-input hub's noteOn: a thread plays notes into the loopback
// MIDI output (a note every 4 ms, on and off), the loopback input delivers them on its own thread as a
// host's MIDI thread does, and the GUI thread's event loop takes them to the hub, which echoes each to
// the null output and emits noteOn. Each latency is the time from handing the note-on to the output to
// the hub's noteOn, in milliseconds. Release build, on the null and local devices:
//   build/<dir>/bench/bin/bench_midihub
#include "sound/front/audiosystem.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/mididevices/midisystemlinux.h"
#include "sound/midiplay.h"
#include "support/benchmain.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using velnor::test::percentile;

void BM_LoopbackNoteToHub(benchmark::State &state)
{
    const int notes = int(state.range(0));
    TAudioSystem *front = TAudioSystem::instance();
    TMidiSystem *midi = TMidiSystem::instance();
    TMidiHub *hub = front->midiHub();
    // Echo goes to the null output, as it would to a synthesizer.
    TMidiPlay *player = front->midiPlay();
    player->setOutputIndex(midi->outputNames().indexOf(TMidiSystemLinux::nullOutputName()));
    hub->setMidiPlay(player);
    hub->setMidiOutputOpen(true);
    hub->setMidiEcho(true);
    auto *output = qobject_cast<TMidiOutputLoopback *>(
        midi->output(midi->outputNames().indexOf(TMidiSystemLinux::loopbackOutputName())));
    TMidiInput *input = midi->input(midi->inputNames().indexOf(TMidiSystemLinux::loopbackInputName()));
    if (!output || !input) {
        state.SkipWithError("no loopback MIDI pair");
        return;
    }
    output->open();
    hub->setMidiInput(input);
    hub->setMidiInputOpen(true);
    hub->setMidiInputListening(true);

    std::vector<Clock::time_point> sent(static_cast<size_t>(notes));
    std::vector<double> latency;
    latency.reserve(size_t(notes));
    for (auto _ : state) {
        latency.clear();
        QEventLoop loop;
        QMetaObject::Connection received =
            QObject::connect(hub, &TMidiHub::noteOn, &loop, [&](TNoteName, int, uint) {
                const auto now = Clock::now();
                const size_t i = latency.size();
                if (i < sent.size())
                    latency.push_back(std::chrono::duration<double, std::milli>(now - sent[i]).count());
                if (int(latency.size()) == notes)
                    loop.quit();
            });
        std::thread keyboard([&] {
            for (int i = 0; i < notes; ++i) {
                const int key = 48 + i % 36;
                sent[size_t(i)] = Clock::now();
                output->sendShort(0x90u | (quint32(key) << 8) | (100u << 16));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                output->sendShort(0x80u | (quint32(key) << 8));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        QTimer::singleShot(notes * 4 + 5000, &loop, &QEventLoop::quit);
        loop.exec();
        keyboard.join();
        QObject::disconnect(received);
        if (int(latency.size()) < notes) {
            state.SkipWithError("not every note reached the hub");
            return;
        }
    }
    std::sort(latency.begin(), latency.end());
    state.counters["notes"] = double(notes);
    state.counters["median_ms"] = percentile(latency, 0.5);
    state.counters["p99_ms"] = percentile(latency, 0.99);
    state.counters["max_ms"] = latency.empty() ? 0 : latency.back();
    hub->setMidiInputListening(false);
    hub->setMidiInput(nullptr);
    output->close();
}
BENCHMARK(BM_LoopbackNoteToHub)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("VELNOR_WAVE_SYSTEM", "null");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete TAudioSystem::instance();
    TMidiSystem::destroyInstance();
    return 0;
}
