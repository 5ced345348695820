/*
 * Tests the general pixel-format converter by turning one smooth reference picture into each
 * format and sending it there and back through every other format. The loss allowed depends on the
 * pair. For RGB pairs it must match a bit-replication model exactly. For pure YUV relayouts the
 * planes must come back byte for byte. Any other pair must stay within a small tolerance. Every
 * test goes through Convert, which resizes the destination to the source first. Further tests pin
 * single-pixel bytes, row bounds, refusals, the GPU's first offer and the equality of one step
 * with two.
 */
#include "library/image/convert/convert_pixel_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/image/convert/convert_rgb.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_iterator.h"
#include "tests/library/image/fake_gpu.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::MakeBGRA;
using image_test::MakeImage;
using image_test::Pixel;
using image_test::Row;
using image_test::Word;

// Odd width and height leave a last chroma column and row covering only one pixel across or down,
// so partial blocks are always exercised.
constexpr int kWidth = 17;
constexpr int kHeight = 9;

// A smooth picture with an alpha ramp, of odd size, so every block shape of
// the chroma subsampling occurs while neighbouring pixels differ by a step
// or two (the subsampling itself then costs little).
void Reference(LImageBuffer& image) {
    // At the far corner (x 16, y 8) the channels are 92, 96, 148 and 63, so no channel leaves
    // 0..255 and nothing wraps.
    MakeBGRA(image, kWidth, kHeight, [](int x, int y) {
        return std::vector<unsigned char>{uint8_t(60 + 2 * x), uint8_t(80 + 2 * y), uint8_t(180 - x - 2 * y),
                                          uint8_t(255 - 12 * x)};
    });
}

bool Convert(LImageBuffer& destination, pixelformat_t format, const LImageBuffer& source) {
    // The destination keeps nothing of an earlier image; it carries only the target format at the
    // source's size, so one buffer can be reused for any format.
    destination.Destroy();
    destination.SetFormat(LImageFormat(format, source.GetWidthPixels(), source.GetHeightPixels()));
    return LConvertPixelFormat(destination, source);
}

// The image in a format; NV12 is reached through YUV420P, its only source.
bool MakeIn(LImageBuffer& image, pixelformat_t format, const LImageBuffer& reference) {
    // Direct conversions into NV12 from anything else are refused without a GPU, so NV12 needs the
    // planar intermediate.
    if (format != kPixelFormatNV12) return Convert(image, format, reference);
    LImageBuffer planar;
    return Convert(planar, kPixelFormatYUV420P, reference) && Convert(image, format, planar);
}

// Bits each RGB format keeps of red, green, blue and alpha.
struct Bits {
    int r, g, b, a;
};
Bits BitsOf(pixelformat_t format) {
    switch (format) {
        case kPixelFormatB5G6R5: return {5, 6, 5, 0};
        case kPixelFormatB5G5R5A1: return {5, 5, 5, 1};
        case kPixelFormatB5G5R5X1: return {5, 5, 5, 0};
        case kPixelFormatB8G8R8:
        case kPixelFormatR8G8B8: return {8, 8, 8, 0};
        default: return {8, 8, 8, 8};
    }
}

// What an 8-bit channel reads after being stored in a field of n bits.
int Keep(int value, int bits) {
    // Eight bits keep the value. A missing channel reads as opaque 255, and a 1-bit alpha splits
    // at 128.
    if (bits == 8) return value;
    if (bits == 0) return 255;
    if (bits == 1) return value >= 128 ? 255 : 0;
    // Example for 200 in 5 bits: the field is 25, 25 << 3 is 200, 25 >> 2 is 6, giving 206. In 6
    // bits: the field is 50, 50 << 2 is 200, 50 >> 4 is 3, giving 203.
    const int field = value >> (8 - bits);
    return (field << (8 - bits)) | (field >> (2 * bits - 8));
}

std::vector<LPixelColour> Colours(const LImageBuffer& image) {
    std::vector<LPixelColour> colours;
    // The fixed top-left, row-by-row order makes two images' lists line up index by index for the
    // comparison in LargestColourDifference.
    for (LImageConstIterator it(image, kLImageScanRowsTopLeftToRight); it.IsValid(); it.Next()) {
        colours.push_back(it.Read());
    }
    return colours;
}

// The channel readings of the pixel types (plain bit replication).
LPixelColour TypedReading(const LImageBuffer& image, int x, int y) {
    // The row start plus x whole pixels; the pixel type chosen below then decodes those bytes.
    const unsigned char* p = Row(image, y) + x * LPixelFormatGetBytesPerPixel(image.GetPixelFormat());
    const auto read = [](const auto& pixel) {
        return LPixelColour(pixel.GetR(), pixel.GetG(), pixel.GetB(), pixel.GetA());
    };
    switch (image.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8: return read(*reinterpret_cast<const LPFB8G8R8A8*>(p));
        case kPixelFormatB8G8R8: return read(*reinterpret_cast<const LPFB8G8R8*>(p));
        case kPixelFormatB5G6R5: return read(*reinterpret_cast<const LPFB5G6R5*>(p));
        case kPixelFormatB5G5R5A1: return read(*reinterpret_cast<const LPFB5G5R5A1*>(p));
        case kPixelFormatB5G5R5X1: return read(*reinterpret_cast<const LPFB5G5R5X1*>(p));
        case kPixelFormatR8G8B8A8: return read(*reinterpret_cast<const LPFR8G8B8A8*>(p));
        default: return read(*reinterpret_cast<const LPFR8G8B8*>(p));
    }
}

bool Is1555(pixelformat_t format) { return format == kPixelFormatB5G5R5A1 || format == kPixelFormatB5G5R5X1; }

// A there and back between two RGB formats loses exactly what the narrower
// format cannot hold; the two 1-5-5-5 layouts hand their words over whole.
void ExpectRgbRoundTrip(const LImageBuffer& original, const LImageBuffer& back, pixelformat_t via) {
    const pixelformat_t format = original.GetPixelFormat();
    // a describes the format of the original and back, b the format passed through.
    const Bits a = BitsOf(format);
    const Bits b = BitsOf(via);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (Is1555(format) && Is1555(via)) {
                ASSERT_EQ(Word(back, x, y), Word(original, x, y)) << x << "," << y;
                continue;
            }
            const LPixelColour was = TypedReading(original, x, y);
            const LPixelColour is = TypedReading(back, x, y);
            // The expected reading is narrowed to the intermediate's bits and then re-read at the
            // original's bits. A channel the intermediate lacks comes back as 255, or as 255 again
            // if the original has none either.
            ASSERT_EQ(is.GetRed(), Keep(Keep(was.GetRed(), b.r), a.r)) << x << "," << y;
            ASSERT_EQ(is.GetGreen(), Keep(Keep(was.GetGreen(), b.g), a.g)) << x << "," << y;
            ASSERT_EQ(is.GetBlue(), Keep(Keep(was.GetBlue(), b.b), a.b)) << x << "," << y;
            ASSERT_EQ(is.GetAlpha(), Keep(Keep(was.GetAlpha(), b.a), a.a)) << x << "," << y;
        }
    }
}

int LargestColourDifference(const LImageBuffer& one, const LImageBuffer& other) {
    LImageBuffer first;
    LImageBuffer second;
    // 1000 exceeds every tolerance, so a refused conversion surfaces as a failed EXPECT_LE, not a
    // crash. Alpha is left out of the comparison.
    if (!Convert(first, kPixelFormatB8G8R8A8, one) || !Convert(second, kPixelFormatB8G8R8A8, other)) return 1000;
    int largest = 0;
    const std::vector<LPixelColour> a = Colours(first);
    const std::vector<LPixelColour> b = Colours(second);
    for (size_t i = 0; i < a.size(); ++i) {
        largest = std::max({largest, std::abs(a[i].GetRed() - b[i].GetRed()),
                            std::abs(a[i].GetGreen() - b[i].GetGreen()), std::abs(a[i].GetBlue() - b[i].GetBlue())});
    }
    return largest;
}

// Every plane's rows, whatever the strides.
void ExpectSamePlanes(const LImageBuffer& one, const LImageBuffer& other) {
    // Only the pixel bytes of each row are compared, so differing row padding does not matter.
    const uint64_t luma = uint64_t(one.GetWidthPixels());
    for (int y = 0; y < one.GetHeightPixels(); ++y) ASSERT_EQ(0, memcmp(Row(one, y), Row(other, y), luma)) << y;
    const bool nv12 = one.GetPixelFormat() == kPixelFormatNV12;
    // An NV12 chroma row interleaves U and V, so it holds twice as many bytes as there are chroma
    // samples, and there is no separate V plane.
    const uint64_t chroma = uint64_t(one.GetWidthPixelsPlanarU()) * (nv12 ? 2 : 1);
    for (int y = 0; y < one.GetHeightPixelsPlanarU(); ++y) {
        ASSERT_EQ(0, memcmp(one.GetFirstScanLineU() + y * one.GetWidthBytesPlanarU(),
                            other.GetFirstScanLineU() + y * other.GetWidthBytesPlanarU(), chroma))
            << y;
        if (nv12) continue;
        ASSERT_EQ(0, memcmp(one.GetFirstScanLineV() + y * one.GetWidthBytesPlanarV(),
                            other.GetFirstScanLineV() + y * other.GetWidthBytesPlanarV(), chroma))
            << y;
    }
}

bool IsRelayout(pixelformat_t from, pixelformat_t via) {
    // These pairs only move samples between layouts. Planar to packed 4:2:2 and back keeps the
    // chroma, because packed rows repeat each chroma row and the return takes the even rows.
    return (from == kPixelFormatYUV420P && (via == kPixelFormatNV12 || via == kPixelFormatYUYV422)) ||
           (from == kPixelFormatNV12 && via == kPixelFormatYUV420P);
}

TEST(ConvertPixelFormat, RoundTripsBetweenEveryPairOfFormats) {
    LImageBuffer reference;
    Reference(reference);
    int pairs = 0;
    // Format numbers are iterated up to NV12, which is taken as the last convertible format.
    for (int from = 0; from <= kPixelFormatNV12; ++from) {
        LImageBuffer original;
        ASSERT_TRUE(MakeIn(original, pixelformat_t(from), reference)) << from;
        for (int via = 0; via <= kPixelFormatNV12; ++via) {
            if (via == from) continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(via) + " -> " + std::to_string(from));
            LImageBuffer there;
            LImageBuffer back;
            const bool reachable = Convert(there, pixelformat_t(via), original);
            // Without a GPU, NV12 converts only to and from YUV420P.
            const bool expected = (from != kPixelFormatNV12 && via != kPixelFormatNV12) ||
                                  from + via == kPixelFormatNV12 + kPixelFormatYUV420P;
            ASSERT_EQ(reachable, expected);
            if (!reachable) continue;
            ASSERT_TRUE(Convert(back, pixelformat_t(from), there));
            ++pairs;
            // Both sides must be RGB for the exact model; one YUV side sends the pair to one of
            // the other two checks.
            const bool rgb = LPixelFormatIsRGB(pixelformat_t(from)) && LPixelFormatIsRGB(pixelformat_t(via));
            if (rgb) {
                ExpectRgbRoundTrip(original, back, pixelformat_t(via));
            } else if (IsRelayout(pixelformat_t(from), pixelformat_t(via))) {
                ExpectSamePlanes(original, back);
            } else {
                // YUV on either side: within 4 of each channel (rounding, and the
                // odd rows' chroma that 4:2:0 drops from packed 4:2:2), or one
                // step of a 5-bit channel (8 values) more where RGB has 5 bits.
                const bool narrow = LPixelFormatGetBitsPerColor(pixelformat_t(from)) == 5 ||
                                    LPixelFormatGetBitsPerColor(pixelformat_t(via)) == 5;
                // 12 is the base tolerance of 4 plus one 5-bit step of 8.
                EXPECT_LE(LargestColourDifference(original, back), narrow ? 12 : 4);
            }
        }
    }
    // There are 7 RGB formats with 6 partners each, each RGB format both ways with the 3 YUV
    // formats other than NV12, the 3 of those among themselves, and NV12 both ways with YUV420P.
    EXPECT_EQ(pairs, 7 * 6 + 7 * 3 * 2 + 3 * 2 + 2);
}

TEST(ConvertPixelFormat, OneBGRAPixelInEveryRgbFormat) {
    struct Case {
        pixelformat_t format;
        std::vector<unsigned char> bytes;
    };
    // The source is B 0x10, G 0x20, R 0x30, A 0x40. For B5G6R5 the word 0x3102 holds red 6, green
    // 8, blue 2, stored low byte first. The 1-5-5-5 word 0x1882 holds alpha 0 (0x40 is under 128),
    // red 6, green 4 and blue 2.
    const Case cases[] = {
        {kPixelFormatR8G8B8A8, {0x30, 0x20, 0x10, 0x40}}, {kPixelFormatB8G8R8, {0x10, 0x20, 0x30}},
        {kPixelFormatR8G8B8, {0x30, 0x20, 0x10}},         {kPixelFormatB5G6R5, {0x02, 0x31}},
        {kPixelFormatB5G5R5A1, {0x82, 0x18}},             {kPixelFormatB8G8R8A8, {0x10, 0x20, 0x30, 0x40}},
    };
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8A8, 1, 1, {0x10, 0x20, 0x30, 0x40});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        LImageBuffer destination;
        ASSERT_TRUE(Convert(destination, c.format, source));
        EXPECT_EQ(Pixel(destination, 0, 0, int(c.bytes.size())), c.bytes);
    }
    LImageBuffer word;
    MakeImage(word, kPixelFormatB5G6R5, 1, 1, {0x02, 0x31});
    LImageBuffer wide;
    ASSERT_TRUE(Convert(wide, kPixelFormatB8G8R8A8, word));
    // Widening replicates the top bits: blue 2 gives 16, green 8 gives 32, red 6 gives 48 | 1 =
    // 49, and the missing alpha becomes 0xFF.
    EXPECT_EQ(Pixel(wide, 0, 0, 4), (std::vector<unsigned char>{0x10, 0x20, 0x31, 0xFF}));
}

TEST(ConvertPixelFormat, ThreeByteRowsWidenWithoutReadingPastTheirEnd) {
    // Rows of 8 and 9 pixels on strides with nothing after the last pixel;
    // the per-row path (R8G8B8 to R8G8B8A8) against the pixel-by-pixel result.
    for (int width : {1, 7, 8, 9, 17}) {
        SCOPED_TRACE(width);
        LImageBuffer source;
        // The stride is exactly three bytes per pixel, so the last pixel of the last row ends the
        // buffer.
        source.AllocateNewBuffer(LImageFormat(kPixelFormatR8G8B8, width, 3), uint64_t(3 * width), 0, 0);
        // 3i + 1 gives neighbouring bytes distinct values, so a shifted or misread byte shows.
        for (uint64_t i = 0; i < source.CalculateBufferSize64(); ++i) source.GetData()[i] = uint8_t(3 * i + 1);
        LImageBuffer destination;
        ASSERT_TRUE(Convert(destination, kPixelFormatR8G8B8A8, source));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::vector<unsigned char> rgb = Pixel(source, x, y, 3);
                EXPECT_EQ(Pixel(destination, x, y, 4), (std::vector<unsigned char>{rgb[0], rgb[1], rgb[2], 255}));
            }
        }
    }
}

TEST(ConvertPixelFormat, RowPathsLeaveTheBytesAfterEachRowAlone) {
    const pixelformat_t targets[] = {kPixelFormatB8G8R8, kPixelFormatB5G6R5, kPixelFormatR8G8B8A8,
                                     kPixelFormatB8G8R8A8};
    LImageBuffer source;
    MakeImage(source, kPixelFormatR8G8B8, 3, 2, std::vector<unsigned char>(24, 0x11));
    for (pixelformat_t target : targets) {
        SCOPED_TRACE(target);
        LImageBuffer destination;
        // Rows of 32 bytes leave room after the 3 pixels in every target format, and both rows are
        // preset to 0xCD.
        destination.AllocateNewBuffer(LImageFormat(target, 3, 2), 32, 0, 0);
        memset(destination.GetData(), 0xCD, 64);
        // Calls the converter directly, because Convert would destroy the prepared padded buffer.
        ASSERT_TRUE(LConvertPixelFormat(destination, source));
        const uint64_t used = 3 * uint64_t(LPixelFormatGetBytesPerPixel(target));
        for (int y = 0; y < 2; ++y) {
            for (uint64_t i = used; i < 32; ++i) ASSERT_EQ(Row(destination, y)[i], 0xCD) << i;
        }
    }
}

TEST(ConvertPixelFormat, RefusalsLeaveNothingConverted) {
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8A8, 2, 2, std::vector<unsigned char>(16, 1));
    LImageBuffer other(LImageFormat(kPixelFormatB8G8R8, 3, 2), true);
    // The destination is 3x2 and the source 2x2, so the sizes differ.
    EXPECT_FALSE(LConvertPixelFormat(other, source));
    LImageBuffer noFormat;
    // A destination with no format is refused.
    EXPECT_FALSE(LConvertPixelFormat(noFormat, source));
    LImageBuffer target(LImageFormat(kPixelFormatB8G8R8, 2, 2), true);
    // An empty source is refused.
    EXPECT_FALSE(LConvertPixelFormat(target, LImageBuffer()));
    // Formats 11 and 12 only to themselves; the RGB converters only between RGB.
    LImageBuffer grey(LImageFormat(kPixelFormatI8, 2, 2), true);
    EXPECT_FALSE(LConvertPixelFormat(grey, source));
    LImageBuffer greyCopy(LImageFormat(kPixelFormatI8, 2, 2), true);
    EXPECT_TRUE(LConvertPixelFormat(greyCopy, grey));
    // The RGB template refuses a non-RGB destination even when the source matches its source type.
    EXPECT_FALSE((LConvertPixelFormatRGB<LPFB8G8R8, LPFB8G8R8A8>(grey, source)));
    LImageBuffer nv12(LImageFormat(kPixelFormatNV12, 2, 2), true);
    LImageBuffer bgr(LImageFormat(kPixelFormatB8G8R8, 2, 2), true);
    // NV12 to RGB is refused when no GPU is present.
    EXPECT_FALSE(LConvertPixelFormat(bgr, nv12));
}

TEST(ConvertPixelFormat, TheGPUGetsTheFirstOffer) {
    // The fake GPU is installed only for this scope.
    image_test::ScopedFakeGPU fake;
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8A8, 2, 2, std::vector<unsigned char>(16, 1));
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8, 2, 2), false);
    fake.gpu.takeConversions = true;
    EXPECT_TRUE(LConvertPixelFormat(destination, source));
    EXPECT_EQ(fake.gpu.conversions, 1);
    EXPECT_FALSE(destination.IsValid());  // the fake did nothing but say yes

    // Declined: a destination held on the GPU becomes a memory image.
    fake.gpu.takeConversions = false;
    // The destination is held on the GPU before the declined conversion.
    ASSERT_TRUE(destination.PrepareGPUBuffer(LImageFormat(kPixelFormatB8G8R8, 2, 2)));
    ASSERT_TRUE(LConvertPixelFormat(destination, source));
    EXPECT_FALSE(destination.IsGPUStore());
    EXPECT_EQ(Pixel(destination, 1, 1, 3), (std::vector<unsigned char>{1, 1, 1}));
}

TEST(ConvertPixelFormat, TwoStepsEqualTheirParts) {
    LImageBuffer reference;
    Reference(reference);
    LImageBuffer planar;
    ASSERT_TRUE(Convert(planar, kPixelFormatYUV420P, reference));
    LImageBuffer direct;
    ASSERT_TRUE(Convert(direct, kPixelFormatR8G8B8, planar));
    LImageBuffer middle;
    LImageBuffer stepped;
    ASSERT_TRUE(Convert(middle, kPixelFormatB8G8R8A8, planar));
    ASSERT_TRUE(Convert(stepped, kPixelFormatR8G8B8, middle));
    // Going from planar YUV straight to R8G8B8 must give the same bytes as going through B8G8R8A8.
    for (int y = 0; y < kHeight; ++y) EXPECT_EQ(0, memcmp(Row(direct, y), Row(stepped, y), 3 * kWidth)) << y;
}

}  // namespace
