#pragma once
// LBitmapVariationHelper: the disabled look (grey, half transparent) and the
// pressed look (darker) of a bitmap, made by per-pixel filters on the
// colour without its alpha multiplied in, one output representation for
// each representation of the source, in the same order.

#include "mac/paint/gui_image.h"

class LBitmapVariationHelper {
public:
    explicit LBitmapVariationHelper(const LGuiJPG& source);

    void CreateVariationDisabled(LGuiJPG& target);
    void CreateVariationDown(LGuiJPG& target);

    // Red, green and blue each become red x R + green x G + blue x B; the
    // alpha is multiplied by `alpha`. Clamped to 0..1.
    static CGImage ApplyGreyedTransparencyFilter(const CGImage& rep, float alpha, float red, float green, float blue);
    // Colour controls: saturation mixes each channel with the luminance
    // (1 keeps the colour, 0 gives grey), brightness is added, contrast
    // scales about mid-grey. Clamped to 0..1; the alpha is kept.
    static CGImage ApplyColorFilter(const CGImage& rep, float saturation, float brightness, float contrast);

private:
    template <class Filter>
    void CreateVariation(LGuiJPG& target, Filter filter);

    int width = 0;
    int height = 0;
    LGuiJPG source;
};
