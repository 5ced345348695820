#pragma once
// The window system's rectangles and points as the Parts use them: points,
// and for screens and window frames the global space of the Parts (origin at
// the bottom-left corner of the primary screen, y growing upward). Views use
// their own top-left space. The platform layer below works top-left; the
// screen space unit converts at that line.

#include <algorithm>
#include <cmath>

#include "library/system/info/screen_geometry.h"

using LNativeRect = LScreenRect;

struct LNativePoint {
    double x = 0;
    double y = 0;
};

struct LNativeSize {
    double width = 0;
    double height = 0;
};

inline LNativeRect LMakeRect(double x, double y, double width, double height) {
    return LMakeScreenRect(x, y, width, height);
}

inline bool LRectIsEmpty(const LNativeRect& r) { return r.size.width <= 0 || r.size.height <= 0; }

inline double LRectMaxX(const LNativeRect& r) { return r.origin.x + r.size.width; }
inline double LRectMaxY(const LNativeRect& r) { return r.origin.y + r.size.height; }

// Every point of inner lies in outer; an empty inner lies nowhere.
inline bool LRectContainsRect(const LNativeRect& outer, const LNativeRect& inner) {
    if (LRectIsEmpty(inner)) return false;
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           LRectMaxX(inner) <= LRectMaxX(outer) && LRectMaxY(inner) <= LRectMaxY(outer);
}

inline bool LRectContainsPoint(const LNativeRect& r, LNativePoint p) {
    return p.x >= r.origin.x && p.x < LRectMaxX(r) && p.y >= r.origin.y && p.y < LRectMaxY(r);
}

// The common part; the empty rectangle when there is none.
inline LNativeRect LRectIntersection(const LNativeRect& a, const LNativeRect& b) {
    const double left = std::max(a.origin.x, b.origin.x);
    const double bottom = std::max(a.origin.y, b.origin.y);
    const double right = std::min(LRectMaxX(a), LRectMaxX(b));
    const double top = std::min(LRectMaxY(a), LRectMaxY(b));
    if (right <= left || top <= bottom) return LNativeRect{};
    return LMakeRect(left, bottom, right - left, top - bottom);
}

// Aligned to whole device pixels of scale: each edge to the nearest pixel,
// or inward (left and bottom up, right and top down).
enum class LAlign { kNearest, kInward };
inline LNativeRect LBackingAlignedRect(const LNativeRect& r, double scale, LAlign align) {
    if (scale <= 0) scale = 1;
    double left = r.origin.x * scale, bottom = r.origin.y * scale;
    double right = LRectMaxX(r) * scale, top = LRectMaxY(r) * scale;
    if (align == LAlign::kNearest) {
        left = std::round(left), bottom = std::round(bottom), right = std::round(right), top = std::round(top);
    } else {
        left = std::ceil(left), bottom = std::ceil(bottom), right = std::floor(right), top = std::floor(top);
        right = std::max(right, left);
        top = std::max(top, bottom);
    }
    return LMakeRect(left / scale, bottom / scale, (right - left) / scale, (top - bottom) / scale);
}
