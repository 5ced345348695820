#pragma once
// A GTK widget as a view of the window layer. A content view is an event box
// (which paints the background and receives the mouse) holding a fixed
// container whose children are placed by point, in adding order, and which
// asks for no room of its own, so children outside its bounds are clipped
// instead of growing the window. Any other widget (a native control) is
// wrapped as it is. The widget carries the control id and its owner (the
// view object above this layer) as object data.

#include <memory>

#include "platform/ui/draw_context.h"
#include "platform/ui/events.h"
#include "platform/ui/geometry.h"

namespace zephon::ui {

// What the owner of a widget is told. Mouse handlers answer true when the
// event must not travel on to the enclosing widget.
class WidgetEvents {
public:
    virtual ~WidgetEvents() = default;
    virtual bool OnMouse(const Event& event) = 0;
    virtual void OnDraw(DrawContext& context) = 0;
    virtual void OnSizeChanged() = 0;
};

enum class CursorKind { kArrow, kHand };

class Widget {
public:
    // The event box and its fixed container.
    static std::unique_ptr<Widget> CreateContentView();
    // Takes a reference to an existing GtkWidget (a native control).
    explicit Widget(void* gtkWidget);
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    void* native() const { return widget_; }
    bool IsContainer() const { return fixed_ != nullptr; }

    void SetSink(WidgetEvents* sink) { sink_ = sink; }

    // Children of a container, placed at the frame (points in this widget).
    void AddChild(Widget& child, const Rect& frame);
    void MoveChild(Widget& child, const Rect& frame);
    void RemoveChild(Widget& child);

    // The size asked for in a parent that is not a fixed container (the
    // content of a toplevel, a scrolled area).
    void SetSizeRequest(double width, double height);
    Rect Allocation() const;

    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetSensitive(bool sensitive);
    bool IsSensitive() const;
    void SetCanFocus(bool canFocus);
    void GrabFocus();
    bool HasFocus() const;
    void QueueDraw();

    // The widget's top-left corner in the root space; false while it is not
    // on screen.
    bool RootOrigin(Point& origin) const;

    void SetCursor(CursorKind kind);

    void SetId(int id);
    static int IdOf(void* gtkWidget);
    void SetOwner(void* owner);
    static void* OwnerOf(void* gtkWidget);
    // The owner of the widget or of its nearest ancestor that has one.
    static void* OwnerOfAncestor(void* gtkWidget);

    // For the callbacks of the GTK signals.
    WidgetEvents* sink() const { return sink_; }

private:
    Widget() = default;
    void ConnectSignals();

    void* widget_ = nullptr;  // GtkWidget*, one reference held
    void* fixed_ = nullptr;   // the fixed container of a content view
    WidgetEvents* sink_ = nullptr;
};

}  // namespace zephon::ui
