#include "sound/analysis/pitchdetector.h"

#include "sound/analysis/fftkernel.h"
#include "sound/analysis/waveanalysisoptions.h"

#include <algorithm>
#include <cmath>
#include <complex>

TPitchDetector::TPitchDetector() : m_salience(128, 0.0f)
{
    setup(m_windowSize, m_sampleRate);
}

void TPitchDetector::setup(int windowSize, float sampleRate)
{
    m_rms = 0.0f;
    m_recentLevel = 0.0f;
    m_detectedNote = 0;
    m_differenceState = 0.0f;
    m_windowSize = windowSize;
    m_sampleRate = sampleRate;
    m_lowCutBin = int(std::max(float(windowSize) * (70.0f / sampleRate), 1.0f));
    m_minLag = int(std::max(sampleRate / noteToFrequency(90.0f) - 1.0f, 1.0f));
    m_maxLag = int(std::min(sampleRate / noteToFrequency(30.0f) + 1.0f, float(windowSize) * 0.5f));
    m_cepstrumPower.assign(size_t(windowSize / 2), 0.0f);
    m_window = blackmanWindow(windowSize + 1);
    m_window.resize(size_t(windowSize));
    m_spreadValid = false;
}

void TPitchDetector::stop()
{
    m_rms = 0.0f;
    m_recentLevel = 0.0f;
    m_detectedNote = 0;
    m_cepstralNote = 0;
    m_periodNote = 0.0f;
    m_aperiodicity = 1.0f;
    m_aboveSilentPeriod = false;
    m_normalisedDifference.clear();
    m_sampleRate = 0.0f;
}

void TPitchDetector::setNoteRange(unsigned low, unsigned high)
{
    const unsigned lo = std::max(low, 36u);
    const unsigned hi = std::min(high, 84u);
    if (lo >= hi)
        return;
    m_lowNote = int(lo);
    m_highNote = int(hi);
}

void TPitchDetector::setWidthPercent(unsigned percent)
{
    const float width = percent >= 100 ? float(percent) / 100.0f : 1.0f;
    if (width != m_noteWidth) {
        m_noteWidth = width;
        m_spreadValid = false;
    }
}

void TPitchDetector::setStartBand(unsigned band)
{
    if (band == 1 || band == 2 || band == 4 || band == 8)
        m_startBand = int(band);
}

void TPitchDetector::setOptions(const TWaveAnalysisOptions &options)
{
    useFirstDifference = options.useFirstDifference;
    useWindow = options.useWindow;
    setWidthPercent(options.noteWidthPercent < 0 ? 0u : unsigned(options.noteWidthPercent));
    m_doubleBand = options.doubleBand != 0;
    if (options.startBand > 0)
        setStartBand(unsigned(options.startBand));
}

void TPitchDetector::getOptions(TWaveAnalysisOptions &options) const
{
    options.useFirstDifference = useFirstDifference;
    options.useWindow = useWindow;
    options.noteWidthPercent = int(m_noteWidth * 100.0f);
    options.doubleBand = m_doubleBand ? 1 : 0;
    options.startBand = m_startBand;
}

int TPitchDetector::detect(const TFloat32Vect &window)
{
    return detect(window.data(), int(window.size()));
}

int TPitchDetector::detect(const float *x, int n)
{
    m_detectedNote = 0;
    m_cepstralNote = 0;
    m_periodNote = 0.0f;
    m_aperiodicity = 1.0f;
    m_aboveSilentPeriod = false;
    m_normalisedDifference.clear();
    m_peakContrast = 0.0f;
    m_neighbourContrast = 0.0f;
    m_bandContrast = 0.0f;
    if (n <= 0 || n != m_windowSize || m_sampleRate <= 0.0f) {
        m_rms = 0.0f;
        return 0;
    }
    double squares = 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        squares += double(x[i]) * double(x[i]);
        sum += double(x[i]);
    }
    m_rms = float(std::sqrt(squares / double(n)));
    // A quiet window far below the sound heard lately is silence too: the dying reverberation of a
    // loud note is no note, while a soft note keeps its own quiet tail.
    const float recent = m_recentLevel;
    m_recentLevel = std::max(m_rms, m_recentLevel * recentLevelFall);
    if (m_rms <= silenceLevel || (m_rms <= quietLevel && m_rms <= recent * relativeSilence))
        return 0;

    const float mean = float(sum / double(n));
    m_prepared.resize(size_t(n));
    float *y = m_prepared.data();
    for (int i = 0; i < n; ++i)
        y[i] = x[i] - mean;
    computePeriod(y, n);
    // Nothing below depends on the level, but a quiet window is only worth a note when it repeats at
    // a period in the note range: a soft high piano key, a distant instrument or a soft choir does
    // (the choir's voices only roughly), the hiss of a room never comes near, and stays silence so
    // that it still ends a note.
    if (m_rms <= quietLevel) {
        int periodic = m_periodNote > 0.0f ? int(std::floor(m_periodNote + 0.5f)) : 0;
        if (periodic == 0 && m_aperiodicity <= quietPeriodThreshold) {
            const float *D = m_normalisedDifference.data();
            const int longest = int(m_normalisedDifference.size()) - 1;
            int lowest = 0;
            for (int t = std::max(m_minLag, 2); t < longest; ++t)
                if (lowest == 0 || D[t] < D[lowest])
                    lowest = t;
            if (lowest > 0)
                periodic = int(std::floor(frequencyToNote(m_sampleRate / float(lowest)) + 0.5f));
        }
        if (periodic < 36 || periodic > 84 || m_aperiodicity > quietPeriodThreshold) {
            m_periodNote = 0.0f;
            m_aperiodicity = 1.0f;
            m_normalisedDifference.clear();
            return 0;
        }
    }
    // Kept for the partials' powers, which the first difference would tilt.
    m_plain.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_plain[size_t(i)] = y[i] * m_window[size_t(i)];
    m_plainSpectrum.clear();
    if (useFirstDifference) {
        float previous = m_differenceState;
        for (int i = 0; i < n; ++i) {
            const float v = y[i];
            y[i] = v - previous;
            previous = v;
        }
        m_differenceState = previous;
    }
    if (useWindow)
        for (int i = 0; i < n; ++i)
            y[i] *= m_window[size_t(i)];

    int band = m_startBand;
    while (band <= 8) {
        const int note = computeSalience(band);
        m_peakContrast = peakContrast(note);
        m_neighbourContrast = neighbourContrast(note);
        m_bandContrast = bandContrast(note);
        m_detectedNote = note;
        if (acceptNote(note, band))
            break;
        m_detectedNote = -1;
        band = m_doubleBand ? band * 2 : band * 10;
    }
    m_cepstralNote = m_detectedNote;
    // A clear period in range decides: it is measured to a fraction of a semitone, where the
    // cepstrum's note bins may round a note to its neighbour. A cepstral note well above the
    // period's is what hiss over a voice looks like (a voiced "z" or "v"): the period then decides
    // only for a window that is close to a pure tone, as a sine is.
    // An organ's quint stop (a partial at one and a half times the key's) makes the sound repeat
    // an octave below the key, where nothing sounds: the period then names a note no one hears,
    // and the cepstrum's octave above it stands. A tone without its fundamental repeats at a
    // silent period too, but its odd partials are as strong as its even ones. Only where the
    // cepstrum reads the octave above: a low violin or guitar string, whose fundamental is weak
    // too, is read on its period by both.
    int periodic = m_periodNote > 0.0f ? int(std::floor(m_periodNote + 0.5f)) : 0;
    // The first clear dip of the difference can be half the true period: a tone whose second
    // partial is far the strongest (a choir's "ah") repeats nearly at half its period. Where the
    // cepstrum names the octave below, its fundamental sounds, and the window repeats clearly
    // better at twice the lag, that longer period is the tone's. A window that repeats all but
    // exactly at the first dip is left to it: a faint partial between (a reed's quint far below
    // the key) makes it repeat as well at twice the lag.
    if (periodic >= 48 && m_detectedNote == periodic - 12 && m_aperiodicity >= halfPeriodFloor) {
        float below = 1.0f;
        float belowNote = 0.0f;
        const float f = noteToFrequency(float(m_detectedNote));
        if (periodNear(float(m_detectedNote), below, belowNote) && below <= periodThreshold
            && below < halfPeriodPreference * m_aperiodicity
            && partialPower(f) >= fundamentalShare * partialPower(2.0f * f)) {
            m_periodNote = belowNote;
            m_aperiodicity = below;
            periodic = m_detectedNote;
        }
    }
    float limit = m_detectedNote > periodic + 1 ? pureToneThreshold : periodThreshold;
    // A cepstral note an octave above a clear period, at whose own period the window does not repeat,
    // cannot be the note: the period stands (a clarinet's release, whose odd partials fade first).
    if (m_detectedNote == periodic + 12 && m_aperiodicity <= periodThreshold) {
        float above = 1.0f;
        float aboveNote = 0.0f;
        if (!periodNear(float(m_detectedNote), above, aboveNote) || above > periodThreshold)
            limit = periodThreshold;
    }
    if (periodic >= 36 && periodic <= 84 && m_aperiodicity <= limit && m_detectedNote != periodic) {
        if (m_detectedNote == periodic + 12 && isSilentSubOctave(periodic)) {
            m_aboveSilentPeriod = true;
        } else {
            m_detectedNote = periodic;
            setContrasts(periodic);
        }
    }
    // An organ's sub-octave stop sounds an octave below the key under the key's own pipe: the
    // window repeats at the lower octave, but of that octave's partials only the first and the
    // even ones (the key's) sound. A sung or played tone has its odd partials as well.
    if (!m_aboveSilentPeriod && m_detectedNote >= 36 && m_detectedNote + 12 <= 84 && isSubOctaveStop(m_detectedNote)) {
        m_detectedNote += 12;
        m_aboveSilentPeriod = true;
        setContrasts(m_detectedNote);
    }
    return m_detectedNote;
}

void TPitchDetector::partialPowers(int note, float &first, float &even, float &odd)
{
    // Partials 1 to 8 of the note (those below half the rate) from the plain window's spectrum.
    const float f = noteToFrequency(float(note));
    first = partialPower(f);
    even = 0.0f;
    odd = 0.0f;
    for (int k = 2; k <= 8 && float(k) * f < 0.5f * m_sampleRate; ++k)
        (k % 2 == 0 ? even : odd) += partialPower(float(k) * f);
}

bool TPitchDetector::isSubOctaveStop(int note)
{
    float first, even, odd;
    partialPowers(note, first, even, odd);
    // The key an octave up sounds, not far below the sub-octave: a pure tone has no even
    // partials to speak of, and its odd ones are as faint.
    if (!(even >= 0.25f * first && first >= 0.01f * even && odd < subOctaveOddShare * even))
        return false;
    // The key's pipe has partials of its own (the 4th and 6th of the octave below). A plucked or
    // struck string dying away keeps its first two partials and little else: that is one note,
    // not two pipes.
    const float f = noteToFrequency(float(note));
    const float keyUpper = 4.0f * f < 0.5f * m_sampleRate ? partialPower(4.0f * f) + partialPower(6.0f * f) : 0.0f;
    return keyUpper >= subOctaveKeyShare * partialPower(2.0f * f);
}

void TPitchDetector::setContrasts(int note)
{
    m_peakContrast = peakContrast(note);
    m_neighbourContrast = neighbourContrast(note);
    m_bandContrast = bandContrast(note);
}

float TPitchDetector::partialPower(float frequency)
{
    // The strongest bin within 3 % (half a semitone) of the frequency, at least a bin either side.
    const int n = int(m_plain.size());
    if (m_plainSpectrum.empty())
        realPowerSpectrum(m_plain.data(), n, m_plainSpectrum);
    const float binWidth = m_sampleRate / float(n);
    const int last = int(m_plainSpectrum.size()) - 1;
    const int from = std::max(1, int(std::floor(std::min(frequency * 0.97f, frequency - binWidth) / binWidth)));
    const int to = std::min(last, int(std::ceil(std::max(frequency * 1.03f, frequency + binWidth) / binWidth)));
    float best = 0.0f;
    for (int k = from; k <= to; ++k)
        best = std::max(best, m_plainSpectrum[size_t(k)]);
    return best;
}

const TFloat32Vect &TPitchDetector::windowSpectrum()
{
    if (m_plainSpectrum.empty() && !m_plain.empty() && m_detectedNote != 0)
        realPowerSpectrum(m_plain.data(), int(m_plain.size()), m_plainSpectrum);
    if (m_detectedNote == 0)
        m_plainSpectrum.clear();
    return m_plainSpectrum;
}

bool TPitchDetector::holdsNote(int note)
{
    float aperiodicity = 1.0f;
    float fractional = 0.0f;
    if (note < 36 || note > 84 || m_plain.empty() || !periodNear(float(note), aperiodicity, fractional)
        || aperiodicity > periodThreshold)
        return false;
    float first, even, odd;
    partialPowers(note, first, even, odd);
    return first + odd > 0.0f && first + odd >= heldNoteShare * (first + even + odd);
}

bool TPitchDetector::isSilentSubOctave(int note)
{
    // The first partial next to silent (below a hundredth of the even partials' power), the odd
    // ones well below the even ones.
    float first, even, odd;
    partialPowers(note, first, even, odd);
    return even > 0.0f && first < 0.01f * even && odd < 0.3f * even;
}

void TPitchDetector::computePeriod(const float *y, int n)
{
    // d(t) = sum over j < W of (z[j] - z[j + t])^2 with W = n/2, for lags up to the longest period
    // of the note range, on the newest W + longest samples z of the window: a note that has just
    // begun fills them a step before it fills the window. The two energies come from running sums,
    // the cross term sum z[j] z[j + t] (j < W) from one complex transform of z's first W samples
    // and z together (zero-padded to n, which the lags never wrap past).
    const int W = n / 2;
    const int longest = std::min(m_maxLag + 1, n - W);
    if (n < 8 || !isPowerOfTwo(n) || longest <= m_minLag + 2)
        return;
    const int span = W + longest;
    const float *z = y + (n - span);
    const int log2n = nearestLog2(n);
    m_shiftRe.assign(size_t(n), 0.0f);
    m_shiftIm.assign(size_t(n), 0.0f);
    std::copy(z, z + span, m_shiftIm.begin());
    std::copy(z, z + W, m_shiftRe.begin());
    fftRadix2(m_shiftRe.data(), m_shiftIm.data(), log2n, +1);
    // With Z = A + iX: A[k] = (Z[k] + conj Z[n-k]) / 2, X[k] = (Z[k] - conj Z[n-k]) / 2i; the cross
    // term is the inverse of conj(A) X. Bin k and n-k are worked out together.
    for (int k = 0; k <= n / 2; ++k) {
        const int m = (n - k) % n;
        const std::complex<float> zk(m_shiftRe[size_t(k)], m_shiftIm[size_t(k)]);
        const std::complex<float> zm(m_shiftRe[size_t(m)], m_shiftIm[size_t(m)]);
        const std::complex<float> ak = 0.5f * (zk + std::conj(zm));
        const std::complex<float> xk = std::complex<float>(0.0f, -0.5f) * (zk - std::conj(zm));
        const std::complex<float> pk = std::conj(ak) * xk;
        // Both inputs are real, so the product at n-k is the conjugate of the one at k.
        m_shiftRe[size_t(k)] = pk.real();
        m_shiftIm[size_t(k)] = pk.imag();
        if (m != k) {
            m_shiftRe[size_t(m)] = pk.real();
            m_shiftIm[size_t(m)] = -pk.imag();
        }
    }
    fftRadix2(m_shiftRe.data(), m_shiftIm.data(), log2n, -1);
    m_squareSums.assign(size_t(span + 1), 0.0);
    for (int i = 0; i < span; ++i)
        m_squareSums[size_t(i + 1)] = m_squareSums[size_t(i)] + double(z[i]) * double(z[i]);
    const double first = m_squareSums[size_t(W)];
    m_normalisedDifference.assign(size_t(longest + 1), 1.0f);
    double running = 0.0;
    for (int t = 1; t <= longest; ++t) {
        const double cross = double(m_shiftRe[size_t(t)]) / double(n);
        const double d = std::max(0.0, first + m_squareSums[size_t(t + W)] - m_squareSums[size_t(t)] - 2.0 * cross);
        running += d;
        m_normalisedDifference[size_t(t)] = running > 0.0 ? float(d * double(t) / running) : 1.0f;
    }
    // The first dip below the threshold, followed to its bottom; without one, no period.
    const float *D = m_normalisedDifference.data();
    int best = 0;
    for (int t = std::max(m_minLag, 2); t < longest; ++t)
        if (D[t] < periodThreshold) {
            while (t + 1 < longest && D[t + 1] < D[t])
                ++t;
            best = t;
            break;
        }
    if (best == 0) {
        float lowest = 1.0f;
        for (int t = std::max(m_minLag, 2); t < longest; ++t)
            lowest = std::min(lowest, D[t]);
        m_aperiodicity = lowest;
        return;
    }
    const float a = D[best - 1], b = D[best], c = D[best + 1];
    const float curve = a - 2.0f * b + c;
    const float shift = curve > 0.0f ? std::clamp(0.5f * (a - c) / curve, -0.5f, 0.5f) : 0.0f;
    m_aperiodicity = b;
    m_periodNote = frequencyToNote(m_sampleRate / (float(best) + shift));
}

bool TPitchDetector::periodNear(float note, float &aperiodicity, float &fractionalNote) const
{
    aperiodicity = 1.0f;
    fractionalNote = 0.0f;
    const int longest = int(m_normalisedDifference.size()) - 1;
    if (longest < 3 || note <= 0.0f || m_sampleRate <= 0.0f)
        return false;
    const float period = m_sampleRate / noteToFrequency(note);
    const int from = std::max(2, int(std::floor(period / std::pow(2.0f, 0.5f / 12.0f))));
    const int to = std::min(longest - 1, int(std::ceil(period * std::pow(2.0f, 0.5f / 12.0f))));
    if (from > to)
        return false;
    const float *D = m_normalisedDifference.data();
    int best = from;
    for (int t = from; t <= to; ++t)
        if (D[t] < D[best])
            best = t;
    const float a = D[best - 1], b = D[best], c = D[best + 1];
    const float curve = a - 2.0f * b + c;
    const float shift = curve > 0.0f ? std::clamp(0.5f * (a - c) / curve, -0.5f, 0.5f) : 0.0f;
    aperiodicity = b;
    fractionalNote = frequencyToNote(m_sampleRate / (float(best) + shift));
    return true;
}

void TPitchDetector::computeCepstrum(int band)
{
    const int N = m_windowSize;
    const int half = N / 2;
    // The window is real, so its power spectrum is symmetric: the FFT of half the length gives it.
    realPowerSpectrum(m_prepared.data(), N, m_halfPower);
    m_fullPower.resize(size_t(N));
    float *P = m_fullPower.data();
    for (int k = 0; k <= half; ++k)
        P[k] = m_halfPower[size_t(k)];
    for (int k = half + 1; k < N; ++k)
        P[k] = P[N - k];

    // Below 70 Hz: a copy of the level just above, halving at every bin towards 0.
    const int k = m_lowCutBin;
    if (k > 0 && k + 2 < N) {
        float v = N >= 16 ? (P[k] + P[k + 1] + P[k + 2]) / 3.0f : P[k];
        for (int j = k; j >= 1; --j) {
            P[j] = v;
            P[N - j] = v;
            v *= 0.5f;
        }
        P[0] = v;
    }
    // Repeat the band 0 .. rate/(2 band) across the spectrum.
    for (int i = 1; i < band; ++i) {
        const int f = N / band;
        if (f < 4)
            break;
        for (int j = 1; j < f / 2; ++j) {
            P[j + i * f] = P[j];
            P[N - (j + i * f)] = P[N - j];
        }
    }
    double total = 0.0;
    for (int i = 0; i < N; ++i)
        total += double(P[i]);
    const float floor = float(total / double(N)) * m_floorFactor;
    // Still symmetric: the cepstrum is a real transform of the log spectrum.
    m_logPower.resize(size_t(N));
    float *L = m_logPower.data();
    for (int i = 0; i <= half; ++i)
        L[i] = std::log10(P[i] + floor);
    for (int i = half + 1; i < N; ++i)
        L[i] = L[N - i];
    realPowerSpectrum(L, N, m_halfPower);
    m_cepstrumPower.resize(size_t(half));
    for (int i = 0; i < half; ++i)
        m_cepstrumPower[size_t(i)] = m_halfPower[size_t(i)];
    m_cepstrumPower[0] = 0.0f;
}

void TPitchDetector::buildSpreading()
{
    m_spread.assign(size_t(std::max(m_maxLag, 0)), LagSpread());
    m_spreadWeights.clear();
    const int w = int(m_noteWidth);
    for (int g = std::max(m_minLag, 1); g < m_maxLag; ++g) {
        const float h = frequencyToNote(m_sampleRate / float(g));
        const double c = std::floor(double(h) + 0.5);
        int lo = int(c) - w - 1;
        int hi = int(c) + w + 1;
        if (lo <= 32)
            lo = 33;
        if (hi >= 88)
            hi = 87;
        LagSpread &s = m_spread[size_t(g)];
        s.firstBin = lo;
        s.offset = int(m_spreadWeights.size());
        s.count = std::max(0, hi - lo + 1);
        for (int i = lo; i <= hi; ++i) {
            const float v = std::min(std::fabs(h - float(i)) / m_noteWidth, 1.0f);
            m_spreadWeights.push_back(float((std::cos(M_PI * double(v)) + 1.0) * 0.5));
        }
    }
    m_spreadValid = true;
}

int TPitchDetector::computeSalience(int band)
{
    computeCepstrum(band);
    if (!m_spreadValid)
        buildSpreading();
    std::fill(m_salience.begin(), m_salience.end(), 0.0f);
    float *S = m_salience.data();
    const float *weights = m_spreadWeights.data();
    for (int g = std::max(m_minLag, 8 * band); g < m_maxLag; ++g) {
        const LagSpread &s = m_spread[size_t(g)];
        const float power = m_cepstrumPower[size_t(g)];
        const float *w = weights + s.offset;
        float *bins = S + s.firstBin;
        for (int i = 0; i < s.count; ++i)
            bins[i] += w[i] * power;
    }
    int best = 0;
    double max = 0.0;
    for (int i = 36; i <= 84; ++i) {
        const double score = noteScore(i);
        if (score > max) {
            max = score;
            best = i;
        }
    }
    return octaveCheck(best);
}

double TPitchDetector::noteWeight(int a) const
{
    if (a >= m_lowNote && a <= m_highNote)
        return 1.0;
    // Distance to the far bound of the range: every note outside it is weighted well down.
    const int d = a < m_lowNote ? m_highNote - a : a - m_lowNote;
    if (d >= 13)
        return 6.0 / double(d);
    if (d > 0)
        return 1.0 - double(d) / 24.0;
    return 1.0;
}

double TPitchDetector::noteScore(int a) const
{
    if (a < 3 || a > 124)
        return 0.0;
    const float *S = m_salience.data();
    const double raw = (double(S[a - 1]) + 1.5 * double(S[a]) + double(S[a + 1])) / 3.5 + double(S[a])
                       - double(S[a - 3] + S[a - 2] + S[a + 2] + S[a + 3]) * 0.25;
    return noteWeight(a) * raw;
}

int TPitchDetector::octaveCheck(int a) const
{
    if (a < 13 || a > 114)
        return a;
    const double s0 = noteScore(a);
    const double s12 = noteScore(a + 12);
    const float p0 = peakContrast(a);
    const float p12 = peakContrast(a + 12);
    if ((s12 > 0.4 * s0 && p12 > 0.25f * p0) || (s12 > 0.35 * s0 && p12 > 0.75f * p0) || (p12 > p0 && s12 > 0.2 * s0))
        return a + 12;
    return a;
}

float TPitchDetector::peakContrast(int a) const
{
    if (a < 13 || a > 114)
        return -1.0f;
    const float *S = m_salience.data();
    float around = 0.0f;
    for (int i = 4; i <= 8; ++i)
        around += S[a - i] + S[a + i];
    return S[a] / (around / 10.0f);
}

float TPitchDetector::neighbourContrast(int a) const
{
    if (a < 13 || a > 114)
        return -1.0f;
    const float *S = m_salience.data();
    return S[a] / ((S[a - 3] + S[a - 2] + S[a + 2] + S[a + 3]) * 0.25f);
}

float TPitchDetector::bandContrast(int a) const
{
    if (a < 13 || a > 114)
        return -1.0f;
    const float *S = m_salience.data();
    float reference = 0.0f;
    if (a <= 49) {
        for (int i = 76; i <= 85; ++i)
            reference += S[i];
    } else if (a <= 70) {
        for (int i = 32; i <= 37; ++i)
            reference += S[i];
        for (int i = 82; i <= 87; ++i)
            reference += S[i];
    } else {
        for (int i = 34; i <= 43; ++i)
            reference += S[i];
    }
    return ((S[a - 1] + S[a] + S[a + 1]) / 3.0f) / (reference / 12.0f);
}

bool TPitchDetector::acceptNote(int a, int band) const
{
    if (a < 36 || a > 84)
        return false;
    const float P = peakContrast(a);
    const float N = neighbourContrast(a);
    const float B = bandContrast(a);
    if (a <= 53)
        return N > 6 || ((N > 3 || P > 6) && B > 8) || (P > 4 && N > 2) || (B > 20 && (P > 3 || N > 3)) || P > 12;
    if (a <= 70)
        return P > 6 || (P > 4 && N > 2) || (P > 2 && N > 4);
    if (band > 7)
        return false;
    return P > 8 || (P > 4 && (N > 2 || B > 12)) || (P > 3 && N > 4 && B > 8);
}
