// Timer lateness of the MIDI player: a dense two-minute piece (sixteenth-note melody and hi-hat,
// eighth-note chords, a bass line and a controller on every beat, about 7,500 messages) played at
// 120 beats per minute on the recording output. Each message's lateness is the time it was sent less
// the time its tick is due, both from the first message; reported in milliseconds.
//   build/<dir>/bench/bin/bench_midiplay
#include "soundmidi/midimessage.h"
#include "soundmidi/smf.h"
#include "sound/mididevices/midilocaldevices.h"
#include "sound/mididevices/midisystemlinux.h"
#include "sound/midiplay.h"
#include "support/benchmain.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// 120 beats per minute for 2 minutes gives 240 beats; `densePiece` spaces beats 256 ticks apart.
const int kTempo = 120;
const int kMinutes = 2;

// Appends a note-on and its note-off `length` ticks later. Both go on the same channel and on a
// track numbered like the channel, and the note-off has velocity 0.
void addNote(TSMF &file, int tick, int length, int channel, int key, int velocity)
{
    TMidiEvent on;
    on.tick = tick;
    on.track = channel;
    on.type = TMidiEventClass::meNoteOn;
    on.message = midiNoteOn(channel, key, velocity);
    file.appendEvent(on);
    TMidiEvent off = on;
    off.tick = tick + length;
    off.type = TMidiEventClass::meNoteOff;
    off.message = midiNoteOff(channel, key, 0);
    file.appendEvent(off);
}

// With `end` = 240 × 256 = 61440 ticks: melody and hi-hat every 64 ticks make 3840 events, the
// three-note chords every 128 ticks make 2880, and the bass and controller every 256 ticks make
// 480 + 240, for 7440 messages in all.
TSMF densePiece()
{
    TSMF file;
    const int beats = kTempo * kMinutes;
    const int end = beats * 256;
    const int melody[] = {72, 74, 76, 77, 79, 77, 76, 74};
    for (int tick = 0, i = 0; tick < end; tick += 64, ++i) {
        addNote(file, tick, 60, 1, melody[i % 8], 90);
        addNote(file, tick, 32, 10, 42, 70);
    }
    for (int tick = 0, i = 0; tick < end; tick += 128, ++i)
        for (int key : {60, 64, 67})
            addNote(file, tick, 120, 2, key + (i / 8) % 5, 70);
    for (int tick = 0; tick < end; tick += 256) {
        // The bass key steps every 1024 ticks (four beats) through 12 keys starting at 36.
        addNote(file, tick, 250, 3, 36 + (tick / 1024) % 12, 100);
        TMidiEvent volume;
        volume.tick = tick;
        volume.track = 2;
        volume.type = TMidiEventClass::meControl;
        // Controller 11 on channel 2, with a value of 60 plus the beat number modulo 40, so it
        // stays within 60..99.
        volume.message = midiControlChange(2, 11, 60 + (tick / 256) % 40);
        file.appendEvent(volume);
    }
    // The layers are appended one after another, not in time order; sorting puts the events in
    // tick order so they can be matched to the recorded messages by index.
    file.sortEvents();
    return file;
}

using velnor::test::percentile;

void BM_TimerLateness(benchmark::State &state)
{
    TMidiPlay player;
    player.setOutputIndex(TMidiSystem::instance()->outputNames().indexOf(TMidiSystemLinux::recordingOutputName()));
    player.setOutputOpen(true);
    auto *recording = qobject_cast<TMidiOutputRecording *>(player.output());
    const TSMF file = densePiece();
    // Index i of `ticks` is paired with index i of the recording's records, which assumes the
    // messages are sent in the sorted event order.
    std::vector<int> ticks;
    for (const TMidiEvent &e : file.events())
        ticks.push_back(e.tick);
    std::vector<double> lateness;
    for (auto _ : state) {
        player.setTempo(kTempo, TTimeSigClass::ts44, QStringLiteral("S"));
        // Clears earlier records so that `records` holds only this run's messages.
        recording->clearRecords();
        player.playSMF(file, false, true, 0);
        player.waitUntilFinished();
        const QVector<TMidiRecord> records = recording->records();
        if (records.size() < int(ticks.size())) {
            state.SkipWithError("not every message was sent");
            return;
        }
        // Both times are measured from the first message (tick 0), so a fixed delay before
        // playback starts does not count as lateness.
        const qint64 start = records.first().nanoseconds;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const double sentMs = double(records.at(int(i)).nanoseconds - start) / 1e6;
            lateness.push_back(sentMs - TMidiPlay::ticksToMs(ticks[i], kTempo, TTimeSigClass::ts44));
        }
    }
    // Sorted once after all iterations; `percentile` reads the sorted vector and `back()` is the
    // largest lateness.
    std::sort(lateness.begin(), lateness.end());
    state.counters["messages"] = double(ticks.size());
    state.counters["median_ms"] = percentile(lateness, 0.5);
    state.counters["p99_ms"] = percentile(lateness, 0.99);
    state.counters["max_ms"] = lateness.empty() ? 0 : lateness.back();
}
BENCHMARK(BM_TimerLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The MIDI system singleton is destroyed after all benchmarks have run and before the
    // application object goes.
    TMidiSystem::destroyInstance();
    return 0;
}
