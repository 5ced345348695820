/*
 * Pins down how LImageFormat derives strides, plane sizes and buffer sizes from a pixel format and
 * a size. Packed formats round each row up to four bytes. YUV420P keeps tight luma rows and
 * half-size chroma planes, rounded up. NV12 has one interleaved chroma plane and counts luma rows
 * rounded up to even. Sizes are computed in 64 bits and saturate instead of wrapping, and the
 * 32-bit accessors give zero when a size does not fit. Set keeps the aspect ratio and resolutions,
 * while Invalidate keeps only the aspect ratio.
 */
#include "library/image/format/image_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace {

// The value the 64-bit size functions return when a product overflows.
constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();

TEST(ImageFormat, DefaultIsInvalidWithSquarePixels) {
    const LImageFormat format;
    EXPECT_FALSE(format.IsValid());
    EXPECT_EQ(format.GetPixelFormat(), kPixelFormatNone);
    EXPECT_EQ(format.GetWidthBytes(), 0u);
    EXPECT_EQ(format.CalculateBufferSize64(), 0u);
    EXPECT_EQ(format.PixelAspectRatioGet().numerator, 1);
    EXPECT_EQ(format.PixelAspectRatioGet().denominator, 1);
}

TEST(ImageFormat, DefaultStrideIsTheRowRoundedUpToFourBytes) {
    struct Case {
        pixelformat_t format;
        int width;
        uint64_t stride;
    };
    // B8G8R8 at width 3 is 9 bytes, rounded up to 12. YUYV422 at width 3 is 6 bytes, rounded up to
    // 8. 4-bit at width 9 is four and a half bytes, counted as 5 and rounded up to 8. Packed
    // formats have no chroma plane, so their U stride is zero.
    const Case cases[] = {
        {kPixelFormatB8G8R8, 3, 12},   {kPixelFormatB5G6R5, 1, 4},  {kPixelFormatB8G8R8A8, 5, 20},
        {kPixelFormatR8G8B8, 4, 12},   {kPixelFormatYUYV422, 3, 8}, {kPixelFormatI8, 5, 8},
        // The half byte of an odd width of 4-bit pixels is counted.
        {kPixelFormat4Bit, 9, 8},      {kPixelFormat4Bit, 8, 4},    {kPixelFormat4Bit, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " width " + std::to_string(c.width));
        const LImageFormat format(c.format, c.width, 2);
        EXPECT_EQ(format.GetWidthBytes(), c.stride);
        EXPECT_EQ(format.GetMinWidthBytes(), c.stride);
        EXPECT_EQ(format.GetWidthBytesPlanarU(), 0u);
        EXPECT_EQ(format.CalculateBufferSize64(), 2 * c.stride);
    }
}

TEST(ImageFormat, PlanarLayoutsOfOddSizes) {
    // For a 5×5 YUV420P image, luma rows stay 5 bytes with no rounding. The chroma planes are
    // (5+1)/2 = 3 wide and 3 high, so the size is 25 + 9 + 9 = 43.
    const LImageFormat planar(kPixelFormatYUV420P, 5, 5);
    EXPECT_EQ(planar.GetWidthBytes(), 5u);
    EXPECT_EQ(planar.GetWidthBytesPlanarU(), 3u);
    EXPECT_EQ(planar.GetWidthBytesPlanarV(), 3u);
    EXPECT_EQ(planar.GetWidthPixelsPlanarU(), 3);
    EXPECT_EQ(planar.GetHeightPixelsPlanarV(), 3);
    EXPECT_EQ(planar.CalculateBufferSize64(), 43u);
    EXPECT_EQ(planar.CalculateMinBufferSize64(), 43u);

    // NV12 interleaves U and V into one plane of 3 pairs, 6 bytes a row, and counts luma height
    // rounded up to even: 5×6 + 6×3 = 48.
    const LImageFormat nv12(kPixelFormatNV12, 5, 5);
    EXPECT_EQ(nv12.GetWidthBytes(), 5u);
    EXPECT_EQ(nv12.GetWidthBytesPlanarU(), 6u);
    EXPECT_EQ(nv12.GetWidthBytesPlanarV(), 0u);
    EXPECT_EQ(nv12.GetWidthPixelsPlanarU(), 3);
    EXPECT_EQ(nv12.GetHeightPixelsPlanarU(), 3);
    EXPECT_EQ(nv12.GetMinWidthBytesPlanarU(), 6u);
    EXPECT_EQ(nv12.GetMinWidthBytesPlanarV(), 0u);
    EXPECT_EQ(nv12.CalculateBufferSize64(), 48u);
    EXPECT_EQ(nv12.CalculateMinBufferSize64(), 48u);
}

TEST(ImageFormat, NoPixelsMeansInvalidAndNoPlanes) {
    // Zero and negative widths both give an invalid format whose strides, plane sizes and buffer
    // size are all zero, never negative or wrapped.
    for (int width : {0, -3}) {
        const LImageFormat format(kPixelFormatYUV420P, width, 4);
        EXPECT_FALSE(format.IsValid());
        EXPECT_EQ(format.GetWidthBytes(), 0u);
        EXPECT_EQ(format.GetWidthBytesPlanarU(), 0u);
        EXPECT_EQ(format.GetWidthPixelsPlanarU(), 0);
        EXPECT_EQ(format.CalculateBufferSize64(), 0u);
    }
    // Zero height or no pixel format also makes the format invalid; a single pixel is enough to be
    // valid.
    EXPECT_FALSE(LImageFormat(kPixelFormatB8G8R8A8, 4, 0).IsValid());
    EXPECT_FALSE(LImageFormat(kPixelFormatNone, 4, 4).IsValid());
    EXPECT_TRUE(LImageFormat(kPixelFormatB8G8R8A8, 1, 1).IsValid());
}

TEST(ImageFormat, AspectRatioIsKeptReducedAndOnlyPositive) {
    LImageFormat format(kPixelFormatB8G8R8A8, 4, 4);
    // The ratio is stored reduced: 4/6 becomes 2/3.
    format.PixelAspectRatioSet(LRational(4, 6));
    EXPECT_EQ(format.PixelAspectRatioGet().numerator, 2);
    EXPECT_EQ(format.PixelAspectRatioGet().denominator, 3);
    // A ratio with a zero or negative part is ignored, even -2/-2 whose value is positive, and the
    // previous 2/3 stays.
    for (const LRational& ignored : {LRational(0, 5), LRational(3, -1), LRational(-2, -2)}) {
        format.PixelAspectRatioSet(ignored);
        EXPECT_EQ(format.PixelAspectRatioGet().numerator, 2);
        EXPECT_EQ(format.PixelAspectRatioGet().denominator, 3);
    }
}

TEST(ImageFormat, InvalidateKeepsTheAspectAndSetKeepsAspectAndResolutions) {
    LImageFormat format(kPixelFormatB8G8R8, 3, 3);
    format.PixelAspectRatioSet(LRational(16, 9));
    format.SetHorizontalResolution(3780);
    format.SetVerticalResolution(2835);
    // Set recomputes the stride (10 pixels × 4 bytes = 40) but keeps the aspect ratio and both
    // resolutions.
    format.Set(kPixelFormatB8G8R8A8, 10, 2);
    EXPECT_EQ(format.GetWidthBytes(), 40u);
    EXPECT_EQ(format.GetHorizontalResolution(), 3780u);
    EXPECT_EQ(format.GetVerticalResolution(), 2835u);
    EXPECT_EQ(format.PixelAspectRatioGet().numerator, 16);

    // Invalidate clears the size, stride and resolutions but leaves the aspect ratio.
    format.Invalidate();
    EXPECT_FALSE(format.IsValid());
    EXPECT_EQ(format.GetHorizontalResolution(), 0u);
    EXPECT_EQ(format.GetWidthBytes(), 0u);
    EXPECT_EQ(format.PixelAspectRatioGet().numerator, 16);
    EXPECT_EQ(format.PixelAspectRatioGet().denominator, 9);
}

TEST(ImageFormat, GivenStridesAndTheirDefaults) {
    LImageFormat format;
    // A given stride wider than the row is kept: the row is 10 × 3 = 30 bytes, the stride is 32,
    // and the size is 32 × 10 = 320. The minimum stride is also 32, because 30 rounds up to 32.
    format.Set(kPixelFormatB8G8R8, 10, 10, 32);
    EXPECT_EQ(format.GetWidthBytes(), 32u);
    EXPECT_EQ(format.CalculateBufferSize64(), 320u);
    EXPECT_EQ(format.GetMinWidthBytes(), 32u);

    // A zero U stride falls back to the tight chroma width of 3, while the given V stride of 8 is
    // kept. Chroma height is (3+1)/2 = 2. The minimum size ignores the given strides and uses 5, 3
    // and 3.
    format.Set(kPixelFormatYUV420P, 5, 3, 16, 0, 8, LImageFormat::kEncodingContiguous);
    EXPECT_EQ(format.GetWidthBytes(), 16u);
    EXPECT_EQ(format.GetWidthBytesPlanarU(), 3u);
    EXPECT_EQ(format.GetWidthBytesPlanarV(), 8u);
    EXPECT_EQ(format.CalculateBufferSize64(), 16u * 3 + 3 * 2 + 8 * 2);
    EXPECT_EQ(format.CalculateMinBufferSize64(), 5u * 3 + 3 * 2 + 3 * 2);

    // NV12 has no V stride whatever is asked, and keeps an even number of luma rows.
    format.Set(kPixelFormatNV12, 5, 3, 0, 0, 99, LImageFormat::kEncodingContiguous);
    EXPECT_EQ(format.GetWidthBytesPlanarV(), 0u);
    // The three luma rows are counted as 4, and the 6-byte chroma row covers (3+1)/2 = 2 rows: 5×4
    // + 6×2 = 32.
    EXPECT_EQ(format.CalculateBufferSize64(), 5u * 4 + 6 * 2);
}

TEST(ImageFormat, The32BitSizesAreZeroAboveFourGigabytes) {
    // Each row is 65536 pixels × 4 bytes = 262144 bytes, and 16384 rows make 2^32 bytes, one past
    // the 32-bit maximum, so both 32-bit sizes are zero.
    const LImageFormat big(kPixelFormatB8G8R8A8, 65536, 16384);  // exactly 4 GiB
    EXPECT_EQ(big.CalculateBufferSize64(), 4294967296ull);
    EXPECT_EQ(big.CalculateBufferSize(), 0u);
    EXPECT_EQ(big.CalculateMinBufferSize(), 0u);
    LImageFormat fits;
    // The given stride of 65535 is kept as it is for I8. Since 65535 × 65537 = 2^32 − 1, this is
    // the largest size the 32-bit accessor still returns.
    fits.Set(kPixelFormatI8, 65535, 65537, 65535);  // 4294967295 bytes
    EXPECT_EQ(fits.CalculateBufferSize(), 4294967295u);
}

TEST(ImageFormat, HostileGeometriesNeverWrap) {
    struct Case {
        const char* name;
        pixelformat_t format;
        int width, height;
        uint64_t stride, strideU, strideV;
        uint64_t size;  // the 64-bit size
    };
    // Each case must give the exact or saturated 64-bit size, never a wrapped one.
    // 0x5555555555555556 × 3 would wrap to 2, and half the maximum × 3 overflows, so both
    // saturate. The planar case adds two 2^30 × 2^30 chroma planes to the INT_MAX² luma. The NV12
    // case counts INT_MAX + 1 luma rows and 2^30 chroma rows.
    const Case cases[] = {
        {"widest 32-bit image", kPixelFormatB8G8R8A8, INT_MAX, INT_MAX, 0, 0, 0,
         LImageSizeMultiply(LPixelDoubleWordAlignSize(uint64_t(INT_MAX) * 4), INT_MAX)},
        {"huge stride", kPixelFormatB8G8R8A8, 2, 3, kSaturated / 2, 0, 0, kSaturated},
        {"stride times rows wraps", kPixelFormatB8G8R8, 1, 3, 0x5555555555555556ull, 0, 0, kSaturated},
        {"planar widest", kPixelFormatYUV420P, INT_MAX, INT_MAX, 0, 0, 0,
         uint64_t(INT_MAX) * INT_MAX + 2 * uint64_t(1 << 30) * (1 << 30)},
        {"huge chroma strides", kPixelFormatYUV420P, 4, 4, 4, kSaturated, kSaturated, kSaturated},
        {"NV12 at the largest height", kPixelFormatNV12, 2, INT_MAX, 0, 0, 0,
         2 * (uint64_t(INT_MAX) + 1) + 2 * (uint64_t(1) << 30)},
        {"negative size", kPixelFormatB8G8R8A8, -5, -5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageFormat format;
        // A zero stride selects the default-stride Set. The explicit call passes both chroma
        // strides and zero as its last argument.
        if (c.stride == 0) {
            format.Set(c.format, c.width, c.height);
        } else {
            format.Set(c.format, c.width, c.height, c.stride, c.strideU, c.strideV, 0);
        }
        EXPECT_EQ(format.CalculateBufferSize64(), c.size);
        // The 32-bit size must be zero whenever the 64-bit size is above 4294967295.
        if (c.size > 0xFFFFFFFFull) {
            EXPECT_EQ(format.CalculateBufferSize(), 0u);
        }
        // Chroma plane dimensions must stay non-negative even for negative or maximal sizes.
        EXPECT_GE(format.GetWidthPixelsPlanarU(), 0);
        EXPECT_GE(format.GetHeightPixelsPlanarU(), 0);
    }
}

TEST(ImageFormat, RowsNeedTheBytesOfTheirPixels) {
    struct Case {
        pixelformat_t format;
        int width;
        uint64_t row, rowU, rowV;
    };
    // LImageFormatRowBytes is the unpadded byte count of a row: 10 × 3 = 30 for B8G8R8, and 2
    // bytes for three 4-bit pixels. LImageFormatStridesHoldRows accepts strides exactly that wide
    // but rejects one byte less in any plane. Packed formats pass zero chroma strides.
    const Case cases[] = {
        {kPixelFormatB8G8R8, 10, 30, 0, 0},  {kPixelFormatB8G8R8A8, 3, 12, 0, 0},
        {kPixelFormatYUYV422, 3, 8, 0, 0},   {kPixelFormat4Bit, 3, 2, 0, 0},
        {kPixelFormatYUV420P, 5, 5, 3, 3},   {kPixelFormatNV12, 5, 5, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format));
        const LImageFormat format(c.format, c.width, 4);
        EXPECT_EQ(LImageFormatRowBytes(format), c.row);
        EXPECT_TRUE(LImageFormatStridesHoldRows(format, c.row, c.rowU, c.rowV));
        EXPECT_FALSE(LImageFormatStridesHoldRows(format, c.row - 1, c.rowU, c.rowV));
        if (c.rowU > 0) {
            EXPECT_FALSE(LImageFormatStridesHoldRows(format, c.row, c.rowU - 1, c.rowV));
        }
        if (c.rowV > 0) {
            EXPECT_FALSE(LImageFormatStridesHoldRows(format, c.row, c.rowU, c.rowV - 1));
        }
    }
}

}  // namespace
