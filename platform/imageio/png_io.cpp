/*
 * Decodes and encodes PNG with libpng. Each direction keeps its state in one struct passed to a
 * Jumping function, where libpng errors land by longjmp. The public functions create and destroy
 * the libpng structs around that call. Reading pulls bytes from the DataReader through ReadData
 * and transforms each pixel to 8-bit B, G, R, A. Writing appends to a ByteBlock through WriteData,
 * which is copied into the caller's vector only when done is set.
 */
#include "platform/imageio/png_io.h"

#include <png.h>

#include <cmath>

namespace platform::imageio {
namespace {

// result stays kNoImage unless the decode reaches its end or the sink refuses.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    DataReader* reader = nullptr;
    CGImageSink* sink = nullptr;
    CGImageProperties* properties = nullptr;
    CGImageResult result = CGImageResult::kNoImage;
};

void ReadData(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<DataReader*>(png_get_io_ptr(png));
    // A short read raises an error, so a cut file ends the decode with kNoImage, unlike the JPEG
    // decoder.
    if (reader->Read(data, length) != length) png_error(png, "short data");
}

void Warning(png_structp, png_const_charp) {}
// Errors end the decode quietly; the result says enough.
void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng leaves by longjmp: nothing here has a destructor.
void DecodeJumping(PngRead* s) {
    if (setjmp(png_jmpbuf(s->png))) return;
    png_set_read_fn(s->png, s->reader, ReadData);
    // Reads everything up to the first image data, so IHDR and pHYs are available below.
    png_read_info(s->png, s->info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // Taken before the transforms below, so it counts stored channels.
    const int channels = png_get_channels(s->png, s->info);
    // Stored bits: an 8-bit palette gives 8, 16-bit RGBA gives 4 * 16 = 64, and 1-bit grey gives
    // 1.
    const int bitsPerPixel = colourType == PNG_COLOR_TYPE_PALETTE ? depth : channels * depth;
    png_uint_32 xppm = 0, yppm = 0;
    int unit = 0;
    // Only a metre unit converts to dots per inch; an unknown unit gives only an aspect ratio, and
    // the dpi stays 0.
    if (png_get_pHYs(s->png, s->info, &xppm, &yppm, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        // The nearest whole number: 72 dpi stored as 2834 or 2835 ppm stays 72.
        s->properties->dpiWidth = int(xppm * 0.0254 + 0.5);
        s->properties->dpiHeight = int(yppm * 0.0254 + 0.5);
    }
    // These transforms bring every colour type to 8-bit B, G, R, A: expand palettes, low-bit grey
    // and tRNS, strip 16 bits to 8, spread grey to RGB, swap to BGR, and add opaque alpha where
    // none is stored.
    png_set_expand(s->png);
    png_set_strip_16(s->png);
    png_set_gray_to_rgb(s->png);
    png_set_bgr(s->png);
    png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
    // 1 for a plain image, 7 for Adam7. Each pass reads every row into the same sink rows, and
    // libpng fills in that pass's pixels over the earlier ones.
    const int passes = png_set_interlace_handling(s->png);
    // Applies the transforms to info, so the rows libpng writes match the sink's 4 * width layout.
    png_read_update_info(s->png, s->info);
    size_t stride = 0;
    unsigned char* rows = s->sink->Begin(int(width), int(height), bitsPerPixel, stride);
    if (rows == nullptr) {
        s->result = CGImageResult::kRefused;
        return;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(s->png, rows + y * stride, nullptr);
    }
    s->result = CGImageResult::kDecoded;
}

struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const CGImage* image = nullptr;
    const CGImageDestinationProperties* properties = nullptr;
    // Grows as WriteData appends; EncodePNG frees it whether or not encoding finished.
    ByteBlock* out = nullptr;
    unsigned char* row = nullptr;  // RGB rows when alpha is ignored
    bool done = false;
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<ByteBlock*>(png_get_io_ptr(png));
    // A failed append ends the encode through the jump, with done still false.
    if (!out->Append(data, length)) png_error(png, "out of memory");
}

// No-op: output stays in memory until libpng is finished.
void Flush(png_structp) {}

void EncodeJumping(PngWrite* s) {
    if (setjmp(png_jmpbuf(s->png))) return;
    const CGImage& image = *s->image;
    png_set_write_fn(s->png, s->out, WriteData, Flush);
    // Always 8 bits per sample, non-interlaced: RGB when alpha is ignored, RGBA otherwise.
    png_set_IHDR(s->png, s->info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 image.ignoreAlpha ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s->properties->dpiWidth > 0 && s->properties->dpiHeight > 0) {
        // Dots per inch to pixels per metre: 72 / 0.0254 = 2834.6 rounds to 2835.
        png_set_pHYs(s->png, s->info, png_uint_32(std::lround(s->properties->dpiWidth / 0.0254)),
                     png_uint_32(std::lround(s->properties->dpiHeight / 0.0254)), PNG_RESOLUTION_METER);
    }
    png_write_info(s->png, s->info);
    // These are set after the header, as transforms on the rows given below: input B, G, R is
    // reordered to R, G, B.
    png_set_bgr(s->png);
    // On writing, the filler marks the fourth byte of each pixel as padding, so the 4-byte rows
    // are stored as 3-byte RGB.
    if (image.ignoreAlpha) png_set_filler(s->png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(s->png, const_cast<png_bytep>(image.data + size_t(y) * image.stride));
    }
    png_write_end(s->png, s->info);
    s->done = true;
}

}  // namespace

CGImageResult DecodePNG(DataReader& reader, CGImageSink& sink, CGImageProperties& properties) {
    PngRead s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
    if (s.png == nullptr) return CGImageResult::kNoImage;
    s.info = png_create_info_struct(s.png);
    s.reader = &reader;
    s.sink = &sink;
    s.properties = &properties;
    // Chunks above 8 MB are not read into memory (the default); sizes are
    // the sink's to refuse.
    png_set_user_limits(s.png, 0x7FFFFFFF, 0x7FFFFFFF);
    // Without an info struct nothing is decoded and the result stays kNoImage; destroy accepts a
    // null info pointer.
    if (s.info != nullptr) DecodeJumping(&s);
    png_destroy_read_struct(&s.png, s.info != nullptr ? &s.info : nullptr, nullptr);
    return s.result;
}

bool EncodePNG(const CGImage& image, const CGImageDestinationProperties& properties, std::vector<unsigned char>& bytes) {
    ByteBlock out;
    PngWrite s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
    if (s.png == nullptr) return false;
    s.info = png_create_info_struct(s.png);
    s.image = &image;
    s.properties = &properties;
    s.out = &out;
    if (s.info != nullptr) EncodeJumping(&s);
    png_destroy_write_struct(&s.png, s.info != nullptr ? &s.info : nullptr);
    // Bytes are copied only after a finished encode; the block is freed on every path.
    if (s.done) bytes.assign(out.data, out.data + out.size);
    out.Free();
    return s.done;
}

}  // namespace platform::imageio
