#pragma once
// What the reader and the writer know of one chunk: its header, where its
// data start in the stream and its place among its container's children.
// On the writer's side a container opened with a list of kept chunks also
// holds a cursor into that list (the list is not owned).

#include <cstdint>

#include "library/foundation/list.h"
#include "library/system/sdf/sdf_unknown_chunk.h"

template <class S>
class LSDFChunkInfo : public LListable {
public:
    // Unknown: id and type 0xFFFF, no position, no size, index -1.
    LSDFChunkInfo() = default;
    LSDFChunkInfo(uint16_t id, uint16_t type, uint64_t dataPosition, uint64_t dataSize, int32_t index)
        : m_id(id), m_type(type), m_dataPosition(dataPosition), m_dataSize(dataSize), m_index(index) {}

    uint16_t GetChunkID() const { return m_id; }
    uint16_t GetChunkType() const { return m_type; }
    // The stream position of the first data byte, just after the header.
    uint64_t GetDataStreamPosition() const { return m_dataPosition; }
    uint64_t GetDataSize() const { return m_dataSize; }
    int32_t GetIndex() const { return m_index; }

    void SetHeader(uint16_t id, uint16_t type, uint64_t dataPosition, uint64_t dataSize) {
        m_id = id;
        m_type = type;
        m_dataPosition = dataPosition;
        m_dataSize = dataSize;
    }
    void SetIndex(int32_t index) { m_index = index; }

    LListConstIterator<LSDFUnknownChunk>& GetUnknownChunkCursor() { return m_unknownChunks; }

private:
    uint16_t m_id = 0xFFFF;
    uint16_t m_type = 0xFFFF;
    uint64_t m_dataPosition = 0;
    uint64_t m_dataSize = 0;
    int32_t m_index = -1;
    LListConstIterator<LSDFUnknownChunk> m_unknownChunks;
};
