// Fills, gradients, brushes, clearing and images of the paint surface.

#include <gtest/gtest.h>

#include "mac/paint/gui_image.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_scopes.h"
#include "mac/paint/paint_surface.h"
#include "tests/library/image/fake_gpu.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::Canvas;
using paint_test::kBlack;
using paint_test::kBlue;
using paint_test::kNone;
using paint_test::kRed;
using paint_test::Pixel;
using zephon::test::Near;

// A buffer of one column: red on top, blue below.
LImageBuffer& RedOverBlue(LImageBuffer& image, unsigned char alpha = 255) {
    // B8G8R8A8 stores each pixel as blue, green, red, alpha, so {0, 0, 255, a} is red and {255, 0,
    // 0, a} is blue.
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 1, 2));
    const unsigned char pixels[8] = {0, 0, 255, alpha, 255, 0, 0, alpha};
    for (int i = 0; i < 4; ++i) image.GetData()[i] = pixels[i];
    // The second row is addressed through GetWidthBytes() rather than a fixed offset of 4, so any
    // row padding is respected.
    for (int i = 0; i < 4; ++i) image.GetData()[image.GetWidthBytes() + i] = pixels[4 + i];
    return image;
}

TEST(PaintSurfaceFill, AVerticalGradientRunsFromTopToBottomRow) {
    Canvas canvas(1, 100);
    canvas.ctx().FillRectGradientVertical(LGuiColor(255, 0, 0), LGuiColor(0, 0, 255), 0, 0, 1, 100);
    EXPECT_TRUE(Near(canvas.At(0, 0), kRed, 3)) << canvas.At(0, 0);
    EXPECT_TRUE(Near(canvas.At(0, 99), kBlue, 3)) << canvas.At(0, 99);
    // Sampling row 50 at its centre gives t = 50.5 / 100 = 0.505. Red is then about 255 × 0.495 ≈
    // 126 and blue about 129, which lies within the tolerance of 3.
    EXPECT_TRUE(Near(canvas.At(0, 50), Pixel{126, 0, 128, 255}, 3)) << canvas.At(0, 50);
    // The context's own antialiasing flag is left as it was.
    EXPECT_TRUE(canvas.ctx().IsAntialiasing());
    EXPECT_TRUE(canvas.ctx().GetCGContext()->GetShouldAntialias());

    Canvas horizontal(100, 1);
    const RECT rect{0, 0, 100, 1};
    // The RECT overload runs from left to right: column 0 is black and column 99 is white.
    LPaintSurface::FillRectGradientHorizontal(horizontal.ctx(), LGuiColor(0, 0, 0), LGuiColor(255, 255, 255), rect);
    EXPECT_TRUE(Near(horizontal.At(0, 0), kBlack, 3));
    EXPECT_TRUE(Near(horizontal.At(99, 0), paint_test::kWhite, 3));
}

// Both ends of the gradient are the same red, so any partly covered edge pixel would show as
// something other than exact red. The rectangle (2, 2, 5, 5) is origin and size, so it covers
// pixels 2 through 6.
TEST(PaintSurfaceFill, TheGradientEdgesAreNotAntialiased) {
    Canvas canvas(10, 10);
    LPaintSurface::FillRectGradient(canvas.ctx(), LGuiColorAlpha(255, 0, 0, 255), LGuiColorAlpha(255, 0, 0, 255), true,
                                    2, 2, 5, 5);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 2 && y < 7;
            EXPECT_EQ(canvas.At(x, y), inside ? kRed : kNone) << x << "," << y;
        }
    }
}

// Each stop is five floats: the colour, then its position. Here black sits at 0.25 and white at
// 0.75, so the ramp slope is 2 per unit. Beyond the stops the value is extrapolated: at t = 0 it
// is 0 - 0.25 × 2 = -0.5, and at t = 1 it is 1.5. Alpha stays at 1 throughout.
TEST(PaintSurfaceFill, StopFunctionsInterpolateAndExtrapolate) {
    const float stops[10] = {0, 0, 0, 1, 0.25f, 1, 1, 1, 1, 0.75f};
    struct Case {
        float t;
        float value;
    };
    const Case cases[] = {{0.5f, 0.5f}, {0, -0.5f}, {0.25f, 0}, {0.75f, 1}, {1, 1.5f}};
    for (const Case& c : cases) {
        float out[4];
        LPaintSurface::GradientStopCallback(stops, 2, c.t, out);
        EXPECT_FLOAT_EQ(out[0], c.value) << c.t;
        EXPECT_FLOAT_EQ(out[3], 1) << c.t;
    }
    // Coinciding positions: the later stop's colour without a ramp.
    const float step[15] = {0, 0, 0, 1, 0, 1, 1, 1, 1, 0.5f, 0, 0, 1, 1, 0.5f};
    float out[4];
    // With three stops and the last two both at 0.5, t = 0.5 yields red 1, the second stop's
    // value, with no blend toward the third.
    LPaintSurface::GradientStopCallback(step, 3, 0.5f, out);
    EXPECT_FLOAT_EQ(out[0], 1);
    // Two colours of four floats each. At t = 0.25 red is 1 - 0.25 = 0.75, blue is 0.25, and alpha
    // is 1 - 0.25 = 0.75.
    const float colours[8] = {1, 0, 0, 1, 0, 0, 1, 0};
    LPaintSurface::GradientCallback(colours, 0.25f, out);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    EXPECT_FLOAT_EQ(out[3], 0.75f);
}

// The stops at 0.25 and 0.75 of a 100-pixel ramp leave columns 0 to 24 black and columns 75 to 99
// white, with grey in the middle.
TEST(PaintSurfaceFill, GradientBrushesFillByTheirStops) {
    LGuiBrushGradientLinear linear(LPointTemplate<float>(0, 0), LPointTemplate<float>(100, 0));
    linear.AddStop(LGuiColorAlpha(0, 0, 0, 255), 0.25f);
    linear.AddStop(LGuiColorAlpha(255, 255, 255, 255), 0.75f);
    Canvas canvas(100, 2);
    canvas.ctx().FillRect(linear, 0, 0, 100, 2);
    // Held at black before a quarter and at white after three quarters.
    EXPECT_EQ(canvas.At(5, 0), kBlack);
    EXPECT_TRUE(Near(canvas.At(50, 0), Pixel{128, 128, 128, 255}, 3)) << canvas.At(50, 0);
    EXPECT_EQ(canvas.At(95, 0), paint_test::kWhite);

    // As the expectations show, stop 0 maps to the rim of the radial brush and stop 1 to its
    // centre. So the centre is red and pixel (1, 10), near the rim, is mostly blue.
    LGuiBrushGradientRadial radial(LPointTemplate<float>(20, 10), 20, 10);
    radial.AddStop(LGuiColorAlpha(0, 0, 255, 255), 0);
    radial.AddStop(LGuiColorAlpha(255, 0, 0, 255), 1);
    Canvas ellipse(40, 20);
    LPaintSurface::FillEllipse(ellipse.ctx(), 0.0f, 0.0f, 40.0f, 20.0f, radial);
    EXPECT_TRUE(Near(ellipse.At(20, 10), kRed, 40)) << ellipse.At(20, 10);
    EXPECT_GT(ellipse.At(1, 10).b, 150);
    // The corner lies outside the ellipse and stays untouched.
    EXPECT_EQ(ellipse.At(0, 0), kNone);

    // A radial brush with an x radius of 0 paints nothing at all.
    LGuiBrushGradientRadial flat(LPointTemplate<float>(20, 10), 0, 10);
    flat.AddStop(LGuiColorAlpha(255, 0, 0, 255), 0);
    Canvas none(40, 20);
    none.ctx().FillRect(flat, 0.0f, 0.0f, 40.0f, 20.0f);
    EXPECT_EQ(none.InkCount(), 0);
}

TEST(PaintSurfaceFill, SolidShapesUseTheBrushColourWithAlpha) {
    Canvas canvas(20, 20);
    LPaintContext& ctx = canvas.ctx();
    ctx.FillEllipse(10, 10, 5, LGuiSolidBrush(LGuiColorAlpha(255, 0, 0, 128)));
    EXPECT_TRUE(Near(canvas.At(10, 10), Pixel{255, 0, 0, 128}, 2)) << canvas.At(10, 10);
    EXPECT_EQ(canvas.At(2, 2), kNone);
    // This overload takes the brush first and a bounding box of (0, 0, 4, 4), which covers pixel
    // (2, 2). The earlier call gave a centre and a radius of 5, which left that pixel outside.
    LPaintSurface::FillEllipse(ctx, LGuiSolidBrush(LGuiColor(0, 0, 255)), 0, 0, 4, 4);
    EXPECT_EQ(canvas.At(2, 2), kBlue);

    // Triangles take the half-pixel rule; a gradient brush paints its plain colour.
    Canvas triangle(10, 10);
    LGuiBrushGradientLinear gradient(LPointTemplate<float>(0, 0), LPointTemplate<float>(10, 0));
    gradient.AddStop(LGuiColorAlpha(0, 255, 0, 255), 0);
    gradient.AddStop(LGuiColorAlpha(255, 0, 0, 255), 1);
    triangle.ctx().FillTriangle(gradient, 0, 0, 8, 0, 0, 8);
    // Pixel (1, 1) gets the first stop's green with no ramp. Pixel (8, 8) lies past the edge x + y
    // = 8.
    EXPECT_EQ(triangle.At(1, 1), paint_test::kGreen);
    EXPECT_EQ(triangle.At(8, 8), kNone);
}

TEST(PaintSurfaceFill, UnknownBrushKindsDrawNothing) {
    class OddBrush : public LGuiBrush {
    public:
        // A type value no fill path recognises, used to check that such brushes are skipped.
        OddBrush() : LGuiBrush(LGuiColor(255, 0, 0)) { type = 9; }
    };
    Canvas canvas(10, 10);
    canvas.ctx().FillRect(OddBrush(), 0.0f, 0.0f, 10.0f, 10.0f);
    LPaintSurface::FillEllipse(canvas.ctx(), 0.0f, 0.0f, 10.0f, 10.0f, OddBrush());
    // Both FillRect and FillEllipse must leave the canvas blank.
    EXPECT_EQ(canvas.InkCount(), 0);
}

TEST(PaintSurfaceFill, TextureBrushesRepeatTheirImage) {
    LImageBuffer tile;
    RedOverBlue(tile);
    LGuiImage image;
    ASSERT_TRUE(image.SetFromImageBuffer(tile, false));
    const LGuiTextureBrush brush(image, CGAffineTransform::Identity());
    Canvas canvas(3, 6);
    canvas.ctx().FillRect(brush, 0, 0, 3, 6);
    // The 1x2 tile repeats down the canvas, so even rows are red and odd rows are blue.
    for (int y = 0; y < 6; ++y) EXPECT_EQ(canvas.At(1, y), y % 2 == 0 ? kRed : kBlue) << y;

    // A texture brush over an empty image fills nothing.
    const LGuiTextureBrush empty(LGuiImage(), CGAffineTransform::Identity());
    Canvas none(3, 3);
    none.ctx().FillRect(empty, 0, 0, 3, 3);
    EXPECT_EQ(none.InkCount(), 0);
}

TEST(PaintSurfaceFill, RegionFillsAndClears) {
    Canvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    // The size 4.9 does not carry the fill into pixel 6: the grey covers pixels 2 to 5, as the
    // checks at (2, 2), (5, 5) and (6, 6) show.
    ctx.SetBounds(zephon::paint::MakeRect(2, 2, 4.9, 4.9));
    ctx.FillGray();
    EXPECT_EQ(canvas.At(2, 2), (Pixel{128, 128, 128, 255}));
    EXPECT_EQ(canvas.At(6, 6), kNone);
    ctx.FillDarkGray();
    EXPECT_EQ(canvas.At(5, 5), (Pixel{64, 64, 64, 255}));
    // The explicit rectangle is used instead of the bounds, so pixel (0, 0), which lies outside
    // the bounds, turns white.
    LPaintSurface::FillWhite(ctx, 0, 0, 1, 1);
    EXPECT_EQ(canvas.At(0, 0), paint_test::kWhite);

    // Off screen, clearing makes the region transparent.
    ctx.SetBounds(zephon::paint::MakeRect(0, 0, 3, 3));
    LPaintSurface::Clear(ctx);
    EXPECT_EQ(canvas.At(0, 0), kNone);
    // Clearing (0, 0, 3, 3) reaches only pixels 0 to 2, so the grey at (3, 3) stays opaque.
    EXPECT_EQ(canvas.At(3, 3).a, 255);
    ctx.Clear(LGuiColorAlpha(0, 0, 255, 128));
    // The clear colour's alpha of 128 is written into the pixel.
    EXPECT_TRUE(Near(canvas.At(1, 1), Pixel{0, 0, 255, 128}, 2)) << canvas.At(1, 1);
    ctx.Clear(LGuiColor(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), kRed);
}

TEST(PaintSurfaceFill, ClearingOverAViewLeavesThePixels) {
    Canvas canvas(4, 4);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetBounds(zephon::paint::MakeRect(0, 0, 4, 4));
    ctx.FillRect(LGuiColor(255, 0, 0), 0, 0, 4, 4);
    paint_test::FakeView view;
    ctx.SetView(paint_test::ScopedWindowLayer::Handle(view));
    // With a view attached, Clear leaves the red pixels as they were.
    LPaintSurface::Clear(ctx);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    // The view is declared after the canvas and is destroyed first, so it is detached here to keep
    // the context from holding its handle.
    ctx.SetView(nullptr);
}

TEST(PaintSurfaceFill, ImageBuffersDrawUprightWithTheirAlpha) {
    LImageBuffer image;
    RedOverBlue(image);
    Canvas canvas(4, 6);
    LPaintContext& ctx = canvas.ctx();
    ctx.SetAlpha(0.75f);
    // The call's alpha of 0.5 gives pixel alpha 128. Combining it with the context's 0.75 would
    // give about 96. The context alpha itself is left at 0.75.
    ctx.DrawImage(image, 1, 1, 0.5f, kLImageInterpolationBicubic);
    EXPECT_FLOAT_EQ(ctx.GetAlpha(), 0.75f);
    // Red lands on row 1 and blue on row 2, so the image is drawn upright.
    EXPECT_TRUE(Near(canvas.At(1, 1), Pixel{255, 0, 0, 128}, 2)) << canvas.At(1, 1);
    EXPECT_TRUE(Near(canvas.At(1, 2), Pixel{0, 0, 255, 128}, 2)) << canvas.At(1, 2);
    EXPECT_EQ(canvas.At(1, 3), kNone);
    EXPECT_EQ(canvas.At(0, 1), kNone);

    ctx.SetAlpha(1);
    // The 1x2 image is stretched to 2x4 at (2, 2). Row 2 stays red, row 5 stays blue, and rows 3
    // and 4 are mixes leaning toward the nearer colour.
    ctx.DrawImage(image, 2, 2, 2, 4, 1, kLImageInterpolationBicubic);
    // Scaled smoothly: the rows meet in a blend.
    EXPECT_EQ(canvas.At(3, 2), kRed);
    EXPECT_GT(canvas.At(3, 3).r, canvas.At(3, 3).b);
    EXPECT_LT(canvas.At(3, 4).r, canvas.At(3, 4).b);
    EXPECT_EQ(canvas.At(3, 5), kBlue);

    LImageBuffer empty;
    // An empty buffer must be drawn without failing; it makes no marks.
    ctx.DrawImage(empty, 0, 0, 1, kLImageInterpolationBicubic);
}

TEST(PaintSurfaceFill, ImagesOnTheGpuAreReadBackOrSkipped) {
    LImageBuffer source;
    RedOverBlue(source);
    {
        image_test::ScopedFakeGPU gpu;
        LImageBuffer onGpu;
        ASSERT_TRUE(onGpu.PrepareGPUBuffer(source));
        ASSERT_TRUE(onGpu.IsGPUStore());
        Canvas canvas(1, 2);
        // The GPU copy is read back before drawing, so the colours match the source.
        canvas.ctx().DrawImage(onGpu, 0, 0, 1, kLImageInterpolationBicubic);
        EXPECT_EQ(canvas.At(0, 0), kRed);
        EXPECT_EQ(canvas.At(0, 1), kBlue);
        // Once read-back fails, the draw is skipped and leaves no ink.
        gpu.gpu.failReadBack = true;
        Canvas none(1, 2);
        none.ctx().DrawImage(onGpu, 0, 0, 1, kLImageInterpolationBicubic);
        EXPECT_EQ(none.InkCount(), 0);
    }
}

TEST(PaintSurfaceFill, GuiImagesDrawUprightAndWithinTheAlphaInForce) {
    LImageBuffer buffer;
    RedOverBlue(buffer);
    LGuiImage image;
    ASSERT_TRUE(image.SetFromImageBuffer(buffer, true));
    int w = 0, h = 0;
    EXPECT_TRUE(image.GetSize(w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);

    Canvas canvas(4, 4);
    LPaintSurface::DrawImage(canvas.ctx(), image, 0, 0, 1, 2);
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(0, 1), kBlue);
    // The expectations match the rectangle being cut down to x 2, y 0, width 1, height 2. Pixel
    // (2, 0) gets half-alpha red, (3, 0) stays empty, and the context alpha is still 1 afterwards.
    LPaintSurface::DrawImage(canvas.ctx(), image, 2.7f, 0.2f, 1.9f, 2.9f, 0.5f, kLImageInterpolationBicubic);
    EXPECT_TRUE(Near(canvas.At(2, 0), Pixel{255, 0, 0, 128}, 2)) << canvas.At(2, 0);
    EXPECT_EQ(canvas.At(3, 0), kNone);
    EXPECT_FLOAT_EQ(canvas.ctx().GetAlpha(), 1);

    // The whole image as source draws as the image itself.
    Canvas whole(2, 4), sub(2, 4);
    image.Draw(whole.ctx().GetCGContext(), 0, 0, 2, 4);
    // Sourcing the full 1x2 image gives the same pixels as Draw.
    image.DrawSubImage(sub.ctx().GetCGContext(), 0, 0, 2, 4, 0, 0, 1, 2);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(whole.At(1, y), sub.At(1, y)) << y;
    Canvas lower(1, 1);
    // Source row 1 is the image's lower pixel, which is blue.
    image.DrawSubImage(lower.ctx().GetCGContext(), 0, 0, 1, 1, 0, 1, 1, 1);
    EXPECT_EQ(lower.At(0, 0), kBlue);

    LGuiImage none;
    // GetSize fails on an empty image and sets the width to 0.
    EXPECT_FALSE(none.GetSize(w, h));
    EXPECT_EQ(w, 0);
    LGuiIcon icon;
    // An invalid icon is drawn without effect and stays invalid.
    LPaintSurface::DrawImage(canvas.ctx(), icon, 0, 0, 4, 4);
    EXPECT_FALSE(icon.IsValid());
}

}  // namespace
