/*
 * Tests the arrow helpers: the strokes of the drop-down triangle and of the chevron, where the
 * menu part and its arrow go, and the cached variant switch that chooses chevron arrows.
 */
#include "mac/toolbars/tabbed/tabbed_tool_bar_arrows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "library/system/settings/variant_app_hook.h"

namespace {

TEST(TabbedToolBarArrowsTest, TheTriangleNarrowsByAPixelEachSideARow) {
    // From (10, 20) with width 7 the rows run 10 to 17, 11 to 16, 12 to 15 and 13 to 14, one row
    // lower each time, giving four rows.
    const auto rows = LTabbedToolBarArrowStrokes(10, 20, 7);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (LTabbedToolBarStroke{LPoint(10, 20), LPoint(17, 20)}));
    EXPECT_EQ(rows[3], (LTabbedToolBarStroke{LPoint(13, 23), LPoint(14, 23)}));
}

TEST(TabbedToolBarArrowsTest, TheChevronKeepsTheRowEndsAtLeastTwoPixelsLong) {
    // Width 4 gives a quarter of 1, raised to 2: every row is short enough to stay whole.
    EXPECT_EQ(LTabbedToolBarChevronStrokes(0, 0, 4), LTabbedToolBarArrowStrokes(0, 0, 4));
    // With width 12 each row end is 3 pixels long, so the first row splits into 0 to 3 and 9 to
    // 12.
    const auto rows = LTabbedToolBarChevronStrokes(0, 0, 12);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], (LTabbedToolBarStroke{LPoint(0, 0), LPoint(3, 0)}));
    EXPECT_EQ(rows[1], (LTabbedToolBarStroke{LPoint(9, 0), LPoint(12, 0)}));
}

TEST(TabbedToolBarArrowsTest, AnEvenMenuPartIsMadeOdd) {
    // A cell 7.3 pixels wide: the menu part maps to 10 pixels and counts as 11.
    const LToolBarUnits units{7.3f, 17, 1.0};
    ASSERT_EQ(units.X(1.375f), 10);
    // The menu part's left is the right edge 99, less the odd width 11, less 4.
    EXPECT_EQ(LTabbedToolBarMenuPartLeft(units, 0, 100), 99 - 11 - 4);
    EXPECT_EQ(LTabbedToolBarDropDownArrowLeft(units, 0, 100, 7), 99 - 11 + 4 - 4 + 1);
    const LToolBarUnits oddUnits{8, 17, 1.0};  // 11 already
    EXPECT_EQ(LTabbedToolBarMenuPartLeft(oddUnits, 0, 100), 99 - 11 - 4);
}

int gAsked = 0;

TEST(TabbedToolBarArrowsTest, TheVariantIsAskedOncePerRunAndAnswersOffUntilServed) {
    // With no hook installed, the variant reads as off.
    LSVariantLLibInstall(nullptr);
    LTabbedToolBarForgetVariant();
    EXPECT_FALSE(LTabbedToolBarChevronArrows());
    LSVariantLLibInstall([](const char* name) {
        ++gAsked;
        return strcmp(name, "Uyza") == 0;
    });
    // Forgetting clears the cached answer so the new hook is asked. The second call is served from
    // the cache, so the hook counts only one ask.
    LTabbedToolBarForgetVariant();
    EXPECT_TRUE(LTabbedToolBarChevronArrows());
    EXPECT_TRUE(LTabbedToolBarChevronArrows());
    EXPECT_EQ(gAsked, 1);
    // Hook and cache are reset so that later tests start from the off state.
    LSVariantLLibInstall(nullptr);
    LTabbedToolBarForgetVariant();
}

}  // namespace
