#pragma once
// Conversion between the seven RGB layouts, instantiated per pair of pixel
// types so the per-pixel Set is a direct call. The commonest 32-bit pairs
// (swapping red and blue, dropping alpha into B8G8R8, adding it to B8G8R8)
// take whole-image byte loops first; they give the same bytes as the rows.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_scanline_iterator.h"

// dst[i].Set(src[i]) for count pixels, in blocks of eight, then one by one.
template <class D, class S>
void ConvertPixels(D* dst, const S* src, uint64_t count) {
    uint64_t i = 0;
    for (; count - i >= 8; i += 8) {
        for (int k = 0; k < 8; ++k) dst[i + k].Set(src[i + k]);
    }
    for (; i < count; ++i) dst[i].Set(src[i]);
}

// The three source bytes in their order and 255. Eight pixels at a time are
// read as four-byte words while more than eight remain, so the word of the
// last pixel read never passes the end of the run.
void ConvertPixelsRGB_To_RGBA(LPFB8G8R8A8* dst, const LPFB8G8R8* src, uint64_t count);

// Same size and RGB formats on both sides, else false and nothing converted.
bool LConvertPixelFormatRGBRefuses(const LImageBuffer& dst, const LImageBuffer& src);
// The whole-image loops of the 32-bit pairs; false when the pair is none of them.
bool LConvertPixelFormatRGBWhole(LImageBuffer& dst, const LImageBuffer& src);

template <class D, class S>
bool LConvertPixelFormatRGB(LImageBuffer& dst, const LImageBuffer& src) {
    if (LConvertPixelFormatRGBRefuses(dst, src)) return false;
    if (LConvertPixelFormatRGBWhole(dst, src)) return true;
    const uint64_t width = uint64_t(src.GetWidthPixels());
    LImageScanlineIterator to(dst, 0);
    LImageScanlineConstIterator from(src, 0);
    for (; to.IsValid() && from.IsValid(); to.Next(), from.Next()) {
        ConvertPixels(reinterpret_cast<D*>(to.Get()), reinterpret_cast<const S*>(from.Get()), width);
    }
    return true;
}

// B8G8R8 to B8G8R8A8 and R8G8B8 to R8G8B8A8: the colour bytes keep their order.
bool LConvertPixelFormatRGBtoRGBA(LImageBuffer& dst, const LImageBuffer& src);
