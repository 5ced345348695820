#include "library/sound/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Sines and cosines of angles from small to hours of a phase vocoder's
// turning, at every length up to a few vectors so that the short last run is
// covered: within a few units in the last place of the scalar functions.
TEST(VectorMath, PolarFollowsTheScalarFunctions) {
    std::mt19937 generator(7);
    const double sizes[] = {1.0, 3.2, 1000.0, 1.0e6, 5.0e8, 1.0e12};
    for (double size : sizes) {
        std::uniform_real_distribution<double> angles(-size, size);
        for (size_t n = 1; n <= 40; ++n) {
            std::vector<double> angle(n), magnitude(n), real(n), imaginary(n);
            for (size_t i = 0; i < n; ++i) angle[i] = angles(generator), magnitude[i] = 0.5 + double(i);
            LVectorPolar(magnitude.data(), angle.data(), real.data(), imaginary.data(), n);
            for (size_t i = 0; i < n; ++i) {
                const double bound = 4.0 * std::numeric_limits<double>::epsilon() * magnitude[i];
                ASSERT_NEAR(real[i], magnitude[i] * std::cos(angle[i]), bound) << angle[i];
                ASSERT_NEAR(imaginary[i], magnitude[i] * std::sin(angle[i]), bound) << angle[i];
            }
        }
    }
}

TEST(VectorMath, PolarAtQuadrantEdgesAndSpecialAngles) {
    const double pi = 3.14159265358979323846;
    std::vector<double> angle = {0.0, -0.0, pi / 4, -pi / 4, pi / 2, pi, -pi, 3 * pi / 4, 5 * pi / 4, 2 * pi,
                                 1.0e-300, 536870912.0, 536870913.0, -536870913.0};
    const size_t finite = angle.size();
    angle.push_back(std::numeric_limits<double>::infinity());
    angle.push_back(std::numeric_limits<double>::quiet_NaN());
    const size_t n = angle.size();
    std::vector<double> magnitude(n, 1.0), real(n), imaginary(n);
    LVectorPolar(magnitude.data(), angle.data(), real.data(), imaginary.data(), n);
    for (size_t i = 0; i < finite; ++i) {
        EXPECT_NEAR(real[i], std::cos(angle[i]), 4e-16) << angle[i];
        EXPECT_NEAR(imaginary[i], std::sin(angle[i]), 4e-16) << angle[i];
    }
    EXPECT_EQ(real[0], 1.0);
    EXPECT_EQ(imaginary[0], 0.0);
    for (size_t i = finite; i < n; ++i) {
        EXPECT_TRUE(std::isnan(real[i]));
        EXPECT_TRUE(std::isnan(imaginary[i]));
    }
}

// The result of an element is the same wherever it stands in the array.
TEST(VectorMath, PolarDoesNotDependOnPosition) {
    std::vector<double> angle(19), magnitude(19, 2.0), real(19), imaginary(19);
    for (size_t i = 0; i < angle.size(); ++i) angle[i] = 0.37 * double(i * i) - 3.0;
    LVectorPolar(magnitude.data(), angle.data(), real.data(), imaginary.data(), angle.size());
    for (size_t start = 1; start < angle.size(); ++start) {
        const size_t n = angle.size() - start;
        std::vector<double> r(n), m(n);
        LVectorPolar(magnitude.data() + start, angle.data() + start, r.data(), m.data(), n);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(r[i], real[start + i]);
            ASSERT_EQ(m[i], imaginary[start + i]);
        }
    }
}

}  // namespace
