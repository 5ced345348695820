/*
 * Creates a horizontal GtkSeparator, shows it, and hands it over wrapped in a Widget.
 */
#include "platform/ui/controls/separator.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

std::unique_ptr<Widget> Separator::Create() {
    AssertMainThread();
    GtkWidget* separator = gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_widget_show(separator);
    return std::make_unique<Widget>(separator);
}

}  // namespace zephon::ui
