/*
 * Adapts the image buffers' GPU bridge interface to the OpenGL device layer. Each override
 * forwards to the device, to a GL store or to a GPU image operation, and GL stores are told apart
 * from other stores by a dynamic_cast to LImageBufferStoreGL. LGPUInstallImageBridge hands one
 * function-local static instance to LImageSetGPUBridge, so the object lives until exit and every
 * install passes the same pointer.
 */
#include "library/gpu/gpu_bridge_gl.h"

#include "library/gpu/gpu_availability.h"
#include "library/gpu/gpu_device.h"
#include "library/gpu/gpu_execute.h"
#include "library/gpu/gpu_image_operations.h"
#include "library/gpu/gpu_resize.h"
#include "library/gpu/image_buffer_store_gl.h"
#include "library/image/buffer/gpu_bridge.h"
#include "library/image/buffer/image_buffer.h"

namespace {

// Null both for a null store and for a store of another kind.
LImageBufferStoreGL* AsGLStore(LImageBufferStore* store) { return dynamic_cast<LImageBufferStoreGL*>(store); }

class ImageGPUBridgeGL final : public LImageGPUBridge {
public:
    bool IsAvailable() override { return LGPUIsAvailable(); }

    // A buffer not on the GPU gives a null reference, which GetGPUDevice resolves to the default
    // device, or to null when the GPU is not available.
    LGPUDeviceGL* GetDevice(const LImageBuffer& image) override { return LGPUDeviceRef(image).GetGPUDevice(); }

    LImageBufferStore* CreateStore(LGPUDeviceGL* device, const LImageFormat& format) override {
        return device != nullptr ? device->CreateStore(format) : nullptr;
    }

    LImageBufferStore* CreateStore(LGPUDeviceGL* device, const LImageBuffer& buffer) override {
        return device != nullptr ? device->CreateStore(buffer) : nullptr;
    }

    void ReleaseStore(LImageBufferStore* store) override {
        LImageBufferStoreGL* texture = AsGLStore(store);
        // A store that is not a GL store has no device to hand it back to, so it is deleted here;
        // deleting null does nothing.
        if (texture == nullptr) {
            delete store;
            return;
        }
        // The textures go with the device that made them.
        static_cast<LGPUDeviceGL&>(texture->GetWrapper()).ReleaseStore(texture);
    }

    bool IsStoreMatchFormat(const LImageBufferStore& store, const LImageFormat& format) override {
        const auto* texture = dynamic_cast<const LImageBufferStoreGL*>(&store);
        return texture != nullptr && texture->IsMatchFormat(format);
    }

    // Fails for stores of another kind. A null device pointer becomes a null reference, which
    // stands for the default device.
    bool MoveStoreToDevice(LImageBufferStore& store, LGPUDeviceGL* device) override {
        LImageBufferStoreGL* texture = AsGLStore(&store);
        return texture != nullptr && texture->MoveToDevice(LGPUDeviceRef(device));
    }

    bool CopyImageBuffer(LImageBuffer& destination, const LImageBuffer& source) override {
        return LGPUCopyImageBuffer(destination, source);
    }

    bool CopyToSystemBuffer(LImageBuffer& destination, const LImageBuffer& source) override {
        return LGPUCopyToSystemBuffer(destination, source);
    }

    bool ClearImage(LImageBuffer& image, unsigned char red, unsigned char green, unsigned char blue,
                    unsigned char alpha) override {
        // The four channel bytes are packed into one LPixelColour in red, green, blue, alpha
        // order.
        return LGPUClearImage(image, LPixelColour(red, green, blue, alpha));
    }

    bool ConvertPixelFormat(LImageBuffer& destination, const LImageBuffer& source) override {
        // This step and both black-and-white steps check LGPUIsAvailable first, so their callees
        // are never entered without a GPU; the other steps call straight through.
        return LGPUIsAvailable() && LGPUConvertPixelFormat(destination, source);
    }

    bool ResizeImageStretchBicubic(LImageBuffer& destination, const LImageBuffer& source, int width,
                                   int height) override {
        return LGPUResizeImageStretchBicubic(destination, source, width, height);
    }

    bool ExecuteBlackAndWhite(LImageBuffer& image) override {
        return LGPUIsAvailable() && LGPUExecute(gFunctionBlackAndWhite, image);
    }

    bool ExecuteBlackAndWhite(LImageBuffer& destination, const LImageBuffer& source) override {
        return LGPUIsAvailable() && LGPUExecute(gFunctionBlackAndWhite, destination, source);
    }
};

}  // namespace

void LGPUInstallImageBridge() {
    // A function-local static is built once with thread-safe initialisation and lives until exit,
    // so the pointer given to the image layer stays valid.
    static ImageGPUBridgeGL bridge;
    LImageSetGPUBridge(&bridge);
}
