#pragma once
// LCocoaTextInputImpl: the plain single-line input. When its text changes,
// by the user or by setText, it hides the window's bubble tip (unless the
// tip points at it), marks itself changed, sends its change command (its id
// when none is kept) and posts "LCocoaTextInputChanged"; when the focus
// leaves it, it sends its focus-lost command (its id when none is kept) and
// posts "NSTextDidEndEditingNotification". It draws a one-point frame and,
// while it is empty, its prompt in light grey, also while it is edited.
// Main thread only.

#include <string>

#include "mac/controls/inputs/cocoa_text_input_base.h"

// Posted with the input as object after its text changed, and when its
// text was set; and when editing it ended.
extern const char kTextInputChangedNotification[];   // "LCocoaTextInputChanged"
extern const char kTextInputSetTextNotification[];   // "LCocoaTextInputSetText"
extern const char kTextDidEndEditingNotification[];  // "NSTextDidEndEditingNotification"

class LCocoaTextInputImpl : public LCocoaTextInputBase {
public:
    // initInputWithRect:llibWindow:
    LCocoaTextInputImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaTextInputImpl() override;

    // Reports like a typed change.
    void setText(const char* text) override;
    void setPrompt(const char* prompt);
    const std::string& prompt() const { return prompt_; }
    bool textChanged() const { return _textChanged; }
    void setTextChanged(bool changed) { _textChanged = changed; }
    bool isChanged() const { return _textChanged; }
    // A number formatter in place of the current one, decimal or integer;
    // the length limit is not kept.
    void setFormatDecimal(bool decimal);
    // Selectable with it; editable with it unless the read-only flag is set.
    void setEnabled(bool enabled) override;

    bool isTextInput() const override { return true; }
    // The field editor hears clicks and takes Tab and Shift+Tab.
    bool mouseDown(const LNativeEvent& event) override;
    bool keyDown(const LNativeEvent& event) override;
    bool respondsToEditAction(const char* action) const override;
    bool performEditAction(const char* action) override;

protected:
    void textDidChange(const std::string& before) override;
    void textDidEndEditing() override;

private:
    // After GTK drew the field: the frame and the prompt.
    void drawOver(zephon::ui::DrawContext& context);

    std::string prompt_;
    bool _textChanged = false;
    int observer_ = 0;
    // A change command that sets the text again does not report again.
    bool reporting_ = false;
};
