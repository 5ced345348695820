// Conversions from RGB to YUV, from YUV to RGB and between the YUV layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/image/convert/convert_pixel_format.h"
#include "library/image/convert/convert_rgb_to_yuv.h"
#include "library/image/convert/convert_yuv_layouts.h"
#include "library/image/convert/convert_yuv_to_rgb.h"
#include "library/image/convert/yuv_arithmetic.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::MakeImage;
using image_test::Pixel;
using image_test::Row;
using Studio = LConvertRGBToYUV420PBT601;
using Full = LConvertRGBToYUVJ420PBT601;

struct Rgb {
    int r, g, b;
};

// A B8G8R8 image of the given colours, rows top to bottom.
void MakeBGR(LImageBuffer& image, int width, int height, const std::vector<Rgb>& colours) {
    std::vector<unsigned char> bytes;
    for (const Rgb& c : colours) bytes.insert(bytes.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r)});
    MakeImage(image, kPixelFormatB8G8R8, width, height, bytes);
}

LImageBuffer& Planar(LImageBuffer& image, pixelformat_t format, int width, int height) {
    image.AllocateNewBuffer(LImageFormat(format, width, height));
    return image;
}

// Indexes the U plane with its own row stride, so chroma coordinates are in half-resolution
// samples.
unsigned char& U(LImageBuffer& image, int x, int y) {
    return image.GetFirstScanLineU()[uint64_t(y) * image.GetWidthBytesPlanarU() + uint64_t(x)];
}
unsigned char& V(LImageBuffer& image, int x, int y) {
    return image.GetFirstScanLineV()[uint64_t(y) * image.GetWidthBytesPlanarV() + uint64_t(x)];
}

// Sums of the channels of the listed pixels.
Rgb Sum(const std::vector<Rgb>& colours, std::initializer_list<int> which) {
    Rgb sum{0, 0, 0};
    for (int i : which) {
        sum.r += colours[size_t(i)].r;
        sum.g += colours[size_t(i)].g;
        sum.b += colours[size_t(i)].b;
    }
    return sum;
}

TEST(RgbToYuv, EachChromaSampleAveragesThePixelsItCovers) {
    const std::vector<Rgb> colours = {{200, 10, 30}, {180, 40, 90}, {20, 220, 60},  {90, 90, 250}, {10, 20, 30},
                                      {255, 255, 0}, {0, 128, 255}, {70, 140, 210}, {33, 66, 99}};
    LImageBuffer source;
    MakeBGR(source, 3, 3, colours);
    LImageBuffer planar;
    Planar(planar, kPixelFormatYUV420P, 3, 3);
    ASSERT_TRUE((LConvertRGBToYUV420P<LPFB8G8R8>(planar, source)));
    for (int i = 0; i < 9; ++i) {
        const Rgb& c = colours[size_t(i)];
        // Each luma sample comes from its own pixel only; pixel i sits at row i / 3, column i % 3.
        EXPECT_EQ(Row(planar, i / 3)[i % 3], Studio::RGBToY(c.r, c.g, c.b)) << i;
    }
    struct Block {
        int x, y, shift;
        std::initializer_list<int> pixels;
    };
    // For the 3x3 image, chroma (0,0) covers pixels 0, 1, 3 and 4. Block (1,0) covers the right
    // column's first two rows (2 and 5), block (0,1) covers the bottom row's first two (6 and 7),
    // and block (1,1) covers pixel 8 alone.
    const Block blocks[] = {{0, 0, 2, {0, 1, 3, 4}}, {1, 0, 1, {2, 5}}, {0, 1, 1, {6, 7}}, {1, 1, 0, {8}}};
    for (const Block& b : blocks) {
        const Rgb s = Sum(colours, b.pixels);
        EXPECT_EQ(U(planar, b.x, b.y), Studio::RGBToU(s.r, s.g, s.b, b.shift)) << b.x << "," << b.y;
        EXPECT_EQ(V(planar, b.x, b.y), Studio::RGBToV(s.r, s.g, s.b, b.shift)) << b.x << "," << b.y;
    }

    LImageBuffer single;
    MakeBGR(single, 1, 1, {{255, 0, 0}});
    LImageBuffer one;
    Planar(one, kPixelFormatYUVJ420P, 1, 1);
    ASSERT_TRUE(LConvertPixelFormat(one, single));
    // Full-range pure red gives luma 0.299 * 255, about 76.2. U is 128 - 0.1687 * 255, about 85,
    // and V is 128 + 127.5, which is limited to 255.
    EXPECT_EQ(one.GetData()[0], 76);
    EXPECT_EQ(U(one, 0, 0), 85);
    EXPECT_EQ(V(one, 0, 0), 255);
}

TEST(RgbToYuv, WhiteAndGreyInEachRangeAndLayout) {
    struct Case {
        pixelformat_t format;
        int grey;
        int y;
    };
    const Case cases[] = {{kPixelFormatYUV420P, 255, 235}, {kPixelFormatYUVJ420P, 255, 255},
                          {kPixelFormatYUV420P, 0, 16},    {kPixelFormatYUVJ420P, 0, 0},
                          {kPixelFormatYUV420P, 100, 102}, {kPixelFormatYUVJ420P, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " grey " + std::to_string(c.grey));
        LImageBuffer source;
        MakeBGR(source, 5, 3, std::vector<Rgb>(15, Rgb{c.grey, c.grey, c.grey}));
        LImageBuffer planar;
        Planar(planar, c.format, 5, 3);
        ASSERT_TRUE(LConvertPixelFormat(planar, source));
        // Checks the last pixel of the odd 5x3 image. Grey carries no colour, so all 3x2 chroma
        // samples must be the neutral 128.
        EXPECT_EQ(Row(planar, 2)[4], c.y);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(U(planar, x, y), 128);
                EXPECT_EQ(V(planar, x, y), 128);
            }
        }
    }
    LImageBuffer white;
    MakeBGR(white, 3, 1, std::vector<Rgb>(3, Rgb{255, 255, 255}));
    LImageBuffer packed(LImageFormat(kPixelFormatYUYV422, 3, 1), true);
    ASSERT_TRUE(LConvertPixelFormat(packed, white));
    // Three pixels fill two groups of luma, U, luma, V; the second group's second luma repeats its
    // first.
    EXPECT_EQ(Pixel(packed, 0, 0, 8), (std::vector<unsigned char>{235, 128, 235, 128, 235, 128, 235, 128}));
}

TEST(RgbToYuv, PackedRowsOfOddWidthEndWithAWholeGroup) {
    LImageBuffer source;
    MakeBGR(source, 3, 1, {{10, 20, 30}, {40, 50, 60}, {250, 5, 90}});
    LImageBuffer packed(LImageFormat(kPixelFormatYUYV422, 3, 1), true);
    ASSERT_TRUE((LConvertRGBToYUYV422<LPFB8G8R8>(packed, source)));
    // The second group holds only pixel 2, since the width is odd.
    const unsigned char* group = Row(packed, 0) + 4;
    EXPECT_EQ(group[0], Studio::RGBToY(250, 5, 90));
    // A group of one pixel takes its chroma from that pixel alone (shift 0), and its second luma
    // copies the first.
    EXPECT_EQ(group[1], Studio::RGBToU(250, 5, 90, 0));
    EXPECT_EQ(group[2], group[0]);
    EXPECT_EQ(group[3], Studio::RGBToV(250, 5, 90, 0));
    // The first group's U sums pixels 0 and 1, (10+40, 20+50, 30+60) = (50, 70, 90), halved by
    // shift 1.
    EXPECT_EQ(Row(packed, 0)[1], Studio::RGBToU(50, 70, 90, 1));
}

TEST(RgbToYuv, BGRAOfEvenHeightTakesTheMatrixPathWithTheRightMatrix) {
    struct Case {
        int width, height;
        int y;  // luma of BGRA bytes 204, 17, 0
    };
    // BT.601 by matrix rounds to 45 where the integer path gives 44; BT.709
    // from 1280 x 720 on.
    const Case cases[] = {{2, 2, 45}, {2, 3, 44}, {1279, 720, 45}, {1280, 720, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        LImageBuffer source;
        source.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, c.width, c.height));
        for (int y = 0; y < c.height; ++y) {
            // Every pixel gets the bytes B 204, G 17, R 0, A 255.
            for (int x = 0; x < c.width; ++x) memcpy(Row(source, y) + 4 * x, "\xCC\x11\x00\xFF", 4);
        }
        LImageBuffer planar;
        Planar(planar, kPixelFormatYUV420P, c.width, c.height);
        ASSERT_TRUE(LConvertPixelFormat(planar, source));
        // Reads the last luma sample, the corner farthest from the origin.
        EXPECT_EQ(Row(planar, c.height - 1)[c.width - 1], c.y);
    }
}

TEST(RgbToYuv, TheMatrixPathCentresASmallerSourceOnBlack) {
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8A8, 2, 2, std::vector<unsigned char>(16, 255));
    LImageBuffer planar;
    Planar(planar, kPixelFormatYUV420P, 4, 4);
    ASSERT_TRUE(LConvertB8G8R8A8ToYUV420PvImage(planar, source));
    // A 2x2 white source is centred in the 4x4 destination at offset 1. The corners stay black
    // (studio 16), and the covered diagonal is white (235).
    EXPECT_EQ(Row(planar, 0)[0], 16);
    EXPECT_EQ(Row(planar, 1)[1], 235);
    EXPECT_EQ(Row(planar, 2)[2], 235);
    EXPECT_EQ(Row(planar, 3)[3], 16);
    LImageBuffer small;
    Planar(small, kPixelFormatYUV420P, 2, 2);
    LImageBuffer large;
    MakeImage(large, kPixelFormatB8G8R8A8, 4, 2, std::vector<unsigned char>(32, 255));
    // A source larger than the destination is refused.
    EXPECT_FALSE(LConvertB8G8R8A8ToYUV420PvImage(small, large));
    LImageBuffer odd;
    Planar(odd, kPixelFormatYUV420P, 2, 3);
    // An odd destination height is refused.
    EXPECT_FALSE(LConvertB8G8R8A8ToYUV420PvImage(odd, source));
}

TEST(YuvToRgb, StudioAndFullRangeExtremesAndClamping) {
    struct Case {
        pixelformat_t format;
        int y, u, v;
        Rgb rgb;
    };
    // Studio luma outside 16..235 clamps to black or white. The last case, luma 81 with U 90 and V
    // 240, is close to pure red.
    const Case cases[] = {
        {kPixelFormatYUV420P, 16, 128, 128, {0, 0, 0}},      {kPixelFormatYUV420P, 235, 128, 128, {255, 255, 255}},
        {kPixelFormatYUV420P, 5, 128, 128, {0, 0, 0}},       {kPixelFormatYUV420P, 250, 128, 128, {255, 255, 255}},
        {kPixelFormatYUVJ420P, 0, 128, 128, {0, 0, 0}},      {kPixelFormatYUVJ420P, 255, 128, 128, {255, 255, 255}},
        {kPixelFormatYUV420P, 81, 90, 240, {254, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.y));
        LImageBuffer planar;
        Planar(planar, c.format, 3, 3);
        // Fills the 9 luma bytes and the 4 chroma samples of the 3x3 image; pixel (2,2) is then
        // checked.
        memset(planar.GetData(), c.y, 9);
        memset(planar.GetFirstScanLineU(), c.u, 4);
        memset(planar.GetFirstScanLineV(), c.v, 4);
        LImageBuffer rgb(LImageFormat(kPixelFormatB8G8R8, 3, 3), true);
        ASSERT_TRUE(LConvertPixelFormat(rgb, planar));
        EXPECT_EQ(Pixel(rgb, 2, 2, 3), (std::vector<unsigned char>{uint8_t(c.rgb.b), uint8_t(c.rgb.g), uint8_t(c.rgb.r)}));
    }
}

TEST(YuvToRgb, PixelsShareTheirChromaSample) {
    LImageBuffer planar;
    Planar(planar, kPixelFormatYUV420P, 3, 3);
    memset(planar.GetData(), 126, 9);
    // U stays neutral in every block and only V, and so red, changes between them.
    const unsigned char reds[2][2] = {{128, 160}, {200, 240}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            U(planar, x, y) = 128;
            V(planar, x, y) = reds[y][x];
        }
    }
    LImageBuffer rgb(LImageFormat(kPixelFormatB5G5R5A1, 3, 3), true);
    memset(rgb.GetData(), 0, rgb.CalculateBufferSize64());
    ASSERT_TRUE((LConvertYUV420PTo<LPFB5G5R5A1, LConvertYUVBaseBT601CCIR>(rgb, planar)));
    // Red sits in bits 10..14 of the 1-5-5-5 word.
    const auto red = [&rgb](int x, int y) { return (image_test::Word(rgb, x, y) >> 10) & 0x1F; };
    // Pixels (2,0) and (2,1) share chroma sample (1,0), and pixels (0,2) and (1,2) share sample
    // (0,1).
    EXPECT_EQ(red(2, 0), red(2, 1));
    EXPECT_EQ(red(0, 2), red(1, 2));
    // Pixels (2,1) and (2,2) fall in different blocks, so their reds differ.
    EXPECT_NE(red(2, 1), red(2, 2));
    EXPECT_NE(red(0, 0), red(2, 0));
    for (int y = 0; y < 3; ++y) {
        // Every pixel's alpha bit is set, although the buffer was zeroed first.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(image_test::Word(rgb, x, y) & 0x8000, 0x8000);
    }
    // A call that does not match the destination's type is refused.
    EXPECT_FALSE((LConvertYUV420PTo<LPFB8G8R8A8, LConvertYUVBaseBT601CCIR>(rgb, planar)));
}

TEST(YuvToRgb, TheMatrixPathUsesBT709FromHighDefinitionOn) {
    struct Case {
        int width, height;
        int red;
    };
    const Case cases[] = {{640, 480, 179}, {1280, 720, 201}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        LImageBuffer planar;
        Planar(planar, kPixelFormatYUV420P, c.width, c.height);
        // V is then set to 240 over every chroma row (height / 2 of them).
        planar.Clear(LPixelColour(0, 0, 0));
        memset(planar.GetFirstScanLineV(), 240, planar.GetWidthBytesPlanarV() * uint64_t(c.height / 2));
        LImageBuffer bgra(LImageFormat(kPixelFormatB8G8R8A8, c.width, c.height), true);
        ASSERT_TRUE(LConvertPixelFormat(bgra, planar));
        // The same planes read as red 179 below high definition and as 201 at 1280 x 720, the two
        // matrices' answers.
        EXPECT_EQ(Pixel(bgra, 5, 5, 4)[2], c.red);
        EXPECT_EQ(Pixel(bgra, 5, 5, 4)[3], 255);
    }
}

TEST(YuvToRgb, TheMatrixPathCentresASmallerImageAndTouchesNothingElse) {
    LImageBuffer planar;
    Planar(planar, kPixelFormatYUV420P, 2, 2);
    planar.Clear(LPixelColour(255, 255, 255));
    LImageBuffer bgra;
    MakeImage(bgra, kPixelFormatB8G8R8A8, 4, 4, std::vector<unsigned char>(64, 7));
    ASSERT_TRUE(LConvertYUV420PToB8G8R8A8vImage(bgra, planar));
    // The 2x2 white image lands at offset 1 in the 4x4 destination. Pixels (0,0) and (3,1) lie
    // outside it and keep their 7s.
    EXPECT_EQ(Pixel(bgra, 1, 1, 4), (std::vector<unsigned char>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(bgra, 2, 2, 4), (std::vector<unsigned char>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(bgra, 0, 0, 4), (std::vector<unsigned char>{7, 7, 7, 7}));
    EXPECT_EQ(Pixel(bgra, 3, 1, 4), (std::vector<unsigned char>{7, 7, 7, 7}));
    LImageBuffer tiny;
    MakeImage(tiny, kPixelFormatB8G8R8A8, 1, 1, {1, 2, 3, 4});
    // A destination smaller than the source is refused and left exactly as it was.
    EXPECT_FALSE(LConvertYUV420PToB8G8R8A8vImage(tiny, planar));
    EXPECT_EQ(Pixel(tiny, 0, 0, 4), (std::vector<unsigned char>{1, 2, 3, 4}));
}

// A store of plane pointers, as a decoder hands its planes over, whose
// chroma planes are missing.
class LumaOnlyPlaneTable : public LImageBufferStore {
public:
    // m_data points at the table of three plane pointers, not at pixels, and only the luma entry
    // is filled.
    LumaOnlyPlaneTable() : LImageBufferStore(3, false) {
        table[0] = luma;
        m_data = reinterpret_cast<unsigned char*>(table);
    }
    unsigned char luma[16] = {};
    unsigned char* table[3] = {};
};

void LumaOnly(LImageBuffer& image) {
    LImageFormat format(kPixelFormatYUV420P, 4, 4);
    format.SetBufferEncoding(LImageFormat::kEncodingPlaneTable);
    // The format is marked as a plane table so the buffer reads its planes through this store.
    image.AllocateNewStore(format, new LumaOnlyPlaneTable, 4, 2, 2);
}

TEST(YuvMatrix, APlaneThatCannotBeHadIsAFailure) {
    LImageBuffer planar;
    LumaOnly(planar);
    ASSERT_TRUE(planar.IsValid());
    // A missing chroma pointer reads as null here.
    ASSERT_EQ(planar.GetFirstScanLineU(), nullptr);
    LImageBuffer bgra;
    MakeImage(bgra, kPixelFormatB8G8R8A8, 4, 4, std::vector<unsigned char>(64, 7));
    // Both matrix conversions must fail rather than use the missing plane.
    EXPECT_FALSE(LConvertYUV420PToB8G8R8A8vImage(bgra, planar));
    EXPECT_FALSE(LConvertB8G8R8A8ToYUV420PvImage(planar, bgra));
}

TEST(YuvToRgb, PackedRowsOfOddWidthReadTheLastGroupsThirdByte) {
    LImageBuffer packed;
    // The second group is luma 16, U 128, luma 126, V 240.
    MakeImage(packed, kPixelFormatYUYV422, 3, 1, {235, 128, 235, 128, 16, 128, 126, 240});
    LImageBuffer rgb(LImageFormat(kPixelFormatB8G8R8A8, 3, 1), true);
    ASSERT_TRUE(LConvertPixelFormat(rgb, packed));
    EXPECT_EQ(Pixel(rgb, 0, 0, 4), (std::vector<unsigned char>{255, 255, 255, 255}));
    const std::vector<unsigned char> last = Pixel(rgb, 2, 0, 4);
    // The odd row's last pixel takes its luma from the group's third byte (126, not 16), and V 240
    // makes it strongly red.
    EXPECT_GT(last[2], 200);  // luma 126 with the group's red chroma
    EXPECT_LT(last[1], 60);
}

TEST(YuvLayouts, NV12ToPlanarDeinterleavesOnRowsOfSixteenBytes) {
    LImageBuffer nv12(LImageFormat(kPixelFormatNV12, 5, 3), true);
    for (uint64_t i = 0; i < nv12.CalculateBufferSize64(); ++i) nv12.GetData()[i] = uint8_t(i);
    // The destination starts as a 9x9 BGRA image; the conversion replaces its format and size.
    LImageBuffer planar(LImageFormat(kPixelFormatB8G8R8A8, 9, 9), true);
    ASSERT_TRUE(LConvertNV12ToYUV420P(planar, nv12));
    EXPECT_EQ(planar.GetPixelFormat(), kPixelFormatYUV420P);
    EXPECT_EQ(planar.GetWidthBytes(), 16u);
    EXPECT_EQ(planar.GetWidthBytesPlanarU(), 16u);
    EXPECT_EQ(planar.GetWidthPixelsPlanarU(), 3);
    EXPECT_EQ(planar.GetHeightPixelsPlanarU(), 2);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(0, memcmp(Row(planar, y), Row(nv12, y), 5)) << y;
    const unsigned char* uv = nv12.GetFirstScanLineU();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The interleaved chroma row of the 5x3 NV12 image is 6 bytes, U then V for each of
            // the 3 samples.
            EXPECT_EQ(U(planar, x, y), uv[6 * y + 2 * x]);
            EXPECT_EQ(V(planar, x, y), uv[6 * y + 2 * x + 1]);
        }
    }
    LImageBuffer wide(LImageFormat(kPixelFormatNV12, 32, 2), true);
    for (uint64_t i = 0; i < wide.CalculateBufferSize64(); ++i) wide.GetData()[i] = uint8_t(3 * i);
    ASSERT_TRUE(LConvertNV12ToYUV420P(planar, wide));
    // 32 pixels fill the 16-byte row multiple exactly, so the two luma rows lie back to back in 64
    // bytes.
    EXPECT_EQ(0, memcmp(planar.GetData(), wide.GetData(), 64));
    // A source that is not NV12 is refused.
    EXPECT_FALSE(LConvertNV12ToYUV420P(planar, LImageBuffer(LImageFormat(kPixelFormatYUV420P, 2, 2), true)));
}

TEST(YuvLayouts, PlanarToNV12KeepsTheExactSize) {
    // Odd sizes down to 1x1 must keep their exact width and height.
    for (const auto& size : {std::pair{5, 3}, std::pair{1, 1}, std::pair{1, 3}, std::pair{4, 4}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, size.first, size.second), true);
        for (uint64_t i = 0; i < planar.CalculateBufferSize64(); ++i) planar.GetData()[i] = uint8_t(i + 1);
        LImageBuffer nv12;
        ASSERT_TRUE(LConvertYUV420PToNV12(nv12, planar));
        EXPECT_EQ(nv12.GetPixelFormat(), kPixelFormatNV12);
        EXPECT_EQ(nv12.GetWidthPixels(), size.first);
        EXPECT_EQ(nv12.GetHeightPixels(), size.second);
        for (int y = 0; y < size.second; ++y) EXPECT_EQ(0, memcmp(Row(nv12, y), Row(planar, y), size_t(size.first)));
        for (int y = 0; y < planar.GetHeightPixelsPlanarU(); ++y) {
            const unsigned char* uv = nv12.GetFirstScanLineU() + y * nv12.GetWidthBytesPlanarU();
            for (int x = 0; x < planar.GetWidthPixelsPlanarU(); ++x) {
                EXPECT_EQ(uv[2 * x], U(planar, x, y));
                EXPECT_EQ(uv[2 * x + 1], V(planar, x, y));
            }
        }
    }
}

TEST(YuvLayouts, OnlyStudioRangePlanarImagesBecomeNV12OrPacked) {
    LImageBuffer full(LImageFormat(kPixelFormatYUVJ420P, 4, 4), true);
    LImageBuffer nv12;
    // Full-range planar YUV is refused as a source for NV12 and packed output.
    EXPECT_FALSE(LConvertYUV420PToNV12(nv12, full));
    LImageBuffer packed(LImageFormat(kPixelFormatYUYV422, 4, 4), true);
    EXPECT_FALSE(LConvertYUV420PToYUYV422(packed, full));
}

TEST(YuvLayouts, PackedToPlanarTakesTheChromaOfEvenRows) {
    LImageBuffer packed;
    MakeImage(packed, kPixelFormatYUYV422, 3, 3,
              {10, 100, 11, 150, 12, 101, 0, 151,  //
               20, 200, 21, 250, 22, 201, 0, 251,  //
               30, 102, 31, 152, 32, 103, 0, 153});
    LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 3, 3), true);
    ASSERT_TRUE(LConvertPixelFormat(planar, packed));
    for (int y = 0; y < 3; ++y) {
        // Luma comes from bytes 0, 2 and 4 of each packed row.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Row(planar, y)[x], 10 * (y + 1) + x);
    }
    // Chroma row 0 comes from packed row 0 and chroma row 1 from packed row 2; row 1's 200 and 250
    // values are dropped.
    EXPECT_EQ(U(planar, 0, 0), 100);
    EXPECT_EQ(V(planar, 1, 0), 151);
    EXPECT_EQ(U(planar, 0, 1), 102);
    EXPECT_EQ(V(planar, 1, 1), 153);
}

TEST(YuvLayouts, PlanarToPackedRepeatsTheLastLumaOfAnOddRow) {
    LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 3, 3), true);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) Row(planar, y)[x] = uint8_t(10 * (y + 1) + x);
    }
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            U(planar, x, y) = uint8_t(100 + 10 * y + x);
            V(planar, x, y) = uint8_t(200 + 10 * y + x);
        }
    }
    LImageBuffer packed(LImageFormat(kPixelFormatYUYV422, 3, 3), true);
    ASSERT_TRUE(LConvertPixelFormat(packed, planar));
    // Packed rows 0 and 1 share chroma row 0, and row 2 uses chroma row 1. Each row's second group
    // repeats the third luma (12, 22, 32) because the width is odd.
    EXPECT_EQ(Pixel(packed, 0, 0, 8), (std::vector<unsigned char>{10, 100, 11, 200, 12, 101, 12, 201}));
    EXPECT_EQ(Pixel(packed, 0, 1, 8), (std::vector<unsigned char>{20, 100, 21, 200, 22, 101, 22, 201}));
    EXPECT_EQ(Pixel(packed, 0, 2, 8), (std::vector<unsigned char>{30, 110, 31, 210, 32, 111, 32, 211}));
}

TEST(YuvLayouts, RangeConversionsOfLumaAndChroma) {
    struct Case {
        int in, luma, chroma;
    };
    // Studio luma maps 16..235 onto 0..255 and chroma 16..240 onto 0..255, clamping outside those
    // ranges. Luma 128 gives (128 - 16) * 255 / 219, about 130.4, read as 130.
    const Case toFull[] = {{0, 0, 0},       {15, 0, 0},       {16, 0, 1},      {17, 1, 2},
                           {128, 130, 128}, {235, 255, 249},  {240, 255, 255}, {255, 255, 255}};
    // To studio range, luma is 16 + in * 219 / 255, so 128 gives about 125.9, read as 126. Chroma
    // 255 gives 240.
    const Case toStudio[] = {{0, 16, 16}, {1, 17, 16}, {128, 126, 128}, {255, 235, 240}};
    const auto run = [](pixelformat_t from, pixelformat_t to, const Case& c) {
        SCOPED_TRACE(std::to_string(from) + " " + std::to_string(c.in));
        LImageBuffer source(LImageFormat(from, 2, 2), true);
        // Fills luma and both chroma planes with the same value, so one input drives both
        // mappings.
        memset(source.GetData(), c.in, source.CalculateBufferSize64());
        LImageBuffer destination(LImageFormat(to, 2, 2), true);
        ASSERT_TRUE(LConvertPixelFormat(destination, source));
        EXPECT_EQ(Row(destination, 1)[1], c.luma);
        EXPECT_EQ(U(destination, 0, 0), c.chroma);
        EXPECT_EQ(V(destination, 0, 0), c.chroma);
    };
    for (const Case& c : toFull) run(kPixelFormatYUV420P, kPixelFormatYUVJ420P, c);
    for (const Case& c : toStudio) run(kPixelFormatYUVJ420P, kPixelFormatYUV420P, c);
    EXPECT_EQ(C_JPEG_TO_CCIR(0), 16);
    EXPECT_EQ(C_JPEG_TO_CCIR(255), 240);
}

}  // namespace
