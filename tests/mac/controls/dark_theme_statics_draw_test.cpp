// The dark group box and separator, drawn into bitmaps in the painters'
// flipped pixel space with a pinned font.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mac/controls/dark_theme/dark_theme_statics_draw.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"
#include "tests/mac/controls/flipped_bitmap.h"
#include "tests/mac/controls/rect_compare.h"
#include "tests/platform/paint/support/paint_test_support.h"

namespace {

using zephon::test::Near;
using zephon::test::Pixel;

// The colour of a pixel whatever its coverage.
bool GreyNear(const Pixel& p, int grey, int tolerance) {
    return p.a > 0 && std::abs(p.r - grey) <= tolerance && std::abs(p.g - grey) <= tolerance &&
           std::abs(p.b - grey) <= tolerance;
}

// DejaVu Sans at 12.5 points measures 15 pixels high: the title of the cases.
LGuiFont TitleFont() {
    LGuiFont font;
    font.CocoaFontCreate("DejaVu Sans", 12.5f, false, false, 0);
    return font;
}

int MeasuredHeight(FlippedBitmap& bitmap, const LGuiFont& font, const char* text) {
    LPaintContext paint;
    paint.SetCGContext(&bitmap.Context());
    paint.SetInitialMatrixFromContext();
    paint.SetFont(font);
    return LPaintSurface::MeasureTextHeight(paint, text, LPaintSurface::MeasureTextWidth(paint, text));
}

TEST(DarkThemeGroup, LayoutPutsTheFrameOnePixelBelowTheTitle) {
    const LDarkGroupGeometry g = LDarkThemeGroupLayout(RECT{0, 0, 200, 100}, 15, 8);
    EXPECT_EQ(g.outer, (RECT{0, 16, 200, 100}));
    EXPECT_EQ(g.inner, (RECT{1, 17, 199, 99}));
    EXPECT_EQ(g.title, (RECT{8, 0, 200, 16}));
    // At scale 2 the inset is twice as far; the frame follows the title.
    const LDarkGroupGeometry two = LDarkThemeGroupLayout(RECT{0, 0, 400, 200}, 31, 16);
    EXPECT_EQ(two.outer.top, 32);
    EXPECT_EQ(two.title, (RECT{16, 0, 400, 32}));
}

TEST(DarkThemeGroup, AFifteenPixelTitleHasItsFrameFromSixteenWithRoundCorners) {
    FlippedBitmap bitmap(200, 100);
    const LGuiFont font = TitleFont();
    ASSERT_EQ(MeasuredHeight(bitmap, font, "Options"), 15) << "the pinned font";
    LDarkThemeGroupPaint(bitmap.Context(), RECT{0, 0, 200, 100}, "Options", font, 4, 8, true);
    // Right of the title only the frame: nothing above it, the light line
    // on y 16 (its stroke takes half of rows 15 and 16), the dark one a
    // pixel further in.
    for (int y = 0; y < 15; ++y) EXPECT_EQ(bitmap.At(150, y).a, 0) << y;
    EXPECT_TRUE(GreyNear(bitmap.At(150, 15), 100, 2)) << bitmap.At(150, 15);
    EXPECT_TRUE(GreyNear(bitmap.At(150, 17), 32, 2)) << bitmap.At(150, 17);
    EXPECT_EQ(bitmap.At(150, 18).a, 0);
    // The left edge runs straight from 4 pixels below the corner; the
    // corner itself is cut by the radius.
    EXPECT_GT(bitmap.At(0, 30).a, 0);
    EXPECT_EQ(bitmap.At(0, 15).a, 0);
    EXPECT_LT(bitmap.At(0, 16).a, bitmap.At(0, 30).a);
    // The title, light grey 205 with its grey 48 shadow, from x 8.
    int titleGrey = 0, shadowGrey = 0, leftmost = 200;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Pixel p = bitmap.At(x, y);
            if (p.a < 200) continue;
            leftmost = std::min(leftmost, x);
            if (GreyNear(p, 205, 6)) ++titleGrey;
            if (GreyNear(p, 48, 6)) ++shadowGrey;
        }
    }
    EXPECT_GT(titleGrey, 10);
    EXPECT_GT(shadowGrey, 5);
    EXPECT_GE(leftmost, 8);
    EXPECT_LE(leftmost, 10);
}

TEST(DarkThemeGroup, ADisabledBoxIsVeiledTitleIncluded) {
    FlippedBitmap bitmap(200, 100);
    LDarkThemeGroupPaint(bitmap.Context(), RECT{0, 0, 200, 100}, "Options", TitleFont(), 4, 8, false);
    // The veil, 75 at alpha 150, covers empty places too: above the frame
    // right of the title, and inside it.
    EXPECT_TRUE(Near(bitmap.At(190, 2), Pixel{75, 75, 75, 150}, 2)) << bitmap.At(190, 2);
    EXPECT_TRUE(Near(bitmap.At(100, 60), Pixel{75, 75, 75, 150}, 2)) << bitmap.At(100, 60);
}

TEST(DarkThemeSeparator, DarkLineOnTopAndLightLineTwoPixelsBelow) {
    FlippedBitmap bitmap(60, 6);
    LDarkThemeHLinePaint(bitmap.Context(), RECT{0, 0, 60, 4}, false);
    // Each line of width 1 lies on a pixel edge: the one on y 0 shows in
    // row 0, the one on y 2 in rows 1 and 2.
    EXPECT_TRUE(GreyNear(bitmap.At(30, 0), 32, 2)) << bitmap.At(30, 0);
    EXPECT_TRUE(GreyNear(bitmap.At(30, 1), 100, 2)) << bitmap.At(30, 1);
    EXPECT_TRUE(GreyNear(bitmap.At(30, 2), 100, 2)) << bitmap.At(30, 2);
    EXPECT_EQ(bitmap.At(30, 3).a, 0);
    // Along the whole width.
    EXPECT_EQ(bitmap.At(0, 2), bitmap.At(59, 2));

    FlippedBitmap veiled(60, 6);
    LDarkThemeHLinePaint(veiled.Context(), RECT{0, 0, 60, 4}, true);
    EXPECT_TRUE(Near(veiled.At(30, 3), Pixel{75, 75, 75, 150}, 2)) << veiled.At(30, 3);
    EXPECT_EQ(veiled.At(30, 4).a, 0);
}

}  // namespace
