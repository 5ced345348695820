#pragma once
// LKeyHandler: a window's keyboard receiver. Key events reach it from the
// window's content view; MapKeyToCommand turns a key into a window command
// through a shortcut table and the standard keys (Command is the Ctrl key).
// The last key down is process-wide and answers IsKeyPressed.

#include <memory>

#include "library/system/key.h"
#include "library/system/key_to_command_map.h"
#include "mac/shell/native_view.h"

class LWindow;

// What MapKeyToCommand does with a key: send a command, call the window's
// CmHelp, or nothing (the key is not taken).
struct LKeyCommand {
    enum Kind { kNone, kSend, kHelp };
    Kind kind = kNone;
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
    // The decision of MapKeyToCommand: the table first, then the standard
    // keys; Escape only counts in a modal window.
    static LKeyCommand FindKeyCommand(LKey key, const LKeyToCommandMap* rows, unsigned long count, bool modal);

    static LKey KeyDown;

private:
    LWindow* window_ = nullptr;
    // The window's handle; the handler may outlive it.
    std::weak_ptr<LNativeView> view_;
    bool started_ = false;
};

LKey LKeyFromRawKeyEvent(const LNativeEvent& event);

// Installs the display's keyboard layout for LKey and the answer of
// IsKeyPressed; the window layer calls it once the display is open.
void LKeyInstallDisplayLayout();
