/*
 * Measures GTK's default font by laying out a fixed sample with a throwaway label's Pango context.
 */
#include "platform/ui/text_metrics.h"

#include <gtk/gtk.h>

#include "platform/ui/ui.h"

namespace zephon::ui {

bool SystemFontCell(double& averageWidth, double& lineHeight) {
    if (!IsInitialized()) return false;
    static const char kSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    GtkWidget* label = gtk_label_new(nullptr);
    g_object_ref_sink(label);
    PangoLayout* layout = gtk_widget_create_pango_layout(label, kSample);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(label);
    // The sample holds 62 characters, so a layout 620 pixels wide gives an average width of 10.
    averageWidth = width / 62.0;
    lineHeight = height;
    return width > 0 && height > 0;
}

}  // namespace zephon::ui
