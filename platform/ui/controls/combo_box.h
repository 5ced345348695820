#pragma once
// An editable combo box over a GtkComboBoxText with an entry: a text field
// with a drop-down list of suggestions, completing typed text from them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephon::ui {

class Widget;

class ComboBox {
public:
    ComboBox();
    ~ComboBox();
    ComboBox(const ComboBox&) = delete;
    ComboBox& operator=(const ComboBox&) = delete;

    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return combo_; }
    void* entry() const;

    // Appends a row of the list (also a completion); a separator row shows
    // a line and cannot be chosen.
    void AppendRow(const std::string& text, bool separator);
    // The chosen row, -1 when the text is not one chosen from the list.
    int Active() const;
    // Chooses a row (its text goes into the field); tells nobody.
    void SetActive(int row);

    std::string Text() const;
    // Tells nobody.
    void SetText(const std::string& text);

    // The user changed the text (typing, pasting or choosing a row).
    std::function<void()> onTextChanged;

private:
    static void EntryChanged(void* entry, void* self);

    void* combo_ = nullptr;  // GtkComboBoxText*, one reference held
    void* completion_ = nullptr;
    int blocked_ = 0;
};

}  // namespace zephon::ui
