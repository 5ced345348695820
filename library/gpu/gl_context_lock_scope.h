#pragma once
// Holds a wrapper's context lock for a block and has its context current on
// the calling thread meanwhile; the thread's previous context (its own EGL
// context, or none) is current again when the block ends. Scopes nest on
// one thread.

#include "library/gpu/gl_wrapper.h"

class LGLContextLockScope {
public:
    explicit LGLContextLockScope(LGLWrapper& wrapper);
    ~LGLContextLockScope();
    LGLContextLockScope(const LGLContextLockScope&) = delete;
    LGLContextLockScope& operator=(const LGLContextLockScope&) = delete;

private:
    LGLWrapper& m_wrapper;
    bool m_alreadyCurrent = true;
    platform::gl::CGLCurrentState m_previous;
};
