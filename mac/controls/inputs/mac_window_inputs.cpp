// LMacWindow: text inputs, edit views, their texts, commands and filters.

#include <algorithm>
#include <cstring>

#include "library/foundation/string_trim.h"
#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/controls/inputs/cocoa_edit_view_impl.h"
#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/controls/inputs/cocoa_text_input_impl.h"
#include "mac/controls/inputs/cocoa_text_input_passwd_impl.h"
#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/controls/inputs/edit_control_formatter.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/inputs/input_flags.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/controls/text_view.h"
#include "platform/ui/thread_check.h"

namespace detail_inputs {

// A new input's place in points, before the layout moves it.
const LNativeRect kUnplacedInput = LMakeRect(0, -300, 500, 21);

std::shared_ptr<LCocoaTextInputBase> MakeInput(LMacWindow& w, const LInputFlags& flags, const LNativeRect& rect) {
    // Inputs edit with field editors of their own.
    LCocoaTextInputFieldEditor::InstallMaker();
    std::shared_ptr<LCocoaTextInputBase> input;
    if (flags.IsPassword()) {
        input = std::make_shared<LCocoaTextInputPasswdImpl>(rect, &w);
    } else {
        input = std::make_shared<LCocoaTextInputImpl>(rect, &w);
    }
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

LCocoaEditViewImpl* LMacWindow::GetEditViewImpl(int id) const {
    return ScrollableControlGetImplById<LCocoaEditViewImpl>(id);
}

void LMacWindow::AddInput(int id, const LInputFlags& flags) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    const std::shared_ptr<LCocoaTextInputBase> input = detail_inputs::MakeInput(*this, flags, detail_inputs::kUnplacedInput);
    input->setID(id);
    if (flags.IsReadOnly()) {
        input->setEditable(false);
        input->setReadOnlyFlag(true);
    }
    hWindow->addSubview(input);
    if (IsDarkThemeEnabled()) LDarkThemeInputInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::AddInput(int id, const LInputFlags& flags, int x, int y, int width) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    const LNativeRect rect = LBackingAlignedRect(LMakeRect(x, y, width, 21), GetBackingScaleFactor(), LAlign::kNearest);
    const std::shared_ptr<LCocoaTextInputBase> input = detail_inputs::MakeInput(*this, flags, rect);
    input->setID(id);
    // Here only not editable, without the input's read-only flag.
    if (flags.IsReadOnly()) input->setReadOnly();
    hWindow->addSubview(input);
    if (IsDarkThemeEnabled()) LDarkThemeInputInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::AddEdit(int id, const LEditFlags& flags, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    const LNativeRect rect =
        LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest);
    LDarkThemeScrollHostInstall();
    auto scroll = std::make_shared<LCustomCocoaScrollView>(rect, id);
    scroll->setHasHorizontalScroller(!flags.IsSingleLine() && flags.IsAutoHScroll());
    scroll->setHasVerticalScroller(!flags.IsSingleLine() && flags.IsAutoVScroll());
    zephon::ui::TextView::SetScrollBorder(scroll->widget(), flags.IsBorder());
    const LNativeSize inside = scroll->contentSize();
    auto edit = std::make_shared<LCocoaEditViewImpl>(LMakeRect(0, 0, inside.width, inside.height), this, flags);
    scroll->setSubView(edit);
    hWindow->addSubview(scroll);
    // A view takes the dark theme only once it is in the window.
    if (IsDarkThemeEnabled()) {
        scroll->enableDarkTheme(true);
        LDarkThemeEditInit(static_cast<LWindow&>(*this), edit.get());
    }
}

void LMacWindow::AddEditUnlimited(int id) {
    LEditFlags flags;
    flags.SetVScroll();
    AddEdit(id, flags);
}

void LMacWindow::SetText(int id, const char* text) {
    zephon::ui::AssertMainThread();
    if (LCocoaEditViewImpl* edit = GetEditViewImpl(id)) {
        edit->setText(text);
        return;
    }
    if (LNativeView* field = GetNSTextField(id)) field->setLWindowText(text != nullptr ? text : "");
}

char* LMacWindow::GetText(int id, char* out, unsigned long length) const {
    zephon::ui::AssertMainThread();
    if (out == nullptr) return nullptr;
    if (length > 0) out[0] = 0;
    if (LCocoaEditViewImpl* edit = GetEditViewImpl(id)) {
        // The edit view's own copy: 260 characters at most, and never more
        // than the caller's buffer holds.
        LControlTextCopy(edit->text(), out, std::min<unsigned long>(length, 260));
        return out;
    }
    LNativeView* field = GetNSTextField(id);
    if (field == nullptr) return nullptr;
    field->getLWindowText(out, length);
    return out;
}

char* LMacWindow::GetTextAndTrim(int id, char* out) const {
    char* text = GetText(id, out);
    if (out != nullptr) LStringTrim(out);
    return text;
}

void LMacWindow::GetText(int id, LStringLongTemplate<char>& out) const {
    zephon::ui::AssertMainThread();
    out.Clear();
    if (LCocoaEditViewImpl* edit = GetEditViewImpl(id)) {
        edit->getTextLong(out);
        return;
    }
    if (LNativeView* field = GetNSTextField(id)) out = field->getLWindowText().c_str();
}

void LMacWindow::TextPromptSet(int id, const char* prompt) {
    if (LCocoaTextInputImpl* input = GetInputImpl(id)) input->setPrompt(prompt);
}

void LMacWindow::HandleEditTextChange(int id, int command) {
    zephon::ui::AssertMainThread();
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
    auto* field = dynamic_cast<LTextFieldAdditions*>(GetControlHandle(id));
    if (field == nullptr) return;
    // Number fields keep their number formatter.
    if (field->formatter() != nullptr && field->formatter()->isNumberFormatter()) return;
    auto formatter = std::make_shared<LEditControlFormatter>();
    formatter->setFilterFunction(filter);
    formatter->setLlibWindow(GetThisProperty(hWindow));
    field->setFormatter(std::move(formatter));
}

bool LMacWindow::IsEditControlFocus() const {
    zephon::ui::AssertMainThread();
    LNativeWindow* key = LNativeApplication::Shared().keyWindow();
    LNativeView* responder = key != nullptr ? key->firstResponder() : nullptr;
    if (responder == nullptr) return false;
    if (auto* input = dynamic_cast<LCocoaTextInputBase*>(responder)) return input->isEditable();
    if (auto* edit = dynamic_cast<LCocoaEditViewImpl*>(responder)) return edit->isEditable();
    // Text fields of other kinds (combo boxes) edit while they have the focus.
    return responder->isTextControl();
}
