/*
 * Checks the scalers. For nearest neighbour it covers the source rectangle, the stop check and
 * progress. For bicubic it covers RGB, planar YUV and packed formats, very large reductions and
 * the GPU route. It also covers the plane checks of the cubic resampler. Numbered fills an image
 * with known values, so each list from Blues names the source pixels chosen, in destination order.
 */
#include "library/image/scale/image_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/image/process/image_process.h"
#include "library/image/scale/nearest_neighbour.h"
#include "library/image/scale/resample.h"
#include "tests/library/image/fake_gpu.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::CountingProcess;
using image_test::MakeImage;
using image_test::Pixel;
using image_test::Row;
using image_test::Word;

// An I8-like B8G8R8A8 image whose pixel (x, y) holds 10 y + x in blue.
void Numbered(LImageBuffer& image, int width, int height) {
    // Each pixel is written through Row at byte offset 4x, with alpha set to x so a copied pixel
    // also shows its source column.
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char p[4] = {uint8_t(10 * y + x), 0, 0, uint8_t(x)};
            memcpy(Row(image, y) + 4 * x, p, 4);
        }
    }
}

// Collects the first byte of every pixel, which is blue in B8G8R8A8, row by row from the top and
// left to right.
std::vector<int> Blues(const LImageBuffer& image) {
    std::vector<int> blues;
    for (int y = 0; y < image.GetHeightPixels(); ++y) {
        for (int x = 0; x < image.GetWidthPixels(); ++x) blues.push_back(Row(image, y)[4 * x]);
    }
    return blues;
}

TEST(NearestNeighbour, TakesThePixelUnderEachCentre) {
    struct Case {
        int fromWidth, fromHeight, toWidth, toHeight;
        std::vector<int> blues;
    };
    // Each destination pixel centre maps back by the size ratio and takes the source pixel it
    // falls in. Shrinking 4 to 2, centres 0.5 and 1.5 map to 1 and 3, giving 11, 13, 31, 33.
    // Growing 2 to 4, they map to 0.25, 0.75, 1.25 and 1.75, so each column appears twice. Going 3
    // to 2 maps to 0.75 and 2.25, giving 0 and 2.
    const Case cases[] = {
        {4, 4, 2, 2, {11, 13, 31, 33}},
        {2, 2, 4, 4, {0, 0, 1, 1, 0, 0, 1, 1, 10, 10, 11, 11, 10, 10, 11, 11}},
        {3, 1, 2, 1, {0, 2}},
        {3, 2, 3, 2, {0, 1, 2, 10, 11, 12}},
        {1, 1, 3, 2, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " to " +
                     std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
        LImageBuffer source;
        Numbered(source, c.fromWidth, c.fromHeight);
        LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, c.toWidth, c.toHeight), true);
        LImageScaleNearestNeighbor(destination, source);
        EXPECT_EQ(Blues(destination), c.blues);
    }
}

TEST(NearestNeighbour, CopiesWholePixelsAlphaAndBit15Included) {
    LImageBuffer source;
    Numbered(source, 4, 1);
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, 2, 1), true);
    LImageScaleNearestNeighbor(destination, source);
    // The whole pixel is copied, so source column 3 arrives with alpha 3.
    EXPECT_EQ(Pixel(destination, 1, 0, 4), (std::vector<unsigned char>{3, 0, 0, 3}));

    LImageBuffer words;
    // In B5G5R5X1 the unused bit 15 survives: the word 0x8002 reaches the last column of the
    // doubled row unchanged.
    MakeImage(words, kPixelFormatB5G5R5X1, 2, 1, {0x01, 0x00, 0x02, 0x80});
    LImageBuffer wide(LImageFormat(kPixelFormatB5G5R5X1, 4, 1), true);
    LImageScaleNearestNeighbor(wide, words);
    EXPECT_EQ(Word(wide, 0, 0), 0x0001);
    EXPECT_EQ(Word(wide, 3, 0), 0x8002);
}

TEST(NearestNeighbour, LeavesWhatItCannotScaleUnwritten) {
    // These formats are not scaled here, so each destination keeps its 9s.
    const pixelformat_t unscaled[] = {kPixelFormatR8G8B8, kPixelFormatYUV420P, kPixelFormatNV12};
    for (pixelformat_t format : unscaled) {
        SCOPED_TRACE(format);
        LImageBuffer source(LImageFormat(format, 4, 4), true);
        memset(source.GetData(), 1, source.CalculateBufferSize64());
        LImageBuffer destination(LImageFormat(format, 2, 2), true);
        memset(destination.GetData(), 9, destination.CalculateBufferSize64());
        LImageScaleNearestNeighbor(destination, source);
        EXPECT_EQ(destination.GetData()[0], 9);
    }
    // Another pixel format in the destination is refused.
    LImageBuffer source;
    Numbered(source, 4, 4);
    LImageBuffer other(LImageFormat(kPixelFormatB8G8R8, 2, 2), true);
    other.Clear(LPixelColour(9, 9, 9));
    // LImgProScaleNe takes a source rectangle as left, top, width and height. The huge size is cut
    // to the image, so the rectangle covers the whole source. A B8G8R8 destination is refused with
    // 2 and keeps its 9s.
    EXPECT_EQ(LImgProScaleNe(0, 0, 4294967295.0, 4294967295.0).ProcessImage<LPFB8G8R8A8>(other, source),
              LProcessResult(2));
    EXPECT_EQ(Pixel(other, 0, 0, 3), (std::vector<unsigned char>{9, 9, 9}));
}

TEST(NearestNeighbour, AsksToStopOnlyBeforeItStartsAndReportsProgressAtTheEnd) {
    LImageBuffer source;
    Numbered(source, 4, 4);
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
    destination.ClearBlackTransparent();
    const LImgProScaleNe process(0, 0, 4294967295.0, 4294967295.0);
    CountingProcess stop(0);
    // Asked to stop, the scaler stops before writing any pixel: it returns 1, reports no progress
    // and leaves the cleared zeros. Run normally, it asks once and reports progress once, at 1.0.
    EXPECT_EQ(LApplyImageProcess(destination, source, process, stop), LProcessResult(1));
    EXPECT_TRUE(stop.progress.empty());
    EXPECT_EQ(Blues(destination), (std::vector<int>{0, 0, 0, 0}));
    CountingProcess run;
    EXPECT_EQ(LApplyImageProcess(destination, source, process, run), LProcessResult(0));
    EXPECT_EQ(run.questions, 1);
    EXPECT_EQ(run.progress, (std::vector<double>{1.0}));
}

TEST(NearestNeighbour, SourceRectanglesAreCutToTheImage) {
    LImageBuffer source;
    Numbered(source, 4, 4);
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
    // The right half of the image, then one whose origin lies outside it.
    EXPECT_EQ(LImgProScaleNe(2, 0, 100, 100).ProcessImage<LPFB8G8R8A8>(destination, source), LProcessResult(0));
    // The rectangle at column 2 is cut to columns 2 and 3 of all four rows. Scaling that 2x4 area
    // to 2x2 keeps both columns and takes rows 1 and 3, giving 12, 13, 32, 33.
    EXPECT_EQ(Blues(destination), (std::vector<int>{12, 13, 32, 33}));
    // An origin of −5, −5 is moved to 0, 0 and keeps its 2x2 size, giving the top-left block. An
    // origin past the right edge is refused with 2.
    EXPECT_EQ(LImgProScaleNe(-5, -5, 2, 2).ProcessImage<LPFB8G8R8A8>(destination, source), LProcessResult(0));
    EXPECT_EQ(Blues(destination), (std::vector<int>{0, 1, 10, 11}));
    EXPECT_EQ(LImgProScaleNe(9, 0, 2, 2).ProcessImage<LPFB8G8R8A8>(destination, source), LProcessResult(2));
}

TEST(Bicubic, KeepsFlatAreasFlatAndEqualSizesExact) {
    struct Case {
        int fromWidth, fromHeight, toWidth, toHeight;
    };
    // Reductions by more than a thousand times take windows thousands of
    // pixels wide.
    const Case cases[] = {{1, 1, 5, 3},    {7, 5, 3, 3},      {3, 3, 7, 5}, {640, 3, 3, 1},
                          {5, 5, 5, 5},    {2, 9, 1, 1},      {3000, 1, 3, 1}, {1, 5000, 1, 2},
                          {20000, 2, 7, 1}, {4099, 4097, 2, 3}, {2670, 1, 3, 1}, {1, 2700, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " to " +
                     std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
        LImageBuffer source(LImageFormat(kPixelFormatB8G8R8A8, c.fromWidth, c.fromHeight), true);
        source.Clear(LPixelColour(10, 100, 200, 255));
        // The destination holds only a format, so the scaler allocates it. LPixelColour(10, 100,
        // 200, 255) is stored as bytes 200, 100, 10, 255, which every output pixel must match
        // exactly.
        LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, c.toWidth, c.toHeight), false);
        LImageScaleBicubic(destination, source);
        ASSERT_TRUE(destination.IsValid());
        for (int y = 0; y < c.toHeight; ++y) {
            for (int x = 0; x < c.toWidth; ++x) {
                ASSERT_EQ(Pixel(destination, x, y, 4), (std::vector<unsigned char>{200, 100, 10, 255}));
            }
        }
    }
    // Scaling to the same 5x4 size must reproduce the source byte for byte.
    LImageBuffer source;
    Numbered(source, 5, 4);
    LImageBuffer same(LImageFormat(kPixelFormatB8G8R8A8, 5, 4), true);
    LImageScaleBicubic(same, source);
    EXPECT_EQ(0, memcmp(same.GetData(), source.GetData(), source.CalculateBufferSize64()));
}

TEST(Bicubic, ShrinkingAveragesEverySourcePixel) {
    // A one-pixel checkerboard shrinks to its mean grey.
    LImageBuffer board(LImageFormat(kPixelFormatB8G8R8A8, 64, 64), true);
    for (int y = 0; y < 64; ++y) {
        // Neighbouring pixels alternate between 0 and 255, whose mean of 127.5 must come out
        // within 3 of 128 over the inner 6x6 pixels.
        for (int x = 0; x < 64; ++x) memset(Row(board, y) + 4 * x, (x + y) % 2 != 0 ? 255 : 0, 4);
    }
    LImageBuffer small(LImageFormat(kPixelFormatB8G8R8A8, 8, 8), true);
    LImageScaleBicubic(small, board);
    for (int y = 1; y < 7; ++y) {
        for (int x = 1; x < 7; ++x) EXPECT_NEAR(Row(small, y)[4 * x], 128, 3) << x << "," << y;
    }
}

TEST(Bicubic, LargeReductionsAverageTheWholeWindowOfEachPixel) {
    // A ramp across 3000 pixels shrunk to 3: each pixel is the mean of its third.
    LImageBuffer ramp(LImageFormat(kPixelFormatB8G8R8A8, 3000, 1), true);
    // x·256/3000 climbs from 0 to 255. The first third, columns 0 to 999, averages about
    // 499.5·256/3000 ≈ 42.6, and the last about 213.
    for (int x = 0; x < 3000; ++x) memset(Row(ramp, 0) + 4 * x, x * 256 / 3000, 4);
    LImageBuffer small(LImageFormat(kPixelFormatB8G8R8A8, 3, 1), true);
    LImageScaleBicubic(small, ramp);
    EXPECT_NEAR(Row(small, 0)[0], 42, 3);
    EXPECT_NEAR(Row(small, 0)[4], 127, 3);
    EXPECT_NEAR(Row(small, 0)[8], 212, 3);
}

TEST(Bicubic, OtherRgbFormatsAreDrawnAndWrittenBackInTheirFormat) {
    LImageBuffer source;
    // Four words of 0xF800, pure red stored low byte first, grow to 5x3. The destination is
    // allocated in B5G6R5, and each word must come back as 0xF800.
    MakeImage(source, kPixelFormatB5G6R5, 2, 2, {0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8});
    LImageBuffer destination(LImageFormat(kPixelFormatB5G6R5, 5, 3), false);
    LImageScaleBicubic(destination, source);
    ASSERT_TRUE(destination.IsValid());
    EXPECT_EQ(destination.GetPixelFormat(), kPixelFormatB5G6R5);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Word(destination, x, y), 0xF800) << x << "," << y;
    }
    LImageBuffer rgb;
    // A single R8G8B8 pixel spreads unchanged over a 3x2 destination.
    MakeImage(rgb, kPixelFormatR8G8B8, 1, 1, {1, 2, 3});
    LImageBuffer rgbOut(LImageFormat(kPixelFormatR8G8B8, 3, 2), false);
    LImageScaleBicubic(rgbOut, rgb);
    EXPECT_EQ(Pixel(rgbOut, 2, 1, 3), (std::vector<unsigned char>{1, 2, 3}));
}

TEST(Bicubic, PlanarYuvScalesPlaneByPlane) {
    LImageBuffer source(LImageFormat(kPixelFormatYUV420P, 7, 5), true);
    source.Clear(LPixelColour(255, 0, 0));
    LImageBuffer destination(LImageFormat(kPixelFormatYUV420P, 3, 3), false);
    // Each plane of the red frame is scaled on its own. The flat planes give luma 81 and chroma 90
    // and 240, the same values the FFmpeg test accepts within one.
    LImageScaleBicubic(destination, source);
    ASSERT_TRUE(destination.IsValid());
    EXPECT_EQ(Row(destination, 2)[2], 81);
    EXPECT_EQ(destination.GetLastScanLineU()[1], 90);
    EXPECT_EQ(destination.GetLastScanLineV()[1], 240);
}

TEST(Bicubic, PackedAndNV12SourcesInMemoryLeaveAFreshDestinationUnwritten) {
    for (pixelformat_t format : {kPixelFormatYUYV422, kPixelFormatNV12}) {
        SCOPED_TRACE(format);
        LImageBuffer source(LImageFormat(format, 4, 4), true);
        source.Clear(LPixelColour(255, 0, 0));
        LImageBuffer destination(LImageFormat(format, 2, 2), true);
        memset(destination.GetData(), 9, destination.CalculateBufferSize64());
        // YUYV422 and NV12 sources in memory are not scaled, so the destination stays valid and
        // keeps its 9s.
        LImageScaleBicubic(destination, source);
        EXPECT_TRUE(destination.IsValid());
        EXPECT_EQ(destination.GetData()[0], 9);
    }
}

TEST(Bicubic, TheGPUIsTriedForGPUImagesAndAlwaysForNV12) {
    image_test::ScopedFakeGPU fake;
    LImageBuffer source(LImageFormat(kPixelFormatNV12, 4, 4), true);
    LImageBuffer destination(LImageFormat(kPixelFormatNV12, 2, 2), false);
    // NV12 is offered to the GPU even from memory, so the count reaches 1. A B8G8R8A8 image in
    // memory is not offered, and the count stays.
    LImageScaleBicubic(destination, source);
    EXPECT_EQ(fake.gpu.resizes, 1);
    LImageBuffer bgra(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
    LImageBuffer out(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), false);
    LImageScaleBicubic(out, bgra);
    EXPECT_EQ(fake.gpu.resizes, 1);
    // Once the fake accepts resizes, a source prepared with PrepareGPUBuffer is offered and taken,
    // so the CPU never fills the destination.
    fake.gpu.takeResizes = true;
    LImageBuffer onGPU;
    ASSERT_TRUE(onGPU.PrepareGPUBuffer(bgra));
    LImageBuffer untouched(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), false);
    LImageScaleBicubic(untouched, onGPU);
    EXPECT_EQ(fake.gpu.resizes, 2);
    EXPECT_FALSE(untouched.IsValid());  // the GPU took the work
}

TEST(Resample, RefusesPlanesItCannotWalk) {
    unsigned char pixels[16] = {};
    // A plane is data, width, height and row stride in bytes, so 2 pixels of 4 channels need a
    // stride of at least 8.
    const LResamplePlane good{pixels, 2, 2, 8};
    struct Case {
        const char* name;
        LResamplePlane destination, source;
        int channels;
    };
    // Each case returns false: null data, zero width, negative height, a stride shorter than width
    // times channels, or 0 or 5 channels. The same good plane used as both source and destination
    // returns true.
    const Case cases[] = {
        {"no data", {nullptr, 2, 2, 8}, good, 4},
        {"no width", good, {pixels, 0, 2, 8}, 4},
        {"negative height", {pixels, 2, -2, 8}, good, 4},
        {"stride below the row", good, {pixels, 2, 2, 7}, 4},
        {"five channels", good, good, 5},
        {"no channels", good, good, 0},
    };
    for (const Case& c : cases) EXPECT_FALSE(LImageResampleCubic(c.destination, c.source, c.channels)) << c.name;
    EXPECT_TRUE(LImageResampleCubic(good, good, 4));
}

}  // namespace
