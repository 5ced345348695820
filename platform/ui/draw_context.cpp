#include "platform/ui/draw_context.h"

#include <gtk/gtk.h>

namespace zephon::ui {

void DrawContext::FillRect(const Rect& rect, double red, double green, double blue, double alpha) {
    cairo_save(cr_);
    cairo_set_source_rgba(cr_, red, green, blue, alpha);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void DrawContext::FillThemeBackground(const Rect& rect) {
    GtkWidget* widget = GTK_WIDGET(widget_);
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GtkStyleContext* style = gtk_widget_get_style_context(top != nullptr ? top : widget);
    gtk_render_background(style, cr_, rect.x, rect.y, rect.width, rect.height);
}

void DrawContext::Clear(const Rect& rect) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

Rect DrawContext::ClipBounds() const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return Rect{x1, y1, x2 - x1, y2 - y1};
}

}  // namespace zephon::ui
