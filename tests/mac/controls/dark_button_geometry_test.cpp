// Where the dark button painters put their parts, and their gradients.
#include <gtest/gtest.h>

#include "mac/controls/buttons/dark_button_geometry.h"
#include "tests/mac/controls/rect_compare.h"

namespace {

// The first value is the 8-point character width at the scale, and the second is the scale itself.
LDarkButtonUnits Units(int scale) { return LDarkButtonUnits{8.0 * scale, double(scale)}; }

TEST(DarkButtonGeometry, CheckBoxAtScaleOne) {
    const LDarkCheckBoxGeometry g = LDarkCheckBoxLayout(RECT{0, 0, 120, 20}, Units(1));
    // The box is inset 3 on every side of a 20-high cell, so it is 14 across. The mark sits 2
    // further in, and the text starts 6 past the box's right edge.
    EXPECT_EQ(g.box, (RECT{3, 3, 17, 17}));
    EXPECT_EQ(g.mark, (RECT{5, 5, 15, 15}));
    EXPECT_EQ(g.text, (RECT{23, 0, 120, 20}));
}

TEST(DarkButtonGeometry, CheckBoxAtScaleTwo) {
    const LDarkCheckBoxGeometry g = LDarkCheckBoxLayout(RECT{0, 0, 240, 40}, Units(2));
    // At scale 2 every inset doubles: box 6 to 34, mark 10 to 30, and text from 34 + 12 = 46.
    EXPECT_EQ(g.box, (RECT{6, 6, 34, 34}));
    EXPECT_EQ(g.mark, (RECT{10, 10, 30, 30}));
    EXPECT_EQ(g.text.left, 46);
}

TEST(DarkButtonGeometry, RadioCircleSitsInTheRadioColumn) {
    const LDarkRadioGeometry g = LDarkRadioLayout(RECT{0, 0, 100, 20}, 21, Units(1));
    EXPECT_EQ(g.circle, (RECT{4, 4, 16, 16}));
    EXPECT_EQ(g.text, (RECT{21, 0, 100, 20})) << "a fixed 5 pixels right of the circle";
}

TEST(DarkButtonGeometry, HelpCircleIsATwentyPixelCircleCentred) {
    // Each side is min(side, 20), centred. For the 16 x 40 rect the height gives a top of (40 -
    // 20) / 2 = 10.
    EXPECT_EQ(LDarkHelpCircle(RECT{0, 0, 30, 30}, Units(1)), (RECT{5, 5, 25, 25}));
    // Smaller than the side: left as it is.
    EXPECT_EQ(LDarkHelpCircle(RECT{0, 0, 16, 40}, Units(1)), (RECT{0, 10, 16, 30}));
}

TEST(DarkButtonGeometry, DisclosureChevrons) {
    const auto closed = LDarkDisclosureChevron(false, 2);
    // Closed, the chevron points right. At scale 0.5 its first point (6, 5) is half of the scale-2
    // (12, 10).
    EXPECT_EQ(closed[0], (LDarkPoint{12, 10}));
    EXPECT_EQ(closed[1], (LDarkPoint{19, 17}));
    EXPECT_EQ(closed[2], (LDarkPoint{12, 24}));
    const auto open = LDarkDisclosureChevron(true, 1);
    // Open, it points down, with the apex 3.5 below the midpoint of its two ends.
    EXPECT_EQ(open[0], (LDarkPoint{3, 7}));
    EXPECT_EQ(open[1], (LDarkPoint{6.5, 10.5}));
    EXPECT_EQ(open[2], (LDarkPoint{10, 7}));
    // Below scale 1 the chevron keeps its one-pixel size.
    EXPECT_EQ(LDarkDisclosureChevron(false, 0.5)[0], (LDarkPoint{6, 5}));
}

TEST(DarkButtonGeometry, CoolButtonWithATitleOnly) {
    // The 13 is the title's height, matching the 13-high title rect in the image-above case.
    const LDarkCoolButtonGeometry g =
        LDarkCoolButtonLayout(RECT{0, 0, 40, 20}, Units(1), 13, true, kDarkImageNone, false, 0, 0);
    EXPECT_EQ(g.margin, 2);
    EXPECT_FALSE(g.hasImage);
    EXPECT_TRUE(g.drawsContent);
    // With no image, the title gets the whole button.
    EXPECT_EQ(g.text, (RECT{0, 0, 40, 20}));
}

TEST(DarkButtonGeometry, CoolButtonImagePlaces) {
    // In the 60-high image-left case, the image is a square of 60 - 2 * 12 = 36. The title runs
    // from one margin past it, at 60, to one margin before the right edge, at 188.
    const struct {
        const char* name;
        RECT rect;
        int position;
        int wide, high;
        int margin;
        RECT image;
        RECT text;
    } cases[] = {
        {"60 high, image left", {0, 0, 200, 60}, kDarkImageLeft, 32, 32, 12, {12, 12, 48, 48}, {60, 12, 188, 48}},
        {"image right", {0, 0, 200, 60}, kDarkImageRight, 32, 32, 12, {164, 12, 200, 48}, {12, 12, 152, 48}},
        {"image only", {0, 0, 200, 60}, kDarkImageOnly, 32, 32, 12, {82, 12, 118, 48}, {0, 0, 200, 60}},
        // d = min(200, 60 - 13) = 47: margin 2 + 25 / 4 + 1 = 9; image 60 - 18 - 13 - 4 = 25;
        // the block of 25 + 4 + 13 centred, the title under it.
        {"image above", {0, 0, 200, 60}, kDarkImageAbove, 32, 32, 9, {87, 9, 112, 34}, {0, 38, 200, 51}},
        // Too wide: the width is cut to the button less its margins (5) and
        // the height follows.
        {"wide image", {0, 0, 30, 60}, kDarkImageOnly, 64, 16, 5, {5, 27, 25, 32}, {0, 0, 30, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LDarkCoolButtonGeometry g =
            LDarkCoolButtonLayout(c.rect, Units(1), 13, true, c.position, true, c.wide, c.high);
        EXPECT_EQ(g.margin, c.margin);
        EXPECT_TRUE(g.hasImage);
        EXPECT_EQ(g.image, c.image);
        EXPECT_EQ(g.text, c.text);
    }
}

TEST(DarkButtonGeometry, AnImageOfNoPixelsLeavesGradientAndFrameOnly) {
    // The image is 0 wide and 5 high, which leaves nothing to draw inside the frame.
    const LDarkCoolButtonGeometry g =
        LDarkCoolButtonLayout(RECT{0, 0, 60, 60}, Units(1), 13, true, kDarkImageLeft, true, 0, 5);
    EXPECT_FALSE(g.drawsContent);
}

bool Same(const LDarkGradient& g, int r1, int g1, int b1, int r2, int g2, int b2) {
    // A gradient matches only if both its top colour and its bottom colour match.
    return g.top == LGuiColor(r1, g1, b1) && g.bottom == LGuiColor(r2, g2, b2);
}

TEST(DarkButtonGeometry, Palettes) {
    // isDefault, enabled, pressed, hot
    EXPECT_TRUE(Same(LDarkButtonCoolGradient(true, true, false, false), 87, 132, 223, 47, 92, 183));
    EXPECT_TRUE(Same(LDarkButtonCoolGradient(true, true, false, true), 106, 158, 255, 66, 118, 218));
    EXPECT_TRUE(Same(LDarkButtonCoolGradient(true, true, true, true), 32, 79, 174, 72, 119, 214));
    EXPECT_TRUE(Same(LDarkButtonCoolGradient(false, true, false, false), 92, 92, 92, 64, 64, 64));
    EXPECT_TRUE(Same(LDarkButtonCoolGradient(false, true, false, true), 100, 100, 100, 75, 75, 75));
    // For a non-default button, pressed reverses the plain gradient from 92 to 64 into 64 to 92.
    EXPECT_TRUE(Same(LDarkButtonCoolGradient(false, false, true, false), 64, 64, 64, 92, 92, 92))
        << "pressed shows while disabled";
    EXPECT_TRUE(Same(LDarkButtonCoolGradient(false, false, false, true), 92, 92, 92, 64, 64, 64))
        << "never hot while disabled";
    EXPECT_TRUE(Same(LDarkButtonPushGradient(true, true, true), 64, 64, 64, 92, 92, 92));
    EXPECT_TRUE(Same(LDarkButtonPushGradient(true, false, true), 100, 100, 100, 75, 75, 75));
    EXPECT_TRUE(Same(LDarkButtonPushGradient(false, true, true), 92, 92, 92, 64, 64, 64));
}

}  // namespace
