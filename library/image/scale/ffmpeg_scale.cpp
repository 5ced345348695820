/*
 * Scales planar 4:2:0 images through libswscale and forwards libswscale's three calls to the
 * loader. LImageScaleYUV420FFMPEG checks the formats, takes or makes a context, gathers the three
 * planes of both images, hands them to sws_scale, then frees the context or parks it in the
 * caller's slot. sws_getContext and sws_freeContext look their entry up by name in the libswscale
 * handle on every call, while sws_scale uses the entry the loader resolved once.
 */
#include "library/image/scale/ffmpeg_scale.h"

#include <libavutil/pixfmt.h>

#include <climits>

#include "library/image/iterate/image_scanline_iterator.h"
#include "library/image/scale/ffmpeg_manager.h"

namespace {

using GetContextFunction = SwsContext*(int, int, AVPixelFormat, int, int, AVPixelFormat, int, SwsFilter*, SwsFilter*,
                                       const double*);
using FreeContextFunction = void(SwsContext*);

bool IsPlanar420(pixelformat_t format) { return format == kPixelFormatYUV420P || format == kPixelFormatYUVJ420P; }

// The unused fourth slot stays null with a zero stride, so the arrays handed on carry only the
// three planes.
struct Planes {
    uint8_t* data[4] = {};
    int strides[4] = {};
};

// The Y, U and V planes from their first rows, or false when one cannot be
// reached or its stride does not fit libswscale's int.
bool TakePlanes(const LImageBuffer& image, Planes& planes) {
    LImageScanlineConstIterator luma(image, 0);
    LImageScanlineIteratorU planeU(image, 0);
    LImageScanlineIteratorV planeV(image, 0);
    if (!luma.IsValid() || !planeU.IsValid() || !planeV.IsValid()) return false;
    // Strides are checked before any pointer is stored, so planes is left untouched on failure; a
    // stride of 3,000,000,000 bytes, above INT_MAX, rejects the image.
    const uint64_t strides[3] = {image.GetWidthBytes(), image.GetWidthBytesPlanarU(), image.GetWidthBytesPlanarV()};
    for (uint64_t stride : strides) {
        if (stride > uint64_t(INT_MAX)) return false;
    }
    planes.data[0] = const_cast<uint8_t*>(luma.Get());
    planes.data[1] = planeU.Get();
    planes.data[2] = planeV.Get();
    for (int i = 0; i < 3; ++i) planes.strides[i] = int(strides[i]);
    return true;
}

}  // namespace

int LPixelFormatToFFMPEG(pixelformat_t format) {
    switch (format) {
        case kPixelFormatB8G8R8A8: return AV_PIX_FMT_BGRA;
        case kPixelFormatB8G8R8: return AV_PIX_FMT_BGR24;
        case kPixelFormatB5G6R5: return AV_PIX_FMT_RGB565LE;
        case kPixelFormatB5G5R5A1:
        case kPixelFormatB5G5R5X1: return AV_PIX_FMT_RGB555LE;
        case kPixelFormatR8G8B8A8: return AV_PIX_FMT_RGBA;
        case kPixelFormatR8G8B8: return AV_PIX_FMT_RGB24;
        case kPixelFormatYUYV422: return AV_PIX_FMT_YUYV422;
        case kPixelFormatYUV420P: return AV_PIX_FMT_YUV420P;
        case kPixelFormatYUVJ420P: return AV_PIX_FMT_YUVJ420P;
        case kPixelFormatNV12: return AV_PIX_FMT_NV12;
        default: return -1;
    }
}

bool LImageScaleYUV420FFMPEG(LImageBuffer& destination, const LImageBuffer& source, int flags, void** slot) {
    // Packed 4:2:2 and NV12 do not have the three planes libswscale would be
    // handed here, so only planar 4:2:0 is taken.
    if (!destination.IsValid() || !IsPlanar420(destination.GetPixelFormat())) return false;
    // One FFmpeg format number serves both sides of the context, so a YUV420P source scaled into a
    // YUVJ420P destination is refused.
    if (source.GetPixelFormat() != destination.GetPixelFormat()) return false;
    SwsContext* context = slot != nullptr ? static_cast<SwsContext*>(*slot) : nullptr;
    const bool held = context != nullptr;
    if (!held) {
        const int format = LPixelFormatToFFMPEG(destination.GetPixelFormat());
        context = sws_getContext(source.GetWidthPixels(), source.GetHeightPixels(), format,
                                 destination.GetWidthPixels(), destination.GetHeightPixels(), format, flags, nullptr,
                                 nullptr, nullptr);
        if (context == nullptr) return false;
    }
    Planes from;
    Planes to;
    // rows stays -1 when either image's planes cannot be taken, which makes the call fail; the
    // context is still freed or kept below.
    int rows = -1;
    if (TakePlanes(source, from) && TakePlanes(destination, to)) {
        rows = sws_scale(context, from.data, from.strides, 0, source.GetHeightPixels(), to.data, to.strides);
    }
    // Without a slot the context is freed now; a new context goes into an empty slot even when
    // scaling failed, and a held one is left there untouched.
    if (slot == nullptr) {
        sws_freeContext(context);
    } else if (!held) {
        *slot = context;
    }
    // sws_scale answers the height of the output slice, so any positive count is success.
    return rows > 0;
}

SwsContext* sws_getContext(int sourceWidth, int sourceHeight, int sourceFormat, int destinationWidth,
                           int destinationHeight, int destinationFormat, int flags, SwsFilter* sourceFilter,
                           SwsFilter* destinationFilter, const double* parameters) {
    GetContextFunction* function = nullptr;
    // The entry is looked up by name on each call; when the lookup fails no context is made and
    // null comes back.
    if (!LDLLLoadFunction(LFFMPEGManager::GetSWScaleDLL(), "sws_getContext", &function)) return nullptr;
    return function(sourceWidth, sourceHeight, AVPixelFormat(sourceFormat), destinationWidth, destinationHeight,
                    AVPixelFormat(destinationFormat), flags, sourceFilter, destinationFilter, parameters);
}

int sws_scale(SwsContext* context, const uint8_t* const sourcePlanes[], const int sourceStrides[], int firstRow,
              int rows, uint8_t* const destinationPlanes[], const int destinationStrides[]) {
    // Only the first plane of each side is checked; the others are passed on as given.
    if (context == nullptr || sourcePlanes == nullptr || sourcePlanes[0] == nullptr || sourceStrides == nullptr) {
        return -1;
    }
    if (destinationPlanes == nullptr || destinationPlanes[0] == nullptr || destinationStrides == nullptr) return -1;
    // Unlike its two neighbours, this call uses the entry point the loader resolved, so it yields
    // -1 while the loader has none.
    LFFMPEGManager::SwsScaleFunction* function = LFFMPEGManager::GetInstance()->sws_scale;
    if (function == nullptr) return -1;
    return function(context, sourcePlanes, sourceStrides, firstRow, rows, destinationPlanes, destinationStrides);
}

void sws_freeContext(SwsContext* context) {
    FreeContextFunction* function = nullptr;
    // When the entry cannot be found nothing is called and the context is not released.
    if (LDLLLoadFunction(LFFMPEGManager::GetSWScaleDLL(), "sws_freeContext", &function)) function(context);
}
