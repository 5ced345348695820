/*
 * Checks the platform codecs for PNG, JPEG, TIFF, HEIF and camera raw against fixture files,
 * libtiff and save-then-load round trips. Fixture loads compare the size, the reported bit depth,
 * pixel (0, 0) within a per-channel tolerance, and the resolution. Save tests read back pHYs
 * values, TIFF tags, alpha and status texts. RecordingProcess subclasses drive stops: one stop
 * answered on the second IsToStop question, and one answered while the raw decode waits for its
 * worker. After the second, the main loop is run to show that nothing arrives late.
 */
#include "tests/test_folders.h"
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>

#include "codec_test_support.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/imagecodec/cg_image_save.h"
#include "library/imagecodec/image_codec.h"
#include "platform/runloop/main_loop.h"

namespace {

using namespace codec_test;

// Reads a fixture from the test data folder's image directory; a missing file reads as empty
// bytes.
Bytes Fixture(const char* name) { return ReadFile(zephon_test::DataDir() + "/image/" + name); }

// True when each of the four 8-bit channels differs by at most tolerance; e.g. 0xFF0080FF and
// 0xFF0083FC differ by 3 in two channels, which is within a tolerance of 3.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
    }
    return true;
}

// A fixture case, separate from codec_test::LoadCase: the expected size, bit depth, first pixel,
// tolerance, and resolution in pixels per metre.
struct LoadCase {
    const char* file;
    LImageCodecID codec;
    int width, height, bits;
    uint32_t pixel;     // at (0, 0)
    int tolerance;      // per channel
    // Expected on both axes; 0 where the loaded image keeps no resolution.
    uint32_t resolution;
};

TEST(PlatformLoad, FixturesMadeByOtherTools) {
    // In pixels per metre, 2835 is 72 dpi and 11811 is 300 dpi. Every fixture must come out as
    // B8G8R8A8 whatever its bit depth.
    const LoadCase cases[] = {
        {"rgba_72dpi.png", kLImageCodecPNG, 3, 2, 32, 0x80FF0000, 0, 2835},
        {"interlaced.png", kLImageCodecPNG, 4, 4, 24, 0xFF0080FF, 0, 2835},
        {"rgb_72dpi.jpg", kLImageCodecJPEG, 16, 8, 24, 0xFF0080FF, 3, 2835},
        {"cmyk.jpg", kLImageCodecJPEG, 8, 8, 32, 0xFFFF0000, 3, 0},
        {"two_pages.tif", kLImageCodecTIFF, 2, 2, 48, 0xFFFF0000, 0, 0},
        {"alpha_300dpi.tif", kLImageCodecTIFF, 2, 2, 32, 0x8000FF00, 1, 11811},
        {"rgb.heic", kLImageCodecHEIF, 16, 8, 24, 0xFFC86432, 6, 0},
        {"alpha.heic", kLImageCodecHEIF, 16, 8, 32, 0x80C86432, 6, 0},
        // The signature decides, not the codec the caller names.
        {"rgba_72dpi.png", kLImageCodecJPEG, 3, 2, 32, 0x80FF0000, 0, 2835},
    };
    for (const LoadCase& c : cases) {
        LImageBuffer image;
        int bits = 0;
        ASSERT_EQ(Load(Fixture(c.file), c.codec, image, &bits), 0) << c.file;
        EXPECT_EQ(image.GetPixelFormat(), kPixelFormatB8G8R8A8) << c.file;
        EXPECT_EQ(image.GetWidthPixels(), c.width) << c.file;
        EXPECT_EQ(image.GetHeightPixels(), c.height) << c.file;
        EXPECT_EQ(bits, c.bits) << c.file;
        EXPECT_TRUE(Near(Pixel(image, 0, 0), c.pixel, c.tolerance)) << c.file << " " << std::hex << Pixel(image, 0, 0);
        EXPECT_EQ(image.GetFormat().GetHorizontalResolution(), c.resolution) << c.file;
        EXPECT_EQ(image.GetFormat().GetVerticalResolution(), c.resolution) << c.file;
    }
}

TEST(PlatformLoad, UnreadableDataFails) {
    // Random bytes, a PNG signature with one byte after it, a JPEG start and a bare TIFF header,
    // all named as PNG. Each must fail with 2 and exactly one error text.
    for (const Bytes& bytes : {Bytes{1, 2, 3, 4, 5, 6, 7, 8}, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0},
                               Bytes{0xFF, 0xD8, 0xFF, 0xE0}, Bytes{'I', 'I', '*', 0, 8, 0, 0, 0}}) {
        LImageBuffer image;
        RecordingProcess process;
        EXPECT_EQ(Load(bytes, kLImageCodecPNG, image, nullptr, &process), 2);
        EXPECT_EQ(process.errors, std::vector<std::string>{"The image could not be loaded."});
    }
    // TIFF turns any failure, a stop too, into 2.
    LImageBuffer image;
    RecordingProcess stopping;
    // With stopAfter 1, the first IsToStop question is answered "go on" and the second "stop".
    stopping.stopAfter = 1;
    EXPECT_EQ(Load(Fixture("two_pages.tif"), kLImageCodecTIFF, image, nullptr, &stopping), 2);
    RecordingProcess stoppingPNG;
    stoppingPNG.stopAfter = 1;
    // The PNG load reports the same stop as 1, unlike TIFF's 2.
    EXPECT_EQ(Load(Fixture("rgba_72dpi.png"), kLImageCodecPNG, image, nullptr, &stoppingPNG), 1);
}

// The pHYs chunk's two values of a PNG file.
std::pair<uint32_t, uint32_t> PHYs(const Bytes& png) {
    // Searches the bytes as text for the chunk type. The two 32-bit big-endian values start 4 and
    // 8 bytes after its first letter, and {0, 0} means no pHYs appears.
    const std::string text(png.begin(), png.end());
    const size_t at = text.find("pHYs");
    if (at == std::string::npos) return {0, 0};
    auto be = [&](size_t i) {
        return uint32_t(png[i]) << 24 | uint32_t(png[i + 1]) << 16 | uint32_t(png[i + 2]) << 8 | png[i + 3];
    };
    return {be(at + 4), be(at + 8)};
}

TEST(PlatformSave, ResolutionTravelsBothWays) {
    LImageBuffer image;
    ASSERT_EQ(Load(Fixture("rgba_72dpi.png"), kLImageCodecPNG, image), 0);
    // PNG keeps the pixels per metre as they are: 2835 on both axes.
    EXPECT_EQ(PHYs(Save(image, kLImageCodecPNG)), std::make_pair(2835u, 2835u));
    // TIFF carries the dots per inch themselves: 2835 x 0.0254.
    TempFolder folder;
    const std::string path = folder.File("saved.tif");
    WriteFile(path, Save(image, kLImageCodecTIFF));
    // libtiff reads from a path, so the saved bytes pass through the temporary folder, which is
    // removed when the test ends.
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    float x = 0, y = 0;
    uint16_t unit = 0;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFClose(tiff);
    EXPECT_NEAR(x, 72.009, 0.0001);
    EXPECT_NEAR(y, 72.009, 0.0001);
    // The unit is inches, matching the dpi values.
    EXPECT_EQ(unit, RESUNIT_INCH);
    // Without a resolution in the file the image keeps none.
    LImageBuffer plain;
    MakeImage(plain, kPixelFormatB8G8R8, 2, 2, [](int, int) { return 0xFF000000u; });
    LImageBuffer back;
    // A made image has no resolution, and none appears after a PNG round trip.
    ASSERT_EQ(Load(Save(plain, kLImageCodecPNG), kLImageCodecPNG, back), 0);
    EXPECT_EQ(back.GetFormat().GetHorizontalResolution(), 0u);
}

TEST(PlatformSave, AlphaIsKeptButNotByJPEGAndBMP) {
    LImageBuffer image;
    // The left half has alpha 0x40 and the right half is opaque; both are colour 0x204080.
    MakeImage(image, kPixelFormatB8G8R8A8, 16, 8, [](int x, int) { return x < 8 ? 0x40204080u : 0xFF204080u; });
    struct Case {
        LImageCodecID codec;
        uint32_t alpha;
        int tolerance;
    };
    // JPEG drops alpha to 0xFF and HEIF may move it by up to 4; colour must stay within 8 per
    // channel.
    for (const Case& c : {Case{kLImageCodecPNG, 0x40, 0}, Case{kLImageCodecTIFF, 0x40, 0}, Case{kLImageCodecJPEG, 0xFF, 0},
                          Case{kLImageCodecHEIF, 0x40, 4}}) {
        LImageBuffer back;
        ASSERT_EQ(Load(Save(image, c.codec), c.codec, back), 0) << c.codec;
        EXPECT_NEAR(int(Pixel(back, 0, 0) >> 24), int(c.alpha), c.tolerance) << c.codec;
        EXPECT_TRUE(Near(Pixel(back, 0, 0) & 0xFFFFFF, 0x204080, 8)) << c.codec;
    }
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    // BMP is written by LProcessCGImageSave directly into the byte array, then read back by this
    // library's BMP codec, which must see opaque 0x204080 exactly.
    LProcessCGImageSave<LOutputStreamByteArray> bmp(image, kLCGImageSaveBMP, stream);
    LProcessInterfaceVoid process;
    ASSERT_EQ(Process(process, bmp), 0);
    LImageBuffer back;
    ASSERT_EQ(Load(Bytes(array.get(), array.get() + array.GetSize()), kLImageCodecBMP, back), 0);
    EXPECT_EQ(Pixel(back, 0, 0), 0xFF204080u);
    // Each of these format values must fail with 2.
    for (int format : {3, 6, -1}) {
        LProcessCGImageSave<LOutputStreamByteArray> other(image, LCGImageSaveFormat(format), stream);
        EXPECT_EQ(Process(process, other), 2) << format;
    }
}

TEST(PlatformSave, JPEGQualityIsPassedOnAndKeptByTheLibraryWithinRange) {
    LImageBuffer image;
    // A gradient in which red grows by 8 per column and blue by 8 per row; the highest value is 31
    // x 8 = 248, so no channel carries into the next.
    MakeImage(image, kPixelFormatB8G8R8, 32, 32, [](int x, int y) { return 0xFF000000u | uint32_t(x * 8 * 65536 + y * 8); });
    LImageEncodeSettings settings;
    // The bytes from the default settings are the reference.
    const Bytes best = Save(image, kLImageCodecJPEG, nullptr, settings);
    settings.jpeg.quality = 150;
    // Quality 150 must produce exactly the same bytes as the default settings.
    EXPECT_EQ(Save(image, kLImageCodecJPEG, nullptr, settings), best);
    settings.jpeg.quality = 30;
    EXPECT_LT(Save(image, kLImageCodecJPEG, nullptr, settings).size(), best.size());
}

TEST(PlatformSave, StatusTexts) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8, 2, 2, [](int, int) { return 0xFF000000u; });
    const std::pair<LImageCodecID, const char*> cases[] = {{kLImageCodecPNG, "0 Encoding PNG image"},
                                                           {kLImageCodecJPEG, "0 Encoding JPEG image"},
                                                           {kLImageCodecTIFF, "0 Encoding TIFF image"},
                                                           {kLImageCodecHEIF, "0 Encoding HEIF"}};
    for (const auto& [codec, status] : cases) {
        RecordingProcess process;
        // Each save must report exactly one status line; the leading 0 is the line argument that
        // RecordingProcess prefixes.
        Save(image, codec, nullptr, LImageEncodeSettings(), &process);
        EXPECT_EQ(process.status, std::vector<std::string>{status});
    }
}

// A small DNG: a 2 x 2 Bayer mosaic of 16-bit samples.
Bytes MakeDNG(const TempFolder& folder) {
    const std::string path = folder.File("tiny.dng");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    // Empty bytes mean libtiff could not create the file.
    if (tiff == nullptr) return {};
    // 32 x 32 samples, with the CFA pattern repeating every 2 x 2.
    const int size = 32;
    const uint16_t repeat[2] = {2, 2};
    // Colour codes 0, 1, 1, 2 in the TIFF/EP order red, green, green, blue.
    const uint8_t pattern[4] = {0, 1, 1, 2};
    const uint8_t version[4] = {1, 4, 0, 0};
    // An identity colour matrix and a neutral of 1, 1, 1.
    const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float neutral[3] = {1, 1, 1};
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, size);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, size);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, size);
    TIFFSetField(tiff, TIFFTAG_MAKE, "Zephon");
    TIFFSetField(tiff, TIFFTAG_MODEL, "Test");
    TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Zephon Test");
    TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    std::vector<uint16_t> row(size);
    for (int y = 0; y < size; ++y) {
        // Samples ramp from 1000 at (0, 0) to 1000 + 900 x 31 + 300 x 31 = 38200, which fits in 16
        // bits.
        for (int x = 0; x < size; ++x) row[size_t(x)] = uint16_t(1000 + 900 * x + 300 * y);
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tiff);
    return ReadFile(path);
}

TEST(CameraRaw, ATinyDNGLoadsThroughTheRawDecoder) {
    TempFolder folder;
    const Bytes dng = MakeDNG(folder);
    ASSERT_FALSE(dng.empty());
    LImageBuffer image;
    int bits = 0;
    RecordingProcess process;
    ASSERT_EQ(Load(dng, kLImageCodecDNG, image, &bits, &process), 0);
    // The raw decoder reports 24 bits; width and height are only checked to be at least 16.
    EXPECT_EQ(bits, 24);
    EXPECT_GE(image.GetWidthPixels(), 16);
    EXPECT_GE(image.GetHeightPixels(), 16);
    EXPECT_EQ(process.status, std::vector<std::string>{"0 Decoding RAW image"});
}

// Stops as soon as the wait for the worker begins.
class StopWhileWaiting : public RecordingProcess {
public:
    // Answers the wait with 1 at once instead of blocking.
    LProcessResult ProcessWaitSignalForever(LSignalObjectRef) override { return 1; }
};

TEST(CameraRaw, StoppingTheMainThreadWaitWaitsForTheWorkerAndDeliversNothingLater) {
    TempFolder folder;
    const Bytes dng = MakeDNG(folder);
    LImageBuffer image;
    StopWhileWaiting process;
    // The stop during the wait makes the load return 1 after a second status line about waiting
    // for the process to stop.
    EXPECT_EQ(Load(dng, 22, image, nullptr, &process), 1);
    const std::vector<std::string> expected = {"0 Decoding RAW image", "0 Waiting for the process to stop"};
    EXPECT_EQ(process.status, expected);
    // Fifty main-loop iterations give any queued delivery from the worker a chance to arrive;
    // status must stay unchanged, with no progress and no error.
    for (int i = 0; i < 50; ++i) zephon::runloop::MainLoop::Iterate(false);
    EXPECT_EQ(process.status, expected);
    EXPECT_TRUE(process.progress.empty());
    EXPECT_TRUE(process.errors.empty());
}

}  // namespace
