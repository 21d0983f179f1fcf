#pragma once
// Turns the per-step pitch stream into note events: decides when the singer has settled on a new
// note and when the voice has stopped, reports a note held beyond the expected length again as a
// new note of the same pitch, and with automatic tuning corrects notes by the singer's offset from
// the equal-tempered grid, estimated once per recording. Pitches are fractional MIDI notes; -1 is
// a step without pitch, 0 silence.
#include "sound/analysis/signalvector.h"

#include <QObject>

struct TWaveAnalysisOptions;

class CPitchTracker : public QObject
{
    Q_OBJECT
public:
    explicit CPitchTracker(QObject *parent = nullptr);

    void setAutoNoteLength(bool autoUpdate);
    int msecsToSteps(int msecs) const;
    void setNoteChangeThreshold(unsigned cents);
    void setStabilityTolerance(unsigned cents);
    void setMinNoteFrames(unsigned frames);
    void setMinSilenceFrames(unsigned frames);
    void setAutoTuning(bool on);
    void setTuningOffset(int cents);
    void setSilenceAsNote(bool on) { m_silenceAsNote = on; }
    void setOptions(const TWaveAnalysisOptions &options);
    void getOptions(TWaveAnalysisOptions &options) const;

    float noteChangeThreshold() const { return m_noteChangeThreshold; }
    float stabilityTolerance() const { return m_stabilityTolerance; }
    unsigned minNoteFrames() const { return m_minNoteFrames; }
    unsigned minSilenceFrames() const { return m_minSilenceFrames; }
    bool autoTuning() const { return m_autoTuning; }
    float tuningOffset() const { return m_tuningOffset; }
    bool tuningOffsetKnown() const { return m_tuningOffsetKnown; }
    int currentNote() const { return m_currentNote; }
    int candidateCount() const { return int(m_candidatePitches.size()); }
    int expectedNoteSteps() const { return m_expectedNoteSteps; }
    bool autoUpdateLength() const { return m_autoUpdateLength; }
    float expectedNoteTolerance() const { return m_expectedNoteTolerance; }
    int expectedNote() const { return m_expectedNote; }
    bool expectedNoteSet() const { return m_expectedNoteSet; }
    const std::vector<int> &noteLengths() const { return m_noteLengths; }
    const std::vector<int> &noteHistory() const { return m_noteHistory; }

signals:
    void noteChanged(int note, bool pNoteOn);
    void pitchTuningOffsetUpdated(float pitchTuningOffset);
    void smoothedPitchUpdated(float pitch);

public slots:
    void StartRecording();
    void FinishRecording();
    void pushNext(int time, float pitch, float hnr, float vol);
    void setInputTiming(float sampleRate, int bufferStepSize);
    void setExpectedNoteTolerance(int toleranceCents);
    void setNextExpectedNote(int note);
    void setNextExpectedNoteLength(uint numFrames, bool autoUpdate);
    void setNextExpectedNoteLength(uint numFrames);
    // Makes these pitches the current note at once, as if they had been confirmed as candidates:
    // for a start the caller has already found beyond doubt.
    void startNote(const TFloat32Vect &pitches);

private:
    void takeCandidates();
    void commitNote();

    float m_sampleRate = 44100.0f;
    int m_bufferStepSize = 2048;
    float m_noteChangeThreshold = 0.5f;
    float m_stabilityTolerance = 0.5f;
    unsigned m_minNoteFrames = 5;
    unsigned m_minSilenceFrames = 3;
    static constexpr int maxGapFrames = 3;
    TFloat32Vect m_currentNotePitches;
    float m_currentNoteMean = 0.0f;
    int m_currentNote = 0;
    TFloat32Vect m_candidatePitches;
    int m_gapFrames = 0;
    bool m_autoTuning = false;
    float m_tuningOffset = 0.0f;
    bool m_tuningOffsetKnown = false;
    bool m_silenceAsNote = false;
    int m_expectedNote = -1;
    bool m_expectedNoteSet = false;
    float m_expectedNoteTolerance = 1.0f;
    std::vector<int> m_noteHistory;
    std::vector<int> m_noteLengths;
    int m_splitCarry = 0;
    bool m_autoUpdateLength = false;
    int m_expectedNoteSteps = 0;
};
