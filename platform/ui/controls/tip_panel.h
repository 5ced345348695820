#pragma once
// The panel of a tip: a GTK popup window whose content its owner paints. It
// never takes the focus nor the mouse (its input shape is empty, so presses
// go to what lies below), shows what its owner leaves unpainted as
// see-through (an RGBA visual under a compositor, a shape mask cut from the
// painted pixels without one), and tells its owner when the window it
// belongs to stops being the active one.

#include <functional>

#include "platform/ui/geometry.h"

typedef struct _cairo cairo_t;

namespace zephon::ui {

class TipPanel {
public:
    TipPanel();
    ~TipPanel();
    TipPanel(const TipPanel&) = delete;
    TipPanel& operator=(const TipPanel&) = delete;

    void* native() const { return window_; }

    // Paints the content in points, origin at the panel's top-left corner,
    // over a fully transparent background.
    std::function<void(cairo_t*)> onDraw;

    // The toplevel (a GtkWindow) the panel belongs to and stays above; null
    // for none. While it has one, onParentDeactivated runs when that window
    // stops being active.
    void SetParent(void* gtkWindow);
    void* Parent() const { return parent_; }
    std::function<void()> onParentDeactivated;

    // The panel's size in points; at least 1 by 1.
    void SetSize(double width, double height);
    double Width() const { return width_; }
    double Height() const { return height_; }
    // The top-left corner in the root space.
    void MoveTo(Point root);
    Point Origin() const { return origin_; }
    // The content changed: paint it again (and cut the shape anew).
    void Redraw();

    void Show();
    void Hide();
    bool IsVisible() const;
    // See-through by alpha (a compositor runs) rather than by a shape mask.
    bool HasAlphaVisual() const { return alpha_; }

private:
    static void ParentActiveChanged(void* window, void* spec, void* self);
    static void ParentGone(void* self, void* window);
    static int Draw(void* widget, cairo_t* cr, void* self);
    void ForgetParent();
    void CutShape();

    void* window_ = nullptr;  // GtkWindow* of type popup
    void* parent_ = nullptr;
    Point origin_;
    double width_ = 1;
    double height_ = 1;
    bool alpha_ = false;
};

}  // namespace zephon::ui
