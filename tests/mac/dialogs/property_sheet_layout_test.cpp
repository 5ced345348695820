// The size a property sheet takes for a page: the tab labels or the page
// decide the width, the theme moves the tab view and the bottom.
#include "mac/dialogs/property_sheet_layout.h"

#include <gtest/gtest.h>

namespace {

// Margins and the button height scale by the integer part of scale, so at 2 the margins are 32 and
// 30 and the button is 40.
LPropertySheetLayoutInput Input(std::vector<double> labels, int pageWidth, int pageHeight, double scale, bool dark) {
    LPropertySheetLayoutInput in;
    in.labelWidthsPoints = std::move(labels);
    in.pageWidthPoints = pageWidth;
    in.pageHeightPoints = pageHeight;
    in.scale = scale;
    in.marginWidth = 16 * int(scale);
    in.marginHeight = 15 * int(scale);
    in.buttonHeight = 20 * int(scale);
    in.darkTheme = dark;
    return in;
}

TEST(PropertySheetLayoutTest, TheSheetFitsTheWiderOfItsTabsAndItsPage) {
    const struct {
        const char* name;
        std::vector<double> labels;
        int pageWidth;
        double scale;
        int bodyWidth;
    } cases[] = {
        // Labels are cut to whole points before a tab's 24 points are added.
        {"the page is wider", {40.9, 50.2}, 300, 1, 300},
        {"many tabs are wider than the page", {60.7, 70.5, 80.1, 45.9}, 200, 1, 84 + 94 + 104 + 69},
        {"each tab in pixels at scale 2", {60.7, 70.5, 80.1, 45.9}, 200, 2, 168 + 188 + 208 + 138},
        {"no tabs", {}, 120, 1, 120},
    };
    // In the second case the labels cut to 60, 70, 80 and 45, plus 24 each, give 84+94+104+69 =
    // 351, which is more than 200. The tabs therefore set the body, and the dialog is 351 + 32 =
    // 383 wide.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LPropertySheetLayoutInput in = Input(c.labels, c.pageWidth, 100, c.scale, true);
        const LPropertySheetLayout out = LPropertySheetLayoutFor(in);
        // inset is the tab view's extra width over the body: 14 at scale 1 and 28 at scale 2. The
        // tab view starts half of it left of the margin, 16 - 7 = 9 at scale 1.
        const int inset = int(14 * c.scale);
        EXPECT_EQ(out.dialogWidth, c.bodyWidth + 2 * in.marginWidth);
        EXPECT_EQ(out.tabViewWidth, c.bodyWidth + inset);
        EXPECT_EQ(out.tabViewX, in.marginWidth - inset / 2);
    }
}

TEST(PropertySheetLayoutTest, TheLightThemeStartsHalfAMarginDownAndIsOneMarginTaller) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const LPropertySheetLayout dark = LPropertySheetLayoutFor(Input({50}, 200, 151, scale, true));
        const LPropertySheetLayout light = LPropertySheetLayoutFor(Input({50}, 200, 151, scale, false));
        const LPropertySheetLayoutInput in = Input({50}, 200, 151, scale, true);
        // At scale 1 the tab view is 4*15 + 151 = 211 high; the dark dialog is 211 + 15 + 20 =
        // 246, and the light one is 261.
        const int tabViewHeight = 4 * in.marginHeight + int(151 * scale);
        EXPECT_EQ(dark.tabViewHeight, tabViewHeight);
        EXPECT_EQ(light.tabViewHeight, tabViewHeight);
        EXPECT_EQ(dark.tabViewY, 0);
        EXPECT_EQ(dark.dialogHeight, tabViewHeight + in.marginHeight + in.buttonHeight);
        EXPECT_EQ(light.tabViewY, in.marginHeight / 2) << "integer half";
        EXPECT_EQ(light.dialogHeight, dark.dialogHeight + in.marginHeight);
        EXPECT_EQ(light.dialogWidth, dark.dialogWidth);
    }
}

}  // namespace
