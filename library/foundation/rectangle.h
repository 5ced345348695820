#pragma once
// Integer rectangles of the views (y growing downward) and the double
// rectangle of the GPU quads. A rectangle holds the pixels from left to
// right - 1 and from top to bottom - 1: its right and bottom edges are
// outside. Nothing keeps left <= right or top <= bottom.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class LRectangle : public RECT {
public:
    LRectangle() : RECT{0, 0, 0, 0} {}
    LRectangle(int32_t leftValue, int32_t topValue, int32_t rightValue, int32_t bottomValue)
        : RECT{leftValue, topValue, rightValue, bottomValue} {}
    LRectangle(const LRectangle&) = default;
    LRectangle& operator=(const LRectangle&) = default;
    LRectangle(const RECT& rect) : RECT(rect) {}

    RECT& GetRectRef() { return *this; }
    const RECT& GetRectRef() const { return *this; }

    int32_t GetLeft() const { return left; }
    int32_t GetTop() const { return top; }
    int32_t GetRight() const { return right; }
    int32_t GetBottom() const { return bottom; }
    int32_t GetWidth() const { return right - left; }
    int32_t GetHeight() const { return bottom - top; }

    void Clear() { SetLeftTopRightBottom(0, 0, 0, 0); }

    void SetLeftTopRightBottom(int32_t l, int32_t t, int32_t r, int32_t b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetLeftTopWidthHeight(int32_t l, int32_t t, int32_t w, int32_t h) { SetLeftTopRightBottom(l, t, l + w, t + h); }

    bool IsEmpty() const { return left >= right || top >= bottom; }

    // The right and bottom edges are outside the rectangle.
    bool Intersect(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }

    bool FitsInside(const LRectangle& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }

    // A copy moved, and shrunk where it is larger, to lie inside `bounds`;
    // an overhang on the left or top wins over one on the right or bottom.
    LRectangle ForceInside(const LRectangle& bounds) const {
        const int32_t width = std::min(GetWidth(), bounds.GetWidth());
        const int32_t height = std::min(GetHeight(), bounds.GetHeight());
        const int32_t newLeft = ForcedStart(left, right, width, bounds.left, bounds.right);
        const int32_t newTop = ForcedStart(top, bottom, height, bounds.top, bounds.bottom);
        return LRectangle(newLeft, newTop, newLeft + width, newTop + height);
    }

    // Each value is cut toward zero. The platform's rectangles can be
    // infinite or null (NaN); those are held to the int range (NaN as 0)
    // instead of being converted out of range.
    template <class R>
    void SetFromCGRect(const R& cgRect) {
        const int64_t x = CutToInt(cgRect.origin.x);
        const int64_t y = CutToInt(cgRect.origin.y);
        left = static_cast<int32_t>(x);
        top = static_cast<int32_t>(y);
        right = static_cast<int32_t>(HoldInRange(x + CutToInt(cgRect.size.width)));
        bottom = static_cast<int32_t>(HoldInRange(y + CutToInt(cgRect.size.height)));
    }

    template <class R>
    static LRectangle RectangleFromCGRect(const R& cgRect) {
        LRectangle rect;
        rect.SetFromCGRect(cgRect);
        return rect;
    }

    // The platform rectangle type is a template argument so that this plain
    // value type does not depend on the platform layer that defines it.
    template <class R>
    R GetCGRect() const {
        R rect{};
        rect.origin.x = left;
        rect.origin.y = top;
        rect.size.width = static_cast<double>(right) - left;
        rect.size.height = static_cast<double>(bottom) - top;
        return rect;
    }

private:
    static int32_t ForcedStart(int32_t start, int32_t end, int32_t size, int32_t boundsStart, int32_t boundsEnd) {
        if (start < boundsStart) return boundsStart;
        if (end > boundsEnd) return boundsEnd - size;
        return start;
    }

    static int64_t HoldInRange(int64_t value) {
        return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    }

    static int64_t CutToInt(double value) {
        if (std::isnan(value)) return 0;
        const double held = std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
        return static_cast<int64_t>(held);
    }
};

// Constructed from its four edges only; the GPU code reads the fields.
class LRectangleD {
public:
    LRectangleD(double leftValue, double topValue, double rightValue, double bottomValue)
        : left(leftValue), top(topValue), right(rightValue), bottom(bottomValue) {}

    double left;
    double top;
    double right;
    double bottom;
};
