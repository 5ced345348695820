// The tree view in a real window, driven through the X server: expanding,
// editing in place, check boxes of a long list, double clicks, and a row
// deleted before the view draws again.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/controls/control_command_keys.h"
#include "mac/lists/outline/cocoa_outline_view_header_cell.h"
#include "mac/lists/outline/cocoa_tree_view_impl.h"
#include "mac/lists/outline/cocoa_tree_view_manager.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "counting_drag_source.h"
#include "resource_images.h"
#include "test_window.h"

namespace {

// The control ID given to both the scroll view and the tree; an in-place edit reports it back as
// its controlId.
constexpr int kTree = 30;
// Command numbers the tests register with the manager or the tree and then count in w.commands;
// each differs from the others, so Count tells them apart, and the drag test's kDragStart
// continues the series.
constexpr int kClick = 901, kDoubleClick = 902, kSelection = 903, kCheck = 904, kRightClick = 905, kFocus = 906;
// The single column's identifier, used to begin edits, to bind a header cell and to name the sort
// descriptor; the header test shows that a cell bound to another column gets no chevron.
const std::string kColumn = LCocoaTreeViewManager::kColumnID;
using Part = zephon::ui::TreeView::CellPart;

// A tree that answers as a list view does, for what the cells' text fields
// do only there.
class ListLikeTree : public LCocoaTreeViewImpl {
public:
    using LCocoaTreeViewImpl::LCocoaTreeViewImpl;
    // Answering true sends the tree down its list-view path; only the list test uses it, through
    // Open's listLike argument.
    bool isListView() const override { return true; }
};

// Each test calls Open before touching the tree, since host, tree and manager are null until then;
// TearDown copes with a test that never opened.
class TreeViewTest : public GuiTest {
protected:
    // The flags and the dark theme reach the tree before the scroll view is added to the window,
    // and the recorded commands are cleared last, so Count sees only what the test itself
    // triggers.
    void Open(uint32_t flags, bool dark = false, bool listLike = false) {
        ShowAt(w, 120, 120, 360, 300);
        // Waits up to 2000 ms for the window to record that command; the result is not asserted,
        // so a timeout lets setup go on.
        WaitFor([&] { return std::find(w.commands.begin(), w.commands.end(), 0x77726479) != w.commands.end(); }, 2000);
        host = std::make_shared<LCustomCocoaScrollView>(LMakeRect(10, 10, 320, 260), kTree);
        host->setHasVerticalScroller(true);
        // Both kinds fill the host's 320 by 260 frame from its origin; listLike alone picks the
        // subclass.
        tree = listLike ? std::make_shared<ListLikeTree>(LMakeRect(0, 0, 320, 260), &w)
                        : std::make_shared<LCocoaTreeViewImpl>(LMakeRect(0, 0, 320, 260), &w);
        tree->setID(kTree);
        tree->setDefaultSettingsAndFlags(LTreeFlags{flags});
        // Before it is in the window, the view takes the theme it is given.
        if (dark) tree->enableDarkTheme(true);
        manager = std::make_shared<LCocoaTreeViewManager>(tree.get(), &w);
        tree->setManager(manager);
        tree->setScrollView(host.get());
        host->setSubView(tree);
        // Once in the window the views are laid out and drawn; the pump lets that happen before
        // any test asks for row geometry.
        w.GetWindowHandle()->addSubview(host);
        Pump(100);
        w.commands.clear();
    }

    // The scroll view leaves the window before the fixture drops its own references and before the
    // base fixture tears down.
    void TearDown() override {
        if (host) host->removeFromSuperview();
        tree.reset();
        host.reset();
        GuiTest::TearDown();
    }

    // The centre of a part of an item's row, in the tree's points.
    bool At(LTreeNode* item, Part part, double& x, double& y) {
        // Always column 0; tests assert the returned bool before using x and y, so a part not
        // shown fails the test instead of clicking at 0,0.
        return tree->platformTree().PartCenter(item, 0, part, x, y);
    }

    // Counting rather than finding catches duplicates: a command sent twice gives 2, not a pass.
    int Count(int command) const { return int(std::count(w.commands.begin(), w.commands.end(), command)); }

    // Records every command the window receives, in order; Open clears it once setup is done.
    RecordingWindow w;
    std::shared_ptr<LCustomCocoaScrollView> host;
    std::shared_ptr<LCocoaTreeViewImpl> tree;
    std::shared_ptr<LCocoaTreeViewManager> manager;
};

// Rows are A, B with B1 and B2, and C; with B collapsed three rows show, and opening B puts B1 at
// row 2 after A at 0 and B at 1.
TEST_F(TreeViewTest, ExpanderSetsExpanded) {
    Open(0);
    manager->addItemLast("A", nullptr, -1, 0);
    LTreeNode* b = manager->addItemLast("B", nullptr, -1, 0);
    LTreeNode* b1 = manager->addItemLast("B1", b, -1, 0);
    manager->addItemLast("B2", b, -1, 0);
    manager->addItemLast("C", nullptr, -1, 0);
    // Collapsing before the pump gives a known closed start whatever the default state of a new
    // parent.
    manager->collapseItem(b);
    Pump(100);
    ASSERT_FALSE(b->representedObject()->isExpanded());
    double x = 0, y = 0;
    ASSERT_TRUE(At(b, Part::kExpander, x, y));
    Click(*tree, x, y);
    ASSERT_TRUE(WaitFor([&] { return b->representedObject()->isExpanded(); }));
    EXPECT_EQ(tree->itemAtRow(2), b1);
    EXPECT_EQ(manager->getItemIndex(b1), 2);
    ASSERT_TRUE(At(b, Part::kExpander, x, y));
    Click(*tree, x, y);
    ASSERT_TRUE(WaitFor([&] { return !b->representedObject()->isExpanded(); }));
    // A hidden child has no visible index, so closing B turns B1's 2 into -1.
    EXPECT_EQ(manager->getItemIndex(b1), -1);
}

// Records each EvLabelEdited call in three parallel vectors, so a test can check how many reports
// came and each one's arguments; the text is copied into a std::string for reading after the
// callback returns.
class Edits : public LTreeViewLabelEditHandler {
public:
    void EvLabelEdited(int controlId, LTreeNode* item, const char* text) override {
        ids.push_back(controlId);
        items.push_back(item);
        texts.push_back(text);
    }
    std::vector<int> ids;
    std::vector<LTreeNode*> items;
    std::vector<std::string> texts;
};

// The kEditable flag is what lets beginEditing open an editor on the label.
TEST_F(TreeViewTest, InPlaceEditReportsOnce) {
    Open(LTreeFlags::kEditable);
    Edits edits;
    manager->setEditHandler(&edits);
    manager->addItemLast("first", nullptr, -1, 0);
    LTreeNode* second = manager->addItemLast("second", nullptr, -1, 0);
    Pump(100);
    manager->selectItem(second);
    tree->beginEditing(*second, kColumn);
    ASSERT_TRUE(WaitFor([&] { return tree->isEditingNode(*second); }));
    Pump(100);
    // The reported text is "z", not "secondz", so the typed key replaces the whole label text in
    // the editor.
    Type(XK_z);
    Type(XK_Return);
    ASSERT_TRUE(WaitFor([&] { return !edits.texts.empty(); }));
    // The extra pump after the first report gives any second report time to arrive before the size
    // is checked.
    Pump(200);
    ASSERT_EQ(edits.texts.size(), 1u);
    EXPECT_EQ(edits.texts[0], "z");
    EXPECT_EQ(edits.ids[0], kTree);
    EXPECT_EQ(edits.items[0], second);
    // The owner decides: the text is unchanged until it sets it.
    char buffer[260];
    EXPECT_STREQ(manager->getText(buffer, second), "second");
}

// 500 rows, with row 470 checked by code and row 480 checked by a click after scrolling to the end
// and back, so the click must reach row 480 and not the row a reused cell last showed.
TEST_F(TreeViewTest, CheckBoxOfAScrolledRowActsOnThatRow) {
    Open(LTreeFlags::kCheckBoxes);
    manager->setCheckStateChangeCommand(kCheck);
    // createItem and assignRow add rows without a reload; the reload that follows makes the view
    // show all 500.
    for (int i = 0; i < 500; ++i) manager->assignRow(manager->createItem(("row " + std::to_string(i)).c_str(), -1, 0), nullptr, -1);
    manager->reloadAndRestoreSelections();
    // A programmatic change: the final count of 1 shows it sends no kCheck command.
    manager->changeCheckState(470, true);
    LTreeNode* target = manager->getItem(480);
    // Far down the list (the cells drawn at the top are long reused), then
    // back up to row 480.
    manager->ensureVisible(manager->getItem(499));
    ASSERT_TRUE(WaitFor([&] { return tree->isNodeOnScreen(*manager->getItem(499)); }));
    manager->ensureVisible(target);
    ASSERT_TRUE(WaitFor([&] { return tree->isNodeOnScreen(*target); }));
    Pump(100);
    double x = 0, y = 0;
    ASSERT_TRUE(At(target, Part::kCheck, x, y));
    Click(*tree, x, y);
    ASSERT_TRUE(WaitFor([&] { return Count(kCheck) == 1; }));
    EXPECT_TRUE(manager->isRowChecked(480));
    // Row 0 and both neighbours of 480 stay unchecked, so the click changed exactly the row under
    // it.
    for (int row : {0, 479, 481}) EXPECT_FALSE(manager->isRowChecked(row)) << row;
    // The programmatic check survives scrolling away and back, and a reload.
    manager->ensureVisible(manager->getItem(0));
    Pump(100);
    manager->reloadAndRestoreSelections();
    manager->ensureVisible(manager->getItem(470));
    Pump(100);
    EXPECT_TRUE(manager->isRowChecked(470));
    // FillCell asks the view what it would draw, so the check state is tested in the cell as well
    // as in the manager.
    zephon::ui::TreeCell cell;
    tree->FillCell(manager->getItem(470), 0, cell);
    EXPECT_TRUE(cell.checked);
    // Still 1: scrolling, reloading and the programmatic check add no command to the one click.
    EXPECT_EQ(Count(kCheck), 1);
}

// Two presses in place count as one click and one double click; the item is selected before the
// counts are cleared, so no selection change is expected.
TEST_F(TreeViewTest, DoubleClickSendsOnlyItsOwnCommand) {
    Open(0);
    manager->setClickCommand(kClick);
    manager->setDoubleClickCommand(kDoubleClick);
    manager->setSelectionChangeCommand(kSelection);
    LTreeNode* item = manager->addItemLast("item", nullptr, -1, 0);
    manager->selectItem(item);
    Pump(100);
    w.commands.clear();
    double x = 0, y = 0;
    ASSERT_TRUE(At(item, Part::kText, x, y));
    MovePointerTo(*tree, x, y);
    // Two press and release pairs with no motion between them, sent back to back.
    for (int press = 0; press < 2; ++press) {
        Button(1, true);
        Button(1, false);
    }
    ASSERT_TRUE(WaitFor([&] { return Count(kDoubleClick) == 1; }));
    // Waits further so that any late click or double click command would be counted.
    Pump(300);
    EXPECT_EQ(Count(kDoubleClick), 1);
    EXPECT_EQ(Count(kClick), 1);
    EXPECT_EQ(Count(kSelection), 0);
}

// The view hears of the removal at once, so drawing before any reload
// touches no freed row (AddressSanitizer watches).
TEST_F(TreeViewTest, DeletedItemIsGoneBeforeTheNextDraw) {
    // A parent with five children and a last top-level row; deleting the parent takes six rows and
    // the selected first child with it.
    Open(LTreeFlags::kCheckBoxes);
    LTreeNode* parent = manager->addItemLast("parent", nullptr, -1, 0);
    for (int i = 0; i < 5; ++i) manager->addItemLast(("child " + std::to_string(i)).c_str(), parent, -1, 0);
    LTreeNode* last = manager->addItemLast("last", nullptr, -1, 0);
    manager->selectItem(manager->firstChildOfItem(parent));
    Pump(100);
    manager->deleteItem(parent);
    // Forces a draw with no reload in between, the case the comment above describes.
    tree->setNeedsDisplay();
    Pump(200);
    EXPECT_EQ(manager->getItem(0), last);
    // Only one row remains, so index 1 is past the end and gives null.
    EXPECT_EQ(manager->getItem(1), nullptr);
    EXPECT_EQ(tree->platformTree().SelectedNodes().size(), 0u);
}

// Three nested beginUpdates keep redraw suspended until the third endUpdates; the group is opened
// once for the batch, closed around a block run while suspended, then opened again.
TEST_F(TreeViewTest, NestedBatchesOpenTheGroupOnce) {
    Open(0);
    // No row is selected in a new, empty tree, which gives -1.
    EXPECT_EQ(tree->firstSelectedRow(), -1);
    for (int i = 0; i < 3; ++i) tree->beginUpdates();
    EXPECT_TRUE(tree->isRedrawSuspended());
    bool groupClosedInBlock = false;
    tree->runBlockEvenIfSuspended([&] { groupClosedInBlock = !tree->isUpdateGroupOpen(); });
    EXPECT_TRUE(groupClosedInBlock);
    EXPECT_TRUE(tree->isUpdateGroupOpen());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tree->isRedrawSuspended());
        tree->endUpdates();
    }
    EXPECT_FALSE(tree->isRedrawSuspended());
    EXPECT_FALSE(tree->isUpdateGroupOpen());
    // Once for the batch, once again after the block.
    EXPECT_EQ(tree->updateGroupsOpened(), 2);
    // An endUpdates beyond the nesting depth leaves redraw running rather than suspending it
    // again.
    tree->endUpdates();
    EXPECT_FALSE(tree->isRedrawSuspended());
}

// A right click sends nothing until setCommandId ties kRightClick to keyCmdCtrlRightClick; the
// first click checks the silence.
TEST_F(TreeViewTest, RightClickSendsItsRegisteredCommandOnly) {
    Open(0);
    LTreeNode* item = manager->addItemLast("item", nullptr, -1, 0);
    Pump(100);
    double x = 0, y = 0;
    ASSERT_TRUE(At(item, Part::kText, x, y));
    // Button 3, the right button.
    Click(*tree, x, y, 3);
    Pump(200);
    EXPECT_EQ(Count(kRightClick), 0);
    tree->setCommandId(kRightClick, &keyCmdCtrlRightClick);
    Click(*tree, x, y, 3);
    ASSERT_TRUE(WaitFor([&] { return Count(kRightClick) == 1; }));
}

// For 100 by 20 bounds the title starts at x 10 left-aligned, -20 right-aligned and 0 centred; the
// chevron shows only when the header sorts, the cell's column is the sorted one and its title is
// not empty.
TEST_F(TreeViewTest, HeaderTitlePlaceAndSortChevron) {
    Open(0);
    LCocoaOutlineViewHeaderCell cell("Name");
    const CGRect bounds{{0, 0}, {100, 20}};
    struct Case {
        int alignment;
        double x;
    };
    for (Case k : {Case{LCocoaOutlineViewHeaderCell::kAlignLeft, 10}, Case{LCocoaOutlineViewHeaderCell::kAlignRight, -20},
                   Case{LCocoaOutlineViewHeaderCell::kAlignCenter, 0}}) {
        cell.setAlignment(k.alignment);
        EXPECT_EQ(cell.titleRectForBounds(bounds).origin.x, k.x) << k.alignment;
    }
    cell.setOutlineView(tree.get());
    cell.setTableColumn(kColumn);
    // A descending sort on kColumn; the false there is what later turns up in ascending.
    tree->setSortDescriptorsOnly({LSortDescriptor{kColumn, false, LCompareNatural}});
    bool ascending = true;
    EXPECT_FALSE(cell.showsSortIndicator(ascending));  // the header does not sort
    tree->setSortableHeader(true);
    ASSERT_TRUE(cell.showsSortIndicator(ascending));
    // showsSortIndicator writes the direction through its reference argument, here false from the
    // descriptor.
    EXPECT_FALSE(ascending);
    LCocoaOutlineViewHeaderCell other("Other");
    other.setOutlineView(tree.get());
    other.setTableColumn("OTHER");
    // A column other than the sorted one shows no chevron.
    EXPECT_FALSE(other.showsSortIndicator(ascending));
    LCocoaOutlineViewHeaderCell untitled("");
    untitled.setOutlineView(tree.get());
    untitled.setTableColumn(kColumn);
    // Same sorted column, but an empty title shows no chevron.
    EXPECT_FALSE(untitled.showsSortIndicator(ascending));
}

TEST_F(TreeViewTest, FocusSendsItsCommand) {
    Open(0);
    // A left click on a row's text moves focus into the tree, which sends kFocus once it is tied
    // to keyCmdTVFocusSet.
    tree->setCommandId(kFocus, &keyCmdTVFocusSet);
    LTreeNode* item = manager->addItemLast("item", nullptr, -1, 0);
    Pump(100);
    double x = 0, y = 0;
    ASSERT_TRUE(At(item, Part::kText, x, y));
    Click(*tree, x, y);
    ASSERT_TRUE(WaitFor([&] { return Count(kFocus) == 1; }));
}

// In a list view a press on a cell's text selects that row alone at once
// (the toolkit alone would wait for the release on a selected row), and no
// edit begins in another row than the selected one.
TEST_F(TreeViewTest, ListTextPressSelectsItsRowAloneAndEditsOnlyTheSelectedRow) {
    // Editable and list-like, with the light theme.
    Open(LTreeFlags::kEditable, false, true);
    LTreeNode* a = manager->addItemLast("a", nullptr, -1, 0);
    LTreeNode* b = manager->addItemLast("b", nullptr, -1, 0);
    LTreeNode* c = manager->addItemLast("c", nullptr, -1, 0);
    Pump(100);
    tree->selectNodes({a, c}, false);
    ASSERT_EQ(tree->platformTree().SelectedNodes().size(), 2u);
    double x = 0, y = 0;
    ASSERT_TRUE(At(c, Part::kText, x, y));
    MovePointerTo(*tree, x, y);
    Pump(50);
    // The press alone, with no release, must shrink the two-row selection to c.
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return tree->platformTree().SelectedNodes().size() == 1; }));
    EXPECT_EQ(tree->platformTree().SelectedNodes().front(), c);
    Button(1, false);
    // The focus is in the view, or in the editor the release began.
    EXPECT_TRUE(WaitFor([&] { return tree->isFocusWithin(); }));
    Pump(200);
    // Ends any edit the release may have started, so the next checks start from no edit.
    tree->endEditing();
    // b is not selected, so no edit begins and isEditing is still false after the pump.
    tree->beginEditing(*b, kColumn);
    Pump(200);
    EXPECT_FALSE(tree->isEditing());
    // c is the selected row, so its edit begins.
    tree->beginEditing(*c, kColumn);
    EXPECT_TRUE(WaitFor([&] { return tree->isEditingNode(*c); }));
    tree->endEditing();
}

// Rows dragged with the pointer within the application: the drag offers
// the tree row type, the dragged row becomes the selection, the drop target
// takes it as coming from this application, and the source hears the end
// once.
TEST_F(TreeViewTest, RowDragWithinTheApplication) {
    // A drag handler with no overrides; the manager is given one so row drags are handled.
    struct Handler : LTreeViewDragHandler {
    } handler;
    CountingDragSource source;
    // Counts entries and drops, records whether the dragging info had a source, and collects the
    // offered target types when the drop is performed.
    struct Target : LDropTargetBase {
        int entered = 0, performed = 0;
        bool fromApplication = false;
        std::vector<std::string> types;
        int EvDraggingEntered(const LDraggingInfo& info, LNativeView*) override {
            ++entered;
            fromApplication = info.hasDraggingSource;
            return 1;
        }
        void EvDraggingUpdated(const LDraggingInfo&, LNativeView*) override {}
        void EvDraggingExited(const LDraggingInfo&, LNativeView*) override {}
        void EvDraggingEnded() override {}
        bool EvPerformDragOperation(const LDraggingInfo& info, LNativeView*) override {
            ++performed;
            // The platform context is a GDK drag context; a null one leaves the list of types
            // empty.
            auto* context = static_cast<GdkDragContext*>(info.platformContext);
            for (GList* at = context != nullptr ? gdk_drag_context_list_targets(context) : nullptr; at != nullptr;
                 at = at->next) {
                // gdk_atom_name returns a newly allocated string, freed after it is copied into
                // types.
                gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(at->data));
                types.push_back(name);
                g_free(name);
            }
            return true;
        }
    } target;
    constexpr int kDragStart = 907;
    Open(0);
    manager->setDragStartCommand(kDragStart);
    manager->setTvDragHandler(&handler);
    manager->setDragSource(&source);
    manager->setDropTarget(&target);
    // Six rows with row 0 selected; the drag runs from row 1's text to row 4's.
    std::vector<LTreeNode*> rows;
    for (int i = 0; i < 6; ++i) rows.push_back(manager->addItemLast(("row " + std::to_string(i)).c_str(), nullptr, -1, 0));
    manager->selectItem(rows[0]);
    Pump(100);
    w.commands.clear();
    double x = 0, y = 0, toX = 0, toY = 0;
    ASSERT_TRUE(At(rows[1], Part::kText, x, y));
    ASSERT_TRUE(At(rows[4], Part::kText, toX, toY));
    MovePointerTo(*tree, x, y);
    Pump(50);
    Button(1, true);
    Pump(50);
    // Ten steps move x by 1 to 10 points and y in equal parts of the way to row 4, so step 5 is
    // half way; the pumps deliver each motion so the drag starts and passes over the rows.
    for (int step = 1; step <= 10; ++step) {
        MovePointerTo(*tree, x + step, y + (toY - y) * step / 10);
        Pump(30);
    }
    Pump(100);
    Button(1, false);
    // On failure the message prints the counters, showing which stage of the drag never happened.
    ASSERT_TRUE(WaitFor([&] { return target.performed == 1 && source.ended == 1; }))
        << target.entered << " " << target.performed << " " << source.ended << " " << Count(kDragStart);
    Pump(100);
    EXPECT_EQ(Count(kDragStart), 1);
    EXPECT_GE(target.entered, 1);
    EXPECT_TRUE(target.fromApplication);
    // The tree's row type must be among the types the drop target was offered.
    EXPECT_NE(std::find(target.types.begin(), target.types.end(), "com.trelmsoftware.LCocoaTreeViewRowModel"),
              target.types.end());
    // The dragged row 1 replaces row 0 as the selection.
    EXPECT_EQ(manager->getSelectedItem(), rows[1]);
    EXPECT_EQ(source.ended, 1);
    EXPECT_EQ(target.performed, 1);
    // The manager holds no drag session once the drag has ended.
    EXPECT_EQ(manager->dragSession(), nullptr);
}

// A 32-pixel image shows 16 points square, centred in its part; an 8-pixel
// one keeps its size.
TEST_F(TreeViewTest, ImagesAreDrawnSixteenPointsSquare) {
    // Registers image 7101 as a red square 32 pixels wide; 7102, 8 pixels wide, is added later.
    ResourceImages resources;
    resources.Add(7101, 32, 255, 0, 0);
    Open(0);
    // The list of image ids ends with 0.
    const unsigned ids[] = {7101, 0};
    manager->setImages(ids);
    // This item takes an image, where the other tests pass -1.
    LTreeNode* item = manager->addItemLast("item", nullptr, 0, 0);
    manager->reloadAndRestoreSelections();
    Pump(200);
    double x = 0, y = 0;
    ASSERT_TRUE(At(item, Part::kImage, x, y));
    auto red = [](const Rgb& p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    // A 16-point square centred on the part reaches 8 points each way, so ±7 is red and ±10 is
    // not.
    for (double dx : {-7.0, 0.0, 7.0}) EXPECT_TRUE(red(ViewPixel(*tree, x + dx, y))) << dx;
    for (double dx : {-10.0, 10.0}) EXPECT_FALSE(red(ViewPixel(*tree, x + dx, y))) << dx;
    // The same holds upward: 7 points above the centre is inside, 10 is outside.
    EXPECT_TRUE(red(ViewPixel(*tree, x, y - 7)));
    EXPECT_FALSE(red(ViewPixel(*tree, x, y - 10)));
    resources.Add(7102, 8, 255, 0, 0);
    const unsigned small[] = {7102, 0};
    manager->setImages(small);
    LTreeNode* other = manager->addItemLast("other", nullptr, 1, 0);
    manager->reloadAndRestoreSelections();
    Pump(200);
    ASSERT_TRUE(At(other, Part::kImage, x, y));
    // An 8-pixel image kept at its size reaches 4 each way, so +3 is red and +6 is not.
    EXPECT_TRUE(red(ViewPixel(*tree, x + 3, y)));
    EXPECT_FALSE(red(ViewPixel(*tree, x + 6, y)));
}

// Dark expanders: a white chevron in a 16-point box, pointing right when
// closed and down when open; the box grey 125 under the pointer.
TEST_F(TreeViewTest, DarkExpanderIsAWhiteChevron) {
    Open(0, true);
    LTreeNode* parent = manager->addItemLast("parent", nullptr, -1, 0);
    manager->addItemLast("child", parent, -1, 0);
    manager->collapseItem(parent);
    // The pointer is parked away from the expander so the first checks see it without hover.
    MovePointerTo(*tree, 300, 250);
    Pump(300);
    double x = 0, y = 0;
    // x and y come back as the expander box's corner; the offsets below, 0 to 16, are inside the
    // box.
    ASSERT_TRUE(tree->platformTree().ExpanderBox(parent, x, y));
    // White is anything above 150 in every channel; grey is within 3 of the given level.
    auto white = [](const Rgb& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    auto grey = [](const Rgb& p, int level) {
        return std::abs(p.r - level) <= 3 && std::abs(p.g - level) <= 3 && std::abs(p.b - level) <= 3;
    };
    // On the closed chevron's arms, and off the open one's.
    const double closedX = x + 7.75, closedY = y + 6.75, openX = x + 4.75, openY = y + 8.75;
    EXPECT_TRUE(white(ViewPixel(*tree, closedX, closedY)));
    EXPECT_TRUE(white(ViewPixel(*tree, x + 7.75, y + 10.25)));
    // When closed, the open chevron's point shows the background grey 48.
    EXPECT_TRUE(grey(ViewPixel(*tree, openX, openY), 48));
    EXPECT_TRUE(grey(ViewPixel(*tree, x + 1, y + 1), 48));
    manager->expandItem(parent);
    Pump(300);
    ASSERT_TRUE(tree->platformTree().ExpanderBox(parent, x, y));
    EXPECT_TRUE(white(ViewPixel(*tree, x + 4.75, y + 8.75)));
    EXPECT_TRUE(white(ViewPixel(*tree, x + 8.25, y + 8.75)));
    // After opening, the closed arm's point shows background grey, so the chevron really turned.
    EXPECT_TRUE(grey(ViewPixel(*tree, x + 7.75, y + 6.75), 48));
    // Under the pointer.
    MovePointerTo(*tree, x + 2, y + 2);
    // Hovering greys the whole box: both its near corner and its far corner, x + 14 and y + 14,
    // read 125.
    ASSERT_TRUE(WaitFor([&] { return grey(ViewPixel(*tree, x + 1, y + 1), 125); }));
    EXPECT_TRUE(grey(ViewPixel(*tree, x + 14, y + 14), 125));
    EXPECT_TRUE(white(ViewPixel(*tree, x + 4.75, y + 8.75)));
    MovePointerTo(*tree, 300, 250);
    // Moving away brings back the background 48.
    EXPECT_TRUE(WaitFor([&] { return grey(ViewPixel(*tree, x + 1, y + 1), 48); }));
}

// Grey 48 below the rows, white text on it.
TEST_F(TreeViewTest, DarkThemeBackground) {
    Open(0, true);
    ASSERT_TRUE(tree->isDarkThemeEnabled());
    manager->addItemLast("item", nullptr, -1, 0);
    Pump(300);
    // The point 150, 200 lies below the only row, on the view's own background.
    const Rgb below = ViewPixel(*tree, 150, 200);
    EXPECT_NEAR(below.r, 48, 2);
    EXPECT_NEAR(below.g, 48, 2);
    EXPECT_NEAR(below.b, 48, 2);
}

// Without a window the conversion gives 0, 0; with one, a point 30, 40 from the window's root
// origin gives 30 and 40 times Scale, say 60, 80 at scale 2.
TEST_F(TreeViewTest, ScreenPointsToWindowPixels) {
    // A tree and manager with no window, built before Open.
    LCocoaTreeViewImpl loose(LMakeRect(0, 0, 100, 100), nullptr);
    auto alone = std::make_shared<LCocoaTreeViewManager>(&loose, nullptr);
    LPointTemplate<int> none = alone->screenPointsToWindowPixels(300, 300);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    Open(0);
    zephon::ui::Point origin;
    ASSERT_TRUE(w.GetWindowHandle()->rootOrigin(origin));
    LPointTemplate<int> at = manager->screenPointsToWindowPixels(origin.x + 30, origin.y + 40);
    EXPECT_EQ(at.x, 30 * Scale());
    EXPECT_EQ(at.y, 40 * Scale());
}

// Typing a letter selects the row it begins; with Shift held it does not.
TEST_F(TreeViewTest, TypeSelectOnlyWithoutModifiers) {
    Open(0);
    LTreeNode* apple = manager->addItemLast("apple", nullptr, -1, 0);
    manager->addItemLast("banana", nullptr, -1, 0);
    LTreeNode* cherry = manager->addItemLast("cherry", nullptr, -1, 0);
    manager->selectItem(apple);
    double x = 0, y = 0;
    ASSERT_TRUE(At(apple, Part::kText, x, y));
    // The click puts keyboard focus in the tree, which type-select needs.
    Click(*tree, x, y);
    ASSERT_TRUE(WaitFor([&] { return tree->widget().HasFocus(); }));
    // Shift held with b leaves apple selected though banana begins with b.
    Type(XK_b, {XK_Shift_L});
    Pump(200);
    EXPECT_EQ(manager->getSelectedItem(), apple);
    Type(XK_c);
    ASSERT_TRUE(WaitFor([&] { return manager->getSelectedItem() == cherry; }));
    Type(XK_Escape);
}

}  // namespace
