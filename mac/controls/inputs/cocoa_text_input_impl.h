#pragma once
// LCocoaTextInputImpl: the plain single-line input. It shows a grey prompt
// while it is empty, keeps a read-only flag of its own, and when the user
// changes its text hides the window's bubble tip (unless the tip points at
// it), marks itself changed, sends its change command (its id when none is
// kept) and posts "LCocoaTextInputChanged". Main thread only.

#include "mac/controls/inputs/cocoa_text_input_base.h"

// Posted with the input as object after the user changed its text, and
// after its text was set.
extern const char kTextInputChangedNotification[];  // "LCocoaTextInputChanged"
extern const char kTextInputSetTextNotification[];  // "LCocoaTextInputSetText"

class LCocoaTextInputImpl : public LCocoaTextInputBase {
public:
    // initInputWithRect:llibWindow:
    LCocoaTextInputImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaTextInputImpl() override;

    void setText(const char* text) override;
    void setPrompt(const char* prompt);
    std::string prompt() const { return entry_.Prompt(); }
    void setReadOnlyFlag(bool readOnly) { readOnlyFlag_ = readOnly; }
    bool readOnlyFlag() const { return readOnlyFlag_; }
    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    bool isTextInput() const override { return true; }
    // The field editor hears clicks and takes Tab and Shift+Tab.
    bool mouseDown(const LNativeEvent& event) override;
    bool keyDown(const LNativeEvent& event) override;
    bool respondsToEditAction(const char* action) const override;
    bool performEditAction(const char* action) override;

protected:
    void textDidChange(const std::string& before) override;

private:
    bool readOnlyFlag_ = false;
    bool changed_ = false;
    int observer_ = 0;
};
