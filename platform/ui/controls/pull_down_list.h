#pragma once
// A pull-down list over a GtkComboBoxText without an entry: a button showing
// the chosen row and a menu of rows, some of them separators. Rows are
// counted with the separators here; the control above numbers the items.

#include <functional>
#include <memory>
#include <string>

namespace zephon::ui {

class Widget;

class PullDownList {
public:
    PullDownList();
    ~PullDownList();
    PullDownList(const PullDownList&) = delete;
    PullDownList& operator=(const PullDownList&) = delete;

    // The wrapper handed to the view; made once.
    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return combo_; }

    // Appends a row; a separator row shows a line and cannot be chosen.
    void Append(const std::string& text, bool separator);
    int RowCount() const;
    // The chosen row, -1 for none; choosing from here tells nobody.
    int Active() const;
    void SetActive(int row);
    std::string RowText(int row) const;

    // The user chose a row; the menu opened or closed.
    std::function<void(int row)> onChosen;
    std::function<void(bool open)> onPopup;

    // Opens or closes the menu as a click on the button would.
    void Popup(bool open);
    bool IsPoppedUp() const;

private:
    static void Changed(void* combo, void* self);
    static void PopupShown(void* combo, void* spec, void* self);

    void* combo_ = nullptr;  // GtkComboBoxText*, one reference held
    int blocked_ = 0;
};

}  // namespace zephon::ui
