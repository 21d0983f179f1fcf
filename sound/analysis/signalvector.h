#pragma once
// Float and complex vectors of the microphone analysis and the operations the detectors are built
// from: FFTs with their scaling, powers, window functions, simple arithmetic and the conversions
// between note numbers and frequencies (A4 = 440 Hz at note 69).
#include <QMetaType>

#include <complex>
#include <vector>

using TFloat32Vect = std::vector<float>;
using TComplexVect = std::vector<std::complex<float>>;
Q_DECLARE_METATYPE(TFloat32Vect)

float noteToFrequency(float note);
// Worked out in double precision.
float frequencyToNote(float frequency);

bool isPowerOfTwo(long n);

// Transforms of power-of-two lengths. Direction +1 is scaled by 1/n, direction -1 is not, so a
// forward then inverse transform returns the input. A length that is not a power of two is a
// programming error: it asserts, and in a release build gives zeros rather than touching memory
// beyond the vector.
TComplexVect fftComplexParts(const TFloat32Vect &re, const TFloat32Vect &im, int direction);
TComplexVect fftComplex(const TComplexVect &values, int direction);
TComplexVect fftReal(const TFloat32Vect &values, int direction);

// Power spectrum of n real samples (n a power of two, at least 4) for bins 0 .. n/2, scaled as
// fftReal(+1) would scale them: out[k] = |X[k]|^2 / n^2. out is resized to n/2 + 1.
void realPowerSpectrum(const float *x, int n, TFloat32Vect &out);

TFloat32Vect powerOf(const TComplexVect &values);
TFloat32Vect realPartsOf(const TComplexVect &values);
TFloat32Vect imagPartsOf(const TComplexVect &values);
TComplexVect conjugateOf(const TComplexVect &values);
TComplexVect scaleComplex(const TComplexVect &values, const TFloat32Vect &factors);
TFloat32Vect multiplyVectors(const TFloat32Vect &a, const TFloat32Vect &b);
TFloat32Vect subtractScalar(const TFloat32Vect &x, float value);
TFloat32Vect addScalar(const TFloat32Vect &x, float value);
TFloat32Vect addInteger(const TFloat32Vect &x, int value);
TFloat32Vect log10Of(const TFloat32Vect &x);
// y[i] = x[i] - previous, then previous := x[i].
TFloat32Vect firstDifference(const TFloat32Vect &x, float &previous);
TFloat32Vect blackmanWindow(int n);
TFloat32Vect sincKernel(int length, float divisor);

float maxAbsOf(const TFloat32Vect &x);
float maxOf(const TFloat32Vect &x);
float minOf(const TFloat32Vect &x);
int argMaxOf(const TFloat32Vect &x);
int argMinOf(const TFloat32Vect &x);
int nearestLog2(int n);
float meanOf(const TFloat32Vect &x);

// Uniform in [0, 1) and standard normal, from qrand().
float uniformRandom();
float gaussianRandom();

void appendVector(TFloat32Vect &a, const TFloat32Vect &b);

// One-sided power spectrum (n/2 values) normalised by the window's energy.
TFloat32Vect powerSpectrum(const TFloat32Vect &x, bool window, bool removeMean);
// Power cepstrum (n/2 values) with the low bins flattened when lowBins >= 0.
TFloat32Vect cepstrum(const TFloat32Vect &x, int lowBins, bool window, float floorFactor);
// y[i] = sum_j h[j] z[i + len(history) - j], z the history followed by x; the history keeps the last
// len(h) values of z.
TFloat32Vect firFilter(const TFloat32Vect &x, const TFloat32Vect &h, TFloat32Vect &history);
