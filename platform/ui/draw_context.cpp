/*
 * Carries out the drawing calls of one paint pass on that pass's Cairo context. FillRect and Clear
 * save and restore the context, so their colour and operator changes do not carry into later
 * drawing on native().
 */
#include "platform/ui/draw_context.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

void DrawContext::FillRect(const Rect& rect, double red, double green, double blue, double alpha) {
    AssertMainThread();
    cairo_save(cr_);
    cairo_set_source_rgba(cr_, red, green, blue, alpha);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void DrawContext::FillThemeBackground(const Rect& rect) {
    AssertMainThread();
    // The theme's own window background, not the colour a window was given.
    static GtkStyleContext* style = nullptr;
    if (style == nullptr) {
        style = gtk_style_context_new();
        GtkWidgetPath* path = gtk_widget_path_new();
        gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
        gtk_widget_path_iter_add_class(path, -1, GTK_STYLE_CLASS_BACKGROUND);
        gtk_style_context_set_path(style, path);
        gtk_widget_path_unref(path);
        gtk_style_context_set_screen(style, gtk_widget_get_screen(GTK_WIDGET(widget_)));
    }
    gtk_render_background(style, cr_, rect.x, rect.y, rect.width, rect.height);
}

void DrawContext::Clear(const Rect& rect) {
    AssertMainThread();
    cairo_save(cr_);
    // The clear operator ignores the source and makes every covered pixel fully transparent.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

Rect DrawContext::ClipBounds() const {
    AssertMainThread();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Width and height are the corner differences. For example, extents (10, 20) to (110, 70) give
    // a 100 by 50 rectangle at (10, 20).
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return Rect{x1, y1, x2 - x1, y2 - y1};
}

}  // namespace zephon::ui
