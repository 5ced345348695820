#pragma once
// Font sizes between pixels and points travel through one ratio: the height
// of the system font's 62-character test text over the system font size,
// measured once per process (17/13 when it cannot be measured). Millimetres
// convert at 72 points per inch.

#include "mac/paint/cg_types.h"

class LPaintContext;

inline constexpr float kLFontSizeRatioFallback = 1.3076923f;

// The platform's system font size in points.
float LMacSystemFontSize();
// The average character width and the line height of the system font, in
// points.
CGSize LMacCharacterSize();
float LMacFontSizeGetRatio();
// The ratio from a measured character-cell height and a system font size;
// the fallback when either is 0.
float LMacFontSizeRatioFrom(double cellHeight, float systemFontSize);
float LMacFontSizeFromPixels(int pixels);
int LMacFontPixelsFromSize(float points);
double LUnitsMillimetersToPoints(double millimeters);
double LUnitsPointsToMillimeters(double points);
// The font of the context's control, 1.25 times larger or 0.85 times smaller.
void SetFontSize(LPaintContext& context, bool larger);
