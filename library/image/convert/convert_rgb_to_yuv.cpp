/*
 * Binds the B8G8R8A8 entry points to BT.601 arithmetic: YUYV422 and YUV420P take the studio-range
 * converter, and YUVJ420P takes the full-range one.
 */
#include "library/image/convert/convert_rgb_to_yuv.h"

bool LConvertB8G8R8A8ToYUYV422(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertRGBToYUYV422<LPFB8G8R8A8, LConvertRGBToYUV420PBT601>(dst, src);
}

bool LConvertB8G8R8A8ToYUV420P(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertB8G8R8A8ToYUV420P<LConvertRGBToYUV420PBT601>(dst, src);
}

bool LConvertB8G8R8A8ToYUVJ420P(LImageBuffer& dst, const LImageBuffer& src) {
    return LConvertB8G8R8A8ToYUV420P<LConvertRGBToYUVJ420PBT601>(dst, src);
}
