/*
 * Builds a single-line input over an entry it owns and routes the entry's edit, change, focus and
 * paste callbacks to this field. The destructor resets those callbacks, together with onDrawn, so
 * the entry is left holding no callback bound to this field. Refused edits with error text are
 * shown as a tip on a later turn of the main queue, and the tip reaches the field only through a
 * weak pointer.
 */
#include "mac/controls/inputs/cocoa_text_input_base.h"

#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/mac_window.h"
#include "platform/runloop/main_queue.h"
#include "platform/ui/thread_check.h"

const char kTextInputErrorTitle[] = "Error";

LCocoaTextInputBase::LCocoaTextInputBase(const LNativeRect& rect, LMacWindow* window, zephon::ui::Entry::Kind kind)
    : LCocoaTextInputBase(rect, window, std::make_unique<zephon::ui::Entry>(kind)) {}

LCocoaTextInputBase::LCocoaTextInputBase(const LNativeRect& rect, LMacWindow* window,
                                         std::unique_ptr<zephon::ui::Entry> entry)
    : LTextFieldAdditions(rect, entry->TakeWidget()), owned_(std::move(entry)), entry_(*owned_), pWindow(window) {
    setInput();
    entry_.acceptEdit = [this](const std::string& proposed) { return validateEdit(proposed); };
    entry_.onUserChange = [this](const std::string& before) { textDidChange(before); };
    entry_.onFocusMoved = [this] { textDidEndEditing(); };
    // Pasting goes through the field editor, which may take it over.
    entry_.onPaste = [this] {
        auto* editor =
            dynamic_cast<LCocoaTextInputFieldEditor*>(LAssociatedData::GetDataDirect(this, &kFieldEditorKey));
        // True only when a field editor is attached, its pasteboard reading is disabled, and
        // reading the selection from the pasteboard returns false.
        return editor != nullptr && editor->readFromPasteboardDisabled() && !editor->readSelectionFromPasteboard();
    };
}

LCocoaTextInputBase::~LCocoaTextInputBase() {
    entry_.acceptEdit = nullptr;
    entry_.onUserChange = nullptr;
    entry_.onFocusMoved = nullptr;
    entry_.onPaste = nullptr;
    entry_.onDrawn = nullptr;
}

void LCocoaTextInputBase::replaceTextAsUser(const char* text) {
    zephon::ui::AssertMainThread();
    // The old text is kept so that a change is reported only when the text really differs, and it
    // is passed on as before.
    const std::string before = entry_.Text();
    // Not through setText of a plain input, which reports on its own.
    LTextFieldAdditions::setText(text);
    if (entry_.Text() != before) textDidChange(before);
}

void LCocoaTextInputBase::enableDarkThemeForView(bool on) {
    zephon::ui::AssertMainThread();
    double ink[3], paper[3];
    setFieldColours(on, ink, paper);
    // The insertion point takes the text's colour.
    if (on) {
        entry_.SetColours(ink, paper, ink);
    } else {
        entry_.ResetColours();
    }
    setNeedsDisplay(true);
}

void LCocoaTextInputBase::textFieldStateChanged() {
    // Centre maps to 1, right to 2 and anything else to 0.
    entry_.SetAlignment(alignment() == LTextAlignment::kCenter ? 1 : alignment() == LTextAlignment::kRight ? 2 : 0);
    entry_.SetEditable(isEditable());
    setNeedsDisplay(true);
}

bool LCocoaTextInputBase::rightMouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    // Returns true even without a window, so the click counts as handled either way.
    if (pWindow != nullptr) sendCommandWithKey(&keyCmdCtrlRightClick, pWindow);
    return true;
}

void LCocoaTextInputBase::didFailToValidatePartialString(const std::string&, const std::string& error) {
    // A refusal without error text shows no tip.
    if (error.empty()) return;
    // After the key event that made the edit.
    std::weak_ptr<LNativeView> weak = weak_from_this();
    // The task holds a weak pointer and its own copy of the error; if the input is gone or has no
    // window by the time it runs, nothing is shown.
    zephon::runloop::MainQueue::Application().Post([weak, error] {
        const std::shared_ptr<LNativeView> view = weak.lock();
        auto* input = dynamic_cast<LCocoaTextInputBase*>(view.get());
        if (input == nullptr || input->pWindow == nullptr) return;
        input->pWindow->BubbleTipRunError(input->tag(), error.c_str(), kTextInputErrorTitle);
    });
}
