#pragma once
// LCocoaTextInputBase: what plain and password inputs share: a text field
// over a frameless single-line GTK entry whose formatter is asked before
// every insertion or deletion of the user's, whose right click sends the
// right-click command and opens no menu, and whose refused edits show the
// formatter's error text in the window's bubble tip, titled "Error", on a
// later turn of the main queue. Not a kind of control of its own: the window
// finds LCocoaTextInputImpl (plain) and LCocoaTextInputPasswdImpl
// (password). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "mac/controls/text_field_additions.h"
#include "platform/ui/controls/entry.h"

// The title of the tip of a refused edit.
extern const char kTextInputErrorTitle[];  // "Error"

class LCocoaTextInputBase : public LTextFieldAdditions {
public:
    ~LCocoaTextInputBase() override;

    std::string stringValue() const override { return entry_.Text(); }
    // Sets the text as an edit of the user's (undo and redo do): the
    // window hears of the change as of typing.
    void replaceTextAsUser(const char* text);
    // The limit goes to a length or a number formatter; a filter formatter
    // has none.
    void setMaximumTextLength(uint64_t length) { setFormatterMaximumTextLength(length); }
    void setReadOnlyFlag(bool readOnly) { bReadOnlyFlag = readOnly; }
    bool readOnlyFlag() const { return bReadOnlyFlag; }

    LMacWindow* llibWindow() const { return pWindow; }
    zephon::ui::Entry& entry() { return entry_; }
    const zephon::ui::Entry& entry() const { return entry_; }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    bool acceptsFirstResponder() const override { return true; }
    bool isTextControl() const override { return true; }
    // Sends the right-click command only; no menu opens.
    bool rightMouseDown(const LNativeEvent& event) override;

protected:
    LCocoaTextInputBase(const LNativeRect& rect, LMacWindow* window, zephon::ui::Entry::Kind kind);

    // LCocoaTextInputImpl(LDarkTheme), LCocoaTextInputPasswdImpl(LDarkTheme):
    // white text and insertion point on grey 48 in the theme, the system's
    // colours out of it.
    void enableDarkThemeForView(bool on) override;

    void setStringValue(const std::string& text) override { entry_.SetText(text); }
    void textFieldStateChanged() override;
    void didFailToValidatePartialString(const std::string& partial, const std::string& error) override;
    // The user changed the text; before is the text it had.
    virtual void textDidChange(const std::string& before) = 0;
    // The keyboard focus left the input.
    virtual void textDidEndEditing() = 0;

private:
    LCocoaTextInputBase(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::Entry> entry);

protected:
    std::unique_ptr<zephon::ui::Entry> owned_;
    zephon::ui::Entry& entry_;
    LMacWindow* pWindow = nullptr;
    bool bReadOnlyFlag = false;
};
