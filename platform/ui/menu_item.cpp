/*
 * Shows a shortcut's text at the right end of a GTK menu item without binding any key. The label
 * is found through object data, and if it is missing it is built on first use by moving the item's
 * existing child into a row with the new label. Main thread only.
 */
#include "platform/ui/menu_item.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// Must match the key menu.cpp uses, so items built there reuse their ready-made label.
const char kShortcutKey[] = "zephon-shortcut";

GtkLabel* ShortcutLabel(GtkWidget* item) { return static_cast<GtkLabel*>(g_object_get_data(G_OBJECT(item), kShortcutKey)); }

// The item's child becomes a row of its title and a label for the shortcut.
GtkLabel* MakeShortcutLabel(GtkWidget* item) {
    GtkWidget* title = gtk_bin_get_child(GTK_BIN(item));
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    if (title != nullptr) {
        // The extra reference keeps the title alive, since removing it from the container drops
        // the container's reference.
        g_object_ref(title);
        gtk_container_remove(GTK_CONTAINER(item), title);
        gtk_box_pack_start(GTK_BOX(row), title, TRUE, TRUE, 0);
        g_object_unref(title);
    }
    GtkWidget* shortcut = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(shortcut), 1.0f);
    gtk_style_context_add_class(gtk_widget_get_style_context(shortcut), "zephon-shortcut");
    gtk_box_pack_end(GTK_BOX(row), shortcut, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(item), row);
    gtk_widget_show_all(row);
    g_object_set_data(G_OBJECT(item), kShortcutKey, shortcut);
    return GTK_LABEL(shortcut);
}

}  // namespace

void SetMenuItemShortcut(void* gtkMenuItem, const std::string& text) {
    AssertMainThread();
    if (gtkMenuItem == nullptr) return;
    GtkWidget* item = GTK_WIDGET(gtkMenuItem);
    GtkLabel* label = ShortcutLabel(item);
    if (label == nullptr) {
        // Empty text on an item without a label creates nothing.
        if (text.empty()) return;
        label = MakeShortcutLabel(item);
    }
    gtk_label_set_text(label, text.c_str());
    // Empty text hides the label, so it takes no room in the row.
    gtk_widget_set_visible(GTK_WIDGET(label), !text.empty());
}

std::string MenuItemShortcut(void* gtkMenuItem) {
    AssertMainThread();
    GtkLabel* label = gtkMenuItem != nullptr ? ShortcutLabel(GTK_WIDGET(gtkMenuItem)) : nullptr;
    return label != nullptr ? gtk_label_get_text(label) : "";
}

}  // namespace zephon::ui
