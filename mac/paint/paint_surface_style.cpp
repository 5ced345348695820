// Line styles, stroke and fill colours, gradients and texture patterns of
// the paint surface.

#include <algorithm>
#include <cmath>
#include <vector>

#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"

namespace {

using zephon::paint::Gradient;
using zephon::paint::GradientStop;

// Positions closer than this count as one.
constexpr float kPositionEpsilon = 1.1920929e-7f;

// Copies the lengths into a vector so SetLineDash gets a pointer and a count.
void SetDash(CGContext& cg, double phase, std::initializer_list<double> lengths) {
    const std::vector<double> pattern(lengths);
    cg.SetLineDash(phase, pattern.data(), pattern.size());
}

// Five floats per stop, in the brush's order: red, green, blue, alpha, position. Every stop reader
// in this file indexes this layout with a stride of 5 and the position at offset 4.
std::vector<float> StopBlock(const LGuiBrushGradientStops& brush) {
    std::vector<float> block;
    for (unsigned long i = 0; i < brush.GetStopCount(); ++i) {
        const LGuiColorAlpha c = brush.GetStopColor(i);
        block.insert(block.end(), {c.GetRedf(), c.GetGreenf(), c.GetBluef(), c.GetAlphaf(), brush.GetStopPosition(i)});
    }
    return block;
}

// The stop of the colour function that serves t, found as the function does.
unsigned long PairEnd(const float* stops, unsigned long count, float t) {
    // Needs a count of at least 2, and yields the pair (i - 1, i) without going past the last
    // stop, so a t outside the stops extrapolates from the end pairs. Positions 0, 0.4, 1 with t =
    // 0.6 give 2; t = 0.4 gives 1, because a stop at exactly t ends the earlier pair.
    unsigned long i = 1;
    while (i < count - 1 && stops[5 * i + 4] < t) ++i;
    return i;
}

// The function of the stops (linear between them), held to 0 ... 1 per component as
// the colour space does, as drawing stops: one at 0, at 1, at every stop
// position between, and wherever a component crosses 0 or 1.
std::vector<GradientStop> DrawingStops(const std::vector<float>& block) {
    const unsigned long count = block.size() / 5;
    std::vector<GradientStop> out;
    if (count == 0) return out;
    const float* stops = block.data();
    // Boundaries are 0, 1 and each stop position strictly inside them; sorting and dropping exact
    // duplicates makes every segment's t1 greater than its t0, which the divisions below need.
    std::vector<float> breaks = {0.0f, 1.0f};
    for (unsigned long i = 0; i < count; ++i) {
        const float p = stops[5 * i + 4];
        if (p > 0 && p < 1) breaks.push_back(p);
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    auto emit = [&out](float t, const float v[4]) {
        out.push_back({t, std::clamp(v[0], 0.0f, 1.0f), std::clamp(v[1], 0.0f, 1.0f), std::clamp(v[2], 0.0f, 1.0f),
                       std::clamp(v[3], 0.0f, 1.0f)});
    };
    for (size_t b = 0; b + 1 < breaks.size(); ++b) {
        const float t0 = breaks[b], t1 = breaks[b + 1];
        float v0[4], v1[4];
        if (count == 1) {
            LPaintSurface::GradientStopCallback(stops, count, t0, v0);
            LPaintSurface::GradientStopCallback(stops, count, t1, v1);
        } else {
            // Both ends on the line of the pair that serves the segment's inside.
            const unsigned long i = PairEnd(stops, count, (t0 + t1) / 2);
            // No stop lies strictly inside a segment, so the pair found for the midpoint serves
            // all of it, and evaluating that pair alone at both ends keeps jumps. Stops A at 0, B
            // and C at 0.5, and D at 1 emit 0.5 as B and then again as C.
            const float pair[10] = {stops[5 * (i - 1)], stops[5 * (i - 1) + 1], stops[5 * (i - 1) + 2],
                                    stops[5 * (i - 1) + 3], stops[5 * (i - 1) + 4], stops[5 * i],
                                    stops[5 * i + 1], stops[5 * i + 2], stops[5 * i + 3], stops[5 * i + 4]};
            LPaintSurface::GradientStopCallback(pair, 2, t0, v0);
            LPaintSurface::GradientStopCallback(pair, 2, t1, v1);
        }
        // A component that crosses 0 or 1 strictly inside the segment adds a stop there, so the
        // clamping stays exact: red going from -0.5 at 0 to 1.5 at 1 adds t = 0.25 and 0.75, with
        // clamped reds 0, 0, 1, 1.
        std::vector<float> crossings;
        for (int c = 0; c < 4; ++c) {
            for (float edge : {0.0f, 1.0f}) {
                if ((v0[c] - edge) * (v1[c] - edge) < 0) crossings.push_back(t0 + (edge - v0[c]) / (v1[c] - v0[c]) * (t1 - t0));
            }
        }
        // Crossings from different components arrive unordered.
        std::sort(crossings.begin(), crossings.end());
        emit(t0, v0);
        for (float t : crossings) {
            float v[4];
            const float f = (t - t0) / (t1 - t0);
            for (int c = 0; c < 4; ++c) v[c] = v0[c] + (v1[c] - v0[c]) * f;
            emit(t, v);
        }
        // Each inner break appears twice, once ending this segment and once starting the next, and
        // the two colours can differ.
        emit(t1, v1);
    }
    return out;
}

}  // namespace

void LPaintSurface::ApplyLineStyle(const LPaintContext& ctx, float width, const LLineStyle* style) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    double w = width;
    // A width of 0 is a hairline whose width is the reciprocal of the transform's smaller scale,
    // so scales of 2 and 3 give 0.5.
    if (width == 0) {
        LMatrix<float> user;
        NativeTransformGet(const_cast<LPaintContext&>(ctx), user);
        float sx = 0, sy = 0;
        user.GetScale(sx, sy);
        w = std::fabs(1.0 / std::min(sx, sy));
    }
    cg->SetLineWidth(w);
    // Without a style, the cap, dash and join keep the context's current settings.
    if (style == nullptr) return;

    using zephon::paint::LineCap;
    // Only the start cap is read (1 is square, 2 is round, anything else is butt); a dash cap of 1
    // on a dashed style forces round.
    LineCap cap = LineCap::Butt;
    if (style->GetStartCapStyle() == 1) cap = LineCap::Square;
    if (style->GetStartCapStyle() == 2) cap = LineCap::Round;
    if (style->GetDashStyle() != kLLineDashSolid && style->GetDashCapStyle() == 1) cap = LineCap::Round;
    cg->SetLineCap(cap);
    // Caps reach half a width past each end of a dash, so the capped patterns shorten dashes and
    // widen gaps by w and move the phase back by w / 2. At w = 2, a dash of 4 plus two caps of 1
    // shows 6 on and 2 off, as the butt pattern 6, 2 does. A capped dot is a zero-length dash
    // drawn by its caps alone.
    const bool capped = cap != LineCap::Butt;

    const double o = style->GetDashOffset();
    switch (style->GetDashStyle()) {
        case kLLineDashDash:
            capped ? SetDash(*cg, o - w / 2, {2 * w, 2 * w}) : SetDash(*cg, o, {3 * w, w});
            break;
        case kLLineDashDot:
            capped ? SetDash(*cg, o - w / 2, {0, 2 * w}) : SetDash(*cg, w, {w, w});
            break;
        case kLLineDashDashDot:
            capped ? SetDash(*cg, o - w / 2, {2 * w, 2 * w, 0, 2 * w}) : SetDash(*cg, o, {3 * w, w, w, w});
            break;
        case kLLineDashDashDotDot:
            capped ? SetDash(*cg, o - w / 2, {2 * w, 2 * w, 0, 2 * w, 0, 2 * w})
                   : SetDash(*cg, o, {3 * w, w, w, w, w, w});
            break;
        case kLLineDashCustom: {
            const LSizedArray<float>& custom = style->GetCustomDash();
            // Uses at most 20 lengths, each multiplied by w. When capped, even entries (dashes)
            // lose w, floored at 0, and odd entries (gaps) gain w, so {3, 1} at w = 2 becomes {4,
            // 4}.
            const uint64_t n = std::min<uint64_t>(custom.GetSize(), 20);
            std::vector<double> lengths;
            for (uint64_t i = 0; i < n; ++i) {
                double length = custom.get()[i] * w;
                if (capped) length = i % 2 == 0 ? std::max(0.0, length - w) : length + w;
                lengths.push_back(length);
            }
            cg->SetLineDash(o, lengths.data(), lengths.size());
            break;
        }
        default:
            cg->SetLineDash(o, nullptr, 0);
            break;
    }

    using zephon::paint::LineJoin;
    // 1 is bevel, 2 is round and anything else is miter, the only join that applies the style's
    // miter limit.
    switch (style->GetJoinStyle()) {
        case 1:
            cg->SetLineJoin(LineJoin::Bevel);
            break;
        case 2:
            cg->SetLineJoin(LineJoin::Round);
            break;
        default:
            cg->SetLineJoin(LineJoin::Miter);
            cg->SetMiterLimit(style->GetMiterLimit());
            break;
    }
}

void LPaintSurface::ApplyStroke(const LPaintContext& ctx, const LGuiBrush& brush) {
    if (CGContext* cg = ctx.GetCGContext())
        cg->SetRGBStrokeColor(brush.GetRedf(), brush.GetGreenf(), brush.GetBluef(), brush.GetAlphaf());
}

void LPaintSurface::ApplyFill(const LPaintContext& ctx, const LGuiBrush& brush) {
    if (CGContext* cg = ctx.GetCGContext())
        cg->SetRGBFillColor(brush.GetRedf(), brush.GetGreenf(), brush.GetBluef(), brush.GetAlphaf());
}

// The start colour is at offset 0 and the end colour at offset 4, blended linearly without
// clamping: t = 0.25 gives 0.75 of the start plus 0.25 of the end.
void LPaintSurface::GradientCallback(const float* colors, float t, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = (1 - t) * colors[i] + t * colors[4 + i];
}

void LPaintSurface::GradientStopCallback(const float* stops, unsigned long count, float t, float out[4]) {
    // No stops give all zeros; a single stop gives its colour for every t.
    if (count == 0) {
        for (int c = 0; c < 4; ++c) out[c] = 0;
        return;
    }
    if (count == 1) {
        for (int c = 0; c < 4; ++c) out[c] = stops[c];
        return;
    }
    const unsigned long i = PairEnd(stops, count, t);
    const float* first = stops + 5 * (i - 1);
    const float* second = stops + 5 * i;
    const float span = second[4] - first[4];
    // Coincident positions take the first colour. Otherwise f follows the pair's line and
    // extrapolates outside it: first red 0 at 0.2, second red 1 at 0.6 and t = 0.5 give red 0.75.
    const float f = std::fabs(span) < kPositionEpsilon ? 0.0f : (t - first[4]) / span;
    for (int c = 0; c < 4; ++c) out[c] = first[c] + (second[c] - first[c]) * f;
}

// Any other brush type returns false, and the Apply functions then draw nothing.
bool LPaintSurface::MakeBrushGradient(const LGuiBrush& brush, Gradient& gradient) {
    if (brush.GetType() == kLGuiBrushGradientLinear) {
        const auto& linear = static_cast<const LGuiBrushGradientLinear&>(brush);
        gradient.kind = Gradient::Kind::Axial;
        gradient.start = {linear.GetStartPoint().x, linear.GetStartPoint().y};
        gradient.end = {linear.GetEndPoint().x, linear.GetEndPoint().y};
        gradient.stops = DrawingStops(StopBlock(linear));
        gradient.extend = true;
        return true;
    }
    if (brush.GetType() == kLGuiBrushGradientRadial) {
        const auto& radial = static_cast<const LGuiBrushGradientRadial&>(brush);
        const float rx = radial.GetRadiusX();
        // A circle of radius rx is squeezed vertically by k = ry / rx, and cy is divided by k
        // beforehand so the squeeze restores it: rx 10, ry 5 and centre (20, 30) give k = 0.5 and
        // cy = 60, which scales back to 30.
        const float k = std::fabs(rx) < kPositionEpsilon ? 0.0f : radial.GetRadiusY() / rx;
        const float cx = radial.GetCenterPoint().x;
        const float cy = k == 0 ? 0.0f : radial.GetCenterPoint().y / k;
        gradient.kind = Gradient::Kind::Radial;
        gradient.start = gradient.end = {cx, cy};
        gradient.startRadius = rx;
        // The start circle is the rim and the end circle is the centre point, so stop position 0
        // lies on the ellipse and 1 lies at its centre.
        gradient.endRadius = 0;
        gradient.stops = DrawingStops(StopBlock(radial));
        gradient.extend = true;
        // The circle squeezed into the ellipse of radii rx and ry.
        gradient.transform = CGAffineTransform::Scaling(1, k);
        return true;
    }
    return false;
}

void LPaintSurface::ApplyLinearGradient(LPaintContext& ctx, const LGuiBrushGradientLinear& brush) {
    CGContext* cg = ctx.GetCGContext();
    Gradient gradient;
    if (cg != nullptr && MakeBrushGradient(brush, gradient)) cg->DrawGradient(gradient);
}

void LPaintSurface::ApplyRadialGradient(LPaintContext& ctx, const LGuiBrushGradientRadial& brush) {
    CGContext* cg = ctx.GetCGContext();
    Gradient gradient;
    if (cg != nullptr && MakeBrushGradient(brush, gradient)) cg->DrawGradient(gradient);
}

void LPaintSurface::ApplyTexturePattern(LPaintContext& ctx, const LGuiTextureBrush& brush) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    int w = 0, h = 0;
    const LGuiImage& image = brush.GetBitmap();
    const std::shared_ptr<NSImage>& platform = image.GetCocoaImage();
    if (!image.GetSize(w, h) || w <= 0 || h <= 0 || !platform || platform->representations.empty()) {
        // No cell to repeat: the fill shows nothing.
        cg->SetRGBFillColor(0, 0, 0, 0);
        return;
    }
    // The cell is the image drawn at its own size in points.
    const CGImage& rep = platform->representations.back();
    const CGAffineTransform cell = CGAffineTransform::Scaling(double(w) / rep.Width(), double(h) / rep.Height());
    cg->SetFillPatternImage(rep, cell.Concat(brush.GetMatrix()));
}
