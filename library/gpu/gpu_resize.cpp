/*
 * Scales B8G8R8A8 and NV12 images on the GPU with cubic filtering, one axis at a time.
 * LGPUResizeImageStretchBicubic decides for each axis whether to grow or shrink. Growing runs the
 * bicubic upscale function; shrinking builds taps with LGPUCalculateCubicKernel and runs the
 * generic kernel function. Any case that is not growth on both axes goes horizontal first, into an
 * intermediate buffer of width by source height, then vertical into the target.
 */
#include "library/gpu/gpu_resize.h"

#include <algorithm>
#include <cmath>

#include "library/foundation/number_helpers.h"
#include "library/gpu/gpu_availability.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/gpu_execute.h"
#include "library/gpu/gpu_image_operations.h"
#include "library/image/buffer/image_buffer.h"

// Gives 1 at x = 0 and 0 at x = 1; at 0.25 it gives 0.8671875, and at 0.75 it gives 0.2265625.
double LGPUCalculateCubicSpline0To1(double x) { return (1.5 * x - 2.5) * x * x + 1.0; }

void LGPUCalculateCubicKernel(LGPUKernel& kernel, float& weightSum, int sourceSize, int targetSize, bool horizontal) {
    weightSum = 0;
    for (int i = 0; i < LGPUKernel::kTaps; ++i) kernel.vectors[LGPUKernel::kFirstTap + i] = LFloat4();
    if (sourceSize <= 0 || targetSize <= 0) {
        kernel.vectors[LGPUKernel::kFirstTap].z = 1;
        weightSum = 1;
        return;
    }
    const double s = sourceSize;
    // A reduction widens the kernel to 2 * scale samples, merged in pairs into taps. Halving 1920
    // to 960 gives scale 2 and four samples centred at 2. The pair at distances -1.5 and -0.5
    // weighs 0.2265625 + 0.8671875 = 1.09375, with its offset about -0.7071 / 1920, pulled toward
    // the heavier sample. The mirrored pair gives +0.7071 / 1920, and the weight sum is 2.1875.
    const double scale = std::max(1.0, s / targetSize);
    const double d = 2 * scale;
    const int pairs = std::min(LGPUKernel::kTaps, int(d) / 2);
    const int samples = std::min(55, int(d));
    const double centre = samples * 0.5;
    const auto place = [&](int tap, double offset, float weight) {
        LFloat4& v = kernel.vectors[LGPUKernel::kFirstTap + tap];
        (horizontal ? v.x : v.y) = float(offset);
        v.z = weight;
        weightSum += weight;
    };
    for (int i = 0; i < pairs; ++i) {
        const int j = 2 * i;
        const double a = j + 0.5 - centre;
        const double b = j + 1.5 - centre;
        const double wa = LGPUCalculateCubicSpline0To1(std::fabs(a) / scale);
        const double wb = LGPUCalculateCubicSpline0To1(std::fabs(b) / scale);
        const float weight = float(wa + wb);
        float offset = float(a / s);
        // A zero combined weight leaves the offset at the pair's first sample and avoids a
        // division by zero.
        if (!LFloatEquals(weight, 0)) offset += float(wb / weight) / float(s);
        place(i, offset, weight);
    }
    // An odd count leaves the last sample without a partner: it gets a tap
    // of its own while there is room, which keeps the kernel symmetric.
    if (samples % 2 == 1 && pairs < LGPUKernel::kTaps) {
        const double a = samples - 0.5 - centre;
        place(pairs, a / s, float(LGPUCalculateCubicSpline0To1(std::fabs(a) / scale)));
    }
}

namespace {

bool RunUpscale(LImageBuffer& target, const LImageBuffer& source, const LImageFormat& format) {
    LGPUFunctionParameters parameters;
    parameters.AddFloat4(float(source.GetWidthPixels()), float(source.GetHeightPixels()), 0, 0);
    return LGPUExecute(gPixelFunctionBicubicUpscale, parameters, target, source, format);
}

// One shrinking pass; kernelWidth and kernelHeight go into vectors 0 and 1.
bool RunKernel(LImageBuffer& target, const LImageBuffer& source, const LImageFormat& format, int from, int to,
               bool horizontal, int kernelWidth, int kernelHeight) {
    LGPUKernel kernel;
    float sum = 0;
    LGPUCalculateCubicKernel(kernel, sum, from, to, horizontal);
    // A zero weight sum would make 1 / sum infinite, so the pass is refused.
    if (LFloatEquals(sum, 0)) return false;
    kernel.vectors[0] = LFloat4(float(kernelWidth), float(kernelHeight), 1.0f / sum, 0);
    kernel.vectors[1] = LFloat4(1.0f / float(kernelWidth), 1.0f / float(kernelHeight), 0, 0);
    kernel.vectors[2] = LFloat4();
    // Only NV12 fills vector 2 with the UV plane's size; for other formats it stays zero.
    if (source.GetPixelFormat() == kPixelFormatNV12) {
        const int uvWidth = source.GetWidthPixelsPlanarU();
        const int uvHeight = source.GetHeightPixelsPlanarU();
        if (uvWidth <= 0 || uvHeight <= 0) return false;
        kernel.vectors[2] = LFloat4(float(uvWidth), float(uvHeight), 1.0f / float(uvWidth), 1.0f / float(uvHeight));
    }
    LGPUFunctionParameters parameters;
    // The whole 480-byte kernel goes as one parameter, starting at vector 0.
    parameters.AddParameter(&kernel.vectors[0].x, sizeof kernel);
    return LGPUExecute(gPixelFunctionGenericKernel, parameters, target, source, format);
}

}  // namespace

bool LGPUResizeImageStretchBicubic(LImageBuffer& target, const LImageBuffer& source, int width, int height) {
    const pixelformat_t pixelFormat = source.GetPixelFormat();
    if (!LGPUIsAvailable() || !source.IsValid() || width <= 0 || height <= 0) return false;
    if (pixelFormat != kPixelFormatB8G8R8A8 && pixelFormat != kPixelFormatNV12) return false;
    const LImageFormat format(pixelFormat, width, height);
    LGPUDeviceGL* device = LGPUDeviceRef(source, target).GetGPUDevice();
    if (!target.PrepareGPUBuffer(device, format)) return false;
    const int sourceWidth = source.GetWidthPixels();
    const int sourceHeight = source.GetHeightPixels();
    // Equal sizes still need the GPU buffer prepared above, and then become a plain copy.
    if (width == sourceWidth && height == sourceHeight) return LGPUCopyImageBuffer(target, source);
    // An equal size on one axis counts as growing, so that axis gets a 1:1 bicubic pass. For
    // example, 1920x1080 to 1280x1440 shrinks across to 1280x1080, then grows down.
    const bool growX = width >= sourceWidth;
    const bool growY = height >= sourceHeight;
    if (growX && growY) return RunUpscale(target, source, format);

    LImageBuffer middle;
    const LImageFormat middleFormat(pixelFormat, width, sourceHeight);
    const bool across = growX ? RunUpscale(middle, source, middleFormat)
                              : RunKernel(middle, source, middleFormat, sourceWidth, width, true, sourceWidth,
                                          sourceHeight);
    if (!across) return false;
    if (growY) return RunUpscale(target, middle, format);
    // The vertical kernel reads the intermediate buffer, so its size is width by sourceHeight.
    return RunKernel(target, middle, format, sourceHeight, height, false, width, sourceHeight);
}
