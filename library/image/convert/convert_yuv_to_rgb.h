#pragma once
// Planar 4:2:0 (YUV420P studio range, YUVJ420P full range) and packed 4:2:2
// (read as studio range) into the RGB layouts. Each pixel is built as a
// B8G8R8 value and stored through the destination type's Set, so alpha
// becomes opaque. The chroma terms are computed once per chroma sample.
// B8G8R8A8 output from 4:2:0 goes through the matrix converter first.

#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/yuv_arithmetic.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_scanline_iterator.h"

// The matrix path: true when it converted the whole image.
bool LConvertYUV420PToB8G8R8A8vImage(LImageBuffer& dst, const LImageBuffer& src);

namespace LYUVToRGBDetail {

template <class Px, class Base>
inline void Store(Px& out, int rAdd, int gAdd, int bAdd, int y, const unsigned char* crop) {
    LPFB8G8R8 pixel;
    int yTerm;
    Base::YUVToRGB2(rAdd, gAdd, bAdd, y, crop, pixel, yTerm);
    out.Set(pixel);
}

// One row pair (or a single row) sharing one chroma row.
template <class Px, class Base>
void ConvertRows(Px* top, Px* bottom, const unsigned char* lumaTop, const unsigned char* lumaBottom,
                 const unsigned char* u, const unsigned char* v, int width, const unsigned char* crop) {
    int rAdd, gAdd, bAdd, cb, cr;
    int x = 0;
    for (; width - x >= 2; x += 2) {
        Base::YUVToRGB1(u[x / 2], v[x / 2], rAdd, gAdd, bAdd, cb, cr);
        Store<Px, Base>(top[x], rAdd, gAdd, bAdd, lumaTop[x], crop);
        Store<Px, Base>(top[x + 1], rAdd, gAdd, bAdd, lumaTop[x + 1], crop);
        if (bottom != nullptr) {
            Store<Px, Base>(bottom[x], rAdd, gAdd, bAdd, lumaBottom[x], crop);
            Store<Px, Base>(bottom[x + 1], rAdd, gAdd, bAdd, lumaBottom[x + 1], crop);
        }
    }
    if (x == width) return;
    Base::YUVToRGB1(u[x / 2], v[x / 2], rAdd, gAdd, bAdd, cb, cr);
    Store<Px, Base>(top[x], rAdd, gAdd, bAdd, lumaTop[x], crop);
    if (bottom != nullptr) Store<Px, Base>(bottom[x], rAdd, gAdd, bAdd, lumaBottom[x], crop);
}

}  // namespace LYUVToRGBDetail

// The dispatcher gives both images one size and the right formats; a call
// that does not is refused rather than written past a row.
template <class Px, class Base>
bool LConvertYUV420PTo(LImageBuffer& dst, const LImageBuffer& src) {
    const pixelformat_t from = src.GetPixelFormat();
    if (from != kPixelFormatYUV420P && from != kPixelFormatYUVJ420P) return false;
    if (dst.GetPixelFormat() != Px::Type() || !src.GetFormat().IsSameSize(dst.GetFormat())) return false;
    const unsigned char* crop = Base::GetCropTable();
    LImageScanlineIterator out(dst, 0);
    LImageScanlineConstIterator luma(src, 0);
    LImageScanlineIteratorU planeU(src, 0);
    LImageScanlineIteratorV planeV(src, 0);
    if (!out.IsValid() || !luma.IsValid() || !planeU.IsValid() || !planeV.IsValid()) return false;
    const int width = src.GetWidthPixels();
    int rows = src.GetHeightPixels();
    for (; rows >= 2; rows -= 2) {
        Px* top = reinterpret_cast<Px*>(out.Get());
        const unsigned char* lumaTop = luma.Get();
        out.Next();
        luma.Next();
        LYUVToRGBDetail::ConvertRows<Px, Base>(top, reinterpret_cast<Px*>(out.Get()), lumaTop, luma.Get(),
                                                planeU.Get(), planeV.Get(), width, crop);
        out.Next();
        luma.Next();
        planeU.Next();
        planeV.Next();
    }
    if (rows == 1 && planeU.IsValid() && planeV.IsValid()) {
        LYUVToRGBDetail::ConvertRows<Px, Base>(reinterpret_cast<Px*>(out.Get()), nullptr, luma.Get(), nullptr,
                                                planeU.Get(), planeV.Get(), width, crop);
    }
    return true;
}

// Packed 4:2:2 to RGB. An odd last pixel takes the chroma of the row's last
// group and, as its luma, that group's third byte.
template <class Px, class Base>
bool LConvertYUYV422To(LImageBuffer& dst, const LImageBuffer& src) {
    if (!src.GetFormat().IsSameSize(dst.GetFormat()) || src.GetPixelFormat() != kPixelFormatYUYV422) return false;
    if (dst.GetPixelFormat() != Px::Type()) return false;
    LImageScanlineIterator out(dst, 0);
    LImageScanlineConstIterator packed(src, 0);
    if (!out.IsValid() || !packed.IsValid()) return false;
    const unsigned char* crop = Base::GetCropTable();
    const int width = src.GetWidthPixels();
    int rAdd, gAdd, bAdd, cb, cr;
    for (; out.IsValid() && packed.IsValid(); out.Next(), packed.Next()) {
        Px* p = reinterpret_cast<Px*>(out.Get());
        const unsigned char* group = packed.Get();
        int x = 0;
        for (; width - x >= 2; x += 2, group += 4) {
            Base::YUVToRGB1(group[1], group[3], rAdd, gAdd, bAdd, cb, cr);
            LYUVToRGBDetail::Store<Px, Base>(p[x], rAdd, gAdd, bAdd, group[0], crop);
            LYUVToRGBDetail::Store<Px, Base>(p[x + 1], rAdd, gAdd, bAdd, group[2], crop);
        }
        if (x < width) {
            Base::YUVToRGB1(group[1], group[3], rAdd, gAdd, bAdd, cb, cr);
            LYUVToRGBDetail::Store<Px, Base>(p[x], rAdd, gAdd, bAdd, group[2], crop);
        }
    }
    return true;
}

// The table's entries.
template <class Px>
bool LConvertYUYV422To(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertYUYV422To<Px, LConvertYUVBaseBT601CCIR>(dst, src);
}
bool LConvertYUV420PToB8G8R8A8CCIR(LImageBuffer& dst, const LImageBuffer& src);
bool LConvertYUVJ420PToB8G8R8A8(LImageBuffer& dst, const LImageBuffer& src);
