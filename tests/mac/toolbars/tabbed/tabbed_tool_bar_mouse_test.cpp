/*
 * Drives a TestToolBar through its mouse handlers (EvLButtonDown, EvMouseMove, EvLButtonUp,
 * EvMouseOut, EvRButtonDown). It then checks what the recording window was posted or sent, the
 * tips it showed, and the states of items and tabs. The fixture loads two tabs that share the six
 * items of kItems and makes the second one ("Home") current. It lays the bar out at 1000 pixels,
 * or at 200 in the narrow subclass, and gives Bravo a menu command. SetUp calls
 * LetTheRepeatGuardPass so that the first press of a test counts. Tests call it again between
 * presses that must not be taken as a repeat.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/system/key_to_command_map.h"
#include "library/system/threads/tick_count.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/timer.h"
#include "recording_tool_bar.h"

namespace {

using LToolBar::ToolBarItem;
using toolbar_test::LetTheRepeatGuardPass;
using toolbar_test::TestToolBar;

// At 1000 pixels everything fits: Alpha 0-64, Bravo (drop-down) 64-130 with
// its menu part from 116, Charl (check) 130-194, two group items 194-258 and
// 258-322, a whole drop-down 322-401. The button row spans y 26 to 85.
const ToolBarItem kItems[] = {
    ToolBarItem(0, 11, 1, "Alpha", "Alpha tip"), ToolBarItem(3, 12, 2, "Bravo", "Bravo tip"),
    ToolBarItem(10, 13, 3, "Charl", "Charlie"),  ToolBarItem(7, 14, 4, "Grp 1", "Group one"),
    ToolBarItem(7, 15, 5, "Grp 2", ""),          ToolBarItem(16, 16, 6, "Whole", "Whole tip"),
};
// Both tabs point at the same six items. Their numbers 2100 and 2101 are what the window is sent
// when a tab becomes current, as TabsBecomeCurrentOnReleaseNearThem checks for 2100.
const LTabbedToolBarTab kTabs[] = {{2100, "First", kItems, 6}, {2101, "Home", kItems, 6}, {}};
// A y of 50 lies inside the button row (26 to 85). The tests probe the tab row at y 10.
constexpr int kRowY = 50;

// Spins the main loop until done() holds or a timer of limitMs fires. It returns done() checked
// once more, so a run that ends by timeout reports false. The flag, timer and loop are locals
// captured by reference, and they outlive the loop's run.
bool RunUntil(const std::function<bool()>& done, unsigned int limitMs) {
    bool expired = false;
    zephon::runloop::Timer limit;
    limit.Start(limitMs, [&] { expired = true; });
    zephon::runloop::MainLoop loop;
    loop.RunUntil([&] { return expired || done(); });
    return done();
}

// Every test reaches items through Item(), which reads tab 1: the tab SetUp makes current.
class TabbedToolBarMouseTest : public ::testing::Test {
protected:
    // NarrowToolBarMouseTest passes 200 so that some items no longer fit and the chevron appears.
    explicit TabbedToolBarMouseTest(int width = 1000) : toolbar(width) {}
    void SetUp() override {
        LetTheRepeatGuardPass();
        // One shortcut, Command-A, mapped to 11, which is Alpha's command; Alpha's tip is expected
        // to carry its description.
        const LKeyToCommandMap keys[] = {{LKey(LKey::kCommand | 'A'), 11}};
        toolbar.SetTabs(kTabs, keys, 1);
        // Set before Arrange, so the layout the tests probe is the one for tab 1.
        toolbar.iCurrentTab = 1;
        toolbar.Arrange();
        // Bravo's menu command. A press on Bravo's menu part posts it.
        Item(1).iMenuCommandID = 112;
        // Fills alphaKey with the text for Command-A. ItemTipsCarryTheirShortcut builds Alpha's
        // expected tip from it.
        LKeyGetDescription(keys[0].key, alphaKey);
    }
    // Index i follows kItems: 0 Alpha, 1 Bravo, 2 Charl, 3 and 4 the group items, 5 Whole.
    LToolBarItemInternal& Item(int i) { return *toolbar.Tab(1)->Item(i); }
    // Press, move and release at one point, so the release comes over the pressed item.
    void Click(int x, int y) {
        toolbar.EvLButtonDown(x, y);
        toolbar.EvMouseMove(x, y);
        toolbar.EvLButtonUp(x, y);
    }
    TestToolBar toolbar;
    // Zeroed, so an empty key description leaves alphaKey[0] at zero, which the tip test asserts
    // against.
    char alphaKey[260] = {};
};

// x 120 lies in Bravo's menu part (116 to 130). The command is posted on the press alone, and the
// pressed menu look is cleared later by a timer or by the mouse leaving.
TEST_F(TabbedToolBarMouseTest, ADropDownsMenuPartPostsOnPressAndItsLookClearsAfterTheTimer) {
    toolbar.EvLButtonDown(120, kRowY);
    EXPECT_EQ(toolbar.window.posted, (std::vector<int>{112})) << "at once, on the press";
    EXPECT_TRUE(Item(1).IsMenuDown());
    toolbar.EvLButtonUp(120, kRowY);
    EXPECT_EQ(toolbar.window.posted.size(), 1u) << "nothing more on the release";
    // The check allows 250 ms rather than the full 300 ms, leaving room for timer slack.
    const uint32_t start = LGetTickCountMS();
    ASSERT_TRUE(RunUntil([&] { return !Item(1).IsMenuDown(); }, 3000));
    EXPECT_GE(LGetTickCountMS() - start, 250u) << "the look stays for the timer's 300 ms";

    // A second press in the menu part, this time ended by EvMouseOut instead of the timer.
    toolbar.EvLButtonDown(125, kRowY);
    toolbar.EvMouseOut();
    EXPECT_FALSE(Item(1).IsMenuDown()) << "or until the mouse leaves";
}

// x 70 is inside Bravo (64 to 130) but left of 116, so it acts as a plain button. It captures the
// mouse and posts 12 only on release.
TEST_F(TabbedToolBarMouseTest, LeftOfTheMenuPartTheButtonPostsOnRelease) {
    toolbar.EvLButtonDown(70, kRowY);
    EXPECT_TRUE(toolbar.window.posted.empty());
    EXPECT_TRUE(Item(1).IsDown());
    EXPECT_TRUE(toolbar.holdsMouse);
    toolbar.EvMouseMove(72, kRowY);
    EXPECT_TRUE(Item(1).IsDown());
    toolbar.EvLButtonUp(72, kRowY);
    EXPECT_EQ(toolbar.window.posted, (std::vector<int>{12}));
    EXPECT_FALSE(Item(1).IsDown());
    EXPECT_FALSE(toolbar.holdsMouse);
}

// x 10 is Alpha and x 500 lies past every item. The pressed look follows the mouse out and back,
// and a release outside posts nothing and drops the capture.
TEST_F(TabbedToolBarMouseTest, ReleasingAPressedItemOutsideItPostsNothing) {
    toolbar.EvLButtonDown(10, kRowY);
    EXPECT_EQ(toolbar.pCapturedItem, &Item(0));
    toolbar.EvMouseMove(500, kRowY);
    EXPECT_FALSE(Item(0).IsDown()) << "the press follows the mouse";
    toolbar.EvMouseMove(20, kRowY);
    EXPECT_TRUE(Item(0).IsDown());
    toolbar.EvMouseMove(500, kRowY);
    toolbar.EvLButtonUp(500, kRowY);
    EXPECT_TRUE(toolbar.window.posted.empty());
    EXPECT_FALSE(Item(0).IsDown());
    EXPECT_EQ(toolbar.pCapturedItem, nullptr);
}

// x 200 is Grp 1 (194 to 258) and x 300 is Grp 2 (258 to 322). Every click posts the item's
// command, even on an item already checked, hence {14, 14, 15}.
TEST_F(TabbedToolBarMouseTest, GroupItemsKeepOneChecked) {
    Click(200, kRowY);
    EXPECT_TRUE(Item(3).IsChecked());
    Click(200, kRowY);
    EXPECT_TRUE(Item(3).IsChecked()) << "clicked while checked it stays checked";
    Click(300, kRowY);
    EXPECT_TRUE(Item(4).IsChecked());
    EXPECT_FALSE(Item(3).IsChecked());
    EXPECT_FALSE(Item(3).IsDown());
    EXPECT_EQ(toolbar.window.posted, (std::vector<int>{14, 14, 15}));
}

// x 140 is Charl (130 to 194). While checked it keeps its down look even after the mouse moves
// away and leaves; a second click unchecks it and posts 13 again.
TEST_F(TabbedToolBarMouseTest, ACheckItemTogglesAndKeepsItsPressedLookWhileChecked) {
    Click(140, kRowY);
    EXPECT_TRUE(Item(2).IsChecked());
    EXPECT_TRUE(Item(2).IsDown());
    toolbar.EvMouseMove(600, kRowY);
    toolbar.EvMouseOut();
    EXPECT_TRUE(Item(2).IsDown()) << "the mouse elsewhere";
    Click(140, kRowY);
    EXPECT_FALSE(Item(2).IsChecked());
    EXPECT_FALSE(Item(2).IsDown());
    EXPECT_EQ(toolbar.window.posted, (std::vector<int>{13, 13}));
}

// x 350 is the whole drop-down Whole (322 to 401). Its command 16 goes out on the press, and the
// release adds nothing.
TEST_F(TabbedToolBarMouseTest, AWholeDropDownPostsItsCommandOnPress) {
    toolbar.EvLButtonDown(350, kRowY);
    EXPECT_EQ(toolbar.window.posted, (std::vector<int>{16}));
    EXPECT_TRUE(Item(5).IsDown());
    toolbar.EvLButtonUp(350, kRowY);
    EXPECT_EQ(toolbar.window.posted.size(), 1u);
}

TEST_F(TabbedToolBarMouseTest, TabsBecomeCurrentOnReleaseNearThem) {
    // Tab 0 spans x 4 to 84; a release up to a character width (8) outside still counts.
    toolbar.EvLButtonDown(20, 10);
    // Pressing a tab records it in iPressedTab and draws it down until the release.
    EXPECT_EQ(toolbar.iPressedTab, 0);
    EXPECT_TRUE(toolbar.Tab(0)->IsDown());
    // x 90 is 6 pixels past tab 0's right end at 84, inside the 8-pixel slack. Tab 0 becomes
    // current and the window is sent 2100.
    toolbar.EvLButtonUp(90, 10);
    EXPECT_EQ(toolbar.iCurrentTab, 0);
    EXPECT_EQ(toolbar.window.sent, (std::vector<int>{2100}));

    // Without this, the next press would be dropped as a repeat of the last one.
    LetTheRepeatGuardPass();
    toolbar.EvLButtonDown(20, 10);
    toolbar.EvLButtonUp(20, 10);
    EXPECT_EQ(toolbar.window.sent.size(), 1u) << "pressing the current tab sends nothing";

    LetTheRepeatGuardPass();
    // x 100 is over tab 1, no longer current. Releasing at y 60, well below the tab row, changes
    // nothing and must not leave tab 1 drawn down.
    toolbar.EvLButtonDown(100, 10);
    toolbar.EvLButtonUp(100, 60);
    EXPECT_EQ(toolbar.iCurrentTab, 0) << "released far below: nothing";
    EXPECT_FALSE(toolbar.Tab(1)->IsDown());
}

// The second press clears iPressedTab to -1 instead of pressing again. An item press that follows
// at once is dropped too, until LetTheRepeatGuardPass.
TEST_F(TabbedToolBarMouseTest, ASecondPressOnTabZeroWithinTwoMillisecondsCountsOnce) {
    toolbar.EvLButtonDown(20, 10);
    EXPECT_EQ(toolbar.iPressedTab, 0);
    toolbar.EvLButtonDown(20, 10);
    EXPECT_EQ(toolbar.iPressedTab, -1) << "the repeat is ignored";
    toolbar.EvLButtonDown(10, kRowY);
    EXPECT_EQ(toolbar.pCapturedItem, nullptr) << "and so is an item pressed right after";
    LetTheRepeatGuardPass();
    toolbar.EvLButtonDown(10, kRowY);
    EXPECT_EQ(toolbar.pCapturedItem, &Item(0));
}

// A tip is set on tab 0 so its showing can be checked. Tab 1 is current, so x 100 makes no tab
// hot, and neither does moving into the button row or EvMouseOut.
TEST_F(TabbedToolBarMouseTest, TabsOtherThanTheCurrentOneTurnHot) {
    toolbar.Tab(0)->szTip[0] = 'T';
    toolbar.EvMouseMove(20, 10);
    EXPECT_EQ(toolbar.iHotTab, 0);
    ASSERT_FALSE(toolbar.window.tips.empty());
    EXPECT_EQ(toolbar.window.tips.back(), "T");
    toolbar.EvMouseMove(100, 10);
    EXPECT_EQ(toolbar.iHotTab, -1) << "over the current tab no tab is hot";
    toolbar.EvMouseMove(20, 10);
    EXPECT_EQ(toolbar.iHotTab, 0);
    toolbar.EvMouseMove(10, kRowY);
    EXPECT_EQ(toolbar.iHotTab, -1);
    toolbar.EvMouseMove(20, 10);
    toolbar.EvMouseOut();
    EXPECT_EQ(toolbar.iHotTab, -1);
}

TEST_F(TabbedToolBarMouseTest, ADisabledTabCannotBePressed) {
    // With kDisabled set, a press on tab 0 leaves iPressedTab at -1.
    toolbar.Tab(0)->flags.Set(LTabbedToolBarTabInternal::Flags::kDisabled);
    toolbar.EvLButtonDown(20, 10);
    EXPECT_EQ(toolbar.iPressedTab, -1);
}

TEST_F(TabbedToolBarMouseTest, TheHelpButtonCallsHelpWhenReleasedOverIt) {
    // The help button is the 16-pixel square at x 980, y 5.
    toolbar.EvMouseMove(985, 10);
    ASSERT_FALSE(toolbar.window.tips.empty());
    EXPECT_EQ(toolbar.window.tips.back(), "Show the program help pages");
    EXPECT_EQ(toolbar.window.tipKeys.back(), 1) << "with its shortcut";
    toolbar.EvLButtonDown(985, 10);
    EXPECT_TRUE(toolbar.helpButton.pressedLook);
    toolbar.EvLButtonUp(985, 10);
    EXPECT_EQ(toolbar.window.helps, 1);
    // Pressed over the button but released at x 900, off it, so the help count stays at 1.
    toolbar.EvLButtonDown(985, 10);
    toolbar.EvMouseMove(900, 10);
    toolbar.EvLButtonUp(900, 10);
    EXPECT_EQ(toolbar.window.helps, 1);
}

// Alpha's tip is expected as its text, then the key description in parentheses.
TEST_F(TabbedToolBarMouseTest, ItemTipsCarryTheirShortcut) {
    ASSERT_NE(alphaKey[0], 0);
    EXPECT_EQ(Item(0).GetShortCutKey(), LKey(LKey::kCommand | 'A'));
    const std::string alphaTip = std::string("Alpha tip (") + alphaKey + ")";
    const struct {
        int x;
        const char* tip;  // null: the tip is removed
    } table[] = {{10, alphaTip.c_str()}, {140, "Charlie"}, {300, nullptr}, {70, "Bravo tip"}};
    for (const auto& row : table) {
        // Counts are taken before each move, so each row checks only what that move added or
        // removed.
        const size_t tips = toolbar.window.tips.size();
        const int removed = toolbar.window.tipsRemoved;
        toolbar.EvMouseMove(row.x, kRowY);
        if (row.tip == nullptr) {
            EXPECT_EQ(toolbar.window.tips.size(), tips) << row.x;
            EXPECT_GT(toolbar.window.tipsRemoved, removed) << row.x;
        } else {
            ASSERT_EQ(toolbar.window.tips.size(), tips + 1) << row.x;
            EXPECT_EQ(toolbar.window.tips.back(), row.tip);
        }
    }
    // After the tip rows, moving back onto Alpha at x 12 marks it hot.
    toolbar.EvMouseMove(12, kRowY);
    EXPECT_TRUE(Item(0).IsHot());
}

TEST_F(TabbedToolBarMouseTest, RightClicksOpenTheShareMenuOnlyOverItsButtons) {
    // Before any share button exists, right clicks on an item and on the tab row open no share
    // menu.
    toolbar.EvRButtonDown(300, kRowY);
    toolbar.EvRButtonDown(500, 10);
    EXPECT_EQ(toolbar.window.shareMenus, 0);
    toolbar.bar.AddButton(9310, 0, "Share");
    // Arrange runs again so the new button gets a place; it is then hit at the bar's left border
    // plus 5, on the help button's row.
    toolbar.Arrange();
    const int x = toolbar.bar.GetBarLeftBorder() + 5;
    toolbar.EvRButtonDown(x, toolbar.helpButton.y + 2);
    EXPECT_EQ(toolbar.window.shareMenus, 1);

    toolbar.EvLButtonDown(x, toolbar.helpButton.y + 2);
    toolbar.EvLButtonUp(x, toolbar.helpButton.y + 2);
    // Unlike items, whose commands are posted, the share button's command arrives through sent.
    EXPECT_EQ(toolbar.window.sent, (std::vector<int>{9310})) << "a share button's command is sent at once";
}

class NarrowToolBarMouseTest : public TabbedToolBarMouseTest {
protected:
    // At 200 pixels only Alpha and Bravo fit; the rest go to the chevron's menu.
    NarrowToolBarMouseTest() : TabbedToolBarMouseTest(200) {}
};

TEST_F(NarrowToolBarMouseTest, TheChevronOpensTheMenuOfTheItemsThatDoNotFit) {
    // The chevron is item 6, one past the six items of kItems.
    const LToolBarItemInternal& chevron = *toolbar.Tab(1)->Item(6);
    ASSERT_FALSE(chevron.IsHidden());
    Item(2).SetChecked(true);
    toolbar.EvLButtonDown(chevron.GetX() + 3, kRowY);
    ASSERT_EQ(toolbar.window.menus.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& entry : toolbar.window.menus[0]) texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Charl", "Grp 1", "Grp 2", "Whole"}));
    // Charl was checked before the press, and its entry in the menu shows it checked.
    EXPECT_TRUE(toolbar.window.menus[0][0].checked);
    // The menu opens at (200, 85): x is the toolbar's width and y the bottom of the button row.
    // Opening it posts no command.
    EXPECT_EQ(toolbar.window.menuAt.x, 200);
    EXPECT_EQ(toolbar.window.menuAt.y, 85);
    EXPECT_TRUE(toolbar.window.posted.empty());
}

TEST(TabbedToolBarDetachedTest, WithoutAWindowPressesDoNothing) {
    // The false asks for a toolbar without a window. Every handler must then leave the state and
    // the recorded window untouched.
    TestToolBar toolbar(1000, false);
    toolbar.SetTabs(kTabs);
    toolbar.Arrange();
    toolbar.EvLButtonDown(20, 10);
    toolbar.EvLButtonUp(20, 10);
    toolbar.EvMouseMove(10, kRowY);
    toolbar.EvRButtonDown(10, kRowY);
    toolbar.EvMouseOut();
    EXPECT_EQ(toolbar.iPressedTab, -1);
    EXPECT_TRUE(toolbar.window.sent.empty());
    EXPECT_TRUE(toolbar.window.tips.empty());
}

}  // namespace
