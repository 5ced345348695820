#pragma once
// Output into a caller's byte array, which the stream borrows: the array must
// outlive the stream and keeps what was written when the stream closes. Its
// storage grows by 1.5 times (or to the end of the write when that is more),
// so appending stays linear; its size is the number of valid bytes.

#include <cstddef>
#include <cstdint>

#include "library/foundation/memory.h"
#include "library/foundation/output_stream.h"
#include "library/foundation/sized_array.h"

class LOutputStreamByteArrayBase {
public:
    LOutputStreamByteArrayBase() = default;
    LOutputStreamByteArrayBase(const LOutputStreamByteArrayBase&) = delete;
    LOutputStreamByteArrayBase& operator=(const LOutputStreamByteArrayBase&) = delete;

    // Empties and frees the array's contents and attaches it.
    bool Open(LSizedArray<unsigned char>& array) {
        array.reset();
        m_array = &array;
        m_capacity = 0;
        m_position = 0;
        return true;
    }

    bool IsOpen() const { return m_array != nullptr; }

    void Close() {
        m_array = nullptr;
        m_capacity = 0;
        m_position = 0;
    }

    // n, or 0 when nothing is attached, data is null or the storage cannot
    // grow; a failed growth leaves the stream and the array as they were.
    size_t WriteBase(const unsigned char* data, size_t n) {
        if (m_array == nullptr || data == nullptr) return 0;
        if (n > UINT64_MAX - m_position) return 0;
        const uint64_t end = m_position + n;
        if (end > m_capacity && !Grow(end)) return 0;
        CopyMemory(m_array->get() + m_position, data, n);
        m_position = end;
        if (m_position > m_array->GetSize()) m_array->SetSize(m_position);
        return n;
    }

    // Only within the bytes written so far.
    void SeekBase(unsigned long long position) {
        if (m_array == nullptr || position > m_array->GetSize()) return;
        m_position = position;
    }

    void SeekOffset(int delta) { SeekOffset64(delta); }

    void SeekOffset64(long long delta) {
        if (m_array == nullptr) return;
        if (delta < 0 && uint64_t(0) - uint64_t(delta) > m_position) return;
        SeekBase(m_position + uint64_t(delta));
    }

    unsigned long Tell() const { return static_cast<unsigned long>(Tell64()); }
    unsigned long long Tell64() const { return m_array != nullptr ? m_position : 0; }

    // The number of bytes the array's storage holds.
    unsigned long long GetCapacity() const { return m_capacity; }

private:
    bool Grow(uint64_t end) {
        const float grown = float(m_capacity) * 1.5f;
        uint64_t capacity = end;
        if (grown < 1.8e19f && uint64_t(grown) > capacity) capacity = uint64_t(grown);

        LSizedArray<unsigned char> storage;
        storage.SetArrayCapacityLarge(capacity);
        if (storage.get() == nullptr) return false;
        CopyMemory(storage.get(), m_array->get(), m_array->GetSize());
        storage.SetSize(m_array->GetSize());
        m_array->Assign(storage);
        m_capacity = capacity;
        return true;
    }

    LSizedArray<unsigned char>* m_array = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_position = 0;
};

class LOutputStreamByteArray : public LOutputStream<LOutputStreamByteArrayBase> {
public:
    LOutputStreamByteArray() = default;
    ~LOutputStreamByteArray() override = default;
};
