// The menu bar's disabling around modal runs: a nesting count.
#include "mac/dialogs/menus/main_menu.h"

#include "mac/shell/native_application.h"
#include "recording_menus.h"

namespace {

class MainMenuTest : public RecordingMenusTest {
protected:
    // The bar holds File (with item 1) at index 0 and the item 2 at index 1, and item 2 starts
    // disabled.
    void SetUp() override {
        RecordingMenusTest::SetUp();
        sub.Create(nullptr, "File");
        sub.AppendMenuItem(1, "Inner");
        LCocoaMenu::AddMenu(bar, "File", sub.GetMenu());
        LCocoaMenuImpl::addItem(bar, 2, "Top");
        LMainMenu::EnableMenuItem(2, false);
    }
    // Reads the toolkit's state of the bar item, not what LMainMenu records.
    bool TopEnabled(int index) { return kit.IsItemEnabled(kit.ItemAt(bar, index)); }
    LCocoaMenu sub;
};

// Two disables need two enables. After the first enable the bar is still disabled.
TEST_F(MainMenuTest, NestedDisablesNeedAsManyEnables) {
    LMainMenu::DisableMenus();
    LMainMenu::DisableMenus();
    EXPECT_FALSE(TopEnabled(0));
    LMainMenu::EnableMenus();
    EXPECT_FALSE(LMainMenu::IsMainMenuEnabled());
    EXPECT_FALSE(TopEnabled(0));
    LMainMenu::EnableMenus();
    EXPECT_TRUE(LMainMenu::IsMainMenuEnabled());
    EXPECT_TRUE(TopEnabled(0));
    // The items inside keep their own state throughout.
    EXPECT_TRUE(LMainMenu::IsMenuItemEnabled(1));
}

// An enable while the count is zero changes nothing, so the following disable brings the count to
// 1, not to 0.
TEST_F(MainMenuTest, EnableWithoutDisableIsIgnored) {
    LMainMenu::EnableMenus();
    LMainMenu::DisableMenus();
    EXPECT_FALSE(TopEnabled(0));
    EXPECT_EQ(LMainMenu::GetDisableCount(), 1u);
}

// The menu installed on the native application forwards to the same nesting count.
TEST_F(MainMenuTest, TheWindowLayerReachesTheCount) {
    LNativeMainMenu* installed = LNativeApplication::Shared().mainMenu();
    ASSERT_NE(installed, nullptr);
    installed->DisableMenus();
    EXPECT_EQ(LMainMenu::GetDisableCount(), 1u);
    installed->EnableMenus();
    EXPECT_TRUE(LMainMenu::IsMainMenuEnabled());
}

TEST(MainMenuWithoutBar, DisableDoesNothing) {
    // After Reset there is no bar, so a disable is not counted.
    LMainMenu::Reset();
    LMainMenu::DisableMenus();
    EXPECT_EQ(LMainMenu::GetDisableCount(), 0u);
    EXPECT_TRUE(LMainMenu::IsMainMenuEnabled());
}

TEST_F(MainMenuTest, SubmenuChangesOnADisabledBarKeepTheCount) {
    LMainMenu::DisableMenus();
    LCocoaMenu more;
    more.Create(nullptr, "More");
    more.AppendMenuItem(5, "Five");
    // Command 1 is Inner inside File. Hanging More under it while the bar is disabled leaves both
    // the count and the disabled top item unchanged.
    EXPECT_NE(LCocoaMenuImpl::addSubmenuForCommand(bar, 1, more.GetMenu()), nullptr);
    EXPECT_EQ(LMainMenu::GetDisableCount(), 1u);
    EXPECT_FALSE(TopEnabled(0));
    EXPECT_EQ(RecordingMenus::Outline(bar), "File\n  Inner\n    Five\nTop\n");
}

}  // namespace
