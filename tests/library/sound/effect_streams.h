#pragma once
// One effect's stored form through either stream kind, as an effect list
// writes and reads it: the effect's chunks inside a container 4096 at the top
// of a file. The stream kind is named by its output stream type.

#include "../system/sdf/sdf_bytes.h"
#include "library/sound/sound_process.h"
#include "test_sources.h"

namespace sound_test {

template <class Stream>
Bytes SaveEffect(const LSoundProcess& process) {
    auto fill = [&](auto& writer) {
        writer.StartContainer(kLSoundProcessContainerID);
        process.SaveToSDF(writer);
        writer.EndContainer(kLSoundProcessContainerID);
    };
    if constexpr (std::is_same_v<Stream, LOutputStreamFile>) {
        return WriteFileStream(fill);
    } else {
        return WriteFile(fill);
    }
}

// False when the file did not read back whole.
template <class Stream>
bool LoadEffect(const Bytes& bytes, LSoundProcess& process) {
    bool found = false;
    auto read = [&](auto& reader, auto& it) {
        if (!it.IsValid()) return;
        using Iterator = std::remove_reference_t<decltype(it)>;
        Iterator inner(reader, *it);
        process.LoadFromSDF(reader, inner);
        found = true;
    };
    bool sound = false;
    if constexpr (std::is_same_v<Stream, LOutputStreamFile>) {
        sound = ReadFileStream(bytes, read);
    } else {
        sound = ReadFile(bytes, read);
    }
    return sound && found;
}

// A file holding one effect container with these chunks.
inline Bytes EffectFile(const Bytes& chunks) {
    return sdf_bytes::FileOf(sdf_bytes::Chunk(kLSoundProcessContainerID, 0, chunks));
}

// The base block in its container 4096, as effects write it first.
inline Bytes BaseBlockContainer(bool mute = false, int32_t presetIndex = 0) {
    namespace sb = sdf_bytes;
    return sb::Chunk(
        4096, 0, sb::Join({sb::Chunk(8192, 1, {uint8_t(mute)}), sb::Chunk(12288, 2, sb::U32(uint32_t(presetIndex)))}));
}

inline Bytes IntChunk(uint16_t id, int32_t value) {
    return sdf_bytes::Chunk(id, 2, sdf_bytes::U32(uint32_t(value)));
}
inline Bytes FloatChunk(uint16_t id, float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return sdf_bytes::Chunk(id, 4, sdf_bytes::U32(bits));
}
inline Bytes BoolChunk(uint16_t id, bool value) {
    return sdf_bytes::Chunk(id, 1, {uint8_t(value)});
}

}  // namespace sound_test
