#pragma once
// The drawing target of one paint pass of a widget: a Cairo context in the
// widget's own points, origin at its top-left corner. The painting layer
// takes the Cairo context itself through native().

#include "platform/ui/geometry.h"

typedef struct _cairo cairo_t;

namespace zephon::ui {

class DrawContext {
public:
    DrawContext(cairo_t* cr, void* widget) : cr_(cr), widget_(widget) {}

    // Channels from 0 to 1; the source colour replaces nothing but is
    // blended over what is there (alpha 1 covers it).
    void FillRect(const Rect& rect, double red, double green, double blue, double alpha);
    // The theme's window background, as GTK draws it for the widget.
    void FillThemeBackground(const Rect& rect);
    // Makes the rectangle fully transparent (the copy of a clear colour).
    void Clear(const Rect& rect);
    // The part of the widget that needs painting.
    Rect ClipBounds() const;

    cairo_t* native() const { return cr_; }

    // The pass drew the whole widget: GTK draws neither its own look nor the
    // widget's children after it.
    void SetHandled() { handled_ = true; }
    bool handled() const { return handled_; }

private:
    cairo_t* cr_;
    void* widget_;
    bool handled_ = false;
};

}  // namespace zephon::ui
