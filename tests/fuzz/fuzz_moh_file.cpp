// MOH files: any bytes must decode without crashing, hanging or touching
// memory outside the decoder's buffers, into 16-bit samples, and leave no
// part file behind.
//
// The first byte gives a seek target; the rest is the file.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/moh/moh_source.h"
#include "tests/fuzz/fuzz_sound_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto sample = [](float v) { return std::isfinite(v) && std::fabs(v) <= 32768.0f / 32767.0f; };
    // The concatenation's position stops at its end.
    // Eight samples of a width-0 group take 4 bits: 16 samples a byte at most.
    fuzz_sound_source::OpenSeekAndRead(data, size, LMOHSource::OpenSource, sample, true, 16);
    return 0;
}
