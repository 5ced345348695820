#pragma once
// A point of the plane, as a plain value. The int form is only a pair of
// coordinates; the float form also reads, writes and moves them one by one.

#include <concepts>
#include <cstdint>

template <class T>
class LPointTemplate {
public:
    LPointTemplate() = default;
    LPointTemplate(T xValue, T yValue) : x(xValue), y(yValue) {}
    LPointTemplate(const LPointTemplate&) = default;
    LPointTemplate& operator=(const LPointTemplate&) = default;

    void Set(T xValue, T yValue) {
        x = xValue;
        y = yValue;
    }

    void SetX(T value)
        requires std::floating_point<T>
    {
        x = value;
    }
    void SetY(T value)
        requires std::floating_point<T>
    {
        y = value;
    }
    T GetX() const
        requires std::floating_point<T>
    {
        return x;
    }
    T GetY() const
        requires std::floating_point<T>
    {
        return y;
    }

    void Offset(T dx, T dy)
        requires std::floating_point<T>
    {
        x += dx;
        y += dy;
    }

    T x = 0;
    T y = 0;
};

// The integer point of the window layer: x, then y.
using LPoint = LPointTemplate<int32_t>;
