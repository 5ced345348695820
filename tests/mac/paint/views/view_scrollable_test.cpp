// Scroll bars and the scrollable container: the bar's geometry, its actions
// and the arrow repeat on a hand-fired timer, the offsets they give, which
// bars show, where clicks go, and the painted thumb.

#include <gtest/gtest.h>

#include "library/view/view_container_scrollable.h"
#include "tests/mac/paint/canvas.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

using VBar = LViewScrollbarV<Control>;
using HBar = LViewScrollbarH<Control>;

// A bar placed as a plain child, for tests of the bar alone.
template <class B>
class Placed : public B {
public:
    // The bar's constructor takes only a parent and an id, so its box is given afterwards through
    // the set-rect message, and the geometry tests read the arrows and the thumb from that box.
    Placed(Container& parent, int id, const Box& rect) : B(parent, id) { this->MessageSendSetData(kViewMsgSetRect, rect); }
};

// A child that records the clicks it gets, in its own coordinates.
class Item : public View {
public:
    Item(Container& parent, int id, const Box& rect) : View(parent, id, rect) {}
    // The fill reaches far past any box, so the blue that shows is exactly what the clip to the
    // item's box and to the scroller's client area lets through.
    void Paint(LPaintContext& context) override {
        context.FillRect(LGuiColor(0, 0, 255), -10000, -10000, 20000, 20000);
    }
    // Only left-button-down positions are kept, in the coordinates the item receives, and every
    // event is answered with 1.
    int EventHandler(LViewEvent event) override {
        if (event.IdGet() == kViewEvLButtonDown) clicks.push_back({event.PosXGet(), event.PosYGet()});
        return 1;
    }
    std::vector<std::pair<int, int>> clicks;
};

// Layout is overridden to recompute the bars, so each test that adds or removes children calls
// Layout to make the bars and their lengths follow the content.
template <class Base>
class Scroller : public Base {
public:
    Scroller(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}
    void Layout() override { this->ScrollbarUpdate(); }
};
using ScrollBox = Scroller<LViewContainerScrollableTemplate<Control>>;
using VerticalScrollBox = Scroller<LViewContainerVerticalScrollableTemplate<Control>>;

// A 200 x 100 scroller at (10, 10) of the surface, bars 24 pixels wide.
struct ScrollHost : Hosted {
    // With the default content, 150 x 400 in a 200 x 100 scroller, only the vertical bar shows:
    // the height exceeds 100, while 150 fits in the 176 the bar leaves. Layout runs after the
    // child is added so that the bar exists before any test reaches it.
    explicit ScrollHost(Box content = Box(0, 0, 150, 400)) {
        box = &surface.AddNewChildView<ScrollBox>(20, Box(10, 10, 210, 110));
        item = &box->AddNewChildView<Item>(1, content);
        box->Layout();
    }
    // The bars are found through their handles in the handle table of the bar type, since the
    // scroller hands out only the handle.
    VBar& Bar() { return *static_cast<VBar*>(VBar::HandleTable::GetInstance().GetItemFromHandle(box->GetScrollbarV())); }
    HBar& BarH() { return *static_cast<HBar*>(HBar::HandleTable::GetInstance().GetItemFromHandle(box->GetScrollbarH())); }
    // Surface coordinates of a point of the vertical bar.
    void Press(int barX, int barY) { surface.GetPaintAdapter().EvLButtonDown(10 + 176 + barX, 10 + barY); }
    // The bar's left edge lies at 10 + 176 on the surface: the scroller's x, plus its width less
    // the 24-pixel bar.
    void Release(int barX, int barY) { surface.GetPaintAdapter().EvLButtonUp(10 + 176 + barX, 10 + barY); }
    void Move(int barX, int barY) { surface.GetPaintAdapter().EvMouseMove(10 + 176 + barX, 10 + barY); }
    // Press and release at the same point, so an arrow or page action fires once and no drag
    // moves.
    void Click(int barX, int barY) {
        Press(barX, barY);
        Release(barX, barY);
    }
    // This is 0 at the top and grows more negative as the content scrolls down, reaching content
    // height less view height: -300 with the default content.
    int Offset() { return box->GetOffsetY(); }

    ScrollBox* box = nullptr;
    Item* item = nullptr;
};

}  // namespace

// Here the thumb's length follows track * view / content. For 400, 152 * 200 / 400 = 76, so the
// thumb runs from 24 to 100. For 20000 it would be 1.52 and is raised to the arrow's 24. For 200
// or less it fills the whole track, and neither direction can scroll.
TEST(ViewScrollbar, GeometryFollowsTheContentLength) {
    struct Case {
        const char* what;
        float content;
        Box thumb;
        bool back;
        bool forward;
    };
    // A vertical bar 24 x 200: arrows of 24, a track of 152.
    const Case cases[] = {
        {"twice the view", 400, Box(0, 24, 24, 100), false, true},
        {"a hundred times: an arrow's length", 20000, Box(0, 24, 24, 48), false, true},
        {"as long as the view: fills the track", 200, Box(0, 24, 24, 176), false, false},
        {"shorter than the view", 50, Box(0, 24, 24, 176), false, false},
    };
    for (const Case& c : cases) {
        Hosted host;
        VBar& bar = host.surface.AddNewChildView<Placed<VBar>>(1, Box(0, 0, 24, 200));
        // The expected thumbs work out with a view length of 200, the bar's own length, as no
        // other view length is set.
        bar.MessageSendSetViewPos(kViewMsgScrollbarSetContentLength, c.content);
        EXPECT_EQ(bar.GetFirstArrow(), Box(0, 0, 24, 24)) << c.what;
        EXPECT_EQ(bar.GetSecondArrow(), Box(0, 176, 24, 200)) << c.what;
        EXPECT_EQ(bar.GetThumb(), c.thumb) << c.what;
        EXPECT_EQ(bar.CanScrollBack(), c.back) << c.what;
        EXPECT_EQ(bar.CanScrollForward(), c.forward) << c.what;
    }
    // The horizontal thumb has no least length: a hundredth of its track.
    Hosted host;
    HBar& bar = host.surface.AddNewChildView<Placed<HBar>>(2, Box(0, 0, 200, 24));
    bar.MessageSendSetViewPos(kViewMsgScrollbarSetContentLength, 20000);
    // 152 * 200 / 20000 = 1.52, which is kept as it is, against the 24 the vertical thumb is held
    // at above.
    EXPECT_FLOAT_EQ(bar.GetThumb().GetWidth(), 1.52f);
}

TEST(ViewScrollbar, AnswersItsInfoAndRefusesAWrongRecord) {
    ScrollHost host;
    // The second arrow spans y 76 to 100 of the 100-high bar, so y 90 steps one arrow's 20 pixels
    // forward, giving position -20.
    host.Click(12, 90);
    LViewScrollbarInfo info;
    EXPECT_EQ(host.Bar().MessageSendGetData(kViewMsgScrollbarGetInfo, info), 1);
    EXPECT_EQ(info.action, 0);  // released
    EXPECT_EQ(info.contentLength, 400);
    EXPECT_EQ(info.viewLength, 100);
    EXPECT_EQ(info.position, -20);
    int wrong = 0;
    // A record of the wrong type is refused with 6. The reset answers 1 and brings both the
    // position and the relative position back to 0.
    EXPECT_EQ(host.Bar().MessageSendGetData(kViewMsgScrollbarGetInfo, wrong), 6);
    EXPECT_EQ(host.Bar().MessageSendSet(kViewMsgScrollbarReset), 1);
    host.Bar().MessageSendGetData(kViewMsgScrollbarGetInfo, info);
    EXPECT_EQ(info.position, 0);
    EXPECT_EQ(info.relativePosition, 0);
}

// Content 400 in a view 100 high: the offset runs from 0 to -300. The bar's
// arrows are 24 high, its thumb 24 long on a track of 52.
TEST(ViewScrollable, EachWayOfScrollingGivesItsOffset) {
    // The track of 52 is 100 less the two arrows. The thumb, which 100 / 400 of the track would
    // make 13, is held at 24, leaving 28 pixels of room for 300 pixels of offset.
    struct Case {
        const char* what;
        std::function<void(ScrollHost&)> act;
        int offset;
    };
    // y 60 lies below the thumb at 24 to 48, so it pages forward by the view height, 100. The
    // thumb then sits at 24 + 100 / 300 * 28 ≈ 33.3, so y 25 lies above it and pages back to 0.
    // The wheel moves the offset by its delta: -120 for -120.
    const Case cases[] = {
        {"second arrow", [](ScrollHost& h) { h.Click(12, 90); }, -20},
        {"second arrow twice", [](ScrollHost& h) { h.Click(12, 90), h.Click(12, 90); }, -40},
        {"first arrow at the start", [](ScrollHost& h) { h.Click(12, 5); }, 0},
        {"page forward", [](ScrollHost& h) { h.Click(12, 60); }, -100},
        {"page forward, page back", [](ScrollHost& h) { h.Click(12, 60), h.Click(12, 25); }, 0},
        {"wheel down", [](ScrollHost& h) { h.surface.GetPaintAdapter().EvMouseWheel(50, 50, -120); }, -120},
        {"wheel up at the start", [](ScrollHost& h) { h.surface.GetPaintAdapter().EvMouseWheel(50, 50, 120); }, 0},
        {"offset message past the start", [](ScrollHost& h) { h.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, 50); }, 0},
        {"offset message past the end",
         [](ScrollHost& h) { h.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -1000); },
         -300},
        {"thumb dragged half its room",
         [](ScrollHost& h) {
             // Pressing at 30 grabs the thumb at 24 to 48. The 14-pixel move is half the 28-pixel
             // room, and so half of 300.
             h.Press(12, 30);
             h.Move(12, 44);
             h.Release(12, 44);
         },
         -150},
        {"thumb dragged past the second arrow",
         [](ScrollHost& h) {
             // A move far past the track stops the offset at -300 instead of running on.
             h.Press(12, 30);
             h.Move(12, 400);
             h.Release(12, 400);
         },
         -300},
        {"thumb dragged past the first arrow",
         [](ScrollHost& h) {
             // At -150 the thumb starts at 24 + 14 = 38, so y 40 lands on it, and dragging above
             // the bar stops the offset at 0.
             h.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -150);
             h.Press(12, 40);
             h.Move(12, -300);
             h.Release(12, -300);
         },
         0},
    };
    for (const Case& c : cases) {
        ScrollHost host;
        c.act(host);
        EXPECT_EQ(host.Offset(), c.offset) << c.what;
        EXPECT_EQ(host.Bar().GetPosition(), c.offset) << c.what;
        // This is seeded with 1, not 0, so the cases expecting 0 fail if the query writes nothing.
        int answered = 1;
        host.box->MessageSendGetInt(kViewMsgGetScrollOffsetY, answered);
        EXPECT_EQ(answered, c.offset) << c.what;
    }
}

TEST(ViewScrollable, AHeldArrowRepeatsAfter500MsThenEvery40) {
    ScrollHost host;
    // The pointer is moved onto the arrow before the press. Moving it off the bar later is what
    // stops the repeat.
    host.Move(12, 90);
    host.Press(12, 90);
    EXPECT_EQ(host.Offset(), -20);
    // The press itself steps once and arms the timer with 500. The first Fire steps 20 more and
    // the timer then runs at 40.
    EXPECT_EQ(host.Bar().GetRepeatTimer().Delay(), 500);
    ASSERT_TRUE(host.Bar().GetRepeatTimer().Fire());
    EXPECT_EQ(host.Offset(), -40);
    EXPECT_EQ(host.Bar().GetRepeatTimer().Delay(), 40);
    ASSERT_TRUE(host.Bar().GetRepeatTimer().Fire());
    ASSERT_TRUE(host.Bar().GetRepeatTimer().Fire());
    EXPECT_EQ(host.Offset(), -80);
    // Leaving the bar stops the repeat; the release reports nothing.
    host.surface.GetPaintAdapter().EvMouseMove(20, 50);
    EXPECT_EQ(host.Bar().GetRepeatTimer().Delay(), 0);
    // The command count is taken here so that the check after the release sees only what the
    // release sends, which is nothing.
    const size_t commands = host.window.commands.size();
    host.Release(12, 90);
    EXPECT_EQ(host.window.commands.size(), commands);
    EXPECT_EQ(host.Offset(), -80);
}

TEST(ViewScrollable, APageClickDoesNotRepeat) {
    ScrollHost host;
    // y 60 is a page click below the thumb: it moves one page of 100 and never arms the timer.
    host.Press(12, 60);
    EXPECT_EQ(host.Bar().GetRepeatTimer().Delay(), 0);
    EXPECT_EQ(host.Offset(), -100);
}

TEST(ViewScrollable, CommandsOfTheBarsReachTheParentAsTheContainersOwn) {
    ScrollHost host;
    // The bar's command reaches the window under the scroller's id 20, not the bar's id, with 1 as
    // its data.
    host.Click(12, 90);
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{20, 1}}));
}

// A thumb that fills its track has no room to move: a drag scrolls nothing.
TEST(ViewScrollbar, ADragWithNoRoomScrollsNothing) {
    Hosted host;
    // Content of 100 in a bar 100 long makes the thumb fill its track, leaving 0 room.
    VBar& bar = host.surface.AddNewChildView<Placed<VBar>>(1, Box(0, 0, 24, 100));
    bar.MessageSendSetViewPos(kViewMsgScrollbarSetContentLength, 100.0f);
    // The press at 50 lands on that thumb and starts action 1. The 10-pixel move must then send no
    // command and keep the relative position at 0.
    bar.EventSendPosition(kViewEvLButtonDown, 12, 50);
    EXPECT_EQ(bar.GetAction(), 1);
    bar.EventSendPosition(kViewEvMouseMove, 12, 60);
    EXPECT_TRUE(host.window.commands.empty());
    EXPECT_EQ(bar.GetRelativePosition(), 0.0f);
    bar.EventSendPosition(kViewEvLButtonUp, 12, 60);
}

TEST(ViewScrollable, BarsShowOnlyWhenNeeded) {
    struct Case {
        const char* what;
        Box content;
        bool vertical;
        bool horizontal;
    };
    // Each bar takes 24 from the other direction: with the vertical bar the width left is 176, and
    // with the horizontal bar the height left is 76. So 190 x 101 needs both (190 > 176), 201 x 50
    // needs only the horizontal bar (50 ≤ 76), and 201 x 90 needs both (90 > 76).
    const Case cases[] = {
        {"exactly the view", Box(0, 0, 200, 100), false, false},
        {"one pixel taller", Box(0, 0, 150, 101), true, false},
        {"taller, and wider than what the bar leaves", Box(0, 0, 190, 101), true, true},
        {"wider only", Box(0, 0, 201, 50), false, true},
        {"wider, and then taller than what the bar leaves", Box(0, 0, 201, 90), true, true},
    };
    for (const Case& c : cases) {
        ScrollHost host(c.content);
        EXPECT_EQ(host.box->HasVScrollBar(), c.vertical) << c.what;
        EXPECT_EQ(host.box->HasHScrollBar(), c.horizontal) << c.what;
        Box client;
        host.box->MessageSendGetData(kViewMsgGetClientRect, client);
        // The client rect is given in the scroller's parent coordinates, starting at (10, 10). It
        // loses 24 at the right for the vertical bar and 24 at the bottom for the horizontal bar.
        EXPECT_EQ(client, Box(10, 10, c.vertical ? 186 : 210, c.horizontal ? 86 : 110)) << c.what;
    }
    Hosted host;
    // The vertical-only scroller shows no horizontal bar, even for content 5000 wide.
    auto& vertical = host.surface.AddNewChildView<VerticalScrollBox>(30, Box(0, 0, 200, 100));
    vertical.AddNewChildView<Item>(1, Box(0, 0, 5000, 400));
    vertical.Layout();
    EXPECT_TRUE(vertical.HasVScrollBar());
    EXPECT_FALSE(vertical.HasHScrollBar());
}

TEST(ViewScrollable, ContentThatFitsAgainTakesTheOffsetBackToZero) {
    ScrollHost host;
    host.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -300);
    ASSERT_EQ(host.Offset(), -300);
    // Replacing the 400-high child with a 50 x 50 one and laying out again drops the bar, and the
    // offset of -300 returns to 0.
    host.box->DeleteChildView(1);
    host.box->AddNewChildView<Item>(2, Box(0, 0, 50, 50));
    host.box->Layout();
    EXPECT_FALSE(host.box->HasVScrollBar());
    EXPECT_EQ(host.Offset(), 0);
}

TEST(ViewScrollable, TheBottomMarginCountsAsContent) {
    ScrollHost host;
    // The margin adds 30 to the scrollable height, so the clamp becomes 430 - 100, that is 330
    // below 0.
    host.box->BottomMarginSet(30);
    host.box->Layout();
    host.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -1000);
    EXPECT_EQ(host.Offset(), -330);
}

TEST(ViewScrollable, ClicksOnABarNeverReachTheChildrenAndOthersArriveInContentCoordinates) {
    // Content of 400 x 400 shows both bars, leaving a 176 x 76 client. The click at surface (15,
    // 16) is (5, 6) in the scroller and (5 + 30, 6 + 100) in content, and the item at the origin
    // receives it unchanged.
    ScrollHost host(Box(0, 0, 400, 400));
    host.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -100);
    host.box->MessageSendSetInt(kViewMsgSetScrollOffsetX, -30);
    host.surface.GetPaintAdapter().EvLButtonDown(10 + 5, 10 + 6);
    ASSERT_EQ(host.item->clicks.size(), 1u);
    EXPECT_EQ(host.item->clicks[0], (std::pair<int, int>{35, 106}));
    // The vertical bar covers scroller x 176 to 200, which is surface x 186 to 210. The horizontal
    // bar covers scroller y 76 to 100, which is surface y 86 to 110.
    host.surface.GetPaintAdapter().EvLButtonDown(10 + 190, 10 + 40);  // on the vertical bar
    host.surface.GetPaintAdapter().EvLButtonUp(10 + 190, 10 + 40);
    host.surface.GetPaintAdapter().EvLButtonDown(10 + 50, 10 + 90);  // on the horizontal bar
    host.surface.GetPaintAdapter().EvLButtonUp(10 + 50, 10 + 90);
    EXPECT_EQ(host.item->clicks.size(), 1u);
}

TEST(ViewScrollable, ABubbleTipScrollsAChildOutOfSightIntoViewButNotAPartlyVisibleOne) {
    ScrollHost host;
    // Item 2, at y 300 to 320, lies wholly below the view of 0 to 100. Item 3, at 90 to 110, is
    // partly inside it.
    host.box->AddNewChildView<Item>(2, Box(0, 300, 50, 320));
    host.box->AddNewChildView<Item>(3, Box(0, 90, 50, 110));
    host.box->Layout();
    // The partly visible item leaves the offset at 0.
    host.box->BubbleTipRun(3, "partly");
    EXPECT_EQ(host.Offset(), 0);
    host.box->BubbleTipRun(2, "below");
    // Its bottom (320) meets the client's bottom (100).
    EXPECT_EQ(host.Offset(), -220);
    // The last bubble is checked only through its first 12 characters: its text and its position.
    ASSERT_FALSE(host.window.bubbles.empty());
    // The centre (25, 310) in content, at (10 + 25, 10 + 310 - 220) on the surface.
    EXPECT_EQ(host.window.bubbles.back().substr(0, 12), "below@35,100");
}

TEST(ViewScrollable, PaintsTheContentShiftedAndTheBarsOnTop) {
    ScrollHost host;
    host.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -20);
    // The canvas is a little larger than the scroller, which ends at (210, 110) on the surface.
    paint_test::Canvas canvas(220, 120);
    canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, 220, 120));
    host.surface.Paint(canvas.ctx());
    const paint_test::Pixel thumb{94, 96, 108, 255};
    const paint_test::Pixel blue{0, 0, 255, 255};
    // (50, 50) lies inside the item, which is 150 wide from content x 0 and fills itself blue.
    EXPECT_EQ(canvas.At(50, 50), blue);
    // Beyond the child's width (150) the scroller shows the surface.
    EXPECT_NE(canvas.At(175, 50), blue);
    // The thumb, 2 pixels in from each side of the bar, moved by a fifteenth
    // of its 28-pixel room: from 24 + 20 / 300 * 28.
    EXPECT_EQ(canvas.At(10 + 176 + 12, 10 + 24 + 2 + 5), thumb);
    // One pixel into the bar is inside the thumb's 2-pixel inset, so it must not show the thumb's
    // colour.
    EXPECT_NE(canvas.At(10 + 176 + 1, 10 + 24 + 5), thumb);
}

TEST(ViewScrollbar, PaintsArrowsAndThumbInTheColoursOfTheirState) {
    Hosted host;
    auto& bar = host.surface.AddNewChildView<Placed<VBar>>(1, Box(0, 0, 24, 100));
    // With content of 400 on a 100-long bar, the thumb runs from 24 to 48 at position 0, so the
    // first arrow cannot scroll back.
    bar.MessageSendSetViewPos(kViewMsgScrollbarSetContentLength, 400.0f);
    const paint_test::Pixel disabledArrow{135, 137, 142, 255};
    const paint_test::Pixel arrow{192, 194, 200, 255};
    const paint_test::Pixel thumb{94, 96, 108, 255};
    const paint_test::Pixel thumbActive{135, 137, 142, 255};
    // Each call paints onto a fresh canvas, so every reading sees only the bar's state at that
    // moment.
    auto paint = [&] {
        auto canvas = std::make_unique<paint_test::Canvas>(24, 100);
        canvas->ctx().SetBounds(zephon::paint::MakeRect(0, 0, 24, 100));
        bar.Paint(canvas->ctx());
        return canvas;
    };
    {
        auto canvas = paint();
        EXPECT_EQ(canvas->At(12, 13), disabledArrow);  // at the start: the first arrow cannot scroll
        EXPECT_EQ(canvas->At(12, 87), arrow);
        // (2, 2) shows the same colour as the strip beside the thumb at (1, 30).
        EXPECT_EQ(canvas->At(2, 2), (paint_test::Pixel{55, 56, 64, 255}));
        EXPECT_EQ(canvas->At(12, 30), thumb);
        EXPECT_EQ(canvas->At(1, 30), (paint_test::Pixel{55, 56, 64, 255}));  // 2 pixels in from the side
    }
    // Hovering the thumb switches it to the active colour, which here equals the disabled arrow's
    // colour.
    bar.EventSendPosition(kViewEvMouseMove, 12, 30);
    EXPECT_EQ(paint()->At(12, 30), thumbActive);
    // Dragged, it keeps the pressed colour even when the pointer leaves.
    bar.EventSendPosition(kViewEvLButtonDown, 12, 30);
    bar.EventSend(kViewEvMouseOut);
    // The mouse-out sets the hover part to 3, the value the bar also reports when the pointer is
    // off it, yet the drag keeps the thumb in the active colour.
    EXPECT_EQ(bar.GetHoverPart(), 3);
    EXPECT_EQ(paint()->At(12, 30), thumbActive);
    // After the release, with the hover part still 3, the thumb goes back to its plain colour.
    bar.EventSendPosition(kViewEvLButtonUp, 12, 30);
    EXPECT_EQ(paint()->At(12, 30), thumb);
}

TEST(ViewScrollable, RefusedRecordsAndDisabledScrollingChangeNothing) {
    ScrollHost host;
    // The client-rect query with an int is refused with 5, unlike the 6 returned by the bar's info
    // query.
    host.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -40);
    int wrong = 0;
    EXPECT_EQ(host.box->MessageSendGetData(kViewMsgGetClientRect, wrong), 5);
    // A wheel event without its record.
    EXPECT_EQ(host.box->EventSendPosition(kViewEvMouseWheel, 5, 5), 6);
    EXPECT_EQ(host.Offset(), -40);
    // With vertical scrolling turned off, the offset message still answers 1 but moves nothing.
    host.box->ScrollVEnabledSet(false);
    EXPECT_EQ(host.box->MessageSendSetInt(kViewMsgSetScrollOffsetY, -100), 1);
    EXPECT_EQ(host.Offset(), -40);
    // Offsets add up along nested scrollers, up to the surface's 0.
    EXPECT_EQ(host.box->ScrollOffsetGetY(), -40);
}

TEST(ViewScrollable, ThePointerOverABarLeavesTheChildrenAndHoversTheBar) {
    ScrollHost host;
    Control& adapter = host.surface.GetPaintAdapter();
    // Surface (30, 30) is over the item, at scroller (20, 20).
    adapter.EvMouseMove(10 + 20, 10 + 20);
    EXPECT_TRUE(host.item->IsMouseIn());
    host.Move(12, 30);  // onto the thumb
    EXPECT_FALSE(host.item->IsMouseIn());
    EXPECT_TRUE(host.Bar().IsMouseIn());
    // The hover parts seen here are 0 on the thumb, 2 on the second arrow, and 3 once the pointer
    // is off the bar.
    EXPECT_EQ(host.Bar().GetHoverPart(), 0);
    host.Move(12, 90);  // onto the second arrow
    EXPECT_EQ(host.Bar().GetHoverPart(), 2);
    adapter.EvMouseMove(10 + 20, 10 + 20);
    EXPECT_FALSE(host.Bar().IsMouseIn());
    EXPECT_EQ(host.Bar().GetHoverPart(), 3);
    EXPECT_TRUE(host.item->IsMouseIn());
    // Leaving the surface leaves everything.
    host.Move(12, 90);
    // The adapter's mouse-out leaves the bar's hover part at 3, even though the last move put the
    // pointer on its arrow.
    adapter.EvMouseOut();
    EXPECT_EQ(host.Bar().GetHoverPart(), 3);
}

}  // namespace view_test
