#include "platform/ui/controls/tip_panel.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

// Presses pass through the panel: it takes no input anywhere.
void TipPanelTakesNoInput(GtkWidget* widget, gpointer) {
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(widget, empty);
    cairo_region_destroy(empty);
}

}  // namespace

TipPanel::TipPanel() {
    AssertMainThread();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    gtk_window_set_focus_on_map(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_style_context_add_class(gtk_widget_get_style_context(window), GTK_STYLE_CLASS_TOOLTIP);
    GtkWidget* label = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_widget_set_margin_start(label, 6);
    gtk_widget_set_margin_end(label, 6);
    gtk_widget_set_margin_top(label, 4);
    gtk_widget_set_margin_bottom(label, 4);
    gtk_container_add(GTK_CONTAINER(window), label);
    gtk_widget_show(label);
    g_signal_connect(window, "realize", G_CALLBACK(TipPanelTakesNoInput), nullptr);
    window_ = window;
    label_ = label;
}

TipPanel::~TipPanel() {
    AssertMainThread();
    ForgetParent();
    gtk_widget_destroy(GTK_WIDGET(window_));
}

void TipPanel::SetText(const std::string& text) {
    AssertMainThread();
    gtk_label_set_text(GTK_LABEL(label_), text.c_str());
    gtk_window_resize(GTK_WINDOW(window_), 1, 1);
}

std::string TipPanel::Text() const {
    AssertMainThread();
    return gtk_label_get_text(GTK_LABEL(label_));
}

void TipPanel::SetParent(void* gtkWindow) {
    AssertMainThread();
    if (gtkWindow == parent_) return;
    ForgetParent();
    if (gtkWindow == nullptr) return;
    parent_ = gtkWindow;
    g_signal_connect(parent_, "notify::is-active", G_CALLBACK(ParentActiveChanged), this);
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

double TipPanel::Width() const {
    GtkRequisition natural;
    gtk_widget_get_preferred_size(GTK_WIDGET(window_), nullptr, &natural);
    return natural.width;
}

double TipPanel::Height() const {
    GtkRequisition natural;
    gtk_widget_get_preferred_size(GTK_WIDGET(window_), nullptr, &natural);
    return natural.height;
}

void TipPanel::MoveTo(Point root) {
    AssertMainThread();
    origin_ = root;
    gtk_window_move(GTK_WINDOW(window_), int(root.x), int(root.y));
}

void TipPanel::Show() {
    AssertMainThread();
    gtk_window_move(GTK_WINDOW(window_), int(origin_.x), int(origin_.y));
    gtk_widget_show(GTK_WIDGET(window_));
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
    if (!gtk_window_is_active(GTK_WINDOW(window)) && panel->onParentDeactivated) panel->onParentDeactivated();
}

void TipPanel::ParentGone(void* self, void*) {
    auto* panel = static_cast<TipPanel*>(self);
    panel->parent_ = nullptr;
    gtk_window_set_transient_for(GTK_WINDOW(panel->window_), nullptr);
}

}  // namespace zephon::ui
