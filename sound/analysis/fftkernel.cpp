#include "sound/analysis/fftkernel.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr int maxLog2 = 30;

// cos and sin of 2 pi i / n for i < n / 2, worked out once per size in double precision, and the
// index pairs that bit reversal swaps. The analysis runs thousands of transforms of the same few
// sizes, so the tables pay for themselves at once.
struct Twiddles
{
    std::vector<float> cosines;
    std::vector<float> sines;
    // The twiddles of every stage one after the other, so each stage reads them in order: the
    // stage of half-span h keeps cos and sin of pi j / h for j < h from index h - 1.
    std::vector<float> stageCosines;
    std::vector<float> stageSines;
    std::vector<std::pair<unsigned, unsigned>> swaps;
};

inline unsigned reverseBits(unsigned value, int bits)
{
    unsigned r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | (value & 1u);
        value >>= 1;
    }
    return r;
}

const Twiddles &twiddlesFor(int log2n)
{
    static std::array<std::unique_ptr<Twiddles>, maxLog2 + 1> tables;
    static std::array<std::once_flag, maxLog2 + 1> once;
    std::call_once(once[log2n], [log2n] {
        auto t = std::make_unique<Twiddles>();
        const long n = 1L << log2n;
        const long half = n / 2;
        t->cosines.resize(std::max(half, 1L));
        t->sines.resize(std::max(half, 1L));
        for (long i = 0; i < half; ++i) {
            const double theta = 2.0 * M_PI * double(i) / double(n);
            t->cosines[i] = float(std::cos(theta));
            t->sines[i] = float(std::sin(theta));
        }
        t->stageCosines.resize(std::max(n - 1, 1L));
        t->stageSines.resize(std::max(n - 1, 1L));
        for (long h = 1; h < n; h *= 2)
            for (long j = 0; j < h; ++j) {
                const double theta = M_PI * double(j) / double(h);
                t->stageCosines[h - 1 + j] = float(std::cos(theta));
                t->stageSines[h - 1 + j] = float(std::sin(theta));
            }
        for (long i = 1; i < n - 1; ++i) {
            const long j = long(reverseBits(unsigned(i), log2n));
            if (i < j)
                t->swaps.emplace_back(unsigned(i), unsigned(j));
        }
        tables[log2n] = std::move(t);
    });
    return *tables[log2n];
}

template<typename T>
void bitReverse(T data[], int log2n)
{
    for (const auto &s : twiddlesFor(log2n).swaps)
        std::swap(data[s.first], data[s.second]);
}

int log2Of(long n)
{
    int bits = 0;
    while ((1L << bits) < n)
        ++bits;
    return bits;
}

} // namespace

void fftRadix2(float re[], float im[], int log2n, int direction)
{
    if (log2n <= 0 || log2n > maxLog2)
        return;
    const long n = 1L << log2n;
    if (n > 2) {
        bitReverse(re, log2n);
        bitReverse(im, log2n);
    }
    const Twiddles &tw = twiddlesFor(log2n);
    const float sign = direction < 0 ? -1.0f : 1.0f;
    // Span 2: the twiddle is 1.
    for (long k = 0; k < n; k += 2) {
        const float tr = re[k + 1];
        const float ti = im[k + 1];
        re[k + 1] = re[k] - tr;
        im[k + 1] = im[k] - ti;
        re[k] += tr;
        im[k] += ti;
    }
    // Span 4: the twiddles are 1 and +-i.
    if (log2n >= 2) {
        for (long k = 0; k < n; k += 4) {
            float tr = re[k + 2];
            float ti = im[k + 2];
            re[k + 2] = re[k] - tr;
            im[k + 2] = im[k] - ti;
            re[k] += tr;
            im[k] += ti;
            // (0 + sign i) * (r + i m) = -sign m + sign r i
            tr = -sign * im[k + 3];
            ti = sign * re[k + 3];
            re[k + 3] = re[k + 1] - tr;
            im[k + 3] = im[k + 1] - ti;
            re[k + 1] += tr;
            im[k + 1] += ti;
        }
    }
    for (int s = 3; s <= log2n; ++s) {
        const long half = 1L << (s - 1);
        const long span = half * 2;
        const float *wc = tw.stageCosines.data() + (half - 1);
        const float *ws = tw.stageSines.data() + (half - 1);
        for (long k = 0; k < n; k += span) {
            float *r0 = re + k;
            float *i0 = im + k;
            float *r1 = r0 + half;
            float *i1 = i0 + half;
            for (long j = 0; j < half; ++j) {
                const float wr = wc[j];
                const float wi = sign * ws[j];
                const float tr = wr * r1[j] - wi * i1[j];
                const float ti = wr * i1[j] + wi * r1[j];
                r1[j] = r0[j] - tr;
                i1[j] = i0[j] - ti;
                r0[j] += tr;
                i0[j] += ti;
            }
        }
    }
}

void fftRealInPlace(float data[], int log2n)
{
    if (log2n < 2 || log2n > maxLog2)
        return;
    const long n = 1L << log2n;
    const long N = n / 2;
    // Even samples into the first half, odd ones into the second.
    bitReverse(data, log2n);
    bitReverse(data, log2n - 1);
    bitReverse(data + N, log2n - 1);
    float *R = data;
    float *I = data + N;
    fftRadix2(R, I, log2n - 1, +1);
    const Twiddles &tw = twiddlesFor(log2n); // angles 2 pi k / n = k pi / N
    for (long k = 1; k <= N / 2; ++k) {
        const float c = tw.cosines[k];
        const float s = tw.sines[k];
        const float sR = R[k] + R[N - k];
        const float dR = R[k] - R[N - k];
        const float sI = I[k] + I[N - k];
        const float dI = I[k] - I[N - k];
        const float t1 = sI * s - dR * c;
        const float t2 = sI * c + dR * s;
        R[k] = (sR + t2) / 2;
        R[N - k] = (sR - t2) / 2;
        I[k] = (dI + t1) / 2;
        I[N - k] = (t1 - dI) / 2;
    }
    const float r0 = R[0];
    const float i0 = I[0];
    R[0] = r0 + i0;
    I[0] = r0 - i0;
}

void bitReverseOrder(int data[], long n)
{
    const int log2n = log2Of(n);
    if (n < 2 || log2n > maxLog2)
        return;
    bitReverse(data, log2n);
}
