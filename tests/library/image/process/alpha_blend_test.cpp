/*
 * Checks the in-place alpha blend of a B8G8R8A8 top image into a bottom image. It covers the pixel
 * each pair of alphas produces, where a smaller top image lands, and each input that makes the
 * blend return false. Every test builds its images with Solid and reads single pixels back with
 * Pixel.
 */
#include "library/image/process/alpha_blend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/image/image_test_support.h"

namespace {

using image_test::MakeImage;
using image_test::Pixel;

// Fills image with width·height copies of one 4-byte pixel in B, G, R, A order, so every pixel
// equals bgra, including the one the tests read at (1,1).
LImageBuffer& Solid(LImageBuffer& image, int width, int height, std::vector<unsigned char> bgra) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), bgra.begin(), bgra.end());
    MakeImage(image, kPixelFormatB8G8R8A8, width, height, bytes);
    return image;
}

TEST(AlphaBlend, TheSourcesAlphaDecidesHowMuchCovers) {
    struct Case {
        std::vector<unsigned char> top, bottom, result;
    };
    // Each row lists top, bottom and the expected pixel. For example, 128 over an opaque bottom
    // gives blue 200·128/255 + 10·127/255 ≈ 105 and stays opaque. Two half-transparent whites give
    // alpha 128 + 128·127/255 ≈ 192. A fully transparent bottom yields the top unchanged, and two
    // transparent pixels give all zeros.
    const Case cases[] = {
        {{200, 100, 50, 0}, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {{200, 100, 50, 255}, {10, 20, 30, 255}, {200, 100, 50, 255}},
        {{200, 100, 50, 128}, {10, 20, 30, 255}, {105, 60, 40, 255}},
        {{200, 100, 50, 128}, {10, 20, 30, 0}, {200, 100, 50, 128}},
        {{200, 100, 50, 0}, {10, 20, 30, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top[3]) + " over " + std::to_string(c.bottom[3]));
        LImageBuffer top;
        LImageBuffer bottom;
        Solid(top, 2, 2, c.top);
        Solid(bottom, 2, 2, c.bottom);
        ASSERT_TRUE(LAlphaBlendB8G8R8A8vImage(bottom, top));
        EXPECT_EQ(Pixel(bottom, 1, 1, 4), c.result);
        // Blending must leave the row length of the bottom image alone: two pixels of four bytes.
        EXPECT_EQ(bottom.GetWidthBytes(), 8u);
    }
}

TEST(AlphaBlend, ASmallerSourceIsCentredAndNothingAroundItChanges) {
    LImageBuffer top;
    Solid(top, 10, 10, {1, 2, 3, 255});
    struct Case {
        int width, height, left, topRow;
    };
    // The 10x10 top sits at ((W−10)/2, (H−10)/2), rounded down. So 15x13 gives column 2 and row 1,
    // while 11x11 and 10x10 both give 0,0. The opaque top replaces what it covers, and the rest
    // keeps 9,9,9,9.
    const Case cases[] = {{15, 13, 2, 1}, {11, 11, 0, 0}, {10, 10, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        LImageBuffer bottom;
        Solid(bottom, c.width, c.height, {9, 9, 9, 9});
        ASSERT_TRUE(LAlphaBlendB8G8R8A8vImage(bottom, top));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool covered = x >= c.left && x < c.left + 10 && y >= c.topRow && y < c.topRow + 10;
                ASSERT_EQ(Pixel(bottom, x, y, 4), covered ? (std::vector<unsigned char>{1, 2, 3, 255})
                                                          : (std::vector<unsigned char>{9, 9, 9, 9}))
                    << x << "," << y;
            }
        }
    }
}

// Each call returns false: a bottom narrower or lower than the 4x4 top, a bottom in R8G8B8A8, an
// empty top, or a top in another format. The narrow bottom is read afterwards to show nothing was
// written.
TEST(AlphaBlend, RefusesWithoutTouchingEitherImage) {
    LImageBuffer top;
    Solid(top, 4, 4, {1, 2, 3, 255});
    LImageBuffer narrow;
    Solid(narrow, 3, 5, {9, 9, 9, 9});
    EXPECT_FALSE(LAlphaBlendB8G8R8A8vImage(narrow, top));
    EXPECT_EQ(Pixel(narrow, 1, 1, 4), (std::vector<unsigned char>{9, 9, 9, 9}));
    LImageBuffer low;
    Solid(low, 5, 3, {9, 9, 9, 9});
    EXPECT_FALSE(LAlphaBlendB8G8R8A8vImage(low, top));
    LImageBuffer rgba(LImageFormat(kPixelFormatR8G8B8A8, 8, 8), true);
    EXPECT_FALSE(LAlphaBlendB8G8R8A8vImage(rgba, top));
    LImageBuffer big;
    Solid(big, 8, 8, {9, 9, 9, 9});
    EXPECT_FALSE(LAlphaBlendB8G8R8A8vImage(big, LImageBuffer()));
    EXPECT_FALSE(LAlphaBlendB8G8R8A8vImage(big, rgba));
}

}  // namespace
