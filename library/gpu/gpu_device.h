#pragma once
// The process's OpenGL device and the handle through which image buffers and
// operations reach it. The default device is made on first need, published
// only once its context exists, and kept until the process ends; there is
// none while the GPU is not available, so nothing then makes a context.

#include <atomic>
#include <mutex>

#include "library/gpu/gl_wrapper.h"
#include "library/image/format/image_format.h"

class LImageBuffer;
class LImageBufferStoreGL;

class LGPUDeviceGL : public LGLWrapper {
public:
    LGPUDeviceGL() = default;

    // A store holding the buffer's pixels (a copy on the GPU when the buffer
    // is there), or with storage for its format when it has none; null for
    // an invalid format, without a context, or when the GPU refuses. The
    // caller owns the store and gives it back through ReleaseStore.
    LImageBufferStoreGL* CreateStore(const LImageBuffer& buffer);
    LImageBufferStoreGL* CreateStore(const LImageFormat& format);
    // Destroys the textures with the context held, then deletes the store.
    void ReleaseStore(LImageBufferStoreGL* store);

private:
    friend class LGPUDeviceRef;
};

// Counts nothing: copying, re-pointing or dropping a reference never affects
// the device. A null reference stands for the default device.
class LGPUDeviceRef {
public:
    LGPUDeviceRef() = default;
    explicit LGPUDeviceRef(LGPUDeviceGL* device) : m_device(device) {}
    // The device of the buffer's GPU store, else null.
    explicit LGPUDeviceRef(const LImageBuffer& buffer);
    // a's device when a is on the GPU, else b's when b is, else null.
    LGPUDeviceRef(const LImageBuffer& a, const LImageBuffer& b);
    LGPUDeviceRef(const LGPUDeviceRef&) = default;
    LGPUDeviceRef& operator=(const LGPUDeviceRef&) = default;
    ~LGPUDeviceRef() { ReleaseGPUDevice(); }

    void SetGPUDevice(const LGPUDeviceRef& other);
    void ReleaseGPUDevice() { m_device = nullptr; }
    // A null reference resolves to the default device and keeps it; null
    // when the GPU is not available.
    LGPUDeviceGL* GetGPUDevice() const;

private:
    mutable LGPUDeviceGL* m_device = nullptr;

    static std::atomic<LGPUDeviceGL*> pGLWrapperCommon;
    static std::mutex mtxWrapperCommon;
};
