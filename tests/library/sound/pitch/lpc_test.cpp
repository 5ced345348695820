/*
 * Tests the linear predictor LLPC: its coefficients for orders up to 100 against an independent
 * Gauss-Jordan solve of the same normal equations, the prediction error it returns, recovery of a
 * known resonance, the result on silence, and the taper applied before the autocorrelation. The
 * autocorrelation the class reports is read back after each prediction and serves as the input to
 * the reference solve.
 */
#include "library/sound/pitch/lpc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Solves R a = -r (R the Toeplitz matrix of r[0..order-1]) by Gaussian
// elimination with partial pivoting.
std::vector<double> DirectSolve(const std::vector<double>& r, int order) {
    // Row i of the augmented matrix holds r[|i - j|] and, in its last column, -r[i + 1].
    std::vector<std::vector<double>> m(size_t(order), std::vector<double>(size_t(order) + 1));
    for (int i = 0; i < order; ++i) {
        for (int j = 0; j < order; ++j) m[size_t(i)][size_t(j)] = r[size_t(std::abs(i - j))];
        m[size_t(i)][size_t(order)] = -r[size_t(i + 1)];
    }
    for (int col = 0; col < order; ++col) {
        int pivot = col;
        for (int i = col + 1; i < order; ++i) {
            if (std::fabs(m[size_t(i)][size_t(col)]) > std::fabs(m[size_t(pivot)][size_t(col)])) pivot = i;
        }
        // Swapping in the row with the largest entry keeps the division below away from near-zero
        // pivots.
        std::swap(m[size_t(col)], m[size_t(pivot)]);
        for (int i = 0; i < order; ++i) {
            // Rows above as well as below are cleared, so each row ends with only its diagonal
            // entry and the solution reads off as the last column over that diagonal.
            if (i == col) continue;
            const double f = m[size_t(i)][size_t(col)] / m[size_t(col)][size_t(col)];
            for (int j = col; j <= order; ++j) m[size_t(i)][size_t(j)] -= f * m[size_t(col)][size_t(j)];
        }
    }
    std::vector<double> a(size_t(order) + 1, 0.0);
    // a[0] is fixed at 1, the form in which the class's coefficients are compared.
    a[0] = 1.0;
    for (int i = 0; i < order; ++i) a[size_t(i) + 1] = m[size_t(i)][size_t(order)] / m[size_t(i)][size_t(i)];
    return a;
}

void Signal(LArray<float>& signal, long long n, unsigned seed) {
    // An AR(2) resonance driven by noise: a signal a predictor can model.
    std::mt19937 generator(seed);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    signal.SetArraySize(static_cast<uint64_t>(n));
    float y1 = 0.0f, y2 = 0.0f;
    for (long long i = 0; i < n; ++i) {
        // With 1.6 and -0.8 the poles have magnitude sqrt(0.8) ≈ 0.894, so the signal stays
        // bounded; its best predictor is 1 - 1.6 z^-1 + 0.8 z^-2, hence a[1] ≈ -1.6 and a[2] ≈ 0.8
        // in the resonance test.
        const float y = 1.6f * y1 - 0.8f * y2 + noise(generator);
        signal[static_cast<uint64_t>(i)] = y;
        y2 = y1;
        y1 = y;
    }
}

TEST(LLPC, LevinsonMatchesADirectSolve) {
    struct Case {
        unsigned long order;
        long long n;
    } cases[] = {{2, 1206}, {10, 1024}, {32, 4096}, {100, 1206}};
    for (const Case& c : cases) {
        LLPC<float> lpc(100, 12);
        LArray<float> signal;
        Signal(signal, c.n, 3);
        LArray<double> a(101);
        const double error = lpc.PredictSignal(c.order, a, signal, c.n);
        std::vector<double> r(c.order + 1);
        for (unsigned long k = 0; k <= c.order; ++k) r[k] = lpc.GetAutocorrelation(k);
        const std::vector<double> direct = DirectSolve(r, int(c.order));
        for (unsigned long k = 0; k <= c.order; ++k) EXPECT_NEAR(a[k], direct[k], 1e-6) << c.order << " " << k;
        // The error is what the normal equations leave: r0 + sum a[k] r[k].
        double expected = r[0];
        for (unsigned long k = 1; k <= c.order; ++k) expected += direct[k] * r[k];
        // The tolerance scales with r[0], since the error has the scale of the signal energy.
        EXPECT_NEAR(error, expected, 1e-6 * r[0]) << c.order;
        EXPECT_GT(error, 0.0);
    }
}

TEST(LLPC, FindsTheResonanceOfAnAR2Signal) {
    LLPC<float> lpc(100, 12);
    LArray<float> signal;
    Signal(signal, 16384, 5);
    LArray<double> a(101);
    lpc.PredictSignal(2, a, signal, 16384);
    EXPECT_NEAR(a[1], -1.6, 0.03);
    EXPECT_NEAR(a[2], 0.8, 0.03);
}

TEST(LLPC, SilenceGivesTheIdentityPredictor) {
    LLPC<float> lpc(100, 12);
    LArray<float> zeros(1206);
    for (int i = 0; i < 1206; ++i) zeros[static_cast<uint64_t>(i)] = 0.0f;
    LArray<double> a(101);
    // Filling with 7 first shows that every coefficient is overwritten rather than left as it was.
    for (int i = 0; i <= 100; ++i) a[static_cast<uint64_t>(i)] = 7.0;
    // An all-zero autocorrelation gives an error of 0 and the predictor a[0] = 1 with every other
    // coefficient 0.
    EXPECT_EQ(lpc.PredictSignal(100, a, zeros, 1206), 0.0);
    EXPECT_EQ(a[0], 1.0);
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(a[static_cast<uint64_t>(i)], 0.0);
}

TEST(LLPC, CachedAndComputedTukeyTapersAgree) {
    // 1024 uses a kept table, 1000 a computed one: the same taper formula.
    LLPC<float> lpc(4, 12);
    LArray<float> ones(1024);
    for (int i = 0; i < 1024; ++i) ones[static_cast<uint64_t>(i)] = 1.0f;
    LArray<double> a(5);
    lpc.PredictSignal(0, a, ones, 1024);
    const double kept = lpc.GetAutocorrelation(0);
    // A second call on 1024 samples must give the same r[0] as the first.
    lpc.PredictSignal(0, a, ones, 1024);
    EXPECT_EQ(lpc.GetAutocorrelation(0), kept);
    // Half the frame is flat, each quarter a half cosine (mean square 3/8).
    EXPECT_NEAR(kept, 512.0 + 2.0 * 256.0 * 0.375, 2.0);
    lpc.PredictSignal(0, a, ones, 1000);
    // For 1000 samples: 500 flat plus two quarters of 250 at 3/8, giving 687.5; for 1024 samples
    // it was 512 + 192 = 704.
    EXPECT_NEAR(lpc.GetAutocorrelation(0), 500.0 + 2.0 * 250.0 * 0.375, 2.0);
}

}  // namespace
