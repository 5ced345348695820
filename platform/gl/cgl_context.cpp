/*
 * Makes off-screen desktop OpenGL contexts over one process-wide EGL display and switches the
 * calling thread between them. TheDisplay opens that display once. It uses Mesa's surfaceless
 * platform when both client extensions and EGL_KHR_surfaceless_context are present, and otherwise
 * the default display; either must pass Initialise. CGLChoosePixelFormat fills one of two static
 * slots with a configuration, and CGLCreateContext builds a context from it, adding a 1 x 1
 * pbuffer when the display is not surfaceless. Every call here that reads or sets the current
 * context runs inside OpenGLAPIScope, because EGL keeps a separate current context for each client
 * API.
 */
#include "platform/gl/cgl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <mutex>

#include "platform/gl/extension_list.h"

namespace platform::gl {

struct CGLPixelFormat {
    // EGL_NO_CONFIG_KHR here means contexts are made without a configuration; CGLCreateContext
    // accepts that only on a surfaceless display.
    EGLConfig config = nullptr;
};

struct CGLContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Stays EGL_NO_SURFACE on a surfaceless display; otherwise it is the 1 x 1 pbuffer the context
    // is made current on.
    EGLSurface surface = EGL_NO_SURFACE;
};

namespace {

struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    // Contexts are current without a surface.
    bool surfaceless = false;
    // Contexts may be made without a configuration.
    bool configless = false;
};

// Counts successful CGLCreateContext calls. Relaxed order suffices because no other data is
// published through it.
std::atomic<uint64_t> gContextsCreated{0};

// Keeps the display only if it offers desktop OpenGL and EGL_KHR_create_context, which the version
// and profile attributes need. A rejected display is terminated again, and EGL_NO_DISPLAY is false
// at once.
bool Initialise(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY) return false;
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) return false;
    if (!HasExtension(eglQueryString(display, EGL_CLIENT_APIS), "OpenGL") ||
        !HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_create_context")) {
        eglTerminate(display);
        return false;
    }
    return true;
}

Display OpenDisplay() {
    Display opened;
    // Client extensions are queried on EGL_NO_DISPLAY. A null answer, or one lacking either name,
    // goes straight to the default display.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(client, "EGL_MESA_platform_surfaceless") && HasExtension(client, "EGL_EXT_platform_base")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay display = getPlatformDisplay != nullptr
                                 ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                 : EGL_NO_DISPLAY;
        if (Initialise(display)) {
            const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
            // Without surfaceless contexts this display could not make a context current, so it is
            // terminated and the default display is tried.
            if (HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
                opened.display = display;
                opened.surfaceless = true;
                opened.configless = HasExtension(extensions, "EGL_KHR_no_config_context");
                return opened;
            }
            eglTerminate(display);
        }
    }
    // If this fails to initialise, display stays EGL_NO_DISPLAY, and CGLChoosePixelFormat and
    // CGLCreateContext return null on it.
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (Initialise(display)) opened.display = display;
    return opened;
}

// Opened on first need and kept until the process ends.
const Display& TheDisplay() {
    static std::once_flag once;
    static Display display;
    // call_once makes concurrent first callers wait for a single OpenDisplay; a failed open is
    // kept too and never retried.
    std::call_once(once, [] { display = OpenDisplay(); });
    return display;
}

// Binds the desktop OpenGL API for the life of the object and gives the
// thread its own API back afterwards.
class OpenGLAPIScope {
public:
    OpenGLAPIScope() : m_previous(eglQueryAPI()) {
        if (m_previous != EGL_OPENGL_API) eglBindAPI(EGL_OPENGL_API);
    }
    ~OpenGLAPIScope() {
        // EGL_NONE means the thread had no API bound, so there is nothing to give back and OpenGL
        // stays bound.
        if (m_previous != EGL_OPENGL_API && m_previous != EGL_NONE) eglBindAPI(m_previous);
    }
    OpenGLAPIScope(const OpenGLAPIScope&) = delete;
    OpenGLAPIScope& operator=(const OpenGLAPIScope&) = delete;

private:
    EGLenum m_previous;
};

bool ChooseConfig(const Display& display, bool accelerated, EGLConfig& config) {
    // A caveat of EGL_NONE keeps only configurations without a slow or non-conformant caveat;
    // EGL_DONT_CARE accepts any.
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_CONFIG_CAVEAT,
                                 accelerated ? EGL_NONE : EGL_DONT_CARE,
                                 EGL_NONE};
    EGLint count = 0;
    // Only the first matching configuration is asked for; a count of 0 means none matched.
    return eglChooseConfig(display.display, attributes, &config, 1, &count) == EGL_TRUE && count > 0;
}

}  // namespace

CGLPixelFormatObj CGLChoosePixelFormat(bool accelerated) {
    // One slot per accelerated flag, so the returned pointer lives for the process; choosing again
    // rewrites the same slot's config.
    static CGLPixelFormat formats[2];
    const Display& display = TheDisplay();
    if (display.display == EGL_NO_DISPLAY) return nullptr;
    CGLPixelFormat& format = formats[accelerated ? 1 : 0];
    EGLConfig config = nullptr;
    if (ChooseConfig(display, accelerated, config)) {
        format.config = config;
        return &format;
    }
    // A surfaceless display needs no configuration to make contexts with.
    if (display.surfaceless && display.configless) {
        format.config = EGL_NO_CONFIG_KHR;
        return &format;
    }
    return nullptr;
}

CGLContextObj CGLCreateContext(CGLPixelFormatObj format, CGLContextObj share) {
    const Display& display = TheDisplay();
    if (display.display == EGL_NO_DISPLAY || format == nullptr) return nullptr;
    // A pbuffer needs a real configuration, so a config-less format is refused unless the display
    // is surfaceless.
    if (format->config == EGL_NO_CONFIG_KHR && !display.surfaceless) return nullptr;
    // eglCreateContext makes a context for the thread's bound API, so desktop OpenGL is bound for
    // this call.
    OpenGLAPIScope api;
    // Asks for OpenGL 3.0 in the compatibility profile; under EGL_KHR_create_context the driver
    // may hand back a later compatible version.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION_KHR,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION_KHR,
                                 0,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR,
                                 EGL_NONE};
    const EGLContext shareContext = share != nullptr ? share->context : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display.display, format->config, shareContext, attributes);
    if (context == EGL_NO_CONTEXT) return nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    if (!display.surfaceless) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        // The surface exists only so the context can be made current. If it cannot be made, the
        // context is destroyed so nothing is left behind.
        surface = eglCreatePbufferSurface(display.display, format->config, size);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display.display, context);
            return nullptr;
        }
    }
    // Counted only once both context and surface exist.
    gContextsCreated.fetch_add(1, std::memory_order_relaxed);
    return new CGLContext{display.display, context, surface};
}

void CGLDestroyContext(CGLContextObj context) {
    if (context == nullptr) return;
    // Only the calling thread's binding is checked and released before destruction.
    if (CGLIsCurrentContext(context)) CGLSetCurrentContext(nullptr);
    if (context->surface != EGL_NO_SURFACE) eglDestroySurface(context->display, context->surface);
    eglDestroyContext(context->display, context->context);
    delete context;
}

uint64_t CGLContextsCreated() { return gContextsCreated.load(std::memory_order_relaxed); }

CGLCurrentState CGLGetCurrentState() {
    OpenGLAPIScope api;
    CGLCurrentState state;
    state.context = eglGetCurrentContext();
    // With nothing current the empty state is returned, so display and surfaces are null too.
    if (state.context == EGL_NO_CONTEXT) return CGLCurrentState();
    state.display = eglGetCurrentDisplay();
    state.draw = eglGetCurrentSurface(EGL_DRAW);
    state.read = eglGetCurrentSurface(EGL_READ);
    return state;
}

bool CGLSetCurrentState(const CGLCurrentState& state) {
    OpenGLAPIScope api;
    // Releases whatever this thread has current on its current display. With no current display
    // nothing is bound, and the answer is true.
    if (state.context == nullptr) {
        EGLDisplay current = eglGetCurrentDisplay();
        if (current == EGL_NO_DISPLAY) return true;
        return eglMakeCurrent(current, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    }
    return eglMakeCurrent(state.display, state.draw, state.read, state.context) == EGL_TRUE;
}

bool CGLSetCurrentContext(CGLContextObj context) {
    if (context == nullptr) return CGLSetCurrentState(CGLCurrentState());
    OpenGLAPIScope api;
    // One surface serves both draw and read; on a surfaceless display both are EGL_NO_SURFACE.
    return eglMakeCurrent(context->display, context->surface, context->surface, context->context) == EGL_TRUE;
}

bool CGLIsCurrentContext(CGLContextObj context) {
    if (context == nullptr) return false;
    OpenGLAPIScope api;
    return eglGetCurrentContext() == context->context;
}

bool CGLIsStateOf(const CGLCurrentState& state, CGLContextObj context) {
    // Compares only the context handle, not the display or surfaces.
    return context != nullptr && state.context == context->context;
}

}  // namespace platform::gl
