/*
 * Builds test signals and drives the wave analyser with them: tones made in code, seeded noise, a
 * voice-like melody, keys rendered by the FluidSynth output, and WAVE files that are either read
 * directly or played through the null wave system's file input. External tools run with a bounded
 * wait for start and finish. Samples reach the analyser through FeedInput, which emits fixed-size
 * buffers between begin and end on the caller's thread, or through analyseFile, which waits on
 * queued signals from the file input's thread. AnalyserLog appends the analyser's signals to
 * vectors that a test inspects afterwards and clears between takes.
 */
#include "analysistestutil.h"

#include "core/programsettings.h"
#include "core/taskresult.h"
#include "sound/mididevices/midifluidsynth.h"
#include "sound/wave/wavesystemnull.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace analysis_test {

TFloat32Vect harmonicTone(double frequency, double sampleRate, int count, const QVector<double> &amplitudes,
                          double phase)
{
    // Partial k+1 gets amplitudes[k], and the phase is multiplied by the harmonic number so the
    // whole waveform shifts together. For example, amplitudes {1, 0.5} at 100 Hz and 1000 Hz give
    // sin(0.2πi + phase) + 0.5 sin(0.4πi + 2 phase); an empty list gives silence.
    TFloat32Vect out(size_t(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        double v = 0.0;
        for (int k = 0; k < amplitudes.size(); ++k)
            v += amplitudes[k] * std::sin(2.0 * M_PI * frequency * (k + 1) * double(i) / sampleRate + phase * (k + 1));
        out[size_t(i)] = float(v);
    }
    return out;
}

TFloat32Vect sine(double frequency, double sampleRate, int count, double amplitude)
{
    // A single partial at zero phase, so the samples are amplitude · sin(2π f i / rate).
    return harmonicTone(frequency, sampleRate, count, {amplitude});
}

TFloat32Vect whiteNoise(int count, double amplitude, unsigned seed)
{
    // The fixed seed makes the noise repeatable between runs; the values are uniform in
    // [-amplitude, amplitude).
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-amplitude, amplitude);
    TFloat32Vect out(static_cast<size_t>(count), 0.0f);
    for (float &v : out)
        v = float(dist(gen));
    return out;
}

TFloat32Vect sungMelody(const QVector<QPair<int, int>> &notes, double sampleRate, double vibratoCents, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    TFloat32Vect out;
    double phase = 0.0;
    // The vibrato phase starts at a random point and carries on across notes instead of restarting
    // at each one.
    double vibratoPhase = 2.0 * M_PI * uniform(gen);
    double wander = 0.0;      // cents, low-passed noise
    double periodJitter = 0.0; // cents, new at every period
    double shimmer = 1.0;
    // This is the coefficient of a one-pole low-pass filter: at 44100 Hz it is 1/2205, about
    // 0.00045, so wander settles over roughly 2205 samples.
    const double wanderStep = 1.0 / (0.05 * sampleRate); // 50 ms time constant
    for (const auto &note : notes) {
        const int count = int(note.second * sampleRate / 1000.0);
        const double vibratoHz = 5.0 + uniform(gen);
        for (int i = 0; i < count; ++i) {
            const double t = i / sampleRate;
            // About 10 cents of slow wander, 0.6 % (10 cents) of period-to-period jitter.
            wander += wanderStep * (10.0 * std::sqrt(2.0 / wanderStep) * normal(gen) - wander);
            // The scoop starts a semitone (-100 cents) flat and decays with a 50 ms time constant:
            // at t = 0.1 s it is -100·e^-2, about -13.5 cents.
            const double scoop = -100.0 * std::exp(-t / 0.05);
            // The vibrato depth ramps linearly to full over the first 200 ms of each note.
            const double vibrato = vibratoCents * std::min(1.0, t / 0.2) * std::sin(vibratoPhase);
            const double cents = scoop + vibrato + wander + periodJitter;
            // Converts the MIDI note plus cents to Hz: note 69 is 440 Hz, and note 60 with 0 cents
            // gives about 261.63 Hz.
            const double f = 440.0 * std::pow(2.0, (note.first - 69.0) / 12.0 + cents / 1200.0);
            vibratoPhase += 2.0 * M_PI * vibratoHz / sampleRate;
            const double before = phase;
            phase += 2.0 * M_PI * f / sampleRate;
            // The phase crossing a multiple of 2π marks the start of a new period. The jitter and
            // shimmer are drawn afresh only here, so they stay constant within each period.
            if (std::floor(phase / (2.0 * M_PI)) != std::floor(before / (2.0 * M_PI))) {
                periodJitter = 10.0 * normal(gen);
                shimmer = 1.0 + 0.05 * normal(gen);
            }
            double v = 0.0;
            // Partials are kept below rate/2.2 to stay clear of Nyquist. At 44100 Hz the limit is
            // about 20045 Hz, so a 440 Hz note keeps all 12 partials (12·440 = 5280).
            for (int k = 1; k <= 12 && f * k < sampleRate / 2.2; ++k) {
                const double fk = f * k;
                // These are gain bumps of up to 3× near 700 Hz and 2.5× near 1200 Hz, applied on
                // top of the 1/k fall of the partials.
                const double formants = 1.0 + 2.0 * std::exp(-std::pow((fk - 700.0) / 200.0, 2.0))
                                        + 1.5 * std::exp(-std::pow((fk - 1200.0) / 250.0, 2.0));
                v += formants / k * std::sin(k * phase);
            }
            // This is a 30 ms linear fade in and a 30 ms fade out; between the fades both factors
            // are 1.
            const double envelope = std::min(1.0, t / 0.03) * std::min(1.0, (note.second / 1000.0 - t) / 0.03);
            out.push_back(float(0.1 * shimmer * envelope * v));
        }
        // The 60 ms breath is 2646 zero samples at 44100 Hz.
        out.insert(out.end(), size_t(0.06 * sampleRate), 0.0f);
    }
    return out;
}

TWaveMono renderKey(TMidiOutputFluidsynth &synth, int program, int key, double leadSeconds, double heldSeconds,
                    int velocity)
{
    const int rate = synth.sampleRate();
    // Renders interleaved stereo frames for the given time and appends their two-channel average,
    // so every call extends the same mono result.
    auto renderMono = [&](double seconds, TWaveMono &into) {
        std::vector<float> stereo(size_t(2 * int(rate * seconds)));
        synth.render(stereo.data(), int(stereo.size() / 2));
        for (size_t i = 0; i + 1 < stereo.size(); i += 2)
            into.append(0.5f * (stereo[i] + stereo[i + 1]));
    };
    TWaveMono mono;
    // Sends a program change on MIDI channel 0, with the program in the second byte.
    synth.sendShort(quint32(0xC0 | (program << 8)));
    renderMono(leadSeconds, mono);
    // Note on: the key goes in the second byte and the velocity in the third.
    synth.sendShort(quint32(0x90 | (key << 8) | (velocity << 16)));
    renderMono(heldSeconds, mono);
    // Note off with velocity 0. The one second rendered afterwards captures the release tail.
    synth.sendShort(quint32(0x80 | (key << 8)));
    renderMono(1.0, mono);
    return mono;
}

const char *const kFluidR3Font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
const char *const kMuseScoreLiteFont = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";

QString openSynth(TMidiOutputFluidsynth &synth, const QString &font)
{
    // An empty font checks whether the default font is available; a named font only has to exist
    // on disk.
    if (font.isEmpty() ? !TMidiOutputFluidsynth::isAvailable() : !QFile::exists(font))
        return QStringLiteral("The sound font %1 is not installed").arg(font.isEmpty() ? QStringLiteral("(default)") : font);
    // The font name must be set before open(), because that is the call that loads it.
    TProgramSettings::instance()->soundFontFilename = font;
    synth.setOfflineRendering(true);
    return synth.open();
}

void scaleToPeak(TWaveMono &samples, double peakDb)
{
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    // Silence is left untouched, which also avoids dividing by a zero peak.
    if (peak <= 0.0f)
        return;
    // For example, peakDb = -6 gives a target of 10^(-0.3) ≈ 0.501, so a peak of 0.25 is scaled by
    // about 2.0.
    const float gain = float(std::pow(10.0, peakDb / 20.0)) / peak;
    for (float &v : samples)
        v *= gain;
}

double centsBetween(double note, double expectedNote)
{
    // Notes are in semitones, so a difference of 0.25 is 25 cents.
    return (note - expectedNote) * 100.0;
}

QString findTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

bool runTool(const QString &program, const QStringList &arguments, QString &error, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // Allows ten seconds for the program to start, separately from the time limit on finishing.
    if (!process.waitForStarted(10000)) {
        error = QStringLiteral("%1 did not start").arg(program);
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // After a timeout the process is killed and then waited for, so QProcess is not destroyed
        // while the child is still running.
        process.kill();
        process.waitForFinished();
        error = QStringLiteral("%1 did not finish").arg(program);
        return false;
    }
    // A crash or a non-zero exit code reports the command line together with the tool's error
    // output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("%1 %2 failed: %3")
                    .arg(program, arguments.join(' '), QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

bool readWave(const QString &path, TWaveMono &samples, uint &sampleRate, QString &error, int channel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    // The RIFF header is 12 bytes: "RIFF", the total size, then "WAVE". The chunks follow from
    // offset 12.
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") {
        error = QStringLiteral("not a WAVE file");
        return false;
    }
    int format = 0;
    int channels = 0;
    int bits = 0;
    int pos = 12;
    samples.clear();
    // Each chunk has an 8-byte header, a 4-byte id followed by a little-endian size, and then its
    // body.
    while (pos + 8 <= data.size()) {
        const QByteArray id = data.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + pos + 4);
        const char *body = data.constData() + pos + 8;
        // The declared size is checked against the end of the file before any field of the body is
        // read.
        if (pos + 8 + qint64(size) > data.size()) {
            error = QStringLiteral("truncated chunk");
            return false;
        }
        if (id == "fmt ") {
            // The fmt fields used here are the format tag at offset 0, the channel count at 2, the
            // sample rate at 4 and the bits per sample at 14.
            format = qFromLittleEndian<quint16>(body);
            channels = qFromLittleEndian<quint16>(body + 2);
            sampleRate = qFromLittleEndian<quint32>(body + 4);
            bits = qFromLittleEndian<quint16>(body + 14);
            // For the extensible format tag, the real format is the first two bytes of the
            // sub-format at offset 24 (1 for PCM, 3 for float).
            if (format == 0xFFFE && size >= 26)
                format = qFromLittleEndian<quint16>(body + 24);
        } else if (id == "data") {
            const int bytes = bits / 8;
            // A data chunk that comes before any fmt chunk still has zero channels and bits, so it
            // is rejected here.
            if (channels <= 0 || bytes <= 0) {
                error = QStringLiteral("data before format");
                return false;
            }
            if (channel < 0 || channel >= channels) {
                error = QStringLiteral("no channel %1 in %2").arg(channel).arg(channels);
                return false;
            }
            // Bytes left over from an incomplete last frame are dropped: 1001 bytes of 16-bit
            // stereo give 250 frames.
            const int frames = int(size) / (bytes * channels);
            samples.resize(frames);
            for (int i = 0; i < frames; ++i) {
                // Frames are interleaved, so the chosen channel's sample starts at (frame ·
                // channels + channel) · bytes.
                const char *s = body + (qint64(i) * channels + channel) * bytes;
                float v = 0.0f;
                // Integers are scaled to [-1, 1). A 24-bit sample is placed in the top three bytes
                // of a 32-bit word so that its sign comes from the top byte, then divided by 2^31.
                if (format == 3 && bits == 32)
                    v = qFromLittleEndian<float>(s);
                else if (bits == 16)
                    v = float(qFromLittleEndian<qint16>(s)) / 32768.0f;
                else if (bits == 24)
                    v = float(qint32(quint32(quint8(s[0])) << 8 | quint32(quint8(s[1])) << 16
                                     | quint32(quint8(s[2])) << 24)) / 2147483648.0f;
                else if (bits == 32)
                    v = float(qFromLittleEndian<qint32>(s)) / 2147483648.0f;
                samples[i] = v;
            }
            // Only the first data chunk is read; any chunks after it are ignored.
            return true;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one extra byte.
        pos += 8 + int(size) + int(size & 1);
    }
    error = QStringLiteral("no data chunk");
    return false;
}

void FeedInput::feed(const TFloat32Vect &samples, int bufferSize)
{
    // The last buffer may be shorter: 2500 samples with bufferSize 1024 are sent as 1024, 1024 and
    // 452. bufferSize must be positive, because with zero the position never advances.
    for (size_t pos = 0; pos < samples.size(); pos += size_t(bufferSize)) {
        const size_t end = std::min(samples.size(), pos + size_t(bufferSize));
        TWaveMono buffer(int(end - pos));
        std::copy(samples.begin() + long(pos), samples.begin() + long(end), buffer.begin());
        emit bufferIn(buffer);
    }
}

void FeedInput::feed(const TWaveMono &samples, int bufferSize)
{
    // mid() returns only the samples that remain, so the final buffer may be short.
    for (int pos = 0; pos < samples.size(); pos += bufferSize)
        emit bufferIn(samples.mid(pos, bufferSize));
}

AnalyserLog::AnalyserLog(TWaveAnalyser *analyser)
{
    // Each signal's arguments are appended in the order they arrive. Using this as the
    // connection's context ends the connection when the log is destroyed.
    connect(analyser, &TWaveAnalyser::noteChanged, this, [this](int note, bool on) { notes.append({note, on}); });
    connect(analyser, &TWaveAnalyser::clapEvent, this, [this](int time, float level) { claps.append({time, level}); });
    connect(analyser, &TWaveAnalyser::pitchDetected, this,
            [this](int time, int note, float error, float confidence) { pitches.append({time, note, error, confidence}); });
    connect(analyser, &TWaveAnalyser::soundDetected, this,
            [this](int time, float db, float smooth) { levels.append({time, db, smooth}); });
}

void AnalyserLog::clear()
{
    notes.clear();
    claps.clear();
    pitches.clear();
    levels.clear();
}

void analyse(TWaveAnalyser &analyser, const TWaveMono &samples, uint sampleRate, int bufferSize)
{
    FeedInput input;
    analyser.connectInput(&input);
    // begin() emits recordingStarted with the rate before any buffer is sent, so the analyser
    // knows the sample rate first.
    input.begin(sampleRate);
    input.feed(samples, bufferSize);
    input.end();
    // Lets events already posted to this thread run before the input is disconnected and goes out
    // of scope.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    analyser.disconnectInput(&input);
}

bool analyseFile(TWaveAnalyser &analyser, const QString &path, QString &error)
{
    TWaveInputNull input(QStringLiteral("File Input"), false);
    input.setBlockSizes({512});
    TTaskResult result;
    // A file that fails to load reports the full text of the task result.
    if (!input.loadWaveFile(path, result)) {
        error = result.fullText();
        return false;
    }
    analyser.connectInput(&input);
    // Each wait ends on an event queued behind the buffers, so it ends once they have been analysed:
    // the input's "all delivered" (sent from its thread), then the stop the analyser has handled.
    // The bound only stops a test whose input hangs; it is not a measure of speed.
    const int hangBoundMs = 600000;
    bool delivered = false;
    bool analysed = false;
    QEventLoop loop;
    QObject::connect(&input, &TWaveInputNull::samplesDelivered, &loop, [&] {
        delivered = true;
        loop.quit();
    }, Qt::QueuedConnection);
    QObject::connect(&input, &TWaveInput::recordingStopped, &loop, [&] {
        analysed = true;
        loop.quit();
    }, Qt::QueuedConnection);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Start is tried only after open succeeds; an empty string means success.
    error = input.open();
    if (error.isEmpty())
        error = input.start();
    // On failure the analyser is disconnected before returning, because the input is a local that
    // is about to be destroyed.
    if (!error.isEmpty()) {
        analyser.disconnectInput(&input);
        return false;
    }
    bound.start(hangBoundMs);
    // delivered may already be true if the event was handled before the loop started, in which
    // case the first wait is skipped.
    if (!delivered)
        loop.exec();
    // Stopping after delivery queues recordingStopped behind the buffers, and the second wait ends
    // on that signal.
    input.stop();
    input.close();
    // The second wait runs only if the bound has not expired, so a single timeout cannot be spent
    // twice.
    if (delivered && !analysed && bound.isActive())
        loop.exec();
    analyser.disconnectInput(&input);
    if (!delivered || !analysed) {
        error = QStringLiteral("the file input did not deliver %1").arg(path);
        return false;
    }
    return true;
}

} // namespace analysis_test
