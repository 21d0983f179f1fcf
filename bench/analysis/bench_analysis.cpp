// Microphone analysis speed and accuracy.
//   build/<dir>/bench/bin/bench_analysis                 Google benchmarks, then the comparison
//   build/<dir>/bench/bin/bench_analysis --no-compare    Google benchmarks only
//   build/<dir>/bench/bin/bench_analysis --compare-only  the comparisons only
//   build/<dir>/bench/bin/bench_analysis --fonts-only     the sound font instruments only
// The benchmarks feed the analyser directly (no event loop) and report "realtime": seconds of audio
// analysed per second of CPU on one core. The comparison makes files with sox (harmonic tones over
// the singing range, clean and in white noise, an octave-spanning glide, sox's own sine, triangle
// and sawtooth and tones without their fundamental at every note of the range, click trains from
// two thirds down to a twentieth of full scale) and runs the analyser and aubio's command-line tools
// (aubiopitch, aubioonset; Debian aubio-tools) on the same files: pitch gross error rate (estimates
// more than 50 cents off), the share of steps on the note, off it and without a pitch, and real-time
// factor; clap onsets' recall, false alarms, median and 99th-percentile timing error.
// The instruments of Debian's two General MIDI sound fonts, every key of each one's range rendered
// offline by the program's synthesizer at three peak levels, go to the analyser and aubiopitch side
// by side: gross errors (steps off the note or without a pitch) per instrument, font and level, the
// notes the analyser names, how soon after the key starts, and the notes it makes of silence and
// noise (BENCH_ANALYSIS_PROGRAMS=0,19 plays only those programs; BENCH_ANALYSIS_KEYS=1 lists the
// keys with a fault).
#include "core/programsettings.h"
#include "sound/analysis/fftkernel.h"
#include "sound/mididevices/midifluidsynth.h"
#include "sound/analysis/waveanalyser.h"
#include "tests/sound/analysis/analysistestutil.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

using namespace analysis_test;

namespace {

// Sample rate of every signal made in memory: the benchmark recordings and the silence and noise
// of noiseNotes. Files read back from sox carry their own rate, which is passed to runAnalyser
// instead.
constexpr float benchRate = 44100.0f;

// Ten seconds of a voice-like tone walking up and down the singing range, note by note.
const TWaveMono &melody()
{
    // Built on the first call and kept, so each benchmark iteration reuses the same samples and
    // generation is not timed.
    static TWaveMono samples;
    if (samples.isEmpty()) {
        // 22050 samples per note; 20 notes give 441000 samples, ten seconds at 44100 Hz.
        const int perNote = int(benchRate * 0.5);
        double phase = 0.0;
        for (int n = 0; n < 20; ++n) {
            // Notes climb by whole tones and come back down. n = 0..9 gives 48, 50, …, 66, and n =
            // 10..19 gives (19 - n) * 2 + 48 = 66, 64, …, 48, so 66 is played twice in a row.
            const double note = 48.0 + (n < 10 ? n * 2 : (19 - n) * 2);
            // Equal temperament with MIDI note 69 at 440 Hz. For example, note 48 gives 440 *
            // 2^(-21/12) ≈ 130.8 Hz.
            const double f = 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
            for (int i = 0; i < perNote; ++i) {
                // The phase carries on across note changes, so the wave has no jump at a note
                // boundary.
                phase += 2.0 * M_PI * f / benchRate;
                double v = 0.0;
                // Eight partials at 0.3 / k. Their peaks sum to at most 0.3 * (1 + 1/2 + … + 1/8)
                // ≈ 0.82, so the tone stays inside full scale.
                for (int k = 1; k <= 8; ++k)
                    v += 0.3 / k * std::sin(k * phase);
                samples.append(float(v));
            }
        }
    }
    return samples;
}

// Ten seconds of noise with a clap every 400 ms.
const TWaveMono &clapTrain()
{
    static TWaveMono samples;
    // Built once, like melody: a quiet noise bed of amplitude 0.001 with the bursts added on top.
    if (samples.isEmpty()) {
        const TFloat32Vect noise = whiteNoise(int(benchRate * 10), 0.001, 1);
        samples = TWaveMono(noise.begin(), noise.end());
        for (int c = 0; c < 24; ++c) {
            const TFloat32Vect burst = whiteNoise(int(benchRate * 0.01), 0.9, unsigned(c + 2));
            // Clap c starts at 0.3 + 0.4c s. The last one (c = 23) starts at 9.5 s and ends 10 ms
            // later, well inside the 10 s bed, so the index never runs past the end.
            const int start = int(benchRate * (0.3 + 0.4 * c));
            for (int k = 0; k < int(burst.size()); ++k)
                samples[start + k] += burst[size_t(k)] * std::exp(-k / (benchRate * 0.003f));
        }
    }
    return samples;
}

// Runs a recording through the analyser in 512-sample buffers, calling its slots directly.
void runAnalyser(TWaveAnalyser &analyser, const TWaveMono &samples, float rate)
{
    // The rate must reach the analyser before any buffer, and recordingStopped ends the recording.
    // The whole run is synchronous, so every signal has been emitted by the time this returns.
    analyser.recordingStarted(uint(rate));
    // Only whole 512-sample buffers are fed. For the 441000-sample melody that is 861 buffers, and
    // the last 168 samples are never analysed.
    for (int pos = 0; pos + 512 <= samples.size(); pos += 512)
        analyser.bufferIn(samples.mid(pos, 512));
    analyser.recordingStopped();
}

void analyseMode(benchmark::State &state, int mode, const TWaveMono &samples)
{
    // One analyser serves every iteration; each pass starts again with recordingStarted.
    TWaveAnalyser analyser;
    analyser.analysisMode = mode;
    for (auto _ : state)
        runAnalyser(analyser, samples, benchRate);
    const double seconds = samples.size() / double(benchRate);
    // kIsRate divides the total audio seconds by the measured time, giving seconds of audio
    // analysed per second of CPU time.
    state.counters["realtime"] = benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PitchMode(benchmark::State &state)
{
    analyseMode(state, TWaveAnalyser::PitchMode, melody());
}
BENCHMARK(BM_PitchMode)->Unit(benchmark::kMillisecond);

void BM_ClapMode(benchmark::State &state)
{
    analyseMode(state, TWaveAnalyser::ClapMode, clapTrain());
}
BENCHMARK(BM_ClapMode)->Unit(benchmark::kMillisecond);

void BM_PitchModeOnNoise(benchmark::State &state)
{
    // Every window tried on all four bands: the detector's worst case.
    static const TWaveMono noise = [] {
        const TFloat32Vect n = whiteNoise(int(benchRate * 10), 0.3, 3);
        return TWaveMono(n.begin(), n.end());
    }();
    analyseMode(state, TWaveAnalyser::PitchMode, noise);
}
BENCHMARK(BM_PitchModeOnNoise)->Unit(benchmark::kMillisecond);

void BM_DetectWindow(benchmark::State &state)
{
    TPitchDetector detector;
    // The detector is set up for 4096-sample windows, the same size as the window passed to detect
    // below.
    detector.setup(4096, benchRate);
    // A 4096-sample slice starting 8192 samples (about 0.19 s) into the melody, which falls inside
    // its first note, 48.
    const TFloat32Vect window(melody().begin() + 8192, melody().begin() + 8192 + 4096);
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.detect(window));
}
BENCHMARK(BM_DetectWindow)->Unit(benchmark::kMicrosecond);

void BM_RefineWindow(benchmark::State &state)
{
    CPitchRefiner refiner;
    // The same window as in BM_DetectWindow, so the two timings can be compared.
    const TFloat32Vect window(melody().begin() + 8192, melody().begin() + 8192 + 4096);
    for (auto _ : state)
        benchmark::DoNotOptimize(refiner.refinePitch(window, 50));
}
BENCHMARK(BM_RefineWindow)->Unit(benchmark::kMicrosecond);

void BM_Fft(benchmark::State &state)
{
    // The argument is log2 of the transform size: 12 gives 4096 points and 13 gives 8192.
    const int log2n = int(state.range(0));
    std::vector<float> re(size_t(1) << log2n, 0.5f), im(size_t(1) << log2n, 0.0f);
    for (auto _ : state) {
        // The transform works in place, so each iteration transforms the previous result. The cost
        // per call does not depend on the values.
        fftRadix2(re.data(), im.data(), log2n, 1);
        // Keeps the compiler from discarding the in-place writes as unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Fft)->Arg(12)->Arg(13)->Unit(benchmark::kMicrosecond);

// ---- Comparison with aubio -------------------------------------------------------------------

bool writeWave(const QString &path, const TWaveMono &samples, uint rate)
{
    // Writes a 44-byte RIFF header followed by mono 16-bit PCM little-endian samples. It returns
    // false if the file won't open or the stream reports an error.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = quint32(samples.size()) * 2;
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk, 8
    // of the data chunk header, then the samples.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    // fmt chunk: size 16, format 1 (PCM), 1 channel, rate, byte rate rate * 2, block align 2, 16
    // bits.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (float v : samples)
        out << qint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    return out.status() == QDataStream::Ok;
}

// The vector is taken by value, so sorting it leaves the caller's data in its order.
double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return NAN;
    std::sort(values.begin(), values.end());
    // Nearest-rank percentile: index ceil(p * n) - 1, clamped to [0, n - 1]. With n = 10, p = 0.5
    // gives index 4, p = 0.99 gives index 9 (the largest), and p = 0 clamps to 0.
    const int i = std::min(int(values.size()) - 1, int(std::ceil(p * values.size())) - 1);
    return values[std::max(i, 0)];
}

// Ground truth for one pitch file, in MIDI note numbers.
struct PitchCase
{
    QString file;
    double seconds = 0;
    double note = 0;      // steady note, or
    double glideFrom = 0; // a glide from one note to another over the whole file
    double glideTo = 0;
    // A glide is linear in note number over the file. From 45 to 81 over 6 s, t = 3 gives 63. A
    // glideTo of zero selects the steady note.
    double truthAt(double t) const { return glideTo > 0 ? glideFrom + (glideTo - glideFrom) * t / seconds : note; }
};

struct PitchScore
{
    int estimates = 0;
    int gross = 0;
    void add(double estimate, double truth)
    {
        ++estimates;
        // Gross means more than half a semitone off, which is 50 cents. Only estimates passed in
        // are counted, so steps without a pitch are not scored here.
        gross += std::fabs(estimate - truth) > 0.5 ? 1 : 0;
    }
};

struct OnsetCase
{
    QString file;
    QVector<double> truth; // seconds
};

// Onset scores that accumulate across match calls, so one score can cover several files.
struct OnsetScore
{
    int truth = 0;
    int found = 0;
    int falseAlarms = 0;
    QVector<double> errorsMs;
    // Greedy matching: each truth time, in order, takes the nearest detection within 50 ms that is
    // still unused. For truth {1.00, 1.03} and one detection at 1.02, the first truth takes it at
    // 20 ms, even though it is 10 ms from the second, which is then a miss.
    void match(const QVector<double> &truthSeconds, const QVector<double> &detected)
    {
        truth += truthSeconds.size();
        QVector<bool> used(detected.size(), false);
        for (double t : truthSeconds) {
            int best = -1;
            for (int i = 0; i < detected.size(); ++i)
                if (!used[i] && std::fabs(detected[i] - t) <= 0.05 && (best < 0 || std::fabs(detected[i] - t) < std::fabs(detected[best] - t)))
                    best = i;
            if (best >= 0) {
                used[best] = true;
                ++found;
                errorsMs << std::fabs(detected[best] - t) * 1000.0;
            }
        }
        // Detections left unused by any truth time count as false alarms.
        falseAlarms += int(std::count(used.begin(), used.end(), false));
    }
};

bool runCapture(const QString &program, const QStringList &args, QByteArray &out, double *seconds = nullptr)
{
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    // Waits up to 600000 ms (ten minutes). A failed start, a timeout or a non-zero exit code all
    // return false and leave out unchanged.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return false;
    if (seconds)
        *seconds = timer.nsecsElapsed() / 1e9;
    out = p.readAllStandardOutput();
    return true;
}

// Parses whitespace-separated text output. Each line with two or more fields gives its first two
// as (time, value); a line with one field gives (value, 0); empty lines are skipped. A field that
// isn't a number reads as 0.
QVector<QPair<double, double>> columns(const QByteArray &text)
{
    QVector<QPair<double, double>> rows;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2)
            rows.append({parts[0].toDouble(), parts[1].toDouble()});
        else if (parts.size() == 1 && !parts[0].isEmpty())
            rows.append({parts[0].toDouble(), 0.0});
    }
    return rows;
}

// Steps of the steady middle of a file: on the note (within 50 cents), off it, or without a pitch.
struct CoverScore
{
    int steps = 0;
    int right = 0;
    int wrong = 0;
    // An estimate of zero or less counts as a step without a pitch: it raises steps but neither
    // right nor wrong.
    void add(double estimate, double truth)
    {
        ++steps;
        if (estimate <= 0)
            return;
        (std::fabs(estimate - truth) <= 0.5 ? right : wrong) += 1;
    }
    // Right, wrong and none as percentages of steps. For example, 10 steps with 7 right and 2
    // wrong print 70.0 / 20.0 / 10.0. max(steps, 1) avoids dividing by zero.
    QString text() const
    {
        return QStringLiteral("%1 / %2 / %3 %")
            .arg(100.0 * right / std::max(steps, 1), 5, 'f', 1)
            .arg(100.0 * wrong / std::max(steps, 1), 5, 'f', 1)
            .arg(100.0 * (steps - right - wrong) / std::max(steps, 1), 5, 'f', 1);
    }
};

// Sox's own wave forms and a tone without its fundamental, one file per note over the singing range.
void compareWaveForms(const QString &sox, const QString &aubioPitch, const std::function<QString(const char *)> &temp)
{
    std::printf("\nWave forms: sox sine, triangle and sawtooth, and harmonics 2..8 without the fundamental, notes\n"
                "36..84 (1 s each, 44100 Hz); steps on the note / off it / without a pitch, 150 ms at each end not\n"
                "scored. The analyser's steps are those with a pitchDetected signal; a sung note is what the\n"
                "tracker reports.\n");
    std::printf("%-22s %26s %12s %26s\n", "set", "analyser right/wrong/none", "notes right", "aubiopitch right/wrong/none");
    QString error;
    const QStringList forms = {"sine", "triangle", "sawtooth", "missing fundamental"};
    for (const QString &form : forms) {
        CoverScore ours, theirs;
        int notesRight = 0, files = 0;
        // 49 files per form, one for each note from 36 to 84.
        for (int note = 36; note <= 84; ++note) {
            const double f = 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
            const QString file = temp("form");
            QStringList args;
            if (form == "missing fundamental") {
                // Seven channels of one partial each, mixed down to one.
                args = QStringList{"-r", "44100", "-c", "7", "-n", "-b", "16", "-c", "1", file, "synth", "1"};
                for (int k = 2; k <= 8; ++k)
                    args << "sine" << QString::number(f * k);
                args << "remix" << "-" << "vol" << "0.5";
            } else {
                // One second of sox's own waveform at f, at half amplitude.
                args = QStringList{"-n", "-r", "44100", "-b", "16", "-c", "1", file, "synth", "1", form,
                                   QString::number(f), "vol", "0.5"};
            }
            // A sox failure ends the whole wave-form comparison; rows already printed stay.
            if (!runTool(sox, args, error)) {
                std::printf("sox failed: %s\n", qPrintable(error));
                return;
            }
            TWaveMono samples;
            uint rate = 0;
            readWave(file, samples, rate, error);
            TWaveAnalyser analyser;
            QVector<int> heard;
            // Collects every note-on, so the file's notes can be checked against the played one.
            QObject::connect(&analyser, &TWaveAnalyser::noteChanged, [&](int n, bool on) {
                if (on)
                    heard << n;
            });
            QMap<int, double> byTime;
            QObject::connect(&analyser, &TWaveAnalyser::pitchDetected,
                             [&](int time, int n, float err, float) { byTime[time] = n + err; });
            QVector<int> times;
            // soundDetected marks every analysis step, so a step with no pitchDetected entry reads
            // as 0 from byTime and counts as without a pitch.
            QObject::connect(&analyser, &TWaveAnalyser::soundDetected, [&](int time, float, float) { times << time; });
            runAnalyser(analyser, samples, float(rate));
            // Only steps from 150 to 850 ms into the one-second file are scored.
            for (int time : times)
                if (time >= 150 && time <= 850)
                    ours.add(byTime.value(time, 0.0), note);
            ++files;
            // A file counts as right only if there was at least one note-on and every note-on was
            // the played note.
            if (!heard.isEmpty() && std::all_of(heard.begin(), heard.end(), [note](int n) { return n == note; }))
                ++notesRight;
            QByteArray out;
            // aubiopitch prints the time in seconds and the pitch in MIDI units, with 0 for
            // unvoiced frames. If the run fails, that file is not scored for aubio.
            if (runCapture(aubioPitch, {"-i", file, "-u", "midi"}, out))
                for (const auto &row : columns(out))
                    if (row.first >= 0.15 && row.first <= 0.85)
                        theirs.add(row.second, note);
        }
        std::printf("%-22s %26s %5d of %3d %26s\n", qPrintable(form), qPrintable(ours.text()), notesRight, files,
                    qPrintable(theirs.text()));
    }
}

void compareWithAubio()
{
    const QString sox = findTool(QStringLiteral("sox"));
    const QString aubioPitch = findTool(QStringLiteral("aubiopitch"));
    const QString aubioOnset = findTool(QStringLiteral("aubioonset"));
    // All three tools must be found, or the whole comparison is skipped.
    if (sox.isEmpty() || aubioPitch.isEmpty() || aubioOnset.isEmpty()) {
        std::printf("\nComparison skipped: sox, aubiopitch and aubioonset are needed (Debian sox, aubio-tools).\n");
        return;
    }
    // The temporary directory and every file made in it are removed when it goes out of scope at
    // the end of this function.
    QTemporaryDir dir;
    int counter = 0;
    // The counter makes each file name unique, for example "case_3.wav". compareWaveForms uses the
    // same lambda, so it shares this directory and counter.
    auto temp = [&](const char *stem) { return dir.filePath(QStringLiteral("%1_%2.wav").arg(stem).arg(++counter)); };
    QString error;

    // Harmonic tones of sox sines.
    auto soxTone = [&](double f1, double f2, double seconds, int partials, uint rate, TWaveMono &samples) {
        // Each partial is rendered to its own file, then all are mixed with sox -m using a volume
        // per input.
        QStringList mix = {"-m"};
        for (int k = 1; k <= partials; ++k) {
            const QString part = temp("part");
            const QString sweep = f2 > 0 ? QStringLiteral("%1/%2").arg(f1 * k).arg(f2 * k) : QString::number(f1 * k);
            if (!runTool(sox, {"-n", "-r", QString::number(rate), "-b", "16", "-c", "1", part, "synth",
                               QString::number(seconds), "sine", sweep}, error))
                return false;
            // With 3 partials the weights are 0.3, 0.15 and 0.09; otherwise 0.3 / k.
            mix << "-v" << QString::number(partials == 3 ? QVector<double>{0.3, 0.15, 0.09}[k - 1] : 0.3 / k) << part;
        }
        const QString out = temp("tone");
        uint r = 0;
        // False on any sox or read failure, with error holding the message. The rate read back is
        // not used.
        return runTool(sox, mix + QStringList{"-b", "16", out}, error) && readWave(out, samples, r, error);
    };

    std::printf("\nPitch: sox harmonic tones (notes 40..84, 3 and 8 partials, clean and in white noise) and a\n"
                "three-octave glide; an estimate more than 50 cents off is a gross error. 150 ms at each end\n"
                "of a file are not scored.\n");
    QVector<PitchCase> pitchCases;
    QStringList pitchLabels;
    // 3 noise levels × 2 partial counts × 12 notes (40, 44, …, 84) make 72 files; the glide adds a
    // 73rd.
    for (double snr : {200.0, 20.0, 10.0})
        for (int partials : {3, 8})
            for (int note = 40; note <= 84; note += 4) {
                TWaveMono samples;
                const double f = 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
                if (!soxTone(f, 0, 1.5, partials, 44100, samples)) {
                    std::printf("sox failed: %s\n", qPrintable(error));
                    return;
                }
                // An SNR of 200 dB stands for clean, so no noise is added.
                if (snr < 100) {
                    double power = 0;
                    for (float v : samples)
                        power += double(v) * v;
                    // Noise rms is the tone's rms times 10^(-snr/20). At 20 dB that is a tenth of
                    // the tone's rms.
                    const double rms = std::sqrt(power / samples.size()) * std::pow(10.0, -snr / 20.0);
                    // Multiplying by sqrt(3) turns the wanted rms into the half-width of a uniform
                    // distribution with that rms.
                    const TFloat32Vect noise = whiteNoise(samples.size(), rms * std::sqrt(3.0), unsigned(note * 7 + partials));
                    for (int i = 0; i < samples.size(); ++i)
                        samples[i] += noise[size_t(i)];
                }
                PitchCase c;
                c.file = temp("case");
                c.seconds = 1.5;
                c.note = note;
                // Written back at 16 bits, so the analyser (through readWave below) and aubiopitch
                // read the same file.
                writeWave(c.file, samples, 44100);
                pitchCases << c;
                // pitchLabels runs parallel to pitchCases, one label per case.
                pitchLabels << (snr < 100 ? QStringLiteral("snr %1 dB").arg(snr) : QStringLiteral("clean"));
            }
    {
        TWaveMono samples;
        // 110 Hz to 880 Hz is notes 45 to 81, three octaves in 6 s, matching glideFrom and glideTo
        // below.
        if (!soxTone(110.0, 880.0, 6.0, 8, 44100, samples))
            return;
        PitchCase c;
        c.file = temp("glide");
        c.seconds = 6.0;
        c.glideFrom = 45.0;
        c.glideTo = 81.0;
        writeWave(c.file, samples, 44100);
        pitchCases << c;
        pitchLabels << QStringLiteral("glide");
    }

    QMap<QString, PitchScore> ours, theirs;
    for (int i = 0; i < pitchCases.size(); ++i) {
        const PitchCase &c = pitchCases[i];
        TWaveMono samples;
        uint rate = 0;
        readWave(c.file, samples, rate, error);
        TWaveAnalyser analyser;
        PitchScore &o = ours[pitchLabels[i]];
        // The lambda captures c and o by reference. This holds because the analyser runs and emits
        // synchronously within this loop pass.
        QObject::connect(&analyser, &TWaveAnalyser::pitchDetected, [&](int time, int note, float err, float) {
            const double t = time / 1000.0;
            if (t >= 0.15 && t <= c.seconds - 0.15)
                o.add(note + err, c.truthAt(t));
        });
        runAnalyser(analyser, samples, float(rate));

        QByteArray out;
        if (!runCapture(aubioPitch, {"-i", c.file, "-u", "midi"}, out)) {
            std::printf("aubiopitch failed on %s\n", qPrintable(c.file));
            return;
        }
        PitchScore &a = theirs[pitchLabels[i]];
        // aubio rows with pitch 0 (unvoiced) are skipped, so aubio is scored only on its voiced
        // frames.
        for (const auto &row : columns(out))
            if (row.second > 0 && row.first >= 0.15 && row.first <= c.seconds - 0.15)
                a.add(row.second, c.truthAt(row.first));
    }
    std::printf("%-12s %22s %22s\n", "set", "analyser: gross/estimates", "aubiopitch (yinfft)");
    PitchScore allOurs, allTheirs;
    // The labels are printed in a fixed order, and "all" sums exactly these four.
    for (const QString &label : {QStringLiteral("clean"), QStringLiteral("snr 20 dB"), QStringLiteral("snr 10 dB"), QStringLiteral("glide")}) {
        const PitchScore &o = ours[label];
        const PitchScore &a = theirs[label];
        allOurs.estimates += o.estimates;
        allOurs.gross += o.gross;
        allTheirs.estimates += a.estimates;
        allTheirs.gross += a.gross;
        std::printf("%-12s %8.2f %% of %6d %12.2f %% of %6d\n", qPrintable(label), 100.0 * o.gross / std::max(o.estimates, 1),
                    o.estimates, 100.0 * a.gross / std::max(a.estimates, 1), a.estimates);
    }
    std::printf("%-12s %8.2f %% of %6d %12.2f %% of %6d\n", "all", 100.0 * allOurs.gross / std::max(allOurs.estimates, 1),
                allOurs.estimates, 100.0 * allTheirs.gross / std::max(allTheirs.estimates, 1), allTheirs.estimates);
    std::printf("estimates are per analysis step: 2048 samples for the analyser, 256 for aubiopitch\n");
    {
        // Speed on all the files joined into one recording.
        QStringList all;
        for (const PitchCase &c : pitchCases)
            all << c.file;
        const QString joined = temp("joined");
        TWaveMono samples;
        uint rate = 0;
        // Given several inputs and one output, sox joins them end to end in order.
        if (!runTool(sox, all + QStringList{joined}, error) || !readWave(joined, samples, rate, error)) {
            std::printf("sox failed: %s\n", qPrintable(error));
            return;
        }
        const double audioSeconds = samples.size() / double(rate);
        TWaveAnalyser analyser;
        QElapsedTimer timer;
        timer.start();
        // Only the analyser is timed here, in process. aubiopitch's time below includes process
        // startup and file reading.
        runAnalyser(analyser, samples, float(rate));
        const double ourSeconds = timer.nsecsElapsed() / 1e9;
        QByteArray out;
        double theirSeconds = 0;
        runCapture(aubioPitch, {"-i", joined, "-u", "midi"}, out, &theirSeconds);
        std::printf("real time on %.0f s: analyser %.0fx (one core, in process), aubiopitch %.0fx (whole program)\n",
                    audioSeconds, audioSeconds / ourSeconds, audioSeconds / theirSeconds);
    }

    compareWaveForms(sox, aubioPitch, temp);

    // Clap onsets.
    std::printf("\nClap onsets: sox noise clicks (10 ms, logarithmic decay) 250..750 ms apart, 40 per file, in\n"
                "-60 dBFS noise; a hit is the nearest detection within 50 ms of a click.\n");
    // One set of click files. volume is passed to sox's vol effect; distractor adds a harmonic
    // tone on top of the clicks.
    struct OnsetSet
    {
        QString label;
        uint rate;
        double volume;
        bool distractor;
    };
    const QVector<OnsetSet> sets = {{"peak 0.6", 44100, 0.9, false},
                                    {"peak 0.35", 44100, 0.5, false},
                                    {"peak 0.12", 44100, 0.2, false},
                                    {"peak 0.2", 44100, 0.33, false},
                                    {"peak 0.1", 44100, 0.17, false},
                                    {"peak 0.05", 44100, 0.083, false},
                                    {"peak 0.6 48k", 48000, 0.9, false},
                                    {"with a tone", 44100, 0.9, true}};
    std::printf("%-14s %28s %28s\n", "set", "analyser: hit/miss/false med p99 ms", "aubioonset (hfc)");
    OnsetScore ourTotal, theirTotal;
    // The fixed seed makes the gaps the same on every run. The generator carries on across sets,
    // so each set gets its own gaps.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> gapOf(0.25, 0.75);
    for (const OnsetSet &set : sets) {
        QVector<double> starts;
        QStringList pads = {"pad"};
        double t = 0.5;
        const double click = 0.01;
        for (int i = 0; i < 40; ++i) {
            // The first click starts after 0.5 s; each later one starts after the previous click's
            // 10 ms plus a gap of 0.25 to 0.75 s. For example, with a gap g, the second click
            // starts at 0.5 + 0.01 + g.
            const double gap = i == 0 ? 0.5 : gapOf(gen);
            if (i > 0)
                t += click + gap;
            starts << t;
            // sox pad takes "length@position". Positions are in the unpadded stream, where click i
            // begins at i * 10 ms, so each gap of silence lands just before its click.
            pads << QStringLiteral("%1@%2").arg(gap, 0, 'f', 4).arg(i * click, 0, 'f', 4);
        }
        // Half a second of silence after the last click, which ends at 0.4 s in the unpadded
        // stream.
        pads << QStringLiteral("0.5@%1").arg(40 * click, 0, 'f', 4);
        const QString clicks = temp("clicks");
        // -R makes sox repeatable. One 10 ms white-noise click gets a logarithmic fade-out over
        // its full length and the set's volume; repeat 39 gives 40 clicks before the pads are
        // applied.
        if (!runTool(sox, QStringList{"-R", "-n", "-r", QString::number(set.rate), "-b", "16", "-c", "1", clicks, "synth",
                                      QString::number(click), "whitenoise", "fade", "l", "0", QString::number(click),
                                      QString::number(click), "vol", QString::number(set.volume), "repeat", "39"}
                                + pads,
                     error)) {
            std::printf("sox failed: %s\n", qPrintable(error));
            return;
        }
        TWaveMono samples;
        uint rate = 0;
        readWave(clicks, samples, rate, error);
        // A -60 dBFS noise floor (rms 0.001) under every set.
        const TFloat32Vect floor = whiteNoise(samples.size(), 0.001 * std::sqrt(3.0), rate);
        for (int i = 0; i < samples.size(); ++i) {
            samples[i] += floor[size_t(i)];
            if (set.distractor) {
                double v = 0;
                for (int k = 1; k <= 8; ++k)
                    v += 0.1 / k * std::sin(2.0 * M_PI * 220.0 * k * i / rate);
                samples[i] += float(v);
            }
        }
        const QString file = temp("onsets");
        // The analyser gets the float samples in memory, while aubioonset reads this 16-bit copy.
        writeWave(file, samples, rate);

        TWaveAnalyser analyser;
        analyser.analysisMode = TWaveAnalyser::ClapMode;
        QVector<double> ourTimes;
        // Clap times arrive in ms and are kept in seconds, to match starts.
        QObject::connect(&analyser, &TWaveAnalyser::clapEvent, [&](int time, float) { ourTimes << time / 1000.0; });
        runAnalyser(analyser, samples, float(rate));
        QByteArray out;
        if (!runCapture(aubioOnset, {"-i", file}, out)) {
            std::printf("aubioonset failed\n");
            return;
        }
        QVector<double> theirTimes;
        // aubioonset prints one onset time per line, read from the first column.
        for (const auto &row : columns(out))
            theirTimes << row.first;
        OnsetScore o, a;
        o.match(starts, ourTimes);
        a.match(starts, theirTimes);
        // The totals pool the raw timing errors, so the "all" percentiles come from every hit
        // rather than from per-set figures.
        for (OnsetScore *s : {&o, &a}) {
            OnsetScore &total = s == &o ? ourTotal : theirTotal;
            total.truth += s->truth;
            total.found += s->found;
            total.falseAlarms += s->falseAlarms;
            total.errorsMs += s->errorsMs;
        }
        std::printf("%-14s %6d/%3d/%3d %6.1f %6.1f %9d/%3d/%3d %6.1f %6.1f\n", qPrintable(set.label), o.found,
                    o.truth - o.found, o.falseAlarms, percentile(o.errorsMs, 0.5), percentile(o.errorsMs, 0.99), a.found,
                    a.truth - a.found, a.falseAlarms, percentile(a.errorsMs, 0.5), percentile(a.errorsMs, 0.99));
    }
    std::printf("%-14s %6d/%3d/%3d %6.1f %6.1f %9d/%3d/%3d %6.1f %6.1f\n", "all", ourTotal.found,
                ourTotal.truth - ourTotal.found, ourTotal.falseAlarms, percentile(ourTotal.errorsMs, 0.5),
                percentile(ourTotal.errorsMs, 0.99), theirTotal.found, theirTotal.truth - theirTotal.found,
                theirTotal.falseAlarms, percentile(theirTotal.errorsMs, 0.5), percentile(theirTotal.errorsMs, 0.99));
}

// ---- Sound font instruments ------------------------------------------------------------------

// The two General MIDI fonts of Debian (timgm6mb-soundfont, fluid-soundfont-gm).
const QStringList &fontFiles()
{
    static const QStringList files = {QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"),
                                      QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2")};
    return files;
}

struct Instrument
{
    int program;
    const char *name;
    // Key ranges differ by instrument, always within 36..84.
    int low; // the keys played, each of them, within the detector's range 36..84
    int high;
};

const QVector<Instrument> &instruments()
{
    // Fourteen instruments, each given by its 0-based General MIDI program number.
    static const QVector<Instrument> list = {
        {0, "grand piano", 36, 84},    {4, "electric piano", 36, 84}, {19, "church organ", 36, 84},
        {20, "reed organ", 36, 84},    {24, "nylon guitar", 40, 84},  {33, "fingered bass", 36, 60},
        {40, "violin", 55, 84},        {42, "cello", 36, 72},         {52, "choir", 48, 79},
        {56, "trumpet", 54, 82},       {65, "alto sax", 49, 80},      {71, "clarinet", 50, 84},
        {73, "flute", 60, 84},         {81, "sawtooth lead", 36, 84}};
    return list;
}

// One key's outcome for both detectors.
struct KeyResult
{
    int key = 0;
    int ourSteps = 0, ourGross = 0;         // analysis steps inside the note; those off by more than 50 cents or without a pitch
    int theirSteps[2] = {0, 0}, theirGross[2] = {0, 0}; // aubiopitch with its defaults, and with -s -100
    QVector<double> ourPitches, theirPitches; // the estimates in the scored part (aubio's with -s -100)
    int firstNote = 0;  // the analyser's first note-on after the key started, 0 for none
    int extraNotes = 0; // further note-ons while the key sounded or died away
    // Seconds from the key's start to its first note-on; NaN when there was none.
    double latency = NAN;
};

struct Tally
{
    int ourSteps = 0, ourGross = 0, theirSteps[2] = {0, 0}, theirGross[2] = {0, 0};
    int keys = 0, right = 0, extra = 0, split = 0;
    QVector<double> latencies;
    // right counts keys whose first note-on is the key itself. Only those keys contribute a
    // latency, so a wrong first note adds no timing.
    void add(const KeyResult &k)
    {
        ourSteps += k.ourSteps;
        ourGross += k.ourGross;
        for (int a = 0; a < 2; ++a) {
            theirSteps[a] += k.theirSteps[a];
            theirGross[a] += k.theirGross[a];
        }
        ++keys;
        right += k.firstNote == k.key ? 1 : 0;
        extra += k.extraNotes;
        split += k.extraNotes > 0 ? 1 : 0;
        if (k.firstNote == k.key)
            latencies << k.latency;
    }
    // Merges another tally, so rows can be summed into per-level, per-instrument and overall
    // totals.
    void add(const Tally &t)
    {
        ourSteps += t.ourSteps;
        ourGross += t.ourGross;
        for (int a = 0; a < 2; ++a) {
            theirSteps[a] += t.theirSteps[a];
            theirGross[a] += t.theirGross[a];
        }
        keys += t.keys;
        right += t.right;
        extra += t.extra;
        split += t.split;
        latencies += t.latencies;
    }
    // Percentages of steps. A tally with no steps reads 0%, which happens for aubio when it did
    // not run.
    double ours() const { return 100.0 * ourGross / std::max(ourSteps, 1); }
    double theirs(int a) const { return 100.0 * theirGross[a] / std::max(theirSteps[a], 1); }
    // aubio's better setting on these keys.
    double theirBest() const { return std::min(theirs(0), theirs(1)); }
    // The number of right first notes confirmed within the given number of seconds.
    int within(double seconds) const
    {
        return int(std::count_if(latencies.begin(), latencies.end(), [seconds](double l) { return l <= seconds; }));
    }
    void print(const QString &label) const
    {
        const double best = theirBest();
        // The mark is '<' when the analyser has fewer gross errors than aubio's best setting.
        // percentile(…, 1.0) is the longest latency; the latency columns print NaN when no key was
        // right.
        std::printf("%-30s %7.2f%% %7.2f%% %c %7.2f%% %7.2f%% %4d/%3d %4d %5.0f %5.0f %5.0f %5.1f%% %5.1f%%\n",
                    qPrintable(label), ours(), best, ours() < best ? '<' : ours() == best ? '=' : '>', theirs(0),
                    theirs(1), right, keys, extra, percentile(latencies, 0.5) * 1000.0,
                    percentile(latencies, 0.9) * 1000.0, percentile(latencies, 1.0) * 1000.0,
                    100.0 * within(0.15) / std::max(int(latencies.size()), 1),
                    100.0 * within(0.25) / std::max(int(latencies.size()), 1));
    }
};

// Writes 32-bit float samples, so that both detectors read exactly what was rendered, quiet keys too.
bool writeFloatWave(const QString &path, const TWaveMono &samples, uint rate)
{
    // Same layout as writeWave, but 32-bit IEEE float (format 3) with 4 bytes per sample, and no
    // clamping.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    const quint32 bytes = quint32(samples.size()) * 4;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(3) << quint16(1) << quint32(rate) << quint32(rate * 4) << quint16(4) << quint16(32);
    out.writeRawData("data", 4);
    out << bytes;
    for (float v : samples)
        out << v;
    return out.status() == QDataStream::Ok;
}

// Seconds each key is held, which is also where its scored window ends.
constexpr double heldSeconds = 1.0;
// The steps scored: those whose window's middle lies from this long after the key's start to its end.
constexpr double scoredFrom = 0.1;

// Every key of the instrument's range, each after a short silence (its length varying, so keys start
// anywhere within an analysis step), held a second, then let go; each key scaled so that its peak
// is at the level in dBFS. One file per instrument and level for aubiopitch.
QVector<KeyResult> playInstrument(TMidiOutputFluidsynth &synth, const Instrument &instrument, double peakDb,
                                  const QString &file, const QString &aubioPitch)
{
    // Everything below runs at the synthesizer's rate, not benchRate.
    const int rate = synth.sampleRate();
    TWaveMono all;
    QVector<double> onsets;
    QVector<KeyResult> keys;
    for (int key = instrument.low, i = 0; key <= instrument.high; ++key, ++i) {
        // The lead silence cycles through 8 lengths, from 0.25 to 0.25 + 7 × 0.0131 ≈ 0.342 s. For
        // example, i = 3 gives 0.2893 s.
        const double lead = 0.25 + 0.0131 * (i % 8);
        TWaveMono samples = renderKey(synth, instrument.program, key, lead, heldSeconds);
        float peak = 0.0f;
        for (float v : samples)
            peak = std::max(peak, std::fabs(v));
        // The gain puts the key's peak at 10^(peakDb/20): -6 dB gives 0.501 and -45 dB gives about
        // 0.0056. A silent render gets gain 0 and stays silent.
        const float gain = peak > 0.0f ? float(std::pow(10.0, peakDb / 20.0) / peak) : 0.0f;
        for (float &v : samples)
            v *= gain;
        // The key's start in the joined recording, in seconds. Onsets only grow, which keyAt's
        // binary search relies on.
        onsets << (all.size() + lead * rate) / double(rate);
        all += samples;
        KeyResult k;
        k.key = key;
        keys << k;
    }
    // Index of the last onset at or before t, or -1 before the first key. With onsets {0.25, 1.6},
    // t = 1.0 gives 0 and t = 0.1 gives -1.
    auto keyAt = [&](double t) { return int(std::upper_bound(onsets.begin(), onsets.end(), t) - onsets.begin()) - 1; };
    // Scored times run from 0.1 s to 1.0 s after the key's onset. Release tails and the next key's
    // lead silence are not scored.
    auto scored = [&](int i, double t) { return i >= 0 && t >= onsets[i] + scoredFrom && t <= onsets[i] + heldSeconds; };
    // !(estimate > 0) also catches NaN, so a missing or unusable pitch counts as a gross error.
    auto wrong = [](double estimate, int key) { return !(estimate > 0.0) || std::fabs(estimate - key) > 0.5; };

    TWaveAnalyser analyser;
    // Every step reports its level; a step with a pitch reports that after it.
    QMap<int, double> pitchAt;
    QVector<int> steps;
    QObject::connect(&analyser, &TWaveAnalyser::pitchDetected,
                     [&](int time, int note, float err, float) { pitchAt[time] = note + err; });
    QObject::connect(&analyser, &TWaveAnalyser::soundDetected, [&](int time, float, float) { steps << time; });
    QObject::connect(&analyser, &TWaveAnalyser::noteChanged, [&](int note, bool on) {
        if (!on)
            return;
        // Note-on time is taken from the samples the analyser has consumed when the signal fires,
        // so latency includes the analyser's delay in confirming a note.
        const double now = analyser.totalSamples() / double(rate);
        const int i = keyAt(now);
        if (i < 0)
            return;
        // The first note-on in a key's span is kept even if it is wrong. Later ones, up to the
        // next key's onset, count as extra notes.
        if (keys[i].firstNote == 0) {
            keys[i].firstNote = note;
            keys[i].latency = now - onsets[i];
        } else {
            ++keys[i].extraNotes;
        }
    });
    runAnalyser(analyser, all, float(rate));
    for (int time : steps) {
        const double t = time / 1000.0;
        const int i = keyAt(t);
        if (!scored(i, t))
            continue;
        ++keys[i].ourSteps;
        // Steps without a pitch read 0 from pitchAt and so count as gross errors.
        keys[i].ourGross += wrong(pitchAt.value(time, 0.0), keys[i].key) ? 1 : 0;
        if (pitchAt.value(time, 0.0) > 0.0)
            keys[i].ourPitches << pitchAt.value(time);
    }

    // Without aubio, or if the file can't be written, only the analyser's figures are returned,
    // and aubio's counts stay at zero.
    if (aubioPitch.isEmpty() || !writeFloatWave(file, all, uint(rate)))
        return keys;
    // Two runs of aubiopitch: its defaults, and with -s -100 added.
    const QStringList settings[2] = {{}, {"-s", "-100"}};
    for (int a = 0; a < 2; ++a) {
        QByteArray out;
        // A failed run leaves that setting's counts at zero for every key.
        if (!runCapture(aubioPitch, QStringList{"-i", file, "-u", "midi"} + settings[a], out))
            continue;
        for (const auto &row : columns(out)) {
            const int i = keyAt(row.first);
            if (!scored(i, row.first))
                continue;
            ++keys[i].theirSteps[a];
            keys[i].theirGross[a] += wrong(row.second, keys[i].key) ? 1 : 0;
            // Only the -s -100 run's pitches are kept for the per-key median.
            if (a == 1 && row.second > 0.0)
                keys[i].theirPitches << row.second;
        }
    }
    QFile::remove(file);
    return keys;
}

// The notes the analyser makes of ten seconds of silence and of white noise at several levels.
void noiseNotes(const QString &aubioNotes, const std::function<QString(const char *)> &temp)
{
    std::printf("\nNotes made of 10 s of silence and of white noise (analyser; aubionotes for reference)\n");
    // -200 dB stands for silence: anything at or below -100 leaves the samples at zero.
    for (double db : {-200.0, -60.0, -50.0, -40.0, -30.0, -20.0}) {
        TWaveMono samples(int(benchRate * 10), 0.0f);
        if (db > -100.0) {
            // The seed is the level's magnitude, for example 60, so each level gets different
            // noise.
            const TFloat32Vect noise = whiteNoise(samples.size(), std::pow(10.0, db / 20.0) * std::sqrt(3.0), unsigned(-db));
            samples = TWaveMono(noise.begin(), noise.end());
        }
        TWaveAnalyser analyser;
        int notes = 0;
        QObject::connect(&analyser, &TWaveAnalyser::noteChanged, [&](int, bool on) { notes += on ? 1 : 0; });
        runAnalyser(analyser, samples, benchRate);
        // Stays -1 when aubionotes is missing, the write fails or the run fails. Otherwise it is
        // the number of non-empty output lines.
        int theirs = -1;
        const QString file = temp("noise");
        QByteArray out;
        if (!aubioNotes.isEmpty() && writeWave(file, samples, uint(benchRate))
            && runCapture(aubioNotes, {"-i", file}, out))
            theirs = int(columns(out).size());
        std::printf("%-28s %6d notes %8d notes\n",
                    qPrintable(db < -100.0 ? QStringLiteral("silence") : QStringLiteral("noise %1 dBFS").arg(db)), notes,
                    theirs);
    }
}

// BENCH_ANALYSIS_PROGRAMS (comma-separated General MIDI programs) narrows the instruments played.
bool instrumentChosen(int program)
{
    const QString chosen = qEnvironmentVariable("BENCH_ANALYSIS_PROGRAMS");
    // Unset or empty means every program. Entries must match exactly, so "0,19" selects programs 0
    // and 19, while "0, 19" would miss 19 because of the space.
    return chosen.isEmpty() || chosen.split(QLatin1Char(',')).contains(QString::number(program));
}

void compareSoundFonts()
{
    const QString aubioPitch = findTool(QStringLiteral("aubiopitch"));
    const QString aubioNotes = findTool(QStringLiteral("aubionotes"));
    if (aubioPitch.isEmpty())
        std::printf("\naubiopitch is not installed (Debian aubio-tools): the analyser's figures only.\n");
    QTemporaryDir dir;
    int counter = 0;
    auto temp = [&](const char *stem) { return dir.filePath(QStringLiteral("%1_%2.wav").arg(stem).arg(++counter)); };
    // Setting the variable at all enables the per-key lines, even with an empty value.
    const bool details = qEnvironmentVariableIsSet("BENCH_ANALYSIS_KEYS");
    // The synthesizer's reverb and chorus as the library has them by default, as a render of a
    // MIDI file would have them.
    TProgramSettings::instance()->fluidsynthReverb = true;
    TProgramSettings::instance()->fluidsynthChorus = true;
    // Three peak levels per instrument, from loud to very quiet.
    const QVector<double> levels = {-6.0, -20.0, -45.0};
    std::printf("\nGeneral MIDI instruments: every key of each instrument's range, held %.1f s after a short silence,\n"
                "scaled to a peak level in dBFS, rendered offline by the program's synthesizer (reverb and\n"
                "chorus on). Gross errors: the analysis steps whose window's middle lies %.1f..%.1f s into the key\n"
                "that are more than 50 cents off or without a pitch, analyser against aubiopitch (yinfft; the\n"
                "better of its defaults and -s -100, then each); the analyser's first note on each key\n"
                "(right/keys) and the further notes it made; confirmation time of the right first note after the\n"
                "key started (median, 90th percentile and longest in ms, share within 0.15 and 0.25 s).\n",
                heldSeconds, scoredFrom, heldSeconds);
    QMap<QString, Tally> byLevel;
    QMap<QString, Tally> byInstrument;
    Tally everything;
    int rows = 0, rowsWon = 0, rowsEven = 0;
    QStringList lost;
    for (const QString &font : fontFiles()) {
        const QString fontName = QFileInfo(font).completeBaseName();
        if (!QFile::exists(font)) {
            std::printf("\nSound font %s is not installed: skipped.\n", qPrintable(font));
            continue;
        }
        // The font must be in the settings before the synthesizer is constructed and opened.
        TProgramSettings::instance()->soundFontFilename = font;
        TMidiOutputFluidsynth synth(QStringLiteral("bench"));
        synth.setOfflineRendering(true);
        // open() returns an empty string on success; anything else skips this font.
        if (!synth.open().isEmpty()) {
            std::printf("\nThe synthesizer did not open with %s\n", qPrintable(font));
            continue;
        }
        std::printf("\n%-30s %8s %8s %9s %8s %8s %8s %4s %17s %13s\n", qPrintable(fontName + ", peak level"),
                    "analyser", "aubio", "", "default", "-s -100", "notes", "more", "confirmed ms", "within");
        for (const Instrument &instrument : instruments()) {
            if (!instrumentChosen(instrument.program))
                continue;
            for (double level : levels) {
                // Each instrument and level gets a fresh file name; playInstrument removes the
                // file after its aubio runs.
                const QVector<KeyResult> keys = playInstrument(synth, instrument, level, temp("keys"), aubioPitch);
                Tally t;
                for (const KeyResult &k : keys)
                    t.add(k);
                const QString label = QStringLiteral("%1 %2 dB").arg(QLatin1String(instrument.name)).arg(level);
                t.print(label);
                ++rows;
                // The doubles are compared exactly, so "as few" needs identical rates.
                if (t.ours() < t.theirBest())
                    ++rowsWon;
                else if (t.ours() == t.theirBest())
                    ++rowsEven;
                else
                    lost << fontName + QLatin1Char(' ') + label;
                // QMap orders its keys as strings, so the summary rows print in that order, not in
                // the loop's order.
                byLevel[QStringLiteral("%1 %2 dB").arg(fontName).arg(level)].add(t);
                byInstrument[QLatin1String(instrument.name)].add(t);
                everything.add(t);
                if (details)
                    for (const KeyResult &k : keys)
                        if (k.firstNote != k.key || k.ourGross > 0 || k.extraNotes > 0 || !(k.latency <= 0.25))
                            std::printf("    key %d: first note %d after %.0f ms, %d more, gross %d of %d (aubio %d of %d, "
                                        "%d of %d); median pitch %.2f (aubio %.2f)\n",
                                        k.key, k.firstNote, k.latency * 1000.0, k.extraNotes, k.ourGross, k.ourSteps,
                                        k.theirGross[0], k.theirSteps[0], k.theirGross[1], k.theirSteps[1],
                                        percentile(k.ourPitches, 0.5), percentile(k.theirPitches, 0.5));
            }
        }
        // Closed before the next font is loaded into the settings.
        synth.close();
    }
    std::printf("\n%-30s %8s %8s %9s %8s %8s %8s %4s %17s %13s\n", "by font and level", "analyser", "aubio", "",
                "default", "-s -100", "notes", "more", "confirmed ms", "within");
    for (auto it = byLevel.constBegin(); it != byLevel.constEnd(); ++it)
        it.value().print(it.key());
    std::printf("\n%-30s\n", "by instrument, both fonts");
    for (auto it = byInstrument.constBegin(); it != byInstrument.constEnd(); ++it)
        it.value().print(it.key());
    everything.print(QStringLiteral("all"));
    std::printf("rows where the analyser has fewer gross errors than aubio: %d, as few: %d, more: %d of %d; keys with "
                "more than one note: %d of %d\n",
                rowsWon, rowsEven, int(lost.size()), rows, everything.split, everything.keys);
    for (const QString &row : lost)
        std::printf("    more: %s\n", qPrintable(row));
    // The font and effects settings are cleared before the noise test.
    TProgramSettings::instance()->soundFontFilename.clear();
    TProgramSettings::instance()->fluidsynthReverb = false;
    TProgramSettings::instance()->fluidsynthChorus = false;
    // Runs after the fonts and uses the same temporary directory.
    noiseNotes(aubioNotes, temp);
}

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object exists for the whole run, before any analyser, process or
    // synthesizer is made.
    QCoreApplication app(argc, argv);
    bool compare = true;
    bool benchmarks = true;
    bool fonts = true;
    std::vector<char *> args;
    // The program's own flags are taken out and everything else, argv[0] included, goes to Google
    // Benchmark. Flags apply in order: "--compare-only --no-compare" turns everything off.
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--no-compare")
            compare = fonts = false;
        else if (QByteArray(argv[i]) == "--compare-only")
            benchmarks = false;
        else if (QByteArray(argv[i]) == "--fonts-only")
            benchmarks = compare = false, fonts = true;
        else
            args.push_back(argv[i]);
    }
    if (benchmarks) {
        int count = int(args.size());
        // Initialize may consume the flags it recognises, so count is passed by pointer.
        benchmark::Initialize(&count, args.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    if (compare)
        compareWithAubio();
    if (fonts)
        compareSoundFonts();
    return 0;
}
