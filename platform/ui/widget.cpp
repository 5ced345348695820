/*
 * Wraps GTK 3 widgets in Widget objects for the rest of platform/ui, and lays out child controls
 * at exact frames. Each wrapper stores itself on its GtkWidget under a data key and holds one
 * reference to it. It connects the mouse, draw, size, map, unmap and drag signals, and each of
 * these is forwarded to the wrapper's sink. A content view is an event box around a ZephonFixed,
 * which places every child at its frame in whole points; a scroll view hosts one document widget.
 * On the drop side, a leave is queued to idle so that a drop in the same turn can cancel it. All
 * calls must be made on the main thread.
 */
#include "platform/ui/widget.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <gtk/gtk.h>

#include "platform/ui/event_translate.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/ui.h"

// A fixed container that asks for no room: its children do not decide the
// size of the window, as in the window system of the Parts. Each child gets
// exactly the frame it was placed at (its size request), also when its
// theme would ask for more: the frames decide, so no control spills over a
// neighbour.
typedef struct {
    GtkFixed parent;
} ZephonFixed;
typedef struct {
    GtkFixedClass parent_class;
} ZephonFixedClass;

// Defines zephon_fixed_get_type with GtkFixed as the parent type; the type is registered on first
// use, in CreateContentView. Put, move and the x/y child properties stay GtkFixed's.
G_DEFINE_TYPE(ZephonFixed, zephon_fixed, GTK_TYPE_FIXED)

static void zephon_fixed_preferred(GtkWidget*, gint* minimum, gint* natural) {
    *minimum = 0;
    *natural = 0;
}

// Places each visible child at its x/y child properties, offset by this container's own
// allocation, because a fixed without a window shares its parent's window. The size comes from the
// child's size request where it is set, otherwise from its natural size. For example, a child at x
// 10, y 5 with a request of 80×22, in a fixed allocated at (0, 30), gets (10, 35, 80, 22). The
// preferred size is queried first because GTK 3 expects a widget to be measured before it is
// allocated.
static void zephon_fixed_size_allocate(GtkWidget* widget, GtkAllocation* allocation) {
    gtk_widget_set_allocation(widget, allocation);
    GdkRectangle clip = *allocation;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = children; item != nullptr; item = item->next) {
        GtkWidget* child = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(child)) continue;
        gint x = 0, y = 0;
        gtk_container_child_get(GTK_CONTAINER(widget), child, "x", &x, "y", &y, nullptr);
        GtkRequisition minimum, natural;
        gtk_widget_get_preferred_size(child, &minimum, &natural);
        gint width = -1, height = -1;
        gtk_widget_get_size_request(child, &width, &height);
        GtkAllocation place = {allocation->x + x, allocation->y + y, width >= 0 ? width : natural.width,
                               height >= 0 ? height : natural.height};
        gtk_widget_size_allocate(child, &place);
        GdkRectangle childClip;
        gtk_widget_get_clip(child, &childClip);
        // The container's clip grows to cover every child's clip, so drawing that a child does
        // beyond its own frame is still redrawn and shown.
        gdk_rectangle_union(&clip, &childClip, &clip);
    }
    g_list_free(children);
    gtk_widget_set_clip(widget, &clip);
}

// Only measuring and allocating are replaced; this is why the container asks for 0×0 while its
// children keep their frames.
static void zephon_fixed_class_init(ZephonFixedClass* klass) {
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->get_preferred_width = zephon_fixed_preferred;
    widget->get_preferred_height = zephon_fixed_preferred;
    widget->size_allocate = zephon_fixed_size_allocate;
}

static void zephon_fixed_init(ZephonFixed*) {}

namespace zephon::ui {
namespace {

// Keys of data attached to the GObject. The wrapper key is set in ConnectSignals and cleared by
// the destructor; the id and owner keys carry values that callers attach.
const char kIdKey[] = "zephon-id";
const char kOwnerKey[] = "zephon-owner";
const char kWrapperKey[] = "zephon-widget";

Widget* WrapperOf(GtkWidget* widget) {
    return static_cast<Widget*>(g_object_get_data(G_OBJECT(widget), kWrapperKey));
}

// Answers TRUE only when the sink handled the event, which stops GTK from passing it on to parent
// widgets. Events that translate to kNone, and widgets without a wrapper or sink, are passed on
// untouched.
gboolean OnMouseSignal(GtkWidget* widget, GdkEvent* gdk, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr || wrapper->sink() == nullptr) return FALSE;
    const Event event = detail::Translate(gdk);
    if (event.type == EventType::kNone) return FALSE;
    return wrapper->sink()->OnMouse(event) ? TRUE : FALSE;
}

gboolean OnDrawSignal(GtkWidget* widget, cairo_t* cr, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr || wrapper->sink() == nullptr) return FALSE;
    DrawContext context(cr, widget);
    wrapper->sink()->OnDraw(context);
    // Unless the view painted it all, the children draw over the background.
    return context.handled() ? TRUE : FALSE;
}

// Connected after the default handler, so the sink reads the new allocation.
void OnSizeAllocate(GtkWidget* widget, GdkRectangle*, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper != nullptr && wrapper->sink() != nullptr) wrapper->sink()->OnSizeChanged();
}

void OnMapSignal(GtkWidget* widget, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper != nullptr && wrapper->sink() != nullptr) wrapper->sink()->OnMapChanged(true);
}

void OnUnmapSignal(GtkWidget* widget, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper != nullptr && wrapper->sink() != nullptr) wrapper->sink()->OnMapChanged(false);
}

// Rounds half away from zero: 2.5 gives 3, −2.5 gives −3, 1.49 gives 1, and −1 stays −1.
int Points(double value) {
    return value >= 0 ? int(value + 0.5) : -int(-value + 0.5);
}

// GTK places children in whole points, so a frame with half points (odd
// device pixels at scale 2) is rounded edge by edge: the widget keeps within
// half a point of each edge instead of growing past the far ones.
struct WholePointRect {
    int x, y, width, height;
};
// Rounds the two edges, not the width. For example, x 10.25 with width 20.5 has edges 10 and 31,
// so the width is 21; x 10.5 with width 20 has edges 11 and 31, so the width is 20.
WholePointRect WholePoints(const Rect& frame) {
    const int left = Points(frame.x), top = Points(frame.y);
    return {left, top, Points(frame.x + frame.width) - left, Points(frame.y + frame.height) - top};
}

// A control placed at a frame asks for no width of its own where GTK would
// give it a default (a text field's 150 pixels), and the text of a list of
// choices sits without the cell's extra padding, so that it fits a frame a
// line of text high.
void FitToFrame(GtkWidget* widget) {
    if (GTK_IS_ENTRY(widget) && gtk_entry_get_width_chars(GTK_ENTRY(widget)) < 0) {
        gtk_entry_set_width_chars(GTK_ENTRY(widget), 0);
    }
    if (!GTK_IS_COMBO_BOX(widget)) return;
    // A list of choices draws its text through cell renderers, whose ypad would make it taller
    // than one line; an editable one also holds an entry child, which is given no default width.
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(widget));
    for (GList* cell = cells; cell != nullptr; cell = cell->next) g_object_set(cell->data, "ypad", 0, nullptr);
    g_list_free(cells);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (child != nullptr && GTK_IS_ENTRY(child)) gtk_entry_set_width_chars(GTK_ENTRY(child), 0);
}

// Builds the event in screen coordinates. For example, with a window origin of (100, 200), a
// windowless widget allocated at (20, 30) and a drag point of (5, 6), the root point is (125,
// 236). A drag counts as coming from this application when GTK knows a source widget for it, which
// holds only for drags started in this process.
DragEvent DragOf(DragPhase phase, GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time) {
    DragEvent event;
    event.phase = phase;
    event.context = context;
    event.time = time;
    event.fromThisApplication = gtk_drag_get_source_widget(context) != nullptr;
    GdkWindow* window = gtk_widget_get_window(widget);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    int ox = 0, oy = 0;
    if (window != nullptr) gdk_window_get_origin(window, &ox, &oy);
    // x and y are in the widget's allocation; a widget without a window of
    // its own shares its parent's, where the allocation lies.
    const bool ownWindow = gtk_widget_get_has_window(widget);
    event.root = Point{double(ox + x + (ownWindow ? 0 : a.x)), double(oy + y + (ownWindow ? 0 : a.y))};
    return event;
}

// Without a wrapper or sink the answer is 0, which AnswerDrag turns into refusing the drag.
int Report(GtkWidget* widget, const DragEvent& event) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr || wrapper->sink() == nullptr) return 0;
    return wrapper->sink()->OnDrag(event);
}

// Runs once from idle. It clears pendingLeave and dragInside before telling the sink, so the next
// motion is reported as an enter. The leave event carries no context, so nothing can be answered
// for it.
gboolean ReportLeave(gpointer data) {
    GtkWidget* widget = GTK_WIDGET(data);
    Widget* wrapper = WrapperOf(widget);
    if (wrapper != nullptr) {
        wrapper->pendingLeave = 0;
        wrapper->dragInside = false;
        DragEvent event;
        event.phase = DragPhase::kLeave;
        Report(widget, event);
    }
    return G_SOURCE_REMOVE;
}

// pendingLeave 0 means no leave is queued; otherwise the idle source is removed so that
// ReportLeave never runs.
void CancelPendingLeave(Widget* wrapper) {
    if (wrapper == nullptr || wrapper->pendingLeave == 0) return;
    g_source_remove(wrapper->pendingLeave);
    wrapper->pendingLeave = 0;
}

// The first motion after entering, or after a leave was told, is reported as kEnter, and later
// ones as kMotion. A motion arriving while a leave is queued cancels that leave, so the drag
// continues without a leave in between. Each motion answers GTK with the sink's operation, and
// returning TRUE claims the drag for this widget.
gboolean OnDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr) return FALSE;
    CancelPendingLeave(wrapper);
    const DragPhase phase = wrapper->dragInside ? DragPhase::kMotion : DragPhase::kEnter;
    wrapper->dragInside = true;
    const DragEvent event = DragOf(phase, widget, context, x, y, time);
    Widget::AnswerDrag(event, Report(widget, event));
    return TRUE;
}

// GTK reports a leave also just before a drop; the leave is told only when
// no drop follows in the same turn.
void OnDragLeave(GtkWidget* widget, GdkDragContext*, guint, gpointer) {
    // Only one idle leave is queued at a time. The idle callback keeps the raw widget pointer
    // without a reference, which is why the destructor cancels it.
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr || wrapper->pendingLeave != 0) return;
    wrapper->pendingLeave = g_idle_add(ReportLeave, widget);
}

// Cancels the leave GTK queued just before the drop, and resets dragInside so the next drag starts
// with kEnter. The drop is finished at once, as taken or not according to the sink, without asking
// GTK to delete the source data.
gboolean OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr) return FALSE;
    CancelPendingLeave(wrapper);
    wrapper->dragInside = false;
    const DragEvent event = DragOf(DragPhase::kDrop, widget, context, x, y, time);
    const bool taken = Report(widget, event) != 0;
    gtk_drag_finish(context, taken, FALSE, time);
    return TRUE;
}

// Called on the source side when a drag started from this widget ends. The end point is read from
// the pointer's current screen position, since the signal gives none; if there is no seat or
// pointer, (0, 0) is reported.
void OnDragEnd(GtkWidget* widget, GdkDragContext* context, gpointer) {
    DragEvent event;
    event.phase = DragPhase::kSourceEnded;
    event.context = context;
    event.fromThisApplication = true;
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    int px = 0, py = 0;
    if (pointer != nullptr) gdk_device_get_position(pointer, nullptr, &px, &py);
    event.root = Point{double(px), double(py)};
    Report(widget, event);
}

}  // namespace

// An event box gives the view a window of its own for the listed events. With above_child FALSE,
// children receive their own events and the box gets the rest. The box is app-paintable so the
// sink's draw handler paints the background. ref_sink makes the wrapper the owner of the floating
// widget. fixed_ is set only here, so AddChild, MoveChild and RemoveChild do nothing on other
// kinds of view.
std::unique_ptr<Widget> Widget::CreateContentView() {
    AssertMainThread();
    std::unique_ptr<Widget> view(new Widget());
    GtkWidget* box = gtk_event_box_new();
    g_object_ref_sink(box);
    gtk_widget_set_app_paintable(box, TRUE);
    gtk_event_box_set_above_child(GTK_EVENT_BOX(box), FALSE);
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                   GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                   GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    GtkWidget* fixed = GTK_WIDGET(g_object_new(zephon_fixed_get_type(), nullptr));
    gtk_container_add(GTK_CONTAINER(box), fixed);
    gtk_widget_show(fixed);
    gtk_widget_show(box);
    view->widget_ = box;
    view->fixed_ = fixed;
    view->ConnectSignals();
    return view;
}

// Shows no scrollbars until SetScrollers is called. scrolled_ is what lets SetDocument,
// SetScrollers and VisibleArea act at all.
std::unique_ptr<Widget> Widget::CreateScrollView() {
    AssertMainThread();
    std::unique_ptr<Widget> view(new Widget());
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    g_object_ref_sink(scrolled);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_NEVER);
    gtk_widget_show(scrolled);
    view->widget_ = scrolled;
    view->scrolled_ = true;
    view->ConnectSignals();
    return view;
}

// Adopts an existing GTK widget: ref_sink takes over a floating reference, or adds one if the
// widget is not floating.
Widget::Widget(void* gtkWidget) : widget_(gtkWidget) {
    AssertMainThread();
    g_object_ref_sink(G_OBJECT(widget_));
    ConnectSignals();
}

// The order matters. The queued leave is cancelled first, because it holds the raw widget pointer.
// Handlers whose data is this wrapper are disconnected so no callback reaches the freed object.
// The wrapper key is cleared so FromNative answers null. Removing the widget from its parent drops
// the parent's reference before the wrapper drops its own.
Widget::~Widget() {
    AssertMainThread();
    GtkWidget* widget = GTK_WIDGET(widget_);
    CancelPendingLeave(this);
    g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_set_data(G_OBJECT(widget), kWrapperKey, nullptr);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), widget);
    g_object_unref(widget);
}

Widget* Widget::FromNative(void* gtkWidget) {
    AssertMainThread();
    return gtkWidget != nullptr ? WrapperOf(GTK_WIDGET(gtkWidget)) : nullptr;
}

// Call this once per wrapper, since connecting again would duplicate every handler. Each handler
// carries this as its data, and the destructor disconnects them by matching on it. Size, map and
// unmap are connected after the default handlers, so the sink sees the finished state.
void Widget::ConnectSignals() {
    AssertMainThread();
    GtkWidget* widget = GTK_WIDGET(widget_);
    g_object_set_data(G_OBJECT(widget), kWrapperKey, this);
    const char* mouseSignals[] = {"button-press-event", "button-release-event", "motion-notify-event",
                                  "enter-notify-event", "leave-notify-event", "scroll-event"};
    for (const char* signal : mouseSignals) g_signal_connect_data(widget, signal, G_CALLBACK(OnMouseSignal), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "draw", G_CALLBACK(OnDrawSignal), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "size-allocate", G_CALLBACK(OnSizeAllocate), this, nullptr, G_CONNECT_AFTER);
    g_signal_connect_data(widget, "drag-motion", G_CALLBACK(OnDragMotion), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "drag-leave", G_CALLBACK(OnDragLeave), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "drag-drop", G_CALLBACK(OnDragDrop), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "drag-end", G_CALLBACK(OnDragEnd), this, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "map", G_CALLBACK(OnMapSignal), this, nullptr, G_CONNECT_AFTER);
    g_signal_connect_data(widget, "unmap", G_CALLBACK(OnUnmapSignal), this, nullptr, G_CONNECT_AFTER);
}

// Has an effect only on a scroll view, and does not take ownership of the document. GTK 3 wraps a
// child that cannot scroll itself in a viewport. The old document is therefore taken out of that
// viewport, and then the viewport, which is the bin's child, is removed. A null document only
// detaches the old one.
void Widget::SetDocument(Widget* document) {
    AssertMainThread();
    if (!scrolled_) return;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget_));
    if (child != nullptr) {
        // The viewport that wraps the document goes with it.
        GtkWidget* old = document_ != nullptr ? GTK_WIDGET(document_->widget_) : nullptr;
        if (old != nullptr && gtk_widget_get_parent(old) != nullptr) {
            gtk_container_remove(GTK_CONTAINER(gtk_widget_get_parent(old)), old);
        }
        gtk_container_remove(GTK_CONTAINER(widget_), child);
    }
    document_ = document;
    if (document == nullptr) return;
    GtkWidget* widget = GTK_WIDGET(document->widget_);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_container_add(GTK_CONTAINER(widget_), widget);
}

// Answers 0 when there is no display. Destroying the offscreen window also destroys the scrollbar
// it holds.
double Widget::ScrollerWidth() {
    AssertMainThread();
    if (gdk_display_get_default() == nullptr) return 0;
    // Measured in a window of its own, where the theme styles it.
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* scrollbar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
    gtk_container_add(GTK_CONTAINER(window), scrollbar);
    gtk_widget_show_all(window);
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(scrollbar, &minimum, &natural);
    gtk_widget_destroy(window);
    return natural;
}

// Each scrollbar is either always shown or never shown; the automatic policy is not used.
void Widget::SetScrollers(bool horizontal, bool vertical) {
    AssertMainThread();
    if (!scrolled_) return;
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget_), horizontal ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER,
                                   vertical ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
}

// For a scroll view, answers the scroll offsets and the page size in the document's coordinates;
// for any other view, answers the allocation.
Rect Widget::VisibleArea() const {
    AssertMainThread();
    if (!scrolled_) return Allocation();
    GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(widget_));
    GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(widget_));
    return Rect{gtk_adjustment_get_value(h), gtk_adjustment_get_value(v), gtk_adjustment_get_page_size(h),
                gtk_adjustment_get_page_size(v)};
}

// One CSS provider per widget is created on the first call and stored with g_object_unref as its
// destroy function, so it is freed together with the widget; the style class is added once at the
// same time. Later calls reload that provider. A negative red loads an empty sheet, which drops
// the colour. Each channel becomes round(c×255); for example 0.5 gives 128.
void Widget::SetBackgroundRGB(double red, double green, double blue) {
    AssertMainThread();
    static const char kClass[] = "zephon-area";
    GtkWidget* widget = GTK_WIDGET(widget_);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    auto* provider = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget), "zephon-area-css"));
    if (provider == nullptr) {
        provider = gtk_css_provider_new();
        gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_set_data_full(G_OBJECT(widget), "zephon-area-css", provider, g_object_unref);
        gtk_style_context_add_class(style, kClass);
    }
    char css[160] = "";
    if (red >= 0) {
        g_snprintf(css, sizeof css, ".%s, .%s viewport { background-color: rgb(%d,%d,%d); }", kClass, kClass,
                   int(red * 255 + 0.5), int(green * 255 + 0.5), int(blue * 255 + 0.5));
    }
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
}

// With anyType set, no target list is passed instead of the uri list. The defaults are 0, so GTK
// neither highlights the widget nor answers motions and drops by itself; the handlers above do
// that.
void Widget::SetDropTarget(bool accept, bool anyType) {
    AssertMainThread();
    GtkWidget* widget = GTK_WIDGET(widget_);
    if (!accept) {
        gtk_drag_dest_unset(widget);
        return;
    }
    static const GtkTargetEntry kFiles[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    // No defaults: every step of the drag is answered by the sink.
    gtk_drag_dest_set(widget, GtkDestDefaults(0), anyType ? nullptr : kFiles, anyType ? 0 : 1,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
}

// Bit 1 maps to copy, bit 16 to move, and copy wins when both are set; for example, operation 17
// gives copy. Any other value answers no action, which refuses the drop at that point.
void Widget::AnswerDrag(const DragEvent& event, int operation) {
    AssertMainThread();
    if (event.context == nullptr) return;
    GdkDragAction action = GdkDragAction(0);
    if (operation & 1) {
        action = GDK_ACTION_COPY;
    } else if (operation & 16) {
        action = GDK_ACTION_MOVE;
    }
    gdk_drag_status(static_cast<GdkDragContext*>(event.context), action, event.time);
}

// Takes the child away from any previous parent. The size request set here is what ZephonFixed
// allocates, so the frame decides the child's size.
void Widget::AddChild(Widget& child, const Rect& frame) {
    AssertMainThread();
    if (fixed_ == nullptr) return;
    GtkWidget* widget = GTK_WIDGET(child.widget_);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), widget);
    FitToFrame(widget);
    const WholePointRect place = WholePoints(frame);
    gtk_fixed_put(GTK_FIXED(fixed_), widget, place.x, place.y);
    gtk_widget_set_size_request(widget, place.width, place.height);
}

// Ignores a child that is not in this view's fixed container.
void Widget::MoveChild(Widget& child, const Rect& frame) {
    AssertMainThread();
    if (fixed_ == nullptr) return;
    GtkWidget* widget = GTK_WIDGET(child.widget_);
    if (gtk_widget_get_parent(widget) != GTK_WIDGET(fixed_)) return;
    const WholePointRect place = WholePoints(frame);
    gtk_fixed_move(GTK_FIXED(fixed_), widget, place.x, place.y);
    gtk_widget_set_size_request(widget, place.width, place.height);
}

void Widget::RemoveChild(Widget& child) {
    AssertMainThread();
    GtkWidget* widget = GTK_WIDGET(child.widget_);
    if (fixed_ == nullptr || gtk_widget_get_parent(widget) != GTK_WIDGET(fixed_)) return;
    gtk_container_remove(GTK_CONTAINER(fixed_), widget);
}

// Rounded with Points, so −1 stays −1, which GTK reads as no request.
void Widget::SetSizeRequest(double width, double height) {
    AssertMainThread();
    gtk_widget_set_size_request(GTK_WIDGET(widget_), Points(width), Points(height));
}

// GTK 3 allocations are relative to the parent's window, which can differ from the parent widget's
// origin.
Rect Widget::Allocation() const {
    AssertMainThread();
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(widget_), &a);
    return Rect{double(a.x), double(a.y), double(a.width), double(a.height)};
}

// Pango sizes are in PANGO_SCALE units. A size not marked absolute is in points and is converted
// to pixels at the screen's resolution, falling back to 96 dpi; for example, 10 points at 96 dpi
// becomes about 13.33. Answers false when there is no family or the size is zero.
bool Widget::GetFont(WidgetFont& font) const {
    AssertMainThread();
    GtkWidget* widget = GTK_WIDGET(widget_);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    PangoFontDescription* description = nullptr;
    gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &description, nullptr);
    if (description == nullptr) return false;
    const char* family = pango_font_description_get_family(description);
    font.family = family != nullptr ? family : "";
    font.size = double(pango_font_description_get_size(description)) / PANGO_SCALE;
    // Sizes not given in pixels are points of the screen's resolution.
    if (!pango_font_description_get_size_is_absolute(description)) {
        const double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
        font.size *= (dpi > 0 ? dpi : 96.0) / 72.0;
    }
    font.weight = int(pango_font_description_get_weight(description));
    font.italic = pango_font_description_get_style(description) != PANGO_STYLE_NORMAL;
    pango_font_description_free(description);
    return !font.family.empty() && font.size > 0;
}

void Widget::SetVisible(bool visible) {
    AssertMainThread();
    gtk_widget_set_visible(GTK_WIDGET(widget_), visible);
}

bool Widget::IsVisible() const {
    AssertMainThread();
    return gtk_widget_get_visible(GTK_WIDGET(widget_));
}

// Only the two dark names add the class; any other name, including null, removes it.
void Widget::SetAppearance(const char* name) {
    AssertMainThread();
    const std::string appearance = name != nullptr ? name : "";
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(widget_));
    if (appearance == "NSAppearanceNameDarkAqua" || appearance == "NSAppearanceNameVibrantDark") {
        gtk_style_context_add_class(style, kDarkAppearanceClass);
    } else {
        gtk_style_context_remove_class(style, kDarkAppearanceClass);
    }
}

bool Widget::HasDarkAppearance() const {
    AssertMainThread();
    return gtk_style_context_has_class(gtk_widget_get_style_context(GTK_WIDGET(widget_)), kDarkAppearanceClass);
}

void Widget::SetSensitive(bool sensitive) {
    AssertMainThread();
    gtk_widget_set_sensitive(GTK_WIDGET(widget_), sensitive);
}

bool Widget::IsSensitive() const {
    AssertMainThread();
    return gtk_widget_get_sensitive(GTK_WIDGET(widget_));
}

void Widget::SetCanFocus(bool canFocus) {
    AssertMainThread();
    gtk_widget_set_can_focus(GTK_WIDGET(widget_), canFocus);
}

void Widget::GrabFocus() {
    AssertMainThread();
    gtk_widget_grab_focus(GTK_WIDGET(widget_));
}

bool Widget::HasFocus() const {
    AssertMainThread();
    return gtk_widget_has_focus(GTK_WIDGET(widget_));
}

void Widget::QueueDraw() {
    AssertMainThread();
    gtk_widget_queue_draw(GTK_WIDGET(widget_));
}

// For example, x 1.5 with width 2 covers points 1 to 4, so an area 3 wide is queued. Empty or
// inverted areas queue nothing.
void Widget::QueueDrawArea(const Rect& area) {
    AssertMainThread();
    // Whole points that cover the area.
    const int left = int(std::floor(area.x)), top = int(std::floor(area.y));
    const int right = int(std::ceil(area.x + area.width)), bottom = int(std::ceil(area.y + area.height));
    if (right <= left || bottom <= top) return;
    gtk_widget_queue_draw_area(GTK_WIDGET(widget_), left, top, right - left, bottom - top);
}

// Answers the widget's top-left corner in screen coordinates. It answers false before the widget
// is realized, when the toplevel has no window, or when the coordinates cannot be translated.
bool Widget::RootOrigin(Point& origin) const {
    AssertMainThread();
    GtkWidget* widget = GTK_WIDGET(widget_);
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GdkWindow* topWindow = gtk_widget_get_window(top);
    if (!gtk_widget_get_realized(widget) || topWindow == nullptr) return false;
    int tx = 0, ty = 0;
    if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &tx, &ty)) return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(topWindow, &ox, &oy);
    origin = Point{double(ox + tx), double(oy + ty)};
    return true;
}

// Does nothing before the widget has a window. A windowless widget shares its parent's window, so
// the cursor applies to that whole window.
void Widget::SetCursor(const Cursor& cursor) {
    AssertMainThread();
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget_));
    if (window != nullptr) gdk_window_set_cursor(window, static_cast<GdkCursor*>(cursor.native()));
}

Cursor Widget::CurrentCursor() const {
    AssertMainThread();
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget_));
    return Cursor(window != nullptr ? gdk_window_get_cursor(window) : nullptr);
}

void Widget::SetCursor(CursorKind kind) {
    AssertMainThread();
    SetCursor(Cursor::Named(kind));
}

// The id is stored as a pointer value. An id that was never set reads back as 0, so an id of 0
// cannot be told apart from no id.
void Widget::SetId(int id) {
    AssertMainThread();
    g_object_set_data(G_OBJECT(widget_), kIdKey, GINT_TO_POINTER(id));
}

int Widget::IdOf(void* gtkWidget) {
    AssertMainThread();
    if (gtkWidget == nullptr) return 0;
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(gtkWidget), kIdKey));
}

// The owner is an opaque pointer that is not owned or freed here.
void Widget::SetOwner(void* owner) {
    AssertMainThread();
    g_object_set_data(G_OBJECT(widget_), kOwnerKey, owner);
}

void* Widget::OwnerOf(void* gtkWidget) {
    AssertMainThread();
    if (gtkWidget == nullptr) return nullptr;
    return g_object_get_data(G_OBJECT(gtkWidget), kOwnerKey);
}

// Walks from the widget up through its parents; the nearest non-null owner wins, and null comes
// back when there is none.
void* Widget::OwnerOfAncestor(void* gtkWidget) {
    AssertMainThread();
    for (GtkWidget* w = static_cast<GtkWidget*>(gtkWidget); w != nullptr; w = gtk_widget_get_parent(w)) {
        void* owner = g_object_get_data(G_OBJECT(w), kOwnerKey);
        if (owner != nullptr) return owner;
    }
    return nullptr;
}

}  // namespace zephon::ui
