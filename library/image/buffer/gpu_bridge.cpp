/*
 * Holds the installed GPU bridge in an atomic pointer; release on store and acquire on load make
 * the bridge's setup visible to any thread that reads it.
 */
#include "library/image/buffer/gpu_bridge.h"

#include <atomic>

namespace {

std::atomic<LImageGPUBridge*> gBridge{nullptr};

}  // namespace

void LImageSetGPUBridge(LImageGPUBridge* bridge) { gBridge.store(bridge, std::memory_order_release); }

LImageGPUBridge* LImageGetGPUBridge() { return gBridge.load(std::memory_order_acquire); }

bool LImageGPUIsAvailable() {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    return bridge != nullptr && bridge->IsAvailable();
}
