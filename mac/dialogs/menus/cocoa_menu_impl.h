#pragma once
// LCocoaMenuImpl: makes menus and items and finds, edits, enables, checks
// and removes items by command id, also inside nested submenus; it is the
// target of every item: a chosen item's tag goes to the item's window. It
// also matches key equivalents for the menu bar, in the window layer's one
// route of shortcuts. Every title it sets passes through
// LPrepareForMenuItem. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "library/system/key.h"
#include "platform/ui/menu.h"

using NSMenu = zephon::ui::Menu;
using NSMenuItem = zephon::ui::MenuItem;

class LGuiImage;
class LNativeView;
class LWindow;
namespace zephon::ui {
struct Event;
}
using LNativeEvent = zephon::ui::Event;

// The platform's key-equivalent modifier flags.
constexpr unsigned kMenuKeyCommand = 0x100000;
constexpr unsigned kMenuKeyControl = 0x40000;
constexpr unsigned kMenuKeyOption = 0x80000;
constexpr unsigned kMenuKeyShift = 0x20000;

// The name under which the platform menu keeps its parent window.
extern const char* const kMenuParentWindowKey;

class LCocoaMenuImpl {
public:
    static NSMenu* createMenu(const char* title, LWindow* window);
    static NSMenuItem* createItem(int command, const char* title);
    static void findItems(NSMenu* menu, int command, std::vector<NSMenuItem*>* items);
    static NSMenuItem* findFirstItem(NSMenu* menu, int command);
    static NSMenuItem* addItem(NSMenu* menu, int command, const char* title);
    static NSMenuItem* addItem(NSMenu* menu, int command, const char* title, LKey shortcut);
    static NSMenuItem* insertItemAtIndex(NSMenu* menu, int command, int index, const char* title);
    static NSMenuItem* insertItemBeforeCommand(NSMenu* menu, int command, int beforeCommand, const char* title);
    static NSMenuItem* insertItemAfterCommand(NSMenu* menu, int command, int afterCommand, const char* title);
    static void addSeparator(NSMenu* menu);
    static void insertSeparatorAtIndex(NSMenu* menu, int index);
    static void insertSeparatorBeforeCommand(NSMenu* menu, int command);
    static NSMenuItem* addSubmenu(NSMenu* menu, const char* title, NSMenu* subMenu);
    static NSMenuItem* addSubmenuForCommand(NSMenu* menu, int command, NSMenu* subMenu);
    static void removeSubmenu(NSMenu* menu, NSMenu* subMenu);
    static void removeSubmenu(NSMenu* menu, const char* title);
    static bool removeItem(NSMenu* menu, int command);
    static void deleteItem(NSMenu* menu, int command);
    static void setTitle(NSMenu* menu, const char* title);
    // A 260-character buffer.
    static void getTitle(NSMenu* menu, char* outputTitle);
    static int getItemCount(NSMenu* menu);
    static void clearMenu(NSMenu* menu);
    static void setItemTitle(NSMenu* menu, int command, const char* title);
    static void setItemTitleAtIndex(NSMenu* menu, int index, const char* title);
    static bool getItemTitle(NSMenu* menu, int command, char* outputTitle);
    static bool getItemTitleAtIndex(NSMenu* menu, int index, char* outputTitle);
    static void setItemImage(NSMenuItem* item, const LGuiImage& image);
    static void setItemImage(NSMenuItem* item, const LGuiImage& checkedImage, const LGuiImage& uncheckedImage);
    static void setItemImage(NSMenu* menu, int command, const LGuiImage& image);
    static void setItemToolTip(NSMenu* menu, int command, const char* tooltipText);
    // The key equivalent (one UTF-16 unit, 0 for none) and its modifier mask.
    static unsigned short getKeyEquivalentForLKey(LKey key, unsigned* modifierMask);
    static void setItemShortcut(NSMenu* menu, int command, LKey shortcut);
    static void enableItem(NSMenu* menu, int command, bool isEnabled);
    static bool isItemEnabled(NSMenu* menu, int command);
    static void enableItems(NSMenu* menu, bool isEnabled);
    static void showItem(NSMenu* menu, int command, bool isVisible);
    static void checkItem(NSMenu* menu, int command, bool isEnabled);
    static NSMenu* getSubmenuAtIndex(NSMenu* menu, int index);
    static int getSubmenuIndex(NSMenu* menu, int command);
    static NSMenu* getSubmenu(NSMenu* menu, const char* title);
    static void handleItemClick(NSMenuItem* item);
    static bool worksWhenModal() { return true; }
    static void setCurrentPopupMenuWindow(LWindow* window) { pCurrentPopupMenuWindow = window; }
    static LWindow* currentPopupMenuWindow() { return pCurrentPopupMenuWindow; }
    // The view of the custom-drawn control whose popup menu is shown: its
    // choices go to that control (none once the view has gone). Null for
    // none; held weakly.
    static void setCurrentPopupMenuPaintControlView(LNativeView* view);
    static LNativeView* currentPopupMenuPaintControlView() { return currentPopupPaintView.lock().get(); }

    // Chooses the enabled item of the menu (or of its enabled submenus)
    // whose key equivalent the key-down event is; true when one was chosen.
    static bool performKeyEquivalent(NSMenu* menu, const LNativeEvent& event);
    // The enabled item whose key equivalent the key-down event is, without
    // choosing it; null for none.
    static NSMenuItem* findKeyEquivalentItem(NSMenu* menu, const LNativeEvent& event);
    // A copy of the menu with copies of its items and submenus, one
    // reference for the caller.
    static NSMenu* copyMenu(NSMenu* menu);

private:
    static void AttachSubmenu(NSMenuItem* item, NSMenu* subMenu);
    static LWindow* pCurrentPopupMenuWindow;
    static std::weak_ptr<LNativeView> currentPopupPaintView;
    static bool bPopupForPaintControl;
};
