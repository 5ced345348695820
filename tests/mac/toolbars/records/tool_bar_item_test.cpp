/*
 * Tests the ToolBarItem record: which kind predicates answer true for each type code, its size and
 * zeroed defaults, and how copying, assigning and swapping treat the text and tip it may own. A
 * last test counts a tab list up to its closing entry. Answers folds all sixteen predicates into
 * one letter string, so a single table row pins the whole answer set of a code. The ownership
 * tests give records owned texts with SetOwnedText and SetOwnedTip, then check both contents and
 * addresses, so a shared buffer or a lost text shows up.
 */
#include "mac/toolbars/records/tool_bar_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using LToolBar::ToolBarItem;

// Which predicates answer true for a kind code, as letters in a fixed order.
std::string Answers(uint8_t code) {
    ToolBarItem item;
    // Only the type is set and every other field keeps its default, so the letters depend on the
    // code alone.
    item.type = code;
    const std::pair<char, bool> flags[] = {
        {'D', item.IsDropDownItem()},          {'d', item.IsDropDownItemWithText()},
        {'n', item.IsDropDownItemNoText()},    {'K', item.IsDropDownCheckItem()},
        {'k', item.IsCheckItemDropDown()},     {'W', item.IsDropDownWholeItem()},
        {'w', item.IsDropDownWholeCheckitem()}, {'v', item.IsCheckItemDropDownWhole()},
        {'F', item.IsFlexibleSeparator()},     {'L', item.IsLineSeparator()},
        {'G', item.IsGroupItem()},             {'g', item.IsGroupItemWithText()},
        {'h', item.IsGroupItemNoText()},       {'C', item.IsCheckItem()},
        {'c', item.IsCheckItemWithText()},     {'e', item.IsCheckItemNoText()},
    };
    // Letters are appended in the array's order, so code 17 gives exactly DKkC and never another
    // arrangement of those four.
    std::string out;
    for (const auto& [letter, on] : flags) {
        if (on) out += letter;
    }
    return out;
}

TEST(ToolBarItemTest, KindCodesAnswerTheirPredicatesOnly) {
    // An empty string means no predicate answers true, as for codes 0 to 2, 4, 12, 13, 19 and 20.
    // Code 8 is a drop-down and a group but neither with nor without text.
    const std::vector<std::pair<int, std::string>> table = {
        {0, ""},     {1, ""},      {2, ""},    {3, "Dd"},  {4, ""},      {5, "F"},      {6, "L"},
        {7, "Gg"},   {8, "DG"},    {9, "WG"},  {10, "Cc"}, {11, "Dn"},   {12, ""},      {13, ""},
        {14, "Gh"},  {15, "Ce"},   {16, "W"},  {17, "DKkC"}, {18, "WwvC"}, {19, ""},    {20, ""},
    };
    // The code is narrowed to uint8_t, the width the type field takes, and the streamed code names
    // the row that failed.
    for (const auto& [code, expected] : table) EXPECT_EQ(Answers(uint8_t(code)), expected) << "code " << code;
}

TEST(ToolBarItemTest, TheRecordKeepsTheTableLayout) {
    // The size is pinned at 48 bytes, so a field added or reordered in a way that changes it fails
    // here.
    EXPECT_EQ(sizeof(ToolBarItem), 48u);
    const ToolBarItem zero;
    EXPECT_EQ(zero.text, nullptr);
    EXPECT_FALSE(zero.bFreeText);
}

TEST(ToolBarItemTest, CopiesOfAnOwningRecordOwnTheirOwnTexts) {
    // The arguments are type, command ID, icon ID, text and tip, as the checks on the copy and on
    // the swapped record read them back.
    ToolBarItem owner(10, 2001, 5, nullptr, nullptr);
    owner.SetOwnedText("Loud");
    owner.SetOwnedTip("Makes it loud");
    {
        // The copy must hold its own buffers: equal strings at different addresses.
        ToolBarItem copy(owner);
        EXPECT_STREQ(copy.text, "Loud");
        EXPECT_STREQ(copy.tip, "Makes it loud");
        EXPECT_NE(copy.text, owner.text);
        EXPECT_NE(copy.tip, owner.tip);
        EXPECT_EQ(copy.commandID, 2001);
        EXPECT_EQ(copy.type, 10);
    }
    // The copy is gone; the owner's texts are still whole (ASan would stop here).
    EXPECT_STREQ(owner.text, "Loud");

    // A record with constant texts is overwritten by an owning one and must end up owning a fresh
    // copy of its own.
    ToolBarItem assigned(0, 1, 1, "plain", "plain tip");
    assigned = owner;
    EXPECT_STREQ(assigned.text, "Loud");
    EXPECT_NE(assigned.text, owner.text);
    // Self-assignment must leave the owned text readable and unchanged.
    assigned = assigned;
    EXPECT_STREQ(assigned.text, "Loud") << "self-assignment keeps the text";

    // A plain record copied over an owning one releases what it owned.
    const ToolBarItem plain(0, 7, 1, "Seven", "Tip seven");
    assigned = plain;
    EXPECT_EQ(assigned.text, plain.text) << "constant texts are shared, not copied";
    EXPECT_FALSE(assigned.bFreeText);
}

TEST(ToolBarItemTest, SwappingExchangesEveryFieldAndFreesNothing) {
    std::vector<ToolBarItem> table(2);
    table[0] = ToolBarItem(3, 100, -4, "Drop", "Drops");
    table[1].commandID = 200;
    table[1].SetOwnedText("Mine");
    table[1].SetOwnedTip("My tip");
    // The address is kept to prove that the swap moves the pointer itself instead of copying the
    // text.
    const char* ownedText = table[1].text;
    using std::swap;
    // With std::swap brought in by using, this unqualified call takes a swap found for ToolBarItem
    // by argument lookup when one exists, and std::swap otherwise.
    swap(table[0], table[1]);
    EXPECT_EQ(table[0].commandID, 200);
    EXPECT_EQ(table[0].text, ownedText) << "the same text moved, no copy freed";
    EXPECT_TRUE(table[0].bFreeText);
    EXPECT_TRUE(table[0].bFreeTip);
    EXPECT_EQ(table[1].commandID, 100);
    EXPECT_EQ(table[1].iconID, -4);
    EXPECT_STREQ(table[1].text, "Drop");
    EXPECT_FALSE(table[1].bFreeText);
    std::swap(table[0], table[1]);  // through moves
    EXPECT_STREQ(table[1].text, "Mine");
}

TEST(ToolBarItemTest, DestroyingRecordsWithoutTextsDeletesNothing) {
    ToolBarItem zero;
    ToolBarItem tipless;
    // An ownership flag with a null tip must not lead the copy to claim the tip or to touch a text
    // that is not there.
    tipless.bFreeTip = true;  // flag set, no text
    ToolBarItem copy(tipless);
    EXPECT_EQ(copy.tip, nullptr);
    EXPECT_FALSE(copy.bFreeTip);
}

TEST(ToolBarItemTest, ATabListEndsAtTheFirstNullTitle) {
    const ToolBarItem items[] = {ToolBarItem(0, 1, 1, "A", "a")};
    // An all-default entry closes a tab list, so none holds only that closing entry and counts
    // zero.
    const LTabbedToolBarTab none[] = {{}};
    const LTabbedToolBarTab two[] = {{2101, "Home", items, 1}, {2102, "Effects", items, 1}, {}};
    EXPECT_EQ(LTabbedToolBarTabCount(none), 0);
    EXPECT_EQ(LTabbedToolBarTabCount(two), 2);
    // A null list is also counted as zero tabs.
    EXPECT_EQ(LTabbedToolBarTabCount(nullptr), 0);
}

}  // namespace
