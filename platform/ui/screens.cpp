/*
 * Reports the display's monitors, the monitor a window is on, the pointer position and the held
 * mouse buttons by asking GDK for the default display and its default seat. Monitors and
 * MonitorOfWindow count monitors by the same GDK index, so an index from one names the same entry
 * in the other. Without an initialized display the calls return empty, 0 or false.
 */
#include "platform/ui/screens.h"

#include <gtk/gtk.h>

#include "platform/ui/event_translate.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/ui.h"
#include "platform/ui/window.h"

namespace zephon::ui {
namespace {

Rect RectOf(const GdkRectangle& r) { return Rect{double(r.x), double(r.y), double(r.width), double(r.height)}; }

}  // namespace

std::vector<Monitor> Monitors() {
    AssertMainThread();
    std::vector<Monitor> monitors;
    if (!IsInitialized()) return monitors;
    GdkDisplay* display = gdk_display_get_default();
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* m = gdk_display_get_monitor(display, i);
        GdkRectangle geometry, workarea;
        gdk_monitor_get_geometry(m, &geometry);
        gdk_monitor_get_workarea(m, &workarea);
        monitors.push_back(Monitor{RectOf(geometry), RectOf(workarea), gdk_monitor_get_scale_factor(m),
                                   gdk_monitor_is_primary(m) != FALSE});
    }
    return monitors;
}

int MonitorOfWindow(const Window& window) {
    AssertMainThread();
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.native()));
    // An unrealized or unmapped window has no monitor to report.
    if (gdkWindow == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(window.native()))) return -1;
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdkWindow);
    const int count = gdk_display_get_n_monitors(display);
    // GDK gives the monitor as an object; its index is found by scanning the display's list in the
    // order Monitors() uses.
    for (int i = 0; i < count; ++i) {
        if (gdk_display_get_monitor(display, i) == monitor) return i;
    }
    return -1;
}

namespace detail {

GdkDevice* DefaultPointer() {
    if (!IsInitialized()) return nullptr;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
}

bool ServerPointerState(GdkModifierType& state) {
    state = GdkModifierType(0);
    GdkDevice* pointer = DefaultPointer();
    if (pointer == nullptr) return false;
    // Querying at the root window fills the pointer's button and modifier mask; the coordinates
    // are not needed.
    gdk_window_get_device_position(gdk_get_default_root_window(), pointer, nullptr, nullptr, &state);
    return true;
}

}  // namespace detail

bool PointerPosition(Point& position) {
    AssertMainThread();
    GdkDevice* pointer = detail::DefaultPointer();
    if (pointer == nullptr) return false;
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    position = Point{double(x), double(y)};
    return true;
}

unsigned PressedMouseButtons() {
    AssertMainThread();
    GdkModifierType state;
    if (!detail::ServerPointerState(state)) return 0;
    // Maps GDK's button masks to the header's bits: button 1 to bit 0, button 3 to bit 1, button 2
    // to bit 2. With left and right held, the result is 1 | 2 = 3.
    return ((state & GDK_BUTTON1_MASK) != 0 ? 1u : 0u) | ((state & GDK_BUTTON3_MASK) != 0 ? 2u : 0u) |
           ((state & GDK_BUTTON2_MASK) != 0 ? 4u : 0u);
}

}  // namespace zephon::ui
