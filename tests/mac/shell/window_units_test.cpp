/*
 * Checks the conversions between points, pixels, character units and dialog units at a backing
 * scale by running tables of inputs and expected results through each converter. Scales below 1
 * and NaN give the same results as scale 1. The float conversion must equal the points times
 * LUsableBackingScale of the same scale. The rounding converters add 0.5 and then truncate toward
 * zero, so a negative value such as -2.6 becomes -2.
 */
#include "mac/shell/window_units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WindowUnits, PointsAndPixelsAtEachScale) {
    // Each row gives one scale and, for it, an integer point input with its truncated pixels, a
    // fractional point input with its rounded pixels, and a pixel input with its value back in
    // points.
    const struct {
        double scale;
        int intPoints;
        int truncated;
        double points;
        int rounded;
        double pixels;
        double backToPoints;
    } cases[] = {
        {1, 7, 7, 7.3, 7, 7, 7},
        {2, 7, 14, 7.3, 15, 7, 3.5},       // 14.6 + 0.5 truncated
        {2, -3, -6, -1.3, -2, -5, -2.5},   // -2.6 + 0.5 = -2.1, truncated toward zero
        {1, 0, 0, -1.3, 0, 1, 1},          // -1.3 + 0.5 = -0.8 gives 0
        {1.5, 3, 4, 3.0, 5, 3, 2},         // 4.5 truncates to 4; 4.5 + 0.5 to 5
        {0.5, 7, 7, 7.3, 7, 7, 7},         // a scale below 1 counts as 1
        {NAN, 7, 7, 7.3, 7, 7, 7},
    };
    for (const auto& c : cases) {
        // Labels any failure with the row's scale, since every row is checked by the same lines of
        // the loop.
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(LPixelsFromPointsTruncated(c.intPoints, c.scale), c.truncated);
        EXPECT_EQ(LPixelsFromPointsRounded(c.points, c.scale), c.rounded);
        EXPECT_DOUBLE_EQ(LPointsFromPixels(c.pixels, c.scale), c.backToPoints);
        // Unlike the rounded form, the float form keeps fractions, so 7.3 at scale 2 must give
        // 14.6.
        EXPECT_DOUBLE_EQ(LPixelsFromPointsFloat(c.points, c.scale), c.points * LUsableBackingScale(c.scale));
    }
}

TEST(WindowUnits, CharacterAndDialogUnits) {
    const struct {
        float units;
        float cell;
        int pixels;
    } character[] = {{0.5f, 7, 4}, {134, 8, 1072}, {45, 17, 765}, {42.5f, 16, 680}, {0, 8, 0}, {-0.5f, 7, -3}};
    for (const auto& c : character) {
        EXPECT_EQ(LPixelsFromCharacterUnits(c.units, c.cell), c.pixels) << c.units << " x " << c.cell;
    }
    const struct {
        int units;
        double scale;
        int pixels;
    } dialog[] = {{3, 2, 12}, {3, 1, 6}, {5, 1.5, 15}, {0, 2, 0}};
    // Each dialog unit counts as two points before scaling, so 3 units at scale 2 are 3 x 2 x 2 =
    // 12 pixels and 5 at 1.5 are 15.
    for (const auto& c : dialog) EXPECT_EQ(LPixelsFromDialogUnits(c.units, c.scale), c.pixels) << c.units;
}

TEST(WindowUnits, RectanglesAndPointsConvertEachValue) {
    // Each pixel value is divided by the scale 2 with no rounding, so odd values keep their half.
    const LNativeRect points = LPointsRectFromPixels(100, 51, 401, 3, 2);
    EXPECT_DOUBLE_EQ(points.origin.x, 50);
    EXPECT_DOUBLE_EQ(points.origin.y, 25.5);
    EXPECT_DOUBLE_EQ(points.size.width, 200.5);
    EXPECT_DOUBLE_EQ(points.size.height, 1.5);
    int x = 0, y = 0, w = 0, h = 0;
    LPixelsFromPointsRect(LMakeRect(10.3, 10.2, 0.25, 5), 2, x, y, w, h);
    EXPECT_EQ(x, 21);  // 20.6 + 0.5
    EXPECT_EQ(y, 20);  // 20.4 + 0.5
    // 0.25 x 2 = 0.5, and adding 0.5 truncates to exactly 1.
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 10);
    LPixelsFromPointsPoint(LNativePoint{1.25, -0.75}, 2, x, y);
    // 1.25 x 2 = 2.5 rounds to 3, and -0.75 x 2 = -1.5 plus 0.5 gives exactly -1.
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -1);
}

}  // namespace
