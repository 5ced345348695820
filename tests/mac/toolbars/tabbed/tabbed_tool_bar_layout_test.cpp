/*
 * Tests how the tabbed toolbar builds tabs from item tables and lays out its tab row and button
 * row, using a TestToolBar whose labels measure 7 pixels a character. SetTabs builds the internal
 * tabs. LayoutTabRow places tabs, shrinking or collapsing them, and gives way with the share bar.
 * The current tab's buttons are then laid out, and what does not fit is hidden and listed in the
 * chevron menu, which the tests read after Arrange. Drawn and MenuCommands reduce these results to
 * command numbers, so each table row can state the expected outcome directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/toolbars/tabbed/tabbed_tool_bar.h"
#include "recording_tool_bar.h"

namespace {

using LToolBar::ToolBarItem;
using toolbar_test::TestToolBar;
using Flags = LTabbedToolBarTabInternal::Flags;

// Every label is 5 characters, so a plain button is 64 pixels wide (the icon
// and 4 character widths), a separator 10 and the chevron 22.
const ToolBarItem kRow[] = {
    ToolBarItem(0, 11, 1, "Alpha", "First"),  ToolBarItem(0, 12, 2, "Bravo", "Second"),
    ToolBarItem(0, 13, 3, "Charl", "Third"),  ToolBarItem(5, 0, 0, "", ""),
    ToolBarItem(0, 14, 4, "Delta", "Fourth"), ToolBarItem(0, 15, 5, "Echoo", "Fifth"),
};
// Type 6 is a line separator and type 11 a drop-down without text. With no right-aligned
// separator, the whole row flows from the left.
const ToolBarItem kLeftOnly[] = {
    ToolBarItem(0, 11, 1, "Alpha", ""), ToolBarItem(6, 0, 0, "", ""), ToolBarItem(0, 12, 2, "Bravo", ""),
    ToolBarItem(11, 13, 3, "Charl", ""), ToolBarItem(0, 14, 4, "Delta", ""),
};

// Hidden items are skipped, the chevron is written as -1 and separators are left out, so the
// result lists only what is shown, in the order LayoutButtonRow returns it.
std::vector<int> Drawn(TestToolBar& toolbar) {
    std::vector<int> commands;
    for (LToolBarItemInternal* item : toolbar.LayoutButtonRow()) {
        if (item->IsHidden()) continue;
        if (item->IsChevron()) {
            commands.push_back(-1);
        } else if (!item->IsSeparator()) {
            commands.push_back(item->GetCommandID());
        }
    }
    return commands;
}

std::vector<int> MenuCommands(const TestToolBar& toolbar) {
    std::vector<int> commands;
    // A separator entry is written as 0 so that its place between commands can be seen.
    for (const auto& entry : toolbar.ChevronMenuEntries()) commands.push_back(entry.separator ? 0 : entry.command);
    return commands;
}

TEST(TabbedToolBarLayoutTest, TheCreatorEndsEveryTabWithAChevronAndSkipsCodesOfNoKind) {
    // Types 1 and 13 are of no kind and are skipped. 17 is a drop-down check item, and 9 is a
    // whole drop-down inside a group.
    const ToolBarItem odd[] = {ToolBarItem(1, 21, 1, "One", ""), ToolBarItem(17, 22, -7, "Drop", "tip"),
                               ToolBarItem(13, 23, 1, "x", ""), ToolBarItem(9, 24, 1, "Whole", "")};
    const LTabbedToolBarTab list[] = {{2101, "Home", odd, 4}, {2102, "Effects", nullptr, 0}, {}};
    TestToolBar toolbar(600);
    toolbar.SetTabs(list);
    ASSERT_EQ(toolbar.GetTabCount(), 2);
    const LTabbedToolBarTabInternal& home = *toolbar.Tab(0);
    // Two of the four entries are kept, and the chevron the creator appends makes three.
    ASSERT_EQ(home.iItemCount, 3);
    EXPECT_EQ(home.Item(0)->GetCommandID(), 22);
    EXPECT_TRUE(home.Item(0)->IsDropDown());
    EXPECT_TRUE(home.Item(0)->IsCheckItem());
    EXPECT_EQ(home.Item(0)->sIconID, 7) << "a negative number names the same image";
    EXPECT_TRUE(home.Item(1)->IsDropDownWhole());
    EXPECT_TRUE(home.Item(1)->IsGroupItem());
    EXPECT_TRUE(home.Item(2)->IsChevron());
    EXPECT_EQ(toolbar.Tab(1)->iItemCount, 1) << "an empty table still gets its chevron";
    EXPECT_STREQ(home.pszText, "Home");

    // An empty list removes every tab, and Arrange must then cope with having no tab to draw.
    const LTabbedToolBarTab none[] = {{}};
    toolbar.SetTabs(none);
    EXPECT_EQ(toolbar.GetTabCount(), 0);
    toolbar.Arrange();  // a row of no tab draws only its background
}

TEST(TabbedToolBarLayoutTest, SizesFollowTheWindowsUnits) {
    TestToolBar toolbar(600);
    // Sizes come from the window's 8 by 17 cell at scale 1. The full height is the tab row plus
    // the toolbar: 26 + 59 = 85.
    EXPECT_EQ(toolbar.iTabRowHeight, 26);
    EXPECT_EQ(toolbar.GetToolbarHeight(), 59);
    EXPECT_EQ(toolbar.GetTabbedToolBarHeight(), 85);
    EXPECT_EQ(toolbar.iTabHeight, 24);
    EXPECT_EQ(toolbar.iMinTabWidth, 74);
    EXPECT_EQ(toolbar.iTabGap, 4);
    TestToolBar detached(600, false);
    EXPECT_EQ(detached.iTabRowHeight, 25) << "the first sizes hold until there is a window";
    EXPECT_EQ(detached.iButtonRowHeight, 50);
}

TEST(TabbedToolBarLayoutTest, TabsThatDoNotFitShrinkFromTheLast) {
    const LTabbedToolBarTab list[] = {{1, "First", kRow, 6}, {2, "Home", kRow, 6}, {3, "Help", kRow, 6}, {}};
    const struct {
        const char* lastTitle;
        int width;
        std::vector<int> shrink;
    } table[] = {
        {"Help", 400, {0, 0, 0}},        // 248 pixels of tabs fit in 376
        {"Help", 262, {0, 0, 10}},       // 10 too many: the last tab has room for them
        {"Abcdefghi", 262, {0, 1, 9}},   // the last tab gives its 9 and the one before the rest
    };
    for (const auto& row : table) {
        // The copies share the item tables, and only the last tab's title differs from row to row.
        LTabbedToolBarTab tabs[4] = {list[0], list[1], list[2], {}};
        tabs[2].text = row.lastTitle;
        TestToolBar toolbar(row.width);
        toolbar.SetTabs(tabs);
        toolbar.LayoutTabRow();
        std::vector<int> shrink;
        for (int i = 0; i < 3; ++i) shrink.push_back(toolbar.Tab(i)->iShrink);
        EXPECT_EQ(shrink, row.shrink) << row.lastTitle << " at " << row.width;
        // Tabs begin 4 pixels from the left and sit one gap of 4 apart, whatever they have shrunk
        // by.
        EXPECT_EQ(toolbar.Tab(0)->iX, 4);
        EXPECT_EQ(toolbar.Tab(1)->iX, 4 + toolbar.Tab(0)->iWidth + 4);
    }
}

TEST(TabbedToolBarLayoutTest, ACollapsibleTabLeavesWhenTheTabsDoNotFitAndComesBack) {
    const LTabbedToolBarTab list[] = {{1, "First", kRow, 6}, {2, "Home", kRow, 6}, {3, "Help", kRow, 6}, {}};
    // At 240 pixels the three tabs do not fit, so the tab marked as collapsible is taken out of
    // the row.
    TestToolBar toolbar(240);
    toolbar.SetTabs(list);
    toolbar.Tab(1)->flags.Set(Flags::kMayCollapse);
    toolbar.LayoutTabRow();
    EXPECT_TRUE(toolbar.Tab(1)->flags.Has(Flags::kCollapsed));
    EXPECT_FALSE(toolbar.Tab(1)->flags.IsVisible());
    toolbar.SetSizePixels(400, 90);
    toolbar.LayoutTabRow();
    EXPECT_TRUE(toolbar.Tab(1)->flags.IsVisible()) << "back once it fits with room to spare";
}

TEST(TabbedToolBarLayoutTest, HidingTheCurrentTabMovesOnAndIndexesOutsideTheTabsAreIgnored) {
    const LTabbedToolBarTab list[] = {{1, "First", kRow, 6}, {2, "Home", kRow, 6}, {3, "Suite", kRow, 6},
                                      {4, "Help", kRow, 6},  {}};
    TestToolBar toolbar(800);
    toolbar.SetTabs(list);
    toolbar.iCurrentTab = 2;
    // Indexes below 0, or at or past the count of four, change no tab.
    for (int outside : {-1, 4, 5, 1000}) toolbar.TabHide(outside);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(toolbar.Tab(i)->flags.IsVisible()) << i;
    // Hiding the current tab moves the selection to the next visible tab once the row is laid out
    // again.
    toolbar.TabHide(2);
    toolbar.LayoutTabRow();
    EXPECT_EQ(toolbar.iCurrentTab, 3) << "the next tab shown";
    // Tab 3 is the last and tab 2 is hidden, so the selection falls back to tab 1.
    toolbar.TabHide(3);
    toolbar.LayoutTabRow();
    EXPECT_EQ(toolbar.iCurrentTab, 1) << "the previous one when it was the last";

    LTabbedToolBar facade;
    facade.TabHide(3);  // no tabs: only a repaint
    EXPECT_EQ(facade.GetPrivate()->GetTabCount(), 0);
}

TEST(TabbedToolBarLayoutTest, RowsOverflowIntoTheChevronMenu) {
    const LTabbedToolBarTab list[] = {{1, "First", kRow, 6}, {2, "Home", kRow, 6}, {}};
    const struct {
        int width;
        std::vector<int> drawn;  // last first; -1 the chevron
        std::vector<int> menu;
    } table[] = {
        {400, {15, 14, 13, 12, 11}, {}},
        {322, {15, 14, 13, 12, 11}, {}},   // the left flow ends just before the right one
        {300, {-1, 15, 14, 12, 11}, {13}},  // Charl would overlap Delta
        {200, {-1, 15, 14}, {11, 12, 13}},
    };
    for (const auto& row : table) {
        TestToolBar toolbar(row.width);
        toolbar.SetTabs(list);
        // Tab 1 is current, so its buttons are the ones laid out.
        toolbar.iCurrentTab = 1;
        toolbar.LayoutTabRow();
        EXPECT_EQ(Drawn(toolbar), row.drawn) << row.width;
        toolbar.Arrange();
        EXPECT_EQ(MenuCommands(toolbar), row.menu) << row.width;
        // Item 6 is the chevron appended after the six table entries. It is hidden exactly when
        // the menu has nothing to list.
        const LToolBarItemInternal& chevron = *toolbar.Tab(1)->Item(6);
        EXPECT_EQ(chevron.IsHidden(), row.menu.empty()) << row.width;
    }
}

TEST(TabbedToolBarLayoutTest, ARowWithoutARightAlignedSeparatorStaysLeft) {
    const LTabbedToolBarTab list[] = {{1, "First", kLeftOnly, 5}, {}};
    TestToolBar wide(600);
    wide.SetTabs(list);
    wide.iCurrentTab = 0;
    wide.Arrange();
    // Without a right-aligned separator the first item sits at x 0, and at 600 pixels nothing
    // overflows.
    EXPECT_EQ(wide.Tab(0)->Item(0)->GetX(), 0);
    EXPECT_EQ(Drawn(wide), (std::vector<int>{14, 13, 12, 11}));
    EXPECT_TRUE(MenuCommands(wide).empty());

    TestToolBar narrow(150);
    narrow.SetTabs(list);
    narrow.iCurrentTab = 0;
    narrow.Arrange();
    // Alpha and its separator fit left of the chevron; the drop-down is listed with its dots.
    EXPECT_EQ(MenuCommands(narrow), (std::vector<int>{12, 13, 14}));
    const auto entries = narrow.ChevronMenuEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Bravo");
    // A drop-down's menu text gets three dots appended to its label.
    EXPECT_EQ(entries[1].text, "Charl...");
}

TEST(TabbedToolBarLayoutTest, SeparatorsStandOnlyBetweenItems) {
    const ToolBarItem items[] = {
        ToolBarItem(6, 0, 0, "", ""), ToolBarItem(0, 11, 1, "Alpha", ""), ToolBarItem(6, 0, 0, "", ""),
        ToolBarItem(6, 0, 0, "", ""), ToolBarItem(0, 12, 2, "Bravo", ""), ToolBarItem(6, 0, 0, "", ""),
    };
    const LTabbedToolBarTab list[] = {{1, "First", items, 6}, {}};
    TestToolBar toolbar(800);
    toolbar.SetTabs(list);
    toolbar.iCurrentTab = 0;
    toolbar.Arrange();
    // Arrange decides which separators are shown: those at either end go, and of two in a row only
    // the right one stays.
    const LTabbedToolBarTabInternal& tab = *toolbar.Tab(0);
    const std::vector<bool> hidden = {tab.Item(0)->IsHidden(), tab.Item(2)->IsHidden(), tab.Item(3)->IsHidden(),
                                      tab.Item(5)->IsHidden()};
    EXPECT_EQ(hidden, (std::vector<bool>{true, true, false, true}))
        << "the leading one, the left of a pair and the trailing one go";
}

TEST(TabbedToolBarLayoutTest, OverflowingSeparatorsAddNothingOnTheirOwn) {
    const ToolBarItem items[] = {
        ToolBarItem(0, 11, 1, "Alpha", ""), ToolBarItem(6, 0, 0, "", ""), ToolBarItem(0, 12, 2, "Bravo", ""),
        ToolBarItem(6, 0, 0, "", ""),       ToolBarItem(0, 13, 3, "Charl", ""),
    };
    const LTabbedToolBarTab list[] = {{1, "First", items, 5}, {}};
    // At 100 pixels only Alpha fits. Bravo, the separator between Bravo and Charl, and Charl go to
    // the menu, while the separator after Alpha is not listed.
    TestToolBar toolbar(100);
    toolbar.SetTabs(list);
    toolbar.iCurrentTab = 0;
    toolbar.Arrange();
    EXPECT_EQ(MenuCommands(toolbar), (std::vector<int>{12, 0, 13}))
        << "a separator joins only between two entries";
}

TEST(TabbedToolBarLayoutTest, TheShareBarGivesWayToTheTabs) {
    const LTabbedToolBarTab list[] = {{1, "First", kRow, 6}, {2, "Home", kRow, 6}, {}};
    TestToolBar toolbar(400);
    // Two buttons at a pitch of 20 make a 40-pixel bar, so its left border sits 4 + 40 pixels left
    // of the tabs' right limit.
    toolbar.bar.AddButton(9310, 0, "Share");
    toolbar.bar.AddButton(9311, 0, "Share");
    toolbar.SetTabs(list);
    toolbar.LayoutTabRow();
    EXPECT_TRUE(toolbar.bar.IsBarActive());
    EXPECT_EQ(toolbar.bar.GetBarLeftBorder(), toolbar.iTabsRight - 4 - 40);
    // At 230 pixels the tabs need the space, so the bar is made inactive. At 400 pixels it comes
    // back on its own.
    toolbar.SetSizePixels(230, 90);
    toolbar.LayoutTabRow();
    EXPECT_FALSE(toolbar.bar.IsBarActive());
    toolbar.SetSizePixels(400, 90);
    toolbar.LayoutTabRow();
    EXPECT_TRUE(toolbar.bar.IsBarActive()) << "back with room";
    // Hiding through ShareLinkBarHide records that the bar is not wanted, and later layouts keep
    // it hidden even when there is room.
    toolbar.ShareLinkBarHide();
    toolbar.LayoutTabRow();
    EXPECT_FALSE(toolbar.bar.IsBarActive()) << "the user's choice holds";
}

}  // namespace
