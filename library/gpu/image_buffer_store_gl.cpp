/*
 * Keeps an image buffer's pixels in GL textures and makes one plane at a time a framebuffer
 * target. RenderTargetEnable and RenderTargetDisable bracket drawing into a plane, with an
 * optional depth renderbuffer that the store owns and frees through DestroyInt. TextureBind and
 * TextureUnbind bracket reading the planes as textures from a given unit. The GL calls expect the
 * device's context held; the failed upload's cleanup and the destructor take the lock themselves.
 */
#include "library/gpu/image_buffer_store_gl.h"

#include "library/gpu/gl_context_lock_scope.h"
#include "library/image/buffer/image_buffer.h"

LImageBufferStoreGL::LImageBufferStoreGL(LGPUDeviceGL& device, const LImageFormat& format)
    : LGLTexture2(device), LImageBufferStore(kLImageBufferStoreGPU, true), m_device(&device) {
    CreateTexture(format, true);
}

LImageBufferStoreGL::LImageBufferStoreGL(LGPUDeviceGL& device, const LImageBuffer& buffer)
    : LGLTexture2(device), LImageBufferStore(kLImageBufferStoreGPU, true), m_device(&device) {
    m_entries.SetArrayCapacity(1);
    m_entries.SetSize(1);
    if (CreateTexture(0, buffer)) return;
    // Half an upload is no image: the store is left invalid.
    LGLContextLockScope scope(m_wrapper);
    Destroy();
}

LImageBufferStoreGL::~LImageBufferStoreGL() {
    // Only the depth renderbuffer is freed here, under the context lock; with none, no GL work is
    // done.
    if (m_depthBuffer == 0) return;
    LGLContextLockScope scope(m_wrapper);
    DestroyInt();
}

bool LImageBufferStoreGL::IsMatchFormat(const LImageFormat& format) const {
    return m_format.IsSamePixelFormat(format) && m_format.IsSameSize(format);
}

bool LImageBufferStoreGL::MoveToDevice(const LGPUDeviceRef& device) {
    const LGPUDeviceGL* own = m_device.GetGPUDevice();
    // Moving needs the current device's context to be valid, and it only changes the device
    // reference.
    if (own == nullptr || !own->IsContextValid()) return false;
    m_device.SetGPUDevice(device);
    return true;
}

bool LImageBufferStoreGL::RenderTargetEnable(unsigned long plane, bool depth) {
    if (!m_wrapper.IsContextValid() || m_entries.GetSize() == 0) return false;
    if (plane > 2) plane = 0;
    unsigned long width = 0;
    unsigned long height = 0;
    PlaneSize(plane, width, height);
    if (!CreateFBOTarget(m_entries[0].texture[plane], width, height)) return false;
    if (depth) {
        // Each depth request replaces the old renderbuffer with a new one of the plane's size.
        if (m_depthBuffer != 0) glDeleteRenderbuffers(1, &m_depthBuffer);
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, GLsizei(width), GLsizei(height));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void LImageBufferStoreGL::RenderTargetDisable() {
    LGPUDeviceGL* device = m_device.GetGPUDevice();
    if (device != nullptr) device->ResetTransformMatrices();
    // Units 2 down to 0 are cleared, which covers the three planes of YUV420P.
    for (int unit = 2; unit >= 0; --unit) m_wrapper.SetTexture(unit, 0);
    DestroyFBOTarget();
    glFlush();
}

void LImageBufferStoreGL::TextureBind(int unit) {
    m_unitBase = unit;
    SetTexture(0);
}

void LImageBufferStoreGL::TextureUnbind(int unit) {
    m_unitBase = unit;
    int planes = 0;
    switch (m_format.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8:
        case kPixelFormatB8G8R8:
            planes = 1;
            break;
        case kPixelFormatYUV420P:
            planes = 3;
            break;
        case kPixelFormatNV12:
            planes = 2;
            break;
        // Other pixel formats return before any texture unit or the active texture is touched.
        default:
            return;
    }
    for (int plane = 0; plane < planes; ++plane) m_wrapper.SetTexture(unit + plane, 0);
    glActiveTexture(GL_TEXTURE0);
}

void LImageBufferStoreGL::Destroy() {
    DestroyInt();
    LGLTexture2::Destroy();
}

void LImageBufferStoreGL::DestroyInt() {
    if (m_depthBuffer == 0) return;
    glDeleteRenderbuffers(1, &m_depthBuffer);
    m_depthBuffer = 0;
}
