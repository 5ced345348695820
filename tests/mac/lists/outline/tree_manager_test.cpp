// The tree view's manager without a display: adding in place, texts,
// images, navigation, check states and the end of an in-place edit.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_outline_host.h"
#include "mac/lists/outline/cocoa_tree_view_check_button.h"
#include "mac/lists/outline/cocoa_tree_view_manager.h"
#include "mac/lists/outline/tree_flags.h"

namespace {

// Check-state command id; it should appear in host.commands only after a click on a check box.
constexpr int kCheckCommand = 811;

class TreeManager : public ::testing::Test {
protected:
    // host.manager is set first because adding items calls back into the manager through the host.
    void SetUp() override {
        host.manager = manager.get();
        manager->setCheckStateChangeCommand(kCheckCommand);
    }

    // getText fills a 260-byte buffer, which bounds the texts the length test expects.
    std::string text(LTreeNode* item) {
        char buffer[260];
        return manager->getText(buffer, item);
    }

    FakeOutlineHost host;
    std::shared_ptr<LCocoaTreeViewManager> manager = std::make_shared<LCocoaTreeViewManager>(&host, nullptr);
    // The ID column that holds each row's text, image and check box.
    const std::string column = LCocoaTreeViewManager::kColumnID;
};

// Bit 3 (8) means editable and bit 8 (256) means check boxes. Every other bit set reads as 0 for
// both.
TEST(TreeFlags, ReadBitsThreeAndEight) {
    EXPECT_EQ(LTreeFlags{8}.IsEditable(), 1);
    EXPECT_EQ(LTreeFlags{256}.IsCheckBoxes(), 1);
    EXPECT_EQ(LTreeFlags{~(8u | 256u)}.IsEditable() + LTreeFlags{~(8u | 256u)}.IsCheckBoxes(), 0);
}

TEST_F(TreeManager, GetTextCutsOnWholeCharacters) {
    struct Case {
        std::string text;
        size_t length;
    };
    const std::string euro = "\xE2\x82\xAC";
    std::string euros;
    for (int i = 0; i < 100; ++i) euros += euro;
    // 300 ASCII bytes are cut to 259, leaving room for the terminator. 100 three-byte characters
    // are cut to 258 (86 characters), because 259 would split one.
    for (const Case& k : {Case{std::string(300, 'a'), 259}, Case{euros, 258}, Case{"short", 5}}) {
        LTreeNode* item = manager->addItemLast(k.text.c_str(), nullptr, -1, 0);
        std::string got = text(item);
        EXPECT_EQ(got.size(), k.length);
        EXPECT_EQ(got, k.text.substr(0, k.length));
    }
    EXPECT_EQ(text(nullptr), "");
}

// The column starts at 200 and reaches 248 with three levels below the top, 16 per level. A later
// shallower item leaves it there. The deep item has visible row 3, after its three ancestors.
TEST_F(TreeManager, ColumnGrowsWithDepthAndNeverShrinks) {
    EXPECT_EQ(host.columnMinWidth(column), 200);
    LTreeNode* item = manager->addItemLast("top", nullptr, -1, 0);
    for (int level = 1; level <= 3; ++level) item = manager->addItemLast("child", item, -1, 0);
    EXPECT_EQ(host.columnMinWidth(column), 248);
    manager->addItemLast("another top", nullptr, -1, 0);
    EXPECT_EQ(host.columnMinWidth(column), 248);
    // The new deep item is visible: its ancestors were expanded.
    EXPECT_EQ(manager->getItemIndex(item), 3);
}

TEST_F(TreeManager, PlacesItemsFirstAfterAndLast) {
    LTreeNode* parent = manager->addItemLast("P", nullptr, -1, 0);
    LTreeNode* other = manager->addItemLast("O", nullptr, -1, 0);
    LTreeNode* first = manager->addItemFirst("first into empty", parent, -1, 0);
    EXPECT_EQ(manager->firstChildOfItem(parent), first);
    LTreeNode* last = manager->addItemLast("last", parent, -1, 0);
    LTreeNode* newFirst = manager->addItemFirst("first again", parent, -1, 0);
    EXPECT_EQ(manager->firstChildOfItem(parent), newFirst);
    // Adding after a given sibling puts the item right after it.
    LTreeNode* between = manager->addItem("between", parent, first, -1, 0);
    EXPECT_EQ(manager->nextSiblingOfItem(first), between);
    LTreeNode* afterLast = manager->addItem("after last", parent, last, -1, 0);
    // "other" is not a child of parent, so the item is appended last, after "after last".
    LTreeNode* foreign = manager->addItem("foreign after", parent, other, -1, 0);
    EXPECT_EQ(manager->previousSiblingOfItem(foreign), afterLast);
    EXPECT_EQ(manager->nextSiblingOfItem(foreign), nullptr);
    EXPECT_EQ(manager->previousSiblingOfItem(newFirst), nullptr);
    EXPECT_EQ(manager->previousSiblingOfItem(first), newFirst);
    EXPECT_EQ(manager->getRoot(), parent);
    EXPECT_EQ(manager->firstChildOfItem(nullptr), parent);
}

// setIcon answers -1 for null and 0 for an icon. Every item here reads back image 0, even after
// setImage(5).
TEST_F(TreeManager, ImagesByIndexInTheList) {
    LGuiIcon none;
    EXPECT_EQ(manager->setIcon(nullptr), -1);
    EXPECT_EQ(manager->setIcon(&none), 0);
    LTreeNode* plain = manager->addItemLast("plain", nullptr, -1, 0);
    LTreeNode* withFirst = manager->addItemLast("first image", nullptr, 0, 0);
    EXPECT_EQ(manager->imageForItem(plain), 0);
    EXPECT_EQ(manager->imageForItem(withFirst), 0);
    EXPECT_EQ(manager->imageForItem(nullptr), 0);
    manager->setImage(5, plain);
    EXPECT_EQ(manager->imageForItem(plain), 0);
}

// The value given when adding is kept, setData replaces it, and a null item gives 0. The host
// reports row 1 at y 17, and the manager gives the second row's rectangle y -34 and height 17. A
// null item has zero width.
TEST_F(TreeManager, ValuesAndRectangles) {
    LTreeNode* first = manager->addItemLast("a", nullptr, -1, 7);
    LTreeNode* second = manager->addItemLast("b", nullptr, -1, 0);
    manager->setData(9, second);
    EXPECT_EQ(manager->dataForItem(first), 7u);
    EXPECT_EQ(manager->dataForItem(second), 9u);
    EXPECT_EQ(manager->dataForItem(nullptr), 0u);
    LNativeRect rect = manager->getItemRect(second);
    EXPECT_EQ(rect.origin.y, -34);
    EXPECT_EQ(rect.size.height, 17);
    EXPECT_EQ(manager->getItemRect(nullptr).size.width, 0);
}

// The leaf is reached through its collapsed grandparent, yet after selection it is visible row 2.
// Selecting null clears the selection.
TEST_F(TreeManager, SelectItemExpandsItsAncestors) {
    LTreeNode* top = manager->addItemLast("top", nullptr, -1, 0);
    LTreeNode* mid = manager->addItemLast("mid", top, -1, 0);
    LTreeNode* leaf = manager->addItemLast("leaf", mid, -1, 0);
    manager->collapseItem(top);
    manager->selectItem(leaf);
    EXPECT_EQ(manager->getSelectedItem(), leaf);
    EXPECT_EQ(manager->getItemIndex(leaf), 2);
    manager->selectItem(nullptr);
    EXPECT_EQ(manager->getSelectedItem(), nullptr);
}

// A programmatic check sets the row model too, so it survives a reload and
// a redraw of the row (which binds the box again), and sends nothing.
TEST_F(TreeManager, ChangeCheckStateKeepsTheRowModel) {
    host.checkboxes = true;
    for (int i = 0; i < 5; ++i) manager->addItemLast(("row " + std::to_string(i)).c_str(), nullptr, -1, 0);
    // A checked state set by code is kept through a reload and a rebinding of the cell, and no
    // check command is sent; row -1 reads as unchecked.
    manager->changeCheckState(3, true);
    EXPECT_TRUE(manager->isRowChecked(3));
    manager->reloadAndRestoreSelections();
    LCocoaOutlineViewCellView& cell = manager->viewForTableColumn(column, *manager->getItem(3));
    EXPECT_EQ(cell.checkButton()->state(), 1);
    EXPECT_TRUE(manager->isRowChecked(3));
    EXPECT_FALSE(manager->isRowChecked(2));
    EXPECT_FALSE(manager->isRowChecked(-1));
    EXPECT_TRUE(host.commands.empty());
}

// The one check box of the column acts on the row it was drawn for last.
TEST_F(TreeManager, CheckBoxActsOnTheRowItIsDrawnIn) {
    host.checkboxes = true;
    // 500 rows, with cells bound for rows 0 to 29 first, so the button must follow the last
    // binding rather than an early one.
    for (int i = 0; i < 500; ++i) manager->addItemLast(("row " + std::to_string(i)).c_str(), nullptr, -1, 0);
    for (int row = 0; row < 30; ++row) manager->viewForTableColumn(column, *manager->getItem(row));
    LTreeNode* target = manager->getItem(480);
    LCocoaOutlineViewCellView& cell = manager->viewForTableColumn(column, *target);
    LCocoaTreeViewCheckButton& button = *cell.checkButton();
    EXPECT_EQ(button.row(), target->representedObject());
    EXPECT_EQ(cell.contentOffset(), LCocoaTreeViewCheckButton::kRoomPoints);
    button.setState(1);
    // The click checks only row 480 and sends the check command once. Hiding the row's check box
    // shows up as a hidden button on the next binding.
    button.handleCheckboxClick();
    EXPECT_TRUE(manager->isRowChecked(480));
    EXPECT_FALSE(manager->isRowChecked(29));
    EXPECT_EQ(host.commands, (std::vector<int>{kCheckCommand}));
    target->representedObject()->setShowCheckBox(false);
    EXPECT_TRUE(manager->viewForTableColumn(column, *target).checkButton()->isHidden());
}

// Records every label-edit call with its control id, item and text.
class LabelEdits : public LTreeViewLabelEditHandler {
public:
    void EvLabelEdited(int controlId, LTreeNode* item, const char* text) override {
        calls.push_back({controlId, item, text});
    }
    struct Call {
        int id;
        LTreeNode* item;
        std::string text;
    };
    std::vector<Call> calls;
};

// Without a handler the end of an edit does nothing. With one, the handler gets host id 42, the
// item and the new text, while the item's own text stays "old". Once the item is deleted, the
// field has no row node and the handler hears nothing.
TEST_F(TreeManager, EndOfEditGoesToTheHandlerOnly) {
    host.editable = true;
    LTreeNode* item = manager->addItemLast("old", nullptr, -1, 0);
    LCocoaOutlineViewTextField& field = *manager->viewForTableColumn(column, *item).textField();
    field.setStringValue("new");
    manager->textDidEndEditing(field);  // no handler: nothing
    LabelEdits edits;
    manager->setEditHandler(&edits);
    field.setStringValue("new");
    manager->textDidEndEditing(field);
    ASSERT_EQ(edits.calls.size(), 1u);
    EXPECT_EQ(edits.calls[0].id, 42);
    EXPECT_EQ(edits.calls[0].item, item);
    EXPECT_EQ(edits.calls[0].text, "new");
    EXPECT_EQ(text(item), "old");
    // An item without a row hears nothing.
    manager->deleteItem(item);
    EXPECT_EQ(field.rowNode(), nullptr);
    manager->textDidEndEditing(field);
    EXPECT_EQ(edits.calls.size(), 1u);
}

// Both images are set on the row model's item after an icon list exists. The cell shows the
// selected image only while its row is selected.
TEST_F(TreeManager, SelectedRowShowsItsSelectedImage) {
    LGuiIcon normal;
    // Two distinct images, whatever the resources hold.
    std::shared_ptr<NSImage> one = std::make_shared<NSImage>(), two = std::make_shared<NSImage>();
    LTreeNode* item = manager->addItemLast("a", nullptr, -1, 0);
    LTreeNode* other = manager->addItemLast("b", nullptr, -1, 0);
    auto* row = dynamic_cast<LCocoaTreeViewRowModel*>(item->representedObject());
    manager->setIcon(&normal);  // the list is not empty: image cells
    row->item().setImage(one);
    row->item().setSelectedImage(two);
    manager->selectItem(item);
    EXPECT_EQ(manager->viewForTableColumn(column, *item).image(), two);
    manager->selectItem(other);
    EXPECT_EQ(manager->viewForTableColumn(column, *item).image(), one);
}

// In the dark theme text is white until the row is given its own colour.
TEST_F(TreeManager, DarkThemeTextIsWhiteUnlessTheRowHasAColour) {
    host.dark = true;
    LTreeNode* item = manager->addItemLast("a", nullptr, -1, 0);
    EXPECT_EQ(manager->viewForTableColumn(column, *item).textField()->textColor(), LCocoaOutlineViewTextField::kWhite);
    item->representedObject()->setTextColor(zephon::paint::Rgba{1, 0, 0, 1});
    EXPECT_EQ(manager->viewForTableColumn(column, *item).textField()->textColor(), (zephon::paint::Rgba{1, 0, 0, 1}));
}

// The editor shows the system's colours; the dark theme's white returns
// after the edit.
TEST_F(TreeManager, DarkEditShowsSystemColourWhileEditing) {
    host.dark = true;
    host.editable = true;
    LTreeNode* item = manager->addItemLast("a", nullptr, -1, 0);
    LCocoaOutlineViewTextField& field = *manager->viewForTableColumn(column, *item).textField();
    ASSERT_TRUE(field.becomeFirstResponder());
    EXPECT_EQ(field.textColor(), LCocoaOutlineViewTextField::kSystemText);
    manager->textDidEndEditing(field);
    EXPECT_EQ(field.textColor(), LCocoaOutlineViewTextField::kWhite);
}

}  // namespace
