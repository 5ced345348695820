#pragma once
// The arithmetic of a window's four units for one backing scale factor:
// pixels, points (pixels / scale), character units (the system font's cell)
// and dialog units (2 points). Conversions truncate toward zero, or add 0.5
// first where rounding is asked for. LMacWindow applies them with its own
// scale and cell.

#include "mac/shell/native_geometry.h"

// The scale a conversion uses: below 1, or not a number, counts as 1.
double LUsableBackingScale(double scale);

int LPixelsFromPointsTruncated(int points, double scale);
int LPixelsFromPointsRounded(double points, double scale);
double LPixelsFromPointsFloat(double points, double scale);
double LPointsFromPixels(double pixels, double scale);
// units x the cell's pixels, multiplied in single precision, + 0.5.
int LPixelsFromCharacterUnits(float units, float cellPixels);
// 2 points a unit, truncated; both axes alike.
int LPixelsFromDialogUnits(int units, double scale);

LNativeRect LPointsRectFromPixels(int x, int y, int width, int height, double scale);
void LPixelsFromPointsRect(const LNativeRect& rect, double scale, int& x, int& y, int& width, int& height);
void LPixelsFromPointsPoint(LNativePoint point, double scale, int& x, int& y);
