#pragma once
// The image of the whole system: a format and the pixel store it owns alone,
// in main memory or (through the GPU layer) a texture. Asking for memory
// brings a GPU image back; asking for a GPU buffer uploads a memory image.
//
// A default buffer is invalid; IsValid means a store and a valid format;
// GetData never returns memory that does not hold the format's planes; a
// store never serves two buffers. Strides are never below the bytes a row's
// pixels take, so no walk over a row leaves its store.

#include <cstdint>

#include "library/foundation/ptr.h"
#include "library/foundation/rational.h"
#include "library/image/buffer/image_buffer_store.h"
#include "library/image/format/image_format.h"
#include "library/image/format/pixel_colour.h"
#include "library/system/threads/process_interface.h"

class LGPUDeviceGL;

class LImageBuffer {
public:
    LImageBuffer() = default;
    // Allocates when asked; otherwise only the format is set and pixels
    // appear on the first GetData.
    LImageBuffer(const LImageFormat& format, bool allocate);
    ~LImageBuffer();
    LImageBuffer(const LImageBuffer&) = delete;
    LImageBuffer& operator=(const LImageBuffer&) = delete;

    void Destroy();

    bool IsValid() const { return m_store.get() != nullptr && m_format.IsValid(); }
    const LImageFormat& GetFormat() const { return m_format; }
    pixelformat_t GetPixelFormat() const { return m_format.GetPixelFormat(); }
    int GetWidthPixels() const { return m_format.GetWidthPixels(); }
    int GetHeightPixels() const { return m_format.GetHeightPixels(); }
    int GetWidthPixelsPlanarU() const { return m_format.GetWidthPixelsPlanarU(); }
    int GetWidthPixelsPlanarV() const { return m_format.GetWidthPixelsPlanarV(); }
    int GetHeightPixelsPlanarU() const { return m_format.GetHeightPixelsPlanarU(); }
    int GetHeightPixelsPlanarV() const { return m_format.GetHeightPixelsPlanarV(); }
    // The buffer's own strides: the format's for a memory store, 0 on the GPU.
    uint64_t GetWidthBytes() const { return m_stride; }
    uint64_t GetWidthBytesPlanarU() const { return m_strideU; }
    uint64_t GetWidthBytesPlanarV() const { return m_strideV; }
    LImageBufferStore* GetStore() const { return m_store.get(); }
    int32_t GetBufferEncoding() const { return m_format.GetBufferEncoding(); }
    bool IsGPUStore() const { return IsStoreKind(kLImageBufferStoreGPU); }
    bool IsNullStore() const { return IsStoreKind(kLImageBufferStoreNull); }
    bool IsDataValid() const { return m_store.get() != nullptr && m_store->GetData() != nullptr; }
    uint64_t CalculateBufferSize64() const;
    // 0 when the size is 4294967295 or more.
    uint32_t CalculateBufferSize() const;
    bool IsStdIntAddressable() const { return CalculateBufferSize64() < 2147483647u; }

    void SetFormat(const LImageFormat& format);
    void SetWidthBytes(uint64_t stride, uint64_t strideU, uint64_t strideV);
    void SetBufferEncoding(int32_t encoding) { m_format.SetBufferEncoding(encoding); }
    void SetHorizontalResolution(uint32_t value) { m_format.SetHorizontalResolution(value); }
    void SetVerticalResolution(uint32_t value) { m_format.SetVerticalResolution(value); }
    void PixelAspectRatioSet(const LRational& ratio) { m_format.PixelAspectRatioSet(ratio); }

    // A stride of 0 takes the format's minimum; a stride below it, an
    // impossible size or a refused allocation leaves the buffer empty.
    void AllocateNewBuffer(const LImageFormat& format);
    void AllocateNewBuffer(const LImageFormat& format, uint64_t stride, uint64_t strideU, uint64_t strideV);
    // Every stride rounded up to a power of two not below the alignment.
    void AllocateNewBufferAlignedRows(const LImageFormat& format, unsigned int alignment);
    // Installs a store made elsewhere; a heap store too small for the format
    // leaves the buffer empty.
    void AllocateNewStore(const LImageFormat& format, LImageBufferStore* store, uint64_t stride, uint64_t strideU,
                          uint64_t strideV);
    bool CanReuseStore(const LImageFormat& format, uint64_t stride, uint64_t strideU, uint64_t strideV) const;
    // Disposes of the current store (a GPU store goes back to its device) and
    // takes this one, or none.
    void ResetStore(LImageBufferStore* store) const;

    unsigned char* GetData();
    const unsigned char* GetData() const;
    // True when the buffer ends with pixels in main memory; a buffer with
    // only a format gets an opaque magenta image of minimum strides.
    bool EnsureDataValid() const;
    unsigned char* GetLastScanLine() const;
    // The chroma planes of the planar formats; null for the others.
    unsigned char* GetFirstScanLineU() const;
    unsigned char* GetLastScanLineU() const;
    unsigned char* GetFirstScanLineV() const;
    unsigned char* GetLastScanLineV() const;

    bool PrepareGPUBuffer(const LImageFormat& format);
    bool PrepareGPUBuffer(LGPUDeviceGL* device, const LImageFormat& format);
    bool PrepareGPUBuffer(const LImageBuffer& source);
    bool PrepareGPUBuffer(LGPUDeviceGL* device, const LImageBuffer& source);
    bool StoreMoveToGPU(LGPUDeviceGL* device) const;
    bool StoreMoveToCPU() const;
    bool IsGPUStoreMatchFormat() const;
    void DebugDump() const {}

    // 0 done, 1 stopped (the rows so far are filled), 2 failed.
    LProcessResult Clear(const LPixelColour& colour);
    LProcessResult Clear(LProcessInterface& process, const LPixelColour& colour);
    void ClearBlackTransparent();
    // Takes the other buffer's store when it can, else a copy; the other is
    // left empty either way.
    void Assign(LImageBuffer& other);

private:
    bool IsStoreKind(int32_t kind) const { return m_store.get() != nullptr && m_store->GetStoreID() == kind; }
    unsigned char* DataPointer() const;
    unsigned char* PlaneTableEntry(int index) const;
    void TakeStoreOf(LImageBuffer& other) const;
    bool MakeMemoryImage() const;
    LProcessResult FillRows(LProcessInterface& process, const LPixelColour& colour);

    // A buffer that is logically unchanged may move its pixels between GPU
    // and main memory inside the const operations.
    mutable LImageFormat m_format;
    mutable LPtr<LImageBufferStore> m_store;
    mutable uint64_t m_stride = 0;
    mutable uint64_t m_strideU = 0;
    mutable uint64_t m_strideV = 0;
};

// Same pixel format and size required; the destination's store is replaced
// only by the GPU paths. False for mismatched images.
bool LImageBufferCopy(LImageBuffer& destination, const LImageBuffer& source);
// Gives the destination the source's format first when it differs.
bool LImageBufferAllocateAndCopy(LImageBuffer& destination, const LImageBuffer& source);
