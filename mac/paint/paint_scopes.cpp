/*
 * Each constructor saves one piece of paint state and applies the new value, and its destructor
 * puts the saved value back. When no graphics context is bound, none of them touches the platform
 * context.
 */
#include "mac/paint/paint_scopes.h"

#include "mac/paint/paint_context.h"

LPaintSurfaceGStateScope::LPaintSurfaceGStateScope(CGContext* cg) : context(cg) {
    if (context != nullptr) context->SaveGState();
}

LPaintSurfaceGStateScope::~LPaintSurfaceGStateScope() {
    if (context != nullptr) context->RestoreGState();
}

LPaintSurfaceCTMRestoreScope::LPaintSurfaceCTMRestoreScope(LPaintContext& ctx) : context(ctx) {
    // If no context is bound, saved stays default-constructed, and the destructor returns early
    // without using it.
    if (CGContext* cg = context.GetCGContext()) saved = cg->GetCTM();
}

LPaintSurfaceCTMRestoreScope::~LPaintSurfaceCTMRestoreScope() {
    CGContext* cg = context.GetCGContext();
    if (cg == nullptr) return;
    // Concatenating the inverse cancels the current transform down to identity before the saved
    // one is applied. This requires the current transform to be invertible.
    cg->ConcatCTM(cg->GetCTM().Inverted());
    cg->ConcatCTM(saved);
}

LPaintSurfaceAlphaScope::LPaintSurfaceAlphaScope(LPaintContext& ctx, float alpha) : context(ctx), saved(ctx.GetAlpha()) {
    context.SetAlpha(alpha);
}

LPaintSurfaceAlphaScope::~LPaintSurfaceAlphaScope() { context.SetAlpha(saved); }

LPaintSurfaceAntialiasingScope::LPaintSurfaceAntialiasingScope(LPaintContext& ctx, bool on)
    : context(ctx), saved(ctx.IsAntialiasing()) {
    context.SetAntialiasing(on);
}

LPaintSurfaceAntialiasingScope::~LPaintSurfaceAntialiasingScope() { context.SetAntialiasing(saved); }

LPaintAAOffScope::LPaintAAOffScope(LPaintContext& ctx) : context(ctx) { context.SetAntialiasing(false); }

LPaintAAOffScope::~LPaintAAOffScope() { context.SetAntialiasing(true); }
