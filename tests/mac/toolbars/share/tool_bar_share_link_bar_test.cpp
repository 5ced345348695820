/*
 * Tests the share link bar's geometry and mouse handling. The fixture gives the bar a host to
 * measure in, adds three buttons and moves the bar so that its right edge is at x 200 and its top
 * at y 4. Buttons are laid leftwards from that edge at a pitch of 20 pixels, each 16 pixels tall.
 * A press marks one button down, later moves only change whether it looks pressed, and the release
 * returns its command only when it happens over that same button. An inactive bar takes no input
 * and writes no tip.
 */
#include "mac/toolbars/share/tool_bar_share_link_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "library/foundation/rectangle.h"
#include "mac/gui/paint_control_pre_paint.h"

namespace {

// Turns a rectangle into a tuple so that gtest can compare and print all four edges at once.
std::tuple<int, int, int, int> Box(const LRectangle& r) { return {r.left, r.top, r.right, r.bottom}; }

// A host that never paints: the bar only needs one to measure in.
class Host : public LPaintControlPrePaint {
public:
    void Prepaint(LPaintContext&) override {}
};

// A cell of 8 by 17 pixels: buttons 16 pixels square at a pitch of 20.
const LToolBarUnits kUnits{8, 17, 1.0};

class ShareLinkBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.SetOwner(&host, kUnits);
        bar.AddButton(9310, 0, "Share on Facebook");
        bar.AddButton(9311, 0, "Share on Twitter");
        bar.AddButton(9316, 0, "Share on LinkedIn");
        // Move takes the right edge and the top, as the bar rectangle 140, 4, 200, 20 checked
        // below shows.
        bar.Move(200, 4);
    }
    Host host;
    LToolBarShareLinkBar bar;
};

TEST_F(ShareLinkBarTest, ButtonsAreHitFromTheRightEdge) {
    // A pitch of 20 times three buttons gives the width of 60.
    ASSERT_EQ(bar.ButtonPitch(), 20);
    EXPECT_EQ(bar.GetBarWidth(), 60) << "the width follows the buttons added";
    // Button 0 covers x 181 to 199, button 1 x 161 to 180 and button 2 x 141 to 160, always with y
    // from 4 to 19. x 140, x 200, y 3 and y 20 all miss.
    const struct {
        int x, y, button;
    } table[] = {
        {199, 4, 0}, {181, 4, 0}, {180, 4, 1}, {161, 10, 1}, {160, 19, 2}, {141, 4, 2},
        {140, 4, -1}, {200, 4, -1}, {190, 3, -1}, {190, 20, -1},
    };
    for (const auto& row : table) EXPECT_EQ(bar.GetButtonUnderCursor(row.x, row.y), row.button) << row.x << "," << row.y;
    LRectangle rect;
    bar.GetBarPosition(rect);
    // The bar runs from 200 minus its width of 60 up to 200, and is 16 pixels tall.
    EXPECT_EQ(Box(rect), Box(LRectangle(140, 4, 200, 20)));
}

TEST_F(ShareLinkBarTest, AButtonIsSentOnlyWhenReleasedOverItself) {
    EXPECT_TRUE(bar.EvLButtonDown(170, 8));  // button 1
    EXPECT_TRUE(bar.GetButton(1)->bDown);
    // Moving off the pressed button drops its pressed look but keeps it down, and no other button
    // turns hot meanwhile.
    bar.EvMouseMove(190, 8);
    EXPECT_FALSE(bar.GetButton(1)->bPressedLook);
    EXPECT_FALSE(bar.GetButton(0)->bHot) << "other buttons stay as they are while one is pressed";
    EXPECT_EQ(bar.GetHotButton(), -1);
    // A release away from the pressed button sends nothing and returns -1.
    EXPECT_EQ(bar.EvLButtonUp(190, 8), -1);

    bar.EvLButtonDown(170, 8);
    bar.EvMouseMove(190, 8);
    // Coming back over the button restores the pressed look, so releasing there returns its
    // command, 9311.
    bar.EvMouseMove(175, 8);
    EXPECT_TRUE(bar.GetButton(1)->bPressedLook);
    EXPECT_EQ(bar.EvLButtonUp(175, 8), 9311);
    EXPECT_FALSE(bar.GetButton(1)->bDown);
    EXPECT_EQ(bar.GetPressedButton(), -1);
}

TEST_F(ShareLinkBarTest, ADisabledButtonPressesNothing) {
    bar.GetButton(2)->bEnabled = false;
    // The press is still taken, but nothing becomes pressed, so the release sends nothing.
    EXPECT_TRUE(bar.EvLButtonDown(150, 8));
    EXPECT_EQ(bar.GetPressedButton(), -1);
    EXPECT_FALSE(bar.GetButton(2)->bDown);
    EXPECT_EQ(bar.EvLButtonUp(150, 8), -1);
}

TEST_F(ShareLinkBarTest, HotTrackingAndTipsFollowTheMouse) {
    // The first move onto a button returns true and marks it as new, and a second move within the
    // same button returns false.
    EXPECT_TRUE(bar.EvMouseMove(195, 8));
    EXPECT_TRUE(bar.IsCursorOnNewButton());
    EXPECT_FALSE(bar.EvMouseMove(194, 8)) << "the same button again";
    EXPECT_FALSE(bar.IsCursorOnNewButton());
    // The buffer is filled beforehand so that an untouched tip can be told apart from a written
    // one.
    char tip[260] = "untouched";
    bar.GetToolTip(tip);
    EXPECT_STREQ(tip, "Share on Facebook");
    LRectangle square;
    bar.GetCurrentButtonPosition(square);
    // Button 0's square is the right 16 pixels of its 20-pixel slot, from 184 to 200.
    EXPECT_EQ(Box(square), Box(LRectangle(184, 4, 200, 20)));
    // Leaving clears the hot button and reports a change, so a second leave has nothing to clear
    // and returns false.
    EXPECT_TRUE(bar.EvMouseOut());
    EXPECT_FALSE(bar.GetButton(0)->bHot);
    EXPECT_FALSE(bar.EvMouseOut());
}

TEST_F(ShareLinkBarTest, AnInactiveBarTakesNoInput) {
    bar.SetActive(false);
    EXPECT_FALSE(bar.EvMouseMove(195, 8));
    EXPECT_FALSE(bar.EvLButtonDown(195, 8));
    EXPECT_EQ(bar.EvLButtonUp(195, 8), -1);
    char tip[260] = "untouched";
    bar.GetToolTip(tip);
    // An inactive bar leaves the tip buffer untouched.
    EXPECT_STREQ(tip, "untouched");
    EXPECT_FALSE(bar.EvMouseOut());
}

TEST_F(ShareLinkBarTest, AScaleChangeMovesTheButtonsAndKeepsTheWidthInStep) {
    const int x0 = bar.GetButton(0)->iX;
    bar.UpdateButtonsLayout();
    EXPECT_EQ(bar.GetButton(0)->iX, x0) << "same scale, same offsets";
    bar.SetUnits(LToolBarUnits{16, 34, 2.0});
    bar.UpdateButtonsLayout();
    // At scale 2 the expected offset is the old one doubled, less half a pixel, then truncated by
    // the int conversion.
    EXPECT_EQ(bar.GetButton(0)->iX, int(2.0 * x0 - 0.5));
    // The width is worked out again from the new pitch, so it stays three pitches.
    EXPECT_EQ(bar.GetBarWidth(), 3 * bar.ButtonPitch());
    // The right edge has not moved, so x 199 still hits button 0.
    EXPECT_EQ(bar.GetButtonUnderCursor(199, 8), 0);
}

TEST(ShareLinkBarHostTest, WithoutAHostNothingIsPlaced) {
    LToolBarShareLinkBar bar;
    LRectangle rect(1, 2, 3, 4);
    bar.GetBarPosition(rect);
    // Without a host the rectangle passed in is left as it was, and no point hits a button.
    EXPECT_EQ(Box(rect), Box(LRectangle(1, 2, 3, 4)));
    EXPECT_EQ(bar.GetButtonUnderCursor(0, 0), -1);
    EXPECT_TRUE(bar.IsBarActive());
}

}  // namespace
