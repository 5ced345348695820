/*
 * Implements the password input on the base class with a password-kind entry. It sends only the
 * commands the window registered and allows only paste and select all. It swallows the undo keys.
 * When editing ends, it posts its own notification and, through its observer, sets its text again
 * from its string value.
 */
#include "mac/controls/inputs/cocoa_text_input_passwd_impl.h"

#include <cstring>

#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/cocoa_text_input_impl.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/shell/notification_center.h"
#include "platform/ui/thread_check.h"

LCocoaTextInputPasswdImpl::LCocoaTextInputPasswdImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaTextInputBase(rect, window, zephon::ui::Entry::Kind::kPassword) {
    // The observer ignores the posted object and always passes this input, so handleEndEditing
    // works on this input's own text.
    observer_ = LNotificationCenter::Default().addObserver(kTextDidEndEditingNotification, this,
                                                           [this](const void*) { handleEndEditing(this); });
}

LCocoaTextInputPasswdImpl::~LCocoaTextInputPasswdImpl() { LNotificationCenter::Default().removeObserver(observer_); }

void LCocoaTextInputPasswdImpl::handleEndEditing(const void* object) {
    if (object == nullptr) return;
    const std::string text = static_cast<const LCocoaTextInputPasswdImpl*>(object)->stringValue();
    // The qualified call skips this class's virtual setText and goes straight to
    // LTextFieldAdditions.
    LTextFieldAdditions::setText(text.c_str());
}

bool LCocoaTextInputPasswdImpl::respondsToEditAction(const char* action) const {
    if (action == nullptr) return false;
    return std::strcmp(action, "paste") == 0 || std::strcmp(action, "selectAll") == 0;
}

bool LCocoaTextInputPasswdImpl::performEditAction(const char* action) {
    zephon::ui::AssertMainThread();
    if (action == nullptr) return false;
    if (std::strcmp(action, "paste") == 0) {
        entry_.Paste();
        return true;
    }
    if (std::strcmp(action, "selectAll") == 0) return entry_.PerformAction(action);
    return false;
}

bool LCocoaTextInputPasswdImpl::keyDown(const LNativeEvent& event) {
    // No undo history: Ctrl+Z and Ctrl+Shift+Z do nothing.
    constexpr unsigned kKeyLowerZ = 'z';
    constexpr unsigned kKeyUpperZ = 'Z';
    const unsigned mods = event.modifiers & (zephon::ui::kModControl | zephon::ui::kModAlt | zephon::ui::kModSuper);
    // True consumes Ctrl+Z and Ctrl+Shift+Z; every other key returns false and is handled as
    // usual.
    return mods == zephon::ui::kModControl && (event.keyval == kKeyLowerZ || event.keyval == kKeyUpperZ);
}

void LCocoaTextInputPasswdImpl::textDidChange(const std::string&) {
    zephon::ui::AssertMainThread();
    // Only a registered command (none: the window refreshes its enable
    // states); the text goes into no undo history.
    if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextChanged, pWindow);
}

void LCocoaTextInputPasswdImpl::textDidEndEditing() {
    zephon::ui::AssertMainThread();
    if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextFocusLost, pWindow);
    // This post is the one the constructor's observer listens for, which sets the text again.
    LNotificationCenter::Default().post(kTextDidEndEditingNotification, this);
}
