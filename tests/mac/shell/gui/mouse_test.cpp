// The mouse: handlers in view pixels, clicks and their series, the wheel,
// entering and leaving, the capture, click regions and direct mode.
#include <memory>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "gui_fixture.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/mouse_click_regions.h"
#include "mac/shell/mouse_handler.h"
#include "test_window.h"

namespace {

// Records each handler call as a string such as "down 10,20", in the order calls arrive. Moves are
// only counted and their last position kept, so a test can compare exact click sequences without
// pointer noise.
class RecordingMouse : public LMouseHandler {
public:
    void EvMouseIn() override { calls.push_back("in"); }
    void EvMouseOut() override { calls.push_back("out"); }
    void EvLButtonDown(int x, int y) override { Note("down", x, y); }
    void EvDoubleClick(int x, int y) override { Note("double", x, y); }
    void EvLButtonUp(int x, int y) override { Note("up", x, y); }
    void EvRButtonDown(int x, int y) override { Note("rdown", x, y); }
    void EvRButtonUp(int x, int y) override { Note("rup", x, y); }
    void EvMouseMove(int x, int y) override {
        ++moves;
        lastMove = std::to_string(x) + "," + std::to_string(y);
    }
    void EvMouseWheel(int, int, int delta) override { calls.push_back("wheel " + std::to_string(delta)); }
    void EvMouseHWheel(int, int, int delta) override { calls.push_back("hwheel " + std::to_string(delta)); }

    // Formats as name, a space, then x and y joined by a comma, which is the form At builds for
    // expected values.
    void Note(const char* what, int x, int y) {
        calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    // The calls without entering and leaving.
    std::vector<std::string> Clicks() const {
        // Drops "in" and "out" so that comparisons of button and wheel sequences don't depend on
        // whether crossing events happen to arrive.
        std::vector<std::string> out;
        for (const auto& c : calls) {
            if (c != "in" && c != "out") out.push_back(c);
        }
        return out;
    }

    // Every recorded call except moves, oldest first.
    std::vector<std::string> calls;
    int moves = 0;
    std::string lastMove;
};

class MouseTest : public GuiTest {
protected:
    // Sizes and positions are in points, multiplied by Scale() into pixels. The title bar height
    // is added to the frame so that the content area itself is height times scale pixels tall.
    // After the window is shown and key, the function pumps for another 100 ms before it returns
    // to the test.
    void Open(RecordingWindow& w, int x = 100, int y = 100, int width = 300, int height = 200) {
        const int s = Scale();
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(width * s, height * s, nullptr));
        w.MoveWindowPixels(x * s, y * s, width * s, height * s + w.GetTitleBarHeightPixels(), false);
        w.ShowWindow(true);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
        Pump(100);
    }
    // Builds the expected string in pixels: with Scale() of 2, At("down", 10, 20) gives "down
    // 20,40".
    static std::string At(const char* what, int x, int y) {
        return std::string(what) + " " + std::to_string(x * Scale()) + "," + std::to_string(y * Scale());
    }
    // Waits until n button calls have arrived.
    bool WaitClicks(const RecordingMouse& m, size_t n) {
        // The wait's result is kept, and 50 ms are pumped whatever it was, so calls that arrive a
        // little late still appear in the comparison that follows.
        const bool ok = WaitFor([&] { return m.Clicks().size() >= n; });
        Pump(50);
        return ok;
    }
};

// The child's frame starts at 50,40 in the window. A click at 30,5 in the child therefore reaches
// the window's handler as 80,45 (50+30, 40+5), while the child's handler sees 30,5.
TEST_F(MouseTest, PositionsArePixelsFromTheTopLeftOfTheHandlersView) {
    RecordingWindow w;
    Open(w);
    auto child = std::make_shared<LCocoaViewBase>(LMakeRect(50, 40, 100, 60), &w);
    w.GetWindowHandle()->addSubview(child);
    Pump(100);  // laid out
    RecordingMouse onWindow, onChild;
    onWindow.MouseHandlerInit(w);
    onChild.MouseHandlerInit(w, child.get());
    Click(*w.GetWindowHandle(), 10, 20);
    Click(*child, 30, 5);
    // The child's click is the second one sent, so its two calls show that both clicks have been
    // handled.
    ASSERT_TRUE(WaitClicks(onChild, 2));
    // A view's click travels on to the views around it, each in its own pixels.
    EXPECT_EQ(onWindow.Clicks(),
              (std::vector<std::string>{At("down", 10, 20), At("up", 10, 20), At("down", 80, 45), At("up", 80, 45)}));
    EXPECT_EQ(onChild.Clicks(), (std::vector<std::string>{At("down", 30, 5), At("up", 30, 5)}));
    // Moves are reported in the handler's own view pixels as well: 7,9 in the child, times the
    // scale.
    MovePointerTo(*child, 7, 9);
    ASSERT_TRUE(WaitFor([&] { return onChild.lastMove == std::to_string(7 * Scale()) + "," + std::to_string(9 * Scale()); }));
    // The handlers are detached before the window closes.
    onChild.MouseHandlerDestroy();
    onWindow.MouseHandlerDestroy();
    w.Close();
}

TEST_F(MouseTest, RightClicksControlClicksAndClickSeries) {
    RecordingWindow w;
    Open(w);
    RecordingMouse m;
    m.MouseHandlerInit(w);
    LNativeView& view = *w.GetWindowHandle();
    // Button 3 arrives as rdown and rup, not as a left click.
    Click(view, 10, 10, 3);
    ASSERT_TRUE(WaitClicks(m, 2));
    Key(GDK_KEY_Super_L, true);  // the logo key is Control: a Control-click is a right click
    Click(view, 11, 10);
    Key(GDK_KEY_Super_L, false);
    ASSERT_TRUE(WaitClicks(m, 4));
    // Waits 600 ms so that the three clicks below are not counted into a series with the earlier
    // ones.
    Pump(600);  // what follows starts a new series
    for (int i = 0; i < 3; ++i) Click(view, 12, 10);
    // Ten calls: the four right-click calls plus six from the three left clicks (down/up,
    // double/up, down/up).
    ASSERT_TRUE(WaitClicks(m, 10));
    const std::vector<std::string> expected = {
        At("rdown", 10, 10), At("rup", 10, 10), At("rdown", 11, 10), At("rup", 11, 10),
        At("down", 12, 10),  At("up", 12, 10),  At("double", 12, 10), At("up", 12, 10),
        At("down", 12, 10),  At("up", 12, 10),  // the third press of a series is a press again
    };
    EXPECT_EQ(m.Clicks(), expected);
    m.MouseHandlerDestroy();
    w.Close();
}

// Buttons 4 and 5 are the vertical wheel, up then down, and 6 and 7 are the horizontal wheel. Each
// step arrives as a delta of plus or minus 8.
TEST_F(MouseTest, WheelStepsAreEightLinesEach) {
    RecordingWindow w;
    Open(w);
    RecordingMouse m;
    m.MouseHandlerInit(w);
    // The pointer is placed inside the view first so that the wheel buttons land on it.
    MovePointerTo(*w.GetWindowHandle(), 50, 50);
    for (int button : {4, 5, 6, 7}) {
        Button(button, true);
        Button(button, false);
    }
    ASSERT_TRUE(WaitClicks(m, 4));
    EXPECT_EQ(m.Clicks(), (std::vector<std::string>{"wheel 8", "wheel -8", "hwheel 8", "hwheel -8"}));
    m.MouseHandlerDestroy();
    w.Close();
}

TEST_F(MouseTest, EnteringAndLeavingTheView) {
    RecordingWindow w;
    Open(w);
    auto child = std::make_shared<LCocoaViewBase>(LMakeRect(50, 40, 100, 60), &w);
    w.GetWindowHandle()->addSubview(child);
    Pump(100);
    MovePointerTo(*w.GetWindowHandle(), 5, 5);
    Pump(100);
    RecordingMouse m;
    m.MouseHandlerInit(w, child.get());
    EXPECT_TRUE(child->hasTrackingArea());
    MovePointerTo(*child, 10, 10);
    // Checks for an empty list before calling back(), which must not run on an empty vector.
    ASSERT_TRUE(WaitFor([&] { return !m.calls.empty() && m.calls.back() == "in"; }));
    MovePointerTo(*w.GetWindowHandle(), 5, 5);
    ASSERT_TRUE(WaitFor([&] { return m.calls.back() == "out"; }));
    m.MouseHandlerDestroy();
    EXPECT_FALSE(child->hasTrackingArea());
    // Attached while the pointer is over the view: it learns at once.
    MovePointerTo(*child, 10, 10);
    Pump(100);
    RecordingMouse late;
    late.MouseHandlerInit(w, child.get());
    // The "in" is already there right after MouseHandlerInit, with no pumping in between.
    EXPECT_EQ(late.calls, std::vector<std::string>{"in"});
    late.MouseHandlerDestroy();
    w.Close();
}

TEST_F(MouseTest, ADisabledViewGivesItsHandlerNothing) {
    struct Disabled : LCocoaViewBase {
        using LCocoaViewBase::LCocoaViewBase;
        // Reports the view as disabled; the test expects its handler to get no button calls at
        // all.
        bool isEnabled() const override { return false; }
    };
    RecordingWindow w;
    Open(w);
    auto child = std::make_shared<Disabled>(LMakeRect(50, 40, 100, 60), &w);
    w.GetWindowHandle()->addSubview(child);
    Pump(100);
    RecordingMouse m, probe;
    m.MouseHandlerInit(w, child.get());
    // The probe on the window bounds the wait, because m is expected to get nothing that could be
    // waited for.
    probe.MouseHandlerInit(w);
    Click(*child, 10, 10, 3);
    Click(*w.GetWindowHandle(), 5, 5);
    ASSERT_TRUE(WaitClicks(probe, 2));
    EXPECT_TRUE(m.Clicks().empty());
    m.MouseHandlerDestroy();
    probe.MouseHandlerDestroy();
    w.Close();
}

TEST_F(MouseTest, TheCaptureTakesEveryMouseEventUntilReleased) {
    RecordingWindow w;
    Open(w);
    auto child = std::make_shared<LCocoaViewBase>(LMakeRect(50, 40, 100, 60), &w);
    auto other = std::make_shared<LCocoaViewBase>(LMakeRect(200, 40, 60, 60), &w);
    w.GetWindowHandle()->addSubview(child);
    w.GetWindowHandle()->addSubview(other);
    Pump(100);
    RecordingMouse captured, bystander;
    captured.MouseHandlerInit(w, child.get());
    bystander.MouseHandlerInit(w, other.get());
    // One shared capture object; the test releases it at the end so that later tests start without
    // a capture.
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    MovePointerTo(*child, 10, 10);
    // The press inside the child comes before setCapture, so the captured handler's first call is
    // this down.
    Button(1, true);
    ASSERT_TRUE(WaitClicks(captured, 1));
    // The capture is given the child's handler and view, so captured positions count from the
    // child's top-left.
    capture.setCapture(&captured, child.get());
    EXPECT_FALSE(w.IsCaptured()) << "the capture holds the child's handler, not the window's";
    // Dragged out of the window and released there.
    MovePointerTo(*w.GetWindowHandle(), 400, 300);
    // Window point 400,300 is 350,260 in the child (400−50, 300−40). This lies outside both the
    // child and the 300 by 200 window, yet it is still reported.
    ASSERT_TRUE(WaitFor([&] { return captured.lastMove == std::to_string(350 * Scale()) + "," + std::to_string(260 * Scale()); }));
    Button(1, false);
    ASSERT_TRUE(WaitClicks(captured, 2));
    // The release outside the window arrives in the same child coordinates.
    EXPECT_EQ(captured.Clicks().back(), At("up", 350, 260));
    // A click on another view goes to the capture too.
    Click(*other, 5, 5);
    // Four calls: the drag's down and up, plus the down and up from the click on the other view.
    ASSERT_TRUE(WaitClicks(captured, 4));
    EXPECT_TRUE(bystander.Clicks().empty());
    capture.releaseCapture();
    EXPECT_EQ(capture.getCapture(), nullptr);
    Click(*other, 5, 5);
    ASSERT_TRUE(WaitClicks(bystander, 2));
    captured.MouseHandlerDestroy();
    bystander.MouseHandlerDestroy();
    w.Close();
}

TEST_F(MouseTest, ClickRegionsPostTheirCommandsNewestFirstAndHoverOnEntering) {
    RecordingWindow w;
    Open(w);
    // View 17 covers x 50..150 and view 18 covers x 100..200, both at y 40..70.
    for (const auto& control : {std::pair{17, LMakeRect(50, 40, 100, 30)}, std::pair{18, LMakeRect(100, 40, 100, 30)}}) {
        auto view = std::make_shared<LNativeView>(control.second);
        view->setTag(control.first);
        w.GetWindowHandle()->addSubview(view);
    }
    LMouseClickRegions regions;
    regions.MouseClickRegionsInit(w);
    // The arguments are the tag, the click command and the hover command. 17 posts 900 when
    // clicked and 910 on hover; 18 posts 901 and, given 0, has no hover command.
    regions.AddMouseClickControl(17, 900, 910);
    regions.AddMouseClickControl(18, 901, 0);  // overlaps 17 at x 100..150
    LNativeView& content = *w.GetWindowHandle();
    Click(content, 10, 10);  // in no region
    // Spaces the clicks 500 ms apart.
    Pump(500);
    Click(content, 60, 50);   // 17 only
    Pump(500);
    Click(content, 120, 50);  // both: the newer region, 18
    ASSERT_TRUE(WaitFor([&] {
        // Only 900 and 901 are counted, since the window can also record other commands.
        return std::count(w.commands.begin(), w.commands.end(), 900) + std::count(w.commands.begin(), w.commands.end(), 901) >= 2;
    }));
    Pump(100);
    std::vector<int> clicks;
    for (int c : w.commands) {
        if (c == 900 || c == 901) clicks.push_back(c);
    }
    // 60,50 is inside 17 alone, so it posts 900. 120,50 is inside both regions and posts 901, from
    // 18, which was added later.
    EXPECT_EQ(clicks, (std::vector<int>{900, 901}));
    // Hovering: into 17 posts its hover command once; over to 18 (no hover
    // command) makes 18 current; out of both resets.
    MovePointerTo(content, 5, 5);
    Pump(100);
    // The pointer first goes to a spot in no region, and the record is cleared, so only hover
    // commands from here on are counted.
    w.commands.clear();
    MovePointerTo(content, 60, 50);
    MovePointerTo(content, 61, 51);
    ASSERT_TRUE(WaitFor([&] { return regions.GetCurrentRegion() == 17; }));
    MovePointerTo(content, 62, 52);
    Pump(100);
    MovePointerTo(content, 170, 50);  // a jump is only a crossing: a move follows
    MovePointerTo(content, 171, 51);
    ASSERT_TRUE(WaitFor([&] { return regions.GetCurrentRegion() == 18; }));
    MovePointerTo(content, 5, 5);
    MovePointerTo(content, 6, 6);
    // 0 means the pointer is over no region.
    ASSERT_TRUE(WaitFor([&] { return regions.GetCurrentRegion() == 0; }));
    EXPECT_EQ(std::count(w.commands.begin(), w.commands.end(), 910), 1);
    regions.MouseHandlerDestroy();
    w.Close();
}

TEST_F(MouseTest, DirectModeStillGivesViewPixels) {
    RecordingWindow w;
    Open(w);
    // Data key 1, holding the address of kHandleMouseEventsDirectly, is set on the window's view
    // before the handler is attached.
    LAssociatedData::SetData(1, w.GetWindowHandle(), &kHandleMouseEventsDirectly);
    RecordingMouse m;
    m.MouseHandlerInit(w);
    EXPECT_EQ(dynamic_cast<LCocoaViewBase*>(w.GetWindowHandle())->mouseHandler(), nullptr)
        << "direct mode watches the application's events instead of attaching";
    Click(*w.GetWindowHandle(), 25, 35);
    ASSERT_TRUE(WaitClicks(m, 2));
    // Even without a handler attached to the view, the calls come in view pixels, the same as in
    // the attached case.
    EXPECT_EQ(m.Clicks(), (std::vector<std::string>{At("down", 25, 35), At("up", 25, 35)}));
    m.MouseHandlerDestroy();
    w.Close();
}

TEST_F(MouseTest, TheDocumentOfAScrollViewCountsFromTheVisibleArea) {
    RecordingWindow w;
    Open(w);
    RecordingWindow embedded;
    // The returned handle is the document view inside the embedded window's scroll view.
    LNativeView* handle = embedded.CreateEmbeddedWindow(w, false, true);
    ASSERT_NE(handle, nullptr);
    embedded.MoveWindowPixels(40 * Scale(), 30 * Scale(), 150 * Scale(), 100 * Scale(), false);
    // The document is 400 tall, more than the 100-point height of the visible area.
    handle->setFrameSize(LNativeSize{130, 400});  // taller than the visible area
    Pump(100);
    RecordingMouse m;
    m.MouseHandlerInit(embedded, dynamic_cast<LCocoaViewBase*>(handle));
    Click(*embedded.GetEmbeddedScrollView(), 10, 12);
    ASSERT_TRUE(WaitClicks(m, 2));
    // The click at 10,12 on the scroll view reaches the document's handler as 10,12, counted from
    // the top-left of the visible area.
    EXPECT_EQ(m.Clicks().front(), At("down", 10, 12));
    m.MouseHandlerDestroy();
    embedded.Close();
    w.Close();
}

}  // namespace
