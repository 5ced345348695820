/*
 * Keeps the one application menu bar in static state: the menu object with its parent window, the
 * disable count, the Window and Help menus and the table-build depth. SetMainMenu shows the bar's
 * widget in a window's menu-bar place, assigns the menu and registers g_link with the application,
 * so key equivalents and modal disabling reach this class; Reset undoes all of it. The by-id
 * methods forward edits of the current bar to LCocoaMenuImpl or theMainMenu, and
 * SetMenuFromMainWindow builds the bar from a menu table through LMenuAdd, which reads iChild.
 */
#include "mac/dialogs/menus/main_menu.h"

#include <memory>

#include "mac/dialogs/menus/menu_item.h"
#include "mac/shell/cocoa_window.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_view.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/widget.h"

LCocoaMenu LMainMenu::theMainMenu;
// Number of DisableMenus calls not yet matched by EnableMenus.
uint64_t LMainMenu::uRefCount = 0;
// Nesting depth of popups while a table is built; 0 means top level.
int LMainMenu::iChild = 0;
NSMenu* LMainMenu::pWindowMenu = nullptr;
NSMenu* LMainMenu::pHelpMenu = nullptr;

namespace {

// The menu bar as the window layer knows it: its key equivalents come
// through the one route of shortcuts, and every modal run disables it.
class LMainMenuLink : public LNativeMainMenu {
public:
    bool performKeyEquivalent(const LNativeEvent& event) override {
        // Matches against whichever menu is the bar when the key arrives.
        return LCocoaMenuImpl::performKeyEquivalent(LMainMenu::GetMainMenu(), event);
    }
    void DisableMenus() override { LMainMenu::DisableMenus(); }
    void EnableMenus() override { LMainMenu::EnableMenus(); }
};

LMainMenuLink g_link;

}  // namespace

namespace {

// The bar's widget in the window's menu-bar place (null: none), before the
// menu object lets go of an old bar, so no place holds a destroyed widget.
void ShowBarIn(LWindow* window, NSMenu* menu) {
    // Without a window or its platform window there is no place to show into.
    LNativeWindow* platform = window != nullptr ? window->GetPlatformWindow() : nullptr;
    if (platform == nullptr) return;
    void* widget = zephon::ui::Menus().MenuWidget(menu);
    LNativeView* shown = platform->menuBarView();
    // The same widget already shown needs no new view.
    if (shown != nullptr && shown->widget().native() == widget) return;
    if (widget == nullptr) {
        // A null menu has no widget, so the place is emptied if it held a bar.
        if (shown != nullptr) platform->setMenuBarView(nullptr);
        return;
    }
    // The wrapping view starts with an empty rectangle.
    platform->setMenuBarView(std::make_shared<LNativeView>(LNativeRect{}, std::make_unique<zephon::ui::Widget>(widget)));
}

}  // namespace

void LMainMenu::SetMainMenu(NSMenu* menu, LWindow* mainWindow) {
    // Without a window given, the application's main window is used, found through its content
    // view.
    if (mainWindow == nullptr) {
        LNativeWindow* main = LNativeApplication::Shared().mainWindow();
        if (main != nullptr) mainWindow = LCocoaWindow::GetThisProperty(main->contentView());
    }
    // When the bar moves to another window, the old window's place is emptied before Assign swaps
    // the menu.
    if (theMainMenu.GetParentWindow() != nullptr && theMainMenu.GetParentWindow() != mainWindow)
        ShowBarIn(theMainMenu.GetParentWindow(), nullptr);
    ShowBarIn(mainWindow, menu);
    theMainMenu.Assign(menu);
    theMainMenu.SetParentWindow(mainWindow);
    // A null menu unregisters the link, so the application routes no key equivalents here.
    LNativeApplication::Shared().setMainMenu(menu != nullptr ? &g_link : nullptr);
}

void LMainMenu::RemoveMenu(const char* title) { LCocoaMenuImpl::removeSubmenu(GetMainMenu(), title); }

void LMainMenu::RemoveWindowMenu() {
    // The submenu is removed by title, and the kept pointer is cleared whether or not one matched.
    RemoveMenu("Window");
    SetWindowMenu(nullptr);
}

void LMainMenu::RemoveHelpMenu() {
    RemoveMenu("Help");
    SetHelpMenu(nullptr);
}

void LMainMenu::SetMenuFromMainWindow(LWindow&, const LMenuItem* items, size_t count, const LKeyToCommandMap* keys,
                                      size_t keyCount) {
    // An empty table leaves the bar as it was.
    if (count == 0) return;
    iChild = 0;
    // Each LMenuAdd returns the index just past the row or whole popup it consumed, so the loop
    // advances one top-level menu at a time.
    for (unsigned long index = 0; index < count;) index = LMenuAdd(theMainMenu, items, index, count, keys, keyCount);
}

void LMainMenu::DisableMenus() {
    if (GetMainMenu() == nullptr) return;
    // Only the first of nested calls disables the items: two nested modal runs raise the count to
    // 2, and the items come back only after both EnableMenus calls.
    if (++uRefCount == 1) LCocoaMenuImpl::enableItems(GetMainMenu(), false);
}

void LMainMenu::EnableMenus() {
    // A call with the count already at 0 is ignored, so the count cannot wrap below zero.
    if (GetMainMenu() == nullptr || uRefCount == 0) return;
    if (--uRefCount == 0) LCocoaMenuImpl::enableItems(GetMainMenu(), true);
}

void LMainMenu::EnableMenuItem(int id, bool enable) { LCocoaMenuImpl::enableItem(GetMainMenu(), id, enable); }

bool LMainMenu::IsMenuItemEnabled(int id) { return LCocoaMenuImpl::isItemEnabled(GetMainMenu(), id); }

void LMainMenu::EnableMenuItemList(const int* ids, bool enable) {
    // The list ends at its first 0 entry; a null pointer counts as an empty list.
    for (const int* id = ids; id != nullptr && *id != 0; ++id) EnableMenuItem(*id, enable);
}

void LMainMenu::EnableMenuItemRange(int first, int last, bool enable) {
    // A long long counter cannot overflow when last is the largest int, so the loop still ends.
    for (long long id = first; id <= last; ++id) EnableMenuItem(int(id), enable);
}

void LMainMenu::CheckMenuItem(int first, int last, int id) {
    // Every id in the range is unchecked first; id itself need not lie in the range.
    for (long long i = first; i <= last; ++i) theMainMenu.CheckMenuItem(int(i), false);
    theMainMenu.CheckMenuItem(id, true);
}

void LMainMenu::RemoveMenuItem(int id) { LCocoaMenuImpl::removeItem(GetMainMenu(), id); }

void LMainMenu::SetMenuItemToolTipText(int id, const char* text) { LCocoaMenuImpl::setItemToolTip(GetMainMenu(), id, text); }

NSMenuItem* LMainMenu::InsertMenuItem(int newId, int beforeId, const char* text) {
    return LCocoaMenuImpl::insertItemBeforeCommand(GetMainMenu(), newId, beforeId, text);
}

NSMenuItem* LMainMenu::InsertMenuItemAfter(int newId, int afterId, const char* text) {
    return LCocoaMenuImpl::insertItemAfterCommand(GetMainMenu(), newId, afterId, text);
}

// The second parameter is ignored.
void LMainMenu::InsertMenuSeparator(int beforeId, int) { LCocoaMenuImpl::insertSeparatorBeforeCommand(GetMainMenu(), beforeId); }

void LMainMenu::SetMenuTitle(int id, const char* text) { LCocoaMenuImpl::setItemTitle(GetMainMenu(), id, text); }

void LMainMenu::SetMenuShortcut(int id, const LKeyToCommandMap* keys, size_t keyCount) {
    unsigned long row = 0;
    // The shortcut changes only when the key table has an entry for id; LFindKey writes that
    // entry's index into row.
    if (LFindKey(keys, keyCount, id, row)) LCocoaMenuImpl::setItemShortcut(GetMainMenu(), id, keys[row].key);
}

void LMainMenu::Reset() {
    // The application's menu is cleared only while it is still this link.
    if (LNativeApplication::Shared().mainMenu() == &g_link) LNativeApplication::Shared().setMainMenu(nullptr);
    // Emptied before Assign(nullptr) drops the menu.
    ShowBarIn(theMainMenu.GetParentWindow(), nullptr);
    theMainMenu.Assign(nullptr);
    theMainMenu.SetParentWindow(nullptr);
    // Count, depth and kept menus return to their starting values.
    uRefCount = 0;
    iChild = 0;
    pWindowMenu = nullptr;
    pHelpMenu = nullptr;
}
