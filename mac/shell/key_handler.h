#pragma once
// LKeyHandler: a window's keyboard receiver. Key events reach it from the
// window's content view; MapKeyToCommand turns a key into a window command
// through a shortcut table and the standard keys (Command is the Ctrl key).
// The last key down is process-wide and answers IsKeyPressed.

#include "library/system/key.h"
#include "mac/shell/native_view.h"

class LWindow;

// One row of a shortcut table: a key and the command it sends.
struct LKeyToCommandMap {
    LKey key;
    int command = 0;
};

class LKeyHandler {
public:
    LKeyHandler() = default;
    ~LKeyHandler() { DestroyKeyHandler(); }
    LKeyHandler(const LKeyHandler&) = delete;
    LKeyHandler& operator=(const LKeyHandler&) = delete;

    virtual bool EvChar(char) { return false; }
    virtual bool EvKeyDown(LKey) { return false; }
    virtual bool EvKeyRepeat(LKey) { return false; }
    virtual bool EvKeyUp(LKey) { return false; }

    void InitKeyHandler(LWindow& window);
    void DestroyKeyHandler();
    bool EvKeyDown(const LNativeEvent& event);
    bool EvKeyUp(const LNativeEvent& event);
    bool EvKeyFlagsChanged(const LNativeEvent& event);

    static bool IsKeyPressed(LKey key);
    static bool MapKeyToCommand(LWindow& window, LKey key, const LKeyToCommandMap* rows, unsigned long count);

    static LKey KeyDown;

private:
    LWindow* window_ = nullptr;
    LNativeView* view_ = nullptr;
};

LKey LKeyFromRawKeyEvent(const LNativeEvent& event);

bool FindKey(const LKeyToCommandMap* rows, unsigned long count, int command, unsigned long& index);
bool LFindKey(const LKeyToCommandMap* rows, unsigned long count, int command, unsigned long& index);

// Installs the display's keyboard layout for LKey and the answer of
// IsKeyPressed; the window layer calls it once the display is open.
void LKeyInstallDisplayLayout();
