#pragma once
// LCocoaPanelImpl: the platform window of modeless windows and panels: when
// it may become key, floating out of the way while the application is in
// the background, raised above others when it closes on focus loss, keys to
// its content view.

#include "mac/shell/native_window.h"

class LCocoaPanelImpl : public LNativeWindow {
public:
    LCocoaPanelImpl(const LNativeRect& contentRect, unsigned long styleMask)
        : LNativeWindow(contentRect, styleMask, true) {}
    ~LCocoaPanelImpl() override;

    bool isOpaque() const override { return true; }
    void setAutoCloseOnFocusLost(bool flag);
    bool isAutoCloseOnFocusLost() const { return bAutoCloseOnFocusLost; }
    void setFloatingPanel(bool flag);
    bool isFloatingPanel() const { return floating_; }
    bool canBecomeKeyWindow() const override;
    bool canBecomeMainWindow() const override { return platformCanBecomeKey(); }
    bool worksWhenModal() const;
    bool performKeyEquivalent(const LNativeEvent& event) override;
    bool keyDown(const LNativeEvent& event) override;
    bool keyUp(const LNativeEvent& event) override;
    bool isTopMost() const { return _isTopMost; }
    void setIsTopMost(bool topMost) { _isTopMost = topMost; }

private:
    void SetPlatformFloating(bool floating);

    bool wasVisible = false;
    int appDeactivationObserver = 0;
    int appActivationObserver = 0;
    bool bAutoCloseOnFocusLost = false;
    int iNonAutoCloseLevel = 0;
    bool _isTopMost = false;
    bool floating_ = false;
};
