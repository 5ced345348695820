#pragma once
// Where the screens lie, in device pixels. Every result shares one
// coordinate system: the origin is the top-left corner of the primary screen
// (the first of the window system's list), x grows to the right, y grows
// downward, and each screen's rectangles are scaled by its own backing
// scale factor.
//
// The window system describes its screens in points with a bottom-left
// origin at the primary screen; the window layer fills an LScreenInfo per
// screen and hands the list here. The placement itself is plain arithmetic.

#include <cstdint>
#include <span>
#include <vector>

#include "library/foundation/rectangle.h"

// A rectangle in points (or, once scaled, pixels), origin bottom-left,
// shaped so that LRectangle::SetFromCGRect can store it.
struct LScreenRect {
    struct {
        double x = 0;
        double y = 0;
    } origin;
    struct {
        double width = 0;
        double height = 0;
    } size;
};

inline LScreenRect LMakeScreenRect(double x, double y, double width, double height) {
    LScreenRect rect;
    rect.origin.x = x;
    rect.origin.y = y;
    rect.size.width = width;
    rect.size.height = height;
    return rect;
}

// One screen as the window system reports it.
struct LScreenInfo {
    // The whole screen and the part left to windows (without the menu bar
    // and the dock), in points.
    LScreenRect frame;
    LScreenRect visibleFrame;
    // Pixels per point.
    double backingScaleFactor = 1;
    // The display this screen mirrors; 0 when it shows its own picture.
    uint32_t mirrorsDisplay = 0;
};

// The screens in the window system's order: the first is the primary.
using LScreenList = std::span<const LScreenInfo>;

// The window layer's forms, GetMonitorRect(view, rect) and
// GetMonitorRect(index, rect), take the live screen list (and, for a view,
// the screen of its window) and call these.
class LNativeView;

// The window layer's live screens: the list, and the index of the screen
// showing the view's window (the main screen when it shows on none).
using LScreenSource = bool (*)(std::vector<LScreenInfo>& screens, LNativeView* view, int& viewScreen);
void LSetScreenSource(LScreenSource source);

class LMonitorInfo {
public:
    // Live forms over the window layer's screens: index 1 the first screen's
    // frame (see below); the view's screen's visible area.
    static void GetMonitorRect(int index, LRectangle& rect);
    static void GetMonitorRect(LNativeView* view, LRectangle& rect);

    // The visible area of the screen at viewScreen in the list (the screen
    // that shows the view's window, or the main screen when the window is on
    // none). All zeros when the list is empty or viewScreen is not in it.
    static void GetVisibleRectOfScreen(LScreenList screens, int viewScreen, LRectangle& rect);

    // index 0: the union of all screens that mirror no other display (the
    // only screen when there is one); index k in 1..n: the whole area of the
    // k-th screen. All zeros for a negative index, an index above n or an
    // empty list.
    static void GetMonitorRect(LScreenList screens, int index, LRectangle& rect);
};
