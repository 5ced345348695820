// Platform images read into B8G8R8A8 buffers (GetImageBufferFromImageRef)
// beside libswscale's packed conversions of the same pixels: 32-bit alpha
// last and alpha first, and 24-bit expanded to 32, at 1920 x 1080 and
// 3840 x 2160 with rows padded by 64 bytes. Ours should take at most twice
// libswscale's time.
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <vector>

#include "bench/ratio_reporter.h"
#include "mac/paint/cg_image_ref_reader.h"

namespace {

namespace pi = zephon::paint;

struct Layout {
    // info is the bitmap-info value given to the platform image, and peer is the libswscale format
    // that reads the same bytes.
    uint32_t info;
    int bytesPerPixel;
    AVPixelFormat peer;
};

const Layout kLayouts[] = {
    {pi::kImageAlphaLast, 4, AV_PIX_FMT_RGBA},
    {pi::kImageAlphaFirst, 4, AV_PIX_FMT_ARGB},
    {pi::kImageAlphaNone, 3, AV_PIX_FMT_RGB24},
};
// Each benchmark takes an index into kLayouts (range 0) and an index into kSizes (range 1).
const int kSizes[][2] = {{1920, 1080}, {3840, 2160}};

struct Source {
    std::vector<unsigned char> pixels;
    size_t rowBytes;
    int width, height;
};

Source MakeSource(const Layout& layout, int width, int height) {
    // Each row is padded by 64 bytes, so both sides must honour the stride. For example, 1920
    // pixels of 4 bytes make a 7744-byte row.
    Source s{{}, size_t(width) * size_t(layout.bytesPerPixel) + 64, width, height};
    s.pixels.resize(s.rowBytes * size_t(height));
    // A repeating byte pattern, not a flat fill, so the converters move varied values.
    for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<unsigned char>(i * 7 + 3);
    return s;
}

void BM_ReaderToBGRA(benchmark::State& state) {
    const Layout& layout = kLayouts[state.range(0)];
    const int width = kSizes[state.range(1)][0], height = kSizes[state.range(1)][1];
    const Source source = MakeSource(layout, width, height);
    pi::ImageLayout raw;
    raw.bitsPerComponent = 8;
    raw.bitsPerPixel = layout.bytesPerPixel * 8;
    raw.bytesPerRow = source.rowBytes;
    raw.bitmapInfo = layout.info;
    // The platform image and the destination are built before the loop, so each iteration times
    // only the read into the reused buffer.
    const CGImage image = CGImage::FromRaw(source.pixels.data(), width, height, raw);
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, width, height), true);
    const LCGImageRefReader reader;
    LProcessInterfaceVoid progress;
    for (auto _ : state) {
        if (reader.GetImageBufferFromImageRef(progress, destination, image) != LProcessResult(0)) {
            state.SkipWithError("not read");
            // Stops at the first failure instead of timing further failed reads.
            break;
        }
        benchmark::DoNotOptimize(destination.GetData());
    }
}

void BM_SwscaleToBGRA(benchmark::State& state) {
    const Layout& layout = kLayouts[state.range(0)];
    const int width = kSizes[state.range(1)][0], height = kSizes[state.range(1)][1];
    const Source source = MakeSource(layout, width, height);
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, width, height), true);
    // Source and destination sizes are equal and SWS_POINT is used, so libswscale only converts
    // the pixel format.
    SwsContext* context =
        sws_getContext(width, height, layout.peer, width, height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    // Packed formats use only the first plane. The strides carry the 64-byte padding of the source
    // and the destination's own row width.
    const uint8_t* in[4] = {source.pixels.data(), nullptr, nullptr, nullptr};
    const int inStride[4] = {int(source.rowBytes), 0, 0, 0};
    uint8_t* out[4] = {destination.GetData(), nullptr, nullptr, nullptr};
    const int outStride[4] = {int(destination.GetWidthBytes()), 0, 0, 0};
    for (auto _ : state) {
        sws_scale(context, in, inStride, 0, height, out, outStride);
        benchmark::DoNotOptimize(destination.GetData());
    }
    sws_freeContext(context);
}

void Arguments(benchmark::internal::Benchmark* b) {
    // Registers all six layout and size combinations, such as BM_ReaderToBGRA/2/1 for 24-bit at
    // 3840 x 2160.
    for (int layout = 0; layout < 3; ++layout)
        for (int size = 0; size < 2; ++size) b->Args({layout, size});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReaderToBGRA)->Apply(Arguments);
BENCHMARK(BM_SwscaleToBGRA)->Apply(Arguments);

}  // namespace

// The pair is given by base names, and both benchmarks register the same argument list.
int main(int argc, char** argv) { return RunPairs(argc, argv, {{"BM_ReaderToBGRA", "BM_SwscaleToBGRA"}}); }
