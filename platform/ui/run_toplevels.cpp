#include "platform/ui/run_toplevels.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/window.h"

namespace zephon::ui {
namespace {

const char kStampKey[] = "zephon-stamp";
uint64_t gLastStamp = 0;

uint64_t StampOf(GtkWidget* toplevel) {
    gpointer held = g_object_get_data(G_OBJECT(toplevel), kStampKey);
    if (held != nullptr) return GPOINTER_TO_SIZE(held);
    const uint64_t stamp = ++gLastStamp;
    g_object_set_data(G_OBJECT(toplevel), kStampKey, GSIZE_TO_POINTER(stamp));
    return stamp;
}

// The toplevel a toplevel stands in front of: the one it is transient for,
// or, for a menu, the toplevel of the widget it belongs to.
GtkWidget* InFrontOf(GtkWidget* toplevel) {
    if (GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(toplevel))) return GTK_WIDGET(parent);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(toplevel));
    if (child == nullptr || !GTK_IS_MENU(child)) return nullptr;
    GtkWidget* attached = gtk_menu_get_attach_widget(GTK_MENU(child));
    return attached != nullptr ? gtk_widget_get_toplevel(attached) : nullptr;
}

}  // namespace

uint64_t MarkToplevels() {
    AssertMainThread();
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) StampOf(GTK_WIDGET(item->data));
    g_list_free(toplevels);
    return ++gLastStamp;
}

bool BelongsToRun(void* toplevel, uint64_t mark, const Window* runWindow) {
    AssertMainThread();
    if (toplevel == nullptr || !GTK_IS_WINDOW(toplevel)) return false;
    GtkWidget* widget = GTK_WIDGET(toplevel);
    if (StampOf(widget) > mark) return true;
    if (runWindow == nullptr) return false;
    // A chain of windows in front of each other is short; the bound only
    // guards against a cycle.
    int steps = 0;
    for (GtkWidget* w = widget; w != nullptr && GTK_IS_WINDOW(w) && steps < 64; w = InFrontOf(w), ++steps) {
        if (w == runWindow->native()) return true;
    }
    return false;
}

}  // namespace zephon::ui
