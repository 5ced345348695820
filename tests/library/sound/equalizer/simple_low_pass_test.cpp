// The one-pole low-pass over doubles that the noise generators use.
#include "library/sound/equalizer/simple_low_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The pole p = exp(-2 pi fc / fs) is about 0.98585 at 100 Hz and 44100 Hz. The test expects a1 to
// be -p and b0 to be 1 - p.
TEST(SimpleLowPass, CoefficientsAndStepResponse) {
    LSimpleLowPass filter(100, 44100);
    const double p = std::exp(-2.0 * std::numbers::pi * 100.0 / 44100.0);
    EXPECT_NEAR(p, 0.98585, 1e-5);
    EXPECT_DOUBLE_EQ(filter.GetA1(), -p);
    EXPECT_DOUBLE_EQ(filter.GetB0(), 1.0 - p);
    // A constant 1 rises as 1 - p^n.
    EXPECT_NEAR(filter.Filter(1.0), 0.01415, 1e-5);
    double y = 0.0;
    // 1999 more calls make 2000 outputs in all, so y should be 1 - p^2000.
    for (int n = 2; n <= 2000; ++n) y = filter.Filter(1.0);
    EXPECT_NEAR(y, 1.0 - std::pow(p, 2000), 1e-12);
}

TEST(SimpleLowPass, BlockFilteringEqualsOneAtATime) {
    std::vector<double> block = {1.0, -0.5, 0.25, 0.75, 0.0, -1.0};
    LSimpleLowPass single(1600, 48000);
    std::vector<double> expected;
    for (double x : block) expected.push_back(single.Filter(x));
    LSimpleLowPass blockwise(1600, 48000);
    // Block filtering works in place and keeps its state between calls, so a block of 4 then a
    // block of 2 match six single calls.
    blockwise.Filter(block.data(), 4);
    blockwise.Filter(block.data() + 4, 2);
    for (size_t i = 0; i < block.size(); ++i) EXPECT_DOUBLE_EQ(block[i], expected[i]) << i;
}

TEST(SimpleLowPass, DegenerateSettingsStayFinite) {
    struct Case {
        int cutoff;
        int rate;
        double firstOutput;
    };
    // A cutoff of 0 makes p = 1 and b0 = 0, so the output stays 0. A rate of 0 or below is taken
    // as 44100, giving the same first output as 100 Hz at 44100.
    const Case cases[] = {
        {0, 44100, 0.0},                                                  // p = 1: holds its state, 0
        {100, 0, 1.0 - std::exp(-2.0 * std::numbers::pi * 100 / 44100)},  // no rate: 44100
        {100, -5, 1.0 - std::exp(-2.0 * std::numbers::pi * 100 / 44100)},
    };
    for (const Case& c : cases) {
        LSimpleLowPass filter(c.cutoff, c.rate);
        const double y = filter.Filter(1.0);
        EXPECT_TRUE(std::isfinite(y)) << c.cutoff << " " << c.rate;
        EXPECT_NEAR(y, c.firstOutput, 1e-12) << c.cutoff << " " << c.rate;
    }
}

}  // namespace
