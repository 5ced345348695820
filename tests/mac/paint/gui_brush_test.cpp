/*
 * Checks pens, brushes and line styles: pen widths are clamped to at least 1, colour changes on
 * solid brushes, gradient stop limits, and how custom dash arrays switch the dash style.
 */
#include "mac/paint/gui_brush.h"

#include <gtest/gtest.h>

#include "mac/paint/line_style.h"

namespace {

TEST(GuiPen, WidthIsAtLeastOne) {
    const LGuiColor red(255, 0, 0);
    // Both 0 and -3 become 1. Only widths of 1 or more are kept as given.
    EXPECT_EQ(LGuiPen(red, 0).GetWidth(), 1);
    EXPECT_EQ(LGuiPen(red, -3).GetWidth(), 1);
    EXPECT_EQ(LGuiPen(red, 4).GetWidth(), 4);
    EXPECT_FALSE(LGuiPen(red, 4).IsDashed());
    // A pen is dashed only when the third argument asks for it.
    EXPECT_TRUE(LGuiPen(red, 1, true).IsDashed());
    LGuiSolidPen pen(red);
    EXPECT_EQ(pen.GetWidth(), 1);
    pen.ChangeColor(LGuiColor(0, 0, 9));
    EXPECT_EQ(pen.GetColor().GetBlue(), 9);
}

TEST(GuiBrush, KindsColoursAndColourChanges) {
    LGuiSolidBrush solid(LGuiColorAlpha(1, 2, 3, 128));
    EXPECT_EQ(solid.GetType(), kLGuiBrushSolid);
    EXPECT_EQ(solid.GetColor().GetAlpha(), 128);
    // Changing to an opaque LGuiColor replaces the alpha too, so 128 becomes 255.
    solid.ChangeColor(LGuiColor(4, 5, 6));
    EXPECT_EQ(solid.GetColor().GetAlpha(), 255);
    EXPECT_EQ(solid.GetColor().GetRed(), 4);

    // The transparent brush is a solid brush whose colour has alpha 0. A plain LGuiBrush built
    // from an opaque colour keeps alpha 255.
    const LGuiTransparentBrush none;
    EXPECT_EQ(none.GetColor().GetAlpha(), 0);
    EXPECT_EQ(none.GetType(), kLGuiBrushSolid);
    EXPECT_EQ(LGuiBrush(LGuiColor(1, 1, 1)).GetColor().GetAlpha(), 255);

    LGuiBrushGradientLinear linear({0, 0}, {10, 0});
    EXPECT_EQ(linear.GetType(), kLGuiBrushGradientLinear);
    // Stops at 0, 1/19 and so on up to 1 are all accepted. The twenty-first is refused and the
    // count stays at 20.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(linear.AddStop(LGuiColorAlpha(i, 0, 0, 255), i / 19.0f));
    EXPECT_FALSE(linear.AddStop(LGuiColorAlpha(), 1));
    EXPECT_EQ(linear.GetStopCount(), 20u);
    EXPECT_EQ(linear.GetStopColor(19).GetRed(), 19);
    EXPECT_EQ(linear.GetColor().GetRed(), 0);

    // The radial brush takes a centre, an x radius and a y radius, and it starts with no stops.
    const LGuiBrushGradientRadial radial({5, 5}, 4, 2);
    EXPECT_EQ(radial.GetType(), kLGuiBrushGradientRadial);
    EXPECT_EQ(radial.GetRadiusY(), 2);
    EXPECT_EQ(radial.GetStopCount(), 0u);
}

TEST(LineStyle, CustomDashesSetTheStyleUnlessEmpty) {
    LLineStyle style(kLLineDashDot);
    // A new style has a miter limit of 10 and a dash offset of 0.
    EXPECT_EQ(style.GetMiterLimit(), 10.0f);
    EXPECT_EQ(style.GetDashOffset(), 0.0f);
    LSizedArray<float> lengths(3);
    lengths[0] = 4;
    lengths[1] = 1;
    lengths[2] = 2;
    style.SetCustomDash(lengths);
    EXPECT_EQ(style.GetDashStyle(), kLLineDashCustom);
    ASSERT_EQ(style.GetCustomDash().GetSize(), 3u);
    // A copy carries its own custom dash lengths.
    const LLineStyle copy(style);
    EXPECT_EQ(copy.GetCustomDash()[2], 2.0f);
    const LSizedArray<float> empty;
    // An empty array keeps an existing custom style but empties its lengths. On a style that is
    // not custom it changes nothing.
    style.SetCustomDash(empty);
    EXPECT_EQ(style.GetDashStyle(), kLLineDashCustom);
    EXPECT_EQ(style.GetCustomDash().GetSize(), 0u);
    LLineStyle dot(kLLineDashDot);
    dot.SetCustomDash(empty);
    EXPECT_EQ(dot.GetDashStyle(), kLLineDashDot);
}

}  // namespace
