#pragma once
// LCocoaTextInputPasswdImpl: the password input. Its characters are never
// shown, whatever commands the window registered for it; it keeps no undo
// history, and nothing is cut or copied out of it. It sends only the
// commands the window registered: a change, the end of editing, a right
// click; setText sends nothing. No prompt. Main thread only.

#include "mac/controls/inputs/cocoa_text_input_base.h"

class LCocoaTextInputPasswdImpl : public LCocoaTextInputBase {
public:
    // initInputWithRect:llibWindow:
    LCocoaTextInputPasswdImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaTextInputPasswdImpl() override;

    // Paste and select all; never cut, copy, undo or redo.
    bool respondsToEditAction(const char* action) const override;
    bool performEditAction(const char* action) override;
    bool keyDown(const LNativeEvent& event) override;

protected:
    void textDidChange(const std::string& before) override;
    void textDidEndEditing() override;

private:
    // handleEndEditing: the text again from the input's own.
    void handleEndEditing(const void* object);

    int observer_ = 0;
};
