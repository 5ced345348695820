#pragma once
// The OpenGL entry points of the GPU layer, desktop OpenGL up to 4.5 through
// the vendor-neutral dispatch library: each call goes to the context current
// on the calling thread, and does nothing when there is none.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
