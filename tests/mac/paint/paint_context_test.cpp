/*
 * Checks LPaintContext: the defaults of a context with no graphics context, bounds given as a
 * CGRect or a QuickDraw Rect, a view's client size in pixels, font attributes turned into point
 * sizes, state setters that reach the CGContext, and frame and gradient fills drawn on a Canvas.
 * Drawing calls made without a graphics context are ignored rather than failing.
 */
#include "mac/paint/paint_context.h"

#include <gtest/gtest.h>

#include "mac/paint/font_size.h"
#include "mac/paint/paint_surface.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::Canvas;
using paint_test::FakeView;
using paint_test::ScopedWindowLayer;

TEST(PaintContext, AFreshContextIsEmpty) {
    LPaintContext ctx;
    EXPECT_FALSE(ctx.IsValid());
    EXPECT_EQ(ctx.GetLeft(), 0);
    EXPECT_EQ(ctx.GetBottom(), 0);
    int w = -1, h = -1;
    ctx.GetClientAreaDimensions(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(ctx.IsAntialiasing());
    EXPECT_EQ(ctx.GetAlpha(), 1.0f);
    EXPECT_FALSE(ctx.IsPixelOffset());
    EXPECT_EQ(ctx.GetTextColor().GetAlpha(), 255);
    EXPECT_EQ(ctx.GetTextOutlineWidth(), 1.5f);
    EXPECT_TRUE(ctx.GetInitialMatrix().IsIdentity());
    // The system font at the default size, measured in pixels and back.
    ASSERT_TRUE(ctx.GetFont().IsValid());
    EXPECT_TRUE(ctx.GetFont().IsSystemFontPath());
    EXPECT_NEAR(ctx.GetFont().GetCocoaFont()->PointSize(), LMacSystemFontSize(), 0.5);
    // Operations without a graphics context draw nothing and do not fail.
    ctx.FillRect(LGuiColor(1, 2, 3), 0, 0, 5, 5);
    ctx.DrawText("text", 0, 0);
    ctx.TransformTranslate(3, 3);
    LPaintSurface::ClipStackPush(ctx);
    // With no graphics context, pushing a clip leaves the depth at 0.
    EXPECT_EQ(ctx.GetClipDepth(), 0u);
}

TEST(PaintContext, RegionAccessorsTruncate) {
    LPaintContext ctx;
    // Left and top truncate to 10 and 20. Right and bottom truncate the sums, 41.6 to 41 and 60.7
    // to 60. Width and height truncate the sizes, to 30 and 40.
    ctx.SetBounds(zephon::paint::MakeRect(10.7, 20.2, 30.9, 40.5));
    EXPECT_EQ(ctx.GetLeft(), 10);
    EXPECT_EQ(ctx.GetTop(), 20);
    EXPECT_EQ(ctx.GetRight(), 41);
    EXPECT_EQ(ctx.GetBottom(), 60);
    EXPECT_EQ(ctx.GetWidthPixels(), 30);
    EXPECT_EQ(ctx.GetPaintRegionHeightPixels(), 40);
    LRectangle region;
    ctx.GetPaintRegion(region);
    EXPECT_EQ(region.right, 41);
    int w = 0, h = 0;
    ctx.GetClientAreaDimensions(w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);

    Rect qd;
    qd.top = 10;
    qd.left = 20;
    qd.bottom = 110;
    qd.right = 220;
    // The QuickDraw Rect is given as top, left, bottom and right, so width is 220 − 20 = 200 and
    // height is 110 − 10 = 100.
    ctx.SetBounds(qd);
    EXPECT_EQ(ctx.GetLeft(), 20);
    EXPECT_EQ(ctx.GetTop(), 10);
    EXPECT_EQ(ctx.GetWidthPixels(), 200);
    EXPECT_EQ(ctx.GetHeightPixels(), 100);
}

TEST(PaintContext, AViewsClientAreaIsInPixels) {
    ScopedWindowLayer layer;
    struct Case {
        double width, height, scale;
        int w, h;
    };
    // Sizes are truncated before scaling: 100.5 × 2 gives 200, not 201, and 10.9 × 1.5 gives 10 ×
    // 1.5 = 15. A scale below 1 leaves the size as it is.
    const Case cases[] = {
        {100.5, 50, 2, 200, 100},
        {100.5, 50, 1, 100, 50},
        {10.9, 10.9, 1.5, 15, 15},
        {40, 30, 0.5, 40, 30},
    };
    for (const Case& c : cases) {
        FakeView view{c.width, c.height, c.scale, {}};
        LPaintContext ctx;
        ctx.SetView(ScopedWindowLayer::Handle(view));
        int w = 0, h = 0;
        ctx.GetClientAreaDimensions(w, h);
        EXPECT_EQ(w, c.w) << c.width << " x" << c.scale;
        EXPECT_EQ(h, c.h) << c.height << " x" << c.scale;
    }
}

TEST(PaintContext, FontAttributesBecomePoints) {
    struct Case {
        LFontSizeUnit unit;
        float size;
        double points;
    };
    // 25.4 millimetres is 72 points. Points and custom sizes pass through unchanged, characters
    // multiply the system size, and pixels are divided by the ratio. The unknown unit 9 ignores
    // the size of 40 and gives the system size.
    const Case cases[] = {
        {kLFontSizeMillimeters, 25.4f, 72},
        {kLFontSizePoints, 17, 17},
        {kLFontSizeCharacters, 2, 2 * LMacSystemFontSize()},
        {kLFontSizeCustom, 9.5, 9.5},
        {kLFontSizePixels, 26, 26 / LMacFontSizeGetRatio()},
        {LFontSizeUnit(9), 40, LMacSystemFontSize()},
    };
    for (const Case& c : cases) {
        LPaintContext ctx;
        ctx.SetFont(LFontAttributes("DejaVu Serif", c.size, c.unit, kLFontStyleBold | kLFontStyleUnderline, 1));
        const LGuiFont& font = ctx.GetFont();
        ASSERT_TRUE(font.IsValid());
        EXPECT_NEAR(font.GetCocoaFont()->PointSize(), c.points, 0.001) << int(c.unit);
        EXPECT_TRUE(font.IsBold());
        EXPECT_TRUE(font.IsUnderlined());
        // Strike-out is off because its style bit was not set.
        EXPECT_FALSE(font.IsStrikeout());
        EXPECT_EQ(font.GetCocoaFont()->FamilyName(), "DejaVu Serif");
    }
}

TEST(PaintContext, StateSettersReachTheGraphicsContext) {
    Canvas canvas(4, 4);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetAlpha(0.25f);
    EXPECT_DOUBLE_EQ(ctx.GetCGContext()->GetAlpha(), 0.25);
    ctx.SetAntialiasing(false);
    EXPECT_FALSE(ctx.GetCGContext()->GetShouldAntialias());
    EXPECT_FALSE(ctx.IsAntialiasing());
    ctx.SetTextColor(LGuiColor(1, 2, 3));
    // An opaque LGuiColor sets alpha 255, while an LGuiColorAlpha keeps its own alpha.
    EXPECT_EQ(ctx.GetTextColor().GetAlpha(), 255);
    ctx.SetTextColor(LGuiColorAlpha(1, 2, 3, 4));
    EXPECT_EQ(ctx.GetTextColor().GetAlpha(), 4);
    // Turning the rendering hint off still reads back as on.
    ctx.SetTextRenderingHint(false);
    EXPECT_TRUE(ctx.GetTextRenderingHint());
}

TEST(PaintContext, FrameInsideABoxLeavesItsRightAndBottomEdge) {
    Canvas canvas(12, 12);
    LGuiSolidBrush black(LGuiColor(0, 0, 0));
    canvas.ctx().DrawFrameInternal(black, LBoundingBox2T<float>(0, 0, 10, 10));
    int left, top, right, bottom;
    // The ink stops at 9 on the right and bottom of a 0 to 10 box. Pixel (8,8) is inked while the
    // centre (4,4) stays clear.
    canvas.InkBounds(left, top, right, bottom);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 9);
    EXPECT_EQ(bottom, 9);
    EXPECT_EQ(canvas.At(8, 8), paint_test::kBlack);
    EXPECT_EQ(canvas.At(4, 4), paint_test::kNone);

    Canvas gradient(10, 10);
    gradient.ctx().FillRectGradientVertical(LGuiColor(255, 0, 0), LGuiColor(0, 0, 255),
                                            LBoundingBox2T<float>(2.9f, 0, 6.5f, 10));
    // Column 1 lies left of the fill and column 5 lies past it.
    EXPECT_EQ(gradient.At(1, 5), paint_test::kNone);
    // Left 2, width 3.6 cut to 3.
    EXPECT_EQ(gradient.At(2, 5).a, 255);
    EXPECT_EQ(gradient.At(4, 5).a, 255);
    EXPECT_EQ(gradient.At(5, 5), paint_test::kNone);
}

}  // namespace
