#pragma once
// What the image buffers ask of the GPU layer. The GPU layer lies above this
// library, so it installs its implementation at start; until it does there
// is no GPU: every GPU step declines and the work is done in main memory.
// A store that a bridge creates must be of kind 8 and is released only
// through the same bridge.

#include <cstdint>

class LImageBuffer;
class LImageBufferStore;
class LImageFormat;
class LGPUDeviceGL;

class LImageGPUBridge {
public:
    // A usable GPU was found.
    virtual bool IsAvailable() = 0;
    // The device of the image's GPU store, or the one shared device.
    virtual LGPUDeviceGL* GetDevice(const LImageBuffer& image) = 0;

    // A new GPU store on the device: empty of the format, or holding the
    // buffer's pixels (empty when it has none); null when none can be made.
    virtual LImageBufferStore* CreateStore(LGPUDeviceGL* device, const LImageFormat& format) = 0;
    virtual LImageBufferStore* CreateStore(LGPUDeviceGL* device, const LImageBuffer& buffer) = 0;
    // Takes the store and destroys it with its device's context held.
    virtual void ReleaseStore(LImageBufferStore* store) = 0;
    // Same pixel format and size as the texture's own.
    virtual bool IsStoreMatchFormat(const LImageBufferStore& store, const LImageFormat& format) = 0;
    virtual bool MoveStoreToDevice(LImageBufferStore& store, LGPUDeviceGL* device) = 0;

    // Each answers false when it does not take the work.
    virtual bool CopyImageBuffer(LImageBuffer& destination, const LImageBuffer& source) = 0;
    virtual bool CopyToSystemBuffer(LImageBuffer& destination, const LImageBuffer& source) = 0;
    virtual bool ClearImage(LImageBuffer& image, unsigned char red, unsigned char green, unsigned char blue,
                            unsigned char alpha) = 0;
    virtual bool ConvertPixelFormat(LImageBuffer& destination, const LImageBuffer& source) = 0;
    virtual bool ResizeImageStretchBicubic(LImageBuffer& destination, const LImageBuffer& source, int width,
                                           int height) = 0;
    virtual bool ExecuteBlackAndWhite(LImageBuffer& image) = 0;
    virtual bool ExecuteBlackAndWhite(LImageBuffer& destination, const LImageBuffer& source) = 0;

protected:
    ~LImageGPUBridge() = default;
};

// The installed bridge (not owned; it must outlive every image), or null.
void LImageSetGPUBridge(LImageGPUBridge* bridge);
LImageGPUBridge* LImageGetGPUBridge();
// A bridge is installed and reports a usable GPU.
bool LImageGPUIsAvailable();
