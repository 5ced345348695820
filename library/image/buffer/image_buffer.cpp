/*
 * Manages the pixel memory of an image. An LImageBuffer pairs an LImageFormat with one owned
 * store: heap memory with the main plane followed by the U and V planes, a table of plane
 * pointers, or a GPU store reached only through the installed bridge. Allocation and SetFormat
 * keep the current store when the new layout fits in it, and ResetStore disposes of a replaced
 * store, handing a GPU one back to the bridge. Data accessors first bring GPU pixels into memory,
 * or make a placeholder image, before handing out pointers. Clear and the copy functions try the
 * GPU path first and fall back to memory copies.
 */
#include "library/image/buffer/image_buffer.h"

#include <algorithm>
#include <cstring>

#include "library/image/buffer/gpu_bridge.h"
#include "library/image/buffer/image_buffer_clear_yuv.h"
#include "library/image/convert/yuv_arithmetic.h"
#include "library/image/iterate/image_iterator.h"
#include "library/image/iterate/image_scanline_iterator.h"

namespace {

// Largest byte size accepted for a heap store; CalculateBufferSize reports 0 for any size at or
// above it.
constexpr uint64_t kLargestStore = 0xFFFFFFFFull;

// Row counts from signed heights; a zero or negative height counts as no rows.
uint64_t Rows(int n) { return n <= 0 ? 0 : uint64_t(n); }

// Needs alignment above 0. Example: 1921 at alignment 64 gives 1921+63=1984, and
// 1984-1984%64=1984.
uint64_t RoundUpTo(uint64_t n, uint64_t alignment) {
    const uint64_t rounded = LImageSizeAdd(n, alignment - 1);
    return rounded - rounded % alignment;
}

// A GPU store goes back to the bridge that made it; any other is deleted.
void DisposeStore(LImageBufferStore* store) {
    if (store == nullptr) return;
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    // Without a bridge, a GPU store is deleted directly.
    if (store->GetStoreID() == kLImageBufferStoreGPU && bridge != nullptr) {
        bridge->ReleaseStore(store);
        return;
    }
    delete store;
}

// The two 4:2:0 formats with separate U and V planes in memory.
bool IsPlanar420(pixelformat_t format) { return format == kPixelFormatYUV420P || format == kPixelFormatYUVJ420P; }

}  // namespace

// With allocate false, only the format and strides are recorded and no store is made.
LImageBuffer::LImageBuffer(const LImageFormat& format, bool allocate) {
    if (allocate) {
        AllocateNewBuffer(format);
    } else {
        SetFormat(format);
    }
}

LImageBuffer::~LImageBuffer() { ResetStore(nullptr); }

// Leaves an invalid buffer with no store and zero strides.
void LImageBuffer::Destroy() {
    m_format.Invalidate();
    ResetStore(nullptr);
    m_stride = 0;
    m_strideU = 0;
    m_strideV = 0;
}

// Main-plane rows times stride, plus each chroma plane's rows times its stride. Example: main rows
// 1080 at 1920 and chroma rows 540 at 960 give 2073600+518400+518400=3110400.
uint64_t LImageBuffer::CalculateBufferSize64() const {
    const uint64_t chromaRows = Rows(m_format.GetHeightPixelsPlanarU());
    uint64_t size = LImageSizeMultiply(m_stride, m_format.GetMainPlaneRows());
    size = LImageSizeAdd(size, LImageSizeMultiply(m_strideU, chromaRows));
    return LImageSizeAdd(size, LImageSizeMultiply(m_strideV, chromaRows));
}

// Gives 0 rather than a cut-off size when the 64-bit size reaches kLargestStore.
uint32_t LImageBuffer::CalculateBufferSize() const {
    const uint64_t size = CalculateBufferSize64();
    return size >= kLargestStore ? 0 : uint32_t(size);
}

// The strides are stored in the format and then read back, so the members hold what the format
// kept.
void LImageBuffer::SetWidthBytes(uint64_t stride, uint64_t strideU, uint64_t strideV) {
    const pixelformat_t format = m_format.GetPixelFormat();
    const int width = m_format.GetWidthPixels();
    const int height = m_format.GetHeightPixels();
    if (LPixelFormatIsPlanar(format)) {
        m_format.Set(format, width, height, stride, strideU, strideV, m_format.GetBufferEncoding());
    } else {
        m_format.Set(format, width, height, stride);
    }
    m_stride = m_format.GetWidthBytes();
    m_strideU = m_format.GetWidthBytesPlanarU();
    m_strideV = m_format.GetWidthBytesPlanarV();
}

// Keeps the store when the encoding is unchanged and either the image is the same and needs no
// more bytes (a GPU store qualifies regardless of size) or CanReuseStore accepts it. A kept memory
// store must also have strides wide enough for the rows. Otherwise the store is dropped, and
// strides are zeroed for a GPU store because it has no memory layout.
void LImageBuffer::SetFormat(const LImageFormat& format) {
    bool keep = false;
    if (m_store.get() != nullptr && format.IsValid() &&
        format.GetBufferEncoding() == m_format.GetBufferEncoding()) {
        // Sizes in 64 bits: an enormous new format must not pass as "not larger".
        const bool sameImage = format.IsSamePixelFormat(m_format) && format.IsSameSize(m_format);
        if (sameImage && (IsGPUStore() || format.CalculateBufferSize64() <= m_format.CalculateBufferSize64())) {
            keep = true;
        } else {
            keep = CanReuseStore(format, format.GetWidthBytes(), format.GetWidthBytesPlanarU(),
                                 format.GetWidthBytesPlanarV());
        }
        if (keep && !IsGPUStore()) {
            keep = LImageFormatStridesHoldRows(format, format.GetWidthBytes(), format.GetWidthBytesPlanarU(),
                                               format.GetWidthBytesPlanarV());
        }
    }
    if (!keep) ResetStore(nullptr);
    m_format = format;
    const bool onGPU = IsGPUStore();
    m_stride = onGPU ? 0 : format.GetWidthBytes();
    m_strideU = onGPU ? 0 : format.GetWidthBytesPlanarU();
    m_strideV = onGPU ? 0 : format.GetWidthBytesPlanarV();
}

void LImageBuffer::AllocateNewBuffer(const LImageFormat& format) {
    AllocateNewBuffer(format, format.GetWidthBytes(), format.GetWidthBytesPlanarU(), format.GetWidthBytesPlanarV());
}

// Zero strides take the format's minimum, and non-planar formats drop the chroma strides. An
// invalid format, or strides too narrow for the rows, leaves the buffer destroyed.
void LImageBuffer::AllocateNewBuffer(const LImageFormat& format, uint64_t stride, uint64_t strideU,
                                     uint64_t strideV) {
    if (!format.IsValid()) {
        Destroy();
        return;
    }
    if (stride == 0) stride = format.GetMinWidthBytes();
    if (LPixelFormatIsPlanar(format.GetPixelFormat())) {
        if (strideU == 0) strideU = format.GetMinWidthBytesPlanarU();
        if (strideV == 0) strideV = format.GetMinWidthBytesPlanarV();
    } else {
        strideU = 0;
        strideV = 0;
    }
    if (!LImageFormatStridesHoldRows(format, stride, strideU, strideV)) {
        Destroy();
        return;
    }
    // Reuse is judged before m_format is overwritten, because CanReuseStore compares against the
    // old layout; on reuse the old encoding is restored since the store keeps it.
    const bool reuse = CanReuseStore(format, stride, strideU, strideV);
    const int32_t encoding = m_format.GetBufferEncoding();
    m_format = format;
    SetWidthBytes(stride, strideU, strideV);
    if (reuse) {
        m_format.SetBufferEncoding(encoding);
        return;
    }
    ResetStore(nullptr);
    const uint64_t size = CalculateBufferSize64();
    // A size above kLargestStore, or a heap store with no data, falls through to Destroy.
    if (size <= kLargestStore) {
        auto* store = new LImageBufferStoreHeap(size);
        ResetStore(store);
        m_format.SetBufferEncoding(LImageFormat::kEncodingContiguous);
        if (store->GetData() != nullptr) return;
    }
    Destroy();
}

// Alignment 0 destroys the buffer, and alignment 1 uses default strides. Otherwise the alignment
// is rounded up to a power of two and each stride up to that, e.g. 48 becomes 64, and a minimum
// stride of 1000 becomes 1024.
void LImageBuffer::AllocateNewBufferAlignedRows(const LImageFormat& format, unsigned int alignment) {
    if (alignment == 0) {
        Destroy();
        return;
    }
    const pixelformat_t pixelFormat = format.GetPixelFormat();
    if (alignment == 1) {
        AllocateNewBuffer(LImageFormat(pixelFormat, format.GetWidthPixels(), format.GetHeightPixels()));
        return;
    }
    uint64_t power = 1;
    while (power < alignment) power <<= 1;
    const uint64_t stride = RoundUpTo(format.GetMinWidthBytes(), power);
    const uint64_t strideU = RoundUpTo(format.GetMinWidthBytesPlanarU(), power);
    const uint64_t strideV = RoundUpTo(format.GetMinWidthBytesPlanarV(), power);
    LImageFormat aligned(format);
    if (LPixelFormatIsPlanar(pixelFormat)) {
        aligned.Set(pixelFormat, format.GetWidthPixels(), format.GetHeightPixels(), stride, strideU, strideV,
                    LImageFormat::kEncodingContiguous);
    } else {
        aligned.Set(pixelFormat, format.GetWidthPixels(), format.GetHeightPixels(), stride);
    }
    AllocateNewBuffer(aligned, stride, strideU, strideV);
}

// Adopts a caller's store with the given strides. Only heap stores are checked against the layout;
// other stores are taken as given.
void LImageBuffer::AllocateNewStore(const LImageFormat& format, LImageBufferStore* store, uint64_t stride,
                                    uint64_t strideU, uint64_t strideV) {
    m_format = format;
    if (!LPixelFormatIsPlanar(format.GetPixelFormat())) {
        strideU = 0;
        strideV = 0;
    }
    SetWidthBytes(stride, strideU, strideV);
    ResetStore(store);
    if (store == nullptr || store->GetStoreID() != kLImageBufferStoreHeap) return;
    // A heap store must hold every row the format describes; a store that
    // only calls itself one cannot say how much it holds.
    const auto* heap = dynamic_cast<const LImageBufferStoreHeap*>(store);
    const bool fits = heap != nullptr && heap->GetData() != nullptr &&
                      LImageFormatStridesHoldRows(m_format, m_stride, m_strideU, m_strideV) &&
                      heap->GetCapacity() >= CalculateBufferSize64();
    if (!fits) Destroy();
}

// The main plane must need between half and all of the old main plane's bytes. Example: old 1080
// rows at 7680 hold 8294400 bytes, so 4147200 to 8294400 passes. With a plane table, each chroma
// plane must fit its old one. Otherwise both chroma planes together must fit, and then the whole
// new layout must fit the old total.
bool LImageBuffer::CanReuseStore(const LImageFormat& format, uint64_t stride, uint64_t strideU,
                                 uint64_t strideV) const {
    if (!IsValid() || IsGPUStore()) return false;
    const int32_t encoding = m_format.GetBufferEncoding();
    if (!LPixelFormatIsPlanar(format.GetPixelFormat()) && encoding == LImageFormat::kEncodingPlaneTable) return false;
    if (encoding != format.GetBufferEncoding()) return false;
    const uint64_t oldMain = LImageSizeMultiply(m_stride, Rows(m_format.GetHeightPixels()));
    const uint64_t newMain = LImageSizeMultiply(stride, Rows(format.GetHeightPixels()));
    if (newMain < oldMain / 2 || newMain > oldMain) return false;
    const uint64_t oldChromaRows = Rows(m_format.GetHeightPixelsPlanarU());
    const uint64_t newChromaRows = Rows(format.GetHeightPixelsPlanarU());
    const uint64_t oldU = LImageSizeMultiply(m_strideU, oldChromaRows);
    const uint64_t oldV = LImageSizeMultiply(m_strideV, oldChromaRows);
    const uint64_t newU = LImageSizeMultiply(strideU, newChromaRows);
    const uint64_t newV = LImageSizeMultiply(strideV, newChromaRows);
    if (encoding == LImageFormat::kEncodingPlaneTable) return oldU >= newU && oldV >= newV;
    if (LImageSizeAdd(oldU, oldV) < LImageSizeAdd(newU, newV)) return false;
    // The whole new layout (NV12 keeps an even number of luma rows) must fit.
    LImageFormat layout(format);
    layout.Set(format.GetPixelFormat(), format.GetWidthPixels(), format.GetHeightPixels(), stride, strideU, strideV,
               encoding);
    return layout.CalculateBufferSize64() <= CalculateBufferSize64();
}

// The new store is installed before the old one is disposed of, so m_store does not point at a
// store being released; passing the current store does nothing, so it is not disposed of.
void LImageBuffer::ResetStore(LImageBufferStore* store) const {
    if (store == m_store.get()) return;
    LImageBufferStore* old = m_store.release();
    m_store.reset(store);
    DisposeStore(old);
}

// In the plane-table encoding the store holds one pointer per plane: entry 0 main, 1 U, 2 V.
// memcpy reads an entry without needing alignment.
unsigned char* LImageBuffer::PlaneTableEntry(int index) const {
    if (m_store.get() == nullptr || m_store->GetData() == nullptr) return nullptr;
    unsigned char* plane = nullptr;
    memcpy(&plane, m_store->GetData() + index * sizeof(plane), sizeof(plane));
    return plane;
}

unsigned char* LImageBuffer::DataPointer() const {
    if (m_store.get() == nullptr) return nullptr;
    if (m_format.GetBufferEncoding() == LImageFormat::kEncodingPlaneTable) return PlaneTableEntry(0);
    return m_store->GetData();
}

// Brings the pixels into memory first, and gives null when that fails.
unsigned char* LImageBuffer::GetData() { return EnsureDataValid() ? DataPointer() : nullptr; }

const unsigned char* LImageBuffer::GetData() const {
    // Tries to bring the pixels into memory, then returns whatever DataPointer gives.
    if (!IsDataValid()) EnsureDataValid();
    return DataPointer();
}

// A GPU store is copied back to memory and dropped if that fails. A valid format with no store or
// a null store then gets a placeholder from MakeMemoryImage.
bool LImageBuffer::EnsureDataValid() const {
    if (IsGPUStore()) {
        if (StoreMoveToCPU()) return true;
        ResetStore(nullptr);
    }
    if (m_format.IsValid() && (m_store.get() == nullptr || IsNullStore())) MakeMemoryImage();
    return IsDataValid();
}

// A buffer without pixels gets an image of minimum strides: transparent black
// in place of a store without pixels, opaque magenta where there was none.
bool LImageBuffer::MakeMemoryImage() const {
    const bool wasNullStore = IsNullStore();
    LImageFormat format(m_format);
    format.SetBufferEncoding(LImageFormat::kEncodingContiguous);
    LImageBuffer image;
    // Built in a separate buffer and moved in at the end, so a failed allocation leaves this
    // buffer as it was.
    image.AllocateNewStore(format, new LImageBufferStoreHeap(format.CalculateMinBufferSize()),
                           format.GetMinWidthBytes(), format.GetMinWidthBytesPlanarU(),
                           format.GetMinWidthBytesPlanarV());
    if (!image.IsValid()) return false;
    if (wasNullStore) {
        image.ClearBlackTransparent();
    } else {
        image.Clear(LPixelColour(255, 0, 255, 255));
    }
    TakeStoreOf(image);
    return true;
}

// Takes other's store and layout; destroying other afterwards frees nothing, since its store was
// already released.
void LImageBuffer::TakeStoreOf(LImageBuffer& other) const {
    ResetStore(other.m_store.release());
    m_format = other.m_format;
    m_stride = other.m_stride;
    m_strideU = other.m_strideU;
    m_strideV = other.m_strideV;
    other.Destroy();
}

unsigned char* LImageBuffer::GetLastScanLine() const {
    if (!IsValid() || !EnsureDataValid()) return nullptr;
    unsigned char* data = DataPointer();
    if (data == nullptr || m_format.GetHeightPixels() < 1) return nullptr;
    // Example: height 1080 at stride 7680 puts the last row 1079*7680=8286720 bytes in.
    return data + (uint64_t(m_format.GetHeightPixels()) - 1) * m_stride;
}

unsigned char* LImageBuffer::GetFirstScanLineU() const {
    if (!IsValid() || !EnsureDataValid()) return nullptr;
    // A plane table gives U from entry 1; contiguous memory puts U right after the main plane's
    // rows.
    if (m_format.GetBufferEncoding() == LImageFormat::kEncodingPlaneTable) return PlaneTableEntry(1);
    if (!LPixelFormatIsPlanar(m_format.GetPixelFormat())) return nullptr;
    unsigned char* data = DataPointer();
    if (data == nullptr) return nullptr;
    return data + m_stride * m_format.GetMainPlaneRows();
}

unsigned char* LImageBuffer::GetFirstScanLineV() const {
    if (!IsValid() || !EnsureDataValid()) return nullptr;
    if (m_format.GetBufferEncoding() == LImageFormat::kEncodingPlaneTable) return PlaneTableEntry(2);
    // NV12 keeps its V samples in the U plane and has no V plane.
    if (!IsPlanar420(m_format.GetPixelFormat())) return nullptr;
    unsigned char* data = DataPointer();
    if (data == nullptr) return nullptr;
    // V follows the main plane and every U row.
    return data + m_stride * m_format.GetMainPlaneRows() + m_strideU * Rows(m_format.GetHeightPixelsPlanarU());
}

unsigned char* LImageBuffer::GetLastScanLineU() const {
    unsigned char* first = GetFirstScanLineU();
    const uint64_t rows = Rows(m_format.GetHeightPixelsPlanarU());
    if (first == nullptr || rows == 0) return nullptr;
    // First row plus (rows-1) chroma strides; null when the plane or its rows are absent.
    return first + (rows - 1) * m_strideU;
}

unsigned char* LImageBuffer::GetLastScanLineV() const {
    unsigned char* first = GetFirstScanLineV();
    const uint64_t rows = Rows(m_format.GetHeightPixelsPlanarV());
    if (first == nullptr || rows == 0) return nullptr;
    return first + (rows - 1) * m_strideV;
}

// Copies the GPU pixels into a new memory image through the bridge, and TakeStoreOf then disposes
// of the GPU store. A memory store returns true at once, and a missing bridge or a copy without
// data returns false.
bool LImageBuffer::StoreMoveToCPU() const {
    if (!m_format.IsValid()) return false;
    if (!IsGPUStore()) return true;
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    if (bridge == nullptr) return false;
    LImageBuffer image;
    if (!bridge->CopyToSystemBuffer(image, *this) || !image.IsDataValid()) return false;
    // The pixels come back; what the image says of itself stays.
    image.m_format.PixelAspectRatioSet(m_format.PixelAspectRatioGet());
    image.m_format.SetHorizontalResolution(m_format.GetHorizontalResolution());
    image.m_format.SetVerticalResolution(m_format.GetVerticalResolution());
    TakeStoreOf(image);
    return true;
}

bool LImageBuffer::IsGPUStoreMatchFormat() const {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    return IsGPUStore() && bridge != nullptr && bridge->IsStoreMatchFormat(*m_store, m_format);
}

// A GPU store of matching format only changes device. Otherwise a new GPU store is made, empty
// when there are no pixels or filled from this buffer, and it replaces the current store; strides
// become 0 because GPU stores have no row layout here.
bool LImageBuffer::StoreMoveToGPU(LGPUDeviceGL* device) const {
    if (!LImageGPUIsAvailable()) return false;
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    if (IsGPUStoreMatchFormat()) return bridge->MoveStoreToDevice(*m_store, device);
    if (!m_format.IsValid() || device == nullptr) return false;
    const bool empty = IsNullStore();
    LImageBufferStore* store = empty ? bridge->CreateStore(device, m_format) : bridge->CreateStore(device, *this);
    if (store == nullptr) return false;
    ResetStore(store);
    m_stride = 0;
    m_strideU = 0;
    m_strideV = 0;
    m_format.SetBufferEncoding(LImageFormat::kEncodingContiguous);
    // An image without pixels reads as transparent black on the GPU as well.
    if (empty) bridge->ClearImage(const_cast<LImageBuffer&>(*this), 0, 0, 0, 0);
    return true;
}

bool LImageBuffer::PrepareGPUBuffer(const LImageFormat& format) {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    return bridge != nullptr && PrepareGPUBuffer(bridge->GetDevice(*this), format);
}

// An invalid format empties the buffer. Unless the buffer already holds a matching texture or
// memory pixels of the same image, the old store is set aside and the new format swapped in, so
// StoreMoveToGPU makes an empty texture. On success the set-aside store is disposed of; on failure
// it is put back with the old format and strides.
bool LImageBuffer::PrepareGPUBuffer(LGPUDeviceGL* device, const LImageFormat& format) {
    if (!LImageGPUIsAvailable()) return false;
    if (!format.IsValid()) {
        ResetStore(nullptr);
        m_format.Invalidate();
        m_stride = 0;
        m_strideU = 0;
        m_strideV = 0;
        return false;
    }
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    const LImageFormat oldFormat = m_format;
    const uint64_t oldStrides[3] = {m_stride, m_strideU, m_strideV};
    const bool sameImage = format.IsSameSize(m_format) && format.IsSamePixelFormat(m_format);
    const bool sameTexture = sameImage && IsGPUStore() && bridge->IsStoreMatchFormat(*m_store, format);
    // Memory pixels of the same format go up with the store they are in.
    const bool samePixels = sameImage && !IsGPUStore() && IsDataValid();
    LImageBufferStore* held = nullptr;
    if (!sameTexture && !samePixels) {
        held = m_store.release();
        m_format = format;
        m_format.SetBufferEncoding(LImageFormat::kEncodingContiguous);
    }
    if (StoreMoveToGPU(device)) {
        DisposeStore(held);
        m_stride = 0;
        m_strideU = 0;
        m_strideV = 0;
        m_format.SetBufferEncoding(LImageFormat::kEncodingContiguous);
        return true;
    }
    if (held != nullptr) {
        ResetStore(held);
        m_format = oldFormat;
        m_stride = oldStrides[0];
        m_strideU = oldStrides[1];
        m_strideV = oldStrides[2];
    }
    return false;
}

bool LImageBuffer::PrepareGPUBuffer(const LImageBuffer& source) {
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    return bridge != nullptr && PrepareGPUBuffer(bridge->GetDevice(source), source);
}

// Replaces the store with a new GPU store holding source's pixels, taking source's pixel format
// and size.
bool LImageBuffer::PrepareGPUBuffer(LGPUDeviceGL* device, const LImageBuffer& source) {
    if (!LImageGPUIsAvailable() || !source.IsValid() || device == nullptr) return false;
    LImageBufferStore* store = LImageGetGPUBridge()->CreateStore(device, source);
    if (store == nullptr) return false;
    ResetStore(store);
    m_format.Set(source.GetPixelFormat(), source.GetWidthPixels(), source.GetHeightPixels());
    m_format.SetBufferEncoding(LImageFormat::kEncodingContiguous);
    m_stride = 0;
    m_strideU = 0;
    m_strideV = 0;
    return true;
}

LProcessResult LImageBuffer::Clear(const LPixelColour& colour) {
    LProcessInterfaceVoid process;
    return Clear(process, colour);
}

// Returns 2 for an invalid buffer or missing data, 1 when a stop is requested, and 0 when done.
// The GPU clear is tried first, YUVJ420P and other YUV formats use their converters, and all-zero
// clears of contiguous memory are one memset.
LProcessResult LImageBuffer::Clear(LProcessInterface& process, const LPixelColour& colour) {
    if (!IsValid()) return 2;
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    if (IsGPUStore() && bridge != nullptr &&
        bridge->ClearImage(*this, colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha())) {
        return 0;
    }
    const pixelformat_t format = GetPixelFormat();
    if (format == kPixelFormatYUVJ420P) return LImageBufferClearYUV<LConvertRGBToYUVJ420PBT601>(process, colour, *this);
    if (LPixelFormatIsYUV(format)) return LImageBufferClearYUV<LConvertRGBToYUV420PBT601>(process, colour, *this);
    const bool black = colour.GetRed() == 0 && colour.GetGreen() == 0 && colour.GetBlue() == 0;
    // In a format without transparency, black with any alpha is cleared by memset as well.
    const bool allZero = colour.GetValue() == 0 || (!LPixelFormatIsTransparent(format) && black);
    if (allZero && GetBufferEncoding() == LImageFormat::kEncodingContiguous) {
        unsigned char* data = GetData();
        if (data == nullptr) return 2;
        memset(data, 0, CalculateBufferSize64());
        return 0;
    }
    return FillRows(process, colour);
}

// The first row pixel by pixel, then copies of it.
LProcessResult LImageBuffer::FillRows(LProcessInterface& process, const LPixelColour& colour) {
    LImageIterator pixel(*this, 0, 0, GetWidthPixels(), 1, kLImageScanRowsTopLeftToRight);
    if (!pixel.IsValid()) return 2;
    for (; pixel.IsValid(); pixel.Next()) pixel.Write(colour);
    LImageScanlineIterator row(*this, 0);
    if (!row.IsValid()) return 2;
    const unsigned char* first = row.Get();
    // Stop requests are checked every hundredth of the height but at least every 500 rows, e.g.
    // every 500 rows for 1080 and every 1000 for 100000.
    const uint64_t rowsPerCheck = std::max<uint64_t>(Rows(GetHeightPixels()) / 100, 500);
    uint64_t rowsDone = 1;
    for (row.Next(); row.IsValid(); row.Next()) {
        // Each row copies the full stride of the first row, padding included.
        memcpy(row.Get(), first, m_stride);
        if (++rowsDone % rowsPerCheck == 0 && process.IsToStop()) return 1;
    }
    return 0;
}

void LImageBuffer::ClearBlackTransparent() {
    if (!IsValid()) return;
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    if (IsGPUStore() && bridge != nullptr && bridge->ClearImage(*this, 0, 0, 0, 0)) return;
    // Contiguous RGB is zeroed with memset; other formats go through Clear with colour value 0.
    if (LPixelFormatIsRGB(GetPixelFormat()) && GetBufferEncoding() == LImageFormat::kEncodingContiguous) {
        unsigned char* data = GetData();
        if (data != nullptr) memset(data, 0, CalculateBufferSize64());
        return;
    }
    Clear(LPixelColour(0u));
}

// Takes other's store when it allows assignment, leaving other invalid with zero strides.
// Otherwise the pixels are copied into this buffer and other is destroyed.
void LImageBuffer::Assign(LImageBuffer& other) {
    if (&other == this) return;
    if (other.IsValid() && other.m_store->IsAssignable()) {
        ResetStore(other.m_store.release());
        m_format = other.m_format;
        m_stride = other.m_stride;
        m_strideU = other.m_strideU;
        m_strideV = other.m_strideV;
        other.m_format.Invalidate();
        other.m_stride = 0;
        other.m_strideU = 0;
        other.m_strideV = 0;
        return;
    }
    if (other.IsValid()) LImageBufferAllocateAndCopy(*this, other);
    other.Destroy();
}

namespace {

bool CopyRows(LImageBuffer& destination, const LImageBuffer& source) {
    // Copies the narrower of the two strides per row until either image runs out of rows.
    const uint64_t bytes = std::min(source.GetWidthBytes(), destination.GetWidthBytes());
    LImageScanlineConstIterator from(source, 0);
    LImageScanlineIterator to(destination, 0);
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) memcpy(to.Get(), from.Get(), bytes);
    return true;
}

template <class Iterator>
void CopyPlane(const LImageBuffer& source, const LImageBuffer& destination, uint64_t bytes) {
    Iterator from(source, 0);
    Iterator to(destination, 0);
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) memcpy(to.Get(), from.Get(), bytes);
}

// Copies width bytes of each luma row and (width+1)/2 bytes of each U and V row, e.g. width 1921
// gives 961; refused when any stride is narrower than that.
bool CopyPlanar420(LImageBuffer& destination, const LImageBuffer& source) {
    const uint64_t width = Rows(source.GetWidthPixels());
    const uint64_t half = (width + 1) / 2;
    const bool roomy = source.GetWidthBytes() >= width && destination.GetWidthBytes() >= width &&
                       source.GetWidthBytesPlanarU() >= half && destination.GetWidthBytesPlanarU() >= half &&
                       source.GetWidthBytesPlanarV() >= half && destination.GetWidthBytesPlanarV() >= half;
    if (!roomy) return false;
    LImageScanlineConstIterator from(source, 0);
    LImageScanlineIterator to(destination, 0);
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) memcpy(to.Get(), from.Get(), width);
    CopyPlane<LImageScanlineIteratorU>(source, destination, half);
    CopyPlane<LImageScanlineIteratorV>(source, destination, half);
    return true;
}

}  // namespace

// Copies only between images of the same pixel format and size, and a shared store counts as
// copied. A GPU source copies through the bridge. A GPU destination first tries to become a GPU
// copy, else is reallocated in memory. Memory copies use one memcpy when contiguous with equal
// strides, else row by row, and other planar formats are refused.
bool LImageBufferCopy(LImageBuffer& destination, const LImageBuffer& source) {
    if (source.GetStore() != nullptr && source.GetStore() == destination.GetStore()) return true;
    if (source.GetStore() == nullptr || destination.GetStore() == nullptr) return false;
    const LImageFormat& from = source.GetFormat();
    if (!from.IsSamePixelFormat(destination.GetFormat()) || !from.IsSameSize(destination.GetFormat())) return false;
    LImageGPUBridge* bridge = LImageGetGPUBridge();
    if (source.IsGPUStore()) {
        if (bridge == nullptr) return false;
        return destination.IsGPUStore() ? bridge->CopyImageBuffer(destination, source)
                                        : bridge->CopyToSystemBuffer(destination, source);
    }
    if (destination.IsGPUStore()) {
        if (destination.PrepareGPUBuffer(source)) return true;
        destination.AllocateNewBuffer(destination.GetFormat());
        if (!destination.IsValid()) return false;
    }
    const unsigned char* sourceData = source.GetData();
    unsigned char* destinationData = destination.GetData();
    if (sourceData == nullptr || destinationData == nullptr) return false;
    const bool contiguous = source.GetBufferEncoding() == LImageFormat::kEncodingContiguous &&
                            destination.GetBufferEncoding() == LImageFormat::kEncodingContiguous;
    const bool sameStrides = source.GetWidthBytes() == destination.GetWidthBytes() &&
                             source.GetWidthBytesPlanarU() == destination.GetWidthBytesPlanarU() &&
                             source.GetWidthBytesPlanarV() == destination.GetWidthBytesPlanarV();
    if (contiguous && sameStrides) {
        memcpy(destinationData, sourceData, source.CalculateBufferSize64());
        return true;
    }
    const pixelformat_t format = source.GetPixelFormat();
    if (!LPixelFormatIsPlanar(format)) return CopyRows(destination, source);
    if (IsPlanar420(format)) return CopyPlanar420(destination, source);
    return false;
}

bool LImageBufferAllocateAndCopy(LImageBuffer& destination, const LImageBuffer& source) {
    if (source.GetStore() == nullptr) return false;
    if (source.GetStore() == destination.GetStore()) return true;
    const bool fits = destination.IsValid() && destination.GetFormat().IsSamePixelFormat(source.GetFormat()) &&
                      destination.GetFormat().IsSameSize(source.GetFormat()) &&
                      destination.GetBufferEncoding() != LImageFormat::kEncodingPlaneTable;
    // The destination is reallocated from source's format unless it is valid, matches it and is
    // not a plane table; for a GPU source the bridge's CopyImageBuffer does the whole copy
    // instead.
    if (!fits) {
        if (source.IsGPUStore()) {
            LImageGPUBridge* bridge = LImageGetGPUBridge();
            return bridge != nullptr && bridge->CopyImageBuffer(destination, source);
        }
        destination.AllocateNewBuffer(source.GetFormat());
        if (!destination.IsValid()) return false;
    }
    return LImageBufferCopy(destination, source);
}
