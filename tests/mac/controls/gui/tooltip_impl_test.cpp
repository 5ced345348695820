// The tip panel over a real window: shown at a control with its arrow at the
// control's edge, out of the way of the mouse, and hidden by its timer and
// by any press.
#include <memory>

#include "gui_fixture.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "test_window.h"

namespace {

constexpr int kControl = 20;

// Counts the presses that reach it.
class PressView : public LNativeView {
public:
    using LNativeView::LNativeView;
    bool mouseDown(const LNativeEvent&) override {
        ++presses;
        return true;
    }
    int presses = 0;
};

class TooltipImplTest : public GuiTest {
protected:
    // A window with one control at (16, 16), 200 by 24, and below it a
    // view that counts presses.
    void Open(RecordingWindow& w) {
        ShowAt(w, 120, 120, 400, 300);
        w.AddPullDownList(kControl, 16, 16, 200, 24);
        below = std::make_shared<PressView>(LMakeRect(16, 44, 300, 200));
        w.GetWindowHandle()->addSubview(below);
        Pump(100);
    }
    std::shared_ptr<PressView> below;
};

TEST_F(TooltipImplTest, AFreshTipIsNotShownAndShowsOnlyOverItsVisibleWindow) {
    RecordingWindow w;
    Open(w);
    LCocoaTooltipImpl tip("Tip", true);
    EXPECT_FALSE(tip.isShown()) << "not shown until show";
    tip.show();
    EXPECT_FALSE(tip.isShown()) << "no parent window: nothing happens";
    tip.setParentWindow(w.GetPlatformWindow());
    tip.moveToControl(w.GetControlHandle(kControl));
    tip.show();
    EXPECT_TRUE(tip.isShown());
    EXPECT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    tip.hide();
    EXPECT_FALSE(tip.isShown());
    EXPECT_FALSE(tip.isVisible());
    w.Close();
}

TEST_F(TooltipImplTest, ATipWithoutTextIgnoresMoves) {
    RecordingWindow w;
    Open(w);
    LCocoaTooltipImpl tip(nullptr, true);
    tip.moveToControl(w.GetControlHandle(kControl));
    EXPECT_EQ(tip.control(), nullptr);
    tip.setText("Now");
    tip.moveToControl(w.GetControlHandle(kControl));
    EXPECT_EQ(tip.control(), w.GetControlHandle(kControl));
    const zephon::ui::Point at = tip.origin();
    tip.setText(nullptr);
    tip.moveToScreenPoint({5, 5});
    EXPECT_DOUBLE_EQ(tip.origin().x, at.x) << "the old frame stays";
    EXPECT_DOUBLE_EQ(tip.origin().y, at.y);
    w.Close();
}

TEST_F(TooltipImplTest, TheTipHidesAtItsTimer) {
    RecordingWindow w;
    Open(w);
    LCocoaTooltipImpl tip("Goes away", true);
    tip.setHideAfterMs(300);
    tip.setParentWindow(w.GetPlatformWindow());
    tip.moveToControl(w.GetControlHandle(kControl));
    tip.show();
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    EXPECT_EQ(tip.hideTimerInterval(), 300u);
    EXPECT_TRUE(WaitFor([&] { return !tip.isVisible(); }, 3000)) << "hidden by its timer";
    EXPECT_FALSE(tip.isShown());
    EXPECT_EQ(tip.hideTimerInterval(), 0u);
    w.Close();
}

TEST_F(TooltipImplTest, APressOnTheTipHidesItAndReachesWhatLiesBelow) {
    RecordingWindow w;
    Open(w);
    LCocoaTooltipImpl tip("Click through me", true);
    tip.setParentWindow(w.GetPlatformWindow());
    tip.moveToControl(w.GetControlHandle(kControl));
    tip.show();
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    const zephon::ui::Point origin = tip.origin();
    ClickAtRoot(origin.x + tip.size().width / 2, origin.y + tip.size().height / 2);
    EXPECT_TRUE(WaitFor([&] { return below->presses == 1; })) << "the press went through the tip";
    EXPECT_TRUE(WaitFor([&] { return !tip.isVisible(); }));

    // Shown again: a press anywhere else in the window hides it too.
    tip.show();
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    Click(*below, 250, 180);
    EXPECT_TRUE(WaitFor([&] { return below->presses == 2; }));
    EXPECT_TRUE(WaitFor([&] { return !tip.isVisible(); }));
    w.Close();
}

TEST_F(TooltipImplTest, ABubbleAtAControlShowsItsArrowAtTheControlsBottomEdge) {
    RecordingWindow w;
    Open(w);
    LNativeView& content = *w.GetWindowHandle();
    const Rgb background = ViewPixel(content, 100, 46);
    LCocoaTooltipImpl tip("Below the control", true);
    tip.setParentWindow(w.GetPlatformWindow());
    tip.moveToControl(w.GetControlHandle(kControl));
    tip.show();
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    EXPECT_EQ(tip.tooltipPlace(), 1);
    EXPECT_EQ(tip.arrowSide(), LCocoaTooltipView::kTop);
    Pump(200);
    // The control's bottom edge is at y 40, its middle at x 116: the arrow
    // rises from the box (at y 47) to there, narrowing as it goes.
    Picture shot;
    const Rgb arrow = shot.AtView(content, 116, 43.5);
    const Rgb beside = shot.AtView(content, 104, 43.5);
    const Rgb box = shot.AtView(content, 116, 52);
    const bool ok = arrow.r != background.r && arrow.r == arrow.g && arrow.g == arrow.b &&
                    beside.r == background.r && beside.g == background.g && box.r > 225 && box.r < 245;
    // Kept for a look at the bubble, whether the check passed or not.
    SaveScreenshot("bubble_arrow");
    EXPECT_TRUE(ok) << "arrow " << arrow.r << " beside " << beside.r << " box " << box.r << " background "
                    << background.r;
    tip.hide();
    w.Close();
}

}  // namespace
