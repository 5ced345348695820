/*
 * Tests how rectangles convert between pixels and points over a list of screens. In pixels, y runs
 * downward and each screen spans its own pixel size; in points, y runs upward from the bottom of
 * the primary screen. A pixel rectangle goes to the screen it overlaps most, or to the primary at
 * index 0 when it overlaps none. Screen builds a screen whose visible frame equals its frame, and
 * the last test builds the screen list from monitors, primary first.
 */
#include "mac/shell/screen_space.h"

#include <gtest/gtest.h>

namespace {

LScreenInfo Screen(double x, double y, double w, double h, double scale) {
    LScreenInfo s;
    s.frame = LMakeRect(x, y, w, h);
    s.visibleFrame = s.frame;
    s.backingScaleFactor = scale;
    return s;
}

void ExpectRect(const LNativeRect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.origin.x, x);
    EXPECT_DOUBLE_EQ(r.origin.y, y);
    EXPECT_DOUBLE_EQ(r.size.width, w);
    EXPECT_DOUBLE_EQ(r.size.height, h);
}

struct PixelCase {
    const char* layout;
    std::vector<LScreenInfo> screens;
    LNativeRect pixels;
    int screen;
    LNativeRect points;
};

TEST(ScreenSpace, PixelRectanglesConvertToTheScreenThatHoldsThemAndBack) {
    // In the first case, scale 2 halves 100, 400 and 300 to 50, 200 and 150, and the bottom edge
    // at pixel 350 is point 175 from the top, so y is 900 - 175 = 725. The second case also flips
    // against the primary's height, 900 - 100 = 800, while x 2890 lies 10 pixels past the
    // primary's 2880 and gives 1440 + 10.
    const std::vector<PixelCase> cases = {
        {"one screen of scale 2", {Screen(0, 0, 1440, 900, 2)}, LMakeRect(100, 50, 400, 300), 0,
         LMakeRect(50, 725, 200, 150)},
        {"second screen of scale 1 right of a scale-2 primary",
         {Screen(0, 0, 1440, 900, 2), Screen(1440, 0, 1920, 1080, 1)}, LMakeRect(2880 + 10, 0, 100, 100), 1,
         LMakeRect(1450, 800, 100, 100)},
        {"screen below the primary", {Screen(0, 0, 1920, 1080, 1), Screen(0, -1080, 1920, 1080, 1)},
         LMakeRect(10, 1080 + 20, 100, 100), 1, LMakeRect(10, -120, 100, 100)},
        {"nowhere: the primary's conversion", {Screen(0, 0, 1920, 1080, 1), Screen(1920, 0, 1920, 1080, 1)},
         LMakeRect(-5000, -5000, 10, 10), 0, LMakeRect(-5000, 6070, 10, 10)},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.layout);
        // -2 is never a valid answer, so the check shows that the call wrote the index.
        int screen = -2;
        const LNativeRect points = LConvertScreenRectPixelsToPoints(c.screens, c.pixels, &screen);
        EXPECT_EQ(screen, c.screen);
        ExpectRect(points, c.points.origin.x, c.points.origin.y, c.points.size.width, c.points.size.height);
        // Only the first case is taken back to pixels through the same screen.
        if (c.screen == 0 && c.pixels.origin.x >= 0) {
            const LNativeRect back = LConvertScreenRectPointsToPixels(c.screens, points, screen);
            ExpectRect(back, c.pixels.origin.x, c.pixels.origin.y, c.pixels.size.width, c.pixels.size.height);
        }
    }
}

TEST(ScreenSpace, StraddlingRectangleGoesToTheLargerOverlapAndTiesToTheEarlierScreen) {
    const std::vector<LScreenInfo> screens = {Screen(0, 0, 1000, 1000, 1), Screen(1000, 0, 1000, 1000, 1),
                                              Screen(2000, 0, 1000, 1000, 1)};
    int screen = -1;
    // 1900 to 2200 overlaps screen 1 by 100 and screen 2 by 200; with width 200, both overlaps are
    // 100.
    LConvertScreenRectPixelsToPoints(screens, LMakeRect(1900, 100, 300, 100), &screen);
    EXPECT_EQ(screen, 2);
    LConvertScreenRectPixelsToPoints(screens, LMakeRect(1900, 100, 200, 100), &screen);
    EXPECT_EQ(screen, 1) << "equal overlap keeps the earlier screen";
}

TEST(ScreenSpace, NoScreensGiveEmptyRectangles) {
    // 5 is overwritten with -1 when there is no screen to choose.
    int screen = 5;
    ExpectRect(LConvertScreenRectPixelsToPoints({}, LMakeRect(1, 2, 3, 4), &screen), 0, 0, 0, 0);
    EXPECT_EQ(screen, -1);
    ExpectRect(LConvertScreenRectPointsToPixels({}, LMakeRect(1, 2, 3, 4), -1), 0, 0, 0, 0);
}

TEST(ScreenSpace, PointsToPixelsPicksTheScreenOfTheBottomLeftCorner) {
    const std::vector<LScreenInfo> screens = {Screen(0, 0, 1440, 900, 2), Screen(1440, 0, 1920, 1080, 1)};
    // The corner (1450, 800) lies on screen 1, which starts at point 1440. So x becomes 2880 + 10
    // and y becomes 900 - 800 - 100 = 0.
    ExpectRect(LConvertScreenRectPointsToPixels(screens, LMakeRect(1450, 800, 100, 100), -1), 2890, 0, 100, 100);
}

TEST(ScreenSpace, MonitorsBecomeScreensWithThePrimaryFirstAndYUpward) {
    std::vector<zephon::ui::Monitor> monitors(2);
    monitors[0].geometry = zephon::ui::Rect{0, 0, 1280, 1024};
    monitors[0].workarea = monitors[0].geometry;
    monitors[1].geometry = zephon::ui::Rect{1280, 100, 1920, 1080};
    monitors[1].workarea = zephon::ui::Rect{1280, 130, 1920, 1050};
    monitors[1].primary = true;
    monitors[1].scale = 2;
    // The primary, second in the input, comes first at origin (0, 0) with its scale 2. Its work
    // area ends at the same bottom edge as its geometry, 1180, so its visible frame also starts at
    // y 0. The other monitor's bottom at 1024 lies 156 above the primary's 1180, and that monitor
    // starts 1280 to the left.
    const std::vector<LScreenInfo> screens = LScreensFromMonitors(monitors);
    ASSERT_EQ(screens.size(), 2u);
    ExpectRect(screens[0].frame, 0, 0, 1920, 1080);
    ExpectRect(screens[0].visibleFrame, 0, 0, 1920, 1050);
    EXPECT_EQ(screens[0].backingScaleFactor, 2);
    ExpectRect(screens[1].frame, -1280, 156, 1280, 1024);
    // Taking that frame back with the primary's geometry recovers the first monitor's global
    // origin.
    const zephon::ui::Rect root = LRootRectFromGlobal(screens[1].frame, monitors[1].geometry);
    EXPECT_DOUBLE_EQ(root.x, 0);
    EXPECT_DOUBLE_EQ(root.y, 0);
}

}  // namespace
