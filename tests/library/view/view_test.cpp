/*
 * Checks the base view's message protocol against fakes: the rect, visibility and colour setters
 * and the repaints they cause, size checks on data passed by pointer, the answer to ids no handler
 * takes, repaint requests mapped into the parent's coordinates, and questions passed up to the
 * surface. Each test works on one view with id 3 at (10, 20, 60, 40) on a test surface that
 * records repaints, cursors and commands. ReceivingView sits at the other end of the send helpers
 * and stores whatever its handlers decode, so a test can compare it with what was sent.
 */
#include "library/view/view.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/library/view/view_fakes.h"

namespace {

// Reads whatever arrives through the accessors, as a receiver would.
class ReceivingView : public FakeView {
public:
    ReceivingView(FakeContainer& parent, int id, const Box& rect) : FakeView(parent, id, rect) {}
    void Paint(FakePaintContext&) override {}
    // Each id pairs with one send helper in SendHelpersBuildRecordsTheReceiverCanRead; any other
    // id falls through to the base handler, so the view still answers the standard messages.
    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case 0x1E000001: viewPos = message.ViewPosGet(); return 1;
            case 0x2A000001: number = message.DoubleGet(); return 1;
            case 0x0E000001: integer = message.IntGet(); return 1;
            case 0x0A000001: text = message.StringGet(); return 1;
            case 0x12000001: {
                // A null from DataGet is answered with 6, the same code a wrong-sized rect gets,
                // and record is left as it was.
                const Box* box = message.DataGet<const Box>();
                if (box == nullptr) return 6;
                record = *box;
                return 1;
            }
            // The only getter here: it writes the stored viewPos back into the sender's buffer, so
            // a set followed by a get round-trips.
            case 0x1C000001: message.ViewPosSet(viewPos); return 1;
            default: return FakeView::MessageHandler(message);
        }
    }
    // Every event is accepted, and only its key is kept.
    int EventHandler(LViewEvent event) override {
        key = event.KeyGet();
        return 1;
    }
    // Zero or empty until a matching message arrives.
    float viewPos = 0;
    double number = 0;
    int integer = 0;
    std::string text;
    Box record;
    LKey key;
};

// log and surface are declared before view, so both are constructed when AddTestView runs during
// member initialisation; putting view first would hand it unconstructed objects.
struct ViewTest : ::testing::Test {
    EventLog log;
    TestSurface surface;
    TestView& view = AddTestView(surface, 3, Box(10, 20, 60, 40), "v", &log);
};

TEST_F(ViewTest, SettingTheRectRepaintsTheAreaLeftAndTheAreaEntered) {
    struct Case {
        Box from, to;
        std::vector<Box> repaints;
    };
    // No change gives no repaint; from or to an empty rect repaints only the non-empty one; a move
    // repaints the area left, then the area entered.
    const Case cases[] = {
        {Box(10, 20, 60, 40), Box(10, 20, 60, 40), {}},
        {Box(0, 0, 0, 0), Box(5, 5, 25, 15), {Box(5, 5, 25, 15)}},
        {Box(5, 5, 25, 15), Box(0, 0, 0, 0), {Box(5, 5, 25, 15)}},
        {Box(5, 5, 25, 15), Box(30, 5, 50, 15), {Box(5, 5, 25, 15), Box(30, 5, 50, 15)}},
    };
    for (const Case& c : cases) {
        // Setting from first and then clearing the log makes each case start where it says and
        // counts only the repaints of the second set.
        view.MessageSendSetData(kViewMsgSetRect, c.from);
        surface.repaints.clear();
        EXPECT_EQ(view.MessageSendSetData(kViewMsgSetRect, c.to), 1);
        EXPECT_EQ(view.GetRect(), c.to);
        EXPECT_EQ(surface.repaints, c.repaints);
    }
}

TEST_F(ViewTest, ARectOfTheWrongSizeIsRefused) {
    const double wrong = 1;
    // An 8-byte record is refused for set rect with 6 and the rect stays; the visible-rect get
    // answers 5 instead, a 4-byte handle buffer is also refused, and none of them writes into out.
    EXPECT_EQ(view.MessageSend(LViewMessage(kViewMsgSetRect, LViewPointerWord(&wrong), 8)), 6);
    EXPECT_EQ(view.GetRect(), Box(10, 20, 60, 40));
    Box out(1, 1, 1, 1);
    EXPECT_EQ(view.MessageSend(LViewMessage(kViewMsgGetRect, LViewPointerWord(&out), 8)), 6);
    EXPECT_EQ(view.MessageSend(LViewMessage(kViewMsgGetVisibleRect, LViewPointerWord(&out), 8)), 5);
    EXPECT_EQ(view.MessageSend(LViewMessage(kViewMsgGetHandle, LViewPointerWord(&out), 4)), 6);
    EXPECT_EQ(out, Box(1, 1, 1, 1));
    // With the right sizes, as the typed helpers give, both gets succeed.
    EXPECT_EQ(view.MessageSendGetData(kViewMsgGetRect, out), 1);
    EXPECT_EQ(out, Box(10, 20, 60, 40));
    FakeHandle handle;
    EXPECT_EQ(view.MessageSendGetData(kViewMsgGetHandle, handle), 1);
    EXPECT_EQ(handle, view.GetViewHandle());
}

TEST_F(ViewTest, VisibilityAndColoursRepaintOnlyWhenTheyShouldShow) {
    surface.repaints.clear();
    // Showing a view that is already visible repaints nothing; hiding it repaints once.
    view.MessageSendSetBool(kViewMsgSetVisible, true);
    EXPECT_TRUE(surface.repaints.empty()) << "already visible";
    view.MessageSendSetBool(kViewMsgSetVisible, false);
    EXPECT_EQ(surface.repaints.size(), 1u);
    bool visible = true;
    EXPECT_EQ(view.MessageSendGetBool(kViewMsgGetVisible, visible), 1);
    EXPECT_FALSE(visible);

    surface.repaints.clear();
    FakeColor red(255, 0, 0);
    // A border colour change repaints nothing here, while a background change repaints once.
    view.MessageSendSetColor(kViewMsgSetBorderColor, red);
    EXPECT_EQ(view.GetBorderColor(), red);
    EXPECT_TRUE(surface.repaints.empty());
    view.MessageSendSetColor(kViewMsgSetBackgroundColor, red);
    EXPECT_EQ(view.GetBackgroundColor(), red);
    EXPECT_EQ(surface.repaints.size(), 1u);
    EXPECT_EQ(TestView(surface, 9, Box()).GetBackgroundColor(), FakeColor(255, 255, 255)) << "white by default";
}

TEST_F(ViewTest, UnknownIdsAreNotAnsweredAndLeaveTheBuffer) {
    int value = 55;
    // This id gets 0, and the int keeps its 55.
    EXPECT_EQ(view.MessageSendGetInt(0x0C0007FF, value), 0);
    EXPECT_EQ(value, 55);
    bool hasTip = true;
    FakeView* plain = &view;
    // Called through the base class so TestView's own handler cannot hide the default: the base
    // answers the tooltip question with 1 and writes false.
    EXPECT_EQ(plain->FakeView::MessageHandler(LViewMessage(kViewMsgHasTooltip, LViewPointerWord(&hasTip), 0)), 1);
    EXPECT_FALSE(hasTip);
    // The base event handler takes nothing: a left-button press gives 0.
    EXPECT_EQ(view.FakeView::EventHandler(LViewEvent(kViewEvLButtonDown, 1, 1)), 0);
}

TEST_F(ViewTest, RepaintRequestsAreMappedIntoTheParentsCoordinates) {
    surface.repaints.clear();
    // InvalidateRect is offset by the view's origin, (1, 2, 3, 4) becoming (11, 22, 13, 24);
    // InvalidateView passes its box on unchanged; InvalidateViewNoScroll sends the whole rect;
    // InvalidateRectNoScroll(0, 0, 1, 1) is offset too, to (10, 20, 11, 21).
    view.InvalidateRect(Box(1, 2, 3, 4));
    view.InvalidateView(Box(1, 2, 3, 4));
    view.InvalidateViewNoScroll();
    view.InvalidateRectNoScroll(Box(0, 0, 1, 1));
    const std::vector<Box> expected = {Box(11, 22, 13, 24), Box(1, 2, 3, 4), Box(10, 20, 60, 40),
                                       Box(10, 20, 11, 21)};
    EXPECT_EQ(surface.repaints, expected);
}

TEST_F(ViewTest, PlatformQuestionsClimbToTheSurface) {
    // Window, handle and adapter are the surface's own; two character units come to 16 pixels
    // across and 32 down, and the screen rect equals the view rect here.
    EXPECT_EQ(view.GetWindowPtr(), &surface.window);
    EXPECT_EQ(view.GetWindowHandle(), 7);
    EXPECT_EQ(view.GetAdapter(), &surface.adapter);
    EXPECT_EQ(view.MapCharacterUnitsToPixelsX(2.0f), 16);
    EXPECT_EQ(view.MapCharacterUnitsToPixelsY(2.0f), 32);
    EXPECT_EQ(view.ScreenRectGet(), Box(10, 20, 60, 40));
    view.SetCursorTypeHandOpen();
    view.SetCursorTypeHandClosed();
    view.SetCursorTypeIBeam();
    view.SetMouseIn(true);  // every view entered starts with the arrow
    EXPECT_TRUE(view.IsMouseIn());
    view.SetMouseIn(false);
    // Entering adds the arrow after the three set cursors, and leaving adds none.
    const std::vector<std::string> cursors = {"hand-open", "hand-closed", "ibeam", "arrow"};
    EXPECT_EQ(surface.adapter.cursors, cursors);
    // Commands reach the surface under the sender's id, 3, with data 0 unless data is given.
    view.CommandSendToParent();
    view.CommandSendToParentWithData(99);
    const std::vector<std::pair<int, long>> commands = {{3, 0}, {3, 99}};
    EXPECT_EQ(surface.commands, commands);
}

TEST_F(ViewTest, SendHelpersBuildRecordsTheReceiverCanRead) {
    // A receiving child is added so the records the helpers build can be read back on the other
    // side.
    ReceivingView& r = surface.AddNewChildView<ReceivingView>(4, Box(0, 0, 1, 1));
    r.MessageSendSetViewPos(0x1E000001, 3.25f);
    EXPECT_EQ(r.viewPos, 3.25f);
    float back = 0;
    EXPECT_EQ(r.MessageSendGetViewPos(0x1C000001, back), 1);
    EXPECT_EQ(back, 3.25f);
    r.MessageSendSetDouble(0x2A000001, 6.5);
    EXPECT_EQ(r.number, 6.5);
    r._MessageSendSetInt(0x0E000001, -3);
    EXPECT_EQ(r.integer, -3);
    r.MessageSendSetString(0x0A000001, "hello");
    EXPECT_EQ(r.text, "hello");
    EXPECT_EQ(r.MessageSendSetData(0x12000001, Box(1, 2, 3, 4)), 1);
    EXPECT_EQ(r.record, Box(1, 2, 3, 4));
    // The key keeps its code and the caps-lock flag passed as the second argument.
    r.EventSendKey(kViewEvKeyDown, LKey(0x30020000, true));
    EXPECT_EQ(static_cast<unsigned>(r.key), 0x30020000u);
    EXPECT_TRUE(r.key.HasCapsLock());
}

}  // namespace
