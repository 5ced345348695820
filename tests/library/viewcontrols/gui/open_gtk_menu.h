#pragma once
// The native popup menu (a GtkMenu) on screen, for the window tests that
// open one and answer it.
#include <gtk/gtk.h>

// Null while no menu is shown.
inline GtkWidget* OpenGtkMenu() {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* t = toplevels; t != nullptr && found == nullptr; t = t->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(t->data));
        if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) found = child;
    }
    g_list_free(toplevels);
    return found;
}
