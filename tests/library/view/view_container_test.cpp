/*
 * Tests view containers on a tree of nested test views under a test surface. They cover
 * hit-testing of clicks with a half-character tolerance, hover with cursor changes and a delayed
 * tooltip, mouse capture through nested containers, deletion that waits for locks and handlers,
 * focus and handle reuse, key routing, child messages and queries, bubble tips, clipped painting
 * and child creation. Log lines read name:event@x,y, with x,y local to the receiving view; the
 * expectations put first at 10,10, under at 10,100, the panel at 100,10 with its button at 70,10,
 * selfdel at 200,150 and last at 300,250.
 */
#include "library/view/view_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/view/view_fakes.h"

namespace {

using Log = std::vector<std::string>;

struct ContainerTest : ::testing::Test {
    FixtureTree tree;
    TestSurface& surface = tree.surface;
    EventLog& log = tree.log;

    // Click and Move send a positional event to the surface and return its answer, which the cases
    // expect as 1 when a view took it and 0 when none did.
    int Click(int x, int y) { return surface.EventSendPosition(kViewEvLButtonDown, x, y); }
    int Move(int x, int y) { return surface.EventSendPosition(kViewEvMouseMove, x, y); }
};

TEST_F(ContainerTest, ClicksGoToTheLastChildUnderThePointOrTheNearestWithinHalfACharacter) {
    struct Case {
        int x, y;
        int result;
        Log logged;
    };
    // Half a character is 4 pixels: the nearest child within that distance
    // gets the click, with a position outside its rect.
    const Case cases[] = {
        {20, 20, 1, {"first:down@10,10"}},
        {60, 160, 1, {"over:down@10,20"}},  // under and over overlap: the later one
        {180, 25, 1, {"panel:down@80,15", "button:down@10,5"}},
        {63, 20, 1, {"first:down@53,10"}},  // 3 right of first
        {62, 42, 1, {"first:down@52,32"}},  // 2 right and 2 below the corner
        {64, 44, 0, {}},                    // 4 and 4: farther than 4
        {65, 20, 0, {}},                    // 5 right
        {60, 45, 0, {}},                    // 5 below
        {320, 160, 0, {}},                  // the hidden container is not hit
    };
    for (const Case& c : cases) {
        log.clear();
        // The log is cleared before each case, so each expectation holds only that case's events.
        EXPECT_EQ(Click(c.x, c.y), c.result) << c.x << "," << c.y;
        EXPECT_EQ(log, c.logged) << c.x << "," << c.y;
    }
}

TEST_F(ContainerTest, ZOrderToFrontMakesAChildWinTheOverlap) {
    // Raising under above over reverses the overlap, and under now gets the click at its own
    // 50,60.
    surface.ZOrderToFront(tree.HandleOf(3));
    Click(60, 160);
    EXPECT_EQ(log, Log({"under:down@50,60"}));
}

TEST(ContainerHitTest, AtEqualDistanceTheLaterChildWins) {
    EventLog log;
    TestSurface surface;
    AddTestView(surface, 1, Box(0, 0, 10, 10), "a", &log);
    AddTestView(surface, 2, Box(16, 0, 26, 10), "b", &log);
    // a ends at 10 and b starts at 16, so 13 is 3 from each; the later child wins and gets x = 13
    // - 16 = -3.
    EXPECT_EQ(surface.FindIntersectingChild(13, 5), surface.GetChildList().GetBottom()->GetViewHandle());
    surface.EventSendPosition(kViewEvLButtonDown, 13, 5);
    EXPECT_EQ(log, Log({"b:down@-3,5"}));
}

TEST_F(ContainerTest, HoverTellsTheChildLeftBeforeTheChildEntered) {
    Move(20, 20);
    // Entering sets the arrow cursor, then sends the mouse-in and the move itself.
    EXPECT_EQ(log, Log({"first:arrow", "first:in@10,10", "first:move@10,10"}));
    log.clear();
    Move(30, 20);
    EXPECT_EQ(log, Log({"first:move@20,10"})) << "no second mouse-in";
    log.clear();
    Move(20, 120);
    EXPECT_EQ(log, Log({"first:out", "under:arrow", "under:in@10,20", "under:move@10,20"}));
    log.clear();
    surface.adapter.cursors.clear();
    // Over empty space the child just left gets its mouse-out, the container sets the arrow
    // itself, and the move returns 0.
    EXPECT_EQ(Move(95, 240), 0);
    EXPECT_EQ(log, Log({"under:out"}));
    EXPECT_EQ(surface.adapter.cursors, std::vector<std::string>({"arrow"})) << "the container takes the arrow";
    Move(20, 20);
    log.clear();
    // A mouse-out sent to the surface passes on to the hovered child and clears its mouse-in
    // state.
    EXPECT_EQ(surface.EventSend(kViewEvMouseOut), 1);
    EXPECT_EQ(log, Log({"first:out"}));
    EXPECT_FALSE(tree.first->IsMouseIn());
}

// The panel's own mouse-in is a positional event too, so it also reaches the
// child under the point before the panel's hover tracking runs.
TEST_F(ContainerTest, HoverReachesIntoNestedContainers) {
    Move(180, 25);
    EXPECT_EQ(log, Log({"panel:in@80,15", "button:in@10,5", "button:arrow", "button:in@10,5", "button:move@10,5"}));
    log.clear();
    Move(20, 20);
    // Leaving the panel tells the panel and then its hovered button before first is entered.
    EXPECT_EQ(log, Log({"panel:out", "button:out", "first:arrow", "first:in@10,10", "first:move@10,10"}));
}

// A child may delete itself or a sibling from its mouse-out handler; the
// deletion waits until hover handling is over.
TEST_F(ContainerTest, DeletingDuringHoverWaitsUntilHoverIsDone) {
    struct Case {
        int deletes;  // id the child left deletes from its mouse-out
        Log logged;
    };
    const Case cases[] = {
        {3, {"first:out", "under:destroy"}},  // the child being entered
        {1, {"first:out", "under:arrow", "under:in@10,20", "under:move@10,20", "first:destroy"}},
    };
    for (const Case& c : cases) {
        FixtureTree t;
        // deleteSiblingOnMouseOut holds the id that first deletes when the pointer leaves it: 3 is
        // under, the view being entered, and 1 is first itself.
        t.first->behaviour.deleteSiblingOnMouseOut = c.deletes;
        t.surface.EventSendPosition(kViewEvMouseMove, 20, 20);
        t.log.clear();
        t.surface.EventSendPosition(kViewEvMouseMove, 20, 120);
        EXPECT_EQ(t.log, c.logged);
        // Once the move returns, no deleted view remains and nothing is still waiting for
        // deletion.
        EXPECT_FALSE(t.surface.DoesChildViewExist(c.deletes));
        EXPECT_FALSE(t.surface.HasChildrenPendingDelete());
    }
}

TEST_F(ContainerTest, ATooltipShowsHalfASecondAfterEnteringUnlessThePointerLeaves) {
    tree.under->behaviour.hasTooltip = true;
    tree.under->behaviour.tooltip = "Under";
    Move(20, 120);
    // The delay is 500 ms and the owner is under, id 3.
    ASSERT_TRUE(surface.IsTimerArmed(FakeContainer::kTooltipShowTimer));
    EXPECT_EQ(surface.TimerDelay(FakeContainer::kTooltipShowTimer), 500u);
    EXPECT_EQ(surface.GetTooltipOwner(), 3);
    Move(24, 130);
    // The tip is placed from the later point 24,130: 24 + 12 = 36 and 130 + 24 = 154.
    surface.Fire(FakeContainer::kTooltipShowTimer);
    // 1.5 characters right of and below the last mouse point.
    EXPECT_EQ(surface.tooltips, std::vector<std::string>({"Under@36,154"}));

    surface.tooltips.clear();
    Move(20, 20);
    Move(20, 120);
    Move(20, 20);  // left before the delay
    // After the pointer has left, firing the timer reports false and shows nothing.
    EXPECT_FALSE(surface.Fire(FakeContainer::kTooltipShowTimer));
    EXPECT_TRUE(surface.tooltips.empty());
}

TEST_F(ContainerTest, ACapturedChildGetsEveryPositionalEvent) {
    tree.first->behaviour.captureOnPress = true;
    // captureOnPress makes first capture the mouse on its button-down.
    Click(20, 20);
    EXPECT_TRUE(surface.MouseIsCaptured(tree.HandleOf(1)));
    log.clear();
    Move(310, 260);  // over last
    surface.EventSendPosition(kViewEvLButtonUp, 310, 260);
    // Under capture, events over last still go to first, in first's coordinates: 310 - 10 = 300.
    EXPECT_EQ(log, Log({"first:move@300,250", "first:up@300,250"}));
    EXPECT_TRUE(tree.first->MouseRelease());
    log.clear();
    Click(310, 260);
    // After the release, hit-testing resumes and last gets the click.
    EXPECT_EQ(log, Log({"last:down@10,10"}));
}

TEST_F(ContainerTest, ANestedCaptureIsRecordedAtEveryLevel) {
    tree.button->behaviour.captureOnPress = true;
    Click(180, 25);
    // Each container records the next step of the path: the panel holds the button and the surface
    // holds the panel.
    EXPECT_TRUE(tree.panel->MouseIsCaptured(tree.HandleOf(22)));
    EXPECT_TRUE(surface.MouseIsCaptured(tree.panel->GetViewHandle()));
    log.clear();
    Move(20, 20);
    // The move reaches the button through both levels in its own coordinates: 20 - 100 - 70 = -150
    // and 20 - 10 - 10 = 0.
    EXPECT_EQ(log, Log({"button:move@-150,0"}));
    EXPECT_TRUE(tree.button->MouseRelease());
    EXPECT_FALSE(tree.panel->IsCaptureActive());
    EXPECT_FALSE(surface.IsCaptureActive()) << "releasing anywhere releases the chain";
}

TEST_F(ContainerTest, ACaptureThatNoLongerResolvesAnswersSix) {
    // The handle made up here names no live view, so events under this capture are answered with 6
    // instead of being delivered.
    const FakeHandle gone(FakeHandle::MakeId(4000, 3));
    ASSERT_TRUE(tree.panel->MouseCapture(gone));
    EXPECT_EQ(Click(20, 20), 6);
    EXPECT_EQ(Move(20, 20), 6);
    EXPECT_TRUE(tree.panel->MouseRelease());
    EXPECT_EQ(Click(20, 20), 1);
}

// The surface refuses a second capture; the containers below must not keep
// the path of the refused one.
TEST_F(ContainerTest, ARefusedSecondCaptureLeavesTheChainAsItWas) {
    ASSERT_TRUE(tree.first->MouseCapture(tree.HandleOf(1)));
    EXPECT_FALSE(tree.button->MouseCapture(tree.HandleOf(22)));
    EXPECT_FALSE(tree.panel->IsCaptureActive());
    EXPECT_TRUE(surface.MouseIsCaptured(tree.HandleOf(1)));
    log.clear();
    Click(180, 25);
    // The click over the button goes to first, which still holds the surface capture: 180 - 10 =
    // 170.
    EXPECT_EQ(log, Log({"first:down@170,15"}));
}

TEST_F(ContainerTest, AChildDeletingItselfOnAClickIsDeletedWhenItsHandlerReturns) {
    const FakeHandle handle = tree.HandleOf(5);
    // selfdel deletes itself in its button-down handler: its destroy comes after the down, its
    // handle then maps to the error view, and its rect is repainted once.
    EXPECT_EQ(Click(210, 160), 1);
    EXPECT_EQ(log, Log({"selfdel:down@10,10", "selfdel:destroy"}));
    EXPECT_FALSE(surface.DoesChildViewExist(5));
    EXPECT_TRUE(FakeErrorView::IsViewError(FakeTable::GetInstance().GetItemFromHandle(handle)));
    EXPECT_EQ(surface.repaints, std::vector<Box>({Box(200, 150, 260, 190)}));
}

TEST_F(ContainerTest, DeletingWhileLockedWaitsForTheLastUnlock) {
    // Two locks need two unlocks. The deleted children leave id lookup at once, but stay
    // registered and alive until the count drops back to zero.
    surface.LockDelete();
    surface.LockDelete();
    surface.DeleteChildView(3);
    surface.DeleteChildView(4);
    EXPECT_FALSE(surface.DoesChildViewExist(3));
    EXPECT_TRUE(surface.HasChildrenPendingDelete());
    EXPECT_EQ(FakeTable::GetInstance().GetItemFromHandle(tree.under->GetViewHandle()), tree.under)
        << "still registered and alive";
    surface.UnlockDelete();
    EXPECT_TRUE(log.empty());
    surface.UnlockDelete();
    // The pending views are destroyed in the order shown, over before under, and their rects are
    // repainted as one union.
    EXPECT_EQ(log, Log({"over:destroy", "under:destroy"}));
    EXPECT_EQ(surface.repaints, std::vector<Box>({Box(10, 100, 130, 220)})) << "one repaint of the union";
    // An id that no child holds is ignored.
    surface.DeleteChildView(99);  // no such child
}

// Deleting a view frees its handle and clears the focus and the capture
// that name it, its descendants included.
TEST_F(ContainerTest, DeletingAViewClearsTheFocusAndCaptureThatNameIt) {
    // The button, id 22, sits inside panel 2, so deleting the panel clears the focus and capture
    // that name its descendant.
    surface.SetFocusDirect(tree.HandleOf(22));
    ASSERT_TRUE(tree.button->MouseCapture(tree.HandleOf(22)));
    surface.DeleteChildView(2);
    EXPECT_FALSE(surface.FocusedHandle().IsValid());
    EXPECT_FALSE(surface.IsCaptureActive());
    // With no focus the key goes nowhere and the send returns 0.
    EXPECT_EQ(surface.EventSendKey(kViewEvKeyDown, LKey(0x41, false)), 0);
    log.clear();
    EXPECT_EQ(Click(20, 20), 1);
    EXPECT_EQ(log, Log({"first:down@10,10"}));
}

TEST_F(ContainerTest, AnOldFocusHandleNeverReachesTheViewThatReusesItsSlot) {
    const FakeHandle old = tree.HandleOf(7);
    surface.DeleteChildView(7);
    surface.SetFocusDirect(old);  // as a stored handle would still hold it
    TestPanel& holder = AddTestPanel(surface, 50, Box(0, 0, 1, 1), "holder", nullptr);
    TestView* reuser = nullptr;
    // Views are added until one lands in the table slot the deleted view held, at most 4096 tries.
    // The new handle still differs from the old one, so the stored focus handle does not resolve
    // to the new view.
    for (int i = 0; i < 4096 && reuser == nullptr; ++i) {
        TestView& v = AddTestView(holder, 1000 + i, Box(), "new", &log);
        if (v.GetViewHandle().GetTableIndex() == old.GetTableIndex()) reuser = &v;
    }
    ASSERT_NE(reuser, nullptr) << "the table reuses freed slots once it is full";
    EXPECT_NE(reuser->GetViewHandle(), old);
    log.clear();
    EXPECT_EQ(surface.EventSendKey(kViewEvKeyDown, LKey(0x41, false)), 0);
    EXPECT_TRUE(log.empty());
}

// A container deleted without ViewDestroy still frees its children's
// handles, so no slot keeps pointing at a deleted view.
TEST(ContainerLifetime, DestroyingAContainerFreesItsChildrensHandles) {
    TestSurface surface;
    // The panel is deleted directly, not through its container; one child is live and one waits
    // for deletion under the panel's lock.
    auto* panel = new TestPanel(surface, 1, Box(0, 0, 10, 10));
    const FakeHandle child = panel->AddNewChildView<TestView>(2, Box()).GetViewHandle();
    panel->LockDelete();
    const FakeHandle pending = panel->AddNewChildView<TestView>(3, Box()).GetViewHandle();
    panel->DeleteChildView(3);
    delete panel;
    // After the delete both handles resolve to the error view.
    EXPECT_TRUE(FakeErrorView::IsViewError(FakeTable::GetInstance().GetItemFromHandle(child)));
    EXPECT_TRUE(FakeErrorView::IsViewError(FakeTable::GetInstance().GetItemFromHandle(pending)));
}

TEST_F(ContainerTest, KeysGoToTheFocusedViewAndMayDeleteIt) {
    EXPECT_EQ(surface.EventSendKey(kViewEvKeyDown, LKey(0x41, false)), 0) << "nothing focused";
    surface.SetFocusDirect(tree.HandleOf(22));
    tree.button->behaviour.deleteSelfOnKey = true;
    EXPECT_EQ(surface.EventSendKey(kViewEvKeyDown, LKey(0x41, false)), 1);
    // 0x41 is logged in decimal as 65; the button's handler deletes the button, and the focus no
    // longer names it.
    EXPECT_EQ(log, Log({"button:key#65", "button:destroy"}));
    EXPECT_FALSE(surface.FocusedHandle().IsValid());
}

// Closes the panel it sits in when a key arrives.
class ClosingView : public TestView {
public:
    ClosingView(FakeContainer& parent, int id, const Box& rect) : TestView(parent, id, rect) {}
    int EventHandler(LViewEvent event) override {
        FakeContainer& panel = GetParent();
        panel.GetParent().DeleteChildView(panel.GetId());
        return TestView::EventHandler(event);
    }
};

TEST_F(ContainerTest, AKeyHandlerMayDeleteTheContainerItSitsIn) {
    // The closer sits in panel 2, deletes that panel from inside its own key handler, then lets
    // the base handler log the key.
    ClosingView& closer = tree.panel->AddNewChildView<ClosingView>(24, Box(0, 0, 5, 5));
    closer.name = "closer";
    closer.log = &log;
    surface.SetFocusDirect(closer.GetViewHandle());
    // The key 0x35000000 is logged in decimal, 889192448; the panel, the closer and the focus are
    // all gone when the send returns 1.
    EXPECT_EQ(surface.EventSendKey(kViewEvKeyDown, LKey(0x35000000, false)), 1);
    EXPECT_FALSE(surface.DoesChildViewExist(2));
    EXPECT_EQ(log.front(), "closer:key#889192448");
    EXPECT_EQ(log.back(), "closer:destroy");
    EXPECT_FALSE(surface.FocusedHandle().IsValid());
}

TEST_F(ContainerTest, EnablingAContainerReachesEveryDirectChild) {
    tree.panel->MessageSendSetBool(kViewMsgSetEnabled, false);
    // Each direct child of the panel gets the disabled notice, in child order.
    EXPECT_EQ(log, Log({"disabled:disabled", "button:disabled", "noarrow:disabled"}));
}

TEST_F(ContainerTest, OnlyASizeChangeLaysAContainerOut) {
    // The first rect leads to no layout; moving the right edge from 310 to 320 changes the width
    // and lays the panel out once.
    tree.panel->MessageSendSetData(kViewMsgSetRect, Box(110, 20, 310, 120));
    EXPECT_EQ(tree.panel->layouts, 0);
    tree.panel->MessageSendSetData(kViewMsgSetRect, Box(110, 20, 320, 120));
    EXPECT_EQ(tree.panel->layouts, 1);
    tree.panel->MoveControlPixels(0, 1, 2, 3, 4);  // no child 0: nothing
    // MoveControlPixels takes x, y, width and height, and stores the box 1, 2, 1 + 3, 2 + 4.
    tree.panel->MoveControlPixels(22, 1, 2, 3, 4);
    EXPECT_EQ(tree.button->GetRect(), Box(1, 2, 4, 6));
    tree.panel->ShowControl(22, false);
    EXPECT_FALSE(tree.panel->IsControlVisible(22));
    EXPECT_TRUE(tree.panel->IsControlVisible(404)) << "no child answers";
}

TEST_F(ContainerTest, ChildQueriesAnswerTheFirstLastAndFocusedChild) {
    FakeHandle handle(12345);
    // kViewMsgGetFirstChild fills in the handle and answers 1; the hidden child's parent holds 61
    // first.
    EXPECT_EQ(tree.hiddenChild->GetParent().MessageSendGetData(kViewMsgGetFirstChild, handle), 1);
    EXPECT_EQ(handle, tree.HandleOf(61));
    TestPanel& empty = AddTestPanel(surface, 8, Box(), "empty", &log);
    // An empty panel answers 1 too, but leaves an invalid handle.
    EXPECT_EQ(empty.MessageSendGetData(kViewMsgGetFirstChild, handle), 1);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(empty.MessageSendGetData(kViewMsgGetLastChild, handle), 1);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(tree.panel->MessageSendGetData(kViewMsgGetLastChild, handle), 1);
    EXPECT_EQ(handle, tree.HandleOf(23));
    EXPECT_EQ(empty.MessageSend(LViewMessage(kViewMsgGetFirstChild, LViewPointerWord(&handle), 4)), 4);

    Box focusRect(1, 1, 1, 1);
    EXPECT_EQ(surface.MessageSendGetData(kViewMsgGetFocusRect, focusRect), 1);
    // With nothing focused, the rect passed in is left as it was.
    EXPECT_EQ(focusRect, Box(1, 1, 1, 1)) << "nothing focused";
    surface.SetFocusDirect(tree.HandleOf(3));
    EXPECT_EQ(surface.MessageSendGetData(kViewMsgGetFocusRect, focusRect), 1);
    // The focused under's rect is reported in surface coordinates.
    EXPECT_EQ(focusRect, Box(10, 100, 90, 180));
    Box passed;
    // The message routed to the focused view gets 0 from under, while the surface answers
    // kViewMsgGetRect itself with 1.
    EXPECT_EQ(surface.MessageSendGetData(kViewMsgToFocusedView, passed), 0) << "the focused view does not answer it";
    EXPECT_EQ(surface.MessageSendGetData(kViewMsgGetRect, passed), 1);
}

TEST_F(ContainerTest, MessagesByIdReachTheFirstChildWithTheId) {
    // twin is a later child with the same id 1; the query still reaches the original first, with
    // its rect 10,10,60,40.
    TestView& twin = AddTestView(surface, 1, Box(0, 0, 5, 5), "twin", &log);
    Box rect;
    EXPECT_EQ(surface.MessageChildGetData(1, kViewMsgGetRect, rect), 1);
    EXPECT_EQ(rect, Box(10, 10, 60, 40));
    // A message to an id that no child holds answers 0 and changes nothing.
    EXPECT_EQ(surface.MessageChildSet(404, kViewMsgSetCursorArrow), 0);
    EXPECT_TRUE(surface.DoesChildViewExist(1));
    EXPECT_EQ(surface.GetChildList().GetBottom(), &twin);
}

TEST_F(ContainerTest, BubbleTipsPointAtTheCentreOfAChild) {
    tree.panel->BubbleTipRun(22, "hint");
    // The button's centre in surface coordinates is 200,30: the panel's offset 100,10 plus the
    // button's centre inside the panel.
    EXPECT_EQ(surface.bubbles, std::vector<std::string>({"hint@200,30"}));
    tree.panel->BubbleTipRun(404, "none");
    EXPECT_EQ(surface.bubbles.back(), "none@100,10") << "an empty rect for a missing child";
}

// A paint pass translates to each container's origin, skips children
// outside the update region and clips the rest; the tooltip child comes last.
TEST(ContainerPaint, ChildrenArePaintedInOrderClippedToTheUpdateRegion) {
    struct Case {
        bool clip;
        Log painted;
        std::vector<Box> clips;
    };
    const Case cases[] = {
        {true, {"a:paint@20,10", "tip:paint@20,10"}, {Box(20, 10, 70, 60), Box(0, 0, 50, 50)}},
        {false, {"a:paint@20,10", "b:paint@20,10", "tip:paint@20,10"}, {}},
    };
    for (const Case& c : cases) {
        EventLog log;
        TestSurface surface;
        TestPanel& panel = AddTestPanel(surface, 1, Box(20, 10, 120, 110), "panel", &log);
        // InitTooltip creates the tooltip child, which is painted after the panel's other
        // children.
        panel.InitTooltip<TestView>();
        TestView& tip = static_cast<TestView&>(*FakeTable::GetInstance().GetItemFromHandle(panel.GetTooltipChild()));
        tip.name = "tip";
        tip.log = &log;
        AddTestView(panel, 2, Box(0, 0, 50, 50), "a", &log);
        AddTestView(panel, 3, Box(60, 60, 90, 90), "b", &log);
        AddTestView(panel, 4, Box(0, 0, 10, 10), "hidden", &log).MessageSendSetBool(kViewMsgSetVisible, false);
        if (!c.clip) panel.ChildrenClipSet(false);  // climbs to the surface
        FakePaintContext context;
        // The update region is in surface coordinates and covers exactly a, because the panel sits
        // at 20,10 and a spans 0 to 50 inside it. b, at 60 to 90, falls outside and is skipped
        // while clipping is on; hidden is never painted.
        context.region = LRectangle(20, 10, 70, 60);
        surface.Paint(context);
        EXPECT_EQ(log, c.painted);
        // With clipping on, the panel clips to the region, and a is then clipped to its own box in
        // panel coordinates.
        EXPECT_EQ(context.clipBoxes, c.clips);
        // After the pass the context is back as it started: no clip depth, no translation, and
        // bounds at the entry region.
        EXPECT_EQ(context.clipDepth, 0);
        EXPECT_EQ(context.translateX, 0.0f);
        EXPECT_EQ(context.bounds.left, 20) << "bounds back to the region of entry";
        EXPECT_EQ(context.bounds.right, 70);
        EXPECT_TRUE(context.textHint);
    }
}

TEST(ChildCreation, TheThreeFormsGiveTheRectAndRegisterTheView) {
    EventLog log;
    TestSurface surface;
    // The id-only form gives an empty rect at 0,0. The float form takes x, y, width and height, so
    // 10 + 30 and 20 + 40 give the right and bottom edges. A Box is stored as given, even with its
    // right edge left of its left edge.
    TestView& a = surface.AddNewChildView<TestView>(5);
    TestView& b = surface.AddNewChildView<TestView>(5, 10.0f, 20.0f, 30.0f, 40.0f);
    TestView& c = surface.AddNewChildView<TestView>(6, Box(1, 2, 0, -5));
    EXPECT_EQ(a.GetRect(), Box(0, 0, 0, 0));
    EXPECT_EQ(b.GetRect(), Box(10, 20, 40, 60));
    EXPECT_EQ(c.GetRect(), Box(1, 2, 0, -5)) << "stored unchanged";
    EXPECT_EQ(surface.GetChildList().GetTop(), &a);
    EXPECT_EQ(surface.GetChildList().GetBottom(), &c);
    EXPECT_EQ(FakeTable::GetInstance().GetItemFromHandle(b.GetViewHandle()), &b);
    bool visible = false;
    // This first query runs while both children with id 5 are visible; only the result after a is
    // hidden is checked.
    surface.MessageChildGetBool(5, kViewMsgGetVisible, visible);
    a.MessageSendSetBool(kViewMsgSetVisible, false);
    surface.MessageChildGetBool(5, kViewMsgGetVisible, visible);
    EXPECT_FALSE(visible) << "the first child with the id answers";
}

// A composite view builds its children in ViewInit, where it is already
// registered and findable; they are in place when the outer call returns.
class CompositeView : public TestPanel {
public:
    CompositeView(FakeContainer& parent, int id, const Box& rect) : TestPanel(parent, id, rect) {}
    void ViewInit() override {
        foundSelfById = GetParent().DoesChildViewExist(GetId());
        ownHandleValid = GetViewHandle().IsValid();
        // Each level adds one child with the next id until id 3, so the tree is three deep and the
        // third view has no children.
        if (GetId() < 3) AddNewChildView<CompositeView>(GetId() + 1, Box(0, 0, 5, 5));
    }
    bool foundSelfById = false;
    bool ownHandleValid = false;
};

TEST(ChildCreation, ACompositeHasItsWholeSubtreeWhenTheCallReturns) {
    TestSurface surface;
    CompositeView& top = surface.AddNewChildView<CompositeView>(1, Box(0, 0, 50, 50));
    EXPECT_TRUE(top.foundSelfById);
    EXPECT_TRUE(top.ownHandleValid);
    auto* second = dynamic_cast<CompositeView*>(top.GetChildList().GetTop());
    ASSERT_NE(second, nullptr);
    auto* third = dynamic_cast<CompositeView*>(second->GetChildList().GetTop());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetId(), 3);
    EXPECT_TRUE(third->GetChildList().IsEmpty());
}

}  // namespace
