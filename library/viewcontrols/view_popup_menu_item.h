/*
 * Menu entries share one base that records their kind, so code holding only the base reads GetType
 * and then casts to the command or submenu class; being LListable, entries can sit in the
 * library's lists.
 */
#pragma once
// The entries of a popup menu: a command with its text and shortcut text, a
// separator, or a submenu (a menu of its own, not owned).

#include <cstring>

#include "library/foundation/list.h"
#include "library/system/key.h"
#include "library/system/text_encodings.h"
#include "library/view/view_message.h"

class LViewPopupMenu;

// The kind decides which class an entry really is, since code casts a base entry to the standard
// or submenu class by this value.
enum LViewPopupMenuItemType { kViewPopupMenuItemStandard = 0, kViewPopupMenuItemSeparator = 1, kViewPopupMenuItemSubmenu = 2 };

class LViewPopupMenuItem : public LListable {
public:
    // A base entry built without an argument is a separator, which has no text or command.
    explicit LViewPopupMenuItem(LViewPopupMenuItemType type = kViewPopupMenuItemSeparator) : type(type) {}
    virtual ~LViewPopupMenuItem() = default;
    LViewPopupMenuItemType GetType() const { return type; }

private:
    LViewPopupMenuItemType type;
};

class LViewPopupMenuItemStandard : public LViewPopupMenuItem {
public:
    // No shortcut text for the empty key.
    LViewPopupMenuItemStandard(int command, const char* value, LKey key)
        : LViewPopupMenuItem(kViewPopupMenuItemStandard), id(command) {
        // A null text is stored as empty, and the copy is bounded by the buffer size.
        utf8strlcpy(text, value != nullptr ? value : "", sizeof(text));
        if (static_cast<unsigned int>(key) != 0) LKeyGetDescription(key, hotkey);
    }
    int GetID() const { return id; }
    const char* GetText() const { return text; }
    const char* GetHotkey() const { return hotkey; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

private:
    int id;
    char text[kViewTextSize] = "";
    char hotkey[kViewTextSize] = "";
    bool enabled = true;
};

class LViewPopupMenuItemSubmenu : public LViewPopupMenuItem {
public:
    LViewPopupMenuItemSubmenu(LViewPopupMenu& menu, const char* value)
        : LViewPopupMenuItem(kViewPopupMenuItemSubmenu), menu(menu) {
        utf8strlcpy(text, value != nullptr ? value : "", sizeof(text));
    }
    LViewPopupMenu& GetMenuData() const { return menu; }
    const char* GetText() const { return text; }

private:
    // This is a reference, so the submenu must outlive the entry, and the entry can never be
    // pointed at another menu.
    LViewPopupMenu& menu;
    char text[kViewTextSize] = "";
};
