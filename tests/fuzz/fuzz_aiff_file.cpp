// AIFF and AIFF-C files: any bytes must open and play without crashing,
// hanging or touching memory outside the sources' buffers; seeks land where
// asked. Stored floats may be any value, so samples are not checked.
//
// The first byte gives a seek target; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "library/soundfile/aiff/aif_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // IMA ADPCM, which the platform's reader decodes, packs 64 frames into 34 bytes.
    fuzz_sound_source::OpenSeekAndRead(data, size, LAifFile::OpenSource, [](float) { return true; }, false, 2);
    return 0;
}
