#pragma once
// Resizes one image into another of the same pixel format and a different
// size; the destination's format is set before the call. Paths by where the
// pixels live and by format: the GPU, the cubic resampler for B8G8R8A8 and
// planar 4:2:0, drawing through a B8G8R8A8 working image for the other RGB
// formats, nearest neighbour, or libswscale.

#include "library/image/buffer/image_buffer.h"
#include "library/system/threads/process_interface.h"

// How an image is drawn into a rectangle; the bicubic entry asks for 4.
using LImageInterpolationMode = int;
constexpr LImageInterpolationMode kLImageInterpolationBicubic = 4;

// RGB sources only; anything else is left alone.
void LImageScaleNearestNeighbor(LImageBuffer& destination, const LImageBuffer& source);
// Allocates the destination for its format (memory that fits is reused)
// unless the GPU did the work. YUYV422 and NV12 sources in memory are not
// scaled.
void LImageScaleBicubic(LImageBuffer& destination, const LImageBuffer& source);

void LImageScaleBGRABicubic(LImageBuffer& destination, const LImageBuffer& source, void** slot);
bool LImageScaleBGRA(LImageBuffer& destination, const LImageBuffer& source, LImageInterpolationMode mode,
                     void** slot);
bool LImageScaleApplevImageBGRA(LImageBuffer& destination, const LImageBuffer& source);
void LImageScaleYUV420Bicubic(LImageBuffer& destination, const LImageBuffer& source, void** slot);
bool LImageScaleApplevImageYUV420P(LImageBuffer& destination, const LImageBuffer& source);
void LImageScaleBGRANoFiltering(LImageBuffer& destination, const LImageBuffer& source);
