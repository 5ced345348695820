#include "mac/controls/inputs/cocoa_text_input_base.h"

#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/controls/inputs/number_value_formatter.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/field_editor.h"
#include "platform/ui/thread_check.h"

LCocoaTextInputBase::LCocoaTextInputBase(const LNativeRect& rect, LMacWindow* window,
                                         std::unique_ptr<zephon::ui::Entry> entry)
    : LNativeView(rect, entry->TakeWidget()), entry_(*entry), owned_(std::move(entry)), pWindow(window) {
    entry_.acceptEdit = [this](const std::string& proposed) {
        return formatter_ == nullptr || formatter_->isPartialStringValid(proposed);
    };
    entry_.onUserChange = [this](const std::string& before) { textDidChange(before); };
    // Pasting goes through the field editor, which may take it over.
    entry_.onPaste = [this] {
        auto* editor =
            dynamic_cast<LCocoaTextInputFieldEditor*>(LAssociatedData::GetDataDirect(this, &kFieldEditorKey));
        return editor != nullptr && editor->readFromPasteboardDisabled() && !editor->readSelectionFromPasteboard();
    };
}

LCocoaTextInputBase::~LCocoaTextInputBase() {
    entry_.acceptEdit = nullptr;
    entry_.onUserChange = nullptr;
    entry_.onPaste = nullptr;
}

void LCocoaTextInputBase::setText(const char* text) {
    zephon::ui::AssertMainThread();
    entry_.SetText(text != nullptr ? text : "");
}

void LCocoaTextInputBase::replaceTextAsUser(const char* text) {
    zephon::ui::AssertMainThread();
    const std::string before = entry_.Text();
    setText(text);
    if (entry_.Text() != before) textDidChange(before);
}

void LCocoaTextInputBase::getText(char* out, unsigned long length) const {
    LControlTextCopy(entry_.Text(), out, length);
}

void LCocoaTextInputBase::getTextLong(LStringLongTemplate<char>& out) const { out = entry_.Text().c_str(); }

void LCocoaTextInputBase::setNumberOnly() {
    zephon::ui::AssertMainThread();
    formatter_ = std::make_shared<LNumberValueFormatter>(maximumLength_);
}

void LCocoaTextInputBase::textDidChange(const std::string& before) {
    auto* editor = dynamic_cast<LCocoaTextInputFieldEditor*>(LAssociatedData::GetDataDirect(this, &kFieldEditorKey));
    if (editor != nullptr) editor->noteTextChange(before, entry_.Text());
}
