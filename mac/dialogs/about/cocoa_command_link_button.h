#pragma once
// LCocoaCommandLinkButton: the view of a command link; it owns its button
// and deletes it when the view goes.

#include "mac/gui/cocoa_paint_control_impl.h"

class LCommandLinkButton;

class LCocoaCommandLinkButton : public LCocoaPaintControlImpl {
public:
    LCocoaCommandLinkButton(const LNativeRect& rect, int id, LMacWindow* window)
        : LCocoaPaintControlImpl(rect, id, window) {}
    ~LCocoaCommandLinkButton() override;

    LCommandLinkButton* cmdLinkBtn() const { return button; }
    // Takes the button; a button held before is deleted.
    void setCmdLinkBtn(LCommandLinkButton* newButton);

private:
    LCommandLinkButton* button = nullptr;
};
