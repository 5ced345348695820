#pragma once
// The panel of a tip: a GTK popup window holding a label. It never takes the
// focus nor the mouse (presses go through to what lies below), and tells
// its owner when the window it belongs to stops being the active one.

#include <functional>
#include <string>

#include "platform/ui/geometry.h"

namespace zephon::ui {

class TipPanel {
public:
    TipPanel();
    ~TipPanel();
    TipPanel(const TipPanel&) = delete;
    TipPanel& operator=(const TipPanel&) = delete;

    void* native() const { return window_; }

    void SetText(const std::string& text);
    std::string Text() const;

    // The toplevel (a GtkWindow) the panel belongs to; null for none. While
    // it has one, onParentDeactivated runs when that window stops being active.
    void SetParent(void* gtkWindow);
    void* Parent() const { return parent_; }
    std::function<void()> onParentDeactivated;

    // The size the panel takes for its text, in points.
    double Width() const;
    double Height() const;
    // The top-left corner in the root space.
    void MoveTo(Point root);
    Point Origin() const { return origin_; }

    void Show();
    void Hide();
    bool IsVisible() const;

private:
    static void ParentActiveChanged(void* window, void* spec, void* self);
    static void ParentGone(void* self, void* window);
    void ForgetParent();

    void* window_ = nullptr;  // GtkWindow* of type popup
    void* label_ = nullptr;
    void* parent_ = nullptr;
    Point origin_;
};

}  // namespace zephon::ui
