#pragma once
// The store of kind 8: an image buffer's pixels in textures of a GPU device.
// It is assignable, so a buffer may hand it to another without a copy.

#include <cstdint>

#include "library/gpu/gl_texture.h"
#include "library/gpu/gpu_device.h"
#include "library/image/buffer/image_buffer_store.h"

class LImageBufferStoreGL : public LGLTexture2, public LImageBufferStore {
public:
    // Storage for the format, contents undefined.
    LImageBufferStoreGL(LGPUDeviceGL& device, const LImageFormat& format);
    // One entry holding the buffer's pixels.
    LImageBufferStoreGL(LGPUDeviceGL& device, const LImageBuffer& buffer);
    ~LImageBufferStoreGL() override;

    // The texture set reads itself back; the store's own memory is none.
    using LGLTexture2::GetData;
    using LImageBufferStore::GetData;

    bool IsValid() const { return LGLTexture2::IsValid(); }
    // Same pixel format, width and height.
    bool IsMatchFormat(const LImageFormat& format) const;
    bool IsCompatibleStore(int32_t kind, uint64_t) const override { return kind == kLImageBufferStoreGPU; }
    bool MoveToDevice(const LGPUDeviceRef& device);
    const LGPUDeviceRef& GetDevice() const { return m_device; }

    // These expect the device's context held. Plane 1 and 2 are the chroma
    // planes; the viewport becomes the plane's size.
    bool RenderTargetEnable(unsigned long plane, bool depth);
    void RenderTargetDisable();
    void TextureBind(int unit);
    void TextureUnbind(int unit);

    void Destroy() override;
    void DestroyInt();

private:
    LGPUDeviceRef m_device;
    GLuint m_depthBuffer = 0;
};
