// RGB <-> YUV 4:2:0 conversion and scaling of a 1920 x 1080 image, ours
// beside libswscale doing the same work in the same run. Each benchmark times
// both sides in turn and reports their times and the ratio ours / peer
// (below 1 means we are faster). Absolute times on a shared machine are noise.
//
// Our BGRA <-> YUV conversion of an HD image takes the matrix path (BT.709);
// libswscale converts with its default (BT.601) coefficients: the same amount
// of work. Our scaler is a cubic (Catmull-Rom) filter, set beside libswscale's
// bicubic and bilinear filters.

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstring>

#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/scale/image_scale.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kScaledWidth = 1280;
constexpr int kScaledHeight = 720;

// A picture with edges and gradients, the same in every run.
const LImageBuffer& SourceBGRA() {
    static const LImageBuffer* image = [] {
        auto* made = new LImageBuffer(LImageFormat(kPixelFormatB8G8R8A8, kWidth, kHeight), true);
        for (int y = 0; y < kHeight; ++y) {
            unsigned char* row = made->GetData() + uint64_t(y) * made->GetWidthBytes();
            for (int x = 0; x < kWidth; ++x) {
                const bool stripe = ((x / 37) + (y / 23)) % 2 == 0;
                row[4 * x] = uint8_t(x * 255 / kWidth);
                row[4 * x + 1] = uint8_t(stripe ? y * 255 / kHeight : 255 - y * 255 / kHeight);
                row[4 * x + 2] = uint8_t((x ^ y) & 0xFF);
                row[4 * x + 3] = 255;
            }
        }
        return made;
    }();
    return *image;
}

const LImageBuffer& SourceYUV() {
    static const LImageBuffer* image = [] {
        auto* made = new LImageBuffer(LImageFormat(kPixelFormatYUV420P, kWidth, kHeight), true);
        LConvertPixelFormat(*made, SourceBGRA());
        return made;
    }();
    return *image;
}

struct Planes {
    uint8_t* in[4] = {};
    uint8_t* out[4] = {};
    int inStrides[4] = {};
    int outStrides[4] = {};
};

// The plane addresses and strides of an image, as libswscale takes them.
void Describe(const LImageBuffer& image, uint8_t* planes[4], int strides[4]) {
    planes[0] = const_cast<uint8_t*>(image.GetData());
    strides[0] = int(image.GetWidthBytes());
    if (!LPixelFormatIsPlanar(image.GetPixelFormat())) return;
    planes[1] = image.GetFirstScanLineU();
    planes[2] = image.GetFirstScanLineV();
    strides[1] = int(image.GetWidthBytesPlanarU());
    strides[2] = int(image.GetWidthBytesPlanarV());
}

AVPixelFormat PeerFormat(pixelformat_t format) {
    return format == kPixelFormatYUV420P ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGRA;
}

// Times ours and the peer alternately and reports both and their ratio.
template <class Ours>
void RunPair(benchmark::State& state, const LImageBuffer& source, LImageBuffer& destination, int flags, Ours ours) {
    SwsContext* context = sws_getContext(source.GetWidthPixels(), source.GetHeightPixels(),
                                         PeerFormat(source.GetPixelFormat()), destination.GetWidthPixels(),
                                         destination.GetHeightPixels(), PeerFormat(destination.GetPixelFormat()),
                                         flags, nullptr, nullptr, nullptr);
    LImageBuffer peerOut(destination.GetFormat(), true);
    Planes planes;
    Describe(source, planes.in, planes.inStrides);
    Describe(peerOut, planes.out, planes.outStrides);
    if (context == nullptr || !peerOut.IsValid()) {
        state.SkipWithError("libswscale refused the conversion");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration peerTime{};
    for (auto _ : state) {
        const auto started = Clock::now();
        ours();
        const auto between = Clock::now();
        sws_scale(context, planes.in, planes.inStrides, 0, source.GetHeightPixels(), planes.out, planes.outStrides);
        const auto ended = Clock::now();
        oursTime += between - started;
        peerTime += ended - between;
        benchmark::DoNotOptimize(destination.GetData());
        benchmark::DoNotOptimize(peerOut.GetData());
    }
    sws_freeContext(context);
    const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / double(state.iterations());
    const double peerMs = std::chrono::duration<double, std::milli>(peerTime).count() / double(state.iterations());
    state.counters["zephon_ms"] = oursMs;
    state.counters["swscale_ms"] = peerMs;
    state.counters["ratio"] = oursMs / peerMs;
}

void BM_BGRAToYUV420P(benchmark::State& state) {
    LImageBuffer destination(LImageFormat(kPixelFormatYUV420P, kWidth, kHeight), true);
    RunPair(state, SourceBGRA(), destination, SWS_BILINEAR,
            [&destination] { LConvertPixelFormat(destination, SourceBGRA()); });
}

void BM_YUV420PToBGRA(benchmark::State& state) {
    LImageBuffer destination(LImageFormat(kPixelFormatB8G8R8A8, kWidth, kHeight), true);
    RunPair(state, SourceYUV(), destination, SWS_BILINEAR,
            [&destination] { LConvertPixelFormat(destination, SourceYUV()); });
}

void ScalePair(benchmark::State& state, const LImageBuffer& source, int flags) {
    LImageBuffer destination(LImageFormat(source.GetPixelFormat(), kScaledWidth, kScaledHeight), true);
    RunPair(state, source, destination, flags, [&destination, &source] { LImageScaleBicubic(destination, source); });
}

void BM_ScaleBGRA_VsBicubic(benchmark::State& state) { ScalePair(state, SourceBGRA(), SWS_BICUBIC); }
void BM_ScaleBGRA_VsBilinear(benchmark::State& state) { ScalePair(state, SourceBGRA(), SWS_BILINEAR); }
void BM_ScaleYUV420P_VsBicubic(benchmark::State& state) { ScalePair(state, SourceYUV(), SWS_BICUBIC); }
void BM_ScaleYUV420P_VsBilinear(benchmark::State& state) { ScalePair(state, SourceYUV(), SWS_BILINEAR); }

BENCHMARK(BM_BGRAToYUV420P)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YUV420PToBGRA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleBGRA_VsBicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleBGRA_VsBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleYUV420P_VsBicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleYUV420P_VsBilinear)->Unit(benchmark::kMillisecond);

}  // namespace
