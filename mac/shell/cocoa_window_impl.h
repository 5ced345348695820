#pragma once
// LCocoaWindowImpl: the platform window of every window that is not a panel.

#include "mac/shell/native_window.h"

class LCocoaWindowImpl : public LNativeWindow {
public:
    LCocoaWindowImpl(const LNativeRect& contentRect, unsigned long styleMask)
        : LNativeWindow(contentRect, styleMask, false) {}

    bool isOpaque() const override { return true; }
    bool canBecomeKeyWindow() const override { return enabled() && platformCanBecomeKey(); }
    bool canBecomeMainWindow() const override { return enabled() && platformCanBecomeKey(); }
    // A plain space goes to the delegate and counts as handled.
    bool performKeyEquivalent(const LNativeEvent& event) override;
    bool keyDown(const LNativeEvent& event) override;
    bool keyUp(const LNativeEvent& event) override;
};
