/*
 * Cleans a per-step pitch stream: CPitchSmoother::smooth keeps a five-value TSlidingWindow history
 * and returns its median, so single outliers drop out. While the history sums to zero, positive
 * pitches gather in a run and enter the history as one block once enough of them agree; otherwise
 * they go straight in. Lasting silence fills the history with 0 and lasting loss of pitch with -1.
 * reset and settle clear the counters and the run before a new stretch.
 */
#include "sound/analysis/pitchsmoother.h"

#include "sound/analysis/waveanalysisoptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float TSlidingWindow::pushValue(float x)
{
    m_data.resize(size_t(m_size));
    if (m_size == 0)
        return x;
    // Shifts every entry one slot towards the front and drops index 0, the oldest: [a, b, c, d, e]
    // pushed with x becomes [b, c, d, e, x].
    std::memmove(m_data.data(), m_data.data() + 1, sizeof(float) * size_t(m_size - 1));
    m_data[size_t(m_size - 1)] = x;
    return x;
}

void TSlidingWindow::pushBlock(const float *block, int count)
{
    m_data.resize(size_t(m_size));
    if (count <= 0 || m_size == 0)
        return;
    if (count >= m_size) {
        // Only the block's last m_size values survive: a 7-value block into a 5-slot window copies
        // block[2..6].
        std::memcpy(m_data.data(), block + (count - m_size), sizeof(float) * size_t(m_size));
        return;
    }
    std::memmove(m_data.data(), m_data.data() + count, sizeof(float) * size_t(m_size - count));
    std::memcpy(m_data.data() + (m_size - count), block, sizeof(float) * size_t(count));
}

void TSlidingWindow::fill(float value)
{
    m_data.assign(size_t(m_size), value);
}

void TSlidingWindow::resize(int size)
{
    m_size = std::max(size, 0);
    m_data.assign(size_t(m_size), 0.0f);
}

float medianOf(const TFloat32Vect &values)
{
    if (values.empty())
        return 0.0f;
    TFloat32Vect sorted = values;
    const auto middle = sorted.begin() + long(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

CPitchSmoother::CPitchSmoother() = default;

void CPitchSmoother::reset()
{
    m_silenceCount = 0;
    m_unvoicedCount = 0;
    m_run.clear();
    m_history.fill(0.0f);
}

void CPitchSmoother::settle(float pitch)
{
    m_silenceCount = 0;
    m_unvoicedCount = 0;
    m_run.clear();
    // Filling with the pitch makes smooth return it at once. Because the history no longer sums to
    // zero, the next pitches also skip the run check.
    m_history.fill(pitch);
}

void CPitchSmoother::setSilenceFrames(unsigned frames)
{
    if (frames >= 1 && frames <= 19)
        m_silenceFrames = frames;
}

void CPitchSmoother::setMinRunLength(unsigned frames)
{
    if (frames >= 1 && frames <= 19)
        m_minRunLength = frames;
}

void CPitchSmoother::setUnvoicedFrames(unsigned frames)
{
    if (frames >= 1 && frames <= 19)
        m_unvoicedFrames = frames;
}

void CPitchSmoother::setMaxSpread(int cents)
{
    if (cents >= 0 && cents <= 1199)
        m_maxSpread = float(cents) / 100.0f;
}

void CPitchSmoother::setOptions(const TWaveAnalysisOptions &options)
{
    auto asUnsigned = [](int v) { return v < 0 ? 0u : unsigned(v); };
    setSilenceFrames(asUnsigned(options.silenceFrames));
    setMinRunLength(asUnsigned(options.minRunLength));
    setUnvoicedFrames(asUnsigned(options.unvoicedFrames));
    setMaxSpread(options.maxSpreadCents);
}

void CPitchSmoother::getOptions(TWaveAnalysisOptions &options) const
{
    options.silenceFrames = int(m_silenceFrames);
    options.minRunLength = int(m_minRunLength);
    options.unvoicedFrames = int(m_unvoicedFrames);
    options.maxSpreadCents = int(m_maxSpread * 100.0f);
}

float CPitchSmoother::smooth(float x)
{
    if (x > 0.0f) {
        float sum = 0.0f;
        for (float v : m_history.data())
            sum += v;
        // A history summing to zero, such as one filled after silence, needs a confirmed run. One
        // holding pitches or the -1 fill lets pitches straight through: five -1 values sum to -5.
        if (m_history.size() > 0 && sum != 0.0f) {
            m_history.pushValue(x);
        } else {
            m_run.push_back(x);
            // With the default run length of 3 this test starts at the fourth pitch. For the run
            // 60.1, 60.2, 59.9, 60.0 the median (index 2 of the sorted run) is 60.1 and the spread
            // 0.2 is at most 1.5, so all four enter. The history becomes [0, 60.1, 60.2, 59.9,
            // 60.0], with median 60.0.
            if (m_run.size() > m_minRunLength) {
                const float m = medianOf(m_run);
                float spread = 0.0f;
                for (float v : m_run)
                    spread = std::max(spread, std::fabs(v - m));
                if (spread <= m_maxSpread) {
                    m_history.pushBlock(m_run);
                    m_run.clear();
                } else {
                    m_history.fill(0.0f);
                    // A run that disagrees slides: dropping its oldest pitch keeps its length, and
                    // it is tested again with the next pitch.
                    m_run.erase(m_run.begin());
                }
            }
        }
        m_silenceCount = 0;
        m_unvoicedCount = 0;
    } else if (x == 0.0f) {
        if (++m_silenceCount >= int(m_silenceFrames))
            m_history.fill(0.0f);
        m_run.clear();
        m_unvoicedCount = 0;
    } else {
        // No pitch, or not a number.
        if (++m_unvoicedCount >= int(m_unvoicedFrames)) {
            // Only a history holding a pitch is marked -1; once marked, or already silent, further
            // unpitched steps just clear the run. Negative values and NaN both land here, since
            // neither passes x > 0 or x == 0.
            if (maxOf(m_history.data()) > 0.0f) {
                m_history.fill(-1.0f);
                m_silenceCount = 0;
            } else {
                m_run.clear();
            }
        }
    }
    return medianOf(m_history.data());
}
