#pragma once
// Turns the microphone's sample stream into the events drills answer with: the level of every
// analysis step, detected pitches, the notes a singer starts and ends, and claps. Samples are
// collected into a sliding window; every hop (2048 samples by default, on the latest 4096) the level
// is measured, then either claps are looked for or the pitch is detected, refined, smoothed and fed
// to the tracker, whose note events pass on. Lives and works on the GUI thread; the input's buffers
// and its start and stop reach it through one queue, in the order the input sent them.
#include "sound/analysis/clapdetector.h"
#include "sound/analysis/pitchdetector.h"
#include "sound/analysis/pitchrefiner.h"
#include "sound/analysis/pitchsmoother.h"
#include "sound/analysis/pitchtracker.h"
#include "sound/analysis/waveanalysisoptions.h"
#include "sound/wave/wavesystem.h"

#include <QObject>

class TWaveAnalyser : public QObject
{
    Q_OBJECT
public:
    enum AnalysisMode { LevelOnly = 0, PitchMode = 1, ClapMode = 2 };

    explicit TWaveAnalyser(QObject *parent = nullptr);

    // Connects the input's bufferIn, recordingStarted (one argument) and recordingStopped through
    // queued connections, so a start or stop never overtakes buffers sent before it, whichever
    // thread the input emits them on.
    void connectInput(TWaveInput *input);
    void disconnectInput(TWaveInput *input);

    // Window and hop in samples: the window a power of two from 64 to 65536, the hop 1 to the
    // window; other values leave the configuration as it is. Stops a running analysis.
    void configure(int bufferSize, int bufferStepping);
    void setNoteRange(int low, int high);
    void setExpectedNote(int note, int lengthMsecs);
    void setExpectedNoteLength(bool enabled, int lengthMsecs, bool autoUpdate);
    void setExpectedNoteTolerance(int cents);
    void setOptions(const TWaveAnalysisOptions &options);
    void getOptions(TWaveAnalysisOptions &options) const;

    // Milliseconds of input received since recording started: a clap's age is this less its time.
    int streamMsecs() const;

    bool isActive() const { return m_active; }
    int bufferSize() const { return m_bufferSize; }
    int bufferStepping() const { return m_bufferStepping; }
    float sampleRate() const { return m_sampleRate; }
    float smoothDB() const { return m_smoothDB; }
    quint64 totalSamples() const { return m_totalSamples; }

    TPitchDetector &detector() { return m_detector; }
    TClapDetector &clapDetector() { return m_clapDetector; }
    CPitchRefiner &refiner() { return m_refiner; }
    CPitchSmoother &smoother() { return m_smoother; }
    CPitchTracker &tracker() { return m_tracker; }

    // 1 pitch, 2 claps, anything else the level only; set directly by the note-input hub.
    int analysisMode = PitchMode;
    bool useRefiner = true;
    bool useSmoother = true;
    float fallCoefficient = 0.1f;
    float riseCoefficient = 0.95f;
    // A detected note counts only in a periodic window (with the refiner on): at least this share
    // of the single periods expected in the window measured, spread (relative standard deviation)
    // no more than this; or else the window's normalised difference at the note's period below the
    // detector's period threshold.
    float minPeriodShare = 0.4f;
    float maxPeriodSpread = 0.08f;
    // Spread single periods do not undo a window that repeats this exactly (normalised difference at
    // the note's period at most this): no glide or noise does.
    float exactPeriodicity = 0.03f;
    // Semitones the refined pitch may lie from the period of a window that repeats (to the detector's
    // period threshold).
    float maxRefinerStray = 0.25f;
    // A window repeats only roughly where its normalised difference at the note's period is above this.
    float roughPeriodicity = 0.1f;
    // A window that reads the held note's octave still sounds the note when its magnitude spectrum
    // is at least this like (cosine) the note's last one.
    float heldSpectrumLikeness = 0.9f;
    // A note starts at once when, soon after a silent step, two successive windows repeat clearly
    // (normalised difference at the note's period at most the first) with periods within the second,
    // in semitones, of each other; a tolerance of 0 leaves every start to the smoother and the
    // tracker.
    float quickStartPeriodicity = 0.05f;
    float quickStartTolerance = 0.2f;
    // The later window may repeat only to the looser threshold when its magnitude spectrum is at
    // least this like (cosine) the earlier one's; the earlier window always may.
    float quickStartLooserPeriodicity = 0.1f;
    float quickStartLikeness = 0.97f;

signals:
    void noteChanged(int note, bool pNoteOn);
    // Time in ms since recording started, level the energy rise.
    void clapEvent(int clapTime, float clapLevel);
    void pitchDetected(int time, int noteNum, float noteError, float confidence);
    void soundDetected(int time, float soundDB, float smoothDB);
    void expectedNoteDetected(int note);

public slots:
    void bufferIn(TWaveMono buffer);
    void recordingStarted(uint sampleRate);
    void recordingStarted(uint sampleRate, uint bufferSize, uint bufferStepping);
    void recordingStopped();

private:
    void completeHop();
    void analysisStep();
    enum Periodicity { NotPeriodic, PeriodicAroundFundamental, PeriodicWindow };
    Periodicity periodicity(int note, float refined, float &fractionalNote) const;
    bool supportsPitch(float windowPitch, float smoothedPitch) const;
    bool startsNoteQuickly(float pitch, bool silent);
    // The pitch, or the held note's where the window reads its octave but still sounds it.
    float keepHeldOctave(float pitch);
    float likeness(const TFloat32Vect &a, const TFloat32Vect &b) const;
    void stopAnalysis();

    int m_bufferStepping = 2048;
    int m_bufferSize = 4096;
    float m_sampleRate = 44100.0f;
    TFloat32Vect m_stepBuffer;
    TSlidingWindow m_window;
    int m_stepCount = 0;
    quint64 m_totalSamples = 0;
    bool m_active = false;
    float m_smoothDB = -60.0f;
    // The previous step's pitch when its window repeated clearly, else 0.
    float m_clearPitch = 0.0f;
    // That step's period as a fractional note.
    float m_clearPeriod = 0.0f;
    // The magnitude spectra of this step's window, the previous step's and the last window that
    // sounded the held note.
    TFloat32Vect m_spectrum;
    TFloat32Vect m_previousSpectrum;
    TFloat32Vect m_heldSpectrum;
    // Steps since the last silent one.
    int m_stepsSinceSilence = 0;

    TPitchDetector m_detector;
    TClapDetector m_clapDetector;
    CPitchRefiner m_refiner;
    CPitchSmoother m_smoother;
    CPitchTracker m_tracker;
};
