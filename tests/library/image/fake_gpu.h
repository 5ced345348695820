/*
 * Supplies a bridge whose textures are plain byte vectors, with a counter for each kind of call.
 * Flags make creation or read-back fail, or make the bridge accept conversions, resizes and
 * black-and-white effects. Stores enter through CreateStore, are matched by pixel format and size,
 * leave through CopyToSystemBuffer and are deleted by ReleaseStore. ScopedFakeGPU ties installing
 * and removing the bridge to one scope.
 */
#pragma once
// A GPU layer made of main memory: its stores are kind-8 stores that keep
// their own copy of the pixels, so the buffer's GPU paths can be followed
// without a GPU. Tests install it with ScopedFakeGPU.

#include <cstring>
#include <vector>

#include "library/image/buffer/gpu_bridge.h"
#include "library/image/buffer/image_buffer.h"

namespace image_test {

class FakeTexture : public LImageBufferStore {
public:
    // The pixel vector is value-initialised to the format's minimum buffer size, so a texture made
    // without source data reads back as zero bytes.
    explicit FakeTexture(const LImageFormat& format)
        : LImageBufferStore(kLImageBufferStoreGPU, true), format(format), pixels(format.CalculateMinBufferSize64()) {}

    LImageFormat format;
    std::vector<unsigned char> pixels;  // rows of minimum stride
};

class FakeGPU : public LImageGPUBridge {
public:
    bool IsAvailable() override { return available; }
    LGPUDeviceGL* GetDevice(const LImageBuffer&) override { return Device(); }

    LImageBufferStore* CreateStore(LGPUDeviceGL*, const LImageFormat& format) override {
        // Every call counts as a creation attempt, including the ones that return null because
        // failCreate is set or the format is invalid.
        ++created;
        return failCreate || !format.IsValid() ? nullptr : new FakeTexture(format);
    }
    LImageBufferStore* CreateStore(LGPUDeviceGL*, const LImageBuffer& buffer) override {
        ++created;
        if (failCreate || !buffer.GetFormat().IsValid()) return nullptr;
        auto* texture = new FakeTexture(LImageFormat(buffer.GetPixelFormat(), buffer.GetWidthPixels(),
                                                     buffer.GetHeightPixels()));
        // Copies only when the buffer holds valid data outside a GPU store. A buffer already on a
        // GPU store, or one without valid data, yields a zeroed texture.
        if (buffer.IsDataValid() && !buffer.IsGPUStore()) {
            const uint64_t row = texture->format.GetWidthBytes();
            // Copies row by row because the buffer's stride can be wider than the texture's row;
            // only the texture's row width is taken from each source row.
            for (int y = 0; y < buffer.GetHeightPixels(); ++y) {
                memcpy(&texture->pixels[y * row], buffer.GetData() + y * buffer.GetWidthBytes(), row);
            }
        }
        return texture;
    }
    void ReleaseStore(LImageBufferStore* store) override {
        ++released;
        delete store;
    }
    bool IsStoreMatchFormat(const LImageBufferStore& store, const LImageFormat& format) override {
        // The static_cast requires that every store passed in was made by this fake. The match
        // compares pixel format and size but not stride.
        const auto& texture = static_cast<const FakeTexture&>(store);
        return texture.format.IsSamePixelFormat(format) && texture.format.IsSameSize(format);
    }
    bool MoveStoreToDevice(LImageBufferStore&, LGPUDeviceGL*) override {
        // Accepts every move and copies nothing.
        ++moved;
        return true;
    }
    bool CopyImageBuffer(LImageBuffer& destination, const LImageBuffer& source) override {
        // Counts the copy and leaves the work to the destination buffer's PrepareGPUBuffer.
        ++copies;
        return destination.PrepareGPUBuffer(source);
    }
    bool CopyToSystemBuffer(LImageBuffer& destination, const LImageBuffer& source) override {
        ++readBacks;
        // Fails when failReadBack is set or the source has no GPU store. Otherwise the destination
        // is reallocated in the texture's format and receives the whole vector in one copy.
        if (failReadBack || !source.IsGPUStore()) return false;
        const auto& texture = static_cast<const FakeTexture&>(*source.GetStore());
        destination.AllocateNewBuffer(texture.format);
        if (!destination.IsValid()) return false;
        memcpy(destination.GetData(), texture.pixels.data(), texture.pixels.size());
        return true;
    }
    bool ClearImage(LImageBuffer& image, unsigned char, unsigned char, unsigned char, unsigned char) override {
        // The colour arguments are ignored; a clear counts as done only for a buffer on a GPU
        // store.
        ++clears;
        return image.IsGPUStore();
    }
    bool ConvertPixelFormat(LImageBuffer&, const LImageBuffer&) override {
        // These operations do no pixel work. They report success only when the matching take flag
        // is set, so a test chooses whether the bridge takes the job.
        ++conversions;
        return takeConversions;
    }
    bool ResizeImageStretchBicubic(LImageBuffer&, const LImageBuffer&, int, int) override {
        ++resizes;
        return takeResizes;
    }
    bool ExecuteBlackAndWhite(LImageBuffer&) override {
        ++effects;
        return takeEffects;
    }
    bool ExecuteBlackAndWhite(LImageBuffer&, const LImageBuffer&) override {
        ++effects;
        return takeEffects;
    }

    static LGPUDeviceGL* Device() {
        // The address of a function-local static int gives one stable, non-null pointer to stand
        // for the device. It points at an int, so it serves only as an identity.
        static int device;
        return reinterpret_cast<LGPUDeviceGL*>(&device);
    }

    // Switches a test sets before exercising the buffer; each call reads them afresh.
    bool available = true;
    bool failCreate = false;
    bool failReadBack = false;
    bool takeConversions = false;
    bool takeResizes = false;
    bool takeEffects = false;
    // Call counters. Both CreateStore overloads share created, and both ExecuteBlackAndWhite
    // overloads share effects.
    int created = 0, released = 0, moved = 0, copies = 0, readBacks = 0, clears = 0;
    int conversions = 0, resizes = 0, effects = 0;
};

// Installs the fake for the life of the scope.
class ScopedFakeGPU {
public:
    // gpu is built before this body runs, so the installed pointer is live. The destructor body
    // clears the bridge before gpu is destroyed.
    ScopedFakeGPU() { LImageSetGPUBridge(&gpu); }
    ~ScopedFakeGPU() { LImageSetGPUBridge(nullptr); }
    FakeGPU gpu;
};

}  // namespace image_test
