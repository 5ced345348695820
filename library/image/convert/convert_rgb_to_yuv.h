#pragma once
// RGB images into planar 4:2:0 (YUV420P studio range, YUVJ420P full range)
// and packed 4:2:2 (YUYV422, always studio range). Each chroma sample is the
// average of the pixels it covers (up to 2 x 2 for 4:2:0, a pair for 4:2:2).
// B8G8R8A8 sources of even height go through the matrix converter first.

#include <type_traits>

#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/yuv_arithmetic.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_scanline_iterator.h"

// The matrix path: true when it converted the whole image.
bool LConvertB8G8R8A8ToYUV420PvImage(LImageBuffer& dst, const LImageBuffer& src);

namespace LRGBToYUVDetail {

// Y of each pixel of a row pair (or a single row) into the luma rows; U and V
// of every block of up to 2 x 2 pixels into the chroma rows.
template <class Px, class Conv>
void ConvertRows(const Px* top, const Px* bottom, unsigned char* lumaTop, unsigned char* lumaBottom,
                 unsigned char* u, unsigned char* v, int width) {
    const int rowShift = bottom != nullptr ? 1 : 0;
    int x = 0;
    for (; width - x >= 2; x += 2) {
        int r = top[x].GetR() + top[x + 1].GetR();
        int g = top[x].GetG() + top[x + 1].GetG();
        int b = top[x].GetB() + top[x + 1].GetB();
        lumaTop[x] = Conv::RGBToY(top[x].GetR(), top[x].GetG(), top[x].GetB());
        lumaTop[x + 1] = Conv::RGBToY(top[x + 1].GetR(), top[x + 1].GetG(), top[x + 1].GetB());
        if (bottom != nullptr) {
            r += bottom[x].GetR() + bottom[x + 1].GetR();
            g += bottom[x].GetG() + bottom[x + 1].GetG();
            b += bottom[x].GetB() + bottom[x + 1].GetB();
            lumaBottom[x] = Conv::RGBToY(bottom[x].GetR(), bottom[x].GetG(), bottom[x].GetB());
            lumaBottom[x + 1] = Conv::RGBToY(bottom[x + 1].GetR(), bottom[x + 1].GetG(), bottom[x + 1].GetB());
        }
        u[x / 2] = Conv::RGBToU(r, g, b, 1 + rowShift);
        v[x / 2] = Conv::RGBToV(r, g, b, 1 + rowShift);
    }
    if (x == width) return;
    int r = top[x].GetR();
    int g = top[x].GetG();
    int b = top[x].GetB();
    lumaTop[x] = Conv::RGBToY(r, g, b);
    if (bottom != nullptr) {
        lumaBottom[x] = Conv::RGBToY(bottom[x].GetR(), bottom[x].GetG(), bottom[x].GetB());
        r += bottom[x].GetR();
        g += bottom[x].GetG();
        b += bottom[x].GetB();
    }
    u[x / 2] = Conv::RGBToU(r, g, b, rowShift);
    v[x / 2] = Conv::RGBToV(r, g, b, rowShift);
}

}  // namespace LRGBToYUVDetail

// RGB to planar 4:2:0. The destination may be YUV420P or YUVJ420P whatever
// Conv is: the range comes from Conv.
template <class Px, class Conv>
bool LConvertRGBToYUV420P(LImageBuffer& dst, const LImageBuffer& src) {
    if constexpr (std::is_same_v<Px, LPFB8G8R8A8>) {
        if (LConvertB8G8R8A8ToYUV420PvImage(dst, src)) return true;
    }
    if (!src.GetFormat().IsSameSize(dst.GetFormat()) || src.GetPixelFormat() != Px::Type()) return false;
    if (dst.GetPixelFormat() != kPixelFormatYUV420P && dst.GetPixelFormat() != kPixelFormatYUVJ420P) return false;
    LImageScanlineConstIterator source(src, 0);
    LImageScanlineIterator luma(dst, 0);
    LImageScanlineIteratorU planeU(dst, 0);
    LImageScanlineIteratorV planeV(dst, 0);
    const int width = src.GetWidthPixels();
    int rows = src.GetHeightPixels();
    const auto allValid = [&] { return source.IsValid() && luma.IsValid() && planeU.IsValid() && planeV.IsValid(); };
    for (; rows >= 2; rows -= 2) {
        if (!allValid()) return false;
        const Px* top = reinterpret_cast<const Px*>(source.Get());
        unsigned char* lumaTop = luma.Get();
        source.Next();
        luma.Next();
        LRGBToYUVDetail::ConvertRows<Px, Conv>(top, reinterpret_cast<const Px*>(source.Get()), lumaTop, luma.Get(),
                                                planeU.Get(), planeV.Get(), width);
        source.Next();
        luma.Next();
        planeU.Next();
        planeV.Next();
    }
    if (rows == 1) {
        if (!allValid()) return false;
        LRGBToYUVDetail::ConvertRows<Px, Conv>(reinterpret_cast<const Px*>(source.Get()), nullptr, luma.Get(),
                                                nullptr, planeU.Get(), planeV.Get(), width);
    }
    return true;
}

// RGB to packed 4:2:2: groups Y0, U, Y1, V; an odd last pixel gets a whole
// group of its own with its Y twice.
template <class Px, class Conv>
bool LConvertRGBToYUYV422(LImageBuffer& dst, const LImageBuffer& src) {
    if (!src.GetFormat().IsSameSize(dst.GetFormat()) || src.GetPixelFormat() != Px::Type()) return false;
    if (dst.GetPixelFormat() != kPixelFormatYUYV422) return false;
    LImageScanlineConstIterator source(src, 0);
    LImageScanlineIterator packed(dst, 0);
    if (!source.IsValid() || !packed.IsValid()) return false;
    const int width = src.GetWidthPixels();
    for (; source.IsValid() && packed.IsValid(); source.Next(), packed.Next()) {
        const Px* p = reinterpret_cast<const Px*>(source.Get());
        unsigned char* out = packed.Get();
        int x = 0;
        for (; width - x >= 2; x += 2, out += 4) {
            const int r = p[x].GetR() + p[x + 1].GetR();
            const int g = p[x].GetG() + p[x + 1].GetG();
            const int b = p[x].GetB() + p[x + 1].GetB();
            out[0] = Conv::RGBToY(p[x].GetR(), p[x].GetG(), p[x].GetB());
            out[1] = Conv::RGBToU(r, g, b, 1);
            out[2] = Conv::RGBToY(p[x + 1].GetR(), p[x + 1].GetG(), p[x + 1].GetB());
            out[3] = Conv::RGBToV(r, g, b, 1);
        }
        if (x < width) {
            const int r = p[x].GetR();
            const int g = p[x].GetG();
            const int b = p[x].GetB();
            out[0] = Conv::RGBToY(r, g, b);
            out[1] = Conv::RGBToU(r, g, b, 0);
            out[2] = out[0];
            out[3] = Conv::RGBToV(r, g, b, 0);
        }
    }
    return true;
}

// The table's entries, one per source pixel type.
template <class Px>
bool LConvertRGBToYUV420P(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertRGBToYUV420P<Px, LConvertRGBToYUV420PBT601>(dst, src);
}
template <class Px>
bool LConvertRGBToYUVJ420P(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertRGBToYUV420P<Px, LConvertRGBToYUVJ420PBT601>(dst, src);
}
template <class Px>
bool LConvertRGBToYUYV422(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertRGBToYUYV422<Px, LConvertRGBToYUV420PBT601>(dst, src);
}

// The worker over B8G8R8A8 tries the matrix path before its own.
template <class Conv>
bool LConvertB8G8R8A8ToYUV420P(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertRGBToYUV420P<LPFB8G8R8A8, Conv>(dst, src);
}
bool LConvertB8G8R8A8ToYUYV422(LImageBuffer& dst, const LImageBuffer& src);
bool LConvertB8G8R8A8ToYUV420P(LImageBuffer& dst, const LImageBuffer& src);
bool LConvertB8G8R8A8ToYUVJ420P(LImageBuffer& dst, const LImageBuffer& src);
