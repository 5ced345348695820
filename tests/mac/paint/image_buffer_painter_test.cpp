/*
 * Checks painting into an LImageBuffer. LImageBufferPainterDirect draws straight into a B8G8R8A8
 * buffer and draws nothing over other formats. LImageBufferPainter draws into a working bitmap and
 * writes it back to the buffer on Flush and when it is destroyed, whatever the target format,
 * including GPU-held buffers. The file also checks how LCGImageRefReader turns buffers into
 * CGImages, including alpha handling and padded rows.
 */
#include "mac/paint/image_buffer_painter.h"

#include <gtest/gtest.h>

#include "library/image/convert/convert_pixel_format.h"
#include "mac/paint/cg_image_ref_reader.h"
#include "tests/library/image/fake_gpu.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::kNone;
using paint_test::kRed;
using paint_test::Pixel;

// Allocates a fresh buffer, clears it to one colour and returns the same buffer so it can be used
// inline.
LImageBuffer& Filled(LImageBuffer& buffer, pixelformat_t format, int width, int height, const LPixelColour& colour) {
    buffer.AllocateNewBuffer(LImageFormat(format, width, height));
    buffer.Clear(colour);
    return buffer;
}

// Reads through GetWidthBytes so that padded rows are addressed correctly.
Pixel BGRAAt(const LImageBuffer& buffer, int x, int y) {
    return zephon::test::PixelAt(buffer.GetData(), size_t(buffer.GetWidthBytes()), x, y);
}

TEST(ImageBufferPainter, BothPaintersStartAtTheTopLeftPixel) {
    LImageBuffer direct;
    Filled(direct, kPixelFormatB8G8R8A8, 4, 4, LPixelColour(0, 0, 0, 0));
    {
        LImageBufferPainterDirect painter(direct);
        EXPECT_EQ(painter.GetWidthPixels(), 4);
        EXPECT_EQ(painter.GetPaintData().GetWidthPixels(), 4);
        painter.GetPaintData().FillRect(LGuiColor(255, 0, 0), 0, 0, 1, 1);
    }
    // The direct painter writes at once. Since (0,3) stays empty, row 0 of the painter is the
    // buffer's first row.
    EXPECT_EQ(BGRAAt(direct, 0, 0), kRed);
    EXPECT_EQ(BGRAAt(direct, 0, 3), kNone);

    LImageBuffer copied;
    Filled(copied, kPixelFormatB8G8R8A8, 4, 4, LPixelColour(0, 0, 0, 0));
    {
        LImageBufferPainter painter(copied);
        painter.GetPaintData().FillRect(LGuiColor(255, 0, 0), 0, 0, 1, 1);
        // The copying painter has not yet written anything back while it is alive. Closing the
        // scope does the write-back.
        EXPECT_EQ(BGRAAt(copied, 0, 0), kNone);
    }
    EXPECT_EQ(BGRAAt(copied, 0, 0), kRed);
    EXPECT_EQ(BGRAAt(copied, 0, 3), kNone);
}

TEST(ImageBufferPainter, OtherFormatsAreWrittenBackAtFlushAndAtTheEnd) {
    LImageBuffer target;
    Filled(target, kPixelFormatB8G8R8, 3, 2, LPixelColour(255, 255, 255, 255));
    {
        LImageBufferPainter painter(target);
        painter.GetPaintData().FillRect(LGuiColor(255, 0, 0), 0, 0, 1, 1);
        // Before the flush, the white 3-byte pixel is untouched, with blue byte 0 and red byte 2
        // both at 255.
        EXPECT_EQ(target.GetData()[2], 255);
        EXPECT_EQ(target.GetData()[0], 255);
        painter.Flush();
        EXPECT_EQ(target.GetPixelFormat(), kPixelFormatB8G8R8);
        // After the flush the red pixel has blue 0 and red 255, and the buffer keeps its 3-byte
        // format.
        EXPECT_EQ(target.GetData()[0], 0);
        EXPECT_EQ(target.GetData()[2], 255);
        // Painting goes on after a flush; the end writes it back too.
        painter.GetPaintData().FillRect(LGuiColor(0, 0, 255), 2, 1, 1, 1);
    }
    // Row 1 starts at GetWidthBytes, and pixel 2 of that row lies 2 × 3 = 6 bytes in.
    const unsigned char* last = target.GetData() + target.GetWidthBytes() + 6;
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[2], 0);
}

TEST(ImageBufferPainter, ADirectPainterOverAnotherFormatDrawsNothing) {
    LImageBuffer target;
    Filled(target, kPixelFormatB8G8R8, 2, 2, LPixelColour(1, 2, 3, 255));
    LImageBufferPainterDirect painter(target);
    // A B8G8R8 target gives invalid paint data, so the fill leaves byte 0 at the blue value 3.
    EXPECT_FALSE(painter.GetPaintData().IsValid());
    painter.GetPaintData().FillRect(LGuiColor(255, 0, 0), 0, 0, 2, 2);
    EXPECT_EQ(target.GetData()[0], 3);

    LImageBuffer empty;
    // An empty buffer gives an invalid painter, and calling Flush on it has no visible effect.
    LImageBufferPainter nothing(empty);
    EXPECT_FALSE(nothing.IsValid());
    nothing.Flush();
}

TEST(ImageBufferPainter, ConvertingTheWorkingBufferGivesUpItsBitmap) {
    LImageBuffer target;
    Filled(target, kPixelFormatB8G8R8A8, 2, 2, LPixelColour(0, 0, 0, 0));
    LImageBufferPainter painter(target);
    // Converting to the format the working buffer already has keeps the painter valid, but
    // converting to the 3-byte format invalidates it. The later fill is still allowed and changes
    // nothing that is checked.
    painter.ConvertContextImagePixelFormat(kPixelFormatB8G8R8A8);
    EXPECT_TRUE(painter.IsValid());
    painter.ConvertContextImagePixelFormat(kPixelFormatB8G8R8);
    EXPECT_FALSE(painter.IsValid());
    painter.GetPaintData().FillRect(LGuiColor(255, 0, 0), 0, 0, 2, 2);
}

TEST(ImageBufferPainter, ADirectPainterMovesAGpuBufferToMemoryAndEndsLinesSquare) {
    image_test::ScopedFakeGPU gpu;
    LImageBuffer source;
    Filled(source, kPixelFormatB8G8R8A8, 8, 3, LPixelColour(0, 0, 0, 0));
    LImageBuffer target;
    ASSERT_TRUE(target.PrepareGPUBuffer(source));
    ASSERT_TRUE(target.IsGPUStore());
    {
        // Constructing the direct painter moves a GPU-held buffer into memory, and it draws with
        // square line caps.
        LImageBufferPainterDirect painter(target);
        EXPECT_FALSE(target.IsGPUStore());
        EXPECT_EQ(painter.GetPaintData().GetCGContext()->GetLineCap(), zephon::paint::LineCap::Square);
        painter.GetPaintData().DrawLine(2, 1, 5, 1);
    }
    // Square caps reach half a pixel beyond both ends.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(BGRAAt(target, x, 1).a, x >= 2 && x <= 5 ? 255 : 0) << x;
}

TEST(ImageBufferPainter, APainterOverAGpuTargetWritesBackToTheGpu) {
    image_test::ScopedFakeGPU gpu;
    LImageBuffer source;
    Filled(source, kPixelFormatB8G8R8A8, 2, 2, LPixelColour(0, 0, 0, 0));
    LImageBuffer target;
    ASSERT_TRUE(target.PrepareGPUBuffer(source));
    {
        // The copying painter works in memory and writes back into the GPU store, so reading the
        // result requires copying it out first.
        LImageBufferPainter painter(target);
        ASSERT_TRUE(painter.GetPaintData().IsValid());
        painter.GetPaintData().FillRect(LGuiColor(255, 0, 0), 0, 0, 2, 2);
    }
    EXPECT_TRUE(target.IsGPUStore());
    LImageBuffer back(target.GetFormat(), true);
    ASSERT_TRUE(LImageBufferCopy(back, target));
    EXPECT_EQ(BGRAAt(back, 1, 1), kRed);
}

TEST(CGImageRefReader, BuffersBecomeImages) {
    const LCGImageRefReader reader;
    LImageBuffer none(LImageFormat(kPixelFormatB8G8R8A8, 0, 10), true);
    // A zero-width buffer and an empty buffer both give an invalid image.
    EXPECT_FALSE(reader.CreateImageRefFromImageBuffer(none, false).IsValid());
    EXPECT_FALSE(reader.CreateImageRefFromImageBuffer(LImageBuffer(), false).IsValid());

    LImageBuffer clear;
    Filled(clear, kPixelFormatB8G8R8A8, 2, 1, LPixelColour(10, 20, 30, 0));
    // With true, a transparent pixel becomes opaque with its colour kept (A, R, G, B 0xFF0A141E).
    // With false it stays fully transparent and reads as 0.
    EXPECT_EQ(reader.CreateImageRefFromImageBuffer(clear, true).PixelAt(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(reader.CreateImageRefFromImageBuffer(clear, false).PixelAt(0, 0), 0u);

    LImageBuffer rgb;
    Filled(rgb, kPixelFormatB8G8R8, 2, 1, LPixelColour(10, 20, 30, 255));
    // A 3-byte buffer converts with alpha filled in as 0xFF.
    const CGImage image = reader.CreateImageRefFromImageBufferCorrectOrientation(rgb, false);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.PixelAt(1, 0), 0xFF0A141Eu);

    // Rows padded beyond their pixels read only their pixels.
    LImageBuffer padded;
    // Rows are 64 bytes long although 2 pixels use only 8, so the reader must step by the stride.
    padded.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), 64, 0, 0);
    ASSERT_TRUE(padded.IsValid());
    padded.Clear(LPixelColour(1, 2, 3, 255));
    EXPECT_EQ(reader.CreateImageRefFromImageBuffer(padded, false).PixelAt(1, 1), 0xFF010203u);
}

}  // namespace
