/*
 * Acts as the field editor of one text control, relaying focus, clicks, pastes and Tab to the
 * control's registered commands or to its entry. It holds the control only weakly, so most methods
 * first lock it and do nothing once it is gone. Undo and redo are two stacks of whole texts:
 * noteTextChange fills them, and replaceText replays them while replaying_ keeps the replay out of
 * the history.
 */
#include "mac/controls/inputs/cocoa_text_input_field_editor.h"

#include "mac/controls/inputs/cocoa_text_input_base.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "platform/ui/controls/entry.h"
#include "platform/ui/thread_check.h"

namespace detail_field_editor {

// The function given to LSetFieldEditorMaker; each call makes a new editor bound to the given
// control and window.
std::shared_ptr<LNativeFieldEditor> MakeEditor(LNativeView& control, LMacWindow* window) {
    return std::make_shared<LCocoaTextInputFieldEditor>(control, window);
}

// The entry of a control this editor can work on directly.
LCocoaTextInputBase* InputOf(LNativeView* view) { return dynamic_cast<LCocoaTextInputBase*>(view); }

}  // namespace detail_field_editor

LCocoaTextInputFieldEditor::LCocoaTextInputFieldEditor(LNativeView& parentView, LMacWindow* window)
    : parentView_(parentView.weak_from_this()), pWindow(window) {}

void LCocoaTextInputFieldEditor::InstallMaker() {
    zephon::ui::AssertMainThread();
    // A maker that is already installed is kept, so a second call changes nothing and a maker set
    // earlier stays in place.
    if (LGetFieldEditorMaker() == nullptr) LSetFieldEditorMaker(detail_field_editor::MakeEditor);
}

LNativeView* LCocoaTextInputFieldEditor::parentView() const { return parentView_.lock().get(); }

bool LCocoaTextInputFieldEditor::readSelectionFromPasteboard() {
    zephon::ui::AssertMainThread();
    // When reading is enabled the platform does the paste; only when it is disabled does the paste
    // go out as the control's paste command.
    if (!readFromPasteboardDisabled_) return true;
    const std::shared_ptr<LNativeView> control = parentView_.lock();
    if (control && pWindow != nullptr) control->sendCommandWithKey(&keyCmdTextPaste, pWindow);
    return false;
}

void LCocoaTextInputFieldEditor::beginEditing(LNativeView& control) {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = control.weak_from_this().lock();
    if (pWindow != nullptr && control.hasCommandId(&keyCmdTextFocusSet)) {
        control.sendCommandWithKey(&keyCmdTextFocusSet, pWindow);
    }
}

void LCocoaTextInputFieldEditor::endEditing(LNativeView& control) {
    zephon::ui::AssertMainThread();
    // Coming back shows no old selection.
    zephon::ui::Entry::SelectRangeIn(control.widget(), 0, 0);
    if (pWindow != nullptr && pWindow->IsWindowValid()) {
        if (LMacWindow* top = pWindow->GetRealParent()) top->RedrawWindow();
    }
}

void LCocoaTextInputFieldEditor::mouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> control = parentView_.lock();
    if (!control || !control->isTextControl()) return;
    LNativeWindow* window = control->window();
    // The press first moves the focus to the control if it lacks it; the click command is sent
    // only when the window registered one.
    if (window != nullptr && window->firstResponder() != control.get()) window->makeFirstResponder(control.get());
    if (pWindow != nullptr && control->hasCommandId(&keyCmdTextClick)) {
        control->sendCommandWithKey(&keyCmdTextClick, pWindow);
    }
}

bool LCocoaTextInputFieldEditor::moveFocus(bool forward) {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> control = parentView_.lock();
    if (!control || !control->isTextControl()) return false;
    LNativeWindow* window = control->window();
    // Tab moves the focus only from the focused control; returning false lets the key be handled
    // as usual.
    if (window == nullptr || window->firstResponder() != control.get()) return false;
    zephon::ui::Entry::MoveFocusFrom(control->widget(), forward);
    // A tab character is never typed.
    return true;
}

void LCocoaTextInputFieldEditor::noteTextChange(const std::string& before, const std::string& after) {
    // Replays by undo and redo record nothing, and neither does a change that leaves the text
    // equal; a real new change empties the redo stack.
    if (replaying_ || before == after) return;
    undo_.push_back(before);
    redo_.clear();
}

bool LCocoaTextInputFieldEditor::undo() { return replaceText(undo_, redo_); }

bool LCocoaTextInputFieldEditor::redo() { return replaceText(redo_, undo_); }

bool LCocoaTextInputFieldEditor::replaceText(std::vector<std::string>& from, std::vector<std::string>& to) {
    zephon::ui::AssertMainThread();
    LCocoaTextInputBase* input = detail_field_editor::InputOf(parentView());
    if (input == nullptr || from.empty()) return false;
    // Example: typing turns "a" into "ab", so undo_ holds "a". Undo pushes "ab" onto redo_, pops
    // "a" and puts it in the entry.
    to.push_back(input->text());
    const std::string text = from.back();
    from.pop_back();
    // The flag keeps any change report made during the replacement out of the history, where it
    // would also clear the redo stack.
    replaying_ = true;
    input->replaceTextAsUser(text.c_str());
    replaying_ = false;
    return true;
}
