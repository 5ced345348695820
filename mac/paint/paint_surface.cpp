// The paint surface's object face, transforms, clipping and state.

#include "mac/paint/paint_surface.h"

#include <algorithm>

#include "mac/paint/graphics_path.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_region.h"

namespace {

// Maps the matrix's affine part to a platform transform. The upper-left 2x2 block gives a, b, c
// and d, and row 3 gives the translation. ToMatrix writes back only those six cells and leaves the
// rest as they were.
CGAffineTransform FromMatrix(const LMatrix<float>& m) {
    return {m.GetValue(0, 0), m.GetValue(0, 1), m.GetValue(1, 0), m.GetValue(1, 1), m.GetValue(3, 0), m.GetValue(3, 1)};
}

void ToMatrix(const CGAffineTransform& t, LMatrix<float>& m) {
    m.SetValue(0, 0, float(t.a));
    m.SetValue(0, 1, float(t.b));
    m.SetValue(1, 0, float(t.c));
    m.SetValue(1, 1, float(t.d));
    m.SetValue(3, 0, float(t.tx));
    m.SetValue(3, 1, float(t.ty));
}

bool ResetsOrigin(LPaintSurface::ScaleMode mode) {
    return mode == LPaintSurface::kScaleResetPerAxis || mode == LPaintSurface::kScaleResetUniform;
}

bool IsUniform(LPaintSurface::ScaleMode mode) {
    return mode == LPaintSurface::kScaleResetUniform || mode == LPaintSurface::kScaleKeepUniform;
}

// Steps 2 and 3 of the scale operations: reports where (1, 1) lay and, in
// the reset modes, puts the origin at the old translation with y flipped.
void PrepareScale(CGContext& cg, float& oldX, float& oldY, LPaintSurface::ScaleMode mode) {
    // Where (1, 1) lands: (a + c + tx, b + d + ty). With a 2x scale and offset 5, that is (7, 7).
    const CGAffineTransform ctm = cg.GetCTM();
    oldX = float(ctm.a + ctm.c + ctm.tx);
    oldY = float(ctm.b + ctm.d + ctm.ty);
    if (!ResetsOrigin(mode)) return;
    // The reset modes replace the transform outright. Concatenating the inverse reaches identity,
    // then the origin moves to the old offset less one in y, and y is flipped.
    cg.ConcatCTM(ctm.Inverted());
    cg.TranslateCTM(ctm.tx, ctm.ty - 1);
    cg.ScaleCTM(1, -1);
}

}  // namespace

void LPaintSurface::SetScale(LPaintContext& ctx, float sx, float sy, float& oldX, float& oldY, ScaleMode mode) {
    CGContext* cg = ctx.GetCGContext();
    // Zero factors are ignored because they are inverted below; in that case oldX and oldY are not
    // written.
    if (cg == nullptr || sx == 0 || sy == 0) return;
    PrepareScale(*cg, oldX, oldY, mode);
    if (IsUniform(mode)) {
        // The uniform modes use the smaller factor on both axes, so sx 2 and sy 4 give 1/2 on
        // each.
        const float m = std::min(sx, sy);
        cg->ScaleCTM(1 / m, 1 / m);
        return;
    }
    cg->ScaleCTM(1 / sx, 1 / sy);
}

void LPaintSurface::SetScaleFromLogicalExtents(LPaintContext& ctx, int w, int h, float& oldX, float& oldY,
                                               ScaleMode mode) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr || w == 0 || h == 0) return;
    PrepareScale(*cg, oldX, oldY, mode);
    if (IsUniform(mode)) {
        // The uniform modes fit the larger logical extent into the smaller surface side. 800 by
        // 600 pixels with 400 by 100 units gives 600 / 400 = 1.5 on both axes.
        const float f = float(std::min(widthPixels, heightPixels)) / float(std::max(w, h));
        cg->ScaleCTM(f, f);
        return;
    }
    cg->ScaleCTM(float(widthPixels) / float(w), float(heightPixels) / float(h));
}

void LPaintSurface::GetScale(LPaintContext& ctx, float& sx, float& sy) const {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    const CGAffineTransform ctm = cg->GetCTM();
    // Returns 1 / (a + c) and 1 / (b + d), and leaves the outputs untouched with no context. After
    // a non-reset SetScale of 2 on an identity transform, sx reads 2.
    sx = float(1 / (ctm.a + ctm.c));
    sy = float(1 / (ctm.b + ctm.d));
}

CGAffineTransform LPaintSurface::GetUserTransform(const LPaintContext& ctx) {
    const CGAffineTransform ctm = ctx.GetCGContext()->GetCTM();
    const CGAffineTransform& initial = ctx.GetInitialMatrix();
    // An identity initial matrix skips the inversion and returns the current transform as is.
    return initial.IsIdentity() ? ctm : ctm.Concat(initial.Inverted());
}

void LPaintSurface::SetUserTransform(LPaintContext& ctx, const CGAffineTransform& transform) {
    CGContext* cg = ctx.GetCGContext();
    // Goes to identity, reapplies the initial baseline, then applies the given transform on top.
    // The graphics context is not null-checked here; the callers shown check it first.
    cg->ConcatCTM(cg->GetCTM().Inverted());
    if (!ctx.GetInitialMatrix().IsIdentity()) cg->ConcatCTM(ctx.GetInitialMatrix());
    cg->ConcatCTM(transform);
}

void LPaintSurface::NativeTransform(LPaintContext& ctx, const LMatrix<float>& m) {
    if (CGContext* cg = ctx.GetCGContext()) cg->ConcatCTM(FromMatrix(m));
}

void LPaintSurface::NativeTransformGet(LPaintContext& ctx, LMatrix<float>& m) {
    if (ctx.GetCGContext() != nullptr) ToMatrix(GetUserTransform(ctx), m);
}

void LPaintSurface::NativeTransformReset(LPaintContext& ctx, const LMatrix<float>& m) {
    if (ctx.GetCGContext() != nullptr) SetUserTransform(ctx, FromMatrix(m));
}

void LPaintSurface::TransformTranslate(LPaintContext& ctx, float dx, float dy) {
    LMatrix<float> m;
    m.Translate(dx, dy);
    NativeTransform(ctx, m);
}

void LPaintSurface::TransformScale(LPaintContext& ctx, float sx, float sy) {
    LMatrix<float> m;
    m.Scale(sx, sy);
    NativeTransform(ctx, m);
}

void LPaintSurface::TransformStackPush(LPaintContext& ctx) {
    if (ctx.GetCGContext() == nullptr) return;
    LMatrix<float> m;
    NativeTransformGet(ctx, m);
    // A singular transform is not pushed, so a later pop restores an older entry or nothing.
    if (m.Determinant() == 0) return;
    ctx.transformStack.Add(new LListableMatrix<float>(m));
}

void LPaintSurface::TransformStackPop(LPaintContext& ctx) {
    LListableMatrix<float>* top = ctx.transformStack.DetachTop();
    if (top == nullptr) return;
    NativeTransformReset(ctx, *top);
    delete top;
}

void LPaintSurface::ClipStackPush(LPaintContext& ctx) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    cg->SaveGState();
    ++ctx.clipDepth;
}

void LPaintSurface::ClipStackPop(LPaintContext& ctx) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr || ctx.clipDepth == 0) return;
    // Restoring the state would also bring back the transform saved with it. The user transform is
    // captured first and reapplied, so popping changes only the clip.
    const CGAffineTransform kept = GetUserTransform(ctx);
    cg->RestoreGState();
    --ctx.clipDepth;
    SetUserTransform(ctx, kept);
}

void LPaintSurface::ClipReset(LPaintContext& ctx) {
    while (ctx.clipDepth > 0 && ctx.GetCGContext() != nullptr) ClipStackPop(ctx);
    if (CGContext* cg = ctx.GetCGContext()) cg->BeginPath();
}

void LPaintSurface::ClipIntersectStep(LPaintContext& ctx, const CGPath& path) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    // The first clip with no level open pushes one so ClipReset has a state to return to; later
    // clips narrow within that same level.
    if (ctx.clipDepth == 0) ClipStackPush(ctx);
    cg->AddPath(path);
    cg->Clip(zephon::paint::FillRule::EvenOdd);
}

void LPaintSurface::ClipExcludeStep(LPaintContext& ctx, const CGPath& path) {
    CGContext* cg = ctx.GetCGContext();
    if (cg == nullptr) return;
    if (ctx.clipDepth == 0) ClipStackPush(ctx);
    cg->AddPath(path);
    // Adding an infinite rectangle around the path and clipping even-odd keeps everything outside
    // the path.
    cg->AddRect(CGRect::Infinite());
    cg->Clip(zephon::paint::FillRule::EvenOdd);
}

void LPaintSurface::ClipIntersect(LPaintContext& ctx, const LPaintRegion& region) {
    // Clips with a copy of the region's path, leaving the region itself unchanged.
    const CGPath copy = region.GetPath();
    ClipIntersectStep(ctx, copy);
}

void LPaintSurface::ClipIntersect(LPaintContext& ctx, const LGraphicsPath& path) {
    ClipIntersectStep(ctx, path.CreateCGPath());
}

void LPaintSurface::ClipExclude(LPaintContext& ctx, const LGraphicsPath& path) {
    ClipExcludeStep(ctx, path.CreateCGPath());
}

void LPaintSurface::GraphicsStatePush(LPaintContext& ctx) {
    if (CGContext* cg = ctx.GetCGContext()) cg->SaveGState();
}

void LPaintSurface::GraphicsStatePop(LPaintContext& ctx) {
    if (CGContext* cg = ctx.GetCGContext()) cg->RestoreGState();
}

void LPaintSurface::SetAntialiasing(LPaintContext& ctx, bool on) { ctx.SetAntialiasing(on); }

void LPaintSurface::SetTextRenderingHint(LPaintContext& ctx, bool on) { ctx.SetTextRenderingHint(on); }

void LPaintSurface::SetPixelOffset(LPaintContext& ctx, bool on) {
    CGContext* cg = ctx.GetCGContext();
    // Translates by plus or minus half a pixel relative to the current transform rather than
    // setting an absolute offset, so on and off calls must alternate to cancel.
    if (cg != nullptr) cg->TranslateCTM(on ? 0.5 : -0.5, on ? 0.5 : -0.5);
    ctx.pixelOffset = on;
}
