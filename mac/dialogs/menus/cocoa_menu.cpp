/*
 * Wraps one platform menu for the dialog layer. The object holds at most one reference, taken by
 * Create or Assign and given back by Release, and it stores its parent window in the menu's data
 * so that item clicks can find the window to command. Item edits are passed to LCocoaMenuImpl by
 * command id, and AppendMenuItem adds a shortcut when the key table has a row for the command.
 */
#include "mac/dialogs/menus/cocoa_menu.h"

#include <cstring>

#include "mac/dialogs/menus/main_menu.h"
#include "mac/dialogs/menus/menu_item.h"
#include "mac/dialogs/menus/popup_menu.h"
#include "mac/paint/gui_image.h"

LCocoaMenu::LCocoaMenu(NSMenu* menu) { Assign(menu); }

LCocoaMenu::~LCocoaMenu() {
    Release();
    pMenu = nullptr;
}

void LCocoaMenu::Create(LWindow* parent, const char* title) {
    Release();
    pMenu = LCocoaMenuImpl::createMenu(title, parent);
    // A menu from Create is already owned, so it is marked held without an extra retain; a null
    // result leaves nothing to release.
    bHeld = pMenu != nullptr;
    SetParentWindow(parent);
}

void LCocoaMenu::Assign(NSMenu* menu) {
    // Retained before the old menu is released, so reassigning the menu already held never drops
    // its last reference in between.
    if (menu != nullptr) zephon::ui::Menus().RetainMenu(menu);
    Release();
    pMenu = menu;
    bHeld = menu != nullptr;
    // The known parent is stored on the new menu too; without it, clicks on that menu would find
    // no window.
    if (pMenu != nullptr && pParent != nullptr) SetParentWindow(pParent);
}

void LCocoaMenu::Release() {
    if (!bHeld) return;
    // Cleared first, so a second Release or the destructor never releases twice; pMenu itself is
    // kept.
    bHeld = false;
    zephon::ui::Menus().ReleaseMenu(pMenu);
}

void LCocoaMenu::SetParentWindow(LWindow* window) {
    pParent = window;
    zephon::ui::Menus().SetMenuData(pMenu, kMenuParentWindowKey, window);
}

bool LCocoaMenu::IsMainMenu() const { return pMenu != nullptr && pMenu == LMainMenu::GetMainMenu(); }

NSMenu* LCocoaMenu::GetMenuByCaption(const char* caption) const {
    if (pMenu == nullptr) return nullptr;
    char prepared[260];
    LPrepareForMenuItem(prepared, caption);
    // In the main menu, the caption Help means the separate help menu when one is registered,
    // before any title match.
    if (IsMainMenu() && strcmp(prepared, "Help") == 0 && LMainMenu::GetHelpMenu() != nullptr)
        return LMainMenu::GetHelpMenu();
    if (zephon::ui::Menus().MenuTitle(pMenu) == prepared) return pMenu;
    return LCocoaMenuImpl::getSubmenu(pMenu, prepared);
}

void LCocoaMenu::AppendMenuItem(int id, const char* text) {
    unsigned long row = 0;
    // Only commands found in the key table get a shortcut; row receives the matching entry.
    if (LFindKey(pKeys, uKeyCount, id, row)) {
        LCocoaMenuImpl::addItem(pMenu, id, text, pKeys[row].key);
    } else {
        LCocoaMenuImpl::addItem(pMenu, id, text);
    }
}

void LCocoaMenu::AppendMenuItem(int id, const char* text, const LGuiJPG& image) {
    LCocoaMenuImpl::setItemImage(LCocoaMenuImpl::addItem(pMenu, id, text), image);
}

void LCocoaMenu::AppendMenuItemWithShortcut(int id, const char* text, LKey key) {
    if (key.IsBlank()) {
        AppendMenuItem(id, text);
    } else {
        LCocoaMenuImpl::addItem(pMenu, id, text, key);
    }
}

void LCocoaMenu::AppendMenuSeparator() { LCocoaMenuImpl::addSeparator(pMenu); }

void LCocoaMenu::AppendSubMenu(const LCocoaMenu& subMenu, const char* text) {
    LCocoaMenuImpl::addSubmenu(pMenu, text, subMenu.GetMenu());
}

void LCocoaMenu::AppendSubMenu(const LPopupMenu& subMenu, const char* text) {
    LCocoaMenuImpl::addSubmenu(pMenu, text, subMenu.menu.GetMenu());
}

void LCocoaMenu::AddMenu(NSMenu* menu, const char* text, NSMenu* subMenu) { LCocoaMenuImpl::addSubmenu(menu, text, subMenu); }

void LCocoaMenu::SetMenuItemShortcut(int id, LKey key) { LCocoaMenuImpl::setItemShortcut(pMenu, id, key); }

bool LCocoaMenu::RemoveMenuItem(int id) { return LCocoaMenuImpl::removeItem(pMenu, id); }

void LCocoaMenu::EnableMenuItem(int id, bool enable) { LCocoaMenuImpl::enableItem(pMenu, id, enable); }

void LCocoaMenu::CheckMenuItem(int id, bool check) { LCocoaMenuImpl::checkItem(pMenu, id, check); }

void LCocoaMenu::CheckMenuRadioItem(int first, int last, int id) {
    // A long long index keeps the loop from wrapping when last is the largest int. Every item in
    // the range is set, and only the one whose command equals id is ticked.
    for (long long i = first; i <= last; ++i) CheckMenuItem(int(i), i == id);
}
