#pragma once
// Off-screen desktop OpenGL contexts over EGL, standing in for CGL. The
// process opens one display: Mesa's surfaceless platform when there is one,
// else the default display, where every context gets a 1 x 1 pbuffer to be
// current on. Contexts are OpenGL compatibility contexts of version 3.0 or
// later: the layer above draws with fixed-function calls as well as with
// GLSL 1.30 programs into RG textures through framebuffer objects.
//
// A context is current on at most one thread at a time; these calls change
// only the calling thread's binding, and keep the EGL client API the thread
// had bound.

#include <cstdint>

namespace platform::gl {

// A chosen EGL configuration (or none, on a display that makes contexts
// without one); kept for the life of the process.
struct CGLPixelFormat;
using CGLPixelFormatObj = const CGLPixelFormat*;

struct CGLContext;
using CGLContextObj = CGLContext*;

// What a thread has current for desktop OpenGL, whoever made it current:
// setting it again restores the same context with the same surfaces.
struct CGLCurrentState {
    void* display = nullptr;
    void* draw = nullptr;
    void* read = nullptr;
    void* context = nullptr;
};

// 8-bit red, green, blue and alpha for desktop OpenGL; when accelerated, a
// configuration without EGL's slow-config caveat. Null when the display
// cannot be opened or has no such configuration.
CGLPixelFormatObj CGLChoosePixelFormat(bool accelerated);

// A new context that shares its objects with share (which may be null), not
// made current; null when EGL refuses it.
CGLContextObj CGLCreateContext(CGLPixelFormatObj format, CGLContextObj share);
void CGLDestroyContext(CGLContextObj context);
// How many contexts this process has created.
uint64_t CGLContextsCreated();

CGLCurrentState CGLGetCurrentState();
// A state without a context releases the thread's current context.
bool CGLSetCurrentState(const CGLCurrentState& state);
// Null releases the thread's current context.
bool CGLSetCurrentContext(CGLContextObj context);
bool CGLIsCurrentContext(CGLContextObj context);
// The state names this context.
bool CGLIsStateOf(const CGLCurrentState& state, CGLContextObj context);

}  // namespace platform::gl
