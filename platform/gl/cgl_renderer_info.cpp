/*
 * Lists EGL devices through EGL_EXT_device_enumeration. For each it reports its place in the list,
 * whether it is a software rasteriser and, for a hardware device, its video memory in megabytes.
 * The memory figure comes first from the amdgpu sysfs file beside the device's DRM node. Only when
 * that gives nothing is a temporary surfaceless OpenGL context made on the device's own display,
 * queried and destroyed. The thread's current binding and client API are put back afterwards.
 */
#include "platform/gl/cgl_renderer_info.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/gl/extension_list.h"
#include "platform/gl/gl_api.h"

namespace platform::gl {

namespace {

// GL_NVX_gpu_memory_info and GL_ATI_meminfo, both in kilobytes.
constexpr GLenum kDedicatedVideoMemoryNVX = 0x9047;
constexpr GLenum kTextureFreeMemoryATI = 0x87FC;

template <class Proc>
Proc Lookup(const char* name) {
    return reinterpret_cast<Proc>(eglGetProcAddress(name));
}

// amdgpu reports its video memory in bytes beside the DRM device.
int64_t VideoMemoryFromDRM(const char* deviceFile) {
    if (deviceFile == nullptr) return -1;
    // The DRM file's last path part, slash included, names the sysfs entry: /dev/dri/card0 gives
    // /sys/class/drm/card0/device/mem_info_vram_total.
    const char* name = strrchr(deviceFile, '/');
    if (name == nullptr) return -1;
    std::ifstream file(std::string("/sys/class/drm") + name + "/device/mem_info_vram_total");
    unsigned long long bytes = 0;
    if (!(file >> bytes)) return -1;
    // Bytes to whole megabytes: 8589934592 gives 8192.
    return int64_t(bytes / (1024 * 1024));
}

// Asks the driver itself through a context of its own on the device's
// display; the thread's own binding is left as it was.
int64_t VideoMemoryFromGL(EGLDeviceEXT device) {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = Lookup<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (!HasExtension(client, "EGL_EXT_platform_device") || getPlatformDisplay == nullptr) return -1;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) return -1;
    int64_t megabytes = -1;
    // The thread's API is saved here and rebound at the end on every path past initialisation.
    const EGLenum api = eglQueryAPI();
    if (HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context") &&
        eglBindAPI(EGL_OPENGL_API) == EGL_TRUE) {
        const EGLDisplay previousDisplay = eglGetCurrentDisplay();
        const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
        const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
        const EGLContext previous = eglGetCurrentContext();
        // Made without a configuration and with default attributes; it serves only glGetString and
        // glGetIntegerv.
        EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
        if (context != EGL_NO_CONTEXT) {
            if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
                const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
                // Four slots because GL_ATI_meminfo answers with four values. Only the first is
                // used, in kilobytes, so 8388608 gives 8192 megabytes.
                GLint kilobytes[4] = {0, 0, 0, 0};
                if (HasExtension(extensions, "GL_NVX_gpu_memory_info")) {
                    glGetIntegerv(kDedicatedVideoMemoryNVX, kilobytes);
                    megabytes = kilobytes[0] / 1024;
                } else if (HasExtension(extensions, "GL_ATI_meminfo")) {
                    glGetIntegerv(kTextureFreeMemoryATI, kilobytes);
                    megabytes = kilobytes[0] / 1024;
                }
                // Released before destruction so the context is not current when destroyed.
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            eglDestroyContext(display, context);
        }
        // Restores the thread's earlier binding. When there was none, the release above already
        // left the thread as it was.
        if (previous != EGL_NO_CONTEXT) eglMakeCurrent(previousDisplay, previousDraw, previousRead, previous);
    }
    eglBindAPI(api);
    return megabytes;
}

}  // namespace

std::vector<CGLRendererInfo> CGLQueryRendererInfo() {
    std::vector<CGLRendererInfo> renderers;
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto queryDevices = Lookup<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    auto queryString = Lookup<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    if (!HasExtension(client, "EGL_EXT_device_enumeration") || queryDevices == nullptr || queryString == nullptr) {
        return renderers;
    }
    EGLint count = 0;
    // The first call fetches only the count and the second fills the array. The count may come
    // back smaller, hence the resize.
    if (queryDevices(0, nullptr, &count) != EGL_TRUE || count <= 0) return renderers;
    std::vector<EGLDeviceEXT> devices(static_cast<size_t>(count));
    if (queryDevices(count, devices.data(), &count) != EGL_TRUE) return renderers;
    devices.resize(size_t(count));
    for (size_t i = 0; i < devices.size(); ++i) {
        CGLRendererInfo info;
        // IDs count from 1 in EGL's order.
        info.rendererID = int32_t(i + 1);
        info.accelerated = !HasExtension(queryString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software");
        // Only hardware devices get a memory figure; a software device keeps -1 and no display is
        // opened for it.
        if (info.accelerated) {
            const char* drm = HasExtension(queryString(devices[i], EGL_EXTENSIONS), "EGL_EXT_device_drm")
                                  ? queryString(devices[i], EGL_DRM_DEVICE_FILE_EXT)
                                  : nullptr;
            info.videoMemoryMegabytes = VideoMemoryFromDRM(drm);
            // The GL route runs only when sysfs gave nothing, such as for a device without
            // EGL_EXT_device_drm or without the mem_info_vram_total file.
            if (info.videoMemoryMegabytes < 0) info.videoMemoryMegabytes = VideoMemoryFromGL(devices[i]);
        }
        renderers.push_back(info);
    }
    return renderers;
}

}  // namespace platform::gl
