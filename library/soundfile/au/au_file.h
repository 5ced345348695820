#pragma once
// Sun/NeXT audio files (".au") as sources, including the little-endian block
// files of audio projects, which carry "AudacityBlockFile112" after the
// header. The samples play straight from the file at the header's offset.

#include <cstdint>

#include "library/sound/sound_source.h"

struct LAuHeader {
    static constexpr size_t kSize = 24;
    // The header's value for a data size that is not known.
    static constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;

    uint32_t magic;
    uint32_t dataOffset;
    uint32_t dataSize;
    uint32_t encoding;
    uint32_t sampleRate;
    uint32_t channels;
};

class LAuFile {
public:
    // The text after the header that marks a block file.
    static constexpr const char* kBlockFileTag = "AudacityBlockFile112";

    // Never fails to return a source: error 4 unreadable, 3 a short header or
    // a wrong magic, 5 an encoding not decoded here.
    static LSoundSource OpenSource(const char* path);
};
