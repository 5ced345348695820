/*
 * Checks each pixel-format query against a table indexed by the raw format number, including
 * numbers outside the table, and checks the rounding of row sizes up to a multiple of four.
 */
#include "library/image/format/pixel_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PixelFormat, QueriesFollowTheTableOfFormats) {
    struct Case {
        int format;
        int bits, bytes, bitsPerColour;
        bool rgb, yuv, planar, alpha;
    };
    // The planar entries report 12 bits but 0 bytes per pixel, since 12 bits is not a whole number
    // of bytes. The 4-bit entry reports 1 byte and 0 bits per colour. Numbers below zero or past
    // the table report zero and false for every query.
    const Case cases[] = {
        {0, 32, 4, 8, true, false, false, true},    {1, 24, 3, 8, true, false, false, false},
        {2, 16, 2, 5, true, false, false, false},   {3, 16, 2, 5, true, false, false, true},
        {4, 16, 2, 5, true, false, false, false},   {5, 32, 4, 8, true, false, false, true},
        {6, 24, 3, 8, true, false, false, false},   {7, 16, 2, 8, false, true, false, false},
        {8, 12, 0, 8, false, true, true, false},    {9, 12, 0, 8, false, true, true, false},
        {10, 12, 0, 8, false, true, true, false},   {11, 4, 1, 0, false, false, false, false},
        {12, 8, 1, 0, false, false, false, false},  {-1, 0, 0, 0, false, false, false, false},
        {13, 0, 0, 0, false, false, false, false},  {-7, 0, 0, 0, false, false, false, false},
        {0x7FFFFFFF, 0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        const auto format = pixelformat_t(c.format);
        EXPECT_EQ(LPixelFormatGetBitsPerPixel(format), c.bits);
        EXPECT_EQ(LPixelFormatGetBytesPerPixel(format), c.bytes);
        EXPECT_EQ(LPixelFormatGetBitsPerColor(format), c.bitsPerColour);
        EXPECT_EQ(LPixelFormatIsRGB(format), c.rgb);
        EXPECT_EQ(LPixelFormatIsYUV(format), c.yuv);
        EXPECT_EQ(LPixelFormatIsPlanar(format), c.planar);
        EXPECT_EQ(LPixelFormatIsTransparent(format), c.alpha);
    }
}

TEST(PixelFormat, DoubleWordAlignRoundsUpToFour) {
    // Rounds up in 64 bits: 0xFFFFFFFF becomes 2^32 instead of wrapping to 0.
    const uint64_t cases[][2] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {9, 12}, {0xFFFFFFFFull, 0x100000000ull}};
    for (const auto& c : cases) EXPECT_EQ(LPixelDoubleWordAlignSize(c[0]), c[1]) << c[0];
}

}  // namespace
