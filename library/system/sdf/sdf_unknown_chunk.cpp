/*
 * Gives kept chunks deep copies, so each copy owns a data array of its own, and records the header
 * fields and index that the reader sets before reading the data.
 */
#include "library/system/sdf/sdf_unknown_chunk.h"

#include "library/foundation/memory.h"

LSDFUnknownChunk::LSDFUnknownChunk(const LSDFUnknownChunk& other) : LListable(other) {
    *this = other;
}

LSDFUnknownChunk& LSDFUnknownChunk::operator=(const LSDFUnknownChunk& other) {
    if (&other == this) return *this;
    m_header = other.m_header;
    m_index = other.m_index;
    const uint64_t size = other.m_data.GetSize();
    // An empty source leaves no data here, which IsValid reports as false.
    if (size == 0) {
        m_data.reset();
        return *this;
    }
    LSizedArray<unsigned char> copy(size);
    CopyMemory(copy.get(), other.m_data.get(), size);
    m_data.Assign(copy);
    return *this;
}

void LSDFUnknownChunk::SetChunk(uint16_t id, uint16_t type, uint64_t size, int32_t index) {
    m_header.id = id;
    m_header.type = type;
    m_header.size = size;
    m_index = index;
}
