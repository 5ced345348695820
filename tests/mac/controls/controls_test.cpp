// The window's standard metrics, the bezel allowance of MoveControlPixels and
// the option records of the creators, without a display.
#include <gtest/gtest.h>

#include "mac/controls/buttons/button_flags.h"
#include "mac/controls/control_bezel.h"
#include "mac/controls/inputs/input_flags.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/shell/window.h"

namespace {

TEST(ControlMetrics, FollowTheCharacterCellAtScaleOneAndTwo) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        LWindow w;
        // The cell of 8 x 17 points at the scale.
        w.UpdateCharacterSizes(8.0f * scale, 17.0f * scale, 8, 17);
        const struct {
            const char* name;
            int value;
            int atOne;
        } metrics[] = {
            {"margin width", w.GetMarginWidthPixels(), 16},
            {"margin height", w.GetMarginHeightPixels(), 16},
            {"spacer width", w.GetSpacerWidthPixels(), 10},
            {"spacer height", w.GetSpacerHeightPixels(), 10},
            {"text height", w.GetTextHeightPixels(), 21},
            {"button height", w.GetButtonHeightPixels(), 21},
            {"button width", w.GetButtonWidthPixels(), 100},
            {"help button width", w.GetHelpButtonWidthPixels(), 21},
            {"help button height", w.GetHelpButtonHeightPixels(), 21},
            {"check box height", w.GetCheckBoxHeightPixels(), 21},
            {"radio button height", w.GetRadioButtonHeightPixels(), 21},
            {"radio button width", w.GetRadioButtonWidthPixels(), 21},
            {"input height", w.GetInputHeightPixels(), 21},
            {"pull-down list height", w.GetPullDownListHeightPixels(), 21},
            {"pull-down list layout height", w.GetPullDownListLayoutHeightPixels(), 21},
            {"progress bar height", w.GetProgressBarHeightPixels(), 6},
            {"check box width with text space", w.GetCheckBoxWidthPixelsWithTextSpace(), 24},
        };
        // Every metric is its scale-1 value times the scale, for example a margin of 16 at scale 1
        // and 32 at scale 2.
        for (const auto& m : metrics) EXPECT_EQ(m.value, m.atOne * scale) << m.name;
        EXPECT_EQ(w.GetTextWidthPixels(), 8) << "no scale";
    }
}

// The amounts the platform of the original draws outside a control's frame.
LBezelTable DrawnOutside() {
    LBezelTable t;
    // As the results below show, each record reads as width growth, height growth, x shift and y
    // shift in points, and each is multiplied by the scale.
    t.coolButton = {4, 4, -2, -2};
    t.checkButton = {4, 3, -2, -1};
    t.otherButton = {12, 3, -6, -1};
    t.comboBox = {3, 3, 0, 0};
    t.pullDownList = {6, 3, -3, 0};
    t.tabView = {14, 16, -7, -6};
    t.groupWidth = 6;
    t.sliderCharacterUnits = 0.5f;
    t.centreScrollBar = true;
    return t;
}

// Take the other button at scale 2: x 100 - 6 * 2 = 88, y 50 - 1 * 2 = 48, width 200 + 12 * 2 =
// 224 and height 42 + 3 * 2 = 48. The group grows by groupWidth * scale = 12 and shifts left by
// half of that.
TEST(ControlBezel, GrowsAndShiftsEachClassByItsAmountsInPixels) {
    const struct {
        LBezelClass kind;
        double scale;
        int x, y, width, height;
    } cases[] = {
        {LBezelClass::kOtherButton, 2, 88, 48, 224, 48},  // a push button at scale 2
        {LBezelClass::kOtherButton, 1, 94, 49, 212, 45},
        {LBezelClass::kCoolButton, 2, 96, 46, 208, 50},
        {LBezelClass::kCheckButton, 2, 96, 48, 208, 48},
        {LBezelClass::kComboBox, 2, 100, 50, 206, 48},
        {LBezelClass::kPullDownList, 1, 97, 50, 206, 45},
        {LBezelClass::kTabView, 1, 93, 44, 214, 58},
        {LBezelClass::kGroup, 2, 94, 50, 212, 42},
        {LBezelClass::kVolumeSlider, 1, 100, 59, 200, 42},  // half of a 17-pixel line, rounded
        {LBezelClass::kScrollBar, 1, 100, 36, 200, 42},     // wider than high: centred across 14
        {LBezelClass::kNone, 2, 100, 50, 200, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        int x = 100, y = 50, width = 200, height = 42;
        // The arguments after the scale are the 17-point line height at the scale and the 14 that
        // scroll bars are centred across.
        LApplyBezel(c.kind, DrawnOutside(), c.scale, 17.0f * float(c.scale), 14, x, y, width, height);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(ControlBezel, ATallScrollBarIsCentredAcrossItsWidthAndTheTableInUseHoldsZeros) {
    int x = 100, y = 50, width = 30, height = 200;
    // Across the width this time: x moves by (14 - 30) / 2 = -8, giving 92, and the size stays the
    // same.
    LApplyBezel(LBezelClass::kScrollBar, DrawnOutside(), 1, 17, 14, x, y, width, height);
    EXPECT_EQ(x, 92);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(width, 30);
    x = 100, y = 50, width = 200, height = 42;
    // With the table in use, an other button at scale 2 keeps its frame exactly.
    LApplyBezel(LBezelClass::kOtherButton, LGetBezelTable(), 2, 34, 14, x, y, width, height);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 42) << "GTK draws inside the allocation";
}

TEST(ControlOptions, StaticFlagsTakeOnlyAKnownAlignment) {
    const struct {
        int value;
        bool left, centre, right;
    } cases[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true},
                 {7, true, false, false}, {-1, true, false, false}};
    for (const auto& c : cases) {
        const LStaticFlags flags(c.value);
        EXPECT_EQ(flags.IsLeftAligned(), c.left) << c.value;
        EXPECT_EQ(flags.IsCenterAligned(), c.centre) << c.value;
        EXPECT_EQ(flags.IsRightAligned(), c.right) << c.value;
        EXPECT_FALSE(flags.IsPathEllipsis() || flags.IsEndEllipsis());
    }
    LStaticFlags flags;
    // Setting the end ellipsis on a default record leaves the path ellipsis off.
    flags.SetEndEllipsis();
    EXPECT_TRUE(flags.IsEndEllipsis());
    EXPECT_FALSE(flags.IsPathEllipsis());
}

TEST(ControlOptions, RecordsStartWithTheirDefaults) {
    const LButtonFlags button;
    EXPECT_FALSE(button.IsImageIcon() || button.IsImageBitmap() || button.IsCheckStyle());
    EXPECT_FALSE(button.IsTextAlignLeft() || button.IsTextBelowImage()) << "image left of the text";
    const LInputFlags input;
    // An input starts with autoResizing 1 and left-aligned text.
    EXPECT_EQ(input.autoResizing, 1);
    EXPECT_FALSE(input.IsPassword() || input.IsNumber() || input.IsReadOnly());
    EXPECT_TRUE(input.IsTextAlignLeft());
    LPaintControlFlags paint;
    EXPECT_FALSE(paint.IsHScroll() || paint.IsVScroll() || paint.IsLayered() || paint.IsIgnoreMouseEvents());
    paint.SetNoBorder();
    // Setting the vertical scroll after turning the border off turns on no horizontal scroll.
    paint.SetVScroll();
    EXPECT_TRUE(paint.IsVScroll());
    EXPECT_FALSE(paint.IsHScroll());
}

TEST(ControlOptions, AListIteratorAtNoRowIsMinusOne) {
    LMacWindow::LVIterator it;
    // A default iterator reads -1. Once its pointer is set it answers its row, but a negative row
    // still reads -1.
    EXPECT_EQ(LMacWindow::GetListViewID(it), -1);
    int row = 0;
    it.pointer = &row;
    it.row = 5;
    EXPECT_EQ(LMacWindow::GetListViewID(it), 5);
    it.row = -7;
    EXPECT_EQ(LMacWindow::GetListViewID(it), -1);
}

}  // namespace
