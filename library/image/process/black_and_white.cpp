/*
 * Hands the black-and-white pass to the GPU bridge; false when there is no bridge or it reports
 * failure, which sends ProcessImage to the CPU loop.
 */
#include "library/image/process/black_and_white.h"

#include "library/image/buffer/gpu_bridge.h"

bool LImageBlackAndWhiteOnGPU(LImageBuffer& image) {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    return bridge != nullptr && bridge->ExecuteBlackAndWhite(image);
}

bool LImageBlackAndWhiteOnGPU(LImageBuffer& destination, const LImageBuffer& source) {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    return bridge != nullptr && bridge->ExecuteBlackAndWhite(destination, source);
}
