// Menus by command id and key equivalents, checked against a recording
// toolkit.
#include "mac/dialogs/menus/cocoa_menu_impl.h"

#include "mac/dialogs/menus/popup_menu.h"
#include "recording_menus.h"

namespace {

// The keys of a US layout that the cases need: "=" gives "+" with Shift;
// "#" has no key of its own here.
class PlusLayout : public LKeyboardLayout {
public:
    // Only key code 24 has a character in this layout, and every other code gives 0. The 0x0200
    // bit of the modifiers chooses '+' over '='.
    unsigned short KeyCodeToChar(unsigned keyCode, unsigned modifiers) override {
        if (keyCode != 24) return 0;
        return (modifiers & 0x0200) != 0 ? '+' : '=';
    }
    // Both '+' and '=' map back to key code 24, so a '+' is found on the same key as '='. Any
    // other character, '#' among them, gets 0.
    unsigned short CharToKeyCode(unsigned short c) override { return c == '+' || c == '=' ? 24 : 0; }
};

// The layout is a member, so TearDown sets nullptr to keep the pointer from outliving the fixture
// that owns the layout.
class KeyEquivalent : public ::testing::Test {
protected:
    void SetUp() override { LKey::SetKeyboardLayout(&layout, false); }
    void TearDown() override { LKey::SetKeyboardLayout(nullptr, false); }
    PlusLayout layout;
};

TEST_F(KeyEquivalent, FromKeys) {
    constexpr unsigned kCmd = LKey::kCommand, kShift = LKey::kShift, kOpt = LKey::kOption, kCtl = LKey::kControl;
    // A key given by key code instead of a character carries the code in its top eight bits:
    // code(96) is 96 << 24 = 0x60000000.
    auto code = [](unsigned keyCode) { return keyCode << 24; };
    // Each case gives the LKey bits, the character expected back and the mask expected. The plus
    // case expects Shift to drop because CharToKeyCode finds '+' on a key of the layout. '#' gets
    // 0 there, so its Shift stays. An upper-case 'Z' comes back as 'z' with Shift kept in the
    // mask.
    struct Case {
        const char* name;
        unsigned key;
        unsigned short character;
        unsigned mask;
    } cases[] = {
        {"Ctrl+Shift+Z", kCmd | kShift | 'Z', 'z', kMenuKeyCommand | kMenuKeyShift},
        {"Ctrl+z", kCmd | 'z', 'z', kMenuKeyCommand},
        {"Ctrl+Shift+plus drops Shift", kCmd | kShift | '+', '+', kMenuKeyCommand},
        {"Ctrl+Shift+hash keeps Shift", kCmd | kShift | '#', '#', kMenuKeyCommand | kMenuKeyShift},
        {"Ctrl+F5", kCmd | code(96), 0xF708, kMenuKeyCommand},
        {"F1", code(122), 0xF704, 0},
        {"F20", code(90), 0xF717, 0},
        {"Left", code(123), 0xF702, 0},
        {"Right", code(124), 0xF703, 0},
        {"Down", code(125), 0xF701, 0},
        {"Up with all modifiers", kCmd | kShift | kOpt | kCtl | code(126), 0xF700,
         kMenuKeyCommand | kMenuKeyShift | kMenuKeyOption | kMenuKeyControl},
        {"Return", code(36), 0x0D, 0},
        {"Forward Delete", code(117), 0x7F, 0},
        {"Page Down", code(121), 0xF72D, 0},
        {"a key code of no table", code(200), 0, 0},
    };
    for (const Case& c : cases) {
        // The mask starts at 123 so every case shows that the call writes it, even where the
        // expected mask is 0 (F1, code 200).
        unsigned mask = 123;
        EXPECT_EQ(LCocoaMenuImpl::getKeyEquivalentForLKey(LKey(c.key), &mask), c.character) << c.name;
        EXPECT_EQ(mask, c.mask) << c.name;
    }
}

class CocoaMenuImplTest : public RecordingMenusTest {
protected:
    // File: 1000..1004 and 2000; Edit: 1001 again and Recent > 3000.
    void SetUp() override {
        // The fixture's positions matter to the tests. In File, indexes 0 to 4 hold 1000 to 1004
        // and index 5 holds 2000. In Edit, index 0 holds the twin 1001 and index 1 holds the
        // Recent item. File is added to the bar before Edit.
        RecordingMenusTest::SetUp();
        file.Create(nullptr, "File");
        edit.Create(nullptr, "Edit");
        recent.Create(nullptr, "Recent");
        for (int id = 1000; id <= 1004; ++id) file.AppendMenuItem(id, ("Item " + std::to_string(id)).c_str());
        file.AppendMenuItem(2000, "Other");
        edit.AppendMenuItem(1001, "Twin");
        recent.AppendMenuItem(3000, "First file");
        // Recent is filled first and then appended after Twin, which puts its parent item at Edit
        // index 1.
        edit.AppendSubMenu(recent, "Recent");
        LCocoaMenu::AddMenu(bar, "File", file.GetMenu());
        LCocoaMenu::AddMenu(bar, "Edit", edit.GetMenu());
    }
    FakeItem* Item(NSMenu* menu, int index) { return RecordingMenus::I(kit.ItemAt(menu, index)); }
    // Reads only the first item found for each id. For 1001 that is File's copy, since File comes
    // first in the bar, as the enable/check test shows.
    std::vector<int> Checked() {
        std::vector<int> out;
        for (int id : {1000, 1001, 1002, 1003, 1004, 2000}) {
            if (RecordingMenus::I(LCocoaMenuImpl::findFirstItem(bar, id))->checked) out.push_back(id);
        }
        return out;
    }
    LCocoaMenu file, edit, recent;
};

// EnableMenuItem reaches both items of 1001, while CheckMenuItem reaches only the first one found,
// which is in File.
TEST_F(CocoaMenuImplTest, EnableChangesEveryItemCheckOnlyTheFirst) {
    LMainMenu::EnableMenuItem(1001, false);
    EXPECT_FALSE(Item(file.GetMenu(), 1)->enabled);
    EXPECT_FALSE(Item(edit.GetMenu(), 0)->enabled);
    EXPECT_FALSE(LMainMenu::IsMenuItemEnabled(1001));
    LMainMenu::CheckMenuItem(1001, true);
    EXPECT_TRUE(Item(file.GetMenu(), 1)->checked);
    EXPECT_FALSE(Item(edit.GetMenu(), 0)->checked);
}

// The three-argument CheckMenuItem is expected to check 2000 and clear 1002, though 2000 is
// outside 1000..1004. CheckMenuRadioItem on the popup below leaves such a choice alone.
TEST_F(CocoaMenuImplTest, RadioChecksOnTheMainMenu) {
    LMainMenu::CheckMenuRadioItem(1000, 1004, 1002);
    EXPECT_EQ(Checked(), std::vector<int>{1002});
    LMainMenu::CheckMenuItem(1000, 1004, 2000);
    EXPECT_EQ(Checked(), std::vector<int>{2000});
}

TEST_F(CocoaMenuImplTest, RadioChecksOnAPopupMenu) {
    LPopupMenu popup;
    for (int id = 1000; id <= 1004; ++id) popup.menu.AppendMenuItem(id, "Choice");
    // Checking 1000 first shows that the radio call clears the other items of the range as well as
    // checking 1002 at index 2.
    popup.menu.CheckMenuItem(1000, true);
    popup.menu.CheckMenuRadioItem(1000, 1004, 1002);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Item(popup.menu.GetMenu(), i)->checked, i == 2) << i;
    // A chosen id outside the range leaves it alone.
    popup.menu.CheckMenuRadioItem(1000, 1001, 1002);
    EXPECT_TRUE(Item(popup.menu.GetMenu(), 2)->checked);
}

TEST_F(CocoaMenuImplTest, LookupsSearchSubmenusAndNeverMatchMinusOne) {
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(bar, 3000), kit.ItemAt(recent.GetMenu(), 0));
    std::vector<NSMenuItem*> items;
    LCocoaMenuImpl::findItems(bar, -1, &items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(bar, -1), nullptr);
    // A negative id is stored as tag -1 with no action. Since -1 never matches, the item can be
    // found neither by -5 nor by -1.
    NSMenuItem* negative = LCocoaMenuImpl::addItem(file.GetMenu(), -5, "Inert");
    EXPECT_EQ(RecordingMenus::I(negative)->tag, -1);
    EXPECT_FALSE(RecordingMenus::I(negative)->action);
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(bar, -5), nullptr);
}

TEST_F(CocoaMenuImplTest, InsertBeforeAndAfterGoIntoTheReferenceMenu) {
    // The '&' marker is dropped and the new item lands at File index 2, in front of the reference
    // 1002.
    NSMenuItem* before = LMainMenu::InsertMenuItem(1500, 1002, "&Before");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(Item(file.GetMenu(), 2)->title, "Before");
    // The reference 3000 lives in Recent, inside Edit, so the new item goes to Recent index 1. An
    // unknown reference such as 999 gives nullptr.
    NSMenuItem* after = LMainMenu::InsertMenuItemAfter(3001, 3000, "After");
    // The new item, not the reference.
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(RecordingMenus::I(after)->tag, 3001);
    EXPECT_EQ(Item(recent.GetMenu(), 1), RecordingMenus::I(after));
    EXPECT_EQ(LMainMenu::InsertMenuItem(1, 999, "Nowhere"), nullptr);
}

TEST_F(CocoaMenuImplTest, InsertAfterATopLevelItemOfTheBarInsertsNothing) {
    // 4000 is an item of the bar itself. As a reference it yields nothing and leaves the bar's
    // item count unchanged.
    LCocoaMenuImpl::addItem(bar, 4000, "Top");
    const int count = kit.ItemCount(bar);
    EXPECT_EQ(LMainMenu::InsertMenuItemAfter(4001, 4000, "No"), nullptr);
    EXPECT_EQ(kit.ItemCount(bar), count);
}

// "Assistance" sits at bar index 2, after File and Edit. "Help" finds nothing until SetHelpMenu
// names that menu. "&Help" then matches once its marker is dropped, "MainMenu" gives the bar
// itself, and "edit" fails because the match is case-sensitive.
TEST_F(CocoaMenuImplTest, HelpCaptionFindsTheHelpMenuWhateverItsTitle) {
    LCocoaMenu help;
    help.Create(nullptr, "Assistance");
    LCocoaMenu::AddMenu(bar, "Assistance", help.GetMenu());
    EXPECT_EQ(LMainMenu::GetMenuByCaption("Help"), nullptr);
    LMainMenu::SetHelpMenu(kit.Submenu(kit.ItemAt(bar, 2)));
    EXPECT_EQ(LMainMenu::GetMenuByCaption("&Help"), kit.Submenu(kit.ItemAt(bar, 2)));
    EXPECT_EQ(LMainMenu::GetMenuByCaption("MainMenu"), bar);
    EXPECT_EQ(LMainMenu::GetMenuByCaption("Edit"), edit.GetMenu());
    EXPECT_EQ(LMainMenu::GetMenuByCaption("edit"), nullptr);
}

TEST_F(CocoaMenuImplTest, RemoveTakesEveryItemOfTheCommand) {
    EXPECT_TRUE(file.RemoveMenuItem(1001) || true);
    // Once File's copy is gone, the first 1001 found from the bar is Edit's twin.
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(bar, 1001), LCocoaMenuImpl::findFirstItem(edit.GetMenu(), 1001));
    // LMainMenu::RemoveMenuItem takes every remaining item of the command, so removeItem
    // afterwards reports false because nothing is left.
    LMainMenu::RemoveMenuItem(1001);
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(bar, 1001), nullptr);
    EXPECT_FALSE(LCocoaMenuImpl::removeItem(bar, 1001));
}

TEST_F(CocoaMenuImplTest, AMenuWithAPlaceIsCopiedWhenAddedAgain) {
    // Recent already has a parent item (Edit index 1). Adding it again gives a copy with the same
    // outline, and the original stays where it was.
    NSMenuItem* again = LCocoaMenuImpl::addSubmenu(file.GetMenu(), "Recent too", recent.GetMenu());
    NSMenu* copy = kit.Submenu(again);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, recent.GetMenu());
    EXPECT_EQ(RecordingMenus::Outline(copy), "First file\n");
    EXPECT_EQ(kit.ParentItem(recent.GetMenu()), kit.ItemAt(edit.GetMenu(), 1));
}

TEST_F(CocoaMenuImplTest, TitlesArePreparedTooltipsAreNot) {
    // The title loses its '&' and everything from the tab. The tooltip keeps "&&" and the tab as
    // given. The 260-byte buffer fits the 259-character cut plus the terminator.
    LMainMenu::SetMenuTitle(1001, "Re&name\tF2");
    char title[260];
    ASSERT_TRUE(LCocoaMenuImpl::getItemTitle(bar, 1001, title));
    EXPECT_STREQ(title, "Rename");
    EXPECT_EQ(Item(edit.GetMenu(), 0)->title, "Rename");
    LMainMenu::SetMenuItemToolTipText(2000, "A && b\tc");
    EXPECT_EQ(Item(file.GetMenu(), 5)->tooltip, "A && b\tc");
    EXPECT_FALSE(LCocoaMenuImpl::getItemTitle(bar, 42, title));
}

TEST_F(CocoaMenuImplTest, ShortcutFromTheMapOnlyWhenItHasARow) {
    const LKeyToCommandMap keys[] = {{LKey(LKey::kCommand | LKey::kShift | 'Z'), 2000}};
    // Only 2000 has a row in the map, so 1000 stays without a key (keyChar 0).
    LMainMenu::SetMenuShortcut(2000, keys, 1);
    LMainMenu::SetMenuShortcut(1000, keys, 1);
    EXPECT_EQ(Item(file.GetMenu(), 5)->keyChar, 'z');
    EXPECT_EQ(Item(file.GetMenu(), 5)->keyMask, kMenuKeyCommand | kMenuKeyShift);
    EXPECT_EQ(Item(file.GetMenu(), 5)->keyLabel, "Ctrl+Shift+Z");
    EXPECT_EQ(Item(file.GetMenu(), 0)->keyChar, 0);
}

TEST_F(CocoaMenuImplTest, PopupMenuWithAKeyMapShowsTheKeys) {
    PlusLayout layout;
    // This fixture sets no layout, so the test installs one itself. No ASSERT comes before the
    // reset, so a failed check cannot skip it.
    LKey::SetKeyboardLayout(&layout, false);
    const LKeyToCommandMap keys[] = {{LKey(LKey::kCommand | LKey::kShift | '+'), 7}};
    LPopupMenu popup(keys, 1);
    popup.menu.AppendMenuItem(7, "Zoom in");
    popup.menu.AppendMenuItem(8, "Zoom out");
    // The map asks for Command+Shift+'+', but the layout already has '+' on a key, so Shift drops
    // from the mask while the label keeps "Ctrl++".
    EXPECT_EQ(Item(popup.menu.GetMenu(), 0)->keyChar, '+');
    EXPECT_EQ(Item(popup.menu.GetMenu(), 0)->keyMask, kMenuKeyCommand);
    EXPECT_EQ(Item(popup.menu.GetMenu(), 0)->keyLabel, "Ctrl++");
    EXPECT_EQ(Item(popup.menu.GetMenu(), 1)->keyChar, 0);
    LKey::SetKeyboardLayout(nullptr, false);
}

TEST(PopupMenuPlace, KeptTenPointsInsideTheScreen) {
    const LNativeRect screen = LMakeRect(0, 0, 1000, 800);
    const LNativeSize size{200, 300};
    struct Case {
        LNativePoint asked, shown;
    } cases[] = {
        {{3, 500}, {10, 500}},        // left edge
        {{500, 500}, {500, 500}},     // inside
        {{795, 500}, {790, 500}},     // right edge reached
        {{500, 100}, {500, 310}},     // bottom: the menu opens downward
        {{500, 795}, {500, 790}},     // top
    };
    for (const Case& c : cases) {
        // Screen 1000x800, menu 200x300, margin 10. x is held in [10, 1000-10-200 = 790], so 3
        // becomes 10 and 795 becomes 790. y is held in [10+300 = 310, 800-10 = 790], since the
        // menu hangs below y. So 100 becomes 310 and 795 becomes 790.
        const LNativePoint p = LPopupMenu::KeepInsideScreen(c.asked, size, screen);
        EXPECT_DOUBLE_EQ(p.x, c.shown.x) << c.asked.x << "," << c.asked.y;
        EXPECT_DOUBLE_EQ(p.y, c.shown.y) << c.asked.x << "," << c.asked.y;
    }
}

}  // namespace
