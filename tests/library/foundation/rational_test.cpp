#include "library/foundation/rational.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Rational, DefaultIsOneOverOne) {
    const LRational r;
    EXPECT_EQ(r.numerator, 1);
    EXPECT_EQ(r.denominator, 1);
    EXPECT_DOUBLE_EQ(r.ToDouble(), 1.0);
}

TEST(Rational, ToDoubleDividesAndAZeroDenominatorGivesTheLargestDouble) {
    struct Case {
        int numerator;
        int denominator;
        double expected;
    };
    const Case cases[] = {
        {3, 4, 0.75},
        {-3, 4, -0.75},
        {16, 9, 16.0 / 9.0},
        {0, 5, 0.0},
        {3, 0, std::numeric_limits<double>::max()},
        {0, 0, std::numeric_limits<double>::max()},
        {-3, 0, std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
        // Any zero denominator gives the largest double, whatever the sign of the numerator,
        // including 0/0.
        EXPECT_EQ(LRational(c.numerator, c.denominator).ToDouble(), c.expected);
    }
}

TEST(Rational, CopyAndAssignmentCopyBothFields) {
    const LRational a(10, 11);
    LRational b(a);
    EXPECT_EQ(b.numerator, 10);
    EXPECT_EQ(b.denominator, 11);
    LRational c;
    c = a;
    EXPECT_EQ(c.numerator, 10);
    EXPECT_EQ(c.denominator, 11);
}

}  // namespace
