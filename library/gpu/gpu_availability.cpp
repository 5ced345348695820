/*
 * Decides once per process whether a renderer fit for image work exists, and stores the answer in
 * two globals. LGPUCheckInfo runs LGPUChooseRenderer over the platform's renderer list under a
 * once flag. Whether software renderers count is read at that moment, from the override or else
 * the environment, and LGPUIsAvailable runs the check before reading the result.
 */
#include "library/gpu/gpu_availability.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

bool gbGPUAvailable = false;
uint64_t guGPUDedicatedVideoMemoryBytes = 0;

namespace {

// -1: the environment decides.
std::atomic<int> gAllowSoftware{-1};

// An override of 0 or 1 wins. Otherwise only the exact string "1" allows software, so "true" or
// "01" do not.
bool IsSoftwareAllowed() {
    const int set = gAllowSoftware.load(std::memory_order_acquire);
    if (set >= 0) return set != 0;
    const char* value = getenv("ZEPHON_GPU_ALLOW_SOFTWARE");
    return value != nullptr && strcmp(value, "1") == 0;
}

}  // namespace

LGPURendererChoice LGPUChooseRenderer(const std::vector<platform::gl::CGLRendererInfo>& renderers,
                                      bool allowSoftware) {
    LGPURendererChoice choice;
    for (const platform::gl::CGLRendererInfo& renderer : renderers) {
        if (!renderer.accelerated && !allowSoftware) continue;
        if (renderer.videoMemoryMegabytes == 0) continue;
        choice.available = true;
        // A negative figure still counts as available but leaves the bytes at 0. For example, 512
        // MB gives 512,000,000 bytes.
        if (renderer.videoMemoryMegabytes > 0) {
            choice.dedicatedVideoMemoryBytes = uint64_t(renderer.videoMemoryMegabytes) * 1000000u;
        }
        break;
    }
    return choice;
}

void LGPUCheckInfo() {
    static std::once_flag checked;
    std::call_once(checked, [] {
        const LGPURendererChoice choice = LGPUChooseRenderer(platform::gl::CGLQueryRendererInfo(), IsSoftwareAllowed());
        gbGPUAvailable = choice.available;
        guGPUDedicatedVideoMemoryBytes = choice.dedicatedVideoMemoryBytes;
    });
}

bool LGPUIsAvailable() {
    LGPUCheckInfo();
    return gbGPUAvailable;
}

void LGPUSetAllowSoftwareRenderer(bool allow) { gAllowSoftware.store(allow ? 1 : 0, std::memory_order_release); }
