// The outline manager's rows, walk, search, reloads, deleting, sorting and
// commands, without a display.

#include <gtest/gtest.h>
#include <glib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_outline_host.h"
#include "mac/lists/outline/cocoa_tree_view_manager.h"
#include "mac/lists/outline/sort_descriptor.h"

namespace {

// Selection-change command id; the tests look for it in host.commands.
constexpr int kSelectionCommand = 700;

// Runs every ready source of the default GLib context without blocking. Queued reloads only run
// here, so tests call it to let them fire.
void runPendingWork() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Rows A, B (B1, B2), C.
class OutlineRows : public ::testing::Test {
protected:
    // host.manager is set first because adding rows makes the host call back into the manager. The
    // counters are cleared after the tree is built, so building it does not count toward any test.
    void SetUp() override {
        host.manager = manager.get();
        manager->setSelectionChangeCommand(kSelectionCommand);
        a = add("A", nullptr);
        b = add("B", nullptr);
        b1 = add("B1", b);
        b2 = add("B2", b);
        c = add("C", nullptr);
        manager->collapseItem(b);
        host.commands.clear();
        host.selection.clear();
        host.reloads = 0;
    }

    // A parent is looked up by its text in the ID column, so fixture texts must be unique.
    // Position -1 appends at the end.
    LTreeNode* add(const char* text, LTreeNode* parent) {
        std::string parentText =
            parent != nullptr ? *parent->representedObject()->getColumnText(LCocoaTreeViewManager::kColumnID) : "";
        return manager->assignRow(manager->createItem(text, -1, 0), parentText.c_str(), -1);
    }

    // Stops at the first row with no node, so only the visible rows are listed.
    std::vector<std::string> rowTexts() {
        std::vector<std::string> texts;
        for (int row = 0; LTreeNode* node = manager->treeNodeOfRow(row); ++row)
            texts.push_back(*node->representedObject()->getColumnText(LCocoaTreeViewManager::kColumnID));
        return texts;
    }

    FakeOutlineHost host;
    // host is declared before manager, so it is built first and destroyed last, after the manager
    // that points at it.
    std::shared_ptr<LCocoaTreeViewManager> manager = std::make_shared<LCocoaTreeViewManager>(&host, nullptr);
    LTreeNode *a = nullptr, *b = nullptr, *b1 = nullptr, *b2 = nullptr, *c = nullptr;
};

// A new manager has no rows, treats row 0 as invalid, maps a null node to -1 and has no click
// command (-1).
TEST(OutlineManagerEmpty, HasNoRows) {
    FakeOutlineHost host;
    auto manager = std::make_shared<LCocoaTreeViewManager>(&host, nullptr);
    host.manager = manager.get();
    EXPECT_EQ(manager->rowCount(), 0u);
    EXPECT_EQ(manager->treeNodeOfRow(0), nullptr);
    EXPECT_FALSE(manager->isRowValid(0));
    EXPECT_EQ(manager->indexOfNode(nullptr), -1);
    EXPECT_EQ(manager->clickCommand(), -1);
}

// A row model without a delegate still defaults to showing its check box.
TEST(OutlineRowModel, WithoutDelegateAnswersNothing) {
    LCocoaOutlineViewRowModel row;
    EXPECT_EQ(row.getColumnItem("x"), nullptr);
    EXPECT_FALSE(row.getColumnText("x").has_value());
    EXPECT_TRUE(row.showCheckBox());
    EXPECT_FALSE(row.canHaveChildRows() || row.isExpanded() || row.checkboxState());
}

// rowCount gives 5 whether B is collapsed or not, while treeNodeOfRow and indexOfNode see only
// visible rows; b1 under the collapsed B is -1.
TEST_F(OutlineRows, NumbersVisibleRowsCollapsedAndExpanded) {
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(manager->rowCount(), 5u);
    EXPECT_EQ(manager->indexOfNode(b1), -1);
    manager->expandItem(b);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"A", "B", "B1", "B2", "C"}));
    EXPECT_EQ(manager->rowCount(), 5u);
    struct Case {
        LTreeNode* node;
        int row;
    };
    for (Case k : {Case{a, 0}, Case{b, 1}, Case{b1, 2}, Case{b2, 3}, Case{c, 4}}) {
        EXPECT_EQ(manager->indexOfNode(k.node), k.row);
        EXPECT_EQ(manager->treeNodeOfRow(k.row), k.node);
    }
    // Row 3 is B2, the second child of the second top-level row, so its path is {1, 1}.
    EXPECT_EQ(manager->indexPathOfRow(3), (std::vector<int>{1, 1}));
    // Counted below a start node.
    EXPECT_EQ(manager->treeNodeOfRow(1, b), b2);
    // In a flat view only the three top-level rows are counted.
    host.hierarchical = false;
    EXPECT_EQ(manager->rowCount(), 3u);
}

// Searches go forward from the given row and stop at the end. From row 2 with B collapsed, C
// matches at 2. From row 1, A lies behind, so the result is -1. Once B is expanded C is at row 4,
// and below b, b2 is row 1.
TEST_F(OutlineRows, SearchNeverWraps) {
    auto aOrC = [&](LTreeNode& node) { return &node == a || &node == c; };
    EXPECT_EQ(manager->searchForTreeNode(nullptr, 2, aOrC), 2);
    EXPECT_EQ(manager->searchForTreeNode(nullptr, 1, [&](LTreeNode& node) { return &node == a; }), -1);
    manager->expandItem(b);
    EXPECT_EQ(manager->searchForTreeNode(nullptr, 1, aOrC), 4);
    EXPECT_EQ(manager->searchForTreeNode(b, 1, [&](LTreeNode& node) { return &node == b2; }), 1);
}

// An unknown parent text resolves to the root, and the new row is appended after A, B and C at
// index 3. Position 0 puts B0 before B1.
TEST_F(OutlineRows, PlacesRowsByParentText) {
    EXPECT_EQ(manager->treeNodeOfRow("nobody", LCocoaTreeViewManager::kColumnID, nullptr), &manager->root());
    // Found also inside a collapsed row.
    EXPECT_EQ(manager->treeNodeOfRow("B2", LCocoaTreeViewManager::kColumnID, nullptr), b2);
    LTreeNode* top = manager->assignRow(manager->createItem("D", -1, 0), "nobody", -1);
    EXPECT_EQ(top->parentNode(), &manager->root());
    EXPECT_EQ(top->indexInParent(), 3);
    LTreeNode* first = manager->assignRow(manager->createItem("B0", -1, 0), "B", 0);
    EXPECT_EQ(b->childAt(0), first);
}

// Both the insertion and the removal reach the host during the calls themselves, and the removed B
// takes its children with it.
TEST_F(OutlineRows, TreeChangesReachTheViewAtOnce) {
    host.changes.clear();
    manager->assignRow(manager->createItem("D", -1, 0), nullptr, -1);
    manager->deleteItem(b);
    EXPECT_EQ(host.changes, (std::vector<std::string>{"insert", "remove"}));
    EXPECT_TRUE(host.removedNodeWasAlive);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"A", "C", "D"}));
}

// B (row 1) and B2 (row 3) are visible only because B was expanded. The restore sends no selection
// command but still leaves the manager marked as having seen a selection change.
TEST_F(OutlineRows, ReloadKeepsSelectionWithoutCommand) {
    manager->expandItem(b);
    host.selection = {b, b2};  // rows 1 and 3
    manager->reloadAndRestoreSelections();
    EXPECT_EQ(host.reloads, 1);
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{b, b2}));
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(manager->receivedSelectionChangeNotification());
    // A change outside a reload is reported.
    manager->outlineViewSelectionDidChange();
    EXPECT_EQ(host.commands, (std::vector<int>{kSelectionCommand}));
}

// b1 sits under the collapsed B, so it has no row and is not selected again.
TEST_F(OutlineRows, ReloadSkipsNodesWithoutRow) {
    std::vector<LTreeNode*> given{a, b1};
    manager->reloadAndRestoreGivenSelections(&given);
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{a}));
}

// Three queue calls in one turn produce a single reload, and none happens until the pending work
// runs.
TEST_F(OutlineRows, QueuedReloadsInOneTurnReloadOnce) {
    manager->queueReloadAndRestoreSelections(nullptr);
    manager->queueReloadAndRestoreSelections(nullptr);
    manager->queueReloadAndRestoreSelections(nullptr);
    EXPECT_EQ(host.reloads, 0);
    runPendingWork();
    EXPECT_EQ(host.reloads, 1);
    EXPECT_FALSE(manager->isReloadQueued());
}

// The true argument makes the manager reload at once with the queued nodes. The pending callback
// then finds nothing left and the count stays at 1.
TEST_F(OutlineRows, ReloadNowTakesTheQueuedSelection) {
    std::vector<LTreeNode*> queued{a, c};
    manager->queueReloadAndRestoreSelections(&queued);
    manager->ReloadAndRestoreSelectionsNow(true);
    EXPECT_EQ(host.reloads, 1);
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{a, c}));
    runPendingWork();
    EXPECT_EQ(host.reloads, 1);
    // A later queue without nodes keeps the selection of its own time.
    host.selection = {b};
    manager->queueReloadAndRestoreSelections(nullptr);
    runPendingWork();
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{b}));
    // Nothing pending: only the unconditional form reloads.
    manager->ReloadAndRestoreSelectionsNow(true);
    EXPECT_EQ(host.reloads, 2);
    manager->ReloadAndRestoreSelectionsNow();
    EXPECT_EQ(host.reloads, 3);
}

// Once async work is marked invalid, the pending callback neither reloads nor clears the queued
// flag.
TEST_F(OutlineRows, QueuedReloadDoesNothingOnceInvalid) {
    manager->queueReloadAndRestoreSelections(nullptr);
    manager->setAsyncValid(false);
    runPendingWork();
    EXPECT_EQ(host.reloads, 0);
    EXPECT_TRUE(manager->isReloadQueued());
}

// C is deleted between queueing and running, so only A is selected again.
TEST_F(OutlineRows, QueuedNodesDeletedMeanwhileAreDropped) {
    std::vector<LTreeNode*> queued{a, c};
    manager->queueReloadAndRestoreSelections(&queued);
    manager->deleteItem(c);
    runPendingWork();
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{a}));
}

// Row 1 is B, which goes with its hidden children while A and C stay selected. Rows -1 and 7 are
// out of range and delete nothing.
TEST_F(OutlineRows, DeleteRowKeepsTheOtherSelectedRows) {
    host.selection = {a, b, c};
    manager->deleteRow(1);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{a, c}));
    for (int row : {-1, 7}) {
        manager->deleteRow(row);
        EXPECT_EQ(rowTexts(), (std::vector<std::string>{"A", "C"}));
    }
}

// b1 leaves the selection through the host's removal of B's descendants.
TEST_F(OutlineRows, DeletingARowWithSelectedChildrenForgetsThem) {
    manager->expandItem(b);
    host.selection = {a, b1};
    manager->deleteRow(1);
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{a}));
}

// A descending natural sort on the ID column is ignored until the header is sortable. Then it
// reorders the rows and is kept as the manager's first descriptor.
TEST_F(OutlineRows, HeaderClickSortsOnlyWhenSortable) {
    host.setSortDescriptorsOnly({LSortDescriptor{LCocoaTreeViewManager::kColumnID, false, LCompareNatural}});
    manager->outlineViewSortDescriptorsDidChange();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"A", "B", "C"}));
    host.sortableHeader = true;
    manager->outlineViewSortDescriptorsDidChange();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_FALSE(manager->sortDescriptors().front().ascending);
}

// Only the sign of the result is compared. Case is ignored, digit runs compare by value ("x2"
// before "X10", "9" before "10"), and "Item 07" equals "item 7". A prefix and the empty text come
// first.
TEST(OutlineSort, ComparesCaseInsensitivelyAndDigitRunsByValue) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    for (Case k : {Case{"x2", "X10", -1}, Case{"X10", "x2", 1}, Case{"abc", "ABD", -1}, Case{"Item 07", "item 7", 0},
                   Case{"a", "ab", -1}, Case{"9", "10", -1}, Case{"", "a", -1}}) {
        int order = LCompareNatural(k.a, k.b);
        EXPECT_EQ((order > 0) - (order < 0), k.order) << k.a << " / " << k.b;
    }
}

// Every pair orders by the keys as the comparison orders the texts.
TEST(OutlineSort, NaturalKeysOrderAsTheComparison) {
    // Covers punctuation, leading zeros, decimal-like texts, non-ASCII bytes and a 300-digit run
    // too long for any built-in integer. Every ordered pair is checked, including each text
    // against itself.
    const std::vector<std::string> texts{"x2",   "X10", "abc",  "ABD",  "Item 07", "item 7", "a",     "ab",
                                         "9",    "10",  "",     "a1",   "a-",      "aa",     "a 1",   "007",
                                         "7",    "0",   "00",   "1.5",  "1.10",    "a1b",    "a01c",  "Z",
                                         "~",    "a9z", "a10",  "\xC3\xA9", "e",       "1/2",    "1:2",   std::string(300, '9')};
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const int order = LCompareNatural(a, b);
            const int keyOrder = LNaturalSortKey(a).compare(LNaturalSortKey(b));
            EXPECT_EQ((order > 0) - (order < 0), (keyOrder > 0) - (keyOrder < 0)) << a << " / " << b;
        }
}

// getRoot returns the first top-level row, "X10", so the three children go under it. Sorting
// reorders both levels while X10 is collapsed, keeps it selected and sends no selection command.
TEST_F(OutlineRows, SortRowsOrdersEveryLevelNaturally) {
    manager->deleteAllRows();
    for (const char* text : {"X10", "x2", "item"}) manager->addItemLast(text, nullptr, -1, 0);
    LTreeNode* parent = manager->getRoot();
    for (const char* text : {"b3", "B20", "a"}) manager->addItemLast(text, parent, -1, 0);
    manager->collapseItem(parent);
    host.selection = {parent};
    manager->sortRows();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"item", "x2", "X10"}));
    manager->expandItem(parent);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"item", "x2", "X10", "a", "b3", "B20"}));
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{parent}));
    EXPECT_TRUE(host.commands.empty());
}

// The same edit on C is begun before each step, and every one of expanding, reloading and deleting
// a row ends it.
TEST_F(OutlineRows, EditsEndOnExpandReloadAndDelete) {
    host.editable = true;
    for (auto step : std::vector<std::function<void()>>{[&] { manager->expandItem(b); },
                                                        [&] { manager->reloadAndRestoreSelections(); },
                                                        [&] { manager->deleteRow(0); }}) {
        host.beginEditing(*c, LCocoaTreeViewManager::kColumnID);
        step();
        EXPECT_FALSE(host.isEditing());
    }
}

// C is visible row 2 because B is collapsed. Nothing ends while the host is not editable, and rows
// -1, 0 and 9 are not the edited row.
TEST_F(OutlineRows, EndRowEditingEndsOnlyThatRowsEdit) {
    host.beginEditing(*c, LCocoaTreeViewManager::kColumnID);
    manager->endRowEditing(2);
    EXPECT_TRUE(host.isEditing());  // not editable: nothing ends
    host.editable = true;
    for (int row : {-1, 0, 9}) {
        manager->endRowEditing(row);
        EXPECT_TRUE(host.isEditing()) << row;
    }
    manager->endRowEditing(2);
    EXPECT_FALSE(host.isEditing());
}

// The cell is drawn again and its edit goes on, still heard by the manager.
TEST_F(OutlineRows, ReloadingACellKeepsItsEdit) {
    host.editable = true;
    // The field is taken before the edit so the test can later check that the manager still
    // observes this same field.
    LCocoaOutlineViewTextField& field = *manager->viewForTableColumn(LCocoaTreeViewManager::kColumnID, *c).textField();
    host.beginEditing(*c, LCocoaTreeViewManager::kColumnID);
    const int before = host.rowReloads;
    // Only row 2 is reloaded: one row reload, with the edit and the manager's observation of the
    // field both kept.
    manager->reloadCellPreservingFocusAtRow(2, 0);
    EXPECT_EQ(host.rowReloads, before + 1);
    EXPECT_TRUE(host.isEditingNode(*c));
    EXPECT_TRUE(manager->isObserving(field));
}

// A dragged view is forgotten once it is gone.
TEST(OutlineDrag, DraggedViewIsClearedWithItsView) {
    struct Source : LDragSource {
    } source;
    auto host = std::make_unique<FakeOutlineHost>();
    auto manager = std::make_shared<LCocoaOutlineViewManager>(host.get(), nullptr);
    host->manager = manager.get();
    LTreeNode* node = manager->assignRow(std::make_shared<LCocoaOutlineViewRowModel>(), nullptr, -1);
    EXPECT_EQ(manager->pasteboardWriterForItem(*node), nullptr);
    EXPECT_EQ(LCocoaOutlineViewManager::draggedView(), nullptr);
    manager->setDragSource(&source);
    EXPECT_EQ(manager->pasteboardWriterForItem(*node), node->representedObject());
    EXPECT_EQ(LCocoaOutlineViewManager::draggedView(), host.get());
    manager.reset();
    host.reset();
    EXPECT_EQ(LCocoaOutlineViewManager::draggedView(), nullptr);
}

// Without a drag source, only the selection changes. With one, the session is remembered and the
// start command goes out once. An end for another session is ignored; the matching end reaches the
// source once and clears the session and the dragged items.
TEST_F(OutlineRows, DragSessionSelectsItsRowsAndEndsOnce) {
    struct Source : LDragSource {
        int ended = 0;
        void EvDraggingEnded(const LDraggingInfo& info) override {
            ++ended;
            LDragSource::EvDraggingEnded(info);
        }
    } source;
    constexpr int kDragStart = 720;
    manager->setDragStartCommand(kDragStart);
    int session = 0, other = 0;
    // Without a drag source the rows are selected and nothing else happens.
    manager->draggingSessionWillBegin(&session, {a, c});
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{a, c}));
    EXPECT_EQ(manager->dragSession(), nullptr);
    manager->setDragSource(&source);
    manager->draggingSessionWillBegin(&session, {b});
    EXPECT_EQ(host.selectedNodes(), (std::vector<LTreeNode*>{b}));
    EXPECT_EQ(manager->dragSession(), &session);
    EXPECT_EQ(std::count(host.commands.begin(), host.commands.end(), kDragStart), 1);
    LDraggingInfo info;
    manager->draggingSessionEnded(&other, info);
    EXPECT_EQ(source.ended, 0);
    manager->draggingSessionEnded(&session, info);
    EXPECT_EQ(source.ended, 1);
    EXPECT_EQ(manager->dragSession(), nullptr);
    EXPECT_TRUE(manager->draggedItems().empty());
}

// A drag with no dragging source is from outside: it is refused, without the target hearing of it,
// until the drop target's format is kDragFormatFilePaths. A drag from inside reaches any target.
TEST(OutlineDrag, DropsFromOutsideNeedAFilesTarget) {
    struct Target : LDropTargetBase {
        explicit Target(unsigned format) { dropFormat = format; }
        int entered = 0;
        int EvDraggingEntered(const LDraggingInfo&, LNativeView*) override { return ++entered, 1; }
        void EvDraggingUpdated(const LDraggingInfo&, LNativeView*) override {}
        void EvDraggingExited(const LDraggingInfo&, LNativeView*) override {}
        void EvDraggingEnded() override {}
        bool EvPerformDragOperation(const LDraggingInfo&, LNativeView*) override { return true; }
    };
    FakeOutlineHost host;
    auto manager = std::make_shared<LCocoaOutlineViewManager>(&host, nullptr);
    LDraggingInfo outside, inside;
    inside.hasDraggingSource = true;
    Target text(0x54455854), files(kDragFormatFilePaths);
    manager->setDropTarget(&text);
    EXPECT_EQ(manager->draggingEntered(outside, nullptr), 0);
    EXPECT_FALSE(manager->performDragOperation(outside, nullptr));
    EXPECT_EQ(text.entered, 0);
    EXPECT_EQ(manager->draggingEntered(inside, nullptr), 1);
    manager->setDropTarget(&files);
    EXPECT_EQ(manager->draggingUpdated(outside, nullptr), 1);
    EXPECT_TRUE(manager->performDragOperation(outside, nullptr));
}

}  // namespace
