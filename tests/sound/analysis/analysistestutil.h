#pragma once
// Signals and files for the analysis tests: tones made in code, WAVE files made by sox and espeak-ng
// into a temporary folder, a wave input that the test feeds buffer by buffer, and a recorder of the
// analyser's signals.
#include "sound/analysis/waveanalyser.h"

class TMidiOutputFluidsynth;

#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace analysis_test {

// A tone of partials at multiples of the frequency with the given amplitudes.
TFloat32Vect harmonicTone(double frequency, double sampleRate, int count, const QVector<double> &amplitudes,
                          double phase = 0.0);
TFloat32Vect sine(double frequency, double sampleRate, int count, double amplitude);
TFloat32Vect whiteNoise(int count, double amplitude, unsigned seed);
double centsBetween(double note, double expectedNote);

// A sung-like melody of (MIDI note, milliseconds) pairs: a voice-like tone (partials falling as 1/k,
// raised by two vowel formants) that scoops into each note from a semitone below, then holds it with
// vibrato of the given depth in cents at 5 to 6 Hz, a slow wander of the pitch and a random jitter of
// every single period; a 60 ms breath follows each note.
TFloat32Vect sungMelody(const QVector<QPair<int, int>> &notes, double sampleRate, double vibratoCents, unsigned seed);

// A key of a General MIDI program played by the synthesizer (open, rendering offline), mono: the
// given silence first, then the key held for the given time at the velocity, then a second of its
// release, after which the synthesizer is silent for the next key.
TWaveMono renderKey(TMidiOutputFluidsynth &synth, int program, int key, double leadSeconds, double heldSeconds,
                    int velocity = 100);
// The larger General MIDI font of Debian (fluid-soundfont-gm) and a second small one
// (musescore-general-soundfont-small), beside the program's default.
extern const char *const kFluidR3Font;
extern const char *const kMuseScoreLiteFont;
// Opens the synthesizer for offline rendering on the font (empty: the program's default General MIDI
// font), or says why not. The caller keeps the program settings in a scope.
QString openSynth(TMidiOutputFluidsynth &synth, const QString &font);
// Scales the samples so that their peak is at the level, in dBFS.
void scaleToPeak(TWaveMono &samples, double peakDb);

// The program on PATH, or empty.
QString findTool(const QString &name);
// Runs a tool; false with the reason (and its error output) in error.
bool runTool(const QString &program, const QStringList &arguments, QString &error, int timeoutMs = 120000);
// One channel (the first by default) of 16-bit, 24-bit, 32-bit integer or 32-bit float WAVE data.
bool readWave(const QString &path, TWaveMono &samples, uint &sampleRate, QString &error, int channel = 0);

// A wave input that the test drives from its own thread, step by step: begin and end a take, and
// hand it samples, which it emits in buffers of the given size.
class FeedInput : public TWaveInput
{
    Q_OBJECT
public:
    FeedInput() : TWaveInput(QStringLiteral("Feed")) {}
    QString open() override { m_opened = true; return QString(); }
    void close() override { m_opened = false; }
    QString start() override { begin(m_sampleRate); return QString(); }
    void stop() override { end(); }

    void begin(uint sampleRate)
    {
        m_sampleRate = sampleRate;
        m_recording = true;
        emit recordingStarted(sampleRate);
    }
    void end()
    {
        m_recording = false;
        emit recordingStopped();
    }
    void feed(const TFloat32Vect &samples, int bufferSize);
    void feed(const TWaveMono &samples, int bufferSize);
};

// Everything the analyser emits, in order.
class AnalyserLog : public QObject
{
    Q_OBJECT
public:
    explicit AnalyserLog(TWaveAnalyser *analyser);

    struct Note { int note; bool on; };
    struct Clap { int time; float level; };
    struct Pitch { int time; int note; float error; float confidence; };
    struct Level { int time; float db; float smoothDb; };
    QVector<Note> notes;
    QVector<Clap> claps;
    QVector<Pitch> pitches;
    QVector<Level> levels;
    void clear();
};

// Feeds a whole signal through an input in buffers and lets the queued deliveries run.
void analyse(TWaveAnalyser &analyser, const TWaveMono &samples, uint sampleRate, int bufferSize = 1024);
// Plays a WAVE file into the analyser through the null wave system's file input (its own thread,
// unpaced, 512-sample blocks) and waits until the take has been analysed. False with the reason.
bool analyseFile(TWaveAnalyser &analyser, const QString &path, QString &error);

} // namespace analysis_test
