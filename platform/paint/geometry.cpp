/*
 * Implements the geometry helpers declared in geometry.h. Rectangle bounds accept negative sizes,
 * and transform products follow the header's row-vector convention, in which the left operand acts
 * first.
 */
#include "platform/paint/geometry.h"

#include <algorithm>
#include <cmath>

namespace zephon::paint {

bool Rect::IsInfinite() const { return std::isinf(size.width) || std::isinf(size.height); }

// A negative width puts the origin on the right. Origin x 10 with width -4 gives MinX 6 and MaxX
// 10.
double Rect::MinX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::MaxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::MinY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::MaxY() const { return std::max(origin.y, origin.y + size.height); }

AffineTransform AffineTransform::Concat(const AffineTransform& t) const {
    // This is the row-vector product this × t, so this transform acts first. Translation(5,
    // 0).Concat(Scaling(2, 2)) gives tx = 5·2 + 0 + 0 = 10, so (0, 0) lands on (10, 0).
    return {a * t.a + b * t.c,   a * t.b + b * t.d,   c * t.a + d * t.c,
            c * t.b + d * t.d,   tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

bool AffineTransform::IsInvertible() const {
    const double det = Determinant();
    // A NaN determinant passes the `!= 0` test but fails isfinite, so it counts as not invertible.
    return det != 0 && std::isfinite(det);
}

AffineTransform AffineTransform::Inverted() const {
    if (!IsInvertible()) return *this;
    const double det = Determinant();
    // The adjugate of the 2×2 part divided by the determinant. The new translation is the old one
    // pushed through that inverse and negated. Scaling(2, 4) inverts to a = 0.5, d = 0.25.
    const double ia = d / det;
    const double ib = -b / det;
    const double ic = -c / det;
    const double id = a / det;
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

// Compares every field exactly, so a value off by rounding is not the identity.
bool AffineTransform::IsIdentity() const { return *this == Identity(); }

Point AffineTransform::Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Size AffineTransform::ApplyToSize(Size s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

}  // namespace zephon::paint
