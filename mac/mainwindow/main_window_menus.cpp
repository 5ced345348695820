// The main window's menu bar: the application menu, the Window and Help
// menus, and the item operations, which all act on the one main menu.
#include "library/system/key.h"
#include "mac/dialogs/menus/cocoa_menu.h"
#include "mac/dialogs/menus/main_menu.h"
#include "mac/mainwindow/main_window.h"
#include "platform/ui/menu.h"

namespace {

using zephon::ui::FourCharCode;

// Shortcuts: Command is the Ctrl key on this desktop, Option the Alt key.
constexpr unsigned kCommandComma = LKey::kCommand | ',';
constexpr unsigned kCommandH = LKey::kCommand | 'H';
// Each shortcut ORs the modifier flags with the key character, so the same letter with one more
// modifier, such as H and Option-H, is a separate shortcut.
constexpr unsigned kCommandOptionH = LKey::kCommand | LKey::kOption | 'H';
constexpr unsigned kCommandQ = LKey::kCommand | 'Q';
constexpr unsigned kCommandM = LKey::kCommand | 'M';
constexpr unsigned kCommandOptionM = LKey::kCommand | LKey::kOption | 'M';
constexpr unsigned kCommandShiftSlash = LKey::kCommand | LKey::kShift | '/';

// The same id that Command's table maps to CmHelp, so this Help item opens the help contents.
constexpr int kCmdHelpContents = 9020;

}  // namespace

// Builds a new menu bar, makes it the main menu with this window as its parent, and then releases
// the reference that NewMenu returned. Its application menu is added under kDisplayName.
void LMainWindow::AddApplicationMenuItems() {
    zephon::ui::Menu* bar = zephon::ui::Menus().NewMenu("MainMenu", true);
    LMainMenu::SetMainMenu(bar, this);
    zephon::ui::Menus().ReleaseMenu(bar);

    LCocoaMenu application;
    application.Create(this, kDisplayName);
    application.AppendMenuItem(kCmdAbout, "About Zephon");
    application.AppendMenuSeparator();
    application.AppendMenuItemWithShortcut(kCmdPreferences, "Settings...", LKey(kCommandComma));
    // No services menu on this desktop.
    application.AppendMenuSeparator();
    // These ids are matched in Command's table: "hide" hides the application, "hido" does nothing
    // and "shal" unhides.
    application.AppendMenuItemWithShortcut(FourCharCode("hide"), "Hide Zephon", LKey(kCommandH));
    application.AppendMenuItemWithShortcut(FourCharCode("hido"), "Hide Others", LKey(kCommandOptionH));
    application.AppendMenuItem(FourCharCode("shal"), "Show All");
    application.AppendMenuSeparator();
    application.AppendMenuItemWithShortcut(kCmdQuit, "Quit Zephon", LKey(kCommandQ));
    LCocoaMenu::AddMenu(LMainMenu::GetMainMenu(), kDisplayName, application.GetMenu());
}

// The derived window's table goes in first. Any existing Window and Help menus are then removed
// and built afresh, so repeated calls do not stack duplicates.
void LMainWindow::SetMenu(const LMenuItem* items, size_t count, const LKeyToCommandMap* keys, size_t keyCount) {
    LMainMenu::SetMenuFromMainWindow(*this, items, count, keys, keyCount);
    MenuDeleteItems();
    AddStandardMenuItems();
}

void LMainWindow::MenuDeleteItems() {
    if (LMainMenu::GetWindowMenu() != nullptr) RemoveWindowMenu();
    if (LMainMenu::GetHelpMenu() != nullptr) RemoveHelpMenu();
}

void LMainWindow::RemoveWindowMenu() { LMainMenu::RemoveWindowMenu(); }

void LMainWindow::RemoveHelpMenu() { LMainMenu::RemoveHelpMenu(); }

// Without a main menu nothing is added. "bfrt" and "frnt" have no row in Command's table, so they
// pass on to the share links, the notification client and the base dialog.
void LMainWindow::AddStandardMenuItems() {
    NSMenu* bar = LMainMenu::GetMainMenu();
    if (bar == nullptr) return;

    LCocoaMenu window;
    window.Create(this, "Window");
    window.AppendMenuSeparator();
    window.AppendMenuItem(FourCharCode("maxi"), "Maximize");
    window.AppendMenuItemWithShortcut(FourCharCode("mini"), "Minimize", LKey(kCommandM));
    window.AppendMenuItemWithShortcut(FourCharCode("mina"), "Minimize All", LKey(kCommandOptionM));
    window.AppendMenuSeparator();
    window.AppendMenuItem(FourCharCode("bfrt"), "Bring All to Front");
    window.AppendMenuItem(FourCharCode("frnt"), "Arrange in Front");
    LMainMenu::SetWindowMenu(window.GetMenu());
    LCocoaMenu::AddMenu(bar, "Window", window.GetMenu());

    // The derived window's own Help menu, when its table has one.
    LCocoaMenu help(LMainMenu::GetMenuByCaption("Help"));
    // The derived table's Help menu is reused when it exists; otherwise a new one is created and
    // appended to the bar.
    if (!help.IsValid()) {
        help.Create(this, "Help");
        LCocoaMenu::AddMenu(bar, "Help", help.GetMenu());
    }
    LMainMenu::SetHelpMenu(help.GetMenu());
    const LKey helpKey(kCommandShiftSlash);
    const int items = help.GetNumberOfItems();
    // With no items, adds the help-contents entry with Command-Shift-/. With exactly one item,
    // that shortcut is set on item kCmdHelpContents. With more items, no shortcut is added.
    if (items == 0) {
        help.AppendMenuItemWithShortcut(kCmdHelpContents, "Zephon Audio Effect Processor Help", helpKey);
    } else if (items == 1) {
        help.SetMenuItemShortcut(kCmdHelpContents, helpKey);
    }
    // Separates whatever help items exist from the standard ones appended below.
    if (help.GetNumberOfItems() > 0) help.AppendMenuSeparator();
    help.AppendMenuItem(9005, "Zephon Home Page");
    help.AppendMenuItem(9006, "Technical Support Page");
    help.AppendMenuItem(9007, "Send Improvement Suggestion or Feedback");
    help.AppendMenuItem(9008, "Send Bug Report");
    help.AppendMenuItem(9010, "Sign up to Newsletter");
    help.AppendMenuSeparator();
    // The icons come from the imageFacebook and imageTwitter members.
    help.AppendMenuItem(9030, "Like Trelm Software on Facebook", imageFacebook);
    help.AppendMenuItem(9031, "Follow Trelm Software on Twitter", imageTwitter);
    help.AppendMenuItem(9002, "Install Related Tools...");
    help.AppendMenuSeparator();
    help.AppendMenuItem(9009, "Trelm Software Home Page");
    help.AppendMenuSeparator();
    help.AppendMenuItem(9405, "Check for New Version");
}

// Every item operation forwards to LMainMenu; the window itself keeps no menu state.
void LMainWindow::EnableMenuItem(int id, bool enable) { LMainMenu::EnableMenuItem(id, enable); }

void LMainWindow::EnableMenuItemList(const int* ids, bool enable) { LMainMenu::EnableMenuItemList(ids, enable); }

void LMainWindow::EnableMenuItemRange(int first, int last, bool enable) {
    LMainMenu::EnableMenuItemRange(first, last, enable);
}

void LMainWindow::CheckMenuItem(int id, bool check) { LMainMenu::CheckMenuItem(id, check); }

void LMainWindow::CheckMenuRadioItem(int first, int last, int id) { LMainMenu::CheckMenuRadioItem(first, last, id); }

void LMainWindow::CheckMenuItem(int first, int last, int check) { LMainMenu::CheckMenuItem(first, last, check); }

void LMainWindow::SetMenuItemText(int id, const char* text) { LMainMenu::SetMenuTitle(id, text); }

// The flags are ignored, as in InsertMenuItem and InsertMenuItemAfter.
void LMainWindow::SetMenuItemText(int id, const char* text, unsigned) { LMainMenu::SetMenuTitle(id, text); }

void LMainWindow::SetMenuItemText(int id, const char* text, const LKeyToCommandMap* keys, unsigned long keyCount) {
    LMainMenu::SetMenuTitle(id, text);
    LMainMenu::SetMenuShortcut(id, keys, keyCount);
}

void LMainWindow::RemoveMenuItem(int id) { LMainMenu::RemoveMenuItem(id); }

// LMainMenu takes the new id first and the anchor id second, the reverse of this method's order.
void LMainWindow::InsertMenuItem(int beforeId, int id, const char* text, unsigned) {
    LMainMenu::InsertMenuItem(id, beforeId, text);
}

void LMainWindow::InsertMenuItemAfter(int afterId, int id, const char* text, unsigned) {
    LMainMenu::InsertMenuItemAfter(id, afterId, text);
}

// Both overloads insert the separator with 0 as the second argument; the extra int is ignored.
void LMainWindow::InsertMenuItemSeparator(int beforeId) { LMainMenu::InsertMenuSeparator(beforeId, 0); }

void LMainWindow::InsertMenuItemSeparator(int beforeId, int) { LMainMenu::InsertMenuSeparator(beforeId, 0); }

bool LMainWindow::IsMenuItemEnabled(int id) { return LMainMenu::IsMenuItemEnabled(id); }

void LMainWindow::SetMenuItemToolTipText(int id, const char* text) { LMainMenu::SetMenuItemToolTipText(id, text); }
