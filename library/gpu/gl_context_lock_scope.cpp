/*
 * Holds the wrapper's context lock for a scope and makes its context current. On destruction it
 * restores the previously current state and then unlocks, in that order.
 */
#include "library/gpu/gl_context_lock_scope.h"

LGLContextLockScope::LGLContextLockScope(LGLWrapper& wrapper) : m_wrapper(wrapper) {
    m_wrapper.ContextLock();
    if (m_wrapper.IsContextCurrent()) return;
    m_alreadyCurrent = false;
    m_previous = platform::gl::CGLGetCurrentState();
    m_wrapper.SetContextCurrent();
}

LGLContextLockScope::~LGLContextLockScope() {
    if (!m_alreadyCurrent) platform::gl::CGLSetCurrentState(m_previous);
    m_wrapper.ContextUnlock();
}
