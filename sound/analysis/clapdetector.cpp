#include "sound/analysis/clapdetector.h"

#include <algorithm>
#include <cmath>

TClapDetector::TClapDetector() : m_window(blackmanWindow(frameLength)), m_frame(frameLength, 0.0f) {}

void TClapDetector::reset(float sampleRate)
{
    if (sampleRate > 0.0f)
        m_sampleRate = sampleRate;
    m_minGap = qint64(std::llround(0.1 * double(m_sampleRate)));
    m_energies.clear();
    m_onsetTimes.clear();
    m_onsetLevels.clear();
    m_pending.clear();
    m_block.clear();
    m_frameStarted = false;
    m_consumed = 0;
    m_lastFrameEnd = 0;
    m_readIndex = -1;
}

float TClapDetector::threshold() const
{
    return std::max({m_meanRise * thresholdFactor, m_background * backgroundFactor, minThreshold});
}

void TClapDetector::skip(qint64 count)
{
    m_consumed += qint64(m_pending.size()) + std::max<qint64>(count, 0);
    m_pending.clear();
    m_energies.clear();
    m_frameStarted = false;
}

void TClapDetector::computeEnergies(const float *samples, int count)
{
    m_pending.insert(m_pending.end(), samples, samples + std::max(count, 0));
    const int n = int(m_pending.size());
    int p = 0;
    for (;;) {
        if (!m_frameStarted) {
            if (p + frameLength > n)
                break;
            for (int i = 0; i < frameLength; ++i)
                m_frame[size_t(i)] = m_pending[size_t(p + i)] * m_pending[size_t(p + i)];
            p += frameLength;
            m_frameStarted = true;
        } else {
            if (p + frameStep > n)
                break;
            std::copy(m_frame.begin() + frameStep, m_frame.end(), m_frame.begin());
            for (int i = 0; i < frameStep; ++i)
                m_frame[size_t(frameStep + i)] = m_pending[size_t(p + i)] * m_pending[size_t(p + i)];
            p += frameStep;
        }
        float energy = 0.0f;
        for (int i = 0; i < frameLength; ++i) {
            const float v = m_frame[size_t(i)] * m_window[size_t(i)];
            energy += v * v;
        }
        m_energies.push_back(energy);
        m_lastFrameEnd = m_consumed + p;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + p);
    m_consumed += p;
}

float TClapDetector::rise(int m) const
{
    const float *E = m_energies.data();
    return std::max({E[m] - E[m - 1], E[m] - E[m - 2], E[m] - E[m - 3]});
}

float TClapDetector::fall(int m) const
{
    const float *E = m_energies.data();
    return std::max({E[m] - E[m + 1], E[m] - E[m + 2], E[m] - E[m + 3], E[m] - E[m + 4]});
}

void TClapDetector::updateBackground()
{
    // The median of every block of frames (about 2048 samples): a clap fills a few dozen frames of
    // the 128, so the median is the level between claps, whatever the sizes of the pieces fed in.
    while (int(m_block.size()) >= backgroundBlock) {
        TFloat32Vect block(m_block.begin(), m_block.begin() + backgroundBlock);
        std::nth_element(block.begin(), block.begin() + backgroundBlock / 2, block.end());
        const float median = block[size_t(backgroundBlock / 2)];
        m_background = m_backgroundKnown ? 0.8f * m_background + 0.2f * median : median;
        m_backgroundKnown = true;
        m_block.erase(m_block.begin(), m_block.begin() + backgroundBlock);
    }
    // Before the first whole block, what there is of it: a loud room is loud from the start.
    if (!m_backgroundKnown && m_block.size() >= 8) {
        TFloat32Vect part(m_block);
        std::nth_element(part.begin(), part.begin() + long(part.size() / 2), part.end());
        m_background = part[part.size() / 2];
    }
}

void TClapDetector::process(const float *samples, int count)
{
    const size_t before = m_energies.size();
    computeEnergies(samples, count);
    m_block.insert(m_block.end(), m_energies.begin() + long(std::min(before, m_energies.size())), m_energies.end());
    updateBackground();
    const int b = int(m_energies.size());
    if (b < 4)
        return;
    float o = rise(3);
    double sum = std::fabs(o);
    int riseCount = 1;
    int last = 0;
    if (b >= 10) {
        const float g = threshold();
        for (int m = 3; m + 1 < b - 6; ++m) {
            const int r = m + 1;
            const float t = rise(r);
            if (o > g && o > t) {
                const float f = std::max(fall(m), fall(r));
                if (f > g && f > 0.5f * o) {
                    // Centre of frame m in the stream.
                    const qint64 w = m_lastFrameEnd - qint64(frameStep) * (b - 1 - m) - frameLength / 2;
                    if (m_onsetTimes.empty() || w - m_onsetTimes.back() > m_minGap) {
                        m_onsetTimes.push_back(w);
                        m_onsetLevels.push_back(o);
                        last = m;
                    }
                }
            }
            // The mean is over every frame, rising or not: over positive rises alone it would, in a
            // quiet room, be the mean of the claps' own rises, and a clap a little weaker than the
            // others would go unheard.
            if (t > 0.0f)
                sum += double(t);
            ++riseCount;
            o = t;
        }
    }
    if (b > 8) {
        // Keep the look-back and look-ahead frames for the next piece, never a frame at or before
        // a recorded onset.
        const int keepFrom = std::max(last + 1, b - 12);
        m_energies.erase(m_energies.begin(), m_energies.begin() + keepFrom);
    }
    const float a = float(sum / double(riseCount));
    if (m_meanCount >= 20) {
        m_meanRise = 0.95f * m_meanRise + 0.05f * a;
    } else {
        m_meanRise = (a + float(m_meanCount) * m_meanRise) / float(m_meanCount + 1);
        ++m_meanCount;
    }
}

bool TClapDetector::nextClap(int &timeMsecs, float &level)
{
    timeMsecs = 0;
    level = 0.0f;
    if (m_readIndex + 1 >= int(m_onsetTimes.size()))
        return false;
    ++m_readIndex;
    const qint64 position = std::max<qint64>(m_onsetTimes[size_t(m_readIndex)], 0);
    timeMsecs = int(position * 1000 / qint64(std::llround(m_sampleRate)));
    level = m_onsetLevels[size_t(m_readIndex)];
    return true;
}
