#pragma once
// Finds the sung note in one analysis window from its power cepstrum: the cepstrum is spread over
// note bins into a salience curve, the best note is chosen (possibly an octave up) and accepted only
// when it stands out from its surroundings by register-dependent margins. Answers a MIDI note
// 36..84, -1 for sound without a trusted note, 0 for a window too quiet to judge (or quiet and
// without a clear period).
//
// The cepstrum sees a pitch only as the spacing of several partials. A tone with one or two strong
// partials (a sine, a whistle, a triangle wave, a flute) shows no such spacing, and one with strong
// upper partials or inharmonic ones (a bright sawtooth) shows spacings a note or an octave off. So
// the window's own period is measured as well, by the normalised difference of the window with
// itself shifted (the YIN method): where the window clearly repeats at a period in the detector's
// range, that period's note stands, unless nothing sounds at it and the cepstrum reads the octave
// above (an organ's quint stop).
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
    // The cepstral note of the last detect before the period had its say (-1 when none was trusted).
    int cepstralNote() const { return m_cepstralNote; }
    // The note of the window's period, fractional; 0 when the window shows no clear period.
    float periodNote() const { return m_periodNote; }
    // The normalised difference at that period: near 0 for a window that repeats exactly, about 1
    // for noise; 1 when the window was not judged.
    float aperiodicity() const { return m_aperiodicity; }
    // The last detect kept the note an octave above the window's period, whose partials are not
    // the note's (an organ's quint stop, where nothing sounds at that period, or its sub-octave
    // stop under the key): the window repeats at twice the note's period.
    bool aboveSilentPeriod() const { return m_aboveSilentPeriod; }
    // Whether the last window still sounds the note, for a note that is held while the detector
    // reads its octave: the window repeats at the note's period, and the note's first and odd
    // partials keep a share of the power, which they lose when the octave above sounds alone.
    bool holdsNote(int note);
    // The power spectrum of the last window (Blackman-windowed, without the first difference); empty
    // when the window was silence.
    const TFloat32Vect &windowSpectrum();
    // The lowest normalised difference of the last window within half a semitone of the note's
    // period, and the fractional note where it lies; false (1 and 0) when the note is out of reach.
    bool periodNear(float note, float &aperiodicity, float &fractionalNote) const;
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
    // A window repeats clearly at a period when its normalised difference there is below this, and
    // is as good as a pure tone below the second.
    float periodThreshold = 0.15f;
    float pureToneThreshold = 0.02f;
    // A period twice the first clear one is taken (with the cepstrum's agreement) where the window's
    // difference there is below this share of the difference at the first, that one is at least the
    // floor, and the longer period's fundamental has at least the share of its second partial's power.
    float halfPeriodPreference = 0.5f;
    float halfPeriodFloor = 0.03f;
    float fundamentalShare = 0.003f;
    // RMS levels: a window at or below the first is silence; one at or below the second counts as
    // sound only when it repeats clearly at a period in the note range, and is silence otherwise.
    float silenceLevel = 0.00003f;
    float quietLevel = 0.01f;
    // A quiet window repeats well enough to be sound when its normalised difference at a period in
    // the note range is at most this (noise stays far above it).
    float quietPeriodThreshold = 0.35f;
    // A quiet window at or below this share of the loudest level of the recent windows is silence;
    // that level falls by the second factor at every window (about 6 dB a second at the usual hop).
    float relativeSilence = 0.005f;
    float recentLevelFall = 0.966f;
    // A note whose odd partials 3, 5 and 7 together have less than this share of the power of its
    // even ones is an organ's sub-octave under the key an octave above.
    float subOctaveOddShare = 0.01f;
    // ... and only when the key's own second and third partials (the 4th and 6th of the octave
    // below) have at least this share of the power of its first.
    float subOctaveKeyShare = 0.25f;
    // The share of the first eight partials' power that a held note's first and odd partials keep.
    float heldNoteShare = 0.02f;

private:
    void computePeriod(const float *y, int n);
    void setContrasts(int note);
    float partialPower(float frequency);
    void partialPowers(int note, float &first, float &even, float &odd);
    bool isSilentSubOctave(int note);
    bool isSubOctaveStop(int note);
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
    int m_cepstralNote = 0;
    float m_periodNote = 0.0f;
    float m_aperiodicity = 1.0f;
    bool m_aboveSilentPeriod = false;
    // Cumulative mean normalised difference by lag (0 .. the longest period looked at).
    TFloat32Vect m_normalisedDifference;
    TFloat32Vect m_plain;
    TFloat32Vect m_plainSpectrum;
    TFloat32Vect m_shiftRe;
    TFloat32Vect m_shiftIm;
    std::vector<double> m_squareSums;
    float m_rms = 0.0f;
    float m_recentLevel = 0.0f;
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
