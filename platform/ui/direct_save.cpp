/*
 * Implements the receiving side of the direct-save drop exchange on GTK. It reads the name the
 * drag source proposes from a property of the source's window, writes the destination URI back
 * into that same property, and requests the direct-save target so that the source replies with one
 * byte. Callers read the name, set the target, then call DirectSaveRequest. The reply arrives
 * through a temporary drag-data-received handler that removes itself after the first matching
 * reply.
 */
#include "platform/ui/direct_save.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

GdkAtom DirectSaveAtom() { return gdk_atom_intern_static_string(kDirectSaveTarget); }
GdkAtom TextPlainAtom() { return gdk_atom_intern_static_string("text/plain"); }

// State of one pending request, kept on the heap. The signal's destroy notifier deletes it, so it
// lives exactly as long as its handler stays connected.
struct Request {
    GdkDragContext* context;
    std::function<void(char)> answered;
    gulong handler = 0;
};

}  // namespace

std::string DirectSaveProposedName(void* dragContext) {
    AssertMainThread();
    if (dragContext == nullptr) return {};
    GdkWindow* source = gdk_drag_context_get_source_window(GDK_DRAG_CONTEXT(dragContext));
    if (source == nullptr) return {};
    GdkAtom type = GDK_NONE;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    // The property is read without deleting it (FALSE), so the name stays in place for the source.
    // A failed read yields an empty name.
    if (!gdk_property_get(source, DirectSaveAtom(), TextPlainAtom(), 0, 1024, FALSE, &type, &format, &length, &data))
        return {};
    std::string name;
    // Only 8-bit data counts as text. Any other format leaves the name empty, but the buffer is
    // still freed.
    if (data != nullptr && format == 8 && length > 0) name.assign(reinterpret_cast<const char*>(data), size_t(length));
    g_free(data);
    return name;
}

bool DirectSaveSetTarget(void* dragContext, const std::string& fileUri) {
    AssertMainThread();
    if (dragContext == nullptr) return false;
    GdkWindow* source = gdk_drag_context_get_source_window(GDK_DRAG_CONTEXT(dragContext));
    if (source == nullptr) return false;
    gdk_property_change(source, DirectSaveAtom(), TextPlainAtom(), 8, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(fileUri.data()), gint(fileUri.size()));
    // Flushing makes the property visible to the source before the direct-save target is asked
    // for.
    gdk_display_flush(gdk_window_get_display(source));
    return true;
}

void DirectSaveRequest(void* gtkWidget, void* dragContext, unsigned time, std::function<void(char)> answered) {
    AssertMainThread();
    if (gtkWidget == nullptr || dragContext == nullptr) {
        if (answered) answered(0);
        return;
    }
    // The handler id is filled in right after connecting, which happens before gtk_drag_get_data
    // can produce any reply.
    auto* request = new Request{GDK_DRAG_CONTEXT(dragContext), std::move(answered)};
    auto received = +[](GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                        gpointer p) {
        auto* r = static_cast<Request*>(p);
        // Replies for another drag or another target are ignored, and the handler stays connected
        // for the right one.
        if (context != r->context || gtk_selection_data_get_target(data) != DirectSaveAtom()) return;
        const gint length = gtk_selection_data_get_length(data);
        const guchar* bytes = gtk_selection_data_get_data(data);
        const char answer = length > 0 && bytes != nullptr ? char(bytes[0]) : 0;
        // The callback is moved out before disconnecting, because disconnecting runs the destroy
        // notifier that deletes r.
        auto answeredNow = std::move(r->answered);
        // Disconnecting frees the request.
        g_signal_handler_disconnect(widget, r->handler);
        if (answeredNow) answeredNow(answer);
    };
    request->handler = g_signal_connect_data(
        gtkWidget, "drag-data-received", G_CALLBACK(received), request,
        [](gpointer p, GClosure*) { delete static_cast<Request*>(p); }, GConnectFlags(0));
    gtk_drag_get_data(GTK_WIDGET(gtkWidget), GDK_DRAG_CONTEXT(dragContext), DirectSaveAtom(), time);
}

}  // namespace zephon::ui
