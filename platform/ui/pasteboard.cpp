/*
 * Serves the CLIPBOARD selection and drag data through GTK behind the Pasteboard interface.
 * GtkClipboardPasteboard is a single instance kept by Shared(). While it owns the clipboard, reads
 * and other programs' requests are answered from its flavours_ list through Serve. When it does
 * not, reads ask the current owner with GTK's waiting calls. Put and Clear rebuild the target list
 * and take ownership again with Offer, and Lost drops the list once another owner takes over.
 * GtkDragPasteboard fetches one target at a time from a drag source by turning the main loop until
 * drag-data-received answers. Free helpers convert between text/uri-list bytes, file URIs and
 * local paths.
 */
#include "platform/ui/pasteboard.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// Targets every selection owner answers for itself; they are no flavours.
bool IsMetaTarget(const std::string& name) {
    // Put refuses these names, and ReadTargets and the drag's ItemFlavours drop them, so callers
    // only see data targets.
    return name == "TARGETS" || name == "TIMESTAMP" || name == "MULTIPLE" || name == "SAVE_TARGETS" ||
           name == "DELETE" || name == "INSERT_PROPERTY" || name == "INSERT_SELECTION";
}

// Copies GDK's newly allocated atom name into a std::string and frees it; a null name yields an
// empty string.
std::string AtomName(GdkAtom atom) {
    gchar* name = gdk_atom_name(atom);
    std::string text = name != nullptr ? name : "";
    g_free(name);
    return text;
}

// One target offered while we own the clipboard: its target name and the bytes Serve hands out for
// it.
struct Flavour {
    std::string type;
    std::vector<unsigned char> bytes;
};

// The clipboard: while we own it, the flavours are served from here.
class GtkClipboardPasteboard : public Pasteboard {
public:
    // owner_ is a bare GObject that only gives the clipboard an owner identity; it is created once
    // and not released.
    GtkClipboardPasteboard() : owner_(G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr))) {}
    GtkClipboardPasteboard(const GtkClipboardPasteboard&) = delete;
    GtkClipboardPasteboard& operator=(const GtkClipboardPasteboard&) = delete;

    // Both sides expose at most one item. When owned, the item exists if any flavour was put;
    // otherwise the clipboard's data targets are read, and a failed read counts as an empty
    // clipboard rather than an error.
    bool ItemCount(uint64_t& count) override {
        AssertMainThread();
        if (owned_) {
            count = flavours_.empty() ? 0 : 1;
            return true;
        }
        std::vector<std::string> types;
        if (!ReadTargets(types)) {
            count = 0;
            return true;
        }
        count = types.empty() ? 0 : 1;
        return true;
    }

    bool ItemFlavours(uint64_t item, std::vector<std::string>& types) override {
        AssertMainThread();
        types.clear();
        // Only item 1 exists; any other number fails with an empty list.
        if (item != 1) return false;
        if (owned_) {
            for (const Flavour& f : flavours_) types.push_back(f.type);
            return true;
        }
        // False when no owner answers the TARGETS request; meta targets are filtered out.
        return ReadTargets(types);
    }

    bool ReadFlavour(uint64_t item, const std::string& type, std::vector<unsigned char>& bytes) override {
        AssertMainThread();
        bytes.clear();
        if (item != 1 || type.empty()) return false;
        if (owned_) {
            const Flavour* f = Find(type);
            if (f == nullptr) return false;
            bytes = f->bytes;
            return true;
        }
        // gtk_clipboard_wait_for_contents runs a nested main loop until the owner answers, so
        // other events are dispatched during this call.
        GtkSelectionData* data = gtk_clipboard_wait_for_contents(Clipboard(), gdk_atom_intern(type.c_str(), FALSE));
        if (data == nullptr) return false;
        const gint length = gtk_selection_data_get_length(data);
        // A negative length means the owner could not give this target; zero is a valid empty
        // block and yields true with no bytes.
        const bool ok = length >= 0;
        if (ok) {
            const guchar* p = gtk_selection_data_get_data(data);
            bytes.assign(p, p + length);
        }
        gtk_selection_data_free(data);
        return ok;
    }

    // An empty clipboard that we own: other programs see no targets.
    bool Clear() override {
        AssertMainThread();
        flavours_.clear();
        // Offering with no flavours still takes ownership, so the previous owner's data stops
        // being served.
        return Offer();
    }

    bool Put(uint64_t item, const std::string& type, const unsigned char* bytes, size_t length) override {
        AssertMainThread();
        if (item != 1 || type.empty() || IsMetaTarget(type)) return false;
        // After ownership was lost, a new put starts a fresh set instead of adding to what was
        // offered before.
        if (!owned_) flavours_.clear();
        Flavour* f = Find(type);
        if (f == nullptr) {
            flavours_.push_back({type, {}});
            f = &flavours_.back();
        }
        // Replacing the bytes of an existing type keeps its position, so target order is the order
        // of first puts: put A, put B, then put A again offers A, B.
        f->bytes.assign(bytes, bytes + length);
        return Offer();
    }

private:
    static GtkClipboard* Clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

    Flavour* Find(const std::string& type) {
        auto it = std::find_if(flavours_.begin(), flavours_.end(), [&](const Flavour& f) { return f.type == type; });
        return it != flavours_.end() ? &*it : nullptr;
    }

    // Appends to types rather than replacing it, so callers clear it first; false when no owner
    // answers the TARGETS request.
    bool ReadTargets(std::vector<std::string>& types) {
        GdkAtom* atoms = nullptr;
        gint n = 0;
        if (!gtk_clipboard_wait_for_targets(Clipboard(), &atoms, &n)) return false;
        for (gint i = 0; i < n; ++i) {
            std::string name = AtomName(atoms[i]);
            if (!IsMetaTarget(name)) types.push_back(std::move(name));
        }
        g_free(atoms);
        return true;
    }

    // Takes (or keeps) the clipboard with the current targets. The same
    // owner object each time, so GTK does not clear what we hold.
    bool Offer() {
        std::vector<GtkTargetEntry> entries;
        // The target names point into the flavours_ strings; flags and info stay 0 because Serve
        // looks the target up by name.
        for (Flavour& f : flavours_) entries.push_back({const_cast<gchar*>(f.type.c_str()), 0, 0});
        // With no flavours the count passed is 0, and this empty entry only keeps the array
        // pointer non-null.
        static GtkTargetEntry none{};
        owned_ = gtk_clipboard_set_with_owner(Clipboard(), entries.empty() ? &none : entries.data(),
                                              guint(entries.size()), &Serve, &Lost, owner_);
        // If GTK refuses ownership, the held data is dropped and owned_ is false, so reads go to
        // the actual owner and the next Put starts fresh.
        if (!owned_) flavours_.clear();
        return owned_;
    }

    // Callbacks reach the instance through Shared(), because GTK hands them owner_ as their user
    // data, not this object.
    static GtkClipboardPasteboard* Self();

    // Answers another program's request for one target: the requested atom's name picks the
    // flavour, and its bytes are set in 8-bit format. An unknown target leaves data unset, which
    // the requester sees as a failed conversion.
    static void Serve(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
        GtkClipboardPasteboard* self = Self();
        GdkAtom target = gtk_selection_data_get_target(data);
        const Flavour* f = self->Find(AtomName(target));
        if (f == nullptr) return;
        gtk_selection_data_set(data, target, 8, f->bytes.data(), gint(f->bytes.size()));
    }

    // Another program (or a clear) took the clipboard.
    static void Lost(GtkClipboard*, gpointer) {
        // Clearing here makes the next read go to the new owner instead of to stale flavours.
        GtkClipboardPasteboard* self = Self();
        self->owned_ = false;
        self->flavours_.clear();
    }

    // The owner identity passed to GTK on every Offer.
    GObject* owner_;
    bool owned_ = false;
    std::vector<Flavour> flavours_;
};

// Lives to the end of the process: the clipboard is served until then.
std::shared_ptr<GtkClipboardPasteboard>& Shared() {
    // The shared_ptr itself is heap allocated and never deleted, so no static destructor releases
    // the pasteboard at exit.
    static auto* shared = new std::shared_ptr<GtkClipboardPasteboard>();
    return *shared;
}

GtkClipboardPasteboard* GtkClipboardPasteboard::Self() { return Shared().get(); }

// A drag's pasteboard: its targets, and their data fetched from the source
// while the main loop turns.
class GtkDragPasteboard : public Pasteboard {
public:
    // Holds a reference to the widget and the drag context until destruction, so a pasteboard kept
    // after the drag event still refers to live objects.
    GtkDragPasteboard(GtkWidget* widget, GdkDragContext* context, unsigned time)
        : widget_(GTK_WIDGET(g_object_ref(widget))), context_(GDK_DRAG_CONTEXT(g_object_ref(context))), time_(time) {}
    ~GtkDragPasteboard() override {
        g_object_unref(context_);
        g_object_unref(widget_);
    }

    bool ItemCount(uint64_t& count) override {
        // One item whenever the drag lists any target, even if all of them are meta targets that
        // ItemFlavours then drops.
        count = gdk_drag_context_list_targets(context_) != nullptr ? 1 : 0;
        return true;
    }

    bool ItemFlavours(uint64_t item, std::vector<std::string>& types) override {
        types.clear();
        if (item != 1) return false;
        for (GList* l = gdk_drag_context_list_targets(context_); l != nullptr; l = l->next) {
            std::string name = AtomName(GDK_POINTER_TO_ATOM(l->data));
            if (!IsMetaTarget(name)) types.push_back(std::move(name));
        }
        return true;
    }

    bool ReadFlavour(uint64_t item, const std::string& type, std::vector<unsigned char>& bytes) override {
        AssertMainThread();
        bytes.clear();
        if (item != 1 || type.empty()) return false;
        // Lives on this stack frame; the handler is disconnected before returning, so the callback
        // never sees it after the call.
        struct Wait {
            GdkDragContext* context;
            bool done = false;
            bool ok = false;
            std::vector<unsigned char>* bytes;
        } wait{context_, false, false, &bytes};
        // A captureless lambda turned into a plain function pointer with unary plus, as G_CALLBACK
        // needs.
        auto received = +[](GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint, gpointer p) {
            auto* w = static_cast<Wait*>(p);
            // Replies for another drag context, or a second reply, are ignored; done is set even
            // for a failed reply, so the wait ends.
            if (context != w->context || w->done) return;
            w->done = true;
            const gint length = gtk_selection_data_get_length(data);
            if (length < 0) return;
            const guchar* d = gtk_selection_data_get_data(data);
            w->bytes->assign(d, d + length);
            w->ok = true;
        };
        const gulong handler = g_signal_connect(widget_, "drag-data-received", G_CALLBACK(received), &wait);
        // Asks the source for the target; the answer arrives later through drag-data-received
        // while the loop below runs.
        gtk_drag_get_data(widget_, context_, gdk_atom_intern(type.c_str(), FALSE), time_);
        // A source that never answers must not hold the drop forever.
        const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (!wait.done && g_get_monotonic_time() < end) {
            // Non-blocking iteration; when nothing was dispatched it sleeps one millisecond so the
            // wait does not spin.
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        }
        g_signal_handler_disconnect(widget_, handler);
        // False both on timeout and when the source gave a negative length.
        return wait.ok;
    }

private:
    GtkWidget* widget_;
    GdkDragContext* context_;
    unsigned time_;
};

}  // namespace

std::shared_ptr<Pasteboard> ClipboardPasteboard() {
    AssertMainThread();
    // Created on the first call and then shared, so every caller gets the same object.
    if (!Shared()) Shared() = std::make_shared<GtkClipboardPasteboard>();
    return Shared();
}

// this is the signal's user data, so the watch must stay where it is: copying is deleted and the
// destructor disconnects the handler.
ClipboardOwnerWatch::ClipboardOwnerWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    AssertMainThread();
    auto notify = +[](GtkClipboard*, GdkEvent*, gpointer p) {
        auto* self = static_cast<ClipboardOwnerWatch*>(p);
        if (self->changed_) self->changed_();
    };
    handler_ = g_signal_connect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "owner-change", G_CALLBACK(notify), this);
}

ClipboardOwnerWatch::~ClipboardOwnerWatch() {
    if (handler_ != 0) g_signal_handler_disconnect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), handler_);
}

std::shared_ptr<Pasteboard> DragPasteboard(void* gtkWidget, void* dragContext, unsigned time) {
    AssertMainThread();
    // Null inputs give no pasteboard instead of being cast.
    if (gtkWidget == nullptr || dragContext == nullptr) return nullptr;
    return std::make_shared<GtkDragPasteboard>(static_cast<GtkWidget*>(gtkWidget),
                                               static_cast<GdkDragContext*>(dragContext), time);
}

std::vector<std::string> PathsFromUriList(const std::vector<unsigned char>& list) {
    std::vector<std::string> paths;
    const std::string text(list.begin(), list.end());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string path = PathFromFileUri(line);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

std::string UriListFromPaths(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
        const std::string uri = FileUriFromPath(path);
        // Paths GLib cannot turn into a URI, such as relative ones, are left out.
        if (uri.empty()) continue;
        list += uri;
        list += "\r\n";
    }
    return list;
}

std::string FileUriFromPath(const std::string& path) {
    // GLib escapes the path and returns null on failure, which becomes an empty string.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri != nullptr ? uri : "";
    g_free(uri);
    return text;
}

std::string PathFromFileUri(const std::string& uri) {
    gchar* host = nullptr;
    // GLib returns null for URIs that are not file URIs, and sets host only when the URI names
    // one.
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    std::string text;
    // Another machine's files are not ours to open.
    if (path != nullptr && (host == nullptr || strcmp(host, "localhost") == 0 || strcmp(host, g_get_host_name()) == 0))
        text = path;
    g_free(path);
    g_free(host);
    return text;
}

}  // namespace zephon::ui
