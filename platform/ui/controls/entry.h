#pragma once
// A single-line text input over a frameless GtkEntry: its text, a password
// mode (characters never shown, nothing cut or copied out), alignment,
// read-only, a prompt, and hooks for the control layer: each insertion and
// deletion by the user is first offered to a check with the text the entry
// would hold (a refused one never happens; a character typed over a
// selection that is refused leaves the selection as it was), changes by the
// user are reported once the event that made them has been handled (not
// those made through SetText), pasting can be taken over, the context menu
// never opens, and the control draws over what GTK drew.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/draw_context.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

class Entry {
public:
    enum class Kind { kPlain, kPassword };
    explicit Entry(Kind kind = Kind::kPlain);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    std::unique_ptr<Widget> TakeWidget();
    void* native() const { return entry_; }

    // Sets the text without reporting a change.
    void SetText(const std::string& text);
    std::string Text() const;
    // A password entry stays one.
    bool IsPassword() const { return kind_ == Kind::kPassword; }
    // 0 left, 1 centre, 2 right.
    void SetAlignment(int alignment);
    void SetEditable(bool editable);
    bool IsEditable() const;
    // The text, background and insertion point colours (components 0 to
    // 1); Reset goes back to the theme's.
    void SetColours(const double text[3], const double background[3], const double caret[3]) {
        SetColoursOf(entry_, text, background, caret);
    }
    void ResetColours() { ResetColoursOf(entry_); }
    // The same for any GtkEntry (the entry of a combo box).
    static void SetColoursOf(void* gtkEntry, const double text[3], const double background[3], const double caret[3]);
    static void ResetColoursOf(void* gtkEntry);
    // The height of a line of the entry's font, in points.
    double FontLineHeight() const;
    // The width of the text as the entry lays it out, in points.
    double TextWidth() const;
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
    // The keyboard focus went to another widget (not: the window stopped
    // being active).
    std::function<void()> onFocusMoved;
    // After GTK drew the entry, in the entry's points.
    std::function<void(DrawContext&)> onDrawn;

    // For the signal callbacks.
    bool OfferInsert(const std::string& text, int position);
    bool OfferDelete(int start, int end);
    void ReportEdit();
    bool HandlePaste();
    void HandleDrawn(DrawContext& context);
    void HandleFocusOut();
    void CheckFocusMoved();

private:
    // Starts an edit of the user's: the text and selection before it.
    void BeginUserEdit();

    Kind kind_;
    void* entry_ = nullptr;  // GtkEntry*, one reference held
    int silent_ = 0;         // changes made by SetText
    bool pendingUser_ = false;
    unsigned reportPending_ = 0;  // the idle source that reports the edit
    unsigned focusPending_ = 0;   // the idle source that checks a focus-out
    std::string before_;
    int beforeStart_ = 0;
    int beforeLength_ = 0;
    bool deletedInEdit_ = false;
    bool restore_ = false;
};

}  // namespace zephon::ui
