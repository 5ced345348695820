/*
 * Tests LHandleTable, which maps handles to item pointers and answers handle 0, freed,
 * never-written and out-of-range handles with one fixed error item. It also tests the error view
 * and error window that the view fakes use as that item. Handles count up from 1, and slot 0 holds
 * the error item. Once 1023 items are in, the table holds 1024 slots and searches for a free one
 * from where its last search succeeded, wrapping round. It doubles only when no slot is free. A
 * handle to a reused slot differs from the handle that slot had before, so stale handles keep
 * resolving to the error item.
 */
#include "library/view/handle_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/library/view/view_fakes.h"

namespace {

// The table's algorithm does not look at its items, so plain ints stand in.
struct IntTable {
    // Slot 0 and every empty slot resolve to this int's address, so each test checks a miss by
    // comparing At() against &errorItem.
    int errorItem = -1;
    // Sized once and never resized, so each &items[n] stays a distinct, stable address for every
    // id used below, up to 3000.
    std::vector<int> items = std::vector<int>(4096);
    // Declared after errorItem, so errorItem exists when its address is handed to the table.
    LHandleTable<int> table{&errorItem};

    // The argument only picks which items address is stored; it does not choose the handle id,
    // which comes from the table.
    LHandle<int> Add(size_t item) { return table.AddItem(&items[item]); }
    int* At(const LHandleConst<int>& handle) const { return table.GetItemFromHandle(handle); }
};

// Two adds give ids 1 and 2. Id 3 is inside the table but never written, and 500 lies above every
// id handed out. Both resolve to the error item, as does the default handle 0.
TEST(HandleTable, HandsOutOneUpwardsAndNeverZero) {
    IntTable t;
    const LHandle<int> first = t.Add(0);
    const LHandle<int> second = t.Add(1);
    EXPECT_EQ(first.GetHandleId(), 1u);
    EXPECT_EQ(second.GetHandleId(), 2u);
    EXPECT_EQ(t.At(first), &t.items[0]);
    EXPECT_EQ(t.At(LHandle<int>()), &t.errorItem) << "handle 0";
    EXPECT_EQ(t.At(LHandle<int>(3)), &t.errorItem) << "never written";
    EXPECT_EQ(t.At(LHandle<int>(500)), &t.errorItem) << "above the highest";
    EXPECT_FALSE(LHandle<int>().IsValid());
}

TEST(HandleTable, RemovedHandlesResolveToTheErrorItem) {
    IntTable t;
    const LHandle<int> handle = t.Add(0);
    t.table.RemoveItem(handle);
    EXPECT_EQ(t.At(handle), &t.errorItem);
    t.table.RemoveItem(LHandle<int>());  // slot 0 stays the error item
    t.table.RemoveItem(LHandle<int>(900));
    EXPECT_EQ(t.At(LHandle<int>()), &t.errorItem);
}

TEST(HandleTable, AFullTableReusesFreedSlotsBeforeGrowing) {
    IntTable t;
    std::vector<LHandle<int>> handles;
    // 1023 adds fill slots 1 to 1023 of 1024, leaving no free slot.
    for (size_t i = 0; i < 1023; ++i) handles.push_back(t.Add(i));
    EXPECT_EQ(handles.back().GetTableIndex(), 1023u);
    EXPECT_EQ(t.table.GetCapacity(), 1024u);

    // Freed slots are found from where the last search succeeded.
    t.table.RemoveItem(handles[899]);
    t.table.RemoveItem(handles[4]);
    // The last successful search ended at slot 1023, so this one wraps and meets slot 5 (freed
    // from handles[4]) before slot 900. The next search starts at 5 and finds 900.
    const LHandle<int> reuseA = t.Add(2000);
    const LHandle<int> reuseB = t.Add(2001);
    EXPECT_EQ(reuseA.GetTableIndex(), 5u);
    EXPECT_EQ(reuseB.GetTableIndex(), 900u);
    t.table.RemoveItem(handles[2]);
    // From slot 900 nothing above is free, so the search wraps and finds slot 3, freed from
    // handles[2].
    EXPECT_EQ(t.Add(2002).GetTableIndex(), 3u) << "the search wraps round to the start";
    EXPECT_EQ(t.table.GetCapacity(), 1024u);

    // Every slot is full again, so this add doubles the table to 2048 and uses the first new slot,
    // 1024.
    const LHandle<int> grown = t.Add(2003);
    EXPECT_EQ(t.table.GetCapacity(), 2048u);
    EXPECT_EQ(grown.GetHandleId(), 1024u);
    EXPECT_EQ(t.At(grown), &t.items[2003]);
    EXPECT_EQ(t.At(handles[500]), &t.items[500]) << "old slots survive the growth";
    // Id 2000 lies in the new half and was never written.
    EXPECT_EQ(t.At(LHandle<int>(2000)), &t.errorItem) << "new slots hold the error item";
}

// A handle to a freed slot must never reach the view that reuses the slot:
// it would get that view's keys and focus.
TEST(HandleTable, AnOldHandleNeverReachesTheViewThatReusesItsSlot) {
    IntTable t;
    std::vector<LHandle<int>> handles;
    // Filling the table forces the next add to reuse the slot just freed, slot 10.
    for (size_t i = 0; i < 1023; ++i) handles.push_back(t.Add(i));
    const LHandle<int> old = handles[9];
    t.table.RemoveItem(old);
    const LHandle<int> reused = t.Add(3000);
    ASSERT_EQ(reused.GetTableIndex(), old.GetTableIndex());
    // Same slot index but unequal handles, so the handle carries more than the index. That is what
    // keeps the old handle from resolving to the new item.
    EXPECT_NE(reused, old);
    EXPECT_EQ(t.At(reused), &t.items[3000]);
    EXPECT_EQ(t.At(old), &t.errorItem);
    t.table.RemoveItem(old);  // a stale removal frees nothing
    EXPECT_EQ(t.At(reused), &t.items[3000]);
}

// FakeTable is a single shared instance whose error item is the shared FakeErrorView. A view's
// handle resolves to the view until the surface deletes it, and after that the same handle
// resolves to an error view.
TEST(HandleTable, TheSharedTableResolvesFreeSlotsToTheErrorView) {
    FakeTable& table = FakeTable::GetInstance();
    EXPECT_EQ(&FakeTable::GetInstance(), &table);
    EXPECT_EQ(table.GetErrorItem(), &FakeErrorView::GetErrorInstance());
    EXPECT_EQ(table.GetItemFromHandle(FakeHandle()), &FakeErrorView::GetErrorInstance());
    TestSurface surface;
    EventLog log;
    TestView& view = AddTestView(surface, 1, Box(0, 0, 10, 10), "v", &log);
    const FakeHandle handle = view.GetViewHandle();
    EXPECT_EQ(table.GetItemFromHandle(handle), &view);
    EXPECT_FALSE(FakeErrorView::IsViewError(&view));
    EXPECT_FALSE(FakeErrorView::IsViewError(&surface));
    surface.DeleteChildView(1);
    EXPECT_TRUE(FakeErrorView::IsViewError(table.GetItemFromHandle(handle)));
}

// Every call below must return without effect on a null object. The error view's parent is the
// error window, and the error window is its own parent, so climbing parents stops there.
TEST(ErrorView, TheNullObjectsDoNothingAndAreTheirOwnRoots) {
    FakeErrorView& errorView = FakeErrorView::GetErrorInstance();
    FakeErrorWindow& errorWindow = FakeErrorWindow::GetErrorInstance();
    EXPECT_TRUE(FakeErrorView::IsViewError(&errorView));
    EXPECT_TRUE(FakeErrorView::IsViewError(&errorWindow));
    EXPECT_EQ(&errorView.GetParent(), &errorWindow);
    EXPECT_EQ(&errorWindow.GetParent(), &errorWindow);
    EXPECT_EQ(errorView.GetId(), 0);
    EXPECT_FALSE(errorView.GetViewHandle().IsValid());
    EXPECT_TRUE(errorView.GetRect().IsEmpty());

    FakePaintContext context;
    errorView.Paint(context);
    errorView.InvalidateView();
    errorView.InvalidateRect(Box(0, 0, 5, 5));
    errorWindow.Command(1, 2);
    errorWindow.InvalidateView();
    // It still answers the common messages like any view.
    bool visible = false;
    // The generic message path still answers: it returns 1 and reports the error view as visible.
    EXPECT_EQ(errorView.MessageSendGetBool(kViewMsgGetVisible, visible), 1);
    EXPECT_TRUE(visible);
}

// A root that is not a surface asks the error window; the questions end
// there with nothing, zero or false instead of climbing for ever.
TEST(ErrorView, ARootWithoutASurfaceGetsNeutralAnswers) {
    // A panel whose parent is the error window is a root with no surface. Each question that
    // climbs to a surface ends at the error window instead.
    FakeContainer& errorWindow = FakeErrorWindow::GetErrorInstance();
    TestPanel root(errorWindow, 1, Box(5, 5, 50, 50));
    EXPECT_EQ(root.MapCharacterUnitsToPixelsX(4.0f), 0);
    EXPECT_EQ(root.MapCharacterUnitsToPixelsY(4.0f), 0);
    EXPECT_EQ(root.GetPixelsFromLogicalPoints(3.0), 0.0f);
    // The screen rectangle is the panel's own box, so the error window adds no offset.
    EXPECT_EQ(root.ScreenRectGet(), Box(5, 5, 50, 50));
    EXPECT_FALSE(root.MouseCapture(root.GetViewHandle()));
    EXPECT_FALSE(root.IsCaptureActive()) << "the refused capture is rolled back";
    EXPECT_FALSE(root.MouseRelease());
    root.KeyboardFocusSet(FakeHandle(), true);
    root.CommandSendToParent();
    root.TooltipRunSystem("tip", 1, 1);
    root.TooltipCloseSystem();
    root.BubbleTipRun("bubble", 1, 1);
    root.ChildrenClipSet(false);
    root.ViewScroll(kViewScrollVertical, 3, Box(0, 0, 1, 1));
    EXPECT_EQ(root.ScrollOffsetGetX(), 0);
    EXPECT_EQ(root.GetWindowPtr(), nullptr);
    EXPECT_EQ(root.GetAdapter(), nullptr);
    // Unlike the null pointers above, the window handle answer for "none" is -1.
    EXPECT_EQ(root.GetWindowHandle(), -1);
    root.SetCursorTypeIBeam();
    root.ViewDestroy();
}

}  // namespace
