/*
 * Rebuilds the path as a single rectangle, with width and height derived in double.
 */
#include "mac/paint/paint_region.h"

void LPaintRegion::SetRegion(float left, float top, float right, float bottom) {
    if (!path.IsEmpty()) path = CGPath();
    path.AddRect(zephon::paint::MakeRect(left, top, double(right) - left, double(bottom) - top));
}
