/*
 * Keeps a Hooks record on each GtkScrolledWindow under a data key. HooksOf creates the record on
 * first use and, at that moment, connects the handlers that read it back: value changes of both
 * adjustments, a draw pass after the area's own, the area's scroll events, and the draw of each
 * scroll bar. Each public call finds the area through AreaOf and does nothing when that yields
 * null. Setters only replace a function or flag in the record. The handlers look the record up at
 * each signal and do nothing when the matching function is empty.
 */
#include "platform/ui/controls/scrolled_window.h"

#include <algorithm>
#include <utility>

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// Data key under which HooksOf stores the record; every handler reads the record back from the
// area with this same key.
const char kHooksKey[] = "zephon-scrolled-hooks";

// What the area's owner asked to hear, kept on the GtkScrolledWindow.
struct Hooks {
    std::function<void()> scrolled;
    std::function<void(DrawContext&)> drawn;
    std::function<bool(DrawContext&, const ScrolledWindow::ScrollerLook&)> drawScroller;
    // Read by OnScrollEvent at each wheel event: true hands the event to the ancestors instead of
    // scrolling this area.
    bool ignoreWheel = false;
};

// Null unless the widget both reports itself a scroll view and really is a GtkScrolledWindow;
// every public call returns early on null.
GtkScrolledWindow* AreaOf(const Widget& area) {
    auto* widget = static_cast<GtkWidget*>(area.native());
    return area.IsScrollView() && GTK_IS_SCROLLED_WINDOW(widget) ? GTK_SCROLLED_WINDOW(widget) : nullptr;
}

// Connected to both adjustments with the area as data, so a horizontal or a vertical move lands
// here; the record is looked up on the area, not on the adjustment.
void OnValueChanged(GtkAdjustment*, gpointer data) {
    auto* hooks = static_cast<Hooks*>(g_object_get_data(G_OBJECT(data), kHooksKey));
    if (hooks != nullptr && hooks->scrolled) hooks->scrolled();
}

// Connected after the area's default draw handler, so the area and its contents are already
// painted; returning FALSE lets any later handlers still run.
gboolean OnDrawAfter(GtkWidget* widget, cairo_t* cr, gpointer) {
    auto* hooks = static_cast<Hooks*>(g_object_get_data(G_OBJECT(widget), kHooksKey));
    if (hooks == nullptr || !hooks->drawn) return FALSE;
    DrawContext context(cr, widget);
    hooks->drawn(context);
    return FALSE;
}

// Before GTK draws a scroll bar of the area (data): the owner may draw it
// instead.
gboolean OnDrawScroller(GtkWidget* bar, cairo_t* cr, gpointer data) {
    auto* hooks = static_cast<Hooks*>(g_object_get_data(G_OBJECT(data), kHooksKey));
    if (hooks == nullptr || !hooks->drawScroller) return FALSE;
    ScrolledWindow::ScrollerLook look;
    look.vertical = gtk_orientable_get_orientation(GTK_ORIENTABLE(bar)) == GTK_ORIENTATION_VERTICAL;
    look.width = gtk_widget_get_allocated_width(bar);
    look.height = gtk_widget_get_allocated_height(bar);
    look.enabled = gtk_widget_is_sensitive(bar);
    GdkRectangle track{0, 0, 0, 0};
    gtk_range_get_range_rect(GTK_RANGE(bar), &track);
    int start = 0, end = 0;
    gtk_range_get_slider_range(GTK_RANGE(bar), &start, &end);
    // The slider range runs along the bar's axis and the track rect gives the extent across it.
    // For example, a vertical bar with track x 2, width 8 and slider 40 to 90 gives a knob of {2,
    // 40, 8, 50}.
    look.knob = look.vertical ? Rect{double(track.x), double(start), double(track.width), double(end - start)}
                              : Rect{double(start), double(track.y), double(end - start), double(track.height)};
    DrawContext context(cr, bar);
    // TRUE stops the emission, so GTK's own drawing of the bar never runs; FALSE lets GTK paint
    // it.
    return hooks->drawScroller(context, look) ? TRUE : FALSE;
}

// Runs after the view's own handler, before GTK's scrolling: an ignored
// wheel travels up as if this area were not there.
gboolean OnScrollEvent(GtkWidget* widget, GdkEvent* event, gpointer) {
    auto* hooks = static_cast<Hooks*>(g_object_get_data(G_OBJECT(widget), kHooksKey));
    if (hooks == nullptr || !hooks->ignoreWheel) return FALSE;
    // Offers the same event to each ancestor from the nearest outward, stopping at the first
    // realized one that handles it; if none does, the wheel is dropped.
    for (GtkWidget* up = gtk_widget_get_parent(widget); up != nullptr; up = gtk_widget_get_parent(up)) {
        if (gtk_widget_get_realized(up) && gtk_widget_event(up, event)) break;
    }
    // Returns TRUE in every case, so GTK's scrolling of this area never sees the event.
    return TRUE;
}

// The area owns the record: g_object_set_data_full deletes it when the area is finalized. Handlers
// are connected only when the record is created, so later calls add no duplicate connections.
Hooks& HooksOf(GtkScrolledWindow* area) {
    auto* hooks = static_cast<Hooks*>(g_object_get_data(G_OBJECT(area), kHooksKey));
    if (hooks != nullptr) return *hooks;
    hooks = new Hooks();
    g_object_set_data_full(G_OBJECT(area), kHooksKey, hooks, [](gpointer p) { delete static_cast<Hooks*>(p); });
    for (GtkAdjustment* adjustment :
         {gtk_scrolled_window_get_hadjustment(area), gtk_scrolled_window_get_vadjustment(area)}) {
        // g_signal_connect_object drops this connection when the area is finalized, even if the
        // adjustment lives on.
        g_signal_connect_object(adjustment, "value-changed", G_CALLBACK(OnValueChanged), area, GConnectFlags(0));
    }
    g_signal_connect_data(area, "draw", G_CALLBACK(OnDrawAfter), nullptr, nullptr, G_CONNECT_AFTER);
    g_signal_connect(area, "scroll-event", G_CALLBACK(OnScrollEvent), nullptr);
    // A bar that is null at this point is skipped and gets no draw handler.
    for (GtkWidget* bar : {gtk_scrolled_window_get_hscrollbar(area), gtk_scrolled_window_get_vscrollbar(area)}) {
        if (bar != nullptr) g_signal_connect_object(bar, "draw", G_CALLBACK(OnDrawScroller), area, GConnectFlags(0));
    }
    return *hooks;
}

void ScrollAxis(GtkAdjustment* adjustment, double value) {
    // The document may have grown since GTK last measured it: its new size
    // counts before the next layout pass.
    const double page = gtk_adjustment_get_page_size(adjustment);
    // For example, page 300, upper 1000 and value 900 give an upper of 1200, so configure keeps
    // 900 instead of clamping it to 700.
    const double upper = std::max(gtk_adjustment_get_upper(adjustment), value + page);
    // Sets every field at once; a moved value emits value-changed, which reaches OnValueChanged
    // and the scrolled hook.
    gtk_adjustment_configure(adjustment, value, gtk_adjustment_get_lower(adjustment), upper,
                             gtk_adjustment_get_step_increment(adjustment),
                             gtk_adjustment_get_page_increment(adjustment), page);
}

}  // namespace

// Both policies are NEVER, so no bar shows until ShowScrollers or AutoScrollers. HooksOf runs here
// so the handlers are in place before any hook is set.
void ScrolledWindow::Configure(Widget& area) {
    AssertMainThread();
    GtkScrolledWindow* scrolled = AreaOf(area);
    if (scrolled == nullptr) return;
    gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
    gtk_scrolled_window_set_kinetic_scrolling(scrolled, FALSE);
    gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_NEVER);
    HooksOf(scrolled);
}

void ScrolledWindow::ShowScrollers(Widget& area, bool horizontal, bool vertical) {
    AssertMainThread();
    GtkScrolledWindow* scrolled = AreaOf(area);
    if (scrolled == nullptr) return;
    gtk_scrolled_window_set_policy(scrolled, horizontal ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER,
                                   vertical ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
}

void ScrolledWindow::AutoScrollers(Widget& area, bool horizontal, bool vertical) {
    AssertMainThread();
    GtkScrolledWindow* scrolled = AreaOf(area);
    if (scrolled == nullptr) return;
    gtk_scrolled_window_set_policy(scrolled, horizontal ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER,
                                   vertical ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER);
}

// A bar counts as shown only when both its visible and its child-visible flags are set.
bool ScrolledWindow::ScrollerShown(const Widget& area, bool vertical) {
    AssertMainThread();
    GtkScrolledWindow* scrolled = AreaOf(area);
    if (scrolled == nullptr) return false;
    GtkWidget* bar = vertical ? gtk_scrolled_window_get_vscrollbar(scrolled) : gtk_scrolled_window_get_hscrollbar(scrolled);
    return bar != nullptr && gtk_widget_get_visible(bar) && gtk_widget_get_child_visible(bar);
}

// Only checks for the GtkScrollable interface; the widget need not be a scrolled area.
bool ScrolledWindow::DocumentScrollsItself(const Widget& document) {
    AssertMainThread();
    return GTK_IS_SCROLLABLE(document.native());
}

// With no shadow there is no frame, so the result is 0. Otherwise it is the theme border for the
// area's current state, and the left side is taken as the width of every side.
double ScrolledWindow::BorderWidth(const Widget& area) {
    AssertMainThread();
    GtkScrolledWindow* scrolled = AreaOf(area);
    if (scrolled == nullptr || gtk_scrolled_window_get_shadow_type(scrolled) == GTK_SHADOW_NONE) return 0;
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(scrolled));
    GtkBorder border{};
    gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
    return border.left;
}

// Negative coordinates clamp to 0. Large ones are not clamped here; ScrollAxis widens the upper
// bound to fit them.
void ScrolledWindow::ScrollTo(Widget& area, double x, double y) {
    AssertMainThread();
    GtkScrolledWindow* scrolled = AreaOf(area);
    if (scrolled == nullptr) return;
    ScrollAxis(gtk_scrolled_window_get_hadjustment(scrolled), std::max(x, 0.0));
    ScrollAxis(gtk_scrolled_window_get_vadjustment(scrolled), std::max(y, 0.0));
}

// Setting a hook creates the record and its connections if Configure has not already done so.
void ScrolledWindow::OnScrolled(Widget& area, std::function<void()> scrolled) {
    AssertMainThread();
    if (GtkScrolledWindow* widget = AreaOf(area)) HooksOf(widget).scrolled = std::move(scrolled);
}

void ScrolledWindow::OnDrawnOver(Widget& area, std::function<void(DrawContext&)> draw) {
    AssertMainThread();
    if (GtkScrolledWindow* widget = AreaOf(area)) HooksOf(widget).drawn = std::move(draw);
}

// After the function is stored, both bars are queued for redraw, so the new look, or GTK's own on
// null, shows at once.
void ScrolledWindow::OnDrawScrollers(Widget& area,
                                     std::function<bool(DrawContext&, const ScrollerLook&)> draw) {
    AssertMainThread();
    if (GtkScrolledWindow* widget = AreaOf(area)) {
        HooksOf(widget).drawScroller = std::move(draw);
        for (GtkWidget* bar :
             {gtk_scrolled_window_get_hscrollbar(widget), gtk_scrolled_window_get_vscrollbar(widget)}) {
            if (bar != nullptr) gtk_widget_queue_draw(bar);
        }
    }
}

// OnScrollEvent reads the flag at each event, so the change applies from the next wheel turn.
void ScrolledWindow::SetIgnoreWheel(Widget& area, bool ignore) {
    AssertMainThread();
    if (GtkScrolledWindow* widget = AreaOf(area)) HooksOf(widget).ignoreWheel = ignore;
}

}  // namespace zephon::ui
