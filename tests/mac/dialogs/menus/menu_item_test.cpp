// Menu tables turned into menus: row kinds, caption preparation, nesting,
// rebuilding, shortcuts and pictures, checked against a recording toolkit.
#include "mac/dialogs/menus/menu_item.h"

#include <cstring>

#include "mac/shell/window.h"

#include "recording_menus.h"

namespace {

// Going by these cases: a positive id with a caption is an item. A negative id other than -1 with
// a caption is a check item. -1 with a caption begins a menu and -1 without one ends it. 0 without
// a caption is a separator. 0 with a caption, or a positive or other negative id without one, has
// no kind. The third field plays no part.
TEST(MenuItemKinds, EachRowHasOneKind) {
    struct Case {
        LMenuItem row;
        bool item, check, begin, end, separator;
    } cases[] = {
        {{1, "Open", 0}, true, false, false, false, false},
        {{2124, "Power", -1}, true, false, false, false, false},
        {{-2101, "Mute", 5}, false, true, false, false, false},
        {{-2, "Least", 0}, false, true, false, false, false},
        {{-1, "File", -1}, false, false, true, false, false},
        {{-1, nullptr, -1}, false, false, false, true, false},
        {{0, nullptr, -1}, false, false, false, false, true},
        {{0, "Orphan", 0}, false, false, false, false, false},
        {{5, nullptr, 0}, false, false, false, false, false},
        {{-7, nullptr, 0}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.id);
        EXPECT_EQ(LMenuIsItem(c.row), c.item);
        EXPECT_EQ(LMenuIsCheckItem(c.row), c.check);
        EXPECT_EQ(LMenuIsPopupBegin(c.row), c.begin);
        EXPECT_EQ(LMenuIsPopupEnd(c.row), c.end);
        EXPECT_EQ(LMenuIsSeparator(c.row), c.separator);
    }
}

TEST(PrepareForMenuItem, DropsMarkersAndTheTabPart) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&File", "File"},       {"Save &As...", "Save As..."}, {"Salt && Pepper", "Salt & Pepper"},
        {"Undo\tCtrl+Z", "Undo"}, {"&Redo\tCtrl+Y\tmore", "Redo"}, {"", ""},
        {"\tonly shortcut", ""},
    };
    for (const Case& c : cases) {
        char out[260];
        // A single '&' is dropped and "&&" becomes '&'. Everything from the first tab is cut, so a
        // caption that starts with a tab becomes empty.
        LPrepareForMenuItem(out, c.in);
        EXPECT_STREQ(out, c.out) << c.in;
    }
    char out[260];
    // A null caption gives an empty string, not a crash.
    LPrepareForMenuItem(out, nullptr);
    EXPECT_STREQ(out, "");
}

TEST(PrepareForMenuItem, CutsLongCaptionsAt259) {
    const std::string caption(400, 'x');
    char out[260];
    // A 400-character caption is cut to 259 characters, which leaves room for the terminator in
    // 260 bytes.
    LPrepareForMenuItem(out, caption.c_str());
    EXPECT_EQ(strlen(out), 259u);
}

class MenuTableTest : public RecordingMenusTest {
protected:
    void Build(const LMenuItem* rows, size_t count, const LKeyToCommandMap* keys = nullptr, size_t keyCount = 0) {
        LMainMenu::SetMenuFromMainWindow(window, rows, count, keys, keyCount);
    }
    std::string Outline() { return RecordingMenus::Outline(bar); }
    FakeItem* Find(int command) { return RecordingMenus::I(LCocoaMenuImpl::findFirstItem(bar, command)); }
    LWindow window;
};

// The table has 13 rows. File runs from 0 to its end at 5. Effects runs from 6 to 12, and the end
// at 10 closes the nested More Effects. The separator at 11 therefore belongs to Effects.
const LMenuItem kTable[] = {
    {-1, "&File", -1},  {2124, "Power", -1}, {0, nullptr, -1},     {2122, "Load\tCtrl+O", -1},
    {-2101, "Mute", 7}, {-1, nullptr, -1},   {-1, "Effects", -1},  {2200, "Amplify", -1},
    {-1, "More Effects", -1}, {2207, "Flanger", -1}, {-1, nullptr, -1}, {0, nullptr, -1},
    {-1, nullptr, -1},
};

TEST_F(MenuTableTest, BuildsMenusItemsSeparatorsAndSubmenus) {
    Build(kTable, std::size(kTable));
    EXPECT_EQ(Outline(),
              "File\n  Power\n  -\n  Load\n  Mute\n"
              "Effects\n  Amplify\n  More Effects\n    Flanger\n  -\n");
}

TEST_F(MenuTableTest, NoRowsLeaveTheBarAlone) {
    Build(kTable, std::size(kTable));
    const std::string before = Outline();
    // A count of 0 leaves the bar as the first build made it.
    Build(kTable, 0);
    EXPECT_EQ(Outline(), before);
}

TEST_F(MenuTableTest, BuildingTwiceKeepsOneCopyOfEachMenu) {
    Build(kTable, std::size(kTable));
    const std::string once = Outline();
    // A second build replaces the menus of the first instead of adding copies.
    Build(kTable, std::size(kTable));
    EXPECT_EQ(Outline(), once);
}

TEST_F(MenuTableTest, CheckItemSendsItsPositiveCommandUncheckedWithoutPicture) {
    Build(kTable, std::size(kTable));
    // Row -2101 becomes an item with command 2101 and an action. It is unchecked and has no
    // picture despite its third field 7. Nothing can be found under -2101.
    FakeItem* mute = Find(2101);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->title, "Mute");
    EXPECT_FALSE(mute->checked);
    EXPECT_FALSE(mute->imageSet);
    EXPECT_TRUE(mute->action);
    EXPECT_EQ(Find(-2101), nullptr);
}

TEST_F(MenuTableTest, KeyMapRowGivesTheShortcutAndNoPicture) {
    const LMenuItem rows[] = {{-1, "Tools", -1}, {300, "Render", 9}, {301, "Picture", 9}, {-1, nullptr, -1}};
    const LKeyToCommandMap keys[] = {{LKey(LKey::kCommand | 'R'), 300}};
    Build(rows, std::size(rows), keys, std::size(keys));
    // Both rows carry 9 in the third field. Only 300 has a map row, and that row gives it the
    // shortcut and no picture, while 301 keeps its picture.
    EXPECT_EQ(Find(300)->keyChar, 'r');
    EXPECT_EQ(Find(300)->keyMask, kMenuKeyCommand);
    EXPECT_EQ(Find(300)->keyLabel, "Ctrl+R");
    EXPECT_FALSE(Find(300)->imageSet);
    EXPECT_TRUE(Find(301)->imageSet);
    EXPECT_EQ(Find(301)->keyChar, 0);
}

TEST_F(MenuTableTest, MissingPopupEndEndsAtTheLastRow) {
    const LMenuItem rows[] = {{-1, "File", -1}, {1, "One", 0}, {-1, "Sub", -1}, {2, "Two", 0}};
    // With no end rows, both open levels close at the last row.
    Build(rows, std::size(rows));
    EXPECT_EQ(Outline(), "File\n  One\n  Sub\n    Two\n");
}

TEST_F(MenuTableTest, NestedMenuNamedLikeATopMenuRemovesNothing) {
    const LMenuItem rows[] = {{-1, "Edit", -1},  {1, "Cut", 0}, {-1, nullptr, -1}, {-1, "View", -1},
                              {-1, "Edit", -1}, {2, "Deep", 0}, {-1, nullptr, -1}, {-1, nullptr, -1}};
    Build(rows, std::size(rows));
    // The nested "Edit" under View is built as a submenu and leaves the top-level Edit in place.
    EXPECT_EQ(Outline(), "Edit\n  Cut\nView\n  Edit\n    Deep\n");
}

TEST_F(MenuTableTest, TopLevelItemNamedLikeAMenuReplacesIt) {
    const LMenuItem first[] = {{-1, "Help", -1}, {1, "Topics", 0}, {-1, nullptr, -1}};
    Build(first, std::size(first));
    const LMenuItem second[] = {{9, "&Help", 0}};
    // "&Help" compares equal to the menu "Help" once prepared, so the new item replaces the menu
    // and its item 1 goes with it.
    Build(second, std::size(second));
    EXPECT_EQ(Outline(), "Help\n");
    EXPECT_EQ(Find(1), nullptr);
    EXPECT_NE(Find(9), nullptr);
}

TEST_F(MenuTableTest, RowsOfNoKindInsideAMenuAreSkipped) {
    const LMenuItem rows[] = {{-1, "File", -1}, {0, "Orphan", 0}, {5, nullptr, 0}, {6, "Six", 0}, {-1, nullptr, -1}};
    // The no-kind rows 0/"Orphan" and 5/nullptr are skipped without ending File.
    Build(rows, std::size(rows));
    EXPECT_EQ(Outline(), "File\n  Six\n");
}

TEST_F(MenuTableTest, AddReturnsTheRowAfterTheEntry) {
    LCocoaMenu& menu = LMainMenu::GetLMainMenu();
    // iChild is set to 0 before the calls and is expected to be back at 0 after them.
    LMainMenu::iChild = 0;
    // From row 0 the File entry ends at row 5, so 6 comes back. From row 6 Effects ends at the
    // last row, 12, which gives 13, the table size.
    EXPECT_EQ(LMenuAdd(menu, kTable, 0, std::size(kTable), nullptr, 0), 6u);
    EXPECT_EQ(LMenuAdd(menu, kTable, 6, std::size(kTable), nullptr, 0), std::size(kTable));
    EXPECT_EQ(LMainMenu::iChild, 0);
}

}  // namespace
