#pragma once
// Finds claps and other sharp onsets in the microphone stream: the energy of 32-sample frames every
// 16 samples; an onset is a frame whose energy jumps well above the running mean jump and above the
// background's level and falls off again within four frames, at least a tenth of a second after the
// previous onset. The stream is fed
// in pieces of any length and positions are counted in samples of the stream, so onset times are
// real time at any sample rate.
#include "sound/analysis/signalvector.h"

#include <QtGlobal>

class TClapDetector
{
public:
    TClapDetector();

    // Starts a new stream; the learned mean rise carries over.
    void reset(float sampleRate);
    // The next samples of the stream.
    void process(const float *samples, int count);
    void process(const TFloat32Vect &samples) { process(samples.data(), int(samples.size())); }
    // Samples of the stream that go by unanalysed: positions stay true, frames start afresh.
    void skip(qint64 count);
    // The next onset not yet handed out, once each: its time in ms since the stream started and its
    // energy rise. False (both 0) when there is none.
    bool nextClap(int &timeMsecs, float &level);

    float threshold() const;
    float meanRise() const { return m_meanRise; }
    // Typical frame energy of the recent input (the median of each block of 128 frames, smoothed).
    float backgroundEnergy() const { return m_background; }
    int meanCount() const { return m_meanCount; }
    // Samples of the stream taken into frames or skipped so far.
    qint64 samplePosition() const { return m_consumed; }
    int energyCount() const { return int(m_energies.size()); }
    int onsetCount() const { return int(m_onsetTimes.size()); }
    qint64 minGapSamples() const { return m_minGap; }

    // The frame energy grows with the fourth power of the amplitude, so a fixed threshold fit for loud
    // claps misses every clap a few times quieter (one peaking at a fifth of full scale has a
    // hundredth of the energy of one peaking at two thirds). The threshold follows the input level
    // instead: a multiple of the mean rise and of the background energy, above a floor at about a
    // clap peaking at a hundredth of full scale.
    float minThreshold = 1e-7f;
    float thresholdFactor = 20.0f;
    float backgroundFactor = 100.0f;

private:
    void computeEnergies(const float *samples, int count);
    void updateBackground();
    float rise(int m) const;
    float fall(int m) const;

    static constexpr int frameLength = 32;
    static constexpr int frameStep = 16;

    float m_sampleRate = 44100.0f;
    qint64 m_minGap = 4410;
    TFloat32Vect m_window;
    TFloat32Vect m_frame;
    bool m_frameStarted = false;
    TFloat32Vect m_pending;      // samples not yet in a frame
    qint64 m_consumed = 0;       // stream position of the first pending sample
    qint64 m_lastFrameEnd = 0;   // stream position just after the newest frame
    TFloat32Vect m_energies;
    std::vector<qint64> m_onsetTimes; // stream positions (frame centres)
    TFloat32Vect m_onsetLevels;
    int m_readIndex = -1;
    float m_meanRise = 0.0f;
    int m_meanCount = 0;
    static constexpr int backgroundBlock = 128;
    TFloat32Vect m_block; // frame energies of the block being collected
    float m_background = 0.0f;
    bool m_backgroundKnown = false;
};
