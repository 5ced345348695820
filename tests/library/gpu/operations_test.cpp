// The GPU image operations beside the image buffers' memory paths on the
// same input, and the tables they compute with.

#include <gtest/gtest.h>

#include <cmath>

#include "library/gpu/gpu_execute.h"
#include "library/gpu/gpu_image_operations.h"
#include "library/gpu/gpu_resize.h"
#include "library/gpu/pixel_function.h"
#include "library/gpu/shader.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/process/black_and_white.h"
#include "library/image/scale/image_scale.h"
#include "tests/library/gpu/gpu_test_support.h"

using gpu_test::GPUTest;

namespace {

// Compares the four edges within 1e-9. In these boxes top is positive and bottom negative, so a
// full frame is (-1, 1, 1, -1).
void ExpectBox(const LRectangleD& box, double left, double top, double right, double bottom) {
    EXPECT_NEAR(box.left, left, 1e-9);
    EXPECT_NEAR(box.top, top, 1e-9);
    EXPECT_NEAR(box.right, right, 1e-9);
    EXPECT_NEAR(box.bottom, bottom, 1e-9);
}

// The source in the given format, made in memory from a B8G8R8A8 image.
void Source(LImageBuffer& image, pixelformat_t format, const LImageBuffer& bgra) {
    // B8G8R8A8 is copied as it is; other formats are converted in memory, so the source is made by
    // the memory paths alone.
    if (format == kPixelFormatB8G8R8A8) {
        LImageBufferAllocateAndCopy(image, bgra);
        return;
    }
    gpu_test::ConvertOnCPU(image, bgra, format);
}

}  // namespace

TEST(GPULetterBox, TheSourceKeepsItsAspect) {
    // 1920×1080 into 640×640 keeps the full width, and the height is 1080 / 1920 = 0.5625 of the
    // square's, centred. 640×480 into 1920×1080 keeps the full height; scaled by 1080 / 480 = 2.25
    // it is 1440 of 1920 wide, which is 0.75.
    ExpectBox(LGPUGetLetterBoxRect(1920, 1080, 640, 640), -1, 0.5625, 1, -0.5625);
    ExpectBox(LGPUGetLetterBoxRect(640, 480, 1920, 1080), -0.75, 1, 0.75, -1);
    ExpectBox(LGPUGetLetterBoxRect(300, 200, 300, 200), -1, 1, 1, -1);
    // Products beyond 32 bits, and sizes of 0.
    ExpectBox(LGPUGetLetterBoxRect(100000, 50000, 100000, 100000), -1, 0.5, 1, -0.5);
    // A source or target size of 0 gives the full frame.
    ExpectBox(LGPUGetLetterBoxRect(0, 1080, 640, 640), -1, 1, 1, -1);
    ExpectBox(LGPUGetLetterBoxRect(1920, 1080, 640, 0), -1, 1, 1, -1);
}

TEST(GPUCubicKernel, TapsMergeSamplePairs) {
    LGPUKernel kernel;
    float sum = 0;
    // Expects two taps, each merging a pair of samples at equal and opposite x offsets with weight
    // 1.09375. The sum 2.1875 is their total, and the y fields and the third tap stay 0.
    LGPUCalculateCubicKernel(kernel, sum, 1000, 500, true);
    EXPECT_NEAR(sum, 2.1875, 1e-6);
    const LFloat4* taps = &kernel.vectors[LGPUKernel::kFirstTap];
    EXPECT_NEAR(taps[0].x, -0.0007071, 1e-7);
    EXPECT_NEAR(taps[1].x, 0.0007071, 1e-7);
    EXPECT_NEAR(taps[0].z, 1.09375, 1e-6);
    EXPECT_NEAR(taps[1].z, 1.09375, 1e-6);
    EXPECT_EQ(taps[0].y, 0);
    EXPECT_EQ(taps[2].z, 0);

    // An odd sample count: the last sample gets a tap of its own.
    LGPUCalculateCubicKernel(kernel, sum, 1000, 400, false);
    EXPECT_NEAR(taps[0].y, -0.0011944, 1e-7);
    EXPECT_NEAR(taps[0].z, 0.864, 1e-6);
    EXPECT_NEAR(taps[1].y, 0.0004104, 1e-7);
    EXPECT_NEAR(taps[1].z, 1.696, 1e-6);
    EXPECT_NEAR(taps[2].y, 0.002, 1e-7);
    EXPECT_NEAR(taps[2].z, 0.168, 1e-6);
    EXPECT_NEAR(sum, 2.728, 1e-5);
    EXPECT_EQ(taps[0].x, 0);

    for (const auto& [from, to] : {std::pair(0, 10), std::pair(10, 0)}) {
        // A size of 0 on either side gives a single tap of weight 1 at offset 0.
        LGPUCalculateCubicKernel(kernel, sum, from, to, true);
        EXPECT_EQ(sum, 1);
        EXPECT_EQ(taps[0].z, 1);
        EXPECT_EQ(taps[0].x, 0);
        EXPECT_EQ(taps[1].z, 0);
    }
    // The spline falls from 1 at 0 to 0 at 1, passing 0.5625 halfway.
    EXPECT_DOUBLE_EQ(LGPUCalculateCubicSpline0To1(0), 1);
    EXPECT_DOUBLE_EQ(LGPUCalculateCubicSpline0To1(1), 0);
    EXPECT_DOUBLE_EQ(LGPUCalculateCubicSpline0To1(0.5), 0.5625);
}

TEST_F(GPUTest, ConversionsMatchTheMemoryConversions) {
    struct Case {
        pixelformat_t from;
        pixelformat_t to;
        bool (*convert)(LImageBuffer&, const LImageBuffer&);
    };
    const Case cases[] = {
        {kPixelFormatNV12, kPixelFormatB8G8R8A8, LGPUConvertNV12ToBGRA},
        {kPixelFormatYUV420P, kPixelFormatB8G8R8A8, LGPUConvertYUV420PToBGRA},
        {kPixelFormatB8G8R8A8, kPixelFormatNV12, LGPUConvertBGRXToNV12},
    };
    // A smooth picture within 2; black and white within 1.
    LImageBuffer gradient;
    gpu_test::MakeGradientBGRA(gradient, 96, 64);
    LImageBuffer black;
    gpu_test::MakeFlatBGRA(black, 96, 64, LPixelColour(0, 0, 0));
    LImageBuffer white;
    gpu_test::MakeFlatBGRA(white, 96, 64, LPixelColour(255, 255, 255));
    // The gradient is allowed 2 per byte, and the flat black and white pictures 1.
    const std::pair<const LImageBuffer*, int> pictures[] = {{&gradient, 2}, {&black, 1}, {&white, 1}};
    for (const Case& c : cases) {
        for (const auto& [picture, tolerance] : pictures) {
            LImageBuffer source;
            Source(source, c.from, *picture);
            LImageBuffer gpu;
            // Each converter must succeed and leave its result on the GPU; the expected image
            // comes from the memory conversion of the same source.
            ASSERT_TRUE(c.convert(gpu, source)) << c.from << " to " << c.to;
            EXPECT_TRUE(gpu.IsGPUStore());
            LImageBuffer cpu;
            gpu_test::ConvertOnCPU(cpu, source, c.to);
            EXPECT_TRUE(gpu_test::ImagesNear(gpu, cpu, tolerance)) << c.from << " to " << c.to;
        }
    }
}

TEST_F(GPUTest, TheImageBuffersConvertThroughTheGPUWhereNV12IsInvolved) {
    LImageBuffer gradient;
    gpu_test::MakeGradientBGRA(gradient, 64, 32);
    LImageBuffer nv12(LImageFormat(kPixelFormatNV12, 64, 32), true);
    // With the bridge installed, converting into NV12 runs on the GPU and the target ends up a GPU
    // store.
    ASSERT_TRUE(LConvertPixelFormat(nv12, gradient));
    EXPECT_TRUE(nv12.IsGPUStore());
    LImageBuffer expected;
    gpu_test::ConvertOnCPU(expected, gradient, kPixelFormatNV12);
    EXPECT_TRUE(gpu_test::ImagesNear(nv12, expected, 2));

    // NV12 into another YUV format goes through memory.
    LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 64, 32), true);
    // The NV12 source is on the GPU, yet this conversion's result is a memory image.
    ASSERT_TRUE(LConvertPixelFormat(planar, nv12));
    EXPECT_FALSE(planar.IsGPUStore());
    LImageBuffer planarExpected;
    // The expected result is chained from the memory NV12 image, so both paths start from NV12
    // bytes.
    gpu_test::ConvertOnCPU(planarExpected, expected, kPixelFormatYUV420P);
    EXPECT_TRUE(gpu_test::ImagesNear(planar, planarExpected, 2));
}

TEST_F(GPUTest, ConversionsChooseTheirTargetSize) {
    LImageBuffer gradient;
    gpu_test::MakeGradientBGRA(gradient, 96, 64);
    LImageBuffer nv12;
    gpu_test::ConvertOnCPU(nv12, gradient, kPixelFormatNV12);
    // NV12 to B8G8R8A8 always has the source's size.
    LImageBuffer bgra(LImageFormat(kPixelFormatYUV420P, 10, 10), true);
    ASSERT_TRUE(LGPUConvertNV12ToBGRA(bgra, nv12));
    EXPECT_EQ(bgra.GetPixelFormat(), kPixelFormatB8G8R8A8);
    EXPECT_EQ(bgra.GetWidthPixels(), 96);
    EXPECT_EQ(bgra.GetHeightPixels(), 64);

    // Without a target format, odd sizes grow to even ones, drawn full-frame.
    LImageBuffer odd;
    gpu_test::MakeFlatBGRA(odd, 255, 129, LPixelColour(200, 100, 50));
    LImageBuffer even;
    // With no target format, 255×129 becomes 256×130, each odd side rounded up by one, and the
    // flat colour must fill it all within 1.
    ASSERT_TRUE(LGPUConvertBGRXToNV12(even, odd));
    EXPECT_EQ(even.GetPixelFormat(), kPixelFormatNV12);
    EXPECT_EQ(even.GetWidthPixels(), 256);
    EXPECT_EQ(even.GetHeightPixels(), 130);
    LImageBuffer flat(LImageFormat(kPixelFormatNV12, 256, 130), true);
    flat.Clear(LPixelColour(200, 100, 50));
    EXPECT_TRUE(gpu_test::ImagesNear(even, flat, 1));

    // A wide YUV420P picture into a square NV12 target is letter-boxed:
    // the bands above and below stay as the target was cleared.
    LImageBuffer planar;
    gpu_test::ConvertOnCPU(planar, gradient, kPixelFormatYUV420P);
    LImageBuffer square(LImageFormat(kPixelFormatNV12, 64, 64), true);
    ASSERT_TRUE(LGPUConvertPixelFormat(square, planar));
    LImageBuffer back;
    gpu_test::ReadBack(square, back);
    // Reads the luma byte at column 32, the middle of each row.
    const auto luma = [&back](int y) { return back.GetData()[uint64_t(y) * back.GetWidthBytes() + 32]; };
    // 96×64 into 64×64 gives a picture 64 × 64 / 96 ≈ 42.7 rows high, centred. That leaves about
    // 10.7 band rows at the top and bottom, so rows 2 and 61 must read 0 while row 32 lies in the
    // gradient.
    EXPECT_EQ(luma(2), 0);
    EXPECT_GT(luma(32), 16);
    EXPECT_EQ(luma(61), 0);
}

TEST_F(GPUTest, ClearsEqualTheMemoryClear) {
    // Includes colours with partial and zero alpha, since each format must clear these exactly as
    // the memory path does.
    const LPixelColour colours[] = {LPixelColour(0, 0, 0), LPixelColour(255, 255, 255), LPixelColour(255, 0, 0),
                                    LPixelColour(255, 0, 0, 128), LPixelColour(12, 200, 99, 0)};
    for (const pixelformat_t format : {kPixelFormatB8G8R8A8, kPixelFormatYUV420P, kPixelFormatNV12}) {
        for (const LPixelColour& colour : colours) {
            // The GPU image gets no memory buffer; PrepareGPUBuffer gives it a GPU store, which
            // the clear must keep.
            LImageBuffer gpu(LImageFormat(format, 10, 6), false);
            ASSERT_TRUE(gpu.PrepareGPUBuffer(gpu.GetFormat()));
            EXPECT_EQ(gpu.Clear(colour), LProcessResult(0));
            EXPECT_TRUE(gpu.IsGPUStore());
            LImageBuffer cpu(LImageFormat(format, 10, 6), true);
            // The memory clear runs with the bridge removed, and the two results must match byte
            // for byte.
            gpu_test::OnCPU([&] { cpu.Clear(colour); });
            EXPECT_TRUE(gpu_test::ImagesNear(gpu, cpu, 0)) << format << " " << std::hex << colour.GetValue();
        }
    }
}

TEST_F(GPUTest, BlackAndWhiteMatchesTheMemoryPath) {
    LImageBuffer gradient;
    gpu_test::MakeGradientBGRA(gradient, 40, 30);
    LImageBuffer cpu;
    LImageBufferAllocateAndCopy(cpu, gradient);
    LImageProcessBlackAndWhite process;
    // The reference is made with the bridge removed. The runs below keep the bridge, so both the
    // in-place run and the separate-target run end on the GPU and must be within 1 of it.
    gpu_test::OnCPU([&] { LApplyImageProcess(cpu, process); });

    LImageBuffer inPlace;
    LImageBufferAllocateAndCopy(inPlace, gradient);
    LApplyImageProcess(inPlace, process);
    EXPECT_TRUE(inPlace.IsGPUStore());
    EXPECT_TRUE(gpu_test::ImagesNear(inPlace, cpu, 1));

    LImageBuffer target(LImageFormat(kPixelFormatB8G8R8A8, 40, 30), true);
    LApplyImageProcess(target, gradient, process);
    EXPECT_TRUE(target.IsGPUStore());
    EXPECT_TRUE(gpu_test::ImagesNear(target, cpu, 1));
}

TEST_F(GPUTest, AnInPlaceRunThatFailsLeavesTheImageAsItWas) {
    gpu_test::TempFolder empty;
    // An empty shader folder means no shader can be loaded for the pixel function, so the run must
    // fail.
    LShaderSetResourcesFolder(empty.Path().c_str());
    LImageBuffer image;
    gpu_test::MakeGradientBGRA(image, 8, 8);
    ASSERT_TRUE(image.PrepareGPUBuffer(image.GetFormat()));
    // The store pointer is kept to show that a failed run does not replace the image's store.
    const LImageBufferStore* store = image.GetStore();
    LGPUPixelFunctionGL missing(9100, 0);
    EXPECT_FALSE(LGPUExecute(missing, image));
    // Reset as soon as the run is done so the rest of the process finds its shaders again; the
    // pixels must still equal the gradient exactly.
    LShaderSetResourcesFolder(nullptr);
    EXPECT_EQ(image.GetStore(), store);
    LImageBuffer expected;
    gpu_test::MakeGradientBGRA(expected, 8, 8);
    EXPECT_TRUE(gpu_test::ImagesNear(image, expected, 0));
}

TEST_F(GPUTest, BicubicScalingMatchesTheMemoryPath) {
    struct Case {
        int fromWidth, fromHeight, toWidth, toHeight;
    };
    // The gradient is allowed 3 per byte, and a flat colour none.
    const Case cases[] = {
        {64, 48, 96, 72},    // grows: one pass
        {128, 96, 64, 48},   // shrinks: two kernel passes
        {256, 64, 100, 40},  // shrinks by odd factors
        {96, 64, 128, 40},   // grows across, shrinks down
        {64, 96, 40, 128},   // shrinks across, grows down
    };
    for (const Case& c : cases) {
        LImageBuffer gradient;
        gpu_test::MakeGradientBGRA(gradient, c.fromWidth, c.fromHeight);
        LImageBuffer flat;
        gpu_test::MakeFlatBGRA(flat, c.fromWidth, c.fromHeight, LPixelColour(30, 140, 250));
        for (const auto& [picture, tolerance] : {std::pair(&gradient, 3), std::pair(&flat, 0)}) {
            LImageBuffer source;
            LImageBufferAllocateAndCopy(source, *picture);
            // The source is put on the GPU first and the target has no memory buffer, so the scale
            // must run on the GPU and its result stay there.
            ASSERT_TRUE(source.PrepareGPUBuffer(source.GetFormat()));
            LImageBuffer gpu(LImageFormat(kPixelFormatB8G8R8A8, c.toWidth, c.toHeight), false);
            LImageScaleBicubic(gpu, source);
            EXPECT_TRUE(gpu.IsGPUStore());
            LImageBuffer cpu(LImageFormat(kPixelFormatB8G8R8A8, c.toWidth, c.toHeight), false);
            // The memory reference scales the memory picture, not the GPU copy, with the bridge
            // removed.
            gpu_test::OnCPU([&] { LImageScaleBicubic(cpu, *picture); });
            EXPECT_TRUE(gpu_test::ImagesNear(gpu, cpu, tolerance))
                << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth << "x" << c.toHeight;
        }
    }
}

TEST_F(GPUTest, ScalingNV12KeepsAFlatColourAndRefusesWhatItCannotDo) {
    LImageBuffer flat(LImageFormat(kPixelFormatNV12, 64, 48), true);
    flat.Clear(LPixelColour(30, 140, 250));
    // Growing and shrinking a flat NV12 picture must both keep its colour exactly.
    for (const auto& [width, height] : {std::pair(96, 72), std::pair(32, 24)}) {
        LImageBuffer scaled;
        ASSERT_TRUE(LGPUResizeImageStretchBicubic(scaled, flat, width, height));
        LImageBuffer expected(LImageFormat(kPixelFormatNV12, width, height), true);
        expected.Clear(LPixelColour(30, 140, 250));
        EXPECT_TRUE(gpu_test::ImagesNear(scaled, expected, 0)) << width;
    }
    LImageBuffer same;
    // At the same size the result must equal the source exactly.
    ASSERT_TRUE(LGPUResizeImageStretchBicubic(same, flat, 64, 48));
    EXPECT_TRUE(gpu_test::ImagesNear(same, flat, 0));
    LImageBuffer refused;
    // A zero width is refused, and so is a B8G8R8 source.
    EXPECT_FALSE(LGPUResizeImageStretchBicubic(refused, flat, 0, 48));
    LImageBuffer rgb(LImageFormat(kPixelFormatB8G8R8, 8, 8), true);
    EXPECT_FALSE(LGPUResizeImageStretchBicubic(refused, rgb, 4, 4));
}
