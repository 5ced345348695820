/*
 * Draws the dark theme of outline, list and tree views directly onto a CGContext. Small functions
 * return the colours, the selection band and the chevron geometry, and the drawing functions build
 * on them. The header draw fills the interior, writes the title and then strokes the frame. Calls
 * that change the stroke colour or line width save and restore the graphics state, so the caller's
 * settings survive them.
 */
#include "mac/controls/dark_theme/dark_outline_draw.h"

#include "library/foundation/bounding_box.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"

namespace {

// Grey levels as fractions of 255.
constexpr double kGrey48 = 48.0 / 255;
constexpr double kGrey100 = 100.0 / 255;
// The chevron starts this far left of the column's right edge.
constexpr double kChevronFromRight = 15;

void OutlineFillGrey(CGContext& ctx, const CGRect& rect, double grey) {
    ctx.SetRGBFillColor(grey, grey, grey, 1);
    ctx.FillRect(rect);
}

}  // namespace

zephon::paint::Rgba LDarkThemeOutlineBackgroundColor(bool dark) {
    if (dark) return {kGrey48, kGrey48, kGrey48, 1};
    return {1, 1, 1, 1};
}

bool LDarkThemeOutlineUsesSystemSelection(bool windowIsKey, bool outlineIsFirstResponder) {
    // The custom band is drawn whenever either condition fails.
    return windowIsKey && outlineIsFirstResponder;
}

CGRect LDarkThemeOutlineSelectionBand(const CGRect& row) {
    // Only the height shrinks; origin and width stay the same.
    return zephon::paint::MakeRect(row.origin.x, row.origin.y, row.size.width, row.size.height - 1);
}

void LDarkThemeDrawOutlineSelection(CGContext& ctx, const CGRect& row) {
    OutlineFillGrey(ctx, LDarkThemeOutlineSelectionBand(row), kGrey100);
}

void LDarkThemeDrawOutlineHeaderInterior(CGContext& ctx, const CGRect& frame, const CGRect& titleRect,
                                         const std::string& title, const LGuiFont& font) {
    // The fill happens even when the title is empty.
    OutlineFillGrey(ctx, frame, kGrey48);
    if (title.empty()) return;
    LPaintContext paint;
    paint.SetCGContext(&ctx);
    // Takes the context's current transform, so the text lands in the same coordinates as the
    // fill.
    paint.SetInitialMatrixFromContext();
    // An invalid font leaves the paint context's own font in place.
    if (font.IsValid()) paint.SetFont(font);
    const float left = float(titleRect.origin.x);
    const float top = float(titleRect.origin.y + 1);
    const LBoundingBox2T<float> box(left, top, left + float(titleRect.size.width), top + float(titleRect.size.height));
    LDrawTextFormat format;
    format.SetAlignmentX(kLAlignLeft);
    const LGuiSolidBrush white(LGuiColor(255, 255, 255));
    LPaintSurface::DrawText(paint, title.c_str(), box, format, white);
}

void LDarkThemeDrawOutlineHeader(CGContext& ctx, const CGRect& frame, const CGRect& titleRect,
                                 const std::string& title, const LGuiFont& font) {
    LDarkThemeDrawOutlineHeaderInterior(ctx, frame, titleRect, title, font);
    // Saves the state so the grey stroke colour and the line width do not outlast this call.
    ctx.SaveGState();
    ctx.SetRGBStrokeColor(kGrey100, kGrey100, kGrey100, 1);
    ctx.SetLineWidth(1);
    ctx.StrokeRect(frame);
    ctx.RestoreGState();
}

LOutlineSortChevron LDarkThemeOutlineSortChevron(const CGRect& frame, bool ascending) {
    // Example: a frame at x 100 with width 80 gives x0 165, so an ascending chevron runs (165,10),
    // (168.5,6.5), (172,10). The y values do not depend on the frame.
    const double x0 = frame.origin.x + frame.size.width - kChevronFromRight;
    if (ascending) return {{{x0, 10}, {x0 + 3.5, 6.5}, {x0 + 7, 10}}};
    return {{{x0, 7}, {x0 + 3.5, 10.5}, {x0 + 7, 7}}};
}

void LDarkThemeDrawOutlineSortIndicator(CGContext& ctx, const CGRect& frame, bool ascending) {
    const LOutlineSortChevron chevron = LDarkThemeOutlineSortChevron(frame, ascending);
    // Save and restore keep the white stroke colour local to the chevron.
    ctx.SaveGState();
    ctx.SetRGBStrokeColor(1, 1, 1, 1);
    ctx.BeginPath();
    ctx.MoveToPoint(chevron.points[0].x, chevron.points[0].y);
    ctx.AddLineToPoint(chevron.points[1].x, chevron.points[1].y);
    ctx.AddLineToPoint(chevron.points[2].x, chevron.points[2].y);
    ctx.StrokePath();
    ctx.RestoreGState();
}
