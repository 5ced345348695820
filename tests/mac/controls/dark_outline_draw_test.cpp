// The dark outline view's pieces drawn into bitmaps in the view's flipped
// point space: background, selection band, header cells and sort chevron.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mac/controls/dark_theme/dark_outline_draw.h"
#include "mac/paint/gui_font.h"
#include "tests/mac/controls/flipped_bitmap.h"
#include "tests/platform/paint/support/paint_test_support.h"

namespace {

using zephon::test::Pixel;

// A pixel counts only if it is fully opaque and every channel lies within the tolerance of the
// grey.
bool GreyNear(const Pixel& p, int grey, int tolerance) {
    return p.a == 255 && std::abs(p.r - grey) <= tolerance && std::abs(p.g - grey) <= tolerance &&
           std::abs(p.b - grey) <= tolerance;
}

LGuiFont HeaderFont() {
    LGuiFont font;
    font.CocoaFontCreate("DejaVu Sans", 11.0f, false, false, 0);
    return font;
}

CGRect Rect(double x, double y, double w, double h) { return zephon::paint::MakeRect(x, y, w, h); }

// One opaque grey over the whole bitmap lets later checks tell drawn pixels from untouched ones.
void FillGrey(FlippedBitmap& bitmap, int grey) {
    bitmap.Context().SetRGBFillColor(grey / 255.0, grey / 255.0, grey / 255.0, 1);
    bitmap.Context().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

// The first row holding a nearly white pixel, -1 for none.
int FirstWhiteRow(FlippedBitmap& bitmap) {
    // Rows are scanned from the top of the flipped space, so the first hit is the topmost. A
    // tolerance of 40 lets anti-aliased title pixels count as white.
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (GreyNear(bitmap.At(x, y), 255, 40)) return y;
        }
    }
    return -1;
}

TEST(DarkOutline, TheBackgroundIsGrey48InTheThemeAndTheTextBackgroundOutside) {
    const zephon::paint::Rgba dark = LDarkThemeOutlineBackgroundColor(true);
    // Inside the theme each channel is 48 / 255. Outside it, only red and alpha are checked, and
    // both are 1.
    EXPECT_NEAR(dark.red * 255, 48, 1e-9);
    EXPECT_NEAR(dark.green * 255, 48, 1e-9);
    EXPECT_NEAR(dark.blue * 255, 48, 1e-9);
    const zephon::paint::Rgba light = LDarkThemeOutlineBackgroundColor(false);
    EXPECT_EQ(light.red, 1);
    EXPECT_EQ(light.alpha, 1);
}

TEST(DarkOutline, OnlyAFocusedOutlineInTheKeyWindowKeepsTheSystemHighlight) {
    struct Case {
        bool key, focused, system;
    };
    // Of the four combinations, only a key window with a focused outline keeps the system
    // highlight.
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                          Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << ", focused " << c.focused);
        EXPECT_EQ(LDarkThemeOutlineUsesSystemSelection(c.key, c.focused), c.system);
    }
}

TEST(DarkOutline, ASelectedRowIsAGrey100BandOnePointShorter) {
    FlippedBitmap bitmap(100, 60);
    FillGrey(bitmap, 48);
    const CGRect row = Rect(0, 20, 100, 18);
    // An 18-high row at y 20 gives a band at the same y, full width and 17 high. So pixel rows 20
    // to 36 turn grey 100, while rows 19 and 37 keep the 48 background.
    const CGRect band = LDarkThemeOutlineSelectionBand(row);
    EXPECT_EQ(band.origin.y, 20);
    EXPECT_EQ(band.size.height, 17);
    EXPECT_EQ(band.size.width, 100);
    LDarkThemeDrawOutlineSelection(bitmap.Context(), row);
    EXPECT_TRUE(GreyNear(bitmap.At(50, 20), 100, 1)) << bitmap.At(50, 20);
    EXPECT_TRUE(GreyNear(bitmap.At(50, 36), 100, 1));
    EXPECT_TRUE(GreyNear(bitmap.At(50, 37), 48, 1)) << "the line left between rows: " << bitmap.At(50, 37);
    EXPECT_TRUE(GreyNear(bitmap.At(50, 19), 48, 1));
}

TEST(DarkOutline, AHeaderCellIsGrey48WithAWhiteTitleOnePointLowAndAGrey100Outline) {
    const CGRect frame = Rect(0, 0, 120, 20);
    FlippedBitmap header(120, 20);
    LDarkThemeDrawOutlineHeader(header.Context(), frame, Rect(4, 0, 110, 17), "Name", HeaderFont());
    EXPECT_TRUE(GreyNear(header.At(100, 10), 48, 1)) << "the interior";
    // The outline's pixel-wide line straddles the frame's edges.
    for (const auto& [x, y] : {std::pair{60, 0}, std::pair{0, 10}, std::pair{119, 10}, std::pair{60, 19}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const Pixel p = header.At(x, y);
        // A line centred on the edge only partly covers the edge pixels, so red falls between the
        // 48 face and the 100 outline.
        EXPECT_GT(p.r, 60);
        EXPECT_LE(p.r, 101);
    }
    const int titleTop = FirstWhiteRow(header);
    // A row above 0 means a title was found and did not start on the header's top edge.
    ASSERT_GT(titleTop, 0) << "a white title";
    // The same title placed one point higher.
    FlippedBitmap higher(120, 20);
    // Only the interior is drawn here. Moving the title rect up one point moves the topmost white
    // row up by exactly one.
    LDarkThemeDrawOutlineHeaderInterior(higher.Context(), frame, Rect(4, -1, 110, 17), "Name", HeaderFont());
    EXPECT_EQ(FirstWhiteRow(higher), titleTop - 1);
    // No title: the plain grey face.
    FlippedBitmap empty(120, 20);
    LDarkThemeDrawOutlineHeaderInterior(empty.Context(), frame, Rect(4, 0, 110, 17), "", HeaderFont());
    EXPECT_EQ(FirstWhiteRow(empty), -1);
}

TEST(DarkOutline, TheSortChevronSitsFifteenPointsFromTheRightAtTheHeadersOwnHeight) {
    struct Case {
        CGRect frame;
        bool ascending;
        CGPoint expected[3];
    };
    // The chevron spans the frame's right edge less 15 to less 8: 85 to 92 for a right edge at
    // 100, with its apex at 88.5. Ascending has its ends at y 10 and the apex at 6.5, and
    // descending is flipped. The lower frame at y 30 still gives y 10.
    const Case cases[] = {
        {Rect(0, 0, 100, 20), true, {{85, 10}, {88.5, 6.5}, {92, 10}}},
        {Rect(0, 0, 100, 20), false, {{85, 7}, {88.5, 10.5}, {92, 7}}},
        // Another column, and a frame lower down: y stays the header's.
        {Rect(100, 30, 80, 20), true, {{165, 10}, {168.5, 6.5}, {172, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.origin.x << (c.ascending ? " up" : " down"));
        const LOutlineSortChevron chevron = LDarkThemeOutlineSortChevron(c.frame, c.ascending);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(chevron.points[i].x, c.expected[i].x) << i;
            EXPECT_DOUBLE_EQ(chevron.points[i].y, c.expected[i].y) << i;
        }
    }
}

TEST(DarkOutline, TheSortChevronIsVisibleOnTheGrey48Header) {
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        const CGRect frame = Rect(0, 0, 100, 20);
        FlippedBitmap bitmap(100, 20);
        LDarkThemeDrawOutlineHeaderInterior(bitmap.Context(), frame, Rect(4, 0, 80, 17), "", HeaderFont());
        // Whatever colour was current before: the header's own grey.
        bitmap.Context().SetRGBStrokeColor(48 / 255.0, 48 / 255.0, 48 / 255.0, 1);
        // With the stroke set to the header's own grey, a chevron drawn in the current colour
        // could not be seen. The bright count therefore shows that the indicator picks its own
        // colour.
        bitmap.Context().SetLineWidth(1);
        LDarkThemeDrawOutlineSortIndicator(bitmap.Context(), frame, ascending);
        int bright = 0;
        // The box from 83 to 94 by 4 to 12 covers every chevron point with a little room, and more
        // than four bright pixels inside it count as drawn.
        for (int y = 4; y < 13; ++y) {
            for (int x = 83; x < 95; ++x) bright += bitmap.At(x, y).r > 150 ? 1 : 0;
        }
        EXPECT_GT(bright, 4) << "the chevron shows";
        EXPECT_TRUE(GreyNear(bitmap.At(60, 10), 48, 1)) << "nothing beside it";
        const zephon::paint::Rgba after = bitmap.Context().GetStrokeColor();
        // After drawing, the stroke colour must be 48 again, so later drawing in the caller is
        // unaffected.
        EXPECT_NEAR(after.red * 255, 48, 1e-6) << "the caller's colour comes back";
    }
}

}  // namespace
