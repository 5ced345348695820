/*
 * Wraps reference-counted GdkCursors in a copyable Cursor and keeps one process-wide application
 * cursor. Named tries theme cursor names in order and falls back to the left pointer. FromImage
 * copies the caller's pixels into a cairo ARGB32 surface and attaches the hot spot to the
 * GdkCursor as object data, which HotSpot reads back. SetApplicationCursor stores the cursor and
 * applies it to every current toplevel. On first use it also installs a realize emission hook, so
 * windows realized later get the cursor as well.
 */
#include "platform/ui/cursor.h"

#include <gtk/gtk.h>

#include <cstring>
#include <initializer_list>

#include "platform/ui/thread_check.h"
#include "platform/ui/ui.h"

namespace zephon::ui {
namespace {

// The hot spot a cursor was made with, kept on the GdkCursor.
constexpr const char* kHotSpotKey = "zephon-cursor-hot-spot";
// Destroy notify of the hot-spot data: frees the two-double array together with the GdkCursor.
void FreeHotSpot(gpointer hot) { delete[] static_cast<double*>(hot); }

// Holds a reference to the current application cursor; empty means the default cursor.
Cursor gApplicationCursor;
// Guards the emission hook so it is added once per process.
bool gRealizeHooked = false;

void ApplyTo(GtkWidget* toplevel) {
    GdkWindow* window = gtk_widget_get_window(toplevel);
    // A toplevel that is not yet realized has no GdkWindow; it is skipped here and picked up by
    // OnRealize.
    if (window != nullptr) gdk_window_set_cursor(window, static_cast<GdkCursor*>(gApplicationCursor.native()));
}

// Windows realized after the cursor was set take it too.
gboolean OnRealize(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    // values[0] is the instance the realize signal is emitted on; only toplevel windows take the
    // cursor.
    GObject* object = G_OBJECT(g_value_get_object(&values[0]));
    if (GTK_IS_WINDOW(object) && !gApplicationCursor.IsEmpty()) ApplyTo(GTK_WIDGET(object));
    // Returning TRUE keeps the hook installed for later emissions.
    return TRUE;
}

GdkCursor* FirstNamed(std::initializer_list<const char*> names) {
    GdkDisplay* display = gdk_display_get_default();
    for (const char* name : names) {
        // The first name the theme knows wins. For example, kOpenHand gets pointer when the theme
        // has neither grab nor openhand.
        if (GdkCursor* cursor = gdk_cursor_new_from_name(display, name)) return cursor;
    }
    // Fallback when no name matched.
    return gdk_cursor_new_for_display(display, GDK_LEFT_PTR);
}

}  // namespace

Cursor::Cursor(void* gdkCursor) : cursor_(gdkCursor) {
    if (cursor_ != nullptr) g_object_ref(cursor_);
}

Cursor::Cursor(const Cursor& other) : Cursor(other.cursor_) {}

Cursor& Cursor::operator=(const Cursor& other) {
    if (this == &other) return *this;
    // The new cursor is referenced before the old one is released, so two Cursors sharing one
    // object cannot drop it to zero.
    if (other.cursor_ != nullptr) g_object_ref(other.cursor_);
    if (cursor_ != nullptr) g_object_unref(cursor_);
    cursor_ = other.cursor_;
    return *this;
}

Cursor::~Cursor() {
    if (cursor_ != nullptr) g_object_unref(cursor_);
}

Cursor Cursor::Named(CursorKind kind) {
    AssertMainThread();
    // Without an initialized display there is nothing to build a cursor for.
    if (!IsInitialized()) return Cursor();
    GdkCursor* made = nullptr;
    switch (kind) {
        case CursorKind::kArrow: made = FirstNamed({"default", "left_ptr"}); break;
        case CursorKind::kHand: made = FirstNamed({"pointer", "hand2"}); break;
        case CursorKind::kOpenHand: made = FirstNamed({"grab", "openhand", "pointer", "hand2"}); break;
        case CursorKind::kClosedHand: made = FirstNamed({"grabbing", "closedhand", "fleur", "pointer"}); break;
        case CursorKind::kIBeam: made = FirstNamed({"text", "xterm"}); break;
    }
    Cursor cursor(made);
    // The Cursor took its own reference; the creation reference is dropped so exactly one remains.
    if (made != nullptr) g_object_unref(made);
    return cursor;
}

bool Cursor::HotSpot(double& x, double& y) const {
    if (cursor_ == nullptr) return false;
    const auto* hot = static_cast<const double*>(g_object_get_data(G_OBJECT(cursor_), kHotSpotKey));
    if (hot == nullptr) return false;
    x = hot[0];
    y = hot[1];
    return true;
}

Cursor Cursor::FromImage(const unsigned char* pixels, int width, int height, int stride, int scale, double hotX,
                         double hotY) {
    AssertMainThread();
    // Rejects rows shorter than four bytes per pixel: a width of 16 needs a stride of at least 64.
    if (!IsInitialized() || pixels == nullptr || width < 1 || height < 1 || stride < 4 * width) return Cursor();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Flushes before writing the data directly; mark_dirty afterwards tells cairo the pixels
    // changed.
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int outStride = cairo_image_surface_get_stride(surface);
    // Copies row by row because the surface's stride may differ from the caller's.
    for (int y = 0; y < height; ++y) memcpy(out + y * outStride, pixels + y * stride, size_t(width) * 4);
    cairo_surface_mark_dirty(surface);
    // The device scale makes the size in points width divided by scale: a 64-pixel picture at
    // scale 2 is 32 points wide, and the hot spot is given in those points.
    cairo_surface_set_device_scale(surface, scale > 0 ? scale : 1, scale > 0 ? scale : 1);
    GdkCursor* made = gdk_cursor_new_from_surface(gdk_display_get_default(), surface, hotX, hotY);
    // Releases the surface's creation reference.
    cairo_surface_destroy(surface);
    // Keeping the hot spot on the GdkCursor itself lets every copy of this Cursor report it.
    if (made != nullptr) g_object_set_data_full(G_OBJECT(made), kHotSpotKey, new double[2]{hotX, hotY}, FreeHotSpot);
    Cursor cursor(made);
    if (made != nullptr) g_object_unref(made);
    return cursor;
}

void SetApplicationCursor(const Cursor& cursor) {
    AssertMainThread();
    gApplicationCursor = cursor;
    // Before initialization only the stored value changes.
    if (!IsInitialized()) return;
    if (!gRealizeHooked) {
        gRealizeHooked = true;
        g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnRealize, nullptr, nullptr);
    }
    GList* toplevels = gtk_window_list_toplevels();
    // Applies the cursor to each toplevel that already has a window.
    for (GList* item = toplevels; item != nullptr; item = item->next) ApplyTo(GTK_WIDGET(item->data));
    // Only the list is freed; it holds no references to the toplevels.
    g_list_free(toplevels);
}

Cursor ApplicationCursor() {
    AssertMainThread();
    return gApplicationCursor;
}

}  // namespace zephon::ui
