// Platform images of every raw layout the decoders make, read into B8G8R8A8
// buffers; and the run-time YpCbCr entries.
#include "mac/paint/cg_image_ref_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "mac/paint/dll_load_in_memory.h"
#include "mac/paint/vimage_10_10_and_later_only.h"

namespace {

namespace pi = zephon::paint;
using Bytes = std::array<unsigned char, 4>;

// Asks to stop at every check, which drives the readers into their stop result.
class Stopping : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return true; }
};

struct LayoutCase {
    const char* name;
    pi::ImageLayout layout;  // bytesPerRow: the pixels' own, padding added below
    std::vector<unsigned char> pixel;
    Bytes expected;  // B, G, R, A in the buffer
};

// bytesPerRow is left for Make to fill in, and the model defaults to RGB.
pi::ImageLayout Layout(int bpc, int bpp, uint32_t info, pi::ImageColorModel model = pi::ImageColorModel::kRGB) {
    pi::ImageLayout layout;
    layout.bitsPerComponent = bpc;
    layout.bitsPerPixel = bpp;
    layout.bitmapInfo = info;
    layout.model = model;
    return layout;
}

// Every pixel of a width x height image is `pixel`; rows carry `padding`
// bytes more than they need.
CGImage Make(pi::ImageLayout layout, const std::vector<unsigned char>& pixel, int width, int height, size_t padding) {
    // A padded alpha-last row here is 4 bytes x 5 pixels + 13 = 33 bytes.
    layout.bytesPerRow = pixel.size() * size_t(width) + padding;
    // Every byte starts as 0xEE and only the pixel bytes are overwritten, so padding stays at
    // 0xEE.
    std::vector<unsigned char> data(layout.bytesPerRow * size_t(height), 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(pixel.begin(), pixel.end(), data.begin() + long(size_t(y) * layout.bytesPerRow + size_t(x) * pixel.size()));
    return CGImage::FromRaw(data.data(), width, height, layout);
}

Bytes At(const LImageBuffer& buffer, int x, int y) {
    // Steps rows by the buffer's own row length, which can exceed width x 4, and takes 4 bytes per
    // pixel as B8G8R8A8 has.
    const unsigned char* p = buffer.GetData() + size_t(y) * buffer.GetWidthBytes() + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// R 200, G 100, B 50, A 128 (straight) in each layout; skipped bytes are 0.
const LayoutCase kCases[] = {
    {"alpha last", Layout(8, 32, pi::kImageAlphaLast), {200, 100, 50, 128}, {50, 100, 200, 128}},
    {"alpha first", Layout(8, 32, pi::kImageAlphaFirst), {128, 200, 100, 50}, {50, 100, 200, 128}},
    {"BGRA", Layout(8, 32, pi::kImageAlphaFirst | pi::kImageByteOrder32Little), {50, 100, 200, 128}, {50, 100, 200, 128}},
    {"premultiplied BGRA", Layout(8, 32, pi::kImageAlphaPremultipliedFirst | pi::kImageByteOrder32Little), {25, 50, 100, 128},
     {25, 50, 100, 128}},
    {"alpha last, little-endian", Layout(8, 32, pi::kImageAlphaLast | pi::kImageByteOrder32Little), {128, 50, 100, 200},
     {50, 100, 200, 128}},
    {"skip last", Layout(8, 32, pi::kImageAlphaNoneSkipLast), {200, 100, 50, 0}, {50, 100, 200, 255}},
    {"skip first, little-endian", Layout(8, 32, pi::kImageAlphaNoneSkipFirst | pi::kImageByteOrder32Little), {50, 100, 200, 0},
     {50, 100, 200, 255}},
    {"24-bit", Layout(8, 24, pi::kImageAlphaNone), {200, 100, 50}, {50, 100, 200, 255}},
    {"8-bit grey", Layout(8, 8, pi::kImageAlphaNone, pi::ImageColorModel::kMonochrome), {77}, {77, 77, 77, 255}},
    {"CMYK", Layout(8, 32, pi::kImageAlphaNone, pi::ImageColorModel::kCMYK), {0, 255, 255, 0}, {0, 0, 255, 255}},
    {"16-bit RGB", Layout(16, 48, pi::kImageAlphaNone), {200, 1, 100, 2, 50, 3}, {50, 100, 200, 255}},
};

TEST(CGImageRefReader, EveryLayoutArrivesAsBGRA) {
    const LCGImageRefReader reader;
    for (const LayoutCase& c : kCases) {
        // Each layout is read once with tight rows and once with 13 bytes of padding, so that row
        // stride is tested apart from width.
        for (const size_t padding : {size_t(0), size_t(13)}) {
            SCOPED_TRACE(std::string(c.name) + (padding != 0 ? ", padded rows" : ""));
            const CGImage image = Make(c.layout, c.pixel, 5, 3, padding);
            ASSERT_TRUE(image.IsValid());
            LImageBuffer buffer;
            LProcessInterfaceVoid progress;
            ASSERT_EQ(reader.GetImageBufferFromImageRef(progress, buffer, image), LProcessResult(0));
            ASSERT_EQ(buffer.GetPixelFormat(), kPixelFormatB8G8R8A8);
            ASSERT_EQ(buffer.GetWidthPixels(), 5);
            ASSERT_EQ(buffer.GetHeightPixels(), 3);
            // Straight-alpha layouts arrive as 50, 100, 200, 128; the premultiplied case keeps its
            // bytes unchanged, and layouts without alpha get 255.
            EXPECT_EQ(At(buffer, 0, 0), c.expected);
            // The last pixel lies after the padding of every row above it, so a wrong stride shows
            // up here.
            EXPECT_EQ(At(buffer, 4, 2), c.expected);
        }
    }
}

TEST(CGImageRefReader, StopsAndFailuresAreReported) {
    const LCGImageRefReader reader;
    const CGImage image = Make(Layout(8, 32, pi::kImageAlphaLast), {1, 2, 3, 4}, 2, 2, 0);
    LImageBuffer buffer;
    Stopping stop;
    // With a stop requested, the result is 1 and no buffer is produced.
    EXPECT_EQ(reader.GetImageBufferFromImageRef(stop, buffer, image), LProcessResult(1));
    EXPECT_FALSE(buffer.IsValid()) << "nothing is read after a stop";
    LProcessInterfaceVoid progress;
    // A default-constructed image is invalid and gives 2.
    EXPECT_EQ(reader.GetImageBufferFromImageRef(progress, buffer, CGImage()), LProcessResult(2));
    EXPECT_EQ(CopyRGBAImageToBGRAImageBuffer(progress, buffer, image), LProcessResult(2)) << "no destination yet";
    buffer.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 2, 2));
    // A stop still gives 1 once a destination exists.
    EXPECT_EQ(CopyRGBAImageToBGRAImageBuffer(stop, buffer, image), LProcessResult(1));
    EXPECT_EQ(CopyRGBAImageToBGRAImageBuffer(progress, buffer, image), LProcessResult(0));
    // Source bytes 1, 2, 3, 4 are R, G, B, A in alpha-last order and arrive as B, G, R, A = 3, 2,
    // 1, 4.
    EXPECT_EQ(At(buffer, 1, 1), (Bytes{3, 2, 1, 4}));
    // Layouts nothing here reads give no image at all.
    EXPECT_FALSE(Make(Layout(5, 16, pi::kImageAlphaNoneSkipFirst), {0, 0}, 2, 2, 0).IsValid());
}

TEST(CGImageRefReader, LongerDestinationRowsReadOnlyTheImagesRows) {
    // The source's rows are exactly its pixels; the destination's are far
    // longer: every path copies no more than a source row holds.
    for (const uint32_t info : {pi::kImageAlphaFirst | pi::kImageByteOrder32Little, uint32_t(pi::kImageAlphaLast)}) {
        const CGImage image = Make(Layout(8, 32, info), {9, 8, 7, 6}, 3, 4, 0);
        LImageBuffer buffer;
        // The destination's rows are 256 bytes, against 12 in the source (3 pixels x 4 bytes).
        buffer.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 3, 4), 256, 0, 0);
        ASSERT_TRUE(buffer.IsValid());
        LProcessInterfaceVoid progress;
        EXPECT_EQ(CopyRGBAImageToBGRAImageBuffer(progress, buffer, image), LProcessResult(0));
        // The reader keeps a destination that already fits, which the row-length check below
        // confirms.
        EXPECT_EQ(LCGImageRefReader().GetImageBufferFromImageRef(progress, buffer, image), LProcessResult(0));
        EXPECT_EQ(buffer.GetWidthBytes(), 256u) << "a fitting destination is kept";
        // Little-endian alpha-first bytes copy straight through, while alpha-last is read as R, G,
        // B, A and swapped, so 9, 8, 7, 6 becomes 7, 8, 9, 6.
        const Bytes expected = info == pi::kImageAlphaLast ? Bytes{7, 8, 9, 6} : Bytes{9, 8, 7, 6};
        EXPECT_EQ(At(buffer, 2, 3), expected);
    }
}

TEST(CGImageRefReader, BuffersBecomeImagesOfTheirOwnLayout) {
    const LCGImageRefReader reader;
    LImageBuffer bgra(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), true);
    // The colour has alpha 0, which the opaque image ignores.
    bgra.Clear(LPixelColour(1, 2, 3, 0));
    const CGImage opaque = reader.CreateImageRefFromImageBuffer(bgra, true);
    EXPECT_EQ(opaque.Layout().bitmapInfo, pi::kImageAlphaNoneSkipFirst | pi::kImageByteOrder32Little);
    // Read as one 32-bit value this is alpha FF, then R 1, G 2, B 3.
    EXPECT_EQ(opaque.PixelAt(1, 1), 0xFF010203u);
    EXPECT_EQ(reader.CreateImageRefFromImageBuffer(bgra, false).Layout().bitmapInfo,
              pi::kImageAlphaFirst | pi::kImageByteOrder32Little);
    LImageBuffer rgb(LImageFormat(kPixelFormatB8G8R8, 2, 2), true);
    rgb.Clear(LPixelColour(1, 2, 3, 255));
    const CGImage expanded = reader.CreateImageRefFromImageBuffer(rgb, false);
    // A 24-bit B8G8R8 buffer becomes a 32-bit image whose last byte is skipped.
    EXPECT_EQ(expanded.Layout().bitmapInfo, pi::kImageAlphaNoneSkipLast | pi::kImageByteOrder32Little);
    EXPECT_EQ(expanded.Layout().bitsPerPixel, 32);
    // And back: the same pixels.
    LImageBuffer back;
    LProcessInterfaceVoid progress;
    ASSERT_EQ(reader.GetImageBufferFromImageRef(progress, back, expanded), LProcessResult(0));
    // The colour R 1, G 2, B 3 comes back as B, G, R, A = 3, 2, 1, 255.
    EXPECT_EQ(At(back, 1, 1), (Bytes{3, 2, 1, 255}));
}

TEST(vImageFunctions, TheTableIsCompleteAndConvertsBothWays) {
    LvImage_10_10_AndLaterOnly::LoadFunctionsIfNotAlready();
    EXPECT_TRUE(LvImage_10_10_AndLaterOnly::IsLoaded());
    const vImage_YpCbCrPixelRange range{0, 128, 255, 255, 255, 1, 255, 0};
    // The first three coefficients, 0.299, 0.587 and 0.114, are the ones the check on y[0]
    // recomputes.
    const vImage_ARGBToYpCbCrMatrix forward{0.299f, 0.587f, 0.114f, -0.1687359f, -0.3312641f, 0.5f, -0.4186876f,
                                            -0.08131241f};
    const vImage_YpCbCrToARGBMatrix inverse{1.0f, 1.402f, -0.7141363f, -0.3441363f, 1.772f};
    vImage_ARGBToYpCbCr to{};
    vImage_YpCbCrToARGB from{};
    ASSERT_EQ(LvImage_10_10_AndLaterOnly::vImageConvert_ARGBToYpCbCr_GenerateConversion(
                  &forward, &range, &to, kvImageARGB8888, kvImage420Yp8_Cb8_Cr8, 0),
              kvImageNoError);
    ASSERT_EQ(LvImage_10_10_AndLaterOnly::vImageConvert_YpCbCrToARGB_GenerateConversion(
                  &inverse, &range, &from, kvImage420Yp8_Cb8_Cr8, kvImageARGB8888, 0),
              kvImageNoError);
    // 4 x 2 pixels of A, R, G, B = 255, 200, 100, 50.
    std::vector<unsigned char> argb(4 * 2 * 4);
    for (size_t i = 0; i < argb.size(); i += 4) argb[i] = 255, argb[i + 1] = 200, argb[i + 2] = 100, argb[i + 3] = 50;
    std::vector<unsigned char> y(8), u(2), v(2);
    // Fields are data, height, width, rowBytes: the source has 2 rows of 4 pixels at 16 bytes
    // each, and each 4:2:0 chroma plane is halved both ways to 1 x 2.
    vImage_Buffer src{argb.data(), 2, 4, 16}, yb{y.data(), 2, 4, 4}, ub{u.data(), 1, 2, 2}, vb{v.data(), 1, 2, 2};
    ASSERT_EQ(LvImage_10_10_AndLaterOnly::vImageConvert_ARGB8888To420Yp8_Cb8_Cr8(&src, &yb, &ub, &vb, &to, nullptr, 0),
              kvImageNoError);
    // 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 59.8 + 58.7 + 5.7 = 124.2, with 1.5 of room for
    // rounding.
    EXPECT_NEAR(y[0], 0.299 * 200 + 0.587 * 100 + 0.114 * 50, 1.5);
    // Back as B, G, R, A: the map takes B (3), G (2), R (1), A (0).
    std::vector<unsigned char> out(argb.size());
    vImage_Buffer dst{out.data(), 2, 4, 16};
    const uint8_t bgra[4] = {3, 2, 1, 0};
    ASSERT_EQ(
        LvImage_10_10_AndLaterOnly::vImageConvert_420Yp8_Cb8_Cr8ToARGB8888(&yb, &ub, &vb, &dst, &from, bgra, 77, 0),
        kvImageNoError);
    EXPECT_NEAR(out[0], 50, 3);
    EXPECT_NEAR(out[1], 100, 3);
    EXPECT_NEAR(out[2], 200, 3);
    // Alpha does not pass through YpCbCr; every output pixel takes the 77 passed to the
    // conversion.
    EXPECT_EQ(out[3], 77);
    // A destination too small for its own size is refused.
    vImage_Buffer small{out.data(), 2, 4, 8};
    // rowBytes 8 covers only 2 of the 4 pixels in a row (4 x 4 = 16 bytes are needed).
    EXPECT_EQ(
        LvImage_10_10_AndLaterOnly::vImageConvert_420Yp8_Cb8_Cr8ToARGB8888(&yb, &ub, &vb, &small, &from, bgra, 77, 0),
        kvImageInvalidParameter);
}

TEST(vImageFunctions, EntriesAreFoundInTheProgramsOwnSymbols) {
    void* (*found)(size_t) = nullptr;
    // The lookup searches the program's own symbols, so malloc resolves to the same address the
    // program itself uses.
    EXPECT_TRUE(LDLLLoadFunctionFromLibraryInMemory("malloc", &found));
    EXPECT_EQ(found, &std::malloc);
    // An unknown name returns false and sets the out pointer back to null, even though the call
    // before had filled it.
    EXPECT_FALSE(LDLLLoadFunctionFromLibraryInMemory("zephon_no_such_entry", &found));
    EXPECT_EQ(found, nullptr);
    vImage_Buffer empty{nullptr, 0, 0, 0};
    // Freeing a buffer whose data is null is accepted.
    vImageBuffer_Free(&empty);
    vImage_Buffer held{std::malloc(16), 1, 4, 16};
    vImageBuffer_Free(&held);
    // After the free, the buffer's data pointer is null.
    EXPECT_EQ(held.data, nullptr);
}

}  // namespace
