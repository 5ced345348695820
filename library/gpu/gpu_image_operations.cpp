/*
 * Runs the image buffers' GPU work: clearing, copying between the GPU and memory, letterbox
 * placement, and pixel-format conversion among B8G8R8A8, YUV420P and NV12. LGPUConvertPixelFormat
 * dispatches the conversions. It sends NV12 targets to ConvertToNV12, B8G8R8A8 targets to the YUV
 * or copy paths, and other targets of an NV12 source to ConvertFromNV12. Those helpers may first
 * fill an intermediate buffer through LConvertPixelFormat and then come back through
 * LGPUConvertBGRXToNV12 or LGPUConvertPixelFormat. Each shader run goes through LGPUExecute with a
 * pixel function, parameter vectors and a destination rectangle from LGPUGetLetterBoxRect.
 */
#include "library/gpu/gpu_image_operations.h"

#include "library/foundation/number_helpers.h"
#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/gpu_execute.h"
#include "library/gpu/image_buffer_store_gl.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/convert/convert_rgb.h"
#include "library/image/convert/convert_yuv_layouts.h"
#include "library/image/convert/yuv_arithmetic.h"

namespace {

// Null for a buffer not on the GPU, and also for a GPU store of another type, since dynamic_cast
// yields null then; callers treat null as nothing to do.
LImageBufferStoreGL* GLStore(const LImageBuffer& image) {
    return image.IsGPUStore() ? dynamic_cast<LImageBufferStoreGL*>(image.GetStore()) : nullptr;
}

bool IsValidOf(const LImageBuffer& image, pixelformat_t format) {
    return image.IsValid() && image.GetPixelFormat() == format;
}

// Sizes one pixel apart count as equal, so 1919 against 1920 keeps the whole rectangle while 1918
// against 1920 is letterboxed.
bool DiffersByMoreThanOne(int a, int b) { return a - b > 1 || b - a > 1; }

const LRectangleD kFullTexture(0, 0, 1, 1);

}  // namespace

LRectangleD LGPUGetLetterBoxRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    LRectangleD box(-1, 1, 1, -1);
    if (sourceWidth < 1 || sourceHeight < 1 || targetWidth < 1 || targetHeight < 1) return box;
    // Comparing sourceHeight * targetWidth with sourceWidth * targetHeight compares the aspects
    // without division, in 64 bits so large sizes cannot overflow. A 1920x1080 source on a
    // 1080x1080 target gives p = 1,166,400 and q = 2,073,600, so the wider source keeps the full
    // width, and top becomes 0.5625 and bottom -0.5625.
    const int64_t p = int64_t(sourceHeight) * targetWidth;
    const int64_t q = int64_t(sourceWidth) * targetHeight;
    if (p < q) {
        box.top = double(p) / double(q);
        box.bottom = -box.top;
    } else {
        // Otherwise the source is narrower or equal: the height stays full and the width shrinks,
        // and equal aspects give right = 1, the whole rectangle.
        box.right = double(q) / double(p);
        box.left = -box.right;
    }
    return box;
}

bool LGPUClearImage(LImageBuffer& image, const LPixelColour& colour) {
    // A buffer not yet on the GPU must first get a GPU buffer of its own format; if that fails,
    // nothing is cleared.
    if (!image.IsGPUStore() && !image.PrepareGPUBuffer(image.GetFormat())) return false;
    LImageBufferStoreGL* store = GLStore(image);
    if (!image.IsValid() || store == nullptr) return false;
    LGPUDeviceGL* device = LGPUDeviceRef(image).GetGPUDevice();
    if (device == nullptr) return false;
    // A device without a context gets one created, and only then is the lock taken, holding the
    // context for every render-target call below.
    if (!device->IsContextValid() && !device->ContextCreate()) return false;
    LGLContextLockScope scope(*device);
    const pixelformat_t format = image.GetPixelFormat();
    if (format != kPixelFormatYUV420P && format != kPixelFormatNV12) {
        if (!store->RenderTargetEnable(0, false)) return false;
        device->ClearColorBuffers(colour);
        store->RenderTargetDisable();
        return true;
    }
    // The values of the memory clear and of the conversions, so a cleared
    // image converts to the colour it was cleared to.
    const int r = colour.GetRed();
    const int g = colour.GetGreen();
    const int b = colour.GetBlue();
    const unsigned char y = LConvertRGBToYUV420PBT601::RGBToY(r, g, b);
    const unsigned char u = LConvertRGBToYUV420PBT601::RGBToU(r, g, b, 0);
    const unsigned char v = LConvertRGBToYUV420PBT601::RGBToV(r, g, b, 0);
    // Plane 0 gets Y in its first channel. NV12's plane 1 holds U and V together in its first two
    // channels, while YUV420P keeps U in plane 1 and V in plane 2, so planes[2] is used only for
    // YUV420P.
    const LPixelColour planes[3] = {
        LPixelColour(y, 0, 0, 0),
        format == kPixelFormatNV12 ? LPixelColour(u, v, 0, 0) : LPixelColour(u, 0, 0, 0),
        LPixelColour(v, 0, 0, 0),
    };
    const unsigned long count = format == kPixelFormatNV12 ? 2 : 3;
    for (unsigned long plane = 0; plane < count; ++plane) {
        // A failing plane still releases the render target before returning, and any earlier
        // planes stay cleared.
        if (!store->RenderTargetEnable(plane, false)) {
            store->RenderTargetDisable();
            return false;
        }
        device->ClearColorBuffers(planes[plane]);
    }
    store->RenderTargetDisable();
    return true;
}

bool LGPUCopyImageBuffer(LImageBuffer& target, const LImageBuffer& source) {
    // Copying an image onto itself changes nothing; it succeeds only when the image is already on
    // the GPU.
    if (&target == &source) return target.IsGPUStore();
    return target.PrepareGPUBuffer(source);
}

bool LGPUCopyToSystemBuffer(LImageBuffer& target, const LImageBuffer& source) {
    const LImageBufferStoreGL* store = GLStore(source);
    if (!source.IsValid() || store == nullptr) return false;
    // Reading into the image that holds the textures would drop them first.
    if (&target == &source) return target.StoreMoveToCPU();
    // The textures are read back into the target's memory through the LGLTexture2 reader that the
    // store exposes.
    return store->GetData(target);
}

// The source is unused, so every YUV source gets these same four vectors.
void LGPUAddYUVToBGRAParameters(LGPUFunctionParameters& parameters, const LImageBuffer&) {
    parameters.AddFloat4(-0.0627451f, -0.5019608f, -0.5019608f, 0);
    parameters.AddFloat4(1.1643835f, 0, 1.5960267f, 0);
    parameters.AddFloat4(1.1643835f, -0.3917665f, -0.81297183f, 0);
    parameters.AddFloat4(1.1643835f, 2.017232f, 0, 0);
}

bool LGPUConvertNV12ToBGRA(LImageBuffer& target, const LImageBuffer& source) {
    if (!IsValidOf(source, kPixelFormatNV12)) return false;
    const LImageFormat format(kPixelFormatB8G8R8A8, source.GetWidthPixels(), source.GetHeightPixels());
    // The format has the source's size, so the aspects are equal and this always yields the whole
    // rectangle from -1 to 1.
    const LRectangleD position = LGPUGetLetterBoxRect(source.GetWidthPixels(), source.GetHeightPixels(),
                                                      format.GetWidthPixels(), format.GetHeightPixels());
    LGPUFunctionParameters parameters;
    LGPUAddYUVToBGRAParameters(parameters, source);
    return LGPUExecute(gFunctionNV12ToBGRA, parameters, target, source, kFullTexture, position, format);
}

bool LGPUConvertYUV420PToBGRA(LImageBuffer& target, const LImageBuffer& source) {
    if (!IsValidOf(source, kPixelFormatYUV420P)) return false;
    LGPUFunctionParameters parameters;
    LGPUAddYUVToBGRAParameters(parameters, source);
    // A target with no valid format takes B8G8R8A8 at the source's size and uses the plain
    // LGPUExecute overload.
    if (!target.GetFormat().IsValid()) {
        target.SetFormat(LImageFormat(kPixelFormatB8G8R8A8, source.GetWidthPixels(), source.GetHeightPixels()));
        return LGPUExecute(gFunctionYUV420PToBGRA, parameters, target, source);
    }
    if (target.GetPixelFormat() != kPixelFormatB8G8R8A8) {
        target.SetFormat(LImageFormat(kPixelFormatB8G8R8A8, target.GetWidthPixels(), target.GetHeightPixels()));
    }
    const LImageFormat format = target.GetFormat();
    // A target more than one pixel off on either axis is letterboxed: 1920x1080 into 1280x1024
    // gives p = 1,382,400 and q = 1,966,080, so top is 0.703125.
    if (DiffersByMoreThanOne(source.GetWidthPixels(), format.GetWidthPixels()) ||
        DiffersByMoreThanOne(source.GetHeightPixels(), format.GetHeightPixels())) {
        const LRectangleD position = LGPUGetLetterBoxRect(source.GetWidthPixels(), source.GetHeightPixels(),
                                                          format.GetWidthPixels(), format.GetHeightPixels());
        return LGPUExecute(gFunctionYUV420PToBGRA, parameters, target, source, kFullTexture, position, format);
    }
    return LGPUExecute(gFunctionYUV420PToBGRA, parameters, target, source);
}

bool LGPUConvertBGRXToNV12(LImageBuffer& target, const LImageBuffer& source) {
    if (!IsValidOf(source, kPixelFormatB8G8R8A8)) return false;
    int width = source.GetWidthPixels();
    int height = source.GetHeightPixels();
    // A target that already has a valid format fixes the size; otherwise the source size goes
    // through LGrowToEvenValue.
    if (target.GetFormat().IsValid()) {
        width = target.GetWidthPixels();
        height = target.GetHeightPixels();
    } else {
        LGrowToEvenValue(width);
        LGrowToEvenValue(height);
    }
    // Whatever the target held, the result is NV12.
    LImageFormat format(kPixelFormatNV12, width, height);
    format.SetBufferEncoding(LImageFormat::kEncodingContiguous);
    LRectangleD position(-1, 1, 1, -1);
    // Sizes within one pixel of the source keep the whole rectangle, so a one-pixel growth does
    // not letterbox.
    if (DiffersByMoreThanOne(source.GetWidthPixels(), width) || DiffersByMoreThanOne(source.GetHeightPixels(), height)) {
        position = LGPUGetLetterBoxRect(source.GetWidthPixels(), source.GetHeightPixels(), width, height);
    }
    LGPUFunctionParameters parameters;
    parameters.AddFloat4(0.25678822f, 0.5041294f, 0.09790588f, 0.0627451f);
    parameters.AddFloat4(-0.14822291f, -0.29099283f, 0.4392157f, 0);
    parameters.AddFloat4(0.4392157f, -0.36778834f, -0.071427375f, 0);
    return LGPUExecute(gFunctionBGRXToNV12, parameters, target, source, kFullTexture, position, format);
}

namespace {

bool ConvertToNV12(LImageBuffer& target, const LImageBuffer& source) {
    const pixelformat_t from = source.GetPixelFormat();
    const int width = source.GetWidthPixels();
    const int height = source.GetHeightPixels();
    switch (from) {
        case kPixelFormatYUV420P: {
            // YUV420P is letterboxed into the target's size and run with the LGPUExecute overload
            // that takes no named function.
            const LRectangleD position = LGPUGetLetterBoxRect(width, height, target.GetWidthPixels(),
                                                              target.GetHeightPixels());
            const LImageFormat format = target.GetFormat();
            return LGPUExecute(target, source, kFullTexture, position, format);
        }
        case kPixelFormatB8G8R8A8:
            return LGPUConvertBGRXToNV12(target, source);
        case kPixelFormatB8G8R8: {
            // B8G8R8 gets an alpha channel in a B8G8R8A8 buffer of the same size before the GPU
            // pass.
            LImageBuffer bgra(LImageFormat(kPixelFormatB8G8R8A8, width, height), true);
            if (!bgra.IsValid() || !LConvertPixelFormatRGB<LPFB8G8R8A8, LPFB8G8R8>(bgra, source)) return false;
            return LGPUConvertBGRXToNV12(target, bgra);
        }
        case kPixelFormatNV12:
            return LGPUCopyImageBuffer(target, source);
        default:
            break;
    }
    if (LPixelFormatIsYUV(from)) {
        // Other YUV formats become YUV420P and re-enter LGPUConvertPixelFormat, which lands in the
        // YUV420P case above, so the recursion ends after one step.
        LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, width, height), true);
        if (!planar.IsValid() || !LConvertPixelFormat(planar, source)) return false;
        return LGPUConvertPixelFormat(target, planar);
    }
    if (LPixelFormatIsRGB(from)) {
        LImageBuffer bgra(LImageFormat(kPixelFormatB8G8R8A8, width, height), true);
        if (!bgra.IsValid() || !LConvertPixelFormat(bgra, source)) return false;
        return LGPUConvertBGRXToNV12(target, bgra);
    }
    return false;
}

// An NV12 source into a target of neither B8G8R8A8 nor NV12.
bool ConvertFromNV12(LImageBuffer& target, const LImageBuffer& source) {
    // For an RGB target, the NV12 source goes to B8G8R8A8 on the GPU in a fresh buffer, and
    // LConvertPixelFormat then produces the target format.
    const int width = source.GetWidthPixels();
    const int height = source.GetHeightPixels();
    if (LPixelFormatIsRGB(target.GetPixelFormat())) {
        LImageBuffer bgra;
        if (!LGPUConvertNV12ToBGRA(bgra, source)) return false;
        return LConvertPixelFormat(target, bgra);
    }
    // Other targets pass through YUV420P at the source's size via LConvertNV12ToYUV420P; a YUV420P
    // target takes that buffer over by Assign.
    LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, width, height), false);
    if (!LConvertNV12ToYUV420P(planar, source)) return false;
    if (target.GetPixelFormat() == kPixelFormatYUV420P) {
        target.Assign(planar);
        return true;
    }
    return LConvertPixelFormat(target, planar);
}

}  // namespace

bool LGPUConvertPixelFormat(LImageBuffer& target, const LImageBuffer& source) {
    if (!source.IsValid()) return false;
    const pixelformat_t from = source.GetPixelFormat();
    const pixelformat_t to = target.GetPixelFormat();
    const bool onGPU = source.IsGPUStore() && (target.IsGPUStore() || !target.GetFormat().IsValid());
    // Off the GPU, only NV12 work is taken. Returning false lets the caller convert in memory, for
    // example a memory YUV420P into a memory B8G8R8A8.
    if (!onGPU && from != kPixelFormatNV12 && to != kPixelFormatNV12) return false;
    // An NV12 target is tested first, so every source reaches ConvertToNV12, even one held in
    // memory.
    if (to == kPixelFormatNV12) return ConvertToNV12(target, source);
    if (to == kPixelFormatB8G8R8A8) {
        if (from == kPixelFormatYUV420P) return LGPUConvertYUV420PToBGRA(target, source);
        if (from == kPixelFormatNV12) return LGPUConvertNV12ToBGRA(target, source);
        if (from == kPixelFormatB8G8R8A8) return LGPUCopyImageBuffer(target, source);
        return false;
    }
    if (from == kPixelFormatNV12) return ConvertFromNV12(target, source);
    // Other pairs, such as B8G8R8A8 into YUV420P, are left to the caller.
    return false;
}
