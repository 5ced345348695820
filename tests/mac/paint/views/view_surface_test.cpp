// The surface and its paint adapter: the platform's callbacks become view
// events, the tree's questions reach the window, and a surface without a
// window answers 0 and does nothing.

#include <gtest/gtest.h>

#include "tests/mac/paint/canvas.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

// Records every event that reaches it and the focus messages.
class SurfaceProbe : public View {
public:
    // Each event becomes one string: its id in decimal, then "@x,y" for a position payload, the
    // delta for either wheel, and the key code for a key payload. The handler answers whatever
    // answer holds.
    SurfaceProbe(Container& parent, int id, const Box& rect) : View(parent, id, rect) {}
    void Paint(LPaintContext& context) override { context.FillRect(LGuiColor(255, 0, 0), -100, -100, 1000, 1000); }
    int EventHandler(LViewEvent event) override {
        std::string entry = std::to_string(event.IdGet());
        if (event.PayloadGet() == LViewEvent::kPayloadPosition)
            entry += "@" + std::to_string(event.PosXGet()) + "," + std::to_string(event.PosYGet());
        if (event.IdGet() == kViewEvMouseWheel) entry += " delta " + std::to_string(event.DataGet<LViewEventMouseWheelData>()->delta);
        if (event.IdGet() == kViewEvMouseHWheel)
            entry += " delta " + std::to_string(event.DataGet<LViewEventMouseHWheelData>()->delta);
        if (event.PayloadGet() == LViewEvent::kPayloadKey) {
            lastKey = event.KeyGet();
            entry += " key " + std::to_string(lastKey.GetKeyCode());
        }
        events.push_back(entry);
        return answer;
    }
    // Focus messages are recorded and then passed on to View's handler, so the default handling
    // still runs.
    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() == kViewMsgFocusLost) messages.push_back("lost");
        if (message.IdGet() == kViewMsgFocusGained) messages.push_back("gained");
        return View::MessageHandler(message);
    }
    // This captures the mouse for this view by its own handle, and the result tells whether the
    // capture was granted.
    bool Capture() { return MouseCapture(GetViewHandle()); }

    std::vector<std::string> events;
    std::vector<std::string> messages;
    LKey lastKey;
    int answer = 1;
};

class SurfacePanel : public Container {
public:
    SurfacePanel(Container& parent, int id, const Box& rect) : Container(parent, id, rect) {}
    // Layout only counts its calls, so a test can see how often the panel was laid out.
    void Layout() override { ++layouts; }
    int layouts = 0;
};

class SurfaceCountingLayout : public Surface {
public:
    void Layout() override { ++layouts; }
    int layouts = 0;
};

}  // namespace

TEST(ViewSurface, WithoutAWindowEveryPlatformQuestionAnswersNothing) {
    // This surface is never bound to a window through Init, so every platform question returns 0
    // or an empty box, and commands, tooltips and bubble tips go nowhere.
    Surface surface;
    SurfaceProbe& probe = surface.AddNewChildView<SurfaceProbe>(1, Box(0, 0, 10, 10));
    EXPECT_EQ(surface.MapCharacterUnitsToPixelsX(3.0f), 0);
    EXPECT_EQ(surface.MapCharacterUnitsToPixelsY(3.0f), 0);
    EXPECT_EQ(surface.GetPixelsFromLogicalPoints(12.0), 0.0f);
    EXPECT_EQ(surface.ScreenRectGet(), Box());
    probe.CommandSendToParent();
    surface.TooltipRunSystem("tip", 1, 2);
    surface.BubbleTipRunSystem("tip", 1, 2);
    surface.TooltipCloseSystem();
    surface.BubbleTipCloseSystem();
    EXPECT_EQ(probe.GetWindowPtr(), nullptr);
    surface.Destroy();
}

TEST(ViewSurface, InitBindsTheAdapterAndFocusesIt) {
    Hosted host;
    // Hosted binds the adapter to its window with control id 7 and focuses it at least once.
    EXPECT_EQ(host.surface.GetPaintAdapter().boundWindow, &host.window);
    EXPECT_EQ(host.surface.GetPaintAdapter().boundId, 7);
    EXPECT_GE(host.surface.GetPaintAdapter().focusCalls, 1);
    SurfaceProbe& probe = host.surface.AddNewChildView<SurfaceProbe>(1, Box(0, 0, 10, 10));
    // A child reaches the window and the adapter through its surface. Character units map through
    // the window: 3 across give 24 pixels, and 1 down gives 17.
    EXPECT_EQ(probe.GetWindowPtr(), &host.window);
    EXPECT_EQ(probe.GetAdapter(), &host.surface.GetPaintAdapter());
    EXPECT_EQ(probe.MapCharacterUnitsToPixelsX(3.0f), 24);
    EXPECT_EQ(probe.MapCharacterUnitsToPixelsY(1.0f), 17);
}

TEST(ViewSurface, ASizeCallbackSetsTheRectLaysOutAndRepaintsAll) {
    Window window;
    SurfaceCountingLayout surface;
    // The adapter's size is set before Init, so the size callback reads 400 x 300.
    surface.GetPaintAdapter().width = 400;
    surface.GetPaintAdapter().height = 300;
    surface.Init(window, 3);
    // The updates from Init are dropped so that the check below sees only what the size callback
    // asks for.
    surface.GetPaintAdapter().updates.clear();
    surface.GetPaintAdapter().EvSize();
    EXPECT_EQ(surface.GetRect(), Box(0, 0, 400, 300));
    EXPECT_EQ(surface.layouts, 1);
    ASSERT_FALSE(surface.GetPaintAdapter().updates.empty());
    // The full repaint asks for one pixel more than the size each way: 401 x 301.
    EXPECT_EQ(surface.GetPaintAdapter().updates.back(), (Control::Area{0, 0, 401, 301}));
    surface.Destroy();
}

TEST(ViewSurface, CallbacksBecomeViewEventsAtTheSamePixels) {
    Hosted host;
    // The probe covers 400 x 300, so every position in the cases lands on it and keeps the same
    // pixels.
    SurfaceProbe& probe = host.surface.AddNewChildView<SurfaceProbe>(1, Box(0, 0, 400, 300));
    Control& adapter = host.surface.GetPaintAdapter();
    struct Case {
        void (*call)(Control&);
        std::string expected;
    };
    // The wheel entries carry no position part, so their payload is not the position kind; only
    // the delta is shown.
    const Case cases[] = {
        {[](Control& a) { a.EvLButtonDown(5, 6); }, "17409@5,6"},
        {[](Control& a) { a.EvLButtonUp(5, 6); }, "17410@5,6"},
        {[](Control& a) { a.EvDoubleClick(7, 8); }, "17411@7,8"},
        {[](Control& a) { a.EvRButtonDown(9, 1); }, "17412@9,1"},
        {[](Control& a) { a.EvRButtonUp(9, 1); }, "17413@9,1"},
        {[](Control& a) { a.EvMouseWheel(3, 4, 120); }, "23561 delta 120"},
        // The horizontal delta arrives negated.
        {[](Control& a) { a.EvMouseHWheel(3, 4, 120); }, "23584 delta -120"},
    };
    for (const Case& c : cases) {
        probe.events.clear();
        c.call(adapter);
        ASSERT_FALSE(probe.events.empty()) << c.expected;
        // Only the last entry is compared with the expected string.
        EXPECT_EQ(probe.events.back(), c.expected);
    }
}

TEST(ViewSurface, KeysReachTheFocusedViewAndGoBackUnhandledWithoutOne) {
    Hosted host;
    SurfaceProbe& probe = host.surface.AddNewChildView<SurfaceProbe>(1, Box(0, 0, 10, 10));
    Control& adapter = host.surface.GetPaintAdapter();
    // With no focused view, the key reaches no one and the adapter reports it unhandled.
    EXPECT_FALSE(adapter.EvKeyDown(LKey(0x41)));
    EXPECT_TRUE(probe.events.empty());
    host.surface.KeyboardFocusSet(probe.GetViewHandle(), true);
    EXPECT_TRUE(adapter.EvKeyDown(LKey(0x41)));
    EXPECT_TRUE(adapter.EvKeyUp(LKey(0x41)));
    EXPECT_TRUE(adapter.EvKeyRepeat(LKey(0x41)));
    EXPECT_TRUE(adapter.EvChar('a'));
    // Down, up, repeat and char each reach the probe once: the first with id 38924 and the char
    // with id 38927.
    ASSERT_EQ(probe.events.size(), 4u);
    EXPECT_EQ(probe.events[0].substr(0, 5), "38924");
    EXPECT_EQ(probe.events[3].substr(0, 5), "38927");
    // With the probe answering 0, the adapter reports the key unhandled.
    probe.answer = 0;
    EXPECT_FALSE(adapter.EvKeyDown(LKey(0x41)));
}

TEST(ViewSurface, ACharacterAboveAsciiArrivesOnceAsItsCodePoint) {
    struct Case {
        unsigned short unit;
    };
    // Latin, beyond Latin-1, and the high half of a pair beyond the basic plane.
    for (const Case& c : {Case{0x00E9}, Case{0x20AC}, Case{0xD83D}}) {
        // Each unit, even 0xD83D on its own, reaches the focused probe as one event whose char
        // bytes equal the unit and whose key code is 0.
        Hosted host;
        SurfaceProbe& probe = host.surface.AddNewChildView<SurfaceProbe>(1, Box(0, 0, 10, 10));
        host.surface.KeyboardFocusSet(probe.GetViewHandle(), true);
        EXPECT_TRUE(host.surface.GetPaintAdapter().EvChar(c.unit));
        ASSERT_EQ(probe.events.size(), 1u);
        EXPECT_EQ(probe.lastKey.GetCharBytes(), c.unit);
        EXPECT_EQ(probe.lastKey.GetKeyCode(), 0) << std::hex << c.unit;
    }
}

TEST(ViewSurface, FocusMovesWithLostAndGainedAndFocusLossTellsTheFocusedView) {
    Hosted host;
    SurfaceProbe& a = host.surface.AddNewChildView<SurfaceProbe>(1, Box(0, 0, 10, 10));
    SurfaceProbe& b = host.surface.AddNewChildView<SurfaceProbe>(2, Box(20, 0, 30, 10));
    // Moving focus from a to b sends lost to a after its gained, and b gets gained.
    host.surface.KeyboardFocusSet(a.GetViewHandle(), true);
    host.surface.KeyboardFocusSet(b.GetViewHandle(), true);
    EXPECT_EQ(a.messages, (std::vector<std::string>{"gained", "lost"}));
    EXPECT_EQ(b.messages, (std::vector<std::string>{"gained"}));
    // The platform's focus loss tells b that it lost focus, but b stays the surface's focused
    // view.
    EXPECT_TRUE(host.surface.GetPaintAdapter().EvFocusLost());
    EXPECT_EQ(b.messages.back(), "lost");
    EXPECT_EQ(host.surface.GetKeyboardFocus(), b.GetViewHandle());
    // Clearing b's focus sends another lost and leaves no valid focus handle.
    host.surface.KeyboardFocusSet(b.GetViewHandle(), false);
    EXPECT_EQ(b.messages.back(), "lost");
    EXPECT_FALSE(host.surface.GetKeyboardFocus().IsValid());
}

// A second capture is refused at the surface and leaves every container on
// the refused path as it was.
TEST(ViewSurface, ASecondCaptureIsRefusedAndChangesNothing) {
    Hosted host;
    // The surface records the left panel, the holder's container, as its captured child, while the
    // right panel stays inactive when its child is refused.
    SurfacePanel& left = host.surface.AddNewChildView<SurfacePanel>(1, Box(0, 0, 100, 100));
    SurfacePanel& right = host.surface.AddNewChildView<SurfacePanel>(2, Box(100, 0, 200, 100));
    SurfaceProbe& holder = left.AddNewChildView<SurfaceProbe>(11, Box(0, 0, 10, 10));
    SurfaceProbe& latecomer = right.AddNewChildView<SurfaceProbe>(21, Box(0, 0, 10, 10));
    ASSERT_TRUE(holder.Capture());
    EXPECT_EQ(host.surface.GetPaintAdapter().captures, 1);
    // The refused capture leaves the adapter's capture count at 1.
    EXPECT_FALSE(latecomer.Capture());
    EXPECT_EQ(host.surface.GetPaintAdapter().captures, 1);
    EXPECT_FALSE(right.IsCaptureActive());
    EXPECT_EQ(host.surface.GetCapturedChild(), left.GetViewHandle());
    // The move at (150, 5) lies over the right panel, yet it goes to the holder, which sits at the
    // surface origin and so receives surface coordinates.
    host.surface.GetPaintAdapter().EvMouseMove(150, 5);
    EXPECT_EQ(holder.events.back(), "17414@150,5");
    // Releasing through the holder releases the adapter once. A second release at the surface
    // finds nothing captured and returns false.
    EXPECT_TRUE(holder.MouseRelease());
    EXPECT_EQ(host.surface.GetPaintAdapter().releases, 1);
    EXPECT_FALSE(host.surface.MouseRelease());
}

TEST(ViewSurface, EdgeCases) {
    Hosted host;
    Control& adapter = host.surface.GetPaintAdapter();

    // Moving the surface moves the native control, each value truncated.
    const Box moved(10.7f, 20.2f, 110.9f, 70.0f);
    // The box (10.7, 20.2, 110.9, 70.0) moves the control to x 10 and y 20, with width 110.9 -
    // 10.7 = 100.2, cut to 100, and height 70.0 - 20.2 = 49.8, cut to 49.
    EXPECT_EQ(host.surface.MessageSendSetData(kViewMsgSetRect, moved), 1);
    ASSERT_EQ(host.window.moves.size(), 1u);
    EXPECT_EQ(host.window.moves[0], "7:10,20,100,49");

    // A repaint request asks the platform for the box plus 2 pixels.
    adapter.updates.clear();
    host.surface.InvalidateRect(Box(5, 6, 15, 26));
    // The box (5, 6, 15, 26) is 10 x 20; with 2 added, the request is 12 x 22 at (5, 6).
    EXPECT_EQ(adapter.updates.back(), (Control::Area{5, 6, 12, 22}));

    // Commands go to the window, the surface's own with its control id.
    host.surface.Command(42, 0x100000005L);
    host.surface.CommandSendToParent();
    host.surface.CommandSendToParentWithData(9);
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{42, 5}, {7, 0}, {7, 9}}));

    // The rect moved by the window's conversion of its own origin.
    host.window.screenX = 100;
    host.window.screenY = 50;
    EXPECT_EQ(host.surface.ScreenRectGet(), moved.GetOffset(10 + 100 + 7, 20 + 50));

    // Tooltips and bubble tips at the control's absolute position.
    adapter.absoluteX = 30;
    adapter.absoluteY = 40;
    // The tooltip lands at the absolute position plus the given (1, 2), which is (31, 42).
    host.surface.TooltipRunSystem("hello", 1, 2);
    EXPECT_EQ(host.window.tips.back(), "7:hello@31,42");
    // Text 5 x 7 = 35 plus two cells 16: half is 25; 31 > 25 fits left.
    host.surface.BubbleTipRunSystem("bbbbb", 1, 2);
    EXPECT_EQ(host.window.bubbles.back(), "bbbbb@31,42 left");
    adapter.absoluteX = 0;
    // At absolute x 0 the anchor x is 1, below the half width of 25, so the bubble opens to the
    // right.
    host.surface.BubbleTipRunSystem("bbbbb", 1, 2);
    EXPECT_EQ(host.window.bubbles.back(), "bbbbb@1,42 right");
    host.surface.BubbleTipCloseSystem();
    // Closing the bubble tip reaches the window once.
    EXPECT_EQ(host.window.bubbleHides, 1);

    // The surface's own scroll offsets are 0; a scroll repaints the box.
    EXPECT_EQ(host.surface.ScrollOffsetGetX(), 0);
    EXPECT_EQ(host.surface.ScrollOffsetGetY(), 0);
    adapter.updates.clear();
    // A vertical scroll of 20 over a 10 x 10 box repaints the box with the same 2 pixels added: 12
    // x 12.
    host.surface.ViewScroll(kViewScrollVertical, 20, Box(0, 0, 10, 10));
    EXPECT_EQ(adapter.updates.back(), (Control::Area{0, 0, 12, 12}));
}

TEST(ViewSurface, PaintFillsTheBackgroundThenTheChildren) {
    Hosted host;
    paint_test::Canvas canvas(40, 30);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetBounds(zephon::paint::MakeRect(0, 0, 40, 30));
    LGuiColor background(55, 56, 64);
    // The background is set before painting, and the adapter's Prepaint fills it and then paints
    // the child over it.
    host.surface.MessageSendSetColor(kViewMsgSetBackgroundColor, background);
    host.surface.AddNewChildView<SurfaceProbe>(1, Box(20, 10, 40, 30));
    host.surface.GetPaintAdapter().Prepaint(ctx);
    // (5, 5) lies outside the child, which starts at (20, 10), so it shows the background.
    EXPECT_EQ(canvas.At(5, 5), (paint_test::Pixel{55, 56, 64, 255}));
    EXPECT_EQ(canvas.At(25, 15), paint_test::kRed);
    // The child's fill is clipped to its box.
    EXPECT_EQ(canvas.At(35, 25), paint_test::kRed);
    EXPECT_EQ(canvas.At(10, 25), (paint_test::Pixel{55, 56, 64, 255}));
}

}  // namespace view_test
