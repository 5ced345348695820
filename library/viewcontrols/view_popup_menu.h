#pragma once
// What a popup menu shows: its items, the shortcut table their shortcut
// texts come from, and the command posted when the menu closes without a
// choice (0: none). The owner builds it once and keeps it.

#include "library/system/key_to_command_map.h"
#include "library/viewcontrols/view_popup_menu_item.h"

class LViewPopupMenu : public LListable {
public:
    LViewPopupMenu() = default;
    ~LViewPopupMenu() { items.Clear(); }
    LViewPopupMenu(const LViewPopupMenu&) = delete;
    LViewPopupMenu& operator=(const LViewPopupMenu&) = delete;

    void AppendMenuItem(int command, const char* text) {
        items.AddBottom(new LViewPopupMenuItemStandard(command, text, GetKeyForCommand(command)));
    }
    void AppendSeparator() { items.AddBottom(new LViewPopupMenuItem(kViewPopupMenuItemSeparator)); }
    // The submenu stays the caller's and must outlive this menu's use.
    void AppendSubmenu(LViewPopupMenu& submenu, const char* text) {
        items.AddBottom(new LViewPopupMenuItemSubmenu(submenu, text));
    }

    // Rows the caller keeps; the items appended after this show their keys.
    void SetKeyTable(const LKeyToCommandMap* rows, unsigned long count) {
        keys = rows;
        keyCount = count;
    }
    LKey GetKeyForCommand(int command) const {
        unsigned long index = 0;
        if (keys == nullptr || keyCount == 0 || !LFindKey(keys, keyCount, command, index)) return LKey(0, false);
        return keys[index].key;
    }

    LList<LViewPopupMenuItem>& GetItems() { return items; }
    const LList<LViewPopupMenuItem>& GetItems() const { return items; }
    void SetClosedCommand(int command) { closedCommand = command; }
    int GetClosedCommand() const { return closedCommand; }

private:
    LList<LViewPopupMenuItem> items;
    const LKeyToCommandMap* keys = nullptr;
    unsigned long keyCount = 0;
    int closedCommand = 0;
};
