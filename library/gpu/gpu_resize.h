#pragma once
// Bicubic scaling on the GPU: growing in both directions is one pass of the
// bicubic function; otherwise a horizontal and a vertical pass, each either
// growing bicubically or shrinking through a cubic kernel whose taps merge
// pairs of neighbouring samples into one filtered fetch.

#include "library/image/format/float4.h"

class LImageBuffer;

// The kernel as the shader takes it: vector 0 (source width, height,
// 1 / weight sum, 0), vector 1 (1 / source width, 1 / source height, 0, 0),
// vector 2 the UV plane's (width, height, 1 / width, 1 / height) for NV12,
// vectors 3 to 29 the taps (x offset, y offset, weight, 0), offsets in
// texture coordinates.
struct LGPUKernel {
    static constexpr int kTaps = 27;
    static constexpr int kFirstTap = 3;
    LFloat4 vectors[30];
};
static_assert(sizeof(LGPUKernel) == 480);

// B8G8R8A8 or NV12 sources into a target of the source's pixel format and
// the size given.
bool LGPUResizeImageStretchBicubic(LImageBuffer& target, const LImageBuffer& source, int width, int height);
// The taps of one axis for a reduction from sourceSize to targetSize, and
// their weight sum; size 0 gives one tap of weight 1.
void LGPUCalculateCubicKernel(LGPUKernel& kernel, float& weightSum, int sourceSize, int targetSize, bool horizontal);
// 1.5 x^3 - 2.5 x^2 + 1: the central segment of the cubic convolution kernel
// with a = -0.5, for x from 0 to 1.
double LGPUCalculateCubicSpline0To1(double x);
