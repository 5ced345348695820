// The frame of a window: title bar, menu bar, toolbar, content and bottom
// bar, and what the geometry of the window makes of each, at the display's
// scale.
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_window.h"
#include "test_window.h"

namespace {

// Records each left press in client pixels, the units the layers above get.
struct Presses : LMouseHandler {
    void EvLButtonDown(int x, int y) override { at.push_back({x, y}); }
    std::vector<LPoint> at;
};

class FrameTest : public GuiTest {
protected:
    static void Open(RecordingWindow& w) { ShowAt(w, 100, 100, 300, 200); }
    // A bar of a fixed height in points.
    static std::shared_ptr<LNativeView> Bar(double height) {
        auto bar = std::make_shared<LNativeView>(LMakeRect(0, 0, 0, height));
        bar->widget().SetSizeRequest(-1, height);
        return bar;
    }
    // The window's whole height in pixels, compared below with sums of point sizes times the
    // scale.
    static int WindowHeight(RecordingWindow& w) {
        int width = 0, height = 0;
        w.GetWindowSize(width, height);
        return height;
    }
    // The content view's top edge below the window's top edge, in pixels.
    static int ContentTop(RecordingWindow& w) {
        int x = 0, y = 0, cx = 0, cy = 0;
        w.GetWindowPosition(x, y);
        w._GetControlAbsoluteScreenPositionPixels(w.GetWindowHandle(), cx, cy);
        return cy - y;
    }
    static void ExpectClientSize(RecordingWindow& w, int width, int height) {
        int cw = 0, ch = 0;
        w.GetClientSize(cw, ch);
        EXPECT_EQ(cw, width);
        EXPECT_EQ(ch, height);
    }
};

TEST_F(FrameTest, TheToolbarBelongsToTheClientAreaAndTheContentKeepsItsSize) {
    const int s = Scale();
    RecordingWindow w;
    Open(w);
    // Before any bar the client area equals the content view, and the content sits right below the
    // title bar.
    const int title = w.GetTitleBarHeightPixels();
    const int height = WindowHeight(w);
    EXPECT_EQ(w.GetToolbarHeightPixels(), 0);
    ExpectClientSize(w, 300 * s, 200 * s);
    EXPECT_EQ(ContentTop(w), title);

    w.GetPlatformWindow()->setToolbarView(Bar(30));
    // With a 30 point toolbar the frame grows by 30 times the scale in pixels, e.g. 60 at scale 2.
    ASSERT_TRUE(WaitFor([&] { return WindowHeight(w) == height + 30 * s; })) << "the frame grows by the toolbar";
    Pump(100);
    EXPECT_EQ(w.GetToolbarHeightPixels(), 30 * s);
    EXPECT_EQ(w.GetTitleBarHeightPixels(), title);
    // The toolbar counts as client area, so the client height is 200 + 30 = 230 points.
    ExpectClientSize(w, 300 * s, 230 * s);
    int width = 0, inside = 0;
    w.GetClientSizeMinusToolbarMinusStatusBar(width, inside);
    EXPECT_EQ(inside, 200 * s) << "the content view keeps its size";
    EXPECT_EQ(ContentTop(w), title + 30 * s);
    const LNativeRect frame = w.GetPlatformWindow()->frame();
    const LNativeRect content = w.GetPlatformWindow()->contentRectForFrame(frame);
    // contentRectForFrame holds the toolbar as well, and with no bottom bar its origin, counted
    // upward from the frame's bottom, is the frame's own.
    EXPECT_DOUBLE_EQ(content.size.height, 230) << "the content rectangle holds the toolbar";
    EXPECT_DOUBLE_EQ(content.origin.y, frame.origin.y);

    // The mouse counts client pixels: below the toolbar.
    Presses presses;
    presses.MouseHandlerInit(w);
    // A press 2 points below the content's top arrives 30 + 2 points down in client pixels, since
    // the client area begins at the toolbar's top.
    Click(*w.GetWindowHandle(), 5, 2);
    ASSERT_TRUE(WaitFor([&] { return !presses.at.empty(); }));
    EXPECT_EQ(presses.at[0].x, 5 * s);
    EXPECT_EQ(presses.at[0].y, 30 * s + 2 * s);
    presses.MouseHandlerDestroy();

    // 9500 hides and shows it; the content stays as it is.
    w.SendCommand(kCmdToggleToolbar);
    // Hiding the toolbar shrinks the frame back to its first height while the content keeps its
    // 200 points.
    ASSERT_TRUE(WaitFor([&] { return WindowHeight(w) == height; }));
    EXPECT_EQ(w.GetToolbarHeightPixels(), 0);
    ExpectClientSize(w, 300 * s, 200 * s);
    w.SendCommand(kCmdToggleToolbar);
    ASSERT_TRUE(WaitFor([&] { return WindowHeight(w) == height + 30 * s; }));
    EXPECT_EQ(w.GetToolbarHeightPixels(), 30 * s);
    w.Close();
}

TEST_F(FrameTest, MenuAndBottomBarsLieOutsideTheClientArea) {
    const int s = Scale();
    RecordingWindow w;
    Open(w);
    const int title = w.GetTitleBarHeightPixels();
    const int height = WindowHeight(w);
    w.GetPlatformWindow()->setMenuBarView(Bar(20));
    w.GetPlatformWindow()->setBottomBarView(Bar(24));
    // The menu bar's 20 and the bottom bar's 24 points add 44 points to the frame.
    ASSERT_TRUE(WaitFor([&] { return WindowHeight(w) == height + 44 * s; }));
    Pump(100);
    // The title bar height reported counts both bars, so title plus 44 points at the scale.
    EXPECT_EQ(w.GetTitleBarHeightPixels(), title + 44 * s) << "all that is not client area";
    EXPECT_EQ(w.GetToolbarHeightPixels(), 0);
    ExpectClientSize(w, 300 * s, 200 * s);
    EXPECT_EQ(ContentTop(w), title + 20 * s) << "below the menu bar";
    const LNativeRect frame = w.GetPlatformWindow()->frame();
    const LNativeRect content = w.GetPlatformWindow()->contentRectForFrame(frame);
    EXPECT_DOUBLE_EQ(content.size.height, 200);
    EXPECT_DOUBLE_EQ(content.origin.y, frame.origin.y + 24) << "above the bottom bar, counting upward";
    // Sizing the client area keeps room for the bars.
    w.SizeDialogPixels(300 * s, 150 * s);
    ASSERT_TRUE(WaitFor([&] {
        int cw = 0, ch = 0;
        w.GetClientSize(cw, ch);
        return ch == 150 * s;
    }));
    EXPECT_EQ(WindowHeight(w), title + 44 * s + 150 * s);
    // Removing both bars shrinks the frame by their 44 points and leaves the client size as it
    // was.
    w.GetPlatformWindow()->setMenuBarView(nullptr);
    w.GetPlatformWindow()->setBottomBarView(nullptr);
    EXPECT_TRUE(WaitFor([&] { return WindowHeight(w) == title + 150 * s; })) << "the frame loses the bars";
    EXPECT_EQ(w.GetTitleBarHeightPixels(), title);
    ExpectClientSize(w, 300 * s, 150 * s);
    w.Close();
}

}  // namespace
