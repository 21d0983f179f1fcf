#include "sound/analysis/pitchrefiner.h"

#include "sound/analysis/fftkernel.h"

#include <algorithm>
#include <complex>
#include <cmath>
#include <limits>

namespace {

// Position of the extreme of polarity e (+1 largest, -1 smallest, 0 largest magnitude) in y[from..to],
// interpolated between its neighbours; -1 when it lies on an end of the range or there is none.
float extremum(const float *y, int n, int from, int to, int e)
{
    from = std::max(from, 0);
    to = std::min(to, n - 1);
    if (from > to)
        return -1.0f;
    float best = e == 0 ? 0.0f : float(-e) * std::numeric_limits<float>::max();
    int index = -1;
    for (int i = from; i <= to; ++i) {
        const float v = e == 0 ? std::fabs(y[i]) : y[i];
        const bool better = e < 0 ? v < best : v > best;
        if (better) {
            best = v;
            index = i;
        }
    }
    if (index <= from || index >= to)
        return -1.0f;
    const float d1 = std::fabs(y[index] - y[index - 1]);
    const float d2 = std::fabs(y[index] - y[index + 1]);
    if (d1 > d2)
        return float(index) + 0.5f * (1.0f - d2 / d1);
    if (d2 > 0.0f)
        return float(index) - 0.5f * (1.0f - d1 / d2);
    return float(index);
}

// First zero crossing in y after from up to to whose direction matches dir (any when 0); sets dir to
// the direction found. Linearly interpolated; -1 when there is none.
float zeroCrossing(const float *y, int n, int from, int to, int &dir)
{
    from = std::clamp(from, 0, std::max(n - 2, 0));
    const int end = std::min(to, n - 1);
    int j = from;
    while (j <= end && y[j] == 0.0f)
        ++j;
    if (j > end)
        return -1.0f;
    float a = y[j];
    for (int k = j + 1; k <= end; ++k) {
        const float b = y[k];
        if (b == 0.0f)
            continue;
        if ((a < 0.0f) != (b < 0.0f)) {
            const int crossing = b - a > 0.0f ? 1 : -1;
            if (dir == 0 || crossing == dir) {
                dir = crossing;
                const float h = float(k - j);
                return float(j) + h - h * b / (b - a);
            }
        }
        a = b;
        j = k;
    }
    return -1.0f;
}

} // namespace

CPitchRefiner::CPitchRefiner(QObject *parent) : QObject(parent) {}

float CPitchRefiner::refinePitch(const TFloat32Vect &window, int note)
{
    return refinePitch(window.data(), int(window.size()), note);
}

void CPitchRefiner::passBand(int m, float lowHz, float highHz, int &first, int &end) const
{
    const float R = m_sampleRate;
    int c = int(std::floor(lowHz / R * float(m)));
    c = std::min(std::max(c, 1), m / 2 - 2);
    const int top = int(std::ceil(highHz / R * float(m)) + 1.0f);
    end = std::min(m / 2, std::max(c + 1, top));
    first = c;
}

TFloat32Vect CPitchRefiner::bandPass(const float *x, int n, float lowHz, float highHz) const
{
    const int m = 2 * n;
    TFloat32Vect out(size_t(std::max(n, 0)), 0.0f);
    if (n < 4 || !isPowerOfTwo(m) || m_sampleRate <= 0.0f)
        return out;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(x[i]);
    const float mean = float(sum / double(n));
    // Zero-padded to twice the length, so the band edges do not wrap the window's ends together.
    TFloat32Vect spectrum(size_t(m), 0.0f);
    for (int i = 0; i < n; ++i)
        spectrum[size_t(i)] = x[i] - mean;
    const int log2m = nearestLog2(m);
    fftRealInPlace(spectrum.data(), log2m);
    int first = 0;
    int end = 0;
    passBand(m, lowHz, highHz, first, end);
    // The masked spectrum M (bins first .. end - 1 and their mirrors) is Hermitian, so its inverse
    // is real and comes from a complex transform of half the length: with E and O the transforms
    // of the even and odd samples, Z[k] = E[k] + i O[k], E[k] = (M[k] + M*[N-k]) / 2 and
    // O[k] = e^(-2 pi i k/m) (M[k] - M*[N-k]) / 2, and the inverse of Z interleaves them.
    const int half = m / 2;
    const float *R = spectrum.data();
    const float *I = spectrum.data() + half;
    const float scale = 1.0f / float(m);
    auto masked = [&](int k) -> std::complex<float> {
        if (k < first || k >= end)
            return 0.0f;
        return {R[k] * scale, (k == 0 || k == half) ? 0.0f : I[k] * scale};
    };
    TFloat32Vect zr(size_t(half), 0.0f);
    TFloat32Vect zi(size_t(half), 0.0f);
    auto fill = [&](int k) {
        const std::complex<float> a = masked(k);
        const std::complex<float> b = std::conj(masked(half - k));
        const double theta = 2.0 * M_PI * double(k) / double(m);
        const std::complex<float> odd =
            (a - b) * 0.5f * std::complex<float>(float(std::cos(theta)), float(-std::sin(theta)));
        const std::complex<float> z = (a + b) * 0.5f + std::complex<float>(0.0f, 1.0f) * odd;
        zr[size_t(k)] = z.real();
        zi[size_t(k)] = z.imag();
    };
    for (int k = first; k < end; ++k)
        fill(k);
    for (int k = std::max(half - end + 1, 0); k <= half - first && k < half; ++k)
        fill(k);
    fftRadix2(zr.data(), zi.data(), log2m - 1, -1);
    for (int j = 0; j < n / 2; ++j) {
        out[size_t(2 * j)] = 2.0f * zr[size_t(j)];
        out[size_t(2 * j + 1)] = 2.0f * zi[size_t(j)];
    }
    return out;
}

float CPitchRefiner::periodSpread() const
{
    if (m_periods.size() < 2)
        return 0.0f;
    double sum = 0.0;
    for (float v : m_periods)
        sum += double(v);
    const double mean = sum / double(m_periods.size());
    double squares = 0.0;
    for (float v : m_periods)
        squares += (double(v) - mean) * (double(v) - mean);
    return mean > 0.0 ? float(std::sqrt(squares / double(m_periods.size())) / mean) : 0.0f;
}

float CPitchRefiner::refinePitch(const float *x, int n, int note)
{
    m_periods.clear();
    if (note < 1 || n < 4)
        return float(note);
    const float f = noteToFrequency(float(note));
    const float P = m_sampleRate / f;
    const TFloat32Vect filtered = bandPass(x, n, 0.5f * f, 1.5f * f);
    const float *y = filtered.data();

    m_periods.clear();
    const int lookEnd = int(std::ceil(P + P / 6.0f));
    const float near = std::floor(P - 0.125f * P);
    // Every pass of either loop moves forward; the cap only guards against a window of nonsense.
    const int maxPasses = 4 * n + 16;

    // Peak to peak.
    {
        int s = int(0.25f * P);
        int e = 0;
        for (int pass = 0; s < n - lookEnd && pass < maxPasses; ++pass) {
            const float h = extremum(y, n, s, int(float(s) + P), e);
            if (e == 0 && h > 0.0f)
                e = y[int(h)] > 0.0f ? 1 : -1;
            if (h > float(s)) {
                const float next = extremum(y, n, int(near + h), int(float(lookEnd) + h), e);
                if (next > 0.0f)
                    m_periods.push_back(next - h);
                e = -e;
                s = int(h);
            } else {
                e = 0;
                s = int(float(s) + P / 3.0f);
            }
        }
    }
    // Zero crossing to zero crossing.
    {
        const float half = 0.5f * P;
        const float limit = float(n - lookEnd) - half;
        int dir = 0;
        int g = int(half);
        for (int pass = 0; limit > float(g) && pass < maxPasses; ++pass) {
            const float r = zeroCrossing(y, n, g, int(float(g) + P), dir);
            if (r > float(g)) {
                int same = dir;
                const float next = zeroCrossing(y, n, int(near) + int(r), lookEnd + int(std::ceil(r)), same);
                if (next > 0.0f)
                    m_periods.push_back(next - r);
                dir = -dir;
                g = int(r + 0.25f * P);
            } else {
                dir = 0;
                g = int(float(g) + half);
            }
        }
    }
    if (m_periods.empty())
        return float(note);
    double total = 0.0;
    for (float v : m_periods)
        total += double(v);
    const double period = total / double(m_periods.size());
    if (!(period > 0.0))
        return float(note);
    return float(12.0 * std::log2((double(m_sampleRate) / period) / 440.0) + 69.0);
}
