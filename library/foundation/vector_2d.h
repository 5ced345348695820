#pragma once
// A direction or displacement in the plane. The float form carries the
// arithmetic the painting code needs; the int form is only a pair.

#include <cmath>
#include <concepts>

template <class T>
class LVector2DTemplate {
public:
    LVector2DTemplate() = default;
    LVector2DTemplate(T xValue, T yValue) : x(xValue), y(yValue) {}

    LVector2DTemplate operator-(const LVector2DTemplate& other) const
        requires std::floating_point<T>
    {
        return LVector2DTemplate(x - other.x, y - other.y);
    }

    // The sum stays in T; only the root is taken in double.
    T GetVectorMagnitude() const
        requires std::floating_point<T>
    {
        const T sum = x * x + y * y;
        return static_cast<T>(std::sqrt(static_cast<double>(sum)));
    }

    // A zero vector has no direction and is left as it is.
    void Normalize()
        requires std::floating_point<T>
    {
        const T magnitude = GetVectorMagnitude();
        if (magnitude == 0) return;
        *this *= T(1) / magnitude;
    }

    T DotProduct(const LVector2DTemplate& other) const
        requires std::floating_point<T>
    {
        return x * other.x + y * other.y;
    }

    LVector2DTemplate& operator*=(T factor)
        requires std::floating_point<T>
    {
        x *= factor;
        y *= factor;
        return *this;
    }

    T x = 0;
    T y = 0;
};
