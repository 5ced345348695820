// The availability check, the default device and its context lock across
// threads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gpu_availability.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/gpu_image_operations.h"
#include "library/image/buffer/gpu_bridge.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/process/black_and_white.h"
#include "library/image/scale/image_scale.h"
#include "library/imagecodec/image_codecs_install.h"
#include "platform/gl/cgl_context.h"
#include "tests/library/gpu/gpu_test_support.h"

using gpu_test::GPUTest;
using platform::gl::CGLRendererInfo;

namespace {

// Builds a renderer description for the table below from its acceleration flag and its video
// memory in megabytes.
CGLRendererInfo Renderer(bool accelerated, int64_t megabytes) {
    CGLRendererInfo info;
    info.accelerated = accelerated;
    info.videoMemoryMegabytes = megabytes;
    return info;
}

}  // namespace

TEST(GPUAvailability, TheFirstUsableRendererDecides) {
    struct Case {
        const char* what;
        std::vector<CGLRendererInfo> renderers;
        bool allowSoftware;
        bool available;
        uint64_t bytes;
    };
    // Expected bytes count a megabyte as 1,000,000 bytes, so 1536 MB gives 1536000000. An
    // accelerated renderer with 0 MB is passed over, and so is a software one unless allowSoftware
    // is set. In the last case the -1 renderer is the one chosen, since the result is available
    // with 0 bytes rather than 256 MB.
    const Case cases[] = {
        {"no renderer", {}, true, false, 0},
        {"software alone", {Renderer(false, -1)}, false, false, 0},
        {"software accepted", {Renderer(false, -1)}, true, true, 0},
        {"software, then 1536 MB", {Renderer(false, -1), Renderer(true, 1536)}, false, true, 1536000000u},
        {"0 MB skipped", {Renderer(true, 0), Renderer(true, 512)}, false, true, 512000000u},
        {"only 0 MB", {Renderer(true, 0)}, true, false, 0},
        {"no figure passes", {Renderer(true, -1), Renderer(true, 256)}, false, true, 0},
    };
    for (const Case& c : cases) {
        const LGPURendererChoice choice = LGPUChooseRenderer(c.renderers, c.allowSoftware);
        EXPECT_EQ(choice.available, c.available) << c.what;
        EXPECT_EQ(choice.dedicatedVideoMemoryBytes, c.bytes) << c.what;
    }
}

namespace {

// The memory results of subsystem 8 with and without the bridge installed.
bool MemoryPathsUnchanged() {
    // Runs a conversion through YUV420P to NV12, a bicubic scale, black and white and a clear,
    // once with the bridge installed and once inside OnCPU. With no GPU, the first run must keep
    // every result in memory and match the second byte for byte.
    LImageBuffer gradient;
    gpu_test::MakeGradientBGRA(gradient, 32, 16);
    const auto run = [&gradient](LImageBuffer& nv12, LImageBuffer& scaled, LImageBuffer& grey) {
        LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, 32, 16), true);
        LConvertPixelFormat(planar, gradient);
        nv12.AllocateNewBuffer(LImageFormat(kPixelFormatNV12, 32, 16));
        LConvertPixelFormat(nv12, planar);
        scaled.SetFormat(LImageFormat(kPixelFormatB8G8R8A8, 20, 12));
        LImageScaleBicubic(scaled, gradient);
        LImageBufferAllocateAndCopy(grey, gradient);
        LImageProcessBlackAndWhite process;
        LApplyImageProcess(grey, process);
        grey.Clear(LPixelColour(10, 20, 30));
    };
    LImageBuffer withBridge[3];
    LImageBuffer without[3];
    run(withBridge[0], withBridge[1], withBridge[2]);
    gpu_test::OnCPU([&] { run(without[0], without[1], without[2]); });
    bool same = true;
    for (int i = 0; i < 3; ++i) {
        same = same && !withBridge[i].IsGPUStore() && gpu_test::ImagesNear(withBridge[i], without[i], 0);
    }
    return same;
}

bool HasAcceleratedRenderer() {
    for (const CGLRendererInfo& renderer : platform::gl::CGLQueryRendererInfo()) {
        if (renderer.accelerated) return true;
    }
    return false;
}

}  // namespace

// In a process of its own, so that the once-only check has not run yet.
TEST(GPUAvailability, SoftwareRendererAloneMeansNoGPU) {
    // Threadsafe death tests start the child by re-running the test binary, so the child begins
    // with no device made and the availability check not yet run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With a hardware renderer the GPU would be available whatever the software setting, so the
    // expectation below could not hold.
    if (HasAcceleratedRenderer()) GTEST_SKIP() << "this machine has a hardware renderer";
    // The child exits 0 only if no device is reported, the memory paths are unchanged and no GL
    // context was ever created.
    EXPECT_EXIT(
        {
            LGPUSetAllowSoftwareRenderer(false);
            LImageCodecsInstall();
            const bool none = !LGPUIsAvailable() && LGPUDeviceRef().GetGPUDevice() == nullptr;
            const bool unchanged = MemoryPathsUnchanged();
            const bool noContext = platform::gl::CGLContextsCreated() == 0;
            std::exit(none && unchanged && noContext ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GPUAvailability, TheEnvironmentSwitchAcceptsTheSoftwareRenderer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the environment variable is set, not LGPUSetAllowSoftwareRenderer, so availability here
    // rests on that switch being read when the check first runs in the child.
    EXPECT_EXIT(
        {
            setenv("ZEPHON_GPU_ALLOW_SOFTWARE", "1", 1);
            std::exit(LGPUIsAvailable() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GPUTest, TwoThreadsGetOneDeviceAndOneContext) {
    // Other tests in this process may already have made the device, so the context count is
    // compared against its value before.
    const uint64_t contextsBefore = platform::gl::CGLContextsCreated();
    // This is a spin barrier: each thread decrements and waits for zero, so both call GetGPUDevice
    // at about the same time and race to create the default device.
    std::atomic<int> waiting{2};
    LGPUDeviceGL* devices[2] = {nullptr, nullptr};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            --waiting;
            while (waiting.load() > 0) std::this_thread::yield();
            devices[i] = LGPUDeviceRef().GetGPUDevice();
        });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_NE(devices[0], nullptr);
    EXPECT_EQ(devices[0], devices[1]);
    EXPECT_TRUE(devices[0]->IsContextValid());
    // One context when the device is made here, none when it was there.
    EXPECT_EQ(platform::gl::CGLContextsCreated() - contextsBefore, contextsBefore == 0 ? 1u : 0u);
    // Making the context leaves it current nowhere.
    EXPECT_EQ(platform::gl::CGLGetCurrentState().context, nullptr);
}

TEST_F(GPUTest, AReferenceFromTwoMemoryImagesKeepsTheDefaultDevice) {
    LImageBuffer a(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
    LImageBuffer b(LImageFormat(kPixelFormatB8G8R8A8, 4, 4), true);
    // Neither image is on the GPU yet, so the reference falls back to the default device.
    LGPUDeviceRef reference(a, b);
    LGPUDeviceGL* device = reference.GetGPUDevice();
    EXPECT_EQ(device, LGPUDeviceRef().GetGPUDevice());
    EXPECT_EQ(reference.GetGPUDevice(), device);
    // A GPU image names its store's device.
    ASSERT_TRUE(a.PrepareGPUBuffer(a.GetFormat()));
    EXPECT_EQ(LGPUDeviceRef(b, a).GetGPUDevice(), device);
}

TEST_F(GPUTest, ScopesNestOnOneThreadAndHoldOffOthers) {
    LGPUDeviceGL* device = LGPUDeviceRef().GetGPUDevice();
    ASSERT_NE(device, nullptr);
    std::atomic<bool> otherIn{false};
    std::thread other;
    {
        // The lock is taken twice on this thread; the inner scope must not deadlock, and its end
        // must not release the context the outer scope still holds.
        LGLContextLockScope outer(*device);
        {
            LGLContextLockScope inner(*device);
            EXPECT_TRUE(device->IsContextCurrent());
        }
        EXPECT_TRUE(device->IsContextCurrent());
        other = std::thread([&] {
            LGLContextLockScope scope(*device);
            otherIn = device->IsContextCurrent();
        });
        // The other thread stays blocked in its scope while the outer scope is held; 50 ms gives
        // it time to get in if the lock did not hold it off.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(otherIn.load());
    }
    other.join();
    EXPECT_TRUE(otherIn.load());
    // Once every scope has ended, the device's context is no longer current on the main thread.
    EXPECT_FALSE(device->IsContextCurrent());
}

TEST_F(GPUTest, AThreadsOwnContextIsCurrentAgainAfterAnOperation) {
    const auto work = [] {
        // The thread makes its own context current first; each GPU operation below must leave that
        // context current when it returns.
        platform::gl::CGLContextObj own =
            platform::gl::CGLCreateContext(platform::gl::CGLChoosePixelFormat(false), nullptr);
        ASSERT_NE(own, nullptr);
        ASSERT_TRUE(platform::gl::CGLSetCurrentContext(own));
        LImageBuffer image(LImageFormat(kPixelFormatNV12, 8, 6), true);
        EXPECT_TRUE(LGPUClearImage(image, LPixelColour(0, 128, 255)));
        EXPECT_TRUE(platform::gl::CGLIsCurrentContext(own));
        LImageBuffer back;
        EXPECT_TRUE(LGPUCopyToSystemBuffer(back, image));
        EXPECT_TRUE(platform::gl::CGLIsCurrentContext(own));
        platform::gl::CGLDestroyContext(own);
    };
    work();
    // Runs once on the main thread and once on a fresh thread, so restoring the caller's context
    // is checked on a thread that has not used the device before.
    std::thread(work).join();
}

TEST_F(GPUTest, ImagesMadeOnOneThreadAreReadOnAnother) {
    LImageBuffer image;
    gpu_test::MakeGradientBGRA(image, 16, 8);
    LImageBuffer expected;
    LImageBufferAllocateAndCopy(expected, image);
    // The upload happens on one thread and the readback on another, so the device's context must
    // be usable from threads other than the one that made the GPU image.
    std::thread([&image] { ASSERT_TRUE(image.PrepareGPUBuffer(image.GetFormat())); }).join();
    ASSERT_TRUE(image.IsGPUStore());
    LImageBuffer back;
    std::thread([&] { ASSERT_TRUE(LGPUCopyToSystemBuffer(back, image)); }).join();
    EXPECT_TRUE(gpu_test::ImagesNear(back, expected, 0));
}
