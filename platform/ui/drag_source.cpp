/*
 * Starts GTK drags from a realized widget and answers the receiver's data requests lazily.
 * BeginDrag connects one drag-data-get handler per widget, builds the target list, and stores the
 * caller's provider on the returned drag context. When a receiver asks for a target, OnDataGet
 * finds the provider on that context and hands it a one-item pasteboard bound to the request's
 * selection data. The provider is deleted together with the context.
 */
#include "platform/ui/drag_source.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

constexpr char kProviderKey[] = "zephon-drag-provider";
constexpr char kConnectedKey[] = "zephon-drag-source";

// The pasteboard a receiver's request is answered on: one item, the one
// target asked for.
class SelectionPasteboard : public Pasteboard {
public:
    // Wraps selection data that GTK hands over for the span of one drag-data-get call, so the
    // wrapper is only used inside that call.
    explicit SelectionPasteboard(GtkSelectionData* data) : data_(data) {}
    bool ItemCount(uint64_t& count) override {
        count = 1;
        return true;
    }
    bool ItemFlavours(uint64_t item, std::vector<std::string>& types) override {
        types.clear();
        // Items are numbered from 1 and only item 1 exists. Its single flavour is the atom name of
        // the requested target.
        if (item != 1) return false;
        gchar* name = gdk_atom_name(gtk_selection_data_get_target(data_));
        if (name != nullptr) types.push_back(name);
        g_free(name);
        return true;
    }
    // Reading is refused: this pasteboard only carries data outward to the receiver.
    bool ReadFlavour(uint64_t, const std::string&, std::vector<unsigned char>&) override { return false; }
    bool Put(uint64_t item, const std::string& type, const unsigned char* bytes, size_t size) override {
        // Data for any target other than the requested one is refused. A provider that puts
        // several flavours therefore sets only the matching one.
        if (item != 1 || gtk_selection_data_get_target(data_) != gdk_atom_intern(type.c_str(), FALSE)) return false;
        gtk_selection_data_set(data_, gdk_atom_intern(type.c_str(), FALSE), 8, bytes, gint(size));
        return true;
    }

private:
    GtkSelectionData* data_;
};

void OnDataGet(GtkWidget*, GdkDragContext* context, GtkSelectionData* data, guint, guint, gpointer) {
    auto* provide = static_cast<DragDataProvider*>(g_object_get_data(G_OBJECT(context), kProviderKey));
    // A context not started by BeginDrag carries no provider, and its request is left unanswered.
    if (provide == nullptr || !*provide) return;
    gchar* name = gdk_atom_name(gtk_selection_data_get_target(data));
    SelectionPasteboard pasteboard(data);
    if (name != nullptr) (*provide)(pasteboard, name);
    g_free(name);
}

// The button the event being handled holds; 1 when it tells none.
int HeldButton(const GdkEvent* event) {
    GdkModifierType state{};
    // Falls back to 1 when there is no event or no state. Button 1 is tested first, so with
    // several buttons held the lowest of 1, 2, 3 wins.
    if (event == nullptr || !gdk_event_get_state(event, &state)) return 1;
    if (state & GDK_BUTTON1_MASK) return 1;
    if (state & GDK_BUTTON2_MASK) return 2;
    if (state & GDK_BUTTON3_MASK) return 3;
    return 1;
}

}  // namespace

void* BeginDrag(void* gtkWidget, const std::vector<std::string>& targets, DragDataProvider provide) {
    AssertMainThread();
    if (gtkWidget == nullptr || targets.empty() || !provide) return nullptr;
    GtkWidget* widget = GTK_WIDGET(gtkWidget);
    if (!gtk_widget_get_realized(widget)) return nullptr;
    // The handler is connected once per widget. Without the marker, each drag would add another
    // handler and the provider would run several times per request.
    if (g_object_get_data(G_OBJECT(widget), kConnectedKey) == nullptr) {
        g_signal_connect(widget, "drag-data-get", G_CALLBACK(OnDataGet), nullptr);
        g_object_set_data(G_OBJECT(widget), kConnectedKey, widget);
    }
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    for (const std::string& target : targets) gtk_target_list_add(list, gdk_atom_intern(target.c_str(), FALSE), 0, 0);
    GdkEvent* current = gtk_get_current_event();
    GdkDragContext* context =
        gtk_drag_begin_with_coordinates(widget, list, GDK_ACTION_COPY, HeldButton(current), current, -1, -1);
    // gtk_get_current_event returns a copy, which is freed once the drag has begun with it.
    if (current != nullptr) gdk_event_free(current);
    // The target list is released once the drag has begun.
    gtk_target_list_unref(list);
    if (context == nullptr) return nullptr;
    // The provider is stored on the context rather than the widget, so drags from one widget keep
    // separate providers. Each provider is deleted when its context is finalized.
    g_object_set_data_full(G_OBJECT(context), kProviderKey, new DragDataProvider(std::move(provide)),
                           [](gpointer p) { delete static_cast<DragDataProvider*>(p); });
    return context;
}

}  // namespace zephon::ui
