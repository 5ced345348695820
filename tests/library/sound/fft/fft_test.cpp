// The FFT against a direct DFT, its round trip and known spectra; frames and
// window tables.
#include "library/sound/fft/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "library/sound/fft/fft_frame.h"
#include "library/sound/fft/fft_window.h"

namespace {

using Complex = std::complex<double>;

// X[k] = scale * sum x[n] e^(sign 2 pi i k n / N), in long double.
std::vector<Complex> DirectDFT(const std::vector<Complex>& x, int sign, double scale) {
    // Reducing k * t modulo n keeps the angle below 2 pi, so the reference stays accurate for
    // large k and t.
    const size_t n = x.size();
    std::vector<Complex> out(n);
    for (size_t k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        for (size_t t = 0; t < n; ++t) {
            const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * (long double)((k * t) % n) / n;
            // The complex product of x[t] and e^(i angle), written out in long double.
            re += x[t].real() * cosl(angle) - x[t].imag() * sinl(angle);
            im += x[t].real() * sinl(angle) + x[t].imag() * cosl(angle);
        }
        out[k] = Complex(double(re * scale), double(im * scale));
    }
    return out;
}

// Real and imaginary parts are drawn from -1 to 1 with a fixed seed.
std::vector<Complex> RandomSignal(size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Complex> x(n);
    for (Complex& c : x) c = Complex(value(generator), value(generator));
    return x;
}

// Splits the signal into the separate real and imaginary arrays the FFT works on in place.
void Split(const std::vector<Complex>& x, std::vector<double>& re, std::vector<double>& im) {
    re.resize(x.size());
    im.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i) re[i] = x[i].real(), im[i] = x[i].imag();
}

// Every order from 0 to 11 covers both the odd orders (a radix-2 pass
// first) and the even ones, and the smallest sizes.
TEST(FFT, MatchesTheDirectTransformBothWays) {
    // Order 0 is a single point, n = 1.
    for (unsigned long order = 0; order <= 11; ++order) {
        LFFT fft(order);
        const size_t n = size_t(1) << order;
        ASSERT_EQ(fft.GetFrameLengthSamples(), n);
        const std::vector<Complex> x = RandomSignal(n, unsigned(order) + 1);
        std::vector<double> re, im;
        Split(x, re, im);

        fft.DoFFT(re.data(), im.data());
        // The forward transform matches sign -1 with a scale of 1 / n, so the FFT divides by N
        // going forward.
        const std::vector<Complex> forward = DirectDFT(x, -1, 1.0 / double(n));
        // Rounding grows with log N; the values are of the order of 1/sqrt(N).
        for (size_t k = 0; k < n; ++k) {
            ASSERT_NEAR(re[k], forward[k].real(), 1e-14) << "order " << order << " bin " << k;
            ASSERT_NEAR(im[k], forward[k].imag(), 1e-14) << "order " << order << " bin " << k;
        }

        Split(x, re, im);
        fft.DoInverseFFT(re.data(), im.data());
        // The inverse matches sign +1 with no scale, so it does not divide. Its values are larger,
        // hence the looser tolerance.
        const std::vector<Complex> inverse = DirectDFT(x, +1, 1.0);
        for (size_t k = 0; k < n; ++k) {
            ASSERT_NEAR(re[k], inverse[k].real(), 1e-11) << "order " << order << " sample " << k;
            ASSERT_NEAR(im[k], inverse[k].imag(), 1e-11) << "order " << order << " sample " << k;
        }
    }
}

TEST(FFT, RoundTripGivesTheInputBack) {
    // Orders 12 and 13 are larger than any order checked against the direct transform.
    for (unsigned long order : {1UL, 8UL, 12UL, 13UL}) {
        LFFT fft(order);
        const size_t n = fft.GetFrameLengthSamples();
        const std::vector<Complex> x = RandomSignal(n, 7);
        std::vector<double> re, im;
        Split(x, re, im);
        fft.DoFFT(re.data(), im.data());
        fft.DoInverseFFT(re.data(), im.data());
        for (size_t i = 0; i < n; ++i) {
            ASSERT_NEAR(re[i], x[i].real(), 1e-13) << order;
            ASSERT_NEAR(im[i], x[i].imag(), 1e-13) << order;
        }
    }
}

TEST(FFT, KnownEightPointSpectrum) {
    LFFT fft(3);
    std::vector<double> re = {1, 2, 0.5, -1, 3, 0, 0.25, 7};
    const std::vector<double> input = re;
    std::vector<double> im(8, 0.0);
    fft.DoFFT(re.data(), im.data());
    // re[0] is the mean: 12.75 / 8 = 1.59375.
    EXPECT_NEAR(re[0], 1.59375, 1e-15);
    EXPECT_NEAR(im[0], 0.0, 1e-15);
    // re[4] is the alternating sum divided by 8: -3.25 / 8 = -0.40625.
    EXPECT_NEAR(re[4], -0.40625, 1e-15);
    EXPECT_NEAR(re[1], 0.633883, 1e-6);
    EXPECT_NEAR(std::abs(im[1]), 0.49908, 1e-5);
    // A real input gives a conjugate-symmetric spectrum, so bin 7 is bin 1 conjugated.
    EXPECT_NEAR(re[7], re[1], 1e-15);
    EXPECT_NEAR(im[7], -im[1], 1e-15);
    fft.DoInverseFFT(re.data(), im.data());
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(re[i], input[i], 1e-14);
        EXPECT_NEAR(im[i], 0.0, 1e-14);
    }
}

TEST(FFT, ConstantsAndSines) {
    LFFT fft(10);
    const size_t n = 1024;
    std::vector<double> re(n, 0.75), im(n, 0.0);
    fft.DoFFT(re.data(), im.data());
    // With the 1 / N scale, bin 0 holds the constant 0.75 itself and every other bin is 0.
    EXPECT_NEAR(re[0], 0.75, 1e-15);
    for (size_t k = 1; k < n; ++k) ASSERT_NEAR(std::hypot(re[k], im[k]), 0.0, 1e-15) << k;

    std::fill(re.begin(), re.end(), 0.0);
    std::fill(im.begin(), im.end(), 0.0);
    re[0] = 1.0;
    fft.DoInverseFFT(re.data(), im.data());
    // The unscaled inverse of a 1 in bin 0 is 1 in every sample.
    for (size_t i = 0; i < n; ++i) ASSERT_NEAR(re[i], 1.0, 1e-15) << i;

    // A cosine of bin 37 puts half its amplitude in bins 37 and N - 37; the
    // sign of the imaginary part of a sine tells the convention e^(-i...).
    for (size_t i = 0; i < n; ++i) {
        const double angle = 2.0 * std::numbers::pi * 37.0 * double(i) / double(n);
        re[i] = 2.0 * std::cos(angle) + 4.0 * std::sin(2.0 * angle);
        im[i] = 0.0;
    }
    fft.DoFFT(re.data(), im.data());
    // The cosine of amplitude 2 gives 1 in bins 37 and 1024 - 37.
    EXPECT_NEAR(re[37], 1.0, 1e-14);
    EXPECT_NEAR(re[n - 37], 1.0, 1e-14);
    // The sine of amplitude 4 gives -2i in bin 74 and +2i in bin 950, since sin a = (e^(ia) -
    // e^(-ia)) / 2i under the forward e^(-i...).
    EXPECT_NEAR(im[74], -2.0, 1e-14);
    EXPECT_NEAR(im[n - 74], 2.0, 1e-14);
}

TEST(FFT, TablesAndBits) {
    LFFT fft(3);
    const unsigned long reversal[] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Bit reversal over 3 bits: 1 (001) maps to 4 (100), and 3 (011) maps to 6 (110).
    for (unsigned long i = 0; i < 8; ++i) EXPECT_EQ(fft.GetBitReversal(i), reversal[i]) << i;
    // The tables hold the cos and sin of 2 pi k / N. For N = 8, k = 2 gives pi / 2 and k = 1 gives
    // pi / 4.
    EXPECT_DOUBLE_EQ(fft.GetCos(2), std::cos(std::numbers::pi / 2));
    EXPECT_DOUBLE_EQ(fft.GetSin(1), std::sin(std::numbers::pi / 4));

    struct Case {
        unsigned long n;
        unsigned long bits;
    };
    const Case cases[] = {{4096, 12}, {100, 7}, {1, 3}, {0, 3}, {10, 3}, {11, 4}, {3072, 12}, {3073, 12}, {4097, 12}};
    // 0 and 1 both give 3, and 4097 gives 12, so for these inputs the result stays within 3 to 12.
    for (const Case& c : cases) EXPECT_EQ(LFFT::GetBits(c.n), c.bits) << c.n;
}

TEST(FFTWindow, Tables) {
    struct Case {
        const char* what;
        const LFFTWindow& window;
        std::vector<double> values;
    };
    const LHammingWindow hamming(4);
    const LHanningWindow hanning(4);
    const LCosineWindow cosine(3);
    const LCosineWindow single(1);
    const LCosineWindow five(5);
    // Hamming and Hanning are periodic: 0.54 - 0.46 cos(2 pi i / N) and 0.5 - 0.5 cos(2 pi i / N).
    // At N = 4 they reach 1 at i = 2. The cosine window is symmetric, sin(pi i / (N - 1)), so N =
    // 5 gives sqrt(0.5) at i = 1, and N = 1 gives 1.
    const Case cases[] = {
        {"Hamming", hamming, {0.08, 0.54, 1.0, 0.54}},
        {"Hanning", hanning, {0.0, 0.5, 1.0, 0.5}},
        {"cosine", cosine, {0.0, 1.0, 0.0}},
        {"cosine of one", single, {1.0}},
        {"cosine of five", five, {0.0, std::sqrt(0.5), 1.0, std::sqrt(0.5), 0.0}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(c.window[i], c.values[i], 1e-15) << c.what << i;
    }
}

TEST(FFTFrame, LoadingShiftingAndMirroring) {
    LFFTFrame frame(4);
    ASSERT_TRUE(frame.IsValid());
    // The second channel of interleaved stereo, under a Hanning window.
    const float stereo[] = {9, 1, 9, 2, 9, 3, 9, 4};
    LHanningWindow window(4);
    frame.GetImaginary()[2] = 5.0;
    // Stride 2 and offset 1 pick 1, 2, 3, 4. Times the Hanning 0, 0.5, 1, 0.5 they load as 0, 1,
    // 3, 2. The imaginary part is cleared, including the 5 set before.
    frame.LoadRealSamples(stereo, 4, window, 2, 1);
    const double loaded[] = {0.0, 1.0, 3.0, 2.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(frame.GetReal()[i], loaded[i], 1e-15) << i;
        EXPECT_EQ(frame.GetImaginary()[i], 0.0) << i;
    }
    frame.GetImaginary()[0] = 7.0;
    // Swaps the two halves of the real part and leaves the imaginary part, with its 7 at index 0,
    // as it is.
    frame.ShiftHalf(4);
    const double shifted[] = {3.0, 2.0, 0.0, 1.0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(frame.GetReal()[i], shifted[i], 1e-15) << i;
    EXPECT_EQ(frame.GetImaginary()[0], 7.0);

    LFFTFrame spectrum(8);
    for (int i = 0; i < 8; ++i) {
        spectrum.GetReal()[i] = i + 1;
        spectrum.GetImaginary()[i] = 10 * (i + 1);
    }
    // Bins above N / 2 become the conjugates of those below: bin 5 takes bin 3's 4 and -40. Bins 0
    // to 4 keep their values.
    spectrum.MirrorTopHalf(8);
    const double real[] = {1, 2, 3, 4, 5, 4, 3, 2};
    const double imaginary[] = {10, 20, 30, 40, 50, -40, -30, -20};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(spectrum.GetReal()[i], real[i]) << i;
        EXPECT_EQ(spectrum.GetImaginary()[i], imaginary[i]) << i;
    }
    // GetRootSquare(k) is the magnitude of bin k, hypot(re, im).
    EXPECT_NEAR(spectrum.GetRootSquare(1), std::hypot(2.0, 20.0), 1e-12);
}

TEST(FFTFrame, TransformOfWindowedSamples) {
    // A sine of bin 8 of 64 under a Hamming window: its peak stays at bin 8,
    // at 0.54 / 2 of the amplitude (the window's mean times half).
    const unsigned long n = 64;
    std::vector<float> samples(n);
    for (unsigned long i = 0; i < n; ++i) samples[i] = float(std::sin(2.0 * std::numbers::pi * 8.0 * i / n));
    LFFT fft(6);
    LHammingWindow window(n);
    LFFTFrame frame(n);
    // Stride 1, offset 0, and no shift.
    frame.TransformSamples(fft, samples.data(), n, window, 1, 0, false);
    // A unit sine gives 0.5 under the 1 / N scale; times the window's mean of 0.54 that makes
    // 0.27. Bin 20 is far from the window's spread and reads 0.
    EXPECT_NEAR(frame.GetRootSquare(8), 0.27, 1e-6);
    EXPECT_NEAR(frame.GetRootSquare(20), 0.0, 1e-6);
    // Shifting first only turns the phase: magnitudes stay.
    LFFTFrame shifted(n);
    // Shifting by N / 2 multiplies bin k by (-1)^k, which leaves every magnitude unchanged.
    shifted.TransformSamples(fft, samples.data(), n, window, 1, 0, true);
    for (unsigned long k = 0; k < n; ++k) EXPECT_NEAR(shifted.GetRootSquare(k), frame.GetRootSquare(k), 1e-12) << k;
}

TEST(FFTFrame, AFrameWithoutStorageDoesNothing) {
    LFFTFrame frame;
    // A default-constructed frame has no storage, and each call below must return without effect.
    EXPECT_FALSE(frame.IsValid());
    EXPECT_EQ(frame.GetRootSquare(3), 0.0);
    const float samples[] = {1, 2, 3, 4};
    LHammingWindow window(4);
    frame.LoadRealSamples(samples, 4, window, 1, 0);
    frame.ShiftHalf(4);
    frame.MirrorTopHalf(4);
    frame.Clear(4);
    LFFT fft(2);
    fft.DoFFT(frame);
    frame.TransformSamples(fft, samples, 4, window, 1, 0, true);
    EXPECT_FALSE(frame.IsValid());

    frame.SetFrameLength(4);
    EXPECT_TRUE(frame.IsValid());
    // SetFrameLength gives storage for 4 values, all zero.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.GetReal()[i], 0.0);
}

}  // namespace
