// Shortcuts in one route: a window's key equivalents and the application's
// main menu take a key before the toolkit does, and the toolkit's own menu
// items only show their shortcut; with the focus in a text field, the
// field's own editing keys win.
#include <memory>
#include <string>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/shell/key_handler.h"
#include "mac/shell/native_application.h"
#include "platform/ui/menu_item.h"
#include "test_window.h"

namespace {

constexpr int kSave = 100;
constexpr int kSelectAll = 101;

// A main menu with one item, Save, on Ctrl+S (Command+S). Choosing an item
// by its key equivalent runs its command only when the window's own key
// handler did not take the key (the menu item's click of the menus).
class SaveMenu : public LNativeMainMenu {
public:
    explicit SaveMenu(RecordingWindow& window) : window_(window) {}
    bool performKeyEquivalent(const LNativeEvent& event) override {
        if (LKeyFromRawKeyEvent(event) != LKey(0x10053, false)) return false;
        ++chosen;
        if (!window_.LKeyHandler::EvKeyDown(event)) window_.SendCommand(kSave);
        return true;
    }
    void DisableMenus() override {}
    void EnableMenus() override {}
    int chosen = 0;

private:
    RecordingWindow& window_;
};

class ShortcutsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) return;
        const int s = Scale();
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(300 * s, 200 * s, nullptr));
        w.InitKeyHandler(w);
        rows[0] = LKeyToCommandMap{LKey(0x10053, false), kSave};
        rows[1] = LKeyToCommandMap{LKey(0x10041, false), kSelectAll};
        w.table = rows;
        w.tableSize = 2;
        // A menu bar of the toolkit whose Save item shows the shortcut.
        GtkWidget* bar = gtk_menu_bar_new();
        GtkWidget* file = gtk_menu_item_new_with_label("File");
        GtkWidget* menu = gtk_menu_new();
        save = gtk_menu_item_new_with_label("Save");
        g_signal_connect(save, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) { ++*static_cast<int*>(data); }),
                         &itemActivations);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), save);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(file), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), file);
        gtk_widget_show_all(bar);
        char description[260];
        LKeyGetDescription(LKey(0x10053, false), description);
        zephon::ui::SetMenuItemShortcut(save, description);
        w.GetPlatformWindow()->setMenuBarView(
            std::make_shared<LNativeView>(LNativeRect{}, std::make_unique<zephon::ui::Widget>(bar)));
        LNativeApplication::Shared().setMainMenu(&mainMenu);
        w.ShowWindow(true);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
        Pump(100);
    }
    void TearDown() override {
        LNativeApplication::Shared().setMainMenu(nullptr);
        if (w.GetWindowHandle() != nullptr) {
            w.DestroyKeyHandler();
            w.Close();
        }
        GuiTest::TearDown();
    }
    int Count(int command) const { return int(std::count(w.commands.begin(), w.commands.end(), command)); }

    RecordingWindow w;
    LKeyToCommandMap rows[2];
    GtkWidget* save = nullptr;
    int itemActivations = 0;
    SaveMenu mainMenu{w};
};

TEST_F(ShortcutsTest, AShortcutOfBothTheMenuAndTheWindowRunsOnce) {
    EXPECT_EQ(zephon::ui::MenuItemShortcut(save), "Ctrl+S") << "the toolkit's item shows it";
    Type(GDK_KEY_s, {GDK_KEY_Control_L});
    ASSERT_TRUE(WaitFor([&] { return Count(kSave) > 0; }));
    Pump(200);
    EXPECT_EQ(Count(kSave), 1);
    EXPECT_EQ(mainMenu.chosen, 1) << "the main menu had the key first";
    EXPECT_EQ(itemActivations, 0) << "the toolkit never runs an item for a key";
}

TEST_F(ShortcutsTest, InATextFieldTheFieldsEditingKeysWinAndOtherShortcutsStillWork) {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), "some text");
    auto view = std::make_shared<LNativeView>(LMakeRect(10, 10, 200, 24), std::make_unique<zephon::ui::Widget>(entry));
    w.GetWindowHandle()->addSubview(view);
    gtk_widget_show(entry);
    gtk_widget_grab_focus(entry);
    gtk_editable_select_region(GTK_EDITABLE(entry), 0, 0);
    Pump(100);
    Type(GDK_KEY_a, {GDK_KEY_Control_L});
    ASSERT_TRUE(WaitFor([&] {
        int start = 0, end = 0;
        return gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end) && end - start == 9;
    })) << "the field selected all of its text";
    Pump(100);
    EXPECT_EQ(Count(kSelectAll), 0) << "the window's Ctrl+A did not run";
    Type(GDK_KEY_s, {GDK_KEY_Control_L});
    ASSERT_TRUE(WaitFor([&] { return Count(kSave) > 0; }));
    Pump(200);
    EXPECT_EQ(Count(kSave), 1) << "a key the field does not take reaches the menu, once";
    EXPECT_EQ(itemActivations, 0);
}

}  // namespace
