#pragma once
// An editable combo box over a GtkComboBox with an entry, whose drop-down
// list is a GtkListStore that the owner fills whole (text and separator
// flag per row). The entry completes nothing. Changes made here tell
// nobody; the callbacks report only what the user did.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/draw_context.h"

namespace zephon::ui {

class Widget;

struct ComboBoxRow {
    std::string text;
    bool separator = false;
};

class ComboBox {
public:
    ComboBox();
    ~ComboBox();
    ComboBox(const ComboBox&) = delete;
    ComboBox& operator=(const ComboBox&) = delete;

    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return combo_; }
    void* entry() const;

    // Refills the list; the chosen row stays chosen while it exists.
    void SetRows(const std::vector<ComboBoxRow>& rows);
    int RowCount() const;
    // The chosen row, -1 for none (typing chooses none).
    int Active() const;
    void SetActive(int row);

    std::string Text() const;
    void SetText(const std::string& text);
    void SetEditable(bool editable);
    bool IsEditable() const;
    // The entry's text, background and insertion point colours (0 to 1);
    // Reset goes back to the theme's.
    void SetColours(const double text[3], const double background[3], const double caret[3]);
    void ResetColours();
    // Selects the characters [start, end) without moving the focus.
    void SelectRange(int start, int end);
    // The selected characters become the text, which is then selected.
    void ReplaceSelection(const std::string& text);

    // The entry has the keyboard focus.
    bool HasFocus() const;
    void Popup();
    void Popdown();
    bool IsPoppedUp() const;

    // A left press, x points from the left edge: true takes it from the toolkit.
    std::function<bool(double x)> onPress;
    // The user typed, pasted or deleted (not a row chosen from the list).
    std::function<void()> onTextChanged;
    // The user chose a row from the list; the text is the row's already.
    std::function<void(int row)> onRowChosen;
    std::function<void(bool open)> onPopup;
    // Editing ended: the entry lost the focus, or Return was pressed.
    std::function<void()> onEditingEnded;
    // Asked before the user's insertion goes in: the text it would make and
    // where the selection starts before and after it. A refusal gives the
    // error text, which goes to onRefused.
    std::function<bool(const std::string& proposed, int oldStart, int newStart, std::string& error)> acceptEdit;
    std::function<void(const std::string& error)> onRefused;
    // After GTK drew the combo box (when it drew it), in its points.
    std::function<void(DrawContext&)> onDrawn;

private:
    static void EntryChanged(void* entry, void* self);
    static void ComboChanged(void* combo, void* self);
    static void PopupShown(void* combo, void* spec, void* self);
    static int Captured(void* combo, void* event, void* self);
    static int FocusOut(void* entry, void* event, void* self);
    static void Activated(void* entry, void* self);
    static int Drawn(void* combo, void* cairo, void* self);
    static void InsertText(void* entry, const char* text, int length, int* position, void* self);

    void* combo_ = nullptr;  // GtkComboBox*, one reference held
    void* store_ = nullptr;  // GtkListStore*, one reference held
    int blocked_ = 0;
};

}  // namespace zephon::ui
