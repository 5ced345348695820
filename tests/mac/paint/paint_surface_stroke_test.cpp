// Line styles, pens, lines, frames and outlines of the paint surface.

#include <gtest/gtest.h>

#include <vector>

#include "mac/paint/graphics_path.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::Canvas;
using paint_test::kBlack;
using paint_test::kNone;

// Each case builds an LLineStyle, applies it at a given width, and reads the dash pattern, phase,
// cap and width back from the CG context.
TEST(LineStyle, BecomesWidthCapDashAndJoin) {
    using zephon::paint::LineCap;
    struct Case {
        const char* name;
        LLineDashStyle dash;
        int startCap;
        int dashCap;
        float width;
        std::vector<float> custom;
        std::vector<double> lengths;
        double phase;
        LineCap cap;
    };
    std::vector<float> twentyFive(25, 1.0f);
    // Dash lengths are multiples of the width, so dash (3 on, 1 off) at width 2 gives {6, 2}.
    // Square or round caps grow each dash by half a width at each end. To compensate, dashes
    // shrink by one width, gaps grow by one width, and the phase moves back half a width: {4, 4}
    // and phase -1 at width 2. A round dot becomes a zero-length dash. Custom patterns are capped
    // at 20 entries. An empty custom pattern, and style 6, give a solid line.
    const Case cases[] = {
        {"solid", kLLineDashSolid, 0, 0, 2, {}, {}, 0, LineCap::Butt},
        {"dash flat", kLLineDashDash, 0, 0, 2, {}, {6, 2}, 0, LineCap::Butt},
        {"dash square", kLLineDashDash, 1, 0, 2, {}, {4, 4}, -1, LineCap::Square},
        {"dot flat", kLLineDashDot, 0, 0, 2, {}, {2, 2}, 2, LineCap::Butt},
        {"dot round by dash cap", kLLineDashDot, 0, 1, 2, {}, {0, 4}, -1, LineCap::Round},
        {"dash dot", kLLineDashDashDot, 0, 0, 1, {}, {3, 1, 1, 1}, 0, LineCap::Butt},
        {"dash dot capped", kLLineDashDashDot, 2, 0, 1, {}, {2, 2, 0, 2}, -0.5, LineCap::Round},
        {"dash dot dot", kLLineDashDashDotDot, 0, 0, 1, {}, {3, 1, 1, 1, 1, 1}, 0, LineCap::Butt},
        {"dash dot dot capped", kLLineDashDashDotDot, 1, 0, 1, {}, {2, 2, 0, 2, 0, 2}, -0.5, LineCap::Square},
        {"custom round", kLLineDashCustom, 0, 1, 1, {4, 1, 1, 1}, {3, 2, 0, 2}, 0, LineCap::Round},
        {"custom flat", kLLineDashCustom, 0, 0, 2, {4, 1}, {8, 2}, 0, LineCap::Butt},
        {"custom 25", kLLineDashCustom, 0, 0, 1, twentyFive, std::vector<double>(20, 1.0), 0, LineCap::Butt},
        {"custom empty", kLLineDashCustom, 0, 0, 1, {}, {}, 0, LineCap::Butt},
        {"beyond custom", LLineDashStyle(6), 0, 0, 1, {}, {}, 0, LineCap::Butt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(2, 2);
        LLineStyle style(c.dash);
        style.SetStartCapStyle(c.startCap);
        style.SetDashCapStyle(c.dashCap);
        // Only a non-empty pattern is installed, so "custom empty" tests a custom style that has
        // no pattern.
        if (!c.custom.empty()) {
            LSizedArray<float> custom(c.custom.size());
            for (size_t i = 0; i < c.custom.size(); ++i) custom[i] = c.custom[i];
            style.SetCustomDash(custom);
        }
        LPaintSurface::ApplyLineStyle(canvas.ctx(), c.width, &style);
        const CGContext& cg = *canvas.ctx().GetCGContext();
        EXPECT_EQ(cg.GetLineDashLengths(), c.lengths);
        EXPECT_DOUBLE_EQ(cg.GetLineDashPhase(), c.phase);
        EXPECT_EQ(cg.GetLineCap(), c.cap);
        EXPECT_DOUBLE_EQ(cg.GetLineWidth(), c.width);
    }
}

TEST(LineStyle, ZeroWidthIsAHairlineOfTheUserTransform) {
    Canvas canvas(2, 2);
    LPaintSurface::TransformScale(canvas.ctx(), 2, 4);
    LPaintSurface::ApplyLineStyle(canvas.ctx(), 0, nullptr);
    // With scales of 2 and 4, a width of 0 becomes 0.5, which spans one pixel under the x scale of
    // 2.
    EXPECT_DOUBLE_EQ(canvas.ctx().GetCGContext()->GetLineWidth(), 0.5);
}

TEST(LineStyle, JoinsAndTheMiterLimit) {
    using zephon::paint::LineJoin;
    Canvas canvas(2, 2);
    CGContext& cg = *canvas.ctx().GetCGContext();
    LLineStyle style;
    style.SetMiterLimit(4);
    style.SetJoinStyle(2);
    LPaintSurface::ApplyLineStyle(canvas.ctx(), 1, &style);
    // While the join is round, the CG miter limit reads 10, not the style's 4.
    EXPECT_EQ(cg.GetLineJoin(), LineJoin::Round);
    EXPECT_EQ(cg.GetMiterLimit(), 10);
    style.SetJoinStyle(1);
    LPaintSurface::ApplyLineStyle(canvas.ctx(), 1, &style);
    EXPECT_EQ(cg.GetLineJoin(), LineJoin::Bevel);
    style.SetJoinStyle(0);
    LPaintSurface::ApplyLineStyle(canvas.ctx(), 1, &style);
    EXPECT_EQ(cg.GetLineJoin(), LineJoin::Miter);
    // The style's limit of 4 appears once the join is miter again.
    EXPECT_EQ(cg.GetMiterLimit(), 4);
}

TEST(PaintSurfaceStroke, PensSetColourWidthAndDash) {
    Canvas canvas(2, 2);
    CGContext& cg = *canvas.ctx().GetCGContext();
    LPaintSurface::SetPen(canvas.ctx(), LGuiPen(LGuiColor(255, 0, 0), 3, true));
    EXPECT_EQ(cg.GetStrokeColor(), (zephon::paint::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(cg.GetLineWidth(), 3);
    // The dashed pen of width 3 gives lengths {3, 2}.
    EXPECT_EQ(cg.GetLineDashLengths(), (std::vector<double>{3, 2}));
    // UnsetPen puts back black, width 1 and no dash.
    LPaintSurface::UnsetPen(canvas.ctx(), LGuiPen(LGuiColor(255, 0, 0), 3, true));
    EXPECT_EQ(cg.GetStrokeColor(), (zephon::paint::Rgba{0, 0, 0, 1}));
    EXPECT_EQ(cg.GetLineWidth(), 1);
    EXPECT_TRUE(cg.GetLineDashLengths().empty());
    LPaintSurface::SetWhitePen(canvas.ctx());
    EXPECT_EQ(cg.GetStrokeColor(), (zephon::paint::Rgba{1, 1, 1, 1}));
    canvas.ctx().SetPenColor(LGuiColor(0, 255, 0));
    EXPECT_EQ(cg.GetStrokeColor(), (zephon::paint::Rgba{0, 1, 0, 1}));
}

TEST(PaintSurfaceStroke, AFrameRunsAlongTheOutermostPixels) {
    Canvas canvas(10, 10);
    LPaintSurface::DrawFrameBlack(canvas.ctx(), 0, 0, 10, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(canvas.At(i, 0), kBlack) << i;
        EXPECT_EQ(canvas.At(i, 9), kBlack) << i;
        EXPECT_EQ(canvas.At(0, i), kBlack) << i;
        EXPECT_EQ(canvas.At(9, i), kBlack) << i;
    }
    // The outer ring of a 10x10 frame holds 4 × 10 - 4 = 36 pixels, since each corner is counted
    // only once.
    EXPECT_EQ(canvas.InkCount(), 36);
}

TEST(PaintSurfaceStroke, ReversedRectanglesDrawTheSame) {
    Canvas forward(12, 12), reversed(12, 12);
    forward.ctx().DrawRectangle(1, 1, 11, 11);
    // Giving the corners in reverse order must produce identical pixels.
    reversed.ctx().DrawRectangle(11, 11, 1, 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(forward.At(x, y), reversed.At(x, y)) << x << "," << y;
    EXPECT_EQ(forward.At(1, 1), kBlack);
}

TEST(PaintSurfaceStroke, LinesOnPixelEdgesCoverWholePixelsInBothModes) {
    // The direct painter ends lines with square caps, so a line from 0 to 10
    // covers pixels 0 to 10 of its row.
    Canvas plain(14, 4), offset(14, 4);
    plain.ctx().DrawLine(0, 0, 10, 0);
    offset.ctx().SetPixelOffset(true);
    offset.ctx().DrawLine(0, 0, 10, 0);
    EXPECT_TRUE(plain.RowInked(0, 0, 11, 254));
    EXPECT_EQ(plain.At(11, 0), kNone);
    EXPECT_EQ(plain.At(5, 1), kNone);
    // Switching the pixel offset on changes no pixel of a line drawn on whole coordinates.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 14; ++x) ASSERT_EQ(plain.At(x, y), offset.At(x, y)) << x << "," << y;

    // The polyline runs along row 2 to x = 5 and then down to (5, 3).
    LPoint points[3] = {{0, 2}, {5, 2}, {5, 3}};
    plain.ctx().DrawLines(points, 3);
    EXPECT_TRUE(plain.RowInked(2, 0, 6, 254));
    EXPECT_EQ(plain.At(5, 3), kBlack);
}

TEST(PaintSurfaceStroke, OnePointOrNoPointDrawsNothing) {
    Canvas canvas(6, 6);
    const LPoint point{2, 2};
    canvas.ctx().DrawLines(&point, 1);
    canvas.ctx().DrawLines(&point, 0);
    // One point, zero points and a null array with a count all draw nothing.
    canvas.ctx().DrawLines(nullptr, 3);
    EXPECT_EQ(canvas.InkCount(), 0);
}

TEST(PaintSurfaceStroke, StyledLinesDashByTheirStyle) {
    Canvas canvas(40, 4);
    // Antialiasing is off so that the dash ends fall on exact pixels.
    canvas.ctx().SetAntialiasing(false);
    LLineStyle dashed(kLLineDashDash);
    LPaintSurface::DrawLine(canvas.ctx(), 0.0f, 1.0f, 40.0f, 1.0f, LGuiSolidBrush(LGuiColor(0, 0, 0)), 2, &dashed);
    // Dashes of 6, gaps of 2 (three and one line widths).
    std::vector<bool> inked;
    for (int x = 0; x < 40; ++x) inked.push_back(canvas.At(x, 1).a > 0);
    // Width 2 gives a period of 6 + 2 = 8, so column x is inked when x % 8 < 6.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(inked[size_t(x)], x % 8 < 6) << x;
    // The dash is gone from the CG context after the draw, so it does not leak into later strokes.
    EXPECT_EQ(canvas.ctx().GetCGContext()->GetLineDashLengths().size(), 0u);
}

TEST(PaintSurfaceStroke, RoundedRectanglesLeaveTheirCorners) {
    Canvas canvas(30, 30);
    // A radius of 8 pulls the stroke away from every corner. The midpoints of the edges are
    // stroked and the interior stays unfilled.
    LPaintSurface::DrawRoundedRectangle(canvas.ctx(), 0, 0, 30, 30, 8);
    EXPECT_EQ(canvas.At(0, 0), kNone);
    EXPECT_EQ(canvas.At(29, 29), kNone);
    EXPECT_EQ(canvas.At(15, 0), kBlack);
    EXPECT_EQ(canvas.At(0, 15), kBlack);
    EXPECT_EQ(canvas.At(29, 15), kBlack);
    EXPECT_EQ(canvas.At(15, 29), kBlack);
    EXPECT_EQ(canvas.At(15, 15), kNone);
}

TEST(PaintSurfaceStroke, EllipsesAndBoxesStrokeInASavedState) {
    Canvas canvas(40, 40);
    LPaintContext& ctx = canvas.ctx();
    ctx.DrawEllipse(20, 20, 10, LGuiSolidBrush(LGuiColor(255, 0, 0)), 2, nullptr);
    // Centre (20, 20) with radius 10 places the outline through (30, 20), while the centre stays
    // empty.
    EXPECT_GT(canvas.At(30, 20).a, 100);
    EXPECT_EQ(canvas.At(20, 20), kNone);
    // A width of 0 stays 0 for ellipses, which still draws one pixel wide.
    Canvas hair(40, 40);
    LPaintSurface::DrawEllipse(hair.ctx(), 0.0f, 0.0f, 40.0f, 20.0f, LGuiSolidBrush(LGuiColor(0, 0, 0)), 0.0f, nullptr);
    EXPECT_GT(hair.InkCount(), 60);
    // The CG line width reads 1 after the draw, because the stroke's state is not kept.
    EXPECT_EQ(hair.ctx().GetCGContext()->GetLineWidth(), 1);

    ctx.DrawRectangle(LBoundingBox2T<float>(2, 2, 8, 8), LGuiSolidBrush(LGuiColor(0, 0, 255)), 1, nullptr);
    EXPECT_GT(canvas.At(4, 2).b, 100);
    // The stroke colour goes back to black after the blue rectangle.
    EXPECT_EQ(ctx.GetCGContext()->GetStrokeColor(), (zephon::paint::Rgba{0, 0, 0, 1}));

    // The frame is placed on half-pixel coordinates with width 1, so it covers whole pixels:
    // column 30 gets full green.
    LPaintSurface::DrawFrameAA(ctx, LGuiColor(0, 255, 0), 30.5f, 30.5f, 5, 5, 1);
    EXPECT_EQ(canvas.At(30, 32).g, 255);
}

TEST(PaintSurfaceStroke, PathsStrokeByBrushKind) {
    LGraphicsPath path;
    path.AddLine(0, 5, 40, 5);
    struct Case {
        const char* name;
        std::unique_ptr<LGuiBrush> brush;
        bool draws;
    };
    auto linear = std::make_unique<LGuiBrushGradientLinear>(LPointTemplate<float>(0, 0), LPointTemplate<float>(40, 0));
    linear->AddStop(LGuiColorAlpha(255, 0, 0, 255), 0);
    linear->AddStop(LGuiColorAlpha(0, 0, 255, 255), 1);
    class OddBrush : public LGuiBrush {
    public:
        OddBrush() : LGuiBrush(LGuiColor(0, 0, 0)) { type = 7; }
    };
    // Each case strokes the same horizontal line at y = 5 with a different brush.
    Case cases[] = {
        {"solid", std::make_unique<LGuiSolidBrush>(LGuiColor(0, 0, 0)), true},
        {"linear", std::move(linear), true},
        {"unknown kind", std::make_unique<OddBrush>(), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 10);
        canvas.ctx().DrawPath(*c.brush, path, 2, nullptr);
        EXPECT_EQ(canvas.At(20, 5).a > 0, c.draws);
        // A width of 2 at y = 5 does not reach row 8 with any brush.
        EXPECT_EQ(canvas.At(20, 8), kNone);
        if (std::string(c.name) == "linear") {
            // The linear brush runs from red at x = 0 to blue at x = 40.
            EXPECT_GT(canvas.At(1, 5).r, 200);
            EXPECT_GT(canvas.At(38, 5).b, 200);
        }
    }
}

TEST(PaintSurfaceStroke, TextSegmentsOfAPathAreOutlined) {
    LGraphicsPath path;
    path.AddText("Hi", LPointTemplate<float>(2, 2), LFontAttributes("DejaVu Sans", 30, kLFontSizePixels, 0, 1),
                 LDrawTextFormat());
    Canvas canvas(60, 40);
    canvas.ctx().DrawPath(LGuiSolidBrush(LGuiColor(0, 0, 0)), path, 1, nullptr);
    int left, top, right, bottom;
    // The glyph outlines must stay inside the canvas, start at or after the text origin (2, 2),
    // and reach beyond x = 20.
    canvas.InkBounds(left, top, right, bottom);
    EXPECT_GE(left, 2);
    EXPECT_GE(top, 2);
    EXPECT_GT(right, 20);
    EXPECT_LT(bottom, 40);
    // Outlining the text leaves no transforms on the stack.
    EXPECT_EQ(canvas.ctx().GetTransformStackSize(), 0u);

    LGraphicsPath empty;
    empty.AddText("", LPointTemplate<float>(2, 2), LFontAttributes(), LDrawTextFormat());
    Canvas none(20, 20);
    // An empty string adds nothing to the path that could be drawn.
    none.ctx().DrawPath(LGuiSolidBrush(LGuiColor(0, 0, 0)), empty, 1, nullptr);
    EXPECT_EQ(none.InkCount(), 0);
}

}  // namespace
