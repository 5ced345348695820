#pragma once
// LCocoaRadioButtonGroupImpl: the view that holds the radio buttons of one
// group. Its buttons are found by id as if they were the window's own, and
// choosing one of them turns the others off. It registers itself with the
// window's content view as the group being filled. Main thread only.

#include <memory>

#include "mac/shell/native_view.h"

class LCocoaButtonImpl;

class LCocoaRadioButtonGroupImpl : public LNativeView {
public:
    // A group for the window, registered with its content view as the
    // group being filled (made whole first: the content view holds it).
    static std::shared_ptr<LCocoaRadioButtonGroupImpl> make(const LNativeRect& rect, LMacWindow* window);
    LCocoaRadioButtonGroupImpl(const LNativeRect& rect, LMacWindow* window) : LNativeView(rect), pWindow(window) {}

    bool isControlContainer() const override { return true; }

    // Makes a radio button of the group with the id and the title, at the
    // rectangle (points in the group).
    LCocoaButtonImpl* addRadioButton(int id, const char* title, const LNativeRect& rect);
    // The user chose the button: every other button of the group goes off.
    void radioButtonChosen(LCocoaButtonImpl* chosen);

private:
    LMacWindow* pWindow = nullptr;
};
