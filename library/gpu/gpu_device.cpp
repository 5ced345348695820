/*
 * Makes and releases GL stores on a device and resolves device references, creating the shared
 * default device lazily. CreateStore checks the format, makes a context when needed, and sends a
 * store that came out invalid back through ReleaseStore. ReleaseStore destroys the textures under
 * the context lock before freeing the store. GetGPUDevice publishes the default device through an
 * atomic pointer checked again under a mutex.
 */
#include "library/gpu/gpu_device.h"

#include "library/gpu/gl_context_lock_scope.h"
#include "library/gpu/gl_texture.h"
#include "library/gpu/gpu_availability.h"
#include "library/gpu/image_buffer_store_gl.h"
#include "library/image/buffer/image_buffer.h"

std::atomic<LGPUDeviceGL*> LGPUDeviceRef::pGLWrapperCommon{nullptr};
std::mutex LGPUDeviceRef::mtxWrapperCommon;

namespace {

// Null for a buffer in memory or for a GPU store of another kind; otherwise the store's own
// device.
LGPUDeviceGL* DeviceOf(const LImageBuffer& buffer) {
    if (!buffer.IsGPUStore()) return nullptr;
    const auto* store = dynamic_cast<const LImageBufferStoreGL*>(buffer.GetStore());
    return store != nullptr ? store->GetDevice().GetGPUDevice() : nullptr;
}

}  // namespace

LImageBufferStoreGL* LGPUDeviceGL::CreateStore(const LImageBuffer& buffer) {
    const LImageFormat& format = buffer.GetFormat();
    if (!format.IsValid() || LGLGetInternalFormat(format.GetPixelFormat()) == 0) return nullptr;
    if (!IsContextValid() && !ContextCreate()) return nullptr;
    // Pixels are copied only when the buffer is valid and they live somewhere: on the GPU, or in
    // memory with valid data. Any other buffer gets blank storage of its format.
    const bool hasPixels = buffer.IsValid() && (buffer.IsGPUStore() || buffer.IsDataValid());
    auto* store = hasPixels ? new LImageBufferStoreGL(*this, buffer) : new LImageBufferStoreGL(*this, format);
    if (store->IsValid()) return store;
    // A store that came out invalid still goes through ReleaseStore, so whatever textures it did
    // make are destroyed under the lock.
    ReleaseStore(store);
    return nullptr;
}

LImageBufferStoreGL* LGPUDeviceGL::CreateStore(const LImageFormat& format) {
    if (!format.IsValid() || LGLGetInternalFormat(format.GetPixelFormat()) == 0) return nullptr;
    if (!IsContextValid() && !ContextCreate()) return nullptr;
    auto* store = new LImageBufferStoreGL(*this, format);
    if (store->IsValid()) return store;
    ReleaseStore(store);
    return nullptr;
}

void LGPUDeviceGL::ReleaseStore(LImageBufferStoreGL* store) {
    if (store == nullptr) return;
    {
        // The lock's scope ends before the delete, so the store is freed without the context held.
        LGLContextLockScope scope(store->GetWrapper());
        store->Destroy();
    }
    delete store;
}

LGPUDeviceRef::LGPUDeviceRef(const LImageBuffer& buffer) : m_device(DeviceOf(buffer)) {}

LGPUDeviceRef::LGPUDeviceRef(const LImageBuffer& a, const LImageBuffer& b) {
    // a wins when both are on the GPU. When neither is, the reference stays null and later
    // resolves to the default device.
    m_device = DeviceOf(a);
    if (m_device == nullptr) m_device = DeviceOf(b);
}

void LGPUDeviceRef::SetGPUDevice(const LGPUDeviceRef& other) {
    // Pointing at the same device does nothing. Otherwise the old pointer is simply dropped, since
    // nothing is counted.
    if (other.m_device == m_device) return;
    ReleaseGPUDevice();
    m_device = other.m_device;
}

LGPUDeviceGL* LGPUDeviceRef::GetGPUDevice() const {
    if (m_device != nullptr) return m_device;
    if (!LGPUIsAvailable()) return nullptr;
    LGPUDeviceGL* device = pGLWrapperCommon.load(std::memory_order_acquire);
    if (device == nullptr) {
        std::lock_guard<std::mutex> lock(mtxWrapperCommon);
        // The pointer is loaded again under the mutex, so two threads that both saw null make only
        // one device.
        device = pGLWrapperCommon.load(std::memory_order_acquire);
        if (device == nullptr) {
            // Published once its context exists; a device whose context
            // failed stays the default, and later users try again.
            device = new LGPUDeviceGL();
            device->ContextCreateShared(nullptr);
            pGLWrapperCommon.store(device, std::memory_order_release);
        }
    }
    // m_device is mutable, so a const lookup can keep the resolved device in this reference.
    m_device = device;
    return device;
}
