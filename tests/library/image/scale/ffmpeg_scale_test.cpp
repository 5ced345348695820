/*
 * Checks the libswscale path: how this library's pixel formats map to FFmpeg's, and scaling of
 * planar YUV when libswscale is installed. It also covers reuse of a conversion context through a
 * caller's slot, the inputs refused before FFmpeg is called, and the argument checks of the local
 * sws_scale forwarder. Tests that need the library skip when it is not found.
 */
#include "library/image/scale/ffmpeg_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/image/scale/ffmpeg_manager.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::Row;

// The process-wide loader holds the libswscale handle, which is null when the library was not
// opened.
bool HaveSWScale() { return LFFMPEGManager::GetSWScaleDLL() != nullptr; }

TEST(FFmpegScale, PixelFormatsMapToFFmpegsNumbers) {
    // The numbers of the FFmpeg generation the loader opens (libavutil 57).
    const int cases[][2] = {{0, 28}, {1, 3},  {2, 37}, {3, 39},  {4, 39}, {5, 26}, {6, 2},
                            {7, 1},  {8, 0},  {9, 12}, {10, 23}, {11, -1}, {12, -1}, {-1, -1}};
    // Formats 0 to 10 each map to a number, with formats 3 and 4 sharing one. Formats 11 and 12
    // and the out-of-range −1 give −1.
    for (const auto& c : cases) EXPECT_EQ(LPixelFormatToFFMPEG(pixelformat_t(c[0])), c[1]) << c[0];
}

TEST(FFmpegScale, ScalesPlanarYuvWhenTheLibraryIsThere) {
    if (!HaveSWScale()) GTEST_SKIP() << LFFMPEGSWScaleFileName() << " is not installed";
    LImageBuffer source(LImageFormat(kPixelFormatYUV420P, 7, 5), true);
    source.Clear(LPixelColour(255, 0, 0));
    LImageBuffer destination(LImageFormat(kPixelFormatYUV420P, 3, 3), true);
    // A red 7x5 frame is scaled to 3x3, and passing null as the slot keeps no context. The bicubic
    // test in image_scale_test expects exactly 81 and 240 here, so FFmpeg is allowed one unit of
    // rounding.
    ASSERT_TRUE(LImageScaleYUV420FFMPEG(destination, source, kLSwsBicubic, nullptr));
    EXPECT_NEAR(Row(destination, 2)[2], 81, 1);
    EXPECT_NEAR(destination.GetLastScanLineV()[1], 240, 1);
}

TEST(FFmpegScale, AnEmptySlotKeepsTheContextForTheNextCall) {
    if (!HaveSWScale()) GTEST_SKIP() << LFFMPEGSWScaleFileName() << " is not installed";
    LImageBuffer source(LImageFormat(kPixelFormatYUVJ420P, 8, 8), true);
    source.Clear(LPixelColour(0, 0, 255));
    LImageBuffer destination(LImageFormat(kPixelFormatYUVJ420P, 4, 4), true);
    // With a slot, the first call creates a context and stores it there. The second call finds it
    // and keeps the same pointer, and the caller must free it with sws_freeContext.
    void* slot = nullptr;
    ASSERT_TRUE(LImageScaleYUV420FFMPEG(destination, source, kLSwsBicubic, &slot));
    ASSERT_NE(slot, nullptr);
    void* first = slot;
    ASSERT_TRUE(LImageScaleYUV420FFMPEG(destination, source, kLSwsBicubic, &slot));
    EXPECT_EQ(slot, first);
    sws_freeContext(static_cast<SwsContext*>(slot));
}

TEST(FFmpegScale, RefusesWhatItDoesNotScaleWithoutCallingFFmpeg) {
    struct Case {
        pixelformat_t from, to;
    };
    // Mismatched formats and formats other than planar 4:2:0 are refused. The slot stays null and
    // the destination keeps its 9s, so nothing was written.
    const Case cases[] = {{kPixelFormatYUVJ420P, kPixelFormatYUV420P},
                          {kPixelFormatB8G8R8A8, kPixelFormatB8G8R8A8},
                          {kPixelFormatYUYV422, kPixelFormatYUYV422},
                          {kPixelFormatNV12, kPixelFormatNV12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        LImageBuffer source(LImageFormat(c.from, 8, 8), true);
        LImageBuffer destination(LImageFormat(c.to, 4, 4), true);
        memset(destination.GetData(), 9, destination.CalculateBufferSize64());
        void* slot = nullptr;
        EXPECT_FALSE(LImageScaleYUV420FFMPEG(destination, source, kLSwsBicubic, &slot));
        EXPECT_EQ(slot, nullptr);
        EXPECT_EQ(destination.GetData()[0], 9);
    }
    LImageBuffer source(LImageFormat(kPixelFormatYUV420P, 8, 8), true);
    LImageBuffer invalid;
    EXPECT_FALSE(LImageScaleYUV420FFMPEG(invalid, source, kLSwsBicubic, nullptr));
}

TEST(FFmpegScale, WithoutTheLibraryNothingIsFound) {
    // A missing folder leaves both the libswscale handle and the sws_scale pointer null.
    const LFFMPEGManager missing("/nonexistent-folder");
    EXPECT_EQ(missing.GetSWScaleHandle(), nullptr);
    EXPECT_EQ(missing.sws_scale, nullptr);
    // A folder that others may write is refused too.
    const LFFMPEGManager open("/tmp");
    EXPECT_EQ(open.GetSWScaleHandle(), nullptr);
    LFFMPEGManager::SwsScaleFunction* function = nullptr;
    // Loading a function through a null library handle fails and leaves the output pointer null.
    EXPECT_FALSE(LDLLLoadFunction(nullptr, "sws_scale", &function));
    EXPECT_EQ(function, nullptr);
}

TEST(FFmpegScale, TheForwardersRefuseMissingArguments) {
    uint8_t plane[16] = {};
    uint8_t* planes[4] = {plane, nullptr, nullptr, nullptr};
    const int strides[4] = {16, 0, 0, 0};
    const uint8_t* const* in = planes;
    // Each call has exactly one null argument and must return −1: the context, source planes,
    // source strides, destination plane array, its first plane or destination strides. The fake
    // context is only a non-null pointer into a byte array.
    EXPECT_EQ(sws_scale(nullptr, in, strides, 0, 1, planes, strides), -1);
    auto* fake = reinterpret_cast<SwsContext*>(plane);
    EXPECT_EQ(sws_scale(fake, nullptr, strides, 0, 1, planes, strides), -1);
    EXPECT_EQ(sws_scale(fake, in, nullptr, 0, 1, planes, strides), -1);
    EXPECT_EQ(sws_scale(fake, in, strides, 0, 1, nullptr, strides), -1);
    uint8_t* empty[4] = {};
    EXPECT_EQ(sws_scale(fake, in, strides, 0, 1, empty, strides), -1);
    EXPECT_EQ(sws_scale(fake, in, strides, 0, 1, planes, nullptr), -1);
    EXPECT_EQ(LFFMPEGManager::GetInstance(), LFFMPEGManager::GetInstance());
}

}  // namespace
