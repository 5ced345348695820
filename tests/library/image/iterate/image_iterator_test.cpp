/*
 * Tests the pixel iterators and the scanline iterators. The pixel iterators walk an image in one
 * of eight scan orders or within a rectangle, read each pixel as an LPixelColour and write a
 * colour back in the image's own format. The scanline iterators step from row to row at a fixed
 * byte offset. Places fills an I8 image so every byte is 10 y + x, and Walk turns each read back
 * into an (x, y) pair, so the expected lists name pixels directly.
 */
#include "library/image/iterate/image_iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library/image/buffer/image_buffer.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_scanline_iterator.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::Row;
using image_test::Word;
using Position = std::pair<int, int>;

// An I8 image whose byte at (x, y) is 10 y + x, so a read names its place.
LImageBuffer& Places(LImageBuffer& image, int width, int height) {
    image.AllocateNewBuffer(LImageFormat(kPixelFormatI8, width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) Row(image, y)[x] = uint8_t(10 * y + x);
    }
    return image;
}

std::vector<Position> Walk(LImageConstIterator it) {
    std::vector<Position> visited;
    for (; it.IsValid(); it.Next()) {
        // An I8 pixel reads with its byte in blue, as the reader test shows, so 10 y + x splits
        // back into x = value % 10 and y = value / 10.
        const int value = it.Read().GetBlue();
        visited.emplace_back(value % 10, value / 10);
    }
    return visited;
}

TEST(ImageIterator, TheEightScanOrdersOverThreeByTwo) {
    // The index in this list is the LImageScanOrder value, and each entry is the visit order over
    // a 3 × 2 image; for example, order 1 goes down each column, starting from the right.
    const std::vector<std::vector<Position>> orders = {
        {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
        {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}},
        {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}},
        {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}},
        {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
        {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}},
        {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}},
        {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}},
    };
    LImageBuffer image;
    Places(image, 3, 2);
    for (int order = 0; order < 8; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        EXPECT_EQ(Walk(LImageConstIterator(image, LImageScanOrder(order))), orders[size_t(order)]);
    }
    // Orders outside 0 to 7 give an iterator that is invalid from the start.
    EXPECT_TRUE(Walk(LImageConstIterator(image, LImageScanOrder(8))).empty());
    EXPECT_TRUE(Walk(LImageConstIterator(image, LImageScanOrder(-1))).empty());
}

TEST(ImageIterator, RectanglesWalkOnlyTheirPixelsAndMustLieInside) {
    LImageBuffer image;
    Places(image, 5, 4);
    // The 3 × 2 rectangle at (1, 2) covers columns 1 to 3 of rows 2 and 3; scanning from the
    // bottom right visits row 3 right to left, then row 2.
    EXPECT_EQ(Walk(LImageConstIterator(image, 1, 2, 3, 2, kLImageScanRowsBottomRightToLeft)),
              (std::vector<Position>{{3, 3}, {2, 3}, {1, 3}, {3, 2}, {2, 2}, {1, 2}}));
    EXPECT_EQ(Walk(LImageConstIterator(image, 0, 0, 5, 4, kLImageScanRowsTopLeftToRight)),
              Walk(LImageConstIterator(image, kLImageScanRowsTopLeftToRight)));
    // Each rectangle is x, y, width, height on the 5 × 4 image; reaching past an edge, starting at
    // a negative place, having a zero or negative side or overflowing int each makes the iterator
    // invalid.
    const int outside[][4] = {{1, 0, 5, 4}, {0, 1, 5, 4}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, 0, 2},
                              {0, 0, 2, 0}, {4, 3, 2, 1}, {2147483647, 0, 2, 1}, {0, 0, -3, -3}};
    for (const auto& r : outside) {
        SCOPED_TRACE(std::to_string(r[0]) + "," + std::to_string(r[1]) + " " + std::to_string(r[2]) + "x" +
                     std::to_string(r[3]));
        EXPECT_FALSE(LImageConstIterator(image, r[0], r[1], r[2], r[3], kLImageScanRowsTopLeftToRight).IsValid());
    }
}

TEST(ImageIterator, StepsStopAtBothEnds) {
    LImageBuffer image;
    Places(image, 2, 2);
    LImageConstIterator it(image, kLImageScanRowsTopLeftToRight);
    // Stepping back from the first pixel makes the iterator invalid, and a Next does not bring it
    // back.
    it.Prev();
    EXPECT_FALSE(it.IsValid());
    it.Next();
    EXPECT_FALSE(it.IsValid());

    LImageConstIterator end(image, kLImageScanColumnsLeftBottomToTop);
    // Four steps pass the last of the four pixels; a further Next keeps it invalid, but Prev
    // returns to the last pixel.
    for (int i = 0; i < 4; ++i) end.Next();
    EXPECT_FALSE(end.IsValid());
    end.Next();
    EXPECT_FALSE(end.IsValid());
    end.Prev();
    ASSERT_TRUE(end.IsValid());
    EXPECT_EQ(end.Read().GetBlue(), 1);  // the last of columns from the left, bottom to top
    // Going back from (1, 0) reaches (1, 1), holding 11, then the top of column 0, holding 0.
    end.Prev();
    EXPECT_EQ(end.Read().GetBlue(), 11);
    end.Prev();
    EXPECT_EQ(end.Read().GetBlue(), 0);

    // In columns, the position along the line is the row.
    LImageConstIterator seek(image, kLImageScanColumnsLeftTopToBottom);
    // Seek(0, 1) lands on the pixel holding 1, which is column 1 at row 0.
    seek.Seek(0, 1);
    EXPECT_EQ(seek.Read().GetBlue(), 1);
    LPixelColour colours[8];
    // Only two pixels of the scan remain from there, (1, 0) and (1, 1), so Get fills two of the
    // eight slots, returns 2 and leaves the iterator past the end.
    EXPECT_EQ(seek.Get(colours, 8), 2);
    EXPECT_EQ(colours[1].GetBlue(), 11);
    EXPECT_FALSE(seek.IsValid());
}

TEST(ImageIterator, ReadersGiveEveryFormatAsAColour) {
    struct Case {
        pixelformat_t format;
        std::vector<unsigned char> bytes;
        uint32_t colour;
    };
    // Expected colours are packed as alpha, red, green, blue. The 5-bit fields widen by 255 / 31:
    // B5G5R5A1 bytes E3 E0 form the word 0xE0E3, whose red 24, green 7 and blue 3 become 197, 58
    // and 25, with the top bit as alpha, while the X1 form reads opaque whatever that bit is. I8
    // gives its byte as blue with alpha 0, and YUV420P and 4-bit pixels read as magenta.
    const Case cases[] = {
        {kPixelFormatB8G8R8A8, {0x10, 0x20, 0x30, 0x40}, 0x40302010},
        {kPixelFormatR8G8B8A8, {0x10, 0x20, 0x30, 0x40}, 0x40102030},
        {kPixelFormatB8G8R8, {0x10, 0x20, 0x30}, 0xFF302010},
        {kPixelFormatR8G8B8, {0x10, 0x20, 0x30}, 0xFF102030},
        {kPixelFormatB5G6R5, {0x1F, 0x00}, 0xFF0000FF},
        {kPixelFormatB5G6R5, {0x60, 0x01}, 0xFF002D00},  // green 11: 45, where replication gives 44
        {kPixelFormatB5G5R5A1, {0xE3, 0xE0}, 0xFFC53A19},
        {kPixelFormatB5G5R5A1, {0xFF, 0x7F}, 0x00FFFFFF},
        {kPixelFormatB5G5R5X1, {0xE3, 0x60}, 0xFFC53A19},
        {kPixelFormatI8, {128}, 0x00000080},
        {kPixelFormatYUV420P, {1, 2, 3, 4, 5, 6}, 0xFFFF00FF},
        {kPixelFormat4Bit, {1}, 0xFFFF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.colour));
        LImageBuffer image(LImageFormat(c.format, 1, 1), true);
        // Only as many bytes as the 1 × 1 buffer holds are copied, so the longer YUV byte list
        // cannot run past the buffer.
        memcpy(image.GetData(), c.bytes.data(), std::min<size_t>(c.bytes.size(), image.CalculateBufferSize64()));
        EXPECT_EQ(LImageConstIterator(image, kLImageScanRowsTopLeftToRight).Read().GetValue(), c.colour);
    }
}

TEST(ImageIterator, WritersStoreEveryFormatFromAColour) {
    struct Case {
        pixelformat_t format;
        LPixelColour colour;
        std::vector<unsigned char> bytes;
    };
    // Filling with 0xAA first shows which bytes a write touches: I8 stores only the blue 3, the
    // 1-bit alpha is set from 128 and cleared at 127, and YUV420P leaves the byte at 0xAA.
    const Case cases[] = {
        {kPixelFormatB8G8R8A8, LPixelColour(1, 2, 3, 4), {3, 2, 1, 4}},
        {kPixelFormatR8G8B8A8, LPixelColour(1, 2, 3, 4), {1, 2, 3, 4}},
        {kPixelFormatB8G8R8, LPixelColour(1, 2, 3, 4), {3, 2, 1}},
        {kPixelFormatR8G8B8, LPixelColour(1, 2, 3, 4), {1, 2, 3}},
        {kPixelFormatB5G6R5, LPixelColour(255, 255, 255), {0xFF, 0xFF}},
        {kPixelFormatB5G5R5A1, LPixelColour(255, 255, 255, 128), {0xFF, 0xFF}},
        {kPixelFormatB5G5R5A1, LPixelColour(255, 255, 255, 127), {0xFF, 0x7F}},
        {kPixelFormatB5G5R5X1, LPixelColour(255, 255, 255, 128), {0xFF, 0xFF}},
        {kPixelFormatB5G5R5X1, LPixelColour(255, 255, 255, 127), {0xFF, 0x7F}},
        {kPixelFormatI8, LPixelColour(1, 2, 3, 4), {3}},
        {kPixelFormatYUV420P, LPixelColour(1, 2, 3, 4), {0xAA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.colour.GetValue()));
        LImageBuffer image(LImageFormat(c.format, 1, 1), true);
        memset(image.GetData(), 0xAA, image.CalculateBufferSize64());
        LImageIterator it(image, kLImageScanRowsTopLeftToRight);
        ASSERT_TRUE(it.IsValid());
        it.Write(c.colour);
        EXPECT_EQ(std::vector<unsigned char>(image.GetData(), image.GetData() + c.bytes.size()), c.bytes);
    }
}

TEST(ImageIterator, TypedAccessMovesPixelsUnconverted) {
    LImageBuffer image(LImageFormat(kPixelFormatB5G6R5, 3, 1), true);
    LImageIterator it(image, kLImageScanRowsTopLeftToRight);
    LPFB5G6R5 pixel;
    pixel.SetWord(0x1234);
    it.Next();
    // The typed write stores the raw word at the second pixel, and the typed read from a rectangle
    // starting at x = 1 returns it unconverted.
    it.Write(pixel);
    EXPECT_EQ(Word(image, 1, 0), 0x1234);
    LImageConstIterator read(image, 1, 0, 2, 1, kLImageScanRowsTopLeftToRight);
    EXPECT_EQ(read.Read<LPFB5G6R5>().Word(), 0x1234);
}

TEST(ImageIterator, EmptyIteratorsReadMagentaAndWriteNothing) {
    LImageConstIterator reader;
    EXPECT_FALSE(reader.IsValid());
    // A default reader returns opaque magenta, the same colour given for formats it cannot read,
    // and Write on a default writer does nothing.
    EXPECT_EQ(reader.Read().GetValue(), 0xFFFF00FFu);
    LImageIterator writer;
    writer.Write(LPixelColour());
    EXPECT_FALSE(LImageConstIterator(LImageBuffer(), kLImageScanRowsTopLeftToRight).IsValid());
}

TEST(ImageScanlineIterator, WalksRowsFromAnOffset) {
    LImageBuffer image;
    // As the pointers below show, rows lie 16 bytes apart, so at offset 4 row 1 starts at 4 + 16 =
    // 20.
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 3, 3), 16, 0, 0);
    LImageScanlineIterator rows(image, 4);
    ASSERT_TRUE(rows.IsValid());
    EXPECT_EQ(rows.Get(), image.GetData() + 4);
    EXPECT_TRUE(rows.Next());
    EXPECT_EQ(rows.Get(), image.GetData() + 20);
    EXPECT_TRUE(rows.Next());
    // Three rows allow two successful Next calls; the third fails and leaves the iterator invalid,
    // and later calls keep failing.
    EXPECT_FALSE(rows.Next());
    EXPECT_FALSE(rows.IsValid());
    EXPECT_FALSE(rows.Next());

    LImageScanlineConstIterator jump(image, 0);
    // Advancing 3 rows from row 0 passes the last row and fails, so the iterator is reset before
    // the next jump; 2 rows reach 0 + 2 × 16 = 32, and a count of the largest uint64_t also fails.
    EXPECT_FALSE(jump.AdvanceN(3));
    jump.Reset(image, 0);
    EXPECT_TRUE(jump.AdvanceN(2));
    EXPECT_EQ(jump.Get(), image.GetData() + 32);
    EXPECT_FALSE(jump.AdvanceN(uint64_t(-1)));

    // An offset of 16 is refused, as is an empty image.
    EXPECT_FALSE(LImageScanlineConstIterator(image, 16).IsValid());
    EXPECT_FALSE(LImageScanlineConstIterator(LImageBuffer(), 0).IsValid());
}

TEST(ImageScanlineIterator, ChromaPlanesOfPlanarImagesOnly) {
    const LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 5, 3), true);
    // In YUV420P both chroma planes get iterators; for three image rows the plane has two rows, so
    // exactly one Next succeeds.
    LImageScanlineIteratorU u(planar, 0);
    LImageScanlineIteratorV v(planar, 1);
    ASSERT_TRUE(u.IsValid());
    EXPECT_EQ(u.Get(), planar.GetFirstScanLineU());
    EXPECT_EQ(v.Get(), planar.GetFirstScanLineV() + 1);
    EXPECT_TRUE(u.Next());
    EXPECT_FALSE(u.Next());

    const LImageBuffer nv12(LImageFormat(kPixelFormatNV12, 5, 3), true);
    // NV12 allows only the U iterator, and the packed YUYV422 allows neither.
    EXPECT_TRUE(LImageScanlineIteratorU(nv12, 0).IsValid());
    EXPECT_FALSE(LImageScanlineIteratorV(nv12, 0).IsValid());
    const LImageBuffer packed(LImageFormat(kPixelFormatYUYV422, 4, 4), true);
    EXPECT_FALSE(LImageScanlineIteratorU(packed, 0).IsValid());
}

}  // namespace
