#include "platform/ui/widget.h"

#include <cstdint>

#include <gtk/gtk.h>

#include "platform/ui/event_translate.h"

// A fixed container that asks for no room: its children do not decide the
// size of the window, as in the window system of the Parts.
typedef struct {
    GtkFixed parent;
} ZephonFixed;
typedef struct {
    GtkFixedClass parent_class;
} ZephonFixedClass;

G_DEFINE_TYPE(ZephonFixed, zephon_fixed, GTK_TYPE_FIXED)

static void zephon_fixed_preferred(GtkWidget*, gint* minimum, gint* natural) {
    *minimum = 0;
    *natural = 0;
}

static void zephon_fixed_class_init(ZephonFixedClass* klass) {
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->get_preferred_width = zephon_fixed_preferred;
    widget->get_preferred_height = zephon_fixed_preferred;
}

static void zephon_fixed_init(ZephonFixed*) {}

namespace zephon::ui {
namespace {

const char kIdKey[] = "zephon-id";
const char kOwnerKey[] = "zephon-owner";
const char kWrapperKey[] = "zephon-widget";

Widget* WrapperOf(GtkWidget* widget) {
    return static_cast<Widget*>(g_object_get_data(G_OBJECT(widget), kWrapperKey));
}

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
    return FALSE;  // the children draw over the background
}

void OnSizeAllocate(GtkWidget* widget, GdkRectangle*, gpointer) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper != nullptr && wrapper->sink() != nullptr) wrapper->sink()->OnSizeChanged();
}

int Points(double value) {
    return value >= 0 ? int(value + 0.5) : -int(-value + 0.5);
}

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

int Report(GtkWidget* widget, const DragEvent& event) {
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr || wrapper->sink() == nullptr) return 0;
    return wrapper->sink()->OnDrag(event);
}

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

void CancelPendingLeave(Widget* wrapper) {
    if (wrapper == nullptr || wrapper->pendingLeave == 0) return;
    g_source_remove(wrapper->pendingLeave);
    wrapper->pendingLeave = 0;
}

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
    Widget* wrapper = WrapperOf(widget);
    if (wrapper == nullptr || wrapper->pendingLeave != 0) return;
    wrapper->pendingLeave = g_idle_add(ReportLeave, widget);
}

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

Cursor::Cursor(void* gdkCursor) : cursor_(gdkCursor) {
    if (cursor_ != nullptr) g_object_ref(cursor_);
}

Cursor::Cursor(const Cursor& other) : Cursor(other.cursor_) {}

Cursor& Cursor::operator=(const Cursor& other) {
    if (this == &other) return *this;
    if (other.cursor_ != nullptr) g_object_ref(other.cursor_);
    if (cursor_ != nullptr) g_object_unref(cursor_);
    cursor_ = other.cursor_;
    return *this;
}

Cursor::~Cursor() {
    if (cursor_ != nullptr) g_object_unref(cursor_);
}

std::unique_ptr<Widget> Widget::CreateContentView() {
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

std::unique_ptr<Widget> Widget::CreateScrollView() {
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

Widget::Widget(void* gtkWidget) : widget_(gtkWidget) {
    g_object_ref_sink(G_OBJECT(widget_));
    ConnectSignals();
}

Widget::~Widget() {
    GtkWidget* widget = GTK_WIDGET(widget_);
    CancelPendingLeave(this);
    g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_set_data(G_OBJECT(widget), kWrapperKey, nullptr);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), widget);
    g_object_unref(widget);
}

void Widget::ConnectSignals() {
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
}

void Widget::SetDocument(Widget* document) {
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

double Widget::ScrollerWidth() {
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

void Widget::SetScrollers(bool horizontal, bool vertical) {
    if (!scrolled_) return;
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widget_), horizontal ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER,
                                   vertical ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
}

Rect Widget::VisibleArea() const {
    if (!scrolled_) return Allocation();
    GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(widget_));
    GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(widget_));
    return Rect{gtk_adjustment_get_value(h), gtk_adjustment_get_value(v), gtk_adjustment_get_page_size(h),
                gtk_adjustment_get_page_size(v)};
}

void Widget::SetBackgroundRGB(double red, double green, double blue) {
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

void Widget::SetDropTarget(bool accept, bool anyType) {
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

void Widget::AnswerDrag(const DragEvent& event, int operation) {
    if (event.context == nullptr) return;
    GdkDragAction action = GdkDragAction(0);
    if (operation & 1) {
        action = GDK_ACTION_COPY;
    } else if (operation & 16) {
        action = GDK_ACTION_MOVE;
    }
    gdk_drag_status(static_cast<GdkDragContext*>(event.context), action, event.time);
}

void Widget::AddChild(Widget& child, const Rect& frame) {
    if (fixed_ == nullptr) return;
    GtkWidget* widget = GTK_WIDGET(child.widget_);
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_fixed_put(GTK_FIXED(fixed_), widget, Points(frame.x), Points(frame.y));
    gtk_widget_set_size_request(widget, Points(frame.width), Points(frame.height));
}

void Widget::MoveChild(Widget& child, const Rect& frame) {
    if (fixed_ == nullptr) return;
    GtkWidget* widget = GTK_WIDGET(child.widget_);
    if (gtk_widget_get_parent(widget) != GTK_WIDGET(fixed_)) return;
    gtk_fixed_move(GTK_FIXED(fixed_), widget, Points(frame.x), Points(frame.y));
    gtk_widget_set_size_request(widget, Points(frame.width), Points(frame.height));
}

void Widget::RemoveChild(Widget& child) {
    GtkWidget* widget = GTK_WIDGET(child.widget_);
    if (fixed_ == nullptr || gtk_widget_get_parent(widget) != GTK_WIDGET(fixed_)) return;
    gtk_container_remove(GTK_CONTAINER(fixed_), widget);
}

void Widget::SetSizeRequest(double width, double height) {
    gtk_widget_set_size_request(GTK_WIDGET(widget_), Points(width), Points(height));
}

Rect Widget::Allocation() const {
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(widget_), &a);
    return Rect{double(a.x), double(a.y), double(a.width), double(a.height)};
}

void Widget::SetVisible(bool visible) { gtk_widget_set_visible(GTK_WIDGET(widget_), visible); }
bool Widget::IsVisible() const { return gtk_widget_get_visible(GTK_WIDGET(widget_)); }
void Widget::SetSensitive(bool sensitive) { gtk_widget_set_sensitive(GTK_WIDGET(widget_), sensitive); }
bool Widget::IsSensitive() const { return gtk_widget_get_sensitive(GTK_WIDGET(widget_)); }
void Widget::SetCanFocus(bool canFocus) { gtk_widget_set_can_focus(GTK_WIDGET(widget_), canFocus); }
void Widget::GrabFocus() { gtk_widget_grab_focus(GTK_WIDGET(widget_)); }
bool Widget::HasFocus() const { return gtk_widget_has_focus(GTK_WIDGET(widget_)); }
void Widget::QueueDraw() { gtk_widget_queue_draw(GTK_WIDGET(widget_)); }

bool Widget::RootOrigin(Point& origin) const {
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

void Widget::SetCursor(const Cursor& cursor) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget_));
    if (window != nullptr) gdk_window_set_cursor(window, static_cast<GdkCursor*>(cursor.native()));
}

Cursor Widget::CurrentCursor() const {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget_));
    return Cursor(window != nullptr ? gdk_window_get_cursor(window) : nullptr);
}

void Widget::SetCursor(CursorKind kind) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget_));
    if (window == nullptr) return;
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window),
                                                 kind == CursorKind::kHand ? "pointer" : "default");
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
}

void Widget::SetId(int id) {
    g_object_set_data(G_OBJECT(widget_), kIdKey, GINT_TO_POINTER(id));
}

int Widget::IdOf(void* gtkWidget) {
    if (gtkWidget == nullptr) return 0;
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(gtkWidget), kIdKey));
}

void Widget::SetOwner(void* owner) { g_object_set_data(G_OBJECT(widget_), kOwnerKey, owner); }

void* Widget::OwnerOf(void* gtkWidget) {
    if (gtkWidget == nullptr) return nullptr;
    return g_object_get_data(G_OBJECT(gtkWidget), kOwnerKey);
}

void* Widget::OwnerOfAncestor(void* gtkWidget) {
    for (GtkWidget* w = static_cast<GtkWidget*>(gtkWidget); w != nullptr; w = gtk_widget_get_parent(w)) {
        void* owner = g_object_get_data(G_OBJECT(w), kOwnerKey);
        if (owner != nullptr) return owner;
    }
    return nullptr;
}

}  // namespace zephon::ui
