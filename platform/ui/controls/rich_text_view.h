#pragma once
// A text view over a GtkTextView whose text carries styles as tags: one tag
// per attribute value, a style read from the tags at a character and runs
// found by walking tag toggles. Positions count characters (code points).
//
// Edits come in two kinds. The program's (SetText, Insert, Delete) run no
// hook. The user's (typing, pasting, deleting, InsertAsUser) are offered to
// acceptInsert and acceptDelete before they happen, reported to onEdit once
// done (with the styles of the text, for an undo history), and, at the end
// of the user action that made them, to onUserActionEnd. An insertion refused
// whole puts back what the same action deleted (the selection typed over).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/widget.h"

namespace zephon::ui {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::string family;  // empty: the view's font
    double size = 0;     // points; 0: the view's font size
    bool hasColor = false;
    uint32_t color = 0;  // 0xRRGGBB
    bool hasBackground = false;
    uint32_t background = 0;
    // Paragraph style; none unless hasParagraph.
    bool hasParagraph = false;
    int alignment = 0;  // 0 left, 1 centred, 2 right, 3 justified
    double firstLineIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;

    bool operator==(const TextStyle&) const = default;
};

struct StyledSpan {
    int length = 0;  // characters
    TextStyle style;
    bool operator==(const StyledSpan&) const = default;
};

struct StyledText {
    std::string text;
    TextStyle style;
};

class RichTextView {
public:
    RichTextView();
    ~RichTextView();
    RichTextView(const RichTextView&) = delete;
    RichTextView& operator=(const RichTextView&) = delete;

    std::unique_ptr<Widget> TakeWidget();
    void* native() const { return view_; }

    // Program edits.
    void SetText(const std::string& text);
    void SetStyledText(const std::vector<StyledText>& runs);
    void Insert(int at, const std::vector<StyledText>& runs);
    void Delete(int start, int end);
    // The user's edit as typing and pasting make it: the selection is
    // replaced by the text.
    void InsertAsUser(const std::string& text);

    std::string Text() const;
    std::string Text(int start, int end) const;
    int Length() const;

    // Styles of [start, end), neighbours of equal style joined.
    std::vector<StyledSpan> Styles(int start, int end) const;
    TextStyle StyleAt(int offset) const;
    // Replaces the styles of [start, end) by `style`.
    void SetStyle(int start, int end, const TextStyle& style);
    // What the user's next inserted characters get; it follows the
    // character before the caret when the caret moves.
    const TextStyle& TypingStyle() const { return typingStyle_; }
    void SetTypingStyle(const TextStyle& style) { typingStyle_ = style; }
    // The view's own font.
    double DefaultFontSize() const;
    std::string DefaultFontFamily() const;

    void Select(int start, int end);
    void Selection(int& start, int& end) const;
    // Lines as shown, wrapping included.
    int DisplayLineCount() const;
    // Where a character is shown, in the widget's points.
    Rect CharacterBox(int offset) const;

    void SetEditable(bool editable);
    bool IsEditable() const;
    void SetWrap(bool wrap);
    // 0 left, 1 centred, 2 right.
    void SetAlignment(int alignment);
    void SetMargins(double left, double right);
    // Lines as Return and Tab would make them are not typed.
    void SetSingleLineKeys(bool on) { singleLineKeys_ = on; }
    // Colours (components 0 to 1) of text, background and caret; the reset
    // goes back to the theme's. The text colour alone for the enabled state.
    void SetColours(const double text[3], const double background[3], const double caret[3]);
    void ResetColours();
    void SetTextColour(const double text[3]);
    void ResetTextColour();
    // Selected text: shown or not, with the focus's colours or light grey.
    void SetSelectionDisplay(bool show, bool focus);
    // Drawn in light grey while the text is empty.
    void SetPrompt(const std::string& prompt);
    // Links (http, https, mailto) are found in the text, underlined and
    // reported to onLinkClicked when clicked.
    void SetLinkDetection(bool on);
    std::vector<std::string> Links() const;

    bool HasFocus() const;
    // The bezel border of a scroll view widget, or none.
    static void SetScrollBorder(Widget& scrollView, bool border);
    static bool HasScrollBorder(const Widget& scrollView);
    // The window's focus widget, also while the window is not active.
    bool IsFocusWidget() const;
    static std::string UpperCase(const std::string& text);
    static std::string LowerCase(const std::string& text);
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();

    // Hooks for the control layer.
    // The user inserts `text` at `at`, in place of `replaced` (what the same
    // action deleted there); may change the text; false refuses.
    std::function<bool(int at, const std::string& replaced, std::string& text)> acceptInsert;
    std::function<bool(int start, int end)> acceptDelete;
    // A user edit done: inserted (or deleted) `spans` at `at`.
    std::function<void(bool inserted, int at, const std::vector<StyledText>& spans)> onEdit;
    // A user action begins, or has ended: whether it changed the text, and
    // whether it was refused and undone (its edits cancel out).
    std::function<void()> onUserActionBegin;
    std::function<void(bool changed, bool cancelled)> onUserActionEnd;
    std::function<void()> onSelectionChanged;
    std::function<void(bool focused)> onFocus;
    // A button pressed (1 left, 3 right) with its click count; true
    // swallows it.
    std::function<bool(int button, int clicks)> onButtonPress;
    std::function<void()> onButtonReleased;
    std::function<void()> onKeyReleased;
    std::function<void(const std::string& url)> onLinkClicked;
    // Ctrl+Z (false) or Ctrl+Shift+Z (true), which GTK binds to nothing.
    std::function<void(bool redo)> onUndoKey;

    // For the signal handlers.
    struct Signals;
    friend struct Signals;

private:
    std::vector<StyledText> StyledRange(int start, int end) const;
    void InsertRuns(int at, const std::vector<StyledText>& runs);
    void UpdateCss();
    void UpdateLinks();

    void* view_ = nullptr;      // GtkTextView*, one reference held
    void* css_ = nullptr;       // GtkCssProvider*
    TextStyle typingStyle_;
    const TextStyle* pendingStyle_ = nullptr;  // of the run being inserted
    int lastSelectionStart_ = 0;
    int lastSelectionEnd_ = 0;
    int quiet_ = 0;             // program edits in progress
    int passThrough_ = 0;       // an edit the hooks already answered
    bool singleLineKeys_ = false;
    bool changedInAction_ = false;
    bool refusedInAction_ = false;
    int userActionDepth_ = 0;
    // What the current user action deleted, put back when it inserts nothing.
    std::vector<StyledText> deletedInAction_;
    int deletedAt_ = -1;
    std::string prompt_;
    bool links_ = false;
    bool coloured_ = false;
    bool inked_ = false;
    double ink_[3] = {0, 0, 0};
    double paper_[3] = {1, 1, 1};
    double caret_[3] = {0, 0, 0};
    bool selectionShown_ = true;
    bool selectionFocus_ = true;
    bool selectionCustom_ = false;
};

}  // namespace zephon::ui
