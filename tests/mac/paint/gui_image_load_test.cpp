// Pictures from files and from the application's resources, and the
// disabled and pressed looks of a bitmap.
#include <gtest/gtest.h>

#include "mac/paint/bitmap_variation_helper.h"
#include "mac/paint/gui_bitmap_enabled_disabled.h"
#include "mac/paint/gui_image.h"
#include "tests/mac/paint/resource_fixtures.h"
#include "tests/test_folders.h"

namespace {

using resource_fixtures::CursorFile;
using resource_fixtures::Encoded;
using resource_fixtures::TemporaryResources;

// Opaque colours in B, G, R, A byte order, the order Source and the resource fixtures take.
constexpr unsigned char kRedBGRA[4] = {0, 0, 255, 255};
constexpr unsigned char kBlueBGRA[4] = {255, 0, 0, 255};
constexpr unsigned char kGreenBGRA[4] = {0, 255, 0, 255};

// Returns only the width; the height from GetSize is discarded.
int WidthOf(const LGuiImage& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    return w;
}

TEST(GuiImageResources, ResourcesAreTriedInTheirOrder) {
    TemporaryResources resources;
    // The same resource name is given in several formats so the test can see which one is loaded.
    resources.Put("tiff", "x", Encoded(platform::imageio::kUTTypeTIFF, 3, 3, kRedBGRA));
    resources.Put("png", "x", Encoded(platform::imageio::kUTTypePNG, 2, 2, kBlueBGRA));
    LGuiCocoaImage cocoa;
    ASSERT_TRUE(cocoa.LoadFromResource("x"));
    int w = 0, h = 0;
    cocoa.GetSize(w, h);
    // When both exist, the TIFF is loaded rather than the PNG.
    EXPECT_EQ(w, 3) << "TIFF before PNG";
    LGuiJPG jpg;
    ASSERT_TRUE(jpg.LoadFromResource("x"));
    EXPECT_EQ(WidthOf(jpg), 3);
    // A cursor file comes first of all.
    resources.Put("cur", "x", CursorFile(2, 1, 4, 1, 1, kGreenBGRA));
    ASSERT_TRUE(jpg.LoadFromResource("x"));
    EXPECT_EQ(WidthOf(jpg), 4);
    // PixelAt returns A, R, G, B, so the value is opaque green taken from the cursor file.
    EXPECT_EQ(jpg.GetCocoaImage()->representations.front().PixelAt(0, 0), 0xFF00FF00u);
    // Numbers name resources in decimal.
    resources.Put("png", "12", Encoded(platform::imageio::kUTTypePNG, 5, 1, kBlueBGRA));
    EXPECT_EQ(WidthOf(LGuiJPG(12)), 5);
}

// A failed load, whether the resource is missing or its bytes cannot be decoded, clears an image
// that was loaded before rather than keeping it.
TEST(GuiImageResources, AFailedLoadLeavesTheImageEmpty) {
    TemporaryResources resources;
    resources.Put("png", "x", Encoded(platform::imageio::kUTTypePNG, 2, 2, kBlueBGRA));
    resources.Put("png", "broken", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    LGuiJPG jpg;
    ASSERT_TRUE(jpg.LoadFromResource("x"));
    EXPECT_FALSE(jpg.LoadFromResource("missing"));
    EXPECT_FALSE(jpg.IsValid());
    ASSERT_TRUE(jpg.LoadFromResource("x"));
    EXPECT_FALSE(jpg.LoadFromResource("broken"));
    EXPECT_FALSE(jpg.IsValid());
    LGuiIcon icon;
    EXPECT_FALSE(icon.LoadFromResource("missing"));
    EXPECT_EQ(icon.GetWidth(), 0);
    int w = -1, h = -1;
    // An empty image reports failure and sets both out-parameters to 0.
    EXPECT_FALSE(LGuiImage().GetSize(w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(GuiImageResources, EveryImageOfAnIconFileIsARepresentation) {
    TemporaryResources resources;
    resources.Put("cur", "two", CursorFile(2, 2, 8, 0, 0, kRedBGRA));
    LGuiJPG jpg;
    ASSERT_TRUE(jpg.LoadFromResource("two"));
    // Each image inside a cursor file becomes a separate representation.
    EXPECT_EQ(jpg.GetCocoaImage()->representations.size(), 2u);
    // The application's icon holds every size it was packed with.
    LGuiSetResourcesFolder((zephon_test::BinaryDir() + "/resources").c_str());
    LGuiIcon icon(322);
    ASSERT_TRUE(icon.IsValid()) << "the build draws the resources";
    EXPECT_GT(icon.GetWidth(), 0);
    EXPECT_GE(icon.GetCocoaImage()->representations.size(), 4u);
    EXPECT_TRUE(LGuiJPG(327).IsValid());
    EXPECT_TRUE(LGuiJPG(328).IsValid());
}

TEST(GuiImageList, CountsItsImages) {
    LGuiImageList list;
    EXPECT_EQ(list.GetImageCount(), 0);
    // The list takes items allocated with new, and the inner image list counts them.
    list.AddBottom(new LGuiImageListItem());
    list.AddBottom(new LGuiImageListItem());
    EXPECT_EQ(list.GetImageList().GetImageCount(), 2);
}

// A picture of one B, G, R, A colour in each of the given sizes.
LGuiJPG Source(std::initializer_list<int> sides, const unsigned char bgra[4]) {
    auto image = std::make_shared<NSImage>();
    for (int side : sides) {
        std::vector<unsigned char> pixels(size_t(side * side * 4));
        for (size_t i = 0; i < pixels.size(); i += 4) std::copy(bgra, bgra + 4, pixels.begin() + long(i));
        image->representations.push_back(
            CGImage::FromBGRA(pixels.data(), side, side, size_t(side) * 4, zephon::paint::ImageAlpha::Straight));
    }
    image->size = CGSize{double(*sides.begin()), double(*sides.begin())};
    LGuiJPG jpg;
    jpg.AssignAndRetain(image);
    return jpg;
}

// The straight B, G, R, A of a premultiplied pixel.
std::array<int, 4> Straight(uint32_t argb) {
    const int a = int(argb >> 24);
    const auto un = [a](uint32_t c) { return a == 0 ? 0 : int((c * 255 + a / 2) / a); };
    return {un(argb & 0xFF), un((argb >> 8) & 0xFF), un((argb >> 16) & 0xFF), a};
}

TEST(BitmapVariations, DisabledIsGreyAndHalfTransparentPressedIsDarker) {
    LGuiBitmapEnabledDisabled bitmap;
    // Two representations, of sides 2 and 4, let the test check that every size gets both looks
    // and keeps its order.
    bitmap.AssignAndRetain(Source({2, 4}, kRedBGRA).GetCocoaImage());
    bitmap.CreateDisabledAndDown();
    ASSERT_EQ(bitmap.GetDisabled().GetCocoaImage()->representations.size(), 2u);
    ASSERT_EQ(bitmap.GetPressed().GetCocoaImage()->representations.size(), 2u);
    EXPECT_EQ(bitmap.GetDisabled().GetCocoaImage()->representations[1].Width(), 4) << "in the source's order";
    EXPECT_EQ(bitmap.GetNormal().GetCocoaImage(), bitmap.GetCocoaImage()) << "the normal look is the source";
    const auto grey = Straight(bitmap.GetDisabled().GetCocoaImage()->representations[0].PixelAt(0, 0));
    // The disabled look of pure red is grey at about 0.3 × 255 in every channel, at roughly half
    // alpha.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(grey[c], 0.3 * 255, 2.5) << c;
    EXPECT_NEAR(grey[3], 128, 1);
    const auto down = Straight(bitmap.GetPressed().GetCocoaImage()->representations[0].PixelAt(0, 0));
    // The pressed look stays opaque with red below full.
    EXPECT_EQ(down[3], 255);
    EXPECT_LT(down[2], 255) << "darker red";
    // Values out of range are limited, not wrapped.
    const CGImage bright = LBitmapVariationHelper::ApplyColorFilter(
        Source({1}, kRedBGRA).GetCocoaImage()->representations[0], 1.0f, 2.0f, 1.0f);
    EXPECT_EQ(bright.PixelAt(0, 0), 0xFFFFFFFFu);
}

TEST(BitmapVariations, AnEmptySourceGivesEmptyLooks) {
    LGuiBitmapEnabledDisabled bitmap;
    // With no source, creating the looks leaves all three invalid.
    bitmap.CreateDisabledAndDown();
    EXPECT_FALSE(bitmap.GetDisabled().IsValid());
    EXPECT_FALSE(bitmap.GetNormal().IsValid());
    EXPECT_FALSE(bitmap.GetPressed().IsValid());
}

}  // namespace
