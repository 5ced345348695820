// Creative Voice files: any bytes must open and play without crashing,
// hanging or touching memory outside the source's buffers, into finite
// samples; seeks land where asked (a target before the start at 0).
//
// The first byte gives a seek target; the rest is the file.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/voc/voc_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // ADPCM with the step table reaches a little beyond 20 bits.
    const auto finite = [](float v) { return std::isfinite(v) && std::fabs(v) <= 1.01f; };
    fuzz_sound_source::OpenSeekAndRead(data, size, LVocFile::OpenSource, finite);
    return 0;
}
