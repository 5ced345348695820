/*
 * Builds LCocoaMenu menus from a flat LMenuItem table and prepares captions. A row's kind follows
 * from its id and whether it has a caption: positive id for an item, -2 or below for a check item,
 * -1 opening or closing a popup, 0 without caption for a separator. LMenuAdd handles one top-level
 * row; for a popup it creates a submenu and fills it through LMenuAddItems, which calls LMenuAdd
 * again for nested popups while raising LMainMenu::iChild. LMenuAddItem adds one item with its
 * shortcut or image.
 */
#include "mac/dialogs/menus/menu_item.h"

#include "library/foundation/string_trim.h"
#include "library/system/text_encodings.h"
#include "mac/dialogs/menus/cocoa_menu.h"
#include "mac/dialogs/menus/main_menu.h"
#include "mac/paint/gui_image.h"

bool LMenuIsItem(const LMenuItem& item) { return item.id >= 1 && item.caption != nullptr; }
bool LMenuIsCheckItem(const LMenuItem& item) { return item.id <= -2 && item.caption != nullptr; }
bool LMenuIsPopupBegin(const LMenuItem& item) { return item.id == -1 && item.caption != nullptr; }
bool LMenuIsPopupEnd(const LMenuItem& item) { return item.id == -1 && item.caption == nullptr; }
bool LMenuIsSeparator(const LMenuItem& item) { return item.id == 0 && item.caption == nullptr; }

void LPrepareForMenuItem(char* output, const char* caption) {
    // A null caption becomes empty; the output is written for a 260-character buffer, ampersands
    // removed, then cut at its first tab.
    LStringRemoveAmpersand(output, caption != nullptr ? caption : "", 260);
    LStripFromFirstTabToEnd(output);
}

unsigned long LMenuAdd(LCocoaMenu& menu, const LMenuItem* items, unsigned long index, unsigned long count,
                       const LKeyToCommandMap* keys, unsigned long keyCount) {
    if (items == nullptr || index >= count) return count;
    const LMenuItem& row = items[index];
    char caption[260];
    LPrepareForMenuItem(caption, row.caption);
    // Building the same table again replaces the top-level menus it built.
    if (LMainMenu::iChild == 0) {
        if (NSMenu* old = LMainMenu::GetMenuByCaption(caption)) LCocoaMenuImpl::removeSubmenu(menu.GetMenu(), old);
    }
    if (LMenuIsPopupBegin(row)) {
        LCocoaMenu subMenu;
        subMenu.Create(menu.GetParentWindow(), caption);
        menu.AppendSubMenu(subMenu, caption);
        // LMenuAddItems moves next past the popup's end row, so rows [popup, item, end, item] from
        // index 0 return 3.
        unsigned long next = index + 1;
        LMenuAddItems(subMenu, items, next, count, keys, keyCount);
        return next;
    }
    LMenuAddItem(menu, row.id, row.caption, keys, keyCount, row.image);
    return index + 1;
}

void LMenuAddItems(LCocoaMenu& menu, const LMenuItem* items, unsigned long& index, unsigned long count,
                   const LKeyToCommandMap* keys, unsigned long keyCount) {
    while (items != nullptr && index < count) {
        const LMenuItem& row = items[index];
        if (LMenuIsPopupEnd(row)) {
            ++index;
            return;
        }
        if (LMenuIsPopupBegin(row)) {
            // Raising the depth keeps the nested LMenuAdd from removing a top-level menu that
            // shares the caption.
            ++LMainMenu::iChild;
            index = LMenuAdd(menu, items, index, count, keys, keyCount);
            --LMainMenu::iChild;
            continue;
        }
        if (LMenuIsItem(row)) {
            LMenuAddItem(menu, row.id, row.caption, keys, keyCount, row.image);
        } else if (LMenuIsCheckItem(row)) {
            // Check items store their command negated: id -5 adds command 5, with no image.
            LMenuAddItem(menu, -row.id, row.caption, keys, keyCount, -1);
        } else if (LMenuIsSeparator(row)) {
            menu.AppendMenuSeparator();
        }
        ++index;
    }
}

void LMenuAddItem(LCocoaMenu& menu, int id, const char* caption, const LKeyToCommandMap* keys, unsigned long keyCount,
                  int image) {
    unsigned long row = 0;
    // A shortcut from the key table takes precedence over an image; only a positive image value is
    // passed to LGuiJPG.
    if (LFindKey(keys, keyCount, id, row)) {
        menu.AppendMenuItemWithShortcut(id, caption, keys[row].key);
    } else if (image > 0) {
        menu.AppendMenuItem(id, caption, LGuiJPG(image));
    } else {
        menu.AppendMenuItem(id, caption);
    }
}
