// The dark look of scroll bars and track bars, the tick marks and the volume
// slider's layout, drawn into bitmaps (y down) and computed without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/controls/sliders/cocoa_slider_cell_impl.h"
#include "mac/controls/sliders/cocoa_volume_slider_impl.h"
#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/controls/sliders/slider_cell_dark.h"
#include "mac/paint/gui_resources.h"
#include "tests/mac/controls/flipped_bitmap.h"
#include "tests/test_folders.h"

namespace {

using zephon::paint::MakeRect;
using zephon::test::Near;
using zephon::test::Pixel;

// Builds an opaque pixel with all three channels equal, the form every expected grey below takes.
Pixel Grey(int g) { return Pixel{uint8_t(g), uint8_t(g), uint8_t(g), 255}; }
Pixel Rgb(int r, int g, int b) { return Pixel{uint8_t(r), uint8_t(g), uint8_t(b), 255}; }

// Compares all four edges, so the failure message below can print the edges one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The knob is inset across the bar by the quarter unit as passed, and along it by one pixel. Case
// one: the track is 15 wide, so the knob runs 2 to 13, and the knob's 50 to 90 becomes 51 to 89.
// Case two, at scale 2: the points 20 to 70 become pixels 40 to 140, then 41 to 139, with an inset
// of 4 across.
TEST(ScrollBarDark, TheKnobIsInsetAQuarterUnitAcrossAndAPixelAlong) {
    struct Case {
        const char* name;
        RECT track;
        CGRect knob;  // points
        double scale;
        float quarterUnit;
        RECT expected;
    };
    // In the fractions case, 10.6 is cut to 10 and the end 31.5 to 31, which with the inset gives
    // 11 to 30. At scale 0.5 the points are used as pixels: 10 to 40 becomes 11 to 39.
    const Case cases[] = {
        {"vertical, scale 1", RECT{0, 0, 15, 200}, MakeRect(0, 50, 15, 40), 1, 2, RECT{2, 51, 13, 89}},
        {"horizontal, scale 2", RECT{0, 0, 400, 30}, MakeRect(20, 0, 50, 15), 2, 4, RECT{41, 4, 139, 26}},
        {"fractions are cut", RECT{0, 0, 15, 200}, MakeRect(0.7, 10.6, 14.6, 20.9), 1, 2, RECT{2, 11, 13, 30}},
        {"a scale of 1 or less is not applied", RECT{0, 0, 200, 15}, MakeRect(10, 0, 30, 15), 0.5, 2,
         RECT{11, 2, 39, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT k = LDarkThemeScrollBarKnob(c.track, c.knob, c.scale, c.quarterUnit);
        EXPECT_TRUE(SameRect(k, c.expected)) << k.left << "," << k.top << "," << k.right << "," << k.bottom;
    }
}

// Row 10 lies on the track above the knob, which spans y 30 to 70, and column 0 lies on the frame.
// Point (7, 50) is inside the knob, grey 100 when enabled. When disabled no knob is drawn there,
// so the track grey 64 shows.
TEST(ScrollBarDark, AnEnabledBarShowsItsKnobAndADisabledOneTrackAndFrameOnly) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        FlippedBitmap bitmap(15, 100);
        LScrollBarDarkLook look;
        look.enabled = enabled;
        look.knob = MakeRect(0, 30, 15, 40);
        LDarkThemeScrollBarDraw(bitmap.Context(), RECT{0, 0, 15, 100}, look);
        EXPECT_TRUE(Near(bitmap.At(7, 10), Grey(64), 2)) << "the track " << bitmap.At(7, 10);
        EXPECT_LT(bitmap.At(0, 10).r, 60) << "the frame " << bitmap.At(0, 10);
        EXPECT_TRUE(Near(bitmap.At(7, 50), Grey(enabled ? 100 : 64), 2)) << bitmap.At(7, 50);
    }
}

// A 200-point cell loses 8 points at each end, and the 6-high bar spans y 7.5 to 13.5 around 10.5.
// The drawn bar leaves x 5, x 195 and row 3 fully transparent.
TEST(SliderCellDark, ABarOf200PointsRunsFrom8To192AndIs6High) {
    const CGRect bar = LSliderCellDarkBarRect(MakeRect(0, 0, 200, 21));
    EXPECT_DOUBLE_EQ(bar.origin.x, 8);
    EXPECT_DOUBLE_EQ(bar.origin.x + bar.size.width, 192);
    EXPECT_DOUBLE_EQ(bar.origin.y + bar.size.height / 2, 10.5) << "centred on the middle line";
    EXPECT_DOUBLE_EQ(bar.size.height, 6);

    FlippedBitmap bitmap(200, 21);
    LSliderCellDarkDrawBar(bitmap.Context(), MakeRect(0, 0, 200, 21), LSliderCellDarkFilling{}, true);
    EXPECT_TRUE(Near(bitmap.At(100, 10), Grey(64), 2)) << bitmap.At(100, 10);
    EXPECT_EQ(bitmap.At(100, 3).a, 0) << "nothing above the bar";
    EXPECT_EQ(bitmap.At(5, 10).a, 0) << "nothing before x 8";
    EXPECT_EQ(bitmap.At(195, 10).a, 0) << "nothing past x 192";
    // At x 8 the rounded end covers less of row 8 than the straight middle does, so its alpha is
    // lower.
    EXPECT_LT(bitmap.At(8, 8).a, bitmap.At(100, 8).a) << "the ends are round";
}

// The veil blends 75 over 64 at 150/255: 64 + 11 × 0.59 is about 70.5.
TEST(SliderCellDark, ADisabledBarIsVeiled) {
    FlippedBitmap bitmap(200, 21);
    LSliderCellDarkDrawBar(bitmap.Context(), MakeRect(0, 0, 200, 21), LSliderCellDarkFilling{}, false);
    // 64 under 75 at 150/255.
    EXPECT_TRUE(Near(bitmap.At(100, 10), Grey(70), 2)) << bitmap.At(100, 10);
}

// Column 0 of 100 is pure red and column 50, halfway round, is cyan. The drawn bar's pixel at each
// column must match the function at that same column, counted from the cell's x 0 rather than from
// the bar's start at 8.
TEST(SliderCellDark, HueColumnsCountFromTheCellsOwnZero) {
    EXPECT_TRUE(Near(Pixel{LSliderCellDarkHueColumn(0, 100).red, LSliderCellDarkHueColumn(0, 100).green,
                           LSliderCellDarkHueColumn(0, 100).blue, 255},
                     Rgb(255, 0, 0), 0));
    const LColourRGB half = LSliderCellDarkHueColumn(50, 100);
    EXPECT_TRUE(Near(Pixel{half.red, half.green, half.blue, 255}, Rgb(0, 255, 255), 1));

    FlippedBitmap bitmap(100, 21);
    LSliderCellDarkFilling hue;
    hue.hue = true;
    LSliderCellDarkDrawBar(bitmap.Context(), MakeRect(0, 0, 100, 21), hue, true);
    for (int column : {10, 50, 90}) {
        const LColourRGB c = LSliderCellDarkHueColumn(column, 100);
        EXPECT_TRUE(Near(bitmap.At(column, 10), Rgb(c.red, c.green, c.blue), 2)) << column << " " << bitmap.At(column, 10);
    }
    // The bar of a 100-wide cell spans x 8 to 92, so the hue fill must not reach x 4 or x 95.
    EXPECT_EQ(bitmap.At(4, 10).a, 0) << "clipped to the bar";
    EXPECT_EQ(bitmap.At(95, 10).a, 0) << "clipped to the bar";
}

// With both colours set, the left end is mostly red and the right end mostly blue. With only the
// first set, the bar is drawn as the plain grey 64 bar.
TEST(SliderCellDark, AGradientNeedsBothColours) {
    LSliderCellDarkFilling both;
    both.first = LGuiColor(255, 0, 0);
    both.second = LGuiColor(0, 0, 255);
    FlippedBitmap gradient(200, 21);
    LSliderCellDarkDrawBar(gradient.Context(), MakeRect(0, 0, 200, 21), both, true);
    EXPECT_GT(gradient.At(20, 10).r, 200);
    EXPECT_GT(gradient.At(180, 10).b, 200);

    LSliderCellDarkFilling one;
    one.first = LGuiColor(255, 0, 0);
    FlippedBitmap grey(200, 21);
    LSliderCellDarkDrawBar(grey.Context(), MakeRect(0, 0, 200, 21), one, true);
    EXPECT_TRUE(Near(grey.At(20, 10), Grey(64), 2)) << "one colour falls back to grey";
}

// The platform's 21 × 21 knob at y 0 is moved down to y 5. The 11 × 13 knob is then centred in it:
// 90 + (21 − 11) / 2 = 95 and 5 + (21 − 13) / 2 = 9.
TEST(SliderCellDark, TheKnobIs11By13PointsAnd5PointsLowerThanThePlatformsKnob) {
    const CGRect platform = MakeRect(90, 0, 21, 21);
    const CGRect placed = LSliderCellDarkKnobPlace(platform);
    EXPECT_DOUBLE_EQ(placed.origin.y, 5);
    EXPECT_DOUBLE_EQ(placed.origin.x, 90);
    const CGRect k = LSliderCellDarkKnobRect(placed);
    EXPECT_DOUBLE_EQ(k.size.width, 11);
    EXPECT_DOUBLE_EQ(k.size.height, 13);
    EXPECT_DOUBLE_EQ(k.origin.x, 95);
    EXPECT_DOUBLE_EQ(k.origin.y, 9);
}

// The test is skipped unless the build has produced its resource folder. It points the resource
// lookup at that folder before taking the shared slider image.
TEST(SliderCellDark, TheKnobImageIsDrawnIntoItsRectangleDimmedWhenDisabled) {
    const std::string folder = zephon_test::BinaryDir() + "/resources";
    if (!std::filesystem::exists(folder + "/png/339.png")) GTEST_SKIP() << "resources not made";
    LGuiSetResourcesFolder(folder.c_str());
    const LGuiJPG& image = LDarkThemeSharedImage(kDarkThemeImageSlider);
    ASSERT_TRUE(image.IsValid());
    int alphaEnabled = 0;
    for (bool enabled : {true, false}) {
        FlippedBitmap bitmap(40, 40);
        // With the place (10, 5), the same centring gives the knob at (15, 9), and the alpha
        // summed outside that 11 × 13 box must be zero.
        ASSERT_TRUE(LSliderCellDarkDrawKnob(bitmap.Context(), MakeRect(10, 5, 21, 21), image, enabled));
        int inside = 0, outside = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool in = x >= 15 && x < 26 && y >= 9 && y < 22;  // 11 x 13 at (15, 9)
                (in ? inside : outside) += bitmap.At(x, y).a;
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
        if (enabled) alphaEnabled = inside;
        else EXPECT_LT(inside, alphaEnabled) << "dimmed to 150/255";
    }
    // An empty image makes the call return false and draw nothing.
    EXPECT_FALSE(LSliderCellDarkDrawKnob(FlippedBitmap(4, 4).Context(), MakeRect(0, 0, 4, 4), LGuiJPG(), true))
        << "no image: the platform's knob";
}

// Against a horizontal bar at y 10 and 4 high, the marks start at 14 + 6 = 20. Ten marks split the
// 200 points into slots of 20 and stand at each slot's centre, 10 to 190. A count of 0 gives no
// lines.
TEST(SliderTickMarks, HairlinesStand6PointsOffTheBarWhereTheKnobsMiddleGoes) {
    const auto lines = LSliderTickLines(LMakeRect(0, 10, 200, 4), 20, 10);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_DOUBLE_EQ(lines.front().x1, 10);
    EXPECT_DOUBLE_EQ(lines.back().x1, 190);
    for (const LSliderTickLine& l : lines) {
        EXPECT_DOUBLE_EQ(l.x1, l.x2) << "vertical lines under a horizontal bar";
        EXPECT_DOUBLE_EQ(l.y1, 20);
        EXPECT_DOUBLE_EQ(l.y2, 20 + LCocoaSliderCellImpl::kTickLength);
    }
    EXPECT_TRUE(LSliderTickLines(LMakeRect(0, 10, 200, 4), 20, 0).empty());

    // The vertical bar's right edge is 14, so the marks start at x 20. Three marks over 100 points
    // put the second one at 50.
    const auto beside = LSliderTickLines(LMakeRect(10, 0, 4, 100), 10, 3);
    ASSERT_EQ(beside.size(), 3u);
    EXPECT_DOUBLE_EQ(beside[1].y1, 50);
    EXPECT_DOUBLE_EQ(beside[1].x1, 20) << "6 points right of a vertical bar";
    EXPECT_DOUBLE_EQ(beside[1].y1, beside[1].y2);

    const auto one = LSliderTickLines(LMakeRect(0, 0, 100, 4), 20, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].x1, 50) << "a single mark stands in the middle";
}

// At width 200 the bar starts at 28 and is 149 wide, so 51 points go to the rest. The bar's width
// is the whole part of width − 51, never below 0: 51.9 gives 0 and 52 gives 1. maxIconX is always
// barX + barWidth.
TEST(VolumeSliderLayout, TheBarTakesWhatTheIconsAndTheGapLeave) {
    struct Case {
        double width;
        double barX, barWidth, maxIconX;
    };
    const Case cases[] = {
        {200, 28, 149, 177},
        {51.9, 28, 0, 28},  // the fraction is cut
        {52, 28, 1, 29},
        {40, 28, 0, 28},  // narrower than the icons: no negative bar
        {0, 28, 0, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const LVolumeSliderLayout l = LVolumeSliderLayoutFor(c.width, 23);
        EXPECT_DOUBLE_EQ(l.barX, c.barX);
        EXPECT_DOUBLE_EQ(l.barWidth, c.barWidth);
        EXPECT_DOUBLE_EQ(l.maxIconX, c.maxIconX);
    }
}

}  // namespace
