#pragma once
// MOH files (".moh"): parts of compressed 11025 Hz mono audio. Each part is
// decoded into a file of 16-bit samples in a private folder of its own, and
// the parts play one after the other.

#include "library/sound/sound_source.h"

class LMOHSource {
public:
    static constexpr int kSampleRate = 11025;
    static constexpr size_t kHeaderSize = 22;
    static constexpr size_t kPartRecordSize = 12;
    static constexpr size_t kChunkSize = 4096;

    // A concatenation of the parts decoded (none for a file that cannot be
    // read). A part ends where its data ends; a wrong checksum ends the
    // reading after its part. The part files are gone from the folder once
    // the sources hold them open, so nothing is left behind.
    static LSoundSource OpenSource(const char* path);
};
