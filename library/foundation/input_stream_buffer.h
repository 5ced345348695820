#pragma once
// Input from a caller's block of memory, which is neither copied nor owned:
// the block must outlive the stream. Seeks are clamped to the block.

#include <cstddef>
#include <cstdint>

#include "library/foundation/input_stream.h"
#include "library/foundation/memory.h"

class LInputStreamBufferBase {
public:
    LInputStreamBufferBase() = default;
    LInputStreamBufferBase(const LInputStreamBufferBase&) = delete;
    LInputStreamBufferBase& operator=(const LInputStreamBufferBase&) = delete;

    // False, changing nothing, for a null block or a size of 0.
    bool Open(const unsigned char* data, unsigned long long size) {
        if (data == nullptr || size == 0) return false;
        m_start = data;
        m_size = size;
        m_cursor = data;
        m_remaining = size;
        return true;
    }

    bool IsOpen() const { return m_start != nullptr; }

    void Close() {
        m_start = nullptr;
        m_size = 0;
        m_cursor = nullptr;
        m_remaining = 0;
    }

    size_t ReadBase(unsigned char* dst, size_t n) {
        const size_t count = Peek(dst, n);
        m_cursor += count;
        m_remaining -= count;
        return count;
    }

    size_t Peek(unsigned char* dst, size_t n) const {
        const size_t count = n < m_remaining ? n : size_t(m_remaining);
        CopyMemory(dst, m_cursor, count);
        return count;
    }

    // The next n bytes where they lie in the block, moving past them; null,
    // moving nowhere, when fewer are left. Saves a copy for readers that only
    // look at the bytes.
    const unsigned char* ReadInPlace(size_t n) {
        if (n > m_remaining) return nullptr;
        const unsigned char* bytes = m_cursor;
        m_cursor += n;
        m_remaining -= n;
        return bytes;
    }

    void SeekBase(unsigned long long position) {
        if (position > m_size) position = m_size;
        m_cursor = m_start + position;
        m_remaining = m_size - position;
    }

    void SeekOffset(int delta) { SeekOffset64(delta); }

    // Forward no further than the end, backward no further than the start.
    void SeekOffset64(long long delta) {
        const uint64_t position = Tell64();
        if (delta > 0) {
            const uint64_t forward = uint64_t(delta) < m_remaining ? uint64_t(delta) : m_remaining;
            SeekBase(position + forward);
        } else if (delta < 0) {
            const uint64_t backward = uint64_t(0) - uint64_t(delta);
            SeekBase(backward < position ? position - backward : 0);
        }
    }

    unsigned long Tell() const { return static_cast<unsigned long>(Tell64()); }
    unsigned long long Tell64() const { return static_cast<unsigned long long>(m_cursor - m_start); }

    unsigned long long GetSize() const { return m_size; }

private:
    const unsigned char* m_start = nullptr;
    uint64_t m_size = 0;
    const unsigned char* m_cursor = nullptr;
    uint64_t m_remaining = 0;
};

class LInputStreamBuffer : public LInputStream<LInputStreamBufferBase> {};
