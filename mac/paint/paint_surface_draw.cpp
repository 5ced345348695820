// The fills, strokes and image drawing of the paint surface.

#include <algorithm>
#include <utility>

#include "mac/paint/cg_image_ref_reader.h"
#include "mac/paint/graphics_path.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_scopes.h"
#include "mac/paint/paint_surface.h"

namespace {

using zephon::paint::FillRule;
using zephon::paint::Gradient;
using zephon::paint::MakeRect;

// The half-pixel rule of the point operations.
double HalfPixel(const LPaintContext& ctx) { return ctx.IsPixelOffset() ? 0.0 : 0.5; }

// Chooses the fill rule for text outlines that DrawTextPaths fills: the path's winding mode gives
// the nonzero-winding rule, and any other mode gives even-odd.
FillRule PathRule(const LGraphicsPath& path) { return path.IsWindingFillMode() ? FillRule::Winding : FillRule::EvenOdd; }

}  // namespace

// Wraps the colour in a solid brush. The integer coordinates reach the float fill unchanged, with
// no half-pixel offset, because fills are never offset.
void LPaintSurface::FillRect(LPaintContext& ctx, LGuiColorRef colour, int x, int y, int w, int h) {
    FillRect(ctx, LGuiSolidBrush(colour), x, y, w, h);
}

// Fills the whole paint region of the pass, which the context reports as left, top, width and
// height in pixels.
void LPaintSurface::FillRect(LPaintContext& ctx, const LGuiBrush& brush) {
    FillRect(ctx, brush, float(ctx.GetPaintRegionLeft()), float(ctx.GetPaintRegionTop()),
             float(ctx.GetPaintRegionWidthPixels()), float(ctx.GetPaintRegionHeightPixels()));
}

void LPaintSurface::FillRect(LPaintContext& ctx, const LGuiBrush& brush, int x, int y, int w, int h) {
    FillRect(ctx, brush, float(x), float(y), float(w), float(h));
}

// Every FillRect and FillRectangle overload ends here, so brush kinds are dispatched only in
// FillRectByKind.
void LPaintSurface::FillRect(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w, float h) {
    FillRectByKind(ctx, brush, x, y, w, h);
}

// Draws nothing when the pass has no CG context. A solid brush only sets the fill and fills, with
// no saved state, so its fill colour stays set after the call. Gradient and texture brushes work
// inside a saved graphics state instead.
void LPaintSurface::FillRectByKind(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w, float h) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    const CGRect rect = MakeRect(x, y, w, h);
    switch (brush.GetType()) {
        case kLGuiBrushSolid:
            ApplyFill(ctx, brush);
            cg->FillRect(rect);
            return;
        case kLGuiBrushGradientLinear:
        // The rectangle becomes the clip because the gradient operations draw over the whole
        // current clip. Without this clip, a gradient would cover everything the outer clip
        // allows.
        case kLGuiBrushGradientRadial: {
            LPaintSurfaceGStateScope saved(cg);
            cg->BeginPath();
            cg->AddRect(rect);
            cg->ClosePath();
            cg->Clip(FillRule::Winding);
            // The static_cast relies on GetType agreeing with the brush's real class. A mismatched
            // type tag would read the wrong object layout.
            if (brush.GetType() == kLGuiBrushGradientLinear)
                ApplyLinearGradient(ctx, static_cast<const LGuiBrushGradientLinear&>(brush));
            else
                ApplyRadialGradient(ctx, static_cast<const LGuiBrushGradientRadial&>(brush));
            return;
        }
        // The rectangle is put into the path first and the pattern is set as the fill second. The
        // nonzero-winding fill then paints the pattern inside the rectangle.
        case kLGuiBrushTexture: {
            LPaintSurfaceGStateScope saved(cg);
            cg->BeginPath();
            cg->AddRect(rect);
            ApplyTexturePattern(ctx, static_cast<const LGuiTextureBrush&>(brush));
            cg->FillPath(FillRule::Winding);
            return;
        }
        // Brush kinds not handled above draw nothing.
        default:
            return;
    }
}

void LPaintSurface::FillRectangle(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush) {
    FillRect(ctx, brush, x, y, w, h);
}

// The box supplies the left and top edges, and the width and height come from its own getters.
void LPaintSurface::FillRectangle(LPaintContext& ctx, const LBoundingBox2T<float>& box, const LGuiBrush& brush) {
    FillRect(ctx, brush, box.left, box.top, box.GetWidth(), box.GetHeight());
}

// Converts edges to a box: left 10, right 30 gives width 20. Reversed edges give a negative width,
// which is passed on unchanged.
void LPaintSurface::FillEllipse(LPaintContext& ctx, const LGuiBrush& brush, int left, int top, int right,
                                int bottom) {
    FillEllipse(ctx, float(left), float(top), float(right - left), float(bottom - top), brush);
}

void LPaintSurface::FillEllipse(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush) {
    FillEllipseByKind(ctx, brush, x, y, w, h);
}

// Converts a centre and radius to the bounding box: centre x 50 with r 10 gives x 40 and width 20,
// and the same holds vertically.
void LPaintSurface::FillEllipse(LPaintContext& ctx, float cx, float cy, float r, const LGuiBrush& brush) {
    FillEllipse(ctx, cx - r, cy - r, 2 * r, 2 * r, brush);
}

// Dispatches on brush kind the same way as FillRectByKind, with the ellipse inscribed in the box.
// The solid case differs: it brackets the fill with the brush's own Apply and Restore rather than
// calling ApplyFill.
void LPaintSurface::FillEllipseByKind(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w,
                                      float h) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    const CGRect rect = MakeRect(x, y, w, h);
    switch (brush.GetType()) {
        case kLGuiBrushSolid:
            brush.Apply(cg);
            cg->BeginPath();
            cg->AddEllipseInRect(rect);
            cg->FillPath(FillRule::Winding);
            brush.Restore(cg);
            return;
        case kLGuiBrushGradientLinear:
        case kLGuiBrushGradientRadial: {
            LPaintSurfaceGStateScope saved(cg);
            cg->BeginPath();
            cg->AddEllipseInRect(rect);
            // The ellipse becomes the clip, so the gradient drawn over the current clip shows only
            // inside it.
            cg->Clip(FillRule::Winding);
            if (brush.GetType() == kLGuiBrushGradientLinear)
                ApplyLinearGradient(ctx, static_cast<const LGuiBrushGradientLinear&>(brush));
            else
                ApplyRadialGradient(ctx, static_cast<const LGuiBrushGradientRadial&>(brush));
            return;
        }
        case kLGuiBrushTexture: {
            LPaintSurfaceGStateScope saved(cg);
            cg->BeginPath();
            cg->AddEllipseInRect(rect);
            ApplyTexturePattern(ctx, static_cast<const LGuiTextureBrush&>(brush));
            cg->FillPath(FillRule::Winding);
            return;
        }
        default:
            return;
    }
}

// Each vertex gets the half-pixel rule: vertex (0, 0) becomes (0.5, 0.5) unless the context is in
// pixel-offset mode. The third side needs no explicit close, because filling closes the open
// subpath.
void LPaintSurface::FillTriangle(LPaintContext& ctx, const LGuiBrush& brush, int x1, int y1, int x2, int y2, int x3,
                                 int y3) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    const double o = HalfPixel(ctx);
    brush.Apply(cg);
    cg->BeginPath();
    cg->MoveToPoint(x1 + o, y1 + o);
    cg->AddLineToPoint(x2 + o, y2 + o);
    cg->AddLineToPoint(x3 + o, y3 + o);
    cg->FillPath(FillRule::Winding);
    brush.Restore(cg);
}

// Clears the context's stored region fields. Off screen, ClearRect makes the region transparent.
void LPaintSurface::Clear(LPaintContext& ctx) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    // With a view, the method fills the paint region with fully transparent black instead of
    // clearing it.
    if (ctx.GetView() != nullptr) {
        // Painting over a view: asking for another paint from inside this one
        // would repaint forever, so clearing only fills with nothing.
        FillRect(ctx, LGuiSolidBrush(LGuiColorAlpha(0, 0, 0, 0)));
        return;
    }
    cg->ClearRect(MakeRect(ctx.regionLeft, ctx.regionTop, ctx.regionWidth, ctx.regionHeight));
}

// Unlike the alpha form, this form does not clear first. It only fills the paint region over
// whatever is already there.
void LPaintSurface::Clear(LPaintContext& ctx, LGuiColorRef colour) { FillRect(ctx, LGuiSolidBrush(colour)); }

// Clears first, so off screen a translucent colour lands on transparent pixels rather than
// blending with old content. With a view the clear changes nothing, so the colour blends.
void LPaintSurface::Clear(LPaintContext& ctx, const LGuiColorAlpha& colour) {
    Clear(ctx);
    FillRect(ctx, LGuiSolidBrush(colour));
}

void LPaintSurface::FillWhite(LPaintContext& ctx) { FillRect(ctx, LGuiSolidBrush(LGuiColor(255, 255, 255))); }

void LPaintSurface::FillWhite(LPaintContext& ctx, int x, int y, int w, int h) {
    FillRect(ctx, LGuiSolidBrush(LGuiColor(255, 255, 255)), x, y, w, h);
}

void LPaintSurface::FillGray(LPaintContext& ctx) { FillRect(ctx, LGuiSolidBrush(LGuiColor(128, 128, 128))); }

void LPaintSurface::FillDarkGray(LPaintContext& ctx) { FillRect(ctx, LGuiSolidBrush(LGuiColor(64, 64, 64))); }

// Both colours get alpha 255, so the vertical and horizontal forms always draw opaque gradients.
void LPaintSurface::FillRectGradientVertical(LPaintContext& ctx, LGuiColorRef top, LGuiColorRef bottom, int x, int y,
                                             int w, int h) {
    FillRectGradient(ctx, LGuiColorAlpha(top, 255), LGuiColorAlpha(bottom, 255), true, x, y, w, h);
}

void LPaintSurface::FillRectGradientVertical(LPaintContext& ctx, LGuiColorRef top, LGuiColorRef bottom) {
    FillRectGradientVertical(ctx, top, bottom, ctx.GetPaintRegionLeft(), ctx.GetPaintRegionTop(),
                             ctx.GetPaintRegionWidthPixels(), ctx.GetPaintRegionHeightPixels());
}

// Converts RECT edges to a size: left 5, right 25 gives width 20. The right and bottom edges are
// treated as exclusive.
void LPaintSurface::FillRectGradientVertical(LPaintContext& ctx, LGuiColorRef top, LGuiColorRef bottom,
                                             const RECT& rect) {
    FillRectGradientVertical(ctx, top, bottom, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void LPaintSurface::FillRectGradientHorizontal(LPaintContext& ctx, LGuiColorRef left, LGuiColorRef right, int x,
                                               int y, int w, int h) {
    FillRectGradient(ctx, LGuiColorAlpha(left, 255), LGuiColorAlpha(right, 255), false, x, y, w, h);
}

void LPaintSurface::FillRectGradientHorizontal(LPaintContext& ctx, LGuiColorRef left, LGuiColorRef right,
                                               const RECT& rect) {
    FillRectGradientHorizontal(ctx, left, right, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top);
}

// Builds an axial gradient that runs from (x, y) to the bottom edge or the right edge. For
// example, vertical with x 10, y 20, h 40 runs from (10, 20) to (10, 60). The gradient is clipped
// to the rectangle inside a saved state.
void LPaintSurface::FillRectGradient(LPaintContext& ctx, const LGuiColorAlpha& first, const LGuiColorAlpha& second,
                                     bool vertical, int x, int y, int w, int h) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    // These eight floats are laid out as the two colours that GradientCallback expects: first red,
    // green, blue, alpha, then second.
    const float colors[8] = {first.GetRedf(),  first.GetGreenf(),  first.GetBluef(),  first.GetAlphaf(),
                             second.GetRedf(), second.GetGreenf(), second.GetBluef(), second.GetAlphaf()};
    // The function is linear in t, so its two ends are all the stops it needs.
    Gradient gradient;
    gradient.kind = Gradient::Kind::Axial;
    gradient.start = {double(x), double(y)};
    gradient.end = vertical ? CGPoint{double(x), double(y) + h} : CGPoint{double(x) + w, double(y)};
    for (float t : {0.0f, 1.0f}) {
        float v[4];
        GradientCallback(colors, t, v);
        gradient.stops.push_back({t, v[0], v[1], v[2], v[3]});
    }
    // The gradient does not extend past its ends. The clip to the rectangle already bounds the
    // painted area.
    gradient.extend = false;
    LPaintSurfaceGStateScope saved(cg);
    // Antialiasing is off within the saved state, so an integer rectangle's clip edges fall on
    // whole pixels and leave no blended fringe.
    cg->SetShouldAntialias(false);
    cg->BeginPath();
    cg->AddRect(MakeRect(x, y, w, h));
    cg->ClosePath();
    cg->Clip(FillRule::Winding);
    cg->DrawGradient(gradient);
}

// Sets an opaque stroke colour, the pen width and the dash. A dashed pen draws 3 units on and 2
// off from phase 0, and a solid pen clears the dash. The state is not saved, so it stays in force
// for later strokes until UnsetPen or another SetPen.
void LPaintSurface::SetPen(LPaintContext& ctx, const LGuiPen& pen) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    const LGuiColor& c = pen.GetColor();
    cg->SetRGBStrokeColor(c.GetRedf(), c.GetGreenf(), c.GetBluef(), 1);
    cg->SetLineWidth(pen.GetWidth());
    if (pen.IsDashed()) {
        const double dashes[2] = {3, 2};
        cg->SetLineDash(0, dashes, 2);
        return;
    }
    cg->SetLineDash(0, nullptr, 0);
}

// The pen argument is not read. Stroke state always resets to opaque black, width 1 and no dash,
// whatever was in force before SetPen.
void LPaintSurface::UnsetPen(LPaintContext& ctx, const LGuiPen&) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    cg->SetRGBStrokeColor(0, 0, 0, 1);
    cg->SetLineWidth(1);
    cg->SetLineDash(0, nullptr, 0);
}

// Changes only the stroke colour, which it makes opaque. Width and dash stay as the last pen left
// them.
void LPaintSurface::SetPenColor(LPaintContext& ctx, LGuiColorRef colour) {
    if (CGContext* cg = ctx.GetCGContext()) cg->SetRGBStrokeColor(colour.GetRedf(), colour.GetGreenf(), colour.GetBluef(), 1);
}

void LPaintSurface::SetBlackPen(LPaintContext& ctx) { SetPen(ctx, LGuiSolidPen(LGuiColor(0, 0, 0), 1)); }

void LPaintSurface::SetWhitePen(LPaintContext& ctx) { SetPen(ctx, LGuiSolidPen(LGuiColor(255, 255, 255), 1)); }

// Strokes with whatever stroke state is current. With the half-pixel rule, (0, 0) to (10, 0) runs
// along y 0.5, so a width-1 line fills pixel row 0 instead of half-covering two rows.
void LPaintSurface::DrawLine(LPaintContext& ctx, int x1, int y1, int x2, int y2) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    const double o = HalfPixel(ctx);
    cg->BeginPath();
    cg->MoveToPoint(x1 + o, y1 + o);
    cg->AddLineToPoint(x2 + o, y2 + o);
    cg->StrokePath();
}

// The line style and brush are applied inside a saved state, so unlike SetPen they do not outlast
// the call. The half-pixel rule applies to these float coordinates as well.
void LPaintSurface::DrawLine(LPaintContext& ctx, float x1, float y1, float x2, float y2, const LGuiBrush& brush,
                             float width, const LLineStyle* style) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    LPaintSurfaceGStateScope saved(cg);
    ApplyLineStyle(ctx, width, style);
    ApplyStroke(ctx, brush);
    const double o = HalfPixel(ctx);
    cg->BeginPath();
    cg->MoveToPoint(x1 + o, y1 + o);
    cg->AddLineToPoint(x2 + o, y2 + o);
    cg->StrokePath();
}

void LPaintSurface::DrawLine(LPaintContext& ctx, const LPointTemplate<float>& a, const LPointTemplate<float>& b,
                             const LGuiBrush& brush, float width, const LLineStyle* style) {
    DrawLine(ctx, a.x, a.y, b.x, b.y, brush, width, style);
}

// Starts a new path, which discards any path not yet stroked, and puts the offset point in it. The
// method returns true in every case, even with no context.
bool LPaintSurface::MoveToPoint(LPaintContext& ctx, int x, int y) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return true;
    const double o = HalfPixel(ctx);
    cg->BeginPath();
    cg->MoveToPoint(x + o, y + o);
    return true;
}

// Null or empty input draws nothing. The first point is offset inside MoveToPoint and the rest are
// offset here, so every vertex gets the same half pixel. EndLines then strokes the polyline.
void LPaintSurface::DrawLines(LPaintContext& ctx, const LPoint* points, unsigned long count) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr || points == nullptr || count == 0) return;
    MoveToPoint(ctx, points[0].x, points[0].y);
    const double o = HalfPixel(ctx);
    for (unsigned long i = 1; i < count; ++i) cg->AddLineToPoint(points[i].x + o, points[i].y + o);
    EndLines(ctx);
}

// Strokes the path built since the last MoveToPoint, so callers can build a polyline themselves
// and finish it here.
void LPaintSurface::EndLines(LPaintContext& ctx) {
    if (CGContext* cg = ctx.GetCGContext()) cg->StrokePath();
}

// Reversed corners are swapped first. Each edge is then inset by 0.5 and the size shrunk by 1, so
// a width-1 stroke covers the outermost pixels inside exclusive right and bottom edges. For
// example, left 0 and right 10 give x 0.5 and width 9, which covers pixel columns 0 to 9.
void LPaintSurface::DrawRectangle(LPaintContext& ctx, int left, int top, int right, int bottom) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    cg->StrokeRect(MakeRect(left + 0.5, top + 0.5, double(right - left) - 1, double(bottom - top) - 1));
}

// The brush is applied without a saved state, so its stroke stays set after the call. The width
// and height become exclusive right and bottom edges.
void LPaintSurface::DrawFrame(LPaintContext& ctx, const LGuiBrush& brush, int x, int y, int w, int h) {
    ApplyStroke(ctx, brush);
    DrawRectangle(ctx, x, y, x + w, y + h);
}

void LPaintSurface::DrawFrameBlack(LPaintContext& ctx, int x, int y, int w, int h) {
    DrawFrame(ctx, LGuiSolidBrush(LGuiColor(0, 0, 0)), x, y, w, h);
}

// Applies no half-pixel offset. It sets an opaque colour and the line width directly, and both
// stay in force after the call.
void LPaintSurface::DrawFrameAA(LPaintContext& ctx, LGuiColorRef colour, float x, float y, float w, float h,
                                float width) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    cg->SetRGBStrokeColor(colour.GetRedf(), colour.GetGreenf(), colour.GetBluef(), 1);
    cg->SetLineWidth(width);
    cg->StrokeRect(MakeRect(x, y, w, h));
}

// Unlike the integer form, the box is stroked as given, with no inset. The style and brush last
// only for this call.
void LPaintSurface::DrawRectangle(LPaintContext& ctx, const LBoundingBox2T<float>& box, const LGuiBrush& brush,
                                  float width, const LLineStyle* style) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    LPaintSurfaceGStateScope saved(cg);
    ApplyLineStyle(ctx, width, style);
    ApplyStroke(ctx, brush);
    cg->StrokeRect(MakeRect(box.left, box.top, box.GetWidth(), box.GetHeight()));
}

// The edges are inset by 0.5, as in the integer DrawRectangle, but the size is not shrunk, so
// right 10 becomes 9.5. The path starts at the middle of the left side, and each arc rounds one
// corner on the way to the middle of the next side. It strokes with the current stroke state.
void LPaintSurface::DrawRoundedRectangle(LPaintContext& ctx, int left, int top, int right, int bottom, int radius) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    const double l = left + 0.5, t = top + 0.5, r = right - 0.5, b = bottom - 0.5;
    const double mx = (l + r) / 2, my = (t + b) / 2;
    cg->BeginPath();
    cg->MoveToPoint(l, my);
    cg->AddArcToPoint(l, t, mx, t, radius);
    cg->AddArcToPoint(r, t, r, my, radius);
    cg->AddArcToPoint(r, b, mx, b, radius);
    cg->AddArcToPoint(l, b, l, my, radius);
    cg->ClosePath();
    cg->StrokePath();
}

// The width is set again after ApplyLineStyle and ApplyStroke, so the stroke uses the width
// argument. The ellipse is inscribed in the box with no offset, and all of this state lasts only
// for the call.
void LPaintSurface::DrawEllipse(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush,
                                float width, const LLineStyle* style) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    LPaintSurfaceGStateScope saved(cg);
    ApplyLineStyle(ctx, width, style);
    ApplyStroke(ctx, brush);
    cg->SetLineWidth(width);
    cg->BeginPath();
    cg->AddEllipseInRect(MakeRect(x, y, w, h));
    cg->StrokePath();
}

void LPaintSurface::DrawEllipse(LPaintContext& ctx, float cx, float cy, float r, const LGuiBrush& brush, float width,
                                const LLineStyle* style) {
    DrawEllipse(ctx, cx - r, cy - r, 2 * r, 2 * r, brush, width, style);
}

// Applies the line style inside a saved state, then lets DrawPathByKind choose how the brush
// paints the outline.
void LPaintSurface::DrawPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path, float width,
                             const LLineStyle* style) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    LPaintSurfaceGStateScope saved(cg);
    ApplyLineStyle(ctx, width, style);
    DrawPathByKind(ctx, brush, path);
}

// This method has no null check, so it depends on DrawPath having checked the context. A solid
// brush strokes the outline and then strokes the path's text segments. Gradient and texture
// brushes paint the stroked area instead and do not draw text segments.
void LPaintSurface::DrawPathByKind(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path) {
    CGContext* cg = ctx.GetCGContext();
    switch (brush.GetType()) {
        case kLGuiBrushSolid:
            ApplyStroke(ctx, brush);
            cg->BeginPath();
            cg->AddPath(path.CreateCGPath());
            cg->StrokePath();
            DrawTextPaths(ctx, path, true);
            return;
        case kLGuiBrushGradientLinear:
        case kLGuiBrushGradientRadial: {
            Gradient gradient;
            MakeBrushGradient(brush, gradient);
            cg->BeginPath();
            cg->AddPath(path.CreateCGPath());
            cg->DrawGradientInStrokedPath(gradient);
            return;
        }
        case kLGuiBrushTexture:
            cg->BeginPath();
            cg->AddPath(path.CreateCGPath());
            ApplyTexturePattern(ctx, static_cast<const LGuiTextureBrush&>(brush));
            cg->FillStrokedPath();
            return;
        default:
            return;
    }
}

// Skips segments that are not text and text segments whose string is empty. For each text segment,
// it pushes the transform and applies the path's text matrix. It then draws the non-empty glyph
// and decoration outlines with the context's text-path antialiasing, and pops the transform before
// the next segment.
void LPaintSurface::DrawTextPaths(LPaintContext& ctx, const LGraphicsPath& path, bool stroke) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    for (LGraphicsPathConstIterator it(path); it.IsValid(); it.Next()) {
        if (it.GetSegmentType() != kLPathSegmentText || *it.GetText() == 0) continue;
        TransformStackPush(ctx);
        NativeTransform(ctx, path.GetTextMatrix());
        std::unique_ptr<CGPath> glyphs, decorations;
        it.CreateTextPaths(glyphs, decorations);
        {
            LPaintSurfaceAntialiasingScope antialias(ctx, ctx.IsTextPathAntialiasing());
            for (const std::unique_ptr<CGPath>* outline : {&glyphs, &decorations}) {
                if (!*outline || (*outline)->IsEmpty()) continue;
                cg->BeginPath();
                cg->AddPath(**outline);
                if (stroke)
                    cg->StrokePath();
                else
                    cg->FillPath(PathRule(path));
            }
            TransformStackPop(ctx);
        }
    }
}

// Flips the image vertically within its own box. Translating by 2y + h and then scaling y by -1
// maps y' to 2y + h - y'. For example, with y 10 and h 20, the edge at 10 maps to 30 and 30 maps
// to 10, so the box stays in place with its rows reversed. The alpha is set through a scope
// object.
void LPaintSurface::DrawImage(LPaintContext& ctx, const LImageBuffer& image, float x, float y, float w, float h,
                              float alpha, LImageInterpolationMode) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    LPaintSurfaceCTMRestoreScope transform(ctx);
    LPaintSurfaceAlphaScope alphaScope(ctx, alpha);
    cg->TranslateCTM(0, 2.0 * y + h);
    cg->ScaleCTM(1, -1);
    // Converts the buffer to a CG image on each call. If the result is invalid, nothing is drawn.
    const CGImage made = LCGImageRefReader().CreateImageRefFromImageBuffer(image, false);
    if (made.IsValid()) cg->DrawImage(made, MakeRect(x, y, w, h));
}

// Draws at the buffer's natural size, taken from its format in pixels.
void LPaintSurface::DrawImage(LPaintContext& ctx, const LImageBuffer& image, float x, float y, float alpha,
                              LImageInterpolationMode mode) {
    const LImageFormat& format = image.GetFormat();
    DrawImage(ctx, image, x, y, float(format.GetWidthPixels()), float(format.GetHeightPixels()), alpha, mode);
}

void LPaintSurface::DrawImage(LPaintContext& ctx, const LGuiImage& image, int x, int y, int w, int h) {
    image.Draw(ctx.GetCGContext(), x, y, w, h);
}

// The float box is truncated to integers, so x 10.7 becomes 10. The alpha is set through a scope
// object around the integer draw.
void LPaintSurface::DrawImage(LPaintContext& ctx, const LGuiImage& image, float x, float y, float w, float h,
                              float alpha, LImageInterpolationMode) {
    LPaintSurfaceAlphaScope alphaScope(ctx, alpha);
    DrawImage(ctx, image, int(x), int(y), int(w), int(h));
}

void LPaintSurface::DrawImage(LPaintContext& ctx, const LGuiIcon& icon, int x, int y, int w, int h) {
    icon.Draw(ctx.GetCGContext(), x, y, w, h);
}
