/*
 * Provides the analysis's vector operations around two FFT entry points: fftComplexParts wraps
 * fftRadix2, and realPowerSpectrum wraps fftRealInPlace. powerSpectrum and cepstrum chain mean
 * removal, a periodic Blackman window, the transform and powerOf into one-sided results. firFilter
 * carries a history between blocks, so consecutive calls filter one continuous signal. The
 * element-wise helpers return new vectors of their first argument's length.
 */
#include "sound/analysis/signalvector.h"

#include "sound/analysis/fftkernel.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

float noteToFrequency(float note)
{
    // Note 81 gives 440 * 2^(12/12) = 880 Hz.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

float frequencyToNote(float frequency)
{
    return float(std::log(double(frequency) / 440.0) / std::log(2.0) * 12.0 + 69.0);
}

bool isPowerOfTwo(long n)
{
    // n & (n - 1) clears the lowest set bit, leaving 0 only when a single bit is set: 8 & 7 = 0,
    // but 12 & 11 = 8.
    return n > 0 && (n & (n - 1)) == 0;
}

int nearestLog2(int n)
{
    // Rounding rather than truncating keeps exact powers of two such as 1024 at 10 despite float
    // error in the logarithms.
    return int(std::floor(std::log10(float(n)) / std::log10(2.0f) + 0.5f));
}

TComplexVect fftComplexParts(const TFloat32Vect &re, const TFloat32Vect &im, int direction)
{
    const long n = long(re.size());
    TComplexVect out(n);
    if (n == 0)
        return out;
    Q_ASSERT_X(isPowerOfTwo(n) && im.size() == re.size(), "fftComplexParts", "length must be a power of two");
    if (!isPowerOfTwo(n) || long(im.size()) != n)
        return out;
    TFloat32Vect r = re;
    TFloat32Vect i = im;
    fftRadix2(r.data(), i.data(), nearestLog2(int(n)), direction);
    // Any direction other than -1 is scaled by 1/n.
    const float scale = direction == -1 ? 1.0f : 1.0f / float(n);
    for (long k = 0; k < n; ++k)
        out[k] = {r[k] * scale, i[k] * scale};
    return out;
}

TComplexVect fftComplex(const TComplexVect &values, int direction)
{
    return fftComplexParts(realPartsOf(values), imagPartsOf(values), direction);
}

TComplexVect fftReal(const TFloat32Vect &values, int direction)
{
    return fftComplexParts(values, TFloat32Vect(values.size(), 0.0f), direction);
}

void realPowerSpectrum(const float *x, int n, TFloat32Vect &out)
{
    // The output is sized and zeroed before the checks, so a rejected length still returns n/2 + 1
    // zeros.
    out.assign(size_t(n / 2 + 1), 0.0f);
    Q_ASSERT_X(isPowerOfTwo(n) && n >= 4, "realPowerSpectrum", "length must be a power of two");
    if (!isPowerOfTwo(n) || n < 4)
        return;
    // Each thread gets one buffer, reused across calls, so a call needs no new allocation and
    // concurrent calls do not share it.
    thread_local TFloat32Vect work;
    work.assign(x, x + n);
    fftRealInPlace(work.data(), nearestLog2(n));
    const int half = n / 2;
    const float scale = 1.0f / (float(n) * float(n));
    for (int k = 1; k < half; ++k)
        out[k] = (work[k] * work[k] + work[half + k] * work[half + k]) * scale;
    out[0] = work[0] * work[0] * scale;
    out[half] = work[half] * work[half] * scale;
}

TFloat32Vect powerOf(const TComplexVect &values)
{
    TFloat32Vect out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = values[i].real() * values[i].real() + values[i].imag() * values[i].imag();
    return out;
}

TFloat32Vect realPartsOf(const TComplexVect &values)
{
    TFloat32Vect out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = values[i].real();
    return out;
}

TFloat32Vect imagPartsOf(const TComplexVect &values)
{
    TFloat32Vect out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = values[i].imag();
    return out;
}

TComplexVect conjugateOf(const TComplexVect &values)
{
    TComplexVect out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = std::conj(values[i]);
    return out;
}

TComplexVect scaleComplex(const TComplexVect &values, const TFloat32Vect &factors)
{
    TComplexVect out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = values[i] * std::complex<float>(i < factors.size() ? factors[i] : 0.0f, 0.0f);
    return out;
}

TFloat32Vect multiplyVectors(const TFloat32Vect &a, const TFloat32Vect &b)
{
    TFloat32Vect out(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = a[i] * (i < b.size() ? b[i] : 0.0f);
    return out;
}

TFloat32Vect subtractScalar(const TFloat32Vect &x, float value)
{
    TFloat32Vect out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = x[i] - value;
    return out;
}

TFloat32Vect addScalar(const TFloat32Vect &x, float value)
{
    TFloat32Vect out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = x[i] + value;
    return out;
}

TFloat32Vect addInteger(const TFloat32Vect &x, int value)
{
    return addScalar(x, float(value));
}

TFloat32Vect log10Of(const TFloat32Vect &x)
{
    TFloat32Vect out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = std::log10(x[i]);
    return out;
}

TFloat32Vect firstDifference(const TFloat32Vect &x, float &previous)
{
    TFloat32Vect out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        out[i] = x[i] - previous;
        // previous carries the last sample out, so consecutive blocks are differenced as one
        // stream.
        previous = x[i];
    }
    return out;
}

TFloat32Vect blackmanWindow(int n)
{
    TFloat32Vect out(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        // t runs from 0 to 1 over the points, so both ends are 0.42 - 0.5 + 0.08 = 0. A single
        // point uses t = 0, is 0 as well, and avoids dividing by zero.
        const float t = n > 1 ? float(double(i) / double(n - 1)) : 0.0f;
        out[i] = float(0.42 - 0.5 * std::cos(2.0 * M_PI * double(t)) + 0.08 * std::cos(4.0 * M_PI * double(t)));
    }
    return out;
}

TFloat32Vect sincKernel(int length, float divisor)
{
    if (length <= 0)
        return {};
    const int c = length / 2;
    // The kernel is built symmetric around c with 2c + 1 values, then cut to length, so an even
    // length loses its last value. Length 4 builds [s2, s1, 1, s1, s2] and returns [s2, s1, 1,
    // s1], with the peak at index 2.
    TFloat32Vect out(size_t(2 * c + 1));
    out[c] = 1.0f;
    for (int k = 1; k <= c; ++k) {
        const double a = M_PI * double(k) / double(divisor);
        const float v = float(std::sin(a) / a);
        out[c + k] = v;
        out[c - k] = v;
    }
    out.resize(size_t(length));
    return out;
}

float maxAbsOf(const TFloat32Vect &x)
{
    float m = 0.0f;
    for (float v : x)
        m = std::max(m, std::fabs(v));
    return m;
}

float maxOf(const TFloat32Vect &x)
{
    // Empty input gives the lowest finite float, so a test of maxOf(x) > 0 is false.
    float m = -std::numeric_limits<float>::max();
    for (float v : x)
        m = std::max(m, v);
    return m;
}

float minOf(const TFloat32Vect &x)
{
    float m = std::numeric_limits<float>::max();
    for (float v : x)
        m = std::min(m, v);
    return m;
}

int argMaxOf(const TFloat32Vect &x)
{
    return x.empty() ? 0 : int(std::max_element(x.begin(), x.end()) - x.begin());
}

int argMinOf(const TFloat32Vect &x)
{
    return x.empty() ? 0 : int(std::min_element(x.begin(), x.end()) - x.begin());
}

float meanOf(const TFloat32Vect &x)
{
    if (x.empty())
        return 0.0f;
    double sum = 0.0;
    for (float v : x)
        sum += v;
    return float(sum / double(x.size()));
}

float uniformRandom()
{
    return float(double(qrand()) * (1.0 / 2147483648.0));
}

float gaussianRandom()
{
    float u1 = uniformRandom();
    // This is the Box–Muller transform; u1 must be above 0 because log(0) is -infinity.
    while (u1 <= 0.0f)
        u1 = uniformRandom();
    const float u2 = uniformRandom();
    return float(std::sqrt(-2.0 * std::log(double(u1))) * std::cos(2.0 * M_PI * double(u2)));
}

void appendVector(TFloat32Vect &a, const TFloat32Vect &b)
{
    a.insert(a.end(), b.begin(), b.end());
}

TFloat32Vect powerSpectrum(const TFloat32Vect &x, bool window, bool removeMean)
{
    const int n = int(x.size());
    TFloat32Vect y = removeMean ? subtractScalar(x, meanOf(x)) : x;
    double energy = double(n);
    if (window) {
        // Taking n + 1 points and dropping the last gives a periodic window: for n = 4, t = 0,
        // .25, .5 and .75 are kept and t = 1 is dropped.
        TFloat32Vect w = blackmanWindow(n + 1);
        w.resize(size_t(n));
        y = multiplyVectors(y, w);
        energy = 0.0;
        for (float v : w)
            energy += double(v) * double(v);
    }
    TFloat32Vect p = powerOf(fftReal(y, +1));
    if (n >= 4)
        for (int i = 1; i < n / 2; ++i)
            p[i] += p[n - i];
    p.resize(size_t(n / 2));
    if (energy > 0.0)
        for (float &v : p)
            v = float(double(v) / energy);
    return p;
}

TFloat32Vect cepstrum(const TFloat32Vect &x, int lowBins, bool window, float floorFactor)
{
    const int n = int(x.size());
    TFloat32Vect y = subtractScalar(x, meanOf(x));
    if (window) {
        TFloat32Vect w = blackmanWindow(n + 1);
        w.resize(size_t(n));
        y = multiplyVectors(y, w);
    }
    TFloat32Vect p = powerOf(fftReal(y, +1));
    if (lowBins >= 0 && n >= 4) {
        // For n = 1024 and lowBins 5, k = 5 and v = (p5 + p6 + p7) / 3. p[0..5] and their mirrors
        // p[1019..1023] take v, so the spectrum stays symmetric.
        const int k = std::min(lowBins, n / 4);
        const float v = n >= 16 ? (p[k] + p[k + 1] + p[k + 2]) / 3.0f : p[k];
        for (int j = 0; j <= k; ++j)
            p[j] = v;
        for (int j = 1; j <= k; ++j)
            p[n - j] = v;
    }
    // The floor keeps log10 away from zero bins, which would give -infinity, as long as the mean
    // times floorFactor is above 0.
    const float floor = meanOf(p) * floorFactor;
    TComplexVect c = fftReal(log10Of(addScalar(p, floor)), +1);
    if (n >= 2) {
        c[0] = 0.0f;
        c[n / 2] = 0.0f;
    }
    c.resize(size_t(n / 2));
    return powerOf(c);
}

TFloat32Vect firFilter(const TFloat32Vect &x, const TFloat32Vect &h, TFloat32Vect &history)
{
    TFloat32Vect z = history;
    appendVector(z, x);
    const long offset = long(history.size());
    TFloat32Vect y(x.size(), 0.0f);
    for (size_t i = 0; i < x.size(); ++i) {
        double sum = 0.0;
        for (size_t j = 0; j < h.size(); ++j) {
            // Indices before the start of z count as zero, so the first call acts as if preceded
            // by silence. With 3 taps and a 3-value history, y[0] = h0 x0 + h1 z2 + h2 z1.
            const long idx = long(i) + offset - long(j);
            if (idx >= 0 && idx < long(z.size()))
                sum += double(h[j]) * double(z[size_t(idx)]);
        }
        y[i] = float(sum);
    }
    const size_t keep = std::min(h.size(), z.size());
    history.assign(z.end() - long(keep), z.end());
    return y;
}
