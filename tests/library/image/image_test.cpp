/*
 * Exercises the static image operations: resizing, rectangle copies, alpha removal, allocation,
 * and loading and saving. Loading and saving encode nothing themselves here; they hand the work to
 * the codec jobs object installed by LImageSetCodecJobs. The fixture swaps in a recorder so the
 * tests can check which codec, size, wait and settings each call passes on. Tests declared with
 * TEST rather than TEST_F run with no jobs installed, which is how the codec-free behaviour is
 * checked.
 */
#include "library/image/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/image/image_codec_jobs.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::CountingProcess;
using image_test::MakeImage;
using image_test::Pixel;
using image_test::Row;

// Codec jobs that record what they are asked and answer as told.
class FakeJobs : public LImageCodecJobs {
public:
    // Gives the image a 1 × 1 BGRA buffer and reports 24 bits per pixel, so a test sees 24 only
    // when the load result reaches the caller.
    LProcessResult LoadStream(LProcessInterface&, LInputStreamBuffer& stream, LImageCodecID codec, LImageBuffer& image,
                              int& bitsPerPixel) override {
        calls.push_back("LoadStream " + std::to_string(codec) + " " + std::to_string(stream.GetSize()));
        image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 1, 1));
        bitsPerPixel = 24;
        return result;
    }
    LProcessResult LoadFile(LProcessInterface&, const char* path, unsigned int wait, LImageBuffer&,
                            int& bitsPerPixel) override {
        calls.push_back(std::string("LoadFile ") + path + " " + std::to_string(wait));
        // 32 here, unlike the 24 of LoadStream, tells a file load from a stream load by the
        // returned value.
        bitsPerPixel = 32;
        return result;
    }
    LProcessResult SaveStream(LProcessInterface&, const LImageBuffer&, LImageCodecID codec,
                              const LImageEncodeSettings& settings, LOutputStreamByteArray& stream) override {
        // Records the JPEG quality from the settings so a test can see which defaults Save passes
        // on.
        calls.push_back("SaveStream " + std::to_string(codec) + " " + std::to_string(settings.jpeg.GetQuality()));
        const unsigned char bytes[3] = {1, 2, 3};
        // Three bytes are written, so a test can tell whether the output array was emptied and
        // refilled.
        stream.WriteBase(bytes, 3);
        return result;
    }
    LProcessResult SaveFile(LProcessInterface&, const LImageBuffer&, const char* path,
                            const LImageEncodeSettings& settings, unsigned int wait) override {
        calls.push_back(std::string("SaveFile ") + path + " " + std::to_string(wait) + " " +
                        std::to_string(settings.pnm.GetPNMType()));
        return result;
    }

    // Shared answer for all four jobs; 0 lets the operations succeed, and the tests set 1 or 2 to
    // make them fail.
    LProcessResult result = 0;
    std::vector<std::string> calls;
};

class Image : public ::testing::Test {
protected:
    void SetUp() override { LImageSetCodecJobs(&jobs); }
    // Removing the fakes again keeps them from leaking into the TEST cases that expect no codec
    // jobs.
    void TearDown() override { LImageSetCodecJobs(nullptr); }
    FakeJobs jobs;
};

TEST(ImageResize, SizesWithAndWithoutTheAspect) {
    struct Case {
        int fromWidth, fromHeight, width, height;
        bool keep;
        int toWidth, toHeight;  // 0 x 0: the destination is emptied
    };
    // When the aspect is kept, 400 × 100 into a 100 × 100 box scales both sides by 100 / 400 and
    // gives 100 × 25, and 3 × 5 into 30 × 30 scales by 6 and gives 18 × 30. A zero or negative
    // requested side empties the destination whether or not the aspect is kept.
    const Case cases[] = {
        {400, 100, 100, 100, true, 100, 25}, {1000, 10, 50, 50, true, 50, 1},  {1000, 1, 10, 10, true, 1000, 1},
        {10, 1000, 10, 10, true, 1, 100},    {4, 4, 0, 10, false, 0, 0},      {4, 4, 10, -1, true, 0, 0},     {4, 4, 0, 10, true, 0, 0},
        {4, 4, 7, 3, false, 7, 3},           {3, 5, 30, 30, true, 18, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " to " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        LImageBuffer source(LImageFormat(kPixelFormatB8G8R8A8, c.fromWidth, c.fromHeight), true);
        // The destination starts as a valid 2 × 2 image so the test can see that a failed resize
        // empties it rather than leaving it as it was.
        LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8, 2, 2), true);
        LImage::Resize(source, destination, c.width, c.height, c.keep, LImage::kResizeNearestNeighbour);
        EXPECT_EQ(destination.IsValid(), c.toWidth > 0);
        EXPECT_EQ(destination.GetWidthPixels(), c.toWidth);
        EXPECT_EQ(destination.GetHeightPixels(), c.toHeight);
    }
    LImageBuffer empty;
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8, 2, 2), true);
    // An invalid source also empties the destination, here with the bicubic filter.
    LImage::Resize(empty, destination, 10, 10, true, LImage::kResizeBicubic);
    EXPECT_FALSE(destination.IsValid());
}

TEST(ImageResize, KeepsTheSourcesFormatResolutionsAndAspect) {
    LImageBuffer source(LImageFormat(kPixelFormatR8G8B8A8, 4, 4), true);
    source.Clear(LPixelColour(10, 20, 30, 40));
    source.SetHorizontalResolution(3780);
    source.SetVerticalResolution(1890);
    source.PixelAspectRatioSet(LRational(2, 1));
    // Both filters must keep the source's pixel format, both resolutions and the pixel aspect
    // ratio; a uniform source makes every output pixel equal whichever filter runs.
    for (LImage::ResizeFilter filter : {LImage::kResizeNearestNeighbour, LImage::kResizeBicubic}) {
        SCOPED_TRACE(filter);
        LImageBuffer destination;
        LImage::Resize(source, destination, 2, 3, false, filter);
        ASSERT_TRUE(destination.IsValid());
        EXPECT_EQ(destination.GetPixelFormat(), kPixelFormatR8G8B8A8);
        EXPECT_EQ(destination.GetFormat().GetHorizontalResolution(), 3780u);
        EXPECT_EQ(destination.GetFormat().GetVerticalResolution(), 1890u);
        EXPECT_EQ(destination.GetFormat().PixelAspectRatioGet().numerator, 2);
        EXPECT_EQ(Pixel(destination, 1, 2, 4), (std::vector<unsigned char>{10, 20, 30, 40}));
    }
}

TEST(ImageCopy, CutsBothRectanglesToBothImages) {
    struct Case {
        const char* name;
        int dx, dy, sx, sy, width, height;
        int result;
        std::vector<int> changed;  // destination pixel indexes that receive the source's blue 10 y + x
    };
    // The source's blue is 10 y + x. In the half-outside case, a 3 × 3 rectangle from (-1, -1) is
    // cut to the 2 × 2 that exists from (0, 0), and the destination start moves by the same pixel
    // to (1, 1), giving indexes 5, 6, 9 and 10. Copies that end up empty, including negative sizes
    // and an end past the int range, still return 0.
    const Case cases[] = {
        {"entirely left of the source", 0, 0, -5, 0, 3, 3, 0, {}},
        {"half outside the source", 0, 0, -1, -1, 3, 3, 0, {5, 6, 9, 10}},
        {"past the destination", 2, 2, 0, 0, 3, 3, 0, {10, 11, 14, 15}},
        {"inside", 1, 0, 1, 1, 2, 1, 0, {1, 2}},
        {"no width", 0, 0, 0, 0, 0, 3, 0, {}},
        {"beyond every int", 2147483647, 0, 0, 0, 2147483647, 1, 0, {}},
        {"negative size", 0, 0, 3, 3, -2, -2, 0, {}},
    };
    LImageBuffer source(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) Row(source, y)[4 * x] = uint8_t(10 * y + x);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
        destination.Clear(LPixelColour(200, 200, 200, 200));
        EXPECT_EQ(LImage::Copy(source, destination, c.dx, c.dy, c.sx, c.sy, c.width, c.height),
                  LProcessResult(c.result));
        for (int i = 0; i < 16; ++i) {
            const int x = i % 4;
            const int y = i / 4;
            // Every pixel outside the expected set must keep the 200 fill, so a clipped copy may
            // not write beyond its cut rectangle.
            const bool changed = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
            const int blue = Row(destination, y)[4 * x];
            if (changed) {
                // The source pixel for a destination pixel is found by undoing the shift: column x
                // - dx + sx, row y - dy + sy.
                EXPECT_EQ(blue, 10 * (y - c.dy + c.sy) + (x - c.dx + c.sx)) << i;
            } else {
                EXPECT_EQ(blue, 200) << i;
            }
        }
    }
}

TEST(ImageCopy, WithinOneImageOverlappingRectanglesCopyAsIfThroughACopy) {
    struct Case {
        const char* name;
        int dx, dy, sx, sy, width, height;
    };
    const Case cases[] = {
        {"right along the row", 1, 0, 0, 0, 3, 4},
        {"left along the row", 0, 0, 1, 0, 3, 4},
        {"down", 0, 1, 0, 0, 4, 3},
        {"up", 0, 0, 0, 1, 4, 3},
        {"down and right", 1, 1, 0, 0, 3, 3},
        {"up and left", 0, 0, 1, 1, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
        for (int y = 0; y < 4; ++y) {
            // Every byte of a pixel holds 10 y + x, so after the copy each pixel shows which
            // source pixel it came from.
            for (int x = 0; x < 4; ++x) memset(Row(image, y) + 4 * x, 10 * y + x, 4);
        }
        // Source and destination are one buffer, yet the expected values are taken from the
        // untouched image, so every direction of overlap must read each source pixel before it is
        // overwritten.
        EXPECT_EQ(LImage::Copy(image, image, c.dx, c.dy, c.sx, c.sy, c.width, c.height), LProcessResult(0));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= c.dx && x < c.dx + c.width && y >= c.dy && y < c.dy + c.height;
                const int expected = inside ? 10 * (y - c.dy + c.sy) + (x - c.dx + c.sx) : 10 * y + x;
                EXPECT_EQ(Pixel(image, x, y, 4), std::vector<unsigned char>(4, uint8_t(expected))) << x << "," << y;
            }
        }
    }
}

TEST(ImageCopy, SameFormatsCopyRowsAndOthersConvertEachPixel) {
    LImageBuffer source;
    MakeImage(source, kPixelFormatB8G8R8A8, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    LImageBuffer bgr(LImageFormat(kPixelFormatB8G8R8, 3, 1), true);
    bgr.Clear(LPixelColour(9, 9, 9));
    EXPECT_EQ(LImage::Copy(source, bgr, 1, 0, 0, 0, 2, 1), LProcessResult(0));
    // Converting BGRA to BGR drops the alpha: pixels 1,2,3,4 and 5,6,7,8 land at columns 1 and 2
    // as 1,2,3 and 5,6,7, and column 0 keeps its fill of 9s.
    EXPECT_EQ(Pixel(bgr, 0, 0, 9), (std::vector<unsigned char>{9, 9, 9, 1, 2, 3, 5, 6, 7}));

    LImageBuffer words;
    MakeImage(words, kPixelFormatB5G6R5, 2, 1, {0x34, 0x12, 0x78, 0x56});
    LImageBuffer sameWords(LImageFormat(kPixelFormatB5G6R5, 2, 1), true);
    EXPECT_EQ(LImage::Copy(words, sameWords, 0, 0, 0, 0, 2, 1), LProcessResult(0));
    // With equal formats the 16-bit words arrive byte for byte.
    EXPECT_EQ(Pixel(sameWords, 0, 0, 4), (std::vector<unsigned char>{0x34, 0x12, 0x78, 0x56}));
}

TEST(ImageCopy, RefusesYuvAndStopsWhenAsked) {
    LImageBuffer source(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
    LImageBuffer yuv(LImageFormat(kPixelFormatYUV420P, 2, 2), true);
    // A YUV image on either side, or an empty source, gives 2; a process whose first IsToStop
    // answer is already true gives 1.
    EXPECT_EQ(LImage::Copy(source, yuv, 0, 0, 0, 0, 2, 2), LProcessResult(2));
    EXPECT_EQ(LImage::Copy(yuv, source, 0, 0, 0, 0, 2, 2), LProcessResult(2));
    EXPECT_EQ(LImage::Copy(LImageBuffer(), source, 0, 0, 0, 0, 2, 2), LProcessResult(2));
    CountingProcess stop(0);
    EXPECT_EQ(LImage::Copy(stop, source, source, 0, 0, 0, 0, 2, 2), LProcessResult(1));
}

TEST(ImageDeleteAlpha, LaysPixelsOverTheBackgroundOrJustMakesThemOpaque) {
    LImageBuffer source;
    MakeImage(source, kPixelFormatR8G8B8A8, 3, 1, {10, 20, 30, 0, 10, 20, 30, 255, 100, 0, 200, 128});
    source.SetHorizontalResolution(100);
    LImageBuffer white;
    // Background 0x00FFFFFF is white: the transparent first pixel becomes white, the opaque second
    // keeps its colour, and the half-covered third mixes colour × 128 / 255 with white × 127 /
    // 255, for example red (100 × 128 + 255 × 127) / 255 = 177.2, stored as 177.
    ASSERT_TRUE(LImage::DeleteAlpha(source, white, 0x00FFFFFF));
    // The result is BGRA whatever the source's channel order, and the horizontal resolution is
    // carried over.
    EXPECT_EQ(white.GetPixelFormat(), kPixelFormatB8G8R8A8);
    EXPECT_EQ(white.GetFormat().GetHorizontalResolution(), 100u);
    EXPECT_EQ(Pixel(white, 0, 0, 4), (std::vector<unsigned char>{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(white, 1, 0, 4), (std::vector<unsigned char>{30, 20, 10, 255}));
    EXPECT_EQ(Pixel(white, 2, 0, 4), (std::vector<unsigned char>{227, 127, 177, 255}));
    LImageBuffer kept;
    // A background of -1 only sets every alpha to 255 and leaves the colour channels, so the
    // transparent pixel keeps its 10, 20, 30.
    ASSERT_TRUE(LImage::DeleteAlpha(source, kept, -1));
    EXPECT_EQ(Pixel(kept, 0, 0, 4), (std::vector<unsigned char>{30, 20, 10, 255}));
    EXPECT_EQ(Pixel(kept, 2, 0, 4), (std::vector<unsigned char>{200, 0, 100, 255}));
    LImageBuffer none;
    EXPECT_FALSE(LImage::DeleteAlpha(LImageBuffer(), none, -1));
}

TEST_F(Image, NewMakesAnImageOrLeavesItInvalid) {
    LImageBuffer image;
    LImage::New(image, 3, 2, kPixelFormatB8G8R8);
    EXPECT_TRUE(image.IsValid());
    // Three 3-byte pixels need 9 bytes, yet the row width is 12.
    EXPECT_EQ(image.GetWidthBytes(), 12u);
    LImage::New(image, 0, 2, kPixelFormatB8G8R8);
    // A zero width leaves the image invalid even though it was valid before the call.
    EXPECT_FALSE(image.IsValid());
}

TEST_F(Image, LoadingFromBytesGoesThroughTheEncodingsCodec) {
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    LImageBuffer image;
    // Load returns the bits per pixel the codec reports, 24 here, or 0 when the encoding has no
    // codec or the job fails.
    EXPECT_EQ(LImage::Load(image, bytes, sizeof bytes, LImage::kEncodingPNG), 24);
    EXPECT_EQ(LImage::Load(image, bytes, sizeof bytes, LImage::Encoding(13)), 24);
    EXPECT_EQ(LImage::Load(image, bytes, sizeof bytes, LImage::kEncodingNone), 0);
    EXPECT_EQ(LImage::Load(image, bytes, sizeof bytes, LImage::Encoding(15)), 0);
    // A null pointer or zero length returns 0 before any job runs, which is why only three calls
    // are recorded: PNG as codec 8, Encoding(13) as codec 30 and BMP as codec 0; the BMP call
    // still returns 0 because the job answered 2.
    EXPECT_EQ(LImage::Load(image, nullptr, 5, LImage::kEncodingPNG), 0);
    EXPECT_EQ(LImage::Load(image, bytes, 0, LImage::kEncodingPNG), 0);
    jobs.result = 2;
    EXPECT_EQ(LImage::Load(image, bytes, sizeof bytes, LImage::kEncodingBMP), 0);
    EXPECT_EQ(jobs.calls, (std::vector<std::string>{"LoadStream 8 5", "LoadStream 30 5", "LoadStream 0 5"}));
}

TEST_F(Image, FilesLoadAndSaveThroughTheFileJobs) {
    LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 1, 1), true);
    // The wait given to Load reaches the job unchanged, while Save passes a wait of 3000 and the
    // default PNM type 5.
    EXPECT_EQ(LImage::Load(image, "/pictures/a.png", 3000), 32);
    EXPECT_TRUE(LImage::Save(image, "/pictures/b.pgm"));
    jobs.result = 1;
    // With the jobs answering 1, the load gives 0 and the save gives false.
    EXPECT_EQ(LImage::Load(image, "/pictures/a.png", 10), 0);
    EXPECT_FALSE(LImage::Save(image, "/pictures/b.pgm"));
    EXPECT_EQ(jobs.calls[0], "LoadFile /pictures/a.png 3000");
    EXPECT_EQ(jobs.calls[1], "SaveFile /pictures/b.pgm 3000 5");
}

TEST_F(Image, SavingIntoBytesEmptiesTheArrayOnlyForAnEncodingWithACodec) {
    const LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 1, 1), true);
    LSizedArray<unsigned char> bytes;
    // JPEG goes through codec 4 with the default quality 100, and its three bytes replace the
    // array's content.
    LImage::Save(image, bytes, LImage::kEncodingJPEG);
    ASSERT_EQ(bytes.GetSize(), 3u);
    // Encodings without a codec leave the array as it was, at three bytes, and make no call.
    LImage::Save(image, bytes, LImage::kEncodingNone);
    EXPECT_EQ(bytes.GetSize(), 3u);
    LImage::Save(image, bytes, LImage::Encoding(-4));
    EXPECT_EQ(bytes.GetSize(), 3u);
    EXPECT_EQ(jobs.calls, (std::vector<std::string>{"SaveStream 4 100"}));
}

TEST(ImageWithoutCodecs, EveryLoadGivesNothingAndEverySaveFails) {
    const unsigned char bytes[3] = {1, 2, 3};
    LImageBuffer image(LImageFormat(kPixelFormatB8G8R8A8, 1, 1), true);
    // No jobs are installed in this test, so loads give 0, file saves fail and a save into bytes
    // leaves the array empty.
    EXPECT_EQ(LImage::Load(image, bytes, 3, LImage::kEncodingPNG), 0);
    EXPECT_EQ(LImage::Load(image, "/pictures/a.png", 3000), 0);
    EXPECT_FALSE(LImage::Save(image, "/pictures/a.png"));
    LSizedArray<unsigned char> out;
    LImage::Save(image, out, LImage::kEncodingPNG);
    EXPECT_EQ(out.GetSize(), 0u);
}

TEST_F(Image, ResourcesExistOnlyForFourEncodings) {
    LImageBuffer image;
    // None of these encodings loads a resource, and neither does PNG with an unknown id; no codec
    // job is called for any of them.
    for (int encoding : {2, 3, 5, 11, 14, 15, -1}) {
        EXPECT_EQ(LImage::LoadResource(image, 347, LImage::Encoding(encoding)), 0) << encoding;
    }
    EXPECT_EQ(LImage::LoadResource(image, 987654321, LImage::kEncodingPNG), 0);
    EXPECT_TRUE(jobs.calls.empty());
}

TEST(ImageCodecs, EncodingsMapToCodecs) {
    // Each pair is encoding then codec; -1 marks an encoding with no codec, as for 2, 15, a
    // negative value and the largest int.
    const int cases[][2] = {{0, 4},   {1, 0},   {2, -1},  {3, 6},   {4, 8},   {5, 9},  {6, 10}, {7, 11},
                            {8, 12},  {9, 13},  {10, 14}, {11, 28}, {12, 29}, {13, 30}, {14, 31}, {15, -1},
                            {-1, -1}, {2147483647, -1}};
    for (const auto& c : cases) EXPECT_EQ(LImageGetCodecFromEncoding(c[0]), c[1]) << c[0];
    // Default-built settings carry the values Save uses when given none, such as JPEG quality 100
    // and PNM type 5.
    const LImageEncodeSettings settings;
    EXPECT_EQ(settings.jpeg.GetQuality(), 100);
    EXPECT_EQ(settings.bmp.GetPixelFormat(), 2);
    EXPECT_EQ(settings.bmp.GetBackgroundColour().GetValue(), 0xFFFFFFFFu);
    EXPECT_TRUE(settings.png.IsKeepingAlpha());
    EXPECT_EQ(settings.pnm.GetPNMType(), 5);
    EXPECT_EQ(settings.pnm.GetBinaryThreshold(), 32);
    EXPECT_EQ(settings.heif.GetCompressionMode(), 0);
    EXPECT_EQ(settings.heif.GetQuality(), 90);
}

}  // namespace
