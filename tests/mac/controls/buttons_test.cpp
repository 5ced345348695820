// The standard button row's places, without a window: the window's metrics
// for the standard character cell of 8 x 17 points at scale 1 and 2.
#include <gtest/gtest.h>

#include "mac/controls/buttons/button_row.h"

namespace {

LButtonRowInput Row(int scale, int width, int height) {
    LButtonRowInput in;
    in.width = width;
    in.height = height;
    // Margins 2 and 0.94 character units, spacer 1.25, buttons 1.23 high.
    in.metrics = LButtonRowMetrics{16 * scale, 16 * scale, 10 * scale, 21 * scale, 21 * scale, 21 * scale, 17 * scale};
    in.separatorLineHeight = 2 * scale;
    in.hasSeparator = in.hasHelp = in.hasOk = in.hasCancel = true;
    // OK and Cancel with short titles: 96 points each.
    in.okWidth = in.cancelWidth = 96 * scale;
    return in;
}

struct Place {
    int x, y, width, height;
};

void ExpectAt(const LButtonRowPlace& p, Place want, const char* what) {
    ASSERT_TRUE(p.placed) << what;
    EXPECT_EQ(p.x, want.x) << what;
    EXPECT_EQ(p.y, want.y) << what;
    EXPECT_EQ(p.width, want.width) << what;
    EXPECT_EQ(p.height, want.height) << what;
}

TEST(ButtonRow, StandardRowInA400By300ClientArea) {
    const LButtonRowPlaces p = LButtonRowLayout(Row(1, 400, 300));
    // Row top 300 - 16 - 21 = 263; the line one character above it.
    ExpectAt(p.separator, {16, 246, 368, 2}, "separator");
    ExpectAt(p.help, {16, 263, 21, 21}, "help");
    ExpectAt(p.ok, {288, 263, 96, 21}, "ok");
    ExpectAt(p.cancel, {182, 263, 96, 21}, "cancel");
    EXPECT_FALSE(p.special.placed);
}

TEST(ButtonRow, StandardRowAtScaleTwoDoublesEveryPlace) {
    const LButtonRowPlaces p = LButtonRowLayout(Row(2, 800, 600));
    ExpectAt(p.separator, {32, 492, 736, 4}, "separator");
    ExpectAt(p.help, {32, 526, 42, 42}, "help");
    ExpectAt(p.ok, {576, 526, 192, 42}, "ok");
    ExpectAt(p.cancel, {364, 526, 192, 42}, "cancel");
}

TEST(ButtonRow, MissingButtonsAreSkippedAndTheOthersKeepTheirPlaces) {
    LButtonRowInput in = Row(1, 400, 300);
    in.hasOk = false;
    in.hasHelp = false;
    in.hasSeparator = false;
    const LButtonRowPlaces p = LButtonRowLayout(in);
    EXPECT_FALSE(p.ok.placed);
    EXPECT_FALSE(p.help.placed);
    EXPECT_FALSE(p.separator.placed);
    // Without OK, Cancel stands at the right margin.
    ExpectAt(p.cancel, {288, 263, 96, 21}, "cancel");
}

TEST(ButtonRow, HelpStandsAtTheMarginOrFurtherRightOfTheRowsX) {
    LButtonRowInput in = Row(1, 400, 300);
    in.x = -30;  // a row starting left of the client area keeps the margin
    EXPECT_EQ(LButtonRowLayout(in).help.x, 16);
    in.x = 40;
    EXPECT_EQ(LButtonRowLayout(in).help.x, 56);
}

TEST(ButtonRow, SpecialRowPutsTheCheckBoxLeftOfCancel) {
    LButtonRowInput in = Row(1, 400, 300);
    in.hasSpecial = true;
    in.specialWidth = 24 + 60;  // 3 character units and the title's width
    const LButtonRowPlaces p = LButtonRowLayoutSpecial(in);
    // The line is a character unit high here; Help at x + margin.
    ExpectAt(p.separator, {16, 246, 368, 17}, "separator");
    ExpectAt(p.help, {16, 263, 21, 21}, "help");
    ExpectAt(p.ok, {288, 263, 96, 21}, "ok");
    ExpectAt(p.cancel, {182, 263, 96, 21}, "cancel");
    ExpectAt(p.special, {182 - 10 - 84, 263, 84, 21}, "check box");
    in.x = -30;
    EXPECT_EQ(LButtonRowLayoutSpecial(in).help.x, -14) << "no margin floor in the special row";
}

TEST(ButtonRow, SpecialRowWithoutCancelPutsTheControlLeftOfOk) {
    LButtonRowInput in = Row(1, 400, 300);
    in.hasCancel = false;
    in.hasSpecial = true;
    in.specialWidth = 100;
    const LButtonRowPlaces p = LButtonRowLayoutSpecial(in);
    EXPECT_FALSE(p.cancel.placed);
    ExpectAt(p.special, {278 - 100, 263, 100, 21}, "special");
}

}  // namespace
