#pragma once
// LMainMenu: the one application menu bar. Installing it (in the main
// window's menu-bar place; it is also the menu whose key equivalents the
// window layer matches), building it from a menu table, the Window and Help
// menus, disabling the whole bar around modal runs with a nesting count, and
// the by-id item operations the main window forwards. Main thread only.

#include <cstddef>
#include <cstdint>

#include "mac/dialogs/menus/cocoa_menu.h"

struct LMenuItem;

class LMainMenu {
public:
    static NSMenu* GetMainMenu() { return theMainMenu.GetMenu(); }
    static LCocoaMenu& GetLMainMenu() { return theMainMenu; }
    // The window gets the menu's commands and shows the bar in its menu-bar
    // place; without one, the application's main window.
    static void SetMainMenu(NSMenu* menu, LWindow* mainWindow = nullptr);
    // No services menu on this desktop: nothing is kept.
    static void SetServicesMenu(NSMenu*) {}
    static void SetWindowMenu(NSMenu* menu) { pWindowMenu = menu; }
    static void SetHelpMenu(NSMenu* menu) { pHelpMenu = menu; }
    static NSMenu* GetWindowMenu() { return pWindowMenu; }
    static NSMenu* GetHelpMenu() { return pHelpMenu; }
    static void RemoveMenu(const char* title);
    static void RemoveWindowMenu();
    static void RemoveHelpMenu();
    static NSMenu* GetMenuByCaption(const char* caption) { return theMainMenu.GetMenuByCaption(caption); }
    static void SetMenuFromMainWindow(LWindow& mainWindow, const LMenuItem* items, size_t count,
                                      const LKeyToCommandMap* keys, size_t keyCount);

    static void DisableMenus();
    static void EnableMenus();
    static bool IsMainMenuEnabled() { return uRefCount == 0; }
    static uint64_t GetDisableCount() { return uRefCount; }

    static void EnableMenuItem(int id, bool enable);
    static bool IsMenuItemEnabled(int id);
    static void EnableMenuItemList(const int* ids, bool enable);
    static void EnableMenuItemRange(int first, int last, bool enable);
    static void CheckMenuItem(int id, bool check) { theMainMenu.CheckMenuItem(id, check); }
    static void CheckMenuRadioItem(int id, bool check) { theMainMenu.CheckMenuRadioItem(id, check); }
    static void CheckMenuItem(int first, int last, int id);
    static void CheckMenuRadioItem(int first, int last, int id) { CheckMenuItem(first, last, id); }
    static void RemoveMenuItem(int id);
    static void SetMenuItemToolTipText(int id, const char* text);
    static NSMenuItem* InsertMenuItem(int newId, int beforeId, const char* text);
    static NSMenuItem* InsertMenuItemAfter(int newId, int afterId, const char* text);
    static void InsertMenuSeparator(int beforeId, int);
    static void SetMenuTitle(int id, const char* text);
    static void SetMenuShortcut(int id, const LKeyToCommandMap* keys, size_t keyCount);

    // Puts the menu bar back to its first state (no menu, count 0); the
    // window that showed it, which must still exist, loses it.
    static void Reset();

    static int iChild;

private:
    static LCocoaMenu theMainMenu;
    static uint64_t uRefCount;
    static NSMenu* pWindowMenu;
    static NSMenu* pHelpMenu;
};
