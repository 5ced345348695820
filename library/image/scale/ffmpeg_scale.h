#pragma once
// Scaling of planar YUV 4:2:0 images with libswscale, opened at run time by
// the FFmpeg loader. Without it every call fails cleanly and the destination
// is left unwritten. The three forwarders bear libswscale's names and
// arguments (pixel formats as FFmpeg's numbers) and call it through the loader.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"

struct SwsContext;
struct SwsFilter;

// libswscale's bicubic filter.
constexpr int kLSwsBicubic = 4;

// FFmpeg's pixel-format number (of the generation the loader opens) for a
// pixel format; -1 for none. Both 1-5-5-5 layouts give the same number.
int LPixelFormatToFFMPEG(pixelformat_t format);

// Planar 4:2:0 only, source and destination of one pixel format. The slot
// (may be null) keeps a context between calls: a held context is used as it
// is; an empty slot receives the new one, which the caller then frees with
// sws_freeContext; without a slot the context lives for the call.
bool LImageScaleYUV420FFMPEG(LImageBuffer& destination, const LImageBuffer& source, int flags, void** slot);

SwsContext* sws_getContext(int sourceWidth, int sourceHeight, int sourceFormat, int destinationWidth,
                           int destinationHeight, int destinationFormat, int flags, SwsFilter* sourceFilter,
                           SwsFilter* destinationFilter, const double* parameters);
// -1 at once for a null context, plane array, first plane or stride array.
int sws_scale(SwsContext* context, const uint8_t* const sourcePlanes[], const int sourceStrides[], int firstRow,
              int rows, uint8_t* const destinationPlanes[], const int destinationStrides[]);
void sws_freeContext(SwsContext* context);
