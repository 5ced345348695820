#pragma once
// Keyboard-shortcut tables: rows of a key and the command it sends, passed as
// an array with a separate row count. Free of any toolkit, so the window
// layer, the menus and the view framework share one definition.

#include "library/system/key.h"

struct LKeyToCommandMap {
    LKey key;  // the empty key by default
    int command = 0;
};

// The index of the first row whose command is the given one; false (index
// untouched) when no row has it. FindKey serves the tooltips, LFindKey the
// menus: one search.
bool FindKey(const LKeyToCommandMap* rows, unsigned long count, int command, unsigned long& index);
bool LFindKey(const LKeyToCommandMap* rows, unsigned long count, int command, unsigned long& index);
