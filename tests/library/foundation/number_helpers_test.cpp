/*
 * Tests the numeric helpers: min, max, clamp, swap, abs, growing odd values to even ones, the
 * power-of-two helpers, rounding half away from zero, rounded integer division and equality within
 * an absolute tolerance. Most cases are tables run in a loop under SCOPED_TRACE, so a failure
 * names its input. The NaN constants check how each helper behaves when every comparison is false.
 */
#include "library/foundation/number_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

TEST(MinMax, PickTheSmallerAndTheLarger) {
    EXPECT_EQ(min(3, 7), 3);
    EXPECT_EQ(min(7u, 3u), 3u);
    EXPECT_EQ(min(-1LL, 1LL), -1LL);
    // The explicit template argument converts both ints to unsigned char before they are compared.
    EXPECT_EQ(min<unsigned char>(200, 100), 100);
    EXPECT_DOUBLE_EQ(min(2.5, -2.5), -2.5);
    EXPECT_EQ(max(3, 7), 7);
    EXPECT_EQ(max(7UL, 3UL), 7UL);
    EXPECT_FLOAT_EQ(max(2.5f, -2.5f), 2.5f);
    // The result keeps the argument type instead of being promoted to double.
    static_assert(std::is_same_v<decltype(min(1.0f, 2.0f)), float>);
}

TEST(Clamp, KeepsWithinBoundsAndLowWinsWhenCrossed) {
    struct Case {
        int value;
        int low;
        int high;
        int expected;
    };
    // The expected values match applying the upper bound first and the lower bound second: with
    // bounds 10 and 0, 5 is cut to 0 and then raised to 10.
    const Case cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        {0, 0, 10, 0},
        {10, 0, 10, 10},
        {5, 10, 0, 10},  // crossed bounds: the lower one wins
        {-5, 10, 0, 10},
        {INT_MIN, INT_MIN + 1, INT_MAX, INT_MIN + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.low) + ".." + std::to_string(c.high));
        EXPECT_EQ(clamp(c.value, c.low, c.high), c.expected);
    }
    // Every comparison with NaN is false, and the expected result is the lower bound.
    EXPECT_EQ(clamp(kNaNf, 0.0f, 1.0f), 0.0f) << "NaN gives the lower bound";
    EXPECT_EQ(clamp(kNaN, -1.0, 1.0), -1.0);
    EXPECT_EQ(clamp(0.5, 0.0, 1.0), 0.5);
    EXPECT_EQ(clamp<signed char>(-100, -50, 50), -50);
}

// Ordering uses only a; b rides along to show that the whole struct is exchanged.
struct Record {
    int a;
    double b;
    bool operator<(const Record& other) const { return a < other.a; }
};

TEST(Swap, ExchangesValuesAndStandardAlgorithmsStillCompile) {
    int i = 1;
    int j = 2;
    swap(i, j);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);

    float x = 1.5f;
    float y = -2.0f;
    float* px = &x;
    float* py = &y;
    // The pointers are exchanged while x and y keep their values.
    swap(px, py);
    EXPECT_EQ(px, &y);
    EXPECT_EQ(py, &x);

    Record r1{1, 1.0};
    Record r2{2, 2.0};
    swap(r1, r2);
    EXPECT_EQ(r1.a, 2);
    EXPECT_EQ(r2.b, 1.0);

    // Algorithms that swap elements of our own types must not meet an
    // ambiguous swap.
    std::vector<Record> records{{3, 0}, {1, 0}, {2, 0}};
    std::sort(records.begin(), records.end());
    std::reverse(records.begin(), records.end());
    // After an ascending sort the order is 1, 2, 3; after the reverse it is 3, 2, 1.
    EXPECT_EQ(records.front().a, 3);
    EXPECT_EQ(records.back().a, 1);
}

TEST(Abs, NegatesBelowZero) {
    EXPECT_FLOAT_EQ(abs(-1.5f), 1.5f);
    EXPECT_FLOAT_EQ(abs(1.5f), 1.5f);
    EXPECT_DOUBLE_EQ(abs(-2.25), 2.25);
    // -100 as a signed char becomes 100, which still fits the type.
    EXPECT_EQ(abs(static_cast<signed char>(-100)), 100);
}

TEST(GrowToEven, AddsOneToOddValues) {
    struct Case {
        int value;
        int expected;
    };
    // Odd values move up by one, so -3 becomes -2 and -4 stays as it is.
    const Case cases[] = {{0, 0}, {1, 2}, {2, 2}, {7, 8}, {-3, -2}, {-4, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int v = c.value;
        LGrowToEvenValue(v);
        EXPECT_EQ(v, c.expected);
    }
    unsigned int u = 41;
    LGrowToEvenValue(u);
    EXPECT_EQ(u, 42u);
}

TEST(PowersOfTwo, RecognisesPowersOfTwo) {
    struct Case {
        unsigned int n;
        bool expected;
    };
    // Zero is not counted as a power of two, while 0x80000000 (the top bit alone) is.
    const Case cases[] = {
        {0, false}, {1, true}, {2, true}, {3, false}, {4096, true}, {4097, false},
        {0x80000000u, true}, {0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(LIsPowerOfTwo(c.n), c.expected);
    }
}

TEST(PowersOfTwo, NextPowerOfTwoNotBelow) {
    struct Case {
        int n;
        int expected;
    };
    // The result is the smallest power of two not below n, or 0 when there is none. Zero and
    // negative inputs give 0, and anything above 2^30 gives 0 because 2^31 does not fit in an int.
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {1024, 1024},
        {1025, 2048},
        {(1 << 30) - 1, 1 << 30},
        {1 << 30, 1 << 30},
        {-3, 0},
        {INT_MIN, 0},
        {(1 << 30) + 1, 0},  // no power of two above it fits in an int
        {INT_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(LGetNextPowerOfTwo(c.n), c.expected);
    }
}

TEST(Round, HalfAwayFromZeroInDouble) {
    struct Case {
        double x;
        double expected;
    };
    // Some cases are chosen where adding 0.5 and flooring would go wrong. 0.49999999999999994 +
    // 0.5 rounds to 1.0 in double, and 2^52 + 1.5 rounds to 2^52 + 2, yet both inputs must come
    // back as 0 and 2^52 + 1.
    const Case cases[] = {
        {2.5, 3.0},
        {-2.5, -3.0},
        {1.5, 2.0},
        {-1.5, -2.0},
        {0.5, 1.0},
        {-0.5, -1.0},
        {2.4999, 2.0},
        {-2.6, -3.0},
        {0.0, 0.0},
        {0.49999999999999994, 0.0},  // the largest double below 0.5
        {-0.49999999999999994, -0.0},
        {4503599627370497.0, 4503599627370497.0},  // 2^52 + 1 is already whole
        {1e300, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Round(c.x), c.expected);
    }
    // EXPECT_EQ treats -0 and 0 as equal, so the sign bit is tested separately.
    const double negativeZero = Round(-0.4);
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero)) << "-0.4 rounds to negative zero";
    EXPECT_TRUE(std::isnan(Round(kNaN)));
}

TEST(Round, HalfAwayFromZeroInFloatKeepsTheType) {
    struct Case {
        float x;
        float expected;
    };
    // These are the float counterparts of the double edge cases; at 2^23 + 1, floats are one unit
    // apart.
    const Case cases[] = {
        {2.5f, 3.0f},
        {-2.5f, -3.0f},
        {0.49999997f, 0.0f},  // the largest float below 0.5
        {8388609.0f, 8388609.0f},  // 2^23 + 1
        {-7.5f, -8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Round(c.x), c.expected);
    }
    // The overloads return the argument's own type.
    static_assert(std::is_same_v<decltype(Round(1.0f)), float>);
    static_assert(std::is_same_v<decltype(Round(1.0)), double>);
}

TEST(RoundedDivision, RoundsHalfAwayFromZero) {
    struct Case {
        long long a;
        long long b;
        long long expected;
    };
    // Halves round away from zero: 7/2 = 3.5 gives 4 and 6/4 = 1.5 gives 2, while 5/4 = 1.25 gives
    // 1. INT_MAX / 2 must give 1073741824 without overflowing int. Each case is run once as int
    // and once as long long.
    const Case cases[] = {
        {7, 2, 4},
        {-7, 2, -4},
        {6, 4, 2},
        {5, 4, 1},
        {-5, 4, -1},
        {-6, 4, -2},
        {0, 3, 0},
        {9, 3, 3},
        {INT_MAX, 2, 1073741824},  // the sum would overflow an int
        {INT_MIN, 2, -1073741824},
        {INT_MAX, 1, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
        EXPECT_EQ(RoundedDivision(static_cast<int>(c.a), static_cast<int>(c.b)), c.expected);
        EXPECT_EQ(RoundedDivision(c.a, c.b), c.expected);
    }
    // LLONG_MAX / 2 ends in .5 and rounds up by one; LLONG_MIN / 2 is exact.
    EXPECT_EQ(RoundedDivision(LLONG_MAX, 2LL), LLONG_MAX / 2 + 1);
    EXPECT_EQ(RoundedDivision(LLONG_MIN, 2LL), LLONG_MIN / 2);
    // 3000000000 / 7 is about 428571428.57, which rounds to 428571429; the dividend needs more
    // than 32 bits.
    EXPECT_EQ(RoundedDivision(3000000000LL, 7LL), 428571429LL);
}

TEST(Tolerance, FloatEqualityIsAbsoluteAndInclusive) {
    // This value matches FLT_EPSILON. Two floats count as equal when they differ by at most this
    // fixed amount, whatever their size.
    const float epsilon = 1.1920929e-7f;
    struct Case {
        float a;
        float b;
        bool expected;
    };
    // Near 1000, neighbouring floats are about 6e-5 apart, far beyond the tolerance. Infinity
    // minus infinity is NaN, so the two infinities compare unequal.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0f + 1.1920929e-7f, true},  // exactly at the bound
        {1.0f + 1.1920929e-7f, 1.0f, true},
        {1.0f, 1.0f + 2 * epsilon, false},
        {0.0f, epsilon, true},
        {0.0f, -epsilon, true},
        {0.0f, std::nextafter(epsilon, 1.0f), false},
        {1000.0f, 1000.0001f, false},  // absolute, not relative
        {kNaNf, kNaNf, false},
        {kNaNf, 1.0f, false},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(LFloatEquals(c.a, c.b), c.expected);
        EXPECT_EQ(LEquals(c.a, c.b), c.expected);
    }
}

TEST(Tolerance, DoubleEqualityIsAbsoluteAndInclusive) {
    // This value matches DBL_EPSILON. 0.1 + 0.2 and 0.3 differ by about 5.6e-17, which falls
    // within it.
    const double epsilon = 2.220446049250313e-16;
    struct Case {
        double a;
        double b;
        bool expected;
    };
    const Case cases[] = {
        {0.1 + 0.2, 0.3, true},
        {1000.1, 1000.1000001, false},  // absolute, not relative
        {1.0, 1.0 + epsilon, true},     // exactly at the bound
        {1.0 + epsilon, 1.0, true},
        {1.0, 1.0 + 2 * epsilon, false},
        {0.0, epsilon, true},
        {0.0, std::nextafter(epsilon, 1.0), false},
        {-0.0, 0.0, true},
        {kNaN, kNaN, false},
        {kNaN, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(LDoubleEquals(c.a, c.b), c.expected);
    }
}

}  // namespace
