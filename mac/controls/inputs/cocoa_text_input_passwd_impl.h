#pragma once
// LCocoaTextInputPasswdImpl: the password input, whose characters are not
// shown. Not a kind of plain input: it has no prompt and sends no change
// command. Main thread only.

#include "mac/controls/inputs/cocoa_text_input_base.h"

class LCocoaTextInputPasswdImpl : public LCocoaTextInputBase {
public:
    // initInputWithRect:llibWindow:
    LCocoaTextInputPasswdImpl(const LNativeRect& rect, LMacWindow* window);
};
