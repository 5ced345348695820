#pragma once
// Where an image's pixels live. A store belongs to exactly one image buffer,
// which disposes of it. Kinds: 1 heap memory, 8 a GPU texture (made by the
// GPU layer), 10 a store without pixels.

#include <cstdint>

#include "library/foundation/debug.h"

constexpr int32_t kLImageBufferStoreHeap = 1;
constexpr int32_t kLImageBufferStoreGPU = 8;
constexpr int32_t kLImageBufferStoreNull = 10;

class LImageBufferStore : public LDebugObject {
public:
    LImageBufferStore(int32_t kind, bool assignable) : m_kind(kind), m_assignable(assignable) {}
    LImageBufferStore(const LImageBufferStore&) = delete;
    LImageBufferStore& operator=(const LImageBufferStore&) = delete;
    virtual ~LImageBufferStore() = default;

    virtual bool IsCompatibleStore(int32_t, uint64_t) const { return false; }

    int32_t GetStoreID() const { return m_kind; }
    // The store may be handed to another buffer without copying.
    bool IsAssignable() const { return m_assignable; }
    // The pixel memory, or null when the store has none in main memory.
    unsigned char* GetData() const { return m_data; }

protected:
    unsigned char* m_data = nullptr;

private:
    int32_t m_kind;
    bool m_assignable;
};

// Heap memory of a given size, its start aligned to 64 bytes.
class LImageBufferStoreHeap : public LImageBufferStore {
public:
    // Nothing is allocated for 0 bytes; a refused allocation leaves no data.
    explicit LImageBufferStoreHeap(uint64_t size);
    ~LImageBufferStoreHeap() override;

    // Kind 1 and between half and all of the capacity.
    bool IsCompatibleStore(int32_t kind, uint64_t size) const override;
    uint64_t GetCapacity() const { return m_capacity; }

private:
    unsigned char* m_allocation = nullptr;
    uint64_t m_capacity = 0;
};
