#pragma once
// Whether image work may go to the GPU, decided once per process from the
// machine's renderers. A software rasteriser alone means no GPU, and the
// image buffers keep their memory paths; it is accepted only when asked for:
// ZEPHON_GPU_ALLOW_SOFTWARE=1 in the environment (read by the check) or
// LGPUSetAllowSoftwareRenderer before the first check, so tests can run the
// whole layer on llvmpipe.

#include <cstdint>
#include <vector>

#include "platform/gl/cgl_renderer_info.h"

// What the check found; read them after LGPUCheckInfo.
extern bool gbGPUAvailable;
// Megabytes times 1,000,000; 0 also when the driver gives no figure.
extern uint64_t guGPUDedicatedVideoMemoryBytes;

// Runs the check (only the first call does work) and gives its answer.
bool LGPUIsAvailable();
void LGPUCheckInfo();

// Overrides the environment; has an effect only before the first check.
void LGPUSetAllowSoftwareRenderer(bool allow);

struct LGPURendererChoice {
    bool available = false;
    uint64_t dedicatedVideoMemoryBytes = 0;
};

// The walk of the check over a renderer list: the first renderer that is
// accelerated (or a software one, when allowed) and does not report 0 MB of
// video memory is taken.
LGPURendererChoice LGPUChooseRenderer(const std::vector<platform::gl::CGLRendererInfo>& renderers,
                                      bool allowSoftware);
