#include "mac/controls/inputs/cocoa_text_input_impl.h"

#include <cstring>

#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "platform/ui/thread_check.h"

const char kTextInputChangedNotification[] = "LCocoaTextInputChanged";
const char kTextInputSetTextNotification[] = "LCocoaTextInputSetText";

namespace detail_text_input {

LCocoaTextInputFieldEditor* EditorOf(LNativeView* view) {
    return dynamic_cast<LCocoaTextInputFieldEditor*>(LAssociatedData::GetDataDirect(view, &kFieldEditorKey));
}

constexpr unsigned kKeyTab = 0xFF09;
constexpr unsigned kKeyLeftTab = 0xFE20;
constexpr unsigned kKeyLowerZ = 'z';
constexpr unsigned kKeyUpperZ = 'Z';

}  // namespace detail_text_input

LCocoaTextInputImpl::LCocoaTextInputImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaTextInputBase(rect, window, std::make_unique<zephon::ui::Entry>()) {
    // A set text shows at once, also over the prompt.
    observer_ = LNotificationCenter::Default().addObserver(kTextInputSetTextNotification, this,
                                                           [this](const void*) { setNeedsDisplay(true); });
}

LCocoaTextInputImpl::~LCocoaTextInputImpl() { LNotificationCenter::Default().removeObserver(observer_); }

void LCocoaTextInputImpl::setText(const char* text) {
    LCocoaTextInputBase::setText(text);
    LNotificationCenter::Default().post(kTextInputSetTextNotification, this);
}

void LCocoaTextInputImpl::setPrompt(const char* prompt) {
    zephon::ui::AssertMainThread();
    entry_.SetPrompt(prompt != nullptr ? prompt : "");
}

void LCocoaTextInputImpl::textDidChange(const std::string& before) {
    zephon::ui::AssertMainThread();
    LCocoaTextInputBase::textDidChange(before);
    // The command may remove the control; it lives until the end of this.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (pWindow != nullptr) {
        LMacWindow::BubbleTip& tip = pWindow->GetBubbleTip();
        const std::shared_ptr<LNativeView> pointedAt = tip.control.lock();
        if (pointedAt.get() != this) pWindow->BubbleTipHide();
    }
    changed_ = true;
    sendCommand(hasCommandId(&keyCmdTextChanged) ? getCommandId(&keyCmdTextChanged) : tag(), pWindow);
    LNotificationCenter::Default().post(kTextInputChangedNotification, this);
}

bool LCocoaTextInputImpl::mouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    // The press makes the input first responder, which gives it its
    // editor; the editor then hears the press.
    LNativeWindow* w = window();
    if (w != nullptr && w->firstResponder() != this) w->makeFirstResponder(this);
    if (LCocoaTextInputFieldEditor* editor = detail_text_input::EditorOf(this)) editor->mouseDown(event);
    return false;  // the entry places the cursor itself
}

bool LCocoaTextInputImpl::keyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    using namespace detail_text_input;
    LCocoaTextInputFieldEditor* editor = EditorOf(this);
    if (editor == nullptr) return false;
    const unsigned mods = event.modifiers & (zephon::ui::kModControl | zephon::ui::kModAlt | zephon::ui::kModSuper);
    if (mods == 0 && (event.keyval == kKeyTab || event.keyval == kKeyLeftTab)) {
        const bool back = event.keyval == kKeyLeftTab || (event.modifiers & zephon::ui::kModShift) != 0;
        return back ? editor->insertBacktab() : editor->insertTab();
    }
    if (mods == zephon::ui::kModControl && (event.keyval == kKeyLowerZ || event.keyval == kKeyUpperZ)) {
        const bool redo = (event.modifiers & zephon::ui::kModShift) != 0;
        return performEditAction(redo ? "redo" : "undo") || true;
    }
    return false;
}

bool LCocoaTextInputImpl::respondsToEditAction(const char* action) const {
    if (action == nullptr) return false;
    for (const char* known : {"cut", "copy", "paste", "selectAll", "undo", "redo"}) {
        if (std::strcmp(action, known) == 0) return true;
    }
    return false;
}

bool LCocoaTextInputImpl::performEditAction(const char* action) {
    zephon::ui::AssertMainThread();
    if (action == nullptr) return false;
    LCocoaTextInputFieldEditor* editor = detail_text_input::EditorOf(this);
    if (std::strcmp(action, "undo") == 0) return editor != nullptr && editor->undo();
    if (std::strcmp(action, "redo") == 0) return editor != nullptr && editor->redo();
    if (std::strcmp(action, "paste") == 0) {
        entry_.Paste();
        return true;
    }
    return entry_.PerformAction(action);
}
