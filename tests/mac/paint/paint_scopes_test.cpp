/*
 * Checks the scope objects that save part of a paint context's state and put it back when they are
 * destroyed. Each test sets a known state, opens a scope inside a block, and then reads both the
 * LPaintContext and its CG context after the block closes, so what is measured is the destructor's
 * effect. The region test comes first because the graphics-state test passes an LPaintRegion to
 * ClipIntersect.
 */
#include "mac/paint/paint_scopes.h"

#include <gtest/gtest.h>

#include "mac/paint/paint_region.h"
#include "mac/paint/paint_surface.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::Canvas;

// SetRegion takes corners, so (10, 20, 110, 70) gives a box of width 110 - 10 = 100 and height 70
// - 20 = 50. The second SetRegion must replace the first rectangle rather than add to it, which is
// why the path holds five elements and not more.
TEST(PaintRegion, HoldsExactlyOneRectangle) {
    LPaintRegion region(LBoundingBox2T<float>(0, 0, 1, 1));
    region.SetRegion(10, 20, 110, 70);
    const CGRect box = region.GetPath().BoundingBox();
    EXPECT_DOUBLE_EQ(box.origin.x, 10);
    EXPECT_DOUBLE_EQ(box.origin.y, 20);
    EXPECT_DOUBLE_EQ(box.size.width, 100);
    EXPECT_DOUBLE_EQ(box.size.height, 50);
    region.SetRegion(LBoundingBox2T<float>(1, 1, 2, 2));
    EXPECT_EQ(region.GetPath().Elements().size(), 5u);
}

// The two scopes end differently. LPaintAAOffScope leaves antialiasing on at exit, even though it
// was off before. LPaintSurfaceAntialiasingScope puts back the value it found, which is false.
// Both the context flag and the CG flag are checked so that neither can drift from the other.
TEST(PaintScopes, AntialiasingScopesEndDifferently) {
    Canvas canvas(2, 2);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetAntialiasing(false);
    { LPaintAAOffScope off(ctx); }
    EXPECT_TRUE(ctx.IsAntialiasing());
    EXPECT_TRUE(ctx.GetCGContext()->GetShouldAntialias());
    ctx.SetAntialiasing(false);
    {
        LPaintSurfaceAntialiasingScope on(ctx, true);
        EXPECT_TRUE(ctx.IsAntialiasing());
    }
    EXPECT_FALSE(ctx.IsAntialiasing());
    EXPECT_FALSE(ctx.GetCGContext()->GetShouldAntialias());
}

// Each alpha scope restores the value it saw when it was built, so unwinding the scopes goes 0.5,
// then 0.8, then 0.9.
TEST(PaintScopes, NestedAlphaScopesEndWithTheAlphaBefore) {
    Canvas canvas(2, 2);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetAlpha(0.9f);
    {
        LPaintSurfaceAlphaScope outer(ctx, 0.8f);
        {
            LPaintSurfaceAlphaScope inner(ctx, 0.5f);
            EXPECT_FLOAT_EQ(ctx.GetAlpha(), 0.5f);
            EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetAlpha(), 0.5);
        }
        EXPECT_FLOAT_EQ(ctx.GetAlpha(), 0.8f);
    }
    EXPECT_FLOAT_EQ(ctx.GetAlpha(), 0.9f);
    // A tolerance is used because the CG alpha is a double, and 0.9f widened to double is not
    // exactly 0.9.
    EXPECT_NEAR(ctx.GetCGContext()->GetAlpha(), 0.9, 1e-6);
}

TEST(PaintScopes, TheTransformScopeRestoresTheExactTransform) {
    Canvas canvas(2, 2);
    LPaintContext& ctx = canvas.ctx();
    // The CTM already holds a scale of 2 before the scope opens, so the scope has to restore this
    // exact matrix, not the identity.
    ctx.GetCGContext()->ScaleCTM(2, 2);
    const CGAffineTransform before = ctx.GetCGContext()->GetCTM();
    {
        LPaintSurfaceCTMRestoreScope scope(ctx);
        ctx.TransformTranslate(10, 20);
        ctx.TransformScale(4, 8);
        // The fill colour changed inside the scope is checked after the scope closes, to show that
        // it survives.
        ctx.GetCGContext()->SetRGBFillColor(1, 0, 0, 1);
    }
    EXPECT_EQ(ctx.GetCGContext()->GetCTM(), before);
    // Only the transform goes back.
    EXPECT_EQ(ctx.GetCGContext()->GetFillColor().red, 1);
}

// The scope is given only the CG context. It undoes the 2x2 clip, so the fill reaches pixel (8,
// 8), but the context's own clip depth stays at 1.
TEST(PaintScopes, AGraphicsStateScopeUndoesAClipTheDepthStillCounts) {
    Canvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    {
        LPaintSurfaceGStateScope scope(ctx.GetCGContext());
        LPaintSurface::ClipIntersect(ctx, LPaintRegion(LBoundingBox2T<float>(0, 0, 2, 2)));
    }
    EXPECT_EQ(ctx.GetClipDepth(), 1u);
    ctx.FillRect(LGuiColor(255, 0, 0), 0, 0, 10, 10);
    EXPECT_EQ(canvas.At(8, 8), paint_test::kRed);
    // A scope built on nullptr has to construct and destroy without touching anything.
    LPaintSurfaceGStateScope none(nullptr);
}

TEST(PaintScopes, TheFontScopePutsTheFontBack) {
    Canvas canvas(2, 2);
    LPaintContext& ctx = canvas.ctx();
    const double before = ctx.GetFont().GetCocoaFont()->PointSize();
    LGuiFont big;
    // A 40-point font, so it differs from the starting size.
    big.CocoaFontCreate(nullptr, 40, true, false, 0);
    {
        LFontRestoreScope scope(ctx, big);
        EXPECT_DOUBLE_EQ(ctx.GetFont().GetCocoaFont()->PointSize(), 40);
    }
    EXPECT_DOUBLE_EQ(ctx.GetFont().GetCocoaFont()->PointSize(), before);
    // A default LGuiFont leaves the current font in place. At exit the scope restores the font
    // from before the block, even though SetFont(big) was called inside it.
    LGuiFont empty;
    {
        LFontRestoreScope scope(ctx, empty);
        EXPECT_DOUBLE_EQ(ctx.GetFont().GetCocoaFont()->PointSize(), before);
        ctx.SetFont(big);
    }
    EXPECT_DOUBLE_EQ(ctx.GetFont().GetCocoaFont()->PointSize(), before);
}

}  // namespace
