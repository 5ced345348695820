#pragma once
// A multi-line text view over a GtkTextView, the document of a scroll view:
// its text, editing, a limit on the number of characters (insertions past it
// are cut), and the border of the scroll view around it.

#include <memory>
#include <string>

#include "platform/ui/widget.h"

namespace zephon::ui {

class TextView {
public:
    TextView();
    ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    std::unique_ptr<Widget> TakeWidget();
    void* native() const { return view_; }

    void SetText(const std::string& text);
    std::string Text() const;
    void SetEditable(bool editable);
    bool IsEditable() const;
    // Characters at most; 0 or less: no limit.
    void SetMaxLength(int characters);
    int MaxLength() const { return maxLength_; }
    // Lines wrap at the view's width unless it scrolls sideways.
    void SetWrap(bool wrap);

    // The bezel border of a scroll view widget, or none.
    static void SetScrollBorder(Widget& scrollView, bool border);
    static bool HasScrollBorder(const Widget& scrollView);

    // For the signal callback: the characters that still fit.
    int Room() const;

private:
    void* view_ = nullptr;  // GtkTextView*, one reference held
    int maxLength_ = 0;
};

}  // namespace zephon::ui
