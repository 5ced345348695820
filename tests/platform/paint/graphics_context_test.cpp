/*
 * Tests GraphicsContext by drawing into small Bitmap fixtures and reading pixels back, with At
 * indexing rows from the top. A bitmap's device space starts at the bottom row with y running
 * upward. Many tests therefore call FlipDown first to work in top-down coordinates, while others
 * check the upward space directly. The last test drives the same API through a Cairo context on a
 * scaled surface.
 */
#include "platform/paint/graphics_context.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <numbers>

#include "tests/platform/paint/support/paint_test_support.h"

namespace {

using zephon::paint::AffineTransform;
using zephon::paint::FillRule;
using zephon::paint::Gradient;
using zephon::paint::GraphicsContext;
using zephon::paint::Image;
using zephon::paint::ImageAlpha;
using zephon::paint::MakeRect;
using zephon::test::Bitmap;
using zephon::test::Pixel;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

// A bitmap whose user space runs downward from its top-left corner, as
// painting sets it up.
void FlipDown(GraphicsContext& cg, int height) {
    // Translating by the height before flipping maps user y 0 to the top row and user y height to
    // the bottom.
    cg.TranslateCTM(0, height);
    cg.ScaleCTM(1, -1);
}

TEST(GraphicsContext, BitmapDeviceSpaceRunsUpwardFromTheBottomRow) {
    Bitmap bitmap(4, 4);
    GraphicsContext& cg = bitmap.Context();
    EXPECT_TRUE(cg.GetCTM().IsIdentity());
    cg.SetRGBFillColor(1, 0, 0, 1);
    cg.FillRect(MakeRect(0, 0, 1, 1));
    // A unit square at the origin lands in the bottom row, which At reads as row 3 of 4.
    EXPECT_EQ(bitmap.At(0, 3), kRed);
    EXPECT_EQ(bitmap.At(0, 0), zephon::test::kTransparent);

    FlipDown(cg, 4);
    cg.SetRGBFillColor(0, 0, 1, 1);
    cg.FillRect(MakeRect(0, 0, 1, 1));
    // After the flip the same square lands in the top row.
    EXPECT_EQ(bitmap.At(0, 0), kBlue);
}

TEST(GraphicsContext, RefusesBitmapsItCannotHold) {
    unsigned char pixels[64] = {};
    // Refused cases are zero width, strides of 15 and 6 that are shorter than the 4 × 4 = 16 bytes
    // a row needs, and null pixels.
    EXPECT_EQ(GraphicsContext::CreateBitmap(pixels, 0, 4, 16), nullptr);
    EXPECT_EQ(GraphicsContext::CreateBitmap(pixels, 4, 4, 15), nullptr);
    EXPECT_EQ(GraphicsContext::CreateBitmap(pixels, 4, 4, 6), nullptr);
    EXPECT_EQ(GraphicsContext::CreateBitmap(nullptr, 4, 4, 16), nullptr);
    // 64 bytes hold exactly 4 rows of 16.
    EXPECT_NE(GraphicsContext::CreateBitmap(pixels, 4, 4, 16), nullptr);
}

TEST(GraphicsContext, RestoreBringsBackTheStateButKeepsThePath) {
    Bitmap bitmap(8, 8);
    GraphicsContext& cg = bitmap.Context();
    cg.SetRGBFillColor(1, 0, 0, 1);
    cg.SetLineWidth(3);
    cg.SaveGState();
    cg.SetRGBFillColor(0, 1, 0, 0.5);
    cg.SetAlpha(0.25);
    cg.SetLineWidth(7);
    cg.SetShouldAntialias(false);
    // The translation is in force when the rectangle is added, so the path is stored at (2, 2) to
    // (10, 10) in device space and keeps that position after the restore.
    cg.TranslateCTM(2, 2);
    cg.ClipToRect(MakeRect(0, 0, 1, 1));
    cg.BeginPath();
    cg.AddRect(MakeRect(0, 0, 8, 8));
    // The restore brings back colour, alpha, line width, antialiasing, transform and clip, but the
    // current path is not part of the saved state.
    cg.RestoreGState();

    EXPECT_EQ(cg.GetFillColor(), (zephon::paint::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(cg.GetAlpha(), 1);
    EXPECT_EQ(cg.GetLineWidth(), 3);
    EXPECT_TRUE(cg.GetShouldAntialias());
    EXPECT_TRUE(cg.GetCTM().IsIdentity());
    EXPECT_FALSE(cg.IsPathEmpty());
    // The clip went with the state: the path added under the translation fills
    // everything from (2, 2) on.
    cg.FillPath(FillRule::Winding);
    // The kept rectangle covers x 2 to 7 and the top six rows, so (7, 0) is red while (1, 7) is
    // outside it.
    EXPECT_EQ(bitmap.At(7, 0), kRed);
    EXPECT_EQ(bitmap.At(1, 7), zephon::test::kTransparent);
    // A restore with nothing saved leaves the depth at 0.
    cg.RestoreGState();
    EXPECT_EQ(cg.GetGStateDepth(), 0u);
}

TEST(GraphicsContext, ClipsByRuleAndExcludesWithTheInfiniteRectangle) {
    Bitmap bitmap(10, 10);
    GraphicsContext& cg = bitmap.Context();
    cg.SetRGBFillColor(1, 0, 0, 1);
    cg.SaveGState();
    cg.BeginPath();
    cg.AddRect(MakeRect(0, 0, 10, 10));
    cg.AddRect(MakeRect(3, 3, 4, 4));
    // An even-odd clip of nested squares leaves a frame, so the 4 × 4 hole stays unpainted.
    cg.Clip(FillRule::EvenOdd);
    cg.FillRect(MakeRect(0, 0, 10, 10));
    cg.RestoreGState();
    EXPECT_EQ(bitmap.At(0, 0), kRed);
    EXPECT_EQ(bitmap.At(5, 5), zephon::test::kTransparent);

    Bitmap excluded(10, 10);
    GraphicsContext& ex = excluded.Context();
    ex.SetRGBFillColor(0, 0, 1, 1);
    ex.BeginPath();
    ex.AddRect(MakeRect(2, 2, 6, 6));
    // A rectangle paired with the infinite one under even-odd clips to everything outside the
    // rectangle.
    ex.AddRect(zephon::paint::Rect::Infinite());
    ex.Clip(FillRule::EvenOdd);
    ex.FillRect(MakeRect(0, 0, 10, 10));
    EXPECT_EQ(excluded.At(9, 9), kBlue);
    EXPECT_EQ(excluded.At(4, 4), zephon::test::kTransparent);
}

TEST(GraphicsContext, ASingularTransformHidesDrawingUntilRestored) {
    Bitmap bitmap(6, 6);
    GraphicsContext& cg = bitmap.Context();
    cg.SetRGBFillColor(1, 0, 0, 1);
    cg.SaveGState();
    // A zero scale makes the CTM singular, so the fill and clip issued under it have no effect.
    cg.ScaleCTM(0, 0);
    EXPECT_FALSE(cg.IsCTMUsable());
    cg.FillRect(MakeRect(0, 0, 6, 6));
    cg.BeginPath();
    cg.AddRect(MakeRect(0, 0, 6, 6));
    cg.Clip(FillRule::Winding);
    cg.RestoreGState();
    EXPECT_TRUE(cg.IsCTMUsable());
    EXPECT_EQ(bitmap.InkCount(), 0);

    cg.FillRect(MakeRect(0, 0, 6, 6));
    // All 6 × 6 = 36 pixels are painted, which shows the clip set under the singular transform did
    // not survive the restore.
    EXPECT_EQ(bitmap.InkCount(), 36);
}

TEST(GraphicsContext, AZeroLineWidthStrokesOneDevicePixel) {
    Bitmap bitmap(40, 10);
    GraphicsContext& cg = bitmap.Context();
    // With scale 4 and width 0 the stroke is one device pixel, that is 1/4 = 0.25 user units. The
    // line's y of 1.125 × 4 = 4.5 centres it on one pixel row.
    cg.ScaleCTM(4, 4);
    cg.SetLineWidth(0);
    cg.SetShouldAntialias(false);
    cg.SetRGBStrokeColor(0, 0, 0, 1);
    cg.BeginPath();
    cg.MoveToPoint(0, 1.125);
    cg.AddLineToPoint(10, 1.125);
    cg.StrokePath();
    int left, top, right, bottom;
    bitmap.InkBounds(left, top, right, bottom);
    EXPECT_EQ(bottom - top, 1);
    // 10 user units × 4 give 40 pixels across.
    EXPECT_EQ(right - left, 40);
    EXPECT_DOUBLE_EQ(cg.HairlineWidth(), 0.25);
}

TEST(GraphicsContext, AlphaIsFoldedIntoColoursGradientsAndImages) {
    struct Case {
        const char* name;
        void (*draw)(GraphicsContext&);
    };
    const Case cases[] = {
        {"colour", [](GraphicsContext& cg) { cg.FillRect(MakeRect(0, 0, 4, 4)); }},
        {"gradient",
         [](GraphicsContext& cg) {
             Gradient g;
             g.start = {0, 0};
             g.end = {4, 0};
             g.stops = {{0, 1, 0, 0, 1}, {1, 1, 0, 0, 1}};
             g.extend = true;
             cg.DrawGradient(g);
         }},
        {"image",
         [](GraphicsContext& cg) {
             // BGRA bytes 0, 0, 255, 255 are opaque red.
             const unsigned char red[4] = {0, 0, 255, 255};
             cg.DrawImage(Image::FromBGRA(red, 1, 1, 4, ImageAlpha::Straight), MakeRect(0, 0, 4, 4));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(4, 4);
        GraphicsContext& cg = bitmap.Context();
        cg.SetRGBFillColor(1, 0, 0, 1);
        cg.SetAlpha(0.5);
        c.draw(cg);
        // Alpha 0.5 brings full red to about 128 of 255, within 2. This holds whether the red
        // comes from a colour, a gradient or an image.
        EXPECT_TRUE(zephon::test::Near(bitmap.At(2, 2), Pixel{255, 0, 0, 128}, 2)) << bitmap.At(2, 2);
    }
}

TEST(GraphicsContext, DashesOfZerosOrNegativesStrokeSolid) {
    struct Case {
        std::vector<double> lengths;
        int ink;
    };
    // The 20-pixel line at y 1.5 covers one row. Empty, all-zero or negative dashes stroke solid
    // with 20 pixels, while 5 on and 5 off leaves half, that is 10.
    const Case cases[] = {
        {{}, 20},
        {{0, 0}, 20},
        {{-3, -1}, 20},
        {{5, 5}, 10},
    };
    for (const Case& c : cases) {
        Bitmap bitmap(20, 3);
        GraphicsContext& cg = bitmap.Context();
        cg.SetShouldAntialias(false);
        cg.SetLineDash(0, c.lengths.data(), c.lengths.size());
        // The lengths are kept as given even when they stroke solid.
        EXPECT_EQ(cg.GetLineDashLengths(), c.lengths);
        cg.BeginPath();
        cg.MoveToPoint(0, 1.5);
        cg.AddLineToPoint(20, 1.5);
        cg.StrokePath();
        EXPECT_EQ(bitmap.InkCount(), c.ink) << c.lengths.size();
    }
}

TEST(GraphicsContext, ClearRectMakesTransparentInsideTheClip) {
    Bitmap bitmap(6, 6);
    GraphicsContext& cg = bitmap.Context();
    cg.SetRGBFillColor(1, 0, 0, 1);
    cg.FillRect(MakeRect(0, 0, 6, 6));
    cg.ClipToRect(MakeRect(0, 0, 3, 6));
    // Clearing is limited by the clip, so only the left three columns become transparent.
    cg.ClearRect(MakeRect(0, 0, 6, 6));
    EXPECT_EQ(bitmap.At(1, 1), zephon::test::kTransparent);
    EXPECT_EQ(bitmap.At(4, 1), kRed);
}

TEST(GraphicsContext, ImagesStandUprightInUpwardUserSpace) {
    // Two rows: red on top, blue below.
    const unsigned char pixels[8] = {0, 0, 255, 255, 255, 0, 0, 255};
    const Image image = Image::FromBGRA(pixels, 1, 2, 4, ImageAlpha::Straight);
    ASSERT_TRUE(image.IsValid());
    // PixelAt(0, 0) reads the first row in memory, red, as 0xAARRGGBB.
    EXPECT_EQ(image.PixelAt(0, 0), 0xFFFF0000u);

    Bitmap bitmap(1, 2);
    bitmap.Context().DrawImage(image, MakeRect(0, 0, 1, 2));
    // The image's first row ends up in the bitmap's top row, even though device space runs upward.
    EXPECT_EQ(bitmap.At(0, 0), kRed);
    EXPECT_EQ(bitmap.At(0, 1), kBlue);

    EXPECT_FALSE(Image::FromBGRA(pixels, 0, 2, 4, ImageAlpha::Straight).IsValid());
    // Width 2 needs 8 bytes per row, but the stride is 4.
    EXPECT_FALSE(Image::FromBGRA(pixels, 2, 2, 4, ImageAlpha::Straight).IsValid());
}

TEST(GraphicsContext, ImageAlphaIsReadAsAsked) {
    const unsigned char halfRed[4] = {0, 0, 200, 128};
    struct Case {
        ImageAlpha alpha;
        uint32_t pixel;
    };
    const Case cases[] = {
        {ImageAlpha::Straight, 0x80640000u},
        {ImageAlpha::Premultiplied, 0x80C80000u},
        {ImageAlpha::Ignore, 0xFFC80000u},
    };
    for (const Case& c : cases) EXPECT_EQ(Image::FromBGRA(halfRed, 1, 1, 4, c.alpha).PixelAt(0, 0), c.pixel);
}

TEST(GraphicsContext, ArcToPointRoundsTheCorner) {
    Bitmap bitmap(20, 20);
    GraphicsContext& cg = bitmap.Context();
    FlipDown(cg, 20);
    cg.SetRGBStrokeColor(0, 0, 0, 1);
    cg.BeginPath();
    cg.MoveToPoint(0, 10);
    // The radius-10 arc is tangent to both edges meeting at (0, 0), with its centre at (10, 10).
    // Its nearest approach to the corner is 10 − 10/√2 ≈ 2.93 on each axis.
    cg.AddArcToPoint(0, 0, 10, 0, 10);
    cg.AddLineToPoint(20, 0);
    cg.SetLineWidth(2);
    cg.StrokePath();
    // The corner is cut; the arc passes near (2.93, 2.93).
    EXPECT_EQ(bitmap.At(0, 0).a, 0);
    EXPECT_GT(bitmap.At(3, 3).a, 0);
    EXPECT_GT(bitmap.At(15, 0).a, 0);
}

TEST(GraphicsContext, GradientsHonourStopsExtendAndTransform) {
    Bitmap bitmap(10, 10);
    GraphicsContext& cg = bitmap.Context();
    FlipDown(cg, 10);
    cg.ClipToRect(MakeRect(0, 0, 10, 10));
    Gradient g;
    g.start = {0, 2};
    g.end = {0, 8};
    g.stops = {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 1}};
    g.extend = false;
    cg.DrawGradient(g);
    // Without extend nothing is painted outside y 2 to 8. Row 2 sits near the red start and row 7
    // near the blue end.
    EXPECT_EQ(bitmap.At(5, 0).a, 0);
    EXPECT_TRUE(zephon::test::Near(bitmap.At(5, 2), kRed, 25)) << bitmap.At(5, 2);
    EXPECT_TRUE(zephon::test::Near(bitmap.At(5, 7), kBlue, 25)) << bitmap.At(5, 7);
    EXPECT_EQ(bitmap.At(5, 9).a, 0);

    Bitmap radial(20, 20);
    GraphicsContext& rg = radial.Context();
    FlipDown(rg, 20);
    Gradient r;
    r.kind = Gradient::Kind::Radial;
    r.start = r.end = {10, 20};
    r.startRadius = 10;
    r.endRadius = 0;
    r.stops = {{0, 0, 0, 1, 1}, {1, 1, 0, 0, 1}};
    r.extend = true;
    // The y scale of 0.5 squashes the circles about (10, 20) into ellipses about (10, 10). With
    // radius 10 at the start and 0 at the end, the rim is blue and the centre red.
    r.transform = AffineTransform::Scaling(1, 0.5);
    rg.DrawGradient(r);
    // An ellipse 20 wide, 10 high about (10, 10): red centre, blue rim and beyond.
    EXPECT_TRUE(zephon::test::Near(radial.At(10, 10), kRed, 30)) << radial.At(10, 10);
    // Because extend is set, blue continues past the rim out to the corners.
    EXPECT_EQ(radial.At(10, 1), kBlue);
    EXPECT_EQ(radial.At(0, 0), kBlue);

    Bitmap none(4, 4);
    // A gradient transform with zero y scale is singular, so nothing is drawn.
    r.transform = AffineTransform::Scaling(1, 0);
    none.Context().DrawGradient(r);
    EXPECT_EQ(none.InkCount(), 0);
}

TEST(GraphicsContext, StrokedOutlinesTakeTheFillOrAGradient) {
    Bitmap bitmap(20, 6);
    GraphicsContext& cg = bitmap.Context();
    FlipDown(cg, 6);
    cg.SetShouldAntialias(false);
    cg.SetLineWidth(2);
    cg.SetRGBFillColor(0, 0, 1, 1);
    cg.BeginPath();
    cg.MoveToPoint(0, 1);
    cg.AddLineToPoint(20, 1);
    // The outline of a width-2 stroke along y 1 is filled with the fill colour. That covers rows 0
    // and 1 and leaves row 3 clear.
    cg.FillStrokedPath();
    EXPECT_EQ(bitmap.At(10, 0), kBlue);
    EXPECT_EQ(bitmap.At(10, 3).a, 0);

    Gradient g;
    g.start = {0, 0};
    g.end = {20, 0};
    g.stops = {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 1}};
    g.extend = true;
    cg.BeginPath();
    cg.MoveToPoint(0, 4);
    cg.AddLineToPoint(20, 4);
    // The gradient runs from red on the left to blue on the right, only inside the stroke's
    // outline around y 4.
    cg.DrawGradientInStrokedPath(g);
    EXPECT_GT(bitmap.At(0, 4).r, 200);
    EXPECT_GT(bitmap.At(19, 4).b, 200);
    EXPECT_EQ(bitmap.At(10, 2).a, 0);
}

TEST(GraphicsContext, FillPatternsRepeatTheImage) {
    // A 2 x 1 tile: red, then blue.
    const unsigned char tile[8] = {0, 0, 255, 255, 255, 0, 0, 255};
    Bitmap bitmap(6, 2);
    GraphicsContext& cg = bitmap.Context();
    FlipDown(cg, 2);
    cg.SetFillPatternImage(Image::FromBGRA(tile, 2, 1, 8, ImageAlpha::Straight), AffineTransform::Identity());
    EXPECT_TRUE(cg.HasFillPattern());
    cg.FillRect(MakeRect(0, 0, 6, 2));
    // Pixels alternate red and blue, repeating the 2 × 1 tile three times across.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(bitmap.At(x, 1), x % 2 == 0 ? kRed : kBlue) << x;
    // Setting a plain colour drops the pattern.
    cg.SetRGBFillColor(0, 0, 0, 1);
    EXPECT_FALSE(cg.HasFillPattern());
}

TEST(GraphicsContext, ACairoContextLooksLikeAFlippedViewInDevicePixels) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    // A device scale of 2 makes each user unit two pixels, so the 8 × 8 surface is 4 × 4 units.
    cairo_surface_set_device_scale(surface, 2, 2);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 1, 0);
    {
        // The expected CTM is in device pixels: scale 2, with y flipped over the 8-pixel height.
        // The earlier cairo translation by 1 unit is not part of it, yet it still shifts drawing
        // by 2 pixels.
        auto cg = GraphicsContext::CreateForCairo(cr, 4);
        ASSERT_NE(cg, nullptr);
        EXPECT_EQ(cg->GetCTM(), (AffineTransform{2, 0, 0, -2, 0, 8}));
        cg->SetRGBFillColor(1, 0, 0, 1);
        cg->FillRect(MakeRect(0, 0, 1, 1));
        // This translation does not carry over; once the wrapper is gone, cairo's matrix still has
        // x0 = 1.
        cg->TranslateCTM(5, 5);
    }
    cairo_matrix_t after;
    cairo_get_matrix(cr, &after);
    EXPECT_EQ(after.x0, 1);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    // The unit square, shifted 2 pixels, covers x 2 to 3 and the top two rows. x 4 and row 2 stay
    // clear.
    EXPECT_EQ(zephon::test::PixelAt(data, stride, 2, 0), kRed);
    EXPECT_EQ(zephon::test::PixelAt(data, stride, 3, 1), kRed);
    EXPECT_EQ(zephon::test::PixelAt(data, stride, 4, 0).a, 0);
    EXPECT_EQ(zephon::test::PixelAt(data, stride, 2, 2).a, 0);
    zephon::test::SavePictureIfFailed(data, 8, 8, stride);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
