#pragma once
// A chunk kept whole, header and data, so that a program that met it without
// understanding it can write it back unchanged in its old place (its index
// in its old container). A list of them owns them.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/foundation/sized_array.h"

class LSDFUnknownChunk : public LListable {
public:
#pragma pack(push, 1)
    // Laid out as the chunk header on disk.
    struct Header {
        uint16_t id = 0xFFFF;
        uint16_t type = 0xFFFF;
        uint64_t size = 0;
    };
#pragma pack(pop)

    LSDFUnknownChunk() = default;
    // Copies the header, the bytes (into an array of its own) and the index,
    // never the list link.
    LSDFUnknownChunk(const LSDFUnknownChunk& other);
    LSDFUnknownChunk& operator=(const LSDFUnknownChunk& other);

    // Holds at least one data byte; an empty kept chunk is never written.
    bool IsValid() const { return m_data.GetSize() > 0; }

    uint16_t GetChunkID() const { return m_header.id; }
    uint16_t GetChunkType() const { return m_header.type; }
    uint64_t GetDataSize() const { return m_header.size; }
    int32_t GetIndex() const { return m_index; }
    const LSizedArray<unsigned char>& GetData() const { return m_data; }
    LSizedArray<unsigned char>& GetData() { return m_data; }

    void SetChunk(uint16_t id, uint16_t type, uint64_t size, int32_t index);

private:
    Header m_header;
    LSizedArray<unsigned char> m_data;
    int32_t m_index = -1;
};

static_assert(sizeof(LSDFUnknownChunk::Header) == 12, "the kept header is the header on disk");
