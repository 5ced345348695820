/*
 * Draws a dark-theme slider cell in the cell's points. A rounded bar across the cell's vertical
 * middle is outlined, then filled with grey, a two-colour horizontal gradient or one hue column
 * per point, and veiled when the cell is disabled. The fill helpers save the graphics state, clip
 * to the bar's rounded path so colour stays inside the corners, and restore the state afterwards.
 * The knob is handled separately: LSliderCellDarkKnobPlace moves the platform's rectangle,
 * LSliderCellDarkKnobRect centres the 11 x 13 image in it, and LSliderCellDarkDrawKnob reports
 * false when there is no image to draw.
 */
#include "mac/controls/sliders/slider_cell_dark.h"

#include <numbers>

namespace {

constexpr double kBarInset = 8;
constexpr double kBarHeight = 6;
constexpr double kBarRadius = 3;
constexpr double kKnobWidth = 11;
constexpr double kKnobHeight = 13;
constexpr double kDisabledAlpha = 150.0 / 255.0;

// BeginPath drops any earlier path, so every fill, stroke or clip gets exactly this shape. Each
// AddArcToPoint rounds one corner, turning clockwise from the top edge. With radius 3 on a 6-point
// bar, the ends are half circles.
void AddRoundedRect(CGContext& ctx, const CGRect& rect, double radius) {
    const double l = rect.origin.x, t = rect.origin.y;
    const double r = l + rect.size.width, b = t + rect.size.height;
    ctx.BeginPath();
    ctx.MoveToPoint(l + radius, t);
    ctx.AddArcToPoint(r, t, r, b, radius);
    ctx.AddArcToPoint(r, b, l, b, radius);
    ctx.AddArcToPoint(l, b, l, t, radius);
    ctx.AddArcToPoint(l, t, r, t, radius);
    ctx.ClosePath();
}

void SetFill(CGContext& ctx, LGuiColor c, double alpha) { ctx.SetRGBFillColor(c.GetRedf(), c.GetGreenf(), c.GetBluef(), alpha); }

void SetStroke(CGContext& ctx, LGuiColor c, double alpha) {
    ctx.SetRGBStrokeColor(c.GetRedf(), c.GetGreenf(), c.GetBluef(), alpha);
}

void FillHueColumns(CGContext& ctx, const CGRect& r, const CGRect& bar) {
    ctx.SaveGState();
    AddRoundedRect(ctx, bar, kBarRadius);
    ctx.Clip(zephon::paint::FillRule::Winding);
    // The column count comes from the whole cell width, truncated, not from the bar. The clip then
    // trims the columns to the bar. For a cell 100 points wide, column 50 gets hue 0.5.
    const int n = int(r.size.width);
    for (int i = 0; i < n; ++i) {
        const LColourRGB rgb = LSliderCellDarkHueColumn(i, n);
        ctx.SetRGBFillColor(rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0, 1.0);
        // The columns count from the cell's own x 0, not from r's left.
        ctx.FillRect(zephon::paint::MakeRect(i, r.origin.y, 1.0, r.size.height));
    }
    ctx.RestoreGState();
}

void FillGradient(CGContext& ctx, const CGRect& bar, LGuiColor first, LGuiColor second) {
    ctx.SaveGState();
    AddRoundedRect(ctx, bar, kBarRadius);
    ctx.Clip(zephon::paint::FillRule::Winding);
    zephon::paint::Gradient gradient;
    // The gradient runs along the bar's horizontal centre line. With extend set, the end colours
    // also cover anything past the endpoints inside the clip.
    const double y = bar.origin.y + bar.size.height / 2;
    gradient.start = zephon::paint::Point{bar.origin.x, y};
    gradient.end = zephon::paint::Point{bar.origin.x + bar.size.width, y};
    gradient.stops = {{0.0, first.GetRedf(), first.GetGreenf(), first.GetBluef(), 1.0},
                      {1.0, second.GetRedf(), second.GetGreenf(), second.GetBluef(), 1.0}};
    gradient.extend = true;
    ctx.DrawGradient(gradient);
    ctx.RestoreGState();
}

}  // namespace

LColourRGB LSliderCellDarkHueColumn(int i, int n) {
    LColourRGB rgb;
    // With n of 0 or below, every column gets hue 0 instead of dividing by zero.
    rgb = LColourHLS{n > 0 ? double(i) / n : 0.0, 1.0, 0.5};
    return rgb;
}

// For a cell at (0, 0) sized 100 x 21, the bar is at x 8, y 7.5, with width 84 and height 6.
CGRect LSliderCellDarkBarRect(const CGRect& r) {
    return zephon::paint::MakeRect(r.origin.x + kBarInset, r.origin.y + r.size.height / 2 - kBarHeight / 2,
                                   r.size.width - 2 * kBarInset, kBarHeight);
}

void LSliderCellDarkDrawBar(CGContext& ctx, const CGRect& r, const LSliderCellDarkFilling& filling, bool enabled) {
    const CGRect bar = LSliderCellDarkBarRect(r);
    ctx.SaveGState();
    // The outline is stroked before the fill, so the fill paints over the inner half of the
    // 1-point line.
    ctx.SetLineWidth(1.0);
    AddRoundedRect(ctx, bar, kBarRadius);
    SetStroke(ctx, LGuiColor(32, 32, 32), 1.0);
    ctx.StrokePath();
    if (filling.hue) {
        FillHueColumns(ctx, r, bar);
    } else if (filling.first && filling.second) {
        FillGradient(ctx, bar, *filling.first, *filling.second);
    } else {
        AddRoundedRect(ctx, bar, kBarRadius);
        SetFill(ctx, LGuiColor(64, 64, 64), 1.0);
        ctx.FillPath(zephon::paint::FillRule::Winding);
    }
    // The disabled veil is grey 75 at alpha 150/255, laid over whichever filling was drawn, first
    // as an outline and then as a fill.
    if (!enabled) {
        AddRoundedRect(ctx, bar, kBarRadius);
        SetStroke(ctx, LGuiColor(75, 75, 75), kDisabledAlpha);
        ctx.StrokePath();
        AddRoundedRect(ctx, bar, kBarRadius);
        SetFill(ctx, LGuiColor(75, 75, 75), kDisabledAlpha);
        ctx.FillPath(zephon::paint::FillRule::Winding);
    }
    // Restoring the state undoes the line width, the colours and any clip set above.
    ctx.RestoreGState();
}

CGRect LSliderCellDarkKnobPlace(const CGRect& platformKnob) {
    CGRect k = platformKnob;
    // With y pointing down, adding 5 moves the knob 5 points lower.
    k.origin.y += 5;
    return k;
}

CGRect LSliderCellDarkKnobRect(const CGRect& k) {
    // A 21 x 21 rectangle gives dx 5 and dy 4, so the image is 11 x 13 at (x+5, y+4). A smaller
    // rectangle gives negative offsets, and the image still stays 11 x 13 centred on it.
    const double dx = (k.size.width - kKnobWidth) / 2, dy = (k.size.height - kKnobHeight) / 2;
    return zephon::paint::MakeRect(k.origin.x + dx, k.origin.y + dy, k.size.width - 2 * dx, k.size.height - 2 * dy);
}

bool LSliderCellDarkDrawKnob(CGContext& ctx, const CGRect& k, const LGuiJPG& image, bool enabled) {
    if (!image.IsValid()) return false;
    LGuiCocoaImage picture;
    picture.AssignAndRetain(image.GetCocoaImage());
    // A disabled knob is drawn at alpha 150/255, the same as the bar's veil.
    picture.Draw(&ctx, LSliderCellDarkKnobRect(k), CGRect{}, enabled ? 1.0 : kDisabledAlpha);
    return true;
}
