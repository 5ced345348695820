#pragma once
// Conversion between B8G8R8A8 and planar 4:2:0 by floating-point matrices
// and pixel ranges, the fast path of those pairs: ITU-R BT.709-2 for images
// of 921600 pixels and more (1280 x 720 and larger), BT.601-4 below. It is
// computed in 16-bit fixed point, rounded to nearest; each chroma sample is
// the average of the pixels it covers.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"

struct LYpCbCrPixelRange {
    int32_t Yp_bias;
    int32_t CbCr_bias;
    int32_t YpRangeMax;
    int32_t CbCrRangeMax;
    int32_t YpMax;
    int32_t YpMin;
    int32_t CbCrMax;
    int32_t CbCrMin;
};

struct LRGBToYpCbCrMatrix {
    float R_Yp, G_Yp, B_Yp;
    float R_Cb, G_Cb, B_Cb_R_Cr;
    float G_Cr, B_Cr;
};

struct LYpCbCrToRGBMatrix {
    float Yp, Cr_R, Cr_G, Cb_G, Cb_B;
};

extern const LYpCbCrPixelRange kLYpCbCrPixelRangeFull;
extern const LYpCbCrPixelRange kLYpCbCrPixelRangeVideoUnclamped;
extern const LRGBToYpCbCrMatrix kLRGBToYpCbCrMatrixBT709;
extern const LRGBToYpCbCrMatrix kLRGBToYpCbCrMatrixBT601;
extern const LYpCbCrToRGBMatrix kLYpCbCrToRGBMatrixBT709;
extern const LYpCbCrToRGBMatrix kLYpCbCrToRGBMatrixBT601;

// From this many pixels on, the BT.709 matrices serve.
constexpr int64_t kLYpCbCrHDPixels = 921600;

// Whole images, same size: the B8G8R8A8 pixels into the three planes, and
// the planes into B8G8R8A8 pixels with alpha 255. False, with nothing
// written, when the pixels or a plane cannot be had.
bool LYpCbCrConvertFromBGRA(LImageBuffer& dst, const LImageBuffer& src, const LRGBToYpCbCrMatrix& matrix,
                            const LYpCbCrPixelRange& range);
bool LYpCbCrConvertToBGRA(LImageBuffer& dst, const LImageBuffer& src, const LYpCbCrToRGBMatrix& matrix,
                          const LYpCbCrPixelRange& range);
