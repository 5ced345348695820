/*
 * Saves a 7 by 5 picture with each listed codec and reads the file back twice: once with the
 * library's own loader and once through ImageMagick's converter. Both readings must give the
 * source pixels exactly, except for the lossy JPEG, whose two readings need only agree with each
 * other within 4 per channel. HEIF is checked on its own, by size and by two sample pixels within
 * 8 per channel.
 */
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/image_codecs_install.h"

namespace {

using namespace codec_test;

// Red follows x, green follows y and blue follows both, all under full alpha, so each colour
// channel varies in its own way across the picture.
uint32_t Opaque(int x, int y) { return 0xFF000000u | uint32_t(x * 37 % 256) << 16 | uint32_t(y * 53 % 256) << 8 | uint32_t((x * y * 11 + 7) % 256); }
uint32_t WithAlpha(int x, int y) { return (Opaque(x, y) & 0xFFFFFF) | uint32_t((x * 31 + y * 17) % 256) << 24; }
// Only pure black and pure white, white on every third diagonal, for the one-bit and grey formats.
uint32_t BlackAndWhite(int x, int y) { return (x + y) % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u; }

// One row per codec; pnmType goes into the encode settings for every codec, but only the PNM rows
// vary it.
struct Writer {
    const char* name;
    LImageCodecID codec;
    int pnmType;           // for PNM
    uint32_t (*colour)(int, int);
    const char* magick;    // ImageMagick's coder
    bool lossy;            // ours then matches ImageMagick's decoding, not the source
};

const Writer kWriters[] = {
    {"BMP", kLImageCodecBMP, 5, WithAlpha, "bmp", false},
    {"PCX", kLImageCodecPCX, 5, Opaque, "pcx", false},
    {"PBM text", kLImageCodecPNM, 0, BlackAndWhite, "pbm", false},
    {"PGM text", kLImageCodecPNM, 1, BlackAndWhite, "pgm", false},
    {"PPM text", kLImageCodecPNM, 2, Opaque, "ppm", false},
    {"PBM", kLImageCodecPNM, 3, BlackAndWhite, "pbm", false},
    {"PGM", kLImageCodecPNM, 4, BlackAndWhite, "pgm", false},
    {"PPM", kLImageCodecPNM, 5, Opaque, "ppm", false},
    {"Sun raster", kLImageCodecRAS, 5, Opaque, "sun", false},
    {"WBMP", kLImageCodecWBMP, 5, BlackAndWhite, "wbmp", false},
    {"PSD", kLImageCodecPSD, 5, WithAlpha, "psd", false},
    {"TGA", kLImageCodecTGA, 5, WithAlpha, "tga", false},
    {"PNG", kLImageCodecPNG, 5, WithAlpha, "png", false},
    {"TIFF", kLImageCodecTIFF, 5, WithAlpha, "tiff", false},
    {"JPEG", kLImageCodecJPEG, 5, Opaque, "jpeg", true},
};

TEST(RoundTrip, EveryWriterIsReadBackByUsAndByImageMagick) {
    LImageCodecsInstall();
    for (const Writer& w : kWriters) {
        LImageBuffer image;
        MakeImage(image, kPixelFormatB8G8R8A8, 7, 5, w.colour);
        LImageEncodeSettings settings;
        settings.pnm.type = w.pnmType;
        LProcessResult result;
        const Bytes file = Save(image, w.codec, &result, settings);
        ASSERT_EQ(result, 0) << w.name;
        const std::vector<uint32_t> expected = Pixels(image);

        LImageBuffer back;
        ASSERT_EQ(Load(file, w.codec, back), 0) << w.name;
        const std::vector<uint32_t> ours = Pixels(back);
        ASSERT_EQ(ours.size(), expected.size()) << w.name;

        // A PSD's composite carries its fourth channel as a plain extra
        // channel (the layer count is positive), so ImageMagick shows it
        // opaque; the transparency is the layer's, ImageMagick's second image.
        const bool psd = w.codec == kLImageCodecPSD;
        // For a PSD, image 1 is the reference compared with the source, and image 0, the
        // composite, must match it in every colour byte. Other formats have one image and compare
        // against themselves.
        const Bytes rgba = ConvertToRGBA(file, w.magick, psd ? 1 : 0);
        const Bytes composite = psd ? ConvertToRGBA(file, w.magick, 0) : rgba;
        ASSERT_EQ(composite.size(), expected.size() * 4) << w.name;
        for (size_t i = 0; i < composite.size(); ++i) {
            if (i % 4 != 3) {
                EXPECT_EQ(composite[i], rgba[i]) << w.name << " composite byte " << i;
            }
        }
        ASSERT_EQ(rgba.size(), expected.size() * 4) << w.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            // Packs ImageMagick's R, G, B, A bytes into the same 0xAARRGGBB form that Pixels
            // returns.
            const uint32_t theirs = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 |
                                    uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
            if (!w.lossy) {
                EXPECT_EQ(ours[i], expected[i]) << w.name << " ours, pixel " << i;
                EXPECT_EQ(theirs, expected[i]) << w.name << " ImageMagick, pixel " << i;
                continue;
            }
            // Each of the four bytes, alpha included, is compared on its own.
            for (int shift = 0; shift < 32; shift += 8) {
                EXPECT_NEAR(int(ours[i] >> shift & 0xFF), int(theirs >> shift & 0xFF), 4) << w.name << " pixel " << i;
            }
        }
    }
}

// Rows 0 to 7 are half transparent and rows 8 to 15 opaque. Rows 2 and 13 are sampled away from
// the boundary at row 8, and the allowance of 8 per channel covers lossy coding.
TEST(RoundTrip, HEIFKeepsSizeColourAndAlpha) {
    LImageBuffer image;
    MakeImage(image, kPixelFormatB8G8R8A8, 16, 16, [](int, int y) { return y < 8 ? 0x80C86432u : 0xFF3264C8u; });
    LImageBuffer back;
    ASSERT_EQ(Load(Save(image, kLImageCodecHEIF), kLImageCodecHEIF, back), 0);
    ASSERT_EQ(back.GetWidthPixels(), 16);
    ASSERT_EQ(back.GetHeightPixels(), 16);
    for (int shift = 0; shift < 32; shift += 8) {
        EXPECT_NEAR(int(Pixel(back, 4, 2) >> shift & 0xFF), int(0x80C86432u >> shift & 0xFF), 8);
        EXPECT_NEAR(int(Pixel(back, 4, 13) >> shift & 0xFF), int(0xFF3264C8u >> shift & 0xFF), 8);
    }
}

}  // namespace
