// The dark theme's primitives, colours, painter store and shared images,
// drawn into bitmaps with the painters' flipped pixel space.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/controls/dark_theme/dark_theme_keys.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/gui_resources.h"
#include "tests/mac/controls/flipped_bitmap.h"
#include "tests/platform/paint/support/paint_test_support.h"
#include "tests/test_folders.h"

namespace {

using zephon::test::Bitmap;
using zephon::test::Near;
using zephon::test::Pixel;

constexpr Pixel kRed{255, 0, 0, 255};

// Reads the three channels of the dark background colour, then checks that a second call gives an
// equal colour.
TEST(DarkThemeColours, BackgroundIsTheMidnightBlueGrey) {
    const LGuiColor background = LDarkThemeColorBackground();
    EXPECT_EQ(background.GetRed(), 55);
    EXPECT_EQ(background.GetGreen(), 56);
    EXPECT_EQ(background.GetBlue(), 64);
    EXPECT_EQ(LDarkThemeColorBackground(), background);
}

// With radius 0 the fill is a plain rectangle with exclusive right and bottom edges: {5,6,25,16}
// inks columns 5 to 24 and rows 6 to 15, which is 20 x 10 = 200 pixels, each of them fully red.
TEST(DarkThemeDraw, FillWithRadiusZeroCoversTheWholeRectangleOnly) {
    FlippedBitmap bitmap(40, 30);
    LDarkThemeFillRounded(bitmap.Context(), RECT{5, 6, 25, 16}, LGuiColorAlpha(255, 0, 0, 255), 0.0f);
    int l = 0, t = 0, r = 0, b = 0;
    // The expectations below read the returned right and bottom as one past the last inked pixel,
    // like the RECT's own.
    bitmap.InkBounds(l, t, r, b);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(t, 6);
    EXPECT_EQ(r, 25);
    EXPECT_EQ(b, 16);
    EXPECT_EQ(bitmap.InkCount(), 20 * 10);
    EXPECT_EQ(bitmap.At(5, 6), kRed);
    EXPECT_EQ(bitmap.At(24, 15), kRed);
}

// Filling a transparent bitmap with a colour of alpha 150 leaves alpha 150. The fill keeps the
// colour's own alpha and does not force it opaque. A tolerance of 2 allows for rounding.
TEST(DarkThemeDraw, FillAlphaIsTheColoursOwn) {
    FlippedBitmap bitmap(10, 10);
    LDarkThemeFill(bitmap.Context(), RECT{0, 0, 10, 10}, LGuiColorAlpha(75, 75, 75, 150));
    EXPECT_TRUE(Near(bitmap.At(5, 5), Pixel{75, 75, 75, 150}, 2)) << bitmap.At(5, 5);
}

// On a 40 x 30 bitmap with radius 4, the four corner pixels must be nearly empty, while the ends
// of the straight edges and a point inside the arc must be nearly solid.
TEST(DarkThemeDraw, RoundedCornersAreQuarterCirclesOfTheRadius) {
    FlippedBitmap bitmap(40, 30);
    LDarkThemeFillRounded(bitmap.Context(), RECT{0, 0, 40, 30}, LGuiColorAlpha(255, 0, 0, 255), 4.0f);
    // Each corner pixel lies outside its quarter circle; the straight edges
    // begin 4 pixels from the corners.
    for (const auto& [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}}) {
        // The trace puts the failing coordinate into the failure message.
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_LT(bitmap.At(x, y).a, 40);
    }
    // (4,0) and (35,0) are where the top edge leaves its two arcs, (0,4) and (0,25) are the ends
    // of the left edge, and (2,2) lies inside the arc.
    for (const auto& [x, y] : {std::pair{4, 0}, {35, 0}, {0, 4}, {0, 25}, {39, 25}, {35, 29}, {2, 2}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_GT(bitmap.At(x, y).a, 200);
    }
    // The arc passes 4 - 4/sqrt(2) (1.17) pixels in from the corner on the diagonal.
    EXPECT_LT(bitmap.At(0, 0).a, bitmap.At(1, 1).a);
}

// The gradient rectangle covers rows 10 to 29 of a 40-row bitmap, so rows 5 and 35 must stay
// untouched.
TEST(DarkThemeDraw, VerticalGradientRunsTopToBottomAndPaintsNothingBeyond) {
    FlippedBitmap bitmap(21, 40);
    LDarkThemeDrawGradient(bitmap.Context(), RECT{0, 10, 21, 30}, LGuiColor(92, 92, 92), LGuiColor(64, 64, 64), true);
    EXPECT_EQ(bitmap.At(10, 5).a, 0);
    EXPECT_EQ(bitmap.At(10, 35).a, 0);
    // The first row is near the start colour 92 and the last row, 29, is near the end colour 64,
    // within a tolerance of 2.
    EXPECT_TRUE(Near(bitmap.At(10, 10), Pixel{92, 92, 92, 255}, 2)) << bitmap.At(10, 10);
    EXPECT_TRUE(Near(bitmap.At(10, 29), Pixel{64, 64, 64, 255}, 2)) << bitmap.At(10, 29);
    // Every column of a row has the same grey.
    EXPECT_EQ(bitmap.At(0, 20), bitmap.At(20, 20));
}

// Here the gradient runs across columns 10 to 29, from black to grey 200. Columns 5 and 35 lie
// outside it.
TEST(DarkThemeDraw, HorizontalGradientRunsLeftToRight) {
    FlippedBitmap bitmap(40, 11);
    LDarkThemeDrawGradient(bitmap.Context(), RECT{10, 0, 30, 11}, LGuiColor(0, 0, 0), LGuiColor(200, 200, 200), false);
    EXPECT_EQ(bitmap.At(5, 5).a, 0);
    EXPECT_EQ(bitmap.At(35, 5).a, 0);
    // The first column is close to black and the last column is close to 200.
    EXPECT_LT(bitmap.At(10, 5).r, 10);
    EXPECT_GT(bitmap.At(29, 5).r, 190);
}

// A radius of 5 cuts the corner pixel, while the centre stays fully opaque.
TEST(DarkThemeDraw, RoundedGradientIsClippedToItsCorners) {
    FlippedBitmap bitmap(30, 20);
    LDarkThemeDrawGradientRounded(bitmap.Context(), RECT{0, 0, 30, 20}, LGuiColor(92, 92, 92), LGuiColor(64, 64, 64),
                                  5.0f);
    EXPECT_LT(bitmap.At(0, 0).a, 40);
    EXPECT_EQ(bitmap.At(15, 10).a, 255);
    // A graphics-state depth of 0 afterwards means the corner clip was undone, so it cannot clip
    // later drawing into the same context.
    EXPECT_EQ(bitmap.Context().GetGStateDepth(), 0u);
}

TEST(DarkThemeDraw, FrameAndLineOfWidthZeroAreOneDevicePixel) {
    FlippedBitmap bitmap(30, 30);
    // A line width of 0 with antialiasing off makes every stroke a single hard device pixel, with
    // no partial coverage to count.
    bitmap.Context().SetLineWidth(0);
    bitmap.Context().SetShouldAntialias(false);
    LDarkThemeDrawFrame(bitmap.Context(), RECT{5, 5, 25, 25}, LGuiColor(32, 32, 32));
    // The edges lie on pixel boundaries: each takes one of the two columns
    // (rows) beside it, whole.
    int inked = 0;
    // This scans row 15 across the whole width. Only the two vertical edges may ink it, each on
    // one side of its boundary at x 5 or x 25, and always in exactly the frame's grey.
    for (int x = 0; x < 30; ++x) {
        const Pixel p = bitmap.At(x, 15);
        if (p.a == 0) continue;
        ++inked;
        EXPECT_EQ(p, (Pixel{32, 32, 32, 255}));
        EXPECT_TRUE(x == 4 || x == 5 || x == 24 || x == 25) << x;
    }
    // The count of 2 means exactly one pixel per vertical edge.
    EXPECT_EQ(inked, 2);

    FlippedBitmap line(30, 10);
    line.Context().SetLineWidth(0);
    line.Context().SetShouldAntialias(false);
    // A horizontal line along y 4 with width 0 must ink a single row.
    LDarkThemeDrawLine(line.Context(), 0, 4, 30, 4, LGuiColor(255, 0, 0));
    int l = 0, t = 0, r = 0, b = 0;
    line.InkBounds(l, t, r, b);
    EXPECT_EQ(b - t, 1);
}

// The filled circle covers the centre but not (1,1), which lies outside the circle fitted to the
// 20 x 20 box.
TEST(DarkThemeDraw, EllipseFillsAndStrokesTheFittingCircle) {
    FlippedBitmap filled(20, 20);
    LDarkThemeFillEllipse(filled.Context(), RECT{0, 0, 20, 20}, LGuiColor(255, 0, 0));
    EXPECT_EQ(filled.At(10, 10), kRed);
    EXPECT_LT(filled.At(1, 1).a, 10);

    // With a stroke of width 2 only the ring is inked: the centre stays empty, while the top of
    // the circle at (10,0) is covered.
    FlippedBitmap stroked(20, 20);
    stroked.Context().SetLineWidth(2);
    LDarkThemeDrawEllipse(stroked.Context(), RECT{0, 0, 20, 20}, LGuiColor(255, 0, 0));
    EXPECT_EQ(stroked.At(10, 10).a, 0);
    EXPECT_GT(stroked.At(10, 0).a, 100);
}

// Each row maps the flags' alignment (0, 1, 2 meaning left, centre, right) and ellipsis value to
// the expected format. The {2,2} row shows that an ellipsis value of 2 acts like 1.
TEST(DarkThemeDraw, TextFormatFollowsTheFlags) {
    struct Case {
        int alignment;
        int ellipsis;
        LAlignmentX x;
        LTextTrimming trimming;
        LTextWrapping wrapping;
    } cases[] = {
        {0, 0, kLAlignLeft, kLTextTrimNone, kLTextSingleLine},
        {1, 0, kLAlignCenterX, kLTextTrimNone, kLTextSingleLine},
        {2, 0, kLAlignRight, kLTextTrimNone, kLTextSingleLine},
        {0, 1, kLAlignLeft, kLTextTrimEllipsis, kLTextWrapWords},
        {2, 2, kLAlignRight, kLTextTrimEllipsis, kLTextWrapWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignment << " " << c.ellipsis);
        // The flags are built from the alignment value alone, and the ellipsis is set afterwards.
        LStaticFlags flags(c.alignment);
        flags.ellipsis = c.ellipsis;
        const LDrawTextFormat format = LDarkThemeTextFormat(flags);
        EXPECT_EQ(format.GetAlignmentX(), c.x);
        EXPECT_EQ(format.GetTextTrimming(), c.trimming);
        EXPECT_EQ(format.GetTextWrapping(), c.wrapping);
    }
}

TEST(DarkThemeDraw, ShadowIsOnePixelRightAndBelowTheText) {
    LGuiFont font;
    // A pinned font keeps the plain and shadowed drawings the same size, so their ink boxes can be
    // compared.
    font.CocoaFontCreate("DejaVu Sans", 14, false, false, 0);
    const RECT box{4, 4, 96, 30};
    int l = 0, t = 0, r = 0, b = 0;
    {
        FlippedBitmap plain(100, 34);
        LDarkThemeDrawText(plain.Context(), box, "Wg", LGuiColor(255, 255, 255), LStaticFlags(), font);
        // Both ink boxes are taken with the same threshold of 128, so they compare like for like.
        plain.InkBounds(l, t, r, b, 128);
        ASSERT_GT(r, l);
    }
    FlippedBitmap shadowed(100, 34);
    LDarkThemeDrawTextShadow(shadowed.Context(), box, "Wg", LGuiColor(255, 255, 255), LGuiColor(48, 48, 48), font);
    int sl = 0, st = 0, sr = 0, sb = 0;
    shadowed.InkBounds(sl, st, sr, sb, 128);
    // The shadow leaves the left and top of the ink unchanged and pushes the right and bottom out
    // by one. So the text keeps its place and the shadow lies one pixel right and down.
    EXPECT_EQ(sl, l);
    EXPECT_EQ(st, t);
    EXPECT_EQ(sr, r + 1);
    EXPECT_EQ(sb, b + 1);
    // Along the bottom row of ink only the shadow shows: grey 48.
    bool greyFound = false;
    for (int x = sl; x < sr; ++x) {
        const Pixel p = shadowed.At(x, sb - 1);
        if (p.a > 200) {
            // Alpha is set to 255 so that only the colour is compared. The tolerance of 24 covers
            // blending with the white text's edges.
            EXPECT_TRUE(Near(Pixel{p.r, p.g, p.b, 255}, Pixel{48, 48, 48, 255}, 24)) << p;
            greyFound = true;
        }
    }
    EXPECT_TRUE(greyFound);
}

// A painter that only counts its own destruction, through a counter owned by the test, so the test
// can see exactly when the store deletes it.
struct CountingPainter {
    explicit CountingPainter(int& deaths) : deaths_(deaths) {}
    ~CountingPainter() { ++deaths_; }
    // The counter must outlive every painter, so the test declares it outside the view's scope.
    int& deaths_;
};

TEST(DarkThemePainters, KeptUnderTheirKeyAndDeletedWithTheViewOrTheKey) {
    int deaths = 0;
    {
        // The view holds the painters. Leaving this scope destroys the view and any painter still
        // stored under it.
        auto view = std::make_shared<LAssociatedObject>();
        EXPECT_EQ(LDarkThemeGetPainter<CountingPainter>(*view, &kControlDarkThemePushButtonKey), nullptr);
        // The store takes ownership of the unique_ptr and returns the raw pointer, which the
        // getter must then hand back.
        CountingPainter* first = LDarkThemeSetPainter(*view, &kControlDarkThemePushButtonKey,
                                                      std::make_unique<CountingPainter>(deaths));
        EXPECT_EQ(LDarkThemeGetPainter<CountingPainter>(*view, &kControlDarkThemePushButtonKey), first);
        // Another key holds nothing.
        EXPECT_EQ(LDarkThemeGetPainter<CountingPainter>(*view, &kControlDarkThemeCheckBoxKey), nullptr);
        // Deleting through the key destroys the painter at once, so the count rises to 1.
        LDarkThemeDeletePainter(*view, &kControlDarkThemePushButtonKey);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(LDarkThemeGetPainter<CountingPainter>(*view, &kControlDarkThemePushButtonKey), nullptr);
        // Deleting again finds nothing.
        LDarkThemeDeletePainter(*view, &kControlDarkThemePushButtonKey);
        EXPECT_EQ(deaths, 1);
        // This painter is deliberately left in place, so that destroying the view must delete it.
        // That is why the count reaches 2 at the end.
        LDarkThemeSetPainter(*view, &kControlDarkThemeRadioButtonKey, std::make_unique<CountingPainter>(deaths));
    }
    EXPECT_EQ(deaths, 2);
}

TEST(DarkThemeImages, EveryPainterImageLoadsOnceFromTheResources) {
    const std::string folder = zephon_test::BinaryDir() + "/resources";
    // Without the built resources the test skips rather than fails.
    if (!std::filesystem::exists(folder + "/png/342.png")) GTEST_SKIP() << "resources not made";
    LGuiSetResourcesFolder(folder.c_str());
    for (LDarkThemeImageResource resource :
         {kDarkThemeImageStepperDown, kDarkThemeImageStepperUp, kDarkThemeImageCheck, kDarkThemeImageIndeterminate,
          kDarkThemeImageRadio, kDarkThemeImageSlider, kDarkThemeImagePulldownDown, kDarkThemeImagePulldownUp,
          kDarkThemeImageHelp}) {
        SCOPED_TRACE(int(resource));
        // The reference is kept so that the next call can be compared by address.
        const LGuiJPG& image = LDarkThemeSharedImage(resource);
        EXPECT_TRUE(image.IsValid());
        // The same address on a second call means each resource is loaded once and shared.
        EXPECT_EQ(&LDarkThemeSharedImage(resource), &image);
    }
}

TEST(DarkThemeImages, AnImageMissedBeforeTheResourcesWereFoundLoadsOnceTheyAre) {
    const std::string built = zephon_test::BinaryDir() + "/resources/png/337.png";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "resources not made";
    // A resource number no other test asks for, so the first ask is this one.
    constexpr auto kUnasked = LDarkThemeImageResource(kDarkThemeImageIndeterminate + 1000);
    // Two temporary folders: one without any images, and one given a single PNG under the unasked
    // number.
    const std::string empty = ::testing::TempDir() + "/dark_theme_no_resources";
    const std::string folder = ::testing::TempDir() + "/dark_theme_resources";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(folder + "/png");
    // This copies a built image to the file name for kUnasked, overwriting any copy left by an
    // earlier run.
    std::filesystem::copy_file(built, folder + "/png/" + std::to_string(int(kUnasked)) + ".png",
                               std::filesystem::copy_options::overwrite_existing);
    // The current resources folder is saved here and put back at the end, so later tests see it
    // unchanged.
    char previous[260] = {};
    LGuiGetResourcesFolder(previous);
    LGuiSetResourcesFolder(empty.c_str());
    // With the empty folder the first ask fails, yet it still returns an object for the resource.
    const LGuiJPG& missed = LDarkThemeSharedImage(kUnasked);
    EXPECT_FALSE(missed.IsValid());
    LGuiSetResourcesFolder(folder.c_str());
    // The same object becomes valid once the folder holds the image. A failed load is retried
    // rather than kept.
    const LGuiJPG& found = LDarkThemeSharedImage(kUnasked);
    EXPECT_EQ(&found, &missed) << "painters keep one image per resource";
    EXPECT_TRUE(found.IsValid()) << "the miss was not kept once the resources were there";
    // A loaded image stays, whatever the folder does later.
    LGuiSetResourcesFolder(empty.c_str());
    EXPECT_TRUE(LDarkThemeSharedImage(kUnasked).IsValid());
    LGuiSetResourcesFolder(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
