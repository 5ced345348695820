#pragma once
// One OpenGL context of the GPU layer and what is done with it: creation
// (sharing its objects with the default device's context), a context lock
// that the owning thread may take again, the GL calls the texture and shader
// code share, the two transforms that feed the vertex shader, and the
// drawing of one textured rectangle through the current shader.
//
// Only the lock and the context calls lock; everything else expects the
// caller to hold an LGLContextLockScope on the wrapper.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "library/foundation/list.h"
#include "library/foundation/matrix.h"
#include "library/foundation/rectangle.h"
#include "library/gpu/shader.h"
#include "library/image/format/float4.h"
#include "library/image/format/pixel_colour.h"
#include "platform/gl/cgl_context.h"
#include "platform/gl/gl_api.h"

class LGLWrapperData : public LListable {
public:
    LGLWrapperData() = default;
    LGLWrapperData(const LGLWrapperData&) = delete;
    LGLWrapperData& operator=(const LGLWrapperData&) = delete;

    bool IsContextValid() const { return m_context.load(std::memory_order_acquire) != nullptr; }
    // Re-entrant for the thread that holds it.
    void ContextLock();
    void ContextUnlock();

protected:
    std::atomic<platform::gl::CGLContextObj> m_context{nullptr};
    // What the owning thread had current when it took the lock again.
    platform::gl::CGLCurrentState m_savedContext;
    LMatrix<float> m_transformMatrix;
    LMatrix<float> m_sceneTransformMatrix;
    GLenum m_textureFilter = GL_LINEAR;
    LGLWrapperShader m_currentShader;
    bool m_shaderActive = false;
    std::atomic<uint32_t> m_lockOwner{0};
    uint64_t m_lockDepth = 0;
    std::mutex m_contextLock;
};

class LGLWrapper : public LGLWrapperData {
public:
    // Makes a context when there is none or the one there can no longer be
    // made current. The new context is not left current: the calling thread
    // keeps what it had.
    bool ContextCreate();
    platform::gl::CGLContextObj ContextGet() const { return m_context.load(std::memory_order_acquire); }
    void SetContextCurrent();
    bool IsContextCurrent() const;

    GLuint CreateTexture() const;
    GLuint CreateBuffer() const;
    void DeleteBuffer(GLuint& buffer) const;
    // The unit stays the active one.
    void SetTexture(int unit, GLuint texture) const;
    void SetTexture(GLuint texture) const;
    void SetDefaultTextureParameters() const;
    // Fills the buffer (left bound for unpacking) with the bytes; false when
    // GL refuses.
    bool SetPixelBufferUpload(GLuint buffer, unsigned long bytes, const void* data);
    void BindPixelBufferUpload(GLuint buffer);
    void ClearColorBuffers(const LPixelColour& colour);

    void SetTransformMatrix(const LMatrix<float>& matrix);
    void SetSceneTransformMatrix(const LMatrix<float>& matrix);
    void ResetTransformMatrices();
    // y negated, so the first row of a source lands in the first row of the
    // target texture.
    void UseFlippedSceneTransformMatrix();
    void UpdateMVPTransformedMatrix();

    void SetPixelShader(LGLWrapperShader& shader);
    void SetNoPixelShader();
    // Null draws with the current shader; corners (left, top), (right, top),
    // (left, bottom), (right, bottom).
    void DrawQuad(const LRectangleD& texture, const LRectangleD& position, LGLWrapperShader* shader);
    // How far the uniform numbering moved: 1 for an array, else count.
    unsigned long SetPixelShaderValues(int index, const LFloat4* values, unsigned long count);
    void SetPixelShaderMatrix(int index, const LMatrix<float>& matrix);

    bool IsShaderActive() const { return m_shaderActive; }
    LGLWrapperShader& GetCurrentShader() { return m_currentShader; }

protected:
    // The default device makes its context with no share context: it is the
    // one every other context shares with.
    bool ContextCreateShared(platform::gl::CGLContextObj share);
};

// The process's pixel format, chosen on first success and kept; null (and
// tried again next time) when none can be had.
platform::gl::CGLPixelFormatObj GetCGLPixelFormat();

// Tests: the nth pixel-buffer fill from now (1 the next) fails.
void LGLWrapperFailPixelBufferFill(int n);
