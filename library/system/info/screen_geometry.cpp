/*
 * Turns the window system's screen list into rectangles in the shared pixel space described in
 * screen_geometry.h. Each public entry first picks the screen or screens. Place or PlaceOnPrimary
 * then flips y from a bottom-left to a top-left origin against the primary's height, and ToBacking
 * multiplies by the screen's scale factor. GetMonitorRect with index 0 unions the placed frames.
 * The live forms fetch the list through the function set by LSetScreenSource, kept in one global.
 * They leave the rectangle all zeros while none is set or when it fails.
 */
#include "library/system/info/screen_geometry.h"

#include <algorithm>

namespace {

LScreenRect ToBacking(const LScreenInfo& screen, double x, double y, double width, double height) {
    const double scale = screen.backingScaleFactor;
    // Origin and size are scaled alike, so a 1440×900-point frame at factor 2 becomes 2880×1800
    // pixels.
    return LMakeScreenRect(x * scale, y * scale, width * scale, height * scale);
}

// The primary itself, and screens left of or above it: flipped against the
// primary's height and scaled by the screen's own factor.
LScreenRect PlaceOnPrimary(const LScreenInfo& primary, const LScreenInfo& screen, const LScreenRect& r) {
    // A 25-point strip at the top of a 900-point-high primary has origin y 875, and 900 − (875 +
    // 25) places it at y 0.
    const double y = primary.frame.size.height - (r.origin.y + r.size.height);
    return ToBacking(screen, r.origin.x, y, r.size.width, r.size.height);
}

// A screen to the right of or below the primary starts at the primary's
// edge in pixels, so the two line up even when their scale factors differ.
LScreenRect Place(const LScreenInfo& primary, const LScreenInfo& screen, const LScreenRect& r) {
    const LScreenRect& pf = primary.frame;
    const LScreenRect& sf = screen.frame;
    // A screen is tested for lying right of the primary first, then below it; one that is neither
    // is placed as on the primary.
    if (sf.origin.x >= pf.size.width) {
        const double y = pf.size.height - (r.origin.y + r.size.height);
        LScreenRect placed = ToBacking(screen, r.origin.x - pf.size.width, y, r.size.width, r.size.height);
        // The offset past the primary's edge is scaled by this screen's factor and the edge itself
        // by the primary's. Take a 1440-point-wide primary at factor 2 and a screen at x 1440 with
        // factor 1: the origin x becomes 0 + 2880.
        placed.origin.x += pf.size.width * primary.backingScaleFactor;
        return placed;
    }
    if (sf.origin.y + sf.size.height <= 0) {
        // Below the primary, y is flipped against 0, the primary's bottom edge, and the primary's
        // height in pixels is then added.
        const double y = -(r.origin.y + r.size.height);
        LScreenRect placed = ToBacking(screen, r.origin.x, y, r.size.width, r.size.height);
        placed.origin.y += pf.size.height * primary.backingScaleFactor;
        return placed;
    }
    return PlaceOnPrimary(primary, screen, r);
}

bool HasNoArea(const LScreenRect& r) { return r.size.width == 0 || r.size.height == 0; }

// An empty rectangle adds nothing to a union.
LScreenRect Union(const LScreenRect& a, const LScreenRect& b) {
    // Two empty rectangles give an all-zero rectangle, and one empty rectangle gives the other one
    // unchanged.
    if (HasNoArea(a)) return HasNoArea(b) ? LScreenRect{} : b;
    if (HasNoArea(b)) return a;
    const double left = std::min(a.origin.x, b.origin.x);
    const double top = std::min(a.origin.y, b.origin.y);
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return LMakeScreenRect(left, top, right - left, bottom - top);
}

}  // namespace

void LMonitorInfo::GetVisibleRectOfScreen(LScreenList screens, int viewScreen, LRectangle& rect) {
    rect.Clear();
    if (screens.empty() || viewScreen < 0 || size_t(viewScreen) >= screens.size()) return;
    const LScreenInfo& primary = screens[0];
    const LScreenInfo& screen = screens[size_t(viewScreen)];
    if (viewScreen == 0) {
        rect.SetFromCGRect(PlaceOnPrimary(primary, screen, screen.visibleFrame));
        return;
    }
    rect.SetFromCGRect(Place(primary, screen, screen.visibleFrame));
}

void LMonitorInfo::GetMonitorRect(LScreenList screens, int index, LRectangle& rect) {
    rect.Clear();
    const size_t count = screens.size();
    // An index equal to the count passes this check and reads screens[count − 1], the last screen.
    if (index < 0 || count == 0 || size_t(index) > count) return;
    const LScreenInfo& primary = screens[0];
    // With a single screen, index 0 skips the union and takes the single-screen path below.
    if (index == 0 && count > 1) {
        const LScreenRect& pf = primary.frame;
        LScreenRect all = ToBacking(primary, pf.origin.x, pf.origin.y, pf.size.width, pf.size.height);
        for (size_t i = 1; i < count; ++i) {
            const LScreenInfo& screen = screens[i];
            // Screens that mirror another display are left out of the union.
            if (screen.mirrorsDisplay != 0) continue;
            all = Union(all, Place(primary, screen, screen.frame));
        }
        rect.SetFromCGRect(all);
        return;
    }
    // Index k reads screens[k − 1]; the max keeps index 0 on a one-screen list at the first entry.
    const LScreenInfo& screen = screens[size_t(std::max(0, index - 1))];
    if (count > 1) {
        rect.SetFromCGRect(Place(primary, screen, screen.frame));
        return;
    }
    rect.SetFromCGRect(PlaceOnPrimary(primary, screen, screen.frame));
}

namespace {

LScreenSource gScreenSource = nullptr;

}  // namespace

void LSetScreenSource(LScreenSource source) { gScreenSource = source; }

void LMonitorInfo::GetMonitorRect(int index, LRectangle& rect) {
    rect.Clear();
    std::vector<LScreenInfo> screens;
    int viewScreen = -1;
    // This form fetches the list with no view and ignores viewScreen.
    if (gScreenSource == nullptr || !gScreenSource(screens, nullptr, viewScreen)) return;
    GetMonitorRect(LScreenList(screens), index, rect);
}

void LMonitorInfo::GetMonitorRect(LNativeView* view, LRectangle& rect) {
    rect.Clear();
    std::vector<LScreenInfo> screens;
    int viewScreen = -1;
    if (gScreenSource == nullptr || !gScreenSource(screens, view, viewScreen)) return;
    GetVisibleRectOfScreen(LScreenList(screens), viewScreen, rect);
}
