/*
 * Applies brush colours to a context, stores gradient stops and builds pens. Every brush kind,
 * gradients and textures included, sets only its plain fill colour when applied, and gradient
 * brushes keep that colour equal to their first stop.
 */
#include "mac/paint/gui_brush.h"

void LGuiBrush::Apply(CGContext* context) const {
    if (context != nullptr) context->SetRGBFillColor(GetRedf(), GetGreenf(), GetBluef(), GetAlphaf());
}

// Nothing is undone here, so the fill colour set by Apply stays on the context.
void LGuiBrush::Restore(CGContext*) const {}

bool LGuiBrushGradientStops::AddStop(const LGuiColorAlpha& colour, float position) {
    // Stops are stored in the order they are added, and positions are neither sorted nor checked,
    // so callers must add them in ascending order.
    if (stopCount >= kLGuiBrushMaxStops) return false;
    stopColors[stopCount] = colour;
    stopPositions[stopCount] = position;
    ++stopCount;
    return true;
}

LGuiColorAlpha LGuiBrushGradientStops::GetStopColor(unsigned long i) const {
    if (stopCount == 0) return LGuiColorAlpha();
    // With 3 stops, index 5 reads stop 2.
    return stopColors[i < stopCount ? i : stopCount - 1];
}

float LGuiBrushGradientStops::GetStopPosition(unsigned long i) const {
    if (stopCount == 0) return 0;
    return stopPositions[i < stopCount ? i : stopCount - 1];
}

LGuiBrushGradientLinear::LGuiBrushGradientLinear(const LPointTemplate<float>& start, const LPointTemplate<float>& end)
    : LGuiBrush(LGuiColorAlpha()), startPoint(start), endPoint(end) {
    type = kLGuiBrushGradientLinear;
}

bool LGuiBrushGradientLinear::AddStop(const LGuiColorAlpha& colour, float position) {
    // Only the first stop sets the plain colour, so a brush given red and then blue applies as
    // red.
    if (GetStopCount() == 0) color = colour;
    return LGuiBrushGradientStops::AddStop(colour, position);
}

LGuiBrushGradientRadial::LGuiBrushGradientRadial(const LPointTemplate<float>& centre, float rx, float ry)
    : LGuiBrush(LGuiColorAlpha()), centerPoint(centre), radiusX(rx), radiusY(ry) {
    type = kLGuiBrushGradientRadial;
}

bool LGuiBrushGradientRadial::AddStop(const LGuiColorAlpha& colour, float position) {
    if (GetStopCount() == 0) color = colour;
    return LGuiBrushGradientStops::AddStop(colour, position);
}

LGuiTextureBrush::LGuiTextureBrush(const LGuiImage& image, const CGAffineTransform& patternMatrix)
    : LGuiBrush(LGuiColorAlpha()), bitmap(image), matrix(patternMatrix) {
    type = kLGuiBrushTexture;
}

LGuiPen::LGuiPen(LGuiColorRef colour, int penWidth) : LGuiPen(colour, penWidth, false) {}

LGuiPen::LGuiPen(LGuiColorRef colour, int penWidth, bool dashedLine)
    : dashed(dashedLine), color(colour), width(penWidth > 0 ? penWidth : 1) {}
