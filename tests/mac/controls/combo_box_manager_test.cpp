// The combo box's manager over a stand-in for its combo box: rows and item
// indices, separators as rows of their own, selection, typed text kept, and
// the number check of numeric combo boxes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mac/controls/lists/cocoa_combo_box_manager.h"
#include "mac/controls/lists/cocoa_combo_box_number_formatter.h"

namespace {

// Keeps what a combo box would show.
class FakeComboBox : public LCocoaComboBoxManager::Host {
public:
    // Like a real list, replacing the rows counts a reload and drops a selection that the new rows
    // no longer reach.
    void setListRows(const std::vector<std::pair<std::string, bool>>& shown) override {
        rows = shown;
        ++reloads;
        if (selected >= int(rows.size())) selected = -1;
    }
    int listSelectedRow() const override { return selected; }
    // A row past the end clears the selection instead of leaving an index with no row behind it.
    void selectListRow(int row) override { selected = row < int(rows.size()) ? row : -1; }
    std::string fieldText() const override { return text; }
    void setFieldText(const std::string& t) override { text = t; }
    // Tests flip this flag to let image items in.
    bool showsImages() const override { return extended; }
    int controlId() const override { return 11; }
    // Every command is recorded in order, so tests can check both which commands were sent and how
    // many times.
    void sendToWindow(int command, LMacWindow*) override { sent.push_back(command); }

    std::vector<std::pair<std::string, bool>> rows;
    int selected = -1;
    std::string text;
    bool extended = false;
    int reloads = 0;
    std::vector<int> sent;
};

class ComboBoxManagerTest : public testing::Test {
protected:
    FakeComboBox box;
    // The manager works over the fake host and is given no window.
    LCocoaComboBoxManager manager{&box, nullptr};

    // The buffer starts as "stale", so a call that wrote nothing would show up as that word rather
    // than as an empty text.
    std::string ItemText(int index, bool skip) {
        char text[260] = "stale";
        manager.getItemText(text, index, skip);
        return text;
    }
};

TEST_F(ComboBoxManagerTest, EqualTextsAreKeptOnceAndAnswerTheirRow) {
    const std::vector<std::pair<const char*, int>> fill = {{"A", 0}, {"B", 1}, {"A", 0}};
    // A text already in the list is not added again; addItem answers the row it already has, so
    // the second "A" gives 0.
    for (const auto& [text, row] : fill) EXPECT_EQ(manager.addItem(text), row) << text;
    EXPECT_EQ(manager.getItemCount(), 2);
    EXPECT_EQ(manager.addItem("a"), 2) << "case counts";
    EXPECT_EQ(box.rows.size(), 3u) << "the list shows every row";
}

TEST_F(ComboBoxManagerTest, SeparatorsAreRowsOfTheirOwnAndCountsComeFromTheRows) {
    manager.addItem("A");
    manager.addSeparator();
    manager.addItem("B");
    manager.addSeparator();
    // Two items and two separators give four rows but only two items.
    EXPECT_EQ(manager.numberOfItemsInComboBox(), 4) << "the second separator is a row too";
    EXPECT_EQ(manager.getItemCount(), 2);
    // With skip true the index counts items only, so 1 is B; with skip false it counts rows, and
    // row 1 is the separator.
    EXPECT_EQ(ItemText(1, true), "B");
    EXPECT_EQ(ItemText(1, false), LCocoaComboBoxItemModel::kSeparatorText);
    EXPECT_EQ(manager.objectValueForItemAtIndex(3), LCocoaComboBoxItemModel::kSeparatorText);
    EXPECT_EQ(manager.addItem(LCocoaComboBoxItemModel::kSeparatorText), 4) << "a typed dash line is an item";
    // Items are A 0, B 1 and the dash-line text 2. Deleting item 2 and then item 1 leaves A, and
    // the separator rows are not counted.
    manager.deleteItemAtIndex(2);
    manager.deleteItemAtIndex(1);
    EXPECT_EQ(manager.getItemCount(), 1) << "B went, by item index";
    EXPECT_EQ(ItemText(0, true), "A");

    // A refill starts from nothing: no separator of the old list is counted.
    manager.deleteAllItems();
    EXPECT_EQ(manager.getItemCount(), 0);
    manager.addItem("X");
    manager.addItem("Y");
    EXPECT_EQ(manager.getItemCount(), 2);
    EXPECT_EQ(manager.numberOfItemsInComboBox(), 2);
}

TEST_F(ComboBoxManagerTest, ItemIndicesAndRowsConvertOneWayEverywhere) {
    manager.addItem("A");
    manager.addSeparator();
    manager.addItem("B");
    manager.addItem("C");
    struct Case {
        int index, row;
    };
    // The rows are A, separator, B, C, so items 0, 1, 2 sit in rows 0, 2, 3. Item 3 and item -1
    // have no row and answer -1. The reverse mapping is checked only where a row exists.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 3}, Case{3, -1}, Case{-1, -1}}) {
        EXPECT_EQ(manager.rowOfItemIndex(c.index), c.row) << c.index;
        if (c.row >= 0) {
            EXPECT_EQ(manager.itemIndexOfRow(c.row), c.index);
        }
    }
    EXPECT_EQ(manager.itemIndexOfRow(1), -1) << "the separator has no item index";

    // With a separator before it, item 1 is row 2 in the list and B in the field.
    manager.selectItemAtIndex(1);
    EXPECT_EQ(box.selected, 2);
    EXPECT_EQ(box.text, "B");
    EXPECT_EQ(manager.getSelecteditem(), 1);
    // The two lookups count differently: findItem gives C's item index 2, while getItemWithText
    // gives its row 3.
    EXPECT_EQ(manager.findItem("C"), 2);
    EXPECT_EQ(manager.getItemWithText("C"), 3);
    // Putting the fake's selection straight on the separator row shows that getSelecteditem
    // reports no item for it.
    box.selected = 1;
    EXPECT_EQ(manager.getSelecteditem(), -1) << "a selected separator is no item";
    manager.selectItemAtIndex(7);
    EXPECT_EQ(box.selected, 1) << "no item 7: nothing changes";
}

TEST_F(ComboBoxManagerTest, InsertingAndData) {
    manager.addItem("A");
    manager.addItem("B");
    // An index past the end appends, a negative index is refused with -1, and a text already
    // present answers its row without inserting.
    EXPECT_EQ(manager.insertItem("Z", 9), 2) << "past the end appends";
    EXPECT_EQ(manager.insertItem("Y", -1), -1);
    EXPECT_EQ(manager.insertItem("B", 0), 1) << "an equal text answers its row";
    // Only the first insert into a list with no selection selects the new row and fills the field.
    // "Second" goes in at row 1 and leaves the selection on "First".
    EXPECT_EQ(manager.insertItem("First", 0), 0);
    EXPECT_EQ(box.selected, 0) << "inserted into a list without selection, it is selected";
    EXPECT_EQ(box.text, "First");
    EXPECT_EQ(manager.insertItem("Second", 1), 1);
    EXPECT_EQ(box.selected, 0) << "a selection already there stays";

    // The value comes first and the index second. The rows are now First, Second, A, B, Z, so
    // index 2 is A.
    manager.setItemData(42, 2);
    EXPECT_EQ(manager.getItemDataAtIndex(2), 42u);
    EXPECT_EQ(manager.getItemDataAtIndex(20), 0u) << "a missing item reads 0";
    EXPECT_EQ(manager.addItemWithData("D", 7), 5);
    EXPECT_EQ(manager.getItemDataAtIndex(5), 7u);
    // While the box shows no images, both image calls refuse with -1 and add nothing, so the count
    // stays 6. Once images are shown, the item lands at row 6 as an extended model.
    EXPECT_EQ(manager.addItemWithDataImage("E", 0, 1, 1), -1) << "no images on a plain combo box";
    EXPECT_EQ(manager.insertItemWithDataImage("E", 0, 0, 1, 1), -1);
    EXPECT_EQ(manager.getItemCount(), 6);
    box.extended = true;
    EXPECT_EQ(manager.addItemWithDataImage("E", 3, 1, 1), 6);
    EXPECT_NE(dynamic_cast<const LCocoaComboBoxExtendedItemModel*>(manager.items().back().get()), nullptr);
}

TEST_F(ComboBoxManagerTest, ConfirmedTypedTextJoinsTheListOnce) {
    manager.addItem("Known");
    // Only the first "New" is added: "Known" and the second "New" are already there, and an empty
    // text is never added.
    for (const char* typed : {"New", "Known", "New", ""}) {
        box.text = typed;
        manager.handleEndEditing();
    }
    ASSERT_EQ(manager.getItemCount(), 2);
    EXPECT_EQ(ItemText(1, true), "New") << "appended at the end";
}

TEST_F(ComboBoxManagerTest, ThePopUpIsToldOnceAndItsCommandsGoOnlyWhenSet) {
    manager.comboBoxWillPopUp();
    manager.comboBoxWillPopUp();
    EXPECT_TRUE(manager.isPopupMenuOpen());
    // The second pop-up call while already open sends nothing. With no dropdown command set, only
    // -1 is sent.
    EXPECT_EQ(box.sent, (std::vector<int>{-1})) << "unset: the window only refreshes";
    manager.comboBoxWillDismiss();
    EXPECT_FALSE(manager.isPopupMenuOpen());
    manager.setDropdownCommand(300);
    manager.setSelectionChangeCommand(301);
    manager.comboBoxWillPopUp();
    manager.comboBoxSelectionDidChange();
    // Once set, the dropdown command goes on pop-up and the selection command on a selection
    // change, after the earlier -1.
    EXPECT_EQ(box.sent, (std::vector<int>{-1, 300, 301}));
}

TEST_F(ComboBoxManagerTest, LongTextsAreCutAtWholeCharacters) {
    std::string text;
    // The repeated pair of bytes makes 300 bytes, more than the 260-byte buffer holds.
    for (int i = 0; i < 150; ++i) text += "\xC3\xA9";
    manager.addItem(text.c_str());
    // A cut at 259 bytes would split a pair, so 258 bytes are kept.
    EXPECT_EQ(ItemText(0, true), text.substr(0, 258));
}

TEST(ComboBoxNumberFormatter, AcceptsDigitsEmptyTextAndForwardDeletesOnly) {
    const LCocoaComboBoxNumberFormatter formatter;
    struct Case {
        const char* proposed;
        int newStart, oldStart;
        bool accepted;
    };
    // Each case gives the proposed text, the new selection start and the old one. A start that
    // grows is typing and must be digits only. A start that stays, as in "12a" at 2 and 2, is a
    // forward delete and is accepted. An empty text is always accepted.
    const Case cases[] = {
        {"", 0, 1, true},       {"123", 3, 2, true},   {"12a", 3, 2, false}, {" 12", 1, 0, false},
        {"-1", 2, 1, false},    {"1 2", 2, 1, false},  {"12a", 2, 2, true},  {"007", 3, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        std::string error;
        EXPECT_EQ(formatter.isPartialStringValid(c.proposed, c.newStart, "", c.oldStart, &error), c.accepted);
        // The error text is set exactly on refusal and left empty on acceptance.
        EXPECT_EQ(error, c.accepted ? "" : "You can only type a number here.");
    }
    std::string value;
    // Both conversions pass the text through unchanged.
    EXPECT_TRUE(formatter.getObjectValue(&value, "12", nullptr));
    EXPECT_EQ(value, "12");
    EXPECT_EQ(formatter.stringForObjectValue("34"), "34");
}

}  // namespace
