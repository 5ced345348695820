/*
 * Checks that the point template starts at the origin, copies both coordinates, and sets, reads
 * and offsets each coordinate.
 */
#include "library/foundation/point.h"

#include <gtest/gtest.h>

namespace {

TEST(PointTemplate, DefaultIsTheOriginAndSetReplacesBothCoordinates) {
    LPointTemplate<int> p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    p.Set(-3, 7);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 7);
    const LPointTemplate<int> copy(p);
    EXPECT_EQ(copy.x, -3);
    EXPECT_EQ(copy.y, 7);
}

TEST(PointTemplate, FloatFormReadsWritesAndOffsetsEachCoordinate) {
    LPointTemplate<float> p(1.5f, -2.0f);
    EXPECT_EQ(p.GetX(), 1.5f);
    EXPECT_EQ(p.GetY(), -2.0f);
    p.SetX(4.0f);
    p.SetY(5.0f);
    // 4 - 1 = 3 and 5 + 0.25 = 5.25 are exact in float, so exact equality holds.
    p.Offset(-1.0f, 0.25f);
    EXPECT_EQ(p.GetX(), 3.0f);
    EXPECT_EQ(p.GetY(), 5.25f);
}

}  // namespace
