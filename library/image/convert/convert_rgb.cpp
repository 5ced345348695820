/*
 * Holds the non-template parts of RGB conversion: a whole-image byte mapper for the 32-bit pairs,
 * the word-based B8G8R8 to B8G8R8A8 run, and the checks the templates call before iterating
 * scanlines.
 */
#include "library/image/convert/convert_rgb.h"

#include <cstring>

namespace {

// Runs a byte mapping over every pixel of two images, each with its own stride.
template <class Map>
bool MapImage(LImageBuffer& dst, const LImageBuffer& src, int dstBytes, int srcBytes, Map map) {
    unsigned char* to = dst.GetData();
    const unsigned char* from = src.GetData();
    // An image without pixels in main memory yields false with nothing written.
    if (to == nullptr || from == nullptr) return false;
    const uint64_t width = uint64_t(src.GetWidthPixels());
    for (uint64_t y = 0; y < uint64_t(src.GetHeightPixels()); ++y) {
        // Each side uses its own stride; with a 4000-byte destination stride, row 2 starts at byte
        // 8000.
        unsigned char* d = to + y * dst.GetWidthBytes();
        const unsigned char* s = from + y * src.GetWidthBytes();
        for (uint64_t x = 0; x < width; ++x) map(d + x * dstBytes, s + x * srcBytes);
    }
    return true;
}

}  // namespace

void ConvertPixelsRGB_To_RGBA(LPFB8G8R8A8* dst, const LPFB8G8R8* src, uint64_t count) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
    unsigned char* out = reinterpret_cast<unsigned char*>(dst);
    uint64_t i = 0;
    // With count 9, one block of eight runs, reading at most 25 of the 27 source bytes, and the
    // ninth pixel goes through Set. With count 8, all eight pixels use Set.
    for (; count - i > 8; i += 8) {
        for (int k = 0; k < 8; ++k) {
            uint32_t word;
            memcpy(&word, in + 3 * (i + k), 4);
            // The OR sets the word's top byte to 255; on little-endian hosts that is the fourth
            // byte in memory.
            word |= 0xFF000000u;
            memcpy(out + 4 * (i + k), &word, 4);
        }
    }
    for (; i < count; ++i) dst[i].Set(src[i]);
}

bool LConvertPixelFormatRGBRefuses(const LImageBuffer& dst, const LImageBuffer& src) {
    if (!src.GetFormat().IsSameSize(dst.GetFormat())) return true;
    return !LPixelFormatIsRGB(src.GetPixelFormat()) || !LPixelFormatIsRGB(dst.GetPixelFormat());
}

bool LConvertPixelFormatRGBWhole(LImageBuffer& dst, const LImageBuffer& src) {
    const pixelformat_t from = src.GetPixelFormat();
    const pixelformat_t to = dst.GetPixelFormat();
    // Red and blue trade places: bytes {10, 20, 30, 40} become {30, 20, 10, 40}.
    const bool swap = (from == kPixelFormatB8G8R8A8 && to == kPixelFormatR8G8B8A8) ||
                      (from == kPixelFormatR8G8B8A8 && to == kPixelFormatB8G8R8A8);
    if (swap) {
        return MapImage(dst, src, 4, 4, [](unsigned char* d, const unsigned char* s) {
            const unsigned char pixel[4] = {s[2], s[1], s[0], s[3]};
            memcpy(d, pixel, 4);
        });
    }
    if (from == kPixelFormatB8G8R8A8 && to == kPixelFormatB8G8R8) {
        // The first three bytes are kept and the fourth is dropped.
        return MapImage(dst, src, 3, 4, [](unsigned char* d, const unsigned char* s) { memcpy(d, s, 3); });
    }
    if (from == kPixelFormatR8G8B8A8 && to == kPixelFormatB8G8R8) {
        return MapImage(dst, src, 3, 4, [](unsigned char* d, const unsigned char* s) {
            const unsigned char pixel[3] = {s[2], s[1], s[0]};
            memcpy(d, pixel, 3);
        });
    }
    return false;
}

bool LConvertPixelFormatRGBtoRGBA(LImageBuffer& dst, const LImageBuffer& src) {
    if (LConvertPixelFormatRGBRefuses(dst, src)) return false;
    if (src.GetPixelFormat() == kPixelFormatB8G8R8 && dst.GetPixelFormat() == kPixelFormatB8G8R8A8) {
        const bool done = MapImage(dst, src, 4, 3, [](unsigned char* d, const unsigned char* s) {
            const unsigned char pixel[4] = {s[0], s[1], s[2], 255};
            memcpy(d, pixel, 4);
        });
        // When either image has no main-memory pixels, the scanline path below is tried instead.
        if (done) return true;
    }
    const uint64_t width = uint64_t(src.GetWidthPixels());
    LImageScanlineIterator to(dst, 0);
    LImageScanlineConstIterator from(src, 0);
    for (; to.IsValid() && from.IsValid(); to.Next(), from.Next()) {
        ConvertPixelsRGB_To_RGBA(reinterpret_cast<LPFB8G8R8A8*>(to.Get()),
                                 reinterpret_cast<const LPFB8G8R8*>(from.Get()), width);
    }
    return true;
}
