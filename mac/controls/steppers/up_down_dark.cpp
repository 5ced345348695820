/*
 * Paints a dark-theme stepper and tracks its hover and pressed state. A character width (the
 * window's, or 8 pixels times the backing scale when there is no window) becomes metrics. The
 * metrics become a layout of the body, the halves and the arrow rectangles, which the static Draw
 * paints from a look struct. Each state setter stores its flag and marks the view for display, so
 * the next Draw uses it. The hit-test halves are kept apart, in points, and are set by the caller
 * or by SetBoundsFromView.
 */
#include "mac/controls/steppers/up_down_dark.h"

#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/window_units.h"

namespace {

// A stepper outside any window measures in the character cell of the
// standard font: 8 pixels a unit at each step of the backing scale.
constexpr float kStandardCharWidthPoints = 8.0f;

// Shrinks r by dx on the left and right and by dy on the top and bottom; negative values grow it
// instead.
RECT UpDownInset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

void UpDownDrawImage(CGContext& ctx, LDarkThemeImageResource resource, const RECT& r) {
    LPaintContext paint;
    paint.SetCGContext(&ctx);
    paint.SetInitialMatrixFromContext();
    LPaintSurface::DrawImage(paint, LDarkThemeSharedImage(resource), r.left, r.top, r.right - r.left,
                             r.bottom - r.top);
}

// The normal look goes from 92 at the top to 64 at the bottom. Hot is brighter, 125 to 75, and
// wins over clicked. Clicked swaps the normal colours, so the dark end is at the top.
void UpDownHalfGradient(CGContext& ctx, const RECT& half, bool hot, bool clicked) {
    LGuiColor top(92, 92, 92), bottom(64, 64, 64);
    if (hot) {
        top = LGuiColor(125, 125, 125), bottom = LGuiColor(75, 75, 75);
    } else if (clicked) {
        top = LGuiColor(64, 64, 64), bottom = LGuiColor(92, 92, 92);
    }
    LDarkThemeDrawGradient(ctx, half, top, bottom, true);
}

}  // namespace

// Each size is a count of character units converted at the given width. At 8 pixels a unit, the
// counts 1.375, 2.625, 0.25 and 0.75 come to 11, 21, 2 and 6 pixels when the conversion is a plain
// product.
LUpDownDarkMetrics LUpDownDarkMetrics::FromCharacterWidth(float pixels) {
    LUpDownDarkMetrics m;
    m.bodyWidth = LPixelsFromCharacterUnits(1.375f, pixels);
    m.bodyHeight = LPixelsFromCharacterUnits(2.625f, pixels);
    m.radius = LPixelsFromCharacterUnits(0.25f, pixels);
    m.arrowSide = LPixelsFromCharacterUnits(0.75f, pixels);
    return m;
}

LUpDownDarkGeometry LUpDownDarkLayout(const RECT& rect, const LUpDownDarkMetrics& metrics) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Take a 20 by 30 rectangle at the origin with an 11 by 21 body. Then dx = 9/2 = 4 and dy =
    // 9/2 = 4, so the body is {4,4,16,26}, 12 by 22. Integer halving of an odd surplus leaves the
    // extra pixel in the body.
    const int dx = w > metrics.bodyWidth ? (w - metrics.bodyWidth) / 2 : 1;
    const int dy = h > metrics.bodyHeight ? (h - metrics.bodyHeight) / 2 : 0;
    LUpDownDarkGeometry g;
    g.body = UpDownInset(rect, dx, dy);
    // The middle is rounded down, so with an odd body height the down half gets the extra pixel.
    const int middle = g.body.top + (g.body.bottom - g.body.top) / 2;
    g.up = RECT{g.body.left, g.body.top, g.body.right, middle};
    g.down = RECT{g.body.left, middle, g.body.right, g.body.bottom};
    // Both arrows are placed by the up half's margins.
    const int ax = (g.up.right - g.up.left - metrics.arrowSide) / 2;
    const int ay = (g.up.bottom - g.up.top - metrics.arrowSide) / 2;
    g.upArrow = UpDownInset(g.up, ax, ay);
    g.downArrow = UpDownInset(g.down, ax, ay);
    return g;
}

// The window is looked up once, here. Both arrow images are requested and the results discarded;
// Draw asks for them again.
LUpDownDark::LUpDownDark(LNativeView* view) : view_(view), window_(LMacWindow::GetControlParent(view)) {
    LDarkThemeSharedImage(kDarkThemeImageStepperUp);
    LDarkThemeSharedImage(kDarkThemeImageStepperDown);
}

void LUpDownDark::Draw(CGContext& ctx, const RECT& rect) {
    LUpDownDarkLook look;
    look.enabled = LMacWindow::IsControlEnabled(view_);
    look.upHot = upHot_;
    look.downHot = downHot_;
    look.upClicked = upClicked_;
    look.downClicked = downClicked_;
    // Without a parent window the width falls back to 8 times the usable backing scale, for
    // example 16 at scale 2.
    const float charWidth = window_ != nullptr ? window_->GetCharWidthPixels()
                                               : kStandardCharWidthPoints *
                                                     float(LUsableBackingScale(LMacWindow::GetBackingScaleFactor(view_)));
    Draw(ctx, rect, LUpDownDarkMetrics::FromCharacterWidth(charWidth), look);
}

void LUpDownDark::Draw(CGContext& ctx, const RECT& rect, const LUpDownDarkMetrics& metrics,
                       const LUpDownDarkLook& look) {
    const LUpDownDarkGeometry g = LUpDownDarkLayout(rect, metrics);
    const float r = float(metrics.radius);
    // The order matters. The light frame, one pixel larger to the right and bottom, goes under the
    // black frame, so it shows only along those two edges. The gradients are clipped to the
    // rounded body so the halves' square corners stay hidden.
    LDarkThemeFillRounded(ctx, g.body, LGuiColorAlpha(64, 64, 64, 255), r);
    // A light edge shows below and right of the black outline.
    const RECT lit{g.body.left, g.body.top, g.body.right + 1, g.body.bottom + 1};
    LDarkThemeDrawFrameRounded(ctx, lit, LGuiColor(75, 75, 75), r);
    LDarkThemeDrawFrameRounded(ctx, g.body, LGuiColor(0, 0, 0), r);
    if (look.enabled) {
        ctx.SaveGState();
        LDarkThemeCreateRoundedRectangle(ctx, g.body, r);
        ctx.Clip(zephon::paint::FillRule::Winding);
        UpDownHalfGradient(ctx, g.up, look.upHot, look.upClicked);
        UpDownHalfGradient(ctx, g.down, look.downHot, look.downClicked);
        ctx.RestoreGState();
    }
    // Arrows are drawn only when both images are valid, so a stepper never shows one arrow alone.
    if (LDarkThemeSharedImage(kDarkThemeImageStepperUp).IsValid() &&
        LDarkThemeSharedImage(kDarkThemeImageStepperDown).IsValid()) {
        UpDownDrawImage(ctx, kDarkThemeImageStepperUp, g.upArrow);
        UpDownDrawImage(ctx, kDarkThemeImageStepperDown, g.downArrow);
    }
    // A disabled stepper gets a translucent grey over its body and arrows, painted last so it dims
    // everything.
    if (!look.enabled) LDarkThemeFillRounded(ctx, g.body, LGuiColorAlpha(75, 75, 75, 150), r);
}

void LUpDownDark::Update() {
    // Without a view this does nothing, so state changes are still stored but nothing is redrawn.
    if (view_ != nullptr) view_->setNeedsDisplay(true);
}

void LUpDownDark::Reset() {
    upClicked_ = downClicked_ = upHot_ = downHot_ = false;
    Update();
}

// Even setting hot to false clears the down half's hot flag.
void LUpDownDark::SetUpHot(bool hot) {
    upHot_ = hot;
    downHot_ = false;
    Update();
}

void LUpDownDark::SetDownHot(bool hot) {
    downHot_ = hot;
    upHot_ = false;
    Update();
}

void LUpDownDark::SetUpClicked(bool clicked) {
    upClicked_ = clicked;
    Update();
}

void LUpDownDark::SetDownClicked(bool clicked) {
    downClicked_ = clicked;
    Update();
}

void LUpDownDark::SetBoundsFromView(const LNativeRect& b) {
    // The halves are split as doubles, so no point is lost. A height of 21 gives two halves of
    // 10.5, and the down half starts at y + 10.5.
    const double half = b.size.height / 2;
    upBounds_ = LMakeRect(b.origin.x, b.origin.y, b.size.width, half);
    downBounds_ = LMakeRect(b.origin.x, b.origin.y + half, b.size.width, half);
}

// The test is half-open: a point on the right or bottom edge is outside, so a point on the shared
// middle line is only in the down half.
bool LUpDownDark::Inside(const LNativeRect& r, LNativePoint p) {
    if (LRectIsEmpty(r)) return false;
    return p.x >= r.origin.x && p.x < LRectMaxX(r) && p.y >= r.origin.y && p.y < LRectMaxY(r);
}
