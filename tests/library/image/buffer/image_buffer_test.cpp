/*
 * Checks LImageBuffer in main memory. It covers how the buffer turns a format and strides into a
 * store, and how it rejects impossible geometries and too-small stores. It covers when
 * reallocation or SetFormat keeps a store, and how stores with no pixels are filled on the first
 * GetData. It also covers where planes lie, how Assign moves a store, and how Clear writes each
 * pixel format, including YUV and stopping through a process. Last come the two copy functions.
 * Pixel, Row and CountingProcess come from the image test support.
 */
#include "library/image/buffer/image_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "library/image/iterate/image_scanline_iterator.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::CountingProcess;
using image_test::Pixel;
using image_test::Row;

// A store that holds no pixels, as the buffer knows kind 10.
class NullStore : public LImageBufferStore {
public:
    NullStore() : LImageBufferStore(kLImageBufferStoreNull, true) {}
};

// A heap store handed in from outside.
class FixedHeapStore : public LImageBufferStoreHeap {
public:
    using LImageBufferStoreHeap::LImageBufferStoreHeap;
};

// A store that calls itself heap memory but cannot say how much it holds.
class PretendHeapStore : public LImageBufferStore {
public:
    PretendHeapStore() : LImageBufferStore(kLImageBufferStoreHeap, true) {}
};

// Checks every byte up to CalculateBufferSize64, row padding included. An image of size 0 passes.
bool AllBytes(const LImageBuffer& image, unsigned char value) {
    const unsigned char* data = image.GetData();
    for (uint64_t i = 0; i < image.CalculateBufferSize64(); ++i) {
        if (data[i] != value) return false;
    }
    return true;
}

TEST(ImageBuffer, DefaultIsEmpty) {
    const LImageBuffer image;
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetStore(), nullptr);
    EXPECT_EQ(image.GetWidthBytes(), 0u);
    EXPECT_EQ(image.GetData(), nullptr);
}

// A 3-pixel B8G8R8 row of 9 bytes gets a 12-byte stride, so 5 rows take 60 bytes. The data starts
// on a 64-byte boundary.
TEST(ImageBuffer, AllocatesAlignedPixelsOfTheFormat) {
    const LImageBuffer image(LImageFormat(kPixelFormatB8G8R8, 3, 5), true);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidthBytes(), 12u);
    EXPECT_EQ(image.CalculateBufferSize64(), 60u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetData()) % 64, 0u);
    EXPECT_EQ(image.GetStore()->GetStoreID(), kLImageBufferStoreHeap);
    EXPECT_TRUE(image.GetStore()->IsAssignable());
    EXPECT_TRUE(image.IsStdIntAddressable());
}

// Built without allocation, the buffer is invalid until GetData. The stride of 64 asked for is
// replaced by the minimum, 2 × 4 = 8 bytes, in both the buffer and its format.
TEST(ImageBuffer, AFormatAloneGivesOpaqueMagentaOfMinimumStridesOnFirstUse) {
    LImageFormat format;
    format.Set(kPixelFormatB8G8R8A8, 2, 2, 64);
    LImageBuffer image(format, false);
    EXPECT_FALSE(image.IsValid());
    const unsigned char* data = image.GetData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidthBytes(), 8u);
    EXPECT_EQ(image.GetFormat().GetWidthBytes(), 8u);
    EXPECT_EQ(Pixel(image, 1, 1, 4), (std::vector<unsigned char>{255, 0, 255, 255}));
}

// The null store counts as valid but has no data. GetData swaps it for a store of zero bytes.
TEST(ImageBuffer, AStoreWithoutPixelsBecomesTransparentBlack) {
    LImageBuffer image;
    const LImageFormat format(kPixelFormatB8G8R8A8, 3, 2);
    image.AllocateNewStore(format, new NullStore, 0, 0, 0);
    EXPECT_TRUE(image.IsValid());
    EXPECT_TRUE(image.IsNullStore());
    EXPECT_FALSE(image.IsDataValid());
    ASSERT_NE(image.GetData(), nullptr);
    EXPECT_FALSE(image.IsNullStore());
    EXPECT_TRUE(AllBytes(image, 0));
}

// The first store holds 100 × 100 × 4 = 40000 bytes. It is kept for 24000 (100 × 60), for exactly
// half (100 × 50) and for all of it. It is replaced for 16000 (100 × 40, below half) and for 40400
// (100 × 101, above).
TEST(ImageBuffer, ReallocationKeepsAStoreBetweenHalfAndAllOfItsSize) {
    struct Case {
        int width, height;
        bool kept;
    };
    const Case cases[] = {{100, 60, true}, {100, 50, true}, {100, 100, true}, {100, 40, false}, {100, 101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The first store has a type of its own: a freed store's address can
        // come back from the allocator, its type cannot.
        LImageBuffer image;
        image.AllocateNewStore(LImageFormat(kPixelFormatB8G8R8A8, 100, 100), new FixedHeapStore(100 * 100 * 4), 400,
                               0, 0);
        ASSERT_TRUE(image.IsValid());
        image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, c.width, c.height));
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(dynamic_cast<const FixedHeapStore*>(image.GetStore()) != nullptr, c.kept);
        EXPECT_EQ(image.GetHeightPixels(), c.height);
    }
}

// Each case starts from a valid 2 × 2 image, so a failure must also empty it. A 100-pixel row
// needs 400 bytes, not 399. Three YUYV422 pixels fail on 6 bytes, so the row counts whole pixel
// pairs. A 9-wide YUV420P needs 5 chroma bytes, and 5 NV12 pixels need 6 bytes of UV pairs. 65536
// × 16384 × 4 is exactly 2^32 bytes. The huge stride times 3 rows wraps to 2 in 64 bits.
TEST(ImageBuffer, ImpossibleGeometriesLeaveTheBufferEmpty) {
    struct Case {
        const char* name;
        pixelformat_t format;
        int width, height;
        uint64_t stride, strideU, strideV;
    };
    const Case cases[] = {
        {"no pixel format", kPixelFormatNone, 4, 4, 0, 0, 0},
        {"negative width", kPixelFormatB8G8R8A8, -4, 4, 0, 0, 0},
        {"zero height", kPixelFormatB8G8R8A8, 4, 0, 0, 0, 0},
        {"stride below the row", kPixelFormatB8G8R8A8, 100, 4, 399, 0, 0},
        {"odd packed width on a short stride", kPixelFormatYUYV422, 3, 2, 6, 0, 0},
        {"chroma stride below the row", kPixelFormatYUV420P, 9, 4, 0, 4, 0},
        {"NV12 pairs on a short stride", kPixelFormatNV12, 5, 4, 0, 5, 0},
        {"more than four gigabytes", kPixelFormatB8G8R8A8, 65536, 16384, 0, 0, 0},
        {"stride that wraps", kPixelFormatB8G8R8, 4, 3, 0x5555555555555556ull, 0, 0},
        {"widest and highest", kPixelFormatB8G8R8A8, INT_MAX, INT_MAX, 0, 0, 0},
        {"unknown format of no bytes", pixelformat_t(99), 4, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
        LImageFormat format;
        format.Set(c.format, c.width, c.height);
        image.AllocateNewBuffer(format, c.stride, c.strideU, c.strideV);
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(image.GetStore(), nullptr);
        EXPECT_EQ(image.GetData(), nullptr);
    }
}

// 10 × 10 × 4 needs 400 bytes with a 40-byte stride. 399 bytes are refused and 400 accepted. A
// stride of 39 is refused even with 4000 bytes, and a store that cannot report its size is
// refused.
TEST(ImageBuffer, ATooSmallStoreFromOutsideIsRefused) {
    LImageBuffer image;
    const LImageFormat format(kPixelFormatB8G8R8A8, 10, 10);
    image.AllocateNewStore(format, new FixedHeapStore(399), 40, 0, 0);
    EXPECT_FALSE(image.IsValid());
    image.AllocateNewStore(format, new FixedHeapStore(400), 40, 0, 0);
    EXPECT_TRUE(image.IsValid());
    image.AllocateNewStore(format, new FixedHeapStore(4000), 39, 0, 0);
    EXPECT_FALSE(image.IsValid());
    image.AllocateNewStore(format, new PretendHeapStore, 40, 0, 0);
    EXPECT_FALSE(image.IsValid());
}

// 10 × 8 fits in the 10 × 10 store, so the store stays.
TEST(ImageBuffer, SetFormatKeepsOrDropsTheStore) {
    LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 10, 10), true);
    const LImageBufferStore* store = image.GetStore();
    image.SetFormat(LImageFormat(kPixelFormatB8G8R8A8, 10, 8));
    EXPECT_EQ(image.GetStore(), store);
    // Rows that would overlap: the pixels are dropped, not reread wrongly.
    LImageFormat overlapping;
    // A stride of 20 is less than the 40-byte row. The store is dropped and the format keeps 20
    // until GetData allocates with the minimum of 40.
    overlapping.Set(kPixelFormatB8G8R8A8, 10, 8, 20);
    image.SetFormat(overlapping);
    EXPECT_EQ(image.GetStore(), nullptr);
    EXPECT_EQ(image.GetWidthBytes(), 20u);
    EXPECT_NE(image.GetData(), nullptr);
    EXPECT_EQ(image.GetWidthBytes(), 40u);
    // An enormous format of the same size is larger, whatever its 32-bit size says.
    LImageFormat enormous;
    // 2^40 bytes per row times 8 rows would truncate to 0 in 32 bits, yet the store is dropped.
    enormous.Set(kPixelFormatB8G8R8A8, 10, 8, uint64_t(1) << 40);
    image.SetFormat(enormous);
    EXPECT_EQ(image.GetStore(), nullptr);
    image.SetFormat(LImageFormat());
    EXPECT_FALSE(image.IsValid());
}

// An alignment of 12 gives 16-byte strides for the 5-byte luma and 3-byte chroma rows. An
// alignment of 1 still gives 16 for a 15-byte B8G8R8 row. An alignment of 0 fails and empties the
// image.
TEST(ImageBuffer, AlignedRowsStartOnPowersOfTwo) {
    LImageBuffer image;
    image.AllocateNewBufferAlignedRows(LImageFormat(kPixelFormatYUV420P, 5, 3), 12);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetWidthBytes(), 16u);
    EXPECT_EQ(image.GetWidthBytesPlanarU(), 16u);
    EXPECT_EQ(image.GetWidthBytesPlanarV(), 16u);
    image.AllocateNewBufferAlignedRows(LImageFormat(kPixelFormatB8G8R8, 5, 3), 1);
    EXPECT_EQ(image.GetWidthBytes(), 16u);
    image.AllocateNewBufferAlignedRows(LImageFormat(kPixelFormatB8G8R8, 5, 3), 0);
    EXPECT_FALSE(image.IsValid());
}

// YUV420P 5 × 3 is packed tightly: luma rows 5 bytes apart, the last at 10. U starts at 15 with
// 3-byte rows, from 15 to 18, and V runs from 21 to 24. NV12 has one interleaved UV plane at 20
// and no V pointer. Packed RGB has neither.
TEST(ImageBuffer, PlanesLieOneAfterAnother) {
    const LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 5, 3), true);
    const unsigned char* data = planar.GetData();
    EXPECT_EQ(planar.GetLastScanLine(), data + 10);
    EXPECT_EQ(planar.GetFirstScanLineU(), data + 15);
    EXPECT_EQ(planar.GetLastScanLineU(), data + 18);
    EXPECT_EQ(planar.GetFirstScanLineV(), data + 21);
    EXPECT_EQ(planar.GetLastScanLineV(), data + 24);

    const LImageBuffer nv12(LImageFormat(kPixelFormatNV12, 5, 3), true);
    EXPECT_EQ(nv12.GetFirstScanLineU(), nv12.GetData() + 20);
    EXPECT_EQ(nv12.GetFirstScanLineV(), nullptr);

    const LImageBuffer packed(LImageFormat(kPixelFormatB8G8R8A8, 5, 3), true);
    EXPECT_EQ(packed.GetFirstScanLineU(), nullptr);
    EXPECT_EQ(packed.GetLastScanLineV(), nullptr);
}

// The target takes the source's store and format, and the source ends empty with a stride of 0.
TEST(ImageBuffer, AssignMovesTheStoreAndEmptiesTheSource) {
    LImageBuffer source(LImageFormat(kPixelFormatB8G8R8, 4, 4), true);
    const LImageBufferStore* store = source.GetStore();
    LImageBuffer target(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
    target.Assign(source);
    EXPECT_EQ(target.GetStore(), store);
    EXPECT_EQ(target.GetPixelFormat(), kPixelFormatB8G8R8);
    EXPECT_FALSE(source.IsValid());
    EXPECT_EQ(source.GetStore(), nullptr);
    EXPECT_EQ(source.GetWidthBytes(), 0u);

    // Assigning from an empty buffer leaves the target as it was, and so does assigning a buffer
    // to itself.
    LImageBuffer empty;
    target.Assign(empty);
    EXPECT_EQ(target.GetStore(), store);
    target.Assign(target);
    EXPECT_EQ(target.GetStore(), store);
}

// The 0x5A fill and the 16-byte stride show that every pixel is rewritten. The all-zero colour
// gives transparent zeros. LPixelColour(0, 0, 0) has alpha 255, so it must not take the zero
// shortcut. (1, 2, 3, 4) comes out 3, 2, 1, 4 in BGRA order, R8G8B8 drops the alpha, and white in
// B5G6R5 is 0xFFFF.
TEST(ImageBuffer, ClearTakesTheAllZeroShortcutOnlyWhereZeroIsTheColour) {
    struct Case {
        pixelformat_t format;
        LPixelColour colour;
        std::vector<unsigned char> pixel;
    };
    const Case cases[] = {
        {kPixelFormatB8G8R8, LPixelColour(0, 0, 0), {0, 0, 0}},
        {kPixelFormatB8G8R8A8, LPixelColour(0u), {0, 0, 0, 0}},
        {kPixelFormatB8G8R8A8, LPixelColour(0, 0, 0), {0, 0, 0, 255}},
        {kPixelFormatB8G8R8A8, LPixelColour(1, 2, 3, 4), {3, 2, 1, 4}},
        {kPixelFormatR8G8B8, LPixelColour(1, 2, 3, 4), {1, 2, 3}},
        {kPixelFormatB5G6R5, LPixelColour(255, 255, 255), {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.colour.GetValue()));
        LImageBuffer image;
        image.AllocateNewBuffer(LImageFormat(c.format, 3, 3), 16, 0, 0);
        memset(image.GetData(), 0x5A, image.CalculateBufferSize64());
        EXPECT_EQ(image.Clear(c.colour), LProcessResult(0));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(image, x, y, int(c.pixel.size())), c.pixel);
        }
    }
    LImageBuffer invalid;
    // An invalid image gives result 2 and no clear.
    EXPECT_EQ(invalid.Clear(LPixelColour()), LProcessResult(2));
}

// The interval is the larger of 500 rows and a hundredth of the height. 1000 rows are asked about
// twice, 499 rows never, and 100000 rows every 1000 rows, 100 times.
TEST(ImageBuffer, ClearAsksWhetherToStopEveryHundredthOfTheRowsButNotBefore500) {
    const int cases[][2] = {{1000, 2}, {499, 0}, {100000, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 1, c[0]), true);
        CountingProcess process;
        EXPECT_EQ(image.Clear(process, LPixelColour(1, 2, 3)), LProcessResult(0));
        EXPECT_EQ(process.questions, c[1]);
    }
    LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 1, 1200), true);
    image.Clear(LPixelColour(0, 0, 0));
    // This process says stop at its first question, after 500 rows: row 499 has the new colour and
    // row 500 keeps the old one.
    CountingProcess stopAtOnce(0);
    EXPECT_EQ(image.Clear(stopAtOnce, LPixelColour(9, 9, 9)), LProcessResult(1));
    EXPECT_EQ(Pixel(image, 0, 499, 4), (std::vector<unsigned char>{9, 9, 9, 255}));
    EXPECT_EQ(Pixel(image, 0, 500, 4), (std::vector<unsigned char>{0, 0, 0, 255}));
}

// Red gives limited-range Y 81, U 90 and V 240, and full-range Y 76 and V 255. Index 8 is the last
// luma byte of the 3 × 3 plane. White YUYV422 repeats 235, 128 across the 12-byte row of 5 pixels.
// Magenta in NV12 gives Y 106 and UV pairs 202, 222.
TEST(ImageBuffer, ClearFillsYuvImagesWithTheColoursYuv) {
    LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 3, 3), true);
    EXPECT_EQ(planar.Clear(LPixelColour(255, 0, 0)), LProcessResult(0));
    EXPECT_EQ(planar.GetData()[8], 81);
    EXPECT_EQ(planar.GetFirstScanLineU()[3], 90);
    EXPECT_EQ(planar.GetLastScanLineV()[1], 240);

    LImageBuffer full(LImageFormat(kPixelFormatYUVJ420P, 2, 2), true);
    full.Clear(LPixelColour(255, 0, 0));
    EXPECT_EQ(full.GetData()[0], 76);
    EXPECT_EQ(full.GetFirstScanLineV()[0], 255);

    LImageBuffer packed(LImageFormat(kPixelFormatYUYV422, 5, 2), true);
    packed.Clear(LPixelColour(255, 255, 255));
    EXPECT_EQ(Pixel(packed, 0, 1, 12), (std::vector<unsigned char>{235, 128, 235, 128, 235, 128, 235, 128, 235, 128,
                                                                     235, 128}));

    LImageBuffer nv12(LImageFormat(kPixelFormatNV12, 3, 3), true);
    nv12.Clear(LPixelColour(255, 0, 255));
    EXPECT_EQ(nv12.GetData()[8], 106);
    const unsigned char* uv = nv12.GetLastScanLineU();
    EXPECT_EQ(std::vector<unsigned char>(uv, uv + 4), (std::vector<unsigned char>{202, 222, 202, 222}));
}

// The stop comes after the luma plane is written, so luma is 235 and both chroma planes keep the 7
// fill.
TEST(ImageBuffer, AYuvFillThatIsToldToStopKeepsTheLumaOnly) {
    LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 4, 4), true);
    memset(planar.GetData(), 7, planar.CalculateBufferSize64());
    CountingProcess stop(0);
    EXPECT_EQ(planar.Clear(stop, LPixelColour(255, 255, 255)), LProcessResult(1));
    EXPECT_EQ(planar.GetData()[15], 235);
    EXPECT_EQ(planar.GetFirstScanLineU()[0], 7);
    EXPECT_EQ(planar.GetFirstScanLineV()[3], 7);
}

// RGB gets all-zero bytes. YUV420P gets black as Y 16 with chroma 128.
TEST(ImageBuffer, ClearBlackTransparentZeroesRgbAndFillsOthers) {
    LImageBuffer rgb(LImageFormat(kPixelFormatB8G8R8A8, 3, 3), true);
    memset(rgb.GetData(), 0x77, rgb.CalculateBufferSize64());
    rgb.ClearBlackTransparent();
    EXPECT_TRUE(AllBytes(rgb, 0));
    LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 2, 2), true);
    planar.ClearBlackTransparent();
    EXPECT_EQ(planar.GetData()[0], 16);
    EXPECT_EQ(planar.GetFirstScanLineU()[0], 128);
}

// 10 pixels of 3 bytes make a 30-byte row. The copy moves 30 bytes per row from a 32-byte stride
// into a 30-byte stride and leaves the padding alone.
TEST(ImageBufferCopy, CopiesPixelsBetweenImagesOfOneFormat) {
    LImageBuffer source;
    source.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8, 10, 10), 32, 0, 0);
    for (uint64_t i = 0; i < source.CalculateBufferSize64(); ++i) source.GetData()[i] = uint8_t(i);
    LImageBuffer narrow;
    narrow.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8, 10, 10), 30, 0, 0);
    memset(narrow.GetData(), 0xEE, narrow.CalculateBufferSize64());
    ASSERT_TRUE(LImageBufferCopy(narrow, source));
    for (int y = 0; y < 10; ++y) EXPECT_EQ(0, memcmp(Row(narrow, y), Row(source, y), 30)) << y;

    LImageBuffer same(LImageFormat(kPixelFormatB8G8R8, 10, 10), true);
    EXPECT_TRUE(LImageBufferCopy(same, source));
    EXPECT_EQ(0, memcmp(same.GetData(), source.GetData(), 320));
    // Copying an image onto itself succeeds.
    EXPECT_TRUE(LImageBufferCopy(source, source));
}

// A different pixel format, a different size, an empty destination or an empty source each give
// false.
TEST(ImageBufferCopy, RefusesImagesThatDoNotMatch) {
    const LImageBuffer source(LImageFormat(kPixelFormatB8G8R8, 4, 4), true);
    LImageBuffer other(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
    EXPECT_FALSE(LImageBufferCopy(other, source));
    LImageBuffer bigger(LImageFormat(kPixelFormatB8G8R8, 5, 4), true);
    EXPECT_FALSE(LImageBufferCopy(bigger, source));
    LImageBuffer empty;
    EXPECT_FALSE(LImageBufferCopy(empty, source));
    EXPECT_FALSE(LImageBufferCopy(other, LImageBuffer()));
}

// The 16-aligned planar copy matches every plane row by row. The same kind of copy between NV12
// images of different strides gives false.
TEST(ImageBufferCopy, CopiesPlanarImagesPlaneByPlane) {
    LImageBuffer source(LImageFormat(kPixelFormatYUV420P, 5, 3), true);
    for (uint64_t i = 0; i < source.CalculateBufferSize64(); ++i) source.GetData()[i] = uint8_t(i + 1);
    LImageBuffer padded;
    padded.AllocateNewBufferAlignedRows(LImageFormat(kPixelFormatYUV420P, 5, 3), 16);
    ASSERT_TRUE(LImageBufferCopy(padded, source));
    EXPECT_EQ(0, memcmp(padded.GetLastScanLine(), source.GetLastScanLine(), 5));
    EXPECT_EQ(0, memcmp(padded.GetLastScanLineU(), source.GetLastScanLineU(), 3));
    EXPECT_EQ(0, memcmp(padded.GetLastScanLineV(), source.GetLastScanLineV(), 3));

    const LImageBuffer nv12(LImageFormat(kPixelFormatNV12, 5, 3), true);
    LImageBuffer paddedNV12;
    paddedNV12.AllocateNewBufferAlignedRows(LImageFormat(kPixelFormatNV12, 5, 3), 16);
    EXPECT_FALSE(LImageBufferCopy(paddedNV12, nv12));
}

// The destination gets a store of its own with the source's format and pixels. An empty source
// gives false.
TEST(ImageBufferCopy, AllocateAndCopyGivesTheDestinationTheSourcesFormat) {
    LImageBuffer source(LImageFormat(kPixelFormatR8G8B8, 3, 2), true);
    source.Clear(LPixelColour(10, 20, 30));
    LImageBuffer destination;
    ASSERT_TRUE(LImageBufferAllocateAndCopy(destination, source));
    EXPECT_EQ(destination.GetPixelFormat(), kPixelFormatR8G8B8);
    EXPECT_NE(destination.GetStore(), source.GetStore());
    EXPECT_EQ(Pixel(destination, 2, 1, 3), (std::vector<unsigned char>{10, 20, 30}));
    EXPECT_FALSE(LImageBufferAllocateAndCopy(destination, LImageBuffer()));
}

// 70000 × 70000 × 4 = 19,600,000,000 bytes, beyond 32 bits, so CalculateBufferSize returns 0.
TEST(ImageBuffer, The32BitSizeIsZeroFromFourGigabytesOn) {
    LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 70000, 70000), false);
    EXPECT_EQ(image.CalculateBufferSize64(), 19600000000ull);
    EXPECT_EQ(image.CalculateBufferSize(), 0u);
    EXPECT_FALSE(image.IsStdIntAddressable());
    // Its pixels can never be had.
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_FALSE(image.IsValid());
}

}  // namespace
