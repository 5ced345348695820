// Transforms, their stack, the clip stack and the scale operations of the
// paint surface.

#include <gtest/gtest.h>

#include "mac/paint/graphics_path.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_region.h"
#include "mac/paint/paint_surface.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::Canvas;
using paint_test::kNone;
using paint_test::kRed;

// A pass as a custom-drawn control starts it on a backing scale of 2: the
// initial matrix holds the scale.
struct ScaledPass {
    // Scaling by 2 before SetInitialMatrixFromContext makes that scale the baseline the user
    // transform is measured against.
    ScaledPass() : canvas(40, 40) {
        ctx().GetCGContext()->ScaleCTM(2, 2);
        ctx().SetInitialMatrixFromContext();
    }
    LPaintContext& ctx() { return canvas.ctx(); }
    Canvas canvas;
};

// Reads the user transform. Translation sits in row 3 of the matrix.
LMatrix<float> UserTransform(LPaintContext& ctx) {
    LMatrix<float> m;
    LPaintSurface::TransformGet(ctx, m);
    return m;
}

TEST(PaintSurfaceTransform, UserTransformLeavesOutTheInitialMatrix) {
    ScaledPass pass;
    LPaintSurface::TransformTranslate(pass.ctx(), 10, 20);
    const LMatrix<float> m = UserTransform(pass.ctx());
    EXPECT_FLOAT_EQ(m.GetValue(3, 0), 10);
    EXPECT_FLOAT_EQ(m.GetValue(3, 1), 20);
    EXPECT_FLOAT_EQ(m.GetValue(0, 0), 1);
    // The user translation is 10, while the CG translation is 2 × 10 = 20.
    EXPECT_DOUBLE_EQ(pass.ctx().GetCGContext()->GetCTM().tx, 20);

    LMatrix<float> reset;
    reset.Scale(3, 3);
    LPaintSurface::NativeTransformReset(pass.ctx(), reset);
    EXPECT_FLOAT_EQ(UserTransform(pass.ctx()).GetValue(0, 0), 3);
    EXPECT_FLOAT_EQ(UserTransform(pass.ctx()).GetValue(3, 0), 0);
    // The reset replaces the user transform with a scale of 3 and drops the translation. The CG
    // scale becomes 2 × 3 = 6.
    EXPECT_DOUBLE_EQ(pass.ctx().GetCGContext()->GetCTM().a, 6);
}

TEST(PaintSurfaceTransform, TheStackPushesAndPopsWholeTransforms) {
    ScaledPass pass;
    LPaintContext& ctx = pass.ctx();
    LPaintSurface::TransformTranslate(ctx, 5, 0);
    LPaintSurface::TransformStackPush(ctx);
    LPaintSurface::TransformScale(ctx, 4, 4);
    LPaintSurface::TransformStackPush(ctx);
    EXPECT_EQ(ctx.GetTransformStackSize(), 2u);
    LPaintSurface::TransformTranslate(ctx, 1, 1);
    // This pop drops the translate (1, 1) and returns scale 4 with translation 5.
    LPaintSurface::TransformStackPop(ctx);
    EXPECT_FLOAT_EQ(UserTransform(ctx).GetValue(0, 0), 4);
    EXPECT_FLOAT_EQ(UserTransform(ctx).GetValue(3, 0), 5);
    LPaintSurface::TransformStackPop(ctx);
    EXPECT_FLOAT_EQ(UserTransform(ctx).GetValue(0, 0), 1);
    // Popping an empty stack leaves the transform as it was.
    LPaintSurface::TransformStackPop(ctx);
    EXPECT_FLOAT_EQ(UserTransform(ctx).GetValue(3, 0), 5);

    // A transform that cannot be inverted is not pushed.
    LPaintSurface::TransformScale(ctx, 0, 1);
    LPaintSurface::TransformStackPush(ctx);
    EXPECT_EQ(ctx.GetTransformStackSize(), 0u);
}

TEST(PaintSurfaceTransform, OnePopUndoesEveryClipSinceTheFirstAndKeepsTheTransform) {
    Canvas canvas(20, 20);
    LPaintContext& ctx = canvas.ctx();
    LGraphicsPath left, top;
    left.AddRectangle(0, 0, 10, 20);
    top.AddRectangle(0, 0, 20, 10);
    LPaintSurface::ClipIntersect(ctx, left);
    LPaintSurface::ClipIntersect(ctx, top);
    // Only the first ClipIntersect raises the depth; the second one narrows the clip in place. The
    // result is the intersection, the top-left 10x10 quadrant.
    EXPECT_EQ(ctx.GetClipDepth(), 1u);
    ctx.FillRect(LGuiColor(255, 0, 0), 0, 0, 20, 20);
    EXPECT_EQ(canvas.At(5, 5), kRed);
    EXPECT_EQ(canvas.At(5, 15), kNone);
    EXPECT_EQ(canvas.At(15, 5), kNone);

    LPaintSurface::TransformTranslate(ctx, 10, 10);
    // The pop removes both clips but keeps the translate (10, 10), so the fill at (0, 0, 10, 10)
    // lands on pixels 10 to 19.
    LPaintSurface::ClipStackPop(ctx);
    EXPECT_EQ(ctx.GetClipDepth(), 0u);
    EXPECT_FLOAT_EQ(UserTransform(ctx).GetValue(3, 0), 10);
    ctx.FillRect(LGuiColor(255, 0, 0), 0, 0, 10, 10);
    EXPECT_EQ(canvas.At(15, 15), kRed);
    // Popping at depth 0 leaves the depth at 0.
    LPaintSurface::ClipStackPop(ctx);
    EXPECT_EQ(ctx.GetClipDepth(), 0u);
}

TEST(PaintSurfaceTransform, ResetPopsToDepthZeroAndExplicitPushesUndoOneClip) {
    Canvas canvas(20, 20);
    LPaintContext& ctx = canvas.ctx();
    const LPaintRegion small(LBoundingBox2T<float>(0, 0, 5, 5));
    LPaintSurface::ClipIntersect(ctx, small);
    LPaintSurface::ClipStackPush(ctx);
    LPaintSurface::ClipStackPush(ctx);
    EXPECT_EQ(ctx.GetClipDepth(), 3u);
    // The reset clears all three levels and the CG state depth.
    LPaintSurface::ClipReset(ctx);
    EXPECT_EQ(ctx.GetClipDepth(), 0u);
    EXPECT_EQ(ctx.GetCGContext()->GetGStateDepth(), 0u);

    LGraphicsPath wide;
    wide.AddRectangle(0, 0, 20, 10);
    LPaintSurface::ClipIntersect(ctx, wide);
    LPaintSurface::ClipStackPush(ctx);
    LPaintSurface::ClipIntersect(ctx, small);
    // The pop undoes only the small clip added after the push, so the wide clip over rows 0 to 9
    // still holds.
    LPaintSurface::ClipStackPop(ctx);
    ctx.FillRect(LGuiColor(255, 0, 0), 0, 0, 20, 20);
    EXPECT_EQ(canvas.At(15, 5), kRed);
    EXPECT_EQ(canvas.At(15, 15), kNone);

    // Graphics-state pushes leave the clip depth alone.
    LPaintSurface::GraphicsStatePush(ctx);
    EXPECT_EQ(ctx.GetClipDepth(), 1u);
    LPaintSurface::GraphicsStatePop(ctx);
}

TEST(PaintSurfaceTransform, ExcludingAPathKeepsEverythingElse) {
    Canvas canvas(20, 20);
    LGraphicsPath hole;
    hole.AddRectangle(5, 5, 10, 10);
    // The hole covers pixels 5 to 14. Excluding it counts as one clip level.
    LPaintSurface::ClipExclude(canvas.ctx(), hole);
    canvas.ctx().FillRect(LGuiColor(255, 0, 0), 0, 0, 20, 20);
    EXPECT_EQ(canvas.At(1, 1), kRed);
    EXPECT_EQ(canvas.At(10, 10), kNone);
    EXPECT_EQ(canvas.ctx().GetClipDepth(), 1u);
}

TEST(PaintSurfaceTransform, PixelOffsetMovesTheOriginByHalfAPixel) {
    Canvas canvas(4, 4);
    LPaintContext& ctx = canvas.ctx();
    const double ty = ctx.GetCGContext()->GetCTM().ty;
    ctx.SetPixelOffset(false);
    // Turning the offset off moves the origin left by half a pixel. The y axis is flipped, so ty
    // rises by 0.5.
    EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetCTM().tx, -0.5);
    EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetCTM().ty, ty + 0.5);
    ctx.SetPixelOffset(true);
    // A second true leaves tx at 0.5, so the offset is set per mode rather than added on each
    // call.
    ctx.SetPixelOffset(true);
    EXPECT_TRUE(ctx.IsPixelOffset());
    EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetCTM().tx, 0.5);
}

class ScaleTest : public ::testing::Test {
protected:
    // An 8x4 buffer cleared to transparent, which each test paints over.
    ScaleTest() { buffer.ClearBlackTransparent(); }
    LImageBuffer buffer{LImageFormat(kPixelFormatB8G8R8A8, 8, 4), true};
};

TEST_F(ScaleTest, ScalesAreUnitsPerCurrentUnit) {
    struct Case {
        LPaintSurface::ScaleMode mode;
        double a, d;
    };
    // The painter's transform is flipped: d starts at -1.
    const Case cases[] = {
        {LPaintSurface::kScaleKeepUniform, 0.5, -0.5},
        {LPaintSurface::kScaleKeepPerAxis, 0.5, -0.25},
        {LPaintSurface::ScaleMode(7), 0.5, -0.25},
        {LPaintSurface::kScaleResetUniform, 0.5, -0.5},
        {LPaintSurface::kScaleResetPerAxis, 0.5, -0.25},
    };
    for (const Case& c : cases) {
        LImageBufferPainterDirect painter(buffer);
        float oldX = 0, oldY = 0;
        // Scales are units per current unit, so 2 and 4 give 1/2 and 1/4. The uniform modes use 2
        // on both axes. The flip keeps d negative. The unknown mode 7 behaves like per-axis.
        painter.SetScale(painter.GetPaintData(), 2, 4, oldX, oldY, c.mode);
        const CGAffineTransform ctm = painter.GetPaintData().GetCGContext()->GetCTM();
        EXPECT_DOUBLE_EQ(ctm.a, c.a) << int(c.mode);
        EXPECT_DOUBLE_EQ(ctm.d, c.d) << int(c.mode);
        EXPECT_FLOAT_EQ(oldX, 1);
        EXPECT_FLOAT_EQ(oldY, 3);
    }
}

TEST_F(ScaleTest, ResetModesPutTheOriginAtTheOldTranslation) {
    LImageBufferPainterDirect painter(buffer);
    LPaintContext& ctx = painter.GetPaintData();
    ctx.GetCGContext()->TranslateCTM(3, 1);
    float oldX = 0, oldY = 0;
    painter.SetScale(ctx, 1, 1, oldX, oldY, LPaintSurface::kScaleResetPerAxis);
    // The painter's transform was (1, 0, 0, -1, 3, 3): (x, y) now goes to (x + 3, 2 - y).
    const zephon::paint::Point p = ctx.GetCGContext()->GetCTM().Apply({1, 1});
    EXPECT_DOUBLE_EQ(p.x, 4);
    EXPECT_DOUBLE_EQ(p.y, 1);
    // The reset flips y again.
    float sx = 0, sy = 0;
    painter.GetScale(ctx, sx, sy);
    EXPECT_FLOAT_EQ(sx, 1);
    // After the reset, GetScale still reports a y scale of -1.
    EXPECT_FLOAT_EQ(sy, -1);
}

TEST_F(ScaleTest, ZeroScalesChangeNothingAndAnUnsizedSurfaceHidesDrawing) {
    LImageBufferPainterDirect painter(buffer);
    LPaintContext& ctx = painter.GetPaintData();
    const CGAffineTransform before = ctx.GetCGContext()->GetCTM();
    float oldX = -7, oldY = -7;
    painter.SetScale(ctx, 0, 2, oldX, oldY, LPaintSurface::kScaleKeepPerAxis);
    // A zero x scale, or a zero logical height, changes nothing and leaves oldX untouched.
    painter.SetScaleFromLogicalExtents(ctx, 4, 0, oldX, oldY, LPaintSurface::kScaleKeepPerAxis);
    EXPECT_EQ(ctx.GetCGContext()->GetCTM(), before);
    EXPECT_EQ(oldX, -7);

    float sx = 0, sy = 0;
    painter.GetScale(ctx, sx, sy);
    EXPECT_FLOAT_EQ(sx, 1);
    EXPECT_FLOAT_EQ(sy, -1);

    painter.SetScaleFromLogicalExtents(ctx, 4, 2, oldX, oldY, LPaintSurface::kScaleKeepPerAxis);
    // Extents of 4x2 on the 8x4 buffer give 8 / 4 = 2 and 4 / 2 = 2.
    EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetCTM().a, 2);
    EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetCTM().d, -2);
    painter.SetScaleFromLogicalExtents(ctx, 8, 2, oldX, oldY, LPaintSurface::kScaleKeepUniform);
    // Uniform scaling with extents 8x2 gives a = 8 / 8 = 1.
    EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetCTM().a, 1);

    // With the size at 0x0, the fill that follows leaves every alpha byte at 0.
    painter.SetSizePixels(0, 0);
    painter.SetScaleFromLogicalExtents(ctx, 4, 4, oldX, oldY, LPaintSurface::kScaleKeepPerAxis);
    ctx.FillRect(LGuiColor(255, 0, 0), 0, 0, 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(buffer.GetData()[y * buffer.GetWidthBytes() + x * 4 + 3], 0);
}

}  // namespace
