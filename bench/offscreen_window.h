#pragma once
// A view shown in an offscreen window, scrolled within the given size, as
// the list benchmarks show their views and GTK's.

#include <gtk/gtk.h>

inline GtkWidget* OffscreenWindowWith(GtkWidget* view, int width, int height) {
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scrolled, width, height);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    gtk_widget_show_all(window);
    return window;
}
