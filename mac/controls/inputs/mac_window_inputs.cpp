// LMacWindow: text inputs, edit views, their texts, commands and filters.

#include <algorithm>
#include <cstring>

#include "library/foundation/string_trim.h"
#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/controls/inputs/cocoa_text_input_impl.h"
#include "mac/controls/inputs/cocoa_text_input_passwd_impl.h"
#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/controls/inputs/edit_control_formatter.h"
#include "mac/controls/inputs/input_flags.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

namespace detail_inputs {

// The edit view of the id: the document of a scroll view (mac/lists/edit).
LNativeView* EditViewOf(const LMacWindow& w, int id) {
    // Gives the control under the id only when it is an edit view. Any other control, or no
    // control, gives null, so callers fall through to the text-field path.
    LNativeView* view = w.ScrollableControlGetImplById<LNativeView>(id);
    return view != nullptr && view->isEditView() ? view : nullptr;
}


// A new input's place in points, before the layout moves it.
const LNativeRect kUnplacedInput = LMakeRect(0, -300, 500, 21);

// The password flag picks the password implementation and otherwise the plain one. Alignment and
// number-only are applied afterwards to whichever was made.
std::shared_ptr<LCocoaTextInputBase> MakeInput(LMacWindow& w, const LInputFlags& flags, const LNativeRect& rect) {
    // Inputs edit with field editors of their own.
    LCocoaTextInputFieldEditor::InstallMaker();
    std::shared_ptr<LCocoaTextInputBase> input;
    if (flags.IsPassword()) {
        input = std::make_shared<LCocoaTextInputPasswdImpl>(rect, &w);
    } else {
        input = std::make_shared<LCocoaTextInputImpl>(rect, &w);
    }
    // Left is tested first, so the default 0 sets left explicitly. An alignment value outside 0 to
    // 2 matches no branch and leaves the input's own alignment.
    if (flags.IsTextAlignLeft()) {
        input->setTextAlignmentLeft();
    } else if (flags.IsTextAlignRight()) {
        input->setTextAlignmentRight();
    } else if (flags.IsTextAlignCenter()) {
        input->setTextAlignmentCenter();
    }
    if (flags.IsNumber()) input->setNumberOnly();
    return input;
}

}  // namespace detail_inputs

LCocoaTextInputImpl* LMacWindow::GetInputImpl(int id) const { return ControlGetImplById<LCocoaTextInputImpl>(id); }

// Nothing is made when the window has no native window. The input starts at kUnplacedInput until
// the layout places it.
void LMacWindow::AddInput(int id, const LInputFlags& flags) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    const std::shared_ptr<LCocoaTextInputBase> input = detail_inputs::MakeInput(*this, flags, detail_inputs::kUnplacedInput);
    input->setID(id);
    // Here read-only turns off editing and also sets the input's read-only flag, unlike the
    // positioned overload below.
    if (flags.IsReadOnly()) {
        input->setEditable(false);
        input->setReadOnlyFlag(true);
    }
    hWindow->addSubview(input);
    // The dark theme is set up after the input is added to the window, and it is given only the
    // id.
    if (IsDarkThemeEnabled()) LDarkThemeInputInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::AddInput(int id, const LInputFlags& flags, int x, int y, int width) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    // The height is fixed at 21 points. The rectangle is snapped to the backing pixel grid at the
    // window's scale factor, rounding to the nearest pixel.
    const LNativeRect rect = LBackingAlignedRect(LMakeRect(x, y, width, 21), GetBackingScaleFactor(), LAlign::kNearest);
    const std::shared_ptr<LCocoaTextInputBase> input = detail_inputs::MakeInput(*this, flags, rect);
    input->setID(id);
    // Here only not editable, without the input's read-only flag.
    if (flags.IsReadOnly()) input->setReadOnly();
    hWindow->addSubview(input);
    if (IsDarkThemeEnabled()) LDarkThemeInputInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::SetText(int id, const char* text) {
    zephon::ui::AssertMainThread();
    // An edit view takes the text as given, null included. A text field gets an empty string in
    // place of null.
    if (LNativeView* edit = detail_inputs::EditViewOf(*this, id)) {
        edit->setLWindowText(text);
        return;
    }
    if (LNativeView* field = GetNSTextField(id)) field->setLWindowText(text != nullptr ? text : "");
}

// Returns null for a null buffer or for an id with neither an edit view nor a text field. When
// length is nonzero the buffer is emptied first, so a failed lookup leaves an empty string.
char* LMacWindow::GetText(int id, char* out, unsigned long length) const {
    zephon::ui::AssertMainThread();
    if (out == nullptr) return nullptr;
    if (length > 0) out[0] = 0;
    if (LNativeView* edit = detail_inputs::EditViewOf(*this, id)) {
        // The edit view's own copy: 260 bytes at most, and never more than
        // the caller's buffer holds.
        edit->getLWindowText(out, std::min<unsigned long>(length, 260));
        return out;
    }
    LNativeView* field = GetNSTextField(id);
    if (field == nullptr) return nullptr;
    field->getLWindowText(out, length);
    return out;
}

char* LMacWindow::GetTextAndTrim(int id, char* out) const {
    // The buffer is trimmed whenever it is non-null, even when no control was found for the id.
    char* text = GetText(id, out);
    if (out != nullptr) LStringTrim(out);
    return text;
}

void LMacWindow::GetText(int id, LStringLongTemplate<char>& out) const {
    zephon::ui::AssertMainThread();
    // Cleared first, so an id with no edit view and no text field yields an empty string.
    out.Clear();
    if (LNativeView* edit = detail_inputs::EditViewOf(*this, id)) {
        out = edit->getLWindowText().c_str();
        return;
    }
    if (LNativeView* field = GetNSTextField(id)) out = field->getLWindowText().c_str();
}

void LMacWindow::TextPromptSet(int id, const char* prompt) {
    // Does nothing when GetInputImpl finds no LCocoaTextInputImpl for the id.
    if (LCocoaTextInputImpl* input = GetInputImpl(id)) input->setPrompt(prompt);
}

void LMacWindow::HandleEditTextChange(int id, int command) {
    zephon::ui::AssertMainThread();
    // The command is stored under keyCmdTextChanged on the control's real handle, and it replaces
    // what the control sends on each change made by the user.
    if (LNativeView* control = ControlGetRealControlHandle(id)) control->setCommandId(command, &keyCmdTextChanged);
}

void LMacWindow::HandleEditRightClickMenuPaste(int id, int command) {
    zephon::ui::AssertMainThread();
    LNativeView* control = ControlGetRealControlHandle(id);
    if (control == nullptr) return;
    control->setCommandId(command, &keyCmdTextPaste);
    // An editor made before has pasting turned off now as well.
    auto* editor = dynamic_cast<LNativeFieldEditor*>(LAssociatedData::GetDataDirect(control, &kFieldEditorKey));
    if (editor != nullptr) editor->setReadFromPasteboardDisabled(true);
}

void LMacWindow::HandleEditControlFilter(int id, bool (*filter)(LWindow&, const char*)) {
    zephon::ui::AssertMainThread();
    // Only controls that are LTextFieldAdditions take a filter. The new formatter replaces any
    // formatter that is not a number formatter.
    auto* field = dynamic_cast<LTextFieldAdditions*>(GetControlHandle(id));
    if (field == nullptr) return;
    // Number fields keep their number formatter.
    if (field->formatter() != nullptr && field->formatter()->isNumberFormatter()) return;
    auto formatter = std::make_shared<LEditControlFormatter>();
    formatter->setFilterFunction(filter);
    // The formatter is given the window object so that it can pass the window to the filter.
    formatter->setLlibWindow(GetThisProperty(hWindow));
    field->setFormatter(std::move(formatter));
}

bool LMacWindow::IsEditControlFocus() const {
    zephon::ui::AssertMainThread();
    // Looks at the first responder of the application's key window, which need not be this window.
    LNativeWindow* key = LNativeApplication::Shared().keyWindow();
    LNativeView* responder = key != nullptr ? key->firstResponder() : nullptr;
    if (responder == nullptr) return false;
    // An input counts only while it is editable, so a read-only input gives false.
    if (auto* input = dynamic_cast<LCocoaTextInputBase*>(responder)) return input->isEditable();
    // An edit view that takes pastes is editable.
    if (responder->isEditView()) return responder->respondsToEditAction("paste");
    // Text fields of other kinds (combo boxes) edit while they have the focus.
    return responder->isTextControl();
}
