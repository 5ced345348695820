#pragma once
// LNativeApplication stands for the application object of the window system
// (NSApp): which window is key and main, the modal loop and its window, the
// event being handled, activation. Main thread only.

#include <vector>

#include "mac/shell/native_view.h"

class LNativeWindow;

class LNativeApplication {
public:
    static LNativeApplication& Shared();

    LNativeWindow* keyWindow() const { return keyWindow_; }
    LNativeWindow* mainWindow() const { return mainWindow_; }
    // The window of the innermost modal run, null outside one.
    LNativeWindow* modalWindow() const;
    bool isActive() const { return active_; }

    // Runs a nested loop until stopModalWithCode; the window keeps every
    // input of the application meanwhile. Returns the code.
    int runModalForWindow(LNativeWindow* window);
    void stopModalWithCode(int code);

    const LNativeEvent* currentEvent() const;
    void activateIgnoringOtherApps(bool) {}

    // Kept by the windows.
    void addWindow(LNativeWindow* window);
    void removeWindow(LNativeWindow* window);
    const std::vector<LNativeWindow*>& windows() const { return windows_; }
    void noteActive(LNativeWindow* window, bool active);

private:
    struct ModalSession;
    void CheckActivation();

    std::vector<LNativeWindow*> windows_;
    std::vector<ModalSession*> sessions_;
    LNativeWindow* keyWindow_ = nullptr;
    LNativeWindow* mainWindow_ = nullptr;
    bool active_ = false;
    bool activationCheckQueued_ = false;
};
