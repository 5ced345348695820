#pragma once
// A single-line text input over a GtkEntry: its text, a password mode
// (characters not shown), alignment, read-only, a prompt shown while it is
// empty, and hooks for the control layer: every edit by the user can be
// refused by a check of the text the entry would hold, changes by the user
// are reported (not those made through SetText), and pasting can be taken
// over. An edit is checked once the event that made it has been handled (a
// typed character that replaces a selection is one edit); a refused one is
// taken back before anything is drawn.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/widget.h"

namespace zephon::ui {

class Entry {
public:
    Entry();
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    std::unique_ptr<Widget> TakeWidget();
    void* native() const { return entry_; }

    // Sets the text without reporting a change.
    void SetText(const std::string& text);
    std::string Text() const;
    void SetPassword(bool password);
    bool IsPassword() const;
    // 0 left, 1 centre, 2 right.
    void SetAlignment(int alignment);
    void SetEditable(bool editable);
    bool IsEditable() const;
    void SetPrompt(const std::string& prompt);
    std::string Prompt() const;
    // The character range selected (start, length); moving the cursor
    // collapses it.
    void SelectRange(int start, int length);
    void SelectedRange(int& start, int& length) const;
    // Pastes the clipboard as the user's paste does (through onPaste).
    void Paste();
    // "cut", "copy" or "selectAll"; false for any other action.
    bool PerformAction(const char* action);
    // The keyboard focus goes to the next (or previous) control of the
    // window, as Tab and Shift+Tab move it.
    void MoveFocus(bool forward);

    // The same for the text field of any widget: an entry, or the entry of
    // a combo box; false when the widget has none.
    static bool SelectRangeIn(Widget& widget, int start, int length);
    static bool MoveFocusFrom(Widget& widget, bool forward);

    // The text the entry would hold after an edit by the user; false
    // refuses the edit and the entry stays as it was.
    std::function<bool(const std::string& proposed)> acceptEdit;
    // The user changed the text (after the change), with the text before.
    std::function<void(const std::string& before)> onUserChange;
    // The user pastes: true takes the paste over (nothing is inserted).
    std::function<bool()> onPaste;

    // For the signal callbacks.
    void NoteUserEdit();
    void HandleChanged();
    void CheckEdit();
    bool HandlePaste();

private:
    void* entry_ = nullptr;  // GtkEntry*, one reference held
    int silent_ = 0;         // changes made by SetText
    bool pendingUser_ = false;
    unsigned checkPending_ = 0;  // the idle source that checks the edit
    std::string before_;
    int beforeStart_ = 0;
    int beforeLength_ = 0;
};

}  // namespace zephon::ui
