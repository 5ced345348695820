// Sun/NeXT audio files and audio-project block files: any bytes must open
// and play without crashing, hanging or touching memory outside the sources'
// buffers, and last no longer than their bytes hold (a frame takes at least
// a byte), whatever the header's data size says; seeks land where asked.
// Block files may store any float, so samples are not checked.
//
// The first byte gives a seek target; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "library/soundfile/au/au_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_sound_source::OpenSeekAndRead(data, size, LAuFile::OpenSource, [](float) { return true; }, false, 1);
    return 0;
}
