#pragma once
// The fixed-length float window the analysis keeps its recent samples and pitches in, the median,
// and the smoother that cleans the per-step pitch stream before the tracker: a new pitch is
// confirmed only after a short run of agreeing values, then the median of the last five passes;
// lasting silence becomes 0 and a lasting loss of pitch -1.
#include "sound/analysis/signalvector.h"

#include <algorithm>

struct TWaveAnalysisOptions;

class TSlidingWindow
{
public:
    explicit TSlidingWindow(int size = 0) : m_size(std::max(size, 0)), m_data(size_t(m_size), 0.0f) {}

    // Drops the oldest entry and stores x last; returns x.
    float pushValue(float x);
    // Moves the entries forward by the block's length and stores the block last; a block at least
    // as long as the window leaves its last size() values.
    void pushBlock(const float *block, int count);
    void pushBlock(const TFloat32Vect &block) { pushBlock(block.data(), int(block.size())); }
    void fill(float value);
    void resize(int size);

    int size() const { return m_size; }
    const TFloat32Vect &data() const { return m_data; }
    float at(int i) const { return m_data[size_t(i)]; }

private:
    int m_size = 0;
    TFloat32Vect m_data;
};

// The element at index count / 2 of the sorted values (the upper middle of an even count); 0 for none.
float medianOf(const TFloat32Vect &values);

class CPitchSmoother
{
public:
    CPitchSmoother();

    float smooth(float pitch);
    void reset();
    // Holds the pitch as if a run of it had been confirmed: for a note whose start the caller has
    // already found beyond doubt.
    void settle(float pitch);

    void setSilenceFrames(unsigned frames);
    void setMinRunLength(unsigned frames);
    void setUnvoicedFrames(unsigned frames);
    void setMaxSpread(int cents);
    void setOptions(const TWaveAnalysisOptions &options);
    void getOptions(TWaveAnalysisOptions &options) const;

    unsigned silenceFrames() const { return m_silenceFrames; }
    unsigned minRunLength() const { return m_minRunLength; }
    unsigned unvoicedFrames() const { return m_unvoicedFrames; }
    float maxSpread() const { return m_maxSpread; }
    const TSlidingWindow &history() const { return m_history; }

private:
    unsigned m_silenceFrames = 3;
    unsigned m_minRunLength = 3;
    unsigned m_unvoicedFrames = 3;
    float m_maxSpread = 1.5f;
    TSlidingWindow m_history{5};
    int m_silenceCount = 0;
    int m_unvoicedCount = 0;
    TFloat32Vect m_run;
};
