#pragma once
// Menu tables: one static array of rows gives a whole menu bar (its menus,
// items, separators and nested submenus in display order); the functions
// here turn it into platform menus. Shortcuts come from a separate key map.

#include "library/system/key_to_command_map.h"

class LCocoaMenu;

struct LMenuItem {
    int id;               // the command; its sign and value also give the row's kind
    const char* caption;  // may be null; '&' markers and a tab part are not shown
    int image;            // a resource id when positive
};

bool LMenuIsItem(const LMenuItem& item);
bool LMenuIsCheckItem(const LMenuItem& item);
bool LMenuIsPopupBegin(const LMenuItem& item);
bool LMenuIsPopupEnd(const LMenuItem& item);
bool LMenuIsSeparator(const LMenuItem& item);

// Adds the entry at the index and returns the index after it.
unsigned long LMenuAdd(LCocoaMenu& menu, const LMenuItem* items, unsigned long index, unsigned long count,
                       const LKeyToCommandMap* keys, unsigned long keyCount);
// Adds rows until the matching popup end (stepped past) or the table's end.
void LMenuAddItems(LCocoaMenu& menu, const LMenuItem* items, unsigned long& index, unsigned long count,
                   const LKeyToCommandMap* keys, unsigned long keyCount);
void LMenuAddItem(LCocoaMenu& menu, int id, const char* caption, const LKeyToCommandMap* keys, unsigned long keyCount,
                  int image);
// The output holds 260 characters.
void LPrepareForMenuItem(char* output, const char* caption);
