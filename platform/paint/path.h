#pragma once
// A vector path as plain data (the platform's mutable path): sub-paths of
// moves, lines, cubic curves and closes, in the coordinates they were given
// in. A graphics context transforms them by its current transform when the
// path is added to it. Copies are independent.

#include <vector>

#include "platform/paint/geometry.h"

namespace zephon::paint {

class Path {
public:
    enum class Kind { Move, Line, Curve, Close };

    // A curve keeps its two control points and its end point in that order;
    // the other kinds use points[0] (a close uses none).
    struct Element {
        Kind kind = Kind::Move;
        Point points[3];
        bool operator==(const Element& other) const;
    };

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void Close();
    // A closed sub-path: origin, then along the width, then the height.
    void AddRect(const Rect& rect);
    // Four cubic curves through the midpoints of the rectangle's sides.
    void AddEllipseInRect(const Rect& rect);
    // Every element of the other path, mapped through the transform.
    void AddPath(const Path& other, const AffineTransform& transform = AffineTransform::Identity());

    bool IsEmpty() const { return elements_.empty(); }
    const std::vector<Element>& Elements() const { return elements_; }
    // Of every point, control points included; all zero for an empty path.
    Rect BoundingBox() const;

    bool operator==(const Path& other) const { return elements_ == other.elements_; }

private:
    std::vector<Element> elements_;
};

}  // namespace zephon::paint
