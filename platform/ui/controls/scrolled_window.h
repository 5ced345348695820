#pragma once
// The scrolled area of a scroll-view host (GtkScrolledWindow) beyond what
// every widget has: scroll bars that take their own room instead of floating
// over the document (no overlay scrolling), which bars show, the scroll
// position, a call when it changes, drawing over the finished area, and a
// wheel that the area hands on to the area around it. Main thread only;
// every call does nothing on a widget that is not a scrolled area.

#include <functional>

#include "platform/ui/draw_context.h"
#include "platform/ui/geometry.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

class ScrolledWindow {
public:
    // Bars in their own room, no kinetic scrolling, no bars yet.
    static void Configure(Widget& area);
    // Bars shown exactly as given.
    static void ShowScrollers(Widget& area, bool horizontal, bool vertical);
    // Bars that show when the document needs them (documents that scroll
    // themselves, such as text views).
    static void AutoScrollers(Widget& area, bool horizontal, bool vertical);
    // A bar shows on the screen now.
    static bool ScrollerShown(const Widget& area, bool vertical);
    // The document scrolls itself (it is no plain widget in a viewport).
    static bool DocumentScrollsItself(const Widget& document);
    // The area's frame around the document, in points on each side.
    static double BorderWidth(const Widget& area);
    // Scrolls to the position (points), kept within the document.
    static void ScrollTo(Widget& area, double x, double y);
    // Called after the scroll position changed, by the user or in code.
    static void OnScrolled(Widget& area, std::function<void()> scrolled);
    // Called after the area and its bars are drawn, to draw over them.
    static void OnDrawnOver(Widget& area, std::function<void(DrawContext&)> draw);
    // A scroll bar as it is about to be drawn: its size and its knob in the
    // bar's points.
    struct ScrollerLook {
        bool vertical = false;
        bool enabled = true;
        double width = 0;
        double height = 0;
        Rect knob;
    };
    // Asked before GTK draws each of the area's scroll bars, with a context
    // of the bar's points; answering true keeps GTK's own look off. Null
    // gives the bars back to GTK.
    static void OnDrawScrollers(Widget& area, std::function<bool(DrawContext&, const ScrollerLook&)> draw);
    // While set, a wheel turn over the area scrolls the area around it
    // (or nothing) instead of this one.
    static void SetIgnoreWheel(Widget& area, bool ignore);
};

}  // namespace zephon::ui
