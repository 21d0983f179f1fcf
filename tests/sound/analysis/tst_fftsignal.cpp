// The FFT kernel against a plain DFT worked out in double precision, the vector transforms with
// their scaling, and the window and vector helpers.
#include "tests/support/testmain.h"

#include "sound/analysis/fftkernel.h"
#include "sound/analysis/signalvector.h"

#include <QtTest/QTest>

#include <cmath>
#include <complex>
#include <random>

namespace fft_test {

// sum x[m] e^(sign 2 pi i km / n)
std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<double>> &x, int sign)
{
    const size_t n = x.size();
    // Precomputes the n roots. Since e^(2πi km/n) repeats with period n, (k·m) % n picks the right
    // one: for n = 4, k = 3, m = 2 it gives index 2. The transform costs O(n²).
    std::vector<std::complex<double>> roots(n);
    for (size_t j = 0; j < n; ++j) {
        const double a = sign * 2.0 * M_PI * double(j) / double(n);
        roots[j] = {std::cos(a), std::sin(a)};
    }
    std::vector<std::complex<double>> out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        for (size_t m = 0; m < n; ++m)
            sum += x[m] * roots[(k * m) % n];
        out[k] = sum;
    }
    return out;
}

std::vector<std::complex<double>> randomSignal(size_t n, unsigned seed, bool realOnly)
{
    // The seed makes each row's input repeatable. With realOnly, every imaginary part is 0.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<std::complex<double>> x(n);
    for (auto &v : x)
        v = {dist(gen), realOnly ? 0.0 : dist(gen)};
    return x;
}

double relativeError(const std::vector<std::complex<double>> &expected, const float *re, const float *im)
{
    // Returns the root of the summed squared error over the summed squared magnitude. The 1e-30
    // floor keeps an all-zero expectation from dividing by zero.
    double diff = 0.0;
    double norm = 0.0;
    for (size_t k = 0; k < expected.size(); ++k) {
        diff += std::norm(expected[k] - std::complex<double>(re[k], im[k]));
        norm += std::norm(expected[k]);
    }
    return std::sqrt(diff / std::max(norm, 1e-30));
}

} // namespace fft_test
using namespace fft_test;

class TestFftKernel : public QObject
{
    Q_OBJECT
private slots:
    void impulseGivesOnes_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("forward") << 1;
        QTest::newRow("inverse") << -1;
    }
    void impulseGivesOnes()
    {
        QFETCH(int, direction);
        // There are 16 points, so log2n is 4. An impulse transforms to all ones in both
        // directions, which shows that the kernel applies no 1/n scaling.
        std::vector<float> re(16, 0.0f), im(16, 0.0f);
        re[0] = 1.0f;
        fftRadix2(re.data(), im.data(), 4, direction);
        for (int k = 0; k < 16; ++k) {
            QCOMPARE(re[k], 1.0f);
            QCOMPARE(im[k], 0.0f);
        }
    }

    void twoPointsIsOneButterfly()
    {
        float re[2] = {3.0f, 1.0f};
        float im[2] = {0.5f, -0.5f};
        // For n = 2, X0 = x0 + x1 = (4, 0) and X1 = x0 − x1 = (2, 1).
        fftRadix2(re, im, 1, 1);
        QCOMPARE(re[0], 4.0f);
        QCOMPARE(im[0], 0.0f);
        QCOMPARE(re[1], 2.0f);
        QCOMPARE(im[1], 1.0f);
    }

    void agreesWithPlainDft_data()
    {
        QTest::addColumn<int>("log2n");
        QTest::addColumn<int>("direction");
        for (int l : {3, 4, 7, 10, 12})
            for (int d : {1, -1})
                QTest::newRow(qPrintable(QStringLiteral("n=%1 dir=%2").arg(1 << l).arg(d))) << l << d;
    }
    void agreesWithPlainDft()
    {
        QFETCH(int, log2n);
        QFETCH(int, direction);
        const size_t n = size_t(1) << log2n;
        // The seed differs per row: log2n 3 gives 32 in the forward direction and 30 in the
        // inverse.
        const auto x = randomSignal(n, unsigned(log2n * 7 + direction + 10), false);
        std::vector<float> re(n), im(n);
        for (size_t i = 0; i < n; ++i) {
            re[i] = float(x[i].real());
            im[i] = float(x[i].imag());
        }
        fftRadix2(re.data(), im.data(), log2n, direction);
        const double err = relativeError(naiveDft(x, direction), re.data(), im.data());
        // Float rounding grows with log n; a wrong twiddle or ordering gives errors near 1.
        QVERIFY2(err < 1e-5, qPrintable(QString::number(err)));
    }

    void forwardThenInverseScalesByLength()
    {
        const int log2n = 9;
        const size_t n = size_t(1) << log2n;
        const auto x = randomSignal(n, 3, false);
        std::vector<float> re(n), im(n);
        for (size_t i = 0; i < n; ++i) {
            re[i] = float(x[i].real());
            im[i] = float(x[i].imag());
        }
        // Because the kernel is unscaled, a round trip returns 512 times the input. The absolute
        // tolerance of 1e-3 is applied to values as large as 512.
        fftRadix2(re.data(), im.data(), log2n, 1);
        fftRadix2(re.data(), im.data(), log2n, -1);
        for (size_t i = 0; i < n; ++i) {
            QVERIFY(std::fabs(re[i] - float(n) * float(x[i].real())) < 1e-3f);
            QVERIFY(std::fabs(im[i] - float(n) * float(x[i].imag())) < 1e-3f);
        }
    }

    void realTransformThroughHalfLength_data()
    {
        QTest::addColumn<int>("log2n");
        for (int l : {2, 3, 6, 12, 13})
            QTest::newRow(qPrintable(QString::number(1 << l))) << l;
    }
    void realTransformThroughHalfLength()
    {
        QFETCH(int, log2n);
        const size_t n = size_t(1) << log2n;
        const auto x = randomSignal(n, unsigned(log2n), true);
        std::vector<float> data(n);
        for (size_t i = 0; i < n; ++i)
            data[i] = float(x[i].real());
        fftRealInPlace(data.data(), log2n);
        const auto expected = naiveDft(x, 1);
        const size_t half = n / 2;
        std::vector<std::complex<double>> want(half + 1);
        std::vector<float> re(half + 1), im(half + 1);
        // In the packed layout, bin k for 1 ≤ k < n/2 has its real part at data[k] and its
        // imaginary part at data[n/2 + k]. For n = 8, bins 1 to 3 sit at data[1..3] and
        // data[5..7].
        for (size_t k = 1; k < half; ++k) {
            want[k] = expected[k];
            re[k] = data[k];
            im[k] = data[half + k];
        }
        want[0] = expected[0];
        re[0] = data[0];
        want[half] = expected[half];
        re[half] = data[half]; // the imaginary slot of bin 0 holds bin n/2
        // A real input's DC bin and n/2 bin have zero imaginary part, so only their real values
        // are compared.
        im[0] = 0.0f;
        im[half] = 0.0f;
        const double err = relativeError(want, re.data(), im.data());
        QVERIFY2(err < 1e-5, qPrintable(QString::number(err)));
    }

    void bitReversal()
    {
        int data[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        // The 3-bit indices are reversed: 1 = 001 becomes 100 = 4, and 3 = 011 becomes 110 = 6.
        bitReverseOrder(data, 8);
        const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(data[i], expected[i]);
    }
};

class TestSignalVector : public QObject
{
    Q_OBJECT
private slots:
    void realTransformScaling()
    {
        TFloat32Vect impulse(8, 0.0f);
        impulse[0] = 1.0f;
        // fftReal's forward direction divides by the length, so the impulse gives 1/8 = 0.125 in
        // every bin, while the inverse leaves each bin at 1.
        const TComplexVect forward = fftReal(impulse, 1);
        const TComplexVect inverse = fftReal(impulse, -1);
        QCOMPARE(int(forward.size()), 8);
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(forward[k].real(), 0.125f);
            QCOMPARE(forward[k].imag(), 0.0f);
            QCOMPARE(inverse[k].real(), 1.0f);
        }
        // Forward then inverse returns the input.
        const auto x = randomSignal(64, 5, false);
        TComplexVect c(64);
        for (int i = 0; i < 64; ++i)
            c[i] = {float(x[i].real()), float(x[i].imag())};
        const TComplexVect back = fftComplex(fftComplex(c, 1), -1);
        for (int i = 0; i < 64; ++i)
            QVERIFY(std::abs(back[i] - c[i]) < 1e-5f);
    }

    void powerSpectrumOfRealSignalMatchesFullTransform()
    {
        const auto x = randomSignal(256, 11, true);
        TFloat32Vect v(256);
        for (int i = 0; i < 256; ++i)
            v[i] = float(x[i].real());
        // The full transform has 256 bins, and the one-sided spectrum keeps n/2 + 1 = 129 of them,
        // which are compared with the first 129 bins of the full transform.
        const TFloat32Vect full = powerOf(fftReal(v, 1));
        TFloat32Vect half;
        realPowerSpectrum(v.data(), 256, half);
        QCOMPARE(int(half.size()), 129);
        for (int k = 0; k <= 128; ++k)
            QVERIFY2(std::fabs(half[k] - full[k]) <= 1e-4f * std::max(full[k], 1e-3f), qPrintable(QString::number(k)));
    }

    void blackmanWindowShape()
    {
        // Odd lengths make n/2 the exact centre sample, where the window must be 1; the ends must
        // be 0 and the shape symmetric.
        for (int n : {5, 33, 4097}) {
            const TFloat32Vect w = blackmanWindow(n);
            QCOMPARE(int(w.size()), n);
            QVERIFY(std::fabs(w.front()) < 1e-6f);
            QVERIFY(std::fabs(w.back()) < 1e-6f);
            QVERIFY(std::fabs(w[n / 2] - 1.0f) < 1e-6f);
            for (int i = 0; i < n / 2; ++i)
                QVERIFY(std::fabs(w[i] - w[n - 1 - i]) < 1e-6f);
        }
    }

    void notesAndFrequencies()
    {
        // Note 69 is 440 Hz, note 60 is 261.6256 Hz, and 880 Hz is an octave higher, note 81.
        QVERIFY(std::fabs(noteToFrequency(69.0f) - 440.0f) < 1e-3f);
        QVERIFY(std::fabs(noteToFrequency(60.0f) - 261.6256f) < 1e-3f);
        QVERIFY(std::fabs(frequencyToNote(261.6256f) - 60.0f) < 1e-4f);
        QVERIFY(std::fabs(frequencyToNote(880.0f) - 81.0f) < 1e-4f);
        QCOMPARE(nearestLog2(4096), 12);
        // The result 12 for 3000 rules out choosing the power nearer by distance, which would be
        // 2048 (952 away, against 1096 for 4096).
        QCOMPARE(nearestLog2(3000), 12);
    }

    void kernelsAndFilters()
    {
        // The centre tap is 1, and index 5 lies two taps from the centre, where the sinc crosses
        // zero.
        const TFloat32Vect k = sincKernel(7, 2.0f);
        QCOMPARE(int(k.size()), 7);
        QCOMPARE(k[3], 1.0f);
        QVERIFY(std::fabs(k[5]) < 1e-6f); // sin(pi) at k = 2
        QCOMPARE(k[2], k[4]);
        QCOMPARE(int(sincKernel(6, 2.0f).size()), 6);

        TFloat32Vect history;
        const TFloat32Vect h = {0.5f, 0.5f};
        // With an empty history treated as zeros, the outputs are 0.5·2 = 1, 0.5·(2+4) = 3 and
        // 0.5·(4+6) = 5. The last two inputs are kept, so the next input 8 gives 0.5·(6+8) = 7.
        const TFloat32Vect y = firFilter({2.0f, 4.0f, 6.0f}, h, history);
        QCOMPARE(y, TFloat32Vect({1.0f, 3.0f, 5.0f}));
        QCOMPARE(history, TFloat32Vect({4.0f, 6.0f}));
        QCOMPARE(firFilter({8.0f}, h, history), TFloat32Vect({7.0f}));

        float previous = 1.0f;
        // Starting from previous = 1, the differences are 3 − 1 = 2 and 2 − 3 = −1, and previous
        // becomes 2.
        QCOMPARE(firstDifference({3.0f, 2.0f}, previous), TFloat32Vect({2.0f, -1.0f}));
        QCOMPARE(previous, 2.0f);
        // A tie returns the first index, and an empty input gives 0.
        QCOMPARE(argMaxOf({1.0f, 5.0f, 5.0f}), 1);
        QCOMPARE(argMinOf({}), 0);
        QCOMPARE(maxAbsOf({1.0f, -7.0f}), 7.0f);
    }

    void spectraOfASine()
    {
        // A bin-centred sine puts its power in one bin of the one-sided spectrum.
        TFloat32Vect x(256);
        for (int i = 0; i < 256; ++i)
            x[i] = float(std::sin(2.0 * M_PI * 16.0 * i / 256.0));
        const TFloat32Vect p = powerSpectrum(x, false, true);
        QCOMPARE(int(p.size()), 128);
        QCOMPARE(argMaxOf(p), 16);
        const TFloat32Vect c = cepstrum(x, 2, true, 1e-6f);
        QCOMPARE(int(c.size()), 128);
        QCOMPARE(c[0], 0.0f);
    }
};

VELNOR_TEST_CLASS(TestFftKernel);
VELNOR_TEST_CLASS(TestSignalVector);
#include "tst_fftsignal.moc"
