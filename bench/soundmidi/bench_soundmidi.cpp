// Play strings and Standard MIDI Files, read and written, from 1 KB to 1 MB: the time must grow
// linearly with the size (bytes per second stay level), and a 1 MB type-1 file reads in well under
// 50 ms.
//   build/<dir>/bench/bin/bench_soundmidi
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "support/benchmain.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// A play string of about `size` characters, in the shapes drills and catalogues use.
QString playString(int size)
{
    static const QString phrase = QStringLiteral("X1L8O5CDEF^GAB>C<L4RT8:3:2EDCL2G_GL16<B>C#DE-L6FL12GX10N38N42Z");
    QString text;
    text.reserve(size + phrase.size());
    while (text.size() < size)
        text += phrase;
    return text;
}

// A type-1 file of about `size` bytes: four tracks of notes after a tempo track.
QByteArray midiFile(int size)
{
    TMidiPlayNoteList notes;
    parsePlayString(notes, QStringLiteral("L8CDEFGAB>C<L4RT8:3:2EDCL2GL16CDEFL0CEL4G"), false);
    TSMF smf;
    smf.setTempo(96);
    int start = 0;
    QByteArray bytes;
    while (bytes.size() < size) {
        int end = start;
        for (int track = 1; track <= 4; ++track)
            end = qMax(end, smf.addNotes(notes, start, track, track * 2));
        start = end;
        // Estimate before writing: about 9 bytes per note of each track.
        if (smf.eventCount() * 4 < size)
            continue;
        smf.sortEvents();
        bytes = smf.toBytes();
    }
    return bytes;
}

void BM_ReadPlayString(benchmark::State &state)
{
    const QString text = playString(int(state.range(0)));
    TMidiPlayNoteList list;
    for (auto _ : state) {
        parsePlayString(list, text, false);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadPlayString)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

void BM_WritePlayString(benchmark::State &state)
{
    TMidiPlayNoteList list;
    parsePlayString(list, playString(int(state.range(0))), false);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString text = notesToPlayString(list, false);
        bytes += text.size();
        benchmark::DoNotOptimize(text.size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WritePlayString)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

void BM_ReadMidiFile(benchmark::State &state)
{
    const QByteArray bytes = midiFile(int(state.range(0)));
    TSMF smf;
    for (auto _ : state) {
        const QString error = smf.loadBlob(bytes);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(smf.eventCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadMidiFile)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

void BM_WriteMidiFile(benchmark::State &state)
{
    TSMF smf;
    smf.loadBlob(midiFile(int(state.range(0))));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray written = smf.toBytes();
        bytes += written.size();
        benchmark::DoNotOptimize(written.size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteMidiFile)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return velnor::test::runBenchmarks(argc, argv);
}
