#pragma once
// A GTK widget as a view of the window layer. A content view is an event box
// (which paints the background and receives the mouse) holding a fixed
// container whose children are placed by point, in adding order, and which
// asks for no room of its own, so children outside its bounds are clipped
// instead of growing the window. Any other widget (a native control) is
// wrapped as it is. The widget carries the control id and its owner (the
// view object above this layer) as object data.

#include <memory>
#include <string>

#include "platform/ui/cursor.h"
#include "platform/ui/draw_context.h"
#include "platform/ui/events.h"
#include "platform/ui/geometry.h"

namespace zephon::ui {

// One step of a drag over a widget that takes drops, or the end of a drag
// that started on a widget.
enum class DragPhase { kEnter, kMotion, kLeave, kDrop, kSourceEnded };

struct DragEvent {
    DragPhase phase = DragPhase::kEnter;
    Point root;                        // the pointer in the root space
    bool fromThisApplication = false;  // the drag started in one of our widgets
    void* context = nullptr;           // the GdkDragContext, for the data of a drop
    unsigned time = 0;
};

// What the owner of a widget is told. Mouse handlers answer true when the
// event must not travel on to the enclosing widget.
class WidgetEvents {
public:
    virtual ~WidgetEvents() = default;
    virtual bool OnMouse(const Event& event) = 0;
    virtual void OnDraw(DrawContext& context) = 0;
    virtual void OnSizeChanged() = 0;
    // Enter and motion answer the operation offered (0 none, 1 copy, 16
    // move); a drop answers 1 when it was taken. Leave and source ends: 0.
    virtual int OnDrag(const DragEvent&) { return 0; }
    // The widget became shown on the screen (mapped) or stopped being shown.
    virtual void OnMapChanged(bool) {}
};

// The font the theme (and the application's style sheet) gives a widget;
// sizes in points, the user units of the drawing layer.
struct WidgetFont {
    std::string family;
    double size = 0;
    int weight = 400;  // 100 to 900; 700 is bold
    bool italic = false;
};

class Widget {
public:
    // The event box and its fixed container.
    static std::unique_ptr<Widget> CreateContentView();
    // A scrolled area that shows one document widget (see SetDocument).
    static std::unique_ptr<Widget> CreateScrollView();
    // Takes a reference to an existing GtkWidget (a native control).
    explicit Widget(void* gtkWidget);
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    void* native() const { return widget_; }
    // The wrapper of a GtkWidget, null when it has none (any more).
    static Widget* FromNative(void* gtkWidget);
    bool IsContainer() const { return fixed_ != nullptr; }
    bool IsScrollView() const { return scrolled_; }

    // The width of a vertical scroller of the theme, in points; 0 without
    // a display.
    static double ScrollerWidth();

    // Scroll views: the document (null: none), which scrollers show, the
    // size of the visible area and the scroll position (points).
    void SetDocument(Widget* document);
    void SetScrollers(bool horizontal, bool vertical);
    Rect VisibleArea() const;
    // The area's background; a negative red leaves the theme's.
    void SetBackgroundRGB(double red, double green, double blue);

    void SetSink(WidgetEvents* sink) { sink_ = sink; }

    // Children of a container, placed at the frame (points in this widget).
    void AddChild(Widget& child, const Rect& frame);
    void MoveChild(Widget& child, const Rect& frame);
    void RemoveChild(Widget& child);

    // The size asked for in a parent that is not a fixed container (the
    // content of a toplevel, a scrolled area).
    void SetSizeRequest(double width, double height);
    Rect Allocation() const;

    // False when the widget's style gives no font.
    bool GetFont(WidgetFont& font) const;

    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetSensitive(bool sensitive);
    // The widget's appearance by the platform's name: the dark ones
    // ("NSAppearanceNameDarkAqua", "NSAppearanceNameVibrantDark") give it the
    // style class of the dark palette, any other name takes it away.
    void SetAppearance(const char* name);
    bool HasDarkAppearance() const;
    bool IsSensitive() const;
    void SetCanFocus(bool canFocus);
    void GrabFocus();
    bool HasFocus() const;
    void QueueDraw();
    // Only the rectangle (points in the widget) needs painting again.
    void QueueDrawArea(const Rect& area);

    // The widget's top-left corner in the root space; false while it is not
    // on screen.
    bool RootOrigin(Point& origin) const;

    void SetCursor(CursorKind kind);
    void SetCursor(const Cursor& cursor);
    // The cursor the widget shows now (the default one: empty).
    Cursor CurrentCursor() const;

    // Drops: the widget takes drags of file lists (and, with anyType, of any
    // data) and reports them to its sink; false stops taking them.
    void SetDropTarget(bool accept, bool anyType);
    // Answers a step of a drag with the operation offered (OnDrag's answer).
    static void AnswerDrag(const DragEvent& event, int operation);

    void SetId(int id);
    static int IdOf(void* gtkWidget);
    void SetOwner(void* owner);
    static void* OwnerOf(void* gtkWidget);
    // The owner of the widget or of its nearest ancestor that has one.
    static void* OwnerOfAncestor(void* gtkWidget);

    // For the callbacks of the GTK signals.
    WidgetEvents* sink() const { return sink_; }

    // For the drag callbacks: a drag is over the widget now.
    bool dragInside = false;
    unsigned pendingLeave = 0;  // the idle source that reports a leave

private:
    Widget() = default;
    void ConnectSignals();

    void* widget_ = nullptr;  // GtkWidget*, one reference held
    void* fixed_ = nullptr;   // the fixed container of a content view
    bool scrolled_ = false;   // a GtkScrolledWindow
    Widget* document_ = nullptr;
    WidgetEvents* sink_ = nullptr;
};

}  // namespace zephon::ui
