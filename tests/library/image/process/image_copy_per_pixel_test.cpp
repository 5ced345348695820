/*
 * Checks LImageCopyPerPixel, which runs a process over a source rectangle and writes each
 * converted pixel into an equal-sized destination rectangle. It also checks the helper that sets
 * how many rows pass between stop checks. Box builds rectangles from a corner and a size. Results
 * are 0 when done, 1 when stopped and 2 when refused, and CountingProcess records how often it was
 * asked whether to stop.
 */
#include "library/image/process/image_copy_per_pixel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/image/image_test_support.h"

namespace {

using image_test::CountingProcess;
using image_test::MakeImage;
using image_test::Pixel;
using image_test::Word;

// Turns a corner and a size into left, top, right, bottom edges, with right and bottom one past
// the last pixel. So Box(1, 1, 3, 2) covers columns 1 to 3 and rows 1 to 2.
LBoundingBox2T<int> Box(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

TEST(ImageCopyPerPixel, ConvertsEveryPixelAndMakesAlphaFromTheSource) {
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, 4, 3), true);
    destination.ClearBlackTransparent();
    CountingProcess process;
    // The 3x2 source lands at column 1, row 1 of the 4x3 destination. Its first pixel 1,2,3 goes
    // to (1,1) and its last, 16,17,18, to (3,2), each with alpha 255 since B8G8R8 has none. Column
    // 0 lies outside the rectangle and keeps the transparent black it was cleared to.
    EXPECT_EQ(LImageCopyPerPixel<LPFB8G8R8>(process, destination, source, Box(1, 1, 3, 2), Box(0, 0, 3, 2)),
              LProcessResult(0));
    EXPECT_EQ(Pixel(destination, 1, 1, 4), (std::vector<unsigned char>{1, 2, 3, 255}));
    EXPECT_EQ(Pixel(destination, 3, 2, 4), (std::vector<unsigned char>{16, 17, 18, 255}));
    EXPECT_EQ(Pixel(destination, 0, 1, 4), (std::vector<unsigned char>{0, 0, 0, 0}));
}

TEST(ImageCopyPerPixel, OneBitAlphaBothWays) {
    struct Case {
        pixelformat_t from, to;
        std::vector<unsigned char> bytes;
        std::vector<unsigned char> expected;
    };
    // In 1-5-5-5, bit 15 clear reads as alpha 0 and set as 255, while each 5-bit field of 31
    // widens to 255. Going back, alpha 127 clears the bit and 128 sets it. X1 writes bit 15 set
    // even from a transparent pixel. In 5-6-5, 0x001F is blue alone, which R8G8B8 stores last.
    const Case cases[] = {
        {kPixelFormatB5G5R5A1, kPixelFormatB8G8R8A8, {0xFF, 0x7F}, {255, 255, 255, 0}},
        {kPixelFormatB5G5R5A1, kPixelFormatB8G8R8A8, {0x00, 0x80}, {0, 0, 0, 255}},
        {kPixelFormatB8G8R8A8, kPixelFormatB5G5R5A1, {255, 255, 255, 127}, {0xFF, 0x7F}},
        {kPixelFormatB8G8R8A8, kPixelFormatB5G5R5A1, {255, 255, 255, 128}, {0xFF, 0xFF}},
        {kPixelFormatB8G8R8A8, kPixelFormatB5G5R5X1, {0, 0, 0, 0}, {0x00, 0x80}},
        {kPixelFormatB5G6R5, kPixelFormatR8G8B8, {0x1F, 0x00}, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        LImageBuffer source;
        MakeImage(source, c.from, 1, 1, c.bytes);
        LImageBuffer destination(LImageFormat(c.to, 1, 1), true);
        CountingProcess process;
        LProcessResult result = 2;
        // The template argument names the source's pixel layout, so each source format needs its
        // own branch; B8G8R8A8 takes the default one.
        switch (c.from) {
            case kPixelFormatB5G5R5A1:
                result = LImageCopyPerPixel<LPFB5G5R5A1>(process, destination, source, Box(0, 0, 1, 1), Box(0, 0, 1, 1));
                break;
            case kPixelFormatB5G6R5:
                result = LImageCopyPerPixel<LPFB5G6R5>(process, destination, source, Box(0, 0, 1, 1), Box(0, 0, 1, 1));
                break;
            default:
                result = LImageCopyPerPixel<LPFB8G8R8A8>(process, destination, source, Box(0, 0, 1, 1), Box(0, 0, 1, 1));
        }
        EXPECT_EQ(result, LProcessResult(0));
        EXPECT_EQ(Pixel(destination, 0, 0, int(c.expected.size())), c.expected);
    }
}

TEST(ImageCopyPerPixel, RectanglesMustLieWhollyInsideAndMatch) {
    LImageBuffer source(LImageFormat(kPixelFormatB8G8R8, 4, 4), true);
    source.Clear(LPixelColour(1, 1, 1));
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
    struct Case {
        const char* name;
        LBoundingBox2T<int> to, from;
        int result;
    };
    // On a 4x4 image, a rectangle ending exactly on the edge is accepted. One reaching a pixel
    // past either image is refused, as are an empty or inverted rectangle and two of different
    // sizes.
    const Case cases[] = {
        {"ends on the edge", Box(0, 0, 4, 4), Box(0, 0, 4, 4), 0},
        {"one past the right edge", Box(0, 0, 2, 2), Box(3, 0, 2, 2), 2},
        {"one past the bottom edge", Box(0, 0, 2, 2), Box(0, 3, 2, 2), 2},
        {"destination past its edge", Box(3, 3, 2, 2), Box(0, 0, 2, 2), 2},
        {"empty", Box(0, 0, 0, 2), Box(0, 0, 0, 2), 2},
        {"inverted", Box(2, 2, -1, -1), Box(2, 2, -1, -1), 2},
        {"sizes differ", Box(0, 0, 3, 3), Box(0, 0, 2, 2), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        destination.Clear(LPixelColour(9, 9, 9, 9));
        CountingProcess process;
        EXPECT_EQ(LImageCopyPerPixel<LPFB8G8R8>(process, destination, source, c.to, c.from), LProcessResult(c.result));
        // A refused copy writes nothing, so the corner keeps the 9s it was cleared to before each
        // case.
        if (c.result == 2) {
            EXPECT_EQ(Pixel(destination, 3, 3, 4), (std::vector<unsigned char>{9, 9, 9, 9}));
        }
    }
    // A YUV420P destination and an empty source are refused as well.
    LImageBuffer yuv(LImageFormat(kPixelFormatYUV420P, 4, 4), true);
    CountingProcess process;
    EXPECT_EQ(LImageCopyPerPixel<LPFB8G8R8>(process, yuv, source, Box(0, 0, 1, 1), Box(0, 0, 1, 1)), LProcessResult(2));
    EXPECT_EQ(LImageCopyPerPixel<LPFB8G8R8>(process, destination, LImageBuffer(), Box(0, 0, 1, 1), Box(0, 0, 1, 1)),
              LProcessResult(2));
}

TEST(ImageCopyPerPixel, AsksToStopAfterTheFirstRowThenByTheMeasuredCount) {
    LImageBuffer source(LImageFormat(kPixelFormatB8G8R8, 2, 50), true);
    source.Clear(LPixelColour(1, 2, 3));
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, 2, 50), true);
    destination.ClearBlackTransparent();

    // A fast first row: asked once, after it.
    CountingProcess never;
    EXPECT_EQ(LImageCopyPerPixel<LPFB8G8R8>(never, destination, source, Box(0, 0, 2, 50), Box(0, 0, 2, 50)),
              LProcessResult(0));
    EXPECT_EQ(never.questions, 1);

    destination.ClearBlackTransparent();
    // A process that asks to stop at once makes a one-row copy return 1, yet the row is already
    // written, because the question comes only after a row is done. Colour (1, 2, 3) reads back as
    // 3, 2, 1 with alpha 255.
    CountingProcess stop(0);
    EXPECT_EQ(LImageCopyPerPixel<LPFB8G8R8>(stop, destination, source, Box(0, 0, 2, 1), Box(0, 0, 2, 1)),
              LProcessResult(1));
    EXPECT_EQ(Pixel(destination, 1, 0, 4), (std::vector<unsigned char>{3, 2, 1, 255}));
}

TEST(ImageCopyPerPixel, RowsPerCheckTakeAboutAHundredMilliseconds) {
    // The expected counts are 100000 divided by the argument, rounded down and kept between 1 and
    // 100000. So 7 gives 14285, 250000 would give 0 and is raised to 1, and 0 gives the same
    // 100000 as 1.
    const uint32_t cases[][2] = {{0, 100000}, {1, 100000}, {7, 14285}, {100000, 1}, {250000, 1}, {0xFFFFFFFF, 1}};
    for (const auto& c : cases) EXPECT_EQ(LImageCopyRowsPerCheck(c[0]), c[1]) << c[0];
}

}  // namespace
