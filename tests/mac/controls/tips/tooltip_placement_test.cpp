// Where a tip goes around its anchor, and which placement fits which screen.
#include <gtest/gtest.h>

#include <vector>

#include "mac/controls/tips/tooltip_placement.h"

namespace {

using zephon::paint::MakeRect;

// A bubble of 100 by 40 for its text, with an arrow 7 long.
CGSize BubbleSize(int side) {
    switch (side) {
        case 1:
        case 4: return {100, 47};
        case 2:
        case 3:
        case 5:
        case 6: return {107, 47};
        case 7:
        case 8: return {107, 40};
        default: return {100, 40};
    }
}

TEST(TooltipPlacement, EachPlacementPutsTheArrowOnTheAnchor) {
    struct Case {
        int place, side;
        double x, y;
    };
    // Anchor (500, 300), size 100 by 40, y downward.
    const Case cases[] = {
        {0, 3, 500, 300}, {1, 1, 450, 300}, {2, 2, 400, 300}, {3, 6, 500, 260}, {4, 4, 450, 260},
        {5, 5, 400, 260}, {6, 7, 500, 280}, {7, 8, 400, 280}, {8, 0, 500, 300}, {-1, 0, 500, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(LTooltipArrowSideFor(c.place), c.side);
        const CGRect r = LTooltipOffsetRect(c.place, {500, 300}, {100, 40});
        EXPECT_DOUBLE_EQ(r.origin.x, c.x);
        EXPECT_DOUBLE_EQ(r.origin.y, c.y);
        EXPECT_DOUBLE_EQ(r.size.width, 100);
        EXPECT_DOUBLE_EQ(r.size.height, 40);
    }
}

TEST(TooltipPlacement, ControlsGetTheFirstSideThatFitsTheirScreen) {
    struct Case {
        const char* what;
        CGRect control;
        int place;
        CGPoint anchor;
    };
    const std::vector<CGRect> screen = {MakeRect(0, 0, 400, 100)};
    const Case cases[] = {
        {"room below: below, centred", MakeRect(100, 10, 60, 20), 1, {130, 30}},
        {"near the bottom: above", MakeRect(100, 50, 60, 20), 4, {130, 50}},
        {"bottom right, no room above: to its left", MakeRect(330, 40, 60, 20), 7, {330, 50}},
        {"left edge, no room above or below: to its right", MakeRect(0, 40, 60, 20), 6, {60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LTooltipPlacement p = LTooltipPlaceAtControl(c.control, 0, BubbleSize, screen);
        EXPECT_EQ(p.place, c.place);
        EXPECT_DOUBLE_EQ(p.anchor.x, c.anchor.x);
        EXPECT_DOUBLE_EQ(p.anchor.y, c.anchor.y);
    }
}

TEST(TooltipPlacement, AControlWhereNothingFitsGetsItsCentreAtPlacementZero) {
    const std::vector<CGRect> tiny = {MakeRect(0, 0, 80, 30)};
    const LTooltipPlacement p = LTooltipPlaceAtControl(MakeRect(10, 5, 60, 20), 1, BubbleSize, tiny);
    EXPECT_EQ(p.place, 0);
    EXPECT_DOUBLE_EQ(p.anchor.x, 40);
    EXPECT_DOUBLE_EQ(p.anchor.y, 15);
}

TEST(TooltipPlacement, APointKeepsAFittingPlacementAndSearchesBelowThenAbove) {
    const std::vector<CGRect> screen = {MakeRect(0, 0, 800, 600)};
    EXPECT_EQ(LTooltipPlaceAtPoint({100, 100}, 0, BubbleSize, screen).place, 0);
    EXPECT_EQ(LTooltipPlaceAtPoint({100, 100}, 4, BubbleSize, screen).place, 4) << "the current one first";
    // Near the right edge: extending left below it.
    EXPECT_EQ(LTooltipPlaceAtPoint({760, 100}, 0, BubbleSize, screen).place, 2);
    // Near the bottom right corner: extending left above it.
    EXPECT_EQ(LTooltipPlaceAtPoint({760, 590}, 2, BubbleSize, screen).place, 5);
    // Sides 6 and 7 are never searched for: from 6 at the right edge the
    // search goes through 0 to 5.
    EXPECT_EQ(LTooltipPlaceAtPoint({760, 100}, 6, BubbleSize, screen).place, 2);
    // Nowhere fits.
    EXPECT_EQ(LTooltipPlaceAtPoint({50, 20}, 4, BubbleSize, {MakeRect(0, 0, 90, 50)}).place, 0);
}

TEST(TooltipPlacement, TheFitIsJudgedOnTheMonitorOfTheAnchor) {
    // Side by side, the right one shorter.
    const std::vector<CGRect> sideBySide = {MakeRect(0, 0, 1920, 1200), MakeRect(1920, 0, 1280, 800)};
    EXPECT_EQ(LTooltipPlaceAtControl(MakeRect(2400, 300, 100, 24), 0, BubbleSize, sideBySide).place, 1)
        << "a control on the second monitor gets its tip below it";
    EXPECT_EQ(LTooltipPlaceAtControl(MakeRect(2400, 760, 100, 24), 0, BubbleSize, sideBySide).place, 4)
        << "near the second monitor's bottom, though the first one is taller";
    // Stacked: a tip that would cross onto the lower monitor does not fit.
    const std::vector<CGRect> stacked = {MakeRect(0, 0, 1920, 1080), MakeRect(0, 1080, 1920, 1080)};
    EXPECT_EQ(LTooltipPlaceAtControl(MakeRect(500, 1040, 100, 24), 0, BubbleSize, stacked).place, 4);
    EXPECT_EQ(LTooltipPlaceAtControl(MakeRect(500, 1100, 100, 24), 0, BubbleSize, stacked).place, 1);
    // A point on the seam between two monitors belongs to the one it starts.
    EXPECT_EQ(LTooltipScreenOf({1920, 100}, sideBySide), &sideBySide[1]);
    // A point off every monitor is judged on the nearest one.
    EXPECT_EQ(LTooltipScreenOf({3300, 100}, sideBySide), &sideBySide[1]);
}

TEST(TooltipPlacement, WithoutMonitorsEverythingFits) {
    EXPECT_EQ(LTooltipScreenOf({10, 10}, {}), nullptr);
    EXPECT_TRUE(LTooltipFits(MakeRect(-50, -50, 100, 100), {0, 0}, {}));
    EXPECT_EQ(LTooltipPlaceAtControl(MakeRect(0, 0, 10, 10), 3, BubbleSize, {}).place, 1);
}

}  // namespace
