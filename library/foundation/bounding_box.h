#pragma once
// An axis-aligned box given by its four edges, y growing downward. Nothing
// keeps left <= right or top <= bottom: a reversed box is "not valid", and a
// box without area is "empty". Edges count as inside for every test here.
// The float form adds the editing and union operations of the layout code.

#include <algorithm>
#include <concepts>

#include "library/foundation/point.h"

template <class T>
class LBoundingBox2T {
public:
    LBoundingBox2T() = default;
    LBoundingBox2T(T leftValue, T topValue, T rightValue, T bottomValue)
        : left(leftValue), top(topValue), right(rightValue), bottom(bottomValue) {}
    LBoundingBox2T(const LBoundingBox2T&) = default;
    LBoundingBox2T& operator=(const LBoundingBox2T&) = default;

    LBoundingBox2T(const LPointTemplate<T>& leftTop, T width, T height)
        requires std::floating_point<T>
        : left(leftTop.x), top(leftTop.y), right(leftTop.x + width), bottom(leftTop.y + height) {}

    T GetLeft() const { return left; }
    T GetTop() const { return top; }
    T GetRight() const { return right; }
    T GetBottom() const { return bottom; }
    T GetWidth() const { return right - left; }
    T GetHeight() const { return bottom - top; }

    bool IsValid() const { return GetWidth() >= 0 && GetHeight() >= 0; }
    bool IsEmpty() const { return GetWidth() <= 0 || GetHeight() <= 0; }

    bool Contains(const LBoundingBox2T& box) const {
        return box.left >= left && box.right <= right && box.top >= top && box.bottom <= bottom;
    }

    // Boxes that only share an edge intersect.
    bool Intersects(const LBoundingBox2T& box) const {
        return right >= box.left && box.right >= left && bottom >= box.top && box.bottom >= top;
    }

    // Touching boxes give a box of width or height 0; disjoint ones the
    // all-zero box.
    LBoundingBox2T GetIntersection(const LBoundingBox2T& box) const {
        if (!Intersects(box)) return LBoundingBox2T();
        return LBoundingBox2T(std::max(left, box.left), std::max(top, box.top), std::min(right, box.right),
                              std::min(bottom, box.bottom));
    }

    void Set(T leftValue, T topValue, T rightValue, T bottomValue)
        requires std::floating_point<T>
    {
        left = leftValue;
        top = topValue;
        right = rightValue;
        bottom = bottomValue;
    }
    void SetLeft(T value)
        requires std::floating_point<T>
    {
        left = value;
    }
    void SetTop(T value)
        requires std::floating_point<T>
    {
        top = value;
    }
    void SetRight(T value)
        requires std::floating_point<T>
    {
        right = value;
    }
    void SetBottom(T value)
        requires std::floating_point<T>
    {
        bottom = value;
    }
    void SetWidth(T width)
        requires std::floating_point<T>
    {
        right = left + width;
    }
    void SetHeight(T height)
        requires std::floating_point<T>
    {
        bottom = top + height;
    }

    T GetCenterX() const
        requires std::floating_point<T>
    {
        return (left + right) / 2;
    }
    T GetCenterY() const
        requires std::floating_point<T>
    {
        return (top + bottom) / 2;
    }

    void Offset(T dx, T dy)
        requires std::floating_point<T>
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    LBoundingBox2T GetOffset(T dx, T dy) const
        requires std::floating_point<T>
    {
        LBoundingBox2T box(*this);
        box.Offset(dx, dy);
        return box;
    }

    // Puts the left-top corner on (x, y) and keeps the size.
    void Move(T x, T y)
        requires std::floating_point<T>
    {
        Offset(x - left, y - top);
    }

    void Scale(T factor)
        requires std::floating_point<T>
    {
        left *= factor;
        top *= factor;
        right *= factor;
        bottom *= factor;
    }

    void Pad(T d)
        requires std::floating_point<T>
    {
        left -= d;
        top -= d;
        right += d;
        bottom += d;
    }
    LBoundingBox2T GetPadded(T dx, T dy) const
        requires std::floating_point<T>
    {
        return LBoundingBox2T(left - dx, top - dy, right + dx, bottom + dy);
    }

    // Point test; the right and bottom edges are inside too.
    bool Intersects(T x, T y) const
        requires std::floating_point<T>
    {
        return left <= x && x <= right && top <= y && y <= bottom;
    }

    bool operator==(const LBoundingBox2T& box) const
        requires std::floating_point<T>
    {
        return left == box.left && top == box.top && right == box.right && bottom == box.bottom;
    }
    bool operator!=(const LBoundingBox2T& box) const
        requires std::floating_point<T>
    {
        return !(*this == box);
    }

    // The plain union of the edges, whatever either box holds.
    LBoundingBox2T operator+(const LBoundingBox2T& box) const
        requires std::floating_point<T>
    {
        return LBoundingBox2T(std::min(left, box.left), std::min(top, box.top), std::max(right, box.right),
                              std::max(bottom, box.bottom));
    }

    // Growing by a box without area changes nothing, and a box that holds no
    // area yet is replaced, so an all-zero start does not drag the union to
    // the origin.
    LBoundingBox2T& operator+=(const LBoundingBox2T& box)
        requires std::floating_point<T>
    {
        if (!box.IsValid() || box.IsEmpty()) return *this;
        if (IsValid() && !IsEmpty()) {
            *this = *this + box;
            return *this;
        }
        *this = box;
        return *this;
    }

    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;
};
