#pragma once
// LCocoaMenu: one platform menu (owning one reference), the window that gets
// its commands and, for popup menus, a table of shortcuts shown on the items
// appended by command. Main thread only.

#include "library/system/key_to_command_map.h"
#include "mac/dialogs/menus/cocoa_menu_impl.h"

class LGuiJPG;
class LPopupMenu;

class LCocoaMenu {
public:
    LCocoaMenu() = default;
    explicit LCocoaMenu(NSMenu* menu);
    LCocoaMenu(const LKeyToCommandMap* keys, unsigned long keyCount) : pKeys(keys), uKeyCount(keyCount) {}
    ~LCocoaMenu();
    LCocoaMenu(const LCocoaMenu&) = delete;
    LCocoaMenu& operator=(const LCocoaMenu&) = delete;

    void Create(LWindow* parent, const char* title);
    NSMenu* GetMenu() const { return pMenu; }
    bool IsValid() const { return pMenu != nullptr; }
    int GetNumberOfItems() const { return LCocoaMenuImpl::getItemCount(pMenu); }
    void Assign(NSMenu* menu);
    // Gives up the reference; the pointer stays until the object forgets it.
    void Release();
    void SetParentWindow(LWindow* window);
    LWindow* GetParentWindow() const { return pParent; }
    bool IsMainMenu() const;
    NSMenu* GetMenuByCaption(const char* caption) const;

    void AppendMenuItem(int id, const char* text);
    void AppendMenuItem(int id, const char* text, const LGuiJPG& image);
    void AppendMenuItemWithShortcut(int id, const char* text, LKey key);
    void AppendMenuSeparator();
    void AppendSubMenu(const LCocoaMenu& subMenu, const char* text);
    void AppendSubMenu(const LPopupMenu& subMenu, const char* text);
    static void AddMenu(NSMenu* menu, const char* text, NSMenu* subMenu);
    void SetMenuItemShortcut(int id, LKey key);
    bool RemoveMenuItem(int id);
    void EnableMenuItem(int id, bool enable);
    void CheckMenuItem(int id, bool check);
    void CheckMenuRadioItem(int first, int last, int id);
    void CheckMenuRadioItem(int id, bool check) { CheckMenuItem(id, check); }
    void SetDefaultMenuItem(int id) { CheckMenuItem(id, true); }

private:
    NSMenu* pMenu = nullptr;
    bool bHeld = false;
    LWindow* pParent = nullptr;
    const LKeyToCommandMap* pKeys = nullptr;
    unsigned long uKeyCount = 0;
};
