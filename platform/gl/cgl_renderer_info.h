#pragma once
// The machine's renderers as the GPU availability check sees them: the EGL
// devices (EGL_EXT_device_enumeration) in the order EGL lists them. Listing
// them opens no display and makes no context for a software device.

#include <cstdint>
#include <vector>

namespace platform::gl {

struct CGLRendererInfo {
    // The device's place in EGL's list, from 1.
    int32_t rendererID = 0;
    // False for a software rasteriser (a device with EGL_MESA_device_software).
    bool accelerated = false;
    // Dedicated video memory in megabytes; -1 when the driver gives no figure.
    int64_t videoMemoryMegabytes = -1;
};

// Empty when EGL cannot list its devices.
std::vector<CGLRendererInfo> CGLQueryRendererInfo();

}  // namespace platform::gl
