#pragma once
// Sequential reading of a data provider through a block of 64 KiB, so that
// decoders asking for a few bytes at a time make few provider calls; and a
// growable byte block that C callbacks append to (never throws).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/imageio/image_io.h"

namespace platform::imageio {

class DataReader {
public:
    explicit DataReader(const CGDataProvider& data) : m_data(data) {}
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    uint64_t Size() const { return m_data.size; }
    uint64_t Position() const { return m_position; }
    void Seek(uint64_t position) {
        m_position = position < m_data.size ? position : m_data.size;
    }

    // The count copied: fewer than n only at the end of the data.
    size_t Read(void* destination, size_t n);
    // Bytes at a position without moving; the count copied.
    size_t ReadAt(uint64_t position, void* destination, size_t n) const {
        if (position >= m_data.size) return 0;
        if (n > m_data.size - position) n = size_t(m_data.size - position);
        return m_data.getBytesAtOffset(m_data.info, destination, position, n);
    }

private:
    static constexpr size_t kBlock = 65536;

    const CGDataProvider& m_data;
    uint64_t m_position = 0;
    uint64_t m_blockStart = 0;
    size_t m_blockCount = 0;
    unsigned char m_block[kBlock];
};

// Bytes appended by encoder callbacks; malloc-based so that a failure is a
// false answer, never an exception through C code.
struct ByteBlock {
    unsigned char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;

    bool Append(const void* bytes, size_t n);
    // Writes at a position, growing as needed (for writers that seek).
    bool WriteAt(size_t position, const void* bytes, size_t n);
    void Free() {
        std::free(data);
        data = nullptr;
        size = capacity = 0;
    }
};

}  // namespace platform::imageio
