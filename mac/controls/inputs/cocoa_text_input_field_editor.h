#pragma once
// LCocoaTextInputFieldEditor: the field editor of one text input or combo
// box, made by the window's delegate when the control first takes the
// focus and kept on it. It sends the control's click and focus commands,
// keeps an undo history of its own (the entry has none), collapses the
// selection when the control loses the focus, moves the focus on Tab and
// Shift+Tab instead of typing a tab, and, with reading from the pasteboard
// disabled, turns a paste into the control's paste command. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "mac/shell/field_editor.h"
#include "mac/shell/native_view.h"

class LCocoaTextInputFieldEditor : public LNativeFieldEditor {
public:
    // initWithParentView:llibWindow:
    LCocoaTextInputFieldEditor(LNativeView& parentView, LMacWindow* window);

    // Makes the editors of the window layer's text controls.
    static void InstallMaker();

    void setReadFromPasteboardDisabled(bool disabled) override { readFromPasteboardDisabled_ = disabled; }
    bool readFromPasteboardDisabled() const override { return readFromPasteboardDisabled_; }
    // The platform's reading answers true (the control pastes itself);
    // disabled, the control sends its paste command and the answer is false.
    bool readSelectionFromPasteboard();

    // becomeFirstResponder: the focus command; resignFirstResponder: the
    // selection collapses to the start; the end of editing redraws the
    // window.
    void beginEditing(LNativeView& control) override;
    void endEditing(LNativeView& control) override;

    // A press in the control: the click command.
    void mouseDown(const LNativeEvent& event);
    // Tab and Shift+Tab: the next and previous control take the focus.
    bool insertTab() { return moveFocus(true); }
    bool insertBacktab() { return moveFocus(false); }

    // The user changed the text from before to after.
    void noteTextChange(const std::string& before, const std::string& after);
    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    LNativeView* parentView() const;
    LMacWindow* llibWindow() const { return pWindow; }

private:
    bool moveFocus(bool forward);
    bool replaceText(std::vector<std::string>& from, std::vector<std::string>& to);

    std::weak_ptr<LNativeView> parentView_;
    LMacWindow* pWindow = nullptr;
    bool readFromPasteboardDisabled_ = false;
    // Texts before each change, the last at the back.
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
    bool replaying_ = false;
};
