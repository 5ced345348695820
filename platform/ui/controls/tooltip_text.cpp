/*
 * Sets and reads a widget's GTK tooltip text, mapping an empty string to no tooltip and no tooltip
 * back to an empty string.
 */
#include "platform/ui/controls/tooltip_text.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

void SetTooltipText(Widget& widget, const std::string& text) {
    AssertMainThread();
    gtk_widget_set_tooltip_text(GTK_WIDGET(widget.native()), text.empty() ? nullptr : text.c_str());
}

std::string TooltipText(const Widget& widget) {
    AssertMainThread();
    // The returned copy may be null and is freed with g_free.
    gchar* text = gtk_widget_get_tooltip_text(GTK_WIDGET(widget.native()));
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

bool HasTooltip(const Widget& widget) { return !TooltipText(widget).empty(); }

}  // namespace zephon::ui
