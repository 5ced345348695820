#pragma once
// A rectangle held as a platform path, for clipping: always exactly one
// rectangle, replaced by each SetRegion.

#include "library/foundation/bounding_box.h"
#include "mac/paint/cg_types.h"

class LPaintRegion {
public:
    explicit LPaintRegion(const LBoundingBox2T<float>& box) { SetRegion(box); }

    void SetRegion(const LBoundingBox2T<float>& box) { SetRegion(box.left, box.top, box.right, box.bottom); }
    void SetRegion(float left, float top, float right, float bottom);
    // The path itself, not a copy.
    const CGPath& GetPath() const { return path; }

private:
    CGPath path;
};
