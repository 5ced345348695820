#pragma once
// LMacKeyDialog<LDialog>: a dialog that is also its own key handler, so that
// key presses in it become commands. The class that uses it starts the
// handler (InitKeyHandler).

#include "mac/dialogs/dialog.h"
#include "mac/shell/key_handler.h"

template <class D>
class LMacKeyDialog : public D, public LKeyHandler {
public:
    LMacKeyDialog() = default;
    virtual ~LMacKeyDialog() = default;

    using LKeyHandler::EvKeyDown;
    // Only the fixed keys: Escape in a modal window sends 'not!'.
    bool EvKeyDown(LKey key) override { return MapKeyToCommand(key, nullptr, 0); }
    // The first row whose key matches sends its command, else the fixed keys
    // apply; true when a command was sent.
    bool MapKeyToCommand(LKey key, const LKeyToCommandMap* table, unsigned long count) {
        return LKeyHandler::MapKeyToCommand(*this, key, table, count);
    }
};
