#include "library/system/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(Random, FirstDrawSeedsTheGenerator) {
    gbLRandomizeCalled = false;
    LRandomCoinToss();
    EXPECT_TRUE(gbLRandomizeCalled);

    gbLRandomizeCalled = false;
    LRandomInt();
    EXPECT_TRUE(gbLRandomizeCalled);
}

// Once seeded, the draws are the C library's own sequence: a coin toss is bit
// 14 of the next rand() and an integer is rand() itself.
TEST(Random, DrawsFollowTheCLibrarySequence) {
    for (unsigned int seed : {1u, 12345u, 0xDEADBEEFu}) {
        SCOPED_TRACE(seed);
        srand(seed);
        std::vector<int> expected;
        for (int i = 0; i < 64; ++i) expected.push_back(rand());

        srand(seed);
        gbLRandomizeCalled = true;
        for (int i = 0; i < 32; ++i) EXPECT_EQ(LRandomCoinToss(), (expected[i] & 16384) != 0) << i;
        for (int i = 32; i < 64; ++i) EXPECT_EQ(LRandomInt(), expected[i]) << i;
    }
}

TEST(Random, IntegersStayInRangeAndCoinShowsBothSides) {
    gbLRandomizeCalled = false;
    bool heads = false, tails = false;
    for (int i = 0; i < 1000; ++i) {
        const int value = LRandomInt();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 2147483647);
        (LRandomCoinToss() ? heads : tails) = true;
    }
    EXPECT_TRUE(heads);
    EXPECT_TRUE(tails);
}

}  // namespace
