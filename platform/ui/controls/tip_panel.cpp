/*
 * Builds a popup window that never takes focus or pointer input and whose look comes entirely from
 * the owner's onDraw. At construction it picks an RGBA visual when the screen is composited.
 * Without one, CutShape renders onDraw into an offscreen image and makes the painted pixels the
 * window's shape, redone on SetSize, Redraw and Show. The parent link listens to the parent's
 * is-active notification and holds a weak reference. ForgetParent drops both; ParentGone clears
 * the link when the parent is finalized.
 */
#include "platform/ui/controls/tip_panel.h"

#include <algorithm>
#include <cmath>

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

// Presses pass through the panel: it takes no input anywhere.
void TipPanelTakesNoInput(GtkWidget* widget, gpointer) {
    // Connected to realize. The empty region leaves no point of the window that takes pointer
    // input.
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(widget, empty);
    cairo_region_destroy(empty);
}

// Rounds points up to whole pixels, never below 1: 0.2 gives 1 and 10.3 gives 11.
int TipPixels(double points) { return std::max(1, int(std::ceil(points))); }

}  // namespace

TipPanel::TipPanel() {
    AssertMainThread();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    gtk_window_set_focus_on_map(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_widget_set_app_paintable(window, TRUE);
    GdkScreen* screen = gtk_widget_get_screen(window);
    GdkVisual* rgba = screen != nullptr ? gdk_screen_get_rgba_visual(screen) : nullptr;
    if (rgba != nullptr && gdk_screen_is_composited(screen)) {
        gtk_widget_set_visual(window, rgba);
        alpha_ = true;
    }
    // The window stays 1 by 1 until SetSize gives the real size.
    gtk_widget_set_size_request(window, 1, 1);
    g_signal_connect(window, "realize", G_CALLBACK(TipPanelTakesNoInput), nullptr);
    g_signal_connect(window, "draw", G_CALLBACK(Draw), this);
    window_ = window;
}

TipPanel::~TipPanel() {
    AssertMainThread();
    ForgetParent();
    g_signal_handlers_disconnect_matched(window_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
}

int TipPanel::Draw(void*, cairo_t* cr, void* self) {
    auto* panel = static_cast<TipPanel*>(self);
    cairo_save(cr);
    // SOURCE replaces rather than blends, so the previous content is wiped to full transparency.
    // onDraw then paints inside its own save and restore, so its cairo state cannot leak.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    if (panel->onDraw) {
        cairo_save(cr);
        panel->onDraw(cr);
        cairo_restore(cr);
    }
    // TRUE stops the emission, so no later draw handler paints over the owner's content.
    return TRUE;
}

void TipPanel::CutShape() {
    if (alpha_) return;
    // Without a compositor the window is cut to the pixels the owner paints.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, TipPixels(width_), TipPixels(height_));
    cairo_t* cr = cairo_create(surface);
    if (onDraw) onDraw(cr);
    cairo_destroy(cr);
    cairo_region_t* region = gdk_cairo_region_create_from_surface(surface);
    gtk_widget_shape_combine_region(GTK_WIDGET(window_), region);
    cairo_region_destroy(region);
    cairo_surface_destroy(surface);
}

void TipPanel::SetParent(void* gtkWindow) {
    AssertMainThread();
    // The same parent again needs nothing redone, and returning here avoids connecting the
    // handlers twice.
    if (gtkWindow == parent_) return;
    ForgetParent();
    if (gtkWindow == nullptr) return;
    parent_ = gtkWindow;
    g_signal_connect(parent_, "notify::is-active", G_CALLBACK(ParentActiveChanged), this);
    // The weak reference lets ParentGone clear parent_ if the parent is finalized first, so
    // ForgetParent never touches a finalized window.
    g_object_weak_ref(G_OBJECT(parent_), reinterpret_cast<GWeakNotify>(ParentGone), this);
    gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(parent_));
}

void TipPanel::ForgetParent() {
    if (parent_ == nullptr) return;
    g_signal_handlers_disconnect_matched(parent_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_weak_unref(G_OBJECT(parent_), reinterpret_cast<GWeakNotify>(ParentGone), this);
    gtk_window_set_transient_for(GTK_WINDOW(window_), nullptr);
    parent_ = nullptr;
}

void TipPanel::SetSize(double width, double height) {
    AssertMainThread();
    // Sizes below 1 are raised to 1. The size request and the resize both use whole pixels rounded
    // up.
    width_ = std::max(1.0, width);
    height_ = std::max(1.0, height);
    gtk_widget_set_size_request(GTK_WIDGET(window_), TipPixels(width_), TipPixels(height_));
    gtk_window_resize(GTK_WINDOW(window_), TipPixels(width_), TipPixels(height_));
    // Redraw also recuts the shape for the new size when there is no alpha visual.
    Redraw();
}

void TipPanel::MoveTo(Point root) {
    AssertMainThread();
    origin_ = root;
    gtk_window_move(GTK_WINDOW(window_), int(std::lround(root.x)), int(std::lround(root.y)));
}

void TipPanel::Redraw() {
    AssertMainThread();
    CutShape();
    gtk_widget_queue_draw(GTK_WIDGET(window_));
}

void TipPanel::Show() {
    AssertMainThread();
    gtk_window_move(GTK_WINDOW(window_), int(std::lround(origin_.x)), int(std::lround(origin_.y)));
    CutShape();
    gtk_widget_show(GTK_WIDGET(window_));
    // The GdkWindow exists only once the widget is realized; the raise happens only when it does.
    if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(window_))) gdk_window_raise(window);
}

void TipPanel::Hide() {
    AssertMainThread();
    gtk_widget_hide(GTK_WIDGET(window_));
}

bool TipPanel::IsVisible() const {
    AssertMainThread();
    return gtk_widget_get_visible(GTK_WIDGET(window_));
}

void TipPanel::ParentActiveChanged(void* window, void*, void* self) {
    auto* panel = static_cast<TipPanel*>(self);
    // Only a change to inactive is reported; becoming active again is ignored.
    if (!gtk_window_is_active(GTK_WINDOW(window)) && panel->onParentDeactivated) panel->onParentDeactivated();
}

void TipPanel::ParentGone(void* self, void*) {
    auto* panel = static_cast<TipPanel*>(self);
    // The parent is being finalized, so only the pointer and the transient link are cleared; the
    // weak reference and signal handlers end with the parent.
    panel->parent_ = nullptr;
    gtk_window_set_transient_for(GTK_WINDOW(panel->window_), nullptr);
}

}  // namespace zephon::ui
