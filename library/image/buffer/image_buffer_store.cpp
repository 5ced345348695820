/*
 * The heap store over-allocates, aligns its start and judges reuse by capacity.
 */
#include "library/image/buffer/image_buffer_store.h"

#include <limits>

#include "library/foundation/memory.h"

namespace {

constexpr uint64_t kAlignment = 64;

}  // namespace

LImageBufferStoreHeap::LImageBufferStoreHeap(uint64_t size) : LImageBufferStore(kLImageBufferStoreHeap, true) {
    // The bound keeps size + kAlignment from wrapping.
    if (size == 0 || size > std::numeric_limits<uint64_t>::max() - kAlignment) return;
    m_allocation = LMemoryLargeArrayNew(size + kAlignment);
    if (m_allocation == nullptr) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_allocation);
    // An address 40 past a 64-byte boundary moves 24 bytes; an aligned one moves (64 - 0) % 64 =
    // 0.
    m_data = m_allocation + ((kAlignment - start % kAlignment) % kAlignment);
    m_capacity = size;
}

LImageBufferStoreHeap::~LImageBufferStoreHeap() {
    if (m_allocation != nullptr) LMemoryLargeArrayDelete(m_allocation);
}

bool LImageBufferStoreHeap::IsCompatibleStore(int32_t kind, uint64_t size) const {
    // A capacity of 1000 accepts sizes 500 to 1000.
    return kind == kLImageBufferStoreHeap && m_capacity / 2 <= size && size <= m_capacity;
}
