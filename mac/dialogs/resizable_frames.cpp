/*
 * Frame helpers for resizing. One works out which edge was dragged from two frames; the other
 * keeps a frame on its screen's visible area.
 */
#include "mac/dialogs/resizable_frames.h"

#include <algorithm>

// Since y points upward, a width change together with a moved origin means the left edge was
// dragged. For example, 100 wide at x 50 becoming 120 wide at x 30 gives 1.
int LResizableEdgeCode(const LNativeRect& before, const LNativeRect& after) {
    const bool width = after.size.width != before.size.width;
    const bool height = after.size.height != before.size.height;
    const bool x = after.origin.x != before.origin.x;
    const bool y = after.origin.y != before.origin.y;
    const bool right = LRectMaxX(after) != LRectMaxX(before);
    const bool top = LRectMaxY(after) != LRectMaxY(before);
    // One dimension: the origin stays when the right or top edge moved.
    if (width && !height) return x || y ? 1 : 2;
    if (height && !width) return x || y ? 6 : 3;
    if (!width || !height) return 0;
    if (x && y) return 7;
    if (right && y) return 8;
    if (x && top) return 4;
    if (right && top) return 5;
    return 0;
}

// The size is capped first so that the clamp bounds stay in order. For example, a frame 900 wide
// at x 1200, on a visible area from 0 that is 1000 wide, ends at x 100.
LNativeRect LResizableConstrainFrame(const LNativeRect& frame, const LNativeRect& visible) {
    LNativeRect r = frame;
    r.size.width = std::min(r.size.width, visible.size.width);
    r.size.height = std::min(r.size.height, visible.size.height);
    r.origin.x = std::clamp(r.origin.x, visible.origin.x, LRectMaxX(visible) - r.size.width);
    r.origin.y = std::clamp(r.origin.y, visible.origin.y, LRectMaxY(visible) - r.size.height);
    return r;
}
