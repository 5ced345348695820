/*
 * Checks the small value types of the image format code: the packed colour, the reduced aspect
 * ratio, the four-float vector and the palette. Each test builds a value and compares its getters
 * or packed number with fixed expectations.
 */
#include <gtest/gtest.h>

#include "library/image/format/aspect_ratio.h"
#include "library/image/format/float4.h"
#include "library/image/format/palette.h"
#include "library/image/format/pixel_colour.h"
#include "library/image/format/pixel_types.h"

namespace {

TEST(PixelColour, PacksAsAlphaRedGreenBlue) {
    EXPECT_EQ(LPixelColour(1, 2, 3).GetValue(), 0xFF010203u);
    // Without an alpha argument the colour is opaque, so even the default black packs as
    // 0xFF000000.
    EXPECT_EQ(LPixelColour().GetValue(), 0xFF000000u);
    const LPixelColour colour(0x10, 0x20, 0x30, 0x40);
    EXPECT_EQ(colour.GetValue(), 0x40102030u);
    EXPECT_EQ(colour.GetRed(), 0x10);
    EXPECT_EQ(colour.GetGreen(), 0x20);
    EXPECT_EQ(colour.GetBlue(), 0x30);
    EXPECT_EQ(colour.GetAlpha(), 0x40);
    // In memory the bytes lie blue, green, red, alpha.
    const uint32_t value = colour.GetValue();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    EXPECT_EQ(bytes[0], 0x30);
    EXPECT_EQ(bytes[3], 0x40);
}

TEST(PixelColour, SetValueAndThePointerReachTheSamePackedValue) {
    LPixelColour colour(0x11223344u);
    EXPECT_EQ(colour.GetAlpha(), 0x11);
    EXPECT_EQ(colour.GetBlue(), 0x44);
    // The conversion to unsigned int* points at the packed value itself, so a store through it
    // changes what the getters return.
    unsigned int* packed = colour;
    *packed = 0xFF00FF00u;
    EXPECT_EQ(colour.GetGreen(), 0xFF);
    colour.SetValue(7);
    EXPECT_EQ(colour.GetValue(), 7u);
}

TEST(AspectRatio, ReducesByTheGreatestCommonDivisor) {
    // Each row is numerator, denominator, then the expected reduced pair; 0/5 reduces to 0/1
    // because the divisor is 5, while 0/0 stays 0/0.
    const int cases[][4] = {{4, 6, 2, 3}, {16, 9, 16, 9}, {10, 10, 1, 1}, {0, 5, 0, 1}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        LAspectRatio ratio(c[0], c[1]);
        ratio.Simplify();
        EXPECT_EQ(ratio.numerator, c[2]) << c[0] << "/" << c[1];
        EXPECT_EQ(ratio.denominator, c[3]) << c[0] << "/" << c[1];
    }
    EXPECT_EQ(LAspectRatio::GCD(12, 0), 12u);
    EXPECT_EQ(LAspectRatio::GCD(0, 12), 12u);
    // Euclid's steps: 1071 = 2 × 462 + 147, 462 = 3 × 147 + 21, 147 = 7 × 21, leaving 21.
    EXPECT_EQ(LAspectRatio::GCD(1071, 462), 21u);
}

TEST(Float4, StartsAtZeroAndCopies) {
    const LFloat4 zero;
    EXPECT_EQ(zero.x + zero.y + zero.z + zero.w, 0.0f);
    LFloat4 copy;
    copy = LFloat4(1, 2, 3, 4);
    EXPECT_EQ(copy.w, 4.0f);
}

TEST(Palette, HoldsItsEntries) {
    LPalette<LPFB8G8R8> palette(256);
    EXPECT_EQ(palette.GetCount(), 256u);
    // SetBGR takes blue first, so red reads back as 3.
    palette[255].SetBGR(1, 2, 3);
    EXPECT_EQ(palette[255].GetR(), 3);
    EXPECT_EQ(palette.GetPixels()[255].GetB(), 1);
}

}  // namespace
