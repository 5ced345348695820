#include "mac/controls/inputs/cocoa_text_input_passwd_impl.h"

LCocoaTextInputPasswdImpl::LCocoaTextInputPasswdImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaTextInputBase(rect, window, std::make_unique<zephon::ui::Entry>()) {
    entry_.SetPassword(true);
}
