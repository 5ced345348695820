#include "library/system/info/screen_geometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

LScreenInfo Screen(LScreenRect frame, double scale, LScreenRect visible, uint32_t mirrors = 0) {
    LScreenInfo screen;
    screen.frame = frame;
    screen.visibleFrame = visible;
    screen.backingScaleFactor = scale;
    screen.mirrorsDisplay = mirrors;
    return screen;
}

LScreenInfo Screen(LScreenRect frame, double scale) { return Screen(frame, scale, frame); }

// A 1440 x 900 point primary at scale 2 with a 25-point menu bar and no dock.
const LScreenInfo kRetinaPrimary =
    Screen(LMakeScreenRect(0, 0, 1440, 900), 2, LMakeScreenRect(0, 0, 1440, 875));
const LScreenInfo kPlainPrimary = Screen(LMakeScreenRect(0, 0, 1440, 900), 1);

enum class Form { kView, kIndex };

struct PlacementCase {
    std::string name;
    std::vector<LScreenInfo> screens;
    Form form;
    int which;  // the view's screen, or the index
    LRectangle expected;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

class ScreenPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ScreenPlacement, GivesThePixelRectangle) {
    const PlacementCase& c = GetParam();
    LRectangle rect(7, 7, 7, 7);  // every form clears what it is given
    if (c.form == Form::kView) {
        LMonitorInfo::GetVisibleRectOfScreen(c.screens, c.which, rect);
    } else {
        LMonitorInfo::GetMonitorRect(c.screens, c.which, rect);
    }
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
}

// A scale-1 screen of 1920 x 1080 points to the right of the primary.
const LScreenInfo kRightOfPrimary =
    Screen(LMakeScreenRect(1440, 0, 1920, 1080), 1, LMakeScreenRect(1440, 0, 1920, 1050));
// A scale-2 screen of 1024 x 768 points wholly below the primary.
const LScreenInfo kBelowPrimary = Screen(LMakeScreenRect(0, -768, 1024, 768), 2);
const LScreenInfo kLeftOfPrimary = Screen(LMakeScreenRect(-1280, 0, 1280, 1024), 1);
const LScreenInfo kAbovePrimary = Screen(LMakeScreenRect(0, 900, 1920, 1080), 1);
const LScreenInfo kMirror = Screen(LMakeScreenRect(0, 0, 1440, 900), 1, LMakeScreenRect(0, 0, 1440, 900), 1);

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPlacement,
    testing::Values(
        // One screen: the visible area leaves out the menu bar, in pixels.
        PlacementCase{"one_screen_view", {kRetinaPrimary}, Form::kView, 0, {0, 50, 2880, 1800}},
        PlacementCase{"one_screen_index0", {kRetinaPrimary}, Form::kIndex, 0, {0, 0, 2880, 1800}},
        PlacementCase{"one_screen_index1", {kRetinaPrimary}, Form::kIndex, 1, {0, 0, 2880, 1800}},
        PlacementCase{"one_screen_index2", {kRetinaPrimary}, Form::kIndex, 2, {0, 0, 0, 0}},
        PlacementCase{"negative_index", {kRetinaPrimary, kRightOfPrimary}, Form::kIndex, -1, {0, 0, 0, 0}},
        PlacementCase{"index_past_the_last", {kRetinaPrimary, kRightOfPrimary}, Form::kIndex, 3, {0, 0, 0, 0}},
        PlacementCase{"no_screens_index", {}, Form::kIndex, 1, {0, 0, 0, 0}},
        PlacementCase{"no_screens_view", {}, Form::kView, 0, {0, 0, 0, 0}},
        PlacementCase{"view_screen_not_listed", {kRetinaPrimary}, Form::kView, 1, {0, 0, 0, 0}},
        // A mirror adds nothing to the desktop.
        PlacementCase{"mirror_left_out", {kRetinaPrimary, kMirror}, Form::kIndex, 0, {0, 0, 2880, 1800}},
        // Right of a scale-2 primary: starts at the primary's pixel edge.
        PlacementCase{"right_index", {kRetinaPrimary, kRightOfPrimary}, Form::kIndex, 2, {2880, -180, 4800, 900}},
        PlacementCase{"right_view", {kRetinaPrimary, kRightOfPrimary}, Form::kView, 1, {2880, -150, 4800, 900}},
        PlacementCase{"right_union", {kRetinaPrimary, kRightOfPrimary}, Form::kIndex, 0, {0, -180, 4800, 1800}},
        PlacementCase{"primary_of_two", {kRetinaPrimary, kRightOfPrimary}, Form::kIndex, 1, {0, 0, 2880, 1800}},
        PlacementCase{"primary_view_of_two", {kRetinaPrimary, kRightOfPrimary}, Form::kView, 0, {0, 50, 2880, 1800}},
        // Below: starts at the primary's bottom pixel edge.
        PlacementCase{"below_index", {kPlainPrimary, kBelowPrimary}, Form::kIndex, 2, {0, 900, 2048, 2436}},
        // Left and above: only scaled, no offset.
        PlacementCase{"left_index", {kPlainPrimary, kLeftOfPrimary}, Form::kIndex, 2, {-1280, -124, 0, 900}},
        PlacementCase{"above_index", {kPlainPrimary, kAbovePrimary}, Form::kIndex, 2, {0, -1080, 1920, 0}},
        PlacementCase{"all_around_union",
                      {kPlainPrimary, kLeftOfPrimary, kAbovePrimary, kBelowPrimary},
                      Form::kIndex,
                      0,
                      {-1280, -1080, 2048, 2436}},
        // Fractional pixels are cut toward zero.
        PlacementCase{"fractional_scale",
                      {Screen(LMakeScreenRect(0, 0, 1365, 767), 1.5)},
                      Form::kIndex,
                      1,
                      {0, 0, 2047, 1150}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

}  // namespace
