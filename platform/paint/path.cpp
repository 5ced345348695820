/*
 * Records path elements in a vector and derives shapes and bounds from them. Each builder appends
 * one Element per call, and AddRect and AddEllipseInRect are made of those builders. AddPath
 * copies elements through a transform. Equality and BoundingBox look only at the points each kind
 * uses, as PointCount reports.
 */
#include "platform/paint/path.h"

#include <algorithm>

namespace zephon::paint {

namespace {

// The control distance that makes a cubic curve follow a quarter circle.
constexpr double kKappa = 0.5522847498307936;

Path::Element MakeElement(Path::Kind kind, Point p0 = {}, Point p1 = {}, Point p2 = {}) {
    Path::Element element;
    element.kind = kind;
    element.points[0] = p0;
    element.points[1] = p1;
    element.points[2] = p2;
    return element;
}

// The number of meaningful entries in points for each kind.
int PointCount(Path::Kind kind) {
    switch (kind) {
        case Path::Kind::Move:
        case Path::Kind::Line:
            return 1;
        case Path::Kind::Curve:
            return 3;
        case Path::Kind::Close:
            return 0;
    }
    return 0;
}

}  // namespace

// Compares only the points the kind uses, so two closes are equal whatever their unused points
// hold.
bool Path::Element::operator==(const Element& other) const {
    if (kind != other.kind) return false;
    for (int i = 0; i < PointCount(kind); ++i) {
        if (points[i].x != other.points[i].x || points[i].y != other.points[i].y) return false;
    }
    return true;
}

void Path::MoveTo(double x, double y) { elements_.push_back(MakeElement(Kind::Move, {x, y})); }

void Path::LineTo(double x, double y) { elements_.push_back(MakeElement(Kind::Line, {x, y})); }

void Path::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    elements_.push_back(MakeElement(Kind::Curve, {c1x, c1y}, {c2x, c2y}, {x, y}));
}

void Path::Close() { elements_.push_back(MakeElement(Kind::Close)); }

void Path::AddRect(const Rect& rect) {
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    MoveTo(x, y);
    LineTo(x + rect.size.width, y);
    LineTo(x + rect.size.width, y + rect.size.height);
    LineTo(x, y + rect.size.height);
    Close();
}

// Starts at the right midpoint and passes through the bottom, left and top midpoints before
// closing. For rect 0,0,2,2 the first curve runs from (2,1) through controls (2,1.552) and
// (1.552,2) to (1,2).
void Path::AddEllipseInRect(const Rect& rect) {
    const double rx = rect.size.width / 2;
    const double ry = rect.size.height / 2;
    const double cx = rect.origin.x + rx;
    const double cy = rect.origin.y + ry;
    const double kx = rx * kKappa;
    const double ky = ry * kKappa;
    MoveTo(cx + rx, cy);
    CurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    CurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    CurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    CurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    Close();
}

void Path::AddPath(const Path& other, const AffineTransform& transform) {
    // A path added to itself is copied first, because pushing onto elements_ while looping over it
    // would invalidate the loop.
    if (&other == this) {
        const Path copy = other;
        AddPath(copy, transform);
        return;
    }
    for (const Element& element : other.elements_) {
        Element mapped = element;
        for (int i = 0; i < PointCount(element.kind); ++i) mapped.points[i] = transform.Apply(element.points[i]);
        elements_.push_back(mapped);
    }
}

// The first point found sets all four extremes. An empty path, or one made only of closes, keeps
// them at zero and gives a zero rect at the origin.
Rect Path::BoundingBox() const {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Element& element : elements_) {
        for (int i = 0; i < PointCount(element.kind); ++i) {
            const Point p = element.points[i];
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
                continue;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return MakeRect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace zephon::paint
