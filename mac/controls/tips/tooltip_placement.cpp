/*
 * Searches for where a tip goes around an anchor point or a control so that it lies wholly on one
 * monitor. LTooltipOffsetRect turns a placement and a size into the tip's frame, LTooltipScreenOf
 * picks the monitor that the anchor is on, or the nearest one, and LTooltipFits checks that this
 * monitor contains the frame. The two Place functions try placements in a fixed order through
 * TipFitsWith, which asks the caller's sizeFor for the tip's size under each placement's arrow
 * side.
 */
#include "mac/controls/tips/tooltip_placement.h"

#include <cmath>
#include <limits>

namespace {

// The open test leaves out the right and bottom edges, so a point on the edge shared by two
// monitors belongs only to the one past it. With screens spanning x 0 to 100 and 100 to 200, x =
// 100 falls only in the second.
bool TipScreenHolds(const CGRect& screen, CGPoint p, bool closed) {
    const double r = screen.origin.x + screen.size.width, b = screen.origin.y + screen.size.height;
    if (closed) return p.x >= screen.origin.x && p.x <= r && p.y >= screen.origin.y && p.y <= b;
    return p.x >= screen.origin.x && p.x < r && p.y >= screen.origin.y && p.y < b;
}

// The distance from the point to the nearest point of the rectangle is 0 inside it. For a screen
// spanning x 0 to 100 and y 0 to 50, the point (103, 54) gives dx 3 and dy 4, so the distance is
// 5.
double TipDistance(const CGRect& screen, CGPoint p) {
    const double r = screen.origin.x + screen.size.width, b = screen.origin.y + screen.size.height;
    const double dx = p.x < screen.origin.x ? screen.origin.x - p.x : (p.x > r ? p.x - r : 0);
    const double dy = p.y < screen.origin.y ? screen.origin.y - p.y : (p.y > b ? p.y - b : 0);
    return std::hypot(dx, dy);
}

// The size can differ per arrow side, so it is asked for each time. The monitor is the anchor's,
// not the tip's.
bool TipFitsWith(int place, CGPoint anchor, const LTooltipSizeFor& sizeFor, const std::vector<CGRect>& screens) {
    return LTooltipFits(LTooltipOffsetRect(place, anchor, sizeFor(LTooltipArrowSideFor(place))), anchor, screens);
}

}  // namespace

int LTooltipArrowSideFor(int place) {
    static constexpr int kSides[] = {3, 1, 2, 6, 4, 5, 7, 8};
    // Places outside 0 to 7 get side 0.
    return place >= 0 && place < 8 ? kSides[place] : 0;
}

// Place 0 and any unlisted value leave the frame's top-left corner on the anchor. For an 80 x 20
// tip at anchor (100, 50), place 4 gives dx -40 and dy -20, so the frame starts at (60, 30).
CGRect LTooltipOffsetRect(int place, CGPoint anchor, CGSize size) {
    // Single precision, as the offsets always were.
    const float w = float(size.width), h = float(size.height);
    float dx = 0, dy = 0;
    switch (place) {
        case 1: dx = -w / 2; break;
        case 2: dx = -w; break;
        case 3: dy = -h; break;
        case 4: dx = -w / 2, dy = -h; break;
        case 5: dx = -w, dy = -h; break;
        case 6: dy = -h / 2; break;
        case 7: dx = -w, dy = -h / 2; break;
        default: break;
    }
    return zephon::paint::MakeRect(anchor.x + dx, anchor.y + dy, size.width, size.height);
}

// The open pass runs first so that a point on a shared edge picks one monitor. The closed pass
// then still accepts a point on the outer right or bottom edge. Failing both, the nearest monitor
// wins, and a tie keeps the earlier one because only a strictly smaller distance replaces it. The
// pointer points into screens and is null only when screens is empty.
const CGRect* LTooltipScreenOf(CGPoint anchor, const std::vector<CGRect>& screens) {
    for (bool closed : {false, true}) {
        for (const CGRect& screen : screens) {
            if (TipScreenHolds(screen, anchor, closed)) return &screen;
        }
    }
    const CGRect* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const CGRect& screen : screens) {
        const double d = TipDistance(screen, anchor);
        if (d < best) best = d, nearest = &screen;
    }
    return nearest;
}

// All four edges count as inside, so a tip exactly the monitor's size fits.
bool LTooltipFits(const CGRect& tip, CGPoint anchor, const std::vector<CGRect>& screens) {
    const CGRect* screen = LTooltipScreenOf(anchor, screens);
    if (screen == nullptr) return true;
    return tip.origin.x >= screen->origin.x && tip.origin.y >= screen->origin.y &&
           tip.origin.x + tip.size.width <= screen->origin.x + screen->size.width &&
           tip.origin.y + tip.size.height <= screen->origin.y + screen->size.height;
}

// The current place goes first, so a tip that still fits keeps its place. Places 6 and 7 are tried
// only as the current one. If nothing fits, the result is 0 even though it does not fit.
LTooltipPlacement LTooltipPlaceAtPoint(CGPoint point, int currentPlace, const LTooltipSizeFor& sizeFor,
                                       const std::vector<CGRect>& screens) {
    if (TipFitsWith(currentPlace, point, sizeFor, screens)) return {point, currentPlace};
    for (int place = 0; place <= 5; ++place) {
        if (place != currentPlace && TipFitsWith(place, point, sizeFor, screens)) return {point, place};
    }
    return {point, 0};
}

LTooltipPlacement LTooltipPlaceAtControl(const CGRect& control, int, const LTooltipSizeFor& sizeFor,
                                         const std::vector<CGRect>& screens) {
    // For a control at (10, 20) sized 100 x 40, the anchors are (60, 60) below, (60, 20) above,
    // (10, 40) on the left and (110, 40) on the right. The currentPlace argument is not used.
    const double x = control.origin.x, y = control.origin.y, w = control.size.width, h = control.size.height;
    const LTooltipPlacement tries[] = {
        {{x + w / 2, y + h}, 1},  // below, arrow on top
        {{x + w / 2, y}, 4},      // above, arrow at the bottom
        {{x, y + h / 2}, 7},      // to the left
        {{x + w, y + h / 2}, 6},  // to the right
    };
    for (const LTooltipPlacement& tip : tries) {
        if (TipFitsWith(tip.place, tip.anchor, sizeFor, screens)) return tip;
    }
    // The last one tried stays current, so the centre tries it first.
    return LTooltipPlaceAtPoint({x + w / 2, y + h / 2}, 6, sizeFor, screens);
}
