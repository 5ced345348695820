/*
 * Each B8G8R8A8 entry point tries the matrix converter first. If it declines, YUV420P falls back
 * to studio-range BT.601 arithmetic and YUVJ420P to full range.
 */
#include "library/image/convert/convert_yuv_to_rgb.h"

bool LConvertYUV420PToB8G8R8A8CCIR(LImageBuffer& dst, const LImageBuffer& src) {
    if (LConvertYUV420PToB8G8R8A8vImage(dst, src)) return true;
    return LConvertYUV420PTo<LPFB8G8R8A8, LConvertYUVBaseBT601CCIR>(dst, src);
}

bool LConvertYUVJ420PToB8G8R8A8(LImageBuffer& dst, const LImageBuffer& src) {
    if (LConvertYUV420PToB8G8R8A8vImage(dst, src)) return true;
    return LConvertYUV420PTo<LPFB8G8R8A8, LConvertYUVBaseBT601>(dst, src);
}
