// The pull-down list's menu: the hidden title item, indices that skip
// separators, the check mark on the selection, and titles cut to a width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/controls/lists/pull_down_list_menu.h"

#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "platform/paint/font.h"

namespace {

// A menu of the titles, "-" standing for a separator.
LPullDownListMenu MenuOf(const std::vector<std::string>& titles) {
    LPullDownListMenu menu;
    for (const std::string& title : titles) {
        if (title == "-") menu.addItemSeparator();
        else menu.addItem(title);
    }
    return menu;
}

// The titles of the real items in menu order, the selected one in brackets.
std::string Shown(const LPullDownListMenu& menu) {
    // Every title is followed by a space, so an empty menu gives "" and three items give "A B C ".
    // The brackets compare the index with getSelectedItem, which counts real items only.
    std::string out;
    for (int i = 0; i < menu.getItemCount(); ++i) {
        const std::string title = menu.getItemTitleAtIndex(i);
        out += i == menu.getSelectedItem() ? "[" + title + "]" : title;
        out += ' ';
    }
    return out;
}

TEST(PullDownListMenu, ANewMenuIsEmptyAndTheFirstItemBringsTheTitleItem) {
    LPullDownListMenu menu;
    EXPECT_EQ(menu.getItemCount(), 0);
    EXPECT_EQ(menu.getSelectedItem(), -1);
    EXPECT_EQ(menu.addItem("A"), 0);
    // The title item sits at items()[0], ahead of every real item, so an item's place in items()
    // is one more than its index until a separator comes between them.
    ASSERT_EQ(menu.items().size(), 2u) << "the title item and A";
    EXPECT_EQ(menu.items()[0].title, "");
    EXPECT_EQ(menu.items()[0].tag, -1);
    EXPECT_EQ(menu.items()[0].data, UINT64_MAX);
    EXPECT_EQ(menu.addItem("B"), 1);
    EXPECT_EQ(menu.addItem("B"), 2) << "duplicates are allowed";
    EXPECT_EQ(menu.getItemDataAtIndex(1), UINT64_MAX) << "data -1 until set";
    EXPECT_EQ(menu.findItem(""), -1) << "the title item is never found";
}

// Indices count real items only: in items() C is at place 4 (title item, A, separator, B, C), but
// its index is 2.
TEST(PullDownListMenu, SeparatorsTakeNoIndex) {
    LPullDownListMenu menu = MenuOf({"A", "-", "B", "C"});
    EXPECT_EQ(menu.findItem("C"), 2);
    EXPECT_EQ(menu.getItemCount(), 3);
    EXPECT_EQ(menu.getItemTitleAtIndex(1), "B");
    menu.insertItemSeparatorAtIndex(1);
    EXPECT_EQ(menu.items()[4].separator, true) << "right after B";
    // items() now holds the title item, A, a separator, B, the new separator and C, and an index
    // past the end adds nothing.
    menu.insertItemSeparatorAtIndex(7);
    EXPECT_EQ(menu.items().size(), 6u) << "no item 7: nothing";
    menu.selectAtIndex(2);
    // Both separators go, leaving the title item and three items, and the check stays on C.
    menu.clearSeparators();
    EXPECT_EQ(menu.items().size(), 4u);
    EXPECT_EQ(Shown(menu), "A B [C] ") << "the selection stays";
}

// An index past the end or below zero appends, and the answer is the new item's index. The
// selection stays on the same item even as its index rises.
TEST(PullDownListMenu, InsertingPutsTheItemInPlaceAndKeepsEveryOther) {
    struct Case {
        const char* name;
        std::vector<std::string> items;
        int select;
        std::string title;
        int index;
        int answer;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"past the end appends", {"A", "B", "C"}, -1, "D", 5, 3, "A B C D "},
        {"negative appends", {"A", "B"}, -1, "D", -1, 2, "A B D "},
        {"in the middle", {"A", "B", "C"}, -1, "X", 1, 1, "A X B C "},
        {"a title already there removes nothing", {"A", "B", "C"}, -1, "C", 0, 0, "C A B C "},
        {"the selection moves along", {"A", "B", "C"}, 1, "X", 0, 0, "X A [B] C "},
        {"before a separator", {"A", "-", "B"}, 0, "X", 1, 1, "[A] X B "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPullDownListMenu menu = MenuOf(c.items);
        if (c.select >= 0) menu.selectAtIndex(c.select);
        EXPECT_EQ(menu.insertItem(c.title, c.index), c.answer);
        EXPECT_EQ(Shown(menu), c.shown);
        // positionOfIndex maps an index to its place in items(). After every insert, each real
        // item's tag must equal its index, so the items after the insert point are renumbered.
        for (int i = 0; i < menu.getItemCount(); ++i) {
            EXPECT_EQ(menu.items()[size_t(menu.positionOfIndex(i))].tag, i) << "tags are indices";
        }
    }
}

// When the selected item is deleted, the next item takes the selection, or the one before when it
// was the last. As the first case shows, even with nothing selected, deleting leaves the first
// remaining item selected.
TEST(PullDownListMenu, DeletingKeepsOrMovesTheSelection) {
    struct Case {
        const char* name;
        std::vector<std::string> items;
        int select;
        int remove;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a later item moves up", {"A", "B", "C"}, -1, 1, "[A] C "},
        {"the selected first: the new first", {"A", "B", "C"}, 0, 0, "[B] C "},
        {"the selected last: the one before", {"A", "B", "C"}, 2, 2, "A [B] "},
        {"another selected stays", {"A", "B", "C"}, 2, 0, "B [C] "},
        {"no such index", {"A", "B"}, 1, 4, "A [B] "},
        {"the last item", {"A"}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPullDownListMenu menu = MenuOf(c.items);
        if (c.select >= 0) menu.selectAtIndex(c.select);
        menu.deleteItemAtIndex(c.remove);
        EXPECT_EQ(Shown(menu), c.shown);
    }
    LPullDownListMenu menu = MenuOf({"A", "B", "C"});
    menu.selectAtIndex(0);
    menu.deleteItemAtIndex(0);
    EXPECT_EQ(menu.title(), "B") << "the title follows";
    EXPECT_TRUE(menu.selectedMenuItem()->checked);
    // The title item goes too, so the next addItem creates it again, giving two entries.
    menu.deleteAllItems();
    EXPECT_TRUE(menu.items().empty()) << "the title item too";
    EXPECT_EQ(menu.addItem("N"), 0);
    EXPECT_EQ(menu.items().size(), 2u);
}

TEST(PullDownListMenu, SelectingMovesTheCheckMarkAndTheTitle) {
    LPullDownListMenu menu = MenuOf({"A", "-", "B", "C"});
    // Index 1 skips the separator and lands on B.
    menu.selectAtIndex(1);
    EXPECT_EQ(menu.title(), "B");
    menu.selectAtIndex(2);
    int checked = 0;
    for (const LPullDownListMenuItem& item : menu.items()) checked += item.checked ? 1 : 0;
    EXPECT_EQ(checked, 1) << "one check mark";
    EXPECT_TRUE(menu.selectedMenuItem()->checked);
    EXPECT_EQ(menu.title(), "C");
    // An index out of range clears both the selection and the title, while an unknown title falls
    // back to index 0.
    menu.selectAtIndex(9);
    EXPECT_EQ(menu.getSelectedItem(), -1) << "no such item: none";
    EXPECT_EQ(menu.title(), "");
    menu.selectWithTitle("nothing of the kind");
    EXPECT_EQ(menu.getSelectedItem(), 0) << "an unknown title selects index 0";
    EXPECT_EQ(menu.title(), "A");
    menu.selectWithTitle("C");
    EXPECT_EQ(menu.getSelectedItem(), 2);
    menu.selectAtIndex(-1);
    EXPECT_EQ(menu.getSelectedItem(), -1);
}

TEST(PullDownListMenu, DataKeysAndEnabling) {
    LPullDownListMenu menu = MenuOf({"A", "-", "B"});
    // The value comes first and the index second. A missing index reads 0, while an item whose
    // data was never set reads UINT64_MAX.
    menu.setItemData(42, 1);
    EXPECT_EQ(menu.getItemDataAtIndex(1), 42u);
    EXPECT_EQ(menu.findItemWithData(42), 1);
    EXPECT_EQ(menu.findItemWithData(7), -1);
    EXPECT_EQ(menu.getItemDataAtIndex(5), 0u) << "a missing item reads 0";
    // The key is stored in lower case and the modifiers are stored as passed; items()[1] is A, one
    // place after the title item.
    menu.setItemKey("S", 0x100000 | 0x20000, 0);
    EXPECT_EQ(menu.items()[1].keyEquivalent, "s");
    EXPECT_EQ(menu.items()[1].keyModifiers, 0x120000u);
    menu.enableItemAtIndex(-1, false);
    EXPECT_FALSE(menu.items()[0].enabled) << "-1 is the title item";
    EXPECT_TRUE(menu.isItemAtIndexEnabled(0));
    menu.enableAllItems(false);
    for (const LPullDownListMenuItem& item : menu.items()) EXPECT_FALSE(item.enabled);
    // Index 3 does not exist, since there are only A and B, and a missing item reads as disabled.
    EXPECT_FALSE(menu.isItemAtIndexEnabled(3));
}

TEST(PullDownListMenu, ALongTitleIsCutAtWholeCharactersWithAnEllipsis) {
    // Every byte 10 points wide, so the cut is plain to see.
    const auto measure = [](const std::string& text) { return 10.0 * double(text.size()); };
    // At 70 points, "Short" (50) fits uncut. For the long title, the three-byte ellipsis costs 30,
    // leaving room for 4 title bytes, so "A ra..." is 7 bytes, exactly 70. At 20 the ellipsis
    // alone exceeds the room yet is still returned.
    LPullDownListMenu menu = MenuOf({"Short", "A rather long title"});
    EXPECT_EQ(menu.getTruncatedItemTitle(70, measure), "") << "nothing selected";
    menu.selectAtIndex(0);
    EXPECT_EQ(menu.getTruncatedItemTitle(70, measure), "Short");
    menu.selectAtIndex(1);
    EXPECT_EQ(menu.getTruncatedItemTitle(70, measure), "A ra...") << "7 bytes fit";
    EXPECT_EQ(menu.getTruncatedItemTitle(20, measure), "...") << "only the ellipsis is left";
    EXPECT_EQ(menu.getTruncatedItemTitle(0, measure), "A rather long title") << "no room: uncut";
    menu.addItem("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");  // four two-byte characters
    menu.selectAtIndex(2);
    // "éé..." is 4 + 3 = 7 bytes, 70 points, so the cut falls on a character boundary.
    EXPECT_EQ(menu.getTruncatedItemTitle(70, measure), "\xC3\xA9\xC3\xA9...") << "never half a character";
}

// A font list shows an item in its own font only when that font can draw
// the item's first character: a name in a script the font lacks would be boxes.
TEST(FontListItem, ShowsInItsFontOnlyWhenTheFontHasTheFirstCharacter) {
    const auto font = zephon::paint::Font::FromFamily("DejaVu Sans", 13, false, false, 0);
    // FromFamily yields an empty optional when the font cannot be made, and ASSERT stops the test
    // there instead of dereferencing it.
    ASSERT_TRUE(font.has_value());
    struct Case {
        const char* text;
        bool inFont;
    } const cases[] = {
        {"DejaVu Sans", true},
        {"\xC3\xA9l\xC3\xA9gant", true},
        {"\xE4\xB8\x80 Ming", false},  // starts with U+4E00
        {"A \xE4\xB8\x80", true},      // only the first character counts
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        // The offset starts at 99 so the test can see that the call writes it in every case, null
        // and empty text included.
        double offset = 99;
        EXPECT_EQ(LFontListItemShowsInFont(*font, c.text, offset), c.inFont) << (c.text ? c.text : "(null)");
        // DejaVu's ascender stands above its capitals: never lowered.
        EXPECT_EQ(offset, 0.0);
    }
}

}  // namespace
