#pragma once
// Conversions between the YUV layouts without going through RGB: NV12 to and
// from planar 4:2:0, packed 4:2:2 to and from planar 4:2:0, and planar 4:2:0
// between studio range (YUV420P) and full range (YUVJ420P).

#include "library/image/buffer/image_buffer.h"

// Allocates the destination anew as YUV420P of the source's size, every row
// at a multiple of 16 bytes, whatever it held before.
bool LConvertNV12ToYUV420P(LImageBuffer& dst, const LImageBuffer& src);
// De-interleaves rows chroma rows of count U, V pairs.
void LConvertNV12ToYUV420PChroma(const unsigned char* uv, unsigned char* u, unsigned char* v, unsigned int rows,
                                 unsigned long count, unsigned long uvStride, unsigned long uStride,
                                 unsigned long vStride);
// From YUV420P only; a source that cannot be read leaves a valid destination
// magenta.
bool LConvertYUV420PToNV12(LImageBuffer& dst, const LImageBuffer& src);
// The chroma of the 4:2:0 image comes from the even rows alone.
bool LConvertYUYV422ToYUV420P(LImageBuffer& dst, const LImageBuffer& src);
// An odd last pixel's group repeats the row's last luma sample.
bool LConvertYUV420PToYUYV422(LImageBuffer& dst, const LImageBuffer& src);
// The range conversions cover the rows and columns both images have; out of
// range samples are clamped. Always true.
bool LConvertYUV420PToYUVJ420P(LImageBuffer& dst, const LImageBuffer& src);
bool LConvertYUVJ420PToYUV420P(LImageBuffer& dst, const LImageBuffer& src);
// One full-range chroma sample in studio range, never below 16.
int C_JPEG_TO_CCIR(int c);
