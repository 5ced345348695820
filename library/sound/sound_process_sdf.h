#pragma once
// Reading the values of an effect's stored chunks. Stored effects come from
// preset files the user may have edited or cut short, so a value is taken
// only from a chunk that holds exactly the bytes of that value; any other
// chunk is skipped whole, and the target keeps its value. Each returns
// whether the value was read.

#include "library/system/sdf/sdf_reader.h"

template <class S>
bool LSoundProcessReadBool(LSDFReaderChunk<S>& chunk, bool& value) {
    if (chunk.GetDataSize() != 1) return !chunk.Skip();
    return chunk.ReadBool(value);
}

template <class S>
bool LSoundProcessReadInt(LSDFReaderChunk<S>& chunk, int& value) {
    if (chunk.GetDataSize() != 4) return !chunk.Skip();
    return chunk.ReadInt(value);
}

template <class S>
bool LSoundProcessReadFloat(LSDFReaderChunk<S>& chunk, float& value) {
    if (chunk.GetDataSize() != 4) return !chunk.Skip();
    return chunk.ReadFloat(value);
}

template <class S>
bool LSoundProcessReadInt64(LSDFReaderChunk<S>& chunk, long long& value) {
    if (chunk.GetDataSize() != 8) return !chunk.Skip();
    return chunk.ReadInt64(value);
}
