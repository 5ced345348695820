/*
 * Implements the unit conversions declared alongside. Each one clamps the scale through
 * LUsableBackingScale first, so a scale of 0, 0.5 or NaN acts as 1 and no division sees zero. The
 * rounded forms add 0.5 and truncate. The rectangle and point forms convert each coordinate on its
 * own.
 */
#include "mac/shell/window_units.h"

#include <cmath>

namespace {

int Rounded(double value) { return int(value + 0.5); }

}  // namespace

// The isnan test is needed because NaN compares false with 1 and would otherwise pass through. For
// example, 0.5 gives 1 and 2 stays 2.
double LUsableBackingScale(double scale) { return std::isnan(scale) || scale < 1 ? 1 : scale; }

// Truncates the product: 5 points at scale 1.5 give int(7.5) = 7.
int LPixelsFromPointsTruncated(int points, double scale) { return int(points * LUsableBackingScale(scale)); }

int LPixelsFromPointsRounded(double points, double scale) { return Rounded(points * LUsableBackingScale(scale)); }

double LPixelsFromPointsFloat(double points, double scale) { return points * LUsableBackingScale(scale); }

double LPointsFromPixels(double pixels, double scale) { return pixels / LUsableBackingScale(scale); }

// Example: 3.5 units with an 8-pixel cell give 28.0 in single precision, and 28.5 truncates to 28.
int LPixelsFromCharacterUnits(float units, float cellPixels) {
    const float product = units * cellPixels;
    return int(product + 0.5f);
}

// Doubles the units into points first: 3 units at scale 1.5 give int(6 x 1.5) = 9.
int LPixelsFromDialogUnits(int units, double scale) { return LPixelsFromPointsTruncated(2 * units, scale); }

// Divides by the clamped scale, so the divisor is never zero: 3 pixels at scale 2 give 1.5 points.
LNativeRect LPointsRectFromPixels(int x, int y, int width, int height, double scale) {
    const double s = LUsableBackingScale(scale);
    return LMakeRect(x / s, y / s, width / s, height / s);
}

void LPixelsFromPointsRect(const LNativeRect& rect, double scale, int& x, int& y, int& width, int& height) {
    x = LPixelsFromPointsRounded(rect.origin.x, scale);
    y = LPixelsFromPointsRounded(rect.origin.y, scale);
    width = LPixelsFromPointsRounded(rect.size.width, scale);
    height = LPixelsFromPointsRounded(rect.size.height, scale);
}

void LPixelsFromPointsPoint(LNativePoint point, double scale, int& x, int& y) {
    x = LPixelsFromPointsRounded(point.x, scale);
    y = LPixelsFromPointsRounded(point.y, scale);
}
