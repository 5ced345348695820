#pragma once
// The dark look of a track bar's cell, drawn in the cell's points (y down):
// a 6-point rounded bar across the middle of the cell rectangle, filled in
// grey, a left-to-right gradient or a hue column per point, and an 11 x 13
// point knob image. A disabled cell veils its bar and dims its knob.

#include <optional>

#include "mac/paint/cg_types.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/gui_image.h"

// How the bar is filled: hue columns win over a gradient, which needs both
// colours; otherwise grey 64.
struct LSliderCellDarkFilling {
    bool hue = false;
    std::optional<LGuiColor> first;
    std::optional<LGuiColor> second;
};

// The colour of hue column i of n: hue i / n, full saturation, lightness 0.5.
LColourRGB LSliderCellDarkHueColumn(int i, int n);

// The bar's rounded rectangle (radius 3) for a cell rectangle r.
CGRect LSliderCellDarkBarRect(const CGRect& r);
void LSliderCellDarkDrawBar(CGContext& ctx, const CGRect& r, const LSliderCellDarkFilling& filling, bool enabled);

// The platform's knob rectangle as the theme places it: 5 points lower.
CGRect LSliderCellDarkKnobPlace(const CGRect& platformKnob);
// The knob image's rectangle: 11 x 13 points centred in k.
CGRect LSliderCellDarkKnobRect(const CGRect& k);
// Draws the image into the knob rectangle of k; false (nothing drawn) when
// the image is empty, so the caller draws the platform's knob.
bool LSliderCellDarkDrawKnob(CGContext& ctx, const CGRect& k, const LGuiJPG& image, bool enabled);
