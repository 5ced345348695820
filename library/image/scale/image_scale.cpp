/*
 * Resizes images by picking a path from where the pixels live and their format. LImageScaleBicubic
 * tries the GPU bridge first, then allocates the destination and sends RGB sources to
 * LImageScaleBGRA and planar 4:2:0 sources to LImageScaleYUV420Bicubic. LImageScaleBGRA runs the
 * cubic resampler directly when both images are B8G8R8A8 and otherwise converts through a B8G8R8A8
 * working copy; the 4:2:0 path resamples each plane and falls back to libswscale.
 */
#include "library/image/scale/image_scale.h"

#include "library/image/buffer/gpu_bridge.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/process/image_process.h"
#include "library/image/scale/ffmpeg_scale.h"
#include "library/image/scale/nearest_neighbour.h"
#include "library/image/scale/resample.h"

namespace {

bool IsPlanar420(pixelformat_t format) { return format == kPixelFormatYUV420P || format == kPixelFormatYUVJ420P; }

// Pixel memory for the destination's own format when it has none.
unsigned char* WritablePixels(LImageBuffer& image) {
    // Existing pixel memory is used as it is; only an image without data is allocated, and the
    // result can still be null.
    unsigned char* data = image.GetData();
    if (data != nullptr) return data;
    image.AllocateNewBuffer(image.GetFormat());
    return image.GetData();
}

LResamplePlane Plane(unsigned char* data, int width, int height, uint64_t stride) {
    return LResamplePlane{data, width, height, stride};
}

// What drawing the source stretched over a cleared B8G8R8A8 working copy of
// the destination gives: the source in B8G8R8A8, resampled to the
// destination's size, written back in the destination's own format.
bool ScaleByDrawing(LImageBuffer& destination, const LImageBuffer& source) {
    if (!destination.IsValid() || !source.IsValid()) return false;
    const LImageBuffer* image = &source;
    LImageBuffer wide;
    // Only a source not already in B8G8R8A8 is converted, into a copy of its own size; a failed
    // conversion ends the call before the destination is touched.
    if (source.GetPixelFormat() != kPixelFormatB8G8R8A8) {
        wide.SetFormat(LImageFormat(kPixelFormatB8G8R8A8, source.GetWidthPixels(), source.GetHeightPixels()));
        if (!LConvertPixelFormat(wide, source)) return false;
        image = &wide;
    }
    LImageBuffer working(
        LImageFormat(kPixelFormatB8G8R8A8, destination.GetWidthPixels(), destination.GetHeightPixels()), true);
    if (!working.IsValid()) return false;
    working.ClearBlackTransparent();
    if (!LImageScaleApplevImageBGRA(working, *image)) return false;
    // For a 100x50 B8G8R8 destination, a 200x80 B8G8R8 source is widened to B8G8R8A8 at 200x80,
    // resampled to 100x50 and narrowed back here.
    return LConvertPixelFormat(destination, working);
}

}  // namespace

void LImageScaleNearestNeighbor(LImageBuffer& destination, const LImageBuffer& source) {
    if (LPixelFormatIsRGB(source.GetPixelFormat())) LImageScaleBGRANoFiltering(destination, source);
}

void LImageScaleBGRANoFiltering(LImageBuffer& destination, const LImageBuffer& source) {
    LProcessInterfaceVoid interface;
    const LImgProScaleNe process(0, 0, 4294967295.0, 4294967295.0);
    LApplyImageProcess(destination, source, process, interface);
}

void LImageScaleBicubic(LImageBuffer& destination, const LImageBuffer& source) {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    // The GPU is tried only when one image lives on it or the destination is NV12; if the bridge
    // is missing or declines, the memory path runs.
    const bool gpu = source.IsGPUStore() || destination.IsGPUStore() ||
                     destination.GetPixelFormat() == kPixelFormatNV12;
    if (gpu && bridge != nullptr &&
        bridge->ResizeImageStretchBicubic(destination, source, destination.GetWidthPixels(),
                                          destination.GetHeightPixels())) {
        return;
    }
    // Allocation comes before the format check, so a YUYV422 or NV12 source leaves the destination
    // allocated but unwritten.
    destination.AllocateNewBuffer(destination.GetFormat());
    const pixelformat_t format = source.GetPixelFormat();
    if (LPixelFormatIsRGB(format)) {
        LImageScaleBGRABicubic(destination, source, nullptr);
    } else if (IsPlanar420(format)) {
        LImageScaleYUV420Bicubic(destination, source, nullptr);
    }
}

void LImageScaleBGRABicubic(LImageBuffer& destination, const LImageBuffer& source, void** slot) {
    LImageScaleBGRA(destination, source, kLImageInterpolationBicubic, slot);
}

// The mode and slot are ignored: every call uses the cubic resampler, directly or through
// ScaleByDrawing.
bool LImageScaleBGRA(LImageBuffer& destination, const LImageBuffer& source, LImageInterpolationMode, void**) {
    const bool bothBGRA = source.GetPixelFormat() == kPixelFormatB8G8R8A8 &&
                          destination.GetPixelFormat() == kPixelFormatB8G8R8A8;
    // A direct resample that fails, as when the source has no pixel memory, still falls back to
    // the drawing path.
    if (bothBGRA && LImageScaleApplevImageBGRA(destination, source)) return true;
    return ScaleByDrawing(destination, source);
}

bool LImageScaleApplevImageBGRA(LImageBuffer& destination, const LImageBuffer& source) {
    if (source.GetPixelFormat() != kPixelFormatB8G8R8A8 || destination.GetPixelFormat() != kPixelFormatB8G8R8A8) {
        return false;
    }
    unsigned char* to = WritablePixels(destination);
    const unsigned char* from = source.GetData();
    if (to == nullptr || from == nullptr) return false;
    return LImageResampleCubic(
        Plane(to, destination.GetWidthPixels(), destination.GetHeightPixels(), destination.GetWidthBytes()),
        Plane(const_cast<unsigned char*>(from), source.GetWidthPixels(), source.GetHeightPixels(),
              source.GetWidthBytes()),
        4);
}

void LImageScaleYUV420Bicubic(LImageBuffer& destination, const LImageBuffer& source, void** slot) {
    const bool sameRange = source.GetPixelFormat() == destination.GetPixelFormat() &&
                           IsPlanar420(source.GetPixelFormat());
    // Requiring equal formats keeps a YUV420P and YUVJ420P pair off the resampler; that pair then
    // also fails libswscale's format check, so nothing is written.
    if (sameRange && LImageScaleApplevImageYUV420P(destination, source)) return;
    // 4 is libswscale's bicubic flag; the slot reaches only this path.
    LImageScaleYUV420FFMPEG(destination, source, 4, slot);
}

bool LImageScaleApplevImageYUV420P(LImageBuffer& destination, const LImageBuffer& source) {
    // Unlike the libswscale path, the two formats need not match here; each only has to be planar
    // 4:2:0.
    if (!IsPlanar420(source.GetPixelFormat()) || !IsPlanar420(destination.GetPixelFormat())) return false;
    if (WritablePixels(destination) == nullptr || source.GetData() == nullptr) return false;
    // The source's planes are only read.
    const LResamplePlane planes[3][2] = {
        {Plane(destination.GetData(), destination.GetWidthPixels(), destination.GetHeightPixels(),
               destination.GetWidthBytes()),
         Plane(const_cast<unsigned char*>(source.GetData()), source.GetWidthPixels(), source.GetHeightPixels(),
                     source.GetWidthBytes())},
        {Plane(destination.GetFirstScanLineU(), destination.GetWidthPixelsPlanarU(),
               destination.GetHeightPixelsPlanarU(), destination.GetWidthBytesPlanarU()),
         Plane(source.GetFirstScanLineU(), source.GetWidthPixelsPlanarU(), source.GetHeightPixelsPlanarU(),
                     source.GetWidthBytesPlanarU())},
        {Plane(destination.GetFirstScanLineV(), destination.GetWidthPixelsPlanarV(),
               destination.GetHeightPixelsPlanarV(), destination.GetWidthBytesPlanarV()),
         Plane(source.GetFirstScanLineV(), source.GetWidthPixelsPlanarV(), source.GetHeightPixelsPlanarV(),
                     source.GetWidthBytesPlanarV())},
    };
    // Each plane is resampled on its own at one byte per sample, chroma at its own size: a 640x480
    // to 320x240 scale runs chroma 320x240 to 160x120. A failing plane stops the loop, leaving
    // earlier planes already written.
    for (const auto& plane : planes) {
        if (!LImageResampleCubic(plane[0], plane[1], 1)) return false;
    }
    return true;
}
