#pragma once
// LCocoaTextInputBase: what plain and password inputs share: a single-line
// GTK entry, its text (setText:, getText:), alignment, read-only and the
// formatter that decides every edit by the user. Not a kind of control of
// its own: the window finds LCocoaTextInputImpl (plain) and
// LCocoaTextInputPasswdImpl (password). Main thread only.

#include <memory>
#include <string>

#include "library/foundation/string_long.h"
#include "mac/controls/inputs/text_formatter.h"
#include "mac/shell/native_view.h"
#include "platform/ui/controls/entry.h"

class LCocoaTextInputBase : public LNativeView {
public:
    ~LCocoaTextInputBase() override;

    void setID(int id) { setTag(id); }
    virtual void setText(const char* text);
    // Sets the text as an edit of the user's (undo and redo do): the
    // window hears of the change as of typing.
    void replaceTextAsUser(const char* text);
    // At most 259 characters, or length - 1, and a terminator.
    void getText(char* out) const { getText(out, 260); }
    void getText(char* out, unsigned long length) const;
    void getTextLong(LStringLongTemplate<char>& out) const;
    std::string text() const { return entry_.Text(); }

    void setTextAlignmentLeft() { entry_.SetAlignment(0); }
    void setTextAlignmentCenter() { entry_.SetAlignment(1); }
    void setTextAlignmentRight() { entry_.SetAlignment(2); }
    // A number formatter that keeps the maximum length of the one before.
    void setNumberOnly();
    // Not editable.
    void setReadOnly() { setEditable(false); }
    void setEditable(bool editable) { entry_.SetEditable(editable); }
    bool isEditable() const { return entry_.IsEditable(); }
    void setFormatter(std::shared_ptr<LTextFormatter> formatter) { formatter_ = std::move(formatter); }
    LTextFormatter* formatter() const { return formatter_.get(); }
    void setMaximumLength(int length) { maximumLength_ = length; }

    LMacWindow* llibWindow() const { return pWindow; }
    zephon::ui::Entry& entry() { return entry_; }
    const zephon::ui::Entry& entry() const { return entry_; }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    bool acceptsFirstResponder() const override { return true; }
    // A text field found by GetNSTextField, and a text control that edits.
    bool isTextField() const override { return true; }
    bool isTextControl() const override { return true; }
    void setLWindowText(const char* text) override { setText(text); }
    void getLWindowText(char* buffer, unsigned long bufferSize) const override { getText(buffer, bufferSize); }
    std::string getLWindowText() const override { return entry_.Text(); }

protected:
    LCocoaTextInputBase(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::Entry> entry);
    // The user changed the text; before is the text it had.
    virtual void textDidChange(const std::string& before);

    zephon::ui::Entry& entry_;
    std::unique_ptr<zephon::ui::Entry> owned_;
    LMacWindow* pWindow = nullptr;
    std::shared_ptr<LTextFormatter> formatter_;
    int maximumLength_ = 0;
};
