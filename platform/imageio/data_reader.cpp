/*
 * Implements DataReader's block-buffered sequential read and ByteBlock's growing writes.
 */
#include "platform/imageio/data_reader.h"

namespace platform::imageio {

size_t DataReader::Read(void* destination, size_t n) {
    unsigned char* out = static_cast<unsigned char*>(destination);
    size_t done = 0;
    while (done < n && m_position < m_data.size) {
        const bool inBlock = m_position >= m_blockStart && m_position < m_blockStart + m_blockCount;
        if (!inBlock) {
            // A request of 64 KiB or more outside the cached block bypasses the block, and that
            // single ReadAt's count is returned.
            if (n - done >= kBlock) {
                const size_t got = ReadAt(m_position, out + done, n - done);
                m_position += got;
                return done + got;
            }
            m_blockStart = m_position;
            m_blockCount = ReadAt(m_position, m_block, kBlock);
            // The provider gave nothing more, so the partial count is returned.
            if (m_blockCount == 0) break;
        }
        const size_t offset = size_t(m_position - m_blockStart);
        size_t piece = m_blockCount - offset;
        if (piece > n - done) piece = n - done;
        memcpy(out + done, m_block + offset, piece);
        done += piece;
        m_position += piece;
    }
    return done;
}

bool ByteBlock::WriteAt(size_t position, const void* bytes, size_t n) {
    if (n > SIZE_MAX - position) return false;
    const size_t end = position + n;
    if (end > capacity) {
        // Capacity starts at 64 KiB and doubles until it covers end, jumping straight to end when
        // doubling would overflow. For example, capacity 65536 and end 200000 give 262144.
        size_t grown = capacity < 65536 ? 65536 : capacity;
        while (grown < end) grown = grown > SIZE_MAX / 2 ? end : grown * 2;
        void* moved = std::realloc(data, grown);
        if (moved == nullptr) return false;
        data = static_cast<unsigned char*>(moved);
        capacity = grown;
    }
    // A write past size zero-fills the gap, so no uninitialised bytes fall inside size.
    if (position > size) memset(data + size, 0, position - size);
    memcpy(data + position, bytes, n);
    if (end > size) size = end;
    return true;
}

bool ByteBlock::Append(const void* bytes, size_t n) { return WriteAt(size, bytes, n); }

}  // namespace platform::imageio
