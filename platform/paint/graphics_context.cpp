/*
 * Draws the platform's 2-D context model onto Cairo. GraphicsContext keeps its own State (CTM,
 * colours, pattern, alpha, line settings) and a stack of saved copies, and pairs each push or pop
 * with cairo_save or cairo_restore. Every CTM change composes the CTM with base_ and loads the
 * result into Cairo through ApplyCTM, which also records whether it is invertible. Path calls go
 * straight to Cairo in user coordinates. Painting calls push the stored settings into Cairo just
 * before drawing, and fills, strokes and clips consume the path. The two factories choose base_
 * and the starting CTM.
 */
#include "platform/paint/graphics_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zephon::paint {

namespace {

// The field order matches cairo_matrix_init's (xx, yx, xy, yy, x0, y0), which uses the same
// convention, so a→xx, b→yx, c→xy, d→yy.
cairo_matrix_t ToCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// The exact reverse of ToCairo.
AffineTransform FromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

cairo_fill_rule_t ToCairo(FillRule rule) {
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

cairo_line_cap_t ToCairo(LineCap cap) {
    switch (cap) {
        case LineCap::Round:
            return CAIRO_LINE_CAP_ROUND;
        case LineCap::Square:
            return CAIRO_LINE_CAP_SQUARE;
        case LineCap::Butt:
            break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t ToCairo(LineJoin join) {
    switch (join) {
        case LineJoin::Round:
            return CAIRO_LINE_JOIN_ROUND;
        case LineJoin::Bevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case LineJoin::Miter:
            break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

// The negated test sends NaN as well as negatives to 0. For example, NaN → 0, 1.5 → 1, 0.3 → 0.3.
double Clamp01(double v) {
    if (!(v > 0)) return 0;
    return v > 1 ? 1 : v;
}

// Cairo takes neither negative lengths nor a pattern of zeros; the platform
// draws such a pattern as a solid line.
std::vector<double> UsableDashes(const std::vector<double>& lengths) {
    // Bad lengths keep their slot as 0, so {4, -1, NaN} becomes {4, 0, 0}. Only a list with no
    // positive length, such as {0, -2}, is emptied, and Cairo then strokes solid.
    std::vector<double> dashes;
    bool any = false;
    for (double length : lengths) {
        const double usable = std::isfinite(length) && length > 0 ? length : 0;
        any = any || usable > 0;
        dashes.push_back(usable);
    }
    if (!any) dashes.clear();
    return dashes;
}

}  // namespace

// ApplyCTM must run here so Cairo's matrix and ctmUsable_ match the starting CTM before any call.
GraphicsContext::GraphicsContext(cairo_t* cr, bool owned, const AffineTransform& base, const AffineTransform& ctm)
    : cr_(cr), owned_(owned), base_(base) {
    state_.ctm = ctm;
    ApplyCTM();
}

std::unique_ptr<GraphicsContext> GraphicsContext::CreateBitmap(unsigned char* data, int width, int height,
                                                               size_t rowBytes) {
    if (data == nullptr || width <= 0 || height <= 0) return nullptr;
    // Each row must hold width 4-byte pixels, stay 4-aligned and fit Cairo's int stride. Width 10
    // needs at least 40 bytes.
    if (rowBytes < size_t(width) * 4 || rowBytes % 4 != 0 || rowBytes > size_t(INT32_MAX)) return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, int(rowBytes));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    // The Cairo context holds its own reference to the surface, so dropping ours leaves the
    // surface owned by cr.
    cairo_surface_destroy(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return nullptr;
    }
    // Device space has its origin at the bottom-left pixel corner, y upward.
    const AffineTransform base{1, 0, 0, -1, 0, double(height)};
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(cr, true, base, AffineTransform::Identity()));
}

std::unique_ptr<GraphicsContext> GraphicsContext::CreateForCairo(cairo_t* cr, double heightPoints) {
    if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return nullptr;
    double scaleX = 1, scaleY = 1;
    // With s = 2, each point covers two device pixels. A scale of 0 or less falls back to 1.
    cairo_surface_get_device_scale(cairo_get_target(cr), &scaleX, &scaleY);
    const double s = scaleX > 0 ? scaleX : 1;
    // Paired with the cairo_restore in the destructor, so the caller gets its Cairo state back.
    cairo_save(cr);
    cairo_matrix_t start;
    cairo_get_matrix(cr, &start);
    // Device pixels upward from the widget's bottom-left corner, mapped into
    // the widget's points downward from its top-left corner.
    const AffineTransform base = AffineTransform{1 / s, 0, 0, -1 / s, 0, heightPoints}.Concat(FromCairo(start));
    // With s = 2 and height 50, user (0, 0) goes to device (0, 100), which base maps to widget
    // point (0, 0) at the top. User (0, 50) reaches widget point (0, 50) at the bottom.
    const AffineTransform flippedView{s, 0, 0, -s, 0, heightPoints * s};
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(cr, false, base, flippedView));
}

// Unwinding every saved state first keeps each cairo_save matched before the final restore or
// destroy.
GraphicsContext::~GraphicsContext() {
    while (!saved_.empty()) RestoreGState();
    if (owned_) {
        // Makes the pixels visible in the caller's buffer before the surface goes away.
        cairo_surface_flush(cairo_get_target(cr_));
        cairo_destroy(cr_);
        return;
    }
    // The path lives outside Cairo's saved state, so it is cleared by hand before handing cr back.
    cairo_new_path(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::SaveGState() {
    // The copy and the cairo_save nest together, so the clip and matrix Cairo holds come back with
    // the matching State.
    saved_.push_back(state_);
    cairo_save(cr_);
}

void GraphicsContext::RestoreGState() {
    // Returning here keeps the cairo_save and cairo_restore calls balanced.
    if (saved_.empty()) return;
    state_ = std::move(saved_.back());
    saved_.pop_back();
    // Cairo keeps the path in device space outside its state, as the
    // platform does.
    cairo_restore(cr_);
    // Recomputes ctmUsable_ for the restored CTM and reloads Cairo's matrix from it.
    ApplyCTM();
}

void GraphicsContext::ApplyCTM() {
    // The CTM acts first, then base_, so user space goes to device space and then to Cairo's
    // space. A singular matrix would put Cairo in an error state, so it is never loaded and
    // ctmUsable_ silences later path and paint calls.
    const AffineTransform toCairo = state_.ctm.Concat(base_);
    ctmUsable_ = toCairo.IsInvertible();
    if (!ctmUsable_) return;
    const cairo_matrix_t m = ToCairo(toCairo);
    cairo_set_matrix(cr_, &m);
}

void GraphicsContext::ConcatCTM(const AffineTransform& transform) {
    // The new transform acts first. TranslateCTM(10, 0) on Scaling(2, 2) sends user (0, 0) to (10,
    // 0) and then to (20, 0).
    state_.ctm = transform.Concat(state_.ctm);
    ApplyCTM();
}

void GraphicsContext::TranslateCTM(double dx, double dy) { ConcatCTM(AffineTransform::Translation(dx, dy)); }

void GraphicsContext::ScaleCTM(double sx, double sy) { ConcatCTM(AffineTransform::Scaling(sx, sy)); }

void GraphicsContext::SetShouldAntialias(bool antialias) { state_.antialias = antialias; }

void GraphicsContext::SetAlpha(double alpha) { state_.alpha = Clamp01(alpha); }

void GraphicsContext::SetRGBFillColor(double red, double green, double blue, double alpha) {
    state_.fill = {Clamp01(red), Clamp01(green), Clamp01(blue), Clamp01(alpha)};
    // An empty Image is invalid, so a fill colour ends any fill pattern.
    state_.pattern = Image();
}

void GraphicsContext::SetRGBStrokeColor(double red, double green, double blue, double alpha) {
    state_.stroke = {Clamp01(red), Clamp01(green), Clamp01(blue), Clamp01(alpha)};
}

void GraphicsContext::SetFillPatternImage(const Image& tile, const AffineTransform& patternToUser) {
    state_.pattern = tile;
    state_.patternToUser = patternToUser;
}

void GraphicsContext::SetLineWidth(double width) { state_.lineWidth = width; }

void GraphicsContext::SetLineCap(LineCap cap) { state_.cap = cap; }

void GraphicsContext::SetLineJoin(LineJoin join) { state_.join = join; }

void GraphicsContext::SetMiterLimit(double limit) { state_.miterLimit = limit; }

void GraphicsContext::SetLineDash(double phase, const double* lengths, size_t count) {
    state_.dashPhase = phase;
    // A null lengths pointer copies nothing, whatever count says.
    state_.dashes.assign(lengths, lengths + (lengths != nullptr ? count : 0));
}

void GraphicsContext::BeginPath() { cairo_new_path(cr_); }

void GraphicsContext::MoveToPoint(double x, double y) {
    // Cairo transforms points as they are added, so a later CTM change leaves them in place.
    if (ctmUsable_) cairo_move_to(cr_, x, y);
}

void GraphicsContext::AddLineToPoint(double x, double y) {
    if (ctmUsable_) cairo_line_to(cr_, x, y);
}

void GraphicsContext::AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (ctmUsable_) cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}

void GraphicsContext::AddArcToPoint(double x1, double y1, double x2, double y2, double radius) {
    if (!ctmUsable_) return;
    // Without a current point, only a move to the corner is made.
    if (!cairo_has_current_point(cr_)) {
        cairo_move_to(cr_, x1, y1);
        return;
    }
    double x0 = 0, y0 = 0;
    cairo_get_current_point(cr_, &x0, &y0);
    const double ux = x0 - x1, uy = y0 - y1;
    const double vx = x2 - x1, vy = y2 - y1;
    const double lu = std::hypot(ux, uy);
    const double lv = std::hypot(vx, vy);
    const double cross = ux * vy - uy * vx;
    // A radius of 0 or less, a zero-length leg, or legs that are nearly collinear (cross product
    // tiny against the lengths) give a plain line to the corner.
    if (radius <= 0 || lu == 0 || lv == 0 || std::fabs(cross) < 1e-12 * lu * lv) {
        cairo_line_to(cr_, x1, y1);
        return;
    }
    // The angle at the corner, the distance from the corner to the touching
    // points, and the centre on the bisector.
    const double cosine = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
    const double half = std::acos(cosine) / 2;
    // For a right-angle corner with radius 10, half = π/4, reach = 10 and the centre lies
    // 10/sin(π/4) ≈ 14.14 along the bisector.
    const double reach = radius / std::tan(half);
    const double t1x = x1 + ux / lu * reach, t1y = y1 + uy / lu * reach;
    const double t2x = x1 + vx / lv * reach, t2y = y1 + vy / lv * reach;
    // The sum of the two unit legs points along the bisector of the corner.
    const double bx = ux / lu + vx / lv, by = uy / lu + vy / lv;
    const double lb = std::hypot(bx, by);
    const double centre = radius / std::sin(half);
    const double cx = x1 + bx / lb * centre, cy = y1 + by / lb * centre;
    const double a1 = std::atan2(t1y - cy, t1x - cx);
    const double a2 = std::atan2(t2y - cy, t2x - cx);
    cairo_line_to(cr_, t1x, t1y);
    double sweep = a2 - a1;
    while (sweep < 0) sweep += 2 * std::numbers::pi;
    if (sweep <= std::numbers::pi)
        cairo_arc(cr_, cx, cy, radius, a1, a2);
    else
        cairo_arc_negative(cr_, cx, cy, radius, a1, a2);
}

void GraphicsContext::AddRect(const Rect& rect) {
    if (!ctmUsable_) return;
    // Stands in the clip extents, grown one user unit on each side so the rectangle covers the
    // whole clip.
    if (rect.IsInfinite()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
        cairo_rectangle(cr_, x1 - 1, y1 - 1, x2 - x1 + 2, y2 - y1 + 2);
        return;
    }
    cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void GraphicsContext::AddEllipseInRect(const Rect& rect) {
    // The ellipse is built as a Path. AddPath then applies the ctmUsable_ check.
    Path ellipse;
    ellipse.AddEllipseInRect(rect);
    AddPath(ellipse);
}

void GraphicsContext::AddPath(const Path& path) {
    if (!ctmUsable_) return;
    // Move and Line use points[0]; Curve uses points[0] to points[2].
    for (const Path::Element& e : path.Elements()) {
        switch (e.kind) {
            case Path::Kind::Move:
                cairo_move_to(cr_, e.points[0].x, e.points[0].y);
                break;
            case Path::Kind::Line:
                cairo_line_to(cr_, e.points[0].x, e.points[0].y);
                break;
            case Path::Kind::Curve:
                cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case Path::Kind::Close:
                cairo_close_path(cr_);
                break;
        }
    }
}

void GraphicsContext::ClosePath() {
    // With no current point there is no subpath to close.
    if (cairo_has_current_point(cr_)) cairo_close_path(cr_);
}

bool GraphicsContext::IsPathEmpty() const {
    // Copies the path only to count its data. Zero data means nothing was added since it was last
    // cleared.
    cairo_path_t* path = cairo_copy_path(cr_);
    const bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

void GraphicsContext::ApplyAntialias() {
    cairo_set_antialias(cr_, state_.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

double GraphicsContext::HairlineWidth() const {
    // These are the lengths of the CTM's x and y basis vectors. Under Scaling(2, 2), 1/2 = 0.5
    // user units is one device pixel. A collapsed axis gives 1.
    const double sx = std::hypot(state_.ctm.a, state_.ctm.b);
    const double sy = std::hypot(state_.ctm.c, state_.ctm.d);
    const double smaller = std::min(sx, sy);
    return smaller > 0 ? 1 / smaller : 1;
}

void GraphicsContext::ApplyStrokeSettings() {
    // A width of 0 or less strokes one device pixel wide.
    cairo_set_line_width(cr_, state_.lineWidth > 0 ? state_.lineWidth : HairlineWidth());
    cairo_set_line_cap(cr_, ToCairo(state_.cap));
    cairo_set_line_join(cr_, ToCairo(state_.join));
    cairo_set_miter_limit(cr_, state_.miterLimit);
    const std::vector<double> dashes = UsableDashes(state_.dashes);
    // A non-finite phase falls back to 0.
    cairo_set_dash(cr_, dashes.data(), int(dashes.size()), std::isfinite(state_.dashPhase) ? state_.dashPhase : 0);
    ApplyAntialias();
}

void GraphicsContext::ApplyFillSource() {
    if (!state_.pattern.IsValid()) {
        const Rgba& c = state_.fill;
        // The global alpha is folded in: a fill alpha of 0.5 under a global alpha of 0.5 paints at
        // 0.25.
        cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * state_.alpha);
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(state_.pattern.native());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Cairo's pattern matrix maps user space to pattern space, hence the inverse of patternToUser.
    const cairo_matrix_t m = ToCairo(state_.patternToUser.Inverted());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::PaintFill(FillRule rule) {
    ApplyAntialias();
    cairo_set_fill_rule(cr_, ToCairo(rule));
    // A pattern whose transform cannot be inverted cannot be placed, so the fill is dropped along
    // with the path.
    const bool patternUnusable = state_.pattern.IsValid() && !state_.patternToUser.IsInvertible();
    if (!ctmUsable_ || patternUnusable) {
        cairo_new_path(cr_);
        return;
    }
    ApplyFillSource();
    // A solid source already carries the alpha, and an opaque pattern needs none.
    if (!state_.pattern.IsValid() || state_.alpha >= 1) {
        cairo_fill(cr_);
        return;
    }
    // A pattern source has no alpha. It is clipped to the path, which consumes it, and painted at
    // the alpha; the restore drops that clip.
    cairo_save(cr_);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_restore(cr_);
}

void GraphicsContext::FillPath(FillRule rule) { PaintFill(rule); }

void GraphicsContext::StrokePath() {
    if (!ctmUsable_) {
        cairo_new_path(cr_);
        return;
    }
    ApplyStrokeSettings();
    const Rgba& c = state_.stroke;
    // Strokes use only the stroke colour, with the global alpha folded in.
    cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * state_.alpha);
    cairo_stroke(cr_);
}

void GraphicsContext::FillStrokedPath() {
    const bool patternUnusable = state_.pattern.IsValid() && !state_.patternToUser.IsInvertible();
    if (!ctmUsable_ || patternUnusable) {
        cairo_new_path(cr_);
        return;
    }
    ApplyStrokeSettings();
    // As in PaintFill, only a pattern at partial alpha needs more. Its stroke goes into a group,
    // which is then painted at the alpha.
    if (!state_.pattern.IsValid() || state_.alpha >= 1) {
        ApplyFillSource();
        cairo_stroke(cr_);
        return;
    }
    cairo_push_group(cr_);
    ApplyFillSource();
    cairo_stroke(cr_);
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, state_.alpha);
}

bool GraphicsContext::SetGradientSource(const Gradient& g) {
    // Returns false without touching Cairo's source; callers then discard the path.
    if (!g.transform.IsInvertible()) return false;
    cairo_pattern_t* pattern = nullptr;
    if (g.kind == Gradient::Kind::Axial) {
        pattern = cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y);
    } else {
        // Negative or NaN radii are refused before any pattern is made.
        if (!(g.startRadius >= 0) || !(g.endRadius >= 0)) return false;
        pattern = cairo_pattern_create_radial(g.start.x, g.start.y, g.startRadius, g.end.x, g.end.y, g.endRadius);
    }
    for (const GradientStop& s : g.stops) {
        // Each stop's alpha is multiplied by the global alpha, since Cairo has none.
        cairo_pattern_add_color_stop_rgba(pattern, s.position, Clamp01(s.red), Clamp01(s.green), Clamp01(s.blue),
                                          Clamp01(s.alpha) * state_.alpha);
    }
    // PAD continues the end colours beyond the ends; NONE leaves that area unpainted.
    cairo_pattern_set_extend(pattern, g.extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    const cairo_matrix_t m = ToCairo(g.transform.Inverted());
    cairo_pattern_set_matrix(pattern, &m);
    // A pattern in an error state is never set, so the previous source stays and false tells the
    // caller.
    const bool usable = cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS;
    if (usable) cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    return usable;
}

void GraphicsContext::DrawGradientInStrokedPath(const Gradient& gradient) {
    if (!ctmUsable_) {
        cairo_new_path(cr_);
        return;
    }
    ApplyStrokeSettings();
    // If the gradient is refused, the path is still consumed and nothing is drawn.
    if (!SetGradientSource(gradient)) {
        cairo_new_path(cr_);
        return;
    }
    cairo_stroke(cr_);
}

void GraphicsContext::FillRect(const Rect& rect) {
    // Any pending path is discarded, so only the rectangle is filled.
    cairo_new_path(cr_);
    AddRect(rect);
    PaintFill(FillRule::Winding);
}

void GraphicsContext::StrokeRect(const Rect& rect) {
    cairo_new_path(cr_);
    AddRect(rect);
    StrokePath();
}

void GraphicsContext::ClearRect(const Rect& rect) {
    cairo_new_path(cr_);
    // The path is cleared even when nothing can be drawn.
    if (!ctmUsable_) return;
    cairo_save(cr_);
    ApplyAntialias();
    // CLEAR makes the covered pixels transparent inside the clip. The restore brings back the
    // previous operator.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    AddRect(rect);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::DrawGradient(const Gradient& gradient) {
    if (!ctmUsable_) return;
    cairo_save(cr_);
    // Paints over the whole clip. The save and restore put the previous source back.
    if (SetGradientSource(gradient)) cairo_paint(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::DrawImage(const Image& image, const Rect& rect) {
    // Measuring through Min and Max accepts rectangles with negative sizes.
    const double width = rect.MaxX() - rect.MinX();
    const double height = rect.MaxY() - rect.MinY();
    if (!ctmUsable_ || !image.IsValid() || !(width > 0) || !(height > 0) || rect.IsInfinite()) return;
    const double sx = image.Width() / width;
    const double sy = image.Height() / height;
    // User space to image pixels, the image's top row along the greater y.
    cairo_matrix_t m;
    // User (x, y) maps to pixel ((x − MinX)·sx, (MaxY − y)·sy). For a 200×100 image in (0, 0, 100,
    // 50), user (0, 50) is pixel (0, 0) and user (100, 0) is pixel (200, 100).
    cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.MinX() * sx, rect.MaxY() * sy);
    // The clip rectangle replaces the current path, so the path is copied here and appended again
    // at the end, leaving it untouched by this call.
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_save(cr_);
    ApplyAntialias();
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.MinX(), rect.MinY(), width, height);
    cairo_clip(cr_);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.native());
    // PAD keeps filtering at the rectangle's edges from blending in transparent pixels.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_restore(cr_);
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

void GraphicsContext::Clip(FillRule rule) {
    if (!ctmUsable_) {
        // The path collapsed under the transform: nothing stays drawable.
        cairo_new_path(cr_);
        cairo_clip(cr_);
        return;
    }
    ApplyAntialias();
    // The rule decides which parts of a self-overlapping path lie inside the clip.
    cairo_set_fill_rule(cr_, ToCairo(rule));
    cairo_clip(cr_);
}

void GraphicsContext::ClipToRect(const Rect& rect) {
    // Any pending path is discarded before the rectangle becomes the clip.
    cairo_new_path(cr_);
    AddRect(rect);
    Clip(FillRule::Winding);
}

Rect GraphicsContext::GetClipBoundingBox() const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Cairo reports the extents through its current matrix, in user space.
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return MakeRect(x1, y1, x2 - x1, y2 - y1);
}

// Pushes pending drawing out to the surface's memory.
void GraphicsContext::Flush() { cairo_surface_flush(cairo_get_target(cr_)); }

}  // namespace zephon::paint
