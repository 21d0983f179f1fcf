// Decoding every supported format and encoding Ogg Opus, as real-time factors (seconds of audio per
// second of one core: at least 50), and the longest render of one device cycle of a wave output
// playing each format (at most half the cycle's period). The audio is 10 s of stereo pink noise at
// 44100 Hz, the hardest material for the codecs, made by sox and encoded by oggenc, opusenc and
// ffmpeg when they are installed. System-decoded formats decode on a thread of their own: run the
// program on one core, so that the wall time counted is one core's work.
//   taskset -c 2 build/<dir>/bench/bin/bench_soundwave
#include "core/taskresult.h"
#include "sound/wave/pcmsource.h"
#include "sound/wave/wavesystemnull.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <map>

namespace {

const double seconds = 10.0;

struct Format {
    const char *name;
    const char *suffix;
    QStringList (*command)(const QString &wav, const QString &out);
};

bool run(const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The test material and its encodings, made once.
std::map<QString, QByteArray> &files()
{
    static std::map<QString, QByteArray> made;
    static QTemporaryDir dir;
    if (!made.empty() || !dir.isValid())
        return made;
    const QString wav = dir.filePath("noise.wav");
    if (!run("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(seconds), "pinknoise",
                     "vol", "0.5"}))
        return made;
    // The tools choose the container by the suffix; the files are renamed to the plain name after.
    auto withSuffix = [](const QString &out, const QString &suffix, const std::function<bool(const QString &)> &make) {
        return make(out + suffix) && QFile::rename(out + suffix, out);
    };
    auto ff = [&](const QString &out, const QString &suffix, const QStringList &codec) {
        return withSuffix(out, suffix, [&](const QString &file) {
            return run("ffmpeg", QStringList{"-y", "-hide_banner", "-loglevel", "error", "-i", wav} + codec + QStringList{file});
        });
    };
    auto sox = [&](const QString &out, const QString &suffix, const QStringList &format) {
        return withSuffix(out, suffix, [&](const QString &file) { return run("sox", QStringList{wav} + format + QStringList{file}); });
    };
    const QList<QPair<QString, std::function<bool(const QString &)>>> makers = {
        {"wave 16", [&](const QString &out) { return QFile::copy(wav, out); }},
        {"wave 24", [&](const QString &out) { return sox(out, ".wav", {"-b", "24"}); }},
        {"wave float", [&](const QString &out) { return sox(out, ".wav", {"-e", "floating-point", "-b", "32"}); }},
        {"ogg vorbis", [&](const QString &out) { return run("oggenc", {"-Q", "-o", out, wav}); }},
        {"ogg opus", [&](const QString &out) { return run("opusenc", {"--quiet", wav, out}); }},
        {"mp3", [&](const QString &out) { return ff(out, ".mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}); }},
        {"aiff", [&](const QString &out) { return sox(out, ".aiff", {}); }},
        {"flac", [&](const QString &out) { return sox(out, ".flac", {}); }},
        {"caf", [&](const QString &out) { return sox(out, ".caf", {}); }},
        {"m4a aac", [&](const QString &out) { return ff(out, ".m4a", {"-c:a", "aac", "-b:a", "192k"}); }},
        {"m4a apple lossless", [&](const QString &out) { return ff(out, ".m4a", {"-c:a", "alac"}); }},
    };
    for (const auto &maker : makers) {
        const QString out = dir.filePath(QString(maker.first).replace(' ', '_'));
        if (maker.second(out)) {
            QFile f(out);
            if (f.open(QIODevice::ReadOnly))
                made[maker.first] = f.readAll();
        }
    }
    return made;
}

// A source over the bytes the way the sound front makes one: detection, then the system decoder.
TPcmSource *openSource(QBuffer &buffer, TTaskResult &result)
{
    buffer.open(QIODevice::ReadOnly);
    TPcmSource *source = TPcmSource::create(&buffer, nullptr, false);
    if (!source) {
        buffer.seek(0);
        source = TPcmSource::create(&buffer, nullptr, true);
        return source;
    }
    if (!source->open(result)) {
        delete source;
        return nullptr;
    }
    return source;
}

void decode(benchmark::State &state, QString format)
{
    QByteArray bytes = files()[format];
    if (bytes.isEmpty()) {
        state.SkipWithError("the tool that makes this format is not installed");
        return;
    }
    double audio = 0.0;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        TTaskResult result;
        std::unique_ptr<TPcmSource> source(openSource(buffer, result));
        if (!source || !source->seekToStart(result)) {
            state.SkipWithError("the source does not open");
            return;
        }
        unsigned frames = 0;
        while (source->read(result))
            ++frames;
        audio = double(frames) / source->sampleRate();
        benchmark::DoNotOptimize(source->frame());
    }
    state.counters["x_realtime"] = benchmark::Counter(audio, benchmark::Counter::kIsIterationInvariantRate);
}

void encode(benchmark::State &state, unsigned rate, unsigned channels)
{
    QVector<float> samples(int(seconds * rate * channels));
    QRandomGenerator random(7);
    float pink = 0.0f;
    for (float &x : samples) {
        pink = 0.97f * pink + 0.03f * float(random.generateDouble() * 2.0 - 1.0);
        x = pink * 4.0f;
    }
    for (auto _ : state) {
        TRawSource source(samples, rate, channels);
        TTaskResult result;
        source.open(result);
        QByteArray out;
        QBuffer output(&out);
        if (!source.encode(&output, result)) {
            state.SkipWithError(qPrintable(result.fullText()));
            return;
        }
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// Plays the format through an unpaced null output of 512-frame cycles and reports the longest render
// of one cycle (the device thread's CPU time) against the cycle's period.
void renderCycle(benchmark::State &state, QString format)
{
    QByteArray bytes = files()[format];
    if (bytes.isEmpty()) {
        state.SkipWithError("the tool that makes this format is not installed");
        return;
    }
    TWaveSystemNull system;
    system.setPaced(false);
    system.setCapture(false);
    system.setPeriodFrames(512);
    system.refreshOutputs();
    auto *output = qobject_cast<TWaveOutputStream *>(system.outputs().first());
    double worst = 0.0, period = 0.0;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        TTaskResult result;
        std::unique_ptr<TPcmSource> source(openSource(buffer, result));
        if (!source || !source->seekToStart(result) || !output->play(source.get(), result, 1.0f)) {
            state.SkipWithError("the source does not play");
            return;
        }
        while (output->isPlaying())
            QThread::msleep(1);
        output->stop(false);
        worst = qMax(worst, output->worstRenderNanos() / 1e6);
        period = 512.0 * 1000.0 / source->sampleRate();
    }
    state.counters["worst_cycle_ms"] = worst;
    state.counters["period_ms"] = period;
    state.counters["worst_share"] = worst / period;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QStringList formats = {"wave 16", "wave 24", "wave float", "ogg vorbis", "ogg opus", "mp3", "aiff", "flac",
                                 "caf", "m4a aac", "m4a apple lossless"};
    for (const QString &format : formats)
        benchmark::RegisterBenchmark(qPrintable("BM_Decode/" + format), decode, format)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark("BM_EncodeOpus/mono_44100", encode, 44100u, 1u)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_EncodeOpus/stereo_48000", encode, 48000u, 2u)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (const QString &format : formats)
        benchmark::RegisterBenchmark(qPrintable("BM_RenderCycle/" + format), renderCycle, format)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
