/*
 * Checks the black-and-white process across pixel formats, both in place and from a source into a
 * second image. It also checks the order in which the GPU and the CPU path are tried. The
 * one-image form goes through LApplyImageProcess. The two-image form takes a destination and a
 * source, and its results are 0 on success and 2 on refusal.
 */
#include "library/image/process/black_and_white.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/image/fake_gpu.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::MakeImage;
using image_test::Pixel;
using image_test::Word;

TEST(BlackAndWhite, TurnsEachFormatGreyInPlace) {
    struct Case {
        pixelformat_t format;
        std::vector<unsigned char> bytes, grey;
    };
    // In the 8-bit layouts pure red becomes 75, white stays white and the alpha byte is kept, and
    // R8G8B8A8 takes its first byte as red. For 5-6-5 the greys 9, 18, 9 pack as 9<<11 | 18<<5 | 9
    // = 0x4A49, stored low byte first. For 1-5-5-5 a grey of 9 in each field packs to 0x2529, and
    // A1 adds bit 15 to make 0xA529. R8G8B8 and YUV420P come back unchanged.
    const Case cases[] = {
        {kPixelFormatB8G8R8A8, {0, 0, 255, 128}, {75, 75, 75, 128}},
        {kPixelFormatB8G8R8A8, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {kPixelFormatB8G8R8A8, {0, 0, 0, 7}, {0, 0, 0, 7}},
        {kPixelFormatR8G8B8A8, {255, 0, 0, 9}, {75, 75, 75, 9}},
        {kPixelFormatB8G8R8, {0, 255, 0}, {154, 154, 154}},
        // 5-6-5 pure red widens to 255, greys to 75, narrows to 9, 18, 9.
        {kPixelFormatB5G6R5, {0x00, 0xF8}, {0x49, 0x4A}},
        // A transparent 1-5-5-5 pixel comes back opaque; bit 15 of the other
        // layout stays as it was.
        {kPixelFormatB5G5R5A1, {0x00, 0x7C}, {0x29, 0xA5}},
        {kPixelFormatB5G5R5X1, {0x00, 0x7C}, {0x29, 0x25}},
        {kPixelFormatR8G8B8, {255, 0, 0}, {255, 0, 0}},
        {kPixelFormatYUV420P, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    };
    LImageProcessBlackAndWhite process;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        LImageBuffer image;
        if (c.format == kPixelFormatYUV420P) {
            // The 2x2 YUV420P frame is allocated and its first six bytes are filled directly; the
            // process must leave them as they were.
            image.AllocateNewBuffer(LImageFormat(c.format, 2, 2));
            memcpy(image.GetData(), c.bytes.data(), c.bytes.size());
        } else {
            MakeImage(image, c.format, 1, 1, c.bytes);
        }
        LApplyImageProcess(image, process);
        // Only as many bytes as the expected list holds are compared: one pixel, or the six YUV
        // bytes.
        EXPECT_EQ(std::vector<unsigned char>(image.GetData(), image.GetData() + c.grey.size()), c.grey);
    }
}

// The two-image form writes greys into grey and leaves source unchanged. Red {0,0,255} in B, G, R
// order becomes 75, and white stays 255.
TEST(BlackAndWhite, IntoASecondImage) {
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8, 2, 1, {0, 0, 255, 255, 255, 255});
    LImageBuffer grey(LImageFormat(kPixelFormatB8G8R8, 2, 1), true);
    LImageProcessBlackAndWhite process;
    LApplyImageProcess(grey, source, process);
    EXPECT_EQ(Pixel(grey, 0, 0, 3), (std::vector<unsigned char>{75, 75, 75}));
    EXPECT_EQ(Pixel(grey, 1, 0, 3), (std::vector<unsigned char>{255, 255, 255}));
    EXPECT_EQ(Pixel(source, 0, 0, 3), (std::vector<unsigned char>{0, 0, 255}));
}

TEST(BlackAndWhite, TheTwoImageFormRefusesMismatchesAndAllocatesAnEmptyDestination) {
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8, 2, 2, std::vector<unsigned char>(12, 200));
    LImageProcessBlackAndWhite process;
    // A destination smaller than the source is refused with 2 and keeps its cleared colour, which
    // LPixelColour(1, 2, 3) stores as bytes 3, 2, 1.
    LImageBuffer smaller(LImageFormat(kPixelFormatB8G8R8, 1, 2), true);
    smaller.Clear(LPixelColour(1, 2, 3));
    EXPECT_EQ(ProcessImagePixelEffect<LPFB8G8R8>(process, smaller, source), LProcessResult(2));
    EXPECT_EQ(Pixel(smaller, 0, 1, 3), (std::vector<unsigned char>{3, 2, 1}));
    LImageBuffer otherFormat(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
    EXPECT_EQ(ProcessImagePixelEffect<LPFB8G8R8>(process, otherFormat, source), LProcessResult(2));
    // A destination holding only a format is allocated and filled, and the flat 200 source comes
    // out as 200 in every channel.
    LImageBuffer onlyAFormat(LImageFormat(kPixelFormatB8G8R8, 2, 2), false);
    EXPECT_EQ(ProcessImagePixelEffect<LPFB8G8R8>(process, onlyAFormat, source), LProcessResult(0));
    EXPECT_EQ(Pixel(onlyAFormat, 1, 1, 3), (std::vector<unsigned char>{200, 200, 200}));
    LImageBuffer invalid;
    EXPECT_EQ(ProcessImagePixelEffect<LPFB8G8R8>(process, invalid), LProcessResult(2));
}

// Only B8G8R8A8 is offered to the GPU. While the fake takes the effect, the call is counted and
// the pixel is left as it was. Once the fake declines, the count still rises and the CPU greys the
// pixel. A B8G8R8 image never reaches the GPU, so the count stays at 2.
TEST(BlackAndWhite, ThirtyTwoBitBGRAGoesToTheGPUFirst) {
    image_test::ScopedFakeGPU fake;
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 1, 1, {0, 0, 255, 255});
    LImageProcessBlackAndWhite process;
    fake.gpu.takeEffects = true;
    LApplyImageProcess(image, process);
    EXPECT_EQ(fake.gpu.effects, 1);
    EXPECT_EQ(Pixel(image, 0, 0, 4), (std::vector<unsigned char>{0, 0, 255, 255}));
    fake.gpu.takeEffects = false;
    LApplyImageProcess(image, process);
    EXPECT_EQ(fake.gpu.effects, 2);
    EXPECT_EQ(Pixel(image, 0, 0, 4), (std::vector<unsigned char>{75, 75, 75, 255}));
    LImageBuffer bgr;
    MakeImage(bgr, kPixelFormatB8G8R8, 1, 1, {0, 0, 255});
    LApplyImageProcess(bgr, process);
    EXPECT_EQ(fake.gpu.effects, 2);
}

}  // namespace
