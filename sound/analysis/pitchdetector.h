#pragma once
// Finds the sung note in one analysis window from its power cepstrum: the cepstrum is spread over
// note bins into a salience curve, the best note is chosen (possibly an octave up) and accepted only
// when it stands out from its surroundings by register-dependent margins. Answers a MIDI note
// 36..84, -1 for sound without a trusted note, 0 for a window too quiet to judge.
#include "sound/analysis/signalvector.h"

struct TWaveAnalysisOptions;

class TPitchDetector
{
public:
    TPitchDetector();

    // Called when recording starts with the window size (a power of two) and the input's rate.
    void setup(int windowSize, float sampleRate);
    void stop();

    // window must hold exactly windowSize samples.
    int detect(const TFloat32Vect &window);
    int detect(const float *window, int n);

    // The preferred range; any range within 36..84 is taken (bounds outside it are clamped), so a
    // narrowed range can always be widened again.
    void setNoteRange(unsigned low, unsigned high);
    void setWidthPercent(unsigned percent);
    void setStartBand(unsigned band);
    void setOptions(const TWaveAnalysisOptions &options);
    void getOptions(TWaveAnalysisOptions &options) const;

    // Results of the last detect.
    int detectedNote() const { return m_detectedNote; }
    float rms() const { return m_rms; }
    float peakContrast() const { return m_peakContrast; }
    float neighbourContrast() const { return m_neighbourContrast; }
    float bandContrast() const { return m_bandContrast; }

    // Measures of a note on the last salience curve (-1 outside 13..114).
    float peakContrast(int note) const;
    float neighbourContrast(int note) const;
    float bandContrast(int note) const;
    double noteScore(int note) const;
    // Weight of a candidate note for the preferred range.
    double noteWeight(int note) const;
    bool acceptNote(int note, int band) const;
    const TFloat32Vect &salience() const { return m_salience; }
    const TFloat32Vect &cepstrumPower() const { return m_cepstrumPower; }

    float sampleRate() const { return m_sampleRate; }
    int windowSize() const { return m_windowSize; }
    int lowNote() const { return m_lowNote; }
    int highNote() const { return m_highNote; }
    float noteWidth() const { return m_noteWidth; }
    int startBand() const { return m_startBand; }
    bool doubleBand() const { return m_doubleBand; }
    int minLag() const { return m_minLag; }
    int maxLag() const { return m_maxLag; }
    int lowCutBin() const { return m_lowCutBin; }

    bool useFirstDifference = true;
    bool useWindow = true;

private:
    void computeCepstrum(int band);
    int computeSalience(int band);
    int octaveCheck(int note) const;
    void buildSpreading();

    float m_sampleRate = 44100.0f;
    int m_windowSize = 4096;
    float m_noteWidth = 1.5f;
    int m_startBand = 1;
    bool m_doubleBand = true;
    int m_lowNote = 36;
    int m_highNote = 84;
    int m_minLag = 0;
    int m_maxLag = 0;
    int m_lowCutBin = 0;
    float m_floorFactor = 1e-6f;
    float m_differenceState = 0.0f;
    TFloat32Vect m_salience;
    TFloat32Vect m_window;
    TFloat32Vect m_cepstrumPower;
    int m_detectedNote = 0;
    float m_rms = 0.0f;
    float m_peakContrast = 0.0f;
    float m_neighbourContrast = 0.0f;
    float m_bandContrast = 0.0f;

    // Work buffers and the spreading of every lag over its note bins, built once per set-up.
    TFloat32Vect m_prepared;
    TFloat32Vect m_halfPower;
    TFloat32Vect m_fullPower;
    TFloat32Vect m_logPower;
    struct LagSpread
    {
        int firstBin = 0;
        int count = 0;
        int offset = 0; // into m_spreadWeights
    };
    std::vector<LagSpread> m_spread;
    TFloat32Vect m_spreadWeights;
    bool m_spreadValid = false;
};
