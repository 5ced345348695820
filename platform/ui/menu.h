#pragma once
// Menus of the toolkit as the menu layer sees them: menus (a menu bar or a
// drop-down menu) holding items, each item with a title, a tag, enabled,
// checked and hidden states, an optional picture, tooltip and submenu, and a
// key equivalent kept as data and shown as the item's shortcut label only.
// Key equivalents are matched by the menu layer in the window layer's one
// route of shortcuts; the toolkit never runs an item for a key.
//
// The menu layer speaks to one installed MenuToolkit: the GTK one by default,
// a recording one in tests without a display. Menu and MenuItem are opaque
// handles of the installed toolkit. Main thread only.

#include <functional>
#include <string>

#include "platform/ui/geometry.h"

namespace zephon::ui {

struct Menu;
struct MenuItem;

// A picture for an item: premultiplied B, G, R, A rows, shown at a size in
// points.
struct MenuImage {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    double pointsWidth = 0;
    double pointsHeight = 0;
};

class MenuToolkit {
public:
    virtual ~MenuToolkit() = default;

    // A new menu with one reference for the caller; a menu bar when asked.
    virtual Menu* NewMenu(const std::string& title, bool menuBar) = 0;
    virtual void RetainMenu(Menu* menu) = 0;
    // The last reference of a menu that no item holds destroys it.
    virtual void ReleaseMenu(Menu* menu) = 0;
    virtual bool IsMenuBar(Menu* menu) = 0;
    virtual std::string MenuTitle(Menu* menu) = 0;
    virtual void SetMenuTitle(Menu* menu, const std::string& title) = 0;
    // The item that holds the menu as its submenu; null for none.
    virtual MenuItem* ParentItem(Menu* menu) = 0;
    // Pointer data kept with the menu under a name.
    virtual void SetMenuData(Menu* menu, const char* key, void* value) = 0;
    virtual void* MenuData(Menu* menu, const char* key) = 0;
    // The bar's widget (GtkWidget*), for a window's menu-bar place; null
    // for a recording toolkit.
    virtual void* MenuWidget(Menu* menu) = 0;

    // A new item (tag -1, enabled, shown, unchecked, no action) or a
    // separator, not yet in a menu.
    virtual MenuItem* NewItem(const std::string& title) = 0;
    virtual MenuItem* NewSeparator() = 0;
    // At the index; past the end (or negative) appends. The menu owns it.
    virtual void InsertItem(Menu* menu, MenuItem* item, int index) = 0;
    // Takes the item out of its menu and destroys it; a submenu that the
    // menu layer still holds survives.
    virtual void RemoveItem(MenuItem* item) = 0;
    virtual int ItemCount(Menu* menu) = 0;
    virtual MenuItem* ItemAt(Menu* menu, int index) = 0;
    virtual Menu* ItemMenu(MenuItem* item) = 0;
    virtual bool IsSeparator(MenuItem* item) = 0;

    virtual std::string ItemTitle(MenuItem* item) = 0;
    virtual void SetItemTitle(MenuItem* item, const std::string& title) = 0;
    virtual int ItemTag(MenuItem* item) = 0;
    virtual void SetItemTag(MenuItem* item, int tag) = 0;
    // Whether choosing the item calls the activation handler.
    virtual bool ItemHasAction(MenuItem* item) = 0;
    virtual void SetItemHasAction(MenuItem* item, bool action) = 0;
    virtual bool IsItemEnabled(MenuItem* item) = 0;
    virtual void SetItemEnabled(MenuItem* item, bool enabled) = 0;
    virtual bool IsItemChecked(MenuItem* item) = 0;
    virtual void SetItemChecked(MenuItem* item, bool checked) = 0;
    virtual bool IsItemVisible(MenuItem* item) = 0;
    virtual void SetItemVisible(MenuItem* item, bool visible) = 0;
    virtual std::string ItemToolTip(MenuItem* item) = 0;
    virtual void SetItemToolTip(MenuItem* item, const std::string& text) = 0;
    // An empty picture removes it; the unchecked one is shown when the item
    // is unchecked and has one.
    virtual void SetItemImage(MenuItem* item, const MenuImage& image, const MenuImage& uncheckedImage) = 0;
    virtual bool ItemHasImage(MenuItem* item) = 0;
    // The item keeps a reference to the submenu; null takes it away.
    virtual void SetSubmenu(MenuItem* item, Menu* submenu) = 0;
    virtual Menu* Submenu(MenuItem* item) = 0;
    // The key equivalent as data (a UTF-16 unit, 0 for none, and a modifier
    // mask) and the label that shows it.
    virtual void SetItemKeyEquivalent(MenuItem* item, unsigned short character, unsigned mask,
                                      const std::string& label) = 0;
    virtual unsigned short ItemKeyCharacter(MenuItem* item) = 0;
    virtual unsigned ItemKeyMask(MenuItem* item) = 0;
    virtual std::string ItemKeyLabel(MenuItem* item) = 0;

    // Called when the user chooses an item that has an action.
    void SetActivationHandler(std::function<void(MenuItem*)> handler) { onActivate_ = std::move(handler); }
    void Activate(MenuItem* item) {
        if (onActivate_ && item != nullptr && ItemHasAction(item)) onActivate_(item);
    }

    // The size the menu takes when it pops up, in points (x the width,
    // y the height).
    virtual Point PopupSize(Menu* menu) = 0;
    // Shows the menu with its top-left corner at a point of the root space
    // (points), over the toplevel (a GtkWindow*, may be null), and returns
    // once it has closed; a chosen item has been activated by then.
    virtual void Popup(Menu* menu, void* toplevel, Point topLeft) = 0;
    // Closes a menu that pops up; nothing when it does not.
    virtual void ClosePopup(Menu* menu) = 0;

private:
    std::function<void(MenuItem*)> onActivate_;
};

// The installed toolkit: the GTK one unless a test installed another (null
// puts the GTK one back).
MenuToolkit& Menus();
void InstallMenuToolkit(MenuToolkit* toolkit);

// The menu that pops up now (the innermost), null when none does.
Menu* OpenPopupMenu();

}  // namespace zephon::ui
