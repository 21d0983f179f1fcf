#pragma once
// In-place radix-2 FFT on raw float arrays: the kernel under the vector transforms of the
// microphone analysis. Sizes are powers of two; no scaling is applied.

// Complex transform of n = 2^log2n values held as separate real and imaginary arrays. Direction +1
// computes sum x[m] e^(+2 pi i km/n), direction -1 the sum with e^(-2 pi i km/n).
void fftRadix2(float re[], float im[], int log2n, int direction);

// Forward (+1) transform of n = 2^log2n real samples through a complex transform of half the length.
// Afterwards the first half holds the real parts of bins 0 .. n/2 - 1 and the second half their
// imaginary parts, except that the imaginary slot of bin 0 holds the real value of bin n/2.
void fftRealInPlace(float data[], int log2n);

// Reorders n (a power of two) entries into bit-reversed index order.
void bitReverseOrder(int data[], long n);
