#pragma once
// Plain geometry of the drawing layer, in doubles: points, sizes, rectangles
// given by origin and size, and the affine transform of a graphics context.
// A transform maps a row vector (x, y, 1) through
//     | a  b  0 |
//     | c  d  0 |
//     | tx ty 1 |
// so x' = a x + c y + tx and y' = b x + d y + ty.

#include <limits>

namespace zephon::paint {

struct Point {
    double x = 0;
    double y = 0;
};

struct Size {
    double width = 0;
    double height = 0;
};

struct Rect {
    Point origin;
    Size size;

    // Stands for the whole plane: a context replaces it by its clip bounds.
    static Rect Infinite() {
        const double inf = std::numeric_limits<double>::infinity();
        return Rect{{-inf, -inf}, {inf, inf}};
    }
    bool IsInfinite() const;
    double MinX() const;
    double MaxX() const;
    double MinY() const;
    double MaxY() const;
};

inline Rect MakeRect(double x, double y, double width, double height) { return Rect{{x, y}, {width, height}}; }

struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform Identity() { return {}; }
    static AffineTransform Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    // This transform first, then `then`.
    AffineTransform Concat(const AffineTransform& then) const;
    double Determinant() const { return a * d - b * c; }
    bool IsInvertible() const;
    // A transform that cannot be inverted comes back unchanged.
    AffineTransform Inverted() const;
    bool IsIdentity() const;
    Point Apply(Point p) const;
    // The linear part only.
    Size ApplyToSize(Size s) const;

    bool operator==(const AffineTransform&) const = default;
};

}  // namespace zephon::paint
