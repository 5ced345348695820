/*
 * Provides the path, fill, stroke, gradient and text primitives that the dark theme painters use
 * on a CGContext, taking RECT edges in the same units. Rounded shapes share one path builder made
 * of four quarter arcs. Most calls set colours at full alpha; the fill functions alone use the
 * colour's own alpha. Fill and stroke calls leave their colour set on the context, while the
 * rounded gradient saves and restores the state around its clip. The text calls wrap the context
 * in an LPaintContext and draw through LPaintSurface, with formats derived from the static flags.
 */
#include "mac/controls/dark_theme/dark_theme_draw.h"

#include <cmath>
#include <numbers>

#include "library/foundation/bounding_box.h"
#include "library/foundation/number_helpers.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_font.h"
#include "mac/shell/mac_window.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"
#include "platform/paint/gradient.h"

namespace {

// Width and height are right minus left and bottom minus top.
CGRect DarkThemeRectOf(const RECT& rect) {
    return zephon::paint::MakeRect(double(rect.left), double(rect.top), double(rect.right - rect.left),
                                   double(rect.bottom - rect.top));
}

// A quarter circle about (cx, cy) from angle a to a + pi/2, in increasing
// angle (clockwise on a screen whose y points down), the current point
// already at its start.
void DarkThemeAddQuarterArc(CGContext& ctx, double cx, double cy, double r, double a) {
    // The end angle is a quarter turn past the start angle.
    const double b = a + std::numbers::pi / 2;
    // The arc through the corner point where its two tangents meet.
    const double cornerX = cx + r * (std::cos(a) + std::cos(b));
    const double cornerY = cy + r * (std::sin(a) + std::sin(b));
    // AddArcToPoint draws a tangent line to the corner, then arcs to the end point. Example: for a
    // = -pi/2 about (rt-r, t+r), the corner is (rt, t) and the end is (rt, t+r).
    ctx.AddArcToPoint(cornerX, cornerY, cx + r * std::cos(b), cy + r * std::sin(b), r);
}

}  // namespace

void LDarkThemeCreateRoundedRectangle(CGContext& ctx, const RECT& rect, float radius) {
    const double l = rect.left, t = rect.top, rt = rect.right, b = rect.bottom, r = radius;
    constexpr double pi = std::numbers::pi;
    ctx.BeginPath();
    // The path starts just right of the top-left corner and runs clockwise on screen.
    ctx.MoveToPoint(l + r, t);
    ctx.AddLineToPoint(rt - r, t);
    DarkThemeAddQuarterArc(ctx, rt - r, t + r, r, -pi / 2);
    ctx.AddLineToPoint(rt, b - r);
    DarkThemeAddQuarterArc(ctx, rt - r, b - r, r, 0);
    ctx.AddLineToPoint(l + r, b);
    DarkThemeAddQuarterArc(ctx, l + r, b - r, r, pi / 2);
    ctx.AddLineToPoint(l, t + r);
    // The last arc ends at the start point, and ClosePath seals the path there.
    DarkThemeAddQuarterArc(ctx, l + r, t + r, r, pi);
    ctx.ClosePath();
}

namespace {

void DarkThemeStrokeColor(CGContext& ctx, LGuiColor color) {
    ctx.SetRGBStrokeColor(color.GetRedf(), color.GetGreenf(), color.GetBluef(), 1.0);
}

void DarkThemeFillColor(CGContext& ctx, LGuiColor color) {
    ctx.SetRGBFillColor(color.GetRedf(), color.GetGreenf(), color.GetBluef(), 1.0);
}

}  // namespace

void LDarkThemeFill(CGContext& ctx, const RECT& rect, const LGuiColorAlpha& color) {
    LDarkThemeFillRounded(ctx, rect, color, 0.0f);
}

void LDarkThemeFillRounded(CGContext& ctx, const RECT& rect, const LGuiColorAlpha& color, float radius) {
    // Unlike the other primitives, this fill keeps the colour's alpha.
    ctx.SetRGBFillColor(color.GetRedf(), color.GetGreenf(), color.GetBluef(), color.GetAlphaf());
    // A radius equal to zero, within LFloatEquals, gives a plain rectangle with no path.
    if (LFloatEquals(radius, 0.0f)) {
        ctx.FillRect(DarkThemeRectOf(rect));
        return;
    }
    LDarkThemeCreateRoundedRectangle(ctx, rect, radius);
    // Uses the nonzero winding rule.
    ctx.FillPath(zephon::paint::FillRule::Winding);
}

void LDarkThemeDrawGradient(CGContext& ctx, const RECT& rect, LGuiColor first, LGuiColor second, bool vertical) {
    zephon::paint::Gradient gradient;
    if (vertical) {
        // The gradient runs down the middle column, which is found with integer halving; the
        // horizontal case runs along the middle row.
        const int mx = rect.left + (rect.right - rect.left) / 2;
        gradient.start = zephon::paint::Point{double(mx), double(rect.top)};
        gradient.end = zephon::paint::Point{double(mx), double(rect.bottom)};
    } else {
        const int my = rect.top + (rect.bottom - rect.top) / 2;
        gradient.start = zephon::paint::Point{double(rect.left), double(my)};
        gradient.end = zephon::paint::Point{double(rect.right), double(my)};
    }
    // Two opaque stops, first colour at the start and second at the end.
    gradient.stops = {{0.0, first.GetRedf(), first.GetGreenf(), first.GetBluef(), 1.0},
                      {1.0, second.GetRedf(), second.GetGreenf(), second.GetBluef(), 1.0}};
    gradient.extend = false;
    ctx.DrawGradient(gradient);
}

void LDarkThemeDrawGradientRounded(CGContext& ctx, const RECT& rect, LGuiColor first, LGuiColor second,
                                   float radius) {
    // The clip lives only between the save and the restore, so it does not narrow later drawing.
    ctx.SaveGState();
    LDarkThemeCreateRoundedRectangle(ctx, rect, radius);
    ctx.Clip(zephon::paint::FillRule::Winding);
    // The gradient is always vertical here, regardless of the rectangle's shape.
    LDarkThemeDrawGradient(ctx, rect, first, second, true);
    ctx.RestoreGState();
}

void LDarkThemeDrawFrame(CGContext& ctx, const RECT& rect, LGuiColor color) {
    LDarkThemeDrawFrameRounded(ctx, rect, color, 0.0f);
}

void LDarkThemeDrawFrameRounded(CGContext& ctx, const RECT& rect, LGuiColor color, float radius) {
    DarkThemeStrokeColor(ctx, color);
    // A zero radius strokes the plain rectangle instead of building a path.
    if (LFloatEquals(radius, 0.0f)) {
        ctx.StrokeRect(DarkThemeRectOf(rect));
        return;
    }
    LDarkThemeCreateRoundedRectangle(ctx, rect, radius);
    ctx.StrokePath();
}

void LDarkThemeDrawEllipse(CGContext& ctx, const RECT& rect, LGuiColor color) {
    DarkThemeStrokeColor(ctx, color);
    ctx.BeginPath();
    // The ellipse fills the rectangle exactly, touching the middle of each edge.
    ctx.AddEllipseInRect(DarkThemeRectOf(rect));
    ctx.StrokePath();
}

void LDarkThemeFillEllipse(CGContext& ctx, const RECT& rect, LGuiColor color) {
    DarkThemeFillColor(ctx, color);
    ctx.BeginPath();
    ctx.AddEllipseInRect(DarkThemeRectOf(rect));
    ctx.FillPath(zephon::paint::FillRule::Winding);
}

void LDarkThemeDrawLine(CGContext& ctx, int x1, int y1, int x2, int y2, LGuiColor color) {
    DarkThemeStrokeColor(ctx, color);
    ctx.BeginPath();
    ctx.MoveToPoint(x1, y1);
    ctx.AddLineToPoint(x2, y2);
    ctx.StrokePath();
}

void LDarkThemeDrawText(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color,
                        const LDrawTextFormat& format, const LGuiFont& font) {
    // A null text draws nothing.
    if (text == nullptr) return;
    LPaintContext paint;
    paint.SetCGContext(&ctx);
    // Uses the context's current transform so the text follows the shapes drawn on it.
    paint.SetInitialMatrixFromContext();
    const LBoundingBox2T<float> box(float(rect.left), float(rect.top), float(rect.right), float(rect.bottom));
    const LGuiSolidBrush brush(color);
    // An invalid font keeps the paint context's default font.
    if (font.IsValid()) paint.SetFont(font);
    LPaintSurface::DrawText(paint, text, box, format, brush);
}

LDrawTextFormat LDarkThemeTextFormat(const LStaticFlags& flags) {
    LDrawTextFormat format;
    // Only one alignment is applied: centre wins over left, and left over right. With none of them
    // set, the format's default stays.
    if (flags.IsCenterAligned()) {
        format.SetAlignmentX(kLAlignCenterX);
    } else if (flags.IsLeftAligned()) {
        format.SetAlignmentX(kLAlignLeft);
    } else if (flags.IsRightAligned()) {
        format.SetAlignmentX(kLAlignRight);
    }
    // An ellipsis flag turns on trimming and leaves wrapping alone; otherwise the text is kept to
    // a single line.
    if (flags.IsPathEllipsis() || flags.IsEndEllipsis()) {
        format.SetTextTrimming(kLTextTrimEllipsis);
    } else {
        format.SetTextWrapping(kLTextSingleLine);
    }
    return format;
}

void LDarkThemeDrawText(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color,
                        const LStaticFlags& flags, const LGuiFont& font) {
    LDarkThemeDrawText(ctx, rect, text, color, LDarkThemeTextFormat(flags), font);
}

void LDarkThemeDrawTextShadow(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color, LGuiColor shadow,
                              const LDrawTextFormat& format, const LGuiFont& font) {
    // The shadow is drawn first, one unit right and down, so the text then covers it.
    const RECT moved{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    LDarkThemeDrawText(ctx, moved, text, shadow, format, font);
    LDarkThemeDrawText(ctx, rect, text, color, format, font);
}

void LDarkThemeDrawTextShadow(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color, LGuiColor shadow,
                              const LStaticFlags& flags, const LGuiFont& font) {
    const RECT moved{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    LDarkThemeDrawText(ctx, moved, text, shadow, flags, font);
    LDarkThemeDrawText(ctx, rect, text, color, flags, font);
}

void LDarkThemeDrawTextShadow(CGContext& ctx, const RECT& rect, const char* text, LGuiColor color, LGuiColor shadow,
                              const LGuiFont& font) {
    // Default static flags apply, which means no alignment flag and single-line text.
    LDarkThemeDrawTextShadow(ctx, rect, text, color, shadow, LStaticFlags(), font);
}

LGuiFont LDarkThemeControlFont(LNativeView* view) {
    LGuiFont control;
    // This first font is made only to read the control's face name.
    control.CreateFromControl(view, 0, false, false);
    char face[260] = {};
    // If the name cannot be read, the face is left empty and nullptr is passed below.
    if (!control.GetName(face, sizeof(face))) face[0] = 0;
    LGuiFont font;
    // The second font takes the backing scale of the view's window and, when known, the face read
    // above.
    font.CreateFromControl(view, float(LMacWindow::GetBackingScaleFactor(view)), face[0] != 0 ? face : nullptr,
                           kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl,
                           kLFontStyleFromControl);
    return font;
}
