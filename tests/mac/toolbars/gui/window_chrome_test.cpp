// The toolbar and status bar of a real window: shown, hidden, toggled by
// command 9500 and measured at the display's scale; the painted tabbed
// toolbar in a window.
#include <algorithm>
#include <memory>

#include "gui_fixture.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/shell/cocoa_window.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/native_window.h"
#include "mac/toolbars/records/status_bar.h"
#include "mac/toolbars/records/tool_bar.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar_private.h"
#include "test_window.h"

namespace {

class WindowChromeTest : public GuiTest {
protected:
    // LGuiInit runs once for the suite, after the base set-up.
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    static std::shared_ptr<LNativeView> Bar(double height) {
        // A bar view that asks only for its height, 30 or 24 points in the tests.
        auto bar = std::make_shared<LNativeView>(LMakeRect(0, 0, 0, height));
        bar->widget().SetSizeRequest(-1, height);
        return bar;
    }
};

TEST_F(WindowChromeTest, TheToolbarIsMeasuredOnlyWhileShownAndOnlyFromTheContentView) {
    // Heights come back in pixels, so each point value is multiplied by the display's scale.
    const int s = Scale();
    RecordingWindow w;
    ShowAt(w, 100, 100, 300, 200);
    LNativeView* content = w.GetWindowHandle();
    EXPECT_EQ(LToolBar::GetToolBarHeight(content), 0) << "no toolbar";
    // With no toolbar view yet, the call does nothing and the height stays 0.
    LToolBar::ShowToolBar(content, true);  // nothing to show
    // Setting a toolbar view shows it, and the height is read once the window has laid it out.
    w.GetPlatformWindow()->setToolbarView(Bar(30));
    ASSERT_TRUE(WaitFor([&] { return LToolBar::GetToolBarHeight(content) == 30 * s; }));
    auto child = std::make_shared<LNativeView>(LMakeRect(0, 0, 20, 20));
    content->addSubview(child);
    EXPECT_EQ(LToolBar::GetToolBarHeight(child.get()), 0) << "a view inside the content view";
    int top = 5, height = 77;
    // ToolBarLayout adds the toolbar height to top and leaves height untouched, so at scale 2 a
    // top of 5 becomes 65.
    LToolBar::ToolBarLayout(content, top, height);
    EXPECT_EQ(top, 5 + 30 * s);
    EXPECT_EQ(height, 77);

    LToolBar::ShowToolBar(content, false);
    ASSERT_TRUE(WaitFor([&] { return !w.GetPlatformWindow()->isToolbarVisible(); }));
    EXPECT_EQ(LToolBar::GetToolBarHeight(content), 0) << "hidden";
    // A null view is ignored, so the hidden toolbar stays hidden.
    LToolBar::ShowToolBar(nullptr, true);
    EXPECT_FALSE(w.GetPlatformWindow()->isToolbarVisible());
    w.Close();
}

TEST_F(WindowChromeTest, Command9500TogglesTheToolbar) {
    RecordingWindow w;
    ShowAt(w, 100, 100, 300, 200);
    w.GetPlatformWindow()->setToolbarView(Bar(24));
    ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->isToolbarVisible(); }));
    // kCmdToggleToolbar flips visibility each time it is sent, and a hidden toolbar has a height
    // of 0.
    w.SendCommand(kCmdToggleToolbar);
    ASSERT_TRUE(WaitFor([&] { return !w.GetPlatformWindow()->isToolbarVisible(); }));
    EXPECT_EQ(LToolBar::GetToolBarHeight(w.GetWindowHandle()), 0);
    w.SendCommand(kCmdToggleToolbar);
    ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->isToolbarVisible(); }));
    EXPECT_GT(LToolBar::GetToolBarHeight(w.GetWindowHandle()), 0);
    w.Close();
}

TEST_F(WindowChromeTest, TheStatusBarIsThirtyPointsAlongTheBottom) {
    const int s = Scale();
    RecordingWindow w;
    ShowAt(w, 100, 100, 300, 200);
    LNativeView* content = w.GetWindowHandle();
    int width = 300 * s, height = 200 * s;
    // The width and height are in pixels and change only when a status bar exists.
    LStatusBar::StatusBarLayout(content, width, height);
    EXPECT_EQ(width, 300 * s) << "no status bar: nothing changes";
    EXPECT_EQ(height, 200 * s);
    EXPECT_EQ(LStatusBar::StatusBarGetHeight(content), 0);

    auto status = std::make_shared<LNativeView>(LMakeRect(0, 0, 10, 10));
    // The status bar is found as the content view's subview that carries this tag.
    status->setTag(kLStatusBarControlId);
    content->addSubview(status);
    EXPECT_EQ(LStatusBar::GetStatusBarHandle(content), status.get());
    EXPECT_EQ(LStatusBar::StatusBarGetHeight(content), 30 * s) << "60 pixels at scale 2";
    width = 250 * s;
    // With the bar present, height loses the bar's 30 points. At scale 2, 400 becomes 340, and the
    // bar is placed at y 340, 60 pixels tall and as wide as the width passed in.
    LStatusBar::StatusBarLayout(content, width, height);
    EXPECT_EQ(height, 200 * s - 30 * s);
    int x = 0, y = 0, cx = 0, cy = 0;
    w._GetControlPositionPixels(status.get(), x, y);
    w._GetControlSizePixels(status.get(), cx, cy);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 200 * s - 30 * s);
    EXPECT_EQ(cx, 250 * s) << "the caller's width";
    EXPECT_EQ(cy, 30 * s);
    w.Close();
}

TEST_F(WindowChromeTest, TheTabbedToolBarPaintsItsRowsInAWindow) {
    using LToolBar::ToolBarItem;
    constexpr int kControl = 60;
    const ToolBarItem items[] = {
        ToolBarItem(0, 11, 1, "Alpha", "Alpha tip"), ToolBarItem(3, 12, 2, "Bravo", ""),
        ToolBarItem(6, 0, 0, "", ""),                ToolBarItem(10, 13, 3, "Charlie", ""),
        ToolBarItem(5, 0, 0, "", ""),                ToolBarItem(16, 14, 4, "Whole", ""),
    };
    // Two tabs, with commands 2100 and 2101, share the same six items.
    const LTabbedToolBarTab tabs[] = {{2100, "Start", items, 6}, {2101, "Home", items, 6}, {}};
    RecordingWindow w;
    LTabbedToolBar toolbar;
    // The paint control is added first, with id 60, the same id Attach is then given.
    w.onInit = [&](RecordingWindow& self) {
        self.GetWindowHandle()->addSubview(
            std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 400, 90), kControl, &self));
        toolbar.Attach(self, kControl, tabs);
    };
    ShowAt(w, 100, 100, 400, 120);
    LTabbedToolBarPrivate& d = *toolbar.GetPrivate();
    ASSERT_TRUE(d.IsValid());
    ASSERT_TRUE(WaitFor([&] { return d.CurrentTab()->Item(0)->IsShown(); })) << "painted and laid out";
    EXPECT_GT(d.iTabRowHeight, 0);
    // The whole toolbar is one tab row above one button row.
    EXPECT_EQ(d.GetTabbedToolBarHeight(), d.iTabRowHeight + d.iButtonRowHeight);
    Pump(100);
    // Tab 0, neither hot nor current, is filled black left of its title;
    // the tab row's background shows at the right end.
    const double s = Scale();
    const LTabbedToolBarTabInternal& first = *d.Tab(0);
    // The private positions are in pixels, so dividing by the scale gives points. Going s + 2
    // pixels in from the tab's corner lands inside its fill.
    const Rgb fill = ViewPixel(*d.GetControlHandle(), (first.iX + s + 2) / s, (d.iTabTop + s + 2) / s);
    EXPECT_LT(fill.r + fill.g + fill.b, 40) << fill.r << "," << fill.g << "," << fill.b;
    // A point 1.5 points from the right edge of the 400-point control, near its top, lies in the
    // tab row's background, whose colour follows the theme.
    const Rgb row = ViewPixel(*d.GetControlHandle(), 400 - 1.5, 1);
    const bool dark = LDarkThemeIsEnabledGlobal();
    EXPECT_NEAR(row.r, dark ? 48 : 211, 3);
    EXPECT_NEAR(row.b, dark ? 48 : 215, 3);
    if (HasFailure()) SaveScreenshot("tabbed_tool_bar");

    // A click on tab 0 makes it current and sends its command to the window.
    Click(*d.GetControlHandle(), (first.iX + first.iWidth / 2) / s, (d.iTabTop + d.iTabHeight / 2) / s);
    ASSERT_TRUE(WaitFor([&] { return d.iCurrentTab == 0; }));
    EXPECT_NE(std::find(w.commands.begin(), w.commands.end(), 2100), w.commands.end());
    // Tab 1 is made current directly, so hiding it forces a hand-over.
    d.iCurrentTab = 1;
    toolbar.TabHide(1);
    // Index 7 is past the two tabs; the test checks only that the current tab ends at 0.
    toolbar.TabHide(7);
    Pump(100);
    EXPECT_EQ(d.iCurrentTab, 0) << "the hidden current tab handed over";
    w.Close();
}

}  // namespace
