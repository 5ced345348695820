// The GPU layer beside the image buffers' memory paths on the same 1920 x
// 1080 input, in the same run: uploading an image (beside a copy in memory),
// NV12 to B8G8R8A8 and a bicubic resize to 1280 x 720. Each GPU figure waits
// until the GPU has finished. Ratios are ours (GPU) / peer (memory); below 1
// the GPU is faster. On llvmpipe the GPU is the processor too: there the
// figures only guard the upload path, real ones come from a machine with a
// GPU. The software rasteriser is accepted so the benchmark runs anywhere.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gpu_availability.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/gpu_image_operations.h"
#include "library/gpu/gpu_resize.h"
#include "library/gpu/image_buffer_store_gl.h"
#include "library/image/buffer/gpu_bridge.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/convert/convert_yuv_layouts.h"
#include "library/image/scale/image_scale.h"
#include "library/imagecodec/image_codecs_install.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kScaledWidth = 1280;
constexpr int kScaledHeight = 720;

LGPUDeviceGL* Device() { return LGPUDeviceRef().GetGPUDevice(); }

// Waits for the GPU, so a figure holds the work and not only its queueing.
void Finish() {
    LGLContextLockScope scope(*Device());
    glFinish();
}

const LImageBuffer& SourceBGRA() {
    static const LImageBuffer* image = [] {
        auto* made = new LImageBuffer(LImageFormat(kPixelFormatB8G8R8A8, kWidth, kHeight), true);
        for (int y = 0; y < kHeight; ++y) {
            unsigned char* row = made->GetData() + uint64_t(y) * made->GetWidthBytes();
            for (int x = 0; x < kWidth; ++x) {
                row[4 * x] = uint8_t(x * 255 / kWidth);
                row[4 * x + 1] = uint8_t(y * 255 / kHeight);
                row[4 * x + 2] = uint8_t((x ^ y) & 0xFF);
                row[4 * x + 3] = 255;
            }
        }
        return made;
    }();
    return *image;
}

// Made in memory, with the GPU bridge out of the way.
const LImageBuffer& SourceNV12() {
    static const LImageBuffer* image = [] {
        LImageGPUBridge* bridge = LImageGetGPUBridge();
        LImageSetGPUBridge(nullptr);
        LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, kWidth, kHeight), true);
        LConvertPixelFormat(planar, SourceBGRA());
        auto* made = new LImageBuffer();
        LConvertYUV420PToNV12(*made, planar);
        LImageSetGPUBridge(bridge);
        return made;
    }();
    return *image;
}

// A GPU copy of a memory image, kept for the whole run.
const LImageBuffer& OnGPU(const LImageBuffer& image) {
    auto* made = new LImageBuffer();
    made->PrepareGPUBuffer(image);
    return *made;
}

const LImageBuffer& SourceBGRAOnGPU() {
    static const LImageBuffer& image = OnGPU(SourceBGRA());
    return image;
}

const LImageBuffer& SourceNV12OnGPU() {
    static const LImageBuffer& image = OnGPU(SourceNV12());
    return image;
}

bool Ready(benchmark::State& state) {
    if (Device() != nullptr && Device()->IsContextValid()) return true;
    state.SkipWithError("no GPU device");
    return false;
}

void Upload() {
    LImageBufferStoreGL* store = Device()->CreateStore(SourceBGRA());
    Finish();
    benchmark::DoNotOptimize(store);
    Device()->ReleaseStore(store);
}

void BM_GPUUpload(benchmark::State& state) {
    if (!Ready(state)) return;
    Upload();
    for (auto _ : state) Upload();
}

void BM_MemoryCopy(benchmark::State& state) {
    for (auto _ : state) {
        LImageBuffer copy;
        LImageBufferAllocateAndCopy(copy, SourceBGRA());
        benchmark::DoNotOptimize(copy.GetData());
    }
}

void BM_GPUNV12ToBGRA(benchmark::State& state) {
    if (!Ready(state)) return;
    const LImageBuffer& source = SourceNV12OnGPU();
    LImageBuffer target;
    // The first run compiles the shaders.
    LGPUConvertNV12ToBGRA(target, source);
    for (auto _ : state) {
        LGPUConvertNV12ToBGRA(target, source);
        Finish();
    }
}

void BM_MemoryNV12ToBGRA(benchmark::State& state) {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    LImageSetGPUBridge(nullptr);
    LImageBuffer planar;
    LImageBuffer target(LImageFormat(kPixelFormatB8G8R8A8, kWidth, kHeight), true);
    for (auto _ : state) {
        LConvertNV12ToYUV420P(planar, SourceNV12());
        LConvertPixelFormat(target, planar);
        benchmark::DoNotOptimize(target.GetData());
    }
    LImageSetGPUBridge(bridge);
}

void BM_GPUResizeBicubic(benchmark::State& state) {
    if (!Ready(state)) return;
    const LImageBuffer& source = SourceBGRAOnGPU();
    LImageBuffer target;
    LGPUResizeImageStretchBicubic(target, source, kScaledWidth, kScaledHeight);
    for (auto _ : state) {
        LGPUResizeImageStretchBicubic(target, source, kScaledWidth, kScaledHeight);
        Finish();
    }
}

void BM_MemoryResizeBicubic(benchmark::State& state) {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    LImageSetGPUBridge(nullptr);
    LImageBuffer target(LImageFormat(kPixelFormatB8G8R8A8, kScaledWidth, kScaledHeight), false);
    for (auto _ : state) {
        LImageScaleBicubic(target, SourceBGRA());
        benchmark::DoNotOptimize(target.GetData());
    }
    LImageSetGPUBridge(bridge);
}

}  // namespace

BENCHMARK(BM_GPUUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GPUNV12ToBGRA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryNV12ToBGRA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GPUResizeBicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryResizeBicubic)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    LGPUSetAllowSoftwareRenderer(true);
    LImageCodecsInstall();
    if (!LGPUIsAvailable()) std::fprintf(stderr, "no GPU: the GPU benchmarks are skipped\n");
    return RunPairs(argc, argv,
                    {{"BM_GPUUpload", "BM_MemoryCopy"},
                     {"BM_GPUNV12ToBGRA", "BM_MemoryNV12ToBGRA"},
                     {"BM_GPUResizeBicubic", "BM_MemoryResizeBicubic"}});
}
